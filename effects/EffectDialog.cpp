// The effect dialogs' frame: samples, the full-size view, passes, Proceed, Cancel and progress.
#include "effects/EffectDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

// Gives effect dialogs their shared behaviour: building controls, previewing on a reduced sample
// and running the effect on the full canvas. MakeSample shrinks the document into sampleSource_
// and copies it to SampleDIB, which effects may alter and RefillSample restores. Proceeding runs
// the effect on a full-size copy and writes it back when it succeeds, then the dialog answers and
// unloads. Pass objects count the work in progress, and the closing methods consult that count so
// that bitmaps are not freed under a running effect.
EffectDialog::EffectDialog() = default;

// Without a Host the callers get noImage_, so they test DIBhDIB() and need no null check of their
// own.
clsDIB& EffectDialog::DocumentDIB() { return Host ? Host->Viewport.DIB : noImage_; }

// ---- Passes ----

EffectDialog::Pass::Pass(EffectDialog& d, PassKind kind) : d_(d), kind_(kind) {
    // Passes of each kind are counted here; fullDepth_ counts the full-size ones separately.
    ++d_.passDepth_;
    if (kind_ != PassKind::FullSize) return;
    // The outermost full-size pass alone changes the pointer and the controls; a nested one leaves
    // disabled_ empty and has nothing to restore.
    if (d_.fullDepth_++ > 0) return;
    savedPointer_ = forms::Screen::MousePointer();
    forms::Screen::SetMousePointer(forms::vbHourglass);
    for (forms::Control* c : d_.Controls()) {
        // Controls that were already disabled are not listed, so the end of the pass does not
        // enable them by mistake.
        if (!c || !c->Enabled()) continue;
        if (std::find(d_.keepEnabled_.begin(), d_.keepEnabled_.end(), c) != d_.keepEnabled_.end()) continue;
        c->SetEnabled(false);
        disabled_.push_back(c);
    }
}

EffectDialog::Pass::~Pass() {
    if (kind_ == PassKind::FullSize && --d_.fullDepth_ == 0) {
        for (forms::Control* c : disabled_) c->SetEnabled(true);
        forms::Screen::SetMousePointer(savedPointer_);
    }
    // Runs a cancel that was put off, once the last pass has ended. The count must drop first,
    // because CancelDialog declines while a pass is running. The dialog may therefore be unloaded
    // by the time a Pass has gone out of scope.
    if (--d_.passDepth_ == 0 && d_.cancelAfterPass_) {
        d_.cancelAfterPass_ = false;
        d_.CancelDialog();
    }
}

// ---- Life ----

void EffectDialog::Form_Activate() {
    // A form can be activated again whenever it regains the focus. The flag is set before
    // ActivateOnce, so an activation raised from inside it returns here; Form_Unload resets it for
    // the next show.
    if (activated_) return;
    activated_ = true;
    ActivateOnce();
}

void EffectDialog::Form_QueryUnload(int& Cancel, int UnloadMode) {
    if (PassRunning()) {
        // The bitmaps of the pass stay until it ends; a close asked for meanwhile follows it,
        // except during the full-size pass, which closes the dialog itself.
        if (UnloadMode == forms::vbFormControlMenu && !FullSizePassRunning()) cancelAfterPass_ = true;
        // A non-zero Cancel keeps the form loaded.
        Cancel = 1;
        return;
    }
    // The answer is given here for the close box alone: CancelDialog and CloseApplied have
    // answered before they unload, and a general false would overwrite an applied result.
    if (UnloadMode == forms::vbFormControlMenu) Answer(false);
}

void EffectDialog::Form_Unload(int&) {
    // The derived dialog's own clean-up runs while the sample bitmaps still exist.
    UnloadDialog();
    SampleDIB.ClearUp();
    sampleSource_.ClearUp();
    activated_ = false;
}

void EffectDialog::CancelDialog() {
    if (PassRunning()) {
        // A cancel during a sample pass is remembered for the end of that pass; during the
        // full-size pass it is dropped.
        if (!FullSizePassRunning()) cancelAfterPass_ = true;
        return;
    }
    Answer(false);
    forms::Unload(*this);
}

