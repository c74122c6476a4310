// The animation window's life cycle: construction, the design and menus, the operation panels,
// layout on resize, settings and recent lists.
#include "animation/frmOrvikGIFani.h"

#include "animation/basGIFaniSettingLists.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

// Runs the animation window from design to unload. Open lends the caller's AnimationOpening to a
// modal showing; Form_Load builds the working objects and copies the path and title, and the first
// activation loads the GIF and fills the preview, film strip and lists. Resizing recomputes the
// layout from base sizes measured at that first activation, so the measuring must come before the
// window is maximised. The settings file carries the window's place, the extract folder and the
// recent lists from one session to the next. Flags such as WindowBusy and FirstActivationPending,
// with -1 for true, keep events from acting too early or twice.
const char* const frmOrvikGIFani::BoxTitle = "Orvik Vevud & Ivedazir AVU Zodere";

namespace {

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

// Control positions are held in twips while the design is written in pixels; this factor converts
// between the two.
constexpr int kTw = forms::TwipsPerPixel;

// The design at the minimum size, in pixels of the client area (801 x 600 outer pixels less the
// frame and the menu bar). The film strip stands on the left, so that growing the window widens
// everything right of it.
constexpr int kToolBarH = 34, kStatusH = 22;
// The film strip and its scroll bar end at 2 + 150 + 17 = 169, which leaves 5 pixels before the
// preview column at 174.
constexpr int kFilmLeft = 2, kFilmTop = kToolBarH + 2, kFilmW = 150, kFilmH = 494, kScrollW = 17;
constexpr int kDispLeft = 174, kDispTop = kToolBarH + 30, kDispW = 614, kDispH = 262;
// The line is aligned to the preview's right edge at 174 + 614 = 788, so it starts at 788 - 624 =
// 164. A width above 630 would run into the palette buttons.
constexpr int kInfoOrigFileW = 624;  // its left stays right of the palette buttons (at 158)
constexpr int kRowH = 21, kSummaryW = 64, kPanelH = 172, kPanelCaption = 16;
constexpr int kUpDownW = 22, kFrameListW = 64, kCountW = 240;

// A leading number that fits 16 bits, as the placement entries must; anything else is absent.
bool Fits16(const std::string& text) {
    // Val gives 0 for text without a leading number, and 0 passes this test, so PlaceForSettings
    // checks for blank text separately.
    const double v = basic::Val(text);
    return v >= -32768.0 && v <= 32767.0;
}

}  // namespace

// DesignWindow runs first because it places the frames, the panel pictures and the tool bar. No
// animation object exists yet; Form_Load creates those, so nothing called from here may rely on
// cGIF or the bitmaps.
frmOrvikGIFani::frmOrvikGIFani() {
    Name = "frmOrvikGIFani";
    SetCaption("Voruzeve GIF Main Screen");
    DesignWindow();
    WireFileCommands();
    WireLoading();
    WirePreview();
    DesignMainPanel();
    DesignMinimizePanel();
    DesignSettingsPanel();
    WirePaletteButtons();
    DesignResizePanel();
    DesignSeriesPanel();
}

// The opening is borrowed, not owned: it has to outlive the modal Show, during which Form_Load
// reads it and Form_QueryUnload may clear its handedFrame. The pointer is dropped afterwards
// because the default window instance can outlast the caller's object.
void frmOrvikGIFani::Open(AnimationOpening& opening) {
    frmOrvikGIFani& w = forms::Default<frmOrvikGIFani>();
    w.Opening = &opening;
    w.Show(forms::Modal);
    w.Opening = nullptr;
}

// Defined here, where the GIF, bitmap and palette classes are complete types, as the smart pointer
// members need in order to delete them.
frmOrvikGIFani::~frmOrvikGIFani() = default;

// Turns the present state into the new baseline: the palettes are snapshotted again, the animation
// counts as changed, and nothing counts as pending on a panel or in the palette. The third palette
// button is disabled together with PaletteChangesPending, here as in ResetSession, so the two must
// be kept in step.
void frmOrvikGIFani::CommitAnimationChange() {
    ShowFileSize();
    SnapshotPalettes();
    AnimationChanged = -1;
    PanelChangesPending = 0;
    PaletteChangesPending = 0;
    cmdPaletteBrightenDarken[2].SetEnabled(false);
}

void frmOrvikGIFani::ShowStatusProgress(bool inProgress) {
    // The title lives inside the progress container: the container stays shown either way.
    if (inProgress) lblFileSpec.SetVisible(false);
    // The title is hidden before the bar is reset and shown again only after a reset that ends the
    // progress, so the two do not overlap in their shared container. The work runs under
    // HoldingCommands, and Form_QueryUnload refuses to close while commands are held.
    HoldingCommands([&] { basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, inProgress, true); });
    if (!inProgress) lblFileSpec.SetVisible(true);
}

void frmOrvikGIFani::ShowProgressPercent(int32_t inPercent, bool inShowText) {
    HoldingCommands([&] { basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, inPercent, inShowText); });
}

void frmOrvikGIFani::LetEventsRun() {
    // DoEvents can deliver clicks, resizes and close requests in the middle of a method. Holding
    // the commands around it keeps the window from being unloaded under the caller, so use this
    // rather than a bare DoEvents.
    HoldingCommands([] { forms::DoEvents(); });
}

bool frmOrvikGIFani::ShowAnimationDialog(const std::string& name) {
    return basOrvikMain::ShowNamedWindow<frmOrvikGIFani>(name, *this);
}

// ---- Design ----

