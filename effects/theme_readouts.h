// The Set Color Theme dialog's read-outs of a colour, without windows: the RGB text in decimal
// and hexadecimal, the CMYK text and the hue in degrees.
#pragma once

#include <string>

namespace theme_readouts {

// "RGB (255, 128, 0)  or FF, 80, 00".
std::string RGBText(int r, int g, int b);
// "CMYK: C=0  M=127  Y=255  K=0": K = 255 - the largest channel, C, M, Y its distance from it.
std::string CMYKText(int r, int g, int b);
// "Hue: " and the hue (sextants, -1 .. 5) in whole degrees, 0 up to 359, rounded down.
std::string HueText(float hue);

}  // namespace theme_readouts
