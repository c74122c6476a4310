// Tool cursors over the drawing surface, and the routines that take the canvas back to a
// clean state.
#include <cmath>
#include <map>

#include "canvas/ucViewport.h"

#include "canvas/CanvasTool.h"
#include "platform/basic/numeric.h"

namespace {

// Each entry holds the name, the hot spot and the number of colours. DrawCursor picks the shape by
// comparing the name, so a new entry needs a branch there too, or it shows nothing but the small
// cross. The shapes are drawn relative to the hot spot on a 32 by 32 surface.
const std::vector<ToolCursorInfo> kCursors = {
    {"ARC", 9, 3, 16},          {"BEZIERSTART", 8, 21, 256}, {"COLORPICKER", 15, 16, 16}, {"ERASE", 9, 22, 256},
    {"FILL", 16, 16, 16},       {"FILTERPIXELS", 15, 16, 2}, {"HANDOFF", 3, 7, 2},        {"HANDON", 4, 12, 16},
    {"LASSO", 7, 24, 2},        {"LINE", 15, 10, 2},         {"OVAL", 15, 15, 2},         {"PAINT", 9, 22, 256},
    {"PASTEDRAG", 16, 15, 16},  {"POLYGON", 15, 15, 2},      {"RECTANGLE", 15, 15, 2},    {"REGION", 15, 15, 2},
    {"REGIONDRAG", 16, 16, 16}, {"REPLACE", 13, 13, 2},      {"SPRAY", 11, 19, 2},        {"STAMP", 15, 15, 2},
};

using namespace gdi::colour;
// Drawn around the cursors' shapes and made see-through afterwards.
constexpr uint32_t kSeeThrough = 0xFF00FF;

// The four-way arrow of the drag cursors, centred on (cx, cy).
void DrawMoveArrows(forms::PictureBox& s, int cx, int cy, uint32_t c) {
    s.Line(cx - 10, cy, cx + 11, cy, c);
    s.Line(cx, cy - 10, cx, cy + 11, c);
    // The arrowheads are built from three strokes, which widen with the distance from the tip: one
    // step in reaches 1 pixel to either side, three steps in reach 3.
    for (int i = 1; i <= 3; ++i) {
        s.Line(cx - 10 + i, cy - i, cx - 10 + i, cy + i + 1, c);
        s.Line(cx + 10 - i, cy - i, cx + 10 - i, cy + i + 1, c);
        s.Line(cx - i, cy - 10 + i, cx + i + 1, cy - 10 + i, c);
        s.Line(cx - i, cy + 10 - i, cx + i + 1, cy + 10 - i, c);
    }
}

void DrawHand(forms::PictureBox& s, int ox, int oy, bool closed, uint32_t fill) {
    // palm and fingers; the closed hand has short fingers
    const int fl = closed ? 4 : 9;
    // Fill style 0 makes the boxes solid, so the fingers, drawn after the palm, cover its upper
    // edge. Style 1 at the end switches filling off again for whatever is drawn next.
    s.FillStyle = 0;
    s.FillColor = fill;
    s.Line(ox + 2, oy + 12, ox + 20, oy + 26, kBlack, true, false);
    for (int f = 0; f < 4; ++f) {
        const int x = ox + 3 + f * 4;
        s.Line(x, oy + 12 - fl, x + 4, oy + 13, kBlack, true, false);
    }
    s.Line(ox + 20, oy + 14, ox + 25, oy + 19, kBlack);
    s.FillStyle = 1;
}

// Draws a cursor in the key colour's surroundings and then copies it to a 32-bit bitmap in which
// that colour has become transparent.
imaging::Picture DrawCursor(const ToolCursorInfo& c) {
    forms::PictureBox s;
    s.SetInnerSize(32, 32);
    s.BackColor = kSeeThrough;
    s.Cls();
    const std::string n = c.Name;
    // Entries with 2 colours are drawn in black alone, those with 16 get a red accent and the rest
    // an orange one. The values hold red in the lowest byte.
    const uint32_t accent = c.Colors == 2 ? kBlack : (c.Colors == 16 ? 0x0000FF : 0x0080FF);
    const int hx = c.HotX, hy = c.HotY;
    if (n == "ARC") {
        s.Circle(hx + 10, hy + 12, 12, kBlack, 0.0, 3.14159265358979 / 2 * 3 - 1.6);
        s.Circle(hx + 10, hy + 12, 11, accent, 0.0, 3.0);
    } else if (n == "BEZIERSTART") {
        for (int i = 0; i < 20; ++i) {
            // Runs t from 0 to 1 in 20 points: the curve starts on the hot spot and ends about 20
            // pixels to the right and 18 higher, with one sine wave laid over the slope.
            const double t = i / 19.0;
            const double x = hx + t * 20, y = hy - 18 * t + 8 * std::sin(t * 6.283);
            s.PSet(x, y, accent);
        }
        s.Line(hx, hy, hx + 4, hy - 4, kBlack);
    } else if (n == "COLORPICKER") {
        s.Line(hx, hy, hx + 10, hy - 10, kBlack);
        s.Line(hx + 1, hy, hx + 11, hy - 10, kBlack);
        s.Line(hx + 9, hy - 13, hx + 14, hy - 8, kBlack, true, true);
        s.PSet(hx, hy, accent);
    } else if (n == "ERASE" || n == "PAINT") {
        s.Line(hx, hy, hx + 12, hy - 12, kBlack);
        s.Line(hx + 1, hy, hx + 13, hy - 12, kBlack);
        s.FillStyle = 0;
        s.FillColor = n == "ERASE" ? 0xC0C0FF : accent;
        s.Line(hx + 10, hy - 18, hx + 18, hy - 10, kBlack, true, false);
        s.FillStyle = 1;
    } else if (n == "FILL") {
        s.FillStyle = 0;
        s.FillColor = kLightGrey;
        s.Line(hx - 6, hy - 4, hx + 6, hy + 8, kBlack, true, false);
        s.FillStyle = 1;
        s.Line(hx + 7, hy - 2, hx + 7, hy + 6, accent);
        s.Line(hx + 8, hy - 2, hx + 8, hy + 6, accent);
    } else if (n == "FILTERPIXELS") {
        s.Circle(hx, hy, 9, kBlack);
        for (int y = -6; y <= 6; y += 3)
            for (int x = -6; x <= 6; x += 3) s.PSet(hx + x, hy + y, kBlack);
    } else if (n == "HANDOFF" || n == "HANDON") {
        // HANDON gets the closed hand with short fingers and HANDOFF the open white one.
        DrawHand(s, hx, hy - 4, n == "HANDON", n == "HANDON" ? 0xC0E0FF : kWhite);
    } else if (n == "LASSO") {
        s.Circle(hx + 10, hy - 12, 9, kBlack, forms::Surface::NoAngle, forms::Surface::NoAngle, 0.6);
        s.Line(hx, hy, hx + 4, hy - 8, kBlack);
    } else if (n == "LINE") {
        s.Line(hx - 8, hy + 10, hx + 10, hy - 8, kBlack);
    } else if (n == "OVAL") {
        s.Circle(hx + 8, hy + 6, 8, kBlack, forms::Surface::NoAngle, forms::Surface::NoAngle, 0.6);
    } else if (n == "POLYGON") {
        s.Line(hx + 3, hy + 14, hx + 15, hy + 3, kBlack);
        s.Line(hx + 15, hy + 3, hx + 13, hy + 15, kBlack);
        s.Line(hx + 13, hy + 15, hx + 3, hy + 14, kBlack);
    } else if (n == "RECTANGLE") {
        s.Line(hx + 3, hy + 3, hx + 14, hy + 11, kBlack, true, false);
    } else if (n == "REGION") {
        s.DrawStyle = 2;
        s.Line(hx + 3, hy + 3, hx + 14, hy + 12, kBlack, true, false);
        s.DrawStyle = 0;
    } else if (n == "PASTEDRAG" || n == "REGIONDRAG") {
        DrawMoveArrows(s, hx, hy, n == "PASTEDRAG" ? accent : kBlack);
    } else if (n == "REPLACE") {
        s.Line(hx + 2, hy + 2, hx + 9, hy + 9, kBlack, true, false);
        s.Line(hx + 6, hy + 6, hx + 14, hy + 14, kBlack, true, true);
    } else if (n == "SPRAY") {
        s.Line(hx + 4, hy - 2, hx + 10, hy + 10, kBlack, true, false);
        s.Line(hx + 5, hy - 5, hx + 8, hy - 2, kBlack, true, true);
        // The remainders scatter the dots but give the same picture on each run: the x steps are
        // 0, 5, 3, 1, 6, 4 and the y steps swap between 0 and 3.
        for (int i = 0; i < 6; ++i) s.PSet(hx - 4 + (i * 5) % 7, hy - 8 + (i * 3) % 6, kBlack);
    } else if (n == "STAMP") {
        s.Line(hx - 6, hy + 2, hx + 7, hy + 6, kBlack, true, true);
        s.Line(hx - 2, hy - 10, hx + 3, hy + 2, kBlack, true, false);
    }
    // the hot spot shows as a small cross in every cursor but the drag arrows and hands
    if (n != "PASTEDRAG" && n != "REGIONDRAG" && n != "HANDOFF" && n != "HANDON") {
        // Four short strokes around the hot spot leave the pixel itself uncovered.
        s.Line(hx - 3, hy, hx - 1, hy, kBlack);
        s.Line(hx + 2, hy, hx + 4, hy, kBlack);
        s.Line(hx, hy - 3, hx, hy - 1, kBlack);
        s.Line(hx, hy + 2, hx, hy + 4, kBlack);
    }
    // The key colour becomes see-through, everything drawn opaque.
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(32, 32, &bits);
    // Without the bitmap or the drawn pixels, the plain image is returned, which has neither
    // transparency nor a hot spot.
    if (!bmp || !s.Bits()) return s.Image();
    // Colour values hold red in the lowest byte, while the pixels hold blue there, so the two
    // bytes are swapped for the comparison. Magenta stays the same, but another key colour would
    // not: 0x0000FF would have to be looked for as 0xFF0000.
    const uint32_t key = ((kSeeThrough & 0xFF) << 16) | (kSeeThrough & 0xFF00) | ((kSeeThrough >> 16) & 0xFF);
    auto* out = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 32 * 32; ++i) {
        // The mask drops the top byte so that just the colour is compared. Pixels of the key
        // colour become 0, fully transparent, and the others get alpha 255. No shape may therefore
        // use the key colour itself.
        uint32_t px = s.Bits()[i] & 0xFFFFFF;
        out[i] = px == key ? 0u : px | 0xFF000000u;
    }
    imaging::Picture pic = imaging::Picture::FromBitmap(bmp);
    pic.SetHotSpot(hx, hy);
    return pic;
}

}  // namespace

