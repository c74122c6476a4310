// Resizing the canvas image by its grips: placement, modes, drags and the offsets of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/ucViewport.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_grips {

using namespace viewport_test;

namespace {

// The user presses grip i one pixel inside its corner, moves the pointer by (dx, dy) one pixel
// at a time (the grip keeps the mouse, so positions are inside the grip as it stands then).
struct GripDrag {
    ucViewport& v;
    int i;
    float ax = 0, ay = 0;  // the pointer in the control's pixels
    // Declaring a GripDrag already presses the grip, so tests that look only at later events clear
    // the log after this line. The event takes positions within the grip; adding the corner turns
    // (1, 1) into control pixels.
    GripDrag(ucViewport& vp, int index) : v(vp), i(index) {
        ax = Inner(v).GripLeft()[i] + 1;
        ay = Inner(v).GripTop()[i] + 1;
        Inner(v).picGrip()[i].MouseDown.Raise(1, 0, 1, 1);
    }
    // Subtracts the position the grip has now, since each handled move may shift it. ax and ay
    // stay as they are, so a bare MoveTo does not alter where a later Release happens.
    void MoveTo(float x, float y) {
        Inner(v).picGrip()[i].MouseMove.Raise(1, 0, x - Inner(v).GripLeft()[i], y - Inner(v).GripTop()[i]);
    }
    // The longer direction sets the number of steps: (10, 6) makes ten moves of 1 and 0.6 pixels.
    // Single steps matter because a pointer that jumps too far from the edge stops the frame. With
    // (0, 0) the loop does not run, so nothing is divided by zero.
    void By(int dx, int dy) {
        const int n = std::max(std::abs(dx), std::abs(dy));
        const float sx = ax, sy = ay;
        for (int k = 1; k <= n; ++k) {
            // Worked out from the starting point each time, so rounding does not add up and the
            // last step lands exactly on the target.
            ax = sx + static_cast<float>(dx) * k / n;
            ay = sy + static_cast<float>(dy) * k / n;
            MoveTo(ax, ay);
        }
    }
    // Releases at the last position reached through By.
    void Release() {
        Inner(v).picGrip()[i].MouseUp.Raise(1, 0, ax - Inner(v).GripLeft()[i], ay - Inner(v).GripTop()[i]);
    }
};

uint32_t Pixel(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y); }

}  // namespace

// Grips 0 to 3 are top, right, bottom and left; 4 to 7 are the corners from top-left clockwise.
// Each is 3 pixels wide and touches the canvas from outside: 150 - 3 = 147 and 150 + 100 = 250.
// Edge grips stand midway: 147 + (250 - 147) / 2 = 198.5.
TEST(Grips, PlacedAroundTheCanvas) {
    FakeHost h;
    h.LoadImage(100, 80);  // canvas at (150, 110)
    ucViewport& v = h.Viewport;
    const float left[8] = {198.5f, 250, 198.5f, 147, 147, 250, 250, 147};
    const float top[8] = {107, 148.5f, 190, 148.5f, 107, 107, 190, 190};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(Inner(v).GripLeft()[i], left[i]) << i;
        EXPECT_FLOAT_EQ(Inner(v).GripTop()[i], top[i]) << i;
        EXPECT_TRUE(Inner(v).picGrip()[i].Visible()) << i;
        EXPECT_EQ(Inner(v).picGrip()[i].InnerWidthPixels(), 3);
        EXPECT_EQ(Inner(v).picGrip()[i].Point(1, 1), 0);
    }
    // the frame lies one pixel outside the canvas, hidden until a grip is held
    EXPECT_EQ(Inner(v).shpDrag().Left(), 149 * kTw);
    EXPECT_EQ(Inner(v).shpDrag().Top(), 109 * kTw);
    // One pixel is added on both sides: 100 + 2 and 80 + 2, in twips.
    EXPECT_EQ(Inner(v).shpDrag().Width(), 102 * kTw);
    EXPECT_EQ(Inner(v).shpDrag().Height(), 82 * kTw);
    EXPECT_FALSE(Inner(v).shpDrag().Visible());
    EXPECT_FALSE(Inner(v).picVisualVertical().Visible());
    EXPECT_FALSE(Inner(v).picVisualHorizontal().Visible());
    EXPECT_EQ(Inner(v).shpDrag().BorderColor(), 0xC0C0C0u);
}

