// The frame editor's toolbox, brush size, colour box and Allow Antialias, and what it does with
// the canvas's events: the tool each image chooses, the readouts of status panel 3, colour picks,
// the Apply buttons, the region tools after a paste, and a stroke painted with the mouse.
#include <string>
#include <vector>

#include "tests/animation/editimage_window_fixture.h"

namespace test_editimage_tools {

namespace {

using namespace anim_test;
using E = frmOrvikGIFaniEditImage;

// Mouse buttons as the canvas events take them; Press, MoveTo and Release default to the left one,
// so the tests name R just where the right button matters.
constexpr int L = forms::vbLeftButton, R = forms::vbRightButton;

// These three raise the canvas's own mouse events with no shift keys held. The coordinates are
// display pixels, so a caller must multiply image coordinates by the magnification: image x 6 at
// 300 % is passed as 18.
void Press(E& e, float x, float y, int button = L) { e.Viewport.picDisp.MouseDown.Raise(button, 0, x, y); }
void MoveTo(E& e, float x, float y, int button = L) { e.Viewport.picDisp.MouseMove.Raise(button, 0, x, y); }
void Release(E& e, float x, float y, int button = L) { e.Viewport.picDisp.MouseUp.Raise(button, 0, x, y); }

// Counts over images 0 to 15, the Clear All Tools image included. A result of 1 beside a check on
// one image therefore proves that no other image is raised with it.
int RaisedCount(E& e) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += e.imgTools[i].Appearance() == 1;
    return n;
}

// ---- The toolbox ----

TEST_F(EditorWindowTest, EachToolImageChoosesItsCanvasToolAndASecondClickReleasesIt) {
    // The position in this list is the index of the toolbox image, so the order must match the
    // toolbox. Image 15 is left out because it chooses no tool.
    const int32_t expected[15] = {
        CanvasOpPaint,       CanvasOpErase,           CanvasOpFill,          CanvasOpPolygon,
        CanvasOpLine,        CanvasOpArc,             CanvasOpRectangle,     CanvasOpFilledRectangle,
        CanvasOpOval,        CanvasOpFilledOval,      CanvasOpRectangleRegion, CanvasOpOvalRegion,
        CanvasOpSpray,       CanvasOpReplaceColor,    CanvasOpColorPicker,
    };
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        for (int i = 0; i < 15; ++i) {
            // A leftover text is planted first; without it the check for an empty panel would pass
            // even if the click did not clear the readout.
            e.lblStatusPanel[3].SetCaption("readout");
            // Raising the event, rather than calling imgTools_Click, also checks that the image is
            // connected to its handler.
            e.imgTools[i].Click.Raise();
            EXPECT_EQ(e.Viewport.CanvasOp(), expected[i]) << i;
            EXPECT_EQ(e.imgTools[i].Appearance(), 1) << i;
            EXPECT_EQ(RaisedCount(e), 1) << i;
            EXPECT_EQ(Panel(e, 3), "") << i;
            // The highlight: the inner box 10 twips, the outer 25 twips around the image.
            EXPECT_TRUE(e.shpTool[0].Visible()) << i;
            EXPECT_TRUE(e.shpTool[1].Visible()) << i;
            EXPECT_EQ(e.shpTool[0].Left(), e.imgTools[i].Left() - 10) << i;
            EXPECT_EQ(e.shpTool[0].Top(), e.imgTools[i].Top() - 10) << i;
            EXPECT_EQ(e.shpTool[1].Left(), e.imgTools[i].Left() - 25) << i;
            EXPECT_EQ(e.shpTool[1].Top(), e.imgTools[i].Top() - 25) << i;
            // The widths come from image 0 whichever tool is raised. The inner box starts 10 twips
            // to the left and is 25 wider, so it ends 15 past the right edge; the outer starts 25
            // to the left and is 60 wider, ending 35 past it.
            EXPECT_EQ(e.shpTool[0].Width(), e.imgTools[0].Width() + 25);
            EXPECT_EQ(e.shpTool[1].Width(), e.imgTools[0].Width() + 60);
            // The second click returns the canvas to hand scrolling. It also leaves the toolbox
            // empty, so the next pass starts from a state where nothing is raised.
            e.imgTools[i].Click.Raise();
            EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll) << i;
            EXPECT_EQ(RaisedCount(e), 0) << i;
            EXPECT_FALSE(e.shpTool[0].Visible()) << i;
            EXPECT_FALSE(e.shpTool[1].Visible()) << i;
        }
    });
}

