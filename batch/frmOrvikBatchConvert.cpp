// The batch converter's window: its set-up per target, the source browsing with thumbnails, the
// entry list (Add, Remove, drops), the destination and its remembered folder, help and Abort.
#include "batch/frmOrvikBatchConvert.h"

#include <exception>

#include "app/basOrvikMain.h"
#include "batch/batch_output.h"
#include "batch/batch_window.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/forms/dialogs.h"

namespace {

using forms::PlacePixels;

// Client area in pixels, the space all positions below are counted in: the right column starts at
// 312 and is 400 wide, which leaves a margin of 8 before 720.
constexpr int kConvertClientW = 720, kConvertClientH = 574;
constexpr int kThumbW = 292, kThumbH = 150;
constexpr int kHelpContext = 1004;
// Starts with a semicolon because it is appended to a list of patterns that is never empty.
const char* const kCommonEnding = ";*.wmf;*.emf;*.ico;*.cur;*.ani";


}  // namespace

// Builds what is the same for every target and connects the events. Form_Load then adapts captions
// and option frames to the target, and the first Form_Activate fills the lists.
frmOrvikBatchConvert::frmOrvikBatchConvert() {
    Name = "frmOrvikBatchConvert";
    forms::DialogFrame(*this, 3, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;
    SetScaleMode(forms::vbPixels);
    // The frame is added to the client size, so that the area inside the border has exactly the
    // planned pixels whatever the border measures.
    SetWidth(forms::PixelsToTwips(kConvertClientW + forms::FormFrameWidthPixels(3)));
    SetHeight(forms::PixelsToTwips(kConvertClientH + forms::FormFrameHeightPixels(3)));

    // Left column: patterns and drives, folders, the thumbnail, the files.
    cboPattern.Style = 2;
    PlacePixels(cboPattern, 8, 8, 190, 22);
    cboPattern.SetToolTipText("File types");
    PlacePixels(DrvList, 204, 8, 96, 22);
    PlacePixels(FolList, 8, 36, 292, 168);
    // Four pixels more each way than the thumbnail area, as room for the box's border.
    PlacePixels(picThumbnail, 8, 210, kThumbW + 4, kThumbH + 4);
    picThumbnail.BackColor = 0xC0C0C0;
    picThumbnail.SetScaleMode(forms::vbPixels);
    // Keeps what is drawn as an image of the box, which ShowThumbnail afterwards turns into its
    // picture.
    picThumbnail.AutoRedraw = true;
    PlacePixels(lblThumbnailSize, 8, 366, 292, 16);
    lblThumbnailSize.SetCaption("?");
    lblThumbnailSize.Alignment = 2;
    PlacePixels(lisFiles, 8, 386, 292, 150);
    lisFiles.MultiSelect = forms::vbMultiSelectExtended;
    lisFiles.DragIcon = forms::LoadResPicture("tb_file_browse", 0xFFFFFF);
    // Lies hidden under lisFiles: it reads the folder and applies the pattern, and FolList_Change
    // copies its names into the visible list, which offers multiple selection and dragging.
    PlacePixels(FilList, 8, 386, 292, 150);
    FilList.SetVisible(false);

    // Right column: reminder, destination, options, entries, buttons.
    PlacePixels(lblReminder, 312, 8, 400, 30);
    lblReminder.WordWrap = true;
    // The doubled ampersand shows as one; a single one would mark an access key.
    lblReminder.SetCaption("NB:  You must have full rightsr to folder, && Run As Administrator if Vista or alike");
    PlacePixels(lblSaveTo, 312, 44, 200, 16);
    lblSaveTo.SetCaption("Save GIF to:");
    lblSaveTo.UseMnemonic = false;
    PlacePixels(txbSaveToFolder, 312, 62, 366, 24);
    // No typing here: the text comes from the folder dialog or the remembered folder, and
    // SaveToFolder is set along with it.
    txbSaveToFolder.Locked = true;
    txbSaveToFolder.BackColor = 0xFFFFC0;
    txbSaveToFolder.ForeColor = 0xFF0000;
    PlacePixels(cmdFolderSpec, 684, 60, 28, 28);
    cmdFolderSpec.Style = 1;
    cmdFolderSpec.SetPicture(forms::LoadResPicture("tb_open", cmdFolderSpec.BackColor));
    cmdFolderSpec.SetToolTipText("Folder dialog");
    // The four option frames share one place, so at most one may be visible; Form_Load picks it by
    // target.
    for (int i = 0; i < 4; ++i) {
        PlacePixels(fraFileType[i], 312, 92, 400, 66);
        fraFileType[i].SetCaption("");
    }
    forms::PlaceIn(ckbNotSaveAs32BPP, fraFileType[0], 8, 8, 384, 50);
    ckbNotSaveAs32BPP.SetCaption(
        "Since alpha channel in a BMP is usually not being honored in display   If source is of 32-BPP, merge alpha "
        "values into image and save BMP as 24 BPP or below");
    ckbNotSaveAs32BPP.SetValue(forms::vbChecked);
    forms::PlaceIn(ckbNoTransparency, fraFileType[1], 8, 6, 160, 20);
    ckbNoTransparency.SetCaption("Transparency set");
    ckbNoTransparency.SetEnabled(false);
    forms::PlaceIn(lblSaveAsPNG, fraFileType[1], 8, 28, 384, 34);
    lblSaveAsPNG.WordWrap = true;
    lblSaveAsPNG.SetCaption(
        "If source is 32-BPP, saved PNG will be 32-BPP.  If source has 256 or less colors,  8-BPP.  Otherwise, 24 BPP");
    cboQualityOfJPG.Style = 2;
    forms::PlaceIn(cboQualityOfJPG, fraFileType[2], 8, 20, 160, 22);
    forms::PlaceIn(ckbGIFTransparent, fraFileType[3], 8, 10, 200, 20);
    ckbGIFTransparent.SetCaption("Set transparent color");
    ckbGIFTransparent.SetEnabled(false);
    forms::PlaceIn(ckbGIFInterlaced, fraFileType[3], 8, 36, 200, 20);
    ckbGIFInterlaced.SetCaption("Interlaced");
    ckbGIFInterlaced.SetEnabled(false);
    PlacePixels(lisEntries, 312, 164, 400, 314);
    lisEntries.MultiSelect = forms::vbMultiSelectExtended;
    PlacePixels(lblFileCount, 312, 484, 140, 16);
    lblFileCount.SetCaption("File count:");
    PlacePixels(lblProgressReport, 456, 484, 170, 16);
    lblProgressReport.ForeColor = 0x0000FF;
    lblProgressReport.UseMnemonic = false;
    PlacePixels(cmdAbort, 632, 480, 80, 24);
    cmdAbort.SetCaption("Abort");
    PlacePixels(cmdHelp, 312, 510, 32, 30);
    cmdHelp.Style = 1;
    cmdHelp.SetPicture(forms::LoadResPicture("desk_help", cmdHelp.BackColor));
    cmdHelp.SetToolTipText("Help manual");
    // The order is fixed by cmdButton_Click, which tells the buttons apart by index: 0 Add, 1
    // Remove, 2 Proceed, 3 Exit.
    const char* captions[4] = {"Add", "Remove", "Proceed", "Exit"};
    const int lefts[4] = {372, 458, 546, 632};
    for (int i = 0; i < 4; ++i) {
        PlacePixels(cmdButton[i], lefts[i], 510, 80, 30);
        cmdButton[i].SetCaption(captions[i]);
    }
    cmdButton[0].SetToolTipText("Add highlighted on left hand side");
    cmdButton[1].SetToolTipText("Remove highlighted item(s)");
    PlacePixels(lblRemarkGDIplus, 8, 544, 704, 16);
    lblRemarkGDIplus.SetCaption(
        "Remarks: TIFF is excluded in above file extension listing, because GDIplus.dll is missing in your system.  "
        "For GDIplus.dll, refer Help");
    Progress.SetAlign(forms::vbAlignBottom);
    // Ten pixels at the bottom of 574 begin at 564, just below the remark line, which ends at 560.
    Progress.SetHeight(forms::PixelsToTwips(10));

    // Connected only after the layout, so that nothing set above can reach a handler.
    FolList.Change.Connect([this] { FolList_Change(); });
    DrvList.Change.Connect([this] { DrvList_Change(); });
    cboPattern.Click.Connect([this] { cboPattern_Click(); });
    // The index is captured by value, so each button hands on its own number.
    cmdButton.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdButton_Click(i); }); });
    cmdAbort.Click.Connect([this] { cmdAbort_Click(); });
    cmdFolderSpec.Click.Connect([this] { cmdFolderSpec_Click(); });
    cmdHelp.Click.Connect([this] { cmdHelp_Click(); });
    lisFiles.MouseDown.Connect([this](int b, int s, float x, float y) { lisFiles_MouseDown(b, s, x, y); });
    lisFiles.MouseMove.Connect([this](int b, int s, float x, float y) { lisFiles_MouseMove(b, s, x, y); });
    lisEntries.DragDrop.Connect([this](forms::Control& c, float x, float y) { lisEntries_DragDrop(c, x, y); });
    // Building a palette and dithering to it both report to the one bar, and the end of either
    // sets it back to 0.
    for (basic::Event<int32_t>* e : {&cPAL.Progress, &cPalDither.Progress})
        e->Connect([this](int32_t percent) { Progress.SetValue(percent); });
    for (basic::Event<>* e : {&cPAL.ProgressEnd, &cPalDither.ProgressEnd})
        e->Connect([this] { Progress.SetValue(0); });
}

