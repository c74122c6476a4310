// Stand-ins for members whose topics (floating regions, marquee, lasso, glass, grips, rulers,
// file drop, the tools) have files of their own that are written separately. Each stand-in
// does the least its callers here rely on; delete it when its real definition arrives.
#include "canvas/ucViewport.h"

void ucViewport::AdjustRegionForNewOrigin(int32_t, int32_t) {}
void ucViewport::ShiftRegionOnScroll(int32_t, int32_t) {}
void ucViewport::ShowBezierNodes(bool show) {
    for (int i = 0; i < 4; ++i) imgNode[i].SetVisible(show);
}
void ucViewport::updateBezierNodePositions() {}
void ucViewport::ArcAbort() { ArcPointCount = 0; }
bool ucViewport::ArcInProgress() const { return m_CanvasOp == CanvasOpArc && ArcPointCount > 0; }
void ucViewport::UpdateRegionDragging_Process_Translucent() { m_TranslucencyPending = false; }
