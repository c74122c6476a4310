// The styled text dialog's window: layout, remembered choices, the handlers, samples and Proceed.
#include "text/frmOrvikText.h"

#include <algorithm>
#include <string>

#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "text/text_dialog_kit.h"
#include "text/text_ink.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;
namespace kit = text_dialog_kit;
namespace bm = basOrvikMain;

using text_ink::kWhite;
// Colours are held as 0x00BBGGRR, red in the low byte: 0xFF is red 255, 0xBB green 187 and 0x00
// blue 0.
constexpr uint32_t kDefaultBorder = 0x00BBFF;  // RGB(255, 187, 0)
// The fixed source of the angle sample: "Angle" in dark blue on a very light back.
constexpr uint32_t kAngleInk = 0x7F3800, kAngleBack = 0xFFF8FF;  // RGB(0, 56, 127), RGB(255, 248, 255)
// The order counts: the index of the picked entry goes out as Choice::style and is remembered in
// TextWriteStyle. The 0 to 5 range check in Form_Load belongs to these six entries.
constexpr const char* kStyles[] = {"Ordinary", "Hollow", "Embossed (on non-white)", "Engraved (on non-white)",
                                   "Shadowed", "Bordered"};
constexpr const char* kTooBig = "Failed to write text, probably the text is too long/size too big";

}  // namespace

