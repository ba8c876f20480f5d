// desktop.h - desktop services: what the pet asks of the desktop beside its own
// window. One backend, chosen at link time, as for kit.h; each call rides the
// kit's own connection to the desktop.
//
// Coordinates are program pixels (see queryDesktop). No result is checked for
// failure by the program, so each call must answer something sensible when the
// desktop cannot: zero rectangles, process 0, "not visible", no next window.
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

// The desktop's work area (the screen less task bars) in the desktop's own
// pixels. The program asks queryDesktop; a backend may build its answer on this.
void queryWorkArea(Kit* kit, ScreenRect* out);

// ---- monitors, panels and scale ----
constexpr int MONITOR_CAPACITY = 8;  // monitors reported at most; more are left out

struct Monitor {
    ScreenRect area;      // the whole monitor
    ScreenRect workArea;  // the monitor less the panels and docks on it
};

struct DesktopLayout {
    int monitorCount;  // 1..MONITOR_CAPACITY; a backend that knows no monitors reports one
    Monitor monitors[MONITOR_CAPACITY];  // monitors[0] is the primary
    int scale;         // desktop pixels per program pixel, 1..4
};

// Every desktop coordinate the services report or take (work areas, window
// rectangles, the cursor, window moves, cursor moves) is in program pixels:
// desktop pixels less the top-left corner of the primary monitor's work area,
// divided by the scale and rounded down; coordinates given to the desktop are
// multiplied back (platform/desktop_map.h does both). So the primary monitor's
// work area always begins at (0, 0), and the program keeps its 200 x 200 window
// and its pixel rules at any scale. Called at start-up with kit null (before
// the window opens: the backend asks on its own), and by the main loop whenever
// desktopChanged says so; the mapping of every later call follows the latest answer.
void queryDesktop(Kit* kit, DesktopLayout* out);
// Once a frame: non-zero when the work areas, the monitors or the scale have
// changed since the last queryDesktop. Cheap: it reads what the desktop's own
// change notices left, and asks the desktop nothing.
int desktopChanged(Kit* kit);

// ---- the window stacking order (read every tick by the survey) ----
// Process that owns the window; 0 when unknown.
uint32_t windowProcessId(Kit* kit, WindowHandle window);
// Copies at most limit - 1 bytes of the window's title into buffer and terminates
// it; returns the bytes copied. buffer must hold at least limit bytes.
int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit);
int isWindowVisible(Kit* kit, WindowHandle window);
int isWindowMaximised(Kit* kit, WindowHandle window);
// What kind of window a visible window is to a user, beyond being mapped: 0 for
// a plain application window, else any of these bits.
constexpr int WINDOW_PANEL = 1;         // a panel, dock, task bar or application bar
constexpr int WINDOW_OUT_OF_SIGHT = 2;  // minimised, hidden, on another workspace or virtual desktop, cloaked
constexpr int WINDOW_SEE_THROUGH = 4;   // the mouse passes through it and it shows nothing of its own
                                        // (a transparent overlay), or the desktop itself
// Asked by the survey of each window it may record, after isWindowVisible.
int windowTraits(Kit* kit, WindowHandle window);
// The window's rectangle as a user sees it: its frame included, invisible resize
// borders and shadows drawn inside the window (client-side decorations) left out.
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
// The program will not read resource `id` again soon (the cat's artwork, once
// its sheet is drawn from it): a backend may let the system drop its pages,
// which come back from the program file when read again. The bytes never
// change, and findResource's pointer stays valid.
void restResource(Kit* kit, int id);
