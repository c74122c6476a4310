// The file browser's window: its controls, first activation, folder and drive changes, refresh,
// the view switch, the screen-mode buttons, docking beside the main window, its fixed size, the
// thumbnail grid and closing.
#include "browse/frmOrvikFileBrowser.h"

#include <algorithm>

#include "app/IMainFrame.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "browse/browse_art.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/forms/dialogs.h"

namespace {

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;

// Runs the file browser's window. The constructor builds and connects the controls, Form_Load
// resets the state, and the first Form_Activate fills the lists, opens the last folder and docks
// the window. Drive and folder changes lead to folList_Change, which refills the file list and, in
// thumbnail view, sets up the panels again. Busy makes many handlers return at once, while
// ThumbsDrawing and ThumbsAbort mark a panel in progress and ask it to stop. A close or folder
// change that arrives meanwhile waits in a pending flag until AfterDrawing.
constexpr uint32_t kPanelGrey = 0xC0C0C0, kGreyInk = 0x808080;  // the greyed buttons' ink

// The design, in pixels of the window's inner area (list view 207 wide, 497 high).
constexpr int kLeftWidth = 207;
// Both strips are measured from the bottom of the window by PlaceBottomControls, so they follow
// its height.
constexpr int kBottomHeight = 31, kProgressHeight = 8;
// Offsets within the left panel. The list ends at 164 + 186 = 350, four pixels above the buttons,
// which end at 380, six above the slide lists. GrowLayout keeps these gaps, so a change to one
// value needs the others checked.
constexpr int kListTop = 164, kListHeight = 186, kButtonsTop = 354, kSlideListsTop = 386;
constexpr int kScrollBarWidth = 17;

}  // namespace

// Wire runs last because it walks the control arrays: a menu item or button added after it would
// have no handler.
frmOrvikFileBrowser::frmOrvikFileBrowser() {
    Name = "frmOrvikFileBrowser";
    SetCaption("File Browser");
    forms::DialogFrame(*this, 5);
    BackColor = kPanelGrey;
    SetScaleMode(forms::vbPixels);
    Cls();
    Move(30, 30, kListWidth, kDesignHeight);
    Build();
    BuildBottomStrip();
    BuildPopupMenu();
    Wire();
}

frmOrvikFileBrowser::~frmOrvikFileBrowser() = default;

