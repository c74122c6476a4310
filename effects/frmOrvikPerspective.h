// The "Render perspective" dialog: the image recedes toward the chosen side, the lines toward
// it squeezed more and more, and the result narrowed (or flattened) by the size factor.
//
// Takes and leaves what PreviewProceedDialog says. Every showing starts with "Right side", 15 %
// and size factor 3.
#pragma once

#include "effects/PreviewProceedDialog.h"

class frmOrvikPerspective : public PreviewProceedDialog {
public:
    frmOrvikPerspective();

    forms::ComboBox cboDirection{*this}, cboSlopeAdj{*this}, cboSizeAdj{*this};

protected:
    std::vector<forms::ComboBox*> OptionLists() override { return {&cboDirection, &cboSlopeAdj, &cboSizeAdj}; }
    void FillOptions() override;
    bool Render(clsDIB& work) override;
};
