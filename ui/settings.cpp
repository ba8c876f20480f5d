// settings.cpp - the settings panel: two colour fields with their lightness
// strips, the socks switch and a live preview of the cat.
//
// The whole panel is drawn again in every pass, over the last one: nothing
// marks the current choice, and the socks highlight goes when the face covers it.
#include "ui/settings.h"
#include <cmath>
#include "pet/world.h"
#include "gfx/colour.h"
#include "gfx/compose.h"
#include "gfx/sheets.h"

namespace {

uint32_t fieldColour(int i, int j, double lightness) {
    Rgb c = hslToRgb((double)i / FIELD_HUE_SPAN, (double)j / FIELD_SAT_SPAN, lightness);
    return packColour(0xFF, c.r, c.g, c.b);
}

// One field and its strip at `top`. A pick does not latch: with the button held,
// every square the mouse passes over is picked, one per pass. Returns 1 when
// the colour was picked.
int colourSection(World* world, Image* screen, int top, int leftPress, uint32_t* colour, double* lightness) {
    int picked = 0;
    int mx = world->mouseX, my = world->mouseY;
    for (int i = 0; i < FIELD_HUE_SPAN; i += FIELD_STEP) {
        for (int j = 0; j <= FIELD_SAT_SPAN; j += FIELD_STEP) {
            uint32_t c = fieldColour(i, j, *lightness);
            int x = FIELD_LEFT + i, y = top + j;
            if (leftPress && x <= mx && mx <= x + FIELD_STEP - 1 && y <= my && my <= y + FIELD_STEP - 1) {
                *colour = c;
                picked = 1;
            }
            drawLine(screen, x, y, x + FIELD_STEP - 1, y + FIELD_STEP - 1, c, DRAW_FILLED_BOX);
        }
    }
    // The strip's left column is the field's last one: a press there picks the
    // square at the old lightness and sets the new one. Its right column picks nothing.
    for (int k = 0; k <= FIELD_SAT_SPAN; k += FIELD_STEP) {
        int level = (int)std::nearbyint((double)k / FIELD_SAT_SPAN * 255.0);
        drawLine(screen, STRIP_LEFT, top + k, STRIP_RIGHT, top + k + FIELD_STEP - 1,
                 0xFF000000u | (uint32_t)level * 0x010101u, DRAW_FILLED_BOX);
        if (leftPress && STRIP_LEFT <= mx && mx < STRIP_RIGHT && top + k <= my && my <= top + k + FIELD_STEP - 1)
            *lightness = (double)k / FIELD_SAT_SPAN;
    }
    return picked;
}

}  // namespace

WindowBox settingsPanelBox() { return WindowBox{0, 0, SETTINGS_PANEL_RIGHT, SETTINGS_PANEL_BOTTOM}; }

void settingsPanelFrame(World* world) {
    Image* screen = screenImage(world->kit);
    int appearanceChanged = 0;
    int leftPress = (world->buttons & 1) && world->buttons > 0 && world->clickLatch == 0;
    // One update for the whole pass, so the window never shows half a panel.
    lockScreen(world->kit);

    drawLine(screen, 0, 0, SETTINGS_PANEL_RIGHT, SETTINGS_PANEL_BOTTOM, MENU_OUTLINE, DRAW_BOX);
    drawLine(screen, 1, 1, SETTINGS_PANEL_RIGHT - 1, SETTINGS_PANEL_BOTTOM - 1, MENU_FACE, DRAW_FILLED_BOX);
    drawLine(screen, 1, 1, SETTINGS_PANEL_RIGHT - 1, 1, MENU_LIGHT, DRAW_LINE);
    drawLine(screen, 1, 1, 1, SETTINGS_PANEL_BOTTOM - 1, MENU_LIGHT, DRAW_LINE);

    drawText(screen, FIELD_LEFT, BODY_FIELD_TOP - SETTINGS_LABEL_GAP, "BODY COLOUR", MENU_LABEL);
    appearanceChanged |= colourSection(world, screen, BODY_FIELD_TOP, leftPress, &world->appearance.bodyColour,
                                       &world->bodyLightness);
    drawText(screen, FIELD_LEFT, EYE_FIELD_TOP - SETTINGS_LABEL_GAP, "EYE COLOUR", MENU_LABEL);
    appearanceChanged |= colourSection(world, screen, EYE_FIELD_TOP, leftPress, &world->appearance.eyeColour,
                                       &world->eyeLightness);

    // The switch latches, so a held press switches once. Its rows reach one
    // below the highlight box.
    if (SOCKS_ROW_LEFT <= world->mouseX && world->mouseX < SOCKS_ROW_RIGHT && SOCKS_HIT_TOP <= world->mouseY &&
        world->mouseY <= SOCKS_HIT_BOTTOM) {
        drawLine(screen, SOCKS_ROW_LEFT - 1, SOCKS_HIT_TOP, SOCKS_ROW_RIGHT, SOCKS_ROW_TOP, SOCKS_HIGHLIGHT,
                 DRAW_FILLED_BOX);
        if (leftPress) {
            world->clickLatch = 1;
            world->appearance.socks = world->appearance.socks == 0 ? 1 : 0;
            appearanceChanged = 1;
        }
    }
    drawText(screen, FIELD_LEFT, SOCKS_ROW_TOP - SETTINGS_LABEL_GAP,
             world->appearance.socks != 0 ? "SOCKS ON" : "SOCKS OFF", MENU_LABEL);

    // The preview shows a change in the pass that made it.
    if (appearanceChanged) recolourSheets(world->kit, &world->cat, &world->appearance);
    boundFrame(&world->cat);
    drawCatCell(world);

    // An unreadable mouse reads as -1, bit 1 included: the panel closes when the
    // pointer leaves the window or another window becomes active.
    if ((world->buttons & 2) && world->clickLatch == 0) {
        world->menuMode = 0;
        world->clickLatch = 1;
        // A panel moved to fit on the screen lies over the cat: a left press
        // still held from it was the panel's, and must not grab the cat once
        // the window goes back.
        if ((world->uiShiftX != 0 || world->uiShiftY != 0) && world->buttons > 0 && (world->buttons & 1))
            world->menuPressHeld = 1;
        drawLine(screen, 0, 0, SETTINGS_PANEL_RIGHT, SETTINGS_PANEL_BOTTOM, MASK_COLOUR, DRAW_FILLED_BOX);
    }
    unlockScreen(world->kit, 0, world->windowHeight - 1);
}
