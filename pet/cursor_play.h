// cursor_play.h - the cat's games with the real mouse cursor: batting at it,
// stalking and pouncing, catching it in flight, carrying it in its mouth and
// letting it go.
//
// All take the World of the running simulation frame (cursorX, cursorY, buttons,
// grounded of this frame; carryingCursor 1 or -1) and move the real cursor
// through setCursorPos; nothing is allocated. Draws come from drawUnit, one
// per test and only once the test's other conditions hold.
#pragma once
#include <cstdint>
struct Actor;
struct World;

struct CursorPoint {
    int32_t x, y;
};

// Where a carried cursor sits: beside the mouth on the facing side, raised by
// 2 px on odd frames so that it bobs with the animation (parity is taken
// non-negative whatever frame holds).
CursorPoint mouthPosition(const Actor* cat);
// Step 3 of the frame: while carrying, the cursor to the mouth (kept in
// heldCursorX, heldCursorY); then either button seen down lets it go, and the
// cat leaves it alone for FREED_CURSOR_CALM (catchCalmUntil).
void holdCursorAtMouth(World* world);
// The SwatUp, SwatSide and Stalking state actions.
void swatUpAction(World* world);
void swatSideAction(World* world);
void stalkingAction(World* world);
// First step of a flight: a cursor inside the cell shrunk by 8 px on every side
// (bounds inclusive) is caught, unless a click freed it less than
// FREED_CURSOR_CALM ago.
void catchTest(World* world);
// The Idle move step while carrying: walk on from edge to edge, turn at the
// screen edges, then the ledge look-ahead in carrying mode.
void carryingWalk(World* world);
// In the tick, while standing: one draw, a 0.1 chance of dropping the cursor.
void letGoByChance(World* world);
