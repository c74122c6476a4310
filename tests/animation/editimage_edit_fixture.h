// The frame editor's undo and edit tests: the editor opened on a fixture frame with its canvas set
// up as its first activation leaves it, the windowing layer's clipboard, regions lifted as the
// canvas's region tools leave them, pixel and clipboard readers, and stand-ins for the rotate and
// designate-colour dialogs that play the dialogs' side of the exchange.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "colour/designate_color_request.h"
#include "effects/rotate_request.h"
#include "filters/clsDIBFilter.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/win/clipboard.h"
#include "tests/test_util/clipboard_pictures.h"
#include "tests/animation/editimage_fixture.h"

namespace anim_test {

struct EditCommandTest : EditImageTest {
    imaging::ClipboardService* savedClipboard = nullptr;

    void SetUp() override {
        EditImageTest::SetUp();
        savedClipboard = imaging::Clipboard();
        win::InstallClipboard();
        if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
    }
    void TearDown() override {
        basOrvikMain::RegisterNamedWindow("frmOrvikRotate", nullptr);
        basOrvikMain::RegisterNamedWindow("frmOrvikDesignateColor", nullptr);
        EditImageTest::TearDown();
        imaging::SetClipboard(savedClipboard);
    }

    // The canvas as the first activation leaves it: the frame drawn at (0, 0) in a 32-bit image,
    // hand scroll, edit mode, the history started with the frame as 001. Nothing is done where
    // the editor's own first activation has done it.
    static void Ready(frmOrvikGIFaniEditImage& e) {
        if (e.HasImage() && e.UndoIndex >= 1) return;
        clsGIF* g = e.Animation();
        ASSERT_NE(g, nullptr);
        const int n = e.FrameNo > 0 ? e.FrameNo : std::max(1, e.Request ? e.Request->frame : 0);
        e.FrameNo = int16_t(n);
        e.FrameWidth = g->FrameWidth(n);
        e.FrameHeight = g->FrameHeight(n);
        e.FrameLeft = g->FrameLeft(n);
        e.FrameTop = g->FrameTop(n);
        ASSERT_TRUE(e.DIBorig.CreateBlankDIB(e.FrameWidth, e.FrameHeight, 32, 0xFFFFFF, false));
        g->FrameDraw(e.DIBorig.DIBhDC(), n, -e.FrameLeft, -e.FrameTop, true, true);
        ucViewport& v = e.Viewport;
        // About the canvas's place in the window at its least size.
        v.Move(3000, 1500, 9000, 6000);
        v.SetTransparentColor(0xFFFFFF);
        v.SetMagnify(1);
        v.SetCanvasOp(CanvasOpHandScroll);
        v.SetHandScrollEnabled(true);
        v.SetViewportScreenMode(1);
        v.SetSuspendRegionResizeByEdgeDragging(true);
        v.SetSuspendCanvasResizeByEdgeDragging(true);
        if (g->FrameUseTransparentColor(n)) {
            e.picTranspColor.SetVisible(true);
            e.picTranspColor.BackColor = g->FrameTransparentColor(n) & 0xFFFFFF;
        } else {
            e.picTranspColor.SetVisible(false);
        }
        // Reload: the canvas takes the frame, the history starts from it.
        ASSERT_TRUE(v.DIB.CreateBlankDIB(e.FrameWidth, e.FrameHeight, 32, 0xFFFFFF, false));
        v.DIB.PaintFromDIBtoDIB(e.DIBorig, v.DIB);
        v.ViewportResize();
        e.ResetUndo();
        e.SaveUndoSnapshot();
    }

    // A change as a tool makes it: the pixels, then the snapshot the canvas's undo event takes.
    static void Change(frmOrvikGIFaniEditImage& e, uint32_t colour) {
        Fill(e.Viewport.DIB, 0, 0, e.Viewport.DIB.DIBWidth(), e.Viewport.DIB.DIBHeight(), colour);
        e.SaveUndoSnapshot();
    }

    // An item of the Edit (or Rotate) menu as the user chooses it: the menu opens, then the item.
    static void Choose(frmOrvikGIFaniEditImage& e, forms::Menu& item) {
        e.mnuEdit.DoClick();
        item.DoClick();
    }
    static void ChooseRotate(frmOrvikGIFaniEditImage& e, int index) {
        e.mnuRotate.DoClick();
        e.mnuRotateSub[index].DoClick();
    }

    static uint32_t At(const clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }
    static void Fill(clsDIB& d, int x, int y, int w, int h, uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) gdi::SetPixel(d.DIBhDC(), i, j, colour);
    }
    // Every pixel of the image, rows top first.
    static std::vector<uint32_t> Pixels(const clsDIB& d) {
        std::vector<uint32_t> px;
        for (int y = 0; y < d.DIBHeight(); ++y)
            for (int x = 0; x < d.DIBWidth(); ++x) px.push_back(At(d, x, y));
        return px;
    }
    static bool Whole(const clsDIB& d, uint32_t c) {
        for (uint32_t p : Pixels(d))
            if (p != c) return false;
        return d.DIBhDIB() != nullptr;
    }
    // The pixels of a snapshot file, read by our general BMP reader.
    static std::vector<uint32_t> FilePixels(const std::string& path) {
        clsDIB d;
        if (!d.CreateDIBFromFile(path, false, false)) return {};
        return Pixels(d);
    }
    static bool Exists(const std::string& p) { return std::filesystem::exists(p); }

