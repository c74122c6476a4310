// The Cast / Emboss / Engrave dialog: the host's image turned into a relief by the filter's cast,
// emboss or engrave, with one element value per channel setting its base level; previewed on a
// scaled copy.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the host's image changed in place), not
// after Cancel. Every showing starts at cast with 128, 128, 128; Esc presses Restore, Enter Proceed.
#pragma once

#include "effects/EffectDialog.h"

class frmOrvikCast : public EffectDialog {
public:
    frmOrvikCast();

    forms::ComboBox cboOperation{*this};
    forms::ControlArray<forms::ComboBox> cboElement{*this, 3};
    // 0 "-" and 1 "+" at the bar's ends, 2 .. 4 the lists' "Red", "Green", "Blue".
    forms::ControlArray<forms::Label> lblCast{*this, 5};
    // For list i: 2i steps it up, 2i + 1 down.
    forms::ControlArray<forms::CommandButton> cmdAdjElement{*this, 6};
    forms::HScrollBar hsbAllElements{*this};
    forms::CommandButton cmdRestore{*this}, cmdProceed{*this}, cmdCancel{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    ucProgress ucProgress1{*this};
    clsDIBFilter Filtertemp;

    // The three element values as the lists hold them.
    void ReadElements(int& red, int& green, int& blue) const;
    // The chosen operation on a bitmap.
    void RunOperation(clsDIB& dib);
    void FillElementLists();
    void UpdateSample();

private:
    void ActivateOnce() override;
    void cboElement_Click(int Index);
    void cmdAdjElement_Click(int Index);
    void hsbAllElements_Change();
    void cboOperation_Click();
    void cmdProceed_Click();
    void UpdateStepButtons(int list);
    void ShowMean(int red, int green, int blue);

    int32_t LastBarValue = 128;
};
