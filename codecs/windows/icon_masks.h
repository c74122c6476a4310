// The icon and cursor save dialog's pixel work on its drawing surfaces, headless: the see-through
// parts of the icon by their colour and around a fitted picture, and a colour over the
// see-through parts (also the custom brush's black). The mask is white where the icon is see-through, black where it
// shows; colours are 0x00BBGGRR; a pixel outside a surface reads black and takes no colour.
#pragma once

#include <cstdint>

#include "platform/surface/surface.h"

namespace icon_masks {

// Every pixel of image of the colour turns black in image and white in mask.
void MaskColour(forms::Surface& image, forms::Surface& mask, uint32_t colour);
// Every pixel of the w x h icon outside the rectangle (left, top, width, height) turns black in
// image and white in mask.
void MaskOutside(forms::Surface& image, forms::Surface& mask, int w, int h, int left, int top, int width, int height);
// Every pixel of the top-left w x h of view whose mask pixel is not black takes the colour: white
// in the magnified view, black in a brush's image.
void FillSeeThrough(forms::Surface& view, forms::Surface& mask, int w, int h, uint32_t colour);

}  // namespace icon_masks
