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

constexpr int kBlitSide = 4096;
constexpr int64_t kBlitBytes = int64_t(kBlitSide) * kBlitSide * 4;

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
    std::vector<uint8_t> a(size_t(kBlitBytes), 1), b(size_t(kBlitBytes), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcCopy(benchmark::State& state) {
    Surface src(kBlitSide, kBlitSide), dst(kBlitSide, kBlitSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kBlitSide, kBlitSide, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcInvert(benchmark::State& state) {
    Surface src(kBlitSide, kBlitSide), dst(kBlitSide, kBlitSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kBlitSide, kBlitSide, src.dc, 0, 0, SRCINVERT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_BitBltSrcInvert)->Unit(benchmark::kMillisecond);

// Same size but mirrored, so the stretch path runs.
void BM_StretchColorOnColorMirrored(benchmark::State& state) {
    Surface src(kBlitSide, kBlitSide), dst(kBlitSide, kBlitSide);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc, kBlitSide, 0, -kBlitSide, kBlitSide, src.dc, 0, 0, kBlitSide, kBlitSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_StretchColorOnColorMirrored)->Unit(benchmark::kMillisecond);

void BM_StretchColorOnColorOneLess(benchmark::State& state) {
    Surface src(kBlitSide, kBlitSide), dst(kBlitSide, kBlitSide);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, kBlitSide - 1, kBlitSide - 1, src.dc, 0, 0, kBlitSide, kBlitSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_StretchColorOnColorOneLess)->Unit(benchmark::kMillisecond);

// Bytes counted are the source's.
void BM_StretchHalftoneHalf(benchmark::State& state) {
    Surface src(kBlitSide, kBlitSide), dst(kBlitSide / 2, kBlitSide / 2);
    SetStretchBltMode(dst.dc, HALFTONE);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, kBlitSide / 2, kBlitSide / 2, src.dc, 0, 0, kBlitSide, kBlitSide, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBlitBytes);
}
BENCHMARK(BM_StretchHalftoneHalf)->Unit(benchmark::kMillisecond);

}  // namespace
