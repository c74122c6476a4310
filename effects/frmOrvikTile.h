// The "Tile" dialog: the host's whole canvas filled with copies of a tile source laid edge to
// edge from the top-left corner at the source's own size. The source comes from an image file
// or the clipboard, shown at full size in the viewer and, on request, full screen.
//
// Takes: Host.
// Leaves: the request applied after Proceed (the canvas overwritten in place at its
// size), not after Cancel. The host's image is not read before Proceed. Nothing is remembered.
#pragma once

#include <string>

#include "effects/EffectDialog.h"

class frmOrvikTile : public EffectDialog {
public:
    frmOrvikTile();

    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    ucViewportA ucViewportA1{*this};
    forms::PictureBox picFullScreenView{*this};
    forms::CommandButton cmdPaste{*this}, cmdOpen{*this}, cmdCancel{*this}, cmdProceed{*this};
    forms::PictureBox picAuto{*this};

    // True when the file is now the tile source (its size shown, Proceed enabled).
    bool LoadOpenFile(const std::string& inFileSpec);

private:
    void Form_Load() override;
    void UnloadDialog() override;
    void cmdOpen_Click();
    void cmdPaste_Click();
    void FullScreenView();
    void cmdProceed_Click();
    void SourceLoaded();

    clsDIB workDIB_;
};
