// Hand scroll (CanvasOp 20): drags the view while a scroll bar shows and the image is not fitted,
// reports left and right clicks when the host asks, and moves the pointer a pixel on Ctrl+arrow
// while the crosshair shows.
#pragma once

#include "canvas/CanvasTool.h"

class HandTool final : public CanvasTool {
public:
    explicit HandTool(ToolCanvas& v)
        : CanvasTool(v, {.reportsPointOfClick = true, .releaseAfterAnyPress = true, .middleStaysMiddle = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Hover(int Button, int Shift, float X, float Y) override;
    Outside MoveOutside() override;
    void KeyUp(int& KeyCode, int Shift) override;
    void ShowCursor(float x, float y) override;
    void Reset() override { Dragging = false; }
    bool Dragging = false;  // the view follows the pointer
    bool Released = false;  // a release came; a press that waits on queued events reads it

private:
    void NudgePointer(int KeyCode);
};
