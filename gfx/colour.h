// colour.h - colour arithmetic on 0xAARRGGBB values: channels, darkening and
// hue/saturation/lightness. Pure functions; no state, no tables.
#pragma once
#include <cstdint>

struct ColourChannels {
    int r, g, b, a;  // 0..255 each
};

struct Rgb {
    int r, g, b;  // 0..255 each
};

ColourChannels splitColour(uint32_t c);
// c with n taken off red, green and blue, each stopping at 0; alpha kept.
uint32_t darken(uint32_t c, int n);
// Hexcone HSL; h, s, l in [0, 1] (h = 1 is red again). Halves round to even.
Rgb hslToRgb(double h, double s, double l);
inline uint32_t packColour(int a, int r, int g, int b) {
    return ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}
