// A drag that ends without the throw: the whole program replays what a user
// does while holding the cat, and the cat must still be grabbed afterwards.
#include <gtest/gtest.h>
#include "tests/pet/pet_run.h"
#include "tests/ui/ui_support.h"

namespace {

constexpr int CAT_X = 400;
// The menu's rows in the 200 x 200 window: item i is hovered at y = 86 + 10 i.
int itemY(int item) { return 86 + 10 * item; }

// One frame with the desktop cursor at (x, y) and the window-relative mouse at
// (mx, my) with these buttons.
int frameAt(App* app, int x, int y, int mx, int my, int buttons) {
    Kit* kit = scriptedKit();
    kit->cursorX = x;
    kit->cursorY = y;
    return frameWith(app, mx, my, buttons);
}

// Holding the left button on the cat, the pointer leaves the window for one
// frame (which frees the latch), comes back with the right button down too and
// opens the menu: the cat is still Dragged, with the flag set.
void grabAndOpenMenu(App* app) {
    const int cx = CAT_X + 30, cy = app->cat.y + 30;
    frameAt(app, cx, cy, 100, 100, 1);
    ASSERT_EQ(app->cat.state, Dragged);
    ASSERT_EQ(app->dragActive, 1);
    frameAt(app, cx, cy, -1, -1, -1);
    frameAt(app, cx, cy, 100, 170, 3);
    ASSERT_EQ(app->menuMode, 1);
    // Both buttons let go over the menu, away from its items.
    frameAt(app, cx, cy, 100, 170, 0);
    ASSERT_EQ(app->menuMode, 1);
    ASSERT_EQ(app->clickLatch, 0);
}

TEST(DragEnd, TheCatCanBeGrabbedAgainAfterADragEndedOtherThanByTheThrow) {
    struct Case {
        const char* name;
        void (*leave)(App* app);  // from the open menu to a cat that is not Dragged
    } cases[] = {
        {"FEED chosen while held",
         [](App* app) {
             frameAt(app, 5000, 5000, 100, itemY(1), 1);
             EXPECT_EQ(app->cat.state, Eating);
             frameAt(app, 5000, 5000, 100, itemY(1), 0);
         }},
        {"the menu closed by a right press, then the cat put down by the test's hand",
         [](App* app) {
             frameAt(app, 5000, 5000, 100, 170, 2);
             EXPECT_EQ(app->menuMode, 0);
             // Anything that moves the cat to another state (a fall, a swat) in between frames.
             app->cat.state = Airborne;
             frameAt(app, 5000, 5000, -1, -1, -1);
         }},
    };
    for (const Case& c : cases) {
        App* app = startStanding(CAT_X, 5000, 5000);
        app->cat.hunger = HUNGRY;
        grabAndOpenMenu(app);
        c.leave(app);
        EXPECT_EQ(app->menuMode, 0) << c.name;
        EXPECT_NE(app->cat.state, Dragged) << c.name;
        // Let the cat settle wherever it went, the pointer away and no button down.
        for (int i = 0; i < 200; i++) frameAt(app, 5000, 5000, -1, -1, -1);
        EXPECT_EQ(app->dragActive, -1) << c.name;

        // A left press on the cat, wherever it is now, grabs it.
        const int cx = app->cat.x + 30, cy = app->cat.y + 30;
        frameAt(app, cx, cy, 100, 100, 1);
        EXPECT_EQ(app->cat.state, Dragged) << c.name;
        EXPECT_EQ(app->dragActive, 1) << c.name;
        // And lets go with the throw, as a drag should end.
        frameAt(app, cx, cy, 100, 100, 0);
        EXPECT_NE(app->cat.state, Dragged) << c.name;
        EXPECT_EQ(app->dragActive, -1) << c.name;
        shutDown(app);
    }
}

}  // namespace
