// Floating regions: lifting, drawing modes, dragging, placing, dropping, resizing at an edge,
// turning, and keeping the region on its image pixels while the view scrolls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/canvas/viewport_test_util.h"

namespace test_regions {

using viewport_test::FakeHost;

namespace {

// The fake host also recording the region events.
struct RegionHost : FakeHost {
    // The handlers capture this, so a RegionHost has to stay where it was built. They write into
    // the same Log as the base class, which lets a test compare the order of region events with
    // the host's other events.
    RegionHost(int w = 400, int h = 300) : FakeHost(w, h) {
        Viewport.NotifyRegionMoved.Connect([this] { Log.push_back("NotifyRegionMoved"); });
        Viewport.NotifyRegionStatus.Connect([this] { Log.push_back("NotifyRegionStatus"); });
        Viewport.NotifyToPrepareUndo.Connect([this] { Log.push_back("NotifyToPrepareUndo"); });
        Viewport.NotifyRightClickOnPastedText.Connect([this] { Log.push_back("NotifyRightClickOnPastedText"); });
    }
    // A rectangle (or oval) selection drawn from (x1, y1) to (x2, y2) display pixels.
    void Select(float x1, float y1, float x2, float y2, int op = CanvasOpRectangleRegion) {
        // The tool is set only when it differs, so a second Select with the same tool goes
        // straight on to BeginSelection without passing through SetCanvasOp again.
        if (Viewport.CanvasOp() != op) Viewport.SetCanvasOp(op);
        // Press, move and release, in this order. The 0 means that no Shift key is held; 1 would
        // force a square.
        Inner(Viewport).BeginSelection(x1, y1);
        Inner(Viewport).ExtendSelection(0, x2, y2);
        Inner(Viewport).FinishSelection();
    }
    // Counts whole-string matches since Log was last cleared; tests that care about order compare
    // Log itself.
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& s : Log) n += s == e;
        return n;
    }
};

// A colour 0x00BBGGRR at display pixel (x, y) of a bitmap.
uint32_t At(const clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }

// Covers w x h pixels from (x, y); column x + w and row y + h are left alone.
void Fill(clsDIB& d, int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) gdi::SetPixelV(d.DIBhDC(), i, j, c);
}

// The colour the loaded picture has at an image pixel, worked out from the coordinates and not
// read from a bitmap. Comparing against it therefore shows where a pixel originally came from,
// even after it has been moved.
uint32_t Colour(int x, int y) { return FakeHost::Color(x, y); }

// round((1 - p) x bg + p x fg) per channel, halves to even.
uint32_t Blend(uint32_t bg, uint32_t fg, int percent) {
    // Worked per channel: 255 under 3 at 50 % is 129, while 255 under 2 is 128.5 and becomes 128,
    // the even neighbour.
    const double p = percent / 100.0;
    uint32_t r = 0;
    for (int s = 0; s < 24; s += 8) {
        const double v = (1 - p) * ((bg >> s) & 0xFF) + p * ((fg >> s) & 0xFF);
        // nearbyint follows the current rounding mode, which by default takes halves to even;
        // std::round would give 129 for 128.5. With a percent from 0 to 100 the value stays within
        // 0..255, so no channel spills into the next.
        r |= static_cast<uint32_t>(std::nearbyint(v)) << s;
    }
    return r;
}

}  // namespace

// The corners are inclusive. From 10 to 11 the drag has moved one pixel and lifts nothing,
// although it is 20 pixels high; from 10 to 12 it gives a region 3 wide and 30 - 10 + 1 = 21 high.
// The status event comes with the region, so the failed drag sends none.
TEST(Regions, ADragOfOnePixelMakesNoRegionThreePixelsMakeOne) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 11, 30);
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_EQ(h.Count("NotifyRegionStatus"), 0);
    h.Select(10, 10, 12, 30);
    EXPECT_TRUE(v.RegionMoveReady());
    EXPECT_EQ(v.DIBregion.DIBWidth(), 3);
    EXPECT_EQ(v.DIBregion.DIBHeight(), 21);
    EXPECT_EQ(h.Count("NotifyRegionStatus"), 1);
}

// Three bitmaps share the work: DIBregion holds the lifted pixels, DIBsnap the picture without
// them, and DIB what is shown. Lifting fills the hole in DIBsnap with white but leaves DIB as it
// was, since the region still lies over its own place.
TEST(Regions, LiftingARectangleLeavesTheImageAndHolesTheSnapshot) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(29, 19, 10, 10);  // drawn backwards: the rectangle is ordered
    ASSERT_TRUE(v.RegionMoveReady());
    EXPECT_EQ(Inner(v).DragX1(), 10);
    EXPECT_EQ(Inner(v).DragY2(), 19);
    EXPECT_EQ(Inner(v).RegionImageX(), 10);
    EXPECT_EQ(Inner(v).RegionImageY(), 10);
    ASSERT_EQ(v.DIBregion.DIBWidth(), 20);
    ASSERT_EQ(v.DIBregion.DIBHeight(), 10);
    for (int y = 0; y < 10; y += 3)
        for (int x = 0; x < 20; x += 4) EXPECT_EQ(At(v.DIBregion, x, y), Colour(10 + x, 10 + y));
    EXPECT_EQ(At(v.DIBsnap, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIBsnap, 29, 19), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIBsnap, 30, 19), Colour(30, 19));
    EXPECT_EQ(At(v.DIB, 15, 15), Colour(15, 15));
    // The limits are for the region's top-left corner and keep 8 columns and 8 rows on the image:
    // 8 - 20 = -12 and 100 - 8 = 92 across, 8 - 10 = -2 and 80 - 8 = 72 down.
    EXPECT_EQ(Inner(v).RegionMinX(), -12);
    EXPECT_EQ(Inner(v).RegionMaxX(), 92);
    EXPECT_EQ(Inner(v).RegionMinY(), -2);
    EXPECT_EQ(Inner(v).RegionMaxY(), 72);
}

