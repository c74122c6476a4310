// Small helpers shared by the canvas's topic files: the zoom as a divisor and owners of the
// platform's regions and brushes, so that none outlives an early return.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"

namespace canvas_util {

// Magnify as a divisor (a zoom below 1 counts as 1).
inline int32_t MagOf(int16_t m) { return m < 1 ? 1 : m; }

struct RegionDeleter {
    void operator()(gdi::Region* r) const { gdi::DeleteObject(r); }
};
struct BrushDeleter {
    void operator()(gdi::Brush* b) const { gdi::DeleteObject(b); }
};
using RegionPtr = std::unique_ptr<gdi::Region, RegionDeleter>;
using BrushPtr = std::unique_ptr<gdi::Brush, BrushDeleter>;

}  // namespace canvas_util
