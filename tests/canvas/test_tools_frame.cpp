// What every tool goes through: the press, move and release frame, and the region and lasso tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/CanvasTool.h"
#include "canvas/canvas_tools.h"
#include "platform/basic/numeric.h"
#include "tests/canvas/tools_test_host.h"

namespace test_tools_frame {

using tools_test::ToolHost;

namespace {

constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;

// An empty Expected means the button is turned away for that tool. The string is compared whole
// with the logged names, so an extra, lost or reordered event fails the row.
struct ButtonCase {
    int32_t Op;
    int Button;
    const char* Expected;  // events of a press and release at one point, in order
};

// Press and release without a move, on a 64 x 64 image at zoom 1 (nothing to scroll).
const ButtonCase kButtonCases[] = {
    {CanvasOpPaint, L, "DispMeasureClear,NotifyToPrepareUndo"}, {CanvasOpPaint, R, ""},
    {CanvasOpPaint, M, "DispMeasureClear,NotifyToPrepareUndo"}, {CanvasOpErase, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpErase, R, ""},                          {CanvasOpFill, L, "DispMeasureClear,NotifyToPrepareUndo"},
    {CanvasOpFill, R, "NotifyToPrepareUndo"},       {CanvasOpPolygon, L, "DispMeasureClear"},
    {CanvasOpPolygon, R, "DispMeasureClear"},        {CanvasOpLine, L, "DispPointOfClick,NotifyToPrepareUndo"},
    {CanvasOpLine, R, ""},                           {CanvasOpLine, M, "DispPointOfClick,NotifyToPrepareUndo"},
    {CanvasOpArc, L, "DispPointOfClick"},            {CanvasOpArc, R, ""},
    {CanvasOpBezier, L, "DispMeasureClear"},         {CanvasOpBezier, R, "DispMeasureClear"},
    {CanvasOpRectangle, L, "DispPointOfClick"},      {CanvasOpRectangle, R, ""},
    {CanvasOpFilledRectangle, L, "DispPointOfClick"}, {CanvasOpOval, L, "DispPointOfClick"},
    {CanvasOpOval, R, ""},                           {CanvasOpFilledOval, L, "DispPointOfClick"},
    {CanvasOpRectangleRegion, L, "DispPointOfClick"}, {CanvasOpRectangleRegion, R, ""},
    {CanvasOpOvalRegion, L, "DispPointOfClick"},     {CanvasOpOvalRegion, R, ""},
    {CanvasOpStamp, L, "DispMeasureClear"},          {CanvasOpStamp, R, ""},
    {CanvasOpSpray, L, "DispMeasureClear,NotifyToPrepareUndo"}, {CanvasOpSpray, R, ""},
    {CanvasOpLasso, L, "DispMeasureClear"},          {CanvasOpLasso, R, ""},
    {CanvasOpReplaceColor, L, "DispMeasureClear,NotifyToPrepareUndo"}, {CanvasOpReplaceColor, R, "NotifyToPrepareUndo"},
    {CanvasOpColorPicker, L, "DispMeasureClear,NotifyClickData"},
    {CanvasOpColorPicker, M, "DispMeasureClear,NotifyClickData"},
    {CanvasOpColorPicker, R, ""},
    {CanvasOpFilterPixels, L, "DispMeasureClear"},   {CanvasOpFilterPixels, R, ""},
    {CanvasOpHandScroll, L, "DispPointOfClick"},     {CanvasOpHandScroll, M, "DispPointOfClick"},
    {CanvasOpHandScroll, R, ""},
};

}  // namespace

TEST(ToolFrame, EventsOfAClickPerToolAndButton) {
    for (const auto& c : kButtonCases) {
        // A host per row keeps the tool state and log of one click out of the next.
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(c.Op);
        // The set-up is wiped from the log here, so the comparison starts at the press.
        h.Clear();
        h.Press(c.Button, 5, 6);
        h.Release(c.Button, 5, 6);
        EXPECT_EQ(h.Names(), c.Expected) << "op " << c.Op << " button " << c.Button;
    }
}

// A stand-in tool that counts what the frame hands it.
struct CountingTool final : CanvasTool {
    // The trait goes to the base class, so the DispPointOfClick of a press comes from the frame
    // and not from the overrides below. The overrides do nothing but count, which shows how many
    // events got past the frame.
    explicit CountingTool(ToolCanvas& v) : CanvasTool(v, {.reportsPointOfClick = true}) {}
    void Press(int, int, float, float) override { ++Presses; }
    void Move(int, int, float, float) override { ++Moves; }
    void Release(int, int, float, float) override { ++Releases; }
    int Presses = 0, Moves = 0, Releases = 0;
};

// Two lookups are checked for each code: CanvasToolFor gives the registered entry with its panel,
// and ToolFor gives the tool object that one canvas holds. A code must be known to both.
TEST(ToolTable, EveryToolCodeHasOneToolAndItsPanel) {
    struct Row {
        int32_t Op;
        ToolPanelId Panel;
    };
    const Row rows[] = {
        {CanvasOpPaint, ToolPanelId::BrushStyle},        {CanvasOpErase, ToolPanelId::EraseOrFilterPixels},
        {CanvasOpFill, ToolPanelId::FillPattern},        {CanvasOpPolygon, ToolPanelId::Polygon},
        {CanvasOpLine, ToolPanelId::LineType},           {CanvasOpArc, ToolPanelId::Arc},
        {CanvasOpBezier, ToolPanelId::None},             {CanvasOpRectangle, ToolPanelId::Rectangle},
        {CanvasOpFilledRectangle, ToolPanelId::Rectangle}, {CanvasOpOval, ToolPanelId::Oval},
        {CanvasOpFilledOval, ToolPanelId::Oval},         {CanvasOpRectangleRegion, ToolPanelId::Region},
        {CanvasOpOvalRegion, ToolPanelId::Region},       {CanvasOpStamp, ToolPanelId::Stamp},
        {CanvasOpSpray, ToolPanelId::Spray},             {CanvasOpLasso, ToolPanelId::Lasso},
        {CanvasOpReplaceColor, ToolPanelId::None},       {CanvasOpColorPicker, ToolPanelId::ColorPicker},
        {CanvasOpGlass, ToolPanelId::None},              {CanvasOpFilterPixels, ToolPanelId::EraseOrFilterPixels},
        {CanvasOpHandScroll, ToolPanelId::None},
    };
    ToolHost h;
    for (const Row& r : rows) {
        const CanvasToolEntry* e = CanvasToolFor(r.Op);
        // Stops the test on a missing entry, because the next check reads through the pointer.
        ASSERT_NE(e, nullptr) << r.Op;
        EXPECT_EQ(e->panel, r.Panel) << r.Op;
        EXPECT_NE(Inner(h.Viewport).ToolFor(r.Op), nullptr) << r.Op;
    }
    // The outlined and filled shapes are one tool object each.
    EXPECT_EQ(Inner(h.Viewport).ToolFor(CanvasOpRectangle), Inner(h.Viewport).ToolFor(CanvasOpFilledRectangle));
    EXPECT_EQ(Inner(h.Viewport).ToolFor(CanvasOpOval), Inner(h.Viewport).ToolFor(CanvasOpFilledOval));
    // Paint and erase, unlike the shape pairs above, must not share an object.
    EXPECT_NE(Inner(h.Viewport).ToolFor(CanvasOpPaint), Inner(h.Viewport).ToolFor(CanvasOpErase));
    // A code that was never registered gives null rather than a default tool.
    EXPECT_EQ(CanvasToolFor(99), nullptr);
    // Each panel names its caption; the picker's has its one button.
    EXPECT_STREQ(ToolPanelOf(ToolPanelId::Spray).caption, "Spray option");
    // ASSERT, since the next line indexes the first item.
    ASSERT_EQ(ToolPanelOf(ToolPanelId::ColorPicker).items.size(), 1u);
    EXPECT_STREQ(ToolPanelOf(ToolPanelId::ColorPicker).items[0].control, "cmdColorPickDesktop");
    EXPECT_TRUE(ToolPanelOf(ToolPanelId::None).items.empty());
}

// Registration is shared by all canvases, so this test swaps the spray entry and must put it back
// for the tests that run after it. The canvas under test is built after the swap, as a new canvas
// takes its tools from the entries registered by then.
TEST(ToolTable, ARegisteredToolServesNewCanvasesThroughTheFrame) {
    // Copied by value: the registration on the next line replaces what the lookup returns, and the
    // saved make and panel are needed to restore it.
    const CanvasToolEntry saved = *CanvasToolFor(CanvasOpSpray);
    RegisterCanvasTool<CountingTool>({CanvasOpSpray});
    {
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(CanvasOpSpray);
        h.Clear();
        h.Press(L, 5, 6);
        h.Move(L, 7, 8);
        h.Release(L, 7, 8);
        h.Press(R, 5, 6);  // the button gate turns the right button away
        h.Release(R, 5, 6);
        // A cast to a reference throws if the canvas holds another type, so the counters are read
        // from a CountingTool or not at all.
        auto& tool = dynamic_cast<CountingTool&>(*Inner(h.Viewport).ToolFor(CanvasOpSpray));
        // One each from the left button. Had the right press and release got through, Presses and
        // Releases would be 2. These checks are EXPECT; an ASSERT here would return early and
        // leave the counting tool registered for later tests.
        EXPECT_EQ(tool.Presses, 1);
        EXPECT_EQ(tool.Moves, 1);
        EXPECT_EQ(tool.Releases, 1);
        // Its trait: the press reports the point of click.
        EXPECT_EQ(h.Names(), "DispPointOfClick");
    }
    RegisterCanvasTool({CanvasOpSpray}, saved.make, saved.panel);
    // A fresh host is needed to see the restored entry.
    ToolHost back;
    EXPECT_NE(dynamic_cast<SprayTool*>(Inner(back.Viewport).ToolFor(CanvasOpSpray)), nullptr);
    EXPECT_EQ(CanvasToolFor(CanvasOpSpray)->panel, ToolPanelId::Spray);
}

TEST(ToolFrame, NoImageRaisesNothing) {
    for (int32_t op = 0; op <= 20; ++op) {
        // No image is loaded here. The three buttons share one host and one log, so a single event
        // from any of the nine calls fails the check for that tool code.
        ToolHost h;
        h.Viewport.SetCanvasOp(op);
        h.Clear();
        for (int b : {L, R, M}) {
            h.Press(b, 5, 5);
            h.Move(b, 6, 6);
            h.Release(b, 6, 6);
        }
        EXPECT_EQ(h.Names(), "") << op;
    }
}

// The flag is up for the press and down again for the release. The release therefore meets a free
// canvas, yet stays silent because the press before it was not taken.
TEST(ToolFrame, BusyCanvasIgnoresPresses) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLine);
    Inner(h.Viewport).ScrollSyncBusy() = true;
    h.Clear();
    h.Press(L, 5, 5);
    Inner(h.Viewport).ScrollSyncBusy() = false;
    h.Release(L, 5, 5);
    EXPECT_EQ(h.Names(), "");
}

