// x11_kit.cpp - the window half of the kit on X11: a managed, undecorated,
// always-on-top window shaped by the frame buffer's colour key, shown by a kit
// thread that presents only the rows that really changed.
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <errno.h>
#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "platform/constants.h"
#include "platform/x11/x11.h"

// ms the kit thread sleeps at most between looks at the connection: events that
// the main thread's round trips pulled into Xlib's queue are served by then.
constexpr int KIT_POLL_MS = 200;
// s between two raises when the window manager does not keep the window above,
// so that two always-on-top windows cannot fight at full speed.
constexpr double RAISE_INTERVAL = 0.5;
// What the kit thread hears about its own window; visibility is added while the
// window manager does not keep the window above.
constexpr long WINDOW_EVENTS = ExposureMask | FocusChangeMask | PropertyChangeMask;
// Bytes of stack for the kit thread, which keeps its frames shallow.
constexpr size_t KIT_STACK_BYTES = 256 * 1024;
// s past the predicted end of a frame's wait at which its first sleep ends.
constexpr double FRAME_END_MARGIN = 0.0002;

static double monotonicSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// ---- the frame buffer at the display's depth ----

struct ChannelShift {
    int shift;  // of the channel's lowest bit in the pixel
    int bits;   // width of the channel's mask
};

static ChannelShift channelOf(unsigned long mask) {
    ChannelShift c{0, 0};
    if (!mask) return c;
    while (!(mask & 1)) {
        mask >>= 1;
        c.shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        c.bits++;
    }
    return c;
}

static inline uint32_t placeChannel(uint32_t v8, ChannelShift c) {
    return c.bits >= 8 ? v8 << (c.shift + c.bits - 8) : (v8 >> (8 - c.bits)) << c.shift;
}

// Rows first..last of `shown` into the XImage.
static void convertRows(Kit* kit, int first, int last) {
    XImage* im = kit->image;
    int w = kit->screen.width;
    bool plain = im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
                 im->blue_mask == 0xFF;
    ChannelShift r = channelOf(im->red_mask), g = channelOf(im->green_mask), b = channelOf(im->blue_mask);
    for (int y = first; y <= last; y++) {
        const uint16_t* from = kit->shown + (size_t)y * w;
        char* row = im->data + (size_t)y * im->bytes_per_line;
        for (int x = 0; x < w; x++) {
            uint32_t rgb = (uint32_t)widenRgb565(from[x]);
            if (plain) {
                ((uint32_t*)row)[x] = rgb;
            } else {
                uint32_t p = placeChannel(rgb >> 16, r) | placeChannel((rgb >> 8) & 0xFF, g) |
                             placeChannel(rgb & 0xFF, b);
                XPutPixel(im, x, y, p);
            }
        }
    }
}

// The opaque pixels of `shown` as rectangles in YX-banded order: one per run of
// a row, with identical neighbouring rows merged into one taller band.
static int buildShape(Kit* kit) {
    int w = kit->screen.width, h = kit->screen.height, count = 0;
    int bandStart = 0;  // index of the first rectangle of the previous row's band
    int bandCount = 0;
    for (int y = 0; y < h; y++) {
        const uint16_t* row = kit->shown + (size_t)y * w;
        int start = count;
        for (int x = 0; x < w;) {
            while (x < w && row[x] == MASK_COLOUR_565) x++;
            if (x >= w) break;
            int left = x;
            while (x < w && row[x] != MASK_COLOUR_565) x++;
            if (count >= X11_SHAPE_RECT_CAPACITY) return count;
            kit->shapeRects[count++] = XRectangle{(short)left, (short)y, (unsigned short)(x - left), 1};
        }
        int n = count - start;
        // The same runs as the band just above, touching it: grow that band instead.
        bool same = n > 0 && n == bandCount && kit->shapeRects[bandStart].y + kit->shapeRects[bandStart].height == y;
        for (int i = 0; same && i < n; i++)
            same = kit->shapeRects[start + i].x == kit->shapeRects[bandStart + i].x &&
                   kit->shapeRects[start + i].width == kit->shapeRects[bandStart + i].width;
        if (same) {
            for (int i = 0; i < n; i++) kit->shapeRects[bandStart + i].height++;
            count = start;
        } else if (n > 0) {
            bandStart = start;
            bandCount = n;
        }
    }
    return count;
}

