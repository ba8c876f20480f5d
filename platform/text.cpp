// text.cpp - 8 x 8 text from the kit's own font.
#include "platform/font8x8.h"
#include "platform/kit.h"

void drawText(Image* target, int x, int y, const char* text, uint32_t colour) {
    if (!target || target->readOnly || !text) return;
    uint16_t p = packRgb565(colour);
    if (target->screen) lockScreen(target->screen);
    // cx is 64-bit so that stepping by FONT_SIZE along a long string cannot overflow; a character
    // outside the font still advances one cell, leaving a gap.
    for (int64_t cx = x; *text; text++, cx += FONT_SIZE) {
        unsigned c = (unsigned char)*text;
        if (c < FONT_FIRST_CHAR || c > FONT_LAST_CHAR) continue;
        const uint8_t* glyph = FONT_8X8[c - FONT_FIRST_CHAR];
        for (int row = 0; row < FONT_SIZE; row++) {
            int64_t py = (int64_t)y + row;
            if (py < 0 || py >= target->height) continue;
            for (int col = 0; col < FONT_SIZE; col++) {
                int64_t px = cx + col;
                // Bit 0x80 is the glyph's leftmost column, so col 0 tests 0x80 and col 7 tests
                // 0x01; clear bits leave the pixel untouched.
                if (!(glyph[row] & (0x80 >> col)) || px < 0 || px >= target->width) continue;
                target->pixels[(size_t)py * target->pitch + (size_t)px] = p;
            }
        }
    }
    // Only the text's rows are released, the top clamped at 0: with FONT_SIZE 8 and y = -3, rows 0
    // to 4.
    if (target->screen) unlockScreen(target->screen, y < 0 ? 0 : y, y + FONT_SIZE - 1);
}
