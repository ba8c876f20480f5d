// away.cpp - see away.h.
#include "app/away.h"
#include "pet/world.h"
#include "pet/monitors.h"
#include "pet/motion.h"
#include "platform/presence.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

void placeClickSpot(World* world, int x, int y) {
    if (x == world->clickSpotX && y == world->clickSpotY) return;
    world->clickSpotX = x;
    world->clickSpotY = y;
    if (world->kit) setClickSpot(world->kit, x, y);
    else world->changeSeen = 1;
}

// The menu or the panel goes as a right click elsewhere would take it: erased,
// nothing chosen. The colours picked so far are the cat's already.
void closeUi(World* world) {
    if (world->menuMode == 0) return;
    const WindowBox box = world->menuMode == 1 ? menuBox(world) : settingsPanelBox();
    if (world->kit) {
        lockScreen(world->kit);
        drawLine(screenImage(world->kit), box.left, box.top, box.right, box.bottom, MASK_COLOUR, DRAW_FILLED_BOX);
        unlockScreen(world->kit, box.top, box.bottom);
    } else {
        world->changeSeen = 1;
    }
    world->menuMode = 0;
}

// Whatever the user's hand was doing with the cat ends before it leaves: the
// cursor is free, a held cat is dropped where it hangs, as a release that did
// not move would leave it, and falls once it is back.
void letGoOfEverything(World* world) {
    Actor* cat = &world->cat;
    world->carryingCursor = -1;
    if (cat->state == Dragged) {
        cat->state = Idle;
        cat->vx = cat->vy = 0;
        cat->y = clampToInt32((int64_t)cat->y - THROW_LIFT);
    }
    world->dragActive = -1;
    closeUi(world);
    placeClickSpot(world, -1, -1);
}

}  // namespace

int followTrayCommands(World* world) {
    for (;;) {
        const int command = takeTrayCommand(world->kit);
        if (command == TRAY_NONE) return 0;
        if (command == TRAY_QUIT) return 1;
        if (command == TRAY_CALL_CAT) callCat(world);
        if (command == TRAY_QUIET_ON || command == TRAY_QUIET_OFF) world->quiet = command == TRAY_QUIET_ON;
        if (command == TRAY_GENTLE_ON || command == TRAY_GENTLE_OFF) world->gentle = command == TRAY_GENTLE_ON;
    }
}

void callCat(World* world) {
    letGoOfEverything(world);
    int x = 0, y = 0;
    getCursorPos(world->kit, &x, &y);
    DesktopLayout single;
    const DesktopLayout* desktop = layoutOf(world, &single);
    const ScreenRect& area = desktop->monitors[monitorNear(desktop, x, y)].workArea;

    // One row down, as the top clamp leaves a cat thrown above the top.
    // Called from its sleep it wakes in the fall; the next tick sends a cat
    // with no energy left back to sleep.
    dropCatFrom(world, clampToInt32((int64_t)x - MIDDLE_OFFSET), area.top + 1);
    world->menuLabels[MENU_SLEEP_ITEM] = "SLEEP";
    // The user asked for the cat: it stays in sight, whatever keeps it away
    // where it lands, until that changes.
    world->awayWaived = 2;
}

int keepAway(World* world) {
    // The window's size around the cat's middle, which decides its monitor
    // everywhere else too; the window itself may lag a frame behind the cat.
    const int middleX = clampToInt32((int64_t)world->cat.x + MIDDLE_OFFSET);
    const int middleY = clampToInt32((int64_t)world->cat.y + MIDDLE_OFFSET);
    const ScreenRect around{middleX - world->windowWidth / 2, middleY - world->windowHeight / 2,
                            middleX - world->windowWidth / 2 + world->windowWidth,
                            middleY - world->windowHeight / 2 + world->windowHeight};
    // Computed ahead, the reasons are those read live of the same place; the
    // cat somewhere else is a change, and the frame is run live to ask.
    if (world->kit) {
        world->awayReasonsRead = awayReasons(world->kit, &around);
        world->awayAsked = around;
    } else if (around.left != world->awayAsked.left || around.top != world->awayAsked.top ||
               around.right != world->awayAsked.right || around.bottom != world->awayAsked.bottom) {
        world->changeSeen = 1;
    }
    const int reasons = world->awayReasonsRead;
    if (world->awayWaived == 2) {
        // Just called: whatever holds where it landed is waived.
        world->lastAwayReasons = reasons;
        world->awayWaived = 1;
    } else if (reasons != world->lastAwayReasons) {
        world->lastAwayReasons = reasons;
        world->awayWaived = 0;
    }
    const int away = reasons != 0 && world->awayWaived == 0;
    if (away && !world->hidden) {
        letGoOfEverything(world);
        if (world->kit) hideWindow(world->kit);
        else world->changeSeen = 1;
        world->hidden = 1;
    } else if (!away && world->hidden) {
        // The window comes back where it was: nothing moved it meanwhile.
        if (world->kit) showWindow(world->kit);
        else world->changeSeen = 1;
        world->hidden = 0;
    }
    return world->hidden;
}

double frameStart(Kit* kit, double due) {
    const double now = readClock(kit);
    return now > due + FRAME_LATE_LIMIT ? now : due;
}

void restFrame(World* world) {
    const double due = world->lastFrameTime + AWAY_PERIOD;
    waitUntil(world->kit, due);
    const double now = frameStart(world->kit, due);
    world->lastTickTime += now - world->lastFrameTime;
    world->lastFrameTime = now;
    if (world->buttons <= 0) world->clickLatch = 0;
}

void followClickSpot(World* world, int simulated) {
    if (simulated && world->carryingCursor == 1)
        placeClickSpot(world, world->heldCursorX - world->windowX, world->heldCursorY - world->windowY);
    else
        placeClickSpot(world, -1, -1);
}
