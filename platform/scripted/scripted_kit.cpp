// scripted_kit.cpp - the window half of the kit for tests: a virtual clock, a
// scripted mouse and keys, and a frame buffer in memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/constants.h"
#include "platform/scripted/scripted.h"

// The single record every scripted call works on; scriptedKit and openWindow both return its
// address.
static Kit theKit;

Kit* scriptedKit() { return &theKit; }

void scriptedReset() {
    Kit* k = &theKit;
    // The frame buffer and the printed and opened copies from the previous run are freed before
    // their containers are emptied.
    if (k->screen) {
        std::free(k->screen->pixels);
        std::free(k->screen);
    }
    for (const char* s : k->printed) std::free((void*)s);
    for (const char* s : k->urlsOpened) std::free((void*)s);
    k->windows.clear();
    k->randomQueue.clear();
    k->windowMoves.clear();
    k->cursorMoves.clear();
    k->urlsOpened.clear();
    k->printed.clear();
    k->soundTimes.clear();
    // Plain fields back to zero, one by one, since the record also holds vectors.
    k->workArea = ScreenRect{0, 0, 1280, 800};
    k->monitorCount = 0;
    for (Monitor& m : k->monitors) m = Monitor{};
    k->scale = 0;
    k->desktopChangePending = 0;
    // An identity map at origin with scale 1, so conversions before the first queryDesktop leave
    // coordinates unchanged.
    k->map = DesktopMap{0, 0, 1};
    k->desktopQueries = 0;
    k->clock = 0.0;
    // -1 in every mouse value means the mouse cannot be read.
    k->mouseX = k->mouseY = k->mouseWheel = k->mouseButtons = -1;
    std::memset(k->keys, 0, sizeof k->keys);
    k->cursorX = k->cursorY = 0;
    k->randomNext = 0;
    k->inputs.clear();
    k->inputNext = 0;
    k->onInput = nullptr;
    k->onInputUser = nullptr;
    k->waits = k->inputWakes = 0;
    k->ownProcessId = SCRIPTED_OWN_PROCESS;
    k->savePath[0] = 0;
    k->programFolder[0] = 0;
    k->startSeed = 1;
    k->endRequest = 0;
    std::snprintf(k->pagePath, sizeof k->pagePath, "%s", "/opt/purrlix/purrlix.html");
    for (int i = 0; i < 3; i++) {
        k->resourceOverride[i] = nullptr;
        k->resourceOverrideSize[i] = 0;
    }
    k->fullScreenArea = ScreenRect{0, 0, 0, 0};
    k->locked = 0;
    k->trayQueue.clear();
    k->trayNext = 0;
    k->windowHidden = 0;
    k->hides = k->shows = 0;
    k->awayQueries = 0;
    k->awayRect = ScreenRect{0, 0, 0, 0};
    // -1 means no click spot.
    k->clickSpotX = k->clickSpotY = -1;
    k->clickSpotCalls = 0;
    k->onFrame = nullptr;
    k->lastWords = nullptr;
    k->lastWordsUser = nullptr;
    k->onFrameUser = nullptr;
    // Nulled after the free above, so a second reset does not free the same buffer again.
    k->screen = nullptr;
    k->windowOpen = 0;
    k->windowWidth = k->windowHeight = k->windowBpp = k->windowFlags = 0;
    k->windowX = k->windowY = 0;
    k->windowMoveCount = k->cursorMoveCount = 0;
    k->title[0] = 0;
    k->soundsPlayed = 0;
    k->savesLost = 0;
    k->lostSavePath.clear();
    k->frames = 0;
    k->sleptMs = 0;
    k->lockDepth = 0;
    k->unlocks = 0;
    // The program's own window goes back as the first, front-most entry: visible, empty title,
    // zero rectangle.
    ScriptedWindow own{};
    own.handle = SCRIPTED_OWN_WINDOW;
    own.processId = SCRIPTED_OWN_PROCESS;
    own.visible = 1;
    k->windows.push_back(own);
}

void scriptedQueueRandom(std::initializer_list<double> draws) {
    for (double d : draws) theKit.randomQueue.push_back(d);
}

WindowHandle scriptedAddWindow(uint32_t processId, const char* title, int visible, int maximised, int left,
                               int top, int right, int bottom) {
    ScriptedWindow w{};
    // The new handle is one above the highest in use, so it is non-zero and unique; appending puts
    // the window below all the others.
    WindowHandle highest = 0;
    for (const ScriptedWindow& e : theKit.windows)
        if (e.handle > highest) highest = e.handle;
    w.handle = highest + 1;
    w.processId = processId;
    std::snprintf(w.title, sizeof w.title, "%s", title ? title : "");
    w.visible = visible;
    w.maximised = maximised;
    w.rect = ScreenRect{left, top, right, bottom};
    theKit.windows.push_back(w);
    return w.handle;
}

// The pointer is into the windows vector, so adding a window can invalidate it.
ScriptedWindow* scriptedFindWindow(WindowHandle handle) {
    for (ScriptedWindow& w : theKit.windows)
        if (w.handle == handle) return &w;
    return nullptr;
}

// Every open hands back the same record. The buffer is zeroed RGB565 with pitch equal to width;
// bpp and flags are only recorded.
Kit* openWindow(int width, int height, int bpp, int flags) {
    Kit* k = &theKit;
    k->windowWidth = width;
    k->windowHeight = height;
    k->windowBpp = bpp;
    k->windowFlags = flags;
    k->windowOpen = 1;
    Image* screen = (Image*)std::calloc(1, sizeof(Image));
    screen->width = width;
    screen->height = height;
    screen->pitch = width;
    screen->pixels = (uint16_t*)std::calloc((size_t)width * height, sizeof(uint16_t));
    screen->screen = k;
    k->screen = screen;
    return k;
}

