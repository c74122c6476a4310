// The adjust-edges dialog shown by name, driven through the forms hooks: its lists and texts,
// the answers and refusals of OK as a table, the remembered choices and Esc.
#include "effects/frmOrvikAdjustEdge.h"

#include <gtest/gtest.h>

#include "effects/resize_request.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_frmOrvikAdjustEdge {

using namespace fxdlg;

constexpr const char* kNoValue = "No adjustment value selected yet";
constexpr const char* kBelow = "Cannot adjust width or height to below minimum set (min 1)";
constexpr const char* kArea = "This will result width x height exceeding the threshhold set (25,000,000";
constexpr const char* kSide = "Width or height over the maximum set (32760 pixels)";

class AdjustEdgeDialog : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        keep.Keep(basOrvikMain::AdjustEdgeLastDirection);
        keep.Keep(basOrvikMain::AdjustEdgeLastAdjustment);
        basOrvikMain::AdjustEdgeLastDirection = -1;
        basOrvikMain::AdjustEdgeLastAdjustment = -1;
        CollectBoxes();
    }
    // The canvas size alone matters: the request's size is what the dialog checks. The answer
    // fields start stale.
    void Open(int w, int h, const std::function<void(frmOrvikAdjustEdge&)>& drive) {
        Image(1, 1, [](int, int) { return 0u; });
        request = AdjustEdgeRequest{.width = w, .height = h, .direction = EdgeAllSides, .pixels = 99};
        ShowWith<frmOrvikAdjustEdge>("frmOrvikAdjustEdge", request, drive);
    }
    // The answer as "direction/pixels"; "" without pixels.
    std::string Answered() const {
        return request.pixels == 0 ? "" : std::to_string(request.direction) + "/" + std::to_string(request.pixels);
    }
    AdjustEdgeRequest request;
};

TEST_F(AdjustEdgeDialog, OpensWithItsListsAndTexts) {
    Open(300, 200, [&](frmOrvikAdjustEdge& f) {
        EXPECT_TRUE(request.applied);
        EXPECT_EQ(f.Caption(), "Adjust Edge");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.fraResize[0].Caption(), "(Memo:  Maximum of W * H = 25,000,000 pixels)");
        EXPECT_EQ(f.cboEdgeDirection.ListCount(), 9);
        EXPECT_EQ(f.cboEdgeDirection.Text(), "Left");
        EXPECT_EQ(f.cboEdgeDirection.List(8), "All Sides");
        EXPECT_EQ(f.cboEdgeAdjustment.ListCount(), 201);
        EXPECT_EQ(f.cboEdgeAdjustment.List(0), "-100");
        EXPECT_EQ(f.cboEdgeAdjustment.List(200), "100");
        EXPECT_EQ(f.cboEdgeAdjustment.Text(), "0");
        EXPECT_EQ(f.lblRemarks.Caption(),
                  "Remarks:   Alternatively you may run \"Resize\" and choose to adjust edges from dropdown options "
                  "there, if you are to adjust for a great number of pixels.");
        EXPECT_TRUE(f.cmdOK.Cancel());
        EXPECT_FALSE(f.cmdOK.Default());
        // With "0": a message, the dialog stays.
        f.cmdOK.DoClick();
        EXPECT_TRUE(f.Loaded());
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(boxes, std::vector<std::string>{kNoValue});
    EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(Answered(), "");
    // The defaults chosen at opening are stored as the user's picks would be.
    EXPECT_EQ(basOrvikMain::AdjustEdgeLastDirection, 0);
    EXPECT_EQ(basOrvikMain::AdjustEdgeLastAdjustment, 100);
}

// OK with a direction and a number: the answer, or the refusal that keeps the dialog open.
TEST_F(AdjustEdgeDialog, OkAnswersOrRefusesBySizeAsATable) {
    struct Case {
        int w, h, direction, n;
        const char* answer;   // nullptr: refused
        const char* message;
    } cases[] = {
        {5, 9, 0, -5, nullptr, kBelow},
        {5, 9, 0, -4, "0/-4", nullptr},
        {6, 6, 8, -3, nullptr, kBelow},
        {5000, 4900, 6, 100, nullptr, kArea},
        {5000, 4800, 6, 100, "6/100", nullptr},
        // Only the sides a direction changes are tested.
        {1, 10, 2, -5, "2/-5", nullptr},
        {10, 1, 0, -5, "0/-5", nullptr},
        {10, 10, 5, 25, "5/25", nullptr},
        {10, 10, 7, -4, "7/-4", nullptr},
        {10, 10, 7, -5, nullptr, kBelow},
        // No side past 32,760 either, even within the area.
        {32760, 700, 1, 100, nullptr, kSide},
        {32700, 700, 1, 60, "1/60", nullptr},
        {700, 32760, 3, 1, nullptr, kSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " dir " + std::to_string(c.direction) +
                     " by " + std::to_string(c.n));
        boxes.clear();
        bool stayed = false;
        Open(c.w, c.h, [&](frmOrvikAdjustEdge& f) {
            f.cboEdgeDirection.SetListIndex(c.direction);
            f.cboEdgeAdjustment.SetListIndex(c.n + 100);
            f.KeyPressed(27);  // Escape: OK
            stayed = f.Loaded();
            if (stayed) f.cmdCancel.DoClick();
        });
        if (c.answer) {
            EXPECT_FALSE(stayed);
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(request.applied);
            EXPECT_EQ(Answered(), c.answer);
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
            EXPECT_FALSE(request.applied);
            EXPECT_EQ(Answered(), "");
        }
    }
}

TEST_F(AdjustEdgeDialog, ChoicesAreRememberedEvenAfterCancel) {
    Open(100, 100, [&](frmOrvikAdjustEdge& f) {
        f.cboEdgeDirection.SetListIndex(3);
        f.cboEdgeAdjustment.SetListIndex(107);
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(Answered(), "");
    EXPECT_EQ(basOrvikMain::AdjustEdgeLastDirection, 3);
    EXPECT_EQ(basOrvikMain::AdjustEdgeLastAdjustment, 107);
    Open(100, 100, [&](frmOrvikAdjustEdge& f) {
        EXPECT_EQ(f.cboEdgeDirection.Text(), "Bottom");
        EXPECT_EQ(f.cboEdgeAdjustment.Text(), "7");
        f.cmdOK.DoClick();
    });
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(Answered(), "3/7");
}

}  // namespace test_frmOrvikAdjustEdge
