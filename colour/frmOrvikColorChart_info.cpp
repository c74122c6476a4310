// The colour chart's colour information box, the direct entry of a colour value and the CMYK
// boxes, with the conversions the panels share.
#include "colour/frmOrvikColorChart.h"

#include "app/basOrvikMain_windows.h"
#include "colour/clsCMYK.h"
#include "colour/clsYCbCr.h"
#include "colour/colour_info.h"
#include "colour/colour_mixer.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

using forms::PlaceIn;

// Shows a colour's values in a message box, turns typed decimal or hex text into a pick, and keeps
// the four CMYK boxes in step with the mixer's scroll bars. Writing to a control from code can run
// its handler, so SettingControls is raised around such writes and the Change and Click handlers
// here return early while it is up. A typed ink goes into the shared clsCMYK object, whose red,
// green and blue then move the bars; SetCMYKFromColour takes the opposite way. HexEntry remembers
// which base the typed text is in.
constexpr uint32_t kGreyText = 0x808080, kBlueText = 0xFF0000, kCMYKBack = 0xE0E0E0;

// Raises a flag for a span of work and gives back the value it found on every way out.
class Raised {
public:
    // Saves the value found instead of assuming false, so guards can nest: if an outer span
    // already raised the flag, the inner one puts back true and the outer span stays protected.
    explicit Raised(bool& flag) : flag_(flag), saved_(flag) { flag = true; }
    ~Raised() { flag_ = saved_; }
    // A copy would restore the flag a second time, at the end of its own life, so copying is ruled
    // out.
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    // Held by reference, so the flag must outlive the guard.
    bool& flag_;
    bool saved_;
};

}  // namespace

// ---- Conversions the panels share ----

void frmOrvikColorChart::RGBToHLS(int r, int g, int b, float& h, float& l, float& s) {
    colour_info::RGBToHLS(r, g, b, h, l, s);
}
void frmOrvikColorChart::RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k) {
    colour_info::RGBToCMYK(r, g, b, c, m, y, k);
}
std::string frmOrvikColorChart::HexRGB(int r, int g, int b) { return colour_info::HexRGB(r, g, b); }
void frmOrvikColorChart::MinOfThree(float a, float b, float c, float& result) { result = basic::MinOfThree(a, b, c); }

// ---- Building ----

void frmOrvikColorChart::BuildDirectEntry() {
    forms::Frame& panel = fraofColorPanel[5];
    PlaceIn(txbDirectEntryColorValue, panel, 8, 20, 76, 21);
    txbDirectEntryColorValue.SetText("");
    // Connected after the starting text is set, so that building the panel does not run the entry
    // handling.
    txbDirectEntryColorValue.Change.Connect([this] { txbDirectEntryColorValue_Change(); });
    txbDirectEntryColorValue.KeyPress.Connect([this](int& k) { txbDirectEntryColorValue_KeyPress(k); });

    PlaceIn(ckbAsHexColorValue, panel, 92, 21, 44, 19);
    ckbAsHexColorValue.SetCaption("Hex");
    ckbAsHexColorValue.BackColor = frmOrvikColorChart::FaceGrey;
    ckbAsHexColorValue.Click.Connect([this] { ckbAsHexColorValue_Click(); });

    PlaceIn(lblGeneral, panel, 8, 46, 128, 14);
    lblGeneral.SetCaption("0 to 16777215");
    lblGeneral.ForeColor = kGreyText;
    lblGeneral.BackColor = frmOrvikColorChart::FaceGrey;

    PlaceIn(lblRGBDirectEntry, panel, 8, 64, 128, 14);
    lblRGBDirectEntry.SetCaption("?");
    lblRGBDirectEntry.ForeColor = kBlueText;
    lblRGBDirectEntry.BackColor = frmOrvikColorChart::FaceGrey;

    PlaceIn(cmdDirectEntryColorValue, panel, 138, 16, 26, 26);
    cmdDirectEntryColorValue.Style = 1;
    cmdDirectEntryColorValue.SetPicture(forms::LoadResPicture("tool_color_picker", frmOrvikColorChart::FaceGrey));
    cmdDirectEntryColorValue.BackColor = frmOrvikColorChart::FaceGrey;
    cmdDirectEntryColorValue.SetToolTipText("Proceed to select typed color");
    cmdDirectEntryColorValue.Click.Connect([this] { cmdDirectEntryColorValue_Click(); });
}

