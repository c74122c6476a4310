// The colour chart window: load and unload, position, the general panel's 48- and 16-colour
// charts, the switching between panels and sub-panels, and the hand-over of every pick.
#include "colour/frmOrvikColorChart.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "app/IMainFrame.h"
#include "app/basNoContextMenu.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_settings.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "colour/colour_grid.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

constexpr uint32_t kChart48Lines = 0xE0E0E0, kChart16Lines = 0xC0C0C0;

// The 48 colours of the general chart, column by column (three shades to a column, light to dark).
constexpr uint32_t kGeneral48[48] = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x404040, 0x000000,  // greys
    0xC0C0F0, 0x8080FF, 0x0000FF, 0x0000DD, 0x0000AA, 0x000080,  // reds
    0xC0E0FF, 0x90D0EE, 0x5E9EDD, 0x5F8FEE, 0x3D6DCC, 0x0040B0,  // browns and oranges
    0xFFE0FF, 0xFFB0FF, 0xFF00FF, 0xFF00DD, 0xAA00AA, 0x800080,  // magentas
    0xDDFFFF, 0xAAFFFF, 0x00FFFF, 0x00BBFF, 0x008FEE, 0x005CBB,  // yellows
    0xC0FFC0, 0x80FF80, 0x00FF00, 0x00DD00, 0x008000, 0x005E00,  // greens
    0xFFFFDD, 0xFFFFAA, 0xFFFF00, 0xC0C000, 0xA0A000, 0x808000,  // cyans
    0xFFC0C0, 0xFF8080, 0xFF0000, 0xDD0000, 0xAA0000, 0x800000,  // blues
};

// Values are 0x00BBGGRR, so 0x0000FF is Red and 0xFF0000 Blue. The position in this table is the
// index EntryAt returns for the 16-colour grid, so reordering it moves both the colours and their
// tool tips.
constexpr frmOrvikColorChart::NamedColour kNamed16[16] = {
    {0xFFFFFF, "White"},  {0x808080, "Gray"},  {0xFF00FF, "Magenta"}, {0x0000FF, "Red"},
    {0x00FFFF, "Yellow"}, {0x00FF00, "Lime"},  {0xFFFF00, "Cyan"},    {0xFF0000, "Blue"},
    {0xC0C0C0, "Silver"}, {0x000000, "Black"}, {0x800080, "Purple"},  {0x000080, "Maroon"},
    {0x008080, "Olive"},  {0x008000, "Green"}, {0x808000, "Teal"},    {0x800000, "Navy"},
};

// A picture box that draws in its own scale and keeps what it draws.
void ChartBox(forms::PictureBox& box, forms::Control& container, int x, int y, int w, int h) {
    // The border takes one pixel on each side, so the box is placed two pixels larger than the
    // drawing area: a chart of 160 x 60 occupies 162 x 62 of its panel.
    PlaceIn(box, container, x, y, w + 2, h + 2);
    box.SetBorderStyle(1);
    box.ResizeInnerPixels(w, h);
    box.AutoRedraw = true;
    box.BackColor = 0xFFFFFF;
}

void Swatch(forms::PictureBox& box, forms::Control& container, int x, int y, int w, int h) {
    // Here w and h are the outer size, border included; a swatch only shows its back colour, so
    // its inner size needs no exact value as in ChartBox.
    PlaceIn(box, container, x, y, w, h);
    box.SetBorderStyle(1);
    box.BackColor = 0xFFFFFF;
    box.SetToolTipText("Currently Selected Color (Click to display values)");
}

// A 16 x 16 picture of resources/ as a button, in a 20 x 20 place.
void ImageButton(forms::Image& img, forms::Control& container, int x, int y, const char* hint, const char* art) {
    PlaceIn(img, container, x + 2, y + 2, 16, 16);
    img.SetToolTipText(hint);
    img.SetPicture(forms::LoadResPicture(art, frmOrvikColorChart::FaceGrey));
}

