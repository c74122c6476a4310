// Red, green, blue to and from luma and colour differences of BT.601 in studio range (Y 16..235,
// Cb and Cr 16..240), through product tables built once per object. Inputs outside 0..255 throw
// std::out_of_range.
#pragma once

#include <cstdint>
#include <vector>

class clsYCbCr {
public:
    clsYCbCr();

    // Y, Cb, Cr of a colour, rounded halves to even and limited to the studio range; whole numbers.
    // Every input is checked before anything is written.
    void RGBToYUV(int32_t red, int32_t green, int32_t blue, float& Y, float& Cb, float& Cr) const;

    // Red, green, blue of a Y, Cb, Cr, each limited to 0..255 (the name is kept although it returns
    // RGB). Red is worked out first (Y, Cr), then green (Y, Cr, Cb), then blue (Y, Cb); an input out of
    // range throws when the first channel using it is reached, leaving the channels already written.
    void YUVToYUV(int32_t Y, int32_t Cb, int32_t Cr, int32_t& red, int32_t& green, int32_t& blue) const;

private:
    void BuildTables();
    static double ClampByte(double low, double high, double value);

    // Row i: 0.257 i, 0.504 i, 0.098 i, 0.148 i, 0.291 i, 0.439 i, 0.368 i, 0.071 i.
    std::vector<double> forward_;
    // Row i: 1.164 (i - 16), 1.596 (i - 128), 0.813 (i - 128), 0.392 (i - 128), 2.017 (i - 128).
    std::vector<double> backward_;
};
