// A rectangle painted on every frame of an animation: the frame editor's Apply Edit To Multi
// Frames beside ImageMagick's `convert in.gif -fill ... -draw "rectangle ..." out.gif`, in one run.
//   orvik_bench_editimage_apply [--rounds N] [work folder]
//
// The file, written once by giflib before any timing: 120 frames of 320 x 240 on one full global
// palette of 256 colours, every third frame transparent. The rectangle's colour is not in that
// palette, so every frame gets a table of its own on both sides.
//   - ours: the animation read from the file, the editor on frame 1 with the rectangle painted,
//     Proceed with every frame ticked (the question answered Yes), the animation written;
//   - ImageMagick: the whole process reading the file, drawing on each frame and writing it.
// The sides take turns for --rounds rounds (default 5); printed are the ratios ImageMagick / ours
// per round (> 1: we are faster) as a range and median; both results are checked to hold the
// rectangle's colour in every frame.
// Our headers first: giflib's macros (GIF_OK) would otherwise clash with the codec's names.
#include "codecs/clsGIF.h"

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "app/basOrvikMain_windows.h"
#include "bench/document_bench_frame.h"
#include "platform/forms/forms.h"

#include <gif_lib.h>

#include "bench/gif_bench_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320, kH = 240, kFrames = 120;
constexpr int kX0 = 100, kY0 = 80, kX1 = 160, kY1 = 120;  // inclusive corners
constexpr uint8_t kR = 3, kG = 250, kB = 7;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Every frame holds the rectangle's colour at its middle.
bool Painted(const std::string& path) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == kFrames;
    for (int n = 0; ok && n < gif->ImageCount; ++n) {
        const SavedImage& si = gif->SavedImages[n];
        const ColorMapObject* m = si.ImageDesc.ColorMap ? si.ImageDesc.ColorMap : gif->SColorMap;
        const int x = (kX0 + kX1) / 2 - si.ImageDesc.Left, y = (kY0 + kY1) / 2 - si.ImageDesc.Top;
        if (!m || x < 0 || y < 0 || x >= si.ImageDesc.Width || y >= si.ImageDesc.Height) return false;
        const GifColorType c = m->Colors[si.RasterBits[size_t(y) * si.ImageDesc.Width + x]];
        ok = c.Red == kR && c.Green == kG && c.Blue == kB;
    }
    DGifCloseFile(gif, &err);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    BenchSetup setup(argc, argv, "editimage_apply");
    const std::string src = setup.dir + "source.gif", theirs = setup.dir + "magick.gif", ours = setup.dir + "ours.gif";
    if (!WriteBenchSourceGIF(src, kW, kH, kFrames)) {
        std::printf("could not write %s\n", src.c_str());
        return 1;
    }
    forms::SetMsgBoxHook([](const std::string&, const std::string&, int) { return forms::vbYes; });
    frmOrvikGIFani& w = forms::Default<frmOrvikGIFani>();
    w.Load();
    std::vector<double> ratios;
    bool checked = true;
    for (int r = 0; r < setup.rounds; ++r) {
        const auto a0 = std::chrono::steady_clock::now();
        bool done = w.cGIF->LoadFromGIFFile(src) == 0;
        // The editor as its first activation leaves it on frame 1, the rectangle painted.
        frmOrvikGIFaniEditImage& e = forms::Default<frmOrvikGIFaniEditImage>();
        e.Edited = w.cGIF.get();
        e.Load();
        e.FrameNo = 1;
        e.FrameCount = w.cGIF->FramesCount();
        e.BgdWidth = w.cGIF->BgdWidth();
        e.BgdHeight = w.cGIF->BgdHeight();
        e.FrameWidth = w.cGIF->FrameWidth(1);
        e.FrameHeight = w.cGIF->FrameHeight(1);
        e.FrameLeft = e.FrameTop = 0;
        done = done && e.DIBorig.CreateBlankDIB(e.FrameWidth, e.FrameHeight, 32, 0xFFFFFF, false, true);
        w.cGIF->FrameDraw(e.DIBorig.DIBhDC(), 1, 0, 0, true, true);
        e.Viewport.DIB.CloneDIB(e.DIBorig, e.Viewport.DIB);
        basOrvikMain::FillRectRGB(e.Viewport.DIB.DIBhDC(), kX0, kY0, kX1 + 1, kY1 + 1,
                                  int32_t(kR) | (int32_t(kG) << 8) | (int32_t(kB) << 16));
        e.mnuFileApplyToMultiFrames_Click();
        e.cmdApplyToMultiFrames_Click(1);
        done = done && e.FramesChanged && w.cGIF->Save(ours, 0);
        const auto a1 = std::chrono::steady_clock::now();
        if (e.Loaded()) forms::Unload(e);
        checked = checked && done && Painted(ours);

        char rgb[40];
        std::snprintf(rgb, sizeof rgb, "rgb(%d,%d,%d)", kR, kG, kB);
        const std::string cmd = "convert '" + src + "' -fill '" + rgb + "' -draw 'rectangle " + std::to_string(kX0) +
                                "," + std::to_string(kY0) + " " + std::to_string(kX1) + "," + std::to_string(kY1) +
                                "' '" + theirs + "'";
        const auto b0 = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.c_str());
        const auto b1 = std::chrono::steady_clock::now();
        checked = checked && rc == 0 && Painted(theirs);
        ratios.push_back(Seconds(b0, b1) / Seconds(a0, a1));
        std::printf("round %d: ours %.1f ms, ImageMagick %.1f ms, ratio %.2f\n", r + 1, Seconds(a0, a1) * 1e3,
                    Seconds(b0, b1) * 1e3, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("rectangle on %d frames %dx%d: ImageMagick / ours %.2f .. %.2f, median %.2f%s\n", kFrames, kW, kH,
                ratios.front(), ratios.back(), ratios[ratios.size() / 2], checked ? "" : "  (RESULT CHECK FAILED)");
    forms::SetMsgBoxHook(nullptr);
    forms::UnloadAll();
    return checked ? 0 : 1;
}
