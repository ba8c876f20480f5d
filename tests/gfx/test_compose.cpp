// Composition: where the cat is drawn in its window, where the window goes, what
// is erased, and the bowl beside the head.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "gfx/compose.h"
#include "gfx/sheets.h"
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

}  // namespace
