// The Bezier curve's nodes: four small pictures over the canvas, dragged to the curve's points.
// The tool's press, move and release are in tool_bezier.cpp.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "canvas/tool_bezier.h"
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

bool ucViewport::BezierInProgress() const {
    const BezierTool* tool = Tool<BezierTool>(CanvasOpBezier);
    return m_CanvasOp == CanvasOpBezier && tool && tool->Active;
}

void ucViewport::BezierAbort() {
    if (BezierTool* tool = Tool<BezierTool>(CanvasOpBezier)) tool->Abort();
    else ShowBezierNodes(false);
}
