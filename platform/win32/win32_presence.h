// win32_presence.h - what the kit's window keeps for presence.h on Windows:
// why the cat is away, the notification-area icon and its menu, and the click
// spot that follows a carried cursor. The record lives in the kit; the kit's
// window procedure hands it the messages it is for.
#pragma once
#include <windows.h>
#include "platform/desktop.h"
#include "platform/kit.h"

// Commands chosen from the icon and not yet taken; more than this many
// between two frames cannot be made by hand, the rest are dropped.
constexpr int TRAY_QUEUE_CAPACITY = 8;

struct KitPresence {
    HWND window;  // the cat's window: the icon's and the menu's owner

    // ---- away ----
    int locked;          // the session said it is locked (WM_WTSSESSION_CHANGE)
    int sessionNotices;  // 1: the session's notices were asked for, and are given back at close
    double nextLook;     // clock time (s) from which the desktop is looked at again
    int seen;            // the last look's reasons (AWAY_FULL_SCREEN, AWAY_LOCKED)
    // The cat's place the program last asked about (program px), for the
    // looks the kit's wait takes between frames.
    ScreenRect catRect;
    int catRectKnown;
    int hidden;          // hideWindow's, until showWindow

    // ---- the notification-area icon ----
    UINT taskbarCreated;  // the message Explorer sends all windows when it (re)starts
    int iconShown;        // 1 while the icon is added
    HICON icon;
    int iconSize;  // its width and height (px)
    HMENU menu;
    int quiet, gentle;  // the ticks of "Quiet" and "Leave the cursor alone"
    int commands[TRAY_QUEUE_CAPACITY];  // oldest at first
    int first, count;

    // ---- the click spot ----
    HWND spot;                 // made at the first setClickSpot with a spot
    int spotX, spotY;          // the spot, window-relative program px; spotX < 0: none
    int spotLeft, spotTop;     // where the spot window stands (desktop px)
    int spotSide;              // its width and height (desktop px)
    int spotShown;
    int spotDue;               // 1: placed again when the frame ends (presenceFrameEnds)
};

// The kit's record.
KitPresence* kitPresence(Kit* kit);
// The window's place as last given (desktop px) and the scale in force.
void kitWindowPlace(Kit* kit, int* x, int* y, int* scale);

// Once the window exists (openWindow): the icon is added and the session's
// notices are asked for. The window is not shown yet.
void presenceOpen(Kit* kit, HWND window);
// At the program's end (closeWindow): the icon removed, the notices given
// back, the spot window gone. Harmless twice.
void presenceClose(Kit* kit);
// A message to the cat's window. Returns 1 when it was presence's, with the
// window procedure's answer in *result; 0 leaves it to the kit.
int presenceMessage(Kit* kit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The window was moved (moveWindow): a shown click spot goes with it when
// the frame ends.
void presenceWindowMoved(Kit* kit);
// The frame is complete (the kit's waits): the click spot is placed where the
// frame left the window and the spot, once. A frame that carries the cursor
// puts the spot at the cursor first (presenceCursorMoving), then moves the
// window, then gives the spot its new place within the window: placed at each
// of those, the spot window moved three times a frame, and under Wine each
// move is some thirty requests to its server.
void presenceFrameEnds(Kit* kit);
// The program is about to put the cursor at (x, y), desktop px: a shown click
// spot goes there first. The cat moves the cursor it carries early in the
// frame and the window later; were the spot to wait for the window, a click
// in between would miss it.
void presenceCursorMoving(Kit* kit, int x, int y);
