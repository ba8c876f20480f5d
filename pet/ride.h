// ride.h - a cat standing on a window moves with it, as a cat on a moving box
// would: the window is noted before the tick's survey and looked up after it.
#pragma once
#include <cstdint>
#include "platform/kit.h"
struct World;

struct RideMark {
    WindowHandle window;  // 0: the cat stands on no window
    int32_t left, top;    // the window's edges at the last survey
};

// Before the survey: the window whose top the cat stands on now, if any. A
// dragged cat, or one not standing this frame, rides nothing.
RideMark markRide(const World* world);
// After the survey: when that window moved up, down by at most RIDE_MAX_DROP or
// sideways (at most RIDE_MAX_SHIFT), the cat and its ground move as far. A window
// gone, hidden, moved farther down or away leaves the cat to the usual rules.
void rideWindow(World* world, RideMark mark);
