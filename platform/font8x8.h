// font8x8.h - the kit's built-in 8 x 8 font, drawn for purrlix.
//
// FONT_8X8[c - 32] is the glyph of printable ASCII character c (32 to 126):
// eight rows from top to bottom, bit 7 of each row byte the leftmost pixel.
#pragma once
#include <cstdint>

constexpr int FONT_FIRST_CHAR = 32;
constexpr int FONT_LAST_CHAR = 126;
extern const uint8_t FONT_8X8[FONT_LAST_CHAR - FONT_FIRST_CHAR + 1][8];
