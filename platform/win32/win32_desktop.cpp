// win32_desktop.cpp - desktop services on Windows: straight calls to the system,
// but for the cursor, which the kit reads once a frame.
//
// The sound and shell libraries are loaded the first time they are needed, not
// at start: under Wine the sound library brings its driver and the shell
// library a dozen more, several MiB of private memory for a meow or a web page
// that may never come.
#include <windows.h>
#include <cstring>
#include "platform/constants.h"
#include "platform/desktop.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_rules.h"

using PlaySoundProc = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
using TimePeriodProc = UINT(WINAPI*)(UINT);
using ShellExecuteProc = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using DwmAttributeProc = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
using AwarenessContextProc = HANDLE(WINAPI*)();
using AwarenessOfContextProc = int(WINAPI*)(HANDLE);
using ProcessAwarenessProc = HRESULT(WINAPI*)(HANDLE, int*);
using ProcessAwareProc = BOOL(WINAPI*)();

// PlaySound flags (mmsystem.h), kept here so the header is not needed.
constexpr DWORD SOUND_FROM_RESOURCE = 0x00040004;  // SND_RESOURCE
constexpr DWORD SOUND_ASYNC = 0x0001;              // SND_ASYNC

AnyProc systemProc(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = LoadLibraryA(library);
    return module ? (AnyProc)GetProcAddress(module, name) : nullptr;
}

static HWND asWindow(WindowHandle window) { return (HWND)window; }

void queryWorkArea(Kit* kit, ScreenRect* out) {
    (void)kit;
    RECT area = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    *out = ScreenRect{(int)area.left, (int)area.top, (int)area.right, (int)area.bottom};
}

static int listed(Kit* kit, WindowHandle window);

uint32_t windowProcessId(Kit* kit, WindowHandle window) {
    int at = listed(kit, window);
    if (at >= 0 && kitWindowList(kit)->processIds[at] != 0) return kitWindowList(kit)->processIds[at];
    DWORD processId = 0;
    GetWindowThreadProcessId(asWindow(window), &processId);
    if (at >= 0) kitWindowList(kit)->processIds[at] = processId;
    return processId;
}

// The title as the system keeps it, in the ANSI code page.
static int askTitle(HWND window, char* buffer, int limit) {
    buffer[0] = 0;
    // InternalGetWindowText reads the title where it is kept; GetWindowTextA
    // would send WM_GETTEXT to a window of this process, a round trip to the
    // kit's thread on every survey.
    constexpr int WIDE_LIMIT = 64;
    WCHAR wide[WIDE_LIMIT];
    int wanted = limit < WIDE_LIMIT ? limit : WIDE_LIMIT;
    int characters = InternalGetWindowText(window, wide, wanted);
    if (characters <= 0) return 0;
    // Twice the bytes, so a character of two bytes is cut here, not refused.
    char bytes[2 * WIDE_LIMIT];
    int copied = WideCharToMultiByte(CP_ACP, 0, wide, characters, bytes, (int)sizeof bytes, nullptr, nullptr);
    if (copied < 0) copied = 0;
    if (copied > limit - 1) copied = limit - 1;
    std::memcpy(buffer, bytes, (size_t)copied);
    buffer[copied] = 0;
    return copied;
}

int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit) {
    if (limit <= 0) return 0;
    if (kit && window == getWindowHandle(kit) && limit <= LISTED_TITLE_BYTES) return kitOwnTitle(kit, buffer, limit);
    const int at = listed(kit, window);
    if (at < 0 || limit > LISTED_TITLE_BYTES) return askTitle(asWindow(window), buffer, limit);
    // Asked once a listing, as long as the longest the survey reads.
    WindowList* list = kitWindowList(kit);
    if (list->titleLengths[at] < 0)
        list->titleLengths[at] = askTitle(asWindow(window), list->titles[at], LISTED_TITLE_BYTES);
    const int length = list->titleLengths[at] < limit - 1 ? list->titleLengths[at] : limit - 1;
    std::memcpy(buffer, list->titles[at], (size_t)length);
    buffer[length] = 0;
    return length;
}

