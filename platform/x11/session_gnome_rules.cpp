// session_gnome_rules.cpp - see session_gnome_rules.h.
#include "platform/x11/session_gnome_rules.h"
#include <cstdio>
#include <cstring>

// Walks XDG_CURRENT_DESKTOP one colon-separated entry at a time and matches only an entry that is
// exactly GNOME, case and all. "ubuntu:GNOME" gives 1 at its second entry; "GNOME-Flashback" gives
// 0. Null or empty gives 0.
int isGnomeDesktop(const char* currentDesktop) {
    if (!currentDesktop) return 0;
    const char* p = currentDesktop;
    while (*p) {
        const char* end = std::strchr(p, ':');
        size_t length = end ? (size_t)(end - p) : std::strlen(p);
        // The length test comes first, so an entry that merely begins with GNOME is not taken for
        // it.
        if (length == 5 && std::strncmp(p, "GNOME", 5) == 0) return 1;
        // The last entry has no colon after it, so the walk ends there.
        if (!end) break;
        p = end + 1;
    }
    return 0;
}

int gnomeExtensionNotice(int state, const char* bundlePath, char* out, int capacity) {
    if (capacity <= 0) return 0;
    // Emptied first, so every early return of 0 leaves `out` empty.
    out[0] = '\0';
    const char* title = "purrlix needs its GNOME Shell extension";
    int n = 0;
    switch (state) {
    case GNOME_EXTENSION_ENABLED:
    case GNOME_EXTENSION_ENABLING:
    // -1 is what askGnomeExtensionState returns when the Shell gave no answer.
    case -1:
        // Running, about to, or the Shell said nothing to go by: no word.
        return 0;
    case GNOME_EXTENSION_DISABLED:
    case GNOME_EXTENSION_INITIALIZED:
    case GNOME_EXTENSION_DISABLING:
        n = std::snprintf(out, (size_t)capacity,
                          "%s\nThe extension is installed but off, so the cat cannot see Wayland windows or follow "
                          "the pointer across the desktop. Turn it on with\n  gnome-extensions enable %s\nor in the "
                          "Extensions app.",
                          title, GNOME_EXTENSION_UUID);
        break;
    case GNOME_EXTENSION_OUT_OF_DATE:
        n = std::snprintf(out, (size_t)capacity,
                          "%s\nThe installed extension is written for GNOME Shell 43 and 44. With a newer Shell, "
                          "install its newer form with\n  gnome-extensions install --force %s\nthen log out and back "
                          "in, and turn it on with\n  gnome-extensions enable %s",
                          title, bundlePath, GNOME_EXTENSION_UUID);
        break;
    case GNOME_EXTENSION_ERROR:
        n = std::snprintf(out, (size_t)capacity,
                          "%s\nGNOME Shell could not start the extension; `gnome-extensions info %s` says why. "
                          "With GNOME Shell 45 or later, install its newer form with\n  gnome-extensions install "
                          "--force %s\nthen log out and back in.",
                          title, GNOME_EXTENSION_UUID, bundlePath);
        break;
    // Reached for 0 (unknown), 99 (uninstalled), 5 (downloading) and any number not listed above.
    default:
        // Unknown to the Shell, or removed: the Shell finds a newly
        // installed extension on Wayland only at the next log-in.
        n = std::snprintf(out, (size_t)capacity,
                          "%s\nGNOME Shell has not loaded the extension %s, so the cat cannot see Wayland windows "
                          "or follow the pointer across the desktop. If the purrlix package was just installed, "
                          "log out and back in, then turn it on with\n  gnome-extensions enable %s\nor in the "
                          "Extensions app. With GNOME Shell 45 or later, first install its newer form with\n  "
                          "gnome-extensions install --force %s",
                          title, GNOME_EXTENSION_UUID, GNOME_EXTENSION_UUID, bundlePath);
        break;
    }
    // snprintf gives a negative count only when formatting failed, and the buffer's contents are
    // not to be relied on then.
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length it would have written. A 1100-byte message with capacity 1024 is
    // cut to 1023 bytes plus the terminator, and 1023 is returned.
    return n < capacity ? n : capacity - 1;
}
