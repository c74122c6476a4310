// The custom brush and stamp dialog's pixel work on its drawing surfaces, headless: the mask of
// the part that shows and the see-through colour painted over. Colours are 0x00BBGGRR; the
// callers keep to the top-left w x h that every surface has.
#pragma once

#include <cstdint>

#include "platform/surface/surface.h"

namespace stamp_masks {

// Every pixel of the top-left w x h of mask whose image pixel lies in the box (left..right,
// top..bottom, edges included) and is not the see-through colour turns black: the part that shows.
void MarkShape(const forms::Surface& image, forms::Surface& mask, int w, int h, int left, int top, int right,
               int bottom, uint32_t transparent);
// Every pixel of the top-left w x h of toUse whose image pixel is the see-through colour takes back.
void PaintSeeThrough(const forms::Surface& image, forms::Surface& toUse, int w, int h, uint32_t transparent,
                     uint32_t back);

}  // namespace stamp_masks
