/* desktop_window.c - the desktop's picture as a desktop shell draws it: a window of
 * the desktop type, as large as the screen, filled with one grey (#a0a0a0),
 * kept below the others by the window manager and never ground for the cat,
 * until it is killed. Where the root window cannot be painted (a rootless X
 * server under a Wayland compositor) it gives screenshots a known background.
 *
 * Built by tests/e2e/wayland_kwin.sh with the system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    XSetWindowAttributes attrs;
    attrs.background_pixel = 0xA0A0A0;
    Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel, &attrs);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&type, 1);
    XMapWindow(d, w);
    XFlush(d);
    for (;;) pause();
}
