// x11.h - what the X11 backend's files share: the Kit record, the atoms it
// interns once, and the helpers between the window half and the desktop half.
//
// Threads: the main thread makes every call, and its frame wait serves the
// window's events and presents the frame buffer. Two X connections all the
// same: the window's events and drawing on one, the desktop's questions and
// the watched windows' reports on the other, so that a survey's answers are
// never queued behind the window's events. (The fields shared with a kit
// thread of old are atomics still; only the sound thread runs beside.)
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <atomic>
#include <cstdint>
#include "platform/desktop.h"
#include "platform/desktop_map.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/x11/x11_drawn.h"
#include "platform/x11/x11_rules.h"
#include "platform/x11/session.h"

// The windows of one stacking-order snapshot; deeper stacks are cut here.
constexpr int X11_STACK_CAPACITY = 4096;
// Rectangles of the window's shape: at most one per run of opaque pixels.
constexpr int X11_SHAPE_RECT_CAPACITY = 200 * 100;

// Bytes of a title fetched with the survey's snapshot; longer asks go to the server.
constexpr int X11_TITLE_FETCH = 32;

// What the survey asks of one window, fetched for the whole stack at once.
// The properties (process, title, states, frame extents, type, struts,
// desktop, GTK's shadow, input shape) rarely change: they are kept from one
// survey to the next and fetched again only when the window reports a change
// of one of them, or is destroyed.
struct X11WindowFacts {
    Window window;
    int propertiesKnown;  // 0: fetch them with the next snapshot
    uint32_t processId;
    int titleLength;  // -1: neither _NET_WM_NAME nor WM_NAME as 8-bit text
    char title[X11_TITLE_FETCH];
    int maximised;
    int haveExtents;
    uint32_t extents[4];  // left, right, top, bottom
    long gtkExtents[4];   // _GTK_FRAME_EXTENTS, the same order; zeros when absent
    X11WindowKind kind;   // for windowTraits, with the current desktop
    int visible;
    int rectKnown;    // 0: ask the server (no frame extents published)
    ScreenRect rect;  // as a user sees it: GTK's shadow left out
};

struct X11Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState;
    Atom netWmName, utf8String, netWmPid, netWmIcon;
    Atom netWmState, netWmStateAbove, netWmStateSkipTaskbar, netWmStateSkipPager;
    Atom netWmStateMaximizedVert, netWmStateMaximizedHorz, netWmStateFullscreen;
    Atom netActiveWindow, netClientList, netClientListStacking, netFrameExtents, netWorkarea, netCurrentDesktop;
    Atom netSupported, motifWmHints;
    Atom netWmStateHidden, netWmWindowType, netWmWindowTypeDock, netWmWindowTypeDesktop;
    Atom netWmStrut, netWmStrutPartial, netWmDesktop, gtkFrameExtents;
};

// The answers to one window's questions in the survey, in flight.
struct X11FactRequests {
    int askedProperties;
    xcb_get_property_cookie_t pid, netName, name, state, extents;
    xcb_get_property_cookie_t type, strut, strutPartial, desktop, gtkExtents, wmState;
    xcb_shape_get_rectangles_cookie_t input;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
};

struct Kit {
    Display* display;     // desktop queries, pointer, keys, moves, the watched windows' reports
    Display* kitDisplay;  // the window's events, presenting, shape
    Window window;
    Window root;
    int screenNumber;
    X11Atoms atoms;
    KeyCode escapeKey;

    // ---- the frame buffer, under `lock` ----
    pthread_mutex_t lock;
    int lockDepth;              // main thread only: nesting of lockScreen
    Image screen;               // RGB565, drawn by the program
    int dirtyFirst, dirtyLast;  // rows changed since the last present; first > last: none
    int frameReady;             // the dirty rows make a complete frame, handed over; 0 once drawing goes on
    uint64_t* shownHash;        // per row: a hash of its pixels as last presented
    uint64_t* shownOpaque;      // per row: its opaque pixels as last presented, a bit each
    int opaqueWords;            // 64-bit words a row of shownOpaque
    uint64_t* rowBits;          // one row's opaque pixels as they are being presented
    std::atomic<int> wakeOwed;  // set by unlockScreen, cleared when the frame is handed over

    // ---- serving the window's events and presenting ----
    XImage* band;               // a few rows of the frame at the window's depth, on their way out
    Visual* visual;             // the window's: the display's own, or a 32-bit one with alpha
    int depth;                  // the window's depth
    int withAlpha;              // the key colour is drawn fully transparent (a compositor runs)
    GC gc;
    XRectangle* shapeRects;
    // The window's picture on the server, which is also its background: the
    // server paints whatever of the window comes into view (a move, a grown
    // shape, a window above gone) from it, with no exposure sent to us.
    Pixmap picture;
    int aboveHonoured;          // the window manager keeps us above
    double lastRaise;           // s, to give up fighting another always-on-top window
    int xiOpcode;               // the XInput extension's major opcode; 0: no raw motion
    Window parent;              // the window's parent: the root, or a window manager's frame

