// The colour theme dialog's window: the hue strip with its marker and read-outs, the two lists
// and their step buttons, "Use RGB", the previews and Proceed.
#include "effects/frmOrvikColorTheme.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "colour/colour_info.h"
#include "effects/theme_readouts.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The form is 8910 x 5535 twips: 594 x 369 pixels with its frame.
constexpr int kThemeClientW = 594 - 6, kThemeClientH = 369 - 24;
// Colours are packed as 0xBBGGRR, so 0x800000 is half-strength blue, not red.
constexpr uint32_t kThemeFace = gdi::colour::kLightGrey, kThemeDarkBlue = 0x800000, kThemeGrey = 0x808080;

}  // namespace

// Builds the controls first and connects the events last, so the design values set here run none
// of the handlers. The lists stay empty until ActivateOnce fills them.
frmOrvikColorTheme::frmOrvikColorTheme() {
    DesignWindow("frmOrvikColorTheme", "Set Color Theme", forms::TitleBar::NoControlBox, kThemeClientW, kThemeClientH);
    FontName = "Tahoma";

    PlacePixels(Frame1, 8, 4, 302, 312);
    Frame1.SetCaption("Use HLS");
    Frame1.FontName = "Tahoma";
    Frame1.FontSize = 9;
    Frame1.FontBold = true;
    // Places one caption inside Frame1 and returns it, so that a call can go on to change the
    // font, colour or alignment of that label alone.
    auto label = [this](int i, int x, int y, int w, int h, const std::string& caption) -> forms::Label& {
        forms::Label& l = lblColorTheme[i];
        PlaceIn(l, Frame1, x, y, w, h);
        l.SetCaption(caption);
        l.BackStyle = 0;
        l.FontName = "Tahoma";
        return l;
    };
    label(0, 12, 22, 200, 17, "Colorize non-grayscale pixels").FontBold = true;
    PlaceIn(lblSelectedHue, Frame1, 12, 46, 44, 24);
    lblSelectedHue.BackColor = kThemeFace;
    lblSelectedHue.SetCaption("");
    label(1, 64, 50, 160, 17, "Click to select Hue --->");
    PlaceIn(picHue, Frame1, 262, 20, 27, 240);
    picHue.SetScaleMode(forms::vbPixels);
    picHue.AutoRedraw = true;
    picHue.SetMousePointer(forms::vbCrosshair);
    // With picHue as its container the marker is placed in the strip's own coordinates, the same
    // ones the mouse handlers receive.
    shpColorTheme.SetContainer(&picHue);
    PlacePixels(shpColorTheme, 0, 0, 22, 5);
    shpColorTheme.SetBorderColor(0xFFFFFF);
    // The three read-outs sit 20 pixels apart, at 84, 104 and 124. The captions given below are
    // design texts; ActivateOnce empties them.
    for (int i : {2, 3, 4}) {
        forms::Label& l = label(i, 12, 84 + 20 * (i - 2), 240, 17, "");
        l.FontName = i == 2 ? "Arial" : "Tahoma";
        l.ForeColor = i == 2 ? kThemeDarkBlue : kThemeGrey;
    }
    lblColorTheme[2].SetCaption("Hue (0 to 360 degree)");
    lblColorTheme[3].SetCaption("Equiv RGB value");
    lblColorTheme[4].SetCaption("Equiv CMYK value");

    // Sets up a percentage list with its own pair of step buttons: steps[0] goes back up the list,
    // steps[1] goes down it.
    auto list = [this](forms::ComboBox& c, forms::ControlArray<forms::CommandButton>& steps, int y) {
        PlaceIn(c, Frame1, 12, y, 60, 21);
        c.Style = 2;
        c.BackColor = 0xE0E0E0;
        c.ForeColor = kThemeDarkBlue;
        DesignStepButtons(steps[0], steps[1], &Frame1, 78, y - 1);
    };
    list(cboLumination, cmdUpDownL, 164);
    label(5, 100, 160, 150, 30, "Lumination % of standard at 120").FontName = "Arial";
    lblColorTheme[5].WordWrap = true;
    list(cboSaturation, cmdUpDownS, 210);
    label(6, 100, 212, 150, 17, "Saturation % of 240").FontName = "Arial";
    forms::Label& hover = label(7, 12, 282, 240, 17, "RGB value");
    hover.Alignment = 1;
    hover.ForeColor = gdi::GetSysColor(gdi::COLOR_WINDOW);

    DesignSampleBox(picSampleContainer, picSample, 320, 10, 258, 242);
    PlacePixels(lblUseHLSorRGB, 320, 256, 258, 17);
    lblUseHLSorRGB.Alignment = 1;
    lblUseHLSorRGB.BackStyle = 0;
    PlacePixels(cmdUseRGB, 320, 280, 86, 28);
    cmdUseRGB.SetCaption("Use RGB");
    cmdUseRGB.FontName = "Arial";
    cmdUseRGB.FontBold = true;
    cmdUseRGB.SetToolTipText("As an alternative, but less satisfatory");
    cmdUseRGB.SetCancel(true);
    PlacePixels(cmdCancel, 412, 280, 80, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 498, 280, 80, 28);
    cmdProceed.SetCaption("Proceed");
    PlacePixels(lblRemarks, 12, 318, 400, 13);
    lblRemarks.SetCaption("Remarks:  Above hue strip based on Lum 50% and Sat 100%");
    lblRemarks.FontName = "Arial";
    lblRemarks.FontSize = 6.75;
    lblRemarks.ForeColor = 0x404040;
    lblRemarks.BackStyle = 0;
    PlacePixels(ucProgress1, 0, kThemeClientH - 11, kThemeClientW, 11);
    KeepEnabledDuringPass(ucProgress1);
    ConnectPassProgress(Filtertemp, ucProgress1);

    picHue.MouseMove.Connect([this](int b, int s, float x, float y) { picHue_MouseMove(b, s, x, y); });
    picHue.MouseDown.Connect([this](int b, int s, float x, float y) { picHue_MouseDown(b, s, x, y); });
    // The pointer over the window's own background empties the hover read-out.
    MouseMove.Connect([this](int, int, float, float) { lblColorTheme[7].SetCaption(""); });
    // Both lists share List_Click and Step_Click; each connection has to pass the step buttons or
    // the list that belong together.
    cboLumination.Click.Connect([this] { List_Click(cboLumination, cmdUpDownL); });
    cboSaturation.Click.Connect([this] { List_Click(cboSaturation, cmdUpDownS); });
    cmdUpDownL.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Step_Click(cboLumination, i); }); });
    cmdUpDownS.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { Step_Click(cboSaturation, i); }); });
    cmdUseRGB.Click.Connect([this] { cmdUseRGB_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

void frmOrvikColorTheme::ActivateOnce() {
    // Keeps List_Click from answering while the lists are filled, so opening the dialog starts no
    // preview.
    BusyScope busy(*this);
    Answer(true);
    CentreOnScreen();
    SetOuterSizePixels(picSampleContainer, 258, 242);
    // Entry i holds 100 - i: luminance has 51 entries down to 50, saturation 101 down to 0. Both
    // start at entry 0, which is 100 percent.
    FillNumbers(cboLumination, 100, 50, -1, 0);
    FillNumbers(cboSaturation, 100, 0, -1, 0);
    // List_Click returns early while Busy and so does not set the step buttons. At entry 0 there
    // is nothing further up, hence button 0 is switched off by hand.
    cmdUpDownL[0].SetEnabled(false);
    cmdUpDownS[0].SetEnabled(false);
    basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, CanvasWidth(),
                                        CanvasHeight(), false);
    // These values match the text of lblRemarks. A list choice does not redraw the strip, so it
    // keeps showing pure hues whatever the percentages are.
    DrawHueStrip(0.5f, 1.0f);
    MakeSample(picSample);
    ShowInBox(SampleDIB, picSample);
    // The empty hue read-out also serves as a flag: List_Click takes an empty lblColorTheme[2] to
    // mean that no hue has been picked yet. A placeholder text here would make it preview a hue
    // nobody chose.
    for (int i : {2, 3, 4, 7}) lblColorTheme[i].SetCaption("");
    lblUseHLSorRGB.SetCaption("");
    // Stays off until UpdateSampleHLS has drawn a first themed preview.
    cmdProceed.SetEnabled(false);
}

// ---- The hue strip ----

void frmOrvikColorTheme::DrawHueStrip(float luminance, float saturation) {
    // Drops the old picture as well as the drawing, so that the bands start on an empty surface.
    picHue.SetPicture(imaging::Picture());
    picHue.Cls();
    const int w = picHue.InnerWidthPixels(), h = picHue.InnerHeightPixels();
    gdi::HDC dc = picHue.hDC();
    // Band k, one pixel a band from the top, has the hue (k - 40) / 40 sextants; the last bands
    // fall below the inner area.
    for (int k = 0; k <= 240 && k < h; ++k) {
        int32_t r = 0, g = 0, b = 0;
        // Band 0 has hue -1, band 40 hue 0 and band 120 hue 2. The division is done in float, so
        // neighbouring bands differ by 1/40 of a sextant.
        Filtertemp.HLSToRGB(float(k - 40) / 40.0f, luminance, saturation, r, g, b);
        basOrvikMain::FillRectRGB(dc, 0, k, w, k + 1, int32_t(colour_info::Join(r, g, b)));
    }
    // Turns the finished drawing into the box's picture, which a later Cls does not wipe out.
    picHue.SetPictureFromImage();
    picHue.Refresh();
}

// Moves the marker along with the pointer and shows the colour under it. It changes no theme
// setting; that is left to picHue_MouseDown.
void frmOrvikColorTheme::picHue_MouseMove(int, int, float X, float Y) {
    const double sw = picHue.ScaleWidth(), sh = picHue.ScaleHeight();
    if (X <= 0 || X >= sw || Y <= 0 || Y > sh) return;
    const int markerH = forms::TwipsToPixels(shpColorTheme.Height());
    // Keeps the whole marker inside the strip. With a marker 4 pixels high, Y below 2 or above sh
    // - 4 is ignored, and the hover read-out then keeps its last text.
    if (Y < markerH / 2.0 || Y > sh - markerH) return;
    forms::Step([&] {
        PlacePixels(shpColorTheme, 0, basic::CLng(Y) - 1, int(sw) - 1, 4);
        shapeMoved_ = true;
    });
    // A Step of its own, so that trouble with placing the marker does not cost the read-out.
    forms::Step([&] {
        const int32_t c = ColourAt(picHue, X, Y);
        // Leaves just this Step; a negative value means there is no colour at that point.
        if (c < 0) return;
        const colour_info::RGB rgb = colour_info::Split(uint32_t(c));
        lblColorTheme[7].SetCaption(theme_readouts::RGBText(rgb.r, rgb.g, rgb.b));
    });
}

// Takes the theme's hue from the colour of the clicked pixel, not from Y, then fills the read-outs
// and previews. A click outside the drawn strip yields a negative colour and changes nothing.
void frmOrvikColorTheme::picHue_MouseDown(int, int, float X, float Y) {
    if (Busy) return;
    const int32_t c = ColourAt(picHue, X, Y);
    if (c < 0) return;
    const colour_info::RGB rgb = colour_info::Split(uint32_t(c));
    forms::Step([&] {
        lblSelectedHue.BackColor = uint32_t(c);
        // The swatch shows before the preview is worked out.
        forms::DoEvents();
    });
    forms::Step([&] { lblColorTheme[7].SetCaption(theme_readouts::RGBText(rgb.r, rgb.g, rgb.b)); });
    forms::Step([&] {
        // Just the hue is kept. The luminance and saturation worked out here are dropped, because
        // ApplyTheme takes those from the two lists.
        float h = 0, l = 0, s = 0;
        Filtertemp.RGBToHLS(rgb.r, rgb.g, rgb.b, h, l, s);
        pickedHue_ = h;
        lblColorTheme[2].SetCaption(theme_readouts::HueText(h));
    });
    // Copies the hover text, so it has to come after the Step that writes this click's colour into
    // lblColorTheme[7].
    forms::Step([&] { lblColorTheme[3].SetCaption(lblColorTheme[7].Caption()); });
    forms::Step([&] { lblColorTheme[4].SetCaption(theme_readouts::CMYKText(rgb.r, rgb.g, rgb.b)); });
    // Must be set before the preview, since ApplyTheme reads it to choose between the picked hue
    // and the RGB colour.
    themeRGB_ = false;
    lblUseHLSorRGB.SetCaption("(Use HLS)");
    UpdateSampleHLS();
}

void frmOrvikColorTheme::RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k) {
    colour_info::RGBToCMYK(r, g, b, c, m, y, k);
}

