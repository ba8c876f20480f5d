// session.h - what a Wayland session hides from an X11 client, asked of the
// compositor itself: where the pointer is, moving it, and the top-level
// windows (native Wayland ones too) with the rectangles a user sees, their
// stacking order and their kinds.
//
// Under Xwayland the X server knows only its own clients: the pointer stops
// where it last left an X11 window, a warp moves only Xwayland's idea of it,
// and _NET_CLIENT_LIST holds no native window. So the X11 backend opens a
// Session once, at start-up, from what the session offers (WAYLAND_DISPLAY,
// XDG_CURRENT_DESKTOP, the compositors' D-Bus names and sockets). A plain X11
// session, or a Wayland one that offers none of these, gets SESSION_X11: every
// fact here stays unknown and the backend asks the X server as it always did.
//
// One file per desktop (session_kwin.cpp, session_gnome.cpp, session_sway.cpp,
// session_hyprland.cpp); session.cpp picks one and passes each call to it by
// kind. Only the program's main thread calls these. Nothing is allocated after
// openSession.
//
// Coordinates are desktop pixels, the X server's own (Xwayland's root matches
// the compositor's layout at scale 1); the backend maps them to program
// pixels as it maps the X server's answers.
#pragma once
#include <cstdint>
#include "platform/desktop.h"

enum SessionKind {
    SESSION_X11 = 0,    // nothing beyond the X server: today's facts
    SESSION_KWIN,       // KDE Plasma: a KWin script reports, KWin's fake input moves the pointer
    SESSION_GNOME,      // GNOME Shell: the program's Shell extension reports and moves
    SESSION_SWAY,       // sway: its IPC socket (SWAYSOCK)
    SESSION_HYPRLAND,   // Hyprland: its IPC socket (HYPRLAND_INSTANCE_SIGNATURE)
};

// Windows the compositor reports at most; the rest, the bottom-most, are left out.
constexpr int SESSION_WINDOW_CAPACITY = 256;
// Bytes of a window's title kept, its terminating zero included.
constexpr int SESSION_TITLE_BYTES = 64;
// Descriptors a desktop may ask the backend to wait on at most.
constexpr int SESSION_FD_CAPACITY = 4;

struct SessionWindow {
    uint32_t processId;  // 0: unknown
    int traits;          // WINDOW_* bits of platform/desktop.h, as windowTraits reports them
    int maximised;       // 1: maximised both ways, or full screen
    ScreenRect rect;     // as a user sees it: frame in, client-side shadows out
    char title[SESSION_TITLE_BYTES];
};

// What pumpSession found changed, or'ed.
constexpr uint32_t SESSION_POINTER = 1;    // pointerX/Y are new
constexpr uint32_t SESSION_WINDOWS = 2;    // the window list is new
constexpr uint32_t SESSION_WORK_AREA = 4;  // workArea is new

// What the compositor last told. A fact is used only once its `Known` is 1.
struct SessionFacts {
    int pointerKnown;
    int pointerX, pointerY;
    int windowsKnown;
    int windowCount;
    SessionWindow windows[SESSION_WINDOW_CAPACITY];  // top-most first; the program's own window included
    int workAreaKnown;
    ScreenRect workArea;  // the primary monitor's, less panels and docks
};

struct SessionBus;  // the D-Bus connection of session_bus.cpp, for KWin and GNOME; opaque

struct Session {
    SessionKind kind;
    SessionFacts facts;
    // Descriptors the backend adds to its wait (POLLIN): facts arrive on them.
    int fds[SESSION_FD_CAPACITY];
    int fdCount;
    uint32_t ownProcessId;
    // Each desktop's own connection; unused ones stay empty.
    SessionBus* bus;      // KWin and GNOME
    int ipcFd;            // sway and Hyprland: the event subscription; -1 none
    char ipcPath[108];    // sway and Hyprland: the request socket's path
    double lastPointerAsk;  // s, monotonic: where the pointer must be asked for, not told
    // s; > 0 where the compositor tells nobody of the pointer's moves and
    // pumpSession asks for its place: the backend's wait then lets it pump
    // this often, so that a pointer moving over native windows ends the wait.
    double askPeriod;
    int noticeGiven;        // 1: a plain word to the user about this desktop was printed once
    // The backend's word, given before a pump when sessionAsksX11Pointer asks
    // for it: 1 while the X server sees its pointer over none of its own
    // windows (stopped where it left the last one), so only the compositor
    // can tell where it is; 0 over one of them; -1 not asked. Counts for
    // that one pump.
    int x11PointerAway;
};

// Once, at start-up, after the X display is open, on a record that starts
// zeroed (the Kit's is). Chooses the desktop from the environment and what
// answers; never fails: SESSION_X11 when nothing does.
SessionKind openSession(Session* session, uint32_t ownProcessId);
void closeSession(Session* session);
// Reads whatever arrived on the descriptors, and asks where the desktop offers
// no notices; never blocks for long. Returns the SESSION_* bits of what changed.
uint32_t pumpSession(Session* session, double now);
// 1 when the next pump needs x11PointerAway: the desktop would ask the
// compositor for the pointer, which costs it something, only where the X
// server cannot see it. x11Moved: the X server reported the pointer moving
// since the last pump, so it may be over one of its windows again.
int sessionAsksX11Pointer(const Session* session, double now, int x11Moved);
// Moves the real pointer to (x, y); 0 when this session cannot, and the
// backend warps Xwayland's pointer as before.
int moveSessionPointer(Session* session, int x, int y);

// The windows below the program's own, top-most first, as indexes into
// facts->windows (at most SESSION_WINDOW_CAPACITY); returns how many. The
// compositor's list stands for the whole stacking order, X11 clients
// included: what lies below the top-most window of the program's process, or
// all of it while the compositor has not listed that window yet. The
// program's own windows are never among them.
int sessionWindowsBelow(const SessionFacts* facts, uint32_t ownProcessId, int* out);

// ---- each desktop, called by session.cpp only ----
int openKwinSession(Session* session);
void closeKwinSession(Session* session);
uint32_t pumpKwinSession(Session* session, double now);
int moveKwinPointer(Session* session, int x, int y);

int openGnomeSession(Session* session);
void closeGnomeSession(Session* session);
uint32_t pumpGnomeSession(Session* session, double now);
int moveGnomePointer(Session* session, int x, int y);

int openSwaySession(Session* session);
void closeSwaySession(Session* session);
uint32_t pumpSwaySession(Session* session, double now);
int swayAsksX11Pointer(const Session* session, double now, int x11Moved);
int moveSwayPointer(Session* session, int x, int y);

int openHyprlandSession(Session* session);
void closeHyprlandSession(Session* session);
uint32_t pumpHyprlandSession(Session* session, double now);
int moveHyprlandPointer(Session* session, int x, int y);
