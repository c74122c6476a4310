// The rectangle, outlined or filled (CanvasOp 7 and 8): a band while dragging, drawn on the
// release in the style RectangleType names (plain, three roundings, rotated). The pixel routines
// it draws with are the canvas's (ucViewport_tools_rect.cpp).
#pragma once

#include "canvas/CanvasTool.h"

class RectangleTool final : public CanvasTool {
public:
    explicit RectangleTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "RECTANGLE", .reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Reset() override { Drawing = false; }
    bool Busy() const override { return Drawing; }

private:
    bool Drawing = false;  // between a left press and its release
};
