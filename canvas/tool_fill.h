// The fill (CanvasOp 2): a release floods the area of the clicked colour with ColorToUse in the
// chosen FillPattern (solid, the two dot tiles, six hatches or the custom pattern). It asks for an
// undo step only when a pixel changed.
#pragma once

#include "canvas/CanvasTool.h"

class clsDIB;

class FillTool final : public CanvasTool {
public:
    explicit FillTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "FILL", .actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;

private:
    // The 24 x 24 dot tile `index` (drawn into the canvas's pattern picture at its first use).
    bool LoadPatternTile(int index, clsDIB& tile);
};
