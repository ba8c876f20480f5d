// The cat's behaviour: the grab, the play tests and their draws, eating, the
// needs, sleeping and waking, following the cursor, and saved values at the
// ends of the integers.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "pet/behaviour.h"
#include "tests/pet/pet_run.h"

namespace {

constexpr int FLOOR_LINE = 800 - FOOT_OFFSET;

// A standing Idle cat at x = 400 with the cursor at the given offset from its
// middle (dx = cursorX - x - 32, dy = cursorY - y - 32), ready for one action.
App* idleWithCursorAt(int dx, int dy, int stateTicks, int hunger) {
    // The kit's cursor is parked at the corner, but stateAction is called on its own here, so the
    // app's own cursor fields are what it reads and are written directly below.
    App* app = startStanding(400, 0, 0);
    app->cursorX = 400 + 32 + dx;
    app->cursorY = FLOOR_LINE + 32 + dy;
    app->grounded = 1;
    app->cat.stateTicks = stateTicks;
    app->cat.hunger = hunger;
    app->cat.facing = dx > 0 ? 1 : 0;  // already facing the cursor: no turn
    return app;
}

TEST(Behaviour, PlayTestsTable) {
    struct Case {
        const char* name;
        int dx, dy, stateTicks, hunger;
        std::vector<double> draws;
        int expState;
        // Compared with drawsTaken, so it counts draws consumed from the queue, not draws queued.
        size_t expDraws;
        int expSounds;
    } cases[] = {
        {"test 1 bats upwards", 0, 0, 1, 3999, {0.0}, SwatUp, 1, 0},
        {"test 1 needs a tick in the state", 0, 0, 0, 3999, {0.0}, Idle, 0, 0},
        {"hunger 4000: no batting and no draw", 0, 0, 5, 4000, {0.0}, Idle, 0, 0},
        {"hunger 4000: no hungry meow either", 300, -300, 60, 4000, {0.5, 0.0}, Idle, 1, 0},
        {"hunger 4001: the hungry meow is drawn for", 0, 0, 5, 4001, {0.0}, Meowing, 1, 1},
        {"test 1 holding blocks test 2 even when its draw fails", 8, -30, 60, 3999, {0.07, 0.0}, Idle, 1, 0},
        {"test 1 holding blocks tests 2 to 4 when hungry", 8, -30, 60, 4000, {0.0}, Idle, 0, 0},
        {"|dx| 9: test 2 bats sideways", 9, -30, 1, 3999, {0.0}, SwatSide, 1, 0},
        {"test 2 draw at 0.06 fails", 9, -30, 1, 3999, {0.06}, Idle, 1, 0},
        {"test 3 stalks from four ticks", 0, -40, 4, 0, {0.0}, Stalking, 1, 0},
        {"test 3 not before four ticks, and nothing else", 0, -40, 3, 0, {0.0}, Idle, 0, 0},
        {"test 4 meows after 50 ticks", 0, -300, 50, 0, {0.0}, Meowing, 1, 1},
        {"test 4 draw at 0.01 fails", 0, -300, 50, 0, {0.01}, Idle, 1, 0},
    };
    for (const Case& c : cases) {
        App* app = idleWithCursorAt(c.dx, c.dy, c.stateTicks, c.hunger);
        app->cat.frame = 0;
        for (double d : c.draws) queueDraws(d, 1);
        stateAction(app);
        EXPECT_EQ(app->cat.state, c.expState) << c.name;
        EXPECT_EQ(drawsTaken(), c.expDraws) << c.name;
        EXPECT_EQ(scriptedKit()->soundsPlayed, c.expSounds) << c.name;
        // The animation sequence each new state starts is pinned: 13 for batting upwards, 14
        // sideways, 10 for a meow.
        if (c.expState == SwatUp) {
            EXPECT_EQ(app->cat.sequence, 13) << c.name;
        }
        if (c.expState == SwatSide) {
            EXPECT_EQ(app->cat.sequence, 14) << c.name;
        }
        if (c.expState == Meowing) {
            EXPECT_EQ(app->cat.sequence, 10) << c.name;
        }
        // Any change of state restarts the tick count at 0.
        if (c.expState != Idle) {
            EXPECT_EQ(app->cat.stateTicks, 0) << c.name;
        }
        shutDown(app);
    }
}

// Same geometry as the "test 3 stalks" case, with 20 ticks instead of 4; entering Stalking must
// not reset a sequence already at 1.
TEST(Behaviour, StalkingKeepsTheSequenceAndFrame) {
    App* app = idleWithCursorAt(0, -40, 20, 0);
    app->cat.sequence = 1;  // from the 15th tick of standing on
    queueDraws(0.0, 1);
    stateAction(app);
    EXPECT_EQ(app->cat.state, Stalking);
    EXPECT_EQ(app->cat.sequence, 1);
    shutDown(app);
}

// dx 4 lies in the batting column, so the 0.0 draw starts SwatUp, but the cat faces away from the
// cursor, and the turn decided in the same call wins: Turning, facing 1, sequence 9.
TEST(Behaviour, BattingThenTurningInOneFrameEndsInTurning) {
    App* app = idleWithCursorAt(4, 0, 1, 0);
    app->cat.facing = 0;  // the cursor is right of the middle column
    queueDraws(0.0, 1);
    stateAction(app);
    EXPECT_EQ(app->cat.state, Turning);
    EXPECT_EQ(app->cat.facing, 1);
    EXPECT_EQ(app->cat.sequence, 9);
    shutDown(app);
}

// The grab area is inclusive at both ends: x 400 to 464 and y FLOOR_LINE to FLOOR_LINE + 64 grab,
// 399 and FLOOR_LINE + 65 do not. The left-button bit is needed (3 grabs, 2 does not), an
// unreadable mouse reported as -1 never grabs despite its set bits, and an active drag blocks a
// new one.
TEST(Behaviour, GrabTable) {
    struct Case {
        const char* name;
        int cx, cy, buttons, dragActive;
        int grabbed;
    } cases[] = {
        {"top-left corner", 400, FLOOR_LINE, 1, -1, 1},
        {"bottom-right corner", 464, FLOOR_LINE + 64, 1, -1, 1},
        {"one left of the cell", 399, FLOOR_LINE, 1, -1, 0},
        {"one below the cell", 464, FLOOR_LINE + 65, 1, -1, 0},
        {"both buttons", 430, FLOOR_LINE + 30, 3, -1, 1},
        {"right button only", 430, FLOOR_LINE + 30, 2, -1, 0},
        {"mouse unreadable", 430, FLOOR_LINE + 30, -1, -1, 0},
        {"a drag already active", 430, FLOOR_LINE + 30, 1, 1, 0},
    };
    for (const Case& c : cases) {
        App* app = startStanding(400, 0, 0);
        // A sleeping cat with a non-zero frame, a WAKE UP label and a food bowl in use, so that
        // each reset a grab makes is visible; stateTicks 9 must survive the grab.
        app->cat.state = Sleeping;
        app->cat.stateTicks = 9;
        app->cat.frame = 5;
        app->menuLabels[MENU_SLEEP_ITEM] = "WAKE UP";
        app->food.stateTicks = 3;
        app->cursorX = c.cx;
        app->cursorY = c.cy;
        app->buttons = c.buttons;
        app->dragActive = c.dragActive;
        dragStart(app);
        // A grab sets the click latch and drag flag, hides the bowl (-1), and puts the sleep
        // item's label back to SLEEP.
        if (c.grabbed) {
            EXPECT_EQ(app->cat.state, Dragged) << c.name;
            EXPECT_EQ(app->cat.frame, 0) << c.name;
            EXPECT_EQ(app->cat.stateTicks, 9) << c.name;
            EXPECT_EQ(app->clickLatch, 1) << c.name;
            EXPECT_EQ(app->dragActive, 1) << c.name;
            EXPECT_EQ(app->food.stateTicks, -1) << c.name;
            EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "SLEEP") << c.name;
        } else {
            EXPECT_EQ(app->cat.state, Sleeping) << c.name;
            EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "WAKE UP") << c.name;
        }
        shutDown(app);
    }
}

