// Round dabs of small and large diameters, antialiased elliptic rings, thick lines written
// straight into the image bits, and solid lines drawn with a platform pen.
#include <cmath>
#include <cstdlib>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

// One ring plotted through a view over bitmap geometry `d`; every sample splats a 2 x 2 footprint.
void PlotRing(PixelView& view, const clsDIB& d, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t tr,
              int32_t tg, int32_t tb, bool smooth, int32_t angle, bool shiftHalf) {
    if (view.Empty()) return;
    int32_t R = std::max(rx, ry);
    // An angle of -1 means unrotated. Rotated rings double R here only to halve the sampling step.
    if (angle != -1) R *= 2;
    // Samples lie about 0.53 pixel apart on the larger radius, close enough to leave no gaps:
    // radius 10 takes 118 of them. Radius 0 gets a fixed step because the division would fail.
    const float s = R == 0 ? 0.534070725440979f : float(0.534070725440979 / double(std::abs(R)));
    const float a = float(double(angle) * 0.01745329238474369);
    const double sa = std::sin(double(a)), ca = std::cos(double(a));
    float t = 0.0f;
    while (t < 6.283185f) {
        t = t + s;
        const double ct = std::cos(double(t)), st = std::sin(double(t));
        float X, Y;
        if (angle != -1) {
            // Rows count downwards, so a positive angle turns the ellipse counter-clockwise on
            // screen.
            const double u = rx * ct, v = ry * st;
            X = float(ca * u + cx + sa * v);
            Y = float(cy - sa * u + ca * v);
        } else {
            const float x = float(rx * ct + cx), y = float(ry * st + cy);
            X = x - 0.5f;
            Y = y - 0.5f;
            // Pulls the right and lower halves in by one pixel, so the ring spans one pixel less
            // each way; the dabs ask for this with odd diameters.
            if (shiftHalf) {
                if (X > float(cx)) X = X - 1.0f;
                if (Y > float(cy)) Y = Y - 1.0f;
            }
        }
        const int32_t ix = basic::CLng(X), iy = basic::CLng(Y), iy2 = basic::CLng(double(Y) + 1.0);
        // The weights are the overlap of a one-pixel square with the pixels it touches. X = 3.2
        // and Y = 5.1 give 0.3 and 0.7 across, 0.4 and 0.6 down, so the four shares are 0.12,
        // 0.28, 0.18 and 0.42 of 255.
        const double wx0 = 255.0 * (ix + 0.5 - double(X)), wx1 = 255.0 - wx0;
        const double wy0 = iy + 0.5 - double(Y), wy1 = (double(Y) + 1.0) - iy2 + 0.5;
        const int32_t px[4] = {ix, ix + 1, ix, ix + 1};
        const int32_t py[4] = {iy, iy, iy2, iy2};
        const double cov[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};
        for (int k = 0; k < 4; ++k) {
            if (!Inside(d, px[k], py[k])) continue;
            uint32_t& p = view(px[k], MemRow(d, py[k]));
            // Without smoothing the whole footprint turns solid whatever its share, which makes
            // such rings fit for filling a dab's inside.
            if (!smooth) {
                p = WithRGB(p, tr, tg, tb);
                continue;
            }
            if (SameRGB(p, tr, tg, tb)) continue;
            // The blend starts from the current pixel, so neighbouring samples and repeated rings
            // build up towards the full colour.
            const double f = double(ToByte(cov[k])) / 255.0;
            const int32_t r = Red(p), g = Green(p), b = Blue(p);
            p = WithRGB(p, ToByte(r - f * (r - tr)), ToByte(g - f * (g - tg)), ToByte(b - f * (b - tb)));
        }
    }
}

}  // namespace

