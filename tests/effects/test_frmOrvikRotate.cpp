// The rotate dialog shown by name for a paint document and for the frame editor: its lists and
// the sample at opening, the angle buttons, the sample and the applied rotation against the
// filter's own turn, the size of a widened canvas, the zero-angle question, the size refusal,
// the corners' colour, a rotation that cannot be made, and no input during the full-size turn.
#include "effects/frmOrvikRotate.h"

#include <gtest/gtest.h>

#include <optional>

#include "effects/geometry_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikRotate {

using namespace fxdlg;

class RotateDialog : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        CollectBoxes();
    }
    void Document(int w, int h, const std::function<uint32_t(int, int)>& f = Photo) {
        Image(w, h, f);
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    }
    // Shows the dialog as its commands do, for the host's canvas size and the colour handed.
    int Open(const std::function<void(frmOrvikRotate&)>& drive) {
        request = RotateRequest{.width = host.Viewport.DIB.DIBWidth(), .height = host.Viewport.DIB.DIBHeight(),
                                .uncoveredColour = handedColour};
        return ShowWith<frmOrvikRotate>("frmOrvikRotate", request, drive);
    }
    // What the filter makes of the untouched picture with these settings, as the dialog puts it back.
    std::vector<uint32_t> Turned(int angle, int type, bool antialias, bool centre, uint32_t back, int& w, int& h) {
        clsDIB result;
        filter.RotateDIB24_To_DIB24(original, result, -angle, type, antialias, back, false, centre);
        w = result.DIBWidth(), h = result.DIBHeight();
        return Pixels(result);
    }
    clsDIB original;
    clsDIBFilter filter;
    std::optional<uint32_t> handedColour;
    RotateRequest request;  // as the last Open left it
};

TEST_F(RotateDialog, OpensWithItsListsAndTheUnturnedSample) {
    Document(200, 100);
    Open([&](frmOrvikRotate& f) {
        EXPECT_FALSE(request.applied);
        EXPECT_EQ(request.width, 200);
        EXPECT_EQ(f.Caption(), "Rotate At Any Chosen Angle");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.cboRotateAngle.ListCount(), 721);
        EXPECT_EQ(f.cboRotateAngle.List(0), "-360");
        EXPECT_EQ(f.cboRotateAngle.List(720), "360");
        EXPECT_EQ(f.cboRotateAngle.Text(), "0");
        EXPECT_EQ(f.cboCanvasType.ListCount(), 3);
        EXPECT_EQ(f.cboCanvasType.Text(), "1. Canvas size to remain");
        EXPECT_EQ(f.ckbCenterImage.Value(), forms::vbChecked);
        EXPECT_EQ(f.ckbAntialias.Value(), forms::vbChecked);
        EXPECT_TRUE(f.cboCanvasType.Enabled());
        EXPECT_EQ(f.cmd45[0].Caption(), "+ 45 \xC2\xB0");
        EXPECT_EQ(f.lblAnglePreset.Caption(), "At                         degree");
        EXPECT_TRUE(f.cmdProceed.Default());
        EXPECT_EQ(f.lblSize.Caption(), "200 x 100");
        EXPECT_FALSE(f.FrameEditorMode());
        EXPECT_EQ(f.BackgroundColour(), 0xFFFFFFu);
        // Within 242 x 242 the sample is the canvas itself, 1:1.
        EXPECT_EQ(f.picSample.InnerWidthPixels(), 200);
        EXPECT_EQ(f.picSample.InnerHeightPixels(), 100);
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(original));
        // The angle buttons set, they do not add.
        f.cmd45[0].DoClick();
        EXPECT_EQ(f.cboRotateAngle.Text(), "45");
        f.cmd45[0].DoClick();
        EXPECT_EQ(f.cboRotateAngle.Text(), "45");
        f.cmd45[1].DoClick();
        EXPECT_EQ(f.cboRotateAngle.Text(), "-45");
        f.cmd45[2].DoClick();
        EXPECT_EQ(f.cboRotateAngle.Text(), "0");
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(original));
        // Types 1 and 2 tick the centring and take it away.
        f.ckbCenterImage.SetValue(forms::vbUnchecked);
        f.cboCanvasType.SetListIndex(2);
        EXPECT_EQ(f.ckbCenterImage.Value(), forms::vbChecked);
        EXPECT_FALSE(f.ckbCenterImage.Enabled());
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
}

