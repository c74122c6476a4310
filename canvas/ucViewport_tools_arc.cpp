// The arc's preview and drawing (tool_arc.cpp places the points): the arc on the circle through
// the three points, plain with the platform's wide pen or as antialiased rings.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/basOrvikMain_windows.h"
#include "canvas/tool_arc.h"
#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;
using namespace raster_px;

namespace {

using namespace gdi::colour;
using canvas_util::kInvert;
using canvas_util::kCopyPen;
using canvas_util::kSolid;
using canvas_util::kDot;
constexpr int kStyleDashDotDot = gdi::PS_DASHDOTDOT;
constexpr float kDegree = 0.017453292f;
// Single precision, because DrawArcAntialiased compares a float span with it for equality.
constexpr float kPiSingle = 3.1415927f;
using canvas_util::kTwoPi;

using canvas_util::MagOf;

// Whether angle t (radians) lies on the range start..end, taken round the circle.
bool RangeHolds(float start, float end, double t) {
    while (t < start) t += kTwoPi;
    while (t > double(start) + kTwoPi) t -= kTwoPi;
    // The loops have brought t to within one turn from start, so one comparison is enough even for
    // a range running past a full turn: for 3 to 7, an angle of 0.5 becomes about 6.78 and is
    // inside.
    return t <= end;
}

}  // namespace

// Before the first point there is nothing to give up, and with the third the arc is no longer in
// progress.
bool ucViewport::ArcInProgress() const {
    const ArcTool* tool = Tool<ArcTool>(CanvasOpArc);
    return m_CanvasOp == CanvasOpArc && tool && (tool->PointCount == 1 || tool->PointCount == 2);
}

void ucViewport::ArcAbort() {
    if (m_CanvasOp != CanvasOpArc) return;
    if (ArcTool* tool = Tool<ArcTool>(CanvasOpArc)) tool->Abort();
}

// ---- preview on picDisp ----

void ucViewport::DrawArcMarker(GeoPoint p) { picDisp.Circle(p.x, p.y, 2, m_ColorToUse); }

// Works in display pixels. An invalid circle returns before the surface is cleared, so the
// previous preview stays.
void ucViewport::DrawArcRubberBand(const CircleThroughPoints& circle) {
    if (!circle.Valid) return;
    picDisp.Cls();
    const double cx = circle.CenterX, cy = circle.CenterY, r = circle.Radius;
    if (!m_UseAlternativeRegionMarquee) {
        // Dotted and inverting; the gaps stay untouched when the surface draws transparently.
        const int oldBk = gdi::SetBkMode(picDisp.hDC(), picDisp.FontTransparent ? gdi::TRANSPARENT : gdi::OPAQUE);
        picDisp.DrawMode = kInvert;
        picDisp.DrawStyle = kDot;
        picDisp.Circle(cx, cy, r, -1, circle.StartAngle, circle.EndAngle);
        picDisp.DrawMode = kCopyPen;
        picDisp.DrawStyle = kSolid;
        // SetBkMode returns 0 when it fails, and then there is no old mode to put back.
        if (oldBk != 0) gdi::SetBkMode(picDisp.hDC(), oldBk);
    } else {
        picDisp.DrawStyle = kStyleDashDotDot;
        picDisp.Circle(cx, cy, r, kLightGrey, circle.StartAngle, circle.EndAngle);
        picDisp.DrawStyle = kSolid;
    }
    // Drawn after the pen is back to solid copying, so the markers show plainly in the drawing
    // colour.
    for (const GeoPoint& p : ArcPoints) DrawArcMarker(p);
    DispMeasureArc.Raise(ArcPoints[0].x, ArcPoints[0].y, ArcPoints[2].x, ArcPoints[2].y, circle.CenterX,
                         circle.CenterY, CLng(double(circle.Radius)));
}

// ---- commits into DIB ----