// Mode 0 shows all eight grips, 1 only the four on the edges and 2 none.
TEST(Grips, ModesChooseTheGrips) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetGripsForViewportResizeByDragging(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Inner(v).picGrip()[i].Visible(), i < 4) << i;
    v.SetGripsForViewportResizeByDragging(2);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Inner(v).picGrip()[i].Visible()) << i;
    // A value out of range is stored as 0, so all the grips come back.
    v.SetGripsForViewportResizeByDragging(9);
    EXPECT_EQ(v.GripsForViewportResizeByDragging(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Inner(v).picGrip()[i].Visible()) << i;
}

TEST(Grips, NoGripsWhenTheViewForbids) {
    {
        FakeHost h;
        h.LoadImage(15, 200);  // below 16 in one direction
        EXPECT_FALSE(Inner(h.Viewport).picGrip()[0].Visible());
        h.Viewport.SetViewportScreenMode(1);
        // After these two writes the grip is visible although 15 is still below 16, which sets up
        // a drag that must come to nothing.
        h.Viewport.SetSuspendCanvasResizeByEdgeDragging(false);
        EXPECT_TRUE(Inner(h.Viewport).picGrip()[0].Visible());  // until the next repaint
        // but a release does not resize
        GripDrag d(h.Viewport, 2);
        d.By(0, 5);
        // Drops the size messages from the press and the moves, so that the log shows only what
        // the release raises: nothing.
        h.Log.clear();
        d.Release();
        EXPECT_EQ(h.Viewport.DIB.DIBHeight(), 200);
        EXPECT_TRUE(h.Log.empty());
        EXPECT_FALSE(Inner(h.Viewport).shpDrag().Visible());
        EXPECT_FALSE(Inner(h.Viewport).GripDragging());
    }
    {
        FakeHost h;
        h.LoadImage(100, 80, 2);
        EXPECT_FALSE(Inner(h.Viewport).picGrip()[0].Visible());
    }
    {
        FakeHost h;
        h.LoadImage(100, 80);
        // The same image shows its grips in the placement test, so it is this operation that hides
        // them.
        h.Viewport.SetCanvasOp(CanvasOpLine);
        EXPECT_FALSE(Inner(h.Viewport).picGrip()[0].Visible());
    }
}

TEST(Grips, DraggingTheTopGripUpAddsWhiteRowsAbove) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    int32_t atResizeW = 0, atResizeH = 0;
    // Notes the image size at the moment the event arrives. Listeners must already find the
    // resized image, not the old one.
    v.NotifyDragResize.Connect([&] {
        atResizeW = v.DIB.DIBWidth();
        atResizeH = v.DIB.DIBHeight();
    });
    GripDrag d(v, 0);
    // The press alone reports the current size, before any movement.
    EXPECT_EQ(h.Log.back(), "NotifyDragResizeProforma 100 80");
    EXPECT_TRUE(Inner(v).shpDrag().Visible());
    // The kind is 1 while grip 0 is held and returns to 0 after the release.
    EXPECT_EQ(Inner(v).GripDragKind(), 1);
    d.By(0, -20);
    // The top edge rises by 20, so the height is 80 + 20 = 100 and the grip goes from 107 to 87.
    // Both top corners go with it, while the side grips are centred again on the longer edge.
    EXPECT_EQ(h.Log.back(), "NotifyDragResizeProforma 100 100");
    EXPECT_FLOAT_EQ(Inner(v).GripTop()[0], 87);
    EXPECT_FLOAT_EQ(Inner(v).GripTop()[4], 87);
    EXPECT_FLOAT_EQ(Inner(v).GripTop()[5], 87);
    EXPECT_FLOAT_EQ(Inner(v).GripTop()[1], 87 + (190 - 87) / 2.0f);  // re-centred
    EXPECT_TRUE(Inner(v).picVisualHorizontal().Visible());
    EXPECT_FALSE(Inner(v).picVisualVertical().Visible());
    // The canvas top would now be 110 - 20 = 90, and the line marks the row just above it, 89,
    // where the frame runs.
    EXPECT_EQ(Inner(v).picVisualHorizontal().Top(), (87 + 2) * kTw);
    EXPECT_EQ(Inner(v).picGrip()[0].MousePointer(), forms::vbSizeNS);
    d.Release();
    EXPECT_EQ(h.Log.back(), "NotifyDragResize");
    EXPECT_EQ(atResizeW, 100);
    EXPECT_EQ(atResizeH, 100);
    // The new image is a plain 32-bit one and is not marked as having alpha.
    EXPECT_EQ(v.DIB.DIBbpp(), 32);
    EXPECT_FALSE(v.DIB.DIBhasAlpha());
    // the picture keeps its bottom edge
    EXPECT_EQ(Pixel(v.DIB, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(v.DIB, 5, 19), 0xFFFFFFu);
    EXPECT_EQ(Pixel(v.DIB, 0, 20), FakeHost::Color(0, 0));
    EXPECT_EQ(Pixel(v.DIB, 7, 23), FakeHost::Color(7, 3));
    EXPECT_FALSE(Inner(v).shpDrag().Visible());
    EXPECT_FALSE(Inner(v).picVisualHorizontal().Visible());
    EXPECT_EQ(Inner(v).GripDragKind(), 0);
    EXPECT_FALSE(Inner(v).GripDragging());
    // the grips sit around the new canvas
    EXPECT_EQ(v.picDispScaleHeight(), 100);
    EXPECT_TRUE(Inner(v).picGrip()[0].Visible());
}

