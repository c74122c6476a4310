// The program's PNG codec: reads every colour type, depth and interlace into a bitmap (composed
// over a chosen background, alpha handed out apart) and writes 8, 24 and 32-bit files on zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

class clsPNG {
public:
    // ---- the class as a whole: state, public members, life cycle ----
    // (end of class frame)

    // ---- reading: file and chunks ----
    // (end of reading)

    // ---- background options and output ----
    // (end of output)

    // ---- writing ----
    // (end of writing)

private:
    // ---- reading internals: chunks ----
    // (end of chunk internals)

    // ---- image data: inflating, unfiltering, de-interlacing, conversion, composition ----
    // (end of image data internals)

    // ---- writing internals ----
    // (end of writing internals)
};
