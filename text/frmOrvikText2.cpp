// The multi-line text dialog's window: layout, remembered choices, the six-line limit and Proceed.
#include "text/frmOrvikText2.h"

#include <algorithm>
#include <cstdlib>

#include "app/basNoContextMenu.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "text/multiline_text.h"
#include "text/text_dialog_kit.h"
#include "text/text_ink.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;
namespace kit = text_dialog_kit;
namespace bm = basOrvikMain;

using text_ink::kWhite;
using gdi::colour::kLightGrey;
// Behind white text the entry box turns pure blue.
constexpr uint32_t kEntryBlue = 0xFF0000;
// The position in this list is what Text2LastLineSpacing remembers and what Choices passes on as
// lineSpacing, so the order carries meaning. Form_Load accepts 0 to 4, which matches these five
// entries; a longer list needs that range widened too.
constexpr const char* kSpacings[] = {"Minimum", "Small", "Medium", "Large", "Extra"};

}  // namespace

// Only builds the layout and connects the handlers. The lists, colours and text come in Form_Load,
// where Busy keeps the handlers connected here from acting on half-loaded values.
frmOrvikText2::frmOrvikText2() {
    kit::DialogWindow(*this, "frmOrvikText2", "WYSIWYG multi-line text entry", 1);
    SetWidth(8085);
    SetHeight(7545);

    PlacePixels(lblRemarks, 8, 6, 505, 55);
    lblRemarks.WordWrap = true;
    lblRemarks.BackStyle = 0;
    PlacePixels(txbWrite, 8, 64, 509, 175);
    txbWrite.MultiLine = true;
    txbWrite.ScrollBars = 2;
    PlacePixels(cmdBackColor, 8, 246, 28, 26);
    kit::PictureButton(cmdBackColor, "tool_fill", "Color dialog (to change background to make text visible here only)");

    PlacePixels(fraContainer, 40, 242, 477, 132);
    fraContainer.SetCaption("");
    fraContainer.BackColor = kLightGrey;
    // Positions given to PlaceIn are counted from the frame, not from the window: 8, 16 here lies
    // inside a frame that itself starts at 40, 242.
    PlaceIn(cboFontName, fraContainer, 8, 16, 200, 22);
    cboFontName.Style = 2;
    // With a sorted list, the index remembered in Text2LastFontName is a position in alphabetical
    // order, not the order in which fonts are added.
    cboFontName.Sorted = true;
    cboFontName.FontBold = true;
    PlaceIn(lblFontSize, fraContainer, 216, 19, 60, 18);
    lblFontSize.SetCaption("Font Size");
    PlaceIn(cboFontSize, fraContainer, 276, 16, 50, 22);
    cboFontSize.Style = 2;
    kit::PlaceStyleToggles(imgFontStyle, &fraContainer, 338, 15);
    PlaceIn(cmdSelectedColor, fraContainer, 8, 52, 28, 26);
    kit::PictureButton(cmdSelectedColor, "tool_color_picker", "Current Selected Color on main screen");
    PlaceIn(picTextColor, fraContainer, 40, 54, 40, 22);
    PlaceIn(cmdTextColor, fraContainer, 84, 52, 28, 26);
    kit::PictureButton(cmdTextColor, "color_chart", "Color dialog");
    PlaceIn(lblLineSpacing, fraContainer, 124, 57, 80, 18);
    lblLineSpacing.SetCaption("Line Spacing");
    PlaceIn(cboLineSpacing, fraContainer, 206, 54, 90, 22);
    cboLineSpacing.Style = 2;
    PlaceIn(lblMargin, fraContainer, 306, 57, 122, 18);
    lblMargin.SetCaption("Margin for text region");
    PlaceIn(cboMargin, fraContainer, 428, 54, 42, 22);
    cboMargin.Style = 2;
    PlaceIn(ckbSuspendClearType, fraContainer, 8, 96, 200, 20);
    ckbSuspendClearType.SetCaption("Suspend antialiasing if any");
    ckbSuspendClearType.BackColor = kLightGrey;
    PlaceIn(lblTranslucent, fraContainer, 250, 99, 76, 18);
    lblTranslucent.SetCaption("Opacity (%)");
    PlaceIn(cboTranslucentPercent, fraContainer, 330, 96, 60, 22);
    cboTranslucentPercent.Style = 2;
    cboTranslucentPercent.BackColor = 0xE0E0E0;

    PlacePixels(cmdCancel, 318, 430, 90, 30);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetToolTipText("Cancel");
    PlacePixels(cmdProceed, 420, 430, 96, 30);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetToolTipText("Transfer typed text to image");
    for (forms::CommandButton* b : {&cmdCancel, &cmdProceed}) {
        b->FontName = "Arial";
        b->FontBold = true;
    }
    for (forms::PictureBox* b : {&picText, &picTextMask}) kit::MakeWorkBox(*b);

    txbWrite.Change.Connect([this] { txbWrite_Change(); });
    // The key is passed by reference, so the handler can swallow it by setting it to 0.
    txbWrite.KeyPress.Connect([this](int& k) { txbWrite_KeyPress(k); });
    cboFontName.Click.Connect([this] { cboFontName_Click(); });
    cboFontSize.Click.Connect([this] { cboFontSize_Click(); });
    // The index is captured by value, so each toggle reports its own position: 0 bold, 1 italic, 2
    // underline.
    imgFontStyle.ForEach([this](forms::PictureBox& b, int i) { b.Click.Connect([this, i] { imgFontStyle_Click(i); }); });
    cboLineSpacing.Click.Connect([this] { cboLineSpacing_Click(); });
    cboMargin.Click.Connect([this] { cboMargin_Click(); });
    ckbSuspendClearType.Click.Connect([this] { ckbSuspendClearType_Click(); });
    cboTranslucentPercent.Click.Connect([this] { cboTranslucentPercent_Click(); });
    cmdTextColor.Click.Connect([this] { cmdTextColor_Click(); });
    cmdBackColor.Click.Connect([this] { cmdBackColor_Click(); });
    cmdSelectedColor.Click.Connect([this] { cmdSelectedColor_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    // The colour sample is no button; a click on it just puts the caret back in the entry box.
    picTextColor.Click.Connect([this] { FocusEntry(); });
}

frmOrvikText2::~frmOrvikText2() = default;

// ---- load, activation, unload ----

void frmOrvikText2::Form_Load() {
    // While Busy is set, the handlers return at once. Filling the lists and setting the text below
    // may raise them, and they would then write remembered choices before the rest has been
    // loaded.
    Busy = true;
    lblRemarks.SetCaption(std::string("(1)   Max text lines as they appear in textbox are limited to ") +
                          std::to_string(multiline_text::kMaxLines) + ", " +
                          "including blank lines if any.    (2)   Any excess,  e.g.  resulting " +
                          "from change of font, will be truncated.    (3)  You may use default " +
                          "auto-wrap or carriage return to break lines.");

    if (!kit::InRange(bm::Text2LastSuspendClearType, 0, 1)) bm::Text2LastSuspendClearType = 1;
    ckbSuspendClearType.SetValue(bm::Text2LastSuspendClearType);

    kit::FillOpacityList(cboTranslucentPercent);
    // A negative index means the remembered percentage is not in the list. The first entry is then
    // shown and 100 is remembered.
    const int opacity = kit::OpacityIndex(bm::Text2LastTranslucentPercent);
    cboTranslucentPercent.SetListIndex(opacity >= 0 ? opacity : 0);
    if (opacity < 0) bm::Text2LastTranslucentPercent = 100;

    // Colours are plain 24-bit values, blue in the high byte. Anything outside that range falls
    // back to black text on a white box, before the casts to unsigned below.
    if (!kit::InRange(bm::Text2LastTextColor, 0, 0xFFFFFF)) bm::Text2LastTextColor = 0;
    if (!kit::InRange(bm::Text2LastBackColor, 0, 0xFFFFFF)) bm::Text2LastBackColor = int32_t(kWhite);
    TextColor = uint32_t(bm::Text2LastTextColor);
    EntryBackColor = uint32_t(bm::Text2LastBackColor);
    picTextColor.BackColor = TextColor;
    picTextColor.Cls();
    txbWrite.BackColor = EntryBackColor;

    txbWrite.SetText(bm::Text2LastText.empty() ? "Enter your text" : bm::Text2LastText);

    kit::FillScreenFonts(cboFontName);
    if (cboFontName.ListCount() > 0) {
        // The remembered index can lie outside the list, for instance when fewer fonts are
        // installed than before; Arial is then looked up instead. With an empty list no index is
        // set, and ApplyFontToTextBox leaves the face name alone.
        if (!kit::InRange(bm::Text2LastFontName, 0, cboFontName.ListCount() - 1))
            bm::Text2LastFontName = int16_t(kit::DefaultFontIndex(cboFontName, "Arial"));
        cboFontName.SetListIndex(bm::Text2LastFontName);
    }
    // Sizes 7 to 26 make twenty entries, hence the index range 0 to 19. The size is the index plus
    // 7, so the fallback index 3 means 10 points.
    kit::FillNumbers(cboFontSize, 7, 26);
    if (!kit::InRange(bm::Text2LastFontSize, 0, 19)) bm::Text2LastFontSize = 3;
    cboFontSize.SetListIndex(bm::Text2LastFontSize);
    for (const char* s : kSpacings) cboLineSpacing.AddItem(s);
    if (!kit::InRange(bm::Text2LastLineSpacing, 0, 4)) bm::Text2LastLineSpacing = 1;
    cboLineSpacing.SetListIndex(bm::Text2LastLineSpacing);
    // Only a remembered 1 counts as on; any other number leaves the toggle off.
    FontStyleOn = {bm::Text2LastBold == 1, bm::Text2LastItalic == 1, bm::Text2LastUnderline == 1};
    for (int i = 0; i < 3; ++i) kit::DrawStyleToggle(imgFontStyle[i], i, FontStyleOn[size_t(i)]);
    // The list shows 1 to 6 while the remembered value is the index 0 to 5, so the fallback 0
    // means a margin of 1.
    kit::FillNumbers(cboMargin, 1, 6);
    if (!kit::InRange(bm::Text2LastMargin, 0, 5)) bm::Text2LastMargin = 0;
    cboMargin.SetListIndex(bm::Text2LastMargin);

    // Comes after the colours, font, size and toggles are set, because it reads all of them.
    ApplyFontToTextBox();
    Busy = false;
}

void frmOrvikText2::Form_Activate() {
    if (!Request || Request->width <= 0 || Request->height <= 0) {
        // Nothing to write on: not applied, and whatever the host's boxes hold is no result.
        forms::Unload(*this);
        return;
    }
    ApplyFontToTextBox();
    FocusEntry();
    // Called directly to store the opacity that the list now shows, so the remembered value agrees
    // with it even if the user never touches the list. It needs Busy to be off, which Form_Load
    // has seen to.
    cboTranslucentPercent_Click();
    // Form_Unload takes this off again; keep the two calls paired.
    basNoContextMenu::SubclassNoContextMenu(txbWrite);
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikText2::Form_Unload(int&) {
    basNoContextMenu::RemoveNoContextMenu(txbWrite);
    Lines.clear();
}

// ---- the entry box ----

void frmOrvikText2::FocusEntry() {
    forms::Step([&] { txbWrite.SetFocus(); });
}

// Reads the number shown, not the index. An empty selection gives 0, which ApplyFontToTextBox
// takes as no size to set.
int frmOrvikText2::PointSize() const { return std::atoi(cboFontSize.Text().c_str()); }

// Brings the entry box in line with the chosen colours, font and toggles. If text and background
// are equal, the background gives way, never the text colour: white on white becomes white on
// blue, black on black becomes black on white. The background serves only the box; Choices does
// not pass it to the renderer.
void frmOrvikText2::ApplyFontToTextBox() {
    if (TextColor == EntryBackColor) {
        // The text stays readable in the box: blue behind white text, else white.
        EntryBackColor = EntryBackColor == kWhite ? kEntryBlue : kWhite;
        bm::Text2LastBackColor = int32_t(EntryBackColor);
    }
    forms::Step([&] { txbWrite.BackColor = EntryBackColor; });
    forms::Step([&] { txbWrite.ForeColor = TextColor; });
    forms::Step([&] { if (!cboFontName.Text().empty()) txbWrite.FontName = cboFontName.Text(); });
    forms::Step([&] { if (PointSize() > 0) txbWrite.FontSize = PointSize(); });
    forms::Step([&] { txbWrite.FontBold = FontStyleOn[0]; });
    forms::Step([&] { txbWrite.FontItalic = FontStyleOn[1]; });
    forms::Step([&] { txbWrite.FontUnderline = FontStyleOn[2]; });
}

// Cuts the text from the end until the box shows no more than the allowed lines, then remembers
// it. It must run after anything that can change the wrapping, such as a larger font, because a
// text that fitted before may then need a seventh line.
void frmOrvikText2::KeepSixLines() {
    // Saved and put back rather than cleared, so a caller that had Busy set still has it set
    // afterwards. Without the flag, SetText below could raise Change and enter this method again.
    const bool wasBusy = Busy;
    Busy = true;
    // The longest leading part the box shows in six lines; the candidates are laid out as the
    // box would lay them out, and only the one kept is set into it.
    constexpr int kMax = multiline_text::kMaxLines;
    const std::string text = multiline_text::LongestFittingStart(
        txbWrite.Text(), [this](const std::string& part) { return txbWrite.LineCountOf(part, kMax) <= kMax; });
    // The kept text is a leading part of the old one, so equal lengths mean equal texts. An uncut
    // text is not set again, which leaves the caret where the user is typing.
    const bool cut = text.size() != txbWrite.Text().size();
    if (cut) txbWrite.SetText(text);
    if (cut && !text.empty()) {
        // The caret position counts UTF-16 units while the string is UTF-8, so the byte length
        // will not do: "é" is two bytes but one unit. The caret goes one unit before the end, so a
        // kept "abc" gives position 2.
        txbWrite.SetSelStart(std::max(0, int(basic::Utf8ToUtf16(text).size()) - 1));
        txbWrite.SetSelLength(0);
    }
    Busy = wasBusy;
    bm::Text2LastText = txbWrite.Text();
}

void frmOrvikText2::txbWrite_Change() {
    if (Busy) return;
    KeepSixLines();
}

void frmOrvikText2::txbWrite_KeyPress(int& KeyAscii) {
    if (Busy) return;
    // Enter is refused once the box shows six lines, wrapped ones included. Other keys pass, and
    // whatever they push onto a seventh line is cut by KeepSixLines after the change.
    if (KeyAscii == 13 && txbWrite.LineCount() >= multiline_text::kMaxLines) KeyAscii = 0;
}

// ---- the choices ----

void frmOrvikText2::cboFontName_Click() {
    if (Busy) return;
    // An unavailable font leaves both the box's font and the remembered index as they were.
    if (!kit::FontAvailable(cboFontName.Text(), basic::MessageTitle)) return;
    ApplyFontToTextBox();
    FocusEntry();
    bm::Text2LastFontName = int16_t(cboFontName.ListIndex());
    // Runs after ApplyFontToTextBox, since the wrapping has to be measured in the new font.
    KeepSixLines();
}

void frmOrvikText2::cboFontSize_Click() {
    if (Busy) return;
    ApplyFontToTextBox();
    bm::Text2LastFontSize = int16_t(cboFontSize.ListIndex());
    KeepSixLines();
}

void frmOrvikText2::imgFontStyle_Click(int Index) {
    if (Busy || Index < 0 || Index > 2) return;
    bool& on = FontStyleOn[size_t(Index)];
    on = !on;
    kit::DrawStyleToggle(imgFontStyle[Index], Index, on);
    // Same order as FontStyleOn and the toggle pictures, so one index serves all three.
    int16_t* remembered[] = {&bm::Text2LastBold, &bm::Text2LastItalic, &bm::Text2LastUnderline};
    *remembered[Index] = on ? 1 : 0;
    ApplyFontToTextBox();
    KeepSixLines();
}

void frmOrvikText2::cboLineSpacing_Click() {
    if (Busy) return;
    KeepSixLines();
    // ListIndex is -1 when nothing is selected; the remembered index must not go below 0.
    bm::Text2LastLineSpacing = int16_t(std::max(0, cboLineSpacing.ListIndex()));
}

void frmOrvikText2::cboMargin_Click() {
    if (Busy) return;
    // The margin matters only to the render, so neither the box nor its line count needs updating.
    bm::Text2LastMargin = int16_t(std::max(0, cboMargin.ListIndex()));
}

void frmOrvikText2::ckbSuspendClearType_Click() {
    if (Busy) return;
    KeepSixLines();
    bm::Text2LastSuspendClearType = ckbSuspendClearType.Value() == forms::vbChecked ? 1 : 0;
}

void frmOrvikText2::cboTranslucentPercent_Click() {
    if (Busy) return;
    // Opacity takes no part in RenderText. What is stored is the percentage, not the list index.
    bm::Text2LastTranslucentPercent = int16_t(kit::OpacityOfIndex(std::max(0, cboTranslucentPercent.ListIndex())));
}

void frmOrvikText2::SetTextColour(uint32_t colour) {
    TextColor = colour & 0xFFFFFF;
    picTextColor.BackColor = TextColor;
    picTextColor.Cls();
    bm::Text2LastTextColor = int32_t(TextColor);
    // May also change the box's background when the new text colour equals it.
    ApplyFontToTextBox();
}

void frmOrvikText2::cmdTextColor_Click() {
    if (Busy) return;
    const int32_t c = kit::ChooseColour(*this);
    // A negative result means no colour was chosen; nothing changes and the caret returns to the
    // box.
    if (c < 0) return FocusEntry();
    SetTextColour(uint32_t(c));
}

void frmOrvikText2::cmdBackColor_Click() {
    if (Busy) return;
    const int32_t c = kit::ChooseColour(*this);
    if (c < 0) return FocusEntry();
    EntryBackColor = uint32_t(c) & 0xFFFFFF;
    bm::Text2LastBackColor = int32_t(EntryBackColor);
    // If the chosen background equals the text colour, this call replaces it, and the remembered
    // value with it: black chosen behind black text ends up white.
    ApplyFontToTextBox();
}

void frmOrvikText2::cmdSelectedColor_Click() {
    if (Busy) return;
    SetTextColour(kit::MainFirstColour());
    FocusEntry();
}

void frmOrvikText2::cmdCancel_Click() {
    // Request->applied is left untouched, while the choices and text remembered along the way
    // stay.
    forms::Unload(*this);
}

// ---- Proceed ----

bool frmOrvikText2::SplitWrappedLines() {
    // Takes the line breaks from the box itself, so its text, font and width must be final by now.
    // The start position of each displayed line is collected and the text is cut there, which
    // treats automatic wraps and typed breaks alike.
    const int n = txbWrite.LineCount();
    if (n <= 0) return false;
    std::vector<int> starts;
    for (int k = 0; k < n; ++k) starts.push_back(txbWrite.LineIndex(k));
    Lines = multiline_text::SplitWrappedLines(txbWrite.Text(), starts);
    return true;
}

// Gathers the controls into one value for the renderer. Size and margin are the numbers shown,
// while line spacing is the list index: the second spacing entry gives 1, the second margin entry
// gives 2.
multiline_text::Choice frmOrvikText2::Choices() const {
    multiline_text::Choice c;
    c.faceName = cboFontName.Text();
    c.pointSize = PointSize();
    c.bold = FontStyleOn[0];
    c.italic = FontStyleOn[1];
    c.underline = FontStyleOn[2];
    c.textColour = TextColor;
    c.lineSpacing = std::max(0, cboLineSpacing.ListIndex());
    c.margin = std::atoi(cboMargin.Text().c_str());
    c.suspendSmoothing = ckbSuspendClearType.Value() == forms::vbChecked;
    c.windowsVersion = bm::WindowsVersion;
    return c;
}

void frmOrvikText2::BuildLogFont() { FontSpec = multiline_text::BuildLogFont(Choices()); }

// Draws what SplitWrappedLines left in Lines, so that must have run first on the current text. A
// false result means there is no picture to hand over.
bool frmOrvikText2::RenderText() {
    forms::BusyPointer hourglass;
    const multiline_text::Choice c = Choices();
    FontSpec = multiline_text::BuildLogFont(c);
    return multiline_text::RenderLines(Lines, c, picText, picTextMask);
}

void frmOrvikText2::cmdProceed_Click() {
    // Keeps the SetText calls below from starting KeepSixLines through the Change handler. It has
    // to be cleared on both ways out.
    Busy = true;
    cmdProceed.SetEnabled(false);
    cmdCancel.SetEnabled(false);
    const char* message = nullptr;
    std::string text = basic::Trim(txbWrite.Text());
    if (text.empty()) {
        message = "No text entered yet";
    } else {
        txbWrite.SetText(text);
        // The first test catches a box with nothing but spaces; the second covers text that
        // becomes empty only through TrimEnds. The trimmed text goes back into the box because
        // SplitWrappedLines reads both text and line starts from there.
        text = multiline_text::TrimEnds(text);
        txbWrite.SetText(text);
        if (text.empty()) message = "No text entered yet";
        else if (!SplitWrappedLines()) message = "Failed to form line slots.";
        else {
            ApplyFontToTextBox();
            if (!RenderText()) message = "Failed to write text, probably the text is too long/size too big";
        }
    }
    // Without a Host nothing is handed over, and the dialog stays open with applied unchanged.
    if (!message && Host) {
        text_dialog_kit::HandOver(*Host, picText, picTextMask);
        bm::Text2LastText = txbWrite.Text();
        Busy = false;
        // Set only after the hand-over, and before Unload, because Request is set just while the
        // dialog is shown.
        if (Request) Request->applied = true;
        forms::Unload(*this);
        return;
    }
    if (message) forms::MsgBox(message, forms::vbOKOnly, basic::MessageTitle);
    Busy = false;
    // After a failure the dialog is usable again, with the trimmed text still in the box for
    // another try.
    cmdProceed.SetEnabled(true);
    cmdCancel.SetEnabled(true);
    FocusEntry();
}