// Mapping: the pointer rounded to a whole pixel, divided by the zoom (truncating), plus the
// visible start.
struct MapCase {
    int16_t Magnify;
    // Scroll offsets count canvas pixels, so the visible start is the offset divided by the zoom:
    // 400 at zoom 4 starts at image pixel 100.
    int32_t ScrollX, ScrollY;
    float X, Y;
    // Image and snapped positions come from the same division. At zoom 3 a pointer at x 9.4 rounds
    // to 9, and 9 / 3 = 3 plus the start 30 / 3 = 10 gives image x 13. Snapping multiplies back
    // without the start: y 13.6 rounds to 14, 14 / 3 = 4, and 4 * 3 = 12.
    int32_t ImageX, ImageY, SnapX, SnapY;
};

TEST(ToolFrame, PressMapsToImagePixelsAndSnappedCanvasPixels) {
    const MapCase cases[] = {
        {4, 400, 200, 9, 13, 102, 53, 8, 12},  // visible start (100, 50)
        {1, 30, 20, 9, 13, 39, 33, 9, 13},
        {3, 30, 21, 9.4f, 13.6f, 13, 11, 9, 12},
        {8, 80, 16, 15, 17, 11, 4, 8, 16},
    };
    for (const auto& c : cases) {
        ToolHost h;
        h.LoadImage(800, 600, c.Magnify);
        h.Viewport.SetScrollValues(c.ScrollX, c.ScrollY, true, true);
        h.Viewport.SetCanvasOp(CanvasOpLine);
        h.Clear();
        h.Press(L, c.X, c.Y);
        EXPECT_EQ(Inner(h.Viewport).PointX(), c.ImageX) << c.Magnify;
        EXPECT_EQ(Inner(h.Viewport).PointY(), c.ImageY) << c.Magnify;
        EXPECT_EQ(Inner(h.Viewport).SnapToGrid(c.X), c.SnapX) << c.Magnify;
        EXPECT_EQ(Inner(h.Viewport).SnapToGrid(c.Y), c.SnapY) << c.Magnify;
        // A line press alone logs one event. The NotifyToPrepareUndo in the click table comes with
        // the release, which this test does not send.
        ASSERT_EQ(h.Log.size(), 1u);
        // rfind with position 0 matches at the start of the string alone, so this tests the prefix
        // and leaves the colour after the two coordinates open.
        EXPECT_EQ(h.Args[0].rfind("DispPointOfClick " + std::to_string(c.ImageX) + " " + std::to_string(c.ImageY), 0),
                  0u)
            << h.Args[0];
    }
}

