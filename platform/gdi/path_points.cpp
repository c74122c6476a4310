// Appending points to a context's open path.
#include "platform/gdi/path_internal.h"

namespace gdi {

void PathAddPoints(DeviceContext& dc, const POINT* pts, const uint8_t* types, int n) {
    if (dc.path.state != Path::Open || !pts || !types || n <= 0) return;
    dc.path.pts.insert(dc.path.pts.end(), pts, pts + n);
    dc.path.types.insert(dc.path.types.end(), types, types + n);
}

}  // namespace gdi
