// The "Slant Image" dialog: each column shifted downward, or each row rightward, by an amount
// that grows across the image, on a canvas enlarged to make room.
//
// Takes and leaves what PreviewProceedDialog says; a new size past the image limits is refused
// with a message. Every showing starts with "Slant right downward" and 15 %.
#pragma once

#include "effects/PreviewProceedDialog.h"

class frmOrvikSlant : public PreviewProceedDialog {
public:
    frmOrvikSlant();

    forms::ComboBox cboDirection{*this}, cboSlopeAdj{*this};

protected:
    std::vector<forms::ComboBox*> OptionLists() override { return {&cboDirection, &cboSlopeAdj}; }
    void FillOptions() override;
    bool Render(clsDIB& work) override;
};
