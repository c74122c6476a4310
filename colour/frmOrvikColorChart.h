// The colour chart: a small modeless tool window above the main window in which the user picks
// the main window's first or second colour. Four panels, one visible at a time: fraChart(0) the
// general panel (48- and 16-colour charts, direct entry, the colour mixer, CMYK boxes),
// fraChart(1) a custom palette kept in palette files, fraChart(2) the 216 web-safe colours,
// fraChart(3) 256 greys. Every pick is handed over at once; there is no OK or Cancel.
//
// Takes at load: Request (the panel: general, custom from a palette file, which is then deleted
// when it is the work file TempFolder + "tmpGIFpal.pal", custom with a new palette, web-safe;
// none: general), ColorChartForFirst / ColorChartForSecond (which colour box the picks go to, as
// the main window routes them while the chart is open), ColorChartLeft / ColorChartTop (twips,
// clamped to the screen).
// Leaves: every pick in basOrvikMain::FirstColor, applied through IMainFrame::updateColorToUse;
// the position in ColorChartLeft / ColorChartTop at unload; PaletteFolder after a load or save.
//
// Members are split by topic: frmOrvikColorChart.cpp (window, general charts, switching, pick
// hand-over), _grey.cpp, _custom.cpp, _websafe.cpp (grid panels), _info.cpp (colour information,
// direct entry, CMYK boxes) and _mixer.cpp (colour mixer).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colour/color_chart_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsCMYK;
class clsYCbCr;

class frmOrvikColorChart : public forms::Form {
public:
    frmOrvikColorChart();
    ~frmOrvikColorChart() override;

    // Set by the opener while the chart loads.
    const ColorChartRequest* Request = nullptr;
    // The work file a paint document hands its palette in, inside TempFolder.
    static constexpr const char* PaletteWorkFile = "tmpGIFpal.pal";
    // The grey of the chart's panels and swatch frames.
    static constexpr uint32_t FaceGrey = 0xC0C0C0;
    // The window's outer size in twips; the position is clamped so that it stays on the screen.
    static constexpr int OuterWidthTwips = 2790, OuterHeightTwips = 7440;

    // ---- The panels and what lies outside them ----
    // 0 general, 1 "Custom", 2 "Web safe palette", 3 "Grayscale".
    forms::ControlArray<forms::Frame> fraChart{*this, 4};
    forms::CommandButton cmdClose{*this};

    // ---- General panel fraChart(0) ----
    forms::PictureBox picColorToUse{*this};
    // 3 the 16-colour chart, 4 the 48-colour chart ("256-Color"), 5 direct entry; no others.
    forms::ControlArray<forms::Frame> fraofColorPanel{*this, 0};
    // 0 the 48-colour chart (16 x 3), 1 the 16-colour chart (8 x 2).
    forms::ControlArray<forms::PictureBox> picColorChart{*this, 2};
    forms::Image imgCreate256Gray{*this}, imgWebSafeColorChart{*this}, imgGetDirectEntryColor{*this},
        imgPopColorChart{*this}, imgGet16ColorChart{*this}, imgGet256ColorChart{*this},
        imgReturnTo256ColorChart{*this};
    // Direct entry, inside fraofColorPanel(5).
    forms::TextBox txbDirectEntryColorValue{*this};
    forms::CheckBox ckbAsHexColorValue{*this};
    forms::CommandButton cmdDirectEntryColorValue{*this};
    forms::Label lblRGBDirectEntry{*this}, lblGeneral{*this};
    // Colour mixer.
    forms::Frame fraColorMixer{*this};
    forms::PictureBox picMixGradient{*this};
    forms::ShapeControl shpMix{*this};
    forms::PictureBox PicRGBMix{*this};
    forms::ControlArray<forms::PictureBox> picColorChartAdjBrightnessContainer{*this, 1};
    forms::ComboBox cboIntervalColor{*this};
    // 0 lighten, 1 darken, 2 copy the current colour.
    forms::ControlArray<forms::CommandButton> cmdAdjMix{*this, 3};
    forms::ControlArray<forms::HScrollBar> HsrRGB{*this, 3};
    forms::ControlArray<forms::PictureBox> PicRGB{*this, 3};
    forms::Label lblMix{*this};
    forms::ControlArray<forms::Label> lblRGB{*this, 3};
    // CMYK boxes: 0 cyan, 1 magenta, 2 yellow, 3 black.
    forms::ControlArray<forms::TextBox> txbCMYK{*this, 4};
    forms::Label lblCMYK{*this};

