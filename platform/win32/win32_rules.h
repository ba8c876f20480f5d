// win32_rules.h - the Windows backend's rules for what a user sees of another
// window: which windows are panels, out of sight or see-through. Kept free of the system's headers (the
// few style bits are named here) so the unit tests hold them to account on any
// system; the backend asks the system and hands the answers to these.
#pragma once
#include <cstdint>
#include <cstring>
#include "app/config.h"
#include "platform/desktop.h"

// Style and extended style bits (winuser.h).
constexpr uint32_t STYLE_MINIMISED = 0x20000000;      // WS_MINIMIZE: what IsIconic reads
constexpr uint32_t EX_STYLE_TOPMOST = 0x00000008;     // WS_EX_TOPMOST
constexpr uint32_t EX_STYLE_TRANSPARENT = 0x00000020; // WS_EX_TRANSPARENT: the mouse passes through
constexpr uint32_t EX_STYLE_TOOLWINDOW = 0x00000080;  // WS_EX_TOOLWINDOW
constexpr uint32_t EX_STYLE_LAYERED = 0x00080000;     // WS_EX_LAYERED
// GetLayeredWindowAttributes' flags: the window's constant alpha is in force.
constexpr uint32_t LAYERED_BY_ALPHA = 0x00000002;     // LWA_ALPHA

// What a window's class says of it, which never changes for a window: the
// task bars are panels, and the desktop's own windows (the icons' window and
// the wallpaper's) are no ground. Any other class says nothing.
inline int classTraitsOf(const char* className) {
    static const char* const PANELS[] = {"Shell_TrayWnd", "Shell_SecondaryTrayWnd"};
    static const char* const DESKTOP[] = {"Progman", "WorkerW"};
    for (const char* name : PANELS)
        if (std::strcmp(className, name) == 0) return WINDOW_PANEL;
    for (const char* name : DESKTOP)
        if (std::strcmp(className, name) == 0) return WINDOW_SEE_THROUGH;
    return 0;
}

// Whether the mouse passes through the window: layered and transparent both.
inline bool isClickThrough(uint32_t exStyle) {
    const uint32_t both = EX_STYLE_LAYERED | EX_STYLE_TRANSPARENT;
    return (exStyle & both) == both;
}

// What the layered attributes say of a window the mouse passes through.
// attributesKnown is 0 when the system cannot tell them: a window drawn with
// UpdateLayeredWindow (per-pixel alpha, as the overlays of games, graphics
// drivers and screen recorders are) or one that has shown nothing yet. Such a
// window is see-through; one with a constant alpha only when that shows next
// to nothing. A colour key alone leaves the rest of the window solid.
inline int seeThroughOf(int attributesKnown, int alpha, uint32_t flags) {
    if (!attributesKnown) return WINDOW_SEE_THROUGH;
    return (flags & LAYERED_BY_ALPHA) && alpha <= SEE_THROUGH_ALPHA ? WINDOW_SEE_THROUGH : 0;
}

// Whether a window may be an application bar, and so worth the look at its
// rectangle that edgeBarOf takes: bars keep out of the task bar's list (tool
// windows) or above the others (topmost).
inline bool mayBeEdgeBar(uint32_t exStyle) { return (exStyle & (EX_STYLE_TOOLWINDOW | EX_STYLE_TOPMOST)) != 0; }

// WINDOW_PANEL for a window that lies along a whole side of a monitor in the
// band the monitor's work area leaves out on that side: an application bar,
// for which the system took that band from the work area. The rectangle and
// the layout are both in desktop pixels.
inline int edgeBarOf(const ScreenRect& window, const DesktopLayout* desktop) {
    for (int i = 0; i < desktop->monitorCount && i < MONITOR_CAPACITY; i++) {
        const ScreenRect& m = desktop->monitors[i].area;
        const ScreenRect& w = desktop->monitors[i].workArea;
        const bool across = window.left <= m.left && window.right >= m.right;
        const bool along = window.top <= m.top && window.bottom >= m.bottom;
        // The band on each side: between the monitor's edge and its work area's.
        const bool top = across && w.top > m.top && window.top <= m.top && window.bottom <= w.top &&
                         window.bottom > m.top;
        const bool bottom = across && w.bottom < m.bottom && window.bottom >= m.bottom && window.top >= w.bottom &&
                            window.top < m.bottom;
        const bool left = along && w.left > m.left && window.left <= m.left && window.right <= w.left &&
                          window.right > m.left;
        const bool right = along && w.right < m.right && window.right >= m.right && window.left >= w.right &&
                           window.left < m.right;
        if (top || bottom || left || right) return WINDOW_PANEL;
    }
    return 0;
}
