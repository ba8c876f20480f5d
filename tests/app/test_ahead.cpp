// The loop that computes ahead against the loop that runs every frame: the
// same random inputs, arriving at random instants between frames, must give
// the same picture, window place, sounds, cursor, click spot and needs after
// every frame, over minutes of simulated time.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>
#include "platform/presence.h"
#include "tests/support/run.h"

namespace {

// What the test does at an instant; the values of each are in ScriptedInput's a..d.
enum InputKind {
    CursorTo,     // a, b: desktop px
    CursorNearCat,  // a, b: from the middle of the cat as its window shows it
    CursorBy,     // a, b: a relative move
    MouseAt,      // a, b: window px, the desktop cursor there too
    Buttons,      // a
    WindowAdd,    // a, b, c, d: left, top, right, bottom
    WindowMove,   // a: which (counted from the front, modulo), b, c: by
    WindowClose,  // a: which
    FullScreen,   // a: 1 on, 0 off
    Locked,       // a
    Tray,         // a: TRAY_*
    Panel,        // a: 1 a panel of 40 px at the bottom, 0 none
    Escape,
};

// The cat's middle in a 200 x 200 window that shows it at the bottom centre.
constexpr int CAT_MIDDLE_X = 100;
constexpr int CAT_MIDDLE_Y = 168;
// Inputs come between frames: frames begin on multiples of 10 ms (30 ms
// frames, 250 ms rests) and within 1 ms of them, so every input is kept
// 2 ms away from such a multiple.
double between(double t, std::mt19937* gen) {
    std::uniform_real_distribution<double> u(0.002, 0.008);
    return std::floor(t * 100.0) / 100.0 + u(*gen);
}

int pick(std::mt19937* gen, int low, int high) { return std::uniform_int_distribution<int>(low, high)(*gen); }

std::vector<ScriptedInput> makeScript(uint32_t seed, double length) {
    std::mt19937 gen(seed);
    std::vector<ScriptedInput> script;
    auto add = [&](double t, int kind, int a = 0, int b = 0, int c = 0, int d = 0) {
        script.push_back(ScriptedInput{between(t, &gen), kind, a, b, c, d});
    };
    double t = 0.5;
    while (t < length) {
        const int phase = pick(&gen, 0, 10);
        const double end = std::min(length, t + (phase == 0 || phase == 10 ? pick(&gen, 5, 60) : pick(&gen, 1, 12)));
        switch (phase) {
        case 0:  // the cursor parked where the cat does not follow it
            add(t, CursorTo, pick(&gen, 1300, 2000), pick(&gen, 0, 799));
            break;
        case 1:  // the cursor wanders over the screen
            for (double s = t; s < end; s += pick(&gen, 40, 400) / 1000.0)
                add(s, CursorTo, pick(&gen, 0, 1279), pick(&gen, 0, 799));
            break;
        case 2:  // the cursor plays around the cat
            for (double s = t; s < end; s += pick(&gen, 60, 700) / 1000.0)
                add(s, CursorNearCat, pick(&gen, -90, 90), pick(&gen, -90, 60));
            break;
        case 3: {  // a drag: pressed on the cat, moved, let go
            add(t, CursorNearCat, pick(&gen, -20, 20), pick(&gen, -20, 20));
            add(t + 0.05, Buttons, 1);
            double s = t + 0.1;
            for (; s < end; s += pick(&gen, 20, 200) / 1000.0)
                add(s, CursorBy, pick(&gen, -40, 40), pick(&gen, -40, 30));
            add(s, Buttons, 0);
            break;
        }
        case 4: {  // the menu: opened, then clicks on its rows or anywhere in the panel
            add(t, MouseAt, CAT_MIDDLE_X + pick(&gen, -20, 20), CAT_MIDDLE_Y + pick(&gen, -20, 20));
            add(t + 0.05, Buttons, 2);
            add(t + 0.12, Buttons, 0);
            for (double s = t + 0.3; s < end; s += pick(&gen, 100, 900) / 1000.0) {
                const int anywhere = pick(&gen, 0, 3) == 0;
                add(s, MouseAt, pick(&gen, anywhere ? 0 : 56, anywhere ? 199 : 144),
                    pick(&gen, anywhere ? 0 : 88, anywhere ? 199 : 127));
                add(s + 0.04, Buttons, pick(&gen, 0, 5) == 0 ? 2 : 1);
                add(s + 0.08, Buttons, 0);
            }
            break;
        }
        case 5:  // windows open, move and close
            for (double s = t; s < end; s += pick(&gen, 200, 1500) / 1000.0) {
                const int what = pick(&gen, 0, 3);
                if (what == 0) {
                    const int left = pick(&gen, 0, 1100), top = pick(&gen, 150, 700);
                    add(s, WindowAdd, left, top, left + pick(&gen, 150, 600), top + pick(&gen, 60, 400));
                } else if (what == 3) {
                    add(s, WindowClose, pick(&gen, 0, 5));
                } else {
                    add(s, WindowMove, pick(&gen, 0, 5), pick(&gen, -30, 30), pick(&gen, -30, 30));
                }
            }
            break;
        case 6:  // keeping away
            if (pick(&gen, 0, 2)) add(t, FullScreen, pick(&gen, 1, 3));
            else add(t, Locked, 1);
            add(end, FullScreen, 0);
            add(end + 0.01, Locked, 0);
            break;
        case 7: {
            static const int COMMANDS[] = {TRAY_CALL_CAT, TRAY_QUIET_ON, TRAY_QUIET_OFF, TRAY_GENTLE_ON,
                                           TRAY_GENTLE_OFF};
            add(t, Tray, COMMANDS[pick(&gen, 0, 4)]);
            break;
        }
        case 8:
            add(t, Panel, pick(&gen, 0, 1));
            break;
        case 10:  // SLEEP from the menu, then quiet until the cat wakes by itself, or longer
            add(t, CursorTo, pick(&gen, 1300, 2000), pick(&gen, 0, 799));
            add(t + 0.05, MouseAt, CAT_MIDDLE_X, CAT_MIDDLE_Y);
            add(t + 0.1, Buttons, 2);
            add(t + 0.15, Buttons, 0);
            add(t + 0.3, MouseAt, CAT_MIDDLE_X, 113);
            add(t + 0.35, Buttons, 1);
            add(t + 0.4, Buttons, 0);
            add(t + 0.5, CursorTo, pick(&gen, 1300, 2000), pick(&gen, 0, 799));
            break;
        case 9:  // the cursor rests beside the cat
            add(t, CursorNearCat, pick(&gen, -150, 150), pick(&gen, -40, 20));
            break;
        }
        t = end + 0.05;
    }
    add(length + 0.05, Escape);
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedInput& x, const ScriptedInput& y) { return x.time < y.time; });
    return script;
}

