// The region operation dialog: a border along the edge of the host's floating region (one, two
// or three one-pixel rings, rectangular or elliptic), or a soft drop shadow of the region's
// rectangle on the host's image, with a sample of the result.
//
// Takes: Host (its Viewport's DIB, DIBregion, DIBmask and region place), Request (the operation
// and the region's kind), the remembered shadow choices basOrvikMain::RegionOpLastLocation,
// ..Weight, ..Depth, ..Distance (-1: default).
// Leaves: Request->applied with the result in the host's DIBtemp: the whole image with the
// shadow, or the region's picture with the border (black where it is see-through, for a
// see-through or oval region); for a border of a see-through region also the region's mask with
// the border shown in DIBtempMask. Not applied after Cancel, the close box or a refused set-up,
// DIBtemp and DIBtempMask then untouched. The border settings start from their defaults at every opening. Enter presses
// Proceed.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "effects/region_op_request.h"

class frmOrvikRegionOp : public EffectDialog {
public:
    frmOrvikRegionOp();

    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::Label lblRegionSize{*this};
    // 0 "Create border of region", 1 "Add dropdown shadow".
    forms::ControlArray<forms::Frame> fraRegionOp{*this, 2};
    forms::ComboBox cboLocation{*this}, cboWeight{*this}, cboDepth{*this}, cboDistance{*this};
    forms::ControlArray<forms::CommandButton> cmdIncDec{*this, 2};
    // 0 the shadow's, 1 the border's.
    forms::ControlArray<forms::CommandButton> cmdRefresh{*this, 2};
    forms::ComboBox cboBorderType{*this};
    forms::ControlArray<forms::PictureBox> picBorderColor{*this, 2};
    forms::ControlArray<forms::ComboBox> cboBorderColor{*this, 2};
    // The labels of both frames.
    forms::ControlArray<forms::Label> lblNotes{*this, 0};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    ucProgress ucProgress1{*this};
    // Hidden: the border sample's picture and mask.
    forms::PictureBox picCopy{*this}, picCopyMask{*this};

    clsDIB DIBwork, DIBmaskCopy, DIBregionCopy, DIBpiece, DIBborderMask;
    bool RegionIsOval = false, RegionHasMask = false;
    int32_t ImageWidth = 0, ImageHeight = 0, RegionWidth = 0, RegionHeight = 0;
    int32_t RegionX1 = 0, RegionY1 = 0, RegionX2 = 0, RegionY2 = 0;
    int32_t VisibleStartX = 0, VisibleStartY = 0;
    bool SampleCurrent = false;
    clsDIBFilter Filtertemp;
    // Set by the opener while the dialog is shown.
    RegionOpRequest* Request = nullptr;

    int16_t Operation() const { return operation_; }

    void UpdateShadowSample();
    void UpdateBorderSample();

private:
    void ActivateOnce() override;
    void UnloadDialog() override;
    bool SetUp();
    void Refuse(const char* text);
    void ShadowList_Click(int which);
    void RememberShadow(int which);
    void cmdIncDec_Click(int Index);
    void cboBorderType_Click();
    void cboBorderColor_Click(int Index);
    void cmdProceed_Click();
    void ReleaseBitmaps();

    int16_t operation_ = RegionOperationBorder;
};
