// The geometry dialogs' arithmetic.
#include "effects/geometry_ops.h"

#include <algorithm>
#include <cmath>

#include "core/clsDIB.h"
#include "platform/basic/format.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"

namespace geometry_ops {

// List 0 scales each side by p, and any other list value is taken as a percentage of the area.
// Both sides go through CInt even when the first overflows, so either one can set the flag: 400 %
// of a 10000 pixel width gives 40000, past the 16-bit limit.
SizeCandidate PercentCandidate(int list, double p, int32_t W, int32_t H) {
    SizeCandidate c;
    double fw = 0, fh = 0;
    if (list == 0) {
        fw = (p / 100.0) * W, fh = (p / 100.0) * H;
    } else {
        const double A = double(W) * double(H);
        // A side scales by the square root of the area's factor: 25 % gives s = 0.5, so 800 x 600
        // becomes 400 x 300. W and H must not be 0, since A divides.
        const double s = std::sqrt(((p / 100.0) * A) / A);
        fw = s * W, fh = s * H;
    }
    bool overW = false, overH = false;
    c.w = basic::CInt(fw, &overW);
    c.h = basic::CInt(fh, &overH);
    c.overflow = overW || overH;
    return c;
}

void LargestTry(int32_t W, int32_t H, double& LW, double& LH) {
    constexpr double side = double(basic::kMaxImageSide);
    // The factor is the root of 25,000,000 over the pixel count: 1000 x 1000 gives 5, hence 5000 x
    // 5000.
    double f = std::sqrt(250000.0 / ((double(W) * double(H)) / 100.0));
    if (f < 1) f = 1;
    LW = basic::CLng(f * W);
    LH = basic::CLng(f * H);
    if (LW > LH && LW > side) {
        // LH is worked out while LW still holds the size past the limit. 10000 x 100 grows to
        // 50000 x 500, then LH = 32760 * 500 / 50000 = 327.6, left unrounded.
        LH = side * LH / LW;
        if (LH < 1) LH = 1;
        LW = side;
    } else if (LH > side) {
        LW = side * LW / LH;
        if (LW < 1) LW = 1;
        LH = side;
    }
}

std::string LargestTryText(int32_t W, int32_t H) {
    double LW = 0, LH = 0;
    LargestTry(W, H, LW, LH);
    return "(Approx largest try:   " + basic::Format(LW) + "  by  " + basic::Format(LH) + ")";
}

// Corner cells own their boundary lines, while the cells between them stop short of theirs. With t
// = 30, (30, 30) is cell 1 but (45, 30) falls through to 0, the middle.
int ShiftCell(double x, double y, double t) {
    const double t2 = 2 * t;
    if (x <= t && y <= t) return 1;
    if (x > t && x < t2 && y < t) return 2;
    if (x >= t2 && y <= t) return 3;
    if (x > t2 && y > t && y < t2) return 4;
    if (x >= t2 && y >= t2) return 5;
    if (x > t && x < t2 && y > t2) return 6;
    if (x <= t && y >= t2) return 7;
    if (x < t && y > t && y < t2) return 8;
    return 0;
}

namespace {

// One more step of n towards sign would put the picture wholly off an axis of length S.
bool ShiftAtLimit(int64_t P, int64_t S, int64_t n, int sign) { return sign < 0 ? P <= n - S : P >= S - n; }
// Just outside the opposite edge, so that the next step brings n pixels in.
int64_t ShiftComeBack(int64_t S, int sign) { return sign < 0 ? S : -S; }

}  // namespace

void ShiftMove(int cell, int32_t n, int32_t W, int32_t H, int32_t& X, int32_t& Y) {
    // Direction of x and y per cell.
    static constexpr int kSx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kSy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    if (cell < 1 || cell > 8 || n < 1) return;
    const int sx = kSx[cell], sy = kSy[cell];
    int64_t x = X, y = Y;
    if (sx == 0 || sy == 0) {
        int64_t& P = sx ? x : y;
        const int64_t S = sx ? W : H;
        const int sign = sx ? sx : sy;
        // On a 100 pixel axis with n = 10 moving right, P = 90 jumps to -100 and the step below
        // makes it -90, leaving 10 pixels in view.
        if (ShiftAtLimit(P, S, n, sign)) P = ShiftComeBack(S, sign);
        P += sign * int64_t(n);
    } else {
        // A diagonal move wraps only when both axes are at their limit; until then the axis that
        // got there first waits while the other goes on.
        if (ShiftAtLimit(x, W, n, sx) && ShiftAtLimit(y, H, n, sy)) {
            x = ShiftComeBack(W, sx);
            y = ShiftComeBack(H, sy);
        }
        if (!ShiftAtLimit(x, W, n, sx)) x += sx * int64_t(n);
        if (!ShiftAtLimit(y, H, n, sy)) y += sy * int64_t(n);
    }
    X = int32_t(x), Y = int32_t(y);
}

int32_t ShiftLargestStep(int32_t W, int32_t H) {
    return std::clamp(basic::CLng(std::min(W, H) / 2.0), int32_t(1), int32_t(100));
}

int32_t ShiftFirstStep(int32_t largest) { return largest <= 32 ? 1 : largest <= 64 ? 5 : 10; }

int32_t RotationSquareSide(int32_t W, int32_t H) {
    return basic::CLng(std::sqrt(double(W) * W + double(H) * H) + 2);
}

void TurnedBoxSize(int32_t W, int32_t H, int32_t degrees, int64_t& boxW, int64_t& boxH) {
    const double a = double(degrees) * 0.017453292519943278;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Taking off 1e-9 stops rounding noise in the cosine from adding a pixel: 100 x 50 at 90
    // degrees gives 52 x 102, not 53 x 103.
    boxW = int64_t(std::ceil(W * c + H * s - 1e-9)) + 2;
    boxH = int64_t(std::ceil(W * s + H * c - 1e-9)) + 2;
}

bool ReplaceImage(clsDIB& target, clsDIB& next) {
    if (!next.DIBhDIB() || next.DIBWidth() < 1 || next.DIBHeight() < 1) return false;
    if (target.TakePixelsFrom(next)) return true;
    // Another kind of bitmap: a plain copy made first, then taken.
    clsDIB plain;
    if (!plain.CreateBlankDIB(next.DIBWidth(), next.DIBHeight(), 32, 0xFFFFFF, false)) return false;
    plain.PaintFromDIBtoDIB(next, plain);
    if (!target.TakePixelsFrom(plain)) return false;
    // The pixels came from plain, so next is emptied here to leave it as the direct path does.
    next.ClearUp();
    return true;
}

}  // namespace geometry_ops