// Where the user put the cursor, at what time: the program's own moves are
// told from these when the two logs are compared.
struct CursorEvent {
    double time;
    int x, y;
    int byProgram;
};

struct RunLog {
    std::vector<CursorEvent> userCursor;
};

void moveCursorTo(Kit* kit, RunLog* log, int x, int y) {
    kit->cursorX = x;
    kit->cursorY = y;
    kit->mouseX = x - kit->windowX;
    kit->mouseY = y - kit->windowY;
    log->userCursor.push_back(CursorEvent{kit->clock, x, y, 0});
}

void applyInput(Kit* kit, const ScriptedInput* in, void* user) {
    RunLog* log = (RunLog*)user;
    switch (in->kind) {
    case CursorTo:
        moveCursorTo(kit, log, in->a, in->b);
        break;
    case CursorNearCat:
        moveCursorTo(kit, log, kit->windowX + CAT_MIDDLE_X + in->a, kit->windowY + CAT_MIDDLE_Y + in->b);
        break;
    case CursorBy:
        moveCursorTo(kit, log, kit->cursorX + in->a, kit->cursorY + in->b);
        break;
    case MouseAt:
        moveCursorTo(kit, log, kit->windowX + in->a, kit->windowY + in->b);
        kit->mouseX = in->a;
        kit->mouseY = in->b;
        break;
    case Buttons:
        kit->mouseButtons = in->a;
        break;
    case WindowAdd:
        scriptedAddWindow(77, "Editor", 1, 0, in->a, in->b, in->c, in->d);
        break;
    case WindowMove:
    case WindowClose: {
        // The program's own window is first; the others follow it.
        if (kit->windows.size() < 2) break;
        const size_t i = 1 + (size_t)in->a % (kit->windows.size() - 1);
        if (in->kind == WindowClose) {
            kit->windows.erase(kit->windows.begin() + (long)i);
        } else {
            ScreenRect& r = kit->windows[i].rect;
            r = ScreenRect{r.left + in->b, r.top + in->c, r.right + in->b, r.bottom + in->c};
        }
        break;
    }
    case FullScreen: {
        // The whole screen, or one half of it: the cat walking across the
        // edge goes away or comes back.
        static const ScreenRect AREAS[] = {{0, 0, 0, 0}, {0, 0, 1280, 800}, {0, 0, 640, 800}, {640, 0, 1280, 800}};
        kit->fullScreenArea = AREAS[in->a];
        break;
    }
    case Locked:
        kit->locked = in->a;
        break;
    case Tray:
        scriptedQueueTray(in->a);
        break;
    case Panel:
        kit->workArea = ScreenRect{0, 0, 1280, in->a ? 760 : 800};
        kit->desktopChangePending = 1;
        break;
    case Escape:
        kit->keys[QUIT_SCAN_CODE] = 1;
        break;
    }
}

