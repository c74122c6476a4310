// The canvas geometry routines, through a probe class that opens the protected members.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "canvas/ucViewport_geometry.h"

namespace test_geometry {

namespace {

// Runs the canvas geometry routines on tables of whole-pixel points and compares the whole-pixel
// results, angles and flags. The probe only makes the protected static routines callable by name,
// so no canvas is needed. Y grows downwards as on the screen, while angles grow counter-clockwise
// as seen there, so a ray straight up is at 90 degrees. Many rows sit on a rounding tie, on
// coincident points or past 16-bit sizes, because those are the results that a change to the
// arithmetic would shift first. Some routines are also checked against one another: corners
// against the perpendicular segment, a circle's radius against the point distance.
struct Geo : CanvasGeometry {
    using CanvasGeometry::CircleFromThreePoints;
    using CanvasGeometry::IntersectLines;
    using CanvasGeometry::LineMidpoint;
    using CanvasGeometry::PerpendicularSegment;
    using CanvasGeometry::PointAlongLine;
    using CanvasGeometry::PointDistance;
    using CanvasGeometry::PointsCollinear;
    using CanvasGeometry::RotatedRectCorners;
    using CanvasGeometry::SquaresOverlap;
    using CanvasGeometry::TurnAngleDegrees;
    using CanvasGeometry::ValueBetween;
    using CanvasGeometry::VectorAngle;
    using CanvasGeometry::VectorAngleDegrees;
};

GeoPoint P(int32_t x, int32_t y) { return GeoPoint{x, y}; }
GeoSegment S(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return GeoSegment{{x1, y1}, {x2, y2}}; }

// Takes the point once, so a routine passed in is called a single time, and the loop form makes
// the macro one statement. The expected values are read after q_ is declared, so they must not use
// that name.
#define EXPECT_PT(pt, ex, ey)      \
    do {                           \
        const GeoPoint q_ = (pt);  \
        EXPECT_EQ(q_.x, (ex));     \
        EXPECT_EQ(q_.y, (ey));     \
    } while (0)

TEST(CanvasGeometry, PointDistanceRoundsToNearest) {
    struct Case { GeoPoint a, b; int32_t d; };
    // The roots of 2, 5 and 8 are 1.41, 2.24 and 2.83, giving 1, 2 and 3. The last row squares
    // 65520, which is beyond a signed 32-bit integer, so the sum needs a wider type.
    const std::vector<Case> cases = {
        {P(0, 0), P(3, 4), 5},       {P(3, 4), P(0, 0), 5},       {P(0, 0), P(1, 1), 1},
        {P(0, 0), P(1, 2), 2},       {P(0, 0), P(2, 2), 3},       {P(7, 7), P(7, 7), 0},
        {P(-5, -5), P(-2, -1), 5},   {P(0, 0), P(32760, 32760), 46330},
        {P(-32760, 0), P(32760, 0), 65520},
    };
    for (const auto& c : cases) EXPECT_EQ(Geo::PointDistance(c.a, c.b), c.d) << c.b.x << "," << c.b.y;
}

TEST(CanvasGeometry, PointAlongLineTable) {
    // len is counted from a towards b and may be negative or longer than the line; x and y are the
    // expected point.
    struct Case { GeoPoint a, b; int32_t len; int32_t x, y; };
    // The step is scaled by the rounded distance, not the exact one. From 0, 0 to 10, 1 the
    // distance 10.05 counts as 10, so length 15 gives y = 15 * 1 / 10 = 1.5 and then 2; the exact
    // distance would give 1.49 and then 1. The start is added before rounding: from y = 1, a step
    // of 0.5 makes 1.5 and then 2, while rounding the step first would leave 1.
    const std::vector<Case> cases = {
        {P(0, 0), P(10, 0), 5, 5, 0},
        {P(0, 0), P(10, 0), 0, 0, 0},
        {P(0, 0), P(10, 0), 20, 20, 0},    // beyond the second point
        {P(0, 0), P(10, 0), -5, -5, 0},    // negative lengths go behind the first point
        {P(0, 0), P(3, 4), 5, 3, 4},
        {P(0, 0), P(3, 4), 1, 1, 1},       // (0.6, 0.8)
        {P(0, 0), P(8, 6), 5, 4, 3},
        {P(0, 0), P(10, 1), 5, 5, 0},      // y = 0.5 rounds to the even 0
        {P(0, 0), P(10, 1), 15, 15, 2},    // y = 1.5 rounds to the even 2
        {P(1, 1), P(11, 2), 5, 6, 2},      // y = 1.5
        {P(4, 4), P(4, 4), 7, 4, 4},       // coincident points give the first point
        {P(0, 0), P(10000, 0), 3000, 3000, 0},       // no 2,000-pixel cap
        {P(0, 0), P(30000, 40000), 25000, 15000, 20000},
        {P(0, 0), P(-40000, 0), 32767, -32767, 0},
        {P(0, 0), P(50000, 0), 40000, 40000, 0},     // beyond a 16-bit length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y << " len " << c.len);
        EXPECT_PT(Geo::PointAlongLine(c.a, c.b, c.len), c.x, c.y);
    }
}

TEST(CanvasGeometry, LineMidpointTable) {
    EXPECT_PT(Geo::LineMidpoint(P(0, 0), P(10, 0)), 5, 0);
    EXPECT_PT(Geo::LineMidpoint(P(0, 0), P(3, 4)), 1, 2);  // 2 of 5 pixels: (1.2, 1.6)
    // Half of a one-pixel line comes to 0 whole pixels, so the midpoint is the first point. Code
    // that needs a midpoint apart from both ends has to expect this.
    EXPECT_PT(Geo::LineMidpoint(P(0, 0), P(1, 0)), 0, 0);
    EXPECT_PT(Geo::LineMidpoint(P(2, 2), P(2, 2)), 2, 2);
    // Long segments get their true middle, not a point 2,000 pixels in.
    EXPECT_PT(Geo::LineMidpoint(P(0, 0), P(10000, 0)), 5000, 0);
    EXPECT_PT(Geo::LineMidpoint(P(0, 0), P(0, -30000)), 0, -15000);
}

TEST(CanvasGeometry, RotatedRectCornersTable) {
    // L is the full width across the segment. A and B are the corners at the first point, C and D
    // those at the second, with A and C on the same side.
    struct Case { int32_t x1, y1, x2, y2, L; GeoPoint A, B, C, D; };
    // For 0, 0 to 30, 40 with L 10, the direction is 0.6, 0.8 and half the width is 5, so A is 5 *
    // (0.8, -0.6) = 4, -3. With an odd width, B fits a full L from the rounded A: for L 3, A is
    // -1.5 rounded to -2 and B is -2 + 3 = 1, where rounding 1.5 by itself would give 2. The
    // rectangle so keeps its exact width.
    const std::vector<Case> cases = {
        {0, 0, 10, 0, 4, P(0, -2), P(0, 2), P(10, -2), P(10, 2)},
        {0, 0, 0, 10, 4, P(2, 0), P(-2, 0), P(2, 10), P(-2, 10)},
        {0, 0, 10, 0, 3, P(0, -2), P(0, 1), P(10, -2), P(10, 1)},   // -1.5 to the even -2
        {0, 1, 10, 1, 3, P(0, 0), P(0, 3), P(10, 0), P(10, 3)},     // -0.5 to the even 0
        {10, 0, 0, 0, 4, P(10, 2), P(10, -2), P(0, 2), P(0, -2)},
        {0, 0, 30, 40, 10, P(4, -3), P(-4, 3), P(34, 37), P(26, 43)},
        {5, 5, 5, 5, 6, P(5, 5), P(5, 5), P(5, 5), P(5, 5)},       // degenerate segment
        {0, 0, 10000, 0, 6000, P(0, -3000), P(0, 3000), P(10000, -3000), P(10000, 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " L " << c.L);
        const GeoCorners r = Geo::RotatedRectCorners(c.x1, c.y1, c.x2, c.y2, c.L);
        EXPECT_PT(r.A, c.A.x, c.A.y);
        EXPECT_PT(r.B, c.B.x, c.B.y);
        EXPECT_PT(r.C, c.C.x, c.C.y);
        EXPECT_PT(r.D, c.D.x, c.D.y);
        // The corners at the first point are the perpendicular segment in its first-point mode.
        const GeoSegment q = Geo::PerpendicularSegment(S(c.x1, c.y1, c.x2, c.y2), c.L, 1, false);
        EXPECT_PT(q.p1, r.A.x, r.A.y);
        EXPECT_PT(q.p2, r.B.x, r.B.y);
    }
}

TEST(CanvasGeometry, VectorAngleAtTheAxesAndQuadrants) {
    // An eighth of a turn, the angle of a true diagonal.
    const double q = std::atan(1.0);
    // The expected angle is a float because the results are compared exactly, not within a
    // tolerance.
    struct Case { GeoPoint b; float a; };
    // The constants for pi differ in their number of digits, and the last row rounds its ratio to
    // a float before the arctangent. Keep them as written: a tidier value could differ in the last
    // bit and fail the exact comparison. A zero vector shares the result for straight down, three
    // quarters of a turn.
    const std::vector<Case> cases = {
        {P(0, -5), float(3.14159265358979 / 2)},
        {P(-5, 0), 3.1415927f},
        {P(0, 0), float(4.7123889803850005)},
        {P(0, 5), float(4.7123889803850005)},
        {P(5, 0), 0.0f},
        {P(5, 5), float(6.28318530718 - q)},
        {P(5, -5), float(q)},
        {P(-5, 5), float(q + 3.14159265359)},
        {P(-5, -5), float(3.14159265359 - q)},
        {P(10, -1), float(std::atan(double(0.1f)))},
    };
    for (const auto& c : cases) EXPECT_EQ(Geo::VectorAngle(P(0, 0), c.b), c.a) << c.b.x << "," << c.b.y;
    // The segment form and the offset of the start point do not matter.
    EXPECT_EQ(Geo::VectorAngle(GeoSegment{P(100, 100), P(105, 95)}), float(q));
    // Every direction lands in [0, 2*pi).
    for (int32_t x = -3; x <= 3; ++x)
        for (int32_t y = -3; y <= 3; ++y) {
            // The 49 vectors of this grid include the zero vector, which must also give an angle
            // in range.
            const float a = Geo::VectorAngle(P(0, 0), P(x, y));
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(double(a), 6.2832);
        }
}

TEST(CanvasGeometry, VectorAngleDegreesTable) {
    EXPECT_EQ(Geo::VectorAngleDegrees(0, 0, 10, 0), 0.0);
    // The tolerance is there because the radians are held as a float before they are turned into
    // degrees.
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, 0, 10), 270.0, 1e-4);
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, 0, -10), 90.0, 1e-4);
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, -10, 0), 180.0, 1e-4);
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, 10, -10), 45.0, 1e-4);
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, 10, 10), 315.0, 1e-4);
    EXPECT_NEAR(Geo::VectorAngleDegrees(0, 0, 0, 0), 270.0, 1e-4);
    // Exactly the product of the constant and the Single radians.
    EXPECT_EQ(Geo::VectorAngleDegrees(0, 0, 0, 10),
              (180 / 3.14159265359) * double(float(4.7123889803850005)));
}

