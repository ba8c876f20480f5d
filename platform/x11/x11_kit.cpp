// x11_kit.cpp - the window half of the kit on X11: an undecorated
// always-on-top dock window shaped by the frame buffer's colour key, of which
// only the rows that really changed are presented. One thread: the frame
// wait serves the window's events and presents the frame, so a walking cat
// costs one wake-up a frame, not a second one on another thread for each of
// its own moves.
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <errno.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcbext.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "platform/constants.h"
#include "platform/row_hash.h"
#include "platform/x11/x11.h"

// s between two raises when the window manager does not keep the window above,
// so that two always-on-top windows cannot fight at full speed.
constexpr double RAISE_INTERVAL = 0.5;
// What the frame wait hears about the window: its focus and properties, where
// it is, the pointer crossing its input shape, the buttons pressed on it and
// the keys sent to it. No exposures: the server paints the window from its
// picture (makePicture). Visibility is added while the window manager does
// not keep the window above.
constexpr long WINDOW_EVENTS = FocusChangeMask | PropertyChangeMask | StructureNotifyMask |
                               EnterWindowMask | LeaveWindowMask | ButtonPressMask | ButtonReleaseMask |
                               KeyPressMask | KeyReleaseMask | KeymapStateMask;
// Rows of the frame converted to the display's depth at a time on their way
// to the server, each scale rows of the window: the whole frame at that depth
// would be memory kept for nothing, and a few more requests a frame cost less
// than a band kept large.
constexpr int BAND_ROWS = 4;
// The pointer's place relative to the window while it is on another screen;
// left of or above the window it is negative.
constexpr int OFF_SCREEN = -1000000;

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

// Rows first..last of the frame (at most BAND_ROWS) into the band from
// its top, each pixel a scale x scale block: the cat stays crisp at any scale.
// Under the frame's lock.
static void convertRows(Kit* kit, int left, int right, int first, int last) {
    XImage* im = kit->band;
    int w = kit->screen.width, s = kit->scale;
    bool plain = im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
                 im->blue_mask == 0xFF;
    ChannelShift r = channelOf(im->red_mask), g = channelOf(im->green_mask), b = channelOf(im->blue_mask);
    // With an alpha channel the key colour is nothing at all (zero, which is
    // also its premultiplied form) and every other pixel fully opaque.
    uint32_t alpha = kit->withAlpha ? ~(uint32_t)(im->red_mask | im->green_mask | im->blue_mask) : 0;
    for (int y = first; y <= last; y++) {
        const uint16_t* from = kit->screen.pixels + (size_t)y * w;
        int bandRow = (y - first) * s;
        char* row = im->data + (size_t)bandRow * im->bytes_per_line;
        for (int x = left; x < right; x++) {
            uint32_t rgb = (uint32_t)widenRgb565(from[x]);
            bool clear = alpha && from[x] == MASK_COLOUR_565;
            if (plain) {
                uint32_t p = clear ? 0 : rgb | alpha;
                for (int i = 0; i < s; i++) ((uint32_t*)row)[x * s + i] = p;
            } else {
                uint32_t p = clear ? 0
                                   : placeChannel(rgb >> 16, r) | placeChannel((rgb >> 8) & 0xFF, g) |
                                         placeChannel(rgb & 0xFF, b) | alpha;
                for (int i = 0; i < s; i++) XPutPixel(im, x * s + i, bandRow, p);
            }
        }
        // The block's other rows are copies of its first.
        for (int i = 1; i < s; i++) std::memcpy(row + (size_t)i * im->bytes_per_line, row, (size_t)im->bytes_per_line);
    }
}

// Columns left..right-1 of rows top..bottom-1 of the frame to the window's
// picture, a band at a time, and from there to the window. Under the frame's lock.
static void putRows(Kit* kit, int left, int top, int right, int bottom) {
    int s = kit->scale;
    for (int y = top; y < bottom; y += BAND_ROWS) {
        int last = y + BAND_ROWS < bottom ? y + BAND_ROWS - 1 : bottom - 1;
        convertRows(kit, left, right, y, last);
        XPutImage(kit->kitDisplay, kit->picture, kit->gc, kit->band, left * s, 0, left * s, y * s,
                  (unsigned)((right - left) * s), (unsigned)((last - y + 1) * s));
    }
    XClearArea(kit->kitDisplay, kit->window, left * s, top * s, (unsigned)((right - left) * s),
               (unsigned)((bottom - top) * s), False);
}

// A picture of the window's size, all zero (transparent where there is an
// alpha channel), made the window's background.
static void makePicture(Kit* kit, int width, int height) {
    Display* d = kit->kitDisplay;
    if (kit->picture != None) XFreePixmap(d, kit->picture);
    kit->picture = XCreatePixmap(d, kit->window, (unsigned)width, (unsigned)height, (unsigned)kit->depth);
    XSetForeground(d, kit->gc, 0);
    XFillRectangle(d, kit->picture, kit->gc, 0, 0, (unsigned)width, (unsigned)height);
    XSetWindowBackgroundPixmap(d, kit->window, kit->picture);
}

// A row's opaque pixels as bits, 64 columns to a word, column x at bit x % 64
// of word x / 64.
static void opaqueBits(const uint16_t* row, int w, uint64_t* bits, int words) {
    for (int i = 0; i < words; i++) {
        uint64_t b = 0;
        for (int x = i * 64, end = x + 64 < w ? x + 64 : w; x < end; x++)
            b |= (uint64_t)(row[x] != MASK_COLOUR_565) << (x - i * 64);
        bits[i] = b;
    }
}

// The first column at or after x whose opaque bit is `set`; w when none is.
static int nextColumn(const uint64_t* bits, int w, int x, bool set) {
    while (x < w) {
        uint64_t word = (set ? bits[x >> 6] : ~bits[x >> 6]) >> (x & 63);
        if (word) {
            x += __builtin_ctzll(word);
            return x < w ? x : w;
        }
        x = (x | 63) + 1;
    }
    return w;
}

