// motion.cpp - see motion.h.
#include "pet/motion.h"
#include <cmath>
#include "pet/cursor_play.h"
#include "pet/monitors.h"

int32_t clampToInt32(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return (int32_t)v;
}

int32_t roundToInt(double v) {
    // nearbyint follows the default rounding mode, which sends halves to even.
    double r = std::nearbyint(v);
    if (r != r) return 0;
    if (r <= (double)INT32_MIN) return INT32_MIN;
    if (r >= (double)INT32_MAX) return INT32_MAX;
    return (int32_t)r;
}

int reachesFeet(const SurfaceRect& surface, int64_t feet) { return surface.bottom > feet ? 1 : 0; }

namespace {

// Back to front, so that a window in front which covers the cat throws away
// what the windows behind it offered. *index: the surface whose top is the
// line, or -1 for the floor.
int64_t groundLine(const SurfaceRect* surfaces, int surfaceCount, int64_t floorLine, int32_t px, int32_t py, int* index) {
    // Wide arithmetic: a desktop may report any rectangle, and x + 32, py + 48
    // or top - 48 must not wrap.
    const int64_t probe = (int64_t)px + PROBE_OFFSET;
    const int64_t feet = (int64_t)py + FOOT_OFFSET;
    int64_t result = floorLine;
    int found = -1;
    for (int i = surfaceCount - 1; i >= 0; i--) {
        const SurfaceRect& s = surfaces[i];
        if (s.left <= probe && probe <= s.right && reachesFeet(s, feet)) {
            int64_t e = (int64_t)s.top - FOOT_OFFSET;
            if (py > e) {
                result = floorLine;
                found = -1;
            } else if (e < result) {
                result = e;
                found = i;
            }
        }
    }
    *index = found;
    return result;
}

}  // namespace

int32_t groundUnder(const SurfaceRect* surfaces, int surfaceCount, int workAreaHeight, int32_t px, int32_t py) {
    int index = -1;
    return clampToInt32(groundLine(surfaces, surfaceCount, (int64_t)workAreaHeight - FOOT_OFFSET, px, py, &index));
}

int32_t groundAt(const World* world, int32_t px, int32_t py, int* surfaceIndex) {
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    int index = -1;
    int64_t line = groundLine(world->surfaces, world->surfaceCount, floorLineAt(&desktop, px, py), px, py, &index);
    if (surfaceIndex) *surfaceIndex = index;
    return clampToInt32(line);
}

int groundedTest(const Actor* cat) {
    // A falling cat is caught one frame early, while still up to vy + 1 above
    // the line, so that it is never drawn below it.
    if (cat->vy > 0) return roundToInt(cat->y + cat->vy + 1.0) >= cat->groundY ? 1 : 0;
    return cat->y == cat->groundY ? 1 : 0;
}

void freeFallStep(Actor* cat) {
    if (cat->vy < MAX_FALL_SPEED) cat->vy += GRAVITY;
    if (cat->vy > MAX_FALL_SPEED) cat->vy = MAX_FALL_SPEED;
    if (cat->vy < -MAX_FALL_SPEED) cat->vy = -MAX_FALL_SPEED;
    cat->vx *= AIR_DRAG;
    if (cat->vx > MAX_FALL_SPEED) cat->vx = MAX_FALL_SPEED;
    if (cat->vx < -MAX_FALL_SPEED) cat->vx = -MAX_FALL_SPEED;
    cat->facing = cat->vx > 0 ? 1 : 0;
    cat->sequence = cat->vy < 0 ? LEAP_SEQUENCE : FALL_SEQUENCE;
}

void flightStep(World* world) {
    Actor* cat = &world->cat;
    catchTest(world);
    cat->vx *= AIR_DRAG;
    if (cat->vy < MAX_FALL_SPEED) cat->vy += GRAVITY;
    cat->sequence = cat->vy < 0 ? LEAP_SEQUENCE : FALL_SEQUENCE;
}

