// Cursor play: the mouth, batting reach and nudges, stalking and the pounce, the
// catch, and a whole run of catching and carrying the real cursor.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "pet/behaviour.h"
#include "pet/cursor_play.h"
#include "platform/presence.h"
#include "tests/pet/pet_run.h"

namespace {

constexpr int FLOOR_LINE = 800 - FOOT_OFFSET;

TEST(CursorPlay, MouthPositionTable) {
    struct Case {
        int facing, frame, dx, dy;
    } cases[] = {
        {1, 1, 44, 34}, {1, 2, 46, 36}, {0, 1, 16, 34}, {0, 0, 16, 36},
        {1, -1, 44, 34}, {1, -2, 46, 36}, {1, INT32_MIN, 46, 36}, {1, INT32_MAX, 44, 34},
    };
    for (const Case& c : cases) {
        Actor cat{};
        cat.x = 300;
        cat.y = 500;
        cat.facing = c.facing;
        cat.frame = c.frame;
        CursorPoint p = mouthPosition(&cat);
        EXPECT_EQ(p.x, 300 + c.dx) << "facing " << c.facing << " frame " << c.frame;
        EXPECT_EQ(p.y, 500 + c.dy) << "facing " << c.facing << " frame " << c.frame;
    }
}

TEST(CursorPlay, CatchAreaIsInclusive) {
    struct Case {
        int dx, dy, caught;
    } cases[] = {{8, 8, 1}, {7, 8, 0}, {8, 7, 0}, {56, 56, 1}, {57, 56, 0}, {56, 57, 0}, {32, 32, 1}};
    for (const Case& c : cases) {
        App* app = startStanding(400, 0, 0);
        app->cursorX = 400 + c.dx;
        app->cursorY = FLOOR_LINE + c.dy;
        catchTest(app);
        EXPECT_EQ(app->carryingCursor, c.caught ? 1 : -1) << c.dx << "," << c.dy;
        shutDown(app);
    }
}

TEST(CursorPlay, SwatReachAndNudgeTable) {
    struct Case {
        const char* name;
        int state, facing, dx, dy;
        double u1, u2;
        int nudged, expDx, expDy;  // cursor movement
    } cases[] = {
        {"up: dx 32 in reach", SwatUp, 1, 32, 0, 0.99, 0.0, 1, 0, -8},
        {"up: dx 33 out of reach though d2 < 1100", SwatUp, 1, 33, 0, 0.5, 0.5, 0, 0, 0},
        {"up facing right, u2 0.5: one towards", SwatUp, 1, 0, 0, 0.0, 0.5, 1, 1, -2},
        {"up facing left", SwatUp, 0, 0, 0, 0.0, 0.99, 1, -1, -2},
        {"side facing right: u1 sets up, u2 across", SwatSide, 1, 0, 20, 0.99, 0.0, 1, 2, -7},
        {"side facing left, far", SwatSide, 0, 0, 20, 0.0, 0.99, 1, -8, -1},
        {"side: |dy| 33 out of reach", SwatSide, 1, 0, 33, 0.5, 0.5, 0, 0, 0},
        {"side: d2 1000 out of reach", SwatSide, 1, 10, 30, 0.5, 0.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        App* app = startStanding(400, 0, 0);
        Actor* cat = &app->cat;
        cat->state = c.state;
        cat->facing = c.facing;
        cat->stateTicks = 1;
        app->grounded = 1;
        app->cursorX = 432 + c.dx;
        app->cursorY = FLOOR_LINE + 32 + c.dy;
        queueDraws(c.u1, 1);
        queueDraws(c.u2, 1);
        stateAction(app);
        Kit* kit = scriptedKit();
        EXPECT_EQ(cat->sequence, c.state == SwatUp ? 13 : 14) << c.name;
        EXPECT_EQ(cat->state, c.state) << c.name;
        ASSERT_EQ(kit->cursorMoves.size(), c.nudged ? 1u : 0u) << c.name;
        EXPECT_EQ(drawsTaken(), c.nudged ? 2u : 0u) << c.name;
        if (c.nudged) {
            EXPECT_EQ(kit->cursorMoves[0].x - app->cursorX, c.expDx) << c.name;
            EXPECT_EQ(kit->cursorMoves[0].y - app->cursorY, c.expDy) << c.name;
        }
        // Three ticks of batting at most; off the ground at once.
        cat->stateTicks = 3;
        stateAction(app);
        EXPECT_EQ(cat->state, Idle) << c.name;
        EXPECT_EQ(cat->stateTicks, 0) << c.name;
        shutDown(app);
    }
}

TEST(CursorPlay, StalkingTable) {
    struct Case {
        const char* name;
        int stateTicks, cdx, cdy;  // cursor relative to the cat's corner
        double draw;
        int expState;
        double expVx, expVy;
        int expFacing;
    } cases[] = {
        {"cursor far below: vy -3", 5, 32, 400, 0.0, Airborne, 0, -3, 0},
        {"cursor 50 right of the middle: vx 10", 5, 82, 40, 0.0, Airborne, 10, -3, 1},
        {"cursor level with the corner: vy -15", 5, 32, 0, 0.0, Airborne, 0, -15, 0},
        {"draw at 0.05: no pounce", 5, 32, 0, 0.05, Stalking, 0, 0, 0},
        {"out of range early: back to Idle", 3, 300, 0, 0.0, Idle, 0, 0, 1},
        {"out of range after 20 ticks: stalks on", 20, 300, 0, 0.5, Stalking, 0, 0, 1},
        {"abort and pounce in one frame: the pounce wins", 6, -100, 0, 0.0, Airborne, -10, -15, 0},
    };
    for (const Case& c : cases) {
        App* app = startStanding(400, 0, 0);
        Actor* cat = &app->cat;
        cat->state = Stalking;
        cat->stateTicks = c.stateTicks;
        cat->vx = 3;
        cat->facing = 1 - c.expFacing;
        app->grounded = 1;
        app->cursorX = 400 + c.cdx;
        app->cursorY = FLOOR_LINE + c.cdy;
        queueDraws(c.draw, 1);
        stateAction(app);
        EXPECT_EQ(cat->state, c.expState) << c.name;
        EXPECT_EQ(cat->vx, c.expVx) << c.name;
        EXPECT_EQ(cat->vy, c.expVy) << c.name;
        EXPECT_EQ(cat->facing, c.expFacing) << c.name;
        EXPECT_EQ(cat->sequence, 8) << c.name;
        EXPECT_EQ(drawsTaken(), c.stateTicks >= 5 ? 1u : 0u) << c.name;
        shutDown(app);
    }
}

TEST(CursorPlay, PounceLimitsUpwardsAndSideways) {
    App* app = startStanding(400, 0, 0);
    app->cat.state = Stalking;
    app->cat.stateTicks = 10;
    app->grounded = 1;
    app->cursorX = 400 - 20;  // in range (x - 64 or more), well left of the middle
    app->cursorY = FLOOR_LINE - 60;
    queueDraws(0.0, 1);
    stateAction(app);
    EXPECT_EQ(app->cat.state, Airborne);
    EXPECT_EQ(app->cat.vy, -15);
    EXPECT_EQ(app->cat.vx, -10);
    shutDown(app);
}

TEST(CursorPlay, CarryingWalkTable) {
    struct Case {
        const char* name;
        int x, facing, energy;
        double expVx;
        int expFacing, expSequence;
    } cases[] = {
        {"left, running", 300, 0, 3000, -4, 0, 3},
        {"left, tired", 300, 0, 600, -2, 0, 2},
        {"at the left edge only turns", 0, 0, 3000, 1.5, 1, 5},
        {"right", 300, 1, 3000, 4, 1, 3},
        {"at the right edge only turns", 1280 - 64, 1, 3000, 1.5, 0, 5},
    };
    for (const Case& c : cases) {
        App* app = startStanding(c.x, 0, 0);
        Actor* cat = &app->cat;
        cat->facing = c.facing;
        cat->energy = c.energy;
        cat->vx = 1.5;
        cat->sequence = 5;
        cat->stateTicks = 9;
        app->carryingCursor = 1;
        carryingWalk(app);
        EXPECT_EQ(cat->vx, c.expVx) << c.name;
        EXPECT_EQ(cat->facing, c.expFacing) << c.name;
        EXPECT_EQ(cat->sequence, c.expSequence) << c.name;
        EXPECT_EQ(cat->stateTicks, 0) << c.name;
        EXPECT_EQ(drawsTaken(), 0u) << "the floor goes on: no draw, " << c.name;
        shutDown(app);
    }
}

// A stalk, a pounce that catches the cursor, the cursor carried at the mouth
// while the cat walks, and a click on the cat that lets go and starts a drag.
TEST(CursorPlayRun, CatchesAndCarriesTheCursor) {
    App* app = startStanding(400, 432, FLOOR_LINE - 40);
    Kit* kit = scriptedKit();
    app->cat.stateTicks = 10;
    // Every chance succeeds until the catch: stalk, then pounce.
    queueDraws(0.04, 500);
    int frames = 0, sawStalking = 0;
    while (app->carryingCursor != 1 && frames < 300) {
        frames += runFrames(app, 1);
        sawStalking |= app->cat.state == Stalking;
    }
    ASSERT_EQ(app->carryingCursor, 1);
    EXPECT_TRUE(sawStalking);
    EXPECT_EQ(app->cat.state, Airborne);
    EXPECT_EQ(kit->cursorMoves.size(), 0u) << "nothing moved the cursor before the catch";
    // From here no chance succeeds: the cat carries on.
    dropQueuedDraws();
    queueDraws(0.99, 5000);

    std::vector<int> parities[2];
    int startX = app->cat.x;
    for (int f = 0; f < 150; f++) {
        const Actor before = app->cat;
        size_t moves = kit->cursorMoves.size();
        runFrames(app, 1);
        ASSERT_EQ(kit->cursorMoves.size(), moves + 1) << "one cursor move per frame, frame " << f;
        const ScriptedMove& m = kit->cursorMoves.back();
        CursorPoint mouth = mouthPosition(&before);
        EXPECT_EQ(m.x, mouth.x) << "frame " << f;
        EXPECT_EQ(m.y, mouth.y) << "frame " << f;
        parities[before.frame & 1].push_back(m.y - before.y);
        ASSERT_EQ(app->carryingCursor, 1);
    }
    // The cursor bobs: 36 below the corner on even frames, 34 on odd ones.
    ASSERT_FALSE(parities[0].empty());
    ASSERT_FALSE(parities[1].empty());
    for (int dy : parities[0]) EXPECT_EQ(dy, 36);
    for (int dy : parities[1]) EXPECT_EQ(dy, 34);
    EXPECT_EQ(app->cat.state, Idle);
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    EXPECT_LT(app->cat.x, startX - 100) << "walked off to the left, the way it faced";
    EXPECT_EQ(app->cat.stateTicks, 0);

    // A left press on the cat: the cursor goes once more to the mouth, is let go,
    // and the same frame starts the drag.
    kit->mouseX = kit->mouseY = 100;
    kit->mouseButtons = 1;
    size_t moves = kit->cursorMoves.size();
    runFrames(app, 1);
    EXPECT_EQ(app->carryingCursor, -1);
    EXPECT_EQ(kit->cursorMoves.size(), moves + 1);
    EXPECT_EQ(app->cat.state, Dragged);
    runFrames(app, 5);
    EXPECT_EQ(kit->cursorMoves.size(), moves + 1) << "the cursor is free";
    shutDown(app);
}

// A carried cursor freed by a click: the click also picks the cat up, and the
// cat let go of lands beside the cursor it just dropped. With every chance
// succeeding it bats, stalks and pounces at once; it keeps its paws off the
// cursor for FREED_CURSOR_CALM seconds, and catches it again after that.
TEST(CursorPlayRun, ACursorFreedByAClickIsNotCaughtAgainAtOnce) {
    App* app = startStanding(400, 400 + MOUTH_LEFT, FLOOR_LINE + MOUTH_DROP);
    Kit* kit = scriptedKit();
    queueDraws(0.04, 20000);
    app->carryingCursor = 1;
    kit->mouseX = kit->cursorX - kit->windowX;
    kit->mouseY = kit->cursorY - kit->windowY;
    kit->mouseButtons = 1;
    runFrames(app, 4);
    ASSERT_EQ(app->carryingCursor, -1);
    ASSERT_EQ(app->cat.state, Dragged);
    kit->mouseButtons = 0;
    const double freedAt = kit->clock;

    int played = 0;
    while (kit->clock < freedAt + FREED_CURSOR_CALM - 2 * FRAME_PERIOD) {
        runFrames(app, 1);
        played |= app->cat.state == Stalking || app->cat.state == SwatUp || app->cat.state == SwatSide;
        ASSERT_EQ(app->carryingCursor, -1) << "caught again " << kit->clock - freedAt << " s after it was freed";
    }
    EXPECT_TRUE(played) << "the cat went on playing with the cursor meanwhile";

    int frames = 0;
    while (app->carryingCursor != 1 && frames < 2000) frames += runFrames(app, 1);
    EXPECT_EQ(app->carryingCursor, 1) << "caught again once the calm was over";
    shutDown(app);
}

// The user's switches on a cat left to its own chances for ten minutes with the
// cursor near it, put back there now and then: it stalks, bats and meows
// whatever is switched; gentle keeps the cursor where the user put it, quiet
// keeps the meows silent, and neither touches what the other decides.
TEST(CursorPlayRun, QuietAndGentleTable) {
    struct Case {
        int quiet, gentle;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        App* app = startStanding(400, 432, FLOOR_LINE - 30);
        Kit* kit = scriptedKit();
        app->quiet = c.quiet;
        app->gentle = c.gentle;
        int meowed = 0, played = 0, carried = 0;
        for (int f = 0; f < (int)(600 / FRAME_PERIOD); f++) {
            if (f % 400 == 0) {
                kit->cursorX = app->cat.x + 32 + (f / 400 % 5) * 12;
                kit->cursorY = app->cat.y - (f / 400 % 3) * 20;
            }
            runFrames(app, 1);
            meowed |= app->cat.state == Meowing;
            played |= app->cat.state == Stalking || app->cat.state == SwatUp || app->cat.state == SwatSide;
            carried |= app->carryingCursor == 1;
        }
        const char* name = c.quiet ? (c.gentle ? "quiet, gentle" : "quiet") : (c.gentle ? "gentle" : "neither");
        EXPECT_TRUE(meowed) << name;
        EXPECT_TRUE(played) << name;
        EXPECT_EQ(kit->soundsPlayed == 0, c.quiet == 1) << name << ": " << kit->soundsPlayed << " meows heard";
        EXPECT_EQ(kit->cursorMoves.empty(), c.gentle == 1) << name << ": " << kit->cursorMoves.size() << " cursor moves";
        EXPECT_EQ(carried == 0, c.gentle == 1) << name;
        shutDown(app);
    }
}

// Ticked in the notification area while the cat carries the cursor: it is let
// go at once, and not caught again; unticked, the cat may catch it again.
TEST(CursorPlayRun, TheIconsTicksSwitchQuietAndGentle) {
    App* app = startStanding(400, 400 + MOUTH_LEFT, FLOOR_LINE + MOUTH_DROP);
    Kit* kit = scriptedKit();
    queueDraws(0.99, 2000);
    app->carryingCursor = 1;
    runFrames(app, 2);
    ASSERT_EQ(app->carryingCursor, 1);
    scriptedQueueTray(TRAY_GENTLE_ON);
    scriptedQueueTray(TRAY_QUIET_ON);
    runFrames(app, 1);
    EXPECT_EQ(app->gentle, 1);
    EXPECT_EQ(app->quiet, 1);
    EXPECT_EQ(app->carryingCursor, -1);
    const size_t moves = kit->cursorMoves.size();
    // Leaping from above onto the cursor: not caught.
    app->cat.y -= 40;
    app->cat.state = Airborne;
    for (int f = 0; f < 30; f++) {
        runFrames(app, 1);
        ASSERT_EQ(app->carryingCursor, -1) << "frame " << f;
    }
    EXPECT_EQ(kit->cursorMoves.size(), moves);
    scriptedQueueTray(TRAY_GENTLE_OFF);
    scriptedQueueTray(TRAY_QUIET_OFF);
    runFrames(app, 1);
    EXPECT_EQ(app->gentle, 0);
    EXPECT_EQ(app->quiet, 0);
    app->cat.y -= 40;
    app->cat.state = Airborne;
    runFrames(app, 30);
    EXPECT_EQ(app->carryingCursor, 1);
    shutDown(app);
}

TEST(CursorPlayRun, LettingGoByChanceOnlyOnTheGround) {
    App* app = startStanding(400, 0, 0);
    app->carryingCursor = 1;
    app->grounded = 0;
    letGoByChance(app);
    EXPECT_EQ(drawsTaken(), 0u);
    app->grounded = 1;
    queueDraws(0.1, 1);
    letGoByChance(app);
    EXPECT_EQ(app->carryingCursor, 1);
    queueDraws(0.09, 1);
    letGoByChance(app);
    EXPECT_EQ(app->carryingCursor, -1);
    shutDown(app);
}

}  // namespace
