// colour.cpp - see colour.h.
#include "gfx/colour.h"
#include <cmath>

// Each channel is one byte of c shifted down: 0x80FF4020 gives r 255, g 64, b 32, a 128.
ColourChannels splitColour(uint32_t c) {
    return ColourChannels{(int)((c >> 16) & 255), (int)((c >> 8) & 255), (int)(c & 255), (int)((c >> 24) & 255)};
}

uint32_t darken(uint32_t c, int n) {
    ColourChannels k = splitColour(c);
    // Channels are subtracted as int, so a result below zero can be seen and clamped: red 0x30
    // darkened by 64 gives -16, stored as 0.
    int r = k.r - n, g = k.g - n, b = k.b - n;
    if (r < 0) r = 0;
    if (g < 0) g = 0;
    if (b < 0) b = 0;
    return packColour(k.a, r, g, b);
}

// Round half to even, as the default floating-point rounding mode does.
static int toByte(double v) { return (int)std::nearbyint(255.0 * v); }

Rgb hslToRgb(double h, double s, double l) {
    double r = l, g = l, b = l;
    // v is the largest channel and m = 2l - v the smallest; with s = 1, l = 0.5 this gives v = 1,
    // m = 0, and l = 0 gives v = 0, keeping black.
    double v = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    if (v > 0) {
        double m = l + l - v;
        double sv = (v - m) / v;
        double h6 = h * 6.0;
        // h = 1 gives h6 = 6, brought back to sextant 0 so it lands on red.
        if (h6 >= 6.0) h6 -= 6.0;
        double sextant = std::floor(h6);
        double fract = h6 - sextant;
        double vsf = sv * v * fract;
        double mid1 = m + vsf, mid2 = v - vsf;
        // Hues outside [0, 1] give sextants outside 0..5 and keep the grey.
        if (sextant == 0) { r = v; g = mid1; b = m; }
        else if (sextant == 1) { r = mid2; g = v; b = m; }
        else if (sextant == 2) { r = m; g = v; b = mid1; }
        else if (sextant == 3) { r = m; g = mid2; b = v; }
        else if (sextant == 4) { r = mid1; g = m; b = v; }
        else if (sextant == 5) { r = v; g = m; b = mid2; }
    }
    return Rgb{toByte(r), toByte(g), toByte(b)};
}
