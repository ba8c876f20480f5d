// compose.cpp - the cat in its window, and the window on the desktop.
#include "gfx/compose.h"
#include "pet/world.h"
#include "pet/monitors.h"

void clearWindow(World* world) {
    world->composed.valid = 0;
    drawLine(screenImage(world->kit), 0, 0, world->windowWidth - 1, world->windowHeight - 1, MASK_COLOUR,
             DRAW_FILLED_BOX);
}

void drawCatCell(World* world) {
    const Actor& cat = world->cat;
    CellRect cell = cellRect(currentPicture(&cat), cat.width, cat.height);
    Image* sheet = cat.sheets[cat.facing == 1 ? 1 : 0];
    putImage(screenImage(world->kit), world->windowOffsetX, world->windowOffsetY, sheet, cell.x, cell.y, cell.width - 1,
             cell.height - 1);
}

void drawFoodBowl(World* world) {
    const Actor& cat = world->cat;
    const Actor& food = world->food;
    // The bowl sits at the mouth on the side the cat faces. A loaded save can hold
    // any hunger and so give a stage outside 0..3; the source rectangle is then
    // off the sheet and the kit's source clipping draws nothing of it.
    if (food.stateTicks >= 0 && food.frame < FOOD_EMPTY_STAGE) {
        int facing = cat.facing == 1 ? 1 : 0;
        putImage(screenImage(world->kit), world->windowOffsetX + 6 + 28 * facing, world->windowOffsetY + 16,
                 food.sheets[0], (food.frame % 4) * food.width, food.sequence * food.height, food.width - 1,
                 food.height - 1);
    }
}

void composeFrame(World* world) {
    Image* screen = world->kit ? screenImage(world->kit) : nullptr;
    const Actor& cat = world->cat;

    // Centred on the bottom edge, unless the window would leave the work areas
    // of the monitors the cat is on: then the window stops and the cat moves on
    // inside it.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    const MonitorSpan span = spanAt(&desktop, (int64_t)cat.x + (cat.width >> 1), (int64_t)cat.y + (cat.height >> 1));
    int offsetX = (world->windowWidth >> 1) - (cat.width >> 1);
    int offsetY = world->windowHeight - cat.height;
    if ((int64_t)cat.x - offsetX > span.right - world->windowWidth)
        offsetX = (int)((int64_t)cat.x - (span.right - world->windowWidth));
    if ((int64_t)cat.x - offsetX < span.left) offsetX = (int)((int64_t)cat.x - span.left);

    const Actor& food = world->food;
    const bool bowl = food.stateTicks >= 0 && food.frame < FOOD_EMPTY_STAGE;
    ComposedCell now{1, currentPicture(&cat), cat.facing == 1 ? 1 : 0, offsetX, offsetY, bowl ? food.frame : -1,
                     bowl ? food.sequence : -1};
    const ComposedCell& was = world->composed;
    const bool same = was.valid && was.picture == now.picture && was.facing == now.facing &&
                      was.offsetX == now.offsetX && was.offsetY == now.offsetY && was.foodFrame == now.foodFrame &&
                      was.foodSequence == now.foodSequence;
    if (!same) {
        // Only the last cell is erased: the rest of the window is transparent already.
        if (world->kit)
            drawLine(screen, world->windowOffsetX, world->windowOffsetY, world->windowOffsetX + cat.width - 1,
                     world->windowOffsetY + cat.height - 1, MASK_COLOUR, DRAW_FILLED_BOX);
        world->windowOffsetX = offsetX;
        world->windowOffsetY = offsetY;
        if (world->kit) {
            drawCatCell(world);
            drawFoodBowl(world);
        } else {
            world->changeSeen = 1;
        }
        world->composed = now;
    }

    const int windowX = (int)((int64_t)cat.x - world->windowOffsetX);
    const int windowY = (int)((int64_t)cat.y - world->windowOffsetY);
    if (!world->kit && (windowX != world->windowX || windowY != world->windowY || world->uiShiftX || world->uiShiftY))
        world->changeSeen = 1;
    world->windowX = windowX;
    world->windowY = windowY;
    world->uiShiftX = world->uiShiftY = 0;
    if (world->kit) moveWindow(world->kit, world->windowX, world->windowY);
}