TEST_F(EditorWindowTest, ChoosingAnotherToolReleasesTheFirst) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.imgTools_Click(12);
        // The second choice comes without a click to release image 12, so the toolbox itself must
        // lower the old image and move the highlight to the new one.
        e.imgTools_Click(9);
        EXPECT_EQ(e.imgTools[12].Appearance(), 0);
        EXPECT_EQ(e.imgTools[9].Appearance(), 1);
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpFilledOval);
        EXPECT_EQ(e.shpTool[0].Left(), e.imgTools[9].Left() - 10);
    });
}

TEST_F(EditorWindowTest, ClearAllToolsIsNeverRaised) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        // A tool is raised first so that the clear has something to release; otherwise the checks
        // on the canvas tool and highlight would hold without it doing anything.
        e.imgTools_Click(3);
        ASSERT_EQ(e.Viewport.CanvasOp(), CanvasOpPolygon);
        // Two clicks are needed to tell a clear from a toggle: the first finds the polygon tool
        // raised, the second finds nothing raised, and a plain toggle would raise image 15 on one
        // of them.
        for (int k = 0; k < 2; ++k) {
            e.imgTools[15].Click.Raise();
            EXPECT_EQ(e.imgTools[15].Appearance(), 0) << k;
            EXPECT_EQ(RaisedCount(e), 0) << k;
            EXPECT_FALSE(e.shpTool[0].Visible()) << k;
            EXPECT_FALSE(e.shpTool[1].Visible()) << k;
            EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll) << k;
        }
        // Through the toggle itself, as other commands may call it.
        e.ToggleTool(15);
        EXPECT_EQ(e.imgTools[15].Appearance(), 0);
        EXPECT_FALSE(e.shpTool[0].Visible());
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll);
    });
}

TEST_F(EditorWindowTest, WithoutAnImageNoToolIsChosen) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // Emptying the picture is what makes the choice fail here. The refusal has to be complete:
        // no raised image, no highlight, and the canvas still on hand scrolling.
        e.Viewport.DIB.ClearUp();
        for (int i : {0, 12, 14}) {
            e.imgTools_Click(i);
            EXPECT_EQ(RaisedCount(e), 0) << i;
            EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll) << i;
            EXPECT_FALSE(e.shpTool[0].Visible()) << i;
        }
    });
}

TEST_F(EditorWindowTest, TheCanvasToolFollowsTheRaisedImage) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        // Image -1 stands for no raised image, which must give hand scrolling. The other rows pair
        // an image index with the canvas tool it stands for.
        const struct {
            int image;
            int32_t op;
        } cases[] = {{-1, CanvasOpHandScroll}, {0, CanvasOpPaint}, {6, CanvasOpRectangle}, {11, CanvasOpOvalRegion},
                     {13, CanvasOpReplaceColor}, {14, CanvasOpColorPicker}};
        for (const auto& c : cases) {
            e.ClearAllTools();
            // The appearance is set directly, without a click, so ApplyToolToViewport has to work
            // out the canvas tool from the raised image alone. ClearAllTools must run before this,
            // or the image from the previous row would still be raised.
            if (c.image >= 0) e.imgTools[c.image].SetAppearance(1);
            e.ApplyToolToViewport();
            EXPECT_EQ(e.Viewport.CanvasOp(), c.op) << c.image;
        }
        // The highlight goes only round images 0 to 14.
        e.ClearAllTools();
        // The values sit just outside the valid range: -1 is below it, 15 is the Clear All Tools
        // image and 16 is one past that. The highlight is hidden beforehand, so a visible box
        // could come from nothing but this call.
        for (int bad : {-1, 15, 16}) {
            e.HighlightTool(bad);
            EXPECT_FALSE(e.shpTool[0].Visible()) << bad;
        }
    });
}

