/*
 * Turns a text artwork file into a grid sheet of RGB565 pixels and writes that sheet as a binary
 * image with a 32-byte little-endian header. The text is a colour table followed by numbered
 * pictures drawn one character per pixel, and each picture is checked against the rules of its
 * kind, cat or food. runPackArt drives the path: readFile, then parseArt, which builds the
 * ParseState shared by every parse helper, then encodeImage and writeFile. parseAll sends each
 * line to parseRow while a picture still lacks rows, and to parseDirective otherwise; each picture
 * is checked as soon as its last row arrives. The first error stops the parse and is kept as a
 * Diagnostic naming file, line and column.
 */
#include "artpack.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace artpack {

namespace {

// A key colour that a cat file must bind, with the role named in messages; its index in CAT_KEYS
// is also its index in ParseState::haveKey.
struct KeyInfo {
    std::uint16_t value;
    const char* role;
};

constexpr std::array<KeyInfo, 7> CAT_KEYS = {{
    {KEY_OUTLINE, "outline"},
    {KEY_STRIPE, "stripe/shade"},
    {KEY_EYE, "eye"},
    {KEY_FUR, "fur"},
    {KEY_SHADED_WHITE, "shaded white"},
    {KEY_WHITE, "white"},
    {KEY_PINK, "pink"},
}};

// Formats a 16-bit value for messages, e.g. 31 gives "0x001F".
std::string hex4(std::uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v));
    return buf;
}

const char* kindName(Kind kind) { return kind == Kind::Cat ? "cat" : "food"; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Only meaningful after isHex has accepted c; any other character falls through to the last
// branch.
unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    return unsigned(c - 'A' + 10);
}

// Printable, non-blank ASCII that may stand for a colour.
bool isPaletteChar(char c) { return c > ' ' && c < 127 && c != '#'; }

// Graphic ASCII is shown quoted and anything else as its byte, so a tab in a row reads as "byte
// 0x09".
std::string showChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    char buf[16];
    if (u >= 33 && u < 127) {
        std::snprintf(buf, sizeof buf, "'%c'", c);
    } else {
        std::snprintf(buf, sizeof buf, "byte 0x%02X", unsigned(u));
    }
    return buf;
}

struct Token {
    std::string_view text;
    int column;  // 1-based
};

// Splits on spaces and tabs only and drops empty pieces; tokens view into line, so line must
// outlive them. "  key X" gives "key" at column 3 and "X" at column 7.
std::vector<Token> splitTokens(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back({line.substr(start, i - start), int(start) + 1});
    }
    return out;
}

