// The gradient dialog shown by name for a canvas host and driven through the forms hooks: the
// scope and its background colour, the remembered type and colours, the colour buttons through
// the chooser hook, the preview merged by scope, the spherical centre, the tooltips and Proceed in
// each scope against the drawing routines' own output.
#include "effects/frmOrvikGradient.h"

#include <gtest/gtest.h>

#include "effects/gradient_draw.h"
#include "platform/basic/numeric.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikGradient {

using namespace fxdlg;

// Drives the gradient dialog from callbacks and compares its swatches, preview and applied result
// with gradients drawn directly by gradient_draw. ShowGradient starts a fresh request with a
// scope; the controls then choose type, angle, colours and background, and Proceed writes the
// result into the host canvas. The last type and colours live in basOrvikMain globals that outlast
// the form, so SetUp clears them to keep the tests independent of their order. Drawn supplies the
// full gradient, and tests for a partial scope put the untouched pixels back over it.
class Gradient : public EffectDialogTest {
protected:
    // The value -1 means nothing is remembered, so the dialog opens on the linear type with
    // 0x800000 and white.
    void SetUp() override {
        EffectDialogTest::SetUp();
        basOrvikMain::GradientLastType = -1;
        basOrvikMain::GradientLastColor1 = -1;
        basOrvikMain::GradientLastColor2 = -1;
    }
    // The request is fresh for each showing, while the remembered type and colours carry over from
    // one showing to the next within a test.
    int ShowGradient(GradientScope scope, const std::function<void(frmOrvikGradient&)>& drive) {
        request = GradientRequest{.scope = scope};
        return ShowWith<frmOrvikGradient>("frmOrvikGradient", request, drive);
    }
    GradientRequest request;  // as the last ShowGradient left it
    // A white picture with a grey block in the middle.
    static uint32_t Blocky(int x, int y) { return x >= 6 && x < 24 && y >= 4 && y < 16 ? RGB(90, 90, 90) : RGB(255, 255, 255); }
    // The linear or symmetric gradient drawn over a w x h white bitmap.
    static std::vector<uint32_t> Drawn(int w, int h, bool symmetric, int angle, uint32_t c1, uint32_t c2) {
        // Draws at the exact size asked for, so a result can be compared pixel by pixel with a
        // preview or canvas of that size. The colours are in the form BackColor uses, with blue in
        // the high byte: 0x800000 is dark blue.
        clsDIB d;
        EXPECT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF));
        EXPECT_TRUE(gradient_draw::DrawGradient(symmetric, d.DIBhDC(), w, h, angle, c1, c2));
        return Pixels(d);
    }
};

