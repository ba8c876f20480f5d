// win32_ending.h - the session's end on Windows, between the window procedure
// and the main thread.
//
// When the user logs off or shuts down, the window is asked WM_QUERYENDSESSION
// (answered yes) and then told WM_ENDSESSION; once that returns, the process
// may be ended at any moment. So the window thread raises endRequested's flag
// and holds WM_ENDSESSION until the main thread has saved (closeWindow says
// so), or a few seconds have passed.
#pragma once
#include <windows.h>

// Window thread: the window procedure's answer to both messages.
LRESULT win32OnSessionEnd(UINT message, WPARAM wParam);
// Main thread, from closeWindow, after shut-down's save: a held session end may go on.
void win32SaveDone();
