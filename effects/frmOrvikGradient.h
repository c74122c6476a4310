// The Gradient dialog: a linear, symmetric or spherical gradient between two colours over the
// whole canvas of the host, over the image only (pixels not of the background colour) or over the
// background only; previewed on a copy scaled without blending beside the unchanged image or its
// full-size view.
//
// Takes: Host and Request (the scope the list starts at).
// Leaves: Request->applied after Proceed (the host's image changed in place); not after Cancel or
// when the gradient could not be drawn; Request->scope the scope chosen last;
// basOrvikMain::GradientLastType, GradientLastColor1 and GradientLastColor2 the type and colours
// chosen, restored at the next showing.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "effects/effect_request.h"

class frmOrvikGradient : public EffectDialog {
public:
    frmOrvikGradient();

    forms::Frame fraGradient{*this};
    forms::ControlArray<forms::OptionButton> OptGradType{*this, 3};
    forms::ControlArray<forms::Label> lblGradientContainer{*this, 3};
    forms::ControlArray<forms::PictureBox> PicGradient{*this, 3};
    // 0 "Colors:", 1 and 2 around the angle lists, 3 the spherical hint.
    forms::ControlArray<forms::Label> lblGradient{*this, 4};
    // 0 and 1 the two colours, 2 swaps them.
    forms::ControlArray<forms::CommandButton> cmdGradientColor{*this, 3};
    forms::ControlArray<forms::ComboBox> cboGradientAngle{*this, 2};
    forms::ComboBox cboGradient{*this};
    // 0 the preview, 1 the source, 2 holds the full-size view.
    forms::ControlArray<forms::PictureBox> picSampleContainer{*this, 3};
    forms::ControlArray<forms::PictureBox> picSample{*this, 2};
    // 0 "(Gradient)", 1 "(Original)".
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::ControlArray<forms::Label> lblChangeCenterPoint{*this, 0};
    ucViewportA ucViewportA1{*this};
    forms::CheckBox ckbShowFullSize{*this};
    // 0 "Background", 1 the hint.
    forms::ControlArray<forms::Label> lblTranspColor{*this, 2};
    forms::PictureBox picTranspColor{*this};
    ucProgress ucProgress1{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};

    // The gradient at sample size before it is merged into the preview.
    forms::PictureBox picCopy;
    // Set by the opener while the dialog is shown.
    GradientRequest* Request = nullptr;

    int Scope() const { return cboGradient.ListIndex(); }
    int GradientType() const;
    uint32_t Colour1() const { return colour1_; }
    uint32_t Colour2() const { return colour2_; }
    uint32_t BackgroundColour() const { return picTranspColor.BackColor; }
    float CentreX() const { return centreX_; }
    float CentreY() const { return centreY_; }
    int32_t RingCount() const { return rings_; }
    // The angle of the chosen type's list (linear: list 0, otherwise list 1).
    int32_t ChosenAngle() const;

    void PaintTypeSamples();
    void UpdateSample();

private:
    void Form_Load() override;
    void ActivateOnce() override;
    void cboGradient_Click();
    void OptGradType_Click(int Index);
    void cboGradientAngle_Click(int Index);
    void cmdGradientColor_Click(int Index);
    void cmdProceed_Click();
    void picSample_MouseUp(int Index, int Button, float X, float Y);
    void picSample_MouseMove(int Index, float X, float Y);
    void TakeBackground(int32_t colour);
    void PaintTypeSample(int Index);
    bool Proceed();

    uint32_t colour1_ = 0x800000, colour2_ = 0xFFFFFF;
    float centreX_ = 0, centreY_ = 0;
    int32_t rings_ = 0;
};
