// x11_desktop.cpp - desktop services on X11 with EWMH: the work area, the
// stacking order and what the survey asks of each window, the pointer, the web
// address, the meow and the embedded resources.
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <errno.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/constants.h"
#include "platform/embedded_assets.h"
#include <X11/Xlib-xcb.h>
#include "platform/x11/x11.h"

extern char** environ;

// Helpers started by openWebAddress and not yet reaped.
constexpr int CHILD_SLOTS = 8;
// Desktops whose work areas are read; more than anyone uses.
constexpr int MAX_DESKTOPS = 64;

static std::atomic<pid_t> children[CHILD_SLOTS];

void queryWorkArea(Kit* kit, ScreenRect* out) {
    *out = ScreenRect{0, 0, 0, 0};
    Display* d = kit ? kit->display : nullptr;
    if (!d) {
        // Asked before the window opens: a short connection of its own.
        x11InstallErrorHandlers();
        d = XOpenDisplay(nullptr);
        if (!d) return;
    }
    Window root = DefaultRootWindow(d);
    Atom current = XInternAtom(d, "_NET_CURRENT_DESKTOP", False);
    Atom workarea = XInternAtom(d, "_NET_WORKAREA", False);
    long desktop = 0;
    if (x11ReadLongs(d, root, current, XA_CARDINAL, &desktop, 1) != 1 || desktop < 0 || desktop >= MAX_DESKTOPS)
        desktop = 0;
    static long areas[4 * MAX_DESKTOPS];
    int n = x11ReadLongs(d, root, workarea, XA_CARDINAL, areas, 4 * MAX_DESKTOPS);
    if (n >= 4 * (desktop + 1) && areas[4 * desktop + 2] > 0 && areas[4 * desktop + 3] > 0) {
        const long* a = areas + 4 * desktop;
        *out = ScreenRect{(int)a[0], (int)a[1], (int)(a[0] + a[2]), (int)(a[1] + a[3])};
    } else {
        int s = DefaultScreen(d);
        *out = ScreenRect{0, 0, DisplayWidth(d, s), DisplayHeight(d, s)};
    }
    if (!kit) XCloseDisplay(d);
}

// ---- the stacking order ----

// The child of the root that holds `window` (its frame under a reparenting
// window manager, or the window itself); 0 when it has vanished.
static Window topLevelOf(Display* d, Window root, Window window) {
    for (int depth = 0; depth < 64; depth++) {
        Window rootReturn, parent = 0, *kids = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, window, &rootReturn, &parent, &kids, &count)) return 0;
        if (kids) XFree(kids);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
    return 0;
}

// How deep below a root's child its client may sit: a window manager's frame
// holds it directly or inside a wrapper of its own.
constexpr int CLIENT_DEPTH = 3;

// What the main connection hears of a window it watches: its properties
// changing, and its end.
constexpr long WATCHED_EVENTS = PropertyChangeMask | StructureNotifyMask;

// The window carrying WM_STATE at or below `window`, top-most first; 0 when
// there is none. Each window looked at is watched first: a window manager may
// give the client its WM_STATE after its frame is mapped and listed (mutter,
// by a tenth of a second; kwin, as it maps the frame), and that change is
// then heard (x11ReadWindowReports).
static Window clientOf(Display* d, Atom wmState, Window window, int depth) {
    XSelectInput(d, window, WATCHED_EVENTS);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned before = x11ErrorCount();
    int status = XGetWindowProperty(d, window, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                                    &data);
    if (data) XFree(data);
    if (status != Success || x11ErrorCount() != before) return 0;
    if (type != None) return window;
    if (depth <= 0) return 0;
    Window rootReturn, parent, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, window, &rootReturn, &parent, &kids, &count)) return 0;
    Window found = 0;
    for (int i = (int)count - 1; i >= 0 && !found; i--) found = clientOf(d, wmState, kids[i], depth - 1);
    if (kids) XFree(kids);
    return found;
}