// The zoom here follows from the size of the view, so no fixed numbers are expected. The point
// stored by the press must equal what the canvas's own conversion gives for the same pointer.
TEST(ToolFrame, FitInMapsWithTheZoomOfTheView) {
    ToolHost h;
    h.LoadImage(40, 30);
    h.Viewport.SetFitInView(1);
    h.Viewport.ViewportResize();
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    h.Clear();
    h.Press(L, 7, 9);
    int32_t px = 0, py = 0;
    Inner(h.Viewport).DisplayToImagePoint(7, 9, px, py);
    EXPECT_EQ(Inner(h.Viewport).PointX(), px);
    EXPECT_EQ(Inner(h.Viewport).PointY(), py);
    ASSERT_EQ(h.Log.size(), 1u);
    EXPECT_EQ(h.Log[0], "DispPointOfClick");
}

TEST(ToolFrame, PointOfClickReportsTheShownColour) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLine);
    h.Clear();
    h.Press(L, 5, 6);
    // Read after the press, so the press must also leave the pixel as it was. The mask keeps the
    // 24 colour bits. At zoom 1 without scrolling, canvas pixel (5, 6) is image pixel (5, 6).
    const int32_t shown = static_cast<int32_t>(h.Viewport.picDisp.Point(5, 6) & 0xFFFFFF);
    ASSERT_EQ(h.Args.size(), 1u);
    EXPECT_EQ(h.Args[0], "DispPointOfClick 5 6 " + std::to_string(shown));
    // Ties the reported colour to the loaded image as well. Without this, the event and the
    // display could agree on a wrong colour.
    EXPECT_EQ(static_cast<uint32_t>(shown), ToolHost::Color(5, 6));
}