void frmOrvikGIFani::DesignWindow() {
    Move(0, 0, MinWidthTwips, MinHeightTwips);

    // Menus, in bar order.
    forms::PlaceItem(mnuFile, nullptr, "&File");
    forms::PlaceItem(mnuAnimatedGIF, nullptr, "&Anmated GIF");
    forms::Menu* g = &mnuAnimatedGIF;
    forms::PlaceItem(mnuAnimatedGIFNew, g, "New &Voruzeve GIF File");
    forms::PlaceItem(mnuAnimatedGIFsep1, g, "-");
    forms::PlaceItem(mnuAnimatedGIFOpen, g, "Open Voruzeve &GIF ....", "Ctrl+G");
    forms::PlaceItem(mnuAnimatedGIFSave, g, "Sa&ve Voruzeve GIF ....");
    forms::PlaceItem(mnuAnimatedGIFsep2, g, "-");
    forms::PlaceItem(mnuAnimatedGIFImport, g, "&Import");
    forms::PlaceItem(mnuFileHistoryGIFani[0], g, "-");
    // Item 0 of the array is the separator and items 1 to 8 are the recent files, so the item
    // number matches the digit in the caption. ListGIFFileHistory later replaces the digits with
    // paths and hides the unused items.
    for (int i = 1; i <= 8; ++i) forms::PlaceItem(mnuFileHistoryGIFani[i], g, std::to_string(i));
    forms::PlaceItem(mnuAnimatedGIFsep3, g, "-");
    forms::PlaceItem(mnuAnimatedGIFExit, g, "E&xit");
    forms::PlaceItem(mnuInquiry, nullptr, "&Inquiry");
    const char* inquiry[] = {"&Color Count Of Current Frame", "-", "&Report If Any Discrepancy", "-", "&Version",
                             "&Pixel Aspect Ratio"};
    // The two separators take up indexes 1 and 3, so the commands sit at 0, 2, 4 and 5. Adding a
    // line here shifts the indexes after it.
    for (int i = 0; i < 6; ++i) forms::PlaceItem(mnuInquirySub[i], &mnuInquiry, inquiry[i]);
    forms::PlaceItem(mnuHelp, nullptr, "&Help");
    forms::PlaceItem(mnuHelpSub[0], &mnuHelp, "&Help");
    forms::PlaceItem(mnuHelpSub[1], &mnuHelp, "&About");

    // Tool bar: open and save, the three palette buttons, the original file's line.
    picToolBar.SetAlign(forms::vbAlignTop);
    picToolBar.SetBorderStyle(0);
    picToolBar.SetHeight(PixelsToTwips(kToolBarH));
    picToolBar.BackColor = forms::vbButtonFace;
    // Each container is exactly as wide as its 30 pixel buttons, two in the first and three in the
    // second, so the second ends at 68 + 90 = 158.
    PlaceIn(picToolButtonsContainer[0], picToolBar, 2, 2, 60, 30);
    PlaceIn(picToolButtonsContainer[1], picToolBar, 68, 2, 90, 30);
    for (int i = 0; i < 2; ++i) {
        picToolButtonsContainer[i].SetBorderStyle(0);
        picToolButtonsContainer[i].BackColor = forms::vbButtonFace;
    }
    PlaceIn(cmdGIFaniOpen, picToolButtonsContainer[0], 0, 0, 30, 30);
    PlaceIn(cmdGIFaniSave, picToolButtonsContainer[0], 30, 0, 30, 30);
    cmdGIFaniOpen.SetToolTipText("Open animated GIF file");
    cmdGIFaniSave.SetToolTipText("Save animated GIF file");
    for (int i = 0; i < 3; ++i) PlaceIn(cmdPaletteBrightenDarken[i], picToolButtonsContainer[1], 30 * i, 0, 30, 30);
    lblInfoOrigFile.SetContainer(&picToolBar);
    lblInfoOrigFile.Alignment = 1;
    // From the palette buttons to the preview's right edge: room for the longest line.
    PlacePixels(lblInfoOrigFile, kDispLeft + kDispW - kInfoOrigFileW, 11, kInfoOrigFileW, 14);

    // Frame selector above the preview: the pattern list on the left, the counts, the frame list
    // and the two step buttons at the preview's right edge.
    const int selTop = kToolBarH + 4;
    cboBgdPattern.Style = 2;
    PlacePixels(cboBgdPattern, kDispLeft, selTop, 210, kRowH);
    const int upRight = kDispLeft + kDispW;
    // This row is measured leftwards from the preview's right edge at 788: the step buttons start
    // at 766 and 743, the frame list at 678 and the counts at 423, clear of the pattern list that
    // ends at 384. LayoutForGrowth repeats the same gaps of 1, 1 and 15 pixels; change both
    // together.
    PlacePixels(cmdUpDown[1], upRight - kUpDownW, selTop, kUpDownW, kRowH);
    PlacePixels(cmdUpDown[0], upRight - 2 * kUpDownW - 1, selTop, kUpDownW, kRowH);
    cmdUpDown[0].SetCaption("<");
    cmdUpDown[1].SetCaption(">");
    cboFrame.Style = 2;
    PlacePixels(cboFrame, upRight - 2 * kUpDownW - 2 - kFrameListW, selTop, kFrameListW, kRowH);
    const int countLeft = upRight - 2 * kUpDownW - 2 - kFrameListW - 15 - kCountW;
    PlacePixels(lblCurrentFrameCount, countLeft, selTop - 2, kCountW, 12);
    PlacePixels(lblBgdInfo, countLeft, selTop + 11, kCountW, 12);
    lblCurrentFrameCount.Alignment = 1;
    lblBgdInfo.Alignment = 1;

    // Preview: the display base with the hidden frame surface behind the fitted display.
    picDispBase.SetBorderStyle(1);
    PlacePixels(picDispBase, kDispLeft, kDispTop, kDispW, kDispH);
    picDispBase.BackColor = 0x808080;
    PlaceIn(picFrame, picDispBase, 0, 0, 40, 40);
    picFrame.SetBorderStyle(0);
    picFrame.BackColor = 0xC0C0C0;
    picFrame.SetVisible(false);
    // Four pixels less each way than the base, which has a border that the display has to fit
    // inside.
    PlaceIn(picDisp, picDispBase, 0, 0, kDispW - 4, kDispH - 4);
    picDisp.SetBorderStyle(0);
    picDisp.BackColor = 0xC0C0C0;
    // A surface keeps what it holds when its back colour changes: clear them to it.
    for (forms::PictureBox* b : {&picDispBase, &picFrame, &picDisp}) b->Cls();

    // Frame data.
    cboFrameData.Style = 2;
    PlacePixels(cboFrameData, kDispLeft, kDispTop + kDispH + 3, kDispW - kSummaryW - 2, kRowH);
    PlacePixels(cmdListDataSummary, kDispLeft + kDispW - kSummaryW, kDispTop + kDispH + 3, kSummaryW, kRowH);
    cmdListDataSummary.SetCaption("Summary");

    // Operation panels, one over the other; the panel pictures centred inside.
    const int panelTop = kDispTop + kDispH + 3 + kRowH + 4;
    const char* captions[] = {"", "Minimize file size", "Modify settings",
                              "Edit frame series  (add/delete/replace/clone/swap/shift/edit frames)", "Resize "};
    forms::PictureBox* pictures[] = {&picMain, &picBuildMinimize, &picModifySettings, &picEditSeries, &picResize};
    // All five frames share one rectangle, so exactly one may be visible; it is the main one at
    // the start, and ShowOperationPanel switches them later. The order of the pictures must match
    // the panel indexes, because LayoutForGrowth pairs them the same way.
    for (int i = 0; i < 5; ++i) {
        fraOperation[i].SetCaption(captions[i]);
        // One pixel wider than the preview, a difference LayoutForGrowth keeps when the window
        // grows.
        PlacePixels(fraOperation[i], kDispLeft, panelTop, kDispW + 1, kPanelH);
        fraOperation[i].SetVisible(i == 0);
        forms::PictureBox& p = *pictures[i];
        p.SetBorderStyle(0);
        p.BackColor = forms::vbButtonFace;
        PlaceIn(p, fraOperation[i], (kDispW + 1 - PanelPictureWidth) / 2, kPanelCaption, PanelPictureWidth,
                PanelPictureHeight);
        p.Cls();
    }

    // Film strip.
    picFilm.SetBorderStyle(0);
    PlacePixels(picFilm, kFilmLeft, kFilmTop, kFilmW, kFilmH);
    picFilm.BackColor = 0xC0C0C0;
    picFilm.FontName = "Tahoma";
    picFilm.FontSize = 8.25;
    picFilm.Cls();
    PlacePixels(vsbFilm, kFilmLeft + kFilmW, kFilmTop, kScrollW, kFilmH);
    // The edge picture: black with five white squares of 5 x 5.
    picFilmEdge.SetVisible(false);
    picFilmEdge.AutoRedraw = true;
    basGIFaniPreview::DrawFilmEdgePicture(picFilmEdge);

    // Status bar: the title and progress, the sizing corner, the file size.
    picStatusBar.SetAlign(forms::vbAlignBottom);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.SetHeight(PixelsToTwips(kStatusH));
    picStatusBar.BackColor = forms::vbButtonFace;
    // The bar and the labels are as high as their panels' client areas, inside the sunken edge.
    PlaceIn(picProgressContainer, picStatusBar, 2, 2, 560, 18);
    PlaceIn(picProgress, picProgressContainer, 0, 0, 5, 14);
    picProgress.BackColor = 0x800000;
    picProgress.SetVisible(false);
    PlaceIn(lblFileSpec, picProgressContainer, 2, 0, 556, 14);
    PlaceIn(piclblFileSize, picStatusBar, 600, 2, 170, 18);
    PlaceIn(lblFileSize, piclblFileSize, 2, 0, 164, 14);
    PlaceIn(picCorner, picStatusBar, 777, 6, 14, 14);
    picCorner.SetBorderStyle(0);
    picCorner.SetPicture(forms::LoadResPicture("status_grip", forms::vbButtonFace));

    // Player.
    Timer1.SetInterval(50);
    // The timer starts disabled; ResetSession and Form_Unload also switch it off.
    Timer1.SetEnabled(false);

    // Hidden work pictures; the pattern tile is silver and white squares of 8 x 8.
    forms::PictureBox* work[] = {&picTemp, &picTemp2, &picTempMask, &picNoAutoRedraw, &picPattern};
    for (forms::PictureBox* p : work) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
    }
    // AutoRedraw gives a picture a lasting bitmap, so drawing on it is kept although it is hidden.
    // picNoAutoRedraw is in the list above but is not given this setting.
    picTemp.AutoRedraw = picTemp2.AutoRedraw = picTempMask.AutoRedraw = true;
    picPattern.AutoRedraw = true;
    basGIFaniPreview::DrawPatternTile(picPattern);

    // Connected last, so that the placing and sizing above do not run the handler, which lets
    // events run, while the design is half built.
    picStatusBar.Resize.Connect([this] { picStatusBar_Resize(); });
}

