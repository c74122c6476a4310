// The Set Color Theme dialog: the host's image recoloured to one theme, either a hue clicked on
// the hue strip with the luminance and saturation of every pixel scaled by two percentages, or a
// colour chosen with "Use RGB" added to every pixel's grey; previewed on a scaled copy.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the host's image recoloured in place),
// not after Cancel. Proceed waits for the first theme; nothing is remembered between showings;
// Esc presses "Use RGB".
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "platform/forms/shapes.h"

class frmOrvikColorTheme : public EffectDialog {
public:
    frmOrvikColorTheme();

    forms::Frame Frame1{*this};
    // 0 .. 7: the heading, the strip's hint, the hue, RGB and CMYK read-outs, the two lists'
    // labels and the hover read-out.
    forms::ControlArray<forms::Label> lblColorTheme{*this, 8};
    forms::Label lblSelectedHue{*this};
    forms::PictureBox picHue{*this};
    forms::Shape shpColorTheme{*this};
    forms::ComboBox cboLumination{*this}, cboSaturation{*this};
    forms::ControlArray<forms::CommandButton> cmdUpDownL{*this, 2}, cmdUpDownS{*this, 2};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::Label lblUseHLSorRGB{*this};
    forms::CommandButton cmdUseRGB{*this}, cmdCancel{*this}, cmdProceed{*this};
    forms::Label lblRemarks{*this};
    ucProgress ucProgress1{*this};
    clsDIBFilter Filtertemp;

    // The theme Proceed applies: the RGB colour (true) or the picked hue (false).
    bool ThemeIsRGB() const { return themeRGB_; }
    float PickedHue() const { return pickedHue_; }
    void ThemeColour(int& r, int& g, int& b) const {
        r = themeR_;
        g = themeG_;
        b = themeB_;
    }

    // The strip's bands of hue (k - 40) / 40 sextants at the luminance and saturation.
    void DrawHueStrip(float luminance, float saturation);
    void UpdateSampleHLS();
    void UpdateSampleRGB();
    // C, M, Y, K on 0..255 of a colour.
    static void RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k);

    // The user on the strip (pixels of its inner area).
    void picHue_MouseMove(int Button, int Shift, float X, float Y);
    void picHue_MouseDown(int Button, int Shift, float X, float Y);

private:
    void ActivateOnce() override;
    void List_Click(forms::ComboBox& list, forms::ControlArray<forms::CommandButton>& steps);
    void Step_Click(forms::ComboBox& list, int Index);
    void cmdUseRGB_Click();
    void cmdProceed_Click();
    void ApplyTheme(clsDIB& dib);

    bool themeRGB_ = false;
    float pickedHue_ = 0;
    int themeR_ = 0, themeG_ = 0, themeB_ = 0;
    bool shapeMoved_ = false;
};
