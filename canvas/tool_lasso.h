// The lasso (CanvasOp 15): a free path, straight pieces with Shift, closed on its first point and
// cut into a floating region that the tool then drags, moves by a right click or puts down.
// The cut, the outline and the region itself are the canvas's (ucViewport_lasso.cpp).
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class LassoTool final : public CanvasTool {
public:
    explicit LassoTool(ToolCanvas& v) : CanvasTool(v, {}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void KeyUp(int& KeyCode, int Shift) override;
    void ShowCursor(float x, float y) override;
    void Reset() override { Drawing = StraightPending = false; }
    bool Drawing = false;          // the path grows with the moves
    bool StraightPending = false;  // a straight band waits for the release of Shift

private:
    // The points of a dragged region's lasso follow it.
    void ShiftPoints(int32_t dx, int32_t dy);
};
