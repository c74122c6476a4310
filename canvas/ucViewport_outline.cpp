// Outlines of selections and floating regions on picDisp's temporary drawing, and the marquee
// that animates them on Timer1. Nothing here touches the image bitmaps.
#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/canvas_marquee.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {
using canvas_util::kInvert;
using canvas_util::kCopyPen;
using canvas_util::kSolid;
using canvas_util::kDot;
constexpr int kDashDot = gdi::PS_DASHDOT,
              kDashDotDot = gdi::PS_DASHDOTDOT, kInvisible = gdi::PS_NULL, kInsideSolid = gdi::PS_INSIDEFRAME;
using namespace gdi::colour;
constexpr int32_t kMarqueeFastMs = 300, kMarqueeSlowMs = 600;
constexpr int32_t kMinMarqueeSpan = 10;  // display pixels a box side (or an ellipse radius) must exceed

using canvas_util::kRgnBrushRows;

using canvas_util::BrushPtr;
using canvas_util::RegionPtr;

using canvas_util::MagOf;

// Dotted and dashed outlines leave their gaps alone (an inverted dotted line drawn twice is gone).
struct TransparentGaps {
    // The handle is fetched once and kept, so the mode is restored on the same device context it
    // was changed on.
    gdi::HDC dc;
    int old;
    // With no device context old stays 0, and the destructor then has nothing to restore.
    explicit TransparentGaps(forms::PictureBox& pic) : dc(pic.hDC()), old(dc ? gdi::SetBkMode(dc, gdi::TRANSPARENT) : 0) {}
    ~TransparentGaps() {
        if (dc && old) gdi::SetBkMode(dc, old);
    }
};

// The ellipse of a box as the oval tools see it: the box width |x2 - x1| (0: no ellipse) and
// the radius, half the larger side difference.
float BoxEllipse(double x1, double y1, double x2, double y2, float& radius) {
    // A 40 by 100 box returns 40 and sets radius to 50. A box of zero width returns before radius
    // is written, so callers initialise it themselves. Zero height with some width still counts as
    // an ellipse.
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (w == 0) return 0;
    radius = static_cast<float>(std::max(w, h) / 2);
    return static_cast<float>(w);
}

// An unfilled ellipse in the box with the surface's pen settings.
void OutlineEllipse(forms::PictureBox& pic, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gdi::HDC dc = pic.hDC();
    if (!dc) return;
    // DrawStyle is used directly as a GDI pen style, so it is clamped to 0 (PS_SOLID) through 6
    // (PS_INSIDEFRAME). The surface's style, colour and mode must therefore be set before this
    // function is called.
    gdi::HPEN pen = gdi::CreatePen(std::clamp(pic.DrawStyle, 0, 6), 1, pic.ForeColor);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    // The null brush keeps Ellipse from filling the inside and covering the picture.
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
    // ROP2 codes run from 1 to 16; a DrawMode outside that range falls back to plain copying.
    const int oldRop = gdi::SetROP2(dc, pic.DrawMode >= 1 && pic.DrawMode <= 16 ? pic.DrawMode : kCopyPen);
    gdi::Ellipse(dc, x1, y1, x2, y2);
    gdi::SetROP2(dc, oldRop);
    gdi::SelectObject(dc, oldBrush);
    // The pen has to be deselected before DeleteObject, because GDI does not delete a pen that is
    // still selected into a device context. The null brush is a stock object and needs no
    // deletion.
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
    pic.Refresh();
}

// Frames a region's border with a striped brush, black and white whatever the surface's colours.
void FrameWithStripes(forms::PictureBox& pic, gdi::HRGN rgn, gdi::HBRUSH brush) {
    gdi::HDC dc = pic.hDC();
    // Accepting a null brush lets callers pass on the result of CreateRegionBrush without testing
    // it.
    if (!dc || !brush) return;
    // A monochrome pattern brush paints its 0 bits in the text colour and its 1 bits in the
    // background colour, so these two settings decide the stripe colours.
    const gdi::COLORREF oldText = gdi::SetTextColor(dc, 0x000000), oldBk = gdi::SetBkColor(dc, 0xFFFFFF);
    gdi::FrameRgn(dc, rgn, brush, 1, 1);
    gdi::SetTextColor(dc, oldText);
    gdi::SetBkColor(dc, oldBk);
    pic.Refresh();
}
}  // namespace

