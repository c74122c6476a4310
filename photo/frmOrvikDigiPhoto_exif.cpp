// The digital-photo window's EXIF viewer: the listing of one photo with its thumbnail, the panel
// opened from the photo list and its navigation, copy, load to edit, the saved list, and the
// preview of the photo selected in the list.
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "photo/photo_entries.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/picture.h"
#include "platform/imaging/safe_write.h"

namespace {

using frmOrvikDigiPhoto_say::Say;

// The pieces of a text cut at every CR LF, the piece after the last one included.
std::vector<std::string> Pieces(const std::string& text) {
    // "a\r\nb\r\n" gives "a", "b" and an empty last piece, and an empty text gives one empty
    // piece, so the result is never empty.
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return out;
}

}  // namespace

// Appends to lisEXIF without clearing it, which ShowEXIFInfo does beforehand. It also leaves the
// listing in EXIFText, which cmdCopyToClipboard_Click copies later.
void frmOrvikDigiPhoto::ListEXIF(const std::string& path) {
    EXIFReadResult = cEXIF.ReadEXITInfo(path);
    lblSize2.SetCaption("");
    lblDateStamp2.SetCaption("");
    if (EXIFReadResult != "0") {
        // This placeholder has 14 characters, below the 100 that cmdCopyToClipboard_Click asks
        // for, so it is never copied as if it were data.
        EXIFText = "(No EXIF data)";
        lisEXIF.AddItem(EXIFText);
        lblDateStamp2.SetCaption("(No EXIF data)");
        return;
    }
    lisEXIF.AddItem("EXIF INFORMATION:");
    lisEXIF.AddItem("(Data length: " + std::to_string(cEXIF.LengthEXIF()) + " bytes.   Ending pos " +
                    std::to_string(cEXIF.EndPosEXIF()) + " byte)");
    lisEXIF.AddItem(" ");
    EXIFText = cEXIF.ListInfoTags();
    for (const std::string& line : Pieces(EXIFText)) lisEXIF.AddItem(line);
    // The tags may be listed although the photo has no date that can be shown. The date label then
    // says so and the size label stays blank.
    const std::string date = photo_entries::ShownDate(cEXIF.DateTimeStamp());
    if (date.empty()) {
        lblDateStamp2.SetCaption("(No EXIF data)");
    } else {
        lblSize2.SetCaption(cEXIF.Width() + " x " + cEXIF.Height());
        lblDateStamp2.SetCaption(date);
    }
}

void frmOrvikDigiPhoto::ShowThumbnail(const std::string& path) {
    imgThumbnail.SetPicture(imaging::LoadPictureFile(path));
    if (!imgThumbnail.Picture().IsEmpty()) FitThumbnailImage(imgThumbnail, picThumbnailBase);
}

// Clears everything first, so that a failure halfway cannot leave the previous photo's data beside
// the new one. The listing comes before the thumbnail: a photo whose picture fails to load still
// shows its tags and name.
void frmOrvikDigiPhoto::ShowEXIFInfo(const std::string& fileName) {
    try {
        imgThumbnail.SetPicture(imaging::Picture());
        lblSize2.SetCaption("");
        lblDateStamp2.SetCaption("");
        lisEXIF.Clear();
        EXIFText.clear();
        ListEXIF(fileName);
        lblFileSpecData.SetCaption(fileName);
        ShowThumbnail(fileName);
    } catch (...) {
        // A photo whose data cannot be shown leaves the panel as far as it got.
    }
}

