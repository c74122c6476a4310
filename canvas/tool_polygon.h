// The polygon (CanvasOp 3): a manual polygon clicked vertex by vertex from the snapshot DIBwork2
// and closed by a right click, or an automatic regular polygon or star centred on a click
// (PolygonDrawMethod 1). The vertices (PolygonPoints) and the drawing are the canvas's.
#pragma once

#include "canvas/CanvasTool.h"

class PolygonTool final : public CanvasTool {
public:
    explicit PolygonTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "POLYGON", .takesRightPress = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    bool AbortShape() override;
    void Reset() override { Active = FirstClick = false; }
    // The manual polygon is given up: the image as it was before its first click.
    void Abort();
    bool Active = false;      // a manual polygon is being clicked
    bool FirstClick = false;  // its first press waits for its release

private:
    void ManualPress(int Button, float X, float Y);
};
