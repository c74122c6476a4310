// The plane geometry of the canvas tools, in whole-number points.
#include "canvas/ucViewport_geometry.h"
#include "canvas/ucViewport_guards.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/numeric.h"

using basic::CLng;

namespace {
// The constants the tools were tuned with; kept as written, not as M_PI.
constexpr double kPi = 3.14159265359;
using canvas_util::kTwoPi;
// Angles run counter-clockwise with y up while y grows downwards on the canvas, so down is three
// quarters of a turn, 3*pi/2.
constexpr double kDown = 4.7123889803850005;  // straight down on the screen
constexpr double kHalfPi = 1.570796326795;
}  // namespace

// The differences are taken in double, so points far apart cannot overflow a Long. (0,0)-(1,2) is
// 2.236 and gives 2. The result is 0 only for coincident points, because the shortest other
// distance is 1; PointAlongLine relies on this.
int32_t CanvasGeometry::PointDistance(GeoPoint p1, GeoPoint p2) {
    const double dx = double(p2.x) - double(p1.x);
    const double dy = double(p2.y) - double(p1.y);
    return CLng(std::sqrt(dx * dx + dy * dy));
}

// Scales the vector p1->p2 by length over the rounded distance, so a length equal to PointDistance
// lands on p2 itself: for (0,0)-(1,1) the distance is 1, and length 1 gives (1,1).
GeoPoint CanvasGeometry::PointAlongLine(GeoPoint p1, GeoPoint p2, int32_t length) {
    const int32_t d = PointDistance(p1, p2);
    if (d <= 0) return p1;
    // The fraction is a Single; the products are then taken in double, as Single times Long is.
    const float f = float(double(length) / double(d));
    return GeoPoint{CLng(double(f) * (double(p2.x) - double(p1.x)) + double(p1.x)),
                    CLng(double(f) * (double(p2.y) - double(p1.y)) + double(p1.y))};
}

// The half distance is a whole number, so an odd distance ends nearer p1: (0,0)-(7,0) gives (3,0).
// PerpendicularSegment averages the coordinates instead and gets 3.5, rounded to 4.
GeoPoint CanvasGeometry::LineMidpoint(GeoPoint p1, GeoPoint p2) {
    return PointAlongLine(p1, p2, basic::IDiv(PointDistance(p1, p2), 2));
}

// The step of baseLength along the axis, turned by a quarter, becomes the short side A-B centred
// on the first point; C and D are A and B shifted by the whole axis. (0,0)-(10,0) with width 4
// gives A (0,-2), B (0,2), C (10,-2), D (10,2). Coincident ends collapse the band to one point.
GeoCorners CanvasGeometry::RotatedRectCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                              int32_t baseLength) {
    const GeoPoint p = PointAlongLine(GeoPoint{x1, y1}, GeoPoint{x2, y2}, baseLength);
    const double dx = double(p.x) - double(x1);
    const double dy = double(p.y) - double(y1);
    GeoCorners c;
    c.A = GeoPoint{CLng(double(x1) + dy / 2.0), CLng(double(y1) - dx / 2.0)};
    // B is measured from the rounded A, not from the axis, so the width survives rounding: with
    // width 5, A.y is -2.5 rounded to -2 and B.y is 3.
    c.B = GeoPoint{CLng(double(c.A.x) - dy), CLng(double(c.A.y) + dx)};
    const int32_t ox = x2 - x1, oy = y2 - y1;
    c.C = GeoPoint{c.A.x + ox, c.A.y + oy};
    c.D = GeoPoint{c.B.x + ox, c.B.y + oy};
    return c;
}

float CanvasGeometry::VectorAngle(GeoSegment s) {
    const float dx = float(double(s.p2.x) - double(s.p1.x));
    const float dy = float(double(s.p2.y) - double(s.p1.y));
    // A vertical segment is settled here, before the division by dx. Coincident points also end
    // here and read as straight down.
    if (dx == 0.0f) return dy < 0.0f ? float(kPi / 2.0) : float(kDown);
    if (dy == 0.0f) return dx < 0.0f ? 3.1415927f : 0.0f;
    const float ratio = dy / dx;  // Single over Single stays a Single
    // The arctangent of the absolute slope gives only the angle to the horizontal; the signs of dx
    // and dy then pick the quadrant. (0,0)->(1,1) points down to the right, so pi/4 becomes 2*pi -
    // pi/4.
    const double e = std::atan(std::fabs(double(ratio)));
    double a;
    if (dx > 0.0f)
        a = dy < 0.0f ? e : kTwoPi - e;
    else
        a = dy > 0.0f ? e + kPi : kPi - e;
    return float(a);
}

