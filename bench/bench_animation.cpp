// The animation window, in one run:
// - Open: a 120-frame 640 x 480 animation loaded into the window up to the first paint of its
//   film strip (LoadAnimationFile, then the events that paint), beside the bare decode of the same
//   file by clsGIF::LoadFromGIFFile. Ratio = bare time / window time per round (>= 0.77 means at
//   most 30% more), best and range over the rounds.
// - Playback: 101 ticks of the real Qt timer through the player on a 120-frame animation whose
//   delays vary from 2 to 9 hundredths; each frame's measured stay beside its delay, and the same
//   measurement on a bare timer of a fixed 50 ms that does nothing, as the floor of what the
//   platform's timer gives.
// "[--rounds N] [work folder]".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "bench/document_bench_frame.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

// After our headers: giflib defines GIF_OK as a macro.
#include <gif_lib.h>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Frames like a short film: smooth areas that move, some noise; one 256-colour global table.
bool WriteAnimation(const std::string& path, int w, int h, int n, const std::vector<int>& delays) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    gif->SWidth = w;
    gif->SHeight = h;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    std::vector<GifColorType> c(256);
    for (int i = 0; i < 256; ++i) c[size_t(i)] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)};
    gif->SColorMap = GifMakeMapObject(256, c.data());
    uint8_t loops[3] = {1, 0, 0};
    GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                         reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
    GifAddExtensionBlock(&gif->ExtensionBlockCount, &gif->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loops);
    std::mt19937 rng(7);
    for (int t = 0; t < n; ++t) {
        SavedImage* si = GifMakeSavedImage(gif, nullptr);
        si->ImageDesc.Left = si->ImageDesc.Top = 0;
        si->ImageDesc.Width = w;
        si->ImageDesc.Height = h;
        si->ImageDesc.Interlace = false;
        si->ImageDesc.ColorMap = nullptr;
        si->RasterBits = static_cast<GifByteType*>(malloc(size_t(w) * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double v = 128 + 70 * std::sin((x + 4 * t) * 0.02) * std::cos((y - 3 * t) * 0.015) + ((x / 32 + y / 32) % 2) * 25;
                si->RasterBits[size_t(y) * w + x] = uint8_t(std::clamp(int(v) + int(rng() % 5 == 0 ? rng() % 7 : 0), 0, 255));
            }
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = 1;
        gcb.DelayTime = delays[size_t(t) % delays.size()];
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        EGifGCBToSavedExtension(&gcb, gif, gif->ImageCount - 1);
    }
    EGifSetGifVersion(gif, true);
    return EGifSpew(gif) == GIF_OK;
}

// The window's pieces at the sizes of the design (the film a tall strip, the display area large).
void Lay(frmOrvikGIFani& w) {
    w.picFilm.ResizeInnerPixels(150, 560);
    w.picDispBase.ResizeInnerPixels(560, 420);
    if (w.cboBgdPattern.ListCount() == 0) {
        for (const char* t : {"Orignal Setting", "Show Transparent Color", "Add Pattern To Transparent Area",
                              "At Actual Frame Sizes"})
            w.cboBgdPattern.AddItem(t);
        w.cboBgdPattern.SetListIndex(0);
    }
    w.Preview.DrawFilmEdges();
}

// Ticks of a timer, stamped as they come, until count have come (or 30 s have passed).
void Pump(const std::vector<Clock::time_point>& stamps, size_t count) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (stamps.size() < count && Clock::now() < end) {
        forms::DoEvents();
        ::usleep(200);
    }
}

