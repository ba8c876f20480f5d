/* churn.c - a restless desktop for the fault runs: every STEP ms one window is
 * created, one moved, one maximised (through the window manager, as a person
 * would) and one destroyed, so that the cat's survey keeps meeting windows that
 * change or vanish between two of its questions. Titles and _NET_WM_PID change
 * too, to exercise what the survey keeps between ticks.
 *
 *   churn SECONDS [STEP_MS]     exits 0 after SECONDS; prints what it did
 *
 * Built by tests/e2e/x11_faults.sh with the system's C compiler. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define SLOTS 12

static unsigned long errors;

/* Windows destroyed under our own requests (by us, racing the window manager)
 * are expected; count them instead of ending. */
static int onError(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    errors++;
    return 0;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void setTitle(Display *d, Window w, Atom netName, Atom utf8, unsigned n) {
    char title[32];
    /* Now and then a title that starts like the cat's own, to tempt the copy test. */
    snprintf(title, sizeof title, n % 7 == 0 ? "purrl-%u" : "churn %u", n);
    XStoreName(d, w, title);
    XChangeProperty(d, w, netName, utf8, 8, PropModeReplace, (unsigned char *)title, (int)strlen(title));
}

int main(int argc, char **argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 60.0;
    int stepMs = argc > 2 ? atoi(argv[2]) : 50;
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "churn: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(onError);
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netPid = XInternAtom(d, "_NET_WM_PID", False);
    Atom netState = XInternAtom(d, "_NET_WM_STATE", False);
    Atom maxVert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom maxHorz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);

    Window slots[SLOTS] = {0};
    unsigned created = 0, moved = 0, maximised = 0, destroyed = 0, step = 0;
    srand(7);
    double end = now() + seconds;
    while (now() < end) {
        int s = (int)(step % SLOTS);
        /* Destroy the oldest, create a new one in its place. */
        if (slots[s]) {
            XDestroyWindow(d, slots[s]);
            slots[s] = 0;
            destroyed++;
        }
        int w = 80 + rand() % 400, h = 60 + rand() % 300;
        Window win = XCreateSimpleWindow(d, root, rand() % (width - w), 100 + rand() % (height - h - 100), (unsigned)w,
                                         (unsigned)h, 1, BlackPixel(d, screen), WhitePixel(d, screen));
        setTitle(d, win, netName, utf8, created);
        long pid = step % 3 ? (long)getpid() : (long)(1000 + step);
        XChangeProperty(d, win, netPid, XA_CARDINAL, 32, PropModeReplace, (unsigned char *)&pid, 1);
        XMapWindow(d, win);
        slots[s] = win;
        created++;

        /* Move another, and retitle it. */
        Window m = slots[(s + 3) % SLOTS];
        if (m) {
            XMoveWindow(d, m, rand() % (width - 100), 100 + rand() % (height - 200));
            setTitle(d, m, netName, utf8, step + 1000);
            moved++;
        }
        /* Ask the window manager to maximise a third, or to restore it. */
        Window x = slots[(s + 6) % SLOTS];
        if (x) {
            XEvent e = {0};
            e.xclient.type = ClientMessage;
            e.xclient.window = x;
            e.xclient.message_type = netState;
            e.xclient.format = 32;
            e.xclient.data.l[0] = step % 2 ? 1 : 0; /* add, remove */
            e.xclient.data.l[1] = (long)maxVert;
            e.xclient.data.l[2] = (long)maxHorz;
            e.xclient.data.l[3] = 1;
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            maximised++;
        }
        XFlush(d);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        step++;
        usleep((useconds_t)stepMs * 1000);
    }
    for (int i = 0; i < SLOTS; i++)
        if (slots[i]) XDestroyWindow(d, slots[i]);
    XSync(d, False);
    printf("churn: %u created, %u moved, %u maximise requests, %u destroyed, %lu X errors\n", created, moved,
           maximised, destroyed, errors);
    XCloseDisplay(d);
    return 0;
}
