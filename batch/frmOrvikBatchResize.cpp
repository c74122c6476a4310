// The batch resizer's window: set-up by mode, the listing and the preview, ticks, the size boxes
// and the percentage, the destination, Abort, Proceed and Exit.
#include "batch/frmOrvikBatchResize.h"

#include "app/basOrvikMain.h"
#include "batch/batch_window.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/forms/dialogs.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// These are client sizes in pixels. The constructor adds the border and title bar for frame style
// 3 before converting to twips, so changing these numbers changes the usable area and not the
// outer size.
constexpr int kResizeClientW = 640, kResizeClientH = 560;
constexpr int kBaseX = 316, kBaseY = 8, kBaseW = 205, kBaseH = 163;  // the preview's base, 197 x 155 inside

}  // namespace

frmOrvikBatchResize::frmOrvikBatchResize() {
    Name = "frmOrvikBatchResize";
    forms::DialogFrame(*this, 3);
    StartUpPosition = 2;
    SetScaleMode(forms::vbPixels);
    SetWidth(forms::PixelsToTwips(kResizeClientW + forms::FormFrameWidthPixels(3)));
    SetHeight(forms::PixelsToTwips(kResizeClientH + forms::FormFrameHeightPixels(3)));

    cboPattern.Style = 2;
    PlacePixels(cboPattern, 8, 8, 184, 22);
    PlacePixels(DrvList, 198, 8, 106, 22);
    PlacePixels(folList, 8, 36, 296, 160);
    PlacePixels(filList, 8, 202, 296, 250);
    // The hidden file list does the matching of folder and pattern. folList_Change copies its rows
    // into the visible list, so its count is the number of files listed.
    filList.SetVisible(false);
    // Both lists share one rectangle, and Form_Load shows the one that belongs to the mode.
    for (int i = 0; i < 2; ++i) PlacePixels(lisEntries[i], 8, 202, 296, 250);
    // Style 1 gives the rows tick boxes. It belongs to index 1, the list that Entries() returns in
    // batch mode.
    lisEntries[1].Style = 1;
    PlacePixels(ckbTickUntick, 8, 458, 18, 18);
    ckbTickUntick.SetValue(forms::vbChecked);
    PlacePixels(lblToggleTickAll, 30, 460, 200, 16);
    lblToggleTickAll.SetCaption("Toggle tick/untick all");
    PlacePixels(lblFileCount, 8, 480, 200, 16);

    PlacePixels(picSampleBase, kBaseX, kBaseY, kBaseW, kBaseH);
    picSampleBase.SetScaleMode(forms::vbPixels);
    picSampleBase.AutoRedraw = true;
    picSampleBase.BackColor = 0x808080;
    picSampleBase.Cls();
    // The preview sits inside the base box, so its position is relative to the base and it can be
    // resized and centred there for an image.
    PlaceIn(picSample, picSampleBase, 0, 0, kBaseW - 8, kBaseH - 8);
    picSample.SetBorderStyle(0);
    picSample.SetScaleMode(forms::vbPixels);
    // AutoRedraw keeps what is painted in a stored image, which the later SetPictureFromImage
    // calls turn into the box's picture.
    picSample.AutoRedraw = true;
    PlacePixels(lblSize, kBaseX + kBaseW + 8, kBaseY + 4, 100, 16);
    lblSize.UseMnemonic = false;

    PlacePixels(fraSize, kBaseX, 180, 316, 110);
    fraSize.SetCaption("New Size (width/height min 16 and max 1680)");
    PlaceIn(lblEnter, fraSize, 8, 26, 40, 16);
    lblEnter.SetCaption("Enter:");
    PlaceIn(lblWidth, fraSize, 54, 26, 40, 16);
    lblWidth.SetCaption("Width");
    PlaceIn(txbWidth, fraSize, 96, 22, 50, 22);
    PlaceIn(lblHeight, fraSize, 160, 26, 44, 16);
    lblHeight.SetCaption("Height");
    PlaceIn(txbHeight, fraSize, 206, 22, 50, 22);
    for (forms::TextBox* t : {&txbWidth, &txbHeight}) {
        // Four characters are enough for the largest side, 1680. Larger four-digit entries such as
        // 9999 still fit and are brought into range when the box loses focus.
        t->SetMaxLength(4);
        t->KeyPress.Connect([this](int& k) { txbSize_KeyPress(k); });
        // The pointer t is captured by value because the loop variable ends with the loop. The
        // text box it points to is a member of the form.
        t->LostFocus.Connect([this, t] { txbSize_LostFocus(*t); });
    }
    PlaceIn(lblPercent, fraSize, 8, 56, 300, 16);
    lblPercent.SetCaption("(Optional:   As % of size of displayed image)");
    cboPercent.Style = 2;
    PlaceIn(cboPercent, fraSize, 8, 76, 80, 22);
    PlaceIn(cmdSetPercent, fraSize, 94, 75, 50, 24);
    cmdSetPercent.SetCaption("Set");

    PlacePixels(lblAlphaCutoff, kBaseX, 300, 140, 16);
    lblAlphaCutoff.SetCaption("Alapha cutoff if any");
    cboAlphaCutoff.Style = 2;
    PlacePixels(cboAlphaCutoff, kBaseX + 146, 296, 60, 22);
    PlacePixels(ckbUseGDIplus, kBaseX, 324, 300, 20);
    ckbUseGDIplus.SetCaption("Resize using GDIplus (quicker)");
    ckbUseGDIplus.SetValue(forms::vbChecked);

    PlacePixels(lblSaveToDir, kBaseX, 352, 200, 16);
    lblSaveToDir.SetCaption("Save to folder:");
    PlacePixels(txbSaveToFolder, kBaseX, 370, 280, 24);
    txbSaveToFolder.Locked = true;
    PlacePixels(cmdSaveToFolder, kBaseX + 286, 368, 28, 28);
    cmdSaveToFolder.Style = 1;
    cmdSaveToFolder.SetPicture(forms::LoadResPicture("tb_open", cmdSaveToFolder.BackColor));
    cmdSaveToFolder.SetToolTipText("Select folder to save to");
    PlacePixels(lblReminder, kBaseX, 400, 316, 30);
    lblReminder.WordWrap = true;
    // The doubled ampersand shows as a single one, since a lone ampersand in this label would mark
    // an access key.
    lblReminder.SetCaption("NB:  You must have full rightsr to folder, && Run As Administrator if Vista or alike");

    PlacePixels(cmdAbort, kBaseX, 440, 96, 30);
    cmdAbort.SetCaption("Abort");
    PlacePixels(cmdProceed, kBaseX + 110, 440, 96, 30);
    cmdProceed.SetCaption("Proceed");
    PlacePixels(cmdExit, kBaseX + 220, 440, 96, 30);
    cmdExit.SetCaption("Exit");
    PlacePixels(lblProgressReport, kBaseX, 476, 316, 16);
    lblProgressReport.SetCaption("Prossessing  ");
    lblProgressReport.ForeColor = 0x0000FF;
    lblProgressReport.UseMnemonic = false;
    PlacePixels(lblNote[0], 8, 502, 624, 30);
    lblNote[0].WordWrap = true;
    lblNote[0].SetCaption(
        "Notes:  (a) Original image aspect ratio is preserved irrespective of new size set.  (b) 32-BPP images "
        "remain of 32-BPP after resizing.");
    PlacePixels(lblRemarkGDIplus, 8, 536, 624, 16);
    lblRemarkGDIplus.SetCaption(
        "Remarks: TIFF is excluded in above file extension listing, because GDIplus.dll is missing in your system.  "
        "For GDIplus.dll, refer Help");

    // Handlers are connected last, so the values set above, such as the tick in ckbTickUntick, do
    // not call them.
    folList.Change.Connect([this] { folList_Change(); });
    DrvList.Change.Connect([this] { DrvList_Change(); });
    // A new pattern needs the same relisting as a new folder, so both events share one handler.
    cboPattern.Click.Connect([this] { folList_Change(); });
    // The index is captured with the handler so that lisEntries_Click can ignore the list that the
    // mode does not use.
    lisEntries.ForEach([this](forms::ListBox& l, int i) { l.Click.Connect([this, i] { lisEntries_Click(i); }); });
    ckbTickUntick.Click.Connect([this] { ckbTickUntick_Click(); });
    cmdSaveToFolder.Click.Connect([this] { cmdSaveToFolder_Click(); });
    txbSaveToFolder.Change.Connect([this] { txbSaveToFolder.SetToolTipText(txbSaveToFolder.Text()); });
    cmdSetPercent.Click.Connect([this] { cmdSetPercent_Click(); });
    cmdAbort.Click.Connect([this] { cmdAbort_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdExit.Click.Connect([this] { cmdExit_Click(); });
}

void frmOrvikBatchResize::Form_Load() {
    // Busy stays set to the end of the load, because filling the combos and setting the folder can
    // raise events. folList_Change then returns before listing anything, and the first listing
    // waits for Form_Activate.
    Busy = -1;
    FirstActivationPending = true;
    // A null Request, or any mode other than batch, falls back to single-file mode.
    Mode = Request && Request->mode == BatchResizeBatch ? BatchResizeBatch : BatchResizeSingleFile;
    lblRemarkGDIplus.SetVisible(basOrvikMain::GDIplusAvailable == 0);
    // The preview's full inner size is recorded now because lisEntries_Click later shrinks
    // picSample to the fitted image. Measuring it at that point would make the available room
    // depend on the previous picture.
    PreviewBoxWidth = int16_t(picSample.InnerWidthPixels());
    PreviewBoxHeight = int16_t(picSample.InnerHeightPixels());
    const bool batch = Mode == BatchResizeBatch;
    SetCaption(batch ? "Batch Resize (Upto 32-BPP)" : "Single File Resize (Upto 32-BPP)");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&ckbTickUntick, &lblToggleTickAll, &lblReminder,
                                                                    &lblSaveToDir, &txbSaveToFolder, &cmdSaveToFolder})
        c->SetVisible(batch);
    lisEntries[0].SetVisible(!batch);
    lisEntries[1].SetVisible(batch);
    cboPattern.Clear();
    for (const char* p : {"*.JPG;*.JPEG;*.JPE", "*.BMP", "*.PNG;*.APNG"}) cboPattern.AddItem(p);
    // The TIFF pattern is offered when GDI+ is present; otherwise lblRemarkGDIplus, shown above,
    // explains why it is absent.
    if (basOrvikMain::GDIplusAvailable != 0) cboPattern.AddItem("*.TIF;*.TIFF");
    for (const char* p : {"*.TGA", "*.GIF"}) cboPattern.AddItem(p);
    cboPattern.SetListIndex(0);
    cboPercent.Clear();
    for (int p = 10; p <= 200; ++p) cboPercent.AddItem(std::to_string(p));
    for (int p = 225; p <= 600; p += 25) cboPercent.AddItem(std::to_string(p));
    // The list starts at 10 and rises by 1, so index 90 is 10 + 90 = 100 percent. Changing the
    // first loop's start or step moves this default.
    cboPercent.SetListIndex(90);
    cboAlphaCutoff.Clear();
    for (int c = 1; c <= 60; ++c) cboAlphaCutoff.AddItem(std::to_string(c));
    // The entries start at 1, so index 24 selects a cutoff of 25.
    cboAlphaCutoff.SetListIndex(24);
    folList.SetPath(forms::StartFolder());
    filList.SetPattern(cboPattern.List(0));
    txbWidth.SetText("640");
    txbHeight.SetText("480");
    // The token and the started flag are kept in the form because Form_Unload hands the same pair
    // to StopImaging.
    batch_window::StartImaging(GDIplusToken, GDIplusStarted);
    Busy = 0;
}