void frmOrvikColorChart::BuildCMYKBoxes() {
    forms::Frame& panel = fraChart[0];
    PlaceIn(lblCMYK, panel, 8, 396, 60, 14);
    lblCMYK.SetCaption("CMYK");
    lblCMYK.BackColor = frmOrvikColorChart::FaceGrey;
    txbCMYK.ForEach([this, &panel](forms::TextBox& box, int i) {
        // Boxes 36 wide at a pitch of 41 leave gaps of 5: the left edges are 8, 49, 90 and 131.
        PlaceIn(box, panel, 8 + 41 * i, 412, 36, 20);
        box.SetMaxLength(3);
        box.SetText("255");
        box.BackColor = kCMYKBack;
        box.Change.Connect([this, i] { txbCMYK_Change(i); });
        box.KeyPress.Connect([this, i](int& k) { txbCMYK_KeyPress(i, k); });
    });
    txbCMYK[0].SetToolTipText("Cyan");
    txbCMYK[1].SetToolTipText("Magenta");
    txbCMYK[2].SetToolTipText("Yellow");
    txbCMYK[3].SetToolTipText("Black");
}

clsCMYK& frmOrvikColorChart::CMYKObject() {
    // Made on first use and kept, so the inks last from one edit to the next. Don't hold the
    // returned reference across ReleaseColourObjects, which drops this form's hold on the object;
    // the next call here makes a new one.
    if (!CMYK) CMYK = std::make_shared<clsCMYK>();
    return *CMYK;
}

void frmOrvikColorChart::ReleaseColourObjects() {
    CMYK.reset();
    YCbCr.reset();
}

// ---- The information box ----

void frmOrvikColorChart::ShowColorInformation(uint32_t colour) {
    const colour_info::RGB c = colour_info::Split(colour);
    std::optional<colour_info::YCbCr> ycbcr;
    forms::Step([&] {
        if (!YCbCr) YCbCr = std::make_shared<clsYCbCr>();
        colour_info::YCbCr v;
        YCbCr->RGBToYUV(c.r, c.g, c.b, v.y, v.cb, v.cr);
        // Assigned last, so the optional stays empty unless the conversion has completed.
        ycbcr = v;
    });
    forms::MsgBox(colour_info::InformationText(colour, ycbcr), forms::vbOKOnly | forms::vbInformation,
                  basic::MessageTitle);
}

void frmOrvikColorChart::picColorToUse_MouseUp(int, int, float, float) {
    ShowColorInformation(picColorToUse.BackColor & 0xFFFFFF);
}

// ---- Direct entry ----

void frmOrvikColorChart::InitialiseDirectEntry() {
    // Ticking the box from code could run ckbAsHexColorValue_Click, which would convert the text;
    // the raised flag makes it return at once.
    Raised guard(SettingControls);
    ckbAsHexColorValue.SetValue(forms::vbChecked);
    txbDirectEntryColorValue.SetMaxLength(colour_info::EntryMaxLength(true));
    lblGeneral.SetCaption(colour_info::EntryRange(true));
    HexEntry = true;
}

void frmOrvikColorChart::txbDirectEntryColorValue_KeyPress(int& KeyAscii) {
    if (ckbAsHexColorValue.Value() == forms::vbChecked)
        basOrvikMain::FilterHexKey(KeyAscii);
    else
        basOrvikMain::FilterDigitKey(KeyAscii);
}

void frmOrvikColorChart::txbDirectEntryColorValue_Change() {
    if (SettingControls) return;
    const std::string text = txbDirectEntryColorValue.Text();
    // HexEntry is asked rather than the check box, because it names the base the text is really
    // in. Only decimal text is capped here.
    if (!HexEntry && colour_info::ReadEntry(text, false).over) {
        // The replacement runs this handling again, which sets the label.
        txbDirectEntryColorValue.SetText(std::to_string(colour_info::kMaxColourValue));
        return;
    }
    lblRGBDirectEntry.SetCaption(colour_info::EntryLabel(text, HexEntry));
}