// Places the controls at their design positions in pixels. The positions that depend on the
// window's height are set again later by PlaceBottomControls and GrowLayout.
void frmOrvikFileBrowser::Build() {
    PlacePixels(picContainerLeft, 0, 0, kLeftWidth, kButtonsTop + 80);
    picContainerLeft.SetBorderStyle(0);
    picContainerLeft.BackColor = kPanelGrey;
    picContainerLeft.Cls();
    picContainerLeft.SetScaleMode(forms::vbPixels);
    PlaceIn(DrvList, picContainerLeft, 3, 3, 201, 21);
    PlaceIn(folList, picContainerLeft, 3, 27, 201, 108);
    PlaceIn(cboPattern, picContainerLeft, 3, 139, 201, 21);
    cboPattern.Style = 2;
    PlaceIn(filList, picContainerLeft, 3, kListTop, 201, kListHeight);

    const int bar = kButtonsTop;
    // The four holders fill the panel's width with four-pixel gaps: 3 + 56 + 4 = 63, 63 + 40 + 4 =
    // 107, 107 + 48 + 4 = 159, and the last ends at 204. The buttons sit inside them, so
    // GrowLayout moves the holders alone.
    PlaceIn(picContainer[0], picContainerLeft, 3, bar, 56, 26);
    PlaceIn(picContainer[1], picContainerLeft, 63, bar, 40, 26);
    PlaceIn(picContainer[2], picContainerLeft, 107, bar, 48, 26);
    PlaceIn(picContainer[3], picContainerLeft, 159, bar, 45, 26);
    picContainer.ForEach([](forms::PictureBox& p, int) {
        p.SetBorderStyle(0);
        p.BackColor = kPanelGrey;
        p.Cls();
        p.SetScaleMode(forms::vbPixels);
    });
    PlaceIn(cmdUpDown[0], picContainer[0], 0, 0, 27, 26);
    PlaceIn(cmdUpDown[1], picContainer[0], 29, 0, 27, 26);
    cmdUpDown[0].SetToolTipText("Previous file");
    cmdUpDown[1].SetToolTipText("Next file");
    cmdUpDown[0].SetPicture(browse_art::Draw(browse_art::Glyph::ArrowUp, 23, 22, forms::vbButtonFace));
    cmdUpDown[0].SetDisabledPicture(browse_art::Draw(browse_art::Glyph::ArrowUp, 23, 22, forms::vbButtonFace, kGreyInk));
    cmdUpDown[1].SetPicture(browse_art::Draw(browse_art::Glyph::ArrowDown, 23, 22, forms::vbButtonFace));
    cmdUpDown[1].SetDisabledPicture(browse_art::Draw(browse_art::Glyph::ArrowDown, 23, 22, forms::vbButtonFace, kGreyInk));
    for (int i = 0; i < 2; ++i) {
        // Both mode buttons share one place, and just one of them is shown at the start.
        // cmdMode_Click swaps them.
        PlaceIn(cmdMode[i], picContainer[1], 0, 0, 40, 26);
        cmdMode[i].SetPicture(forms::LoadResPicture(i == 0 ? "tb_mode_view" : "tb_mode_paint"));
    }
    cmdMode[0].SetToolTipText("View mode");
    cmdMode[1].SetToolTipText("Paint mode");
    cmdMode[1].SetVisible(false);
    PlaceIn(cmdAlign, picContainer[2], 0, 0, 48, 26);
    cmdAlign.SetPicture(browse_art::Draw(browse_art::Glyph::Dock, 22, 20, forms::vbButtonFace));
    cmdAlign.SetToolTipText("Align beside the main window");
    PlaceIn(cmdRefresh, picContainer[3], 0, 0, 45, 26);
    cmdRefresh.SetPicture(browse_art::Draw(browse_art::Glyph::Refresh, 22, 20, forms::vbButtonFace));
    cmdRefresh.SetToolTipText("Refresh");
    // The graphical style is what lets these buttons show their pictures.
    for (forms::CommandButton* b : {&cmdUpDown[0], &cmdUpDown[1], &cmdMode[0], &cmdMode[1], &cmdAlign, &cmdRefresh})
        b->Style = 1;

    PlaceIn(cboSlideSize, picContainerLeft, 3, kSlideListsTop, 201, 21);
    PlaceIn(cboSlideStyle, picContainerLeft, 3, kSlideListsTop + 25, 136, 21);
    PlaceIn(cboSlidePace, picContainerLeft, 143, kSlideListsTop + 25, 61, 21);
    for (forms::ComboBox* c : {&cboSlideSize, &cboSlideStyle, &cboSlidePace}) c->Style = 2;
    cboSlideStyle.SetToolTipText("Slide transition (sizes Per Start Frame and (^^) Full Screen)");
    cboSlidePace.SetToolTipText("Pace (seconds a slide)");

    // The thumbnail area right of the lists, seen in thumbnail view.
    PlacePixels(picContainerRight, kLeftWidth, 0, 458, 458);
    picContainerRight.SetBorderStyle(1);
    picContainerRight.BackColor = 0xFFFFFF;
    picContainerRight.Cls();
    picContainerRight.SetScaleMode(forms::vbPixels);
    PlaceIn(picThumbDisp, picContainerRight, 0, 0, 437, kThumbCell);
    picThumbDisp.SetBorderStyle(0);
    picThumbDisp.BackColor = 0xFFFFFF;
    picThumbDisp.Cls();
    picThumbDisp.SetScaleMode(forms::vbPixels);
    PlaceIn(vsbThumbnail, picContainerRight, 437, 0, kScrollBarWidth, 450);
    // Element 0 stays for the window's whole life. ClearThumbnails unloads only the elements from
    // 1 upward.
    PlaceIn(optThumbnail[0], picThumbDisp, 0, 0, kThumbCell, kThumbCell);
    optThumbnail[0].SetVisible(false);
    // Runs for each element loaded later and gives it its holder, look and handlers. The index is
    // captured by value, so each button goes on reporting its own number.
    optThumbnail.OnLoad = [this](forms::OptionButton& b, int i) {
        b.SetContainer(&picThumbDisp);
        PlacePixels(b, 0, 0, kThumbCell, kThumbCell);
        b.Style = 1;
        b.BackColor = 0xFFFFFF;
        b.SetVisible(false);
        b.MouseMove.Connect([this, i](int bt, int sh, float x, float y) { optThumbnail_MouseMove(i, bt, sh, x, y); });
        b.MouseUp.Connect([this, i](int bt, int sh, float x, float y) { optThumbnail_MouseUp(i, bt, sh, x, y); });
    };
    // The elements already present were made before OnLoad was set, so they get the same style and
    // handlers here. A handler added in one place belongs in the other as well.
    optThumbnail.ForEach([this](forms::OptionButton& b, int i) {
        b.Style = 1;
        b.BackColor = 0xFFFFFF;
        b.MouseMove.Connect([this, i](int bt, int sh, float x, float y) { optThumbnail_MouseMove(i, bt, sh, x, y); });
        b.MouseUp.Connect([this, i](int bt, int sh, float x, float y) { optThumbnail_MouseUp(i, bt, sh, x, y); });
    });

    // The cover over the lists while a folder's first panel loads.
    PlacePixels(fraCover, 0, -2, kLeftWidth, 460);
    fraCover.BackColor = kPanelGrey;
    PlaceIn(lblCover, fraCover, 20, 200, 170, 20);
    lblCover.SetCaption("Loading thumbnails  ......");
    lblCover.BackStyle = 0;
    lblCover.FontBold = true;
    fraCover.SetVisible(false);

    // Work surfaces, never shown.
    PlacePixels(picTemp, 0, 0, kThumbSide, kThumbSide);
    picTemp.SetBorderStyle(0);
    picTemp.SetScaleMode(forms::vbPixels);
    // Drawings on this surface have to last, as it is never on screen to be repainted.
    picTemp.AutoRedraw = true;
    picTemp.BackColor = forms::vbWindowBackground;
    picTemp.Cls();
    picTemp.ForeColor = 0x000000;
    picTemp.SetVisible(false);
    for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto}) {
        p->SetScaleMode(forms::vbPixels);
        p->SetVisible(false);
    }
    // Of the two helper surfaces only this one keeps its drawing; Form_Activate switches the other
    // explicitly to not keeping it.
    picAuto.AutoRedraw = true;
}

