// The preview-and-proceed window: loading, the viewer, the layout and the four buttons.
#include "effects/PreviewProceedDialog.h"

#include <algorithm>
#include <array>

#include "app/basOrvikMain_windows.h"
#include "effects/perspective_ops.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/gdi/gdi.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The fill under every bitmap made here: whatever the painting that follows does not cover stays
// white. Its three colour bytes are equal, so their order does not matter.
constexpr uint32_t kPreviewWhite = 0xFFFFFF;
constexpr int kButtonW = 77, kButtonH = 31;

}  // namespace

// Sets up the window and its controls, but fills no list and reads no image: FillOptions is a
// virtual of the derived dialog, whose part does not exist yet while this constructor runs, so
// Form_Load calls it. sizeLabel is kept as a pointer and read at each load, so its text must
// outlive the dialog.
PreviewProceedDialog::PreviewProceedDialog(const char* name, const char* caption, int panelTwips, int buttonTopTwips,
                                           const char* sizeLabel)
    : sizeLabel_(sizeLabel) {
    Name = name;
    SetCaption(caption);
    // Sizable, with the close box and the minimise and maximise buttons.
    BorderStyle = 2;
    ControlBox = true;
    MinButton = true;
    MaxButton = true;
    ShowInTaskbar = false;
    SetScaleMode(forms::vbPixels);
    BackColor = gdi::colour::kLightGrey;
    Move(0, 0, kMinWidthTwips, kMinHeightTwips);

    // Move works in twips, PlaceIn and PlacePixels in pixels, so the panel's height is needed in
    // both units.
    const int panelH = forms::TwipsToPixels(panelTwips);
    picContainer.SetAlign(1);
    picContainer.Move(0, 0, kMinWidthTwips, panelTwips);
    picContainer.SetBorderStyle(0);
    picContainer.SetScaleMode(forms::vbPixels);
    picContainer.BackColor = gdi::colour::kLightGrey;
    picContainer.Cls();
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = cmdAction[i];
        PlaceIn(b, picContainer, 354 + i * (kButtonW + 1), forms::TwipsToPixels(buttonTopTwips), kButtonW, kButtonH);
        b.SetCaption(std::array<const char*, 4>{"Preview", "Reload", "Abort", "Proceed"}[size_t(i)]);
        b.FontName = "Arial";
        b.FontSize = 8.25;
        b.FontBold = true;
        b.Style = 1;
        // The index is captured by value and is the one Action switches on, so the order of the
        // captions above must match its cases.
        b.Click.Connect([this, i] { Action(i); });
    }
    PlaceIn(ckbBestFit, picContainer, 354, panelH - 20, 310, 18);
    ckbBestFit.SetCaption("Show at fit-in size, if image size greater than viewport");
    ckbBestFit.SetValue(forms::vbChecked);
    // Connected after the box is ticked, so that setting the tick here cannot run ShowWorkingCopy.
    ckbBestFit.Click.Connect([this] { ShowWorkingCopy(); });
    PlaceIn(lblSize[0], picContainer, 8, panelH - 18, 160, 16);
    PlaceIn(lblSize[1], picContainer, 170, panelH - 18, 160, 16);
    for (int i = 0; i < 2; ++i) lblSize[i].BackStyle = 0;
    picContainer.Resize.Connect([this] { LayoutPanel(); });

    viewerLeft_ = kMargin;
    viewerTop_ = panelH + 4;
    PlacePixels(ucViewportA1, viewerLeft_, viewerTop_, 600, 360);
}

void PreviewProceedDialog::Say(const std::string& text) {
    forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle);
}

void PreviewProceedDialog::Form_Load() {
    // Holds back Form_Resize and ShowWorkingCopy until the working copy and the lists are ready;
    // ActivateOnce then makes the first real layout.
    loading_ = true;
    CentreOnScreen();
    clsDIB& doc = DocumentDIB();
    LoadWidth = doc.DIBWidth();
    LoadHeight = doc.DIBHeight();
    viewCurrent_ = false;
    if (doc.DIBhDIB() && WorkDIB.CreateBlankDIB(LoadWidth, LoadHeight, 32, kPreviewWhite))
        doc.PaintFromDIBtoDIB(doc, WorkDIB);
    {
        BusyScope busy(*this);
        FillOptions();
    }
    SetEditing(true);
    lblSize[0].SetCaption(perspective_ops::SizeText(sizeLabel_, LoadWidth, LoadHeight));
    lblSize[1].SetCaption("");
    lblSize[1].SetVisible(ShowsNewSize());
    loading_ = false;
}

void PreviewProceedDialog::ActivateOnce() {
    // Layout comes first, as the fitted size depends on the viewer's. Form_Resize shows the image
    // only when the box is ticked; the second call serves the 1:1 view, and otherwise finds the
    // viewer current.
    Form_Resize();
    ShowWorkingCopy();
}

