// The Unicode text box: its edit window, font, colours, edges, saved settings and printing.
#include "text/ucUniTextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"

namespace {

// The classic MulDiv: a x b / c rounded to the nearest, halves away from zero.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * b;
    // Rounds on absolute values by adding half the divisor, and the sign is put back afterwards:
    // 10 x 96 / 72 is (960 + 36) / 72 = 13. The 64-bit product cannot overflow.
    const int64_t q = (std::abs(p) + std::abs(int64_t(c)) / 2) / std::abs(int64_t(c));
    return int32_t((p < 0) != (c < 0) ? -q : q);
}

// A face name cut to what the font description's 32-character field holds with its end mark.
std::string FaceField(const std::string& name) {
    // The length is counted in UTF-16 units, as the wide field does; in UTF-8 one letter may take
    // several bytes. 31 units leave room for the end mark.
    std::u16string u = basic::Utf8ToUtf16(name);
    if (u.size() > 31) u.resize(31);
    return basic::Utf16ToUtf8(u);
}

int DpiY(gdi::HDC dc) {
    const int dpi = dc ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

int ScreenDpiY() {
    gdi::HDC screen = gdi::CreateCompatibleDC(nullptr);
    // DpiY takes a null context and then gives 96, so only the deletion needs a test.
    const int dpi = DpiY(screen);
    if (screen) gdi::DeleteDC(screen);
    return dpi;
}

}  // namespace

// Only the container is set here. The edit window is made by CreateEditWindow, once its settings
// are known.
ucUniTextBox::ucUniTextBox(forms::Form& host) : forms::UserControl(host) { edit_.SetContainer(this); }

ucUniTextBox::~ucUniTextBox() { Terminate(); }

// ---- life ----

void ucUniTextBox::UserControl_Initialize() {
    borderStyle_ = 1;
    charSet_ = 134;
    Surface::BackColor = gdi::GetSysColor(gdi::COLOR_WINDOW);
    controlFont_ = ControlFont();
}

void ucUniTextBox::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
    const AmbientProperties ambient = Ambient();
    // Comes before any placing, because it may set the host's scale mode back to twips.
    scaleModeCode_ = ScaleModeOfContainer();
    controlFont_.name = PropBag.ReadProperty("Font", ambient.FontName);
    Surface::BackColor = PropBag.ReadProperty("BackColor", ambient.BackColor);
    foreColor_ = PropBag.ReadProperty("ForeColor", ambient.ForeColor);
    Surface::ForeColor = foreColor_;
    borderStyle_ = PropBag.ReadProperty("BorderStyle", int32_t(1));
    scrollBars_ = PropBag.ReadProperty("ScrollBars", int32_t(0));
    multiLine_ = PropBag.ReadProperty("MultiLine", false);
    // Must stay last: the window's style, inset and colours are taken from the fields read above.
    CreateEditWindow();
}

void ucUniTextBox::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
    // The same limits as in SetFontSize, so a size outside 7 to 64 is never saved.
    pointSize_ = std::clamp(pointSize_, 7, 64);
    PropBag.Set("ScaleMode", double(scaleModeCode_));
    PropBag.Set("BorderStyle", double(borderStyle_));
    PropBag.Set("BackColor", double(Surface::BackColor));
    PropBag.Set("ForeColor", double(foreColor_));
    PropBag.Set("MultiLine", multiLine_);
    PropBag.Set("ScrollBars", double(scrollBars_));
    PropBag.Set("Font", fontName_);
    PropBag.Set("Font.CharSet", double(charSet_));
    PropBag.Set("Font.Size", double(pointSize_));
}

void ucUniTextBox::UserControl_Resize() {
    clientW_ = InnerWidthPixels();
    clientH_ = InnerHeightPixels();
    if (!edit_.Made()) return;
    // The border code doubles as the inset in pixels: with code 2 a client area of 100 x 20 leaves
    // an edit window of 96 x 16 at (2, 2). A control smaller than its borders gives size 0, not a
    // negative one.
    const int b = borderStyle_;
    forms::PlacePixels(edit_, b, b, std::max(0, clientW_ - 2 * b), std::max(0, clientH_ - 2 * b));
    edit_.Invalidate();
}

