// scripted_presence.cpp - keeping out of sight for tests: the full-screen
// program and the locked session are flags the test sets, the notification
// area's commands a queue it fills; hiding, showing and the click spot are
// recorded.
#include "platform/presence.h"
#include "platform/scripted/scripted.h"

int awayReasons(Kit* kit, const ScreenRect* catRect) {
    kit->awayQueries++;
    kit->awayRect = toDesktopRect(&kit->map, *catRect);
    const ScreenRect& r = kit->awayRect;
    // Judged on the monitor under the window's middle, as the real backends do.
    const int64_t midX = ((int64_t)r.left + r.right) / 2, midY = ((int64_t)r.top + r.bottom) / 2;
    const ScreenRect& f = kit->fullScreenArea;
    int reasons = 0;
    if (f.left <= midX && midX < f.right && f.top <= midY && midY < f.bottom) reasons |= AWAY_FULL_SCREEN;
    if (kit->locked) reasons |= AWAY_LOCKED;
    return reasons;
}

void hideWindow(Kit* kit) {
    if (kit->windowHidden) return;
    kit->windowHidden = 1;
    kit->hides++;
}

void showWindow(Kit* kit) {
    if (!kit->windowHidden) return;
    kit->windowHidden = 0;
    kit->shows++;
}

int takeTrayCommand(Kit* kit) {
    if (kit->trayNext >= kit->trayQueue.size()) return TRAY_NONE;
    return kit->trayQueue[kit->trayNext++];
}

void scriptedQueueTray(int command) { scriptedKit()->trayQueue.push_back(command); }

void setClickSpot(Kit* kit, int x, int y) {
    kit->clickSpotCalls++;
    kit->clickSpotX = x < 0 ? -1 : x;
    kit->clickSpotY = x < 0 ? -1 : y;
}
