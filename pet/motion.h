// motion.h - the cat's ground and kinematics: which line it stands on, whether it
// stands on it this frame, falling, flying, the look-ahead at ledges, the screen
// clamps, moving by the velocity and the throw at the end of a drag.
//
// Positions are program pixels: the primary monitor's work area begins at (0, 0);
// velocities are pixels per simulation frame, positive down and right. Every
// procedure works on the App it is given and allocates nothing.
#pragma once
#include <cstdint>
#include "app/app.h"

// The nearest integer, halves to even. Values beyond the 32-bit range are held
// at its ends and NaN gives 0, so no conversion is ever undefined.
int32_t roundToInt(double v);
// A wide result held inside the 32-bit range.
int32_t clampToInt32(int64_t v);

// The standing line (a y for the cat's top-left corner) under a cat whose corner
// would be at (px, py): the highest window line at or below py among the windows
// spanning column px + 32 that lie in front of the front-most window covering the
// cat, else the floor (workAreaHeight - 48). surfaces[0] is the front-most entry;
// only the first surfaceCount entries are read. Pure.
int32_t groundUnder(const SurfaceRect* surfaces, int surfaceCount, int workAreaHeight, int32_t px, int32_t py);

// The standing line of the running program: as groundUnder over its surveyed
// windows, with the floor of the monitor under the cat's middle (monitors.h).
// *surfaceIndex, when given: the surface whose top it is, -1 for the floor.
int32_t groundAt(const App* app, int32_t px, int32_t py, int* surfaceIndex);

// 1 when the cat stands on groundY this frame: falling (vy > 0) it counts as
// standing once y + vy + 1 (rounded) reaches the line, otherwise only exactly on it.
int groundedTest(const Actor* cat);

// Falling in Idle (and a thrown cat): gravity up to 25, air drag, both speeds
// held at 25, facing from vx, the rising or falling picture.
void freeFallStep(Actor* cat);
// Airborne and not standing: the cursor catch, air drag, gravity without a
// limit of its own (vy levels off below 27); facing is kept.
void flightStep(App* app);
// Airborne and standing: on the line, back to Idle.
void landAirborne(Actor* cat);
// After the walking rules have set vx and facing: where the ground one frame on
// differs from groundY, one draw decides between jumping, walking on (following
// the cursor) or turning back (carrying it).
void checkGroundAhead(App* app);
// One frame of walking (direction -1 left, 1 right): running at 4 px per frame
// while energy is above 600, else walking at 2; faces that way; stateTicks 0.
void walkStep(Actor* cat, int direction);
// The jump off a ledge: away in the facing direction and up.
void jumpAtLedge(Actor* cat);
// Side and top clamps at the edges of the monitors the cat is on, then the snap to groundY for a standing cat not held.
void clampAndSnap(App* app);
// prevX/prevY, then the position moves by the velocity, rounded halves to even.
void integrate(Actor* cat);
// On the first frame that sees the left button up while dragging: the cat is
// thrown with 0.7 times the cursor's movement over the last frame.
void releaseDrag(App* app);
