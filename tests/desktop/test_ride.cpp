// A cat standing on a window that moves: it rides along when the window goes
// up, down a little or sideways, and falls when it goes far down or away.
#include <gtest/gtest.h>
#include "tests/desktop/desktop_run.h"

namespace {

enum Move { Shift, Hide, Close };

TEST(Ride, TheCatMovesWithTheWindowUnderIt) {
    const ScreenRect start{300, 500, 900, 800};
    struct Case {
        const char* name;
        Move move;
        int dx, dy;       // desktop px, for Shift
        int rides;        // 1: carried, standing all along
        int feet, catDx;  // desktop px where its feet settle, and how far it moved sideways
    } cases[] = {
        {"up 2 px", Shift, 0, -2, 1, 498, 0},
        {"up 60 px", Shift, 0, -60, 1, 440, 0},
        {"down a little", Shift, 0, 6, 1, 506, 0},
        {"sideways right", Shift, 50, 0, 1, 500, 50},
        {"sideways left and up", Shift, -120, -30, 1, 470, -120},
        {"far down", Shift, 0, 200, 0, 700, 0},
        {"far away sideways", Shift, 700, 0, 0, 800, 0},
        {"hidden", Hide, 0, 0, 0, 800, 0},
        {"closed", Close, 0, 0, 0, 800, 0},
    };
    for (int scale : {1, 2}) {
        for (const Case& c : cases) {
            App* app = startOnDesktop(DesktopSetup{{wholeMonitor(0, 0, 1280 * scale, 800 * scale)}, scale});
            Kit* kit = scriptedKit();
            WindowHandle box = scriptedAddWindow(77, "Notes", 1, 0, start.left * scale, start.top * scale,
                                                 start.right * scale, start.bottom * scale);
            runFrames(app, 4);  // a tick: the window is surveyed
            placeCat(app, 500, start.top - FOOT_OFFSET);
            ASSERT_TRUE(settle(app, 20)) << c.name;
            ASSERT_EQ(seenFeet(app), start.top * scale) << c.name;
            const int left = seenCatLeft(app);

            ScriptedWindow* w = scriptedFindWindow(box);
            if (c.move == Shift) {
                w->rect.left += c.dx * scale;
                w->rect.right += c.dx * scale;
                w->rect.top += c.dy * scale;
                w->rect.bottom += c.dy * scale;
            } else if (c.move == Hide) {
                w->visible = 0;
            } else {
                kit->windows.pop_back();
            }
            int stoodThroughout = 1;
            for (int f = 0; f < 8; f++) {
                runFrame(app);
                stoodThroughout &= app->grounded == 1;
            }
            ASSERT_TRUE(settle(app, 100)) << c.name;
            EXPECT_EQ(stoodThroughout, c.rides) << c.name << " at scale " << scale;
            EXPECT_EQ(seenFeet(app), c.feet * scale) << c.name << " at scale " << scale;
            EXPECT_EQ(seenCatLeft(app) - left, c.catDx * scale) << c.name << " at scale " << scale;
            shutDown(app);
        }
    }
}

// Windows that stay put carry nothing: the cat on one moves only by its own rules.
TEST(Ride, AWindowBehindTheOneUnderTheCatMovingDoesNotMoveIt) {
    App* app = startOnDesktop(DesktopSetup{{wholeMonitor(0, 0, 1280, 800)}, 1});
    scriptedAddWindow(77, "Front", 1, 0, 300, 500, 900, 800);
    WindowHandle back = scriptedAddWindow(78, "Back", 1, 0, 200, 300, 1000, 800);
    runFrames(app, 4);
    placeCat(app, 500, 500 - FOOT_OFFSET);
    ASSERT_TRUE(settle(app, 20));
    ScriptedWindow* w = scriptedFindWindow(back);
    w->rect.left += 40;
    w->rect.right += 40;
    w->rect.top -= 20;
    runFrames(app, 12);
    EXPECT_EQ(seenFeet(app), 500);
    EXPECT_EQ(app->cat.x, 500);
    shutDown(app);
}

}  // namespace
