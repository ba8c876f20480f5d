// The Windows backend's rules for scale and monitors, held apart from the
// system so they run here: dots per inch to a scale, PURRLIX_SCALE, the frame
// buffer spread into N x N blocks, and the primary monitor listed first.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop_rules.h"

namespace {

TEST(Win32Scale, DotsPerInchRoundToTheNearestWholeScale) {
    struct Case {
        int dpi;
        int scale;
    };
    const Case cases[] = {
        {96, 1},  {120, 1},  // 125 % stays crisp at 1
        {143, 1}, {144, 2},  // 150 % is half way: up
        {168, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3}, {384, 4},
        {480, 4}, {960, 4},  // past 400 %: held at the largest block
        {72, 1},  {47, 1},   {0, 1}, {-96, 1},  // a desktop that answers nothing sensible
    };
    for (const Case& c : cases) EXPECT_EQ(scaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(Win32Scale, TheSettingTakesOnlyAWholeNumberFromOneToFour) {
    struct Case {
        const char* text;
        int result;  // 1 taken, 0 not set, -1 refused
        int scale;   // the scale taken; 7 (untouched) otherwise
    };
    const Case cases[] = {
        {"1", 1, 1}, {"2", 1, 2}, {"3", 1, 3}, {"4", 1, 4}, {" 2\t", 1, 2},
        {nullptr, 0, 7}, {"", 0, 7}, {"  ", 0, 7},
        {"0", -1, 7}, {"5", -1, 7}, {"-2", -1, 7}, {"+2", -1, 7}, {"1.5", -1, 7}, {"2x", -1, 7},
        {"x2", -1, 7}, {"2 2", -1, 7}, {"10", -1, 7}, {"4294967298", -1, 7}, {"00002", -1, 7},
    };
    for (const Case& c : cases) {
        int scale = 7;
        EXPECT_EQ(readScaleSetting(c.text, &scale), c.result) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(scale, c.scale) << (c.text ? c.text : "(unset)");
    }
}

TEST(Win32Scale, EachPixelBecomesAnExactBlockAndTheMaskStaysTheKey) {
    // 3 x 2 pixels: the mask, pure and odd colours whose low bits widening must
    // fill, and a pixel one step from the mask.
    const int width = 3, height = 2;
    const uint16_t frame[width * height] = {0xF81F, 0x0000, 0xFFFF, 0x0841, 0xF81E, 0x7BEF};
    const uint32_t SENTINEL = 0xDEADBEEF;
    for (int scale = 1; scale <= SCALE_LIMIT; scale++) {
        const int wide = width * scale, tall = height * scale;
        // Room for one more row on each side, to see nothing is written there.
        std::vector<uint32_t> window((size_t)(wide * (tall + 1)), SENTINEL);
        spreadRows(frame, width, 0, height - 1, scale, window.data());
        for (int y = 0; y < tall; y++)
            for (int x = 0; x < wide; x++)
                ASSERT_EQ(window[(size_t)(y * wide + x)], (uint32_t)widenRgb565(frame[(y / scale) * width + x / scale]))
                    << "scale " << scale << " at " << x << "," << y;
        EXPECT_EQ(window[0], 0xFF00FFu) << "the mask is the colour key at scale " << scale;
        for (int x = 0; x < wide; x++) EXPECT_EQ(window[(size_t)(tall * wide + x)], SENTINEL) << "scale " << scale;

        // The second row alone lands at the start of the strip.
        std::vector<uint32_t> strip((size_t)(wide * scale), SENTINEL);
        spreadRows(frame, width, 1, 1, scale, strip.data());
        for (int i = 0; i < wide * scale; i++)
            ASSERT_EQ(strip[(size_t)i], (uint32_t)widenRgb565(frame[width + (i % wide) / scale])) << "scale " << scale;
    }
}

Monitor monitorAt(int left) { return Monitor{{left, 0, left + 100, 100}, {left, 10, left + 100, 100}}; }

TEST(Win32Monitors, ThePrimaryComesFirstAndTheRestKeepTheirOrder) {
    struct Case {
        const char* name;
        int count;    // monitors listed, each at left = 100 * its place in the listing
        int primary;  // place of the primary in the listing
        std::vector<int> expectedLefts;
    };
    std::vector<int> overWithPrimaryLast = {100 * (MONITOR_CAPACITY + 1)};
    for (int i = 0; i < MONITOR_CAPACITY - 1; i++) overWithPrimaryLast.push_back(100 * i);
    std::vector<int> overWithPrimaryFirst;
    for (int i = 0; i < MONITOR_CAPACITY; i++) overWithPrimaryFirst.push_back(100 * i);
    const Case cases[] = {
        {"one", 1, 0, {0}},
        {"primary listed first", 3, 0, {0, 100, 200}},
        {"primary listed between", 3, 1, {100, 0, 200}},
        {"primary listed last", 3, 2, {200, 0, 100}},
        {"more than fit, primary first", MONITOR_CAPACITY + 2, 0, overWithPrimaryFirst},
        {"more than fit, primary last", MONITOR_CAPACITY + 2, MONITOR_CAPACITY + 1, overWithPrimaryLast},
    };
    for (const Case& c : cases) {
        DesktopLayout layout{};
        for (int i = 0; i < c.count; i++) addMonitor(&layout, monitorAt(100 * i), i == c.primary);
        ASSERT_EQ(layout.monitorCount, (int)c.expectedLefts.size()) << c.name;
        for (int i = 0; i < layout.monitorCount; i++) {
            EXPECT_EQ(layout.monitors[i].area.left, c.expectedLefts[(size_t)i]) << c.name << ", monitor " << i;
            // The work area travels with its monitor.
            EXPECT_EQ(layout.monitors[i].workArea.left, c.expectedLefts[(size_t)i]) << c.name << ", monitor " << i;
        }
    }
}

}  // namespace
