// The context menu, run as the whole program on the scripted backend: what it
// draws, which rows answer the mouse, what each item does and how it closes.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "app/build_info.h"
#include "tests/store/temp_dir.h"
#include "tests/ui/ui_support.h"

namespace {

// With the 200 x 200 window: panel (50, 78) to (150, 136), outline one pixel
// further out, item i's row top at 78 + 10 i.
constexpr int PANEL_LEFT = 50, PANEL_TOP = 78, PANEL_RIGHT = 150, PANEL_BOTTOM = 136;
constexpr int AWAY_X = 100, AWAY_Y = 170;  // inside the window, below the panel

int rowTop(int item) { return PANEL_TOP + 10 * item; }
int itemY(int item) { return rowTop(item) + 8; }

// Opens the menu with a right press away from the items and lets go, so the
// next press is a new one.
void openMenu(App* app) {
    frameWith(app, AWAY_X, AWAY_Y, 2);
    ASSERT_EQ(app->menuMode, 1);
    frameWith(app, AWAY_X, AWAY_Y, 0);
    ASSERT_EQ(app->clickLatch, 0);
}

int chooseItem(App* app, int item) { return frameWith(app, 100, itemY(item), 1); }

// Lets the cat fall to the floor with nobody touching it.
void landCat(App* app) {
    for (int i = 0; i < 120 && app->cat.y != app->cat.groundY; i++) frameWith(app, -1, -1, -1);
    ASSERT_EQ(app->cat.y, app->cat.groundY) << "the cat never landed";
}

// Runs simulation frames with the mouse away until one tick has run.
void runUntilTick(App* app) {
    uint64_t before = app->tickCount;
    for (int i = 0; i < 10 && app->tickCount == before; i++) frameWith(app, -1, -1, -1);
    ASSERT_GT(app->tickCount, before);
}

int panelPixels() { return (PANEL_RIGHT - PANEL_LEFT + 3) * (PANEL_BOTTOM - PANEL_TOP + 3); }

void expectPanelErased(App* app, const char* why) {
    EXPECT_EQ(countPixels(app, PANEL_LEFT - 1, PANEL_TOP - 1, PANEL_RIGHT + 1, PANEL_BOTTOM + 1, MASK_COLOUR),
              panelPixels())
        << why;
}

TEST(ContextMenu, ARightPressOpensThePanelInItsColoursAndOrder) {
    App* app = startScripted();
    openMenu(app);
    // Outline corners, the light top and left edges over the face, the face.
    for (auto [x, y] : {std::pair{49, 77}, {151, 77}, {49, 137}, {151, 137}, {100, 77}, {49, 100}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(MENU_OUTLINE)) << x << "," << y;
    for (auto [x, y] : {std::pair{50, 78}, {150, 78}, {50, 136}, {100, 78}, {50, 100}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(MENU_LIGHT)) << x << "," << y;
    for (auto [x, y] : {std::pair{150, 136}, {51, 79}, {150, 100}, {100, 136}})
        EXPECT_EQ(screenPixel(app, x, y), rgb565(MENU_FACE)) << x << "," << y;
    EXPECT_EQ(screenPixel(app, 48, 77), MASK_COLOUR_565);
    EXPECT_EQ(screenPixel(app, 152, 138), MASK_COLOUR_565);
    // Labels centred on x = 100, four rows down in their row; FEED grey while not hungry.
    const char* labels[] = {"WEBSITE", "FEED", "SLEEP", "SETTINGS", "QUIT"};
    for (int i = 0; i < 5; i++) {
        int x = 100 - 4 * (int)std::strlen(labels[i]);
        expectTextAt(app, labels[i], x, rowTop(i) + 4, i == 1 ? MENU_GREYED : MENU_LABEL, MENU_FACE);
    }
    // No item is hovered from below the panel.
    EXPECT_EQ(countPixels(app, 54, 78 + 3, 145, 118 + 11, MENU_LIGHT), 0);
    shutDown(app);
}

TEST(ContextMenu, TheOpeningPressChoosesNothing) {
    App* app = startScripted();
    // Both buttons pressed with the pointer on WEBSITE: the right one opens the
    // menu, and the latch keeps the left one from choosing while it is held.
    for (int f = 0; f < 4; f++) {
        frameWith(app, 100, itemY(0), 3);
        EXPECT_EQ(app->menuMode, 1) << "frame " << f;
    }
    EXPECT_TRUE(scriptedKit()->urlsOpened.empty());
    frameWith(app, 100, itemY(0), 0);
    EXPECT_EQ(app->menuMode, 1);
    chooseItem(app, 0);
    ASSERT_EQ(scriptedKit()->urlsOpened.size(), 1u);
    shutDown(app);
}

TEST(ContextMenu, HoverBandsAreStrictAndTheRowsBetweenThemAreDead) {
    struct Case {
        int x, y;
        int item;  // hovered item, -1 none
    } cases[] = {
        {100, 82, -1}, {100, 83, 0}, {100, 89, 0}, {100, 90, -1}, {100, 91, -1}, {100, 92, -1},
        {100, 93, 1},  {50, 86, -1}, {51, 86, 0},  {149, 86, 0},  {150, 86, -1}, {100, 129, 4},
        {100, 130, -1}, {100, 77, -1},
    };
    for (const Case& c : cases) {
        App* app = startScripted();
        openMenu(app);
        frameWith(app, c.x, c.y, 0);
        for (int i = 0; i < 5; i++) {
            // The hover bar of item i, (54, r + 3) to (145, r + 11), is drawn only for the hovered item.
            int bar = countPixels(app, 54, rowTop(i) + 3, 145, rowTop(i) + 11, MENU_LIGHT);
            if (c.item == i) EXPECT_GT(bar, 92 * 9 / 2) << c.x << "," << c.y << " item " << i;
            else EXPECT_EQ(bar, 0) << c.x << "," << c.y << " item " << i;
        }
        EXPECT_EQ(screenPixel(app, 53, rowTop(c.item < 0 ? 0 : c.item) + 3), rgb565(MENU_FACE));
        shutDown(app);
    }
}

TEST(ContextMenu, AClickOnADeadRowOrEdgeDoesNothing) {
    // A click counts only on the hovered band: (x, y, item chosen or -1).
    struct Case {
        int x, y, item;
    } cases[] = {{100, 82, -1}, {100, 83, 0}, {100, 89, 0},  {100, 90, -1}, {100, 92, -1},
                 {50, 86, -1},  {51, 86, 0},  {149, 86, 0},  {150, 86, -1}, {100, 140, -1}};
    for (const Case& c : cases) {
        App* app = startScripted();
        openMenu(app);
        frameWith(app, c.x, c.y, 1);
        size_t urls = scriptedKit()->urlsOpened.size();
        if (c.item == 0) {
            EXPECT_EQ(urls, 1u) << c.x << "," << c.y;
            EXPECT_EQ(app->menuMode, 0) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(urls, 0u) << c.x << "," << c.y;
            EXPECT_EQ(app->menuMode, 1) << c.x << "," << c.y << ": a dead click leaves the menu open";
        }
        shutDown(app);
    }
}

TEST(ContextMenu, WebsiteOpensTheAddressAndCloses) {
    App* app = startScripted();
    Kit* kit = scriptedKit();
    std::snprintf(kit->pagePath, sizeof kit->pagePath, "%s", "/opt/purr lix/\xC3\xBC/purrlix.html");
    openMenu(app);
    chooseItem(app, 0);
    ASSERT_EQ(kit->urlsOpened.size(), 1u);
    // The build's web site when it names one, else the page installed with the program.
    const char* expected = WEBSITE_SETTING[0] ? WEBSITE_SETTING : "file:///opt/purr%20lix/%C3%BC/purrlix.html";
    EXPECT_STREQ(kit->urlsOpened[0], expected);
    EXPECT_EQ(app->menuMode, 0);
    EXPECT_EQ(app->clickLatch, 0);
    expectPanelErased(app, "closing by WEBSITE");
    shutDown(app);
}

TEST(ContextMenu, WebsiteWithoutAPageOpensNothingAndCloses) {
    if (WEBSITE_SETTING[0]) GTEST_SKIP() << "this build names a web site: " << WEBSITE_SETTING;
    App* app = startScripted();
    Kit* kit = scriptedKit();
    kit->pagePath[0] = 0;
    openMenu(app);
    chooseItem(app, 0);
    EXPECT_EQ(kit->urlsOpened.size(), 0u);
    EXPECT_EQ(app->menuMode, 0);
    expectPanelErased(app, "closing by WEBSITE");
    shutDown(app);
}

TEST(ContextMenu, FeedPutsOutABowlOfTheDrawnKind) {
    struct Case {
        double draw;
        int kind;
    } cases[] = {{0.0, 0}, {0.3333, 0}, {0.34, 1}, {0.6667, 2}, {0.999, 2}};
    for (const Case& c : cases) {
        App* app = startScripted();
        app->cat.hunger = HUNGRY;
        app->cat.stateTicks = 77;
        app->cat.vx = 3.0;
        openMenu(app);
        Kit* kit = scriptedKit();
        scriptedQueueRandom({c.draw});
        size_t drawsBefore = kit->randomNext;
        chooseItem(app, MENU_FEED_ITEM);
        EXPECT_EQ(kit->randomNext, drawsBefore + 1) << "one draw for the food kind";
        EXPECT_EQ(app->food.sequence, c.kind) << c.draw;
        EXPECT_EQ(app->food.frame, 0);
        EXPECT_EQ(app->food.stateTicks, 0) << "the bowl is shown";
        EXPECT_EQ(app->cat.state, Eating);
        EXPECT_EQ(app->cat.vx, 0.0);
        EXPECT_EQ(app->cat.stateTicks, 77) << "the cat keeps its tick counter";
        EXPECT_EQ(app->menuMode, 0);
        expectPanelErased(app, "closing by FEED");
        shutDown(app);
    }
}

TEST(ContextMenu, FeedIsGreyAndDeadBelowHungry) {
    for (int hunger : {HUNGRY - 1, HUNGRY}) {
        App* app = startScripted();
        app->cat.hunger = hunger;
        openMenu(app);
        bool works = hunger >= HUNGRY;
        expectTextAt(app, "FEED", 84, rowTop(1) + 4, works ? MENU_LABEL : MENU_GREYED, MENU_FACE);
        size_t drawsBefore = scriptedKit()->randomNext;
        int stateBefore = app->cat.state;
        chooseItem(app, MENU_FEED_ITEM);
        if (works) {
            EXPECT_EQ(app->menuMode, 0);
            EXPECT_EQ(app->cat.state, Eating);
        } else {
            // Still hovered, and still grey on the bar; nothing else happens.
            EXPECT_EQ(countPixels(app, 54, rowTop(1) + 3, 145, rowTop(1) + 3, MENU_LIGHT), 92);
            expectTextAt(app, "FEED", 84, rowTop(1) + 4, MENU_GREYED, MENU_LIGHT);
            EXPECT_EQ(app->menuMode, 1);
            EXPECT_EQ(app->cat.state, stateBefore);
            EXPECT_EQ(app->food.stateTicks, -1) << "no bowl";
            EXPECT_EQ(scriptedKit()->randomNext, drawsBefore) << "no draw";
        }
        shutDown(app);
    }
}

TEST(ContextMenu, TheFedCatEatsTheBowlDown) {
    App* app = startScripted();
    landCat(app);
    app->cat.hunger = HUNGRY;
    openMenu(app);
    chooseItem(app, MENU_FEED_ITEM);
    ASSERT_EQ(app->cat.state, Eating);
    int lowest = app->cat.hunger;
    int highestStage = 0;
    for (int f = 0; f < 800 && app->cat.state == Eating; f++) {
        frameWith(app, -1, -1, -1);
        if (app->cat.hunger < lowest) lowest = app->cat.hunger;
        if (app->food.frame > highestStage) highestStage = app->food.frame;
    }
    EXPECT_EQ(lowest, 0) << "the meal goes down to nothing";
    EXPECT_GE(highestStage, 3) << "the bowl shows its eaten stages";
    EXPECT_NE(app->cat.state, Eating) << "the cat leaves the empty bowl";
    EXPECT_EQ(app->food.stateTicks, -1) << "and the bowl is put away";
    shutDown(app);
}

TEST(ContextMenu, SleepShowsWakeThenWakeUpAndWakeWakesTheCat) {
    App* app = startScripted();
    landCat(app);
    app->cat.energy = 2000;
    openMenu(app);
    chooseItem(app, MENU_SLEEP_ITEM);
    EXPECT_EQ(app->cat.energy, 0);
    EXPECT_EQ(app->cat.state, Idle) << "the state waits for the tick";
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "WAKE");
    EXPECT_EQ(app->menuMode, 0);
    expectPanelErased(app, "closing by SLEEP");

    // Opened again before any tick: the item reads "WAKE".
    openMenu(app);
    expectTextAt(app, "WAKE", 84, rowTop(2) + 4, MENU_LABEL, MENU_FACE);
    frameWith(app, AWAY_X, AWAY_Y, 2);  // a right press closes it
    ASSERT_EQ(app->menuMode, 0);

    runUntilTick(app);
    EXPECT_EQ(app->cat.state, Sleeping);
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "WAKE UP");
    openMenu(app);
    expectTextAt(app, "WAKE UP", 72, rowTop(2) + 4, MENU_LABEL, MENU_FACE);

    chooseItem(app, MENU_SLEEP_ITEM);
    EXPECT_EQ(app->cat.energy, ENERGY_MAX);
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "SLEEP");
    EXPECT_EQ(app->cat.state, Sleeping);
    runUntilTick(app);
    EXPECT_EQ(app->cat.state, Waking);
    shutDown(app);
}

