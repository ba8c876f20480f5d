// The cat's ground and motion: standing lines, the grounded test, clamps,
// integration, and whole runs of falling, landing, ledges and throws.
#include <gtest/gtest.h>
#include <vector>
#include "pet/motion.h"
#include "tests/pet/pet_run.h"

namespace {

constexpr int HEIGHT = 800;  // the scripted work area is 1280 x 800
constexpr int FLOOR_LINE = HEIGHT - FOOT_OFFSET;

// The probe column is px + 32 and counts both edges: px 68 reaches the left edge 100 and px 268
// the right edge 300. A window's line is its top minus 48, so top 400 gives 352.
TEST(Ground, StandingLineTable) {
    struct Case {
        const char* name;
        // Three fields are left, right and top; a rect with no bottom covers every row below its
        // top, so a front window whose line is above the cat hides the windows behind it.
        std::vector<SurfaceRect> surfaces;  // front-most first
        int px, py;
        int expected;
    } cases[] = {
        {"no windows: the floor", {}, 500, 100, FLOOR_LINE},
        {"a window under the probe column", {{100, 300, 400}}, 200, 100, 352},
        {"a line exactly at py is ground", {{100, 300, 400}}, 200, 352, 352},
        {"one pixel below the line: the window is in front", {{100, 300, 400}}, 200, 353, FLOOR_LINE},
        {"probe on the left edge is over it", {{100, 300, 400}}, 68, 100, 352},
        {"probe one left of the left edge is not", {{100, 300, 400}}, 67, 100, FLOOR_LINE},
        {"probe on the right edge is over it", {{100, 300, 400}}, 268, 100, 352},
        {"probe one right of the right edge is not", {{100, 300, 400}}, 269, 100, FLOOR_LINE},
        {"the higher of two lines below the cat", {{0, 500, 500}, {0, 500, 400}}, 200, 100, 352},
        {"a window in front above the cat hides the one behind", {{100, 300, 300}, {100, 300, 400}}, 200, 300,
         FLOOR_LINE},
        {"a window further in front still gives its line",
         {{100, 300, 420}, {100, 300, 300}, {100, 300, 400}}, 200, 300, 372},
        {"a window whose line lies below the floor", {{0, 1280, 900}}, 200, 100, FLOOR_LINE},
        {"a rectangle at the edge of the integers does not wrap", {{INT32_MIN, INT32_MAX, INT32_MIN}}, INT32_MAX,
         INT32_MIN, FLOOR_LINE},
    };
    // Cases run front-most first. The result is the highest line at or below py among windows not
    // hidden by one in front, and never below FLOOR_LINE: the window with top 900 would give 852,
    // so 752 stands.
    for (const Case& c : cases)
        EXPECT_EQ(groundUnder(c.surfaces.data(), (int)c.surfaces.size(), HEIGHT, c.px, c.py), c.expected) << c.name;
}

// A cat at py has its feet on row py + 48; each window spans columns 100..300
// under the probe of a cat at px 200. Front-most first.
TEST(Ground, WindowsCoverOnlyTheRowsTheyOccupy) {
    // A fourth field adds an exclusive bottom, rows top to bottom - 1. Feet at py 300 are on row
    // 348, so bottom 348 ends just above them and bottom 349 covers them.
    struct Case {
        const char* name;
        std::vector<SurfaceRect> surfaces;
        int py;
        int expected;
    } cases[] = {
        {"a window in front whose last row is just above the feet", {{100, 300, 100, 348}, {100, 300, 348, 600}}, 300,
         300},
        {"its last row on the feet: it covers the cat", {{100, 300, 100, 349}, {100, 300, 348, 600}}, 300,
         FLOOR_LINE},
        {"a record without a bottom covers the cat", {{100, 300, 100}, {100, 300, 348, 600}}, 300, FLOOR_LINE},
        {"a one-row window whose top is at the feet is ground", {{100, 300, 348, 349}}, 300, 300},
        {"a window of no rows at the feet is nothing", {{100, 300, 348, 348}}, 300, FLOOR_LINE},
        {"a short window wholly below the cat is ground", {{100, 300, 100, 101}}, 40, 52},
        {"a full-width strip at the top leaves the window below", {{0, 1280, 0, 30}, {100, 300, 348, 600}}, 300, 300},
        {"falling past a short window ending above the feet", {{100, 300, 10, 47}, {100, 300, 348, 600}}, 0, 300},
        {"falling beside a short window reaching the feet", {{100, 300, 10, 49}, {100, 300, 348, 600}}, 0,
         FLOOR_LINE},
        {"feet beyond the integers' end do not wrap", {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}}, INT32_MAX,
         FLOOR_LINE},
    };
    // Every probe is at px 200, column 232, inside each 100..300 window, so only the rows decide
    // the result.
    for (const Case& c : cases)
        EXPECT_EQ(groundUnder(c.surfaces.data(), (int)c.surfaces.size(), HEIGHT, 200, c.py), c.expected) << c.name;
}

