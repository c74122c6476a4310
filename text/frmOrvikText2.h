// The multi-line text dialog "WYSIWYG multi-line text entry": up to six lines typed into an
// entry box that shows them in the chosen font, size, style and colours; the lines are taken
// exactly as the box wraps them and drawn into a picture with its mask.
//
// Takes: Host (set by the opener); Request (the host's canvas size; 0 or less closes the dialog
// at its activation, not applied) and the remembered Text2Last... choices, which it keeps as the
// user changes them (the text at every change, also when the dialog is cancelled).
// Leaves: Request->applied when the text was rendered and handed over, not after Cancel or the
// window's close button; then the host's picTemp holds the text on black and picTempMask its
// mask, and Text2LastTranslucentPercent the opacity for the floating text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "text/multiline_text.h"
#include "text/text_request.h"

class ICanvasHost;

class frmOrvikText2 : public forms::Form {
public:
    frmOrvikText2();
    ~frmOrvikText2() override;

    ICanvasHost* Host = nullptr;  // set by the opener
    TextRequest* Request = nullptr;  // set by the opener while the dialog is shown

    forms::Label lblRemarks{*this};
    forms::TextBox txbWrite{*this};
    forms::CommandButton cmdBackColor{*this};
    forms::Frame fraContainer{*this};
    forms::ComboBox cboFontName{*this};
    forms::Label lblFontSize{*this};
    forms::ComboBox cboFontSize{*this};
    forms::ControlArray<forms::PictureBox> imgFontStyle{*this, 3};
    forms::CommandButton cmdSelectedColor{*this};
    forms::PictureBox picTextColor{*this};
    forms::CommandButton cmdTextColor{*this};
    forms::Label lblLineSpacing{*this};
    forms::ComboBox cboLineSpacing{*this};
    forms::Label lblMargin{*this};
    forms::ComboBox cboMargin{*this};
    forms::CheckBox ckbSuspendClearType{*this};
    forms::Label lblTranslucent{*this};
    forms::ComboBox cboTranslucentPercent{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    // Hidden: the rendered text, then the picture; the mask.
    forms::PictureBox picText, picTextMask;

    uint32_t TextColor = 0, EntryBackColor = 0xFFFFFF;
    std::array<bool, 3> FontStyleOn{};
    bool Busy = false;
    // The lines as the box shows them, filled by SplitWrappedLines, read by RenderText.
    std::vector<std::string> Lines;
    gdi::LOGFONT FontSpec;

    void ApplyFontToTextBox();
    bool SplitWrappedLines();
    bool RenderText();
    void BuildLogFont();

    void txbWrite_Change();
    void txbWrite_KeyPress(int& KeyAscii);
    void cboFontName_Click();
    void cboFontSize_Click();
    void imgFontStyle_Click(int Index);
    void cboLineSpacing_Click();
    void cboMargin_Click();
    void ckbSuspendClearType_Click();
    void cboTranslucentPercent_Click();
    void cmdTextColor_Click();
    void cmdBackColor_Click();
    void cmdSelectedColor_Click();
    void cmdCancel_Click();
    void cmdProceed_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void FocusEntry();
    void KeepSixLines();
    void SetTextColour(uint32_t colour);
    int PointSize() const;
    multiline_text::Choice Choices() const;
};
