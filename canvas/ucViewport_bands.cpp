// Shape rubber bands, the crosshair and the measurement events they raise. Everything here draws
// on picDisp only (transient drawing that Cls removes); the image DIB is never touched.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;

namespace {
using canvas_util::kInvert;
using canvas_util::kCopyPen;
using canvas_util::kSolid;
using canvas_util::kDot;
using namespace gdi::colour;

// Lets a unique_ptr release a bitmap through DeleteObject, also when a function returns early.
struct BitmapDeleter {
    void operator()(gdi::Bitmap* b) const { gdi::DeleteObject(b); }
};
using canvas_util::BrushPtr;
using canvas_util::RegionPtr;
using BitmapPtr = std::unique_ptr<gdi::Bitmap, BitmapDeleter>;

using canvas_util::kRgnBrushRows;  // when an imgRgnBrush image holds no picture yet

// Makes the brush for one step of the moving outline: from the given picture if it has one,
// otherwise from the built-in 8 by 8 pattern. The caller owns the result, which is null when the
// bitmap or brush cannot be made.
BrushPtr PatternBrush(const imaging::Picture& pic, int phase) {
    if (gdi::HBITMAP h = pic.IsEmpty() ? nullptr : pic.Handle()) return BrushPtr(gdi::CreatePatternBrush(h));
    uint8_t bits[16] = {};  // monochrome rows padded to two bytes
    // Each row fills the first of its two bytes, hence the index r * 2. The mask keeps the phase
    // within the four patterns.
    for (int r = 0; r < 8; ++r) bits[r * 2] = kRgnBrushRows[phase & 3][r];
    BitmapPtr bmp(gdi::CreateBitmap(8, 8, 1, 1, bits));
    if (!bmp) return nullptr;
    return BrushPtr(gdi::CreatePatternBrush(bmp.get()));
}

// The standard band pen: inverting and dotted, with the gaps left alone when the surface is
// transparent (its FontTransparent, as its dotted lines follow it); copy pen and solid after.
class InvertDottedPen {
public:
    // Works by scope: the constructor changes the pen and the destructor puts it back, so the
    // lines must be drawn while the object lives. The picture box is held by reference and must
    // outlive it.
    explicit InvertDottedPen(forms::PictureBox& p)
        : p_(p), oldBk_(gdi::SetBkMode(p.hDC(), p.FontTransparent ? gdi::TRANSPARENT : gdi::OPAQUE)) {
        p_.DrawMode = kInvert;
        p_.DrawStyle = kDot;
    }
    ~InvertDottedPen() {
        // SetBkMode returns 0 when it fails, and then there is no earlier mode to put back.
        // Drawing mode and style go to fixed values, not to those found before.
        if (oldBk_ != 0) gdi::SetBkMode(p_.hDC(), oldBk_);
        p_.DrawMode = kCopyPen;
        p_.DrawStyle = kSolid;
    }
    InvertDottedPen(const InvertDottedPen&) = delete;
    InvertDottedPen& operator=(const InvertDottedPen&) = delete;

private:
    forms::PictureBox& p_;
    int oldBk_;
};

// Rounds to one decimal as the status text shows it, then reads the number back.
double OneDecimal(double v) {
    std::string s = basic::Format(v, "##0.0");
    // strtod is given a point, whatever separator the user's settings put into the text: "12,3"
    // becomes "12.3" before it is read.
    const std::string& sep = basic::DecimalSeparator();
    if (sep != ".") {
        const auto at = s.find(sep);
        if (at != std::string::npos) s.replace(at, sep.size(), ".");
    }
    return std::strtod(s.c_str(), nullptr);
}
}  // namespace

// Stores the snapped point in SnapX and SnapY. Mode 1 takes the middle of the zoomed pixel and
// mode 2 the nearest line between pixels: at zoom 8 the position 21 becomes 16 + 4 = 20 or 24.
// Another mode leaves both fields unchanged.
void ucViewport::SnapPointToGrid(float x, float y, int16_t mode) {
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    const int32_t X = CLng(x), Y = CLng(y);
    if (mode == 1) {
        SnapX = float(M * IDiv(X, M) + IDiv(M, 2));
        SnapY = float(M * IDiv(Y, M) + IDiv(M, 2));
    } else if (mode == 2) {
        auto line = [M](int32_t v) {
            int32_t q = IDiv(v, M);
            // Compares with half the zoom as a fraction, so that odd zooms split evenly: at zoom 5
            // a remainder of 2 goes down and 3 goes up. Exactly half goes up.
            if (double(basic::Mod(v, M)) >= double(M) / 2.0) ++q;
            return float(M * q);
        };
        SnapX = line(X);
        SnapY = line(Y);
    }
}

