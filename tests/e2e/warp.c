/* warp.c - moves the pointer the way another program does, with XWarpPointer
 * on its own connection: no input device is involved, so no device (or raw)
 * motion is reported for it.
 *
 *   warp X Y [STEPS STEP_MS]   warps to X, Y; with STEPS, gets there in that
 *                              many even warps from where the pointer is, one
 *                              every STEP_MS ms
 *
 * Built by tests/e2e/x11_pointer.sh with the system's C compiler. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv) {
    if (argc != 3 && argc != 5) {
        fprintf(stderr, "usage: warp X Y [STEPS STEP_MS]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "warp: no display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d), rootReturn, child;
    int x = atoi(argv[1]), y = atoi(argv[2]);
    int steps = argc == 5 ? atoi(argv[3]) : 1, stepMs = argc == 5 ? atoi(argv[4]) : 0;
    int fromX, fromY, wx, wy;
    unsigned mask;
    XQueryPointer(d, root, &rootReturn, &child, &fromX, &fromY, &wx, &wy, &mask);
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; i++) {
        XWarpPointer(d, None, root, 0, 0, 0, 0, fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps);
        XSync(d, False);
        if (i < steps) {
            struct timespec t = {stepMs / 1000, (long)(stepMs % 1000) * 1000000L};
            nanosleep(&t, NULL);
        }
    }
    XCloseDisplay(d);
    return 0;
}