// The opaque pixels of what is shown (shownOpaque) as rectangles in YX-banded
// order: one per run of a row, with identical neighbouring rows merged into one
// taller band. Under the frame's lock.
static int buildShape(Kit* kit) {
    int w = kit->screen.width, h = kit->screen.height, count = 0;
    int bandStart = 0;  // index of the first rectangle of the previous row's band
    int bandCount = 0;
    for (int y = 0; y < h; y++) {
        const uint64_t* bits = kit->shownOpaque + (size_t)y * kit->opaqueWords;
        int start = count;
        for (int x = nextColumn(bits, w, 0, true); x < w; x = nextColumn(bits, w, x, true)) {
            int left = x;
            x = nextColumn(bits, w, x, false);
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
    // In the window's pixels: each of the frame's pixels is a scale x scale block.
    int s = kit->scale;
    if (s > 1)
        for (int i = 0; i < count; i++) {
            XRectangle& r = kit->shapeRects[i];
            r = XRectangle{(short)(r.x * s), (short)(r.y * s), (unsigned short)(r.width * s),
                           (unsigned short)(r.height * s)};
        }
    return count;
}

// Panels that hide from the active window (Xfce's "intelligently") take
// the window's rectangle less its _GTK_FRAME_EXTENTS, the margins a
// client-side-decorated window draws only shadow in. Here the margins are
// the transparent ones around what is drawn: the window counts as little
// larger than the cat. Told only when boxToTell asks for it. Under the
// frame's lock, once the shape is built.
static void tellDrawnMargins(Kit* kit, int count) {
    DrawnBox drawn;
    if (!drawnBox(kit->shapeRects, count, &drawn)) return;
    const int width = kit->screen.width * kit->scale, height = kit->screen.height * kit->scale;
    const DrawnBox told = kit->toldBox;
    const DrawnBox box = boxToTell(told, drawn, width, height);
    if (box.left == told.left && box.top == told.top && box.right == told.right && box.bottom == told.bottom) return;
    kit->toldBox = box;
    long margins[4] = {box.left, width - box.right, box.top, height - box.bottom};
    XChangeProperty(kit->kitDisplay, kit->window, kit->frameExtentsAtom, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)margins, 4);
}

// Takes what changed since the last look, shows it, and reshapes the window if
// the set of transparent pixels changed with it. A frame not yet handed over
// is left alone: the erase before a redraw never shows.
static void present(Kit* kit) {
    int w = kit->screen.width, h = kit->screen.height;
    int changedFirst = h, changedLast = -1;
    bool grew = false, shrank = false;  // pixels became opaque; pixels became transparent
    pthread_mutex_lock(&kit->lock);
    if (kit->dirtyFirst <= kit->dirtyLast && !kit->frameReady) {
        pthread_mutex_unlock(&kit->lock);
        return;
    }
    int first = kit->dirtyFirst, last = kit->dirtyLast;
    kit->dirtyFirst = h;
    kit->dirtyLast = -1;
    // The columns that may differ: a pixel that changed is opaque now or was
    // before, so the changed rows' opaque columns, old and new, hold them all.
    int changedLeft = w, changedRight = 0;
    for (int y = first; y <= last; y++) {
        const uint16_t* now = kit->screen.pixels + (size_t)y * w;
        uint64_t hash = rowHash(now, w);
        if (hash == kit->shownHash[y]) continue;
        kit->shownHash[y] = hash;
        uint64_t* was = kit->shownOpaque + (size_t)y * kit->opaqueWords;
        opaqueBits(now, w, kit->rowBits, kit->opaqueWords);
        for (int i = 0; i < kit->opaqueWords; i++) {
            const uint64_t bits = kit->rowBits[i];
            grew |= (bits & ~was[i]) != 0;
            shrank |= (was[i] & ~bits) != 0;
            const uint64_t either = bits | was[i];
            if (either) {
                const int low = i * 64 + __builtin_ctzll(either), high = i * 64 + 64 - __builtin_clzll(either);
                if (low < changedLeft) changedLeft = low;
                if (high > changedRight) changedRight = high;
            }
            was[i] = bits;
        }
        if (y < changedFirst) changedFirst = y;
        changedLast = y;
    }

    // A picture and its shape reach the screen together: a compositor may
    // show the window between any two requests, and a new picture inside the
    // old shape would show the colour key where the cat no longer is. So where
    // pixels became transparent the shape is first cut to what stays opaque
    // (old and new), then the picture goes out, then the shape grows to the
    // new one where pixels became opaque: at every step only opaque pixels are
    // inside it. Each step costs the window manager a shape event, so only
    // the steps needed are taken.
    //
    // With an alpha channel the other way round: the shape first grows by the
    // new pixels, the picture goes out, and only then is the shape cut. A
    // compositor may show the pixels outside the shape too, as they were last
    // drawn (KWin under Xwayland does), and drawing outside the shape is lost:
    // so every pixel that leaves the shape is drawn transparent while still
    // inside it, and nothing but transparent pixels lies outside it.
    bool maskChanged = grew || shrank;
    int n = maskChanged ? buildShape(kit) : 0;
    if (kit->withAlpha && grew)
        XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeBounding, 0, 0, kit->shapeRects, n,
                                shrank ? ShapeUnion : ShapeSet, YXBanded);
    else if (!kit->withAlpha && shrank)
        XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeBounding, 0, 0, kit->shapeRects, n,
                                grew ? ShapeIntersect : ShapeSet, YXBanded);
    bool put = changedLast >= 0 && changedLeft < changedRight;
    if (put) putRows(kit, changedLeft, changedFirst, changedRight, changedLast + 1);
    if (kit->withAlpha ? shrank : grew)
        XShapeCombineRectangles(kit->kitDisplay, kit->window, ShapeBounding, 0, 0, kit->shapeRects, n, ShapeSet,
                                YXBanded);
    if (maskChanged) {
        kit->shapeCount = n;
        tellDrawnMargins(kit, n);
    }
    // The click spot around a carried cursor takes clicks where nothing shows.
    const bool spotMoved = kit->clickSpotChanged.exchange(0) != 0;
    if (maskChanged || spotMoved) x11PutInputShape(kit);
    if (maskChanged) kit->shapeUpdates.fetch_add(1);
    pthread_mutex_unlock(&kit->lock);
    if (put || maskChanged || spotMoved) XFlush(kit->kitDisplay);
}

