// The adjust elements dialog's window, its lists and step buttons, exclusion and Proceed.
#include "effects/frmOrvikAdjEle.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/element_ops.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlacePixels;

// The two square boxes fill the right part of the window: the sample spans 298 to 540, the
// miniature 550 to 792, which leaves 8 pixels of the 800. Both end at 250, above the progress
// strip that starts at 282.
constexpr int kAdjClientW = 800, kAdjClientH = 300;
constexpr int kAdjBox = 242;
constexpr int kAdjSampleLeft = 298, kAdjMiniatureLeft = 550, kAdjBoxTop = 8;
constexpr const char* kAdjElementNames[] = {"Red", "Green", "Blue"};

}  // namespace

frmOrvikAdjEle::frmOrvikAdjEle() {
    DesignWindow("frmOrvikAdjEle", "Adjust Elements of Pixels", forms::TitleBar::NoControlBox, kAdjClientW, kAdjClientH);

    PlacePixels(lblAdj, 16, 14, 260, 17);
    lblAdj.SetCaption("+ / - Percent of value 255");
    lblAdj.FontBold = true;
    lblAdj.BackStyle = 0;
    for (int i = 0; i < 3; ++i) {
        const int y = 44 + 34 * i;
        PlacePixels(lblElement[i], 16, y + 3, 44, 17);
        lblElement[i].SetCaption(kAdjElementNames[i]);
        lblElement[i].BackStyle = 0;
        DesignStepButtons(cmdAdjElement[2 * i], cmdAdjElement[2 * i + 1], nullptr, 64, y - 1);
        PlacePixels(cboElement[i], 84, y, 72, 21);
        cboElement[i].Style = 2;
    }
    PlacePixels(ckbExcludeWhiteBgd, 16, 150, 260, 20);
    ckbExcludeWhiteBgd.SetCaption("Exclude white background color");
    PlacePixels(picExcludeBgdColor, 16, 176, 40, 22);
    picExcludeBgdColor.SetToolTipText("Color to exclude");
    picExcludeBgdColor.BackColor = 0xFFFFFF;
    picExcludeBgdColor.Cls();
    PlacePixels(lblRemarks[0], 64, 174, 220, 30);
    lblRemarks[0].SetCaption("(To change, tick Show Original Canvas and right click on source image)");
    lblRemarks[0].WordWrap = true;
    lblRemarks[0].BackStyle = 0;

    PlacePixels(cmdRestore, 16, 236, 84, 28);
    cmdRestore.SetCaption("Restore");
    cmdRestore.SetCancel(true);
    PlacePixels(cmdCancel, 106, 236, 84, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 196, 236, 84, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);

    DesignPanes({picSampleContainer, picSample, picMiniatureContainer, picMiniature, ucViewportA1, lblRemarks[2],
                 lblRemarks[1], ckbShowFullSize},
                kAdjSampleLeft, kAdjMiniatureLeft, kAdjBoxTop, kAdjBox);
    DesignProgressStrip(picProgressContainer, picProgress, 0, kAdjClientH - 18, kAdjClientW, 18);

    cboElement.ForEach([this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboElement_Click(i); }); });
    cmdAdjElement.ForEach(
        [this](forms::CommandButton& b, int k) { b.Click.Connect([this, k] { cmdAdjElement_Click(k); }); });
    // Ticking the box needs no state of its own, since AdjustElements reads it afresh on each run;
    // a new preview is enough.
    ckbExcludeWhiteBgd.Click.Connect([this] { UpdateSample(); });
    picMiniature.MouseUp.Connect([this](int b, int s, float x, float y) { picMiniature_MouseUp(b, s, x, y); });
    ucViewportA1.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { ucViewportA1_NotifyClickData(b, x, y, c); });
    cmdRestore.Click.Connect([this] { cmdRestore_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// Busy is held while the lists and panes are set up, so a list Click raised on the way returns at
// once in cboElement_Click. The first preview has to wait until that scope has closed, because
// UpdateSample does nothing while Busy is set.
void frmOrvikAdjEle::ActivateOnce() {
    {
        BusyScope busy(*this);
        Answer(true);
        CentreOnScreen();
        for (int i = 0; i < 3; ++i) {
            // Index 100 of a list that starts at -100 is the value 0, so each colour begins
            // unshifted.
            FillNumbers(cboElement[i], -100, 100, 1, 100);
            UpdateStepButtons(i);
        }
        // The two boxes are of one size: the sample fits the one as the miniature the other.
        SetUpPanes(true);
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    }
    UpdateSample();
}

// The lists hold whole percentages, so 25 becomes 0.25 and -100 becomes -1.
void frmOrvikAdjEle::ReadFractions(float& red, float& green, float& blue) const {
    float* out[3] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) *out[i] = float(basic::Val(cboElement[i].Text())) / 100.0f;
}

// Preview and Proceed both come through here. The tick and the exclusion colour are read at the
// moment of the call, while the fractions are the caller's. A bitmap without a handle gives false
// before the progress bar is started.
bool frmOrvikAdjEle::AdjustElements(clsDIB& dib, float fractionRed, float fractionGreen, float fractionBlue) {
    if (!dib.DIBhDIB()) return false;
    const bool exclude = ckbExcludeWhiteBgd.Value() == forms::vbChecked;
    BarRun bar(*this, picProgressContainer, picProgress);
    return element_ops::AdjustElements(dib, fractionRed, fractionGreen, fractionBlue, exclude, ExclusionColor(),
                                       bar.Reporter());
}

// The Busy test must come before the BusyScope, which would otherwise make the method stop itself.
// It also turns away calls that arrive while a preview is still running.
void frmOrvikAdjEle::UpdateSample() {
    if (Busy) return;
    // A change made while this preview yields to the pump is shown by the next one.
    BusyScope busy(*this);
    Pass pass(*this, PassKind::Preview);
    float r = 0, g = 0, b = 0;
    ReadFractions(r, g, b);
    // AdjustElements changes SampleDIB in place, so the sample is refilled from the unadjusted
    // picture first. Without this, each preview would add its shift to the one before it.
    if (!RefillSample()) return;
    AdjustElements(SampleDIB, r, g, b);
    ShowInBox(SampleDIB, picSample);
}

void frmOrvikAdjEle::UpdateStepButtons(int list) {
    EnableSteps(cboElement[list], cmdAdjElement[2 * list], cmdAdjElement[2 * list + 1]);
}

void frmOrvikAdjEle::cboElement_Click(int Index) {
    if (Busy) return;
    UpdateStepButtons(Index);
    UpdateSample();
}

// Buttons go in pairs, one pair to a list: Index 5 gives list 2 (5 / 2) and, being odd, a step
// down. No preview is asked for here; that is the work of the list's own Click handler.
void frmOrvikAdjEle::cmdAdjElement_Click(int Index) {
    StepList(cboElement[Index / 2], Index % 2 == 0);
    cmdProceed.SetFocus();
}

// The swatch's back colour is the only place the exclusion colour is kept, cut to its 24 colour
// bits. A new preview is run only when the exclusion is ticked, as the colour has no effect on the
// result otherwise.
void frmOrvikAdjEle::SetExclusionColor(uint32_t colour) {
    picExcludeBgdColor.BackColor = colour & 0xFFFFFF;
    picExcludeBgdColor.Cls();
    if (ckbExcludeWhiteBgd.Value() == forms::vbChecked) UpdateSample();
}

void frmOrvikAdjEle::picMiniature_MouseUp(int Button, int, float X, float Y) {
    if (Busy || Button != forms::vbRightButton) return;
    const int32_t c = ColourAt(picMiniature, X, Y);
    // A negative value stands for no colour and must be dropped before the cast to unsigned, which
    // would turn it into a valid-looking one.
    if (c >= 0) SetExclusionColor(uint32_t(c));
}

void frmOrvikAdjEle::ucViewportA1_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    // Button 2 is the right button, the same one picMiniature_MouseUp asks for.
    if (inButton != 2 || inColor < 0) return;
    SetExclusionColor(uint32_t(inColor));
}

void frmOrvikAdjEle::cmdRestore_Click() {
    {
        BusyScope busy(*this);
        for (int i = 0; i < 3; ++i) {
            // Index 100 is the value 0. Holding Busy across the loop leads to one preview at the
            // end instead of one for each list. The exclusion tick and colour are left as they
            // are.
            cboElement[i].SetListIndex(100);
            UpdateStepButtons(i);
        }
    }
    UpdateSample();
}

void frmOrvikAdjEle::cmdProceed_Click() {
    if (PassRunning()) return;
    float r = 0, g = 0, b = 0;
    // The fractions are read once, before the work starts, so the whole image is adjusted with the
    // values that stood in the lists when Proceed was pressed.
    ReadFractions(r, g, b);
    ProceedAndClose([&](clsDIB& work) { return AdjustElements(work, r, g, b); });
}
