// Zoom and magnifying-glass controls of the tool bar and the brush-size list of the left panel.
// They keep only their lists, guards and the brush-size steps; the document changes its canvas,
// enforces the limits and writes the results back here.
#include "mainwin/frmOrvikmain.h"

#include <cctype>
#include <string>

#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

using namespace leftpanel;

namespace {

using forms::PixelsToTwips;
using forms::PlaceIn;

// Twips on the tool bar, after the file buttons.
const int kZoomLeft = PixelsToTwips(220), kGlassLeft = PixelsToTwips(376);
// Serves both as the length of the paint-mode factor list and as the point where cmdZoom_Click
// stops zooming in, so the two stay in step.
constexpr int kMaxZoom = 8;

}  // namespace

// Places the controls and connects their events; the entries of the three lists come from
// FillZoomAndBrushLists.
void frmOrvikmain::BuildZoomControls() {
    // Paint-mode zoom: factor list and three buttons.
    fraPaintMagnify.SetContainer(&picToolBar);
    fraPaintMagnify.Move(kZoomLeft, 0, PixelsToTwips(150), PixelsToTwips(36));
    fraPaintMagnify.SetCaption("");
    PlaceIn(cboMagnify, fraPaintMagnify, 4, 8, 42, 21);
    cboMagnify.SetToolTipText("x 100 %  (Image magnification factor)");
    // View-mode zoom: fit-in box, three buttons and the factor shown.
    fraViewMagnify.SetContainer(&picToolBar);
    // This group takes the same rectangle as the paint-mode group, so only one of them may be
    // visible at a time. It starts hidden, and ReadZoomFactor relies on the visibility to tell
    // which factor counts.
    fraViewMagnify.Move(kZoomLeft, 0, PixelsToTwips(150), PixelsToTwips(36));
    fraViewMagnify.SetCaption("");
    fraViewMagnify.SetVisible(false);
    PlaceIn(ckbFitIn, fraViewMagnify, 4, 10, 46, 18);
    ckbFitIn.SetCaption("Fit-In");
    ckbFitIn.SetToolTipText("Fit-In");
    PlaceIn(txbZoomScale, fraViewMagnify, 124, 9, 22, 20);
    // A starting number is needed because ReadZoomFactor treats an empty text as a failure.
    txbZoomScale.SetText("1");
    const char* tips[3] = {"Zoom in", "Zoom out", "Original"};
    const auto& art = leftpanel::kZoomArt;
    // Buttons 0 to 2 belong to paint mode and 3 to 5 to view mode, with i % 3 giving the action.
    // Button 4 goes to the view group at 52 + 24 * 1 = 76 with the tip "Zoom out".
    for (int i = 0; i < 6; ++i) {
        forms::Frame& group = i < 3 ? fraPaintMagnify : fraViewMagnify;
        PlaceIn(cmdZoom[i], group, (i < 3 ? 50 : 52) + 24 * (i % 3), 6, 24, 26);
        cmdZoom[i].SetToolTipText(tips[i % 3]);
        cmdZoom[i].Style = 1;
        PutArt(cmdZoom[i], art[i % 3], true);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        GivesCommand(cmdZoom[i].Click, [this, i] { cmdZoom_Click(i); });
    }

    // Glass: factor list and button.
    cboGlass.SetContainer(&picToolBar);
    cboGlass.Move(kGlassLeft, PixelsToTwips(8), PixelsToTwips(40), PixelsToTwips(21));
    cboGlass.SetToolTipText("x 100 %  (Magnifying Glass)");
    cmdGlass.SetContainer(&picToolBar);
    cmdGlass.Move(kGlassLeft + PixelsToTwips(42), PixelsToTwips(6), PixelsToTwips(26), PixelsToTwips(26));
    cmdGlass.SetToolTipText("Magnifying glass");
    cmdGlass.Style = 1;
    PutArt(cmdGlass, "tb_glass", true);

    // Brush panel of the left panel.
    PlaceIn(fraBrushAndColors[0], picContainerLeft, 2, kBrushTop, 136, kBrushHeight);
    fraBrushAndColors[0].SetCaption("Brush");
    PlaceIn(cboBrushSize, fraBrushAndColors[0], 8, 16, 56, 21);
    cboBrushSize.SetToolTipText("Brush size (applicable to Paint, Line and Spray, etc)");
    PlaceIn(cmdAdjBrushSize[0], fraBrushAndColors[0], 68, 15, 18, 12);
    PlaceIn(cmdAdjBrushSize[1], fraBrushAndColors[0], 68, 27, 18, 12);
    cmdAdjBrushSize[0].Style = 1;
    cmdAdjBrushSize[1].Style = 1;
    PutArt(cmdAdjBrushSize[0], "brush_size_up");
    PutArt(cmdAdjBrushSize[1], "brush_size_down");
    PlaceIn(imgPencil, fraBrushAndColors[0], 96, 18, 16, 16);
    imgPencil.SetToolTipText("Pencil / single pixel brush");
    PutArt(imgPencil, "pencil", fraBrushAndColors[0].BackColor);

    // Style 2 is a drop-down list without free typing, so the text of these boxes is one of their
    // entries.
    for (forms::ComboBox* c : {&cboMagnify, &cboGlass, &cboBrushSize}) c->Style = 2;

    ckbFitIn.Click.Connect([this] { ckbFitIn_Click(); });
    GivesCommand(cmdGlass.Click, [this] { cmdGlass_Click(); });
    cboMagnify.Click.Connect([this] { cboMagnify_Click(); });
    cboGlass.Click.Connect([this] { cboGlass_Click(); });
    cboBrushSize.Click.Connect([this] { cboBrushSize_Click(); });
    cmdAdjBrushSize.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdAdjBrushSize_Click(i); }); });
    imgPencil.Click.Connect([this] { imgPencil_Click(); });
}