void UnloadNamed(const std::string& name) {
    if (!basOrvikMain::IsFormLoaded(name)) return;
    for (forms::Form* f : forms::LoadedForms())
        if (f->Name == name) forms::Unload(*f);
}

// Red is the lowest byte, so the text reads in red, green, blue order: 0x0040B0 gives "176, 64,
// 0".
std::string ChannelsText(uint32_t c) {
    return std::to_string(c & 255) + ", " + std::to_string((c >> 8) & 255) + ", " + std::to_string((c >> 16) & 255);
}

}  // namespace

frmOrvikColorChart::frmOrvikColorChart() {
    Name = "frmOrvikColorChart";
    SetCaption("Color Chart");
    // A tool window without a control box: cmdClose closes it.
    forms::DialogFrame(*this, 4, forms::TitleBar::NoControlBox);
    BackColor = frmOrvikColorChart::FaceGrey;
    SetScaleMode(forms::vbPixels);
    Move(0, 0, OuterWidthTwips, OuterHeightTwips);

    // All four panels occupy the same rectangle, so just one may be visible at a time. The general
    // panel starts out shown; Form_Load and ShowPanel change that later.
    fraChart.ForEach([](forms::Frame& f, int i) {
        PlacePixels(f, 2, 0, 176, 436);
        f.BackColor = frmOrvikColorChart::FaceGrey;
        f.SetCaption(i == 1 ? "Custom" : i == 2 ? "Web safe palette" : i == 3 ? "Grayscale" : "");
        f.SetVisible(i == 0);
    });
    // The button sits on the form itself, below the panels, which end at y 436, so it stays
    // reachable whichever panel is shown.
    PlacePixels(cmdClose, 50, 442, 80, 24);
    cmdClose.SetCaption("&Close");
    cmdClose.Click.Connect([this] { cmdClose_Click(); });

    // This comes first because it loads the sub-panels 3 to 5 and places fraColorMixer, the
    // containers that the direct entry and the mixer put their controls into.
    BuildGeneralPanel();
    BuildDirectEntry();
    BuildMixer();
    BuildCMYKBoxes();
    BuildGridPanels();
}

frmOrvikColorChart::~frmOrvikColorChart() = default;

void frmOrvikColorChart::BuildGeneralPanel() {
    forms::Frame& panel = fraChart[0];
    Swatch(picColorToUse, panel, 8, 12, 44, 28);
    picColorToUse.MouseUp.Connect([this](int b, int s, float x, float y) { picColorToUse_MouseUp(b, s, x, y); });
    ImageButton(imgCreate256Gray, panel, 60, 16, "Gray scale 256 colors palette", "chart_grey");
    ImageButton(imgWebSafeColorChart, panel, 88, 16, "Web safe color chart", "palette_web_safe");
    ImageButton(imgGetDirectEntryColor, panel, 116, 16, "Direct entry of color value", "chart_direct_entry");
    ImageButton(imgPopColorChart, panel, 144, 16, "System color chart dialog", "color_chart");
    imgCreate256Gray.Click.Connect([this] { imgCreate256Gray_Click(); });
    imgWebSafeColorChart.Click.Connect([this] { imgWebSafeColorChart_Click(); });
    imgGetDirectEntryColor.Click.Connect([this] { imgGetDirectEntryColor_Click(); });
    imgPopColorChart.Click.Connect([this] { imgPopColorChart_Click(); });

    // The three sub-panels of the chart area lie on one another.
    for (int i : {3, 4, 5}) {
        // The array is declared with no elements, so each sub-panel has to be loaded before it is
        // indexed. The indexes start at 3, and fraofColorPanel[0] to [2] do not exist.
        forms::Frame& f = fraofColorPanel.Load(i);
        PlaceIn(f, panel, 4, 44, 168, 100);
        f.BackColor = frmOrvikColorChart::FaceGrey;
        f.SetVisible(i == 4);
    }
    fraofColorPanel[3].SetCaption("16-Color Palette");
    fraofColorPanel[4].SetCaption("256-Color");
    fraofColorPanel[5].SetCaption("Direct entry of color value");

    ChartBox(picColorChart[0], fraofColorPanel[4], 4, 16, 160, 60);
    ImageButton(imgGet16ColorChart, fraofColorPanel[4], 143, 78, "Change to 16-color chart", "chart_16");
    imgGet16ColorChart.Click.Connect([this] { imgGet16ColorChart_Click(); });
    ChartBox(picColorChart[1], fraofColorPanel[3], 4, 16, 136, 38);
    ImageButton(imgGet256ColorChart, fraofColorPanel[3], 143, 78, "Change to 256-color palette", "palette_256");
    imgGet256ColorChart.Click.Connect([this] { imgGet256ColorChart_Click(); });
    ImageButton(imgReturnTo256ColorChart, fraofColorPanel[5], 143, 78, "Return to 256-color chart", "palette_256");
    imgReturnTo256ColorChart.Click.Connect([this] { imgReturnTo256ColorChart_Click(); });
    // Both charts share one pair of handlers. The index is captured by value, so each connection
    // keeps its own number after the loop has ended: 0 for the 48 colours, 1 for the 16.
    picColorChart.ForEach([this](forms::PictureBox& box, int i) {
        box.MouseMove.Connect([this, i](int b, int s, float x, float y) { picColorChart_MouseMove(i, b, s, x, y); });
        box.MouseUp.Connect([this, i](int b, int s, float x, float y) { picColorChart_MouseUp(i, b, s, x, y); });
    });

    PlaceIn(fraColorMixer, panel, 4, 148, 168, 244);
    fraColorMixer.BackColor = frmOrvikColorChart::FaceGrey;
    fraColorMixer.SetCaption("Color Mixer");
}

