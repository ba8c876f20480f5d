// simulation.cpp - the order of one simulation frame, the tick and the tick clock.
#include "pet/simulation.h"
#include "app/app.h"
#include "gfx/compose.h"
#include "pet/behaviour.h"
#include "pet/cursor_play.h"
#include "pet/motion.h"
#include "pet/ride.h"
#include "pet/survey.h"

static void tick(App* app) {
    tickNeeds(app);
    const RideMark ride = markRide(app);
    surveyWindows(app);
    rideWindow(app, ride);
    letGoByChance(app);
    app->tickCount++;
}

void simulationFrame(App* app) {
    Actor* cat = &app->cat;

    // 1. The desktop cursor stands in for the window-relative mouse from here on.
    getCursorPos(app->kit, &app->cursorX, &app->cursorY);
    app->mouseX = app->cursorX;
    app->mouseY = app->cursorY;
    // 2.
    cat->groundY = groundAt(app, cat->x, cat->y, nullptr);
    // 3. Before the grab test, so a click on a carrying cat both drops the
    // cursor and starts the drag.
    holdCursorAtMouth(app);
    // 4.
    dragStart(app);
    // 5.
    app->grounded = groundedTest(cat);
    // 6.
    stateAction(app);
    // 7.
    boundFrame(cat);
    // 8.
    clampAndSnap(app);
    // 9. Drawn where the cat stands now; the move below shows next frame.
    composeFrame(app);
    // 10.
    integrate(cat);
    // 11. At most one tick per frame: ticks missed are not made up.
    if (readClock(app->kit) > app->lastTickTime + TICK_PERIOD) tick(app);
    // 12.
    releaseDrag(app);
    // 13. A test of its own, on a fresh reading.
    double now = readClock(app->kit);
    if (now > app->lastTickTime + TICK_PERIOD) app->lastTickTime = now;
    app->prevCursorX = app->cursorX;
    app->prevCursorY = app->cursorY;
}
