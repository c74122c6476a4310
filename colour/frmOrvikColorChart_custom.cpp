// The colour chart's custom palette panel: 256 cells, edited one by one through the colour
// dialog, sorted, started anew, loaded from and saved to palette files.
#include "colour/frmOrvikColorChart.h"

#include <fstream>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/clsOrvikDialog.h"
#include "colour/colour_grid.h"
#include "colour/colour_palettes.h"
#include "colour/palette_file.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

constexpr const char* kPaletteFilter = "Palette file (*.pal)|*.pal|";

// The folder the file dialogs start in: the remembered one, when there is one. A save without
// one starts in the program's folder.
std::string StartFolder() { return basOrvikMain::PaletteFolder; }
std::string SaveStartFolder() {
    return basOrvikMain::PaletteFolder.empty() ? basOrvikMain::ProgramFolder : basOrvikMain::PaletteFolder;
}

// The folder of a chosen path without its trailing "/" (the root stays "/").
std::string FolderOf(const std::string& path) {
    std::string folder = basOrvikMain::GetPathPart(path, 3);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A file name of more than 15 characters is cut to 15 and "...".
std::string ShownName(const std::string& path) {
    const std::string name = basOrvikMain::GetPathPart(path, 5);
    return name.size() > 15 ? name.substr(0, 15) + "..." : name;
}

}  // namespace

void frmOrvikColorChart::NewPalette() {
    PalCustom.assign(256, Entry{255, 255, 255});
    lblCustomPaletteFileName.SetCaption("");
    DrawCustomPalette();
}

void frmOrvikColorChart::SortPalette() {
    colour_palettes::SortDescending(PalCustom);
    DrawCustomPalette();
}

void frmOrvikColorChart::DrawCustomPalette() {
    std::vector<uint32_t> colours;
    for (const Entry& e : PalCustom) colours.push_back(colour_palettes::ColourOf(e));
    colour_grid::Draw(picCustom, colour_grid::Grid256, colours, {true, true, true, 0x808080});
}

void frmOrvikColorChart::imgNewPalCustom_Click() { NewPalette(); }
void frmOrvikColorChart::imgSortPalCustom_Click() { SortPalette(); }
void frmOrvikColorChart::imgSavePalCustom_Click() { SavePaletteFile(); }

void frmOrvikColorChart::imgLoadPalCustom_Click() {
    std::string path;
    forms::Step(
        [&] { basOrvikMain::CommonDialog.ShowOpen(this, path, kPaletteFilter, 0, -1, 0, 0, 1, StartFolder()); });
    if (path.empty() || !LoadPaletteFile(path)) return;
    basOrvikMain::PaletteFolder = FolderOf(path);
    lblCustomPaletteFileName.SetCaption(ShownName(path));
}

bool frmOrvikColorChart::LoadPaletteFile(const std::string& path) {
    // The reader fills a table of its own: a file that fails leaves the palette as it was.
    palette_file::Table table{};
    const palette_file::Result read = palette_file::Read(path, table);
    if (!read) {
        // Every refusal is told: which file, and what in it.
        forms::MsgBox(palette_file::Message(read, path), forms::vbOKOnly, basic::MessageTitle);
        return false;
    }
    PalCustom.assign(table.size(), Entry{});
    for (size_t i = 0; i < table.size(); ++i) PalCustom[i] = {table[i].r, table[i].g, table[i].b};
    forms::Step([this] { DrawCustomPalette(); });
    return true;
}

bool frmOrvikColorChart::SavePaletteFile() {
    std::string path;
    forms::Step(
        [&] { basOrvikMain::CommonDialog.ShowSave(this, path, kPaletteFilter, "pal", -1, "", 1, SaveStartFolder()); });
    if (path.empty()) return false;
    if (!WritePaletteFile(path, PalCustom)) return false;
    // Only a save that happened moves the remembered folder.
    basOrvikMain::PaletteFolder = FolderOf(path);
    return true;
}

bool frmOrvikColorChart::WritePaletteFile(const std::string& path, const std::vector<Entry>& table) {
    std::vector<palette_file::Rgb> entries;
    for (const Entry& e : table) {
        const uint32_t c = colour_palettes::ColourOf(e);
        entries.push_back({uint8_t(c & 255), uint8_t((c >> 8) & 255), uint8_t((c >> 16) & 255)});
    }
    const palette_file::Result written = palette_file::Write(path, entries);
    if (!written)
        forms::MsgBox(palette_file::Message(written, path), forms::vbOKOnly | forms::vbExclamation,
                      basic::MessageTitle);
    return bool(written);
}

int32_t frmOrvikColorChart::lineCount(const std::string& inFileSpec) {
    std::ifstream in(inFileSpec, std::ios::binary);
    int32_t pairs = 0;
    char previous = 0, c = 0;
    while (in.get(c)) {
        if (previous == '\r' && c == '\n') ++pairs;
        previous = c;
    }
    return pairs + 1;
}

void frmOrvikColorChart::picCustom_MouseMove(int, int, float X, float Y) {
    const int n = colour_grid::EntryAt(colour_grid::Grid256, X, Y);
    if (n < 0 || n >= static_cast<int>(PalCustom.size())) return;
    forms::Step(
        [&] { picCustom.SetToolTipText(colour_palettes::CellHint(n, colour_palettes::ColourOf(PalCustom[n]))); });
}

void frmOrvikColorChart::picCustom_MouseUp(int Button, int, float X, float Y) {
    // A release outside the grid (the button pressed inside) changes and picks nothing.
    const int n = colour_grid::EntryAt(colour_grid::Grid256, X, Y);
    if (n < 0 || n >= static_cast<int>(PalCustom.size())) return;
    if (Button == forms::vbRightButton) {
        int32_t colour = 0;
        int32_t chosen = -1;
        forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
        if (chosen < 0) return;
        const uint32_t c = static_cast<uint32_t>(chosen);
        PalCustom[n] = {int32_t(c & 255), int32_t((c >> 8) & 255), int32_t((c >> 16) & 255)};
        forms::Step([this] { DrawCustomPalette(); });
    }
    HandOverPick(colour_palettes::ColourOf(PalCustom[n]), picColorToUseCustom);
}

void frmOrvikColorChart::picColorToUseCustom_MouseUp(int, int, float, float) {
    ShowPaletteColorValues(picColorToUseCustom.BackColor & 0xFFFFFF);
}

void frmOrvikColorChart::ShowPaletteColorValues(uint32_t colour) {
    forms::MsgBox(colour_palettes::ValuesText(colour), forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
}
