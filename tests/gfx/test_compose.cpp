// Composition: where the cat is drawn in its window, where the window goes, what
// is erased, and the bowl beside the head.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "gfx/compose.h"
#include "gfx/sheets.h"
#include "platform/desktop.h"
#include "platform/embedded_assets.h"
#include "tests/support/artwork.h"
#include "tests/support/run.h"

namespace {

// Every cat picture a solid block of a colour recolouring keeps, every food cell solid 0x1234: what is
// drawn where can then be read straight off the frame buffer.
std::vector<uint8_t> catArt = artworkBytes(128, 256, 0x5555);
std::vector<uint8_t> foodArt = artworkBytes(64, 64, 0x1234);
int workAreaRight = 1280;

App* start() {
    return startScripted([](Kit* kit) {
        kit->resourceOverride[0] = catArt.data();
        kit->resourceOverrideSize[0] = catArt.size();
        kit->resourceOverride[2] = foodArt.data();
        kit->resourceOverrideSize[2] = foodArt.size();
        kit->workArea.right = workAreaRight;
    });
}

int countPixels(App* app, uint16_t p) {
    int n = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) n += screenPixel(app, x, y) == p;
    return n;
}

TEST(Compose, WindowFollowsTheCatWithinTheWorkArea) {
    struct Case {
        int workArea, x, y;
        int offsetX, windowLeft, windowTop, catColumns;
    } cases[] = {
        {1280, 500, 600, 68, 432, 464, 64},
        {1280, 1148, 600, 68, 1080, 464, 64},  // the last place without the right-edge rule
        {1280, 1149, 600, 69, 1080, 464, 64},
        {1280, 1240, 600, 160, 1080, 464, 40}, // the right 24 columns fall outside
        {1280, 68, 600, 68, 0, 464, 64},
        {1280, 30, 600, 30, 0, 464, 64},
        {1280, -31, 600, -31, 0, 464, 33},     // the left 31 columns are clipped
        {1280, 500, 10, 68, 432, -126, 64},    // above the top of the screen
        {150, 500, 600, 500, 0, 464, 0},       // narrower than the window: left edge at 0
        {150, 20, 600, 20, 0, 464, 64},
    };
    for (const Case& c : cases) {
        workAreaRight = c.workArea;
        App* app = start();
        app->cat.x = c.x;
        app->cat.y = c.y;
        composeFrame(app);
        Kit* kit = scriptedKit();
        EXPECT_EQ(app->windowOffsetX, c.offsetX) << "x " << c.x;
        EXPECT_EQ(app->windowOffsetY, 136) << "x " << c.x;
        EXPECT_EQ(kit->windowX, c.windowLeft) << "x " << c.x;
        EXPECT_EQ(kit->windowY, c.windowTop) << "x " << c.x;
        EXPECT_EQ(countPixels(app, 0x5555), c.catColumns * 64) << "x " << c.x;
        shutDown(app);
    }
    workAreaRight = 1280;
}

TEST(Compose, ErasesOnlyThePreviousCell) {
    App* app = start();
    Image* screen = screenImage(app->kit);
    // Something of the menu's left above the cat must survive composition.
    drawLine(screen, 0, 0, 199, 9, 0xFF0000FF, DRAW_FILLED_BOX);
    app->cat.x = 500;
    app->cat.y = 600;
    composeFrame(app);  // first frame: erases (0,0)-(63,63), then draws at (68,136)
    EXPECT_EQ(screenPixel(app, 10, 5), MASK_COLOUR_565);
    EXPECT_EQ(screenPixel(app, 64, 5), 0x001F);
    EXPECT_EQ(countPixels(app, 0x5555), 64 * 64);
    app->cat.x = 1240;  // the cell moves to offset 160: the old one is erased
    composeFrame(app);
    EXPECT_EQ(screenPixel(app, 68, 136), MASK_COLOUR_565);
    EXPECT_EQ(screenPixel(app, 160, 136), 0x5555);
    EXPECT_EQ(countPixels(app, 0x5555), 40 * 64);
    EXPECT_EQ(countPixels(app, 0x001F), 200 * 10 - 64 * 10);
    shutDown(app);
}

