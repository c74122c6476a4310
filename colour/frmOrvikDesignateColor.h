// The designate-colour dialog: the user right-clicks a colour of an image, which a paste makes
// see-through, an effect leaves untouched or a mask turns white. A small preview shows the image
// with that colour see-through over a chessboard, or in mask mode the mask itself.
//
// Takes: basOrvikMain::DialogMode (3 mask: no transparency view, the preview is the mask; 1 paste
// and 2 effect behave alike), basOrvikMain::DialogFlag (0 "exclude" caption, else "transparent"),
// and the image in ucViewport1.DIB, filled by the opener before the show.
// Leaves: basOrvikMain::DialogCancelled 0 for OK, -1 for Abort and the close box;
// basOrvikMain::DialogColor the designated colour (0x00BBGGRR) on OK and Abort, unchanged on the
// close box. The first colour is the image's top-left pixel; nothing is kept between openings.
#pragma once

#include <cstdint>

#include "canvas/ucViewport.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikDesignateColor : public forms::Form {
public:
    frmOrvikDesignateColor();

    ucViewport ucViewport1{*this};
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

    bool FirstActivation = true;
    bool Busy = false;
};
