// The line tool's drawing routines (tool_line.cpp): patterned lines, arrow heads, the wavy line.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using namespace raster_px;

namespace {

// A pen selected into a device context for a scope; deleted after it is deselected.
struct ScopedPen {
    gdi::HDC dc;
    gdi::HPEN pen;
    // Stays null when the pen could not be made or selected, and the destructor then has nothing
    // to put back.
    gdi::HGDIOBJ old = nullptr;
    ScopedPen(gdi::HDC d, int width, uint32_t colour) : dc(d), pen(gdi::CreatePen(gdi::PS_SOLID, width, colour)) {
        if (pen) old = gdi::SelectObject(dc, pen);
    }
    // The old object goes back first, because GDI does not delete a pen that is still selected
    // into a device context.
    ~ScopedPen() {
        if (old) gdi::SelectObject(dc, old);
        if (pen) gdi::DeleteObject(pen);
    }
    // A copy would restore and delete the same pen a second time.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
};

}  // namespace

// ---- patterned lines ----

bool ucViewport::DrawPatternedLine(float x1, float y1, float x2, float y2, uint32_t colour, int16_t width,
                                   int16_t lineType) {
    if (lineType < LineTypeDash || lineType > LineTypeDashDotDot) return false;
    if (!DIB.DIBhDIB()) return false;
    const float dx = x2 - x1, dy = y2 - y1;
    // Two pixels are added to the true length: a line from 0 to 100 counts as 102, and a line of
    // no length gives 2, which the next test turns away.
    const float L = float(std::sqrt(double(dx) * dx + double(dy) * dy)) + 2.0f;
    if (L <= 2.0f) return false;
    const int32_t w = std::min<int32_t>(width, 21);
    const float fw = float(w);
    const gdi::HDC dc = DIB.DIBhDC();
    ScopedPen pen(dc, w, colour);

    float D;
    // D is the length of a mark and G the gap after it, both stepped by width. Dashes of width 10
    // get D = 14 and G = 14 + 0.6 * 10 = 20, a period of 34; dots of that width get D = 1 and G =
    // 1 + 16 + 1 = 18, a period of 19.
    if (lineType == LineTypeDot) D = 1.0f;
    else if (w < 4) D = 10.0f;
    else if (w < 8) D = 12.0f;
    else if (w < 12) D = 14.0f;
    else if (w < 16) D = 16.0f;
    else D = 18.0f;
    float G;
    if (lineType == LineTypeDot) {
        if (w < 8) G = D + 2.0f * fw + 1.0f;
        else if (w < 15) G = D + 1.6f * fw + 1.0f;
        else G = D + 1.2f * fw + 1.0f;
    } else {
        if (w < 3) G = 6.0f;
        else if (w < 5) G = 8.0f;
        else if (w < 8) G = D + 0.4f * fw;
        else if (w < 12) G = D + 0.6f * fw;
        else if (w < 16) G = D + 0.8f * fw;
        else G = D + fw;
    }
    const float dashX = dx * D / L, dashY = dy * D / L;
    const float gapX = dx * G / L, gapY = dy * G / L;
    const float dotX = dx * 2.0f / L, dotY = dy * 2.0f / L;

    const GeoPoint S{CLng(x1), CLng(y1)}, T{CLng(x2), CLng(y2)};
    // The next dash runs from (px, py) to E, while dots are stamped at E alone, so both must move
    // on after each mark.
    float px = x1, py = y1;
    // Lengths along the line as Longs: long lines keep their pattern to the end.
    auto along = [&](float len) { return PointAlongLine(S, T, CLng(len)); };
    GeoPoint E = along(D);
    bool drew = false;
    auto dash = [&] {
        if (!pen.pen) return;
        gdi::MoveToEx(dc, CLng(px), CLng(py), nullptr);
        gdi::LineTo(dc, E.x, E.y);
        drew = true;
    };
    auto dot = [&] {
        StampBrushDab(E.x, E.y, w, 0, 100);
        drew = true;
    };

    StrokeScope stroke(*this, colour);
    float s = 0.0f;
    int32_t n = 0;
    switch (lineType) {
        case LineTypeDash:
            // Counts the whole periods and leaves the rest to the closing mark. With L = 102 and
            // width 1 the period is 10 + 6 = 16, so six dashes are drawn and R = 102 - 96 = 6.
            n = int32_t(std::floor(L / (D + G)));
            for (int32_t i = 1; i <= n; ++i) {
                dash();
                px += dashX + gapX;
                py += dashY + gapY;
                E = along(D + (D + G) * float(i));
            }
            break;
        case LineTypeDot:
            n = int32_t(std::floor(L / (D + G)));
            for (int32_t i = 1; i <= n; ++i) {
                StampRoundDab(E.x, E.y, w, true, false);
                drew = true;
                px += dashX + gapX;
                py += dashY + gapY;
                E = along(D + (D + G) * float(i));
            }
            break;
        case LineTypeDashDot:
        case LineTypeDashDotDot: {
            const int dots = lineType == LineTypeDashDot ? 1 : 2;
            // A group is one dash, its dots of length 2, and a gap after each of them. Adding D
            // lets a group count when it is short by up to D; R below is then negative and no
            // closing dash follows.
            n = int32_t(std::floor((L + D) / (D + 2.0f * dots + (dots + 1) * G)));
            for (int32_t i = 1; i <= n; ++i) {
                dash();
                // s is the distance at which the next mark starts. For dash-dot at width 1 the
                // dash covers 0 to 10, s becomes 16 and the dot is stamped at 18; then s becomes
                // 24 and the next dash ends at 34.
                s += D + G;
                px += dashX + gapX;
                py += dashY + gapY;
                E = along(s + 2.0f);
                for (int k = 1; k <= dots; ++k) {
                    dot();
                    s += 2.0f + G;
                    px += dotX + gapX;
                    py += dotY + gapY;
                    E = along(k < dots ? s + 2.0f : s + D);
                }
            }
            break;
        }
        default:
            break;
    }
    // Plain dashes and dots leave s at 0, so their remainder comes from the count n instead.
    const float R = (lineType == LineTypeDash || lineType == LineTypeDot) ? L - (D + G) * float(n) : L - s;
    // A closing mark is drawn only when more than 70 percent of D is left: for D = 10 a remainder
    // of 6 draws none. E already holds its end point from the last pass.
    if (R > float(0.7 * D)) {
        if (lineType == LineTypeDot) {
            StampRoundDab(E.x, E.y, w, true, false);
            drew = true;
        } else {
            dash();
        }
    }
    return drew;
}

