/* backdrop.c - a wallpaper as desktops set one: a pixmap of one colour made
 * the root window's background and named in _XROOTPMAP_ID and _XSETROOT_ID,
 * where compositors (picom, xfwm4) look for the desktop's picture. The pixmap
 * outlives this program (RetainPermanent).
 *
 *   backdrop RED GREEN BLUE   each 0..255
 *
 * Built by tests/e2e/x11_compositors.sh with the system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: backdrop RED GREEN BLUE\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "backdrop: no display\n");
        return 1;
    }
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    unsigned w = (unsigned)DisplayWidth(d, s), h = (unsigned)DisplayHeight(d, s);
    XColor colour;
    colour.red = (unsigned short)(atoi(argv[1]) * 257);
    colour.green = (unsigned short)(atoi(argv[2]) * 257);
    colour.blue = (unsigned short)(atoi(argv[3]) * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(d, DefaultColormap(d, s), &colour)) {
        fprintf(stderr, "backdrop: cannot allocate the colour\n");
        return 1;
    }
    Pixmap pixmap = XCreatePixmap(d, root, w, h, (unsigned)DefaultDepth(d, s));
    GC gc = XCreateGC(d, pixmap, 0, NULL);
    XSetForeground(d, gc, colour.pixel);
    XFillRectangle(d, pixmap, gc, 0, 0, w, h);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    Atom names[2] = {XInternAtom(d, "_XROOTPMAP_ID", False), XInternAtom(d, "_XSETROOT_ID", False)};
    for (int i = 0; i < 2; i++)
        XChangeProperty(d, root, names[i], XA_PIXMAP, 32, PropModeReplace, (unsigned char *)&pixmap, 1);
    XSetCloseDownMode(d, RetainPermanent);
    XCloseDisplay(d);
    return 0;
}
