#include "colour/clsCMYK.h"

#include <algorithm>

#include "platform/basic/numeric.h"

namespace {

// Rounded halves to even, kept within a byte.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(basic::RoundHalfEven(v), 0.0, 255.0)); }

// One ink scaled to the room black leaves: (ink' - K) x 255 / (255 - K).
uint8_t Ink(int inkPrime, int k) { return ToByte(static_cast<double>(inkPrime - k) * 255.0 / (255 - k)); }

// One light from its ink: 255 - ((255 - K) x ink / 255 + K), the sum limited to 255.
uint8_t Light(int ink, int k) { return static_cast<uint8_t>(255 - ToByte(static_cast<double>(255 - k) * ink / 255.0 + k)); }

}  // namespace

uint32_t clsCMYK::RGB() const { return uint32_t(R_) + 256u * G_ + 65536u * B_; }

void clsCMYK::RGB(uint32_t colour) {
    R_ = static_cast<uint8_t>(colour & 0xFF);
    G_ = static_cast<uint8_t>((colour >> 8) & 0xFF);
    B_ = static_cast<uint8_t>((colour >> 16) & 0xFF);
    RGBToCMYK();
}

void clsCMYK::R(uint8_t v) { R_ = v; RGBToCMYK(); }
void clsCMYK::G(uint8_t v) { G_ = v; RGBToCMYK(); }
void clsCMYK::B(uint8_t v) { B_ = v; RGBToCMYK(); }
void clsCMYK::C(uint8_t v) { C_ = v; CMYKToRGB(); }
void clsCMYK::M(uint8_t v) { M_ = v; CMYKToRGB(); }
void clsCMYK::Y(uint8_t v) { Y_ = v; CMYKToRGB(); }
void clsCMYK::K(uint8_t v) { K_ = v; CMYKToRGB(); }

void clsCMYK::FromCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    C_ = c;
    M_ = m;
    Y_ = y;
    K_ = k;
    CMYKToRGB();
}

void clsCMYK::CMYKToRGB() {
    R_ = Light(C_, K_);
    G_ = Light(M_, K_);
    B_ = Light(Y_, K_);
}

void clsCMYK::RGBToCMYK() {
    const int c = 255 - R_, m = 255 - G_, y = 255 - B_;
    const int k = std::min({c, m, y});
    K_ = static_cast<uint8_t>(k);
    if (k == 255) {  // black: every ink full
        C_ = M_ = Y_ = 255;
        return;
    }
    C_ = Ink(c, k);
    M_ = Ink(m, k);
    Y_ = Ink(y, k);
}
