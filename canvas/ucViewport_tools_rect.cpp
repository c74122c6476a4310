// The pixel routines the rectangle tools (tool_rectangle.cpp) draw with, in five styles.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using namespace raster_px;

namespace {

using canvas_util::BrushPtr;
using canvas_util::RegionPtr;

// The measurement angle of a segment at one decimal, not folded.
double UnfoldedAngle(double degrees) {
    // Rounds through text, so 45.26 becomes 45.3. The local decimal sign is turned into a point
    // because strtod, in the C locale, would stop at a comma and return 45.
    std::string s = basic::Format(degrees, "##0.0");
    const std::string& sep = basic::DecimalSeparator();
    if (sep != ".") {
        const auto at = s.find(sep);
        if (at != std::string::npos) s.replace(at, sep.size(), ".");
    }
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// The corners may come in any order and both belong to the box, so a box that only reaches column
// 0 or row 0 still counts.
bool ucViewport::ShapeBoxTouchesImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return DIB.DIBhDIB() && x2 >= 0 && y2 >= 0 && x1 < DIB.DIBWidth() && y1 < DIB.DIBHeight();
}
// ---- drawing routines ----

bool ucViewport::DrawRectOutlineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                                     int32_t width) {
    if (!Has32BitPixels(DIB) || width < 1) return false;
    // The reach of the stroke on either side of its centre line: a width of 5 gives 2 and 2, a
    // width of 4 gives 2 and 1. The box test needs it, since a wide stroke can touch the image
    // when its corners do not.
    const int32_t a = width / 2, b = width % 2 != 0 ? a : a - 1;
    const bool touches = ShapeBoxTouchesImage(std::min(x1, x2) - a, std::min(y1, y2) - a, std::max(x1, x2) + b,
                                              std::max(y1, y2) + b);
    // The four sides run head to tail, each starting at the corner where the one before ended.
    DrawThickLineBits(x1, y1, x2, y1, colour, width, false);
    DrawThickLineBits(x2, y1, x2, y2, colour, width, false);
    DrawThickLineBits(x2, y2, x1, y2, colour, width, false);
    DrawThickLineBits(x1, y2, x1, y1, colour, width, false);
    return touches;
}

bool ucViewport::FillRectBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    if (!Has32BitPixels(DIB)) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Red is in the low byte: 0x102030 gives r = 48, g = 32 and b = 16.
    const int32_t r = int32_t(colour % 256), g = int32_t((colour / 256) % 256), b = int32_t((colour / 65536) % 256);
    const int32_t W = DIB.DIBWidth(), H = DIB.DIBHeight();
    // Both corners are painted, so the limits are the last column and row. A box wholly off the
    // image leaves an empty range, and the result stays false.
    const int32_t left = std::max(x1, 0), right = std::min(x2, W - 1);
    const int32_t top = std::max(y1, 0), bottom = std::min(y2, H - 1);
    bool drew = false;
    {
        // The inner scope ends the view's life before PaintVisibleArea runs.
        PixelView view;
        MapDIBPixels(view, DIB);
        if (view.Empty()) return false;
        for (int32_t y = top; y <= bottom; ++y) {
            const int32_t row = MemRow(DIB, y);
            for (int32_t x = left; x <= right; ++x) {
                uint32_t& p = view(x, row);
                p = WithRGB(p, r, g, b);
                drew = true;
            }
        }
    }
    PaintVisibleArea();
    return drew;
}

// An unfilled shape is the outer region with a smaller one cut out of it, and the border lies
// wholly inside the given box.
bool ucViewport::DrawRoundedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                                      int32_t corner, bool filled) {
    if (!DIB.DIBhDIB() || !DIB.DIBhDC()) return false;
    RegionPtr outer(gdi::CreateRoundRectRgn(x1, y1, x2, y2, corner, corner));
    BrushPtr brush(gdi::CreateSolidBrush(colour & 0xFFFFFF));
    if (!outer || !brush) return false;
    if (!filled) {
        const int32_t B = m_BrushSize;
        // The inner curve tightens with the border: for a corner of 20, a brush of 4 gives 16,
        // while a brush of 10 or more stays at 10.
        const int32_t wi = B < corner / 2 ? corner - B : corner / 2;
        RegionPtr inner(B >= 10 && m_SharpCornersInsideUnfilledRectangle
                            ? gdi::CreateRectRgn(x1 + B, y1 + B, x2 - B, y2 - B)
                            : gdi::CreateRoundRectRgn(x1 + B, y1 + B, x2 - B, y2 - B, wi, wi));
        if (inner) gdi::CombineRgn(outer.get(), outer.get(), inner.get(), gdi::RGN_DIFF);
    }
    gdi::FillRgn(DIB.DIBhDC(), outer.get(), brush.get());
    // GDI regions leave out their right and bottom edges, so the last painted pixel is one less
    // each way.
    return ShapeBoxTouchesImage(x1, y1, x2 - 1, y2 - 1);
}

