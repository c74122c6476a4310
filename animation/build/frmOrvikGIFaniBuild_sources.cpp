// The assembly window's source files: the drive, folder and file lists filtered by a file type,
// the thumbnail of the file last clicked and the drag it starts, the extensions a desktop drop
// takes, and the folder remembered from one use of the window to the next.
#include "animation/build/frmOrvikGIFaniBuild.h"
#include "platform/basic/text.h"

#include <cmath>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_settings.h"
#include "app/basOrvikMain_system.h"
#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using basic::kCrLf;
using gdi::colour::kLightGrey;
// Turns the drive, folder and file-type choices into a list of source images, and a mouse press on
// that list into a checked thumbnail and a drag. A folder change makes a hidden file list read the
// directory, and its names are then copied into the visible list; a new file type refills the same
// way. A press loads the file into SourceDIB, tests its size, draws it scaled to the box and then
// begins the drag. BuildBusy makes these handlers return early while a folder is being read. The
// folder remembered in the settings file is optional, so errors around it are swallowed.
const char* const kLastFolderSection = "Last Folder";
const char* const kLastFolderKey = "GIFaniBuildLactFolder";

}  // namespace

void frmOrvikGIFaniBuild::DesignSources() {
    using forms::PlacePixels;
    PlacePixels(DrvList, 8, 8, 244, 22);
    PlacePixels(FolList, 8, 34, 244, 200);
    PlacePixels(cboPattern, 8, 240, 244, 22);
    cboPattern.Style = 2;
    PlacePixels(lisFiles, 8, 266, 244, 196);
    lisFiles.MultiSelect = forms::vbMultiSelectExtended;
    // The hidden list reads the folder and applies the pattern. RefillSourceList copies its names
    // into lisFiles, which lies on the same spot and handles selection and dragging.
    FilList.SetVisible(false);
    PlacePixels(FilList, 8, 266, 244, 196);
    PlacePixels(ckbDisallowDuplicateFiles, 8, 466, 244, 20);
    ckbDisallowDuplicateFiles.SetCaption("Disallow duplicate files");
    ckbDisallowDuplicateFiles.BackColor = kLightGrey;
    PlacePixels(picThumbnail, 8, 490, 124, 88);
    picThumbnail.BackColor = 0x808080;
    picThumbnail.SetScaleMode(forms::vbPixels);
    picThumbnail.AutoRedraw = true;
    PlacePixels(lblThumbnailSize, 138, 490, 114, 16);
    lblThumbnailSize.BackStyle = 0;
}

void frmOrvikGIFaniBuild::WireSources() {
    DrvList.Change.Connect([this] { DrvList_Change(); });
    FolList.Change.Connect([this] { FolList_Change(); });
    cboPattern.Click.Connect([this] { cboPattern_Click(); });
    lisFiles.MouseDown.Connect([this](int b, int s, float x, float y) { lisFiles_MouseDown(b, s, x, y); });
}

// Entry 1 covers the whole family of image types, so its pattern is built here, without PNG and
// TIFF when GDI+ is missing. For another entry the text shown is itself the pattern.
std::string frmOrvikGIFaniBuild::PatternForChoice() const {
    if (cboPattern.ListIndex() == 1)
        return basOrvikMain::GDIplusAvailable != 0 ? "*.gif;*.bmp;*.jpg;*.jpeg;*.jpe;*.png;*.apng;*.tif;*.tiff"
                                                   : "*.gif;*.bmp;*.jpg;*.jpeg;*.jpe";
    return cboPattern.Text();
}

// There are three tiers: GDI+ admits the full set, zlib alone still admits PNG and APNG but not
// TIFF, and with neither both groups drop out. The separator is a slash here, not the semicolon of
// the file list's pattern.
std::string frmOrvikGIFaniBuild::AcceptedDropExtensions() {
    if (basOrvikMain::GDIplusAvailable != 0) return "*.GIF/*.BMP/*.JPG/*.JPEG/*.JPE/*.PNG/*.APNG/*.TIF/*.TIFF";
    if (basOrvikMain::ZlibUsable != 0) return "*.GIF/*.BMP/*.JPG/*.JPEG/*.JPE/*.PNG/*.APNG";
    return "*.GIF/*.BMP/*.JPG/*.JPEG/*.JPE";
}

// ---- The lists ----

void frmOrvikGIFaniBuild::DrvList_Change() {
    if (FolList.SetPath(DrvList.Drive())) return;
    // A drive that cannot be read (gone since the list was read): back to the folder's drive.
    DrvList.ShowDriveOf(FolList.Path());
    forms::MsgBox("Failed to change.", forms::vbOKOnly | forms::vbCritical, "Error");
}

void frmOrvikGIFaniBuild::RefillSourceList() {
    lisFiles.Clear();
    for (int i = 0; i < FilList.ListCount(); ++i) lisFiles.AddItem(FilList.List(i));
    // Selecting the first name gives lisFiles_MouseDown an item to fall back on when a press lands
    // on no row.
    if (lisFiles.ListCount() > 0) lisFiles.SetListIndex(0);
}

void frmOrvikGIFaniBuild::FolList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(FolList.Path());
    if (BuildBusy) return;
    StopTestRun();
    // DoEvents below lets waiting events run in the middle of the refill, and this flag makes the
    // handlers they reach return. Both ways out must clear it, or the lists would stop responding.
    BuildBusy = true;
    try {
        picThumbnail.SetPicture(imaging::Picture());
        picThumbnail.Cls();
        lblThumbnailSize.SetCaption("");
        forms::BusyPointer hourglass;
        CurrentFolder = FolList.Path();
        FilList.SetPath(CurrentFolder);
        FilList.SetPattern(PatternForChoice());
        FilList.Refresh();
        forms::DoEvents();
        RefillSourceList();
    } catch (...) {
        BuildBusy = false;
        forms::Screen::SetMousePointer(forms::vbDefault);
        basOrvikMain::ShowErrorBox("FolList_Change", 0, "");
        return;
    }
    BuildBusy = false;
}