TEST(Grips, DraggingTheLeftGripInDropsColumns) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    GripDrag d(v, 3);
    d.By(10, 0);
    EXPECT_EQ(h.Log.back(), "NotifyDragResizeProforma 90 80");
    EXPECT_TRUE(Inner(v).picVisualVertical().Visible());
    d.Release();
    EXPECT_EQ(v.DIB.DIBWidth(), 90);
    EXPECT_EQ(v.DIB.DIBHeight(), 80);
    // The right edge stays in place, so the ten columns go from the left and old column 10 becomes
    // column 0.
    EXPECT_EQ(Pixel(v.DIB, 0, 0), FakeHost::Color(10, 0));
    EXPECT_EQ(Pixel(v.DIB, 20, 30), FakeHost::Color(30, 30));
}

TEST(Grips, CornerDragMovesBothEdges) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    GripDrag d(v, 6);  // bottom-right
    d.By(10, 6);
    EXPECT_EQ(h.Log.back(), "NotifyDragResizeProforma 110 86");
    // The held corner carries the grips of both its edges: 250 + 10 = 260 and 190 + 6 = 196. The
    // bottom grip is centred on the new width.
    EXPECT_FLOAT_EQ(Inner(v).GripLeft()[1], 260);
    EXPECT_FLOAT_EQ(Inner(v).GripTop()[2], 196);
    EXPECT_FLOAT_EQ(Inner(v).GripLeft()[2], 147 + (260 - 147) / 2.0f);
    EXPECT_TRUE(Inner(v).picVisualVertical().Visible());
    EXPECT_TRUE(Inner(v).picVisualHorizontal().Visible());
    d.Release();
    EXPECT_EQ(v.DIB.DIBWidth(), 110);
    EXPECT_EQ(v.DIB.DIBHeight(), 86);
    EXPECT_EQ(Pixel(v.DIB, 3, 4), FakeHost::Color(3, 4));
    // (105, 84) is beyond the old 100 x 80 in both directions, so it must be fresh white.
    EXPECT_EQ(Pixel(v.DIB, 105, 84), 0xFFFFFFu);
}

// Covers the grips 1, 2, 4, 5 and 7; the other three have their own tests. What grows at the left
// or top shifts the old picture by that amount, while growth at the right or bottom shifts
// nothing.
TEST(Grips, OffsetsPerKind) {
    // kind: grip index, move, expected new size and where old (0, 0) lands
    struct Case {
        int grip, dx, dy, w, h, ox, oy;
    } cases[] = {
        {1, 6, 0, 106, 80, 0, 0},    // right: left edge stays
        {2, 0, 6, 100, 86, 0, 0},    // bottom: top edge stays
        {4, -6, -4, 106, 84, 6, 4},  // top-left: bottom-right stays
        {5, 6, -4, 106, 84, 0, 4},   // top-right
        {7, -6, 4, 106, 84, 6, 0},   // bottom-left
    };
    for (const Case& c : cases) {
        FakeHost h;
        h.LoadImage(100, 80);
        GripDrag d(h.Viewport, c.grip);
        d.By(c.dx, c.dy);
        d.Release();
        EXPECT_EQ(h.Viewport.DIB.DIBWidth(), c.w) << c.grip;
        EXPECT_EQ(h.Viewport.DIB.DIBHeight(), c.h) << c.grip;
        EXPECT_EQ(Pixel(h.Viewport.DIB, c.ox, c.oy), FakeHost::Color(0, 0)) << c.grip;
    }
}

