// session_hyprland.cpp - Hyprland: its request socket tells the pointer, the
// windows and the monitors, and moves the pointer; its event socket says
// when the windows or workspaces changed.
//
// Written from Hyprland's documentation (the IPC page and hyprctl's JSON);
// Hyprland is not packaged in Debian 12, so this has run only against the
// stand-in of the unit tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/x11/session.h"
#include "platform/x11/session_hyprland_ipc.h"
#include "platform/x11/session_sway_ipc.h"
#include "platform/x11/session_sway_json.h"

#include <fcntl.h>

namespace {

// Hyprland cannot tell where the pointer is as it moves, only when asked:
// asked at most this often. A request costs a connection and a few hundred
// bytes each way.
constexpr double HYPRLAND_POINTER_PERIOD = 0.03;  // s
// Workspaces the monitors show at most (each monitor's own and its special one).
constexpr int HYPRLAND_SHOWN_CAPACITY = 16;
// The longest clients list read whole: about 1 KiB a window.
constexpr int HYPRLAND_ANSWER_BYTES = 512 * 1024;

char hyprlandAnswer[HYPRLAND_ANSWER_BYTES];

uint32_t readHyprlandWindows(Session* session) {
    int length = 0;
    long long shown[HYPRLAND_SHOWN_CAPACITY];
    int shownCount = 0;
    ScreenRect area{};
    uint32_t changed = 0;
    if (!hyprlandRequest(session->ipcPath, "j/monitors", hyprlandAnswer, HYPRLAND_ANSWER_BYTES, &length)) return 0;
    if (parseHyprlandMonitors(hyprlandAnswer, length, &area, shown, HYPRLAND_SHOWN_CAPACITY, &shownCount)) {
        if (!session->facts.workAreaKnown || std::memcmp(&area, &session->facts.workArea, sizeof area) != 0)
            changed |= SESSION_WORK_AREA;
        session->facts.workArea = area;
        session->facts.workAreaKnown = 1;
    }
    if (!hyprlandRequest(session->ipcPath, "j/clients", hyprlandAnswer, HYPRLAND_ANSWER_BYTES, &length))
        return changed;
    parseHyprlandClients(hyprlandAnswer, length, shown, shownCount, &session->facts);
    session->facts.windowsKnown = 1;
    return changed | SESSION_WINDOWS;
}

uint32_t askHyprlandPointer(Session* session) {
    char answer[128];
    int length = 0, x = 0, y = 0;
    if (!hyprlandRequest(session->ipcPath, "j/cursorpos", answer, sizeof answer, &length)) return 0;
    if (!parseHyprlandCursor(answer, length, &x, &y)) return 0;
    int moved = !session->facts.pointerKnown || x != session->facts.pointerX || y != session->facts.pointerY;
    session->facts.pointerKnown = 1;
    session->facts.pointerX = x;
    session->facts.pointerY = y;
    return moved ? SESSION_POINTER : 0;
}

}  // namespace

int openHyprlandSession(Session* session) {
    char eventPath[sizeof session->ipcPath];
    if (!hyprlandFindSockets(std::getenv("XDG_RUNTIME_DIR"), std::getenv("HYPRLAND_INSTANCE_SIGNATURE"),
                             session->ipcPath, eventPath, sizeof session->ipcPath))
        return 0;
    if (!(readHyprlandWindows(session) & SESSION_WINDOWS)) {
        session->ipcPath[0] = 0;
        session->facts.workAreaKnown = 0;
        return 0;
    }
    askHyprlandPointer(session);
    // Without events the windows would be read once only; the pointer is
    // asked for all the same.
    int fd = ipcConnect(eventPath);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        session->ipcFd = fd;
        session->fds[session->fdCount++] = fd;
    }
    session->askPeriod = HYPRLAND_POINTER_PERIOD;
    return 1;
}

void closeHyprlandSession(Session* session) {
    if (session->ipcFd >= 0) close(session->ipcFd);
    session->ipcFd = -1;
    session->fdCount = 0;
    session->ipcPath[0] = 0;
}

uint32_t pumpHyprlandSession(Session* session, double now) {
    uint32_t changed = 0;
    if (session->ipcFd >= 0) {
        // Every event line is a change of windows, workspaces or monitors
        // or of focus: the list is read again whatever it says.
        int events = swayDrainEvents(session->ipcFd);
        if (events < 0) {
            close(session->ipcFd);
            session->ipcFd = -1;
            session->fdCount = 0;
        } else if (events > 0) {
            changed |= readHyprlandWindows(session);
        }
    }
    if (now - session->lastPointerAsk >= HYPRLAND_POINTER_PERIOD || now < session->lastPointerAsk) {
        session->lastPointerAsk = now;
        changed |= askHyprlandPointer(session);
    }
    return changed;
}

int moveHyprlandPointer(Session* session, int x, int y) {
    if (!session->ipcPath[0]) return 0;
    char request[64], answer[64];
    int length = 0;
    std::snprintf(request, sizeof request, "dispatch movecursor %d %d", x, y);
    if (!hyprlandRequest(session->ipcPath, request, answer, sizeof answer, &length)) return 0;
    return hyprlandAnswerOk(answer, length);
}
