// The region dialog's window: the copies of the region taken at opening, the shadow and border
// panels with their lists, the samples and Proceed, which leaves the result in the host's
// scratch bitmaps.
#include "effects/frmOrvikRegionOp.h"

#include <string>

#include "app/basOrvikMain.h"
#include "effects/decor_art.h"
#include "effects/decor_draw.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

constexpr int kRegionClientW = 616, kRegionClientH = 386;
// Side of the square sample in pixels. The right-hand panels start 20 beyond it, at 340, and are
// 616 - 340 - 8 = 268 wide.
constexpr int kRegionBox = 320;
constexpr uint32_t kRegionGrey = 0xC0C0C0;

// The list index goes to decor_draw::DrawRegionBorder as the border type and is compared with
// decor_draw::BorderAlternate, so the order here must match the values there.
constexpr const char* kBorderTypes[] = {"Alternate Brushes", "Single Brush", "Double Brush"};
// One named entry of a border colour list; its colour keeps red in the lowest byte, as Navy,
// 0x800000, shows.
struct BorderColourItem {
    const char* name;
    uint32_t colour;
};
// Row 0 serves the \"Color 1\" list and row 1 the \"Color 2\" list. An item's place in its row is
// also its list index, which cboBorderColor_Click uses to find the colour.
constexpr BorderColourItem kBorderColours[2][6] = {
    {{"Black", 0x000000}, {"Reddish", 0x0000DD}, {"Maroon", 0x000080}, {"Olive", 0x008080}, {"Golden", 0x008FEE},
     {"Navy", 0x800000}},
    {{"Pale Gray", 0xE0E0E0}, {"White", 0xFFFFFF}, {"Pale Pink", 0xC0C0F0}, {"Pale Yellow", 0xDDFFFF},
     {"Pale Green", 0xC0FFC0}, {"Pale Cyan", 0xFFFFDD}},
};
// List index of \"Other ....\", which SetUp adds after the six named colours. It has to equal the
// length of a row, so adding a colour means raising both.
constexpr int kBorderOther = 6;

}  // namespace

