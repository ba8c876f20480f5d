// win32_ending.h - the session's end on Windows.
//
// When the user logs off or shuts down, the window is asked WM_QUERYENDSESSION
// (answered yes) and then told WM_ENDSESSION; once that returns, the process
// may be ended at any moment. The window lives on the main thread and its
// messages are served between the program's own steps (mostly in the frame
// wait), so the save is written right there, through the last words the program
// gave setLastWords, before the answer goes back; endRequested's flag then ends
// the loop should the system let the program run on.
#pragma once
#include <windows.h>

// The window procedure's answer to both messages.
LRESULT win32OnSessionEnd(UINT message, WPARAM wParam);
