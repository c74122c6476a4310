// The add-shadow dialog's window: the four lists and their remembered positions, the background
// colour picked on the sample, the sample of the whole result and Proceed.
#include "effects/frmOrvikAddShadow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/decor_art.h"
#include "effects/decor_draw.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// Builds the shadowed picture at full size in DIBwork, shows it fitted to the sample, and on
// Proceed copies that same work image into the document. UpdateShadowSample does the building from
// the document, the background colour and the four lists. sampleCurrent_ ties the steps together:
// a changed list clears it, a completed build sets it, and Proceed builds again if it is clear.
// Busy keeps the handlers from running inside one another, and the document stays as it was until
// Proceed.
constexpr int kShadowClientW = 564, kShadowClientH = 316;
constexpr int kShadowBox = 242;
constexpr const char* kShadowNotes =
    "Notes:   (1) To ensure the color treated as background color is applicable throughout, BMP file is "
    "preferrable.  (2)  To test that the areas are in fact of the background color, you may select Fill tool, select "
    "the color,  and then click the area(s).   (3) If to add drop shadow to a region, use Region tool instead.";

}  // namespace

frmOrvikAddShadow::frmOrvikAddShadow() {
    DesignWindow("frmOrvikAddShadow", "Add shadow", forms::TitleBar::NoControlBox, kShadowClientW, kShadowClientH);

    PlacePixels(lblAddShadow[0], 8, 6, 290, 100);
    lblAddShadow[0].SetCaption(kShadowNotes);
    lblAddShadow[0].WordWrap = true;
    PlacePixels(lblAddShadow[1], 8, 112, 200, 17);
    lblAddShadow[1].SetCaption("Background color");
    PlacePixels(lblAddShadow[2], 8, 130, 200, 17);
    lblAddShadow[2].SetCaption("(Right click on image to change) :");
    PlacePixels(picTranspColor, 212, 118, 40, 24);
    picTranspColor.BackColor = 0xFFFFFF;

    PlacePixels(fraRegionOp, 8, 152, 290, 116);
    fraRegionOp.SetCaption("");
    const char* labels[] = {"Location", "Shadow darkness", "Depth", "Distance"};
    forms::ComboBox* lists[] = {&cboLocation, &cboWeight, &cboDepth, &cboDistance};
    for (int i = 0; i < 4; ++i) {
        const int y = 14 + 25 * i;
        PlaceIn(lblAddShadow[3 + i], fraRegionOp, 8, y + 2, 100, 17);
        lblAddShadow[3 + i].SetCaption(labels[i]);
        // The two word lists are 110 wide and the two number lists 50, which ends them at 160 and
        // leaves room for the step buttons at 168.
        PlaceIn(*lists[i], fraRegionOp, 110, y, i < 2 ? 110 : 50, 21);
        lists[i]->Style = 2;
    }
    for (int i = 0; i < 7; ++i) lblAddShadow[i].BackStyle = 0;
    for (int i : {0, 1}) {
        PlaceIn(cmdIncDec[i], fraRegionOp, 168, 66 + 20 * i, 22, 18);
        cmdIncDec[i].Style = 1;
        cmdIncDec[i].SetPicture(StepPicture(i == 0));
    }
    cmdIncDec[0].SetToolTipText("Increase both Depth and Distance");
    cmdIncDec[1].SetToolTipText("Decrease both Depth and Distance");
    PlaceIn(cmdRefresh, fraRegionOp, 236, 14, 34, 34);
    cmdRefresh.Style = 1;
    cmdRefresh.SetPicture(decor_art::RefreshPicture());
    cmdRefresh.SetToolTipText("Refresh image to reflect setting");

    DesignSampleBox(picSampleContainer, picSample, 308, 6, kShadowBox + 4, kShadowBox + 4);
    picSample.SetBorderStyle(0);
    PlacePixels(cmdCancel, 308, 258, 84, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 312 + kShadowBox - 84, 258, 84, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);
    PlacePixels(ucProgress1, 0, kShadowClientH - 12, kShadowClientW, 12);
    KeepEnabledDuringPass(ucProgress1);
    ConnectProgress(Filtertemp, ucProgress1);

    // The numbers 0 to 3 are the keys Remember uses to choose which position to store.
    cboLocation.Click.Connect([this] { List_Click(0); });
    cboWeight.Click.Connect([this] { List_Click(1); });
    cboDepth.Click.Connect([this] { List_Click(2); });
    cboDistance.Click.Connect([this] { List_Click(3); });
    // The inner lambda keeps its own copy of i, because the outer parameter is gone by the time a
    // button is clicked.
    cmdIncDec.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdIncDec_Click(i); }); });
    cmdRefresh.Click.Connect([this] { UpdateShadowSample(); });
    picSample.MouseUp.Connect([this](int button, int, float x, float y) {
        if (button == forms::vbRightButton) PickBackground(x, y);
    });
    // The hint is worked out from the current colour on each move.
    picTranspColor.MouseMove.Connect([this](int, int, float, float) {
        picTranspColor.SetToolTipText(decor_draw::ColourHint(picTranspColor.BackColor & 0xFFFFFF));
    });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// ---- Opening ----

