// Checks on the built-in 8 x 8 font that catch a mistyped or misplaced glyph:
// blank or duplicated glyphs, ink where neighbours or the next line would run
// into it, and letters standing off the shared baseline.
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

const uint8_t* glyphOf(char c) { return FONT_8X8[(unsigned char)c - FONT_FIRST_CHAR]; }

bool inkAt(char c, int row, int column) { return (glyphOf(c)[row] >> (7 - column)) & 1; }

bool rowHasInk(char c, int row) { return glyphOf(c)[row] != 0; }

int firstInkRow(char c) {
    for (int row = 0; row < 8; ++row)
        if (rowHasInk(c, row)) return row;
    return -1;
}

int lastInkRow(char c) {
    for (int row = 7; row >= 0; --row)
        if (rowHasInk(c, row)) return row;
    return -1;
}

std::string printableName(int code) { return std::string("'") + std::string(1, (char)code) + "' (" + std::to_string(code) + ")"; }

}  // namespace

TEST(Font8x8, SpaceIsBlankAndEveryOtherGlyphHasInk) {
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyphOf(' ')[row], 0) << "row " << row;
    for (int code = 33; code <= 126; ++code) EXPECT_NE(firstInkRow((char)code), -1) << printableName(code);
}

TEST(Font8x8, NoTwoGlyphsAreAlike) {
    for (int a = 32; a <= 126; ++a)
        for (int b = a + 1; b <= 126; ++b) {
            bool same = true;
            for (int row = 0; row < 8; ++row) same = same && glyphOf((char)a)[row] == glyphOf((char)b)[row];
            EXPECT_FALSE(same) << printableName(a) << " and " << printableName(b);
        }
}

// Glyphs sit 8 pixels apart; an inked last column would fuse with the next glyph.
TEST(Font8x8, LastColumnIsAlwaysPaper) {
    for (int code = 32; code <= 126; ++code)
        for (int row = 0; row < 8; ++row) EXPECT_FALSE(inkAt((char)code, row, 7)) << printableName(code) << " row " << row;
}

// Row 7 belongs to the next line's gap; only real tails may use it.
TEST(Font8x8, OnlyTailedGlyphsReachRowSeven) {
    const std::string tailed = "gjpqy,;_";
    for (int code = 32; code <= 126; ++code) {
        bool expectTail = tailed.find((char)code) != std::string::npos;
        EXPECT_EQ(rowHasInk((char)code, 7), expectTail) << printableName(code);
    }
}

// Strokes are one pixel wide: a solid 2 x 2 square means a doubled stroke, except
// for the dots of '%' and the point of 'V', drawn that way on purpose.
TEST(Font8x8, StrokesAreOnePixelWide) {
    const std::string allowed = "%V";
    for (int code = 33; code <= 126; ++code) {
        if (allowed.find((char)code) != std::string::npos) continue;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column) {
                char c = (char)code;
                bool block = inkAt(c, row, column) && inkAt(c, row, column + 1) && inkAt(c, row + 1, column) &&
                             inkAt(c, row + 1, column + 1);
                EXPECT_FALSE(block) << printableName(code) << " at row " << row << ", column " << column;
            }
    }
}

// Letters of one kind share their top and bottom rows, so a line of text has one
// baseline, one cap height and one x-height.
TEST(Font8x8, LettersKeepTheirLines) {
    struct Case {
        const char* glyphs;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 6},  // capitals: seven rows tall
        {"0123456789", 0, 6},                  // digits: as tall as capitals
        {"bdfhkl", 0, 6},                      // ascenders: up to the cap line
        {"acemnorsuvwxz", 2, 6},               // x-height letters: five rows
        {"gpqy", 2, 7},                        // descenders: x-height plus a tail
        {"i", 0, 6},                           // dotted: the dot sits on the cap line
        {"j", 0, 7},
    };
    for (const Case& group : cases)
        for (const char* p = group.glyphs; *p; ++p) {
            EXPECT_EQ(firstInkRow(*p), group.top) << "'" << *p << "'";
            EXPECT_EQ(lastInkRow(*p), group.bottom) << "'" << *p << "'";
        }
}

// The menu's own words: each letter is drawn, and no two different letters of the
// menu alphabet could be mistaken for each other by differing in a single pixel.
TEST(Font8x8, MenuLettersDifferClearly) {
    const std::string letters = "WEBSITFDLPAKUGNQOYRC";
    for (size_t a = 0; a < letters.size(); ++a)
        for (size_t b = a + 1; b < letters.size(); ++b) {
            int differing = 0;
            for (int row = 0; row < 8; ++row)
                differing += std::popcount((unsigned)(glyphOf(letters[a])[row] ^ glyphOf(letters[b])[row]));
            EXPECT_GE(differing, 3) << "'" << letters[a] << "' vs '" << letters[b] << "'";
        }
}
