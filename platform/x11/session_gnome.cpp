// session_gnome.cpp - GNOME Shell: the program's Shell extension
// (packaging/gnome-shell/) watches for the program's bus name and reports the
// pointer, the windows and the work area to it, and moves the real pointer
// when asked. Without the extension running the session still holds the bus
// name, so an extension turned on later starts reporting at once; until it
// does, every fact stays unknown and the X server's are used.
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/x11/session.h"
#include "platform/x11/session_bus.h"
#include "platform/x11/session_gnome_rules.h"

extern char** environ;

// Where the data folder is, relative to the program's folder (set by the build).
#ifndef PURRLIX_DATA_FROM_BIN
#define PURRLIX_DATA_FROM_BIN "../share/purrlix"
#endif

// Room for the notice's title and body.
constexpr int GNOME_NOTICE_BYTES = 1024;

// The desktop notification's process, reaped by the pump once it ends.
static pid_t noticePid;

// The Shell 45 bundle's path: beside the program in the build folder, else
// under the installed data folder; the packaged path when neither is there.
static void findShell45Bundle(char* out, size_t capacity) {
    char folder[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n > 0) {
        folder[n] = '\0';
        char* slash = std::strrchr(folder, '/');
        if (slash) {
            *slash = '\0';
            char tried[PATH_MAX];
            const char* tries[] = {"", PURRLIX_DATA_FROM_BIN "/"};
            for (const char* t : tries) {
                int written = std::snprintf(tried, sizeof tried, "%s/%s%s", folder, t, GNOME_SHELL45_BUNDLE);
                if (written > 0 && (size_t)written < sizeof tried && access(tried, R_OK) == 0 &&
                    realpath(tried, out) && std::strlen(out) < capacity)
                    return;
            }
        }
    }
    std::snprintf(out, capacity, "/usr/share/purrlix/%s", GNOME_SHELL45_BUNDLE);
}

// Says once how to turn the extension on: on standard error, and as a
// desktop notification for a cat started from a menu with no terminal.
static void tellExtensionOff(Session* session, int state) {
    if (session->noticeGiven) return;
    char bundle[PATH_MAX];
    findShell45Bundle(bundle, sizeof bundle);
    static char notice[GNOME_NOTICE_BYTES];
    if (!gnomeExtensionNotice(state, bundle, notice, (int)sizeof notice)) return;
    session->noticeGiven = 1;
    char* body = std::strchr(notice, '\n');
    if (!body) return;
    *body++ = '\0';
    std::fprintf(stderr, "purrlix: %s. %s\n", notice, body);
    char* argv[] = {(char*)"notify-send", (char*)"--app-name=purrlix", (char*)"--icon=purrlix", notice, body,
                    nullptr};
    if (posix_spawnp(&noticePid, "notify-send", nullptr, nullptr, argv, environ) != 0) noticePid = 0;
}

int openGnomeSession(Session* session) {
    if (!isGnomeDesktop(std::getenv("XDG_CURRENT_DESKTOP"))) return 0;
    if (!openSessionBus(session)) return 0;
    if (!sessionBusNameHasOwner(session, "org.gnome.Shell")) {
        closeSessionBus(session);
        return 0;
    }
    int state = askGnomeExtensionState(session, GNOME_EXTENSION_UUID);
    tellExtensionOff(session, state);
    return 1;
}

void closeGnomeSession(Session* session) {
    closeSessionBus(session);
}

uint32_t pumpGnomeSession(Session* session, double) {
    if (noticePid > 0 && waitpid(noticePid, nullptr, WNOHANG) != 0) noticePid = 0;
    return pumpSessionBus(session);
}

int moveGnomePointer(Session* session, int x, int y) {
    // The extension has told the pointer once it runs: before that nobody
    // would take the call, and Xwayland's pointer is moved as before.
    if (!session->facts.pointerKnown) return 0;
    if (!callShellMovePointer(session, x, y)) return 0;
    // Told at once, as the extension will tell it a moment later: the frame
    // that moved the pointer sees it moved.
    session->facts.pointerX = x;
    session->facts.pointerY = y;
    return 1;
}