void frmOrvikColorChart::BuildGridPanels() {
    // Each grid panel: the grid across the top, the swatch and its buttons below it.
    struct GridPanel {
        forms::Frame& frame;
        forms::PictureBox& grid;
        int rows;
        forms::PictureBox& swatch;
    };
    // The row counts follow from the tables: at eight cells to a row, 32 rows hold 256 entries and
    // 27 rows hold the 216 web-safe colours. The cell height below is chosen by the row count, so
    // a panel with another count needs a look there too.
    const GridPanel panels[] = {{fraChart[1], picCustom, 32, picColorToUseCustom},
                                {fraChart[2], picWebSafePalette, 27, picWebSafeSelected},
                                {fraChart[3], picGrayscale, 32, picGrayscaleSelected}};
    for (const GridPanel& p : panels) {
        // Cells of 20 x 11 pixels (13 in the web-safe grid, which has fewer rows).
        const int cellHeight = p.rows == 27 ? 13 : 11;
        // Eight cells of 20 pixels fill the width of 160. The heights come to 32 x 11 = 352 and 27
        // x 13 = 351, so with the border every grid ends by y 370, clear of the swatch at 376.
        ChartBox(p.grid, p.frame, 7, 16, 160, p.rows * cellHeight);
        Swatch(p.swatch, p.frame, 8, 376, 40, 28);
    }

    ImageButton(imgNewPalCustom, fraChart[1], 56, 380, "Create new palette file", "chart_new");
    ImageButton(imgSortPalCustom, fraChart[1], 80, 380, "Sort current palette", "chart_sort");
    ImageButton(imgLoadPalCustom, fraChart[1], 104, 380, "Load palette from PAL file", "chart_load");
    ImageButton(imgSavePalCustom, fraChart[1], 128, 380, "Save palette to PAL file", "chart_save");
    PlaceIn(lblCustomPaletteFileName, fraChart[1], 56, 404, 116, 14);
    lblCustomPaletteFileName.BackStyle = 0;
    lblCustomPaletteFileName.ForeColor = 0x800000;
    PlaceIn(lblRemarks, fraChart[1], 8, 418, 164, 14);
    lblRemarks.BackStyle = 0;
    lblRemarks.SetCaption("(Right click if to change color)");

    ImageButton(imgSaveWebSafeColorChart, fraChart[2], 56, 380, "Save palette to PAL file", "chart_save");
    ImageButton(imgToGeneralColorChart[0], fraChart[2], 148, 380, "To general color charts", "chart_back");
    ImageButton(imgSaveGrayScaleColorChart, fraChart[3], 56, 380, "Save palette to PAL file", "chart_save");
    ImageButton(imgToGeneralColorChart[1], fraChart[3], 148, 380, "To general color charts", "chart_back");

    imgNewPalCustom.Click.Connect([this] { imgNewPalCustom_Click(); });
    imgSortPalCustom.Click.Connect([this] { imgSortPalCustom_Click(); });
    imgLoadPalCustom.Click.Connect([this] { imgLoadPalCustom_Click(); });
    imgSavePalCustom.Click.Connect([this] { imgSavePalCustom_Click(); });
    imgSaveWebSafeColorChart.Click.Connect([this] { imgSaveWebSafeColorChart_Click(); });
    imgSaveGrayScaleColorChart.Click.Connect([this] { imgSaveGrayScaleColorChart_Click(); });
    // One back button lies on the web-safe panel and one on the grey panel; both lead to the same
    // handler, which ignores the index.
    imgToGeneralColorChart.ForEach(
        [this](forms::Image& img, int i) { img.Click.Connect([this, i] { imgToGeneralColorChart_Click(i); }); });

    picCustom.MouseMove.Connect([this](int b, int s, float x, float y) { picCustom_MouseMove(b, s, x, y); });
    picCustom.MouseUp.Connect([this](int b, int s, float x, float y) { picCustom_MouseUp(b, s, x, y); });
    picColorToUseCustom.MouseUp.Connect(
        [this](int b, int s, float x, float y) { picColorToUseCustom_MouseUp(b, s, x, y); });
    picWebSafePalette.MouseMove.Connect(
        [this](int b, int s, float x, float y) { picWebSafePalette_MouseMove(b, s, x, y); });
    picWebSafePalette.MouseUp.Connect(
        [this](int b, int s, float x, float y) { picWebSafePalette_MouseUp(b, s, x, y); });
    picWebSafeSelected.MouseUp.Connect(
        [this](int b, int s, float x, float y) { picWebSafeSelected_MouseUp(b, s, x, y); });
    picGrayscale.MouseMove.Connect([this](int b, int s, float x, float y) { picGrayscale_MouseMove(b, s, x, y); });
    picGrayscale.MouseUp.Connect([this](int b, int s, float x, float y) { picGrayscale_MouseUp(b, s, x, y); });
    picGrayscaleSelected.MouseUp.Connect(
        [this](int b, int s, float x, float y) { picGrayscaleSelected_MouseUp(b, s, x, y); });
}