TEST(Compose, TheBowlSitsAtTheMouthOnTheFacingSide) {
    struct Case {
        const char* name;
        int facing, frame, stateTicks, sequence;
        int left;  // -1: no bowl
    } cases[] = {
        {"facing left", 0, 0, 0, 0, 68 + 6},
        {"facing right", 1, 2, 10, 2, 68 + 34},
        {"stage 3 still shows", 0, 3, 0, 1, 68 + 6},
        {"stage 4 is empty", 0, 4, 0, 0, -1},
        {"hidden", 0, 0, -1, 0, -1},
        // A loaded hunger can put the stage anywhere: off the sheet, nothing is drawn.
        {"stage -1", 0, -1, 0, 0, -1},
        {"stage -3", 0, -3, 0, 0, -1},
        {"stage far above", 0, INT_MAX, 0, 0, -1},
        {"kind beyond the sheet", 0, 0, 0, 7, -1},
    };
    for (const Case& c : cases) {
        App* app = start();
        app->cat.x = 500;
        app->cat.y = 600;
        app->cat.facing = c.facing;
        app->food.frame = c.frame;
        app->food.stateTicks = c.stateTicks;
        app->food.sequence = c.sequence;
        composeFrame(app);
        int bowl = countPixels(app, 0x1234);
        if (c.left < 0) {
            EXPECT_EQ(bowl, 0) << c.name;
        } else {
            EXPECT_EQ(bowl, 32 * 32) << c.name;
            EXPECT_EQ(screenPixel(app, c.left, 136 + 16), 0x1234) << c.name;
            EXPECT_EQ(screenPixel(app, c.left + 31, 136 + 47), 0x1234) << c.name;
            EXPECT_NE(screenPixel(app, c.left - 1, 136 + 16), 0x1234) << c.name;
        }
        shutDown(app);
    }
}

// The first pixel (y * 200 + x) in which the window differs from `expected`
// (200 x 200), or -1; counts the opaque pixels expected into *opaque.
int firstDifference(App* app, const Image* expected, int* opaque) {
    Image* screen = screenImage(app->kit);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) {
            uint16_t want = expected->pixels[y * 200 + x];
            if (screen->pixels[y * screen->pitch + x] != want) return y * 200 + x;
            *opaque += want != MASK_COLOUR_565;
        }
    return -1;
}

TEST(Compose, CatViewsDrawWhatTheDoubledSheetsDrew) {
    // The cat was once drawn from a 256 x 512 sheet of 2 x 2 boxes, one for
    // each artwork pixel recoloured, and a second sheet with each cell of it
    // copied mirrored. Drawn from the doubled and the doubled mirrored views
    // instead, every picture in both directions, whole or clipped by the window
    // on any side at even or odd offsets, must come out the same to the pixel,
    // in several colourings of the real artwork (or of a lopsided fixture
    // where the build has none).
    size_t size = 0;
    bool realArt = embeddedResource(CAT_ART_RESOURCE, &size) != nullptr;
    static std::vector<uint8_t> lopsided = artworkBytes(128, 256, 0xF81F);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 128; x++)
            if ((x * 7 + y * 3) % 11 < 4) putArtworkPixel(lopsided, 128, x, y, (x + y) % 2 ? 0xF800 : 0x07E0);
    const Appearance looks[] = {{0xFFE08030, 0xFF30C030, 1}, {0xFF202020, 0xFF40FF40, 0}, {0xFF808890, 0xFFFFC000, 1}};
    const int offsets[][2] = {{68, 136},  {-31, 136}, {160, 136}, {68, -20}, {150, 170},
                              {-37, -3},  {171, 151}, {33, 77},   {-1, 199}, {199, -63}};
    Image* oldSheets[2] = {createImage(256, 512, MASK_COLOUR), createImage(256, 512, MASK_COLOUR)};
    Image* expected = createImage(200, 200, MASK_COLOUR);
    ASSERT_NE(oldSheets[0], nullptr);
    ASSERT_NE(oldSheets[1], nullptr);
    ASSERT_NE(expected, nullptr);
    void (*prepare)(Kit*) = nullptr;
    if (!realArt)
        prepare = [](Kit* kit) {
            kit->resourceOverride[0] = lopsided.data();
            kit->resourceOverrideSize[0] = lopsided.size();
        };
    for (const Appearance& look : looks) {
        App* app = startScripted(prepare);
        app->appearance = look;
        recolourSheets(app->kit, &app->cat, &app->appearance);
        // The sheets as they used to be built: each recoloured pixel a 2 x 2
        // box, then each 64 x 64 cell mirrored on its own.
        const Image* small = app->cat.artSheet;
        ASSERT_NE(small, nullptr);
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 128; x++)
                drawLine(oldSheets[0], 2 * x, 2 * y, 1, 1, (uint32_t)getPixel(small, x, y), DRAW_BOX | DRAW_RELATIVE);
        for (int i = 0; i < 32; i++) {
            int left = (i % 4) * 64, top = (i / 4) * 64;
            for (int k = 0; k < 64; k++)
                for (int j = 0; j < 64; j++)
                    setPixel(oldSheets[1], left + j, top + k, (uint32_t)getPixel(oldSheets[0], left + 63 - j, top + k));
        }
        Actor& cat = app->cat;
        cat.sequence = 0;
        cat.frame = 0;
        int opaque = 0;
        for (int picture = 0; picture < 32; picture++)
            for (int facing = 0; facing < 2; facing++)
                for (const auto& at : offsets) {
                    cat.sequences[0].frames[0] = picture;
                    cat.facing = facing;
                    app->windowOffsetX = at[0];
                    app->windowOffsetY = at[1];
                    clearWindow(app);
                    drawCatCell(app);
                    drawLine(expected, 0, 0, 199, 199, MASK_COLOUR, DRAW_FILLED_BOX);
                    CellRect cell = cellRect(picture, 64, 64);
                    putImage(expected, at[0], at[1], oldSheets[facing], cell.x, cell.y, 63, 63);
                    int differs = firstDifference(app, expected, &opaque);
                    ASSERT_EQ(differs, -1) << "picture " << picture << " facing " << facing << " at " << at[0]
                                           << "," << at[1] << " pixel " << differs % 200 << "," << differs / 200;
                }
        // The comparison saw pictures, not two empty windows.
        EXPECT_GT(opaque, 32 * 2 * 5 * 200);
        shutDown(app);
    }
    destroyImage(oldSheets[0]);
    destroyImage(oldSheets[1]);
    destroyImage(expected);
}

