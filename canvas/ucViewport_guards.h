// Small helpers shared by the canvas's topic files: the zoom as a divisor, owners of the
// platform's regions and brushes and a busy flag held for a scope, so that none outlives an early
// return.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"

namespace canvas_util {

// Draw modes and pen styles of the outlines and marquees.
constexpr int kInvert = gdi::R2_NOT, kCopyPen = gdi::R2_COPYPEN;
constexpr int kSolid = gdi::PS_SOLID, kDot = gdi::PS_DOT;
// The shift bits of a mouse event that a plain press leaves clear.
constexpr int kShiftCtrlAlt = forms::vbShiftMask | forms::vbCtrlMask | forms::vbAltMask;
constexpr double kTwoPi = 6.28318530718;
// A colour (red in the low byte) as the 32-bit pixel it is stored as (blue in the low byte).
inline uint32_t ToPixel(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The striped 8 x 8 marquee patterns: rows top to bottom, the most significant bit leftmost,
// set = white.
constexpr uint8_t kRgnBrushRows[4][8] = {
    {0x70, 0xE1, 0xC3, 0x87, 0x0E, 0x1C, 0x38, 0x70},
    {0x87, 0x0E, 0x1C, 0x38, 0x70, 0xE1, 0xC3, 0x87},
    {0xC3, 0x87, 0x0E, 0x1C, 0x38, 0x70, 0xE1, 0xC3},
    {0x3C, 0x78, 0xF1, 0xE3, 0xC7, 0x8F, 0x1E, 0x3C},
};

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
