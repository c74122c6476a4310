// The line sweep of the linear and symmetric gradients, the spherical discs and the corner distance.
#include "effects/gradient_draw.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/effect_common.h"
#include "platform/basic/numeric.h"

namespace gradient_draw {

namespace {

using effect_common::PointF;

float Larger(float a, float b) { return a > b ? a : b; }
float Smaller(float a, float b) { return a < b ? a : b; }

}  // namespace

// Builds one line across the area at right angles to the gradient, places it just outside the
// starting edge and repeats it a pixel further on until it has left the far side.
Sweep SweepOf(int32_t width, int32_t height, int32_t angle) {
    Sweep s;
    if (width <= 0 || height <= 0) return s;
    const PointF c{float(width / 2), float(height / 2)};
    const double m = width > height ? width : height;
    // Half the diagonal of a square on the longer side, plus 1, so the line is long enough at any
    // angle: 100 x 60 gives about 71.7.
    const float half = float((std::sqrt(2.0 * m * m) + 2.0) / 2.0);
    PointF a{c.x - half, c.y}, b{c.x + half, c.y};
    const double turned = double(angle) + 90.0;
    // Floor brings negative angles into range as well: -100 turns to -10 and then to 350.
    const float reduced = float(turned - 360.0 * std::floor(turned / 360.0));
    effect_common::RotatePoint(c, a, reduced, effect_common::kGradientDegreesToRadians);
    effect_common::RotatePoint(c, b, reduced, effect_common::kGradientDegreesToRadians);
    // A steep line steps in x and a flat one in y, so one-pixel steps leave no gaps; an exact tie
    // counts as steep.
    const bool steep = std::fabs(a.y - b.y) >= std::fabs(a.x - b.x);

    // Where the sweep starts and which way it steps, by the angle as entered: a steep segment
    // runs right to left above 90 up to 270, a flat one top to bottom above 180 or below 0.
    float ox = 0, oy = 0;
    int stepX = 0, stepY = 0;
    if (steep) {
        const bool leftward = angle > 90 && angle <= 270;
        // The shift puts the line's leading end on the starting edge: its right end at x = 0 when
        // moving right, its left end at x = width when moving left.
        ox = leftward ? float(width) - Smaller(a.x, b.x) : -Larger(a.x, b.x);
        stepX = leftward ? -1 : 1;
    } else {
        const bool downward = angle > 180 || angle < 0;
        oy = downward ? -Larger(a.y, b.y) : float(height) - Smaller(a.y, b.y);
        stepY = downward ? 1 : -1;
    }
    // The sweep ends when both ends of the last line are past the far edge.
    auto past = [&](const gdi::POINT& p, const gdi::POINT& q) {
        if (stepX > 0) return p.x > width && q.x > width;
        if (stepX < 0) return p.x < 0 && q.x < 0;
        if (stepY > 0) return p.y > height && q.y > height;
        return p.y < 0 && q.y < 0;
    };
    s.points.reserve(1000);
    s.points.push_back({basic::CLng(double(a.x) + ox), basic::CLng(double(a.y) + oy)});
    s.points.push_back({basic::CLng(double(b.x) + ox), basic::CLng(double(b.y) + oy)});
    // Each point copies the same end of the line before, so all lines keep one rounded shape. The
    // test runs after every point and may stop on a line's first end; Lines() then drops that odd
    // point. prev must not be used after push_back, which may move the storage.
    for (size_t i = 2;; ++i) {
        const gdi::POINT& prev = s.points[i - 2];
        s.points.push_back({prev.x + stepX, prev.y + stepY});
        const size_t n = s.points.size();
        if (past(s.points[n - 2], s.points[n - 1])) break;
    }
    return s;
}

bool DrawGradient(bool symmetric, gdi::HDC hdc, int32_t width, int32_t height, int32_t angle, uint32_t colour1,
                  uint32_t colour2) {
    if (!hdc) return false;
    Sweep sweep;
    std::vector<uint32_t> ramp;
    try {
        sweep = SweepOf(width, height, angle);
        // The symmetric loop uses indexes 0 to lines / 2 inclusive, hence the + 1: 10 lines ask
        // for 6 colours.
        const int32_t lines = sweep.Lines();
        // The count is 32-bit: a sweep of any length gets a colour for every line.
        ramp = effect_common::BuildColorRamp(colour1, colour2, symmetric ? lines / 2 + 1 : lines + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int32_t m = sweep.Lines();
    if (m == 0 || ramp.empty()) return false;
    auto line = [&](int32_t k, uint32_t colour) {
        gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, colour);
        gdi::HGDIOBJ old = gdi::SelectObject(hdc, pen);
        const gdi::POINT& p = sweep.points[size_t(2 * k)];
        const gdi::POINT& q = sweep.points[size_t(2 * k + 1)];
        gdi::MoveToEx(hdc, p.x, p.y, nullptr);
        gdi::LineTo(hdc, q.x, q.y);
        // The old pen goes back first, because GDI does not delete a pen that is still selected.
        gdi::SelectObject(hdc, old);
        gdi::DeleteObject(pen);
    };
    if (!symmetric) {
        for (int32_t k = 0; k < m; ++k) line(k, ramp[size_t(k)]);
    } else {
        const int32_t half = m / 2;
        for (int32_t k = 0; k <= half; ++k) {
            if (k < m) line(k, ramp[size_t(k)]);
            if (m - 1 - k >= 0) line(m - 1 - k, ramp[size_t(k)]);
        }
    }
    return true;
}

void DrawSphericalGradient(forms::Surface& surface, uint32_t colour1, uint32_t colour2, float centreX, float centreY,
                           int32_t ringCount) {
    const double w = surface.ScaleWidth(), h = surface.ScaleHeight();
    float cx = centreX, cy = centreY;
    // Only the pair -1, -1 means the middle; a single -1 is an ordinary coordinate.
    if (cx == -1.0f && cy == -1.0f) {
        cx = float(w / 2);
        cy = float(h / 2);
    }
    // Takes the farther edge on each axis so that the first disc reaches every corner: on 100 x 80
    // with the centre at (70, 20) the corner is (0, 80) and the radius about 92.2.
    const double cornerX = cx >= w / 2 ? 0.0 : w, cornerY = cy >= h / 2 ? 0.0 : h;
    const float radius = float(std::sqrt((cornerX - cx) * (cornerX - cx) + (cornerY - cy) * (cornerY - cy)));
    int32_t e = ringCount;
    if (e <= 0) e = basic::CLng(w / 2);
    // A surface 1 wide rounds to 0 rings. Leaving here avoids dividing by e, and nothing on the
    // surface has been changed yet.
    if (e <= 0) return;
    const float step = radius / float(e);
    const uint32_t savedColour = surface.FillColor;
    const int savedStyle = surface.FillStyle;
    surface.FillStyle = 0;
    const int r1 = effect_common::RedOf(colour1), g1 = effect_common::GreenOf(colour1), b1 = effect_common::BlueOf(colour1);
    const int dR = effect_common::RedOf(colour2) - r1, dG = effect_common::GreenOf(colour2) - g1,
              dB = effect_common::BlueOf(colour2) - b1;
    float r = radius;
    // The largest disc goes first, as each smaller one covers the middle of the last. j stops at e
    // - 1, so colour2 itself is not reached: a difference of 100 over 10 rings ends at 90. The
    // 64-bit product keeps large ring counts from overflowing.
    for (int32_t j = 0; j < e; ++j) {
        // Whole-number divisions truncate toward zero.
        const uint32_t c = effect_common::RGBColour(r1 + int(int64_t(j) * dR / e), g1 + int(int64_t(j) * dG / e),
                                                    b1 + int(int64_t(j) * dB / e));
        surface.FillColor = c;
        surface.Circle(cx, cy, r, c);
        r -= step;
    }
    surface.FillColor = savedColour;
    surface.FillStyle = savedStyle;
}

float FarthestCornerDistance(int32_t width, int32_t height, float x, float y) {
    const float w = float(width), h = float(height);
    auto dist = [](float dx, float dy) { return std::sqrt(dx * dx + dy * dy); };
    // The near corner lies at -1, hence x + 1 and y + 1, while the far one is at W, H without an
    // extra pixel. For (50, 50) in 100 x 100 this first distance, about 72.1, is the largest.
    float best = dist(x + 1, y + 1);
    best = Larger(best, dist(w - x, y + 1));
    best = Larger(best, dist(w - x, h - y));
    best = Larger(best, dist(x + 1, h - y));
    return best;
}

bool ScopeTakes(int scope, uint32_t pixel, uint32_t background) {
    if (scope == ScopeWhole) return true;
    // Swaps red and blue to match the pixel's order in memory: a background of 0x0000FF is
    // compared as 0xFF0000.
    const uint32_t back = (background & 0xFF) << 16 | (background & 0xFF00) | ((background >> 16) & 0xFF);
    const bool same = (pixel & 0xFFFFFF) == back;
    // Any scope value other than whole or image only acts as the background scope.
    return scope == ScopeImageOnly ? !same : same;
}

void MergeByScope(PixelView& target, const PixelView& gradient, bool flip, int scope, uint32_t background) {
    const int rows = std::min(target.Count2(), gradient.Count2()), cols = std::min(target.Count1(), gradient.Count1());
    for (int y = 0; y < rows; ++y) {
        uint32_t* t = target.Row(y);
        // The flip counts from the gradient's own last row, not from the shared rows: with 10
        // gradient rows and 8 target rows, row 0 takes row 9 and row 7 takes row 2.
        const uint32_t* g = gradient.Row(flip ? gradient.Count2() - 1 - y : y);
        for (int x = 0; x < cols; ++x)
            if (ScopeTakes(scope, t[x], background)) t[x] = (t[x] & 0xFF000000u) | (g[x] & 0xFFFFFF);
    }
}

}  // namespace gradient_draw
