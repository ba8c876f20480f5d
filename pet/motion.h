// motion.h - the cat's ground and kinematics: which line it stands on, whether it
// stands on it this frame, falling, flying, the look-ahead at ledges, the screen
// clamps, moving by the velocity and the throw at the end of a drag.
//
// Positions are program pixels: the primary monitor's work area begins at (0, 0);
// velocities are pixels per simulation frame, positive down and right. Every
// procedure works on the World it is given and allocates nothing.
#pragma once
#include <cstdint>
#include "pet/world.h"

// The nearest integer, halves to even. Values beyond the 32-bit range are held
// at its ends and NaN gives 0, so no conversion is ever undefined.
int32_t roundToInt(double v);
// A wide result held inside the 32-bit range.
int32_t clampToInt32(int64_t v);

// A cat whose corner is at (px, py) has its feet on row py + 48: standing on a
// window, that row is the window's top row (its standing line is top - 48).
// A window reaches the feet when it occupies that row or any row below it
// (bottom > py + 48). Only such a window counts for the ground: one that ends
// at or above the feet (a small window over the cat's head, a panel at the top
// of the screen) neither carries the cat nor hides what lies behind it. A
// record made without a bottom reaches below everything.
int reachesFeet(const SurfaceRect& surface, int64_t feet);

// The standing line (a y for the cat's top-left corner) under a cat whose corner
// would be at (px, py), among the windows spanning column px + 32 that reach the
// feet: the highest window line at or below py among those in front of the
// front-most one covering the cat (its top above the feet), else the floor
// (workAreaHeight - 48). A window whose top is exactly at the feet is ground.
// surfaces[0] is the front-most entry; only the first surfaceCount entries are
// read. Pure.
int32_t groundUnder(const SurfaceRect* surfaces, int surfaceCount, int workAreaHeight, int32_t px, int32_t py);

// The standing line of the running program: as groundUnder over its surveyed
// windows, with the floor of the monitor under the cat's middle (monitors.h).
// *surfaceIndex, when given: the surface whose top it is, -1 for the floor.
int32_t groundAt(const World* world, int32_t px, int32_t py, int* surfaceIndex);

// 1 when the cat stands on groundY this frame: falling (vy > 0) it counts as
// standing once y + vy + 1 (rounded) reaches the line, otherwise only exactly on it.
int groundedTest(const Actor* cat);

// Falling in Idle (and a thrown cat): gravity up to 25, air drag, both speeds
// held at 25, facing from vx, the rising or falling picture.
void freeFallStep(Actor* cat);
// Airborne and not standing: the cursor catch, air drag, gravity without a
// limit of its own (vy levels off below 27); facing is kept.
void flightStep(World* world);
// Airborne and standing: on the line, back to Idle.
void landAirborne(Actor* cat);
// After the walking rules have set vx and facing: where the ground one frame on
// differs from groundY, one draw decides between jumping, walking on (following
// the cursor) or turning back (carrying it).
void checkGroundAhead(World* world);
// One frame of walking (direction -1 left, 1 right): running at 4 px per frame
// while energy is above 600, else walking at 2; faces that way; stateTicks 0.
void walkStep(Actor* cat, int direction);
// The jump off a ledge: away in the facing direction and up.
void jumpAtLedge(Actor* cat);
// Side and top clamps at the edges of the monitors the cat is on, then the snap
// to groundY for a standing cat not held. Over an edge with no monitor beyond
// it half the cat may hang (clamped back to one pixel less, vx times -0.3).
// A wall (monitors.h) holds the whole cat on its own monitor: a standing cat
// stops there (vx 0) where a walk would stop, a cat in the air bounces.
void clampAndSnap(World* world);
// prevX/prevY, then the position moves by the velocity, rounded halves to even.
void integrate(Actor* cat);
// On the first frame that sees the left button up while dragging: the cat is
// thrown with 0.7 times the cursor's movement over the last frame.
void releaseDrag(World* world);
// The drag flag follows the cat: once the cat is in any state but Dragged, no
// drag is active, however it got there, so the next press can grab it again.
// Before the grab test and after the release.
void forgetEndedDrag(World* world);
