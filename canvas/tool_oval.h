// The oval, outlined or filled (CanvasOp 9 and 10): a normal oval inscribed in the dragged box, or
// a rotated oval along the drag line (OvalType 1), drawn on the release. The pixel routines it
// draws with are the canvas's (ucViewport_tools_oval.cpp).
#pragma once

#include "canvas/CanvasTool.h"

class OvalTool final : public CanvasTool {
public:
    explicit OvalTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "OVAL", .reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    // A normal oval may be dragged past the display box's edge, unless the host forbids it mid-drag.
    Outside MoveOutside() override;
    void Reset() override { Drawing = false; }
    bool Busy() const override { return Drawing; }

private:
    bool Drawing = false;  // between a left press and its release
};