TEST(Ground, StaleEntriesBeyondTheCountAreNotRead) {
    SurfaceRect surfaces[3] = {{0, 1280, 400}, {0, 1280, 200}, {0, 1280, 100}};
    EXPECT_EQ(groundUnder(surfaces, 1, HEIGHT, 500, 10), 352);
    // Count 0 gives the floor even though the array still holds rects.
    EXPECT_EQ(groundUnder(surfaces, 0, HEIGHT, 500, 10), FLOOR_LINE);
}

TEST(Ground, GroundedTestTable) {
    struct Case {
        const char* name;
        int y;
        double vy;
        int groundY;
        int expected;
    } cases[] = {
        {"falling at 25 onto a line 20 below", 100, 25, 120, 1},
        {"falling at 2, end 103 short of 104", 100, 2, 104, 0},
        {"falling at 2, end 103 on 103", 100, 2, 103, 1},
        {"101.5 rounds to 102", 100, 0.5, 102, 1},
        {"102.5 rounds to 102, short of 103", 101, 0.5, 103, 0},
        {"rising exactly on the line", 200, -3, 200, 1},
        {"still, one above the line", 199, 0, 200, 0},
        {"rising below the line", 205, -1, 200, 0},
    };
    // By the case names the step ends at y + vy + 1, rounded half to even: 100 + 0.5 + 1 = 101.5
    // becomes 102 and reaches a line at 102, while 101 + 0.5 + 1 = 102.5 also becomes 102 and
    // misses 103. A cat already on its line is grounded even while rising, and a still cat one
    // above it is not.
    for (const Case& c : cases) {
        Actor cat{};
        cat.y = c.y;
        cat.vy = c.vy;
        cat.groundY = c.groundY;
        EXPECT_EQ(groundedTest(&cat), c.expected) << c.name;
    }
}

// x may reach -32 and 1280 - 32, half the cat past either side. Beyond that, x is set to -31 or
// 1280 - 33 and vx is reversed at 0.3 of its size, so -4 becomes 1.2. Above the top, y becomes 1
// and vy 1.0.
TEST(Motion, ClampsTable) {
    struct Case {
        const char* name;
        int x, y;
        double vx, vy;
        int state, grounded;
        int expX, expY;
        double expVx, expVy;
    } cases[] = {
        {"left clamp", -33, 500, -4, 0, Idle, 0, -31, 500, 1.2, 0},
        {"half the cat may hang over the left", -32, 500, -4, 0, Idle, 0, -32, 500, -4, 0},
        {"right clamp", 1280 - 31, 500, 4, 0, Idle, 0, 1280 - 33, 500, -1.2, 0},
        {"half the cat may hang over the right", 1280 - 32, 500, 4, 0, Idle, 0, 1280 - 32, 500, 4, 0},
        {"top clamp", 300, -5, 0, -7, Idle, 0, 300, 1, 0, 1.0},
        {"a standing cat is snapped to its line", 300, 740, 0, 0, Idle, 1, 300, 752, 0, 0},
        {"a held cat is not snapped", 300, 740, 0, 0, Dragged, 1, 300, 740, 0, 0},
        {"a held cat is still clamped", -40, -3, 0, 0, Dragged, 1, -31, 1, 0, 1.0},
    };
    for (const Case& c : cases) {
        App* app = startScripted();
        Actor* cat = &app->cat;
        cat->x = c.x;
        cat->y = c.y;
        cat->vx = c.vx;
        cat->vy = c.vy;
        cat->state = c.state;
        cat->groundY = FLOOR_LINE;
        app->grounded = c.grounded;
        // Snapping to groundY is done only for a grounded cat that is not Dragged. Clamping is
        // done in every state: the held cat at (-40, -3) ends at (-31, 1) with vy 1.0, and its vx
        // stays 0 because a reversed 0 is still 0.
        clampAndSnap(app);
        EXPECT_EQ(cat->x, c.expX) << c.name;
        EXPECT_EQ(cat->y, c.expY) << c.name;
        EXPECT_NEAR(cat->vx, c.expVx, 1e-12) << c.name;
        EXPECT_NEAR(cat->vy, c.expVy, 1e-12) << c.name;
        shutDown(app);
    }
}