TEST(ContextMenu, SettingsOpensThePanelWithoutTakingThePress) {
    App* app = startScripted();
    openMenu(app);
    Appearance before = app->appearance;
    chooseItem(app, MENU_SETTINGS_ITEM);
    EXPECT_EQ(app->menuMode, 2);
    EXPECT_EQ(app->clickLatch, 1);
    EXPECT_EQ(screenPixel(app, 150, 136), rgb565(MENU_FACE)) << "no erase: the panel draws over the menu";
    // The same press, still held over the body field, picks nothing.
    frameWith(app, 10, 20, 1);
    EXPECT_EQ(app->menuMode, 2);
    EXPECT_EQ(screenPixel(app, 0, 0), rgb565(BLACK)) << "the settings panel is drawn";
    EXPECT_EQ(app->appearance.bodyColour, before.bodyColour);
    shutDown(app);
}

TEST(ContextMenu, QuitEndsAtOnceWithThePanelStillDrawn) {
    App* app = startScripted();
    openMenu(app);
    double clock = scriptedKit()->clock;
    EXPECT_EQ(chooseItem(app, MENU_QUIT_ITEM), 0) << "the loop ends";
    EXPECT_EQ(scriptedKit()->clock, clock) << "no frame wait after QUIT";
    EXPECT_EQ(app->menuMode, 0);
    EXPECT_EQ(screenPixel(app, 150, 136), rgb565(MENU_FACE)) << "no erase";
    EXPECT_GT(countPixels(app, 54, rowTop(4) + 3, 145, rowTop(4) + 11, MENU_LIGHT), 0) << "QUIT still hovered";
    shutDown(app);
}

