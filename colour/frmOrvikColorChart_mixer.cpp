// The colour chart's colour mixer: three channel scroll bars, the mix, the channel swatches and
// the gradient through them, lighten, darken and copy.
#include "colour/frmOrvikColorChart.h"

#include <cmath>

#include "colour/clsCMYK.h"
#include "colour/colour_mixer.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

using forms::PlaceIn;

// Mixes a colour from three channel scroll bars and shows it in a mix box, three swatches and a
// gradient. The bars hold the mix: ShowMix reads them and paints the boxes, and DrawMixGradient
// then works from the swatches' back colours, so ShowMix has to run first. SettingControls is
// raised while code moves the bars, which keeps HsrRGB_Change from answering. A bar moved by the
// user also refreshes the CMYK boxes, and clicks on the gradient, the swatches or the mix go out
// through HandOverPick.
constexpr uint32_t kMarker = 0xFFFFFF;
// The gradient's box: inner pixels.
constexpr int kGradientW = 22, kGradientH = 211;

void SwatchBox(forms::PictureBox& box, forms::Control& container, int x, int y, int w, int h) {
    PlaceIn(box, container, x, y, w, h);
    box.SetBorderStyle(1);
    box.SetScaleMode(forms::vbPixels);
}

// The back colour is more than display: the gradient and the mix's click handler read it back as
// the current colour.
void Paint(forms::PictureBox& box, uint32_t colour) {
    box.BackColor = colour & 0xFFFFFF;
    box.Cls();
}

colour_mixer::Mix BarsMix(const frmOrvikColorChart& f) {
    return {f.HsrRGB[0].Value(), f.HsrRGB[1].Value(), f.HsrRGB[2].Value()};
}

// The result is signed and wider than a colour, so callers can take a negative value as no colour
// at this point.
int64_t GradientColourAt(const frmOrvikColorChart& f, float X, float Y) {
    return f.picMixGradient.Point(std::round(X), std::round(Y));
}

// Compares the pointer with the box's current scale, so it relies on the box being in pixels, as
// DrawMixGradient leaves it.
bool OverGradient(const frmOrvikColorChart& f, float X, float Y) {
    const forms::PictureBox& box = f.picMixGradient;
    return colour_mixer::InsideGradient(X, Y, float(box.ScaleWidth()), float(box.ScaleHeight()));
}

}  // namespace

bool frmOrvikColorChart::IsStandard16Color(int64_t colour) { return colour_mixer::IsStandard16Color(colour); }

// ---- Building ----

void frmOrvikColorChart::BuildMixer() {
    forms::Frame& mixer = fraColorMixer;
    mixer.MouseMove.Connect([this](int b, int s, float x, float y) { fraColorMixer_MouseMove(b, s, x, y); });

    // The outer size is 2 more than the drawing area each way; the inner size is then set exactly.
    SwatchBox(picMixGradient, mixer, 6, 16, kGradientW + 2, kGradientH + 2);
    picMixGradient.ResizeInnerPixels(kGradientW, kGradientH);
    picMixGradient.AutoRedraw = true;
    picMixGradient.MouseDown.Connect([this](int b, int s, float x, float y) { picMixGradient_MouseDown(b, s, x, y); });
    picMixGradient.MouseMove.Connect([this](int b, int s, float x, float y) { picMixGradient_MouseMove(b, s, x, y); });
    picMixGradient.MouseUp.Connect([this](int b, int s, float x, float y) { picMixGradient_MouseUp(b, s, x, y); });
    // The marker of the row under the pointer, hidden until the pointer comes.
    PlaceIn(shpMix, picMixGradient, 0, 0, kGradientW - 1, 4);
    shpMix.SetBorderColor(kMarker);
    shpMix.SetVisible(false);

    SwatchBox(PicRGBMix, mixer, 36, 16, 126, 36);
    PicRGBMix.SetToolTipText("Dithered Color");
    PicRGBMix.MouseMove.Connect([this](int b, int s, float x, float y) { PicRGBMix_MouseMove(b, s, x, y); });
    PicRGBMix.MouseUp.Connect([this](int b, int s, float x, float y) { PicRGBMix_MouseUp(b, s, x, y); });

    PlaceIn(lblMix, mixer, 36, 55, 126, 14);
    lblMix.SetCaption("");
    lblMix.BackColor = frmOrvikColorChart::FaceGrey;

    static constexpr const char* kChannelHints[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        // The groups start at 72, 112 and 152. The last bar ends at 152 + 20 + 16 = 188, just
        // above the brightness box at 196.
        const int y = 72 + 40 * i;
        SwatchBox(PicRGB[i], mixer, 36, y, 18, 18);
        PicRGB[i].SetToolTipText(kChannelHints[i]);
        PicRGB[i].MouseUp.Connect([this, i](int b, int s, float x, float yy) { PicRGB_MouseUp(i, b, s, x, yy); });
        PlaceIn(lblRGB[i], mixer, 60, y + 2, 100, 14);
        lblRGB[i].BackColor = frmOrvikColorChart::FaceGrey;
        PlaceIn(HsrRGB[i], mixer, 36, y + 20, 126, 16);
        // The range is set before the handlers are connected, so setting it runs neither of them.
        HsrRGB[i].SetMax(255);
        HsrRGB[i].SetSmallChange(1);
        HsrRGB[i].SetLargeChange(16);
        HsrRGB[i].Scroll.Connect([this, i] { HsrRGB_Scroll(i); });
        HsrRGB[i].Change.Connect([this, i] { HsrRGB_Change(i); });
    }

    forms::PictureBox& adjust = picColorChartAdjBrightnessContainer[0];
    PlaceIn(adjust, mixer, 36, 196, 126, 30);
    adjust.SetBorderStyle(0);
    adjust.BackColor = frmOrvikColorChart::FaceGrey;
    adjust.Cls();  // a box shows its back colour once cleared: grey below the list, not white
    PlaceIn(cboIntervalColor, adjust, 0, 4, 40, 21);
    cboIntervalColor.Style = 2;
    cboIntervalColor.SetToolTipText("Interval value for darken/lighten");
    // The order must match the indexes in cmdAdjMix_Click: 0 lightens, 1 darkens, 2 copies.
    static constexpr const char* kPictures[3] = {"tb_brighten", "tb_darken", "tb_copy"};
    static constexpr const char* kHints[3] = {"To lighten", "To darken", "Copy currently selected color"};
    cmdAdjMix.ForEach([this, &adjust](forms::CommandButton& b, int i) {
        // Left edges at 42, 70 and 98; the last button ends at 126, the full width of its
        // container.
        PlaceIn(b, adjust, 42 + 28 * i, 1, 28, 28);
        b.Style = 1;
        b.BackColor = frmOrvikColorChart::FaceGrey;
        b.SetPicture(forms::LoadResPicture(kPictures[i], frmOrvikColorChart::FaceGrey));
        b.SetDisabledPicture(forms::LoadResPicture(std::string(kPictures[i]) + "_grey", frmOrvikColorChart::FaceGrey));
        b.SetToolTipText(kHints[i]);
        b.Click.Connect([this, i] { cmdAdjMix_Click(i); });
    });
}

