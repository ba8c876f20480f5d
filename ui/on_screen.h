// on_screen.h - the menu and the settings panel kept on screen: while either is
// open the window is moved just enough for all of it to show inside the work
// area of the cat's monitor. Beside the menu the cat is drawn where it really
// is; the panel's preview cat moves with the panel, which looks just as it does
// unmoved. The simulation's next frame puts the window back where it belongs.
#pragma once
struct World;

// A rectangle in window pixels, both ends inclusive.
struct WindowBox {
    int left, top, right, bottom;
};

// At the start of every menu or panel frame, before it draws. Moves the window
// (and redraws the cat in it) only when the shift it needs has changed.
void keepUiOnScreen(World* world);
