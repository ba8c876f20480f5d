// Tests of the artwork packer (tools/artpack): round trip, resource layout, and a table of
// malformed inputs with the file:line:column messages they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "artpack.h"

namespace {

using artpack::Kind;

// A small valid cat source: the palette on lines 2..9, then picture n on line 10 + 33n
// and its row y on line 11 + 33n + y. Pictures 0..25 hold a 3 x 3 outlined blob standing
// on the feet row; pictures 26..31 are empty.
constexpr int CAT_FIRST_PICTURE_LINE = 10;
int catPictureLine(int n) { return CAT_FIRST_PICTURE_LINE + 33 * n; }
int catRowLine(int n, int y) { return catPictureLine(n) + 1 + y; }

// Builds the 9 palette lines followed by 32 pictures of 32 rows, 1033 lines in all; badCases edits
// a fresh copy of this per case.
std::vector<std::string> validCatLines() {
    std::vector<std::string> l = {
        "# test cat",
        "background .",
        "key X 0x0000 outline",
        "key s 0x001F stripe",
        "key e 0x07E0 eye",
        "key f 0xF800 fur",
        "key y 0xFFE0 shaded white",
        "key w 0xFFFF white",
        "key p 0xFACB pink",
    };
    // One picture for each of the 32 cells of the cat sheet, numbered in the order the parser
    // expects.
    for (int n = 0; n < 32; ++n) {
        l.push_back("picture " + std::to_string(n) + " test");
        // A negative feet row leaves the picture all background.
        const int feet = artpack::catFeetRow(n);
        for (int y = 0; y < 32; ++y) {
            std::string row(32, '.');
            // The blob fills the three rows ending on the feet row, so its lowest opaque row is
            // the feet row itself; with feet 23 it covers rows 21 to 23.
            if (feet >= 0 && y >= feet - 2 && y <= feet) {
                // Columns 4 to 6; only the middle row gets a fur pixel, and it is ringed by
                // outline so no coloured pixel touches the background. With feet 23 the fur lands
                // on (5, 22).
                row.replace(4, 3, y == feet - 1 ? "XfX" : "XXX");
            }
            l.push_back(row);
        }
    }
    return l;
}

// A small valid food source: palette on lines 2..4, picture n on line 5 + 17n.
int foodPictureLine(int n) { return 5 + 17 * n; }
// Each food picture is a header plus 16 rows, 17 lines, after the four palette lines.
int foodRowLine(int n, int y) { return foodPictureLine(n) + 1 + y; }

std::vector<std::string> validFoodLines() {
    // The food palette uses "colour" lines with #RRGGBB values, where the cat uses "key" lines.
    std::vector<std::string> l = {"# test food", "background .", "colour a #804020 brown", "colour b #FFFFFF white"};
    for (int n = 0; n < 16; ++n) {
        l.push_back("picture " + std::to_string(n));
        for (int y = 0; y < 16; ++y) {
            std::string row(16, '.');
            // Pictures 0 to 11 get a 13-wide strip in columns 2 to 14 on rows 13 to 15, white on
            // row 13 and brown below; pictures 12 to 15 stay empty.
            if (n < 12 && y >= 13) row.replace(2, 13, std::string(13, y == 13 ? 'b' : 'a'));
            l.push_back(row);
        }
    }
    return l;
}

// Every line, the last included, is followed by eol, so the text always ends with a line break;
// passing "\r\n" gives CRLF sources.
std::string join(const std::vector<std::string>& lines, const char* eol = "\n") {
    std::string s;
    for (const std::string& line : lines) s += line + eol;
    return s;
}

// Turns a parse into one comparable string: the formatted diagnostic on failure, or "(accepted)"
// when the parse succeeds.
std::string parseError(Kind kind, const std::string& text, const char* file) {
    artpack::Sheet sheet;
    artpack::Diagnostic error;
    if (artpack::parseArt(kind, text, file, sheet, error)) return "(accepted)";
    return formatDiagnostic(error);
}

// 32 cells of 32 x 32 pack as 4 columns by 8 rows (128 x 256); 16 food cells of 16 x 16 pack as 4
// by 4 (64 x 64).
TEST(ArtPack, ValidSourcesParse) {
    artpack::Sheet cat, food;
    artpack::Diagnostic error;
    ASSERT_TRUE(artpack::parseArt(Kind::Cat, join(validCatLines()), "t.art", cat, error)) << formatDiagnostic(error);
    EXPECT_EQ(cat.width, 128);
    EXPECT_EQ(cat.height, 256);
    ASSERT_TRUE(artpack::parseArt(Kind::Food, join(validFoodLines()), "f.art", food, error)) << formatDiagnostic(error);
    EXPECT_EQ(food.width, 64);
    EXPECT_EQ(food.height, 64);
}

TEST(ArtPack, RoundTripAndLayout) {
    artpack::Sheet cat;
    artpack::Diagnostic error;
    ASSERT_TRUE(artpack::parseArt(Kind::Cat, join(validCatLines()), "t.art", cat, error)) << formatDiagnostic(error);
    const std::vector<std::uint8_t> bytes = artpack::encodeImage(cat);
    // A 32-byte header plus 2 bytes per pixel: 32 + 128 * 256 * 2 = 65568.
    ASSERT_EQ(bytes.size(), 65568u);
    // The 12 bytes not listed are zero. Bytes 8..11 hold 128, the width; bytes 12..15 and 16..19
    // hold 256 little-endian, the height and the row length in bytes (128 pixels * 2).
    const std::uint8_t header[32] = {7, 0, 0, 0, 2, 0, 0, 0, 128, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    // All 32 header bytes are compared, the zero tail included.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[std::size_t(i)], header[i]) << "header byte " << i;
    // Picture 5 is cell (1, 1); its pixel (5, 22) is fur 0xF800, (4, 22) outline, (0, 0) background.
    auto px = [&](int x, int y) {
        // Pixel data starts after the 32-byte header; a row is 256 bytes and a pixel 2 bytes.
        const std::size_t at = 32u + std::size_t(y) * 256u + std::size_t(x) * 2u;
        return unsigned(bytes[at]) | (unsigned(bytes[at + 1]) << 8);
    };
    // Picture 5 sits in column 5 % 4 = 1 and row 5 / 4 = 1 of the sheet, so its origin is (32, 32)
    // and its fur pixel (5, 22) is sheet pixel (37, 54).
    EXPECT_EQ(px(32 + 5, 32 + 22), 0xF800u);
    EXPECT_EQ(bytes[32u + (32 + 22) * 256u + (32 + 5) * 2u], 0x00);  // little-endian: low byte first
    EXPECT_EQ(px(32 + 4, 32 + 22), 0x0000u);
    // The background character is stored as 0xF81F rather than as a palette colour.
    EXPECT_EQ(px(32, 32), 0xF81Fu);
    // cellPixel takes a cell number and coordinates inside that cell, so it agrees with the raw
    // lookup at (37, 54).
    EXPECT_EQ(artpack::cellPixel(cat, 5, 5, 22), 0xF800);

    artpack::Sheet back;
    std::string message;
    // Decoding and then encoding again must give back the same pixels and the same bytes.
    ASSERT_TRUE(artpack::decodeImage(bytes, back, message)) << message;
    EXPECT_EQ(back.width, 128);
    EXPECT_EQ(back.height, 256);
    EXPECT_EQ(back.pixels, cat.pixels);
    EXPECT_EQ(artpack::encodeImage(back), bytes);

    artpack::Sheet food;
    ASSERT_TRUE(artpack::parseArt(Kind::Food, join(validFoodLines()), "f.art", food, error)) << formatDiagnostic(error);
    const std::vector<std::uint8_t> fb = artpack::encodeImage(food);
    // 32 + 64 * 64 * 2 = 8224; bytes 8, 12 and 16 are the low bytes of width 64, height 64 and row
    // length 128.
    ASSERT_EQ(fb.size(), 8224u);
    EXPECT_EQ(fb[8], 64);
    EXPECT_EQ(fb[12], 64);
    EXPECT_EQ(fb[16], 128);
    // #804020 -> r 0x80>>3 = 16, g 0x40>>2 = 16, b 0x20>>3 = 4 -> 0x8204
    EXPECT_EQ(artpack::cellPixel(food, 0, 2, 15), 0x8204);
    // Row 13 of a food picture is the white line of the strip.
    EXPECT_EQ(artpack::cellPixel(food, 0, 2, 13), 0xFFFF);
    ASSERT_TRUE(artpack::decodeImage(fb, back, message)) << message;
    EXPECT_EQ(back.pixels, food.pixels);
}

// Each channel is truncated to its top 5, 6 and 5 bits: 0xF5F5F5 gives r 0xF5 >> 3 = 30, g 0xF5 >>
// 2 = 61, b 30, and (30 << 11) | (61 << 5) | 30 = 0xF7BE.
TEST(ArtPack, RgbTo565KeepsTopBits) {
    EXPECT_EQ(artpack::rgbTo565(0xF5F5F5), 0xF7BE);
    EXPECT_EQ(artpack::rgbTo565(0xC0C0C0), 0xC618);
    EXPECT_EQ(artpack::rgbTo565(0xFF00FF), 0xF81F);
    // A green of 0x03 drops to 0 and lands on 0xF81F, the background value; 0x04 is the first
    // green that moves off it.
    EXPECT_EQ(artpack::rgbTo565(0xFF03FF), 0xF81F);
    EXPECT_EQ(artpack::rgbTo565(0xFF04FF), 0xF83F);
}

TEST(ArtPack, CrlfAndCommentsAccepted) {
    std::vector<std::string> lines = validCatLines();
    // Index 9 is just before the first picture header; after the second insert a blank line and
    // then an indented comment sit between the palette and the pictures.
    lines.insert(lines.begin() + 9, "   # an indented comment");
    lines.insert(lines.begin() + 9, "");
    artpack::Sheet a, b;
    artpack::Diagnostic error;
    // The CRLF source with extra lines must give exactly the pixels of the plain LF source.
    ASSERT_TRUE(artpack::parseArt(Kind::Cat, join(lines, "\r\n"), "t.art", a, error)) << formatDiagnostic(error);
    ASSERT_TRUE(artpack::parseArt(Kind::Cat, join(validCatLines()), "t.art", b, error)) << formatDiagnostic(error);
    EXPECT_EQ(a.pixels, b.pixels);
}

struct BadCase {
    const char* name;
    Kind kind;
    // Edits the valid lines in place; indices are line numbers minus one.
    std::function<void(std::vector<std::string>&)> mutate;
    std::string expected;  // prefix of the formatted message: "file:line:col: error: words"
};

// Message prefix for errors tied to one character, with a 1-based column.
std::string at(int line, int col) { return "bad.art:" + std::to_string(line) + ":" + std::to_string(col) + ": error: "; }
// Prefix for errors about a whole picture or the end of the file, which carry no column.
std::string at(int line) { return "bad.art:" + std::to_string(line) + ": error: "; }

std::vector<BadCase> badCases() {
    std::vector<BadCase> c;
    // --- cat: cells and characters
    c.push_back({"unknown character", Kind::Cat, [](auto& l) { l[catRowLine(0, 22) - 1][5] = 'z'; },
                 at(catRowLine(0, 22), 6) + "unknown character 'z' in picture 0"});
    // The tab is index 9, column 10; a control byte is reported by its hex value, not quoted.
    c.push_back({"control byte", Kind::Cat, [](auto& l) { l[catRowLine(2, 3) - 1][9] = '\t'; },
                 at(catRowLine(2, 3), 10) + "unknown character byte 0x09"});
    // The column is one past the last character present: 31 characters give column 32.
    c.push_back({"short row", Kind::Cat, [](auto& l) { l[catRowLine(1, 0) - 1].pop_back(); },
                 at(catRowLine(1, 0), 32) + "row 0 of picture 1 has 31 characters"});
    // The column points at the first extra character, 33.
    c.push_back({"long row", Kind::Cat, [](auto& l) { l[catRowLine(1, 4) - 1] += "."; },
                 at(catRowLine(1, 4), 33) + "row 4 of picture 1 has 33 characters"});
    // With a row gone, picture 3's header moves up one line and is read where picture 2's last row
    // was due.
    c.push_back({"missing row", Kind::Cat, [](auto& l) { l.erase(l.begin() + (catRowLine(2, 0) - 1)); },
                 at(catPictureLine(3) - 1, 1) + "picture 2 has only 31 rows"});
    // The inserted row takes line catPictureLine(3) and pushes the header down, so the 33rd row of
    // picture 2 is reported.
    c.push_back({"extra row", Kind::Cat, [](auto& l) { l.insert(l.begin() + (catPictureLine(3) - 1), std::string(32, '.')); },
                 at(catPictureLine(3), 1) + "picture 2 already has 32 rows"});
    // Cutting just before picture 31's header makes the error point at the last line left, without
    // a column.
    c.push_back({"missing cell at the end", Kind::Cat, [](auto& l) { l.resize(std::size_t(catPictureLine(31) - 1)); },
                 at(catPictureLine(31) - 1) + "missing picture 31"});
    // Dropping 5 of picture 31's rows leaves 27; the error names the new last line.
    c.push_back({"picture cut short at the end", Kind::Cat, [](auto& l) { l.resize(l.size() - 5); },
                 at(int(validCatLines().size()) - 5) + "picture 31 ends after 27 rows"});
    // Column 9 is where the number starts, after "picture ".
    c.push_back({"cell out of order", Kind::Cat, [](auto& l) { l[catPictureLine(5) - 1] = "picture 6 oops"; },
                 at(catPictureLine(5), 9) + "expected picture 5, found picture 6"});
    c.push_back({"cell beyond the sheet", Kind::Cat, [](auto& l) { l[catPictureLine(5) - 1] = "picture 32"; },
                 at(catPictureLine(5), 9) + "picture 32 is beyond the last cell"});
    c.push_back({"picture without number", Kind::Cat, [](auto& l) { l[catPictureLine(0) - 1] = "picture x"; },
                 at(catPictureLine(0), 9) + "'x' is not a picture number"});
    c.push_back({"unknown directive", Kind::Cat, [](auto& l) { l[0] = "pallete X 0x0000"; },
                 at(1, 1) + "unknown directive 'pallete'"});
    // --- cat: colour table
    c.push_back({"not a key colour", Kind::Cat, [](auto& l) { l[4] = "key e 0x07E1 eye"; },
                 at(5, 7) + "0x07E1 is not a key colour"});
    // Column 7 is the value field after "key e ".
    c.push_back({"malformed key value", Kind::Cat, [](auto& l) { l[4] = "key e 07E0 eye"; },
                 at(5, 7) + "a key colour is written 0xHHHH"});
    c.push_back({"key colour twice", Kind::Cat, [](auto& l) { l[4] = "key e 0xF800 eye"; },
                 at(6, 7) + "key colour 0xF800 (fur) is given two characters"});
    c.push_back({"character twice", Kind::Cat, [](auto& l) { l[5] = "key e 0xF800 fur"; },
                 at(6, 5) + "character 'e' is defined twice"});
    c.push_back({"missing key colour", Kind::Cat, [](auto& l) { l.erase(l.begin() + 8); },
                 at(catPictureLine(0) - 1, 1) + "the colour table has no key 0xFACB (pink)"});
    // The check for a background line is made at the same place, the first picture header.
    c.push_back({"missing background", Kind::Cat, [](auto& l) { l.erase(l.begin() + 1); },
                 at(catPictureLine(0) - 1, 1) + "the colour table has no 'background'"});
    // A "colour" line in a cat source is rejected at column 1 regardless of its value.
    c.push_back({"real colour in the cat", Kind::Cat, [](auto& l) { l[3] = "colour s #0000FF stripe"; },
                 at(4, 1) + "the cat artwork uses key colours"});
    // The key line lands between picture 0's last row and picture 1's header.
    c.push_back({"palette after pictures", Kind::Cat, [](auto& l) { l.insert(l.begin() + catPictureLine(1) - 1, "key q 0x0000"); },
                 at(catPictureLine(1), 1) + "the colour table must come before the first picture"});
    // --- cat: the artwork's rules
    c.push_back({"opaque pixel below the feet", Kind::Cat, [](auto& l) { l[catRowLine(0, 24) - 1].replace(4, 3, "XXX"); },
                 at(catRowLine(0, 24), 5) + "opaque pixel below the feet row of picture 0 (row 24"});
    c.push_back({"feet above the feet row", Kind::Cat,
                 [](auto& l) {
                     // Copies rows 21..23 up into rows 20..22, raising the blob by one row.
                     for (int y = 20; y < 23; ++y) l[catRowLine(3, y) - 1] = l[catRowLine(3, y + 1) - 1];
                     // Clearing row 23 leaves row 22 as the lowest opaque row, one short of the
                     // feet row 23.
                     l[catRowLine(3, 23) - 1] = std::string(32, '.');
                 },
                 at(catPictureLine(3)) + "picture 3: the feet must reach row 23 (its lowest opaque row is 22)"});
    // Picture 19's feet row is 21, so a blob drawn onto row 23 lies below it.
    c.push_back({"airborne feet on row 23", Kind::Cat, [](auto& l) { l[catRowLine(19, 23) - 1].replace(4, 3, "XXX"); },
                 at(catRowLine(19, 23), 5) + "opaque pixel below the feet row of picture 19 (row 23; the feet rest on row 21)"});
    // With every row blank the feet check reports an empty picture instead of a lowest row.
    c.push_back({"empty picture", Kind::Cat,
                 [](auto& l) { for (int y = 0; y < 32; ++y) l[catRowLine(9, y) - 1] = std::string(32, '.'); },
                 at(catPictureLine(9)) + "picture 9: the feet must reach row 23 (the picture is empty)"});
    // Picture 12's eyes are shut, so an eye pixel there is rejected.
    c.push_back({"eye in a shut-eye picture", Kind::Cat, [](auto& l) { l[catRowLine(12, 22) - 1][5] = 'e'; },
                 at(catRowLine(12, 22), 6) + "eye colour in picture 12, whose eyes are shut"});
    // Pink is rejected in picture 0, which shows no open mouth or tongue.
    c.push_back({"pink without an open mouth", Kind::Cat, [](auto& l) { l[catRowLine(0, 22) - 1][5] = 'p'; },
                 at(catRowLine(0, 22), 6) + "pink in picture 0, which shows no open mouth or tongue"});
    // Twenty pink pixels over two rows; the error is expected at row 11, column 15, the 17th pink
    // pixel in reading order (10 on row 10, 7 on row 11).
    c.push_back({"too much pink", Kind::Cat,
                 [](auto& l) {
                     l[catRowLine(21, 10) - 1].replace(8, 10, "pppppppppp");
                     l[catRowLine(21, 11) - 1].replace(8, 10, "pppppppppp");
                 },
                 at(catRowLine(21, 11), 15) + "too much pink in picture 21"});
    // Column 4 was outline; fur there sits next to background column 3.
    c.push_back({"missing outline", Kind::Cat, [](auto& l) { l[catRowLine(1, 21) - 1][4] = 'f'; },
                 at(catRowLine(1, 21), 5) + "a coloured pixel of picture 1 touches the background"});
    // A single outline pixel at (20, 5) with nothing around it.
    c.push_back({"stray pixel", Kind::Cat, [](auto& l) { l[catRowLine(1, 5) - 1][20] = 'X'; },
                 at(catRowLine(1, 5), 21) + "stray single pixel in picture 1"});
    // Picture 27 is one of the empty cells, so one pixel there fails the parse.
    c.push_back({"pixel in an empty cell", Kind::Cat, [](auto& l) { l[catRowLine(27, 0) - 1][1] = 'X'; },
                 at(catRowLine(27, 0), 2) + "picture 27 must be empty"});
    // --- food
    c.push_back({"food colour becomes the mask", Kind::Food, [](auto& l) { l[2] = "colour a #FF02FF pinkish"; },
                 at(3, 10) + "colour #FF02FF becomes 0xF81F"});
    // Column 10 is the value field after "colour a "; a value without '#' is malformed.
    c.push_back({"food colour malformed", Kind::Food, [](auto& l) { l[2] = "colour a 804020"; },
                 at(3, 10) + "a food colour is written #RRGGBB"});
    // A "key" line in a food source is rejected at column 1.
    c.push_back({"key colour in the food", Kind::Food, [](auto& l) { l[2] = "key a 0x0000"; },
                 at(3, 1) + "the food artwork uses real colours"});
    // The allowed food box is columns 2 to 14 and rows 9 to 15; column 1 lies just outside it.
    c.push_back({"food left of column 2", Kind::Food, [](auto& l) { l[foodRowLine(4, 14) - 1][1] = 'a'; },
                 at(foodRowLine(4, 14), 2) + "food pixel outside columns 2 to 14 and rows 9 to 15 in picture 4 (column 1, row 14)"});
    // Row 8 is one row above the box.
    c.push_back({"food above row 9", Kind::Food, [](auto& l) { l[foodRowLine(2, 8) - 1][7] = 'b'; },
                 at(foodRowLine(2, 8), 8) + "food pixel outside columns 2 to 14 and rows 9 to 15 in picture 2 (column 7, row 8)"});
    // Blanking row 15 of picture 7 leaves row 14 as its lowest food row.
    c.push_back({"food not reaching row 15", Kind::Food, [](auto& l) { l[foodRowLine(7, 15) - 1] = std::string(16, '.'); },
                 at(foodPictureLine(7)) + "picture 7: the food must reach down to row 15 (its lowest row is 14)"});
    // Picture 13 is one of the empty cells 12 to 15; on a 4-wide sheet it lies in row 13 / 4 = 3.
    c.push_back({"food in row 3", Kind::Food, [](auto& l) { l[foodRowLine(13, 15) - 1][8] = 'a'; },
                 at(foodRowLine(13, 15), 9) + "picture 13 must be empty"});
    // 18 characters; the column points at the first extra one, 17.
    c.push_back({"food cell too wide", Kind::Food, [](auto& l) { l[foodRowLine(0, 0) - 1] += ".."; },
                 at(foodRowLine(0, 0), 17) + "row 0 of picture 0 has 18 characters; a picture is 16 wide"});
    // Stops just before picture 12's header; the error names the last line left.
    c.push_back({"food sheet short of cells", Kind::Food, [](auto& l) { l.resize(std::size_t(foodPictureLine(12) - 1)); },
                 at(foodPictureLine(12) - 1) + "missing picture 12"});
    return c;
}

// Each case edits a fresh copy, so earlier mutations never leak into later ones.
TEST(ArtPack, MalformedInputsAreRejectedWithPlace) {
    for (const BadCase& bc : badCases()) {
        std::vector<std::string> lines = bc.kind == Kind::Cat ? validCatLines() : validFoodLines();
        bc.mutate(lines);
        const std::string got = parseError(bc.kind, join(lines), "bad.art");
        // Only the prefix is compared, so the message may continue past the expected words.
        EXPECT_EQ(got.substr(0, bc.expected.size()), bc.expected) << "case: " << bc.name << "\n  got: " << got;
    }
}

TEST(ArtPack, EmptyAndGarbageInputsFailCleanly) {
    // An empty source has no line to point at, so only the file name is given.
    EXPECT_EQ(parseError(Kind::Cat, "", "e.art"),
              "e.art: error: missing picture 0: the file ends after 0 of the 32 pictures of the cat sheet");
    std::string garbage;
    // A fixed-seed linear congruential generator makes the same 5000 bytes on every run; each byte
    // is bits 16..23 of the state.
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(char(seed >> 16));
    }
    // Only a diagnostic naming the file, or containing "error:", is required; the content is not
    // checked.
    EXPECT_NE(parseError(Kind::Cat, garbage, "g.art").find("g.art:"), std::string::npos);
    EXPECT_NE(parseError(Kind::Food, garbage, "g.art").find("error:"), std::string::npos);
    // Every prefix of a valid source is rejected without a crash.
    const std::string valid = join(validFoodLines());
    // Prefix lengths step by 7 from 0 and stay below the full length, so no complete source is
    // tried.
    for (std::size_t n = 0; n < valid.size(); n += 7) {
        EXPECT_NE(parseError(Kind::Food, valid.substr(0, n), "p.art"), "(accepted)") << n;
    }
}

TEST(ArtPack, DecodeRejectsBadHeaders) {
    artpack::Sheet s;
    std::string message;
    std::vector<std::uint8_t> bytes(10, 0);
    // Ten bytes cannot hold the 32-byte header.
    EXPECT_FALSE(artpack::decodeImage(bytes, s, message));
    artpack::Sheet cat;
    artpack::Diagnostic error;
    ASSERT_TRUE(artpack::parseArt(Kind::Cat, join(validCatLines()), "t.art", cat, error));
    bytes = artpack::encodeImage(cat);
    bytes.pop_back();
    // One byte short of the size the header implies.
    EXPECT_FALSE(artpack::decodeImage(bytes, s, message));
    bytes = artpack::encodeImage(cat);
    bytes[0] = 6;
    // The first header byte no longer holds 7.
    EXPECT_FALSE(artpack::decodeImage(bytes, s, message));
}

TEST(PackArtCommand, UsageAndFiles) {
    std::string out;
    const char* none[] = {"pack_art"};
    // Usage errors such as a missing argument or unknown kind give exit code 2.
    EXPECT_EQ(artpack::runPackArt(1, none, out), 2);
    EXPECT_NE(out.find("usage:"), std::string::npos);

    out.clear();
    const char* badKind[] = {"pack_art", "dog", "a.art", "b.bin"};
    EXPECT_EQ(artpack::runPackArt(4, badKind, out), 2);
    EXPECT_NE(out.find("unknown sheet kind 'dog'"), std::string::npos);

    out.clear();
    const char* missing[] = {"pack_art", "cat", "no/such/file.art", "b.bin"};
    // An unreadable input gives exit code 1 and a one-line message naming the path.
    EXPECT_EQ(artpack::runPackArt(4, missing, out), 1);
    EXPECT_EQ(out, "no/such/file.art: error: cannot read the file\n");

    // Both files go in the test temporary folder and are removed at the end.
    const std::string dir = ::testing::TempDir();
    const std::string src = dir + "artpack_test_food.art", bin = dir + "artpack_test_food.bin";
    {
        const std::string text = join(validFoodLines());
        ASSERT_TRUE(artpack::writeFile(src, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    out.clear();
    const char* good[] = {"pack_art", "food", src.c_str(), bin.c_str()};
    EXPECT_EQ(artpack::runPackArt(4, good, out), 0) << out;
    std::string packed;
    ASSERT_TRUE(artpack::readFile(bin, packed));
    // The packed food file has the same 8224-byte size as encodeImage's result.
    EXPECT_EQ(packed.size(), 8224u);

    // A malformed source: non-zero exit, the message names the place, the output is not written.
    std::remove(bin.c_str());
    {
        std::vector<std::string> lines = validFoodLines();
        // Index 3 of row 3 in picture 0, reported at column 4.
        lines[foodRowLine(0, 3) - 1][3] = '?';
        const std::string text = join(lines);
        ASSERT_TRUE(artpack::writeFile(src, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    out.clear();
    EXPECT_EQ(artpack::runPackArt(4, good, out), 1);
    // rfind at position 0 checks that the output starts with the message.
    EXPECT_EQ(out.rfind(src + ":" + std::to_string(foodRowLine(0, 3)) + ":4: error: unknown character '?'", 0), 0u) << out;
    // The output was removed before the run, so failing to read it shows the failed pack wrote
    // nothing.
    EXPECT_FALSE(artpack::readFile(bin, packed));
    std::remove(src.c_str());
}

}  // namespace