// A fixed size the window manager keeps (the frame at the window's scale),
// and a position of our own choosing.
static void setSizeHints(Display* d, Kit* kit) {
    XSizeHints size{};
    size.flags = PPosition | USPosition | PMinSize | PMaxSize;
    size.min_width = size.max_width = kit->screen.width * kit->scale;
    size.min_height = size.max_height = kit->screen.height * kit->scale;
    XSetWMNormalHints(d, kit->window, &size);
}

// A band of BAND_ROWS rows of the frame at `scale`, for a window `windowWidth`
// wide, at the window's depth.
static XImage* makeBand(Display* d, Kit* kit, int windowWidth, int scale) {
    int depth = kit->depth;
    int bitsPerPixel = depth > 16 ? 32 : depth > 8 ? 16 : 8;
    int rows = BAND_ROWS * scale;
    char* data = (char*)std::calloc((size_t)windowWidth * rows, (size_t)bitsPerPixel / 8);
    XImage* band = XCreateImage(d, kit->visual, (unsigned)depth, ZPixmap, 0, data,
                                (unsigned)windowWidth, (unsigned)rows, bitsPerPixel, 0);
    // Pixels are written in the host's order; Xlib swaps them if the server's differs.
    uint16_t probe = 1;
    band->byte_order = *(uint8_t*)&probe ? LSBFirst : MSBFirst;
    return band;
}

// As a frame is handed over, when the latest layout asked for another scale:
// the window takes the new size, and its shape and picture are made again at it.
static void applyScale(Kit* kit, int scale) {
    Display* d = kit->kitDisplay;
    kit->scale = scale;
    const int width = kit->screen.width * scale, height = kit->screen.height * scale;
    XDestroyImage(kit->band);
    kit->band = makeBand(d, kit, width, scale);
    makePicture(kit, width, height);
    // The size hints first: the window manager holds the window to them.
    setSizeHints(d, kit);
    XResizeWindow(d, kit->window, (unsigned)width, (unsigned)height);
    pthread_mutex_lock(&kit->lock);
    // The whole frame is put below: what is shown is the frame as it is now.
    for (int y = 0; y < kit->screen.height; y++) {
        const uint16_t* row = kit->screen.pixels + (size_t)y * kit->screen.width;
        opaqueBits(row, kit->screen.width, kit->shownOpaque + (size_t)y * kit->opaqueWords, kit->opaqueWords);
        kit->shownHash[y] = rowHash(row, kit->screen.width);
    }
    int n = buildShape(kit);
    // With an alpha channel the whole resized window is drawn, transparent
    // pixels included, before the shape is cut: none is left as it was.
    if (kit->withAlpha) {
        XShapeCombineMask(d, kit->window, ShapeBounding, 0, 0, None, ShapeSet);
        putRows(kit, 0, 0, kit->screen.width, kit->screen.height);
    }
    XShapeCombineRectangles(d, kit->window, ShapeBounding, 0, 0, kit->shapeRects, n, ShapeSet, YXBanded);
    kit->shapeCount = n;
    // The box told is in the old scale's pixels: tell it anew.
    kit->toldBox = DrawnBox{0, 0, width, height};
    tellDrawnMargins(kit, n);
    x11PutInputShape(kit);
    kit->shapeUpdates.fetch_add(1);
    if (!kit->withAlpha) putRows(kit, 0, 0, kit->screen.width, kit->screen.height);
    pthread_mutex_unlock(&kit->lock);
    XFlush(d);
}

void x11AskScale(Kit* kit, int scale) { kit->scaleAsked.store(scale); }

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

// The key that makes Esc, from the server's table. Asked directly, so that
// Xlib keeps no keyboard map of its own for the one key the program reads.
static KeyCode findEscapeKey(Display* d) {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(d, &first, &last);
    KeySym* syms = XGetKeyboardMapping(d, (KeyCode)first, last - first + 1, &perCode);
    if (!syms) return 0;
    KeyCode found = 0;
    for (int code = first; code <= last && !found; code++)
        for (int k = 0; k < perCode && !found; k++)
            if (syms[(code - first) * perCode + k] == XK_Escape) found = (KeyCode)code;
    XFree(syms);
    return found;
}

// Where a compositor runs (it owns the screen's _NET_WM_CM_Sn selection) the
// window is made with an alpha channel, the key colour fully transparent, as
// well as shaped: some compositors (KWin under Xwayland) show what the window
// last drew outside its shape. Elsewhere the display's own visual and the
// shape alone, as cheap as before. The choice holds for the window's life.
static void chooseVisual(Kit* kit, XSetWindowAttributes* attrs, unsigned long* mask) {
    Display* d = kit->kitDisplay;
    kit->visual = DefaultVisual(d, kit->screenNumber);
    kit->depth = DefaultDepth(d, kit->screenNumber);
    kit->withAlpha = 0;
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", kit->screenNumber);
    if (XGetSelectionOwner(d, XInternAtom(d, name, False)) == None) return;
    XVisualInfo info;
    if (!XMatchVisualInfo(d, kit->screenNumber, 32, TrueColor, &info)) return;
    kit->visual = info.visual;
    kit->depth = 32;
    kit->withAlpha = 1;
    // A visual other than the root's needs its own colour map.
    attrs->colormap = XCreateColormap(d, kit->root, info.visual, AllocNone);
    *mask |= CWColormap;
}

// picom (and compton before it) shadows every window of a dock type by its
// whole rectangle, shape or not: a dark square around the cat. This is the
// property it reads to leave one window without.
static void setNoShadow(Display* d, Window window) {
    long noShadow = 0;
    XChangeProperty(d, window, XInternAtom(d, "_COMPTON_SHADOW", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)&noShadow, 1);
}