// 4000 hunger over 400 frames is 10 per frame. stateTicks 51 is already past the 50-tick minimum,
// so the meal ends as soon as hunger reaches 0. The bowl's stage follows 4 - hunger / 1000: 3999
// gives 1 and 999 gives 4, so stage 0 is never seen once the first call has eaten. Energy gains 5
// per frame only while below 3000: 1000 + 400 × 5 reaches exactly 3000, and 2999 overshoots once,
// to 3004.
TEST(Behaviour, AFullMealFrom4000Takes400GroundedFrames) {
    for (int startEnergy : {1000, 2999}) {
        App* app = startStanding(400, 5000, 0);
        Actor* cat = &app->cat;
        cat->state = Eating;
        cat->hunger = 4000;
        cat->energy = startEnergy;
        cat->stateTicks = 51;
        app->food.stateTicks = 0;
        app->grounded = 1;
        std::vector<int> stages;
        int frames = 0;
        // The 1000-frame cap ends the loop if the cat never leaves Eating.
        while (cat->state == Eating && frames < 1000) {
            stateAction(app);
            frames++;
            EXPECT_EQ(app->food.frame, 4 - cat->hunger / 1000);
            if (stages.empty() || stages.back() != app->food.frame) stages.push_back(app->food.frame);
            if (cat->state == Eating) {
                EXPECT_GT(cat->hunger, 0);
            }
        }
        EXPECT_EQ(frames, 400);
        EXPECT_EQ(cat->hunger, 0);
        EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));
        // After the meal, the bowl is hidden, the tick count restarts, and the cat moves on to
        // sequence 11.
        EXPECT_EQ(app->food.stateTicks, -1);
        EXPECT_EQ(cat->stateTicks, 0);
        EXPECT_EQ(cat->sequence, 11);
        // +5 per frame while below 3000: up to 3004 from 2999.
        EXPECT_EQ(cat->energy, startEnergy == 1000 ? 3000 : 3004);
        shutDown(app);
    }
}

