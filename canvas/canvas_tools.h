// The canvas's tools, one class each; RegisterCanvasTools (canvas_tools.cpp) puts them in the
// table by tool code. A tool reaches the canvas's image, views and drawing routines through
// `canvas`; what it alone needs between its events it keeps in itself.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"
#include "canvas/tool_arc.h"
#include "canvas/tool_bezier.h"
#include "canvas/tool_glass.h"
#include "canvas/tool_lasso.h"
#include "canvas/tool_line.h"
#include "canvas/tool_oval.h"
#include "canvas/tool_paint.h"
#include "canvas/tool_polygon.h"
#include "canvas/tool_rectangle.h"
#include "canvas/tool_region.h"
#include "canvas/tool_spray.h"
#include "canvas/ucViewport.h"

// Fill, stamp and replace colour (ucViewport_tools_fill.cpp).
class FillTool final : public CanvasTool {
public:
    explicit FillTool(ucViewport& v) : CanvasTool(v, {.cursor = "FILL", .actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
};

class StampTool final : public CanvasTool {
public:
    explicit StampTool(ucViewport& v) : CanvasTool(v, {.cursor = "STAMP", .actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};

class ReplaceColorTool final : public CanvasTool {
public:
    explicit ReplaceColorTool(ucViewport& v)
        : CanvasTool(v, {.cursor = "REPLACE", .actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
};

// Filter pixels (ucViewport_tools_filterpx.cpp): smooths, brightens or darkens a disc around the
// path. Every dab reads the stroke's snapshot, so passing twice within one stroke filters once.
class FilterPixelsTool final : public CanvasTool {
public:
    explicit FilterPixelsTool(ucViewport& v) : CanvasTool(v, {.cursor = "FILTERPIXELS"}) {}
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

// Hand scroll (ucViewport_tools_nav.cpp): drags the view, reports clicks when asked, and moves
// the pointer a pixel on Ctrl+arrow while the crosshair shows.
class HandTool final : public CanvasTool {
public:
    explicit HandTool(ucViewport& v)
        : CanvasTool(v, {.reportsPointOfClick = true, .releaseAfterAnyPress = true, .middleStaysMiddle = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void Hover(int Button, int Shift, float X, float Y) override;
    Outside MoveOutside() override;
    void KeyUp(int& KeyCode, int Shift) override;
    void ShowCursor(float x, float y) override;
    bool Released = false;  // a release came; a press that waits on queued events reads it

private:
    void NudgePointer(int KeyCode);
};

// The colour picker (ucViewport_tools_nav.cpp): the clicked colour as the first, with Shift the
// second colour.
class ColorPickerTool final : public CanvasTool {
public:
    explicit ColorPickerTool(ucViewport& v)
        : CanvasTool(v, {.cursor = "COLORPICKER", .actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};

// Puts the program's tools in the table; CanvasTools() runs it at its first use.
void RegisterCanvasTools();