TEST_F(RotateDialog, LargerCanvasesAreFittedIntoTheSampleBox) {
    Document(243, 100);
    Open([&](frmOrvikRotate& f) {
        const int sw = f.picSample.InnerWidthPixels(), sh = f.picSample.InnerHeightPixels();
        EXPECT_LT(sw, 243);
        EXPECT_NEAR(sh, sw * 100.0 / 243, 1.0);
        // Widened, the turned sample is fitted again; the label gives the turned sample's size.
        f.cboCanvasType.SetListIndex(1);
        f.cboRotateAngle.SetListIndex(360 + 90);
        const int tw = f.picSample.InnerWidthPixels(), th = f.picSample.InnerHeightPixels();
        EXPECT_LE(tw, 242);
        EXPECT_LE(th, 242);
        EXPECT_EQ(f.lblSize.Caption().find(std::to_string(sw) + " x "), 0u) << f.lblSize.Caption();
        // Back at 0 the sample is the unturned one, as at opening.
        f.cboRotateAngle.SetListIndex(360);
        EXPECT_EQ(f.picSample.InnerWidthPixels(), sw);
        EXPECT_EQ(f.picSample.InnerHeightPixels(), sh);
        EXPECT_EQ(f.lblSize.Caption(), "243 x 100");
        f.cmdCancel.DoClick();
    });
}

