// sample_looks.h - the cat's looks the review pictures and the icon are drawn in.
// The first is the default look of the icon; all three are chosen so that the
// artwork is checked on a light, a dark and a neutral coat.
#pragma once
#include <cstdint>
#include "gfx/appearance.h"

struct SampleLook {
    const char* name;  // used in file names
    Appearance appearance;
};

inline constexpr int SAMPLE_LOOK_COUNT = 3;
inline constexpr SampleLook SAMPLE_LOOKS[SAMPLE_LOOK_COUNT] = {
    {"ginger", {0xFFE08A3C, 0xFF5CBF3A, 1}},  // ginger tabby, green eyes, white socks
    {"black", {0xFF3A373E, 0xFF8EE05A, 0}},   // charcoal fur: stripes and outline darken to black
    {"grey", {0xFF9C9CA6, 0xFFE8B53A, 1}},    // blue-grey, amber eyes, white socks
};