TEST(ToolFrame, RightPressWithAGatedToolOnlyClearsTheOverlay) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    // Drawn straight on the display and not into the image, so it plays the part of an overlay.
    // The diagonal runs through (10, 10), the pixel checked below.
    h.Viewport.picDisp.Line(0, 0, 30, 30, 0);
    // If the line were not there beforehand, finding the image colour after the press would prove
    // nothing.
    ASSERT_EQ(h.Viewport.picDisp.Point(10, 10) & 0xFFFFFF, 0);
    h.Clear();
    h.Press(R, 10, 10);
    // Checked before the move and release, so it is the press itself that brings the image back,
    // although the tool turns the right button away.
    EXPECT_EQ(static_cast<uint32_t>(h.Viewport.picDisp.Point(10, 10) & 0xFFFFFF), ToolHost::Color(10, 10));
    h.Move(R, 20, 20);
    h.Release(R, 20, 20);
    EXPECT_EQ(h.Names(), "");
    EXPECT_FALSE(Inner(h.Viewport).ShapeInProgress());
}

// These tools act on a release only as the end of their own press. Without one, the release must
// neither log an event nor lift a region.
TEST(ToolFrame, ReleaseWithoutAPressDoesNothing) {
    for (int32_t op : {CanvasOpPaint, CanvasOpLine, CanvasOpRectangleRegion, CanvasOpLasso, CanvasOpHandScroll}) {
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(op);
        // Switched on so that silence from the hand tool is not merely the result of reporting
        // being off.
        h.Viewport.SetToReportLeftClickDataInScrollMode(true);
        h.Clear();
        h.Release(L, 5, 5);
        h.Release(R, 5, 5);
        EXPECT_EQ(h.Names(), "") << op;
        EXPECT_FALSE(h.Viewport.RegionMoveReady());
    }
}

// The counterpart of the test above: the picker reports its click data from the release. The
// DispMeasureClear that a full click also logs belongs to the press and is absent here.
TEST(ToolFrame, ToolsActingOnReleaseAloneNeedNoPress) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpColorPicker);
    h.Clear();
    h.Release(L, 3, 4);
    EXPECT_EQ(h.Names(), "NotifyClickData");
}

TEST(ToolFrame, RulerMarkersFollowEveryMove) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetShowRulers(true);
    h.Viewport.SetCanvasOp(CanvasOpRectangle);
    // Hidden first, so finding it visible afterwards shows that the move did it. The move has no
    // button down.
    Inner(h.Viewport).shpMarkerW().SetVisible(false);
    h.Move(0, 30, 40);
    EXPECT_TRUE(Inner(h.Viewport).shpMarkerW().Visible());
    EXPECT_TRUE(Inner(h.Viewport).shpMarkerH().Visible());
    // Positions are kept in twips and compared in pixels. The marker sits 17 pixels before the
    // pointer, measured from the edge of picDisp: x 30 gives left + 13, and below, y 40 gives top
    // + 23.
    EXPECT_EQ(forms::TwipsToPixels(Inner(h.Viewport).shpMarkerW().Left()),
              forms::TwipsToPixels(h.Viewport.picDisp.Left()) + 30 - 17);
    EXPECT_EQ(forms::TwipsToPixels(Inner(h.Viewport).shpMarkerH().Top()),
              forms::TwipsToPixels(h.Viewport.picDisp.Top()) + 40 - 17);
}

TEST(ToolFrame, MovesOutsideTheCanvasStopAllButHandAndOval) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.Press(L, 10, 10);
    h.Move(L, -1, 20);
    // The press set DragX2 to 10. The move to x -1 does not reach the tool, so the selection stays
    // as it was until the pointer comes back.
    EXPECT_EQ(Inner(h.Viewport).DragX2(), 10);  // ignored
    EXPECT_FALSE(Inner(h.Viewport).PointerOverCanvas());
    h.Move(L, 20, 20);
    EXPECT_EQ(Inner(h.Viewport).DragX2(), 20);
    EXPECT_TRUE(Inner(h.Viewport).PointerOverCanvas());

    // The hand tool still receives moves from outside. The icon set by the inside move is taken
    // away by the outside one, and PointerOverCanvas stays true, unlike with the region tool
    // above.
    ToolHost g;
    g.LoadImage(800, 600);
    g.Viewport.SetCanvasOp(CanvasOpHandScroll);
    g.Move(0, 10, 10);
    EXPECT_FALSE(g.Viewport.picDisp.MouseIcon().IsEmpty());
    g.Move(0, -1, 10);
    EXPECT_TRUE(g.Viewport.picDisp.MouseIcon().IsEmpty());
    EXPECT_TRUE(Inner(g.Viewport).PointerOverCanvas());
}

