// Good manners on the scripted backend: the cat out of sight while a
// full-screen program has its monitor or the session is locked, the
// notification area's Call the cat and Quit, and the click spot around a
// carried cursor.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "pet/cursor_play.h"
#include "platform/presence.h"
#include "tests/desktop/desktop_run.h"
#include "tests/pet/pet_run.h"
#include "tests/store/temp_dir.h"
#include "tests/ui/ui_support.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

const ScreenRect WHOLE_SCREEN{0, 0, 1280, 800};
const ScreenRect NOTHING_FULL_SCREEN{0, 0, 0, 0};

// What the cat is and does in one frame.
struct Snapshot {
    int x, y, state, sequence, frame, facing;
    int hunger, energy, stateTicks;
    uint64_t ticks;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const App* app) {
    const Actor& c = app->cat;
    return Snapshot{c.x, c.y, c.state, c.sequence, c.frame, c.facing, c.hunger, c.energy, c.stateTicks, app->tickCount};
}

std::string describe(const Snapshot& s) {
    return std::string("(") + std::to_string(s.x) + "," + std::to_string(s.y) + ") state " + std::to_string(s.state) + " seq " +
           std::to_string(s.sequence) + " frame " + std::to_string(s.frame) + " hunger " + std::to_string(s.hunger) +
           " energy " + std::to_string(s.energy) + " stateTicks " + std::to_string(s.stateTicks) + " ticks " +
           std::to_string(s.ticks);
}

void PrintTo(const Snapshot& s, std::ostream* os) { *os << describe(s); }

// The reason to keep away, switched on or off for the next frame.
void setAway(Kit* kit, int reason, bool on) {
    kit->fullScreenArea = on && reason == AWAY_FULL_SCREEN ? WHOLE_SCREEN : NOTHING_FULL_SCREEN;
    kit->locked = on && reason == AWAY_LOCKED;
}

// A program whose cat has stood on the floor for a while, the cursor out of
// its reach (beyond every monitor: not followed), the draws its own.
App* settledCat() {
    App* app = startOnDesktop(DesktopSetup{{wholeMonitor(0, 0, 1280, 800)}, 1});
    placeCat(app, 600, 800 - FOOT_OFFSET);
    runFrames(app, 6);
    return app;
}

// ---- the situations the cat is in when it goes away ----

void walking(App* app, Kit* kit) {
    // Far to the left: the cat walks towards it.
    kit->cursorX = 100;
    kit->cursorY = 700;
    runFrames(app, 8);
    ASSERT_NE(app->cat.vx, 0.0) << "walking";
}

void carrying(App* app, Kit* kit) {
    // Draws that neither drop the cursor nor make the cat meow.
    dropQueuedDraws();
    queueDraws(0.99, 100000);
    app->carryingCursor = 1;
    runFrames(app, 5);
    ASSERT_EQ(app->carryingCursor, 1);
    ASSERT_GE(kit->clickSpotX, 0) << "a click spot while carrying";
}

void dragging(App* app, Kit* kit) {
    kit->cursorX = app->cat.x + MIDDLE_OFFSET;
    kit->cursorY = app->cat.y + MIDDLE_OFFSET;
    kit->mouseX = kit->mouseY = 100;
    kit->mouseButtons = 1;
    runFrame(app);
    kit->cursorX += 30;
    kit->cursorY -= 40;
    runFrames(app, 3);
    ASSERT_EQ(app->cat.state, Dragged);
}

void menuOpen(App* app, Kit* kit) {
    kit->mouseX = kit->mouseY = 100;
    kit->mouseButtons = 2;
    runFrame(app);
    kit->mouseButtons = 0;
    runFrames(app, 2);
    ASSERT_EQ(app->menuMode, 1);
}

void settingsOpen(App* app, Kit* kit) {
    menuOpen(app, kit);
    const WindowBox box = menuBox(app);
    kit->mouseY = box.top + 1 + MENU_ROW_HEIGHT * MENU_SETTINGS_ITEM + 8;
    kit->mouseButtons = 1;
    runFrame(app);
    kit->mouseButtons = 0;
    runFrames(app, 2);
    ASSERT_EQ(app->menuMode, 2);
}

void sleeping(App* app, Kit*) {
    app->cat.energy = 0;
    runFrames(app, 10);
    ASSERT_EQ(app->cat.state, Sleeping);
}