// Places the controls, sets their fixed properties and connects the handlers. Lists and remembered
// values wait for Form_Load, which holds Busy while it fills them.
frmOrvikText::frmOrvikText() {
    kit::DialogWindow(*this, "frmOrvikText", "Text", 3);
    SetClientSizePixels(536, 444);

    PlacePixels(cboTextWriteStyle, 10, 10, 200, 22);
    cboTextWriteStyle.Style = 2;
    PlacePixels(lblTranslucent, 330, 13, 72, 18);
    lblTranslucent.SetCaption("Opacity  %");
    PlacePixels(cboTranslucentPercent, 405, 10, 60, 22);
    cboTranslucentPercent.Style = 2;
    PlacePixels(lblWriteText, 10, 44, 72, 18);
    lblWriteText.SetCaption("Text entry");
    PlacePixels(txbTextEntry, 84, 40, 440, 24);
    txbTextEntry.SetMaxLength(100);

    PlacePixels(fraText, 8, 72, 520, 322);
    fraText.SetCaption("");
    PlaceIn(optCustom[0], fraText, 10, 12, 100, 20);
    optCustom[0].SetCaption("Normal Font");
    PlaceIn(optCustom[1], fraText, 115, 12, 90, 20);
    optCustom[1].SetCaption("Customize");
    // Both font frames take the same rectangle and one shows at a time. Which one is visible is
    // the dialog's record of point size against pixel size: Redraw, Choices and cmdProceed_Click
    // read it from there.
    for (int i = 0; i < 2; ++i) {
        PlaceIn(fraFont[i], fraText, 8, 36, 300, 58);
        fraFont[i].SetCaption("");
    }
    PlaceIn(lblFontSize, fraFont[0], 8, 22, 70, 18);
    lblFontSize.SetCaption("Font Size");
    PlaceIn(cboFontSize, fraFont[0], 80, 18, 60, 22);
    cboFontSize.Style = 2;
    PlaceIn(lblCustom[0], fraFont[1], 8, 9, 44, 18);
    lblCustom[0].SetCaption("Width");
    PlaceIn(hsrWidth, fraFont[1], 54, 9, 150, 17);
    // Labels 2 and 3 get no caption here; they show the values of the two bars, written by
    // Form_Load and the bars' handlers.
    PlaceIn(lblCustom[2], fraFont[1], 208, 9, 32, 18);
    PlaceIn(lblCustom[1], fraFont[1], 8, 33, 44, 18);
    lblCustom[1].SetCaption("Height");
    PlaceIn(hsrHeight, fraFont[1], 54, 33, 150, 17);
    PlaceIn(lblCustom[3], fraFont[1], 208, 33, 32, 18);
    PlaceIn(lblCustom[4], fraFont[1], 244, 21, 50, 18);
    lblCustom[4].SetCaption("Pixels");
    // Form_Load checks the remembered width and height against these same limits, so a changed
    // limit has to be changed there too.
    hsrWidth.SetMin(9);
    hsrWidth.SetMax(120);
    hsrHeight.SetMin(12);
    hsrHeight.SetMax(160);
    for (forms::ScrollBar* b : {static_cast<forms::ScrollBar*>(&hsrWidth), static_cast<forms::ScrollBar*>(&hsrHeight)})
        b->SetLargeChange(10);

    PlaceIn(fraFontName, fraText, 8, 98, 304, 126);
    fraFontName.SetCaption("");
    PlaceIn(cboFontName, fraFontName, 8, 12, 200, 22);
    cboFontName.Style = 2;
    // The remembered font is a position in this sorted list, not a face name.
    cboFontName.Sorted = true;
    kit::PlaceStyleToggles(imgFontStyle, &fraFontName, 214, 11);
    PlaceIn(cmdTextColor, fraFontName, 8, 46, 28, 26);
    kit::PictureButton(cmdTextColor, "color_chart", "Color dialog for text color");
    PlaceIn(picTextColor, fraFontName, 40, 48, 40, 22);
    picTextColor.SetToolTipText("Selected text color");
    PlaceIn(cmdSelectedColor[0], fraFontName, 84, 46, 28, 26);
    PlaceIn(lblBorder[0], fraFontName, 124, 50, 100, 18);
    lblBorder[0].SetCaption("Border thickness");
    PlaceIn(cboBorderThickness, fraFontName, 228, 46, 50, 22);
    cboBorderThickness.Style = 2;
    PlaceIn(lblBorder[1], fraFontName, 8, 90, 80, 18);
    lblBorder[1].SetCaption("Border Color");
    PlaceIn(picBorderColor, fraFontName, 90, 88, 40, 22);
    picBorderColor.SetToolTipText("Selected border color");
    PlaceIn(cmdBorderColor, fraFontName, 134, 86, 28, 26);
    kit::PictureButton(cmdBorderColor, "color_chart", "Color dialog for border color");
    PlaceIn(cmdSelectedColor[1], fraFontName, 166, 86, 28, 26);
    cmdSelectedColor.ForEach([](forms::CommandButton& b, int) {
        kit::PictureButton(b, "tool_color_picker", "Current Selected Color on main screen");
    });

    // The shape stands out two pixels on each side of the sample box: 326 to 457 across against
    // 328 to 455.
    PlaceIn(shpTextSample, fraText, 326, 12, 131, 125);
    PlaceIn(picSample, fraText, 328, 14, 127, 121);
    picSample.SetBorderStyle(0);
    picSample.AutoRedraw = true;
    picSample.SetScaleMode(forms::vbPixels);
    picSample.BackColor = kWhite;
    PlaceIn(cmdBackColor, fraText, 462, 12, 28, 26);
    kit::PictureButton(cmdBackColor, "tool_fill", "Color dialog (to change background to make text visible here only)");

    PlaceIn(cboTextAngle, fraText, 326, 150, 66, 22);
    cboTextAngle.Style = 2;
    cboTextAngle.SetToolTipText("Text angle  (degrees)");
    PlaceIn(cmd0, fraText, 396, 150, 24, 22);
    cmd0.SetCaption("0");
    PlaceIn(hsrTextWriteSampleAngle, fraText, 326, 178, 180, 17);
    hsrTextWriteSampleAngle.SetMin(-360);
    hsrTextWriteSampleAngle.SetMax(360);
    hsrTextWriteSampleAngle.SetLargeChange(15);
    hsrTextWriteSampleAngle.SetToolTipText("Text angle  (degrees)");
    // The 60 by 16 word has a diagonal of about 62 pixels, so a 73 pixel square has room for it at
    // every angle.
    PlaceIn(picTextWriteAngleSampleBgd, fraText, 326, 202, 73, 73);
    picTextWriteAngleSampleBgd.SetBorderStyle(0);
    picTextWriteAngleSampleBgd.AutoRedraw = true;
    picTextWriteAngleSampleBgd.SetScaleMode(forms::vbPixels);
    picTextWriteAngleSampleBgd.BackColor = kWhite;
    PlaceIn(picTextWriteAngleSample, picTextWriteAngleSampleBgd, 0, 0, 60, 16);
    picTextWriteAngleSample.SetBorderStyle(0);
    picTextWriteAngleSample.SetScaleMode(forms::vbPixels);
    picTextWriteAngleSample.AutoRedraw = true;
    // Kept hidden: it is the unturned source that DrawAngleSample rotates into the box around it.
    picTextWriteAngleSample.SetVisible(false);

    PlaceIn(ckbSuspendClearType, fraText, 8, 236, 220, 20);
    ckbSuspendClearType.SetCaption("Suspend antialiasing if any");
    ckbSuspendClearType.SetToolTipText("Applicable to Ordinary write style only");
    PlaceIn(lblMargin, fraText, 8, 266, 150, 18);
    lblMargin.SetCaption("Margin for text region");
    PlaceIn(cboMargin, fraText, 160, 262, 50, 22);
    cboMargin.Style = 2;

    PlacePixels(cmdProceed, 330, 404, 90, 28);
    cmdProceed.SetCaption("Proceed");
    PlacePixels(cmdCancel, 430, 404, 90, 28);
    cmdCancel.SetCaption("Cancel");
    for (forms::CommandButton* b : {&cmdProceed, &cmdCancel}) b->FontBold = true;

    // picText and picTextMask carry the finished result to the host. picTemp and picTemp2 are
    // scratch shared by the letter sample, the angle sample and the renderer, so nothing may be
    // expected to last in them between calls.
    for (forms::PictureBox* b : {&picText, &picTextMask, &picTemp, &picTemp2}) kit::MakeWorkBox(*b);

    cboTextWriteStyle.Click.Connect([this] { cboTextWriteStyle_Click(); });
    cboTranslucentPercent.Click.Connect([this] { cboTranslucentPercent_Click(); });
    txbTextEntry.Change.Connect([this] { txbTextEntry_Change(); });
    cboFontName.Click.Connect([this] { cboFontName_Click(); });
    cboFontSize.Click.Connect([this] { cboFontSize_Click(); });
    // The index is captured by value, so each toggle keeps its own number after the loop has
    // ended.
    imgFontStyle.ForEach([this](forms::PictureBox& b, int i) { b.Click.Connect([this, i] { imgFontStyle_Click(i); }); });
    cmdTextColor.Click.Connect([this] { cmdTextColor_Click(); });
    cmdSelectedColor.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdSelectedColor_Click(i); }); });
    cmdBorderColor.Click.Connect([this] { cmdBorderColor_Click(); });
    cmdBackColor.Click.Connect([this] { cmdBackColor_Click(); });
    cboBorderThickness.Click.Connect([this] { cboBorderThickness_Click(); });
    cboMargin.Click.Connect([this] { cboMargin_Click(); });
    ckbSuspendClearType.Click.Connect([this] { ckbSuspendClearType_Click(); });
    optCustom.ForEach([this](forms::OptionButton& b, int i) { b.Click.Connect([this, i] { optCustom_Click(i); }); });
    hsrWidth.Change.Connect([this] { hsrWidth_Change(); });
    // Scroll fires while the thumb is dragged and Change once it is let go; sharing one handler
    // makes the sample follow the drag.
    hsrWidth.Scroll.Connect([this] { hsrWidth_Change(); });
    hsrHeight.Change.Connect([this] { hsrHeight_Change(); });
    hsrHeight.Scroll.Connect([this] { hsrHeight_Change(); });
    hsrTextWriteSampleAngle.Change.Connect([this] { hsrTextWriteSampleAngle_Change(); });
    hsrTextWriteSampleAngle.Scroll.Connect([this] { hsrTextWriteSampleAngle_Change(); });
    cboTextAngle.Click.Connect([this] { cboTextAngle_Click(); });
    cmd0.Click.Connect([this] { cmd0_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    for (forms::PictureBox* b : {&picSample, &picTextWriteAngleSampleBgd, &picTextColor, &picBorderColor})
        b->Click.Connect([this] { FocusEntry(); });
}

frmOrvikText::~frmOrvikText() = default;

// ---- load and activation ----

void frmOrvikText::Form_Load() {
    // Setting list positions and values below would run the click and change handlers, which draw,
    // move the focus and write remembered choices. They return at once while Busy is on.
    Busy = true;
    FirstActivation = true;

    for (const char* s : kStyles) cboTextWriteStyle.AddItem(s);
    // The pattern for the remembered choices: a value out of range, such as the -1 of a first
    // start, is replaced by a default and written back, so later code can use it as an index.
    if (!kit::InRange(bm::TextWriteStyle, 0, 5)) bm::TextWriteStyle = 0;
    cboTextWriteStyle.SetListIndex(bm::TextWriteStyle);
    const bool ordinary = bm::TextWriteStyle == styled_text::Ordinary;

    kit::FillOpacityList(cboTranslucentPercent);
    // Opacity is taken from memory for the Ordinary style alone. With Bordered and a remembered
    // 40, opacity becomes -1, the first entry is picked and the remembered value goes back to 100.
    const int opacity = ordinary ? kit::OpacityIndex(bm::TextLastTranslucentPercent) : -1;
    cboTranslucentPercent.SetListIndex(opacity >= 0 ? opacity : 0);
    if (opacity < 0) bm::TextLastTranslucentPercent = 100;

    ckbSuspendClearType.SetEnabled(ordinary);
    // Another style, or a value other than 0 or 1, gives a checked box; the line after next
    // remembers what the box then shows.
    const bool remembered = ordinary && kit::InRange(bm::TextLastSuspendClearType, 0, 1);
    ckbSuspendClearType.SetValue(remembered ? bm::TextLastSuspendClearType : forms::vbChecked);
    bm::TextLastSuspendClearType = int16_t(ckbSuspendClearType.Value());

    ShowBorderOptions();
    cboTranslucentPercent.SetEnabled(OntoImage() && ordinary);

    // A remembered -1 is outside the colour range and gives black text; the border falls back to
    // kDefaultBorder in the same way.
    TextColor = kit::InRange(bm::TextLastTextColor, 0, 0xFFFFFF) ? uint32_t(bm::TextLastTextColor) : 0;
    bm::TextLastTextColor = int32_t(TextColor);
    BorderColor = kit::InRange(bm::TextLastBorderColor, 0, 0xFFFFFF) ? uint32_t(bm::TextLastBorderColor) : kDefaultBorder;
    bm::TextLastBorderColor = int32_t(BorderColor);
    picTextColor.BackColor = TextColor;
    picTextColor.Cls();
    picBorderColor.BackColor = BorderColor;
    picBorderColor.Cls();
    kit::FillNumbers(cboBorderThickness, 1, 5);
    // What is remembered is the list position, 0 to 4, while BorderThickness is the pen width, one
    // more: position 2 draws with a 3 pixel pen.
    if (!kit::InRange(bm::TextLastBorderThickness, 0, 4)) bm::TextLastBorderThickness = 0;
    cboBorderThickness.SetListIndex(bm::TextLastBorderThickness);
    BorderThickness = bm::TextLastBorderThickness + 1;
    kit::FillNumbers(cboMargin, 1, 6);
    // Again a position, not the margin itself: Choices reads the number from the entry's text, so
    // position 2 gives a margin of 3.
    if (!kit::InRange(bm::TextLastMargin, 0, 5)) bm::TextLastMargin = 0;
    cboMargin.SetListIndex(bm::TextLastMargin);

    SampleBackColor = kit::InRange(bm::TextLastBackColor, 0, 0xFFFFFF) ? uint32_t(bm::TextLastBackColor) : kWhite;
    bm::TextLastBackColor = int32_t(SampleBackColor);
    picSample.BackColor = SampleBackColor;
    picSample.Cls();

    kit::FillScreenFonts(cboFontName);
    // With no fonts listed the upper limit is -1, so the check fails for each value and the
    // default is asked for; the list position is then left unset below.
    if (!kit::InRange(bm::TextLastFontName, 0, cboFontName.ListCount() - 1))
        bm::TextLastFontName = int16_t(kit::DefaultFontIndex(cboFontName, "Arial"));
    if (cboFontName.ListCount() > 0) cboFontName.SetListIndex(bm::TextLastFontName);
    kit::FillNumbers(cboFontSize, 7, 64);
    // Sizes 7 to 64 make 58 entries, positions 0 to 57. The default position 3 is 10 points.
    if (!kit::InRange(bm::TextLastFontSize, 0, 57)) bm::TextLastFontSize = 3;
    cboFontSize.SetListIndex(bm::TextLastFontSize);

    // Exactly 1 means on, so the -1 of a first start leaves all three styles off.
    FontStyleOn = {bm::TextLastBold == 1, bm::TextLastItalic == 1, bm::TextLastUnderline == 1};
    for (int i = 0; i < 3; ++i) kit::DrawStyleToggle(imgFontStyle[i], i, FontStyleOn[size_t(i)]);

    if (!kit::InRange(bm::TextLastAngle, -360, 360)) bm::TextLastAngle = 0;
    hsrTextWriteSampleAngle.SetValue(bm::TextLastAngle);
    // One entry per degree, which fixes the rule used by all the angle handlers: position = angle
    // + 360. Angle -90 is at 270, angle 0 at 360.
    for (int a = -360; a <= 360; ++a) cboTextAngle.AddItem(std::to_string(a));
    cboTextAngle.SetListIndex(hsrTextWriteSampleAngle.Value() + 360);

    // txbTextEntry_Change has no Busy check, so a change raised here writes the entry's text
    // straight back to TextLastText.
    txbTextEntry.SetText(bm::TextLastText);

    // Every opening starts at the point size; the pixel size is remembered all the same.
    optCustom[0].SetValue(true);
    // Busy keeps optCustom_Click from swapping the frames, so their visibility is set by hand to
    // match the option.
    fraFont[0].SetVisible(true);
    fraFont[1].SetVisible(false);
    // The defaults 30 and 40 are not written back: an unusable remembered size stays as it is
    // until its bar is moved.
    hsrWidth.SetValue(kit::InRange(bm::TextLastWidth, 9, 120) ? bm::TextLastWidth : 30);
    hsrHeight.SetValue(kit::InRange(bm::TextLastHeight, 12, 160) ? bm::TextLastHeight : 40);
    lblCustom[2].SetCaption(std::to_string(hsrWidth.Value()));
    lblCustom[3].SetCaption(std::to_string(hsrHeight.Value()));

    // Must come before the first DrawAngleSample, which returns without drawing when the source
    // has no picture or Filter is null.
    DrawAngleSource();
    Filter = std::make_unique<clsDIBFilter>();
    Busy = false;
}

// Does the first drawing, once the window is up. Form_Load leaves FirstActivation set for this,
// and later activations stop at the check of it.
void frmOrvikText::Form_Activate() {
    if (!Request || Request->width < 1 || Request->height < 1) {
        // Nothing to write on: not applied, and whatever the host's boxes hold is no result.
        forms::Unload(*this);
        // The form has just been unloaded and its Filter dropped, so none of the drawing below may
        // run.
        return;
    }
    forms::DoEvents();
    if (!FirstActivation) return;
    FirstActivation = false;
    // The handlers were silent during Form_Load, so the style's rules are applied here by a direct
    // call. This also sets whether the underline toggle shows, which Form_Load leaves alone.
    cboTextWriteStyle_Click();
    cboTranslucentPercent_Click();
    DrawStyleSample();
    // Draws the turned word for the first time, from the angle the bar was given in Form_Load.
    hsrTextWriteSampleAngle_Change();
    forms::Screen::SetMousePointer(forms::vbDefault);
}

// The by-reference argument stays unnamed and untouched, so this handler does not refuse the
// unload. It empties the result boxes, which is why cmdProceed_Click hands them over before it
// unloads.
void frmOrvikText::Form_Unload(int&) {
    Filter.reset();
    for (forms::PictureBox* b : {&picText, &picTextMask, &picTemp, &picTemp2}) b->SetPicture(imaging::Picture());
}

// ---- helpers ----

void frmOrvikText::FocusEntry() {
    // Most handlers end here, so that typing can go on after a choice.
    forms::Step([&] { txbTextEntry.SetFocus(); });
}

// Goes by the visible frame, so a handler that swaps the frames has to do so before it calls this.
void frmOrvikText::Redraw() {
    if (fraFont[0].Visible()) DrawStyleSample();
    else DrawStyleSampleCustom();
}

// Hollow and Bordered both draw the outline with a pen of BorderThickness, so both offer the
// thickness. A hollow outline takes the text colour, which leaves the border colour to Bordered.
void frmOrvikText::ShowBorderOptions() {
    const int style = Style();
    const bool thickness = style == styled_text::Hollow || style == styled_text::Bordered;
    const bool colour = style == styled_text::Bordered;
    lblBorder[0].SetVisible(thickness);
    cboBorderThickness.SetVisible(thickness);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&lblBorder[1], &picBorderColor, &cmdBorderColor,
                                                                   &cmdSelectedColor[1]})
        c->SetVisible(colour);
}

