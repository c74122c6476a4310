// Stand-ins for members whose topics (floating regions, marquee, lasso, glass, grips, rulers,
// file drop, the tools) have files of their own that are written separately. Each stand-in
// does the least its callers here rely on; delete it when its real definition arrives.
#include <algorithm>

#include "canvas/ucViewport.h"
#include "core/ArrayView2D.h"

void ucViewport::StopMarquee() { Timer1.SetEnabled(false); }
void ucViewport::StartMarquee() {}
void ucViewport::DrawRegionRubberBand(bool) {}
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
void ucViewport::picDisp_MouseDown(int Button, int Shift, float X, float Y) {
    if (m_CanvasOp != CanvasOpGlass || !DIB.DIBhDIB()) return;
    DispMeasureClear.Raise();
    GlassMouseDown(Button, Shift, X, Y);
}
void ucViewport::picDisp_MouseMove(int Button, int Shift, float X, float Y) {
    MoveRulerMarkers(X, Y);
    if (!DIB.DIBhDIB()) return;
    if (m_CanvasOp == CanvasOpGlass) GlassMouseMove(Button, Shift, X, Y);
    SetToolCursor(X, Y);
    PointerOverCanvas = true;
}
void ucViewport::picDisp_MouseUp(int Button, int Shift, float X, float Y) {
    if (m_CanvasOp == CanvasOpGlass) GlassMouseUp(Button, Shift, X, Y);
}
void ucViewport::picDisp_KeyUp(int&, int) {}
void ucViewport::Timer1_Timer() {}
// The ellipse of the box filled with inColor; the outline helper's own versions replace these.
void ucViewport::CutRegionOval(clsDIB& inDIB, int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2,
                               int64_t inColor) {
    if (!inDIB.DIBhDIB()) return;
    const uint32_t c = static_cast<uint32_t>(inColor < 0 ? 0 : inColor) & 0xFFFFFF;
    gdi::HBRUSH brush = gdi::CreateSolidBrush(c);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, c);
    if (brush && pen) {
        gdi::HGDIOBJ ob = gdi::SelectObject(inDIB.DIBhDC(), brush);
        gdi::HGDIOBJ op = gdi::SelectObject(inDIB.DIBhDC(), pen);
        gdi::Ellipse(inDIB.DIBhDC(), std::max(inX1, 0), std::max(inY1, 0), std::min(inX2, inDIB.DIBWidth()),
                     std::min(inY2, inDIB.DIBHeight()));
        gdi::SelectObject(inDIB.DIBhDC(), ob);
        gdi::SelectObject(inDIB.DIBhDC(), op);
    }
    if (brush) gdi::DeleteObject(brush);
    if (pen) gdi::DeleteObject(pen);
}
void ucViewport::ClearAreasOutsideImageShape(clsDIB& inDIB, clsDIB& inDIBmask, int64_t inColor) {
    if (!inDIB.DIBhDIB() || !inDIBmask.DIBhDIB() || inDIB.DIBWidth() != inDIBmask.DIBWidth() ||
        inDIB.DIBHeight() != inDIBmask.DIBHeight())
        return;
    const uint32_t c = static_cast<uint32_t>(inColor < 0 ? 0 : inColor);
    const uint32_t bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    PixelView img, mask;
    MapDIBPixels(img, inDIB);
    MapDIBPixels(mask, inDIBmask);
    for (int32_t y = 0; y < inDIB.DIBHeight(); ++y)
        for (int32_t x = 0; x < inDIB.DIBWidth(); ++x)
            if (mask(x, y) & 0xFFFFFF) img(x, y) = (img(x, y) & 0xFF000000u) | bgr;
}
