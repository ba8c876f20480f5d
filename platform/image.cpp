// image.cpp - images at the frame buffer's depth: creation, resource views and
// single pixels. Shared by every backend.
#include <cstdlib>
#include <cstring>
#include "platform/constants.h"
#include "platform/kit.h"

static_assert(sizeof(uint16_t) == 2, "RGB565 pixels are two bytes");

// Set by tests to see how the program copes with an image it could not get.
static int imagesToFail = 0;

void failNextImages(int count) { imagesToFail = count; }

Image* createImage(int width, int height, uint32_t fill) {
    if (imagesToFail > 0) {
        imagesToFail--;
        return nullptr;
    }
    // Sizes a 32-bit pixel count cannot hold are refused along with non-positive ones.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    Image* image = (Image*)std::calloc(1, sizeof(Image));
    if (!image) return nullptr;
    image->pixels = (uint16_t*)std::malloc((size_t)width * (size_t)height * sizeof(uint16_t));
    if (!image->pixels) {
        std::free(image);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->pitch = width;
    image->owned = 1;
    uint16_t p = packRgb565(fill);
    for (size_t i = 0, n = (size_t)width * (size_t)height; i < n; i++) image->pixels[i] = p;
    return image;
}

Image* createMirroredView(Image* source, int cellWidth) {
    if (imagesToFail > 0) {
        imagesToFail--;
        return nullptr;
    }
    // A view of a mirrored view would have to turn its cells twice; the record
    // holds one mirror only, so none is made rather than a wrong one.
    if (!source || cellWidth <= 0 || source->width <= 0 || source->width % cellWidth != 0 || source->mirrorCell > 0)
        return nullptr;
    Image* view = (Image*)std::calloc(1, sizeof(Image));
    if (!view) return nullptr;
    view->width = source->width;
    view->height = source->height;
    view->pitch = source->pitch;
    view->pixels = source->pixels;
    view->readOnly = 1;
    view->mirrorCell = cellWidth;
    // Of a zoomed view, the cells are the zoomed view's: turned first, then read
    // through the zoom (pixelIndex).
    view->zoom = source->zoom;
    return view;
}

Image* createZoomedView(const Image* source, int zoom) {
    if (imagesToFail > 0) {
        imagesToFail--;
        return nullptr;
    }
    if (!source || zoom < 1 || source->width > 16384 / zoom || source->height > 16384 / zoom) return nullptr;
    Image* view = (Image*)std::calloc(1, sizeof(Image));
    if (!view) return nullptr;
    // A source with no pixels (a damaged resource) gives a view with none: it
    // draws nothing, as a sheet left transparent would.
    if (source->pixels && source->width > 0 && source->height > 0) {
        view->width = source->width * zoom;
        view->height = source->height * zoom;
        view->pitch = source->pitch;
        view->pixels = source->pixels;
    }
    view->readOnly = 1;
    view->zoom = zoom;
    return view;
}

void destroyImage(Image* image) {
    if (!image || image->screen) return;
    if (image->owned) std::free(image->pixels);
    std::free(image);
}

static uint32_t readLe32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

Image viewResource(const uint8_t* bytes, size_t size) {
    Image image{};
    image.readOnly = 1;
    if (!bytes || size < (size_t)IMAGE_HEADER_BYTES) return image;
    uint32_t type = readLe32(bytes), bpp = readLe32(bytes + 4);
    uint32_t width = readLe32(bytes + 8), height = readLe32(bytes + 12), pitch = readLe32(bytes + 16);
    // Everything the header claims must lie inside the bytes we were given; the
    // pixels are read in place as little-endian 16-bit values, so the start must
    // be two-byte aligned too.
    bool fits = type == (uint32_t)IMAGE_HEADER_TYPE && bpp == 2 && width > 0 && height > 0 &&
                width <= 16384 && height <= 16384 && pitch % 2 == 0 && pitch >= width * 2 &&
                (uint64_t)pitch * height <= (uint64_t)(size - IMAGE_HEADER_BYTES) &&
                ((uintptr_t)(bytes + IMAGE_HEADER_BYTES) & 1) == 0;
    if (!fits) return image;
    image.width = (int)width;
    image.height = (int)height;
    image.pitch = (int)(pitch / 2);
    image.pixels = (uint16_t*)(const void*)(bytes + IMAGE_HEADER_BYTES);
    return image;
}

void setScreenPixel(Image* screen, int x, int y, uint32_t colour) {
    lockScreen(screen->screen);
    screen->pixels[(size_t)y * screen->pitch + x] = packRgb565(colour);
    unlockScreen(screen->screen, y, y);
}
