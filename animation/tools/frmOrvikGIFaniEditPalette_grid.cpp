// The palette editor's grid and the edits of single entries on it: selecting and reading an
// entry, recolouring an entry, showing, recolouring and moving the transparent entry, and adding
// an entry.
#include "animation/tools/frmOrvikGIFaniEditPalette.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

const char* const kGridCrLf = "\r\n";

void GridTell(const std::string& text, int icon = 0) {
    forms::MsgBox(text, forms::vbOKOnly | icon, frmOrvikGIFaniEditPalette::BoxTitle);
}

// Gives true only for a Yes, so callers can put it in front of the first write to the GIF and
// simply return on any other answer.
bool GridAsk(const std::string& question) {
    return forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, frmOrvikGIFaniEditPalette::BoxTitle) ==
           forms::vbYes;
}

std::string GridRGBText(int r, int g, int b) {
    return "RGB(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
}

}  // namespace

using forms::Step;

// Whole pixels per cell come first, then the picture is cut down to an exact multiple of them. An
// inner width of 165 pixels gives 165 / 8 = 20 per cell and a new width of 160; without the cut,
// the last 5 pixels would belong to no cell. Drawing, hit testing and the marker share these two
// sizes, so this has to run before any of them.
void frmOrvikGIFaniEditPalette::SetUpGrid() {
    Step([this] {
        CellWidth = int16_t(picPalette.InnerWidthPixels() / GridColumns);
        CellHeight = int16_t(picPalette.InnerHeightPixels() / GridRows);
        picPalette.ResizeInnerPixels(GridColumns * CellWidth, GridRows * CellHeight);
        shpSelect.Move(0, 0, forms::PixelsToTwips(CellWidth), forms::PixelsToTwips(CellHeight));
        shpSelect.SetVisible(true);
    });
}

// Moves only the marker. SelectedEntry is left as it is, so a caller that means to select the
// entry must set that too.
void frmOrvikGIFaniEditPalette::MoveSelection(int inEntry) {
    int x = 0, y = 0;
    basGIFaniPaletteGrid::CellCorner(inEntry, GridColumns, CellWidth, CellHeight, x, y);
    shpSelect.Move(forms::PixelsToTwips(x), forms::PixelsToTwips(y));
}

void frmOrvikGIFaniEditPalette::ShowTransparencyLine() {
    const int n = CurrentFrame;
    if (WorkGIF->FrameUseTransparentColor(n)) {
        // Red sits in the lowest byte, green in the next and blue in the third, so 0x0080FF reads
        // as RGB(255, 128, 0).
        const uint32_t c = WorkGIF->FrameTransparentColor(n);
        cmdTranspColor.BackColor = c;
        lblTranspColor.SetCaption("Transparent color:  " + GridRGBText(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) +
                                  "    At index  " + std::to_string(WorkGIF->FrameTransparentColorIndex(n)));
    } else {
        lblTranspColor.SetCaption("  (No transparent color)");
    }
}

// Refills Palette from the chosen frame and then draws from it. The readouts, the range checks on
// SelectedEntry and the delete swatches read Palette and not the GIF, so an edit has to come
// through here before they show the new colours or count.
void frmOrvikGIFaniEditPalette::DrawPaletteGrid() {
    if (!WorkGIF) return;
    // List positions count from 0 and frames from 1. With nothing chosen the list index of -1
    // gives frame 0, which the range check turns away.
    const int n = cboFrame.ListIndex() + 1;
    if (n < 1 || n > WorkGIF->FramesCount()) return;
    const bool global = basGIFaniPaletteGrid::UsesGlobalPalette(*WorkGIF, n);
    Step([&] { basGIFaniPaletteGrid::ReadFramePalette(*WorkGIF, n, Palette); });
    lblPaletteType.SetCaption(std::string(global ? "Global palette - Frame " : "Local palette - Frame ") +
                              std::to_string(n));
    lblEntries.SetCaption(std::to_string(PaletteEntries()) + " entries.   " +
                          basGIFaniPaletteGrid::DepthText(PaletteEntries()));
    Step([&] { ShowTransparencyLine(); });
    Step([&] { basGIFaniPaletteGrid::Draw(picPalette, Palette, GridColumns, CellWidth, CellHeight); });
}

