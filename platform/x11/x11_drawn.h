// x11_drawn.h - the window's transparent margins around what it shows, as
// _GTK_FRAME_EXTENTS tells them to panels and window managers. Kept free of
// X's headers so the unit tests hold the rules to account on any system.
#pragma once

// Window px: a box told is what is drawn grown by this on every side, so
// that a cat moving its legs or tail stays inside it ...
constexpr int DRAWN_BOX_GROWTH = 8;
// ... and it is told again only when what is drawn leaves it, or shrinks
// more than this inside it on some side. Each change makes some window
// managers (kwin) configure the window again: it must be rare.
constexpr int DRAWN_BOX_SLACK = 24;

// A rectangle of the window, px; right and bottom exclusive.
struct DrawnBox {
    int left, top, right, bottom;
};

// The box around the first `count` of the window's shape rectangles
// (anything with x, y, width and height). False when the shape is empty.
template <typename Rect>
bool drawnBox(const Rect* rects, int count, DrawnBox* box) {
    if (count <= 0) return false;
    DrawnBox b{rects[0].x, rects[0].y, rects[0].x + rects[0].width, rects[0].y + rects[0].height};
    for (int i = 1; i < count; i++) {
        const Rect& r = rects[i];
        if (r.x < b.left) b.left = r.x;
        if (r.y < b.top) b.top = r.y;
        if (r.x + r.width > b.right) b.right = r.x + r.width;
        if (r.y + r.height > b.bottom) b.bottom = r.y + r.height;
    }
    *box = b;
    return true;
}

// The box to tell for what is drawn now, given the one told before, in a
// width x height window. What is drawn counts with its mirror image about
// the window's middle column, so that a cat turning round stays inside.
// The same box while that stays inside it and fills it to within
// DRAWN_BOX_SLACK on every side; else that grown by DRAWN_BOX_GROWTH, never
// past the window's edges.
inline DrawnBox boxToTell(const DrawnBox& told, const DrawnBox& shown, int width, int height) {
    DrawnBox drawn = shown;
    if (width - shown.right < drawn.left) drawn.left = width - shown.right;
    if (width - shown.left > drawn.right) drawn.right = width - shown.left;
    const bool inside = drawn.left >= told.left && drawn.top >= told.top && drawn.right <= told.right &&
                        drawn.bottom <= told.bottom;
    const bool snug = drawn.left - told.left <= DRAWN_BOX_SLACK && drawn.top - told.top <= DRAWN_BOX_SLACK &&
                      told.right - drawn.right <= DRAWN_BOX_SLACK && told.bottom - drawn.bottom <= DRAWN_BOX_SLACK;
    if (inside && snug) return told;
    DrawnBox grown{drawn.left - DRAWN_BOX_GROWTH, drawn.top - DRAWN_BOX_GROWTH, drawn.right + DRAWN_BOX_GROWTH,
                   drawn.bottom + DRAWN_BOX_GROWTH};
    if (grown.left < 0) grown.left = 0;
    if (grown.top < 0) grown.top = 0;
    if (grown.right > width) grown.right = width;
    if (grown.bottom > height) grown.bottom = height;
    return grown;
}