// Accepts digits only, with no sign; the six-digit limit keeps v below 1000000, so it cannot
// overflow int. Empty text fails, and out is unchanged on failure.
bool parseDecimal(std::string_view s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Everything the parse of one text keeps between lines.
struct ParseState {
    Kind kind;
    Layout layout;
    std::string_view text;
    std::string_view file;
    // out and error point at the caller's Sheet and Diagnostic; parseArt sets both before parseAll
    // runs.
    Sheet* out;
    Diagnostic* error;

    // Palette: character -> colour; -1 = not defined.
    std::array<int, 256> palette;
    bool haveBackground;
    // One flag per CAT_KEYS entry, set when a key line binds that colour.
    std::array<bool, 7> haveKey;
    // Set once checkPaletteComplete passes, so later picture lines skip the check.
    bool paletteChecked;

    int picture;       // picture being read (or last read); -1 before the first
    int pictureLine;   // line of its "picture" directive
    int firstRowLine;  // line of its first row
    // Rows of the current picture stored so far; the picture stays open while this is below
    // cellHeight.
    int rowsRead;
    // Pictures that passed their checks; the next picture directive must carry exactly this
    // number.
    int picturesDone;
};

// Fills the diagnostic and returns false, so a caller can end with return fail(...). A column of 0
// means the error has no column.
bool fail(ParseState& p, int line, int column, std::string message) {
    p.error->file = std::string(p.file);
    p.error->line = line;
    p.error->column = column;
    p.error->message = std::move(message);
    return false;
}

// Pixel (x, y) of the picture being read.
std::uint16_t picturePixel(const ParseState& p, int x, int y) { return cellPixel(*p.out, p.picture, x, y); }
int pixelLine(const ParseState& p, int y) { return p.firstRowLine + y; }

bool parseDirective(ParseState& p, std::string_view line, int lineNo);
bool parsePaletteEntry(ParseState& p, const std::vector<Token>& t, int lineNo);
bool checkPaletteComplete(ParseState& p, int lineNo);
bool parseRow(ParseState& p, std::string_view line, int lineNo);
bool finishPicture(ParseState& p);
bool checkCatPicture(ParseState& p);
bool checkFoodPicture(ParseState& p);

// The palette starts all -1 and the sheet all MASK before the first line is read. Lines split on
// '\n' and are numbered from 1.
bool parseAll(ParseState& p) {
    p.palette.fill(-1);
    p.out->kind = p.kind;
    p.out->width = layoutWidth(p.layout);
    p.out->height = layoutHeight(p.layout);
    p.out->pixels.assign(std::size_t(p.out->width) * std::size_t(p.out->height), MASK);

    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < p.text.size()) {
        std::size_t end = p.text.find('\n', pos);
        if (end == std::string_view::npos) end = p.text.size();
        std::string_view line = p.text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Dropping a trailing CR lets CRLF files parse the same; otherwise the '\r' would be an
        // unknown character or an extra column.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // While a picture is open every line is a row, so comments and blank lines cannot sit
        // inside one; the picture's checks run the moment its last row is stored.
        if (p.picture >= 0 && p.rowsRead < p.layout.cellHeight) {
            if (!parseRow(p, line, lineNo)) return false;
            if (p.rowsRead == p.layout.cellHeight && !finishPicture(p)) return false;
            continue;
        }
        if (!parseDirective(p, line, lineNo)) return false;
    }
    // The text ended inside a picture; this is reported on the last line with no column.
    if (p.picture >= 0 && p.rowsRead < p.layout.cellHeight) {
        return fail(p, lineNo, 0,
                    "picture " + std::to_string(p.picture) + " ends after " + std::to_string(p.rowsRead) +
                        " rows at the end of the file; a picture has " + std::to_string(p.layout.cellHeight) +
                        " rows");
    }
    // Every cell needs a picture: a file that stops after picture 5 reports picture 6 as missing.
    if (p.picturesDone < p.layout.cellCount) {
        return fail(p, lineNo, 0,
                    "missing picture " + std::to_string(p.picturesDone) + ": the file ends after " +
                        std::to_string(p.picturesDone) + " of the " + std::to_string(p.layout.cellCount) +
                        " pictures of the " + kindName(p.kind) + " sheet");
    }
    return true;
}