// Reads the controls afresh at each call, so samples and final rendering work from the same
// source. Colours and border thickness are not part of it; they live in members and are passed
// separately.
styled_text::Choice frmOrvikText::Choices() const {
    styled_text::Choice c;
    c.text = txbTextEntry.Text();
    c.style = cboTextWriteStyle.ListIndex();
    c.faceName = cboFontName.Text();
    // The size is read from the entry's text, not its position: "10" gives 10.
    c.pointSize = basic::RoundHalfEven(std::atof(cboFontSize.Text().c_str()));
    c.customSize = !fraFont[0].Visible();
    c.pixelWidth = hsrWidth.Value();
    c.pixelHeight = hsrHeight.Value();
    c.bold = FontStyleOn[0];
    c.italic = FontStyleOn[1];
    c.underline = FontStyleOn[2];
    c.suspendSmoothing = ckbSuspendClearType.Value() == forms::vbChecked;
    c.margin = basic::CLng(std::atof(cboMargin.Text().c_str()));
    c.angle = hsrTextWriteSampleAngle.Value();
    c.windowsVersion = bm::WindowsVersion;
    return c;
}

// Leaves the result in FontSpec, from which DrawSample creates its font directly afterwards.
void frmOrvikText::BuildLogFont() { FontSpec = styled_text::BuildLogFont(Choices()); }
void frmOrvikText::BuildLogFontCustom() { FontSpec = styled_text::BuildLogFontCustom(Choices()); }