// Takes what changed since the last look, shows it, and reshapes the window if
// the set of transparent pixels changed with it.
static void present(Kit* kit) {
    int w = kit->screen.width, h = kit->screen.height;
    int changedFirst = h, changedLast = -1;
    bool maskChanged = false;
    pthread_mutex_lock(&kit->lock);
    int first = kit->dirtyFirst, last = kit->dirtyLast;
    kit->dirtyFirst = h;
    kit->dirtyLast = -1;
    for (int y = first; y <= last; y++) {
        const uint16_t* now = kit->screen.pixels + (size_t)y * w;
        uint16_t* was = kit->shown + (size_t)y * w;
        if (std::memcmp(now, was, (size_t)w * 2) == 0) continue;
        for (int x = 0; x < w && !maskChanged; x++)
            maskChanged = (now[x] == MASK_COLOUR_565) != (was[x] == MASK_COLOUR_565);
        std::memcpy(was, now, (size_t)w * 2);
        if (y < changedFirst) changedFirst = y;
        changedLast = y;
    }
    pthread_mutex_unlock(&kit->lock);

    // The XImage mirrors `shown` row for row, so an exposure only puts again
    // what the server lost; nothing is converted for it. (Some servers expose
    // part of a shaped window at every move.)
    if (!kit->imageCurrent) {
        convertRows(kit, 0, h - 1);
        kit->imageCurrent = 1;
    } else if (changedLast >= 0) {
        convertRows(kit, changedFirst, changedLast);
    }
    bool put = changedLast >= 0;
    if (kit->exposed) {
        kit->exposed = 0;
        int left = kit->exposeLeft < 0 ? 0 : kit->exposeLeft;
        int top = kit->exposeTop < 0 ? 0 : kit->exposeTop;
        int right = kit->exposeRight > w ? w : kit->exposeRight;
        int bottom = kit->exposeBottom > h ? h : kit->exposeBottom;
        if (left < right && top < bottom) {
            XPutImage(kit->kitDisplay, kit->window, kit->gc, kit->image, left, top, left, top, (unsigned)(right - left),
                      (unsigned)(bottom - top));
            put = true;
        }
    }
    if (changedLast >= 0)
        XPutImage(kit->kitDisplay, kit->window, kit->gc, kit->image, 0, changedFirst, 0, changedFirst, (unsigned)w,
                  (unsigned)(changedLast - changedFirst + 1));
    if (maskChanged) {
        int n = buildShape(kit);
        XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeBounding, 0, 0, kit->shapeRects, n, ShapeSet,
                                YXBanded);
        XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeInput, 0, 0, kit->shapeRects, n, ShapeSet, YXBanded);
        kit->shapeUpdates.fetch_add(1);
    }
    if (put || maskChanged) XFlush(kit->kitDisplay);
}

static void readActiveWindow(Kit* kit) {
    long active = 0;
    int n = x11ReadLongs(kit->kitDisplay, kit->root, kit->atoms.netActiveWindow, XA_WINDOW, &active, 1);
    kit->netActive.store(n == 1 && (Window)active == kit->window);
}

static void readOwnState(Kit* kit) {
    long atoms[16];
    int n = x11ReadLongs(kit->kitDisplay, kit->window, kit->atoms.netWmState, XA_ATOM, atoms, 16);
    int above = 0;
    for (int i = 0; i < n; i++) above |= (Atom)atoms[i] == kit->atoms.netWmStateAbove;
    // Visibility reports are only needed to raise the window by hand. While the
    // window manager keeps it above they only cost wake-ups: every move of the
    // window brings a pair of them.
    if (above != kit->aboveHonoured) {
        long mask = WINDOW_EVENTS | (above ? 0 : VisibilityChangeMask);
        XSelectInput(kit->kitDisplay, kit->window, mask);
    }
    kit->aboveHonoured = above;
}