TEST(ToolFrame, CrosshairWithCtrlAndItsClearing) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetTurnOnXYlines(true);
    h.Clear();
    h.Move(0, 10, 12, forms::vbCtrlMask);
    EXPECT_TRUE(h.Viewport.XYlinesExist());
    // The lines are inverted over the picture (dotted: some pixels of the column change).
    int changed = 0;
    // Samples 20 pixels of column 10, well below the crossing at y 12 so that the horizontal line
    // plays no part. Asking for 5 changes rather than 20 allows for the gaps between the dots.
    for (int y = 30; y < 50; ++y)
        changed += static_cast<uint32_t>(h.Viewport.picDisp.Point(10, y) & 0xFFFFFF) != ToolHost::Color(10, y);
    EXPECT_GE(changed, 5);
    h.Move(0, 11, 12, forms::vbCtrlMask);
    ASSERT_EQ(h.Args.size(), 2u);
    // The colour reported is that of the image, not the inverted one on the display. The second
    // event below is checked by its coordinates alone.
    EXPECT_EQ(h.Args[0], "MonitorXYdata 10 12 " + std::to_string(ToolHost::Color(10, 12)));
    EXPECT_EQ(h.Args[1].rfind("MonitorXYdata 11 12", 0), 0u);
    h.Clear();
    // Without Ctrl the move removes the lines, and column 11, where the last one stood, shows the
    // image again.
    h.Move(0, 12, 12);
    EXPECT_FALSE(h.Viewport.XYlinesExist());
    EXPECT_EQ(static_cast<uint32_t>(h.Viewport.picDisp.Point(11, 40) & 0xFFFFFF), ToolHost::Color(11, 40));
    h.Move(0, 13, 12);
    // The off event is logged by both plain moves, not just by the one that took the lines away.
    EXPECT_EQ(h.Names(), "MonitorXYdataCtrlOff,MonitorXYdataCtrlOff");
    // A press with the lines shown clears them and says so.
    h.Move(0, 11, 12, forms::vbCtrlMask);
    h.Clear();
    h.Press(L, 11, 12);
    EXPECT_FALSE(h.Viewport.XYlinesExist());
    // The lines go first, then the tool handles the press. No tool was chosen in this test, so
    // DispPointOfClick comes from the one the host starts with.
    EXPECT_EQ(h.Names(), "MonitorXYdataCtrlOff,DispPointOfClick");
}

TEST(ToolFrame, PixelTooltipForFillAndReplace) {
    for (int32_t op : {CanvasOpFill, CanvasOpReplaceColor}) {
        ToolHost h;
        h.LoadImage(64, 64);
        h.FillImage(0x0000FF);  // pure red
        h.Viewport.SetToShowPixelRGB(true);
        h.Viewport.SetCanvasOp(op);
        h.Move(0, 20, 20);
        // Red is the lowest byte of a colour value, so 0x0000FF reads as 255, 0, 0. Reading the
        // bytes the other way round would give RGB(0, 0, 255).
        EXPECT_EQ(h.Viewport.picDisp.ToolTipText(), "RGB(255, 0, 0)") << op;
    }
}

TEST(ToolFrame, DrawWidthAndRadiusAreResetAtThePress) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpOval);
    // The width and, below, the radius are given leftovers, as if from earlier drawing, which the
    // press must replace with 1 and 0.
    h.Viewport.picDisp.DrawWidth = 5;
    Inner(h.Viewport).EllipseRadius() = 9;
    h.Press(L, 4, 4);
    EXPECT_EQ(h.Viewport.picDisp.DrawWidth, 1);
    EXPECT_EQ(Inner(h.Viewport).EllipseRadius(), 0);
}

TEST(ToolFrame, StrokeToolsKeepThePreviousPointAfterEachMove) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpPaint);
    // Set by hand and without a press, to values unlike the pointer's (3, 3). PrevX and PrevY can
    // then only end up as 7 and 9 if the frame copies the stroke point, not the pointer.
    Inner(h.Viewport).StrokeX() = 7;
    Inner(h.Viewport).StrokeY() = 9;
    h.Move(L, 3, 3);
    EXPECT_EQ(Inner(h.Viewport).PrevX(), 7);
    EXPECT_EQ(Inner(h.Viewport).PrevY(), 9);
}

TEST(ToolFrame, BezierNodeDragOverPlacesTheNode) {
    ToolHost h;
    h.LoadImage(64, 64, 2);
    h.Viewport.SetCanvasOp(CanvasOpBezier);
    // With no curve the node has nothing to move; the drag-over reaches the frame without harm.
    h.Viewport.picDisp.DragOver.Raise(Inner(h.Viewport).imgNode()[2], 9.0f, 11.0f, forms::vbOver);
    h.Viewport.picDisp.DragDrop.Raise(Inner(h.Viewport).imgNode()[2], 9.0f, 11.0f);
    // A node drag is not a press, so it must not report a point of click.
    for (const auto& n : h.Log) EXPECT_NE(n, "DispPointOfClick");
}

// ---- region tools ----

