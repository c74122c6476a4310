// The resize dialog shown by name, driven through the forms hooks: its texts at opening, the
// percent lists with their sizes and refusals as a table, the largest-try line, the typed sizes
// with and without the aspect tick, OK, Esc, Cancel and the imaging-library choice.
#include "effects/frmOrvikResize.h"

#include <gtest/gtest.h>

#include "effects/geometry_ops.h"
#include "effects/resize_request.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikResize {

using namespace fxdlg;

constexpr const char* kM1 = "Width x height exceeds the threshhold set (25,000,000 pixels)";
constexpr const char* kM2 = "Width or height below the minimum set (1 pixels)";
constexpr const char* kM3 = "Width or height over the maximum set (32760 pixels)";
constexpr const char* kM4w = "Value entered in width will result in W x H exceeding the threshhold.";
constexpr const char* kM5 = "As it will result in width or height exceeding the maxiuum allowed,\r\ncannot proceed.";

class ResizeDialog : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        keep.Keep(basOrvikMain::ResizeMode);
        keep.Keep(basOrvikMain::GDIplusAvailable);
        basOrvikMain::ResizeMode = 0;
        CollectBoxes();
    }
    // The dialog reads only the canvas size; the image itself stays small.
    int Open(int w, int h, const std::function<void(frmOrvikResize&)>& drive) {
        Image(1, 1, [](int, int) { return 0u; });
        request = ResizeRequest{.width = w, .height = h};
        return ShowWith<frmOrvikResize>("frmOrvikResize", request, drive);
    }
    ResizeRequest request;  // as the last Open left it
    static int IndexOf(int percent) { return percent <= 200 ? percent - 10 : 191 + (percent - 225) / 25; }
};

TEST_F(ResizeDialog, OpensWithItsTextsAndDefaults) {
    basOrvikMain::ResizeMode = 5;
    EXPECT_EQ(1, Open(640, 480, [&](frmOrvikResize& f) {
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(f.Caption(), "Resize");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.fraResize[0].Caption(), "Set width x height:  Max area = 25,000,000 pixels");
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(f.cboPercent[i].ListCount(), 207);
            EXPECT_EQ(f.cboPercent[i].List(0), "10");
            EXPECT_EQ(f.cboPercent[i].List(190), "200");
            EXPECT_EQ(f.cboPercent[i].List(191), "225");
            EXPECT_EQ(f.cboPercent[i].List(206), "600");
            EXPECT_EQ(f.cboPercent[i].Text(), "100");
            EXPECT_EQ(f.lblRemarks[i].Caption(), "(640 x 480)");
        }
        EXPECT_TRUE(f.optMethod[0].Value());
        EXPECT_TRUE(f.cboPercent[0].Enabled());
        EXPECT_FALSE(f.cboPercent[1].Enabled());
        EXPECT_EQ(f.cboPercent[1].BackColor, forms::vbButtonFace);
        EXPECT_FALSE(f.txbWidth.Enabled());
        EXPECT_EQ(f.txbWidth.Text(), "640");
        EXPECT_EQ(f.txbHeight.Text(), "480");
        EXPECT_EQ(f.txbWidth.MaxLength(), 4);
        EXPECT_EQ(f.lblOrigWidth.Caption(), "(Orig:  640)");
        EXPECT_EQ(f.lblOrigHeight.Caption(), "(Orig:  480)");
        EXPECT_EQ(f.ckbAutoAspectRatio.Caption(), "Auto default entry to keep aspect raio");
        EXPECT_EQ(f.ckbAutoAspectRatio.Value(), forms::vbChecked);
        EXPECT_EQ(f.lblLargestPossible.Caption(), "(Approx largest try:   5774  by  4330)");
        EXPECT_EQ(f.cboResizeMode.ListCount(), 7);
        EXPECT_EQ(f.cboResizeMode.ListIndex(), 5);
        EXPECT_EQ(f.cboResizeMode.List(6), "Resize canvas - adjust all edges");
        EXPECT_TRUE(f.optUseGDI[0].Value());
        EXPECT_EQ(f.optUseGDI[1].Caption(), "Don't use GDIplus");
        // Escape presses OK, nothing is the default.
        EXPECT_TRUE(f.cmdOK.Cancel());
        EXPECT_FALSE(f.cmdOK.Default());
        EXPECT_FALSE(f.cmdCancel.Default());
        // Enter presses nothing.
        f.cboPercent[0].SetListIndex(IndexOf(50));
        f.KeyPressed(13);
        EXPECT_TRUE(f.Loaded());
        f.optMethod[2].DoClick();
        EXPECT_TRUE(f.txbWidth.Enabled());
        EXPECT_EQ(f.txbWidth.BackColor, forms::vbWindowBackground);
        EXPECT_FALSE(f.cboPercent[0].Enabled());
        f.cmdCancel.DoClick();
    }));
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(request.width, 640);
    EXPECT_EQ(basOrvikMain::ResizeMode, 5);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ResizeDialog, LargestTryKeepsTheProportionsWithinTheLimits) {
    struct Case {
        int w, h;
        const char* text;
    } cases[] = {
        {640, 480, "(Approx largest try:   5774  by  4330)"},
        {6000, 5000, "(Approx largest try:   6000  by  5000)"},
        {10000, 10, "(Approx largest try:   32760  by  32.7363800801953)"},
        {10, 10000, "(Approx largest try:   32.7363800801953  by  32760)"},
    };
    for (const Case& c : cases) EXPECT_EQ(geometry_ops::LargestTryText(c.w, c.h), c.text) << c.w << " x " << c.h;
}