// Pixel helpers over the stroke views for the fixed small patterns.
struct ucViewport::DabPen {
    ucViewport& v;
    explicit DabPen(ucViewport& vp) : v(vp) {}
    // Must hold before Px, HasColour, Colour or Share is used, as they index the views without
    // asking again.
    bool Ready() const { return v.StrokeViewsValid(); }
    bool In(int32_t x, int32_t y) const { return Inside(v.DIB, x, y); }
    uint32_t& Px(int32_t x, int32_t y) { return v.DIBPixels(x, MemRow(v.DIB, y)); }
    bool HasColour(int32_t x, int32_t y) { return SameRGB(Px(x, y), v.StrokeRed, v.StrokeGreen, v.StrokeBlue); }
    void Colour(int32_t x, int32_t y) {
        if (!In(x, y)) return;
        uint32_t& p = Px(x, y);
        p = WithRGB(p, v.StrokeRed, v.StrokeGreen, v.StrokeBlue);
    }
    // Mixes with the snapshot instead of the current pixel, so stamping the same place again does
    // not darken it: 0.4 of 200 over 100 gives 140 each time. With unlessColoured a solid pixel
    // from an earlier dab survives a later dab's soft corner.
    void Share(int32_t x, int32_t y, float a, bool unlessColoured) {
        if (!In(x, y)) return;
        if (unlessColoured && HasColour(x, y)) return;
        const uint32_t s = v.SnapPixels(x, MemRow(v.DIBsnap, y));
        const float b = 1.0f - a;
        uint32_t& p = Px(x, y);
        p = WithRGB(p, ToByte(double(a) * v.StrokeRed + double(b) * Red(s)),
                    ToByte(double(a) * v.StrokeGreen + double(b) * Green(s)),
                    ToByte(double(a) * v.StrokeBlue + double(b) * Blue(s)));
    }
    // a d x d block, corners at 40 % colour
    void Block(int32_t x0, int32_t top, int32_t d, bool unlessColoured) {
        for (int32_t j = 0; j < d; ++j)
            for (int32_t i = 0; i < d; ++i) {
                const bool corner = (i == 0 || i == d - 1) && (j == 0 || j == d - 1);
                if (corner)
                    Share(x0 + i, top + j, 0.4f, unlessColoured);
                else
                    Colour(x0 + i, top + j);
            }
    }
};

// Each size range has its own method: brush dabs for 1 and 2, blocks for 3 to 5, a fixed disc for
// 6, and rings above that. Sizes 1 to 5 ignore smooth and filledCore.
void ucViewport::StampRoundDab(int32_t x, int32_t y, int32_t d, bool smooth, bool filledCore) {
    if (!DIB.DIBhDIB()) return;
    if (d == 1) {
        StampBrushDab(x, y, 1, 1, 100);
        return;
    }
    if (d == 2) {
        StampBrushDab(x, y, 2, 0, 100);
        return;
    }
    DabPen pen(*this);
    if (!pen.Ready()) return;
    if (d >= 3 && d <= 5) {
        // The block's place depends on its size: 3 covers x-1 to x+1 and y-1 to y+1, 4 covers x to
        // x+3 and y to y+3, and 5 covers x-2 to x+2 and y-1 to y+3.
        int32_t x0 = x - 1, y0 = y;
        if (d == 4) x0 = x, y0 = y + 1;
        if (d == 5) x0 = x - 2, y0 = y;
        pen.Block(x0, y0 - 1, d, true);
        return;
    }
    if (d == 6) {
        const int32_t W = DIB.DIBWidth(), H = DIB.DIBHeight();
        // These bounds match the loops below, which reach columns x-4 to x+3 and, since m is
        // subtracted, rows y-3 to y+4.
        if (x + 4 <= 0 || x - 4 >= W || y + 5 <= 0 || y - 3 >= H) return;
        for (int32_t m = -4; m <= 3; ++m)
            for (int32_t o = -4; o <= 3; ++o) {
                const int32_t q = o * o + m * m;
                if (q > 15) continue;
                // Offset (1,3) has q = 10 and is solid, (2,3) has 13 and gets 30 % only when
                // smooth, and (3,3) has 18 and was skipped above.
                if (std::sqrt(double(q)) < 3.2)
                    pen.Colour(x + o, y - m);
                else if (smooth)
                    pen.Share(x + o, y - m, 0.3f, true);
            }
        return;
    }
    if (d <= 0) return;
    const int32_t r = d / 2;
    const bool oddD = (d % 2) != 0;
    const int32_t R = oddD ? r + 1 : r;
    if (filledCore) {
        // The region fills only the core, up to radius r - 1; the four rings below cover its edge.
        // If a handle cannot be made the fill is skipped and the rings are still drawn.
        gdi::HRGN rgn = gdi::CreateEllipticRgn(x - (r - 1), y - (r - 1), x + (r - 1), y + (r - 1));
        gdi::HBRUSH brush = gdi::CreateSolidBrush(m_ColorToUse);
        if (rgn && brush) gdi::FillRgn(DIB.DIBhDC(), rgn, brush);
        if (brush) gdi::DeleteObject(brush);
        if (rgn) gdi::DeleteObject(rgn);
        for (int32_t i = 0; i <= 3; ++i) PlotEllipseRingStroke(x, y, R - i, R - i, smooth, oddD);
        return;
    }
    StampSquareDab(x, y, 1, false);
    auto ring = [&](int32_t i, bool sm) {
        const int32_t rr = std::abs(R - i + 1);
        PlotEllipseRingStroke(x, y + 1, rr, rr, sm, oddD);
    };
    // Solid inner rings come first, then smooth ones over the rim. For d = 10 the solid radii are
    // 3, 2, 1, 0, 1, 2, followed by smooth 5, 4, 3 and 2, 3, 4; the second pass over 3 and 4
    // strengthens them.
    for (int32_t i = 3; i <= d - 2; ++i) ring(i, false);
    for (int32_t i = 1; i <= 3; ++i) ring(i, smooth);
    for (int32_t i = d - 2; i <= d; ++i) ring(i, smooth);
}

