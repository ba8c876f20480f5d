// The main loop on the scripted backend: start-up, frame pacing against the
// virtual clock, the tick clock, the click latch, and the ways out.
#include <gtest/gtest.h>
#include <vector>
#include "tests/support/run.h"

namespace {

// Per-frame script: what the mouse and keys do in frame n (1-based).
struct Script {
    std::vector<int> buttons;   // buttons of frame n; -1 unreadable; beyond the end: 0
    int escAtFrame = 0;         // Esc held from this frame on (0: never)
    int slowFrame = 0;          // this frame's work takes 0.1 s
    std::vector<double> waitEnds;
};
Script script;

void scriptedFrame(Kit* kit, void*) {
    int n = kit->frames;
    int b = n - 1 < (int)script.buttons.size() ? script.buttons[n - 1] : 0;
    kit->mouseButtons = b;
    kit->mouseX = b < 0 ? -1 : 100;
    kit->mouseY = b < 0 ? -1 : 100;
    kit->keys[QUIT_SCAN_CODE] = script.escAtFrame && n >= script.escAtFrame;
    script.waitEnds.push_back(kit->clock);  // the clock when the previous wait ended
    if (n == script.slowFrame) kit->clock += 0.1;
}

App* start() {
    script = Script{};
    return startScripted([](Kit* kit) { kit->onFrame = scriptedFrame; });
}

TEST(Loop, StartUpOpensTheWindowAsAsked) {
    App* app = start();
    Kit* kit = scriptedKit();
    EXPECT_EQ(kit->windowWidth, 200);
    EXPECT_EQ(kit->windowHeight, 200);
    EXPECT_EQ(kit->windowBpp, 16);
    EXPECT_EQ(kit->windowFlags, 60);
    EXPECT_STREQ(kit->title, "purrlix");
    EXPECT_EQ(app->workAreaWidth, 1280);
    EXPECT_EQ(app->workAreaHeight, 800);
    EXPECT_EQ(app->ownWindow, SCRIPTED_OWN_WINDOW);
    EXPECT_EQ(app->ownProcessId, SCRIPTED_OWN_PROCESS);
    EXPECT_EQ(app->carryingCursor, -1);
    EXPECT_EQ(app->dragActive, -1);
    EXPECT_EQ(app->menuMode, 0);
    EXPECT_STREQ(app->menuLabels[2], "SLEEP");
    EXPECT_EQ(app->lastMenuItem, 4);
    EXPECT_DOUBLE_EQ(app->bodyLightness, 0.5);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) ASSERT_EQ(screenPixel(app, x, y), MASK_COLOUR_565) << x << "," << y;
    shutDown(app);
}

TEST(Loop, FramesAreAtLeastAPeriodApartWithNoCatchUp) {
    App* app = start();
    script.slowFrame = 10;
    runFrames(app, 40);
    // waitEnds[n] is the clock at the start of frame n + 1, just after the previous wait.
    for (size_t i = 2; i < script.waitEnds.size(); i++) {
        double gap = script.waitEnds[i] - script.waitEnds[i - 1];
        EXPECT_GE(gap, FRAME_PERIOD - 1e-9) << "frame " << i;
        if (i == 10) EXPECT_NEAR(gap, 0.1, 1e-9) << "the slow frame waits no more";
        else EXPECT_LT(gap, FRAME_PERIOD + 0.0011) << "frame " << i << " waited too long";
    }
    shutDown(app);
}

TEST(Loop, TicksFallOnEveryThirdSimulationFrame) {
    App* app = start();
    std::vector<int> tickFrames;
    for (int f = 1; f <= 30; f++) {
        uint64_t before = app->tickCount;
        runFrame(app);
        if (app->tickCount != before) tickFrames.push_back(f);
        ASSERT_LE(app->tickCount - before, 1u);
    }
    ASSERT_GE(tickFrames.size(), 9u);
    for (size_t i = 1; i < tickFrames.size(); i++) EXPECT_EQ(tickFrames[i] - tickFrames[i - 1], 3);
    shutDown(app);
}

TEST(Loop, NoTickWhileTheMenuIsOpenAndOneAfter) {
    App* app = start();
    // Frame 1 opens the menu with a right press; it stays open until frame 200,
    // whose right press (after a release) closes it.
    script.buttons.assign(200, 0);
    script.buttons[0] = 2;
    script.buttons[199] = 2;
    runFrames(app, 1);
    EXPECT_EQ(app->menuMode, 1);
    uint64_t ticks = app->tickCount;
    Actor before = app->cat;
    int moves = (int)scriptedKit()->windowMoveCount;
    runFrames(app, 198);
    EXPECT_EQ(app->menuMode, 1);
    EXPECT_EQ(app->tickCount, ticks);
    EXPECT_EQ(app->cat.hunger, before.hunger);
    EXPECT_EQ(app->cat.y, before.y);
    EXPECT_EQ((int)scriptedKit()->windowMoveCount, moves);
    runFrames(app, 1);  // frame 200 closes it
    EXPECT_EQ(app->menuMode, 0);
    runFrames(app, 1);  // the first simulation frame after six seconds: exactly one tick
    EXPECT_EQ(app->tickCount, ticks + 1);
    runFrames(app, 2);
    EXPECT_EQ(app->tickCount, ticks + 1);
    shutDown(app);
}

TEST(Loop, TheOpeningPressIsLatched) {
    struct Case {
        const char* name;
        std::vector<int> buttons;
        std::vector<int> modes;  // menuMode after each frame
    } cases[] = {
        {"held right press opens once and never closes the menu", {2, 2, 2, 2}, {1, 1, 1, 1}},
        {"release, then a new press closes it", {2, 0, 2, 2, 0, 0}, {1, 1, 0, 0, 0, 0}},
        {"a press that closed it does not reopen it while held", {2, 0, 2, 2, 2, 0, 2}, {1, 1, 0, 0, 0, 0, 1}},
        {"leaving with the button held: latch cleared, then closed",
         {2, -1, -1, 2}, {1, 1, 0, 1}},
        {"the left button does not open the menu", {1, 1, 0}, {0, 0, 0}},
        {"both buttons open it", {3, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        App* app = start();
        script.buttons = c.buttons;
        for (size_t f = 0; f < c.modes.size(); f++) {
            runFrames(app, 1);
            EXPECT_EQ(app->menuMode, c.modes[f]) << c.name << ", frame " << f + 1;
        }
        shutDown(app);
    }
}

TEST(Loop, EscEndsTheLoopFromEveryMode) {
    for (int mode : {0, 1, 2}) {
        App* app = start();
        script.buttons.assign(5, 0);
        app->menuMode = mode;
        script.escAtFrame = 3;
        int frames = runFrames(app, 50);
        EXPECT_EQ(frames, 3) << "mode " << mode;
        shutDown(app);
        EXPECT_EQ(scriptedKit()->windowOpen, 0);
    }
}

TEST(Loop, RunProgramEndsWithExitCodeZero) {
    script = Script{};
    script.escAtFrame = 20;
    scriptedReset();
    scriptedKit()->onFrame = scriptedFrame;
    static App app;
    std::memset((void*)&app, 0, sizeof app);
    EXPECT_EQ(runProgram(&app), 0);
    EXPECT_EQ(scriptedKit()->frames, 20);
}

}  // namespace
