// The swap elements dialog shown by name for a canvas host and driven through the forms hooks:
// the orders and their preview, "Original" at Proceed, the keys, and a Proceed that no Cancel or
// close gets into while its rows yield to the message pump.
#include "effects/frmOrvikSwapEle.h"

#include <gtest/gtest.h>

#include "effects/element_ops.h"
#include "platform/basic/titles.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikSwapEle {

using namespace fxdlg;

class SwapEle : public EffectDialogTest {
protected:
    int ShowSwap(const std::function<void(frmOrvikSwapEle&)>& drive) { return Show<frmOrvikSwapEle>("frmOrvikSwapEle", drive); }
};

TEST_F(SwapEle, EachOrderIsPreviewedFromTheScaledDocument) {
    Image(500, 250, Photo);
    ShowSwap([&](frmOrvikSwapEle& f) {
        EXPECT_EQ(f.Caption(), "Swap Elements Of Pixels");
        EXPECT_EQ(f.lblSwapElementsOfPixels[1].Caption(), "Swap \"R.G.B.\" (current) with:");
        EXPECT_EQ(f.lblSwapElementsOfPixels[2].Caption(),
                  "(Remarks: If current image is of mono color, no change will take place)");
        ASSERT_EQ(f.cboSwap.ListCount(), 6);
        const char* items[] = {"Original", "B.G.R.", "G.R.B.", "B.R.G.", "G.B.R.", "R.B.G."};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(f.cboSwap.List(i), items[i]);
        EXPECT_EQ(f.cboSwap.ListIndex(), 0);
        EXPECT_EQ(f.picSample.InnerWidthPixels(), 230);
        EXPECT_EQ(f.picSample.InnerHeightPixels(), 115);
        clsDIB scaled;
        ASSERT_TRUE(scaled.CreateBlankDIB(230, 115, 32, 0xFFFFFF));
        host.Viewport.DIB.StretchPaintFromDIBtoDIB(host.Viewport.DIB, scaled, true);
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(scaled));
        for (int order : {3, 1, 5, 0, 4}) {
            f.cboSwap.SetListIndex(order);
            clsDIB want;
            ASSERT_TRUE(CopyInto(scaled, want));
            element_ops::SwapElements(want, order);
            EXPECT_EQ(ShownPixels(f.picSample), Pixels(want)) << order;
        }
        // Nothing scaled again: the preview works from the copy made at load.
        EXPECT_EQ(Pixels(f.ScaledDocument()), Pixels(scaled));
        EXPECT_FALSE(f.picProgress.Visible());
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(SwapEle, ProceedWithOriginalSaysSoAndTheDialogStays) {
    Image(30, 20, Photo);
    const std::vector<uint32_t> before = Raw(host.Viewport.DIB);
    CollectBoxes();
    ShowSwap([&](frmOrvikSwapEle& f) {
        f.cmdProceed.DoClick();
        EXPECT_TRUE(f.Loaded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "No swap selected yet.");
        EXPECT_EQ(titles[0], basic::MessageTitle);
        EXPECT_EQ(Raw(host.Viewport.DIB), before);
        // Esc is no button here.
        f.KeyPressed(27);
        EXPECT_TRUE(f.Loaded());
        f.cboSwap.SetListIndex(2);
        f.KeyPressed(13);
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Px(host.Viewport.DIB, 3, 2), [&] {
        const uint32_t p = Photo(3, 2);
        return RGB(G(p), R(p), B(p));
    }());
}

TEST_F(SwapEle, NoCancelOrCloseGetsIntoProceedSoTheImageIsSwappedWhole) {
    Image(40, 60, Photo, [](int, int y) { return uint32_t(y); });
    clsDIB want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, want));
    element_ops::SwapElements(want, 1);
    int tries = 0;
    ShowSwap([&](frmOrvikSwapEle& f) {
        f.cboSwap.SetListIndex(1);
        // The bar grows after each row of the full-size pass: the user clicks Cancel and the
        // close box meanwhile.
        f.picProgress.Resize.Connect([&] {
            if (!f.FullSizePassRunning()) return;
            ++tries;
            EXPECT_FALSE(f.cmdCancel.Enabled());
            EXPECT_FALSE(f.cmdProceed.Enabled());
            EXPECT_FALSE(f.cboSwap.Enabled());
            f.cmdCancel.DoClick();
            EXPECT_FALSE(f.UserClose());
            EXPECT_TRUE(f.Loaded());
        });
        f.cmdProceed.DoClick();
    });
    EXPECT_GT(tries, 10);
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
    for (int y = 0; y < 60; ++y) EXPECT_EQ(*PixelAt(host.Viewport.DIB, 5, y) >> 24, uint32_t(y));
}

}  // namespace test_frmOrvikSwapEle
