// Building the cat's sheets (every pass while a colour is dragged in the
// settings panel) and composing one frame.
#include <benchmark/benchmark.h>
#include <cstring>
#include "app/app.h"
#include "gfx/compose.h"
#include "gfx/sheets.h"
#include "platform/scripted/scripted.h"

static void BM_RecolourSheets(benchmark::State& state) {
    scriptedReset();
    Actor cat{};
    RandomState random{1};
    initCat(scriptedKit(), &random, &cat, 1280, 800);
    Appearance look{0xFFE08030, 0xFF30C030, 1};
    for (auto _ : state) {
        look.bodyColour ^= 0x00010101;
        recolourSheets(scriptedKit(), &cat, &look);
        benchmark::DoNotOptimize(cat.sheets[1]->pixels);
    }
    Actor food{};
    releaseActors(&cat, &food);
}
BENCHMARK(BM_RecolourSheets)->Unit(benchmark::kMicrosecond);

static void BM_ComposeFrame(benchmark::State& state) {
    scriptedReset();
    static App app;
    std::memset((void*)&app, 0, sizeof app);
    startUp(&app);
    app.cat.y = 600;
    app.food.stateTicks = 0;  // the bowl too, the costliest frame
    int step = 0;
    for (auto _ : state) {
        app.cat.x = 400 + (step++ & 63);
        composeFrame(&app);
    }
    shutDown(&app);
}
BENCHMARK(BM_ComposeFrame);
