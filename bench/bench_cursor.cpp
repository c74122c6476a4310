// Animated cursors, in orvik_bench: loading a 16-frame file of 48 x 48 32-bit frames from memory,
// and drawing one step: 32-bit with alpha at 48 x 48, 24-bit (AND / XOR) at 48 x 48 and scaled to
// 32 x 32, as the animation import and the preview do. No peer (no library a Linux program would use reads
// these files): times alone, no ratio.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"
#include "platform/imaging/cursor.h"
#include "tests/platform/imaging/ani_fixture.h"

namespace {

anifix::Bytes MakeAni(int bpp) {
    anifix::AniSpec a;
    for (int f = 0; f < 16; ++f) {
        anifix::EntrySpec e;
        e.w = e.h = 48;
        e.bpp = bpp;
        e.colour = [f](int x, int y) { return (uint32_t((x * 5 + y * 3 + f) & 255) << 24) | uint32_t(x * 0x0401 + y); };
        e.masked = [](int x, int y) { return ((x + y) & 7) == 0; };
        a.frames.push_back(anifix::IconFile(2, {{anifix::BitmapEntry(e), 48, 48, bpp, 3, 3}}));
    }
    return anifix::AniFile(a);
}

void BM_Cursor_Load16x48(benchmark::State& state) {
    const anifix::Bytes b = MakeAni(32);
    for (auto _ : state) {
        imaging::HCURSOR h = imaging::LoadCursorFromBytes(b.data(), b.size());
        benchmark::DoNotOptimize(h);
        imaging::DestroyCursor(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_Cursor_Load16x48);

void BM_Cursor_DrawStep(benchmark::State& state) {
    const int bpp = int(state.range(0)), side = int(state.range(1));
    const anifix::Bytes b = MakeAni(bpp);
    imaging::HCURSOR h = imaging::LoadCursorFromBytes(b.data(), b.size());
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(64, 64, &bits);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    unsigned step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(imaging::DrawIconEx(dc, 4, 4, h, side, side, step, nullptr, imaging::DI_NORMAL));
        step = (step + 1) % 16;
    }
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(bmp);
    gdi::DeleteDC(dc);
    imaging::DestroyCursor(h);
}
BENCHMARK(BM_Cursor_DrawStep)->Args({32, 48})->Args({24, 48})->Args({24, 32});

}  // namespace
