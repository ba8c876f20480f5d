// settings.cpp - the settings panel. For now it only closes; its fields come next.
#include "ui/settings.h"
#include "app/app.h"

void settingsPanelFrame(App* app) {
    if ((app->buttons & 2) && app->clickLatch == 0) {
        app->menuMode = 0;
        app->clickLatch = 1;
    }
}
