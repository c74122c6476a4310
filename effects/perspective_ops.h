// The pixel work of the perspective, slant and bevel dialogs, without windows: the guide line,
// the new sizes (checked against the image limits before anything is made) and the renderers.
// Every bitmap made here is 32 bits per pixel on white.
#pragma once

#include <cstdint>
#include <string>

#include "core/clsDIB.h"

namespace perspective_ops {

struct Point {
    int32_t x = 0, y = 0;
};

// The point at distance d from (x1, y1) towards (x2, y2): the line's length rounded, the fraction
// d / length and the products in single precision, halves to even. (x1, y1) for a line of length 0.
Point PointAlongLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d);

// Directions, as the lists order them: 0 right, 1 top, 2 left, 3 bottom.
struct GuideLine {
    Point from, to;
};
// The slanted guide line of a direction for a w x h image at percent p.
GuideLine GuideFor(int direction, int32_t w, int32_t h, int32_t percent);

struct Size {
    int64_t w = 0, h = 0;
};
// The perspective's size: round(k x w) x h (right and left) or w x round(k x h), k = 1 - (s + 1.5)
// x p / 100 in single precision with s = sizeFactor x 0.1; at least 1 each way.
Size PerspectiveSize(int direction, int32_t w, int32_t h, int32_t percent, int32_t sizeFactor);
// The slant's size: w x round(c x h + h) (right and left downward) or round(c x w + w) x h, c = p / 100
// in single precision and the sum in double.
Size SlantSize(int direction, int32_t w, int32_t h, int32_t percent);

// Each line of source squeezed about its middle into scratch (w x h, made white here), nearest
// pixel. False when scratch cannot be made.
bool SqueezeLines(clsDIB& source, clsDIB& scratch, int direction, int32_t percent);
// Each line of source copied unchanged in size, shifted along the guide line, into scratch (made
// white at the slant's size). False when it cannot be made.
bool ShiftLines(clsDIB& source, clsDIB& scratch, int direction, int32_t percent);

// The whole renderings: work replaced by the result when it returns true. An empty work copy, a
// new size past the image limits (tooLarge set, work untouched) or a bitmap that cannot be made
// give false.
bool RenderPerspective(clsDIB& work, int direction, int32_t percent, int32_t sizeFactor, bool* tooLarge = nullptr);
bool RenderSlant(clsDIB& work, int direction, int32_t percent, bool* tooLarge = nullptr);

// The bevel's edge amount: round((factor + 2.5) x 10), halves to even.
int32_t BevelAmount(double factor);
// True when the border fits: 4 x border <= w - 1 and <= h - 1.
bool BevelFits(int32_t w, int32_t h, int32_t border);
// The raised (type 1) or sunken (type 2) border of width border with edge amount amount, drawn in
// place; false (nothing changed) for an empty bitmap or a border that does not fit.
bool RenderBevel(clsDIB& work, int type, int32_t border, int32_t amount);

// "New size:   " w " x " h; "Orig size:   " and "Image size:   " alike.
std::string SizeText(const char* label, int64_t w, int64_t h);
// The refusal of a new size past the image limits.
std::string TooLargeText(int64_t w, int64_t h);

}  // namespace perspective_ops
