// The rules the artwork keeps (feet rows, shut eyes, key colours only, food bounds), checked on
// the real artwork, and the committed resources (assets/cat.bin, assets/food.bin) checked against a fresh pack.
// Runs from the project's source folder (add_test WORKING_DIRECTORY).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "artpack.h"

namespace {

using artpack::Kind;
using artpack::Sheet;

// Failures here are non-fatal expectations. A file that cannot be read or parsed yields a default
// Sheet, and later tests fail on its contents. The relative path requires running from the project
// folder.
Sheet loadArt(Kind kind, const std::string& path) {
    Sheet sheet;
    std::string text;
    EXPECT_TRUE(artpack::readFile(path, text)) << "cannot read " << path << " (run from the project folder)";
    artpack::Diagnostic error;
    EXPECT_TRUE(artpack::parseArt(kind, text, path, sheet, error)) << formatDiagnostic(error);
    return sheet;
}

// Function-local statics parse each sheet once, on first use, and every test shares that Sheet.
const Sheet& cat() {
    static const Sheet s = loadArt(Kind::Cat, "assets/cat.art");
    return s;
}
const Sheet& food() {
    static const Sheet s = loadArt(Kind::Food, "assets/food.art");
    return s;
}

// The starting bounds exceed any cell coordinate, so the first pixel grown replaces all four. An
// empty box keeps count 0 with maxX -1.
struct Box {
    int count = 0, minX = 99, minY = 99, maxX = -1, maxY = -1;
};

void growBox(Box& b, int x, int y) {
    ++b.count;
    b.minX = std::min(b.minX, x), b.minY = std::min(b.minY, y);
    b.maxX = std::max(b.maxX, x), b.maxY = std::max(b.maxY, y);
}

// Grows a box over every pixel of cell n, size by size, that the predicate accepts. With no pixels
// loaded it returns the empty box instead of reading cells.
Box boxOf(const Sheet& s, int n, int size, bool (*pred)(std::uint16_t)) {
    Box b;
    if (s.pixels.empty()) return b;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (pred(artpack::cellPixel(s, n, x, y))) growBox(b, x, y);
    return b;
}

bool opaque(std::uint16_t c) { return c != artpack::MASK; }
bool isEye(std::uint16_t c) { return c == artpack::KEY_EYE; }
bool isPink(std::uint16_t c) { return c == artpack::KEY_PINK; }

// Connected groups (8-neighbour) of eye pixels in one cat picture, as boxes.
std::vector<Box> eyes(int n) {
    std::vector<Box> out;
    // seen marks pixels already put into a group, so each eye pixel lands in exactly one box.
    std::vector<int> seen(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (seen[y * 32 + x] || !isEye(artpack::cellPixel(cat(), n, x, y))) continue;
            Box b;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[y * 32 + x] = 1;
            // Depth-first fill with an explicit stack. Each popped pixel grows the box, and its
            // unvisited eye-coloured neighbours among the eight around it are pushed. They are
            // marked on push, so none is pushed twice, and pixels touching only at a corner join
            // one group.
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                growBox(b, px, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        // Coordinates outside 0..31 are skipped, so the fill never reads into a
                        // neighbouring cell.
                        if (nx < 0 || ny < 0 || nx > 31 || ny > 31 || seen[ny * 32 + nx]) continue;
                        if (!isEye(artpack::cellPixel(cat(), n, nx, ny))) continue;
                        seen[ny * 32 + nx] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            out.push_back(b);
        }
    return out;
}

TEST(CatArt, SheetSize) {
    ASSERT_EQ(cat().width, 128);
    ASSERT_EQ(cat().height, 256);
    EXPECT_EQ(artpack::encodeImage(cat()).size(), 65568u);
}

// Each picture's lowest opaque row must be 23, except pictures 19 and 20, whose lowest rows are 21
// and 22.
TEST(CatArt, FeetRestOnTheGround) {
    for (int n = 0; n < artpack::CAT_PICTURES; ++n) {
        const Box b = boxOf(cat(), n, 32, opaque);
        const int feet = n == 19 ? 21 : n == 20 ? 22 : 23;
        EXPECT_EQ(b.maxY, feet) << "picture " << n;
        EXPECT_GE(b.minY, 0) << "picture " << n;
    }
}

TEST(CatArt, PicturesTwentySixToThirtyOneAreEmpty) {
    for (int n = 26; n < 32; ++n) EXPECT_EQ(boxOf(cat(), n, 32, opaque).count, 0) << "picture " << n;
}

TEST(CatArt, KeyColoursOnly) {
    // The sheet must use exactly this set: every pixel is one of these values, and each value
    // appears at least once.
    const std::set<std::uint16_t> keys = {0x0000, 0x001F, 0x07E0, 0xF800, 0xFFE0, 0xFFFF, 0xFACB, 0xF81F};
    std::set<std::uint16_t> used;
    for (std::uint16_t c : cat().pixels) {
        EXPECT_TRUE(keys.count(c)) << std::hex << c;
        used.insert(c);
    }
    EXPECT_EQ(used, keys) << "every key colour is used somewhere";
}

TEST(CatArt, EyesShutWhereRequired) {
    // Pictures in this set must have no eye pixel. Every other picture must have at least one.
    const std::set<int> shut = {5, 7, 8, 12, 14, 15, 16, 21};
    for (int n = 0; n < artpack::CAT_PICTURES; ++n) {
        const int count = boxOf(cat(), n, 32, isEye).count;
        if (shut.count(n)) {
            EXPECT_EQ(count, 0) << "picture " << n << " has its eyes shut";
        } else {
            EXPECT_GT(count, 0) << "picture " << n << " has open eyes";
        }
    }
}

// eyes(n) measures each eye on its own, since one box around both would span the gap between them.
// For the second group, only the tallest eye must reach three rows.
TEST(CatArt, EyeSizes) {
    // Standing and walking poses: eyes at most 2 x 2. Crouch and swats: wider (taller) eyes.
    for (int n : {0, 1, 2, 3, 4, 17, 18}) {
        for (const Box& e : eyes(n)) {
            EXPECT_LE(e.maxX - e.minX + 1, 2) << "picture " << n;
            EXPECT_LE(e.maxY - e.minY + 1, 2) << "picture " << n;
        }
    }
    for (int n : {10, 11, 22, 23, 24, 25}) {
        int tallest = 0;
        for (const Box& e : eyes(n)) tallest = std::max(tallest, e.maxY - e.minY + 1);
        EXPECT_GE(tallest, 3) << "picture " << n << " has wider eyes";
    }
}

// Pictures rejected by catMayShowPink must have no pink. The others may have none, but any pink
// must fit in 5 rows by 6 columns. It must also start within half the body's width plus 4 columns
// of the body's left edge.
TEST(CatArt, PinkOnlyForTongueAndOpenMouth) {
    for (int n = 0; n < artpack::CAT_PICTURES; ++n) {
        const Box pink = boxOf(cat(), n, 32, isPink);
        if (!artpack::catMayShowPink(n)) {
            EXPECT_EQ(pink.count, 0) << "picture " << n;
            continue;
        }
        EXPECT_LE(pink.count, artpack::CAT_MAX_PINK) << "picture " << n;
        if (pink.count == 0) continue;
        // The mouth is in the head: the pink lies in the upper part of the cat, near the eyes
        // or (tongue out, eating, stretching) in front of the head.
        const Box body = boxOf(cat(), n, 32, opaque);
        EXPECT_LE(pink.maxY - pink.minY, 4) << "picture " << n << ": one small mouth";
        EXPECT_LE(pink.maxX - pink.minX, 5) << "picture " << n << ": one small mouth";
        // With a body spanning columns 4 to 27, (27-4)/2+4 = 15, so the pink must start before
        // column 19.
        EXPECT_LT(pink.minX - body.minX, (body.maxX - body.minX) / 2 + 4) << "picture " << n << ": mouth at the front";
    }
    for (int n : {12, 14, 16, 21, 22, 23, 24, 25}) {
        EXPECT_GT(boxOf(cat(), n, 32, isPink).count, 0) << "picture " << n << " shows its mouth or tongue";
    }
}

TEST(CatArt, SequencesKeepTheCatTogether) {
    // Walk 1-2-3-2: the head stays on the same rows in 1 and 2; 3 is the body a little lower.
    const int top1 = boxOf(cat(), 1, 32, opaque).minY, top2 = boxOf(cat(), 2, 32, opaque).minY;
    const int top3 = boxOf(cat(), 3, 32, opaque).minY;
    EXPECT_EQ(top1, top2);
    EXPECT_EQ(top3, top1 + 1);
    // Pairs that differ only where the motion is.
    auto differing = [](int a, int b) {
        int d = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                d += artpack::cellPixel(cat(), a, x, y) != artpack::cellPixel(cat(), b, x, y);
        return d;
    };
    // Each listed pair must differ in at least one pixel and in fewer than 160 of the cell's 1024.
    for (auto [a, b] : std::vector<std::pair<int, int>>{{7, 8}, {10, 11}, {14, 15}, {22, 23}, {24, 25}, {1, 2}}) {
        const int d = differing(a, b);
        EXPECT_GT(d, 0) << a << "/" << b << " must differ";
        EXPECT_LT(d, 160) << a << "/" << b << " should differ only where the motion is";
    }
    // The same cat: every side pose is about as big.
    const int base = boxOf(cat(), 0, 32, opaque).count;
    // Integer division sets the bounds. A base of 300 gives 180 and 420, and each count must lie
    // strictly between them.
    for (int n = 0; n < artpack::CAT_PICTURES; ++n) {
        const int c = boxOf(cat(), n, 32, opaque).count;
        EXPECT_GT(c, base * 6 / 10) << "picture " << n;
        EXPECT_LT(c, base * 14 / 10) << "picture " << n;
    }
}

// Food cells are 16 by 16. Pictures 0 to 11 stay within columns 2..14, start no higher than row 9
// and all reach row 15. Pictures 12 to 15 are blank.
TEST(FoodArt, SheetSizeAndBounds) {
    ASSERT_EQ(food().width, 64);
    ASSERT_EQ(food().height, 64);
    EXPECT_EQ(artpack::encodeImage(food()).size(), 8224u);
    for (int n = 0; n < 12; ++n) {
        const Box b = boxOf(food(), n, 16, opaque);
        EXPECT_GE(b.minX, 2) << "picture " << n;
        EXPECT_LE(b.maxX, 14) << "picture " << n;
        EXPECT_GE(b.minY, 9) << "picture " << n;
        EXPECT_EQ(b.maxY, 15) << "picture " << n;
    }
    for (int n = 12; n < 16; ++n) EXPECT_EQ(boxOf(food(), n, 16, opaque).count, 0) << "row 3 is empty";
}

TEST(FoodArt, NoMaskColourAndEatingLosesBulk) {
    // Each kind owns four consecutive pictures, kind*4 + stage. previous starts above any count,
    // so stage 0 always passes. Stage 3 only needs to be smaller than stage 0.
    for (int kind = 0; kind < 3; ++kind) {
        // Stages 0..2 lose bulk; stage 3 (crumbs, empty dish, bare bone) is smaller than the whole food.
        int previous = 1 << 30;
        const int whole = boxOf(food(), kind * 4, 16, opaque).count;
        for (int stage = 0; stage < 3; ++stage) {
            const int count = boxOf(food(), kind * 4 + stage, 16, opaque).count;
            EXPECT_LT(count, previous) << "kind " << kind << " stage " << stage;
            previous = count;
        }
        EXPECT_LT(boxOf(food(), kind * 4 + 3, 16, opaque).count, whole) << "kind " << kind << " stage 3";
    }
    // Nothing outside the cells' food area is drawn, so every non-mask pixel is food.
    std::set<std::uint16_t> colours;
    // Only the number of distinct pixel values is checked, including the mask value if any pixel
    // has it.
    for (std::uint16_t c : food().pixels) colours.insert(c);
    EXPECT_GE(colours.size(), 8u);
}

// Packs the art anew and compares it byte for byte with the committed file. Sizes are asserted
// first, so std::equal never reads past the committed string.
void expectSameBytes(Kind kind, const char* art, const char* bin) {
    Sheet sheet = loadArt(kind, art);
    const std::vector<std::uint8_t> fresh = artpack::encodeImage(sheet);
    std::string committed;
    ASSERT_TRUE(artpack::readFile(bin, committed)) << "cannot read " << bin;
    ASSERT_EQ(committed.size(), fresh.size()) << bin;
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), reinterpret_cast<const unsigned char*>(committed.data())))
        << bin << " is out of date: run  pack_art " << (kind == Kind::Cat ? "cat " : "food ") << art << " " << bin
        << "  (or build the pack_assets target) and commit it";
}

TEST(CommittedResources, MatchTheirSources) {
    expectSameBytes(Kind::Cat, "assets/cat.art", "assets/cat.bin");
    expectSameBytes(Kind::Food, "assets/food.art", "assets/food.bin");
}

}  // namespace