void frmOrvikGIFaniEditPalette::ShowClickReadout(int n) {
    // Palette has 256 slots, so the test against 255 keeps the array access below in range
    // whatever the entry count says. A slot past the count is reported as outside even though it
    // exists.
    if (n < 0 || n >= PaletteEntries() || n > 255) {
        lblPalette.SetCaption("Index  " + std::to_string(n) + "   (Outside applicable palette entries) ");
        return;
    }
    const auto& c = Palette.RGB[size_t(n)];
    lblPalette.SetCaption("Index  " + std::to_string(n) + "  h" + basGIFaniPaletteGrid::HexColour(c[0], c[1], c[2]) +
                          "  " + GridRGBText(c[0], c[1], c[2]));
}

void frmOrvikGIFaniEditPalette::picPalette_MouseMove(int, int, float X, float Y) {
    const int i = basGIFaniPaletteGrid::HitTest(X, Y, GridColumns, GridRows, CellWidth, CellHeight);
    // Between or beside cells the last tooltip text stays.
    if (i < 0) return;
    picPalette.SetToolTipText(basGIFaniPaletteGrid::HoverText(Palette, i));
}

// A release on the grid means different things by panel. With the edit panel, any button selects
// the entry, the right button also recolours it, and Ctrl with the right button opens the delete
// panel. With the delete panel, the left button picks the entry to delete and another button its
// replacement, and SelectedEntry is not touched.
void frmOrvikGIFaniEditPalette::picPalette_MouseUp(int Button, int Shift, float X, float Y) {
    if (Busy != 0 || !GridShown()) return;
    forms::DoEvents();
    const int hit = basGIFaniPaletteGrid::HitTest(X, Y, GridColumns, GridRows, CellWidth, CellHeight);
    // Off the grid (a button held on it and released beside it) no entry is hit.
    if (hit >= 0) MoveSelection(hit);
    const bool inside = hit >= 0 && hit < PaletteEntries();
    const bool left = Button == forms::vbLeftButton;
    if (!DeletePanelShown()) {
        if (!inside) {
            // Off the grid the readout names the nearest cell.
            int shown = hit;
            if (shown < 0) {
                const int col = std::clamp(basic::CLng(X) / std::max<int>(1, CellWidth), 0, GridColumns - 1);
                const int row = std::clamp(basic::CLng(Y) / std::max<int>(1, CellHeight), 0, GridRows - 1);
                // With cells of 10 x 10 pixels, a release at X = 95, Y = 25 gives column 9, held
                // to 7, and row 2, so the readout names 2 * 8 + 7 = 23. The divisors are kept at 1
                // or more, so cells that have no size yet cannot cause a division by zero.
                shown = row * GridColumns + col;
            }
            lblPalette.SetCaption("Index  " + std::to_string(shown) + "   (Outside applicable palette entries) ");
            // -1 stands for no selection; SelectionUsable and cmdChangeColor_Click refuse it, so
            // an edit cannot fall back on the entry chosen before.
            SelectedEntry = -1;
            return;
        }
        ShowClickReadout(hit);
        SelectedEntry = hit;
        if (Button != forms::vbRightButton) return;
        if (Shift & forms::vbCtrlMask) {
            fraOperationType[0].SetVisible(false);
            fraOperationType[1].SetVisible(true);
            // Remembers which frame was showing when the delete panel opened, because the indexes
            // picked there have a meaning only for that frame's palette.
            DeleteChoicesFrameIndex = cboFrame.ListIndex();
            return;
        }
        const bool transparentEntry =
            WorkGIF->FrameUseTransparentColor(CurrentFrame) && hit == WorkGIF->FrameTransparentColorIndex(CurrentFrame);
        // Both end with the frame view and the film strip refreshed.
        if (transparentEntry)
            RecolourTransparentEntry();
        else
            RecolourEntry(hit);
        return;
    }
    const int k = left ? 0 : 1;
    if (inside) {
        lblIndexToDelete[k].SetCaption(std::to_string(hit));
        picColorToDelete[k].BackColor = Palette.Colour(hit);
    } else {
        // An empty caption is how cmdDeleteColor_Click recognises that this choice has not been
        // made, so a click outside the entries takes the choice back.
        lblIndexToDelete[k].SetCaption("");
        picColorToDelete[k].BackColor = 0xC0C0C0;
    }
    picColorToDelete[k].Cls();
    cboFrame_Click();
    Step([this] { Preview.DrawFilmThumbnails(1); });
}

