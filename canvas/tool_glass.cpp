// The glass tool's mouse: grab and drag the lens, put it where the right button presses, take it
// away with the left button outside it.
#include "canvas/tool_glass.h"

#include "canvas/ToolCanvas.h"
#include "platform/basic/numeric.h"

void GlassTool::Press(int Button, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!v.DIBwork2.DIBhDIB()) return;
    // The box is tested first, then the oval, so a press in a corner of the box counts as outside
    // the lens.
    const bool inside = v.DragX1 <= X && X <= v.DragX2 && v.DragY1 <= Y && Y <= v.DragY2 && v.PointInOvalRegion(X, Y);
    const int m = v.Magnify() < 1 ? 1 : v.Magnify();
    if (inside) {
        // The offset runs from the start of the image pixel under the pointer to the lens's left
        // edge. With m = 4, X = 42 and RegionLeft = 30 it is 30 - 40 = -10, which Move adds to
        // each new X.
        v.GrabOffsetX = v.RegionLeft - static_cast<float>(m * (basic::CLng(X) / m));
        v.GrabOffsetY = v.RegionTop - static_cast<float>(m * (basic::CLng(Y) / m));
        Dragging = true;
    } else if (Button & forms::vbRightButton) {
        // Centres the lens on the pointer. A width of 100 at X = 200 spans 150 to 249; the far
        // edge is inclusive, hence the - 1 below.
        v.DragX1 = X - v.GlassWidth / 2.0f;
        v.DragY1 = Y - v.GlassHeight / 2.0f;
        v.DragX2 = v.DragX1 + v.GlassWidth - 1;
        v.DragY2 = v.DragY1 + v.GlassHeight - 1;
        v.RegionLeft = v.DragX1;
        v.RegionTop = v.DragY1;
        v.GrabOffsetX = v.GrabOffsetY = 0;
        v.RenderGlass();
    } else if (Button & forms::vbLeftButton) {
        // The host is told last, when the canvas has already gone over to the hand and dropped the
        // glass.
        v.SetCanvasOp(CanvasOpHandScroll);
        v.SetGlassMode(false);
        v.NotifyCancelGlassOp.Raise();
    }
}

void GlassTool::Move(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Dragging || !v.DIB.DIBhDIB() || !v.DIBwork2.DIBhDIB()) return;
    // Outside the display box the lens stays where it was, but the drag goes on and resumes when
    // the pointer returns.
    if (X < 0 || Y < 0 || X >= v.picDisp.ScaleWidth() || Y >= v.picDisp.ScaleHeight()) return;
    // An image smaller than the lens in either direction leaves no room to move it.
    if (v.DIB.DIBWidth() < v.GlassWidth || v.DIB.DIBHeight() < v.GlassHeight) return;
    int32_t vx = 0, vy = 0;
    v.GetVisibleStartInfo(vx, vy);
    const float m = v.Magnify() < 1 ? 1.0f : v.Magnify();
    float x = v.GrabOffsetX + X, y = v.GrabOffsetY + Y;
    if (x < m * v.RegionMinX) x = m * v.RegionMinX;
    // RegionMaxX is in image pixels and x in view pixels. With m = 2, vx = 100 and RegionMaxX =
    // 300, x stops at (300 - 100) * 2 = 400.
    if (x / m + vx > v.RegionMaxX) x = (v.RegionMaxX - vx) * m;
    if (y < m * v.RegionMinY) y = m * v.RegionMinY;
    if (y / m + vy > v.RegionMaxY) y = (v.RegionMaxY - vy) * m;
    v.RegionLeft = x;
    v.RegionTop = y;
    v.DragX1 = x;
    v.DragY1 = y;
    v.DragX2 = v.DragX1 + v.DIBwork2.DIBWidth() - 1;
    v.DragY2 = v.DragY1 + v.DIBwork2.DIBHeight() - 1;
    v.RenderGlass();
}

// Any button's release ends the drag, and the lens stays where the last move drew it.
void GlassTool::Release(int, int, float, float) { Dragging = false; }

// Over the lens the drag cursor, elsewhere the arrow.
void GlassTool::ShowCursor(float x, float y) {
    ToolCanvas& v = canvas;
    v.picDisp.SetMousePointer(forms::vbCustom);
    // This is the test Press uses, so the drag cursor shows just where a press would grab the
    // lens.
    const bool inside = v.DragX1 <= x && x <= v.DragX2 && v.DragY1 <= y && y <= v.DragY2;
    if (inside && v.PointInOvalRegion(x, y)) v.ApplyCursor("REGIONDRAG");
    else v.ClearPointerIcon();
}