// Follows one showing through the scopes image, whole and background, with the background colour
// changed on the way, and ends with Cancel.
TEST_F(Gradient, ImageOnlyPutsTheGradientOnThePaintedPixels) {
    Image(30, 20, Blocky);
    ShowGradient(GradientScopeImage, [&](frmOrvikGradient& f) {
        EXPECT_EQ(f.Caption(), "Gradient");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.Scope(), 1);
        EXPECT_EQ(f.cboGradient.List(2), "Gradient Background / Selected Color Only");
        EXPECT_EQ(f.fraGradient.Caption(), "Gradient Image Only");
        EXPECT_TRUE(f.picTranspColor.Visible());
        EXPECT_EQ(f.BackgroundColour(), 0xFFFFFFu);
        EXPECT_TRUE(f.OptGradType[0].Value());
        EXPECT_EQ(f.cmdGradientColor[0].BackColor, 0x800000u);
        EXPECT_EQ(f.cmdGradientColor[1].BackColor, 0xFFFFFFu);
        EXPECT_EQ(f.cmdGradientColor[2].Caption(), "<>");
        // One entry for each degree from 0 to 360, so the list index equals the angle.
        EXPECT_EQ(f.cboGradientAngle[0].ListCount(), 361);
        EXPECT_EQ(f.cboGradientAngle[1].Text(), "90");
        EXPECT_FALSE(f.lblChangeCenterPoint[1].Visible());
        // The tick decides which container shows: number 2 when it is set and number 1 when it is
        // not.
        EXPECT_EQ(f.ckbShowFullSize.Value(), forms::vbChecked);
        EXPECT_TRUE(f.picSampleContainer[2].Visible());
        EXPECT_FALSE(f.picSampleContainer[1].Visible());
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), Pixels(host.Viewport.DIB));
        EXPECT_EQ(f.picSample[0].InnerWidthPixels(), 30);
        // Dark blue at the bottom towards white at the top, on the grey block only.
        const std::vector<uint32_t> g = Drawn(30, 20, false, 90, 0x800000, 0xFFFFFF);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(Shown(f.picSample[0], x, y), Blocky(x, y) == 0xFFFFFF ? 0xFFFFFFu : g[size_t(y * 30 + x)]) << x << "," << y;
        // Column 10 crosses the grey block, whose rows run from 4 to 15. Row 15 is near the dark
        // blue end, so blue exceeds red, and red rises towards row 4.
        EXPECT_GT(B(Shown(f.picSample[0], 10, 15)), R(Shown(f.picSample[0], 10, 15)));
        EXPECT_LT(R(Shown(f.picSample[0], 10, 15)), R(Shown(f.picSample[0], 10, 4)));
        EXPECT_EQ(ShownPixels(f.picSample[1]), Pixels(host.Viewport.DIB));

        // "Whole" hides the background and draws everywhere; back again, the picked colour is there.
        f.ckbShowFullSize.DoClick();
        // The point (10, 10) is in the grey block, so grey becomes the background. In image scope
        // that turns the preview round: the white takes the gradient and the block stays grey.
        f.picSample[1].MouseUp.Raise(forms::vbRightButton, 0, 10, 10);
        EXPECT_EQ(f.BackgroundColour(), Ref(RGB(90, 90, 90)));
        EXPECT_EQ(Shown(f.picSample[0], 0, 0), g[0]);
        EXPECT_EQ(Shown(f.picSample[0], 10, 10), RGB(90, 90, 90));
        // Whole has no use for a background colour, so its controls are hidden, but the picked
        // grey is kept for the switch to index 2.
        f.cboGradient.SetListIndex(0);
        EXPECT_FALSE(f.picTranspColor.Visible());
        EXPECT_FALSE(f.lblTranspColor[1].Visible());
        EXPECT_EQ(ShownPixels(f.picSample[0]), g);
        EXPECT_EQ(f.fraGradient.Caption(), "Gradient Whole");
        f.cboGradient.SetListIndex(2);
        EXPECT_TRUE(f.picTranspColor.Visible());
        EXPECT_EQ(f.BackgroundColour(), Ref(RGB(90, 90, 90)));
        EXPECT_EQ(f.fraGradient.Caption(), "Gradient Background Only");
        // The scope is written to the request as soon as the list changes, before Proceed, and it
        // stays there after Cancel.
        EXPECT_EQ(request.scope, GradientScopeBackground);
        // Background only with the grey: the block takes the gradient, white stays.
        EXPECT_EQ(Shown(f.picSample[0], 0, 0), 0xFFFFFFu);
        EXPECT_EQ(Shown(f.picSample[0], 10, 10), g[size_t(10 * 30 + 10)]);
        f.picTranspColor.MouseMove.Raise(0, 0, 1, 1);
        // 90 is hex 5A, so equal channels give h5A5A5A, which is 90 * 65536 + 90 * 256 + 90 =
        // 5921370.
        EXPECT_EQ(f.picTranspColor.ToolTipText(), "5921370 / h5A5A5A   RGB(90, 90, 90)");
        f.picSample[1].MouseMove.Raise(0, 0, 1, 1);
        EXPECT_EQ(f.picSample[1].ToolTipText(), "RGB(255, 255, 255)");
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(request.scope, GradientScopeBackground);
    // Column 10 passes through white, grey and white again, so a change to either part of the
    // picture would show.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(Px(host.Viewport.DIB, 10, y), Blocky(10, y));
}

