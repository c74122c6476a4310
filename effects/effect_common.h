// Routines the effect dialogs share without windows: the row progress of a pixel loop, the colour
// ramp, the turn of a point about a centre and the constants of pi they are written with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace effect_common {

// Pi as the dialogs write it: the 15-digit value (angle tables, the arrow's size), the 12-digit
// value of the picture rotation; degrees to radians as the rotation's arrow turns its points, and
// as the gradient turns its line, to 9 digits (at 45 degrees the two give singles on either side
// of pi / 4, which decides whether the gradient's lines are swept across or down).
inline constexpr double kPi15 = 3.14159265358979;
inline constexpr double kPi12 = 3.14159265359;
inline constexpr double kDegreesToRadians = 0.017453292519943278;
inline constexpr double kGradientDegreesToRadians = 0.017453292;

// Told after each row of a pixel loop: the row just done (0 .. rows - 1) and the row count.
using RowProgress = std::function<void(int32_t row, int32_t rows)>;

// The percent a row stands for: row x 100 / (rows - 1), halves to even. A loop of one row is done
// when its row is.
int32_t RowPercent(int32_t row, int32_t rows);

// Colours are 0x00BBGGRR.
inline int RedOf(uint32_t c) { return int(c & 0xFF); }
inline int GreenOf(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int BlueOf(uint32_t c) { return int((c >> 16) & 0xFF); }
inline uint32_t RGBColour(int r, int g, int b) { return uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16; }

// count colours from one step past colour1 to colour2 itself: entry k has, per channel,
// first + (k + 1) x step, the step (second - first) / count held in single precision, halves to
// even. Empty when count < 1.
std::vector<uint32_t> BuildColorRamp(uint32_t colour1, uint32_t colour2, int32_t count);

struct PointF {
    float x = 0, y = 0;
};

// Turns point about centre by degrees (counter-clockwise on a screen whose y runs down): the
// angle in radians (degrees x radiansPerDegree) held in single precision, the new coordinates
// stored as singles.
void RotatePoint(const PointF& centre, PointF& point, float degrees, double radiansPerDegree);

}  // namespace effect_common