void frmOrvikGIFaniEditPalette::ClearAnswer() {
    if (!Request) return;
    Request->changed = false;
    Request->paletteEdited = false;
}

// Called after the edit has gone through, not before, so a cancelled dialog or a failed call
// leaves the answer alone. An empty argument keeps the earlier paletteEdited value, while false
// overwrites an earlier true. The button enabled at the end is Restore.
void frmOrvikGIFaniEditPalette::MarkChanged(std::optional<bool> inPaletteEdited) {
    AnimationChanged = -1;
    if (Request) {
        Request->changed = true;
        if (inPaletteEdited) Request->paletteEdited = *inPaletteEdited;
    }
    cmdOperation[4].SetEnabled(true);
}

// The dialog object is made on first use and kept for later calls. On cancel the three outputs
// keep their values, and callers must return without using them.
bool frmOrvikGIFaniEditPalette::PickColour(int16_t& red, int16_t& green, int16_t& blue) {
    if (!ColorDialog) ColorDialog = std::make_unique<clsOrvikDialog>();
    int32_t colour = 0;
    const int32_t chosen = ColorDialog->ShowColor(this, colour, -1, 0);
    // A colour fills at most 24 bits and so is never negative, which leaves negative values free
    // to mean cancelled.
    if (chosen < 0) return false;
    red = int16_t(chosen & 0xFF);
    // For 0x3264C8 the low byte gives red 200, 0x6400 / 256 gives green 100 and 0x320000 / 65536
    // gives blue 50.
    green = int16_t((chosen & 0xFF00) / 256);
    blue = int16_t((chosen & 0xFF0000) / 65536);
    return true;
}

// Recolours entry n, which the caller has already checked against the entry count. The transparent
// entry is handed over to RecolourTransparentEntry, which asks for confirmation first. On the
// global palette one change reaches each frame without a local palette; on a local palette it
// stays with the current frame.
void frmOrvikGIFaniEditPalette::RecolourEntry(int n) {
    if (WorkGIF->FrameUseTransparentColor(CurrentFrame) && n == WorkGIF->FrameTransparentColorIndex(CurrentFrame)) {
        RecolourTransparentEntry();
        return;
    }
    int16_t r = 0, g = 0, b = 0;
    if (!PickColour(r, g, b)) return;
    clsGIF& gif = *WorkGIF;
    if (basGIFaniPaletteGrid::UsesGlobalPalette(gif, CurrentFrame)) {
        gif.GlobalPaletteR_G_B_Change(n, r, g, b);
        // Frames on the global palette hold their own copy of it, so without this loop they would
        // go on showing the old colour.
        for (int f = 1; f <= gif.FramesCount(); ++f)
            if (!gif.LocalPaletteUsed(f)) gif.UpdateLocalPalettePerGlobal(f);
    } else {
        gif.LocalPaletteR_G_B_Change(CurrentFrame, n, r, g, b);
        gif.UpdateLocalPalettePerLocal(CurrentFrame);
    }
    DrawPaletteGrid();
    cboFrame_Click();
    Step([this] { Preview.DrawFilmThumbnails(1); });
    MarkChanged(true);
}

