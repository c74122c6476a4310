// The rotate dialog: turns the whole canvas by any whole number of degrees from -360 to 360,
// keeping the canvas size (cut, or turned about its centre), widening it to take the whole turned
// image, or fitting the turned image into it; previewed on a scaled sample.
//
// Takes: Host (the paint document or the frame editor) and Request (the canvas size; from a host
// of an animation frame also the colour for the uncovered corners).
// Leaves: Request->applied after a rotation put in the host's canvas; not after Cancel or the
// confirmed zero-angle question. A refused size or a rotation that could not be made leaves the
// canvas unchanged and the dialog open. Enter presses Proceed; no close box.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "effects/rotate_request.h"

class frmOrvikRotate : public EffectDialog {
public:
    frmOrvikRotate();

    // The label first: the list stands on it, between its two words.
    forms::Label lblAnglePreset{*this};
    forms::ComboBox cboRotateAngle{*this};
    forms::ControlArray<forms::CommandButton> cmd45{*this, 3};
    forms::PictureBox picArrow{*this};
    forms::ComboBox cboCanvasType{*this};
    forms::CheckBox ckbCenterImage{*this}, ckbAntialias{*this};
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::Label lblSize{*this};
    forms::CommandButton cmdProceed{*this}, cmdCancel{*this};
    ucProgress ucProgress1{*this};

    clsDIBFilter Filtertemp;
    clsDIB ResultDIB;
    // Set by the opener while the dialog is shown.
    RotateRequest* Request = nullptr;

    // The chosen angle in degrees.
    int32_t Angle() const;
    // The frame editor is the host: canvas type fixed, no antialiasing, its transparent colour.
    bool FrameEditorMode() const { return frameEditor_; }
    // The colour the turn uncovers, 0x00BBGGRR.
    uint32_t BackgroundColour() const { return background_; }

    void RefreshSample();

private:
    void Form_Load() override;
    void UnloadDialog() override;
    void SizeSampleAsAtLoad();
    void DrawAngleArrow(float degrees);
    void EnableOptions(bool on);
    void Rotate(clsDIB& source, clsDIB& result);
    void cmd45_Click(int Index);
    void cboCanvasType_Click();
    void cmdProceed_Click();
    void cmdCancel_Click();

    bool frameEditor_ = false;
    uint32_t background_ = 0xFFFFFF;
    int32_t canvasW_ = 0, canvasH_ = 0;  // the request's canvas size
};