// stateAction alone does not advance stateTicks, so it stays at 50. After the first call, hunger
// is already 0 at 10 per frame, yet the cat keeps eating because leaving needs more than 50 ticks;
// losing the ground ends the meal at once.
TEST(Behaviour, EatingStaysUntilFiftyTicksHavePassed) {
    App* app = startStanding(400, 5000, 0);
    app->cat.state = Eating;
    app->cat.hunger = 10;
    app->cat.stateTicks = 50;
    app->grounded = 1;
    stateAction(app);
    stateAction(app);
    EXPECT_EQ(app->cat.state, Eating) << "hunger 0 but only 50 ticks";
    app->grounded = 0;
    stateAction(app);
    EXPECT_EQ(app->cat.state, Idle) << "lifted off its ground";
    shutDown(app);
}

// The stage is 4 - floor(hunger / 1000), unclamped and without overflow: 3999 gives 4 - 3 = 1, -1
// gives 4 - (-1) = 5, -1001 gives 4 - (-2) = 6, and INT32_MIN gives floor(-2147483.648) =
// -2147484, so 4 + 2147484.
TEST(Behaviour, FoodStageTable) {
    struct Case {
        int32_t hunger, stage;
    } cases[] = {{5000, -1},   {4000, 0},       {3999, 1},       {1000, 3},         {999, 4},
                 {0, 4},       {-1, 5},         {-1000, 5},      {-1001, 6},        {INT32_MAX, 4 - 2147483},
                 {INT32_MIN, 4 + 2147484}};
    for (const Case& c : cases) EXPECT_EQ(foodStage(c.hunger), c.stage) << c.hunger;
}

