// Antialiased straight lines drawn into the image's pixels: the sampled thinnest line, the
// integer strand with its two weighted neighbours, thick smooth lines built from strands, and
// their round end caps.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {
// Draws antialiased lines directly into the image's 32-bit pixels. DrawSmoothThickLine chooses the
// method: a line no longer than its width becomes a dot, width 1 goes to BitsLineAAThinnest, width
// 2 is one DrawSmoothStrand, and wider lines are parallel strands with optional round caps.
// Strands write through BlendStrokePixel, which takes its colour from the stroke fields, so the
// caller opens a StrokeScope first. The thinnest line instead derives coverage from quarter-pixel
// samples and blends it against a snapshot held in LineSnapDIB.
struct AASample {
    double major, minor;
};
struct AAOutput {
    double x, y;
    int16_t alpha;
};
}  // namespace

void ucViewport::BitsLineAAThinnest(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, uint32_t inColor,
                                    int32_t inThickness, int32_t inAlphaFactor) {
    if (!DIB.DIBhDIB()) return;
    if (inX1 == inX2 && inY1 == inY2) {
        StrokeScope stroke(*this, inColor);  // the point too takes the line's colour
        StampSquareDab(inX1, inY1, 1, false);
        return;
    }
    // Level and upright lines need no blending; they are drawn one pixel wide whatever inThickness
    // says.
    if (inX1 == inX2 || inY1 == inY2) {
        DrawThickLineBits(inX1, inY1, inX2, inY2, inColor, 1, false);
        return;
    }
    try {
        const double T = inThickness;
        const bool xMajor = std::abs(inX1 - inX2) >= std::abs(inY1 - inY2);
        double sMaj = xMajor ? inX1 : inY1, sMin = xMajor ? inY1 : inX1;
        double eMaj = xMajor ? inX2 : inY2, eMin = xMajor ? inY2 : inX2;
        // The sampling loop only counts upwards, so the ends are swapped as pairs; the slope's
        // sign is kept apart in decreasing.
        if (eMaj < sMaj) {
            std::swap(sMaj, eMaj);
            std::swap(sMin, eMin);
        }
        const double slope = std::fabs(eMin - sMin) / std::fabs(eMaj - sMaj);
        const bool decreasing = sMin > eMin;

        std::vector<AASample> samples;
        samples.reserve(size_t(4 * (eMaj - sMaj) + 6));
        // Running to eMaj + 1 gives the end pixel a full group of four too: from 0 to 4 there are
        // 21 samples, making five groups and one left over. The step 0.25 is exact in binary, so v
        // does not drift.
        for (double v = sMaj; v <= eMaj + 1.0; v += 0.25)
            samples.push_back({v, decreasing ? sMin - (v - sMaj) * slope : sMin + (v - sMaj) * slope});

        // The 0.001 keeps a whole thickness from gaining an extra row: thickness 1 gives Kmax 1,
        // so K runs over 1, 0 and -1.
        const int32_t Kmax = int32_t(std::floor(T - 0.001)) + 1;
        const int32_t halfT = int32_t(std::floor(T / 2.0));
        std::vector<AAOutput> out;
        const size_t n = samples.size();
        for (size_t j = 0; j + 1 < n; j += 4) {  // groups of four, the last sample unused
            if (j + 3 >= n) break;
            // The reference is the group's largest minor value. With a slope of at most 1 the four
            // samples span at most 0.75, so each lies in row R or R - 1.
            const double refMinor = decreasing ? samples[j].minor : samples[j + 3].minor;
            const int32_t R = int32_t(std::floor(refMinor));
            for (int32_t K = Kmax; K >= -1; --K) {
                double sum = 0.0;
                for (size_t q = j; q < j + 4; ++q) {
                    const double y = samples[q].minor;
                    const int32_t r = int32_t(std::floor(y));
                    if (K == Kmax)
                        sum += r < R ? 0.0 : std::min(T, y - R);
                    else if (K == 0)
                        sum += r < R ? std::min(1.0, T) : std::min(T, 1.0 - (y - r));
                    else if (K == -1)
                        sum += r < R ? std::min(T, 1.0 - (y - r)) : 0.0;
                    else
                        sum += 1.0;
                }
                // Four samples of full coverage give 255. For thickness 1 from (0,0) to (4,2) the
                // first group has minors 0, 0.125, 0.25 and 0.375: row 1 sums to 0.75, about 48,
                // and row 0 to 3.25, about 207.
                out.push_back({std::floor(samples[j].major), double(R + K - halfT), basic::CInt(sum * 255.0 / 4.0)});
            }
        }

        const int32_t red = int32_t(inColor & 255), green = int32_t((inColor / 256) & 255),
                      blue = int32_t((inColor / 65536) & 255);
        if (!Has32BitPixels(DIB)) return;
        if (!LineSnapDIB.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, 0xFFFFFF, false)) return;
        DIB.PaintFromDIBtoDIB(DIB, LineSnapDIB, 0, 0);
        {
            PixelView img, snap;
            MapDIBPixels(img, DIB);
            MapDIBPixels(snap, LineSnapDIB);
            if (!img.Empty() && !snap.Empty()) {
                for (const AAOutput& o : out) {
                    int32_t a = int32_t(o.alpha) * inAlphaFactor;
                    if (a > 255) a = 255;
                    if (a < 0) a = 0;
                    const int32_t px = int32_t(xMajor ? o.x : o.y), py = int32_t(xMajor ? o.y : o.x);
                    if (!Inside(DIB, px, py)) continue;
                    uint32_t& p = img(px, MemRow(DIB, py));
                    // A pixel already in the line's colour must stay, because the blend below
                    // starts from the snapshot and a weak alpha would pull it back towards the old
                    // background.
                    if (SameRGB(p, red, green, blue)) continue;
                    const uint32_t s = snap(px, MemRow(LineSnapDIB, py));
                    const uint8_t ab = uint8_t(a);
                    p = WithRGB(p, ToByte(MixChannel(ab, red, Red(s))), ToByte(MixChannel(ab, green, Green(s))),
                                ToByte(MixChannel(ab, blue, Blue(s))));
                }
            }
        }
    } catch (...) {
        // out of memory: the line is left as far as it got
    }
    LineSnapDIB.ClearUp();
}

