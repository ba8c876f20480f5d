// x11_rules.h - the X11 backend's rules for the desktop's layout: the work
// area a dock's strut leaves on each monitor, and the dots per inch in the
// resource database. Kept free of X's headers so the unit tests hold them to
// account on any system.
#pragma once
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
