// win32_ending.cpp - the session's end on Windows and the program's last words.
#include "platform/win32/win32_ending.h"
#include "platform/kit.h"

// ms the session's end is held for the save: within the few seconds Windows
// gives a program before it offers to end it by force.
constexpr DWORD SAVE_WAIT_MS = 4000;

// One window a process, so one session end: the window procedure has only the
// window to go by, and reaches this record through the process.
static struct {
    volatile LONG requested;  // endRequested's flag
    HANDLE saved;             // set by closeWindow; made at the first session end
} ending = {0, nullptr};

LRESULT win32OnSessionEnd(UINT message, WPARAM wParam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    // WM_ENDSESSION with FALSE: another program refused, the session goes on.
    if (!wParam) return 0;
    HANDLE saved = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (InterlockedCompareExchangePointer((PVOID*)&ending.saved, saved, nullptr) != nullptr) CloseHandle(saved);
    InterlockedExchange(&ending.requested, 1);
    // Messages sent to this window while it waits (the main thread may be in a
    // call that sends one) are still answered, so neither thread waits on the other.
    DWORD start = GetTickCount();
    for (;;) {
        DWORD waited = GetTickCount() - start;
        if (waited >= SAVE_WAIT_MS) break;
        DWORD r = MsgWaitForMultipleObjects(1, &ending.saved, FALSE, SAVE_WAIT_MS - waited, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return 0;
}

void win32SaveDone() {
    HANDLE saved = (HANDLE)InterlockedCompareExchangePointer((PVOID*)&ending.saved, nullptr, nullptr);
    if (saved) SetEvent(saved);
}

int endRequested(Kit* kit) {
    (void)kit;
    return InterlockedCompareExchange(&ending.requested, 0, 0) != 0;
}

// Windows never takes the display away from a running program: a session end
// comes as the messages above. Nothing to keep.
void setLastWords(Kit* kit, void (*lastWords)(void* user), void* user) {
    (void)kit;
    (void)lastWords;
    (void)user;
}