// ---- Load, activation, unload ----

void frmOrvikColorChart::Form_Load() {
    // The flag is up while the load fills the controls and must come down on every way out, the
    // early return for an unreadable palette file included.
    SettingControls = true;
    CloseOnActivate = false;
    forms::Step([] { UnloadNamed("frmOrvikPanoramic"); });
    forms::Step([] { UnloadNamed("frmOrvikFileBrowser"); });

    // Wholly on the screen.
    basINI::ClampColorChartPos(basOrvikMain::ColorChartLeft, basOrvikMain::ColorChartTop, forms::Screen::Width(),
                               forms::Screen::Height());
    Move(basOrvikMain::ColorChartLeft, basOrvikMain::ColorChartTop, OuterWidthTwips, OuterHeightTwips);

    // A copy, so the rest of the load no longer depends on the opener's object. Without a request
    // the defaults of ColorChartRequest apply.
    const ColorChartRequest asked = Request ? *Request : ColorChartRequest{};
    const bool custom = asked.panel == ColorChartPanel::PaletteFile || asked.panel == ColorChartPanel::NewPalette;
    fraChart[0].SetVisible(asked.panel == ColorChartPanel::General);
    fraChart[1].SetVisible(custom);
    fraChart[2].SetVisible(asked.panel == ColorChartPanel::WebSafe);
    // No request leads to the grey panel at load; imgCreate256Gray_Click shows it and builds its
    // contents then.
    fraChart[3].SetVisible(false);
    // Pending events are handled here, in the middle of the load, while SettingControls is still
    // up and the tables are not yet filled.
    forms::DoEvents();

    if (custom) {
        // Runs for both custom requests. For a palette file it comes before the loading, which
        // then replaces the new palette with the file's entries.
        forms::Step([this] { NewPalette(); });
        if (asked.panel == ColorChartPanel::PaletteFile) {
            const std::string spec = asked.paletteFile;
            if (!basOrvikMain::FileExists(spec) || !LoadPaletteFile(spec)) {
                // The load does not unload its own window; it leaves this flag and Form_Activate
                // closes the chart. The return also skips the topmost setting and the text box's
                // subclassing.
                CloseOnActivate = true;
                SettingControls = false;
                return;
            }
            // Only the work file the paint document wrote goes; a path naming any other file
            // is the user's and stays.
            forms::Step([&] {
                const std::string work = basOrvikMain::TempFolder + PaletteWorkFile;
                // With an empty TempFolder the work path would be a bare file name in the current
                // directory, hence the first test. Both paths are compared as normalised text,
                // without touching the disk: "T/./tmpGIFpal.pal" matches "T/tmpGIFpal.pal", while
                // a spelling that differs in case counts as another file and is kept.
                if (!basOrvikMain::TempFolder.empty() &&
                    std::filesystem::path(spec).lexically_normal() == std::filesystem::path(work).lexically_normal()) {
                    std::error_code ec;
                    // The error_code form does not throw when the file cannot be deleted; the
                    // result is ignored, as the palette is already loaded.
                    std::filesystem::remove(work, ec);
                }
            });
        }
    } else {
        forms::Step([this] { CreateColorChart16(); });
        forms::Step([this] { CreateColorChart256(); });
        forms::Step([this] { InitialiseDirectEntry(); });
        // The swatch has to get its colour before InitialiseMixer and SetCMYKFromColour below,
        // since both start from picColorToUse.BackColor.
        forms::Step([this] {
            IMainFrame* f = IMainFrame::Current();
            if (!f) return;
            // The first colour wins if both flags are set. With neither flag, or without a main
            // window, the swatch keeps the colour it had, white after construction.
            if (basOrvikMain::ColorChartForFirst != 0)
                picColorToUse.BackColor = f->DrawingColor(0) & 0xFFFFFF;
            else if (basOrvikMain::ColorChartForSecond != 0)
                picColorToUse.BackColor = f->DrawingColor(1) & 0xFFFFFF;
            picColorToUse.Cls();
        });
        forms::Step([this] { InitialiseMixer(picColorToUse.BackColor); });
        fraofColorPanel[3].SetVisible(false);
        fraofColorPanel[4].SetVisible(true);
        fraofColorPanel[5].SetVisible(false);
        fraColorMixer.SetVisible(true);
        lblMix.SetCaption("");
        // Drawn now although the panel is hidden, so imgWebSafeColorChart_Click has nothing to do
        // but switch panels.
        forms::Step([this] { DrawWebSafePalette(); });
        forms::Step([this] { SetCMYKFromColour(picColorToUse.BackColor); });
    }
    SetTopMost(true);
    // Paired with RemoveNoContextMenu in Form_Unload; a change to one needs the other.
    forms::Step([this] { basNoContextMenu::SubclassNoContextMenu(txbDirectEntryColorValue); });
    SettingControls = false;
}