// ---- The mix and what shows it ----

void frmOrvikColorChart::ShowMix(int channel) {
    const colour_mixer::Mix m = BarsMix(*this);
    forms::Step([&] {
        const colour_mixer::Buttons b = colour_mixer::ButtonsFor(m);
        cmdAdjMix[0].SetEnabled(b.lighten);
        cmdAdjMix[1].SetEnabled(b.darken);
    });
    forms::Step([&] { Paint(PicRGBMix, colour_mixer::Colour(m)); });
    const int values[3] = {m.r, m.g, m.b};
    for (int i = 0; i < 3; ++i) forms::Step([&] { lblRGB[i].SetCaption(colour_mixer::ChannelLabel(values[i])); });
    for (int i = 0; i < 3; ++i)
        if (channel < 0 || channel == i) forms::Step([&] { Paint(PicRGB[i], colour_mixer::ChannelColour(m, i)); });
    lblMix.SetCaption("");
}

void frmOrvikColorChart::InitialiseMixer(uint32_t colour) {
    const bool was = SettingControls;
    SettingControls = true;
    const colour_mixer::Mix m = colour_mixer::FromColour(colour);
    const int values[3] = {m.r, m.g, m.b};
    HsrRGB.ForEach([&](forms::HScrollBar& bar, int i) {
        // The maximum comes first, so that a channel value up to 255 is in range when it is set.
        bar.SetMax(255);
        bar.SetValue(values[i]);
    });
    ShowMix(-1);
    forms::Step([this] { DrawMixGradient(); });
    forms::Step([this] {
        // Emptied first, so that a second initialisation does not list the intervals twice.
        cboIntervalColor.Clear();
        for (const std::string& item : colour_mixer::IntervalItems()) cboIntervalColor.AddItem(item);
        cboIntervalColor.SetListIndex(colour_mixer::kIntervalStartIndex);
    });
    lblMix.SetCaption("");
    SettingControls = was;
}

// ---- Scroll bars ----

void frmOrvikColorChart::HsrRGB_Scroll(int Index) {
    if (Index < 0 || Index > 2) return;
    ShowMix(Index);
}

void frmOrvikColorChart::HsrRGB_Change(int Index) {
    if (SettingControls || Index < 0 || Index > 2) return;
    forms::HScrollBar& bar = HsrRGB[Index];
    // Disabled until DoEvents has run, so that waiting input cannot move this bar again during its
    // own update.
    bar.SetEnabled(false);
    ShowMix(Index);
    forms::Step([this] { DrawMixGradient(); });
    forms::DoEvents();
    bar.SetEnabled(true);
    SettingControls = true;
    forms::Step([this] {
        CMYKObject().RGB(colour_mixer::Colour(BarsMix(*this)));
        ShowCMYKValues();
    });
    // Plain false is right here, as the handler only gets this far when the flag was down on
    // entry.
    SettingControls = false;
    forms::Step([this] { PicRGBMix.SetFocus(); });
}

