// picture_png.cpp - see picture_png.h.
#include "tools/picture_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "app/config.h"

// The pixel count is multiplied in size_t, not int.
Picture makePicture(int width, int height, uint32_t fill) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign((size_t)width * (size_t)height, fill);
    return p;
}

// The result starts all zero, i.e. fully transparent, so any pixel skipped below stays
// transparent.
Picture pictureFromImage(const Image* image, int x, int y, int width, int height, int scale) {
    Picture p = makePicture(width * scale, height * scale, 0);
    for (int sy = 0; sy < height; sy++)
        for (int sx = 0; sx < width; sx++) {
            int32_t c = getPixel(image, x + sx, y + sy);
            // Negative values mark pixels outside the image. The mask colour is compared on its
            // low 24 bits only, since c carries no alpha.
            if (c < 0 || c == (int32_t)(MASK_COLOUR & 0xFFFFFF)) continue;
            uint32_t argb = 0xFF000000u | (uint32_t)c;
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++)
                    p.pixels[(size_t)(sy * scale + dy) * (size_t)p.width + (size_t)(sx * scale + dx)] = argb;
        }
    return p;
}

namespace {

// libpng's write callback. The io pointer is the output vector given at png_set_write_fn, and
// bytes are appended, so whatever `out` already held is kept.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Bytes go straight into memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

}  // namespace

// libpng reports errors by longjmp back here, so nothing with a destructor lives
// in this frame: the row buffer is malloc'ed and freed on both paths.
bool encodePng(const Picture& picture, bool withAlpha, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = withAlpha ? 4 : 3;
    // Volatile, so the pointer read after a longjmp back to the setjmp below is reliable.
    png_bytep volatile row = (png_bytep)std::malloc((size_t)picture.width * (size_t)channels);
    if (!png || !info || !row) {
        std::fprintf(stderr, "encodePng: out of memory\n");
        png_destroy_write_struct(&png, &info);
        std::free(row);
        return false;
    }
    // libpng errors resume here with a nonzero result. Bytes already appended to `out` stay there.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::free(row);
        return false;
    }
    // This must come before png_write_info, which already emits bytes through appendBytes.
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, (png_uint_32)picture.width, (png_uint_32)picture.height, 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Flat pixel art compresses best with the strongest setting; the files are committed.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; y++) {
        png_bytep o = row;
        for (int x = 0; x < picture.width; x++) {
            // 0xAARRGGBB is split into R, G, B and then A bytes; for example, 0x80112233 becomes
            // 11 22 33 80.
            uint32_t c = picture.pixels[(size_t)y * (size_t)picture.width + (size_t)x];
            *o++ = (png_byte)(c >> 16);
            *o++ = (png_byte)(c >> 8);
            *o++ = (png_byte)c;
            if (withAlpha) *o++ = (png_byte)(c >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(row);
    return true;
}

bool writeBytes(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open for writing\n", path);
        return false;
    }
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose is checked too, because buffered data may only fail to reach the file when it is
    // closed.
    int closed = std::fclose(f);
    if (written != bytes.size() || closed != 0) {
        std::fprintf(stderr, "%s: could not write all %zu bytes\n", path, bytes.size());
        return false;
    }
    return true;
}

bool writePng(const char* path, const Picture& picture, bool withAlpha) {
    std::vector<uint8_t> bytes;
    // The file is only opened once encoding has succeeded.
    return encodePng(picture, withAlpha, bytes) && writeBytes(path, bytes);
}
