// The one-image icon writer at each depth (black and white, 16 standard colours, 250 colours,
// true colour) on 256 x 256 pictures, and the removal of one entry from a ten-entry file (read,
// take out, rewrite), in orvik_bench. Files go to tmpfs where there is one, written as all our
// writers write (a temporary, fsynced, renamed). No peer: times alone, no ratio.
#include "codecs/clsICO.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_io.h"
#include "platform/gdi/gdi.h"

namespace {

std::string IcoPath(const char* name) { return bench_io::ScratchPath(std::string("orvik_bench_icowrite_") + name); }

// kind 0: black and white, 1: standard colours, 2: 250 colours, 3: true colour.
void PaintKind(forms::Surface& s, int kind) {
    static const uint32_t std16[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                       0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    s.SetInnerSize(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t c;
            switch (kind) {
                case 0: c = (x ^ y) & 8 ? 0 : 0xFFFFFF; break;
                case 1: c = std16[(x / 16 + y / 16) % 16]; break;
                case 2: c = 0x010101u * static_cast<uint32_t>((x + y) % 250 + 3); break;
                default: c = static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 8) | (static_cast<uint32_t>((x * y) & 0xFF) << 16); break;
            }
            gdi::SetPixelV(s.hDC(), x, y, c);
        }
}

void BM_ICO_SaveIcon256(benchmark::State& state) {
    forms::Surface img, mask;
    PaintKind(img, static_cast<int>(state.range(0)));
    mask.SetInnerSize(256, 256);
    clsICO ico;
    const std::string path = IcoPath("save.ico");
    for (auto _ : state) benchmark::DoNotOptimize(ico.SaveIcon(img, mask, path));
    std::remove(path.c_str());
}
BENCHMARK(BM_ICO_SaveIcon256)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_ICO_RemoveEntry(benchmark::State& state) {
    // Ten 128 x 128 true-colour entries written one by one, then joined.
    forms::Surface img, mask;
    PaintKind(img, 3);
    img.SetInnerSize(128, 128);
    mask.SetInnerSize(128, 128);
    clsICO ico;
    const std::string one = IcoPath("one.ico"), path = IcoPath("ten.ico");
    ico.SaveIcon(img, mask, one);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    clsICO::ReadRawEntries(one, t, d);
    clsICO::RawEntryTable ten = t;
    for (int i = 1; i < 10; ++i) {
        ten.Entries.push_back(t.Entries[0]);
        ten.Blocks.push_back(t.Blocks[0]);
    }
    ten.Count = 11;
    ten.Entries.push_back(t.Entries[0]);
    ten.Blocks.push_back(t.Blocks[0]);
    clsICO::RemoveRawEntry(ten, 10);  // offsets laid out for ten entries
    clsICO::WriteRawEntries(path, ten);
    for (auto _ : state) {
        clsICO::ReadRawEntries(path, t, d);
        clsICO::RemoveRawEntry(t, 3);
        benchmark::DoNotOptimize(clsICO::WriteRawEntries(one, t));
    }
    std::remove(one.c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_ICO_RemoveEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