// Fills the strip under the lists and the progress bar below it. The paging controls start beyond
// the left panel's width, so in list view the narrow window cuts them off and nothing has to hide
// them.
void frmOrvikFileBrowser::BuildBottomStrip() {
    picBottom.SetBorderStyle(0);
    picBottom.BackColor = kPanelGrey;
    picBottom.Cls();
    picBottom.SetScaleMode(forms::vbPixels);
    // Gives the buttons one row, 3 pixels down and 25 high, so the calls need only a left edge and
    // a width.
    auto place = [this](forms::Control& c, int x, int w) { PlaceIn(c, picBottom, x, 3, w, 25); };
    place(cmdViewStyle, 2, 62);
    cmdViewStyle.SetCaption("Thumbnail");
    place(cmdSlideShow, 65, 62);
    cmdSlideShow.SetCaption("Slide Show");
    cmdSlideShow.SetToolTipText(
        "Slide show of the listed files. Background music: put a sound file (MP3, WAV or MIDI) into the "
        "program folder named OrvikSlide.hcl");
    place(cmdFullScreenView, 128, 40);
    cmdFullScreenView.Style = 1;
    cmdFullScreenView.SetPicture(forms::LoadResPicture("tb_full_screen"));
    cmdFullScreenView.SetToolTipText("Full screen view");
    place(cmdClose, 169, 36);
    cmdClose.SetCaption("Close");

    // The paging strip, right of the lists: seen in thumbnail view.
    place(cmdCloseThumbnail, kLeftWidth + 4, 25);
    cmdCloseThumbnail.Style = 1;
    cmdCloseThumbnail.SetPicture(browse_art::Draw(browse_art::Glyph::Exit, 19, 19, forms::vbButtonFace));
    cmdCloseThumbnail.SetToolTipText("Close thumbnails");
    PlaceIn(lblPanelCount, picBottom, kLeftWidth + 40, 9, 132, 17);
    lblPanelCount.BackStyle = 0;
    place(cmdPrev, kLeftWidth + 176, 44);
    cmdPrev.SetCaption("Prev");
    place(cmdUp, kLeftWidth + 222, 25);
    cmdUp.Style = 1;
    cmdUp.SetPicture(browse_art::Draw(browse_art::Glyph::ArrowLeft, 21, 21, forms::vbButtonFace));
    cmdUp.SetDisabledPicture(browse_art::Draw(browse_art::Glyph::ArrowLeft, 21, 21, forms::vbButtonFace, kGreyInk));
    PlaceIn(txbPanelNum, picBottom, kLeftWidth + 249, 4, 36, 22);
    txbPanelNum.Alignment = 2;
    place(cmdDown, kLeftWidth + 287, 25);
    cmdDown.Style = 1;
    cmdDown.SetPicture(browse_art::Draw(browse_art::Glyph::ArrowRight, 21, 21, forms::vbButtonFace));
    cmdDown.SetDisabledPicture(browse_art::Draw(browse_art::Glyph::ArrowRight, 21, 21, forms::vbButtonFace, kGreyInk));
    place(cmdGo, kLeftWidth + 314, 36);
    cmdGo.SetCaption("Go");
    place(cmdNext, kLeftWidth + 352, 44);
    cmdNext.SetCaption("Next");

    picProgressContainer.SetBorderStyle(0);
    picProgressContainer.BackColor = kPanelGrey;
    picProgressContainer.Cls();
    picProgressContainer.SetScaleMode(forms::vbPixels);
    // One pixel down and two less in height than its holder, which leaves a one-pixel margin above
    // and below the bar.
    PlaceIn(picProgress, picProgressContainer, 0, 1, 5, kProgressHeight - 2);
    picProgress.SetBorderStyle(0);
    picProgress.BackColor = 0x800000;
    picProgress.Cls();
    picProgress.SetVisible(false);
    // Neither strip has a position until this call, which works them out from the window's inner
    // size.
    PlaceBottomControls();
}

// The place of a text in the array is the index mnuPopupSub_Click receives, separators included:
// Copy is 2, Paste 4, Delete File 6. Inserting or moving an entry shifts the numbers of those
// after it.
void frmOrvikFileBrowser::BuildPopupMenu() {
    forms::PlaceItem(mnuPopup, nullptr, "Popup Menu", "", true, false);
    static const char* const kItems[12] = {"&Load To New Window",
                                           "-",
                                           "&Copy File   (To Clipboard)",
                                           "-",
                                           "&Paste File   (From Clipboard)",
                                           "-",
                                           "&Delete File",
                                           "Delete &Floder",
                                           "-",
                                           "Rena&me",
                                           "-",
                                           "E&xit Popup"};
    for (int i = 0; i < 12; ++i) forms::PlaceItem(mnuPopupSub[i], &mnuPopup, kItems[i]);
}

// Connects events to the handlers. Elements of control arrays pass their index, captured by value,
// to a shared handler.
void frmOrvikFileBrowser::Wire() {
    cmdRefresh.Click.Connect([this] { cmdRefresh_Click(); });
    cmdViewStyle.Click.Connect([this] { cmdViewStyle_Click(); });
    cmdCloseThumbnail.Click.Connect([this] { cmdCloseThumbnail_Click(); });
    cmdMode.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdMode_Click(i); }); });
    cmdUpDown.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdUpDown_Click(i); }); });
    cmdAlign.Click.Connect([this] { cmdAlign_Click(); });
    cmdClose.Click.Connect([this] { cmdClose_Click(); });
    DrvList.Change.Connect([this] { DrvList_Change(); });
    folList.Change.Connect([this] { folList_Change(); });
    filList.Click.Connect([this] { filList_Click(); });
    filList.MouseUp.Connect([this](int b, int s, float x, float y) { filList_MouseUp(b, s, x, y); });
    filList.MouseMove.Connect([this](int b, int s, float x, float y) { filList_MouseMove(b, s, x, y); });
    filList.Scroll.Connect([this] { filList_Scroll(); });
    cboPattern.Click.Connect([this] { cboPattern_Click(); });
    cboSlideSize.Click.Connect([this] { cboSlideSize_Click(); });
    cboSlideStyle.Click.Connect([this] { cboSlideStyle_Click(); });
    cboSlidePace.Click.Connect([this] { cboSlidePace_Click(); });
    cmdSlideShow.Click.Connect([this] { cmdSlideShow_Click(); });
    cmdFullScreenView.Click.Connect([this] { cmdFullScreenView_Click(); });
    mnuPopupSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuPopupSub_Click(i); }); });
    cmdUp.Click.Connect([this] { cmdUp_Click(); });
    cmdDown.Click.Connect([this] { cmdDown_Click(); });
    cmdGo.Click.Connect([this] { cmdGo_Click(); });
    cmdPrev.Click.Connect([this] { cmdPrev_Click(); });
    cmdNext.Click.Connect([this] { cmdNext_Click(); });
    vsbThumbnail.Change.Connect([this] { vsbThumbnail_Change(); });
    // Scroll shares the Change handler, so the grid follows the bar while it is being dragged and
    // not only on release.
    vsbThumbnail.Scroll.Connect([this] { vsbThumbnail_Change(); });
    picContainerRight.Resize.Connect([this] { picContainerRight_Resize(); });
}

