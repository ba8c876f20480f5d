// The portable drawing half of the kit: every shape inclusive of both ends,
// transparency, text, the 565 round trip, and clipping on both sides.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "app/config.h"
#include "platform/kit.h"

namespace {

constexpr uint32_t RED = 0xFFFF0000;
constexpr uint16_t RED565 = 0xF800;
constexpr uint16_t BG = 0x0000;

struct Canvas {
    Image* image;
    Canvas(int w, int h) : image(createImage(w, h, BLACK)) {}
    ~Canvas() { destroyImage(image); }
    uint16_t at(int x, int y) const { return image->pixels[y * image->pitch + x]; }
    int count(uint16_t p) const {
        int n = 0;
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++) n += at(x, y) == p;
        return n;
    }
};

// Each shape as the set of pixels it must cover on a 12 x 12 canvas.
struct ShapeCase {
    const char* name;
    int x1, y1, x2, y2, mode;
    std::vector<std::pair<int, int>> covered;
    int total;
};

TEST(KitShapes, InclusiveOfBothEnds) {
    const ShapeCase cases[] = {
        {"box", 2, 3, 5, 6, DRAW_BOX, {{2, 3}, {5, 3}, {2, 6}, {5, 6}, {3, 3}, {2, 4}}, 12},
        {"filled box", 2, 3, 5, 6, DRAW_FILLED_BOX, {{2, 3}, {5, 6}, {3, 4}, {4, 5}}, 16},
        {"filled reversed corners", 5, 6, 2, 3, DRAW_FILLED_BOX, {{2, 3}, {5, 6}}, 16},
        {"relative box 1,1 is 2x2", 4, 4, 1, 1, DRAW_FILLED_BOX | DRAW_RELATIVE, {{4, 4}, {5, 5}}, 4},
        {"relative outline 1,1 is 2x2", 4, 4, 1, 1, DRAW_BOX | DRAW_RELATIVE, {{4, 4}, {5, 5}}, 4},
        {"horizontal line", 1, 2, 8, 2, DRAW_LINE, {{1, 2}, {8, 2}}, 8},
        {"vertical line", 3, 9, 3, 0, DRAW_LINE, {{3, 0}, {3, 9}}, 10},
        {"diagonal", 0, 0, 4, 4, DRAW_LINE, {{0, 0}, {2, 2}, {4, 4}}, 5},
        {"single point", 7, 7, 7, 7, DRAW_LINE, {{7, 7}}, 1},
        {"relative line", 2, 2, 3, 0, DRAW_LINE | DRAW_RELATIVE, {{2, 2}, {5, 2}}, 4},
    };
    for (const ShapeCase& c : cases) {
        Canvas canvas(12, 12);
        drawLine(canvas.image, c.x1, c.y1, c.x2, c.y2, RED, c.mode);
        for (auto [x, y] : c.covered) EXPECT_EQ(canvas.at(x, y), RED565) << c.name << " at " << x << "," << y;
        EXPECT_EQ(canvas.count(RED565), c.total) << c.name;
    }
}

TEST(KitShapes, ClippedToTheTarget) {
    Canvas canvas(10, 10);
    // Boxes, lines and pixels that lie partly or wholly outside, and absurd sizes.
    drawLine(canvas.image, -5, -5, 3, 3, RED, DRAW_FILLED_BOX);
    drawLine(canvas.image, 8, 8, 1000000, 1000000, RED, DRAW_FILLED_BOX);
    drawLine(canvas.image, -2147483647, 5, 2147483647, 5, RED, DRAW_LINE);
    drawLine(canvas.image, 5, 5, 2147483647, 2147483647, RED, DRAW_LINE | DRAW_RELATIVE);
    drawLine(canvas.image, 20, 20, 30, 30, RED, DRAW_BOX);
    setPixel(canvas.image, -1, 0, RED);
    setPixel(canvas.image, 10, 0, RED);
    setPixel(canvas.image, 0, 10, RED);
    EXPECT_EQ(canvas.at(0, 0), RED565);
    EXPECT_EQ(canvas.at(3, 3), RED565);
    EXPECT_EQ(canvas.at(4, 4), BG);
    EXPECT_EQ(canvas.at(9, 9), RED565);
    EXPECT_EQ(canvas.at(0, 5), RED565);
    EXPECT_EQ(canvas.at(9, 5), RED565);
    EXPECT_EQ(canvas.count(RED565), 16 + 4 + 10 + 4 - 1 - 1);
}

