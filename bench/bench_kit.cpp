// The drawing kit's per-frame work and the colour conversion of the settings panel.
#include <benchmark/benchmark.h>
#include "app/config.h"
#include "gfx/colour.h"
#include "platform/kit.h"

// One frame's drawing: erase the last 64 x 64 cell, put the new one with transparency.
static void BM_KitFrame(benchmark::State& state) {
    Image* screen = createImage(200, 200, MASK_COLOUR);
    Image* sheet = createImage(256, 512, MASK_COLOUR);
    // A cat-like cell: about half its pixels opaque.
    for (int y = 0; y < 64; y++)
        for (int x = (y * 7) % 13; x < 64; x += 2) setPixel(sheet, x, y, 0xFFC08040);
    for (auto _ : state) {
        drawLine(screen, 68, 136, 131, 199, MASK_COLOUR, DRAW_FILLED_BOX);
        putImage(screen, 68, 136, sheet, 0, 0, 63, 63);
        benchmark::DoNotOptimize(screen->pixels);
    }
    destroyImage(sheet);
    destroyImage(screen);
}
BENCHMARK(BM_KitFrame);

// The settings panel converts 1,118 colours in every pass.
static void BM_HslToRgb1118(benchmark::State& state) {
    for (auto _ : state) {
        int sum = 0;
        for (int n = 0; n < 1118; n++) {
            Rgb c = hslToRgb((n % 43) / 43.0, (n % 13) / 12.0, 0.5);
            sum += c.r + c.g + c.b;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HslToRgb1118);

BENCHMARK_MAIN();
