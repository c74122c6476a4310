// The grid lines dialog: a grid of straight lines of one colour over the host's image, with the
// number of sections across and down on two scroll bars, the line size, the colour and the grid
// type, previewed at full size after every settled change.
//
// Takes: Host.
// Leaves: the request applied when Proceed drew the grid into the host's image, not
// after Cancel or when the picture is under 32 pixels on a side. Every showing starts from the
// defaults: 10 and 10 sections, line size 1, no starting line, grey 0xC0C0C0.
#pragma once

#include <cstdint>

#include "effects/EffectDialog.h"

class frmOrvikGrid : public EffectDialog {
public:
    frmOrvikGrid();

    ucViewportA ucViewportA1{*this};
    forms::HScrollBar hsrInterval{*this};
    forms::VScrollBar vsrInterval{*this};
    forms::Label lblIntervals{*this};
    // 0 the remark over the horizontal bar, 1 the two-colour remark.
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    // "Set horizontal" written downward beside the vertical bar.
    forms::PictureBox imgRemarks{*this};
    forms::Frame fraContainer{*this};
    forms::ComboBox cboGridType{*this}, cboLineSize{*this};
    // 2 "Line size", 3 "Line color".
    forms::ControlArray<forms::Label> lblNotes{*this, 0};
    forms::PictureBox picColorToUse{*this};
    forms::CommandButton imgPopColorChart{*this};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};

    // The settings as the controls hold them.
    int32_t HorizontalSections() const { return hsrInterval.Value(); }
    int32_t VerticalSections() const { return vsrInterval.Value(); }
    int LineSize() const { return cboLineSize.ListIndex() + 1; }
    int GridType() const { return cboGridType.ListIndex(); }
    uint32_t GridColour() const { return picColorToUse.BackColor & 0xFFFFFF; }

    // The preview made again from the document with the grid of the present settings.
    void UpdateGridView();
    // The grid of the present settings drawn into target.
    void DrawGridLines(clsDIB& target);

private:
    void ActivateOnce() override;
    void UnloadDialog() override;
    void PlaceSectionBars();
    void Interval_Change(bool horizontal, bool dragging);
    void imgPopColorChart_Click();
    void cmdProceed_Click();
    void ShowCounts(const char* afterSections);
    void ShowPlainPreview();
};
