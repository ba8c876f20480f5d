// The menu and the settings panel opened near the edges of a work area: the
// window moves just enough to show all of either, the cat stays where it is on
// the desktop, and the window goes back when they close.
#include <gtest/gtest.h>
#include "tests/desktop/desktop_run.h"
#include "tests/support/artwork.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

constexpr uint16_t CAT_PIXEL = 0x5555;
std::vector<uint8_t> solidCat = artworkBytes(128, 256, CAT_PIXEL);

int frameWith(App* app, int x, int y, int buttons) {
    Kit* kit = scriptedKit();
    kit->mouseX = x;
    kit->mouseY = y;
    kit->mouseButtons = buttons;
    return runFrame(app);
}

// Pixels of the cat's colour outside its cell and outside `skip` (window px, inclusive).
int strayCatPixels(App* app, WindowBox skip) {
    int n = 0;
    for (int y = 0; y < WINDOW_HEIGHT; y++)
        for (int x = 0; x < WINDOW_WIDTH; x++) {
            bool inCell = app->windowOffsetX <= x && x < app->windowOffsetX + CAT_CELL && app->windowOffsetY <= y &&
                          y < app->windowOffsetY + CAT_CELL;
            bool skipped = skip.left <= x && x <= skip.right && skip.top <= y && y <= skip.bottom;
            n += !inCell && !skipped && screenPixel(app, x, y) == CAT_PIXEL;
        }
    return n;
}

// Every pixel of the window, row by row.
std::vector<uint16_t> windowPixels(App* app) {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < WINDOW_HEIGHT; y++)
        for (int x = 0; x < WINDOW_WIDTH; x++) pixels.push_back((uint16_t)screenPixel(app, x, y));
    return pixels;
}

struct EdgeCase {
    const char* name;
    DesktopSetup desktop;
    ScreenRect ledge;   // a window to stand on (desktop px); empty: the floor
    int catX, catY;     // program px
    int menuDx, menuDy; // desktop px the window moves while the menu shows
    int panelDx, panelDy;
};

const Monitor LEFT = wholeMonitor(0, 0, 1280, 800);
const Monitor RIGHT = wholeMonitor(1280, 0, 2560, 800);
const Monitor TOP_BAR = monitorWithPanels({0, 0, 1280, 800}, {0, 30, 1280, 800});

// Window at x - 68, y - 136 with the menu at columns 49..151, rows 77..137 and the
// panel at columns 0..198, rows 0..152 of it.
const EdgeCase EDGE_CASES[] = {
    {"mid-screen", {{LEFT}, 1}, {0, 0, 0, 0}, 600, 752, 0, 0, 0, 0},
    {"top edge below a top bar", {{TOP_BAR}, 1}, {400, 90, 900, 600}, 600, 12, 0, 47, 0, 124},
    {"left edge of the right monitor", {{LEFT, RIGHT}, 1}, {0, 0, 0, 0}, 1260, 752, 39, 0, 88, 0},
    {"right edge of the left monitor", {{LEFT, RIGHT}, 1}, {0, 0, 0, 0}, 1240, 752, -44, 0, -91, 0},
    {"top edge at scale 2", {{wholeMonitor(0, 0, 2560, 1600)}, 2}, {800, 120, 1800, 1200}, 600, 12, 0, 2 * 47, 0, 2 * 124},
};

App* startAtEdge(const EdgeCase& c) {
    pendingDesktop() = c.desktop;
    App* app = startScripted([](Kit* kit) {
        applyDesktop(kit, pendingDesktop(), 0);
        kit->cursorX = 100000;
        kit->resourceOverride[0] = solidCat.data();
        kit->resourceOverrideSize[0] = solidCat.size();
    });
    app->cat.hunger = 0;
    if (c.ledge.right > c.ledge.left) {
        scriptedAddWindow(77, "Notes", 1, 0, c.ledge.left, c.ledge.top, c.ledge.right, c.ledge.bottom);
        runFrames(app, 4);
    }
    placeCat(app, c.catX, c.catY);
    runFrames(app, 6);
    return app;
}