// Reads the root's children again, bottom to top, and finds the client of
// each one not known from the last reading. A frame keeps its client until
// windows go or are reparented. A frame without one is looked at again when
// new windows come, the window manager lists a new client, or a window below
// one is given WM_STATE. An override-redirect window never holds a client.
static void readTopLevels(Kit* kit) {
    Display* d = kit->display;
    int changes = kit->clientsChanged.exchange(0);
    int oldCount = changes & 2 ? 0 : kit->topCount;
    // The last tree's children and clients, to keep what is still true.
    Window* previousTops = kit->previousTops;
    Window* previousClients = kit->previousClients;
    unsigned char* previousResolved = kit->previousResolved;
    std::memcpy(previousTops, kit->topLevels, (size_t)oldCount * sizeof(Window));
    std::memcpy(previousClients, kit->topClients, (size_t)oldCount * sizeof(Window));
    std::memcpy(previousResolved, kit->topResolved, (size_t)oldCount);
    kit->topCount = 0;
    kit->managed = 0;
    Window rootReturn, parent, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, kit->root, &rootReturn, &parent, &kids, &count)) return;
    int n = count < (unsigned)X11_STACK_CAPACITY ? (int)count : X11_STACK_CAPACITY;
    int near = 0;  // where the last reading's match was: the order rarely changes much
    for (int i = 0; i < n; i++) {
        Window top = kids[i];
        int found = -1;
        for (int k = 0; k < oldCount && found < 0; k++) {
            int at = (near + k) % oldCount;
            if (previousTops[at] == top) found = at;
        }
        kit->topLevels[i] = top;
        if (found >= 0 && previousResolved[found] && !(changes & 1 && previousResolved[found] == 2)) {
            near = found;
            kit->topClients[i] = previousClients[found];
            kit->topResolved[i] = previousResolved[found];
        } else {
            Window client = clientOf(d, kit->atoms.wmState, top, CLIENT_DEPTH);
            kit->topClients[i] = client;
            // Without a client, only a window the window manager would manage
            // (not override-redirect) can be a client, and only where none runs.
            XWindowAttributes a;
            unsigned before = x11ErrorCount();
            bool plain = !client && XGetWindowAttributes(d, top, &a) && x11ErrorCount() == before &&
                         !a.override_redirect;
            kit->topResolved[i] = plain ? 2 : 1;
        }
        if (kit->topClients[i]) kit->managed = 1;
    }
    kit->topCount = n;
    if (kids) XFree(kids);
}

// Fills kit->stack with the client windows below the program's own, top-most
// first, from the real stacking order: the root's children, each frame
// standing for the client it holds (a window manager's own stacking list
// need not be in that order).
static void snapshotStack(Kit* kit) {
    kit->stackCount = 0;
    // A client given its WM_STATE since the last survey is ground in this one.
    x11ReadWindowReports(kit, 1);
    const bool read = kit->stackingChanged.exchange(0) || kit->clientsChanged.load();
    if (read) readTopLevels(kit);
    int own = -1;
    for (int i = 0; i < kit->topCount && own < 0; i++)
        if (kit->topClients[i] == kit->window || kit->topLevels[i] == kit->window) own = i;
    // The program's own window and its frame are watched for their properties
    // only: their every move would otherwise come a second time, on this
    // connection too, and wake the program for nothing.
    if (read && own >= 0) {
        XSelectInput(kit->display, kit->topLevels[own], PropertyChangeMask);
        if (kit->topLevels[own] != kit->window) XSelectInput(kit->display, kit->window, PropertyChangeMask);
    }
    if (own < 0) {
        // Not in the tree as read (being managed just now): read it again next time.
        kit->stackingChanged.store(1);
        kit->clientsChanged.fetch_or(1);
        return;
    }
    // Framed anew (a window manager came, or took the window late): the
    // sibling below the frame is read from the tree, so that the frame's
    // next move is not taken for a restacking.
    if (kit->ownTopLevel.exchange((unsigned long)kit->topLevels[own]) != (unsigned long)kit->topLevels[own])
        kit->ownAbove = own > 0 ? kit->topLevels[own - 1] : None;
    for (int i = own - 1; i >= 0; i--) {
        Window w = kit->topClients[i];
        // No window manager: the root's plain children are the windows.
        if (!w && !kit->managed && kit->topResolved[i] == 2) w = kit->topLevels[i];
        if (w) kit->stack[kit->stackCount++] = w;
    }
}

// How far a window may have moved in the stacking order and still be found
// among the last survey's facts; further moves only cost a fetch.
constexpr int FACT_SEARCH_REACH = 32;

static xcb_get_property_cookie_t askProperty(xcb_connection_t* c, Window w, Atom property, Atom type, uint32_t words) {
    return xcb_get_property(c, 0, (xcb_window_t)w, (xcb_atom_t)property, (xcb_atom_t)type, 0, words);
}

// 32-bit items of a property reply of the given type; 0 when absent or of another type.
static int replyLongs(xcb_get_property_reply_t* r, Atom type, uint32_t* out, int capacity) {
    if (!r || r->format != 32 || r->type != (xcb_atom_t)type) return 0;
    int n = xcb_get_property_value_length(r) / 4;
    if (n > capacity) n = capacity;
    std::memcpy(out, xcb_get_property_value(r), (size_t)n * 4);
    return n;
}

// 8-bit text of a property reply into facts; false when it is not there.
static bool replyText(xcb_get_property_reply_t* r, X11WindowFacts* f) {
    if (!r || r->format != 8 || r->type == XCB_NONE) return false;
    int n = xcb_get_property_value_length(r);
    if (n > X11_TITLE_FETCH) n = X11_TITLE_FETCH;
    std::memcpy(f->title, xcb_get_property_value(r), (size_t)n);
    f->titleLength = n;
    return true;
}