// Showing one panel hides the other four. An index outside 0 to 4 would hide them all.
void frmOrvikGIFani::ShowOperationPanel(int inIndex) {
    for (int i = 0; i < 5; ++i) fraOperation[i].SetVisible(i == inIndex);
}

// Resets the change flags, the visible panel and the player's buttons, but not the animation or
// its lists, which ResetAnimationView clears. The animate and stop buttons are shown in turn, so
// with the timer off it is the animate button that has to be visible.
void frmOrvikGIFani::ResetSession() {
    AnimationChanged = 0;
    PanelChangesPending = 0;
    PaletteChangesPending = 0;
    cmdPaletteBrightenDarken[2].SetEnabled(false);
    ShowOperationPanel(GIFaniPanelMain);
    Timer1.SetEnabled(false);
    cmdGIFaniMain[MainAnimate].SetVisible(true);
    cmdGIFaniMain[MainStop].SetVisible(false);
}

// Every list is brought to a known selection before an animation is loaded. The sorted list holds
// No at index 0 and Yes at index 1.
void frmOrvikGIFani::FillSettingsLists() {
    basGIFaniSettingLists::FillDelays(cboDelay, 35);
    basGIFaniSettingLists::FillDisposals(cboDisposal, 2);
    basGIFaniSettingLists::FillPaletteScopes(cboPaletteScope, 0);
    basGIFaniSettingLists::ResetPositions(cboPosLeft, cboPosTop);
    cboPaletteSorted.Clear();
    cboPaletteSorted.AddItem("No");
    cboPaletteSorted.AddItem("Yes");
    cboPaletteSorted.SetListIndex(0);
}

// ---- Settings ----

