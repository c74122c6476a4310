// The hand tool, the colour picker and the glass tool, driven by the mouse.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <string>

#include "tests/canvas/tools_test_host.h"

namespace test_tools_nav {

using tools_test::ToolHost;

namespace {

constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;

}  // namespace

TEST(HandTool, PressReportsThePointAndTheFirstMoveClearsIt) {
    ToolHost h;
    // The image is larger than the view, so there is something to scroll and the press can start a
    // drag.
    h.LoadImage(800, 600);
    h.Clear();
    h.Press(L, 10, 12);
    EXPECT_TRUE(Inner(h.Viewport).HandScrollDragging());
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDON");
    h.Move(L, 10, 12);
    h.Move(L, 10, 12);
    // Two moves at the press point give a single DispMeasureClear: the first one uses up the
    // pending state and the second has nothing left to report.
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureClear");
    h.Release(L, 10, 12);
    EXPECT_FALSE(Inner(h.Viewport).HandScrollDragging());
    EXPECT_TRUE(Inner(h.Viewport).HandReleased());
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDOFF");
}

TEST(HandTool, DragMovesTheScrollValuesTheOtherWay) {
    ToolHost h;
    h.LoadImage(800, 600);
    h.Viewport.SetScrollValues(100, 80, true, true);
    // The last scroll values are set by hand to match, because the drag counts from them: 100 +
    // (200 - 170) = 130 across and 80 - (160 - 150) = 70 down.
    Inner(h.Viewport).LastScrollX() = 100;
    Inner(h.Viewport).LastScrollY() = 80;
    h.Press(L, 200, 150);
    h.Clear();
    h.Move(L, 170, 160);  // left 30, down 10
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 130);
    EXPECT_EQ(Inner(h.Viewport).ScrollY(), 70);
    EXPECT_EQ(Inner(h.Viewport).HsbDisp().Value(), 130);
    EXPECT_EQ(Inner(h.Viewport).VsbDisp().Value(), 70);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyScroll");
    h.Clear();
    h.Move(L, 170, 160);  // no change, no repaint
    EXPECT_EQ(h.Names(), "");
    h.Release(L, 170, 160);
    // A move with no button held after the release must not scroll, so the value stays at 130.
    h.Move(0, 100, 100);
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 130);
}

TEST(HandTool, DraggingPastTheEndKeepsNotifying) {
    ToolHost h;
    h.LoadImage(800, 600);
    ASSERT_GE(Inner(h.Viewport).ScrollMaxX(), 300);
    // The limit is pinned at 300, whatever the size of the view, so a 50 pixel drag from 290 would
    // reach 340 and has to stop at 300.
    Inner(h.Viewport).ScrollMaxX() = 300;
    Inner(h.Viewport).ScrollX() = 290;
    Inner(h.Viewport).LastScrollX() = 290;
    h.Press(L, 200, 100);
    // This move on the press point uses up the DispMeasureClear, so after the Clear only scroll
    // notices are left to count.
    h.Move(L, 200, 100);
    h.Clear();
    h.Move(L, 150, 100);
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 300);
    EXPECT_EQ(h.Names(), "NotifyScroll");
    h.Move(L, 140, 100);
    h.Move(L, 130, 100);
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 300);
    // The list was not cleared after the first check, so it holds one notice for each of the three
    // moves, though the value stayed at 300 in the last two.
    EXPECT_EQ(h.Names(), "NotifyScroll,NotifyScroll,NotifyScroll");
}

TEST(HandTool, ALargeZoomedImageScrollsToItsEnd) {
    ToolHost h;
    h.LoadImage(6000, 60, 8);  // 48,000 canvas pixels wide
    // 32767 is the largest signed 16-bit value; the test proves nothing about wide scroll ranges
    // unless the limit lies above it.
    ASSERT_GT(Inner(h.Viewport).ScrollMaxX(), 32767);
    const int32_t max = Inner(h.Viewport).ScrollMaxX();
    h.Press(L, 300, 20);
    h.Move(L, 280, 20);
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 20);
    // The pointer is 60300 pixels left of the press point, more than the whole 48,000 pixel width,
    // so the value has to be clamped to the limit.
    h.Move(L, -60000, 20);  // outside the canvas the drag goes on
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), max);
    EXPECT_EQ(Inner(h.Viewport).HsbDisp().Value(), max);
    int32_t vx = 0, vy = 0;
    h.Viewport.GetVisibleStartInfo(vx, vy);
    // The visible start is in image pixels, so the canvas offset is divided by the zoom of 8 and
    // rounded down.
    EXPECT_EQ(vx, max / 8);
}