const std::vector<ToolCursorInfo>& ucViewport::ToolCursors() { return kCursors; }

imaging::Picture ucViewport::ToolCursorPicture(const std::string& name) {
    // drawn once and reused: SetToolCursor runs on every pointer move
    static std::map<std::string, imaging::Picture> cache;
    // A name is matched exactly, including its capitals. One that is not in the table gives an
    // empty picture and is not stored, which ApplyCursor takes as the sign to change nothing.
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    for (const auto& c : kCursors) {
        if (name == c.Name) {
            imaging::Picture pic = DrawCursor(c);
            cache.emplace(name, pic);
            return pic;
        }
    }
    return {};
}

void ucViewport::ApplyCursor(const std::string& name) {
    imaging::Picture pic = ToolCursorPicture(name);
    if (pic.IsEmpty()) return;  // a missing cursor leaves the pointer as it was
    picDisp.SetMouseIcon(pic);
    // Recorded after the pointer has really changed, so a name without a picture does not replace
    // the one still showing.
    m_ToolCursorShown = name;
}

void ucViewport::ClearPointerIcon() {
    picDisp.SetMouseIcon({});
    // The name goes together with the icon, as the record would otherwise claim a cursor that is
    // no longer set.
    m_ToolCursorShown.clear();
}

void ucViewport::SetSizingPointer(int pointer, const char* shown) {
    picDisp.SetMousePointer(pointer);
    // The text is copied into a string, so shown must not be null.
    m_ToolCursorShown = shown;
}

