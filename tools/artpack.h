// artpack: turns the text artwork sources (assets/cat.art, assets/food.art) into the
// binary image resources the program embeds (32-byte image header + little-endian RGB565 rows).
//
// Text format (both files):
//   - A line whose first non-blank character is '#' is a comment; blank lines are ignored
//     (outside a picture's rows).
//   - "background C"            : character C is MASK_COLOUR (0xF81F). Required, once.
//   - cat only:  "key C 0xHHHH NAME"   : character C is the 16-bit key colour 0xHHHH.
//                The cat needs exactly the seven key colours the program recolours
//                (0x0000 0x001F 0x07E0 0xF800 0xFFE0 0xFFFF 0xFACB), each once.
//   - food only: "colour C #RRGGBB NAME" : character C is a real colour; it is stored as
//                RGB565 from the top 5/6/5 bits and must not become 0xF81F.
//   - "picture N TITLE..." followed by exactly cell-height rows of cell-width characters.
//     Pictures come in order 0, 1, 2, ... and all of them must be present.
//   A trailing '\r' on any line is ignored (CRLF checkouts).
//
// The library never throws and never aborts on bad input: every failure is reported as
// a Diagnostic naming file, line and column (1-based).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace artpack {

inline constexpr std::uint16_t MASK = 0xF81F;

// The artwork's key colours: recolourSheets maps each to a colour of the cat's look.
inline constexpr std::uint16_t KEY_OUTLINE = 0x0000;
inline constexpr std::uint16_t KEY_STRIPE = 0x001F;
inline constexpr std::uint16_t KEY_EYE = 0x07E0;
inline constexpr std::uint16_t KEY_FUR = 0xF800;
inline constexpr std::uint16_t KEY_SHADED_WHITE = 0xFFE0;
inline constexpr std::uint16_t KEY_WHITE = 0xFFFF;
inline constexpr std::uint16_t KEY_PINK = 0xFACB;

enum class Kind { Cat, Food };

struct Layout {
    int cellWidth;
    int cellHeight;
    int columns;    // cells per sheet row
    int cellCount;  // cells in the sheet
};

Layout layoutOf(Kind kind);  // cat: 32x32 cells, 4 columns, 32 cells; food: 16x16, 4, 16
// The whole sheet in pixels, and its resource in bytes (header included).
int layoutWidth(const Layout& layout);
int layoutHeight(const Layout& layout);
std::size_t layoutByteSize(const Layout& layout);

struct Diagnostic {
    std::string file;
    int line = 0;    // 1-based; 0 = the file as a whole
    int column = 0;  // 1-based; 0 = the line as a whole
    std::string message;
};

// "file:line:col: error: message", leaving out a line or column that is 0.
std::string formatDiagnostic(const Diagnostic& diagnostic);

struct Sheet {
    Kind kind = Kind::Cat;
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;  // width * height, row-major
};

// Pixel (x, y) of the sheet; the point must lie inside it.
std::uint16_t sheetPixel(const Sheet& sheet, int x, int y);
// Pixel (x, y) of cell n (cell n at column n % columns, row n / columns).
std::uint16_t cellPixel(const Sheet& sheet, int n, int x, int y);

// Rules the cat artwork follows so the poses line up on the ground and the looks stay true.
// Exposed for the tests.
int catFeetRow(int picture);          // 23, or 21 for picture 19, 22 for picture 20; -1 for empty cells
bool catEyesShut(int picture);        // 5, 7, 8, 12, 14, 15, 16, 21
bool catMayShowPink(int picture);     // pictures with an open mouth or tongue
inline constexpr int CAT_PICTURES = 26;  // pictures 26..31 are empty
inline constexpr int CAT_MAX_PINK = 16;  // pink pixels in one picture at most
// Food bounds, so the bowl sits at the cat's mouth: columns 2..14, rows 9..15 of the 16x16 cell, reaching row 15;
// kinds 0..2 in sheet rows 0..2, row 3 empty.
inline constexpr int FOOD_MIN_X = 2, FOOD_MAX_X = 14, FOOD_MIN_Y = 9, FOOD_MAX_Y = 15;
inline constexpr int FOOD_KINDS = 3;

std::uint16_t rgbTo565(std::uint32_t rgb);  // 0xRRGGBB -> top 5/6/5 bits

// Parses and validates one artwork text. On failure returns false and fills `error`.
bool parseArt(Kind kind, std::string_view text, std::string_view fileName, Sheet& out, Diagnostic& error);

// The resource bytes: 32-byte header (type 7, bpp 2, width, height, pitch, 12 zero bytes),
// then little-endian RGB565 rows from the top.
std::vector<std::uint8_t> encodeImage(const Sheet& sheet);

// Reads resource bytes back (for tests and tools). Returns false with a message on a bad header.
bool decodeImage(const std::vector<std::uint8_t>& bytes, Sheet& out, std::string& error);

bool readFile(const std::string& path, std::string& out);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The whole command line tool: pack_art cat|food INPUT.art OUTPUT.bin.
// Writes messages to `diagnostics`; returns the process exit code (0 on success).
int runPackArt(int argc, const char* const* argv, std::string& diagnostics);

}  // namespace artpack