double CanvasGeometry::VectorAngleDegrees(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return (180.0 / kPi) * double(VectorAngle(GeoSegment{{x1, y1}, {x2, y2}}));
}

int32_t CanvasGeometry::TurnAngleDegrees(int32_t ax, int32_t ay, int32_t vx, int32_t vy,
                                         int32_t bx, int32_t by) {
    // 64-bit, because a product of two differences above 46340 no longer fits a Long.
    const int64_t ux = int64_t(ax) - vx, uy = int64_t(ay) - vy;
    const int64_t wx = int64_t(bx) - vx, wy = int64_t(by) - vy;
    const int64_t dot = ux * wx + uy * wy;
    const int64_t cross = ux * wy - uy * wx;
    double phi;
    // Perpendicular rays would divide by zero. A ray of length zero also has dot 0 and so reads as
    // 90 degrees.
    if (std::fabs(double(dot)) < 0.0001)
        phi = kHalfPi;
    else
        phi = std::fabs(std::atan(double(cross) / double(dot)));
    // The arctangent covers only 0 to 90 degrees; a negative dot means an obtuse angle. Rays (1,0)
    // and (-1,1) have dot -1 and cross 1, so 45 becomes 135.
    if (dot < 0) phi = kPi - phi;
    if (cross < 0) phi = -phi;
    return CLng(phi / kPi * 180.0);
}

// Solves both lines in parametric form; t1 and t2 are the fractions along each segment at which
// they cross. (0,0)-(10,0) and (5,-5)-(5,5) give 0.5 for both, code 3 and point (5,0). A segment
// of length zero makes e 0 and counts as parallel.
int32_t CanvasGeometry::IntersectLines(GeoSegment line1, GeoSegment line2, GeoPoint& point) {
    const int64_t vx = int64_t(line1.p1.x) - line2.p1.x, vy = int64_t(line1.p1.y) - line2.p1.y;
    const int64_t d1x = int64_t(line1.p2.x) - line1.p1.x, d1y = int64_t(line1.p2.y) - line1.p1.y;
    const int64_t d2x = int64_t(line2.p2.x) - line2.p1.x, d2y = int64_t(line2.p2.y) - line2.p1.y;
    const int64_t e = d2y * d1x - d2x * d1y;
    if (e == 0) return -1;
    const float t1 = float(double(vy * d2x - vx * d2y) / double(e));
    const float t2 = float(double(vy * d1x - vx * d1y) / double(e));
    int32_t code = 0;
    if (ValueBetween(t1, 0.0, 1.0, true)) code += 1;
    if (ValueBetween(t2, 0.0, 1.0, true)) code += 2;
    // Written for code 0 too, when the crossing lies outside both segments; CircleFromThreePoints
    // needs that.
    point = GeoPoint{CLng(double(t1) * double(d1x) + double(line1.p1.x)),
                     CLng(double(t1) * double(d1y) + double(line1.p1.y))};
    return code;
}

// The bounds may come in either order. Equal bounds hold no value, not even an inclusive match.
bool CanvasGeometry::ValueBetween(double value, double bound1, double bound2, bool inclusive) {
    if (bound1 == bound2) return false;
    const double lo = std::min(bound1, bound2), hi = std::max(bound1, bound2);
    return inclusive ? (lo <= value && value <= hi) : (lo < value && value < hi);
}