void ucViewport::SetToolCursor(float& x, float& y) {
    // The active tool chooses its own cursor and receives the position by reference. Without a
    // tool for the current operation, the pointer is set to the custom picture last given to
    // picDisp.
    if (CanvasTool* tool = ToolFor(m_CanvasOp)) tool->ShowCursor(x, y);
    else picDisp.SetMousePointer(forms::vbCustom);
}

void ucViewport::AbortShapesInProgress(bool& inAborted) {
    CanvasTool* tool = ToolFor(m_CanvasOp);
    // True just when the current operation has a tool and that tool reports an aborted shape.
    // Without a tool the result is false, so the caller's earlier value does not survive.
    inAborted = tool && tool->AbortShape();
}

// Ends whatever the tools have in progress and puts the pen, the flags and the helper controls
// back to rest. The image, the zoom and the current operation stay, so it can be used without
// emptying the canvas. ViewportCleanse builds on it.
void ucViewport::ResetToolState() {
    StopMarquee();
    ScrollSyncBusy = false;
    // The display box's pen back to its defaults: solid, one pixel wide, black, copy pen.
    picDisp.SetToolTipText("");
    picDisp.DrawMode = 13;
    picDisp.DrawStyle = 0;
    picDisp.DrawWidth = 1;
    picDisp.ForeColor = 0;
    // Rubber bands and crosshairs drawn over the image go.
    if (DIB.DIBhDIB()) picDisp.Cls();
    // Every drag, stroke and lasso in progress ends.
    DragX1 = DragY1 = DragX2 = DragY2 = 0;
    StrokeX = StrokeY = EndX = EndY = 0;
    PrevX = PrevY = 0;
    AnchorX = AnchorY = 0;
    RegionResizeEdge = 0;
    RegionDragging = GripDragging = false;
    // The reset goes to every registered tool, not just the current one, so that state left behind
    // by an earlier tool goes too. Each slot must hold a tool.
    for (ToolSlot& slot : m_Tools) slot.tool->Reset();
    RegionPressed = FirstMovePending = StrokeMoved = EdgeResizing = false;
    LassoMade = false;
    LassoPoints.clear();
    LassoPointCount = 0;
    // No floating region, Bezier curve or polygon remains.
    m_PasteOn = m_PasteOnText = m_RegionPastedOrMoved = m_RegionMoveReady = false;
    m_TranslucentTransparent = m_RegionTransparent = m_RegionTranslucent = false;
    // The count is kept beside the list and has to be cleared with it, as with the lasso above.
    PolygonPoints.clear();
    PolygonPointCount = 0;
    // The tools' helper controls hide.
    ShowBezierNodes(false);
    ShowGrips(false);
    ShowDragFrame(false);
    picGlass.SetVisible(false);
    picVisualVertical.SetVisible(false);
    picVisualHorizontal.SetVisible(false);
    picLoadingMsg.SetVisible(false);
    XYlinesDrawn = false;
    m_TranslucencyPending = false;
    PointerOverCanvas = false;
}