// ---- arrow heads ----

void ucViewport::DrawArrowHeads(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width,
                                int32_t bothEnds) {
    if (!DIB.DIBhDIB()) return;
    // The arctangent gives only the slope, from -90 to 90 degrees; f supplies the direction. If
    // both ends coincide, f is 0 and the barbs have no length.
    const float e = x1 == x2 ? 90.0f
                             : float(std::atan(double(y2 - y1) / double(x2 - x1)) * 57.29578);
    int32_t f;
    if (x2 > x1) f = 1;
    else if (x2 < x1) f = -1;
    else f = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    // Barb length: 6 up to width 3, 8 for widths 4 to 8, then the width itself.
    const int32_t o = width >= 9 ? width : (width <= 3 ? 6 : 8);
    const float g = float((double(e) + 45.0) * 0.017453292);
    const float v = float((45.0 - double(e)) * 0.017453292);
    const double fo = double(f) * o;
    const double cg = std::cos(double(g)), sg = std::sin(double(g));
    const double cv = std::cos(double(v)), sv = std::sin(double(v));
    // The barbs lie 45 degrees to either side of the line. For (0, 0) to (100, 0) at width 1 they
    // run from the tip to (96, -4) and (96, 4), as 6 * 0.7071 is 4.24.
    DrawPenLine(x2, y2, CLng(x2 - fo * cg), CLng(y2 - fo * sg), colour, width, 0, false);
    DrawPenLine(x2, y2, CLng(x2 - fo * cv), CLng(y2 + fo * sv), colour, width, 0, false);
    // The signs are reversed here so that the second head points away from the first.
    if (bothEnds == 1) {
        DrawPenLine(x1, y1, CLng(x1 + fo * cg), CLng(y1 + fo * sg), colour, width, 0, false);
        DrawPenLine(x1, y1, CLng(x1 + fo * cv), CLng(y1 - fo * sv), colour, width, 0, false);
    }
}