// Scales to PreviewBoxWidth and PreviewBoxHeight but centres in the box passed in. With a 200 x
// 150 preview, a 4000 x 1000 photo (r = 4) first gets height 150 and width 600, which is too wide,
// so it becomes 200 x 50. A 60 x 120 photo (r = 0.5) grows to 75 x 150.
void frmOrvikDigiPhoto::FitThumbnailImage(forms::Image& image, forms::PictureBox& box) {
    const imaging::Picture& pic = image.Picture();
    const int32_t w = pic.Width(), h = pic.Height();
    // Guards the division by h below; the image then keeps its place and size.
    if (w <= 0 || h <= 0) return;
    const double W = PreviewBoxWidth, H = PreviewBoxHeight, r = double(w) / h;
    // From the photo's own size: a large one comes down into the box, a small one up to its width
    // (landscape) or height (portrait), so that every photo keeps its proportions.
    double iw = w, ih = h;
    if (w > W && h > H) {
        ih = H, iw = H * r;
        if (iw > W) iw = W, ih = W / r;
    }
    if (r > 1 && iw < W) {
        iw = W, ih = W / r;
    } else if (r <= 1 && ih < H) {
        ih = H, iw = H * r;
    }
    // A very thin photo could round to zero pixels on one side, so each side keeps at least one.
    const int32_t pw = std::max<int32_t>(1, basic::CLng(iw)), ph = std::max<int32_t>(1, basic::CLng(ih));
    // Half of the free space goes on each side. The sums are in pixels, while Move takes twips.
    const int32_t left = basic::CLng((box.InnerWidthPixels() - pw) / 2.0),
                  top = basic::CLng((box.InnerHeightPixels() - ph) / 2.0);
    image.Move(forms::PixelsToTwips(left), forms::PixelsToTwips(top), forms::PixelsToTwips(pw), forms::PixelsToTwips(ph));
}

// Fills the panel's list with the selected entry and every ticked one, in list order, and opens it
// on the selected one. With entries 0 and 3 ticked and 2 selected, the list holds 0, 2 and 3 and
// opens at position 1.
void frmOrvikDigiPhoto::cmdEXIFdata_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    if (lisEntries.ListCount() == 0) {
        Say("No file on list yet");
        return;
    }
    const int selected = lisEntries.ListIndex();
    if (selected < 0) {
        Say("Please select an item on list first");
        return;
    }
    try {
        // Kept in a member because lisThumbnail_Click builds its paths from it while the user
        // steps through the list.
        ListFolder = ListFolderOf(0);
        lisThumbnail.Clear();
        int at = 0;
        for (int i = 0; i < lisEntries.ListCount(); ++i) {
            if (i != selected && !lisEntries.Selected(i)) continue;
            // The count before the entry is added is the position it will get.
            if (i == selected) at = lisThumbnail.ListCount();
            lisThumbnail.AddItem(photo_entries::EntryName(lisEntries.List(i)));
        }
        lisThumbnail.SetListIndex(at);
        fraThumbnail[0].SetVisible(false);
        fraThumbnail[1].SetVisible(true);
        // Called here directly because lisThumbnail_Click returns before showing anything when the
        // list holds a single photo.
        ShowEXIFInfo(ListFolder + photo_entries::EntryName(lisEntries.List(selected)));
        picContainer[0].SetVisible(true);
        picContainer[1].SetVisible(false);
    } catch (...) {
        // A photo whose data cannot be shown leaves the panel as far as it got.
    }
}

// Shows the chosen photo and sets the two buttons to match its place: up is off at the first, down
// is off at the last, and both are off when there is nothing to step to.
void frmOrvikDigiPhoto::lisThumbnail_Click() {
    if (Busy) return;
    const int n = lisThumbnail.ListCount(), i = lisThumbnail.ListIndex();
    if (n <= 1) {
        cmdUpData.SetEnabled(false);
        cmdDownData.SetEnabled(false);
        return;
    }
    // Blocks a second click during the load. ShowEXIFInfo catches its own exceptions, so a bad
    // photo does not keep Busy from being reset below.
    Busy = -1;
    if (i >= 0) ShowEXIFInfo(ListFolder + lisThumbnail.List(i));
    cmdUpData.SetEnabled(i > 0);
    cmdDownData.SetEnabled(i < n - 1);
    Busy = 0;
}

// Only moves the selection. The photo and the button states follow from lisThumbnail_Click, so
// this relies on the list raising its click when the index is set.
void frmOrvikDigiPhoto::cmdUpData_Click() {
    const int i = lisThumbnail.ListIndex();
    if (i > 0) lisThumbnail.SetListIndex(i - 1);
}

void frmOrvikDigiPhoto::cmdDownData_Click() {
    const int i = lisThumbnail.ListIndex();
    if (i >= 0 && i < lisThumbnail.ListCount() - 1) lisThumbnail.SetListIndex(i + 1);
}

