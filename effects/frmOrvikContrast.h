// The contrast dialog with its five panels, one shown per opening: contrast and/or brightness,
// gamma correction, fade, soften and sharpen of the host's image, previewed on a scaled copy
// beside the unchanged image or its full-size view, optionally leaving the pixels of one colour.
//
// Takes: Host and Request (the panel).
// Leaves: Request->applied when Proceed changed the host's image in place; not after Cancel, the
// close box, or a Proceed whose settings change nothing. Nothing is remembered between showings;
// Enter presses Proceed, Esc Cancel.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "effects/effect_request.h"

class frmOrvikContrast : public EffectDialog {
public:
    frmOrvikContrast();

    // The frame.
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::PictureBox picMiniatureContainer{*this}, picMiniature{*this};
    ucViewportA ucViewportA1{*this};
    forms::CheckBox ckbShowFullSize{*this};
    forms::PictureBox picExcludeColor{*this};
    forms::CheckBox ckbExcludeColor{*this};
    forms::Label lblExcludeColor{*this};
    // 0 "(Result)", 1 "(Original)".
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    forms::CommandButton cmdUndo{*this}, cmdCancel{*this}, cmdProceed{*this};

    forms::ControlArray<forms::Frame> fraPanel{*this, 5};
    // Panel 0.
    forms::ControlArray<forms::OptionButton> optProcess{*this, 3};
    forms::ComboBox cboContrast{*this}, cboBrightness{*this};
    forms::HScrollBar hsrContrast{*this}, hsrBrightness{*this};
    // Panel 1: 0 the factor, 1 .. 3 red, green and blue.
    forms::ControlArray<forms::ComboBox> cboGamma{*this, 4};
    // Panel 2.
    forms::ComboBox cboFade{*this};
    forms::ControlArray<forms::CommandButton> cmdAdjFade{*this, 2};
    forms::CheckBox ckbApplyGradientFade{*this};
    forms::ComboBox cboGradientFadeType{*this}, cboGradientFadeDirection{*this};
    // Panels 3 and 4.
    forms::ComboBox cboSoften{*this}, cboSharpen{*this}, cboSharpenWeight{*this};
    forms::ControlArray<forms::CommandButton> cmdAdjSoften{*this, 2}, cmdAdjSharpen{*this, 2};
    // The panels' captions, by panel: the labels of their lists and hints.
    forms::ControlArray<forms::Label> lblPanel{*this, 0};

    clsDIBFilter Filtertemp;
    // Set by the opener while the dialog is shown.
    ContrastRequest* Request = nullptr;

    // The settings as the panel holds them.
    int16_t Panel() const { return panel_; }
    float ContrastFactor() const { return contrastFactor_; }
    int16_t BrightnessOffset() const { return brightnessOffset_; }
    float GammaFactor() const;
    int16_t FadePercent() const { return fadePercent_; }
    int16_t SoftenCount() const { return softenCount_; }
    int16_t SharpenCount() const { return sharpenCount_; }
    float SharpenWeight() const { return sharpenWeight_; }
    // -1: none.
    int32_t ExcludeColor() const { return excludeColor_; }
    // The fade's direction (1 top to bottom .. 4 right to left) or -1 without a gradient.
    int32_t FadeDirection() const;

    // The pixel operations on a bitmap with the current settings, driving the progress strip.
    void ApplyContrastBrightness(clsDIB& dib, float factor, int16_t offset, int32_t excludeColor);
    void ApplyGamma(clsDIB& dib);
    // The current panel's operation on a bitmap.
    void ApplyPanel(clsDIB& dib);
    void UpdateSample();

private:
    void ActivateOnce() override;
    void SetUpPanel();
    void ReadContrastSettings();
    void cmdUndo_Click();
    void cmdProceed_Click();
    void hsrContrast_Change(bool dragging);
    void cboContrast_Click();
    void hsrBrightness_Change(bool dragging);
    void cboBrightness_Click();
    void optProcess_Click(int Index);
    void cboGamma_Click();
    void StepList_Click(forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps);
    void Step_Click(forms::ComboBox& list, int Index);
    void ckbExcludeColor_Click();
    void TakeExcludeColor(int32_t colour);
    bool ContrastPreviewed() const;
    bool BrightnessPreviewed() const;
    static void UpdateSteps(const forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps);

    int16_t panel_ = 0;
    float contrastFactor_ = 1.0f;
    int16_t brightnessOffset_ = 0;
    int16_t fadePercent_ = 0, softenCount_ = 0, sharpenCount_ = 0;
    float sharpenWeight_ = 0.05f;
    int32_t excludeColor_ = -1;
};
