// Minimising an animation: clsGIF beside `gifsicle -O2` (lossless), in one run, on two 100-frame
// 320 x 240 animations written by giflib:
// - "sprite": an opaque first frame, then full-screen frames transparent except for a moving
//   sprite, each on a 256-entry local table of 64 colours repeated four times (much to remove);
// - "full": full opaque photo-like frames that change everywhere each frame, each on its own
//   256-entry table, all entries used (little to remove; mostly decoding and re-encoding).
// Timed: ours = load the file + the minimise command's steps (all boxes ticked) + save; gifsicle =
// the whole process (its start-up is printed apart). Both write into the same folder and both
// fsync and rename (gifsicle writes a temporary that is fsynced and renamed inside its time,
// bench_io.h). Both results are checked to show the source's frames, composited by giflib's reader.
// Printed: best and worst of 5 runs (the sides take turns), sizes, and ratio = gifsicle time /
// our time (> 1: we are faster) of the best times, with the range of the per-run ratios.
// A program of its own: `orvik_bench_gif_minimise [work folder]`.
#include "codecs/clsGIF.h"

#include <gif_lib.h>

#include "bench/bench_io.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kW = 320, kH = 240, kFrames = 100, kSprite = 48;

// "sprite", as giflib writes it: an opaque first frame, then full-screen frames that are
// transparent except for a sprite moving across, each on its own 256-entry table of which only
// some entries are used and many repeat.
bool WriteSprite(const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    std::mt19937 rng(1);
    std::vector<GifColorType> base(256);
    for (int i = 0; i < 256; ++i) base[size_t(i)] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    ColorMapObject* gm = GifMakeMapObject(256, base.data());
    bool ok = EGifPutScreenDesc(gif, kW, kH, 8, 0, gm) == GIF_OK;
    GifFreeMapObject(gm);
    uint8_t loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<uint8_t> row(kW);
    for (int k = 0; ok && k < kFrames; ++k) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = k == 0 ? 1 : 3;
        gcb.DelayTime = 5;
        gcb.TransparentColor = k == 0 ? -1 : 255;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        ColorMapObject* lm = nullptr;
        if (k > 0) {
            std::vector<GifColorType> local(256);
            for (int i = 0; i < 256; ++i) local[size_t(i)] = base[size_t((i * 7 + k) % 64)];  // 64 colours, each 4 times
            lm = GifMakeMapObject(256, local.data());
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, kW, kH, false, lm) == GIF_OK;
        GifFreeMapObject(lm);
        const int sx = (k * 3) % (kW - kSprite), sy = (k * 2) % (kH - kSprite);
        for (int y = 0; ok && y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (k == 0)
                    row[size_t(x)] = uint8_t((x / 8 + y / 8) % 200);
                else if (x >= sx && x < sx + kSprite && y >= sy && y < sy + kSprite)
                    row[size_t(x)] = uint8_t(rng() % 100);
                else
                    row[size_t(x)] = 255;
            }
            ok = EGifPutLine(gif, row.data(), kW) == GIF_OK;
        }
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
    }
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok;
}

// "full", as giflib writes it: every frame covers the screen, opaque, photo-like (smooth shading,
// edges, noise) and moving, so that every pixel changes; frame 0 on the global table, the others
// on local tables of their own.
bool WriteFull(const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    auto table = [](int t) {
        std::vector<GifColorType> c(256);
        for (int i = 0; i < 256; ++i)
            c[size_t(i)] = GifColorType{uint8_t(i), uint8_t((255 - i + t) & 255), uint8_t((i * 3 + 2 * t) & 255)};
        return c;
    };
    std::vector<GifColorType> base = table(0);
    ColorMapObject* gm = GifMakeMapObject(256, base.data());
    bool ok = EGifPutScreenDesc(gif, kW, kH, 8, 0, gm) == GIF_OK;
    GifFreeMapObject(gm);
    uint8_t loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::mt19937 rng(7);
    std::vector<uint8_t> row(kW);
    for (int k = 0; ok && k < kFrames; ++k) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = 1;
        gcb.DelayTime = 4;
        gcb.TransparentColor = -1;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        ColorMapObject* lm = nullptr;
        if (k > 0) {
            std::vector<GifColorType> local = table(k);
            lm = GifMakeMapObject(256, local.data());
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, kW, kH, false, lm) == GIF_OK;
        GifFreeMapObject(lm);
        for (int y = 0; ok && y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const double v = 112 + 70 * std::sin((x + 3 * k) * 0.021) * std::cos((y - 2 * k) * 0.017) +
                                 (x * 40 / kW) + ((x / 40 + y / 40 + k / 8) % 2) * 20;
                const int n = int(rng() % 9) - 4;
                row[size_t(x)] = uint8_t(std::clamp(int(v) + (rng() % 3 == 0 ? n : 0), 0, 255));
            }
            ok = EGifPutLine(gif, row.data(), kW) == GIF_OK;
        }
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
    }
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok;
}