void frmOrvikBatchResize::Form_Activate() {
    if (!FirstActivationPending) return;
    // The flag is cleared before the work starts, so an activation that arrives during the work,
    // or any later one, does not repeat the set-up.
    FirstActivationPending = false;
    forms::Step([this] {
        // A true result means the form is being unloaded, so the rest of the set-up is skipped.
        if (batch_window::UnloadWithoutZlib(*this)) return;
        // Without GDI+ the option is cleared and disabled. EnableControls makes the same test, so
        // it does not switch the box back on.
        if (basOrvikMain::GDIplusAvailable == 0) {
            ckbUseGDIplus.SetValue(forms::vbUnchecked);
            ckbUseGDIplus.SetEnabled(false);
        }
        txbSaveToFolder.SetText(basOrvikMain::TempFolder);
        // The folder is held both as the visible text and in SaveToFolder, and the two start out
        // equal.
        SaveToFolder = basOrvikMain::TempFolder;
        lblProgressReport.SetVisible(false);
        cmdAbort.SetVisible(false);
        lblSize.SetCaption("");
        // Busy is 0 by now, so this call builds the first listing and previews its first entry.
        folList_Change();
        lblFileCount.SetCaption("Files:  " + std::to_string(filList.ListCount()));
    });
}

void frmOrvikBatchResize::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // A resize in progress owns the window's bitmaps: the window stays until it ends.
    if (Busy && (UnloadMode == forms::vbFormControlMenu || UnloadMode == forms::vbFormCode)) Cancel = 1;
}