void ucUniTextBox::UserControl_Terminate() {
    if (editFont_) gdi::DeleteObject(editFont_);
    // Cleared so that a second run does not delete the same font again.
    editFont_ = nullptr;
    edit_.Destroy();
}

// ---- the edit window ----

int32_t ucUniTextBox::ScaleModeOfContainer() {
    forms::Form& host = Host();
    struct Unit {
        int mode;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{forms::vbTwips, "Twip"},          {forms::vbPoints, "Point"},
                                      {forms::vbPixels, "Pixel"},        {forms::vbCharacters, "Character"},
                                      {forms::vbInches, "Inch"},         {forms::vbMillimeters, "Millimeter"},
                                      {forms::vbCentimeters, "Centimeter"}, {forms::vbUser, "User"}};
    // Stays empty when the host's mode is not in the table, and the function then ends with 0.
    std::string name;
    for (const Unit& u : kUnits)
        if (u.mode == host.ScaleMode()) name = u.name;
    if (name == "User") {
        // A user scale is set back to twips for the control's placing.
        host.SetScaleMode(forms::vbTwips);
        return 1;
    }
    static constexpr const char* kCodes[] = {"Twip", "Point", "Pixel", "Character", "Inch", "Millimeter", "Centimeter"};
    // The code is the place in the list plus 1, so Pixel gives 3. The early return for a user
    // scale gives 1, the code of Twip.
    for (int i = 0; i < 7; ++i)
        if (name == kCodes[i]) return i + 1;
    return 0;
}

void ucUniTextBox::CreateEditWindow() {
    // An edit control cannot switch between single-line and multi-line once it exists, so a change
    // of style means a new window. Its text is carried over in storedText_; the caret position and
    // selection are not.
    if (edit_.Made()) {
        storedText_ = edit_.Text();
        edit_.Destroy();
    }
    using namespace forms;
    int32_t style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (!multiLine_) {
        style |= ES_NOHIDESEL;  // one line, no horizontal auto-scroll: typing stops at the right edge
    } else {
        // Without ES_AUTOHSCROLL a multi-line edit control wraps its lines, so code 2 wraps while
        // 0, 1 and 3 let lines run on to the right. Any other code leaves out ES_MULTILINE and
        // gives a single-line window even though multiLine_ is set.
        switch (scrollBars_) {
        case 0: style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL; break;
        case 1: style |= WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL; break;
        case 2: style |= WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL; break;
        case 3: style |= WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL; break;
        default: style |= ES_NOHIDESEL; break;
        }
    }
    const int b = borderStyle_;
    clientW_ = InnerWidthPixels();
    clientH_ = InnerHeightPixels();
    PlacePixels(edit_, b, b, std::max(0, clientW_ - 2 * b), std::max(0, clientH_ - 2 * b));
    // The window must exist before the next steps: colours, edge and font are applied to it and
    // have to be set again for each new one.
    edit_.Create(style, storedText_);
    edit_.SetColours(foreColor_, Surface::BackColor);
    SetEdgeStyle(b);
    ApplyFont();
}

void ucUniTextBox::SetEdgeStyle(int32_t inBorderStyle) {
    using namespace forms;
    // The plain border bits go for every code, so the edge comes from the extended style alone.
    ChangeWindowStyle(GWL_STYLE, 0, WS_BORDER | WS_THICKFRAME);
    // Each known code clears the edge bits it does not use, so no edge from an earlier code
    // remains. An unknown code leaves the extended style as it is.
    switch (inBorderStyle) {
    case 0: ChangeWindowStyle(GWL_EXSTYLE, 0, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE); break;
    case 1: ChangeWindowStyle(GWL_EXSTYLE, WS_EX_STATICEDGE, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE); break;
    case 2: ChangeWindowStyle(GWL_EXSTYLE, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE | WS_EX_WINDOWEDGE); break;
    default: break;
    }
}

