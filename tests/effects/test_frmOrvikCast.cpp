// The cast dialog shown by name for a canvas host and driven through the forms hooks: its lists,
// the all-elements bar and its snapping, the step buttons, the operations against the filter's
// own output, the progress bar, Restore on Esc, Proceed on Enter and Cancel.
#include "effects/frmOrvikCast.h"

#include <gtest/gtest.h>

#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikCast {

using namespace fxdlg;

class Cast : public EffectDialogTest {
protected:
    int ShowCast(const std::function<void(frmOrvikCast&)>& drive) { return Show<frmOrvikCast>("frmOrvikCast", drive); }
    static std::vector<int> Values(frmOrvikCast& f) {
        int r = 0, g = 0, b = 0;
        f.ReadElements(r, g, b);
        return {r, g, b, f.hsbAllElements.Value()};
    }
};

TEST_F(Cast, OpensAtCastWith128AndTheBarMovesAllThree) {
    Image(300, 300, Photo);
    ShowCast([&](frmOrvikCast& f) {
        EXPECT_EQ(f.Caption(), "Cast");
        EXPECT_FALSE(f.ControlBox);
        ASSERT_EQ(f.cboOperation.ListCount(), 3);
        EXPECT_EQ(f.cboOperation.List(0), "  Cast");
        EXPECT_EQ(f.cboOperation.List(1), "  Emboas");
        EXPECT_EQ(f.cboOperation.List(2), "  Engrave");
        EXPECT_EQ(f.cboOperation.ListIndex(), 0);
        EXPECT_EQ(f.cboElement[0].ListCount(), 256);
        EXPECT_EQ(f.lblCast[3].Caption(), "Green");
        EXPECT_EQ(f.picSampleContainer.Width(), forms::PixelsToTwips(258));
        EXPECT_EQ(f.picSample.InnerWidthPixels(), 246);
        EXPECT_EQ(Values(f), (std::vector<int>{128, 128, 128, 128}));
        EXPECT_EQ(f.hsbAllElements.LargeChange(), 17);

        f.hsbAllElements.SetValue(200);
        EXPECT_EQ(Values(f), (std::vector<int>{200, 200, 200, 200}));
        f.cboElement[0].SetListIndex(255);
        f.cboElement[1].SetListIndex(128);
        f.cboElement[2].SetListIndex(128);
        EXPECT_EQ(f.hsbAllElements.Value(), 170);
        // Red stops at 255: the bar snaps back to the mean.
        f.hsbAllElements.SetValue(180);
        EXPECT_EQ(Values(f), (std::vector<int>{255, 138, 138, 177}));
        f.cmdRestore.DoClick();
        f.hsbAllElements.SetValue(0);
        EXPECT_EQ(Values(f), (std::vector<int>{0, 0, 0, 0}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(f.cmdAdjElement[2 * i + 1].Enabled());
            EXPECT_TRUE(f.cmdAdjElement[2 * i].Enabled());
        }
        // A minus on 0 changes nothing; a plus raises one value and the bar follows.
        f.cmdAdjElement[1].DoClick();
        EXPECT_EQ(Values(f), (std::vector<int>{0, 0, 0, 0}));
        f.cmdAdjElement[4].DoClick();
        f.cmdAdjElement[4].DoClick();
        EXPECT_EQ(Values(f), (std::vector<int>{0, 0, 2, 1}));
        // Dragging does nothing until the thumb is let go.
        f.hsbAllElements.BeginDrag();
        f.hsbAllElements.DragTo(60);
        EXPECT_EQ(Values(f)[0], 0);
        f.hsbAllElements.EndDrag();
        EXPECT_EQ(Values(f), (std::vector<int>{59, 59, 61, 60}));
        // Esc is Restore; another operation starts from 128 too.
        f.KeyPressed(27);
        EXPECT_TRUE(f.Loaded());
        EXPECT_EQ(Values(f), (std::vector<int>{128, 128, 128, 128}));
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(f.cmdAdjElement[k].Enabled()) << k;
        f.cboElement[1].SetListIndex(3);
        f.cboOperation.SetListIndex(2);
        EXPECT_EQ(Values(f), (std::vector<int>{128, 128, 128, 128}));
        EXPECT_EQ(f.cboOperation.ListIndex(), 2);
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(Cast, TheOperationsPreviewAndApplyAsTheFilterDoes) {
    Image(60, 40, Photo);
    clsDIB original;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        ASSERT_TRUE(CopyInto(original, host.Viewport.DIB));
        clsDIBFilter filter;
        auto run = [&](clsDIB& d) {
            if (op == 0) filter.Cast(d, 90, 128, 200);
            else if (op == 1) filter.Emboss(d, 1.0f, 90, 128, 200);
            else filter.Engrave(d, 1.0f, 90, 128, 200);
        };
        std::vector<int32_t> progress;
        ShowCast([&](frmOrvikCast& f) {
            f.cboOperation.SetListIndex(op);
            f.cboElement[0].SetListIndex(90);
            f.cboElement[2].SetListIndex(200);
            clsDIB want;
            ASSERT_TRUE(CopyInto(original, want));
            run(want);
            EXPECT_EQ(ShownPixels(f.picSample), Pixels(want));
            EXPECT_EQ(f.ucProgress1.value(), 0);
            f.Filtertemp.Progress.Connect([&](int32_t p) { progress.push_back(f.ucProgress1.value() == p ? p : -1); });
            f.KeyPressed(13);
        });
        EXPECT_TRUE(effect.applied);
        clsDIB want;
        ASSERT_TRUE(CopyInto(original, want));
        run(want);
        EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
        ASSERT_EQ(progress.size(), 40u);
        EXPECT_EQ(progress.back(), 100);
    }
    // A one-colour image takes the element colour under cast.
    Image(20, 20, [](int, int) { return RGB(33, 66, 99); });
    ShowCast([&](frmOrvikCast& f) {
        f.cboElement[0].SetListIndex(10);
        f.cboElement[1].SetListIndex(20);
        f.cboElement[2].SetListIndex(30);
        f.cmdProceed.DoClick();
    });
    EXPECT_EQ(Px(host.Viewport.DIB, 5, 5), RGB(10, 20, 30));
}

}  // namespace test_frmOrvikCast
