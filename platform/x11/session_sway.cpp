// session_sway.cpp - sway: its IPC socket (SWAYSOCK) tells every window,
// native Wayland ones too, and moves the pointer.
//
// Messages are "i3-ipc", a 32-bit length and a 32-bit type (both in the
// machine's own byte order), then the JSON payload. One connection carries
// the subscription to window, workspace and output events; the tree is asked
// again on a fresh connection only when an event came, so a still desktop
// costs nothing.
//
// sway offers no way to ask where the pointer is. Over X11 windows (the
// cat's own included) the X server knows it. Where the X server's pointer is
// over none of its windows, it stopped where it left the last one for a
// native window, and sway is probed (session_sway_probe.cpp): a moment's
// transparent overlay is told where the pointer entered it. That takes the
// pointer from the window under it, which gets it back from a zero cursor
// move, so hover effects there blink at each probe: probes are kept to
// SWAY_PROBE_PERIOD apart.
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/x11/session.h"
#include "platform/x11/session_sway_ipc.h"
#include "platform/x11/session_sway_json.h"
#include "platform/x11/session_sway_probe.h"

namespace {

constexpr uint32_t SWAY_RUN_COMMAND = 0;
constexpr uint32_t SWAY_GET_TREE = 4;
// Probes of sway's pointer at most four a second.
constexpr double SWAY_PROBE_PERIOD = 0.25;  // s

// 1 while the overlay probe is open (sway offers the layer shell).
int swayProbing;

// The largest tree answer read whole; a desktop of 256 windows writes about
// 400 KiB. A longer answer is read as far as this and the rest discarded,
// which keeps the windows of the first outputs.
constexpr int SWAY_ANSWER_BYTES = 1 << 20;
char swayAnswer[SWAY_ANSWER_BYTES];

SwayOutput swayOutputs[SWAY_OUTPUT_CAPACITY];

// The root's rectangle, as the last tree told it: `cursor set` counts from
// its top-left corner.
ScreenRect swayLayout;

// Reads the tree and sets the facts from it; returns what changed.
uint32_t readSwayTree(Session* session) {
    int length = 0;
    if (!swayRequest(session->ipcPath, SWAY_GET_TREE, "", swayAnswer, SWAY_ANSWER_BYTES, &length)) return 0;
    int outputCount = 0;
    ScreenRect before = session->facts.workArea;
    int hadWorkArea = session->facts.workAreaKnown;
    parseSwayTree(swayAnswer, length, &session->facts, swayOutputs, &outputCount, &swayLayout);
    session->facts.windowsKnown = 1;
    uint32_t changed = SESSION_WINDOWS;
    ScreenRect area;
    if (swayWorkArea(swayOutputs, outputCount, &area)) {
        session->facts.workArea = area;
        session->facts.workAreaKnown = 1;
        if (!hadWorkArea || std::memcmp(&before, &area, sizeof area) != 0) changed |= SESSION_WORK_AREA;
    }
    return changed;
}

}  // namespace

int openSwaySession(Session* session) {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path || std::strlen(path) >= sizeof session->ipcPath) return 0;
    std::memcpy(session->ipcPath, path, std::strlen(path) + 1);
    if (!readSwayTree(session)) {
        session->ipcPath[0] = 0;
        return 0;
    }
    // Without the subscription the tree would never be asked again: then
    // sway is not worth using over the X server's own facts.
    int fd = swaySubscribe(session->ipcPath, "[\"window\",\"workspace\",\"output\"]");
    // sway before 1.8 knows no output event and refuses the whole list;
    // a workspace event comes when an output changes there as well.
    if (fd < 0) fd = swaySubscribe(session->ipcPath, "[\"window\",\"workspace\"]");
    if (fd < 0) {
        session->ipcPath[0] = 0;
        session->facts.windowsKnown = 0;
        session->facts.workAreaKnown = 0;
        session->facts.windowCount = 0;
        return 0;
    }
    session->ipcFd = fd;
    session->fds[session->fdCount++] = fd;
    swayProbing = openSwayProbe();
    if (swayProbing) session->askPeriod = SWAY_PROBE_PERIOD;
    return 1;
}

void closeSwaySession(Session* session) {
    if (swayProbing) closeSwayProbe();
    swayProbing = 0;
    if (session->ipcFd >= 0) close(session->ipcFd);
    session->ipcFd = -1;
    session->fdCount = 0;
}

static int swayProbeDue(const Session* session, double now) {
    return now - session->lastPointerAsk >= SWAY_PROBE_PERIOD || now < session->lastPointerAsk;
}

int swayAsksX11Pointer(const Session* session, double now, int x11Moved) {
    if (!swayProbing) return 0;
    // At the probes' rate; and while a place sway told (or the program's own
    // move) stands, as soon as the X server hears the pointer move, which it
    // does only over its own windows: there it speaks again.
    return swayProbeDue(session, now) || (session->facts.pointerKnown && x11Moved);
}

// Where the X server's pointer is away from its windows and a probe is due:
// asks sway, then has it give the pointer back to the window under it.
static uint32_t probeSway(Session* session, double now) {
    session->lastPointerAsk = now;
    int x = 0, y = 0;
    int found = probeSwayPointer(&x, &y);
    if (!found) {
        // The connection broke (sway gone): no more probes.
        if (!openSwayProbe()) swayProbing = 0;
    }
    char answer[256];
    int length = 0;
    swayRequest(session->ipcPath, SWAY_RUN_COMMAND, "seat - cursor move 0 0", answer, sizeof answer, &length);
    if (!found) return 0;
    SessionFacts& f = session->facts;
    uint32_t changed = (!f.pointerKnown || f.pointerX != x || f.pointerY != y) ? SESSION_POINTER : 0;
    f.pointerKnown = 1;
    f.pointerX = x;
    f.pointerY = y;
    return changed;
}

uint32_t pumpSwaySession(Session* session, double now) {
    // Over an X11 window the X server knows the pointer (sway tells Xwayland
    // of each move there, the program's own moves too). Away from them the
    // place sway told, or the program's own last move, stands until the
    // next probe.
    uint32_t changed = 0;
    int away = session->x11PointerAway;
    session->x11PointerAway = -1;
    if (!swayProbing || away == 0)
        session->facts.pointerKnown = 0;
    else if (away == 1 && swayProbeDue(session, now))
        changed |= probeSway(session, now);
    // The X server is asked at the probes' rate too, wherever the pointer is.
    if (away >= 0 && swayProbeDue(session, now)) session->lastPointerAsk = now;
    if (session->ipcFd < 0) return changed;
    int events = swayDrainEvents(session->ipcFd);
    if (events < 0) {
        // sway went away (restarted, or the session ended): the facts stay as
        // last told, and no more come.
        close(session->ipcFd);
        session->ipcFd = -1;
        session->fdCount = 0;
        return changed;
    }
    if (events == 0) return changed;
    return changed | readSwayTree(session);
}

int moveSwayPointer(Session* session, int x, int y) {
    if (!session->ipcPath[0]) return 0;
    char command[64];
    int n = swayCursorCommand(command, sizeof command, x - swayLayout.left, y - swayLayout.top);
    if (n <= 0) return 0;
    int length = 0;
    char answer[256];
    if (!swayRequest(session->ipcPath, SWAY_RUN_COMMAND, command, answer, sizeof answer, &length)) return 0;
    return swayCommandSucceeded(answer, length);
}
