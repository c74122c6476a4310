// A rendered text floated on a canvas host: where it lands at each zoom, what shows of it, and
// what happens without a text.
#include <gtest/gtest.h>

#include "canvas/ICanvasHost.h"
#include "canvas/basFloatText.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace {

// Floats a small text picture over a grey image and checks the outcome in three places: the
// region's settings, its rectangle in image pixels, and the colours in the image and in the
// snapshot under it. The image, zoom and canvas operation are set first, then the picture and its
// mask go into the host's two scratch boxes, and only then is the text floated. Without either
// picture the call fails and the image stays as it was.
struct TextHost : forms::Form, ICanvasHost {
    TextHost() : ICanvasHost(this) {
        Load();
        Viewport.Move(0, 0, 400 * forms::TwipsPerPixel, 300 * forms::TwipsPerPixel);
    }
};

// The picture of a text as the dialogs leave it: ink on black, and (ink black) its mask.
void Put(forms::PictureBox& box, int w, int h, uint32_t ink, uint32_t back) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 and column 0 get the background and the rest the ink, so a 9 by 5 picture
            // holds 8 by 4 ink pixels.
            const uint32_t c = x >= 1 && y >= 1 ? ink : back;
            // Swaps red and blue: colours come in with red in the low byte, but the bitmap keeps
            // blue there. 0x0000FF is stored as 0xFF0000.
            p[size_t(y) * w + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    box.ResizeInnerPixels(w, h);
    box.SetPicture(imaging::Picture::FromBitmap(bmp));
}

// GetPixel gives red in the low byte, so red ink reads back as 0x0000FF.
uint32_t At(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }

}  // namespace

TEST(FloatText, TheTextFloatsAtTheGivenDisplayPointWithItsBackgroundLeftOut) {
    struct Case {
        int16_t zoom;
        int32_t dispX, dispY;  // where the host puts it
        int32_t imageX, imageY;
        int16_t percent;
        FloatTextShow show;
    };
    // The display point divided by the zoom gives the image point: 60, 80 at zoom 2 is 30, 40, and
    // 30, 12 at zoom 3 is 10, 4.
    for (const Case& c : {Case{1, 0, 0, 0, 0, 100, FloatTextShow::Repaint}, Case{1, 30, 40, 30, 40, 100, FloatTextShow::Layout},
                          Case{2, 60, 80, 30, 40, 100, FloatTextShow::Repaint}, Case{3, 30, 12, 10, 4, 50, FloatTextShow::Repaint}}) {
        TextHost h;
        ucViewport& v = h.Viewport;
        ASSERT_TRUE(v.DIB.CreateBlankDIB(100, 80, 32, 0x202020));
        v.SetMagnify(c.zoom);
        v.ViewportResize();
        v.SetCanvasOp(CanvasOpRectangleRegion);
        v.SetPasteOnText(true);
        Put(h.picTemp, 9, 5, 0x0000FF, 0x000000);
        Put(h.picTempMask, 9, 5, 0x000000, 0xFFFFFF);
        ASSERT_TRUE(FloatTextRegion(h, c.dispX, c.dispY, c.percent, c.show)) << c.zoom;
        EXPECT_TRUE(v.RegionMoveReady());
        EXPECT_FALSE(v.RegionTransparent());
        EXPECT_TRUE(v.RegionTranslucent());
        EXPECT_TRUE(v.TranslucentTransparent());
        EXPECT_EQ(v.TranslucentPercent(), c.percent);
        EXPECT_EQ(v.TransparentColor(), 0u) << "the picture's background";
        int32_t x1, y1, x2, y2;
        v.GetDIBRegionData(x1, y1, x2, y2);
        EXPECT_EQ(x1, c.imageX) << c.zoom;
        EXPECT_EQ(y1, c.imageY) << c.zoom;
        // The far corner is inclusive: 9 columns from 30 end at 38, not 39.
        EXPECT_EQ(x2, c.imageX + 8) << c.zoom;
        EXPECT_EQ(y2, c.imageY + 4) << c.zoom;
        const uint32_t ink = At(v.DIB, c.imageX + 8, c.imageY + 4);
        if (c.percent == 100)
            EXPECT_EQ(ink, 0x0000FFu) << "the last column and row of the text show";
        else {
            // Half red on dark grey.
            EXPECT_NEAR(double(ink & 255), (255 + 32) / 2.0, 1.0);
            // Green and blue have no ink, so half of the grey's 32 remains: 16, give or take one
            // for rounding.
            EXPECT_NEAR(double((ink >> 8) & 255), 32 / 2.0, 1.0);
            EXPECT_NEAR(double((ink >> 16) & 255), 32 / 2.0, 1.0);
        }
        EXPECT_EQ(At(v.DIB, c.imageX + 4, c.imageY), 0x202020u) << "the background is left out";
        // This point lies under ink, so the snapshot must still hold the image without the text.
        EXPECT_EQ(At(v.DIBsnap, c.imageX + 4, c.imageY + 2), 0x202020u) << "the image under the text";
    }
}

TEST(FloatText, WithoutBothPicturesNothingFloats) {
    for (int missing : {0, 1}) {
        TextHost h;
        ucViewport& v = h.Viewport;
        ASSERT_TRUE(v.DIB.CreateBlankDIB(50, 40, 32, 0x202020));
        v.ViewportResize();
        v.SetCanvasOp(CanvasOpRectangleRegion);
        Put(h.picTemp, 9, 5, 0x0000FF, 0x000000);
        Put(h.picTempMask, 9, 5, 0x000000, 0xFFFFFF);
        (missing == 0 ? h.picTemp : h.picTempMask).SetPicture(imaging::Picture());
        EXPECT_FALSE(FloatTextRegion(h, 0, 0, 100)) << missing;
        EXPECT_FALSE(v.RegionMoveReady());
        // Floated at 0, 0 the text would have put ink on this pixel.
        EXPECT_EQ(At(v.DIB, 3, 3), 0x202020u);
    }
}
