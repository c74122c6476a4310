// The resize dialog: a new canvas size by a percentage of width and height, a percentage of the
// area, or typed width and height (optionally kept in proportion), with the resize mode and
// whether the imaging library resamples. It changes no image: the document resizes itself.
//
// Takes: Request (the canvas size), basOrvikMain::GDIplusAvailable, ResizeMode (the mode last
// applied, always restored).
// Leaves: Request->applied with the new size in Request->width / height (each side 1 to 32,760,
// at most 25,000,000 pixels) and useGdiplus, and ResizeMode; not after Cancel or an unchanged
// size, every output then kept. Esc presses OK; no button is the default.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "effects/resize_request.h"

class frmOrvikResize : public EffectDialog {
public:
    frmOrvikResize();

    forms::ControlArray<forms::Frame> fraResize{*this, 1};
    forms::ControlArray<forms::OptionButton> optMethod{*this, 3};
    forms::ControlArray<forms::ComboBox> cboPercent{*this, 2};
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::CheckBox ckbAutoAspectRatio{*this};
    forms::ControlArray<forms::Label> lblSize{*this, 2};
    forms::TextBox txbWidth{*this}, txbHeight{*this};
    forms::Label lblOrigWidth{*this}, lblOrigHeight{*this};
    forms::Label lblLargestPossible{*this};
    forms::ComboBox cboResizeMode{*this};
    forms::ControlArray<forms::OptionButton> optUseGDI{*this, 2};
    forms::Label lblReminder{*this};
    forms::CommandButton cmdCancel{*this}, cmdOK{*this};
    // Set by the opener while the dialog is shown.
    ResizeRequest* Request = nullptr;

    // The item texts of the mode list, by ResizeMode.
    static const char* const kModeTexts[7];

private:
    void Form_Load() override;
    void optMethod_Click();
    void cboPercent_Click(int Index);
    void PutPercentBack(int Index);
    void ckbAutoAspectRatio_Click();
    void SizeBox_LostFocus(bool width);
    void cmdOK_Click();
    void cmdCancel_Click();
    int SelectedMethod() const;

    int32_t W_ = 1, H_ = 1;
    int lastGoodPercentIndex_[2] = {90, 90};
    bool suppressPercentClick_ = false;
};
