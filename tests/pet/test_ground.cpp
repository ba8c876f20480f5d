// Ground a user can see, over whole runs: a window in front of the one the cat
// stands on counts only where it reaches the cat's feet, and windows a user
// does not see as windows (panels, minimised windows, see-through overlays)
// neither hold the cat up nor drop it.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <vector>
#include "pet/monitors.h"
#include "tests/desktop/desktop_run.h"

namespace {

// The window the cat stands on, desktop px: its top edge is at row 400.
constexpr ScreenRect TERM{300, 400, 900, 700};
constexpr int TERM_TOP = 400;
constexpr int FLOOR = 800;
// The cat's middle column, over the terminal and every window in front of it.
constexpr int MIDDLE = 500;

TEST(GroundRun, WhatAWindowInFrontOfTheCatsWindowDoes) {
    const Monitor WHOLE = wholeMonitor(0, 0, 1280, 800);
    const Monitor TOP_PANEL = monitorWithPanels({0, 0, 1280, 800}, {0, 30, 1280, 800});
    struct Case {
        const char* name;
        Monitor monitor;
        ScreenRect front;  // desktop px, in front of the terminal
        int maximised, traits;
        int standFeet;  // where the feet of a cat standing on the terminal end up
        int dropFeet;   // where a cat dropped from the top of the work area lands
    } cases[] = {
        {"a small window above the cat's column", WHOLE, {350, 100, 650, 300}, 0, 0, TERM_TOP, 100},
        {"a top panel", TOP_PANEL, {0, 0, 1280, 30}, 0, WINDOW_PANEL, TERM_TOP, TERM_TOP},
        {"a top panel the desktop does not call one", TOP_PANEL, {0, 0, 1280, 30}, 0, 0, TERM_TOP, TERM_TOP},
        {"a window down past the cat's feet hides the one behind", WHOLE, {350, 100, 650, 500}, 0, 0, FLOOR, 100},
        {"a minimised window", WHOLE, {350, 200, 650, 700}, 0, WINDOW_OUT_OF_SIGHT, TERM_TOP, TERM_TOP},
        {"a minimised maximised window", WHOLE, {0, 0, 1280, 800}, 1, WINDOW_OUT_OF_SIGHT, TERM_TOP, TERM_TOP},
        {"a full-screen see-through overlay", WHOLE, {0, 0, 1280, 800}, 0, WINDOW_SEE_THROUGH, TERM_TOP, TERM_TOP},
        {"a full-screen plain window hides everything behind it", WHOLE, {0, 0, 1280, 800}, 0, 0, FLOOR, FLOOR},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{{c.monitor}, 1});
        const ScreenRect& f = c.front;
        WindowHandle front = scriptedAddWindow(70, "Front", 1, c.maximised, f.left, f.top, f.right, f.bottom);
        scriptedFindWindow(front)->traits = c.traits;
        scriptedAddWindow(71, "Term", 1, 0, TERM.left, TERM.top, TERM.right, TERM.bottom);
        // The first survey comes with the first tick.
        runFrames(app, 4);

        placeCatSeen(app, MIDDLE, TERM_TOP);
        int highest = INT_MAX, lowest = INT_MIN;
        for (int i = 0; i < 300; i++) {
            runFrame(app);
            highest = std::min(highest, seenFeet(app));
            lowest = std::max(lowest, seenFeet(app));
        }
        EXPECT_EQ(seenFeet(app), c.standFeet) << c.name;
        if (c.standFeet == TERM_TOP) {
            EXPECT_EQ(highest, TERM_TOP) << c.name << ": never lifted";
            EXPECT_EQ(lowest, TERM_TOP) << c.name << ": never dropped";
        }

        dropCatFrom(app, app->cat.x, 1);
        ASSERT_TRUE(settle(app, 300)) << c.name;
        EXPECT_EQ(seenFeet(app), c.dropFeet) << c.name;
        EXPECT_EQ(seenMiddle(app), MIDDLE) << c.name << ": fell straight";
        shutDown(app);
    }
}

}  // namespace
