// session_kwin.cpp - KDE Plasma: a KWin script (packaging/kwin/purrlix.js),
// loaded over D-Bus, reports the pointer, the windows and the work area to
// the program's bus name; KWin's fake input moves the pointer.
#include <limits.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "platform/x11/session.h"
#include "platform/x11/session_bus.h"
#include "platform/x11/session_kwin_pointer.h"

// Where the script is installed, relative to the program's folder; the build
// folder holds a copy at kwin/purrlix.js beside the program.
#ifndef PURRLIX_DATA_FROM_BIN
#define PURRLIX_DATA_FROM_BIN "../share/purrlix"
#endif

static const char* KWIN_SCRIPT_NAME = "purrlix";

// The script's path into `out`; false when neither copy is there.
static bool findKwinScript(char* out, size_t capacity) {
    char folder[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) return false;
    folder[n] = '\0';
    char* slash = std::strrchr(folder, '/');
    if (!slash) return false;
    *slash = '\0';
    const char* tries[] = {"kwin/purrlix.js", PURRLIX_DATA_FROM_BIN "/kwin/purrlix.js"};
    for (const char* t : tries) {
        int written = std::snprintf(out, capacity, "%s/%s", folder, t);
        if (written > 0 && (size_t)written < capacity && access(out, R_OK) == 0) return true;
    }
    return false;
}

int openKwinSession(Session* session) {
    char script[PATH_MAX];
    if (!findKwinScript(script, sizeof script)) return 0;
    if (!openSessionBus(session)) return 0;
    if (!sessionBusNameHasOwner(session, "org.kde.KWin") || !startKwinScript(session, script, KWIN_SCRIPT_NAME)) {
        closeSessionBus(session);
        return 0;
    }
    if (!openKwinFakeInput() && !session->noticeGiven) {
        session->noticeGiven = 1;
        std::fprintf(stderr,
                     "purrlix: KWin does not let this copy of the program move the pointer, so the cat carries "
                     "it only over X11 windows; KWin allows purrlix installed from its package.\n");
    }
    return 1;
}

void closeKwinSession(Session* session) {
    closeKwinFakeInput();
    stopKwinScript(session, KWIN_SCRIPT_NAME);
    closeSessionBus(session);
}

uint32_t pumpKwinSession(Session* session, double) { return pumpSessionBus(session); }

int moveKwinPointer(Session* session, int x, int y) {
    if (!moveKwinFakePointer(x, y)) return 0;
    // Told at once, as the script would tell it a moment later: the frame
    // that moved the pointer sees it moved.
    session->facts.pointerX = x;
    session->facts.pointerY = y;
    session->facts.pointerKnown = 1;
    return 1;
}