void PreviewProceedDialog::UnloadDialog() {
    // Cleared with the bitmaps, since viewBits_ would otherwise still hold the address of released
    // pixels.
    viewCurrent_ = false;
    WorkDIB.ClearUp();
    ucViewportA1.DIB.ClearUp();
}

void PreviewProceedDialog::ShowWorkingCopy() {
    if (loading_ || !WorkDIB.DIBhDIB()) return;
    const int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
    clsDIB& shown = ucViewportA1.DIB;
    const bool fitted = ckbBestFit.Value() == forms::vbChecked;
    int32_t fw = w, fh = h;
    if (fitted) {
        basOrvikMain::FitSizeInBox(w, h, ucViewportA1.Width() / forms::TwipsPerPixel - 20,
                                   ucViewportA1.Height() / forms::TwipsPerPixel - 20, fw, fh, false);
        // A long thin image can fit to less than a pixel: 5000 x 2 brought down to 500 wide would
        // be 0.2 high. At least one pixel is kept each way.
        fw = std::max(fw, 1);
        fh = std::max(fh, 1);
    }
    // Showing and resizing ask for it several times over; a large copy takes long to fit.
    const bool shows = viewCurrent_ && viewFitted_ == fitted && shown.DIBhDIB() && shown.DIBBitsPtr() == viewBits_ &&
                       shown.DIBWidth() == fw && shown.DIBHeight() == fh;
    if (!shows) {
        // Stays false when the bitmap cannot be made, so the next call tries again instead of
        // trusting what is there.
        viewCurrent_ = false;
        if (shown.CreateBlankDIB(fw, fh, 32, kPreviewWhite)) {
            if (fitted) shown.StretchPaintFromDIBtoDIB(WorkDIB, shown, true);
            else shown.PaintFromDIBtoDIB(WorkDIB, shown);
            viewCurrent_ = true;
            viewFitted_ = fitted;
            viewBits_ = shown.DIBBitsPtr();
        }
    }
    // Needed even when the bitmap was kept, because the viewer around it may have changed size.
    ucViewportA1.ViewportResize();
}

bool PreviewProceedDialog::ShowChangedFrame(int32_t frame) {
    clsDIB& shown = ucViewportA1.DIB;
    const int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
    // Refuses a frame that leaves no interior, and the caller then has the whole view made again.
    // With 100 x 80, a frame of 40 is refused as 2 * 40 reaches the height. The doubling is done
    // in 64 bits so it cannot overflow.
    if (frame <= 0 || 2 * int64_t(frame) >= w || 2 * int64_t(frame) >= h || !shown.DIBhDIB()) return false;
    // The four strips of the frame; the viewer's other pixels show nothing of them.
    const std::array<std::array<int32_t, 4>, 4> strips{{{0, 0, w, frame},
                                                        {0, h - frame, w, h},
                                                        {0, frame, frame, h - frame},
                                                        {w - frame, frame, w, h - frame}}};
    // Each strip is left, top, right, bottom, and none overlap. For 100 x 80 and a frame of 10
    // they are (0, 0, 100, 10), (0, 70, 100, 80), (0, 10, 10, 70) and (90, 10, 100, 70).
    for (const auto& [l, t, r, b] : strips) {
        if (viewFitted_) shown.StretchPaintChangedFromDIBtoDIB(WorkDIB, shown, true, l, t, r, b);
        else shown.PaintFromDIBtoDIB(WorkDIB, shown, l, t, r - l, b - t, l, t);
    }
    return true;
}

void PreviewProceedDialog::Form_Resize() {
    if (loading_ || WindowState() == forms::vbMinimized) return;
    // Smaller than the least size springs back to it.
    if (Width() < kMinWidthTwips || Height() < kMinHeightTwips)
        Move(Left(), Top(), std::max(Width(), kMinWidthTwips), std::max(Height(), kMinHeightTwips));
    forms::Step([&] {
        const int w = std::max(InnerWidthPixels() - viewerLeft_ - kMargin, 1);
        const int h = std::max(InnerHeightPixels() - viewerTop_ - kMargin, 1);
        PlacePixels(ucViewportA1, viewerLeft_, viewerTop_, w, h);
    });
    // Runs after the viewer is placed, because the box is set 10 pixels inside the viewer's new
    // right edge.
    forms::Step([&] {
        const int right = viewerLeft_ + ucViewportA1.Width() / forms::TwipsPerPixel;
        const int boxW = ckbBestFit.Width() / forms::TwipsPerPixel;
        ckbBestFit.Move(forms::PixelsToTwips(right - boxW - 10), ckbBestFit.Top());
    });
    LayoutPanel();
    // At 1:1 the bitmap does not depend on the viewer's size, so only the fitted view is made
    // anew.
    if (ckbBestFit.Value() == forms::vbChecked) ShowWorkingCopy();
}

