// Rotation of the picture shown on a drawing surface, read pixel by pixel from its device context.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"

using filter_detail::Clamp255;

namespace {

// The source surface's geometry shared by both members.
struct PicGeometry {
    // The square's side is the picture's diagonal plus 2, so the picture fits inside it at any
    // angle. For a 30 x 40 surface the diagonal is 50, giving Z = 52, sw1 = 29, sh1 = 39, source
    // pivot (15, 20) and square pivot (26, 26).
    explicit PicGeometry(forms::Surface& pic) {
        SW = pic.ScaleWidth();
        SH = pic.ScaleHeight();
        sw1 = basic::CLng(SW - 1.0);
        sh1 = basic::CLng(SH - 1.0);
        Z = basic::CLng(std::sqrt(SW * SW + SH * SH) + 2.0);
        cx1 = (sw1 + 1) / 2;
        cy1 = (sh1 + 1) / 2;
        cx2 = Z / 2;
        cy2 = Z / 2;
    }
    double SW, SH;
    // sw1 and sh1 are the last valid column and row, not counts. (cx1, cy1) is the pivot in the
    // source and (cx2, cy2) the pivot in the square; both loops map one onto the other.
    int sw1, sh1, Z, cx1, cy1, cx2, cy2;
};

// One channel of a 0x00BBGGRR colour.
inline int Chan(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// The bilinear colour (0x00BBGGRR) at (sx, sy) of the surface, from p00 at (x0, y0); neighbours
// beyond the last column or row fall back to p00.
uint32_t SmoothAt(gdi::HDC dc, const PicGeometry& g, float sx, float sy, int x0, int y0, uint32_t p00) {
    // x0 and y0 must be the floors of sx and sy, which keeps both fractions in [0, 1).
    const double fx = double(float(double(sx) - x0)), fy = double(float(double(sy) - y0));
    const bool hasX = x0 + 1 <= g.sw1, hasY = y0 + 1 <= g.sh1;
    const uint32_t p10 = hasX ? gdi::GetPixel(dc, x0 + 1, y0) : p00;
    const uint32_t p01 = hasY ? gdi::GetPixel(dc, x0, y0 + 1) : p00;
    // On the last column p10 and p11 are both p00 while p01 is still read, so R stays p00 and only
    // L mixes in the row below.
    const uint32_t p11 = (hasX && hasY) ? gdi::GetPixel(dc, x0 + 1, y0 + 1) : p00;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Each column is mixed vertically and rounded, then the two results are mixed across and
        // rounded again. With both fractions 0.5, p00 = 10, p01 = 20, p10 = 30 and p11 = 40, L is
        // 15, R is 35 and the channel becomes 25.
        int32_t L = basic::CLng((1.0 - fy) * Chan(p00, shift) + fy * Chan(p01, shift));
        int32_t R = basic::CLng((1.0 - fy) * Chan(p10, shift) + fy * Chan(p11, shift));
        out |= uint32_t(Clamp255(basic::CLng((1.0 - fx) * L + fx * R))) << shift;
    }
    return out;
}

void ClearPicture(forms::Surface& s) {
    s.SetPicture(imaging::Picture());
    s.Cls();
}

}  // namespace