void frmOrvikGIFani::ReadScreenPos(std::string& outLeft, std::string& outTop, std::string& outWidth,
                                   std::string& outHeight, std::string& outWinState) {
    try {
        const std::string file = basINI::SettingsFileSpec();
        const char* keys[] = {"Left", "Top", "Width", "Height", "WinState"};
        std::string* outs[] = {&outLeft, &outTop, &outWidth, &outHeight, &outWinState};
        for (int i = 0; i < 5; ++i) {
            const std::string v = basINI::ReadINI(basINI::SectionGIFaniScreenPos, keys[i], "", file);
            if (!v.empty()) *outs[i] = v;
        }
    } catch (...) {
        // A settings file that cannot be read leaves the places as given.
    }
}

void frmOrvikGIFani::WriteScreenPos(int inLeft, int inTop, int inWidth, int inHeight) {
    try {
        const std::string file = basINI::SettingsFileSpec();
        // The batch gathers the five edits into one rewrite of the file, so it must live until the
        // last WriteINI.
        basINI::WriteBatch batch(file);
        const char* keys[] = {"Left", "Top", "Width", "Height"};
        const int values[] = {inLeft, inTop, inWidth, inHeight};
        for (int i = 0; i < 4; ++i)
            basINI::WriteINI(basINI::SectionGIFaniScreenPos, keys[i], std::to_string(values[i]), file);
        // PlaceForSettings compares with the exact text -1, and any other value means not
        // maximised.
        basINI::WriteINI(basINI::SectionGIFaniScreenPos, "WinState",
                         WindowState() == forms::vbMaximized ? "-1" : "0", file);
    } catch (...) {
        // A place that cannot be written keeps the one remembered before.
    }
}

// Works only from its arguments and touches no window. The saved width and height count just
// towards the test for a complete entry, since Form_Load opens the window at the minimum size. The
// maximised flag is set before the first return, so it survives a missing place.
void frmOrvikGIFani::PlaceForSettings(const ScreenPos& inPos, int inScreenWidthPx, int inScreenHeightPx,
                                      int& outLeft, int& outTop, int16_t& outMaximised) {
    outMaximised = inPos.WinState == "-1" ? -1 : 0;
    const int screenW = inScreenWidthPx * kTw, screenH = inScreenHeightPx * kTw;
    const std::string* four[] = {&inPos.Left, &inPos.Top, &inPos.Width, &inPos.Height};
    bool absent = false;
    // One blank or out of range value discards the whole entry, and the window is centred instead.
    for (const std::string* v : four)
        if (basic::Trim(*v).empty() || !Fits16(*v)) absent = true;
    if (absent) {
        outLeft = static_cast<int>(basic::CLng((screenW - MinWidthTwips) / 2.0));
        outTop = static_cast<int>(basic::CLng((screenH - MinHeightTwips) / 2.0));
        return;
    }
    // On a screen under 640 x 480 pixels a remembered place is ignored and the window goes to the
    // top left corner.
    if (inScreenWidthPx < 640 || inScreenHeightPx < 480) {
        outLeft = outTop = 0;
        return;
    }
    int left = static_cast<int>(basic::Val(inPos.Left)), top = static_cast<int>(basic::Val(inPos.Top));
    // Each axis is judged alone. On a screen 1920 pixels wide a left of up to 1440 is kept, while
    // 1500 or a negative value becomes 0 and the top stays as it was. This keeps the window
    // reachable after a change to a smaller screen.
    if (left < 0 || left > screenW * 3.0 / 4.0) left = 0;
    if (top < 0 || top > screenH * 3.0 / 4.0) top = 0;
    outLeft = left;
    outTop = top;
}

// Returns the folder only if it still exists as a directory, otherwise an empty string, which
// makes FirstActivation fall back to the program folder. The error code overload reports a failed
// lookup as false instead of throwing.
std::string frmOrvikGIFani::ReadExtractFolder() {
    try {
        const std::string v =
            basINI::ReadINI(basINI::SectionLastFolder, basINI::KeyLastFolderGIFaniExtract, "", basINI::SettingsFileSpec());
        std::error_code ec;
        if (!v.empty() && std::filesystem::is_directory(v, ec)) return v;
    } catch (...) {
        // A settings file that cannot be read gives no folder.
    }
    return {};
}

void frmOrvikGIFani::WriteExtractFolder(const std::string& inFolder) {
    try {
        basINI::WriteINI(basINI::SectionLastFolder, basINI::KeyLastFolderGIFaniExtract, inFolder,
                         basINI::SettingsFileSpec());
    } catch (...) {
        // A folder that cannot be written keeps the one remembered before.
    }
}

// ---- Recent lists ----

bool frmOrvikGIFani::IsWorkFile(const std::string& inPath) {
    if (inPath.empty()) return false;
    if (!basOrvikMain::NewGIFTempFile.empty() && inPath == basOrvikMain::NewGIFTempFile) return true;
    static const char* const names[] = {"tmpRestore.tmp",    "tmpAnimateInBrs.htm", "tmpIEBrsShow.gif",
                                        "GIFaniMin.tmp",     "tmpBlendIn.tmp",      "tmpChangeBPP.tmp",
                                        "tmpEditPalette.tmp", "tmpResizedIntermediary.tmp", "tmpSelFrame.gif",
                                        "tmpIncomingFrame.gif", "xxGIF256.bmp"};
    for (const char* n : names)
        if (inPath == basOrvikMain::TempFolder + n) return true;
    return false;
}

// Puts a path at the top of a list stored under the keys 1. to 8., newest first. With A, B, C
// stored, inserting D gives D, A, B, C, and a former eighth entry drops out. A path already at the
// top leaves the file untouched.
void frmOrvikGIFani::InsertIntoHistory(const char* inSection, const std::string& inPath) {
    try {
        const std::string file = basINI::SettingsFileSpec();
        const std::string first = basINI::ReadINI(inSection, "1.", "", file);
        // With slot 1 empty nothing is shifted; the path just fills that slot.
        if (first.empty()) {
            basINI::WriteINI(inSection, "1.", inPath, file);
            return;
        }
        if (basic::Trim(first).empty()) {
            basINI::DeleteINIKey(inSection, "1.", file);
            basINI::WriteINI(inSection, "1.", inPath, file);
            return;
        }
        if (first == inPath) return;
        std::array<std::string, 8> old;
        // All eight old values must be in memory before the deletions below, because the shifted
        // list is written from them.
        for (int i = 0; i < 8; ++i) old[i] = basINI::ReadINI(inSection, std::to_string(i + 1) + ".", "", file);
        basINI::WriteBatch batch(file);  // sixteen edits, one rewrite
        for (int i = 0; i < 8; ++i) basINI::DeleteINIKey(inSection, std::to_string(i + 1) + ".", file);
        basINI::WriteINI(inSection, "1.", inPath, file);
        // Slot 2 receives old[0], slot 3 old[1] and so on up to slot 8 with old[6]; old[7] is
        // dropped. Slots without a file are written with an empty value, which ListGIFFileHistory
        // skips.
        for (int i = 1; i < 8; ++i) basINI::WriteINI(inSection, std::to_string(i + 1) + ".", old[i - 1], file);
    } catch (...) {
        // A history that cannot be written keeps the old list.
    }
}

