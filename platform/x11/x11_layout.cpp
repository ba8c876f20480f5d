// x11_layout.cpp - the desktop's layout on X11: the monitors (RandR 1.5, else
// the Xinerama heads, else the one screen), each one's work area less the
// docks' struts, the scale from Xft.dpi or PURRLIX_SCALE, and the notices that
// say any of it changed.
//
// The layout is read at start-up and after a notice (the frame wait hears
// _NET_WORKAREA, the client list, the resource database and RandR's screen
// changes); every frame in between costs one look at the kit's flag. A new
// scale is applied as the next frame is handed over, and the window made that size.
#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <cstdio>
#include <cstdlib>
#include "platform/desktop_map.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_rules.h"

// Clients whose struts are read; more than any desktop has.
constexpr int CLIENT_CAPACITY = 1024;
// Bytes of the resource database read for Xft.dpi; a longer one is cut there.
constexpr long RESOURCE_BYTES = 64 * 1024;
// Desktops whose work areas are read, as queryWorkArea does.
constexpr int DESKTOP_CAPACITY = 64;

static ScreenRect rectOf(int x, int y, int width, int height) { return ScreenRect{x, y, x + width, y + height}; }

// RandR 1.5's monitors, the primary first; 0 where the server has none to tell.
static int readRandrMonitors(Display* d, Window root, DesktopLayout* out) {
    int eventBase, errorBase, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor)) return 0;
    if (major < 1 || (major == 1 && minor < 5)) return 0;
    int n = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(d, root, True, &n);
    if (!monitors) return 0;
    for (int i = 0; i < n; i++) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) continue;
        const ScreenRect area = rectOf(m.x, m.y, m.width, m.height);
        addMonitor(out, Monitor{area, area}, m.primary);
    }
    XRRFreeMonitors(monitors);
    return out->monitorCount;
}

// The Xinerama heads, the first one primary; 0 where Xinerama is off.
static int readXineramaHeads(Display* d, DesktopLayout* out) {
    int eventBase, errorBase;
    if (!XineramaQueryExtension(d, &eventBase, &errorBase) || !XineramaIsActive(d)) return 0;
    int n = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(d, &n);
    if (!heads) return 0;
    for (int i = 0; i < n; i++) {
        if (heads[i].width <= 0 || heads[i].height <= 0) continue;
        const ScreenRect area = rectOf(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height);
        addMonitor(out, Monitor{area, area}, i == 0);
    }
    XFree(heads);
    return out->monitorCount;
}

// Every monitor's work area less the struts of the window manager's clients.
static void cutByDocks(Display* d, Window root, int rootWidth, int rootHeight, DesktopLayout* layout) {
    static long clients[CLIENT_CAPACITY];
    const Atom clientList = XInternAtom(d, "_NET_CLIENT_LIST", False);
    const Atom strutPartial = XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False);
    const Atom strutWhole = XInternAtom(d, "_NET_WM_STRUT", False);
    int n = x11ReadLongs(d, root, clientList, XA_WINDOW, clients, CLIENT_CAPACITY);
    for (int i = 0; i < n; i++) {
        long strut[STRUT_FIELDS] = {};
        int haveRanges = 1;
        if (x11ReadLongs(d, (Window)clients[i], strutPartial, XA_CARDINAL, strut, STRUT_FIELDS) != STRUT_FIELDS) {
            haveRanges = 0;
            if (x11ReadLongs(d, (Window)clients[i], strutWhole, XA_CARDINAL, strut, 4) != 4) continue;
        }
        for (int m = 0; m < layout->monitorCount; m++)
            cutByStrut(&layout->monitors[m], strut, haveRanges, rootWidth, rootHeight);
    }
}