void frmOrvikGIFaniEditPalette::RecolourTransparentEntry() {
    clsGIF& gif = *WorkGIF;
    if (!gif.FrameUseTransparentColor(CurrentFrame)) {
        GridTell("Current frame does not have transparent color");
        return;
    }
    int16_t r = 0, g = 0, b = 0;
    if (!PickColour(r, g, b)) return;
    // The colour is picked before the question is asked, and nothing is written until both are
    // through, so backing out at either point leaves the GIF as it was.
    const int t = gif.FrameTransparentColorIndex(CurrentFrame);
    if (basGIFaniPaletteGrid::UsesGlobalPalette(gif, CurrentFrame)) {
        if (!GridAsk(std::string("Current frame uses global palette.  Change transparent color of global palette?") + kGridCrLf +
                 kGridCrLf))
            return;
        gif.GlobalPaletteR_G_B_Change(t, r, g, b);
        // Every frame on the global palette keeps a copy of it: all of them take the new colour.
        for (int f = 1; f <= gif.FramesCount(); ++f)
            if (!gif.LocalPaletteUsed(f)) gif.UpdateLocalPalettePerGlobal(f);
    } else {
        if (!GridAsk(std::string("Current frame uses local palette.  Change transparent color of local palette?") + kGridCrLf +
                 kGridCrLf))
            return;
        gif.LocalPaletteR_G_B_Change(CurrentFrame, t, r, g, b);
        // The frame's mask is redone for index t after its colour has changed; the index itself
        // stays the same.
        gif.FrameMask(CurrentFrame, uint8_t(t));
    }
    cmdTranspColor.BackColor = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    // The grid must be drawn before ShowTransparentEntry, whose readout takes the colour from the
    // Palette that this call refills. The other way round it would report the old colour.
    DrawPaletteGrid();
    ShowTransparentEntry();
    MarkChanged(true);
    cboFrame_Click();
    Step([this] { Preview.DrawFilmThumbnails(1); });
}

// Selects the transparent entry and reads it out. The frame must have transparency on, since the
// index is used here without a test; the callers check that beforehand.
void frmOrvikGIFaniEditPalette::ShowTransparentEntry() {
    const int t = WorkGIF->FrameTransparentColorIndex(CurrentFrame);
    MoveSelection(t);
    SelectedEntry = t;
    forms::DoEvents();
    const auto& c = Palette.RGB[size_t(t)];
    lblPalette.SetCaption("Index  " + std::to_string(t) + "  h" + basGIFaniPaletteGrid::HexColour(c[0], c[1], c[2]) +
                          "  " + GridRGBText(c[0], c[1], c[2]));
}

void frmOrvikGIFaniEditPalette::cmdTranspColor_Click() {
    if (Busy != 0 || !GridShown() || !WorkGIF->FrameUseTransparentColor(CurrentFrame)) return;
    ShowTransparentEntry();
}

// Index 0 recolours the transparent entry. Otherwise the selected entry takes over the transparent
// role: indexes and masks change but no palette colour does, which is why the work is marked
// changed without a word on the palette.
void frmOrvikGIFaniEditPalette::cmdChangeTranspColor_Click(int Index) {
    if (Busy != 0 || !GridShown()) return;
    if (Index == 0) {
        RecolourTransparentEntry();
        return;
    }
    clsGIF& gif = *WorkGIF;
    if (!gif.FrameUseTransparentColor(CurrentFrame)) {
        GridTell("Current frame does not have transparent color");
        return;
    }
    if (!SelectionUsable()) return;
    if (SelectedEntry == gif.FrameTransparentColorIndex(CurrentFrame)) {
        GridTell("Current position is already the transparent color index", forms::vbExclamation);
        return;
    }
    int16_t r = 0, g = 0, b = 0;
    // SelectionUsable has just shown the entry to lie within the palette, so it fits in a byte.
    const uint8_t sel = uint8_t(SelectedEntry);
    if (basGIFaniPaletteGrid::UsesGlobalPalette(gif, CurrentFrame)) {
        if (!GridAsk(std::string("Current frame uses global palette.  Change transparent color of global palette ") +
                 "to that of current index on palette." + kGridCrLf + kGridCrLf))
            return;
        // On the global palette the new index goes to the frames that share it and already have
        // transparency; opaque frames stay opaque. The index is stored and the mask redone
        // together, so that the two agree in each frame.
        for (int f = 1; f <= gif.FramesCount(); ++f)
            if (!gif.LocalPaletteUsed(f) && gif.FrameUseTransparentColor(f)) {
                gif.FrameTransparentColorIndex(f, sel);
                gif.FrameMask(f, sel);
            }
        gif.GlobalPaletteR_G_B_Get(sel, r, g, b);
    } else {
        if (!GridAsk(std::string("Current frame uses local palette.  Change transparent color of local palette ") +
                 "to that of current index on palette." + kGridCrLf + kGridCrLf))
            return;
        gif.FrameTransparentColorIndex(CurrentFrame, sel);
        gif.FrameMask(CurrentFrame, sel);
        gif.LocalPaletteR_G_B_Get(CurrentFrame, sel, r, g, b);
    }
    // Each part is cut to one byte before shifting, because a negative int16_t would otherwise
    // spread its sign bits over the other colours.
    cmdTranspColor.BackColor = uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
    DrawPaletteGrid();
    ShowTransparentEntry();
    MarkChanged(std::nullopt);
    cboFrame_Click();
    Step([this] { Preview.DrawFilmThumbnails(1); });
}

