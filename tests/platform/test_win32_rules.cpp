// The Windows desktop's rules for what a user sees of another window: the
// classes of the task bars and the desktop, click-through overlays, and
// application bars along a monitor's edge.
#include <gtest/gtest.h>

#include "platform/win32/win32_rules.h"

namespace {

TEST(Win32Classes, TaskBarsArePanelsAndTheDesktopIsSeeThrough) {
    const struct {
        const char* name;
        int want;
    } cases[] = {
        {"Shell_TrayWnd", WINDOW_PANEL},
        {"Shell_SecondaryTrayWnd", WINDOW_PANEL},
        {"Progman", WINDOW_SEE_THROUGH},
        {"WorkerW", WINDOW_SEE_THROUGH},
        // Names that only begin or end like them are other windows.
        {"Shell_TrayWndX", 0},
        {"Shell_", 0},
        {"Worker", 0},
        {"ProgmanHelper", 0},
        {"Notepad", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, classTraitsOf(c.name)) << "class \"" << c.name << "\"";
}

TEST(Win32Overlays, OnlyAClickThroughWindowThatShowsNextToNothingIsSeeThrough) {
    constexpr uint32_t COLOUR_KEY = 0x1;  // LWA_COLORKEY
    const uint32_t clickThrough = EX_STYLE_LAYERED | EX_STYLE_TRANSPARENT;
    const struct {
        const char* name;
        uint32_t exStyle;
        int known;
        int alpha;
        uint32_t flags;
        int want;
    } cases[] = {
        {"per-pixel alpha, attributes unknown", clickThrough, 0, 0, 0, WINDOW_SEE_THROUGH},
        {"constant alpha 0", clickThrough, 1, 0, LAYERED_BY_ALPHA, WINDOW_SEE_THROUGH},
        {"constant alpha at the limit", clickThrough, 1, SEE_THROUGH_ALPHA, LAYERED_BY_ALPHA, WINDOW_SEE_THROUGH},
        {"constant alpha just past the limit", clickThrough, 1, SEE_THROUGH_ALPHA + 1, LAYERED_BY_ALPHA, 0},
        {"opaque", clickThrough, 1, 255, LAYERED_BY_ALPHA, 0},
        // An alpha the flags do not put in force says nothing.
        {"colour key only", clickThrough, 1, 0, COLOUR_KEY, 0},
        {"colour key and alpha 0", clickThrough, 1, 0, COLOUR_KEY | LAYERED_BY_ALPHA, WINDOW_SEE_THROUGH},
        // The mouse stops at these: they are windows a user handles.
        {"layered, not transparent", EX_STYLE_LAYERED, 0, 0, 0, 0},
        {"transparent, not layered", EX_STYLE_TRANSPARENT, 0, 0, 0, 0},
        {"plain", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const int got = isClickThrough(c.exStyle) ? seeThroughOf(c.known, c.alpha, c.flags) : 0;
        EXPECT_EQ(c.want, got) << c.name;
    }
    // Topmost and tool-window bits beside the two change nothing.
    EXPECT_TRUE(isClickThrough(clickThrough | EX_STYLE_TOPMOST | EX_STYLE_TOOLWINDOW));
}

// Two monitors: the primary 1920 x 1080 with a 40 px bar taken from its top
// and a 48 px task bar from its bottom, and a 1280 x 1024 one to its right with
// a 60 px bar taken from its left side and a 30 px one from its right.
TEST(Win32ApplicationBars, AWindowAlongAWholeSideInTheBandTheWorkAreaLeavesIsAPanel) {
    DesktopLayout layout{};
    layout.monitorCount = 2;
    layout.scale = 1;
    layout.monitors[0] = Monitor{{0, 0, 1920, 1080}, {0, 40, 1920, 1032}};
    layout.monitors[1] = Monitor{{1920, 0, 3200, 1024}, {1980, 0, 3170, 1024}};
    const struct {
        const char* name;
        ScreenRect window;
        int want;
    } cases[] = {
        {"the top bar", {0, 0, 1920, 40}, WINDOW_PANEL},
        {"the bottom task bar", {0, 1032, 1920, 1080}, WINDOW_PANEL},
        {"a bar drawn a few pixels past the monitor's edges", {-2, -2, 1922, 40}, WINDOW_PANEL},
        {"the left bar of the second monitor", {1920, 0, 1980, 1024}, WINDOW_PANEL},
        {"the right bar of the second monitor", {3170, 0, 3200, 1024}, WINDOW_PANEL},
        // Not along a whole side.
        {"a short window in the top band", {100, 0, 900, 40}, 0},
        {"a window in the left band, not its whole height", {1920, 100, 1980, 900}, 0},
        // Reaching into the work area: a window a user handles.
        {"a full-width window reaching below the top band", {0, 0, 1920, 41}, 0},
        {"a full-width window reaching above the bottom band", {0, 1031, 1920, 1080}, 0},
        {"a maximised window", {-8, 32, 1928, 1040}, 0},
        {"a full-screen window", {0, 0, 1920, 1080}, 0},
        {"a full-screen window on the second monitor", {1920, 0, 3200, 1024}, 0},
        // Along a side that the work area does not give up.
        {"a full-height strip at the primary monitor's left edge", {0, 0, 40, 1080}, 0},
        {"a full-width strip at the second monitor's bottom", {1920, 1000, 3200, 1024}, 0},
        // Past the monitor's edge, not on it.
        {"a full-width window above the screen", {0, -60, 1920, 0}, 0},
        {"a window far off the screen (minimised)", {-32000, -32000, -31840, -31976}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, edgeBarOf(c.window, &layout)) << c.name;
}

}  // namespace
