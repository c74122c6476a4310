// The animation window's pixel work on frames, headless: a frame's palette indices resampled into
// its new size, whether an image holds an index, and a picture of another format written as a
// one-frame GIF. Rows count from the top whichever way a bitmap stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

namespace gif_frame_pixels {

// Row y (0 the top) of a bitmap, whichever way its rows are stored.
uint8_t* Row(clsDIB& d, int32_t y);

// The source index of destination index k when slen pixels become dlen (whole pixels dropped or
// repeated, sampled at the pixel centres as the nearest-pixel stretch does).
inline int32_t CentreIndex(int64_t k, int64_t dlen, int64_t slen) { return int32_t(((2 * k + 1) * slen) / (2 * dlen)); }

// Where each pixel of a frame's new image comes from in the old w x h indices.
struct Resample {
    enum Kind {
        Shifted,    // the old image at (left, top) of the new one
        Cut,        // the top-left part stays, not rescaled
        Stretched,  // the old image stretched to stretchW x stretchH, sampled at pixel centres
    } kind = Cut;
    int32_t left = 0, top = 0, stretchW = 1, stretchH = 1;
};
// Each pixel of out (an 8-bit bitmap of the new size) takes its old index, or fill where it falls
// outside the old image.
void ResampleIndices(const std::vector<uint8_t>& old, int32_t w, int32_t h, clsDIB& out, const Resample& how,
                     uint8_t fill);

// Whether any byte of the image's rows (0 .. width - 1 of each) is the index.
bool ImageHoldsIndex(clsDIB& image, int index);

// A 32-bit image, not empty, whose rows are its pixels without padding.
bool Unpadded32(const clsDIB& d);

// The frame editor's comparisons on 32-bit images without row padding (whichever row order each
// has); the fourth byte of a pixel never counts.
// Whether a and b differ: in size, or in a pixel's colour. Images that are not both 32-bit with
// unpadded rows count as different; when either is missing, as the same.
bool ImagesDiffer(clsDIB& a, clsDIB& b);
// out (8-bit, image's size) takes each pixel's index in colours (0x00BBGGRR; the first match);
// false at the first colour not among them, out then partly written.
bool IndexByColours(clsDIB& image, const std::vector<uint32_t>& colours, clsDIB& out);
// Where edited differs from orig (both at the frame's top-left corner), change takes the edited
// colour and mask black; where orig reaches past edited, change takes outside (a stored pixel) and
// mask black; elsewhere both keep what they hold. change and mask are 32-bit, orig's size. Whether
// any pixel changed; false also when the images do not fit.
bool BuildChangeImage(clsDIB& orig, clsDIB& edited, clsDIB& change, clsDIB& mask, uint32_t outside);

// A picture file of another format as a one-frame GIF: its colours when there are at most 256
// (255 besides a see-through entry), else an optimal palette with each pixel on its nearest entry.
// Pixels less than half opaque take entry 0, in the colour the animation's first frame treats as
// transparent: the insertion gives the new frame frame 1's transparency and finds that colour there.
bool WriteIncomingAsGIF(const imaging::Image& img, const std::string& out, bool firstTransparent, uint32_t firstColour);

}  // namespace gif_frame_pixels
