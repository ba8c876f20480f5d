// Building the cat's sheets and the food sheet from key-coloured artwork: the
// key-colour table, the 2x scale, the mirror, and damaged artwork.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gfx/sheets.h"
#include "platform/embedded_assets.h"
#include "platform/scripted/scripted.h"
#include "tests/support/artwork.h"

namespace {

// The key colours, each painted once in picture 0 at (i, 5), plus an
// asymmetric row in picture 9 so the mirror has something to show.
const uint16_t KEYS[] = {0x0000, 0x001F, 0x07E0, 0xF800, 0xFFE0, 0xFFFF, 0xFACB, 0x1234};

struct Fixture {
    std::vector<uint8_t> art = artworkBytes(128, 256, 0xF81F);
    Actor cat{};
    Fixture() {
        for (int i = 0; i < 8; i++) putArtworkPixel(art, 128, i, 5, KEYS[i]);
        for (int x = 0; x < 10; x++) putArtworkPixel(art, 128, 32 + x, 64 + 3, x < 5 ? 0xF800 : 0x0000);  // picture 9
        scriptedReset();
        Kit* kit = scriptedKit();
        kit->resourceOverride[0] = art.data();
        kit->resourceOverrideSize[0] = art.size();
        RandomState random{1};
        initCat(kit, &random, &cat, 1280, 800);
    }
    ~Fixture() {
        Actor food{};
        releaseActors(&cat, &food);
    }
    // Read as the program reads it: the mirrored sheet is a view of the first.
    uint16_t at(int sheet, int x, int y) const { return packRgb565((uint32_t)getPixel(cat.sheets[sheet], x, y)); }
};

TEST(Sheets, KeyColoursFollowTheAppearance) {
    struct Case {
        const char* name;
        Appearance look;
        uint16_t expected[8];  // stored result of each key colour in KEYS order
    } cases[] = {
        {"grey, no socks", {0xFF808080, 0xFF00C000, 0},
         {0x0000, 0x4208, 0x0600, 0x8410, 0x4208, 0x8410, 0xFACB, 0x1234}},
        {"ginger with socks", {0xFFE08030, 0xFF20A0FF, 1},
         {0x6000, 0xA200, 0x251F, 0xE406, 0xC618, 0xF7BE, 0xFACB, 0x1234}},
        {"socks 5 behaves like 1", {0xFFE08030, 0xFF20A0FF, 5},
         {0x6000, 0xA200, 0x251F, 0xE406, 0xC618, 0xF7BE, 0xFACB, 0x1234}},
        {"black: outline, stripes and fur alike", {0xFF000000, 0xFFFFFF00, 0},
         {0x0000, 0x0000, 0xFFE0, 0x0000, 0x0000, 0x0000, 0xFACB, 0x1234}},
        {"a magenta body is drawn as the mask", {0xFFFF00FF, 0xFF00FF00, 0},
         {0x780F, 0xB817, 0x07E0, 0xF81F, 0xB817, 0xF81F, 0xFACB, 0x1234}},
    };
    for (const Case& c : cases) {
        Fixture f;
        recolourSheets(scriptedKit(), &f.cat, &c.look);
        for (int i = 0; i < 8; i++) {
            // Each artwork pixel becomes a 2 x 2 block.
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++)
                    EXPECT_EQ(f.at(0, 2 * i + dx, 10 + dy), c.expected[i]) << c.name << ", key " << std::hex << KEYS[i];
        }
        EXPECT_EQ(f.at(0, 16, 10), 0xF81F) << c.name << ": background stays transparent";
    }
}

TEST(Sheets, TheSecondSheetMirrorsEveryCell) {
    Fixture f;
    Appearance look{0xFFC08040, 0xFF40C0FF, 1};
    recolourSheets(scriptedKit(), &f.cat, &look);
    for (int cell = 0; cell < 32; cell++) {
        int left = (cell % 4) * 64, top = (cell / 4) * 64;
        for (int k = 0; k < 64; k++)
            for (int j = 0; j < 64; j++)
                ASSERT_EQ(f.at(1, left + j, top + k), f.at(0, left + 63 - j, top + k)) << "cell " << cell;
    }
    // Picture 9's fur run starts at the cell's left in sheet 0 and ends at its right in sheet 1.
    EXPECT_EQ(f.at(0, 64, 134), packRgb565(0xFFC08040));
    EXPECT_EQ(f.at(1, 127, 134), packRgb565(0xFFC08040));
    EXPECT_EQ(f.at(1, 64, 134), 0xF81F);
}