static xcb_get_property_reply_t* propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, &error);
    std::free(error);
    return r;
}

xcb_connection_t* x11QueryConnection(Kit* kit) {
    // The main Xlib connection's own: one connection less to keep buffers for.
    xcb_connection_t* c = XGetXCBConnection(kit->display);
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

// The windows' reports since the last survey: a changed property the survey
// reads, or a destroyed window (whose id may come back on a new one), forgets
// the kept properties of that window. They arrive on the main connection,
// which hears of nothing else.
int x11ReadWindowReports(Kit* kit, int readSocket) {
    Display* d = kit->display;
    int heard = 0;
    const X11Atoms& a = kit->atoms;
    X11WindowFacts* last = kit->facts[kit->current];
    XEvent e;
    while (XEventsQueued(d, readSocket ? QueuedAfterReading : QueuedAlready) > 0) {
        XNextEvent(d, &e);
        Window w = 0;
        if (e.type == PropertyNotify) {
            Atom atom = e.xproperty.atom;
            if (atom == a.netWmPid || atom == a.netWmName || atom == XA_WM_NAME || atom == a.netWmState ||
                atom == a.netFrameExtents || atom == a.wmState || atom == a.netWmWindowType ||
                atom == a.netWmStrut || atom == a.netWmStrutPartial || atom == a.netWmDesktop ||
                atom == a.gtkFrameExtents)
                w = e.xproperty.window;
            // The own window's margins for a compositor may change as it
            // draws; its own facts do not hold them.
            if (atom == a.gtkFrameExtents && w == kit->window) w = 0;
            // A window given WM_STATE is a client now, of a frame that may
            // have been read as holding none: read the tree again.
            if (atom == a.wmState && e.xproperty.state == PropertyNewValue) {
                kit->stackingChanged.store(1);
                kit->clientsChanged.fetch_or(1);
            }
        } else if (e.type == DestroyNotify) {
            w = e.xdestroywindow.window;
        } else if (kit->mainShapeEvent && e.type == kit->mainShapeEvent + ShapeNotify) {
            const XShapeEvent& shape = *(const XShapeEvent*)&e;
            if (shape.kind == ShapeInput) w = shape.window;
        }
        if (!w) continue;
        heard = 1;
        if (w == kit->ownFacts.window) kit->ownFacts.propertiesKnown = 0;
        for (int i = 0; i < kit->lastCount; i++)
            if (last[i].window == w) last[i].propertiesKnown = 0;
    }
    return heard;
}

// The last survey's facts of `window`, looked for near where it stood then.
static const X11WindowFacts* lastFactsOf(Kit* kit, Window window, int at) {
    const X11WindowFacts* last = kit->facts[kit->current ^ 1];
    for (int d = 0; d <= FACT_SEARCH_REACH; d++) {
        if (at + d < kit->lastCount && last[at + d].window == window) return &last[at + d];
        if (d && at - d >= 0 && at - d < kit->lastCount && last[at - d].window == window) return &last[at - d];
    }
    return nullptr;
}

// What a window's type, struts, states, desktop and input shape make it to
// a user: the replies to one window's questions.
static X11WindowKind kindOf(const X11Atoms& a, xcb_get_property_reply_t* type, xcb_get_property_reply_t* strut,
                            xcb_get_property_reply_t* strutPartial, xcb_get_property_reply_t* desktop,
                            xcb_get_property_reply_t* wmState, const uint32_t* states, int stateCount,
                            xcb_shape_get_rectangles_reply_t* input) {
    X11WindowKind k{};
    uint32_t types[8];
    int n = replyLongs(type, XA_ATOM, types, 8);
    for (int i = 0; i < n; i++) {
        k.dock |= types[i] == (uint32_t)a.netWmWindowTypeDock;
        k.desktopType |= types[i] == (uint32_t)a.netWmWindowTypeDesktop;
    }
    uint32_t words[4];
    long reserved[4];
    n = replyLongs(strutPartial, XA_CARDINAL, words, 4);
    if (n < 4) n = replyLongs(strut, XA_CARDINAL, words, 4);
    for (int i = 0; i < n; i++) reserved[i] = (long)words[i];
    k.reserves = n == 4 && strutReserves(reserved, 4);
    for (int i = 0; i < stateCount; i++) k.hidden |= states[i] == (uint32_t)a.netWmStateHidden;
    uint32_t state = 0;
    k.hidden |= replyLongs(wmState, a.wmState, &state, 1) == 1 && state == IconicState;
    uint32_t on = ALL_DESKTOPS;
    k.desktop = replyLongs(desktop, XA_CARDINAL, &on, 1) == 1 ? on : ALL_DESKTOPS;
    k.noInput = input && input->rectangles_len == 0;
    return k;
}

// Sends every question about every window of the stack, then reads the
// answers: what windowProcessId, windowTitle, isWindowVisible,
// isWindowMaximised, windowTraits and windowRect would each have asked on
// their own.
static void fetchFacts(Kit* kit) {
    kit->factsValid = 0;
    xcb_connection_t* c = x11QueryConnection(kit);
    if (!c) return;
    x11ReadWindowReports(kit, 1);
    kit->current ^= 1;
    X11WindowFacts* facts = kit->facts[kit->current];
    const X11Atoms& a = kit->atoms;
    // The own window rides along as one more, its facts kept apart.
    X11WindowFacts* own = &kit->ownFacts;
    bool asked = false;
    // The desktop shown, asked again only when its change was heard.
    bool askDesktop = kit->desktopChanged.exchange(0) != 0;
    xcb_get_property_cookie_t desktopCookie{};
    if (askDesktop) {
        desktopCookie = askProperty(c, kit->root, a.netCurrentDesktop, XA_CARDINAL, 1);
        asked = true;
    }
    for (int i = 0; i <= kit->stackCount; i++) {
        bool isOwn = i == kit->stackCount;
        Window w = isOwn ? kit->window : kit->stack[i];
        X11FactRequests& q = kit->factRequests[i];
        const X11WindowFacts* kept = isOwn ? (kit->ownFactsValid ? own : nullptr) : lastFactsOf(kit, w, i);
        q.askedProperties = !kept || !kept->propertiesKnown;
        if (q.askedProperties) {
            asked = true;
            // Watch the window before reading: a change after this is reported.
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, (xcb_window_t)w, XCB_CW_EVENT_MASK, &mask);
            q.pid = askProperty(c, w, a.netWmPid, XA_CARDINAL, 1);
            q.netName = askProperty(c, w, a.netWmName, XCB_GET_PROPERTY_TYPE_ANY, X11_TITLE_FETCH / 4);
            q.name = askProperty(c, w, XA_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, X11_TITLE_FETCH / 4);
            q.state = askProperty(c, w, a.netWmState, XA_ATOM, 32);
            q.extents = askProperty(c, w, a.netFrameExtents, XA_CARDINAL, 4);
            // What kind of window it is, asked of the others only: the own
            // window's shape changes with every step.
            if (!isOwn) {
                q.type = askProperty(c, w, a.netWmWindowType, XA_ATOM, 8);
                q.strut = askProperty(c, w, a.netWmStrut, XA_CARDINAL, 4);
                q.strutPartial = askProperty(c, w, a.netWmStrutPartial, XA_CARDINAL, 4);
                q.desktop = askProperty(c, w, a.netWmDesktop, XA_CARDINAL, 1);
                q.gtkExtents = askProperty(c, w, a.gtkFrameExtents, XA_CARDINAL, 4);
                q.wmState = askProperty(c, w, a.wmState, a.wmState, 1);
                xcb_shape_select_input(c, (xcb_window_t)w, 1);
                q.input = xcb_shape_get_rectangles(c, (xcb_window_t)w, XCB_SHAPE_SK_INPUT);
            }
        } else if (!isOwn) {
            facts[i] = *kept;
        }
        // The own window's place and mapping are known from its own events.
        if (isOwn) continue;
        q.attributes = xcb_get_window_attributes(c, (xcb_window_t)w);
        q.geometry = xcb_get_geometry(c, (xcb_drawable_t)w);
        q.origin = xcb_translate_coordinates(c, (xcb_window_t)w, (xcb_window_t)kit->root, 0, 0);
        asked = true;
    }
    // Nothing to ask (no window below, the own properties kept): no round trip.
    if (asked) xcb_flush(c);
    if (askDesktop) {
        xcb_get_property_reply_t* r = propertyReply(c, desktopCookie);
        uint32_t shown = ALL_DESKTOPS;
        kit->currentDesktop = replyLongs(r, XA_CARDINAL, &shown, 1) == 1 ? shown : ALL_DESKTOPS;
        std::free(r);
    }
    // A window that vanished answers each question with an error: read as
    // nothing there, as the one-at-a-time calls do.
    for (int i = 0; i <= kit->stackCount; i++) {
        X11FactRequests& q = kit->factRequests[i];
        bool isOwn = i == kit->stackCount;
        X11WindowFacts* f = isOwn ? own : &facts[i];
        if (q.askedProperties) {
            f->window = isOwn ? kit->window : kit->stack[i];
            xcb_get_property_reply_t* pid = propertyReply(c, q.pid);
            xcb_get_property_reply_t* netName = propertyReply(c, q.netName);
            xcb_get_property_reply_t* name = propertyReply(c, q.name);
            xcb_get_property_reply_t* state = propertyReply(c, q.state);
            xcb_get_property_reply_t* extents = propertyReply(c, q.extents);
            // Kept only when the window was there to answer.
            f->propertiesKnown = pid != nullptr;
            uint32_t value = 0;
            f->processId = replyLongs(pid, XA_CARDINAL, &value, 1) == 1 ? value : 0;
            f->titleLength = -1;
            if (!replyText(netName, f)) replyText(name, f);
            uint32_t states[32];
            int n = replyLongs(state, XA_ATOM, states, 32);
            int vert = 0, horz = 0, full = 0;
            for (int k = 0; k < n; k++) {
                vert |= states[k] == (uint32_t)a.netWmStateMaximizedVert;
                horz |= states[k] == (uint32_t)a.netWmStateMaximizedHorz;
                full |= states[k] == (uint32_t)a.netWmStateFullscreen;
            }
            f->maximised = (vert && horz) || full;
            f->haveExtents = replyLongs(extents, XA_CARDINAL, f->extents, 4) == 4;
            f->kind = X11WindowKind{};
            f->kind.desktop = ALL_DESKTOPS;
            for (long& e : f->gtkExtents) e = 0;
            if (!isOwn) {
                xcb_get_property_reply_t* type = propertyReply(c, q.type);
                xcb_get_property_reply_t* strut = propertyReply(c, q.strut);
                xcb_get_property_reply_t* strutPartial = propertyReply(c, q.strutPartial);
                xcb_get_property_reply_t* desktop = propertyReply(c, q.desktop);
                xcb_get_property_reply_t* gtk = propertyReply(c, q.gtkExtents);
                xcb_get_property_reply_t* wmState = propertyReply(c, q.wmState);
                xcb_generic_error_t* error = nullptr;
                xcb_shape_get_rectangles_reply_t* input = xcb_shape_get_rectangles_reply(c, q.input, &error);
                std::free(error);
                f->kind = kindOf(a, type, strut, strutPartial, desktop, wmState, states, n, input);
                uint32_t shadow[4];
                if (replyLongs(gtk, XA_CARDINAL, shadow, 4) == 4)
                    for (int k = 0; k < 4; k++) f->gtkExtents[k] = (long)shadow[k];
                std::free(type);
                std::free(strut);
                std::free(strutPartial);
                std::free(desktop);
                std::free(gtk);
                std::free(wmState);
                std::free(input);
            }
            std::free(pid);
            std::free(netName);
            std::free(name);
            std::free(state);
            std::free(extents);
        }
        if (isOwn) {
            // Asked of the server only if ever wanted (windowRect).
            f->visible = kit->mapped.load();
            f->rect = ScreenRect{0, 0, 0, 0};
            f->rectKnown = 0;
            continue;
        }
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, q.attributes, &error);
        std::free(error);
        error = nullptr;
        f->visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, q.geometry, &error);
        std::free(error);
        error = nullptr;
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(c, q.origin, &error);
        std::free(error);
        f->rect = ScreenRect{0, 0, 0, 0};
        f->rectKnown = 1;
        if (!geometry || !origin) {
            // Vanished: the zero rectangle, as windowRect gives, and nothing kept.
            f->propertiesKnown = 0;
        } else if (!f->haveExtents) {
            // The frame window is then the outer rectangle: windowRect walks to it.
            f->rectKnown = 0;
        } else {
            int x = origin->dst_x, y = origin->dst_y, b = geometry->border_width;
            const uint32_t* e = f->extents;
            ScreenRect outer{x - b - (int)e[0], y - b - (int)e[2], x + geometry->width + b + (int)e[1],
                             y + geometry->height + b + (int)e[3]};
            f->rect = visibleRect(outer, f->gtkExtents);
        }
        std::free(geometry);
        std::free(origin);
    }
    kit->lastCount = kit->stackCount;
    kit->factsValid = 1;
    kit->ownFactsValid = 1;
}

