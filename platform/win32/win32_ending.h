// win32_ending.h - the session's end on Windows.
//
// When the user logs off or shuts down, the window is asked WM_QUERYENDSESSION
// (answered yes) and then told WM_ENDSESSION; once that returns, the process
// may be ended at any moment. The window lives on the main thread and its
// messages are served between the program's own steps (mostly in the frame
// wait), so the save is written right there, through the last words the program
// gave setLastWords, and the process ends at once after it: a second save on
// the loop's way out could be cut short by the system's end of the process
// (leaving a half-written temporary file). endRequested's flag ends the loop
// when the session ends while no last words are set (before start-up is
// done, or during the program's own shut-down, which saves anyway).
#pragma once
#include <windows.h>

// The window procedure's answer to both messages.
LRESULT win32OnSessionEnd(UINT message, WPARAM wParam);
