// wakes.cpp - how often the loop wakes (waits it ends: waitUntil and
// waitForInput) and how many frames it runs live, per simulated minute, for a
// cat asleep, sitting and walking on the scripted desktop: frame by frame
// (runFrame) and computing ahead (runFrameAhead).
//
//   purrlix_wakes [MINUTES]
//
// Asleep: a tired cat on the floor, the cursor parked away, measured from the
// moment it falls asleep until it wakes (or MINUTES pass). Sitting: a rested,
// fed cat with the cursor parked where it does not follow it. Walking: the
// cursor jumps from one end of the floor to the other every 4 s, and the cat
// walks or runs after it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "platform/scripted/scripted.h"

namespace {

App app;

// Frames for the fall from the top of the screen and the landing.
constexpr int WARM_UP = 150;
constexpr double SWEEP_EVERY = 4.0;  // s
constexpr int FLOOR_Y = 760;         // desktop px

enum Scenario { Asleep, Sitting, Walking };

void cursorTo(Kit* kit, const ScriptedInput* input, void*) {
    kit->cursorX = input->a;
    kit->cursorY = input->b;
}

struct Measure {
    double minutes;  // simulated, in the state measured
    int waits;
    int liveFrames;
};

Measure measure(Scenario scenario, int ahead, double minutes) {
    scriptedReset();
    Kit* kit = scriptedKit();
    kit->startSeed = 7;
    kit->cursorX = 1500;  // beyond the work area: not followed
    kit->cursorY = 400;
    kit->mouseButtons = 0;
    kit->onInput = cursorTo;
    if (scenario == Walking)
        for (int i = 0; i * SWEEP_EVERY < minutes * 60.0 + 60.0; i++)
            kit->inputs.push_back(ScriptedInput{5.005 + i * SWEEP_EVERY, 0, i % 2 ? 100 : 1180, FLOOR_Y, 0, 0});
    std::memset((void*)&app, 0, sizeof app);
    startUp(&app);
    app.cat.hunger = 0;
    app.cat.energy = scenario == Asleep ? 1 : 3000;
    for (int i = 0; i < WARM_UP; i++) runFrame(&app);
    if (scenario == Asleep)
        while (app.cat.state != Sleeping && kit->clock < 60.0) runFrame(&app);

    const double start = kit->clock;
    const int waits = kit->waits, frames = kit->frames;
    while (kit->clock < start + minutes * 60.0) {
        if (scenario == Asleep && app.cat.state != Sleeping) break;
        if (!(ahead ? runFrameAhead(&app) : runFrame(&app))) break;
    }
    Measure m{(kit->clock - start) / 60.0, kit->waits - waits, kit->frames - frames};
    shutDown(&app);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 1.0;
    static const char* const NAMES[] = {"asleep", "sitting", "walking"};
    std::printf("%-8s %-14s %10s %12s %16s\n", "cat", "loop", "minutes", "wakes/min", "live frames/min");
    for (Scenario s : {Asleep, Sitting, Walking}) {
        for (int ahead : {0, 1}) {
            const Measure m = measure(s, ahead, minutes);
            std::printf("%-8s %-14s %10.2f %12.1f %16.1f\n", NAMES[s], ahead ? "computing ahead" : "frame by frame",
                        m.minutes, m.waits / m.minutes, m.liveFrames / m.minutes);
        }
    }
    return 0;
}