    // ---- written as events are served, read by frames ----
    std::atomic<int> focused;       // keyboard focus is in the window
    std::atomic<int> netActive;     // _NET_ACTIVE_WINDOW names the window
    std::atomic<int> shapeUpdates;  // how often the shape was sent; for measurements
    std::atomic<int> pointerMoved;  // the pointer may have moved since the main thread last asked
    std::atomic<int> buttonsChanged;  // a press or release came since the main thread last asked
    std::atomic<int> pointerInside; // between the window's own enter and leave: over its input shape
    std::atomic<int> buttonsDown;   // bit 0 left, 1 right, 2 middle, from the window's own button events
    std::atomic<int> escapeDown;    // Esc went down while the window had the keyboard
    std::atomic<int> placedX, placedY;  // where the window really is, from its configure events
    std::atomic<int> placements;    // how many configure events have told a position
    std::atomic<int> mapped;        // the window is mapped (map and unmap events)
    std::atomic<int> stackingChanged;  // a top-level window was restacked, mapped or unmapped since the tree was read
    std::atomic<int> clientsChanged;   // 1: top-level windows came; 2: some went or were reparented
    std::atomic<unsigned long> ownTopLevel;  // the root's child that holds the window, as the survey last found it
    Window ownAbove;            // the sibling just below ownTopLevel, from its last configure event
    // Something a frame reads changed since a wait last ended: ends the next
    // wait. The window's own moves do not count.
    int inputNoted;
    double movementReported;    // s: when a wait last ended on a movement, while no frame has taken it
    int placeTold;              // the root's last motion event told rootX/Y, and no raw motion came since

    // ---- main thread ----
    int lastX, lastY;           // where the window was last sent
    int movedSinceWait;         // the window was sent somewhere since the last wait began: its reports are due
    int placementsAtMove;       // `placements` when the window was last sent
    // The root's children as last read, bottom to top, and the client each
    // holds (the window carrying WM_STATE; 0: none, or not looked for yet).
    Window topLevels[X11_STACK_CAPACITY];
    Window topClients[X11_STACK_CAPACITY];
    // 0: not looked for yet; 1: looked for; 2: none found in a window the
    // window manager would manage (not override-redirect), to look in again.
    unsigned char topResolved[X11_STACK_CAPACITY];
    // The reading before, while the tree is read again (x11_desktop.cpp's scratch).
    Window previousTops[X11_STACK_CAPACITY];
    Window previousClients[X11_STACK_CAPACITY];
    unsigned char previousResolved[X11_STACK_CAPACITY];
    // The survey's questions in flight: one more for the own window, after the stack's.
    X11FactRequests factRequests[X11_STACK_CAPACITY + 1];
    int topCount;
    int managed;                // some top-level holds a WM_STATE client: a window manager runs
    Window stack[X11_STACK_CAPACITY];  // below the own window, top-most first
    int stackCount;
    int stackCursor;            // where nextWindowBelow last answered: the walk asks in order
    // The pointer, asked on the same connection only when it may have moved:
    // the question goes out as a frame's wait ends and its answer is read by
    // the next getMouse, so the answer costs no wait of its own.
    int pointerAsked;
    xcb_query_pointer_cookie_t pointerCookie;
    double lastPointerAsk;      // s, when the last question went out
    int rootX, rootY;           // the pointer, as last told
    int windowX, windowY;       // the pointer relative to the window, as last told
    int windowOriginX, windowOriginY;  // where the window was when that was told
    int pointerButtons;         // the buttons held then, as getMouse reports them
    int pointerFresh;           // told during this frame's getMouse
    int reportedButtons;        // what getMouse reported last
    int cursorWarped;           // setCursorPos since, and getCursorPos not called after it
    int warpX, warpY;           // where setCursorPos last sent the pointer, desktop px
    int factsValid;             // facts[current][i] belong to stack[i]
    int current;                // which of the two fact lists is this survey's; the other is the last one's
    int lastCount;              // windows in the last survey's list
    X11WindowFacts facts[2][X11_STACK_CAPACITY];
    // The own window's, fetched with each survey's batch for the next survey,
    // which asks about its own window first, before the snapshot.
    X11WindowFacts ownFacts;
    int ownFactsValid;
    // The desktop shown (_NET_CURRENT_DESKTOP; ALL_DESKTOPS when none is
    // published), read with a survey's batch after its change was heard.
    std::atomic<int> desktopChanged;
    uint32_t currentDesktop;
    int mainShapeEvent;         // the Shape extension's event code on the main connection

    // ---- the desktop's layout (x11_layout.cpp) ----
    DesktopMap map;             // main thread: desktop px <-> program px, from the latest layout
    int scale;                  // window px per frame-buffer px, as the window is now
    std::atomic<int> scaleAsked;  // the scale the main thread's latest layout asks the window for
    int rrEventBase;            // RandR's first event code; -1: no RandR
    Atom layoutAtoms[3];        // root properties whose change is a layout change
    std::atomic<int> layoutChanged;  // set by the layout's notices, cleared by queryDesktop