TEST(OnScreen, TheMenuShowsWholeAndTheWindowGoesBack) {
    for (const EdgeCase& c : EDGE_CASES) {
        App* app = startAtEdge(c);
        Kit* kit = scriptedKit();
        ASSERT_EQ(app->cat.y, c.catY) << c.name;
        const int x = kit->windowX, y = kit->windowY, catLeft = seenCatLeft(app), catTop = seenCatTop(app);

        frameWith(app, 100, 180, 2);
        ASSERT_EQ(app->menuMode, 1) << c.name;
        EXPECT_EQ(kit->windowX - x, c.menuDx) << c.name;
        EXPECT_EQ(kit->windowY - y, c.menuDy) << c.name;
        // The whole menu inside the work area of the cat's monitor.
        const int s = kit->map.scale;
        const WindowBox box = menuBox(app);
        const ScreenRect& area = kit->monitorCount > 1 && c.catX + 32 >= 1280 ? RIGHT.workArea
                                                                            : c.desktop.monitors[0].workArea;
        EXPECT_GE(kit->windowX + box.left * s, area.left) << c.name;
        EXPECT_LE(kit->windowX + (box.right + 1) * s, area.right) << c.name;
        EXPECT_GE(kit->windowY + box.top * s, area.top) << c.name;
        EXPECT_LE(kit->windowY + (box.bottom + 1) * s, area.bottom) << c.name;
        // The cat is seen where it was, drawn whole where the menu leaves it, and nowhere else.
        EXPECT_EQ(seenCatLeft(app), catLeft) << c.name;
        EXPECT_EQ(seenCatTop(app), catTop) << c.name;
        EXPECT_EQ(screenPixel(app, app->windowOffsetX + 32, app->windowOffsetY + 63), CAT_PIXEL) << c.name;
        EXPECT_EQ(strayCatPixels(app, box), 0) << c.name;

        // Open for a while: the window stays.
        const size_t moves = kit->windowMoveCount;
        for (int f = 0; f < 5; f++) frameWith(app, 100, 180, 0);
        EXPECT_EQ(kit->windowMoveCount, moves) << c.name;
        EXPECT_EQ(app->menuMode, 1) << c.name;

        // Closed: the next frame puts the window back.
        frameWith(app, 100, 180, 2);
        ASSERT_EQ(app->menuMode, 0) << c.name;
        frameWith(app, 100, 180, 0);
        EXPECT_EQ(kit->windowX, x) << c.name;
        EXPECT_EQ(kit->windowY, y) << c.name;
        EXPECT_EQ(seenCatTop(app), catTop) << c.name;
        EXPECT_EQ(strayCatPixels(app, WindowBox{0, 0, -1, -1}), 0) << c.name;
        shutDown(app);
    }
}

TEST(OnScreen, TheSettingsPanelShowsWholeAndTheWindowGoesBack) {
    std::vector<uint16_t> unmovedPanel;  // the first case's panel, which did not move
    ASSERT_EQ(EDGE_CASES[0].panelDx, 0);
    ASSERT_EQ(EDGE_CASES[0].panelDy, 0);
    for (const EdgeCase& c : EDGE_CASES) {
        App* app = startAtEdge(c);
        Kit* kit = scriptedKit();
        const int x = kit->windowX, y = kit->windowY, catTop = seenCatTop(app);

        frameWith(app, 100, 180, 2);
        frameWith(app, 100, 180, 0);
        // SETTINGS is the fourth row of the menu: its band is rows 112..119 of the window.
        frameWith(app, 100, 116, 1);
        ASSERT_EQ(app->menuMode, 2) << c.name;
        // The panel stays as it is for as long as it is open, not only in its first pass.
        for (int pass = 0; pass < 3; pass++) {
            frameWith(app, 100, 180, 0);
            EXPECT_EQ(kit->windowX - x, c.panelDx) << c.name << ", pass " << pass;
            EXPECT_EQ(kit->windowY - y, c.panelDy) << c.name << ", pass " << pass;
            // The preview is part of the panel and moves with it: the moved panel
            // shows just what an unmoved one does, no cat drawn over its fields.
            EXPECT_EQ(seenCatTop(app), catTop + c.panelDy) << c.name << ", pass " << pass;
            EXPECT_EQ(screenPixel(app, app->windowOffsetX + 32, app->windowOffsetY + 2), CAT_PIXEL) << c.name;
            EXPECT_EQ(strayCatPixels(app, settingsPanelBox()), 0) << c.name;
            std::vector<uint16_t> shown = windowPixels(app);
            if (&c == &EDGE_CASES[0] && pass == 0) unmovedPanel = shown;
            EXPECT_TRUE(shown == unmovedPanel)
                << c.name << ", pass " << pass << ": the moved panel looks other than the unmoved one";
        }

        frameWith(app, 100, 180, 2);
        ASSERT_EQ(app->menuMode, 0) << c.name;
        frameWith(app, 100, 180, 0);
        EXPECT_EQ(kit->windowX, x) << c.name;
        EXPECT_EQ(kit->windowY, y) << c.name;
        EXPECT_EQ(strayCatPixels(app, WindowBox{0, 0, -1, -1}), 0) << c.name;
        shutDown(app);
    }
}