void frmOrvikBatchConvert::Form_Load() {
    FirstActivationPending = true;
    // Without a request the window converts to BMP.
    Target = Request ? Request->target : BatchConvertBMP;
    const int16_t target = Target;
    switch (target) {
        case BatchConvertBMP: TargetName = "BMP"; break;
        case BatchConvertPNG: TargetName = "PNG"; break;
        case BatchConvertTIFF: TargetName = "TIFF"; break;
        case BatchConvertTGA: TargetName = "TGA"; break;
        case BatchConvertJPEG: TargetName = "JPG"; break;
        case BatchConvertGIF: TargetName = "gif"; break;
        default:
            // Only noted here; Form_Activate does the unloading. The early return also comes
            // before StartImaging, so nothing was started for a window that closes again.
            InvalidTarget = -1;
            return;
    }
    SetCaption("Batch convert to " + TargetName);
    lblSaveTo.SetCaption("Save " + TargetName + " to:");
    lblRemarkGDIplus.SetVisible(basOrvikMain::GDIplusAvailable == 0);
    for (int i = 0; i < 4; ++i) fraFileType[i].SetVisible(false);
    // TIFF and TGA have no options of their own: -1 leaves all four frames hidden.
    const int frame = target == BatchConvertBMP ? 0 : target == BatchConvertPNG ? 1 : target == BatchConvertJPEG ? 2
                      : target == BatchConvertGIF ? 3 : -1;
    if (frame >= 0) fraFileType[frame].SetVisible(true);
    lblProgressReport.SetCaption("");
    // Must run before the lists are filled: a failed start sets GDIplusAvailable to 0, and
    // Form_Activate and ApplyPattern read that to leave TIFF out.
    batch_window::StartImaging(GDIplusToken, GDIplusStarted);
    SetPatternList();
}

