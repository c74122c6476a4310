// The canvas's tools, one class each; RegisterCanvasTools (canvas_tools.cpp) puts them in the
// table by tool code. A tool reaches the canvas's image, views and drawing routines through
// `canvas`; what it alone needs between its events it keeps in itself.
#pragma once

#include <cstdint>

#include "canvas/CanvasTool.h"
#include "canvas/ucViewport.h"

// A tool whose steps are still the canvas's routines in its topic file: the object hands the
// events on. `kStrokeFollows`: after each move the next line starts where the stroke ended.
template <void (ucViewport::*Down)(int, int, float, float), void (ucViewport::*Drag)(int, int, float, float),
          void (ucViewport::*Up)(int, int, float, float), CanvasTool::Traits kTraits = CanvasTool::Traits{},
          bool kStrokeFollows = false>
class CanvasRoutineTool final : public CanvasTool {
public:
    explicit CanvasRoutineTool(ucViewport& v) : CanvasTool(v, kTraits) {}
    void Press(int Button, int Shift, float X, float Y) override { (canvas.*Down)(Button, Shift, X, Y); }
    void Move(int Button, int Shift, float X, float Y) override {
        (canvas.*Drag)(Button, Shift, X, Y);
        if (kStrokeFollows) {
            canvas.PrevX = static_cast<float>(canvas.StrokeX);
            canvas.PrevY = static_cast<float>(canvas.StrokeY);
        }
    }
    void Release(int Button, int Shift, float X, float Y) override { (canvas.*Up)(Button, Shift, X, Y); }
};

constexpr CanvasTool::Traits kToolReportsPoint{.reportsPointOfClick = true};
constexpr CanvasTool::Traits kToolTakesRight{.takesRightPress = true};
// Paint and erase (ucViewport_tools_paint.cpp).
using PaintTool = CanvasRoutineTool<&ucViewport::PaintToolDown, &ucViewport::PaintToolMove, &ucViewport::PaintToolUp,
                                    CanvasTool::Traits{}, true>;
using EraseTool = CanvasRoutineTool<&ucViewport::EraseToolDown, &ucViewport::EraseToolMove, &ucViewport::EraseToolUp,
                                    CanvasTool::Traits{}, true>;
// Spray (ucViewport_tools_fill.cpp).
using SprayTool = CanvasRoutineTool<&ucViewport::SprayToolDown, &ucViewport::SprayToolMove, &ucViewport::SprayToolUp>;
// Polygon (ucViewport_tools_polygon.cpp): the right button closes a manual polygon.
using PolygonTool = CanvasRoutineTool<&ucViewport::PolygonToolDown, &ucViewport::PolygonToolMove,
                                      &ucViewport::PolygonToolUp, kToolTakesRight>;
// Line (ucViewport_tools_line.cpp) and the arc through three points (ucViewport_tools_arc.cpp).
using LineTool =
    CanvasRoutineTool<&ucViewport::LineToolDown, &ucViewport::LineToolMove, &ucViewport::LineToolUp, kToolReportsPoint>;
using ArcTool =
    CanvasRoutineTool<&ucViewport::ArcToolDown, &ucViewport::ArcToolMove, &ucViewport::ArcToolUp, kToolReportsPoint>;
// Bezier curve, open or filled (ucViewport_tools_bezier.cpp): the right button finishes it.
using BezierTool = CanvasRoutineTool<&ucViewport::BezierToolDown, &ucViewport::BezierToolMove,
                                     &ucViewport::BezierToolUp, kToolTakesRight>;
// Rectangle, outlined or filled (ucViewport_tools_rect.cpp).
using RectangleTool = CanvasRoutineTool<&ucViewport::RectangleToolDown, &ucViewport::RectangleToolMove,
                                        &ucViewport::RectangleToolUp, kToolReportsPoint>;
// Rectangular and oval regions (ucViewport_tools_region.cpp).
using RegionTool = CanvasRoutineTool<&ucViewport::RegionToolDown, &ucViewport::RegionToolMove,
                                     &ucViewport::RegionToolUp, kToolReportsPoint>;
// The magnifying glass (ucViewport_glass.cpp): the right button takes it away.
using GlassTool = CanvasRoutineTool<&ucViewport::GlassMouseDown, &ucViewport::GlassMouseMove, &ucViewport::GlassMouseUp,
                                    kToolTakesRight>;

// Fill, stamp, spray and replace colour (ucViewport_tools_fill.cpp).
class FillTool final : public CanvasTool {
public:
    explicit FillTool(ucViewport& v) : CanvasTool(v, {.actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
};

class StampTool final : public CanvasTool {
public:
    explicit StampTool(ucViewport& v) : CanvasTool(v, {.actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};

class ReplaceColorTool final : public CanvasTool {
public:
    explicit ReplaceColorTool(ucViewport& v) : CanvasTool(v, {.actsOnReleaseAlone = true}) {}
    void Hover(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
};

// Oval, outlined or filled (ucViewport_tools_oval.cpp): a normal oval may be dragged past the edge.
class OvalTool final : public CanvasTool {
public:
    explicit OvalTool(ucViewport& v) : CanvasTool(v, {.reportsPointOfClick = true}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    Outside MoveOutside() override;
};

class LassoTool final : public CanvasTool {
public:
    explicit LassoTool(ucViewport& v) : CanvasTool(v, {}) {}
    void Press(int Button, int Shift, float X, float Y) override;
    void Move(int Button, int Shift, float X, float Y) override;
    void Release(int Button, int Shift, float X, float Y) override;
    void KeyUp(int& KeyCode, int Shift) override;
};

// Filter pixels (ucViewport_tools_filterpx.cpp): smooths, brightens or darkens a disc around the
// path. Every dab reads the stroke's snapshot, so passing twice within one stroke filters once.
class FilterPixelsTool final : public CanvasTool {
public:
    explicit FilterPixelsTool(ucViewport& v) : CanvasTool(v, {}) {}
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
    bool Released = false;  // a release came; a press that waits on queued events reads it

private:
    void NudgePointer(int KeyCode);
};

// The colour picker (ucViewport_tools_nav.cpp): the clicked colour as the first, with Shift the
// second colour.
class ColorPickerTool final : public CanvasTool {
public:
    explicit ColorPickerTool(ucViewport& v) : CanvasTool(v, {.actsOnReleaseAlone = true}) {}
    void Release(int Button, int Shift, float X, float Y) override;
};

// Puts the program's tools in the table; CanvasTools() runs it at its first use.
void RegisterCanvasTools();