// What the user sees and hears after a frame.
struct Shown {
    uint64_t picture;
    int windowX, windowY, hidden;
    int spotX, spotY;
    int sounds, pages;
    bool operator==(const Shown&) const = default;
};

// The state a frame leaves for the next.
struct Needs {
    int32_t x, y, state, energy, hunger, stateTicks, frame, sequence, facing;
    double vx, vy, lastTickTime;
    uint64_t generator, ticks;
    int menuMode, carrying, drag, quiet, gentle, bowl;
    uint64_t surfaces;  // the windows the cat stands on, as the last tick took them
    bool operator==(const Needs&) const = default;
};

uint64_t pictureHash(Kit* kit) {
    const Image* s = kit->screen;
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < s->width * s->height; i++) h = (h ^ s->pixels[i]) * 1099511628211ull;
    return h;
}

Shown shownNow(Kit* kit) {
    return Shown{pictureHash(kit), kit->windowX,    kit->windowY,      kit->windowHidden,
                 kit->clickSpotX,  kit->clickSpotY, kit->soundsPlayed, (int)kit->urlsOpened.size()};
}

uint64_t surfacesHash(const App* app) {
    uint64_t h = (uint64_t)app->surfaceCount;
    for (int i = 0; i < app->surfaceCount; i++) {
        const SurfaceRect& r = app->surfaces[i];
        for (int64_t v :
             {(int64_t)r.left, (int64_t)r.right, (int64_t)r.top, (int64_t)r.bottom, (int64_t)app->surfaceWindows[i]})
            h = (h ^ (uint64_t)v) * 1099511628211ull;
    }
    return h;
}

Needs needsNow(const App* app) {
    const Actor& c = app->cat;
    return Needs{c.x, c.y, c.state, c.energy, c.hunger, c.stateTicks, c.frame, c.sequence, c.facing,
                 c.vx, c.vy, app->lastTickTime, app->random.s, app->tickCount, app->menuMode,
                 app->carryingCursor, app->dragActive, app->quiet, app->gentle, app->food.stateTicks,
                 surfacesHash(app)};
}