// A percentage picked in list 0 or 1: accepted with its size, or refused with a message and the
// list back on its last good item.
TEST_F(ResizeDialog, PercentChoicesGiveTheirSizeOrAreRefused) {
    struct Case {
        int w, h, list, percent;
        const char* remark;  // nullptr: refused
        const char* message;
    } cases[] = {
        {645, 100, 0, 10, "(64 x 10)", nullptr},
        {10, 10, 0, 15, "(2 x 2)", nullptr},
        {640, 480, 1, 200, "(905 x 679)", nullptr},
        {640, 480, 1, 50, "(453 x 339)", nullptr},
        {2500, 2500, 0, 200, "(5000 x 5000)", nullptr},
        {2500, 2500, 0, 201, nullptr, kM1},
        {5, 5, 0, 10, nullptr, kM2},
        {16381, 1, 0, 200, nullptr, kM3},
        {10000, 10, 0, 600, nullptr, kM5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " " + std::to_string(c.percent) + "%");
        boxes.clear();
        Open(c.w, c.h, [&](frmOrvikResize& f) {
            f.optMethod[c.list].DoClick();
            f.cboPercent[c.list].SetListIndex(IndexOf(c.percent));
            if (c.remark) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(f.lblRemarks[c.list].Caption(), c.remark);
                EXPECT_EQ(f.cboPercent[c.list].Text(), std::to_string(c.percent));
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0], c.message);
                EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
                EXPECT_EQ(f.cboPercent[c.list].Text(), "100");
                EXPECT_EQ(f.lblRemarks[c.list].Caption(), "(" + std::to_string(c.w) + " x " + std::to_string(c.h) + ")");
            }
            f.cmdCancel.DoClick();
        });
    }
}

