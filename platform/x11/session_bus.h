// session_bus.h - the program on the session D-Bus, for the desktops whose
// own scripts report to it (KWin's script, the GNOME Shell extension).
//
// The program owns the name org.purrlix.Pet and answers, at object
// /org/purrlix/Pet, interface org.purrlix.Pet1:
//   Pointer(ii) x, y                       where the pointer is now
//   Windows(s) one window a line            see session_bus_lines.h
//   WorkArea(iiii) left, top, right, bottom  the primary monitor's, one past
// each also with doubles (dd, dddd), as a script engine may send numbers.
// What they tell lands in Session.facts; pumpSessionBus returns what changed.
//
// libsystemd (sd-bus) is loaded with dlopen only when a Wayland desktop asks
// for the bus, so a plain X11 session maps none of it. Calls to others wait
// at most SESSION_BUS_CALL_TIMEOUT_US (app/config.h keeps no platform facts,
// so it lives here).
#pragma once
#include <cstdint>
#include "platform/x11/session.h"

constexpr const char* SESSION_BUS_NAME = "org.purrlix.Pet";
constexpr const char* SESSION_BUS_PATH = "/org/purrlix/Pet";
constexpr const char* SESSION_BUS_INTERFACE = "org.purrlix.Pet1";
// µs a blocking call to another program waits for its answer.
constexpr uint64_t SESSION_BUS_CALL_TIMEOUT_US = 2000000;

// Connects, owns the name and exports the object; the bus's descriptor goes
// into session->fds. 0 when libsystemd, the bus or the name is not to be had
// (another copy of the program owns it); nothing is left open then.
int openSessionBus(Session* session);
void closeSessionBus(Session* session);
// Handles every message that arrived; never waits. Returns SESSION_* bits.
uint32_t pumpSessionBus(Session* session);
// 1 when `name` has an owner on the bus now.
int sessionBusNameHasOwner(Session* session, const char* name);

// ---- KWin: org.kde.KWin /Scripting ----
// Loads the script file under `pluginName` and starts it; one already loaded
// under that name (a copy of the program that ended without closing) is
// unloaded first. 1 when KWin took it and it runs.
int startKwinScript(Session* session, const char* path, const char* pluginName);
// Unloads it; KWin stops it and drops what it connected.
void stopKwinScript(Session* session, const char* pluginName);

// ---- GNOME: the Shell extension ----
// org.purrlix.Shell1.MovePointer(ii) on the Shell's connection; sent without
// waiting for an answer. 0 when it could not be sent.
int callShellMovePointer(Session* session, int x, int y);
// The extension's state from org.gnome.Shell.Extensions GetExtensionInfo:
// GNOME's own numbers (1 enabled, 2 disabled, 3 error, 4 out of date,
// 6 initialised, 99 uninstalled ...); 0 when GNOME Shell knows no such
// extension; -1 when it did not answer.
int askGnomeExtensionState(Session* session, const char* uuid);
