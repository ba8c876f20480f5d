// A simulation frame whose picture did not change draws nothing: that must
// never show. The same run is made twice, once as the program runs and once
// with the cat drawn afresh every frame; the window must hold the same pixels
// after every frame of both, through walks, the menu, a new colour picked in
// the panel, a spell out of sight, sleep and a meal.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "gfx/compose.h"
#include "platform/presence.h"
#include "tests/desktop/desktop_run.h"
#include "tests/pet/pet_run.h"
#include "tests/ui/ui_support.h"
#include "ui/menu.h"

namespace {

struct Playthrough {
    bool drawEveryFrame;
    std::vector<uint64_t> windows;  // the window's pixels after each frame, hashed
    std::vector<std::string> labels;
    int stillFrames = 0;            // frames that drew nothing
};

uint64_t windowHash(App* app) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < app->windowHeight; y++)
        for (int x = 0; x < app->windowWidth; x++) h = (h ^ screenPixel(app, x, y)) * 1099511628211ull;
    return h;
}

void frames(App* app, Playthrough* run, int count, int x, int y, int buttons, const char* what) {
    Kit* kit = scriptedKit();
    for (int f = 0; f < count; f++) {
        if (run->drawEveryFrame) app->composed.valid = 0;
        const int unlocksBefore = kit->unlocks;
        frameWith(app, x, y, buttons);
        if (kit->unlocks == unlocksBefore) run->stillFrames++;
        run->windows.push_back(windowHash(app));
        run->labels.push_back(std::string(what) + ", frame " + std::to_string(f));
    }
}

void play(Playthrough* run) {
    App* app = startOnDesktop(DesktopSetup{{wholeMonitor(0, 0, 1280, 800)}, 1});
    Kit* kit = scriptedKit();
    placeCat(app, 600, 800 - FOOT_OFFSET);
    kit->cursorX = 2000;
    kit->cursorY = 0;
    frames(app, run, 40, -1, -1, 0, "standing, the cursor out of reach");

    // Walking to the cursor, then to the right edge, where the window stops
    // and the cat goes on inside it.
    kit->cursorX = 200;
    kit->cursorY = 780;
    frames(app, run, 40, -1, -1, 0, "walking left");
    kit->cursorX = 1279;
    frames(app, run, 200, -1, -1, 0, "walking right");

    // The menu drawn over the window, then closed with a right click.
    frames(app, run, 1, 100, 180, 2, "menu press");
    frames(app, run, 1, 100, 180, 0, "menu release");
    EXPECT_EQ(app->menuMode, 1);
    frames(app, run, 1, 100, 100, 2, "menu closing");
    frames(app, run, 10, 100, 100, 0, "after the menu");

    // A new body colour picked in the panel.
    frames(app, run, 1, 100, 180, 2, "menu press");
    frames(app, run, 1, 100, 180, 0, "menu release");
    const WindowBox box = menuBox(app);
    const int settingsY = box.top + 1 + MENU_ROW_HEIGHT * MENU_SETTINGS_ITEM + 8;
    frames(app, run, 1, 100, settingsY, 1, "SETTINGS press");
    frames(app, run, 1, 100, settingsY, 0, "SETTINGS release");
    EXPECT_EQ(app->menuMode, 2);
    const uint32_t bodyBefore = app->appearance.bodyColour;
    // The body colour field's squares begin at (4, 14), 4 px each.
    frames(app, run, 1, 4 + 84 + 2, 14 + 40 + 2, 1, "colour press");
    frames(app, run, 1, 4 + 84 + 2, 14 + 40 + 2, 0, "colour release");
    EXPECT_NE(app->appearance.bodyColour, bodyBefore);
    frames(app, run, 1, 150, 150, 2, "panel closing");
    EXPECT_EQ(app->menuMode, 0);
    frames(app, run, 10, 150, 150, 0, "after the panel");

    // Out of sight while a program is full screen, and back.
    kit->fullScreenArea = ScreenRect{0, 0, 1280, 800};
    frames(app, run, 5, -1, -1, 0, "away");
    EXPECT_EQ(app->hidden, 1);
    kit->fullScreenArea = ScreenRect{0, 0, 0, 0};
    frames(app, run, 10, -1, -1, 0, "back");

    // Asleep: the same picture for many frames at a time.
    app->cat.energy = 0;
    frames(app, run, 80, -1, -1, 0, "falling asleep");
    EXPECT_EQ(app->cat.state, Sleeping);

    // Fed from the menu: the bowl beside the head, emptied stage by stage.
    app->cat.hunger = HUNGRY;
    frames(app, run, 1, 100, 180, 2, "menu press");
    frames(app, run, 1, 100, 180, 0, "menu release");
    EXPECT_EQ(app->menuMode, 1);
    const WindowBox feedBox = menuBox(app);
    const int feedY = feedBox.top + 1 + MENU_ROW_HEIGHT * MENU_FEED_ITEM + 8;
    frames(app, run, 1, 100, feedY, 1, "FEED press");
    EXPECT_EQ(app->cat.state, Eating);
    frames(app, run, 150, 100, feedY, 0, "eating");
    shutDown(app);
}

TEST(Redraw, AFrameThatDrawsNothingShowsWhatDrawingItAfreshWould) {
    Playthrough drawn{true, {}, {}};
    play(&drawn);
    Playthrough asRun{false, {}, {}};
    play(&asRun);
    ASSERT_EQ(asRun.windows.size(), drawn.windows.size());
    for (size_t i = 0; i < drawn.windows.size(); i++)
        ASSERT_EQ(asRun.windows[i], drawn.windows[i]) << "the window differs after " << drawn.labels[i];
    // The comparison covered frames that drew nothing: most of a cat at rest.
    EXPECT_GT(asRun.stillFrames, 40);
}

}  // namespace
