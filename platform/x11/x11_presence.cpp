// x11_presence.cpp - keeping out of sight on X11: the active window's
// full-screen state (_NET_ACTIVE_WINDOW, its _NET_WM_STATE and size), the
// screen saver (MIT-SCREEN-SAVER), withdrawing and mapping the window without
// taking the focus, and the click spot in the input shape. X11 has no
// notification area of its own here: no tray commands.
//
// The frame wait hears the changes and leaves their outcome in the Kit; the
// main thread's awayReasons only reads it, so a frame asks the server nothing.
#include <X11/Xatom.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/shape.h>
#include <unistd.h>
#include "platform/presence.h"
#include "platform/x11/x11.h"

// Window px: the side of the square around a carried cursor that takes clicks.
constexpr int CLICK_SPOT_SIZE = 7;

// ---- serving the events ----

static bool hasFullScreenState(Kit* kit, Window window) {
    long atoms[16];
    int n = x11ReadLongs(kit->kitDisplay, window, kit->atoms.netWmState, XA_ATOM, atoms, 16);
    for (int i = 0; i < n; i++)
        if ((Atom)atoms[i] == kit->atoms.netWmStateFullscreen) return true;
    return false;
}

static void publishFullScreen(Kit* kit, ScreenRect r) {
    kit->fullScreenLeft.store(r.left);
    kit->fullScreenTop.store(r.top);
    kit->fullScreenRight.store(r.right);
    kit->fullScreenBottom.store(r.bottom);
}

// Reads which window is active, watches it (its states and its size) instead
// of the one before, and publishes its rectangle while it is full screen and
// shown. The own window and the root are never watched: their events are the
// kit's own already.
static void readActive(Kit* kit) {
    Display* d = kit->kitDisplay;
    long active = 0;
    Window window = x11ReadLongs(d, kit->root, kit->atoms.netActiveWindow, XA_WINDOW, &active, 1) == 1
                        ? (Window)active
                        : None;
    if (window == kit->window || window == kit->root) window = None;
    if (window != kit->watchedActive) {
        if (kit->watchedActive != None) XSelectInput(d, kit->watchedActive, NoEventMask);
        if (window != None) XSelectInput(d, window, PropertyChangeMask | StructureNotifyMask);
        kit->watchedActive = window;
    }
    ScreenRect r{0, 0, 0, 0};
    kit->watchedFullScreen = window != None && hasFullScreenState(kit, window);
    if (kit->watchedFullScreen) {
        XWindowAttributes a;
        Window child;
        int x = 0, y = 0;
        const unsigned errors = x11ErrorCount();
        if (XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable &&
            XTranslateCoordinates(d, window, kit->root, 0, 0, &x, &y, &child) && x11ErrorCount() == errors)
            r = ScreenRect{x, y, x + a.width, y + a.height};
    }
    publishFullScreen(kit, r);
}

void x11OpenPresence(Kit* kit) {
    Display* d = kit->kitDisplay;
    // A user time of 0: the window manager gives the new window no focus at
    // the map. The window becomes active only when the user clicks it.
    Atom userTime = XInternAtom(d, "_NET_WM_USER_TIME", False);
    long zero = 0;
    XChangeProperty(d, kit->window, userTime, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&zero, 1);

    kit->saverEventBase = -1;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(d, &eventBase, &errorBase)) {
        kit->saverEventBase = eventBase;
        XScreenSaverSelectInput(d, kit->root, ScreenSaverNotifyMask);
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info && XScreenSaverQueryInfo(d, kit->root, info)) kit->saverOn.store(info->state == ScreenSaverOn);
        if (info) XFree(info);
    }
    kit->watchedActive = None;
    kit->clickSpotX.store(-1);
    kit->clickSpotY.store(-1);
    readActive(kit);
}

