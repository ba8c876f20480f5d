// x11_drawn.h - the window's transparent margins around what it shows, as
// _GTK_FRAME_EXTENTS tells them to panels and window managers. Kept free of
// X's headers so the unit tests hold the rule to account on any system.
#pragma once

// The margins (left, right, top, bottom) of a width x height window around
// the first `count` of its shape's rectangles (anything with x, y, width and
// height), each edge rounded outwards to a multiple of `step`, never past the
// window's edge. False, and the margins untouched, when the shape is empty.
template <typename Rect>
bool drawnMargins(const Rect* rects, int count, int width, int height, int step, long margins[4]) {
    if (count <= 0) return false;
    int left = width, top = height, right = 0, bottom = 0;
    for (int i = 0; i < count; i++) {
        const Rect& r = rects[i];
        if (r.x < left) left = r.x;
        if (r.y < top) top = r.y;
        if (r.x + r.width > right) right = r.x + r.width;
        if (r.y + r.height > bottom) bottom = r.y + r.height;
    }
    left -= left % step;
    top -= top % step;
    right += (step - right % step) % step;
    bottom += (step - bottom % step) % step;
    margins[0] = left;
    margins[1] = right < width ? width - right : 0;
    margins[2] = top;
    margins[3] = bottom < height ? height - bottom : 0;
    return true;
}
