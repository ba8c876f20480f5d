// behaviour.cpp - see behaviour.h.
#include "pet/behaviour.h"
#include "pet/world.h"
#include "pet/cursor_play.h"
#include "pet/monitors.h"
#include "pet/motion.h"

namespace {

const char* const SLEEP_LABEL = "SLEEP";
const char* const WAKE_LABEL = "WAKE UP";

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

void setState(Actor* cat, int32_t state, int32_t sequence) {
    cat->state = state;
    cat->sequence = sequence;
    cat->frame = 0;
    cat->stateTicks = 0;
}

// The sound is fire and forget: the state changes whether it plays or not.
void meow(World* world) {
    if (!world->quiet) {
        if (world->kit) playMeow(world->kit);
        else world->changeSeen = 1;
    }
    setState(&world->cat, Meowing, MEOW_SEQUENCE);
}

// Play tests, in order. Only the first whose tick and distance conditions hold
// is pursued, even when its hunger condition or its draw then fails.
void playTests(World* world, int64_t dx, int64_t dy, int64_t d2) {
    Actor* cat = &world->cat;
    const bool fed = cat->hunger < HUNGRY;
    if (cat->stateTicks >= PLAY_SETTLE_TICKS && d2 < SWAT_UP_REACH2 && magnitude(dx) <= SWAT_UP_SPREAD) {
        if (fed && drawUnit(world) < SWAT_CHANCE) {
            setState(cat, SwatUp, SWAT_UP_SEQUENCE);
            cat->vx = 0;
        }
    } else if (cat->stateTicks >= PLAY_SETTLE_TICKS && d2 < SWAT_SIDE_REACH2 && magnitude(dy) <= SWAT_SIDE_SPREAD) {
        if (fed && drawUnit(world) < SWAT_CHANCE) {
            setState(cat, SwatSide, SWAT_SIDE_SEQUENCE);
            cat->vx = 0;
        }
    } else if (cat->stateTicks >= STALK_SETTLE_TICKS && STALK_NEAR2 <= d2 && d2 < STALK_FAR2) {
        if (fed && drawUnit(world) < STALK_CHANCE) {
            // The crouch starts from whatever sequence and frame the cat shows.
            cat->state = Stalking;
            cat->stateTicks = 0;
            cat->vx = 0;
        }
    } else if (cat->stateTicks >= MEOW_IDLE_TICKS) {
        if (drawUnit(world) < MEOW_CHANCE) meow(world);
    }
}

void followCursor(World* world) {
    Actor* cat = &world->cat;
    const int64_t x = cat->x, middle = x + cat->width / 2, cursorX = world->cursorX;
    if (cursorX < middle && cat->facing == 1) {
        cat->facing = 0;
        cat->stateTicks = 0;
        cat->state = Turning;
        cat->sequence = TURN_SEQUENCE;
    }
    if (cursorX > middle && cat->facing == 0) {
        cat->facing = 1;
        cat->stateTicks = 0;
        cat->state = Turning;
        cat->sequence = TURN_SEQUENCE;
    }
    // The edges of the monitors it is on stop only new walking: a walk under
    // way runs on into the side clamps.
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    const MonitorSpan span = spanAt(&desktop, middle, (int64_t)cat->y + (cat->height >> 1));
    if (cursorX - MIDDLE_OFFSET < x - cat->width && x > span.left) walkStep(cat, -1);
    if (cursorX - MIDDLE_OFFSET > x + cat->width && x < span.right - cat->width) walkStep(cat, 1);
    checkGroundAhead(world);
}

// Every step runs; one that changes the state does not stop the later ones and
// the last write of the frame wins.
void idleGrounded(World* world) {
    Actor* cat = &world->cat;
    if (cat->sequence == WALK_SEQUENCE || cat->sequence == RUN_SEQUENCE) {
        // vx keeps its value, so a walk goes on for 6 ticks after the last frame
        // that set it.
        if (cat->stateTicks >= WALK_ON_TICKS) {
            cat->sequence = STAND_SEQUENCE;
            cat->vx = 0;
        }
    } else {
        if (cat->stateTicks < STAND_TICKS) cat->sequence = STAND_SEQUENCE;
        if (cat->stateTicks == STAND_TICKS) cat->sequence = SIT_SEQUENCE;
        cat->vx = 0;
    }

    cat->y = cat->groundY;
    const int64_t dx = (int64_t)world->cursorX - cat->x - MIDDLE_OFFSET;
    const int64_t dy = (int64_t)world->cursorY - cat->y - MIDDLE_OFFSET;
    const int64_t d2 = dx * dx + dy * dy;

    if (cat->sequence != WALK_SEQUENCE && cat->sequence != RUN_SEQUENCE) playTests(world, dx, dy, d2);

    if (cat->vy > 0) {
        cat->vy = 0;
        cat->stateTicks = 0;
    }

    if (world->carryingCursor == 1) carryingWalk(world);
    // A cursor at or beyond the right of every work area is not followed; a
    // walk under way runs out by itself.
    else {
        DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
        if (world->cursorX < desktopRight(&desktop)) followCursor(world);
    }

    if (cat->hunger > HUNGRY && drawUnit(world) < HUNGRY_MEOW_CHANCE) {
        meow(world);
        cat->vx = 0;
        world->carryingCursor = -1;
    }
}

void eating(World* world) {
    Actor* cat = &world->cat;
    Actor* food = &world->food;
    if (!world->grounded) {
        food->stateTicks = -1;
        cat->state = Idle;
        cat->stateTicks = 0;
        return;
    }
    // hunger > 0 keeps hunger - 10 from wrapping; energy < 3000 keeps energy + 5.
    if (cat->hunger > 0) {
        cat->hunger -= EAT_HUNGER_STEP;
        if (cat->energy < ENERGY_MAX) cat->energy += EAT_ENERGY_STEP;
    }
    cat->vx = 0;
    if (cat->hunger < 0) cat->hunger = 0;
    cat->sequence = EAT_SEQUENCE;
    food->frame = foodStage(cat->hunger);
    if (cat->hunger == 0 && cat->stateTicks > EAT_DONE_TICKS) {
        cat->state = Idle;
        cat->stateTicks = 0;
        food->stateTicks = -1;
    }
}

}  // namespace

