// presence.h - when the cat keeps out of sight (a full-screen program, a
// locked screen), its window's showing, and the notification-area icon. One
// backend, chosen at link time, as for kit.h; only the main thread calls these.
//
// While away the program rests as it does with the menu open: no simulation
// frame and no tick, so the needs stand still, and only awayReasons a few
// times a second. Coming back, the cat is where it was.
#pragma once
#include "platform/desktop.h"

// Why the cat keeps out of sight; or'ed, 0 when nothing does.
constexpr int AWAY_FULL_SCREEN = 1;  // the active window fills the monitor holding the cat
constexpr int AWAY_LOCKED = 2;       // the session is locked, or the screen saver runs

// Once a frame, and a few times a second while away. catRect is the cat's
// place in program pixels: a rectangle of the window's size around the cat's
// middle (the window itself may trail the cat by a frame, and is not moved
// while hidden); full screen is judged on the monitor under its middle. Cheap: it reads what the desktop's change notices left where the
// platform sends them, and asks the desktop itself at most a few times a
// second. A backend that cannot tell answers 0.
int awayReasons(Kit* kit, const ScreenRect* catRect);

// Hides the window; showWindow shows it again where it was, without taking the
// keyboard focus. Each is harmless when the window is already so.
void hideWindow(Kit* kit);
void showWindow(Kit* kit);

// The commands chosen from the notification-area icon since the last call, one
// a call, oldest first; TRAY_NONE when there are none, or no icon.
constexpr int TRAY_NONE = 0;
constexpr int TRAY_CALL_CAT = 1;  // "Call the cat", or a double click on the icon
constexpr int TRAY_QUIT = 2;      // "Quit"
// "Quiet" and "Leave the cursor alone", ticked or unticked; the backend keeps
// the ticks for the next start and gives the kept ones as commands at the first call.
constexpr int TRAY_QUIET_ON = 3;
constexpr int TRAY_QUIET_OFF = 4;
constexpr int TRAY_GENTLE_ON = 5;
constexpr int TRAY_GENTLE_OFF = 6;
int takeTrayCommand(Kit* kit);

// While the cat carries the cursor: a few pixels around (x, y), window-relative
// program pixels, take the clicks for the window without showing anything, so
// a click meant to free the cursor reaches the cat and no other program.
// x < 0 clears the spot. Called when the spot moves; cheap when it does not.
void setClickSpot(Kit* kit, int x, int y);