void frmOrvikText::TrimToInk(forms::Surface& picture, forms::Surface& work, bool crop, uint32_t background) {
    styled_text::TrimToInk(picture, work, crop, background);
}

// ---- samples ----

void frmOrvikText::DrawStyleSample() { DrawSample(true); }
void frmOrvikText::DrawStyleSampleCustom() { DrawSample(false); }

// Draws a letter "A" with the current choices on a white scratch canvas, trims it there and copies
// it into the sample box. The background colour is put in last, because trimming relies on white.
void frmOrvikText::DrawSample(bool pointSize) {
    const int w = picSample.InnerWidthPixels(), h = picSample.InnerHeightPixels();
    if (w < 1 || h < 1) return;
    forms::Step([&] {
        // Twice the sample's size leaves room for a letter larger than the box: the height bar
        // goes to 160 pixels while the box is 121 high.
        text_ink::ClearAndSize(picTemp, 2 * w, 2 * h);
        // TrimToInk below is told that white is background, so the canvas has to be white before
        // the letter is drawn.
        text_ink::FillSurface(picTemp, kWhite);
    });
    forms::Step([&] {
        if (pointSize) BuildLogFont();
        else BuildLogFontCustom();
        gdi::HDC dc = picTemp.hDC();
        gdi::HFONT font = gdi::CreateFontIndirect(&FontSpec);
        gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font);
        // Keeps the text call from filling the letter's cell with the device context's background
        // colour.
        gdi::SetBkMode(dc, gdi::TRANSPARENT);
        const int style = Style();
        if (style == styled_text::Hollow || style == styled_text::Bordered) {
            // Between BeginPath and EndPath the text is recorded as an outline instead of being
            // painted; the stroke calls below then draw it.
            gdi::BeginPath(dc);
            gdi::TextOut(dc, 1, 1, "A");
            gdi::EndPath(dc);
            gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, BorderThickness,
                                           style == styled_text::Hollow ? TextColor : BorderColor);
            gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
            if (style == styled_text::Hollow) {
                gdi::StrokePath(dc);
            } else {
                gdi::HBRUSH brush = gdi::CreateSolidBrush(TextColor);
                gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
                gdi::StrokeAndFillPath(dc);
                // The old object is selected back before the delete, since GDI does not delete one
                // still selected into a device context. The pen and the font follow the same
                // order.
                gdi::SelectObject(dc, oldBrush);
                gdi::DeleteObject(brush);
            }
            gdi::SelectObject(dc, oldPen);
            gdi::DeleteObject(pen);
        } else {
            // Embossed, Engraved and Shadowed come here together with Ordinary, so their sample is
            // the plain letter in the text colour.
            gdi::SetTextColor(dc, TextColor);
            gdi::TextOut(dc, 1, 1, "A");
        }
        gdi::SelectObject(dc, oldFont);
        if (font) gdi::DeleteObject(font);
    });
    forms::Step([&] { TrimToInk(picTemp, picTemp2, false, kWhite); });
    forms::Step([&] {
        picSample.SetPicture(imaging::Picture());
        picSample.Cls();
        text_ink::CopyBlock(picTemp, picSample, 1, 1, w, h);
        // Turns the pure white pixels into the chosen background. The colour handlers store
        // kWhiteText or kWhiteBorder in place of pure white, so ink picked as white is not taken
        // for background here.
        if (SampleBackColor != kWhite) text_ink::ReplaceColour(picSample, kWhite, SampleBackColor);
        picSample.SetPictureFromImage();
        picSample.Refresh();
    });
}

