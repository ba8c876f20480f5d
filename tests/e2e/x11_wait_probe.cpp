// x11_wait_probe.cpp - the X11 kit's waitForInput against a real X server
// (run by x11_wait.sh, in Xvfb with openbox). The probe opens the kit's
// window, then for each case lets the desktop settle, does one thing on a
// connection of its own (as another program would) and waits: what a frame
// reads must end the wait long before its deadline, and the window's own
// move must not end it at all. Prints one line per case and exits non-zero
// when any case fails.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>
#include <cstdio>
#include "platform/desktop.h"
#include "platform/kit.h"

namespace {

// s: a wait that something ends must end well before this; the warp poll
// alone takes about half a second.
constexpr double CHANGE_DEADLINE = 5.0;
// s: a wait that nothing ends runs this long.
constexpr double QUIET_DEADLINE = 1.0;
// Waits of this length in a row ending on nothing: the desktop has settled.
constexpr double SETTLE_WAIT = 0.4;
constexpr int SETTLE_TRIES = 25;

struct Probe {
    Kit* kit;
    Display* other;   // another program's connection
    Window root;
    Window below;     // a plain client window, under the cat's
    Window catcher;   // an override-redirect window that takes the pointer's motion itself
    int catX, catY;   // where the cat's window was last sent
};

// What a frame does between waits: reads the pointer, and surveys the
// windows below (which watches them for changes of their properties).
void frame(Probe* p) {
    int x, y, wheel, buttons;
    getMouse(p->kit, &x, &y, &wheel, &buttons);
    getCursorPos(p->kit, &x, &y);
    for (WindowHandle w = nextWindowBelow(p->kit, getWindowHandle(p->kit)); w; w = nextWindowBelow(p->kit, w)) {
    }
}

// The window manager has taken the window as its client (WM_STATE).
bool managed(Probe* p, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(p->other, window, XInternAtom(p->other, "WM_STATE", False), 0, 2, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return type != None;
}

// Runs frames and short waits until one wait ends on nothing.
bool settle(Probe* p) {
    for (int i = 0; i < SETTLE_TRIES; i++) {
        frame(p);
        if (!waitForInput(p->kit, readClock(p->kit) + SETTLE_WAIT)) return true;
    }
    return false;
}

void nothing(Probe*) {}

void ownMove(Probe* p) {
    p->catX += 7;
    moveWindow(p->kit, p->catX, p->catY);
}

void relativeMotion(Probe* p) {
    XTestFakeRelativeMotionEvent(p->other, 3, 0, CurrentTime);
    XFlush(p->other);
}

void warpOverDesktop(Probe* p) {
    XWarpPointer(p->other, None, p->root, 0, 0, 0, 0, 900, 80);
    XFlush(p->other);
}

// Inside a window that selects the motion itself, a warp reaches neither raw
// motion nor the root: only the poll of the pointer finds it.
void warpOverCatcher(Probe* p) {
    XWarpPointer(p->other, None, p->catcher, 0, 0, 0, 0, 20 + (int)(readClock(p->kit) * 10) % 40, 30);
    XFlush(p->other);
}

void mapWindow(Probe* p) {
    Window w = XCreateSimpleWindow(p->other, p->root, 300, 500, 120, 80, 0, 0, 0xFFFFFF);
    XMapWindow(p->other, w);
    XFlush(p->other);
}

void renameBelow(Probe* p) {
    static int count = 0;
    char title[32];
    std::snprintf(title, sizeof title, "renamed %d", ++count);
    XStoreName(p->other, p->below, title);
    XFlush(p->other);
}

void raiseBelow(Probe* p) {
    XRaiseWindow(p->other, p->below);
    XFlush(p->other);
}

void changeWorkArea(Probe* p) {
    long area[4] = {0, 40, 1280, 760};
    XChangeProperty(p->other, p->root, XInternAtom(p->other, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, (unsigned char*)area, 4);
    XFlush(p->other);
}

struct WaitCase {
    const char* name;
    void (*act)(Probe*);
    int ends;  // 1: the wait must end before its deadline, with a non-zero answer
};

const WaitCase CASES[] = {
    {"nothing happens", nothing, 0},
    {"the window's own move", ownMove, 0},
    {"relative motion (XTEST, raw motion)", relativeMotion, 1},
    {"another program's warp over the desktop", warpOverDesktop, 1},
    {"a warp into a window that takes the motion itself", warpOverCatcher, 1},
    {"the window's own move, again", ownMove, 0},
    {"a window mapped", mapWindow, 1},
    {"a window below retitled", renameBelow, 1},
    {"a window below raised", raiseBelow, 1},
    {"the work area changed", changeWorkArea, 1},
};

}  // namespace

int main() {
    Probe p{};
    p.other = XOpenDisplay(nullptr);
    if (!p.other) {
        std::printf("FAIL - a second connection to the X server\n");
        return 1;
    }
    p.root = DefaultRootWindow(p.other);
    p.below = XCreateSimpleWindow(p.other, p.root, 100, 400, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(p.other, p.below, "below");
    XMapWindow(p.other, p.below);
    XFlush(p.other);
    // A window manager still starting may leave a window mapped meanwhile
    // unmanaged, and frame it at some later request: the kit's window is
    // made once the manager has taken this one.
    for (int i = 0; i < 200 && !managed(&p, p.below); i++) usleep(50000);
    p.kit = openWindow(200, 200, 16, 0);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.event_mask = PointerMotionMask;
    p.catcher = XCreateWindow(p.other, p.root, 1000, 600, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWEventMask, &attrs);
    XMapWindow(p.other, p.catcher);
    XFlush(p.other);
    p.catX = 500;
    p.catY = 200;
    moveWindow(p.kit, p.catX, p.catY);
    // Something drawn, so that the window has a shape and is presented.
    drawLine(screenImage(p.kit), 80, 80, 120, 120, 0xFF808080, DRAW_FILLED_BOX);

    // A loaded machine's window manager may take a while to frame the
    // windows; its doing so later would end a wait that must not end.
    for (int i = 0; i < SETTLE_TRIES && !(managed(&p, p.below) && managed(&p, (Window)getWindowHandle(p.kit))); i++) {
        frame(&p);
        waitForInput(p.kit, readClock(p.kit) + SETTLE_WAIT);
    }

    int failed = 0;
    for (const WaitCase& c : CASES) {
        if (!settle(&p)) {
            std::printf("FAIL - %s: the desktop never settled\n", c.name);
            failed = 1;
            continue;
        }
        // The other program's requests pile up for the catcher: read them off.
        while (XPending(p.other)) {
            XEvent e;
            XNextEvent(p.other, &e);
        }
        c.act(&p);
        double start = readClock(p.kit);
        double deadline = start + (c.ends ? CHANGE_DEADLINE : QUIET_DEADLINE);
        int ended = waitForInput(p.kit, deadline);
        double end = readClock(p.kit);
        bool ok = c.ends ? ended != 0 && end < deadline : ended == 0 && end >= deadline;
        std::printf("%s - %s: %s after %.3f s\n", ok ? "ok  " : "FAIL", c.name,
                    ended ? "ended by a change" : "ended at the deadline", end - start);
        std::fflush(stdout);
        failed |= !ok;
    }
    XCloseDisplay(p.other);
    closeWindow(p.kit);
    return failed;
}
