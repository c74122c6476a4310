// The designate-colour dialog: the user right-clicks a colour of an image, which a paste makes
// see-through, an effect leaves untouched or a mask turns white. A small preview shows the image
// with that colour see-through over a chessboard, or in mask mode the mask itself.
//
// Takes: Request (the purpose: for a mask no transparency view, the preview is the mask; the
// caption) and the image in ucViewport1.DIB, filled by the opener before the show.
// Leaves: Request->chosen for OK, not for Abort and the close box; Request->colour the designated
// colour (0x00BBGGRR) on OK and Abort, unchanged on the close box. The first colour is the
// image's top-left pixel; nothing is kept between openings.
#pragma once

#include <cstdint>

#include "canvas/ucViewport.h"
#include "colour/designate_color_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikDesignateColor : public forms::Form {
public:
    frmOrvikDesignateColor();

    ucViewport ucViewport1{*this};
    // Set by the opener while the dialog is shown.
    DesignateColorRequest* Request = nullptr;
    forms::PictureBox picPreviewContainer{*this}, picPreview{*this};
    forms::Frame fraContainer{*this};
    // 0 the purpose (the caption), 3 the instruction (loaded by the constructor); no others.
    forms::ControlArray<forms::Label> lblRemarks{*this, 1};
    forms::PictureBox picTranspColor{*this};
    forms::CheckBox ckbShowTransp{*this};
    // 0 OK, 1 Abort.
    forms::ControlArray<forms::CommandButton> cmdSelect{*this, 2};

    // The designated colour: the back colour of picTranspColor.
    uint32_t DesignatedColor() const { return picTranspColor.BackColor; }

    void ucViewport1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);
    void UpdatePreview();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void cmdSelect_Click(int Index);
    void SetDesignated(uint32_t colour, const char* separator);
    bool ForMask() const { return Request && Request->purpose == DesignatePurpose::Mask; }

    bool FirstActivation = true;
    bool Busy = false;
};
