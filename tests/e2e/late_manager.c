/* late_manager.c - the smallest reparenting window manager, slow in one way
 * some real ones are: it maps a new window's frame first and gives the client
 * its WM_STATE a while later, then lists it in _NET_CLIENT_LIST. Anything
 * that reads the frames in that gap finds a frame with no client yet.
 *
 *   late_manager [DELAY_MS] [list-first]
 *                 DELAY_MS: the gap between mapping a frame and WM_STATE
 *                 (default 500); list-first: the client is listed in
 *                 _NET_CLIENT_LIST as its frame is mapped, before that gap,
 *                 so that nothing on the root tells of the WM_STATE given
 *                 after it
 *
 * The program's own window (title "purrlix") gets no frame: it is mapped at
 * once with its WM_STATE and kept above the others, as a dock is. Every
 * configure request is granted.
 * Runs until it is killed. Built by tests/e2e/x11_late_client.sh with the
 * system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_CLIENTS 64

static Window clients[MAX_CLIENTS];
static int clientCount;

static void setWmState(Display *d, Window w) {
    Atom wmState = XInternAtom(d, "WM_STATE", False);
    long state[2] = {NormalState, None};
    XChangeProperty(d, w, wmState, wmState, 32, PropModeReplace, (unsigned char *)state, 2);
}

static void listClient(Display *d, Window root, Window w) {
    if (clientCount < MAX_CLIENTS) clients[clientCount++] = w;
    XChangeProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                    (unsigned char *)clients, clientCount);
}

static int isProgram(Display *d, Window w) {
    char *name = NULL;
    int yes = XFetchName(d, w, &name) && name && !strcmp(name, "purrlix");
    if (name) XFree(name);
    return yes;
}

static int ignoreErrors(Display *d, XErrorEvent *e) {
    (void)d, (void)e;
    return 0;
}

int main(int argc, char **argv) {
    long delayMs = argc > 1 ? atol(argv[1]) : 500;
    int listFirst = argc > 2 && !strcmp(argv[2], "list-first");
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "late_manager: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    Window root = DefaultRootWindow(d);
    Window program = None;
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    /* Announced as the EWMH says a manager is, for whoever waits for one. */
    Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(d, check, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    (unsigned char *)&check, 1);
    XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    (unsigned char *)&check, 1);
    XChangeProperty(d, check, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, (unsigned char *)"late_manager", 12);
    XFlush(d);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ConfigureRequest) {
            XConfigureRequestEvent *r = &e.xconfigurerequest;
            XWindowChanges c;
            c.x = r->x, c.y = r->y, c.width = r->width, c.height = r->height;
            c.border_width = r->border_width, c.sibling = r->above, c.stack_mode = r->detail;
            XConfigureWindow(d, r->window, (unsigned)r->value_mask, &c);
        } else if (e.type == MapRequest) {
            Window w = e.xmaprequest.window;
            if (isProgram(d, w)) {
                program = w;
                setWmState(d, w);
                XMapRaised(d, w);
                listClient(d, root, w);
                XFlush(d);
                continue;
            }
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, w, &a)) continue;
            XSetWindowAttributes fa;
            fa.background_pixel = 0x30507a;
            Window frame = XCreateWindow(d, root, a.x, a.y, (unsigned)a.width, (unsigned)a.height, 0,
                                         CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &fa);
            XReparentWindow(d, w, frame, 0, 0);
            XMapWindow(d, frame);
            if (program != None) XRaiseWindow(d, program);
            if (listFirst) listClient(d, root, w);
            XSync(d, False);
            usleep((useconds_t)(delayMs * 1000));
            setWmState(d, w);
            XMapWindow(d, w);
            if (!listFirst) listClient(d, root, w);
            XFlush(d);
        }
    }
}
