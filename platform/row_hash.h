// row_hash.h - a row of the frame buffer as one number, for the kits.
//
// A kit keeps this per row, not a copy of what it showed, to tell a changed
// row from one redrawn as it was: two different rows give the same number with
// a chance of one in 2^64, far below anything a user sees. `width` pixels of
// RGB565 from `row`; any width, any alignment.
#pragma once
#include <cstdint>
#include <cstring>

inline uint64_t rowHash(const uint16_t* row, int width) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t)width;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        uint64_t v;
        std::memcpy(&v, row + x, sizeof v);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; x < width; x++) {
        h = (h ^ row[x]) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}
