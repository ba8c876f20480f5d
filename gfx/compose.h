// compose.h - drawing the cat into the window and moving the window with it.
#pragma once
struct World;

// The whole frame buffer to MASK_COLOUR (start-up).
void clearWindow(World* world);
// Erase the last cell, place the cat in the window, draw it and the bowl, move
// the window. Once per simulation frame, after the clamps.
void composeFrame(World* world);
// The cat's current picture at (windowOffsetX, windowOffsetY), transparent.
void drawCatCell(World* world);
// The bowl beside the cat's head while it is shown.
void drawFoodBowl(World* world);
