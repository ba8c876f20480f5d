// win32_wake.h - what ends the Windows kit's wait before its deadline, and
// when the kit asks the system again for what it cannot be told: the cursor
// after another program's warp, and the windows below the cat's. Kept free of
// the system's headers (the few message numbers are named here) so the unit
// tests hold these rules to account on any system.
#pragma once
#include <cstdint>
#include "platform/desktop.h"

// Window messages (winuser.h) that say something a frame reads may have changed.
constexpr unsigned MESSAGE_ACTIVATE = 0x0006;          // WM_ACTIVATE
constexpr unsigned MESSAGE_QUERY_END_SESSION = 0x0011; // WM_QUERYENDSESSION
constexpr unsigned MESSAGE_END_SESSION = 0x0016;       // WM_ENDSESSION
constexpr unsigned MESSAGE_SETTING_CHANGE = 0x001A;    // WM_SETTINGCHANGE
constexpr unsigned MESSAGE_ACTIVATE_APP = 0x001C;      // WM_ACTIVATEAPP
constexpr unsigned MESSAGE_POSITION_CHANGED = 0x0047;  // WM_WINDOWPOSCHANGED
constexpr unsigned MESSAGE_DISPLAY_CHANGE = 0x007E;    // WM_DISPLAYCHANGE
constexpr unsigned MESSAGE_INPUT = 0x00FF;             // WM_INPUT: raw input from a device
constexpr unsigned MESSAGE_KEY_DOWN = 0x0100;          // WM_KEYDOWN
constexpr unsigned MESSAGE_KEY_UP = 0x0101;            // WM_KEYUP
constexpr unsigned MESSAGE_SYSTEM_KEY_DOWN = 0x0104;   // WM_SYSKEYDOWN
constexpr unsigned MESSAGE_SYSTEM_KEY_UP = 0x0105;     // WM_SYSKEYUP
constexpr unsigned MESSAGE_MOUSE_MOVE = 0x0200;        // WM_MOUSEMOVE
constexpr unsigned MESSAGE_LEFT_DOWN = 0x0201;         // WM_LBUTTONDOWN, the first of the buttons ...
constexpr unsigned MESSAGE_MOUSE_WHEEL = 0x020A;       // ... WM_MOUSEWHEEL, just past the last
constexpr unsigned MESSAGE_CAPTURE_CHANGED = 0x0215;   // WM_CAPTURECHANGED
constexpr unsigned MESSAGE_DPI_CHANGED = 0x02E0;       // WM_DPICHANGED
// WM_SETTINGCHANGE's wParam for a new work area (SPI_SETWORKAREA).
constexpr uintptr_t SETTING_WORK_AREA = 0x002F;

// Whether a message to the cat's window ends the wait: raw mouse input, a
// button or the wheel, a key while the window is active, the window made
// active or not, the desktop's layout, the session's end. Messages about the
// window's own drawing, sizing and hit testing do not. Three are told by what
// the kit made of them, not by their message: a mouse move over the window
// (also sent when the window moved under a still cursor), the window's new
// place (also told of the program's own moves), and the notification area's
// commands and the session's lock (presence's).
inline int messageWakes(unsigned message, uintptr_t wParam) {
    switch (message) {
    case MESSAGE_INPUT:
    case MESSAGE_MOUSE_WHEEL:
    case MESSAGE_CAPTURE_CHANGED:
    case MESSAGE_KEY_DOWN:
    case MESSAGE_KEY_UP:
    case MESSAGE_SYSTEM_KEY_DOWN:
    case MESSAGE_SYSTEM_KEY_UP:
    case MESSAGE_ACTIVATE:
    case MESSAGE_ACTIVATE_APP:
    case MESSAGE_DISPLAY_CHANGE:
    case MESSAGE_DPI_CHANGED:
    case MESSAGE_QUERY_END_SESSION:
    case MESSAGE_END_SESSION:
        return 1;
    case MESSAGE_SETTING_CHANGE:
        return wParam == SETTING_WORK_AREA;
    default:
        // Every button's press, release and double click lies in between.
        return message >= MESSAGE_LEFT_DOWN && message < MESSAGE_MOUSE_WHEEL;
    }
}

