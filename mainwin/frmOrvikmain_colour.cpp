// The colour panel: the two drawing colours as the swatches' back colours, the buttons that open
// the colour chart, black and white, swap, and the colour values. Every change of a colour
// reaches the active document through updateColorToUse, which the colour chart calls too.
#include "mainwin/frmOrvikmain.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "colour/clsYCbCr.h"
#include "colour/color_values_request.h"
#include "colour/colour_info.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

using namespace leftpanel;

namespace {

using forms::PixelsToTwips;
using forms::PlaceIn;

constexpr const char* kColorChartName = "frmOrvikColorChart";
// These packed values keep red in the low byte, as ColorValuesText takes them apart: 0x8080FF is
// red 255, green 128, blue 128, and 0xFFFFFF is white.
constexpr uint32_t kDefaultFirstColor = 0x8080FF, kDefaultSecondColor = 0xFFFFFF;

// Returns the first loaded form whose name matches without regard to case, or null if none does.
forms::Form* LoadedFormNamed(const std::string& name) {
    for (forms::Form* f : forms::LoadedForms()) {
        const std::string& n = f->Name;
        // The sizes are compared first because std::equal walks the whole of n over name and would
        // read past the end of a shorter one. The casts are needed because std::tolower is
        // undefined for negative char values.
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return f;
    }
    return nullptr;
}

constexpr const char* kColorValuesName = "frmOrvikColorValues";

// A value as the "##0" format writes it: seven significant digits (a single-precision value),
// then the whole number, halves away from zero.
std::string Whole(float v) { return basic::Format(v, "##0"); }

// The YCbCr converter, made on first use and kept until the program ends.
const clsYCbCr& YCbCr() {
    static const clsYCbCr conv;
    return conv;
}

}  // namespace

// ---- Building ----

void frmOrvikmain::BuildColourPanel() {
    PlaceIn(fraBrushAndColors[1], picContainerLeft, 2, kColourTop, 136, kColourHeight);
    fraBrushAndColors[1].SetCaption("Color chart");

    PlaceIn(picColorToUse[0], fraBrushAndColors[1], 10, 20, 30, 30);
    picColorToUse[0].SetToolTipText("First color  i.e. current color  (click for color value)");
    PlaceIn(picColorToUse[1], fraBrushAndColors[1], 50, 20, 30, 30);
    picColorToUse[1].SetToolTipText("Second color  (click for color value)");
    // Start values until the settings file has its say.
    picColorToUse[0].BackColor = kDefaultFirstColor;
    // Both start colours go straight into the swatches and not through updateColorToUse, so no
    // document is told and basOrvikMain::FirstColor is not changed.
    picColorToUse[1].BackColor = kDefaultSecondColor;
    // Each handler keeps its own copy of i, because the loop is long over when a mouse button is
    // released.
    for (int i = 0; i < 2; ++i) {
        picColorToUse[i].Cls();
        picColorToUse[i].MouseUp.Connect(
            [this, i](int b, int s, float x, float y) { picColorToUse_MouseUp(i, b, s, x, y); });
    }
    // The shape must share the swatch's container, since its place is worked out from the swatch's
    // own Left and Top. It starts 25 units before the swatch and is 55 units larger, so it reaches
    // 25 beyond it at the left and top and 30 at the right and bottom.
    shpFirstColor.SetContainer(&fraBrushAndColors[1]);
    shpFirstColor.Move(picColorToUse[0].Left() - 25, picColorToUse[0].Top() - 25, picColorToUse[0].Width() + 55,
                       picColorToUse[0].Height() + 55);

    PlaceIn(imgBlackAndWhite, fraBrushAndColors[1], 90, 18, 16, 16);
    imgBlackAndWhite.SetToolTipText("Black and white");
    PutArt(imgBlackAndWhite, "black_and_white", fraBrushAndColors[1].BackColor);
    PlaceIn(imgSwapColor, fraBrushAndColors[1], 112, 18, 16, 16);
    imgSwapColor.SetToolTipText("Swap first and second color");
    PutArt(imgSwapColor, "swap_colors", fraBrushAndColors[1].BackColor);
    PlaceIn(imgCopyColorValues, fraBrushAndColors[1], 90, 38, 16, 16);
    imgCopyColorValues.SetToolTipText("Copy color values to clipboard");
    PutArt(imgCopyColorValues, "copy_color_values", fraBrushAndColors[1].BackColor);

    // One row of chart buttons for each colour: general chart, palette, web-safe palette.
    for (int i = 0; i < 2; ++i) {
        // The rows start at 54 and 75. With buttons 20 high that leaves a gap of 1 between the
        // rows, and a gap of 4 below the swatches, which end at 50.
        const int y = 54 + 21 * i;
        PlaceIn(cmdColorChart[i], fraBrushAndColors[1], 10, y, 22, 20);
        PlaceIn(cmdPalette256[i], fraBrushAndColors[1], 34, y, 22, 20);
        PlaceIn(cmdPaletteWebSafe[i], fraBrushAndColors[1], 58, y, 22, 20);
        for (forms::CommandButton* b : {&cmdColorChart[i], &cmdPalette256[i], &cmdPaletteWebSafe[i]}) b->Style = 1;
        PutArt(cmdColorChart[i], "color_chart");
        PutArt(cmdPalette256[i], "palette_256");
        PutArt(cmdPaletteWebSafe[i], "palette_web_safe");
        cmdColorChart[i].Click.Connect([this, i] { cmdColorChart_Click(i); });
        cmdPalette256[i].Click.Connect([this, i] { cmdPalette256_Click(i); });
        cmdPaletteWebSafe[i].Click.Connect([this, i] { cmdPaletteWebSafe_Click(i); });
    }

    imgBlackAndWhite.Click.Connect([this] { imgBlackAndWhite_Click(); });
    imgSwapColor.Click.Connect([this] { imgSwapColor_Click(); });
    imgCopyColorValues.Click.Connect([this] { imgCopyColorValues_Click(); });
}