// Tells the user why an edit of the selection cannot go ahead. The selection can outlive the
// palette it was made on: entry 20 chosen in a frame of 32 entries is outside once a frame of 16
// is drawn. An empty palette refuses even the starting selection of 0, since 0 >= 0.
bool frmOrvikGIFaniEditPalette::SelectionUsable() {
    if (SelectedEntry >= PaletteEntries()) {
        GridTell("Currently selected index is outside the palette entries.");
        return false;
    }
    if (SelectedEntry < 0) {
        GridTell("No currently selected index yet.");
        return false;
    }
    return true;
}

void frmOrvikGIFaniEditPalette::cmdChangeColor_Click() {
    if (Busy != 0 || !GridShown()) return;
    if (SelectedEntry < 0 || SelectedEntry >= PaletteEntries()) {
        GridTell("Current index outside palette entries.");
        return;
    }
    RecolourEntry(SelectedEntry);
}

void frmOrvikGIFaniEditPalette::cmdAddEntry_Click() {
    if (Busy != 0 || !GridShown()) return;
    forms::DoEvents();
    const int N = PaletteEntries();
    if (N >= 256) {
        GridTell(std::string("There are already 256 entries in current palette.") + kGridCrLf +
                 "(You may change colors of indices.)" + kGridCrLf,
             forms::vbInformation);
        return;
    }
    // A GIF colour table has a power of two of slots, so these counts are exactly full. The 17th
    // entry needs 5 bits per pixel where 16 needed 4, hence the question; going from 17 to 18
    // stays within 5 bits and passes without one. The full 256 has been turned away above.
    if (N == 2 || N == 4 || N == 8 || N == 16 || N == 32 || N == 64 || N == 128) {
        if (!GridAsk("Current palette has been defined to have a max of " + std::to_string(N) + " entries." + kGridCrLf +
                 "Adding an extra entry would result in change in BPP.  (You may" + kGridCrLf +
                 "change colors within current bound of entries instead)." + kGridCrLf + kGridCrLf + "Proceed still?"))
            return;
    }
    int16_t r = 0, g = 0, b = 0;
    if (!PickColour(r, g, b)) return;
    clsGIF& gif = *WorkGIF;
    if (basGIFaniPaletteGrid::UsesGlobalPalette(gif, CurrentFrame)) {
        // A refused addition returns before the redraw and MarkChanged, so the work does not count
        // as changed.
        if (!gif.AddGlobalPaletteEntry(uint8_t(r), uint8_t(g), uint8_t(b))) {
            GridTell("Failed to add color entry for frames using global palette.");
            return;
        }
    } else if (!gif.AddLocalPaletteEntry(CurrentFrame, uint8_t(r), uint8_t(g), uint8_t(b))) {
        GridTell("Failed to add color to current palette.");
        return;
    }
    // Brings the new count into Palette; until then PaletteEntries gives the old one and the added
    // entry cannot be selected.
    DrawPaletteGrid();
    MarkChanged(true);
}
