// actor.h - the record of anything drawn from a sprite sheet (the cat and its
// food bowl), the cat's animation sequences, and their small helpers.
//
// Both actors live in the World record from start-up to exit. The cat is built by
// initCat; the bowl by setUpFood. Release both with releaseActors.
#pragma once
#include <cstdint>
#include "app/config.h"
#include "platform/kit.h"
#include "platform/random.h"

// The cat's behaviour states. There is no state 3.
enum PetState : int32_t {
    Idle = 0,
    Eating = 1,
    Sleeping = 2,
    Dragged = 4,
    Stalking = 5,
    Airborne = 6,
    Meowing = 7,
    Turning = 8,
    SwatSide = 9,
    SwatUp = 10,
    Waking = 11,
};

// The cat's animation sequences, indices into Actor::sequences.
constexpr int32_t STAND_SEQUENCE = 0;
constexpr int32_t SIT_SEQUENCE = 1;
constexpr int32_t WALK_SEQUENCE = 2;
constexpr int32_t RUN_SEQUENCE = 3;
constexpr int32_t HANG_SEQUENCE = 4;      // held by the cursor
constexpr int32_t FALL_SEQUENCE = 5;
constexpr int32_t LEAP_SEQUENCE = 6;      // rising
constexpr int32_t SLEEP_SEQUENCE = 7;
constexpr int32_t CROUCH_SEQUENCE = 8;    // stalking
constexpr int32_t TURN_SEQUENCE = 9;
constexpr int32_t MEOW_SEQUENCE = 10;
constexpr int32_t EAT_SEQUENCE = 11;
constexpr int32_t WAKE_SEQUENCE = 12;
constexpr int32_t SWAT_UP_SEQUENCE = 13;
constexpr int32_t SWAT_SIDE_SEQUENCE = 14;

// A list of picture numbers (cells 0..31 of a sheet) played one per tick.
struct AnimSequence {
    int32_t* frames;    // owned; count entries
    int32_t restartAt;  // index to go on from after the last entry; negative: stay on the last
    int32_t count;
};

// Fields in this order; a new record is all zeros.
struct Actor {
    int32_t x, y;            // desktop position of the cell's top-left corner, px
    int32_t frame;           // index into the current sequence (food: eaten stage)
    int32_t sequence;        // index into sequences (food: food kind, a sheet row)
    int32_t prevX, prevY;    // position before the last integration
    int32_t facing;          // 0: sheets[0], facing left; 1: sheets[1], mirrored
    int32_t width, height;   // cell size, px
    int32_t energy;          // wakefulness, 0..3000
    int32_t state;           // PetState
    int32_t stateTicks;      // ticks in the state, held at 5000 (food: -1 hidden, >= 0 shown)
    int32_t groundY;         // the y at which the actor stands on its ground
    int32_t hunger;          // 0..5000
    double vy, vx;           // px per simulation frame, positive down / right
    Image* sheets[2];        // owned; the cat's: views of artSheet, [0] doubled, [1] doubled and mirrored
    Image* artSheet;         // owned; the cat's recoloured artwork at its own size (null for the bowl)
    AnimSequence sequences[SEQUENCE_COUNT];
};

struct CellRect {
    int x, y, width, height;
};

// Builds the cat in a zero-filled record: its 128 x 256 recoloured artwork and
// the two 256 x 512 sheets that show it doubled (views, no pixels), its fifteen
// sequences, its place at the top of the screen at a random x (one draw
// from the generator). Reports "Could not create gfx(0)" / "(1)" through printLine when a
// sheet cannot be made, and goes on.
void initCat(Kit* kit, RandomState* random, Actor* cat, int workAreaWidth, int workAreaHeight);
// The food bowl: 32 x 32 cells, hidden; its 128 x 128 sheet comes with buildFoodSheet.
void setUpFood(Actor* food);
// Keeps `frame` inside the current sequence: past the end it goes back to
// restartAt, or stays on the last entry.
void boundFrame(Actor* actor);
// Source rectangle of picture n in a sheet of width x height cells.
CellRect cellRect(int n, int width, int height);
// The picture number the cat shows now (frame already bounded); 0 when the
// sequence or frame is out of range.
int currentPicture(const Actor* actor);
// Sheets of the cat (the views before the pixels they show), its sequence
// lists, then the bowl's sheet.
void releaseActors(Actor* cat, Actor* food);
