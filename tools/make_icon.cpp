// make_icon - writes the program's icon from the cat's artwork in its default look:
//   purrlix.png   256 x 256 RGBA, for Linux desktop files
//   purrlix.ico   16, 32, 48 and 256 px, for the Windows resources
//   purrlix-16.png .. purrlix-128.png   the smaller sizes of the desktop's icon
//                 theme (hicolor), drawn as the ICO's are rather than scaled down
// Usage: make_icon [folder]   (default assets/icon; created when missing)
//
// The picture is the seated cat, recoloured by the program's own recolourSheets
// and read back at the artwork's own size (one pixel per artwork pixel).
// The 256, 48 and 32 px images are whole-pixel enlargements of it (11x, 2x, 1x),
// crisp like the cat on the desktop: a blurred 32 px cat that fills the square
// read worse than a sharp one with a margin. 16 px is too small for the
// 22-pixel-high cat and is area-averaged (alpha-weighted) to fit. The artwork's
// own outline key frames the silhouette, so no outline is added.
//
// The ICO holds the 256 px image as PNG (read by Windows Vista and later) and the
// small ones as 32-bit BGRA DIBs with a 1-bit AND mask, the form every Windows
// version and resource compiler reads, so the taskbar sizes never depend on PNG
// support.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/config.h"
#include "gfx/sheets.h"
#include "pet/actor.h"
#include "platform/scripted/scripted.h"
#include "tools/picture_png.h"
#include "tools/sample_looks.h"