// Prints the word centred in a 60 by 16 picture: a text 30 wide starts at (60 - 30) / 2 = 15.
// Form_Load calls it once, as the picture does not depend on the choices.
void frmOrvikText::DrawAngleSource() {
    forms::PictureBox& src = picTextWriteAngleSample;
    src.SetPicture(imaging::Picture());
    src.BackColor = kAngleBack;
    src.ResizeInnerPixels(60, 16);
    src.Cls();
    src.FontName = "Arial";
    src.FontSize = 9;
    src.FontBold = true;
    src.ForeColor = kAngleInk;
    src.CurrentX = (60 - src.TextWidth("Angle")) / 2;
    src.CurrentY = (16 - src.TextHeight("Angle")) / 2;
    src.Print("Angle", false);
    src.SetPictureFromImage();
}

void frmOrvikText::DrawAngleSample() {
    forms::PictureBox& src = picTextWriteAngleSample;
    forms::PictureBox& bgd = picTextWriteAngleSampleBgd;
    if (!src.HasPicture() || !Filter) return;
    forms::Step([&] {
        // The word is centred, so the corner pixel is taken as the plain back colour and given to
        // the rotation.
        const uint32_t back = text_ink::PixelAt(src, 0, 0);
        // Starts from the unturned source each time, so repeated changes of the angle do not wear
        // the picture down. The turned picture is in picTemp, whose size is read below.
        Filter->RotatePic_To_Pic(src, picTemp, picTemp2, hsrTextWriteSampleAngle.Value(), true, false, true, back, false);
        bgd.SetPicture(imaging::Picture());
        bgd.BackColor = kWhite;
        bgd.Cls();
        const int wb = bgd.InnerWidthPixels(), hb = bgd.InnerHeightPixels();
        const int wp = picTemp.InnerWidthPixels(), hp = picTemp.InnerHeightPixels();
        // Centres the turned picture, halves going to the even number: for 60 by 16 in the 73
        // pixel box, 6.5 becomes 6 and 28.5 becomes 28.
        const int x = int(basic::RoundHalfEven((wb - wp) / 2.0)), y = int(basic::RoundHalfEven((hb - hp) / 2.0));
        text_ink::CopyBlock(picTemp, bgd, x, y, wp, hp);
        bgd.SetPictureFromImage();
    });
    for (forms::PictureBox* b : {&picTemp, &picTemp2}) {
        b->SetPicture(imaging::Picture());
        b->Cls();
    }
    bgd.Refresh();
}

