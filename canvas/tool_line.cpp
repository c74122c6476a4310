// The line tool's press, band and release.
#include "canvas/tool_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/ToolCanvas.h"
#include "canvas/ucViewport_guards.h"
#include "platform/basic/numeric.h"

using basic::CLng;
using basic::IDiv;

namespace {

using canvas_util::MagOf;

}  // namespace

// ---- press, move, release ----

void LineTool::Press(int, int, float X, float Y) {
    ToolCanvas& v = canvas;
    const int32_t M = MagOf(v.Magnify());
    const int32_t x = CLng(X), y = CLng(Y);
    Drawing = true;
    // Snaps the press to the corner of its image pixel: at M 8 a press at x 29 gives IDiv 3 and
    // StrokeX 24. StrokeX and EndX stay in display units until Release divides them by M again.
    v.StrokeX = M * IDiv(x, M);
    v.StrokeY = M * IDiv(y, M);
    // The end starts on the press, so a release with no move between finds both points equal and
    // can paint a dot.
    v.EndX = v.StrokeX;
    v.EndY = v.StrokeY;
    v.BandX1 = v.BandX2 = float(v.StrokeX);
    v.BandY1 = v.BandY2 = float(v.StrokeY);
    // The anchor is the pressed cell, not multiplied by M; Move compares the pointer's cell with
    // it.
    v.AnchorX = IDiv(x, M);
    v.AnchorY = IDiv(y, M);
}

void LineTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    if (!Drawing) return;
    // The old band is wiped before the anchor test, so a pointer back on the pressed cell shows no
    // band.
    if (!v.UseAlternativeRegionMarquee()) v.picDisp.Cls();
    const int32_t M = MagOf(v.Magnify());
    const int32_t x = CLng(X), y = CLng(Y);
    if (IDiv(x, M) == v.AnchorX && IDiv(y, M) == v.AnchorY) return;
    v.BandX2 = float(M * IDiv(x, M));
    v.BandY2 = float(M * IDiv(y, M));
    if ((Shift & 7) != 0) {
        // CLng makes the angle a whole number of degrees, so 0 to 21, 158 to 201 and 339 to 360
        // level the line, and 69 to 111 and 249 to 291 make it upright. A drag 80 across and 16
        // down lies about 11 degrees off level and loses its 16; one at 45 degrees stays as drawn.
        const int32_t A = CLng(VectorAngleDegrees(CLng(v.BandX1), CLng(v.BandY1), CLng(v.BandX2), CLng(v.BandY2)));
        if ((A >= 0 && A < 22) || (A > 338 && A <= 360) || (A > 157 && A < 202))
            v.BandY2 = v.BandY1;
        else if ((A > 68 && A < 112) || (A > 248 && A < 292))
            v.BandX2 = v.BandX1;
    }
    // Taken after the straightening, so Release, which ignores its own pointer position, paints
    // the line the band showed.
    v.EndX = CLng(v.BandX2);
    v.EndY = CLng(v.BandY2);
    v.DrawLineRubberBand(true);
}

