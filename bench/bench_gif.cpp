// GIF reading and writing: clsGIF beside giflib on the same indices, a 120-frame 320 x 240
// animation and a 2000 x 2000 still (one 256-colour global table, no transparency), in one run.
// - Decode: our LoadFromGIFFile (every frame's indices into the document) beside DGifSlurp (every
//   frame's indices in memory), both from the giflib-written reference file.
// - Encode: our Save of the loaded document beside EGifSpew of a slurped copy (copy made outside
//   the timing); both write the whole file into the same tmpfs folder, and both create, fsync and
//   rename it the same way (giflib writes onto the FILE* of our writers' atomic write, bench_io.h).
// BM_GIF_Summary prints the best of 7 of each and ratio = giflib time / our time (> 1: we are
// faster), with the sizes of both files; the other entries are Google Benchmark's own figures.
#include "codecs/clsGIF.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/bench_io.h"

namespace {

std::string GifPath(const char* name) { return bench_io::ScratchPath(std::string("orvik_bench_gif_") + name); }

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

struct Still {
    int w, h;
    std::vector<uint8_t> px;
};

// Something like a dithered photograph: smooth areas, edges and noise over 256 colours.
std::vector<uint8_t> Picture(int w, int h, int t, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 96 + 60 * std::sin((x + 3 * t) * 0.021) * std::cos((y - 2 * t) * 0.017) + (x * 40 / w) +
                       ((x / 40 + y / 40 + t / 8) % 2) * 20;
            int n = int(rng() % 8) - 4;
            px[size_t(y) * w + x] = uint8_t(std::clamp(int(v) + (rng() % 3 == 0 ? n : 0), 0, 255));
        }
    return px;
}

GifColorType Colour(int i) { return GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)}; }

// The giflib reference files; our writer's input is the document read from them.
bool WriteReference(const std::string& path, const std::vector<Still>& frames, int sw, int sh) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    gif->SWidth = sw;
    gif->SHeight = sh;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    std::vector<GifColorType> c(256);
    for (int i = 0; i < 256; ++i) c[size_t(i)] = Colour(i);
    gif->SColorMap = GifMakeMapObject(256, c.data());
    if (frames.size() > 1) {
        uint8_t loops[3] = {1, 0, 0};
        GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                             reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
        GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loops);
    }
    for (const Still& f : frames) {
        SavedImage* si = GifMakeSavedImage(gif, nullptr);
        si->ImageDesc.Left = si->ImageDesc.Top = 0;
        si->ImageDesc.Width = f.w;
        si->ImageDesc.Height = f.h;
        si->ImageDesc.Interlace = false;
        si->ImageDesc.ColorMap = nullptr;
        si->RasterBits = static_cast<GifByteType*>(malloc(f.px.size()));
        std::memcpy(si->RasterBits, f.px.data(), f.px.size());
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = 1;
        gcb.DelayTime = 5;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        EGifGCBToSavedExtension(&gcb, gif, gif->ImageCount - 1);
    }
    EGifSetGifVersion(gif, true);
    return EGifSpew(gif) == GIF_OK;
}

struct Case {
    const char* name;
    std::string ref;     // written by giflib
    std::string ours;    // written by us
    std::string theirs;  // written by giflib in the timed runs
    GifFileType* slurped = nullptr;  // what giflib's writer is given
};

Case& Anim() {
    static Case c = [] {
        Case k{"anim 120 x 320x240", GifPath("anim_ref.gif"), GifPath("anim_ours.gif"), GifPath("anim_giflib.gif")};
        std::vector<Still> frames;
        for (int t = 0; t < 120; ++t) frames.push_back(Still{320, 240, Picture(320, 240, t, uint32_t(t))});
        WriteReference(k.ref, frames, 320, 240);
        return k;
    }();
    return c;
}

Case& Big() {
    static Case c = [] {
        Case k{"still 2000x2000", GifPath("still_ref.gif"), GifPath("still_ours.gif"), GifPath("still_giflib.gif")};
        WriteReference(k.ref, {Still{2000, 2000, Picture(2000, 2000, 0, 99)}}, 2000, 2000);
        return k;
    }();
    return c;
}

bool DecodeOurs(const Case& c) {
    clsGIF g;
    return g.LoadFromGIFFile(c.ref) == 0;
}

bool DecodeGiflib(const Case& c) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(c.ref.c_str(), &err);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK;
    DGifCloseFile(gif, &err);
    return ok;
}

// Our writer on a loaded document (loading is not timed).
struct OurDoc {
    clsGIF g;
    explicit OurDoc(const Case& c) { g.LoadFromGIFFile(c.ref); }
};

bool EncodeOurs(OurDoc& d, const Case& c) { return d.g.Save(c.ours); }

