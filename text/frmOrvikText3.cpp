// The Unicode text dialog's window: layout, remembered choices, the handlers and the transfer.
#include "text/frmOrvikText3.h"

#include <algorithm>
#include <cstdlib>

#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "text/text_dialog_kit.h"
#include "text/text_ink.h"
#include "text/unicode_text.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;
namespace kit = text_dialog_kit;
namespace bm = basOrvikMain;

using text_ink::kWhite;
// Sorted as listed, so Text3LastFontName 0 is the first of these and 1 the second.
constexpr const char* kFonts[] = {"Arial Unicode MS", "SimSun"};
// The first three characters of an entry must hold its character set number, since CharSetOfEntry
// reads just those. The list box sorts entries as text, which gives the order shown here;
// Text3LastCharSet is a position in it, so a new entry can shift the remembered one.
constexpr const char* kCharSets[] = {"1  Font Default",
                                     "128  Japanese   Shift-JIS",
                                     "129  Korean     Hangeul (Wansung)",
                                     "130  Korean     Johab",
                                     "134  Chinese    GB2312  Simplified  - PRC & Singapore",
                                     "135  Chinese    BIG5    Traditional - Taiwan & HK"};

}  // namespace

// Lays out the window and connects the handlers; the lists and remembered choices follow in
// Form_Load. The Unicode entry box has no change handler here, so its text is read when Proceed is
// pressed.
frmOrvikText3::frmOrvikText3() {
    kit::DialogWindow(*this, "frmOrvikText3", "Chinese/Japanese/Korean Input", 1);
    SetWidth(forms::PixelsToTwips(491));
    SetHeight(forms::PixelsToTwips(424));

    PlacePixels(lblFontName, 16, 14, 80, 18);
    lblFontName.SetCaption("Font Name");
    PlacePixels(cboFontName, 100, 10, 200, 22);
    cboFontName.Style = 2;
    cboFontName.Sorted = true;
    PlacePixels(lblFontCharSet, 16, 44, 80, 18);
    lblFontCharSet.SetCaption("Font CharSet");
    PlacePixels(cboFontCharSet, 100, 40, 370, 22);
    cboFontCharSet.Style = 2;
    cboFontCharSet.Sorted = true;
    PlacePixels(lblRemarks[0], 100, 64, 370, 16);
    lblRemarks[0].SetCaption("(Relevant character set must be available in system)");
    lblRemarks[0].FontSize = 7;
    PlacePixels(lblFontSize, 16, 92, 80, 18);
    lblFontSize.SetCaption("Font Size");
    PlacePixels(cboFontSize, 100, 88, 60, 22);
    cboFontSize.Style = 2;
    // No frame is given, so the toggles sit directly on the window.
    kit::PlaceStyleToggles(imgFontStyle, nullptr, 176, 87);
    PlacePixels(cmdSelectedColor, 276, 86, 28, 26);
    kit::PictureButton(cmdSelectedColor, "tool_color_picker", "Current Selected Color on main screen");
    PlacePixels(picTextColor, 308, 88, 40, 22);
    PlacePixels(cmdTextColor, 352, 86, 28, 26);
    kit::PictureButton(cmdTextColor, "color_chart", "Color dialog");
    PlacePixels(lblTranslucent, 16, 128, 80, 18);
    lblTranslucent.SetCaption("Opacity (%)");
    PlacePixels(cboTranslucentPercent, 100, 124, 60, 22);
    cboTranslucentPercent.Style = 2;
    cboTranslucentPercent.BackColor = 0xE0E0E0;
    PlacePixels(lblRemarks[1], 13, 164, 459, 18);
    lblRemarks[1].SetCaption("Input text / characters from clipboard, keyboard or a writing device:");
    for (int i = 0; i < 2; ++i) lblRemarks[i].BackStyle = 0;
    PlacePixels(UniTextBox1, 13, 186, 459, 75);
    PlacePixels(cmdBackColor, 13, 268, 28, 26);
    kit::PictureButton(cmdBackColor, "tool_fill", "Color dialog (to change background to make text visible here only)");
    PlacePixels(cmdCancel, 272, 350, 96, 30);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetToolTipText("Cancel");
    PlacePixels(cmdProceed, 376, 350, 96, 30);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetToolTipText("Transfer typed text to image");
    for (forms::CommandButton* b : {&cmdCancel, &cmdProceed}) b->FontBold = true;
    // The text is first drawn into picTemp; Transfer then makes the picture and its mask from it
    // in the other two.
    for (forms::PictureBox* b : {&picTemp, &picText, &picTextMask}) kit::MakeWorkBox(*b);

    cboFontName.Click.Connect([this] { cboFontName_Click(); });
    cboFontCharSet.Click.Connect([this] { cboFontCharSet_Click(); });
    cboFontSize.Click.Connect([this] { cboFontSize_Click(); });
    imgFontStyle.ForEach([this](forms::PictureBox& b, int i) { b.Click.Connect([this, i] { imgFontStyle_Click(i); }); });
    cboTranslucentPercent.Click.Connect([this] { cboTranslucentPercent_Click(); });
    cmdSelectedColor.Click.Connect([this] { cmdSelectedColor_Click(); });
    cmdTextColor.Click.Connect([this] { cmdTextColor_Click(); });
    cmdBackColor.Click.Connect([this] { cmdBackColor_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    picTextColor.Click.Connect([this] { FocusBox(); });
}

frmOrvikText3::~frmOrvikText3() = default;

void frmOrvikText3::Form_Load() {
    // Makes the handlers return at once while the lists are filled and selected, so they cannot
    // store choices or move the focus during loading.
    Loading = true;
    for (const char* f : kFonts) cboFontName.AddItem(f);
    // The fallback font is looked up after the list is filled, because a sorted list decides the
    // position itself.
    int found = 0;
    for (int i = 0; i < cboFontName.ListCount(); ++i)
        if (cboFontName.List(i) == "Arial Unicode MS") found = i;
    if (!kit::InRange(bm::Text3LastFontName, 0, cboFontName.ListCount() - 1)) bm::Text3LastFontName = int16_t(found);
    cboFontName.SetListIndex(bm::Text3LastFontName);
    for (const char* c : kCharSets) cboFontCharSet.AddItem(c);
    // Position 4 in the sorted list is the entry for character set 134.
    if (!kit::InRange(bm::Text3LastCharSet, 0, cboFontCharSet.ListCount() - 1)) bm::Text3LastCharSet = 4;
    cboFontCharSet.SetListIndex(bm::Text3LastCharSet);
    // Sizes start at 7, so the size is the index plus 7 and the fallback index 3 means 10 points.
    kit::FillNumbers(cboFontSize, 7, 64);
    if (!kit::InRange(bm::Text3LastFontSize, 0, cboFontSize.ListCount() - 1)) bm::Text3LastFontSize = 3;
    cboFontSize.SetListIndex(bm::Text3LastFontSize);
    kit::FillOpacityList(cboTranslucentPercent);
    const int opacity = kit::OpacityIndex(bm::Text3LastTranslucentPercent);
    // A remembered percentage missing from the list gives a negative index; the first entry is
    // shown and 100 is remembered.
    cboTranslucentPercent.SetListIndex(opacity >= 0 ? opacity : 0);
    if (opacity < 0) bm::Text3LastTranslucentPercent = 100;

    if (!kit::InRange(bm::Text3LastTextColor, 0, 0xFFFFFF)) bm::Text3LastTextColor = 0;
    TextColor = uint32_t(bm::Text3LastTextColor);
    picTextColor.BackColor = TextColor;
    picTextColor.Cls();
    UniTextBox1.SetForeColor(TextColor);
    if (!kit::InRange(bm::Text3LastBackColor, 0, 0xFFFFFF)) bm::Text3LastBackColor = int32_t(kWhite);
    BackgroundColor = uint32_t(bm::Text3LastBackColor);
    UniTextBox1.SetBackColor(BackgroundColor);

    // Only a remembered 1 turns a toggle on.
    FontStyleOn = {bm::Text3LastBold == 1, bm::Text3LastItalic == 1, bm::Text3LastUnderline == 1};
    for (int i = 0; i < 3; ++i) kit::DrawStyleToggle(imgFontStyle[i], i, FontStyleOn[size_t(i)]);
    UniTextBox1.SetFont(cboFontName.Text());
    UniTextBox1.SetFontCharSet(CharSetOfEntry());
    UniTextBox1.SetFontSize(std::atoi(cboFontSize.Text().c_str()));
    UniTextBox1.SetFontBold(FontStyleOn[0]);
    UniTextBox1.SetFontItalic(FontStyleOn[1]);
    UniTextBox1.SetFontUnderLine(FontStyleOn[2]);
    // Needs both TextColor and BackgroundColor loaded. Two remembered colours that are equal are
    // separated here, before the text goes in.
    KeepBackColorDistinct();
    UniTextBox1.SetText(bm::Text3LastText);
    Loading = false;
}

void frmOrvikText3::Form_Activate() {
    // Stores the percentage the list shows, so the remembered opacity is right even if the user
    // never opens the list. It works only because Loading is off by now.
    cboTranslucentPercent_Click();
    FocusBox();
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikText3::FocusBox() {
    forms::Step([&] { UniTextBox1.SetFocus(); });
    forms::Step([&] { UniTextBox1.doSetFocus(); });
}

// Turns the selected entry into its number: "128  Japanese..." gives "128" and 128, "1  Font
// Default" gives "1  ", trimmed to 1. With nothing selected the text is empty and the result is 0.
int frmOrvikText3::CharSetOfEntry() const {
    return std::atoi(basic::Trim(cboFontCharSet.Text().substr(0, 3)).c_str());
}

// Makes sure text and background differ. This matters beyond readability: the background is also
// the ground on which Proceed draws, and text in the same colour would leave a uniform picture
// with no ink to find. The text colour stays as chosen.
void frmOrvikText3::KeepBackColorDistinct() {
    if (TextColor == BackgroundColor) {
        UniTextBox1.SetBackColor(unicode_text::DistinctBack(TextColor, UniTextBox1.BackColor()));
        // Read back from the box, so that the field, the remembered value and the box hold the
        // same colour.
        BackgroundColor = UniTextBox1.BackColor();
        bm::Text3LastBackColor = int32_t(BackgroundColor);
    }
    // Runs also when the colours already differ, so the box ends up showing BackgroundColor either
    // way.
    UniTextBox1.SetBackColor(BackgroundColor);
}

// ---- handlers ----

void frmOrvikText3::cboFontName_Click() {
    if (Loading) return;
    // An unavailable font is neither remembered nor set in the box.
    if (!kit::FontAvailable(cboFontName.Text())) return;
    bm::Text3LastFontName = int16_t(cboFontName.ListIndex());
    UniTextBox1.SetFont(cboFontName.Text());
    FocusBox();
}

void frmOrvikText3::cboFontCharSet_Click() {
    if (Loading) return;
    bm::Text3LastCharSet = int16_t(cboFontCharSet.ListIndex());
    // The box takes the character set number, while the remembered value above is the list
    // position: position 1 stands for 128.
    UniTextBox1.SetFontCharSet(CharSetOfEntry());
    FocusBox();
}

void frmOrvikText3::cboFontSize_Click() {
    if (Loading) return;
    bm::Text3LastFontSize = int16_t(cboFontSize.ListIndex());
    UniTextBox1.SetFontSize(std::atoi(cboFontSize.Text().c_str()));
    FocusBox();
}

void frmOrvikText3::imgFontStyle_Click(int Index) {
    if (Loading || Index < 0 || Index > 2) return;
    bool& on = FontStyleOn[size_t(Index)];
    on = !on;
    kit::DrawStyleToggle(imgFontStyle[Index], Index, on);
    // Must keep the order bold, italic, underline, as in FontStyleOn and the branches below.
    int16_t* remembered[] = {&bm::Text3LastBold, &bm::Text3LastItalic, &bm::Text3LastUnderline};
    *remembered[Index] = on ? 1 : 0;
    if (Index == 0) UniTextBox1.SetFontBold(on);
    else if (Index == 1) UniTextBox1.SetFontItalic(on);
    else UniTextBox1.SetFontUnderLine(on);
    FocusBox();
}

void frmOrvikText3::cboTranslucentPercent_Click() {
    if (Loading) return;
    // Stores the percentage rather than the index; with nothing selected, the first entry counts.
    bm::Text3LastTranslucentPercent = int16_t(kit::OpacityOfIndex(std::max(0, cboTranslucentPercent.ListIndex())));
    FocusBox();
}

// Shared by both colour buttons. The new colour is stored before KeepBackColorDistinct runs,
// because that compares the fields and may move the background away from the new text colour.
void frmOrvikText3::SetTextColour(uint32_t colour) {
    TextColor = colour & 0xFFFFFF;
    picTextColor.BackColor = TextColor;
    picTextColor.Cls();
    UniTextBox1.SetForeColor(TextColor);
    bm::Text3LastTextColor = int32_t(TextColor);
    forms::Step([&] { KeepBackColorDistinct(); });
    FocusBox();
}

void frmOrvikText3::cmdSelectedColor_Click() {
    if (Loading) return;
    SetTextColour(kit::MainFirstColour());
}

void frmOrvikText3::cmdTextColor_Click() {
    if (Loading) return;
    const int32_t c = kit::ChooseColour(*this);
    // A negative value means no colour was chosen, so both colours stay as they are.
    if (c < 0) return FocusBox();
    SetTextColour(uint32_t(c));
}

void frmOrvikText3::cmdBackColor_Click() {
    if (Loading) return;
    const int32_t c = kit::ChooseColour(*this);
    if (c < 0) return FocusBox();
    BackgroundColor = uint32_t(c) & 0xFFFFFF;
    bm::Text3LastBackColor = int32_t(BackgroundColor);
    UniTextBox1.SetBackColor(BackgroundColor);
    // A background equal to the text colour is replaced here, in the box and in the remembered
    // value set just above.
    forms::Step([&] { KeepBackColorDistinct(); });
    FocusBox();
}

void frmOrvikText3::cmdCancel_Click() {
    // The choices were stored as they were made and stay so, but the typed text is not:
    // Text3LastText is written only after a successful Proceed.
    forms::Unload(*this);
}

void frmOrvikText3::cmdProceed_Click() {
    // Only an empty box is refused here. Text that draws next to nothing passes and is turned down
    // later by the outcome of Transfer.
    if (UniTextBox1.Text().empty()) {
        forms::MsgBox("No text in first textbox yet", forms::vbOKOnly);
        return FocusBox();
    }
    // The drawing below uses both colours, so they must differ before it starts.
    KeepBackColorDistinct();
    // Disabled before the DoEvents calls below, which let waiting clicks through; a second Proceed
    // or a Cancel could otherwise run in the middle of this one.
    cmdProceed.SetEnabled(false);
    cmdCancel.SetEnabled(false);
    // The picture is a little larger than the inside of the entry box: 455 by 71 gives 457 by 77.
    // Since the size follows the box and not the text, only what fits there is drawn.
    const int w = UniTextBox1.ScaleWidth() + 2, h = UniTextBox1.ScaleHeight() + 6;
    picTemp.BackColor = BackgroundColor;
    picTemp.ForeColor = TextColor;
    picTemp.FontTransparent = true;
    text_ink::ClearAndSize(picTemp, w, h);
    forms::DoEvents();
    // The box's font at the work picture's resolution; the text from one pixel in, clipped.
    UniTextBox1.CreateCustomFont(picTemp);
    // Fetched after the picture has its size and font. The drawing goes straight to this device
    // context, so text colour and transparent mode are set on it directly.
    gdi::HDC dc = picTemp.hDC();
    gdi::SetTextColor(dc, TextColor);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    UniTextBox1.doPrint(UniTextBox1.Text(), dc, 1, 1, w, h);
    picTemp.SetPictureFromImage();
    // Gets the ground and text colours just used for the drawing, so they must not change between
    // the drawing and this call.
    const unicode_text::Outcome out =
        unicode_text::Transfer(picTemp, BackgroundColor, TextColor, picText, picTextMask);
    // The drawing has served its purpose; the results are in picText and picTextMask, so picTemp
    // is emptied whatever the outcome.
    picTemp.SetPicture(imaging::Picture());
    picTemp.Cls();
    // Either reason keeps the dialog open with the buttons enabled again and applied unchanged.
    // Only too little ink brings a message.
    if (out == unicode_text::Outcome::TooLittleInk || !Host) {
        if (out == unicode_text::Outcome::TooLittleInk)
            forms::MsgBox("Cannot proceed.  The text leaves too little ink (less than 4 pixels wide or high)",
                          forms::vbOKOnly, basic::MessageTitle);
        cmdProceed.SetEnabled(true);
        cmdCancel.SetEnabled(true);
        return FocusBox();
    }
    forms::DoEvents();
    text_dialog_kit::HandOver(*Host, picText, picTextMask);
    bm::Text3LastText = UniTextBox1.Text();
    // Set once the host has the picture and mask, and before the window is unloaded. A null
    // Request skips only this mark, not the hand-over.
    if (Request) Request->applied = true;
    forms::Unload(*this);
}
