// scripted.h - the test backend of the kit and the desktop services.
//
// Nothing here touches a real display. A virtual monotonic clock moves only when
// the program sleeps (or a test advances it), so minutes of program time pass in
// milliseconds. The mouse, keys, cursor, desktop windows and random draws are
// whatever the test puts into the Kit record; everything the program asks of the
// desktop (window moves, cursor moves, titles, web addresses, sounds) is recorded.
//
// The scripted desktop is described in desktop pixels, as a real one would be:
// monitors, work areas, window rectangles, the cursor and the scale. The
// services map through platform/desktop_map.h as every backend does, so the
// program sees program pixels while the records (windowX, windowY, the moves,
// cursorX, cursorY) stay in desktop pixels for the tests to read.
//
// There is one scripted Kit per process: scriptedKit() gives it, scriptedReset()
// empties it before a run, and openWindow() hands the same record to the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/desktop.h"
#include "platform/desktop_map.h"
#include "platform/kit.h"
#include "platform/random.h"

struct ScriptedWindow {
    WindowHandle handle;  // non-zero
    uint32_t processId;
    char title[64];
    int visible;
    int maximised;
    ScreenRect rect;
    int traits;  // WINDOW_* bits windowTraits reports; 0: a plain window
};

// An input a test makes arrive at a chosen instant: what it is (kind and its
// values) means something to the test's onInput only.
struct ScriptedInput {
    double time;  // s
    int kind;
    int a, b, c, d;
};

struct ScriptedMove {
    double time;
    int x, y;
};

// Records keep the first RECORD_LIMIT entries and count the rest.
constexpr size_t RECORD_LIMIT = 100000;

struct Kit {
    // --- set by the test ---
    ScreenRect workArea;             // default 0, 0, 1280, 800: the one monitor when monitorCount is 0
    int monitorCount;                // 0: one monitor, area and work area both workArea
    Monitor monitors[MONITOR_CAPACITY];  // [0] primary; desktop px
    int scale;                       // desktop px per program px; 0 counts as 1
    int desktopChangePending;        // non-zero: desktopChanged reports a change
    double clock;                    // s
    int mouseX, mouseY, mouseWheel, mouseButtons;  // window-relative; -1 = unreadable
    uint8_t keys[256];               // non-zero: held
    int cursorX, cursorY;            // desktop cursor, desktop px
    std::vector<ScriptedWindow> windows;  // stacking order, front-most first; own window included
    std::vector<double> randomQueue; // served by takeQueuedDraw, in order, before the world's generator
    size_t randomNext;               // index of the next queued draw
    uint32_t ownProcessId;
    // The save file; or, when programFolder is set, the folder the program
    // runs from, and the save goes where the Linux program would put it.
    char savePath[4096];
    char programFolder[4096];
    // What the system reports at start-up: the seed for the generator, and
    // whether the program was told to end (read at the end of every frame).
    char pagePath[512];              // ownPagePath; default /opt/purrlix/purrlix.html, "" = none
    uint32_t startSeed;
    int endRequest;
    // Resources 100..102 served instead of the embedded assets when set (size
    // may be anything, to try damaged art).
    const uint8_t* resourceOverride[3];
    size_t resourceOverrideSize[3];
    // Keeping out of sight: a full-screen program on the monitor whose area
    // (desktop px) is fullScreenArea (empty: none), and a locked session.
    ScreenRect fullScreenArea;
    int locked;
    std::vector<int> trayQueue;      // notification-area commands, served first to last
    size_t trayNext;
    // Called at the start of every frame (from getMouse) so a test can move the
    // mouse, press buttons, change windows or keys as program time goes by.
    void (*onFrame)(Kit* kit, void* user);
    void* onFrameUser;
    // Inputs that arrive at chosen instants: while the program waits, each is
    // given to onInput once the virtual clock reaches its time, in time order,
    // and a waitForInput ends there, early.
    std::vector<ScriptedInput> inputs;  // by time, earliest first
    size_t inputNext;                   // the first not yet given
    void (*onInput)(Kit* kit, const ScriptedInput* input, void* user);
    void* onInputUser;

    // --- recorded ---
    DesktopMap map;                  // from the latest queryDesktop
    int desktopQueries;              // queryDesktop calls
    Image* screen;
    int windowOpen;
    int windowWidth, windowHeight, windowBpp, windowFlags;
    int windowX, windowY;            // desktop px
    std::vector<ScriptedMove> windowMoves;  // desktop px, as cursorMoves
    size_t windowMoveCount;
    std::vector<ScriptedMove> cursorMoves;
    size_t cursorMoveCount;
    char title[64];
    std::vector<const char*> urlsOpened;
    int soundsPlayed;
    int savesLost;                   // tellSaveLost calls
    std::string lostSavePath;        // the path the latest one named ("" for none)
    std::vector<double> soundTimes;
    std::vector<const char*> printed;  // copies live until reset
    int frames;                      // getMouse calls
    int waits;                       // waitUntil and waitForInput calls that slept: their deadline was to come
    int inputWakes;                  // waitForInput calls an input ended early
    double sleptMs;
    int lockDepth;
    int unlocks;
    // Keeping out of sight and the click spot.
    int windowHidden;                // 1 between hideWindow and showWindow
    int hides, shows;                // calls that changed the window's showing
    int awayQueries;                 // awayReasons calls
    ScreenRect awayRect;             // the cat's place as the latest awayReasons call gave it, desktop px
    int clickSpotX, clickSpotY;      // window program px, -1: none
    int clickSpotCalls;
    // What the program asked to run should the display be lost.
    void (*lastWords)(void* user);
    void* lastWordsUser;
};

Kit* scriptedKit();
// Empties the record: default work area (one monitor, scale 1), clock 0, mouse unreadable, cursor at
// (0, 0), no windows but the program's own (handle 1, process 4242), no draws
// queued, random seed 1 (and start seed 1, which seeds it the same way).
void scriptedReset();
// Queues random draws, served before the world's generator to frames run live.
void scriptedQueueRandom(std::initializer_list<double> draws);
// Adds a desktop window below those already there; returns its handle.
WindowHandle scriptedAddWindow(uint32_t processId, const char* title, int visible, int maximised,
                               int left, int top, int right, int bottom);
ScriptedWindow* scriptedFindWindow(WindowHandle handle);
// Queues a notification-area command (TRAY_CALL_CAT, TRAY_QUIT) for takeTrayCommand.
void scriptedQueueTray(int command);
constexpr WindowHandle SCRIPTED_OWN_WINDOW = 1;
constexpr uint32_t SCRIPTED_OWN_PROCESS = 4242;