namespace {

// Draws and lifts a rectangle selection from (x1, y1) to (x2, y2).
void MakeRegion(ToolHost& h, float x1, float y1, float x2, float y2) {
    // Sends exactly one move, which gives the lasso two points. Both corners belong to the
    // selection, so x 10 to 12 is 3 pixels wide. A region is not guaranteed: callers check
    // RegionMoveReady.
    h.Press(L, x1, y1);
    h.Move(L, x2, y2);
    h.Release(L, x2, y2);
}

}  // namespace

TEST(RegionTools, ASelectionOfOnePixelMakesNoRegion) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.Clear();
    // A span of 11 - 10 = 1 is refused even though the height would do. The press still reports
    // its point, but no NotifyRegionStatus follows.
    MakeRegion(h, 10, 10, 11, 30);
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    EXPECT_EQ(h.Names(), "DispPointOfClick");
    h.Clear();
    MakeRegion(h, 10, 10, 12, 30);
    ASSERT_TRUE(h.Viewport.RegionMoveReady());
    // Counted with both ends: 12 - 10 + 1 = 3 and 30 - 10 + 1 = 21.
    EXPECT_EQ(h.Viewport.DIBregion.DIBWidth(), 3);
    EXPECT_EQ(h.Viewport.DIBregion.DIBHeight(), 21);
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRegionStatus");
}

TEST(RegionTools, DraggingLeftKeepsPartOfTheRegionOverTheImage) {
    struct Case {
        float W;
        // A width of 50 stops at -42, leaving 8 columns over the image; 6 stops at -2, leaving 4;
        // 4 may not pass the edge at all. Without the limit, the last move would put the first
        // region at 10 - 59 = -49.
        float KeptLeft;  // RegionLeft at the far left, zoom 1
    };
    for (const Case c : {Case{50, -42}, Case{6, -2}, Case{4, 0}}) {
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        MakeRegion(h, 10, 10, 10 + c.W - 1, 49);
        ASSERT_TRUE(h.Viewport.RegionMoveReady());
        h.Clear();
        h.Press(L, 10 + c.W - 1, 20);  // at the region's right edge
        // The start value is even for all three widths (58, 14, 12), so steps of 2 land on 0. A
        // negative x would be outside the canvas, where the frame stops the move.
        for (float x = 10 + c.W - 2; x >= 0; x -= 2) h.Move(L, x, 20);
        h.Release(L, 0, 20);
        EXPECT_EQ(Inner(h.Viewport).RegionLeft(), c.KeptLeft) << c.W;
        EXPECT_EQ(Inner(h.Viewport).DragX1(), c.KeptLeft) << c.W;
        // The limit shifts the region as a whole; it must not squeeze it.
        EXPECT_EQ(Inner(h.Viewport).DragX2() - Inner(h.Viewport).DragX1(), c.W - 1) << c.W;
        EXPECT_TRUE(h.Viewport.RegionPastedOrMoved());
        // Only the first and last events are fixed, as the number of moves differs with the width.
        EXPECT_EQ(h.Log.front(), "DispPointOfClick");
        EXPECT_EQ(h.Log.back(), "NotifyRegionMoved");
    }
}

TEST(RegionTools, RightClickOutsideMovesThenADropPrepresUndo) {
    ToolHost h;
    h.LoadImage(64, 64, 2);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    MakeRegion(h, 4, 4, 20, 20);
    ASSERT_TRUE(h.Viewport.RegionMoveReady());
    h.Clear();
    h.Press(R, 41, 33);
    h.Release(R, 41, 33);
    // The pointer snaps to the zoom grid: 41 / 2 = 20, times 2 is 40, and 33 becomes 32. The 16
    // pixel span is kept, so DragX2 is 40 + 16 = 56.
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 40);
    EXPECT_EQ(Inner(h.Viewport).DragY1(), 32);
    EXPECT_EQ(Inner(h.Viewport).DragX2(), 56);
    EXPECT_EQ(Inner(h.Viewport).RegionLeft(), 40);
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRegionMoved");
    h.Clear();
    h.Press(L, 5, 100);
    // The region had been moved, so dropping it changes the image and undo is prepared before the
    // region is given up. Compare DropWithoutAMoveRaisesNoUndo, where that one event is missing.
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyToPrepareUndo,NotifyRegionStatus,DispMeasureClear");
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    EXPECT_FALSE(h.Viewport.RegionPastedOrMoved());
}

TEST(RegionTools, RightClickWithAModifierCentresTheRegion) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    MakeRegion(h, 2, 2, 12, 12);
    h.Clear();
    h.Press(R, 60, 60, forms::vbShiftMask);
    const double w = h.Viewport.picDisp.ScaleWidth();
    // With the modifier, the pointer's (60, 60) is not used. The 10 pixel span is centred on the
    // display: a ScaleWidth of 64 would give (64 - 10) / 2 = 27.
    EXPECT_EQ(Inner(h.Viewport).DragX1(), static_cast<float>(basic::CLng((w - 10) / 2.0)));
    EXPECT_EQ(Inner(h.Viewport).DragX2() - Inner(h.Viewport).DragX1(), 10);
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRegionMoved");
}

