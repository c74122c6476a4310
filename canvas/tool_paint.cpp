// The paint and erase tools' press, move and release.
#include "canvas/tool_paint.h"

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

namespace {

using canvas_util::MagOf;
using namespace gdi::colour;

}  // namespace

// ---- paint tool ----

void PaintTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    // Comes first, so an earlier stroke is closed before its flags are cleared and a new one
    // begins.
    v.CloseStaleStroke();
    StrokeBegun = v.CustomDabChanged = v.CustomScratchUsed = false;
    Painting = true;
    v.StrokeMoved = false;
    // Drag reuses this visible start for the dab and custom groups without reading it again.
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t m = MagOf(v.Magnify());
    const int32_t cx = basic::CLng(X), cy = basic::CLng(Y);
    const int32_t ix = basic::IDiv(cx, m) + v.VisibleStartX, iy = basic::IDiv(cy, m) + v.VisibleStartY;
    // The group is kept for the whole stroke: Drag and Release switch on it, so they follow the
    // path this press opened even if the brush settings change meanwhile.
    Group = v.PaintGroupOf();
    switch (Group) {
        case ToolCanvas::PaintGroupPen: {
            v.PointX = ix;
            v.PointY = iy;
            v.BeginStroke(v.ColorToUse());
            StrokeBegun = true;
            // Only the round style takes the antialiased dab; style 1 keeps its own tip even when
            // antialiasing is allowed.
            if (v.BrushStyle() == 0 && v.AllowAntialiasing())
                v.StampRoundDab(v.PointX, v.PointY, v.BrushSize(), true, false);
            else
                v.StampBrushDab(v.PointX, v.PointY, v.BrushSize(), v.BrushStyle() == 1 ? 1 : 0, 100);
            v.MarkDabArea(v.PointX, v.PointY, v.BrushSize());
            v.PaintStrokeArea();
            // The pen routines take display cells, without the visible start that PointX and
            // PointY include.
            v.PenStrokeDown(v.ColorToUse(), basic::IDiv(cx, m), basic::IDiv(cy, m));
            break;
        }
        case ToolCanvas::PaintGroupDab:
            v.BeginStroke(v.ColorToUse());
            StrokeBegun = true;
            v.StrokeX = ix;
            v.StrokeY = iy;
            v.StampBrushDab(v.StrokeX, v.StrokeY, v.BrushSize(), v.BrushStyle(), v.BrushTranslucencyPercent());
            v.MarkDabArea(v.StrokeX, v.StrokeY, v.BrushSize());
            // The first Drag measures its run of dabs from here.
            v.PrevX = static_cast<float>(v.StrokeX);
            v.PrevY = static_cast<float>(v.StrokeY);
            v.PaintStrokeArea();
            break;
        default: {
            if (!v.CustomBrushPresent()) {
                // With no custom brush the moves are ignored, and the release finds no changed dab
                // and raises no undo step.
                Painting = false;
                return;
            }
            // the custom brush ignores BrushSize: its press always lays a dab
            const int32_t w = v.DIBCustomBrush.DIBWidth(), h = v.DIBCustomBrush.DIBHeight();
            // Centres the picture on the pointer by finding its top left corner: a width of 16 at
            // ix 100 gives 92. Fix drops the fraction, so a width of 5 at ix 10 gives 7, from 7.5.
            v.StrokeX = static_cast<int32_t>(basic::Fix(ix - w / 2.0));
            v.StrokeY = static_cast<int32_t>(basic::Fix(iy - h / 2.0));
            // Takes no position of its own, so StrokeX and StrokeY must be set first.
            v.LayCustomDab();
            v.PaintStrokeArea();
            v.PrevX = static_cast<float>(v.StrokeX);
            v.PrevY = static_cast<float>(v.StrokeY);
            break;
        }
    }
}