TEST_F(EditorWindowTest, AScrollKeepsTheChosenToolShownAndWorking) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // The picture is made large because the test scrolls to (100, 80); a picture that fits the
        // window might leave nothing to scroll.
        UseImage(e, 1200, 900);
        for (int image : {12, 13, 0}) {
            e.imgTools_Click(image);
            // The tool in force is remembered instead of listed, since the test is about it
            // surviving the scroll and not about which tool belongs to which image.
            const int32_t op = e.Viewport.CanvasOp();
            e.Viewport.SetScrollValues(100, 80, true, true);
            EXPECT_EQ(e.imgTools[image].Appearance(), 1) << image;
            EXPECT_TRUE(e.shpTool[0].Visible()) << image;
            EXPECT_TRUE(e.shpTool[1].Visible()) << image;
            EXPECT_EQ(e.Viewport.CanvasOp(), op) << image;
            // An undo's tool restore reads the same choice back.
            e.ApplyToolToViewport();
            EXPECT_EQ(e.Viewport.CanvasOp(), op) << image;
            // Releasing the tool and scrolling back to the corner lets the next image start
            // afresh, and makes its scroll to (100, 80) a real change of position.
            e.imgTools_Click(image);
            e.Viewport.SetScrollValues(0, 0, true, true);
        }
    });
}

TEST_F(EditorWindowTest, TheScrollEventSetsTheZoomButtons) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        // With the three buttons off beforehand, button 0 being on afterwards must be the work of
        // the scroll event, and button 1 still being off shows that the event does not simply
        // enable them together.
        for (int i = 0; i < 3; ++i) e.cmdZoom[i].SetEnabled(false);
        e.Viewport.NotifyScroll.Raise();
        EXPECT_TRUE(e.cmdZoom[0].Enabled());
        EXPECT_FALSE(e.cmdZoom[1].Enabled());
    });
}

// ---- Brush size, Allow Antialias, colour box ----

TEST_F(EditorWindowTest, TheBrushSizeListSetsTheBrushUnlessBusy) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // The list index counts from 0 and the brush size from 1, so index 4 gives size 5. The
        // last value, 19, leaves the brush at 20, which the busy check below relies on.
        for (int i : {0, 4, 19}) {
            e.cboBrushSize.SetListIndex(i);
            EXPECT_EQ(e.Viewport.BrushSize(), i + 1) << i;
        }
        // While Busy is set the list may move without touching the canvas: index 2 would mean size
        // 3, yet the brush has to stay at 20. The list and brush disagree until the index is set
        // to 19 again.
        e.Busy = true;
        e.cboBrushSize.SetListIndex(2);
        e.Busy = false;
        EXPECT_EQ(e.Viewport.BrushSize(), 20);
        // What the list shows at close is what the next opening selects.
        e.cboBrushSize.SetListIndex(19);
    });
    // This is read after Edit returns because the value is stored when the window closes. It is
    // the list index, 19, and not the brush size, 20.
    EXPECT_EQ(basOrvikMain::EditFrameLastBrushSize, 19);
}

TEST_F(EditorWindowTest, AllowAntialiasSwitchesLinesArcsAndOvals) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // The box is checked, cleared and checked again, so the last step shows the settings
        // coming back on after they were off. One box drives five canvas settings, and they must
        // change together.
        const struct {
            int value;
            bool on;
            int16_t lineType;
        } steps[] = {{forms::vbChecked, true, 8}, {forms::vbUnchecked, false, 0}, {forms::vbChecked, true, 8}};
        for (const auto& s : steps) {
            e.ckbAllowAntialias.SetValue(s.value);
            EXPECT_EQ(e.Viewport.LineType(), s.lineType) << s.value;
            EXPECT_EQ(e.Viewport.AllowAntialiasing(), s.on) << s.value;
            EXPECT_EQ(e.Viewport.ArcAntialiasing(), s.on) << s.value;
            EXPECT_EQ(e.Viewport.OvalEnhancement(), s.on) << s.value;
            EXPECT_EQ(e.Viewport.ArcAARoundCap(), s.on) << s.value;
        }
        EXPECT_EQ(e.ckbAllowAntialias.Caption(), "Allow Antialias");
        EXPECT_EQ(e.ckbAllowAntialias.ToolTipText(), "Whether to apply antialiasing in Line, Polygon, Arc and Oval.");
    });
}