TEST(Grips, ReleaseWithoutMoveKeepsTheImage) {
    FakeHost h;
    h.LoadImage(100, 80);
    GripDrag d(h.Viewport, 1);
    // The press has logged a size message; it is dropped so that only the release is compared.
    h.Log.clear();
    d.Release();
    // The event comes even though the size is unchanged, so listeners cannot take it as proof of a
    // new size.
    EXPECT_EQ(h.Log, std::vector<std::string>{"NotifyDragResize"});
    EXPECT_EQ(h.Viewport.DIB.DIBWidth(), 100);
    EXPECT_EQ(Pixel(h.Viewport.DIB, 3, 3), FakeHost::Color(3, 3));
}

TEST(Grips, PointerAwayFromTheEdgeStopsTheFrame) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    GripDrag d(v, 1);  // right edge, frame right end at 251
    d.By(3, 0);
    // The grip stands at 253 after the short drag, and neither of the two moves that follow may
    // change this.
    const float before = Inner(v).GripLeft()[1];
    // more than 7 pixels beyond the edge in one jump
    d.MoveTo(d.ax + 12, d.ay);
    EXPECT_FLOAT_EQ(Inner(v).GripLeft()[1], before);
    EXPECT_EQ(Inner(v).picGrip()[1].MousePointer(), forms::vbDefault);
    // within 5 pixels of the frame's corner along the edge
    d.MoveTo(d.ax + 1, 109 + 3);
    // MoveTo left d.ax alone, so the pointer is only one pixel further out, within reach of the
    // edge. It is the nearness to the corner, 3 pixels below the frame's top at 109, that stops
    // the move.
    EXPECT_FLOAT_EQ(Inner(v).GripLeft()[1], before);
    d.Release();
    // Only the first three pixels count: 100 + 3.
    EXPECT_EQ(v.DIB.DIBWidth(), 103);
}

TEST(Grips, CanvasKeepsSixteenRows) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    GripDrag d(v, 2);
    // Asks for 80 - 100 = -20 rows; the frame stops at 16 and the remaining steps do not shrink it
    // further.
    d.By(0, -100);
    EXPECT_EQ(h.Log.back(), "NotifyDragResizeProforma 100 16");
    d.Release();
    EXPECT_EQ(v.DIB.DIBHeight(), 16);
}

TEST(Grips, RefusedPressStillClearsCrosshairs) {
    FakeHost h;
    h.LoadImage(100, 80);
    ucViewport& v = h.Viewport;
    v.SetSuspendCanvasResizeByEdgeDragging(true);
    // Set by hand, to stand for crosshairs on the screen. The press must clear them and raise the
    // event before it is turned down, and no drag may be left half begun.
    Inner(v).XYlinesDrawn() = true;
    h.Log.clear();
    Inner(v).picGrip()[0].MouseDown.Raise(1, 0, 1, 1);
    EXPECT_EQ(h.Log, std::vector<std::string>{"DispMeasureClear"});
    EXPECT_FALSE(Inner(v).XYlinesDrawn());
    EXPECT_FALSE(Inner(v).GripDragging());
    EXPECT_EQ(Inner(v).GripDragKind(), 0);
    EXPECT_FALSE(Inner(v).shpDrag().Visible());
}

TEST(Grips, MoveWithoutImageShowsTheArrow) {
    FakeHost h;
    h.LoadImage(100, 80);
    // No button is held, so the move only picks a cursor: the diagonal of the corner concerned, or
    // the plain arrow once the image is gone.
    Inner(h.Viewport).picGrip()[4].MouseMove.Raise(0, 0, 1, 1);
    EXPECT_EQ(Inner(h.Viewport).picGrip()[4].MousePointer(), forms::vbSizeNWSE);
    Inner(h.Viewport).picGrip()[5].MouseMove.Raise(0, 0, 1, 1);
    EXPECT_EQ(Inner(h.Viewport).picGrip()[5].MousePointer(), forms::vbSizeNESW);
    h.Viewport.DIB.ClearUp();
    Inner(h.Viewport).picGrip()[4].MouseMove.Raise(0, 0, 1, 1);
    EXPECT_EQ(Inner(h.Viewport).picGrip()[4].MousePointer(), forms::vbDefault);
}

}  // namespace test_grips
