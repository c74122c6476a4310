// The cast dialog's window, its element lists, step buttons and all-elements bar, and Proceed.
#include "effects/frmOrvikCast.h"

#include <algorithm>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlacePixels;

// The square sample box spans 298 to 556, which leaves 10 pixels at the right, and ends at 266,
// above the progress bar that starts at 278.
constexpr int kCastClientW = 566, kCastClientH = 290;
constexpr int kCastBox = 258;
constexpr const char* kCastOperations[] = {"  Cast", "  Emboas", "  Engrave"};
constexpr const char* kCastElementNames[] = {"Red", "Green", "Blue"};

}  // namespace

frmOrvikCast::frmOrvikCast() {
    DesignWindow("frmOrvikCast", "Cast", forms::TitleBar::NoControlBox, kCastClientW, kCastClientH);

    PlacePixels(cboOperation, 16, 16, 150, 21);
    cboOperation.Style = 2;
    for (int i = 0; i < 3; ++i) {
        // The three element columns are 96 pixels apart, at 16, 112 and 208, with the step buttons
        // at the left of each and the label and list 20 pixels further in.
        const int x = 16 + 96 * i;
        PlacePixels(lblCast[2 + i], x + 20, 54, 64, 17);
        lblCast[2 + i].SetCaption(kCastElementNames[i]);
        lblCast[2 + i].BackStyle = 0;
        DesignStepButtons(cmdAdjElement[2 * i], cmdAdjElement[2 * i + 1], nullptr, x, 71);
        PlacePixels(cboElement[i], x + 20, 72, 64, 21);
        cboElement[i].Style = 2;
    }
    PlacePixels(lblCast[0], 16, 128, 12, 17);
    lblCast[0].SetCaption("-");
    PlacePixels(hsbAllElements, 32, 128, 232, 17);
    hsbAllElements.SetMax(255);
    hsbAllElements.SetLargeChange(17);
    hsbAllElements.SetSmallChange(1);
    PlacePixels(lblCast[1], 270, 128, 12, 17);
    lblCast[1].SetCaption("+");
    for (int i : {0, 1}) {
        lblCast[i].FontBold = true;
        lblCast[i].BackStyle = 0;
    }

    PlacePixels(cmdRestore, 16, 226, 84, 28);
    cmdRestore.SetCaption("Restore");
    cmdRestore.SetCancel(true);
    PlacePixels(cmdCancel, 106, 226, 84, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 196, 226, 84, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);

    DesignSampleBox(picSampleContainer, picSample, 298, 8, kCastBox, kCastBox);
    PlacePixels(ucProgress1, 0, kCastClientH - 12, kCastClientW, 12);
    KeepEnabledDuringPass(ucProgress1);
    ConnectPassProgress(Filtertemp, ucProgress1);

    cboOperation.Click.Connect([this] { cboOperation_Click(); });
    cboElement.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboElement_Click(i); }); });
    cmdAdjElement.ForEach(
        [this](forms::CommandButton& b, int k) { b.Click.Connect([this, k] { cmdAdjElement_Click(k); }); });
    // Dragging the thumb does nothing until it is let go.
    hsbAllElements.Change.Connect([this] { hsbAllElements_Change(); });
    // Restore resets the element lists and the bar but keeps the chosen operation.
    cmdRestore.Click.Connect([this] {
        FillElementLists();
        UpdateSample();
    });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// The preview box is fitted to the canvas before the sample is made from it, and the sample must
// exist before UpdateSample can refill it. The lists are filled and the first preview run after
// the Busy scope has closed, because UpdateSample returns at once while Busy is set.
void frmOrvikCast::ActivateOnce() {
    {
        BusyScope busy(*this);
        Answer(true);
        CentreOnScreen();
        SetOuterSizePixels(picSampleContainer, kCastBox, kCastBox);
        hsbAllElements.SetMin(0);
        hsbAllElements.SetMax(255);
        cboOperation.Clear();
        // The position of an item is what RunOperation switches on, so the order of
        // kCastOperations must match its cases.
        for (const char* item : kCastOperations) cboOperation.AddItem(item);
        cboOperation.SetListIndex(0);
        basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, CanvasWidth(),
                                            CanvasHeight(), false);
        MakeSample(picSample);
        ShowInBox(SampleDIB, picSample);
    }
    FillElementLists();
    UpdateSample();
}

