// The trace edges dialog shown by name for a canvas host and driven through the forms hooks: its
// list, tick box and factor bar, previews from the sample made at load, and Proceed on the whole
// image against the loops' own output.
#include "effects/frmOrvikTraceEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "effects/trace_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikTraceEdges {

using namespace fxdlg;

class TraceEdges : public EffectDialogTest {
protected:
    int ShowTrace(const std::function<void(frmOrvikTraceEdges&)>& drive) {
        return Show<frmOrvikTraceEdges>("frmOrvikTraceEdges", drive);
    }
    // A photo with a dark square: edges to find.
    static uint32_t Picture(int x, int y) { return x > 10 && x < 30 && y > 8 && y < 20 ? RGB(20, 30, 40) : Photo(x / 4, y / 4); }
};

TEST_F(TraceEdges, TheControlsAndEachMethodsPreview) {
    Image(44, 28, Picture);
    ShowTrace([&](frmOrvikTraceEdges& f) {
        EXPECT_EQ(f.Caption(), "Trace Edges");
        EXPECT_EQ(f.Width(), 7635);
        EXPECT_EQ(f.Height(), 4785);
        ASSERT_EQ(f.cboEdges.ListCount(), 3);
        EXPECT_EQ(f.cboEdges.List(1), "Contour");
        EXPECT_EQ(f.cboEdges.ListIndex(), 0);
        EXPECT_EQ(f.ckbBWonly.Caption(), "B && W only");
        EXPECT_TRUE(f.ckbBWonly.Visible());
        EXPECT_EQ(f.hsrFactor.Value(), 50);
        EXPECT_EQ(f.lblFactor.Caption(), "50");
        auto expect = [&](const std::function<void(clsDIB&, clsDIB&)>& trace, const char* what) {
            clsDIB source, target;
            ASSERT_TRUE(CopyInto(host.Viewport.DIB, source));
            ASSERT_TRUE(CopyInto(source, target));
            trace(source, target);
            EXPECT_EQ(ShownPixels(f.picSample), Pixels(target)) << what;
        };
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceSketch(s, t, 50, false, 0xFFFFFF); }, "sketch");
        f.ckbBWonly.DoClick();
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceSketch(s, t, 50, true, 0xFFFFFF); }, "black and white");
        f.cboEdges.SetListIndex(1);
        EXPECT_FALSE(f.ckbBWonly.Visible());
        EXPECT_EQ(f.ckbBWonly.Value(), forms::vbChecked);
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceContour(s, t, 50, 0xFFFFFF); }, "contour");
        f.hsrFactor.SetValue(90);
        EXPECT_EQ(f.lblFactor.Caption(), "94");
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceContour(s, t, 90, 0xFFFFFF); }, "contour 90");
        // Dragging moves the label only.
        f.hsrFactor.BeginDrag();
        f.hsrFactor.DragTo(5);
        EXPECT_EQ(f.lblFactor.Caption(), "0");
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceContour(s, t, 90, 0xFFFFFF); }, "still 90");
        f.hsrFactor.EndDrag();
        f.cboEdges.SetListIndex(2);
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceCutoff(s, t, 5); }, "cutoff");
        f.cboEdges.SetListIndex(0);
        EXPECT_TRUE(f.ckbBWonly.Visible());
        expect([](clsDIB& s, clsDIB& t) { trace_ops::TraceSketch(s, t, 5, true, 0xFFFFFF); }, "kept tick");
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

// The controls stand evenly in the window: as far from the progress strip along the bottom as
// from the top edge, and as far from the right edge as from the left.
TEST_F(TraceEdges, TheControlsStandEvenlyAboveTheProgressStrip) {
    Image(44, 28, Picture);
    ShowTrace([&](frmOrvikTraceEdges& f) {
        // The window measures in pixels.
        const int width = int(f.ScaleWidth()), height = int(f.ScaleHeight());
        int left = width, top = height, right = 0, bottom = 0;
        for (forms::Control* c : std::initializer_list<forms::Control*>{&f.fraRotate, &f.picSampleContainer,
                                                                        &f.cmdCancel, &f.cmdProceed}) {
            left = std::min(left, forms::TwipsToPixels(c->Left()));
            top = std::min(top, forms::TwipsToPixels(c->Top()));
            right = std::max(right, forms::TwipsToPixels(c->Left() + c->Width()));
            bottom = std::max(bottom, forms::TwipsToPixels(c->Top() + c->Height()));
        }
        const int strip = forms::TwipsToPixels(f.picProgressContainer.Top());
        EXPECT_EQ(strip + forms::TwipsToPixels(f.picProgressContainer.Height()), height);
        EXPECT_NEAR(strip - bottom, top, 1) << "above the strip " << strip - bottom << ", at the top " << top;
        EXPECT_NEAR(width - right, left, 1) << "right " << width - right << ", left " << left;
        // The buttons end with the preview.
        EXPECT_EQ(forms::TwipsToPixels(f.cmdProceed.Top() + f.cmdProceed.Height()), bottom);
        f.cmdCancel.DoClick();
    });
}

TEST_F(TraceEdges, ProceedTracesTheWholeImageAndEnterPressesIt) {
    Image(400, 300, Picture, [](int x, int) { return uint32_t(x & 0xFF); });
    clsDIB source, want;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, source));
    ASSERT_TRUE(CopyInto(source, want));
    trace_ops::TraceSketch(source, want, 30, true, 0xFFFFFF);
    ShowTrace([&](frmOrvikTraceEdges& f) {
        EXPECT_EQ(f.picSample.InnerWidthPixels(), 230);
        f.hsrFactor.SetValue(30);
        f.ckbBWonly.DoClick();
        f.KeyPressed(13);
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(want));
    EXPECT_EQ(*PixelAt(host.Viewport.DIB, 7, 7) >> 24, 7u);
}

}  // namespace test_frmOrvikTraceEdges
