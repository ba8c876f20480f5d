// x11_rules.h - the X11 backend's rules for the desktop's layout: the work
// area a dock's strut leaves on each monitor, the dots per inch in the
// resource database, and what a user sees of a window (its kind, its visible
// edges). Kept free of X's headers so the unit tests hold them to
// account on any system.
#pragma once
#include <cstdint>
#include <cstdlib>
#include "platform/desktop.h"
// scaleForDpi and readScaleSetting: the same rules on every desktop.
#include "platform/desktop_rules.h"

// _NET_WM_STRUT_PARTIAL's twelve numbers: the widths reserved at the root
// window's left, right, top and bottom edges, then the first and last row
// (left, right) or column (top, bottom) each reservation spans, inclusive.
enum StrutField {
    STRUT_LEFT, STRUT_RIGHT, STRUT_TOP, STRUT_BOTTOM,
    STRUT_LEFT_START_Y, STRUT_LEFT_END_Y, STRUT_RIGHT_START_Y, STRUT_RIGHT_END_Y,
    STRUT_TOP_START_X, STRUT_TOP_END_X, STRUT_BOTTOM_START_X, STRUT_BOTTOM_END_X,
    STRUT_FIELDS
};

// Whether the rectangle [left, right) x [top, bottom) overlaps the monitor.
inline bool overlapsMonitor(const ScreenRect& m, long left, long top, long right, long bottom) {
    return left < right && top < bottom && left < m.right && m.left < right && top < m.bottom && m.top < bottom;
}

// Cuts a monitor's work area by one dock's reservation. Struts are measured
// from the edges of the whole root window (rootWidth x rootHeight), not the
// monitor's: a bottom panel on a short monitor beside a tall one reserves the
// difference in height too. A reservation cuts only the monitors it overlaps,
// and from the side it is anchored to. `haveRanges` is 0 for the older
// _NET_WM_STRUT, whose reservations run the whole length of their edge.
inline void cutByStrut(Monitor* monitor, const long* strut, int haveRanges, int rootWidth, int rootHeight) {
    const ScreenRect& m = monitor->area;
    ScreenRect& w = monitor->workArea;
    // The span of each reservation along its edge, [from, to).
    auto from = [&](int field) { return haveRanges ? strut[field] : 0L; };
    auto to = [&](int field, long whole) { return haveRanges ? strut[field] + 1 : whole; };
    long left = strut[STRUT_LEFT], right = strut[STRUT_RIGHT], top = strut[STRUT_TOP], bottom = strut[STRUT_BOTTOM];
    if (left > 0 &&
        overlapsMonitor(m, 0, from(STRUT_LEFT_START_Y), left, to(STRUT_LEFT_END_Y, rootHeight)) &&
        left > w.left)
        w.left = left < m.right ? (int)left : m.right;
    if (right > 0 &&
        overlapsMonitor(m, rootWidth - right, from(STRUT_RIGHT_START_Y), rootWidth,
                        to(STRUT_RIGHT_END_Y, rootHeight)) &&
        rootWidth - right < w.right)
        w.right = rootWidth - right > m.left ? (int)(rootWidth - right) : m.left;
    if (top > 0 && overlapsMonitor(m, from(STRUT_TOP_START_X), 0, to(STRUT_TOP_END_X, rootWidth), top) &&
        top > w.top)
        w.top = top < m.bottom ? (int)top : m.bottom;
    if (bottom > 0 &&
        overlapsMonitor(m, from(STRUT_BOTTOM_START_X), rootHeight - bottom, to(STRUT_BOTTOM_END_X, rootWidth),
                        rootHeight) &&
        rootHeight - bottom < w.bottom)
        w.bottom = rootHeight - bottom > m.top ? (int)(rootHeight - bottom) : m.top;
}

// The dots per inch the resource database (RESOURCE_MANAGER, as xrdb leaves
// it: "name:\tvalue" lines) gives for Xft.dpi; 0 when it gives none. A value
// with a fraction is rounded to the nearest whole number.
inline int xftDpiOf(const char* resources) {
    if (!resources) return 0;
    static const char NAME[] = "Xft.dpi";
    const char* line = resources;
    while (*line) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') p++;
        int i = 0;
        while (NAME[i] && p[i] == NAME[i]) i++;
        if (!NAME[i]) {
            p += i;
            while (*p == ' ' || *p == '\t') p++;
            if (*p == ':') {
                char* end = nullptr;
                double dpi = std::strtod(p + 1, &end);
                if (end != p + 1 && dpi > 0 && dpi < 100000) return (int)(dpi + 0.5);
            }
        }
        while (*line && *line != '\n') line++;
        if (*line) line++;
    }
    return 0;
}

// _NET_WM_DESKTOP's value for a window shown on every desktop.
constexpr uint32_t ALL_DESKTOPS = 0xFFFFFFFFu;

// Whether a strut (_NET_WM_STRUT's four numbers, or the first four of
// _NET_WM_STRUT_PARTIAL) reserves any edge: a panel set to hide leaves its
// strut in place with nothing reserved.
inline bool strutReserves(const long* strut, int count) {
    for (int i = 0; i < count && i < 4; i++)
        if (strut[i] > 0) return true;
    return false;
}

// What the survey learnt of a window's properties and input shape.
struct X11WindowKind {
    int dock;         // _NET_WM_WINDOW_TYPE_DOCK
    int desktopType;  // _NET_WM_WINDOW_TYPE_DESKTOP: the desktop's own picture and icons
    int reserves;     // a strut that reserves an edge
    int hidden;       // _NET_WM_STATE_HIDDEN, or WM_STATE's iconic state
    int noInput;      // an empty input shape: the mouse passes through it
    uint32_t desktop; // _NET_WM_DESKTOP; ALL_DESKTOPS when on all, or not published
};

// windowTraits for a window of that kind while `currentDesktop` is shown
// (ALL_DESKTOPS when the window manager publishes none): a window on another
// desktop is out of sight, one on all of them or on none said is not.
inline int windowTraitsOf(const X11WindowKind& k, uint32_t currentDesktop) {
    int traits = 0;
    if (k.dock || k.reserves) traits |= WINDOW_PANEL;
    if (k.hidden) traits |= WINDOW_OUT_OF_SIGHT;
    if (k.desktop != ALL_DESKTOPS && currentDesktop != ALL_DESKTOPS && k.desktop != currentDesktop)
        traits |= WINDOW_OUT_OF_SIGHT;
    if (k.desktopType || k.noInput) traits |= WINDOW_SEE_THROUGH;
    return traits;
}

// The part of a window's outer rectangle a user sees: GTK's client-side
// decorations draw their shadow inside the window and say how wide it is in
// _GTK_FRAME_EXTENTS (left, right, top, bottom). Extents that would leave
// nothing are not believed.
inline ScreenRect visibleRect(const ScreenRect& outer, const long* gtkExtents) {
    const long l = gtkExtents[0], r = gtkExtents[1], t = gtkExtents[2], b = gtkExtents[3];
    if (l < 0 || r < 0 || t < 0 || b < 0 || l + r >= (long)outer.right - outer.left ||
        t + b >= (long)outer.bottom - outer.top)
        return outer;
    return ScreenRect{outer.left + (int)l, outer.top + (int)t, outer.right - (int)r, outer.bottom - (int)b};
}
