// The window survey over the scripted desktop: what is ground and where it stops.
#include <gtest/gtest.h>
#include <vector>
#include "pet/survey.h"
#include "tests/pet/pet_run.h"

namespace {

// Process id for windows belonging to some other program, as against SCRIPTED_OWN_PROCESS, which
// marks the program's own.
constexpr uint32_t OTHER = 77;

// One window to place on the scripted desktop; traits defaults to 0, so cases without a trait bit
// can leave it out.
struct Win {
    uint32_t processId;
    const char* title;
    int visible, maximised;
    int traits = 0;
};

// A desktop of the given windows below the program's own, each a distinct
// rectangle (left = 10 * position) so the records show which were kept.
App* surveyOf(const std::vector<Win>& wins) {
    App* app = startScripted();
    for (size_t i = 0; i < wins.size(); i++) {
        int left = 10 * (int)(i + 1);
        // The rectangle grows with position: the third window gets left 30, top 130, right 330 and
        // bottom 700, so any recorded edge shows which window it came from.
        WindowHandle h = scriptedAddWindow(wins[i].processId, wins[i].title, wins[i].visible, wins[i].maximised, left,
                                           100 + left, left + 300, 700);
        // Traits are set after the window is added, because scriptedAddWindow takes no traits.
        scriptedFindWindow(h)->traits = wins[i].traits;
    }
    // The survey is called directly, without running a frame, so the records reflect exactly this
    // desktop.
    surveyWindows(app);
    return app;
}

// Only the first surfaceCount entries are read, since entries past it can still hold an earlier
// survey's windows.
std::vector<int> recordedLefts(const App* app) {
    std::vector<int> lefts;
    for (int i = 0; i < app->surfaceCount; i++) lefts.push_back(app->surfaces[i].left);
    return lefts;
}

TEST(Survey, WhichWindowsAreRecorded) {
    struct Case {
        const char* name;
        std::vector<Win> wins;
        std::vector<int> lefts;
    } cases[] = {
        {"nothing below the program", {}, {}},
        {"front-most first, with their edges", {{OTHER, "Notes", 1, 0}, {OTHER, "Mail", 1, 0}}, {10, 20}},
        {"hidden windows and the own process are not ground",
         {{OTHER, "Hidden", 0, 0}, {SCRIPTED_OWN_PROCESS, "Tool", 1, 0}, {OTHER, "Notes", 1, 0}}, {30}},
        {"an empty title is ground", {{OTHER, "", 1, 0}}, {10}},
        {"a maximised window directly below hides everything",
         {{OTHER, "Big", 1, 1}, {OTHER, "Notes", 1, 0}}, {}},
        {"one normal window, then a maximised one, then more",
         {{OTHER, "Notes", 1, 0}, {OTHER, "Big", 1, 1}, {OTHER, "Mail", 1, 0}}, {10}},
        {"a maximised window that is not a candidate does not stop the walk",
         {{OTHER, "Big", 0, 1}, {SCRIPTED_OWN_PROCESS, "Own", 1, 1}, {OTHER, "purrlix", 1, 1}, {OTHER, "Notes", 1, 0}},
         {40}},
    };
    for (const Case& c : cases) {
        App* app = surveyOf(c.wins);
        EXPECT_EQ(recordedLefts(app), c.lefts) << c.name;
        // The first record must carry its window's other edges unchanged: for left 10, right 310
        // and top 110.
        if (!c.lefts.empty()) {
            EXPECT_EQ(app->surfaces[0].right, c.lefts[0] + 300) << c.name;
            EXPECT_EQ(app->surfaces[0].top, 100 + c.lefts[0]) << c.name;
        }
        shutDown(app);
    }
}

TEST(Survey, WindowsAUserDoesNotSeeAsWindowsAreNotGround) {
    struct Case {
        const char* name;
        std::vector<Win> wins;
        std::vector<int> lefts;
    } cases[] = {
        {"a plain window is recorded with its bottom", {{OTHER, "Notes", 1, 0, 0}}, {10}},
        {"a panel", {{OTHER, "Panel", 1, 0, WINDOW_PANEL}, {OTHER, "Notes", 1, 0}}, {20}},
        {"a minimised window", {{OTHER, "Min", 1, 0, WINDOW_OUT_OF_SIGHT}, {OTHER, "Notes", 1, 0}}, {20}},
        {"a see-through overlay", {{OTHER, "Overlay", 1, 0, WINDOW_SEE_THROUGH}, {OTHER, "Notes", 1, 0}}, {20}},
        {"several bits at once", {{OTHER, "Both", 1, 0, WINDOW_PANEL | WINDOW_SEE_THROUGH}, {OTHER, "Notes", 1, 0}},
         {20}},
        {"a minimised maximised window hides nothing",
         {{OTHER, "Big", 1, 1, WINDOW_OUT_OF_SIGHT}, {OTHER, "Notes", 1, 0}}, {20}},
        {"a maximised see-through overlay hides nothing",
         {{OTHER, "Overlay", 1, 1, WINDOW_SEE_THROUGH}, {OTHER, "Notes", 1, 0}, {OTHER, "Mail", 1, 0}}, {20, 30}},
        {"a plain maximised window behind them still hides the rest",
         {{OTHER, "Min", 1, 1, WINDOW_OUT_OF_SIGHT}, {OTHER, "Big", 1, 1}, {OTHER, "Notes", 1, 0}}, {}},
    };
    for (const Case& c : cases) {
        App* app = surveyOf(c.wins);
        EXPECT_EQ(recordedLefts(app), c.lefts) << c.name;
        // Every window in these cases has bottom 700, so each kept record must show it.
        for (int i = 0; i < app->surfaceCount; i++) EXPECT_EQ(app->surfaces[i].bottom, 700) << c.name;
        shutDown(app);
    }
}

// A title counted as another copy is never ground: a window with it leaves surfaceCount at 0,
// while any other title gives 1. "Purrlix" shows the match is case-sensitive.
TEST(Survey, TitlesThatMarkAnotherCopy) {
    struct Case {
        const char* title;
        int isCopy;
    } cases[] = {
        {"purrlix", 1},   {"purrl", 1},         {"purrl text editor", 1}, {"ppurrl", 1},
        {"Purrlix", 0},   {"xpurrl", 0},        {"p purrl", 0},           {"abpurrl", 0},
        {"purr", 0},      {"pupurrl", 0},       {"p", 0},
    };
    for (const Case& c : cases) {
        App* app = surveyOf({{OTHER, c.title, 1, 0}});
        EXPECT_EQ(app->surfaceCount, c.isCopy ? 0 : 1) << '"' << c.title << '"';
        shutDown(app);
    }
}

// The records stop at 101 even with more candidates; the last kept is the 101st from the front,
// with left 10 × 101 = 1010.
TEST(Survey, At150CandidatesExactly101AreRecorded) {
    std::vector<Win> wins(150, Win{OTHER, "Notes", 1, 0});
    App* app = surveyOf(wins);
    EXPECT_EQ(app->surfaceCount, 101);
    EXPECT_EQ(app->surfaces[0].left, 10);
    EXPECT_EQ(app->surfaces[100].left, 1010);
    shutDown(app);
}

TEST(Survey, ARunSurveysEveryTickAndKeepsStaleEntriesUnread) {
    // The windows are added in the setup callback, so they are already on the desktop when the run
    // starts.
    App* app = startScripted([](Kit* kit) {
        kit->cursorX = 5000;
        scriptedAddWindow(OTHER, "Notes", 1, 0, 0, 300, 1280, 600);
        scriptedAddWindow(OTHER, "Mail", 1, 0, 0, 500, 1280, 600);
    });
    EXPECT_EQ(app->surfaceCount, 0) << "nothing before the first tick";
    runFrames(app, 3);
    EXPECT_EQ(app->surfaceCount, 0) << "the first tick falls in the fourth frame";
    runFrames(app, 1);
    EXPECT_EQ(app->surfaceCount, 2);
    // Index 0 is the program's own window and Notes and Mail follow it, so resizing to 2 drops
    // Mail.
    scriptedKit()->windows.resize(2);  // Mail closes
    runFrames(app, 3);
    EXPECT_EQ(app->surfaceCount, 1);
    // The survey lowered the count without clearing the slot, so Mail's top of 500 is still there.
    EXPECT_EQ(app->surfaces[1].top, 500) << "the stale entry is left as it was";
    runFrames(app, 60);
    // The cat settles with its feet on Notes at 300, which shows the survey's readers stop at
    // surfaceCount.
    EXPECT_EQ(app->cat.y, 300 - FOOT_OFFSET) << "stands on Notes, not on the stale Mail";
    shutDown(app);
}

}  // namespace
