// win32_ending.cpp - the session's end on Windows and the program's last words.
#include "platform/win32/win32_ending.h"
#include "platform/kit.h"

// One window a process, so one session end: the window procedure has only the
// window to go by, and reaches this record through the process.
static struct {
    int requested;                  // endRequested's flag
    void (*lastWords)(void* user);  // the save, as the program registered it
    void* user;
} ending = {0, nullptr, nullptr};

LRESULT win32OnSessionEnd(UINT message, WPARAM wParam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    // WM_ENDSESSION with FALSE: another program refused, the session goes on.
    if (!wParam) return 0;
    ending.requested = 1;
    void (*lastWords)(void*) = ending.lastWords;
    ending.lastWords = nullptr;
    if (!lastWords) return 0;
    lastWords(ending.user);
    // Saved: nothing is left to do that the end of the session would not undo.
    ExitProcess(0);
}

int endRequested(Kit* kit) {
    (void)kit;
    return ending.requested;
}

// Windows never takes the display away from a running program; the session's
// end is the one time the last words are spoken here.
void setLastWords(Kit* kit, void (*lastWords)(void* user), void* user) {
    (void)kit;
    ending.lastWords = lastWords;
    ending.user = user;
}
