// The cat's simulation frame, without and with its tick, and the window survey
// over a crowded desktop.
#include <benchmark/benchmark.h>
#include <cstring>
#include "app/app.h"
#include "pet/simulation.h"
#include "pet/survey.h"
#include "platform/scripted/scripted.h"

namespace {

App app;

// A standing cat on a desktop of `windows` ordinary windows, the records made
// room for so that keeping them costs no allocation in the timed loop.
void startDesktop(int windows) {
    scriptedReset();
    Kit* kit = scriptedKit();
    for (int i = 0; i < windows; i++)
        scriptedAddWindow(77, "Notes", 1, 0, 10 * i, 300 + 2 * i, 10 * i + 400, 700);
    kit->windowMoves.reserve(RECORD_LIMIT);
    kit->cursorMoves.reserve(RECORD_LIMIT);
    kit->soundTimes.reserve(RECORD_LIMIT);
    std::memset((void*)&app, 0, sizeof app);
    startUp(&app);
    app.cat.x = 600;
    app.cat.y = app.cat.groundY = app.workAreaHeight - FOOT_OFFSET;
}

void simulationFrames(benchmark::State& state, bool withTick) {
    startDesktop(20);
    Kit* kit = scriptedKit();
    int step = 0;
    for (auto _ : state) {
        // The cursor wanders above the cat, so it follows and turns.
        kit->cursorX = 300 + (step * 7) % 700;
        kit->cursorY = 200;
        kit->clock += FRAME_PERIOD;
        app.lastFrameTime = kit->clock;
        app.lastTickTime = withTick ? kit->clock - 1.0 : kit->clock;
        // The frame's reading of the windows, which its tick takes.
        if (withTick) readWindowList(&app);
        simulationFrame(&app);
        step++;
    }
    shutDown(&app);
}

void BM_SimulationFrame(benchmark::State& state) { simulationFrames(state, false); }
BENCHMARK(BM_SimulationFrame);

void BM_SimulationFrameWithTick(benchmark::State& state) { simulationFrames(state, true); }
BENCHMARK(BM_SimulationFrameWithTick);

void BM_SurveyWindows150(benchmark::State& state) {
    startDesktop(150);
    for (auto _ : state) {
        surveyWindows(&app);
        benchmark::DoNotOptimize(app.surfaceCount);
    }
    shutDown(&app);
}
BENCHMARK(BM_SurveyWindows150);

}  // namespace
