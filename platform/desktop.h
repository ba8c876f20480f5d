// desktop.h - desktop services: what the pet asks of the desktop beside its own
// window. One backend, chosen at link time, as for kit.h; each call rides the
// kit's own connection to the desktop.
//
// Coordinates are screen pixels. No result is checked for failure by the
// program, so each call must answer something sensible when the desktop cannot:
// zero rectangles, process 0, "not visible", no next window.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/kit.h"

struct ScreenRect {
    int left;
    int top;
    int right;   // one past the last column
    int bottom;  // one past the last row
};

// The desktop's work area (the screen less task bars). Read once at start-up,
// before the window opens, so kit is null then and the backend asks on its own.
void queryWorkArea(Kit* kit, ScreenRect* out);

// ---- the window stacking order (read every tick by the survey) ----
// Process that owns the window; 0 when unknown.
uint32_t windowProcessId(Kit* kit, WindowHandle window);
// Copies at most limit - 1 bytes of the window's title into buffer and terminates
// it; returns the bytes copied. buffer must hold at least limit bytes.
int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit);
int isWindowVisible(Kit* kit, WindowHandle window);
int isWindowMaximised(Kit* kit, WindowHandle window);
// The window's outer rectangle, frame included.
void windowRect(Kit* kit, WindowHandle window, ScreenRect* out);
// The next window down the stacking order, or 0 at the bottom. Called first with
// the program's own window; a backend may take a snapshot of the order then.
WindowHandle nextWindowBelow(Kit* kit, WindowHandle window);

// ---- the real mouse cursor ----
void getCursorPos(Kit* kit, int* x, int* y);
// The next getCursorPos reports the new place.
void setCursorPos(Kit* kit, int x, int y);

// Opens a web address (UTF-8) with the desktop's own handler and returns at once.
// The address goes to the handler as one argument, never through a shell.
void openWebAddress(Kit* kit, const char* address);
// Plays the meow (resource 101) asynchronously; silently nothing without sound.
void playMeow(Kit* kit);
// The bytes of resource 100 (cat art), 101 (meow) or 102 (food art), read-only and
// valid until exit; null with *size 0 when there is none.
const uint8_t* findResource(Kit* kit, int id, size_t* size);
