// The settings panel, run as the whole program on the scripted backend: its
// layout, picking colours and lightness, the socks switch, the live preview
// and closing.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "gfx/colour.h"
#include "gfx/sheets.h"
#include "tests/store/temp_dir.h"
#include "tests/ui/ui_support.h"

namespace {

constexpr uint32_t START_BODY = 0xFF0000FFu;  // blue: not on the field at lightness 0.5
constexpr uint32_t START_EYE = 0xFF123456u;   // dull: on no full-saturation square

// Hue follows the column offset i over 0..170 and saturation the row offset j over 0..48, so at
// lightness 0.5 square (0, 0) is 0xFF808080 and (0, 48) is 0xFFFF0000, the two colours the layout
// test checks directly.
uint32_t squareColour(int i, int j, double lightness) {
    Rgb c = hslToRgb(i / 170.0, j / 48.0, lightness);
    return packColour(0xFF, c.r, c.g, c.b);
}

// A pixel inside square (i, j) of the field at `top`.
int squareX(int i) { return 4 + i + 1; }
// Squares are 4 by 4 pixels from x 4 and y top; adding 1 keeps the pixel inside square (i, j),
// e.g. squareX(84) is 89, inside that square's span of 88 to 91.
int squareY(int top, int j) { return top + j + 1; }

// The cat landed and drawn at the bottom of the window in a known look, then
// the panel opened through the menu and every button let go.
App* openPanel(void (*prepare)(Kit*) = nullptr) {
    // prepare gets the kit before the program reads its look; the socks test uses it to point the
    // program at its own save file.
    App* app = startScripted(prepare);
    // The desktop cursor rests beyond the work area's right edge, where the cat
    // does not follow it: the preview then stays where the checks look for it.
    scriptedKit()->cursorX = 5000;
    scriptedKit()->cursorY = 400;
    // The look is forced only without prepare, so colour checks can rely on START_BODY and
    // START_EYE; the sheets are recoloured so the drawn cat already wears it.
    if (!prepare) {
        app->appearance = Appearance{START_BODY, START_EYE, 0};
        recolourSheets(app->kit, &app->cat, &app->appearance);
    }
    // Sixty passes with the mouse unreadable (-1) let the cat land before any menu input.
    for (int i = 0; i < 60; i++) frameWith(app, -1, -1, -1);
    // A right press (buttons 2) and its release open the menu, and the left press at y 116 hits
    // SETTINGS.
    frameWith(app, 100, 170, 2);
    frameWith(app, 100, 170, 0);
    frameWith(app, 100, 78 + 30 + 8, 1);  // SETTINGS
    EXPECT_EQ(app->menuMode, 2);
    // The release clears clickLatch, so a test's first press is read as a new one.
    frameWith(app, 100, 170, 0);
    EXPECT_EQ(app->clickLatch, 0);
    return app;
}

// Pixels of this colour in the preview, the cat's cell in the window.
int previewPixels(App* app, uint32_t colour) {
    // The 64 by 64 cell at the window offset, with both corners inclusive.
    return countPixels(app, app->windowOffsetX, app->windowOffsetY, app->windowOffsetX + 63, app->windowOffsetY + 63,
                       colour);
}

TEST(SettingsPanel, DrawsItsLayoutOverTheMenu) {
    App* app = openPanel();
    // Every coordinate below, and the clip on the SOCKS OFF label, assume this offset, so the test
    // stops here if it differs.
    ASSERT_EQ(app->windowOffsetY, 136) << "the cat stands at the window's bottom";
    // Black border corners; together with the mask-coloured pixels just outside them, they make
    // the panel 199 by 153 pixels.
    for (auto [x, y] : {std::pair{0, 0}, {198, 0}, {0, 152}, {198, 152}, {100, 152}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(BLACK)) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {197, 1}, {1, 151}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(MENU_LIGHT)) << x << "," << y;
    for (auto [x, y] : {std::pair{197, 151}, {196, 100}, {2, 2}, {3, 140}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(MENU_FACE)) << x << "," << y;
    EXPECT_EQ(screenPixel(app, 199, 0), MASK_COLOUR_565);
    EXPECT_EQ(screenPixel(app, 0, 153), MASK_COLOUR_565);
    expectTextAt(app, "BODY COLOUR", 4, 4, BLACK, MENU_FACE);
    expectTextAt(app, "EYE COLOUR", 4, 70, BLACK, MENU_FACE);
    // The label's columns from windowOffsetX on are skipped because the preview is drawn over
    // them.
    expectTextAt(app, "SOCKS OFF", 4, 136, BLACK, MENU_FACE, app->windowOffsetX);

    // Every square of both fields, corners and centre, except the last column the strip covers.
    for (int top : {14, 80})
        for (int i = 0; i <= 168; i += 4)
            for (int j = 0; j <= 48; j += 4) {
                // Square origins sit on multiples of 4; both the origin and the pixel 2 right and
                // 3 down must match, so each square is filled and in its place.
                uint16_t want = rgb565(squareColour(i, j, 0.5));
                ASSERT_EQ(screenPixel(app, 4 + i, top + j), want) << "square " << i << "," << j << " top " << top;
                ASSERT_EQ(screenPixel(app, 4 + i + 2, top + j + 3), want) << "square " << i << "," << j;
            }
    // At lightness 0.5 the body field's top-left square is grey and its bottom-left is red, hue 0
    // at full saturation.
    EXPECT_EQ(screenPixel(app, 4, 14), rgb565(0xFF808080u));
    EXPECT_EQ(screenPixel(app, 4, 62), rgb565(0xFFFF0000u));

    // Box k of the strip is one grey with equal channels: multiplying levels[k/4] by 0x010101
    // copies it into red, green and blue, e.g. k 12 gives 0xFF404040.
    const int levels[13] = {0, 21, 42, 64, 85, 106, 128, 149, 170, 191, 212, 234, 255};
    for (int top : {14, 80})
        for (int k = 0; k <= 48; k += 4)
            for (int x : {175, 183, 191}) {
                uint32_t grey = 0xFF000000u | (uint32_t)levels[k / 4] * 0x010101u;
                EXPECT_EQ(screenPixel(app, x, top + k + 3), rgb565(grey)) << "strip box " << k << " x " << x;
            }
    // x 192 is face colour again, so the strip ends at x 191, which is why a press at 191 lands on
    // the strip and picks no colour.
    EXPECT_EQ(screenPixel(app, 192, 14), rgb565(MENU_FACE));
    EXPECT_EQ(app->appearance.bodyColour, START_BODY) << "the pass that opened it picked nothing";
    EXPECT_GT(previewPixels(app, START_BODY), 0) << "the preview";
    shutDown(app);
}

TEST(SettingsPanel, APressOnASquarePicksItsColour) {
    struct Case {
        const char* name;
        int x, y;
        double lightness;
        uint32_t body, eye;
    } cases[] = {
        {"top-left at 0.5", squareX(0), squareY(14, 0), 0.5, 0xFF808080u, START_EYE},
        {"bottom-left at 0.5", squareX(0), squareY(14, 48), 0.5, 0xFFFF0000u, START_EYE},
        {"square corner pixel", 4 + 40, 14 + 20, 0.5, squareColour(40, 20, 0.5), START_EYE},
        {"square far corner pixel", 4 + 43, 14 + 23, 0.5, squareColour(40, 20, 0.5), START_EYE},
        {"eye field top-left", squareX(0), squareY(80, 0), 0.5, START_BODY, 0xFF808080u},
        {"eye field bottom-left", squareX(0), squareY(80, 48), 0.5, START_BODY, 0xFFFF0000u},
        {"body at another lightness", squareX(84), squareY(14, 24), 0.25, squareColour(84, 24, 0.25), START_EYE},
        {"between the fields", 50, 70, 0.5, START_BODY, START_EYE},
        {"left of the field", 3, 30, 0.5, START_BODY, START_EYE},
        {"mouseX 191 on the strip picks nothing", 191, 30, 0.5, START_BODY, START_EYE},
    };
    // Each case opens a fresh panel, so no pick carries over into the next case.
    for (const Case& c : cases) {
        App* app = openPanel();
        // The pick reads these lightnesses, which is why the 0.25 case expects squareColour(84,
        // 24, 0.25).
        app->bodyLightness = app->eyeLightness = c.lightness;
        frameWith(app, c.x, c.y, 1);
        EXPECT_EQ(app->appearance.bodyColour, c.body) << c.name;
        EXPECT_EQ(app->appearance.eyeColour, c.eye) << c.name;
        // A press on a square leaves the lightness as it was; only the strip changes it.
        EXPECT_EQ(app->bodyLightness, c.lightness) << c.name;
        EXPECT_EQ(app->clickLatch, 0) << c.name << ": a pick does not latch";
        EXPECT_EQ(app->menuMode, 2) << c.name;
        shutDown(app);
    }
}

TEST(SettingsPanel, ThePreviewShowsAPickedColourInTheSamePass) {
    App* app = openPanel();
    EXPECT_GT(previewPixels(app, START_BODY), 0);
    EXPECT_EQ(previewPixels(app, 0xFFFF0000u), 0);
    // The bottom-left of the body field is full red at 0.5; the preview must wear it in this same
    // pass, not the next one.
    frameWith(app, squareX(0), squareY(14, 48), 1);
    ASSERT_EQ(app->appearance.bodyColour, 0xFFFF0000u);
    EXPECT_GT(previewPixels(app, 0xFFFF0000u), 0);
    EXPECT_EQ(previewPixels(app, START_BODY), 0);
    // The eyes too.
    int eyes = previewPixels(app, START_EYE);
    ASSERT_GT(eyes, 0);
    // Square (84, 48) of the eye field: its colour must cover exactly the pixels the old eye
    // colour held.
    frameWith(app, squareX(84), squareY(80, 48), 1);
    uint32_t cyan = squareColour(84, 48, 0.5);
    ASSERT_EQ(app->appearance.eyeColour, cyan);
    EXPECT_EQ(previewPixels(app, cyan), eyes);
    EXPECT_EQ(previewPixels(app, START_EYE), 0);
    shutDown(app);
}

TEST(SettingsPanel, AHeldDragAcrossTheFieldPicksAndRecoloursEveryPass) {
    App* app = openPanel();
    uint32_t last = app->appearance.bodyColour;
    // Twelve passes with the button held, moving 8 columns each pass: the drag picks on every
    // pass, not only on the first press.
    for (int n = 0; n < 12; n++) {
        int i = 8 * n;
        frameWith(app, squareX(i), squareY(14, 48), 1);
        uint32_t want = squareColour(i, 48, 0.5);
        ASSERT_EQ(app->appearance.bodyColour, want) << "pass " << n;
        // Consecutive picks must differ in RGB565, or the preview counts below could not tell them
        // apart.
        ASSERT_NE(rgb565(want), rgb565(last));
        EXPECT_GT(previewPixels(app, want), 0) << "pass " << n << ": the cat wears it already";
        EXPECT_EQ(previewPixels(app, last), 0) << "pass " << n;
        last = want;
    }
    shutDown(app);
}

TEST(SettingsPanel, TheStripSetsTheLightnessForTheNextPass) {
    struct Case {
        int k;
        uint32_t everySquare;
    } cases[] = {{0, 0xFF000000u}, {48, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        App* app = openPanel();
        // x 180 is inside the strip, and y 14 + k + 2 is inside box k of the body strip; box k
        // sets lightness k / 48, so k 0 gives 0.0 and k 48 gives 1.0.
        frameWith(app, 180, 14 + c.k + 2, 1);
        EXPECT_EQ(app->bodyLightness, c.k / 48.0);
        // The body strip leaves the eye lightness alone.
        EXPECT_EQ(app->eyeLightness, 0.5);
        EXPECT_EQ(app->appearance.bodyColour, START_BODY) << "the strip picks no colour";
        // In the pass that sets the lightness, the field is still drawn at the old 0.5.
        EXPECT_EQ(screenPixel(app, squareX(84), squareY(14, 24)), rgb565(squareColour(84, 24, 0.5)))
            << "the field changes from the next pass";
        // A pass with no button redraws the field at the new lightness; at 0 or 1 every hue and
        // saturation gives black or white, so every square must match.
        frameWith(app, 100, 170, 0);
        for (int i = 0; i <= 168; i += 4)
            for (int j = 0; j <= 48; j += 4)
                ASSERT_EQ(screenPixel(app, 4 + i, 14 + j), rgb565(c.everySquare)) << i << "," << j;
        frameWith(app, squareX(100), squareY(14, 12), 1);
        EXPECT_EQ(app->appearance.bodyColour, c.everySquare);
        shutDown(app);
    }
}

TEST(SettingsPanel, TheColumnSharedWithTheStripPicksAtTheOldLightnessThenSetsTheNew) {
    App* app = openPanel();
    // x 175 is both the last pixel column of square 168 and the first column of the strip, and y
    // 63 is in square row 48 and in strip box 48: the pick uses 0.5, then the strip sets 1.0 in
    // the same pass.
    frameWith(app, 175, 14 + 48 + 1, 1);
    EXPECT_EQ(app->appearance.bodyColour, squareColour(168, 48, 0.5));
    EXPECT_EQ(app->bodyLightness, 1.0);
    shutDown(app);
}

TEST(SettingsPanel, TheSocksSwitchOncePerPressOnItsRow) {
    // The row's hit area runs from x 4 to 99 and from y 134 to 147; each false case lies one pixel
    // outside one of its edges.
    struct Case {
        int x, y;
        bool onRow;
    } cases[] = {{4, 134, true},  {99, 147, true},  {50, 140, true},  {3, 140, false},
                 {100, 140, false}, {50, 133, false}, {50, 148, false}};
    for (const Case& c : cases) {
        App* app = openPanel();
        frameWith(app, c.x, c.y, 0);
        // The highlight follows the mouse, with no button needed.
        EXPECT_EQ(screenPixel(app, 3, 134), rgb565(c.onRow ? 0xFFFFFFFFu : MENU_FACE)) << c.x << "," << c.y;
        EXPECT_EQ(screenPixel(app, 100, 146), rgb565(c.onRow ? 0xFFFFFFFFu : MENU_FACE)) << c.x << "," << c.y;
        // Five passes with the button held toggle the socks only once.
        for (int pass = 0; pass < 5; pass++) frameWith(app, c.x, c.y, 1);
        EXPECT_EQ(app->appearance.socks, c.onRow ? 1 : 0) << c.x << "," << c.y << ": held for five passes";
        if (c.onRow) {
            expectTextAt(app, "SOCKS ON", 4, 136, BLACK, 0xFFFFFFFFu);
            EXPECT_GT(previewPixels(app, SOCKS_WHITE), 0) << "the preview wears them";
            // The button has to be released before a second press counts.
            frameWith(app, c.x, c.y, 0);
            frameWith(app, c.x, c.y, 1);
            EXPECT_EQ(app->appearance.socks, 0) << "a second press";
            EXPECT_EQ(previewPixels(app, SOCKS_WHITE), 0);
        }
        // Moving off the row with no button must drop the highlight.
        frameWith(app, 150, 100, 0);
        EXPECT_EQ(screenPixel(app, 3, 134), rgb565(MENU_FACE)) << "the highlight goes with the mouse";
        shutDown(app);
    }
}

// This is a global because the lambda passed as a plain function pointer cannot capture.
std::string socksSavePath;

TEST(SettingsPanel, ALoadedSocksValueOfTwoShowsOnAndOnePressTurnsThemOff) {
    TempDir dir = makeTempDir();
    socksSavePath = dir.path + "/tib.dat";
    // The save holds a socks value of 2, which must still read as on and drop to 0 after one
    // press.
    writeBytes(socksSavePath, saveBytes(START_BODY, START_EYE, 2, 0, 0, 3000));
    App* app = openPanel([](Kit* kit) {
        std::snprintf(kit->savePath, sizeof kit->savePath, "%s", socksSavePath.c_str());
    });
    ASSERT_EQ(app->appearance.socks, 2);
    // The background is MENU_FACE because the last pass left the mouse at (100, 170), outside the
    // row.
    expectTextAt(app, "SOCKS ON", 4, 136, BLACK, MENU_FACE);
    frameWith(app, 50, 140, 1);
    EXPECT_EQ(app->appearance.socks, 0);
    // Now the mouse is on the row, so the label is highlighted, and it is clipped at the preview.
    expectTextAt(app, "SOCKS OFF", 4, 136, BLACK, 0xFFFFFFFFu, app->windowOffsetX);
    shutDown(app);
    removeTempDir(dir);
}

TEST(SettingsPanel, ClosingErasesThePanel) {
    struct Case {
        const char* name;
        int x, y, buttons;
        uint32_t body;
    } cases[] = {
        {"right press over a square picks nothing", squareX(0), squareY(14, 48), 2, START_BODY},
        {"both buttons over a square pick and close", squareX(0), squareY(14, 48), 3, 0xFFFF0000u},
        {"the mouse cannot be read", -1, -1, -1, START_BODY},
    };
    for (const Case& c : cases) {
        App* app = openPanel();
        frameWith(app, c.x, c.y, c.buttons);
        EXPECT_EQ(app->menuMode, 0) << c.name;
        EXPECT_EQ(app->appearance.bodyColour, c.body) << c.name;
        // The closing pass sets the whole 199 by 153 panel area back to the mask colour.
        EXPECT_EQ(countPixels(app, 0, 0, 198, 152, MASK_COLOUR), 199 * 153) << c.name;
        // A closing press sets clickLatch, so holding the same buttons on the next pass must not
        // open the menu; the unreadable case has no press to latch.
        if (c.buttons > 0) {
            EXPECT_EQ(app->clickLatch, 1) << c.name;
            frameWith(app, 100, 100, c.buttons);
            EXPECT_EQ(app->menuMode, 0) << c.name << ": the closing press opens nothing";
        }
        shutDown(app);
    }
}

TEST(SettingsPanel, ThePreviewBringsAnOverrunFrameBackIntoItsSequence) {
    App* app = openPanel();
    const AnimSequence& seq = app->cat.sequences[app->cat.sequence];
    app->cat.frame = seq.count;  // one past the end, as a tick can leave it
    // A pass with no press draws the preview; it must leave the frame inside 0 to count - 1 and
    // still draw the cat.
    frameWith(app, 150, 100, 0);
    EXPECT_GE(app->cat.frame, 0);
    EXPECT_LT(app->cat.frame, seq.count);
    EXPECT_GT(previewPixels(app, START_BODY), 0);
    shutDown(app);
}

}  // namespace
