// Shared pieces of the main-button and work-file exchange tests: a fixture animation with
// placed, opaque and transparent frames, loading it into the open window, and reading colours
// of what giflib reads back.
#pragma once

#include <string>
#include <vector>

#include "tests/animation/animation_fixture.h"

namespace anim_main {

using giffx::GLAnim;
using giffx::GLFrame;
using giffx::RGB;

const RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0};

// A 100 x 80 screen on a global table red, green, blue, magenta, yellow (and three unused):
//   1: the whole screen red, opaque;
//   2: 20 x 10 at [5, 5], left half green, right half blue, opaque;
//   3: 20 x 10 at [5, 5], a 2-pixel border of magenta (transparent index 3), blue inside;
//   4: 20 x 10 at [5, 5] on a local table: the left half yellow, the right half the transparent
//      magenta (entry 2), so that magenta is not the first colour met.
inline GLAnim Placed() {
    GLAnim a;
    a.w = 100;
    a.h = 80;
    a.loops = 0;
    a.global = {kRed, kGreen, kBlue, kMagenta, kYellow, RGB{0, 0, 0}, RGB{0, 255, 255}, RGB{128, 128, 128}};
    GLFrame f1;
    f1.w = 100;
    f1.h = 80;
    f1.delay = 10;
    f1.px.assign(100 * 80, 0);
    a.frames.push_back(f1);
    GLFrame f2;
    f2.w = 20;
    f2.h = 10;
    f2.left = 5;
    f2.top = 5;
    f2.delay = 20;
    f2.disposal = 1;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) f2.px.push_back(x < 10 ? 1 : 2);
    a.frames.push_back(f2);
    GLFrame f3 = f2;
    f3.transparent = 3;
    f3.px.clear();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) f3.px.push_back(x < 2 || y < 2 || x >= 18 || y >= 8 ? 3 : 2);
    a.frames.push_back(f3);
    GLFrame f4 = f3;
    f4.local = {kYellow, kGreen, kMagenta, kBlue};
    f4.transparent = 2;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) f4.px[size_t(y) * 20 + x] = x < 10 ? 0 : 2;
    a.frames.push_back(f4);
    return a;
}

inline const std::vector<RGB>& Table(const GLAnim& a, const GLFrame& f) { return f.local.empty() ? a.global : f.local; }
inline uint8_t Index(const GLFrame& f, int x, int y) { return f.px[size_t(y) * f.w + x]; }
inline RGB Colour(const GLAnim& a, const GLFrame& f, int x, int y) {
    const auto& t = Table(a, f);
    const uint8_t i = Index(f, x, y);
    return i < t.size() ? t[i] : RGB{1, 2, 3};
}

// The file in the window as far as these tests need it: the animation, its frame count and a
// frame list whose selection is frame `current`. Loading again is harmless where the window's
// first activation has loaded it already.
inline void LoadInto(frmOrvikGIFani& w, const std::string& path, int current = 1) {
    ASSERT_TRUE(w.cGIF);
    ASSERT_EQ(w.cGIF->LoadFromGIFFile(path), 0) << path;
    w.FrameCountCache = w.cGIF->FramesCount();
    if (w.cboFrame.ListCount() != w.FrameCountCache) {
        w.cboFrame.Clear();
        for (int i = 1; i <= w.FrameCountCache; ++i) w.cboFrame.AddItem(std::to_string(i));
    }
    w.cboFrame.SetListIndex(current - 1);
}

inline GLAnim ReadBack(const std::string& path) {
    GLAnim a;
    EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
    return a;
}

}  // namespace anim_main

namespace giffx {
inline std::ostream& operator<<(std::ostream& o, const RGB& c) {
    return o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
}  // namespace giffx
