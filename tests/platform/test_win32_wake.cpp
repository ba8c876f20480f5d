// What wakes the Windows kit's wait that ends at input, when it asks for the
// cursor, and when a new listing of the windows below the cat counts as a
// change for the survey.
#include <gtest/gtest.h>

#include "platform/win32/win32_wake.h"

namespace {

TEST(Win32Wake, InputLayoutAndSessionMessagesWakeDrawingAndSizingDoNot) {
    const struct {
        const char* name;
        unsigned message;
        uintptr_t wParam;
        int want;
    } cases[] = {
        {"WM_INPUT", 0x00FF, 1, 1},
        {"WM_LBUTTONDOWN", 0x0201, 0, 1},
        {"WM_LBUTTONUP", 0x0202, 0, 1},
        {"WM_LBUTTONDBLCLK", 0x0203, 0, 1},
        {"WM_RBUTTONDOWN", 0x0204, 0, 1},
        {"WM_MBUTTONUP", 0x0208, 0, 1},
        {"WM_MOUSEWHEEL", 0x020A, 0, 1},
        {"WM_CAPTURECHANGED", 0x0215, 0, 1},
        {"WM_KEYDOWN", 0x0100, 0x1B, 1},
        {"WM_KEYUP", 0x0101, 0x1B, 1},
        {"WM_SYSKEYDOWN", 0x0104, 0, 1},
        {"WM_ACTIVATE", 0x0006, 0, 1},
        {"WM_ACTIVATEAPP", 0x001C, 0, 1},
        {"WM_DISPLAYCHANGE", 0x007E, 0, 1},
        {"WM_DPICHANGED", 0x02E0, 0, 1},
        {"WM_QUERYENDSESSION", 0x0011, 0, 1},
        {"WM_ENDSESSION", 0x0016, 1, 1},
        {"WM_SETTINGCHANGE for the work area", 0x001A, 0x002F, 1},
        // Any other setting says nothing the program reads.
        {"WM_SETTINGCHANGE for the wallpaper", 0x001A, 0x0014, 0},
        {"WM_SETTINGCHANGE with no setting", 0x001A, 0, 0},
        // Told by what the kit made of them, not by the message.
        {"WM_MOUSEMOVE", 0x0200, 0, 0},
        {"WM_WINDOWPOSCHANGED", 0x0047, 0, 0},
        // The window's own drawing, sizing and hit testing.
        {"WM_PAINT", 0x000F, 0, 0},
        {"WM_ERASEBKGND", 0x0014, 0, 0},
        {"WM_NCHITTEST", 0x0084, 0, 0},
        {"WM_SETCURSOR", 0x0020, 0, 0},
        {"WM_WINDOWPOSCHANGING", 0x0046, 0, 0},
        {"WM_MOVE", 0x0003, 0, 0},
        {"WM_GETTEXT", 0x000D, 0, 0},
        {"WM_TIMER", 0x0113, 0, 0},
        {"WM_NULL", 0x0000, 0, 0},
        // Just outside the buttons' range on each side.
        {"WM_MOUSEHWHEEL", 0x020E, 0, 0},
        {"WM_MOUSEFIRST - 1", 0x01FF, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, messageWakes(c.message, c.wParam)) << c.name;
}

constexpr double POLL = 0.5, FOLLOW = 0.025;

TEST(Win32Wake, TheCursorIsAskedAfterInputOrWhenThePollIsDueAndAlwaysWhenNothingIsHeard) {
    // The first read is told: the cursor did not move unseen.
    CursorWatch watch{1, 1, 0.0, 0.0};
    EXPECT_TRUE(cursorReadDue(&watch, 0.0));
    cursorWasRead(&watch, 0.0, 1, POLL, FOLLOW);
    // Nothing heard: the frames in between take the answer they have.
    EXPECT_FALSE(cursorReadDue(&watch, 0.03));
    EXPECT_FALSE(cursorReadDue(&watch, 0.49));
    // A move heard: asked at the next frame, and not again after.
    watch.stale = 1;
    EXPECT_TRUE(cursorReadDue(&watch, 0.1));
    cursorWasRead(&watch, 0.1, 1, POLL, FOLLOW);
    EXPECT_FALSE(cursorReadDue(&watch, 0.13));
    // The poll is counted from the last read, whatever made it.
    EXPECT_FALSE(cursorReadDue(&watch, 0.59));
    EXPECT_TRUE(cursorReadDue(&watch, 0.6));
    // Without raw input every frame asks, read or not.
    CursorWatch deaf{0, 0, 0.0, 0.0};
    cursorWasRead(&deaf, 0.0, 0, POLL, FOLLOW);
    EXPECT_TRUE(cursorReadDue(&deaf, 0.03));
}

TEST(Win32Wake, AMoveNobodyToldOfIsFollowedEveryFrameUntilTheCursorStandsStill) {
    CursorWatch watch{1, 0, 0.0, 0.0};
    // The poll finds the cursor warped: from then on each frame asks.
    cursorWasRead(&watch, 1.0, 1, POLL, FOLLOW);
    EXPECT_TRUE(cursorReadDue(&watch, 1.03));
    // It goes on moving unheard: followed for a poll period past each move.
    cursorWasRead(&watch, 1.03, 1, POLL, FOLLOW);
    double now = 1.03;
    for (int frame = 1; frame <= 16; frame++) {
        now += 0.03;
        EXPECT_TRUE(cursorReadDue(&watch, now)) << "frame " << frame << " after the last move";
        cursorWasRead(&watch, now, 0, POLL, FOLLOW);
    }
    // Still for a poll period (17 frames): back to the slow poll.
    now += 0.03;
    cursorWasRead(&watch, now, 0, POLL, FOLLOW);
    EXPECT_FALSE(cursorReadDue(&watch, now + 0.03));
    EXPECT_TRUE(cursorReadDue(&watch, now + POLL));
    // A move the program made itself, or one a device told of, is no warp.
    CursorWatch told{1, 1, 0.0, 0.0};
    cursorWasRead(&told, 2.0, 1, POLL, FOLLOW);
    EXPECT_FALSE(cursorReadDue(&told, 2.03));
}

// A desk of three windows below the cat's: the survey asked the rectangles
// of the first two (the third lay behind nothing it wanted).
constexpr uint32_t VISIBLE = 0x10000000, MAXIMISED = 0x01000000, MINIMISED = 0x20000000, TOPMOST = 0x8;

struct Desk {
    ListingEntry entries[3];
};

Desk baseDesk() {
    return Desk{{
        {0x101, VISIBLE, 0, 1, 1, ScreenRect{100, 100, 500, 400}},
        {0x202, VISIBLE, 0, 1, 1, ScreenRect{300, 200, 900, 700}},
        {0x303, VISIBLE, 0, 0, 0, ScreenRect{0, 0, 0, 0}},
    }};
}

TEST(Win32Wake, AListingDiffersWhenWhatTheSurveyReadsOfItDiffers) {
    const Desk before = baseDesk();
    const struct {
        const char* name;
        void (*change)(Desk*, int*);
        int want;
    } cases[] = {
        {"nothing moved", [](Desk*, int*) {}, 0},
        {"a window asked about moved one pixel", [](Desk* d, int*) { d->entries[1].rect.top += 1; }, 1},
        {"a window asked about grew to the right", [](Desk* d, int*) { d->entries[0].rect.right += 40; }, 1},
        {"a window asked about is gone (no rectangle)",
         [](Desk* d, int*) {
             d->entries[0].rectFound = 0;
             d->entries[0].rect = ScreenRect{0, 0, 0, 0};
         },
         1},
        {"the two top windows swapped",
         [](Desk* d, int*) {
             ListingEntry top = d->entries[0];
             d->entries[0] = d->entries[1];
             d->entries[1] = top;
         },
         1},
        {"a window was maximised", [](Desk* d, int*) { d->entries[2].style |= MAXIMISED; }, 1},
        {"a window was minimised", [](Desk* d, int*) { d->entries[0].style |= MINIMISED; }, 1},
        {"a window was made topmost", [](Desk* d, int*) { d->entries[1].exStyle |= TOPMOST; }, 1},
        {"a window closed", [](Desk*, int* count) { *count = 2; }, 1},
        {"another handle in the same place", [](Desk* d, int*) { d->entries[2].window = 0x404; }, 1},
        // The survey never asked where the third one is.
        {"a window nobody asked about moved",
         [](Desk* d, int*) {
             d->entries[2].rect = ScreenRect{50, 50, 60, 60};
         },
         0},
        // The listing before did not ask: the new one's rectangle is news to nobody.
        {"a window asked about only now",
         [](Desk* d, int*) {
             d->entries[2].rectKnown = 1;
             d->entries[2].rectFound = 1;
             d->entries[2].rect = ScreenRect{10, 10, 20, 20};
         },
         0},
    };
    for (const auto& c : cases) {
        Desk after = baseDesk();
        int count = 3;
        c.change(&after, &count);
        EXPECT_EQ(c.want, listingsDiffer(before.entries, 3, after.entries, count)) << c.name;
    }
    // A window opened on top of the rest.
    ListingEntry four[4] = {{0x505, VISIBLE, 0, 0, 0, ScreenRect{}}, before.entries[0], before.entries[1],
                            before.entries[2]};
    EXPECT_EQ(1, listingsDiffer(before.entries, 3, four, 4));
    EXPECT_EQ(0, listingsDiffer(before.entries, 0, four, 0)) << "two empty desks";
}

TEST(Win32Wake, TheWaitReadsTheCursorOnlyWhenNoFrameReadsItFirst) {
    const double FRAME = 0.03;
    struct Case {
        const char* name;
        double nextPoll, deadline;
        double want;
    } cases[] = {
        // Seconds of quiet frames ahead: the warp poll is the wait's own.
        {"poll long before the deadline", 1.0, 3.0, 1.0},
        {"poll overdue in a long wait", 0.5, 3.0, 0.5},
        // The frame at the deadline reads it within a frame period of the poll.
        {"poll under a frame period before the deadline", 1.0, 1.02, 1.02},
        {"poll at the deadline", 1.0, 1.0, 1.0},
        {"poll after the deadline", 2.0, 1.0, 1.0},
        // Following untold moves: every wait is a frame long, every frame reads.
        {"following, polled each frame", 1.025, 1.03, 1.03},
        {"just over a frame period before", 1.0, 1.0301, 1.0},
    };
    for (const auto& c : cases) {
        CursorWatch watch{0, 0, c.nextPoll, 0.0};
        EXPECT_DOUBLE_EQ(c.want, cursorPollInWait(&watch, c.deadline, FRAME)) << c.name;
    }
}

TEST(Win32Wake, ALookTakenEarlyKeepsItsRateAndOneFarBehindStartsAfresh) {
    const double TICK = 0.075;
    // Taken 30 ms early with another look's wake, every time: the looks still
    // come a tick apart on average, not 45 ms apart.
    double due = 0.0;
    for (int n = 0; n < 40; n++) due = nextLookAfter(due, due - 0.03, TICK);
    EXPECT_NEAR(40 * TICK, due, 1e-9);
    struct Case {
        const char* name;
        double due, now;
        double want;
    } cases[] = {
        {"on time", 1.0, 1.0, 1.075},
        {"early", 1.0, 0.97, 1.075},
        {"late by less than a tick: catches up", 1.0, 1.05, 1.075},
        {"late by a tick: a tick from now, no burst", 1.0, 1.075, 1.15},
        {"seconds behind (the program was stopped)", 1.0, 9.0, 9.075},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.want, nextLookAfter(c.due, c.now, TICK)) << c.name;
}

}  // namespace