// The whole program: open, let go, QUIT; exit code 0 and the save written.
struct QuitScript {
    double quitClock;
};
QuitScript quitScript;

void quitFrames(Kit* kit, void*) {
    int n = kit->frames;
    kit->mouseX = 100;
    kit->mouseY = n == 3 ? itemY(MENU_QUIT_ITEM) : AWAY_Y;
    kit->mouseButtons = n == 1 ? 2 : n == 3 ? 1 : 0;
    if (n == 3) quitScript.quitClock = kit->clock;
}

TEST(ContextMenu, QuitEndsTheProgramWithCodeZeroAndASave) {
    TempDir dir = makeTempDir();
    ASSERT_FALSE(dir.path.empty());
    std::string path = dir.path + "/tib.dat";
    scriptedReset();
    Kit* kit = scriptedKit();
    std::snprintf(kit->savePath, sizeof kit->savePath, "%s", path.c_str());
    kit->onFrame = quitFrames;
    static App app;
    std::memset((void*)&app, 0, sizeof app);
    EXPECT_EQ(runProgram(&app), 0);
    EXPECT_EQ(kit->frames, 3);
    EXPECT_EQ(kit->clock, quitScript.quitClock) << "no wait after QUIT";
    EXPECT_EQ(readBytes(path), saveBytes(app.appearance.bodyColour, app.appearance.eyeColour, app.appearance.socks,
                                         app.cat.stateTicks, app.cat.hunger, app.cat.energy));
    removeTempDir(dir);
}

TEST(ContextMenu, RightPressOrALostMouseClosesAndErases) {
    for (int buttons : {2, 3, -1}) {
        App* app = startScripted();
        openMenu(app);
        frameWith(app, buttons < 0 ? -1 : AWAY_X, buttons < 0 ? -1 : AWAY_Y, buttons);
        EXPECT_EQ(app->menuMode, 0) << buttons;
        EXPECT_EQ(app->clickLatch, buttons > 0 ? 1 : 0) << buttons;
        expectPanelErased(app, "closing");
        if (buttons > 0) {
            // Held on: the closing press does not open the menu again.
            frameWith(app, AWAY_X, AWAY_Y, buttons);
            frameWith(app, AWAY_X, AWAY_Y, buttons);
            EXPECT_EQ(app->menuMode, 0) << buttons;
        }
        shutDown(app);
    }
}

TEST(ContextMenu, BothButtonsOnSettingsOpenThePanelRatherThanClose) {
    // The choice comes before the right-button close, and SETTINGS latches the press.
    App* app = startScripted();
    openMenu(app);
    frameWith(app, 100, itemY(MENU_SETTINGS_ITEM), 3);
    EXPECT_EQ(app->menuMode, 2);
    shutDown(app);
}

}  // namespace