// ---- the wavy line ----

bool ucViewport::DrawWavyLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width) {
    // DoEvents can run other handlers, so the shared flag is tested and raised before it, and the
    // bitmap's format is tested only afterwards.
    if (!DIB.DIBhDIB() || ScrollSyncBusy) return false;
    canvas_util::BusyFlag busy(ScrollSyncBusy);
    forms::DoEvents();
    if (!Has32BitPixels(DIB)) return false;
    const float A = float(std::max<int16_t>(m_WavyLineAmplitude, 2));
    const float C = float(std::max<int16_t>(m_WavyLineNumOfCycle, 1));
    const float r = float((360.0 - VectorAngleDegrees(x1, y1, x2, y2)) * 0.017453292);
    const float L = float(PointDistance(GeoPoint{x1, y1}, GeoPoint{x2, y2}));
    // Also keeps the division by L below away from zero.
    if (L <= 10.0f) return false;
    const int32_t w = width == 1 ? 2 : width;
    // k is the radius of the round tip. Widths 1 and 2 both give k = 1 and kk = 0, which leaves
    // one pixel per point; width 3 gives a 2 by 2 block through the doubled middle.
    const int32_t k = std::max<int32_t>(w / 2, 1);
    const bool odd = (w % 2) != 0;
    const int32_t kk = k * k - 1;

    forms::BusyPointer hourglass;
    PixelView view;
    MapDIBPixels(view, DIB);
    if (view.Empty()) return false;
    const int32_t cr = int32_t(colour & 0xFF), cg = int32_t((colour >> 8) & 0xFF), cb = int32_t((colour >> 16) & 0xFF);
    const int32_t W = DIB.DIBWidth(), H = DIB.DIBHeight();
    bool drew = false;
    auto put = [&](float fx, float fy) {
        const int32_t px = CLng(fx), py = CLng(fy);
        if (px < 0 || px >= W || py < 0 || py >= H) return;
        uint32_t& p = view(px, MemRow(DIB, py));
        p = WithRGB(p, cr, cg, cb);
        drew = true;
    };
    const float freq = C / L;
    for (float t = 0.0f; t <= L; t += 0.1125f) {
        // The wave makes C full cycles over L. With L = 100, C = 5 and A = 4, t = 5 is a quarter
        // cycle, so d = 4.
        const float d = float(double(A) * std::sin(6.28318530718 * double(freq) * double(t)));
        // The point (t, d) is turned by r in polar form about the line's start; t = 0 is kept out
        // of the division.
        const float radius = float(std::sqrt(double(t) * t + double(d) * d));
        const float a = t > 0.0f ? float(std::atan(double(d) / double(t))) : 0.0f;
        const float px = float(double(radius) * std::cos(double(a) + double(r)) + x1);
        const float py = float(double(radius) * std::sin(double(a) + double(r)) + y1);
        if (!odd) {
            for (int32_t j = -k; j <= k - 1; ++j)
                for (int32_t i = -k; i <= k - 1; ++i)
                    if (i * i + j * j <= kk) put(px + float(i), py + float(j));
        } else {
            // the shape's middle row and column appear twice, at offsets 0 and 1
            for (int32_t q = -k; q <= k; ++q) {
                const int32_t j = q <= 0 ? q : q - 1;
                for (int32_t p = -k; p <= k; ++p) {
                    const int32_t i = p <= 0 ? p : p - 1;
                    if (i * i + j * j <= kk) put(px + float(p), py + float(q));
                }
            }
        }
    }
    view.Detach();
    return drew;
}
