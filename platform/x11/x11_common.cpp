// x11_common.cpp - atoms, error handlers and property reading shared by the
// window half and the desktop half of the X11 backend.
#include <X11/Xatom.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include "platform/x11/x11.h"

static std::atomic<unsigned> errorCount{0};

// A window can vanish between two calls of the survey; its errors are expected
// and only counted, so the caller reads the failed call as "nothing there".
static int onXError(Display*, XErrorEvent*) {
    errorCount.fetch_add(1);
    return 0;
}

// The X server is gone: nothing can be shown or saved any more. _exit, because
// another thread may hold Xlib's lock and exit handlers could wait on it.
static int onXIOError(Display*) {
    static const char message[] = "purrlix: lost the X server\n";
    if (write(2, message, sizeof message - 1) < 0) {
        // Nothing more to say.
    }
    _exit(1);
}

void x11InstallErrorHandlers() {
    static std::atomic<int> installed{0};
    if (installed.exchange(1)) return;
    XInitThreads();
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}

unsigned x11ErrorCount() { return errorCount.load(); }

void x11InternAtoms(Display* display, X11Atoms* atoms) {
    static const char* const NAMES[] = {
        "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE",
        "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "_NET_WM_ICON",
        "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
        "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",
        "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
        "_NET_CURRENT_DESKTOP", "_NET_SUPPORTED", "_MOTIF_WM_HINTS",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP",
        "_NET_WM_STRUT", "_NET_WM_STRUT_PARTIAL", "_NET_WM_DESKTOP", "_GTK_FRAME_EXTENTS",
    };
    constexpr int COUNT = (int)(sizeof NAMES / sizeof NAMES[0]);
    static_assert(sizeof(X11Atoms) == COUNT * sizeof(Atom), "one name for every atom");
    XInternAtoms(display, (char**)NAMES, COUNT, False, (Atom*)atoms);
}

int x11ReadLongs(Display* display, Window window, Atom property, Atom type, long* out, int capacity) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned before = x11ErrorCount();
    int status = XGetWindowProperty(display, window, property, 0, capacity, False, type, &actualType,
                                    &actualFormat, &items, &after, &data);
    int n = 0;
    if (status == Success && x11ErrorCount() == before && data && actualFormat == 32 && actualType == type) {
        // Format 32 items come as longs, whatever the size of a long.
        n = items < (unsigned long)capacity ? (int)items : capacity;
        std::memcpy(out, data, (size_t)n * sizeof(long));
    }
    if (data) XFree(data);
    return n;
}