    // ---- Custom panel fraChart(1) ----
    forms::PictureBox picCustom{*this}, picColorToUseCustom{*this};
    forms::Image imgNewPalCustom{*this}, imgSortPalCustom{*this}, imgLoadPalCustom{*this}, imgSavePalCustom{*this};
    forms::Label lblCustomPaletteFileName{*this}, lblRemarks{*this};

    // ---- Web-safe panel fraChart(2) ----
    forms::PictureBox picWebSafePalette{*this}, picWebSafeSelected{*this};
    forms::Image imgSaveWebSafeColorChart{*this};
    // 0 on the web-safe panel, 1 on the grey panel: back to the general panel.
    forms::ControlArray<forms::Image> imgToGeneralColorChart{*this, 2};

    // ---- Grey panel fraChart(3) ----
    forms::PictureBox picGrayscale{*this}, picGrayscaleSelected{*this};
    forms::Image imgSaveGrayScaleColorChart{*this};

    // ---- Public members ----
    // Draw the general panel's charts (and fill their tables).
    void CreateColorChart256();
    void CreateColorChart16();
    // The number of CR LF pairs in the file plus one (1 for an empty or unreadable file).
    int32_t lineCount(const std::string& inFileSpec);

    // A colour picked outside the chart (the document's colour picker): the general swatch
    // follows it while the general panel shows.
    void ColourPickedElsewhere(uint32_t colour);