// Where the survey's walk stands in the list, if this is the window it stands at.
static int listed(Kit* kit, WindowHandle window) {
    if (!kit) return -1;
    WindowList* list = kitWindowList(kit);
    return list->at < list->count && list->entries[list->at].window == window ? list->at : -1;
}

int isWindowVisible(Kit* kit, WindowHandle window) {
    // The list holds visible windows only.
    if (listed(kit, window) >= 0) return 1;
    return IsWindowVisible(asWindow(window)) ? 1 : 0;
}

int isWindowMaximised(Kit* kit, WindowHandle window) {
    // IsZoomed is this bit of the style, which the listing read.
    int at = listed(kit, window);
    if (at >= 0) return (kitWindowList(kit)->entries[at].style & WS_MAXIMIZE) != 0;
    return IsZoomed(asWindow(window)) ? 1 : 0;
}

// ---- what the window manager (DWM) says of a window ----
// DwmGetWindowAttribute's attributes (dwmapi.h) and its answer for an
// attribute it does not know.
constexpr DWORD DWM_FRAME_BOUNDS = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS: RECT, physical pixels
constexpr DWORD DWM_CLOAKED = 14;      // DWMWA_CLOAKED: DWORD, non-zero when cloaked (Windows 8 on)

// dwmapi's DwmGetWindowAttribute, looked for once; and, for each attribute,
// whether it is worth asking: a system that answered "not implemented" (Wine)
// or "no such attribute" (Windows 7 for the cloak) for one window will for
// every other. Composition switched off answers otherwise and is asked again.
struct DwmAnswers {
    int looked;
    DwmAttributeProc attribute;  // null: no dwmapi
    int noFrameBounds;
    int noCloak;
    int boundsInWindowPixels;  // -1 not yet asked; see frameBoundsFit
};
static DwmAnswers dwm = {0, nullptr, 0, 0, -1};

static DwmAttributeProc dwmAttribute() {
    if (!dwm.looked) {
        dwm.looked = 1;
        dwm.attribute = (DwmAttributeProc)systemProc("dwmapi.dll", "DwmGetWindowAttribute");
    }
    return dwm.attribute;
}

static int answersNever(HRESULT result) { return result == E_NOTIMPL || result == E_INVALIDARG; }

// The frame bounds come in physical pixels; the window rectangles, the work
// area and the cursor come in physical pixels only to a program that sees
// each monitor at its own dots per inch (the manifest asks for that), or on a
// system with one dots per inch for all, to a program that is aware of it.
// Anything else would mix two kinds of pixel: the bounds are then not used.
static int frameBoundsFit() {
    if (dwm.boundsInWindowPixels >= 0) return dwm.boundsInWindowPixels;
    constexpr int PER_MONITOR_AWARE = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE, PROCESS_PER_MONITOR_DPI_AWARE
    AwarenessContextProc threadContext =
        (AwarenessContextProc)systemProc("user32.dll", "GetThreadDpiAwarenessContext");
    AwarenessOfContextProc awarenessOf =
        (AwarenessOfContextProc)systemProc("user32.dll", "GetAwarenessFromDpiAwarenessContext");
    ProcessAwarenessProc processAwareness = (ProcessAwarenessProc)systemProc("shcore.dll", "GetProcessDpiAwareness");
    ProcessAwareProc processAware = (ProcessAwareProc)systemProc("user32.dll", "IsProcessDPIAware");
    int awareness = 0;
    if (threadContext && awarenessOf) {
        dwm.boundsInWindowPixels = awarenessOf(threadContext()) == PER_MONITOR_AWARE;
    } else if (processAwareness && processAwareness(nullptr, &awareness) == S_OK) {
        dwm.boundsInWindowPixels = awareness == PER_MONITOR_AWARE;
    } else {
        dwm.boundsInWindowPixels = processAware && processAware();
    }
    return dwm.boundsInWindowPixels;
}