TEST_F(EditorWindowTest, TheColourBoxShowsItsColourAsRGB) {
    // Colours are held as 0x00BBGGRR, with red in the lowest byte. So 0x123456 reads as red 0x56 =
    // 86, green 0x34 = 52 and blue 0x12 = 18.
    const struct {
        uint32_t colour;
        const char* text;
    } cases[] = {
        {0x0000FF, "RGB(255, 0, 0)"},
        {0x00FF00, "RGB(0, 255, 0)"},
        {0xFF0000, "RGB(0, 0, 255)"},
        {0x123456, "RGB(86, 52, 18)"},
        {0x000000, "RGB(0, 0, 0)"},
    };
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // This has to come before the loop, because the first mouse move over the box replaces the
        // hint with the colour's value.
        EXPECT_EQ(e.picColorToUse.ToolTipText(), "Selected color (click to see color value)");
        for (const auto& c : cases) {
            e.SetDrawingColor(c.colour);
            EXPECT_EQ(e.Viewport.ColorToUse(), c.colour);
            e.picColorToUse.MouseMove.Raise(0, 0, 2, 2);
            EXPECT_EQ(e.picColorToUse.ToolTipText(), c.text);
            // The list is emptied for each colour so that a size of 1 counts just the message box
            // this click opens.
            boxes.clear();
            e.picColorToUse.MouseUp.Raise(R, 0, 2, 2);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, c.text);
            EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbInformation);
            EXPECT_EQ(boxes[0].title, E::BoxTitle);
        }
        // The box shows its colour.
        e.SetDrawingColor(0x0000FF);
        // The index skips one row and one pixel, to read inside the box and not on its edge. The
        // bitmap holds red in the third byte, the reverse of the drawing colour, so 0x0000FF is
        // expected as 0xFF0000; the mask drops the unused top byte.
        EXPECT_EQ(e.picColorToUse.Bits()[e.picColorToUse.InnerWidthPixels() + 1] & 0xFFFFFF, 0xFF0000u);
    });
}

// ---- Readouts of status panel 3 ----

struct ReadoutCase {
    const char* name;
    std::function<void(ucViewport&)> raise;
    const char* text;
};

