// The frame editor's palette panel: a grid of 256 swatches showing the frame's palette or a
// custom JASC-PAL palette, from which a click takes the drawing colour; the transparent-colour
// box; the colour dialog; the folder of the last palette file, kept in the settings file.
#include "animation/frmOrvikGIFaniEditImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_settings.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

namespace {

constexpr size_t LineBlockBytes = 10240;
constexpr int PaletteFileLines = 259;  // the header's three lines and 256 colours

uint32_t TableColor(const frmOrvikGIFaniEditImage::PaletteTable& t, int k) {
    return uint32_t(t[0][k] & 255) | uint32_t(t[1][k] & 255) << 8 | uint32_t(t[2][k] & 255) << 16;
}

// A colour component of a palette file: a decimal number (sign and fraction allowed, rounded
// halves to even, as CInt rounds) that fits 16 bits. False for anything else.
bool ParseComponent(const std::string& s, int16_t& out) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0 || i != s.size()) return false;
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    if (errno != 0) return false;
    bool overflow = false;
    out = basic::CInt(v, &overflow);
    return !overflow;
}

bool StartsWithFloppyLetter(const std::string& folder) {
    return !folder.empty() && (folder[0] == 'A' || folder[0] == 'a' || folder[0] == 'B' || folder[0] == 'b');
}

}  // namespace

void frmOrvikGIFaniEditImage::WirePalette() {
    picPalette.MouseMove.Connect([this](int b, int s, float x, float y) { picPalette_MouseMove(b, s, x, y); });
    picPalette.MouseUp.Connect([this](int b, int s, float x, float y) { picPalette_MouseUp(b, s, x, y); });
    cmdLoadPal.ForEach([this](forms::CommandButton& c, int i) { c.Click.Connect([this, i] { cmdLoadPal_Click(i); }); });
    cmdPalette256.Click.Connect([this] { cmdPalette256_Click(); });
    picTranspColor.MouseMove.Connect([this](int b, int s, float x, float y) { picTranspColor_MouseMove(b, s, x, y); });
    picTranspColor.MouseUp.Connect([this](int b, int s, float x, float y) { picTranspColor_MouseUp(b, s, x, y); });
}

// ---- The frame's palette and the grid ----

void frmOrvikGIFaniEditImage::LoadFramePalette(int frame) {
    FramePalette = PaletteTable{};
    try {
        clsGIF* g = Animation();
        if (g && frame >= 1 && frame <= g->FramesCount()) {
            const bool local = !g->GlobalPaletteExists() || g->LocalPaletteUsed(frame);
            const int n = std::clamp<int>(local ? g->LocalPaletteEntries(frame) : g->GlobalPaletteEntries(), 0, 256);
            for (int k = 0; k < n; ++k) {
                int16_t r = 0, gr = 0, b = 0;
                if (local)
                    g->LocalPaletteR_G_B_Get(frame, k, r, gr, b);
                else
                    g->GlobalPaletteR_G_B_Get(k, r, gr, b);
                FramePalette[0][k] = r;
                FramePalette[1][k] = gr;
                FramePalette[2][k] = b;
            }
        }
    } catch (...) {
        // A palette that cannot be read keeps the table as far as it got.
    }
    picPalette_MouseUp(forms::vbLeftButton, 0, 1, 1);
}

const frmOrvikGIFaniEditImage::PaletteTable& frmOrvikGIFaniEditImage::ShownPalette() const {
    return cmdLoadPal[0].Enabled() ? CustomPalette : FramePalette;
}

void frmOrvikGIFaniEditImage::DrawPaletteGrid(bool custom, int count) {
    const PaletteTable& t = custom ? CustomPalette : FramePalette;
    const int cw = PaletteCellWidth, ch = PaletteCellHeight;
    picPalette.AutoRedraw = true;
    picPalette.SetPicture(imaging::Picture());
    picPalette.Cls();
    for (int r = 0; r < PaletteRows; ++r)
        for (int c = 0; c < PaletteColumns; ++c) {
            const int k = r * PaletteColumns + c;
            if (k > 255) break;
            const int x = c * cw, y = r * ch;
            // The swatch leaves a one-pixel margin on its left and top, its right and bottom
            // edges excluded; Line BF covers both corners.
            if (cw >= 3 && ch >= 3)
                picPalette.Line(x + 1, y + 1, x + cw - 2, y + ch - 2, k < count ? TableColor(t, k) : 0, true, true);
        }
    picPalette.SetPictureFromImage();
}