// ---- handlers ----

void frmOrvikText::cboTextWriteStyle_Click() {
    // Opacity and the smoothing choice belong to Ordinary alone. Any other style puts them back to
    // the first entry and to checked, and disables the smoothing box.
    if (Busy) return;
    const int style = Style();
    const bool ordinary = style == styled_text::Ordinary;
    ShowBorderOptions();
    // Hidden, the underline toggle keeps its state, and the renderer still reads it.
    imgFontStyle[2].SetVisible(style != styled_text::Hollow && style != styled_text::Bordered);
    if (!ordinary) {
        // Busy stops the list's own handler from running, so the remembered opacity is set by hand
        // next to it.
        Busy = true;
        cboTranslucentPercent.SetListIndex(0);
        bm::TextLastTranslucentPercent = 100;
        Busy = false;
    }
    // When not writing onto an image the list stays disabled, as Form_Load left it.
    if (OntoImage()) cboTranslucentPercent.SetEnabled(ordinary);
    ckbSuspendClearType.SetEnabled(ordinary);
    if (!ordinary) {
        Busy = true;
        ckbSuspendClearType.SetValue(forms::vbChecked);
        Busy = false;
    }
    bm::TextLastSuspendClearType = int16_t(ckbSuspendClearType.Value());
    Redraw();
    bm::TextWriteStyle = int16_t(style);
    FocusEntry();
}

void frmOrvikText::cboTranslucentPercent_Click() {
    if (Busy) return;
    // A list with nothing picked reports -1, which is treated as the first entry.
    bm::TextLastTranslucentPercent = int16_t(kit::OpacityOfIndex(std::max(0, cboTranslucentPercent.ListIndex())));
    FocusEntry();
}

// Remembers each edit at once, so the text survives Cancel. Nothing is redrawn, as the sample
// shows a fixed letter.
void frmOrvikText::txbTextEntry_Change() { bm::TextLastText = txbTextEntry.Text(); }

void frmOrvikText::cboFontName_Click() {
    if (Busy) return;
    // A face that is not available is neither drawn nor remembered; the sample keeps the previous
    // one.
    if (!kit::FontAvailable(cboFontName.Text())) return;
    Redraw();
    FocusEntry();
    bm::TextLastFontName = int16_t(cboFontName.ListIndex());
}