void frmOrvikBatchConvert::Form_Activate() {
    if (InvalidTarget == -1) {
        forms::Unload(*this);
        return;
    }
    // Activation comes again whenever the window regains the focus. Without this test the set-up
    // below would run each time and empty the entry list.
    if (!FirstActivationPending) return;
    FirstActivationPending = false;
    // Stands before Busy is raised, because Form_QueryUnload refuses an unload from code while
    // Busy is on.
    if (batch_window::UnloadWithoutZlib(*this)) return;
    cmdAbort.SetVisible(false);
    lisEntries.Clear();
    cmdButton[1].SetEnabled(false);
    cmdButton[2].SetEnabled(false);
    const int16_t target = Target;
    // Busy stays on while the patterns are filled in, so that a Click raised by the filling
    // returns from cboPattern_Click at once.
    Busy = -1;
    cboPattern.Clear();
    cboPattern.AddItem("(All supported)");
    const struct {
        const char* pattern;
        int16_t own;  // the target whose own format it is, -1 for sources only
    } kPatterns[] = {
        {"*.JPG;*.JPEG;*.JPE", BatchConvertJPEG}, {"*.BMP", BatchConvertBMP}, {"*.GIF", BatchConvertGIF},
        {"*.PNG;*.APNG", BatchConvertPNG},       {"*.TIF;*.TIFF", BatchConvertTIFF}, {"*.TGA", BatchConvertTGA},
        {"*.PCX", -1},                           {"*.EMF;*.WMF", -1},                {"*.ICO;*.CUR", -1},
        {"*.ANI", -1},
    };
    for (const auto& p : kPatterns) {
        // A format is not offered as a source for itself: with BMP as target the "*.BMP" line is
        // left out.
        if (p.own == target) continue;
        if (p.own == BatchConvertTIFF && basOrvikMain::GDIplusAvailable == 0) continue;
        cboPattern.AddItem(p.pattern);
    }
    cboPattern.SetListIndex(0);
    Busy = 0;
    FolList_Change();
    FolList.Refresh();
    ApplyPattern();
    if (target == BatchConvertJPEG) {
        cboQualityOfJPG.Clear();
        for (const char* q : {" 55% Quality", " 65% Quality", " 75% Quality", " 85% Quality", " 95% Quality"})
            cboQualityOfJPG.AddItem(q);
        // Index 2 is the 75% line, the preset quality.
        cboQualityOfJPG.SetListIndex(2);
    }
    // Comes after the patterns are in place, so a listing set off by the new path already filters
    // correctly.
    FolList.SetPath(forms::StartFolder());
    txbSaveToFolder.SetText("");
    const std::string remembered = ReadLastFolder();
    if (!remembered.empty() && basOrvikMain::DirExists(remembered)) {
        // A folder on another drive than the program's moves the drive list there.
        if (DrvList.DriveOf(remembered) != DrvList.DriveOf(basOrvikMain::ProgramFolder)) DrvList.SetDrive(remembered);
        txbSaveToFolder.SetText(remembered);
        // The box shows the folder as it was stored, while SaveToFolder needs the closing "/"
        // because file names are appended directly: "/out" becomes "/out/".
        SaveToFolder = remembered.back() == '/' ? remembered : remembered + "/";
    }
}