// Rebuilds the recent files menu and RecentGIFFiles from the settings file. Without a settings
// file both stay as they are.
void frmOrvikGIFani::ListGIFFileHistory() {
    try {
        const std::string file = basINI::SettingsFileSpec();
        if (!basOrvikMain::FileExists(file)) return;
        for (auto& s : basOrvikMain::RecentGIFFiles) s.clear();
        int n = 0;
        for (int k = 1; k <= 8; ++k) {
            const std::string v = basic::Trim(basINI::ReadINI(basINI::SectionFileHistoryGIFani, std::to_string(k) + ".", "", file));
            LetEventsRun();
            // Blank slots are skipped and n counts only the filled ones, so the menu has no gaps:
            // with just slots 1 and 3 filled, the files become items 1 and 2.
            if (v.empty()) continue;
            ++n;
            // The array counts from 0 and the menu from 1, because menu item 0 is the separator.
            // The full path is kept here since the caption below may be shortened and cannot be
            // used to open the file.
            basOrvikMain::RecentGIFFiles[n - 1] = v;
            forms::Menu& m = mnuFileHistoryGIFani[n];
            m.SetCaption("&" + std::to_string(n) + " " + basOrvikMain::ShortenPath(v, 80));
            m.SetVisible(true);
            m.SetEnabled(true);
        }
        // The separator is shown only when at least one file follows it.
        mnuFileHistoryGIFani[0].SetVisible(n > 0);
        mnuFileHistoryGIFani[0].SetEnabled(n > 0);
        for (int i = n + 1; i <= 8; ++i) {
            mnuFileHistoryGIFani[i].SetVisible(false);
            mnuFileHistoryGIFani[i].SetEnabled(false);
        }
        RefreshMenuBar();
    } catch (...) {
        // A history menu that cannot be listed stays as it was.
    }
}

// The menu is listed again right after the insertion so that it agrees with the file. Work files
// return before either step.
void frmOrvikGIFani::AddToGIFFileHistory(const std::string& inPath) {
    if (IsWorkFile(inPath)) return;
    InsertIntoHistory(basINI::SectionFileHistoryGIFani, inPath);
    ListGIFFileHistory();
}

// Writes to the main list's own section. This window's menu shows only the GIF list, so it needs
// no refresh.
void frmOrvikGIFani::AddToMainFileHistory(const std::string& inPath) {
    if (IsWorkFile(inPath)) return;
    InsertIntoHistory(basINI::SectionFileHistory, inPath);
}

// ---- View ----

void frmOrvikGIFani::ResetAnimationView() {
    // Playback has to stop before cGIF is cleared, since the player draws from that animation.
    Step([this] { Preview.StopPlayback(); });
    cboFrame.Clear();
    cboFrameData.Clear();
    // cGIF is null before Form_Load has created it and after Form_Unload has freed it.
    if (cGIF) cGIF->ClearUp();
    for (forms::Label* l : {&lblFileSpec, &lblFileSize, &lblInfoOrigFile, &lblCurrentFrameCount, &lblBgdInfo})
        l->SetCaption("");
    picDisp.SetPicture(imaging::Picture());
    picDisp.Cls();
    Step([this] { Preview.DrawFilmEdges(); });
}

// Lays out the bar from its right end. When the window is maximised the sizing corner is hidden
// and its width goes to the progress container. In both cases 2 pixels remain between the
// container and the size panel: the container starts at 2 and is narrower by 6, while the panel
// sits 2 from what is right of it. Form_Load and Form_Resize also call it directly.
void frmOrvikGIFani::picStatusBar_Resize() {
    Step([this] { LetEventsRun(); });
    Step([this] { picProgressContainer.SetLeft(PixelsToTwips(2)); });
    const int w = picStatusBar.Width();
    if (WindowState() == forms::vbMaximized) {
        Step([&] { picCorner.SetVisible(false); });
        Step([&] { piclblFileSize.SetLeft(w - piclblFileSize.Width() - PixelsToTwips(2)); });
        Step([&] {
            // The floor of one pixel keeps the width positive on a very narrow bar.
            picProgressContainer.SetWidth(std::max(PixelsToTwips(1), w - piclblFileSize.Width() - PixelsToTwips(6)));
        });
    } else {
        Step([&] { picCorner.SetVisible(true); });
        Step([&] { picCorner.SetLeft(w - picCorner.Width() - PixelsToTwips(1)); });
        Step([&] { piclblFileSize.SetLeft(w - piclblFileSize.Width() - picCorner.Width() - PixelsToTwips(2)); });
        Step([&] {
            picProgressContainer.SetWidth(
                std::max(PixelsToTwips(1), w - piclblFileSize.Width() - picCorner.Width() - PixelsToTwips(6)));
        });
        Step([&] { picStatusBar.Refresh(); });
    }
    // Comes last because the title's width is taken from the container width set above.
    Step([&] {
        lblFileSpec.SetLeft(PixelsToTwips(2));
        lblFileSpec.SetWidth(std::max(PixelsToTwips(1), picProgressContainer.Width() - PixelsToTwips(2)));
    });
}

// ---- Life cycle ----

