// The "Add Cube" dialog: three side lengths and one view angle give a shaded box in a square
// picture; OK crops the drawing to its ink and leaves it, with its mask, in the host's picTemp
// and picTempMask for the host to float as a region.
//
// Takes: Host (its canvas 24 pixels or more a side).
// Leaves: the request applied after OK (picTemp: the box on black; picTempMask: a black
// box shape on white; both the crop's size, within the drawing square and the canvas), not after
// Cancel (Esc). The host's image is never read or changed. Nothing is remembered.
#pragma once

#include "effects/EffectDialog.h"
#include "effects/cube_model.h"

class frmOrvikAddCube : public EffectDialog {
public:
    frmOrvikAddCube();

    forms::ControlArray<forms::HScrollBar> hsbAngle{*this, 2};
    forms::ControlArray<forms::ComboBox> cboAngle{*this, 2};
    forms::ControlArray<forms::PictureBox> PicCube{*this, 2};
    forms::ComboBox cboWidth{*this}, cboDepth{*this}, cboHeight{*this};
    forms::ControlArray<forms::Label> lblSide{*this, 3};
    forms::Label lblRemarks{*this};
    forms::ControlArray<forms::CommandButton> cmdZoom{*this, 2};
    forms::CommandButton cmdOK{*this}, cmdCancel{*this};

    // The model of the current sides, the angle pair last used and its angle.
    cube_model::Faces Model{};
    int LastPair = 0;
    double CurrentAngle = 0;
    int16_t ProjectionCentre = 135;

    void SetUpCubeModel();
    void DrawCube(int pair);

private:
    void Form_Load() override;
    void SideClick();
    void AngleClick(int i);
    void AngleChange(int i);
    void Zoom(int i);
    void cmdOK_Click();

    cube_model::TrigTables trig_;
};
