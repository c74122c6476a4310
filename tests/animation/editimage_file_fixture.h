// The frame editor's File, Text and palette commands: the editor opened on a frame, its state
// set up as its first activation sets it, a stand-in text dialog that plays the dialog's side
// (it leaves a text picture and its mask in the editor's picTemp and picTempMask), and helpers
// that read the canvas and picture boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "animation/frmOrvikGIFaniEditImage.h"
#include "app/basOrvikNamedWindows.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"
#include "text/text_request.h"
#include "tests/animation/editimage_fixture.h"

namespace anim_test {

// The colour (0x00BBGGRR) of canvas pixel (x, y), row 0 at the top.
inline uint32_t PixelAt(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }

inline void SetPixelAt(clsDIB& d, int x, int y, uint32_t c) { gdi::SetPixel(d.DIBhDC(), x, y, c); }

// Paints every pixel of the bitmap with colour(x, y).
template <class F>
void PaintAll(clsDIB& d, F colour) {
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) SetPixelAt(d, x, y, colour(x, y));
}

// A picture box sized to w x h pixels holding colour(x, y) as its picture, as the text dialog
// leaves its text.
template <class F>
void PutPicture(forms::PictureBox& box, int w, int h, F colour) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            p[size_t(y) * w + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    box.ResizeInnerPixels(w, h);
    box.SetPicture(imaging::Picture::FromBitmap(bmp));
}

inline uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

struct EditFileTest : EditImageTest {
    // The text dialog's stand-in: what it answers, and what it saw.
    enum class TextAnswer { Render, Cancel, RenderNothing };
    TextAnswer textAnswer = TextAnswer::Render;
    int textShown = 0;
    int16_t textPercent = 100;
    int textW = 12, textH = 6;
    // The text picture is black around the text, as the dialog leaves it for its mask.
    uint32_t textInk = 0x0000FF, textBack = 0x000000;
    int16_t seenStyle = -99;
    bool seenOnImage = false;
    int32_t seenWidth = -1, seenHeight = -1;

    void SetUp() override {
        EditImageTest::SetUp();
        basOrvikMain::TextLastTranslucentPercent = -1;
        basOrvikMain::RegisterNamedDialog<ICanvasHost, TextRequest>(
            "frmOrvikText", [this](ICanvasHost& host, TextRequest& request) { TextDialog(host, request); });
    }
    void TearDown() override {
        basOrvikMain::RegisterNamedWindow("frmOrvikText", nullptr);
        EditImageTest::TearDown();
    }

    // The text: ink everywhere but the top row and the left column, which show the background
    // (pixel (0, 0) is the background the canvas leaves out). The mask is black on the ink.
    void TextDialog(ICanvasHost& e, TextRequest& request) {
        ++textShown;
        seenStyle = basOrvikMain::TextWriteStyle;
        seenOnImage = request.onImage;
        seenWidth = request.width;
        seenHeight = request.height;
        if (textAnswer == TextAnswer::Cancel) return;
        request.applied = true;
        if (seenWidth <= 0 || seenHeight <= 0) return;
        if (textAnswer == TextAnswer::RenderNothing) {
            e.picTemp.SetPicture(imaging::Picture());
            e.picTempMask.SetPicture(imaging::Picture());
            return;
        }
        const uint32_t ink = textInk, back = textBack;
        PutPicture(e.picTemp, textW, textH, [=](int x, int y) { return x >= 1 && y >= 1 ? ink : back; });
        PutPicture(e.picTempMask, textW, textH, [](int x, int y) { return x >= 1 && y >= 1 ? 0u : 0xFFFFFFu; });
        basOrvikMain::TextLastTranslucentPercent = textPercent;
    }

    // What the window's first activation sets up for the edited frame, done here in the same
    // way (the result is the same when it has already run): the frame's data, the transparent
    // colour box, the frame as loaded, a canvas big enough to show it unscrolled at zoom 2,
    // the palette grid of 8 x 32 cells of 12 x 8 pixels, then Reload and the grid drawn.
    static void Prime(frmOrvikGIFaniEditImage& e) {
        clsGIF* g = e.Animation();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(e.Request, nullptr);
        const int n = e.Request->frame;
        ASSERT_TRUE(n >= 1 && n <= g->FramesCount());
        e.FrameNo = int16_t(n);
        e.BaseFileName = e.Request->fileName;
        e.FrameCount = int16_t(g->FramesCount());
        e.BgdWidth = g->BgdWidth();
        e.BgdHeight = g->BgdHeight();
        e.FrameWidth = g->FrameWidth(n);
        e.FrameHeight = g->FrameHeight(n);
        e.FrameLeft = g->FrameLeft(n);
        e.FrameTop = g->FrameTop(n);
        if (g->FrameUseTransparentColor(n)) {
            e.picTranspColor.BackColor = g->FrameTransparentColor(n);
            e.picTranspColor.SetVisible(true);
        } else {
            e.picTranspColor.SetVisible(false);
        }
        ASSERT_TRUE(e.DIBorig.CreateBlankDIB(e.FrameWidth, e.FrameHeight, 32, 0xFFFFFF));
        g->FrameDraw(e.DIBorig.DIBhDC(), n, -e.FrameLeft, -e.FrameTop, true, true);
        e.Viewport.Move(3000, 1500, 9000, 7500);
        e.picPalette.ResizeInnerPixels(8 * 12 + 2, 32 * 8 + 2);
        e.PaletteCellWidth = int16_t(basic::Fix(e.picPalette.ScaleWidth() / 8));
        e.PaletteCellHeight = int16_t(basic::Fix(e.picPalette.ScaleHeight() / 32));
        e.mnuFileReload_Click();
        e.DrawPaletteGrid(false, 256);
        e.lblWhichPalette.SetCaption("Frame Palette");
        e.cmdLoadPal[0].SetEnabled(false);
    }

    // As Edit, with the animation window prepared first (before the command runs).
    void EditPrepared(const std::string& path, int frame, const std::function<void(frmOrvikGIFani&)>& prepare,
                      const std::function<void(frmOrvikGIFaniEditImage&)>& check,
                      const std::function<void(frmOrvikGIFani&)>& after = nullptr) {
        Open(path, [&](frmOrvikGIFani& w) {
            ASSERT_GT(w.FrameCountCache, 0) << path;
            w.cboFrame.SetListIndex(frame - 1);
            if (prepare) prepare(w);
            driveEditor = check;
            w.RunEditImageDialog();
            driveEditor = nullptr;
            if (after) after(w);
        });
    }

    // Edit with the editor primed.
    void EditPrimed(const std::string& path, int frame, const std::function<void(frmOrvikGIFaniEditImage&)>& check,
                    const std::function<void(frmOrvikGIFani&)>& after = nullptr) {
        Edit(
            path, frame,
            [&](frmOrvikGIFaniEditImage& e) {
                Prime(e);
                if (!::testing::Test::HasFatalFailure()) check(e);
            },
            after);
    }

    int BoxCount(const std::string& prompt) const {
        int n = 0;
        for (const Box& b : boxes) n += b.prompt == prompt;
        return n;
    }
};

}  // namespace anim_test
