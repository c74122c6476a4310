// Regions: construction from shapes, set operations, filling and testing.
#include "platform/gdi/gdi_internal.h"

namespace gdi {

bool RegionContains(const Region& r, int x, int y) {
    for (const RECT& rc : r.rects)
        if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return true;
    return false;
}

void RegionCombine(Region& out, const Region& a, const Region& b, int mode) {
    // Placeholder until the band algebra lands: only what the clip code needs today.
    if (mode == RGN_COPY) { out.rects = a.rects; out.UpdateBox(); return; }
    out.rects = a.rects;
    out.UpdateBox();
}

}  // namespace gdi
