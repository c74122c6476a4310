// The frame editor's window and toolbox under test: the editor opened from the animation window
// on giflib-written fixtures, with helpers that read its panels and give it what the first
// activation leaves in place (the frame in the canvas, the frame's palette in the table).
#pragma once

#include <string>

#include "platform/forms/shapes.h"
#include "platform/gdi/gdi.h"
#include "tests/animation/editimage_fixture.h"

namespace anim_test {

constexpr int kTw = forms::TwipsPerPixel;

struct EditorWindowTest : EditImageTest {
    static std::string Panel(frmOrvikGIFaniEditImage& e, int i) { return e.lblStatusPanel[i].Caption(); }

    // The frame as loaded in the canvas, as Reload leaves it; the zoom and undo buttons set.
    static void EnsureImage(frmOrvikGIFaniEditImage& e) {
        if (!e.HasImage() && e.DIBorig.DIBhDIB()) {
            e.Viewport.DIB.CreateBlankDIB(e.DIBorig.DIBWidth(), e.DIBorig.DIBHeight(), 32, 0xFFFFFF);
            e.DIBorig.PaintFromDIBtoDIB(e.DIBorig, e.Viewport.DIB);
            e.Viewport.ViewportResize();
        }
        e.UpdateZoomButtons();
        e.UpdateEditButtons();
    }

    // Replaces the canvas image by a white one of w x h.
    static void UseImage(frmOrvikGIFaniEditImage& e, int w, int h) {
        e.Viewport.SetCanvasOp(CanvasOpHandScroll);
        e.Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        e.Viewport.SetMagnify(1);
        e.cboMagnify.SetListIndex(0);
        e.Viewport.ViewportResize();
        e.UpdateZoomButtons();
    }

    // The edited frame's palette in the editor's table, as its palette panel reads it.
    static void FillFramePalette(frmOrvikGIFaniEditImage& e) {
        clsGIF* g = e.Animation();
        ASSERT_NE(g, nullptr);
        e.FramePalette = {};
        const int n = e.FrameNo;
        const bool local = !g->GlobalPaletteExists() || g->LocalPaletteUsed(n);
        const int count = local ? g->LocalPaletteEntries(n) : g->GlobalPaletteEntries();
        for (int k = 0; k < count && k < 256; ++k) {
            int16_t r = 0, gr = 0, b = 0;
            if (local)
                g->LocalPaletteR_G_B_Get(n, k, r, gr, b);
            else
                g->GlobalPaletteR_G_B_Get(k, r, gr, b);
            e.FramePalette[0][k] = r;
            e.FramePalette[1][k] = gr;
            e.FramePalette[2][k] = b;
        }
    }

    static uint32_t Colour(const RGB& c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }
    static uint32_t PixelAt(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }
};

}  // namespace anim_test