void x11PresenceNotice(Kit* kit, XEvent* e) {
    if (kit->saverEventBase >= 0 && e->type == kit->saverEventBase + ScreenSaverNotify) {
        kit->saverOn.store(((XScreenSaverNotifyEvent*)e)->state == ScreenSaverOn);
        return;
    }
    if (e->type == PropertyNotify && e->xproperty.window == kit->root) {
        if (e->xproperty.atom == kit->atoms.netActiveWindow) readActive(kit);
        return;
    }
    if (kit->watchedActive == None || e->xany.window != kit->watchedActive) return;
    switch (e->type) {
    case PropertyNotify:
        if (e->xproperty.atom == kit->atoms.netWmState) readActive(kit);
        break;
    case ConfigureNotify:
        // The window manager sets the state first and the size after it.
        if (kit->watchedFullScreen) readActive(kit);
        break;
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
        readActive(kit);
        break;
    default:
        break;
    }
}

void x11PutInputShape(Kit* kit) {
    XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeInput, 0, 0, kit->shapeRects, kit->shapeCount,
                            ShapeSet, YXBanded);
    if (kit->clickSpotX.load() < 0) return;
    // The spot is in the frame's pixels; the window shows each as a scale x scale block.
    const int s = kit->scale, x = kit->clickSpotX.load() * s, y = kit->clickSpotY.load() * s;
    const int size = CLICK_SPOT_SIZE * s;
    XRectangle spot{(short)(x - size / 2), (short)(y - size / 2), (unsigned short)size, (unsigned short)size};
    XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeInput, 0, 0, &spot, 1, ShapeUnion, Unsorted);
}

// ---- the main thread ----

int awayReasons(Kit* kit, const ScreenRect* catRect) {
    int reasons = kit->saverOn.load() ? AWAY_LOCKED : 0;
    ScreenRect f{kit->fullScreenLeft.load(), kit->fullScreenTop.load(), kit->fullScreenRight.load(),
                 kit->fullScreenBottom.load()};
    if (f.right > f.left && f.bottom > f.top) {
        // A full-screen window covers its monitor whole: the monitor under
        // the cat is covered when the window holds the cat's middle.
        f = toProgramRect(&kit->map, f);
        const int64_t x = ((int64_t)catRect->left + catRect->right) / 2;
        const int64_t y = ((int64_t)catRect->top + catRect->bottom) / 2;
        if (f.left <= x && x < f.right && f.top <= y && y < f.bottom) reasons |= AWAY_FULL_SCREEN;
    }
    return reasons;
}

void hideWindow(Kit* kit) {
    if (kit->hidden) return;
    kit->hidden = 1;
    XWithdrawWindow(kit->display, kit->window, kit->screenNumber);
    XFlush(kit->display);
}

void showWindow(Kit* kit) {
    if (!kit->hidden) return;
    kit->hidden = 0;
    Display* d = kit->display;
    const X11Atoms& a = kit->atoms;
    // A window manager forgets a withdrawn window's states: above the others,
    // and in no task bar or pager, asked again before the map.
    long states[3] = {(long)a.netWmStateAbove, (long)a.netWmStateSkipTaskbar, (long)a.netWmStateSkipPager};
    XChangeProperty(d, kit->window, a.netWmState, XA_ATOM, 32, PropModeReplace, (unsigned char*)states, 3);
    // Where it was: the window manager places a window mapped again anew otherwise.
    if (kit->lastX != KEEP_COORDINATE && kit->lastY != KEEP_COORDINATE) XMoveWindow(d, kit->window, kit->lastX, kit->lastY);
    XMapWindow(d, kit->window);
    XFlush(d);
}

int takeTrayCommand(Kit* kit) {
    (void)kit;
    return TRAY_NONE;
}

void setClickSpot(Kit* kit, int x, int y) {
    kit->clickSpotX.store(x < 0 ? -1 : x);
    kit->clickSpotY.store(x < 0 ? -1 : y);
    // Put with the frame, as it is handed over.
    kit->clickSpotChanged.store(1);
}
