// Filter pixels (CanvasOp 19): smooths, brightens or darkens a disc around the path
// (FilterPixelsType, FilterPixelsWeight, BrushSize). Every dab reads the stroke's snapshot, so
// passing twice within one stroke filters once. The release asks for an undo step only when the
// stroke changed the image.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"

class FilterPixelsTool final : public CanvasTool {
public:
    explicit FilterPixelsTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "FILTERPIXELS"}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    // Smooth (type 0), brighten (1) or darken (2) the disc of that diameter round image pixel
    // (x, y) at weight 0 "Heavier" .. 3 "Light", reading the snapshot and writing the image.
    void Dab(int32_t x, int32_t y, int32_t diameter, int32_t type, int32_t weight);
    void Reset() override { InProgress = false; }
    bool InProgress = false;  // between a press and its release

private:
    bool StrokeBegun = false;  // the press opened a stroke for the release to close
    void DabAtBrush(int32_t x, int32_t y);
};
