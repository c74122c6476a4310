// The stamp (CanvasOp 13): a release lays the stamp picture through its mask, centred on the
// pointer or from its top-left corner (StampTopleft); StampStyle 1 and 2 imprint it as an
// embossed or engraved relief at StampTextureWeight. Without a stamp it raises NoStamp. It asks
// for an undo step only when a pixel changed.
#pragma once

#include "canvas/CanvasTool.h"

class StampTool final : public CanvasTool {
public:
    explicit StampTool(ToolCanvas& v) : CanvasTool(v, {.cursor = "STAMP", .actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};