TEST(Sheets, DamagedArtworkReadsNothingOutside) {
    // A header promising more than the bytes hold, and no artwork at all, leave
    // the sheets transparent instead of reading past the end.
    struct Case {
        const char* name;
        size_t keep;
    } cases[] = {{"cut in half", 32 + 128 * 128 * 2}, {"header only", 32}, {"nothing", 0}};
    for (const Case& c : cases) {
        Fixture f;
        scriptedKit()->resourceOverrideSize[0] = c.keep;
        Appearance look{0xFF808080, 0xFF00FF00, 0};
        recolourSheets(scriptedKit(), &f.cat, &look);
        for (int y = 0; y < 512; y += 7)
            for (int x = 0; x < 256; x += 5) {
                ASSERT_EQ(f.at(0, x, y), 0xF81F) << c.name;
                ASSERT_EQ(f.at(1, x, y), 0xF81F) << c.name;
            }
    }
}

TEST(Sheets, RealArtworkKeepsItsRulesInEveryColouring) {
    size_t size = 0;
    if (!embeddedResource(100, &size)) GTEST_SKIP() << "no cat artwork in this build";
    const Appearance looks[] = {{0xFFE08030, 0xFF30C030, 1}, {0xFF202020, 0xFF40FF40, 0}, {0xFF808890, 0xFFFFC000, 1}};
    for (const Appearance& look : looks) {
        scriptedReset();
        Actor cat{};
        RandomState random{1};
        initCat(scriptedKit(), &random, &cat, 1280, 800);
        recolourSheets(scriptedKit(), &cat, &look);
        const Image* s0 = cat.sheets[0];
        const Image* s1 = cat.sheets[1];
        int pink = 0;
        for (int cell = 0; cell < 32; cell++) {
            int left = (cell % 4) * 64, top = (cell / 4) * 64;
            for (int k = 0; k < 64; k++)
                for (int j = 0; j < 64; j++) {
                    uint16_t a = packRgb565((uint32_t)getPixel(s0, left + 63 - j, top + k));
                    uint16_t b = packRgb565((uint32_t)getPixel(s1, left + j, top + k));
                    ASSERT_EQ(a, b) << "cell " << cell;
                    if (cell >= 26) {
                        ASSERT_EQ(a, 0xF81F) << "empty cell " << cell;
                    }
                    pink += a == 0xFACB;
                }
        }
        EXPECT_GT(pink, 0) << "the tongue keeps its pink";
        Actor food{};
        releaseActors(&cat, &food);
    }
}

TEST(Sheets, MissingSheetsAreReportedAndTheBuildGoesOn) {
    // The small sheet, its doubled view and the mirrored view are made in that
    // order; whichever of them cannot be made, both sheets are missing, each is
    // reported once, and nothing is left over for the sanitizer to find.
    for (int failing = 1; failing <= 3; failing++) {
        scriptedReset();
        Kit* kit = scriptedKit();
        failNextImages(failing);
        Actor cat{};
        RandomState random{1};
        initCat(kit, &random, &cat, 1280, 800);
        failNextImages(0);
        ASSERT_EQ(kit->printed.size(), 2u) << failing;
        EXPECT_STREQ(kit->printed[0], "Could not create gfx(0)");
        EXPECT_STREQ(kit->printed[1], "Could not create gfx(1)");
        EXPECT_EQ(cat.sheets[0], nullptr);
        EXPECT_EQ(cat.sheets[1], nullptr);
        Appearance look{0xFF808080, 0xFF00FF00, 1};
        recolourSheets(kit, &cat, &look);  // draws into nothing, harmlessly
        EXPECT_EQ(cat.energy, 3000);
        Actor food{};
        releaseActors(&cat, &food);
    }
}

TEST(Sheets, FoodSheetIsTheArtworkDoubled) {
    std::vector<uint8_t> art = artworkBytes(64, 64, 0xF81F);
    putArtworkPixel(art, 64, 2, 9, 0x1234);
    putArtworkPixel(art, 64, 63, 63, 0xABCD);
    scriptedReset();
    scriptedKit()->resourceOverride[2] = art.data();
    scriptedKit()->resourceOverrideSize[2] = art.size();
    Actor food{};
    setUpFood(&food);
    EXPECT_EQ(food.stateTicks, -1);
    EXPECT_EQ(food.width, 32);
    buildFoodSheet(scriptedKit(), &food);
    const Image* s = food.sheets[0];
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 128);
    EXPECT_EQ(s->height, 128);
    auto at = [s](int x, int y) { return packRgb565((uint32_t)getPixel(s, x, y)); };
    EXPECT_EQ(at(4, 18), 0x1234);
    EXPECT_EQ(at(5, 19), 0x1234);
    EXPECT_EQ(at(127, 127), 0xABCD);
    EXPECT_EQ(at(4, 17), 0xF81F);
    Actor cat{};
    releaseActors(&cat, &food);
}

}  // namespace
