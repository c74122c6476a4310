// The filter members on a 4000 x 3000 photo-sized bitmap (the members present in this build).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// A smooth gradient with some texture, so smoothing and trimming see real work.
void FillPhoto(clsDIB& d) {
    d.CreateBlankDIB(kW, kH);
    PixelView v;
    MapDIBPixels(v, d);
    for (int y = 0; y < kH; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < kW; ++x) {
            uint32_t n = uint32_t(x * 2654435761u ^ y * 40503u) >> 27;
            row[x] = (uint32_t((x * 255 / kW + n) & 0xFF) << 16) | (uint32_t((y * 255 / kH) & 0xFF) << 8) |
                     uint32_t(((x + y) / 30 + n) & 0xFF);
        }
    }
}

void BM_Filter_Rotate30(benchmark::State& state) {
    clsDIB src, dst;
    FillPhoto(src);
    clsDIBFilter f;
    const bool smooth = state.range(0) != 0;
    const int type = int(state.range(1));
    for (auto _ : state) {
        f.RotateDIB24_To_DIB24(src, dst, 30, type, smooth);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_Filter_Rotate30)->ArgNames({"smooth", "type"})->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

template <typename Fn>
void RunInPlace(benchmark::State& state, Fn fn) {
    clsDIB src, d;
    FillPhoto(src);
    clsDIBFilter f;
    for (auto _ : state) {
        state.PauseTiming();
        d.CloneDIB(src, d);
        state.ResumeTiming();
        fn(f, d);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

void BM_Filter_Soften(benchmark::State& state) { RunInPlace(state, [](clsDIBFilter& f, clsDIB& d) { f.Soften(d); }); }
BENCHMARK(BM_Filter_Soften)->Unit(benchmark::kMillisecond);
void BM_Filter_Sharpen(benchmark::State& state) { RunInPlace(state, [](clsDIBFilter& f, clsDIB& d) { f.Sharpen(d); }); }
BENCHMARK(BM_Filter_Sharpen)->Unit(benchmark::kMillisecond);
void BM_Filter_Grayscale(benchmark::State& state) {
    RunInPlace(state, [](clsDIBFilter& f, clsDIB& d) { f.Grayscale(d); });
}
BENCHMARK(BM_Filter_Grayscale)->Unit(benchmark::kMillisecond);

}  // namespace
