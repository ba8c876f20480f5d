// menu.cpp - the context menu. For now it only closes; its items come next.
#include "ui/menu.h"
#include "app/app.h"

int contextMenuFrame(App* app) {
    if ((app->buttons & 2) && app->clickLatch == 0) {
        app->menuMode = 0;
        app->clickLatch = 1;
    }
    return 0;
}