// ---- the compositor's windows, under Xwayland ----

// 1 when the X server's pointer is over none of its windows: under Xwayland,
// where it stopped on leaving the last one for a native window.
static int x11PointerAway(Kit* kit) {
    Window rootReturn, child = None;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(kit->display, kit->root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return 1;
    return child == None;
}

uint32_t x11PumpSession(Kit* kit, double now) {
    if (kit->session.kind == SESSION_X11) return 0;
    // Looked at, not taken: getMouse takes the movement after the pump.
    int moved = kit->pointerMoved.load();
    if (sessionAsksX11Pointer(&kit->session, now, moved)) kit->session.x11PointerAway = x11PointerAway(kit);
    uint32_t changed = pumpSession(&kit->session, now);
    if (changed & SESSION_WORK_AREA) kit->layoutChanged.store(1);
    return changed;
}

const SessionWindow* x11SessionWindow(Kit* kit, WindowHandle window) {
    if ((window & SESSION_WINDOW_TAG) != SESSION_WINDOW_TAG) return nullptr;
    int i = (int)(window & ~SESSION_WINDOW_TAG);
    const SessionFacts& f = kit->session.facts;
    return f.windowsKnown && i >= 0 && i < f.windowCount ? &f.windows[i] : nullptr;
}

static void snapshotSessionStack(Kit* kit) {
    kit->sessionStackCount = sessionWindowsBelow(&kit->session.facts, kit->session.ownProcessId, kit->sessionStack);
}

static WindowHandle nextSessionWindow(Kit* kit, WindowHandle window) {
    int at = 0;
    if ((Window)window != kit->window) {
        int i = (int)(window & ~SESSION_WINDOW_TAG);
        while (at < kit->sessionStackCount && kit->sessionStack[at] != i) at++;
        at++;
    }
    return at < kit->sessionStackCount ? SESSION_WINDOW_TAG | (WindowHandle)kit->sessionStack[at] : 0;
}

WindowHandle nextWindowBelow(Kit* kit, WindowHandle window) {
    if (kit->session.facts.windowsKnown) {
        if ((Window)window == kit->window) snapshotSessionStack(kit);
        return nextSessionWindow(kit, window);
    }
    if ((Window)window == kit->window) {
        snapshotStack(kit);
        fetchFacts(kit);
        kit->stackCursor = 0;
        return kit->stackCount ? (WindowHandle)kit->stack[0] : 0;
    }
    int& cursor = kit->stackCursor;
    if (cursor < kit->stackCount && kit->stack[cursor] != (Window)window) {
        cursor = 0;
        while (cursor < kit->stackCount && kit->stack[cursor] != (Window)window) cursor++;
    }
    if (cursor + 1 >= kit->stackCount) return 0;
    cursor++;
    return (WindowHandle)kit->stack[cursor];
}

// The facts of the latest snapshot for `window`, or null: then ask the server.
static const X11WindowFacts* factsOf(Kit* kit, WindowHandle window) {
    if ((Window)window == kit->window)
        return kit->ownFactsValid && kit->ownFacts.propertiesKnown ? &kit->ownFacts : nullptr;
    int i = kit->stackCursor;
    if (!kit->factsValid || i >= kit->stackCount || kit->stack[i] != (Window)window) return nullptr;
    return &kit->facts[kit->current][i];
}

// ---- one window ----

uint32_t windowProcessId(Kit* kit, WindowHandle window) {
    if (const SessionWindow* s = x11SessionWindow(kit, window)) return s->processId;
    if (const X11WindowFacts* f = factsOf(kit, window)) return f->processId;
    long pid = 0;
    if (x11ReadLongs(kit->display, (Window)window, kit->atoms.netWmPid, XA_CARDINAL, &pid, 1) != 1) return 0;
    return (uint32_t)pid;
}

// The first bytes of a text property; -1 when the window has none.
static int readText(Kit* kit, Window window, Atom property, char* buffer, int limit) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long words = (limit + 3) / 4;
    unsigned before = x11ErrorCount();
    int status = XGetWindowProperty(kit->display, window, property, 0, words, False, AnyPropertyType, &type, &format,
                                    &items, &after, &data);
    int n = -1;
    if (status == Success && x11ErrorCount() == before && data && format == 8) {
        n = items < (unsigned long)(limit - 1) ? (int)items : limit - 1;
        std::memcpy(buffer, data, (size_t)n);
        buffer[n] = 0;
    }
    if (data) XFree(data);
    return n;
}

