// The row percent, the colour ramp and the point rotation shared by the effect dialogs.
#include "effects/effect_common.h"

#include <cmath>

#include "platform/basic/numeric.h"

namespace effect_common {

// Works from its arguments alone, in double precision: a row's percent, a run of blended colours
// and a point turned about a centre.
int32_t RowPercent(int32_t row, int32_t rows) {
    if (rows <= 1) return 100;
    return basic::CLng(double(row) * 100.0 / double(rows - 1));
}

std::vector<uint32_t> BuildColorRamp(uint32_t colour1, uint32_t colour2, int32_t count) {
    std::vector<uint32_t> ramp;
    if (count < 1) return ramp;
    const int r1 = RedOf(colour1), g1 = GreenOf(colour1), b1 = BlueOf(colour1);
    const float stepR = float(double(RedOf(colour2) - r1) / count);
    const float stepG = float(double(GreenOf(colour2) - g1) / count);
    const float stepB = float(double(BlueOf(colour2) - b1) / count);
    ramp.resize(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        // n runs from 1 to count, so the first entry is already a step away from colour1: red 0 to
        // 255 in 3 entries has a step of 85 and gives 85, 170, 255.
        const double n = double(k) + 1.0;
        ramp[size_t(k)] = RGBColour(basic::CLng(r1 + n * stepR), basic::CLng(g1 + n * stepG), basic::CLng(b1 + n * stepB));
    }
    return ramp;
}

void RotatePoint(const PointF& centre, PointF& point, float degrees, double radiansPerDegree) {
    const float a = float(double(degrees) * radiansPerDegree);
    // Both offsets are taken before point is overwritten, since the new y still needs the old x.
    const double dx = double(point.x) - centre.x, dy = double(point.y) - centre.y;
    const double c = std::cos(double(a)), s = std::sin(double(a));
    point.x = float(centre.x + dx * c + dy * s);
    point.y = float(centre.y - dx * s + dy * c);
}

}  // namespace effect_common