void EffectDialog::CloseApplied() {
    Answer(true);
    forms::Unload(*this);
}

// ---- Designing ----

void EffectDialog::DesignWindow(const char* name, const std::string& caption, forms::TitleBar bar, int clientW,
                                int clientH) {
    Name = name;
    SetCaption(caption);
    forms::DialogFrame(*this, 1, bar);
    SetScaleMode(forms::vbPixels);
    BackColor = gdi::colour::kLightGrey;
    SetClientSizePixels(clientW, clientH);
}

void EffectDialog::DesignSampleBox(forms::PictureBox& container, forms::PictureBox& box, int left, int top, int width,
                                   int height) {
    forms::PlacePixels(container, left, top, width, height);
    container.SetScaleMode(forms::vbPixels);
    container.BackColor = gdi::colour::kLightGrey;
    container.Cls();
    // The box starts 12 pixels smaller than its container each way: a side of 200 gives 188.
    forms::PlaceIn(box, container, 0, 0, width - 12, height - 12);
    box.SetBorderStyle(0);
    box.SetScaleMode(forms::vbPixels);
    box.AutoRedraw = true;
}

void EffectDialog::DesignStepButtons(forms::CommandButton& up, forms::CommandButton& down, forms::Control* container,
                                     int x, int y) {
    for (forms::CommandButton* b : {&up, &down}) {
        if (container) b->SetContainer(container);
        // The two 16 x 12 buttons are stacked without a gap: with y 40, up is at 40 and down at
        // 52.
        forms::PlacePixels(*b, x, b == &up ? y : y + 12, 16, 12);
        b->Style = 1;
        b->SetPicture(StepPicture(b == &up));
    }
}

void EffectDialog::FillNumbers(forms::ComboBox& list, int from, int to, int step, int index) {
    list.Clear();
    // A step of 0 would never reach the end of the loop, so the list is left empty.
    if (step == 0) return;
    // The end value is included when a step lands on it: 10 to 0 by -5 gives 10, 5, 0, but 1 to 10
    // by 4 gives 1, 5, 9.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) list.AddItem(std::to_string(v));
    list.SetListIndex(index);
}

// Moves the selection by one and stops at either end. With nothing selected (-1), onwards picks
// the first entry and back does nothing.
void EffectDialog::StepList(forms::ComboBox& list, bool onwards) {
    if (onwards) {
        if (list.ListIndex() < list.ListCount() - 1) list.SetListIndex(list.ListIndex() + 1);
    } else if (list.ListIndex() > 0) {
        list.SetListIndex(list.ListIndex() - 1);
    }
}

void EffectDialog::EnableSteps(const forms::ComboBox& list, forms::CommandButton& onwards, forms::CommandButton& back) {
    // An empty list with index -1 disables both buttons, as -1 is neither below 0 - 1 nor above 0.
    onwards.SetEnabled(list.ListIndex() < list.ListCount() - 1);
    back.SetEnabled(list.ListIndex() > 0);
}

void EffectDialog::DesignPanes(const Panes& p, int sampleLeft, int miniatureLeft, int top, int side) {
    // Keeps the set of controls for SetUpPanes, which does nothing until this has run.
    panes_.emplace(p);
    panesSide_ = side;
    DesignSampleBox(p.sampleContainer, p.sample, sampleLeft, top, side, side);
    DesignSampleBox(p.miniatureContainer, p.miniature, miniatureLeft, top, side, side);
    // The full-size view covers the same square as the miniature's container, so exactly one of
    // the two is meant to be visible.
    forms::PlacePixels(p.view, miniatureLeft, top, side, side);
    p.view.SetVisible(false);
    forms::PlacePixels(p.resultLabel, sampleLeft, top + side + 2, side, 17);
    p.resultLabel.SetCaption("(Result)");
    p.resultLabel.Alignment = 2;
    forms::PlacePixels(p.originalLabel, miniatureLeft, top + side + 2, 80, 17);
    p.originalLabel.SetCaption("(Original)");
    for (forms::Label* l : {&p.resultLabel, &p.originalLabel}) l->BackStyle = 0;
    // The check box takes what the 80 pixel label and a gap of 6 leave: a side of 200 gives a
    // width of 114, and side must be above 86.
    forms::PlacePixels(p.showFullSize, miniatureLeft + 86, top + side + 1, side - 86, 20);
    p.showFullSize.SetCaption("Show original canvas");
    // The captures refer to the controls themselves and not to p, which may be gone when the click
    // comes. The controls must outlive the connection.
    p.showFullSize.Click.Connect([&show = p.showFullSize, &mini = p.miniatureContainer, &view = p.view] {
        ShowFullSizeView(show.Value() == forms::vbChecked, mini, view);
    });
}

