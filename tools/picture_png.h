// picture_png.h - a plain RGBA picture for the review and icon tools: read from the
// kit's RGB565 images, scaled by whole pixels, and written as PNG through libpng.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/kit.h"

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row-major; alpha 0 = transparent
};

Picture makePicture(int width, int height, uint32_t fill);
// The rectangle (x, y, width, height) of a kit image, every pixel drawn as a
// scale x scale block. MASK_COLOUR pixels, and pixels outside the image, become
// transparent; every other pixel is opaque.
Picture pictureFromImage(const Image* image, int x, int y, int width, int height, int scale);
// The picture as PNG bytes appended to `out`: 8-bit RGBA when `withAlpha`, else
// 8-bit RGB (alpha dropped). False, with a message on stderr, when libpng fails.
bool encodePng(const Picture& picture, bool withAlpha, std::vector<uint8_t>& out);
// Writes the bytes to a new file; false (with a message on stderr) on any failure.
bool writeBytes(const char* path, const std::vector<uint8_t>& bytes);
bool writePng(const char* path, const Picture& picture, bool withAlpha);
