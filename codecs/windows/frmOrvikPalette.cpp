// The palette viewer: its window, the swatch grid and the hovered entry's tool tip.
#include "codecs/windows/frmOrvikPalette.h"

#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/basic/titles.h"

#include <cmath>

frmOrvikPalette::frmOrvikPalette() {
    Name = "frmOrvikPalette";
    SetCaption("Palette");
    forms::DialogFrame(*this, 3);
    BackColor = gdi::colour::kLightGrey;
    SetScaleMode(forms::vbPixels);
    SetWidth(3210);
    SetHeight(5910);

    picPalette.Move(180, 180, 2865, 5175);
    picPalette.BackColor = gdi::colour::kLightGrey;
    picPalette.AutoRedraw = true;
    picPalette.SetScaleMode(forms::vbPixels);
    picPalette.Cls();

    cmdExit.Move(1050, 5370, 1095, 375);
    cmdExit.SetCaption("O K");
    // The classic frame leaves 5910 twips a client too low for the button: the window grows to
    // hold it whole, with the picture's margin below it.
    const int below = forms::TwipsToPixels(cmdExit.Top() + cmdExit.Height() + picPalette.Top());
    if (InnerHeightPixels() < below) SetClientSizePixels(InnerWidthPixels(), below);

    picPalette.MouseMove.Connect([this](int b, int s, float x, float y) { picPalette_MouseMove(b, s, x, y); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
}

void frmOrvikPalette::ShowFor(clsDIB* image) {
    frmOrvikPalette& f = forms::Default<frmOrvikPalette>();
    f.Image = image;
    f.Show(forms::Modal);
}

void frmOrvikPalette::Form_Load() {
    GridColumns = 8;
    GridRows = 32;
    CellWidth = picPalette.InnerWidthPixels() / GridColumns;
    CellHeight = picPalette.InnerHeightPixels() / GridRows;
    // The box fits the grid exactly; its sunken border lies outside the cells.
    picPalette.ResizeInnerPixels(GridColumns * CellWidth, GridRows * CellHeight);
    picPalette.Cls();
}

void frmOrvikPalette::Form_Activate() {
    try {
        DIBcopy.ClearUp();
        clsDIB* image = Image;
        if (image && image->DIBhDIB() &&
            DIBcopy.CreateBlankDIB(image->DIBWidth(), image->DIBHeight(), 32, 0xFFFFFF, false, true))
            DIBcopy.PaintFromDIBtoDIB(*image, DIBcopy);
        // Without an image the scan finds nothing and the count stays 0.
        cPal.ClearUp();
        if (DIBcopy.DIBhDIB()) cPal.CreatePalette256(DIBcopy, 256);
        ColorCount = cPal.MaxCount();
    } catch (...) {
        ColorCount = 0;
    }
    if (ColorCount < 1 || ColorCount > 256) {
        cPal.ClearUp();
        DIBcopy.ClearUp();
        forms::MsgBox("Failed to obtain color palette for current image", forms::vbOKOnly, basic::MessageTitle);
        forms::Unload(*this);
        return;
    }
    PaletteBytes.assign(1024, 0);
    cPal.GetPaletteFromPAL(PaletteBytes);
    cPal.ClearUp();
    DIBcopy.ClearUp();
    DrawPaletteGrid();
}

void frmOrvikPalette::DrawPaletteGrid() {
    // One scale unit is one cell, so mouse positions arrive in cells.
    picPalette.Scale(0, 0, GridColumns, GridRows);
    if (PaletteBytes.size() / 4 != 256) {
        forms::MsgBox("Failed to obtain the color palette.", forms::vbOKOnly);
        forms::Unload(*this);
        return;
    }
    try {
        gdi::HDC dc = picPalette.hDC();
        if (!dc) return;
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c) {
                const size_t k = size_t(GridColumns * r + c) * 4;
                const gdi::COLORREF colour = gdi::COLORREF(PaletteBytes[k + 2]) |
                                             gdi::COLORREF(PaletteBytes[k + 1]) << 8 |
                                             gdi::COLORREF(PaletteBytes[k]) << 16;
                // One-pixel margins keep the grey back colour as grid lines.
                const gdi::RECT rc{c * CellWidth + 1, r * CellHeight + 1, (c + 1) * CellWidth - 1,
                                   (r + 1) * CellHeight - 1};
                gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
                if (!brush) return;
                gdi::FillRect(dc, &rc, brush);
                gdi::DeleteObject(brush);
            }
        picPalette.SetPicture(picPalette.Image());
        picPalette.Refresh();
    } catch (...) {
        // A palette that cannot be drawn keeps its last picture.
    }
}

void frmOrvikPalette::picPalette_MouseMove(int Button, int Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    // Positions outside the grid give indices whose components cannot be read: they stay 0.
    const double fx = std::trunc(double(X)), fy = std::trunc(double(Y));
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6) return;
    const int64_t index = int64_t(fx) + int64_t(GridColumns) * int64_t(fy);
    auto component = [&](int64_t at) -> uint8_t {
        return at >= 0 && at < int64_t(PaletteBytes.size()) ? PaletteBytes[size_t(at)] : 0;
    };
    const uint8_t blue = component(4 * index), green = component(4 * index + 1), red = component(4 * index + 2);
    const uint32_t colour = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
    const std::string hex = "h" + basic::Hex(colour);
    if (index < ColorCount)
        picPalette.SetToolTipText("Pos: " + std::to_string(index) + "    " + hex + "    RGB(" + std::to_string(red) +
                                  ", " + std::to_string(green) + ", " + std::to_string(blue) + ") ");
    else
        picPalette.SetToolTipText("Pos: " + std::to_string(index) + "    (Outside range of colors used)");
}

void frmOrvikPalette::cmdExit_Click() { forms::Unload(*this); }

void frmOrvikPalette::Form_Unload(int& Cancel) {
    (void)Cancel;
    Image = nullptr;
    DIBcopy.ClearUp();
    cPal.ClearUp();
    PaletteBytes.clear();
    PaletteBytes.shrink_to_fit();
}