// giflib's writer on a slurped copy; EGifSpew frees what it is given, so each run gets a fresh
// copy made outside the timing. It writes through an output function onto the FILE* that our
// writers' atomic write hands over, so both sides create, fsync and rename their file alike.
struct GifSink {
    FILE* f = nullptr;
    size_t early = 0;  // bytes offered before the timed part (there should be none)
};
int SinkWrite(GifFileType* gif, const GifByteType* b, int n) {
    auto* s = static_cast<GifSink*>(gif->UserData);
    if (!s->f) {
        s->early += size_t(n);
        return 0;
    }
    return int(std::fwrite(b, 1, size_t(n), s->f));
}
struct GiflibJob {
    GifFileType* out = nullptr;
    std::unique_ptr<GifSink> sink;
    std::string path;
};
GiflibJob PrepareGiflib(const Case& c) {
    int err = 0;
    GifFileType* in = DGifOpenFileName(c.ref.c_str(), &err);
    DGifSlurp(in);
    GiflibJob j{nullptr, std::make_unique<GifSink>(), c.theirs};
    GifFileType* out = EGifOpen(j.sink.get(), SinkWrite, &err);
    out->SWidth = in->SWidth;
    out->SHeight = in->SHeight;
    out->SColorResolution = in->SColorResolution;
    out->SBackGroundColor = in->SBackGroundColor;
    out->SColorMap = GifMakeMapObject(in->SColorMap->ColorCount, in->SColorMap->Colors);
    for (int k = 0; k < in->ExtensionBlockCount; ++k) {
        const ExtensionBlock& e = in->ExtensionBlocks[k];
        GifAddExtensionBlock(&out->ExtensionBlockCount, &out->ExtensionBlocks, e.Function, e.ByteCount, e.Bytes);
    }
    for (int i = 0; i < in->ImageCount; ++i) GifMakeSavedImage(out, &in->SavedImages[i]);
    EGifSetGifVersion(out, true);
    DGifCloseFile(in, &err);
    j.out = out;
    return j;
}
bool EncodeGiflib(GiflibJob& j) {
    GifFileType* out = j.out;
    j.out = nullptr;
    const bool ok = bench_io::WriteLikeOurs(j.path, [&](FILE* f) {
        j.sink->f = f;
        return EGifSpew(out) == GIF_OK && std::ferror(f) == 0;
    });
    return ok && j.sink->early == 0;
}

void BM_GIF_Decode_Ours(benchmark::State& state, Case& (*c)()) {
    c();  // the reference file is made on first use, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(DecodeOurs(c()));
}
void BM_GIF_Decode_Giflib(benchmark::State& state, Case& (*c)()) {
    c();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeGiflib(c()));
}
void BM_GIF_Encode_Ours(benchmark::State& state, Case& (*c)()) {
    OurDoc d(c());
    for (auto _ : state) benchmark::DoNotOptimize(EncodeOurs(d, c()));
    state.counters["bytes"] = double(FileSize(c().ours));
}
void BM_GIF_Encode_Giflib(benchmark::State& state, Case& (*c)()) {
    for (auto _ : state) {
        state.PauseTiming();
        GiflibJob j = PrepareGiflib(c());
        state.ResumeTiming();
        benchmark::DoNotOptimize(EncodeGiflib(j));
    }
    state.counters["bytes"] = double(FileSize(c().theirs));
}
BENCHMARK_CAPTURE(BM_GIF_Decode_Ours, anim, Anim)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Decode_Giflib, anim, Anim)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Encode_Ours, anim, Anim)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Encode_Giflib, anim, Anim)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Decode_Ours, still, Big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Decode_Giflib, still, Big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Encode_Ours, still, Big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GIF_Encode_Giflib, still, Big)->Unit(benchmark::kMillisecond);

// Best of several runs of one operation, in milliseconds.
double BestMs(const std::function<void()>& setup, const std::function<void()>& run, int runs = 7) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        setup();
        auto t0 = std::chrono::steady_clock::now();
        run();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

void BM_GIF_Summary(benchmark::State& state) {
    for (auto _ : state) {
        for (Case& (*get)() : {&Anim, &Big}) {
            Case& c = get();
            double dOurs = BestMs([] {}, [&] { DecodeOurs(c); });
            double dTheirs = BestMs([] {}, [&] { DecodeGiflib(c); });
            OurDoc doc(c);
            double eOurs = BestMs([] {}, [&] { EncodeOurs(doc, c); });
            GiflibJob j;
            double eTheirs = BestMs([&] { j = PrepareGiflib(c); }, [&] { EncodeGiflib(j); });
            int64_t sOurs = FileSize(c.ours), sTheirs = FileSize(c.theirs);
            std::printf("%-20s decode ours %8.2f ms  giflib %8.2f ms  ratio %5.2f | encode ours %8.2f ms  giflib %8.2f "
                        "ms  ratio %5.2f | size ours %lld  giflib %lld  (%+.2f%%)\n",
                        c.name, dOurs, dTheirs, dTheirs / dOurs, eOurs, eTheirs, eTheirs / eOurs, (long long)sOurs,
                        (long long)sTheirs, 100.0 * double(sOurs - sTheirs) / double(sTheirs));
        }
    }
}
BENCHMARK(BM_GIF_Summary)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