// SLEEP chosen in a menu moved down to fit under a top bar, the left button
// held on: the window goes back up under the still cursor, which is then over
// the cat. The press was the menu's; the cat is not grabbed by it, falls
// asleep where it stands, and a new press after the release grabs it.
TEST(OnScreen, APressThatChoseAnItemInAMovedMenuDoesNotGrabTheCat) {
    for (const EdgeCase& c : EDGE_CASES) {
        App* app = startAtEdge(c);
        Kit* kit = scriptedKit();
        const int s = kit->map.scale;
        const int catX = app->cat.x, catY = app->cat.y, homeY = kit->windowY;
        app->cat.energy = START_ENERGY;

        frameWith(app, 100, 180, 2);
        frameWith(app, 100, 180, 0);
        ASSERT_EQ(app->menuMode, 1) << c.name;
        // SLEEP is the third row of the menu: its band is rows 104..111 of the window.
        const int pressX = kit->windowX + 100 * s, pressY = kit->windowY + 108 * s;
        kit->cursorX = pressX;
        kit->cursorY = pressY;
        frameWith(app, 100, 108, 1);
        ASSERT_EQ(app->menuMode, 0) << c.name;
        // Held for half a second while the cursor stays where it pressed.
        for (int f = 0; f < 16; f++) {
            frameWith(app, (pressX - kit->windowX) / s, (pressY - kit->windowY) / s, 1);
            ASSERT_NE(app->cat.state, Dragged) << c.name << ", frame " << f;
        }
        EXPECT_EQ(kit->windowY, homeY) << c.name;
        for (int f = 0; f < 10; f++) frameWith(app, 0, 0, 0);
        EXPECT_EQ(app->cat.state, Sleeping) << c.name;
        EXPECT_EQ(app->cat.x, catX) << c.name;
        EXPECT_EQ(app->cat.y, catY) << c.name;

        // A press of its own after the release does grab it.
        kit->cursorX = seenMiddle(app);
        kit->cursorY = seenCatTop(app) + 40 * s;
        frameWith(app, (kit->cursorX - kit->windowX) / s, (kit->cursorY - kit->windowY) / s, 1);
        EXPECT_EQ(app->cat.state, Dragged) << c.name;
        shutDown(app);
    }
}

// The settings panel moved down to fit under a top bar, a colour picked with
// the left button over the place where the cat really stands, and the panel
// closed by a right press while the left one is still held: the window goes
// back up under the still cursor, which is then over the cat. The press was
// the panel's; the cat is not grabbed by it, and a new press after the release
// grabs it.
TEST(OnScreen, APressHeldWhenAMovedPanelClosesDoesNotGrabTheCat) {
    for (const EdgeCase& c : EDGE_CASES) {
        // Only a panel moved down lies over the place where the cat stands;
        // elsewhere a press there is on the cat drawn below the panel.
        if (c.panelDy == 0) continue;
        App* app = startAtEdge(c);
        Kit* kit = scriptedKit();
        const int s = kit->map.scale;
        const int catX = app->cat.x, catY = app->cat.y;
        // The cat's middle on the desktop, seen before the panel moves the window.
        const int pressX = seenMiddle(app), pressY = seenCatTop(app) + 40 * s;

        frameWith(app, 100, 180, 2);
        frameWith(app, 100, 180, 0);
        frameWith(app, 100, 116, 1);
        ASSERT_EQ(app->menuMode, 2) << c.name;
        frameWith(app, 100, 180, 0);
        // ... and where that is in the moved window.
        kit->cursorX = pressX;
        kit->cursorY = pressY;
        const int inX = (pressX - kit->windowX) / s, inY = (pressY - kit->windowY) / s;
        ASSERT_LE(inY, SETTINGS_PANEL_BOTTOM) << c.name << ": the press is on the panel";
        frameWith(app, inX, inY, 1);
        frameWith(app, inX, inY, 3);
        ASSERT_EQ(app->menuMode, 0) << c.name;
        for (int f = 0; f < 16; f++) {
            frameWith(app, (pressX - kit->windowX) / s, (pressY - kit->windowY) / s, 1);
            ASSERT_NE(app->cat.state, Dragged) << c.name << ", frame " << f;
        }
        for (int f = 0; f < 4; f++) frameWith(app, 0, 0, 0);
        EXPECT_EQ(app->cat.x, catX) << c.name;
        EXPECT_EQ(app->cat.y, catY) << c.name;

        kit->cursorX = seenMiddle(app);
        kit->cursorY = seenCatTop(app) + 40 * s;
        frameWith(app, (kit->cursorX - kit->windowX) / s, (kit->cursorY - kit->windowY) / s, 1);
        EXPECT_EQ(app->cat.state, Dragged) << c.name;
        shutDown(app);
    }
}

}  // namespace