static void serveEvent(Kit* kit, XEvent* e) {
    switch (e->type) {
    case Expose: {
        int left = e->xexpose.x, top = e->xexpose.y;
        int right = left + e->xexpose.width, bottom = top + e->xexpose.height;
        if (!kit->exposed) {
            kit->exposeLeft = left;
            kit->exposeTop = top;
            kit->exposeRight = right;
            kit->exposeBottom = bottom;
            kit->exposed = 1;
        } else {
            if (left < kit->exposeLeft) kit->exposeLeft = left;
            if (top < kit->exposeTop) kit->exposeTop = top;
            if (right > kit->exposeRight) kit->exposeRight = right;
            if (bottom > kit->exposeBottom) kit->exposeBottom = bottom;
        }
        break;
    }
    case FocusIn:
        if (e->xfocus.detail != NotifyPointer) kit->focused.store(1);
        break;
    case FocusOut:
        // A grab by the window manager (a key binding) leaves us active.
        if (e->xfocus.mode != NotifyGrab && e->xfocus.detail != NotifyPointer) kit->focused.store(0);
        break;
    case PropertyNotify:
        if (e->xproperty.window == kit->root && e->xproperty.atom == kit->atoms.netActiveWindow) readActiveWindow(kit);
        else if (e->xproperty.window == kit->window && e->xproperty.atom == kit->atoms.netWmState) readOwnState(kit);
        break;
    case VisibilityNotify:
        // A window manager that ignores the above state: raise the window ourselves.
        if (e->xvisibility.state != VisibilityUnobscured && !kit->aboveHonoured) {
            double now = monotonicSeconds();
            if (now - kit->lastRaise >= RAISE_INTERVAL) {
                kit->lastRaise = now;
                XRaiseWindow(kit->kitDisplay, kit->window);
                XFlush(kit->kitDisplay);
            }
        }
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&e->xmapping);
        break;
    default:
        // The close request (WM_DELETE_WINDOW) lands here too: it is ignored.
        break;
    }
}

static void* kitThread(void* arg) {
    Kit* kit = (Kit*)arg;
    pollfd fds[2] = {{ConnectionNumber(kit->kitDisplay), POLLIN, 0}, {kit->wakeFd, POLLIN, 0}};
    XEvent e;
    while (!kit->stopping.load()) {
        while (XPending(kit->kitDisplay)) {
            XNextEvent(kit->kitDisplay, &e);
            serveEvent(kit, &e);
        }
        present(kit);
        x11ReapChildren();
        if (poll(fds, 2, KIT_POLL_MS) > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count;
            if (read(kit->wakeFd, &count, sizeof count) < 0) {
                // Nothing to do: the eventfd is non-blocking and another read got it.
            }
        }
    }
    return nullptr;
}

// ---- the window ----

static void storeTitle(Display* d, Kit* kit, const char* title) {
    XStoreName(d, kit->window, title);
    XChangeProperty(d, kit->window, kit->atoms.netWmName, kit->atoms.utf8String, 8, PropModeReplace,
                    (const unsigned char*)title, (int)std::strlen(title));
}

static void setWindowProperties(Kit* kit) {
    Display* d = kit->kitDisplay;
    const X11Atoms& a = kit->atoms;
    // No title bar or border: the Motif hints' decorations field, flag 2, value 0.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(d, kit->window, a.motifWmHints, a.motifWmHints, 32, PropModeReplace, (unsigned char*)motif, 5);
    long states[3] = {(long)a.netWmStateAbove, (long)a.netWmStateSkipTaskbar, (long)a.netWmStateSkipPager};
    XChangeProperty(d, kit->window, a.netWmState, XA_ATOM, 32, PropModeReplace, (unsigned char*)states, 3);
    long pid = (long)getpid();
    XChangeProperty(d, kit->window, a.netWmPid, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&pid, 1);
    Atom protocols[1] = {a.wmDeleteWindow};
    XSetWMProtocols(d, kit->window, protocols, 1);

    XClassHint cls{(char*)WINDOW_TITLE, (char*)WINDOW_TITLE};
    XSetClassHint(d, kit->window, &cls);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, kit->window, &hints);
    // A fixed size the window manager keeps, and a position of our own choosing.
    XSizeHints size{};
    size.flags = PPosition | USPosition | PMinSize | PMaxSize;
    size.min_width = size.max_width = kit->screen.width;
    size.min_height = size.max_height = kit->screen.height;
    XSetWMNormalHints(d, kit->window, &size);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{(unsigned char*)host, XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(d, kit->window, &machine);
    }
}