// The buffer stays allocated so tests can still read it; scriptedReset frees it.
void closeWindow(Kit* kit) { kit->windowOpen = 0; }

WindowHandle getWindowHandle(Kit*) { return SCRIPTED_OWN_WINDOW; }

void setWindowTitle(Kit* kit, const char* title) {
    std::snprintf(kit->title, sizeof kit->title, "%s", title ? title : "");
}

Image* screenImage(Kit* kit) { return kit->screen; }

void lockScreen(Kit* kit) { kit->lockDepth++; }

// The two values passed are not used; only the depth and the count of unlocks change.
void unlockScreen(Kit* kit, int, int) {
    kit->lockDepth--;
    kit->unlocks++;
}

void moveWindow(Kit* kit, int x, int y) {
    toDesktopPoint(&kit->map, &x, &y);
    // The recorded move is the whole position after it, including any coordinate that was kept.
    if (x != KEEP_COORDINATE) kit->windowX = x;
    if (y != KEEP_COORDINATE) kit->windowY = y;
    if (kit->windowMoves.size() < RECORD_LIMIT) kit->windowMoves.push_back({kit->clock, kit->windowX, kit->windowY});
    kit->windowMoveCount++;
}

// Each call counts as one frame, and onFrame runs before the values are read, so what the test
// changes there is seen in the same frame.
void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons) {
    kit->frames++;
    if (kit->onFrame) kit->onFrame(kit, kit->onFrameUser);
    *x = kit->mouseX;
    *y = kit->mouseY;
    *wheel = kit->mouseWheel;
    *buttons = kit->mouseButtons;
}

int isKeyDown(Kit* kit, int scanCode) {
    // A scan code outside 0..255 reads as not held.
    if (scanCode < 0 || scanCode > 255) return 0;
    return kit->keys[scanCode];
}

double readClock(Kit* kit) { return kit->clock; }

void sleepMs(Kit* kit, int milliseconds) {
    // Zero or negative sleeps pass no time.
    if (milliseconds <= 0) return;
    kit->clock += milliseconds / 1000.0;
    kit->sleptMs += milliseconds;
}

// Gives the test every timed input whose time has come; 1 when there was one.
static int deliverInputs(Kit* kit) {
    int any = 0;
    // Inputs must be sorted by time: delivery stops at the first one still to come, and inputNext
    // makes sure each is given only once.
    while (kit->inputNext < kit->inputs.size() && kit->inputs[kit->inputNext].time <= kit->clock) {
        // Copied before the callback, so it stays valid if onInput appends inputs to the vector.
        const ScriptedInput input = kit->inputs[kit->inputNext++];
        if (kit->onInput) kit->onInput(kit, &input, kit->onInputUser);
        any = 1;
    }
    return any;
}

// The virtual clock steps in whole milliseconds, as a wait of 1 ms sleeps would.
void waitUntil(Kit* kit, double deadline) {
    // Only a call whose deadline is still ahead counts as a wait.
    if (readClock(kit) < deadline) kit->waits++;
    deliverInputs(kit);
    // The clock steps 1 ms at a time and may pass the deadline. For example, from 0 with a
    // deadline of 0.0025 s, three steps end at 0.003 s. Inputs are handed out after every step.
    while (readClock(kit) < deadline) {
        sleepMs(kit, 1);
        deliverInputs(kit);
    }
}

// The clock jumps to the deadline or to the first timed input before it,
// which ends the wait there.
int waitForInput(Kit* kit, double deadline) {
    if (readClock(kit) < deadline) kit->waits++;
    // An input already due ends the wait at once, with no time passing.
    if (deliverInputs(kit)) {
        kit->inputWakes++;
        return 1;
    }
    // An input due strictly before the deadline moves the clock to its time: from 1.0 with an
    // input at 1.2 and a deadline of 2.0, the clock ends at 1.2, sleptMs grows by 200 and the call
    // returns 1. An input due exactly at the deadline is not counted here; it is handed out on the
    // next call.
    if (kit->inputNext < kit->inputs.size() && kit->inputs[kit->inputNext].time < deadline) {
        const double at = kit->inputs[kit->inputNext].time;
        if (at > kit->clock) {
            kit->sleptMs += (at - kit->clock) * 1000.0;
            kit->clock = at;
        }
        deliverInputs(kit);
        kit->inputWakes++;
        return 1;
    }
    // With no input to wake it, the clock jumps to the deadline; a deadline already past leaves
    // the clock where it is.
    if (deadline > kit->clock) {
        kit->sleptMs += (deadline - kit->clock) * 1000.0;
        kit->clock = deadline;
    }
    return 0;
}

uint32_t startSeed(Kit* kit) { return kit->startSeed; }

int endRequested(Kit* kit) { return kit->endRequest; }

void setLastWords(Kit* kit, void (*lastWords)(void* user), void* user) {
    kit->lastWords = lastWords;
    kit->lastWordsUser = user;
}

int takeQueuedDraw(Kit* kit, double* value) {
    // Once the queue runs out this returns 0, so drawFrom falls back to the generator; a draw
    // already served is not given again until scriptedReset empties the queue.
    if (kit->randomNext >= kit->randomQueue.size()) return 0;
    *value = kit->randomQueue[kit->randomNext++];
    return 1;
}

void printLine(Kit* kit, const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = (char*)std::malloc(n);
    std::memcpy(copy, text, n);
    // The copy belongs to the kit until scriptedReset frees it.
    kit->printed.push_back(copy);
}