int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit) {
    if (limit <= 0) return 0;
    buffer[0] = 0;
    if (const SessionWindow* s = x11SessionWindow(kit, window)) {
        int n = (int)strnlen(s->title, SESSION_TITLE_BYTES - 1);
        if (n > limit - 1) n = limit - 1;
        std::memcpy(buffer, s->title, (size_t)n);
        buffer[n] = 0;
        return n;
    }
    const X11WindowFacts* f = factsOf(kit, window);
    if (f && limit - 1 <= X11_TITLE_FETCH) {
        int n = f->titleLength < limit - 1 ? f->titleLength : limit - 1;
        if (n < 0) return 0;
        std::memcpy(buffer, f->title, (size_t)n);
        buffer[n] = 0;
        return n;
    }
    int n = readText(kit, (Window)window, kit->atoms.netWmName, buffer, limit);
    if (n < 0) n = readText(kit, (Window)window, XA_WM_NAME, buffer, limit);
    return n < 0 ? 0 : n;
}

int isWindowVisible(Kit* kit, WindowHandle window) {
    // The compositor lists what is mapped; hidden ones carry WINDOW_OUT_OF_SIGHT.
    if (x11SessionWindow(kit, window)) return 1;
    if (const X11WindowFacts* f = factsOf(kit, window)) return f->visible;
    XWindowAttributes a;
    unsigned before = x11ErrorCount();
    if (!XGetWindowAttributes(kit->display, (Window)window, &a) || x11ErrorCount() != before) return 0;
    return a.map_state == IsViewable;
}