TEST_F(EditorWindowTest, TheCanvasMeasurementsShowInPanelThree) {
    // Rectangle corners are inclusive and may come in either order: from (10, 8) to (2, 3) the
    // width is 10 - 2 + 1 = 9 and the height 8 - 3 + 1 = 6. Angles and radii are rounded with
    // halves going to the even number, so 2.5 shows 2 and 3.5 shows 4. Measurements too small to
    // mean anything blank the panel.
    const ReadoutCase cases[] = {
        {"one-pixel rectangle", [](ucViewport& v) { v.DispMeasureRectangle.Raise(3, 3, 3, 3); }, ""},
        {"2 x 1 rectangle", [](ucViewport& v) { v.DispMeasureRectangle.Raise(4, 5, 5, 5); }, "Start [4, 5]   W=2 H=1"},
        {"1 x 2 rectangle", [](ucViewport& v) { v.DispMeasureRectangle.Raise(4, 6, 4, 5); }, "Start [4, 5]   W=1 H=2"},
        {"corners either way", [](ucViewport& v) { v.DispMeasureRectangle.Raise(10, 8, 2, 3); },
         "Start [2, 3]   W=9 H=6"},
        {"line of no length", [](ucViewport& v) { v.DispMeasureLine.Raise(7, 7, 7, 7, 0.0); }, ""},
        {"3-4-5 line", [](ucViewport& v) { v.DispMeasureLine.Raise(0, 0, 3, 4, 53.13); }, "[0,0]  [3,4]   L=5   A=53"},
        {"short diagonal rounds down", [](ucViewport& v) { v.DispMeasureLine.Raise(0, 0, 1, 1, 45.0); },
         "[0,0]  [1,1]   L=1   A=45"},
        {"angle halves go to even", [](ucViewport& v) { v.DispMeasureLine.Raise(10, 2, 0, 2, 2.5); },
         "[10,2]  [0,2]   L=10   A=2"},
        {"angle 3.5 goes up", [](ucViewport& v) { v.DispMeasureLine.Raise(0, 0, 0, 6, 3.5); },
         "[0,0]  [0,6]   L=6   A=4"},
        {"arc", [](ucViewport& v) { v.DispMeasureArc.Raise(5, 20, 45, 20, 25, 20, 20); },
         "[5,20]  [45,20]  C=[25,20]  R=20"},
        {"oval under radius 1", [](ucViewport& v) { v.DispMeasureOval.Raise(10, 20, 0.5f, 1, 1); }, ""},
        {"oval", [](ucViewport& v) { v.DispMeasureOval.Raise(10, 20, 12.4f, 25, 20); }, "[10, 20]  Radius 12   w=25  h=20"},
        {"oval radius half to even", [](ucViewport& v) { v.DispMeasureOval.Raise(1, 2, 2.5f, 5, 5); },
         "[1, 2]  Radius 2   w=5  h=5"},
        {"pointer", [](ucViewport& v) { v.MonitorXYdata.Raise(3, 4, 0x0000FF); }, "x = 3   y = 4   RGB(255, 0, 0)"},
        {"point of click", [](ucViewport& v) { v.DispPointOfClick.Raise(7, 8, 0xFF0000); },
         "Click:  [7, 8]   RGB(0, 0, 255)"},
        {"prospective size", [](ucViewport& v) { v.NotifyDragResizeProforma.Raise(30, 40); }, "30 x 40"},
        {"clear", [](ucViewport& v) { v.DispMeasureClear.Raise(); }, ""},
        {"off the image", [](ucViewport& v) { v.NotifyViewportMouseMove.Raise(); }, ""},
    };
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        for (const ReadoutCase& c : cases) {
            // The planted text makes the rows that expect an empty panel meaningful, as a handler
            // that did nothing would leave "before" standing.
            e.lblStatusPanel[3].SetCaption("before");
            c.raise(e.Viewport);
            EXPECT_EQ(Panel(e, 3), c.text) << c.name;
        }
    });
}

TEST_F(EditorWindowTest, WhileBusyClicksAndPicksAreNotShown) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.SetDrawingColor(0x00FF00);
        e.lblStatusPanel[3].SetCaption("before");
        e.Busy = true;
        e.Viewport.DispPointOfClick.Raise(1, 2, 0);
        // This pick carries red while the drawing colour is green, so a handler that ignored Busy
        // would show up in the colour check below.
        e.Viewport.NotifyClickData.Raise(1, 1, 2, 0x0000FF);
        e.Busy = false;
        EXPECT_EQ(Panel(e, 3), "before");
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x00FF00u);
        // A prospective size needs an image.
        e.Viewport.DIB.ClearUp();
        // Busy is off again by now, so the missing picture is the one thing that can keep "5 x 6"
        // out of the panel.
        e.Viewport.NotifyDragResizeProforma.Raise(5, 6);
        EXPECT_EQ(Panel(e, 3), "before");
    });
}

// ---- Colour picker ----

void FillBlock(clsDIB& d, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) gdi::SetPixelV(d.DIBhDC(), x, y, c);
}

TEST_F(EditorWindowTest, TheColourPickerTakesTheLeftClickedColourOnly) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        FillBlock(e.Viewport.DIB, 5, 5, 5, 5, 0x0000FF);
        FillBlock(e.Viewport.DIB, 20, 5, 5, 5, 0xFF0000);
        e.RepaintViewport();
        e.SetDrawingColor(0x00FF00);
        e.imgTools_Click(14);
        ASSERT_EQ(e.Viewport.CanvasOp(), CanvasOpColorPicker);
        // The right click lands inside the blue block (columns 20 to 24, rows 5 to 9) while the
        // drawing colour is green. Blue afterwards would mean that the right button picks too.
        Press(e, 22, 7, R);
        Release(e, 22, 7, R);
        EXPECT_EQ(e.picColorToUse.BackColor, 0x00FF00u);
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x00FF00u);
        // The left click falls in the red block, columns and rows 5 to 9, and must change both the
        // colour box and the canvas's drawing colour.
        Press(e, 7, 7);
        Release(e, 7, 7);
        EXPECT_EQ(e.picColorToUse.BackColor, 0x0000FFu);
        EXPECT_EQ(e.Viewport.ColorToUse(), 0x0000FFu);
        // Picking changes nothing in the image.
        EXPECT_FALSE(e.cmdTB[1].Enabled());
    });
}

