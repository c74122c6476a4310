// The shift dialog shown by name and its arithmetic: the pad's cells and moves against the
// examples worked by hand, the pixel steps offered, the shifted picture against a copy moved
// pixel by pixel, Restore, Abort with and without its question, the close box and Proceed.
#include "effects/frmOrvikShiftImage.h"

#include <gtest/gtest.h>

#include "effects/geometry_ops.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikShiftImage {

using namespace fxdlg;
using geometry_ops::ShiftMove;

TEST(ShiftArithmetic, PadCellsAsTheTableTestsThem) {
    struct Case {
        double x, y;
        int cell;
    } cases[] = {{0, 0, 1},  {10, 10, 1}, {15, 5, 2},  {25, 0, 3},  {20, 10, 3}, {25, 15, 4}, {29, 29, 5},
                 {20, 20, 5}, {15, 25, 6}, {5, 25, 7},  {10, 20, 7}, {5, 15, 8},  {15, 15, 0}, {10, 15, 0},
                 {20, 15, 0}, {15, 10, 0}, {15, 20, 0}};
    for (const Case& c : cases) EXPECT_EQ(geometry_ops::ShiftCell(c.x, c.y, 10), c.cell) << c.x << ", " << c.y;
}

TEST(ShiftArithmetic, MovesComeBackInFromTheOppositeSide) {
    // 100 x 50, n = 10: up four times, then the top rows come in at the bottom.
    int32_t x = 0, y = 0;
    std::vector<int32_t> ys;
    for (int i = 0; i < 5; ++i) ShiftMove(2, 10, 100, 50, x, y), ys.push_back(y);
    EXPECT_EQ(ys, (std::vector<int32_t>{-10, -20, -30, -40, 40}));
    EXPECT_EQ(x, 0);
    // Up-right: both axes, then x alone while y waits, then both back in.
    x = y = 0;
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int i = 0; i < 10; ++i) ShiftMove(3, 10, 100, 50, x, y), at.emplace_back(x, y);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{10, -10}, {20, -20}, {30, -30}, {40, -40}, {50, -40},
                                                               {60, -40}, {70, -40}, {80, -40}, {90, -40}, {-90, 40}};
    EXPECT_EQ(at, expected);
    // The centre moves nothing; left then right as often returns exactly.
    x = 3, y = 4;
    ShiftMove(0, 10, 100, 50, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));
    x = y = 0;
    for (int i = 0; i < 6; ++i) ShiftMove(8, 10, 100, 50, x, y);
    for (int i = 0; i < 6; ++i) ShiftMove(4, 10, 100, 50, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    // At least one column always stays on the canvas.
    x = y = 0;
    for (int i = 0; i < 40; ++i) {
        ShiftMove(7, 7, 30, 20, x, y);
        EXPECT_GT(x + 30, 0);
        EXPECT_LT(x, 30);
        EXPECT_GT(y + 20, 0);
        EXPECT_LT(y, 20);
    }
}

TEST(ShiftArithmetic, PixelStepsOffered) {
    struct Case {
        int w, h, largest, first;
    } cases[] = {{3, 200, 2, 1}, {2, 1, 1, 1}, {1000, 800, 100, 10}, {100, 100, 50, 5}, {60, 500, 30, 1}, {66, 66, 33, 5},
                 {130, 130, 65, 10}};
    for (const Case& c : cases) {
        const int32_t m = geometry_ops::ShiftLargestStep(c.w, c.h);
        EXPECT_EQ(m, c.largest) << c.w << " x " << c.h;
        EXPECT_EQ(geometry_ops::ShiftFirstStep(m), c.first) << c.w << " x " << c.h;
    }
}

class ShiftDialog : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        CollectBoxes();
    }
    void Document(int w, int h) {
        Image(w, h, Photo);
        ASSERT_TRUE(CopyInto(host.Viewport.DIB, original));
    }
    // The original moved so that its corner is at (X, Y), white where it does not reach.
    std::vector<uint32_t> Moved(int32_t X, int32_t Y) {
        std::vector<uint32_t> out;
        for (int y = 0; y < original.DIBHeight(); ++y)
            for (int x = 0; x < original.DIBWidth(); ++x) {
                const int sx = x - X, sy = y - Y;
                const bool in = sx >= 0 && sy >= 0 && sx < original.DIBWidth() && sy < original.DIBHeight();
                out.push_back(in ? Px(original, sx, sy) : 0xFFFFFF);
            }
        return out;
    }
    // A click in the middle of a cell of the pad (twips from its corner).
    static void Click(frmOrvikShiftImage& f, int cell) {
        static constexpr double kCol[9] = {1.5, 0.5, 1.5, 2.5, 2.5, 2.5, 1.5, 0.5, 0.5};
        static constexpr double kRow[9] = {1.5, 0.5, 0.5, 0.5, 1.5, 2.5, 2.5, 2.5, 1.5};
        const double t = f.imgShiftDirBase.Width() / 3.0;
        f.imgShiftDirBase.MouseUp.Raise(forms::vbLeftButton, 0, float(kCol[cell] * t), float(kRow[cell] * t));
    }
    clsDIB original;
};