// The root reports every top-level window's configure event: the stacking
// order is read again only when one may have changed it. The window's own
// moves change nothing there and are the most frequent by far. True when the
// stacking order may have changed.
static bool noteTopLevelConfigured(Kit* kit, Window window, Window above) {
    if (window == (Window)kit->ownTopLevel.load()) {
        if (above == kit->ownAbove) return false;
        kit->ownAbove = above;
    }
    kit->stackingChanged.store(1);
    return true;
}

// The pointer was reported moving. It ends a wait only when it is news: the
// first report since a frame took the last movement, or the first a frame
// period after a wait last ended on one that no frame has taken since. A
// mouse reports hundreds of times a second; the program hears of it at most
// once a frame.
static void notePointerMoved(Kit* kit) {
    if (!kit->pointerMoved.exchange(1) || monotonicSeconds() - kit->movementReported >= FRAME_PERIOD)
        kit->inputNoted = 1;
}

// Serves one event of the window's connection. Notes in inputNoted whether a
// frame would read anything differently after it: the window's own moves and
// properties do not count, and end no wait.
static void serveEvent(Kit* kit, XEvent* e) {
    if (x11LayoutNotice(kit, e)) kit->layoutChanged.store(1);
    x11PresenceNotice(kit, e);
    bool input = true;
    switch (e->type) {
    case FocusIn:
        if (e->xfocus.detail != NotifyPointer) kit->focused.store(1);
        break;
    case FocusOut:
        // A grab by the window manager (a key binding) leaves us active.
        if (e->xfocus.mode != NotifyGrab && e->xfocus.detail != NotifyPointer) kit->focused.store(0);
        break;
    case PropertyNotify:
        // The window's own properties are the program's and the window
        // manager's business; those of the root and the active window are the
        // desktop's.
        input = e->xproperty.window != kit->window;
        if (e->xproperty.window == kit->root && e->xproperty.atom == kit->atoms.netActiveWindow) readActiveWindow(kit);
        else if (e->xproperty.window == kit->window && e->xproperty.atom == kit->atoms.netWmState) readOwnState(kit);
        // The manager lists a client once it has given it WM_STATE, which
        // may be after its frame was mapped and read as holding none.
        if (e->xproperty.window == kit->root && e->xproperty.atom == kit->atoms.netClientList) {
            kit->stackingChanged.store(1);
            kit->clientsChanged.fetch_or(1);
        }
        // Windows on the desktop left go out of sight, those on the one shown come back.
        if (e->xproperty.window == kit->root && e->xproperty.atom == kit->atoms.netCurrentDesktop)
            kit->desktopChanged.store(1);
        break;
    case VisibilityNotify:
        input = false;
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
    case ConfigureNotify:
        // A top-level window moved, resized or restacked (from the root).
        if (e->xconfigure.event != e->xconfigure.window) {
            input = noteTopLevelConfigured(kit, e->xconfigure.window, e->xconfigure.above);
            break;
        }
        // Where the window really is, whoever moved it. A window manager's
        // frame makes the server's own report relative to the frame; the
        // manager then reports the place on the screen itself (send_event).
        if (e->xconfigure.window != kit->window) break;
        input = false;
        if (e->xconfigure.send_event || kit->parent == kit->root) {
            kit->placedX.store(e->xconfigure.x);
            kit->placedY.store(e->xconfigure.y);
            kit->placements.fetch_add(1);
            // Put elsewhere than the program sent it: by someone else.
            input = e->xconfigure.x != kit->lastX || e->xconfigure.y != kit->lastY;
        }
        break;
    case MapNotify:
    case UnmapNotify:
        if (e->xany.window == kit->window) kit->mapped.store(e->type == MapNotify);
        if ((e->type == MapNotify ? e->xmap.event : e->xunmap.event) == kit->root) {
            kit->stackingChanged.store(1);
            // A frame mapped may hold a client that was not there before.
            if (e->type == MapNotify) kit->clientsChanged.fetch_or(1);
        }
        break;
    case ReparentNotify:
        if (e->xreparent.window == kit->window) {
            kit->parent = e->xreparent.parent;
            // picom reads the shadow property of the top-level window: in a
            // manager's frame that is the frame, which must carry it too.
            if (kit->parent != kit->root) setNoShadow(kit->kitDisplay, kit->parent);
        }
        if (e->xreparent.event == kit->root) {
            kit->stackingChanged.store(1);
            kit->clientsChanged.fetch_or(2);
        }
        break;
    case CreateNotify:
        kit->stackingChanged.store(1);
        kit->clientsChanged.fetch_or(1);
        break;
    case DestroyNotify:
        if (e->xdestroywindow.event == kit->root) {
            kit->stackingChanged.store(1);
            kit->clientsChanged.fetch_or(2);
        }
        break;
    case CirculateNotify:
        kit->stackingChanged.store(1);
        break;
    case EnterNotify:
    case LeaveNotify:
        // The server sends these only where the input shape lets the pointer
        // in: the transparent part of the window is not the window.
        kit->pointerInside.store(e->type == EnterNotify);
        kit->pointerMoved.store(1);
        kit->placeTold = 0;
        break;
    case ButtonPress:
    case ButtonRelease: {
        // Buttons 4 and up are the wheel's steps.
        unsigned b = e->xbutton.button;
        int bit = b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 4 : 0;
        if (!bit) break;
        // Window managers give a dock no focus, not even on a click: the
        // click on the cat takes it, so that Esc reaches the program. The
        // window counts as active from this press on, before the server's
        // word arrives, so that the press itself is seen.
        if (e->type == ButtonPress && !kit->focused.load()) {
            XSetInputFocus(kit->kitDisplay, kit->window, RevertToPointerRoot, e->xbutton.time);
            kit->focused.store(1);
        }
        if (e->type == ButtonPress) kit->buttonsDown.fetch_or(bit);
        else kit->buttonsDown.fetch_and(~bit);
        kit->pointerMoved.store(1);
        kit->placeTold = 0;
        kit->buttonsChanged.store(1);
        break;
    }
    case KeyPress:
    case KeyRelease:
        input = e->xkey.keycode == kit->escapeKey;
        if (input) kit->escapeDown.store(e->type == KeyPress);
        break;
    case KeymapNotify:
        // The keys already held when the window gained focus.
        kit->escapeDown.store((e->xkeymap.key_vector[kit->escapeKey >> 3] >> (kit->escapeKey & 7)) & 1);
        break;
    case MappingNotify:
        input = false;
        if (e->xmapping.request == MappingKeyboard) kit->escapeKey = findEscapeKey(kit->kitDisplay);
        break;
    case GenericEvent:
        // Raw motion on the root: the pointer moved, wherever it is.
        input = false;
        if (e->xcookie.extension == kit->xiOpcode && e->xcookie.evtype == XI_RawMotion) {
            notePointerMoved(kit);
            kit->placeTold = 0;
        }
        break;
    case MotionNotify:
        // The root's motion: a warp by another program over the desktop or
        // over the cat, which raw motion does not report. It tells where the
        // pointer is, too: while no raw motion comes after it, the next frame
        // need not ask the server, nor wait for its answer.
        input = false;
        notePointerMoved(kit);
        kit->placeTold = 0;
        if (e->xmotion.window == kit->root && e->xmotion.same_screen && kit->lastX != KEEP_COORDINATE &&
            kit->lastY != KEEP_COORDINATE) {
            kit->rootX = e->xmotion.x_root;
            kit->rootY = e->xmotion.y_root;
            // Relative to where the window was sent: getMouse makes it relative to that.
            kit->windowOriginX = kit->lastX;
            kit->windowOriginY = kit->lastY;
            kit->windowX = e->xmotion.x_root - kit->lastX;
            kit->windowY = e->xmotion.y_root - kit->lastY;
            kit->placeTold = 1;
        }
        break;
    case ClientMessage:
    case NoExpose:
    case GraphicsExpose:
    case GravityNotify:
        // The close request (WM_DELETE_WINDOW) is ignored.
        input = false;
        break;
    default:
        // RandR, the screen saver and the like: a frame reads what they changed.
        break;
    }
    if (input) kit->inputNoted = 1;
}

