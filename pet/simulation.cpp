// simulation.cpp - the order of one simulation frame, the tick and the tick clock.
#include "pet/simulation.h"
#include "pet/world.h"
#include "gfx/compose.h"
#include "pet/behaviour.h"
#include "pet/cursor_play.h"
#include "pet/motion.h"
#include "pet/ride.h"
#include "pet/survey.h"

static void tick(World* world) {
    tickNeeds(world);
    const RideMark ride = markRide(world);
    takeSurveyedWindows(world);
    rideWindow(world, ride);
    letGoByChance(world);
    world->tickCount++;
}

void simulationFrame(World* world) {
    Actor* cat = &world->cat;

    // 1. The desktop cursor stands in for the window-relative mouse from here on.
    // A frame computed ahead holds the one the last live frame read.
    if (world->kit) getCursorPos(world->kit, &world->deskCursorX, &world->deskCursorY);
    world->cursorX = world->deskCursorX;
    world->cursorY = world->deskCursorY;
    world->mouseX = world->cursorX;
    world->mouseY = world->cursorY;
    // 2.
    cat->groundY = groundAt(world, cat->x, cat->y, nullptr);
    // 3. Before the grab test, so a click on a carrying cat both drops the
    // cursor and starts the drag.
    holdCursorAtMouth(world);
    // Whatever took the cat out of the user's hand since the last frame (the
    // menu's FEED or SLEEP, a fall, a swat) ended the drag with it.
    forgetEndedDrag(world);
    // 4.
    dragStart(world);
    // 5.
    world->grounded = groundedTest(cat);
    // 6.
    stateAction(world);
    // 7.
    boundFrame(cat);
    // 8.
    clampAndSnap(world);
    // 9. Drawn where the cat stands now; the move below shows next frame.
    composeFrame(world);
    // 10.
    integrate(cat);
    // 11. At most one tick per frame: ticks missed are not made up. The clock
    // is the frame's time on the ideal schedule, live or computed ahead.
    if (world->lastFrameTime > world->lastTickTime + TICK_PERIOD) tick(world);
    // 12.
    releaseDrag(world);
    forgetEndedDrag(world);
    // 13. A test of its own.
    const double now = world->lastFrameTime;
    if (now > world->lastTickTime + TICK_PERIOD) world->lastTickTime = now;
    world->prevCursorX = world->cursorX;
    world->prevCursorY = world->cursorY;
}