// Awake, energy drops by 1 per tick. At 0 the cat falls asleep only when standing still on the
// ground and not dragged or eating; asleep, energy rises by 1 until 3000 wakes it. Vertical motion
// turns a sleeper Idle but leaves the WAKE UP label. At INT32_MIN an awake cat's energy stays put,
// while a sleeping one still gains 1.
TEST(Behaviour, TickNeedsTable) {
    struct Case {
        const char* name;
        int state, energy, grounded;
        double vy;
        int expState, expEnergy;
        const char* expLabel;
    } cases[] = {
        {"awake: energy goes down", Idle, 10, 1, 0, Idle, 9, "SLEEP"},
        {"energy 0 and standing: asleep", Idle, 0, 1, 0, Sleeping, 0, "WAKE UP"},
        {"energy 0 in the air: awake", Idle, 0, 0, 3, Idle, 0, "SLEEP"},
        {"energy 0 while dragged: awake", Dragged, 0, 1, 0, Dragged, 0, "SLEEP"},
        {"energy 0 while eating: awake", Eating, 0, 1, 0, Eating, 0, "SLEEP"},
        {"energy 0 while meowing: asleep", Meowing, 0, 1, 0, Sleeping, 0, "WAKE UP"},
        {"asleep: energy comes back", Sleeping, 2999, 1, 0, Sleeping, 3000, "WAKE UP"},
        {"asleep at 3000: wakes", Sleeping, 3000, 1, 0, Waking, 3000, "SLEEP"},
        {"waking while moving: Idle", Sleeping, 3000, 1, 1.0, Idle, 3000, "SLEEP"},
        {"asleep and moving: Idle, label kept", Sleeping, 10, 1, -1.0, Idle, 11, "WAKE UP"},
        {"saved energy far below 0: falls asleep", Idle, INT32_MIN, 1, 0, Sleeping, INT32_MIN, "WAKE UP"},
        {"saved energy far below 0 while asleep", Sleeping, INT32_MIN, 1, 0, Sleeping, INT32_MIN + 1, "WAKE UP"},
        {"saved energy at the top while asleep", Sleeping, INT32_MAX, 1, 0, Waking, INT32_MAX, "SLEEP"},
    };
    for (const Case& c : cases) {
        App* app = startStanding(400, 5000, 0);
        Actor* cat = &app->cat;
        cat->state = c.state;
        cat->energy = c.energy;
        cat->vy = c.vy;
        cat->frame = 3;
        cat->stateTicks = 7;
        app->grounded = c.grounded;
        // Set to 1 so that falling asleep shows up as the -1 this call writes.
        app->carryingCursor = 1;
        app->menuLabels[MENU_SLEEP_ITEM] = c.state == Sleeping ? "WAKE UP" : "SLEEP";
        tickNeeds(app);
        EXPECT_EQ(cat->state, c.expState) << c.name;
        EXPECT_EQ(cat->energy, c.expEnergy) << c.name;
        EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], c.expLabel) << c.name;
        bool changed = c.expState == Sleeping && c.state != Sleeping;
        EXPECT_EQ(app->carryingCursor, changed ? -1 : 1) << c.name;
        if (changed || c.expLabel != app->menuLabels[MENU_SLEEP_ITEM]) {
            EXPECT_EQ(cat->frame, 0) << c.name;
            EXPECT_EQ(cat->stateTicks, 0) << c.name;
        }
        shutDown(app);
    }
}

// Both counters climb by 1 per tick and stop at 5000; values already above it are left alone
// (INT32_MAX unchanged), and INT32_MIN still climbs by 1.
TEST(Behaviour, CountersStopAt5000AndNeverWrap) {
    struct Case {
        int32_t stateTicks, hunger, expTicks, expHunger;
    } cases[] = {{4999, 4999, 5000, 5000}, {5000, 5000, 5000, 5000}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                 {INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1}};
    for (const Case& c : cases) {
        App* app = startStanding(400, 5000, 0);
        app->cat.stateTicks = c.stateTicks;
        app->cat.hunger = c.hunger;
        tickNeeds(app);
        EXPECT_EQ(app->cat.stateTicks, c.expTicks);
        EXPECT_EQ(app->cat.hunger, c.expHunger);
        shutDown(app);
    }
}

// Saved needs at the ends of the integers through a few hundred frames of every
// kind of action; the sanitizer build turns any wrap into a failure.
TEST(Behaviour, ExtremeSavedNeedsRunWithoutWrapping) {
    // All three needs share one extreme, in each of five states. The cursor at (420, FLOOR_LINE +
    // 20) is dx -12, dy -12 from the cat's middle, within reach of the play tests.
    const int32_t values[] = {INT32_MIN, -1, INT32_MAX};
    for (int32_t v : values) {
        for (int state : {Idle, Eating, Sleeping, Waking, Meowing}) {
            App* app = startStanding(400, 420, FLOOR_LINE + 20);
            app->cat.state = state;
            app->cat.stateTicks = v;
            app->cat.hunger = v;
            app->cat.energy = v;
            app->food.stateTicks = 0;
            runFrames(app, 300);
            EXPECT_GE(app->cat.state, Idle);
            shutDown(app);
        }
    }
}

// ---- whole-program runs ----

TEST(BehaviourRun, WalksToTheCursorAndTurnsToFaceIt) {
    // Cat at x 200, facing left, cursor at x 900: it must turn first, then walk right with the
    // window following.
    App* app = startStanding(200, 900, 100);
    // Draws of 0.99 fail every play test, as in the table, where low draws succeed and 0.06 or
    // 0.01 fail, so the run only walks and never meows.
    queueDraws(0.99, 5000);
    std::vector<int> states;
    int firstX = app->cat.x;
    for (int f = 0; f < 400; f++) {
        runFrames(app, 1);
        states.push_back(app->cat.state);
    }
    EXPECT_EQ(states.front(), Turning) << "turns to the right first";
    const std::vector<ScriptedMove>& moves = scriptedKit()->windowMoves;
    // The window goes with it, rightwards only, while it walks.
    for (size_t i = 1; i < 150; i++) EXPECT_GE(moves[i].x, moves[i - 1].x) << "frame " << i;
    EXPECT_GT(app->cat.x, firstX + 500) << "walked right";
    int middle = app->cat.x + 32;
    EXPECT_LE(std::abs(middle - 900), 96) << "stopped near the cursor";
    EXPECT_EQ(app->cat.facing, 900 < middle ? 0 : 1) << "faces the cursor";
    EXPECT_EQ(app->cat.vx, 0);
    EXPECT_EQ(app->cat.state, Idle);
    EXPECT_TRUE(app->cat.sequence == 0 || app->cat.sequence == 1);
    EXPECT_EQ(scriptedKit()->soundsPlayed, 0);
    shutDown(app);
}