// Walks the square in inPicWork and looks up the source pixel behind each of its pixels, so the
// turned picture has no holes, then copies a rectangle of it to inPicDest. inPic must be a
// different surface from the other two, because both are cleared before it is read.
void clsDIBFilter::RotatePic_To_Pic(forms::Surface& inPic, forms::Surface& inPicDest, forms::Surface& inPicWork,
                                    int32_t inDegree, bool inTrimdownBlank, bool inAntialias, bool isTransparent,
                                    uint32_t inScnColor, bool inOrginalSizeAsMin) {
    // Returning before the clears leaves the destination as it was when the source has no picture.
    if (!inPic.Picture().Handle()) return;
    ClearPicture(inPicWork);
    ClearPicture(inPicDest);

    const PicGeometry g(inPic);
    const int Z = g.Z;
    if (Z <= 0) return;
    inPicWork.ResizeInnerPixels(Z, Z);
    inPicWork.SetScaleWidth(Z);
    inPicWork.SetScaleHeight(Z);

    const double a = (3.14159265359 / 180.0) * double(inDegree);
    const float c = float(std::cos(a)), s = float(std::sin(a));
    const uint32_t scn = inScnColor & 0xFFFFFF;
    gdi::HDC src = inPic.hDC(), work = inPicWork.hDC();

    for (int y = 0; y < Z; ++y) {
        const double dy = double(y - g.cy2);
        for (int x = 0; x < Z; ++x) {
            const double dx = double(x - g.cx2);
            // The offset from the square's pivot is turned back into the source. At 90 degrees on
            // a 30 x 40 source, square pixel (26, 36) has dx = 0 and dy = 10 and reads source (5,
            // 20): what lay left of the pivot appears below it, a counter-clockwise turn.
            const float sx = float(double(c) * dx - double(s) * dy + g.cx1);
            const float sy = float(double(s) * dx + double(c) * dy + g.cy1);
            // A plain int conversion would turn -0.4 into 0 and smear the first column or row
            // outwards; floor gives -1, which the range test rejects.
            const double fsx = std::floor(double(sx)), fsy = std::floor(double(sy));
            if (fsx < 0 || fsx > g.sw1 || fsy < 0 || fsy > g.sh1) {
                gdi::SetPixelV(work, x, y, scn);
                continue;
            }
            const int x0 = int(fsx), y0 = int(fsy);
            const uint32_t p00 = gdi::GetPixel(src, x0, y0) & 0xFFFFFF;
            // Only p00 decides transparency, before any smoothing. A painted pixel next to the
            // screen colour is still blended with it.
            if (isTransparent && p00 == scn) {
                gdi::SetPixelV(work, x, y, scn);
                continue;
            }
            gdi::SetPixelV(work, x, y, inAntialias ? SmoothAt(src, g, sx, sy, x0, y0, p00) : p00);
        }
    }

    int w = 0, h = 0, cornerX = 0, cornerY = 0, placeX = 0, placeY = 0;
    bool blank = false;
    if (inTrimdownBlank) {
        // The box starts inverted so that the first painted pixel sets all four sides. The flag is
        // needed because the untouched values would otherwise pass for a box of width abs(0 - (Z -
        // 1)) + 1 = Z.
        int minX = Z - 1, minY = Z - 1, maxX = 0, maxY = 0;
        bool found = false;
        for (int y = 0; y < Z; ++y)
            for (int x = 0; x < Z; ++x)
                if ((gdi::GetPixel(work, x, y) & 0xFFFFFF) != scn) {
                    found = true;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (found) {
            w = std::abs(maxX - minX) + 1;
            h = std::abs(maxY - minY) + 1;
            cornerX = minX;
            cornerY = minY;
            if (inOrginalSizeAsMin) {
                const int sw = basic::CLng(g.SW), sh = basic::CLng(g.SH);
                // The offset must be computed before w is raised: with sw = 100 and w = 60, placeX
                // is 20 and w then becomes 100.
                if (w < sw) placeX = basic::CLng(double(sw - w) / 2.0), w = sw;
                if (h < sh) placeY = basic::CLng(double(sh - h) / 2.0), h = sh;
            }
        } else {
            // Nothing but the screen colour: the source's size in the screen colour.
            blank = true;
            w = basic::CLng(g.SW);
            h = basic::CLng(g.SH);
        }
    } else {
        // Untrimmed: the source's size, taken where the turned picture's pivot puts the source at 0 degrees.
        w = basic::CLng(g.SW);
        h = basic::CLng(g.SH);
        // For the 30 x 40 source the corner is (26 - 15, 26 - 20) = (11, 6), which maps to source
        // (0, 0) at 0 degrees.
        cornerX = g.cx2 - g.cx1;
        cornerY = g.cy2 - g.cy1;
    }

    if (w > 0 && h > 0 && inPicDest.ResizeInnerPixels(w, h)) {
        if (blank) {
            gdi::RECT rc{0, 0, w, h};
            // The brush belongs to this block and has to be deleted after the fill, or each blank
            // result would leak a GDI object.
            gdi::HBRUSH br = gdi::CreateSolidBrush(scn);
            gdi::FillRect(inPicDest.hDC(), &rc, br);
            gdi::DeleteObject(br);
        } else {
            gdi::BitBlt(inPicDest.hDC(), placeX, placeY, w, h, work, cornerX, cornerY, gdi::SRCCOPY);
        }
    }
    ClearPicture(inPicWork);
}

// Builds the whole square in inDIB itself, then, when trimming, replaces it with the cut-out by
// way of a second bitmap. Positions are mapped as in RotatePic_To_Pic, but pixels are written to
// memory rather than through a device context.
void clsDIBFilter::RotatePic_To_DIB(forms::Surface& inPic, clsDIB& inDIB, int32_t inDegree, bool inTrimdownBlank,
                                    bool inAntialias, bool isTransparent, uint32_t inScnColor,
                                    bool inOrginalSizeAsMin, bool inBottomUp) {
    // The painted box is always taken in rows from the top, as the block copy counts them.
    (void)inBottomUp;
    if (!inPic.Picture().Handle()) return;

    const PicGeometry g(inPic);
    const int Z = g.Z;
    const uint32_t scn = inScnColor & 0xFFFFFF;
    // GDI colours keep red in the low byte and stored pixels keep blue there, so the outer bytes
    // swap: 0x112233 becomes 0x332211.
    const uint32_t scnPx = ((scn & 0xFF) << 16) | (scn & 0xFF00) | ((scn >> 16) & 0xFF);

    if (Z > 0 && inDIB.CreateBlankDIB(Z, Z, 32, 0xFFFFFF, false, true)) {
        PixelView v;
        MapDIBPixels(v, inDIB);
        // A region excludes its right and bottom edges, hence the + 1 that keeps column sw1 and
        // row sh1 inside.
        gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, g.sw1 + 1, g.sh1 + 1);
        // This factor is a single-precision value widened to double, slightly different from the
        // quotient in RotatePic_To_Pic, so pixels right on an edge may fall differently in the two
        // methods.
        const double a = double(inDegree) * double(0.017453292f);
        const float c = float(std::cos(a)), s = float(std::sin(a));
        gdi::HDC src = inPic.hDC();
        for (int y = 0; y < Z; ++y) {
            uint32_t* out = v.Row(y);
            const double dy = double(y - g.cy2);
            for (int x = 0; x < Z; ++x) {
                const double dx = double(x - g.cx2);
                const float sx = float(double(c) * dx - double(s) * dy + g.cx1);
                const float sy = float(double(s) * dx + double(c) * dy + g.cy1);
                const double fsx = std::floor(double(sx)), fsy = std::floor(double(sy));
                // The limits are tested first because converting a double outside the int range is
                // undefined; the && order keeps the conversions behind them.
                const bool inside = fsx >= -2147483648.0 && fsx <= 2147483647.0 && fsy >= -2147483648.0 &&
                                    fsy <= 2147483647.0 && gdi::PtInRegion(rgn, int(fsx), int(fsy));
                // Pixels outside the source and transparent ones both keep this default.
                uint32_t col = scn;
                if (inside) {
                    const int x0 = int(fsx), y0 = int(fsy);
                    const uint32_t p00 = gdi::GetPixel(src, x0, y0) & 0xFFFFFF;
                    if (!(isTransparent && p00 == scn))
                        col = inAntialias ? SmoothAt(src, g, sx, sy, x0, y0, p00) : p00;
                }
                const uint32_t px = col == scn ? scnPx
                                               : ((col & 0xFF) << 16) | (col & 0xFF00) | ((col >> 16) & 0xFF);
                // The fourth byte stays as the new bitmap was created with it.
                out[x] = (out[x] & 0xFF000000u) | px;
            }
            RaiseRowProgress(y, Z - 1, true);
        }
        if (rgn) gdi::DeleteObject(rgn);
        // The view is let go here because the trimming below may give inDIB a new bitmap.
        v.Detach();

        if (inTrimdownBlank) {
            int32_t x1 = 0, y1 = 0, x2 = Z - 1, y2 = Z - 1;
            inDIB.DIBNetPaintedArea(inDIB, x1, y1, x2, y2, 0xFFFFFF, true);
            if (x1 > x2) std::swap(x1, x2);
            if (y1 > y2) std::swap(y1, y2);
            int bw = x2 - x1 + 1, bh = y2 - y1 + 1, placeX = 0, placeY = 0;
            if (inOrginalSizeAsMin) {
                const int minW = inDIB.DIBWidth(), minH = inDIB.DIBHeight();
                if (bw < minW) placeX = basic::CLng(double(minW - bw) / 2.0), bw = minW;
                if (bh < minH) placeY = basic::CLng(double(minH - bh) / 2.0), bh = minH;
            }
            // Re-creating inDIB discards the square, so the cut-out waits in D meanwhile. If D
            // cannot be created, inDIB keeps the untrimmed square.
            clsDIB D;
            if (bw > 0 && bh > 0 && D.CreateBlankDIB(bw, bh, 32, 0xFFFFFF, false, true)) {
                inDIB.PaintFromDIBtoDIB(inDIB, D, placeX, placeY, bw, bh, x1, y1);
                if (inDIB.CreateBlankDIB(bw, bh, 32, 0xFFFFFF, false, true)) inDIB.PaintFromDIBtoDIB(D, inDIB, 0, 0);
            }
        }
    }
    // Raised even when the square could not be created, but not after the early return for a
    // source without a picture.
    ProgressEnd.Raise();
}