double ucViewport::MeasureAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // A line has no front end, so opposite directions count as one: 270 becomes 90. Rounding comes
    // first, so 179.97 reads as 180.0 and gives 0.
    double a = OneDecimal(VectorAngleDegrees(x1, y1, x2, y2));
    if (a == 180.0)
        a = 0.0;
    else if (a > 180.0)
        a -= 180.0;
    return a;
}

// Draws the line from the BandX1 to BandY2 fields and, when asked, reports it in image pixels with
// its angle.
void ucViewport::DrawLineRubberBand(bool raise) {
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    const int32_t x1 = CLng(BandX1), y1 = CLng(BandY1), x2 = CLng(BandX2), y2 = CLng(BandY2);
    // Half a zoomed pixel moves both ends from the corner of the pixel to its middle: at zoom 8
    // the position 16 is drawn at 20. The measurement uses the unshifted ends.
    const int32_t h = IDiv(M, 2);
    if (m_UseAlternativeRegionMarquee) {
        const uint32_t pen = picDisp.ForeColor;
        picDisp.Cls();
        picDisp.ForeColor = kLightGrey;
        picDisp.DrawMode = kCopyPen;
        picDisp.DrawStyle = kSolid;
        picDisp.Line(x1 + h, y1 + h, x2 + h, y2 + h);
        picDisp.ForeColor = pen;
    } else {
        // There is no Cls here, unlike in the other branch: inverting the same pixels a second
        // time restores them.
        InvertDottedPen pen(picDisp);
        picDisp.Line(x1 + h, y1 + h, x2 + h, y2 + h);
    }
    if (!raise) return;
    const double angle = MeasureAngle(x1, y1, x2, y2);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    // Display positions are divided by the zoom and moved by the visible start: 40 at zoom 4 with
    // a start of 5 is image pixel 15. The start is fetched just before, so that it fits the
    // present scrolling.
    DispMeasureLine.Raise(IDiv(x1, M) + VisibleStartX, IDiv(y1, M) + VisibleStartY, IDiv(x2, M) + VisibleStartX,
                          IDiv(y2, M) + VisibleStartY, angle);
}

void ucViewport::DrawRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    // Puts the corners in order whichever way the band was dragged, so the event reports the upper
    // left one first. The parameters are copies, so the caller's values stay as they are.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (m_UseAlternativeRegionMarquee) {
        picDisp.Cls();
        DrawDashedRectMarquee(x1, y1, x2, y2);
    } else {
        InvertDottedPen pen(picDisp);
        picDisp.Line(x1, y1, x2, y2, -1, true);
    }
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    DispMeasureRectangle.Raise(IDiv(x1, M) + VisibleStartX, IDiv(y1, M) + VisibleStartY, IDiv(x2, M) + VisibleStartX,
                               IDiv(y2, M) + VisibleStartY);
}

// Draws the frame for both rotated bands, either as a one pixel outline with a moving pattern or
// as four inverted dotted lines. False means that no brush could be made.
bool ucViewport::DrawRotatedBandFrame(const GeoCorners& c) {
    if (m_UseAlternativeRegionMarquee) {
        // The corners go round the outline as A, B, D, C, because the sides are AB, BD, DC and CA.
        // In the order A, B, C, D the polygon would cross itself.
        const GeoPoint pts[4] = {c.A, c.B, c.D, c.C};
        RegionPtr rgn(gdi::CreatePolygonRgn(pts, 4, gdi::ALTERNATE));
        if (!rgn) return true;  // nothing to frame: a band of no area
        // The phase runs through 0 to 3 and moves on after a drawn frame, so repeated calls make
        // the pattern travel. Cls waits until the brush exists, so a failure leaves the previous
        // band in place.
        if (MarqueePhase > 3) MarqueePhase = 0;
        const int phase = MarqueePhase < 0 ? 0 : MarqueePhase;
        BrushPtr brush = PatternBrush(imgRgnBrush[phase].Picture(), phase);
        if (!brush) return false;
        picDisp.Cls();
        gdi::FrameRgn(picDisp.hDC(), rgn.get(), brush.get(), 1, 1);
        picDisp.Refresh();
        ++MarqueePhase;
    } else {
        InvertDottedPen pen(picDisp);
        picDisp.Line(c.A.x, c.A.y, c.B.x, c.B.y);
        picDisp.Line(c.A.x, c.A.y, c.C.x, c.C.y);
        picDisp.Line(c.C.x, c.C.y, c.D.x, c.D.y);
        picDisp.Line(c.B.x, c.B.y, c.D.x, c.D.y);
    }
    return true;
}

