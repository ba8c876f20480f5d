// ui_support.h - driving the menu and the panel one frame at a time on the
// scripted backend, and reading the frame buffer back.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include "tests/support/run.h"

// Puts the mouse where the user has it for the next frame and runs that frame;
// returns runFrame's answer (0 when the loop ends).
inline int frameWith(App* app, int x, int y, int buttons) {
    Kit* kit = scriptedKit();
    kit->mouseX = x;
    kit->mouseY = y;
    kit->mouseButtons = buttons;
    return runFrame(app);
}

inline uint16_t rgb565(uint32_t colour) { return packRgb565(colour); }

// How many pixels of the rectangle (both corners inclusive) hold this colour.
inline int countPixels(App* app, int x1, int y1, int x2, int y2, uint32_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) n += screenPixel(app, x, y) == rgb565(colour);
    return n;
}

// The text as the kit draws it on a plain background, compared pixel by pixel
// with the frame buffer's cells where it should be: a label one pixel off, in
// another colour or with another text fails. Columns from clipRight on are not
// compared (something drawn later covers them).
inline void expectTextAt(App* app, const char* text, int x, int y, uint32_t colour, uint32_t background,
                         int clipRight = 1 << 30) {
    int width = FONT_SIZE * (int)std::strlen(text);
    Image* expected = createImage(width, FONT_SIZE, background);
    ASSERT_NE(expected, nullptr);
    drawText(expected, 0, 0, text, colour);
    int wrong = 0;
    for (int j = 0; j < FONT_SIZE; j++)
        for (int i = 0; i < width; i++) {
            uint16_t want = expected->pixels[j * expected->pitch + i];
            if (x + i >= clipRight) continue;
            if (screenPixel(app, x + i, y + j) != want && wrong++ == 0)
                ADD_FAILURE() << "\"" << text << "\" at " << x + i << "," << y + j << ": " << screenPixel(app, x + i, y + j)
                              << " instead of " << want;
        }
    destroyImage(expected);
}
