// kit.h - the graphics kit: the pet's window, its 16-bit frame buffer, images,
// drawing, mouse, keys, clock and sleep.
//
// Two halves. The drawing half (images, lines, boxes, pixels, transparent copy,
// text) is portable code in platform/ shared by every backend, and is what the
// tests exercise for real. The window half is one backend chosen at link time:
// platform/x11/, platform/win32/ or platform/scripted/ (tests).
//
// Colours go in as 0xAARRGGBB and are stored as RGB565 from the top 5, 6 and 5
// bits; alpha is ignored. Every drawing call clips against its target, and every
// copy clips against its source: nothing is ever read or written outside an image.
//
// Threads: only the program's main thread calls these. A backend may show the
// frame buffer from a thread of its own; drawing into the screen image takes the
// kit's lock (lockScreen/unlockScreen) for the duration of the one call.
#pragma once
#include <cstddef>
#include <cstdint>

struct Kit;  // the backend's own record; only the backend sees inside it

using WindowHandle = uintptr_t;  // a desktop window; 0 = none

// An image at the frame buffer's depth. pitch is in pixels. `screen` is set only on
// the frame buffer, whose drawing must lock that kit. A resource image points into
// read-only resource bytes (owned is 0); drawing into it is ignored. A mirrored
// view reads another image's pixels with every cell of `mirrorCell` columns
// turned left to right, a zoomed view shows each of them as a `zoom` x `zoom`
// block; both are read-only too.
struct Image {
    int width;
    int height;
    int pitch;
    uint16_t* pixels;
    int owned;       // 1: pixels allocated by createImage; 0: a view
    int readOnly;    // 1: a resource read in place, or a mirrored or zoomed view
    Kit* screen;     // non-null only for the frame buffer
    int mirrorCell;  // px; > 0 only on a mirrored view: the width of its cells
    int zoom;        // > 1 only on a zoomed view: its pixels per source pixel, each way
};

// drawLine modes; DRAW_RELATIVE may be or'ed in: the second point is then an
// offset from the first.
constexpr int DRAW_LINE = 0;
constexpr int DRAW_BOX = 1;
constexpr int DRAW_FILLED_BOX = 2;
constexpr int DRAW_RELATIVE = 4;

// moveWindow: this coordinate stays where it is.
constexpr int KEEP_COORDINATE = (int)0x80000000;

// ---- portable drawing (platform/image.cpp, platform/draw.cpp, platform/text.cpp) ----