void frmOrvikColorChart::Form_Activate() {
    // Set by a load whose palette file was missing or not readable. Otherwise every activation
    // just repaints the window.
    if (CloseOnActivate) {
        forms::Unload(*this);
        return;
    }
    Refresh();
}

void frmOrvikColorChart::Form_Unload(int&) {
    // Undone first, while the text box still exists. The Cancel argument is not used, so this
    // handler never holds up the closing.
    forms::Step([this] { basNoContextMenu::RemoveNoContextMenu(txbDirectEntryColorValue); });
    forms::Step([this] { ReleaseColourObjects(); });
    PalGeneral.clear();
    Pal16.clear();
    PalCustom.clear();
    PalWebSafe.clear();
    // The position is saved only here, so moving the window has no effect on the stored values
    // until it closes. Form_Load clamps them again at the next opening.
    basOrvikMain::ColorChartLeft = Left();
    basOrvikMain::ColorChartTop = Top();
}

void frmOrvikColorChart::cmdClose_Click() { forms::Unload(*this); }

// ---- Hand-over ----

void frmOrvikColorChart::HandOverPick(uint32_t colour, forms::PictureBox& swatch) {
    // FirstColor is the channel for every pick, also when the chart serves the second colour. It
    // must be written before NotifyColorToUse, because the main window takes the colour from it.
    // The mask drops anything above the blue byte.
    basOrvikMain::FirstColor = static_cast<int32_t>(colour & 0xFFFFFF);
    forms::Step([&] {
        swatch.BackColor = colour & 0xFFFFFF;
        swatch.Cls();
    });
    NotifyColorToUse();
}

