// win32.h - what the Windows desktop services ask of the kit's own record.
#pragma once
#include "platform/kit.h"

// The cursor as getMouse read it this frame (read afresh when it has not, or
// when kit is null, as before the window opens).
void kitCursorPos(Kit* kit, int* x, int* y);
// Moves the cursor; the next kitCursorPos asks the system where it went.
void kitSetCursorPos(Kit* kit, int x, int y);
// Raises the system timer resolution to 1 ms (on non-zero) or gives it back,
// for a system without high-resolution waitable timers; 1 when done.
int raiseTimerResolution(int raise);