// ---- Lists ----

void frmOrvikColorTheme::List_Click(forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps) {
    if (Busy) return;
    // A list choice previews the hue theme once a hue has been picked.
    if (!lblColorTheme[2].Caption().empty()) {
        // Changing a percentage after "Use RGB" goes back to the hue picked earlier, because the
        // percentages have no part in the RGB theme.
        themeRGB_ = false;
        lblUseHLSorRGB.SetCaption("(Use HLS)");
        UpdateSampleHLS();
    }
    picHue.SetFocus();
    // The upper button goes to a larger percentage, back up the list.
    EnableSteps(list, steps[1], steps[0]);
}

// The lists run from 100 downwards, so button 1, one entry down, lowers the percentage and button
// 0 raises it.
void frmOrvikColorTheme::Step_Click(forms::ComboBox& list, int Index) {
    StepList(list, Index == 1);
    picHue.SetFocus();
}

// ---- Previews, Use RGB and Proceed ----

void frmOrvikColorTheme::ApplyTheme(clsDIB& dib) {
    if (themeRGB_) {
        Filtertemp.ColorTheme_RGB(dib, themeR_, themeG_, themeB_);
    } else {
        // The percentages go in as whole numbers: the entry "50" is passed as 50, not 0.5.
        Filtertemp.ColorTheme_HLS(dib, pickedHue_, float(basic::Val(cboLumination.Text())),
                                  float(basic::Val(cboSaturation.Text())));
    }
}