void frmOrvikColorChart::NotifyColorToUse() {
    forms::Step([] {
        // Without a main window the pick simply stays in FirstColor.
        if (IMainFrame* f = IMainFrame::Current()) f->updateColorToUse();
    });
}

void frmOrvikColorChart::ColourPickedElsewhere(uint32_t colour) {
    // Just the swatch follows. FirstColor is not written and the main window is not notified, so a
    // colour that came from outside is not sent back as a new pick; the mixer and the CMYK boxes
    // are not updated here either.
    if (!fraChart[0].Visible()) return;
    picColorToUse.BackColor = colour & 0xFFFFFF;
    picColorToUse.Cls();
}

// ---- The 48- and 16-colour charts ----

void frmOrvikColorChart::CreateColorChart256() {
    // Three entries make a column, so entry n stands in column n / 3, row n % 3: entry 7,
    // 0x8080FF, is in column 2, row 1, counted from 0.
    PalGeneral.assign(std::begin(kGeneral48), std::end(kGeneral48));
    picColorChart[0].ForeColor = kChart48Lines;
    colour_grid::Draw(picColorChart[0], colour_grid::Chart48, PalGeneral, {true, false, false, kChart48Lines});
}

void frmOrvikColorChart::CreateColorChart16() {
    Pal16.assign(std::begin(kNamed16), std::end(kNamed16));
    std::vector<uint32_t> colours;
    // Draw takes bare colours, so the names are left out. The order is kept, so the index of a
    // cell still finds its name in Pal16.
    for (const NamedColour& c : Pal16) colours.push_back(c.colour);
    picColorChart[1].ForeColor = kChart16Lines;
    colour_grid::Draw(picColorChart[1], colour_grid::Chart16, colours, {true, true, false, kChart16Lines});
}

void frmOrvikColorChart::picColorChart_MouseMove(int Index, int, int, float X, float Y) {
    forms::Step([&] {
        if (Index == 1) {
            const int n = colour_grid::EntryAt(colour_grid::Chart16, X, Y);
            // Off the cells, or while the table is empty, the tool tip keeps its last text.
            if (n >= 0 && n < static_cast<int>(Pal16.size())) picColorChart[1].SetToolTipText(Pal16[n].name);
            return;
        }
        const int n = colour_grid::EntryAt(colour_grid::Chart48, X, Y);
        if (n < 0 || n >= static_cast<int>(PalGeneral.size())) return;
        const uint32_t c = PalGeneral[n];
        // The hex digits are those of the stored value, blue first, while the RGB part starts with
        // red: 0x5E9EDD shows 5E9EDD and RGB(221, 158, 94). Two asterisks mark a colour that the
        // 16-colour chart also has.
        picColorChart[0].SetToolTipText("h" + basic::Hex(c) + "  RGB(" + ChannelsText(c) +
                                        (IsStandard16Color(c) ? ") ** " : ") "));
    });
}

