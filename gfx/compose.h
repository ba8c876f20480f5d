// compose.h - drawing the cat into the window and moving the window with it.
#pragma once
struct App;

// The whole frame buffer to MASK_COLOUR (start-up).
void clearWindow(App* app);
// Erase the last cell, place the cat in the window, draw it and the bowl, move
// the window. Once per simulation frame, after the clamps.
void composeFrame(App* app);
// The cat's current picture at (windowOffsetX, windowOffsetY), transparent.
void drawCatCell(App* app);
// The bowl beside the cat's head while it is shown.
void drawFoodBowl(App* app);
