// The filter members on a 4000 x 3000 photo-sized bitmap (the members present in this build).
// Where a member was made faster, its earlier plain implementation (tests/filters/
// filter_reference.h) is timed beside it as ..._Before, on the same image in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"
#include "tests/filters/filter_reference.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// A smooth gradient with some texture, so smoothing and trimming see real work.
void FillPhoto(clsDIB& d) {
    d.CreateBlankDIB(kW, kH);
    PixelView v;
    // The view is mapped onto the bitmap's own pixels, so the bitmap has to have its size before
    // this call.
    MapDIBPixels(v, d);
    for (int y = 0; y < kH; ++y) {
        uint32_t* row = v.Row(y);
        for (int x = 0; x < kW; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, and the shift keeps the top five bits, so n
            // is a repeatable value from 0 to 31.
            uint32_t n = uint32_t(x * 2654435761u ^ y * 40503u) >> 27;
            // The masks keep a sum from spilling into the next channel: at x = 3999 the ramp gives
            // 254, and with n = 31 the 285 wraps to 29. Green gets no texture, only the vertical
            // ramp.
            row[x] = (uint32_t((x * 255 / kW + n) & 0xFF) << 16) | (uint32_t((y * 255 / kH) & 0xFF) << 8) |
                     uint32_t(((x + y) / 30 + n) & 0xFF);
        }
    }
}

// The photo, made once for every benchmark.
clsDIB& Photo() {
    // Built on the first call and never deleted, so the reference stays valid until the process
    // ends.
    static clsDIB* photo = [] {
        auto* d = new clsDIB;
        FillPhoto(*d);
        return d;
    }();
    return *photo;
}

// A mask of the photo's size: white outside a centred disc.
clsDIB& Mask() {
    static clsDIB* mask = [] {
        auto* d = new clsDIB;
        d->CreateBlankDIB(kW, kH);
        PixelView v;
        MapDIBPixels(v, *d);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int64_t dx = x - kW / 2, dy = y - kH / 2;
                // The radius is 1500, half the height, and the test is strict: (2000, 0) gives
                // 2250000 < 2250000, which is false, so it stays white, while (2000, 1) is black.
                v(x, y) = dx * dx + dy * dy < int64_t(kH / 2) * (kH / 2) ? 0x000000 : 0xFFFFFF;
            }
        return d;
    }();
    return *mask;
}

// Arguments: smoothing, sizing type.
template <bool Before>
void BM_Filter_Rotate30(benchmark::State& state) {
    clsDIB& src = Photo();
    clsDIB dst;
    clsDIBFilter f;
    filter_reference::Events ev;
    const bool smooth = state.range(0) != 0;
    const int type = int(state.range(1));
    for (auto _ : state) {
        // Before is a template constant, so each instantiation always takes the same branch, yet
        // both calls must compile in both.
        if (Before)
            filter_reference::RotateDIB24_To_DIB24(src, dst, 30, type, smooth, 0xFFFFFF, true, ev);
        else
            f.RotateDIB24_To_DIB24(src, dst, 30, type, smooth);
        benchmark::ClobberMemory();
        // Emptied on each pass so that entries do not pile up over the iterations.
        ev.percents.clear();
    }
    // Counts source pixels, 12 million per iteration, whatever size the rotated result has.
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
void RotateArgs(benchmark::internal::Benchmark* b) {
    // Not the full cross product: smoothing is switched at type 1, and the type is varied with
    // smoothing on. Both variants share this list, so their rows pair up.
    b->ArgNames({"smooth", "type"})->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({1, 2})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Filter_Rotate30<false>)->Name("BM_Filter_Rotate30")->Apply(RotateArgs);
BENCHMARK(BM_Filter_Rotate30<true>)->Name("BM_Filter_Rotate30_Before")->Apply(RotateArgs);

// A fresh copy of the photo before each call, outside the timing.
template <typename Fn>
void RunInPlace(benchmark::State& state, Fn fn) {
    clsDIB d;
    clsDIBFilter f;
    for (auto _ : state) {
        // The filter overwrites d, so without a new copy the second iteration would filter the
        // first one's output. The photo's one-time construction falls in this pause too if no
        // earlier benchmark has asked for it.
        state.PauseTiming();
        d.CloneDIB(Photo(), d);
        state.ResumeTiming();
        // The barrier after this call makes the compiler treat the pixel writes as observed, so it
        // cannot drop them.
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

// Each member that was made faster, then its earlier implementation.
template <class Ours, class Before>
void Pair(const char* name, Ours ours, Before before) {
    // The callable is captured by copy because the benchmark runs long after Pair has returned.
    benchmark::RegisterBenchmark((std::string("BM_Filter_") + name).c_str(), [ours](benchmark::State& state) {
        RunInPlace(state, ours);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Filter_") + name + "_Before").c_str(),
                                 [before](benchmark::State& state) {
                                     filter_reference::Events ev;
                                     // The filter argument is ignored here; the reference works on
                                     // the same kind of fresh copy, so both sides carry the same
                                     // overhead.
                                     RunInPlace(state, [&](clsDIBFilter&, clsDIB& d) {
                                         before(d, ev);
                                         ev.percents.clear();
                                     });
                                 })
        ->Unit(benchmark::kMillisecond);
}

using filter_reference::Events;

// Initialising this constant is what registers the pairs, during static initialisation; the value
// itself carries no information.
const bool kPairs = [] {
    // The member runs on its default arguments while the reference gets its values written out, so
    // a change to those defaults must be repeated here to keep the two comparable.
    Pair("Emboss", [](clsDIBFilter& f, clsDIB& d) { f.Emboss(d); },
         [](clsDIB& d, Events& ev) { filter_reference::Relief(d, 1.0f, 128, 128, 128, false, ev); });
    Pair("Engrave", [](clsDIBFilter& f, clsDIB& d) { f.Engrave(d, 0.7f); },
         [](clsDIB& d, Events& ev) { filter_reference::Relief(d, 0.7f, 128, 128, 128, true, ev); });
    Pair("BrightenDarken", [](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken(d, 0.1f); },
         [](clsDIB& d, Events& ev) { filter_reference::BrightenDarken(d, nullptr, 0.1f, -1, false, ev); });
    Pair("BrightenDarkenExcluding", [](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken(d, -0.05f, 0x102030); },
         [](clsDIB& d, Events& ev) { filter_reference::BrightenDarken(d, nullptr, -0.05f, 0x102030, false, ev); });
    // One reference function stands beside all three brighten cases: a null mask with -1, a null
    // mask with a colour, and here the disc mask with 0.
    Pair("BrightenDarken2", [](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken2(d, Mask(), 0.1f, 0); },
         [](clsDIB& d, Events& ev) { filter_reference::BrightenDarken(d, &Mask(), 0.1f, 0, false, ev); });
    Pair("Contrast", [](clsDIBFilter& f, clsDIB& d) { f.Contrast(d, 1.7f, 10); },
         [](clsDIB& d, Events& ev) { filter_reference::Contrast(d, 1.7f, 10, ev); });
    return true;
}();

}  // namespace
