// scripted_desktop.cpp - desktop services for tests: scripted windows and cursor,
// recorded requests, and the real assets compiled into the test programs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/constants.h"
#include "platform/embedded_assets.h"
#include "platform/scripted/scripted.h"

// A null kit falls back to the one scripted record; the work area is given as the test set it.
void queryWorkArea(Kit* kit, ScreenRect* out) { *out = (kit ? kit : scriptedKit())->workArea; }

void queryDesktop(Kit* kit, DesktopLayout* out) {
    Kit* k = kit ? kit : scriptedKit();
    DesktopLayout desktop{};
    // With no monitors set, the desktop is a single monitor whose area and work area are both
    // workArea.
    if (k->monitorCount > 0) {
        desktop.monitorCount = k->monitorCount;
        for (int i = 0; i < k->monitorCount && i < MONITOR_CAPACITY; i++) desktop.monitors[i] = k->monitors[i];
    } else {
        desktop.monitorCount = 1;
        desktop.monitors[0] = Monitor{k->workArea, k->workArea};
    }
    desktop.scale = k->scale;
    // The map built here is the one every later conversion (windows, cursor, moves, awayReasons)
    // goes through, until the next query rebuilds it.
    k->map = desktopMapOf(&desktop);
    toProgramLayout(&k->map, &desktop, out);
    // Answering the query consumes the pending change, so desktopChanged reads 0 until the test
    // sets it again.
    k->desktopChangePending = 0;
    k->desktopQueries++;
}

int desktopChanged(Kit* kit) { return kit->desktopChangePending; }

uint32_t windowProcessId(Kit* kit, WindowHandle window) {
    ScriptedWindow* w = scriptedFindWindow(window);
    (void)kit;
    return w ? w->processId : 0;
}

int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit) {
    (void)kit;
    // At most limit - 1 characters are copied and the result is always terminated; an unknown
    // handle gives "". For example, limit 4 and the title "Notes" give "Not" and return 3.
    if (limit <= 0) return 0;
    ScriptedWindow* w = scriptedFindWindow(window);
    const char* title = w ? w->title : "";
    int n = 0;
    while (n < limit - 1 && title[n]) {
        buffer[n] = title[n];
        n++;
    }
    buffer[n] = 0;
    return n;
}

int isWindowVisible(Kit* kit, WindowHandle window) {
    (void)kit;
    ScriptedWindow* w = scriptedFindWindow(window);
    return w ? w->visible : 0;
}

int isWindowMaximised(Kit* kit, WindowHandle window) {
    (void)kit;
    ScriptedWindow* w = scriptedFindWindow(window);
    return w ? w->maximised : 0;
}

int windowTraits(Kit* kit, WindowHandle window) {
    (void)kit;
    ScriptedWindow* w = scriptedFindWindow(window);
    return w ? w->traits : 0;
}

void windowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    ScriptedWindow* w = scriptedFindWindow(window);
    // An unknown handle leaves out as it was.
    if (w) *out = toProgramRect(&kit->map, w->rect);
}

// windows is in stacking order, front-most first, so the window below is the next entry; the last
// window or an unknown handle gives 0.
WindowHandle nextWindowBelow(Kit* kit, WindowHandle window) {
    for (size_t i = 0; i + 1 < kit->windows.size(); i++)
        if (kit->windows[i].handle == window) return kit->windows[i + 1].handle;
    return 0;
}

void getCursorPos(Kit* kit, int* x, int* y) {
    *x = kit->cursorX;
    *y = kit->cursorY;
    // The cursor is kept in desktop pixels and handed to the program in program pixels.
    toProgramPoint(&kit->map, x, y);
}

void setCursorPos(Kit* kit, int x, int y) {
    // Stored and recorded in desktop pixels; past RECORD_LIMIT only the count grows.
    toDesktopPoint(&kit->map, &x, &y);
    kit->cursorX = x;
    kit->cursorY = y;
    if (kit->cursorMoves.size() < RECORD_LIMIT) kit->cursorMoves.push_back({kit->clock, x, y});
    kit->cursorMoveCount++;
}

void openWebAddress(Kit* kit, const char* address) {
    size_t n = std::strlen(address) + 1;
    char* copy = (char*)std::malloc(n);
    std::memcpy(copy, address, n);
    // The copy belongs to the kit until scriptedReset frees it.
    kit->urlsOpened.push_back(copy);
}

void playMeow(Kit* kit) {
    kit->soundsPlayed++;
    if (kit->soundTimes.size() < RECORD_LIMIT) kit->soundTimes.push_back(kit->clock);
}

const uint8_t* findResource(Kit* kit, int id, size_t* size) {
    // Ids CAT_ART_RESOURCE through FOOD_ART_RESOURCE index override slots from 0; an id whose slot
    // is null, or any other id, gets the embedded asset.
    if (id >= CAT_ART_RESOURCE && id <= FOOD_ART_RESOURCE && kit->resourceOverride[id - CAT_ART_RESOURCE]) {
        *size = kit->resourceOverrideSize[id - CAT_ART_RESOURCE];
        return kit->resourceOverride[id - CAT_ART_RESOURCE];
    }
    return embeddedResource(id, size);
}

// Nothing is held per resource, so there is nothing to let go.
void restResource(Kit* kit, int id) {
    (void)kit;
    (void)id;
}
