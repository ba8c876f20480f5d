// app.cpp - start-up, the main loop's frame, the frames computed ahead, and shut-down.
#include "app/app.h"
#include "app/away.h"
#include <cstring>
#include "gfx/compose.h"
#include "gfx/sheets.h"
#include "pet/monitors.h"
#include "pet/simulation.h"
#include "pet/survey.h"
#include "store/save.h"
#include "ui/menu.h"
#include "ui/on_screen.h"
#include "ui/settings.h"

// The display went away under the program: the state is saved from the
// backend's thread that saw it, just before the process ends.
static void saveOnLoss(void* user) {
    const App* app = (const App*)user;
    saveState(app, &app->save);
}

void startUp(App* app) {
    // Before the window opens: the kit is null, and the backend asks on its own.
    app->kit = nullptr;
    takeDesktop(app);
    app->windowWidth = WINDOW_WIDTH;
    app->windowHeight = WINDOW_HEIGHT;

    app->kit = openWindow(app->windowWidth, app->windowHeight, WINDOW_BPP, WINDOW_FLAGS);
    app->ownWindow = getWindowHandle(app->kit);
    app->ownProcessId = windowProcessId(app->kit, app->ownWindow);
    setWindowTitle(app->kit, WINDOW_TITLE);

    lockScreen(app->kit);
    clearWindow(app);
    unlockScreen(app->kit, -1, -1);

    randomSeedState(&app->random, startSeed(app->kit));

    setUpFood(&app->food);
    buildFoodSheet(app->kit, &app->food);

    app->appearance = Appearance{0, 0, 0};
    std::memset((void*)&app->cat, 0, sizeof app->cat);
    initCat(app->kit, &app->random, &app->cat, app->workAreaWidth, app->workAreaHeight);

    chooseSaveLocation(app->kit, &app->save);
    loadState(app, &app->save);
    recolourSheets(app->kit, &app->cat, &app->appearance);

    for (SurfaceRect& s : app->surfaces) s = SurfaceRect{0, 0, 0, 0};
    app->surfaceCount = 0;
    app->dragActive = -1;

    app->mouseX = app->mouseY = app->buttons = 0;
    app->clickLatch = 0;
    app->menuPressHeld = 0;
    app->menuMode = 0;
    app->cursorX = app->cursorY = app->prevCursorX = app->prevCursorY = 0;
    app->carryingCursor = -1;
    app->catchCalmUntil = 0;

    app->lastTickTime = readClock(app->kit);
    app->lastFrameTime = readClock(app->kit);

    static const char* const LABELS[MENU_ITEMS] = {"WEBSITE", "FEED", "SLEEP", "SETTINGS", "QUIT"};
    for (int i = 0; i < MENU_ITEMS; i++) app->menuLabels[i] = LABELS[i];
    app->lastMenuItem = LAST_MENU_ITEM;

    app->windowOffsetX = app->windowOffsetY = 0;
    app->composed.valid = 0;
    app->bodyLightness = app->eyeLightness = START_LIGHTNESS;
    app->tickCount = 0;
    app->frameCount = 0;
    app->changeSeen = 0;
    app->deskCursorX = app->deskCursorY = 0;
    app->seen.count = 0;
    app->windowsToRead = 1;
    app->awayReasonsRead = 0;
    app->awayAsked = ScreenRect{0, 0, 0, 0};
    app->lastAwayReasons = app->awayWaived = app->hidden = 0;
    app->heldCursorX = app->heldCursorY = 0;
    app->clickSpotX = app->clickSpotY = -1;

    // From here on the state is worth keeping, whatever ends the program.
    setLastWords(app->kit, saveOnLoss, app);
}

