// The automatic animations' world: base pictures drawn from colour functions, base GIF files
// written by giflib, a run of an effect without a window whose series is saved and read back by
// giflib, and the colours of the frames as giflib gives them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/auto/basGIFaniAutoSeries.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/gdi/gdi.h"
#include "tests/codecs/gif_fixture.h"
#include "tests/test_util/files.h"
#include "tests/test_util/process_state.h"

namespace auto_test {

using giffx::GLAnim;
using giffx::GLFrame;
using giffx::RGB;
using Picture = std::function<RGB(int x, int y)>;

constexpr RGB kRed{200, 30, 30}, kBlue{30, 30, 200}, kGreen{30, 160, 30}, kYellow{220, 220, 40}, kBlack{0, 0, 0},
    kMagenta{255, 0, 255}, kWhite{255, 255, 255}, kCyan{40, 200, 200};

inline uint32_t RefOf(RGB c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }
inline RGB RGBOf(uint32_t ref) { return RGB{uint8_t(ref), uint8_t(ref >> 8), uint8_t(ref >> 16)}; }

// Base 1: the left half red, the right half blue, a green band along the top sixth.
inline Picture Base1(int W, int H) {
    return [W, H](int x, int y) { return y < H / 6 ? kGreen : x < W / 2 ? kRed : kBlue; };
}
// Base 2: yellow with a black band along the bottom sixth and a cyan left quarter above it.
inline Picture Base2(int W, int H) {
    return [W, H](int x, int y) { return y >= H - H / 6 ? kBlack : x < W / 4 ? kCyan : kYellow; };
}

// A one-frame GIF of the picture (its colours on a global table), loop count loops.
inline GLAnim PictureGIF(int W, int H, const Picture& pic, int loops = 3) {
    GLAnim a;
    a.w = W;
    a.h = H;
    a.loops = loops;
    GLFrame f;
    f.w = W;
    f.h = H;
    f.delay = 7;
    f.px.resize(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const RGB c = pic(x, y);
            size_t k = 0;
            while (k < a.global.size() && !(a.global[k] == c)) ++k;
            if (k == a.global.size()) a.global.push_back(c);
            f.px[size_t(y) * W + x] = uint8_t(k);
        }
    // giflib wants a table of a power of two.
    size_t size = 2;
    while (size < a.global.size()) size *= 2;
    a.global.resize(size);
    a.frames.push_back(f);
    return a;
}

// A 32-bit bitmap of the picture.
inline bool FillDIB(clsDIB& d, int W, int H, const Picture& pic) {
    if (!d.CreateBlankDIB(W, H, 32, 0xFFFFFF, true)) return false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) gdi::SetPixel(d.DIBhDC(), x, y, RefOf(pic(x, y)));
    return true;
}

// The colour of a pixel of a frame as giflib read it (its own table, else the global one).
inline RGB Px(const GLAnim& a, int frame, int x, int y) {
    const GLFrame& f = a.frames.at(size_t(frame - 1));
    const uint8_t i = f.px.at(size_t(y - f.top) * f.w + size_t(x - f.left));
    const std::vector<RGB>& t = f.local.empty() ? a.global : f.local;
    return i < t.size() ? t[i] : RGB{1, 2, 3};
}
inline bool Clear(const GLAnim& a, int frame, int x, int y) {
    const GLFrame& f = a.frames.at(size_t(frame - 1));
    return f.transparent >= 0 && f.px.at(size_t(y - f.top) * f.w + size_t(x - f.left)) == f.transparent;
}
// Within slack of each other in every channel (resampled pixels).
inline bool Near(RGB a, RGB b, int slack = 12) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}
inline std::string Show(RGB c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Runs effects without a window on base pictures of W x H, as the Create command sets them up.
struct SeriesTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_auto_series_"};
    clsGIF gif;
    clsDIB base1, base2, dibWork;
    clsPal pal;
    clsPalDither dither;
    std::vector<int32_t> percents;
    int shown = 0, hidden = 0;

    // The job of a run on base files written by giflib; false when the fixtures could not be made.
    bool Prepare(basGIFaniAuto::Job& job, int W, int H, int n, const Picture& pic1, const Picture& pic2,
                 bool useTransparent = false, RGB transparent = kWhite, int loops = 3) {
        // The file gives the animation its screen and loop count; its picture is replaced.
        const std::string file = work.dir + "base1.gif";
        if (!giffx::WriteWithGiflib(file, PictureGIF(W, H, Base1(W, H), loops))) return false;
        if (!FillDIB(base1, W, H, pic1) || !FillDIB(base2, W, H, pic2)) return false;
        if (basGIFaniAuto::PrepareSeries(gif, file, n) != 0) return false;
        job.gif = &gif;
        job.base1 = &base1;
        job.base2 = &base2;
        job.work = &dibWork;
        job.pal = &pal;
        job.dither = &dither;
        job.FramesToMake = int16_t(n);
        job.DelayToUse = 15;
        job.UseTransparent = useTransparent;
        job.TransparentColorToUse = useTransparent ? RefOf(transparent) : 0xFFFFFF;
        job.BaseWidth = W;
        job.BaseHeight = H;
        job.WorkBMPFileSpec = work.dir + "tmpEditImg.bmp";
        job.WorkGIFFileSpec = work.dir + "tmpEditImg.gif";
        job.ShowProgress = [this](bool on) { ++(on ? shown : hidden); };
        job.Progress = [this](int32_t p) { percents.push_back(p); };
        return true;
    }

    // The series saved and read back by giflib.
    GLAnim Saved(const std::string& name = "series.gif") {
        GLAnim a;
        const std::string path = work.dir + name;
        EXPECT_TRUE(gif.Save(path, 0, "")) << path;
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
        return a;
    }

    // Runs an effect on the standard bases; the series as giflib reads it.
    GLAnim Run(int effect, int W, int H, int n, bool useTransparent = false, RGB transparent = kMagenta) {
        basGIFaniAuto::Job job;
        EXPECT_TRUE(Prepare(job, W, H, n, Base1(W, H), Base2(W, H), useTransparent, transparent));
        EXPECT_TRUE(basGIFaniAuto::RunEffect(effect, job)) << job.Failure;
        return Saved();
    }
};

}  // namespace auto_test