// ---- The single entry of a new colour ----

void frmOrvikmain::updateColorToUse() {
    // basOrvikMain::FirstColor carries the new colour for either swatch, and the two ColorChartFor
    // flags say which swatch takes it, so a caller must set all three beforehand. The first flag
    // wins if both are set; with neither set nothing changes.
    try {
        // The mask keeps the 24 colour bits and drops what the signed value holds above them; -1,
        // for example, becomes 0xFFFFFF.
        const uint32_t colour = static_cast<uint32_t>(basOrvikMain::FirstColor) & 0xFFFFFF;
        if (basOrvikMain::ColorChartForFirst) {
            picColorToUse[0].BackColor = colour;
            picColorToUse[0].Cls();
            // Only the first colour is kept as the last text colour and can redraw the polygon
            // specimen; the branch for the second colour does neither.
            basOrvikMain::TextLastTextColor = static_cast<int32_t>(colour);
            if (fraOption[3].Visible() && optPolygonDrawMethod[1].Value()) DrawPolygonSpecimen();
            // RelayTarget may give null. The swatch has been changed by then, so the panel works
            // without a document too.
            if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_ColorToUse_FromMDI();
        } else if (basOrvikMain::ColorChartForSecond) {
            picColorToUse[1].BackColor = colour;
            picColorToUse[1].Cls();
            if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_SecondColor_FromMDI();
        }
    } catch (...) {
        // A document that fails to take the colour keeps its own; the colour box shows the new one.
    }
}

// ---- Left panel helpers ----

void frmOrvikmain::UnloadColorChart() {
    if (forms::Form* chart = LoadedFormNamed(kColorChartName)) chart->Unload();
}

// The chart reads its request and the two ColorChartFor flags when it loads.
void frmOrvikmain::ShowColorChart(ColorChartPanel panel) {
    ColorChartRequest request;
    request.panel = panel;
    basOrvikMain::ShowNamedWindow<ColorChartRequest>(kColorChartName, request);
}

// Makes the swatch at Index the target of the next chart. The old chart is unloaded first, because
// a chart reads the flags when it loads and one left open would miss the change.
void frmOrvikmain::PrepareColorChart(int Index) {
    UnloadColorChart();
    MDI_DivertFocus();
    if (Index == 0)
        if (frmOrvikPaint* doc = RelayTarget(*this)) doc->Notify_No_BezierOp_FromMDI();
    // The flags use -1 for true. For index 0 or 1 exactly one of them ends up set, which
    // updateColorToUse relies on to find the right swatch.
    basOrvikMain::ColorChartForFirst = Index == 0 ? -1 : 0;
    basOrvikMain::ColorChartForSecond = Index == 1 ? -1 : 0;
}

// ---- Handlers ----

void frmOrvikmain::cmdColorChart_Click(int Index) {
    PrepareColorChart(Index);
    ShowColorChart(ColorChartPanel::General);
}

void frmOrvikmain::cmdPalette256_Click(int Index) {
    PrepareColorChart(Index);
    // With a document to relay to, the palette request goes to that document, after the flags have
    // been set. The frame shows the chart itself only when there is none.
    if (frmOrvikPaint* doc = RelayTarget(*this)) {
        doc->do_cmdPalette256Click();
        return;
    }
    ShowColorChart(ColorChartPanel::NewPalette);
}

void frmOrvikmain::cmdPaletteWebSafe_Click(int Index) {
    PrepareColorChart(Index);
    // A chart that refused to unload only gets the focus.
    if (LoadedFormNamed(kColorChartName)) {
        basOrvikMain::FocusFormByName(kColorChartName);
        return;
    }
    ShowColorChart(ColorChartPanel::WebSafe);
}

void frmOrvikmain::picColorToUse_MouseUp(int Index, int Button, int Shift, float X, float Y) {
    (void)Shift;
    (void)X;
    (void)Y;
    if (Button == forms::vbRightButton)
        imgSwapColor_Click();
    else
        ColorValuesText(Index, false);
}