TEST(Regions, DroppingAnUnmovedSelectionChangesNothingAndAsksNoUndo) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 29, 19);
    h.Log.clear();
    Inner(v).DropRegion();
    // The whole list is compared, so an undo request would fail here: a region dropped where it
    // was lifted has not altered the picture.
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyRegionStatus", "DispMeasureClear"}));
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_EQ(At(v.DIB, 10, 10), Colour(10, 10));
    // Dropping also resets the drag rectangle to 0.
    EXPECT_EQ(Inner(v).DragX2(), 0);
}

TEST(Regions, MovingThenDroppingLeavesAWhiteHole) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 29, 19);
    h.Log.clear();
    // The press is 5 columns and 2 rows inside the region. That offset is kept while dragging, so
    // the pointer at (45, 42) puts the top-left corner at (40, 40).
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 15, 12);
    Inner(v).DragRegionTo(45, 42);
    Inner(v).EndRegionDrag();
    // The whole drag reports one move, and no undo is asked for yet; that waits for the drop.
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyRegionMoved"}));
    EXPECT_EQ(Inner(v).DragX1(), 40);
    EXPECT_EQ(Inner(v).DragY1(), 40);
    EXPECT_EQ(Inner(v).DragX2(), 59);
    EXPECT_EQ(Inner(v).DragY2(), 49);
    EXPECT_TRUE(v.RegionPastedOrMoved());
    EXPECT_EQ(Inner(v).RegionImageX(), 40);
    // DIB is redrawn from the snapshot with the region on top, so the old place now shows the
    // white hole of DIBsnap.
    EXPECT_EQ(At(v.DIB, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIB, 40, 40), Colour(10, 10));
    EXPECT_EQ(At(v.DIB, 59, 49), Colour(29, 19));
    EXPECT_EQ(At(v.DIB, 60, 49), Colour(60, 49));
    h.Log.clear();
    Inner(v).DropRegion();
    // The undo request comes first, ahead of the events that report the end of the region.
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyToPrepareUndo", "NotifyRegionStatus", "DispMeasureClear"}));
    EXPECT_EQ(At(v.DIB, 40, 40), Colour(10, 10));
    EXPECT_EQ(At(v.DIB, 12, 12), 0xFFFFFFu);
}

// How much must stay on the image depends on the width: 8 of 20 columns (8 - 20 = -12), 4 of 6 (4
// - 6 = -2), and all of a region 3 wide (0 to 100 - 3 = 97).
TEST(Regions, DragLimitsKeepColumnsOnTheImage) {
    struct Case {
        int w;
        float left, right;
    } cases[] = {{20, -12, 92}, {6, -2, 96}, {3, 0, 97}};
    for (const auto& c : cases) {
        RegionHost h;
        h.LoadImage(100, 80);
        ucViewport& v = h.Viewport;
        // The end corner is inclusive, hence the - 1. A width of 3 is the smallest that lifts a
        // region at all.
        h.Select(30, 30, 30.0f + c.w - 1, 50);
        ASSERT_EQ(v.DIBregion.DIBWidth(), c.w);
        Inner(v).BeginRegionDrag(forms::vbLeftButton, 30, 30);
        Inner(v).DragRegionTo(-300, 30);
        EXPECT_EQ(Inner(v).DragX1(), c.left) << c.w;
        Inner(v).DragRegionTo(300, 30);
        EXPECT_EQ(Inner(v).DragX1(), c.right) << c.w;
        // The far corner follows the near one without being cut at the image: 92 + 20 - 1 = 111 on
        // an image 100 wide.
        EXPECT_EQ(Inner(v).DragX2(), c.right + c.w - 1) << c.w;
    }
}

TEST(Regions, ARegionPartlyOutsideTheImageShowsItsInnerPart) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(30, 30, 49, 39);
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 30, 30);
    // Asks for far more than is allowed, so the corner stops at the limits, (-12, -2).
    Inner(v).DragRegionTo(-100, -100);
    EXPECT_EQ(Inner(v).DragX1(), -12);
    EXPECT_EQ(Inner(v).DragY1(), -2);
    // image column 0 shows region column 12, row 0 region row 2
    EXPECT_EQ(At(v.DIB, 0, 0), Colour(42, 32));
    // Image pixel (7, 7) shows the region's last column and row, 7 + 12 = 19 and 7 + 2 = 9, which
    // were lifted from (49, 39). Column 8 is the first one beside it.
    EXPECT_EQ(At(v.DIB, 7, 7), Colour(49, 39));
    EXPECT_EQ(At(v.DIB, 8, 0), Colour(8, 0));
    EXPECT_EQ(At(v.DIB, 35, 35), 0xFFFFFFu);
    Inner(v).DropRegion();
    EXPECT_EQ(At(v.DIB, 0, 0), Colour(42, 32));
}

