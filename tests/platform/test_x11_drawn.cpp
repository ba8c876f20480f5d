// The X11 window's box around what it shows: what a panel that hides from
// the active window takes for the window, told again only when it must be.
#include <gtest/gtest.h>

#include "platform/x11/x11_drawn.h"

namespace {

struct ShapeRun {
    short x, y;
    unsigned short width, height;
};

void expectBox(const DrawnBox& want, const DrawnBox& got, const char* name) {
    EXPECT_EQ(want.left, got.left) << name;
    EXPECT_EQ(want.top, got.top) << name;
    EXPECT_EQ(want.right, got.right) << name;
    EXPECT_EQ(want.bottom, got.bottom) << name;
}

TEST(X11DrawnBox, SpansEveryRunOfTheShape) {
    // The runs of a cat at the bottom middle of a 200 x 200 window, out of order.
    const ShapeRun cat[3] = {{90, 140, 30, 20}, {70, 150, 10, 5}, {75, 160, 50, 38}};
    DrawnBox got{-1, -1, -1, -1};
    ASSERT_TRUE(drawnBox(cat, 3, &got));
    expectBox({70, 140, 125, 198}, got, "three runs");
    const DrawnBox kept{1, 2, 3, 4};
    got = kept;
    EXPECT_FALSE(drawnBox(cat, 0, &got));
    expectBox(kept, got, "an empty shape leaves the box as it was");
}

struct TellCase {
    const char* name;
    DrawnBox told, drawn;
    int side;  // of the square window, px
    DrawnBox want;
};

TEST(X11DrawnBox, IsToldAgainOnlyWhenWhatIsDrawnLeavesItOrShrinksInIt) {
    const TellCase cases[] = {
        {"the first cat in a window told whole", {0, 0, 200, 200}, {70, 140, 130, 184}, 200, {62, 132, 138, 192}},
        {"a cat at the window's left edge", {62, 132, 138, 192}, {0, 140, 60, 184}, 200, {0, 132, 200, 192}},
        {"legs moved inside the box: kept", {62, 132, 138, 192}, {66, 136, 134, 190}, 200, {62, 132, 138, 192}},
        {"drawn up to the box's edges: kept", {62, 132, 138, 192}, {62, 132, 138, 192}, 200, {62, 132, 138, 192}},
        {"a tail out of the box by 1 px, on both sides", {62, 132, 138, 192}, {70, 140, 139, 184}, 200,
         {53, 132, 147, 192}},
        {"the cat turned round: kept", {62, 132, 138, 192}, {70, 140, 134, 184}, 200, {62, 132, 138, 192}},
        {"a menu opened above the cat", {62, 132, 138, 192}, {49, 77, 152, 184}, 200, {40, 69, 160, 192}},
        {"the menu closed: shrunk by more than the slack", {40, 69, 160, 192}, {70, 140, 130, 184}, 200,
         {62, 132, 138, 192}},
        {"shrunk by the slack exactly: kept", {46, 132, 138, 192}, {70, 140, 130, 184}, 200, {46, 132, 138, 192}},
        {"shrunk by 1 px more: told", {45, 132, 138, 192}, {70, 140, 130, 184}, 200, {62, 132, 138, 192}},
        {"grown never past the window's edges", {62, 132, 138, 192}, {3, 150, 197, 198}, 200, {0, 142, 200, 200}},
        {"at scale 2 the window is 400 px", {0, 0, 400, 400}, {150, 280, 260, 368}, 400, {132, 272, 268, 376}},
    };
    for (const TellCase& c : cases) expectBox(c.want, boxToTell(c.told, c.drawn, c.side, c.side), c.name);
}

}  // namespace
