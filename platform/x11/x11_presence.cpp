// x11_presence.cpp - keeping out of sight and the notification area (to come).
#include "platform/presence.h"

int awayReasons(Kit* kit, const ScreenRect* catRect) {
    (void)kit;
    (void)catRect;
    return 0;
}

void hideWindow(Kit* kit) { (void)kit; }

void showWindow(Kit* kit) { (void)kit; }

int takeTrayCommand(Kit* kit) {
    (void)kit;
    return TRAY_NONE;
}

void setClickSpot(Kit* kit, int x, int y) {
    (void)kit;
    (void)x;
    (void)y;
}