int isWindowMaximised(Kit* kit, WindowHandle window) {
    if (const SessionWindow* s = x11SessionWindow(kit, window)) return s->maximised;
    if (const X11WindowFacts* f = factsOf(kit, window)) return f->maximised;
    long states[32];
    int n = x11ReadLongs(kit->display, (Window)window, kit->atoms.netWmState, XA_ATOM, states, 32);
    int vert = 0, horz = 0, full = 0;
    for (int i = 0; i < n; i++) {
        Atom s = (Atom)states[i];
        vert |= s == kit->atoms.netWmStateMaximizedVert;
        horz |= s == kit->atoms.netWmStateMaximizedHorz;
        full |= s == kit->atoms.netWmStateFullscreen;
    }
    return (vert && horz) || full;
}

int windowTraits(Kit* kit, WindowHandle window) {
    if ((Window)window == kit->window) return 0;
    if (const SessionWindow* s = x11SessionWindow(kit, window)) return s->traits;
    if (const X11WindowFacts* f = factsOf(kit, window)) return windowTraitsOf(f->kind, kit->currentDesktop);
    // Asked outside a survey: one question at a time.
    Display* d = kit->display;
    Window w = (Window)window;
    const X11Atoms& a = kit->atoms;
    X11WindowKind k{};
    long values[8];
    int n = x11ReadLongs(d, w, a.netWmWindowType, XA_ATOM, values, 8);
    for (int i = 0; i < n; i++) {
        k.dock |= (Atom)values[i] == a.netWmWindowTypeDock;
        k.desktopType |= (Atom)values[i] == a.netWmWindowTypeDesktop;
    }
    n = x11ReadLongs(d, w, a.netWmStrutPartial, XA_CARDINAL, values, 4);
    if (n < 4) n = x11ReadLongs(d, w, a.netWmStrut, XA_CARDINAL, values, 4);
    k.reserves = n == 4 && strutReserves(values, 4);
    n = x11ReadLongs(d, w, a.netWmState, XA_ATOM, values, 8);
    for (int i = 0; i < n; i++) k.hidden |= (Atom)values[i] == a.netWmStateHidden;
    k.hidden |= x11ReadLongs(d, w, a.wmState, a.wmState, values, 1) == 1 && values[0] == IconicState;
    k.desktop = x11ReadLongs(d, w, a.netWmDesktop, XA_CARDINAL, values, 1) == 1 ? (uint32_t)values[0] : ALL_DESKTOPS;
    int count = 0, ordering = 0;
    unsigned before = x11ErrorCount();
    XRectangle* input = XShapeGetRectangles(d, w, ShapeInput, &count, &ordering);
    k.noInput = x11ErrorCount() == before && !input && count == 0;
    if (input) XFree(input);
    uint32_t shown = ALL_DESKTOPS;
    if (x11ReadLongs(d, kit->root, a.netCurrentDesktop, XA_CARDINAL, values, 1) == 1) shown = (uint32_t)values[0];
    return windowTraitsOf(k, shown);
}

