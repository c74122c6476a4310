// The depth an image's colours need, for the saves' choice of file depth.
#pragma once

#include "core/clsDIB.h"

// What dib.BPPperActualDIB(dib, checkHardColours16) answers (32 with the alpha flag; 1 for black
// and white; 4 for up to 16 colours, with checkHardColours16 only when they are all of the
// standard 16, else 8; 8 up to 256 colours; else 24). A plain 32-bit image is read in place,
// in bands on several threads, instead of through a copy.
int ColourDepthOf(clsDIB& dib, bool checkHardColours16);