void EffectDialog::SetUpPanes(bool showResult) {
    if (!panes_) return;
    const Panes& p = *panes_;
    // The containers return to the full square first, so repeated set-ups fit the previews from
    // the same starting size.
    SetOuterSizePixels(p.sampleContainer, panesSide_, panesSide_);
    SetOuterSizePixels(p.miniatureContainer, panesSide_, panesSide_);
    SetOuterSizePixels(p.view, panesSide_, panesSide_);
    basOrvikMain::FitPreviewInContainer(p.sampleContainer, p.sample, CanvasWidth(), CanvasHeight(), false);
    basOrvikMain::FitPreviewInContainer(p.miniatureContainer, p.miniature, CanvasWidth(), CanvasHeight(), false);
    // The sample takes its size from the miniature, so the miniature must be fitted before this.
    // The sample box is fitted with the same canvas size and container side, so one bitmap serves
    // both.
    MakeSample(p.miniature);
    ShowInBox(SampleDIB, p.miniature);
    // Without showResult the result box is left for the dialog to fill with its own preview.
    if (showResult) ShowInBox(SampleDIB, p.sample);
    ShowMiniatureFirst(p.showFullSize, p.miniatureContainer, p.view);
}

void EffectDialog::ShowMiniatureFirst(forms::CheckBox& showFullSize, forms::Control& miniatureContainer,
                                      ucViewportA& view) {
    showFullSize.SetValue(forms::vbUnchecked);
    // Visibility is set directly here and does not depend on the check box's Click handler.
    miniatureContainer.SetVisible(true);
    view.SetVisible(false);
    FillFullSizeView(view);
}

// ---- Placing ----

void EffectDialog::CentreOnScreen() {
    Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2, Width(), Height());
}

void EffectDialog::SetOuterSizePixels(forms::Control& c, int width, int height) {
    c.Move(c.Left(), c.Top(), forms::PixelsToTwips(width), forms::PixelsToTwips(height));
}

// ---- Samples and views ----