// With one photo or when browsing, OK closes the window. In the other modes the panel was opened
// from the photo list, and OK goes back to that.
void frmOrvikDigiPhoto::cmdEXIFReadingOK_Click() {
    if (Mode == DigiPhotoOneFile || Mode == DigiPhotoBrowse) {
        forms::Unload(*this);
        return;
    }
    lisEXIF.Clear();
    picContainer[0].SetVisible(false);
    picContainer[1].SetVisible(true);
}

void frmOrvikDigiPhoto::cmdCopyToClipboard_Click() {
    // Refuses the empty text and the "(No EXIF data)" placeholder along with any other text under
    // 100 characters.
    if (EXIFText.size() < 100) {
        Say("No EXIF data available from this picture.");
        return;
    }
    if (imaging::ClipboardService* cb = imaging::Clipboard()) {
        cb->Clear();
        cb->SetTextAndImage(EXIFText, nullptr, 0, 0);
    }
    Say("Info copied to clipboard.");
}

// Works on the EXIF panel's own file list, index 1, not on the photo list.
void frmOrvikDigiPhoto::cmdLoadToEditThumbnail_Click() {
    if (Busy) return;
    forms::FileListBox& files = filList[1];
    if (files.ListCount() == 0) {
        Say("No file on list yet");
        return;
    }
    if (files.ListIndex() < 0) {
        Say("Please select an item on list first");
        return;
    }
    // The answer has to be in the opener's request before the window unloads. Without a request
    // the window just closes.
    if (Request) Request->photoToEdit = ListFolderOf(1) + files.FileName();
    forms::Unload(*this);
}

void frmOrvikDigiPhoto::cmdSaveList_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    if (lisEntries.ListCount() == 0) {
        Say("No titles on list yet");
        return;
    }
    std::string name;
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "(*.txt)|*.txt", "txt", -1, "", 1, "", "");
    // An empty path means that no file was chosen, and the method ends without a message.
    if (path.empty()) return;
    std::string text;
    // Each entry is converted to code page 1252 and ends in CR LF, so the file is not UTF-8 like
    // the texts in the window.
    for (int i = 0; i < lisEntries.ListCount(); ++i) text += basic::Utf8ToCp1252(lisEntries.List(i)) + "\r\n";
    // The writer answers true only if fwrite took every byte, so a short write ends in the error
    // box and not in the "saved" message.
    const bool ok = imaging::WriteFileAtomically(
        path, [&text](FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); });
    if (!ok) {
        basOrvikMain::ShowErrorBox("cmdSaveList_Click", 75, "Path/File access error");
        return;
    }
    forms::MsgBox("List saved to: " + path, forms::vbOKOnly, basic::AppTitle);
}

// The stamp is read from cEXIF right after IsFromDigitalCamera has examined this path; another use
// of cEXIF in between could give another photo's date.
void frmOrvikDigiPhoto::ShowPreviewDate(const std::string& path) {
    if (cEXIF.IsFromDigitalCamera(path)) {
        const std::string date = photo_entries::ShownDate(cEXIF.DateTimeStamp());
        lblDateStamp.SetCaption(date.empty() ? "(No EXIF data)" : date);
    } else {
        lblDateStamp.SetCaption("(No EXIF data)");
    }
}

