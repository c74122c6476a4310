// The Unicode text dialog "Chinese/Japanese/Korean Input": a line of text of any script typed,
// pasted or entered through an input method into the Unicode text box, in a chosen font,
// character set, size, bold, italic, underline and colour, cut to its ink and handed over as
// a picture with its mask.
//
// Takes: Host and Request (set by the opener; the canvas size is not read) and the remembered Text3Last... choices, which the handlers
// keep at once (the text only with a transfer). Reads no other program-wide state.
// Leaves: Request->applied after a transfer, not after Cancel or the window's close button;
// after a transfer the host's picTemp holds the ink on black and picTempMask its mask,
// (ink + 4) pixels each way with the ink at (2, 2), and Text3LastText and
// Text3LastTranslucentPercent the text and opacity.
#pragma once

#include <array>
#include <cstdint>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "text/ucUniTextBox.h"
#include "text/text_request.h"

class ICanvasHost;

class frmOrvikText3 : public forms::Form {
public:
    frmOrvikText3();
    ~frmOrvikText3() override;

    ICanvasHost* Host = nullptr;  // set by the opener
    TextRequest* Request = nullptr;  // set by the opener while the dialog is shown

    forms::Label lblFontName{*this};
    forms::ComboBox cboFontName{*this};
    forms::Label lblFontCharSet{*this};
    forms::ComboBox cboFontCharSet{*this};
    // 0 the character-set note, 1 the text box's caption.
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::Label lblFontSize{*this};
    forms::ComboBox cboFontSize{*this};
    forms::ControlArray<forms::PictureBox> imgFontStyle{*this, 3};
    forms::CommandButton cmdSelectedColor{*this};
    forms::PictureBox picTextColor{*this};
    forms::CommandButton cmdTextColor{*this};
    forms::Label lblTranslucent{*this};
    forms::ComboBox cboTranslucentPercent{*this};
    ucUniTextBox UniTextBox1{*this};
    forms::CommandButton cmdBackColor{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    // Hidden: the work picture the box prints into, the transfer picture and mask.
    forms::PictureBox picTemp, picText, picTextMask;

    uint32_t TextColor = 0, BackgroundColor = 0xFFFFFF;
    std::array<bool, 3> FontStyleOn{};
    bool Loading = false;

    void KeepBackColorDistinct();

    void cboFontName_Click();
    void cboFontCharSet_Click();
    void cboFontSize_Click();
    void imgFontStyle_Click(int Index);
    void cboTranslucentPercent_Click();
    void cmdSelectedColor_Click();
    void cmdTextColor_Click();
    void cmdBackColor_Click();
    void cmdCancel_Click();
    void cmdProceed_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void FocusBox();
    void SetTextColour(uint32_t colour);
    int CharSetOfEntry() const;
};
