// The X11 desktop's rules: the work area docks leave on each monitor, and the
// scale the resource database and PURRLIX_SCALE ask for.
#include <gtest/gtest.h>

#include "platform/x11/x11_rules.h"

namespace {

struct StrutCase {
    const char* name;
    long strut[STRUT_FIELDS];
    int haveRanges;
    ScreenRect wantLeft;   // work area of the 1280 x 800 monitor at (0, 0)
    ScreenRect wantRight;  // work area of the 1024 x 600 monitor at (1280, 0)
};

void expectRect(const ScreenRect& want, const ScreenRect& got, const char* name, const char* which) {
    EXPECT_EQ(want.left, got.left) << name << ", " << which;
    EXPECT_EQ(want.top, got.top) << name << ", " << which;
    EXPECT_EQ(want.right, got.right) << name << ", " << which;
    EXPECT_EQ(want.bottom, got.bottom) << name << ", " << which;
}

// Two monitors side by side on a 2304 x 800 root, the right one shorter:
// struts count from the root's edges, and cut only the monitors they overlap.
TEST(X11Struts, CutOnlyTheMonitorsTheyOverlapFromTheirOwnSide) {
    const ScreenRect tall{0, 0, 1280, 800}, short_{1280, 0, 2304, 600};
    const StrutCase cases[] = {
        {"no reservation", {0}, 1, tall, short_},
        {"a top bar across both", {0, 0, 30, 0, 0, 0, 0, 0, 0, 2303, 0, 0}, 1, {0, 30, 1280, 800},
         {1280, 30, 2304, 600}},
        {"a top bar on the left monitor only", {0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}, 1, {0, 30, 1280, 800},
         short_},
        {"a left dock", {80, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}, 1, {80, 0, 1280, 800}, short_},
        {"a bottom panel on the tall monitor", {0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1279}, 1, {0, 0, 1280, 740},
         short_},
        // On the short monitor the reservation reaches from the root's bottom
        // past the 200 rows that monitor does not show.
        {"a bottom panel on the short monitor", {0, 0, 0, 260, 0, 0, 0, 0, 0, 0, 1280, 2303}, 1, tall,
         {1280, 0, 2304, 540}},
        {"a right dock along the short monitor", {0, 100, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0}, 1, tall,
         {1280, 0, 2204, 600}},
        // The older strut spans its whole edge: a 60 px bottom strip misses the
        // short monitor, whose bottom is 200 px above the root's.
        {"a bottom strut without ranges", {0, 0, 0, 60}, 0, {0, 0, 1280, 740}, short_},
        {"a left strut without ranges", {100, 0, 0, 0}, 0, {100, 0, 1280, 800}, short_},
        // A reservation deeper than the monitor leaves it an empty work area,
        // never one turned inside out.
        {"a left dock wider than the left monitor", {2000, 0, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0}, 1,
         {1280, 0, 1280, 800}, {2000, 0, 2304, 600}},
    };
    for (const StrutCase& c : cases) {
        Monitor left{tall, tall}, right{short_, short_};
        cutByStrut(&left, c.strut, c.haveRanges, 2304, 800);
        cutByStrut(&right, c.strut, c.haveRanges, 2304, 800);
        expectRect(c.wantLeft, left.workArea, c.name, "tall monitor");
        expectRect(c.wantRight, right.workArea, c.name, "short monitor");
        expectRect(tall, left.area, c.name, "tall monitor's own rectangle");
    }
}

TEST(X11Struts, SeveralDocksEachTakeTheirSide) {
    Monitor m{{0, 0, 1280, 800}, {0, 0, 1280, 800}};
    const long top[STRUT_FIELDS] = {0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
    const long left[STRUT_FIELDS] = {80, 0, 0, 0, 30, 799, 0, 0, 0, 0, 0, 0};
    const long bottom[STRUT_FIELDS] = {0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1279};
    // A smaller top bar after a larger one leaves the larger reservation.
    const long thinTop[STRUT_FIELDS] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
    for (const long* s : {top, left, bottom, thinTop}) cutByStrut(&m, s, 1, 1280, 800);
    expectRect(ScreenRect{80, 30, 1280, 740}, m.workArea, "top, left, bottom", "one monitor");
}

TEST(X11Scale, XftDpiInTheResourceDatabase) {
    struct Case {
        const char* resources;
        int dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 96.6", 97},
        {"  Xft.dpi :120\n", 120},
        {"Xft.dpix:\t192\n", 0},
        {"XXft.dpi:\t192\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"*.background:\tgrey\n", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.dpi, xftDpiOf(c.resources)) << (c.resources ? c.resources : "(none)");
}

TEST(X11Scale, FromDpiAndTheEnvironment) {
    // The desktop's dots per inch, rounded to a whole multiple of 96.
    const int dpis[][2] = {{96, 1}, {120, 1}, {143, 1}, {144, 2}, {192, 2}, {288, 3}, {384, 4}, {960, 4}, {0, 1}};
    for (const auto& d : dpis) EXPECT_EQ(d[1], scaleForDpi(d[0])) << d[0] << " dpi";
    // PURRLIX_SCALE: 1..4 taken, unset or empty leaves the desktop's, the rest refused.
    struct Setting {
        const char* text;
        int answer;
        int scale;
    };
    const Setting settings[] = {{"2", 1, 2}, {" 4 ", 1, 4}, {"1", 1, 1}, {nullptr, 0, 0}, {"", 0, 0},
                                {"0", -1, 0}, {"5", -1, 0}, {"2x", -1, 0}, {"two", -1, 0}, {"-2", -1, 0}};
    for (const Setting& s : settings) {
        int scale = 0;
        EXPECT_EQ(s.answer, readScaleSetting(s.text, &scale)) << (s.text ? s.text : "(unset)");
        EXPECT_EQ(s.scale, scale) << (s.text ? s.text : "(unset)");
    }
}

// What a window is to a user, from its properties: a panel by its type or a
// strut that reserves room, out of sight when hidden or on another desktop,
// see-through when it is the desktop or lets the mouse through.
TEST(X11WindowKinds, TraitsFromTypeStrutsStatesDesktopAndInput) {
    struct Case {
        const char* name;
        X11WindowKind kind;
        uint32_t shown;  // the current desktop
        int traits;
    };
    const uint32_t ALL = ALL_DESKTOPS;
    const Case cases[] = {
        {"a plain window on the desktop shown", {0, 0, 0, 0, 0, 1}, 1, 0},
        {"a plain window on every desktop", {0, 0, 0, 0, 0, ALL}, 3, 0},
        {"no current desktop published", {0, 0, 0, 0, 0, 2}, ALL, 0},
        {"a window on another desktop", {0, 0, 0, 0, 0, 2}, 0, WINDOW_OUT_OF_SIGHT},
        {"a minimised window kept mapped", {0, 0, 0, 1, 0, 0}, 0, WINDOW_OUT_OF_SIGHT},
        {"a dock", {1, 0, 0, 0, 0, ALL}, 0, WINDOW_PANEL},
        {"a normal window reserving an edge", {0, 0, 1, 0, 0, 0}, 0, WINDOW_PANEL},
        {"a hidden dock on another desktop", {1, 0, 1, 1, 0, 4}, 0, WINDOW_PANEL | WINDOW_OUT_OF_SIGHT},
        {"the desktop's own window", {0, 1, 0, 0, 0, ALL}, 0, WINDOW_SEE_THROUGH},
        {"a click-through overlay", {0, 0, 0, 0, 1, 0}, 0, WINDOW_SEE_THROUGH},
    };
    for (const Case& c : cases) EXPECT_EQ(c.traits, windowTraitsOf(c.kind, c.shown)) << c.name;
}

TEST(X11WindowKinds, OnlyAStrutWithRoomReservedMakesAPanel) {
    const long none[4] = {0, 0, 0, 0}, top[4] = {0, 0, 30, 0}, left[4] = {48, 0, 0, 0}, bottom[4] = {0, 0, 0, 26};
    EXPECT_FALSE(strutReserves(none, 4));
    EXPECT_TRUE(strutReserves(top, 4));
    EXPECT_TRUE(strutReserves(left, 4));
    EXPECT_TRUE(strutReserves(bottom, 4));
    // Fewer than four numbers read: only those count.
    EXPECT_FALSE(strutReserves(bottom, 3));
}

// A GTK window with client-side decorations: the shadow inside it is not
// what a user sees; extents that leave nothing are a broken property.
TEST(X11VisibleEdges, GtkShadowLeftOut) {
    struct Case {
        const char* name;
        long extents[4];  // left, right, top, bottom
        ScreenRect want;
    };
    const ScreenRect outer{100, 200, 500, 500};
    const Case cases[] = {
        {"no shadow", {0, 0, 0, 0}, outer},
        {"a shadow all round", {23, 23, 15, 31}, {123, 215, 477, 469}},
        {"a window tiled to the left", {0, 23, 0, 0}, {100, 200, 477, 500}},
        {"wider than the window", {200, 200, 0, 0}, outer},
        {"taller than the window", {0, 0, 150, 160}, outer},
        {"negative", {-5, 0, 0, 0}, outer},
    };
    for (const Case& c : cases) expectRect(c.want, visibleRect(outer, c.extents), c.name, "visible");
}

}  // namespace