// Every situation, away for a while and back: the window hides once and shows
// once, nothing of the cat moves or changes while it is hidden, the loop rests
// a quarter second a frame, and what the hand held is let go on leaving.
TEST(Away, TheCatLeavesWhatItDoesRestsHiddenAndComesBackWhereItWas) {
    struct Case {
        const char* name;
        void (*bringAbout)(App*, Kit*);
        int reason;
    } cases[] = {
        {"a walk", walking, AWAY_FULL_SCREEN},     {"a carried cursor", carrying, AWAY_LOCKED},
        {"a drag", dragging, AWAY_FULL_SCREEN},    {"the menu", menuOpen, AWAY_FULL_SCREEN},
        {"the settings panel", settingsOpen, AWAY_LOCKED}, {"sleep", sleeping, AWAY_LOCKED},
    };
    const int HIDDEN_FRAMES = 40;  // ten seconds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App* app = settledCat();
        Kit* kit = scriptedKit();
        c.bringAbout(app, kit);
        if (testing::Test::HasFatalFailure()) return;
        const Snapshot before = snapshot(app);
        const int menuBefore = app->menuMode;
        const WindowBox uiBox = menuBefore == 1 ? menuBox(app) : settingsPanelBox();

        setAway(kit, c.reason, true);
        runFrame(app);
        ASSERT_EQ(app->hidden, 1);
        EXPECT_EQ(kit->windowHidden, 1);
        EXPECT_EQ(kit->hides, 1);
        EXPECT_EQ(app->carryingCursor, -1) << "the cursor is let go";
        EXPECT_EQ(kit->clickSpotX, -1) << "and its click spot goes";
        EXPECT_EQ(app->dragActive, -1);
        EXPECT_NE(app->cat.state, Dragged);
        EXPECT_EQ(app->menuMode, 0) << "the menu closes";
        if (menuBefore != 0) {
            EXPECT_EQ(countPixels(app, uiBox.left, uiBox.top, uiBox.right, uiBox.bottom, MASK_COLOUR),
                      (uiBox.right - uiBox.left + 1) * (uiBox.bottom - uiBox.top + 1))
                << "and is erased";
        }
        if (before.state == Dragged) {
            // Dropped where it hung, as a release without a move drops it.
            EXPECT_EQ(app->cat.x, before.x);
            EXPECT_EQ(app->cat.y, before.y - THROW_LIFT);
            EXPECT_EQ(app->cat.vx, 0.0);
            EXPECT_EQ(app->cat.vy, 0.0);
        } else {
            EXPECT_EQ(app->cat.x, before.x);
            EXPECT_EQ(app->cat.y, before.y);
        }

        // The hand lets go of the button while the cat is away.
        kit->mouseButtons = 0;
        const Snapshot hidden = snapshot(app);
        const size_t windowMoves = kit->windowMoveCount, cursorMoves = kit->cursorMoveCount;
        const int windowX = kit->windowX, windowY = kit->windowY;
        const double start = kit->clock;
        const int queries = kit->awayQueries;
        for (int i = 0; i < HIDDEN_FRAMES; i++) {
            ASSERT_EQ(runFrame(app), 1);
            ASSERT_EQ(snapshot(app), hidden) << "frame " << i << ": " << describe(snapshot(app));
        }
        // The virtual clock steps in whole milliseconds.
        EXPECT_NEAR(kit->clock - start, HIDDEN_FRAMES * AWAY_PERIOD, HIDDEN_FRAMES * 0.0011) << "a quarter second a frame";
        EXPECT_EQ(kit->awayQueries - queries, HIDDEN_FRAMES) << "asked once a rest";
        EXPECT_EQ(kit->windowMoveCount, windowMoves) << "the window stays where it was";
        EXPECT_EQ(kit->cursorMoveCount, cursorMoves) << "the cursor is left alone";
        EXPECT_EQ(kit->hides, 1);
        EXPECT_EQ(kit->shows, 0);

        setAway(kit, c.reason, false);
        runFrame(app);
        EXPECT_EQ(app->hidden, 0);
        EXPECT_EQ(kit->windowHidden, 0);
        EXPECT_EQ(kit->shows, 1);
        // Shown where it was hidden; this frame's own step may move it a little.
        ASSERT_GT(kit->windowMoveCount, windowMoves);
        const ScriptedMove firstMove = kit->windowMoves[windowMoves];
        if (before.state != Dragged && menuBefore == 0) {
            EXPECT_LE(std::abs(firstMove.x - windowX), RUN_SPEED) << "back where it was";
            EXPECT_LE(std::abs(firstMove.y - windowY), 1);
        }
        if (before.state == Dragged) {
            runFrames(app, 10);
            EXPECT_GT(app->cat.y, hidden.y) << "the dropped cat falls once it is back";
        }
        shutDown(app);
    }
}

