// ride.cpp - see ride.h.
#include "pet/ride.h"
#include "pet/world.h"
#include "pet/motion.h"

RideMark markRide(const World* world) {
    const Actor* cat = &world->cat;
    RideMark mark{0, 0, 0};
    // A mark of all zeros means no window is ridden.
    if (cat->state == Dragged || world->grounded != 1) return mark;
    int index = -1;
    // The cat must stand exactly on the line, and that line must be a window's top, not the floor.
    if (groundAt(world, cat->x, cat->y, &index) != cat->y || index < 0) return mark;
    mark.window = world->surfaceWindows[index];
    mark.left = world->surfaces[index].left;
    mark.top = world->surfaces[index].top;
    return mark;
}

void rideWindow(World* world, RideMark mark) {
    if (mark.window == 0) return;
    for (int i = 0; i < world->surfaceCount; i++) {
        // The window is found by handle, because its index may differ after the survey.
        if (world->surfaceWindows[i] != mark.window) continue;
        const int64_t dx = (int64_t)world->surfaces[i].left - mark.left;
        const int64_t dy = (int64_t)world->surfaces[i].top - mark.top;
        // A move upward beyond RIDE_MAX_SHIFT also ends the ride.
        if (dy > RIDE_MAX_DROP || dy < -RIDE_MAX_SHIFT || dx > RIDE_MAX_SHIFT || dx < -RIDE_MAX_SHIFT) return;
        Actor* cat = &world->cat;
        cat->x = clampToInt32(cat->x + dx);
        cat->y = clampToInt32(cat->y + dy);
        // groundY moves by the same dy, so the cat stays on the window's new top.
        cat->groundY = clampToInt32(cat->groundY + dy);
        return;
    }
}