bool parseDirective(ParseState& p, std::string_view line, int lineNo) {
    std::vector<Token> t = splitTokens(line);
    // Tokens are never empty, so text[0] exists; a line is a comment only when its first token
    // starts with '#', and isPaletteChar keeps '#' out of the colour table.
    if (t.empty() || t[0].text[0] == '#') return true;  // blank or comment

    const std::string_view word = t[0].text;
    if (word == "background" || word == "key" || word == "colour") {
        // Colour lines are refused once any picture has been opened.
        if (p.picturesDone > 0 || p.picture >= 0) {
            return fail(p, lineNo, t[0].column, "the colour table must come before the first picture");
        }
        return parsePaletteEntry(p, t, lineNo);
    }
    if (word == "picture") {
        // The first picture line is where the colour table is judged complete.
        if (!checkPaletteComplete(p, lineNo)) return false;
        // The column is one past the end of the line, e.g. "picture" alone reports column 8.
        if (t.size() < 2) return fail(p, lineNo, int(line.size()) + 1, "expected a picture number after 'picture'");
        int n = 0;
        if (!parseDecimal(t[1].text, n)) {
            return fail(p, lineNo, t[1].column, "'" + std::string(t[1].text) + "' is not a picture number");
        }
        if (n >= p.layout.cellCount) {
            return fail(p, lineNo, t[1].column,
                        "picture " + std::to_string(n) + " is beyond the last cell of the " + kindName(p.kind) +
                            " sheet (" + std::to_string(p.layout.cellCount - 1) + ")");
        }
        // Pictures must run 0, 1, 2 and so on; with picturesDone at 3 only "picture 3" is
        // accepted, so a repeat or a gap fails here.
        if (n != p.picturesDone) {
            return fail(p, lineNo, t[1].column,
                        "expected picture " + std::to_string(p.picturesDone) + ", found picture " +
                            std::to_string(n) + " (pictures come in order and none may be missing)");
        }
        // Opens the picture: parseAll now sends the next cellHeight lines to parseRow.
        p.picture = n;
        p.pictureLine = lineNo;
        p.firstRowLine = lineNo + 1;
        p.rowsRead = 0;
        return true;
    }
    // Reaching here with a picture open means that picture is already full. A line made only of
    // palette characters is taken for an extra row, which gives a clearer message; space is never
    // in the palette, so a line containing a space is not taken for a row.
    bool looksLikeRow = p.picture >= 0;
    for (char c : line) looksLikeRow = looksLikeRow && p.palette[static_cast<unsigned char>(c)] >= 0;
    if (looksLikeRow) {
        return fail(p, lineNo, 1,
                    "picture " + std::to_string(p.picture) + " already has " + std::to_string(p.layout.cellHeight) +
                        " rows; a picture is " + std::to_string(p.layout.cellWidth) + " x " +
                        std::to_string(p.layout.cellHeight));
    }
    return fail(p, lineNo, t[0].column,
                "unknown directive '" + std::string(word) + "' (expected background, " +
                    (p.kind == Kind::Cat ? "key" : "colour") + ", picture or a # comment)");
}

