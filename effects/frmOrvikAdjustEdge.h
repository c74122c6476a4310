// The adjust-edges dialog: a side or group of sides of the canvas and a number of pixels from
// -100 to 100 to grow them by in white (or cut them by). It only checks the size that results and
// returns the choice; the document changes the canvas.
//
// Takes: basOrvikMain::DialogWidth / DialogHeight (the canvas size), AdjustEdgeLastDirection and
// AdjustEdgeLastAdjustment (the remembered list indexes, -1 for the defaults).
// Leaves: DialogCancelled 0 with DialogText "direction/pixels" (such as "0/25" or "8/-3"); -1
// and an empty DialogText after Cancel. The two remembered indexes are written whenever the user
// picks an item. Esc presses OK; no button is the default.
#pragma once

#include "effects/EffectDialog.h"

class frmOrvikAdjustEdge : public EffectDialog {
public:
    frmOrvikAdjustEdge();

    forms::ControlArray<forms::Frame> fraResize{*this, 1};
    forms::Label lblAt{*this}, lblAdjustBy{*this}, lblRemarks{*this};
    forms::ComboBox cboEdgeDirection{*this}, cboEdgeAdjustment{*this};
    forms::CommandButton cmdCancel{*this}, cmdOK{*this};

    // The items of the direction list, in the order of code set EdgeDirection.
    static const char* const kDirectionTexts[9];

private:
    void Form_Load() override;
    void cmdOK_Click();
    void cmdCancel_Click();
};
