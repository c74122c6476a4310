// The frame's settings: read at load and written at unload, the option menus, the other
// sections and the recent files.
#include "mainwin/frmOrvikmain.h"

#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

// Asked for afresh at each use, so the reads and writes below all name the file in one way.
std::string File() { return basINI::SettingsFileSpec(); }

// The walk cannot be stopped from inside the lambda, so the test on found keeps the first checked
// item and ignores later ones. The result is -1 when nothing is checked, which callers must handle
// before using it as an index.
int FirstChecked(forms::ControlArray<forms::Menu>& a) {
    int found = -1;
    a.ForEach([&](forms::Menu& m, int i) {
        if (found < 0 && m.Checked) found = i;
    });
    return found;
}

// Writes every mark, not just the chosen one, which keeps the group to a single check. An index
// that matches no item, such as -1, clears them all.
void CheckIndex(forms::ControlArray<forms::Menu>& a, int index) {
    a.ForEach([index](forms::Menu& m, int i) { m.Checked = i == index; });
}

using forms::Step;

}  // namespace

// ---- Load and unload ----

void frmOrvikmain::ReadSettingsAtLoad() {
    using namespace basOrvikMain;
    // The screen may be smaller now than when the position was stored, so it is clamped as soon as
    // it is read.
    Step([this] {
        ReadColorChartPos(ColorChartLeft, ColorChartTop);
        ClampColorChartPos();
    });
    Step([this] { PaletteFolder = basINI::PaletteFolderOrProgramFolder(ReadLastPaletteFolder()); });
    Step([this] { ReadShowPreviewSettings(ShowPreview, ShowPreviewTransparency); });
    Step([this] { FileBrowseFolder = ReadFileBrowseFolder(); });
    Step([this] { ReadSlideShowSettings(SlideSize, SlideStyle, SlidePace); });
    Step([this] { ReadHalfToneSetting(HalfToneInFullViewScreen); });
    // Fills the menus, the brush list and the swatches from the file. It must come before the two
    // steps that follow, which copy from those controls into the shared variables and would
    // otherwise pick up the state from before the read.
    Step([this] { ReadOptionsFromINI(); });
    FirstColor = static_cast<int32_t>(picColorToUse[0].BackColor);
    Step([this] { ReadOptionMenus(); });
    // Rulers are off after each load; the variable and the check mark are set together so that
    // they agree.
    basOrvikMDIPublic::ShowRulers = 0;
    CheckIndex(mnuOptionsRulersSub, options_menu::NoRulers);
    ShowSDIStatus();
    MDI_List_File_History();
    MDI_List_File_History_GIFani();
}

// Most values come from shared variables, but WriteOptionsToINI reads the menus, the brush list
// and the swatches, so those controls must still hold their state when this runs.
void frmOrvikmain::WriteSettingsAtUnload() {
    using namespace basOrvikMain;
    // Some twenty keys, the file stored once: a rewrite with its flush to disk for each is what
    // made the first quit of a new home slow.
    basINI::WriteBatch batch(File());
    Step([this] {
        ClampColorChartPos();
        WriteColorChartPos(ColorChartLeft, ColorChartTop);
    });
    Step([this] { WriteShowPreviewSettings(ShowPreview, ShowPreviewTransparency); });
    Step([this] { WriteLastPaletteFolder(PaletteFolder); });
    Step([this] { WriteHalfToneSetting(HalfToneInFullViewScreen); });
    Step([this] { WriteOptionsToINI(); });
    Step([this] { WriteFileBrowseFolder(FileBrowseFolder); });
    Step([this] { WriteSlideShowSettings(SlideSize, SlideStyle, SlidePace); });
}

void frmOrvikmain::ClampColorChartPos() {
    basINI::ClampColorChartPos(basOrvikMain::ColorChartLeft, basOrvikMain::ColorChartTop, forms::Screen::Width(),
                               forms::Screen::Height());
}

// ---- [Options] and [Settings] through the check marks and controls ----

