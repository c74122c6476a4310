// The Bezier curve, open or filled (CanvasOp 6): a dragged start line becomes a cubic curve with
// four draggable nodes; every node move redraws the curve from the snapshot taken before it
// (DIBwork2); a right press accepts it. The node controls and the curve's points (BezierPoints)
// are the canvas's, which shows, moves and scrolls them.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class BezierTool final : public CanvasTool {
public:
    explicit BezierTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "BEZIERSTART", .takesRightPress = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void ShowCursor(float x, float y) override;
    bool AbortShape() override;
    void Reset() override { Active = Dragging = false; }
    // The curve not accepted is taken off the image, its nodes hidden.
    void Abort();
    // Node Index dropped at image pixel (ImageX, ImageY): the curve follows.
    void PlaceNode(int Index, int32_t ImageX, int32_t ImageY);
    bool Active = false;  // a curve with its nodes waits for acceptance

private:
    void DrawCurve();
    bool Dragging = false;  // the start line is being dragged
};
