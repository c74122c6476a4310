// The tools that change nothing in the image: hand scroll (with its click report and the
// Ctrl+arrow pointer nudge) and the colour picker. The glass tool's mouse steps are in
// ucViewport_glass.cpp.
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;

}  // namespace

// ---- hand scroll ----

void ucViewport::HandToolDown(int, int, float X, float Y) {
    HandScrollDragging = false;
    FirstMovePending = true;
    // The hand scrolls only while a scroll bar shows and the image is not fitted.
    if (!m_HandScrollEnabled) return;
    if (!HasScrollBarVisible() || m_FitInView != 0) return;
    // A release already queued runs now and marks itself.
    HandReleased = false;
    forms::DoEvents();
    ApplyCursor("HANDON");
    AnchorX = basic::CLng(X);
    AnchorY = basic::CLng(Y);
    // A release that came in meanwhile ended the drag before it began.
    if (HandReleased) {
        HandScrollDragging = false;
        ApplyCursor("HANDOFF");
    } else {
        HandScrollDragging = true;
    }
}

void ucViewport::HandToolMove(int, int, float X, float Y) {
    if (PointOfClickShown) {
        DispMeasureClear.Raise();
        PointOfClickShown = false;
    }
    // Scroll values are canvas pixels of the zoomed image: 32 bits, no 16-bit cap.
    if (!m_HandScrollEnabled || !HandScrollDragging || !HasScrollBarVisible()) return;
    ScrollX = basic::CLng(AnchorX - static_cast<double>(X) + ScrollX);
    ScrollY = basic::CLng(AnchorY - static_cast<double>(Y) + ScrollY);
    if (ScrollX == LastScrollX && ScrollY == LastScrollY) return;
    if (ScrollX < 0) ScrollX = 0;
    else if (ScrollX > ScrollMaxX) ScrollX = ScrollMaxX;
    if (ScrollY < 0) ScrollY = 0;
    else if (ScrollY > ScrollMaxY) ScrollY = ScrollMaxY;
    AnchorX = basic::CLng(X);
    AnchorY = basic::CLng(Y);
    SyncScrollBars();
    NotifyScroll.Raise();
    ViewportPicPaint();
    LastScrollX = ScrollX;
    LastScrollY = ScrollY;
}

void ucViewport::HandToolUp(int Button, int, float X, float Y) {
    HandScrollDragging = false;
    FirstMovePending = false;
    HandReleased = true;
    const int32_t m = MagOf(m_Magnify);
    auto report = [&](int32_t code) {
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        const int32_t ix = basic::IDiv(basic::CLng(X), m) + VisibleStartX;
        const int32_t iy = basic::IDiv(basic::CLng(Y), m) + VisibleStartY;
        NotifyClickData.Raise(code, ix, iy, static_cast<int32_t>(ShownColor(X, Y)));
    };
    // The left report is for the left button only, not the middle one.
    if (Button == forms::vbLeftButton && m_ToReportLeftClickDataInScrollMode) return report(1);
    if (Button == forms::vbRightButton && m_ToReportRightClickDataInScrollMode) return report(2);
    // The open hand shows while some of the image lies outside the view.
    if (m_HandScrollEnabled && m_FitInView == 0) {
        const bool somethingHidden = ScrollMaxX < DIB.DIBWidth() || ScrollMaxY < DIB.DIBHeight();
        if (somethingHidden && !(ScrollMaxX == 0 && ScrollMaxY == 0)) ApplyCursor("HANDOFF");
        else ClearPointerIcon();
    }
}

// Ctrl+arrow with the crosshair shown: one screen pixel, kept within the bounds the canvas
// names (Left and Up down to 0; Right and Down below the canvas size times the twips per pixel).
void ucViewport::NudgePointer(int KeyCode) {
    int x = 0, y = 0;
    forms::Screen::GetPointerPos(x, y);
    const double limX = (picDisp.ScaleWidth() - 1) * forms::TwipsPerPixel;
    const double limY = (picDisp.ScaleHeight() - 1) * forms::TwipsPerPixel;
    switch (KeyCode) {
        case forms::vbKeyLeft: if (x > 0) --x; else return; break;
        case forms::vbKeyUp: if (y > 0) --y; else return; break;
        case forms::vbKeyRight: if (x < limX) ++x; else return; break;
        case forms::vbKeyDown: if (y < limY) ++y; else return; break;
        default: return;
    }
    forms::Screen::SetPointerPos(x, y);
}

// ---- colour picker ----

void ucViewport::PickerToolUp(int Button, int Shift, float X, float Y) {
    if (Button == forms::vbRightButton) return;
    const int32_t m = MagOf(m_Magnify);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t ix = basic::IDiv(basic::CLng(X), m) + VisibleStartX;
    const int32_t iy = basic::IDiv(basic::CLng(Y), m) + VisibleStartY;
    NotifyClickData.Raise((Shift & forms::vbShiftMask) ? 2 : 1, ix, iy, static_cast<int32_t>(ShownColor(X, Y)));
}