TEST(HandTool, NoDragWithoutScrollBarsOrWhenDisabled) {
    ToolHost h;
    // A 64 x 64 image fits the view and leaves nothing to scroll. The press still marks a first
    // move as pending, and the release clears that mark without any move.
    h.LoadImage(64, 64);
    h.Press(L, 10, 10);
    EXPECT_FALSE(Inner(h.Viewport).HandScrollDragging());
    EXPECT_TRUE(Inner(h.Viewport).FirstMovePending());
    h.Release(L, 10, 10);
    EXPECT_FALSE(Inner(h.Viewport).FirstMovePending());

    ToolHost g;
    g.LoadImage(800, 600);
    g.Viewport.SetHandScrollEnabled(false);
    g.Press(L, 10, 10);
    EXPECT_FALSE(Inner(g.Viewport).HandScrollDragging());
    g.Move(L, 100, 100);
    EXPECT_EQ(Inner(g.Viewport).ScrollX(), 0);
}

TEST(HandTool, ClickReportsForDialogHosts) {
    ToolHost h;
    h.LoadImage(64, 64, 2);
    h.Viewport.SetHandScrollEnabled(false);
    h.Viewport.SetToReportRightClickDataInScrollMode(true);
    h.Clear();
    h.Press(R, 21, 9);
    h.Release(R, 21, 9);
    const uint32_t shown = static_cast<uint32_t>(h.Viewport.picDisp.Point(21, 9) & 0xFFFFFF);
    // At zoom 2 canvas point (21, 9) falls in image pixel (10, 4), since 21 / 2 and 9 / 2 round
    // down. Comparing the displayed colour first makes sure the report below is held against the
    // right pixel.
    EXPECT_EQ(shown, ToolHost::Color(10, 4));
    EXPECT_EQ(h.Names(), "NotifyClickData");
    EXPECT_EQ(h.Args.back(), "NotifyClickData 2 10 4 " + std::to_string(shown));
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 0);

    h.Viewport.SetToReportLeftClickDataInScrollMode(true);
    h.Clear();
    h.Press(L, 5, 5);
    h.Release(L, 5, 5);
    EXPECT_EQ(h.Names(), "DispPointOfClick,NotifyClickData");
    // Searching backwards from position 0 can match only at the start of the text. So the button
    // and the pixel (2, 2) are checked and the colour is left open.
    EXPECT_EQ(h.Args.back().rfind("NotifyClickData 1 2 2 ", 0), 0u);
    // The middle button makes no left report.
    h.Clear();
    h.Press(M, 5, 5);
    h.Release(M, 5, 5);
    EXPECT_EQ(h.Names(), "DispPointOfClick");
}

TEST(HandTool, CtrlArrowNudgesThePointer) {
    ToolHost h;
    h.LoadImage(64, 64);
    h.Viewport.SetTurnOnXYlines(true);
    h.Move(0, 10, 10, forms::vbCtrlMask);
    ASSERT_TRUE(h.Viewport.XYlinesExist());
    // Starting at x = 1 lets the first Left key reach 0 and makes the second one try to pass it.
    forms::Screen::SetPointerPos(1, 5);
    int x = -1, y = -1;
    forms::Screen::GetPointerPos(x, y);
    ASSERT_EQ(x, 1);
    int key = forms::vbKeyLeft;
    h.Viewport.picDisp.KeyUp.Raise(key, forms::vbCtrlMask);
    forms::Screen::GetPointerPos(x, y);
    EXPECT_EQ(x, 0);
    h.Viewport.picDisp.KeyUp.Raise(key, forms::vbCtrlMask);
    forms::Screen::GetPointerPos(x, y);
    EXPECT_EQ(x, 0);  // not below 0
    key = forms::vbKeyDown;
    h.Viewport.picDisp.KeyUp.Raise(key, forms::vbCtrlMask);
    forms::Screen::GetPointerPos(x, y);
    EXPECT_EQ(y, 6);
    // Without Ctrl nothing moves.
    h.Viewport.picDisp.KeyUp.Raise(key, 0);
    forms::Screen::GetPointerPos(x, y);
    EXPECT_EQ(y, 6);
}

