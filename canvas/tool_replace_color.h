// Replace colour (CanvasOp 16): a release turns every pixel of the clicked colour, as shown, into
// ColorToUse, and asks for an undo step only when a pixel changed.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class ReplaceColorTool final : public CanvasTool {
public:
    explicit ReplaceColorTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "REPLACE", .actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    // Every pixel of oldColor becomes newColor (colour values 0x00BBGGRR, the fourth byte kept);
    // true when a pixel changed.
    bool ReplaceAll(uint32_t oldColor, uint32_t newColor);
};