TEST(KitImages, CreateRefusesBadSizesAndFills) {
    EXPECT_EQ(createImage(0, 5, BLACK), nullptr);
    EXPECT_EQ(createImage(5, -1, BLACK), nullptr);
    EXPECT_EQ(createImage(-2147483647 - 1, -2147483647 - 1, BLACK), nullptr);
    Image* img = createImage(3, 2, MASK_COLOUR);
    ASSERT_NE(img, nullptr);
    for (int i = 0; i < 6; i++) EXPECT_EQ(img->pixels[i], MASK_COLOUR_565);
    destroyImage(img);
    destroyImage(nullptr);
    failNextImages(1);
    EXPECT_EQ(createImage(4, 4, BLACK), nullptr);
    img = createImage(4, 4, BLACK);
    EXPECT_NE(img, nullptr);
    destroyImage(img);
}

TEST(KitPixels, StoredFromTopBitsAndWidenedExactly) {
    struct Case {
        uint32_t in;
        uint16_t stored;
        int32_t read;
    } cases[] = {
        {0xFFFF0000, 0xF800, 0x00FF0000}, {0xFF00FF00, 0x07E0, 0x0000FF00}, {0xFF0000FF, 0x001F, 0x000000FF},
        {0xFFFFFF00, 0xFFE0, 0x00FFFF00}, {0xFFFFFFFF, 0xFFFF, 0x00FFFFFF}, {0xFF000000, 0x0000, 0x00000000},
        {0xFFF5F5F5, 0xF7BE, 0x00F7F7F7}, {0xFFC0C0C0, 0xC618, 0x00C6C3C6}, {0x00FFFFFF, 0xFFFF, 0x00FFFFFF},
        {0xFFFACB58, 0xFE4B, 0x00FFCB5A},
    };
    Canvas canvas(2, 2);
    for (const Case& c : cases) {
        setPixel(canvas.image, 1, 1, c.in);
        EXPECT_EQ(canvas.at(1, 1), c.stored) << std::hex << c.in;
        EXPECT_EQ(getPixel(canvas.image, 1, 1), c.read) << std::hex << c.in;
    }
    EXPECT_EQ(getPixel(canvas.image, -1, 0), -1);
    EXPECT_EQ(getPixel(canvas.image, 2, 0), -1);
    EXPECT_EQ(getPixel(canvas.image, 0, 2), -1);
    EXPECT_EQ(getPixel(nullptr, 0, 0), -1);
}