TEST(CanvasGeometry, TurnAngleDegreesTable) {
    // a and b are the ends of two rays that meet at v; deg is the signed turn between them.
    struct Case { int32_t ax, ay, vx, vy, bx, by, deg; };
    // The rows fit the angle from a to v less the angle from b to v, brought into the range above
    // -180 and up to 180. For b at 20, -10 that is 0 - 225 = -225, plus 360 = 135. A zero-length
    // ray counts as 270 degrees, which explains its rows: 0 - 270 + 360 = 90.
    const std::vector<Case> cases = {
        {0, 0, 10, 0, 10, 10, -90},
        {0, 0, 10, 0, 10, -10, 90},
        {0, 0, 10, 0, 20, 0, 180},     // both rays opposite
        {0, 0, 10, 0, 10, 0, 90},      // zero-length ray to b
        {10, 0, 10, 0, 20, 0, 90},     // zero-length ray to a
        {0, 0, 10, 0, 0, 0, 0},        // both rays the same
        {0, 0, 10, 0, 20, 10, -135},
        {0, 0, 10, 0, 20, -10, 135},
        {0, 0, 10, 0, 0, 10, -45},
        {0, 0, 10, 0, 0, -10, 45},
        {0, 0, 10, 0, 10, 1000, -90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Geo::TurnAngleDegrees(c.ax, c.ay, c.vx, c.vy, c.bx, c.by), c.deg)
            << c.bx << "," << c.by;
}

TEST(CanvasGeometry, IntersectLinesTable) {
    // code adds 1 when the crossing lies on the first segment and 2 when it lies on the second, so
    // 3 means that the segments really meet.
    struct Case { GeoSegment l1, l2; int32_t code; int32_t x, y; };
    // The point is that of the endless lines, so it is filled in even for code 0: the fourth row
    // still gives 5, 0.
    const std::vector<Case> cases = {
        {S(0, 0, 10, 0), S(5, -5, 5, 5), 3, 5, 0},
        {S(0, 0, 10, 0), S(5, 1, 5, 5), 1, 5, 0},
        {S(0, 0, 1, 0), S(5, -5, 5, 5), 2, 5, 0},
        {S(0, 0, 1, 0), S(5, -5, 5, -1), 0, 5, 0},   // crossing outside both segments
        {S(0, 0, 10, 0), S(10, 0, 10, 10), 3, 10, 0}, // ends included
        {S(0, 0, 2, 1), S(1, -5, 1, 5), 3, 1, 0},    // (1, 0.5): half to the even 0
        {S(0, 0, 2, 3), S(1, -5, 1, 5), 3, 1, 2},    // (1, 1.5): half to the even 2
    };
    for (const auto& c : cases) {
        // Starts at a value that no row expects, so a point left unwritten would show.
        GeoPoint pt{-99, -99};
        EXPECT_EQ(Geo::IntersectLines(c.l1, c.l2, pt), c.code);
        EXPECT_PT(pt, c.x, c.y);
    }
    // Parallel, collinear and zero-length lines: -1, the point left as it was.
    const std::vector<std::pair<GeoSegment, GeoSegment>> none = {
        {S(0, 0, 10, 0), S(0, 5, 10, 5)},
        {S(0, 0, 10, 0), S(20, 0, 30, 0)},
        {S(0, 0, 10, 10), S(3, 0, 13, 10)},
        {S(0, 0, 0, 0), S(5, -5, 5, 5)},
        {S(5, -5, 5, 5), S(2, 2, 2, 2)},
    };
    for (const auto& [a, b] : none) {
        // Two different numbers, so that a write to either coordinate is noticed.
        GeoPoint pt{77, 78};
        EXPECT_EQ(Geo::IntersectLines(a, b, pt), -1);
        EXPECT_PT(pt, 77, 78);
    }
}

TEST(CanvasGeometry, ValueBetweenTable) {
    // The last argument says whether the bounds themselves count as between.
    EXPECT_TRUE(Geo::ValueBetween(5, 0, 10, true));
    EXPECT_TRUE(Geo::ValueBetween(0, 0, 10, true));
    EXPECT_TRUE(Geo::ValueBetween(10, 0, 10, true));
    EXPECT_FALSE(Geo::ValueBetween(0, 0, 10, false));
    EXPECT_FALSE(Geo::ValueBetween(10, 0, 10, false));
    EXPECT_TRUE(Geo::ValueBetween(5, 10, 0, false));  // bounds in either order
    EXPECT_FALSE(Geo::ValueBetween(11, 0, 10, true));
    EXPECT_FALSE(Geo::ValueBetween(-1, 10, 0, true));
    // Equal bounds hold nothing, not even their own value with the bounds included. A caller
    // cannot rely on this test alone along an axis where a segment has no extent.
    EXPECT_FALSE(Geo::ValueBetween(5, 5, 5, true));   // equal bounds
    EXPECT_FALSE(Geo::ValueBetween(3, 5, 5, false));
}

TEST(CanvasGeometry, PerpendicularSegmentTable) {
    // mode 0 stands on the midpoint and mode 1 on the first point. half keeps only the second
    // side, so the first result point is then the base point itself.
    struct Case { GeoSegment s; int32_t L, mode; bool half; int32_t x1, y1, x2, y2; };
    // L of 0 means as long as the segment itself: for length 10 the ends lie 5 either side of the
    // midpoint. The first end is on the left of the direction of travel as seen on the screen, the
    // second on the right. Swapping them would also swap the corners built on the same order.
    const std::vector<Case> cases = {
        {S(0, 0, 10, 0), 0, 0, true, 5, 0, 5, 5},
        {S(0, 0, 10, 0), 0, 0, false, 5, -5, 5, 5},
        {S(0, 0, 10, 0), 10, 0, false, 5, -5, 5, 5},   // L equal to the length: half the segment
        {S(0, 0, 10, 0), 4, 0, false, 5, -2, 5, 2},
        {S(0, 0, 10, 0), 4, 0, true, 5, 0, 5, 2},
        {S(0, 0, 10, 0), 6, 1, false, 0, -3, 0, 3},
        {S(0, 0, 10, 0), 6, 1, true, 0, 0, 0, 3},
        {S(0, 0, 0, 10), 6, 1, false, 3, 0, -3, 0},    // left of a downward line is +x
        {S(0, 0, 5, 0), 0, 0, true, 2, 0, 2, 2},       // midpoint 2.5 to the even 2
        {S(0, 0, 7, 0), 0, 0, true, 4, 0, 4, 4},       // midpoint 3.5 to the even 4
        {S(3, 3, 3, 3), 0, 0, false, 3, 3, 3, 3},      // degenerate
        {S(3, 3, 3, 3), 5, 1, false, 3, 3, 3, 3},
        {S(0, 0, 10000, 0), 6000, 1, false, 0, -3000, 0, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.p2.x << "," << c.s.p2.y << " L " << c.L << " mode " << c.mode
                                        << " half " << c.half);
        const GeoSegment q = Geo::PerpendicularSegment(c.s, c.L, c.mode, c.half);
        EXPECT_PT(q.p1, c.x1, c.y1);
        EXPECT_PT(q.p2, c.x2, c.y2);
    }
}

TEST(CanvasGeometry, PointsCollinearTable) {
    EXPECT_TRUE(Geo::PointsCollinear(P(0, 0), P(5, 5), P(10, 10)));
    // Two equal points always share a line with a third, so duplicates count as collinear,
    // whichever pair is equal.
    EXPECT_TRUE(Geo::PointsCollinear(P(0, 0), P(0, 0), P(7, 3)));
    EXPECT_FALSE(Geo::PointsCollinear(P(0, 0), P(10, 0), P(5, 5)));
    EXPECT_TRUE(Geo::PointsCollinear(P(0, 0), P(10, 0), P(20, 0)));
    // A vertical line has no run to divide by, so a comparison of plain slopes would not do here.
    EXPECT_TRUE(Geo::PointsCollinear(P(0, 0), P(0, 10), P(0, -4)));
    EXPECT_TRUE(Geo::PointsCollinear(P(0, 0), P(7, 3), P(7, 3)));
    EXPECT_TRUE(Geo::PointsCollinear(P(1, 1), P(1, 1), P(1, 1)));
    EXPECT_FALSE(Geo::PointsCollinear(P(0, 0), P(10, 0), P(10, 10)));
}

TEST(CanvasGeometry, CircleFromThreePointsLowerAndUpperArc) {
    // Ends (0, 0) and (100, 0), through (50, 50): the lower half on the screen.
    CircleThroughPoints c = Geo::CircleFromThreePoints(P(0, 0), P(50, 50), P(100, 0));
    ASSERT_TRUE(c.Valid);
    EXPECT_EQ(c.CenterX, 50);
    EXPECT_EQ(c.CenterY, 0);
    EXPECT_EQ(c.Radius, 50.0f);
    EXPECT_EQ(c.StartX, 0);
    EXPECT_EQ(c.StartY, 0);
    EXPECT_EQ(c.EndX, 100);
    EXPECT_EQ(c.EndY, 0);
    EXPECT_EQ(c.MidX, 50);
    EXPECT_EQ(c.MidY, 50);
    // Seen from the centre 50, 0 the start lies to the left, the through-point below and the end
    // to the right: half a turn, three quarters, then 0 as the full turn. The angles rise
    // counter-clockwise but wrap at the end, so EndAngle may be smaller than StartAngle.
    EXPECT_EQ(c.StartAngle, 3.1415927f);
    EXPECT_EQ(c.MidAngle, float(4.7123889803850005));
    EXPECT_EQ(c.EndAngle, 0.0f);

    // Through (50, -50) the ends swap, so that the arc still runs counter-clockwise.
    c = Geo::CircleFromThreePoints(P(0, 0), P(50, -50), P(100, 0));
    ASSERT_TRUE(c.Valid);
    EXPECT_EQ(c.CenterX, 50);
    EXPECT_EQ(c.CenterY, 0);
    // Start is now the last point passed in, so callers must not take StartX and StartY for their
    // own first point.
    EXPECT_EQ(c.StartX, 100);
    EXPECT_EQ(c.EndX, 0);
    EXPECT_EQ(c.StartAngle, 0.0f);
    EXPECT_EQ(c.EndAngle, 3.1415927f);
    EXPECT_EQ(c.MidAngle, float(3.14159265358979 / 2));
}

TEST(CanvasGeometry, CircleFromThreePointsArcContainsTheThroughPoint) {
    // Rows one and two are the same points in reverse, and so are three and four: the arc must
    // pass the middle point whichever end comes first.
    const std::vector<std::array<GeoPoint, 3>> cases = {
        {P(0, 0), P(30, 10), P(40, 0)},   {P(40, 0), P(30, 10), P(0, 0)},
        {P(0, 0), P(-20, 30), P(10, 60)}, {P(10, 60), P(-20, 30), P(0, 0)},
        {P(0, 0), P(60, 30), P(10, 60)},  {P(5, 5), P(90, 17), P(33, -40)},
    };
    for (const auto& pts : cases) {
        const CircleThroughPoints c = Geo::CircleFromThreePoints(pts[0], pts[1], pts[2]);
        ASSERT_TRUE(c.Valid);
        // Counter-clockwise from Start to End passes Mid.
        const double twoPi = 6.283185307179586;
        // Two turns are added first because fmod keeps the sign of its input. From pi to 0 this is
        // -pi + 4 pi = 3 pi, and the remainder is pi.
        auto ccw = [&](double from, double to) { return std::fmod(to - from + 2 * twoPi, twoPi); };
        EXPECT_LE(ccw(c.StartAngle, c.MidAngle), ccw(c.StartAngle, c.EndAngle));
        EXPECT_EQ(c.MidX, pts[1].x);
        EXPECT_EQ(c.MidY, pts[1].y);
        // The radius is a float but holds a whole number: the rounded distance from the rounded
        // centre to the start, after a possible swap of the ends.
        EXPECT_EQ(c.Radius, float(Geo::PointDistance(P(c.CenterX, c.CenterY), P(c.StartX, c.StartY))));
    }
}

TEST(CanvasGeometry, CircleFromThreePointsWithoutCircle) {
    // Duplicates are refused by the same route as straight lines would suggest: they fix no single
    // circle.
    const std::vector<std::array<GeoPoint, 3>> cases = {
        {P(0, 0), P(50, 0), P(100, 0)},   // collinear
        {P(0, 0), P(0, 0), P(100, 0)},    // through-point on an end
        {P(0, 0), P(100, 0), P(100, 0)},
        {P(0, 0), P(1, 1), P(2, 0)},      // too small: the rounded midpoint is the first point
        {P(3, 3), P(3, 3), P(3, 3)},
    };
    for (const auto& pts : cases) {
        const CircleThroughPoints c = Geo::CircleFromThreePoints(pts[0], pts[1], pts[2]);
        // Look at Valid before the other fields: a refused circle has zeros in them, which would
        // otherwise read as a circle of radius 0 at the origin.
        EXPECT_FALSE(c.Valid);
        EXPECT_EQ(c.CenterX, 0);
        EXPECT_EQ(c.CenterY, 0);
        EXPECT_EQ(c.StartX, 0);
        EXPECT_EQ(c.EndX, 0);
        EXPECT_EQ(c.Radius, 0.0f);
        EXPECT_EQ(c.StartAngle, 0.0f);
    }
}

TEST(CanvasGeometry, SquaresOverlapTable) {
    // The third argument is the side. Squares overlap when their points are less than one side
    // apart on both axes: 10 < 10 fails, 10 < 11 holds.
    EXPECT_FALSE(Geo::SquaresOverlap(P(0, 0), P(10, 0), 10));  // touching along an edge
    EXPECT_TRUE(Geo::SquaresOverlap(P(0, 0), P(10, 0), 11));
    EXPECT_FALSE(Geo::SquaresOverlap(P(0, 0), P(10, 10), 10)); // touching at a corner
    EXPECT_TRUE(Geo::SquaresOverlap(P(0, 0), P(9, 9), 10));
    EXPECT_TRUE(Geo::SquaresOverlap(P(4, 4), P(4, 4), 1));
    EXPECT_TRUE(Geo::SquaresOverlap(P(-5, -5), P(0, 0), 6));
    // The same point twice still does not overlap with side 0, since 0 < 0 fails; a negative side
    // fails likewise.
    EXPECT_FALSE(Geo::SquaresOverlap(P(4, 4), P(4, 4), 0));
    EXPECT_FALSE(Geo::SquaresOverlap(P(4, 4), P(4, 4), -3));
    // The x distance is 0, but y is 20 apart: one axis is not enough.
    EXPECT_FALSE(Geo::SquaresOverlap(P(0, 0), P(0, 20), 10));
}

}  // namespace

}  // namespace test_geometry