// ---- Load and the first activation ----

void frmOrvikFileBrowser::Form_Load() {
    FirstActivation = -1;
    Busy = 0;
    ThumbsDrawing = 0;
    ThumbsAbort = 0;
    KeepThumbnailView = 0;
    // -1 stands for no highlighted thumbnail, since 0 is a valid index.
    HighlightedThumb = -1;
    growth_ = 0;
    // The order matters: ApplyPattern takes entry 0 with the imaging library, 1 with only zlib,
    // and 2 with neither.
    AllPatterns = {basOrvikMDIPublic::SupportedPatterns, basOrvikMDIPublic::SupportedPatternsNoTIFF,
                   basOrvikMDIPublic::SupportedPatternsBasic};
    const int16_t perPanel = basOrvikMDIPublic::ThumbnailsInPanel;
    // A setting of 0 gives 32 thumbnails to a panel, 1 gives 40, and anything else 48.
    ThumbsPerPanel = perPanel == 0 ? 32 : perPanel == 1 ? 40 : 48;
    cmdViewStyle.SetCaption("Thumbnail");
    optThumbnail[0].SetVisible(false);
    // GrowLayout adds the extra height to these fixed values each time, so docking repeatedly does
    // not add growth on growth.
    DesignListHeight = kListHeight;
    DesignButtonsTop = kButtonsTop;
    DesignSlideListsTop = kSlideListsTop;
    // Form_Resize holds the window to this height, so it needs a usable value before the first
    // docking.
    DockedHeight = kDesignHeight;
    fraCover.SetVisible(false);
    SetTopMost(true);
}

void frmOrvikFileBrowser::Form_Activate() {
    // Later activations do nothing: the lists are filled once for each loading of the window.
    if (FirstActivation == 0) return;
    // Raised while the lists are filled, so that handlers which check it ignore the selections
    // made by code.
    Busy = -1;
    FirstActivation = 0;
    SetScaleMode(forms::vbPixels);
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    Move(2, 2, kListWidth, kDesignHeight);
    picNoAutoRedraw.AutoRedraw = false;
    picContainerLeft.SetVisible(true);
    FillPatternList();
    FillSlideLists();
    // Called directly so that the file list has its pattern before the folder is opened.
    ApplyPattern(cboPattern.Text(), cboPattern.ListIndex());

    // The last folder, or where pickers start when it is gone.
    std::string folder = basOrvikMain::FileBrowseFolder;
    if (folder.empty() || !basOrvikMain::DirExists(folder)) folder = forms::StartFolder();
    const std::string before = folList.Path();
    // If the path is refused or stays the same, no change of folder is announced, so the handler
    // is called by hand. Without that the file list would remain unfilled when the browser opens
    // in the folder already shown.
    if (!folList.SetPath(folder) || folList.Path() == before) folList_Change();
    SetCaptionCount();

    if (IMainFrame* f = IMainFrame::Current()) {
        cmdMode[0].SetVisible(f->ModeButtonShown(0));
        cmdMode[1].SetVisible(f->ModeButtonShown(1));
    }
    forms::DoEvents();
    // Lowered before docking, because AlignBesideMainWindow returns at once while the flag is up.
    Busy = 0;
    AlignBesideMainWindow();
}

// The seven fixed entries come first, so the JPEG pattern is index 3 whichever libraries are
// present. The optional PNG and TIFF entries follow them.
void frmOrvikFileBrowser::FillPatternList() {
    cboPattern.Clear();
    for (const char* p : {"(All supported)", "*.bmp", "*.gif", "*.jpg;*.jpeg;*.jpe", "*.wmf;*.emf", "*.tga", "*.pcx"})
        cboPattern.AddItem(p);
    // PNG needs either library, while TIFF needs the imaging one. The tooltip explains the shorter
    // list in the two cases without it.
    const bool imaging = basOrvikMain::GDIplusAvailable != 0, zlib = basOrvikMain::ZlibUsable != 0;
    if (imaging || zlib) cboPattern.AddItem("*.png;*.apng");
    if (imaging) cboPattern.AddItem("*.tif;*.tiff");
    for (const char* p : {"*.ico;*.cur", "*.ico", "*.cur", "*.ani"}) cboPattern.AddItem(p);
    if (!imaging)
        cboPattern.SetToolTipText(zlib ? "As GDIplus.dll is missing, TIFF not in list"
                                       : "As GDIplus.dll & program-supplied zLIB.dll missing or incorrect version, "
                                         "PNG & TIFF not in list");
    cboPattern.SetListIndex(Asked.photos ? 3 : 0);
    LastPattern = cboPattern.Text();
}

