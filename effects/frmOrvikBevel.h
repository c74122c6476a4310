// The "Bevel image" dialog: a border of the chosen width lightened on two sides and darkened on
// the other two, fading inward, so that the image looks raised (type 1) or sunken (type 2). The
// image keeps its size.
//
// Takes and leaves what PreviewProceedDialog says. A border wider than a quarter of the image is
// refused with a message. Every showing starts with type 1, border 15 and factor 5.
#pragma once

#include "effects/PreviewProceedDialog.h"

class frmOrvikBevel : public PreviewProceedDialog {
public:
    frmOrvikBevel();

    forms::ComboBox cboType{*this}, cboBorderWidth{*this}, cboBevelFactor{*this};
    // The viewer under the name this dialog gives it.
    ucViewportA& ViewportA = ucViewportA1;

protected:
    std::vector<forms::ComboBox*> OptionLists() override { return {&cboType, &cboBorderWidth, &cboBevelFactor}; }
    void FillOptions() override;
    bool Render(clsDIB& work) override;
    bool ShowsNewSize() const override { return false; }
    int32_t ChangedFrame() const override { return renderedBorder_; }

private:
    int32_t renderedBorder_ = 0;
};
