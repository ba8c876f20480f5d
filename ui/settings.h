// settings.h - the settings panel for the cat's colours and socks.
#pragma once
#include "ui/on_screen.h"
struct App;

// One pass of the open panel (menuMode 2).
void settingsPanelFrame(App* app);
// Where the panel is drawn in the window, frame included.
WindowBox settingsPanelBox();
