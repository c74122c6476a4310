// The magnifying glass (CanvasOp 18): a press inside the lens grabs it and the moves drag it; a
// right press elsewhere puts it there, a left one takes the glass away. The lens itself and its
// drawing are the canvas's (ucViewport_glass.cpp), since the canvas shows and hides it with the tool.
#pragma once

#include "canvas/CanvasTool.h"

class GlassTool final : public CanvasTool {
public:
    explicit GlassTool(ToolCanvas& v) : CanvasTool(v, {.takesRightPress = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void ShowCursor(float x, float y) override;
    void Reset() override { Dragging = false; }
    bool Dragging = false;  // the lens follows the pointer
};
