// The colour chart's grey panel: 256 greys, white to black, 8 to a row, built on every visit.
#include "colour/frmOrvikColorChart.h"

#include "app/basOrvikMain_state.h"
#include "colour/colour_grid.h"
#include "colour/colour_palettes.h"
#include "platform/forms/formkit.h"

// Fills PalCustom with the grey ramp and draws it; the hover hint, the pick and the save then read
// that same table. PalCustom is also the custom panel's table, so building the greys replaces what
// it held. The ramp has to be in place before drawing or picking.
void frmOrvikColorChart::BuildGrayscalePanel() {
    PalCustom = colour_palettes::GreyRamp();
    DrawGrayscalePanel();
}

void frmOrvikColorChart::DrawGrayscalePanel() {
    std::vector<uint32_t> colours;
    for (const Entry& e : PalCustom) colours.push_back(colour_palettes::ColourOf(e));
    colour_grid::Draw(picGrayscale, colour_grid::Grid256, colours, {true, true, true, 0x808080});
}

void frmOrvikColorChart::picGrayscale_MouseMove(int, int, float X, float Y) {
    const int n = colour_grid::EntryAt(colour_grid::Grid256, X, Y);
    if (n < 0 || n >= static_cast<int>(PalCustom.size())) return;
    forms::Step(
        [&] { picGrayscale.SetToolTipText(colour_palettes::CellHint(n, colour_palettes::ColourOf(PalCustom[n]))); });
}

void frmOrvikColorChart::picGrayscale_MouseUp(int Button, int, float X, float Y) {
    if (Button == forms::vbRightButton) return;
    // A release outside the grid (the button pressed inside) picks nothing.
    const int n = colour_grid::EntryAt(colour_grid::Grid256, X, Y);
    // A negative index means no cell was hit, and the size check keeps the index within the table.
    if (n < 0 || n >= static_cast<int>(PalCustom.size())) return;
    HandOverPick(colour_palettes::ColourOf(PalCustom[n]), picGrayscaleSelected);
}

void frmOrvikColorChart::picGrayscaleSelected_MouseUp(int, int, float, float) {
    ShowColorInformation(picGrayscaleSelected.BackColor & 0xFFFFFF);
}

// SavePaletteFile writes PalCustom, which holds the ramp here. A successful save also moves the
// remembered palette folder.
void frmOrvikColorChart::imgSaveGrayScaleColorChart_Click() { SavePaletteFile(); }
