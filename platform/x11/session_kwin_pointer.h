// session_kwin_pointer.h - KWin's fake input, for moving the real pointer.
#pragma once

// Connects to the Wayland display and asks for fake input; 1 when KWin
// offers it to this program.
int openKwinFakeInput();
void closeKwinFakeInput();
// Puts the pointer at desktop px (x, y); 0 when fake input is not open.
int moveKwinFakePointer(int x, int y);
