// app.cpp - start-up, the main loop's frame and shut-down.
#include "app/app.h"
#include "app/away.h"
#include <cstring>
#include "gfx/compose.h"
#include "gfx/sheets.h"
#include "pet/monitors.h"
#include "pet/simulation.h"
#include "store/save.h"
#include "ui/menu.h"
#include "ui/on_screen.h"
#include "ui/settings.h"

// The display went away under the program: the state is saved from the
// backend's thread that saw it, just before the process ends.
static void saveOnLoss(void* user) { saveState((App*)user); }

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

    seedRandom(app->kit, startSeed(app->kit));

    setUpFood(&app->food);
    buildFoodSheet(app->kit, &app->food);

    app->appearance = Appearance{0, 0, 0};
    std::memset((void*)&app->cat, 0, sizeof app->cat);
    initCat(app->kit, &app->cat, app->workAreaWidth, app->workAreaHeight);

    chooseSaveLocation(app->kit, &app->save);
    loadState(app);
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
    app->lastAwayReasons = app->awayWaived = app->hidden = 0;
    app->heldCursorX = app->heldCursorY = 0;
    app->clickSpotX = app->clickSpotY = -1;

    // From here on the state is worth keeping, whatever ends the program.
    setLastWords(app->kit, saveOnLoss, app);
}

int runFrame(App* app) {
    int wheel = 0;
    getMouse(app->kit, &app->mouseX, &app->mouseY, &wheel, &app->buttons);
    if (desktopChanged(app->kit)) adoptDesktop(app);
    // The notification area's Quit ends as the menu's QUIT does.
    if (followTrayCommands(app)) return 0;
    if (keepAway(app)) {
        app->composed.valid = 0;
        restFrame(app);
        if (isKeyDown(app->kit, QUIT_SCAN_CODE)) return 0;
        return endRequested(app->kit) ? 0 : 1;
    }

    if ((app->buttons & 2) && app->buttons > 0 && app->clickLatch == 0 && app->menuMode == 0) {
        app->menuMode = 1;
        app->clickLatch = 1;
    }

    int simulated = 0;
    if (app->menuMode != 0) keepUiOnScreen(app);
    if (app->menuMode == 1) {
        // QUIT skips the wait, the latch and the Esc test: shut-down follows at once.
        if (contextMenuFrame(app)) return 0;
    } else if (app->menuMode == 2) {
        settingsPanelFrame(app);
    } else {
        simulationFrame(app);
        simulated = 1;
    }
    followClickSpot(app, simulated);
    // The menu and the panel draw in the window: the next simulation frame draws the cat afresh.
    if (!simulated) app->composed.valid = 0;

    waitUntil(app->kit, app->lastFrameTime + FRAME_PERIOD);
    if (app->buttons <= 0) {
        app->clickLatch = 0;
        app->menuPressHeld = 0;
    }
    app->lastFrameTime = readClock(app->kit);
    if (isKeyDown(app->kit, QUIT_SCAN_CODE)) return 0;
    return endRequested(app->kit) ? 0 : 1;
}

void shutDown(App* app) {
    setLastWords(app->kit, nullptr, nullptr);
    saveState(app);
    releaseSaveLocation(&app->save);
    releaseActors(&app->cat, &app->food);
    // The labels are constant strings and the surfaces a fixed array: nothing
    // more to free. The window goes last.
    closeWindow(app->kit);
    app->kit = nullptr;
}

int runProgram(App* app) {
    startUp(app);
    while (runFrame(app)) {
    }
    shutDown(app);
    return 0;
}