// Finds half of the wanted length as a vector along the segment and turns it by a quarter, (dx,
// dy) to (-dy, dx). (0,0)-(10,0) with length 4 in mode 0 gives (5,-2)-(5,2), or (5,0)-(5,2) with
// halfOnly. In mode 0 a length of 0 means the segment's own length; in mode 1 it collapses the
// result to p1.
GeoSegment CanvasGeometry::PerpendicularSegment(GeoSegment s, int32_t length, int32_t mode,
                                                bool halfOnly) {
    const GeoPoint p1 = s.p1, p2 = s.p2;
    GeoPoint m;
    float dx, dy;  // the half-vector, held as Singles
    if (mode == 1) {
        m = p1;
        const GeoPoint t = PointAlongLine(p1, p2, length);
        dx = float((double(t.x) - double(p1.x)) / 2.0);
        dy = float((double(t.y) - double(p1.y)) / 2.0);
    } else {
        m = GeoPoint{CLng((double(p1.x) + double(p2.x)) / 2.0),
                     CLng((double(p1.y) + double(p2.y)) / 2.0)};
        const int32_t d = PointDistance(p1, p2);
        if (length != 0 && length != d) {
            // t lies half of length before the middle; for a length above d the distance is
            // negative and t falls behind p1.
            const GeoPoint t =
                PointAlongLine(p1, p2, CLng((double(d) - double(length)) / 2.0));
            dx = float(double(m.x) - double(t.x));
            dy = float(double(m.y) - double(t.y));
        } else {
            dx = float(double(m.x) - double(p1.x));
            dy = float(double(m.y) - double(p1.y));
        }
    }
    GeoSegment q;
    if (halfOnly) {
        q.p1 = m;
        q.p2 = GeoPoint{CLng(double(m.x) - double(dy)), CLng(double(m.y) + double(dx))};
    } else {
        q.p1 = GeoPoint{CLng(double(m.x) + double(dy)), CLng(double(m.y) - double(dx))};
        q.p2 = GeoPoint{CLng(double(q.p1.x) - double(2.0f * dy)),
                        CLng(double(q.p1.y) + double(2.0f * dx))};
    }
    return q;
}

// Compares the directions of the two perpendicular bisectors, built from rounded points. If p1
// equals p0 or p2, one bisector has no direction and the points count as collinear.
bool CanvasGeometry::PointsCollinear(GeoPoint p0, GeoPoint p1, GeoPoint p2) {
    const GeoSegment b1 = PerpendicularSegment(GeoSegment{p0, p1}, 0, 0, true);
    const GeoSegment b2 = PerpendicularSegment(GeoSegment{p1, p2}, 0, 0, true);
    GeoPoint unused;
    return IntersectLines(b1, b2, unused) == -1;
}

CircleThroughPoints CanvasGeometry::CircleFromThreePoints(GeoPoint p0, GeoPoint p1, GeoPoint p2) {
    const GeoSegment b1 = PerpendicularSegment(GeoSegment{p0, p1}, 0, 0, true);
    const GeoSegment b2 = PerpendicularSegment(GeoSegment{p1, p2}, 0, 0, true);
    GeoPoint c;
    // The bisectors meet at the centre. They are used as infinite lines, so every code but -1 is
    // accepted.
    if (IntersectLines(b1, b2, c) == -1) return CircleThroughPoints{};
    float a0 = VectorAngle(c, p0);
    const float a1 = VectorAngle(c, p1);
    float a2 = VectorAngle(c, p2);
    // A counter-clockwise arc that does not pass angle 0 has its middle between its ends and must
    // start at the smaller angle; one that passes 0 must start at the larger. Angles 3, 2, 1 are
    // swapped to start at 1; angles 1, 0, 5 are swapped to start at 5.
    const bool between = ValueBetween(a1, a0, a2, false);
    if ((!between && a2 > a0) || (between && a2 < a0)) {
        std::swap(p0, p2);
        std::swap(a0, a2);
    }
    const float r = float(PointDistance(c, p0));
    // The box of the circle must have a width (the ellipse rule of the shape tools).
    if (CLng(double(c.x) + double(r)) - CLng(double(c.x) - double(r)) == 0)
        return CircleThroughPoints{};
    CircleThroughPoints rec;
    rec.Valid = true;
    rec.StartX = p0.x;
    rec.StartY = p0.y;
    rec.MidX = p1.x;
    rec.MidY = p1.y;
    rec.EndX = p2.x;
    rec.EndY = p2.y;
    rec.CenterX = c.x;
    rec.CenterY = c.y;
    rec.Radius = r;
    rec.StartAngle = a0;
    rec.MidAngle = a1;
    rec.EndAngle = a2;
    return rec;
}

// Squares that only touch do not overlap: with size 5, corners (0,0) and (5,0) give false, (0,0)
// and (4,0) give true.
bool CanvasGeometry::SquaresOverlap(GeoPoint p, GeoPoint q, int16_t size) {
    if (size <= 0) return false;
    const gdi::RECT a{p.x, p.y, p.x + size, p.y + size};
    const gdi::RECT b{q.x, q.y, q.x + size, q.y + size};
    gdi::RECT out;
    return gdi::IntersectRect(&out, &a, &b) != 0;
}