// Builds both panels and hides them; SetUp later shows the one the request asks for. The lists
// stay empty until then, because their contents depend on the operation.
frmOrvikRegionOp::frmOrvikRegionOp() {
    DesignWindow("frmOrvikRegionOp", "Region operation", forms::TitleBar::WithControlBox, kRegionClientW, kRegionClientH);
    BackColor = kRegionGrey;

    // Loads the next free element of lblNotes for each call, so a label's index depends on the
    // order of the calls. With a container the position is relative to it, otherwise to the
    // window.
    auto label = [this](forms::Control* in, int x, int y, int w, const std::string& caption) -> forms::Label& {
        forms::Label& l = lblNotes.Load(lblNotes.UBound() + 1);
        if (in) PlaceIn(l, *in, x, y, w, 17);
        else PlacePixels(l, x, y, w, 17);
        l.SetCaption(caption);
        l.BackStyle = 0;
        return l;
    };

    PlacePixels(picSampleContainer, 8, 8, kRegionBox + 4, kRegionBox + 4);
    picSampleContainer.SetScaleMode(forms::vbPixels);
    picSampleContainer.BackColor = kRegionGrey;
    picSampleContainer.Cls();
    PlaceIn(picSample, picSampleContainer, 4, 4, kRegionBox - 12, kRegionBox - 12);
    picSample.SetBorderStyle(0);
    picSample.SetScaleMode(forms::vbPixels);
    picSample.AutoRedraw = true;
    picSample.BackColor = kRegionGrey;
    PlacePixels(lblRegionSize, 8, kRegionBox + 16, kRegionBox + 100, 17);
    lblRegionSize.BackStyle = 0;

    const int fx = kRegionBox + 20, fw = kRegionClientW - fx - 8;
    for (int i : {0, 1}) {
        PlacePixels(fraRegionOp[i], fx, 8, fw, 250);
        fraRegionOp[i].FontBold = true;
        fraRegionOp[i].BackColor = kRegionGrey;
        fraRegionOp[i].SetVisible(false);
    }
    fraRegionOp[0].SetCaption("Create border of region");
    fraRegionOp[1].SetCaption("Add dropdown shadow");

    // The shadow panel.
    forms::Frame& shadow = fraRegionOp[1];
    // The two arrays run in parallel, and their order is also the number each list passes to
    // ShadowList_Click.
    const char* shadowLabels[] = {"Location", "Shadow darkness", "Depth", "Distance"};
    forms::ComboBox* shadowLists[] = {&cboLocation, &cboWeight, &cboDepth, &cboDistance};
    for (int i = 0; i < 4; ++i) {
        // Rows fall at y = 28, 62, 96 and 130. The last two lists are 56 wide and end at 180,
        // which leaves room for the step buttons at 190.
        const int y = 28 + 34 * i;
        label(&shadow, 12, y + 2, 110, shadowLabels[i]);
        PlaceIn(*shadowLists[i], shadow, 124, y, i < 2 ? 120 : 56, 21);
        shadowLists[i]->Style = 2;
    }
    for (int i : {0, 1}) {
        // The buttons sit at y = 94 and 116, beside the Depth and Distance rows, since one press
        // moves both lists.
        PlaceIn(cmdIncDec[i], shadow, 190, 94 + 22 * i, 26, 20);
        cmdIncDec[i].Style = 1;
        cmdIncDec[i].SetPicture(StepPicture(i == 0));
    }
    cmdIncDec[0].SetToolTipText("Increase both Depth and Distance");
    cmdIncDec[1].SetToolTipText("Decrease both Depth and Distance");

    // The border panel.
    forms::Frame& border = fraRegionOp[0];
    label(&border, 12, 30, 100, "Border line");
    PlaceIn(cboBorderType, border, 110, 28, 150, 21);
    label(&border, 12, 70, 240, "Color(s) to use for border:");
    for (int i : {0, 1}) {
        const int y = 96 + 34 * i;
        label(&border, 12, y + 2, 56, i == 0 ? "Color 1" : "Color 2");
        PlaceIn(picBorderColor[i], border, 70, y, 32, 21);
        picBorderColor[i].BackColor = i == 0 ? 0x000000 : 0xE0E0E0;
        PlaceIn(cboBorderColor[i], border, 110, y, 150, 21);
    }
    cboBorderType.Style = 2;
    cboBorderColor.ForEach([](forms::ComboBox& c, int) { c.Style = 2; });

    // Refresh 0 rebuilds the shadow's sample and stands in the shadow panel, 1 the border's.
    for (int i : {0, 1}) {
        PlaceIn(cmdRefresh[i], i == 0 ? shadow : border, 12, 200, 34, 34);
        cmdRefresh[i].Style = 1;
        cmdRefresh[i].SetPicture(decor_art::RefreshPicture());
        cmdRefresh[i].SetToolTipText("Refresh image to reflect setting");
    }

    PlacePixels(cmdCancel, fx + fw - 184, kRegionBox + 8, 88, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, fx + fw - 88, kRegionBox + 8, 88, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);
    for (forms::CommandButton* b : {&cmdCancel, &cmdProceed}) b->FontBold = true;
    PlacePixels(ucProgress1, 0, kRegionClientH - 12, kRegionClientW, 12);
    KeepEnabledDuringPass(ucProgress1);
    ConnectProgress(Filtertemp, ucProgress1);

    // These boxes stay hidden and serve as sources for the StretchBlt calls in UpdateBorderSample.
    // AutoRedraw gives them a lasting image to copy from although they are not on screen.
    for (forms::PictureBox* p : {&picCopy, &picCopyMask}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
    }

    // The numbers 0 to 3 are the cases of RememberShadow, so both places must change together.
    cboLocation.Click.Connect([this] { ShadowList_Click(0); });
    cboWeight.Click.Connect([this] { ShadowList_Click(1); });
    cboDepth.Click.Connect([this] { ShadowList_Click(2); });
    cboDistance.Click.Connect([this] { ShadowList_Click(3); });
    cmdIncDec.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdIncDec_Click(i); }); });
    cmdRefresh[0].Click.Connect([this] {
        if (!RegionIsOval) UpdateShadowSample();
    });
    cmdRefresh[1].Click.Connect([this] { UpdateBorderSample(); });
    cboBorderType.Click.Connect([this] { cboBorderType_Click(); });
    cboBorderColor.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboBorderColor_Click(i); }); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// ---- Opening ----