// updateColorToUse serves one swatch per call, so it runs twice: black for the first swatch, then
// white for the second. Afterwards FirstColor holds white, the value sent last, and not the first
// swatch's black.
void frmOrvikmain::imgBlackAndWhite_Click() {
    basOrvikMain::FirstColor = 0x000000;
    basOrvikMain::ColorChartForFirst = -1;
    basOrvikMain::ColorChartForSecond = 0;
    updateColorToUse();
    basOrvikMain::FirstColor = 0xFFFFFF;
    basOrvikMain::ColorChartForFirst = 0;
    basOrvikMain::ColorChartForSecond = -1;
    updateColorToUse();
}

void frmOrvikmain::imgSwapColor_Click() {
    uint32_t first = 0;
    try {
        // The first swatch must be read before the first updateColorToUse call overwrites it. If
        // the read fails, black is used in its place.
        first = picColorToUse[0].BackColor & 0xFFFFFF;
    } catch (...) {
        first = 0;
    }
    // The second swatch's colour travels in FirstColor like any other. With swatches 0x8080FF and
    // 0xFFFFFF, the first call turns the first swatch white and the second call puts 0x8080FF into
    // the second swatch.
    basOrvikMain::FirstColor = static_cast<int32_t>(picColorToUse[1].BackColor & 0xFFFFFF);
    basOrvikMain::ColorChartForFirst = -1;
    basOrvikMain::ColorChartForSecond = 0;
    updateColorToUse();
    basOrvikMain::FirstColor = static_cast<int32_t>(first);
    basOrvikMain::ColorChartForFirst = 0;
    basOrvikMain::ColorChartForSecond = -1;
    updateColorToUse();
}

void frmOrvikmain::imgCopyColorValues_Click() { ColorValuesText(0, true); }

// ---- Colour values ----

void frmOrvikmain::ColorValuesText(int inIndex, bool inCopyMode) {
    basOrvikMain::CloseFloatingForms();
    // Index 1 means the second swatch and any other value the first, so the array is not read out
    // of range.
    const uint32_t c = picColorToUse[inIndex == 1 ? 1 : 0].BackColor & 0xFFFFFF;
    // For 0x8080FF, which is 8421631, the remainder by 256 gives red 255, and the two divisions
    // give green 128 and blue 128.
    const int R = c % 256, G = (c / 256) % 256, B = (c / 65536) % 256;
    ColorValuesRequest request;
    std::array<std::string, ColorValuesRequest::kLines>& lines = request.lines;
    forms::Step([&] { lines[0] = "Color Value:  " + std::to_string(c); });
    forms::Step([&] {
        lines[1] = "RGB ( " + std::to_string(R) + ",  " + std::to_string(G) + ",  " + std::to_string(B) +
                   " )   /   hex  " + basic::Hex(R) + ",  " + basic::Hex(G) + ",  " + basic::Hex(B);
    });
    forms::Step([&] {
        float H = 0, L = 0, S = 0;
        RGBToHLS(R, G, B, H, L, S);
        // Hue comes back in units of 60 degrees and can be negative: -0.5 becomes -30 and then
        // 330. Lightness and saturation are spread over 0 to 240, so a lightness of 0.75 is
        // written as 180.
        H = H * 60;
        if (H < 0) H += 360;
        L = L * 240;
        S = S * 240;
        lines[2] = "HLS:     H = " + Whole(H) + "   L = " + Whole(L) + "   S = " + Whole(S);
    });
    forms::Step([&] {
        float C = 0, M = 0, Y = 0, K = 0;
        RGBToCMYK(R, G, B, C, M, Y, K);
        lines[3] = "CMYK:   C = " + Whole(C) + "   M = " + Whole(M) + "   Y = " + Whole(Y) + "   K = " + Whole(K);
    });
    forms::Step([&] {
        float Y = 0, Cb = 0, Cr = 0;
        YCbCr().RGBToYUV(R, G, B, Y, Cb, Cr);
        lines[4] = "YCbCr:   Y = " + Whole(Y) + "   Cb = " + Whole(Cb) + "   Cr = " + Whole(Cr);
    });
    forms::Step([&] { lines[5] = "HTML   #" + basOrvikMain::RGBToHex(R, G, B); });
    // The request holds the raw colour beside the finished lines. In this file copyMode is true
    // only for the copy button, which uses the first swatch.
    request.colour = c;
    request.copyMode = inCopyMode;
    basOrvikMain::ShowNamedWindow<ColorValuesRequest>(kColorValuesName, request);
}

// The colour chart's conversions: the same HLS and the same unscaled CMYK.
void frmOrvikmain::RGBToHLS(int R, int G, int B, float& H, float& L, float& S) {
    colour_info::RGBToHLS(R, G, B, H, L, S);
}

void frmOrvikmain::RGBToCMYK(int R, int G, int B, float& C, float& M, float& Y, float& K) {
    colour_info::RGBToCMYK(R, G, B, C, M, Y, K);
}