// ---- Changes, resizes and pastes ----

TEST_F(EditorWindowTest, AChangeOfTheImageEnablesBothApplyButtons) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        // The empty picture is tried first, since the Apply buttons would already be on after a
        // real change and could no longer show that this notice was ignored.
        e.Viewport.DIB.ClearUp();
        e.Viewport.NotifyToPrepareUndo.Raise();
        EXPECT_FALSE(e.cmdTB[1].Enabled());
        EXPECT_FALSE(e.cmdTB[2].Enabled());
        EnsureImage(e);
        e.Viewport.NotifyToPrepareUndo.Raise();
        EXPECT_TRUE(e.cmdTB[1].Enabled());
        EXPECT_TRUE(e.cmdTB[2].Enabled());
        e.Viewport.NotifyToPrepareUndo.Raise();
        EXPECT_TRUE(e.cmdTB[1].Enabled());
    });
}

TEST_F(EditorWindowTest, AnEdgeResizeShowsTheNewSizeUnlessBusy) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        // The picture is replaced directly, standing in for an edge drag; the event below merely
        // reports it. The busy round must come first, while the Apply buttons are still off.
        e.Viewport.DIB.CreateBlankDIB(50, 20, 32, 0xFFFFFF);
        e.Busy = true;
        e.lblStatusPanel[3].SetCaption("before");
        e.Viewport.NotifyDragResize.Raise();
        e.Busy = false;
        EXPECT_EQ(Panel(e, 3), "before");
        EXPECT_FALSE(e.cmdTB[1].Enabled());
        e.Viewport.NotifyDragResize.Raise();
        EXPECT_EQ(Panel(e, 4), "50 x 20");
        EXPECT_EQ(Panel(e, 3), "");
        EXPECT_TRUE(e.cmdTB[1].Enabled());
        EXPECT_TRUE(e.cmdTB[2].Enabled());
    });
}

// A picture floating at the top-left corner, as a paste leaves it.
void FloatPaste(E& e, uint32_t colour) {
    ucViewport& v = e.Viewport;
    v.DIBregion.CreateBlankDIB(6, 6, 32, colour);
    // A mask of a single value treats the 36 pixels of the square alike, so the whole colour is
    // expected to land in the picture.
    v.DIBmask.CreateBlankDIB(6, 6, 32, 0x000000);
    v.SetPasteOn(true);
    v.SetRegionTransparent(false);
    v.SetRegionTranslucent(false);
    // The corners are in display pixels and the far one is the last pixel inside, hence 5 for a
    // picture 6 wide; at 200 % it would be 10.
    v.PrepareRegionDragging(0, 0, 5 * v.Magnify(), 5 * v.Magnify());
}

TEST_F(EditorWindowTest, PuttingAPasteDownReleasesTheRegionTools) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.imgTools_Click(10);
        ASSERT_EQ(e.Viewport.CanvasOp(), CanvasOpRectangleRegion);
        FloatPaste(e, 0x0000FF);
        // Without a region ready to move, the press below would be handled as something other than
        // putting a paste down, and the test would prove nothing.
        ASSERT_TRUE(e.Viewport.RegionMoveReady());
        // A press outside the floating picture puts it down.
        Press(e, 30, 25);
        Release(e, 30, 25);
        EXPECT_EQ(e.imgTools[10].Appearance(), 0);
        EXPECT_EQ(e.imgTools[11].Appearance(), 0);
        EXPECT_FALSE(e.shpTool[0].Visible());
        EXPECT_FALSE(e.shpTool[1].Visible());
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpHandScroll);
        // Pixel (2, 2) lies inside the 6 x 6 square, so finding red there shows that the paste was
        // merged into the picture and not just dropped.
        EXPECT_EQ(PixelAt(e.Viewport.DIB, 2, 2), 0x0000FFu);
        EXPECT_TRUE(e.cmdTB[1].Enabled());
    });
}

