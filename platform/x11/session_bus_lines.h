// session_bus_lines.h - reading what a desktop's own script tells the program
// over D-Bus: the window list of Windows(s), one window a line,
//   pid TAB traits TAB maximised TAB left TAB top TAB right TAB bottom TAB title
// and the rectangles of WorkArea. Kept free of D-Bus so the unit tests hold
// the rules to account without a bus.
#pragma once
#include <cstdint>
#include <cstring>
#include "platform/x11/session.h"

// The traits a desktop may report; anything else in the number is dropped so
// a newer script cannot set bits the survey does not know.
constexpr int SESSION_KNOWN_TRAITS = WINDOW_PANEL | WINDOW_OUT_OF_SIGHT | WINDOW_SEE_THROUGH;
// Desktop px beyond which a coordinate is taken for garbage, not a window.
constexpr long SESSION_COORDINATE_LIMIT = 1L << 24;

// Reads one decimal integer (an optional minus, at least one digit) that
// ends at a tab; `at` is left past the tab. False on anything else.
inline bool readSessionField(const char** at, const char* end, long* value) {
    const char* p = *at;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        p++;
    }
    const char* digits = p;
    long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Stop growing past the limit; the line is refused below anyway.
        if (v <= SESSION_COORDINATE_LIMIT) v = v * 10 + (*p - '0');
        p++;
    }
    if (p == digits || p >= end || *p != '\t') return false;
    if (v > SESSION_COORDINATE_LIMIT) return false;
    *value = negative ? -v : v;
    *at = p + 1;
    return true;
}

// Copies a title into `out`, cut at a character boundary so no UTF-8
// sequence is left half, and control characters (tabs, a stray carriage
// return) turned into spaces for the places that show it.
inline void copySessionTitle(const char* title, const char* end, char out[SESSION_TITLE_BYTES]) {
    int n = 0;
    const char* p = title;
    while (p < end) {
        unsigned char c = (unsigned char)*p;
        int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (p + length > end || n + length > SESSION_TITLE_BYTES - 1) break;
        for (int i = 0; i < length; i++) out[n + i] = p[i];
        if (c < 0x20 || c == 0x7F) out[n] = ' ';
        n += length;
        p += length;
    }
    out[n] = '\0';
}

// Parses one line (without its newline) into `window`; false when the line
// is not a window: a field missing or not a number, or an empty rectangle.
inline bool parseSessionWindow(const char* line, const char* end, SessionWindow* window) {
    long fields[7];
    const char* at = line;
    for (long& f : fields)
        if (!readSessionField(&at, end, &f)) return false;
    long pid = fields[0], traits = fields[1], maximised = fields[2];
    if (pid < 0 || pid > 0x7FFFFFFFL || traits < 0 || (maximised != 0 && maximised != 1)) return false;
    ScreenRect rect{(int)fields[3], (int)fields[4], (int)fields[5], (int)fields[6]};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    window->processId = (uint32_t)pid;
    window->traits = (int)traits & SESSION_KNOWN_TRAITS;
    window->maximised = (int)maximised;
    window->rect = rect;
    copySessionTitle(at, end, window->title);
    return true;
}

// Parses the whole list (`length` bytes, not necessarily zero-ended) into
// `windows`, top-most first; lines that are not windows are passed over, and
// past `capacity` the rest, the bottom-most, are left out. Returns the count.
inline int parseSessionWindows(const char* text, size_t length, SessionWindow* windows, int capacity) {
    int count = 0;
    const char* p = text;
    const char* end = text + length;
    while (p < end && count < capacity) {
        const char* lineEnd = (const char*)std::memchr(p, '\n', (size_t)(end - p));
        if (!lineEnd) lineEnd = end;
        if (parseSessionWindow(p, lineEnd, &windows[count])) count++;
        p = lineEnd + 1;
    }
    return count;
}

// A work area told as four numbers; false when it is empty or absurd, and
// the fact stays as it was.
inline bool acceptSessionWorkArea(double left, double top, double right, double bottom, ScreenRect* area) {
    const double limit = (double)SESSION_COORDINATE_LIMIT;
    if (!(left >= -limit && top >= -limit && right <= limit && bottom <= limit)) return false;
    if (!(right > left && bottom > top)) return false;
    ScreenRect r{(int)(left < 0 ? left - 0.5 : left + 0.5), (int)(top < 0 ? top - 0.5 : top + 0.5),
                 (int)(right < 0 ? right - 0.5 : right + 0.5), (int)(bottom < 0 ? bottom - 0.5 : bottom + 0.5)};
    if (r.right <= r.left || r.bottom <= r.top) return false;
    *area = r;
    return true;
}