// Blends the stroke colour over the pixel as it stands now, not over a snapshot, so overlapping
// strands add up. Points outside the image are dropped.
void ucViewport::BlendStrokePixel(int32_t x, int32_t y, int32_t alpha) {
    if (!Inside(DIB, x, y)) return;
    if (!StrokeViewsValid()) return;
    uint32_t& p = DIBPixels(x, MemRow(DIB, y));
    if (SameRGB(p, StrokeRed, StrokeGreen, StrokeBlue)) return;
    int32_t a = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    // Nearly full alphas become the exact colour, which lets the comparison above skip the pixel
    // next time.
    if (a > 240) {
        p = WithRGB(p, StrokeRed, StrokeGreen, StrokeBlue);
        return;
    }
    // divided by 255 with rounding, so that alpha 0 leaves the channel as it was
    auto mix = [a](int32_t c, int32_t s) { return (c * (255 - a) + a * s + 127) / 255; };
    p = WithRGB(p, mix(Red(p), StrokeRed), mix(Green(p), StrokeGreen), mix(Blue(p), StrokeBlue));
}

// Steps along the longer axis with an integer error term f. Each step sets one solid pixel and
// shares 255 between its two side neighbours, so the strand is about two pixels wide. The colour
// argument is unused; the open stroke supplies it.
void ucViewport::DrawSmoothStrand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t) {
    const int32_t sx = x2 >= x1 ? 1 : -1, ax = std::abs(x2 - x1);
    const int32_t sy = y2 > y1 ? 1 : -1, ay = std::abs(y2 - y1);
    // Past this test the longer axis is at least 1, so the divisions below cannot meet zero.
    if (ax + ay == 0) return;
    if (ax > ay) {
        // Each end gets a soft pixel beyond it at 127 and a diagonal one that grows with the
        // slope, reaching 85 at 45 degrees.
        const int32_t e = ay * 85 / ax;
        BlendStrokePixel(x1 - sx, y1 - sy, e);
        BlendStrokePixel(x1 - sx, y1, 127);
        BlendStrokePixel(x2 + sx, y2 + sy, e);
        BlendStrokePixel(x2 + sx, y2, 127);
        int32_t f = ax / 2, x = x1, y = y1;
        for (int32_t i = 0; i <= ax; ++i) {
            BlendStrokePixel(x, y, 255);
            // From (0,0) to (4,2) f starts at 2, so g is 127 and the sides get 128 and 127; at the
            // next pixel f is 0 and one side takes all 255.
            const int32_t g = f * 255 / ax;
            BlendStrokePixel(x, y - sy, 255 - g);
            BlendStrokePixel(x, y + sy, g);
            f += ay;
            if (f >= ax) {
                y += sy;
                f -= ax;
            }
            x += sx;
        }
    } else {
        const int32_t e = ax * 85 / ay;
        BlendStrokePixel(x1 - sx, y1 - sy, e);
        BlendStrokePixel(x1, y1 - sy, 127);
        BlendStrokePixel(x2 + sx, y2 + sy, e);
        BlendStrokePixel(x2, y2 + sy, 127);
        int32_t f = ay / 2, x = x1, y = y1;
        for (int32_t i = 0; i <= ay; ++i) {
            BlendStrokePixel(x, y, 255);
            const int32_t g = f * 255 / ay;
            BlendStrokePixel(x - sx, y, 255 - g);
            BlendStrokePixel(x + sx, y, g);
            f += ax;
            if (f >= ay) {
                x += sx;
                f -= ay;
            }
            y += sy;
        }
    }
}

