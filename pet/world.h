// world.h - the cat's world: everything a frame reads and writes, in one plain
// record that can be copied as a whole.
//
// pet/, gfx/, ui/ and store/ take a World and read or write the fields their
// headers name; app/ keeps the loop, the kit and start-up around it. Because
// the record holds every timer, the generator's state, what was last drawn and
// where the window was last put, the loop can run the coming frames on a copy
// (with `kit` null) to find the first one that changes what a user sees or
// hears, and sleep until then.
//
// With `kit` set, a frame reads its inputs from the desktop and its outputs
// reach it. With `kit` null (a frame computed ahead) the inputs are those the
// last live frame read (cursor, buttons, the windows' survey, the reasons to
// keep away), nothing reaches the desktop, and any output that would differ
// from what is shown sets changeSeen instead.
#pragma once
#include <cstdint>
#include "app/config.h"
#include "gfx/appearance.h"
#include "pet/actor.h"
#include "platform/desktop.h"
#include "platform/kit.h"
#include "platform/random.h"

// The edges of a desktop window the cat may stand on, as a user sees them.
struct SurfaceRect {
    int32_t left;
    int32_t right;  // one past the last column
    int32_t top;
    // One past the last row. A record made without one reaches below anything
    // the cat can stand on, as every window once was taken to.
    int32_t bottom = INT32_MAX;
};

// What the last simulation frame drew into the window. The same picture at
// the same place is not drawn again: a cat at rest costs its frame buffer, and
// the kit's look for changed rows, nothing.
struct ComposedCell {
    int valid;  // 0: something else drew in the window since (menu, panel, a clear)
    int32_t picture;
    int facing;
    int offsetX, offsetY;
    int32_t foodFrame, foodSequence;  // -1, -1: no bowl
};

// The desktop's windows the cat may stand on, front-most first, as one survey found them.
struct WindowSurvey {
    SurfaceRect surfaces[SURFACE_CAPACITY];
    WindowHandle windows[SURFACE_CAPACITY];
    int count;
};

struct World {
    Kit* kit;  // null while a frame is computed ahead
    int windowWidth, windowHeight;      // px, 200 x 200
    int workAreaWidth, workAreaHeight;  // px, the primary monitor's work area
    DesktopLayout desktop;              // program px; taken again when the desktop changes
    WindowHandle ownWindow;
    uint32_t ownProcessId;

    Actor cat;
    Actor food;
    Appearance appearance;

    SurfaceRect surfaces[SURFACE_CAPACITY];  // front-most first, as the last tick surveyed them
    WindowHandle surfaceWindows[SURFACE_CAPACITY];  // the window of each surface
    int surfaceCount;

    const char* menuLabels[MENU_ITEMS];
    int lastMenuItem;

    int mouseX, mouseY;   // window-relative; replaced by the desktop cursor in simulation frames
    int buttons;          // bit 0 left, 1 right, 2 middle; -1 unreadable
    int clickLatch;       // 1 once the current press has been used
    int menuPressHeld;    // 1 while the left press that chose an item of a moved menu, or was held when a moved panel
                          // closed, is down
    int menuMode;         // 0 simulation, 1 context menu, 2 settings panel
    int carryingCursor;   // 1 / -1
    double catchCalmUntil;  // s: a cursor freed by a click is not caught before this frame time
    // What the user switched on (Linux: --quiet, --gentle; Windows: the icon's
    // menu); both 0 unless asked for, and kept as they are through startUp.
    int quiet;            // 1: no meow is played; the cat still opens its mouth
    int gentle;           // 1: the cursor is never moved, caught or carried; the cat still plays at it
    int dragActive;       // 1 / -1
    int cursorX, cursorY;          // desktop cursor of this simulation frame
    int prevCursorX, prevCursorY;  // ... and of the one before
    int grounded;                  // 0 / 1, this simulation frame
    int windowOffsetX, windowOffsetY;  // where the cat is drawn in the window
    int windowX, windowY;              // where the simulation last put the window
    int uiShiftX, uiShiftY;            // the window's move from there while the menu or panel shows
    ComposedCell composed;             // what composeFrame last drew
    double bodyLightness, eyeLightness;
    double lastTickTime;   // s, when the tick timer was last restarted
    double lastFrameTime;  // s, when this frame was due: the clock a frame reads, on the ideal schedule

    // Keeping out of sight (app/away.h).
    int lastAwayReasons;   // what awayReasons said last (AWAY_* bits)
    int awayWaived;        // 1: "Call the cat" showed the cat in spite of those reasons, until they change;
                           // 2: called this frame, the reasons where it lands not read yet
    int hidden;            // 1: the window is hidden and the program rests
    int heldCursorX, heldCursorY;  // where the carried cursor is: caught there, or put at the mouth
    int clickSpotX, clickSpotY;    // window px last given to setClickSpot; -1, -1: none

    // What the last live frame read, held for the frames computed after it.
    int deskCursorX, deskCursorY;  // the desktop cursor
    WindowSurvey seen;             // the windows; a tick takes its surfaces from here
    int windowsToRead;             // 1: they may have changed since seen was read
    int awayReasonsRead;           // what awayReasons said ...
    ScreenRect awayAsked;          // ... of this place

    RandomState random;    // the generator every chance is drawn from, seeded from startSeed
    int changeSeen;        // computed ahead: 1 once the frame would change what is shown or heard
    uint64_t frameCount;   // frames run so far, live or computed ahead
    uint64_t tickCount;    // ticks run so far; for tests and measurements
};

// The world's draw (platform/random.h): live frames take a test's queued draws first.
inline double drawUnit(World* world) { return drawFrom(world->kit, &world->random); }
