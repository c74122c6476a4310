// The superimpose and background dialog made ready for its operations: the frame list, the tick
// list and the canvas filled as its first activation leaves them (only where that has not run),
// and an incoming picture or a background floating on the canvas as the Paste and Open buttons
// leave it, at a place of the test's choosing.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"
#include "platform/basic/basic.h"
#include "platform/gdi/gdi.h"
#include "tests/animation/blend_fixture.h"

namespace anim_test {

using Dialog = frmOrvikGIFaniSupImpOrAddBkgd;

// A 32-bit picture whose pixel (x, y) is colour(x, y) (0x00BBGGRR).
inline void MakePicture(clsDIB& out, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    out.CreateBlankDIB(w, h, 32, 0xFFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(out.DIBhDC(), x, y, colour(x, y));
}

// The colour giflib reads for pixel (x, y) of frame n (0-based): its local table, else the global.
inline RGB ColourAt(const GLAnim& a, int n, int x, int y) {
    const GLFrame& f = a.frames[size_t(n)];
    const std::vector<RGB>& table = f.local.empty() ? a.global : f.local;
    const uint8_t i = f.px[size_t(y) * f.w + x];
    return i < table.size() ? table[i] : RGB{1, 2, 3};
}
inline bool TransparentAt(const GLAnim& a, int n, int x, int y) {
    const GLFrame& f = a.frames[size_t(n)];
    return f.transparent >= 0 && f.px[size_t(y) * f.w + x] == f.transparent;
}

struct BlendOpsTest : BlendTest {
    // The dialog as its first activation leaves it, where that has not run: frame 1 on the
    // canvas, every frame in the frame list and ticked in the tick list.
    static void Ready(Dialog& d) {
        ASSERT_TRUE(d.cGIF);
        ASSERT_GT(d.cGIF->FramesCount(), 0);
        const int n = d.cGIF->FramesCount();
        if (d.cboFrame.ListCount() == 0) {
            for (int i = 1; i <= n; ++i) d.cboFrame.AddItem(std::to_string(i));
            d.cboFrame.SetListIndex(0);
        }
        if (d.lisSelection.ListCount() == 0) {
            if (d.lisSelection.Style != 1 && d.lisSelection.MultiSelect == forms::vbMultiSelectNone)
                d.lisSelection.MultiSelect = forms::vbMultiSelectSimple;
            for (int i = 1; i <= n; ++i) d.lisSelection.AddItem(std::to_string(i));
            for (int i = 0; i < n; ++i) d.lisSelection.SetSelected(i, true);
        }
        if (!d.ucViewport1.DIB.DIBhDIB()) {
            if (d.ucViewport1.Width() < 100) d.ucViewport1.Move(0, 0, 400 * forms::TwipsPerPixel, 300 * forms::TwipsPerPixel);
            d.ucViewport1.SetMagnify(1);
            d.ucViewport1.SetViewportScreenMode(1);
            d.ucViewport1.SetSuspendCanvasResizeByEdgeDragging(true);
            d.ucViewport1.SetCanvasOp(CanvasOpHandScroll);
            d.ucViewport1.DIB.CreateBlankDIB(d.cGIF->BgdWidth(), d.cGIF->BgdHeight(), 32, 0xFFFFFF);
            d.cGIF->FrameDraw(d.ucViewport1.DIB.DIBhDC(), 1, 0, 0, true, true);
            d.ucViewport1.ViewportResize();
        }
        ASSERT_EQ(d.cboFrame.ListCount(), n);
        ASSERT_EQ(d.lisSelection.ListCount(), n);
    }

    // Ticks exactly the frames named (1-based).
    static void Tick(Dialog& d, const std::set<int>& frames) {
        for (int i = 0; i < d.lisSelection.ListCount(); ++i) d.lisSelection.SetSelected(i, frames.count(i + 1) > 0);
    }

    // What a taken picture leaves (the source buttons' last step).
    static void Taken(Dialog& d) {
        d.WorkDone = -1;
        d.ckbTopPixelAsTransparent.SetEnabled(false);
        d.cmdOperation[0].SetEnabled(false);
        d.cmdSuperImpose[0].SetEnabled(false);
        d.cmdSuperImpose[1].SetEnabled(false);
        d.cmdOperation[2].SetEnabled(true);
    }

    // Mode 1: the picture floats with its top-left corner at canvas pixel (x, y), as Paste leaves
    // it and then dragged there; topPixel: the top-left pixel's colour is see-through.
    static void FloatIncoming(Dialog& d, clsDIB& picture, int x, int y, bool topPixel) {
        const int W = picture.DIBWidth(), H = picture.DIBHeight();
        ucViewport& v = d.ucViewport1;
        v.SetScrollValues(0, 0);
        d.DIBincoming.CreateBlankDIB(W, H, 32, 0xFFFFFF);
        d.DIBincoming.PaintFromDIBtoDIB(picture, d.DIBincoming);
        v.DIBregion.CreateBlankDIB(W, H, 32, 0xFFFFFF);
        v.DIBregion.PaintFromDIBtoDIB(d.DIBincoming, v.DIBregion);
        v.SetCanvasOp(CanvasOpRectangleRegion);
        d.TopPixelTransparent = topPixel ? -1 : 0;
        v.SetRegionTransparent(topPixel);
        v.SetRegionTranslucent(false);
        v.SetPasteOn(true);
        if (topPixel) {
            d.IncomingTransparentColor = int32_t(gdi::GetPixel(picture.DIBhDC(), 0, 0) & 0xFFFFFF);
            v.DIBmask.CreateBlankDIB(W, H, 32, 0xFFFFFF);
            v.DIBregion.Create_ImageMask_Pair(v.DIBregion, v.DIBmask, d.IncomingTransparentColor);
            d.DIBincomingMask.CreateBlankDIB(W, H, 32, 0xFFFFFF);
            d.DIBincoming.Create_ImageMask_Pair(d.DIBincoming, d.DIBincomingMask);
        }
        v.PrepareRegionDragging(x, y, x + W - 1, y + H - 1);
        v.ViewportPicPaint();
        d.RegionLeft = x;
        d.RegionTop = y;
        Taken(d);
        ASSERT_TRUE(v.RegionMoveReady());
    }

    // Mode 2: the background (a one-image GIF at bgPath, its pixels given as bg) on the canvas,
    // with frame 1 floating at (x, y), as Open leaves it and then dragged there.
    static void FloatBackground(Dialog& d, const std::string& bgPath, clsDIB& bg, int x, int y) {
        const int W = bg.DIBWidth(), H = bg.DIBHeight();
        ucViewport& v = d.ucViewport1;
        v.SetScrollValues(0, 0);
        v.DIB.CreateBlankDIB(W, H, 32, 0xFFFFFF);
        v.DIB.PaintFromDIBtoDIB(bg, v.DIB);
        v.ViewportResize();
        d.DIBincoming.CreateBlankDIB(W, H, 32, 0xFFFFFF);
        d.DIBincoming.PaintFromDIBtoDIB(v.DIB, d.DIBincoming);
        const int fw = d.cGIF->FrameWidth(1), fh = d.cGIF->FrameHeight(1);
        v.DIBregion.CreateBlankDIB(fw, fh, 32, 0xFFFFFF);
        d.cGIF->FrameDraw(v.DIBregion.DIBhDC(), 1, 0, 0, true, true);
        d.TopPixelTransparent = -1;
        v.SetCanvasOp(CanvasOpRectangleRegion);
        v.SetRegionTransparent(true);
        v.SetRegionTranslucent(false);
        v.SetPasteOn(true);
        d.IncomingTransparentColor = int32_t(d.cGIF->FrameTransparentColor(1));
        v.DIBmask.CreateBlankDIB(fw, fh, 32, 0xFFFFFF);
        v.DIBregion.Create_ImageMask_Pair(v.DIBregion, v.DIBmask, d.IncomingTransparentColor);
        v.PrepareRegionDragging(x, y, x + fw - 1, y + fh - 1);
        v.ViewportPicPaint();
        d.RegionLeft = x;
        d.RegionTop = y;
        d.BackgroundFile = bgPath;
        Taken(d);
        ASSERT_TRUE(v.RegionMoveReady());
    }

    // The answer the last CloseAndRead left.
    bool closedChanged = false;
    // Close, then the work file as giflib reads it (false when there is none to read).
    bool CloseAndRead(Dialog& d, GLAnim& out) {
        d.cmdOperation[3].DoClick();
        EXPECT_FALSE(d.Loaded());
        closedChanged = Changed(d);
        if (!closedChanged) return false;
        return giffx::ReadWithGiflib(d.Request->workFile, out);
    }

    std::string WorkFilePath() const { return basOrvikMain::TempFolder + "tmpBlendIn.tmp"; }

    const Box* FindBox(const std::string& prefix) const {
        for (const Box& b : boxes)
            if (b.prompt.rfind(prefix, 0) == 0) return &b;
        return nullptr;
    }
};

// Offers a step to every yield to the message loop until it answers true (a click that arrives
// while work runs), then lets the yields run as before.
struct AtYield {
    static inline std::function<bool()> step;
    static inline basic::DoEventsFn saved = nullptr;
    explicit AtYield(std::function<bool()> s) {
        step = std::move(s);
        saved = basic::DoEventsHandler();
        basic::SetDoEventsHandler([] {
            if (step) {
                // Out while it runs: the step's own yields pass it by.
                auto s = std::move(step);
                step = nullptr;
                if (!s()) step = std::move(s);
            }
            if (saved) saved();
        });
    }
    ~AtYield() {
        basic::SetDoEventsHandler(saved);
        step = nullptr;
    }
    AtYield(const AtYield&) = delete;
    AtYield& operator=(const AtYield&) = delete;
};

}  // namespace anim_test
