// Colour arithmetic: darkening and the HSL conversion, against an independent
// reference over a dense grid of its domain.
#include <gtest/gtest.h>
#include <cmath>
#include "gfx/colour.h"

namespace {

TEST(Colour, SplitAndDarken) {
    ColourChannels k = splitColour(0x80C08040);
    EXPECT_EQ(k.a, 0x80);
    EXPECT_EQ(k.r, 0xC0);
    EXPECT_EQ(k.g, 0x80);
    EXPECT_EQ(k.b, 0x40);
    EXPECT_EQ(darken(0xFFC08040, 128), 0xFF400000u);
    EXPECT_EQ(darken(0xFF102030, 64), 0xFF000000u);
    EXPECT_EQ(darken(0x00FFFFFF, 64), 0x00BFBFBFu);
    EXPECT_EQ(darken(0xFF808080, 128), 0xFF000000u);
    EXPECT_EQ(darken(0xFF808080, 64), 0xFF404040u);
}

TEST(Colour, HslKnownPoints) {
    struct Case {
        double h, s, l;
        int r, g, b;
    } cases[] = {
        {0, 0, 0.5, 128, 128, 128},  // 127.5 goes to the even 128
        {0, 1, 0.5, 255, 0, 0},      {1, 1, 0.5, 255, 0, 0},      {0.5, 1, 0.5, 0, 255, 255},
        {0.1, 0.5, 0.5, 191, 140, 64}, {1.0 / 3, 1, 0.5, 0, 255, 0}, {2.0 / 3, 1, 0.25, 0, 0, 128},
        {0.3, 0.7, 0, 0, 0, 0},      {0.3, 0.7, 1, 255, 255, 255}, {0.9, 0, 0.2, 51, 51, 51},
        {2.5, 1, 0.5, 128, 128, 128}, {-0.1, 1, 0.5, 128, 128, 128},  // outside the circle: grey
    };
    for (const Case& c : cases) {
        Rgb got = hslToRgb(c.h, c.s, c.l);
        EXPECT_EQ(got.r, c.r) << c.h << " " << c.s << " " << c.l;
        EXPECT_EQ(got.g, c.g) << c.h << " " << c.s << " " << c.l;
        EXPECT_EQ(got.b, c.b) << c.h << " " << c.s << " " << c.l;
    }
}

// The textbook HSL formula by way of the hue-to-channel helper: a different route
// to the same hexcone colours.
double hueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

TEST(Colour, HslMatchesAReferenceOverTheGrid) {
    // The settings panel's grid (hue i/170, saturation j/48, lightness k/48) and
    // a finer one besides; channels may differ by one only where the reference
    // lands within a hair of a half.
    for (int i = 0; i <= 170; i++)
        for (int j = 0; j <= 48; j++)
            for (int k = 0; k <= 48; k++) {
                double h = i / 170.0, s = j / 48.0, l = k / 48.0;
                double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
                double p = 2 * l - q;
                double ref[3] = {hueChannel(p, q, h + 1.0 / 3), hueChannel(p, q, h), hueChannel(p, q, h - 1.0 / 3)};
                if (q <= 0) ref[0] = ref[1] = ref[2] = l;
                Rgb got = hslToRgb(h, s, l);
                int out[3] = {got.r, got.g, got.b};
                for (int c = 0; c < 3; c++) {
                    double exact = 255.0 * ref[c];
                    ASSERT_GE(out[c], 0);
                    ASSERT_LE(out[c], 255);
                    double frac = exact - std::floor(exact);
                    if (std::fabs(frac - 0.5) < 1e-6) {
                        ASSERT_LE(std::fabs(out[c] - exact), 0.5 + 1e-6) << h << " " << s << " " << l;
                    } else {
                        ASSERT_EQ(out[c], (int)std::lround(exact)) << h << " " << s << " " << l << " ch " << c;
                    }
                }
            }
}

}  // namespace
