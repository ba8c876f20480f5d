// cursor_play.cpp - see cursor_play.h.
#include "pet/cursor_play.h"
#include <cmath>
#include "pet/world.h"
#include "pet/monitors.h"
#include "pet/motion.h"

namespace {

// Offsets of the cursor from the cat, in wide integers: the platform may report
// any cursor position and none of these may wrap.
struct Offset {
    int64_t dx, dy, d2;
};

Offset cursorOffset(const World* world) {
    Offset o;
    o.dx = (int64_t)world->cursorX - world->cat.x - MIDDLE_OFFSET;
    o.dy = (int64_t)world->cursorY - world->cat.y - MIDDLE_OFFSET;
    o.d2 = o.dx * o.dx + o.dy * o.dy;
    return o;
}

// The cat moves the real cursor. Live, the desktop is read back at once, so
// the frames computed after this one hold the cursor where it now is (the
// desktop may have kept it inside the screen); computed ahead, a move
// anywhere but where the cursor is already is a change the user would see.
void moveCursor(World* world, int x, int y) {
    if (!world->kit) {
        if (x != world->deskCursorX || y != world->deskCursorY) world->changeSeen = 1;
        return;
    }
    setCursorPos(world->kit, x, y);
    getCursorPos(world->kit, &world->deskCursorX, &world->deskCursorY);
}

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

void backToIdle(Actor* cat) {
    cat->stateTicks = 0;
    cat->state = Idle;
}

// Both batting actions: the picture, a nudge while the cursor is in reach, and
// three ticks of it at most.
void swat(World* world, int sequence, int64_t reachD2, int64_t maxDy, int sideways) {
    Actor* cat = &world->cat;
    if (!world->grounded) {
        backToIdle(cat);
        return;
    }
    cat->sequence = sequence;
    Offset o = cursorOffset(world);
    bool inReach = sideways ? (o.d2 < reachD2 && magnitude(o.dy) <= maxDy)
                            : (o.d2 < reachD2 && magnitude(o.dx) <= maxDy);
    // Gentle: the paw goes out all the same, and the cursor stays where the user put it.
    if (inReach && !world->gentle) {
        double u1 = drawUnit(world);
        double u2 = drawUnit(world);
        int64_t towards = cat->facing == 1 ? 1 : -1;
        int64_t x, y;
        if (sideways) {
            x = (int64_t)world->cursorX + towards * ((int64_t)std::floor(7 * u2) + 2);
            y = (int64_t)world->cursorY - (int64_t)std::floor(7 * u1) - 1;
        } else {
            x = (int64_t)world->cursorX + towards * (int64_t)std::floor(2 * u2);
            y = (int64_t)world->cursorY - (int64_t)std::floor(7 * u1) - 2;
        }
        moveCursor(world, clampToInt32(x), clampToInt32(y));
    }
    if (cat->stateTicks >= SWAT_TICKS) backToIdle(cat);
}

}  // namespace

CursorPoint mouthPosition(const Actor* cat) {
    // frame & 1 is the parity of negative values too (-1 -> 1), unlike frame % 2.
    int64_t p = cat->frame & 1;
    int64_t f = cat->facing;
    return CursorPoint{clampToInt32((int64_t)cat->x + MOUTH_LEFT + MOUTH_TURNED * f - MOUTH_BOB * f * p),
                       clampToInt32((int64_t)cat->y + MOUTH_DROP - MOUTH_BOB * p)};
}

void holdCursorAtMouth(World* world) {
    if (world->carryingCursor != 1) return;
    // Switched gentle while the cat had it: it is let go where it is.
    if (world->gentle) {
        world->carryingCursor = -1;
        return;
    }
    CursorPoint m = mouthPosition(&world->cat);
    moveCursor(world, m.x, m.y);
    world->heldCursorX = m.x;
    world->heldCursorY = m.y;
    if (world->buttons > 0 && (world->buttons & 3)) {
        world->carryingCursor = -1;
        // The same click picks the cat up; dropped beside the cursor it would
        // have it in its mouth again before the user could take it away.
        world->catchCalmUntil = world->lastFrameTime + FREED_CURSOR_CALM;
    }
}

void swatUpAction(World* world) { swat(world, SWAT_UP_SEQUENCE, SWAT_UP_REACH2, SWAT_NUDGE_SPREAD, 0); }

void swatSideAction(World* world) { swat(world, SWAT_SIDE_SEQUENCE, SWAT_SIDE_REACH2, SWAT_NUDGE_SPREAD, 1); }

void stalkingAction(World* world) {
    Actor* cat = &world->cat;
    cat->vx = 0;
    cat->sequence = CROUCH_SEQUENCE;
    const int64_t x = cat->x, y = cat->y;
    cat->facing = world->cursorX > x + MIDDLE_OFFSET ? 1 : 0;
    if (cat->stateTicks < STALK_ABORT_TICKS &&
        (world->cursorY < y - STALK_LEAVE_UP || world->cursorX < x - STALK_LEAVE_LEFT ||
         world->cursorX > x + STALK_LEAVE_RIGHT))
        cat->state = Idle;
    // The pounce is tried even after an abort in the same frame, and wins.
    if (cat->stateTicks >= POUNCE_SETTLE_TICKS && drawUnit(world) < POUNCE_CHANCE) {
        cat->state = Airborne;
        cat->vy = (double)world->cursorY - (double)y - MIDDLE_OFFSET;
        if (cat->vy > POUNCE_MIN_RISE) cat->vy = POUNCE_MIN_RISE;
        cat->vx = (double)world->cursorX - (double)x - MIDDLE_OFFSET;
        if (cat->vy < POUNCE_MAX_RISE) cat->vy = POUNCE_MAX_RISE;
        if (cat->vx > POUNCE_MAX_VX) cat->vx = POUNCE_MAX_VX;
        if (cat->vx < -POUNCE_MAX_VX) cat->vx = -POUNCE_MAX_VX;
    }
}

void catchTest(World* world) {
    const Actor* cat = &world->cat;
    const int64_t x = cat->x, y = cat->y;
    if (world->gentle || world->lastFrameTime < world->catchCalmUntil) return;
    if (x + CATCH_INSET <= world->cursorX && world->cursorX <= x + cat->width - CATCH_INSET &&
        y + CATCH_INSET <= world->cursorY && world->cursorY <= y + cat->height - CATCH_INSET) {
        world->carryingCursor = 1;
        world->heldCursorX = world->cursorX;
        world->heldCursorY = world->cursorY;
    }
}

void carryingWalk(World* world) {
    Actor* cat = &world->cat;
    // Decided on the facing the cat comes in with; at an edge of the monitors it
    // is on it only turns this frame and sets off the other way in the next.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    const MonitorSpan span =
        spanAt(&desktop, (int64_t)cat->x + (cat->width >> 1), (int64_t)cat->y + (cat->height >> 1));
    if (cat->facing == 0) {
        if (cat->x > span.left) walkStep(cat, -1);
        else cat->facing = 1;
    } else {
        if ((int64_t)cat->x < span.right - cat->width) walkStep(cat, 1);
        else cat->facing = 0;
    }
    cat->stateTicks = 0;
    checkGroundAhead(world);
}

void letGoByChance(World* world) {
    if (world->grounded == 1 && drawUnit(world) < LET_GO_CHANCE) world->carryingCursor = -1;
}
