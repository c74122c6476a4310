// The contrast dialog's window: its five panels, their lists and scroll bars kept in step, the
// exclude colour, Restore, the previews and Proceed.
#include "effects/frmOrvikContrast.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/contrast_ops.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The strip across the bottom takes the last 18 pixels of the height, from 294 to 312.
constexpr int kContrastClientW = 812, kContrastClientH = 312;
constexpr int kContrastBox = 242;
// The sample box ends at 310 + 242 = 552, 10 pixels before the miniature, which ends at 804 and
// leaves 8 at the right edge. A change to kContrastBox has to move these too.
constexpr int kContrastSampleLeft = 310, kContrastMiniatureLeft = 562, kContrastBoxTop = 8;
// Indexed by panel_, so the order must stay that of fraPanel and of the cases in SetUpPanel and
// ApplyPanel: contrast, gamma, fade, soften, sharpen.
constexpr const char* kContrastCaptions[] = {"Contrast  (&/or Brightness/Darkness)", "Gamma correction", "Fade", "Soften",
                                     "Sharpen"};
constexpr const char* kContrastStrengthHint = "(1 = Normal        2 = Midium      3  = Strong )";

// i / 10 as its shortest decimal text: 0.1 .. 0.9, 1, 1.1 ...
std::string Tenths(int i) { return i % 10 == 0 ? std::to_string(i / 10) : std::to_string(i / 10) + "." + std::to_string(i % 10); }
// i / 100 as its shortest decimal text, for 5, 10, .. 25: 0.05, 0.1, 0.15 ...
std::string Hundredths(int i) {
    // Good for 1 to 99: 5 gives "0.05", and 10 gives "0.10", which the loop trims to "0.1". With 0
    // the trimming would leave "0.", and 100 would come out as "0.1".
    std::string s = "0." + std::string(i < 10 ? "0" : "") + std::to_string(i);
    while (s.back() == '0') s.pop_back();
    return s;
}

float SingleOf(const std::string& text) { return float(basic::Val(text)); }

}  // namespace

