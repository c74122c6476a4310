// The pixel routines of the oval tools (tool_oval.cpp): a normal oval inscribed in a box, or a
// rotated oval along a line, each plain or antialiased.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using namespace raster_px;

namespace {

using namespace gdi::colour;
// Backdrop for a white oval, which could not be told apart from a white one.
constexpr uint32_t kNearWhite = 0xFAFAFA;  // RGB(250, 250, 250)
constexpr int32_t kMaxOvalPoints = 16000;

using canvas_util::BrushPtr;
using canvas_util::RegionPtr;

// Fills a platform region (nullptr: nothing) with a solid brush on a bitmap's device context.
bool FillRegion(clsDIB& d, gdi::Region* rgn, uint32_t colour) {
    if (!rgn || !d.DIBhDC()) return false;
    // The high byte is cleared because GDI reads a plain RGB colour only with that byte at zero.
    BrushPtr brush(gdi::CreateSolidBrush(colour & 0xFFFFFF));
    if (!brush) return false;
    return gdi::FillRgn(d.DIBhDC(), rgn, brush.get()) != 0;
}

}  // namespace
bool ucViewport::DrawNormalOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy,
                                uint32_t colour, bool filled) {
    if (!DIB.DIBhDIB()) return false;
    // k counts rings inwards from the edge. With cx = 50 and x2 = 90, k = 1 has a horizontal
    // radius of 40, k = 3 has 38, and k = 0 lies one pixel outside at 41.
    auto ring = [&](int32_t k, bool smooth) {
        PlotEllipseRing(DIB, cx, cy, x2 - k - cx + 1, y2 - k - cy + 1, colour, smooth, -1, false);
    };
    const int32_t B = m_BrushSize;
    // a region of a box without width or height holds no pixel
    const bool regionOnly = !m_OvalEnhancement && (filled || B == 1);
    if (regionOnly && (x2 <= x1 || y2 <= y1)) return false;
    if (filled) {
        RegionPtr rgn(gdi::CreateEllipticRgn(x1, y1, x2, y2));
        FillRegion(DIB, rgn.get(), colour);
        // The region has a stepped edge; four smooth rings, from one pixel outside inwards, are
        // laid over it.
        if (m_OvalEnhancement)
            for (int32_t k = 0; k <= 3; ++k) ring(k, true);
    } else if (m_OvalEnhancement) {
        const int32_t n = B;
        if (B <= 4) {
            for (int32_t k = 1; k <= n; ++k) ring(k, true);
        } else {
            // Plain rings fill the middle of a thick outline, and smooth ones then cover both
            // edges. For B = 10 the plain rings are 3 to 8 and the smooth ones 1 to 3 and 8 to 10.
            for (int32_t k = 3; k <= n - 2; ++k) ring(k, false);
            for (int32_t k = 1; k <= 3; ++k) ring(k, true);
            for (int32_t k = n - 2; k <= n; ++k) ring(k, true);
        }
    } else if (B == 1) {
        RegionPtr rgn(gdi::CreateEllipticRgn(x1, y1, x2, y2));
        BrushPtr brush(gdi::CreateSolidBrush(colour & 0xFFFFFF));
        if (rgn && brush && DIB.DIBhDC()) gdi::FrameRgn(DIB.DIBhDC(), rgn.get(), brush.get(), 1, 1);
    } else {
        // This loop would be empty for B = 1, hence the separate region frame above.
        for (int32_t k = 1; k <= B - 1; ++k) ring(k, false);
    }
    // the fringe ring of a smooth filled oval reaches one pixel beyond the box
    return ShapeBoxTouchesImage(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

bool ucViewport::DrawRotatedOval(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t span, int32_t W,
                                 uint32_t colour, bool filled) {
    if (!DIB.DIBhDIB()) return false;
    const GeoPoint p1{x1, y1}, p2{x2, y2};
    const int32_t dist = PointDistance(p1, p2);
    // The flag shared with the wavy line blocks a second drawing while one is running.
    if (dist < 3 || ScrollSyncBusy) return false;
    canvas_util::BusyFlag busy(ScrollSyncBusy);
    forms::BusyPointer hourglass;
    try {
        const GeoCorners c = RotatedRectCorners(x1, y1, x2, y2, span);
        // The corners serve only to find the angle; the size comes from span and dist.
        const double angle = MeasureAngle(c.A.x, c.A.y, c.B.x, c.B.y);
        const GeoPoint mid = LineMidpoint(p1, p2);
        // The box is the oval before turning, span wide and dist high, about the line's midpoint.
        // A line from (100, 100) to (100, 180) with span 40 gives 80, 100, 120, 180.
        int32_t left = mid.x - span / 2, top = mid.y - dist / 2;
        int32_t right = left + span, bottom = top + dist;
        const int32_t r = W / 2;
        if (!m_OvalRotatedEnhancement) {
            // A filled oval grows by half the outline width on each side. An outline keeps its
            // path at span by dist, since the dabs along it supply the width.
            const int32_t w = filled ? span + 2 * r : span, h = filled ? dist + 2 * r : dist;
            return DrawRotatedOvalPlain(mid.x, mid.y, w, h, angle, colour, W, filled);
        }
        // The smooth routine draws its rings inwards from the outer edge, so here the box grows
        // for outlines too: with W = 6 a box of 80 to 120 becomes 77 to 123.
        left -= r;
        top -= r;
        right += r;
        bottom += r;
        return DrawRotatedOvalSmooth(mid.x, mid.y, left, top, right, bottom, span + 2 * r, dist + 2 * r, angle,
                                     colour, W, filled);
    } catch (...) {
        // whatever was drawn stays
        return true;
    }
}

bool ucViewport::DrawRotatedOvalPlain(int32_t cx, int32_t cy, int32_t w, int32_t h, double angle, uint32_t colour,
                                      int32_t penWidth, bool filled) {
    if (!DIB.DIBhDIB()) return false;
    const float a = float(angle * 0.01745329238474369);
    const double ca = std::cos(double(a)), sa = std::sin(double(a));
    // The member list is only a scratch buffer here: it is emptied before and after, so points
    // held in it earlier are lost.
    LassoPoints.clear();
    LassoPointCount = 0;
    bool drew = false;
    try {
        const float s = 6.283185f / 480.0f;
        // Walks the ellipse in about 480 steps of 0.75 degrees.
        for (float t = 0.0f; t < 6.283185f; t += s) {
            const double u = (double(w) / 2.0) * std::cos(double(t)), v = (double(h) / 2.0) * std::sin(double(t));
            // Turns the point counterclockwise on the screen, where y grows downwards. At 90
            // degrees with w = 80, the point u = 40, v = 0 lands at (cx, cy - 40).
            const int32_t x = CLng(u * ca + cx + v * sa), y = CLng(cy - u * sa + v * ca);
            if (!Inside(DIB, x, y)) continue;
            // On a small oval several steps round to the same pixel, which would otherwise be
            // stamped repeatedly.
            if (LassoPointCount > 0 && LassoPoints.back().x == x && LassoPoints.back().y == y) continue;
            LassoPoints.push_back(gdi::POINT{x, y});
            ++LassoPointCount;
        }
        if (LassoPointCount > 3 && LassoPointCount <= kMaxOvalPoints) {
            if (filled) {
                RegionPtr rgn(gdi::CreatePolygonRgn(LassoPoints.data(), LassoPointCount, gdi::WINDING));
                drew = FillRegion(DIB, rgn.get(), colour);
            } else {
                // at least one pixel wide, so that a frame of BrushSize 1 is drawn too
                const int32_t dab = std::max(penWidth, int32_t(1));
                StrokeScope stroke(*this, colour);
                for (const gdi::POINT& p : LassoPoints) StampBrushDab(p.x, p.y, dab, 0, 100);
                drew = true;
            }
        }
    } catch (...) {
        // Drawing may have begun before the exception, so it is reported as a change.
        drew = true;
    }
    LassoPoints.clear();
    LassoPointCount = 0;
    return drew;
}

bool ucViewport::DrawRotatedOvalSmooth(int32_t cx, int32_t cy, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                       int32_t w, int32_t h, double angle, uint32_t colour, int32_t penWidth,
                                       bool filled) {
    if (!Has32BitPixels(DIB)) return false;
    const int32_t whole = CLng(angle);
    auto ring = [&](int32_t i) {
        PlotEllipseRing(DIB, cx, cy, x2 - i - cx + 1, y2 - i - cy + 1, colour, true, whole, false);
    };
    // a turned ring stays within its larger radius of the centre
    const int32_t R = std::max(x2 - cx, y2 - cy) + 1;
    if (!filled) {
        for (int32_t i = 1; i <= penWidth; ++i) ring(i);
        return penWidth >= 1 && ShapeBoxTouchesImage(cx - R, cy - R, cx + R, cy + R);
    }
    // The interior is an upright ellipse on a square, turned once and laid over the image through
    // an image / mask pair; scratch bitmaps of this call only, so no other bitmap is disturbed.
    const uint32_t bg = (colour & 0xFFFFFF) == kWhite ? kNearWhite : kWhite;
    const double wp = double(w) + penWidth, hp = double(h) + penWidth;
    // The side is the diagonal plus 2, so that no angle cuts the oval off. With w = 76, h = 56 and
    // a pen of 4 it is sqrt(80 * 80 + 60 * 60) + 2 = 102, and the margins are ox = 13 and oy = 23.
    const int32_t n = CLng(std::sqrt(wp * wp + hp * hp) + 2.0);
    const int32_t ox = (n - w) / 2, oy = (n - h) / 2;
    {
        clsDIB work, turned, mask;
        // The scratch bitmaps are all made before the first blit, so a failure here leaves the
        // image untouched.
        if (!work.CreateBlankDIB(n, n, 32, bg)) return false;
        {
            RegionPtr rgn(gdi::CreateEllipticRgn(ox, oy, ox + w, oy + h));
            FillRegion(work, rgn.get(), colour);
        }
        if (!turned.CreateBlankDIB(n, n, 32, kWhite)) return false;
        cDIBFilter.RotateDIB24_To_DIB24(work, turned, CLng(180.0 - angle), 0, false, bg, false, true);
        if (!mask.CreateBlankDIB(n, n, 32, kWhite)) return false;
        turned.Create_ImageMask_Pair(turned, mask, int64_t(bg));
        // Shifted back by the margins, so the upright box inside the square falls on (x1, y1).
        const int32_t dx = x1 - ox, dy = y1 - oy;
        // The order matters: the AND blacks out the oval's place in the image, and the OR then
        // puts its colour there.
        gdi::BitBlt(DIB.DIBhDC(), dx, dy, n, n, mask.DIBhDC(), 0, 0, gdi::SRCAND);
        gdi::BitBlt(DIB.DIBhDC(), dx, dy, n, n, turned.DIBhDC(), 0, 0, gdi::SRCPAINT);
    }
    // The rings come last, to cover the stepped edge of the turned interior.
    for (int32_t i = 0; i <= 3; ++i) ring(i);
    return ShapeBoxTouchesImage(cx - R, cy - R, cx + R, cy + R);
}
