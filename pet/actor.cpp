// actor.cpp - see actor.h.
#include "pet/actor.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "platform/random.h"

namespace {

// Constant source of one sequence; initCat copies its frames into a freshly allocated list, so
// each Actor owns lists that releaseActors can free.
struct SequenceRow {
    int32_t restartAt;
    int32_t count;
    const int32_t* frames;
};

const int32_t STAND[] = {0};
const int32_t SIT[] = {4};
const int32_t WALK[] = {1, 2, 3, 2};
const int32_t RUN[] = {17, 18, 19, 20};
const int32_t HANG[] = {5};
const int32_t FALL[] = {6};
const int32_t LEAP[] = {9};
// Sits four ticks, then breathes: 7 sixteen times, 8 sixteen times.
const int32_t SLEEP[] = {4, 4, 4, 4, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                         8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
const int32_t CROUCH[] = {4, 4, 4, 4, 10, 10, 10, 10, 11, 11, 11, 10, 10, 11, 11, 10};
const int32_t TURN[] = {13};
const int32_t MEOW[] = {12};
const int32_t EAT[] = {14, 14, 14, 14, 15, 15, 15, 15, 14, 14, 14, 15, 15, 15, 14, 14};
const int32_t WAKE[] = {16, 16, 16, 16, 16, 16, 16, 21};
const int32_t SWAT_UP[] = {18, 24, 25, 18};
const int32_t SWAT_SIDE[] = {2, 22, 23, 2};

// count comes from the array's length, so editing a list keeps it right; the table's order must
// match the *_SEQUENCE indices, STAND 0 through SWAT_SIDE 14.
#define SEQ(restart, list) SequenceRow{restart, (int32_t)(sizeof(list) / sizeof(list[0])), list}
const SequenceRow CAT_SEQUENCES[SEQUENCE_COUNT] = {
    SEQ(-1, STAND), SEQ(-1, SIT),   SEQ(0, WALK),  SEQ(0, RUN),       SEQ(-1, HANG),
    SEQ(-1, FALL),  SEQ(-1, LEAP),  SEQ(4, SLEEP), SEQ(4, CROUCH),    SEQ(-1, TURN),
    SEQ(0, MEOW),   SEQ(0, EAT),    SEQ(-1, WAKE), SEQ(-1, SWAT_UP),  SEQ(-1, SWAT_SIDE),
};
#undef SEQ

}  // namespace

void initCat(Kit* kit, RandomState* random, Actor* cat, int workAreaWidth, int workAreaHeight) {
    // The recoloured cat is kept at the artwork's size, a quarter of the pixels
    // of the sheet it is drawn as: the left-facing sheet is it read doubled.
    static_assert(CAT_ART_WIDTH * 2 == CAT_SHEET_WIDTH && CAT_ART_HEIGHT * 2 == CAT_SHEET_HEIGHT,
                  "the sheets show the artwork at twice its size");
    // Filled in black here; its real pixels are written later by recolourSheets through setPixel.
    cat->artSheet = createImage(CAT_ART_WIDTH, CAT_ART_HEIGHT, BLACK);
    cat->sheets[0] = createZoomedView(cat->artSheet, 2);
    // A failed view is only reported: the null stays in sheets and setup goes on.
    if (!cat->sheets[0]) printLine(kit, "Could not create gfx(0)");
    // The right-facing cat is the same pixels read doubled and mirrored, cell
    // by cell: nothing the program need keep twice.
    cat->sheets[1] = createMirroredView(cat->sheets[0], CAT_CELL);
    if (!cat->sheets[1]) printLine(kit, "Could not create gfx(1)");
    cat->width = CAT_CELL;
    cat->height = CAT_CELL;
    cat->energy = START_ENERGY;
    for (int i = 0; i < SEQUENCE_COUNT; i++) {
        const SequenceRow& row = CAT_SEQUENCES[i];
        AnimSequence& s = cat->sequences[i];
        // If malloc fails, frames stays null and count is 0, so currentPicture shows picture 0 for
        // that sequence.
        s.frames = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)row.count);
        s.count = s.frames ? row.count : 0;
        if (s.frames) std::memcpy(s.frames, row.frames, sizeof(int32_t) * (size_t)row.count);
        s.restartAt = row.restartAt;
    }
    // With 64 px cells and a 1040 px high work area this is 992, so the cell's bottom 16 px lie
    // past the work area's edge.
    cat->groundY = workAreaHeight - cat->height + 16;
    // One draw scaled by the width and rounded half to even: a draw of 0.25 on a 1920 px area puts
    // x at 480.
    cat->x = (int32_t)std::nearbyint(drawFrom(kit, random) * workAreaWidth);
    cat->y = 1;
    // The previous position equals the current one, so the first frame starts with no movement
    // behind it.
    cat->prevX = cat->x;
    cat->prevY = cat->y;
    cat->sequence = SIT_SEQUENCE;
    cat->state = Idle;
}

void setUpFood(Actor* food) {
    // Everything is zeroed, sheets and sequence lists included, so the bowl's lists are null with
    // count 0.
    std::memset((void*)food, 0, sizeof *food);
    // Its sheet comes with buildFoodSheet, which has the artwork to show.
    food->width = FOOD_CELL;
    food->height = FOOD_CELL;
    // -1 keeps the bowl hidden: composeFrame and drawFoodBowl draw it only at stateTicks >= 0.
    food->stateTicks = -1;
}

void boundFrame(Actor* actor) {
    // An out-of-range sequence, as a save file can hold, leaves frame untouched.
    if (actor->sequence < 0 || actor->sequence >= SEQUENCE_COUNT) return;
    const AnimSequence& s = actor->sequences[actor->sequence];
    // WALK (count 4, restartAt 0) goes from frame 4 back to 0; SLEEP (count 36, restartAt 4) from
    // 36 to 4; STAND (restartAt -1) from 1 to 0.
    if (actor->frame > s.count - 1) actor->frame = s.restartAt >= 0 ? s.restartAt : s.count - 1;
}

CellRect cellRect(int n, int width, int height) {
    // Four cells to a row: picture 6 in 64 px cells gives x 128, y 64.
    return CellRect{(n & 3) * width, (n >> 2) * height, width, height};
}

int currentPicture(const Actor* actor) {
    if (actor->sequence < 0 || actor->sequence >= SEQUENCE_COUNT) return 0;
    const AnimSequence& s = actor->sequences[actor->sequence];
    // A negative or too-large frame gives 0 instead of a read outside the list.
    if (!s.frames || actor->frame < 0 || actor->frame >= s.count) return 0;
    return s.frames[actor->frame];
}

void releaseActors(Actor* cat, Actor* food) {
    destroyImage(cat->sheets[0]);
    cat->sheets[0] = nullptr;
    destroyImage(cat->sheets[1]);
    cat->sheets[1] = nullptr;
    destroyImage(cat->artSheet);
    cat->artSheet = nullptr;
    for (AnimSequence& s : cat->sequences) {
        // std::free does nothing on a null list, so sequences whose allocation failed are handled
        // too.
        std::free(s.frames);
        s.frames = nullptr;
        s.count = 0;
    }
    destroyImage(food->sheets[0]);
    food->sheets[0] = nullptr;
}