TEST(Motion, TheLeftClampThenIntegrationMovesToMinus30) {
    App* app = startScripted();
    app->cat.x = -33;
    app->cat.vx = -4;
    app->grounded = 0;
    clampAndSnap(app);
    // The clamp leaves x at -31 with vx 1.2; integrate keeps -31 as prevX and rounds -29.8 to -30.
    integrate(&app->cat);
    EXPECT_EQ(app->cat.prevX, -31);
    EXPECT_EQ(app->cat.x, -30);
    shutDown(app);
}

// Integration adds v to the position with no gravity. 10 + 2.5 = 12.5 becomes 12 and 11 + 2.5 =
// 13.5 becomes 14, so ties go to the even integer; 1e300 saturates at INT32_MAX.
TEST(Motion, IntegrationRoundsHalvesToEven) {
    struct Case {
        int from;
        double v;
        int to;
    } cases[] = {{10, 2.5, 12}, {10, 3.5, 14}, {11, 2.5, 14}, {10, -2.5, 8}, {10, 0.49, 10}, {10, -0.5, 10}, {0, 1e300, INT32_MAX}};
    for (const Case& c : cases) {
        Actor cat{};
        cat.x = c.from;
        cat.y = c.from;
        cat.vx = c.v;
        cat.vy = c.v;
        // Both axes follow the same rule, so each case checks x and y from one value.
        integrate(&cat);
        EXPECT_EQ(cat.prevX, c.from);
        EXPECT_EQ(cat.prevY, c.from);
        EXPECT_EQ(cat.x, c.to) << c.from << " + " << c.v;
        EXPECT_EQ(cat.y, c.to) << c.from << " + " << c.v;
    }
}

TEST(Motion, FreeFallAndFlightDifferInTheirLimits) {
    Actor a{};
    a.vy = 24.5;
    a.vx = 30;
    // vy rises to the cap of 25 and vx 30 is capped at 25 as well; a positive vx turns the cat
    // right and picks sequence 5.
    freeFallStep(&a);
    EXPECT_EQ(a.vy, 25.0);
    EXPECT_EQ(a.vx, 25.0);
    EXPECT_EQ(a.facing, 1);
    EXPECT_EQ(a.sequence, 5);
    a.vx = 0;
    a.vy = -3;
    // With vx 0 and vy -3 the cat faces left and takes sequence 6.
    freeFallStep(&a);
    EXPECT_EQ(a.facing, 0) << "straight down faces left";
    EXPECT_EQ(a.sequence, 6);

    App* app = startScripted();
    Actor* cat = &app->cat;
    // Both the kit's and the app's cursor go to x 5000, far off the 1280-wide work area.
    app->kit->cursorX = app->cursorX = 5000;
    cat->vy = 24.5;
    cat->vx = 30;
    cat->facing = 0;
    // Flight adds 2 to vy with no cap (24.5 to 26.5), scales vx by 0.989 each step and leaves
    // facing alone.
    flightStep(app);
    EXPECT_EQ(cat->vy, 26.5) << "no clamp in flight";
    EXPECT_DOUBLE_EQ(cat->vx, 30 * 0.989);
    EXPECT_EQ(cat->facing, 0) << "flight keeps the facing";
    shutDown(app);
}