// The window manager's work area for the current desktop; false when it sets none.
static bool readNetWorkArea(Display* d, Window root, ScreenRect* out) {
    static long areas[4 * DESKTOP_CAPACITY];
    long desktop = 0;
    Atom current = XInternAtom(d, "_NET_CURRENT_DESKTOP", False);
    Atom workarea = XInternAtom(d, "_NET_WORKAREA", False);
    if (x11ReadLongs(d, root, current, XA_CARDINAL, &desktop, 1) != 1 || desktop < 0 || desktop >= DESKTOP_CAPACITY)
        desktop = 0;
    int n = x11ReadLongs(d, root, workarea, XA_CARDINAL, areas, 4 * DESKTOP_CAPACITY);
    const long* a = areas + 4 * desktop;
    if (n < 4 * (desktop + 1) || a[2] <= 0 || a[3] <= 0) return false;
    *out = ScreenRect{(int)a[0], (int)a[1], (int)(a[0] + a[2]), (int)(a[1] + a[3])};
    return true;
}

// The dots per inch of Xft.dpi in the root's resource database; 0 when unset.
// Read from the property, not from the copy Xlib took at connecting, so a
// change by xrdb is seen.
static int readXftDpi(Display* d, Window root) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int dpi = 0;
    if (XGetWindowProperty(d, root, XA_RESOURCE_MANAGER, 0, RESOURCE_BYTES / 4, False, XA_STRING, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 8)
        dpi = xftDpiOf((const char*)data);
    if (data) XFree(data);
    return dpi;
}

// The layout in desktop pixels: monitors, work areas and the scale asked for.
static void readLayout(Display* d, DesktopLayout* out) {
    *out = DesktopLayout{};
    Window root = DefaultRootWindow(d), rootReturn;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    // Asked of the server: Xlib's own figure is the size at connecting.
    if (!XGetGeometry(d, root, &rootReturn, &x, &y, &width, &height, &border, &depth)) {
        width = (unsigned)DisplayWidth(d, DefaultScreen(d));
        height = (unsigned)DisplayHeight(d, DefaultScreen(d));
    }
    DesktopLayout randr{};
    int found = readRandrMonitors(d, root, &randr);
    if (found < 2 && readXineramaHeads(d, out) >= 2) {
        // Xinerama tells the heads RandR does not (a nested server's, say).
    } else if (found >= 1) {
        *out = randr;
    } else {
        *out = DesktopLayout{};
        const ScreenRect screen = rectOf(0, 0, (int)width, (int)height);
        out->monitorCount = 1;
        out->monitors[0] = Monitor{screen, screen};
    }
    cutByDocks(d, root, (int)width, (int)height, out);
    // On one monitor the window manager's own figure counts too: it knows of
    // reservations that are no strut (margins of its own). Across several
    // monitors it spans them all and says nothing of each.
    ScreenRect net;
    if (out->monitorCount == 1 && readNetWorkArea(d, root, &net)) {
        ScreenRect& w = out->monitors[0].workArea;
        if (net.left > w.left) w.left = net.left;
        if (net.top > w.top) w.top = net.top;
        if (net.right < w.right) w.right = net.right;
        if (net.bottom < w.bottom) w.bottom = net.bottom;
        if (w.right < w.left) w.right = w.left;
        if (w.bottom < w.top) w.bottom = w.top;
    }
    int scale = 0;
    if (readScaleSetting(std::getenv("PURRLIX_SCALE"), &scale) <= 0) {
        int dpi = readXftDpi(d, root);
        scale = scaleForDpi(dpi > 0 ? dpi : BASE_DPI);
    }
    out->scale = scale;
}