void frmOrvikRegionOp::Refuse(const char* text) {
    // Unloading does not end the caller's work: SetUp must still return false after each refusal,
    // or ActivateOnce would go on to build a sample.
    forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle);
    forms::Unload(*this);
}

void frmOrvikRegionOp::ActivateOnce() {
    bool ready = false;
    {
        // Filling the lists raises Click events, which most handlers ignore while busy is set. The
        // scope ends before the first sample, because UpdateShadowSample also returns while busy.
        BusyScope busy(*this);
        ready = SetUp();
    }
    if (!ready) return;
    // Lets waiting messages, such as the window's painting, be handled before the first sample is
    // built.
    forms::DoEvents();
    if (operation_ == RegionOperationBorder) UpdateBorderSample();
    else UpdateShadowSample();
}

bool frmOrvikRegionOp::SetUp() {
    CentreOnScreen();
    // Without a request the defaults of RegionOpRequest apply. An operation other than the shadow
    // is treated as the border.
    const RegionOpRequest asked = Request ? *Request : RegionOpRequest{};
    operation_ = asked.operation == RegionOperationShadow ? RegionOperationShadow : RegionOperationBorder;
    fraRegionOp[0].SetVisible(operation_ == RegionOperationBorder);
    fraRegionOp[1].SetVisible(operation_ == RegionOperationShadow);
    // The sample's room is 320 pixels inside the container's edge.
    picSampleContainer.ResizeInnerPixels(kRegionBox, kRegionBox);
    // At most one of the two flags is set; with neither, the region is handled as a plain one
    // without a mask.
    RegionHasMask = asked.kind == RegionKind::SeeThrough;
    RegionIsOval = asked.kind == RegionKind::Oval;
    // The canvas image and a cut-out region must both exist. This exit shows no message, unlike
    // the refusals below.
    if (!Host || !Host->Viewport.DIB.DIBhDIB() || !Host->Viewport.DIBregion.DIBhDIB()) {
        forms::Unload(*this);
        return false;
    }
    ucViewport& canvas = Host->Viewport;

    RegionWidth = canvas.DIBregion.DIBWidth();
    RegionHeight = canvas.DIBregion.DIBHeight();
    canvas.GetDIBRegionData(RegionX1, RegionY1, RegionX2, RegionY2);
    // The corners are inclusive, hence the + 1: X1 = 10 and X2 = 19 describe a region 10 wide. A
    // region bitmap of another size would put the result in the wrong place.
    if (RegionX2 - RegionX1 + 1 != RegionWidth || RegionY2 - RegionY1 + 1 != RegionHeight) {
        Refuse("Width or height of region incompatible.");
        return false;
    }
    if (!DIBregionCopy.CreateBlankDIB(RegionWidth, RegionHeight, 32, 0x000000)) {
        Refuse("Width or height of region incompatible.");
        return false;
    }
    // The dialog keeps its own copy, so each border sample can start again from the region without
    // a border.
    DIBregionCopy.PaintFromDIBtoDIB(canvas.DIBregion, DIBregionCopy);
    // For a plain region DIBmaskCopy stays empty, and UpdateBorderSample tests for that.
    if (RegionHasMask || RegionIsOval) {
        if (!canvas.DIBmask.DIBhDIB()) {
            Refuse("Region mask not found");
            return false;
        }
        // The copy is created when both sizes match, since || stops at the first true test. A
        // failed creation ends in the same message as a mismatch.
        if (canvas.DIBmask.DIBWidth() != RegionWidth || canvas.DIBmask.DIBHeight() != RegionHeight ||
            !DIBmaskCopy.CreateBlankDIB(RegionWidth, RegionHeight, 32, 0xFFFFFF)) {
            Refuse("Width or height of region mask incompatible.");
            return false;
        }
        DIBmaskCopy.PaintFromDIBtoDIB(canvas.DIBmask, DIBmaskCopy);
    }
    // The offset of the visible part, which UpdateShadowSample adds to the region's corners to
    // find its place in the whole image.
    canvas.GetVisibleStartInfo(VisibleStartX, VisibleStartY);
    ImageWidth = canvas.DIB.DIBWidth();
    ImageHeight = canvas.DIB.DIBHeight();
    lblRegionSize.SetCaption("Region:  w=" + std::to_string(RegionWidth) + "  h=" + std::to_string(RegionHeight) +
                             "      ( Whole  w=" + std::to_string(ImageWidth) + "  h=" + std::to_string(ImageHeight) +
                             " )");

    // The shadow is worked out on a copy of the whole image, as it falls outside the region; the
    // border needs a bitmap of the region's size alone.
    if (operation_ == RegionOperationShadow) {
        if (!DIBwork.CreateBlankDIB(ImageWidth, ImageHeight, 32, 0xFFFFFF)) {
            forms::Unload(*this);
            return false;
        }
        DIBwork.PaintFromDIBtoDIB(canvas.DIB, DIBwork);
        basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, ImageWidth, ImageHeight, false);
        // Selects the remembered index when it lies in the list and the fallback otherwise: with 4
        // items, a remembered 3 is kept, while -1 or 4 gives the fallback.
        auto fill = [](forms::ComboBox& list, const char* const* items, int count, int32_t remembered, int fallback) {
            list.Clear();
            for (int i = 0; i < count; ++i) list.AddItem(items[i]);
            list.SetListIndex(remembered >= 0 && remembered < count ? remembered : fallback);
        };
        fill(cboLocation, decor_draw::kShadowLocations, 4, basOrvikMain::RegionOpLastLocation, 0);
        fill(cboWeight, decor_draw::kShadowDarkness, 4, basOrvikMain::RegionOpLastWeight, 1);
        // The 4 is an index, so Depth and Distance start at 5 unless a remembered choice replaces
        // them just below.
        FillNumbers(cboDepth, 1, 14, 1, 4);
        FillNumbers(cboDistance, 1, 14, 1, 4);
        if (basOrvikMain::RegionOpLastDepth >= 0 && basOrvikMain::RegionOpLastDepth < 14)
            cboDepth.SetListIndex(basOrvikMain::RegionOpLastDepth);
        if (basOrvikMain::RegionOpLastDistance >= 0 && basOrvikMain::RegionOpLastDistance < 14)
            cboDistance.SetListIndex(basOrvikMain::RegionOpLastDistance);
    } else {
        if (!DIBwork.CreateBlankDIB(RegionWidth, RegionHeight, 32, 0xFFFFFF)) {
            forms::Unload(*this);
            return false;
        }
        basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, RegionWidth, RegionHeight, false);
        // Shows the region without a border until the first sample is ready.
        DIBregionCopy.StretchPaintFromDIBToPic(DIBregionCopy, picSample, true);
        picSample.SetPictureFromImage();
        // The hidden boxes take the region's exact size, because the sample is later stretched
        // from their full W by H pixels.
        basOrvikMain::ClearPicBoxAndSize(picCopy, RegionWidth, RegionHeight);
        if (RegionHasMask || RegionIsOval) basOrvikMain::ClearPicBoxAndSize(picCopyMask, RegionWidth, RegionHeight);
        cboBorderType.Clear();
        for (const char* t : kBorderTypes) cboBorderType.AddItem(t);
        for (int i : {0, 1}) {
            cboBorderColor[i].Clear();
            for (const BorderColourItem& item : kBorderColours[i]) cboBorderColor[i].AddItem(item.name);
            cboBorderColor[i].AddItem("Other ....");
            // The swatches are set by hand, since cboBorderColor_Click returns while set-up holds
            // busy and would not colour them.
            picBorderColor[i].BackColor = kBorderColours[i][0].colour;
            picBorderColor[i].Cls();
        }
        cboBorderType.SetListIndex(0);
        cboBorderColor[0].SetListIndex(0);
        cboBorderColor[1].SetListIndex(0);
    }
    return true;
}

