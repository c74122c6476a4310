/*
 * Converts between RGB and studio-range YCbCr by adding products looked up in two tables. The
 * constructor fills both tables, and the const conversions then only read them, round the sum and
 * clamp it. Each input is range-checked before it becomes a row index, because the tables have
 * exactly 256 rows.
 */
#include "colour/clsYCbCr.h"

#include <stdexcept>
#include <string>

#include "platform/basic/numeric.h"

namespace {

constexpr int kForward = 8, kBackward = 5;

void Check(int32_t v, const char* name) {
    if (v < 0 || v > 255) throw std::out_of_range(std::string(name) + " outside 0..255: " + std::to_string(v));
}

}  // namespace

clsYCbCr::clsYCbCr() { BuildTables(); }

void clsYCbCr::BuildTables() {
    // Nine products are needed but eight columns suffice: 0.439 in column 5 serves both blue in Cb
    // and red in Cr.
    static constexpr double kF[kForward] = {0.257, 0.504, 0.098, 0.148, 0.291, 0.439, 0.368, 0.071};
    forward_.assign(256 * kForward, 0.0);
    backward_.assign(256 * kBackward, 0.0);
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < kForward; ++j) forward_[i * kForward + j] = kF[j] * i;
        double* b = &backward_[i * kBackward];
        b[0] = 1.164 * (i - 16);
        b[1] = 1.596 * (i - 128);
        b[2] = 0.813 * (i - 128);
        b[3] = 0.392 * (i - 128);
        b[4] = 2.017 * (i - 128);
    }
}

double clsYCbCr::ClampByte(double low, double high, double value) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

void clsYCbCr::RGBToYUV(int32_t red, int32_t green, int32_t blue, float& Y, float& Cb, float& Cr) const {
    Check(red, "red");
    Check(green, "green");
    Check(blue, "blue");
    const double* r = &forward_[red * kForward];
    const double* g = &forward_[green * kForward];
    const double* b = &forward_[blue * kForward];
    // White gives 65.535 + 128.52 + 24.99 = 219.045, which rounds to 219 and becomes 235, the top
    // of the luma range.
    Y = static_cast<float>(ClampByte(16, 235, basic::RoundHalfEven(g[1] + r[0] + b[2]) + 16));
    Cb = static_cast<float>(ClampByte(16, 240, basic::RoundHalfEven(-r[3] - g[4] + b[5]) + 128));
    Cr = static_cast<float>(ClampByte(16, 240, basic::RoundHalfEven(r[5] - g[6] - b[7]) + 128));
}

void clsYCbCr::YUVToYUV(int32_t Y, int32_t Cb, int32_t Cr, int32_t& red, int32_t& green, int32_t& blue) const {
    Check(Cr, "Cr");
    Check(Y, "Y");
    const double* y = &backward_[Y * kBackward];
    const double* cr = &backward_[Cr * kBackward];
    red = static_cast<int32_t>(ClampByte(0, 255, basic::RoundHalfEven(cr[1] + y[0])));
    // Red is already stored at this point, so moving this check up would change what a caller
    // finds after a bad Cb.
    Check(Cb, "Cb");
    const double* cb = &backward_[Cb * kBackward];
    green = static_cast<int32_t>(ClampByte(0, 255, basic::RoundHalfEven(y[0] - cr[2] - cb[3])));
    blue = static_cast<int32_t>(ClampByte(0, 255, basic::RoundHalfEven(cb[4] + y[0])));
}