int frmOrvikGIFaniEditImage::PaletteCellAt(float X, float Y) const {
    if (PaletteCellWidth < 1 || PaletteCellHeight < 1) return -1;
    const int32_t x = basic::CLng(X), y = basic::CLng(Y);
    const int32_t col = basic::IDiv(x, int32_t(PaletteCellWidth)), row = basic::IDiv(y, int32_t(PaletteCellHeight));
    // The box's margin right of the last column names no swatch.
    if (x < 0 || y < 0 || col >= PaletteColumns || row >= PaletteRows) return -1;
    const int k = row * PaletteColumns + col;
    return k <= 255 ? k : -1;
}

void frmOrvikGIFaniEditImage::picPalette_MouseUp(int Button, int, float X, float Y) {
    if (Busy || !picPalette.HasPicture()) return;
    const int k = PaletteCellAt(X, Y);
    if (k < 0 || Button != forms::vbLeftButton) return;
    try {
        SetDrawingColor(TableColor(ShownPalette(), k));
    } catch (...) {
        // A colour that cannot be taken leaves the drawing colour as it was.
    }
}

void frmOrvikGIFaniEditImage::picPalette_MouseMove(int, int, float X, float Y) {
    if (Busy || !picPalette.HasPicture()) return;
    forms::DoEvents();
    if (!Loaded() || Busy || !picPalette.HasPicture()) return;
    const int k = PaletteCellAt(X, Y);
    if (k < 0) return;
    const PaletteTable& t = ShownPalette();
    const uint32_t c = TableColor(t, k);
    picPalette.SetToolTipText("Pos  " + std::to_string(k) + "    " + "h" + basic::Hex(c) + "     RGB(" +
                              std::to_string(c & 255) + ", " + std::to_string((c >> 8) & 255) + ", " +
                              std::to_string((c >> 16) & 255) + ")");
}

// ---- The two palettes ----

void frmOrvikGIFaniEditImage::cmdLoadPal_Click(int Index) {
    picToolBar.SetFocus();
    if (Index == 0) {
        DrawPaletteGrid(false, 256);
        lblWhichPalette.SetCaption("Frame Palette");
        cmdLoadPal[0].SetEnabled(false);
        picPalette_MouseUp(forms::vbLeftButton, 0, 1, 1);
        return;
    }
    if (Index != 1) return;
    const std::string initDir = PaletteFolder.empty() || StartsWithFloppyLetter(PaletteFolder) ? "" : PaletteFolder;
    std::string fileName;
    const std::string path = basOrvikMain::CommonDialog.ShowOpen(this, fileName, "Palette file (*.pal)|*.pal|", 0, -1,
                                                                 0, 0, 1, initDir, "", "", "");
    if (path.empty() || !LoadCustomPalette(path)) return;
    std::string folder = basOrvikMain::GetPathPart(path, 3);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    PaletteFolder = folder;
    DrawPaletteGrid(true, 256);
    lblWhichPalette.SetCaption("Custom Palette");
    cmdLoadPal[0].SetEnabled(true);
    picPalette_MouseUp(forms::vbLeftButton, 0, 1, 1);
}