namespace {

enum FrameOutcome { FrameGoesOn, FrameRests, FrameEndsLoop };

// One frame's work. Live (kit set) it reads its inputs first; computed ahead
// it runs on those the last live frame read. FrameEndsLoop: QUIT was chosen
// or the notification area's Quit came, and the loop ends at once, without
// its wait; FrameRests: the cat keeps out of sight, and the frame rests.
FrameOutcome frameWork(World* world) {
    world->frameCount++;
    if (world->kit) {
        int wheel = 0;
        getMouse(world->kit, &world->mouseX, &world->mouseY, &wheel, &world->buttons);
        if (desktopChanged(world->kit)) {
            adoptDesktop(world);
            world->windowsToRead = 1;
        }
        // The windows are read for a tick, and after a wait that may have
        // let them change unheard: the frames computed ahead hold them.
        if (world->windowsToRead || world->lastFrameTime > world->lastTickTime + TICK_PERIOD) {
            readWindowList(world);
            world->windowsToRead = 0;
        }
        // The notification area's Quit ends as the menu's QUIT does.
        if (followTrayCommands(world)) return FrameEndsLoop;
    }
    if (keepAway(world)) {
        world->composed.valid = 0;
        return FrameRests;
    }

    if ((world->buttons & 2) && world->buttons > 0 && world->clickLatch == 0 && world->menuMode == 0) {
        world->menuMode = 1;
        world->clickLatch = 1;
    }
    // The menu and the panel draw, and are only ever run live.
    if (!world->kit && world->menuMode != 0) {
        world->changeSeen = 1;
        return FrameGoesOn;
    }

    int simulated = 0;
    if (world->menuMode != 0) keepUiOnScreen(world);
    if (world->menuMode == 1) {
        // QUIT skips the wait, the latch and the Esc test: shut-down follows at once.
        if (contextMenuFrame(world)) return FrameEndsLoop;
    } else if (world->menuMode == 2) {
        settingsPanelFrame(world);
    } else {
        simulationFrame(world);
        simulated = 1;
    }
    followClickSpot(world, simulated);
    // The menu and the panel draw in the window: the next simulation frame draws the cat afresh.
    if (!simulated) world->composed.valid = 0;
    // The buttons are those read at the frame's start, whenever the latch is let go.
    if (world->buttons <= 0) {
        world->clickLatch = 0;
        world->menuPressHeld = 0;
    }
    return FrameGoesOn;
}

// The frame after the world's last, computed on the copy: at its time on the
// ideal schedule, with the inputs held.
FrameOutcome frameAhead(World* copy) {
    copy->lastFrameTime += FRAME_PERIOD;
    copy->changeSeen = 0;
    return frameWork(copy);
}

// How many of the frames after the live one change nothing a user sees or
// hears, computed on app->ahead, up to LOOK_AHEAD_LIMIT.
int quietFramesAhead(App* app) {
    const int limit = (int)(LOOK_AHEAD_LIMIT / FRAME_PERIOD);
    World* copy = &app->ahead;
    *copy = *(const World*)app;
    copy->kit = nullptr;
    for (int n = 0; n < limit; n++)
        if (frameAhead(copy) != FrameGoesOn || copy->changeSeen) return n;
    return limit;
}

// Sleeps through the quiet frames after the live one, until the first that
// changes something is due or an input comes sooner. The world then becomes
// the copy's after every quiet frame whose time has come (all of them when no
// input came): those frames are run again on a fresh copy, as they were found.
void sleepThroughQuietFrames(App* app) {
    const int quiet = quietFramesAhead(app);
    double due = app->lastFrameTime;
    for (int n = 0; n <= quiet; n++) due += FRAME_PERIOD;
    Kit* kit = app->kit;
    const int woke = waitForInput(kit, due);
    const double now = readClock(kit);

    World* copy = &app->ahead;
    *copy = *(const World*)app;
    copy->kit = nullptr;
    for (int n = 0; n < quiet; n++) {
        if (woke && copy->lastFrameTime + FRAME_PERIOD > now) break;
        frameAhead(copy);
    }
    *(World*)app = *copy;
    app->kit = kit;
    app->changeSeen = 0;
    // The input that ended the wait may be a window's.
    if (woke) app->windowsToRead = 1;
}

int endOfFrame(App* app) {
    if (isKeyDown(app->kit, QUIT_SCAN_CODE)) return 0;
    return endRequested(app->kit) ? 0 : 1;
}

int runLiveFrame(App* app, int computeAhead) {
    const FrameOutcome outcome = frameWork(app);
    if (outcome == FrameEndsLoop) return 0;
    if (outcome == FrameRests) {
        restFrame(app);
        app->windowsToRead = 1;
        return endOfFrame(app);
    }
    // The menu and the panel are open for seconds and run frame by frame.
    // A wait that no input ends hears nothing of the windows.
    if (computeAhead && app->menuMode == 0) sleepThroughQuietFrames(app);
    else app->windowsToRead = 1;
    const double due = app->lastFrameTime + FRAME_PERIOD;
    waitUntil(app->kit, due);
    app->lastFrameTime = frameStart(app->kit, due);
    return endOfFrame(app);
}

}  // namespace

int runFrame(App* app) { return runLiveFrame(app, 0); }

int runFrameAhead(App* app) { return runLiveFrame(app, 1); }

void shutDown(App* app) {
    setLastWords(app->kit, nullptr, nullptr);
    saveState(app, &app->save);
    releaseSaveLocation(&app->save);
    releaseActors(&app->cat, &app->food);
    // The labels are constant strings and the surfaces a fixed array: nothing
    // more to free. The window goes last.
    closeWindow(app->kit);
    app->kit = nullptr;
}

int runProgram(App* app) {
    startUp(app);
    while (runFrameAhead(app)) {
    }
    shutDown(app);
    return 0;
}
