// Plane geometry shared by the canvas tools: distances, points along segments, bands around
// segments, directions, turn angles, line intersections, perpendiculars and the circle through
// three points. Whole-number points in, whole-number points out, so that every tool rounds the
// same way (halves to even). No state, no drawing. `ucViewport` inherits this privately.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

// A point of the canvas or the image: x and y as Longs.
using GeoPoint = gdi::POINT;

// A segment from p1 to p2; as a line, the infinite line through both.
struct GeoSegment {
    GeoPoint p1, p2;
};

// The four corners of a band around a segment; drawing order is A, B, D, C.
struct GeoCorners {
    GeoPoint A, B, C, D;
};

// The circle through three points and the arc on it from Start counter-clockwise to End
// through Mid. Valid false leaves every other field 0.
struct CircleThroughPoints {
    bool Valid = false;
    int32_t StartX = 0, StartY = 0;
    int32_t MidX = 0, MidY = 0;
    int32_t EndX = 0, EndY = 0;
    int32_t CenterX = 0, CenterY = 0;
    float Radius = 0.0f;
    float StartAngle = 0.0f, MidAngle = 0.0f, EndAngle = 0.0f;
};

class CanvasGeometry {
protected:
    // Distance rounded to the nearest Long, halves to even.
    static int32_t PointDistance(GeoPoint p1, GeoPoint p2);

    // The point `length` pixels from p1 towards p2 (beyond p2 when longer, behind p1 when
    // negative); p1 for coincident points. Any length: long dashed and dabbed lines need it.
    static GeoPoint PointAlongLine(GeoPoint p1, GeoPoint p2, int32_t length);

    static GeoPoint LineMidpoint(GeoPoint p1, GeoPoint p2);

    // Corners of the band of width baseLength whose long axis is (x1, y1)-(x2, y2).
    static GeoCorners RotatedRectCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                         int32_t baseLength);

    // Direction of p1->p2 in radians, counter-clockwise with y pointing up, in [0, 2*pi).
    static float VectorAngle(GeoSegment s);
    static float VectorAngle(GeoPoint p1, GeoPoint p2) { return VectorAngle(GeoSegment{p1, p2}); }
    static double VectorAngleDegrees(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // Signed whole degrees at v from the ray to a to the ray to b; positive is clockwise on
    // the screen.
    static int32_t TurnAngleDegrees(int32_t ax, int32_t ay, int32_t vx, int32_t vy, int32_t bx,
                                    int32_t by);

    // -1 for parallel lines (point left unchanged); otherwise 1 when the crossing lies on
    // segment 1, plus 2 when it lies on segment 2.
    static int32_t IntersectLines(GeoSegment line1, GeoSegment line2, GeoPoint& point);

    static bool ValueBetween(double value, double bound1, double bound2, bool inclusive);

    // mode 0: across the middle of the segment; mode 1: through its first point.
    static GeoSegment PerpendicularSegment(GeoSegment s, int32_t length, int32_t mode,
                                           bool halfOnly);

    static bool PointsCollinear(GeoPoint p0, GeoPoint p1, GeoPoint p2);

    // p1 is the through-point; p0 and p2 are the ends of the arc.
    static CircleThroughPoints CircleFromThreePoints(GeoPoint p0, GeoPoint p1, GeoPoint p2);

    // Squares of side `size` with top-left corners p and q, right and bottom edges excluded.
    static bool SquaresOverlap(GeoPoint p, GeoPoint q, int16_t size);
};