void frmOrvikGIFani::Form_Load() {
    FirstActivationPending = -1;
    // While this is set Form_Resize returns at once, so neither the events let through below nor
    // the Move can start a layout before the objects exist.
    WindowBusy = -1;
    Step([this] { LetEventsRun(); });
    cGIF = std::make_unique<clsGIF>();
    DisplayDIB = std::make_unique<clsDIB>();
    BackgroundDIB = std::make_unique<clsDIB>();
    PatternDIB = std::make_unique<clsDIB>();
    ComposeDIB = std::make_unique<clsDIB>();
    ScratchDIB = std::make_unique<clsDIB>();
    cPAL = std::make_unique<clsPal>();
    cPalDither = std::make_unique<clsPalDither>();
    // Has to follow the creations above, because the host passes these objects on to the preview.
    // Form_Unload binds again after freeing them for the same reason.
    Preview.Bind(PreviewHost());

    Step([this] {
        const int screenW = forms::Screen::Width() / kTw, screenH = forms::Screen::Height() / kTw;
        ScreenPos pos;
        ReadScreenPos(pos.Left, pos.Top, pos.Width, pos.Height, pos.WinState);
        int left = 0, top = 0;
        // The maximised state is only remembered here; FirstActivation applies it after measuring
        // the base sizes.
        PlaceForSettings(pos, screenW, screenH, left, top, RememberedMaximised);
        Move(left, top, MinWidthTwips, MinHeightTwips);
    });
    for (forms::PictureBox* p : {&picDispBase, &picDisp, &picFilm}) p->SetScaleMode(forms::vbPixels);

    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdOriginal, true);
    cboScopeModifySettings.Clear();
    cboScopeModifySettings.AddItem("Apply to all frames");
    cboScopeModifySettings.AddItem("Apply to current frame only");
    cboScopeModifySettings.SetListIndex(0);
    cboScopeModifySettingsSpecificItem.Clear();
    for (const char* s : {"All items", "Delay only", "Disposal only", "[Left,Top] only", "Palette Scope only",
                          "Interlace only", "Palette Sorted only", "Loops only  (Irrespective of Apply selected)",
                          "Comment only  (Irrespective of Apply selected)"})
        cboScopeModifySettingsSpecificItem.AddItem(s);
    cboScopeModifySettingsSpecificItem.SetListIndex(0);
    cboResizePercent[0].Clear();
    for (int i = 10; i <= 300; ++i) cboResizePercent[0].AddItem(std::to_string(i));
    // The list starts at 10 percent, so the index is the percentage less 10, and index 90 selects
    // 100.
    cboResizePercent[0].SetListIndex(100 - 10);
    cboResizePercent[1].Clear();
    cboResizePercent[1].AddItem("Width/Height");
    cboResizePercent[1].AddItem("Area");
    cboResizePercent[1].SetListIndex(0);
    cboRightBottom.Clear();
    for (const char* s : {"Allow change both right & bottom sides", "Preserve right side", "Preserve bottom side",
                          "Preserve right & bottom sides"})
        cboRightBottom.AddItem(s);
    cboRightBottom.SetListIndex(0);

    DisplayBackColor = picDisp.BackColor;
    ResetAnimationView();
    FilmCellCount = 4;
    FilmBackColor = picFilm.BackColor;
    cmdPaletteBrightenDarken[2].SetEnabled(false);
    // These three names also appear in IsWorkFile, which keeps them out of the recent lists, and
    // Form_Unload deletes the files.
    RestoreFilePath = basOrvikMain::TempFolder + "tmpRestore.tmp";
    BrowserPagePath = basOrvikMain::TempFolder + "tmpAnimateInBrs.htm";
    BrowserGIFPath = basOrvikMain::TempFolder + "tmpIEBrsShow.gif";
    FillSettingsLists();
    WindowBusy = 0;

    // A copy is taken, so the path and title no longer depend on the caller's object. Without an
    // opening both are empty.
    const AnimationOpening opened = Opening ? *Opening : AnimationOpening{};
    CurrentFilePath = opened.path;
    // A title marks content that has no file name of its own yet: it is shown in place of the
    // path, and FirstActivation leaves the path out of the recent files.
    OpenedUntitled = !opened.title.empty();
    DisplayTitle = OpenedUntitled ? opened.title : CurrentFilePath;
    // The missing file is only noted here; Form_Activate unloads the window when it sees the flag.
    FileMissingOnOpen = basOrvikMain::FileExists(CurrentFilePath) ? 0 : -1;
    picStatusBar_Resize();
}

// Activation can come many times in a window's life, but the animation is loaded only on the
// first.
void frmOrvikGIFani::Form_Activate() {
    if (FileMissingOnOpen != 0) {
        forms::Unload(*this);
        return;
    }
    if (FirstActivationPending == 0) return;
    FirstActivation();
}