// Checks run in this order: the word fits the kind, the character is a single printable one, the
// character is new, then the value for that word. Tokens after the value are not read.
bool parsePaletteEntry(ParseState& p, const std::vector<Token>& t, int lineNo) {
    const std::string_view word = t[0].text;
    if (p.kind == Kind::Cat && word == "colour") {
        return fail(p, lineNo, t[0].column, "the cat artwork uses key colours: write 'key C 0xHHHH name'");
    }
    if (p.kind == Kind::Food && word == "key") {
        return fail(p, lineNo, t[0].column, "the food artwork uses real colours: write 'colour C #RRGGBB name'");
    }
    if (t.size() < 2) {
        return fail(p, lineNo, t[0].column + int(word.size()), "expected a character after '" + std::string(word) + "'");
    }
    const Token& ch = t[1];
    if (ch.text.size() != 1 || !isPaletteChar(ch.text[0])) {
        return fail(p, lineNo, ch.column, "a colour is named by one printable character, not '" +
                                           std::string(ch.text) + "'");
    }
    const unsigned char c = static_cast<unsigned char>(ch.text[0]);
    // A character may be bound once whatever the word, so the background and a colour cannot share
    // it.
    if (p.palette[c] >= 0) {
        return fail(p, lineNo, ch.column, "character " + showChar(char(c)) + " is defined twice");
    }

    if (word == "background") {
        if (t.size() > 2) return fail(p, lineNo, t[2].column, "'background' takes only the character");
        if (p.haveBackground) return fail(p, lineNo, t[0].column, "the background is defined twice");
        p.haveBackground = true;
        // The background character stands for MASK, the transparent value.
        p.palette[c] = MASK;
        return true;
    }

    if (t.size() < 3) {
        return fail(p, lineNo, ch.column + 1, "expected a colour value after " + showChar(char(c)));
    }
    const Token& val = t[2];
    if (word == "key") {
        const std::string_view v = val.text;
        // Exactly "0x" or "0X" followed by four hex digits; no shorter form is accepted.
        if (v.size() != 6 || v[0] != '0' || (v[1] != 'x' && v[1] != 'X') || !isHex(v[2]) || !isHex(v[3]) ||
            !isHex(v[4]) || !isHex(v[5])) {
            return fail(p, lineNo, val.column, "a key colour is written 0xHHHH (16-bit RGB565), not '" + std::string(v) + "'");
        }
        // Packs the digits high first, e.g. 0x07E0 becomes 7 << 8 | 14 << 4.
        const std::uint16_t value =
            std::uint16_t((hexValue(v[2]) << 12) | (hexValue(v[3]) << 8) | (hexValue(v[4]) << 4) | hexValue(v[5]));
        // The value must be one of the seven keys, and each key may be given to only one
        // character.
        for (std::size_t i = 0; i < CAT_KEYS.size(); ++i) {
            if (CAT_KEYS[i].value == value) {
                if (p.haveKey[i]) {
                    return fail(p, lineNo, val.column, "key colour " + hex4(value) + " (" + CAT_KEYS[i].role +
                                                         ") is given two characters");
                }
                p.haveKey[i] = true;
                p.palette[c] = value;
                return true;
            }
        }
        // MASK is not a key, so it is caught after the search, and the message points to the
        // background line instead.
        if (value == MASK) {
            return fail(p, lineNo, val.column, "0xF81F is the background: write 'background " + std::string(1, char(c)) + "'");
        }
        return fail(p, lineNo, val.column,
                    hex4(value) + " is not a key colour of the cat (0x0000 0x001F 0x07E0 0xF800 0xFFE0 0xFFFF 0xFACB)");
    }

    // colour C #RRGGBB
    const std::string_view v = val.text;
    // Exactly '#' followed by six hex digits.
    bool ok = v.size() == 7 && v[0] == '#';
    for (std::size_t i = 1; ok && i < 7; ++i) ok = isHex(v[i]);
    if (!ok) return fail(p, lineNo, val.column, "a food colour is written #RRGGBB, not '" + std::string(v) + "'");
    std::uint32_t rgb = 0;
    // Reads the high digit first, e.g. #FF8000 gives 0xFF8000 before it is packed to RGB565.
    for (std::size_t i = 1; i < 7; ++i) rgb = (rgb << 4) | hexValue(v[i]);
    const std::uint16_t value = rgbTo565(rgb);
    // A colour that packs to MASK would be drawn transparent, so it is refused; apart from that,
    // food colours may repeat, unlike cat keys.
    if (value == MASK) {
        return fail(p, lineNo, val.column,
                    "colour " + std::string(v) + " becomes 0xF81F in RGB565, the transparent MASK_COLOUR");
    }
    p.palette[c] = value;
    return true;
}

// Runs at every picture directive but does its work only once: the background is always required,
// and a cat also needs all seven keys.
bool checkPaletteComplete(ParseState& p, int lineNo) {
    if (p.paletteChecked) return true;
    if (!p.haveBackground) return fail(p, lineNo, 1, "the colour table has no 'background' line before the first picture");
    if (p.kind == Kind::Cat) {
        for (std::size_t i = 0; i < CAT_KEYS.size(); ++i) {
            if (!p.haveKey[i]) {
                return fail(p, lineNo, 1,
                            std::string("the colour table has no key ") + hex4(CAT_KEYS[i].value) + " (" +
                                CAT_KEYS[i].role + ") before the first picture");
            }
        }
    }
    p.paletteChecked = true;
    return true;
}