// Returns a new brush on each call, which the caller must delete (the callers here hold it in a
// BrushPtr). The bitmap behind it is built on first use and kept in imgRgnBrush. An index outside
// 0 to 3 gives null.
gdi::HBRUSH ucViewport::CreateRegionBrush(int16_t inIndex) {
    if (inIndex < 0 || inIndex > 3) return nullptr;
    forms::Image& img = imgRgnBrush[inIndex];
    if (img.Picture().IsEmpty()) {
        // monochrome rows are padded to 2 bytes
        uint8_t bits[16] = {};
        // Each 8-pixel row fills one byte, and the byte after it is padding: row 3 goes to
        // bits[6], while bits[7] stays 0.
        for (int r = 0; r < 8; ++r) bits[2 * r] = kRgnBrushRows[inIndex][r];
        img.SetPicture(imaging::Picture::FromBitmap(gdi::CreateBitmap(8, 8, 1, 1, bits)));
    }
    if (!img.Picture().Handle()) return nullptr;
    return gdi::CreatePatternBrush(img.Picture().Handle());
}

// Draws the selection while it is being dragged and raises the matching measure event. The plain
// rectangle is inverted without a Cls first, so a second call with the same corners takes it off
// again; the other variants clear the surface and redraw.
void ucViewport::DrawRegionRubberBand(bool inShowBox) {
    TransparentGaps gaps(picDisp);
    const int32_t M = MagOf(m_Magnify);
    int32_t x1 = basic::CLng(DragX1), x2 = basic::CLng(DragX2);
    int32_t y1 = basic::CLng(DragY1), y2 = basic::CLng(DragY2);
    // The corners may have been dragged in either direction; from here on x1 <= x2 and y1 <= y2.
    if (DragX1 > DragX2) std::swap(x1, x2);
    if (DragY1 > DragY2) std::swap(y1, y2);
    // one zoomed pixel beyond the last selected one, except at the surface's last column / row
    const int32_t x2e = x2 == (picDispScaleWidth() - 1) * M ? x2 : x2 + M;
    // With M = 4 and a height of 100, y2 = 40 becomes 44, but y2 = 396, the start of the last row,
    // stays as it is.
    const int32_t y2e = y2 == (picDispScaleHeight() - 1) * M ? y2 : y2 + M;
    if (m_CanvasOp == CanvasOpOvalRegion) {
        picDisp.Cls();
        if (inShowBox) {
            picDisp.DrawMode = kInvert;
            picDisp.DrawStyle = kDot;
            picDisp.Line(x1, y1, x2e, y2e, -1, true);
            picDisp.DrawMode = kCopyPen;
            picDisp.DrawStyle = kSolid;
        }
        if (m_UseAlternativeRegionMarquee) DrawOvalMarquee(x1, y1, x2, y2);
        else DrawDottedOval(x1, y1, x2, y2);
        // Starting at 0 makes a box without width report a radius of 0, since BoxEllipse leaves r
        // alone in that case.
        float r = 0;
        BoxEllipse(x1, y1, x2, y2, r);
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        // Display pixels become image pixels: with M = 4 and VisibleStartX = 10, x1 = 40 is
        // reported as 20. A drag from x1 = 40 to x2 = 79 has a width of (79 - 40 + 1) / 4 = 10.
        DispMeasureOval.Raise(basic::IDiv(x1, M) + VisibleStartX, basic::IDiv(y1, M) + VisibleStartY,
                              static_cast<float>(std::trunc(r / M)),
                              static_cast<int32_t>(std::trunc(static_cast<double>(x2 - x1 + 1) / M)),
                              static_cast<int32_t>(std::trunc(static_cast<double>(y2 - y1 + 1) / M)));
    } else {
        if (m_UseAlternativeRegionMarquee) {
            picDisp.Cls();
            DrawDashedRectMarquee(x1, y1, x2e, y2e);
        } else {
            picDisp.DrawMode = kInvert;
            picDisp.DrawStyle = kDot;
            picDisp.Line(x1, y1, x2e, y2e, -1, true);
            picDisp.DrawMode = kCopyPen;
            picDisp.DrawStyle = kSolid;
        }
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        // The rectangle event reports two corners instead of a size, and it uses x2 and y2, not
        // the extended x2e and y2e that are drawn.
        DispMeasureRectangle.Raise(basic::IDiv(x1, M) + VisibleStartX, basic::IDiv(y1, M) + VisibleStartY,
                                   basic::IDiv(x2, M) + VisibleStartX, basic::IDiv(y2, M) + VisibleStartY);
    }
    if (picGrip[0].Visible()) ShowDragFrame(false);
}