TEST(KitPixels, EveryStoredValueSurvivesAReadAndADraw) {
    // Over all 65,536 values: read, draw back, same pixel; and the widening is the
    // repetition of each channel's top bits.
    Canvas canvas(1, 1);
    for (uint32_t v = 0; v < 65536; v++) {
        canvas.image->pixels[0] = (uint16_t)v;
        int32_t read = getPixel(canvas.image, 0, 0);
        uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
        int32_t expected = (int32_t)((((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8) |
                                     ((b5 << 3) | (b5 >> 2)));
        ASSERT_EQ(read, expected) << v;
        setPixel(canvas.image, 0, 0, (uint32_t)read);
        ASSERT_EQ(canvas.image->pixels[0], v);
    }
}

TEST(KitCopy, SkipsMaskPixelsAndClipsBothSides) {
    Image* src = createImage(4, 4, MASK_COLOUR);
    drawLine(src, 0, 0, 3, 0, RED, DRAW_LINE);     // top row red
    setPixel(src, 2, 2, 0xFF00FF00);               // one green pixel
    Canvas canvas(6, 6);
    putImage(canvas.image, 1, 1, src, 0, 0, 3, 3);
    EXPECT_EQ(canvas.at(1, 1), RED565);
    EXPECT_EQ(canvas.at(4, 1), RED565);
    EXPECT_EQ(canvas.at(3, 3), 0x07E0);
    EXPECT_EQ(canvas.at(2, 2), BG);  // a mask pixel left the target alone
    EXPECT_EQ(canvas.count(RED565) + canvas.count(0x07E0), 5);

    // Source rectangles partly or wholly outside the source read nothing outside it
    // (the sanitizer build would stop on any such read).
    struct Case {
        int x, y, sx, sy, sw1, sh1;
        int red;
    } cases[] = {
        {0, 0, -2, -1, 3, 3, 2},       // starts above-left of the source: its top row lands at y 1
        {0, 0, 2, 0, 5, 5, 2},         // runs off the right and bottom
        {0, 0, 4, 0, 3, 3, 0},         // wholly right of the source
        {0, 0, -100, -100, 3, 3, 0},   // wholly above-left
        {0, 0, 0, 0, -1, 3, 0},        // negative size
        {4, 4, 0, 0, 3, 3, 2},         // clipped by the target
        {-3, -3, 0, 0, 3, 3, 0},       // target clips the red row away
        {-2147483647, 0, 0, 0, 2147483647, 0, 0},
        {0, 0, 2147483647, 2147483647, 2147483647, 2147483647, 0},
    };
    for (const Case& c : cases) {
        Canvas t(6, 6);
        putImage(t.image, c.x, c.y, src, c.sx, c.sy, c.sw1, c.sh1);
        EXPECT_EQ(t.count(RED565), c.red) << c.x << "," << c.y << " src " << c.sx << "," << c.sy;
    }
    destroyImage(src);
}

// An 8 x 3 picture of two 4-wide cells, some pixels transparent, and the same
// picture with each cell turned by hand: a mirrored view must read and put
// exactly what the turned copy holds.
struct MirrorFixture {
    Image* source = createImage(8, 3, MASK_COLOUR);
    Image* turned = createImage(8, 3, MASK_COLOUR);
    Image* view = nullptr;
    MirrorFixture() {
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 8; x++)
                if ((x * 5 + y * 3) % 7 != 0)
                    setPixel(source, x, y, 0xFF000000u | (uint32_t)(x * 32) << 16 | (uint32_t)(y * 80) << 8 | 0x40);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 8; x++) setPixel(turned, x, y, (uint32_t)getPixel(source, x / 4 * 4 + 3 - x % 4, y));
        view = createMirroredView(source, 4);
    }
    ~MirrorFixture() {
        destroyImage(view);
        destroyImage(source);
        destroyImage(turned);
    }
};

TEST(KitMirror, ReadsAndPutsEveryCellTurned) {
    MirrorFixture f;
    ASSERT_NE(f.view, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(getPixel(f.view, x, y), getPixel(f.turned, x, y)) << x << "," << y;
    EXPECT_EQ(getPixel(f.view, 8, 0), -1);
    EXPECT_EQ(getPixel(f.view, -1, 0), -1);
    EXPECT_EQ(getPixel(f.view, 0, 3), -1);
    struct Case {
        int x, y, sx, sy, sw1, sh1;
    } cases[] = {
        {1, 1, 0, 0, 7, 2},    // the whole picture
        {0, 0, 4, 0, 3, 2},    // one cell
        {2, 2, 2, 1, 3, 1},    // from the middle of one cell into the next
        {0, 0, 3, 0, 0, 2},    // one column
        {-2, 0, 0, 0, 7, 2},   // the target cuts off the left
        {5, 4, 0, 0, 7, 2},    // the target cuts off the right and bottom
        {0, 0, -3, -1, 7, 3},  // the rectangle starts outside the source
        {0, 0, 6, 0, 9, 9},    // and runs past its end
        {0, 0, 8, 0, 3, 2},    // wholly outside
    };
    for (const Case& c : cases) {
        Canvas fromView(10, 6), fromTurned(10, 6);
        putImage(fromView.image, c.x, c.y, f.view, c.sx, c.sy, c.sw1, c.sh1);
        putImage(fromTurned.image, c.x, c.y, f.turned, c.sx, c.sy, c.sw1, c.sh1);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 10; x++)
                ASSERT_EQ(fromView.at(x, y), fromTurned.at(x, y))
                    << "put at " << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " pixel " << x << "," << y;
    }
}

