// session_gnome_rules.h - what the GNOME session's answers mean, apart from
// the bus: whether the desktop is GNOME, and the words that tell a user how
// to turn the program's Shell extension on.
#pragma once

constexpr const char* GNOME_EXTENSION_UUID = "purrlix@purrlix.github.io";
// The Shell 45-and-later form, relative to the data folder (share/purrlix).
constexpr const char* GNOME_SHELL45_BUNDLE = "gnome-shell/purrlix@purrlix.github.io.shell45.zip";

// GNOME Shell's numbers for an extension's state (GetExtensionInfo "state").
constexpr int GNOME_EXTENSION_UNKNOWN = 0;  // the Shell knows no such extension
constexpr int GNOME_EXTENSION_ENABLED = 1;
constexpr int GNOME_EXTENSION_DISABLED = 2;
constexpr int GNOME_EXTENSION_ERROR = 3;
constexpr int GNOME_EXTENSION_OUT_OF_DATE = 4;
constexpr int GNOME_EXTENSION_DOWNLOADING = 5;
constexpr int GNOME_EXTENSION_INITIALIZED = 6;
constexpr int GNOME_EXTENSION_DISABLING = 7;
constexpr int GNOME_EXTENSION_ENABLING = 8;
constexpr int GNOME_EXTENSION_UNINSTALLED = 99;

// 1 when XDG_CURRENT_DESKTOP's colon-separated names include GNOME.
int isGnomeDesktop(const char* currentDesktop);

// The plain words telling a user how to turn the extension on, given its
// state (-1: the Shell did not answer) and the path of the Shell 45 bundle,
// into `out` (a title line, a newline, then the body). Returns 0, leaving
// `out` empty, when nothing needs saying: the extension runs, or the Shell
// could not be asked.
int gnomeExtensionNotice(int state, const char* bundlePath, char* out, int capacity);