    // A region of w x h image pixels at (x, y) lifted as the rectangle (or oval) region tool
    // lifts it, the tool's image raised as a click on it leaves it; at the canvas's current
    // magnification and scroll position.
    static void Select(frmOrvikGIFaniEditImage& e, int x, int y, int w, int h, bool oval = false) {
        ucViewport& v = e.Viewport;
        v.SetCanvasOp(oval ? CanvasOpOvalRegion : CanvasOpRectangleRegion);
        for (int i = 0; i < 15; ++i) e.imgTools[i].SetAppearance(0);
        e.imgTools[oval ? 11 : 10].SetAppearance(1);
        v.DIBregion.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        v.DIBregion.PaintFromDIBtoDIB(v.DIB, v.DIBregion, 0, 0, w, h, x, y);
        if (oval) {
            v.DIBmask.CreateBlankDIB(w, h, 32, 0xFFFFFF);
            v.CutRegionOval(v.DIBmask, 0, 0, w - 1, h - 1, 0);
            v.ClearAreasOutsideImageShape(v.DIBregion, v.DIBmask, 0);
        }
        int32_t vx = 0, vy = 0;
        v.GetVisibleStartInfo(vx, vy);
        const int m = v.Magnify();
        v.PrepareRegionDragging((x - vx) * m, (y - vy) * m, (x + w - 1 - vx) * m, (y + h - 1 - vy) * m);
        // The lift drew the whole box; a selection shows the image as it was.
        if (oval) {
            v.DIB.PaintFromDIBtoDIB(v.DIBsnap, v.DIB);
            v.UpdateRegionDragging();
        }
    }

    // The clipboard's pictures (tests/test_util/clipboard_pictures.h).
    using Clip = testutil::Clip;
    template <class F>
    static bool PutOnClipboard(int w, int h, F colour) {
        return testutil::PutOnClipboard(w, h, colour);
    }
    static Clip ReadClipboard() { return testutil::ReadClipboard(); }

    // The designate-colour dialog's side: it finds the picture in the editor's DIBtemp, answers
    // OK with the colour of the picture's pixel (px, py), or Abort.
    struct DesignateAnswer {
        bool ok = true;
        int px = 0, py = 0;
        int shown = 0;
        std::optional<DesignateColorRequest> asked;
    };
    DesignateAnswer designate;
    void RegisterDesignateStandIn() {
        basOrvikMain::RegisterNamedDialog<ICanvasHost, DesignateColorRequest>(
            "frmOrvikDesignateColor", [this](ICanvasHost& host, DesignateColorRequest& request) {
                auto& e = forms::Default<frmOrvikGIFaniEditImage>();
                EXPECT_EQ(&host, static_cast<ICanvasHost*>(&e));  // the editor hands itself over
                ++designate.shown;
                designate.asked = request;
                if (!designate.ok || !e.DIBtemp.DIBhDIB()) return;
                request.colour = At(e.DIBtemp, designate.px, designate.py);
                request.chosen = true;
            });
    }

    // The rotate dialog's side for the frame editor: the editor's image turned by angle at its
    // size, the uncovered corners in the handed colour, else white; or Cancel.
    struct RotateAnswer {
        bool ok = true;
        int angle = 30;
        int shown = 0;
        bool frameHost = false;
        int32_t colour = -1, width = 0, height = 0;
    };
    RotateAnswer rotate;
    void RegisterRotateStandIn() {
        basOrvikMain::RegisterNamedDialog<ICanvasHost, RotateRequest>(
            "frmOrvikRotate", [this](ICanvasHost& host, RotateRequest& request) {
                auto& e = forms::Default<frmOrvikGIFaniEditImage>();
                EXPECT_EQ(&host, static_cast<ICanvasHost*>(&e));  // the editor hands itself over
                ++rotate.shown;
                rotate.frameHost = host.HostsAnimationFrame();
                rotate.colour = request.uncoveredColour ? int32_t(*request.uncoveredColour) : -1;
                rotate.width = request.width;
                rotate.height = request.height;
                if (!rotate.ok) return;
                const uint32_t corner = request.uncoveredColour.value_or(0xFFFFFF) & 0xFFFFFF;
                clsDIBFilter filter;
                clsDIB turned;
                filter.RotateDIB24_To_DIB24(e.Viewport.DIB, turned, rotate.angle, 0, false, corner);
                clsDIB& dib = e.Viewport.DIB;
                dib.CreateBlankDIB(request.width, request.height, 32, 0xFFFFFF, false);
                dib.PaintFromDIBtoDIB(turned, dib, (request.width - turned.DIBWidth()) / 2,
                                      (request.height - turned.DIBHeight()) / 2);
                request.applied = true;
            });
    }
};

}  // namespace anim_test