void frmOrvikGIFaniBuild::cboPattern_Click() {
    // AppliedPattern holds the text of the last choice carried out here, so picking the same entry
    // again does not read the folder anew.
    if (BuildBusy || cboPattern.Text() == AppliedPattern) return;
    FilList.SetPath(FolList.Path());
    FilList.SetPattern(PatternForChoice());
    if (cboPattern.ListIndex() == 1)
        cboPattern.SetToolTipText(basOrvikMain::GDIplusAvailable != 0 ? "gif/bmp/jpg/jpeg/jpe/png/apng/tif/tiff"
                                                                      : "(As GIDplus.dll missing, no png/tiff)");
    else
        cboPattern.SetToolTipText("");
    FilList.Refresh();
    RefillSourceList();
    AppliedPattern = cboPattern.Text();
    UpdateMoveButtons();
}

void frmOrvikGIFaniBuild::lisFiles_MouseDown(int, int, float X, float Y) {
    if (BuildBusy) return;
    StopTestRun();
    if (lisFiles.ListCount() == 0) return;
    // The press reaches the list after this event: the item under the pointer is the one clicked.
    int i = lisFiles.ItemAt(X, Y);
    // A press that hits no row falls back to the current selection; if there is none either, the
    // next test ends the event.
    if (i < 0) i = lisFiles.ListIndex();
    if (i < 0 || i >= lisFiles.ListCount()) return;
    std::string folder = FolList.Path();
    // A root folder already ends in a slash and keeps just that one; "/pics" becomes "/pics/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string name = lisFiles.List(i);
    const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
    // A name made of nothing but spaces becomes empty, because substr would throw if it were given
    // npos as its start.
    name = a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
    const std::string path = folder + name;
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(path + kCrLf + "File not found" + kCrLf, forms::vbOKOnly, BoxTitle);
        return;
    }
    // The old thumbnail and size go before the load, so a file that fails does not leave its
    // predecessor on show.
    picThumbnail.SetPicture(imaging::Picture());
    picThumbnail.Cls();
    lblThumbnailSize.SetCaption("");
    if (!LoadImageFile(path)) {
        forms::MsgBox(path + kCrLf + "Unable to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return;
    }
    const int32_t w = SourceDIB.DIBWidth(), h = SourceDIB.DIBHeight();
    if (w > MaxSide || h > MaxSide) {
        SourceDIB.ClearUp();
        forms::MsgBox(path + kCrLf + "Width or height exceeds maximum of " + std::to_string(MaxSide) + kCrLf,
                      forms::vbOKOnly, BoxTitle);
        return;
    }
    // The product is widened first: sides of 50000 by 50000 give 2500000000, which does not fit in
    // 32 bits.
    if (int64_t(w) * h > MaxPixels) {
        SourceDIB.ClearUp();
        forms::MsgBox(path + kCrLf + "Size exceeds maximum of " + std::to_string(MaxPixels) + kCrLf, forms::vbOKOnly,
                      BoxTitle);
        return;
    }
    // The caption gives the size of the file's image, not that of the scaled thumbnail.
    lblThumbnailSize.SetCaption(std::to_string(w) + " x " + std::to_string(h));
    const int32_t boxW = picThumbnail.InnerWidthPixels(), boxH = picThumbnail.InnerHeightPixels();
    int32_t tw = w, th = h;
    basOrvikMain::FitSizeInBox(w, h, boxW, boxH, tw, th, false);
    // The thumbnail is centred, with halves rounded to the even number: a spare width of 21 gives
    // 10.5 and so x = 10, while 23 gives 11.5 and so x = 12.
    const int32_t x = boxW > tw ? int32_t(basic::RoundHalfEven((boxW - tw) / 2.0)) : 0;
    const int32_t y = boxH > th ? int32_t(basic::RoundHalfEven((boxH - th) / 2.0)) : 0;
    picThumbnail.SetPicture(imaging::Picture());
    picThumbnail.Cls();
    gdi::HDC dc = picThumbnail.hDC();
    // The former stretch mode is kept so that it can be put back on the box's drawing surface
    // after the copy.
    const int mode = gdi::SetStretchBltMode(dc, basOrvikMain::WindowsVersion >= 5 ? 4 : 3);
    gdi::StretchBlt(dc, x, y, tw, th, SourceDIB.DIBhDC(), 0, 0, w, h, 0xCC0020);
    gdi::SetStretchBltMode(dc, mode);
    picThumbnail.SetPictureFromImage();
    // Only a file that passed every check is dragged onto the entry list.
    lisFiles.Drag(forms::vbBeginDrag);
}

// ---- The remembered folder ----

std::string frmOrvikGIFaniBuild::ReadLastFolder() {
    // An empty result stands for no stored folder, a stored folder that no longer exists and
    // settings that cannot be read, so a caller has one case to test.
    try {
        const std::string folder =
            basINI::ReadINI(kLastFolderSection, kLastFolderKey, "", basINI::SettingsFileSpec());
        if (!folder.empty() && basOrvikMain::DirExists(folder)) return folder;
    } catch (...) {
        // A settings file that cannot be read gives no folder.
    }
    return {};
}

void frmOrvikGIFaniBuild::WriteLastFolder(const std::string& folder) {
    try {
        basINI::WriteINI(kLastFolderSection, kLastFolderKey, folder, basINI::SettingsFileSpec());
    } catch (...) {
        // A folder that cannot be written keeps the one remembered before.
    }
}