// ---- Lighten, darken, copy ----

void frmOrvikColorChart::cmdAdjMix_Click(int Index) {
    if (Index < 0 || Index > 2) return;
    // Raised while three bars move one after another; otherwise HsrRGB_Change would run for mixes
    // that are only partly set.
    SettingControls = true;
    const int step = colour_mixer::IntervalStep(cboIntervalColor.Text());
    colour_mixer::Mix m = BarsMix(*this);
    if (Index == 0)
        m = colour_mixer::Lighten(m, step);
    else if (Index == 1)
        m = colour_mixer::Darken(m, step);
    else
        m = colour_mixer::FromColour(picColorToUse.BackColor);
    const int values[3] = {m.r, m.g, m.b};
    HsrRGB.ForEach([&](forms::HScrollBar& bar, int i) { forms::Step([&] { bar.SetValue(values[i]); }); });
    SettingControls = false;
    // Repaints the mix box from the new bar values; the pick below reads its back colour, so the
    // order matters.
    ShowMix(-1);
    forms::Step([this] { DrawMixGradient(); });
    // Copying brings the selected colour into the bars, so there is no new colour to hand over.
    if (Index != 2) HandOverPick(PicRGBMix.BackColor & 0xFFFFFF);
    forms::Step([this] { PicRGBMix.SetFocus(); });
}

// ---- The gradient ----

void frmOrvikColorChart::DrawMixGradient() {
    forms::PictureBox& box = picMixGradient;
    const auto rows = colour_mixer::GradientRows(PicRGB[0].BackColor, PicRGB[1].BackColor, PicRGB[2].BackColor);
    // Drawn in a scale 100 rows high, one band a row; pointer positions stay in pixels.
    box.Scale(0, 0, box.ScaleWidth(), colour_mixer::kGradientRows);
    const double w = box.ScaleWidth();
    // Row 1 fills 0 to 1 with rows[0], and row 100 fills 99 to 100 with rows[99]. Over 211 pixels
    // a band is about 2.1 pixels high.
    for (int row = 1; row <= colour_mixer::kGradientRows; ++row)
        box.Line(0, row - 1, w, row, rows[size_t(row - 1)], true, true);
    box.SetPictureFromImage();
    // Without this, OverGradient would measure pixel positions against a height of 100 rows.
    box.SetScaleMode(forms::vbPixels);
    forms::DoEvents();
}

void frmOrvikColorChart::picMixGradient_MouseMove(int, int, float X, float Y) {
    if (!OverGradient(*this, X, Y)) return;
    const int y = int(std::round(Y));
    forms::Step([&] {
        // Centres the marker, 4 high, on the pointer: at row 50 it spans 48 to 52.
        PlaceIn(shpMix, picMixGradient, 0, y - 2, int(picMixGradient.ScaleWidth()) - 1, 4);
        shpMix.SetVisible(true);
    });
    const int64_t c = GradientColourAt(*this, X, Y);
    lblMix.SetCaption(c < 0 ? "" : colour_mixer::GradientReadout(uint32_t(c)));
}

void frmOrvikColorChart::picMixGradient_MouseDown(int, int, float X, float Y) {
    const int64_t c = GradientColourAt(*this, X, Y);
    if (c < 0) {
        lblMix.SetCaption("");
        return;
    }
    HandOverPick(uint32_t(c));
}

// The press has already picked a colour; the release picks again where the button comes up, so a
// drag ends on the last colour. Released outside, the pick of the press stands.
void frmOrvikColorChart::picMixGradient_MouseUp(int, int, float X, float Y) {
    if (!OverGradient(*this, X, Y)) return;
    const int64_t c = GradientColourAt(*this, X, Y);
    if (c >= 0) HandOverPick(uint32_t(c));
}

// Clears the readout once the pointer has left the gradient for the frame around it.
void frmOrvikColorChart::fraColorMixer_MouseMove(int, int, float, float) { lblMix.SetCaption(""); }

// ---- Swatch picks ----

void frmOrvikColorChart::PicRGB_MouseUp(int Index, int, int, float X, float Y) {
    if (Index < 0 || Index > 2) return;
    // Released outside the swatch it was pressed in: nothing.
    const int64_t c = PicRGB[Index].Point(X, Y);
    if (c >= 0) HandOverPick(uint32_t(c));
}

void frmOrvikColorChart::PicRGBMix_MouseUp(int, int, float, float) { HandOverPick(PicRGBMix.BackColor & 0xFFFFFF); }

void frmOrvikColorChart::PicRGBMix_MouseMove(int, int, float, float) {
    // Rebuilt on pointer moves, because the mix may have changed since the last hint.
    PicRGBMix.SetToolTipText(colour_mixer::MixHint(PicRGBMix.BackColor & 0xFFFFFF));
}
