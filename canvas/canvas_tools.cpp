// The program's canvas tools by tool code, with the option panel each shows in the tool box.
#include "canvas/canvas_tools.h"

#include "canvas/ucViewport.h"

// Each row ties one or more tool codes to a class and, where one is given, to a panel. A new tool
// needs a row here as well as its include in canvas_tools.h.
void RegisterCanvasTools() {
    using P = ToolPanelId;
    RegisterCanvasTool<PaintTool>({CanvasOpPaint}, P::BrushStyle);
    // Uses the same panel id as FilterPixelsTool below, so a change to that panel concerns both
    // tools.
    RegisterCanvasTool<EraseTool>({CanvasOpErase}, P::EraseOrFilterPixels);
    RegisterCanvasTool<FillTool>({CanvasOpFill}, P::FillPattern);
    RegisterCanvasTool<PolygonTool>({CanvasOpPolygon}, P::Polygon);
    RegisterCanvasTool<LineTool>({CanvasOpLine}, P::LineType);
    RegisterCanvasTool<ArcTool>({CanvasOpArc}, P::Arc);
    // No panel is named, so the template's default applies, as for the replace-colour, glass and
    // hand tools.
    RegisterCanvasTool<BezierTool>({CanvasOpBezier});
    // One class is registered under both codes with a single panel, as are the oval and region
    // tools.
    RegisterCanvasTool<RectangleTool>({CanvasOpRectangle, CanvasOpFilledRectangle}, P::Rectangle);
    RegisterCanvasTool<OvalTool>({CanvasOpOval, CanvasOpFilledOval}, P::Oval);
    RegisterCanvasTool<RegionTool>({CanvasOpRectangleRegion, CanvasOpOvalRegion}, P::Region);
    RegisterCanvasTool<StampTool>({CanvasOpStamp}, P::Stamp);
    RegisterCanvasTool<SprayTool>({CanvasOpSpray}, P::Spray);
    RegisterCanvasTool<LassoTool>({CanvasOpLasso}, P::Lasso);
    RegisterCanvasTool<ReplaceColorTool>({CanvasOpReplaceColor});
    RegisterCanvasTool<ColorPickerTool>({CanvasOpColorPicker}, P::ColorPicker);
    RegisterCanvasTool<GlassTool>({CanvasOpGlass});
    RegisterCanvasTool<FilterPixelsTool>({CanvasOpFilterPixels}, P::EraseOrFilterPixels);
    RegisterCanvasTool<HandTool>({CanvasOpHandScroll});
}