// The Click handlers pass a selection on to the active document unless SuppressControlEvents is
// set, so the caller decides with that flag whether the filling stays silent.
void frmOrvikmain::FillZoomAndBrushLists() {
    cboMagnify.Clear();
    for (int i = 1; i <= kMaxZoom; ++i) cboMagnify.AddItem(std::to_string(i));
    cboMagnify.SetListIndex(0);
    cboGlass.Clear();
    for (int i = 2; i <= 8; ++i) cboGlass.AddItem(std::to_string(i));
    // The list starts at 2, so index 1 selects factor 3.
    cboGlass.SetListIndex(1);
    cboBrushSize.Clear();
    for (int i = 1; i <= 20; ++i) cboBrushSize.AddItem("  " + std::to_string(i));
    // Index 2 selects brush size 3, as the sizes start at 1.
    cboBrushSize.SetListIndex(2);
}

// ---- Left panel helpers ----

bool frmOrvikmain::ReadZoomFactor(int& factor) {
    // The visible group decides the source: the list in paint mode, the shown factor in view mode.
    const std::string text = fraPaintMagnify.Visible() ? cboMagnify.Text() : txbZoomScale.Text();
    // A text that is no number is a failure of the zoom, not a factor of 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The first character after the blanks must be a digit, so an empty text, "-2" and ".5" are
    // all refused.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    bool overflow = false;
    // Overflow comes back through the flag. The factor may be written even when the result is
    // false, so callers use it only after true.
    factor = basic::CInt(basic::Val(text), &overflow);
    return !overflow;
}

void frmOrvikmain::ShowZoomFailure() {
    // The pointer is reset first so that a busy pointer from the failed zoom does not stay over
    // the message.
    forms::Screen::SetMousePointer(forms::vbDefault);
    forms::MsgBox("Failed to zoom in, probably due to size/memory limit of enlarged image.");
}

// ---- Handlers ----

void frmOrvikmain::ckbFitIn_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_ckbFitInClick();
}

void frmOrvikmain::cmdGlass_Click() {
    // Takes the focus off the button before the document acts.
    picToolBar.SetFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cmdGlassClick();
}

// Checks the factor against the limits first and hands only a possible step to the document. An
// exception on the way, in the document's work too, ends in the same message as an unreadable
// factor.
void frmOrvikmain::cmdZoom_Click(int Index) {
    if (basOrvikMain::SuppressControlEvents) return;
    try {
        picToolBar.SetFocus();
        frmOrvikPaint* doc = RelayTarget(*this);
        // Having no document to act on is not a failure, so no message appears.
        if (!doc) return;
        int factor = 0;
        if (!ReadZoomFactor(factor)) {
            ShowZoomFailure();
            return;
        }
        const bool zoomIn = Index == 0 || Index == 3, zoomOut = Index == 1 || Index == 4;
        // At factor 8 zooming in does nothing, and at 1 zooming out does nothing. The "Original"
        // buttons, 2 and 5, pass both tests at any factor.
        if (zoomIn && factor >= kMaxZoom) return;
        if (zoomOut && factor <= 1) return;
        doc->Do_cmdZoomClick(static_cast<int16_t>(Index));
    } catch (...) {
        ShowZoomFailure();
    }
}

void frmOrvikmain::cboMagnify_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    try {
        if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cboMagnifyClick();
    } catch (...) {
        ShowZoomFailure();
    }
}

void frmOrvikmain::cboGlass_Click() {
    if (basOrvikMain::SuppressControlEvents) return;
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Do_cboGlassClick();
}

void frmOrvikmain::cboBrushSize_Click() {
    // The step buttons follow the list also while code sets it silently.
    const int i = cboBrushSize.ListIndex();
    // Button 0 steps up and 1 steps down, each disabled at its end of the list. With no entries
    // the index is -1 and the count 0, so both are disabled.
    cmdAdjBrushSize[0].SetEnabled(i < cboBrushSize.ListCount() - 1);
    cmdAdjBrushSize[1].SetEnabled(i > 0);
    if (basOrvikMain::SuppressControlEvents) return;
    MDI_DivertFocus();
    if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_BrushSize_FromMDI();
}

// Moves only the selection; enabling the buttons and telling the document are left to
// cboBrushSize_Click. At either end of the list the click changes nothing.
void frmOrvikmain::cmdAdjBrushSize_Click(int Index) {
    const int i = cboBrushSize.ListIndex();
    if (Index == 0 && i < cboBrushSize.ListCount() - 1)
        cboBrushSize.SetListIndex(i + 1);
    else if (Index == 1 && i > 0)
        cboBrushSize.SetListIndex(i - 1);
}

void frmOrvikmain::imgPencil_Click() {
    // Covers both no selection, -1, and size 1 already chosen, 0.
    if (cboBrushSize.ListIndex() <= 0) return;
    cboBrushSize.SetListIndex(0);
    // Index 0 is the smallest size, so only the step up remains possible.
    cmdAdjBrushSize[0].SetEnabled(true);
    cmdAdjBrushSize[1].SetEnabled(false);
}