void ucUniTextBox::ChangeWindowStyle(int index, int32_t inSet, int32_t inClear) {
    const int32_t old = edit_.GetWindowLong(index);
    // Clearing comes before setting, so a bit named in both masks ends up set.
    edit_.SetWindowLong(index, (old & ~inClear) | inSet);
    // Windows keeps the old frame after a style change until it is told that the frame has
    // changed.
    edit_.FrameChanged();
}

gdi::LOGFONT ucUniTextBox::LogFontAt(int dpiY) const {
    gdi::LOGFONT lf;
    const int32_t points = basic::CLng(controlFont_.size);
    // A negative height asks for the character height rather than the cell height: 12 points at 96
    // dots per inch give -16. CLng has already made the size whole, halves going to the even
    // number.
    lf.lfHeight = -MulDivRound(points, dpiY, 72);
    lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = controlFont_.bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
    lf.lfItalic = controlFont_.italic ? 1 : 0;
    lf.lfUnderline = controlFont_.underline ? 1 : 0;
    lf.lfStrikeOut = controlFont_.strikethrough ? 1 : 0;
    lf.lfCharSet = uint8_t(controlFont_.charSet);
    lf.lfOutPrecision = gdi::OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = gdi::CLIP_DEFAULT_PRECIS;
    lf.lfPitchAndFamily = 0;
    // Two-level glyphs: the drawn text pixels carry exactly the text colour.
    lf.lfQuality = gdi::NONANTIALIASED_QUALITY;
    lf.lfFaceName = FaceField(controlFont_.name);
    return lf;
}

void ucUniTextBox::ApplyFont() {
    const gdi::LOGFONT lf = LogFontAt(ScreenDpiY());
    if (editFont_) gdi::DeleteObject(editFont_);
    // The control owns this font and the edit window merely uses it; it lives until the next
    // ApplyFont or UserControl_Terminate.
    editFont_ = gdi::CreateFontIndirect(&lf);
    Cls();
    // Before the window exists the font is only kept; CreateEditWindow calls ApplyFont again once
    // it has made one.
    if (editFont_ && edit_.Made()) edit_.SetFont(editFont_);
}

// ---- properties ----

int32_t ucUniTextBox::ScaleWidth() const { return InnerWidthPixels(); }
int32_t ucUniTextBox::ScaleHeight() const { return InnerHeightPixels(); }

void ucUniTextBox::SetBackColor(uint32_t NewColor) {
    Surface::BackColor = NewColor & 0xFFFFFF;
    PropertyChanged("BackColor");
    // SetColours takes both colours, so the unchanged text colour is passed along with the new
    // background.
    edit_.SetColours(foreColor_, Surface::BackColor);
    edit_.Invalidate();
}

void ucUniTextBox::SetForeColor(uint32_t inVal) {
    foreColor_ = inVal & 0xFFFFFF;
    Surface::ForeColor = foreColor_;
    PropertyChanged("ForeColor");
    edit_.SetColours(foreColor_, Surface::BackColor);
    edit_.Invalidate();
}

void ucUniTextBox::SetBorderStyle(int32_t inVal) {
    borderStyle_ = inVal;
    // A new window is made because the code decides both the inset and the edge style.
    CreateEditWindow();
}

void ucUniTextBox::SetFont(const std::string& inVal) {
    // The name is held twice: fontName_ is what UserControl_WriteProperties saves, controlFont_ is
    // what LogFontAt builds fonts from. A change has to reach both.
    fontName_ = inVal;
    controlFont_.name = inVal;
    ApplyFont();
}

void ucUniTextBox::SetFontCharSet(int32_t inVal) {
    charSet_ = inVal;
    controlFont_.charSet = inVal;
    ApplyFont();
}

void ucUniTextBox::SetFontSize(int32_t inVal) {
    // Out-of-range sizes are moved to the nearest limit: 5 becomes 7 and 100 becomes 64.
    pointSize_ = std::clamp(inVal, 7, 64);
    controlFont_.size = pointSize_;
    ApplyFont();
}