void frmOrvikBatchConvert::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // A run in progress owns the window's bitmaps and lists: the window stays until it ends.
    if (Busy && (UnloadMode == forms::vbFormControlMenu || UnloadMode == forms::vbFormCode)) Cancel = 1;
}

void frmOrvikBatchConvert::Form_Unload(int&) {
    forms::Step([this] { batch_window::StopImaging(GDIplusToken, GDIplusStarted); });
    forms::Step([this] {
        DIBraw.ClearUp();
        DIBdisp.ClearUp();
        DIBwork.ClearUp();
        cPAL.ClearUp();
        cPalDither.ClearUp();
    });
}

// ---- Patterns and lists ----

void frmOrvikBatchConvert::SetPatternList() {
    // The row number is the Target value, and each row leaves out that target's own format. Row 4
    // belongs to no target and stays empty. A new target needs its row in both tables.
    const char* with[7] = {
        "*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.tif;*.tiff;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.tif;*.tiff;*.pcx",
        "",
        "*.bmp;*.gif;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx",
    };
    // The same rows for a system without the imaging library. Row 2 is equal in both tables, since
    // the TIFF target never lists TIFF as a source.
    const char* without[7] = {
        "*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.gif;*.png;*.apng;*.pcx",
        "",
        "*.bmp;*.gif;*.PNG;*.APNG;*.tga;*.pcx",
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.apng;*.tga;*.pcx",
    };
    for (int i = 0; i < 7; ++i) {
        // Row 4 must not receive the common ending, or it would turn into a pattern that begins
        // with a semicolon.
        AllSupportedWithTIFF[size_t(i)] = i == 4 ? "" : std::string(with[i]) + kCommonEnding;
        AllSupportedWithoutTIFF[size_t(i)] = i == 4 ? "" : std::string(without[i]) + kCommonEnding;
    }
}

// Entry 0, "(All supported)", is a label and no pattern, so the table supplies the real one. From
// entry 1 on the text itself is the pattern.
void frmOrvikBatchConvert::ApplyPattern() {
    const int16_t target = Target;
    if (cboPattern.ListIndex() > 0) {
        FilList.SetPattern(cboPattern.Text());
    } else if (target >= 0 && target <= 6) {
        const auto& table = basOrvikMain::GDIplusAvailable != 0 ? AllSupportedWithTIFF : AllSupportedWithoutTIFF;
        FilList.SetPattern(table[size_t(target)]);
    }
}

