// What the Windows window costs to show at each scale: the frame buffer's rows
// widened and spread into N x N blocks, for the 64 rows of the cat's cell (a
// frame where the cat moved) and for the whole 200 x 200 picture (an exposure).
#include <benchmark/benchmark.h>
#include <vector>
#include "platform/desktop_rules.h"

static void spreadBench(benchmark::State& state, int rows) {
    const int scale = (int)state.range(0);
    const int width = 200, height = 200;
    std::vector<uint16_t> frame((size_t)(width * height));
    for (size_t i = 0; i < frame.size(); i++) frame[i] = (uint16_t)(i * 2654435761u >> 16);
    // The strip as the window takes it: 16 window rows at a time.
    const int rowsAtOnce = 16 / scale;
    std::vector<uint32_t> strip((size_t)(16 * width * scale));
    for (auto _ : state) {
        for (int top = height - rows; top < height; top += rowsAtOnce) {
            int last = top + rowsAtOnce - 1 < height - 1 ? top + rowsAtOnce - 1 : height - 1;
            spreadRows(frame.data(), width, top, last, scale, strip.data());
            benchmark::DoNotOptimize(strip.data());
        }
    }
}
static void BM_SpreadCatCell(benchmark::State& state) { spreadBench(state, 64); }
static void BM_SpreadWholePicture(benchmark::State& state) { spreadBench(state, 200); }
BENCHMARK(BM_SpreadCatCell)->DenseRange(1, 4);
BENCHMARK(BM_SpreadWholePicture)->DenseRange(1, 4);
