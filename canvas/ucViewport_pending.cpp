// Stand-ins for members whose topics (the Bezier and arc tools) have files of their own that
// are written separately. Each stand-in does the least its callers here rely on; delete it
// when its real definition arrives.
#include "canvas/ucViewport.h"

void ucViewport::ArcAbort() { ArcPointCount = 0; }
bool ucViewport::ArcInProgress() const { return m_CanvasOp == CanvasOpArc && ArcPointCount > 0; }
