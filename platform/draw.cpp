// draw.cpp - lines, boxes and the transparent copy, clipped on every side.
// Shared by every backend; drawing into the frame buffer locks the kit for the
// one call and tells it which rows changed.
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/constants.h"
#include "platform/kit.h"

static bool writable(const Image* target) { return target && !target->readOnly && target->width > 0; }

static void beginDraw(Image* target) {
    if (target->screen) lockScreen(target->screen);
}
static void endDraw(Image* target, int firstRow, int lastRow) {
    if (target->screen) unlockScreen(target->screen, firstRow, lastRow);
}

static inline int minInt(int a, int b) { return a < b ? a : b; }
static inline int maxInt(int a, int b) { return a > b ? a : b; }

// Filled rectangle, corners inclusive, already ordered; clipped here.
static void fillRect(Image* t, int x1, int y1, int x2, int y2, uint16_t p) {
    x1 = maxInt(x1, 0);
    y1 = maxInt(y1, 0);
    x2 = minInt(x2, t->width - 1);
    y2 = minInt(y2, t->height - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; y++) {
        uint16_t* row = t->pixels + (size_t)y * t->pitch;
        for (int x = x1; x <= x2; x++) row[x] = p;
    }
}

// Bresenham over the whole segment, plotting only what lies inside. Segments are
// short in this program, so clipping per pixel costs nothing worth saving.
static void plotLine(Image* t, int x1, int y1, int x2, int y2, uint16_t p) {
    int64_t dx = std::llabs((int64_t)x2 - x1), dy = -std::llabs((int64_t)y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1, y = y1;
    // A line far outside the image would be walked pixel by pixel for nothing:
    // drop it when its bounding box misses the image.
    if (maxInt(x1, x2) < 0 || minInt(x1, x2) >= t->width || maxInt(y1, y2) < 0 || minInt(y1, y2) >= t->height)
        return;
    for (;;) {
        if ((unsigned)x < (unsigned)t->width && (unsigned)y < (unsigned)t->height)
            t->pixels[(size_t)y * t->pitch + x] = p;
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Keeps a coordinate sum inside int range; far-away points stay far away.
static int addClamped(int a, int b) {
    int64_t s = (int64_t)a + b;
    if (s > 1000000000) return 1000000000;
    if (s < -1000000000) return -1000000000;
    return (int)s;
}

void drawLine(Image* target, int x1, int y1, int x2, int y2, uint32_t colour, int mode) {
    if (!writable(target)) return;
    if (mode & DRAW_RELATIVE) {
        x2 = addClamped(x1, x2);
        y2 = addClamped(y1, y2);
    }
    uint16_t p = packRgb565(colour);
    int left = minInt(x1, x2), right = maxInt(x1, x2), top = minInt(y1, y2), bottom = maxInt(y1, y2);
    int shape = mode & 3;
    beginDraw(target);
    // A box at most two pixels across in either direction is all edge: fill it in one go.
    if (shape == DRAW_FILLED_BOX || (shape == DRAW_BOX && (right - left < 2 || bottom - top < 2))) {
        fillRect(target, left, top, right, bottom, p);
    } else if (shape == DRAW_BOX) {
        fillRect(target, left, top, right, top, p);
        fillRect(target, left, bottom, right, bottom, p);
        fillRect(target, left, top, left, bottom, p);
        fillRect(target, right, top, right, bottom, p);
    } else {
        plotLine(target, x1, y1, x2, y2, p);
    }
    endDraw(target, maxInt(top, 0), minInt(bottom, target->height - 1));
}

// One row of a transparent copy between two different images.
static void copyRowKeyed(uint16_t* __restrict to, const uint16_t* __restrict from, int64_t w) {
    for (int64_t col = 0; col < w; col++) {
        uint16_t p = from[col];
        to[col] = p != MASK_COLOUR_565 ? p : to[col];
    }
}

#if defined(__SSE2__)
// Eight pixels of a transparent copy: `from` where it is not the mask colour,
// what `to` holds where it is.
static inline void putKeyed8(uint16_t* to, __m128i from, __m128i mask) {
    __m128i now = _mm_loadu_si128((const __m128i*)(const void*)to);
    __m128i transparent = _mm_cmpeq_epi16(from, mask);
    now = _mm_or_si128(_mm_and_si128(transparent, now), _mm_andnot_si128(transparent, from));
    _mm_storeu_si128((__m128i*)(void*)to, now);
}

// The eight pixels from..from + 7, last first. The compiler turns no reversed
// loop into whole steps without byte shuffles (absent from plain x86-64), so
// they are turned with the word shuffles every x86-64 has: halves swapped,
// then each half's four.
static inline __m128i loadReversed8(const uint16_t* from) {
    __m128i v = _mm_loadu_si128((const __m128i*)(const void*)from);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(v, 0x4E), 0x1B), 0x1B);
}
#endif

static inline void putKeyed(uint16_t* to, uint16_t p) {
    if (p != MASK_COLOUR_565) *to = p;
}

// One run of a transparent copy that reads its source right to left, from
// fromLast down: a row of a cell of a mirrored view.
static void copyRunKeyedBackward(uint16_t* __restrict to, const uint16_t* __restrict fromLast, int64_t n) {
    int64_t col = 0;
#if defined(__SSE2__)
    // Every frame of a cat facing right puts a 64 x 64 cell this way.
    const __m128i mask = _mm_set1_epi16((short)MASK_COLOUR_565);
    for (; col + 8 <= n; col += 8) putKeyed8(to + col, loadReversed8(fromLast - col - 7), mask);
#endif
    for (; col < n; col++) putKeyed(to + col, fromLast[-col]);
}

// w pixels of a transparent copy out of row `from` of a mirrored view, starting
// at the view's column srcX: cell by cell, each read backwards.
static void copyRowKeyedMirrored(uint16_t* to, const uint16_t* from, int64_t srcX, int64_t w, int cell) {
    for (int64_t col = 0; col < w;) {
        int64_t x = srcX + col, inCell = x % cell;
        int64_t n = cell - inCell < w - col ? cell - inCell : w - col;
        copyRunKeyedBackward(to + col, from + (x - inCell) + (cell - 1 - inCell), n);
        col += n;
    }
}

#if defined(__SSE2__)
// Eight pixels of a transparent copy into `rows` rows (one or two, `pitch`
// apart), the mask test made once for both.
static inline void putKeyed8Rows(uint16_t* to, int64_t pitch, int rows, __m128i from, __m128i mask) {
    __m128i transparent = _mm_cmpeq_epi16(from, mask);
    __m128i opaque = _mm_andnot_si128(transparent, from);
    for (int r = 0; r < rows; r++, to += pitch) {
        __m128i now = _mm_loadu_si128((const __m128i*)(const void*)to);
        _mm_storeu_si128((__m128i*)(void*)to, _mm_or_si128(_mm_and_si128(transparent, now), opaque));
    }
}
#endif

static inline void putKeyedRows(uint16_t* to, int64_t pitch, int rows, uint16_t p) {
    if (p == MASK_COLOUR_565) return;
    to[0] = p;
    if (rows > 1) to[pitch] = p;
}

// n pixels of a transparent copy from a view zoomed twice into `rows` rows (the
// two a source row shows as, or one at a clipped edge), where pixel i shows
// from[(half + i) / 2]: half is 1 when the run starts on the right half of a
// block. Every frame of the cat facing left, and the bowl, come this way.
static void copyRunKeyedDoubled(uint16_t* __restrict to, int64_t pitch, int rows, const uint16_t* __restrict from,
                                int64_t n, int half) {
    if (n <= 0) return;
    if (half) {
        putKeyedRows(to, pitch, rows, from[0]);
        to++;
        from++;
        n--;
    }
    int64_t col = 0;
#if defined(__SSE2__)
    // Eight source pixels, each twice, make sixteen.
    const __m128i mask = _mm_set1_epi16((short)MASK_COLOUR_565);
    for (; col + 16 <= n; col += 16) {
        __m128i eight = _mm_loadu_si128((const __m128i*)(const void*)(from + col / 2));
        putKeyed8Rows(to + col, pitch, rows, _mm_unpacklo_epi16(eight, eight), mask);
        putKeyed8Rows(to + col + 8, pitch, rows, _mm_unpackhi_epi16(eight, eight), mask);
    }
#endif
    for (; col < n; col++) putKeyedRows(to + col, pitch, rows, from[col >> 1]);
}

// As copyRunKeyedDoubled, reading right to left: pixel i shows
// fromLast[-((half + i) / 2)]. A row of a cell of a mirrored view zoomed twice,
// every frame of the cat facing right.
static void copyRunKeyedDoubledBackward(uint16_t* __restrict to, int64_t pitch, int rows,
                                        const uint16_t* __restrict fromLast, int64_t n, int half) {
    if (n <= 0) return;
    if (half) {
        putKeyedRows(to, pitch, rows, fromLast[0]);
        to++;
        fromLast--;
        n--;
    }
    int64_t col = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16((short)MASK_COLOUR_565);
    for (; col + 16 <= n; col += 16) {
        __m128i eight = loadReversed8(fromLast - col / 2 - 7);
        putKeyed8Rows(to + col, pitch, rows, _mm_unpacklo_epi16(eight, eight), mask);
        putKeyed8Rows(to + col + 8, pitch, rows, _mm_unpackhi_epi16(eight, eight), mask);
    }
#endif
    for (; col < n; col++) putKeyedRows(to + col, pitch, rows, fromLast[-(col >> 1)]);
}

// w pixels of a transparent copy out of source row `from` of a view zoomed
// twice, starting at the view's column srcX, into `rows` rows; mirrored cell by
// cell when cell > 0 (cell counted in the view's pixels).
static void copyRowKeyedDoubled(uint16_t* to, int64_t pitch, int rows, const uint16_t* from, int64_t srcX,
                                int64_t w, int cell) {
    if (cell <= 0) {
        copyRunKeyedDoubled(to, pitch, rows, from + (srcX >> 1), w, (int)(srcX & 1));
        return;
    }
    for (int64_t col = 0; col < w;) {
        int64_t x = srcX + col, inCell = x % cell;
        int64_t n = cell - inCell < w - col ? cell - inCell : w - col;
        // The view's column x shows the zoomed column `turned`, and the run goes
        // left from there. When `turned` is the left half of its block, the
        // next pixel already shows the source pixel before it.
        int64_t turned = (x - inCell) + (cell - 1 - inCell);
        copyRunKeyedDoubledBackward(to + col, pitch, rows, from + (turned >> 1), n, (int)((turned & 1) ^ 1));
        col += n;
    }
}

void putImage(Image* target, int x, int y, const Image* source, int sx, int sy, int sw1, int sh1) {
    if (!writable(target) || !source || source->width <= 0 || !source->pixels) return;
    int64_t w = (int64_t)sw1 + 1, h = (int64_t)sh1 + 1;
    if (w <= 0 || h <= 0) return;
    // Clip the source rectangle to the source image, moving the destination along.
    int64_t srcX = sx, srcY = sy, dstX = x, dstY = y;
    if (srcX < 0) { w += srcX; dstX -= srcX; srcX = 0; }
    if (srcY < 0) { h += srcY; dstY -= srcY; srcY = 0; }
    if (srcX + w > source->width) w = source->width - srcX;
    if (srcY + h > source->height) h = source->height - srcY;
    // Then the destination to the target, moving the source along.
    if (dstX < 0) { w += dstX; srcX -= dstX; dstX = 0; }
    if (dstY < 0) { h += dstY; srcY -= dstY; dstY = 0; }
    if (dstX + w > target->width) w = target->width - dstX;
    if (dstY + h > target->height) h = target->height - dstY;
    if (w <= 0 || h <= 0) return;
    beginDraw(target);
    // The cat facing right comes from a mirrored view of its sheet: the same
    // pixels, read right to left inside each cell (into its own source: below).
    if (source->mirrorCell > 0 && source->zoom <= 1 && source->pixels != target->pixels) {
        for (int64_t row = 0; row < h; row++)
            copyRowKeyedMirrored(target->pixels + (size_t)(dstY + row) * target->pitch + dstX,
                                 source->pixels + (size_t)(srcY + row) * source->pitch, srcX, w, source->mirrorCell);
        endDraw(target, (int)dstY, (int)(dstY + h - 1));
        return;
    }
    // The cat and the bowl are kept at their artwork's size and shown doubled:
    // each source row twice, each pixel twice, turned or not.
    if (source->zoom == 2 && source->pixels != target->pixels) {
        for (int64_t row = 0; row < h;) {
            // Both rows of a block at once, unless the clip cut it.
            int rows = ((srcY + row) & 1) == 0 && row + 1 < h ? 2 : 1;
            copyRowKeyedDoubled(target->pixels + (size_t)(dstY + row) * target->pitch + dstX, target->pitch, rows,
                                source->pixels + (size_t)((srcY + row) >> 1) * source->pitch, srcX, w,
                                source->mirrorCell);
            row += rows;
        }
        endDraw(target, (int)dstY, (int)(dstY + h - 1));
        return;
    }
    for (int64_t row = 0; row < h; row++) {
        uint16_t* to = target->pixels + (size_t)(dstY + row) * target->pitch + dstX;
        if (source->pixels != target->pixels && source->mirrorCell <= 0 && source->zoom <= 1) {
            // Every frame puts a 64 x 64 cell: written as a select of whole rows,
            // which the compiler turns into eight pixels a step.
            copyRowKeyed(to, source->pixels + (size_t)(srcY + row) * source->pitch + srcX, w);
            continue;
        }
        // Other zooms, and copies within one image's pixels, where a pixel may
        // be read after it was written: one by one.
        for (int64_t col = 0; col < w; col++) {
            uint16_t p = source->pixels[pixelIndex(source, (int)(srcX + col), (int)(srcY + row))];
            if (p != MASK_COLOUR_565) to[col] = p;
        }
    }
    endDraw(target, (int)dstY, (int)(dstY + h - 1));
}
