/* dock.c - a panel as a desktop's task bar or dock is one: a window of the
 * dock type at a place of its own choosing (USPosition) that reserves a strip
 * along one edge of the root window with _NET_WM_STRUT_PARTIAL and
 * _NET_WM_STRUT, until it is killed.
 *
 *   dock EDGE SIZE [FROM TO]   EDGE is top, bottom, left or right; SIZE the
 *                              strip's depth from the root's edge in px; FROM
 *                              and TO the first and last column (top, bottom)
 *                              or row (left, right) it spans, by default the
 *                              whole edge
 *
 * Built by the tests/e2e/x11_desktop*.sh scripts with the system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 3 && argc != 5) {
        fprintf(stderr, "usage: dock top|bottom|left|right SIZE [FROM TO]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "dock: no display\n");
        return 1;
    }
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    int rootW = DisplayWidth(d, s), rootH = DisplayHeight(d, s);
    const char *edge = argv[1];
    long size = atol(argv[2]);
    int horizontal = !strcmp(edge, "top") || !strcmp(edge, "bottom");
    long from = argc == 5 ? atol(argv[3]) : 0;
    long to = argc == 5 ? atol(argv[4]) : (horizontal ? rootW : rootH) - 1;

    long strut[12] = {0};
    int x, y, w, h;
    if (!strcmp(edge, "top")) {
        strut[2] = size, strut[8] = from, strut[9] = to;
        x = (int)from, y = 0, w = (int)(to - from + 1), h = (int)size;
    } else if (!strcmp(edge, "bottom")) {
        strut[3] = size, strut[10] = from, strut[11] = to;
        x = (int)from, y = rootH - (int)size, w = (int)(to - from + 1), h = (int)size;
    } else if (!strcmp(edge, "left")) {
        strut[0] = size, strut[4] = from, strut[5] = to;
        x = 0, y = (int)from, w = (int)size, h = (int)(to - from + 1);
    } else if (!strcmp(edge, "right")) {
        strut[1] = size, strut[6] = from, strut[7] = to;
        x = rootW - (int)size, y = (int)from, w = (int)size, h = (int)(to - from + 1);
    } else {
        fprintf(stderr, "dock: EDGE is top, bottom, left or right\n");
        return 2;
    }

    XSetWindowAttributes attrs;
    attrs.background_pixel = 0x404850;
    Window win = XCreateWindow(d, root, x, y, (unsigned)w, (unsigned)h, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel, &attrs);
    XStoreName(d, win, "dock");
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dockType = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, win, type, XA_ATOM, 32, PropModeReplace, (unsigned char *)&dockType, 1);
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)strut, 12);
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)strut, 4);
    /* Without a position of its own the window manager places a dock by its policy. */
    XSizeHints hints;
    memset(&hints, 0, sizeof hints);
    hints.flags = USPosition | USSize;
    hints.x = x, hints.y = y, hints.width = w, hints.height = h;
    XSetWMNormalHints(d, win, &hints);
    XMapWindow(d, win);
    XFlush(d);
    for (;;) pause();
}
