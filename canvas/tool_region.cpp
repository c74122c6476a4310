// The rectangle and oval region tools: which region step a press, move or release runs, and the
// pointer over a floating region (drag inside, sizing arrows on the edges).
#include "canvas/tool_region.h"

#include "canvas/ToolCanvas.h"

// Turns the mouse into steps on a selection, with the canvas holding the state that links them. A
// press is tried as an edge drag first; otherwise RegionMoveReady decides whether it acts on the
// floating region or starts a new selection. Moves then follow EdgeResizing or RegionPressed, and
// the release ends the resize or finishes the selection. The pointer is chosen separately, from
// the region's corners and the edge being resized.
void RegionTool::Press(int Button, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    EdgeKind = 0;
    // A press on a sizing pointer starts an edge drag.
    if (v.BeginEdgeResize(X, Y)) {
        // Leaves before RegionPressed is set, as Move and Release go by EdgeResizing for this
        // drag.
        EdgeKind = v.RegionResizeEdge;
        return;
    }
    // Set before the drag is begun, and taken back below if no drag started.
    v.RegionPressed = true;
    if (v.RegionMoveReady) {
        if (v.PointInFloatingRegion(X, Y)) {
            v.BeginRegionDrag(Button, X, Y);
            if (!v.RegionDragging) v.RegionPressed = false;  // right press on pasted text
        } else if (Button == forms::vbRightButton) {
            // Outside the floating region the buttons differ: right places it at the click, left
            // drops it. Neither begins a new selection in the same press.
            v.PlaceRegionByRightClick(Shift, X, Y);
            v.RegionPastedOrMoved = true;
        } else {
            v.DropRegion();
        }
        return;
    }
    v.BeginSelection(X, Y);
}

void RegionTool::Move(int, int Shift, float X, float Y) {
    ToolCanvas& v = canvas;
    // An edge drag comes first, so the region is never dragged or extended by the same move.
    if (v.EdgeResizing) {
        v.EdgeResizeMove(X, Y);
        return;
    }
    if (!v.RegionPressed) return;
    if (v.RegionMoveReady) v.DragRegionTo(X, Y);
    else v.ExtendSelection(Shift, X, Y);
}

void RegionTool::Release(int, int, float, float) {
    ToolCanvas& v = canvas;
    v.RegionPressed = false;
    // Ending a resize skips FinishSelection; every other release runs it.
    if (v.EdgeResizing) {
        v.EndEdgeResize();
        EdgeKind = 0;
        return;
    }
    v.FinishSelection();
}

void RegionTool::ShowCursor(float x, float y) {
    ToolCanvas& v = canvas;
    v.picDisp.SetMousePointer(forms::vbCustom);
    if (!v.RegionMoveReady) {
        v.ApplyCursor("REGION");
        return;
    }
    const float x1 = v.DragX1, y1 = v.DragY1, x2 = v.DragX2, y2 = v.DragY2;
    const bool inside = x1 <= x && x <= x2 && y1 <= y && y <= y2;
    const bool oval = v.CanvasOp() == CanvasOpOvalRegion;
    // Pasted content has only the drag pointer inside its box, without sizing arrows.
    if (v.PasteOn() || v.PasteOnText()) {
        if (inside) v.ApplyCursor("PASTEDRAG");
        else v.ClearPointerIcon();
        return;
    }
    // Both ends count, so x1 = 10 and x2 = 25 make 16 and just pass. The grab zones reach 5 pixels
    // inwards from each side, and a smaller region would have little left to drag by.
    const bool edges = (x2 - x1 + 1) >= 16 && (y2 - y1 + 1) >= 16 && !v.SuspendRegionResizeByEdgeDragging();
    if (!edges) {
        if (!inside) v.ClearPointerIcon();
        else if (oval && !v.PointInOvalRegion(x, y)) v.ClearPointerIcon();
        else v.ApplyCursor("REGIONDRAG");
        return;
    }
    auto in = [](float a, float lo, float hi) { return lo <= a && a <= hi; };
    const int16_t edge = v.RegionResizeEdge;
    const bool resizing = edge >= 1 && edge <= 4;
    if (!oval) {
        struct Zone {
            bool hit;
            int edge, pointer;
            const char* shown;
        };
        // Each zone reaches 7 pixels outside its edge and 5 inside: with y1 = 100 the top one
        // covers 93 to 105. Zones meet at the corners and the first hit wins, so top goes before
        // right and bottom before left.
        const Zone zones[] = {
            {in(x, x1, x2) && in(y, y1 - 7, y1 + 5), 1, forms::vbSizeNS, "NS"},
            {in(x, x2 - 5, x2 + 7) && in(y, y1, y2), 2, forms::vbSizeWE, "WE"},
            {in(x, x1, x2) && in(y, y2 - 5, y2 + 7), 3, forms::vbSizeNS, "NS"},
            {in(x, x1 - 7, x1 + 5) && in(y, y1, y2), 4, forms::vbSizeWE, "WE"},
        };
        for (const auto& z : zones) {
            if (!z.hit) continue;
            // During a resize only the edge being dragged shows its arrow; crossing another edge's
            // zone clears the icon.
            if (edge == 0 || edge == z.edge) v.SetSizingPointer(z.pointer, z.shown);
            else v.ClearPointerIcon();
            return;
        }
        if (resizing) v.ClearPointerIcon();
        else if (inside) v.ApplyCursor("REGIONDRAG");
        else v.ClearPointerIcon();
        return;
    }
    // oval: handles at the middles of the edges
    const float cx = x1 + (x2 - x1) / 2.0f, cy = y1 + (y2 - y1) / 2.0f;
    if (in(x, cx - 5, cx + 5) && in(y, y1 - 7, y1 + 5)) return v.SetSizingPointer(forms::vbSizeNS, "NS");
    if (in(x, x2 - 5, x2 + 7) && in(y, cy - 5, cy + 5)) return v.SetSizingPointer(forms::vbSizeWE, "WE");
    if (in(x, cx - 5, cx + 5) && in(y, y2 - 5, y2 + 7)) return v.SetSizingPointer(forms::vbSizeNS, "NS");
    if (in(x, x1 - 7, x1 + 5) && in(y, cy - 5, cy + 5)) return v.SetSizingPointer(forms::vbSizeWE, "WE");
    // The handles are tested before the inside, since their inner part can lie within the oval and
    // would otherwise show the drag pointer.
    if (resizing) v.ClearPointerIcon();
    else if (inside && v.PointInOvalRegion(x, y)) v.ApplyCursor("REGIONDRAG");
    else v.ClearPointerIcon();
}
