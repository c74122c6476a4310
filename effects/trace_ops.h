// The Trace Edges dialog's three pixel loops, without windows. Each reads a source bitmap and
// writes a target of the same size that holds a copy of it (Cutoff writes every target pixel);
// fourth bytes are never written; each row done is told.
#pragma once

#include <cstdint>

#include "core/clsDIB.h"
#include "effects/effect_common.h"

namespace trace_ops {

// The threshold of a factor (5..95): factor x 255 / 100, halves to even.
int32_t Threshold(int factor);
// The factor as lblFactor shows it on 0..100: the whole part of (100 x factor - 500) / 90.
int32_t FactorLabel(int factor);

// Sketch: inside the one-pixel border, a = the mean of the three channels' edge measures
// 8 x c - (the eight neighbours) + 255, truncated; a > threshold makes the pixel colour (or white
// with blackAndWhite), else it is left (or black with blackAndWhite).
void TraceSketch(clsDIB& source, clsDIB& target, int factor, bool blackAndWhite, uint32_t colour,
                 const effect_common::RowProgress& progress = {});
// Contour: the measures clamped to 0..255; a < threshold shows them, else the pixel is colour.
void TraceContour(clsDIB& source, clsDIB& target, int factor, uint32_t colour,
                  const effect_common::RowProgress& progress = {});
// Cutoff: white where the truncated mean of red, green and blue is above the threshold, else black.
void TraceCutoff(clsDIB& source, clsDIB& target, int factor, const effect_common::RowProgress& progress = {});

}  // namespace trace_ops
