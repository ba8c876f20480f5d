// desktop_map.h - between the desktop's pixels and the program's: the origin
// at the top-left corner of the primary monitor's work area, and one integer
// scale. Every backend maps what it reports and what it is given through here.
//
// Program coordinates are rounded down (floor), both for points and for each
// edge of a rectangle; going back multiplies exactly. Arithmetic is wide, and
// results are held inside the 32-bit range, so no desktop value can wrap.
#pragma once
#include <cstdint>
#include "platform/desktop.h"
#include "platform/kit.h"

struct DesktopMap {
    int originX, originY;  // desktop px: the primary monitor's work-area corner
    int scale;             // desktop px per program px, at least 1
};

inline int32_t holdInt32(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return (int32_t)v;
}

// The map a layout in desktop pixels calls for. A scale below 1 counts as 1.
inline DesktopMap desktopMapOf(const DesktopLayout* desktop) {
    DesktopMap map{0, 0, 1};
    if (desktop->monitorCount > 0) {
        map.originX = desktop->monitors[0].workArea.left;
        map.originY = desktop->monitors[0].workArea.top;
    }
    map.scale = desktop->scale > 1 ? desktop->scale : 1;
    return map;
}

// Floor division (C++ division truncates towards zero).
inline int32_t toProgramCoordinate(int64_t desktop, int64_t origin, int scale) {
    int64_t d = desktop - origin;
    int64_t q = d / scale;
    if (d % scale != 0 && d < 0) q--;
    return holdInt32(q);
}

inline int32_t toDesktopCoordinate(int64_t program, int64_t origin, int scale) {
    return holdInt32(program * scale + origin);
}

inline void toProgramPoint(const DesktopMap* map, int* x, int* y) {
    *x = toProgramCoordinate(*x, map->originX, map->scale);
    *y = toProgramCoordinate(*y, map->originY, map->scale);
}

// KEEP_COORDINATE (moveWindow's "stays where it is") passes through unchanged.
inline void toDesktopPoint(const DesktopMap* map, int* x, int* y) {
    if (*x != KEEP_COORDINATE) *x = toDesktopCoordinate(*x, map->originX, map->scale);
    if (*y != KEEP_COORDINATE) *y = toDesktopCoordinate(*y, map->originY, map->scale);
}

inline ScreenRect toProgramRect(const DesktopMap* map, ScreenRect r) {
    return ScreenRect{toProgramCoordinate(r.left, map->originX, map->scale),
                      toProgramCoordinate(r.top, map->originY, map->scale),
                      toProgramCoordinate(r.right, map->originX, map->scale),
                      toProgramCoordinate(r.bottom, map->originY, map->scale)};
}

inline ScreenRect toDesktopRect(const DesktopMap* map, ScreenRect r) {
    return ScreenRect{toDesktopCoordinate(r.left, map->originX, map->scale),
                      toDesktopCoordinate(r.top, map->originY, map->scale),
                      toDesktopCoordinate(r.right, map->originX, map->scale),
                      toDesktopCoordinate(r.bottom, map->originY, map->scale)};
}

// A layout in desktop pixels as the program sees it: the same monitors, each
// rectangle mapped, the scale kept. At most MONITOR_CAPACITY monitors; a layout
// with none becomes a single empty monitor, so monitors[0] always exists.
inline void toProgramLayout(const DesktopMap* map, const DesktopLayout* desktop, DesktopLayout* out) {
    int count = desktop->monitorCount;
    if (count > MONITOR_CAPACITY) count = MONITOR_CAPACITY;
    out->monitorCount = count > 0 ? count : 1;
    out->scale = map->scale;
    for (int i = 0; i < MONITOR_CAPACITY; i++) out->monitors[i] = Monitor{};
    for (int i = 0; i < count; i++) {
        out->monitors[i].area = toProgramRect(map, desktop->monitors[i].area);
        out->monitors[i].workArea = toProgramRect(map, desktop->monitors[i].workArea);
    }
}