// The first showing is cancelled on purpose: type and colours are remembered when they are chosen,
// without waiting for Proceed.
TEST_F(Gradient, TypeAndColoursAreRememberedAndTheRestStartsAfresh) {
    Image(30, 20, Photo);
    // First colour cancelled, then the first colour red, the second green.
    AnswerColours({-1, int64_t(Ref(RGB(255, 0, 0))), int64_t(Ref(RGB(0, 255, 0)))});
    ShowGradient(GradientScopeWhole, [&](frmOrvikGradient& f) {
        // The chooser answers -1, its cancel, so the button keeps the default and nothing is
        // remembered.
        f.cmdGradientColor[0].DoClick();
        EXPECT_EQ(f.Colour1(), 0x800000u);
        EXPECT_EQ(basOrvikMain::GradientLastColor1, -1);
        f.cmdGradientColor[0].DoClick();
        f.cmdGradientColor[1].DoClick();
        // The cancelled request counts too, which makes three.
        EXPECT_EQ(colourRequests.size(), 3u);
        EXPECT_EQ(f.Colour1(), Ref(RGB(255, 0, 0)));
        // Swapped twice: back as chosen, remembered as the buttons show them.
        f.cmdGradientColor[2].DoClick();
        EXPECT_EQ(f.Colour1(), Ref(RGB(0, 255, 0)));
        // A swap also updates the remembered colours, so they follow what the buttons show.
        EXPECT_EQ(basOrvikMain::GradientLastColor1, int32_t(Ref(RGB(0, 255, 0))));
        f.cmdGradientColor[2].DoClick();
        EXPECT_EQ(basOrvikMain::GradientLastColor1, int32_t(Ref(RGB(255, 0, 0))));
        EXPECT_EQ(basOrvikMain::GradientLastColor2, int32_t(Ref(RGB(0, 255, 0))));
        // The swatch of each type is 48 x 48 and drawn at that type's own angle, here the default
        // 90.
        EXPECT_EQ(ShownPixels(f.PicGradient[0]), Drawn(48, 48, false, 90, f.Colour1(), f.Colour2()));
        f.OptGradType[1].DoClick();
        EXPECT_EQ(basOrvikMain::GradientLastType, 1);
        // List 1 belongs to the symmetric type, and index 30 means 30 degrees. Both the swatch and
        // the large preview follow it.
        f.cboGradientAngle[1].SetListIndex(30);
        EXPECT_EQ(ShownPixels(f.PicGradient[1]), Drawn(48, 48, true, 30, f.Colour1(), f.Colour2()));
        EXPECT_EQ(ShownPixels(f.picSample[0]), Drawn(30, 20, true, 30, f.Colour1(), f.Colour2()));
        // The linear list does not change the symmetric preview's angle.
        f.cboGradientAngle[0].SetListIndex(0);
        EXPECT_EQ(ShownPixels(f.picSample[0]), Drawn(30, 20, true, 30, f.Colour1(), f.Colour2()));
        f.cmdCancel.DoClick();
    });
    // Type and colours come back from the globals, whereas angle, background and centre return to
    // their defaults: 90, white, and (15, 10) as half of 30 x 20.
    ShowGradient(GradientScopeWhole, [&](frmOrvikGradient& f) {
        EXPECT_TRUE(f.OptGradType[1].Value());
        EXPECT_EQ(f.Colour1(), Ref(RGB(255, 0, 0)));
        EXPECT_EQ(f.Colour2(), Ref(RGB(0, 255, 0)));
        EXPECT_EQ(f.cboGradientAngle[1].Text(), "90");
        EXPECT_EQ(f.BackgroundColour(), 0xFFFFFFu);
        EXPECT_FLOAT_EQ(f.CentreX(), 15);
        EXPECT_FLOAT_EQ(f.CentreY(), 10);
        f.cmdCancel.DoClick();
    });
}

