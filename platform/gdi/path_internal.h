// Path building shared by the files that add figures to a context's open path.
#pragma once

#include "platform/gdi/gdi_internal.h"

namespace gdi {

// Appends points (device coordinates) with their PT_* types to the open path of `dc`;
// does nothing when no path is open.
void PathAddPoints(DeviceContext& dc, const POINT* pts, const uint8_t* types, int n);

}  // namespace gdi
