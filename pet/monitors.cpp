// monitors.cpp - see monitors.h.
#include "pet/monitors.h"
#include <cmath>
#include "pet/survey.h"

namespace {

// Half-open test: left and top are inside, while right and bottom are one past the last column and
// row, as in ScreenRect.
bool holds(const ScreenRect& r, int64_t x, int64_t y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// How far the point lies outside the rectangle, squared; 0 inside.
int64_t distance2(const ScreenRect& r, int64_t x, int64_t y) {
    // Each axis measures to the nearest column inside the rectangle, so beyond the right edge it
    // counts from right - 1. For example, with left 0, right 100 and x 105, dx is 105 - 99 = 6.
    int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - (r.right - 1) : 0);
    int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

}  // namespace

// A layout that reports no monitors is the hand-built case. Then *single is filled with one
// monitor whose work and full areas are both the World's work area, with a scale of 1.
const DesktopLayout* layoutOf(const World* world, DesktopLayout* single) {
    if (world->desktop.monitorCount > 0) return &world->desktop;
    single->monitorCount = 1;
    const ScreenRect area{0, 0, world->workAreaWidth, world->workAreaHeight};
    single->monitors[0] = Monitor{area, area};
    single->scale = 1;
    return single;
}

int monitorNear(const DesktopLayout* desktop, int64_t x, int64_t y) {
    int best = 0;
    // The comparison is strict, so on a tie the lower index wins. Any monitor holding the point
    // has distance 0, so the first such monitor is chosen. With no monitors the result is 0.
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < desktop->monitorCount && i < MONITOR_CAPACITY; i++) {
        int64_t d = distance2(desktop->monitors[i].workArea, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

MonitorSpan spanAt(const DesktopLayout* desktop, int64_t x, int64_t y) {
    const int count = desktop->monitorCount < MONITOR_CAPACITY ? desktop->monitorCount : MONITOR_CAPACITY;
    const ScreenRect& home = desktop->monitors[monitorNear(desktop, x, y)].workArea;
    // The span starts as the home work area's columns and top, with no walls.
    MonitorSpan span{home.left, home.right, home.top, 0, 0};
    // Each pass joins at least one more monitor or ends the loop, so count
    // passes are enough.
    for (int pass = 0; pass < count; pass++) {
        bool grown = false;
        for (int i = 0; i < count; i++) {
            const ScreenRect& r = desktop->monitors[i].workArea;
            if (r.top <= y && y < r.bottom) {
                // A monitor counts as beside the span when it shows row y and touches or overlaps
                // an edge. For example, home 0..1920 and a neighbour starting at 1920 gives
                // span.right 3840.
                if (r.left <= span.right && r.right > span.right) span.right = r.right, grown = true;
                if (r.right >= span.left && r.left < span.left) span.left = r.left, grown = true;
            }
            // Upward growth uses only monitors showing column x whose bottom reaches the current
            // top.
            if (r.left <= x && x < r.right && r.bottom >= span.top && r.top < span.top) span.top = r.top, grown = true;
        }
        if (!grown) break;
    }
    // A wall is set when any monitor, at any row, extends past that edge of the grown span.
    for (int i = 0; i < count; i++) {
        const ScreenRect& r = desktop->monitors[i].workArea;
        if (r.left < span.left) span.leftWall = 1;
        if (r.right > span.right) span.rightWall = 1;
    }
    return span;
}

int64_t floorLineAt(const DesktopLayout* desktop, int64_t px, int64_t py) {
    // The floor belongs to the monitor under the cat's middle, not its corner.
    const ScreenRect& r = desktop->monitors[monitorNear(desktop, px + MIDDLE_OFFSET, py + MIDDLE_OFFSET)].workArea;
    return (int64_t)r.bottom - FOOT_OFFSET;
}

int64_t desktopRight(const DesktopLayout* desktop) {
    // With no monitors the result stays INT64_MIN.
    int64_t right = INT64_MIN;
    for (int i = 0; i < desktop->monitorCount && i < MONITOR_CAPACITY; i++)
        if (desktop->monitors[i].workArea.right > right) right = desktop->monitors[i].workArea.right;
    return right;
}

void holdLayout(DesktopLayout* desktop) {
    // An empty report becomes one default Monitor, so monitors[0] can always be read as the
    // primary.
    if (desktop->monitorCount < 1) {
        desktop->monitorCount = 1;
        desktop->monitors[0] = Monitor{};
    }
    if (desktop->monitorCount > MONITOR_CAPACITY) desktop->monitorCount = MONITOR_CAPACITY;
    if (desktop->scale < 1) desktop->scale = 1;
}

void takeDesktop(World* world) {
    queryDesktop(world->kit, &world->desktop);
    holdLayout(&world->desktop);
    const ScreenRect& primary = world->desktop.monitors[0].workArea;
    world->workAreaWidth = primary.right - primary.left;
    world->workAreaHeight = primary.bottom - primary.top;
}

void adoptDesktop(World* world) {
    takeDesktop(world);
    const ScreenRect& primary = world->desktop.monitors[0].workArea;
    // The windows are surveyed before the dragged-cat return, so a dragged cat still gets the new
    // surfaces.
    surveyWindows(world);

    Actor* cat = &world->cat;
    if (cat->state == Dragged) return;
    const int64_t midX = (int64_t)cat->x + MIDDLE_OFFSET, midY = (int64_t)cat->y + MIDDLE_OFFSET;
    const DesktopLayout* desktop = &world->desktop;
    for (int i = 0; i < desktop->monitorCount; i++)
        if (holds(desktop->monitors[i].workArea, midX, midY)) return;

    int column = -1;
    // The first monitor, in index order, that spans the middle's column is used. The cat lands one
    // pixel below its top.
    for (int i = 0; i < desktop->monitorCount && column < 0; i++) {
        const ScreenRect& r = desktop->monitors[i].workArea;
        if (r.left <= midX && midX < r.right) column = i;
    }
    if (column >= 0) {
        dropCatFrom(world, cat->x, desktop->monitors[column].workArea.top + 1);
    } else {
        // One draw picks the column. For example, a draw of 0.25 over a width of 1920 gives
        // primary.left + 480.
        dropCatFrom(world, primary.left + (int32_t)std::nearbyint(drawUnit(world) * world->workAreaWidth),
                    primary.top + 1);
    }
}

void dropCatFrom(World* world, int32_t x, int32_t y) {
    Actor* cat = &world->cat;
    cat->x = x;
    cat->y = y;
    // The previous position equals the new one, so nothing reads a jump as motion.
    cat->prevX = cat->x;
    cat->prevY = cat->y;
    cat->vx = cat->vy = 0;
    cat->state = Idle;
    cat->sequence = SIT_SEQUENCE;
    cat->frame = 0;
    cat->stateTicks = 0;
    world->food.stateTicks = -1;
}
