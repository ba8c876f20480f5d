// ride.cpp - see ride.h.
#include "pet/ride.h"
#include "app/app.h"
#include "pet/motion.h"

RideMark markRide(const App* app) {
    const Actor* cat = &app->cat;
    RideMark mark{0, 0, 0};
    if (cat->state == Dragged || app->grounded != 1) return mark;
    int index = -1;
    if (groundAt(app, cat->x, cat->y, &index) != cat->y || index < 0) return mark;
    mark.window = app->surfaceWindows[index];
    mark.left = app->surfaces[index].left;
    mark.top = app->surfaces[index].top;
    return mark;
}

void rideWindow(App* app, RideMark mark) {
    if (mark.window == 0) return;
    for (int i = 0; i < app->surfaceCount; i++) {
        if (app->surfaceWindows[i] != mark.window) continue;
        const int64_t dx = (int64_t)app->surfaces[i].left - mark.left;
        const int64_t dy = (int64_t)app->surfaces[i].top - mark.top;
        if (dy > RIDE_MAX_DROP || dy < -RIDE_MAX_SHIFT || dx > RIDE_MAX_SHIFT || dx < -RIDE_MAX_SHIFT) return;
        Actor* cat = &app->cat;
        cat->x = clampToInt32(cat->x + dx);
        cat->y = clampToInt32(cat->y + dy);
        cat->groundY = clampToInt32(cat->groundY + dy);
        return;
    }
}