    // ---- keeping out of sight and the click spot (x11_presence.cpp) ----
    int saverEventBase;         // MIT-SCREEN-SAVER's first event code; -1: the server has none
    Window watchedActive;       // the active window whose states and size it hears
    int watchedFullScreen;      // that window carries the full-screen state
    std::atomic<int> saverOn;   // the screen saver runs (a locker that uses it included)
    // The active window's rectangle while it is full screen, desktop px;
    // right <= left: none. Written as events are served, read by frames.
    std::atomic<int> fullScreenLeft, fullScreenTop, fullScreenRight, fullScreenBottom;
    int hidden;                 // main thread: the window is withdrawn
    std::atomic<int> clickSpotX, clickSpotY;  // frame px around which clicks are the window's; x < 0: none
    std::atomic<int> clickSpotChanged;        // the input shape must be put again
    int shapeCount;             // rectangles of the shape last built, in shapeRects
    Atom frameExtentsAtom;      // _GTK_FRAME_EXTENTS
    DrawnBox toldBox;           // the box around the drawn part last told in it

    // ---- what a Wayland compositor tells beyond Xwayland (session.h) ----
    // Main thread. SESSION_X11 in a plain X11 session: then nothing below is used.
    Session session;
    // The survey's snapshot of the session's windows below the own one, top-most
    // first, as indexes into session.facts.windows; their handles are
    // SESSION_WINDOW_TAG | index, never an X window's id (those use 29 bits).
    int sessionStack[SESSION_WINDOW_CAPACITY];
    int sessionStackCount;
};

constexpr WindowHandle SESSION_WINDOW_TAG = 0xE0000000u;
// The session's window behind a handle the survey was given, or null.
const SessionWindow* x11SessionWindow(Kit* kit, WindowHandle window);
// Once a frame, from getMouse, and as the frame wait hears the session's
// descriptors: reads what the compositor told since. A new work area is a
// layout change for desktopChanged. Returns the SESSION_* bits of what changed.
uint32_t x11PumpSession(Kit* kit, double now);

// Interns every atom of X11Atoms in one round trip.
void x11InternAtoms(Display* display, X11Atoms* atoms);
// The error handler that never ends the program, and the lost-server handler that
// ends it at once. Installed once per process, before the first display opens.
void x11InstallErrorHandlers();
// Errors seen so far by the handler; a call that raised one reads it as failed.
unsigned x11ErrorCount();
// 32-bit property items of a window (CARDINAL, ATOM, WINDOW): copies at most
// `capacity` of them and returns how many were copied; 0 when absent.
int x11ReadLongs(Display* display, Window window, Atom property, Atom type, long* out, int capacity);
// Sets _NET_WM_ICON from the cat art; nothing when the art is missing.
void x11SetIcon(Kit* kit);
// The main connection as xcb, for the survey and the pointer: every question
// about every window of the stack is sent at once and the answers read
// together, one wait per survey instead of nine per window. Null when it is
// broken.
xcb_connection_t* x11QueryConnection(Kit* kit);
// Right after the program moved the pointer on the main connection: asks
// where the server put it, behind the move, for the next frame to read. Any
// question still unanswered from before the move is read first.
void x11AskPointerAfterWarp(Kit* kit);
// Reads what watched windows reported (changed properties, destruction); from
// the socket too when readSocket, else only what has already arrived.
// Non-zero when one of them may change the survey's answers.
int x11ReadWindowReports(Kit* kit, int readSocket);
// Before the window is made: reads the layout for the map and the scale the
// window is made at, and asks the server for RandR's change notices.
void x11OpenLayout(Kit* kit);
// For each event served: non-zero when it says the monitors, the
// work areas or the resource database's dots per inch may have changed.
int x11LayoutNotice(Kit* kit, XEvent* e);
// From the main thread: the window is to be shown at `scale` from now on. The
// window is resized, and the frame drawn again at that scale, as the next
// frame is handed over.
void x11AskScale(Kit* kit, int scale);
// Before the window is mapped: no focus asked for at the map, the screen
// saver's notices asked for, and the active window read and watched.
void x11OpenPresence(Kit* kit);
// For each event served: follows the screen saver, the active
// window and that window's full-screen state and size.
void x11PresenceNotice(Kit* kit, XEvent* e);
// As the frame is presented: the input shape, the opaque pixels (the first shapeCount
// of shapeRects) and the click spot's square.
void x11PutInputShape(Kit* kit);
// Reaps started helpers (xdg-open) without blocking; from the frame wait.
void x11ReapChildren();
// Plays a RIFF WAVE (PCM 8 or 16 bit) on the default ALSA device from a sound
// thread and returns at once; a request while one plays stops it and starts
// again from the beginning.
// Nothing happens where there is no sound device.
void x11PlayWave(const uint8_t* wave, size_t size);
// Termination signals raise endRequested's flag, and a lost server runs the
// program's last words before the process ends (x11_ending.cpp). In openWindow,
// after x11InstallErrorHandlers, whose lost-server handler this one replaces.
void x11WatchEndings();
