// pet_run.h - small helpers for the cat's tests on the scripted backend.
#pragma once
#include <cstddef>
#include "tests/support/run.h"

// Draws served next, after whatever has already been taken.
inline void queueDraws(double value, size_t count) {
    Kit* kit = scriptedKit();
    for (size_t i = 0; i < count; i++) kit->randomQueue.push_back(value);
}

// Throws away the draws not yet taken.
inline void dropQueuedDraws() {
    Kit* kit = scriptedKit();
    kit->randomQueue.resize(kit->randomNext);
}

inline size_t drawsTaken() { return scriptedKit()->randomNext; }

// A started program whose cat stands at x on the floor (y = workAreaHeight - 48),
// facing left, fed and rested, with the cursor at (cursorX, cursorY). A cursor
// at x >= workAreaWidth is not followed.
inline App* startStanding(int x, int cursorX, int cursorY) {
    App* app = startScripted();
    Kit* kit = scriptedKit();
    kit->cursorX = cursorX;
    kit->cursorY = cursorY;
    Actor* cat = &app->cat;
    cat->x = cat->prevX = x;
    cat->y = cat->prevY = cat->groundY = app->workAreaHeight - FOOT_OFFSET;
    cat->vx = cat->vy = 0;
    cat->sequence = 0;
    cat->facing = 0;
    cat->hunger = 0;
    cat->energy = START_ENERGY;
    cat->stateTicks = 0;
    return app;
}

// The window's y while the cat stands on a line: the cat is drawn at the bottom
// of the 200 px window.
inline int windowYFor(int catY) { return catY - (WINDOW_HEIGHT - CAT_CELL); }