// The list's pattern: the text, or for "(All supported)" every format the program can read here.
void frmOrvikFileBrowser::ApplyPattern(const std::string& text, int index) {
    std::string pattern = text;
    // Only the first entry is a label; the others are patterns already and go to the list as they
    // are.
    if (index == 0)
        pattern = basOrvikMain::GDIplusAvailable != 0 ? AllPatterns[0]
                  : basOrvikMain::ZlibUsable != 0     ? AllPatterns[1]
                                                      : AllPatterns[2];
    filList.SetPattern(pattern);
}

void frmOrvikFileBrowser::SetCaptionCount(const char* unit) {
    SetCaption("File Browser - " + std::to_string(filList.ListCount()) + unit);
}

std::string frmOrvikFileBrowser::ListFolder() const {
    std::string folder = folList.Path();
    // The slash at the end lets a file name be joined on directly: "/pics" becomes "/pics/" and
    // "/" stays as it is. An empty path also gives "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool frmOrvikFileBrowser::FileListShown() const { return filList.Visible() && Visible(); }

void frmOrvikFileBrowser::FocusFileList() {
    // An empty list is left without the focus.
    if (filList.ListCount() > 0) forms::Step([this] { filList.SetFocus(); });
}

// Changes the selection with the window's own flag up, so that the list's Click opens nothing.
void frmOrvikFileBrowser::SelectQuietly(int inIndex) {
    const int16_t was = Busy;
    Busy = -1;
    filList.SetListIndex(inIndex);
    // Restores the earlier value and does not simply clear it, so a caller that had the flag up,
    // such as cmdRefresh_Click through folList_Change, still has it up.
    Busy = was;
}

void frmOrvikFileBrowser::SelectWithoutLoading(int inIndex) {
    const int16_t was = ThumbsDrawing;
    // Works like SelectQuietly but with the drawing flag, so code that checks for a panel in
    // progress sees one during the selection. A panel that really is in progress stays marked
    // afterwards.
    ThumbsDrawing = -1;
    filList.SetListIndex(inIndex);
    ThumbsDrawing = was;
}

// Finds the list entry of a full path. In "/pics/", the path "/pics/a.jpg" looks for "a.jpg". A
// path outside the folder, or a name not in the list, gives -1 and leaves nothing selected.
void frmOrvikFileBrowser::SelectListedPath(const std::string& inPath) {
    int index = -1;
    const std::string folder = ListFolder();
    if (inPath.size() > folder.size() && inPath.compare(0, folder.size(), folder) == 0) {
        const std::string name = inPath.substr(folder.size());
        for (int i = 0; i < filList.ListCount() && index < 0; ++i)
            if (filList.List(i) == name) index = i;
    }
    SelectWithoutLoading(index);
}

bool frmOrvikFileBrowser::LoadPicFileToDIBbrowse(const std::string& inFileSpec, clsDIB& inDIB) {
    return loader_.Load(inFileSpec, inDIB);
}

bool frmOrvikFileBrowser::LoadThumbnailPicture(const std::string& inFileSpec, clsDIB& inDIB, int inMinWidth,
                                               int inMinHeight, int32_t& fullWidth, int32_t& fullHeight) {
    return loader_.LoadReduced(inFileSpec, inDIB, inMinWidth, inMinHeight, fullWidth, fullHeight);
}

// ---- Drive and folder ----

void frmOrvikFileBrowser::DrvList_Change() {
    if (Busy) return;
    if (!folList.SetPath(DrvList.Drive())) {
        // When the new drive cannot be opened, the box goes back to the folder list's drive before
        // the message appears, so both agree while the user reads it.
        DrvList.ShowDriveOf(folList.Path());
        forms::MsgBox("Failed to change.", forms::vbCritical | forms::vbOKOnly, "Error");
    }
}

// The one place where a new folder takes effect. It does not check Busy, since Form_Activate and
// cmdRefresh_Click call it with that flag up.
void frmOrvikFileBrowser::folList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(folList.Path());
    // A stop has already been asked for. A waiting folder change needs no second note: when it
    // runs it reads the folder list's path afresh, so the latest folder counts.
    if (ThumbsDrawing && ThumbsAbort) return;
    if (ThumbsDrawing) {
        // A panel is being drawn: it stops before its next file, and the change runs after it.
        ThumbsAbort = -1;
        folderChangePending_ = true;
        return;
    }
    filList.SetPath(folList.Path());
    // Remembered outside the window, so the next opening starts in this folder.
    basOrvikMain::FileBrowseFolder = filList.Path();
    filList.Refresh();
    SetCaptionCount();
    ThumbsDrawing = 0;
    ThumbsAbort = 0;
    // With a single file, previous and next have nowhere to go.
    const bool several = filList.ListCount() > 1;
    cmdUpDown[0].SetEnabled(several);
    cmdUpDown[1].SetEnabled(several);
    // The rest only concerns the thumbnail grid.
    if (!InThumbnailView()) return;
    if (filList.ListCount() > 0) {
        // Selected with Busy up, so that a change of folder does not open its first file.
        SelectQuietly(0);
        FocusFileList();
    }
    // The old buttons and picture go before SetUpPanels works from the new list; otherwise
    // thumbnails of the previous folder could remain.
    ClearThumbnails();
    picThumbDisp.SetPicture(imaging::Picture());
    SetUpPanels();
    if (filList.ListCount() == 0) {
        optThumbnail[0].SetVisible(false);
        cmdGo.SetEnabled(false);
    }
}