int32_t foodStage(int32_t hunger) {
    int64_t h = hunger;
    int64_t q = h / 1000;
    // Division truncates towards zero; the stage wants the floor.
    if (h % 1000 != 0 && h < 0) q--;
    return clampToInt32(FOOD_EMPTY_STAGE - q);
}

void dragStart(World* world) {
    Actor* cat = &world->cat;
    const int64_t cx = world->cursorX, cy = world->cursorY, x = cat->x, y = cat->y;
    if (!(x <= cx && cx <= x + cat->width && y <= cy && cy <= y + cat->height)) return;
    if (!((world->buttons & 1) && world->buttons > 0 && world->dragActive == -1)) return;
    if (world->menuPressHeld) return;
    world->clickLatch = 1;
    cat->state = Dragged;
    cat->frame = 0;
    world->menuLabels[MENU_SLEEP_ITEM] = SLEEP_LABEL;
    world->food.stateTicks = -1;
    world->dragActive = 1;
}

void stateAction(World* world) {
    Actor* cat = &world->cat;
    const int grounded = world->grounded;
    switch (cat->state) {
    case Idle:
        if (grounded) idleGrounded(world);
        else freeFallStep(cat);
        break;
    case Eating:
        eating(world);
        break;
    case Sleeping:
        if (grounded) {
            cat->sequence = SLEEP_SEQUENCE;
            cat->vx = 0;
        } else {
            cat->state = Idle;
        }
        break;
    case Waking:
        if (!grounded) {
            cat->state = Idle;
            cat->stateTicks = 0;
        } else if (cat->stateTicks < WAKE_TICKS) {
            cat->sequence = WAKE_SEQUENCE;
        } else {
            cat->sequence = STAND_SEQUENCE;
            cat->stateTicks = 0;
            cat->state = Idle;
        }
        break;
    case Meowing:
        if (!grounded) {
            cat->state = Idle;
            cat->stateTicks = 0;
        } else {
            cat->sequence = MEOW_SEQUENCE;
            if (cat->stateTicks > MEOW_TICKS) {
                cat->state = Idle;
                cat->stateTicks = 0;
            }
        }
        break;
    case Turning:
        // Lasts until the next tick; stateTicks is not reset.
        if (cat->stateTicks == 0) {
            cat->sequence = TURN_SEQUENCE;
        } else if (cat->stateTicks > 0) {
            cat->sequence = STAND_SEQUENCE;
            cat->state = Idle;
        }
        break;
    case Dragged:
        cat->sequence = HANG_SEQUENCE;
        cat->x = clampToInt32((int64_t)world->cursorX - DRAG_HOLD_X);
        cat->y = clampToInt32((int64_t)world->cursorY - DRAG_HOLD_Y);
        cat->facing = 0;
        break;
    case Stalking:
        stalkingAction(world);
        break;
    case SwatUp:
        swatUpAction(world);
        break;
    case SwatSide:
        swatSideAction(world);
        break;
    case Airborne:
        if (grounded) landAirborne(cat);
        else flightStep(world);
        break;
    default:
        break;
    }
}

void tickNeeds(World* world) {
    Actor* cat = &world->cat;
    // Step 7 of the next frame brings frame back inside its sequence; the guard
    // only matters for a value no sequence reaches.
    if (cat->frame < INT32_MAX) cat->frame++;
    if (cat->stateTicks < STATE_TICKS_MAX) cat->stateTicks++;
    if (cat->hunger < HUNGER_MAX) cat->hunger++;
    if (cat->state == Sleeping) {
        if (cat->energy < ENERGY_MAX) {
            cat->energy++;
        } else {
            cat->state = Waking;
            world->menuLabels[MENU_SLEEP_ITEM] = SLEEP_LABEL;
            cat->frame = 0;
            cat->stateTicks = 0;
        }
        // Moving vertically ends sleep at once, even a waking just chosen.
        if (cat->vy != 0) cat->state = Idle;
    } else if (cat->energy > 0) {
        cat->energy--;
    } else if (cat->state != Dragged && cat->state != Eating && world->grounded == 1) {
        cat->state = Sleeping;
        world->menuLabels[MENU_SLEEP_ITEM] = WAKE_LABEL;
        cat->frame = 0;
        world->carryingCursor = -1;
        cat->stateTicks = 0;
    }
}
