// cursor_play.cpp - see cursor_play.h.
#include "pet/cursor_play.h"
#include <cmath>
#include "app/app.h"
#include "pet/monitors.h"
#include "pet/motion.h"

namespace {

// Offsets of the cursor from the cat, in wide integers: the platform may report
// any cursor position and none of these may wrap.
struct Offset {
    int64_t dx, dy, d2;
};

Offset cursorOffset(const App* app) {
    Offset o;
    o.dx = (int64_t)app->cursorX - app->cat.x - MIDDLE_OFFSET;
    o.dy = (int64_t)app->cursorY - app->cat.y - MIDDLE_OFFSET;
    o.d2 = o.dx * o.dx + o.dy * o.dy;
    return o;
}

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

void backToIdle(Actor* cat) {
    cat->stateTicks = 0;
    cat->state = Idle;
}

// Both batting actions: the picture, a nudge while the cursor is in reach, and
// three ticks of it at most.
void swat(App* app, int sequence, int64_t reachD2, int64_t maxDy, int sideways) {
    Actor* cat = &app->cat;
    if (!app->grounded) {
        backToIdle(cat);
        return;
    }
    cat->sequence = sequence;
    Offset o = cursorOffset(app);
    bool inReach = sideways ? (o.d2 < reachD2 && magnitude(o.dy) <= maxDy)
                            : (o.d2 < reachD2 && magnitude(o.dx) <= maxDy);
    // Gentle: the paw goes out all the same, and the cursor stays where the user put it.
    if (inReach && !app->gentle) {
        double u1 = randomUnit(app->kit);
        double u2 = randomUnit(app->kit);
        int64_t towards = cat->facing == 1 ? 1 : -1;
        int64_t x, y;
        if (sideways) {
            x = (int64_t)app->cursorX + towards * ((int64_t)std::floor(7 * u2) + 2);
            y = (int64_t)app->cursorY - (int64_t)std::floor(7 * u1) - 1;
        } else {
            x = (int64_t)app->cursorX + towards * (int64_t)std::floor(2 * u2);
            y = (int64_t)app->cursorY - (int64_t)std::floor(7 * u1) - 2;
        }
        setCursorPos(app->kit, clampToInt32(x), clampToInt32(y));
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

void holdCursorAtMouth(App* app) {
    if (app->carryingCursor != 1) return;
    // Switched gentle while the cat had it: it is let go where it is.
    if (app->gentle) {
        app->carryingCursor = -1;
        return;
    }
    CursorPoint m = mouthPosition(&app->cat);
    setCursorPos(app->kit, m.x, m.y);
    app->heldCursorX = m.x;
    app->heldCursorY = m.y;
    if (app->buttons > 0 && (app->buttons & 3)) {
        app->carryingCursor = -1;
        // The same click picks the cat up; dropped beside the cursor it would
        // have it in its mouth again before the user could take it away.
        app->catchCalmUntil = app->lastFrameTime + FREED_CURSOR_CALM;
    }
}

void swatUpAction(App* app) { swat(app, SWAT_UP_SEQUENCE, SWAT_UP_REACH2, SWAT_NUDGE_SPREAD, 0); }

void swatSideAction(App* app) { swat(app, SWAT_SIDE_SEQUENCE, SWAT_SIDE_REACH2, SWAT_NUDGE_SPREAD, 1); }

void stalkingAction(App* app) {
    Actor* cat = &app->cat;
    cat->vx = 0;
    cat->sequence = CROUCH_SEQUENCE;
    const int64_t x = cat->x, y = cat->y;
    cat->facing = app->cursorX > x + MIDDLE_OFFSET ? 1 : 0;
    if (cat->stateTicks < STALK_ABORT_TICKS &&
        (app->cursorY < y - STALK_LEAVE_UP || app->cursorX < x - STALK_LEAVE_LEFT || app->cursorX > x + STALK_LEAVE_RIGHT))
        cat->state = Idle;
    // The pounce is tried even after an abort in the same frame, and wins.
    if (cat->stateTicks >= POUNCE_SETTLE_TICKS && randomUnit(app->kit) < POUNCE_CHANCE) {
        cat->state = Airborne;
        cat->vy = (double)app->cursorY - (double)y - MIDDLE_OFFSET;
        if (cat->vy > POUNCE_MIN_RISE) cat->vy = POUNCE_MIN_RISE;
        cat->vx = (double)app->cursorX - (double)x - MIDDLE_OFFSET;
        if (cat->vy < POUNCE_MAX_RISE) cat->vy = POUNCE_MAX_RISE;
        if (cat->vx > POUNCE_MAX_VX) cat->vx = POUNCE_MAX_VX;
        if (cat->vx < -POUNCE_MAX_VX) cat->vx = -POUNCE_MAX_VX;
    }
}

void catchTest(App* app) {
    const Actor* cat = &app->cat;
    const int64_t x = cat->x, y = cat->y;
    if (app->gentle || app->lastFrameTime < app->catchCalmUntil) return;
    if (x + CATCH_INSET <= app->cursorX && app->cursorX <= x + cat->width - CATCH_INSET && y + CATCH_INSET <= app->cursorY &&
        app->cursorY <= y + cat->height - CATCH_INSET) {
        app->carryingCursor = 1;
        app->heldCursorX = app->cursorX;
        app->heldCursorY = app->cursorY;
    }
}

void carryingWalk(App* app) {
    Actor* cat = &app->cat;
    // Decided on the facing the cat comes in with; at an edge of the monitors it
    // is on it only turns this frame and sets off the other way in the next.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(app, &single);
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
    checkGroundAhead(app);
}

void letGoByChance(App* app) {
    if (app->grounded == 1 && randomUnit(app->kit) < LET_GO_CHANCE) app->carryingCursor = -1;
}