Kit* openWindow(int width, int height, int bpp, int flags) {
    (void)bpp;
    (void)flags;
    // One malloc arena for all threads: Xlib allocating on the kit thread would
    // otherwise give that thread an arena of its own, a sizeable part of our memory.
    mallopt(M_ARENA_MAX, 1);
    x11InstallErrorHandlers();
    Display* d = XOpenDisplay(nullptr);
    Display* mainDisplay = d ? XOpenDisplay(nullptr) : nullptr;
    if (!d || !mainDisplay) {
        std::fprintf(stderr, "purrlix: cannot open the X display\n");
        std::exit(1);
    }
    int shapeEvent, shapeError;
    if (!XShapeQueryExtension(d, &shapeEvent, &shapeError)) {
        std::fprintf(stderr, "purrlix: the X server has no Shape extension\n");
        std::exit(1);
    }
    Kit* kit = (Kit*)std::calloc(1, sizeof(Kit));
    kit->display = mainDisplay;
    kit->kitDisplay = d;
    kit->screenNumber = DefaultScreen(d);
    kit->root = RootWindow(d, kit->screenNumber);
    x11InternAtoms(d, &kit->atoms);
    kit->escapeKey = XKeysymToKeycode(d, XK_Escape);
    kit->lastX = kit->lastY = KEEP_COORDINATE;
    randomSeedState(&kit->random, 1);

    pthread_mutex_init(&kit->lock, nullptr);
    kit->screen.width = width;
    kit->screen.height = height;
    kit->screen.pitch = width;
    kit->screen.pixels = (uint16_t*)std::calloc((size_t)width * height, 2);
    kit->screen.screen = kit;
    kit->shown = (uint16_t*)std::calloc((size_t)width * height, 2);
    for (int i = 0; i < width * height; i++) kit->screen.pixels[i] = kit->shown[i] = MASK_COLOUR_565;
    kit->dirtyFirst = height;
    kit->dirtyLast = -1;
    kit->shapeRects = (XRectangle*)std::calloc(X11_SHAPE_RECT_CAPACITY, sizeof(XRectangle));

    Visual* visual = DefaultVisual(d, kit->screenNumber);
    int depth = DefaultDepth(d, kit->screenNumber);
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;
    attrs.border_pixel = 0;
    attrs.event_mask = WINDOW_EVENTS | VisibilityChangeMask;
    kit->window = XCreateWindow(d, kit->root, 0, 0, (unsigned)width, (unsigned)height, 0, depth, InputOutput, visual,
                                CWBackPixmap | CWBorderPixel | CWEventMask, &attrs);
    XSelectInput(d, kit->root, PropertyChangeMask);
    kit->gc = XCreateGC(d, kit->window, 0, nullptr);
    int bitsPerPixel = depth > 16 ? 32 : depth > 8 ? 16 : 8;
    char* data = (char*)std::calloc((size_t)width * height, (size_t)bitsPerPixel / 8);
    kit->image = XCreateImage(d, visual, (unsigned)depth, ZPixmap, 0, data, (unsigned)width, (unsigned)height,
                              bitsPerPixel, 0);
    // Pixels are written in the host's order; Xlib swaps them if the server's differs.
    uint16_t probe = 1;
    kit->image->byte_order = *(uint8_t*)&probe ? LSBFirst : MSBFirst;

    // Transparent from the first moment: an empty shape until the program draws.
    XShapeCombineRectangles(d, kit->window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    XShapeCombineRectangles(d, kit->window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);

    setWindowProperties(kit);
    storeTitle(d, kit, WINDOW_TITLE);
    x11SetIcon(kit);
    XMapWindow(d, kit->window);
    // The window must exist on the server before the main connection names it.
    XSync(d, False);

    kit->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, KIT_STACK_BYTES);
    pthread_create(&kit->thread, &attr, kitThread, kit);
    pthread_attr_destroy(&attr);
    return kit;
}