    // ---- Conversions the panels share (colour information) ----
    static void RGBToHLS(int r, int g, int b, float& h, float& l, float& s);
    static void RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k);
    static std::string HexRGB(int r, int g, int b);
    static void MinOfThree(float a, float b, float c, float& result);
    // True for the 16 colours of the 16-colour chart (0x00BBGGRR, nothing above blue).
    static bool IsStandard16Color(int64_t colour);

    // ---- Tables (live while the window is loaded) ----
    struct NamedColour {
        uint32_t colour;
        const char* name;
    };
    // 0x00BBGGRR colours of the 48-colour chart, column by column, three to a column.
    std::vector<uint32_t> PalGeneral;
    std::vector<NamedColour> Pal16;
    // Red, green, blue of each entry (custom and grey panels: 256; web-safe: 216).
    using Entry = std::array<int32_t, 3>;
    std::vector<Entry> PalCustom, PalWebSafe;

    // ---- State ----
    bool SettingControls = false;
    bool CloseOnActivate = false;
    bool HexEntry = true;

    // ---- Hand-over of a pick (every pick of every panel) ----
    // FirstColor = colour, the swatch's back colour, NotifyColorToUse.
    void HandOverPick(uint32_t colour, forms::PictureBox& swatch);
    // A pick of the general panel: into picColorToUse.
    void HandOverPick(uint32_t colour) { HandOverPick(colour, picColorToUse); }
    // The main window applies FirstColor to the colour box the chart was opened for.
    void NotifyColorToUse();

    // ---- General panel: charts, switching (frmOrvikColorChart.cpp) ----
    void picColorChart_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void picColorChart_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void imgPopColorChart_Click();
    void imgGet16ColorChart_Click();
    void imgGet256ColorChart_Click();
    void imgReturnTo256ColorChart_Click();
    void imgGetDirectEntryColor_Click();
    void imgWebSafeColorChart_Click();
    void imgCreate256Gray_Click();
    void imgToGeneralColorChart_Click(int Index);
    void cmdClose_Click();

    // ---- Colour information, direct entry, CMYK boxes (frmOrvikColorChart_info.cpp) ----
    // Places and wires the controls of the direct-entry sub-panel and the CMYK boxes.
    void BuildDirectEntry();
    void BuildCMYKBoxes();
    // Load: the tick, maximum length, caption and HexEntry of the direct entry.
    void InitialiseDirectEntry();
    // The information box for a colour (the general and the grey swatch).
    void ShowColorInformation(uint32_t colour);
    void picColorToUse_MouseUp(int Button, int Shift, float X, float Y);
    void ckbAsHexColorValue_Click();
    void txbDirectEntryColorValue_Change();
    void txbDirectEntryColorValue_KeyPress(int& KeyAscii);
    void cmdDirectEntryColorValue_Click();
    // Load: the clsCMYK object from the colour, then ShowCMYKValues.
    void SetCMYKFromColour(uint32_t colour);
    void ShowCMYKValues();
    void txbCMYK_KeyPress(int Index, int& KeyAscii);
    void txbCMYK_Change(int Index);
    void ApplyCMYKEntry();
    // Unload: the clsCMYK and clsYCbCr objects go.
    void ReleaseColourObjects();

    // ---- Colour mixer (frmOrvikColorChart_mixer.cpp) ----
    // Places and wires the mixer's controls inside fraColorMixer.
    void BuildMixer();
    // Load: scroll bars, labels, swatches, gradient and buttons from the colour; the interval list.
    void InitialiseMixer(uint32_t colour);
    void HsrRGB_Scroll(int Index);
    void HsrRGB_Change(int Index);
    void cmdAdjMix_Click(int Index);
    void picMixGradient_MouseDown(int Button, int Shift, float X, float Y);
    void picMixGradient_MouseMove(int Button, int Shift, float X, float Y);
    void picMixGradient_MouseUp(int Button, int Shift, float X, float Y);
    void fraColorMixer_MouseMove(int Button, int Shift, float X, float Y);
    void PicRGB_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void PicRGBMix_MouseUp(int Button, int Shift, float X, float Y);
    void PicRGBMix_MouseMove(int Button, int Shift, float X, float Y);
    void DrawMixGradient();

    // ---- Grey panel (frmOrvikColorChart_grey.cpp) ----
    void BuildGrayscalePanel();
    void DrawGrayscalePanel();
    void picGrayscale_MouseMove(int Button, int Shift, float X, float Y);
    void picGrayscale_MouseUp(int Button, int Shift, float X, float Y);
    void picGrayscaleSelected_MouseUp(int Button, int Shift, float X, float Y);
    void imgSaveGrayScaleColorChart_Click();

    // ---- Custom panel and palette files (frmOrvikColorChart_custom.cpp) ----
    void NewPalette();
    void SortPalette();
    void DrawCustomPalette();
    // Reads a palette file into PalCustom; false (and PalCustom unchanged) when not loaded.
    bool LoadPaletteFile(const std::string& path);
    // Asks for a file name and writes PalCustom; false when cancelled or not written.
    bool SavePaletteFile();
    // Writes a table as a palette file, replacing the file only once it is complete; false (and
    // no file left behind, the failure told) when it is not written.
    bool WritePaletteFile(const std::string& path, const std::vector<Entry>& table);
    void imgNewPalCustom_Click();
    void imgSortPalCustom_Click();
    void imgLoadPalCustom_Click();
    void imgSavePalCustom_Click();
    void picCustom_MouseMove(int Button, int Shift, float X, float Y);
    void picCustom_MouseUp(int Button, int Shift, float X, float Y);
    void picColorToUseCustom_MouseUp(int Button, int Shift, float X, float Y);

    // ---- Web-safe panel (frmOrvikColorChart_websafe.cpp) ----
    void DrawWebSafePalette();
    void picWebSafePalette_MouseMove(int Button, int Shift, float X, float Y);
    void picWebSafePalette_MouseUp(int Button, int Shift, float X, float Y);
    void picWebSafeSelected_MouseUp(int Button, int Shift, float X, float Y);
    void imgSaveWebSafeColorChart_Click();

    // The short values box of the grid panels (custom and web-safe swatches).
    void ShowPaletteColorValues(uint32_t colour);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    // Places the general panel's charts and buttons and the grid panels (pixels).
    void BuildGeneralPanel();
    void BuildGridPanels();
    // Shows fraChart(index) alone.
    void ShowPanel(int index);

    // Made on first use (colour information, CMYK boxes), released at unload.
    std::shared_ptr<clsCMYK> CMYK;
    std::shared_ptr<clsYCbCr> YCbCr;

    // Colour information, direct entry and mixer
    // The window's clsCMYK object, made on first use.
    clsCMYK& CMYKObject();
    // Shows the scroll bars' mix: the enabling of lighten and darken, the mix swatch, the three
    // channel labels, the swatch of that channel (-1: all three); clears the gradient readout.
    void ShowMix(int channel);
    // (end of the colour information, direct entry and mixer block)
};
