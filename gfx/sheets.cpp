// sheets.cpp - the cat's artwork recoloured from its key colours, and the food
// sheet; both are drawn at twice the artwork's size through zoomed views.
#include "gfx/sheets.h"
#include "gfx/colour.h"
#include "platform/desktop.h"

// A view of the artwork in place: a record on the stack pointing into the
// resource bytes, never a copy. The sheets are rebuilt in every pass of a drag
// across a colour field, so nothing here may allocate.
static Image openArtwork(Kit* kit, int id) {
    size_t size = 0;
    const uint8_t* bytes = findResource(kit, id, &size);
    return viewResource(bytes, size);
}

void recolourSheets(Kit* kit, Actor* cat, const Appearance* appearance) {
    uint32_t body = appearance->bodyColour;
    uint32_t dark64 = darken(body, 64);
    uint32_t dark128 = darken(body, 128);
    uint32_t eye = appearance->eyeColour;
    uint32_t white = appearance->socks != 0 ? SOCKS_WHITE : body;
    uint32_t yellow = appearance->socks != 0 ? SOCKS_SHADE : dark64;

    Image art = openArtwork(kit, CAT_ART_RESOURCE);
    for (int y = 0; y < CAT_ART_HEIGHT; y++) {
        for (int x = 0; x < CAT_ART_WIDTH; x++) {
            int32_t c = getPixel(&art, x, y);
            uint32_t out;
            switch (c) {
                // Pixels missing from the artwork stay transparent rather than
                // turning white.
                case -1: out = MASK_COLOUR; break;
                case 0x000000: out = dark128; break;
                case 0x0000FF: out = dark64; break;
                case 0x00FF00: out = eye; break;
                case 0xFF0000: out = body; break;
                case 0xFFFF00: out = yellow; break;
                case 0xFFFFFF: out = white; break;
                default: out = (uint32_t)c; break;
            }
            setPixel(cat->artSheet, x, y, out);
        }
    }
    // Both sheets are views of artSheet: they show the new colours already.
    // The artwork is read again only when the colours change.
    restResource(kit, CAT_ART_RESOURCE);
}

void buildFoodSheet(Kit* kit, Actor* food) {
    // The bowl is drawn straight from its artwork, each pixel a 2 x 2 block, through
    // a zoomed view: the same pixels a doubled copy would hold, without the copy.
    // The artwork is never recoloured and its bytes live as long as the program.
    Image art = openArtwork(kit, FOOD_ART_RESOURCE);
    destroyImage(food->sheets[0]);
    food->sheets[0] = createZoomedView(&art, 2);
}