// The cat's own cursor moves that put the cursor somewhere new, as (10 ms
// slot of the frame, x, y): a move to where the cursor already is shows nothing.
std::vector<CursorEvent> programCursorMoves(Kit* kit, const RunLog& log) {
    std::vector<CursorEvent> all = log.userCursor;
    for (const ScriptedMove& m : kit->cursorMoves) all.push_back(CursorEvent{m.time, m.x, m.y, 1});
    std::stable_sort(all.begin(), all.end(),
                     [](const CursorEvent& a, const CursorEvent& b) { return a.time < b.time; });
    std::vector<CursorEvent> moved;
    int x = 0, y = 0;
    for (const CursorEvent& e : all) {
        if (e.byProgram && (e.x != x || e.y != y))
            moved.push_back(CursorEvent{std::floor(e.time * 100.0 + 1e-6), e.x, e.y, 1});
        x = e.x;
        y = e.y;
    }
    return moved;
}

struct FrameRecord {
    Shown shown;
    Needs needs;
    int cursorX, cursorY;
};

// The frame-by-frame run: what every frame left, indexed by its number (from 1).
struct Reference {
    std::vector<FrameRecord> frames;
    std::vector<CursorEvent> cursorMoves;
    unsigned statesSeen;  // 1 << state
    int menuSeen, panelSeen, hiddenSeen, carrySeen;
};

// One call of the computing loop: the live frame's number, the last frame
// it slept through, and what was shown and left then.
struct Stretch {
    uint64_t first, last;
    FrameRecord record;
};

struct Ahead {
    std::vector<Stretch> stretches;
    std::vector<CursorEvent> cursorMoves;
    int wakes;
};

App* startRun(uint32_t seed, const std::vector<ScriptedInput>& script, RunLog* log) {
    static std::vector<ScriptedInput> pending;
    static RunLog* pendingLog;
    static uint32_t pendingSeed;
    pending = script;
    pendingLog = log;
    pendingSeed = seed;
    App* app = startScripted([](Kit* kit) {
        kit->startSeed = pendingSeed;
        kit->inputs = pending;
        kit->onInput = applyInput;
        kit->onInputUser = pendingLog;
        kit->cursorX = 1500;
        kit->cursorY = 400;
        kit->mouseButtons = 0;
    });
    // A cat that grows hungry within the run, so that FEED feeds it; tired
    // enough to fall asleep on its own, or rested enough that a sleep the
    // menu asks for ends within the run.
    app->cat.hunger = HUNGRY - 1000;
    app->cat.energy = seed % 3 == 0 ? 700 : 2900 + (int)(seed % 100);
    // The menu without QUIT, so that no click ends the run before its minutes.
    app->lastMenuItem = MENU_SETTINGS_ITEM;
    return app;
}

FrameRecord recordNow(App* app) {
    Kit* kit = scriptedKit();
    return FrameRecord{shownNow(kit), needsNow(app), kit->cursorX, kit->cursorY};
}

constexpr uint64_t FRAME_LIMIT = 100000;

Reference runEveryFrame(uint32_t seed, const std::vector<ScriptedInput>& script) {
    Reference ref{};
    RunLog log;
    App* app = startRun(seed, script, &log);
    ref.frames.push_back(FrameRecord{});  // frame numbers start at 1
    int going = 1;
    while (going && app->frameCount < FRAME_LIMIT) {
        going = runFrame(app);
        EXPECT_EQ(ref.frames.size(), app->frameCount) << "one frame a call";
        ref.frames.push_back(recordNow(app));
        ref.statesSeen |= 1u << app->cat.state;
        ref.menuSeen |= app->menuMode == 1;
        ref.panelSeen |= app->menuMode == 2;
        ref.hiddenSeen |= app->hidden;
        ref.carrySeen |= app->carryingCursor == 1;
    }
    ref.cursorMoves = programCursorMoves(scriptedKit(), log);
    shutDown(app);
    return ref;
}