TEST_F(RotateDialog, TheSampleAndTheResultAreTheFiltersTurn) {
    Document(60, 40);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(CopyInto(original, host.Viewport.DIB));
        Open([&](frmOrvikRotate& f) {
            f.cboCanvasType.SetListIndex(type);
            f.cboRotateAngle.SetListIndex(360 + 30);
            // The sample is the canvas itself here, so the sample's turn is the canvas's.
            int w = 0, h = 0;
            const std::vector<uint32_t> expect = Turned(30, type, true, true, 0xFFFFFF, w, h);
            EXPECT_EQ(f.picSample.InnerWidthPixels(), w);
            EXPECT_EQ(f.picSample.InnerHeightPixels(), h);
            EXPECT_EQ(ShownPixels(f.picSample), expect);
            EXPECT_EQ(f.lblSize.Caption(), std::to_string(w) + " x " + std::to_string(h));
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(request.applied);
        int w = 0, h = 0;
        const std::vector<uint32_t> expect = Turned(30, type, true, true, 0xFFFFFF, w, h);
        EXPECT_EQ(host.Viewport.DIB.DIBWidth(), w);
        EXPECT_EQ(host.Viewport.DIB.DIBHeight(), h);
        EXPECT_EQ(Pixels(host.Viewport.DIB), expect);
        if (type != 1) {
            EXPECT_EQ(w, 60);
            EXPECT_EQ(h, 40);
        }
    }
}

TEST_F(RotateDialog, AQuarterTurnWidenedNeverShrinksTheCanvas) {
    // A red mark in the top-right corner goes to the top-left with a counter-clockwise turn.
    Document(100, 50, [](int x, int y) { return x >= 90 && y < 10 ? 0xFF0000u : 0x808080u; });
    Open([&](frmOrvikRotate& f) {
        f.cboCanvasType.SetListIndex(1);
        f.cboRotateAngle.SetListIndex(360 + 90);
        f.cmdProceed.DoClick();
    });
    ASSERT_TRUE(request.applied);
    clsDIB& d = host.Viewport.DIB;
    EXPECT_EQ(d.DIBWidth(), 100);  // the turned image's box, about 50 wide, widened to the old width
    EXPECT_NEAR(d.DIBHeight(), 100, 1);
    // The turned image stands in the middle, the background on both sides.
    EXPECT_EQ(Px(d, 5, 50), 0xFFFFFFu);
    EXPECT_EQ(Px(d, 94, 50), 0xFFFFFFu);
    EXPECT_EQ(Px(d, 50, 50), 0x808080u);
    EXPECT_EQ(Px(d, 30, 4), 0xFF0000u);
    EXPECT_EQ(Px(d, 68, 4), 0x808080u);
}

TEST_F(RotateDialog, ZeroAnglesAskAndTooLargeASquareIsRefused) {
    Document(30, 20);
    std::vector<int> answers;
    forms::SetMsgBoxHook([&](const std::string& prompt, const std::string& title, int flags) {
        boxes.push_back(prompt);
        titles.push_back(title);
        EXPECT_EQ(flags, forms::vbYesNo | forms::vbQuestion);
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    answers = {forms::vbNo, forms::vbNo, forms::vbYes};
    Open([&](frmOrvikRotate& f) {
        for (int index : {360, 720, 0}) {
            f.cboRotateAngle.SetListIndex(index);
            EXPECT_EQ(ShownPixels(f.picSample), Pixels(original));
            f.cmdProceed.DoClick();
        }
        EXPECT_FALSE(f.Loaded());
    });
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "No effective angle rotation selected, abort?");
    EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_FALSE(request.applied);

    // 4000 x 3000: a square of 5002, 25,020,004 pixels: type 1 is refused, the dialog stays.
    EXPECT_EQ(geometry_ops::RotationSquareSide(4000, 3000), 5002);
    EXPECT_EQ(geometry_ops::RotationSquareSide(100, 50), 114);
    ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(4000, 3000, 32, 0x00FF00));
    CollectBoxes();
    boxes.clear();
    Open([&](frmOrvikRotate& f) {
        f.cboCanvasType.SetListIndex(1);
        f.cboRotateAngle.SetListIndex(360 + 10);
        f.cmdProceed.DoClick();
        EXPECT_TRUE(f.Loaded());
        EXPECT_EQ(f.cboCanvasType.ListIndex(), 1);
        EXPECT_TRUE(f.cmdProceed.Enabled());
        f.cmdCancel.DoClick();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Full rotation operation will result in max width/height or area in excess of\r\n"
              "the maximum allowable.  Please select another optione.\r\n");
    EXPECT_EQ(host.Viewport.DIB.DIBWidth(), 4000);
    EXPECT_FALSE(request.applied);
}

TEST_F(RotateDialog, TheTurnedBoxOfTheFittedImageMustBeAnImageTheProgramMakes) {
    struct Box {
        int w, h, degrees;
        int64_t bw, bh;
    } boxes_[] = {{100, 50, 0, 102, 52}, {100, 50, 90, 52, 102}, {100, 50, 180, 102, 52}, {100, 100, 45, 144, 144},
                  {4000, 3000, 45, 4952, 4952}, {20000, 10, 45, 14152, 14152}};
    for (const Box& b : boxes_) {
        int64_t bw = 0, bh = 0;
        geometry_ops::TurnedBoxSize(b.w, b.h, b.degrees, bw, bh);
        EXPECT_EQ(bw, b.bw) << b.w << " x " << b.h << " at " << b.degrees;
        EXPECT_EQ(bh, b.bh) << b.w << " x " << b.h << " at " << b.degrees;
    }
    // A long thin canvas at 45 degrees: fitted (type 2) it would pass through 14152 x 14152 and is
    // refused like the widened canvas (type 1); kept at its size (type 0) it turns.
    Document(20000, 10, [](int, int) { return 0x404040u; });
    for (int type : {2, 1, 0}) {
        SCOPED_TRACE(type);
        boxes.clear();
        Open([&](frmOrvikRotate& f) {
            f.cboCanvasType.SetListIndex(type);
            f.cboRotateAngle.SetListIndex(360 + 45);
            f.cmdProceed.DoClick();
            if (f.Loaded()) f.cmdCancel.DoClick();
        });
        if (type == 0) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(request.applied);
            EXPECT_EQ(host.Viewport.DIB.DIBWidth(), 20000);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind("Full rotation operation will result in max width/height", 0), 0u);
            EXPECT_FALSE(request.applied);
            EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
        }
    }
}