// Only the rings of sizes from 6 up go to the given bitmap in the given colour. Smaller sizes and
// the centre dot use the canvas's stroke, so a StrokeScope of the same colour has to be open.
void ucViewport::StampRoundDabOnBitmap(clsDIB& bitmap, int32_t x, int32_t y, int32_t d, uint32_t colour,
                                       bool smooth) {
    if (d == 1) {
        StampBrushDab(x, y, 1, 1, 100);
        return;
    }
    if (d == 2) {
        StampBrushDab(x - 1, y - 1, 2, 0, 100);
        return;
    }
    if (d >= 3 && d <= 5) {
        DabPen pen(*this);
        if (!pen.Ready()) return;
        pen.Block(x, y - 1, d, false);
        if (d == 5) {
            // Size 5 gains a faint rim: the middle three pixels on each side of the frame, twelve
            // in all, at 30 %.
            for (int32_t i = 1; i <= 3; ++i) {
                pen.Share(x + i, y - 2, 0.3f, false);  // top side of the 7 x 7 frame
                pen.Share(x + i, y + 4, 0.3f, false);  // bottom
                pen.Share(x - 1, y - 1 + i, 0.3f, false);  // left
                pen.Share(x + 5, y - 1 + i, 0.3f, false);  // right
            }
        }
        return;
    }
    if (d <= 0 || !bitmap.DIBhDIB()) return;
    const int32_t r = d / 2;
    const bool oddD = (d % 2) != 0;
    const int32_t R = oddD ? r + 1 : r;
    StampSquareDab(x, y, 1, false);
    auto ring = [&](int32_t i, bool sm) {
        const int32_t rr = std::abs(R - i + 1);
        PlotEllipseRing(bitmap, x, y, rr, rr, colour, sm, -1, oddD);
    };
    for (int32_t i = 3; i <= d - 2; ++i) ring(i, false);
    for (int32_t i = 1; i <= 3; ++i) ring(i, smooth);
    for (int32_t i = d - 2; i <= d; ++i) ring(i, smooth);
}

void ucViewport::PlotEllipseRing(clsDIB& bitmap, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour,
                                 bool smooth, int32_t angle, bool shiftHalf) {
    // Other pixel layouts are left untouched without an error, since the view could not index
    // their rows.
    if (!Has32BitPixels(bitmap)) return;
    PixelView view;
    MapDIBPixels(view, bitmap);
    PlotRing(view, bitmap, cx, cy, rx, ry, int32_t(colour & 0xFF), int32_t((colour >> 8) & 0xFF),
             int32_t((colour >> 16) & 0xFF), smooth, angle, shiftHalf);
}

void ucViewport::PlotEllipseRingStroke(int32_t cx, int32_t cy, int32_t rx, int32_t ry, bool smooth, bool shiftHalf) {
    if (!StrokeViewsValid()) return;
    PlotRing(DIBPixels, DIB, cx, cy, rx, ry, StrokeRed, StrokeGreen, StrokeBlue, smooth, -1, shiftHalf);
}

