// Stand-ins for members whose topics (floating regions, marquee, lasso, glass, grips, rulers,
// file drop, the tools) have files of their own that are written separately. Each stand-in
// does the least its callers here rely on; delete it when its real definition arrives.
#include "canvas/ucViewport.h"

void ucViewport::StopMarquee() { Timer1.SetEnabled(false); }
void ucViewport::StartMarquee() {}
void ucViewport::DrawRegionRubberBand(bool) {}
void ucViewport::AdjustRegionForNewOrigin(int32_t, int32_t) {}
void ucViewport::ShiftRegionOnScroll(int32_t, int32_t) {}
bool ucViewport::PointInOvalRegion(float x, float y) {
    if (!(DragX1 <= x && x <= DragX2 && DragY1 <= y && y <= DragY2)) return false;
    const double a = (DragX2 - DragX1) / 2.0, b = (DragY2 - DragY1) / 2.0;
    if (a <= 0 || b <= 0) return false;
    const double dx = (x - (DragX1 + a)) / a, dy = (y - (DragY1 + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}
bool ucViewport::PointInLasso(float, float) { return false; }
void ucViewport::ShowBezierNodes(bool show) {
    for (int i = 0; i < 4; ++i) imgNode[i].SetVisible(show);
}
void ucViewport::updateBezierNodePositions() {}
void ucViewport::ArcAbort() { ArcPointCount = 0; }
bool ucViewport::ArcInProgress() const { return m_CanvasOp == CanvasOpArc && ArcPointCount > 0; }
void ucViewport::UpdateRegionDragging_Process_Translucent() { m_TranslucencyPending = false; }
void ucViewport::Timer1_Timer() {}
void ucViewport::DrawDashedRectMarquee(int32_t, int32_t, int32_t, int32_t) {
    if (MarqueePhase > 1) MarqueePhase = 0;
    ++MarqueePhase;
}
void ucViewport::DrawOvalMarquee(int32_t, int32_t, int32_t, int32_t) {
    if (MarqueePhase > 3) MarqueePhase = 0;
    ++MarqueePhase;
}