// Leaves thumbnail view, reads the folder again and returns to the view. Both switches happen with
// Busy down, because cmdViewStyle_Click ignores calls while it is up.
void frmOrvikFileBrowser::cmdRefresh_Click() {
    if (Busy) return;
    forms::Step([this] { picContainerLeft.SetFocus(); });
    const bool wasThumbnails = InThumbnailView();
    if (wasThumbnails) cmdViewStyle_Click();
    // Covers the selection of the first file below, which then counts as made by code and not by
    // the user.
    Busy = -1;
    folList_Change();
    filList.Refresh();
    if (filList.ListCount() > 0) {
        filList.SetListIndex(0);
        FocusFileList();
    }
    Busy = 0;
    forms::Step([this] { folList.Refresh(); });
    forms::Step([this] { Refresh(); });
    // With an empty list the window stays in list view.
    if (wasThumbnails && filList.ListCount() > 0) cmdViewStyle_Click();
}

// ---- View switch ----

void frmOrvikFileBrowser::cmdViewStyle_Click() {
    if (Busy) return;
    forms::DoEvents();
    if (InThumbnailView()) {
        // A panel still being drawn is marked as ended and told to stop, and waiting events run,
        // before its buttons are cleared below.
        if (ThumbsDrawing) {
            ThumbsDrawing = 0;
            ThumbsAbort = -1;
            forms::DoEvents();
        }
        cmdViewStyle.SetCaption("Thumbnail");
        cmdViewStyle.SetEnabled(false);
        SetWidth(kListWidth);
        ClearThumbnails();
        picThumbDisp.SetPicture(imaging::Picture());
        cmdViewStyle.SetEnabled(true);
        FocusFileList();
        return;
    }
    cmdViewStyle.SetCaption("List Only");
    cmdViewStyle.SetEnabled(false);
    // The window gets its full width before the panels are set up. It also moves to the screen's
    // left edge to make room for the grid.
    Move(0, Top(), kThumbWidth, Height());
    picThumbDisp.SetPicture(imaging::Picture());
    SetUpPanels();
    if (filList.ListCount() == 0) {
        optThumbnail[0].SetVisible(false);
        cmdGo.SetEnabled(false);
    }
    cmdViewStyle.SetEnabled(true);
}

void frmOrvikFileBrowser::SwitchToListView() {
    // The check is needed because the click toggles: called in list view it would open the
    // thumbnails.
    if (InThumbnailView()) cmdViewStyle_Click();
}

// ---- Screen mode ----

void frmOrvikFileBrowser::cmdMode_Click(int Index) {
    if (Busy) return;
    // Takes the focus off the clicked button, which is about to be hidden.
    forms::Step([this] { picContainerLeft.SetFocus(); });
    // The pressed button disappears and the other takes its place: index 0 leaves button 1
    // showing, index 1 leaves button 0.
    cmdMode[0].SetVisible(Index == 1);
    cmdMode[1].SetVisible(Index == 0);
    // While control events are suppressed only the buttons change. Otherwise a change that came
    // from the main window would be sent back to it.
    if (basOrvikMain::SuppressControlEvents == 0)
        if (IMainFrame* f = IMainFrame::Current()) f->cmdMode_Click(Index);
    FocusFileList();
}

// Copies the main window's button state here, with events suppressed so that nothing is reported
// back. Without a main window the buttons stay as they are.
void frmOrvikFileBrowser::SyncModeButtons() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    basOrvikMain::SuppressControlEvents = -1;
    cmdMode[0].SetVisible(f->ModeButtonShown(0));
    cmdMode[1].SetVisible(f->ModeButtonShown(1));
    basOrvikMain::SuppressControlEvents = 0;
}

// ---- Docking ----

void frmOrvikFileBrowser::doAlign() {
    // With this cleared, cmdAlign_Click returns to list view before it docks.
    KeepThumbnailView = 0;
    cmdAlign_Click();
}

// Measures the main window and works out the docked position, which it stores in DockedRect for
// cmdAlign_Click to reuse.
void frmOrvikFileBrowser::AlignBesideMainWindow() {
    if (Busy) return;
    forms::BusyPointer hourglass;
    if (WindowState() != forms::vbNormal) SetWindowState(forms::vbNormal);
    IMainFrame* f = IMainFrame::Current();
    // The main window is maximised before it is measured, as the room beside its panel depends on
    // its size.
    if (f && f->WindowState() != forms::vbMaximized) f->SetWindowState(forms::vbMaximized);
    const IMainFrame::DockingRoom room = f ? f->DockingRoomBesideLeftPanel() : IMainFrame::DockingRoom{};
    // Six pixels are left free of the panel's height. Without a main window the design height is
    // used.
    DockedHeight = f ? room.LeftPanelHeight - PixelsToTwips(6) : kDesignHeight;
    int32_t top = 0;
    // Only when there is more room than the design needs does the window start below the bars.
    // Otherwise it starts at the top of the screen to have all the height it can.
    if (DockedHeight > kDesignHeight && f) {
        // Below the main window's bars, in screen twips.
        int x = 0, y = 0;
        f->ClientOriginOnScreen(x, y);
        top = PixelsToTwips(y) + room.Top + PixelsToTwips(2);
    }
    SetLeft(0);
    SetTop(top);
    MoveActiveDocument();
    if (DockedHeight > kDesignHeight) {
        // DockedHeight already holds this value, so Form_Resize accepts the new height and does
        // not move the window back.
        SetHeight(DockedHeight);
        // The growth is counted in pixels: at 15 twips to a pixel, 1500 extra twips make the list
        // 100 pixels taller.
        GrowLayout(basic::CLng((DockedHeight - kDesignHeight) / double(forms::TwipsPerPixel)));
    } else {
        // The design height is the minimum. A smaller room is raised to it, and the layout returns
        // to its ungrown state.
        DockedHeight = kDesignHeight;
        GrowLayout(0);
    }
    // The list view's width is stored even when thumbnails are showing; cmdAlign_Click chooses the
    // wider one itself when it needs it.
    DockedRect = {Left(), Top(), InThumbnailView() ? kListWidth : Width(), Height()};
    PlacePixels(fraCover, 0, -2, kLeftWidth, InnerHeightPixels() - picProgressContainer.InnerHeightPixels() - 2);
    if (InThumbnailView()) FocusFileList();
}

