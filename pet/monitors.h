// monitors.h - the cat's rules for the desktop's monitors: which monitor it is
// on, the floor under it, the edges that hold it, and what happens when the
// desktop's layout changes under it.
//
// Every position is in program pixels (platform/desktop.h) and the cat's middle
// is its cell's centre, (x + 32, y + 32). Only work areas count: the space a
// panel or dock covers is no more the cat's than space no monitor shows.
// Nothing here calls the desktop, except adoptDesktop's one random draw.
#pragma once
#include <cstdint>
#include "pet/world.h"

// The horizontal run of monitors the cat may walk along, and the top it may be
// thrown up to: from the monitor under (x, y), through every monitor beside it
// (touching or overlapping) that also shows row y; and upwards through every
// monitor above it that shows column x.
//
// An edge of the run is a wall when some monitor lies beyond it (at any row):
// the floor next door is higher, or there is a gap, so past the edge lies space
// no monitor shows between monitors that do. The whole cat stays inside a wall.
// At an edge with no monitor beyond it, the outer edge of the desktop (and each
// side of a single screen), half the cat may hang over, out of sight.
struct MonitorSpan {
    int64_t left, right;  // right is one past the last column
    int64_t top;
    int leftWall, rightWall;  // 1: a wall at that edge
};

// The layout the rules read: the World's desktop, or for a World put together by
// hand without one, a single monitor of its work area's size at (0, 0), built
// in *single (left untouched otherwise, so the common case copies nothing).
const DesktopLayout* layoutOf(const World* world, DesktopLayout* single);
// The monitor whose work area holds the point; else the nearest one.
int monitorNear(const DesktopLayout* desktop, int64_t x, int64_t y);
MonitorSpan spanAt(const DesktopLayout* desktop, int64_t x, int64_t y);
// The floor line (a y for the cat's corner) under a cat whose corner would be
// at (px, py): the bottom of the work area of the monitor under its middle, less 48.
int64_t floorLineAt(const DesktopLayout* desktop, int64_t px, int64_t py);
// The right edge of the rightmost work area: a cursor at or beyond it is not followed.
int64_t desktopRight(const DesktopLayout* desktop);
// A layout as a backend reported it, made safe for the rules: 1..MONITOR_CAPACITY
// monitors (none reported: one empty monitor) and a scale of at least 1.
void holdLayout(DesktopLayout* desktop);
// The layout from the desktop at start-up, held as above, and the primary
// monitor's work-area size in workAreaWidth and workAreaHeight.
void takeDesktop(World* world);
// The new layout from the desktop, taken at the start of a frame when
// desktopChanged says so. A cat whose middle no work area holds any more falls
// again from the top: of a monitor that still shows its column, else of the
// primary at a random column (one draw), as at start-up. A dragged cat stays in
// the hand. The windows are surveyed again at once in the new coordinates.
void adoptDesktop(World* world);
// The cat falls afresh from (x, y), program px, as at start-up: at rest,
// sitting, its state and its food's reset. Used for a cat the desktop lost
// and for one the user called.
void dropCatFrom(World* world, int32_t x, int32_t y);