// Serves every event the server has sent on the window's connection, without
// waiting for more, and gives the window the scale the latest layout asked for.
static void serveEvents(Kit* kit) {
    XEvent e;
    // The replies read while serving (property reads) may queue more
    // events behind them: serve until the queue stays empty.
    while (XPending(kit->kitDisplay)) {
        XNextEvent(kit->kitDisplay, &e);
        serveEvent(kit, &e);
    }
    int scale = kit->scaleAsked.load();
    if (scale != kit->scale) applyScale(kit, scale);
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
    // A dock: the window managers that hold a normal window inside the screen
    // (mutter, metacity, kwin, icewm) put a dock exactly where it is asked,
    // partly off the screen too, and every one tried keeps it above normal
    // windows. None of them gives it the focus: a click takes it (serveEvent).
    Atom windowType = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, kit->window, windowType, XA_ATOM, 32, PropModeReplace, (unsigned char*)&dock, 1);
    // Frame extents of its own, all zero until something is drawn
    // (tellDrawnMargins): a compositor takes the window for one that draws
    // its own shadow and draws none around the cat.
    kit->frameExtentsAtom = XInternAtom(d, "_GTK_FRAME_EXTENTS", False);
    kit->toldBox = DrawnBox{0, 0, kit->screen.width * kit->scale, kit->screen.height * kit->scale};
    long noMargins[4] = {0, 0, 0, 0};
    XChangeProperty(d, kit->window, kit->frameExtentsAtom, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)noMargins, 4);
    setNoShadow(d, kit->window);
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
    setSizeHints(d, kit);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{(unsigned char*)host, XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(d, kit->window, &machine);
    }
}

// Asks for raw motion on the root, which reports the pointer's movement
// wherever it is. Real devices and XTEST report it; a warp by another program
// does not. Returns the extension's opcode, 0 where XInput 2 is missing.
static int selectRawMotion(Display* d, Window root) {
    int opcode, event, error;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return 0;
    int major = 2, minor = 0;
    if (XIQueryVersion(d, &major, &minor) != Success) return 0;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, (int)sizeof bits, bits};
    if (XISelectEvents(d, root, &mask, 1) != Success) return 0;
    return opcode;
}