// A drag ends only when dragActive is 1, the state is Dragged and the left-button bit is clear in
// a readable mask. A mask of -1 is unreadable and keeps the drag; a right-only press (2) ends it.
TEST(Motion, ReleaseConditionsTable) {
    struct Case {
        const char* name;
        int buttons, dragActive, state;
        int released;
    } cases[] = {
        {"left up, inside", 0, 1, Dragged, 1},
        {"right down only", 2, 1, Dragged, 1},
        {"left still down", 1, 1, Dragged, 0},
        {"mouse unreadable", -1, 1, Dragged, 0},
        {"no drag active", 0, -1, Dragged, 0},
        {"not dragged", 0, 1, Idle, 0},
    };
    for (const Case& c : cases) {
        App* app = startScripted();
        Actor* cat = &app->cat;
        cat->y = 300;
        cat->stateTicks = 7;
        cat->state = c.state;
        app->buttons = c.buttons;
        app->dragActive = c.dragActive;
        app->cursorX = 110;
        app->cursorY = 90;
        app->prevCursorX = 100;
        app->prevCursorY = 100;
        // The throw is 0.7 of the last cursor step: (110 - 100, 90 - 100) gives vx 7 and vy -7. y
        // is lifted by 16, and stateTicks keeps its 7.
        releaseDrag(app);
        if (c.released) {
            EXPECT_EQ(cat->state, Idle) << c.name;
            EXPECT_EQ(cat->stateTicks, 7) << c.name;
            // 7.0 is 0.7 times the cursor's x step of 10 from prevCursorX 100 to cursorX 110.
            EXPECT_DOUBLE_EQ(cat->vx, 7.0) << c.name;
            EXPECT_DOUBLE_EQ(cat->vy, -7.0) << c.name;
            EXPECT_EQ(cat->y, 284) << c.name;
            EXPECT_EQ(app->dragActive, -1) << c.name;
        } else {
            EXPECT_EQ(cat->state, c.state) << c.name;
            EXPECT_EQ(cat->y, 300) << c.name;
            EXPECT_EQ(app->dragActive, c.dragActive) << c.name;
        }
        shutDown(app);
    }
}

// The window's line is 352 and the floor's 752, so the ground ahead differs only where the next
// step's probe leaves the window. A draw is taken only then.
TEST(Motion, CheckGroundAheadDrawsOnlyWhereTheGroundDiffers) {
    struct Case {
        const char* name;
        int carrying;
        int facing;
        double draw;
        int expState;
        double expVx, expVy;
        int expFacing;
    } cases[] = {
        {"following, u below 0.75: jump left", -1, 0, 0.74, Airborne, -8, -10, 0},
        {"following, u at 0.75: walks on", -1, 1, 0.75, Idle, 4, 0, 1},
        {"carrying, u below 0.75: turns back", 1, 1, 0.74, Idle, -4, 0, 0},
        {"carrying, u at 0.75: jumps right", 1, 1, 0.75, Airborne, 8, -10, 1},
    };
    for (const Case& c : cases) {
        App* app = startScripted();
        Actor* cat = &app->cat;
        // On a window top whose right edge is at the probe column after this step.
        app->surfaces[0] = SurfaceRect{0, 500, 400};
        app->surfaceCount = 1;
        // From x 466 the probe is at 498, inside the 0..500 columns. A step right to 470 puts it
        // at 502, past the right edge, while a step left to 462 keeps it at 494.
        cat->x = 466;
        cat->y = cat->groundY = 352;
        cat->state = Idle;
        cat->facing = c.facing;
        cat->vx = c.facing ? 4 : -4;
        cat->vy = 0;
        app->carryingCursor = c.carrying;
        queueDraws(c.draw, 1);
        // Off the edge one draw is tested against 0.75. A cat not carrying the cursor jumps (vx
        // ±8, vy -10) below 0.75 and walks on at or above it. A carrying cat flips the choice: it
        // turns back below 0.75 and jumps at or above it.
        checkGroundAhead(app);
        if (c.facing == 0) {
            // Walking left stays over the window: no draw at all.
            EXPECT_EQ(drawsTaken(), 0u) << c.name;
            EXPECT_EQ(cat->state, Idle) << c.name;
            // The jump's sign comes from facing, not vx: facing left with vx 4, the cat jumps at
            // -8.
            cat->x = 470;
            cat->facing = 0;
            cat->vx = 4;  // the step ahead leaves the window, facing left for the jump's sign
            checkGroundAhead(app);
        }
        EXPECT_EQ(drawsTaken(), 1u) << c.name;
        EXPECT_EQ(cat->state, c.expState) << c.name;
        EXPECT_EQ(cat->vx, c.expVx) << c.name;
        EXPECT_EQ(cat->vy, c.expVy) << c.name;
        EXPECT_EQ(cat->facing, c.expFacing) << c.name;
        shutDown(app);
    }
}