void landAirborne(Actor* cat) {
    cat->y = cat->groundY;
    cat->state = Idle;
    cat->stateTicks = 0;
    cat->vy = 0;
}

void walkStep(Actor* cat, int direction) {
    bool run = cat->energy > RUN_ENERGY;
    cat->sequence = run ? RUN_SEQUENCE : WALK_SEQUENCE;
    cat->vx = direction * (run ? RUN_SPEED : WALK_SPEED);
    cat->facing = direction > 0 ? 1 : 0;
    cat->stateTicks = 0;
}

void jumpAtLedge(Actor* cat) {
    cat->state = Airborne;
    cat->vx = cat->facing == 0 ? -JUMP_VX : JUMP_VX;
    cat->vy = JUMP_VY;
}

void checkGroundAhead(World* world) {
    Actor* cat = &world->cat;
    int32_t px = roundToInt(cat->x + cat->vx);
    int32_t py = roundToInt(cat->y + cat->vy);
    int32_t g = groundAt(world, px, py, nullptr);
    if (g == cat->groundY) return;
    double u = drawUnit(world);
    if (world->carryingCursor != 1) {
        // Otherwise it walks on and falls once the ground under it is gone.
        if (u < LEDGE_CHANCE) jumpAtLedge(cat);
    } else if (u < LEDGE_CHANCE) {
        cat->vx = -cat->vx;
        cat->facing = 1 - cat->facing;
    } else {
        jumpAtLedge(cat);
    }
}

void clampAndSnap(World* world) {
    Actor* cat = &world->cat;
    const int32_t half = cat->width >> 1;
    // Held at the edges of the monitors it is on (monitors.h): half over the
    // desktop's outer edges, as at a single screen's, wholly inside a wall.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    const MonitorSpan span = spanAt(&desktop, (int64_t)cat->x + half, (int64_t)cat->y + (cat->height >> 1));
    // At a wall the cat stops exactly where the walking rules stop a new walk,
    // so a walk that ran into it does not set off again; one in the air bounces.
    const bool standing = world->grounded == 1;
    if (span.leftWall) {
        if (cat->x < span.left) {
            cat->x = clampToInt32(span.left);
            cat->vx = standing ? 0.0 : cat->vx * EDGE_BOUNCE;
        }
    } else if (cat->x < span.left - half) {
        cat->x = clampToInt32(span.left + 1 - half);
        cat->vx *= EDGE_BOUNCE;
    }
    if (cat->y < span.top) {
        cat->y = clampToInt32(span.top + 1);
        cat->vy = TOP_RESET_VY;
    }
    if (span.rightWall) {
        if (cat->x > span.right - cat->width) {
            cat->x = clampToInt32(span.right - cat->width);
            cat->vx = standing ? 0.0 : cat->vx * EDGE_BOUNCE;
        }
    } else if (cat->x > span.right - half) {
        cat->x = clampToInt32(span.right - half - 1);
        cat->vx *= EDGE_BOUNCE;
    }
    if (cat->state != Dragged && world->grounded == 1) cat->y = cat->groundY;
}

void integrate(Actor* cat) {
    cat->prevX = cat->x;
    cat->prevY = cat->y;
    // No fractional position is kept: a speed below half a pixel does not move.
    cat->y = roundToInt(cat->y + cat->vy);
    cat->x = roundToInt(cat->x + cat->vx);
}

void releaseDrag(World* world) {
    Actor* cat = &world->cat;
    if ((world->buttons & 1) || world->buttons < 0 || world->dragActive < 0 || cat->state != Dragged) return;
    cat->state = Idle;
    // In doubles: the platform may report any cursor position.
    cat->vx = ((double)world->cursorX - world->prevCursorX) * THROW_FACTOR;
    cat->vy = ((double)world->cursorY - world->prevCursorY) * THROW_FACTOR;
    cat->y = clampToInt32((int64_t)cat->y - THROW_LIFT);
    world->dragActive = -1;
}

void forgetEndedDrag(World* world) {
    if (world->cat.state != Dragged) world->dragActive = -1;
}