// Takes the growth in pixels over the design height, and 0 restores the design. With 100 the file
// list is 286 high, the buttons start at 454 and the slide lists at 486 and 511, so the gaps stay
// the same.
void frmOrvikFileBrowser::GrowLayout(int32_t d) {
    growth_ = d;
    filList.SetHeight(PixelsToTwips(DesignListHeight + d));
    picContainer.ForEach([&](forms::PictureBox& p, int) { p.SetTop(PixelsToTwips(DesignButtonsTop + d)); });
    cboSlideSize.SetTop(PixelsToTwips(DesignSlideListsTop + d));
    cboSlideStyle.SetTop(PixelsToTwips(DesignSlideListsTop + 25 + d));
    cboSlidePace.SetTop(PixelsToTwips(DesignSlideListsTop + 25 + d));
    PlaceBottomControls();
}

// Puts the active document beside the browser. With no main window or no open document there is
// nothing to move.
void frmOrvikFileBrowser::MoveActiveDocument() {
    IMainFrame* f = IMainFrame::Current();
    if (!f || basOrvikMDIPublic::AnyDocumentOpen() == 0) return;
    forms::Form* d = basOrvikMDIPublic::ActiveDocument();
    if (!d) return;
    forms::Step([&] {
        // A maximised or minimised window cannot be given a new place and size, so it is made
        // normal first.
        d->SetWindowState(forms::vbNormal);
        // Measured anew, after the document has left its earlier state.
        const IMainFrame::DockingRoom room = f->DockingRoomBesideLeftPanel();
        const int32_t px2 = PixelsToTwips(2);
        const int32_t left = kListWidth - px2 - room.LeftPanelWidth;
        const int32_t width = f->Width() - px2 - 2 * basOrvikMain::FrameBorderX - kListWidth;
        const int32_t height = room.Height - PixelsToTwips(8);
        // The lower limit of 40 pixels keeps a small main window from producing a zero or negative
        // size.
        d->Move(left, 0, std::max(width, PixelsToTwips(40)), std::max(height, PixelsToTwips(40)));
    });
}

void frmOrvikFileBrowser::cmdAlign_Click() {
    if (Busy) return;
    if (WindowState() != forms::vbNormal) SetWindowState(forms::vbNormal);
    IMainFrame* f = IMainFrame::Current();
    if (f && f->WindowState() != forms::vbMaximized) f->SetWindowState(forms::vbMaximized);
    // Thumbnail view is closed before docking unless the caller asked for it to be kept.
    if (InThumbnailView() && KeepThumbnailView == 0) cmdViewStyle_Click();
    // A width of 0 means that no docked place has been stored yet, so it is measured now. That
    // call has to come before Busy is raised, or it would return without doing anything.
    if (DockedRect.Width == 0) {
        AlignBesideMainWindow();
        return;
    }
    // Keeps picContainerRight_Resize from laying out the grid again while the window moves.
    Busy = -1;
    {
        forms::BusyPointer hourglass;
        Move(DockedRect.Left, DockedRect.Top, InThumbnailView() ? kThumbWidth : DockedRect.Width, DockedRect.Height);
        MoveActiveDocument();
        FocusFileList();
    }
    Busy = 0;
}

// ---- Size ----

void frmOrvikFileBrowser::Form_Resize() {
    if (WindowState() == forms::vbMinimized) return;
    const int32_t width = InThumbnailView() ? kThumbWidth : kListWidth;
    if (Width() != width || Height() != DockedHeight) {
        Move(Left(), Top(), width, DockedHeight);
        return;  // the move comes back here
    }
    PlaceBottomControls();
}

void frmOrvikFileBrowser::PlaceBottomControls() {
    const int w = InnerWidthPixels(), h = InnerHeightPixels();
    // In an inner area 497 high the strip starts at 497 - 8 - 31 = 458, and the progress bar takes
    // the last eight pixels.
    const int bottom = h - kProgressHeight - kBottomHeight;
    PlacePixels(picContainerLeft, 0, 0, kLeftWidth, bottom);
    PlacePixels(picBottom, 0, bottom, std::max(w, kLeftWidth), kBottomHeight);
    PlacePixels(picProgressContainer, 0, h - kProgressHeight, std::max(w, kLeftWidth), kProgressHeight);
    // Never narrower than one thumbnail with its scroll bar. In list view, where no width remains,
    // the holder keeps this minimum beyond the window's edge.
    const int rightWidth = std::max(w - kLeftWidth, kThumbCell + kScrollBarWidth + 6);
    PlacePixels(picContainerRight, kLeftWidth, 0, rightWidth, bottom);
}

// ---- The thumbnail grid ----