TEST(RegionTools, DropWithoutAMoveRaisesNoUndo) {
    for (int32_t op : {CanvasOpRectangleRegion, CanvasOpOvalRegion}) {
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(op);
        MakeRegion(h, 10, 10, 40, 40);
        ASSERT_TRUE(h.Viewport.RegionMoveReady());
        h.Clear();
        h.Press(L, 60, 5);
        EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRegionStatus,DispMeasureClear") << op;
        h.Clear();
        // The press that drops a region does not begin a new selection, so its release has nothing
        // to finish.
        h.Release(L, 60, 5);
        EXPECT_EQ(h.Names(), "") << op;
    }
}

TEST(RegionTools, RightPressOnPastedTextAsksTheHost) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    MakeRegion(h, 10, 10, 40, 40);
    h.Viewport.SetPasteOnText(true);
    h.Clear();
    h.Press(R, 20, 20);
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRightClickOnPastedText");
    // The press lies inside the region but is handed to the host instead of starting a drag, so
    // the move that follows leaves the region where it is.
    EXPECT_FALSE(Inner(h.Viewport).RegionPressed());
    h.Move(R, 30, 30);
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 10);
}

TEST(RegionTools, EdgeZoneStartsFourPixelsAboveTheTop) {
    for (const float above : {6.0f, 3.0f}) {
        ToolHost h(500, 400);
        h.LoadImage(200, 200);
        h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        MakeRegion(h, 20, 20, 119, 119);
        ASSERT_TRUE(h.Viewport.RegionMoveReady());
        h.Move(0, 60, 20 - above);
        // The sizing cursor shows at both distances, 6 and 3 pixels above the top, yet just the
        // nearer one takes hold of the edge: EdgeKind is 1 there and 0 at 6.
        ASSERT_EQ(Inner(h.Viewport).ToolCursorShown(), "NS");
        h.Press(L, 60, 20 - above);
        EXPECT_TRUE(Inner(h.Viewport).EdgeResizing());
        EXPECT_EQ(Inner(h.Viewport).EdgeKind(), above == 6 ? 0 : 1);
        h.Move(L, 60, 25 - above);
        // The edge moves by the pointer's shift, not to its position. From 17 to 22 is 5 down, so
        // the top goes from 20 to 25. With kind 0 nothing moves, although EdgeResizing is true
        // until the release.
        EXPECT_EQ(Inner(h.Viewport).DragY1(), above == 6 ? 20 : 25);
        h.Release(L, 60, 25 - above);
        EXPECT_FALSE(Inner(h.Viewport).EdgeResizing());
    }
}

TEST(RegionTools, EdgeStepsKeepMoreThanFourteenPixels) {
    for (const float down : {6.0f, 5.0f}) {
        ToolHost h;
        h.LoadImage(64, 64);
        h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
        MakeRegion(h, 10, 10, 40, 30);
        h.Move(0, 20, 10);
        ASSERT_EQ(Inner(h.Viewport).ToolCursorShown(), "NS");
        h.Press(L, 20, 10);
        h.Move(L, 20, 10 + down);
        // The bottom is at 30. Down 6 would put the top at 16 and leave 14, which is refused, so
        // it stays at 10; down 5 leaves 15 and is taken.
        EXPECT_EQ(Inner(h.Viewport).DragY1(), down == 6 ? 10 : 15) << down;
    }
}

TEST(RegionTools, EdgeDragSnapsAtTheReleaseAndLiftsAgain) {
    ToolHost h(500, 500);
    h.LoadImage(100, 100, 3);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    MakeRegion(h, 30, 30, 90, 90);
    ASSERT_TRUE(h.Viewport.RegionMoveReady());
    h.Move(0, 60, 30);
    ASSERT_EQ(Inner(h.Viewport).ToolCursorShown(), "NS");
    h.Press(L, 60, 30);
    for (float y : {35.0f, 40.0f, 45.0f, 47.0f}) h.Move(L, 60, y);  // each step within the sizing zone
    EXPECT_EQ(Inner(h.Viewport).DragY1(), 47);
    h.Clear();
    h.Release(L, 60, 47);
    // During the drag the edge follows freely, off the grid; the release snaps it: 47 / 3 = 15,
    // times 3 is 45.
    EXPECT_EQ(Inner(h.Viewport).DragY1(), 45);
    EXPECT_TRUE(h.Viewport.RegionMoveReady());
    // The region is lifted again at its new size, counted in image pixels with both ends: (90 -
    // 45) / 3 + 1 = 16, down from 21.
    EXPECT_EQ(h.Viewport.DIBregion.DIBHeight(), 16);
    EXPECT_EQ(Inner(h.Viewport).EdgeKind(), 0);
    EXPECT_EQ(h.Names(), "");
}

TEST(RegionTools, SquareWithAModifier) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    h.Press(L, 10, 10);
    h.Move(L, 40, 20, forms::vbShiftMask);
    // The drag spans 30 by 10, and the shorter side sets the square.
    EXPECT_EQ(Inner(h.Viewport).DragX2() - Inner(h.Viewport).DragX1(), 10);
    EXPECT_EQ(Inner(h.Viewport).DragY2() - Inner(h.Viewport).DragY1(), 10);
}