TEST_F(RotateDialog, TheFullSizeTurnTakesNoInput) {
    Document(80, 60);
    int rows = 0;
    Open([&](frmOrvikRotate& f) {
        f.cboRotateAngle.SetListIndex(360 + 20);
        f.Filtertemp.Progress.Connect([&](int32_t) {
            ++rows;
            EXPECT_FALSE(f.cmdCancel.Enabled());
            EXPECT_FALSE(f.cboRotateAngle.Enabled());
            EXPECT_FALSE(f.cmdProceed.Enabled());
            // A click that gets through the message pump changes nothing.
            f.cmdCancel.DoClick();
            f.cmdProceed.DoClick();
            f.cboRotateAngle.SetListIndex(360 + 50);
        });
        f.cmdProceed.DoClick();
    });
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(request.applied);
    int w = 0, h = 0;
    EXPECT_EQ(Pixels(host.Viewport.DIB), Turned(20, 0, true, true, 0xFFFFFF, w, h));
}

TEST_F(RotateDialog, ARotationThatCannotBeMadeLeavesTheCanvas) {
    // The turn works on 32-bit pixels only: an 8-bit canvas gives no result.
    ASSERT_TRUE(host.Viewport.DIB.CreateBlankDIB(20, 10, 8, 0x0000FF));
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    Open([&](frmOrvikRotate& f) {
        f.cboRotateAngle.SetListIndex(360 + 15);
        f.cmdProceed.DoClick();
        EXPECT_TRUE(f.Loaded());
        EXPECT_TRUE(f.cmdProceed.Enabled());
        EXPECT_FALSE(request.applied);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"The rotation could not be made; the image is left as it was."});
    EXPECT_EQ(host.Viewport.DIB.DIBbpp(), 8);
    clsDIB now;
    ASSERT_TRUE(CopyInto(host.Viewport.DIB, now));
    EXPECT_EQ(Pixels(now), Pixels(original));
}

// A host of an animation frame: the type stays, no antialiasing, its colour in the corners.
// The host says what it is; a window merely named as the frame editor is a document.
TEST_F(RotateDialog, TheFrameEditorsCornersTakeItsTransparentColour) {
    struct Case {
        bool editor;
        std::optional<uint32_t> colour;  // handed, 0x00BBGGRR
        uint32_t corner;                 // 0x00RRGGBB
    } cases[] = {{true, 0x00FF00, 0x00FF00}, {true, std::nullopt, 0xFFFFFF}, {false, 0x00FF00, 0xFFFFFF},
                 {true, 0x0000FF, 0xFF0000}, {true, 0xFF0000FF, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.editor) + " " + std::to_string(c.colour.value_or(0xFFFFFFFF)));
        host.animationFrame = c.editor;
        host.Name = c.editor ? "" : "frmOrvikGIFaniEditImage";
        Document(40, 40, [](int, int) { return 0x202020u; });
        handedColour = c.colour;
        Open([&](frmOrvikRotate& f) {
            EXPECT_EQ(f.FrameEditorMode(), c.editor);
            EXPECT_EQ(f.cboCanvasType.Enabled(), !c.editor);
            EXPECT_EQ(f.ckbAntialias.Enabled(), !c.editor);
            EXPECT_EQ(f.ckbAntialias.Value(), c.editor ? forms::vbUnchecked : forms::vbChecked);
            f.cboRotateAngle.SetListIndex(360 + 45);
            EXPECT_EQ(Shown(f.picSample, 0, 0), c.corner);
            f.cmdProceed.DoClick();
        });
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(Px(host.Viewport.DIB, 0, 0), c.corner);
        EXPECT_EQ(Px(host.Viewport.DIB, 20, 20), 0x202020u);
    }
    host.animationFrame = false;
    host.Name.clear();
    handedColour.reset();
}

}  // namespace test_frmOrvikRotate