void frmOrvikAddShadow::ActivateOnce() {
    {
        // Busy keeps List_Click quiet while the lists are filled. Otherwise selecting the default
        // depth would store it over the remembered one before that is read below.
        BusyScope busy(*this);
        Answer(true);
        CentreOnScreen();
        SetBackground(0xFFFFFF);
        auto fill = [](forms::ComboBox& list, const char* const* items, int count, int32_t remembered, int fallback) {
            list.Clear();
            for (int i = 0; i < count; ++i) list.AddItem(items[i]);
            // A remembered position outside the list, such as -1 for none, gives the fallback.
            list.SetListIndex(remembered >= 0 && remembered < count ? remembered : fallback);
        };
        fill(cboLocation, decor_draw::kShadowLocations, 4, basOrvikMain::AddShadowLastLocation, 0);
        fill(cboWeight, decor_draw::kShadowDarkness, 4, basOrvikMain::AddShadowLastWeight, 1);
        // Position 4 is the value 5, as the list starts at 1; a remembered position from 0 to 13
        // then replaces it.
        FillNumbers(cboDepth, 1, 14, 1, 4);
        FillNumbers(cboDistance, 1, 14, 1, 4);
        if (basOrvikMain::AddShadowLastDepth >= 0 && basOrvikMain::AddShadowLastDepth < 14)
            cboDepth.SetListIndex(basOrvikMain::AddShadowLastDepth);
        if (basOrvikMain::AddShadowLastDistance >= 0 && basOrvikMain::AddShadowLastDistance < 14)
            cboDistance.SetListIndex(basOrvikMain::AddShadowLastDistance);
        // The sample's room is 242 pixels inside the container's edge.
        picSampleContainer.ResizeInnerPixels(kShadowBox, kShadowBox);
        basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, CanvasWidth(),
                                            CanvasHeight(), false);
    }
    // Waiting window messages are handled first, so the dialog can appear before the full-size
    // computation begins. Busy is released by now, or the sample would not be built.
    forms::DoEvents();
    UpdateShadowSample();
}

void frmOrvikAddShadow::UnloadDialog() {
    DIBwork.ClearUp();
    DIBmask.ClearUp();
}

// Keeps the low three bytes, so the colour compares as 0x00BBGGRR. It does not mark the sample as
// out of date; both callers go on to UpdateShadowSample themselves.
void frmOrvikAddShadow::SetBackground(uint32_t colour) {
    background_ = colour & 0xFFFFFF;
    picTranspColor.BackColor = background_;
    picTranspColor.Cls();
    picTranspColor.SetToolTipText(decor_draw::ColourHint(background_));
}

// ---- The lists ----

void frmOrvikAddShadow::Remember(int which) {
    switch (which) {
        // Positions are stored, not the values shown: depth 5 is kept as 4.
        case 0: basOrvikMain::AddShadowLastLocation = int16_t(cboLocation.ListIndex()); break;
        case 1: basOrvikMain::AddShadowLastWeight = cboWeight.ListIndex(); break;
        case 2: basOrvikMain::AddShadowLastDepth = cboDepth.ListIndex(); break;
        default: basOrvikMain::AddShadowLastDistance = cboDistance.ListIndex(); break;
    }
}

void frmOrvikAddShadow::List_Click(int which) {
    if (Busy) return;
    // A changed list does not start the full-size computation; the refresh button or Proceed does
    // that later.
    sampleCurrent_ = false;
    Remember(which);
}

void frmOrvikAddShadow::cmdIncDec_Click(int Index) {
    if (Busy) return;
    {
        // Busy stops the stepped lists from running List_Click, so both positions are remembered
        // by hand here and the sample is marked out of date once, below.
        BusyScope busy(*this);
        StepList(cboDepth, Index == 0);
        Remember(2);
        StepList(cboDistance, Index == 0);
        Remember(3);
    }
    sampleCurrent_ = false;
}