void frmOrvikText::cboFontSize_Click() {
    if (Busy) return;
    Redraw();
    FocusEntry();
    bm::TextLastFontSize = int16_t(cboFontSize.ListIndex());
}

void frmOrvikText::imgFontStyle_Click(int Index) {
    if (Busy || Index < 0 || Index > 2) return;
    bool& on = FontStyleOn[size_t(Index)];
    on = !on;
    kit::DrawStyleToggle(imgFontStyle[Index], Index, on);
    // Same order as FontStyleOn and the toggles: 0 bold, 1 italic, 2 underline.
    int16_t* remembered[] = {&bm::TextLastBold, &bm::TextLastItalic, &bm::TextLastUnderline};
    *remembered[Index] = on ? 1 : 0;
    Redraw();
}

// The one way in for a new text colour, from the colour dialog or the main window. A refused
// colour returns before anything is stored, so the old one stays. Grey is refused for Embossed,
// Engraved and Shadowed, the highlight colour for the first two.
void frmOrvikText::TextColourRules(uint32_t colour) {
    const int style = Style();
    const char* refused = nullptr;
    if ((style == styled_text::Embossed || style == styled_text::Engraved) &&
        (colour == styled_text::kHighlight || colour == styled_text::kGrey))
        refused = "Cannot use this color for text of Embossed/Engraved style,";
    else if (style == styled_text::Shadowed && colour == styled_text::kGrey)
        refused = "Cannot use this color for text of Shadowed style,";
    if (refused) {
        forms::MsgBox(std::string(refused) + "\r\n" + "please choose another color (e.g. one near it).",
                      forms::vbOKOnly | forms::vbInformation);
        return;
    }
    // White serves as the background in the samples, so pure white is replaced before it is
    // stored, shown and remembered.
    if (colour == kWhite) colour = styled_text::kWhiteText;
    TextColor = colour;
    picTextColor.BackColor = colour;
    picTextColor.Cls();
    bm::TextLastTextColor = int32_t(colour);
    Redraw();
    FocusEntry();
}

void frmOrvikText::BorderColourRule(uint32_t colour) {
    if (colour == kWhite) colour = styled_text::kWhiteBorder;
    BorderColor = colour;
    picBorderColor.BackColor = colour;
    picBorderColor.Cls();
    bm::TextLastBorderColor = int32_t(colour);
    Redraw();
    FocusEntry();
}

void frmOrvikText::cmdTextColor_Click() {
    if (Busy) return;
    const int32_t c = kit::ChooseColour(*this);
    // A negative answer means no colour was chosen; the current one stays.
    if (c < 0) return FocusEntry();
    TextColourRules(uint32_t(c) & 0xFFFFFF);
}

void frmOrvikText::cmdSelectedColor_Click(int Index) {
    if (Busy) return;
    const uint32_t c = kit::MainFirstColour();
    // Button 0 stands by the text colour and button 1 by the border colour.
    if (Index == 0) TextColourRules(c);
    else BorderColourRule(c);
}

void frmOrvikText::cmdBorderColor_Click() {
    if (Busy) return;
    const int32_t c = kit::ChooseColour(*this);
    if (c < 0) return FocusEntry();
    BorderColourRule(uint32_t(c) & 0xFFFFFF);
}

void frmOrvikText::cmdBackColor_Click() {
    if (Busy) return;
    const int32_t c = kit::ChooseColour(*this);
    if (c < 0) return FocusEntry();
    // This colour stays with the sample: Render passes on the text and border colours but not this
    // one.
    SampleBackColor = uint32_t(c) & 0xFFFFFF;
    bm::TextLastBackColor = int32_t(SampleBackColor);
    picSample.SetPicture(imaging::Picture());
    picSample.BackColor = SampleBackColor;
    picSample.Cls();
    Redraw();
    FocusEntry();
}

void frmOrvikText::cboBorderThickness_Click() {
    if (Busy) return;
    FocusEntry();
    bm::TextLastBorderThickness = std::max(0, cboBorderThickness.ListIndex());
    // Set before Redraw, because the sample's pen takes its width from this member.
    BorderThickness = bm::TextLastBorderThickness + 1;
    Redraw();
}

void frmOrvikText::cboMargin_Click() {
    if (Busy) return;
    bm::TextLastMargin = int16_t(std::max(0, cboMargin.ListIndex()));
    FocusEntry();
}

void frmOrvikText::ckbSuspendClearType_Click() {
    if (Busy) return;
    // The box's state goes through Choices into the font, so the letter is drawn again.
    Redraw();
    bm::TextLastSuspendClearType = ckbSuspendClearType.Value() == forms::vbChecked ? 1 : 0;
    FocusEntry();
}

void frmOrvikText::optCustom_Click(int) {
    if (Busy) return;
    // Both options end here; the index is ignored and the state of option 0 decides. The frames
    // are swapped before Redraw, which reads their visibility.
    const bool normal = optCustom[0].Value();
    fraFont[0].SetVisible(normal);
    fraFont[1].SetVisible(!normal);
    Redraw();
    FocusEntry();
}

