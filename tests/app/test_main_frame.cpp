// The main frame seam: loaded only while the frame is, and its control arrays.
#include <gtest/gtest.h>

#include "app/IMainFrame.h"
#include "tests/test_util/stand_in_frame.h"

namespace test_main_frame {

namespace {

using testutil::StandInFrame;

template <class T>
void ExpectRange(const forms::ControlArray<T>& a, int lo, int hi, const char* name) {
    EXPECT_EQ(a.LBound(), lo) << name;
    EXPECT_EQ(a.UBound(), hi) << name;
    EXPECT_EQ(a.Count(), hi - lo + 1) << name;
}

TEST(MainFrame, LoadedOnlyWhileTheFrameIsLoaded) {
    EXPECT_EQ(IMainFrame::Current(), nullptr);
    StandInFrame frame;
    EXPECT_EQ(IMainFrame::Current(), nullptr);  // made, not loaded yet
    frame.Load();
    EXPECT_EQ(IMainFrame::Current(), &frame);
    frame.Unload();
    EXPECT_EQ(IMainFrame::Current(), nullptr);
}

TEST(MainFrame, AnotherMDIFormIsNoMainFrame) {
    forms::MDIForm plain;
    plain.Load();
    ASSERT_EQ(forms::TheMDIForm(), &plain);
    EXPECT_EQ(IMainFrame::Current(), nullptr);
    plain.Unload();
}

TEST(MainFrame, ControlArraysHaveTheirIndexes) {
    StandInFrame f;
    ExpectRange(f.lblStatusPanel, 0, 4, "lblStatusPanel");
    ExpectRange(f.cmdMode, 0, 1, "cmdMode");
    ExpectRange(f.cmdZoom, 0, 5, "cmdZoom");
    ExpectRange(f.cmdEditTB, 0, 10, "cmdEditTB");
    ExpectRange(f.cmdRotate, 0, 3, "cmdRotate");
    for (auto* pair : {&f.imgUpperLeft, &f.imgLowerRight, &f.imgPanoramic, &f.imgFullScreenView})
        ExpectRange(*pair, 0, 1, "image pair");
    ExpectRange(f.imgTools, 0, 19, "imgTools");
    ExpectRange(f.shpTool, 0, 1, "shpTool");
    ExpectRange(f.picColorToUse, 0, 1, "picColorToUse");
    ExpectRange(f.PicRGB, 0, 2, "PicRGB");
    ExpectRange(f.fraOption, 0, 12, "fraOption");
    // The tool option arrays are the main window's own (tests/mainwin/test_frame_controls.cpp).

    // The containers keep the design's gaps.
    EXPECT_EQ(f.picContainer.LBound(), 1);
    EXPECT_EQ(f.picContainer.UBound(), 11);
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(f.picContainer.Exists(i), i == 1 || i == 2 || i == 5 || i == 8 || i == 10 || i == 11) << i;
}

}  // namespace

}  // namespace test_main_frame