void frmOrvikmain::ReadOptionsFromINI() {
    // Stays at -1 while the stored values go into the controls and returns to 0 at the end. A
    // return added in between would leave it raised.
    basOrvikMain::SuppressControlEvents = -1;
    // A brush list that is not filled yet would report a count of 0, so the constant takes its
    // place.
    const basINI::OptionSettings s = basINI::ReadOptionSettings(File(), cboBrushSize.ListCount() > 0
                                                                            ? cboBrushSize.ListCount()
                                                                            : basINI::BrushSizeListCount);
    Step([&] {
        mnuOptionsSub[options_menu::SDIOnly].Checked = s.SDIOnly != 0;
        CheckIndex(mnuSubMonitorRAM, s.WatchRAM);
        mnuOptionsSub[options_menu::RemindColorSetting].Checked = s.RemindColorSetting != 0;
        CheckIndex(mnuSubThumbnailsInPanel, s.ThumbnailsInPanel);
        mnuOptionsSub[options_menu::FitInEvenIfSmaller].Checked = s.FitInEvenIfSmaller != 0;
        mnuOptionsSub[options_menu::JPGAddBackEXIF].Checked = s.JPGAddBackEXIF != 0;
        mnuOptionsSub[options_menu::ShowPixelRGB].Checked = s.ShowPixelRGB != 0;
        CheckIndex(mnuOptionsGripsForCanvasResizeSub, s.GripsForResizeByEdgeDragging);
        mnuOptionsSub[options_menu::NoMusicDuringSlideShow].Checked = s.NoMusicDuringSlideShow != 0;
    });
    Step([&] {
        // An index past the end is skipped and the selection stays as it was: with 10 sizes, 9 is
        // accepted and 10 is not. An empty list accepts none.
        if (s.BrushSizeIndex < cboBrushSize.ListCount()) cboBrushSize.SetListIndex(s.BrushSizeIndex);
    });
    Step([&] {
        // The swatches were cleared to the start colours: clear them to the stored ones.
        picColorToUse[0].BackColor = static_cast<uint32_t>(s.FirstColor);
        picColorToUse[1].BackColor = static_cast<uint32_t>(s.SecondColor);
        picColorToUse[0].Cls();
        picColorToUse[1].Cls();
    });
    basOrvikMain::SuppressControlEvents = 0;
}

// Takes the state from the controls, not from the shared variables. Flags are stored as -1 or 0,
// and a group with nothing checked is stored as 0, because FirstChecked's -1 is raised by the max.
void frmOrvikmain::WriteOptionsToINI() {
    basINI::OptionSettings s;
    s.SDIOnly = mnuOptionsSub[options_menu::SDIOnly].Checked ? -1 : 0;
    s.WatchRAM = static_cast<int16_t>(std::max(0, FirstChecked(mnuSubMonitorRAM)));
    s.RemindColorSetting = mnuOptionsSub[options_menu::RemindColorSetting].Checked ? -1 : 0;
    s.ThumbnailsInPanel = static_cast<int16_t>(std::max(0, FirstChecked(mnuSubThumbnailsInPanel)));
    s.FitInEvenIfSmaller = mnuOptionsSub[options_menu::FitInEvenIfSmaller].Checked ? -1 : 0;
    s.JPGAddBackEXIF = mnuOptionsSub[options_menu::JPGAddBackEXIF].Checked ? -1 : 0;
    s.ShowPixelRGB = mnuOptionsSub[options_menu::ShowPixelRGB].Checked ? -1 : 0;
    s.GripsForResizeByEdgeDragging = std::max(0, FirstChecked(mnuOptionsGripsForCanvasResizeSub));
    s.NoMusicDuringSlideShow = mnuOptionsSub[options_menu::NoMusicDuringSlideShow].Checked ? -1 : 0;
    // With no size selected ListIndex is negative, so the default index is stored instead.
    s.BrushSizeIndex = cboBrushSize.ListIndex() >= 0 ? cboBrushSize.ListIndex() : basINI::DefaultBrushSizeIndex;
    // The cast keeps the bits of the colour, and ReadOptionsFromINI casts them back the same way.
    s.FirstColor = static_cast<int32_t>(picColorToUse[0].BackColor);
    s.SecondColor = static_cast<int32_t>(picColorToUse[1].BackColor);
    basINI::WriteOptionSettings(s, File());
}