void frmOrvikColorChart::picColorChart_MouseUp(int Index, int, int, float X, float Y) {
    const colour_grid::Grid& grid = Index == 1 ? colour_grid::Chart16 : colour_grid::Chart48;
    const int n = colour_grid::EntryAt(grid, X, Y);
    if (n < 0) return;
    // The current colour is the fallback: if the cell has no entry in its table, as after the
    // tables were cleared, the pick hands over the unchanged FirstColor instead of reading past
    // the end.
    uint32_t c = static_cast<uint32_t>(basOrvikMain::FirstColor);
    if (Index == 1 && n < static_cast<int>(Pal16.size())) c = Pal16[n].colour;
    if (Index == 0 && n < static_cast<int>(PalGeneral.size())) c = PalGeneral[n];
    HandOverPick(c);
}

void frmOrvikColorChart::imgPopColorChart_Click() {
    int32_t colour = 0;
    int32_t chosen = -1;
    forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
    // The start value -1 survives if the call yields no result, and any negative value means no
    // pick. Zero has to pass, since it is black.
    if (chosen < 0) return;
    HandOverPick(static_cast<uint32_t>(chosen));
}

// ---- Switching ----

void frmOrvikColorChart::ShowPanel(int index) {
    // The others are hidden before the wanted panel appears, as they all share one rectangle. The
    // index must be 0 to 3; it is not checked.
    for (int i = 0; i < 4; ++i)
        if (i != index) fraChart[i].SetVisible(false);
    fraChart[index].SetVisible(true);
}

void frmOrvikColorChart::imgGet16ColorChart_Click() {
    // Nothing happens if the chart already shows; otherwise a second click would reset the user's
    // colour through the hand-over at the end.
    if (fraofColorPanel[3].Visible()) return;
    fraofColorPanel[5].SetVisible(false);
    fraofColorPanel[4].SetVisible(false);
    fraofColorPanel[3].SetVisible(true);
    // Switching to this chart counts as a pick: white goes into the swatch, into FirstColor and on
    // to the main window, replacing the colour chosen before.
    HandOverPick(0xFFFFFF);
}

// Unlike the way to the 16-colour chart, the way back hands over no colour, so the current pick
// stays.
void frmOrvikColorChart::imgGet256ColorChart_Click() {
    if (fraofColorPanel[4].Visible()) return;
    fraofColorPanel[3].SetVisible(false);
    fraofColorPanel[5].SetVisible(false);
    fraofColorPanel[4].SetVisible(true);
    fraColorMixer.SetVisible(true);
}

void frmOrvikColorChart::imgReturnTo256ColorChart_Click() {
    fraofColorPanel[3].SetVisible(false);
    fraofColorPanel[5].SetVisible(false);
    fraofColorPanel[4].SetVisible(true);
}

void frmOrvikColorChart::imgGetDirectEntryColor_Click() {
    fraofColorPanel[3].SetVisible(false);
    fraofColorPanel[4].SetVisible(false);
    fraofColorPanel[5].SetVisible(true);
    fraColorMixer.SetVisible(true);
    txbDirectEntryColorValue.SetText("");
    lblRGBDirectEntry.SetCaption("");
    // The focus comes last, when the sub-panel holding the text box is visible; a hidden control
    // cannot take it.
    forms::Step([this] { txbDirectEntryColorValue.SetFocus(); });
}

void frmOrvikColorChart::imgWebSafeColorChart_Click() { ShowPanel(2); }

void frmOrvikColorChart::imgCreate256Gray_Click() {
    ShowPanel(3);
    // The grey panel is built anew at each click, after it is shown, whereas the web-safe grid is
    // drawn once in Form_Load.
    forms::Step([this] { BuildGrayscalePanel(); });
}

// The general panel was only hidden, so it returns with the sub-panel that was open before.
void frmOrvikColorChart::imgToGeneralColorChart_Click(int) { ShowPanel(0); }