// Frees the five bitmaps the dialog holds for itself; the host's own bitmaps are not touched.
void frmOrvikRegionOp::ReleaseBitmaps() {
    for (clsDIB* d : {&DIBwork, &DIBmaskCopy, &DIBregionCopy, &DIBpiece, &DIBborderMask}) d->ClearUp();
}

void frmOrvikRegionOp::UnloadDialog() { ReleaseBitmaps(); }

// ---- The shadow ----

void frmOrvikRegionOp::RememberShadow(int which) {
    // Stores list indexes, not the numbers shown: a depth of 5 is kept as 4. They live in
    // basOrvikMain, outside the dialog, and SetUp reads them at the next showing.
    switch (which) {
        case 0: basOrvikMain::RegionOpLastLocation = int16_t(cboLocation.ListIndex()); break;
        case 1: basOrvikMain::RegionOpLastWeight = cboWeight.ListIndex(); break;
        case 2: basOrvikMain::RegionOpLastDepth = cboDepth.ListIndex(); break;
        default: basOrvikMain::RegionOpLastDistance = cboDistance.ListIndex(); break;
    }
}

void frmOrvikRegionOp::ShadowList_Click(int which) {
    if (Busy) return;
    // A changed setting just marks the sample as out of date. The refresh button or Proceed
    // rebuilds it, so picking several settings costs one pass.
    SampleCurrent = false;
    RememberShadow(which);
}