bool parseRow(ParseState& p, std::string_view line, int lineNo) {
    const std::string pic = "picture " + std::to_string(p.picture);
    std::vector<Token> t = splitTokens(line);
    // A blank line, a comment or a new picture line before cellHeight rows means the picture is
    // short.
    if (line.empty() || (!t.empty() && (t[0].text[0] == '#' || t[0].text == "picture"))) {
        return fail(p, lineNo, 1,
                    pic + " has only " + std::to_string(p.rowsRead) + " rows; a picture is " +
                        std::to_string(p.layout.cellWidth) + " x " + std::to_string(p.layout.cellHeight));
    }
    const int n = int(line.size());
    // Characters are checked before the length, so an unknown character is reported at its own
    // column even when the row is also the wrong width; only the first cellWidth characters are
    // checked.
    for (int x = 0; x < n && x < p.layout.cellWidth; ++x) {
        const unsigned char c = static_cast<unsigned char>(line[std::size_t(x)]);
        if (p.palette[c] < 0) {
            return fail(p, lineNo, x + 1, "unknown character " + showChar(char(c)) + " in " + pic +
                                           " (not in the colour table)");
        }
    }
    if (n != p.layout.cellWidth) {
        // A short row is reported one past its end, a long row at its first extra character.
        return fail(p, lineNo, n < p.layout.cellWidth ? n + 1 : p.layout.cellWidth + 1,
                    "row " + std::to_string(p.rowsRead) + " of " + pic + " has " + std::to_string(n) +
                        " characters; a picture is " + std::to_string(p.layout.cellWidth) + " wide");
    }
    // The cell's place in the grid: with 4 columns, picture 5 is in cell column 1 and cell row 1,
    // so its row r lands at x cellWidth and y cellHeight + r.
    const int cx = (p.picture % p.layout.columns) * p.layout.cellWidth;
    const int cy = (p.picture / p.layout.columns) * p.layout.cellHeight + p.rowsRead;
    for (int x = 0; x < n; ++x) {
        p.out->pixels[std::size_t(cy) * std::size_t(p.out->width) + std::size_t(cx + x)] =
            std::uint16_t(p.palette[static_cast<unsigned char>(line[std::size_t(x)])]);
    }
    ++p.rowsRead;
    return true;
}

bool finishPicture(ParseState& p) {
    // picturesDone advances only when the checks pass, so a failed picture never counts.
    const bool ok = p.kind == Kind::Cat ? checkCatPicture(p) : checkFoodPicture(p);
    if (!ok) return false;
    ++p.picturesDone;
    return true;
}

