// The Trace Edges dialog: the host's image turned into an edge drawing by Sketch, Contour or
// Cutoff with a threshold set by the factor bar; previewed on a copy scaled once at load.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the host's image traced in place), not
// after Cancel. Every showing starts with Sketch, "B && W only" unticked and the factor at 50;
// Enter presses Proceed.
#pragma once

#include "effects/EffectDialog.h"

class frmOrvikTraceEdges : public EffectDialog {
public:
    frmOrvikTraceEdges();

    forms::Frame fraRotate{*this};
    forms::ComboBox cboEdges{*this};
    forms::CheckBox ckbBWonly{*this};
    forms::Label lblFactor{*this};
    forms::HScrollBar hsrFactor{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};

    // The chosen method from source into target (a copy of the source), with the current factor.
    void Trace(clsDIB& source, clsDIB& target);
    void UpdateSample();

private:
    void Form_Load() override;
    void ActivateOnce() override;
    void UnloadDialog() override;
    void cmdProceed_Click();

    clsDIB WorkDIB;
};
