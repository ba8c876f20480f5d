// sheets.h - building the cat's two sheets and the food sheet from the artwork.
#pragma once
#include "gfx/appearance.h"
#include "pet/actor.h"
#include "platform/kit.h"

// Rebuilds both cat sheets from resource 100 in the appearance's colours: 2x
// scale into sheets[0]; sheets[1], a view of it with each 64 x 64 cell mirrored
// (initCat), follows by itself.
void recolourSheets(Kit* kit, Actor* cat, const Appearance* appearance);
// food.sheets[0]: resource 102 at 2x, colours unchanged, as a zoomed view of it.
void buildFoodSheet(Kit* kit, Actor* food);