// The region bitmap is always a box, so an oval needs DIBmask beside it: white where a pixel is
// left out, black where it belongs to the shape. Left-out pixels are black in DIBregion too, and
// the paste tests below build the same pair by hand.
TEST(Regions, OvalLiftMasksTheCornersAndHolesOnlyTheEllipse) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 49, 49, CanvasOpOvalRegion);
    ASSERT_TRUE(v.RegionMoveReady());
    ASSERT_EQ(v.DIBmask.DIBWidth(), 40);
    EXPECT_EQ(At(v.DIBmask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIBmask, 20, 20), 0u);
    EXPECT_EQ(At(v.DIBregion, 0, 0), 0u);
    EXPECT_EQ(At(v.DIBregion, 20, 20), Colour(30, 30));
    EXPECT_EQ(At(v.DIBsnap, 30, 30), 0xFFFFFFu);
    // The corner of the box stays in the snapshot because it was not lifted; a white corner here
    // would show up as soon as the region moved away.
    EXPECT_EQ(At(v.DIBsnap, 10, 10), Colour(10, 10));
    // moved away, only the ellipse leaves a hole; the box corners are not part of it
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 30, 30);
    // The press is 20 pixels in from the corner on both axes, so the box goes to (70 - 20, 60 -
    // 20) = (50, 40).
    Inner(v).DragRegionTo(70, 60);
    EXPECT_EQ(At(v.DIB, 10, 10), Colour(10, 10));
    EXPECT_EQ(At(v.DIB, 30, 30), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIB, 50 + 20, 40 + 20), Colour(30, 30));
    EXPECT_EQ(At(v.DIB, 50, 40), Colour(50, 40));
}

// The order a host follows for a paste: choose the tool, turn PasteOn on, fill DIBregion, then
// call PrepareRegionDragging with inclusive corners, so 12 x 8 pixels end at (11, 7). A paste
// counts as pasted or moved from the start.
TEST(Regions, HostPasteOpaqueAndCancel) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    v.SetPasteOn(true);
    v.DIBregion.CreateBlankDIB(12, 8, 32, 0x0000FF);
    v.PrepareRegionDragging(0, 0, 11, 7);
    EXPECT_TRUE(v.RegionMoveReady());
    EXPECT_TRUE(v.RegionPastedOrMoved());
    EXPECT_EQ(At(v.DIB, 0, 0), 0x0000FFu);
    EXPECT_EQ(At(v.DIB, 11, 7), 0x0000FFu);
    EXPECT_EQ(At(v.DIB, 12, 7), Colour(12, 7));
    // A paste takes nothing out of the picture, so its snapshot has no hole. That is what lets a
    // cancel bring the old pixels back.
    EXPECT_EQ(At(v.DIBsnap, 0, 0), Colour(0, 0));
    // Writing false while a paste floats cancels it: the picture is restored, the tool goes back
    // to hand scrolling and both region bitmaps are released.
    v.SetPasteOn(false);
    EXPECT_EQ(At(v.DIB, 0, 0), Colour(0, 0));
    EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
    EXPECT_FALSE(v.DIBregion.DIBhDIB());
    EXPECT_FALSE(v.DIBsnap.DIBhDIB());
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_FALSE(v.PasteOn());
    // with nothing pasted, writing false only stores it
    v.SetPasteOn(false);
    EXPECT_EQ(At(v.DIB, 0, 0), Colour(0, 0));
}

// Unlike a lifted selection, a paste asks for undo even when it was not moved, because the drop
// itself changes the picture. The drop also turns PasteOn off, but here the pasted pixels stay,
// whereas SetPasteOn(false) takes them away.
TEST(Regions, DroppingAPasteAsksForUndoFirst) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    v.SetPasteOn(true);
    v.DIBregion.CreateBlankDIB(12, 8, 32, 0x00FF00);
    v.PrepareRegionDragging(0, 0, 11, 7);
    h.Log.clear();
    Inner(v).DropRegion();
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyToPrepareUndo", "NotifyRegionStatus", "DispMeasureClear"}));
    EXPECT_FALSE(v.PasteOn());
    EXPECT_EQ(At(v.DIB, 5, 5), 0x00FF00u);
}