void closeWindow(Kit* kit) {
    kit->stopping.store(1);
    uint64_t one = 1;
    if (write(kit->wakeFd, &one, sizeof one) < 0) {
        // A full eventfd counter still wakes the thread.
    }
    pthread_join(kit->thread, nullptr);
    XDestroyWindow(kit->kitDisplay, kit->window);
    XCloseDisplay(kit->kitDisplay);
    XCloseDisplay(kit->display);
    if (kit->surveyConnection) xcb_disconnect(kit->surveyConnection);
    close(kit->wakeFd);
    // The kit's memory goes with the process, which ends right after this.
}

WindowHandle getWindowHandle(Kit* kit) { return (WindowHandle)kit->window; }

void setWindowTitle(Kit* kit, const char* title) {
    storeTitle(kit->display, kit, title ? title : "");
    XFlush(kit->display);
}

Image* screenImage(Kit* kit) { return &kit->screen; }

void lockScreen(Kit* kit) {
    if (kit->lockDepth++ == 0) pthread_mutex_lock(&kit->lock);
}

void unlockScreen(Kit* kit, int firstRow, int lastRow) {
    if (kit->lockDepth <= 0) return;
    if (firstRow < 0 || lastRow < 0) {
        firstRow = 0;
        lastRow = kit->screen.height - 1;
    }
    if (firstRow < kit->dirtyFirst) kit->dirtyFirst = firstRow;
    if (lastRow > kit->dirtyLast) kit->dirtyLast = lastRow < kit->screen.height ? lastRow : kit->screen.height - 1;
    if (--kit->lockDepth == 0) {
        pthread_mutex_unlock(&kit->lock);
        // The kit thread is woken once the main thread rests (sleepMs): by then
        // the whole frame is drawn, and the erase before a redraw never shows.
        kit->wakeOwed.store(1);
    }
}

void moveWindow(Kit* kit, int x, int y) {
    if (x == KEEP_COORDINATE) x = kit->lastX;
    if (y == KEEP_COORDINATE) y = kit->lastY;
    if (x == kit->lastX && y == kit->lastY) return;
    kit->lastX = x;
    kit->lastY = y;
    if (x == KEEP_COORDINATE || y == KEEP_COORDINATE) {
        // Never placed yet and one coordinate kept: ask where the window is.
        Window child;
        int wx = 0, wy = 0;
        XTranslateCoordinates(kit->display, kit->window, kit->root, 0, 0, &wx, &wy, &child);
        if (x == KEEP_COORDINATE) x = kit->lastX = wx;
        if (y == KEEP_COORDINATE) y = kit->lastY = wy;
    }
    XMoveWindow(kit->display, kit->window, x, y);
    XFlush(kit->display);
}

static bool isActive(Kit* kit) { return kit->focused.load() || kit->netActive.load(); }

// Drops an asked pointer answer nobody will read.
static void forgetPointer(Kit* kit) {
    if (!kit->pointerAsked) return;
    kit->pointerAsked = 0;
    xcb_discard_reply(kit->surveyConnection, kit->pointerCookie.sequence);
}

void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons) {
    *x = *y = *wheel = *buttons = -1;
    kit->frameBegun = 1;
    kit->rootKnown = 0;
    xcb_connection_t* c = x11QueryConnection(kit);
    // Reports of watched windows arrive with the answers; keep the queue short
    // while no survey runs (menu, settings).
    x11ReadWindowReports(kit, 0);
    if (!isActive(kit)) {
        if (c) forgetPointer(kit);
        return;
    }
    int wx, wy, rx, ry;
    unsigned mask;
    if (c) {
        xcb_query_pointer_cookie_t cookie =
            kit->pointerAsked ? kit->pointerCookie : xcb_query_pointer(c, (xcb_window_t)kit->window);
        kit->pointerAsked = 0;
        xcb_generic_error_t* error = nullptr;
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, cookie, &error);
        std::free(error);
        if (!r) return;
        rx = r->root_x;
        ry = r->root_y;
        wx = r->win_x;
        wy = r->win_y;
        mask = r->mask;
        bool sameScreen = r->same_screen;
        std::free(r);
        kit->rootX = rx;
        kit->rootY = ry;
        kit->rootKnown = 1;
        if (!sameScreen) return;
    } else {
        Window rootReturn, child;
        if (!XQueryPointer(kit->display, kit->window, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return;
    }
    if (wx < 0 || wy < 0 || wx >= kit->screen.width || wy >= kit->screen.height) return;
    *x = wx;
    *y = wy;
    *wheel = 0;
    *buttons = ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0) | ((mask & Button2Mask) ? 4 : 0);
}