// Whether the window is cloaked: shown by its style, but kept off the screen
// by the window manager (on another virtual desktop, a suspended store app).
static int isCloaked(HWND window) {
    DwmAttributeProc attribute = dwm.noCloak ? nullptr : dwmAttribute();
    if (!attribute) return 0;
    DWORD cloaked = 0;
    const HRESULT result = attribute(window, DWM_CLOAKED, &cloaked, sizeof cloaked);
    if (answersNever(result)) dwm.noCloak = 1;
    return result == S_OK && cloaked != 0;
}

// The window's edges as the window manager draws them, in the window
// rectangle's pixels: 1 when it said, 0 when it did not.
static int frameBounds(HWND window, RECT* out) {
    DwmAttributeProc attribute = dwm.noFrameBounds ? nullptr : dwmAttribute();
    if (!attribute || !frameBoundsFit()) return 0;
    const HRESULT result = attribute(window, DWM_FRAME_BOUNDS, out, sizeof *out);
    if (answersNever(result)) dwm.noFrameBounds = 1;
    return result == S_OK && out->left < out->right && out->top < out->bottom;
}

// What the window's class says (classTraitsOf), asked of the system.
static int askClassTraits(HWND window) {
    // The names compared are short and plain ASCII; a longer one is none of them.
    char name[32];
    if (GetClassNameA(window, name, (int)sizeof name) <= 0) return 0;
    return classTraitsOf(name);
}

// What windowTraits says, asked of the system; list and at say where the
// window stands in the listing, when it does.
static int askTraits(Kit* kit, HWND handle, WindowList* list, int at) {
    const uint32_t style = list ? list->entries[at].style : (uint32_t)GetWindowLongW(handle, GWL_STYLE);
    const uint32_t exStyle = list ? list->entries[at].exStyle : (uint32_t)GetWindowLongW(handle, GWL_EXSTYLE);
    int traits;
    if (list) {
        if (list->classTraits[at] == CLASS_NOT_ASKED) list->classTraits[at] = askClassTraits(handle);
        traits = list->classTraits[at];
    } else {
        traits = askClassTraits(handle);
    }
    if (style & STYLE_MINIMISED) traits |= WINDOW_OUT_OF_SIGHT;
    if (isClickThrough(exStyle)) {
        // Click-through: what its layered attributes say, which a fade changes.
        COLORREF key = 0;
        BYTE alpha = 255;
        DWORD flags = 0;
        const int known = GetLayeredWindowAttributes(handle, &key, &alpha, &flags) ? 1 : 0;
        traits |= seeThroughOf(known, alpha, flags);
    }
    if (!(traits & WINDOW_PANEL) && mayBeEdgeBar(exStyle) && kit) {
        RECT rect = {0, 0, 0, 0};
        if (GetWindowRect(handle, &rect))
            traits |= edgeBarOf(ScreenRect{(int)rect.left, (int)rect.top, (int)rect.right, (int)rect.bottom},
                                &kitDesktop(kit)->layout);
    }
    // The window manager is asked last, and only about windows that would
    // otherwise count.
    if (traits == 0 && isCloaked(handle)) traits |= WINDOW_OUT_OF_SIGHT;
    return traits;
}

int windowTraits(Kit* kit, WindowHandle window) {
    const int at = listed(kit, window);
    if (at < 0) return askTraits(kit, asWindow(window), nullptr, -1);
    // Once a listing: the styles it read say most, and what else is asked
    // (a fade, an application bar's place, the cloak) changes no faster.
    WindowList* list = kitWindowList(kit);
    if (list->traits[at] == TRAITS_NOT_ASKED) list->traits[at] = askTraits(kit, asWindow(window), list, at);
    return list->traits[at];
}