// Carries the check marks into the shared variables; MDI_UpdateOptionMenus goes the other way. The
// file is not touched by either.
void frmOrvikmain::ReadOptionMenus() {
    using namespace basOrvikMDIPublic;
    SDIOnly = mnuOptionsSub[options_menu::SDIOnly].Checked ? -1 : 0;
    RemindColorSetting = mnuOptionsSub[options_menu::RemindColorSetting].Checked ? -1 : 0;
    FitInEvenIfSmaller = mnuOptionsSub[options_menu::FitInEvenIfSmaller].Checked ? -1 : 0;
    JPGAddBackEXIF = mnuOptionsSub[options_menu::JPGAddBackEXIF].Checked ? -1 : 0;
    ShowPixelRGB = mnuOptionsSub[options_menu::ShowPixelRGB].Checked ? -1 : 0;
    TurnOnXYlines = mnuOptionsSub[options_menu::TurnOnXYlines].Checked ? -1 : 0;
    NoMusicDuringSlideShow = mnuOptionsSub[options_menu::NoMusicDuringSlideShow].Checked ? -1 : 0;
    // If no item of a group is checked, the variable keeps its earlier value, whereas
    // WriteOptionsToINI stores 0 in that case.
    if (int i = FirstChecked(mnuSubMonitorRAM); i >= 0) WatchRAM = static_cast<int16_t>(i);
    if (int i = FirstChecked(mnuSubThumbnailsInPanel); i >= 0) ThumbnailsInPanel = static_cast<int16_t>(i);
    if (int i = FirstChecked(mnuOptionsGripsForCanvasResizeSub); i >= 0) GripsForResizeByEdgeDragging = i;
    // The literal indexes 0 to 3 must agree with the options_menu constants through which
    // MDI_UpdateOptionMenus sets these same marks. WriteOptionsToINI leaves all four out, so they
    // are not kept in the file.
    UseAlternativeRegionMarquee = mnuOptionsSessionOnlySub[0].Checked ? -1 : 0;
    SuspendCanvasResizeByEdgeDragging = mnuOptionsSessionOnlySub[1].Checked ? -1 : 0;
    SuspendRegionResizeByEdgeDragging = mnuOptionsSessionOnlySub[2].Checked ? -1 : 0;
    SharpCornersInsideUnfilledRectangle = mnuOptionsSessionOnlySub[3].Checked ? -1 : 0;
    // The rows of the list start at factor 2: row 0 gives 2 and row 3 gives 5. With no selection,
    // -1 gives 1.
    MagnifyGlassFactor = static_cast<int16_t>(cboGlass.ListIndex() + 2);
}

void frmOrvikmain::MDI_UpdateOptionMenus() {
    using namespace basOrvikMDIPublic;
    mnuOptionsSub[options_menu::SDIOnly].Checked = SDIOnly != 0;
    mnuOptionsSub[options_menu::RemindColorSetting].Checked = RemindColorSetting != 0;
    mnuOptionsSub[options_menu::FitInEvenIfSmaller].Checked = FitInEvenIfSmaller != 0;
    mnuOptionsSub[options_menu::JPGAddBackEXIF].Checked = JPGAddBackEXIF != 0;
    mnuOptionsSub[options_menu::ShowPixelRGB].Checked = ShowPixelRGB != 0;
    mnuOptionsSub[options_menu::NoMusicDuringSlideShow].Checked = NoMusicDuringSlideShow != 0;
    CheckIndex(mnuSubMonitorRAM, WatchRAM);
    CheckIndex(mnuSubThumbnailsInPanel, ThumbnailsInPanel);
    CheckIndex(mnuOptionsGripsForCanvasResizeSub, GripsForResizeByEdgeDragging);
    // Clears all the ruler marks first, because the branch below only sets one and would leave an
    // older mark standing.
    CheckIndex(mnuOptionsRulersSub, -1);
    // The unit counts only while rulers are shown: 0 is pixels, 1 is inches and any other value is
    // centimetres.
    if (ShowRulers != 0)
        mnuOptionsRulersSub[RulerUnit == 0   ? options_menu::RulersInPixels
                            : RulerUnit == 1 ? options_menu::RulersInInches
                                             : options_menu::RulersInCM]
            .Checked = true;
    else
        mnuOptionsRulersSub[options_menu::NoRulers].Checked = true;
    mnuOptionsSessionOnlySub[options_menu::AlternativeRegionMarquee].Checked = UseAlternativeRegionMarquee != 0;
    mnuOptionsSessionOnlySub[options_menu::SuspendCanvasResize].Checked = SuspendCanvasResizeByEdgeDragging != 0;
    mnuOptionsSessionOnlySub[options_menu::SuspendRegionResize].Checked = SuspendRegionResizeByEdgeDragging != 0;
    mnuOptionsSessionOnlySub[options_menu::SharpCornersInsideUnfilledRectangle].Checked =
        SharpCornersInsideUnfilledRectangle != 0;
}

// Sets only the brush style, to its first button; the other tool options are not addressed here.
void frmOrvikmain::MDI_ResetPaintOptions() { optBrushStyle[0].SetValue(true); }

// ---- The other sections ----

void frmOrvikmain::ReadColorChartPos(int32_t& left, int32_t& top) { basINI::ReadColorChartPos(left, top, File()); }
void frmOrvikmain::WriteColorChartPos(int32_t left, int32_t top) { basINI::WriteColorChartPos(left, top, File()); }