// Energy 2 reaches 0 on the second tick and sleep comes on the third. Refilling 0 to 3000 takes
// 3000 ticks, plus one for the wake, so 3001; Waking lasts 16 ticks.
TEST(BehaviourRun, FallsAsleepAtEnergyZeroAndWakesAt3000) {
    App* app = startStanding(400, 5000, 0);
    app->cat.energy = 2;
    queueDraws(0.99, 20000);
    int frames = 0;
    while (app->cat.state != Sleeping && frames < 100) frames += runFrames(app, 1);
    ASSERT_EQ(app->cat.state, Sleeping);
    EXPECT_EQ(app->tickCount, 3u) << "2 -> 1 -> 0, then asleep at the third tick";
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "WAKE UP");
    const uint64_t asleepAt = app->tickCount;
    std::vector<int> pictures;
    while (app->cat.state == Sleeping && frames < 20000) {
        frames += runFrames(app, 1);
        if (pictures.size() < 60) pictures.push_back(currentPicture(&app->cat));
    }
    ASSERT_EQ(app->cat.state, Waking);
    EXPECT_EQ(app->tickCount - asleepAt, 3001u) << "3000 ticks to refill, then the wake";
    EXPECT_EQ(app->cat.energy, 3000);
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "SLEEP");
    EXPECT_EQ(pictures[0], 4) << "sits first";
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), 7), pictures.end()) << "then lies down";
    const uint64_t wokeAt = app->tickCount;
    while (app->cat.state == Waking && frames < 20200) frames += runFrames(app, 1);
    EXPECT_EQ(app->cat.state, Idle);
    EXPECT_EQ(app->tickCount - wokeAt, 16u);
    EXPECT_EQ(app->cat.y, FLOOR_LINE) << "slept where it stood";
    shutDown(app);
}

TEST(BehaviourRun, ASleepingCatWhoseWindowClosesFallsWithTheLabelKept) {
    App* app = startScripted([](Kit* kit) {
        kit->cursorX = 5000;
        scriptedAddWindow(77, "Notes", 1, 0, 0, 400, 1280, 600);
    });
    queueDraws(0.99, 5000);
    runFrames(app, 60);
    // The cat lands on the window's top edge at y 400, so its own y is 400 - 48 = 352.
    ASSERT_EQ(app->cat.y, 352);
    app->cat.energy = 0;
    runFrames(app, 3);
    ASSERT_EQ(app->cat.state, Sleeping);
    // Cutting the scripted window list to one entry removes the surface the cat slept on; it falls
    // to the floor, and the label stays WAKE UP.
    scriptedKit()->windows.resize(1);
    runFrames(app, 60);
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "WAKE UP");
    shutDown(app);
}

// Hunger 4500 puts the hungry meow within reach. Ten failing draws come first, then one of 0.01,
// which the hungry meow accepts, unlike test 4; the sound plays before the state shows Meowing a
// frame later.
TEST(BehaviourRun, TheHungryCatMeowsThroughTheDesktop) {
    App* app = startStanding(400, 5000, 0);
    app->cat.hunger = 4500;
    queueDraws(0.99, 10);
    queueDraws(0.01, 1);
    queueDraws(0.99, 100);
    runFrames(app, 12);
    EXPECT_EQ(scriptedKit()->soundsPlayed, 1);
    ASSERT_EQ(scriptedKit()->soundTimes.size(), 1u);
    runFrames(app, 1);
    EXPECT_EQ(app->cat.state, Meowing);
    EXPECT_EQ(app->cat.sequence, 10);
    runFrames(app, 40);
    EXPECT_EQ(app->cat.state, Idle) << "a meow lasts seven ticks";
    shutDown(app);
}

}  // namespace