void PaintTool::Drag(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Painting) return;
    const int32_t m = MagOf(v.Magnify());
    const int32_t cx = basic::CLng(X), cy = basic::CLng(Y);
    const int32_t cellX = basic::IDiv(cx, m), cellY = basic::IDiv(cy, m);
    // Small shakes inside the anchor cell paint nothing. Once the pointer has left it, StrokeMoved
    // stays set and a return to that cell paints as well.
    if (!v.StrokeMoved) {
        if (cellX == v.AnchorX && cellY == v.AnchorY) return;
        v.StrokeMoved = true;
    }
    // Shift holds the column, for an upright stroke, and Ctrl holds the row, for a level one.
    const bool lockX = (Shift & forms::vbShiftMask) != 0, lockY = (Shift & forms::vbCtrlMask) != 0;
    switch (Group) {
        case ToolCanvas::PaintGroupPen:
            v.PenStrokeMove(Shift, cellX, cellY);
            break;
        case ToolCanvas::PaintGroupDab: {
            const int32_t nx = lockX ? v.StrokeX : cellX + v.VisibleStartX;
            const int32_t ny = lockY ? v.StrokeY : cellY + v.VisibleStartY;
            const GeoPoint prev{basic::CLng(v.PrevX), basic::CLng(v.PrevY)}, next{nx, ny};
            const int32_t n = PointDistance(prev, next);
            v.StrokeX = nx;
            v.StrokeY = ny;
            if (n == 1) {
                v.StampBrushDab(nx, ny, v.BrushSize(), v.BrushStyle(), v.BrushTranslucencyPercent());
            } else if (n > 1) {
                // Starts at 1 because the previous point already has its dab; a second one there
                // would show with a translucent brush. A distance of 4 lays four dabs, and a
                // distance of 0 lays none.
                for (int32_t i = 1; i <= n; ++i) {
                    const GeoPoint p = PointAlongLine(prev, next, i);
                    v.StampBrushDab(p.x, p.y, v.BrushSize(), v.BrushStyle(), v.BrushTranslucencyPercent());
                }
            }
            if (n >= 1) {
                // The run is straight, so its two end dabs bound the area it touched.
                v.MarkDabArea(prev.x, prev.y, v.BrushSize());
                v.MarkDabArea(nx, ny, v.BrushSize());
            }
            v.PaintStrokeArea();
            break;
        }
        default: {
            const int32_t w = v.DIBCustomBrush.DIBWidth(), h = v.DIBCustomBrush.DIBHeight();
            // With a width of 0 the distance tests below would hold back no move.
            if (w <= 0 || h <= 0) return;
            const int32_t ix = cellX + v.VisibleStartX, iy = cellY + v.VisibleStartY;
            const int32_t nx = lockX ? v.StrokeX : static_cast<int32_t>(basic::Fix(ix - w / 2.0));
            const int32_t ny = lockY ? v.StrokeY : static_cast<int32_t>(basic::Fix(iy - h / 2.0));
            const GeoPoint prev{basic::CLng(v.PrevX), basic::CLng(v.PrevY)}, next{nx, ny};
            const int32_t n = PointDistance(prev, next);
            // an ignored move keeps StrokeX/StrokeY (and so the previous point) at the last dab
            if (v.CustomBrushApplyManner() == 1) {
                // Manner 1 spaces the dabs by half the width: at width 20 a distance of 9 is
                // ignored and 10 lays a dab.
                if (w / 2.0 > n) return;
            } else {
                // Here the distance must reach the full width, 20 in the same case. Shape 1 must
                // also clear the last square: a move of 15 by 15 is about 21 long, yet the two
                // squares still overlap.
                if (n < w) return;
                if (v.CustomBrushShape() == 1 && SquaresOverlap(prev, next, static_cast<int16_t>(w))) return;
            }
            v.StrokeX = nx;
            v.StrokeY = ny;
            v.LayCustomDab();
            v.PaintStrokeArea();
            break;
        }
    }
    v.PrevX = static_cast<float>(v.StrokeX);
    v.PrevY = static_cast<float>(v.StrokeY);
}