void frmOrvikGIFani::FirstActivation() {
    // Cleared before events are let through, because another activation arriving there would
    // otherwise start a second load.
    FirstActivationPending = 0;
    Step([this] { LetEventsRun(); });
    Step([this] { ShowStatusProgress(false); });
    Step([this] { ResetSession(); });
    Step([this] {
        // Taken in pixels at the design size, before the window can be maximised further down.
        // LayoutForGrowth adds the growth to these numbers, and while they are 0 Form_Resize skips
        // that layout.
        FilmBaseHeight = picFilm.Height() / kTw;
        DisplayBaseWidth = picDispBase.Width() / kTw;
        DisplayBaseHeight = picDispBase.Height() / kTw;
    });
    Step([this] {
        // A return inside this block ends only this step. After a failed load or a refused size
        // the menus, the window state and the extract folder are still set up, and the window
        // stays open without an animation.
        const int32_t code = cGIF->LoadFromGIFFile(CurrentFilePath);
        if (code != 0) {
            forms::Screen::SetMousePointer(forms::vbDefault);
            cGIF->FlagErrMessage(code, CurrentFilePath + "\r\n", "");
            return;
        }
        const int w = cGIF->BgdWidth(), h = cGIF->BgdHeight();
        // The product is taken in 64 bits because GIF sides of up to 65535 would overflow 32.
        // Exactly 3000000 pixels, such as 2000 x 1500, is accepted, while 2000 x 1501 is refused.
        if (w < 1 || h < 1 || int64_t(w) * h > 3000000) {
            cGIF->ClearUp();
            forms::Screen::SetMousePointer(forms::vbDefault);
            forms::MsgBox(CurrentFilePath + "\r\n\r\nFor animated GIF, incoming size unacceptable at " +
                              std::to_string(w) + " x " + std::to_string(h) + ".",
                          forms::vbOKOnly | forms::vbExclamation, BoxTitle);
            return;
        }
        FrameCountCache = cGIF->FramesCount();
        std::error_code ec;
        const auto size = std::filesystem::file_size(CurrentFilePath, ec);
        // A size that cannot be read is shown as 0 and does not stop the loading.
        FileSizeText = ec ? std::string("0") : std::to_string(size);
        lblFileSpec.SetCaption(DisplayTitle);
        Step([this] { ShowFileInfo(); });
        Step([this] { SnapshotPalettes(); });
        // The frame list and the backgrounds come before the drawing, and the thumbnail size and
        // scroll range are settled before the thumbnails are drawn from frame 1.
        Step([this] { Preview.FillFrameList(); });
        Step([this] { Preview.MakeBackgrounds(); });
        Step([this] { Preview.DrawFilmEdges(); });
        Step([this] { Preview.FitThumbnailSize(); });
        Step([this] { Preview.FitDisplay(); });
        Step([this] { Preview.SetFilmScrollRange(); });
        Step([this] { Preview.DrawFilmThumbnails(1); });
        // The handler is called directly, as if the user had picked the frame, so that the first
        // view goes through the same path as later choices.
        Step([this] { cboFrame_Click(); });
        if (OpenedUntitled) {
            // The status line was given the opening's title above; from here on DisplayTitle holds
            // this word instead.
            DisplayTitle = "Untitled";
        } else {
            DisplayTitle = CurrentFilePath;
            AddToGIFFileHistory(CurrentFilePath);
        }
    });
    Step([this] {
        mnuFile.SetEnabled(false);
        mnuAnimatedGIFNew.SetEnabled(false);
        mnuAnimatedGIFImport.SetEnabled(false);
        mnuHelpSub[1].SetEnabled(false);
        RefreshMenuBar();
    });
    Step([this] { ListGIFFileHistory(); });
    Step([this] {
        // Maximising waits until the base sizes are known, so that the resize it causes can
        // measure its growth against them.
        if (WindowState() != forms::vbMinimized && RememberedMaximised == -1) SetWindowState(forms::vbMaximized);
    });
    Step([this] { ShowOperationPanel(GIFaniPanelMain); });
    Step([this] {
        ExtractFolder = ReadExtractFolder();
        // The cast to an unsigned byte matters because toupper is undefined for negative values,
        // which a plain char can give for letters outside ASCII.
        const char first = ExtractFolder.empty() ? '\0' : static_cast<char>(std::toupper(uint8_t(ExtractFolder[0])));
        // A remembered folder beginning with A or B, in either case, is passed over like a missing
        // one, and the program folder is used.
        if (ExtractFolder.empty() || first == 'A' || first == 'B' || !basOrvikMain::DirExists(ExtractFolder)) {
            ExtractFolder = basOrvikMain::ProgramFolder;
            // Removes one trailing slash but leaves a lone / as it is, since that is the root.
            if (ExtractFolder.size() > 1 && ExtractFolder.back() == '/') ExtractFolder.pop_back();
        }
    });
    Step([this] {
        // Puts a window that was not maximised back to the minimum size at its present place.
        if (WindowState() == forms::vbNormal) Move(Left(), Top(), MinWidthTwips, MinHeightTwips);
    });
    forms::Screen::SetMousePointer(forms::vbDefault);
}

// Decides whether the window may close, and any value but 0 in Cancel keeps it open. Unsaved
// changes bring one question; without them only a close from the window's own control menu is
// confirmed, so a close by code passes without asking.
void frmOrvikGIFani::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // A run of the window's own holds cGIF, the bitmaps and the palette while it lets events run:
    // the window stays until the run has ended.
    if (CommandsHeld()) {
        Cancel = 1;
        return;
    }
    // Playback stops before any question is asked, and stays stopped if the user then decides to
    // remain.
    Step([this] { Preview.StopPlayback(); });
    if (HasUnsavedChanges()) {
        if (forms::MsgBox("You have not saved changes yet.  Proceed still?\r\n", forms::vbYesNo | forms::vbQuestion,
                          BoxTitle) == forms::vbNo)
            Cancel = 1;
    } else if (UnloadMode == forms::vbFormControlMenu) {
        if (forms::MsgBox("Exit the Voruzeve GIF Main Screen?", forms::vbYesNo | forms::vbQuestion, BoxTitle) ==
            forms::vbNo)
            Cancel = 1;
        else if (Opening)
            Opening->handedFrame.clear();
    }
    // A frame hand-back whose closing was declined hands nothing back later.
    if (Cancel != 0 && Opening) Opening->handedFrame.clear();
}

void frmOrvikGIFani::Form_Resize() {
    // A minimised window has no useful client size, and during Form_Load the objects are not ready
    // yet.
    if (WindowBusy != 0 || WindowState() == forms::vbMinimized) return;
    Step([this] { Preview.StopPlayback(); });
    Step([this] {
        if (WindowState() != forms::vbNormal) return;
        // A window dragged below the design size is pushed back to it, since the layout only knows
        // how to grow.
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
    });
    Step([this] { LetEventsRun(); });
    // The docked status bar took the new width; its own layout follows it.
    picStatusBar_Resize();
    // The base sizes are taken at the first activation; until then the design stands.
    if (FilmBaseHeight == 0 || DisplayBaseWidth == 0) return;
    // Growth beyond the minimum in whole pixels: a part of a pixel is dropped, and a size below
    // the minimum counts as no growth.
    const int dx = std::max(0, static_cast<int>(std::floor((Width() - MinWidthTwips) / double(kTw))));
    const int dy = std::max(0, static_cast<int>(std::floor((Height() - MinHeightTwips) / double(kTw))));
    LayoutForGrowth(dx, dy);
}

