// behaviour.h - what the cat does: the grab that starts a drag, the per-frame
// action of each state, and the per-tick counters, needs, sleep and waking.
//
// All take the World of the running simulation frame and read its cursorX,
// cursorY, buttons and grounded; the cat's sequence, frame, velocity, needs and
// the menu's sleep label (menuLabels[MENU_SLEEP_ITEM], "SLEEP" / "WAKE UP") are
// written here. Chances are single drawUnit draws, made only once the other
// conditions of their rule hold. needs (hunger, energy, stateTicks) may hold any
// 32-bit value from a save file: nothing here wraps on them.
#pragma once
#include <cstdint>
struct World;

// Step 4: the left button down on the cat's cell (bounds inclusive) while no
// drag is active starts one, in any state: latch set, Dragged, bowl hidden.
// The press that chose an item of a moved menu grabs nothing until released.
void dragStart(World* world);
// Step 6: the action of the current state, grounded or not.
void stateAction(World* world);
// The first part of a tick: frame, stateTicks, hunger, then energy with falling
// asleep and waking.
void tickNeeds(World* world);
// The bowl's picture for a hunger: 4 - floor(hunger / 1000) in wide arithmetic
// (0 full from 4000 up, 4 below 1000, outside 0..4 for hunger beyond 0..4999).
int32_t foodStage(int32_t hunger);