// What a viewer shows, frame by frame, as read by giflib: one hash per composited screen
// (disposal honoured; a cleared or never-drawn pixel is its own value). Empty when unreadable.
std::vector<uint64_t> Shown(const std::string& path) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return {};
    std::vector<uint64_t> out;
    if (DGifSlurp(gif) == GIF_OK) {
        constexpr uint32_t kNone = 0xFF000000u;
        std::vector<uint32_t> screen(size_t(gif->SWidth) * size_t(gif->SHeight), kNone), saved;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& im = gif->SavedImages[i];
            const GifImageDesc& r = im.ImageDesc;
            GraphicsControlBlock gcb{};
            gcb.TransparentColor = -1;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = screen;
            const ColorMapObject* map = r.ColorMap ? r.ColorMap : gif->SColorMap;
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x) {
                    const int c = im.RasterBits[size_t(y) * size_t(r.Width) + size_t(x)];
                    const int sx = r.Left + x, sy = r.Top + y;
                    if (c == gcb.TransparentColor || sx >= gif->SWidth || sy >= gif->SHeight) continue;
                    const GifColorType g = map && c < map->ColorCount ? map->Colors[c] : GifColorType{0, 0, 0};
                    screen[size_t(sy) * size_t(gif->SWidth) + size_t(sx)] =
                        uint32_t(g.Red) << 16 | uint32_t(g.Green) << 8 | g.Blue;
                }
            uint64_t hsh = 1469598103934665603ull;
            for (uint32_t v : screen) hsh = (hsh ^ v) * 1099511628211ull;
            out.push_back(hsh);
            if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                for (int y = r.Top; y < r.Top + r.Height && y < gif->SHeight; ++y)
                    for (int x = r.Left; x < r.Left + r.Width && x < gif->SWidth; ++x)
                        screen[size_t(y) * size_t(gif->SWidth) + size_t(x)] = kNone;
            } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                screen = saved;
            }
        }
    }
    DGifCloseFile(gif, &err);
    return out;
}