void ucUniTextBox::SetFontBold(bool inVal) {
    bold_ = inVal;
    controlFont_.bold = inVal;
    ApplyFont();
}

void ucUniTextBox::SetFontItalic(bool inVal) {
    italic_ = inVal;
    controlFont_.italic = inVal;
    ApplyFont();
}

void ucUniTextBox::SetFontUnderLine(bool inVal) {
    underline_ = inVal;
    controlFont_.underline = inVal;
    ApplyFont();
}

void ucUniTextBox::SetMultiLine(bool inVal) {
    multiLine_ = inVal;
    CreateEditWindow();
}

void ucUniTextBox::SetScrollBars(int32_t inVal) {
    // The code shows its effect only while multiLine_ is set; the window is made anew in either
    // case.
    scrollBars_ = inVal;
    CreateEditWindow();
}

// While the window exists it holds the current text, and storedText_ may be out of date. The
// stored copy counts only before the window is made.
std::string ucUniTextBox::Text() const { return edit_.Made() ? edit_.Text() : storedText_; }

void ucUniTextBox::SetText(const std::string& inVal) {
    if (edit_.Made()) edit_.SetText(inVal);
    else storedText_ = inVal;
}

int32_t ucUniTextBox::TextWidth() const {
    // The measurement covers a single line, so a multi-line box reports 0, the same answer as a
    // failed measurement.
    if (multiLine_) return 0;
    gdi::HDC screen = gdi::CreateCompatibleDC(nullptr);
    if (!screen) return 0;
    // Measures with a temporary font of the same description, so the result does not depend on the
    // edit window or on editFont_.
    const gdi::LOGFONT lf = LogFontAt(DpiY(screen));
    gdi::HFONT font = gdi::CreateFontIndirect(&lf);
    gdi::HGDIOBJ old = font ? gdi::SelectObject(screen, font) : nullptr;
    gdi::SIZE size;
    const bool ok = gdi::GetTextExtentPoint32(screen, Text(), &size) != 0;
    // The former font goes back first, because a font must not be deleted while it is selected
    // into a context.
    if (old) gdi::SelectObject(screen, old);
    if (font) gdi::DeleteObject(font);
    gdi::DeleteDC(screen);
    return ok ? size.cx : 0;
}

// ---- services to the host ----

void ucUniTextBox::doSetFocus() {
    if (!edit_.Made()) return;
    edit_.SetFocus();
    const std::string t = Text();
    if (t.empty()) return;
    const int len = edit_.TextLength();
    // A start at the text's length and an end of -1 select nothing and put the caret behind the
    // last character.
    edit_.SetSel(len, -1);
}

void ucUniTextBox::CreateCustomFont(forms::Surface& inPic) {
    const gdi::LOGFONT lf = LogFontAt(DpiY(inPic.hDC()));
    gdi::HFONT font = gdi::CreateFontIndirect(&lf);
    // The picture is cleared even when no font could be made; its context then keeps the font it
    // had.
    inPic.SetPicture(imaging::Picture());
    inPic.Cls();
    if (!font) return;
    // The picture's context keeps the font while it is selected there; it goes with the next.
    gdi::SelectObject(inPic.hDC(), font);
    gdi::DeleteObject(font);
}

void ucUniTextBox::doPrint(const std::string& inText, gdi::HDC inHDC, int32_t inX1, int32_t inY1, int32_t inX2,
                           int32_t inY2) {
    if (!inHDC) return;
    // The rectangle's right and bottom edges lie outside it, so drawing stops at column inX2 - 1
    // and row inY2 - 1.
    const gdi::RECT clip{inX1, inY1, inX2, inY2};
    // Font and text colour are whatever the context holds, so CreateCustomFont has to run first on
    // the surface for the text to appear in the control's font.
    gdi::ExtTextOut(inHDC, inX1, inY1, gdi::ETO_CLIPPED, &clip, inText);
}
