// desktop_run.h - whole-program runs on a scripted desktop described in desktop
// pixels: its monitors, their work areas and its scale, and where the cat is
// seen on it.
#pragma once
#include <vector>
#include "tests/support/run.h"

struct DesktopSetup {
    std::vector<Monitor> monitors;  // desktop px, [0] primary
    int scale = 1;
};

inline Monitor wholeMonitor(int left, int top, int right, int bottom) {
    return Monitor{ScreenRect{left, top, right, bottom}, ScreenRect{left, top, right, bottom}};
}

inline Monitor monitorWithPanels(ScreenRect area, ScreenRect workArea) { return Monitor{area, workArea}; }

// Puts the setup on the scripted desktop; with `changed` the program is told
// at its next frame.
inline void applyDesktop(Kit* kit, const DesktopSetup& setup, int changed) {
    kit->monitorCount = (int)setup.monitors.size();
    for (size_t i = 0; i < setup.monitors.size(); i++) kit->monitors[i] = setup.monitors[i];
    kit->workArea = setup.monitors[0].workArea;
    kit->scale = setup.scale;
    kit->desktopChangePending = changed;
}

inline DesktopSetup& pendingDesktop() {
    static DesktopSetup setup;
    return setup;
}

// A program started on the desktop, with the cursor parked beyond every monitor
// (not followed) until a test moves it.
inline App* startOnDesktop(const DesktopSetup& setup) {
    pendingDesktop() = setup;
    App* app = startScripted([](Kit* kit) {
        applyDesktop(kit, pendingDesktop(), 0);
        kit->cursorX = 100000;
        kit->cursorY = 0;
    });
    app->cat.hunger = 0;
    app->cat.energy = START_ENERGY;
    return app;
}

// The cat standing still at (x, y) in program pixels, facing left.
inline void placeCat(App* app, int x, int y) {
    Actor* cat = &app->cat;
    cat->x = cat->prevX = x;
    cat->y = cat->prevY = cat->groundY = y;
    cat->vx = cat->vy = 0;
    cat->state = Idle;
    cat->sequence = STAND_SEQUENCE;
    cat->facing = 0;
    cat->stateTicks = 0;
}

// Where the cat's cell is seen, in desktop pixels: the window's place and the
// cell's place in the window, scaled.
inline int seenCatLeft(const App* app) { return scriptedKit()->windowX + app->windowOffsetX * scriptedKit()->map.scale; }
inline int seenCatTop(const App* app) { return scriptedKit()->windowY + app->windowOffsetY * scriptedKit()->map.scale; }
// The line its feet stand on, in desktop pixels.
inline int seenFeet(const App* app) { return seenCatTop(app) + FOOT_OFFSET * scriptedKit()->map.scale; }
// Its middle column, in desktop pixels.
inline int seenMiddle(const App* app) { return seenCatLeft(app) + MIDDLE_OFFSET * scriptedKit()->map.scale; }

// Runs frames until the cat has stood still on its ground for a tick's worth
// of frames, or `limit` frames have passed; returns 1 when it settled.
inline int settle(App* app, int limit) {
    int still = 0;
    for (int i = 0; i < limit; i++) {
        int x = app->cat.x, y = app->cat.y;
        runFrame(app);
        still = (app->grounded == 1 && app->cat.x == x && app->cat.y == y) ? still + 1 : 0;
        if (still >= 4) return 1;
    }
    return 0;
}

// Throws away the queued draws not yet taken and queues one to come next.
inline void dropQueuedDrawsAndQueue(double draw) {
    Kit* kit = scriptedKit();
    kit->randomQueue.resize(kit->randomNext);
    kit->randomQueue.push_back(draw);
}

// The cat standing still with its middle column and its feet at these desktop pixels.
inline void placeCatSeen(App* app, int middle, int feet) {
    const DesktopMap& map = scriptedKit()->map;
    placeCat(app, toProgramCoordinate(middle, map.originX, map.scale) - MIDDLE_OFFSET,
             toProgramCoordinate(feet, map.originY, map.scale) - FOOT_OFFSET);
}