// ---- The sample ----

void frmOrvikAddShadow::UpdateShadowSample() {
    // Rebuilds the work image from the untouched document each time, so shadows never pile up from
    // one setting to the next. It returns without doing anything while another handler or a pass
    // is active.
    if (Busy || PassRunning()) return;
    BusyScope busy(*this);
    clsDIB& doc = DocumentDIB();
    const int32_t W = CanvasWidth(), H = CanvasHeight();
    if (!doc.DIBhDIB()) return;
    const int location = cboLocation.ListIndex(), weight = cboWeight.ListIndex();
    // Depth and distance are the numbers shown, while location and darkness go to the filter as
    // list positions.
    const int depth = basic::CLng(basic::Val(cboDepth.Text())), distance = basic::CLng(basic::Val(cboDistance.Text()));
    {
        // The shadow is computed on the whole image: no input while it runs.
        Pass pass(*this, PassKind::FullSize);
        if (!DIBwork.CreateBlankDIB(W, H, 32, 0xFFFFFF) || !DIBmask.CreateBlankDIB(W, H, 32, 0xFFFFFF)) {
            // Dropping both images after a failed creation leaves DIBwork empty, which
            // cmdProceed_Click takes as nothing to write.
            DIBwork.ClearUp();
            DIBmask.ClearUp();
            return;
        }
        DIBwork.PaintFromDIBtoDIB(doc, DIBwork);
        // The mask has to be made before the shadow is drawn, or the shadow's own pixels would
        // count as part of the shape.
        DIBwork.CreateMask_FromImage(DIBwork, DIBmask, background_);
        Filtertemp.AddShadow(DIBwork, DIBmask, location, weight, depth, distance);
    }
    picSample.SetPicture(imaging::Picture());
    DIBwork.StretchPaintFromDIBToPic(DIBwork, picSample, true);
    picSample.SetPictureFromImage();
    picSample.Refresh();
    // Reached after a complete build; the early returns above do not set it.
    sampleCurrent_ = true;
}

void frmOrvikAddShadow::PickBackground(float x, float y) {
    if (Busy || PassRunning()) return;
    clsDIB& doc = DocumentDIB();
    const int sw = picSample.InnerWidthPixels(), sh = picSample.InnerHeightPixels();
    // Points outside the sample are dropped, and the size test also keeps the divisions below from
    // dividing by zero.
    if (!doc.DIBhDIB() || sw < 1 || sh < 1 || x < 0 || y < 0 || x >= float(sw) || y >= float(sh)) return;
    // The sample may be reduced and smoothed: the colour is the document's own pixel under the
    // pointer, so that it is one that really occurs in the image.
    const int32_t W = doc.DIBWidth(), H = doc.DIBHeight();
    // With a document 1000 wide and a sample 242 wide, x = 121 gives column 500. The clamp holds
    // the result inside the image.
    const int32_t ix = std::clamp<int32_t>(int32_t(std::floor(double(x) * W / sw)), 0, W - 1);
    const int32_t iy = std::clamp<int32_t>(int32_t(std::floor(double(y) * H / sh)), 0, H - 1);
    const gdi::COLORREF c = gdi::GetPixel(doc.DIBhDC(), ix, iy);
    // Tested before the mask is applied, because CLR_INVALID cut to three bytes would read as
    // white.
    if (c == gdi::CLR_INVALID) return;
    SetBackground(uint32_t(c) & 0xFFFFFF);
    UpdateShadowSample();
}

// ---- Proceed ----

void frmOrvikAddShadow::cmdProceed_Click() {
    if (PassRunning()) return;
    if (!sampleCurrent_) UpdateShadowSample();
    // Tested after the rebuild attempt: if another handler holds Busy, that attempt did nothing
    // and the dialog stays open.
    if (Busy) return;
    clsDIB& doc = DocumentDIB();
    // Nothing to write without a work image of the settings shown (no memory for it).
    if (!sampleCurrent_ || !DIBwork.DIBhDIB() || !doc.DIBhDIB()) {
        CancelDialog();
        return;
    }
    {
        BusyScope busy(*this);
        Pass pass(*this, PassKind::FullSize);
        // A second press, or Enter, cannot start another write while this one runs.
        cmdProceed.SetEnabled(false);
        // The source comes first and the target second, so this is the step that changes the
        // document.
        DIBwork.PaintFromDIBtoDIB(DIBwork, doc, 0, 0);
        DIBwork.ClearUp();
    }
    // Called after the block, so that the pass and Busy have ended before the dialog closes.
    CloseApplied();
}
