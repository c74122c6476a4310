// The "Add Sphere" dialog: a sphere filled with a colour and shaded from a light point the user
// places by clicking on it, or a spherical grid at three densities turned by -45..45 degrees. OK
// leaves the drawing cropped around the sphere, with its mask, in the host's picTemp and
// picTempMask for the host to float as a region.
//
// Takes: Host (its canvas 16 pixels or more a side).
// Leaves: the request applied after OK (also Esc: the picture on black, the mask a
// black shape on white), not after Cancel. The host's image is never read or changed. Nothing is
// remembered: every showing starts with a filled sphere of radius 30 (or the largest) in red 192.
#pragma once

#include <vector>

#include "effects/EffectDialog.h"
#include "platform/forms/shapes.h"

class frmOrvikAddSphere : public EffectDialog {
public:
    frmOrvikAddSphere();

    forms::ComboBox cboSphereType{*this};
    forms::ControlArray<forms::PictureBox> picSphere{*this, 5};
    forms::ControlArray<forms::Frame> fraSphereType{*this, 2};
    forms::Image imgPointTo{*this};
    forms::ControlArray<forms::Label> lblSphere{*this, 6};
    forms::ComboBox cboDensity{*this}, cboAngle{*this}, cboRadius{*this};
    forms::CommandButton cmdColor{*this}, cmdCancel{*this}, cmdOK{*this};

    uint32_t SphereColour = 0x0000C0;
    int32_t Radius = 30, GridAngle = 0;
    int32_t CentreX = 113, CentreY = 113;
    float LightX = 0, LightY = 0;

    void DrawShadedSphere();
    void ReshadeAt(float px, float py);
    void DrawSphereGrid();
    // The light point's place for the current radius: up and to the right of the centre.
    void DefaultLight();

private:
    void Form_Load() override;
    void ActivateOnce() override;
    void UnloadDialog() override;
    void TypeClick();
    void RadiusClick();
    void ColourClick();
    void SphereMouseUp(int button, float x, float y);
    void cmdOK_Click();
    void SizeWorkBoxes();

    clsDIBFilter filter_;
};
