// The Bezier tool: a dragged start line becomes a cubic curve with four draggable nodes; every
// node move redraws the curve from the snapshot taken before it; a right click accepts it.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "canvas/ucViewport.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;

namespace {

using canvas_util::MagOf;

constexpr uint32_t kNodeRed = 0x0000FF, kNodeWhite = 0xFFFFFF;

// Pixels of 32-bit sections are blue, green, red, fourth byte.
using canvas_util::ToPixel;

// The node picture: a red square n pixels wide with a white diamond in its middle.
imaging::Picture MakeNodePicture(int n) {
    const int c = n / 2;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(n, n, &bits);
    if (!bmp || !bits) return {};
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[y * n + x] = ToPixel(std::abs(x - c) + std::abs(y - c) <= 2 ? kNodeWhite : kNodeRed);
    return imaging::Picture::FromBitmap(bmp);
}

// Image pixel of a canvas value: the whole part of value / Magnify plus the visible start.
int32_t ImageOf(int32_t v, int32_t M, int32_t start) {
    return int32_t(std::trunc(double(float(v) / float(M)))) + start;
}

// A GDI object selected for a scope, deleted after it is deselected.
template <class T>
struct Selected {
    gdi::HDC dc;
    T obj;
    gdi::HGDIOBJ old = nullptr;
    Selected(gdi::HDC d, T o) : dc(d), obj(o) {
        if (obj) old = gdi::SelectObject(dc, obj);
    }
    ~Selected() {
        if (old) gdi::SelectObject(dc, old);
        if (obj) gdi::DeleteObject(obj);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
};

}  // namespace

// ---- nodes ----

void ucViewport::PrepareBezierNodes() {
    if (BezierNodesReady) return;
    BezierNodesReady = true;
    const imaging::Picture pic = MakeNodePicture(kBezierNodeSize);
    for (int i = 0; i < 4; ++i) {
        imgNode[i].SetPicture(pic);
        imgNode[i].Move(0, 0, forms::PixelsToTwips(kBezierNodeSize), forms::PixelsToTwips(kBezierNodeSize));
        imgNode[i].MouseMove.Connect([this, i](int b, int s, float x, float y) { imgNode_MouseMove(i, b, s, x, y); });
        imgNode[i].MouseUp.Connect([this, i](int b, int s, float x, float y) { imgNode_MouseUp(i, b, s, x, y); });
        // The node follows the pointer, so the pointer is mostly over a node: there the drag
        // counts as over the canvas point beneath it.
        imgNode[i].DragOver.Connect([this, i](forms::Control& src, float x, float y, int) {
            float cx, cy;
            NodePointOnCanvas(i, x, y, cx, cy);
            picDisp_DragOver(src, cx, cy, forms::vbOver);
        });
        imgNode[i].DragDrop.Connect([this, i](forms::Control& src, float x, float y) {
            float cx, cy;
            NodePointOnCanvas(i, x, y, cx, cy);
            picDisp_DragDrop(src, cx, cy);
        });
    }
}

void ucViewport::NodePointOnCanvas(int Index, float X, float Y, float& cx, float& cy) const {
    // node events are in twips from the node's corner; picDisp's are its pixels
    cx = float(imgNode[Index].Left() + X) / float(forms::TwipsPerPixel);
    cy = float(imgNode[Index].Top() + Y) / float(forms::TwipsPerPixel);
}

void ucViewport::ShowBezierNodes(bool show) {
    PrepareBezierNodes();
    for (int i = 0; i < 4; ++i) imgNode[i].SetVisible(show);
    BezierActive = false;
    BezierDragging = false;
}

void ucViewport::updateBezierNodePositions() {
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    for (int i = 0; i < 4; ++i) {
        const int32_t left = M / 2 + (BezierPoints[i].x - VisibleStartX) * M - 3;
        const int32_t top = M / 2 + (BezierPoints[i].y - VisibleStartY) * M - 3;
        imgNode[i].Move(forms::PixelsToTwips(left), forms::PixelsToTwips(top), imgNode[i].Width(), imgNode[i].Height());
    }
}

void ucViewport::imgNode_MouseMove(int Index, int Button, int, float, float) {
    if (Button == forms::vbLeftButton && Index >= 0 && Index <= 3) imgNode[Index].Drag(forms::vbBeginDrag);
}

void ucViewport::imgNode_MouseUp(int, int, int, float, float) {}

// ---- press, move, release ----

void ucViewport::BezierToolDown(int Button, int, float X, float Y) {
    if (BezierActive) {
        if (Button != forms::vbRightButton) return;  // a press on a node goes to the node
        ShowBezierNodes(false);
        DIBwork2.ClearUp();
        BezierActive = false;
        NotifyBezierStatus.Raise();
        NotifyToPrepareUndo.Raise();
        return;
    }
    BezierDragging = true;
    StrokeX = EndX = CLng(X);
    StrokeY = EndY = CLng(Y);
    SnapPointToGrid(X, Y, 1);
    BandX1 = BandX2 = SnapX;
    BandY1 = BandY2 = SnapY;
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    BezierPoints[0] = GeoPoint{ImageOf(StrokeX, M, VisibleStartX), ImageOf(StrokeY, M, VisibleStartY)};
}

void ucViewport::BezierToolMove(int, int, float X, float Y) {
    if (!BezierDragging) return;
    picDisp.Cls();
    EndX = CLng(X);
    EndY = CLng(Y);
    BandX2 = X;
    BandY2 = Y;
    DrawLineRubberBand(false);
}

void ucViewport::BezierToolUp(int, int, float X, float Y) {
    if (!BezierDragging) return;
    BezierDragging = false;
    PaintVisibleArea();
    GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    const int32_t M = MagOf(m_Magnify);
    BezierPoints[3] = GeoPoint{ImageOf(EndX, M, VisibleStartX), ImageOf(EndY, M, VisibleStartY)};
    if (PointDistance(BezierPoints[0], BezierPoints[3]) < 20) return;
    StraightBezierControls();
    if (!DIB.DIBhDIB()) return;
    if (!DIBwork2.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, 0xFFFFFF)) return;
    DIB.PaintFromDIBtoDIB(DIB, DIBwork2, 0, 0);
    const GeoPoint p0 = BezierPoints[0], p3 = BezierPoints[3];
    if (m_AllowAntialiasing) {
        if (m_BrushSize == 1)
            BitsLineAAThinnest(p0.x, p0.y, p3.x, p3.y, m_ColorToUse, 1, 1);
        else
            DrawSmoothThickLine(p0.x, p0.y, p3.x, p3.y, m_ColorToUse, m_BrushSize, true, false);
    } else {
        DrawThickLineBits(int16_t(p0.x), int16_t(p0.y), int16_t(p3.x), int16_t(p3.y), m_ColorToUse, 1, true);
    }
    ShowBezierNodes(true);
    updateBezierNodePositions();
    PaintVisibleArea();
    BezierActive = true;
    float cx = X, cy = Y;
    SetToolCursor(cx, cy);
}