bool EffectDialog::MakeSample(forms::PictureBox& box, bool halftone) {
    clsDIB& doc = DocumentDIB();
    // Both old bitmaps go first, so a failure below leaves no sample of an earlier image.
    SampleDIB.ClearUp();
    sampleSource_.ClearUp();
    if (!doc.DIBhDIB()) return false;
    // The drawing area of the box decides the sample size, so the sample can be shown in it
    // without further scaling.
    const int w = box.InnerWidthPixels(), h = box.InnerHeightPixels();
    if (!sampleSource_.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    doc.StretchPaintFromDIBtoDIB(doc, sampleSource_, halftone);
    if (!SampleDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    // The reduced image is kept twice: sampleSource_ stays as it is, SampleDIB is the one for
    // effects to change.
    SampleDIB.PaintFromDIBtoDIB(sampleSource_, SampleDIB);
    return true;
}

// Run before an effect is tried again, this makes it start from the unchanged sample instead of
// adding to the last result. False when no sample has been made.
bool EffectDialog::RefillSample() { return CopyPixels(sampleSource_, SampleDIB); }

bool EffectDialog::CopyPixels(clsDIB& from, clsDIB& to) {
    if (!from.DIBhDIB()) return false;
    const int w = from.DIBWidth(), h = from.DIBHeight();
    // The target is made anew when its size, depth or handle does not fit; otherwise its memory is
    // reused, which spares an allocation for each preview.
    if ((to.DIBWidth() != w || to.DIBHeight() != h || to.DIBbpp() != 32 || !to.DIBhDIB()) &&
        !to.CreateBlankDIB(w, h, 32, 0xFFFFFF))
        return false;
    // Made alike: the same rows in the same order, so the memory is copied as it lies.
    if (from.DIBbpp() == 32 && from.DIBBitsPtr() && to.DIBBitsPtr() && from.BytesPerScanline() == to.BytesPerScanline() &&
        from.DIBHeader().biHeight == to.DIBHeader().biHeight) {
        std::memcpy(to.DIBBitsPtr(), from.DIBBitsPtr(), size_t(to.DIBSize()));
        return true;
    }
    // Sources of another depth or row order go through a drawing call, which converts them; a
    // plain memory copy would garble or flip the picture.
    to.PaintFromDIBtoDIB(from, to);
    return true;
}

void EffectDialog::ShowInBox(clsDIB& dib, forms::PictureBox& box) {
    // The old picture is dropped before drawing, so it cannot remain behind the new one.
    box.SetPicture(imaging::Picture());
    // A bitmap that covers the box leaves nothing of the old drawing to clear.
    if (!dib.DIBhDIB() || dib.DIBWidth() < box.InnerWidthPixels() || dib.DIBHeight() < box.InnerHeightPixels()) box.Cls();
    if (dib.DIBhDIB()) dib.PaintFromDIBToPic(dib, box);
    // The drawing becomes the box's picture after it is complete; an empty bitmap thus leaves a
    // cleared box.
    box.SetPictureFromImage();
    box.Refresh();
}

bool EffectDialog::FillFullSizeView(ucViewportA& view) {
    clsDIB& doc = DocumentDIB();
    if (!doc.DIBhDIB()) return false;
    // The view gets its own unscaled 32-bit copy, so scrolling or changing it does not touch the
    // document.
    if (!view.DIB.CreateBlankDIB(CanvasWidth(), CanvasHeight(), 32, 0xFFFFFF)) return false;
    doc.PaintFromDIBtoDIB(doc, view.DIB);
    view.ViewportResize();
    view.SetToReportRightClickDataInScrollMode(true);
    return true;
}

void EffectDialog::ShowFullSizeView(bool show, forms::Control& miniatureContainer, ucViewportA& view) {
    miniatureContainer.SetVisible(!show);
    view.SetVisible(show);
    if (show) view.ViewportResize();
}

int32_t EffectDialog::ColourAt(const forms::PictureBox& box, float x, float y) {
    const int64_t c = box.Point(basic::CLng(x), basic::CLng(y));
    // Point gives a negative value where there is no pixel. Returning -1 keeps that apart from
    // black, which is 0.
    return c < 0 ? -1 : int32_t(c & 0xFFFFFF);
}

// ---- Proceed ----

bool EffectDialog::ProceedInPlace(const std::function<bool(clsDIB&)>& op) {
    if (PassRunning()) return false;
    clsDIB& doc = DocumentDIB();
    if (!doc.DIBhDIB()) return false;
    // Declared before the work starts, so each later return, including a failed allocation,
    // enables the controls and restores the pointer.
    Pass pass(*this, PassKind::FullSize);
    clsDIB work;
    if (!work.CreateBlankDIB(CanvasWidth(), CanvasHeight(), 32, 0xFFFFFF)) return false;
    doc.PaintFromDIBtoDIB(doc, work);
    // The effect has changed nothing but the copy so far, so a false here leaves the document as
    // it was.
    if (!op(work)) return false;
    work.PaintFromDIBtoDIB(work, doc);
    return true;
}

void EffectDialog::ProceedAndClose(const std::function<bool(clsDIB&)>& op) {
    if (PassRunning()) return;
    // The preview is no longer needed, and its memory is released before the full-size copy is
    // made.
    SampleDIB.ClearUp();
    // The pass inside ProceedInPlace has ended when it returns. Unloading from within it would be
    // refused by Form_QueryUnload. A failed effect closes the dialog as cancelled.
    if (ProceedInPlace(op)) CloseApplied();
    else CancelDialog();
}

// ---- Progress ----

EffectDialog::BarRun::BarRun(forms::PictureBox& container, forms::PictureBox& bar) : container_(container), bar_(bar) {
    basOrvikMain::ResetProgressBar(container_, bar_, true, true);
}

EffectDialog::BarRun::BarRun(EffectDialog& d, forms::PictureBox& container, forms::PictureBox& bar)
    : container_(container), bar_(bar), active_(d.FullSizePassRunning()) {
    // Whether a full-size pass is running is read once, here, so the Pass must be created before
    // the BarRun. In a sample pass the bar is not touched.
    if (active_) basOrvikMain::ResetProgressBar(container_, bar_, true, true);
}

EffectDialog::BarRun::~BarRun() {
    if (active_) basOrvikMain::ResetProgressBar(container_, bar_, false, true);
}

effect_common::RowProgress EffectDialog::BarRun::Reporter() {
    // An inactive run returns an empty function, which the receiver must test before calling.
    if (!active_) return {};
    // The function refers to this BarRun and must not be called after it has gone.
    return [this](int32_t row, int32_t rows) {
        // Held between 1 and 99: a computed 0 is shown as 1 and 100 as 99.
        const int32_t percent = std::clamp(effect_common::RowPercent(row, rows), 1, 99);
        // Neighbouring rows of a tall image often give the same percentage, and the bar is redrawn
        // when it changes.
        if (percent == shown_) return;
        shown_ = percent;
        basOrvikMain::SetProgressPercent(container_, bar_, percent, true);
    };
}

void EffectDialog::ConnectProgress(clsDIBFilter& filter, ucProgress& bar) {
    filter.Progress.Connect([&bar](int32_t percent) { bar.SetValue(percent); });
    filter.ProgressEnd.Connect([&bar] { bar.SetValue(0); });
}

// Unlike ConnectProgress, this tests for the full-size pass at each report, so a filter connected
// once can also run on samples without moving the bar.
void EffectDialog::ConnectPassProgress(clsDIBFilter& filter, ucProgress& bar) {
    filter.Progress.Connect([this, &bar](int32_t percent) {
        if (FullSizePassRunning()) bar.SetValue(percent);
    });
    filter.ProgressEnd.Connect([this, &bar] {
        if (FullSizePassRunning()) bar.SetValue(0);
    });
}

void EffectDialog::DesignProgressStrip(forms::PictureBox& container, forms::PictureBox& bar, int left, int top,
                                       int width, int height) {
    container.Move(forms::PixelsToTwips(left), forms::PixelsToTwips(top), forms::PixelsToTwips(width),
                   forms::PixelsToTwips(height));
    container.SetBorderStyle(0);
    container.SetScaleMode(forms::vbPixels);
    container.AutoRedraw = true;
    container.BackColor = gdi::colour::kLightGrey;
    container.ForeColor = 0x0000C0;
    container.Cls();
    // The bar gets its container before it is moved, so that 0, 0 means the container's corner.
    bar.SetContainer(&container);
    bar.Move(0, 0, forms::PixelsToTwips(5), forms::PixelsToTwips(height));
    bar.SetBorderStyle(0);
    bar.SetScaleMode(forms::vbPixels);
    bar.AutoRedraw = true;
    bar.BackColor = 0x0000C0;
    bar.ForeColor = 0xFFFFFF;
    bar.Cls();
    bar.SetVisible(false);
    // Full-size passes disable the dialog's controls; the strip is exempt because it shows their
    // progress.
    KeepEnabledDuringPass(container);
    KeepEnabledDuringPass(bar);
}

imaging::Picture EffectDialog::StepPicture(bool plus, int size) {
    forms::PictureBox face;
    face.SetInnerSize(size, size);
    face.BackColor = forms::vbButtonFace;
    face.Cls();
    // An odd size centres the strokes exactly: 9 gives 4, with four pixels on either side. An even
    // size puts them one pixel past the middle.
    const int mid = size / 2;
    face.Line(1, mid, size - 1, mid, 0);
    if (plus) face.Line(mid, 1, mid, size - 1, 0);
    return face.Image();
}
