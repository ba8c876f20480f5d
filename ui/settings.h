// settings.h - the settings panel for the cat's colours and socks.
#pragma once
struct App;

// One pass of the open panel (menuMode 2).
void settingsPanelFrame(App* app);
