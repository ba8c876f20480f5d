// x11_ending.cpp - how the Linux program learns it must end: a termination
// signal (the session ending, kill, Ctrl+C in a terminal, the terminal closing)
// or the X server going away.
//
// The signal handlers only raise a flag; the main loop reads it at the end of
// the frame, so the save runs on the main thread as at Esc. The frame wait is
// at most one frame long, so the flag is seen within about 30 ms.
#include <signal.h>
#include <unistd.h>
#include <atomic>
#include "platform/x11/x11.h"

// A signal handler can reach nothing else: these are the process's own.
static volatile sig_atomic_t endSignalled = 0;
static std::atomic<void (*)(void*)> lastWordsCall{nullptr};
static std::atomic<void*> lastWordsUser{nullptr};
static std::atomic<int> lastWordsTaken{0};

static void onEndSignal(int) { endSignalled = 1; }

// The X server is gone. Xlib's handler must not return, and another thread may
// hold Xlib's lock, so: the save once, from the first thread to get here, then
// _exit. A second thread waits for the first to end the process.
static int onLostServer(Display*) {
    static const char message[] = "purrlix: lost the X server\n";
    if (lastWordsTaken.exchange(1) == 0) {
        void (*call)(void*) = lastWordsCall.load();
        if (call) call(lastWordsUser.load());
        if (write(2, message, sizeof message - 1) < 0) {
            // Nothing more to say.
        }
        _exit(1);
    }
    for (;;) pause();
}

void x11WatchEndings() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep Xlib's reads whole; the frame wait sleeps to a
    // deadline and goes back to sleep after a signal, never past it.
    action.sa_flags = SA_RESTART;
    // A signal ignored from the start stays ignored: nohup's SIGHUP, and the
    // SIGINT a shell keeps from its background jobs.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
    XSetIOErrorHandler(onLostServer);
}

int endRequested(Kit* kit) {
    (void)kit;
    return endSignalled != 0;
}

void setLastWords(Kit* kit, void (*lastWords)(void* user), void* user) {
    (void)kit;
    lastWordsCall.store(nullptr);
    lastWordsUser.store(user);
    lastWordsCall.store(lastWords);
}