Kit* openWindow(int width, int height, int bpp, int flags) {
    (void)bpp;
    (void)flags;
    // One malloc arena for all threads: Xlib allocating on another thread would
    // otherwise give that thread an arena of its own, a sizeable part of our memory.
    mallopt(M_ARENA_MAX, 1);
    x11InstallErrorHandlers();
    x11WatchEndings();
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
    // The main connection hears other windows' input shapes change.
    int mainShapeEvent = 0;
    if (XShapeQueryExtension(mainDisplay, &mainShapeEvent, &shapeError)) kit->mainShapeEvent = mainShapeEvent;
    kit->currentDesktop = ALL_DESKTOPS;
    kit->desktopChanged.store(1);
    kit->display = mainDisplay;
    kit->kitDisplay = d;
    kit->screenNumber = DefaultScreen(d);
    kit->root = RootWindow(d, kit->screenNumber);
    x11InternAtoms(d, &kit->atoms);
    kit->escapeKey = findEscapeKey(d);
    kit->lastX = kit->lastY = KEEP_COORDINATE;

    pthread_mutex_init(&kit->lock, nullptr);
    kit->screen.width = width;
    kit->screen.height = height;
    kit->screen.pitch = width;
    kit->screen.pixels = (uint16_t*)std::calloc((size_t)width * height, 2);
    kit->screen.screen = kit;
    for (int i = 0; i < width * height; i++) kit->screen.pixels[i] = MASK_COLOUR_565;
    // What is shown at first: every row transparent, nothing opaque.
    kit->opaqueWords = (width + 63) / 64;
    kit->shownOpaque = (uint64_t*)std::calloc((size_t)kit->opaqueWords * height, sizeof(uint64_t));
    kit->shownHash = (uint64_t*)std::calloc((size_t)height, sizeof(uint64_t));
    kit->rowBits = (uint64_t*)std::calloc((size_t)kit->opaqueWords, sizeof(uint64_t));
    for (int y = 0; y < height; y++) kit->shownHash[y] = rowHash(kit->screen.pixels + (size_t)y * width, width);
    kit->dirtyFirst = height;
    kit->dirtyLast = -1;
    kit->shapeRects = (XRectangle*)std::calloc(X11_SHAPE_RECT_CAPACITY, sizeof(XRectangle));
    // The window is the frame buffer at the desktop's scale.
    x11OpenLayout(kit);
    const int windowWidth = width * kit->scale, windowHeight = height * kit->scale;

    XSetWindowAttributes attrs{};
    unsigned long attrMask = CWBackPixmap | CWBorderPixel | CWEventMask | CWDontPropagate;
    chooseVisual(kit, &attrs, &attrMask);
    attrs.background_pixmap = None;
    attrs.border_pixel = 0;
    attrs.event_mask = WINDOW_EVENTS | VisibilityChangeMask;
    // Clicks on the window are its own: no ancestor sees them.
    attrs.do_not_propagate_mask = ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
    kit->window = XCreateWindow(d, kit->root, 0, 0, (unsigned)windowWidth, (unsigned)windowHeight, 0, kit->depth,
                                InputOutput, kit->visual, attrMask, &attrs);
    kit->parent = kit->root;
    // The root's substructure: top-level windows mapped, moved, restacked;
    // and the pointer's motion where no other window takes it.
    XSelectInput(d, kit->root, PropertyChangeMask | SubstructureNotifyMask | PointerMotionMask);
    kit->gc = XCreateGC(d, kit->window, 0, nullptr);
    kit->band = makeBand(d, kit, windowWidth, kit->scale);
    makePicture(kit, windowWidth, windowHeight);
    kit->xiOpcode = selectRawMotion(d, kit->root);
    // Until the server has told anything, the pointer and the stacking list are asked for.
    kit->pointerMoved.store(1);
    kit->stackingChanged.store(1);
    kit->clientsChanged.store(2);

    // Transparent from the first moment: an empty shape until the program draws.
    XShapeCombineRectangles(d, kit->window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    XShapeCombineRectangles(d, kit->window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);

    setWindowProperties(kit);
    storeTitle(d, kit, WINDOW_TITLE);
    x11SetIcon(kit);
    x11OpenPresence(kit);
    XMapWindow(d, kit->window);
    // The window must exist on the server before the main connection names it.
    XSync(d, False);
    // Under Xwayland, the compositor is asked for what the X server cannot see.
    openSession(&kit->session, (uint32_t)getpid());
    // sway centres a floating X11 window again at each move it asks for, so
    // the cat would hang mid-screen: there the window goes unmanaged, where
    // Xwayland places it as asked and sway draws it above the windows.
    if (kit->session.kind == SESSION_SWAY) {
        XUnmapWindow(kit->display, kit->window);
        XSetWindowAttributes unmanaged{};
        unmanaged.override_redirect = True;
        XChangeWindowAttributes(kit->display, kit->window, CWOverrideRedirect, &unmanaged);
        XMapWindow(kit->display, kit->window);
        XFlush(kit->display);
    }
    return kit;
}

void closeWindow(Kit* kit) {
    closeSession(&kit->session);
    XDestroyWindow(kit->kitDisplay, kit->window);
    XCloseDisplay(kit->kitDisplay);
    XCloseDisplay(kit->display);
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
    // The next frame is being drawn: nothing is presented before its handover.
    kit->frameReady = 0;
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
        // Presented once the program rests (the frame wait): by then the
        // whole frame is drawn, and the erase before a redraw never shows.
        kit->wakeOwed.store(1);
    }
}

void moveWindow(Kit* kit, int x, int y) {
    // lastX, lastY and everything the server tells are desktop pixels.
    toDesktopPoint(&kit->map, &x, &y);
    if (x == KEEP_COORDINATE) x = kit->lastX;
    if (y == KEEP_COORDINATE) y = kit->lastY;
    // Someone else moved the window (the window manager, a tool): a report of
    // its place came after our last move and it is not where the cat is.
    int placements = kit->placements.load();
    bool displaced = placements != kit->placementsAtMove &&
                     (kit->placedX.load() != kit->lastX || kit->placedY.load() != kit->lastY);
    if (x == kit->lastX && y == kit->lastY && !displaced) return;
    kit->lastX = x;
    kit->lastY = y;
    kit->placementsAtMove = placements;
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
    kit->movedSinceWait = 1;
}

static bool isActive(Kit* kit) { return kit->focused.load() || kit->netActive.load(); }

static int buttonBits(unsigned mask) {
    return ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0) | ((mask & Button2Mask) ? 4 : 0);
}

// True when the pointer was reported moving since the last call.
static bool takePointerMoved(Kit* kit) { return kit->pointerMoved.exchange(0) != 0; }

// Whether the frame must ask the server where the pointer is: it was reported
// moving and no motion event told where to; or nothing can report it (no
// XInput 2); or a press on the window holds the pointer, so that neither
// the root's motion nor anything else tells of another program's warp (a
// drag made by a tool), and the carried cat must follow it frame by frame.
static bool mustAsk(Kit* kit, bool moved) {
    return (moved && !kit->placeTold) || !kit->xiOpcode || kit->buttonsDown.load();
}

// Sends the question where the pointer is; the answer is read by readPointer.
static void askPointer(Kit* kit, xcb_connection_t* c) {
    if (kit->pointerAsked) return;
    kit->pointerCookie = xcb_query_pointer(c, (xcb_window_t)kit->window);
    kit->pointerAsked = 1;
    kit->lastPointerAsk = monotonicSeconds();
    xcb_flush(c);
}

// Keeps an answer where the pointer is in rootX/rootY and windowX/windowY,
// and frees it.
static void keepPointer(Kit* kit, xcb_query_pointer_reply_t* r) {
    kit->rootX = r->root_x;
    kit->rootY = r->root_y;
    // Off this screen the pointer is nowhere near the window.
    kit->windowX = r->same_screen ? r->win_x : OFF_SCREEN;
    kit->windowY = r->same_screen ? r->win_y : OFF_SCREEN;
    kit->windowOriginX = r->root_x - r->win_x;
    kit->windowOriginY = r->root_y - r->win_y;
    kit->pointerButtons = buttonBits(r->mask);
    kit->pointerFresh = 1;
    std::free(r);
}

