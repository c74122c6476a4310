// The main window's tool box and the canvas's tools: which image is chosen decides the canvas's
// tool code and the option frame shown beside it. The tool box is not in the canvas's order.
#include <array>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "canvas/CanvasTool.h"
#include "document/frmOrvikPaint.h"

namespace {

using Choice = frmOrvikPaint::ToolboxChoice;

constexpr int16_t kNoFrame = -1, kNoBezier = -1;
constexpr int kToolImages = 19;  // 0 to 18; image 19 is the clear-tool command

// The canvas tool and Bezier type of each tool image; the option frame is the one the tool shows
// (canvas/canvas_tools.cpp). Image 1 is the eraser here; the filter-pixels choice is made when it is taken.
struct ToolImage {
    int32_t CanvasOp;
    int16_t BezierType;
};
constexpr std::array<ToolImage, kToolImages> kToolbox = {{
    {CanvasOpPaint, kNoBezier},
    {CanvasOpErase, kNoBezier},
    {CanvasOpFill, kNoBezier},
    {CanvasOpPolygon, kNoBezier},
    {CanvasOpLine, kNoBezier},
    {CanvasOpArc, kNoBezier},
    {CanvasOpBezier, 0},
    {CanvasOpBezier, 1},
    {CanvasOpRectangle, kNoBezier},
    {CanvasOpFilledRectangle, kNoBezier},
    {CanvasOpOval, kNoBezier},
    {CanvasOpFilledOval, kNoBezier},
    {CanvasOpStamp, kNoBezier},
    {CanvasOpSpray, kNoBezier},
    {CanvasOpRectangleRegion, kNoBezier},
    {CanvasOpOvalRegion, kNoBezier},
    {CanvasOpLasso, kNoBezier},
    {CanvasOpReplaceColor, kNoBezier},
    {CanvasOpColorPicker, kNoBezier},
}};

constexpr const char* kAlternativeMarqueeCaption = "&Use Alternative Region Marquee  (If Entire Image Is Dark Greyish)";

// The menu item of that caption below `menu`, or nullptr.
const forms::Menu* FindItem(const forms::Menu& menu, const std::string& caption) {
    for (const forms::Menu* m : menu.Items()) {
        if (!m) continue;
        if (m->Caption() == caption) return m;
        if (const forms::Menu* inner = FindItem(*m, caption)) return inner;
    }
    return nullptr;
}

}  // namespace

frmOrvikPaint::ToolboxChoice frmOrvikPaint::CanvasToolOf(int16_t tool, bool filterPixels) {
    if (tool < 0 || tool >= kToolImages) return {CanvasOpHandScroll, kNoBezier, kNoFrame};
    const ToolImage& image = kToolbox[tool];
    const CanvasToolEntry* entry = CanvasToolFor(image.CanvasOp);
    const int16_t frame = entry ? static_cast<int16_t>(entry->panel) : kNoFrame;
    return {tool == 1 && filterPixels ? CanvasOpFilterPixels : image.CanvasOp, image.BezierType, frame};
}

bool frmOrvikPaint::AbortUnfinishedShape() {
    bool aborted = false;
    const int32_t op = Viewport.CanvasOp();
    if (op == CanvasOpArc && Viewport.ArcInProgress()) {
        Viewport.ArcAbort();
        aborted = true;
    } else if (op == CanvasOpBezier && Viewport.BezierInProgress()) {
        Viewport.BezierAbort();
        aborted = true;
    } else if (op == CanvasOpPolygon && Viewport.PolygonInProgress()) {
        Viewport.PolygonAbort();
        aborted = true;
    }
    // The abandoned rubber band goes with a fresh layout.
    if (aborted) Viewport.ViewportResize();
    return aborted;
}

void frmOrvikPaint::ApplySelectedToolToCanvas() {
    IMainFrame* f = IMainFrame::Current();
    int16_t tool = -1;
    if (f)
        for (int16_t i = 0; i < kToolImages; ++i)
            if (f->ToolChosen(i)) {
                tool = i;
                break;
            }
    if (tool < 0) {
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        return;
    }
    const bool filter = f->ToolOptionIndex(IMainFrame::ToolOption::EraseOrFilterPixels) != 0;
    const Choice c = CanvasToolOf(tool, filter);
    Viewport.SetCanvasOp(c.CanvasOp);
    // The canvas ignores the Bezier code it already has: switching 6 and 7 changes the type only.
    if (c.BezierType != kNoBezier) Viewport.SetBezierType(c.BezierType);
    HighlightToolboxTool(tool);
    ShowToolOptionFrame(tool);
}

void frmOrvikPaint::ShowToolOptionFrame(int16_t tool) {
    const Choice c = CanvasToolOf(tool, false);
    IMainFrame* f = IMainFrame::Current();
    if (c.OptionFrame == kNoFrame || !f) return;
    f->SetOptionFrame(c.OptionFrame);
    switch (tool) {
        case 0: {
            // Brush styles 0 and 1 paint opaque only; with no style chosen the list stays live.
            const int style = f->ToolOptionIndex(IMainFrame::ToolOption::BrushStyle);
            const bool enabled = style < 0 || style > 1;
            f->SetBrushTranslucencyEnabled(enabled);
            if (!enabled) {
                basOrvikMain::SuppressControlEvents = -1;
                f->SetToolOptionIndex(IMainFrame::ToolOption::BrushTranslucencyPercent, 0);
                Viewport.SetBrushTranslucencyPercent(100);
                basOrvikMain::SuppressControlEvents = 0;
            }
            break;
        }
        case 3: {
            using Opt = IMainFrame::ToolOption;
            const bool automatic = f->ToolOptionIndex(Opt::PolygonDrawMethod) == 1;
            bool up = false, down = false;
            if (automatic) {
                const int angle = f->ToolOptionIndex(Opt::PolygonAngle);
                up = angle < f->ToolOptionCount(Opt::PolygonAngle) - 1;
                down = angle > 0;
            }
            f->ShowPolygonPanel(automatic, up, down);
            break;
        }
        case 14:
        case 15:
            // The shadow button is for rectangles only.
            f->ShowShadowButton(tool == 14);
            break;
        case 16:
            if (const forms::Menu* item = FindItem(mnuOptions, kAlternativeMarqueeCaption); item && item->Checked)
                f->SetToolOptionIndex(IMainFrame::ToolOption::LassoMarkPen, 1);
            break;
        default:
            break;
    }
}