// Loads the selected photo, checks it, scales it through cDIB into picSample and fills the labels.
// In file-time mode it also moves the date filter to the entry's date. Busy is set throughout, so
// every way out has to reset it, or the handlers that test it would stop responding.
void frmOrvikDigiPhoto::lisEntries_Click() {
    if (Busy || lisEntries.ListCount() == 0 || lisEntries.ListIndex() < 0) return;
    Busy = -1;
    try {
        ShowUnprocessedList(false);
        const int at = lisEntries.ListIndex();
        const std::string entry = lisEntries.List(at);
        const bool filter = Mode == DigiPhotoFileTimes;
        std::string date;
        if (filter) {
            // In file-time mode an entry starts with a ten-character date. One shorter than 12
            // characters has no room for a date, a separator and a name.
            if (entry.size() < 12) {
                Busy = 0;
                return;
            }
            date = entry.substr(0, 10);
        }
        const std::string path = ListFolderOf(0) + photo_entries::EntryName(entry);
        if (!basOrvikMain::FileExists(path)) {
            picSample.SetPicture(imaging::Picture());
            picSample.Cls();
            lblDateStamp.SetCaption("");
            lblSize.SetCaption("");
            Say("File not found");
        } else {
            picNoAutoRedraw.SetPicture(imaging::Picture());
            imaging::Picture pic = imaging::LoadPictureFile(path);
            std::string refusal;
            // The order matters: kind, handle and size are looked at only once the picture is
            // known not to be empty.
            if (pic.IsEmpty())
                refusal = "Failed to load this file.";
            else if (pic.kind() != imaging::Picture::Kind::Bitmap || !pic.Handle())
                refusal = "Failed to retrieve incoming image";
            else if (!basic::ImageSizeAllowed(pic.Width(), pic.Height()))
                refusal = "Incoming image exceeds max size allowed.";
            if (!refusal.empty()) {
                Say(refusal);
                Busy = 0;
                picNoAutoRedraw.SetPicture(imaging::Picture());
                return;
            }
            picNoAutoRedraw.SetPicture(pic);
            const int32_t w = pic.Width(), h = pic.Height();
            // The throw goes to the catch below, which resets Busy, clears the preview and tells
            // the user.
            if (!cDIB.CreateDIBFromPic(pic, true)) throw std::runtime_error("copy");
            int32_t x = 0, y = 0, fw = w, fh = h;
            // Only fw and fh are used afterwards. The position in x and y is not, because the
            // sample is centred in picSampleBase below.
            cDIB.GetBestFitPointAndSize(PreviewBoxWidth, PreviewBoxHeight, x, y, fw, fh);
            fw = std::max<int32_t>(1, fw);
            fh = std::max<int32_t>(1, fh);
            basOrvikMain::ClearPicBoxAndSize(picSample, fw, fh);
            picSample.Move(forms::PixelsToTwips((picSampleBase.InnerWidthPixels() - fw) / 2),
                           forms::PixelsToTwips((picSampleBase.InnerHeightPixels() - fh) / 2));
            cDIB.StretchPaintFromDIBToPic(cDIB, picSample, true);
            picSample.SetPictureFromImage();
            picSample.Refresh();
            lblSize.SetCaption(std::to_string(w) + " x " + std::to_string(h));
            ShowPreviewDate(path);
            // cDIB is a member and would hold this photo's copy until the next click, so it is
            // released here and in the catch.
            cDIB.ClearUp();
        }
        // An entry whose date part starts with "*" leaves the filter boxes as they are.
        if (filter && !date.empty() && date[0] != '*') {
            // The fields are cut by position, whatever the separators: "2019-05-03" gives 2019
            // from position 0, 5 from position 5 and 3 from the last two characters.
            const int year = basic::CLng(basic::Val(date.substr(0, 4)));
            const int month = basic::CLng(basic::Val(date.substr(5, 2)));
            const int day = basic::CLng(basic::Val(date.substr(date.size() - 2)));
            const int first = basic::CLng(basic::Val(cboYMD[0].List(0)));
            const int last = basic::CLng(basic::Val(cboYMD[0].List(cboYMD[0].ListCount() - 1)));
            if (cboYMD[0].ListCount() > 0 && year >= first && year <= last) {
                // Relies on the year list running upwards without gaps. With 2000 as the first
                // year, 2019 is at index 19.
                cboYMD[0].SetListIndex(year - first);
                // Each box is set only if the part before it was in range, and month and day are
                // numbered from 1 while the lists start at 0.
                if (month >= 1 && month <= cboYMD[1].ListCount()) {
                    cboYMD[1].SetListIndex(month - 1);
                    if (day >= 1 && day <= cboYMD[2].ListCount()) cboYMD[2].SetListIndex(day - 1);
                }
            }
        }
        cmdUp.SetEnabled(at > 0);
        cmdDown.SetEnabled(at < lisEntries.ListCount() - 1);
        Busy = 0;
    } catch (...) {
        // Busy is reset first, so that even a failure in the clean-up below cannot leave the
        // window locked.
        Busy = 0;
        cDIB.ClearUp();
        picSample.SetPicture(imaging::Picture());
        picSample.Cls();
        lblDateStamp.SetCaption("");
        lblSize.SetCaption("");
        Say("Error occured in loading this file");
    }
}