// When the cursor is asked for. Raw input tells of every move a device makes,
// wherever the cursor is; nothing tells of a move another program makes
// (SetCursorPos, a remote desktop), so the cursor is also read every poll
// period. A read that finds a move nobody told of (a warp, or raw input that
// hears only some moves: Wine's hears none outside its own windows) makes the
// frames ask every time, until the cursor has stood still for a poll period.
// Without raw input every frame asks.
struct CursorWatch {
    int heard;           // 1: raw input is registered, moves are heard
    int stale;           // 1: a move was told of since the last read (input, or the program's own)
    double nextPoll;     // clock time (s) of the next read without news
    double followUntil;  // clock time (s) until which every frame reads: a move came untold
};
inline int cursorReadDue(const CursorWatch* watch, double now) {
    return !watch->heard || watch->stale || now >= watch->nextPoll;
}
// A read was made at `now`; `moved` when it found the cursor elsewhere than
// the read before. The next read without news is a poll period on, or
// `framePeriod` on while following untold moves (a little under the frame
// period, so that every frame finds it due).
inline void cursorWasRead(CursorWatch* watch, double now, int moved, double pollPeriod, double framePeriod) {
    if (moved && !watch->stale) watch->followUntil = now + pollPeriod;
    watch->stale = 0;
    watch->nextPoll = now + (now < watch->followUntil ? framePeriod : pollPeriod);
}

// What a listing of the windows below the cat's says, as the survey read it:
// the windows top to bottom, the two style words of each, and the rectangle
// of those the survey asked for (rectKnown). Two listings differ for the
// survey when the windows, their order or their styles differ, or a window
// whose rectangle the survey asked for is now elsewhere; a window whose
// rectangle nobody asked for (hidden behind a maximised one, or no ground by
// its styles) may move unseen: the survey looks past it either way.
struct ListingEntry {
    uintptr_t window;
    uint32_t style, exStyle;
    int rectKnown;
    int rectFound;    // 0: the window was gone when asked (rect is all zeros)
    ScreenRect rect;  // desktop px
};
inline int listingsDiffer(const ListingEntry* before, int beforeCount, const ListingEntry* after, int afterCount) {
    if (beforeCount != afterCount) return 1;
    for (int i = 0; i < afterCount; i++) {
        const ListingEntry& a = before[i];
        const ListingEntry& b = after[i];
        if (a.window != b.window || a.style != b.style || a.exStyle != b.exStyle) return 1;
        if (a.rectKnown && b.rectKnown &&
            (a.rect.left != b.rect.left || a.rect.top != b.rect.top || a.rect.right != b.rect.right ||
             a.rect.bottom != b.rect.bottom))
            return 1;
    }
    return 0;
}

// When the wait reads the cursor for a move nobody told of: at its poll,
// unless the frame due at the deadline comes within a frame period of the
// poll, since that frame reads the cursor anyway (every frame does while
// untold moves are followed, or without raw input). Returns the deadline
// when the wait itself need not read it.
inline double cursorPollInWait(const CursorWatch* watch, double deadline, double framePeriod) {
    return deadline - watch->nextPoll > framePeriod ? watch->nextPoll : deadline;
}

// The next time a look made every `period` is due, once taken at `now` for
// the time `due`: a period on from when it was due, so that looks taken a
// little early, with another look's wake, keep to their rate; a period on
// from now when it fell a whole period behind.
inline double nextLookAfter(double due, double now, double period) {
    const double next = due + period;
    return next > now ? next : now + period;
}

// When the wait wakes next: at its deadline, or sooner for a poll.
inline double nextWake(double deadline, double cursorPoll, double listingPoll) {
    double at = deadline;
    if (cursorPoll < at) at = cursorPoll;
    if (listingPoll < at) at = listingPoll;
    return at;
}
