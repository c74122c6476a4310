/*
 * Builds status strings from plain numbers, keeping no state and drawing nothing. Integers go
 * through one 64-bit formatter and fractional values through a rounding one, and the pointer and
 * click texts both end in the colour text. The rectangle and oval texts come back empty when the
 * shape is too small to report.
 */
#include "canvas/canvas_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/basic/numeric.h"

namespace canvas_readouts {

namespace {

std::string N(int64_t v) { return std::to_string(v); }
// Angles and radii are shown whole, halves to even.
std::string Whole(double v) { return std::to_string(basic::CLng(v)); }

}  // namespace

std::string ColorText(int32_t inColor) {
    // The low byte is red: 0x00FF8040 gives RGB(64, 128, 255). The unsigned copy keeps the sign
    // out of the shifts.
    const uint32_t u = static_cast<uint32_t>(inColor);
    return "RGB(" + N(u & 255) + ", " + N((u >> 8) & 255) + ", " + N((u >> 16) & 255) + ")";
}

std::string SizeText(int64_t inW, int64_t inH) { return N(inW) + " x " + N(inH); }

std::string XYText(int32_t inX, int32_t inY, int32_t inColor) {
    return "x = " + N(inX) + "   y = " + N(inY) + "   " + ColorText(inColor);
}

std::string PointText(int32_t inX, int32_t inY, int32_t inColor) {
    return "[" + N(inX) + ", " + N(inY) + "]   " + ColorText(inColor);
}

std::string RectangleText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2) {
    // Widened before subtracting, so that far-apart corners cannot overflow 32 bits; the added one
    // counts both end pixels, so 3 to 7 is 5 wide.
    const int64_t w = std::llabs(int64_t(inX2) - inX1) + 1, h = std::llabs(int64_t(inY2) - inY1) + 1;
    // Both sides must be small: a band 1 wide and 5 high still gets its text.
    if (w < 2 && h < 2) return "";
    return "Start [" + N(std::min(inX1, inX2)) + ", " + N(std::min(inY1, inY2)) + "]" + "   W=" + N(w) + " H=" + N(h);
}

int64_t LineLength(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2) {
    // This is the distance between the points, not a count of pixels: (0, 0) to (3, 4) gives 5,
    // and two equal ends give 0.
    const double dx = std::fabs(double(inX2) - inX1), dy = std::fabs(double(inY2) - inY1);
    // Halves to even, as CLng, without its 32-bit range.
    return static_cast<int64_t>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
}

std::string LineText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int64_t inLength, double inAngle) {
    return "[" + N(inX1) + "," + N(inY1) + "]  [" + N(inX2) + "," + N(inY2) + "]   L=" + N(inLength) +
           "   A=" + Whole(inAngle);
}

std::string ArcText(int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2, int32_t inCenterX, int32_t inCenterY,
                    int32_t inRadius) {
    return "[" + N(inX1) + "," + N(inY1) + "]  [" + N(inX2) + "," + N(inY2) + "]  C=[" + N(inCenterX) + "," +
           N(inCenterY) + "]  R=" + N(inRadius);
}

std::string OvalText(int32_t xc, int32_t yc, float radius, int32_t inW, int32_t inH) {
    // Written as a negation so that a NaN radius also yields the empty text.
    if (!(radius >= 1)) return "";
    return "[" + N(xc) + ", " + N(yc) + "]  Radius " + Whole(radius) + "   w=" + N(inW) + "  h=" + N(inH);
}

}  // namespace canvas_readouts
