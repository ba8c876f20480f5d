// away.cpp - see away.h.
#include "app/away.h"
#include "app/app.h"
#include "pet/monitors.h"
#include "pet/motion.h"
#include "platform/presence.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

void placeClickSpot(App* app, int x, int y) {
    if (x == app->clickSpotX && y == app->clickSpotY) return;
    app->clickSpotX = x;
    app->clickSpotY = y;
    setClickSpot(app->kit, x, y);
}

// The menu or the panel goes as a right click elsewhere would take it: erased,
// nothing chosen. The colours picked so far are the cat's already.
void closeUi(App* app) {
    if (app->menuMode == 0) return;
    const WindowBox box = app->menuMode == 1 ? menuBox(app) : settingsPanelBox();
    lockScreen(app->kit);
    drawLine(screenImage(app->kit), box.left, box.top, box.right, box.bottom, MASK_COLOUR, DRAW_FILLED_BOX);
    unlockScreen(app->kit, box.top, box.bottom);
    app->menuMode = 0;
}

// Whatever the user's hand was doing with the cat ends before it leaves: the
// cursor is free, a held cat is dropped where it hangs, as a release that did
// not move would leave it, and falls once it is back.
void letGoOfEverything(App* app) {
    Actor* cat = &app->cat;
    app->carryingCursor = -1;
    if (cat->state == Dragged) {
        cat->state = Idle;
        cat->vx = cat->vy = 0;
        cat->y = clampToInt32((int64_t)cat->y - THROW_LIFT);
    }
    app->dragActive = -1;
    closeUi(app);
    placeClickSpot(app, -1, -1);
}

}  // namespace

int followTrayCommands(App* app) {
    for (;;) {
        const int command = takeTrayCommand(app->kit);
        if (command == TRAY_NONE) return 0;
        if (command == TRAY_QUIT) return 1;
        if (command == TRAY_CALL_CAT) callCat(app);
        if (command == TRAY_QUIET_ON || command == TRAY_QUIET_OFF) app->quiet = command == TRAY_QUIET_ON;
        if (command == TRAY_GENTLE_ON || command == TRAY_GENTLE_OFF) app->gentle = command == TRAY_GENTLE_ON;
    }
}

void callCat(App* app) {
    letGoOfEverything(app);
    int x = 0, y = 0;
    getCursorPos(app->kit, &x, &y);
    DesktopLayout single;
    const DesktopLayout* desktop = layoutOf(app, &single);
    const ScreenRect& area = desktop->monitors[monitorNear(desktop, x, y)].workArea;

    // One row down, as the top clamp leaves a cat thrown above the top.
    // Called from its sleep it wakes in the fall; the next tick sends a cat
    // with no energy left back to sleep.
    dropCatFrom(app, clampToInt32((int64_t)x - MIDDLE_OFFSET), area.top + 1);
    app->menuLabels[MENU_SLEEP_ITEM] = "SLEEP";
    // The user asked for the cat: it stays in sight, whatever keeps it away
    // where it lands, until that changes.
    app->awayWaived = 2;
}

int keepAway(App* app) {
    // The window's size around the cat's middle, which decides its monitor
    // everywhere else too; the window itself may lag a frame behind the cat.
    const int middleX = clampToInt32((int64_t)app->cat.x + MIDDLE_OFFSET);
    const int middleY = clampToInt32((int64_t)app->cat.y + MIDDLE_OFFSET);
    const ScreenRect around{middleX - app->windowWidth / 2, middleY - app->windowHeight / 2,
                            middleX - app->windowWidth / 2 + app->windowWidth,
                            middleY - app->windowHeight / 2 + app->windowHeight};
    const int reasons = awayReasons(app->kit, &around);
    if (app->awayWaived == 2) {
        // Just called: whatever holds where it landed is waived.
        app->lastAwayReasons = reasons;
        app->awayWaived = 1;
    } else if (reasons != app->lastAwayReasons) {
        app->lastAwayReasons = reasons;
        app->awayWaived = 0;
    }
    const int away = reasons != 0 && app->awayWaived == 0;
    if (away && !app->hidden) {
        letGoOfEverything(app);
        hideWindow(app->kit);
        app->hidden = 1;
    } else if (!away && app->hidden) {
        // The window comes back where it was: nothing moved it meanwhile.
        showWindow(app->kit);
        app->hidden = 0;
    }
    return app->hidden;
}

void restFrame(App* app) {
    waitUntil(app->kit, app->lastFrameTime + AWAY_PERIOD);
    const double now = readClock(app->kit);
    app->lastTickTime += now - app->lastFrameTime;
    app->lastFrameTime = now;
    if (app->buttons <= 0) app->clickLatch = 0;
}

void followClickSpot(App* app, int simulated) {
    if (simulated && app->carryingCursor == 1)
        placeClickSpot(app, app->heldCursorX - app->windowX, app->heldCursorY - app->windowY);
    else
        placeClickSpot(app, -1, -1);
}