// Lives of the same cat, one of them with a stretch out of sight cut into it:
// every simulation frame after the stretch is the one the other life has at
// the same count. No tick is made up for the time away, no need grows, no
// draw is taken.
std::vector<Snapshot> lifeOf(void (*bringAbout)(App*, Kit*), int reason, int hideAfter, int hiddenFrames, int frames) {
    App* app = settledCat();
    Kit* kit = scriptedKit();
    bringAbout(app, kit);
    std::vector<Snapshot> life;
    int n = 0;
    while ((int)life.size() < frames) {
        setAway(kit, reason, n >= hideAfter && n < hideAfter + hiddenFrames);
        runFrame(app);
        n++;
        if (!app->hidden) life.push_back(snapshot(app));
    }
    shutDown(app);
    return life;
}

TEST(Away, TheTimeAwayIsCutOutOfTheCatsLife) {
    struct Case {
        const char* name;
        void (*bringAbout)(App*, Kit*);
        int reason;
    } cases[] = {{"a walk", walking, AWAY_FULL_SCREEN}, {"sleep", sleeping, AWAY_LOCKED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Snapshot> plain = lifeOf(c.bringAbout, c.reason, 0, 0, 200);
        // Seven frames and a bit: the first tick after coming back would come
        // early if the tick clock caught up.
        const std::vector<Snapshot> cut = lifeOf(c.bringAbout, c.reason, 10, 7, 200);
        ASSERT_EQ(plain.size(), cut.size());
        EXPECT_NE(plain[10].ticks, plain[199].ticks) << "ticks ran";
        for (size_t i = 0; i < plain.size(); i++)
            ASSERT_EQ(cut[i], plain[i]) << "simulation frame " << i << ": " << describe(cut[i]) << " instead of "
                                        << describe(plain[i]);
    }
}

TEST(Away, AFullScreenProgramOnAnotherMonitorLeavesTheCatInSight) {
    App* app = startOnDesktop(DesktopSetup{{wholeMonitor(0, 0, 1280, 800), wholeMonitor(1280, 0, 2560, 1024)}, 1});
    Kit* kit = scriptedKit();
    placeCat(app, 600, 800 - FOOT_OFFSET);
    runFrames(app, 3);
    kit->fullScreenArea = ScreenRect{1280, 0, 2560, 1024};
    runFrames(app, 10);
    EXPECT_EQ(app->hidden, 0);
    EXPECT_EQ(kit->hides, 0);
    // Asked about a window-sized place around the cat's middle.
    EXPECT_EQ((kit->awayRect.left + kit->awayRect.right) / 2, app->cat.x + MIDDLE_OFFSET);
    EXPECT_EQ((kit->awayRect.top + kit->awayRect.bottom) / 2, app->cat.y + MIDDLE_OFFSET);
    EXPECT_EQ(kit->awayRect.right - kit->awayRect.left, WINDOW_WIDTH);
    EXPECT_EQ(kit->awayRect.bottom - kit->awayRect.top, WINDOW_HEIGHT);
    // The same program on the cat's monitor hides it.
    kit->fullScreenArea = ScreenRect{0, 0, 1280, 800};
    runFrame(app);
    EXPECT_EQ(app->hidden, 1);
    shutDown(app);
}

TEST(Tray, QuitSavesAndEndsAsTheMenusQuitDoes) {
    for (int locked : {0, 1}) {
        SCOPED_TRACE(locked ? "while away" : "in sight");
        TempDir dir = makeTempDir();
        static std::string savePath;
        savePath = dir.path + "/tib.dat";
        App* app = startScripted([](Kit* kit) { std::snprintf(kit->savePath, sizeof kit->savePath, "%s", savePath.c_str()); });
        Kit* kit = scriptedKit();
        kit->locked = locked;
        runFrames(app, 20);
        app->cat.hunger = 1234;
        app->appearance.bodyColour = 0xFF203040u;
        const std::vector<unsigned char> expected =
            saveBytes(app->appearance.bodyColour, app->appearance.eyeColour, app->appearance.socks,
                      app->cat.stateTicks, app->cat.hunger, app->cat.energy);
        const int framesBefore = kit->frames;
        scriptedQueueTray(TRAY_QUIT);
        EXPECT_EQ(runFrames(app, 10), 1) << "the loop ends in the frame that sees it";
        EXPECT_EQ(kit->frames, framesBefore + 1);
        shutDown(app);
        EXPECT_EQ(readBytes(savePath), expected);
        removeTempDir(dir);
    }
}

const ScreenRect LEFT_MONITOR{0, 0, 1280, 800};
const ScreenRect RIGHT_MONITOR{1280, 100, 2560, 1124};

// Call the cat: it falls from the top of the monitor under the cursor, its
// middle above the cursor, lands on that monitor's floor, and is shown even
// where it was hidden.
TEST(Tray, CallTheCatDropsItFromTheTopAboveTheCursor) {
    struct Case {
        const char* name;
        ScreenRect fullScreen;  // where a full-screen program is
        int stillHidden;        // ... so that the cat stays out of sight once that changes again
    } cases[] = {
        {"nothing full screen", NOTHING_FULL_SCREEN, 0},
        {"a full-screen program where the cat was", LEFT_MONITOR, 0},
        {"a full-screen program where it is called to", RIGHT_MONITOR, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App* app = startOnDesktop(
            DesktopSetup{{wholeMonitor(0, 0, 1280, 800), wholeMonitor(1280, 100, 2560, 1124)}, 1});
        Kit* kit = scriptedKit();
        app->cat.energy = 0;  // asleep on the left monitor when called
        placeCat(app, 600, 800 - FOOT_OFFSET);
        runFrames(app, 10);
        ASSERT_EQ(app->cat.state, Sleeping);
        if (c.fullScreen.right > c.fullScreen.left) {
            kit->fullScreenArea = c.fullScreen;
            runFrames(app, 3);
        }
        const int wasHidden = app->hidden;
        kit->cursorX = 2000;
        kit->cursorY = 700;
        scriptedQueueTray(TRAY_CALL_CAT);
        runFrame(app);
        EXPECT_EQ(app->hidden, 0) << "shown";
        EXPECT_EQ(kit->shows, wasHidden);
        EXPECT_EQ(app->cat.x, 2000 - MIDDLE_OFFSET) << "its middle above the cursor";
        EXPECT_LE(app->cat.y, 100 + 1 + 3) << "from the top of the cursor's monitor";
        EXPECT_EQ(app->cat.state, Idle) << "awake";
        EXPECT_STREQ(app->menuLabels[MENU_SLEEP_ITEM], "SLEEP");
        settle(app, 200);
        EXPECT_EQ(app->cat.y, 1124 - FOOT_OFFSET) << "on the floor of the cursor's monitor";
        EXPECT_EQ(app->hidden, 0) << "still in sight";
        if (c.stillHidden) {
            // Once the full-screen program goes and comes again, the cat keeps away again.
            kit->fullScreenArea = NOTHING_FULL_SCREEN;
            runFrame(app);
            kit->fullScreenArea = c.fullScreen;
            runFrame(app);
            EXPECT_EQ(app->hidden, 1);
        }
        shutDown(app);
    }
}

// While the cat carries the cursor, the click spot is where the cursor is in
// the window, given again only when it moves; a click there frees the cursor
// and the spot goes.
TEST(ClickSpot, FollowsTheCarriedCursorAndGoesWithIt) {
    App* app = settledCat();
    Kit* kit = scriptedKit();
    EXPECT_EQ(kit->clickSpotCalls, 0) << "no spot before anything is carried";
    dropQueuedDraws();
    queueDraws(0.99, 100000);
    app->carryingCursor = 1;
    int changes = 0, lastX = -1, lastY = -1;
    for (int i = 0; i < 60; i++) {
        runFrame(app);
        ASSERT_EQ(app->carryingCursor, 1);
        // Where the cursor was put, in the window as it stands now.
        EXPECT_EQ(kit->clickSpotX, kit->cursorX - kit->windowX) << "frame " << i;
        EXPECT_EQ(kit->clickSpotY, kit->cursorY - kit->windowY) << "frame " << i;
        EXPECT_GE(kit->clickSpotX, 0);
        EXPECT_LT(kit->clickSpotX, WINDOW_WIDTH);
        if (kit->clickSpotX != lastX || kit->clickSpotY != lastY) changes++;
        lastX = kit->clickSpotX;
        lastY = kit->clickSpotY;
    }
    EXPECT_EQ(kit->clickSpotCalls, changes) << "given only when it moves";
    EXPECT_LT(changes, 60) << "the spot stands still between the mouth's bobs";
    // The click on the spot frees the cursor.
    kit->mouseX = kit->clickSpotX;
    kit->mouseY = kit->clickSpotY;
    kit->mouseButtons = 1;
    runFrame(app);
    EXPECT_EQ(app->carryingCursor, -1);
    EXPECT_EQ(kit->clickSpotX, -1);
    EXPECT_EQ(kit->clickSpotCalls, changes + 1);
    shutDown(app);
}

}  // namespace