TEST(KitMirror, FollowsItsSourceAndIsNeverDrawnInto) {
    MirrorFixture f;
    ASSERT_NE(f.view, nullptr);
    // A change of the source shows in the view at once, turned.
    setPixel(f.source, 4, 1, RED);
    EXPECT_EQ(getPixel(f.view, 7, 1), getPixel(f.source, 4, 1));
    // Drawing into the view is ignored and leaves the source as it was.
    std::vector<uint16_t> before(f.source->pixels, f.source->pixels + 24);
    setPixel(f.view, 0, 0, 0xFF00FF00);
    drawLine(f.view, 0, 0, 7, 2, 0xFF00FF00, DRAW_FILLED_BOX);
    putImage(f.view, 0, 0, f.turned, 0, 0, 7, 2);
    drawText(f.view, 0, 0, "A", 0xFF00FF00);
    EXPECT_EQ(std::vector<uint16_t>(f.source->pixels, f.source->pixels + 24), before);
    // Put into its own source, each pixel is read turned, as from a copy.
    Image* strip = createImage(8, 2, MASK_COLOUR);
    ASSERT_NE(strip, nullptr);
    for (int x = 0; x < 8; x++) setPixel(strip, x, 0, 0xFF000000u | (uint32_t)(x * 30) << 16);
    setPixel(strip, 1, 0, MASK_COLOUR);
    Image* stripView = createMirroredView(strip, 8);
    ASSERT_NE(stripView, nullptr);
    putImage(strip, 0, 1, stripView, 0, 0, 7, 0);
    for (int x = 0; x < 8; x++) EXPECT_EQ(getPixel(strip, x, 1), getPixel(strip, 7 - x, 0)) << x;
    // Freeing the view leaves the source whole.
    destroyImage(stripView);
    EXPECT_EQ(getPixel(strip, 7, 0), getPixel(strip, 0, 1));
    destroyImage(strip);
}

TEST(KitMirror, RefusedWithoutWholeCells) {
    Image* source = createImage(8, 2, BLACK);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(createMirroredView(nullptr, 4), nullptr);
    EXPECT_EQ(createMirroredView(source, 0), nullptr);
    EXPECT_EQ(createMirroredView(source, 3), nullptr);
    EXPECT_EQ(createMirroredView(source, 16), nullptr);
    // Memory short: it fails as an image would, once.
    failNextImages(1);
    EXPECT_EQ(createMirroredView(source, 4), nullptr);
    Image* view = createMirroredView(source, 4);
    EXPECT_NE(view, nullptr);
    destroyImage(view);
    destroyImage(source);
}

TEST(KitZoom, ReadsAndPutsEveryPixelAsABlock) {
    // A 3 x 2 picture, some pixels transparent, and the same picture doubled
    // by hand: the zoomed view must read and put what the doubled copy holds.
    Image* source = createImage(3, 2, MASK_COLOUR);
    Image* doubled = createImage(6, 4, MASK_COLOUR);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(doubled, nullptr);
    setPixel(source, 0, 0, RED);
    setPixel(source, 2, 0, 0xFF00FF00);
    setPixel(source, 1, 1, 0xFF0000FF);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) setPixel(doubled, x, y, (uint32_t)getPixel(source, x / 2, y / 2));
    Image* view = createZoomedView(source, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width, 6);
    EXPECT_EQ(view->height, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) EXPECT_EQ(getPixel(view, x, y), getPixel(doubled, x, y)) << x << "," << y;
    EXPECT_EQ(getPixel(view, 6, 0), -1);
    EXPECT_EQ(getPixel(view, 0, 4), -1);
    struct Case {
        int x, y, sx, sy, sw1, sh1;
    } cases[] = {
        {1, 1, 0, 0, 5, 3},    // the whole picture
        {0, 0, 1, 1, 2, 2},    // starting inside a block
        {-1, -1, 0, 0, 5, 3},  // the target cuts off the left and top
        {6, 3, 0, 0, 5, 3},    // and the right and bottom
        {0, 0, -2, 3, 9, 9},   // the rectangle runs outside the source
    };
    for (const Case& c : cases) {
        Canvas fromView(8, 6), fromDoubled(8, 6);
        putImage(fromView.image, c.x, c.y, view, c.sx, c.sy, c.sw1, c.sh1);
        putImage(fromDoubled.image, c.x, c.y, doubled, c.sx, c.sy, c.sw1, c.sh1);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(fromView.at(x, y), fromDoubled.at(x, y))
                    << "put at " << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " pixel " << x << "," << y;
    }
    // Never drawn into; the source stays as it was.
    drawLine(view, 0, 0, 5, 3, 0xFF00FF00, DRAW_FILLED_BOX);
    setPixel(view, 0, 0, 0xFF00FF00);
    EXPECT_EQ(getPixel(source, 0, 0), getPixel(doubled, 0, 0));
    destroyImage(view);
    destroyImage(source);
    destroyImage(doubled);
}

