// What the batch tools' writers share: output names, the check of a target, the work copies with
// their alpha, the colour reductions, the 8-bit work file and the JPEG writer.
#pragma once

#include <cstdint>
#include <string>

#include "codecs/clsJPG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"

namespace batch_output {

// The list position as the batch converter's names carry it: "000" to "099", then 100, 101 ...
std::string Counter(int position);
// folder + name without extension + "_" + extension as written + "_" + counter + targetExt;
// empty when the source path gives no name.
std::string ConvertedName(const std::string& folder, const std::string& source, int position,
                          const std::string& targetExt);
// folder + name without extension + suffix + extension as written; empty when the path gives no name.
std::string ResizedName(const std::string& folder, const std::string& source, const std::string& suffix);

// A file may be written at path: nothing is there, or a file without the read-only or hidden
// attribute. The writers replace a file only once the new one is complete, so nothing is deleted
// first; a protected file is never replaced.
bool TargetFree(const std::string& path);

// The plane has storage and exactly w x h elements.
bool PlaneFits(const ByteArray2D& plane, int32_t w, int32_t h);
// work becomes a white 32-bit bitmap of src's size holding a copy of src.
bool WorkCopy(clsDIB& src, clsDIB& work);
// The plane (row 0 the top row) into the fourth bytes of a bottom-up 32-bit bitmap; pixels the
// plane does not cover keep their byte.
void AlphaIntoWorkCopy(clsDIB& work, const ByteArray2D& plane);
// The plane with its rows in reverse order: the TGA writer and the readers of BMP, TGA and the PNG
// codec count rows from the bottom, the shared plane from the top.
ByteArray2D FlippedRows(const ByteArray2D& plane);
// The plane as one block of bytes, rows from the top (as the PNG codec takes it).
std::vector<uint8_t> PlaneBytes(const ByteArray2D& plane);

// Reduces work to an optimal palette with error diffusion: 8 bits (256 colours), 4 (16) or the two
// colours black and white (1); afterwards every pixel of work has a colour of pal.
void Reduce(clsDIB& work, int bits, clsPal& pal, clsPalDither& dither);
// src reduced to 256 colours into an 8-bit BMP at workFile and read back into readBack (8 bits
// with that palette). The work file is removed first, so that a failed write never hands an older
// one on, and again afterwards. False when the file could not be written or read.
bool EightBitThroughWorkFile(clsDIB& src, clsDIB& work, clsDIB& readBack, clsPal& pal, clsPalDither& dither,
                             const std::string& workFile);

// Writes dib as a JPEG: through the imaging library (quality held to 50..95) or the program's own
// encoder. True only when the file was written.
bool SaveAsJPEG(const std::string& fileName, clsDIB& dib, bool useImaging, int32_t quality, clsJPG& jpg);

}  // namespace batch_output