bool checkCatPicture(ParseState& p) {
    const int n = p.picture;
    const int w = p.layout.cellWidth, h = p.layout.cellHeight;
    const std::string pic = "picture " + std::to_string(n);
    // A negative feet row marks a picture that must hold no opaque pixel at all.
    const int feet = catFeetRow(n);
    if (feet < 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picturePixel(p, x, y) != MASK)
                    return fail(p, pixelLine(p, y), x + 1,
                                pic + " must be empty: pictures " + std::to_string(CAT_PICTURES) +
                                    " to 31 are all background");
        return true;
    }

    // Because the scan goes row by row from the top, lowest ends as the last opaque row it met.
    int lowest = -1;
    int pink = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint16_t c = picturePixel(p, x, y);
            if (c == MASK) continue;
            if (y > feet) {
                return fail(p, pixelLine(p, y), x + 1,
                            "opaque pixel below the feet row of " + pic + " (row " + std::to_string(y) +
                                "; the feet rest on row " + std::to_string(feet) + ")");
            }
            lowest = y;
            if (c == KEY_EYE && catEyesShut(n)) {
                return fail(p, pixelLine(p, y), x + 1, "eye colour in " + pic + ", whose eyes are shut");
            }
            if (c == KEY_PINK) {
                if (!catMayShowPink(n)) {
                    return fail(p, pixelLine(p, y), x + 1,
                                "pink in " + pic + ", which shows no open mouth or tongue");
                }
                if (++pink > CAT_MAX_PINK) {
                    return fail(p, pixelLine(p, y), x + 1,
                                "too much pink in " + pic + " (more than " + std::to_string(CAT_MAX_PINK) +
                                    " pixels): pink is for the tongue and open mouth only");
                }
            }
            // Outline: only the outline key and the pink tongue may touch the background.
            if (c != KEY_OUTLINE && c != KEY_PINK) {
                // All four direct neighbours must be opaque, and a neighbour beyond the cell edge
                // counts as background, so any fur pixel in column 0 fails.
                static constexpr int DX[4] = {1, -1, 0, 0}, DY[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + DX[d], ny = y + DY[d];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || picturePixel(p, nx, ny) == MASK) {
                        return fail(p, pixelLine(p, y), x + 1,
                                    "a coloured pixel of " + pic +
                                        " touches the background: the silhouette needs its outline");
                    }
                }
            }
            // No stray pixels.
            bool neighbour = false;
            // Any of the eight surrounding pixels inside the cell counts as a neighbour; an opaque
            // pixel with none is refused.
            for (int dy = -1; dy <= 1 && !neighbour; ++dy)
                for (int dx = -1; dx <= 1 && !neighbour; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && picturePixel(p, nx, ny) != MASK)
                        neighbour = true;
                }
            if (!neighbour) return fail(p, pixelLine(p, y), x + 1, "stray single pixel in " + pic);
        }
    }
    // Pixels below the feet row were already refused, so this catches pictures that stop short; an
    // empty picture leaves lowest at -1. The error is reported on the picture line with no column.
    if (lowest != feet) {
        return fail(p, p.pictureLine, 0,
                    pic + ": the feet must reach row " + std::to_string(feet) +
                        (lowest < 0 ? std::string(" (the picture is empty)")
                                    : " (its lowest opaque row is " + std::to_string(lowest) + ")"));
    }
    return true;
}

bool checkFoodPicture(ParseState& p) {
    const int n = p.picture;
    // The row of cells decides the food kind: with 4 columns, pictures 0 to 3 form row 0, and rows
    // from FOOD_KINDS on must stay empty.
    const int kindRow = n / p.layout.columns;
    const std::string pic = "picture " + std::to_string(n);
    int lowest = -1;
    for (int y = 0; y < p.layout.cellHeight; ++y) {
        for (int x = 0; x < p.layout.cellWidth; ++x) {
            if (picturePixel(p, x, y) == MASK) continue;
            if (kindRow >= FOOD_KINDS) {
                return fail(p, pixelLine(p, y), x + 1, pic + " must be empty: row 3 of the food sheet is all background");
            }
            if (x < FOOD_MIN_X || x > FOOD_MAX_X || y < FOOD_MIN_Y || y > FOOD_MAX_Y) {
                return fail(p, pixelLine(p, y), x + 1,
                            "food pixel outside columns 2 to 14 and rows 9 to 15 in " + pic + " (column " +
                                std::to_string(x) + ", row " + std::to_string(y) + ")");
            }
            lowest = y;
        }
    }
    // Each used food picture has to reach exactly down to FOOD_MAX_Y.
    if (kindRow < FOOD_KINDS && lowest != FOOD_MAX_Y) {
        return fail(p, p.pictureLine, 0,
                    pic + ": the food must reach down to row 15" +
                        (lowest < 0 ? std::string(" (the picture is empty)")
                                    : " (its lowest row is " + std::to_string(lowest) + ")"));
    }
    return true;
}

// Writes the least significant byte first, e.g. 128 becomes 0x80 0x00 0x00 0x00.
void putLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Reads four bytes from at, low byte first; the caller must make sure at + 3 is inside in.
std::uint32_t getLE32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return std::uint32_t(in[at]) | (std::uint32_t(in[at + 1]) << 8) | (std::uint32_t(in[at + 2]) << 16) |
           (std::uint32_t(in[at + 3]) << 24);
}

}  // namespace

