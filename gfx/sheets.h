// sheets.h - building the cat's two sheets and the food sheet from the artwork.
#pragma once
#include "gfx/appearance.h"
#include "pet/actor.h"
#include "platform/kit.h"

// Recolours resource 100 in the appearance's colours into the cat's artSheet,
// pixel for pixel; sheets[0] (it doubled) and sheets[1] (doubled, each 64 x 64
// cell mirrored), views made by initCat, follow by themselves.
void recolourSheets(Kit* kit, Actor* cat, const Appearance* appearance);
// food.sheets[0]: resource 102 at 2x, colours unchanged, as a zoomed view of it.
void buildFoodSheet(Kit* kit, Actor* food);