void frmOrvikBatchConvert::cboPattern_Click() {
    if (Busy) return;
    const std::string text = cboPattern.Text();
    // Choosing the same entry again would only read the folder a second time and drop the
    // thumbnail.
    if (text == LastPatternText) return;
    ApplyPattern();
    FilList.SetPath(FolList.Path());
    // Needs Busy to be off, which the first line has made sure of; otherwise the listing would be
    // skipped.
    FolList_Change();
    LastPatternText = text;
}

void frmOrvikBatchConvert::FolList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(FolList.Path());
    if (Busy) return;
    // Raised for the whole listing, because events run in the middle of it. GuardListing lowers it
    // again if the listing throws.
    Busy = -1;
    forms::BusyPointer hourglass;
    batch_window::GuardListing(Busy, hourglass, [&] {
        // The old thumbnail belongs to a file of the previous listing.
        picThumbnail.SetPicture(imaging::Picture());
        picThumbnail.Cls();
        lblThumbnailSize.SetCaption("");
        FilList.SetPath(FolList.Path());
        // Set before the refresh, so that the folder is read with the current pattern.
        ApplyPattern();
        FilList.Refresh();
        // Lets pending events through before the visible list is rebuilt; handlers that test Busy
        // return without touching it.
        forms::DoEvents();
        lisFiles.Clear();
        for (int i = 0; i < FilList.ListCount(); ++i) lisFiles.AddItem(FilList.List(i));
        if (lisFiles.ListCount() > 0) lisFiles.SetListIndex(0);
        hourglass.Restore();
        Busy = 0;
    });
}

void frmOrvikBatchConvert::DrvList_Change() { batch_window::FollowDrive(DrvList, FolList); }

// Case is ignored, as "C:/Pics/A.BMP" and "c:/pics/a.bmp" name the same file on Windows. An empty
// text is never found, and the scan takes one comparison per entry until a match.
bool frmOrvikBatchConvert::ListHasEntry(const forms::ListBox& list, const std::string& text) {
    if (text.empty()) return false;
    for (int i = 0; i < list.ListCount(); ++i)
        if (basic::StrComp(list.List(i), text, basic::vbTextCompare) == 0) return true;
    return false;
}

// The shared template works directly on the window's Busy, Loader, SourceBPP and PNG fields, so
// those names must stay.
bool frmOrvikBatchConvert::LoadPicFileToDIB(const std::string& inFileSpec, int16_t inWantAlpha) {
    return batch_window::LoadIntoWindow(*this, inFileSpec, inWantAlpha);
}

// True only when a thumbnail was drawn, which lisFiles_MouseDown takes as leave to start a drag.
bool frmOrvikBatchConvert::ShowThumbnail() {
    if (Busy) return false;
    // Cleared before any check, so that a failure leaves an empty box and not the picture of
    // another file.
    picThumbnail.SetPicture(imaging::Picture());
    picThumbnail.Cls();
    lblThumbnailSize.SetCaption("");
    if (lisFiles.ListCount() == 0 || lisFiles.ListIndex() < 0) return false;
    try {
        const std::string name = basic::Trim(lisFiles.List(lisFiles.ListIndex()));
        const std::string path = batch_window::InFolder(FolList.Path(), name);
        // The list may be older than the folder's contents, so a file gone since then gets its own
        // message.
        if (!basOrvikMain::FileExists(path)) {
            forms::MsgBox(path + "\r\nFile not found\r\n", forms::vbOKOnly, basic::MessageTitle);
            return false;
        }
        // No alpha plane is asked for, since the thumbnail needs only the shown image; this spares
        // PNG and TIFF a second decode.
        if (!LoadPicFileToDIB(path, 0)) {
            forms::MsgBox(path + "\r\nFailed to load this file.\r\n", forms::vbOKOnly, basic::MessageTitle);
            return false;
        }
        const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
        lblThumbnailSize.SetCaption(std::to_string(w) + " x " + std::to_string(h));
        const int32_t boxW = picThumbnail.InnerWidthPixels(), boxH = picThumbnail.InnerHeightPixels();
        int32_t fw = w, fh = h;
        basOrvikMain::FitSizeInBox(w, h, boxW, boxH, fw, fh, false);
        // Centres the picture, and halves go to the even number: a box 292 wide and a picture of
        // 203 leave 89, half of it is 44.5, so left is 44. Without spare room the picture starts
        // at 0.
        const int32_t left = boxW > fw ? basic::CLng((boxW - fw) / 2.0) : 0;
        const int32_t top = boxH > fh ? basic::CLng((boxH - fh) / 2.0) : 0;
        // Every supported system version stretches with halftone.
        DIBdisp.StretchPaintFromDIBToPic(DIBdisp, picThumbnail, true, left, top, fw, fh);
        // Turns the finished drawing into the box's picture, so it survives a repaint.
        picThumbnail.SetPictureFromImage();
        picThumbnail.Refresh();
        return true;
    } catch (...) {
        return false;
    }
}