// The window's edges in desktop pixels. Windows 10 and 11 draw no resize
// borders, but count them in the window's rectangle (about 7 px left, right
// and below); the window manager's frame bounds leave them out. A window that
// is gone has no edges at all.
static int askRect(HWND window, ScreenRect* out) {
    RECT rect = {0, 0, 0, 0};
    if (!frameBounds(window, &rect) && !GetWindowRect(window, &rect)) {
        *out = ScreenRect{0, 0, 0, 0};
        return 0;
    }
    *out = ScreenRect{(int)rect.left, (int)rect.top, (int)rect.right, (int)rect.bottom};
    return 1;
}

void windowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    const int at = listed(kit, window);
    int found;
    if (at >= 0) {
        ListingEntry& entry = kitWindowList(kit)->entries[at];
        if (!entry.rectKnown) {
            entry.rectFound = askRect(asWindow(window), &entry.rect);
            entry.rectKnown = 1;
        }
        *out = entry.rect;
        found = entry.rectFound;
    } else {
        found = askRect(asWindow(window), out);
    }
    // No such window: nothing, wherever the map would put it.
    if (kit && found) *out = toProgramRect(&kitDesktop(kit)->map, *out);
}

struct ListingState {
    WindowList* list;
    HWND own;
    int ownSeen;
};

// Where the listing before held the window; -1 when it did not.
static int knownAt(const WindowList* list, uintptr_t window) {
    for (int i = 0; i < list->knownCount; i++)
        if (list->known[i].window == window) return i;
    return -1;
}

// EnumWindows goes top to bottom; keep the visible windows below our own.
static BOOL CALLBACK listWindow(HWND window, LPARAM parameter) {
    ListingState* state = (ListingState*)parameter;
    if (!state->ownSeen) {
        state->ownSeen = window == state->own;
        return TRUE;
    }
    // A top-level window's parent is the desktop, which is always shown: the
    // window's own style says what IsWindowVisible would, in one question.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (!(style & WS_VISIBLE)) return TRUE;
    WindowList* list = state->list;
    if (list->count == WINDOW_LIST_CAPACITY) {
        list->complete = 0;
        return FALSE;
    }
    const int i = list->count;
    const int known = knownAt(list, (uintptr_t)window);
    ListingEntry& entry = list->entries[i];
    entry.window = (uintptr_t)window;
    entry.style = (uint32_t)style;
    entry.exStyle = (uint32_t)GetWindowLongW(window, GWL_EXSTYLE);
    entry.rectKnown = 0;
    list->processIds[i] = known >= 0 ? list->knownProcessIds[known] : 0;
    list->classTraits[i] = known >= 0 ? list->knownClassTraits[known] : CLASS_NOT_ASKED;
    list->traits[i] = TRAITS_NOT_ASKED;
    list->titleLengths[i] = -1;
    list->count++;
    return TRUE;
}

int listWindowsBelow(Kit* kit, int rereadRects) {
    WindowList* list = kitWindowList(kit);
    // What this listing learned of processes and classes is kept for the next.
    std::memcpy(list->known, list->entries, (size_t)list->count * sizeof list->entries[0]);
    std::memcpy(list->knownProcessIds, list->processIds, (size_t)list->count * sizeof list->processIds[0]);
    std::memcpy(list->knownClassTraits, list->classTraits, (size_t)list->count * sizeof list->classTraits[0]);
    list->knownCount = list->count;
    const int wasListed = list->listed;
    list->count = 0;
    list->complete = 1;
    list->at = 0;
    list->listedAt = readClock(kit);
    // One listing of the whole order. Hidden windows are many under Wine (its
    // services' own) and the survey skips them anyway.
    ListingState state = {list, asWindow(getWindowHandle(kit)), 0};
    EnumWindows(listWindow, (LPARAM)&state);
    list->listed = state.ownSeen;
    if (!state.ownSeen) list->count = 0;
    // Only the rectangles the survey looked at: a window it passed over may
    // move without changing what it finds.
    for (int i = 0; rereadRects && i < list->count; i++) {
        const int known = knownAt(list, list->entries[i].window);
        if (known < 0 || !list->known[known].rectKnown) continue;
        ListingEntry& entry = list->entries[i];
        entry.rectFound = askRect(asWindow(entry.window), &entry.rect);
        entry.rectKnown = 1;
    }
    if (wasListed != list->listed) return 1;
    return listingsDiffer(list->known, list->knownCount, list->entries, list->count);
}