TEST_F(ResizeDialog, OkReturnsTheSizeModeAndChoiceOrNothingForAnUnchangedSize) {
    // Unchanged: 100 % in the chosen list, or the boxes at the canvas size.
    for (int method : {0, 1, 2}) {
        Open(300, 200, [&](frmOrvikResize& f) {
            f.optMethod[method].DoClick();
            f.cmdOK.DoClick();
        });
        EXPECT_FALSE(request.applied) << method;
        EXPECT_EQ(request.width, 300);
        EXPECT_EQ(request.height, 200);
    }
    Open(300, 200, [&](frmOrvikResize& f) {
        f.cboPercent[0].SetListIndex(IndexOf(50));
        f.cboResizeMode.SetListIndex(3);
        f.optUseGDI[1].DoClick();
        f.KeyPressed(27);  // Escape: OK
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(request.width, 150);
    EXPECT_EQ(request.height, 100);
    EXPECT_EQ(basOrvikMain::ResizeMode, 3);
    EXPECT_FALSE(request.useGdiplus);
    // The mode is restored at the next opening; the imaging choice is not.
    Open(300, 200, [&](frmOrvikResize& f) {
        EXPECT_EQ(f.cboResizeMode.ListIndex(), 3);
        EXPECT_TRUE(f.optUseGDI[0].Value());
        f.optMethod[2].DoClick();
        f.ckbAutoAspectRatio.SetValue(forms::vbUnchecked);
        f.txbWidth.SetText("640");
        f.txbWidth.LostFocus.Raise();
        f.txbHeight.SetText("7");
        f.txbHeight.LostFocus.Raise();
        f.cmdOK.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(request.width, 640);
    EXPECT_EQ(request.height, 7);
    EXPECT_TRUE(request.useGdiplus);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ResizeDialog, TypedSizesFollowTheAspectTickAndStayWithinTheLimits) {
    // With the tick: the other side in proportion; an empty width gives 1 and then both back.
    Open(640, 480, [&](frmOrvikResize& f) {
        f.optMethod[2].DoClick();
        // Only digits and Backspace are typed.
        f.txbWidth.SetText("");
        for (int k : {'1', 'x', '2', '-', '8'}) f.txbWidth.TypeChar(k);
        EXPECT_EQ(f.txbWidth.Text(), "128");
        f.txbWidth.LostFocus.Raise();
        EXPECT_EQ(f.txbHeight.Text(), "96");
        f.txbWidth.SetText("");
        std::vector<std::string> heights;
        f.txbHeight.Change.Connect([&] { heights.push_back(f.txbHeight.Text()); });
        f.txbWidth.LostFocus.Raise();
        EXPECT_EQ(heights, (std::vector<std::string>{"1", "480"}));
        EXPECT_EQ(f.txbWidth.Text(), "640");
        // Past the area: M4w and both back.
        f.txbWidth.SetText("9999");
        f.txbWidth.LostFocus.Raise();
        EXPECT_EQ(f.txbWidth.Text(), "640");
        EXPECT_EQ(f.txbHeight.Text(), "480");
        f.cmdCancel.DoClick();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kM4w);
    EXPECT_EQ(titles[0], "Orvik Paint");  // no title of its own
    boxes.clear();
    // A side the proportion takes past 32,760 is refused, not returned.
    Open(1, 2000, [&](frmOrvikResize& f) {
        f.optMethod[2].DoClick();
        f.txbWidth.SetText("20");
        f.txbWidth.LostFocus.Raise();
        EXPECT_EQ(f.txbWidth.Text(), "1");
        EXPECT_EQ(f.txbHeight.Text(), "2000");
        // Set by code past the check of the box: OK refuses it too and stays open.
        f.txbHeight.SetText("40000");
        f.cmdOK.DoClick();
        EXPECT_TRUE(f.Loaded());
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{kM3, kM3}));
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(request.height, 2000);
    boxes.clear();
    // Without the tick: 0 becomes 1; the tick put back resets both boxes.
    Open(640, 480, [&](frmOrvikResize& f) {
        f.optMethod[2].DoClick();
        f.ckbAutoAspectRatio.SetValue(forms::vbUnchecked);
        f.txbWidth.SetText("0");
        f.txbWidth.LostFocus.Raise();
        EXPECT_EQ(f.txbWidth.Text(), "1");
        f.txbHeight.SetText("9");
        f.ckbAutoAspectRatio.SetValue(forms::vbChecked);
        EXPECT_EQ(f.txbWidth.Text(), "640");
        EXPECT_EQ(f.txbHeight.Text(), "480");
        f.cmdCancel.DoClick();
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ResizeDialog, WithoutTheImagingLibraryItsChoiceIsOffAndReturnsZero) {
    basOrvikMain::GDIplusAvailable = 0;
    Open(100, 100, [&](frmOrvikResize& f) {
        EXPECT_FALSE(f.optUseGDI[0].Enabled());
        EXPECT_TRUE(f.optUseGDI[1].Value());
        f.cboPercent[0].SetListIndex(IndexOf(20));
        f.cmdOK.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(request.width, 20);
    EXPECT_FALSE(request.useGdiplus);
}

}  // namespace test_frmOrvikResize