void PreviewProceedDialog::LayoutPanel() {
    // Right-aligned in the order Preview, Reload, Abort, Proceed, one pixel apart.
    const int panelW = picContainer.Width() / forms::TwipsPerPixel;
    // Placed from the right: in a panel 683 pixels wide Proceed lands at 598, then Abort at 520,
    // Reload at 442 and Preview at 364.
    int left = panelW - 8 - kButtonW;
    for (int i = 3; i >= 0; --i) {
        cmdAction[i].Move(forms::PixelsToTwips(left), cmdAction[i].Top());
        left -= kButtonW + 1;
    }
}

// Switches between two states: choosing options, with only Preview open, and judging a rendering,
// with only Reload and Proceed open. Abort is left alone in both.
void PreviewProceedDialog::SetEditing(bool editing) {
    cmdAction[0].SetEnabled(editing);
    cmdAction[1].SetEnabled(!editing);
    cmdAction[3].SetEnabled(!editing);
    for (forms::ComboBox* list : OptionLists()) list->SetEnabled(editing);
}

void PreviewProceedDialog::Action(int index) {
    if (Busy || PassRunning()) return;
    switch (index) {
        case 0: Preview(); break;
        case 1: Reload(); break;
        case 2: CancelDialog(); break;
        default: Proceed(); break;
    }
}

void PreviewProceedDialog::Preview() {
    bool rendered = false;
    const bool viewWasCurrent = viewCurrent_;
    const int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
    // Cleared before rendering, so that if it is true afterwards, ShowWorkingCopy must have remade
    // the viewer during the pass.
    viewCurrent_ = false;
    {
        BusyScope busy(*this);
        // The whole image is rendered: no input reaches the dialog meanwhile.
        Pass pass(*this, PassKind::FullSize);
        rendered = Render(WorkDIB);
    }
    // A viewer made again meanwhile may show a part of the rendering only; none was made when the
    // working copy stayed as it was.
    const bool remadeMeanwhile = viewCurrent_;
    // Without a rendering the working copy is unchanged, so a view that was right before, or was
    // made meanwhile, still holds. The options also stay open.
    viewCurrent_ = !rendered && (viewWasCurrent || remadeMeanwhile);
    if (!rendered) return;
    // A change kept to a frame along the edges: the viewer is brought up to date there only.
    if (viewWasCurrent && !remadeMeanwhile && WorkDIB.DIBWidth() == w && WorkDIB.DIBHeight() == h &&
        ShowChangedFrame(ChangedFrame()))
        viewCurrent_ = true;
    ShowWorkingCopy();
    // Must follow the end of the pass, which puts every control it disabled back as it was and
    // would enable Preview and the lists again.
    SetEditing(false);
}

void PreviewProceedDialog::Reload() {
    // The test in ShowWorkingCopy compares size and address, not content, so new pixels in WorkDIB
    // have to be announced here.
    viewCurrent_ = false;
    clsDIB& doc = DocumentDIB();
    if (doc.DIBhDIB() && WorkDIB.CreateBlankDIB(LoadWidth, LoadHeight, 32, kPreviewWhite))
        doc.PaintFromDIBtoDIB(doc, WorkDIB);
    ShowWorkingCopy();
    SetEditing(true);
    if (ShowsNewSize()) lblSize[1].SetCaption("");
}

void PreviewProceedDialog::Proceed() {
    if (!Host || !WorkDIB.DIBhDIB()) return;
    // The new image is made apart and takes the host's place only once it is whole. The working
    // copy is whole and goes with the dialog: the host takes its pixels over, with no copy.
    bool made = false;
    viewCurrent_ = false;
    {
        Pass pass(*this, PassKind::FullSize);
        made = Host->Viewport.DIB.TakePixelsFrom(WorkDIB, kPreviewWhite);
        // When the working copy's pixels cannot be taken over, a fresh 32-bit copy is offered
        // instead. The host's image is replaced only by a finished bitmap.
        if (!made) {
            clsDIB fresh;
            made = fresh.CreateBlankDIB(WorkDIB.DIBWidth(), WorkDIB.DIBHeight(), 32, kPreviewWhite);
            if (made) {
                fresh.PaintFromDIBtoDIB(WorkDIB, fresh);
                made = Host->Viewport.DIB.TakePixelsFrom(fresh);
            }
        }
    }
    // Handled after the pass has ended, since CancelDialog would otherwise be put off until then.
    if (!made) {
        Say("Not enough memory to make the new image; the image is unchanged.");
        CancelDialog();
        return;
    }
    // The new image may differ in size from the old one, so the host's view is laid out again
    // before the dialog closes.
    Host->Viewport.ViewportResize();
    CloseApplied();
}
