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
    // The sheets are built from 2 x 2 boxes, tens of thousands at a time: a small
    // box wholly inside an image skips the general path.
    if (shape != DRAW_LINE && !target->screen && right - left == 1 && bottom - top == 1 && left >= 0 &&
        top >= 0 && right < target->width && bottom < target->height) {
        uint16_t* row = target->pixels + (size_t)top * target->pitch + left;
        row[0] = row[1] = p;
        row[target->pitch] = row[target->pitch + 1] = p;
        return;
    }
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

// One run of a transparent copy that reads its source right to left, from
// fromLast down: a row of a cell of a mirrored view.
static void copyRunKeyedBackward(uint16_t* __restrict to, const uint16_t* __restrict fromLast, int64_t n) {
    int64_t col = 0;
#if defined(__SSE2__)
    // Every frame of a cat facing right puts a 64 x 64 cell this way. The
    // compiler turns no reversed loop into whole steps without byte shuffles
    // (absent from plain x86-64), so eight pixels a step are turned here with
    // the word shuffles every x86-64 has: halves swapped, then each half's four.
    const __m128i mask = _mm_set1_epi16((short)MASK_COLOUR_565);
    for (; col + 8 <= n; col += 8) {
        __m128i from = _mm_loadu_si128((const __m128i*)(const void*)(fromLast - col - 7));
        from = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(from, 0x4E), 0x1B), 0x1B);
        __m128i now = _mm_loadu_si128((const __m128i*)(void*)(to + col));
        __m128i transparent = _mm_cmpeq_epi16(from, mask);
        now = _mm_or_si128(_mm_and_si128(transparent, now), _mm_andnot_si128(transparent, from));
        _mm_storeu_si128((__m128i*)(void*)(to + col), now);
    }
#endif
    for (; col < n; col++) {
        uint16_t p = fromLast[-col];
        to[col] = p != MASK_COLOUR_565 ? p : to[col];
    }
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
    for (int64_t row = 0; row < h; row++) {
        uint16_t* to = target->pixels + (size_t)(dstY + row) * target->pitch + dstX;
        if (source->pixels != target->pixels && source->mirrorCell <= 0 && source->zoom <= 1) {
            // Every frame puts a 64 x 64 cell: written as a select of whole rows,
            // which the compiler turns into eight pixels a step.
            copyRowKeyed(to, source->pixels + (size_t)(srcY + row) * source->pitch + srcX, w);
            continue;
        }
        // A zoomed view (the bowl, 32 x 32 while the cat eats), and copies
        // within one image's pixels, where a pixel may be read after it was
        // written: one by one.
        for (int64_t col = 0; col < w; col++) {
            uint16_t p = source->pixels[pixelIndex(source, (int)(srcX + col), (int)(srcY + row))];
            if (p != MASK_COLOUR_565) to[col] = p;
        }
    }
    endDraw(target, (int)dstY, (int)(dstY + h - 1));
}