// Lays out the five panels, the shared controls and the panes, then connects the events. The lists
// get their entries later, in SetUpPanel.
frmOrvikContrast::frmOrvikContrast() {
    DesignWindow("frmOrvikContrast", kContrastCaptions[0], forms::TitleBar::WithControlBox, kContrastClientW, kContrastClientH);

    // Loads a new element at the end of lblPanel for each caption, so a label's index follows from
    // the order of the calls. Inserting a call shifts the indexes of those after it.
    auto label = [this](forms::Control& in, int x, int y, int w, int h, const std::string& caption) -> forms::Label& {
        forms::Label& l = lblPanel.Load(lblPanel.UBound() + 1);
        PlaceIn(l, in, x, y, w, h);
        l.SetCaption(caption);
        l.BackStyle = 0;
        return l;
    };
    // The five frames lie on the same spot and just one is shown; ActivateOnce picks which.
    for (int i = 0; i < 5; ++i) {
        PlacePixels(fraPanel[i], 8, 4, 294, 196);
        fraPanel[i].SetCaption("");
        fraPanel[i].SetVisible(i == 0);
    }

    // Panel 0: contrast and brightness.
    forms::Frame& p0 = fraPanel[0];
    const char* processes[] = {"Adjust contrast only", "Adjust brightness/darkness only", "Adjust both "};
    for (int i = 0; i < 3; ++i) {
        PlaceIn(optProcess[i], p0, 12, 14 + 22 * i, 260, 20);
        optProcess[i].SetCaption(processes[i]);
    }
    optProcess[0].SetValue(true);
    label(p0, 12, 86, 220, 17, "Set Contrast Factor  (Orig 1)");
    PlaceIn(cboContrast, p0, 12, 104, 64, 21);
    PlaceIn(hsrContrast, p0, 84, 106, 196, 17);
    // The bar counts in tenths: 1 to 50 stands for factors 0.1 to 5, and 10 is the unchanged
    // image. The range has to match the 50 entries of cboContrast.
    hsrContrast.SetMin(1);
    hsrContrast.SetMax(50);
    label(p0, 12, 134, 220, 17, "Brightness Adj %  (Orig 0)");
    PlaceIn(cboBrightness, p0, 12, 152, 64, 21);
    PlaceIn(hsrBrightness, p0, 84, 154, 196, 17);
    // The bar holds the percentage itself, so value v belongs to entry v + 30 of cboBrightness.
    hsrBrightness.SetMin(-30);
    hsrBrightness.SetMax(30);
    label(p0, 84, 173, 80, 14, "(darker)").FontSize = 6.75;
    forms::Label& brighter = label(p0, 200, 173, 80, 14, "(brighter)");
    brighter.FontSize = 6.75;
    brighter.Alignment = 1;
    for (forms::HScrollBar* bar : {&hsrContrast, &hsrBrightness}) {
        bar->SetSmallChange(1);
        bar->SetLargeChange(5);
    }

    // Panel 1: gamma.
    const char* gammaLabels[] = {"Set gamma factor  (Orig 1)", "Red  adj %  (Orig 0)", "Green  adj %  (Orig 0)",
                                 "Blue  adj %  (Orig 0)"};
    // Element 0 is the gamma factor; 1, 2 and 3 are the red, green and blue adjustments, an offset
    // of one that ApplyGamma relies on.
    for (int i = 0; i < 4; ++i) {
        label(fraPanel[1], 12, 26 + 40 * i, 170, 17, gammaLabels[i]);
        PlaceIn(cboGamma[i], fraPanel[1], 190, 24 + 40 * i, 80, 21);
    }

    // Panel 2: fade.
    forms::Frame& p2 = fraPanel[2];
    label(p2, 12, 28, 80, 17, "Fade  (%)");
    PlaceIn(cboFade, p2, 100, 26, 64, 21);
    DesignStepButtons(cmdAdjFade[0], cmdAdjFade[1], &p2, 170, 25);
    PlaceIn(ckbApplyGradientFade, p2, 12, 70, 220, 20);
    ckbApplyGradientFade.SetCaption(" Apply gradient fade");
    PlaceIn(cboGradientFadeType, p2, 12, 100, 200, 21);
    PlaceIn(cboGradientFadeDirection, p2, 12, 130, 200, 21);

    // Panels 3 and 4: soften and sharpen.
    label(fraPanel[3], 12, 28, 110, 17, "Softening Factor");
    PlaceIn(cboSoften, fraPanel[3], 130, 26, 56, 21);
    DesignStepButtons(cmdAdjSoften[0], cmdAdjSoften[1], &fraPanel[3], 192, 25);
    label(fraPanel[3], 12, 64, 276, 17, kContrastStrengthHint).FontSize = 6.75;
    label(fraPanel[4], 12, 28, 110, 17, "Sharpening Factor");
    PlaceIn(cboSharpen, fraPanel[4], 130, 26, 56, 21);
    DesignStepButtons(cmdAdjSharpen[0], cmdAdjSharpen[1], &fraPanel[4], 192, 25);
    label(fraPanel[4], 12, 64, 276, 17, kContrastStrengthHint).FontSize = 6.75;
    label(fraPanel[4], 12, 102, 110, 17, "Weight");
    PlaceIn(cboSharpenWeight, fraPanel[4], 130, 100, 56, 21);
    // Style 2 is a drop-down list without typing, so the text that the handlers turn into numbers
    // is one of the filled entries.
    for (forms::ComboBox* c : {&cboContrast, &cboBrightness, &cboFade, &cboGradientFadeType, &cboGradientFadeDirection,
                               &cboSoften, &cboSharpen, &cboSharpenWeight})
        c->Style = 2;
    cboGamma.ForEach([](forms::ComboBox& c, int) { c.Style = 2; });

    // The exclude colour and the buttons.
    PlacePixels(picExcludeColor, 16, 210, 30, 20);
    picExcludeColor.BackColor = 0xFFFFFF;
    picExcludeColor.Cls();
    PlacePixels(ckbExcludeColor, 52, 210, 72, 20);
    ckbExcludeColor.SetCaption("Exclude");
    PlacePixels(lblExcludeColor, 126, 206, 180, 30);
    lblExcludeColor.SetCaption("(To change, tick Show Original Canvas and right click on source image)");
    lblExcludeColor.WordWrap = true;
    lblExcludeColor.BackStyle = 0;
    lblExcludeColor.FontSize = 6.75;
    PlacePixels(cmdUndo, 16, 256, 88, 28);
    cmdUndo.SetCaption("Restore");
    PlacePixels(cmdCancel, 112, 256, 88, 28);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetCancel(true);
    PlacePixels(cmdProceed, 208, 256, 88, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);

    DesignPanes({picSampleContainer, picSample, picMiniatureContainer, picMiniature, ucViewportA1, lblRemarks[0],
                 lblRemarks[1], ckbShowFullSize},
                kContrastSampleLeft, kContrastMiniatureLeft, kContrastBoxTop, kContrastBox);
    DesignProgressStrip(picProgressContainer, picProgress, 0, kContrastClientH - 18, kContrastClientW, 18);

    // The events, wired after the design values above.
    hsrContrast.Change.Connect([this] { hsrContrast_Change(false); });
    // Scroll comes while the thumb is dragged and Change when it settles. Passing true keeps the
    // list in step during the drag without a preview for each position.
    hsrContrast.Scroll.Connect([this] { hsrContrast_Change(true); });
    hsrBrightness.Change.Connect([this] { hsrBrightness_Change(false); });
    hsrBrightness.Scroll.Connect([this] { hsrBrightness_Change(true); });
    cboContrast.Click.Connect([this] { cboContrast_Click(); });
    cboBrightness.Click.Connect([this] { cboBrightness_Click(); });
    optProcess.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optProcess_Click(i); }); });
    cboGamma.ForEach([this](forms::ComboBox& c, int) { c.Click.Connect([this] { cboGamma_Click(); }); });
    cboFade.Click.Connect([this] { StepList_Click(cboFade, cmdAdjFade); });
    cboSoften.Click.Connect([this] { StepList_Click(cboSoften, cmdAdjSoften); });
    cboSharpen.Click.Connect([this] { StepList_Click(cboSharpen, cmdAdjSharpen); });
    // The weight has no step buttons, so it is handled here rather than in StepList_Click, which
    // would take its value for a pass count.
    cboSharpenWeight.Click.Connect([this] {
        if (Busy) return;
        sharpenWeight_ = SingleOf(cboSharpenWeight.Text());
        UpdateSample();
    });
    cmdAdjFade.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Step_Click(cboFade, i); }); });
    cmdAdjSoften.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Step_Click(cboSoften, i); }); });
    cmdAdjSharpen.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Step_Click(cboSharpen, i); }); });
    // The tick is read when the fade is applied, through FadeDirection, so nothing needs storing
    // here.
    ckbApplyGradientFade.Click.Connect([this] {
        if (!Busy) UpdateSample();
    });
    // Without a gradient the direction and the two types give the same picture.
    for (forms::ComboBox* c : {&cboGradientFadeType, &cboGradientFadeDirection})
        c->Click.Connect([this] {
            if (!Busy && ckbApplyGradientFade.Value() == forms::vbChecked) UpdateSample();
        });
    ckbExcludeColor.Click.Connect([this] { ckbExcludeColor_Click(); });
    picMiniature.MouseUp.Connect([this](int b, int, float x, float y) {
        if (Busy || b != forms::vbRightButton) return;
        TakeExcludeColor(ColourAt(picMiniature, x, y));
    });
    // Here the click brings its colour along as the last argument; button 2 is the right one, as
    // on the miniature.
    ucViewportA1.NotifyClickData.Connect([this](int32_t b, int32_t, int32_t, int32_t c) {
        if (b == 2) TakeExcludeColor(c);
    });
    cmdUndo.Click.Connect([this] { cmdUndo_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// ---- Opening and Restore ----

void frmOrvikContrast::ActivateOnce() {
    {
        // Ends before Restore is called below, because the handlers and UpdateSample do nothing
        // while Busy.
        BusyScope busy(*this);
        Answer(true);
        const int16_t mode = Request ? Request->panel : ContrastPanelContrast;
        // The panel number indexes the captions and frames, so a value outside 0 to 4 falls back
        // to the contrast panel, as does opening without a Request.
        panel_ = mode >= 0 && mode <= 4 ? mode : 0;
        SetCaption(kContrastCaptions[panel_]);
        CentreOnScreen();
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
        for (int i = 0; i < 5; ++i) fraPanel[i].SetVisible(i == panel_);
        // The result box shows the unchanged image once Restore has set the panel up.
        SetUpPanes(false);
    }
    // Restore doubles as the first set-up. It reads a pixel of the miniature, so SetUpPanes has to
    // come first.
    cmdUndo_Click();
}

// Fills the lists of the current panel and puts them at their neutral entries. cmdUndo_Click calls
// it under a BusyScope, so the click handlers stay quiet and the stored settings must be set here
// by hand.
void frmOrvikContrast::SetUpPanel() {
    auto tenths = [](forms::ComboBox& c) {
        c.Clear();
        for (int i = 1; i <= 50; ++i) c.AddItem(Tenths(i));
        // Entry 9 is i = 10, the text "1": no change.
        c.SetListIndex(9);
    };
    switch (panel_) {
        case ContrastPanelContrast:
            tenths(cboContrast);
            // Entry 30 is -30 + 30 = 0, no brightness change.
            FillNumbers(cboBrightness, -30, 30, 1, 30);
            hsrContrast.SetValue(10);
            hsrBrightness.SetValue(0);
            // The handlers are held off, so the factor and offset are read here. The chosen option
            // is left as it is; with neutral lists the three options all give factor 1 and offset
            // 0.
            ReadContrastSettings();
            break;
        case ContrastPanelGamma:
            tenths(cboGamma[0]);
            for (int i = 1; i <= 3; ++i) {
                FillNumbers(cboGamma[i], -30, 30, 1, 30);
                // The colour adjustments open up when cboGamma_Click sees a factor other than 1.
                cboGamma[i].SetEnabled(false);
            }
            break;
        case ContrastPanelFade: {
            FillNumbers(cboFade, 0, 95, 5, 0);
            cboGradientFadeType.Clear();
            cboGradientFadeType.AddItem("No Shade Complement");
            cboGradientFadeType.AddItem("With Shade Complement");
            // Entry 0 leads to Fade and entry 1 to Fade2 in ApplyPanel, so the order of the two
            // entries matters.
            cboGradientFadeType.SetListIndex(0);
            cboGradientFadeDirection.Clear();
            for (const char* d : {"Top to bottom", "Bottom to top", "Left to right", "Right to left"})
                cboGradientFadeDirection.AddItem(d);
            // FadeDirection passes on the entry number plus 1, so these four must keep their
            // order.
            cboGradientFadeDirection.SetListIndex(0);
            fadePercent_ = int16_t(basic::CLng(basic::Val(cboFade.Text())));
            UpdateSteps(cboFade, cmdAdjFade);
            break;
        }
        case ContrastPanelSoften:
            FillNumbers(cboSoften, 0, 3, 1, 0);
            softenCount_ = 0;
            UpdateSteps(cboSoften, cmdAdjSoften);
            break;
        // Sharpen, as panel_ is held to 0 to 4 and the other four have cases of their own.
        default:
            FillNumbers(cboSharpen, 0, 3, 1, 0);
            cboSharpenWeight.Clear();
            // Gives 0.05, 0.1, 0.15, 0.2 and 0.25, with the first one chosen.
            for (int v = 5; v <= 25; v += 5) cboSharpenWeight.AddItem(Hundredths(v));
            cboSharpenWeight.SetListIndex(0);
            sharpenCount_ = 0;
            sharpenWeight_ = SingleOf(cboSharpenWeight.Text());
            UpdateSteps(cboSharpen, cmdAdjSharpen);
            break;
    }
}

// Returns the panel to its neutral settings, drops the exclude colour and shows the unchanged
// image. The scope has to close before TakeExcludeColor, whose preview would otherwise be skipped.
void frmOrvikContrast::cmdUndo_Click() {
    {
        BusyScope busy(*this);
        SetUpPanel();
        // Unticked before the miniature's colour is taken, so that ckbExcludeColor_Click sets
        // excludeColor_ to -1 again instead of excluding that colour.
        ckbExcludeColor.SetValue(forms::vbUnchecked);
        excludeColor_ = -1;
    }
    // As a right click on the miniature's first pixel: its colour goes into the box, and with
    // "Exclude" unticked nothing is excluded.
    TakeExcludeColor(ColourAt(picMiniature, 0, 0));
    // The result box shows the unchanged image.
    if (RefillSample()) ShowInBox(SampleDIB, picSample);
}

// ---- Settings ----

void frmOrvikContrast::ReadContrastSettings() {
    const float factor = SingleOf(cboContrast.Text());
    // Turns a percentage into steps on the 0 to 255 scale: 20 gives 51, and 10 gives 25.5, rounded
    // to 26. Negative entries darken.
    const int16_t offset = basic::CInt(basic::Val(cboBrightness.Text()) / 100.0 * 255.0);
    // Option 1 uses the brightness alone and forces the factor to 1. Option 0 uses the contrast
    // alone with offset 0, and option 2 uses both.
    if (optProcess[1].Value()) {
        contrastFactor_ = 1.0f;
        brightnessOffset_ = offset;
    } else {
        contrastFactor_ = factor;
        brightnessOffset_ = optProcess[2].Value() ? offset : int16_t(0);
    }
}

float frmOrvikContrast::GammaFactor() const { return SingleOf(cboGamma[0].Text()); }

// Gives -1 for an even fade without a gradient, otherwise 1 to 4 in list order: "Left to right" is
// entry 2 and gives 3.
int32_t frmOrvikContrast::FadeDirection() const {
    return ckbApplyGradientFade.Value() == forms::vbChecked ? cboGradientFadeDirection.ListIndex() + 1 : -1;
}

// Together with BrightnessPreviewed this tells whether a control counts under the chosen option.
// One that does not count still keeps its list and bar in step but starts no preview.
bool frmOrvikContrast::ContrastPreviewed() const { return optProcess[0].Value() || optProcess[2].Value(); }
bool frmOrvikContrast::BrightnessPreviewed() const { return optProcess[1].Value() || optProcess[2].Value(); }

// ---- Lists and scroll bars in step ----

void frmOrvikContrast::hsrContrast_Change(bool dragging) {
    if (Busy) return;
    {
        BusyScope busy(*this);
        // Bar value 15 is entry 14, the text "1.5". The scope stops the list's Click from setting
        // the bar in return.
        cboContrast.SetListIndex(hsrContrast.Value() - 1);
    }
    if (dragging || !ContrastPreviewed()) return;
    ReadContrastSettings();
    UpdateSample();
}

void frmOrvikContrast::cboContrast_Click() {
    if (Busy) return;
    {
        BusyScope busy(*this);
        // Rounding matters here: 0.7 as a float times 10 is slightly under 7, and cutting it off
        // would put the bar at 6.
        hsrContrast.SetValue(basic::CLng(double(SingleOf(cboContrast.Text())) * 10.0));
    }
    if (!ContrastPreviewed()) return;
    ReadContrastSettings();
    UpdateSample();
}

void frmOrvikContrast::hsrBrightness_Change(bool dragging) {
    if (Busy) return;
    {
        BusyScope busy(*this);
        // The list starts at -30, so bar value -30 is entry 0 and 0 is entry 30.
        cboBrightness.SetListIndex(hsrBrightness.Value() + 30);
    }
    if (dragging || !BrightnessPreviewed()) return;
    ReadContrastSettings();
    UpdateSample();
}

void frmOrvikContrast::cboBrightness_Click() {
    if (Busy) return;
    {
        BusyScope busy(*this);
        // The scope keeps hsrBrightness_Change from answering, so one choice gives one preview.
        hsrBrightness.SetValue(basic::CLng(basic::Val(cboBrightness.Text())));
    }
    if (!BrightnessPreviewed()) return;
    ReadContrastSettings();
    UpdateSample();
}

// Changing the option starts afresh: both lists and bars go back to neutral, so the preview shows
// the image unchanged until a control is moved.
void frmOrvikContrast::optProcess_Click(int) {
    if (Busy) return;
    {
        BusyScope busy(*this);
        // Entries 9 and 30 are "1" and "0", the same neutral places that SetUpPanel chooses and
        // that the bar values 10 and 0 stand for.
        cboContrast.SetListIndex(9);
        cboBrightness.SetListIndex(30);
        hsrContrast.SetValue(10);
        hsrBrightness.SetValue(0);
    }
    ReadContrastSettings();
    UpdateSample();
}

void frmOrvikContrast::cboGamma_Click() {
    if (Busy) return;
    // At factor 1 the three colour lists are closed; they keep their entries and open again with
    // the next other factor.
    const bool adjustable = GammaFactor() != 1.0f;
    for (int i = 1; i <= 3; ++i) cboGamma[i].SetEnabled(adjustable);
    UpdateSample();
}

// These lists run upwards, so steps[0], the button that raises the value, is the one that moves
// down the list.
void frmOrvikContrast::UpdateSteps(const forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps) {
    EnableSteps(list, steps[0], steps[1]);
}

// Shared by fade, soften and sharpen; the list's address decides which setting receives the value.
// A further list needs a branch of its own, or its value would land in sharpenCount_.
void frmOrvikContrast::StepList_Click(forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps) {
    if (Busy) return;
    const int16_t value = int16_t(basic::CLng(basic::Val(list.Text())));
    if (&list == &cboFade) fadePercent_ = value;
    else if (&list == &cboSoften) softenCount_ = value;
    else sharpenCount_ = value;
    UpdateSteps(list, steps);
    UpdateSample();
}

void frmOrvikContrast::Step_Click(forms::ComboBox& list, int Index) {
    // Button 0 moves to the next entry, a larger value, and button 1 to the previous one.
    StepList(list, Index == 0);
    cmdProceed.SetFocus();
}

// ---- The exclude colour ----

void frmOrvikContrast::ckbExcludeColor_Click() {
    // A value of -1 means nothing is excluded. The mask keeps a real colour within 0 to 0xFFFFFF,
    // so it can never be negative and be mistaken for that.
    excludeColor_ = ckbExcludeColor.Value() == forms::vbChecked ? int32_t(picExcludeColor.BackColor & 0xFFFFFF) : -1;
    UpdateSample();
}

// Puts a picked colour in the box and goes through ckbExcludeColor_Click, so the tick decides
// whether it is excluded. A negative colour, from a point without one, is ignored.
void frmOrvikContrast::TakeExcludeColor(int32_t colour) {
    if (colour < 0) return;
    picExcludeColor.BackColor = uint32_t(colour) & 0xFFFFFF;
    picExcludeColor.Cls();
    ckbExcludeColor_Click();
}

// ---- The operations ----

void frmOrvikContrast::ApplyContrastBrightness(clsDIB& dib, float factor, int16_t offset, int32_t excludeColor) {
    BarRun bar(*this, picProgressContainer, picProgress);
    contrast_ops::ApplyContrastBrightness(dib, factor, offset, excludeColor, bar.Reporter());
}

void frmOrvikContrast::ApplyGamma(clsDIB& dib) {
    int adjust[3] = {0, 0, 0};
    // Skips element 0, the gamma factor, so adjust[0] to adjust[2] are red, green and blue.
    for (int i = 0; i < 3; ++i) adjust[i] = basic::CLng(basic::Val(cboGamma[i + 1].Text()));
    BarRun bar(*this, picProgressContainer, picProgress);
    contrast_ops::ApplyGamma(dib, GammaFactor(), adjust[0], adjust[1], adjust[2], excludeColor_, bar.Reporter());
}

// Runs the current panel's operation on the bitmap, in place. Both the preview and Proceed come
// through here, so they use the same settings.
void frmOrvikContrast::ApplyPanel(clsDIB& dib) {
    const int32_t exclude = excludeColor_ < 0 ? -1 : excludeColor_;
    switch (panel_) {
        case ContrastPanelContrast:
            ApplyContrastBrightness(dib, contrastFactor_, brightnessOffset_, exclude);
            break;
        case ContrastPanelGamma:
            ApplyGamma(dib);
            break;
        case ContrastPanelFade:
            if (cboGradientFadeType.ListIndex() == 1) Filtertemp.Fade2(dib, fadePercent_, exclude, FadeDirection());
            else Filtertemp.Fade(dib, fadePercent_, exclude, FadeDirection());
            break;
        case ContrastPanelSoften:
            // Each round works on the result of the one before, so factor 3 softens three times
            // over and 0 leaves the bitmap alone.
            for (int i = 0; i < softenCount_; ++i) Filtertemp.Soften(dib, 5, exclude);
            break;
        default:
            // The weight is the same in each round; the factor sets how many rounds there are.
            for (int i = 0; i < sharpenCount_; ++i) Filtertemp.Sharpen(dib, sharpenWeight_, exclude);
            break;
    }
}

// Refills the sample from the unchanged image before each preview, so settings do not pile up. If
// the refill fails, the box keeps what it showed.
void frmOrvikContrast::UpdateSample() {
    if (Busy) return;
    BusyScope busy(*this);
    Pass pass(*this, PassKind::Preview);
    if (!RefillSample()) return;
    ApplyPanel(SampleDIB);
    ShowInBox(SampleDIB, picSample);
}

void frmOrvikContrast::cmdProceed_Click() {
    if (PassRunning()) return;
    bool changes = false;
    switch (panel_) {
        case ContrastPanelContrast:
            // Read again, because moving a control that the option leaves out, or dragging a bar,
            // changes the lists without updating the stored factor and offset.
            ReadContrastSettings();
            changes = contrastFactor_ != 1.0f || brightnessOffset_ != 0;
            break;
        case ContrastPanelGamma:
            // The factor alone decides, as the colour adjustments are closed at factor 1.
            changes = GammaFactor() != 1.0f;
            break;
        case ContrastPanelFade:
            changes = fadePercent_ > 0;
            break;
        case ContrastPanelSoften:
            changes = softenCount_ > 0;
            break;
        default:
            changes = sharpenCount_ > 0;
            break;
    }
    // Settings that change nothing are answered as Cancel: no undo step, no dirty mark.
    if (!changes) {
        CancelDialog();
        return;
    }
    // Runs ApplyPanel on the working bitmap instead of the sample, with the settings the checks
    // above have just looked at.
    ProceedAndClose([this](clsDIB& work) {
        ApplyPanel(work);
        return true;
    });
}
