// The Adjust Elements of Pixels dialog: the red, green and blue of every pixel of the host's
// image shifted by a percentage of 255 each, optionally leaving the pixels of one colour as they
// are; previewed on a scaled copy beside the unchanged image or its full-size view.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the host's image changed in place), not
// after Cancel. Nothing is remembered between showings; Esc presses Restore, Enter Proceed.
#pragma once

#include "effects/EffectDialog.h"

class frmOrvikAdjEle : public EffectDialog {
public:
    frmOrvikAdjEle();

    forms::Label lblAdj{*this};
    forms::ControlArray<forms::Label> lblElement{*this, 3};
    forms::ControlArray<forms::ComboBox> cboElement{*this, 3};
    // For list i: 2i steps it up, 2i + 1 down.
    forms::ControlArray<forms::CommandButton> cmdAdjElement{*this, 6};
    forms::CheckBox ckbExcludeWhiteBgd{*this};
    forms::PictureBox picExcludeBgdColor{*this};
    // 0 the hint, 1 "(Original)", 2 "(Result)".
    forms::ControlArray<forms::Label> lblRemarks{*this, 3};
    forms::CommandButton cmdRestore{*this}, cmdCancel{*this}, cmdProceed{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::PictureBox picMiniatureContainer{*this}, picMiniature{*this};
    ucViewportA ucViewportA1{*this};
    forms::CheckBox ckbShowFullSize{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};

    // The exclusion colour, 0x00BBGGRR: the back colour of picExcludeBgdColor.
    uint32_t ExclusionColor() const { return picExcludeBgdColor.BackColor; }
    // The three list values / 100 in single precision.
    void ReadFractions(float& red, float& green, float& blue) const;
    // The pixel loop on a bitmap with the current exclusion, driving the progress strip.
    bool AdjustElements(clsDIB& dib, float fractionRed, float fractionGreen, float fractionBlue);
    void UpdateSample();

private:
    void ActivateOnce() override;
    void cboElement_Click(int Index);
    void cmdAdjElement_Click(int Index);
    void cmdRestore_Click();
    void cmdProceed_Click();
    void picMiniature_MouseUp(int Button, int Shift, float X, float Y);
    void ucViewportA1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    void SetExclusionColor(uint32_t colour);
    void UpdateStepButtons(int list);
};
