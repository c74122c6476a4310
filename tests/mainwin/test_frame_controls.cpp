// The frame is the main frame while it is loaded, and holds the tool option controls.
#include <gtest/gtest.h>

#include <utility>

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

template <class T>
void ExpectRange(const forms::ControlArray<T>& a, int lo, int hi, const char* name) {
    EXPECT_EQ(a.LBound(), lo) << name;
    EXPECT_EQ(a.UBound(), hi) << name;
    EXPECT_EQ(a.Count(), hi - lo + 1) << name;
}

TEST(FrameControls, ToolOptionArraysHaveTheirIndexesAndGroupsTheirSizes) {
    frmOrvikmain f;
    ExpectRange(f.cboPolygonSetting, 0, 3, "cboPolygonSetting");
    ExpectRange(f.optBrushStyle, 0, 8, "optBrushStyle");
    ExpectRange(f.optEraseOrFilterPixels, 0, 1, "optEraseOrFilterPixels");
    ExpectRange(f.optPolygonDrawMethod, 0, 1, "optPolygonDrawMethod");
    ExpectRange(f.optFillPattern, 0, 9, "optFillPattern");
    ExpectRange(f.optLineType, 0, 10, "optLineType");
    ExpectRange(f.optRectangleType, 0, 4, "optRectangleType");
    ExpectRange(f.optOvalType, 0, 1, "optOvalType");
    ExpectRange(f.optLassoFillMode, 0, 1, "optLassoFillMode");
    ExpectRange(f.cmdStampLoad, 0, 1, "cmdStampLoad");
    ExpectRange(f.cmdAdjPolygonAngle, 0, 1, "cmdAdjPolygonAngle");
    // The lower floors count a group's options through the frame.
    using O = IMainFrame::ToolOption;
    const std::pair<O, int> groups[] = {{O::BrushStyle, 9}, {O::EraseOrFilterPixels, 2}, {O::PolygonDrawMethod, 2},
                                        {O::FillPattern, 10}, {O::LineType, 11},         {O::RectangleType, 5},
                                        {O::OvalType, 2},     {O::LassoFillMode, 2}};
    for (const auto& [group, size] : groups) EXPECT_EQ(f.ToolOptionCount(group), size) << static_cast<int>(group);
}

}  // namespace

}  // namespace test_frame_controls