// Draws the band and then reports the ends of side AB with its angle, and the distance from A to C
// as the length. A missing drawing surface, a missing brush or an exception, also one thrown by an
// event handler, gives false.
bool ucViewport::DrawRotatedRectRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t baseLength) {
    try {
        if (!picDisp.hDC()) return false;
        const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
        const GeoCorners c = RotatedRectCorners(x1, y1, x2, y2, baseLength);
        if (!DrawRotatedBandFrame(c)) return false;
        const int32_t length = PointDistance(c.A, c.C);
        const double angle = MeasureAngle(c.A.x, c.A.y, c.B.x, c.B.y);
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        DispMeasureRectangleRotated.Raise(IDiv(c.A.x, M) + VisibleStartX, IDiv(c.A.y, M) + VisibleStartY,
                                          IDiv(c.B.x, M) + VisibleStartX, IDiv(c.B.y, M) + VisibleStartY, length,
                                          angle);
        return true;
    } catch (...) {
        return false;
    }
}

// Turns a box into the centre, radius and aspect that Circle takes. The box from 0, 0 to 40, 20
// gives aspect 0.5, radius 20 (half the longer side) and centre 20, 10. A width of 0 cannot be
// divided by: it returns 0 and leaves the fields as they were.
double ucViewport::EllipseFromBox(double x1, double y1, double x2, double y2) {
    const double w = std::fabs(x2 - x1);
    if (w == 0.0) return 0.0;
    const double h = std::fabs(y2 - y1);
    EllipseAspect = float(h / w);
    EllipseRadius = float((w > h ? w : h) / 2.0);
    EllipseCenterX = float(x1 + (x2 - x1) / 2.0);
    EllipseCenterY = float(y1 + (y2 - y1) / 2.0);
    return w;
}

void ucViewport::DrawOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (EllipseFromBox(x1, y1, x2, y2) == 0.0) return;
    const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
    if (m_UseAlternativeRegionMarquee) {
        DrawOvalMarquee(x1, y1, x2, y2);
    } else {
        InvertDottedPen pen(picDisp);
        picDisp.Circle(EllipseCenterX, EllipseCenterY, EllipseRadius, -1, forms::Surface::NoAngle,
                       forms::Surface::NoAngle, EllipseAspect);
    }
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    // The event receives image pixels: centre and radius lose their fraction after the division by
    // the zoom, and the visible start is added to the centre alone.
    const int32_t xc = int32_t(std::trunc(double(EllipseCenterX) / M)) + VisibleStartX;
    const int32_t yc = int32_t(std::trunc(double(EllipseCenterY) / M)) + VisibleStartY;
    const float radius = float(std::trunc(double(EllipseRadius) / M));
    // Both end pixels count, hence the 1: from 0 to 31 at zoom 8 is 32 / 8 = 4 image pixels.
    // Widening to 64 bits before the subtraction keeps far apart corners from overflowing.
    const int64_t bw = std::llabs(int64_t(x2) - x1) + 1, bh = std::llabs(int64_t(y2) - y1) + 1;
    DispMeasureOval.Raise(xc, yc, radius, int32_t(bw / M), int32_t(bh / M));
}