TEST_F(EditorWindowTest, ARegionStatusWithoutAPasteKeepsTheTool) {
    const std::string path = Write("walk.gif", Frames(1));
    Edit(path, 1, [&](E& e) {
        EnsureImage(e);
        e.imgTools_Click(11);
        ASSERT_FALSE(e.Viewport.PasteOn());
        // The same notice that ends a paste arrives here with none floating. The handler must look
        // at the paste state, or an ordinary region selection would lose its tool.
        e.Viewport.NotifyRegionStatus.Raise();
        EXPECT_EQ(e.imgTools[11].Appearance(), 1);
        EXPECT_EQ(e.Viewport.CanvasOp(), CanvasOpOvalRegion);
        EXPECT_TRUE(e.shpTool[0].Visible());
    });
}

// ---- Painting with the mouse ----

struct StrokeCase {
    const char* name;
    int magnify;
    int brushIndex;
    int tool;
};

TEST_F(EditorWindowTest, AStrokeWithTheMousePaintsTheImageAndEnablesApply) {
    const StrokeCase cases[] = {
        {"paint at 100 %", 1, 0, 0},
        {"paint at 200 %", 2, 0, 0},
        {"line at 100 %", 1, 0, 4},
        {"line at 300 %, brush 3", 3, 2, 4},
    };
    const std::string path = Write("walk.gif", Frames(1, 40, 30));
    // The editor is opened anew for each case, so the history count and the original picture do
    // not carry over from the previous stroke.
    for (const StrokeCase& c : cases) {
        Edit(path, 1, [&](E& e) {
            EnsureImage(e);
            e.cboMagnify.SetListIndex(c.magnify - 1);
            ASSERT_EQ(e.Viewport.Magnify(), c.magnify) << c.name;
            e.cboBrushSize.SetListIndex(c.brushIndex);
            e.SetDrawingColor(0x0000FF);
            e.imgTools_Click(c.tool);
            // A control point ten rows below the stroke. It must not be red to begin with, or the
            // later check could not tell paint that spilled over from the picture's own colour.
            const uint32_t before = PixelAt(e.Viewport.DIB, 12, 20);
            ASSERT_NE(before, 0x0000FFu);
            const float m = float(c.magnify);
            // From image (6, 10) to (20, 10), in display pixels.
            Press(e, 6 * m, 10 * m);
            MoveTo(e, 12 * m, 10 * m);
            MoveTo(e, 20 * m, 10 * m);
            Release(e, 20 * m, 10 * m);
            // The end pixels 6 and 20 are left out, so the check does not depend on how a tool or
            // brush shapes the ends of its stroke.
            for (int x = 7; x <= 19; ++x) EXPECT_EQ(PixelAt(e.Viewport.DIB, x, 10), 0x0000FFu) << c.name << " x " << x;
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 12, 20), before) << c.name;
            // The row tested moves with the brush: row 13 for a brush of 1 and row 15 for a brush
            // of 3, in both cases clear of a stroke centred on row 10.
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 12, 10 + c.brushIndex + 3), PixelAt(e.DIBorig, 12, 10 + c.brushIndex + 3))
                << c.name;
            EXPECT_TRUE(e.cmdTB[1].Enabled()) << c.name;
            EXPECT_TRUE(e.cmdTB[2].Enabled()) << c.name;
            // The frame as loaded is untouched.
            EXPECT_NE(PixelAt(e.DIBorig, 12, 10), 0x0000FFu) << c.name;
            // The stroke is one step of the history.
            EXPECT_EQ(e.UndoIndex, 2) << c.name;
            // Undo must bring back the loaded pixel and redo must paint it red again, which shows
            // that the history holds both the state before the stroke and the one after it.
            e.mnuEditUndo_Click();
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 12, 10), PixelAt(e.DIBorig, 12, 10)) << c.name;
            e.mnuEditRedo_Click();
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 12, 10), 0x0000FFu) << c.name;
        });
        // The window closes without an Apply button being clicked, so the result stays at -1 even
        // though the picture was changed.
        EXPECT_EQ(editorResult, -1) << c.name;
    }
}

}  // namespace

}  // namespace test_editimage_tools