WindowHandle nextWindowBelow(Kit* kit, WindowHandle window) {
    if (!kit) return (WindowHandle)GetWindow(asWindow(window), GW_HWNDNEXT);
    WindowList* list = kitWindowList(kit);
    if (window == getWindowHandle(kit)) {
        // The walk starts: from the listing the wait made since the last
        // tick, or from one made now. A change after that listing is found
        // by the wait's next, within a tick, as a change that came later.
        if (!list->listed || readClock(kit) - list->listedAt >= TICK_PERIOD) listWindowsBelow(kit, 0);
        list->at = 0;
        if (list->listed) return list->count > 0 ? (WindowHandle)list->entries[0].window : 0;
        // Our window is not in the listing (not yet shown): ask as we go.
        return (WindowHandle)GetWindow(asWindow(window), GW_HWNDNEXT);
    }
    int at = listed(kit, window);
    if (at < 0) return (WindowHandle)GetWindow(asWindow(window), GW_HWNDNEXT);
    list->at = at + 1;
    if (list->at < list->count) return (WindowHandle)list->entries[list->at].window;
    // Past the end of a full list: the rest from the system.
    list->at = list->count;
    return list->complete ? 0 : (WindowHandle)GetWindow(asWindow(window), GW_HWNDNEXT);
}

void getCursorPos(Kit* kit, int* x, int* y) {
    kitCursorPos(kit, x, y);
    if (kit) toProgramPoint(&kitDesktop(kit)->map, x, y);
}

void setCursorPos(Kit* kit, int x, int y) {
    if (kit) toDesktopPoint(&kitDesktop(kit)->map, &x, &y);
    kitSetCursorPos(kit, x, y);
}

void openWebAddress(Kit* kit, const char* address) {
    (void)kit;
    // UTF-8 in, UTF-16 to the shell: a page's folder may be named in any script.
    wchar_t wide[WEBSITE_ADDRESS_CAPACITY];
    if (MultiByteToWideChar(CP_UTF8, 0, address, -1, wide, WEBSITE_ADDRESS_CAPACITY) <= 0) return;
    // The address is the file to open, never part of a command line.
    ShellExecuteProc shellExecute = (ShellExecuteProc)systemProc("shell32.dll", "ShellExecuteW");
    if (shellExecute) shellExecute(nullptr, L"open", wide, nullptr, nullptr, SW_SHOWNORMAL);
}

void playMeow(Kit* kit) {
    (void)kit;
    // No SND_NODEFAULT: without the resource Windows plays its default sound.
    PlaySoundProc playSound = (PlaySoundProc)systemProc("winmm.dll", "PlaySoundA");
    if (playSound) playSound(MAKEINTRESOURCEA(MEOW_RESOURCE), GetModuleHandleA(nullptr), SOUND_FROM_RESOURCE | SOUND_ASYNC);
}

int runsOnWine() { return systemProc("ntdll.dll", "wine_get_version") != nullptr; }

int raiseTimerResolution(int raise) {
    TimePeriodProc change = (TimePeriodProc)systemProc("winmm.dll", raise ? "timeBeginPeriod" : "timeEndPeriod");
    // TIMERR_NOERROR
    return change && change(1) == 0;
}

const uint8_t* findResource(Kit* kit, int id, size_t* size) {
    (void)kit;
    *size = 0;
    LPCSTR type = id == MEOW_RESOURCE ? "WAVE" : (LPCSTR)RT_RCDATA;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const uint8_t* bytes = loaded ? (const uint8_t*)LockResource(loaded) : nullptr;
    if (bytes) *size = SizeofResource(nullptr, found);
    return bytes;
}

// The resources are pages of the program's image, which Windows already drops
// from the working set under pressure and reads back when needed.
void restResource(Kit* kit, int id) {
    (void)kit;
    (void)id;
}
