// The line (CanvasOp 4): one straight line per press, drag and release in the look LineType
// names; Shift, Ctrl or Alt keep it level or upright near those directions. The patterned, arrow
// and wavy lines are drawn by the canvas's routines (ucViewport_tools_line.cpp).
#pragma once

#include "canvas/CanvasTool.h"

class LineTool final : public CanvasTool {
public:
    explicit LineTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "LINE", .reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Reset() override { Drawing = false; }
    bool Busy() const override { return Drawing; }

private:
    bool Drawing = false;  // between a press and its release
};