// Previews whichever theme themeRGB_ selects, the RGB one included, despite the name.
void frmOrvikColorTheme::UpdateSampleHLS() {
    if (Busy) return;
    {
        BusyScope busy(*this);
        Pass pass(*this, PassKind::Preview);
        // Starts again from the unthemed sample; otherwise each new choice would be laid over the
        // last one. If the refill fails, Proceed stays as it was.
        if (!RefillSample()) return;
        ApplyTheme(SampleDIB);
        ShowInBox(SampleDIB, picSample);
    }
    cmdProceed.SetEnabled(true);
}

// Needs no path of its own, as cmdUseRGB_Click has set themeRGB_ before calling it.
void frmOrvikColorTheme::UpdateSampleRGB() { UpdateSampleHLS(); }

void frmOrvikColorTheme::cmdUseRGB_Click() {
    int32_t colour = 0;
    int32_t chosen = -1;
    // A chooser that fails counts as cancelled.
    forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
    // Nothing has been stored yet at this point, so cancelling the chooser leaves the current
    // theme and its preview alone.
    if (chosen < 0) return;
    const colour_info::RGB rgb = colour_info::Split(uint32_t(chosen));
    themeR_ = rgb.r;
    themeG_ = rgb.g;
    themeB_ = rgb.b;
    themeRGB_ = true;
    lblUseHLSorRGB.SetCaption("(Use RGB)");
    UpdateSampleRGB();
}

void frmOrvikColorTheme::cmdProceed_Click() {
    ProceedAndClose([this](clsDIB& work) {
        ApplyTheme(work);
        // ApplyTheme reports no result, so the work is taken as done once it returns.
        return true;
    });
}