void frmOrvikFileBrowser::picContainerRight_Resize() {
    if (!InThumbnailView() || Busy) return;
    ListCountSeen = filList.ListCount();
    const int cw = picContainerRight.InnerWidthPixels(), ch = picContainerRight.InnerHeightPixels();
    vsbThumbnail.Move(PixelsToTwips(cw - kScrollBarWidth - 4), 0, PixelsToTwips(kScrollBarWidth),
                      PixelsToTwips(std::max(1, ch - 5)));
    const int gridWidth = std::max(kThumbCell, cw - kScrollBarWidth - 2);
    ThumbColumns = std::max(1, gridWidth / kThumbCell);
    // Rounds up, so a partly filled row counts: with 4 columns, 32 thumbnails make 8 rows and 33
    // make 9.
    ThumbRows = (ThumbsOnPanel + ThumbColumns - 1) / ThumbColumns;
    picThumbDisp.Move(0, picThumbDisp.Top(), PixelsToTwips(gridWidth), PixelsToTwips(std::max(1, ThumbRows) * kThumbCell));
    const int cellW = forms::TwipsToPixels(optThumbnail[0].Width()), cellH = forms::TwipsToPixels(optThumbnail[0].Height());
    optThumbnail.ForEach([&](forms::OptionButton& b, int i) {
        // Buttons beyond this panel's count are passed over, as a last panel may have fewer
        // thumbnails than there are buttons.
        if (i >= ThumbsOnPanel) return;
        // Cells fill from left to right, then downward. With 4 columns, index 5 lands in the
        // second column of the second row.
        PlacePixels(b, cellW * (i % ThumbColumns), cellH * (i / ThumbColumns));
        b.SetVisible(true);
    });
    // The number of pixels by which the grid is taller than the visible area; at zero or below
    // there is nothing to scroll.
    const int range = ThumbRows * kThumbCell - ch;
    // Back to the top before the limit changes, so that an old position cannot lie beyond the new
    // maximum.
    vsbThumbnail.SetValue(0);
    if (range <= 0) {
        vsbThumbnail.SetMax(0);
        vsbThumbnail.SetEnabled(false);
    } else {
        vsbThumbnail.SetMax(range);
        vsbThumbnail.SetEnabled(true);
        vsbThumbnail.SetSmallChange(cellH);
        // A page step moves by exactly the visible height, and a small step by one row.
        vsbThumbnail.SetLargeChange(ch);
    }
}

void frmOrvikFileBrowser::vsbThumbnail_Change() {
    // The bar's value is in pixels: at 150 the whole grid sits 150 pixels higher inside its
    // holder.
    picThumbDisp.SetTop(PixelsToTwips(-vsbThumbnail.Value()));
    forms::Step([this] { picContainerRight.SetFocus(); });
}

void frmOrvikFileBrowser::ClearThumbnails() {
    // The highlighted button may be about to go, so its index must not outlive it.
    HighlightedThumb = -1;
    if (thumbMouse_ > 0) {
        // A thumbnail's own mouse event is running (its menu opened a window that re-docks):
        // the buttons go out of sight now and are unloaded by the next clearing.
        optThumbnail.ForEach([](forms::OptionButton& b, int i) {
            if (i > 0) b.SetVisible(false);
        });
        return;
    }
    // Unloads from the highest index down and keeps element 0. A button that cannot be unloaded
    // ends the loop and sends the window to list view.
    for (int i = optThumbnail.UBound(); i >= 1; --i) {
        if (!forms::Step([&] { optThumbnail.Unload(i); })) {
            SwitchToListView();
            break;
        }
    }
}

void frmOrvikFileBrowser::ClearThumbnailHighlight() {
    if (!InThumbnailView() || Busy) return;
    forms::Step([this] {
        // The element may have been unloaded since it was highlighted, so its existence is checked
        // before it is touched.
        if (HighlightedThumb >= 0 && optThumbnail.Exists(HighlightedThumb)) {
            optThumbnail[HighlightedThumb].BackColor = 0xFFFFFF;
            HighlightedThumb = -1;
        }
    });
}

// ---- Previous and next file ----

void frmOrvikFileBrowser::cmdUpDown_Click(int Index) {
    if (Busy) return;
    // The focus leaves the clicked button first and ends on the file list, where the arrow keys
    // continue from the new selection.
    forms::Step([this] { picContainerLeft.SetFocus(); });
    const int n = filList.ListCount();
    if (n < 2) return;
    const int at = filList.ListIndex();
    if (at < 0 || at >= n)
        filList.SetListIndex(0);
    else if (Index == 1)
        filList.SetListIndex(at + 1 < n ? at + 1 : 0);
    else
        filList.SetListIndex(at > 0 ? at - 1 : n - 1);
    FocusFileList();
}

// ---- Closing ----

void frmOrvikFileBrowser::cmdClose_Click() { forms::Unload(*this); }

void frmOrvikFileBrowser::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // Refused outright and not remembered: the user has to close the window again once the work is
    // done.
    if (Busy) {
        Cancel = 1;
        return;
    }
    if (ThumbsDrawing) {
        // The panel stops before its next file and closes the window then: its loop still
        // holds the buttons and the work bitmap.
        ThumbsAbort = -1;
        // Unlike the case above, this request is kept, and AfterDrawing carries it out.
        closePending_ = true;
        Cancel = 1;
    }
}

// Releases the thumbnails and the work bitmap, and drops waiting requests so that they cannot act
// on a window loaded later.
void frmOrvikFileBrowser::Form_Unload(int&) {
    ClearThumbnails();
    ThumbDIB.ClearUp();
    closePending_ = false;
    folderChangePending_ = false;
    chosenPath_.clear();
}

// Carries out what had to wait for a panel to end, and does nothing while one is still being
// drawn.
void frmOrvikFileBrowser::AfterDrawing() {
    if (ThumbsDrawing) return;
    // Closing comes before a waiting folder change, as there is no use in reading a folder for a
    // window about to go. The flag is lowered first, so the request is acted on only once.
    if (closePending_) {
        closePending_ = false;
        forms::Unload(*this);
        return;
    }
    if (folderChangePending_) {
        folderChangePending_ = false;
        // The stop request was meant for the panel that has ended. It is withdrawn so that it does
        // not carry over to the new folder's panels.
        ThumbsAbort = 0;
        folList_Change();
    }
}
