// Applying the frame editor's edit: the editor opened on a frame with the state its first
// activation gives it, pixels painted into its canvas, and the animation afterwards saved and
// read back by giflib, colours resolved through the palette each frame really uses.
#pragma once

#include <string>
#include <vector>

#include "app/basOrvikMain_windows.h"
#include "canvas/ucViewport.h"
#include "tests/animation/editimage_fixture.h"

namespace anim_test {

using Picture = std::vector<RGB>;  // w x h colours, rows top first

struct EditApplyTest : EditImageTest {
    // What the first activation and Reload leave: the frame's numbers, DIBorig drawn from the
    // frame, the canvas a copy of it. Setting them again gives the same state, so this holds
    // whether or not the real first activation has run.
    static void Prepare(frmOrvikGIFaniEditImage& e) {
        clsGIF* g = e.Animation();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(e.Request, nullptr);
        e.FrameNo = int16_t(e.Request->frame);
        e.BaseFileName = e.Request->fileName;
        e.FrameCount = g->FramesCount();
        e.BgdWidth = g->BgdWidth();
        e.BgdHeight = g->BgdHeight();
        e.FrameWidth = g->FrameWidth(e.FrameNo);
        e.FrameHeight = g->FrameHeight(e.FrameNo);
        e.FrameLeft = g->FrameLeft(e.FrameNo);
        e.FrameTop = g->FrameTop(e.FrameNo);
        ASSERT_TRUE(e.DIBorig.CreateBlankDIB(e.FrameWidth, e.FrameHeight, 32, 0xFFFFFF, false, true));
        g->FrameDraw(e.DIBorig.DIBhDC(), e.FrameNo, -e.FrameLeft, -e.FrameTop, true, true);
        e.Viewport.DIB.CloneDIB(e.DIBorig, e.Viewport.DIB);
        e.Viewport.ViewportResize();
        // Load leaves the tick panel hidden in the tool column's place.
        e.picContainerLeft[1].SetVisible(false);
        e.picContainerLeft[0].SetVisible(true);
    }

    // Fills a rectangle of the canvas with a colour (r, g, b).
    static void Paint(frmOrvikGIFaniEditImage& e, int x, int y, int w, int h, RGB c) {
        basOrvikMain::FillRectRGB(e.Viewport.DIB.DIBhDC(), x, y, x + w, y + h, Colour(c));
    }
    // Replaces the canvas image by a picture (any row order).
    static void SetCanvas(frmOrvikGIFaniEditImage& e, const Picture& p, int w, int h, bool topDown = false) {
        e.Viewport.DIB.ClearUp();
        ASSERT_TRUE(e.Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, topDown, true));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(e.Viewport.DIB.DIBhDC(), x, y, Colour(p[size_t(y) * w + x]));
        e.Viewport.ViewportResize();
    }
    // The canvas image as a picture.
    static Picture Canvas(frmOrvikGIFaniEditImage& e) {
        clsDIB& d = e.Viewport.DIB;
        Picture p;
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x) {
                const uint32_t c = gdi::GetPixel(d.DIBhDC(), x, y);
                p.push_back(RGB{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            }
        return p;
    }

    static uint32_t Colour(RGB c) { return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16); }

    // The palette frame k (0-based) of a giflib-read animation uses.
    static const std::vector<RGB>& Table(const GLAnim& a, int k) {
        const GLFrame& f = a.frames[size_t(k)];
        return f.local.empty() ? a.global : f.local;
    }
    // Frame k's colours through its table (a pixel beyond the table reads as (250, 1, 249)).
    static Picture Colours(const GLAnim& a, int k) {
        const GLFrame& f = a.frames[size_t(k)];
        const std::vector<RGB>& t = Table(a, k);
        Picture p;
        for (uint8_t i : f.px) p.push_back(i < t.size() ? t[i] : RGB{250, 1, 249});
        return p;
    }

    // The window's animation written by our writer and read back by giflib.
    GLAnim SavedByWindow(frmOrvikGIFani& w, const std::string& name = "saved.gif") {
        GLAnim a;
        const std::string path = work.dir + name;
        EXPECT_TRUE(w.cGIF->Save(path, 0, ""));
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
        return a;
    }
    GLAnim ReadBack(const std::string& path) {
        GLAnim a;
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
        return a;
    }

    // Frame k of b is frame k of a: pixels, palette, place, timing and transparency.
    static void ExpectSameFrame(const GLAnim& a, const GLAnim& b, int k) {
        const GLFrame &fa = a.frames[size_t(k)], &fb = b.frames[size_t(k)];
        EXPECT_EQ(fa.px, fb.px) << "frame " << k + 1;
        EXPECT_EQ(Table(a, k), Table(b, k)) << "frame " << k + 1;
        EXPECT_EQ(fa.local.empty(), fb.local.empty()) << "frame " << k + 1;
        EXPECT_EQ(fa.w, fb.w);
        EXPECT_EQ(fa.h, fb.h);
        EXPECT_EQ(fa.left, fb.left);
        EXPECT_EQ(fa.top, fb.top);
        EXPECT_EQ(fa.delay, fb.delay);
        EXPECT_EQ(fa.disposal, fb.disposal);
        EXPECT_EQ(fa.transparent, fb.transparent);
    }

    // Box texts in order.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> p;
        for (const Box& b : boxes) p.push_back(b.prompt);
        return p;
    }
};

}  // namespace anim_test