TEST(Regions, TransparentPasteLeavesOutTheMaskedPixels) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    v.SetPasteOn(true);
    v.SetRegionTransparent(true);
    v.DIBregion.CreateBlankDIB(10, 10, 32, 0x0000FF);
    v.DIBmask.CreateBlankDIB(10, 10, 32, 0);
    // The left half is left out, and needs both bitmaps to say so: black in the region and white
    // in the mask.
    Fill(v.DIBregion, 0, 0, 5, 10, 0);
    Fill(v.DIBmask, 0, 0, 5, 10, 0xFFFFFF);
    v.PrepareRegionDragging(0, 0, 9, 9);
    EXPECT_EQ(At(v.DIB, 2, 3), Colour(2, 3));
    EXPECT_EQ(At(v.DIB, 7, 3), 0x0000FFu);
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 5, 5);
    // Moves the corner to (20, 10), so image pixel (22, 13) is region pixel (2, 3), which is
    // masked, and (27, 13) is (7, 3), which is drawn.
    Inner(v).DragRegionTo(25, 15);
    EXPECT_EQ(At(v.DIB, 22, 13), Colour(22, 13));
    EXPECT_EQ(At(v.DIB, 27, 13), 0x0000FFu);
    EXPECT_EQ(At(v.DIB, 7, 3), Colour(7, 3));  // the snapshot of a paste has no hole
}

// The ends matter as much as the middle: at 0 % the picture shows unchanged and at 100 % the
// region covers it.
TEST(Regions, TranslucentPasteBlendsAtItsPercent) {
    for (int percent : {0, 25, 50, 100}) {
        RegionHost h;
        h.LoadImage(100, 80);
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpRectangleRegion);
        v.SetPasteOn(true);
        v.SetRegionTranslucent(true);
        v.SetTranslucentPercent(static_cast<int16_t>(percent));
        const uint32_t fg = 0x305A93;
        v.DIBregion.CreateBlankDIB(10, 10, 32, fg);
        v.PrepareRegionDragging(0, 0, 9, 9);
        // The blend is asked for here by an explicit call. After a drag no such call is needed, as
        // EndRegionDrag leaves the region blended.
        v.UpdateRegionDragging_Process_Translucent();
        for (int y = 0; y < 10; y += 3)
            for (int x = 0; x < 10; x += 3) EXPECT_EQ(At(v.DIB, x, y), Blend(Colour(x, y), fg, percent)) << percent;
        // dragged over white: round((255 + c) / 2) at 50 %
        Inner(v).BeginRegionDrag(forms::vbLeftButton, 2, 2);
        Inner(v).DragRegionTo(72, 72);  // the region's top-left goes to (70, 70), beyond the coloured part
        EXPECT_EQ(At(v.DIB, 72, 72), fg) << "opaque while dragged";
        Inner(v).EndRegionDrag();
        EXPECT_EQ(At(v.DIB, 72, 72), Blend(0xFFFFFF, fg, percent)) << percent;
        EXPECT_EQ(At(v.DIB, 5, 5), Colour(5, 5)) << "the old place is clean";
        clsDIB copy;
        v.GetTranslucentRegion(copy);
        ASSERT_EQ(copy.DIBWidth(), 10);
        // The copy has the region's size and holds the colours as blended at its present place, so
        // its pixel (3, 3) is the one at (73, 73), over white.
        EXPECT_EQ(At(copy, 3, 3), Blend(0xFFFFFF, fg, percent));
    }
    EXPECT_EQ(Blend(0xFFFFFF, 0x010203, 50), 0x808081u);  // halves go to the even neighbour
}

TEST(Regions, TranslucentTransparentKeepsTheMaskedPixels) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    v.SetPasteOn(true);
    v.SetRegionTranslucent(true);
    v.SetTranslucentTransparent(true);
    v.SetTranslucentPercent(50);
    v.DIBregion.CreateBlankDIB(10, 10, 32, 0xFF0000);
    v.DIBmask.CreateBlankDIB(10, 10, 32, 0);
    Fill(v.DIBregion, 0, 0, 5, 10, 0);
    Fill(v.DIBmask, 0, 0, 5, 10, 0xFFFFFF);
    v.PrepareRegionDragging(0, 0, 9, 9);
    v.UpdateRegionDragging_Process_Translucent();
    EXPECT_EQ(At(v.DIB, 2, 2), Colour(2, 2));
    EXPECT_EQ(At(v.DIB, 7, 2), Blend(Colour(7, 2), 0xFF0000, 50));
    clsDIB copy;
    v.GetTranslucentRegion(copy);
    // In the copy a left-out pixel is white, not the picture's colour that DIB shows at the same
    // place. Pixels inside the shape are the same in both.
    EXPECT_EQ(At(copy, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(At(copy, 7, 2), Blend(Colour(7, 2), 0xFF0000, 50));
}

// On pasted text the right button is the host's business, so the press starts no drag and the
// later DragRegionTo has nothing to move.
TEST(Regions, RightPressOnPastedTextOnlyTellsTheHost) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpRectangleRegion);
    v.SetPasteOnText(true);
    v.DIBregion.CreateBlankDIB(20, 10, 32, 0);
    v.PrepareRegionDragging(0, 0, 19, 9);
    h.Log.clear();
    ASSERT_TRUE(Inner(v).PointInFloatingRegion(5, 5));
    Inner(v).BeginRegionDrag(forms::vbRightButton, 5, 5);
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyRightClickOnPastedText"}));
    EXPECT_FALSE(Inner(v).RegionDragging());
    Inner(v).DragRegionTo(40, 40);
    EXPECT_EQ(Inner(v).DragX1(), 0);
}

