// The Swap Elements Of Pixels dialog: the red, green and blue of every pixel of the host's image
// put in one of five other orders, previewed on a scaled copy.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the host's image reordered in place),
// not after Cancel. Nothing is remembered between showings; Esc does nothing.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"

class frmOrvikSwapEle : public EffectDialog {
public:
    frmOrvikSwapEle();

    // 1 the list's label, 2 the remark at the top.
    forms::ControlArray<forms::Label> lblSwapElementsOfPixels{*this, 0};
    forms::ComboBox cboSwap{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::CommandButton cmdProceed{*this}, cmdCancel{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};

    // The document scaled once, at load, to the sample's size; every preview starts from it.
    clsDIB& ScaledDocument() { return ScaledDIB; }
    // The loop on a bitmap with the order of cboSwap's index, driving the progress strip.
    bool SwapElements(clsDIB& dib, int32_t order);
    // The preview of the chosen order (the list's Click).
    void UpdateSample();

private:
    void Form_Load() override;
    void ActivateOnce() override;
    void UnloadDialog() override;
    void cmdProceed_Click();

    clsDIB ScaledDIB;
};
