// The X11 window's margins around what it shows: what a panel that hides
// from the active window takes for the window's size.
#include <gtest/gtest.h>

#include "platform/x11/x11_drawn.h"

namespace {

struct ShapeRun {
    short x, y;
    unsigned short width, height;
};

struct MarginCase {
    const char* name;
    ShapeRun runs[3];
    int count;
    int side;  // the square window's, px
    int step;
    long want[4];  // left, right, top, bottom
};

// The cat's cell drawn at the bottom middle of the window, in runs.
TEST(X11DrawnMargins, AreTheTransparentEdgesRoundedOutwards) {
    const MarginCase cases[] = {
        {"one run, on the step", {{72, 144, 56, 40}}, 1, 200, 8, {72, 72, 144, 16}},
        {"runs of a cat: the box around all of them",
         {{70, 150, 10, 5}, {90, 140, 30, 20}, {75, 160, 50, 38}}, 3, 200, 1, {70, 75, 140, 2}},
        {"edges between steps round outwards", {{69, 141, 60, 50}}, 1, 200, 8, {64, 64, 136, 8}},
        {"touching every edge: no margins", {{0, 0, 200, 1}, {0, 199, 1, 1}}, 2, 200, 8, {0, 0, 0, 0}},
        {"rounding never passes the window's edge", {{3, 190, 190, 3}}, 1, 196, 8, {0, 0, 184, 0}},
        {"at scale 2 the window is 400 px", {{136, 272, 128, 128}}, 1, 400, 8, {136, 136, 272, 0}},
    };
    for (const MarginCase& c : cases) {
        long got[4] = {-1, -1, -1, -1};
        ASSERT_TRUE(drawnMargins(c.runs, c.count, c.side, c.side, c.step, got)) << c.name;
        for (int i = 0; i < 4; i++) EXPECT_EQ(c.want[i], got[i]) << c.name << ", margin " << i;
    }
}

TEST(X11DrawnMargins, AnEmptyShapeLeavesTheMarginsAsTheyWere) {
    const ShapeRun none[1] = {{0, 0, 0, 0}};
    long kept[4] = {1, 2, 3, 4};
    EXPECT_FALSE(drawnMargins(none, 0, 200, 200, 8, kept));
    EXPECT_EQ(1, kept[0]);
    EXPECT_EQ(2, kept[1]);
    EXPECT_EQ(3, kept[2]);
    EXPECT_EQ(4, kept[3]);
}

}  // namespace