void PaintTool::Release(int Button, int, float, float) {
    ToolCanvas& v = canvas;
    Painting = false;
    bool changed = false;
    switch (Group) {
        case ToolCanvas::PaintGroupPen:
            // A release without a begun stroke has nothing to close and counts as no change.
            if (StrokeBegun) changed = v.PenStrokeUp(Button);
            break;
        case ToolCanvas::PaintGroupDab:
            if (StrokeBegun) {
                // Asked while the stroke is still open, before EndStroke closes it.
                changed = v.StrokeAreaChanged();
                v.EndStroke();
            }
            break;
        default:
            changed = v.CustomDabChanged;
            v.DIBwork2.ClearUp();
            // While a region floats, DIBregion holds its picture, so the scratch is DIBwork then;
            // clearing the other one would lose the region.
            if (v.CustomScratchUsed) (v.RegionMoveReady ? v.DIBwork : v.DIBregion).ClearUp();
            break;
    }
    // Cleared so that a second release finds nothing to close and raises no further undo step.
    StrokeBegun = v.CustomDabChanged = v.CustomScratchUsed = false;
    v.StrokeAreaMarked = false;
    if (changed) v.NotifyToPrepareUndo.Raise();
}

void PaintTool::Move(int Button, int Shift, float X, float Y) {
    Drag(Button, Shift, X, Y);
    // Repeated here because Drag can return early, before its own copy of these values.
    canvas.PrevX = static_cast<float>(canvas.StrokeX);
    canvas.PrevY = static_cast<float>(canvas.StrokeY);
}

// ---- erase tool ----

void EraseTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    v.CloseStaleStroke();
    Erasing = true;
    v.StrokeMoved = false;
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    const int32_t m = MagOf(v.Magnify());
    const int32_t cx = basic::CLng(X), cy = basic::CLng(Y);
    const int32_t ix = basic::IDiv(cx, m) + v.VisibleStartX, iy = basic::IDiv(cy, m) + v.VisibleStartY;
    // The eraser paints with a colour: white for setting 0, otherwise the second colour.
    const uint32_t colour = v.ErasePaintColorRef() == 0 ? kWhite : v.SecondColor();
    v.BeginStroke(colour);
    StrokeBegun = true;
    // The tip is the round one at full strength, whatever brush style and translucency are set.
    v.StampBrushDab(ix, iy, v.BrushSize(), 0, 100);
    v.MarkDabArea(ix, iy, v.BrushSize());
    v.PenStrokeDown(colour, basic::IDiv(cx, m), basic::IDiv(cy, m));
    v.PaintStrokeArea();
}

void EraseTool::Drag(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Erasing) return;
    const int32_t m = MagOf(v.Magnify());
    const int32_t cellX = basic::IDiv(basic::CLng(X), m), cellY = basic::IDiv(basic::CLng(Y), m);
    // As in the paint tool, nothing is erased until the pointer leaves the anchor cell.
    if (!v.StrokeMoved) {
        if (cellX == v.AnchorX && cellY == v.AnchorY) return;
        v.StrokeMoved = true;
    }
    // Shift goes along unread, as this routine gets the modifier keys itself.
    v.PenStrokeMove(Shift, cellX, cellY);
    v.PrevX = static_cast<float>(v.StrokeX);
    v.PrevY = static_cast<float>(v.StrokeY);
}

void EraseTool::Release(int Button, int, float, float) {
    ToolCanvas& v = canvas;
    Erasing = false;
    bool changed = false;
    // The stroke closes through the same pen routine as the paint tool's, and its answer decides
    // on the undo step.
    if (StrokeBegun) changed = v.PenStrokeUp(Button);
    StrokeBegun = false;
    v.StrokeAreaMarked = false;
    if (changed) v.NotifyToPrepareUndo.Raise();
}

void EraseTool::Move(int Button, int Shift, float X, float Y) {
    Drag(Button, Shift, X, Y);
    canvas.PrevX = static_cast<float>(canvas.StrokeX);
    canvas.PrevY = static_cast<float>(canvas.StrokeY);
}
