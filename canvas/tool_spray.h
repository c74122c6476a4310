// The spray (CanvasOp 14): bursts of random dots round the pointer while the button is held, in
// ColorToUse at SprayDensity and SprayTranslucencyPercent. The release asks for an undo step only
// when a burst changed the image.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class SprayTool final : public CanvasTool {
public:
    explicit SprayTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "SPRAY"}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    // A stroke left open stays so until the next press closes it.
    void Reset() override { Spraying = false; }
    bool Busy() const override { return Spraying; }

private:
    // One burst round image pixel (x, y) for a brush of that size.
    void Burst(int32_t x, int32_t y, int32_t size, int16_t density, int16_t opacityPercent);
    bool Spraying = false;    // between a press and its release
    bool StrokeOpen = false;  // the press opened a stroke for the release to close
    bool Changed = false;     // a burst of this stroke changed a pixel
};