// The window's outer rectangle in desktop pixels, less GTK's shadow.
static void outerWindowRect(Kit* kit, WindowHandle window, ScreenRect* out);

static void desktopWindowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    const X11WindowFacts* f = factsOf(kit, window);
    if (f && f->rectKnown) {
        *out = f->rect;
        return;
    }
    ScreenRect outer;
    outerWindowRect(kit, window, &outer);
    long shadow[4] = {0, 0, 0, 0};
    if (f) {
        for (int i = 0; i < 4; i++) shadow[i] = f->gtkExtents[i];
    } else if (x11ReadLongs(kit->display, (Window)window, kit->atoms.gtkFrameExtents, XA_CARDINAL, shadow, 4) != 4) {
        for (long& e : shadow) e = 0;
    }
    *out = visibleRect(outer, shadow);
}

// The window's outer rectangle in desktop pixels: its frame's, or its own and
// the frame's extents.
static void outerWindowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    *out = ScreenRect{0, 0, 0, 0};
    Display* d = kit->display;
    Window w = (Window)window, rootReturn, child;
    int x, y;
    unsigned width, height, border, depth;
    unsigned before = x11ErrorCount();
    if (!XGetGeometry(d, w, &rootReturn, &x, &y, &width, &height, &border, &depth)) return;
    if (!XTranslateCoordinates(d, w, kit->root, 0, 0, &x, &y, &child) || x11ErrorCount() != before) return;
    long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
    if (x11ReadLongs(d, w, kit->atoms.netFrameExtents, XA_CARDINAL, extents, 4) != 4) {
        // No extents published: the frame window, if any, is the outer rectangle.
        Window top = topLevelOf(d, kit->root, w);
        int fx, fy;
        unsigned fw, fh, fb;
        if (top && top != w && XGetGeometry(d, top, &rootReturn, &fx, &fy, &fw, &fh, &fb, &depth) &&
            x11ErrorCount() == before) {
            *out = ScreenRect{fx, fy, fx + (int)(fw + 2 * fb), fy + (int)(fh + 2 * fb)};
            return;
        }
    }
    int b = (int)border;
    *out = ScreenRect{x - b - (int)extents[0], y - b - (int)extents[2], x + (int)width + b + (int)extents[1],
                      y + (int)height + b + (int)extents[3]};
}

void windowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    ScreenRect r;
    if (const SessionWindow* s = x11SessionWindow(kit, window))
        r = s->rect;
    else
        desktopWindowRect(kit, window, &r);
    *out = toProgramRect(&kit->map, r);
}

// ---- the pointer ----

void getCursorPos(Kit* kit, int* x, int* y) {
    // Xwayland's pointer stops where it last left an X11 window; the
    // compositor's is the real one.
    if (kit->session.facts.pointerKnown) {
        *x = kit->session.facts.pointerX;
        *y = kit->session.facts.pointerY;
        toProgramPoint(&kit->map, x, y);
        return;
    }
    // getMouse learnt where the pointer is at the start of this frame, asking
    // only if it may have moved.
    if (!kit->cursorWarped) {
        *x = kit->rootX;
        *y = kit->rootY;
        toProgramPoint(&kit->map, x, y);
        return;
    }
    // The program moved the pointer itself: it is where it was sent, held
    // inside the screen as the server holds it, with no wait for the answer.
    // The next frame reads the server's answer, asked behind the move, and
    // learns then of any other hold (the edge of a monitor smaller than its
    // neighbour).
    kit->cursorWarped = 0;
    // The window's connection hears the screen's new size (RandR) and keeps it.
    const int width = DisplayWidth(kit->kitDisplay, kit->screenNumber);
    const int height = DisplayHeight(kit->kitDisplay, kit->screenNumber);
    *x = kit->warpX < 0 ? 0 : kit->warpX >= width ? width - 1 : kit->warpX;
    *y = kit->warpY < 0 ? 0 : kit->warpY >= height ? height - 1 : kit->warpY;
    kit->rootX = *x;
    kit->rootY = *y;
    toProgramPoint(&kit->map, x, y);
}

void setCursorPos(Kit* kit, int x, int y) {
    toDesktopPoint(&kit->map, &x, &y);
    if (moveSessionPointer(&kit->session, x, y)) {
        // Told before the compositor confirms it, as a warp is seen at once.
        kit->session.facts.pointerKnown = 1;
        kit->session.facts.pointerX = x;
        kit->session.facts.pointerY = y;
        return;
    }
    kit->cursorWarped = 1;
    kit->warpX = x;
    kit->warpY = y;
    kit->placeTold = 0;
    XWarpPointer(kit->display, None, kit->root, 0, 0, 0, 0, x, y);
    XFlush(kit->display);
    // A warp reports no motion. The question where the pointer went follows
    // the move on its connection, and its answer has long come when the next
    // frame reads it: the frame does not wait for the server.
    x11AskPointerAfterWarp(kit);
}

// ---- the web address ----

void x11ReapChildren() {
    for (std::atomic<pid_t>& slot : children) {
        pid_t pid = slot.load();
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, WNOHANG) == 0) continue;
        slot.store(0);
        // xdg-open found nothing to open the address with (no browser, no handler).
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "purrlix: WEBSITE: xdg-open could not open the page (exit code %d)\n", WEXITSTATUS(status));
    }
}

void openWebAddress(Kit* kit, const char* address) {
    (void)kit;
    char* argv[] = {(char*)"xdg-open", (char*)address, nullptr};
    pid_t pid = 0;
    // Without an opener the menu item would do nothing at all: say why.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "purrlix: WEBSITE could not open %s: xdg-open was not found (install xdg-utils)\n", address);
        return;
    }
    // The frame wait reaps it; only our own child is ever waited for.
    for (std::atomic<pid_t>& slot : children) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

// ---- sound and resources ----

void playMeow(Kit* kit) {
    size_t size = 0;
    const uint8_t* wave = findResource(kit, MEOW_RESOURCE, &size);
    if (wave) x11PlayWave(wave, size);
}

const uint8_t* findResource(Kit* kit, int id, size_t* size) {
    (void)kit;
    return embeddedResource(id, size);
}

void restResource(Kit* kit, int id) {
    (void)kit;
    size_t size = 0;
    const uint8_t* bytes = embeddedResource(id, &size);
    // The whole pages inside the bytes: the pages they share with their
    // neighbours stay. They are read-only pages of the program file, so the
    // next read brings them back from it unchanged.
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t first = ((uintptr_t)bytes + page - 1) & ~(page - 1);
    uintptr_t end = ((uintptr_t)bytes + size) & ~(page - 1);
    if (bytes && end > first) madvise((void*)first, end - first, MADV_DONTNEED);
}
