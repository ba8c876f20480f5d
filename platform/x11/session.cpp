// session.cpp - picks the desktop whose compositor can tell what Xwayland
// cannot, and passes each call to that desktop's file.
#include "platform/x11/session.h"
#include <cstdlib>

SessionKind openSession(Session* session, uint32_t ownProcessId) {
    // Field by field: the window list's pages stay untouched, and cost no
    // memory, in a session that never fills them (the Kit comes zeroed).
    session->facts.pointerKnown = session->facts.windowsKnown = session->facts.workAreaKnown = 0;
    session->facts.windowCount = 0;
    session->fdCount = 0;
    session->bus = nullptr;
    session->ipcPath[0] = 0;
    session->lastPointerAsk = 0;
    session->askPeriod = 0;
    session->noticeGiven = 0;
    session->x11PointerAway = -1;
    session->kind = SESSION_X11;
    session->ipcFd = -1;
    session->ownProcessId = ownProcessId;
    // Without a Wayland display the X server knows everything already.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) return SESSION_X11;
    // Each desktop checks its own signs (a socket, a bus name) and says no
    // quickly where they are missing, so the order only settles ties.
    if (openSwaySession(session)) return session->kind = SESSION_SWAY;
    if (openHyprlandSession(session)) return session->kind = SESSION_HYPRLAND;
    if (openKwinSession(session)) return session->kind = SESSION_KWIN;
    if (openGnomeSession(session)) return session->kind = SESSION_GNOME;
    return SESSION_X11;
}

void closeSession(Session* session) {
    switch (session->kind) {
    case SESSION_KWIN: closeKwinSession(session); break;
    case SESSION_GNOME: closeGnomeSession(session); break;
    case SESSION_SWAY: closeSwaySession(session); break;
    case SESSION_HYPRLAND: closeHyprlandSession(session); break;
    case SESSION_X11: break;
    }
    session->kind = SESSION_X11;
    session->fdCount = 0;
}

uint32_t pumpSession(Session* session, double now) {
    switch (session->kind) {
    case SESSION_KWIN: return pumpKwinSession(session, now);
    case SESSION_GNOME: return pumpGnomeSession(session, now);
    case SESSION_SWAY: return pumpSwaySession(session, now);
    case SESSION_HYPRLAND: return pumpHyprlandSession(session, now);
    case SESSION_X11: break;
    }
    return 0;
}

int sessionAsksX11Pointer(const Session* session, double now, int x11Moved) {
    return session->kind == SESSION_SWAY && swayAsksX11Pointer(session, now, x11Moved);
}

int moveSessionPointer(Session* session, int x, int y) {
    switch (session->kind) {
    case SESSION_KWIN: return moveKwinPointer(session, x, y);
    case SESSION_GNOME: return moveGnomePointer(session, x, y);
    case SESSION_SWAY: return moveSwayPointer(session, x, y);
    case SESSION_HYPRLAND: return moveHyprlandPointer(session, x, y);
    case SESSION_X11: break;
    }
    return 0;
}