void frmOrvikBatchResize::Form_Unload(int&) {
    forms::Step([this] { batch_window::StopImaging(GDIplusToken, GDIplusStarted); });
    forms::Step([this] {
        for (clsDIB* d : {&DIBdisp, &DIBraw, &DIBwork, &DIBnew, &DIBwork2}) d->ClearUp();
        cPAL.ClearUp();
        cPalDither.ClearUp();
    });
}

bool frmOrvikBatchResize::LoadPicFileToDIB(const std::string& inFileSpec, int16_t inWantAlpha) {
    return batch_window::LoadIntoWindow(*this, inFileSpec, inWantAlpha);
}

// ---- Listing and preview ----

void frmOrvikBatchResize::folList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(folList.Path());
    // The drive box has been updated by this point even when Busy is set; the lists and the
    // preview are left as they are.
    if (Busy) return;
    forms::BusyPointer hourglass;
    batch_window::GuardListing(Busy, hourglass, [&] {
        filList.SetPath(folList.Path());
        filList.SetPattern(cboPattern.Text());
        // The folder and pattern are both set before the refresh, so the count read below belongs
        // to the new combination.
        filList.Refresh();
        forms::DoEvents();
        lisEntries[0].Clear();
        lisEntries[1].Clear();
        const int n = filList.ListCount();
        if (n == 0) {
            picSample.SetPicture(imaging::Picture());
            picSample.Cls();
            lblSize.SetCaption("");
        } else {
            // Busy is set while rows and ticks are filled in, so the click handlers of the list
            // and of the tick box return at once instead of loading previews or ticking again.
            Busy = -1;
            forms::ListBox& list = Entries();
            for (int i = 0; i < n; ++i) list.AddItem(filList.List(i));
            if (Mode == BatchResizeBatch) {
                ckbTickUntick.SetValue(forms::vbChecked);
                TickAllEntries(true);
            }
            // Busy must be cleared before the first entry is highlighted, because lisEntries_Click
            // does nothing while it is set.
            Busy = 0;
            // Highlighting the first entry previews it.
            list.SetListIndex(0);
        }
        lblFileCount.SetCaption("Files:  " + std::to_string(n));
    });
}

