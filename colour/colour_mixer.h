// The colour chart's mixer, headless: red, green and blue from three scroll bars make the mix,
// three channel swatches and a 100-row gradient running through five key colours; the lighten
// and darken steps, the enabling of their buttons, the texts the mixer shows; and the test for
// the 16 standard colours. Colours are 0x00BBGGRR: red is the lowest byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace colour_mixer {

struct Mix {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Mix&, const Mix&) = default;
};
inline uint32_t Colour(const Mix& m) { return uint32_t(m.r & 255) | uint32_t(m.g & 255) << 8 | uint32_t(m.b & 255) << 16; }
inline Mix FromColour(uint32_t c) { return {int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)}; }
// The swatch of channel i (0 red, 1 green, 2 blue): that channel alone.
uint32_t ChannelColour(const Mix& m, int channel);
// A channel's label: the value in decimal, " / ", in upper-case hexadecimal ("255 / FF", "9 / 9").
std::string ChannelLabel(int value);

// Lighten is off for white, darken for black; both on for every other mix.
struct Buttons {
    bool lighten = true, darken = true;
};
Buttons ButtonsFor(const Mix& m);

// Every channel step higher (at most 255) or lower (at least 0).
Mix Lighten(const Mix& m, int step);
Mix Darken(const Mix& m, int step);

// The interval list: "5" to "30", "17" chosen at start; the step is the number at the start of
// the list's text, rounded to a whole number (halves to even).
std::vector<std::string> IntervalItems();
constexpr int kIntervalStartIndex = 12;
int IntervalStep(std::string_view text);

// The gradient from the three channel swatches' colours k1, k2, k3: with k4 the channel-wise
// largest of k1 and k2 and k5 that of k2 and k3, rows 1 to 25 run from k1 towards k4, 26 to 50
// from k4 towards k2, 51 to 75 from k2 towards k5, 76 to 100 from k5 towards k3, in 26 steps a
// quarter, each channel rounded halves to even. Element 0 is row 1 (exactly k1).
constexpr int kGradientRows = 100;
std::array<uint32_t, kGradientRows> GradientRows(uint32_t k1, uint32_t k2, uint32_t k3);
// Whether a pointer at (x, y) pixels is over a gradient of width x height pixels; the edges
// x = 0 and y = 0 are outside.
inline bool InsideGradient(float x, float y, float width, float height) {
    return x > 0 && x < width && y > 0 && y < height;
}
// The readout of the gradient colour under the pointer: "RGB: 255, 118, 0".
std::string GradientReadout(uint32_t c);
// The mix swatch's hint: "h" + the value in upper-case hexadecimal + "  RGB(r, g, b)".
std::string MixHint(uint32_t c);

// True for exactly the 16 colours of the 16-colour chart; a value with bits above the blue byte
// is none of them.
bool IsStandard16Color(int64_t c);

}  // namespace colour_mixer