// A plain right click puts the region's top-left corner at the point clicked, with the same limits
// as a drag.
TEST(Regions, RightClickPlacesTheRegion) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 29, 19);
    h.Log.clear();
    Inner(v).PlaceRegionByRightClick(0, 60, 50);
    EXPECT_EQ(Inner(v).DragX1(), 60);
    EXPECT_EQ(Inner(v).DragY1(), 50);
    EXPECT_EQ(Inner(v).DragX2(), 79);
    EXPECT_EQ(Inner(v).DragY2(), 59);
    EXPECT_EQ(At(v.DIB, 60, 50), Colour(10, 10));
    EXPECT_EQ(h.Log, (std::vector<std::string>{"NotifyRegionMoved"}));
    // Placing by right click reports the move but does not set this flag, whereas a left-button
    // drag does.
    EXPECT_FALSE(v.RegionPastedOrMoved());
    // within the limits
    Inner(v).PlaceRegionByRightClick(0, 99, 79);
    EXPECT_EQ(Inner(v).DragX1(), 92);
    EXPECT_EQ(Inner(v).DragY1(), 72);
    // Shift centres it on the drawing surface, no limits
    Inner(v).PlaceRegionByRightClick(1, 0, 0);
    // The 19 is DragX2 - DragX1, one less than the region's 20 columns. On a surface 100 wide this
    // gives 81 / 2 = 40.5, rounded to 40.
    EXPECT_EQ(Inner(v).DragX1(), std::nearbyint((v.picDispScaleWidth() - 19) / 2.0));
    EXPECT_EQ(Inner(v).DragY1(), std::nearbyint((v.picDispScaleHeight() - 9) / 2.0));
    EXPECT_EQ(Inner(v).DragX2() - Inner(v).DragX1(), 19);
}

TEST(Regions, WritingRegionMoveReady) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 29, 19);
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 10, 10);
    Inner(v).DragRegionTo(50, 50);
    Inner(v).EndRegionDrag();
    // reads false while another tool is chosen, even with the flag stored
    Inner(v).m_CanvasOp() = CanvasOpPaint;
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_FALSE(v.RegionPastedOrMoved());
    Inner(v).m_CanvasOp() = CanvasOpLasso;
    v.SetRegionMoveReady(false);  // ignored for the lasso
    EXPECT_TRUE(Inner(v).m_RegionMoveReady());
    Inner(v).m_CanvasOp() = CanvasOpRectangleRegion;
    // For a rectangle the write is obeyed: the drag rectangle is reset, but no bitmap is redrawn.
    // This differs from cancelling a paste, which restores the picture.
    v.SetRegionMoveReady(false);
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_EQ(Inner(v).DragX1(), 0);
    EXPECT_EQ(At(v.DIB, 50, 50), Colour(10, 10));  // DIB keeps the region as drawn
    EXPECT_EQ(At(v.DIB, 10, 10), 0xFFFFFFu);
}

// The shorter of the two distances from (50, 50) sets the side, and each axis keeps its direction:
// (80, 60) is 30 and 10 away and ends at (60, 60), while (20, 40) ends at (40, 40).
TEST(Regions, ShiftHeldMakesTheSelectionSquareOfTheSmallerSide) {
    struct Case {
        float x2, y2, ex, ey;
    } cases[] = {{80, 60, 60, 60}, {20, 40, 40, 40}, {52, 90, 52, 52}};
    for (const auto& c : cases) {
        RegionHost h;
        h.LoadImage(100, 80);
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpRectangleRegion);
        Inner(v).BeginSelection(50, 50);
        Inner(v).ExtendSelection(1, c.x2, c.y2);
        EXPECT_EQ(Inner(v).DragX2(), c.ex) << c.x2;
        EXPECT_EQ(Inner(v).DragY2(), c.ey) << c.x2;
    }
}

// The opposite rule to a selection drawn with Shift: the longer side wins. From (50, 50) to (60,
// 70) the sides are 10 and 20, so both become 20.
TEST(Regions, SquareDragRectTakesTheLargerSideWithinTheSurface) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpLine);
    Inner(v).DragX1() = 50;
    Inner(v).DragY1() = 50;
    Inner(v).DragX2() = 60;
    Inner(v).DragY2() = 70;
    Inner(v).SquareDragRect();
    EXPECT_EQ(Inner(v).DragX2(), 70);
    EXPECT_EQ(Inner(v).DragY2(), 70);
    // beyond the last column: the far corner comes back and the other coordinate gives up as much
    ASSERT_EQ(v.picDispScaleWidth(), 100);
    Inner(v).DragX2() = 60;
    Inner(v).DragY2() = 120;
    Inner(v).SquareDragRect();
    // The longer side is 70, which would put x at 120. The last column is 99, so both coordinates
    // come back by 21 and the result is still a square.
    EXPECT_EQ(Inner(v).DragX2(), 99);
    EXPECT_EQ(Inner(v).DragY2(), 99);
}

