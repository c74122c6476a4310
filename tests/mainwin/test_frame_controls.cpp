// The frame is the main frame while it is loaded, holds the controls of its bars, panels and tool
// options, and shows on them what the lower floors ask for through IMainFrame.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <tuple>
#include <utility>
#include <vector>

#include "app/basOrvikMDIPublic.h"
#include "mainwin/frmOrvikmain.h"
#include "platform/gdi/gdi.h"
#include "tests/mainwin/frame_fixture.h"

namespace test_frame_controls {

namespace {

TEST(FrameControls, TheFrameIsTheMainFrameWhileLoaded) {
    // A settings folder of its own: the frame reads its settings when it loads and writes them
    // when it unloads.
    testutil::WorkFolder work{"orvik_frame_main_"};
    testutil::Restore kept;
    kept.Set(basOrvikMain::ProgramFolder, work.dir);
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

TEST(FrameControls, ControlArraysHaveTheirIndexes) {
    frmOrvikmain f;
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
    // The containers keep the design's gaps.
    EXPECT_EQ(f.picContainer.LBound(), 1);
    EXPECT_EQ(f.picContainer.UBound(), 11);
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(f.picContainer.Exists(i), i == 1 || i == 2 || i == 5 || i == 8 || i == 10 || i == 11) << i;
}

// ---- What the lower floors show through IMainFrame, on the frame's own controls ----

using FrameViewTest = frame_test::FrameTest;

TEST_F(FrameViewTest, StatusPanelsAndTheSDIMark) {
    frmOrvikmain& f = Frame();
    IMainFrame& m = f;
    m.SetStatusText(3, "64 x 48");
    EXPECT_EQ(f.lblStatusPanel[3].Caption(), "64 x 48");
    EXPECT_EQ(m.StatusText(3), "64 x 48");
    m.SetStatusBold(2, true);
    EXPECT_TRUE(f.lblStatusPanel[2].FontBold);
    m.SetStatusBold(2, false);
    EXPECT_FALSE(f.lblStatusPanel[2].FontBold);
    for (auto [sdi, text, colour] : {std::tuple{int16_t(-1), "SDI", 0x808080u}, {int16_t(0), "MDI", 0x000000u}}) {
        basOrvikMDIPublic::SDIOnly = sdi;
        m.ShowSDIStatus();
        EXPECT_EQ(f.lblStatusPanel[1].Caption(), text);
        EXPECT_EQ(uint32_t(f.lblStatusPanel[1].ForeColor), colour) << text;
    }
    // The first panel's text keeps off the left of its client area, and its right end stays
    // inside it, at every width of the frame (the narrow frame shows that panel alone).
    for (int width : {15000, 9000}) {
        f.SetWidth(width);
        const int inner = forms::PixelsToTwips(f.picStatusPanel[0].InnerWidthPixels());
        EXPECT_GT(f.lblStatusPanel[0].Left(), 0) << width;
        EXPECT_LE(f.lblStatusPanel[0].Left() + f.lblStatusPanel[0].Width(), inner) << width;
    }
    m.SetProgress(42);
    EXPECT_EQ(f.Progress.value(), 42);
    m.SetProgress(0);
    EXPECT_EQ(f.Progress.value(), 0);
}

// A box as drawn, 0x00BBGGRR at (x, y).
struct Drawn {
    QImage img;
    explicit Drawn(forms::Control& c) : img(c.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32)) {}
    uint32_t operator()(int x, int y) const {
        const QRgb c = img.pixel(x, y);
        return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
    }
};

// The tool bar and the status bar as drawn, after the frame was made narrow and wide again: each
// bar's face is grey along its left edge and the status bar's along its top, where no button or
// panel stands, and each shown panel's sunken edge runs along all four sides.
TEST_F(FrameViewTest, StatusPanelsShowTheirWholeEdgeAtEveryWidth) {
    frmOrvikmain& f = Frame();
    auto sys = [](int index) { return gdi::GetSysColor(index) & 0xFFFFFF; };
    const uint32_t shadow = sys(gdi::COLOR_BTNSHADOW), light = sys(gdi::COLOR_BTNHIGHLIGHT);
    for (int width : {9000, 15000, 20000}) {
        SCOPED_TRACE(width);
        f.SetWidth(width);
        forms::DoEvents();
        for (forms::PictureBox* face : {&f.picToolBar, &f.picStatusBar}) {
            const Drawn at(*face);
            for (int y = 0; y < at.img.height(); ++y) ASSERT_EQ(at(0, y), 0xC0C0C0u) << "the face at y = " << y;
        }
        const Drawn at(f.picStatusBar);
        for (int x = 0; x < at.img.width(); ++x) ASSERT_EQ(at(x, 0), 0xC0C0C0u) << "the face at x = " << x;
        for (int i = 0; i < 5; ++i) {
            if (!f.picStatusPanel[i].Visible()) continue;
            SCOPED_TRACE(i);
            const QRect r = f.picStatusPanel[i].Widget()->geometry();
            ASSERT_GT(r.width(), 8);
            for (int x = r.left(); x < r.right() - 1; ++x) {
                ASSERT_EQ(at(x, r.top()), shadow) << "top edge at x = " << x;
                ASSERT_EQ(at(x, r.bottom()), light) << "bottom edge at x = " << x;
            }
            for (int y = r.top(); y < r.bottom() - 1; ++y) {
                ASSERT_EQ(at(r.left(), y), shadow) << "left edge at y = " << y;
                ASSERT_EQ(at(r.right(), y), light) << "right edge at y = " << y;
            }
            // The label fills the client area inside the two-pixel edge (the first one's text a
            // pixel further in), so that centred text stands in the middle of the panel.
            QWidget* label = f.lblStatusPanel[i].Widget();
            const QRect l(label->mapTo(f.picStatusPanel[i].Widget(), QPoint(0, 0)), label->size());
            EXPECT_EQ(l.left(), i == 0 ? 3 : 2);
            EXPECT_EQ(l.top(), 2);
            EXPECT_EQ(l.right(), r.width() - 3);
            EXPECT_EQ(l.bottom(), r.height() - 3);
        }
    }
    EXPECT_TRUE(f.picStatusPanel[4].Visible());
}

// The pixel magnifier: a 128-pixel drawing area inside the grid's flat border, and every
// control of the panel inside its client area.
TEST_F(FrameViewTest, PixelGridPanelFitsItsClientArea) {
    frmOrvikmain& f = Frame();
    EXPECT_EQ(f.PicGrid.InnerWidthPixels(), 128);
    EXPECT_EQ(f.PicGrid.InnerHeightPixels(), 128);
    const int w = f.picGridContainer.InnerWidthPixels(), h = f.picGridContainer.InnerHeightPixels();
    EXPECT_EQ(w, 130);
    std::vector<forms::Control*> inside = {&f.PicGrid, &f.lblRGB, &f.picGridColor};
    for (int i = 0; i < 3; ++i) inside.push_back(&f.PicRGB[i]);
    for (size_t i = 0; i < inside.size(); ++i) {
        SCOPED_TRACE(i);
        const forms::Control* c = inside[i];
        EXPECT_GE(c->Left(), 0);
        EXPECT_LE(forms::TwipsToPixels(c->Left() + c->Width()), w);
        EXPECT_LE(forms::TwipsToPixels(c->Top() + c->Height()), h);
    }
    EXPECT_EQ(forms::TwipsToPixels(f.picGridColor.Width()), 14);
    EXPECT_EQ(forms::TwipsToPixels(f.PicRGB[2].Height()), 12);
}

TEST_F(FrameViewTest, ButtonsToolFrameAndPixelSwatches) {
    frmOrvikmain& f = Frame();
    IMainFrame& m = f;
    m.SetRotateButtonsEnabled(false);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.cmdRotate[i].Enabled()) << i;
    for (bool on : {true, false}) {
        m.SetEditButtonEnabled(6, on);
        m.SetEditButtonEnabled(7, !on);
        EXPECT_EQ(f.cmdEditTB[6].Enabled(), on);
        EXPECT_EQ(f.cmdEditTB[7].Enabled(), !on);
    }
    for (bool live : {false, true}) {
        m.ShowQuickScrollButtons(live);
        m.ShowFullScreenViewButton(live);
        for (auto* pair : {&f.imgUpperLeft, &f.imgLowerRight, &f.imgPanoramic, &f.imgFullScreenView}) {
            EXPECT_EQ((*pair)[0].Visible(), live);
            EXPECT_EQ((*pair)[1].Visible(), !live);
        }
    }
    // The two frames round the chosen tool's image, 10 and 25 twips out.
    for (int tool : {4, 9}) {
        m.FrameTool(tool);
        EXPECT_TRUE(f.shpTool[0].Visible() && f.shpTool[1].Visible()) << tool;
        EXPECT_EQ(f.shpTool[0].Left(), f.imgTools[tool].Left() - 10) << tool;
        EXPECT_EQ(f.shpTool[0].Top(), f.imgTools[tool].Top() - 10) << tool;
        EXPECT_EQ(f.shpTool[1].Left(), f.imgTools[tool].Left() - 25) << tool;
        EXPECT_EQ(f.shpTool[1].Top(), f.imgTools[tool].Top() - 25) << tool;
    }
    m.HideToolFrame();
    EXPECT_FALSE(f.shpTool[0].Visible() || f.shpTool[1].Visible());
    m.SetToolChosen(5, true);
    EXPECT_EQ(f.imgTools[5].Appearance(), 1);
    EXPECT_TRUE(m.ToolChosen(5));
    EXPECT_FALSE(m.ToolChosen(20));  // no such tool
    // The pointer's colour whole and split into its red, green and blue parts.
    m.ShowPixelColor(0x3060C0, "RGB(192, 96, 48)");
    EXPECT_EQ(f.lblRGB.Caption(), "RGB(192, 96, 48)");
    EXPECT_EQ(uint32_t(f.picGridColor.BackColor), 0x3060C0u);
    EXPECT_EQ(uint32_t(f.PicRGB[0].BackColor), 0x0000C0u);
    EXPECT_EQ(uint32_t(f.PicRGB[1].BackColor), 0x006000u);
    EXPECT_EQ(uint32_t(f.PicRGB[2].BackColor), 0x300000u);
    EXPECT_EQ(&m.PixelGridBox(), &f.PicGrid);
    m.SetDrawingColor(1, 0x123456);
    EXPECT_EQ(uint32_t(f.picColorToUse[1].BackColor), 0x123456u);
    EXPECT_EQ(m.DrawingColor(1), 0x123456u);
    m.ShowShadowButton(false);
    EXPECT_FALSE(f.picContainer[11].Visible());
}

TEST_F(FrameViewTest, DockingRoomLiesBetweenTheBarsBesideTheLeftPanel) {
    frmOrvikmain& f = Frame();
    IMainFrame& m = f;
    f.SetWindowState(forms::vbMaximized);
    forms::DoEvents();
    ASSERT_TRUE(m.PaintModeShown());
    // The tool bar and the progress strip stack at the top, the status bar at the bottom.
    const IMainFrame::DockingRoom room = m.DockingRoomBesideLeftPanel();
    EXPECT_EQ(room.Top, f.picToolBar.Height() + f.Progress.Height());
    EXPECT_EQ(room.Height, f.picStatusBar.Top() - room.Top);
    EXPECT_GT(room.Height, 0);
    EXPECT_EQ(room.LeftPanelWidth, f.picContainerLeft.Width());
    EXPECT_GT(room.LeftPanelWidth, 0);
    EXPECT_EQ(room.LeftPanelHeight, f.picContainerLeft.Height());
    // View mode hides the left panel: nothing to dock beside.
    f.cmdMode_Click(0);
    forms::DoEvents();
    EXPECT_FALSE(m.PaintModeShown());
    EXPECT_EQ(m.DockingRoomBesideLeftPanel().LeftPanelWidth, 0);
}

}  // namespace

}  // namespace test_frame_controls