// Reads the asked answer into rootX/rootY and windowX/windowY.
static void readPointer(Kit* kit, xcb_connection_t* c) {
    kit->pointerAsked = 0;
    xcb_generic_error_t* error = nullptr;
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, kit->pointerCookie, &error);
    std::free(error);
    if (r) keepPointer(kit, r);
}

void x11AskPointerAfterWarp(Kit* kit) {
    xcb_connection_t* c = x11QueryConnection(kit);
    if (!c) return;
    if (kit->pointerAsked) readPointer(kit, c);
    askPointer(kit, c);
}

void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons) {
    *x = *y = *wheel = *buttons = -1;
    kit->pointerFresh = 0;
    xcb_connection_t* c = x11QueryConnection(kit);
    // Reports of watched windows arrive with the answers; keep the queue short
    // while no survey runs (menu, settings).
    x11ReadWindowReports(kit, 0);
    x11PumpSession(kit, monotonicSeconds());
    bool moved = takePointerMoved(kit);
    if (c) {
        // Movement reported since the question went out (or none asked):
        // ask now, so the frame sees where the pointer is.
        // A press or release that came after the question went out may have
        // followed a move the answer does not know yet: a press seen where the
        // pointer was a moment before misses the cat. Ask again.
        if (kit->buttonsChanged.exchange(0) && kit->pointerAsked) readPointer(kit, c);
        if (mustAsk(kit, moved)) askPointer(kit, c);
        if (kit->pointerAsked) readPointer(kit, c);
    } else {
        Window rootReturn, child;
        unsigned mask;
        if (XQueryPointer(kit->display, kit->window, &rootReturn, &child, &kit->rootX, &kit->rootY, &kit->windowX,
                          &kit->windowY, &mask)) {
            kit->windowOriginX = kit->rootX - kit->windowX;
            kit->windowOriginY = kit->rootY - kit->windowY;
            kit->pointerButtons = buttonBits(mask);
            kit->pointerFresh = 1;
        }
    }
    // The buttons pressed on the window, and those reported held last frame:
    // the window holds the pointer (the press grabbed it) until they are
    // released, even where the pointer has left its shape. The server's
    // answer, when there is one this frame, says which are still held at the
    // moment it tells the pointer's place, so a release and the last move
    // before it are seen in the same frame.
    int owned = kit->buttonsDown.load() | kit->reportedButtons;
    int held = kit->pointerFresh ? kit->pointerButtons & owned : kit->buttonsDown.load();
    kit->reportedButtons = 0;
    bool inside = kit->pointerInside.load() || owned;
    if (!isActive(kit) || !inside || kit->windowX == OFF_SCREEN) return;
    // The window may have moved under a still pointer since it was asked.
    int wx = kit->windowX, wy = kit->windowY;
    if (kit->lastX != KEEP_COORDINATE && kit->lastY != KEEP_COORDINATE) {
        wx += kit->windowOriginX - kit->lastX;
        wy += kit->windowOriginY - kit->lastY;
    }
    // The scale of the latest layout: the window takes it a moment later.
    int s = kit->map.scale, right = kit->screen.width * s - 1, bottom = kit->screen.height * s - 1;
    if (wx < 0 || wy < 0 || wx > right || wy > bottom) {
        if (!owned) return;
        // Held beyond the window (the cat kept inside the work area while the
        // pointer went over a dock): the nearest pixel of the window, so that
        // the drag goes on and its release is seen where it happens.
        wx = wx < 0 ? 0 : wx > right ? right : wx;
        wy = wy < 0 ? 0 : wy > bottom ? bottom : wy;
    }
    // The frame's pixel under the pointer: each is a scale x scale block of the window.
    *x = wx / s;
    *y = wy / s;
    *wheel = 0;
    *buttons = kit->reportedButtons = held;
}

int isKeyDown(Kit* kit, int scanCode) {
    // Only Esc has a meaning for the program.
    if (scanCode != QUIT_SCAN_CODE || !kit->escapeKey || !isActive(kit)) return 0;
    return kit->escapeDown.load();
}

double readClock(Kit* kit) {
    (void)kit;
    return monotonicSeconds();
}

// Shows the frame just drawn, if it holds anything new; the events that came
// meanwhile are served first, so a new scale is taken with it.
static void handOverFrame(Kit* kit) {
    serveEvents(kit);
    if (kit->wakeOwed.exchange(0)) kit->frameReady = 1;
    present(kit);
}

static void sleepUntil(double wake) {
    timespec until;
    double whole = (double)(long long)wake;
    until.tv_sec = (time_t)whole;
    // Rounded up: the clock read after the sleep is then at or past `wake`.
    until.tv_nsec = (long)((wake - whole) * 1e9) + 1;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec++;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Sleeps until one of the connections, or a Wayland session's descriptors,
// has something to read, or until `wake`, whichever comes first.
static void listenUntil(Kit* kit, double wake) {
    pollfd fds[2 + SESSION_FD_CAPACITY] = {{ConnectionNumber(kit->kitDisplay), POLLIN, 0},
                                           {ConnectionNumber(kit->display), POLLIN, 0}};
    int count = 2;
    for (int i = 0; i < kit->session.fdCount && i < SESSION_FD_CAPACITY; i++)
        fds[count++] = pollfd{kit->session.fds[i], POLLIN, 0};
    double left = wake - monotonicSeconds();
    if (left <= 0) return;
    timespec timeout;
    timeout.tv_sec = (time_t)left;
    // Rounded up, as sleepUntil's.
    timeout.tv_nsec = (long)((left - (double)timeout.tv_sec) * 1e9) + 1;
    if (timeout.tv_nsec >= 1000000000L) {
        timeout.tv_sec++;
        timeout.tv_nsec -= 1000000000L;
    }
    ppoll(fds, (nfds_t)count, &timeout, nullptr);
}

// The answer to a warp poll, once it has come: a pointer found elsewhere than
// last told was moved by someone that reports nothing.
static void takePolledPointer(Kit* kit, xcb_connection_t* c) {
    if (!kit->pointerAsked) return;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(c, kit->pointerCookie.sequence, &reply, &error)) return;
    kit->pointerAsked = 0;
    std::free(error);
    xcb_query_pointer_reply_t* r = (xcb_query_pointer_reply_t*)reply;
    if (!r) return;
    if (r->root_x != kit->rootX || r->root_y != kit->rootY) kit->inputNoted = 1;
    keepPointer(kit, r);
}

