// The add-shadow dialog: every object of the host's image (whatever is not of the background
// colour) casts a two-tone grey drop shadow onto the background in one of four directions. The
// sample shows the whole result, reduced when the image is larger than the sample.
//
// Takes: Host, the remembered list positions basOrvikMain::AddShadowLastLocation, ..Weight,
// ..Depth, ..Distance (-1: default).
// Leaves: the request applied when Proceed wrote the result into the host's image,
// not after Cancel; the four list positions, whenever the user changes one. Enter presses Proceed.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"

class frmOrvikAddShadow : public EffectDialog {
public:
    frmOrvikAddShadow();

    // 0 the notes, 1 "Background color", 2 "(Right click on image to change) :", 3 .. 6 the
    // labels of the four lists.
    forms::ControlArray<forms::Label> lblAddShadow{*this, 7};
    forms::PictureBox picTranspColor{*this};
    forms::Frame fraRegionOp{*this};
    forms::ComboBox cboLocation{*this}, cboWeight{*this}, cboDepth{*this}, cboDistance{*this};
    // 0 raises depth and distance together, 1 lowers them.
    forms::ControlArray<forms::CommandButton> cmdIncDec{*this, 2};
    forms::CommandButton cmdRefresh{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    ucProgress ucProgress1{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};

    clsDIBFilter Filtertemp;
    // The document with the shadow drawn on it, and the shape: black on it, white elsewhere.
    clsDIB DIBwork, DIBmask;

    // Pixels of exactly this colour are background.
    uint32_t BackgroundColour() const { return background_; }
    // True when the work image was built from the settings shown.
    bool SampleCurrent() const { return sampleCurrent_; }

    void UpdateShadowSample();
    // A right click on the sample at (x, y) of its inner area: the document's pixel under it
    // becomes the background colour and the sample is built again.
    void PickBackground(float x, float y);

private:
    void ActivateOnce() override;
    void UnloadDialog() override;
    void List_Click(int which);
    void Remember(int which);
    void cmdIncDec_Click(int Index);
    void cmdProceed_Click();
    void SetBackground(uint32_t colour);

    uint32_t background_ = 0xFFFFFF;
    bool sampleCurrent_ = false;
};