Layout layoutOf(Kind kind) {
    if (kind == Kind::Cat) return Layout{32, 32, 4, 32};
    return Layout{16, 16, 4, 16};
}

int layoutWidth(const Layout& layout) { return layout.cellWidth * layout.columns; }

// Rounds the cell count up to whole rows, e.g. 10 cells in 4 columns give 3 rows of cells.
int layoutHeight(const Layout& layout) {
    return layout.cellHeight * ((layout.cellCount + layout.columns - 1) / layout.columns);
}

// The encoded size: the 32-byte header plus 2 bytes per pixel, matching what encodeImage writes.
std::size_t layoutByteSize(const Layout& layout) {
    return 32u + std::size_t(layoutWidth(layout)) * 2u * std::size_t(layoutHeight(layout));
}

// Builds "file:line:column: error: message", leaving out the column when it is 0 and both numbers
// when the line is 0.
std::string formatDiagnostic(const Diagnostic& diagnostic) {
    std::string s = diagnostic.file;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about ":" + std::to_string(...).
    if (diagnostic.line > 0) {
        s += ':';
        s += std::to_string(diagnostic.line);
        if (diagnostic.column > 0) {
            s += ':';
            s += std::to_string(diagnostic.column);
        }
    }
    s += ": error: ";
    s += diagnostic.message;
    return s;
}

// Row-major, with the sheet width as the stride; x and y must lie inside the sheet.
std::uint16_t sheetPixel(const Sheet& sheet, int x, int y) {
    return sheet.pixels[std::size_t(y) * std::size_t(sheet.width) + std::size_t(x)];
}

std::uint16_t cellPixel(const Sheet& sheet, int n, int x, int y) {
    // The layout is chosen from sheet.kind, so the sheet's kind and size must agree.
    const Layout l = layoutOf(sheet.kind);
    return sheetPixel(sheet, (n % l.columns) * l.cellWidth + x, (n / l.columns) * l.cellHeight + y);
}

int catFeetRow(int picture) {
    // Outside 0 to CAT_PICTURES - 1 there is no feet row, and -1 tells checkCatPicture that the
    // picture must be empty. Pictures 19 and 20 stand on rows 21 and 22; every other one stands on
    // row 23.
    if (picture < 0 || picture >= CAT_PICTURES) return -1;
    if (picture == 19) return 21;
    if (picture == 20) return 22;
    return 23;
}

// Pictures listed here may not use the eye key.
bool catEyesShut(int picture) {
    switch (picture) {
    case 5: case 7: case 8: case 12: case 14: case 15: case 16: case 21: return true;
    default: return false;
    }
}

// Only the pictures listed here may contain the pink key, and each is still capped at CAT_MAX_PINK
// pixels.
bool catMayShowPink(int picture) {
    switch (picture) {
    case 6: case 12: case 14: case 15: case 16: case 21: case 22: case 23: case 24: case 25: return true;
    default: return false;
    }
}

