// The paint brush and the eraser (CanvasOp 0 and 1). The pen styles draw round dots on a pen
// surface copied into DIB at the release; the dab styles stamp the brush engine's tips at every
// pixel step; the custom brush lays its picture through its mask. The pen surface, the stroke's
// area and the custom dab are the canvas's (ucViewport_tools_paint.cpp), shared by both tools.
// Only a stroke that changed DIB asks for an undo step.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class PaintTool final : public CanvasTool {
public:
    explicit PaintTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "PAINT"}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    // After each move the next line starts where the stroke ended.
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Reset() override { Painting = false; }
    bool Busy() const override { return Painting; }

private:
    void Drag(int Button, int Shift, float X, float Y);
    bool Painting = false;  // between a press and its release
    int16_t Group = 0;      // the press's PaintGroupCode: pen, dab or custom brush
    bool StrokeBegun = false;  // the press opened a stroke for the release to close
};

class EraseTool final : public CanvasTool {
public:
    explicit EraseTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "ERASE"}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Reset() override { Erasing = false; }
    bool Erasing = false;  // between a press and its release

private:
    void Drag(int Button, int Shift, float X, float Y);
    bool StrokeBegun = false;  // the press opened a stroke for the release to close
};