// Everything the server has sent so far, on both connections, without
// waiting: the window's events, the watched windows' reports and a warp
// poll's answer; and what a Wayland session's compositor told. What a frame
// would read differently is noted in inputNoted.
static void readAll(Kit* kit, xcb_connection_t* c) {
    serveEvents(kit);
    if (x11ReadWindowReports(kit, 1)) kit->inputNoted = 1;
    if (x11PumpSession(kit, monotonicSeconds())) kit->inputNoted = 1;
    if (c) takePolledPointer(kit, c);
    // Whatever a served event left to show goes out now: between frames the
    // frame buffer is whole.
    present(kit);
}

// The next frame's question about a moving pointer goes out as a wait ends
// and is answered while the frame's first steps run: only when the pointer
// was reported moving, or after the program moved it itself (asked elsewhere).
static void askForNextFrame(Kit* kit, xcb_connection_t* c) {
    if (!c || kit->cursorWarped) return;
    bool moved = takePointerMoved(kit);
    // Movement or a button reported during the wait: an answer asked before
    // it knows neither.
    if (kit->pointerAsked && (moved || kit->buttonsChanged.load())) readPointer(kit, c);
    kit->buttonsChanged.store(0);
    if (mustAsk(kit, moved)) askPointer(kit, c);
}

// A warp poll is due: nothing reported the pointer moving for a while.
static bool warpPollDue(Kit* kit, xcb_connection_t* c, double now) {
    return c && kit->xiOpcode && !kit->cursorWarped && !kit->pointerAsked && !kit->pointerMoved.load() &&
           now - kit->lastPointerAsk >= WARP_POLL_PERIOD;
}

void sleepMs(Kit* kit, int milliseconds) {
    // The program rests: its frame is complete, so now is the time to show it.
    handOverFrame(kit);
    if (milliseconds > 0) sleepUntil(monotonicSeconds() + milliseconds / 1000.0);
}

// A frame follows at the deadline whatever arrives: the wait sleeps through
// to it in one piece and reads what came after. Events wait in the socket a
// frame at most, and the window's own moves cost no wake-up of their own.
void waitUntil(Kit* kit, double deadline) {
    // The frame is complete: it goes to the screen now, not after the wait.
    handOverFrame(kit);
    x11ReapChildren();
    // A still pointer is asked about now and then, for a warp by another
    // program, which nothing reports. Asked before the wait, the answer is
    // there when the next frame reads it: waiting for it after the wait would
    // wake the program a second time.
    xcb_connection_t* c = x11QueryConnection(kit);
    if (warpPollDue(kit, c, monotonicSeconds() + FRAME_PERIOD / 2)) {
        kit->buttonsChanged.store(0);
        askPointer(kit, c);
    }
    while (monotonicSeconds() < deadline) sleepUntil(deadline);
    kit->movedSinceWait = 0;
    serveEvents(kit);
    present(kit);
    kit->inputNoted = 0;
    askForNextFrame(kit, c);
}

// Listens to the server until the deadline. After a frame that moved the
// window it listens only until a frame period before it, and sleeps through
// that last period: an input arriving in it is read by the frame at the
// deadline anyway, and the window's own moves (whose reports arrive then)
// wake nothing. The pointer is polled for warps
// every WARP_POLL_PERIOD while listening. Returns non-zero when something
// a frame reads changed during the wait, whether it ended the wait early or
// came in its last period.
int waitForInput(Kit* kit, double deadline) {
    handOverFrame(kit);
    x11ReapChildren();
    xcb_connection_t* c = x11QueryConnection(kit);
    // The reports of a move just sent arrive in the first moments of the
    // wait: only then is the last period slept through rather than listened to.
    const double listenEnd = kit->movedSinceWait ? deadline - FRAME_PERIOD : deadline;
    kit->movedSinceWait = 0;
    for (;;) {
        readAll(kit, c);
        double now = monotonicSeconds();
        if (kit->inputNoted || now >= deadline) break;
        if (warpPollDue(kit, c, now)) askPointer(kit, c);
        // A movement already told of and not yet taken: more of it is no
        // news for a frame period, and is left unread in the socket.
        double quietUntil = kit->pointerMoved.load() ? kit->movementReported + FRAME_PERIOD : now;
        if (now < quietUntil) sleepUntil(quietUntil < deadline ? quietUntil : deadline);
        else if (now < listenEnd) {
            double wake = listenEnd;
            double poll = kit->lastPointerAsk + WARP_POLL_PERIOD;
            if (!kit->pointerAsked && c && kit->xiOpcode && poll < wake) wake = poll;
            // A compositor that must be asked where the pointer is, is asked
            // in its time (readAll pumps it); never sooner than its period.
            if (kit->session.askPeriod > 0) {
                double ask = kit->session.lastPointerAsk + kit->session.askPeriod;
                if (ask <= now) ask = now + kit->session.askPeriod;
                if (ask < wake) wake = ask;
            }
            listenUntil(kit, wake);
        } else
            sleepUntil(deadline);
    }
    int changed = kit->inputNoted;
    kit->inputNoted = 0;
    if (changed && kit->pointerMoved.load()) kit->movementReported = monotonicSeconds();
    // At the deadline a frame follows: its pointer is asked for now.
    if (monotonicSeconds() >= deadline) askForNextFrame(kit, c);
    return changed;
}

// Queued draws are for the tests' backend only.
int takeQueuedDraw(Kit*, double*) { return 0; }

void printLine(Kit* kit, const char* text) {
    (void)kit;
    std::fprintf(stderr, "%s\n", text);
}