TEST_F(ShiftDialog, OpensUnshiftedWithItsStepsAndPreview) {
    Document(200, 100);
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        EXPECT_FALSE(effect.applied);
        EXPECT_EQ(f.Caption(), "Shift Image");
        EXPECT_TRUE(f.ControlBox);
        EXPECT_EQ(f.fraPanel.Caption(), "Click a directional arrow to shift image");
        EXPECT_EQ(f.lblShift[1].Caption(), "No. of pixels each shift");
        EXPECT_EQ(f.imgShiftDirBase.ToolTipText(), "Shift image");
        EXPECT_EQ(f.cboPixels.ListCount(), 50);
        EXPECT_EQ(f.cboPixels.Text(), "5");
        EXPECT_FALSE(f.cmdRestore.Enabled());
        EXPECT_FALSE(f.cmdProceed.Enabled());
        // Fitted into the container, the aspect kept and centred.
        const int cw = f.picPreviewContainer.InnerWidthPixels();
        EXPECT_EQ(f.picPreview.InnerWidthPixels(), cw);
        EXPECT_NEAR(f.picPreview.InnerHeightPixels(), cw / 2.0, 1.0);
        // The pad lights the cell under the pointer; the frame puts it back.
        const double t = f.imgShiftDirBase.Width() / 3.0;
        f.imgShiftDirBase.MouseMove.Raise(0, 0, float(2.5 * t), float(0.5 * t));
        EXPECT_EQ(f.ShownCell(), 3);
        f.fraPanel.MouseMove.Raise(0, 0, 1.f, 1.f);
        EXPECT_EQ(f.ShownCell(), 0);
        // Abort without a shift closes at once.
        f.cmdAbort.DoClick();
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(effect.applied);
}

TEST_F(ShiftDialog, ClicksMoveTheWholePictureAndProceedPutsItInTheCanvas) {
    Document(40, 30);
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        f.cboPixels.SetListIndex(6);  // 7 pixels
        struct Step {
            int cell;
            int32_t x, y;
        } steps[] = {{4, 7, 0}, {5, 14, 7}, {1, 7, 0}, {8, 0, 0}, {2, 0, -7}, {7, -7, 0}};
        for (const Step& s : steps) {
            Click(f, s.cell);
            EXPECT_EQ(f.ShiftX, s.x) << s.cell;
            EXPECT_EQ(f.ShiftY, s.y) << s.cell;
            EXPECT_EQ(Pixels(f.DIBshifted), Moved(s.x, s.y)) << s.cell;
            EXPECT_TRUE(f.ShiftDone);
            EXPECT_TRUE(f.cmdProceed.Enabled());
            // Nothing reaches the canvas before Proceed.
            EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
        }
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(host.Viewport.DIB.DIBWidth(), 40);
    EXPECT_EQ(host.Viewport.DIB.DIBHeight(), 30);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Moved(-7, 0));
}

TEST_F(ShiftDialog, RestoreAbortAndTheCloseBoxLeaveTheCanvas) {
    Document(30, 30);
    // Restore: back to the state at load; Abort then asks nothing.
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        Click(f, 6);
        f.cmdRestore.DoClick();
        EXPECT_EQ(f.ShiftX, 0);
        EXPECT_EQ(f.ShiftY, 0);
        EXPECT_FALSE(f.ShiftDone);
        EXPECT_FALSE(f.cmdProceed.Enabled());
        EXPECT_EQ(Pixels(f.DIBshifted), Pixels(original));
        f.cmdAbort.DoClick();
    });
    EXPECT_TRUE(boxes.empty());
    // Abort after a shift asks: No stays, Yes closes as cancelled.
    std::vector<int> answers = {forms::vbNo, forms::vbYes};
    forms::SetMsgBoxHook([&](const std::string& prompt, const std::string& title, int flags) {
        boxes.push_back(prompt);
        EXPECT_EQ(title, "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(flags, forms::vbYesNo | forms::vbQuestion);
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        Click(f, 4);
        f.cmdAbort.DoClick();
        EXPECT_TRUE(f.Loaded());
        f.cmdAbort.DoClick();
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"Sure to abort operation?", "Sure to abort operation?"}));
    EXPECT_FALSE(effect.applied);
    // The close box asks nothing.
    boxes.clear();
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        Click(f, 4);
        f.UserClose();
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
}

TEST_F(ShiftDialog, TheCentreEnablesProceedWithoutMoving) {
    Document(3, 200);
    Show<frmOrvikShiftImage>("frmOrvikShiftImage", [&](frmOrvikShiftImage& f) {
        EXPECT_EQ(f.cboPixels.ListCount(), 2);
        Click(f, 0);
        EXPECT_TRUE(f.cmdProceed.Enabled());
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Pixels(host.Viewport.DIB), Pixels(original));
}

TEST(ShiftArithmetic, AnImageIsReplacedOnlyByACompleteOne) {
    clsDIB target, empty, next;
    ASSERT_TRUE(target.CreateBlankDIB(4, 3, 32, 0x123456));
    const std::vector<uint32_t> before = Pixels(target);
    EXPECT_FALSE(geometry_ops::ReplaceImage(target, empty));
    EXPECT_EQ(Pixels(target), before);
    // Another kind of bitmap is copied into a plain one first.
    ASSERT_TRUE(next.CreateBlankDIB(5, 2, 24, 0x00FF00, true));
    EXPECT_TRUE(geometry_ops::ReplaceImage(target, next));
    EXPECT_EQ(target.DIBWidth(), 5);
    EXPECT_EQ(target.DIBbpp(), 32);
    EXPECT_EQ(Px(target, 4, 1), 0x00FF00u);
    EXPECT_FALSE(next.DIBhDIB());
}

}  // namespace test_frmOrvikShiftImage
