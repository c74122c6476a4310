// Stand-ins behind the tool frame. The paint tools' entry points do nothing until each tool is
// built; the region steps do the least the region tools rely on, until they call the region
// side's own services (lifting, outlines, lasso cut) instead.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/ucViewport.h"
#include "platform/basic/numeric.h"

namespace {

int32_t MagOf(int16_t m) { return m < 1 ? 1 : m; }

// The allowed range of a region's top-left along one axis: most of it may leave the image,
// but 8 pixels (4 for small regions) stay over it.
void RangeOf(int32_t size, int32_t imageSize, float& lo, float& hi) {
    const int32_t mn = size >= 9 ? 8 - size : (size >= 5 ? 4 - size : 0);
    lo = static_cast<float>(mn);
    hi = static_cast<float>(std::abs(mn) + imageSize - size);
}

}  // namespace

// ---- region steps ----

void ucViewport::ToolPrepareRegionDragging() {
    ToolNormalizeDragRect();
    const int32_t m = MagOf(m_Magnify);
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t x1 = basic::IDiv(basic::CLng(DragX1), m) + VisibleStartX;
    const int32_t y1 = basic::IDiv(basic::CLng(DragY1), m) + VisibleStartY;
    const int32_t w = basic::IDiv(basic::CLng(DragX2 - DragX1), m) + 1;
    const int32_t h = basic::IDiv(basic::CLng(DragY2 - DragY1), m) + 1;
    if (w < 1 || h < 1 || !DIB.DIBhDIB()) return;
    if (!DIBregion.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return;
    DIB.PaintFromDIBtoDIB(DIB, DIBregion, 0, 0, w, h, x1, y1);
    RangeOf(w, DIB.DIBWidth(), RegionMinX, RegionMaxX);
    RangeOf(h, DIB.DIBHeight(), RegionMinY, RegionMaxY);
    RegionLeft = DragX1;
    RegionTop = DragY1;
    m_RegionMoveReady = true;
    StartMarquee();
}

void ucViewport::ToolUpdateRegionDragging() {}

void ucViewport::ToolNormalizeDragRect() {
    if (DragX2 < DragX1) std::swap(DragX1, DragX2);
    if (DragY2 < DragY1) std::swap(DragY1, DragY2);
}

void ucViewport::ToolClampDragRect() {
    const float b = std::min(std::fabs(static_cast<float>(basic::CLng(DragX2 - DragX1))),
                             std::fabs(static_cast<float>(basic::CLng(DragY2 - DragY1))));
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    DragX2 = DragX1 + b * sign(DragX2 - DragX1);
    DragY2 = DragY1 + b * sign(DragY2 - DragY1);
    DragX2 = static_cast<float>(SnapToGrid(DragX2));
    DragY2 = static_cast<float>(SnapToGrid(DragY2));
}

void ucViewport::ToolSetRegionPosition(float x, float y) {
    RegionLeft = x;
    RegionTop = y;
    GrabOffsetX = GrabOffsetY = 0;
}

void ucViewport::ToolShowFloatingRegion() {}

void ucViewport::ToolDrawLassoPath() {}

bool ucViewport::ToolCutLassoRegion() {
    if (LassoPointCount <= 2) return false;
    int32_t x1 = LassoPoints[0].x, y1 = LassoPoints[0].y, x2 = x1, y2 = y1;
    for (int32_t i = 1; i < LassoPointCount; ++i) {
        x1 = std::min(x1, LassoPoints[i].x);
        y1 = std::min(y1, LassoPoints[i].y);
        x2 = std::max(x2, LassoPoints[i].x);
        y2 = std::max(y2, LassoPoints[i].y);
    }
    const int32_t m = MagOf(m_Magnify);
    if ((x2 - x1) / m + 1 < 10 || (y2 - y1) / m + 1 < 10) return false;
    DragX1 = static_cast<float>(x1);
    DragY1 = static_cast<float>(y1);
    DragX2 = static_cast<float>(x2);
    DragY2 = static_cast<float>(y2);
    ToolPrepareRegionDragging();
    StopMarquee();
    return m_RegionMoveReady;
}

void ucViewport::ToolReleaseRegion() {
    StopMarquee();
    m_RegionMoveReady = m_RegionPastedOrMoved = m_PasteOn = m_PasteOnText = false;
    m_RegionTransparent = m_RegionTranslucent = m_TranslucentTransparent = false;
    RegionPressed = LassoMade = false;
}

void ucViewport::ToolDrawLineRubberBand() {}

// ---- paint tools ----

void ucViewport::PaintToolDown(int, int, float, float) {}
void ucViewport::PaintToolMove(int, int, float, float) {}
void ucViewport::PaintToolUp(int, int, float, float) {}
void ucViewport::EraseToolDown(int, int, float, float) {}
void ucViewport::EraseToolMove(int, int, float, float) {}
void ucViewport::EraseToolUp(int, int, float, float) {}
void ucViewport::FillToolUp(int, int, float, float) {}
void ucViewport::PolygonToolDown(int, int, float, float) {}
void ucViewport::PolygonToolMove(int, int, float, float) {}
void ucViewport::PolygonToolUp(int, int, float, float) {}
void ucViewport::LineToolDown(int, int, float, float) {}
void ucViewport::LineToolMove(int, int, float, float) {}
void ucViewport::LineToolUp(int, int, float, float) {}
void ucViewport::ArcToolDown(int, int, float, float) {}
void ucViewport::ArcToolMove(int, int, float, float) {}
void ucViewport::ArcToolUp(int, int, float, float) {}
void ucViewport::BezierToolDown(int, int, float, float) {}
void ucViewport::BezierToolMove(int, int, float, float) {}
void ucViewport::BezierToolUp(int, int, float, float) {}
void ucViewport::BezierToolPlaceNode(int, int32_t, int32_t) {}
void ucViewport::StampToolUp(int, int, float, float) {}
void ucViewport::SprayToolDown(int, int, float, float) {}
void ucViewport::SprayToolMove(int, int, float, float) {}
void ucViewport::SprayToolUp(int, int, float, float) {}
void ucViewport::ReplaceColorToolUp(int, int, float, float) {}
void ucViewport::FilterPixelsToolDown(int, int, float, float) {}
void ucViewport::FilterPixelsToolMove(int, int, float, float) {}
void ucViewport::FilterPixelsToolUp(int, int, float, float) {}