// Takes the canvas back to an empty display at zoom 1 with the hand tool. The glass must close
// first, while m_CanvasOp still names it. The image in DIB is not among the bitmaps freed here:
// CanvasEmpty does that.
void ucViewport::ViewportCleanse() {
    // The glass closes and the marquee stops.
    if (m_CanvasOp == CanvasOpGlass) SetGlassMode(false);
    StopMarquee();
    picLoadingMsg.SetVisible(false);
    // The work bitmaps are freed.
    for (clsDIB* d : {&DIBsnap, &DIBregion, &DIBmask, &DIBwork, &DIBwork2}) d->ClearUp();
    LassoPoints.clear();
    LassoPointCount = 0;
    PolygonPoints.clear();
    PolygonPointCount = 0;
    // Every tool's state goes, and the display box is left empty.
    ResetToolState();
    picDisp.SetPicture({});
    picDisp.Cls();
    // The hosts clear their scroll and measurement readouts.
    NotifyScroll.Raise();
    DispMeasureClear.Raise();
    // Stored directly, so that the tool setter's side effects do not run.
    m_CanvasOp = CanvasOpHandScroll;
    m_Magnify = 1;
    // Back at the top-left corner.
    if (HsbDisp.Value() != 0 || VsbDisp.Value() != 0) {
        // The flag stays up while the bars go back to 0, so that the move counts as the control's
        // own. Bars already at 0 need no call.
        ScrollSyncBusy = true;
        SetScrollValues(0, 0, true, false);
        ScrollSyncBusy = false;
    }
}

// The display is emptied and DIB freed before the layout, so that ViewportResize works from the
// empty image.
void ucViewport::CanvasEmpty() {
    picDisp.SetPicture({});
    picDisp.Cls();
    DIB.ClearUp();
    ViewportResize();
}