bool frmOrvikGIFaniEditImage::LoadCustomPalette(const std::string& path) {
    const int32_t m = lineCount(path);
    std::vector<std::string> lines;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // A line ends at CR or CR LF. Only lines that a CR LF count says are there are read,
        // so a last line without its line break is left out.
        std::string line;
        bool more = in.peek() != std::ifstream::traits_type::eof();
        while (more && int32_t(lines.size()) < m - 1 && int(lines.size()) < PaletteFileLines) {
            line.clear();
            int c;
            while ((c = in.get()) != std::ifstream::traits_type::eof() && c != '\r') line += char(c);
            if (c == '\r' && in.peek() == '\n') in.get();
            lines.push_back(line);
            more = in.peek() != std::ifstream::traits_type::eof();
        }
        if (in.bad()) return false;
    }
    auto lineAt = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    const std::string title = BoxTitle;
    if (lineAt(0) != "JASC-PAL" || lineAt(1) != "0100" || lineAt(2) != "256") {
        forms::MsgBox("File format not recognized.", forms::vbOKOnly, title);
        return false;
    }
    // The colours go into a table of their own: a bad line leaves the custom palette as it was.
    PaletteTable read{};
    for (int k = 0; k < 256; ++k) {
        const std::string s = lineAt(size_t(k) + 3);
        if (s.empty()) continue;
        const std::vector<std::string> parts = basic::Split(s, " ");
        if (parts.size() != 3) continue;
        int16_t rgb[3];
        for (int i = 0; i < 3; ++i)
            if (!ParseComponent(parts[size_t(i)], rgb[i])) {
                forms::MsgBox("File format not recognized.", forms::vbOKOnly, title);
                return false;
            }
        basOrvikMain::ClampRGB(rgb[0], rgb[1], rgb[2]);
        for (int i = 0; i < 3; ++i) read[size_t(i)][size_t(k)] = rgb[i];
    }
    CustomPalette = read;
    return true;
}

// ---- Lines of a text file ----

int16_t frmOrvikGIFaniEditImage::CountLineBreaks(const std::string& text) {
    int16_t n = 0;
    // A CR LF split between two blocks counts in the second.
    if (LineBlockEndedWithCR && !text.empty() && text[0] == '\n') n = 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++n;
    LineBlockEndedWithCR = !text.empty() && text.back() == '\r';
    return n;
}

int32_t frmOrvikGIFaniEditImage::lineCount(const std::string& inFileSpec) {
    // Each file starts afresh: a CR at the end of the previous file is no half of a pair here.
    LineBlockEndedWithCR = false;
    int32_t total = 0;
    try {
        std::ifstream in(inFileSpec, std::ios::binary);
        if (!in) return 1;
        std::string block(LineBlockBytes, '\0');
        while (in) {
            in.read(block.data(), std::streamsize(LineBlockBytes));
            const std::streamsize got = in.gcount();
            if (got <= 0) break;
            // The code page maps CR and LF to themselves: the bytes are counted as they are.
            total += CountLineBreaks(block.substr(0, size_t(got)));
        }
    } catch (...) {
        // A file that cannot be read counts the lines read so far.
    }
    LineBlockEndedWithCR = false;
    return total + 1;
}

// ---- The remembered folder ----

std::string frmOrvikGIFaniEditImage::ReadPaletteFolder() {
    try {
        const std::string s = basINI::ReadINI(basINI::SectionLastFolder, basINI::KeyLastFolderPALGIFani, "",
                                              basINI::SettingsFileSpec());
        if (!s.empty() && basOrvikMain::DirExists(s)) return s;
    } catch (...) {
        // A settings file that cannot be read gives no folder.
    }
    return std::string();
}

void frmOrvikGIFaniEditImage::WritePaletteFolder(const std::string& folder) {
    try {
        basINI::WriteINI(basINI::SectionLastFolder, basINI::KeyLastFolderPALGIFani, folder, basINI::SettingsFileSpec());
    } catch (...) {
        // A folder that cannot be written keeps the one remembered before.
    }
}

// ---- The colour dialog and the transparent colour ----

void frmOrvikGIFaniEditImage::cmdPalette256_Click() {
    picToolBar.SetFocus();
    int32_t color = 0;
    const int32_t chosen = basOrvikMain::CommonDialog.ShowColor(this, color, -1);
    if (chosen < 0) return;
    SetDrawingColor(uint32_t(chosen));
}

void frmOrvikGIFaniEditImage::picTranspColor_MouseMove(int, int, float, float) {
    picTranspColor.SetToolTipText(ColorText(int32_t(picTranspColor.BackColor & 0xFFFFFF)) +
                                  "    Click as selected color for Paint/Fill....");
}

void frmOrvikGIFaniEditImage::picTranspColor_MouseUp(int, int, float, float) {
    SetDrawingColor(picTranspColor.BackColor & 0xFFFFFF);
}
