// The colour picker (CanvasOp 17): the clicked colour as shown becomes the first colour, with
// Shift the second (the host is told through NotifyClickData).
#pragma once

#include "canvas/CanvasTool.h"

class ColorPickerTool final : public CanvasTool {
public:
    explicit ColorPickerTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "COLORPICKER", .actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};