void frmOrvikmain::ReadShowPreviewSettings(int16_t& preview, int16_t& transparency) {
    // No default is passed along, so the caller's variables should hold usable values before the
    // call.
    basINI::ReadTruthIfPresent(basINI::SectionDialogShowPreview, "ShowPreview", preview, File());
    basINI::ReadTruthIfPresent(basINI::SectionDialogShowPreview, "ShowPreviewTransparency", transparency, File());
}
void frmOrvikmain::WriteShowPreviewSettings(int16_t preview, int16_t transparency) {
    // Section and key names must stay the same as in ReadShowPreviewSettings, or the stored value
    // will not be found at the next load.
    basINI::WriteTruth(basINI::SectionDialogShowPreview, "ShowPreview", preview, File());
    basINI::WriteTruth(basINI::SectionDialogShowPreview, "ShowPreviewTransparency", transparency, File());
}

void frmOrvikmain::ReadHalfToneSetting(int16_t& flag) {
    basINI::ReadTruthIfPresent(basINI::SectionSundry, "HalfToneInFullViewScreen", flag, File());
}
void frmOrvikmain::WriteHalfToneSetting(int16_t flag) {
    basINI::WriteTruth(basINI::SectionSundry, "HalfToneInFullViewScreen", flag, File());
}

// All three parameters have the same type, so the compiler will not notice a swapped order; keep
// size, style, pace here and in the write.
void frmOrvikmain::ReadSlideShowSettings(int16_t& size, int16_t& style, int16_t& pace) {
    basINI::ReadSlideShowSettings(size, style, pace, File());
}
void frmOrvikmain::WriteSlideShowSettings(int16_t size, int16_t style, int16_t pace) {
    basINI::WriteSlideShowSettings(size, style, pace, File());
}

// The key alone separates this folder from the file browser's, which goes through the same reader.
std::string frmOrvikmain::ReadLastPaletteFolder() { return basINI::ReadLastFolder(basINI::KeyLastFolderPAL, File()); }
void frmOrvikmain::WriteLastPaletteFolder(const std::string& folder) {
    basINI::WriteLastFolder(basINI::KeyLastFolderPAL, folder, File());
}
std::string frmOrvikmain::ReadFileBrowseFolder() {
    return basINI::ReadLastFolder(basINI::KeyLastFolderFileBrowse, File());
}
void frmOrvikmain::WriteFileBrowseFolder(const std::string& folder) {
    basINI::WriteLastFolder(basINI::KeyLastFolderFileBrowse, folder, File());
}

// ---- Recent files ----

void frmOrvikmain::ListFileHistory(const char* inSection, std::array<std::string, 8>& list,
                                   forms::ControlArray<forms::Menu>& items) {
    // Fills the list and gives the number of entries, which must not exceed 8, the size of the
    // list and the last menu index used.
    const int count = basINI::ReadFileHistory(inSection, list, File());
    if (count < 0) return;  // no settings file: the menu keeps what it holds
    for (int n = 0; n < count; ++n) {
        // Pending events are handled here, so other handlers may run while the menu is only partly
        // filled.
        forms::DoEvents();
        forms::Menu& m = items[n + 1];
        // Item 0 is not a file, so list[0] goes to item 1 with a caption starting "&1", which
        // makes the digit its access key. Only the caption is shortened; the list keeps the path
        // as read.
        m.SetCaption("&" + std::to_string(n + 1) + " " + basOrvikMain::ShortenPath(list[n], 80));
        m.SetVisible(true);
        m.SetEnabled(true);
    }
    if (count > 0) {
        items[0].SetEnabled(true);
        items[0].SetVisible(true);
        // Hides the items left over from a longer history: with 3 files, items 4 to 8 go; with 8
        // the loop does not run.
        for (int n = count + 1; n <= 8; ++n) {
            items[n].SetEnabled(false);
            items[n].SetVisible(false);
        }
    } else {
        // Starts at 0, unlike the loop above, because item 0 is shown only when at least one file
        // is listed.
        for (int n = 0; n <= 8; ++n) {
            items[n].SetEnabled(false);
            items[n].SetVisible(false);
        }
    }
}

// Refreshes the shared list and the menu together, so menu item n stands for RecentFiles[n - 1].
void frmOrvikmain::MDI_List_File_History() {
    ListFileHistory(basINI::SectionFileHistory, basOrvikMain::RecentFiles, mnuFileHistory);
}

void frmOrvikmain::MDI_List_File_History_GIFani() {
    ListFileHistory(basINI::SectionFileHistoryGIFani, basOrvikMain::RecentGIFFiles, mnuFileHistoryGIFani);
}
