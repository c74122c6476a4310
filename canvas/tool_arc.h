// The arc through three points (CanvasOp 5): two clicks place the ends, a third press (and drag)
// the point the arc passes through; the release draws it, with Shift its chord too. The points
// (ArcPoints, ArcCircle) and the drawing are the canvas's (ucViewport_tools_arc.cpp).
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class ArcTool final : public CanvasTool {
public:
    explicit ArcTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "ARC", .reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    bool AbortShape() override;
    void Reset() override { PointCount = 0; }
    // The ends placed so far are dropped.
    void Abort();
    int16_t PointCount = 0;  // the clicks placed: 1 the start, 2 both ends
    bool Dragging = false;   // the through-point follows the pointer
};
