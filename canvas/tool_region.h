// The rectangle and oval region tools (CanvasOp 11 and 12): make a selection, lift it, drag it,
// resize it by its edges and drop it. The region steps themselves are the canvas's
// (ucViewport_regions*.cpp), shared with pasting and the lasso; the tool decides which one runs.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class RegionTool final : public CanvasTool {
public:
    explicit RegionTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "REGION", .reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void ShowCursor(float x, float y) override;
    void Reset() override { EdgeKind = 0; }
    int16_t EdgeKind = 0;  // the edge a press took for resizing (RegionResizeEdge), 0 none
};
