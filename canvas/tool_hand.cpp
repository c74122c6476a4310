// The hand tool: drags the view, reports clicks and nudges the pointer.
#include "canvas/tool_hand.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

void HandTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    Dragging = false;
    v.FirstMovePending = true;
    // The hand scrolls only while a scroll bar shows and the image is not fitted.
    if (!v.HandScrollEnabled()) return;
    if (!v.HasScrollBarVisible() || v.FitInView() != 0) return;
    // A release already queued runs now and marks itself.
    Released = false;
    forms::DoEvents();
    v.ApplyCursor("HANDON");
    v.AnchorX = basic::CLng(X);
    v.AnchorY = basic::CLng(Y);
    // A release that came in meanwhile ended the drag before it began.
    if (Released) {
        Dragging = false;
        v.ApplyCursor("HANDOFF");
    } else {
        Dragging = true;
    }
}

// The open hand over a view that scrolls, the closed one while dragging; the arrow where the hand
// has nothing to scroll.
void HandTool::ShowCursor(float x, float y) {
    ToolCanvas& v = canvas;
    if (v.FitInView() == 1) {
        v.ClearPointerIcon();
        return;
    }
    v.picDisp.SetMousePointer(forms::vbCustom);
    if (!v.HandScrollEnabled() || !v.HasScrollBarVisible()) {
        v.ClearPointerIcon();
    } else if (Dragging) {
        if (x >= 0 && x < static_cast<float>(v.ScaleWidth()) && y >= 0 && y < static_cast<float>(v.ScaleHeight()))
            v.ApplyCursor("HANDON");
        else
            v.ClearPointerIcon();
    } else {
        v.ApplyCursor("HANDOFF");
    }
}

// The crosshair shows while the view is not fitted and no drag runs.
void HandTool::Hover(int Button, int Shift, float X, float Y) {
    if (canvas.FitInView() == 0 && !Dragging) canvas.CrosshairMove(Button, Shift, X, Y);
}

// The hand follows the pointer out of the display box, with the standard arrow.
CanvasTool::Outside HandTool::MoveOutside() {
    canvas.ClearPointerIcon();
    return Outside::GoOnWithoutCursor;
}

void HandTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (v.PointOfClickShown) {
        v.DispMeasureClear.Raise();
        v.PointOfClickShown = false;
    }
    // Scroll values are canvas pixels of the zoomed image: 32 bits, no 16-bit cap.
    if (!v.HandScrollEnabled() || !Dragging || !v.HasScrollBarVisible()) return;
    v.ScrollX = basic::CLng(v.AnchorX - static_cast<double>(X) + v.ScrollX);
    v.ScrollY = basic::CLng(v.AnchorY - static_cast<double>(Y) + v.ScrollY);
    if (v.ScrollX == v.LastScrollX && v.ScrollY == v.LastScrollY) return;
    if (v.ScrollX < 0) v.ScrollX = 0;
    else if (v.ScrollX > v.ScrollMaxX) v.ScrollX = v.ScrollMaxX;
    if (v.ScrollY < 0) v.ScrollY = 0;
    else if (v.ScrollY > v.ScrollMaxY) v.ScrollY = v.ScrollMaxY;
    v.AnchorX = basic::CLng(X);
    v.AnchorY = basic::CLng(Y);
    v.SyncScrollBars();
    v.NotifyScroll.Raise();
    v.ViewportPicPaint();
    v.LastScrollX = v.ScrollX;
    v.LastScrollY = v.ScrollY;
}

void HandTool::Release(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    Dragging = false;
    v.FirstMovePending = false;
    Released = true;
    // The left report is for the left button only, not the middle one.
    if (Button == forms::vbLeftButton && v.ToReportLeftClickDataInScrollMode)
        return v.NotifyClickData.Raise(1, v.ClickedImageX(X), v.ClickedImageY(Y), static_cast<int32_t>(v.ShownColor(X, Y)));
    if (Button == forms::vbRightButton && v.ToReportRightClickDataInScrollMode)
        return v.NotifyClickData.Raise(2, v.ClickedImageX(X), v.ClickedImageY(Y), static_cast<int32_t>(v.ShownColor(X, Y)));
    // The open hand shows while some of the image lies outside the view.
    if (v.HandScrollEnabled() && v.FitInView() == 0) {
        const bool somethingHidden = v.ScrollMaxX < v.DIB.DIBWidth() || v.ScrollMaxY < v.DIB.DIBHeight();
        if (somethingHidden && !(v.ScrollMaxX == 0 && v.ScrollMaxY == 0)) v.ApplyCursor("HANDOFF");
        else v.ClearPointerIcon();
    }
}

// Ctrl+arrow with the crosshair shown moves the pointer.
void HandTool::KeyUp(int& KeyCode, int Shift) {
    const ToolCanvas& v = canvas;
    if (v.FitInView() == 0 && !Dragging && (Shift & forms::vbCtrlMask) && v.XYlinesDrawn &&
        KeyCode >= forms::vbKeyLeft && KeyCode <= forms::vbKeyDown)
        NudgePointer(KeyCode);
}

// Ctrl+arrow with the crosshair shown: one screen pixel, kept within the bounds the canvas
// names (Left and Up down to 0; Right and Down below the canvas size times the twips per pixel).
void HandTool::NudgePointer(int KeyCode) {
    int x = 0, y = 0;
    forms::Screen::GetPointerPos(x, y);
    const double limX = (canvas.picDisp.ScaleWidth() - 1) * forms::TwipsPerPixel;
    const double limY = (canvas.picDisp.ScaleHeight() - 1) * forms::TwipsPerPixel;
    switch (KeyCode) {
        case forms::vbKeyLeft: if (x > 0) --x; else return; break;
        case forms::vbKeyUp: if (y > 0) --y; else return; break;
        case forms::vbKeyRight: if (x < limX) ++x; else return; break;
        case forms::vbKeyDown: if (y < limY) ++y; else return; break;
        default: return;
    }
    forms::Screen::SetPointerPos(x, y);
}
