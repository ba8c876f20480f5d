// simulation.cpp - the order of one simulation frame, and the tick clock.
//
// Still to come in this file's neighbours: the behaviour states, the cursor play
// and the window survey. Until then the cat only falls, stands and is drawn.
#include "pet/simulation.h"
#include <cmath>
#include "app/app.h"
#include "gfx/compose.h"

static int roundHalfEven(double v) { return (int)std::nearbyint(v); }

static int groundUnderPlaceholder(const App* app) { return app->workAreaHeight - FOOT_OFFSET; }

static void tick(App* app) {
    Actor* cat = &app->cat;
    cat->frame++;
    if (cat->stateTicks < STATE_TICKS_MAX) cat->stateTicks++;
    if (cat->hunger < HUNGER_MAX) cat->hunger++;
    app->tickCount++;
}

void simulationFrame(App* app) {
    Actor* cat = &app->cat;
    getCursorPos(app->kit, &app->cursorX, &app->cursorY);
    cat->groundY = groundUnderPlaceholder(app);

    if (cat->vy > 0) app->grounded = roundHalfEven(cat->y + cat->vy + 1.0) >= cat->groundY;
    else app->grounded = cat->y == cat->groundY;

    if (app->grounded) {
        cat->y = cat->groundY;
        cat->vy = 0;
        cat->sequence = 0;
    } else {
        if (cat->vy < MAX_FALL_SPEED) cat->vy += GRAVITY;
        if (cat->vy > MAX_FALL_SPEED) cat->vy = MAX_FALL_SPEED;
        cat->sequence = cat->vy < 0 ? 6 : 5;
    }

    boundFrame(cat);
    if (app->grounded) cat->y = cat->groundY;
    composeFrame(app);

    cat->prevX = cat->x;
    cat->prevY = cat->y;
    cat->y = roundHalfEven(cat->y + cat->vy);
    cat->x = roundHalfEven(cat->x + cat->vx);

    if (readClock(app->kit) > app->lastTickTime + TICK_PERIOD) tick(app);

    double now = readClock(app->kit);
    if (now > app->lastTickTime + TICK_PERIOD) app->lastTickTime = now;
    app->prevCursorX = app->cursorX;
    app->prevCursorY = app->cursorY;
}