// A file that fails to load cannot be dragged, because no thumbnail was drawn for it. The Add
// button still takes it, as AddSelectedFiles loads nothing.
void frmOrvikBatchConvert::lisFiles_MouseDown(int, int, float, float) {
    if (Busy || lisFiles.ListCount() == 0) return;
    // The load lets the events run: a button released meanwhile drags nothing, else the next
    // click anywhere would end up as a drop.
    if (ShowThumbnail() && forms::Control::MouseCapture() == &lisFiles) lisFiles.Drag(forms::vbBeginDrag);
}

void frmOrvikBatchConvert::lisFiles_MouseMove(int, int, float X, float Y) {
    std::string tip;
    if (FilList.ListCount() > 0) {
        const int i = lisFiles.ItemAt(X, Y);
        // The tip counts from 1: the item at index 4 shows "5---> " and its name.
        if (i >= 0 && i < lisFiles.ListCount()) tip = std::to_string(i + 1) + "---> " + lisFiles.List(i);
    }
    // Set only when it changes, as the event comes with every small movement over the same item.
    if (tip != lisFiles.ToolTipText()) lisFiles.SetToolTipText(tip);
}

// To be called after every change of the entry list: Remove and Proceed are usable only while it
// has entries.
void frmOrvikBatchConvert::ShowEntryCount() {
    const int n = lisEntries.ListCount();
    lblFileCount.SetCaption("File Count:  " + std::to_string(n));
    cmdButton[1].SetEnabled(n > 0);
    cmdButton[2].SetEnabled(cmdButton[1].Enabled());
}

void frmOrvikBatchConvert::lisEntries_DragDrop(forms::Control& Source, float, float) {
    // Accepts only a drag that began in the file list. The drop position is not used.
    if (Busy || &Source != &lisFiles) return;
    const std::string folder = FolList.Path();
    for (int i = 0; i < lisFiles.ListCount(); ++i) {
        forms::Step([&] {
            // Returning from the lambda ends the step for this file only; the loop goes on with
            // the next one.
            if (!lisFiles.Selected(i)) return;
            const std::string entry = batch_window::InFolder(folder, basic::Trim(lisFiles.List(i)));
            if (ListHasEntry(lisEntries, entry)) return;
            lisEntries.AddItem(entry);
            LastAdded = lisEntries.NewIndex();
        });
    }
    ShowEntryCount();
    if (lisEntries.ListCount() == 0) return;
    Busy = -1;
    forms::Step([this] {
        // Earlier highlights are taken away first, so that a following Remove hits only the entry
        // marked below.
        for (int i = 0; i < lisEntries.ListCount(); ++i)
            if (lisEntries.Selected(i)) lisEntries.SetSelected(i, false);
        // If every dropped file was already listed, LastAdded still holds the index of an earlier
        // addition, or -1 after a removal; hence the range check.
        if (LastAdded >= 0 && LastAdded < lisEntries.ListCount()) {
            lisEntries.SetListIndex(LastAdded);
            lisEntries.SetSelected(LastAdded, true);
        }
    });
    Busy = 0;
}