void ucViewport::DrawSmoothThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                                     bool dabDots, bool roundCaps) {
    if (!DIB.DIBhDIB()) return;
    const GeoPoint p1{x1, y1}, p2{x2, y2};
    if (PointDistance(p1, p2) <= width || (x1 == x2 && y1 == y2)) {
        // The scope is needed on both paths: StampRoundDabOnBitmap also draws its small sizes in
        // the stroke's colour.
        StrokeScope stroke(*this, colour);
        if (dabDots) {
            if (width <= 1) {
                StampBrushDab(x1, y1, 1, 1, 100);
            } else {
                const int32_t k = width == 2 ? 3 : width + 2;
                const int32_t h = k / 2;
                if (width <= 4)
                    StampRoundDab(x1 - h, y1 - h, width, true, false);
                else
                    StampSquareDab(x1 - h, y1 - h, width, true);
            }
        } else {
            StampRoundDabOnBitmap(DIB, x1, y1, width, colour, true);
        }
        return;
    }
    StrokeScope stroke(*this, colour);
    if (width <= 1) {
        BitsLineAAThinnest(x1, y1, x2, y2, colour, 1, 1);
    } else if (width == 2) {
        DrawSmoothStrand(x1, y1, x2, y2, colour);
    } else {
        // Strands lie one pixel apart and are about two wide, so width - 1 of them fill the width:
        // width 5 uses four, k = 0 to 3.
        const int32_t n = width - 1;
        const GeoCorners c = RotatedRectCorners(x1, y1, x2, y2, n);
        auto strand = [&](int32_t k) {
            const GeoPoint a = PointAlongLine(c.A, c.B, k), b = PointAlongLine(c.C, c.D, k);
            DrawSmoothStrand(a.x, a.y, b.x, b.y, colour);
        };
        if (n <= 6) {
            for (int32_t k = 0; k <= n - 1; ++k) strand(k);
        } else {
            // From width 8 the inner strands are backed by pen lines and the outer ones are drawn
            // last, smooth only. Width 10 has n = 9: inner k 4 to 6, then 1 to 4 and 6 to 9. Cap
            // mode -1 makes the pen one pixel wide despite the 2.
            for (int32_t k = 4; k <= n - 3; ++k) {
                const GeoPoint a = PointAlongLine(c.A, c.B, k), b = PointAlongLine(c.C, c.D, k);
                DrawPenLine(a.x, a.y, b.x, b.y, colour, 2, -1, true);
                DrawSmoothStrand(a.x, a.y, b.x, b.y, colour);
            }
            for (int32_t k = 1; k <= 4; ++k) strand(k);
            for (int32_t k = n - 3; k <= n; ++k) strand(k);
        }
    }
    if (roundCaps && width >= 6) DrawSmoothRoundCaps(x1, y1, x2, y2, colour, width - 2, true);
}

void ucViewport::DrawSmoothRoundCaps(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t, int32_t w,
                                     bool smooth) {
    // DrawSmoothThickLine passes its width less 2, so the narrowest line that gets caps here is 7
    // wide.
    if (w < 5) return;
    // Ordering the ends by y gives a line the same corners and angle whichever way it was drawn,
    // except when it is level.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const GeoCorners c = RotatedRectCorners(x1, y1, x2, y2, w);
    const int32_t A = basic::Mod(basic::CLng(VectorAngleDegrees(x1, y1, x2, y2)), 90);
    // A is 0 for lines along an axis, after rounding to whole degrees. For w = 8 the ring count m
    // is 6 along an axis and 5 on a slant.
    const int32_t m = (A != 0 && w % 2 == 0) ? w - 3 : w - 2;
    int32_t e = w / 2;
    const int32_t g = (A == 0 || w <= 5) ? e : (c.B.y < c.A.y ? e + 1 : e);
    const GeoPoint C1 = PointAlongLine(c.A, c.B, g), C2 = PointAlongLine(c.C, c.D, g);
    if (!smooth) {
        StampBrushDab(C1.x, C1.y, m, 0, 100);
        StampBrushDab(C2.x, C2.y, m, 0, 100);
        return;
    }
    bool shiftHalf = false;
    if (m % 2 != 0) {
        e += 1;
        shiftHalf = true;
    }
    // Concentric rings fill the disc. For w = 7, m is 5 and e is 4, giving radii 3, 2, 1, 0, 1;
    // the repeated radius strengthens its coverage.
    for (int32_t i = 1; i <= m; ++i)
        PlotEllipseRing(DIB, C1.x, C1.y, std::abs(e - i), std::abs(e - i), m_ColorToUse, true, -1, shiftHalf);
    for (int32_t i = 1; i <= m; ++i)
        PlotEllipseRing(DIB, C2.x, C2.y, std::abs(e - i), std::abs(e - i), m_ColorToUse, true, -1, shiftHalf);
}
