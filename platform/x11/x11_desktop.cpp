// x11_desktop.cpp - desktop services on X11 with EWMH: the work area, the
// stacking order and what the survey asks of each window, the pointer, the web
// address, the meow, the embedded resources and where the save file lives.
#include <X11/Xatom.h>
#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/config.h"
#include "platform/embedded_assets.h"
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

// Fills kit->stack with the windows below the program's own, top-most first.
static void snapshotStack(Kit* kit) {
    Display* d = kit->display;
    kit->stackCount = 0;
    static long clients[X11_STACK_CAPACITY];
    // The window manager's list runs bottom to top and names client windows.
    int n = x11ReadLongs(d, kit->root, kit->atoms.netClientListStacking, XA_WINDOW, clients, X11_STACK_CAPACITY);
    int own = -1;
    for (int i = 0; i < n; i++)
        if ((Window)clients[i] == kit->window) own = i;
    if (own >= 0) {
        for (int i = own - 1; i >= 0; i--) kit->stack[kit->stackCount++] = (Window)clients[i];
        return;
    }
    // No window manager list (or not in it yet): the root's children, also bottom to top.
    Window top = topLevelOf(d, kit->root, kit->window);
    Window rootReturn, parent, *kids = nullptr;
    unsigned count = 0;
    if (!top || !XQueryTree(d, kit->root, &rootReturn, &parent, &kids, &count)) return;
    int at = -1;
    for (unsigned i = 0; i < count; i++)
        if (kids[i] == top) at = (int)i;
    for (int i = at - 1; i >= 0 && kit->stackCount < X11_STACK_CAPACITY; i--) kit->stack[kit->stackCount++] = kids[i];
    if (kids) XFree(kids);
}

WindowHandle nextWindowBelow(Kit* kit, WindowHandle window) {
    static int cursor = 0;  // where the last answer was: the walk asks in order
    if ((Window)window == kit->window) {
        snapshotStack(kit);
        cursor = 0;
        return kit->stackCount ? (WindowHandle)kit->stack[0] : 0;
    }
    if (cursor < kit->stackCount && kit->stack[cursor] != (Window)window) {
        cursor = 0;
        while (cursor < kit->stackCount && kit->stack[cursor] != (Window)window) cursor++;
    }
    if (cursor + 1 >= kit->stackCount) return 0;
    cursor++;
    return (WindowHandle)kit->stack[cursor];
}

// ---- one window ----

uint32_t windowProcessId(Kit* kit, WindowHandle window) {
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
    int n = readText(kit, (Window)window, kit->atoms.netWmName, buffer, limit);
    if (n < 0) n = readText(kit, (Window)window, XA_WM_NAME, buffer, limit);
    return n < 0 ? 0 : n;
}

int isWindowVisible(Kit* kit, WindowHandle window) {
    XWindowAttributes a;
    unsigned before = x11ErrorCount();
    if (!XGetWindowAttributes(kit->display, (Window)window, &a) || x11ErrorCount() != before) return 0;
    return a.map_state == IsViewable;
}

int isWindowMaximised(Kit* kit, WindowHandle window) {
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

void windowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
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

// ---- the pointer ----

void getCursorPos(Kit* kit, int* x, int* y) {
    Window rootReturn, child;
    int wx, wy;
    unsigned mask;
    *x = *y = 0;
    XQueryPointer(kit->display, kit->root, &rootReturn, &child, x, y, &wx, &wy, &mask);
}

void setCursorPos(Kit* kit, int x, int y) {
    XWarpPointer(kit->display, None, kit->root, 0, 0, 0, 0, x, y);
    XFlush(kit->display);
}

// ---- the web address ----

void x11ReapChildren() {
    for (std::atomic<pid_t>& slot : children) {
        pid_t pid = slot.load();
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0) slot.store(0);
    }
}

void openWebAddress(Kit* kit, const char* address) {
    (void)kit;
    char* argv[] = {(char*)"xdg-open", (char*)address, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
    // The kit thread reaps it; only our own child is ever waited for.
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

// ---- the save file ----

// mkdir -p: every missing folder of `path` is made; existing ones are fine.
static void makeFolders(char* path) {
    for (char* p = path + 1; *p; p++) {
        if (*p != '/') continue;
        *p = 0;
        mkdir(path, 0700);
        *p = '/';
    }
    mkdir(path, 0700);
}

void saveFilePath(Kit* kit, char* out, int capacity) {
    (void)kit;
    if (capacity <= 0) return;
    out[0] = 0;
    char folder[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n > 0) {
        folder[n] = 0;
        char* slash = std::strrchr(folder, '/');
        if (slash) *slash = 0;
        if (slash && access(folder[0] ? folder : "/", W_OK) == 0) {
            std::snprintf(out, (size_t)capacity, "%s%s", folder, SAVE_FILE_NAME);
            return;
        }
    }
    // Installed where we cannot write: keep the cat in the user's state folder.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/') std::snprintf(folder, sizeof folder, "%s/purrlix", state);
    else if (home && home[0]) std::snprintf(folder, sizeof folder, "%s/.local/state/purrlix", home);
    else return;
    makeFolders(folder);
    std::snprintf(out, (size_t)capacity, "%s%s", folder, SAVE_FILE_NAME);
}