void ucViewport::DrawDottedOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TransparentGaps gaps(picDisp);
    float r = 0;
    if (BoxEllipse(x1, y1, x2, y2, r) == 0) return;
    const uint32_t oldColor = picDisp.ForeColor;
    // OutlineEllipse builds its pen from these properties, so they are set before the call. The
    // colour is put back afterwards, while the style is left solid.
    picDisp.ForeColor = kGrey;
    picDisp.DrawStyle = kDot;
    OutlineEllipse(picDisp, x1, y1, x2, y2);
    picDisp.DrawStyle = kSolid;
    picDisp.ForeColor = oldColor;
}

void ucViewport::StartMarquee() {
    picDisp.DrawStyle = kSolid;
    picDisp.DrawMode = kCopyPen;
    picDisp.DrawWidth = 1;
    picDisp.ForeColor = 0x000000;
    MarqueePhase = 0;
    // The interval is chosen only here, and the tick handler does not adjust it.
    Timer1.SetInterval(m_CanvasOp == CanvasOpLasso || m_UseAlternativeRegionMarquee ? kMarqueeSlowMs
                                                                                      : kMarqueeFastMs);
    Timer1.SetEnabled(true);
}

void ucViewport::StopMarquee() { Timer1.SetEnabled(false); }

// One step of the animation. A lasso with fewer than three usable points stops the timer, whereas
// a region that is not ready, is being dragged or is too small merely skips the tick and leaves
// the timer running.
void ucViewport::Timer1_Timer() {
    try {
        if (m_CanvasOp == CanvasOpLasso) {
            // Limiting the count to the vector's size keeps CreatePolygonRgn from reading past its
            // end.
            const int32_t n = std::min<int32_t>(LassoPointCount, static_cast<int32_t>(LassoPoints.size()));
            if (!(LassoMade && n > 2)) {
                StopMarquee();
                return;
            }
            // The phase is the brush index, and CreateRegionBrush refuses 4, so it wraps before
            // use.
            if (MarqueePhase > 3) MarqueePhase = 0;
            RegionPtr rgn(gdi::CreatePolygonRgn(LassoPoints.data(), n, m_LassoIsAlternate ? gdi::ALTERNATE : gdi::WINDING));
            if (rgn) {
                BrushPtr brush(CreateRegionBrush(MarqueePhase));
                FrameWithStripes(picDisp, rgn.get(), brush.get());
                ++MarqueePhase;
            }
            return;
        }
        if (!m_RegionMoveReady || RegionDragging) return;
        const int32_t M = MagOf(m_Magnify);
        int32_t x1 = basic::CLng(DragX1), x2 = basic::CLng(DragX2);
        int32_t y1 = basic::CLng(DragY1), y2 = basic::CLng(DragY2);
        if (DragX1 > DragX2) std::swap(x1, x2);
        if (DragY1 > DragY2) std::swap(y1, y2);
        const int32_t x2e = x2 == (picDispScaleWidth() - 1) * M ? x2 : x2 + M;
        const int32_t y2e = y2 == (picDispScaleHeight() - 1) * M ? y2 : y2 + M;
        if (m_CanvasOp == CanvasOpOvalRegion) {
            float r = 0;
            // A 20 by 20 box has a radius of 10 and is skipped; 21 by 21 gives 10.5 and is drawn.
            // As the larger side counts, a box of 5 by 30 passes too.
            if (BoxEllipse(x1, y1, x2, y2, r) == 0 || r <= kMinMarqueeSpan) return;
        } else if (x2 - x1 <= kMinMarqueeSpan || y2 - y1 <= kMinMarqueeSpan) {
            return;
        }
        if (m_UseAlternativeRegionMarquee) DrawAltMarqueeStep(x1, y1, x2, y2);
        else DrawMarqueeStep(x1, y1, x2e, y2e);
    } catch (...) {
        // a failed tick only leaves the outline as it was
    }
}