void ucViewport::BezierToolPlaceNode(int Index, int32_t ImageX, int32_t ImageY) {
    // Nodes exist only while a curve is active; a stray drop has nothing to move.
    if (!BezierActive || Index < 0 || Index > 3) return;
    BezierPoints[Index] = GeoPoint{ImageX, ImageY};
    DrawBezierCurve();
}

// ---- the curve ----

void ucViewport::DrawBezierCurve() {
    if (!DIB.DIBhDIB()) return;
    // Without its snapshot the redraw would wipe the image.
    if (!DIBwork2.DIBhDIB() || DIBwork2.DIBWidth() != DIB.DIBWidth() || DIBwork2.DIBHeight() != DIB.DIBHeight())
        return;
    clsDIB temp;
    if (!temp.CreateBlankDIB(DIB.DIBWidth(), DIB.DIBHeight(), 32, 0xFFFFFF)) return;
    DIBwork2.PaintFromDIBtoDIB(DIBwork2, temp, 0, 0);
    const bool filled = m_BezierType == 1;
    const bool aa = m_AllowAntialiasing;
    const gdi::HDC dc = temp.DIBhDC();
    {
        const int32_t penWidth = filled && aa ? 1 : m_BrushSize;
        if (filled) gdi::BeginPath(dc);
        auto pen = std::make_unique<Selected<gdi::HPEN>>(dc, gdi::CreatePen(gdi::PS_SOLID, penWidth, m_ColorToUse));
        gdi::PolyBezier(dc, BezierPoints, 4);
        if (filled) {
            gdi::EndPath(dc);
            {
                Selected<gdi::HBRUSH> brush(dc, gdi::CreateSolidBrush(m_SecondColor));
                gdi::StrokeAndFillPath(dc);
            }
            if (aa) {
                // the curve again at full width over the fill; the chord follows smooth below
                pen.reset();
                pen = std::make_unique<Selected<gdi::HPEN>>(dc, gdi::CreatePen(gdi::PS_SOLID, m_BrushSize, m_ColorToUse));
                gdi::PolyBezier(dc, BezierPoints, 4);
            }
        }
    }
    temp.PaintFromDIBtoDIB(temp, DIB, 0, 0);
    temp.ClearUp();
    if (filled && aa) {
        const GeoPoint p0 = BezierPoints[0], p3 = BezierPoints[3];
        if (m_BrushSize == 1)
            BitsLineAAThinnest(p0.x, p0.y, p3.x, p3.y, m_ColorToUse, 1, 1);
        else
            DrawSmoothThickLine(p0.x, p0.y, p3.x, p3.y, m_ColorToUse, m_BrushSize, true, false);
    }
}
