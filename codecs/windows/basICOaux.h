// The icon file loader shared by the image openers: one entry of an .ico or .cur file into a
// white-backed 32-bit bitmap, chosen automatically or by the user in the multi-icon dialog.
#pragma once

#include <cstdint>
#include <string>

#include "codecs/clsICO.h"
#include "core/clsDIB.h"

namespace basICOaux {

// The loaded entry's index; -1 when the file is unusable or anything fails, -2 when the
// multi-icon dialog was closed without a choice. inICO keeps the opened file; inDIB is left as
// it was on every failure before the drawing. inFileType 1 icon, else cursor; inAllowPicker and
// inAcceptPNG are -1 / 0.
int32_t LoadIconFileToDIB(clsICO& inICO, const std::string& inFileSpec, clsDIB& inDIB, int inFileType,
                          int inAllowPicker, int inAcceptPNG, int inListMode,
                          bool inAlphaInTranspAreaFrom0To255 = true);

// 2, 16 or 256 for 1, 4 and 8 bits per pixel; -1 for anything else.
int16_t ColorCountOfBPP(int inBPP);

// The render size of a PNG entry by the multi-icon dialog's size index (16 beyond the list).
int32_t PNGRenderSize(int inSizeIndex);

}  // namespace basICOaux
