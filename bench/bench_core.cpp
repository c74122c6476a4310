// The bitmap object at the callers' largest sizes, in orvik_bench:
// - copies and file round trips against the physical limits, not peers: PaintFromDIBtoDIB of
//   25 Mpx beside memcpy of the same bytes; the 32-bit BMP write and read of 25 Mpx beside a plain
//   fwrite / fread of as many bytes, both files in /tmp and both written the way our writers
//   write (a temporary, fsynced, renamed), so that the difference is the BMP coding alone;
// - halving 4000 x 3000 by BiLinearResizeDIB32 and by the halftone stretch beside Qt's
//   QImage::scaled(SmoothTransformation) on RGB32 (Qt's result is a new image each time, ours
//   goes into a bitmap made beforehand). BM_Core_HalfSummary times them in turn and prints
//   ratio = Qt time / our time (> 1: we are faster), with Qt held to one thread as ours runs
//   (ratio_halftone, ratio_bilinear) and with its default threads (ratio_halftone_mt); the other
//   entries give times alone (BM_Core_QtSmoothHalf with Qt's default threads).
#include "core/clsDIB.h"

#include <QCoreApplication>
#include <QImage>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_io.h"
#include "platform/win/clipboard.h"

namespace {

constexpr int kCoreSide = 5000;  // 25,000,000 pixels
constexpr int64_t kCoreBytes = int64_t(kCoreSide) * kCoreSide * 4;

void Fill(clsDIB& d) {
    auto* p = reinterpret_cast<uint32_t*>(d.DIBBitsPtr());
    for (int64_t i = 0; i < int64_t(d.DIBWidth()) * d.DIBHeight(); ++i) p[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
}

void BM_Core_Memcpy25M(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kCoreBytes), 1), b(size_t(kCoreBytes), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCoreBytes);
}
BENCHMARK(BM_Core_Memcpy25M)->Unit(benchmark::kMillisecond);

void BM_Core_PaintFromDIBtoDIB25M(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(kCoreSide, kCoreSide);
    b.CreateBlankDIB(kCoreSide, kCoreSide);
    Fill(a);
    for (auto _ : state) {
        a.PaintFromDIBtoDIB(a, b);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCoreBytes);
}
BENCHMARK(BM_Core_PaintFromDIBtoDIB25M)->Unit(benchmark::kMillisecond);

std::string BenchFile(const char* name) { return std::string("/tmp/orvik_bench_") + name; }

void BM_Core_FwriteFread25M(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kCoreBytes) + 54, 3);
    std::string path = BenchFile("raw.bin");
    for (auto _ : state) {
        bench_io::WriteLikeOurs(path, [&](FILE* w) { return std::fwrite(a.data(), 1, a.size(), w) == a.size(); });
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t n = std::fread(a.data(), 1, a.size(), f);
        benchmark::DoNotOptimize(n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kCoreBytes);
}
BENCHMARK(BM_Core_FwriteFread25M)->Unit(benchmark::kMillisecond);

void BM_Core_BmpWriteRead25M(benchmark::State& state) {
    clsDIB a, b;
    a.CreateBlankDIB(kCoreSide, kCoreSide);
    Fill(a);
    a.DIBhasAlpha(true);  // 32-bit file
    std::string path = BenchFile("image.bmp");
    for (auto _ : state) {
        a.Save_DIB_To_File(path, a);
        b.CreateDIBFromFile(path, false);
        benchmark::DoNotOptimize(b.DIBBitsPtr());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kCoreBytes);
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
    win::EnsureApplication();  // before Qt's first scale makes its pool, so that the summary finds it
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

// The halvings in turn on the same pixels; counters in ms and the ratios Qt / ours. Qt splits a
// large smooth scale over the threads of a pool (the global one, or in later releases a GUI pool
// that is a child of the application object); with those held to one thread the work runs on one
// core, as ours does.
void BM_Core_HalfSummary(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    win::EnsureApplication();
    clsDIB a, b;
    a.CreateBlankDIB(4000, 3000);
    b.CreateBlankDIB(2000, 1500);
    Fill(a);
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < 3000; ++y) {
        const int mem = a.DIBHeader().biHeight > 0 ? 2999 - y : y;
        auto* q = reinterpret_cast<uint32_t*>(img.scanLine(y));
        const auto* p = reinterpret_cast<const uint32_t*>(a.DIBBitsPtr() + size_t(mem) * size_t(a.BytesPerScanline()));
        for (int x = 0; x < 4000; ++x) q[x] = p[x] | 0xFF000000u;
    }
    auto qtHalf = [&] {
        QImage out = img.scaled(2000, 1500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    };
    qtHalf();  // makes Qt's pool
    QList<QThreadPool*> pools = QCoreApplication::instance()->findChildren<QThreadPool*>();
    pools.push_back(QThreadPool::globalInstance());  // the pool of Qt releases before the GUI one
    std::vector<int> counts;
    for (QThreadPool* p : pools) counts.push_back(p->maxThreadCount());
    double bl = 1e30, ht = 1e30, qt = 1e30, qt1 = 1e30;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        a.BiLinearResizeDIB32(a, b);
        const auto t1 = Clock::now();
        a.StretchPaintFromDIBtoDIB(a, b, true);
        const auto t2 = Clock::now();
        qtHalf();
        const auto t3 = Clock::now();
        for (QThreadPool* p : pools) p->setMaxThreadCount(1);
        const auto t4 = Clock::now();
        qtHalf();
        const auto t5 = Clock::now();
        for (qsizetype i = 0; i < pools.size(); ++i) pools[i]->setMaxThreadCount(counts[size_t(i)]);
        bl = std::min(bl, ms(t0, t1));
        ht = std::min(ht, ms(t1, t2));
        qt = std::min(qt, ms(t2, t3));
        qt1 = std::min(qt1, ms(t4, t5));
    }
    state.counters["bilinear_ms"] = bl;
    state.counters["halftone_ms"] = ht;
    state.counters["qt_ms"] = qt;    // Qt's default threads
    state.counters["qt1_ms"] = qt1;  // Qt on one thread (when its pool was found)
    state.counters["qt_pools"] = double(pools.size());  // pools held to one thread
    state.counters["ratio_halftone"] = qt1 / ht;
    state.counters["ratio_halftone_mt"] = qt / ht;
    state.counters["ratio_bilinear"] = qt1 / bl;
}
BENCHMARK(BM_Core_HalfSummary)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
