// compose.cpp - the cat in its window, and the window on the desktop.
#include "gfx/compose.h"
#include "app/app.h"
#include "pet/monitors.h"

void clearWindow(App* app) {
    app->composed.valid = 0;
    drawLine(screenImage(app->kit), 0, 0, app->windowWidth - 1, app->windowHeight - 1, MASK_COLOUR, DRAW_FILLED_BOX);
}

void drawCatCell(App* app) {
    const Actor& cat = app->cat;
    CellRect cell = cellRect(currentPicture(&cat), cat.width, cat.height);
    Image* sheet = cat.sheets[cat.facing == 1 ? 1 : 0];
    putImage(screenImage(app->kit), app->windowOffsetX, app->windowOffsetY, sheet, cell.x, cell.y, cell.width - 1,
             cell.height - 1);
}

void drawFoodBowl(App* app) {
    const Actor& cat = app->cat;
    const Actor& food = app->food;
    // The bowl sits at the mouth on the side the cat faces. A loaded save can hold
    // any hunger and so give a stage outside 0..3; the source rectangle is then
    // off the sheet and the kit's source clipping draws nothing of it.
    if (food.stateTicks >= 0 && food.frame < FOOD_EMPTY_STAGE) {
        int facing = cat.facing == 1 ? 1 : 0;
        putImage(screenImage(app->kit), app->windowOffsetX + 6 + 28 * facing, app->windowOffsetY + 16, food.sheets[0],
                 (food.frame % 4) * food.width, food.sequence * food.height, food.width - 1, food.height - 1);
    }
}

void composeFrame(App* app) {
    Image* screen = screenImage(app->kit);
    const Actor& cat = app->cat;

    // Centred on the bottom edge, unless the window would leave the work areas
    // of the monitors the cat is on: then the window stops and the cat moves on
    // inside it.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(app, &single);
    const MonitorSpan span = spanAt(&desktop, (int64_t)cat.x + (cat.width >> 1), (int64_t)cat.y + (cat.height >> 1));
    int offsetX = (app->windowWidth >> 1) - (cat.width >> 1);
    int offsetY = app->windowHeight - cat.height;
    if ((int64_t)cat.x - offsetX > span.right - app->windowWidth)
        offsetX = (int)((int64_t)cat.x - (span.right - app->windowWidth));
    if ((int64_t)cat.x - offsetX < span.left) offsetX = (int)((int64_t)cat.x - span.left);

    const Actor& food = app->food;
    const bool bowl = food.stateTicks >= 0 && food.frame < FOOD_EMPTY_STAGE;
    ComposedCell now{1, currentPicture(&cat), cat.facing == 1 ? 1 : 0, offsetX, offsetY, bowl ? food.frame : -1,
                     bowl ? food.sequence : -1};
    const ComposedCell& was = app->composed;
    const bool same = was.valid && was.picture == now.picture && was.facing == now.facing &&
                      was.offsetX == now.offsetX && was.offsetY == now.offsetY && was.foodFrame == now.foodFrame &&
                      was.foodSequence == now.foodSequence;
    if (!same) {
        // Only the last cell is erased: the rest of the window is transparent already.
        drawLine(screen, app->windowOffsetX, app->windowOffsetY, app->windowOffsetX + cat.width - 1,
                 app->windowOffsetY + cat.height - 1, MASK_COLOUR, DRAW_FILLED_BOX);
        app->windowOffsetX = offsetX;
        app->windowOffsetY = offsetY;
        drawCatCell(app);
        drawFoodBowl(app);
        app->composed = now;
    }

    app->windowX = (int)((int64_t)cat.x - app->windowOffsetX);
    app->windowY = (int)((int64_t)cat.y - app->windowOffsetY);
    app->uiShiftX = app->uiShiftY = 0;
    moveWindow(app->kit, app->windowX, app->windowY);
}
