// win32.h - what the Windows desktop services ask of the kit's own record.
#pragma once
#include <windows.h>
#include "platform/kit.h"

// The cursor as getMouse read it this frame (read afresh when it has not, or
// when kit is null, as before the window opens).
void kitCursorPos(Kit* kit, int* x, int* y);
// Moves the cursor; the next kitCursorPos asks the system where it went.
void kitSetCursorPos(Kit* kit, int x, int y);
// Raises the system timer resolution to 1 ms (on non-zero) or gives it back,
// for a system without high-resolution waitable timers; 1 when done.
int raiseTimerResolution(int raise);

// The windows below the program's own, top to bottom, as the survey walks them:
// taken when the walk starts, visible ones only (the survey passes over the
// rest), in one listing rather than a question per window.
constexpr int WINDOW_LIST_CAPACITY = 256;
struct WindowList {
    HWND windows[WINDOW_LIST_CAPACITY];
    int count;
    int complete;  // 0: more windows than fit; past the last, ask the system
    int at;        // where the walk is
};
// The kit's list, kept for the desktop services.
WindowList* kitWindowList(Kit* kit);