void frmOrvikBatchConvert::AddSelectedFiles() {
    if (lisFiles.ListCount() == 0) {
        forms::MsgBox("No file on list yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (lisFiles.SelCount() == 0) {
        forms::MsgBox("No file(s) highlighted on list yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (Busy) return;
    Busy = -1;
    const std::string folder = FolList.Path();
    // k, the count before adding, is also the index of the first new entry. With 3 entries and 2
    // added, row 3 gets the highlight and LastAdded becomes 4.
    const int old = lisEntries.ListIndex(), k = lisEntries.ListCount();
    for (int i = 0; i < lisFiles.ListCount(); ++i) {
        if (!lisFiles.Selected(i)) continue;
        const std::string entry = batch_window::InFolder(folder, lisFiles.List(i));
        if (ListHasEntry(lisEntries, entry)) continue;
        lisEntries.AddItem(entry);
    }
    const int n = lisEntries.ListCount();
    forms::Step([&] {
        // Nothing new came in, so the previously current entry is highlighted again.
        if (n == k) {
            if (old >= 0) {
                lisEntries.SetListIndex(old);
                lisEntries.SetSelected(old, true);
            }
        } else {
            if (old >= 0) lisEntries.SetSelected(old, false);
            lisEntries.SetListIndex(k);
            lisEntries.SetSelected(k, true);
            LastAdded = n - 1;
        }
    });
    ShowEntryCount();
    Busy = 0;
}

void frmOrvikBatchConvert::RemoveSelectedEntries() {
    if (Busy || lisEntries.ListCount() == 0) return;
    if (lisEntries.SelCount() == 0) {
        forms::MsgBox("No item selected yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // Something is selected, so a single entry must be the selected one.
    if (lisEntries.ListCount() == 1) {
        lisEntries.Clear();
    } else {
        // a is the first selected row and b the row before it. Rows above a are all kept, so b
        // still names the same entry after the removal: with rows 2 and 4 selected, row 1 is
        // highlighted at the end.
        int a = 0;
        while (a < lisEntries.ListCount() && !lisEntries.Selected(a)) ++a;
        const int b = a > 0 ? a - 1 : 0;
        Busy = -1;
        int i = 0;
        // The index moves on only past a row that is kept, because a removal pulls the next row
        // into the same place. The count is read anew each time, as it shrinks.
        while (i < lisEntries.ListCount()) {
            if (lisEntries.Selected(i))
                lisEntries.RemoveItem(i);
            else
                ++i;
            // Keeps the window painting during a long removal; Busy stops other handlers from
            // changing the list meanwhile.
            forms::DoEvents();
        }
        if (lisEntries.ListCount() > 0) {
            const int at = std::min(b, lisEntries.ListCount() - 1);
            lisEntries.SetListIndex(at);
            lisEntries.SetSelected(at, true);
        }
        Busy = 0;
    }
    // Removal shifts the rows, so the stored index may no longer name the same entry.
    LastAdded = -1;
    ShowEntryCount();
    DIBwork.ClearUp();
}

void frmOrvikBatchConvert::cmdButton_Click(int Index) {
    switch (Index) {
        case 0:
            if (Busy) return;
            AddSelectedFiles();
            DIBwork.ClearUp();
            break;
        case 1: RemoveSelectedEntries(); break;
        case 2:
            RunBatchConvert();
            DIBwork.ClearUp();
            break;
        case 3:
            if (!Busy) forms::Unload(*this);
            break;
        default: break;
    }
}

// Only raises a flag; the work ends when the code that reads AbortRequested gets to it. Unlike the
// other buttons it does not test Busy, since it has to answer during a run. Further presses do
// nothing while the flag is up.
void frmOrvikBatchConvert::cmdAbort_Click() {
    if (AbortRequested == -1) return;
    AbortRequested = -1;
    forms::DoEvents();
}

void frmOrvikBatchConvert::cmdFolderSpec_Click() {
    // Not while busy, so the destination cannot change in the middle of a run.
    if (!Busy) batch_window::PickDestination(*this, SaveToFolder, txbSaveToFolder);
}

void frmOrvikBatchConvert::cmdHelp_Click() { basOrvikMain::ShowHelpFile(kHelpContext, basic::MessageTitle); }

// An absent entry, a folder that no longer exists and a failed read all give the empty string, so
// the caller has one case to test.
std::string frmOrvikBatchConvert::ReadLastFolder() {
    try {
        const std::string v = basINI::ReadINI(basINI::SectionLastFolder, basINI::KeyLastFolderBatchConvert, "",
                                              basINI::SettingsFileSpec());
        if (!v.empty() && basOrvikMain::DirExists(v)) return v;
    } catch (...) {
        // A settings file that cannot be read gives no folder.
    }
    return {};
}

// Uses the same section and key as ReadLastFolder; the two must be changed together.
void frmOrvikBatchConvert::WriteLastFolder(const std::string& folder) {
    forms::Step([&] {
        basINI::WriteINI(basINI::SectionLastFolder, basINI::KeyLastFolderBatchConvert, folder,
                         basINI::SettingsFileSpec());
    });
}