Ahead runComputingAhead(uint32_t seed, const std::vector<ScriptedInput>& script) {
    Ahead run{};
    RunLog log;
    App* app = startRun(seed, script, &log);
    int going = 1;
    while (going && app->frameCount < FRAME_LIMIT) {
        const uint64_t first = app->frameCount + 1;
        going = runFrameAhead(app);
        run.stretches.push_back(Stretch{first, app->frameCount, recordNow(app)});
    }
    run.cursorMoves = programCursorMoves(scriptedKit(), log);
    run.wakes = scriptedKit()->inputWakes;
    shutDown(app);
    return run;
}

// Compares the two runs; the first few differences are reported, and the count.
int differences(const Reference& ref, const Ahead& ahead, uint32_t seed) {
    int found = 0;
    auto report = [&](const char* what, uint64_t frame) {
        if (found++ < 5) ADD_FAILURE() << "seed " << seed << ": " << what << " differs after frame " << frame;
    };
    uint64_t expectFirst = 1;
    for (const Stretch& s : ahead.stretches) {
        if (s.first != expectFirst) report("the frame numbering", s.first);
        expectFirst = s.last + 1;
        if (s.last >= ref.frames.size()) {
            report("the length of the run", s.last);
            break;
        }
        for (uint64_t f = s.first; f <= s.last; f++)
            if (!(ref.frames[f].shown == s.record.shown)) {
                report("what is shown", f);
                break;
            }
        if (!(ref.frames[s.last].needs == s.record.needs)) report("the cat's state", s.last);
        if (ref.frames[s.last].cursorX != s.record.cursorX || ref.frames[s.last].cursorY != s.record.cursorY)
            report("the cursor", s.last);
    }
    if (expectFirst != ref.frames.size()) report("the length of the run", expectFirst);
    const size_t moves = std::min(ref.cursorMoves.size(), ahead.cursorMoves.size());
    for (size_t i = 0; i < moves; i++) {
        const CursorEvent& a = ref.cursorMoves[i];
        const CursorEvent& b = ahead.cursorMoves[i];
        if (a.time != b.time || a.x != b.x || a.y != b.y) {
            report("the cat's cursor moves", (uint64_t)(a.time / 3.0));
            break;
        }
    }
    if (ref.cursorMoves.size() != ahead.cursorMoves.size()) report("the number of the cat's cursor moves", 0);
    return found;
}

TEST(ComputingAhead, ShowsWhatEveryFrameShowsUnderRandomInputs) {
    const double length = 240.0;  // s of simulated time a seed
    unsigned states = 0;
    int menu = 0, panel = 0, hidden = 0, carry = 0;
    for (uint32_t seed : {11u, 23u, 37u, 41u, 58u}) {
        const std::vector<ScriptedInput> script = makeScript(seed, length);
        const Reference ref = runEveryFrame(seed, script);
        const Ahead ahead = runComputingAhead(seed, script);
        ASSERT_GT(ref.frames.size(), (size_t)(length / FRAME_PERIOD / 2)) << "the run lasted its minutes";
        EXPECT_EQ(differences(ref, ahead, seed), 0);
        // The loop slept through frames, and inputs ended its waits early.
        EXPECT_LT(ahead.stretches.size(), ref.frames.size() * 3 / 4) << "seed " << seed;
        EXPECT_GT(ahead.wakes, 0) << "seed " << seed;
        states |= ref.statesSeen;
        menu |= ref.menuSeen;
        panel |= ref.panelSeen;
        hidden |= ref.hiddenSeen;
        carry |= ref.carrySeen;
    }
    // The inputs took the cat through every state, the menu, the panel, keeping away and carrying.
    for (int state : {Idle, Eating, Sleeping, Dragged, Stalking, Airborne, Meowing, Turning, SwatSide, SwatUp, Waking})
        EXPECT_TRUE(states & (1u << state)) << "state " << state << " never seen";
    EXPECT_TRUE(menu && panel && hidden && carry) << menu << panel << hidden << carry;
}

}  // namespace
