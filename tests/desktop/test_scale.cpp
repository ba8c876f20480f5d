// Scale and origin: the program's pixels against the desktop's, both ways, on
// the desktop map and through the whole program on the scripted backend.
#include <gtest/gtest.h>
#include "pet/monitors.h"
#include "platform/desktop_map.h"
#include "tests/desktop/desktop_run.h"
#include "tests/pet/pet_run.h"

namespace {

TEST(DesktopMap, PointsAndRectanglesBothWays) {
    struct Case {
        DesktopMap map;
        int desktopX, desktopY;  // a desktop point ...
        int programX, programY;  // ... as the program sees it (rounded down)
    } cases[] = {
        {{0, 0, 1}, 640, 400, 640, 400},
        {{80, 30, 1}, 80, 30, 0, 0},
        {{80, 30, 1}, 0, 0, -80, -30},
        {{0, 0, 2}, 1281, 801, 640, 400},
        {{0, 0, 2}, -1, -3, -1, -2},
        {{80, 30, 3}, 80 + 3 * 100 + 2, 30 + 3 * 50, 100, 50},
        {{80, 30, 3}, 79, 29, -1, -1},
        {{-2560, 0, 2}, -2560, 10, 0, 5},
    };
    for (const Case& c : cases) {
        int x = c.desktopX, y = c.desktopY;
        toProgramPoint(&c.map, &x, &y);
        EXPECT_EQ(x, c.programX) << c.desktopX << " at scale " << c.map.scale;
        EXPECT_EQ(y, c.programY) << c.desktopY << " at scale " << c.map.scale;
        // Back: the top-left desktop pixel of that program pixel.
        toDesktopPoint(&c.map, &x, &y);
        EXPECT_LE(x, c.desktopX);
        EXPECT_GT(x + c.map.scale, c.desktopX);
        EXPECT_LE(y, c.desktopY);
        EXPECT_GT(y + c.map.scale, c.desktopY);

        ScreenRect r = toProgramRect(&c.map, ScreenRect{c.desktopX, c.desktopY, c.desktopX + 6, c.desktopY + 9});
        EXPECT_EQ(r.left, c.programX);
        EXPECT_EQ(r.top, c.programY);
        ScreenRect back = toDesktopRect(&c.map, r);
        EXPECT_EQ(back.left, x);
        EXPECT_EQ(back.top, y);
    }
    // A coordinate kept as it is stays that marker.
    DesktopMap map{80, 30, 3};
    int x = KEEP_COORDINATE, y = 7;
    toDesktopPoint(&map, &x, &y);
    EXPECT_EQ(x, KEEP_COORDINATE);
    EXPECT_EQ(y, 51);
    // Values far out are held, never wrapped.
    int far = INT32_MAX - 1, farY = INT32_MIN + 1;
    toDesktopPoint(&map, &far, &farY);
    EXPECT_EQ(far, INT32_MAX);
    EXPECT_EQ(farY, INT32_MIN);
}

TEST(DesktopMap, ALayoutAsTheProgramSeesIt) {
    DesktopLayout desktop{};
    desktop.monitorCount = 2;
    desktop.monitors[0] = Monitor{{0, 0, 2560, 1600}, {0, 60, 2560, 1600}};
    desktop.monitors[1] = Monitor{{-1920, 200, 0, 1280}, {-1920, 200, 0, 1280}};
    desktop.scale = 2;
    const DesktopMap map = desktopMapOf(&desktop);
    EXPECT_EQ(map.originX, 0);
    EXPECT_EQ(map.originY, 60);
    DesktopLayout seen{};
    toProgramLayout(&map, &desktop, &seen);
    EXPECT_EQ(seen.monitorCount, 2);
    EXPECT_EQ(seen.scale, 2);
    const ScreenRect primary = seen.monitors[0].workArea, area = seen.monitors[0].area, second = seen.monitors[1].workArea;
    EXPECT_EQ(primary.left, 0);
    EXPECT_EQ(primary.top, 0);
    EXPECT_EQ(primary.right, 1280);
    EXPECT_EQ(primary.bottom, 770);
    EXPECT_EQ(area.top, -30);
    EXPECT_EQ(second.left, -960);
    EXPECT_EQ(second.top, 70);
    EXPECT_EQ(second.bottom, 610);
}

// The whole program at scale 2 and 3, the work area not at the desktop's corner:
// what it reads (work area, windows, cursor) and what it asks (window and cursor
// moves) all in desktop pixels on the scripted desktop.
TEST(Scale, TheProgramAtScaleTwoAndThree) {
    struct Case {
        int scale;
        ScreenRect area, workArea;  // desktop px
    } cases[] = {
        {2, {0, 0, 2560, 1600}, {0, 0, 2560, 1600}},
        {2, {0, 0, 2560, 1600}, {160, 60, 2560, 1500}},
        {3, {0, 0, 3840, 2400}, {0, 90, 3840, 2400}},
        {3, {0, 0, 3840, 2400}, {240, 0, 3840, 2280}},
    };
    for (const Case& c : cases) {
        const int s = c.scale;
        App* app = startOnDesktop(DesktopSetup{{monitorWithPanels(c.area, c.workArea)}, s});
        Kit* kit = scriptedKit();
        // The program keeps its own size: the work area in program pixels.
        EXPECT_EQ(app->workAreaWidth, (c.workArea.right - c.workArea.left) / s);
        EXPECT_EQ(app->workAreaHeight, (c.workArea.bottom - c.workArea.top) / s);
        EXPECT_EQ(kit->windowWidth, WINDOW_WIDTH);

        // Lands on the work area's bottom, then on a window's top.
        ASSERT_TRUE(settle(app, 200)) << s;
        EXPECT_EQ(seenFeet(app), c.workArea.bottom) << s;
        const int ledgeTop = c.workArea.top + 300 * s;
        scriptedAddWindow(77, "Notes", 1, 0, c.workArea.left + 200 * s, ledgeTop, c.workArea.left + 900 * s,
                          c.workArea.bottom);
        placeCatSeen(app, c.workArea.left + 500 * s, c.workArea.top + 20 * s);
        app->cat.y = 1;
        ASSERT_TRUE(settle(app, 200)) << s;
        EXPECT_EQ(seenFeet(app), ledgeTop) << s;
        EXPECT_EQ(kit->windowY, ledgeTop - (WINDOW_HEIGHT - CAT_CELL + FOOT_OFFSET) * s) << s;

        // Dragged: the cursor is read in desktop pixels and the window moves in them.
        kit->cursorX = seenCatLeft(app) + DRAG_HOLD_X * s;
        kit->cursorY = seenCatTop(app) + DRAG_HOLD_Y * s;
        kit->mouseButtons = 1;
        runFrame(app);
        ASSERT_EQ(app->cat.state, Dragged) << s;
        kit->cursorX += 50 * s;
        kit->cursorY += 20 * s;
        runFrame(app);
        EXPECT_EQ(seenCatLeft(app), kit->cursorX - DRAG_HOLD_X * s) << s;
        EXPECT_EQ(seenCatTop(app), kit->cursorY - DRAG_HOLD_Y * s) << s;
        kit->mouseButtons = 0;
        runFrame(app);
        ASSERT_TRUE(settle(app, 200)) << s;

        // Carrying the cursor: it is put at the mouth, in desktop pixels.
        dropQueuedDraws();
        queueDraws(0.99, 100000);
        app->carryingCursor = 1;
        runFrame(app);
        for (int f = 0; f < 20; f++) {
            const ScriptedMove put = kit->cursorMoves.back();
            runFrame(app);
            // What it put is what it reads back in the next frame.
            ASSERT_EQ(app->cursorX * s + c.workArea.left, put.x) << s << " frame " << f;
            ASSERT_EQ(app->cursorY * s + c.workArea.top, put.y) << s << " frame " << f;
            // Beside the head on either side, 34..36 px below the cell's top.
            const ScriptedMove& m = kit->cursorMoves.back();
            const int beside = m.x - seenCatLeft(app);
            ASSERT_TRUE(beside == 16 * s || beside == 44 * s || beside == 46 * s) << s << ": " << beside;
            ASSERT_GE(m.y, seenCatTop(app) + 34 * s) << s;
            ASSERT_LE(m.y, seenCatTop(app) + 36 * s) << s;
        }
        shutDown(app);
    }
}

}  // namespace

namespace {

// Whatever a backend reports, the rules get 1..8 monitors and a scale of at least 1.
TEST(DesktopLayoutHeld, CountsAndScaleOutsideTheirRangeAreHeld) {
    struct Case {
        int count, scale;
        int heldCount, heldScale;
    } cases[] = {{0, 1, 1, 1}, {-3, 0, 1, 1}, {MONITOR_CAPACITY + 4, 2, MONITOR_CAPACITY, 2}, {2, -1, 2, 1}, {3, 4, 3, 4}};
    for (const Case& c : cases) {
        DesktopLayout desktop{};
        desktop.monitorCount = c.count;
        desktop.scale = c.scale;
        desktop.monitors[0] = wholeMonitor(0, 0, 640, 480);
        holdLayout(&desktop);
        EXPECT_EQ(desktop.monitorCount, c.heldCount) << c.count;
        EXPECT_EQ(desktop.scale, c.heldScale) << c.scale;
        // An empty report leaves no stale primary behind.
        EXPECT_EQ(desktop.monitors[0].workArea.right, c.count < 1 ? 0 : 640) << c.count;
    }
}

}  // namespace