namespace {

// The seated cat: compact and upright, it fills a square better than the
// long standing pose.
constexpr int ICON_PICTURE = 4;
constexpr int ICON_SIZES[] = {16, 32, 48, 256};
constexpr int ICON_COUNT = 4;
constexpr int ICON_PADDING = 1;  // px kept clear on every side
constexpr int PNG_ENTRY_SIZE = 256;
// The icon theme's sizes below 256 px, which is purrlix.png.
constexpr int THEME_SIZES[] = {16, 32, 48, 64, 128};

struct Box {
    int x, y, width, height;
};

// Bounding box of the opaque pixels.
Box opaqueBox(const Picture& p) {
    int minX = p.width, minY = p.height, maxX = -1, maxY = -1;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (p.pixels[(size_t)y * (size_t)p.width + (size_t)x] >> 24) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return Box{0, 0, 0, 0};
    return Box{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The box of `art` centred in a size x size square, each art pixel scale x scale.
Picture enlarge(const Picture& art, Box box, int size, int scale) {
    Picture out = makePicture(size, size, 0);
    int left = (size - box.width * scale) / 2, top = (size - box.height * scale) / 2;
    for (int y = 0; y < box.height * scale; y++)
        for (int x = 0; x < box.width * scale; x++)
            out.pixels[(size_t)(top + y) * (size_t)size + (size_t)(left + x)] =
                art.pixels[(size_t)(box.y + y / scale) * (size_t)art.width + (size_t)(box.x + x / scale)];
    return out;
}

// The box of `art` shrunk or grown by area averaging so its longer side is
// `extent`, centred in a size x size square. Colours are averaged weighted by
// alpha so transparent pixels do not darken the edges.
Picture resample(const Picture& art, Box box, int size, int extent) {
    Picture out = makePicture(size, size, 0);
    double factor = (double)std::max(box.width, box.height) / extent;  // source px per output px
    int outW = (int)(box.width / factor + 0.5), outH = (int)(box.height / factor + 0.5);
    int left = (size - outW) / 2, top = (size - outH) / 2;
    for (int oy = 0; oy < outH; oy++)
        for (int ox = 0; ox < outW; ox++) {
            double x0 = ox * factor, x1 = (ox + 1) * factor, y0 = oy * factor, y1 = (oy + 1) * factor;
            double a = 0, r = 0, g = 0, b = 0, area = 0;
            for (int sy = (int)y0; sy < y1 && sy < box.height; sy++)
                for (int sx = (int)x0; sx < x1 && sx < box.width; sx++) {
                    double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                               (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                    uint32_t c = art.pixels[(size_t)(box.y + sy) * (size_t)art.width + (size_t)(box.x + sx)];
                    double alpha = (c >> 24) / 255.0;
                    a += w * alpha;
                    r += w * alpha * ((c >> 16) & 0xFF);
                    g += w * alpha * ((c >> 8) & 0xFF);
                    b += w * alpha * (c & 0xFF);
                    area += w;
                }
            if (a <= 0) continue;
            uint32_t A = (uint32_t)(a / area * 255 + 0.5);
            uint32_t R = (uint32_t)(r / a + 0.5), G = (uint32_t)(g / a + 0.5), B = (uint32_t)(b / a + 0.5);
            out.pixels[(size_t)(top + oy) * (size_t)size + (size_t)(left + ox)] =
                (A << 24) | (R << 16) | (G << 8) | B;
        }
    return out;
}

Picture iconImage(const Picture& art, Box box, int size) {
    int room = size - 2 * ICON_PADDING;
    int scale = room / std::max(box.width, box.height);
    if (scale >= 1) return enlarge(art, box, size, scale);
    return resample(art, box, size, room);
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 32-bit DIB as an icon stores it: the header's height counts the colour rows
// and the mask rows; both are stored bottom row first; a mask bit of 1 is
// transparent.
std::vector<uint8_t> iconDib(const Picture& p) {
    int maskRowBytes = (p.width + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, (uint32_t)p.width);
    put32(out, (uint32_t)p.height * 2);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // BI_RGB
    put32(out, (uint32_t)(p.width * p.height * 4 + maskRowBytes * p.height));
    for (int i = 0; i < 4; i++) put32(out, 0);  // resolution, palette
    for (int y = p.height - 1; y >= 0; y--)
        for (int x = 0; x < p.width; x++) {
            uint32_t c = p.pixels[(size_t)y * (size_t)p.width + (size_t)x];
            out.push_back((uint8_t)c);
            out.push_back((uint8_t)(c >> 8));
            out.push_back((uint8_t)(c >> 16));
            out.push_back((uint8_t)(c >> 24));
        }
    for (int y = p.height - 1; y >= 0; y--) {
        size_t rowStart = out.size();
        out.resize(rowStart + (size_t)maskRowBytes, 0);
        for (int x = 0; x < p.width; x++)
            if ((p.pixels[(size_t)y * (size_t)p.width + (size_t)x] >> 24) < 128)
                out[rowStart + (size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
    }
    return out;
}

// ICONDIR, one ICONDIRENTRY an image, then the images in the same order.
std::vector<uint8_t> iconFile(const std::vector<uint8_t>* images) {
    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, ICON_COUNT);
    uint32_t offset = 6 + 16 * ICON_COUNT;
    for (int i = 0; i < ICON_COUNT; i++) {
        int size = ICON_SIZES[i];
        out.push_back((uint8_t)(size >= 256 ? 0 : size));  // 0 means 256
        out.push_back((uint8_t)(size >= 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, (uint32_t)images[i].size());
        put32(out, offset);
        offset += (uint32_t)images[i].size();
    }
    for (int i = 0; i < ICON_COUNT; i++) out.insert(out.end(), images[i].begin(), images[i].end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "assets/icon";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_icon: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    scriptedReset();
    Kit* kit = scriptedKit();
    Actor cat{};
    Actor food{};
    RandomState random{1};
    initCat(kit, &random, &cat, 1280, 800);
    if (!cat.sheets[0] || !cat.sheets[1]) {
        std::fprintf(stderr, "make_icon: out of memory for the sheets\n");
        return 1;
    }
    recolourSheets(kit, &cat, &SAMPLE_LOOKS[0].appearance);

    // The sheet is at 2x: every second pixel is the artwork at its own size.
    CellRect cell = cellRect(ICON_PICTURE, cat.width, cat.height);
    Picture sheetCell = pictureFromImage(cat.sheets[0], cell.x, cell.y, cell.width, cell.height, 1);
    Picture art = makePicture(cell.width / 2, cell.height / 2, 0);
    for (int y = 0; y < art.height; y++)
        for (int x = 0; x < art.width; x++)
            art.pixels[(size_t)y * (size_t)art.width + (size_t)x] =
                sheetCell.pixels[(size_t)(2 * y) * (size_t)sheetCell.width + (size_t)(2 * x)];
    releaseActors(&cat, &food);
    Box box = opaqueBox(art);
    if (box.width == 0) {
        std::fprintf(stderr, "make_icon: picture %d is empty\n", ICON_PICTURE);
        return 1;
    }

    std::vector<uint8_t> images[ICON_COUNT];
    std::vector<uint8_t> largePng;
    for (int i = 0; i < ICON_COUNT; i++) {
        Picture p = iconImage(art, box, ICON_SIZES[i]);
        if (ICON_SIZES[i] == PNG_ENTRY_SIZE) {
            if (!encodePng(p, true, images[i])) return 1;
            largePng = images[i];
        } else {
            images[i] = iconDib(p);
        }
    }
    std::string pngPath = folder + "/purrlix.png", icoPath = folder + "/purrlix.ico";
    if (!writeBytes(pngPath.c_str(), largePng) || !writeBytes(icoPath.c_str(), iconFile(images))) return 1;
    for (int size : THEME_SIZES) {
        std::vector<uint8_t> png;
        std::string path = folder + "/purrlix-" + std::to_string(size) + ".png";
        if (!encodePng(iconImage(art, box, size), true, png) || !writeBytes(path.c_str(), png)) return 1;
    }
    std::printf("make_icon: wrote %s and %s\n", pngPath.c_str(), icoPath.c_str());
    return 0;
}