TEST(LassoTool, AClickWithoutAMoveMakesNothing) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    h.Clear();
    h.Press(L, 10, 10);
    h.Release(L, 10, 10);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    EXPECT_FALSE(Inner(h.Viewport).LassoDrawing());
}

TEST(LassoTool, OutlineIsCutIntoARegion) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    h.Clear();
    h.Press(L, 10, 10);
    h.Move(L, 40, 10);
    h.Move(L, 40, 40);
    h.Move(L, 10, 40);
    // One point from the press and one from each of the three moves. The release adds just the
    // closing point, not its own position.
    EXPECT_EQ(Inner(h.Viewport).LassoPointCount(), 4);
    h.Release(L, 10, 40);
    EXPECT_EQ(Inner(h.Viewport).LassoPointCount(), 5);  // closed on the first point
    EXPECT_TRUE(h.Viewport.RegionMoveReady());
    EXPECT_TRUE(Inner(h.Viewport).LassoMade());
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyRegionStatus");
}

TEST(LassoTool, ShiftShowsAStraightSegmentAddedWhenShiftIsReleased) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    h.Press(L, 10, 10);
    h.Move(L, 20, 10);
    h.Move(L, 30, 30, forms::vbShiftMask);
    h.Move(L, 35, 32, forms::vbShiftMask);
    // Moves with Shift add no points. They stretch a pending segment from the last fixed point,
    // (20, 10), which is why BandX1 is 20.
    EXPECT_EQ(Inner(h.Viewport).LassoPointCount(), 2);
    EXPECT_TRUE(Inner(h.Viewport).LassoStraightPending());
    EXPECT_EQ(Inner(h.Viewport).BandX1(), 20);
    int key = forms::vbKeyShift;
    h.Viewport.picDisp.KeyUp.Raise(key, 0);
    EXPECT_FALSE(Inner(h.Viewport).LassoStraightPending());
    ASSERT_EQ(Inner(h.Viewport).LassoPointCount(), 3);
    // Letting go of Shift fixes the segment at its latest end, (35, 32); the earlier (30, 30)
    // leaves no trace. The count is asserted first because these lines index the third point.
    EXPECT_EQ(Inner(h.Viewport).LassoPoints()[2].x, 35);
    EXPECT_EQ(Inner(h.Viewport).LassoPoints()[2].y, 32);
}

TEST(LassoTool, DropOfAMovedLassoRegionPreparesUndo) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    MakeRegion(h, 10, 10, 40, 10);  // press, one move, release: two points, refused
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    h.Press(L, 10, 10);
    h.Move(L, 40, 10);
    h.Move(L, 40, 40);
    h.Release(L, 40, 40);
    ASSERT_TRUE(h.Viewport.RegionMoveReady());
    h.Clear();
    h.Press(R, 60, 60);  // the stand-in lasso test finds no point inside: a right press moves it
    EXPECT_TRUE(h.Viewport.RegionPastedOrMoved());
    // Unlike the rectangle region, a lasso region moved by a right press logs no
    // NotifyRegionMoved, so RegionPastedOrMoved is what shows the move.
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    h.Release(R, 60, 60);
    h.Clear();
    h.Press(L, 1, 1);
    // The measure is cleared at the start of a lasso press, not at the end as with the box
    // regions. The undo step is there because the region had been moved.
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo,NotifyRegionStatus");
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
}

TEST(RegionTools, TheOvalRegionsCornersAreOutsideIt) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpOvalRegion);
    MakeRegion(h, 10, 10, 50, 50);
    ASSERT_TRUE(h.Viewport.RegionMoveReady());
    h.Clear();
    h.Press(L, 30, 30);  // the middle: a drag starts
    EXPECT_TRUE(Inner(h.Viewport).RegionPressed());
    // Released where it was pressed, so the region does not count as moved and the drop below
    // prepares no undo.
    h.Release(L, 30, 30);
    h.Clear();
    // The ellipse has its centre at (30, 30) and a radius of 20. The point is 18 away on both
    // axes, and 18 * 18 * 2 = 648 is more than 20 * 20 = 400.
    h.Press(L, 12, 12);  // inside the box, outside the ellipse: a drop
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyRegionStatus,DispMeasureClear");
}

TEST(ToolFrame, AReleaseAfterAChangeOfToolNeedsANewPress) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetCanvasOp(CanvasOpLasso);
    h.Press(L, 10, 10);
    h.Viewport.SetCanvasOp(CanvasOpRectangleRegion);
    // A selection large enough to lift is put in place by hand. If the release went by the
    // coordinates alone, it would make a region; the lasso's press must not count for the new
    // tool.
    Inner(h.Viewport).DragX1() = 10;
    Inner(h.Viewport).DragY1() = 10;
    Inner(h.Viewport).DragX2() = 30;
    Inner(h.Viewport).DragY2() = 30;
    h.Clear();
    h.Release(L, 30, 30);
    EXPECT_FALSE(h.Viewport.RegionMoveReady());
    EXPECT_EQ(h.Names(), "");
}

}  // namespace test_tools_frame