// Stamps a solid width x width square, or a disc when round is set, at closely spaced points along
// the line. Nothing is blended, so overlapping stamps do no harm.
void ucViewport::DrawThickLineBits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                                   bool round) {
    if (!Has32BitPixels(DIB) || width < 1) return;
    PixelView view;
    MapDIBPixels(view, DIB);
    if (view.Empty()) return;
    const int32_t tr = int32_t(colour & 0xFF), tg = int32_t((colour >> 8) & 0xFF), tb = int32_t((colour >> 16) & 0xFF);
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t h = std::max(std::abs(dx), std::abs(dy)) + 1;
    // Stamps are a tenth of the width apart. Width 5 from (0,0) to (9,0) gives h = 10, m = 0.5 and
    // a step of 0.45, so k runs from 0 to 20 and the last stamp lands on 9.
    const float m = float(width) / 10.0f;
    const int32_t A = width / 2;
    // An even width has no middle pixel and leans to the upper left: width 4 covers -2 to 1, width
    // 5 covers -2 to 2.
    const int32_t last = (width % 2) != 0 ? A : A - 1;
    const double limit = double(h) / double(m);
    float cx = float(x1), cy = float(y1);
    const float stepX = float(double(m) * dx / h), stepY = float(double(m) * dy / h);
    for (int32_t k = 0; double(k) <= limit; ++k) {
        for (int32_t j = -A; j <= last; ++j)
            for (int32_t i = -A; i <= last; ++i) {
                if (round && i * i + j * j > A * A) continue;
                const int32_t px = basic::CLng(double(cx) + i), py = basic::CLng(double(cy) + j);
                if (!Inside(DIB, px, py)) continue;
                uint32_t& p = view(px, MemRow(DIB, py));
                p = WithRGB(p, tr, tg, tb);
            }
        cx = cx + stepX;
        cy = cy + stepY;
    }
}

// Cap mode 0 draws round ends, 1 square ends, and other values a plain one-pixel line that ignores
// width. The result is false without a bitmap or when a point was stamped as a dab; it is true on
// the pen paths, even if the pen could not be made.
bool ucViewport::DrawPenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                             int32_t capMode, bool lowerFirst) {
    if (!DIB.DIBhDIB()) return false;
    // The direction matters for the plain pen, because LineTo leaves out its final point: starting
    // at the lower end, the upper end stays undrawn.
    if (lowerFirst && y1 < y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2 && y1 == y2 && (capMode == 0 || capMode == 1)) {
        StrokeScope stroke(*this, colour);
        if (capMode == 0 && width != 2 && width != 4) {
            StampBrushDab(x1, y1, width - 1, 0, 100);
        } else {
            // Moves the square back so that it sits around the point: width 4 starts one pixel
            // before it, width 5 two.
            const int32_t f = int32_t(std::trunc((width - 1) / 2.0));
            StampSquareDab(x1 - f, y1 - f, width, false);
        }
        return false;
    }
    const gdi::HDC dc = DIB.DIBhDC();
    if (capMode == 0 || capMode == 1) {
        gdi::LOGBRUSH lb;
        lb.lbStyle = gdi::BS_SOLID;
        lb.lbColor = colour;
        const unsigned style = capMode == 0
                                   ? unsigned(gdi::PS_GEOMETRIC | gdi::PS_SOLID | gdi::PS_ENDCAP_ROUND | gdi::PS_JOIN_ROUND)
                                   : unsigned(gdi::PS_GEOMETRIC | gdi::PS_SOLID | gdi::PS_ENDCAP_SQUARE | gdi::PS_JOIN_BEVEL);
        gdi::HPEN pen = gdi::ExtCreatePen(style, unsigned(std::max(width, 1)), &lb, 0, nullptr);
        if (!pen) return true;
        gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
        gdi::BeginPath(dc);
        gdi::MoveToEx(dc, x1, y1, nullptr);
        gdi::LineTo(dc, x2, y2);
        gdi::EndPath(dc);
        gdi::StrokeAndFillPath(dc);
        // The old pen must be back in the device context first, as GDI does not delete a pen that
        // is still selected.
        if (old) gdi::SelectObject(dc, old);
        gdi::DeleteObject(pen);
        return true;
    }
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, colour);
    if (!pen) return true;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    gdi::MoveToEx(dc, x1, y1, nullptr);
    gdi::LineTo(dc, x2, y2);
    if (old) gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
    return true;
}
