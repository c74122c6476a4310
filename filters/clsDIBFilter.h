// The image filters: each member changes the pixels of a target bitmap in place (or fills a
// second bitmap or picture box) and reports its progress row by row.
#pragma once

#include <cstdint>

#include "core/clsDIB.h"
#include "platform/basic/event.h"
#include "platform/surface/surface.h"

class clsDIBFilter {
public:
    clsDIBFilter() = default;
    clsDIBFilter(const clsDIBFilter&) = delete;
    clsDIBFilter& operator=(const clsDIBFilter&) = delete;

    // Blending and texture.
    void Tile(clsDIB& DIBtile, clsDIB& DIBdest);
    void BlendIn(clsDIB& inDestDIB, clsDIB& inDIB2, int inTranslucency = 50, int32_t inTranspColor = -1);
    void BlendIn_Masked(clsDIB& inDestDIB, clsDIB& inDIB2, clsDIB& inDIBmask, int inTranslucency = 50);
    void Texturize(clsDIB& TextureDIB, clsDIB& inDIB);
    void Emboss(clsDIB& inDIB, float Level = 1.0f, int inR = 128, int inG = 128, int inB = 128);
    void Engrave(clsDIB& inDIB, float Level = 1.0f, int inR = 128, int inG = 128, int inB = 128);
    // Tone.
    void BrightenDarken(clsDIB& inDIB, float inFactor, int32_t inExcludeColor = -1, bool inNoProgress = false);
    void BrightenDarken2(clsDIB& inDIB, clsDIB& inMask, float inFactor, int32_t inExcludeColor = -1,
                         bool inNoProgress = false);
    // Neighbourhood.
    void Blur(clsDIB& inDIB, int32_t inPercent = 100, int32_t inBgdColor = 0xFFFFFF);
    // Tone.
    void Fade(clsDIB& inDIB, int inFadePercent, int32_t inExcludeColor = -1, int32_t inGradientDir = -1);
    void Fade2(clsDIB& inDIB, int inFadePercent, int32_t inExcludeColor = -1, int32_t inGradientDir = -1);
    void Contrast(clsDIB& inDIB, float inContrast, int inBrightness);
    // Neighbourhood.
    void Soften(clsDIB& inDIB, int32_t inFactor = 5, int32_t inExcludeColor = -1);
    void SoftenMilder(clsDIB& inDIB, int32_t inLevel = 95);
    void Sharpen(clsDIB& inDIB, float inWeight = 0.05f, int32_t inExcludeColor = -1);
    // Colour mapping.
    void Grayscale(clsDIB& inDIB, int inType = 0);
    void NightVision(clsDIB& inDIB, int32_t inPercent = 0);
    void Negative(clsDIB& inDIB);
    void ColorTheme_RGB(clsDIB& inDIB, int inR, int inG, int inB);
    void ColorTheme_HLS(clsDIB& inDIB, float inHue, float inLum, float inSat);
    void HLSToRGB(float h, float l, float s, int32_t& R, int32_t& G, int32_t& B);
    void RGBToHLS(int32_t R, int32_t G, int32_t B, float& h, float& l, float& s);
    void Colorize(clsDIB& inDIB, float h, float l = 1.0f, float s = 0.5f);
    void Cast(clsDIB& inDIB, int inR, int inG, int inB);
    // Rotation. Picture boxes (and other drawing surfaces) are measured in pixels.
    void RotatePic_To_Pic(forms::Surface& inPic, forms::Surface& inPicDest, forms::Surface& inPicWork, int32_t inDegree,
                          bool inTrimdownBlank = false, bool inAntialias = true, bool isTransparent = false,
                          uint32_t inScnColor = 0xFFFFFF, bool inOrginalSizeAsMin = false);
    void RotatePic_To_DIB(forms::Surface& inPic, clsDIB& inDIB, int32_t inDegree, bool inTrimdownBlank = false,
                          bool inAntialias = true, bool isTransparent = false, uint32_t inScnColor = 0xFFFFFF,
                          bool inOrginalSizeAsMin = false, bool inBottomUp = true);
    void RotateDIB24_To_DIB24(clsDIB& inDIB1, clsDIB& inDIB2, int32_t inDegree, int inViewportType = 0,
                              bool inAntialias = true, uint32_t inScnColor = 0xFFFFFF, bool inBottomUp = false,
                              bool inCenterImage = true);
    // Pixelate, grain and noise.
    void Pixelate(clsDIB& inDIB, int inStep);
    void Grainize(clsDIB& inDIB, float inWeight);
    void AddNoise(clsDIB& inDIB, int32_t inPercent, bool inRandom = true);
    // Drop shadow.
    void AddShadow(clsDIB& inDIB, clsDIB& DIBmask, int inLocation, int inWeight, int inDepth, int inDistance);

    // The percent done, after each processed row; ProgressEnd once at the end of a run.
    basic::Event<int32_t> Progress;
    basic::Event<> ProgressEnd;

private:
    // round(row / denominator x 100), stored and raised; nothing when the denominator is 0 or less.
    void RaiseRowProgress(int32_t row, int32_t denominator, bool store = true);
    int16_t LastPercent = 0;
    // The rotation's four-pixel path where the processor has one; tests turn it off to check
    // the two-pixel path too.
    static inline bool WideVectors = true;

    friend struct FilterAccess;  // tests read LastPercent and choose the rotation's path
};

// Shared by the members' files.
namespace filter_detail {

// An exclude colour: negative means none; else its blue, green and red bytes.
struct ExcludeColor {
    explicit ExcludeColor(int32_t c) : active(c >= 0), r(uint8_t(c & 0xFF)), g(uint8_t((c & 0xFF00) >> 8)),
                                       b(uint8_t((c & 0xFF0000) >> 16)) {}
    // A 4-byte pixel (blue, green, red, fourth byte in memory) of that colour.
    bool Matches(uint32_t px) const {
        return active && uint8_t(px) == b && uint8_t(px >> 8) == g && uint8_t(px >> 16) == r;
    }
    bool active;
    uint8_t r, g, b;
};

// The work copy of a target: 32 bits, white, the target's row order, the whole target painted in.
bool MakeWorkCopy(clsDIB& target, clsDIB& copy);
// True when the bitmap has 32-bit pixel memory a pixel view can lie over.
bool HasPixels(clsDIB& dib);

inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline uint8_t Clamp255(long v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline uint8_t Clamp255(long long v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
// basic::CLng for values far below 2^51 (byte means and sums): adding and removing 1.5 x 2^52
// rounds to the nearest integer with ties to even, inline, without a call per channel.
inline int32_t RoundEvenFast(double x) {
    constexpr double kShift = 6755399441055744.0;
    const double t = x + kShift;
    return int32_t(t - kShift);
}
// The pixel with new blue, green and red bytes, its fourth byte kept.
inline uint32_t WithBGR(uint32_t px, uint8_t b, uint8_t g, uint8_t r) {
    return (px & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

}  // namespace filter_detail
