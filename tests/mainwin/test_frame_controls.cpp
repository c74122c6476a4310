// The frame is the main frame while it is loaded.
#include <gtest/gtest.h>

#include "mainwin/frmOrvikmain.h"

namespace test_frame_controls {

namespace {

TEST(FrameControls, TheFrameIsTheMainFrameWhileLoaded) {
    frmOrvikmain f;
    f.Load();
    EXPECT_EQ(IMainFrame::Current(), &f);
    f.Unload();
    EXPECT_EQ(IMainFrame::Current(), nullptr);
}

}  // namespace

}  // namespace test_frame_controls