// Brings the lists, step buttons, bar and LastBarValue back to 128 together. Its own BusyScope
// keeps the Click and Change handlers from reacting meanwhile. It draws nothing, so each caller
// follows it with UpdateSample.
void frmOrvikCast::FillElementLists() {
    BusyScope busy(*this);
    for (int i = 0; i < 3; ++i) {
        FillNumbers(cboElement[i], 0, 255, 1, 128);
        // The step buttons follow the lists back, so none stays disabled at 128.
        UpdateStepButtons(i);
    }
    hsbAllElements.SetMin(0);
    hsbAllElements.SetMax(255);
    hsbAllElements.SetValue(128);
    LastBarValue = 128;
}

void frmOrvikCast::ReadElements(int& red, int& green, int& blue) const {
    int* out[3] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) *out[i] = basic::CInt(basic::Val(cboElement[i].Text()));
}

// Preview and Proceed share this, so both give the operation the same list values. Index 2,
// Engrave, is handled by the default case.
void frmOrvikCast::RunOperation(clsDIB& dib) {
    int r = 128, g = 128, b = 128;
    ReadElements(r, g, b);
    switch (cboOperation.ListIndex()) {
        case 0: Filtertemp.Cast(dib, r, g, b); break;
        case 1: Filtertemp.Emboss(dib, 1.0f, r, g, b); break;
        default: Filtertemp.Engrave(dib, 1.0f, r, g, b); break;
    }
}

void frmOrvikCast::UpdateSample() {
    if (Busy) return;
    BusyScope busy(*this);
    Pass pass(*this, PassKind::Preview);
    // The operation works on SampleDIB in place, so it has to start from a refilled sample and not
    // from the last result.
    if (!RefillSample()) return;
    RunOperation(SampleDIB);
    ShowInBox(SampleDIB, picSample);
}

void frmOrvikCast::UpdateStepButtons(int list) {
    EnableSteps(cboElement[list], cmdAdjElement[2 * list], cmdAdjElement[2 * list + 1]);
}

// Puts the bar at the rounded mean of the elements: 10, 20 and 31 give 61 / 3 = 20.33, so 20.
// LastBarValue must always follow the bar, as the next move is measured from it. Callers hold
// Busy, so the Change that SetValue may raise is ignored.
void frmOrvikCast::ShowMean(int red, int green, int blue) {
    // A sum of three whole numbers divided by 3 never ends in a half.
    const int32_t mean = basic::CLng((red + green + blue) / 3.0);
    LastBarValue = mean;
    hsbAllElements.SetValue(mean);
}

// A change to one element also moves the bar to the new mean, under Busy so that the bar does not
// shift the other elements in turn.
void frmOrvikCast::cboElement_Click(int Index) {
    if (Busy) return;
    UpdateStepButtons(Index);
    int r = 0, g = 0, b = 0;
    ReadElements(r, g, b);
    {
        BusyScope busy(*this);
        ShowMean(r, g, b);
    }
    UpdateSample();
}

void frmOrvikCast::cmdAdjElement_Click(int Index) {
    StepList(cboElement[Index / 2], Index % 2 == 0);
    cmdProceed.SetFocus();
}

// The bar moves all the elements by the distance it travelled, which keeps their differences until
// one reaches 0 or 255. From 100, 128 and 250 the bar stands at 159; moved to 169, it adds 10 and
// gives 110, 138 and 255. Their mean is 167.67, so the bar settles at 168.
void frmOrvikCast::hsbAllElements_Change() {
    if (Busy) return;
    int v[3] = {0, 0, 0};
    ReadElements(v[0], v[1], v[2]);
    const int d = hsbAllElements.Value() - LastBarValue;
    for (int& c : v) c = std::clamp(c + d, 0, 255);
    {
        BusyScope busy(*this);
        for (int i = 0; i < 3; ++i) {
            // These lists run from 0 in steps of 1, so an element's value is also its index.
            cboElement[i].SetListIndex(v[i]);
            UpdateStepButtons(i);
        }
        // The bar snaps back to the mean when a channel stopped at a limit.
        ShowMean(v[0], v[1], v[2]);
    }
    UpdateSample();
}

// Choosing an operation discards the element values and starts it from 128 for each.
void frmOrvikCast::cboOperation_Click() {
    if (Busy) return;
    FillElementLists();
    UpdateSample();
}

void frmOrvikCast::cmdProceed_Click() {
    // The lists are read inside the callback, when RunOperation is run on the work bitmap, and not
    // beforehand.
    ProceedAndClose([this](clsDIB& work) {
        RunOperation(work);
        return true;
    });
}
