// The pixel comparison of the compare window: which pixels of two pictures of one size differ in
// blue, green or red (the fourth byte takes no part), with no tolerance.
#pragma once

#include <cstdint>

#include "core/clsDIB.h"

namespace image_diff {

// Makes diff anew at the pictures' size, white where base and other agree and other's colour
// where they differ, and returns the number of differing pixels. Both pictures are 32-bit bitmaps
// of the same size; -1 (diff emptied) when they are not.
int32_t FindDifferences(const clsDIB& base, const clsDIB& other, clsDIB& diff);

}  // namespace image_diff