void frmOrvikBatchResize::DrvList_Change() { batch_window::FollowDrive(DrvList, folList); }

// Shows a message in place of an image. The preview is first grown back to the base's inner size,
// since the last image may have left it smaller.
void frmOrvikBatchResize::ShowPreviewText(const std::string& text) {
    const int w = picSampleBase.InnerWidthPixels(), h = picSampleBase.InnerHeightPixels();
    basOrvikMain::ClearPicBoxAndSize(picSample, w, h);
    picSample.Move(0, 0);
    picSample.ForeColor = 0x0000FF;
    // Half of the leftover width goes on the left: with 197 pixels of room and text 77 wide,
    // printing starts at 60.
    picSample.CurrentX = (w - picSample.TextWidth(text)) / 2;
    picSample.CurrentY = h / 2.0;
    picSample.Print(text);
    picSample.SetPictureFromImage();
    picSample.Refresh();
}

void frmOrvikBatchResize::lisEntries_Click(int Index) {
    // Index 1 counts in batch mode and index 0 in single-file mode. The Busy test keeps
    // programmatic changes to the list from loading images.
    if (Busy || Index != (Mode == BatchResizeBatch ? 1 : 0)) return;
    forms::ListBox& list = Entries();
    if (list.ListCount() == 0 || list.ListIndex() < 0) return;
    try {
        const std::string path = batch_window::InFolder(folList.Path(), list.List(list.ListIndex()));
        // The old picture is dropped before the checks, so a missing or unreadable file does not
        // leave the previous image on show.
        picSample.SetPicture(imaging::Picture());
        if (!basOrvikMain::FileExists(path)) {
            ShowPreviewText("File missing");
            return;
        }
        if (!LoadPicFileToDIB(path, 0)) {
            ShowPreviewText("Invalid file");
            return;
        }
        // Set after the load has succeeded. Both the normal end and the catch block must clear it,
        // or the window would refuse to list, preview or exit.
        Busy = -1;
        picSample.SetPicture(imaging::Picture());
        lblSize.SetCaption("");
        // W and H keep the true size for the label, while w and h are replaced by the fitted size.
        const int32_t W = DIBdisp.DIBWidth(), H = DIBdisp.DIBHeight();
        int32_t x = 0, y = 0, w = W, h = H;
        DIBdisp.GetBestFitPointAndSize(PreviewBoxWidth, PreviewBoxHeight, x, y, w, h);
        // A very long, thin image can shrink to nothing on one side: 4000 x 10 fitted to a width
        // of 197 is less than half a pixel high. At least one pixel is kept so that there is
        // something to paint.
        w = std::max<int32_t>(1, w);
        h = std::max<int32_t>(1, h);
        basOrvikMain::ClearPicBoxAndSize(picSample, w, h);
        const int baseW = picSampleBase.InnerWidthPixels(), baseH = picSampleBase.InnerHeightPixels();
        // Centres the preview by halving the spare room: a width of 147 in a base of 197 leaves 25
        // pixels on the left. The sum is done in pixels and converted to twips for Move.
        picSample.Move(forms::PixelsToTwips((baseW - w) / 2), forms::PixelsToTwips((baseH - h) / 2));
        DIBdisp.StretchPaintFromDIBToPic(DIBdisp, picSample, true);
        picSample.SetPictureFromImage();
        picSample.Refresh();
        lblSize.SetCaption(std::to_string(W) + " x " + std::to_string(H));
        Busy = 0;
    } catch (...) {
        // The exception may have come after Busy was set, so it is cleared before the message is
        // shown.
        Busy = 0;
        picSample.SetPicture(imaging::Picture());
        picSample.Cls();
        lblSize.SetCaption("");
        forms::MsgBox("Error occured in loading this file", forms::vbOKOnly, basic::MessageTitle);
    }
}

