// menu.h - the right-button context menu.
#pragma once
#include "ui/on_screen.h"
struct World;

// One frame of the open menu (menuMode 1): draws it, handles hover and choice.
// Returns 1 when QUIT was chosen: the loop must end at once, without its wait.
int contextMenuFrame(World* world);
// Where the menu is drawn in the window, outline included.
WindowBox menuBox(const World* world);