void ucViewport::DrawMarqueeStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TransparentGaps gaps(picDisp);
    if (m_CanvasOp != CanvasOpOvalRegion) {
        // inverting the whole line over the dotted one every second tick swaps dots and gaps
        MarqueePhase = MarqueePhase == 0 ? 1 : 0;
        // On phase 0 the null pen draws nothing, so each look lasts two ticks, or 600 ms at the
        // fast interval.
        picDisp.DrawStyle = MarqueePhase == 1 ? kInsideSolid : kInvisible;
        picDisp.DrawMode = kInvert;
        picDisp.Line(x1, y1, x2, y2, -1, true);
        picDisp.DrawMode = kCopyPen;
        picDisp.DrawStyle = kSolid;
        picDisp.Refresh();
        return;
    }
    float r = 0;
    if (BoxEllipse(x1, y1, x2, y2, r) == 0) return;
    // The ellipse changes its line style on each tick, so inverting it again would not cancel the
    // previous one; the area is painted afresh first.
    PaintVisibleArea();
    // Runs 0, 1, 2, 0; starting from 0, the first tick draws dash-dot, the next dash-dot-dot and
    // the third dots.
    MarqueePhase = MarqueePhase > 1 ? 0 : static_cast<int16_t>(MarqueePhase + 1);
    picDisp.DrawStyle = MarqueePhase == 0 ? kDot : MarqueePhase == 1 ? kDashDot : kDashDotDot;
    const uint32_t oldColor = picDisp.ForeColor;
    picDisp.ForeColor = kGrey;
    picDisp.DrawMode = kInvert;
    OutlineEllipse(picDisp, x1, y1, x2, y2);
    picDisp.ForeColor = oldColor;
    picDisp.DrawMode = kCopyPen;
    picDisp.DrawStyle = kSolid;
}

void ucViewport::DrawAltMarqueeStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Painting must come before the outline, or it would cover it.
    PaintVisibleArea();
    if (m_CanvasOp == CanvasOpOvalRegion) DrawOvalMarquee(x1, y1, x2, y2);
    else DrawDashedRectMarquee(x1, y1, x2, y2);
}

void ucViewport::DrawDashedRectMarquee(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The returned phase is stored as the starting point of the next call.
    MarqueePhase = int16_t(canvas_marquee::DrawDashedRect(picDisp, x1, y1, x2, y2, MarqueePhase));
}

// The phase advances on each successful call, including those from DrawRegionRubberBand, so the
// stripes also move during a drag.
void ucViewport::DrawOvalMarquee(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RegionPtr rgn(gdi::CreateEllipticRgn(x1, y1, x2, y2));
    if (!rgn) return;
    if (MarqueePhase > 3) MarqueePhase = 0;
    BrushPtr brush(CreateRegionBrush(MarqueePhase));
    FrameWithStripes(picDisp, rgn.get(), brush.get());
    ++MarqueePhase;
}
