// The filter-pixels tool's stroke: a dab of the filter at the press and at every pixel step.
#include "canvas/tool_filter_pixels.h"

#include <algorithm>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "canvas/ucViewport_raster_pixels.h"
#include "platform/basic/numeric.h"

using namespace raster_px;

namespace {

using canvas_util::MagOf;

// By weight 0 "Heavier" .. 3 "Light": the smoothing percentage h and the brighten step.
constexpr int32_t kSmoothPercent[4] = {100, 90, 75, 60};
// Halves go up: 76.5 becomes 77 and 25.5 becomes 26.
constexpr int32_t kToneStep[4] = {77, 51, 26, 13};  // nearest whole number to f x 255, f 0.3 0.2 0.1 0.05

}  // namespace

void FilterPixelsTool::Dab(int32_t x, int32_t y, int32_t diameter, int32_t type, int32_t weight) {
    ToolCanvas& vp = canvas;
    if (!vp.StrokeViewsValid()) return;
    const int32_t W = vp.DIB.DIBWidth(), H = vp.DIB.DIBHeight();
    // Half the diameter, rounded down: 3 gives radius 1, and 0 or 1 gives radius 0, a single
    // pixel.
    const int32_t r = basic::IDiv(diameter, 2);
    if (r < 0) return;
    const bool smooth = type == 0;
    // A weight outside 0 to 2 is treated as 3, the lightest, which also keeps the table index in
    // range.
    const int32_t k = (weight >= 0 && weight <= 2) ? weight : 3;
    // the allowed area: smoothing needs four neighbours
    const int32_t ax1 = 1, ay1 = 1, ax2 = smooth ? W - 2 : W - 1, ay2 = smooth ? H - 2 : H - 1;
    const int32_t x1 = std::max(x - r, ax1), x2 = std::min(x + r, ax2);
    const int32_t y1 = std::max(y - r, ay1), y2 = std::min(y + r, ay2);
    // The clipped box is empty when the disc lies wholly outside the allowed area, as on a stroke
    // led off the image.
    if (x1 > x2 || y1 > y2) return;
    // g is the centre pixel's weight against four neighbours of weight 1. Weight 0 gives g = 0,
    // the plain mean of the neighbours; weight 3 gives g = 4, so the centre counts half. With a
    // centre of 200 and neighbours of 100 the results are 100 and 150.
    const float g = static_cast<float>((100 - kSmoothPercent[k]) / 10.0);
    const double gd = g, div = gd + 4.0;
    // Type 2 darkens; any other type except 0 brightens.
    const int32_t step = type == 2 ? -kToneStep[k] : kToneStep[k];
    const int64_t rr = int64_t(r) * r;
    for (int32_t py = y1; py <= y2; ++py) {
        const int64_t v = py - y;
        // Image and snapshot rows are looked up separately, each by its own DIB's row order. Since
        // the neighbours come from the snapshot, pixels already written in this dab do not affect
        // the next ones.
        uint32_t* d = vp.DIBPixels.Row(MemRow(vp.DIB, py));
        const uint32_t* s = vp.SnapPixels.Row(MemRow(vp.DIBsnap, py));
        for (int32_t px = x1; px <= x2; ++px) {
            const int64_t u = px - x;
            // Squared distances avoid a root. At radius 1 the corners have 1 + 1 = 2 > 1 and drop
            // out, leaving a plus of five pixels.
            if (u * u + v * v > rr) continue;
            const uint32_t c = s[px];
            int32_t nr, ng, nb;
            if (smooth) {
                const uint32_t l = s[px - 1], rt = s[px + 1];
                const uint32_t a = vp.SnapPixels.Row(MemRow(vp.DIBsnap, py - 1))[px];
                const uint32_t b = vp.SnapPixels.Row(MemRow(vp.DIBsnap, py + 1))[px];
                auto mix = [&](int32_t (*ch)(uint32_t)) {
                    return ToByte((gd * ch(c) + ch(l) + ch(rt) + ch(a) + ch(b)) / div);
                };
                nr = mix(Red);
                ng = mix(Green);
                nb = mix(Blue);
            } else {
                // Clamped so that a bright channel stops at the end: 240 + 26 gives 255, not a
                // wrapped value.
                nr = std::clamp(Red(c) + step, 0, 255);
                ng = std::clamp(Green(c) + step, 0, 255);
                nb = std::clamp(Blue(c) + step, 0, 255);
            }
            d[px] = WithRGB(d[px], nr, ng, nb);
        }
    }
    // The whole clipped box is marked, including its corners outside the disc.
    vp.MarkStrokeArea(x1, y1, x2, y2);
}

void FilterPixelsTool::DabAtBrush(int32_t x, int32_t y) {
    // The two extra pixels make the smallest brush useful: size 1 gives diameter 3 and radius 1.
    Dab(x, y, canvas.BrushSize() + 2, canvas.FilterPixelsType(), canvas.FilterPixelsWeight());
}

void FilterPixelsTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    v.CloseStaleStroke();
    InProgress = true;
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    // The stroke must be open before the first dab, because Dab does nothing without valid views
    // of the image and the snapshot.
    v.BeginStroke(v.ColorToUse());
    StrokeBegun = true;
    const int32_t m = MagOf(v.Magnify());
    v.StrokeX = basic::IDiv(basic::CLng(X), m) + v.VisibleStartX;
    v.StrokeY = basic::IDiv(basic::CLng(Y), m) + v.VisibleStartY;
    DabAtBrush(v.StrokeX, v.StrokeY);
    v.PaintStrokeArea();
    v.PrevX = static_cast<float>(v.StrokeX);
    v.PrevY = static_cast<float>(v.StrokeY);
}

void FilterPixelsTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (InProgress) {
        const int32_t m = MagOf(v.Magnify());
        // Shift holds the column and Ctrl the row at its last value, which keeps the stroke
        // straight.
        if (!(Shift & forms::vbShiftMask)) v.StrokeX = basic::IDiv(basic::CLng(X), m) + v.VisibleStartX;
        if (!(Shift & forms::vbCtrlMask)) v.StrokeY = basic::IDiv(basic::CLng(Y), m) + v.VisibleStartY;
        const GeoPoint prev{basic::CLng(v.PrevX), basic::CLng(v.PrevY)}, next{v.StrokeX, v.StrokeY};
        const int32_t n = PointDistance(prev, next);
        if (n == 1) {
            DabAtBrush(v.StrokeX, v.StrokeY);
        } else if (n > 1) {
            // Starts at 1 because the previous point has had its dab. A move of three pixels makes
            // dabs at steps 1, 2 and 3, so a fast pointer leaves no holes.
            for (int32_t i = 1; i <= n; ++i) {
                const GeoPoint p = PointAlongLine(prev, next, i);
                DabAtBrush(p.x, p.y);
            }
        }
        // One repaint serves all the dabs of this move.
        if (n >= 1) v.PaintStrokeArea();
    }
    // The next move's line starts where this one ended, whether or not a stroke runs.
    v.PrevX = static_cast<float>(v.StrokeX);
    v.PrevY = static_cast<float>(v.StrokeY);
}

void FilterPixelsTool::Release(int, int, float, float) {
    InProgress = false;
    // Tested instead of InProgress, which Reset clears: a stroke opened by a press is still closed
    // here after a reset.
    if (!StrokeBegun) return;
    StrokeBegun = false;
    ToolCanvas& v = canvas;
    // The answer is taken before EndStroke closes the stroke it is about.
    const bool changed = v.StrokeAreaChanged();
    v.EndStroke();
    v.StrokeAreaMarked = false;
    if (changed) v.NotifyToPrepareUndo.Raise();
}