void frmOrvikRegionOp::cmdIncDec_Click(int Index) {
    if (Busy) return;
    {
        // Busy makes ShadowList_Click ignore the steps, so the new choices are remembered here by
        // direct calls.
        BusyScope busy(*this);
        StepList(cboDepth, Index == 0);
        RememberShadow(2);
        StepList(cboDistance, Index == 0);
        RememberShadow(3);
    }
    SampleCurrent = false;
}

void frmOrvikRegionOp::UpdateShadowSample() {
    // Each early return leaves SampleCurrent as it was. If that is false, cmdProceed_Click takes
    // it as a sample that could not be made.
    if (Busy || RegionIsOval || PassRunning() || !Host) return;
    BusyScope busy(*this);
    {
        // The whole image is copied and blended: no input while it runs.
        Pass pass(*this, PassKind::FullSize);
        clsDIB& doc = Host->Viewport.DIB;
        if (!doc.DIBhDIB() || !DIBwork.DIBhDIB()) return;
        // Copies the host's image afresh, so the shadow of an earlier setting does not remain
        // under the new one.
        DIBwork.PaintFromDIBtoDIB(doc, DIBwork);
        decor_draw::RegionShadow s;
        // Location and darkness are passed as list indexes, depth and distance as the numbers read
        // from the text.
        s.location = cboLocation.ListIndex();
        s.darkness = cboWeight.ListIndex();
        s.depth = basic::CLng(basic::Val(cboDepth.Text()));
        s.distance = basic::CLng(basic::Val(cboDistance.Text()));
        // Turns the region's corner into a position in the whole image: a visible start of 100 and
        // a region corner of 20 give 120.
        decor_draw::BuildRegionShadow(DIBwork, DIBpiece, VisibleStartX + RegionX1, VisibleStartY + RegionY1,
                                      RegionWidth, RegionHeight, s);
    }
    // Drops the old sample before the new one is painted, after the pass has ended.
    picSample.SetPicture(imaging::Picture());
    DIBwork.StretchPaintFromDIBToPic(DIBwork, picSample, true);
    picSample.SetPictureFromImage();
    picSample.Refresh();
    SampleCurrent = true;
}

// ---- The border ----

void frmOrvikRegionOp::cboBorderType_Click() {
    // Also while busy: the set-up's own choice of the first item enables the second colour.
    SampleCurrent = false;
    // The second colour can be picked for \"Alternate Brushes\" alone; for the other types its
    // list is disabled.
    cboBorderColor[1].SetEnabled(cboBorderType.ListIndex() == decor_draw::BorderAlternate);
}