// ---- whole-program runs ----

std::vector<int> windowYs() {
    // One y for each window move the scripted kit recorded, in order.
    std::vector<int> ys;
    for (const ScriptedMove& m : scriptedKit()->windowMoves) ys.push_back(m.y);
    return ys;
}

TEST(MotionRun, FallsFromTheTopAndLandsOnTheFloor) {
    App* app = startScripted([](Kit* kit) { kit->cursorX = 5000; });
    // The cat starts at y 1, the row the top clamp allows.
    ASSERT_EQ(app->cat.y, 1);
    runFrames(app, 60);
    std::vector<int> ys = windowYs();
    ASSERT_EQ(ys.size(), 60u) << "one window move per simulation frame";
    // Here settled is 616 for a cat at 752, so the window is drawn 136 above the cat's y; a cat at
    // y 1 first puts the window above the screen's top.
    const int settled = app->workAreaHeight - 184;
    for (size_t i = 1; i < ys.size(); i++) {
        EXPECT_GE(ys[i], ys[i - 1]) << "frame " << i;
        EXPECT_LE(ys[i], settled) << "never drawn below the floor, frame " << i;
    }
    EXPECT_LT(ys.front(), 0);
    EXPECT_EQ(ys.back(), settled);
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    EXPECT_EQ(app->cat.vy, 0);
    EXPECT_EQ(app->cat.state, Idle);
    shutDown(app);
}

TEST(MotionRun, FallingAt25OntoALine20BelowLandsOnIt) {
    App* app = startStanding(400, 5000, 0);
    app->cat.y = FLOOR_LINE - 20;
    // From 732 at 25 the step would reach 757, past the line. The landing puts y exactly on 752
    // and zeroes vy within that one frame.
    app->cat.vy = 25;
    runFrames(app, 1);
    EXPECT_EQ(scriptedKit()->windowMoves.back().y, windowYFor(FLOOR_LINE));
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    EXPECT_EQ(app->cat.vy, 0);
    shutDown(app);
}

TEST(MotionRun, LandsOnAWindowsTopEdgeAndFallsWhenItCloses) {
    WindowHandle notes = 0;
    App* app = startScripted([](Kit* kit) {
        kit->cursorX = 5000;
        scriptedAddWindow(77, "Notes", 1, 0, 300, 400, 700, 600);
    });
    notes = scriptedKit()->windows.back().handle;
    // x 450 puts the probe at 482, inside the window's 300..700 columns; prevX is set to match x.
    app->cat.x = app->cat.prevX = 450;
    runFrames(app, 60);
    EXPECT_EQ(app->surfaceCount, 1);
    EXPECT_EQ(app->cat.y, 352);
    EXPECT_EQ(scriptedKit()->windowMoves.back().y, windowYFor(352));
    // The next tick's survey no longer sees it.
    scriptedFindWindow(notes)->visible = 0;
    // The hidden window drops out of the next survey, so surfaceCount falls to 0 and the cat,
    // standing on no line, falls to the floor.
    runFrames(app, 60);
    EXPECT_EQ(app->surfaceCount, 0);
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    EXPECT_EQ(scriptedKit()->windowMoves.back().y, windowYFor(FLOOR_LINE));
    shutDown(app);
}

TEST(MotionRun, AtALedgeTheCatJumpsOrWalksOffAndFalls) {
    for (double draw : {0.5, 0.9}) {
        App* app = startScripted([](Kit* kit) {
            kit->cursorX = 1200;
            kit->cursorY = 100;
            scriptedAddWindow(77, "Notes", 1, 0, 300, 400, 700, 600);
        });
        app->cat.x = app->cat.prevX = 560;
        // Every chance in the run gets the same value from the 5000 queued draws; the cursor sits
        // at (1200, 100), right of the window.
        queueDraws(draw, 5000);
        runFrames(app, 30);
        ASSERT_EQ(app->cat.y, 352) << "on the window";
        const int onWindow = windowYFor(352);
        int minY = onWindow, sawAirborne = 0, frames = 0;
        size_t from = scriptedKit()->windowMoves.size();
        while (app->cat.y != FLOOR_LINE || app->cat.state != Idle) {
            runFrames(app, 1);
            sawAirborne |= app->cat.state == Airborne;
            ASSERT_LT(++frames, 300);
        }
        for (size_t i = from; i < scriptedKit()->windowMoves.size(); i++)
            minY = std::min(minY, scriptedKit()->windowMoves[i].y);
        // The two draws take the two branches: one run jumps and rises before it falls, and the
        // other walks off and only ever descends.
        if (draw < LEDGE_CHANCE) {
            EXPECT_TRUE(sawAirborne) << "jumped";
            EXPECT_LT(minY, onWindow) << "the jump rises first";
        } else {
            EXPECT_FALSE(sawAirborne) << "walked off";
            EXPECT_EQ(minY, onWindow) << "a fall never rises";
        }
        // x above 668 means the probe at x + 32 has passed the window's right edge at 700.
        EXPECT_GT(app->cat.x, 700 - 32) << "left the window on the right";
        shutDown(app);
    }
}