// Keeps the top 5 bits of red, 6 of green and 5 of blue, e.g. #FF8000 gives 31 << 11 | 32 << 5 | 0
// = 0xFC00.
std::uint16_t rgbTo565(std::uint32_t rgb) {
    const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

bool parseArt(Kind kind, std::string_view text, std::string_view fileName, Sheet& out, Diagnostic& error) {
    // Value-initialised, so the flags and counters start at zero; picture is then set to -1
    // because 0 is a real picture number.
    ParseState p{};
    p.kind = kind;
    p.layout = layoutOf(kind);
    p.text = text;
    p.file = fileName;
    p.out = &out;
    p.error = &error;
    p.picture = -1;
    return parseAll(p);
}

std::vector<std::uint8_t> encodeImage(const Sheet& sheet) {
    std::vector<std::uint8_t> out;
    const std::uint32_t pitch = std::uint32_t(sheet.width) * 2u;
    out.reserve(32u + std::size_t(pitch) * std::size_t(sheet.height));
    // Header: type 7, 2 bytes per pixel, then width, height and pitch, each as a 32-bit
    // little-endian value, with zeros up to byte 32; decodeImage demands the same layout.
    putLE32(out, 7);
    putLE32(out, 2);
    putLE32(out, std::uint32_t(sheet.width));
    putLE32(out, std::uint32_t(sheet.height));
    putLE32(out, pitch);
    out.resize(32, 0);
    // Each pixel is written low byte first, rows back to back with no padding, since the pitch is
    // exactly width times 2.
    for (std::uint16_t p : sheet.pixels) {
        out.push_back(std::uint8_t(p & 0xFF));
        out.push_back(std::uint8_t(p >> 8));
    }
    return out;
}

// The size check comes before the pixel loop, so every read there stays inside bytes; when any
// check fails, out is left as it was and error says why.
bool decodeImage(const std::vector<std::uint8_t>& bytes, Sheet& out, std::string& error) {
    if (bytes.size() < 32) {
        error = "shorter than the 32-byte header";
        return false;
    }
    const std::uint32_t type = getLE32(bytes, 0), bpp = getLE32(bytes, 4), width = getLE32(bytes, 8),
                        height = getLE32(bytes, 12), pitch = getLE32(bytes, 16);
    if (type != 7 || bpp != 2) {
        error = "header type must be 7 and bpp 2";
        return false;
    }
    // The 4096 caps keep width * 2 and pitch * height far from overflowing.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || pitch != width * 2) {
        error = "bad width, height or pitch";
        return false;
    }
    for (std::size_t i = 20; i < 32; ++i) {
        if (bytes[i] != 0) {
            error = "reserved header bytes are not zero";
            return false;
        }
    }
    if (bytes.size() != 32u + std::size_t(pitch) * height) {
        error = "size does not match the header";
        return false;
    }
    // The kind is taken from the width alone: 128 means cat, and any other width means food.
    out.kind = width == 128 ? Kind::Cat : Kind::Food;
    out.width = int(width);
    out.height = int(height);
    out.pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = std::uint16_t(bytes[32 + 2 * i] | (bytes[33 + 2 * i] << 8));
    }
    return true;
}

// Reads the whole file as bytes; returns false when the file cannot be opened or the stream goes
// bad while reading.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Truncates any existing file; close flushes the stream, so checking fail afterwards also catches
// errors raised during the flush.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    return !f.fail();
}

// Returns 2 for usage errors, 1 when reading, parsing or writing fails, and 0 on success; messages
// are appended to diagnostics rather than printed. The output is opened only after the parse
// succeeds, so a bad input leaves the output file untouched.
int runPackArt(int argc, const char* const* argv, std::string& diagnostics) {
    const char* usage = "usage: pack_art cat|food INPUT.art OUTPUT.bin\n";
    if (argc != 4) {
        diagnostics += usage;
        return 2;
    }
    const std::string kindArg = argv[1];
    Kind kind;
    if (kindArg == "cat") {
        kind = Kind::Cat;
    } else if (kindArg == "food") {
        kind = Kind::Food;
    } else {
        diagnostics += "pack_art: unknown sheet kind '" + kindArg + "'\n" + usage;
        return 2;
    }
    const std::string input = argv[2], output = argv[3];
    std::string text;
    if (!readFile(input, text)) {
        diagnostics += input + ": error: cannot read the file\n";
        return 1;
    }
    Sheet sheet;
    Diagnostic error;
    if (!parseArt(kind, text, input, sheet, error)) {
        diagnostics += formatDiagnostic(error) + "\n";
        return 1;
    }
    if (!writeFile(output, encodeImage(sheet))) {
        diagnostics += output + ": error: cannot write the file\n";
        return 1;
    }
    return 0;
}

}  // namespace artpack
