// on_screen.cpp - see on_screen.h.
#include "ui/on_screen.h"
#include "pet/world.h"
#include "gfx/compose.h"
#include "pet/monitors.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

// How far to move [low, high] (inclusive) to lie inside [begin, end): as little
// as possible; a box larger than the area keeps its start inside.
int64_t shiftInto(int64_t low, int64_t high, int64_t begin, int64_t end) {
    int64_t shift = 0;
    if (high + 1 > end) shift = end - (high + 1);
    if (low + shift < begin) shift = begin - low;
    return shift;
}

}  // namespace

void keepUiOnScreen(World* world) {
    if (world->menuMode == 0) return;
    const WindowBox box = world->menuMode == 1 ? menuBox(world) : settingsPanelBox();
    const Actor& cat = world->cat;
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    const ScreenRect& area =
        desktop.monitors[monitorNear(&desktop, (int64_t)cat.x + MIDDLE_OFFSET, (int64_t)cat.y + MIDDLE_OFFSET)].workArea;
    const int shiftX =
        (int)shiftInto((int64_t)world->windowX + box.left, (int64_t)world->windowX + box.right, area.left, area.right);
    const int shiftY = (int)shiftInto((int64_t)world->windowY + box.top, (int64_t)world->windowY + box.bottom, area.top,
                                      area.bottom);
    // Where the cat is drawn in a window that has not moved: where the last
    // simulation frame put it. The offsets now in use are no guide once the
    // panel has moved the window, as the panel leaves the cat where it was.
    const int homeX = world->composed.offsetX, homeY = world->composed.offsetY;
    // Beside the menu the cat stays where it is on the desktop, so it moves the
    // other way in the window. The panel's cat is its preview, part of the
    // panel: a moved panel looks just as one that did not move.
    const int offsetX = world->menuMode == 2 ? homeX : homeX - shiftX;
    const int offsetY = world->menuMode == 2 ? homeY : homeY - shiftY;
    if (shiftX == world->uiShiftX && shiftY == world->uiShiftY && offsetX == world->windowOffsetX &&
        offsetY == world->windowOffsetY)
        return;

    // The menu or panel draws itself over this in the same frame.
    lockScreen(world->kit);
    clearWindow(world);
    world->windowOffsetX = offsetX;
    world->windowOffsetY = offsetY;
    drawCatCell(world);
    drawFoodBowl(world);
    unlockScreen(world->kit, -1, -1);
    world->uiShiftX = shiftX;
    world->uiShiftY = shiftY;
    moveWindow(world->kit, world->windowX + shiftX, world->windowY + shiftY);
}
