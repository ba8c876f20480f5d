/* overlay.c - a see-through overlay as screen recorders and game overlays
 * put over the desktop: an undecorated window kept above the others, as
 * large as the root window, showing only a thin red border (its bounding
 * shape), letting every click through (an empty input shape) and never
 * taking the keyboard, until it is killed.
 *
 * Built by tests/e2e/x11_desktop_panels.sh with the system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <stdio.h>
#include <unistd.h>

/* The border's width in px. */
#define BORDER 4

int main(void) {
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "overlay: no display\n");
        return 1;
    }
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    Window win = XCreateSimpleWindow(d, root, 0, 0, (unsigned)w, (unsigned)h, 0, 0, 0xc03030);
    XStoreName(d, win, "overlay");
    long pid = (long)getpid();
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)&pid, 1);
    /* Where it asks to be, at its size, without the manager's frame. */
    XSizeHints hints = {0};
    hints.flags = USPosition | USSize;
    hints.width = w, hints.height = h;
    XSetWMNormalHints(d, win, &hints);
    /* Never given the keyboard, as overlays are not. */
    XWMHints wm = {0};
    wm.flags = InputHint;
    wm.input = False;
    XSetWMHints(d, win, &wm);
    long motif[5] = {2, 0, 0, 0, 0};
    Atom motifAtom = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, win, motifAtom, motifAtom, 32, PropModeReplace, (unsigned char *)motif, 5);
    Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)&above, 1);
    XRectangle frame[4] = {{0, 0, (unsigned short)w, BORDER},
                           {0, (short)(h - BORDER), (unsigned short)w, BORDER},
                           {0, BORDER, BORDER, (unsigned short)(h - 2 * BORDER)},
                           {(short)(w - BORDER), BORDER, BORDER, (unsigned short)(h - 2 * BORDER)}};
    XShapeCombineRectangles(d, win, ShapeBounding, 0, 0, frame, 4, ShapeSet, Unsorted);
    XShapeCombineRectangles(d, win, ShapeInput, 0, 0, NULL, 0, ShapeSet, Unsorted);
    XMapWindow(d, win);
    XFlush(d);
    for (;;) pause();
}