int isKeyDown(Kit* kit, int scanCode) {
    // Only Esc has a meaning for the program.
    if (scanCode != QUIT_SCAN_CODE || !kit->escapeKey || !isActive(kit)) return 0;
    xcb_connection_t* c = x11QueryConnection(kit);
    if (!c) {
        char keys[32];
        XQueryKeymap(kit->display, keys);
        return (keys[kit->escapeKey >> 3] >> (kit->escapeKey & 7)) & 1;
    }
    // The next frame's getMouse follows at once: its question goes out now,
    // and both answers come back together.
    forgetPointer(kit);
    xcb_query_keymap_cookie_t keymap = xcb_query_keymap(c);
    kit->pointerCookie = xcb_query_pointer(c, (xcb_window_t)kit->window);
    kit->pointerAsked = 1;
    xcb_generic_error_t* error = nullptr;
    xcb_query_keymap_reply_t* r = xcb_query_keymap_reply(c, keymap, &error);
    std::free(error);
    if (!r) return 0;
    int down = (r->keys[kit->escapeKey >> 3] >> (kit->escapeKey & 7)) & 1;
    std::free(r);
    return down;
}

double readClock(Kit* kit) {
    (void)kit;
    return monotonicSeconds();
}

// True when the rows drawn since the last present hold anything new; the
// repeated redraw of an idle cat then costs the kit thread no wake-up.
static bool frameChanged(Kit* kit) {
    pthread_mutex_lock(&kit->lock);
    int w = kit->screen.width;
    bool changed = false;
    for (int y = kit->dirtyFirst; y <= kit->dirtyLast && !changed; y++)
        changed = std::memcmp(kit->screen.pixels + (size_t)y * w, kit->shown + (size_t)y * w, (size_t)w * 2) != 0;
    if (!changed) {
        kit->dirtyFirst = kit->screen.height;
        kit->dirtyLast = -1;
    }
    pthread_mutex_unlock(&kit->lock);
    return changed;
}

void sleepMs(Kit* kit, int milliseconds) {
    // The program rests: its frame is complete, so now is the time to show it.
    if (kit->wakeOwed.exchange(0) && frameChanged(kit)) {
        uint64_t one = 1;
        if (write(kit->wakeFd, &one, sizeof one) < 0) {
            // A full counter means the kit thread is already due to wake.
        }
    }
    if (milliseconds <= 0) return;
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    double now = (double)until.tv_sec + (double)until.tv_nsec * 1e-9;
    double wake = now + milliseconds / 1000.0;
    // The main loop waits out each frame in 1 ms steps, and each wake-up costs
    // tens of microseconds here: a thousand a second would be most of the
    // program's CPU time. So the first step of a frame's wait is rounded up, as
    // a coarse system timer rounds a short sleep, to where the wait will end:
    // one frame period after the previous wait ended, plus a little so that the
    // loop's next clock reading is past its deadline.
    if (kit->frameBegun) {
        kit->frameBegun = 0;
        double frameEnd = kit->lastSleepEnd + FRAME_PERIOD + FRAME_END_MARGIN;
        if (frameEnd > wake && frameEnd - now < 2 * FRAME_PERIOD) wake = frameEnd;
    }
    double whole = (double)(long long)wake;
    until.tv_sec = (time_t)whole;
    until.tv_nsec = (long)((wake - whole) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    kit->lastSleepEnd = monotonicSeconds();
}

void waitUntil(Kit* kit, double deadline) {
    while (readClock(kit) < deadline) sleepMs(kit, 1);
}

void seedRandom(Kit* kit, uint32_t seed) { randomSeedState(&kit->random, seed); }

double randomUnit(Kit* kit) { return randomNextUnit(&kit->random); }

void printLine(Kit* kit, const char* text) {
    (void)kit;
    std::fprintf(stderr, "%s\n", text);
}