// Clicks are tried in three states: left with the linear type, right with the spherical type, and
// left with the spherical type. Only the last may move the centre.
TEST_F(Gradient, TheSphericalCentreMovesOnALeftClickOnly) {
    Image(40, 30, Photo);
    ShowGradient(GradientScopeWhole, [&](frmOrvikGradient& f) {
        // From the middle (20, 15) the corner at (0, 0) is the square root of 400 + 225 away, so
        // there are 25 rings.
        EXPECT_EQ(f.RingCount(), basic::CLng(gradient_draw::FarthestCornerDistance(40, 30, 20, 15)));
        const std::vector<uint32_t> linear = ShownPixels(f.picSample[0]);
        f.picSample[0].MouseUp.Raise(forms::vbLeftButton, 0, 2, 3);
        EXPECT_FLOAT_EQ(f.CentreX(), 20);
        EXPECT_EQ(ShownPixels(f.picSample[0]), linear);
        f.OptGradType[2].DoClick();
        EXPECT_TRUE(f.lblChangeCenterPoint[1].Visible());
        f.picSample[0].MouseUp.Raise(forms::vbRightButton, 0, 2, 3);
        EXPECT_FLOAT_EQ(f.CentreX(), 20);
        // The centre keeps its fraction. With it near the top left, the opposite corner is the
        // farthest and the ring count grows to match.
        f.picSample[0].MouseUp.Raise(forms::vbLeftButton, 0, 2.5f, 3);
        EXPECT_FLOAT_EQ(f.CentreX(), 2.5f);
        EXPECT_EQ(f.RingCount(), basic::CLng(gradient_draw::FarthestCornerDistance(40, 30, 2.5f, 3)));
        // The rings reach the opposite corner: within a few rings of colour 1 there, nearly colour
        // 2 at the centre.
        EXPECT_LT(R(Shown(f.picSample[0], 39, 29)), 0x20);
        EXPECT_LT(B(Shown(f.picSample[0], 39, 29)), 0x90);
        EXPECT_GT(R(Shown(f.picSample[0], 2, 3)), 0xF0);
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(request.applied);
    // The type chosen by its option button is remembered as well.
    EXPECT_EQ(basOrvikMain::GradientLastType, 2);
}

// The expected pixels are drawn at the full canvas size, so an enlarged copy of the small preview
// would not pass for the linear and symmetric types.
TEST_F(Gradient, ProceedInEachScope) {
    // A canvas larger than the preview: 600 x 300 previews at 230 x 113.
    struct Case {
        const char* name;
        GradientScope scope;
        int type;
        std::function<void(frmOrvikGradient&)> set;
        // Gets the canvas as it was before the showing, since the scopes for image and background
        // leave part of it in place.
        std::function<std::vector<uint32_t>(frmOrvikGradient&, const std::vector<uint32_t>& before)> want;
    };
    const int w = 600, h = 300;
    auto blocky = [](int x, int y) { return x >= 100 && x < 400 && y >= 50 && y < 200 ? RGB(90, 90, 90) : RGB(255, 255, 255); };
    const std::vector<Case> cases = {
        {"whole, linear at 90", GradientScopeWhole, 0, [](frmOrvikGradient&) {},
         [&](frmOrvikGradient&, const std::vector<uint32_t>&) { return Drawn(w, h, false, 90, 0x800000, 0xFFFFFF); }},
        {"image only, symmetric at 0", GradientScopeImage, 1,
         [](frmOrvikGradient& f) { f.cboGradientAngle[1].SetListIndex(0); },
         [&](frmOrvikGradient&, const std::vector<uint32_t>& before) {
             // Starts from the whole gradient and puts white back wherever the canvas was white,
             // which is the background colour the dialog opens with.
             std::vector<uint32_t> g = Drawn(w, h, true, 0, 0x800000, 0xFFFFFF);
             for (size_t i = 0; i < g.size(); ++i)
                 if (before[i] == 0xFFFFFF) g[i] = 0xFFFFFF;
             return g;
         }},
        {"background only, a colour no pixel has", GradientScopeBackground, 0,
         [](frmOrvikGradient& f) { f.ucViewportA1.NotifyClickData.Raise(2, 0, 0, 0x010203); },
         [&](frmOrvikGradient&, const std::vector<uint32_t>& before) { return before; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the canvas anew, because the case before it has been applied to the same host.
        Image(w, h, blocky);
        const std::vector<uint32_t> before = Pixels(host.Viewport.DIB);
        std::vector<uint32_t> want;
        ShowGradient(c.scope, [&](frmOrvikGradient& f) {
            EXPECT_EQ(f.picSample[0].InnerWidthPixels(), 230);
            EXPECT_EQ(f.picSample[0].InnerHeightPixels(), 113);
            // The type is chosen before the case's own settings, so the angle list they touch
            // belongs to the type in force.
            f.OptGradType[c.type].DoClick();
            c.set(f);
            want = c.want(f, before);
            f.cmdProceed.DoClick();
        });
        // True for the background case as well, although no pixel has the picked colour and the
        // canvas stays the same: here Proceed counts as applied even without a visible change.
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(request.scope, c.scope);
        EXPECT_EQ(Pixels(host.Viewport.DIB), want);
    }
}

// The spherical type is judged against the dialog's own preview, unlike the linear and symmetric
// ones, which have a direct drawing to compare with.
TEST_F(Gradient, TheFullSizeSphericalGradientIsThePreviewEnlarged) {
    // A canvas that fits gets the preview exactly; a larger one its smoothed enlargement.
    for (int w : {60, 460}) {
        SCOPED_TRACE(w);
        Image(w, w / 2, Photo);
        std::vector<uint32_t> preview;
        clsDIB enlarged;
        ShowGradient(GradientScopeWhole, [&](frmOrvikGradient& f) {
            f.OptGradType[2].DoClick();
            // Preview and enlargement are both taken while the form is open and before Proceed,
            // since picSample belongs to the form.
            preview = ShownPixels(f.picSample[0]);
            ASSERT_TRUE(enlarged.CreateBlankDIB(w, w / 2, 32, 0xFFFFFF));
            enlarged.StretchPaintFromPicToDIB(f.picSample[0], enlarged, true);
            f.cmdProceed.DoClick();
        });
        // At 60 x 30 the canvas must equal the preview itself; the check after it then also shows
        // that stretching to the same size alters nothing.
        if (w == 60) {
            EXPECT_EQ(Pixels(host.Viewport.DIB), preview);
        }
        EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(enlarged));
    }
}

}  // namespace test_frmOrvikGradient
