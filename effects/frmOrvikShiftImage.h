// The shift dialog: the picture moves inside its unchanged canvas by a chosen number of pixels a
// click, in one of eight directions of a pad, shown in a small preview; uncovered canvas is white
// and a picture about to leave the canvas comes back in from the opposite side.
//
// Takes: Host (its canvas at least 2 pixels on one side).
// Leaves: the request applied when Proceed put the shifted picture in the host's canvas; not from
// loading on, after Abort, the close box, or a Proceed that could not make the new bitmap (the
// canvas then unchanged). Nothing is remembered between showings.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"
#include "platform/forms/shapes.h"

class frmOrvikShiftImage : public EffectDialog {
public:
    frmOrvikShiftImage();

    forms::PictureBox picPreviewContainer{*this}, picPreview{*this};
    forms::Frame fraPanel{*this};
    // Only index 1 is made: "No. of pixels each shift".
    forms::ControlArray<forms::Label> lblShift{*this, 0};
    forms::ComboBox cboPixels{*this};
    forms::Image imgShiftDirBase{*this};
    // The pad pictures, by cell of code set ShiftDirection: 0 the plain pad, 1 .. 8 the pad with
    // that cell's triangle in blue. Hidden.
    forms::ControlArray<forms::Image> imgShiftDir{*this, 9};
    forms::CommandButton cmdRestore{*this}, cmdAbort{*this}, cmdProceed{*this};

    clsDIB DIBorig, DIBshifted;
    int32_t ShiftX = 0, ShiftY = 0;
    bool ShiftDone = false, ShiftBusy = false;

    // The pad picture shown now (0 .. 8).
    int ShownCell() const { return shownCell_; }
    // A click on the pad at (x, y) in twips from its corner, as the mouse gives it.
    void imgShiftDirBase_MouseUp(int Button, float X, float Y);
    void imgShiftDirBase_MouseMove(float X, float Y);

private:
    void Form_Load() override;
    void UnloadDialog() override;
    void ShowPad(int cell);
    void ShowInPreview(clsDIB& dib);
    void cmdRestore_Click();
    void cmdAbort_Click();
    void cmdProceed_Click();

    int32_t W_ = 1, H_ = 1;
    int shownCell_ = 0;
};
