// The pixel work of the Add Sphere and Add Cube dialogs on their drawing surfaces, headless: the
// light laid over the sphere's shape and the sphere darkened, the mask of a drawing on white, the
// drawing put on black, and the box around its ink. A drawing and its mask have one size (the
// smaller of the two is walked); colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "platform/surface/surface.h"

namespace shape_ops {

constexpr uint32_t kWhite = 0xFFFFFF;

// Every pixel of light that is not white goes onto pic where mask is black.
void LightOverShape(forms::Surface& pic, const forms::Surface& mask, const forms::Surface& light);
// Every pixel of pic that is not white goes onto dark with red, green and blue each times 0.95 in
// single precision, the product in double, the fraction dropped: no such pixel stays white.
void DarkenInto(const forms::Surface& pic, forms::Surface& dark);
// mask white where pic is white, black elsewhere.
void MaskOfWhite(const forms::Surface& pic, forms::Surface& mask);
// Every pixel of pic whose mask pixel is white becomes black: the drawing as a region floats it.
void BlackenOutsideMask(forms::Surface& pic, const forms::Surface& mask);

// The smallest box holding every pixel of s that is not white; found false when there is none.
struct InkBounds {
    bool found = false;
    int left = 0, top = 0, right = -1, bottom = -1;
};
InkBounds BoundsOfInk(const forms::Surface& s);

}  // namespace shape_ops
