// The automatic animations: each of the twelve effects generating 41 frames of 800 x 600 (the
// auto-generate window's largest count, a base of photo-like gradients and shapes), run through
// the frame-series pipeline exactly as the window runs it. Per effect: the best total over the
// rounds and, of that round, the shares of painting the frames, quantising them (optimal palette
// and dithering), writing them (the two work files and the frame's image taken from them) and
// finishing (palettes shrunk and merged).
// "[--rounds N] [--size WxH] [--frames N] [work folder]".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/auto/basGIFaniAutoSeries.h"
#include "bench/bench_io.h"
#include "bench/document_bench_frame.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

namespace {

using Clock = std::chrono::steady_clock;

// A base of smooth gradients with a few shapes in flat colours: what a picture made for an
// animation looks like to the quantiser (thousands of colours, some runs).
bool DrawBase(clsDIB& d, int W, int H, int seed) {
    if (!d.CreateBlankDIB(W, H, 32, 0xFFFFFF, true)) return false;
    PixelView v;
    MapDIBPixels(v, d);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double fx = double(x) / W, fy = double(y) / H;
            int r = int(255 * fx), g = int(255 * (0.5 + 0.5 * std::sin(6.0 * fy + seed))), b = int(255 * (1 - fx * fy));
            const double cx = fx - 0.3 - 0.2 * seed, cy = fy - 0.5;
            if (cx * cx + cy * cy < 0.04) r = 250, g = 30, b = 40;
            if (std::abs(fx - 0.7) < 0.1 && std::abs(fy - 0.4) < 0.2) r = 20, g = 40, b = 200;
            v(x, y) = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
        }
    v.Detach();
    return true;
}

// A one-image GIF of the base's size: the file the animation is prepared from.
bool WriteBaseFile(const std::string& path, clsDIB& base) {
    clsDIB work;
    clsPal pal;
    clsPalDither dither;
    clsDIB eight;
    clsGIF gif;
    return work.ConvertDIB_To_DIB8BPP(base, eight, pal, dither) && gif.SaveGIFFrom_BPP8_DIB(path, eight, pal);
}

}  // namespace

int main(int argc, char** argv) {
    int W = 800, H = 600, frames = 41;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &W, &H);
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    BenchSetup setup(int(rest.size()), rest.data(), "auto");
    const std::string& dir = setup.dir;
    if (!basGIFaniAuto::BaseSizeMessage(W, H).empty() || frames < 4 || frames > 41) {
        std::fprintf(stderr, "a base of %d x %d with %d frames is outside the window's limits\n", W, H, frames);
        return 1;
    }
    clsDIB base1, base2, work;
    const std::string file = dir + "base1.gif";
    if (!DrawBase(base1, W, H, 0) || !DrawBase(base2, W, H, 1) || !WriteBaseFile(file, base1)) {
        std::fprintf(stderr, "could not make the bases\n");
        return 1;
    }
    std::printf("%d frames of %d x %d, best of %d rounds, work files on %s\n", frames, W, H, setup.rounds,
                bench_io::FolderKind(dir).c_str());
    std::printf("%-50s %8s %8s %9s %8s %8s\n", "effect", "total s", "paint", "quantise", "write", "finish");
    double all = 0;
    for (int effect = 0; effect < AutoEffectCount; ++effect) {
        double best = 1e9;
        basGIFaniAuto::RunTimes shares;
        for (int r = 0; r < setup.rounds; ++r) {
            clsGIF gif;
            clsPal pal;
            clsPalDither dither;
            if (basGIFaniAuto::PrepareSeries(gif, file, frames) != 0) return 1;
            basGIFaniAuto::RunTimes times;
            basGIFaniAuto::Job job;
            job.gif = &gif;
            job.base1 = &base1;
            job.base2 = &base2;
            job.work = &work;
            job.pal = &pal;
            job.dither = &dither;
            job.FramesToMake = int16_t(effect == AutoRevolving && frames % 2 == 0 ? frames + 1 : frames);
            if (job.FramesToMake > frames && basGIFaniAuto::PrepareSeries(gif, file, job.FramesToMake) != 0) return 1;
            job.UseTransparent = basGIFaniAuto::EffectMayBeTransparent(effect);
            job.TransparentColorToUse = 0xFFFFFF;
            job.BaseWidth = W;
            job.BaseHeight = H;
            job.WorkBMPFileSpec = dir + "tmpEditImg.bmp";
            job.WorkGIFFileSpec = dir + "tmpEditImg.gif";
            job.Times = &times;
            const auto t0 = Clock::now();
            if (!basGIFaniAuto::RunEffect(effect, job)) {
                std::fprintf(stderr, "%s: %s\n", basGIFaniAuto::EffectTexts[effect], job.Failure.c_str());
                return 1;
            }
            const double total = std::chrono::duration<double>(Clock::now() - t0).count();
            if (total < best) {
                best = total;
                shares = times;
            }
        }
        all += best;
        auto pc = [best](double s) { return 100.0 * s / best; };
        std::printf("%-50s %8.2f %7.0f%% %8.0f%% %7.0f%% %7.0f%%\n", basGIFaniAuto::EffectTexts[effect], best,
                    pc(shares.paint), pc(shares.quantise), pc(shares.write), pc(shares.finish));
    }
    std::printf("all twelve effects: %.2f s, %.3f s a frame\n", all, all / (12.0 * frames));
    return 0;
}