// Draws the ellipse as a chain of short lines with the pen that the caller has set. Nothing is
// drawn while picDisp has no picture.
void ucViewport::DrawRotatedEllipseOutline(int32_t cx, int32_t cy, int32_t width, int32_t height, double angle) {
    if (!picDisp.HasPicture()) return;
    constexpr int kSegments = 240;
    constexpr float kFullTurn = 6.283185f;
    const float a = float(angle * 0.01745329238474369);
    const double ca = std::cos(double(a)), sa = std::sin(double(a));
    const double hw = double(width) / 2.0, hh = double(height) / 2.0;
    auto at = [&](double t, float& x, float& y) {
        // A point of the upright ellipse is turned about the centre. Screen y grows downwards, so
        // positive angles turn anticlockwise: at 90 degrees and width 40 the first point lies 20
        // above the centre.
        const double u = hw * std::cos(t), v = hh * std::sin(t);
        x = float(cx + u * ca + v * sa);
        y = float(cy - u * sa + v * ca);
    };
    // t is a Single that grows by s, as the loop counter was one
    const float s = kFullTurn / float(kSegments);
    float x0 = 0, y0 = 0;
    bool first = true;
    for (float t = 0.0f; t <= kFullTurn; t += s) {
        float x = 0, y = 0;
        at(double(t), x, y);
        if (first) {
            x0 = x;
            y0 = y;
            picDisp.CurrentX = x;
            picDisp.CurrentY = y;
            first = false;
        } else {
            picDisp.LineTo(x, y);
        }
    }
    // The float steps add up with rounding, so the last point need not meet the first. This line
    // closes the outline in either case.
    picDisp.LineTo(x0, y0);
}

// Draws the turned frame with the ellipse inside it and reports centre, length and angle. Returns
// false without a picture, without a brush or after an exception.
bool ucViewport::DrawRotatedOvalRubberBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span) {
    try {
        if (!picDisp.HasPicture()) return false;
        const int32_t M = m_Magnify < 1 ? 1 : m_Magnify;
        picDisp.Cls();
        const GeoCorners c = RotatedRectCorners(x1, y1, x2, y2, span);
        if (!DrawRotatedBandFrame(c)) return false;
        const int32_t dist = PointDistance(c.A, c.C);
        const double angle = MeasureAngle(c.A.x, c.A.y, c.B.x, c.B.y);
        const GeoPoint mid = LineMidpoint(GeoPoint{x1, y1}, GeoPoint{x2, y2});
        if (MarqueePhase == 1) {
            picDisp.ForeColor = kWhite;
            picDisp.DrawStyle = kSolid;
            DrawRotatedEllipseOutline(mid.x, mid.y, span, dist, angle);
        }
        {
            // The block ends the inverting pen before the event is raised, so handlers find
            // picDisp back in copy mode.
            InvertDottedPen pen(picDisp);
            picDisp.ForeColor = kWhite;
            DrawRotatedEllipseOutline(mid.x, mid.y, span, dist, angle);
            picDisp.Refresh();
            picDisp.ForeColor = kBlack;
            // While the inverting frame is in use, which leaves the phase alone, this swaps 0 and
            // 1. The solid white ellipse under the dotted one is then drawn on alternate calls.
            MarqueePhase = int16_t(std::abs(MarqueePhase - 1));
        }
        GetVisibleStartInfo(VisibleStartX, VisibleStartY);
        DispMeasureOvalRotated.Raise(IDiv(mid.x, M) + VisibleStartX, IDiv(mid.y, M) + VisibleStartY, dist, angle);
        return true;
    } catch (...) {
        return false;
    }
}

// Puts the two inner points at one and two thirds of the way between the end points, which makes
// the curve a straight line: over a distance of 90 they lie at 30 and 60. Points 0 and 3 must be
// set before.
void ucViewport::StraightBezierControls() {
    const GeoPoint p0 = BezierPoints[0], p3 = BezierPoints[3];
    const int32_t d = PointDistance(p0, p3);
    BezierPoints[1] = PointAlongLine(p0, p3, CLng(d / 3.0));
    BezierPoints[2] = PointAlongLine(p0, p3, CLng(d / 3.0 * 2.0));
}

void ucViewport::DrawXYLines(float x, float y) {
    // The old crosshair goes first, together with other transient drawing on picDisp. XYlinesDrawn
    // then records that lines are showing, until ResetToolState lowers it.
    picDisp.Cls();
    {
        InvertDottedPen pen(picDisp);
        const double w = picDisp.ScaleWidth(), h = picDisp.ScaleHeight();
        picDisp.Line(x, 0, x, h - 1);
        picDisp.Line(0, y, w - 1, y);
    }
    XYlinesDrawn = true;
}
