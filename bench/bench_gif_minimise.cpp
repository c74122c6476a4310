// Minimising a 100-frame animation (local tables with repeated and unused entries, transparent
// margins around a moving sprite) through clsGIF, beside `gifsicle -O2` on the same file: time
// and output size of both. A program of its own: `orvik_bench_gif_minimise [work folder]`.
#include "codecs/clsGIF.h"

#include <gif_lib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kW = 320, kH = 240, kFrames = 100, kSprite = 48;

// The animation as giflib writes it: an opaque first frame, then full-screen frames that are
// transparent except for a sprite moving across, each on its own 256-entry table of which only
// some entries are used and many repeat.
bool WriteSource(const std::string& path) {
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

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
long long SizeOf(const std::string& p) {
    std::error_code ec;
    auto s = fs::file_size(p, ec);
    return ec ? -1 : (long long)s;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "orvik_bench_gif_minimise";
    fs::create_directories(dir);
    const std::string src = (dir / "source.gif").string(), ours = (dir / "ours.gif").string(),
                      theirs = (dir / "gifsicle.gif").string();
    if (!WriteSource(src)) {
        std::fprintf(stderr, "could not write %s\n", src.c_str());
        return 1;
    }
    std::printf("source: %d frames %d x %d, %lld bytes\n", kFrames, kW, kH, SizeOf(src));

    clsGIF g;
    auto t0 = std::chrono::steady_clock::now();
    if (g.LoadFromGIFFile(src) != 0) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    const double load = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    Minimise(g);
    const double minimise = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const bool saved = g.Save(ours, 0, "");
    const double save = Seconds(t0);
    std::printf("clsGIF:   load %.4f s, minimise %.4f s, save %.4f s, total %.4f s, %lld bytes%s\n", load, minimise,
                save, load + minimise + save, SizeOf(ours), saved ? "" : " (save failed)");

    const std::string cmd = "gifsicle -O2 '" + src + "' -o '" + theirs + "'";
    t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const double gs = Seconds(t0);
    if (rc != 0)
        std::printf("gifsicle: not run (exit %d)\n", rc);
    else
        std::printf("gifsicle -O2: %.4f s (whole process), %lld bytes\n", gs, SizeOf(theirs));
    return 0;
}
