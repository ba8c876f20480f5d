// desktop_rules.h - the rules every backend follows for monitors and scale:
// the scale for a monitor's dots per inch, PURRLIX_SCALE, the frame buffer
// spread into scale x scale blocks, the primary monitor first. Kept free of the
// system's headers, so the unit tests on any system hold them to account.
#pragma once
#include <cstdint>
#include <cstring>
#include "platform/desktop.h"
#include "platform/kit.h"

// Program pixels shown as SCALE_LIMIT x SCALE_LIMIT blocks at the most.
constexpr int SCALE_LIMIT = 4;
// The dots per inch Windows counts as 100 %.
constexpr int BASE_DPI = 96;

// One integer scale for a monitor's dots per inch: the nearest whole multiple of
// 100 % (half rounds up), at least 1 and at most SCALE_LIMIT. A monitor at 150 %
// shows the cat at 200 %, at 125 % at 100 %: blocks stay whole pixels.
inline int scaleForDpi(int dpi) {
    if (dpi <= 0) return 1;
    int scale = (dpi + BASE_DPI / 2) / BASE_DPI;
    if (scale < 1) scale = 1;
    if (scale > SCALE_LIMIT) scale = SCALE_LIMIT;
    return scale;
}

// What the person asked for in PURRLIX_SCALE: 1 with *scale set for a whole
// number 1..SCALE_LIMIT (surrounding blanks allowed); 0 when the variable is
// unset or empty; -1 for anything else, which is then ignored.
inline int readScaleSetting(const char* text, int* scale) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') text++;
    if (!*text) return 0;
    int value = 0, digits = 0;
    while (*text >= '0' && *text <= '9' && digits < 3) {
        value = value * 10 + (*text - '0');
        text++;
        digits++;
    }
    while (*text == ' ' || *text == '\t') text++;
    if (digits == 0 || *text || value < 1 || value > SCALE_LIMIT) return -1;
    *scale = value;
    return 1;
}

// One row of the 16-bit frame buffer widened to 32 bits as the window shows
// it at this scale: each pixel repeated scale times, exactly as getPixel
// widens it, so the mask colour stays the colour key. `to` holds width * scale.
inline void spreadRow(const uint16_t* from, int width, int scale, uint32_t* to) {
    if (scale == 1) {
        for (int x = 0; x < width; x++) to[x] = (uint32_t)widenRgb565(from[x]);
        return;
    }
    for (int x = 0; x < width; x++) {
        const uint32_t colour = (uint32_t)widenRgb565(from[x]);
        for (int i = 0; i < scale; i++) *to++ = colour;
    }
}

// Rows first..last (inclusive) of the frame buffer, `width` pixels each, as
// the window shows them: each row spread and repeated scale times, top down.
// `to` holds (last - first + 1) * scale rows of width * scale.
inline void spreadRows(const uint16_t* pixels, int width, int first, int last, int scale, uint32_t* to) {
    const size_t wide = (size_t)width * (size_t)scale;
    for (int y = first; y <= last; y++) {
        uint32_t* row = to + (size_t)(y - first) * (size_t)scale * wide;
        spreadRow(pixels + (size_t)y * (size_t)width, width, scale, row);
        // The other rows of the block are copies of the first.
        for (int i = 1; i < scale; i++) std::memcpy(row + (size_t)i * wide, row, wide * sizeof *row);
    }
}

// Adds a monitor as the system lists it (in no promised order) to a layout in
// desktop pixels: the primary goes to monitors[0], the others keep their order
// behind it. Past MONITOR_CAPACITY further monitors are left out, but never the
// primary: it takes the place of the last one kept.
inline void addMonitor(DesktopLayout* layout, const Monitor& monitor, int primary) {
    int at;
    if (layout->monitorCount < MONITOR_CAPACITY) {
        at = layout->monitorCount++;
    } else if (primary) {
        at = MONITOR_CAPACITY - 1;
    } else {
        return;
    }
    if (!primary || at == 0) {
        layout->monitors[at] = monitor;
        return;
    }
    // Everything from the front moves back by one.
    for (int i = at; i > 0; i--) layout->monitors[i] = layout->monitors[i - 1];
    layout->monitors[0] = monitor;
}
