// The styled text dialog "Text": one line of text in one of six writing styles, a font at a
// point size or a custom pixel width and height, bold, italic, underline, text colour, border
// thickness and colour, an angle, a margin, smoothing and the opacity of the result, with a
// sample of the letter A and of the word Angle turned that follow every choice.
//
// Takes: Host (set by the opener, whose picTemp and picTempMask receive the result); Request
// (the host's canvas size: below 1 the dialog closes at once, not applied; onto an image, where
// the opacity can be chosen for Ordinary, or a stamp, no opacity); TextWriteStyle (the style to
// show) and the remembered TextLast... choices, which it keeps as the user changes them.
// Leaves: Request->applied when the text was rendered and handed over, not after Cancel or the
// window's close button; then the host's picTemp holds the text on black and picTempMask its
// mask (black ink on white), both of the rendered size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "filters/clsDIBFilter.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"
#include "platform/gdi/gdi.h"
#include "text/styled_text.h"
#include "text/text_request.h"

class ICanvasHost;

class frmOrvikText : public forms::Form {
public:
    frmOrvikText();
    ~frmOrvikText() override;

    ICanvasHost* Host = nullptr;  // set by the opener
    TextRequest* Request = nullptr;  // set by the opener while the dialog is shown

    forms::ComboBox cboTextWriteStyle{*this};
    forms::Label lblWriteText{*this};
    forms::TextBox txbTextEntry{*this};
    forms::Label lblTranslucent{*this};
    forms::ComboBox cboTranslucentPercent{*this};
    forms::Frame fraText{*this};
    forms::ControlArray<forms::OptionButton> optCustom{*this, 2};
    // 0 the point size, 1 the pixel size, in the same place.
    forms::ControlArray<forms::Frame> fraFont{*this, 2};
    forms::Label lblFontSize{*this};
    forms::ComboBox cboFontSize{*this};
    // 0 "Width", 1 "Height", 2 and 3 their values, 4 "Pixels".
    forms::ControlArray<forms::Label> lblCustom{*this, 5};
    forms::HScrollBar hsrWidth{*this}, hsrHeight{*this};
    forms::Frame fraFontName{*this};
    forms::ComboBox cboFontName{*this};
    // Bold, italic, underline: on while FontStyleOn is.
    forms::ControlArray<forms::PictureBox> imgFontStyle{*this, 3};
    forms::CommandButton cmdTextColor{*this};
    forms::PictureBox picTextColor{*this};
    // 0 the text colour, 1 the border colour, from the main window's first colour.
    forms::ControlArray<forms::CommandButton> cmdSelectedColor{*this, 2};
    // 0 "Border thickness", 1 "Border Color".
    forms::ControlArray<forms::Label> lblBorder{*this, 2};
    forms::ComboBox cboBorderThickness{*this};
    forms::PictureBox picBorderColor{*this};
    forms::CommandButton cmdBorderColor{*this};
    forms::ShapeControl shpTextSample{*this};
    forms::PictureBox picSample{*this};
    forms::CommandButton cmdBackColor{*this};
    forms::ComboBox cboTextAngle{*this};
    forms::HScrollBar hsrTextWriteSampleAngle{*this};
    forms::CommandButton cmd0{*this};
    forms::PictureBox picTextWriteAngleSampleBgd{*this};
    forms::PictureBox picTextWriteAngleSample{*this};
    forms::CheckBox ckbSuspendClearType{*this};
    forms::Label lblMargin{*this};
    forms::ComboBox cboMargin{*this};
    forms::CommandButton cmdProceed{*this}, cmdCancel{*this};
    // Hidden work surfaces: the result picture and mask, and scratch for samples and renders.
    forms::PictureBox picText, picTextMask, picTemp, picTemp2;

    // The working colours and border thickness (1 to 5) the renderer reads.
    uint32_t TextColor = 0, BorderColor = 0x00BBFF;
    int32_t BorderThickness = 1;
    uint32_t SampleBackColor = 0xFFFFFF;
    gdi::LOGFONT FontSpec;
    std::array<bool, 3> FontStyleOn{};
    bool Busy = false;
    bool FirstActivation = true;
    std::unique_ptr<clsDIBFilter> Filter;

    // The renderer of the dialog's choices: the point-size and the pixel-size render (true when
    // picText and picTextMask hold the result), the font builders, the trim.
    bool RenderText();
    bool RenderTextCustomSize();
    void BuildLogFont();
    void BuildLogFontCustom();
    static void TrimToInk(forms::Surface& picture, forms::Surface& work, bool crop, uint32_t background);
    // What the renderer reads of the controls.
    styled_text::Choice Choices() const;

    void DrawStyleSample();
    void DrawStyleSampleCustom();
    void DrawAngleSample();
    void ShowBorderOptions();

    // The handlers, as the controls raise them.
    void cboTextWriteStyle_Click();
    void cboTranslucentPercent_Click();
    void txbTextEntry_Change();
    void cboFontName_Click();
    void cboFontSize_Click();
    void imgFontStyle_Click(int Index);
    void cmdTextColor_Click();
    void cmdSelectedColor_Click(int Index);
    void cmdBorderColor_Click();
    void cmdBackColor_Click();
    void cboBorderThickness_Click();
    void cboMargin_Click();
    void ckbSuspendClearType_Click();
    void optCustom_Click(int Index);
    void hsrWidth_Change();
    void hsrHeight_Change();
    void hsrTextWriteSampleAngle_Change();
    void cboTextAngle_Click();
    void cmd0_Click();
    void cmdCancel_Click();
    void cmdProceed_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void Redraw();
    void FocusEntry();
    void TextColourRules(uint32_t colour);
    void BorderColourRule(uint32_t colour);
    void DrawSample(bool pointSize);
    void DrawAngleSource();
    int Style() const { return cboTextWriteStyle.ListIndex(); }
    bool OntoImage() const { return !Request || Request->onImage; }
    bool Render(bool pointSize);
};