TEST(Regions, EdgeResizeKeepsFifteenPixelsAndLiftsAgain) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 49, 49);
    float cx = 30, cy = 10;
    // The cursor is set before the press, as in real pointer movement. Near the top edge it shows
    // "NS", and the press then takes hold of edge 1.
    Inner(v).SetToolCursor(cx, cy);
    EXPECT_EQ(Inner(v).ToolCursorShown(), "NS");
    ASSERT_TRUE(Inner(v).BeginEdgeResize(30, 10));
    EXPECT_EQ(Inner(v).RegionResizeEdge(), 1);
    EXPECT_TRUE(Inner(v).EdgeResizing());
    // The pointer goes one pixel at a time down to 45, well past the point where the edge must
    // stop, to show that DragY1 holds there.
    for (float y = 11; y <= 45; ++y) {
        float px = 30, py = y;
        Inner(v).SetToolCursor(px, py);
        Inner(v).EdgeResizeMove(30, y);
    }
    EXPECT_EQ(Inner(v).DragY1(), 34);  // 49 - 34 = 15 pixels apart, no closer
    Inner(v).EndEdgeResize();
    EXPECT_FALSE(Inner(v).EdgeResizing());
    EXPECT_EQ(Inner(v).RegionResizeEdge(), 0);
    // Both edges count, so 15 pixels apart means 49 - 34 + 1 = 16 rows.
    ASSERT_EQ(v.DIBregion.DIBHeight(), 16);
    EXPECT_EQ(v.DIBregion.DIBWidth(), 40);
    // The region is lifted again for the new rectangle, so its first row is now picture row 34 and
    // the hole in the snapshot shrinks with it.
    EXPECT_EQ(At(v.DIBregion, 0, 0), Colour(10, 34));
    EXPECT_EQ(At(v.DIBsnap, 10, 34), 0xFFFFFFu);
    EXPECT_EQ(At(v.DIBsnap, 10, 20), Colour(10, 20));  // the part left out goes back into the picture
}

// The region was lifted at (10, 10) and dragged to (50, 30), so it now covers 50..89 by 30..69.
// Resizing has to take the pixels shown there, not the ones the picture first had at that place.
TEST(Regions, EdgeResizeOfAMovedSelectionTakesThePictureAsShown) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 49, 49);
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 10, 10);
    Inner(v).DragRegionTo(50, 30);
    Inner(v).EndRegionDrag();
    ASSERT_EQ(Inner(v).DragX2(), 89);
    float cx = 89, cy = 50;
    Inner(v).SetToolCursor(cx, cy);
    ASSERT_EQ(Inner(v).ToolCursorShown(), "WE");
    ASSERT_TRUE(Inner(v).BeginEdgeResize(89, 50));
    EXPECT_EQ(Inner(v).RegionResizeEdge(), 2);
    for (float x = 88; x >= 70; --x) {
        float px = x, py = 50;
        Inner(v).SetToolCursor(px, py);
        Inner(v).EdgeResizeMove(x, 50);
    }
    EXPECT_EQ(Inner(v).DragX2(), 70);
    Inner(v).EndEdgeResize();
    // From column 50 to the new edge at 70, both included, is 21 columns.
    EXPECT_EQ(v.DIBregion.DIBWidth(), 21);
    EXPECT_EQ(v.DIBregion.DIBHeight(), 40);
    EXPECT_EQ(At(v.DIBregion, 0, 0), Colour(10, 10));
    EXPECT_EQ(At(v.DIBsnap, 20, 20), 0xFFFFFFu);          // the old hole stays white
    EXPECT_EQ(At(v.DIBsnap, 60, 40), 0xFFFFFFu);          // the new one
    // Column 71 was the region's column 21, lifted from 10 + 21 = 31. Cut off by the resize, it
    // stays where it was shown and becomes part of the snapshot.
    EXPECT_EQ(At(v.DIBsnap, 71, 30), Colour(31, 10));     // the cut-off part joins the picture
    EXPECT_TRUE(v.RegionMoveReady());
}

// A region has two places: one in display pixels (DragX1, RegionLeft) and one in image pixels
// (RegionImageX). Scrolling changes the first and must leave the second alone.
TEST(Regions, ScrollingKeepsTheRegionOnItsImagePixels) {
    for (int zoom : {1, 2}) {
        RegionHost h(200, 150);
        h.LoadImage(400, 300, zoom);
        ucViewport& v = h.Viewport;
        ASSERT_TRUE(Inner(v).HsbDisp().Visible());
        h.Select(static_cast<float>(20 * zoom), 20, static_cast<float>(20 * zoom + 19 * zoom), 40);
        ASSERT_TRUE(v.RegionMoveReady());
        const int32_t ix = Inner(v).RegionImageX();
        const float x1 = Inner(v).DragX1();
        // Scroll values are in display pixels, so at zoom 2 a scroll of 20 moves the region from
        // 40 to 20 on the display, while its image column stays 20.
        v.SetScrollValues(10 * zoom, 0, true, true);
        EXPECT_EQ(Inner(v).DragX1(), x1 - 10 * zoom) << zoom;
        EXPECT_EQ(Inner(v).RegionLeft(), Inner(v).DragX1());
        EXPECT_EQ(Inner(v).RegionImageX(), ix);
        Inner(v).BeginRegionDrag(forms::vbLeftButton, Inner(v).DragX1(), Inner(v).DragY1());
        Inner(v).DragRegionTo(Inner(v).DragX1(), Inner(v).DragY1());  // a drag that does not move keeps the image place
        EXPECT_EQ(Inner(v).RegionImageX(), ix);
        // Back on the pixels it was lifted from, the region shows the original picture there; an
        // image place that was off by one would show another colour or the white hole.
        EXPECT_EQ(At(v.DIB, ix, 20 / zoom), Colour(ix, 20 / zoom));
    }
}

