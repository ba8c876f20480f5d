// menu.cpp - the right-button context menu: drawn whole in every menu frame,
// hover bands, the five actions, closing and erasing.
#include "ui/menu.h"
#include <cmath>
#include <cstring>
#include "pet/world.h"
#include "app/build_info.h"
#include "platform/page.h"

namespace {

struct MenuGeometry {
    int left, top, width, height;
};

// Recomputed every frame from the window and the item count, so a longer
// label list or another window size needs no other change.
MenuGeometry menuGeometry(const World* world) {
    MenuGeometry g;
    g.width = MENU_PANEL_WIDTH;
    g.height = world->lastMenuItem * MENU_ROW_HEIGHT + MENU_PANEL_PADDING;
    g.left = (world->windowWidth >> 1) - (g.width >> 1);
    if (g.left < MENU_MIN_LEFT) g.left = MENU_MIN_LEFT;
    g.top = world->windowHeight - MENU_BOTTOM_GAP - g.height;
    return g;
}

void drawPanel(Image* screen, const MenuGeometry& g) {
    drawLine(screen, g.left - 1, g.top - 1, g.left + g.width + 1, g.top + g.height + 1, MENU_OUTLINE, DRAW_BOX);
    drawLine(screen, g.left, g.top, g.left + g.width, g.top + g.height, MENU_FACE, DRAW_FILLED_BOX);
    drawLine(screen, g.left, g.top, g.left + g.width, g.top, MENU_LIGHT, DRAW_LINE);
    drawLine(screen, g.left, g.top, g.left, g.top + g.height, MENU_LIGHT, DRAW_LINE);
}

void performItem(World* world, int item) {
    Actor* cat = &world->cat;
    switch (item) {
    case MENU_WEBSITE_ITEM: {
        char page[PAGE_PATH_CAPACITY];
        char address[WEBSITE_ADDRESS_CAPACITY];
        page[0] = 0;
        if (!WEBSITE_SETTING[0]) ownPagePath(world->kit, page, (int)sizeof page);
        // No address and no page: nothing is opened rather than a dead address.
        if (websiteAddress(WEBSITE_SETTING, page, address, (int)sizeof address)) openWebAddress(world->kit, address);
        world->menuMode = 0;
        break;
    }
    case MENU_FEED_ITEM:
        // A cat that is not hungry enough is not fed, and the menu stays open.
        if (cat->hunger >= HUNGRY) {
            cat->state = Eating;
            cat->vx = 0.0;
            world->food.sequence = (int32_t)std::floor(drawUnit(world) * FOOD_KINDS);
            world->food.frame = 0;
            world->food.stateTicks = 0;
            world->menuMode = 0;
        }
        break;
    case MENU_SLEEP_ITEM:
        // Only the energy changes here; the next tick turns it into sleeping
        // or waking, and relabels the item then.
        if (cat->state == Sleeping) {
            cat->energy = ENERGY_MAX;
            world->menuLabels[MENU_SLEEP_ITEM] = "SLEEP";
        } else {
            cat->energy = 0;
            world->menuLabels[MENU_SLEEP_ITEM] = "WAKE";
        }
        world->menuMode = 0;
        break;
    case MENU_SETTINGS_ITEM:
        // The latch keeps the choosing press from picking in the panel.
        world->menuMode = 2;
        world->clickLatch = 1;
        break;
    default:
        world->menuMode = 0;
        break;
    }
}

}  // namespace

WindowBox menuBox(const World* world) {
    MenuGeometry g = menuGeometry(world);
    return WindowBox{g.left - 1, g.top - 1, g.left + g.width + 1, g.top + g.height + 1};
}

int contextMenuFrame(World* world) {
    Image* screen = screenImage(world->kit);
    int hoveredItem = -1;
    MenuGeometry g = menuGeometry(world);
    // One update for the whole panel, so the window never shows it half drawn.
    lockScreen(world->kit);

    drawPanel(screen, g);

    for (int i = 0; i <= world->lastMenuItem; i++) {
        int r = g.top + MENU_ROW_HEIGHT * i;
        // Strict bounds: the edge columns and the rows between two bands hover nothing.
        if (g.left < world->mouseX && world->mouseX < g.left + g.width && r + MENU_BAND_TOP < world->mouseY &&
            world->mouseY < r + MENU_BAND_BOTTOM) {
            drawLine(screen, g.left + MENU_BAR_INSET, r + MENU_BAR_TOP, g.left + MENU_BAR_INSET + (g.width - MENU_BAR_TRIM),
                     r + MENU_BAR_BOTTOM, MENU_LIGHT, DRAW_FILLED_BOX);
            hoveredItem = i;
        }
        const char* label = world->menuLabels[i];
        int textX = g.left + g.width / 2 - (FONT_SIZE / 2) * (int)std::strlen(label);
        uint32_t colour = (i == MENU_FEED_ITEM && world->cat.hunger < HUNGRY) ? MENU_GREYED : MENU_LABEL;
        drawText(screen, textX, r + MENU_LABEL_DROP, label, colour);
    }
    // The actions run with the screen unlocked: opening the web site hands over
    // to the desktop, which must never wait on our frame buffer.
    unlockScreen(world->kit, g.top - 1, g.top + g.height + 1);

    if ((world->buttons & 1) && world->buttons >= 0 && world->clickLatch == 0 && hoveredItem >= 0) {
        // QUIT leaves the panel on screen: the program ends before any erase.
        if (hoveredItem == MENU_QUIT_ITEM) {
            world->menuMode = 0;
            return 1;
        }
        // A menu moved to fit on the screen lies over the cat: the press that
        // chose from it was the menu's, and must not grab the cat once the
        // window goes back.
        if (world->uiShiftX != 0 || world->uiShiftY != 0) world->menuPressHeld = 1;
        performItem(world, hoveredItem);
    }

    // An unreadable mouse reads as -1, bit 1 included: the menu closes when the
    // pointer leaves the window or another window becomes active.
    if ((world->buttons & 2) && world->clickLatch == 0) {
        world->menuMode = 0;
        world->clickLatch = 1;
    }

    if (world->menuMode == 0)
        drawLine(screen, g.left - 1, g.top - 1, g.left + g.width + 1, g.top + g.height + 1, MASK_COLOUR,
                 DRAW_FILLED_BOX);
    return 0;
}
