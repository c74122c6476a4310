// The bitmap object at the callers' largest sizes, against the physical limits (memcpy, plain
// fwrite/fread) and against Qt's smooth scaling.
#include "core/clsDIB.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 5000;  // 25,000,000 pixels
constexpr int64_t kBytes = int64_t(kSide) * kSide * 4;

void Fill(clsDIB& d) {
    auto* p = reinterpret_cast<uint32_t*>(d.DIBBitsPtr());
    for (int64_t i = 0; i < int64_t(d.DIBWidth()) * d.DIBHeight(); ++i) p[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
}

void BM_Core_Memcpy25M(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kBytes), 1), b(size_t(kBytes), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Core_Memcpy25M)->Unit(benchmark::kMillisecond);

void BM_Core_PaintFromDIBtoDIB25M(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(kSide, kSide);
    b.CreateBlankDIB(kSide, kSide);
    Fill(a);
    for (auto _ : state) {
        a.PaintFromDIBtoDIB(a, b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Core_PaintFromDIBtoDIB25M)->Unit(benchmark::kMillisecond);

std::string BenchFile(const char* name) { return std::string("/tmp/orvik_bench_") + name; }

void BM_Core_FwriteFread25M(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kBytes) + 54, 3);
    std::string path = BenchFile("raw.bin");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(a.data(), 1, a.size(), f);
        std::fclose(f);
        f = std::fopen(path.c_str(), "rb");
        size_t n = std::fread(a.data(), 1, a.size(), f);
        benchmark::DoNotOptimize(n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Core_FwriteFread25M)->Unit(benchmark::kMillisecond);

void BM_Core_BmpWriteRead25M(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(kSide, kSide);
    Fill(a);
    a.DIBhasAlpha(true);  // 32-bit file
    std::string path = BenchFile("image.bmp");
    for (auto _ : state) {
        a.Save_DIB_To_File(path, a);
        b.CreateDIBFromFile(path, false);
        benchmark::DoNotOptimize(b.DIBBitsPtr());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Core_BmpWriteRead25M)->Unit(benchmark::kMillisecond);

void BM_Core_BiLinearHalf(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(4000, 3000);
    b.CreateBlankDIB(2000, 1500);
    Fill(a);
    for (auto _ : state) {
        a.BiLinearResizeDIB32(a, b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Core_BiLinearHalf)->Unit(benchmark::kMillisecond);

void BM_Core_HalftoneHalf(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(4000, 3000);
    b.CreateBlankDIB(2000, 1500);
    Fill(a);
    for (auto _ : state) {
        a.StretchPaintFromDIBtoDIB(a, b, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Core_HalftoneHalf)->Unit(benchmark::kMillisecond);

void BM_Core_QtSmoothHalf(benchmark::State& state) {
    QImage img(4000, 3000, QImage::Format_RGB32);
    auto* p = reinterpret_cast<uint32_t*>(img.bits());
    for (int64_t i = 0; i < 4000 * 3000; ++i) p[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
    for (auto _ : state) {
        QImage out = img.scaled(2000, 1500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Core_QtSmoothHalf)->Unit(benchmark::kMillisecond);

}  // namespace
