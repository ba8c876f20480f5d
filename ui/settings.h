// settings.h - the settings panel for the cat's colours and socks.
#pragma once
#include "ui/on_screen.h"
struct World;

// One pass of the open panel (menuMode 2).
void settingsPanelFrame(World* world);
// Where the panel is drawn in the window, frame included.
WindowBox settingsPanelBox();