// RGB565 from 0xAARRGGBB, and the exact widening back to 0x00RRGGBB.
inline uint16_t packRgb565(uint32_t colour) {
    return (uint16_t)(((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F));
}
inline int32_t widenRgb565(uint16_t p) {
    uint32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    uint32_t r = r5 * 8 + r5 / 4, g = g6 * 4 + g6 / 16, b = b5 * 8 + b5 / 4;
    return (int32_t)((r << 16) | (g << 8) | b);
}

// A new image filled with `fill`, or null when the size is not positive or memory
// is short. The caller owns it and frees it with destroyImage.
Image* createImage(int width, int height, uint32_t fill);
// Tests only: the next `count` createImage calls fail as if memory were short.
void failNextImages(int count);
// Frees an image from createImage; null is ignored.
void destroyImage(Image* image);
// A read-only view of resource bytes in the image layout (32-byte header: type 7,
// bpp 2, width, height, pitch in bytes; little-endian RGB565 rows), returned by
// value: the caller keeps the record, nothing is allocated and nothing needs
// freeing. The bytes are read in place and must outlive the view. A header that
// does not fit the byte count gives an empty view (every getPixel is -1), never
// an out-of-bounds read.
Image viewResource(const uint8_t* bytes, size_t size);
// The cat faces right in a view of the left-facing sheet, not in a second copy
// of it: every cell of cellWidth columns reads mirrored left to right, the cells
// keep their places. The view has no pixels of its own, so it always shows what
// the source holds now, and costs nothing to rebuild when the source is
// recoloured. Of a zoomed view, it is zoomed too, with cells of cellWidth
// zoomed pixels: the cat's right-facing sheet is its small sheet read doubled
// and turned. Null when the source is null or itself mirrored, its width is no
// whole number of cells, or memory is short (failNextImages counts it as an
// image). Freed with destroyImage, which leaves the source alone; read only
// while the source lives.
Image* createMirroredView(Image* source, int cellWidth);

// The bowl and the cat are kept at their artwork's size and drawn at twice it
// through a zoomed view, not from a doubled copy: each source pixel shows as a
// zoom x zoom block. The view is (zoom x the source's size) and points into the
// source's pixels, which must outlive it (resource bytes do; the cat's small
// sheet is freed after its views). Null when the source is null, zoom is below
// 1, or memory is short (counted by failNextImages). Freed with destroyImage.
Image* createZoomedView(const Image* source, int zoom);

// Column x of a mirrored view is this column of its source: the same cell, the
// other side. x must lie inside the image.
inline int mirroredColumn(int x, int cellWidth) { return x + cellWidth - 1 - 2 * (x % cellWidth); }
// Where pixel (x, y), inside the image, lies in its pixels, through a view's
// mirror and zoom.
inline size_t pixelIndex(const Image* image, int x, int y) {
    if (image->mirrorCell > 0) x = mirroredColumn(x, image->mirrorCell);
    if (image->zoom > 1) {
        x /= image->zoom;
        y /= image->zoom;
    }
    return (size_t)y * (size_t)image->pitch + (size_t)x;
}

// The frame buffer's pixel, under the kit's lock (setPixel's slow path).
void setScreenPixel(Image* screen, int x, int y, uint32_t colour);

// Pixels are read and written inline: sheets are rebuilt pixel by pixel while
// the user drags across a colour field, so a call per pixel must stay cheap.
inline void setPixel(Image* target, int x, int y, uint32_t colour) {
    if (!target || target->readOnly) return;
    if ((unsigned)x >= (unsigned)target->width || (unsigned)y >= (unsigned)target->height) return;
    if (target->screen) {
        setScreenPixel(target, x, y, colour);
        return;
    }
    target->pixels[(size_t)y * (size_t)target->pitch + (size_t)x] = packRgb565(colour);
}
// 0x00RRGGBB, each channel widened by repeating its top bits; -1 outside the image.
inline int32_t getPixel(const Image* image, int x, int y) {
    if (!image || (unsigned)x >= (unsigned)image->width || (unsigned)y >= (unsigned)image->height) return -1;
    return widenRgb565(image->pixels[pixelIndex(image, x, y)]);
}
// Both ends inclusive in every mode. Boxes are axis-aligned from corner to corner.
void drawLine(Image* target, int x1, int y1, int x2, int y2, uint32_t colour, int mode);
// Copies the source rectangle at (sx, sy), (sw1 + 1) x (sh1 + 1) pixels, to (x, y),
// skipping source pixels equal to MASK_COLOUR. Clipped on both images. From a
// mirrored or zoomed view, the rectangle is read as the view shows it.
void putImage(Image* target, int x, int y, const Image* source, int sx, int sy, int sw1, int sh1);
// 8 x 8 font, one byte a character; only the glyph's set pixels are drawn.
// Characters outside printable ASCII are drawn as blanks.
void drawText(Image* target, int x, int y, const char* text, uint32_t colour);
constexpr int FONT_SIZE = 8;

// ---- the window half (one backend) ----

// Opens the window (width x height, bpp 16, flags of app/config.h) and starts the
// kit's own thread where the backend has one. Never null: a backend that cannot
// reach its display ends the process.
Kit* openWindow(int width, int height, int bpp, int flags);
// Ends the kit's thread and closes the window; after this the Kit is gone.
void closeWindow(Kit* kit);
WindowHandle getWindowHandle(Kit* kit);
void setWindowTitle(Kit* kit, const char* title);
// The frame buffer, width x height of openWindow. Owned by the kit.
Image* screenImage(Kit* kit);
// The drawing calls lock for themselves; lockScreen/unlockScreen around several
// calls make them one update. unlockScreen says which rows changed (-1, -1: all).
void lockScreen(Kit* kit);
void unlockScreen(Kit* kit, int firstRow, int lastRow);
// Moves the window's top-left corner to the desktop point without waiting.
void moveWindow(Kit* kit, int x, int y);
// Window-relative position, wheel and buttons (bit 0 left, 1 right, 2 middle);
// all -1 unless the window is the active one and the pointer is over it.
void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons);
// Non-zero while the key with this scan code is held and the window is active.
int isKeyDown(Kit* kit, int scanCode);
// Monotonic seconds with sub-millisecond resolution.
double readClock(Kit* kit);
void sleepMs(Kit* kit, int milliseconds);
// The frame wait: returns at the first readClock at or after `deadline` (s on
// readClock's scale), as 1 ms sleeps would, but in as few wake-ups as the
// system allows. A deadline already past returns at once.
void waitUntil(Kit* kit, double deadline);
// The wait of a program that computes its coming frames ahead: returns at the
// first readClock at or after `deadline`, or sooner, as soon as something a
// frame reads may have changed (the pointer moved, a button or key went down
// or up, the window list, the work areas or the session's state changed, a
// notification-area command or the end of the session arrived). Returns
// non-zero when such a change ended the wait before the deadline; the change
// itself is read by the usual calls (getMouse, getCursorPos, ...). The loop
// sleeps through the frames it computed ahead (seconds of them) until this
// returns, so a backend that cannot hear of such changes waits one frame
// period at most and returns non-zero, as if one had come.
int waitForInput(Kit* kit, double deadline);
// Once at start-up: a seed that differs from one start to the next, from the
// wall clock at its finest and the process id.
uint32_t startSeed(Kit* kit);
// Tests only: a draw in [0, 1) a test queued, served before the generator of
// the cat's world (pet/world.h); returns 0 when none is queued, as every real
// backend always does.
int takeQueuedDraw(Kit* kit, double* value);
// A line of text for the user (stderr or a debug channel).
void printLine(Kit* kit, const char* text);

// ---- the program's end ----

// Non-zero once the system has asked the program to end (a termination
// signal, the session ending). Read at the end of every frame: the loop then
// ends as with Esc, and shut-down saves. A backend that holds the system's
// ending until the save is written lets it go in closeWindow.
int endRequested(Kit* kit);
// What to run should the display be lost under the program, after which the
// backend ends the process at once with a non-zero code; on Windows, what runs
// when the session ends, before the system may end the process. Called at most
// once, from whichever of the kit's threads notices first, while the main
// thread may be anywhere in a frame. Null clears it (before shut-down's own save).
void setLastWords(Kit* kit, void (*lastWords)(void* user), void* user);
