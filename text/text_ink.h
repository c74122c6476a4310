// What the three text renderers share: their fonts' descriptions, and the pixel work on their
// drawing surfaces (reading and writing colours, the ink box against a background, copies
// between surfaces, the split of a rendering into a picture on black and its mask). Headless:
// drawing surfaces only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"

namespace text_ink {

// The character height in pixels of a size in points on the screen: -(points x pixels per
// inch) / 72, halves to the even number (negative: the platform matches the character height).
int32_t PointHeight(double points);
// A text dialog's font: the face and height given, weight 700 for bold (else the default),
// italic and underline, the default character set, the quality given.
gdi::LOGFONT DialogFont(const std::string& face, int32_t height, bool bold, bool italic, bool underline,
                        uint8_t quality);

// Colours are 0x00BBGGRR throughout.
constexpr uint32_t kWhite = 0xFFFFFF;

// The colour of pixel (x, y) of a surface (no bounds check: callers stay inside).
uint32_t PixelAt(const forms::Surface& s, int x, int y);
void SetPixelAt(forms::Surface& s, int x, int y, uint32_t colour);
// Fills the whole surface with a colour.
void FillSurface(forms::Surface& s, uint32_t colour);
// Removes the surface's picture and gives it an inner size of w x h pixels in its back colour.
bool ClearAndSize(forms::Surface& s, int w, int h);
// Copies a w x h block of src from (sx, sy) to (dx, dy) of dst (clipped to both).
void CopyBlock(forms::Surface& src, forms::Surface& dst, int dx, int dy, int w, int h, int sx = 0, int sy = 0);
// Every pixel of the colour from takes the colour to.
void ReplaceColour(forms::Surface& s, uint32_t from, uint32_t to);
// Makes what is drawn on the surface its picture.
void KeepAsPicture(forms::Surface& s);

// The smallest box holding every pixel unlike background; found false when there is none.
struct InkBox {
    bool found = false;
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return found ? right - left + 1 : 0; }
    int Height() const { return found ? bottom - top + 1 : 0; }
};
InkBox FindInk(const forms::Surface& s, uint32_t background);

// A pixel that smoothing blended between drawn and white, given the colour that pixels of the
// same blend take when drawn stands for final: the blend of final and white by the same factor.
// Any other pixel comes back unchanged. Text drawn in a stand-in for white thus ends in the
// near-white it stands for at its edges too, with no fringe of the stand-in's colour.
uint32_t ReblendFromWhite(uint32_t pixel, uint32_t drawn, uint32_t final);

// How SplitPictureAndMask colours the ink pixels that are not of the drawn colour.
enum class OtherInk {
    Keep,     // their own colour (smoothed edges of a text drawn in its own colour)
    Reblend,  // final's blend by their blend of drawn and white (ReblendFromWhite)
    Final,    // final, as the drawn pixels (a rendering without smoothing)
};
// Splits a rendering on background: every background pixel becomes black (0) in picture and is
// white in mask; every other pixel is ink, black (0) in mask, and in picture the pixels of drawn
// take final while the others go as `others` says. mask gets picture's size.
void SplitPictureAndMask(forms::Surface& picture, forms::Surface& mask, uint32_t background, uint32_t drawn,
                         uint32_t final, OtherInk others);

}  // namespace text_ink
