// The palette viewer: the colours of its opener's image as 8 x 32 swatches in the
// order a first-come scan meets them, with the hovered entry's position and values in a tool tip.
#pragma once

#include "codecs/clsPal.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

#include <cstdint>
#include <string>
#include <vector>

class frmOrvikPalette : public forms::Form {
public:
    forms::PictureBox picPalette{*this};
    forms::CommandButton cmdExit{*this};

    frmOrvikPalette();

    // The image whose colours it shows, handed by the opener and dropped at unload; nullptr or
    // an empty bitmap means no image.
    clsDIB* Image = nullptr;
    // Shows the default instance modally for image.
    static void ShowFor(clsDIB* image);

    int GridColumnsValue() const { return GridColumns; }
    int GridRowsValue() const { return GridRows; }
    int CellWidthValue() const { return CellWidth; }
    int CellHeightValue() const { return CellHeight; }
    int32_t ColorCountValue() const { return ColorCount; }
    const std::vector<uint8_t>& PaletteBytesValue() const { return PaletteBytes; }

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void picPalette_MouseMove(int Button, int Shift, float X, float Y);
    void cmdExit_Click();
    void DrawPaletteGrid();

    int GridColumns = 8;
    int GridRows = 32;
    int CellWidth = 0, CellHeight = 0;
    int32_t ColorCount = 0;
    std::vector<uint8_t> PaletteBytes;
    clsDIB DIBcopy;
    clsPal cPal;
};