TEST(KitZoom, DoubledAndTurnedViewsPutWhatDoubledCopiesHold) {
    // A 48 x 5 picture, about a third of it transparent, shown doubled (96 x 10)
    // and doubled with each 32-pixel cell of the doubled picture turned, beside
    // the same two pictures doubled and turned by hand. Long runs take the wide
    // steps, odd starts and ends the single pixels around them.
    Image* source = createImage(48, 5, MASK_COLOUR);
    Image* doubled = createImage(96, 10, MASK_COLOUR);
    Image* turned = createImage(96, 10, MASK_COLOUR);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(doubled, nullptr);
    ASSERT_NE(turned, nullptr);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 48; x++)
            if ((x * 5 + y * 3) % 7 > 2)
                setPixel(source, x, y, 0xFF000000u | (uint32_t)(x * 5) << 16 | (uint32_t)(y * 50) << 8 | (uint32_t)(x * y));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 96; x++) setPixel(doubled, x, y, (uint32_t)getPixel(source, x / 2, y / 2));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 96; x++) setPixel(turned, x, y, (uint32_t)getPixel(doubled, x / 32 * 32 + 31 - x % 32, y));
    Image* view = createZoomedView(source, 2);
    ASSERT_NE(view, nullptr);
    // Cells count the view's pixels: 96 is no whole number of 64s.
    EXPECT_EQ(createMirroredView(view, 64), nullptr);
    Image* turnedView = createMirroredView(view, 32);
    ASSERT_NE(turnedView, nullptr);
    EXPECT_EQ(turnedView->width, 96);
    EXPECT_EQ(turnedView->height, 10);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 96; x++) ASSERT_EQ(getPixel(turnedView, x, y), getPixel(turned, x, y)) << x << "," << y;
    // A view of a mirrored view would lose one of its turns: none is made.
    EXPECT_EQ(createMirroredView(turnedView, 32), nullptr);
    struct Case {
        int x, y, sx, sy, sw1, sh1;
    } cases[] = {
        {3, 2, 0, 0, 95, 9},      // the whole picture
        {0, 0, 1, 1, 62, 7},      // starting and ending inside a block
        {5, 1, 17, 3, 40, 2},     // from the middle of one cell into the next, odd everywhere
        {0, 0, 31, 0, 1, 9},      // the two columns either side of a cell's edge
        {0, 0, 32, 5, 31, 0},     // one cell of one row, starting on a block's lower half
        {0, 0, 33, 0, 62, 9},     // cells entered one column past their edge
        {-1, -1, 0, 0, 95, 9},    // the target cuts off one column and one row
        {-17, -3, 0, 0, 95, 9},   // and an odd run of both
        {40, 7, 0, 0, 95, 9},     // the right and bottom
        {41, 3, 2, 1, 95, 9},     // at odd places from an odd start
        {0, 0, -3, -1, 110, 20},  // the rectangle starts outside the source and runs past its end
        {0, 0, 96, 0, 3, 3},      // wholly outside
    };
    for (const Case& c : cases) {
        struct Pair {
            const char* name;
            const Image* view;
            const Image* copy;
        } pairs[] = {{"doubled", view, doubled}, {"doubled and turned", turnedView, turned}};
        for (const Pair& pair : pairs) {
            // A patterned background shows a copy that writes where the mask
            // stands or reads the target at the wrong place.
            Canvas fromView(110, 14), fromCopy(110, 14);
            for (int y = 0; y < 14; y++)
                for (int x = 0; x < 110; x++) {
                    uint32_t back = 0xFF000000u | (uint32_t)(x * 7 + y * 11) << 3;
                    setPixel(fromView.image, x, y, back);
                    setPixel(fromCopy.image, x, y, back);
                }
            putImage(fromView.image, c.x, c.y, pair.view, c.sx, c.sy, c.sw1, c.sh1);
            putImage(fromCopy.image, c.x, c.y, pair.copy, c.sx, c.sy, c.sw1, c.sh1);
            for (int y = 0; y < 14; y++)
                for (int x = 0; x < 110; x++)
                    ASSERT_EQ(fromView.at(x, y), fromCopy.at(x, y))
                        << pair.name << ": put at " << c.x << "," << c.y << " from " << c.sx << "," << c.sy
                        << " pixel " << x << "," << y;
        }
    }
    destroyImage(turnedView);
    destroyImage(view);
    destroyImage(source);
    destroyImage(doubled);
    destroyImage(turned);
}