void Summarise(const char* what, const std::vector<double>& dev) {
    std::vector<double> a = dev;
    for (double& d : a) d = std::fabs(d);
    std::sort(a.begin(), a.end());
    if (a.empty()) return;
    const double within = double(std::count_if(a.begin(), a.end(), [](double d) { return d <= 10.0; }));
    std::printf("%-28s |stay - delay| ms: median %.2f, 95%% %.2f, max %.2f; within one 10 ms tick: %.0f of %zu\n", what,
                a[a.size() / 2], a[std::min(a.size() - 1, a.size() * 95 / 100)], a.back(), within, a.size());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    BenchSetup setup(argc, argv, "animation");
    const int rounds = setup.rounds;
    const std::string& dir = setup.dir;

    const std::string big = dir + "film640.gif", play = dir + "play.gif";
    if (!WriteAnimation(big, 640, 480, 120, {5}) || !WriteAnimation(play, 160, 120, 120, {2, 3, 5, 9, 4, 6, 8, 7})) {
        std::fprintf(stderr, "could not write the animations\n");
        return 1;
    }
    std::printf("file %s: %lld bytes\n", big.c_str(), static_cast<long long>(fs::file_size(big)));

    frmOrvikGIFani& w = forms::Default<frmOrvikGIFani>();
    AnimationOpening opening{.path = big};
    w.Opening = &opening;
    w.Show(forms::Modeless);
    forms::DoEvents();
    Lay(w);

    std::vector<double> ratios;
    double bestBare = 1e9, bestOurs = 1e9;
    for (int r = -1; r < rounds; ++r) {  // one untimed pass first
        const auto t0 = Clock::now();
        {
            clsGIF bare;
            if (bare.LoadFromGIFFile(big) != 0) return 1;
        }
        const auto t1 = Clock::now();
        if (w.LoadAnimationFile(big, 0) != -1) return 1;
        forms::DoEvents();
        const auto t2 = Clock::now();
        if (r < 0) continue;
        bestBare = std::min(bestBare, Seconds(t0, t1));
        bestOurs = std::min(bestOurs, Seconds(t1, t2));
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("open 120 x 640 x 480: bare decode best %.3f s, window best %.3f s; bare / window per round %.2f .. %.2f, "
                "median %.2f (target >= 0.77)\n",
                bestBare, bestOurs, ratios.front(), ratios.back(), ratios[ratios.size() / 2]);

    // Playback through the real timer.
    if (w.LoadAnimationFile(play, 0) != -1) return 1;
    forms::DoEvents();
    std::vector<Clock::time_point> stamps;
    std::vector<int> frames;
    w.Timer1.TimerEvent.Connect([&] {
        stamps.push_back(Clock::now());
        frames.push_back(w.Preview.PlayerFrame);
    });
    w.Preview.StartPlayback(w.cmdGIFaniMain[w.MainAnimate], w.cmdGIFaniMain[w.MainStop]);
    Pump(stamps, 102);
    w.Preview.StopPlayback();
    std::vector<double> dev;
    for (size_t i = 1; i + 1 < stamps.size() && dev.size() < 100; ++i) {
        const double stay = std::chrono::duration<double, std::milli>(stamps[i + 1] - stamps[i]).count();
        dev.push_back(stay - 10.0 * w.cGIF->FrameDelay(frames[i]));
    }
    Summarise("player, delays 20..90 ms", dev);

    // The floor: a bare timer of the toolkit at a fixed 50 ms, on the same event loop.
    {
        std::vector<Clock::time_point> bareStamps;
        forms::Form host;
        forms::Timer bare(host);
        bare.TimerEvent.Connect([&] { bareStamps.push_back(Clock::now()); });
        bare.SetInterval(50);
        bare.SetEnabled(true);
        Pump(bareStamps, 101);
        bare.SetEnabled(false);
        std::vector<double> bdev;
        for (size_t i = 1; i < bareStamps.size(); ++i)
            bdev.push_back(std::chrono::duration<double, std::milli>(bareStamps[i] - bareStamps[i - 1]).count() - 50.0);
        Summarise("bare timer, 50 ms", bdev);
    }

    forms::UnloadAll();
    std::fflush(stdout);
    win::EndApplication();
    return 0;
}