TEST(Compose, ZoomedFoodViewDrawsWhatADoubledFoodSheetDrew) {
    // The bowl was once drawn from a 128 x 128 sheet filled with 2 x 2 boxes
    // of the artwork. From the zoomed view, every stage of every kind on both
    // sides of the head must come out the same to the pixel.
    size_t size = 0;
    bool realArt = embeddedResource(FOOD_ART_RESOURCE, &size) != nullptr;
    static std::vector<uint8_t> patchy = artworkBytes(64, 64, 0xF81F);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            if ((x * 5 + y * 3) % 7 < 3) putArtworkPixel(patchy, 64, x, y, (uint16_t)(x * 977 + y * 131));
    void (*prepare)(Kit*) = nullptr;
    if (!realArt)
        prepare = [](Kit* kit) {
            kit->resourceOverride[2] = patchy.data();
            kit->resourceOverrideSize[2] = patchy.size();
        };
    App* app = startScripted(prepare);
    // The sheet as it used to be built.
    Image* oldSheet = createImage(128, 128, MASK_COLOUR);
    Image* expected = createImage(200, 200, MASK_COLOUR);
    ASSERT_NE(oldSheet, nullptr);
    ASSERT_NE(expected, nullptr);
    size_t artSize = 0;
    const uint8_t* bytes = findResource(app->kit, FOOD_ART_RESOURCE, &artSize);
    Image art = viewResource(bytes, artSize);
    ASSERT_EQ(art.width, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            drawLine(oldSheet, 2 * x, 2 * y, 1, 1, (uint32_t)getPixel(&art, x, y), DRAW_BOX | DRAW_RELATIVE);
    int opaque = 0;
    app->windowOffsetX = 68;
    app->windowOffsetY = 136;
    app->food.stateTicks = 0;
    for (int kind = 0; kind < 4; kind++)
        for (int stage = 0; stage < 4; stage++)
            for (int facing = 0; facing < 2; facing++) {
                app->food.sequence = kind;
                app->food.frame = stage;
                app->cat.facing = facing;
                clearWindow(app);
                drawFoodBowl(app);
                drawLine(expected, 0, 0, 199, 199, MASK_COLOUR, DRAW_FILLED_BOX);
                putImage(expected, 68 + 6 + 28 * facing, 136 + 16, oldSheet, stage * 32, kind * 32, 31, 31);
                int differs = firstDifference(app, expected, &opaque);
                ASSERT_EQ(differs, -1) << "kind " << kind << " stage " << stage << " facing " << facing << " pixel "
                                       << differs % 200 << "," << differs / 200;
            }
    EXPECT_GT(opaque, 3 * 4 * 2 * 100);
    shutDown(app);
    destroyImage(oldSheet);
    destroyImage(expected);
}

}  // namespace
