// The RGB, CMYK and hue texts of the colour theme dialog.
#include "effects/theme_readouts.h"

#include <cstdio>

#include "colour/colour_info.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"

namespace theme_readouts {

std::string RGBText(int r, int g, int b) {
    char hex[16];
    // Masking to the low byte keeps each channel at two digits, so the text takes 10 characters
    // plus its terminator out of the 16; the decimals are printed unmasked.
    std::snprintf(hex, sizeof hex, "%02X, %02X, %02X", r & 0xFF, g & 0xFF, b & 0xFF);
    return "RGB (" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")  or " + hex;
}

std::string CMYKText(int r, int g, int b) {
    float c = 0, m = 0, y = 0, k = 0;
    colour_info::RGBToCMYK(r, g, b, c, m, y, k);
    return "CMYK: C=" + basic::Format(c, "##0") + "  M=" + basic::Format(m, "##0") + "  Y=" + basic::Format(y, "##0") +
           "  K=" + basic::Format(k, "##0");
}

std::string HueText(float hue) {
    double degrees = double(hue) * 60.0;
    // A hue of -0.5 is -30 degrees and wraps to 330; Int then rounds down, so 59.9 shows as 59.
    if (degrees < 0) degrees += 360.0;
    return "Hue: " + std::to_string(int32_t(basic::Int(degrees)));
}

}  // namespace theme_readouts