void frmOrvikText::hsrWidth_Change() {
    if (Busy) return;
    // Held until the end of the handler, so events raised meanwhile by the drawing or the focus
    // change are dropped. The height bar does the same.
    Busy = true;
    Redraw();
    bm::TextLastWidth = int16_t(hsrWidth.Value());
    FocusEntry();
    lblCustom[2].SetCaption(std::to_string(hsrWidth.Value()));
    Busy = false;
}

void frmOrvikText::hsrHeight_Change() {
    if (Busy) return;
    Busy = true;
    Redraw();
    bm::TextLastHeight = int16_t(hsrHeight.Value());
    FocusEntry();
    lblCustom[3].SetCaption(std::to_string(hsrHeight.Value()));
    Busy = false;
}

void frmOrvikText::hsrTextWriteSampleAngle_Change() {
    if (Busy) return;
    Busy = true;
    // The bar leads and the list follows: -45 picks position 315. Busy keeps the list's handler
    // from setting the bar in return.
    cboTextAngle.SetListIndex(hsrTextWriteSampleAngle.Value() + 360);
    Busy = false;
    bm::TextLastAngle = int16_t(hsrTextWriteSampleAngle.Value());
    DrawAngleSample();
    FocusEntry();
}

void frmOrvikText::cboTextAngle_Click() {
    if (Busy) return;
    const int angle = cboTextAngle.ListIndex() - 360;
    // Busy is off here on purpose: the bar's Change handler has to run, since it draws the turned
    // word.
    hsrTextWriteSampleAngle.SetValue(angle);
    bm::TextLastAngle = int16_t(angle);
    FocusEntry();
}

void frmOrvikText::cmd0_Click() {
    // Position 360 is angle 0, so there is nothing to reset.
    if (Busy || cboTextAngle.ListIndex() == 360) return;
    Busy = true;
    cboTextAngle.SetListIndex(360);
    bm::TextLastAngle = 0;
    FocusEntry();
    Busy = false;
    // Comes after Busy is cleared, so that the bar's Change handler runs and draws the word level
    // again.
    hsrTextWriteSampleAngle.SetValue(0);
}

void frmOrvikText::cmdCancel_Click() {
    // Leaves Request->applied untouched, so the opener sees no result.
    forms::Unload(*this);
}

// ---- Proceed ----

bool frmOrvikText::Render(bool pointSize) {
    // Renders the whole text into picText and picTextMask. The size mode comes from the argument
    // and overrides the one Choices read from the frames. Filter is dereferenced below, so the
    // caller has to make sure it exists.
    styled_text::Choice c = Choices();
    c.customSize = !pointSize;
    styled_text::Colours colours{TextColor, BorderColor, BorderThickness};
    styled_text::Surfaces s{picTemp, picText, picTemp2, picTextMask};
    // Holds the busy pointer until this function returns, whichever way the rendering ends.
    forms::BusyPointer hourglass;
    const styled_text::Outcome out = styled_text::Render(c, colours, s, *Filter);
    FontSpec = pointSize ? styled_text::BuildLogFont(c) : styled_text::BuildLogFontCustom(c);
    // The renderer gets the colours in a struct and may leave others there; the members take over
    // what was really used.
    TextColor = colours.text;
    BorderColor = colours.border;
    return out == styled_text::Outcome::Rendered;
}

bool frmOrvikText::RenderText() { return Render(true); }
bool frmOrvikText::RenderTextCustomSize() { return Render(false); }

void frmOrvikText::cmdProceed_Click() {
    // Tested on the trimmed text, so an entry that trims to nothing is refused like an empty one.
    if (styled_text::TrimmedText(txbTextEntry.Text()).empty()) {
        forms::MsgBox("No text entered yet", forms::vbOKOnly);
        return FocusEntry();
    }
    // An outline in the colour of its filling could not be told from it, so the pair is refused
    // before any rendering.
    if (Style() == styled_text::Bordered && TextColor == BorderColor) {
        forms::MsgBox("Selected border color and text color are identical.", forms::vbOKOnly);
        return FocusEntry();
    }
    // With Busy on and both buttons disabled, neither a second Proceed nor a Cancel can come in
    // during the rendering. The failure branch has to undo all three.
    Busy = true;
    cmdProceed.SetEnabled(false);
    cmdCancel.SetEnabled(false);
    if (!Filter) Filter = std::make_unique<clsDIBFilter>();
    const bool rendered = fraFont[0].Visible() ? RenderText() : RenderTextCustomSize();
    // Without a host the dialog also stays open, but without a message; the message is for a
    // failed rendering.
    if (!rendered || !Host) {
        // Too large to render: said, and the dialog stays for a shorter text or a smaller size.
        Busy = false;
        cmdProceed.SetEnabled(true);
        cmdCancel.SetEnabled(true);
        if (!rendered) forms::MsgBox(kTooBig, forms::vbOKOnly, basic::MessageTitle);
        return FocusEntry();
    }
    // The order matters: hand over while the boxes still hold their pictures, mark the request as
    // applied, then unload, which empties the boxes. No other place in the dialog sets applied.
    text_dialog_kit::HandOver(*Host, picText, picTextMask);
    Busy = false;
    if (Request) Request->applied = true;
    forms::Unload(*this);
}
