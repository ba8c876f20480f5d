// artwork.h - small artwork fixtures in the resource layout (32-byte header,
// then little-endian RGB565 rows), for tests that hand the program art of their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// w x h pixels of `fill`; the header says what the bytes hold.
inline std::vector<uint8_t> artworkBytes(int w, int h, uint16_t fill) {
    std::vector<uint8_t> b(32 + (size_t)w * h * 2);
    uint32_t fields[5] = {7, 2, (uint32_t)w, (uint32_t)h, (uint32_t)w * 2};
    for (int i = 0; i < 5; i++)
        for (int k = 0; k < 4; k++) b[i * 4 + k] = (uint8_t)(fields[i] >> (8 * k));
    for (int i = 0; i < w * h; i++) {
        b[32 + 2 * i] = (uint8_t)fill;
        b[33 + 2 * i] = (uint8_t)(fill >> 8);
    }
    return b;
}

// Pixel (x, y) of artwork `w` pixels wide.
inline void putArtworkPixel(std::vector<uint8_t>& b, int w, int x, int y, uint16_t v) {
    size_t at = 32 + ((size_t)y * w + x) * 2;
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