void frmOrvikRegionOp::cboBorderColor_Click(int Index) {
    if (Busy) return;
    SampleCurrent = false;
    const int item = cboBorderColor[Index].ListIndex();
    // A named item colours the swatch at once. The swatch, not the list, is what
    // UpdateBorderSample reads, so a colour from the chart and a named one take the same path from
    // there.
    if (item >= 0 && item < kBorderOther) {
        picBorderColor[Index].BackColor = kBorderColours[Index][item].colour;
        picBorderColor[Index].Cls();
        return;
    }
    // Index -1, nothing selected, also ends here; just \"Other ....\" opens the colour dialog.
    if (item != kBorderOther) return;
    int32_t colour = 0;
    int32_t chosen = -1;
    forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
    // When no colour is chosen the swatch keeps its former colour, although the list now shows
    // \"Other ....\".
    if (chosen < 0) return;
    picBorderColor[Index].BackColor = uint32_t(chosen) & 0xFFFFFF;
    picBorderColor[Index].Cls();
}

void frmOrvikRegionOp::UpdateBorderSample() {
    forms::BusyPointer hourglass;
    const uint32_t grey = picSampleContainer.BackColor & 0xFFFFFF;
    const int32_t W = RegionWidth, H = RegionHeight;
    // If either bitmap cannot be made, SampleCurrent is not set, and Proceed then closes without a
    // result when it was false before.
    if (!DIBpiece.CreateBlankDIB(W, H, 32, 0xFFFFFF) || !DIBborderMask.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return;
    DIBpiece.PaintFromDIBtoDIB(DIBregionCopy, DIBpiece);
    // Without a region mask the border mask keeps the white it was created with.
    if (DIBmaskCopy.DIBhDIB()) DIBborderMask.PaintFromDIBtoDIB(DIBmaskCopy, DIBborderMask);
    decor_draw::DrawRegionBorder(DIBpiece, DIBborderMask, cboBorderType.ListIndex(), picBorderColor[0].BackColor & 0xFFFFFF,
                                 picBorderColor[1].BackColor & 0xFFFFFF, RegionIsOval, RegionHasMask);
    const bool masked = RegionHasMask || RegionIsOval;

    // What the sample shows: the see-through pixels in the sample's grey, so that the OR of the
    // picture over the masked grey gives the grey back there.
    clsDIB shown;
    if (!shown.CreateBlankDIB(W, H, 32, 0xFFFFFF)) return;
    // A separate copy gets the grey, so DIBpiece keeps the real result that Proceed hands to the
    // host.
    shown.PaintFromDIBtoDIB(DIBpiece, shown);
    if (masked) decor_draw::ColourOutsideMask(shown, DIBborderMask, grey);
    picCopy.SetPicture(imaging::Picture());
    shown.PaintFromDIBToPic(shown, picCopy);
    picCopy.SetPictureFromImage();
    if (masked) {
        picCopyMask.SetPicture(imaging::Picture());
        DIBborderMask.PaintFromDIBToPic(DIBborderMask, picCopyMask);
        picCopyMask.SetPictureFromImage();
    }

    basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, W, H, false);
    // Measured after FitPreviewInContainer, which fits the sample box to the region's proportions.
    const int sw = picSample.InnerWidthPixels(), sh = picSample.InnerHeightPixels();
    gdi::HDC dst = picSample.hDC();
    // This mode drops surplus pixels instead of mixing neighbours. Mixed mask pixels would be
    // neither black nor white and would leave a false edge after the AND and OR.
    const int oldMode = gdi::SetStretchBltMode(dst, gdi::COLORONCOLOR);
    if (masked) {
        // The AND keeps the grey where the mask is white and clears it where the mask is black;
        // the OR then adds the picture. Under white, 0xC0C0C0 OR 0xC0C0C0 stays 0xC0C0C0; under
        // black, 0 OR a pixel is that pixel. The order cannot be swapped.
        gdi::StretchBlt(dst, 0, 0, sw, sh, picCopyMask.hDC(), 0, 0, W, H, gdi::SRCAND);
        gdi::StretchBlt(dst, 0, 0, sw, sh, picCopy.hDC(), 0, 0, W, H, gdi::SRCPAINT);
    } else {
        gdi::StretchBlt(dst, 0, 0, sw, sh, picCopy.hDC(), 0, 0, W, H, gdi::SRCCOPY);
    }
    // SetStretchBltMode returns the earlier mode, or 0 on failure, when there is nothing to
    // restore.
    if (oldMode) gdi::SetStretchBltMode(dst, oldMode);
    picSample.SetPictureFromImage();
    picSample.Refresh();
    SampleCurrent = true;
}

