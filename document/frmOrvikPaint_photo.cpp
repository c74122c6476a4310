// The DigiPhoto menu: a photo's EXIF data, erasing it into a new file, and the photo windows.
#include <filesystem>
#include <system_error>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "app/menu_items.h"
#include "batch/batch_resize_request.h"
#include "codecs/clsEXIF.h"
#include "document/frmOrvikPaint.h"
#include "photo/digi_photo_request.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"

namespace {

// A record path that names no file: a new or handed-back image.
bool Untitled(const std::string& path) { return path.size() > 7 && basic::UCase(path.substr(0, 7)) == "UNTITLE"; }

// Two names of one file (the same text, or links and "." parts leading to it).
bool SameFile(const std::string& a, const std::string& b) {
    // Equal text settles it without touching the disk.
    if (a == b) return true;
    std::error_code ec;
    // The error_code overload reports instead of throwing. A target that does not exist yet yields
    // an error or false, and so counts as a different file.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

void frmOrvikPaint::mnuDigitalPhotoSub_Click(int Index) {
    using namespace basOrvikMain;
    AbortUnfinishedShape();
    CloseFloatingForms();
    // Browse has no action here; its modes arrive through mnuDigiPhotoBrowseSub_Click. The return
    // comes before the region is finished, so a floating region stays as it is.
    if (Index == digi_photo_menu::Browse) return;
    CheckLowRAM();
    FinishRegionOperation();
    switch (Index) {
        case digi_photo_menu::ReadEXIF: DigiPhotoReadEXIF(); break;
        case digi_photo_menu::EraseEXIFOfCurrentFile: EraseEXIFOfCurrentFile(); break;
        case digi_photo_menu::BulkEraseEXIF:
        case digi_photo_menu::StampDates:
        case digi_photo_menu::SynchronizeFileTime: {
            // Three commands share one window and differ only in the mode they pass.
            DigiPhotoRequest request{.mode = Index == digi_photo_menu::BulkEraseEXIF ? DigiPhotoEraseEXIF
                                             : Index == digi_photo_menu::StampDates  ? DigiPhotoStamp
                                                                                     : DigiPhotoFileTimes};
            basOrvikMain::ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request);
            break;
        }
        case digi_photo_menu::StreamlineImageSize: {
            BatchResizeRequest request{.mode = BatchResizeBatch};
            basOrvikMain::ShowNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", request);
            break;
        }
        default:
            break;
    }
}

// The request carries data both ways: photo names the file the window starts with, photoToEdit
// comes back with the one the user wants opened.
void frmOrvikPaint::DigiPhotoReadEXIF() {
    using namespace basOrvikMain;
    DigiPhotoRequest request{.mode = DigiPhotoBrowse};
    // Without an image the path stays empty and the window still opens. A path such as
    // "Untitled_1" names no file and is cleared too, while a real path whose file is gone ends the
    // command with a message.
    if (Viewport.DIB.DIBhDIB()) {
        request.photo = basic::Trim(DocRecord.FilePath);
        if (Untitled(request.photo)) {
            request.photo.clear();
        } else if (!FileExists(request.photo)) {
            forms::MsgBox(request.photo + " missing", forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
            return;
        }
    }
    if (!basOrvikMain::ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request)) return;
    // No choice, or a file that is gone by now, ends the command quietly.
    if (!FileExists(request.photoToEdit)) return;
    const std::string photo = request.photoToEdit;
    if (basOrvikMDIPublic::SDIOnly != 0) {
        // With SDIOnly set the photo replaces this window's image, so unsaved changes are asked
        // about first. Otherwise a new window takes it and this image is left alone.
        if (!MayReplaceImage()) return;
        if (!LoadOpenFile(photo, 2, true))
            forms::MsgBox(photo + "\r\n\r\nFailed to load this file.", forms::vbOKOnly | forms::vbExclamation,
                          basic::MessageTitle);
    } else {
        NewPaintWindow({OpenModeDigiPhoto, photo}, [photo](int16_t) { return ShortenPath(photo, 80); });
    }
}

// Writes a copy of the current file without its EXIF data under another name. It works from the
// file on disk, not from the canvas, so unsaved edits do not reach the copy.
void frmOrvikPaint::EraseEXIFOfCurrentFile() {
    using namespace basOrvikMain;
    if (!Viewport.DIB.DIBhDIB()) return;
    const std::string source = basic::Trim(DocRecord.FilePath);
    // Stays false for an untitled image or a path of seven characters or fewer, which then get the
    // same message as a photo not from a camera.
    bool camera = false;
    if (source.size() > 7 && !Untitled(source)) {
        if (!FileExists(source)) {
            forms::MsgBox(source + "\r\nFile not found.", forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
            return;
        }
        // Created on first use and kept. The erasing step below relies on it: that step is reached
        // only when camera is true, hence after this line.
        if (!cEXIF) cEXIF = std::make_unique<clsEXIF>();
        camera = cEXIF->IsFromDigitalCamera(source);
    }
    if (!camera) {
        forms::MsgBox(source + "\r\nCurrent file not from a digital camera.", forms::vbOKOnly | forms::vbExclamation,
                      basic::MessageTitle);
        return;
    }
    const std::string proposed = GetPathPart(source, 5) + "_RM.jpg";
    std::string target;
    // Repeats until the user cancels or names a file other than the source. Each round starts from
    // a fresh copy of the proposed name.
    for (;;) {
        std::string name = proposed;
        target = CommonDialog.ShowSave(this, name, "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|", "jpg", -1, "", 1, "",
                                       "");
        if (target.empty()) return;
        // Compares the files and not just the text, so another spelling of the source path is
        // turned down as well.
        if (!SameFile(target, source)) break;
        forms::MsgBox("Due to possible variation in EXIF version/format, for safety reasons\r\n"
                      "we will save to a different file name.\r\n\r\n",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
    }
    if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    SetGlassButtonEnabled();
    // The image is not touched, so its undo history stays. An existing target is replaced only
    // by a complete copy; a protected one is refused.
    const bool ok =
        WriteSavedFile(target, [this, &source](const std::string& temp) { return cEXIF->EraseEXIFData(source, temp); });
    // Only a copy that was really written enters the file history.
    if (ok)
        AddToFileHistory(target);
    else
        forms::MsgBox("Failed to remove EXIF data.  Process aborted.", forms::vbOKOnly, basic::MessageTitle);
}
