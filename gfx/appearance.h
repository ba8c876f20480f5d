// appearance.h - the cat's chosen look: kept by the World, edited by the settings
// panel, stored in the save file as one 12-byte block in this order.
#pragma once
#include <cstdint>

struct Appearance {
    uint32_t bodyColour;  // 0xAARRGGBB fur; outline and stripes derive from it
    uint32_t eyeColour;   // 0xAARRGGBB
    int32_t socks;        // 0: none; anything else: white markings
};
static_assert(sizeof(Appearance) == 12, "stored as one 12-byte block");
