// The preview's world: the window opened on a fixture, its film and display laid at known sizes
// (so the geometry does not hang on the design), pixels read back from the surfaces, and an
// independent composition of a GIF's frames by the standard disposal order.
#pragma once

#include <vector>

#include "app/basOrvikMain_settings.h"
#include "tests/animation/animation_fixture.h"

namespace anim_test {

// Film 130 x 400: EW 7, CH 100, cell area 112, thumbnails at most 90 x 86.
constexpr int FilmW = 130, FilmH = 400;

struct PreviewTest : AnimationTest {
    // The codec's own messages come as the program's message boxes, as the start-up sets them.
    void SetUp() override {
        AnimationTest::SetUp();
        clsGIF::MessageSink = [](const std::string& text, const std::string& title, int32_t flags) {
            forms::MsgBox(text, flags, title);
        };
    }
    void TearDown() override {
        clsGIF::MessageSink = nullptr;
        AnimationTest::TearDown();
    }
    // The player's timer as the design has it.
    static void DesignTimer(frmOrvikGIFani& w) {
        if (w.Timer1.Interval() == 0) w.Timer1.SetInterval(50);
    }
    // Lays the film and the display area, then loads the file as Open does (messages on).
    static bool Load(frmOrvikGIFani& w, const std::string& path) {
        w.picFilm.ResizeInnerPixels(FilmW, FilmH);
        w.picDispBase.ResizeInnerPixels(420, 320);
        w.Preview.DrawFilmEdges();
        return w.LoadAnimationFile(path, -1) == -1;
    }
    static uint32_t Px(const forms::Surface& s, int x, int y) { return uint32_t(s.Point(x, y)) & 0xFFFFFF; }
    static uint32_t Ref(RGB c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }
};

// What a standard player shows after each frame: the canvas starts as the backdrop; a frame
// that restores to previous has its rectangle kept before it is drawn; each frame's opaque
// pixels are drawn; after it is shown, 2 puts its rectangle back to the backdrop and 3 puts back
// what was kept. backdrop(frame) is the colour the preview shows under that frame.
inline std::vector<std::vector<uint32_t>> ComposeStandard(const GLAnim& a,
                                                          const std::function<uint32_t(int)>& backdrop) {
    std::vector<std::vector<uint32_t>> shown;
    std::vector<uint32_t> canvas(size_t(a.w) * a.h, backdrop(0));
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const GLFrame& f = a.frames[i];
        const std::vector<RGB>& table = f.local.empty() ? a.global : f.local;
        const std::vector<uint32_t> before = canvas;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const int idx = f.px[size_t(y) * f.w + x];
                const int sx = f.left + x, sy = f.top + y;
                if (idx == f.transparent || sx >= a.w || sy >= a.h) continue;
                const RGB c = table[size_t(idx)];
                canvas[size_t(sy) * a.w + sx] = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
            }
        shown.push_back(canvas);
        for (int y = f.top; y < std::min(a.h, f.top + f.h); ++y)
            for (int x = f.left; x < std::min(a.w, f.left + f.w); ++x) {
                const size_t p = size_t(y) * a.w + x;
                if (f.disposal == 2) canvas[p] = backdrop(int(i));
                if (f.disposal == 3) canvas[p] = before[p];
            }
    }
    return shown;
}

}  // namespace anim_test