// The minimise command's steps, all boxes ticked.
void Minimise(clsGIF& g) {
    if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
    for (int n = 1; n <= g.FramesCount(); ++n)
        if (g.LocalPaletteUsed(n)) g.RemoveUnusedLocalEntries(n);
    int locals = 0;
    for (int n = 1; n <= g.FramesCount(); ++n) locals += g.LocalPaletteUsed(n) ? 1 : 0;
    if (g.LocalToGlobalPalettes() < locals) {
        if (g.GlobalPaletteExists()) g.RemoveDuplicateGlobalEntries();
        for (int n = 1; n <= g.FramesCount(); ++n)
            if (g.LocalPaletteUsed(n)) g.RemoveDuplicateLocalEntries(n);
    }
    g.RemoveSlackTransparentAreas();
    for (int n = 1; n <= g.FramesCount(); ++n) g.FrameInterlaced(n, false);
    g.CommentText("");
    g.Remask_All_Frames();
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
long long SizeOf(const std::string& p) {
    std::error_code ec;
    auto s = fs::file_size(p, ec);
    return ec ? -1 : (long long)s;
}
constexpr int kRuns = 5;

struct Range {
    double lo = 1e30, hi = 0;
    void Add(double v) { lo = std::min(lo, v), hi = std::max(hi, v); }
};

// One source through both sides; false when a side failed or changed what is shown.
bool Compare(const char* name, const fs::path& dir, bool (*write)(const std::string&)) {
    const std::string src = (dir / (std::string(name) + ".gif")).string();
    const std::string ours = (dir / (std::string(name) + "_ours.gif")).string();
    const std::string theirs = (dir / (std::string(name) + "_gifsicle.gif")).string();
    const std::string theirsTmp = (dir / (std::string(name) + "_gifsicle.tmp")).string();
    if (!write(src)) {
        std::fprintf(stderr, "could not write %s\n", src.c_str());
        return false;
    }
    Range load, mini, save, total, gs, ratio;
    bool haveGifsicle = true;
    for (int r = 0; r < kRuns; ++r) {
        double tOurs = 0, tTheirs = 0;
        for (int k = 0; k < 2; ++k) {
            if ((k + r) % 2 == 0) {
                clsGIF g;
                auto t0 = Clock::now();
                if (g.LoadFromGIFFile(src) != 0) {
                    std::fprintf(stderr, "%s: load failed\n", name);
                    return false;
                }
                const double l = Seconds(t0);
                auto t1 = Clock::now();
                Minimise(g);
                const double m = Seconds(t1);
                auto t2 = Clock::now();
                if (!g.Save(ours, 0, "")) {
                    std::fprintf(stderr, "%s: save failed\n", name);
                    return false;
                }
                const double s = Seconds(t2);
                load.Add(l), mini.Add(m), save.Add(s);
                tOurs = l + m + s;
                total.Add(tOurs);
            } else if (haveGifsicle) {
                auto t0 = Clock::now();
                const int rc = bench_io::RunTool({"gifsicle", "-O2", src, "-o", theirsTmp});
                const bool ok = rc == 0 && bench_io::SettleLikeOurs(theirsTmp, theirs);
                tTheirs = Seconds(t0);
                if (!ok) {
                    std::printf("%s: gifsicle not run (exit %d; apt-get install gifsicle)\n", name, rc);
                    haveGifsicle = false;
                    continue;
                }
                gs.Add(tTheirs);
            }
        }
        if (haveGifsicle) ratio.Add(tTheirs / tOurs);
    }
    const std::vector<uint64_t> shown = Shown(src), shownOurs = Shown(ours);
    std::printf("%s: %d frames %d x %d, %lld bytes\n", name, kFrames, kW, kH, SizeOf(src));
    std::printf("  clsGIF        best %8.1f ms  worst %8.1f ms  %8lld bytes  %s  (best load %.1f, minimise %.1f, "
                "save %.1f ms)\n",
                total.lo * 1e3, total.hi * 1e3, SizeOf(ours), shownOurs == shown ? "same frames" : "FRAMES DIFFER",
                load.lo * 1e3, mini.lo * 1e3, save.lo * 1e3);
    if (haveGifsicle) {
        std::printf("  gifsicle -O2  best %8.1f ms  worst %8.1f ms  %8lld bytes  %s\n", gs.lo * 1e3, gs.hi * 1e3,
                    SizeOf(theirs), Shown(theirs) == shown ? "same frames" : "FRAMES DIFFER");
        std::printf("  ratio gifsicle / clsGIF: %.2f [%.2f-%.2f]\n", gs.lo / total.lo, ratio.lo, ratio.hi);
    }
    return shownOurs == shown;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "orvik_bench_gif_minimise";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::printf("GIF minimise beside gifsicle -O2, files in %s (%s), all fsynced and renamed into place; "
                "best and worst of %d runs\n",
                dir.string().c_str(), bench_io::FolderKind(dir.string()).c_str(), kRuns);
    double start = 1e30;
    for (int r = 0; r < kRuns; ++r) {
        auto t0 = Clock::now();
        if (bench_io::RunTool({"gifsicle", "--version"}) != 0) break;
        start = std::min(start, Seconds(t0));
    }
    if (start < 1e30) std::printf("gifsicle start-up alone (gifsicle --version): %.1f ms, inside its times below\n", start * 1e3);
    bool ok = Compare("sprite", dir, WriteSprite);
    ok = Compare("full", dir, WriteFull) && ok;
    return ok ? 0 : 1;
}
