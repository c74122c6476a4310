// Resizing an animation to 50 %: the animation window's Resize panel beside
// `gifsicle --scale 0.5 --resize-method sample` (nearest pixel, as ours), in one run.
//   orvik_bench_gif_resize [--rounds N] [work folder]
//
// The file, written once by giflib before any timing: 120 frames of 320 x 240 on one global
// palette, every third frame transparent.
//   - ours: the window's animation loaded from the file, then Proceed at 50 % (every frame's index
//     plane resampled, the work file written and read back), the questions answered Yes;
//   - gifsicle: the whole process reading the file and writing the result (start-up included).
// The sides take turns for --rounds rounds (default 5); printed are the ratios gifsicle / ours per
// round (> 1: we are faster) as a range and median, and both results are checked to be 160 x 120.
#include "codecs/clsGIF.h"

#include <gif_lib.h>

#include "bench/gif_bench_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "bench/document_bench_frame.h"
#include "platform/forms/forms.h"

namespace {

constexpr int kW = 320, kH = 240, kFrames = 120;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool ScreenIs(const std::string& path, int w, int h) {
    clsGIF g;
    return g.LoadFromGIFFile(path) == 0 && g.BgdWidth() == w && g.BgdHeight() == h && g.FramesCount() == kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    BenchSetup setup(argc, argv, "gif_resize");
    const std::string src = setup.dir + "source.gif", theirs = setup.dir + "gifsicle.gif",
                      ours = setup.dir + "ours.gif";
    if (!WriteBenchSourceGIF(src, kW, kH, kFrames)) {
        std::printf("could not write %s\n", src.c_str());
        return 1;
    }
    forms::SetMsgBoxHook([](const std::string&, const std::string&, int) { return forms::vbYes; });
    frmOrvikGIFani w;
    w.Load();
    std::vector<double> ratios;
    bool checked = true;
    for (int r = 0; r < setup.rounds; ++r) {
        // ours: load (untimed), then the resize as Proceed runs it
        if (w.cGIF->LoadFromGIFFile(src) != 0) return 1;
        w.FrameCountCache = w.cGIF->FramesCount();
        w.cboFrame.Clear();
        for (int i = 1; i <= kFrames; ++i) w.cboFrame.AddItem(std::to_string(i));
        w.cboFrame.SetListIndex(0);
        if (w.cboResizePercent[0].ListCount() == 0) {
            for (int p = 10; p <= 300; ++p) w.cboResizePercent[0].AddItem(std::to_string(p));
            w.cboResizePercent[1].AddItem("Width/Height");
            w.cboResizePercent[1].AddItem("Area");
            w.cboResizePercent[1].SetListIndex(0);
        }
        w.ResetResizeControls(true);
        w.cboResizePercent[0].SetListIndex(40);
        const auto a0 = std::chrono::steady_clock::now();
        const bool done = w.ResizeAnimation();
        const auto a1 = std::chrono::steady_clock::now();
        checked = checked && done && w.cGIF->Save(ours, 0) && ScreenIs(ours, kW / 2, kH / 2);

        const std::string cmd = "gifsicle --no-warnings --scale 0.5 --resize-method sample -o '" + theirs + "' '" + src + "'";
        const auto b0 = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.c_str());
        const auto b1 = std::chrono::steady_clock::now();
        checked = checked && rc == 0 && ScreenIs(theirs, kW / 2, kH / 2);
        ratios.push_back(Seconds(b0, b1) / Seconds(a0, a1));
        std::printf("round %d: ours %.1f ms, gifsicle %.1f ms, ratio %.2f\n", r + 1, Seconds(a0, a1) * 1e3,
                    Seconds(b0, b1) * 1e3, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("resize 50%% of %d frames %dx%d: gifsicle / ours %.2f .. %.2f, median %.2f%s\n", kFrames, kW, kH,
                ratios.front(), ratios.back(), ratios[ratios.size() / 2], checked ? "" : "  (RESULT CHECK FAILED)");
    forms::SetMsgBoxHook(nullptr);
    w.cGIF.reset();
    return checked ? 0 : 1;
}