TEST(Regions, LayoutAndHostResizeKeepTheRegionInPlace) {
    RegionHost h(200, 150);
    h.LoadImage(300, 200);
    ucViewport& v = h.Viewport;
    v.SetScrollValues(50, 0, true, true);
    h.Select(10, 10, 29, 29);
    // Display column 10 plus the 50 scrolled away is image column 60.
    ASSERT_EQ(Inner(v).RegionImageX(), 60);
    // the control grows: the view scrolls back to 0 and the region follows its pixels
    v.Move(0, 0, 500 * viewport_test::kTw, 400 * viewport_test::kTw);
    int32_t vx = 0, vy = 0;
    v.GetVisibleStartInfo(vx, vy);
    EXPECT_EQ(vx, 0);
    // With no scroll left, display and image columns agree, so the region's display place goes
    // from 10 to 60 to stay on the same pixels.
    EXPECT_EQ(Inner(v).DragX1(), 60);
    EXPECT_EQ(Inner(v).RegionImageX(), 60);
    // a host that moved the region's display place is put right again
    Inner(v).DragX1() += 7;
    Inner(v).DragX2() += 7;
    // The image place is the one trusted: the display rectangle is worked out from it again, which
    // undoes the shift of 7.
    v.AdjRegionDispPos_After_FormMax();
    EXPECT_EQ(Inner(v).DragX1(), 60);
    EXPECT_EQ(Inner(v).DragX2(), 79);
    EXPECT_EQ(Inner(v).RegionLeft(), 60);
    EXPECT_EQ(At(v.DIB, 60, 10), Colour(60, 10));
}

TEST(Regions, CtrlRightClickScrollsToTheMiddleAndCentres) {
    RegionHost h(200, 150);
    h.LoadImage(400, 300);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 29, 19);
    // The 2 stands for Ctrl and the point clicked does not count: the view goes to the middle of
    // its scroll range and the region to the middle of the surface.
    Inner(v).PlaceRegionByRightClick(2, 0, 0);
    int32_t sx = 0, sy = 0;
    v.GetScrollValues(sx, sy);
    EXPECT_EQ(sx, std::lround(Inner(v).HsbDisp().Max() / 2.0));
    EXPECT_EQ(Inner(v).DragX1(), std::nearbyint((v.picDispScaleWidth() - 19) / 2.0));
    EXPECT_EQ(Inner(v).DragX2() - Inner(v).DragX1(), 19);
    // RegionLeft and DragX1 hold the same display place and have to change together.
    EXPECT_EQ(Inner(v).RegionLeft(), Inner(v).DragX1());
}

TEST(Regions, TurningAFloatingRegionSwapsItsSides) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    h.Select(10, 10, 39, 19);
    ASSERT_EQ(v.DIBregion.DIBWidth(), 30);
    // Operation 4 keeps the size, and the corner colours checked further down still count from the
    // region as first lifted.
    v.doRotateOperation(4);
    EXPECT_EQ(v.DIBregion.DIBWidth(), 30);
    v.doRotateOperation(2);
    EXPECT_EQ(v.DIBregion.DIBWidth(), 10);
    EXPECT_EQ(v.DIBregion.DIBHeight(), 30);
    // Turning keeps the top-left corner in place and recomputes the far one from the swapped
    // sides: 10 + 10 - 1 = 19 and 10 + 30 - 1 = 39.
    EXPECT_EQ(Inner(v).DragX1(), 10);
    EXPECT_EQ(Inner(v).DragY1(), 10);
    EXPECT_EQ(Inner(v).DragX2(), 19);
    EXPECT_EQ(Inner(v).DragY2(), 39);
    EXPECT_EQ(Inner(v).RegionMaxY(), 22 + 80 - 30);  // 30 rows high: 8 stay on the image
    // turned left: the old top-right corner is the new top-left
    EXPECT_EQ(At(v.DIB, 10, 10), Colour(39, 10));
    EXPECT_EQ(At(v.DIB, 10, 39), Colour(10, 10));
    // The hole keeps the shape of the lift, 10..39 by 10..19. The turned region covers just
    // columns 10..19 of it, so the rest shows white.
    EXPECT_EQ(At(v.DIB, 25, 15), 0xFFFFFFu);  // the hole beside the turned region
    // Operation 3 turns right and so undoes the left turn of operation 2.
    v.doRotateOperation(3);
    EXPECT_EQ(At(v.DIB, 10, 10), Colour(10, 10));
    v.doRotateOperation(0);  // mirrored left to right
    EXPECT_EQ(At(v.DIB, 10, 10), Colour(39, 10));
    EXPECT_EQ(v.DIBregion.DIBWidth(), 30);
}

// With no floating region the same call works on the whole picture: mirroring takes column 10 to
// 99 - 10 = 89, and a turn swaps the picture's width and height.
TEST(Regions, TurningWithoutARegionTurnsTheImage) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.doRotateOperation(0);
    EXPECT_EQ(At(v.DIB, 89, 5), Colour(10, 5));
    v.doRotateOperation(3);
    EXPECT_EQ(v.DIB.DIBWidth(), 80);
    EXPECT_EQ(v.DIB.DIBHeight(), 100);
}