TEST(MotionRun, DraggedWithTheCursorAndThrown) {
    // The callback captures nothing, so it reaches the frame count through this static, which is
    // reset before the run.
    static int frame;
    frame = 0;
    App* app = startStanding(400, 432, 770);
    Kit* kit = scriptedKit();
    kit->onFrame = [](Kit* k, void*) {
        frame++;
        // Frame 1 grabs; frames 2..6 carry the cursor up and right; frame 7 lets go
        // after one more move; then the cursor goes off the work area so the
        // landed cat does not follow it.
        k->mouseX = k->mouseY = 100;
        // Buttons stay 1 through frame 6. From frame 7 all buttons are up, which ends the drag
        // after one more cursor step of (+10, -20).
        k->mouseButtons = frame <= 6 ? 1 : 0;
        if (frame >= 2 && frame <= 7) {
            k->cursorX += 10;
            k->cursorY -= 20;
        }
        if (frame == 8) k->cursorX = 5000;
    };
    runFrames(app, 1);
    EXPECT_EQ(app->cat.state, Dragged);
    EXPECT_EQ(app->dragActive, 1);
    EXPECT_EQ(app->clickLatch, 1);
    for (int f = 2; f <= 6; f++) {
        runFrames(app, 1);
        const ScriptedMove& m = kit->windowMoves.back();
        // While the cat is held, the window plus its offset equals the cursor minus the hold
        // point, and the cat shows sequence 4.
        EXPECT_EQ(m.x + app->windowOffsetX, kit->cursorX - DRAG_HOLD_X) << "frame " << f;
        EXPECT_EQ(m.y + app->windowOffsetY, kit->cursorY - DRAG_HOLD_Y) << "frame " << f;
        EXPECT_EQ(app->cat.sequence, 4);
    }
    runFrames(app, 1);
    EXPECT_EQ(app->cat.state, Idle);
    EXPECT_EQ(app->dragActive, -1);
    // vx 7 and vy -14 are 0.7 of the last cursor step (+10, -20).
    EXPECT_DOUBLE_EQ(app->cat.vx, 7.0);
    EXPECT_DOUBLE_EQ(app->cat.vy, -14.0);
    // Release puts y at the hold point under the cursor, lifted by THROW_LIFT.
    EXPECT_EQ(app->cat.y, kit->cursorY - DRAG_HOLD_Y - THROW_LIFT);
    const int releasedX = app->cat.x;
    const int releasedWindowY = kit->windowMoves.back().y;
    // Drawn lifted by 16 in the next frame, then higher still.
    runFrames(app, 1);
    // The window is drawn THROW_LIFT above its release-frame y, and the negative vy then keeps it
    // rising for a while.
    EXPECT_EQ(kit->windowMoves.back().y, releasedWindowY - THROW_LIFT);
    runFrames(app, 1);
    EXPECT_LT(kit->windowMoves.back().y, releasedWindowY - THROW_LIFT) << "thrown upwards";
    runFrames(app, 120);
    EXPECT_EQ(app->cat.y, FLOOR_LINE);
    // The positive vx carries the cat more than 40 px right of where it was let go before it
    // settles on the floor.
    EXPECT_GT(app->cat.x, releasedX + 40) << "carried on to the right";
    EXPECT_EQ(kit->windowMoves.back().y, windowYFor(FLOOR_LINE));
    shutDown(app);
}

}  // namespace