// The segment is the long axis and baseLength the size across it. The corners go through the
// shared PolygonPoints list, which is overwritten here and emptied at the end, so no other polygon
// may be held in it during the call.
bool ucViewport::DrawRotatedRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                                      int32_t baseLength, bool filled) {
    if (!DIB.DIBhDIB()) return false;
    const GeoPoint p1{x1, y1}, p2{x2, y2};
    const int32_t len = PointDistance(p1, p2);
    // Refuses to start while the flag is already set; the guard below then takes it for this call.
    if (len < 3 || ScrollSyncBusy) return false;
    bool drew = false;
    forms::BusyPointer hourglass;
    canvas_util::BusyFlag busy(ScrollSyncBusy);
    try {
        int32_t B = m_BrushSize;
        // The angle is rounded to a tenth and then to a whole degree, so the corners can lie
        // slightly off the ends of the segment.
        const double g = CLng(UnfoldedAngle(VectorAngleDegrees(x1, y1, x2, y2)));
        const float a = float((90.0 - g) * 0.01745329238474369);
        const double ca = std::cos(double(a)), sa = std::sin(double(a));
        const GeoPoint mid = LineMidpoint(p1, p2);
        // Turns an upright box with half sides hx and hy about the midpoint and stores its corners
        // in order around the shape.
        auto place = [&](int32_t hx, int32_t hy) {
            const int32_t u[4] = {-hx, hx, hx, -hx}, v[4] = {-hy, -hy, hy, hy};
            PolygonPoints.assign(4, gdi::POINT{0, 0});
            for (int k = 0; k < 4; ++k)
                PolygonPoints[size_t(k)] = gdi::POINT{CLng(u[k] * ca - v[k] * sa + mid.x),
                                                      CLng(u[k] * sa + v[k] * ca + mid.y)};
            PolygonPointCount = 4;
        };
        auto touches = [&] {
            int32_t l = PolygonPoints[0].x, t = PolygonPoints[0].y, r = l, b = t;
            for (const auto& p : PolygonPoints) {
                l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
            }
            return ShapeBoxTouchesImage(l - B, t - B, r + B, b + B);
        };
        int32_t hx = baseLength / 2, hy = len / 2;
        if (filled) {
            hx += B / 2;
            hy += B / 2;
            // The fill stops 2 short of the stroke's outer edge, so that the smooth sides cover
            // its steps. With a base of 40 and a brush of 10, the fill reaches 23 from the axis
            // and the stroke covers 15 to 25.
            place(hx - 2, hy - 2);
            RegionPtr rgn(gdi::CreatePolygonRgn(PolygonPoints.data(), 4, gdi::WINDING));
            BrushPtr brush(gdi::CreateSolidBrush(colour & 0xFFFFFF));
            if (rgn && brush) {
                gdi::FillRgn(DIB.DIBhDC(), rgn.get(), brush.get());
                drew = touches();
            }
            B = std::max(B, int32_t(6));
            // The sides are centred on the true size again, because the fill had moved the corners
            // outwards.
            place(baseLength / 2, len / 2);
        } else {
            place(hx, hy);
        }
        // Style 0 draws only the sides, as any fill is already done. DrawPolygonFromPoints does
        // not check for overlap with the image, so touches() does.
        if (DrawPolygonFromPoints(0, B) && touches()) drew = true;
    } catch (...) {
        // whatever was drawn stays
    }
    // Outside the try block, so the shared list is emptied after an exception too.
    PolygonPoints.clear();
    PolygonPointCount = 0;
    return drew;
}