void frmOrvikBatchResize::ckbTickUntick_Click() {
    if (Busy || lisEntries[1].ListCount() == 0) return;
    TickAllEntries(ckbTickUntick.Value() == forms::vbChecked);
}

// Sets the ticks with Busy raised, so that list events during the loop do not load previews. The
// scroll position and the highlight are saved first and put back before Busy is restored.
void frmOrvikBatchResize::TickAllEntries(bool tick) {
    forms::ListBox& list = lisEntries[1];
    if (list.ListCount() == 0) return;
    const int16_t was = Busy;
    Busy = -1;
    const int top = list.TopIndex(), at = list.ListIndex();
    for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, tick);
    list.SetTopIndex(top);
    list.SetListIndex(at);
    // Returns Busy to what the caller had: folList_Change calls with -1 and keeps it through its
    // own filling, while the tick box handler calls with 0 and gets 0 back.
    Busy = was == -1 ? -1 : 0;
}

// Switches the inputs off or on together. Abort is not among them, so disabling the rest leaves it
// usable.
void frmOrvikBatchResize::EnableControls(bool enabled) {
    cboPattern.SetEnabled(enabled);
    DrvList.SetEnabled(enabled);
    folList.SetEnabled(enabled);
    if (basOrvikMain::GDIplusAvailable != 0) ckbUseGDIplus.SetEnabled(enabled);
    cmdProceed.SetEnabled(enabled);
    if (Mode == BatchResizeBatch) cmdSaveToFolder.SetEnabled(enabled);
    cmdExit.SetEnabled(enabled);
    txbWidth.SetEnabled(enabled);
    txbHeight.SetEnabled(enabled);
    // Pending events are handled here so that the changed controls can redraw before the caller
    // goes on.
    forms::DoEvents();
}

