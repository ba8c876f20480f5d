// x11_icon.cpp - the window's icon (_NET_WM_ICON), painted at start-up from the
// first picture of the cat art in a fixed ginger colouring.
#include <X11/Xatom.h>
#include <sys/mman.h>
#include <cstdint>
#include "platform/constants.h"
#include "platform/embedded_assets.h"
#include "platform/x11/x11.h"

// px of the picture taken from the art (its top-left cell).
constexpr int ICON_CELL = 32;
constexpr int ICON_SIZES[3] = {16, 32, 48};
constexpr int ICON_LONGS = 2 + 16 * 16 + 2 + 32 * 32 + 2 + 48 * 48;

// Key colours of the art (stored RGB565) and what the icon shows for each, ARGB.
struct IconKey {
    uint16_t key;
    uint32_t argb;
};
static const IconKey ICON_KEYS[] = {
    {0x0000, 0xFF2A1A12},  // outline: a warm near-black
    {0x001F, 0xFFB0581E},  // stripes: dark ginger
    {0x07E0, 0xFFFFB300},  // eyes: amber
    {0xF800, 0xFFE8893A},  // fur: ginger
    {0xFFE0, 0xFFC8C8C8},  // shaded white
    {0xFFFF, 0xFFF5F5F5},  // white: socks and chest
    {MASK_COLOUR_565, 0x00000000},
};

static uint32_t iconColour(uint16_t p) {
    for (const IconKey& k : ICON_KEYS)
        if (k.key == p) return k.argb;
    return 0xFF000000u | (uint32_t)widenRgb565(p);
}

void x11SetIcon(Kit* kit) {
    size_t size = 0;
    const uint8_t* artBytes = embeddedResource(CAT_ART_RESOURCE, &size);
    Image art = viewResource(artBytes, size);
    if (art.width < ICON_CELL || art.height < ICON_CELL) return;
    // Longs, as Xlib takes format-32 properties. Built once and sent: mapped
    // for the moment and given back, so its pages do not stay with the process.
    size_t bytes = sizeof(long) * ICON_LONGS;
    long* data = (long*)mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return;
    int at = 0;
    for (int s : ICON_SIZES) {
        data[at++] = s;
        data[at++] = s;
        // Nearest neighbour: the art is pixel art and must stay crisp.
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++)
                data[at++] = (long)iconColour(art.pixels[(size_t)(y * ICON_CELL / s) * art.pitch + x * ICON_CELL / s]);
    }
    XChangeProperty(kit->kitDisplay, kit->window, kit->atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)data, at);
    munmap(data, bytes);
}
