// One colour held both as red, green, blue and as cyan, magenta, yellow, black (each 0..255,
// 255 = full ink). Writing either side recomputes the other; a new object holds 0 everywhere.
// The ink values are scaled to the room left by black: C = (255 - R - K) x 255 / (255 - K).
#pragma once

#include <cstdint>

class clsCMYK {
public:
    // 0x00BBGGRR; writing ignores the high byte (a system-colour flag) and recomputes the inks.
    uint32_t RGB() const;
    void RGB(uint32_t colour);

    uint8_t R() const { return R_; }
    uint8_t G() const { return G_; }
    uint8_t B() const { return B_; }
    void R(uint8_t v);  // each recomputes C, M, Y, K
    void G(uint8_t v);
    void B(uint8_t v);

    uint8_t C() const { return C_; }
    uint8_t M() const { return M_; }
    uint8_t Y() const { return Y_; }
    uint8_t K() const { return K_; }
    void C(uint8_t v);  // each recomputes R, G, B; the inks keep the values written
    void M(uint8_t v);
    void Y(uint8_t v);
    void K(uint8_t v);

    // All four inks at once, then R, G, B once.
    void FromCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k);

private:
    void CMYKToRGB();
    void RGBToCMYK();

    uint8_t R_ = 0, G_ = 0, B_ = 0, C_ = 0, M_ = 0, Y_ = 0, K_ = 0;
};