void x11OpenLayout(Kit* kit) {
    // A PURRLIX_SCALE that is not a scale is said once, here.
    int asked = 0;
    if (readScaleSetting(std::getenv("PURRLIX_SCALE"), &asked) < 0)
        std::fprintf(stderr, "purrlix: PURRLIX_SCALE takes a whole number from 1 to %d; ignored\n", SCALE_LIMIT);
    DesktopLayout layout;
    readLayout(kit->kitDisplay, &layout);
    kit->map = desktopMapOf(&layout);
    kit->scale = kit->map.scale;
    kit->scaleAsked.store(kit->scale);
    // Monitors plugged in or out, a new resolution: the frame wait hears it.
    int eventBase, errorBase;
    kit->rrEventBase = -1;
    if (XRRQueryExtension(kit->kitDisplay, &eventBase, &errorBase)) {
        kit->rrEventBase = eventBase;
        XRRSelectInput(kit->kitDisplay, kit->root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    kit->layoutAtoms[0] = XInternAtom(kit->kitDisplay, "_NET_WORKAREA", False);
    kit->layoutAtoms[1] = XInternAtom(kit->kitDisplay, "_NET_CLIENT_LIST", False);
    // xrdb writes Xft.dpi there: the scale is taken again.
    kit->layoutAtoms[2] = XA_RESOURCE_MANAGER;
}

int x11LayoutNotice(Kit* kit, XEvent* e) {
    if (e->type == PropertyNotify)
        return e->xproperty.window == kit->root &&
               (e->xproperty.atom == kit->layoutAtoms[0] || e->xproperty.atom == kit->layoutAtoms[1] ||
                e->xproperty.atom == kit->layoutAtoms[2]);
    if (kit->rrEventBase < 0) return 0;
    if (e->type == kit->rrEventBase + RRScreenChangeNotify) {
        // Keeps the kit connection's idea of the screen's size up to date.
        XRRUpdateConfiguration(e);
        return 1;
    }
    return e->type == kit->rrEventBase + RRNotify;
}

// The monitor holding the compositor's work area is cut to it; the others
// keep what the X server said.
static void cutBySession(const ScreenRect* area, DesktopLayout* layout) {
    for (int i = 0; i < layout->monitorCount; i++) {
        ScreenRect& m = layout->monitors[i].area;
        if (area->left < m.left || area->top < m.top || area->right > m.right || area->bottom > m.bottom) continue;
        if (area->right <= area->left || area->bottom <= area->top) continue;
        ScreenRect& w = layout->monitors[i].workArea;
        if (area->left > w.left) w.left = area->left;
        if (area->top > w.top) w.top = area->top;
        if (area->right < w.right) w.right = area->right;
        if (area->bottom < w.bottom) w.bottom = area->bottom;
        if (w.right < w.left) w.right = w.left;
        if (w.bottom < w.top) w.bottom = w.top;
        return;
    }
}

void queryDesktop(Kit* kit, DesktopLayout* out) {
    // A notice that arrives while the layout is read asks again next frame.
    if (kit) kit->layoutChanged.store(0);
    Display* d = kit ? kit->display : nullptr;
    if (!d) {
        // Asked before the window opens: a short connection of its own.
        x11InstallErrorHandlers();
        d = XOpenDisplay(nullptr);
        if (!d) {
            *out = DesktopLayout{};
            out->monitorCount = 1;
            out->scale = 1;
            return;
        }
    }
    DesktopLayout desktop;
    readLayout(d, &desktop);
    // Under Xwayland no _NET_WORKAREA tells the panels; the compositor does.
    if (kit && kit->session.facts.workAreaKnown) cutBySession(&kit->session.facts.workArea, &desktop);
    if (kit) {
        // A new scale (Xft.dpi changed, no PURRLIX_SCALE): every coordinate
        // from now on is mapped at it, and the window is resized with the next frame.
        kit->map = desktopMapOf(&desktop);
        if (kit->map.scale != kit->scaleAsked.load()) x11AskScale(kit, kit->map.scale);
        toProgramLayout(&kit->map, &desktop, out);
        return;
    }
    const DesktopMap map = desktopMapOf(&desktop);
    toProgramLayout(&map, &desktop, out);
    XCloseDisplay(d);
}

int desktopChanged(Kit* kit) { return kit && kit->layoutChanged.load(); }