// Sizes the preview from its base plus the growth, then derives the other places from its edges,
// so repeated calls do not add up. With dx at 200 the preview's right edge moves from 788 to 988
// and the frame list from 678 to 878. All of dy goes to the preview and the film strip; the panels
// keep their height and move down.
void frmOrvikGIFani::LayoutForGrowth(int dx, int dy) {
    Step([&] {
        picDispBase.Move(picDispBase.Left(), picDispBase.Top(), PixelsToTwips(DisplayBaseWidth + dx),
                         PixelsToTwips(DisplayBaseHeight + dy));
    });
    const int dispLeft = picDispBase.Left(), dispRight = picDispBase.Left() + picDispBase.Width();
    const int dispBottom = picDispBase.Top() + picDispBase.Height();
    Step([&] { lblInfoOrigFile.SetLeft(dispRight - lblInfoOrigFile.Width()); });
    Step([&] {
        // Each control hangs on the one to its right, so this order has to stay.
        cmdUpDown[1].SetLeft(dispRight - cmdUpDown[1].Width());
        cmdUpDown[0].SetLeft(cmdUpDown[1].Left() - PixelsToTwips(1) - cmdUpDown[0].Width());
        cboFrame.SetLeft(cmdUpDown[0].Left() - PixelsToTwips(1) - cboFrame.Width());
        lblCurrentFrameCount.SetLeft(cboFrame.Left() - PixelsToTwips(15) - lblCurrentFrameCount.Width());
        lblBgdInfo.Move(lblCurrentFrameCount.Left(), lblBgdInfo.Top(), lblCurrentFrameCount.Width(), lblBgdInfo.Height());
    });
    Step([&] {
        cboFrameData.Move(cboFrameData.Left(), dispBottom + PixelsToTwips(3),
                          picDispBase.Width() - cmdListDataSummary.Width() - PixelsToTwips(2), cboFrameData.Height());
        cmdListDataSummary.Move(cboFrameData.Left() + cboFrameData.Width() + PixelsToTwips(2), cboFrameData.Top());
    });
    Step([&] {
        fraOperation[0].Move(dispLeft, cboFrameData.Top() + cboFrameData.Height() + PixelsToTwips(4),
                             picDispBase.Width() + PixelsToTwips(1), fraOperation[0].Height());
        // Hidden panels are moved as well, so ShowOperationPanel only has to change visibility.
        for (int i = 1; i < 5; ++i)
            fraOperation[i].Move(fraOperation[0].Left(), fraOperation[0].Top(), fraOperation[0].Width(),
                                 fraOperation[0].Height());
    });
    Step([&] {
        forms::PictureBox* pictures[] = {&picMain, &picBuildMinimize, &picModifySettings, &picEditSeries, &picResize};
        for (int i = 0; i < 5; ++i)
            pictures[i]->SetLeft((fraOperation[i].Width() - pictures[i]->Width()) / 2);
    });
    Step([&] {
        // The film strip takes the same dy as the preview but keeps its width, and the scroll bar
        // copies its height.
        picFilm.SetHeight(PixelsToTwips(FilmBaseHeight + dy));
        vsbFilm.SetHeight(picFilm.Height());
    });
    // The film is redrawn in stages after its new height is set: edges, scroll range and thumbnail
    // size first, then the thumbnails.
    Step([this] { Preview.DrawFilmEdges(); });
    Step([this] { Preview.SetFilmScrollRange(); });
    Step([this] { Preview.FitThumbnailSize(); });
    // Without a loaded frame there is nothing to fit or draw. The thumbnails start again at
    // FilmFirstFrame, so a resize does not lose the scrolled position.
    if (cboFrame.ListCount() >= 1) {
        Step([this] { Preview.FitDisplay(); });
        Step([this] { Preview.DrawFilmThumbnails(Preview.FilmFirstFrame); });
    }
}

void frmOrvikGIFani::Form_Unload(int& Cancel) {
    (void)Cancel;
    // The timer goes first so that no further tick can ask for a frame while the objects are being
    // freed.
    Step([this] { Timer1.SetEnabled(false); });
    // The player stops while its animation is still there to redraw from.
    Step([this] { Preview.StopPlayback(); });
    Step([this] {
        for (auto* d : {DisplayDIB.get(), BackgroundDIB.get(), PatternDIB.get(), ComposeDIB.get()})
            if (d) d->ClearUp();
        DisplayDIB.reset();
        BackgroundDIB.reset();
        PatternDIB.reset();
        ComposeDIB.reset();
        cGIF.reset();
        ScratchDIB.reset();
        cPAL.reset();
        cPalDither.reset();
    });
    // The preview keeps no pointer to what was freed: whatever reaches it later finds no animation.
    Step([this] { Preview.Bind(PreviewHost()); });
    Step([this] {
        // The coordinates of a minimised window are not its real place, so the place saved earlier
        // is kept.
        if (WindowState() == forms::vbMinimized) return;
        const int screenW = forms::Screen::Width(), screenH = forms::Screen::Height();
        // A value outside 16 bits is stored as 0. PlaceForSettings accepts 0, so one oversized
        // measure does not make it discard the whole entry.
        auto fit16 = [](int v) { return v < -32768 || v > 32767 ? 0 : v; };
        int left = fit16(Left()), top = fit16(Top());
        // A place more than half a screen from the origin in either direction is saved as 0.
        // Smaller negative values are written as they are, and PlaceForSettings turns them into 0
        // at the next load.
        if (left < -screenW / 2.0 || left > screenW / 2.0) left = 0;
        if (top < -screenH / 2.0 || top > screenH / 2.0) top = 0;
        WriteScreenPos(left, top, fit16(Width()), fit16(Height()));
    });
    Step([this] {
        std::error_code ec;
        // Only files that were really made exist here. The error code keeps a file that cannot be
        // deleted from throwing, so the remaining ones are still tried.
        for (const std::string& p : {RestoreFilePath, BrowserPagePath, BrowserGIFPath})
            if (!p.empty() && basOrvikMain::FileExists(p)) std::filesystem::remove(p, ec);
        if (!basOrvikMain::NewGIFTempFile.empty() && basOrvikMain::FileExists(basOrvikMain::NewGIFTempFile))
            std::filesystem::remove(basOrvikMain::NewGIFTempFile, ec);
    });
    Step([this] {
        GlobalPaletteSnapshot.clear();
        LocalPaletteSnapshots.clear();
    });
    // A window that never activated read no folder: the remembered one stays.
    Step([this] {
        if (!ExtractFolder.empty()) WriteExtractFolder(ExtractFolder);
    });
}
