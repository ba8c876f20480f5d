// Several monitors: the floor of the monitor under the cat, lower floors next
// door as ledges and higher ones as walls, edges of the space the monitors
// show, cursor play across a boundary, and a maximised window hiding only the
// windows on its own monitor.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include "pet/motion.h"
#include "tests/desktop/desktop_run.h"
#include "tests/pet/pet_run.h"

namespace {

const Monitor PRIMARY = wholeMonitor(0, 0, 1280, 800);

TEST(Monitors, WhereTheCatWalksFallsTurnsAndLands) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int startMiddle, startFeet;  // desktop px
        int cursorX, cursorY;        // desktop px, followed
        int finalFeet;               // desktop px its feet end on
        int heldLeft, heldRight;     // its middle stays within (INT_MIN / INT_MAX: not checked)
        int reachedBeyond;           // its middle ends beyond this column, in the walking direction
        int fell;                    // 1: it was in the air on the way
    } cases[] = {
        {"side by side, equal heights", {PRIMARY, wholeMonitor(1280, 0, 2560, 800)}, 1100, 800, 2400, 20, 800,
         INT_MIN, INT_MAX, 2200, 0},
        {"side by side, the next floor lower: a ledge", {wholeMonitor(0, 0, 1280, 600), wholeMonitor(1280, 0, 2304, 800)},
         1100, 600, 2200, 20, 800, INT_MIN, INT_MAX, 1400, 1},
        {"side by side, the next floor higher: a wall", {PRIMARY, wholeMonitor(1280, 0, 2304, 600)}, 1100, 800, 2200,
         20, 800, INT_MIN, 1280, 1180, 0},
        {"stacked: the upper monitor's floor ends at its edge", {PRIMARY, wholeMonitor(0, -600, 1024, 0)}, 800, 0, 1200,
         -590, 0, INT_MIN, 1024, 900, 0},
        {"a gap between the monitors", {PRIMARY, wholeMonitor(1400, 0, 2680, 800)}, 1100, 800, 2600, 20, 800, INT_MIN,
         1280, 1180, 0},
        {"the primary on the right: negative columns", {PRIMARY, wholeMonitor(-1280, 0, 0, 800)}, 200, 800, -1200, 20,
         800, -1280, INT_MAX, -1100, 0},
        {"the primary on the right, lower: a wall on the left", {PRIMARY, wholeMonitor(-1280, 0, 0, 600)}, 200, 800,
         -1200, 20, 800, 0, INT_MAX, 100, 0},
        {"a top panel on the primary only", {monitorWithPanels({0, 0, 1280, 800}, {0, 30, 1280, 800}),
         wholeMonitor(1280, 0, 2560, 800)}, 1100, 800, 2400, 20, 800, INT_MIN, INT_MAX, 2200, 0},
        {"a left dock on the next monitor: its strip is a gap", {PRIMARY,
         monitorWithPanels({1280, 0, 2560, 800}, {1360, 0, 2560, 800})}, 1100, 800, 2400, 20, 800, INT_MIN, 1280, 1180,
         0},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{c.monitors, 1});
        Kit* kit = scriptedKit();
        placeCatSeen(app, c.startMiddle, c.startFeet);
        runFrames(app, 3);
        ASSERT_EQ(seenFeet(app), c.startFeet) << c.name;
        kit->cursorX = c.cursorX;
        kit->cursorY = c.cursorY;
        int leftmost = INT_MAX, rightmost = INT_MIN, fell = 0;
        for (int f = 0; f < 700; f++) {
            runFrame(app);
            leftmost = std::min(leftmost, seenMiddle(app));
            rightmost = std::max(rightmost, seenMiddle(app));
            fell |= app->grounded != 1;
        }
        EXPECT_EQ(seenFeet(app), c.finalFeet) << c.name;
        EXPECT_EQ(fell, c.fell) << c.name;
        if (c.heldLeft != INT_MIN) {
            EXPECT_GE(leftmost, c.heldLeft) << c.name;
        }
        if (c.heldRight != INT_MAX) {
            EXPECT_LE(rightmost, c.heldRight) << c.name;
        }
        if (c.cursorX > c.startMiddle) {
            EXPECT_GT(seenMiddle(app), c.reachedBeyond) << c.name;
        } else {
            EXPECT_LT(seenMiddle(app), c.reachedBeyond) << c.name;
        }
        shutDown(app);
    }
}