TEST(Regions, ZoomedLiftUsesImagePixels) {
    RegionHost h;
    h.LoadImage(60, 50, 3);
    ucViewport& v = h.Viewport;
    // Display pixels are divided by the zoom and rounded down: 9 / 3 = 3 to 20 / 3 = 6 across and
    // 6 / 3 = 2 to 14 / 3 = 4 down, which is 4 x 3 image pixels.
    h.Select(9, 6, 20, 14);  // image 3..6 x 2..4
    ASSERT_TRUE(v.RegionMoveReady());
    EXPECT_EQ(v.DIBregion.DIBWidth(), 4);
    EXPECT_EQ(v.DIBregion.DIBHeight(), 3);
    EXPECT_EQ(At(v.DIBregion, 0, 0), Colour(3, 2));
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    v.GetDIBRegionData(x1, y1, x2, y2);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(x2, 6);
    Inner(v).BeginRegionDrag(forms::vbLeftButton, 10, 7);
    // Pointer positions are taken back to the start of their image pixel, (10, 7) to (9, 6) and
    // (40, 31) to (39, 30), so the region moves by whole image pixels.
    Inner(v).DragRegionTo(40, 31);  // grab at (9, 6): moves by (30, 24) display pixels
    EXPECT_EQ(Inner(v).DragX1(), 39);
    EXPECT_EQ(Inner(v).DragY1(), 30);
    // The far corner is the start of the last image column, so at zoom 3 a region 4 wide spans (4
    // - 1) x 3 = 9 display pixels.
    EXPECT_EQ(Inner(v).DragX2(), 39 + 9);
    EXPECT_EQ(At(v.DIB, 13, 10), Colour(3, 2));
}

TEST(Regions, TurningAFloatingLassoTurnsItsPoints) {
    RegionHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpLasso);
    // a lasso region as the cut leaves it: 20 x 10 at (10, 10), shape in the mask
    v.DIBregion.CreateBlankDIB(20, 10, 32, 0x0000FF);
    v.DIBmask.CreateBlankDIB(20, 10, 32, 0);
    Fill(v.DIBregion, 0, 0, 4, 10, 0);
    Fill(v.DIBmask, 0, 0, 4, 10, 0xFFFFFF);
    // The snapshot is plain white, so wherever the region leaves a pixel out, DIB shows white.
    v.DIBsnap.CreateBlankDIB(100, 80, 32, 0xFFFFFF);
    // The state a finished lasso leaves is set by hand. The drag rectangle, display place, limits,
    // flags and points all have to describe the same 20 x 10 region at (10, 10), because turning
    // reads and rewrites them together.
    Inner(v).DragX1() = 10;
    Inner(v).DragY1() = 10;
    Inner(v).DragX2() = 29;
    Inner(v).DragY2() = 19;
    Inner(v).SetRegionDisplayPos(10, 10);
    Inner(v).SetRegionDragLimits(v.DIBregion, v.DIB);
    Inner(v).m_RegionMoveReady() = true;
    Inner(v).LassoMade() = true;
    // The outline is closed, with the last point repeating the first, and the repeated point is
    // included in the count of 5.
    Inner(v).LassoPoints() = {{10, 10}, {29, 10}, {29, 19}, {10, 19}, {10, 10}};
    Inner(v).LassoPointCount() = 5;
    ASSERT_TRUE(v.RegionMoveReady());
    v.doRotateOperation(0);
    // Mirroring subtracts the offset from the full width: x = 10 becomes 10 + 20 - 0 = 30 and x =
    // 29 becomes 10 + 20 - 19 = 11. The y values do not change.
    EXPECT_EQ(Inner(v).LassoPoints()[0].x, 10 + 20);
    EXPECT_EQ(Inner(v).LassoPoints()[1].x, 10 + 1);
    EXPECT_EQ(Inner(v).LassoPoints()[2].y, 19);
    // drawn through the turned mask: the left-out columns are now on the right
    EXPECT_EQ(At(v.DIB, 10, 12), 0x0000FFu);
    // The mask is mirrored with the region, so its left-out columns 0..3 are now 16..19, which is
    // 26..29 on the image.
    EXPECT_EQ(At(v.DIB, 28, 12), 0xFFFFFFu);
    v.doRotateOperation(3);
    EXPECT_EQ(Inner(v).DragX2(), 19);
    EXPECT_EQ(Inner(v).DragY2(), 29);
    EXPECT_EQ(v.DIBmask.DIBWidth(), 10);
    // Turning right takes an offset (dx, dy) to (10 - dy, dx), 10 being the height before the
    // turn. The first point is at (30, 10) after the mirroring, offset (20, 0), and so goes to
    // offset (10, 20), which is (20, 30).
    EXPECT_EQ(Inner(v).LassoPoints()[0].x, 10 + (10 - (10 - 10)));
    EXPECT_EQ(Inner(v).LassoPoints()[0].y, 10 + (30 - 10));
}

}  // namespace test_regions
