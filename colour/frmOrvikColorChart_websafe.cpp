// The colour chart's web-safe panel: the 216 web-safe colours, 8 to a row, built at load.
#include "colour/frmOrvikColorChart.h"

#include "app/basOrvikMain_state.h"
#include "app/clsOrvikDialog.h"
#include "colour/colour_grid.h"
#include "colour/colour_palettes.h"
#include "platform/forms/formkit.h"

// Fills PalWebSafe, draws it on its own grid, and serves the hover hints, picks and saves from
// that table. The table is separate from PalCustom, so work on the custom or grey panel leaves
// these colours alone. It has to be filled here before the other methods have colours to show or
// write.
void frmOrvikColorChart::DrawWebSafePalette() {
    PalWebSafe = colour_palettes::WebSafe();
    std::vector<uint32_t> colours;
    for (const Entry& e : PalWebSafe) colours.push_back(colour_palettes::ColourOf(e));
    colour_grid::Draw(picWebSafePalette, colour_grid::GridWebSafe, colours, {true, true, true, 0x808080});
}

void frmOrvikColorChart::picWebSafePalette_MouseMove(int, int, float X, float Y) {
    const int n = colour_grid::EntryAt(colour_grid::GridWebSafe, X, Y);
    if (n < 0 || n >= static_cast<int>(PalWebSafe.size())) return;
    forms::Step([&] {
        picWebSafePalette.SetToolTipText(colour_palettes::CellHint(n, colour_palettes::ColourOf(PalWebSafe[n])));
    });
}

void frmOrvikColorChart::picWebSafePalette_MouseUp(int, int, float X, float Y) {
    const int n = colour_grid::EntryAt(colour_grid::GridWebSafe, X, Y);
    // With 216 colours the last valid index is 215; a cell beyond that, or a point off the grid,
    // picks nothing.
    if (n < 0 || n >= static_cast<int>(PalWebSafe.size())) return;
    HandOverPick(colour_palettes::ColourOf(PalWebSafe[n]), picWebSafeSelected);
}

void frmOrvikColorChart::picWebSafeSelected_MouseUp(int, int, float, float) {
    ShowPaletteColorValues(picWebSafeSelected.BackColor & 0xFFFFFF);
}

void frmOrvikColorChart::imgSaveWebSafeColorChart_Click() {
    // This save starts in the program's folder; it neither uses nor moves the remembered palette folder.
    std::string path;
    forms::Step([&] {
        basOrvikMain::CommonDialog.ShowSave(this, path, "Palette file (*.pal)|*.pal|", "pal", -1, "", 1,
                                            basOrvikMain::ProgramFolder);
    });
    // No path, no file: nothing is written.
    if (path.empty()) return;
    // The result needs no check here, since WritePaletteFile reports a failed write to the user
    // itself.
    WritePaletteFile(path, PalWebSafe);
}
