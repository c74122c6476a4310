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

bool WriteSource(const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> pal(256);
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)};
    ColorMapObject* map = GifMakeMapObject(256, pal.data());
    bool ok = EGifPutScreenDesc(gif, kW, kH, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<uint8_t> row(kW);
    for (int k = 0; ok && k < kFrames; ++k) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = 1;
        gcb.DelayTime = 5;
        gcb.TransparentColor = k % 3 == 2 ? 255 : -1;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < kH; ++y) {
            for (int x = 0; x < kW; ++x) row[size_t(x)] = uint8_t(((x + k) / 6 + (y / 5) * 7) % 255);
            ok = EGifPutLine(gif, row.data(), kW) == GIF_OK;
        }
    }
    return EGifCloseFile(gif, &err) == GIF_OK && ok;
}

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
    if (!WriteSource(src)) {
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