void frmOrvikColorChart::ckbAsHexColorValue_Click() {
    // The check box already has its new state here, while HexEntry still has the old one; the
    // conversion below depends on that difference.
    if (SettingControls) return;
    const bool hex = ckbAsHexColorValue.Value() == forms::vbChecked;
    lblRGBDirectEntry.SetCaption("");
    lblGeneral.SetCaption(colour_info::EntryRange(hex));
    {
        Raised guard(SettingControls);
        const std::string text = txbDirectEntryColorValue.Text();
        // Room for the text of either base while it changes, so that no digit is cut.
        txbDirectEntryColorValue.SetMaxLength(colour_info::EntryMaxLength(false));
        // HexEntry is still the old base: ticking Hex with 255 in the box passes false, so the
        // text is read as decimal.
        if (!text.empty()) txbDirectEntryColorValue.SetText(colour_info::ConvertEntryBase(text, HexEntry));
        txbDirectEntryColorValue.SetMaxLength(colour_info::EntryMaxLength(hex));
    }
    HexEntry = hex;
    // Called by hand because the writes above ran with the flag raised. The guard's block has to
    // end first, or this call would return without setting the label, and HexEntry must already
    // name the new base.
    txbDirectEntryColorValue_Change();
    forms::Step([this] { txbDirectEntryColorValue.SetFocus(); });
}

void frmOrvikColorChart::cmdDirectEntryColorValue_Click() {
    const bool hex = ckbAsHexColorValue.Value() == forms::vbChecked;
    // Caps a too large decimal before the pick; the text is read again below, so the capped value
    // is the one handed over.
    if (!hex && colour_info::ReadEntry(txbDirectEntryColorValue.Text(), false).over)
        txbDirectEntryColorValue.SetText(std::to_string(colour_info::kMaxColourValue));
    HandOverPick(colour_info::ProceedValue(txbDirectEntryColorValue.Text(), hex));
    forms::Step([this] { txbDirectEntryColorValue.SetFocus(); });
}

// ---- CMYK boxes ----

void frmOrvikColorChart::SetCMYKFromColour(uint32_t colour) {
    CMYKObject().RGB(colour & 0xFFFFFF);
    ShowCMYKValues();
}

void frmOrvikColorChart::ShowCMYKValues() {
    // The object holds bytes, so every ink is already within 0..255.
    clsCMYK& cmyk = CMYKObject();
    const int inks[4] = {cmyk.C(), cmyk.M(), cmyk.Y(), cmyk.K()};
    // Without the flag, each SetText would run txbCMYK_Change, which would store the ink again and
    // move the scroll bars.
    Raised guard(SettingControls);
    for (int i = 0; i < 4; ++i) txbCMYK[i].SetText(std::to_string(colour_info::ClampByte(inks[i])));
}

void frmOrvikColorChart::txbCMYK_KeyPress(int, int& KeyAscii) {
    if (SettingControls) return;
    basOrvikMain::FilterDigitKey(KeyAscii);
}

void frmOrvikColorChart::txbCMYK_Change(int Index) {
    if (SettingControls || Index < 0 || Index > 3) return;
    forms::TextBox& box = txbCMYK[Index];
    const colour_info::CmykCheck check = colour_info::CheckCmykBox(box.Text());
    using Verdict = colour_info::CmykCheck::Verdict;
    // An illegal character is told to the user first, then the text is replaced like that of the
    // other verdicts that are not Accept.
    if (check.verdict == Verdict::Illegal)
        forms::MsgBox(colour_info::kIllegalCharacter, forms::vbOKOnly, basic::MessageTitle);
    if (check.verdict != Verdict::Accept) {
        // The new text runs this handling again, which stores and applies it.
        box.SetText(check.replacement);
        return;
    }
    clsCMYK& cmyk = CMYKObject();
    const uint8_t v = uint8_t(check.value);
    // Only the edited ink is stored; the other three keep what the object holds, not what their
    // boxes show.
    switch (Index) {
        case 0: cmyk.C(v); break;
        case 1: cmyk.M(v); break;
        case 2: cmyk.Y(v); break;
        default: cmyk.K(v); break;
    }
    ApplyCMYKEntry();
}

void frmOrvikColorChart::ApplyCMYKEntry() {
    // With the flag down, moving a bar would run HsrRGB_Change, which recomputes the inks from the
    // bars and would overwrite what the user has just typed.
    Raised guard(SettingControls);
    clsCMYK& cmyk = CMYKObject();
    const int channels[3] = {cmyk.R(), cmyk.G(), cmyk.B()};
    HsrRGB.ForEach([&](forms::HScrollBar& bar, int i) {
        forms::Step([&] { bar.SetValue(channels[i]); });
        // The bars stay disabled until DoEvents has run, so that waiting input cannot move them in
        // the middle of the update.
        bar.SetEnabled(false);
    });
    // Paints the three channel swatches, whose back colours DrawMixGradient reads next.
    ShowMix(-1);
    forms::Step([this] { DrawMixGradient(); });
    forms::DoEvents();
    HsrRGB.ForEach([](forms::HScrollBar& bar, int) { bar.SetEnabled(true); });
}
