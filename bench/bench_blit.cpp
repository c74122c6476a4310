// Block transfers of the platform layer at the callers' largest size (4096 x 4096 at 32 bits, top-down
// sections), in orvik_bench. No peer library: the bound is memcpy of the same 64 MiB (BM_Memcpy),
// which BitBlt SRCCOPY can at best equal; SRCINVERT, the mirrored and one-pixel-smaller
// COLORONCOLOR stretches and the HALFTONE halving are timed alone. Compare the entries by their
// bytes_per_second (source bytes); no ratio is printed.
#include "platform/gdi/gdi_internal.h"  // handles convert to HGDIOBJ only with the classes known

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace gdi;

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 4;

struct Surface {
    HBITMAP bmp = nullptr;
    HDC dc = nullptr;
    Surface(int w, int h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
        auto* px = static_cast<uint32_t*>(bits);
        for (int64_t i = 0; i < int64_t(w) * h; ++i) px[i] = uint32_t(i * 2654435761u);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
    }
    ~Surface() {
        DeleteDC(dc);
        DeleteObject(bmp);
    }
};

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kBytes), 1), b(size_t(kBytes), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcCopy(benchmark::State& state) {
    Surface src(kSide, kSide), dst(kSide, kSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcInvert(benchmark::State& state) {
    Surface src(kSide, kSide), dst(kSide, kSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCINVERT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitBltSrcInvert)->Unit(benchmark::kMillisecond);

// Same size but mirrored, so the stretch path runs.
void BM_StretchColorOnColorMirrored(benchmark::State& state) {
    Surface src(kSide, kSide), dst(kSide, kSide);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc, kSide, 0, -kSide, kSide, src.dc, 0, 0, kSide, kSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StretchColorOnColorMirrored)->Unit(benchmark::kMillisecond);

void BM_StretchColorOnColorOneLess(benchmark::State& state) {
    Surface src(kSide, kSide), dst(kSide, kSide);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, kSide - 1, kSide - 1, src.dc, 0, 0, kSide, kSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StretchColorOnColorOneLess)->Unit(benchmark::kMillisecond);

// Bytes counted are the source's.
void BM_StretchHalftoneHalf(benchmark::State& state) {
    Surface src(kSide, kSide), dst(kSide / 2, kSide / 2);
    SetStretchBltMode(dst.dc, HALFTONE);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, kSide / 2, kSide / 2, src.dc, 0, 0, kSide, kSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StretchHalftoneHalf)->Unit(benchmark::kMillisecond);

}  // namespace
