// Small helpers shared by the canvas's topic files: the zoom as a divisor, owners of the
// platform's regions and brushes and a busy flag held for a scope, so that none outlives an early
// return.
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

// Sets a busy flag for the life of the object and clears it however the scope ends.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace canvas_util
