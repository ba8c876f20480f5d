// Panels and docks: the floor and the edges follow the work area wherever it
// begins, and a desktop that changes is taken at the next frame.
#include <gtest/gtest.h>
#include "tests/desktop/desktop_run.h"

namespace {

const ScreenRect SCREEN{0, 0, 1280, 800};

TEST(Panels, FloorAndEdgesFollowTheWorkArea) {
    struct Case {
        const char* name;
        ScreenRect workArea;
    } cases[] = {
        {"no panel", {0, 0, 1280, 800}},
        {"top bar", {0, 30, 1280, 800}},
        {"left dock", {80, 0, 1280, 800}},
        {"bottom panel and right dock", {0, 0, 1200, 740}},
        {"top bar and left dock", {80, 30, 1280, 800}},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{{monitorWithPanels(SCREEN, c.workArea)}, 1});
        Kit* kit = scriptedKit();
        // Falls from the top of the work area onto its bottom.
        EXPECT_EQ(app->cat.y, 1) << c.name;
        runFrame(app);
        EXPECT_GT(kit->windowY + app->windowOffsetY, c.workArea.top) << c.name << ": starts inside, at the top";
        ASSERT_TRUE(settle(app, 200)) << c.name;
        EXPECT_EQ(seenFeet(app), c.workArea.bottom) << c.name;

        // Follows the cursor to the right edge: the window stops there.
        kit->cursorX = c.workArea.right - 1;
        // High above it: far enough that it neither bats nor stalks.
        kit->cursorY = c.workArea.top + 5;
        int leftmost = seenMiddle(app), rightmost = seenMiddle(app);
        for (int f = 0; f < 500; f++) {
            runFrame(app);
            leftmost = std::min(leftmost, seenMiddle(app));
            rightmost = std::max(rightmost, seenMiddle(app));
            ASSERT_EQ(seenFeet(app), c.workArea.bottom) << c.name << " frame " << f;
        }
        EXPECT_EQ(kit->windowX + WINDOW_WIDTH, c.workArea.right) << c.name;
        EXPECT_GT(seenMiddle(app), c.workArea.right - 100) << c.name << ": walked to the cursor";

        // And to the left edge, never over the dock.
        kit->cursorX = c.workArea.left;
        for (int f = 0; f < 500; f++) {
            runFrame(app);
            leftmost = std::min(leftmost, seenMiddle(app));
            ASSERT_EQ(seenFeet(app), c.workArea.bottom) << c.name << " frame " << f;
        }
        EXPECT_EQ(kit->windowX, c.workArea.left) << c.name;
        EXPECT_LT(seenMiddle(app), c.workArea.left + 100) << c.name << ": walked to the cursor";
        EXPECT_GE(leftmost, c.workArea.left) << c.name;
        EXPECT_LE(rightmost, c.workArea.right) << c.name;
        shutDown(app);
    }
}

TEST(Panels, AThrowIsHeldAtTheWorkAreaEdges) {
    const ScreenRect workArea{80, 30, 1200, 740};
    for (int direction : {-1, 1}) {
        App* app = startOnDesktop(DesktopSetup{{monitorWithPanels(SCREEN, workArea)}, 1});
        Kit* kit = scriptedKit();
        ASSERT_TRUE(settle(app, 200));
        placeCat(app, direction < 0 ? 300 : 800, app->cat.y);
        runFrame(app);
        // Grab the cat, swing the cursor hard and let go.
        kit->cursorX = seenCatLeft(app) + 34;
        kit->cursorY = seenCatTop(app) + 16;
        kit->mouseButtons = 1;
        runFrame(app);
        ASSERT_EQ(app->cat.state, Dragged);
        // Let go in the frame the cursor swings: that swing is the throw.
        kit->cursorX += direction * 60;
        kit->cursorY -= 80;
        kit->mouseButtons = 0;
        int leftmost = seenMiddle(app), rightmost = seenMiddle(app);
        for (int f = 0; f < 150; f++) {
            runFrame(app);
            leftmost = std::min(leftmost, seenMiddle(app));
            rightmost = std::max(rightmost, seenMiddle(app));
            ASSERT_GE(seenCatTop(app), workArea.top) << direction << " frame " << f;
        }
        if (direction < 0) EXPECT_LE(leftmost, workArea.left + 1) << "reached the left edge";
        else EXPECT_GE(rightmost, workArea.right - 1) << "reached the right edge";
        EXPECT_GE(leftmost, workArea.left);
        EXPECT_LE(rightmost, workArea.right);
        EXPECT_EQ(seenFeet(app), workArea.bottom) << direction;
        shutDown(app);
    }
}

TEST(ScreenChanges, TheNewDesktopIsTakenAtTheNextFrame) {
    const Monitor primary = wholeMonitor(0, 0, 1280, 800);
    const Monitor right = wholeMonitor(1280, 0, 2304, 600);
    struct Case {
        const char* name;
        DesktopSetup before, after;
        int catX;            // program px, standing on the floor before
        int fallsFromTop;    // 1: the cat was left outside the new area
        int expectX;         // program px just after the change frame; -1: not checked
        int floor;           // desktop px its feet settle on
    } cases[] = {
        {"a bottom panel appears", {{primary}, 1}, {{monitorWithPanels({0, 0, 1280, 800}, {0, 0, 1280, 740})}, 1},
         600, 1, 600, 740},
        {"a dock appears away from the cat", {{primary}, 1},
         {{monitorWithPanels({0, 0, 1280, 800}, {0, 0, 1100, 800})}, 1}, 300, 0, 300, 800},
        {"the scale doubles", {{primary}, 1}, {{primary}, 2}, 600, 1, 600, 800},
        {"the monitor under the cat is unplugged", {{primary, right}, 1}, {{primary}, 1}, 1600, 1, 320, 800},
        {"the resolution shrinks", {{primary}, 1}, {{wholeMonitor(0, 0, 1024, 600)}, 1}, 1100, 1, 256, 600},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(c.before);
        Kit* kit = scriptedKit();
        ASSERT_TRUE(settle(app, 200)) << c.name;
        const DesktopLayout layout = app->desktop;
        const ScreenRect& home = layout.monitors[c.catX >= 1280 ? 1 : 0].workArea;
        placeCat(app, c.catX, home.bottom - FOOT_OFFSET);
        runFrames(app, 6);
        ASSERT_EQ(app->cat.y, home.bottom - FOOT_OFFSET) << c.name;

        applyDesktop(kit, c.after, 1);
        // The draw that places a cat fallen off every monitor, as at start-up.
        dropQueuedDrawsAndQueue(0.25);
        const int yBefore = app->cat.y;
        runFrame(app);
        EXPECT_EQ(kit->desktopChangePending, 0) << c.name << ": asked again";
        EXPECT_EQ(app->desktop.scale, c.after.scale) << c.name;
        if (c.fallsFromTop) {
            EXPECT_LT(app->cat.y, 40) << c.name << ": falling from the top";
            EXPECT_NE(app->grounded, 1) << c.name;
        } else {
            EXPECT_EQ(app->cat.y, yBefore) << c.name << ": stays where it stood";
        }
        if (c.expectX >= 0) {
            EXPECT_EQ(app->cat.x, c.expectX) << c.name;
        }
        ASSERT_TRUE(settle(app, 300)) << c.name;
        EXPECT_EQ(seenFeet(app), c.floor) << c.name;
        shutDown(app);
    }
}

}  // namespace
