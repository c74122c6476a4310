// Lets the text code add glyph outlines to an open path.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <cstdint>

namespace gdi {

// Appends points in device coordinates with PT_MOVETO / PT_LINETO / PT_BEZIERTO types, a type
// or'ed with PT_CLOSEFIGURE closing its figure. Ignored unless a path is open.
void PathAddPoints(DeviceContext& dc, const POINT* pts, const uint8_t* types, int n);

}  // namespace gdi
