// The committed icon files (assets/icon/, written by tools/make_icon) have the
// structure Windows and the Linux desktop read: an ICO directory of 16, 32, 48 and
// 256 px entries, the large one a 256 x 256 RGBA PNG shared with purrlix.png, the
// small ones 32-bit DIBs whose AND mask matches their alpha.
// Runs from the project's source folder (add_test WORKING_DIRECTORY).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "artpack.h"

namespace {

uint32_t le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

std::string load(const char* path) {
    std::string bytes;
    EXPECT_TRUE(artpack::readFile(path, bytes)) << "cannot read " << path << " (run from the project folder)";
    return bytes;
}

const std::string PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

// A PNG whose first chunk is IHDR: width x height, 8-bit RGBA.
void expectRgbaPng(const std::string& png, uint32_t size, const char* what) {
    ASSERT_GE(png.size(), 33u) << what;
    EXPECT_EQ(png.substr(0, 8), PNG_SIGNATURE) << what;
    EXPECT_EQ(be32(png, 8), 13u) << what << ": IHDR length";
    EXPECT_EQ(png.substr(12, 4), "IHDR") << what;
    EXPECT_EQ(be32(png, 16), size) << what << ": width";
    EXPECT_EQ(be32(png, 20), size) << what << ": height";
    EXPECT_EQ(uint8_t(png[24]), 8) << what << ": bit depth";
    EXPECT_EQ(uint8_t(png[25]), 6) << what << ": colour type RGBA";
}

TEST(Icon, LinuxPngIsRgba256) { expectRgbaPng(load("assets/icon/purrlix.png"), 256, "purrlix.png"); }

TEST(Icon, IcoDirectoryHoldsFourSizesInOrder) {
    const std::string ico = load("assets/icon/purrlix.ico");
    ASSERT_GE(ico.size(), 6u + 4 * 16);
    EXPECT_EQ(le16(ico, 0), 0u) << "reserved";
    EXPECT_EQ(le16(ico, 2), 1u) << "type: icon";
    ASSERT_EQ(le16(ico, 4), 4u) << "image count";

    struct Entry {
        uint32_t size;
        bool png;
    };
    const Entry expected[] = {{16, false}, {32, false}, {48, false}, {256, true}};
    uint32_t nextOffset = 6 + 4 * 16;  // images follow the directory, in its order, without gaps
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " (" + std::to_string(expected[i].size) + " px)");
        const size_t e = 6 + 16 * size_t(i);
        const uint32_t n = expected[i].size;
        EXPECT_EQ(uint8_t(ico[e]), n % 256) << "width (0 means 256)";
        EXPECT_EQ(uint8_t(ico[e + 1]), n % 256) << "height";
        EXPECT_EQ(le16(ico, e + 4), 1u) << "planes";
        EXPECT_EQ(le16(ico, e + 6), 32u) << "bits per pixel";
        const uint32_t bytes = le32(ico, e + 8), offset = le32(ico, e + 12);
        EXPECT_EQ(offset, nextOffset);
        ASSERT_LE(size_t(offset) + bytes, ico.size());
        nextOffset = offset + bytes;
        const std::string image = ico.substr(offset, bytes);

        if (expected[i].png) {
            expectRgbaPng(image, n, "256 px entry");
            EXPECT_EQ(image, load("assets/icon/purrlix.png")) << "the Linux icon is the ICO's large image";
            continue;
        }
        const uint32_t maskRow = (n + 31) / 32 * 4;
        ASSERT_EQ(bytes, 40 + n * n * 4 + maskRow * n);
        EXPECT_EQ(le32(image, 0), 40u) << "BITMAPINFOHEADER size";
        EXPECT_EQ(le32(image, 4), n) << "width";
        EXPECT_EQ(le32(image, 8), 2 * n) << "height counts colour and mask rows";
        EXPECT_EQ(le16(image, 14), 32u) << "bits per pixel";
        EXPECT_EQ(le32(image, 16), 0u) << "uncompressed";

        // Rows are stored bottom first; so is the mask, where 1 is transparent.
        int opaque = 0, clear = 0, mismatched = 0;
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                const uint8_t alpha = uint8_t(image[40 + (y * n + x) * 4 + 3]);
                const uint8_t maskByte = uint8_t(image[40 + n * n * 4 + y * maskRow + x / 8]);
                const bool masked = (maskByte >> (7 - x % 8)) & 1;
                opaque += alpha == 255;
                clear += alpha == 0;
                mismatched += masked != (alpha < 128);
            }
        EXPECT_EQ(mismatched, 0) << "AND mask disagrees with alpha";
        EXPECT_GT(opaque, int(n * n / 4)) << "the cat fills a good part of the square";
        EXPECT_GT(clear, int(n * n / 8)) << "the background is transparent";
        EXPECT_EQ(uint8_t(image[40 + 3]), 0) << "corner pixel transparent";
    }
    EXPECT_EQ(nextOffset, ico.size()) << "no bytes after the last image";
}

}  // namespace