TEST(KitZoom, NothingToShowAndNoMemory) {
    // A damaged resource (an empty view) gives a view that draws nothing.
    Image empty = viewResource(nullptr, 0);
    Image* view = createZoomedView(&empty, 2);
    ASSERT_NE(view, nullptr);
    Canvas canvas(4, 4);
    putImage(canvas.image, 0, 0, view, 0, 0, 3, 3);
    EXPECT_EQ(canvas.count(BG), 16);
    EXPECT_EQ(getPixel(view, 0, 0), -1);
    destroyImage(view);
    EXPECT_EQ(createZoomedView(nullptr, 2), nullptr);
    EXPECT_EQ(createZoomedView(canvas.image, 0), nullptr);
    failNextImages(1);
    EXPECT_EQ(createZoomedView(canvas.image, 2), nullptr);
    view = createZoomedView(canvas.image, 2);
    EXPECT_NE(view, nullptr);
    destroyImage(view);
}

TEST(KitText, DrawsOnlyGlyphPixelsAndClips) {
    Canvas canvas(40, 10);
    drawLine(canvas.image, 0, 0, 39, 9, 0xFF0000FF, DRAW_FILLED_BOX);
    drawText(canvas.image, 1, 1, "A I", RED);
    int red = canvas.count(RED565);
    int blue = canvas.count(0x001F);
    EXPECT_GT(red, 10);                 // two glyphs drawn
    EXPECT_EQ(red + blue, 400);         // nothing but glyph pixels changed
    for (int y = 1; y < 9; y++)
        for (int x = 9; x < 17; x++) EXPECT_EQ(canvas.at(x, y), 0x001F) << "space at " << x << "," << y;
    // Glyphs spill off every edge without harm, and bytes outside ASCII draw nothing.
    drawText(canvas.image, -4, -4, "MM", RED);
    drawText(canvas.image, 36, 6, "WW", RED);
    drawText(canvas.image, 10, 1, "\x01\x7f\xff", RED);
    EXPECT_GT(canvas.count(RED565), red);
    EXPECT_EQ(canvas.count(RED565) + canvas.count(0x001F), 400);
    drawText(nullptr, 0, 0, "A", RED);
    drawText(canvas.image, 0, 0, nullptr, RED);
}

// A little image in the artwork layout, built byte by byte.
std::vector<uint8_t> resourceBytes(uint32_t w, uint32_t h, uint32_t pitch, size_t pixelBytes, uint32_t type = 7) {
    std::vector<uint8_t> b(32 + pixelBytes, 0);
    uint32_t fields[5] = {type, 2, w, h, pitch};
    for (int i = 0; i < 5; i++)
        for (int k = 0; k < 4; k++) b[i * 4 + k] = (uint8_t)(fields[i] >> (8 * k));
    return b;
}

TEST(KitResources, ReadInPlaceAndNeverBeyondTheBytes) {
    std::vector<uint8_t> good = resourceBytes(2, 2, 4, 8);
    good[32] = 0x00; good[33] = 0xF8;  // (0,0) red, little-endian
    good[38] = 0x1F; good[39] = 0x00;  // (1,1) blue
    Image view = viewResource(good.data(), good.size());
    Image* img = &view;
    EXPECT_EQ(getPixel(img, 0, 0), 0x00FF0000);
    EXPECT_EQ(getPixel(img, 1, 1), 0x000000FF);
    EXPECT_EQ(getPixel(img, 2, 0), -1);
    // Drawing into a resource is ignored: the bytes are read-only.
    setPixel(img, 0, 0, 0xFF00FF00);
    EXPECT_EQ(getPixel(img, 0, 0), 0x00FF0000);

    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"pixels cut short", resourceBytes(2, 2, 4, 7)},
        {"pitch narrower than a row", resourceBytes(4, 1, 4, 8)},
        {"wrong type", resourceBytes(2, 2, 4, 8, 3)},
        {"huge height", resourceBytes(2, 0x40000000, 4, 8)},
        {"header only", resourceBytes(2, 2, 4, 0)},
        {"too short for a header", std::vector<uint8_t>(20, 0)},
    };
    for (Bad& b : bad) {
        Image view = viewResource(b.bytes.data(), b.bytes.size());
        EXPECT_EQ(getPixel(&view, 0, 0), -1) << b.name;
    }
}

}  // namespace