TEST(ColorPicker, ReportsTheShownColourAndShiftMeansSecond) {
    ToolHost h;
    h.LoadImage(64, 64, 3);
    h.Viewport.SetCanvasOp(CanvasOpColorPicker);
    // At zoom 3 canvas point (31, 13) is image pixel (10, 4). The colour is read from the display
    // before any click, and both reports must carry it.
    const uint32_t shown = static_cast<uint32_t>(h.Viewport.picDisp.Point(31, 13) & 0xFFFFFF);
    EXPECT_EQ(shown, ToolHost::Color(10, 4));
    h.Clear();
    h.Press(L, 31, 13);
    h.Release(L, 31, 13);
    EXPECT_EQ(h.Args.back(), "NotifyClickData 1 10 4 " + std::to_string(shown));
    // Shift turns the leading 1 of the report into a 2 with the same left button; the right
    // button, tried below, reports nothing.
    h.Press(L, 31, 13, forms::vbShiftMask);
    h.Release(L, 31, 13, forms::vbShiftMask);
    EXPECT_EQ(h.Args.back(), "NotifyClickData 2 10 4 " + std::to_string(shown));
    h.Clear();
    h.Press(R, 31, 13);
    h.Release(R, 31, 13);
    EXPECT_EQ(h.Names(), "");
}

TEST(GlassTool, LeftClickOutsideLeavesTheToolAndRestoresTheImage) {
    ToolHost h(600, 500);
    h.LoadImage(300, 300);
    // The pixel is read before the tool is chosen, because the lens is drawn into the image bitmap
    // itself and must be taken out again on leaving.
    const uint32_t before = gdi::GetPixel(h.Viewport.DIB.DIBhDC(), 50, 50);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    ASSERT_TRUE(h.Viewport.DIBsnap.DIBhDIB());
    ASSERT_NE(gdi::GetPixel(h.Viewport.DIB.DIBhDC(), 50, 50), before);  // the lens is drawn there
    h.Clear();
    h.Press(L, 290, 290);
    EXPECT_EQ(h.Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(gdi::GetPixel(h.Viewport.DIB.DIBhDC(), 50, 50), before);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyCancelGlassOp");
}

TEST(GlassTool, RightClickOutsideCentresTheLensAndADragMovesIt) {
    ToolHost h(600, 500);
    h.LoadImage(300, 300);
    h.Viewport.SetCanvasOp(CanvasOpGlass);
    h.Clear();
    h.Press(R, 290, 290);
    h.Release(R, 290, 290);
    // The lens is 194 pixels wide, so its left edge goes to 290 - 97 = 193. It then ends at 387,
    // beyond the 300 pixel image, and is not pushed back inside.
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 290 - 194 / 2.0f);
    EXPECT_EQ(Inner(h.Viewport).DragY1(), 290 - 194 / 2.0f);
    EXPECT_EQ(h.Viewport.CanvasOp(), CanvasOpGlass);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    // A press inside the lens drags it; the release ends the drag.
    h.Press(L, 290, 290);
    EXPECT_TRUE(Inner(h.Viewport).GlassDragging());
    h.Move(L, 280, 280);
    // The lens follows the pointer by the same amount: 10 pixels left takes its edge from 193 to
    // 183.
    EXPECT_EQ(Inner(h.Viewport).DragX1(), 290 - 97 - 10);
    h.Release(L, 280, 280);
    EXPECT_FALSE(Inner(h.Viewport).GlassDragging());
}

// A release that is already queued when the press yields runs inside the press: the drag ends
// before it starts.
TEST(HandTool, AQueuedReleaseEndsTheDragBeforeItStarts) {
    ToolHost h;
    h.LoadImage(800, 600);
    bool ran = false;
    // A queued call is posted rather than run at once, so the release waits until events are
    // handled. The lambda refers to the locals ran and h, which must live until then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ran = true;
            h.Release(L, 10, 10);
        },
        Qt::QueuedConnection);
    h.Press(L, 10, 10);
    // Checked right after the press, this shows that the queued release ran before Press returned;
    // otherwise the checks below would test an ordinary press.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Inner(h.Viewport).HandReleased());
    EXPECT_FALSE(Inner(h.Viewport).HandScrollDragging());
    EXPECT_EQ(Inner(h.Viewport).ToolCursorShown(), "HANDOFF");
    h.Move(L, 100, 100);
    EXPECT_EQ(Inner(h.Viewport).ScrollX(), 0);
}

}  // namespace test_tools_nav
