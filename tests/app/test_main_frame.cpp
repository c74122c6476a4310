// The main frame seam: loaded only while the frame is.
#include <gtest/gtest.h>

#include "app/IMainFrame.h"
#include "tests/test_util/stand_in_frame.h"

namespace test_main_frame {

namespace {

using testutil::StandInFrame;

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

}  // namespace

}  // namespace test_main_frame