void LineTool::Release(int Button, int, float, float) {
    ToolCanvas& v = canvas;
    using enum ucViewport::LineTypeCode;
    // Cleared ahead of the early returns, so a dropped line does not leave the tool busy.
    Drawing = false;
    v.picDisp.Cls();
    if (Button == forms::vbRightButton) return;
    if (!v.DIB.DIBhDIB()) return;
    const int32_t M = MagOf(v.Magnify());
    v.GetVisibleStartInfo(v.VisibleStartX, v.VisibleStartY);
    // Display units become image pixels: with StrokeX 24, M 8 and a visible start of 100, x1 is
    // 103.
    int32_t x1 = v.VisibleStartX + IDiv(v.StrokeX, M), y1 = v.VisibleStartY + IDiv(v.StrokeY, M);
    int32_t x2 = v.VisibleStartX + IDiv(v.EndX, M), y2 = v.VisibleStartY + IDiv(v.EndY, M);
    const int16_t type = v.LineType();
    const int32_t size = v.BrushSize();
    const uint32_t colour = v.ColorToUse();

    // A click, or a line no longer than the brush, paints a dot for the solid types.
    if (type == LineTypeRoundPen || type == LineTypeSquarePen || type == LineTypeAntialiased ||
        type == LineTypeAntialiasedSquare) {
        // With a brush of 5, points 3 apart give a dot.
        if (PointDistance(GeoPoint{x1, y1}, GeoPoint{x2, y2}) <= size || (v.StrokeX == v.EndX && v.StrokeY == v.EndY)) {
            if (type == LineTypeRoundPen || type == LineTypeSquarePen) {
                ToolCanvas::StrokeScope stroke(v, colour);
                v.StampBrushDab(x1, y1, size, type == LineTypeRoundPen ? 0 : 1, 100);
            } else {
                v.DrawSmoothThickLine(x1, y1, x2, y2, colour, size, type == LineTypeAntialiasedSquare,
                                    type == LineTypeAntialiased);
            }
            v.NotifyToPrepareUndo.Raise();
            return;
        }
    }
    // The pen leaves out its end point: reaching the last column or row needs one more.
    if (size == 1 && (x1 != x2 || y1 != y2)) {
        // In a DIB 100 wide, an x2 of 99 becomes 100.
        if (x2 == v.DIB.DIBWidth() - 1 && x2 != x1) x2 = v.DIB.DIBWidth();
        if (y2 == v.DIB.DIBHeight() - 1 && y2 != y1) y2 = v.DIB.DIBHeight();
    }
    // The upper point first, except for one arrow head, which goes at the release point.
    if (type != LineTypeArrowOneEnd && y2 < y1) {
        // Both coordinates swap together, which keeps the slope; a level line keeps its drag
        // direction.
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool drew = false;
    switch (type) {
        case LineTypeRoundPen:
            // A round pen of size 1 makes the same call as a square pen of size 1.
            if (size == 1)
                v.DrawPenLine(x1, y1, x2, y2, colour, 1, 1, false);
            else
                v.DrawPenLine(x1, y1, x2, y2, colour, size, 0, false);
            drew = true;
            break;
        case LineTypeSquarePen:
            v.DrawPenLine(x1, y1, x2, y2, colour, size, 1, false);
            drew = true;
            break;
        case LineTypeDash:
        case LineTypeDot:
        case LineTypeDashDot:
        case LineTypeDashDotDot:
            // The size is limited before it narrows to 16 bits, where a larger value would not
            // fit. The routine itself reports whether it painted.
            drew = v.DrawPatternedLine(float(x1), float(y1), float(x2), float(y2), colour,
                                     int16_t(std::clamp<int32_t>(size, INT16_MIN, INT16_MAX)), type);
            break;
        case LineTypeArrowOneEnd:
        case LineTypeArrowBothEnds:
            v.DrawSmoothThickLine(x1, y1, x2, y2, colour, size, true, false);
            if (type == LineTypeArrowOneEnd && (std::abs(x2 - x1) > 6 || std::abs(y2 - y1) > 6))
                v.DrawArrowHeads(x1, y1, x2, y2, colour, size, 0);
            else if (type == LineTypeArrowBothEnds && (std::abs(x2 - x1) > 14 || std::abs(y2 - y1) > 14))
                v.DrawArrowHeads(x1, y1, x2, y2, colour, size, 1);
            drew = true;
            break;
        case LineTypeAntialiased:
        case LineTypeAntialiasedSquare:
            if (size == 1)
                v.BitsLineAAThinnest(x1, y1, x2, y2, colour, 1, 1);
            else
                v.DrawSmoothThickLine(x1, y1, x2, y2, colour, size, type == LineTypeAntialiasedSquare,
                                    type == LineTypeAntialiased);
            drew = true;
            break;
        case LineTypeWavy:
            drew = v.DrawWavyLine(x1, y1, x2, y2, colour, size);
            break;
        // An unknown type paints nothing and leaves drew false, so no undo step follows.
        default:
            break;
    }
    v.PaintVisibleArea();
    // No undo step when nothing was painted (a click of a patterned type, a short wavy line).
    if (drew) v.NotifyToPrepareUndo.Raise();
}