// A higher, smaller monitor beside the primary: following the cursor onto it,
// the cat waits at the primary's edge with all of itself on the primary.
TEST(Monitors, AtAnEdgeWithAMonitorBeyondTheWholeCatStaysOnItsOwn) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int startMiddle, startFeet;  // desktop px
        int cursorX, cursorY;        // desktop px, followed
        int wallLeft, wallRight;     // the cell stays within [wallLeft, wallRight)
        int towardsRight;            // 1: it walks to wallRight, 0: to wallLeft
    } cases[] = {
        {"a higher, smaller monitor on the right", {PRIMARY, wholeMonitor(1280, 0, 2304, 600)}, 1100, 800, 1800, 300,
         0, 1280, 1},
        {"a higher, smaller monitor on the left", {PRIMARY, wholeMonitor(-1024, 0, 0, 600)}, 200, 800, -500, 300, 0,
         1280, 0},
        {"a gap before the next monitor", {PRIMARY, wholeMonitor(1400, 0, 2680, 800)}, 1100, 800, 2600, 20, 0, 1280, 1},
        {"the upper of two stacked monitors", {PRIMARY, wholeMonitor(0, -600, 1024, 0)}, 800, 0, 1200, -590, 0, 1024,
         1},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{c.monitors, 1});
        Kit* kit = scriptedKit();
        placeCatSeen(app, c.startMiddle, c.startFeet);
        runFrames(app, 3);
        kit->cursorX = c.cursorX;
        kit->cursorY = c.cursorY;
        int leftmost = INT_MAX, rightmost = INT_MIN;
        int lastMove = 0;  // the last frame the cat was seen somewhere new
        for (int f = 0; f < 700; f++) {
            const int was = seenCatLeft(app);
            runFrame(app);
            leftmost = std::min(leftmost, seenCatLeft(app));
            rightmost = std::max(rightmost, seenCatLeft(app) + CAT_CELL);
            if (seenCatLeft(app) != was) lastMove = f;
        }
        EXPECT_GE(leftmost, c.wallLeft) << c.name;
        EXPECT_LE(rightmost, c.wallRight) << c.name;
        // It stops there, and does not walk into the wall again and again.
        EXPECT_LT(lastMove, 400) << c.name;
        // It went to the wall and waits there, on its own floor.
        if (c.towardsRight) {
            EXPECT_GE(seenCatLeft(app) + CAT_CELL, c.wallRight - 4) << c.name;
        } else {
            EXPECT_LE(seenCatLeft(app), c.wallLeft + 4) << c.name;
        }
        EXPECT_EQ(seenFeet(app), c.startFeet) << c.name;
        EXPECT_EQ(app->grounded, 1) << c.name;
        shutDown(app);
    }
}

// The side clamps one frame at a time: half the cat may hang over an edge with
// no monitor beyond it, as over a single screen's; at an edge with a monitor
// beyond it the whole cat is held on its own, a thrown cat bouncing off it and
// a walking one stopping dead.
TEST(Monitors, SideClampsAtTheEdgesOfSeveralMonitors) {
    const Monitor HIGHER_RIGHT = wholeMonitor(1280, 0, 2304, 600);
    const Monitor HIGHER_LEFT = wholeMonitor(-1024, 0, 0, 600);
    const Monitor BESIDE = wholeMonitor(1280, 0, 2560, 800);
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int x, y;  // program px
        double vx;
        int grounded;
        int expX;
        double expVx;
    } cases[] = {
        {"a wall on the right: the whole cat stays", {PRIMARY, HIGHER_RIGHT}, 1240, 752, 4, 1, 1216, 0},
        {"a wall on the right, thrown: it bounces", {PRIMARY, HIGHER_RIGHT}, 1240, 700, 10, 0, 1216, -3},
        {"right at the wall: untouched", {PRIMARY, HIGHER_RIGHT}, 1216, 752, 2, 1, 1216, 2},
        {"a wall on the left", {PRIMARY, HIGHER_LEFT}, -20, 752, -4, 1, 0, 0},
        {"at the wall on the left: untouched", {PRIMARY, HIGHER_LEFT}, 0, 752, -2, 1, 0, -2},
        {"the monitor beyond shows the cat's row: no wall", {PRIMARY, HIGHER_RIGHT}, 1240, 400, 4, 1, 1240, 4},
        {"the desktop's outer right edge: half may hang", {PRIMARY, BESIDE}, 2560 - 31, 752, 4, 1, 2560 - 33, -1.2},
        {"the desktop's outer right edge, half over", {PRIMARY, BESIDE}, 2560 - 32, 752, 4, 1, 2560 - 32, 4},
        {"the desktop's outer left edge: half may hang", {PRIMARY, BESIDE}, -33, 752, -4, 1, -31, 1.2},
        {"the small monitor's outer right edge", {PRIMARY, HIGHER_RIGHT}, 2304 - 31, 552, 4, 1, 2304 - 33, -1.2},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{c.monitors, 1});
        Actor* cat = &app->cat;
        placeCat(app, c.x, c.y);
        cat->vx = c.vx;
        app->grounded = c.grounded;
        clampAndSnap(app);
        EXPECT_EQ(cat->x, c.expX) << c.name;
        EXPECT_NEAR(cat->vx, c.expVx, 1e-12) << c.name;
        EXPECT_EQ(cat->y, c.y) << c.name;
        shutDown(app);
    }
}