// ---- Settings ----

void frmOrvikBatchResize::cmdSaveToFolder_Click() {
    // The variable and the text box are passed together, as they hold the same folder.
    batch_window::PickDestination(*this, SaveToFolder, txbSaveToFolder);
}

void frmOrvikBatchResize::txbSize_KeyPress(int& KeyAscii) { basOrvikMain::FilterDigitKey(KeyAscii); }

void frmOrvikBatchResize::txbSize_LostFocus(forms::TextBox& box) {
    // Text with no leading number reads as 0, so an empty box becomes 16. An entry of 2000 becomes
    // 1680, and one already in range keeps its text.
    const double v = basic::Val(box.Text());
    if (v < 16)
        box.SetText("16");
    else if (v > 1680)
        box.SetText("1680");
}

void frmOrvikBatchResize::cmdSetPercent_Click() {
    forms::ListBox& list = Entries();
    if (list.ListCount() == 0) {
        forms::MsgBox("No file on list yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (list.ListIndex() < 0) {
        forms::MsgBox("No highlighted selection on list yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // A zero handle means that no bitmap is loaded, even though a row may be highlighted, so there
    // is no size to take a percentage of.
    if (!DIBdisp.DIBhDIB()) {
        forms::MsgBox("No currently selected image yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const double p = basic::Val(cboPercent.Text());
    // The percentage is taken from the loaded image and not from the numbers in the boxes, so
    // pressing Set twice does not compound: 640 x 480 at 150 percent gives 960 x 720 both times.
    auto scaled = [p](int32_t side) { return std::clamp<int32_t>(basic::CLng(p * side / 100.0), 32, 1200); };
    txbWidth.SetText(std::to_string(scaled(DIBdisp.DIBWidth())));
    txbHeight.SetText(std::to_string(scaled(DIBdisp.DIBHeight())));
}

void frmOrvikBatchResize::cmdAbort_Click() {
    // Raises a flag and stops nothing by itself; a running job has to look at it.
    AbortRequested = -1;
    forms::DoEvents();
}

void frmOrvikBatchResize::cmdProceed_Click() {
    if (!DIBdisp.DIBhDIB()) {
        forms::MsgBox("No file/image yet.", forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
        return;
    }
    // Batch mode leaves before the size comparison below, which concerns the previewed image
    // alone, while the ticked files may have other sizes.
    if (Mode == BatchResizeBatch) {
        RunBatchResize();
        return;
    }
    // Both sides must match for the request to be refused; a change to one of them is enough to go
    // on. The boxes are compared as numbers, so 0640 counts as 640.
    if (basic::CLng(basic::Val(txbWidth.Text())) == DIBdisp.DIBWidth() &&
        basic::CLng(basic::Val(txbHeight.Text())) == DIBdisp.DIBHeight()) {
        forms::MsgBox("No size change set; both width and height remain the same.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    ResizeSingleFile();
}

void frmOrvikBatchResize::cmdExit_Click() {
    // While Busy is set the click is ignored, in line with Form_QueryUnload, which would cancel
    // the unload anyway.
    if (!Busy) forms::Unload(*this);
}
