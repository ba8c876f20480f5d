// One pass of the settings panel: 1,118 colour conversions and 1,144 boxes, and
// with a pick also a full rebuild of both cat sheets.
#include <benchmark/benchmark.h>
#include <cstring>
#include "app/app.h"
#include "platform/scripted/scripted.h"
#include "ui/settings.h"

static App benchApp;

static App* startPanel() {
    scriptedReset();
    std::memset((void*)&benchApp, 0, sizeof benchApp);
    startUp(&benchApp);
    benchApp.menuMode = 2;
    benchApp.clickLatch = 0;
    benchApp.windowOffsetX = 68;
    benchApp.windowOffsetY = 136;
    return &benchApp;
}

// The mouse resting over the panel face: draw only.
static void BM_SettingsPass(benchmark::State& state) {
    App* app = startPanel();
    app->mouseX = 150;
    app->mouseY = 140;
    app->buttons = 0;
    for (auto _ : state) {
        settingsPanelFrame(app);
        benchmark::DoNotOptimize(screenImage(app->kit)->pixels);
    }
    shutDown(app);
}
BENCHMARK(BM_SettingsPass)->Unit(benchmark::kMicrosecond);

// The left button held over the body field, moving one square a pass: the
// drag that picks and recolours every pass.
static void BM_SettingsPassWithPick(benchmark::State& state) {
    App* app = startPanel();
    app->buttons = 1;
    int step = 0;
    for (auto _ : state) {
        app->mouseX = 5 + 4 * (step++ % 43);
        app->mouseY = 14 + 49;
        settingsPanelFrame(app);
        benchmark::DoNotOptimize(app->cat.sheets[1]->pixels);
    }
    shutDown(app);
}
BENCHMARK(BM_SettingsPassWithPick)->Unit(benchmark::kMicrosecond);
