// A day of the cat's life on the scripted desktop: a wandering cursor, presses
// and throws, windows opening, moving, restacking and closing, meals and naps
// put in as the menu would. Every frame the invariants of the simulation hold
// and nothing is allocated. Long: runs only with PURRLIX_SOAK set (`make soak`);
// PURRLIX_SOAK_HOURS shortens or lengthens the simulated time (default 24).
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "platform/random.h"
#include "tests/pet/pet_run.h"

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<int> counting{0};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator sees every malloc and new; its hook counts them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
static void countAllocation(const volatile void*, size_t) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
static void installAllocationCounter() {
    static int installed = 0;
    if (!installed) __sanitizer_install_malloc_and_free_hooks(countAllocation, nullptr);
    installed = 1;
}
#else
// Without the sanitizer only new is counted, which is how the containers allocate.
void* operator new(size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
static void installAllocationCounter() {}
#endif

namespace {

constexpr int MAX_DESKTOP_WINDOWS = 16;
const char* const TITLES[] = {"Notes", "purrlix", "purrl", "Purrlix", "xpurrl", "", "Mail", "ppurrl"};

struct Soak {
    App* app;
    RandomState random;
    int pressFrames;  // frames the left button stays down
    uint64_t feeds, naps, presses, windowChanges;
};
Soak soak;

double draw() { return randomNextUnit(&soak.random); }
int between(int lo, int hi) { return lo + (int)(draw() * (hi - lo + 1)); }

void changeDesktop(Kit* kit) {
    std::vector<ScriptedWindow>& w = kit->windows;
    double u = draw();
    if (u < 0.002 && (int)w.size() < MAX_DESKTOP_WINDOWS) {
        int left = between(-200, 1300), top = between(-50, 900);
        scriptedAddWindow(draw() < 0.9 ? 77 : SCRIPTED_OWN_PROCESS, TITLES[between(0, 7)], draw() < 0.9,
                          draw() < 0.03, left, top, left + between(0, 900), top + between(0, 500));
        soak.windowChanges++;
    } else if (u < 0.004 && w.size() > 1) {
        w.erase(w.begin() + between(1, (int)w.size() - 1));
        soak.windowChanges++;
    } else if (u < 0.02 && w.size() > 1) {
        ScriptedWindow& m = w[(size_t)between(1, (int)w.size() - 1)];
        int dx = between(-40, 40), dy = between(-40, 40);
        m.rect = ScreenRect{m.rect.left + dx, m.rect.top + dy, m.rect.right + dx, m.rect.bottom + dy};
        soak.windowChanges++;
    } else if (u < 0.021 && w.size() > 2) {
        // Brought to the front, just below the program's own always-on-top window.
        size_t i = (size_t)between(2, (int)w.size() - 1);
        ScriptedWindow raised = w[i];
        w.erase(w.begin() + (long)i);
        w.insert(w.begin() + 1, raised);
        soak.windowChanges++;
    }
}

void soakFrame(Kit* kit, void*) {
    App* app = soak.app;
    const Actor& cat = app->cat;
    double u = draw();
    if (u < 0.01) {
        kit->cursorX = between(-300, 1600);
        kit->cursorY = between(-200, 1000);
    } else if (u < 0.02) {
        // Near the cat, where the games happen.
        kit->cursorX = cat.x + between(-60, 120);
        kit->cursorY = cat.y + between(-60, 90);
    } else {
        kit->cursorX += between(-12, 12);
        kit->cursorY += between(-12, 12);
    }
    if (soak.pressFrames > 0) {
        soak.pressFrames--;
        kit->mouseButtons = 1;
        kit->cursorX += between(-30, 30);
        kit->cursorY += between(-30, 30);
    } else if (draw() < 0.003) {
        soak.pressFrames = between(1, 60);
        kit->cursorX = cat.x + between(0, 64);
        kit->cursorY = cat.y + between(0, 64);
        kit->mouseButtons = 1;
        soak.presses++;
    } else {
        // Over the window or away from it.
        kit->mouseButtons = draw() < 0.5 ? 0 : -1;
    }
    kit->mouseX = kit->mouseY = kit->mouseButtons < 0 ? -1 : 100;
    changeDesktop(kit);

    // What FEED and SLEEP do from the menu.
    Actor* c = &app->cat;
    if (draw() < 0.0002 && c->hunger >= HUNGRY) {
        c->state = Eating;
        c->vx = 0;
        app->food.stateTicks = 0;
        app->food.sequence = between(0, 2);
        app->food.frame = 0;
        soak.feeds++;
    } else if (draw() < 0.0001) {
        c->energy = c->state == Sleeping ? ENERGY_MAX : 0;
        soak.naps++;
    }
}

bool validState(int s) { return s >= Idle && s <= Waking && s != 3; }

TEST(Soak, ADayOfSimulatedTimeKeepsTheInvariants) {
    const char* on = std::getenv("PURRLIX_SOAK");
    if (!on || !*on) GTEST_SKIP() << "set PURRLIX_SOAK=1 (make soak) to run a day of simulated time";
    double hours = 24;
    if (const char* h = std::getenv("PURRLIX_SOAK_HOURS")) hours = std::atof(h);
    const int64_t frames = (int64_t)(hours * 3600 / FRAME_PERIOD);

    soak = Soak{};
    randomSeedState(&soak.random, 2024);
    App* app = startScripted([](Kit* kit) { kit->onFrame = soakFrame; });
    soak.app = app;
    Kit* kit = scriptedKit();
    // The backend's records are bounded; with their room made now, keeping them
    // allocates nothing later.
    kit->windowMoves.reserve(RECORD_LIMIT);
    kit->cursorMoves.reserve(RECORD_LIMIT);
    kit->soundTimes.reserve(RECORD_LIMIT);
    kit->windows.reserve(MAX_DESKTOP_WINDOWS + 1);

    installAllocationCounter();
    char failure[256] = {};
    int64_t failedAt = -1;
    uint64_t stateFrames[12] = {};
    uint64_t carryingFrames = 0;
    int64_t ran = 0;
    const std::clock_t started = std::clock();
    allocations = 0;
    counting = 1;
    for (int64_t f = 0; f < frames && failedAt < 0; f++) {
        const uint64_t ticks = app->tickCount;
        const int simulated = app->menuMode == 0;
        if (!runFrame(app)) {
            std::snprintf(failure, sizeof failure, "the loop ended");
            failedAt = f;
            break;
        }
        ran++;
        if (!simulated) continue;
        const Actor& cat = app->cat;
        const int tickRan = app->tickCount != ticks;
        const int count = cat.sequence >= 0 && cat.sequence < SEQUENCE_COUNT ? cat.sequences[cat.sequence].count : 0;
        // After step 7 frame is inside its sequence; only a tick after it may
        // have moved it one past the end.
        const int frameOk = cat.frame >= 0 && (cat.frame < count || (tickRan && cat.frame == count));
        // prevX is x as step 8 left it, which is also where step 9 drew it.
        const int clampOk = cat.prevX >= -(cat.width >> 1) && cat.prevX <= app->workAreaWidth - (cat.width >> 1) &&
                            kit->windowX + app->windowOffsetX == cat.prevX;
        if (std::isnan(cat.vx) || std::isnan(cat.vy)) std::snprintf(failure, sizeof failure, "NaN velocity");
        else if (!validState(cat.state)) std::snprintf(failure, sizeof failure, "state %d", cat.state);
        else if (!frameOk) std::snprintf(failure, sizeof failure, "frame %d of sequence %d", cat.frame, cat.sequence);
        else if (!clampOk) std::snprintf(failure, sizeof failure, "x %d after the clamps", cat.prevX);
        else if (allocations.load() != 0) std::snprintf(failure, sizeof failure, "%llu allocations",
                                                        (unsigned long long)allocations.load());
        if (failure[0]) failedAt = f;
        stateFrames[cat.state >= 0 && cat.state < 12 ? cat.state : 3]++;
        carryingFrames += app->carryingCursor == 1;
    }
    counting = 0;
    const double seconds = (double)(std::clock() - started) / CLOCKS_PER_SEC;
    EXPECT_EQ(failedAt, -1) << "frame " << failedAt << ": " << failure;
    EXPECT_GE(kit->clock, hours * 3600 * 0.99) << "simulated seconds";

    std::printf("soak: %lld frames, %.0f s simulated, %llu ticks, %.1f s of processor time\n", (long long)ran,
                kit->clock, (unsigned long long)app->tickCount, seconds);
    std::printf("soak: frames per state:");
    for (int s = 0; s < 12; s++)
        if (s != 3) std::printf(" %d:%llu", s, (unsigned long long)stateFrames[s]);
    std::printf("\nsoak: carrying %llu frames, %zu cursor moves, %d meows, %llu presses, %llu feeds, %llu naps, "
                "%llu window changes\n",
                (unsigned long long)carryingFrames, kit->cursorMoveCount, kit->soundsPlayed,
                (unsigned long long)soak.presses, (unsigned long long)soak.feeds, (unsigned long long)soak.naps,
                (unsigned long long)soak.windowChanges);
    // A day of play must have reached every state, or the soak proved little.
    for (int s = 0; s < 12; s++)
        if (s != 3 && hours >= 24) {
            EXPECT_GT(stateFrames[s], 0u) << "never in state " << s;
        }
    shutDown(app);
}

}  // namespace