// ---- Proceed ----

void frmOrvikRegionOp::cmdProceed_Click() {
    if (Busy || PassRunning() || !Host) return;
    // The shadow is not offered for an oval region. UpdateShadowSample refuses it too, so without
    // this check Proceed would find no sample and close the dialog.
    if (operation_ == RegionOperationShadow && RegionIsOval) {
        forms::MsgBox("Function not available for oval.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // Settings may have changed since the last refresh, so an outdated sample is rebuilt first.
    // What is delivered then matches the controls.
    if (!SampleCurrent) {
        if (operation_ == RegionOperationShadow) UpdateShadowSample();
        else UpdateBorderSample();
    }
    // Still not current means the rebuild failed, and the dialog closes as if cancelled.
    if (!SampleCurrent) {
        CancelDialog();
        return;
    }
    bool made = false;
    {
        BusyScope busy(*this);
        Pass pass(*this, PassKind::FullSize);
        const bool masked = RegionHasMask || RegionIsOval;
        if (operation_ == RegionOperationBorder) {
            // Alters DIBpiece itself, after the sample was shown. That does no harm to later
            // samples, as the dialog closes on either outcome.
            if (masked) decor_draw::BlackenTransparent(DIBpiece, DIBborderMask);
            DIBwork.ClearUp();
            made = DIBwork.CreateBlankDIB(RegionWidth, RegionHeight, 32, 0xFFFFFF);
            if (made) DIBwork.PaintFromDIBtoDIB(DIBpiece, DIBwork);
        } else {
            // The shadow's result is already in DIBwork from the sample: the whole image with the
            // shadow blended in.
            made = DIBwork.DIBhDIB() != nullptr;
        }
        // The host receives the whole image for a shadow and just the region for a border, so the
        // receiver has to tell the two sizes apart by operation.
        const int32_t w = operation_ == RegionOperationShadow ? ImageWidth : RegionWidth;
        const int32_t h = operation_ == RegionOperationShadow ? ImageHeight : RegionHeight;
        // A mask is handed over for the border of a see-through region. An oval's border goes
        // without one, although its see-through pixels were blackened above.
        const bool withMask = operation_ == RegionOperationBorder && RegionHasMask;
        // The steps are chained through made: each bitmap is created and filled only if the one
        // before it succeeded.
        made = made && Host->DIBtemp.CreateBlankDIB(w, h, 32, 0xFFFFFF, true);
        if (made) Host->DIBtemp.PaintFromDIBtoDIB(DIBwork, Host->DIBtemp);
        if (made && withMask) {
            made = Host->DIBtempMask.CreateBlankDIB(w, h, 32, 0xFFFFFF, true);
            if (made) Host->DIBtempMask.PaintFromDIBtoDIB(DIBborderMask, Host->DIBtempMask);
        }
        // A result that could not be made whole is not left half made.
        if (!made) {
            // Also covers a failed mask after a good picture, so the host does not keep a picture
            // without its mask.
            Host->DIBtemp.ClearUp();
            if (withMask) Host->DIBtempMask.ClearUp();
        }
        DIBwork.ClearUp();
        DIBborderMask.ClearUp();
    }
    // Set before closing, and only for a complete result; a dialog shown without a request has
    // nothing to mark.
    if (made && Request) Request->applied = true;
    if (made) CloseApplied();
    else CancelDialog();
}