TEST(Monitors, DroppedWhereNoMonitorShowsItLandsOnTheNearest) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int dropX, dropY;       // desktop px of the cursor holding the cat
        int landLeft, landRight;  // its middle lands within [landLeft, landRight)
        int feet;
    } cases[] = {
        {"into a gap, nearer the right monitor", {PRIMARY, wholeMonitor(1400, 0, 2680, 800)}, 1360, 300, 1400, 2680, 800},
        {"into a gap, nearer the left monitor", {PRIMARY, wholeMonitor(1400, 0, 2680, 800)}, 1290, 300, 0, 1280, 800},
        {"below a shorter monitor", {PRIMARY, wholeMonitor(1280, 0, 2304, 600)}, 1800, 700, 1280, 2304, 600},
        {"above the monitors", {PRIMARY, wholeMonitor(1280, 0, 2560, 800)}, 1500, -300, 1280, 2560, 800},
    };
    for (const Case& c : cases) {
        App* app = startOnDesktop(DesktopSetup{c.monitors, 1});
        Kit* kit = scriptedKit();
        placeCatSeen(app, 1000, 800);
        runFrames(app, 3);
        kit->cursorX = seenCatLeft(app) + DRAG_HOLD_X;
        kit->cursorY = seenCatTop(app) + DRAG_HOLD_Y;
        kit->mouseButtons = 1;
        runFrame(app);
        ASSERT_EQ(app->cat.state, Dragged) << c.name;
        // Carried there in steps, then let go without a swing.
        for (int f = 1; f <= 10; f++) {
            kit->cursorX = kit->cursorX + (c.dropX - kit->cursorX) * f / 10;
            kit->cursorY = kit->cursorY + (c.dropY - kit->cursorY) * f / 10;
            runFrame(app);
        }
        kit->mouseButtons = 0;
        runFrame(app);
        kit->cursorX = 100000;
        for (int f = 0; f < 200; f++) {
            runFrame(app);
            bool shown = false;
            for (const Monitor& m : c.monitors)
                shown |= m.workArea.left <= seenMiddle(app) && seenMiddle(app) < m.workArea.right;
            ASSERT_TRUE(shown) << c.name << " frame " << f << " middle " << seenMiddle(app);
        }
        EXPECT_GE(seenMiddle(app), c.landLeft) << c.name;
        EXPECT_LT(seenMiddle(app), c.landRight) << c.name;
        EXPECT_EQ(seenFeet(app), c.feet) << c.name;
        EXPECT_EQ(app->grounded, 1) << c.name;
        shutDown(app);
    }
}

TEST(Monitors, ACarriedCursorCrossesToTheNextMonitor) {
    App* app = startOnDesktop(DesktopSetup{{PRIMARY, wholeMonitor(-1280, 0, 0, 800)}, 1});
    Kit* kit = scriptedKit();
    placeCatSeen(app, 150, 800);
    runFrames(app, 3);
    // Draws that neither drop the cursor nor make the cat meow.
    dropQueuedDraws();
    queueDraws(0.99, 100000);
    app->carryingCursor = 1;
    kit->cursorMoves.clear();
    runFrames(app, 200);
    EXPECT_EQ(app->carryingCursor, 1);
    ASSERT_FALSE(kit->cursorMoves.empty());
    const ScriptedMove last = kit->cursorMoves.back();
    EXPECT_LT(last.x, -200) << "carried onto the left monitor";
    // Held at the mouth all the way: beside the head, 34..36 px below the cell's top.
    EXPECT_EQ(last.x, seenCatLeft(app) + 16) << "at the mouth";
    EXPECT_GE(last.y, seenCatTop(app) + 34);
    EXPECT_LE(last.y, seenCatTop(app) + 36);
    shutDown(app);
}

TEST(Monitors, AMaximisedWindowHidesOnlyTheWindowsOnItsOwnMonitor) {
    for (int maximised : {0, 1}) {
        App* app = startOnDesktop(DesktopSetup{{PRIMARY, wholeMonitor(1280, 0, 2560, 800)}, 1});
        if (maximised) scriptedAddWindow(70, "Big", 1, 1, 0, 0, 1280, 800);
        scriptedAddWindow(71, "Left", 1, 0, 200, 400, 900, 800);
        scriptedAddWindow(72, "Right", 1, 0, 1500, 500, 2200, 800);
        runFrames(app, 4);
        struct Drop {
            int middle;
            int feet;
        } drops[] = {{500, maximised ? 800 : 400}, {1800, 500}};
        for (const Drop& d : drops) {
            placeCatSeen(app, d.middle, 40);
            app->cat.y = 1;
            ASSERT_TRUE(settle(app, 200));
            EXPECT_EQ(seenFeet(app), d.feet) << "maximised " << maximised << " at " << d.middle;
        }
        shutDown(app);
    }
}

}  // namespace