bool ucViewport::DrawArcPlain(uint32_t colour, int32_t w) {
    // The arc is drawn on picTemp, turned into an image and mask, and merged into DIB. Failures,
    // exceptions included, return false.
    if (!DIB.DIBhDIB()) return false;
    try {
        const int32_t M = MagOf(m_Magnify);
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        GeoPoint p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = GeoPoint{IDiv(ArcPoints[i].x, M) + VisibleStartX, IDiv(ArcPoints[i].y, M) + VisibleStartY};
        // The circle is fitted again from image pixels rather than scaled down. Points distinct on
        // screen can share an image pixel when zoomed (16 and 20 are both 2 at zoom 8), so
        // validity is tested anew.
        const CircleThroughPoints c = CircleFromThreePoints(p[0], p[1], p[2]);
        if (!c.Valid) return false;
        const double r = c.Radius;
        const int32_t x1 = CLng(c.CenterX - r), x2 = CLng(c.CenterX + r);
        const int32_t y1 = CLng(c.CenterY - r), y2 = CLng(c.CenterY + r);
        if (EllipseFromBox(x1, y1, x2, y2) == 0.0) return false;
        // Room round the circle's box for half the pen and its round ends.
        const int32_t margin = std::max<int32_t>(10, (std::max(w, 1) + 1) / 2 + 1);
        // The extra 1 counts both end pixels. A box from 10 to 50 with a pen of 5 has margin 10
        // and W = 40 + 20 + 1 = 61.
        const int32_t W = std::abs(x2 - x1) + 2 * margin + 1, H = std::abs(y2 - y1) + 2 * margin + 1;
        picTemp.BackColor = kWhite;
        basOrvikMain::ClearPicBoxAndSize(picTemp, W, H);
        picTemp.Cls();
        if (picTemp.InnerWidthPixels() != W || picTemp.InnerHeightPixels() != H) return false;
        // White ink would not show on the white ground, so the ground is made black first.
        if ((colour & 0xFFFFFF) == kWhite) picTemp.Line(0, 0, W, H, kBlack, true, true);
        picTemp.DrawMode = kCopyPen;
        picTemp.DrawStyle = kSolid;
        picTemp.DrawWidth = std::max(w, 1);
        // The centre is shifted so that the circle's box starts at the margin; the BitBlt calls
        // below undo the same shift.
        picTemp.Circle(c.CenterX - x1 + margin, c.CenterY - y1 + margin, r, colour & 0xFFFFFF, c.StartAngle,
                       c.EndAngle);
        picTemp.DrawWidth = 1;
        // Own image and mask, so that a floating region's bitmaps are never touched.
        clsDIB image, mask;
        const bool made = image.CreateDIBFromPic(picTemp.Image());
        picTemp.SetPicture({});
        picTemp.Cls();
        // Tested only after picTemp has been emptied, so a failed copy leaves no picture behind.
        if (!made) return false;
        image.Create_ImageMask_Pair(image, mask, -1);
        if (!mask.DIBhDIB()) return false;
        // The order matters: the AND clears the arc's place in the image, then the OR puts the ink
        // there. Swapped, the AND would wipe out the ink.
        gdi::BitBlt(DIB.DIBhDC(), x1 - margin, y1 - margin, W, H, mask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(DIB.DIBhDC(), x1 - margin, y1 - margin, W, H, image.DIBhDC(), 0, 0, gdi::SRCPAINT);
        const gdi::RECT drawn{x1 - margin, y1 - margin, x1 - margin + W, y1 - margin + H};
        const gdi::RECT all{0, 0, DIB.DIBWidth(), DIB.DIBHeight()};
        gdi::RECT both;
        // The test is on the arc's box, margin included, not on the pixels changed.
        return gdi::IntersectRect(&both, &drawn, &all) != 0;
    } catch (...) {
        return false;
    }
}

// Walks the angle from start to end and spreads each point over the four pixels it overlaps. The
// result tells whether any of them lay inside the image. Angles are radians, and end must not be
// below start or nothing is drawn.
bool ucViewport::PlotArcRing(float start, float end, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour,
                             bool blend) {
    if (!Has32BitPixels(DIB)) return false;
    bool drew = false;
    try {
        PixelView view;
        MapDIBPixels(view, DIB);
        if (view.Empty()) return false;
        const int32_t big = std::max(rx, ry);
        // Dividing by the radius keeps the spacing along the ring near 0.27 pixel at any size, so
        // no gaps open up.
        float step = big == 0 ? 0.53407073f : 0.53407073f / float(2.0 * big);
        // A brush wide for its radius gives negative radii (r 2 with brush 8 starts at -2); a
        // negative step would carry t away from end.
        step = std::fabs(step);
        const int32_t cr = int32_t(colour & 0xFF), cg = int32_t((colour >> 8) & 0xFF),
                      cb = int32_t((colour >> 16) & 0xFF);
        auto put = [&](int32_t px, int32_t py, int32_t cover) {
            if (!Inside(DIB, px, py)) return;
            drew = true;
            uint32_t& p = view(px, MemRow(DIB, py));
            if (!blend) {
                p = WithRGB(p, cr, cg, cb);
                return;
            }
            // Neighbouring samples hit the same pixel repeatedly, each blending it further towards
            // the ink; one already there needs no more work.
            if (SameRGB(p, cr, cg, cb)) return;
            const double a = double(cover) / 255.0;
            auto mix = [a](int32_t old, int32_t target) {
                // With old 200, target 0 and cover 128, about half the difference goes: 200 -
                // 100.4 rounds to 100.
                const int32_t v = CLng(double(old) - a * double(old - target));
                return std::clamp(v, 0, 255);
            };
            p = WithRGB(p, mix(Red(p), cr), mix(Green(p), cg), mix(Blue(p), cb));
        };
        auto cover = [](double v) { return std::clamp(CLng(v), 0, 255); };
        for (float t = start; t <= end; t += step) {
            const float x = float(double(rx) * std::cos(double(t)) + cx);
            const float y = float(double(ry) * std::sin(double(t)) + cy);
            const float u = x - 0.5f, v = y - 0.5f;
            const int32_t c0 = CLng(u), r0 = CLng(v), r1 = CLng(double(v) + 1.0);
            // The point is a unit square and each weight is its overlap with a pixel. For x =
            // 10.75, u is 10.25 and c0 is 10: column 10 gets 0.25 of 255 and column 11 gets 0.75.
            const double wx0 = 255.0 * (double(c0) + 0.5 - double(u)), wx1 = 255.0 - wx0;
            const double fy0 = double(r0) + 0.5 - double(v), fy1 = (double(v) + 1.0) - double(r1) + 0.5;
            put(c0, r0, cover(wx0 * fy0));
            put(c0 + 1, r0, cover(wx1 * fy0));
            put(c0, r1, cover(wx0 * fy1));
            put(c0 + 1, r1, cover(wx1 * fy1));
            if (t + step == t) break;  // a step too small to move on
        }
    } catch (...) {
        // the ring ends where it failed
    }
    return drew;
}

// Finds the angle range from the display-pixel points and ArcCircle, then scales only the centre
// and radius to image pixels, since zoom leaves angles unchanged.
bool ucViewport::DrawArcAntialiased() {
    if (!DIB.DIBhDIB() || !ArcCircle.Valid) return false;
    const GeoPoint P0 = ArcPoints[0], P1 = ArcPoints[1], P2 = ArcPoints[2];
    const GeoPoint C{ArcCircle.CenterX, ArcCircle.CenterY};
    // Screen angles, clockwise with y down, of the two ends.
    const float g0 = float(VectorAngleDegrees(P0.x, P0.y, C.x, C.y));
    const float g2 = float(VectorAngleDegrees(P2.x, P2.y, C.x, C.y));
    const float sweep = std::fabs(g0 - g2);
    // Subtracting from 180 turns the angles into those PlotArcRing uses, and the smaller becomes
    // the start. Ends of 30 and 100 give 150 and 80, so the range is 80 to 150.
    float start = std::min(180.0f - g0, 180.0f - g2);
    float end = start + sweep;
    start = start * kDegree;
    end = end * kDegree;
    // The side of the chord the through-point lies on decides between the range and its
    // complement.
    GeoPoint crossing{};
    const int32_t k = IntersectLines(GeoSegment{P0, P2}, GeoSegment{P1, C}, crossing);
    const float span = end - start;
    // Cross product that is zero when the centre lies on the line through both ends; 64-bit
    // because products of coordinates can overflow 32 bits.
    const int64_t onChord = (int64_t(P2.x) - P0.x) * (int64_t(C.y) - P0.y) - (int64_t(P2.y) - P0.y) * (int64_t(C.x) - P0.x);
    bool complement;
    if (onChord == 0 || span == kPiSingle || (span > kPiSingle && k == -1)) {
        // The chord is a diameter (or the side test cannot tell): take the half that holds the
        // through-point.
        const double mid = double((180.0f - float(VectorAngleDegrees(P1.x, P1.y, C.x, C.y))) * kDegree);
        complement = !RangeHolds(start, end, mid);
    } else if (span < kPiSingle) {
        // Codes 2 and 3 keep a range shorter than half a turn but swap a longer one, because the
        // short and long arcs then change roles.
        complement = !(k == 2 || k == 3);
    } else {
        complement = k == 2 || k == 3;
    }
    if (complement) {
        // The complement runs from the old end to the old start one turn later: 80 to 150 degrees
        // becomes 150 to 440. The added turn keeps end above start, as PlotArcRing's loop needs.
        const float oldStart = start;
        start = end;
        end = float(double(oldStart) + kTwoPi);
    }
    // The centre and radius in image pixels.
    const int32_t M = MagOf(m_Magnify);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t cx = IDiv(C.x, M) + VisibleStartX, cy = IDiv(C.y, M) + VisibleStartY;
    const int32_t r = IDiv(CLng(double(ArcCircle.Radius)), M);
    // One ring a pixel wide for each pixel of the brush size.
    const int32_t b = std::max<int32_t>(m_BrushSize, 1);
    // With r 20, a brush of 5 covers radii 18 to 22 and one of 4 covers 18 to 21. Brushes of 1 and
    // 2 begin just outside, at 21.
    const int32_t first = b <= 2 ? r + 1 : r - b / 2;
    bool drew = false;
    // The ring call stands before the "or", so later rings are still drawn once one has succeeded.
    for (int32_t rho = first; rho <= first + b - 1; ++rho)
        drew = PlotArcRing(start, end, cx, cy, rho, rho, m_ColorToUse, true) || drew;
    // Round caps.
    if (m_ArcAARoundCap && b >= 5) {
        const int32_t t = CLng(VectorAngleDegrees(P0.x, P0.y, P2.x, P2.y));
        int32_t d = b;
        float a0 = start, a1 = end;
        if (t % 90 != 0) {
            // When the chord is neither level nor upright the caps are made smaller: brush 5 gives
            // 3, 7 gives 6 and 8 gives 6.
            d = b % 2 == 0 ? b - 2 : (b == 5 ? 3 : b - 1);
            if (b >= 14) {
                // For wide brushes the cap centres also move one degree inwards from each end.
                a0 = start + kDegree;
                a1 = end - kDegree;
            }
        }
        const GeoPoint cap0{CLng(r * std::cos(double(a0)) + cx), CLng(r * std::sin(double(a0)) + cy)};
        const GeoPoint cap1{CLng(r * std::cos(double(a1)) + cx), CLng(r * std::sin(double(a1)) + cy)};
        const bool odd = d % 2 != 0;
        // The middle of the count, so the radii fall to 0 and rise again: d 6 gives 2, 1, 0, 1, 2,
        // 3, and d 3 gives 1, 0, 1.
        const int32_t h = d / 2 + (odd ? 1 : 0);
        for (const GeoPoint& cap : {cap0, cap1})
            for (int32_t i = 1; i <= d; ++i)
                PlotEllipseRing(DIB, cap.x, cap.y, std::abs(h - i), std::abs(h - i), m_ColorToUse, true, -1, odd);
        drew = true;
    }
    return drew;
}
