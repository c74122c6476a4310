// The Unicode text box: a user control around an edit window it makes itself, for text of any
// script typed, pasted or entered through an input method, one line or several. Around the
// edit it offers font (with a character set), colour, border, multi-line and scroll-bar
// properties and the text; and two services of its own to its host: CreateCustomFont gives a
// picture box the box's font, doPrint draws any text into any device context, clipped.
// Scale: pixels. No member shows a message; a failed platform call leaves the control's state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/editwindow.h"
#include "platform/forms/usercontrol.h"
#include "platform/gdi/gdi.h"

class ucUniTextBox : public forms::UserControl {
public:
    explicit ucUniTextBox(forms::Form& host);
    ~ucUniTextBox() override;

    // Focus to the edit; the caret after the last character with nothing selected.
    void doSetFocus();
    // The inner size in pixels.
    int32_t ScaleWidth() const;
    int32_t ScaleHeight() const;
    // The background the edit shows its text on, and the text colour (0x00BBGGRR).
    uint32_t BackColor() const { return Surface::BackColor; }
    void SetBackColor(uint32_t NewColor);
    uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t inVal);
    // 0 no edge, 1 static edge, 2 client edge; also the edit's inset in pixels. Makes the edit anew.
    int32_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int32_t inVal);
    // The face name last set (empty until then); the character set (134 until set); the size
    // in points, kept to 7..64; bold, italic, underline. Each set applies the font to the edit.
    const std::string& Font() const { return fontName_; }
    void SetFont(const std::string& inVal);
    int32_t FontCharSet() const { return charSet_; }
    void SetFontCharSet(int32_t inVal);
    int32_t FontSize() const { return pointSize_; }
    void SetFontSize(int32_t inVal);
    bool FontBold() const { return bold_; }
    void SetFontBold(bool inVal);
    bool FontItalic() const { return italic_; }
    void SetFontItalic(bool inVal);
    bool FontUnderLine() const { return underline_; }
    void SetFontUnderLine(bool inVal);
    // One line or several; 0 none, 1 horizontal, 2 vertical, 3 both (a multi-line box's).
    // Each set makes the edit anew with its text.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool inVal);
    int32_t ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int32_t inVal);
    // The text (UTF-8): the edit's while it exists, else the text a new edit starts with.
    std::string Text() const;
    void SetText(const std::string& inVal);
    // The one-line text's width in pixels in the box's font; 0 for a multi-line box.
    int32_t TextWidth() const;
    // Gives inPic a font equal to the edit's (at inPic's resolution), selected into its device
    // context for what is drawn there next; inPic loses its picture. The control keeps nothing.
    void CreateCustomFont(forms::Surface& inPic);
    // Draws inText at (inX1, inY1) into inHDC with the font, colours and modes selected there,
    // clipped to (inX1, inY1)-(inX2, inY2), without filling behind it.
    void doPrint(const std::string& inText, gdi::HDC inHDC, int32_t inX1, int32_t inY1, int32_t inX2, int32_t inY2);

    // The edit window (for its host's tests: what the user types into).
    forms::EditWindow& EditWindow() { return edit_; }
    // The host's coordinate unit as restored (1 twips .. 7 centimetres, 0 another).
    int32_t ScaleModeCode() const { return scaleModeCode_; }
    // The description every font of the control is made from.
    struct ControlFont {
        std::string name = "MS Serif";
        double size = 8.25;
        bool bold = false, italic = false, underline = false, strikethrough = false;
        int32_t charSet = 1;
    };
    const ControlFont& ControlFontNow() const { return controlFont_; }
    // The font the edit shows, as last made; nullptr while there is none.
    gdi::HFONT EditFont() const { return editFont_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

private:
    int32_t ScaleModeOfContainer();
    void CreateEditWindow();
    void SetEdgeStyle(int32_t inBorderStyle);
    void ChangeWindowStyle(int index, int32_t inSet, int32_t inClear);
    void ApplyFont();
    gdi::LOGFONT LogFontAt(int dpiY) const;

    forms::EditWindow edit_{Host()};
    int32_t clientW_ = 0, clientH_ = 0;
    int32_t borderStyle_ = 0;
    uint32_t foreColor_ = 0;
    int32_t scaleModeCode_ = 0;
    std::string fontName_;
    int32_t charSet_ = 0;
    int32_t pointSize_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
    bool multiLine_ = false;
    int32_t scrollBars_ = 0;
    std::string storedText_;
    gdi::HFONT editFont_ = nullptr;
    ControlFont controlFont_;
};
