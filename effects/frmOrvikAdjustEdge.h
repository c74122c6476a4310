// The adjust-edges dialog: a side or group of sides of the canvas and a number of pixels from
// -100 to 100 to grow them by in white (or cut them by). It only checks the size that results and
// returns the choice; the document changes the canvas.
//
// Takes: Request (the canvas size), basOrvikMain::AdjustEdgeLastDirection and
// AdjustEdgeLastAdjustment (the remembered list indexes, -1 for the defaults).
// Leaves: Request->applied with the direction and the pixels (such as Left and 25 or All Sides
// and -3); not applied after Cancel, with no pixels. The two remembered indexes are written whenever the user
// picks an item. Esc presses OK; no button is the default.
#pragma once

#include "effects/EffectDialog.h"
#include "effects/resize_request.h"

class frmOrvikAdjustEdge : public EffectDialog {
public:
    frmOrvikAdjustEdge();

    forms::ControlArray<forms::Frame> fraResize{*this, 1};
    forms::Label lblAt{*this}, lblAdjustBy{*this}, lblRemarks{*this};
    forms::ComboBox cboEdgeDirection{*this}, cboEdgeAdjustment{*this};
    forms::CommandButton cmdCancel{*this}, cmdOK{*this};
    // Set by the opener while the dialog is shown.
    AdjustEdgeRequest* Request = nullptr;

    // The items of the direction list, in the order of code set EdgeDirection.
    static const char* const kDirectionTexts[9];

private:
    void Form_Load() override;
    void cmdOK_Click();
    void cmdCancel_Click();
};
