// Date stamping: the EXIF date, date and time or a text drawn into a corner of each ticked camera
// photo, saved as a JPEG copy "_S" with the photo's EXIF data put back.
#include <cstdio>
#include <string>

#include "app/basOrvikMain.h"
#include "core/basGDIProc.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "photo/photo_entries.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace {

// The photos must be at least this wide and tall.
constexpr int32_t kMinSide = 300;

}  // namespace

// Returns false when cDIB holds no bitmap. With GDI+ (GDIplusAvailable is -1) the DIB is handed
// over as it is; otherwise cJPG samples the pixels through the DIB's device context and writes the
// file.
bool frmOrvikDigiPhoto::SaveAsJPEG(const std::string& fileName, int32_t quality) {
    if (!cDIB.DIBhDIB()) return false;
    if (basOrvikMain::GDIplusAvailable == -1)
        return basGDIProc::SaveDIBAsJPEG(cDIB, fileName, basGDIProc::gpfJPEG, quality);
    cJPG.Quality(quality);
    cJPG.SampleHDC(cDIB.DIBhDC(), cDIB.DIBWidth(), cDIB.DIBHeight(), 0, 0);
    return cJPG.SaveJPG(fileName);
}

// The settings are read once and confirmed before any photo is touched. Each ticked photo then
// runs in its own Step: it is loaded, the stamp is blended into cDIB, and that is saved to a work
// file and joined with the EXIF data into the "_S" file. An early return inside the Step ends only
// that photo, and its reason goes to lisUnprocessed.
void frmOrvikDigiPhoto::StampPhotos() {
    using basOrvikMain::FileExists;
    const std::string dest = RunFolder();
    const std::string source = ListFolderOf(0);
    const int choice = cboTextChoice.ListIndex();
    const std::string additional = basic::Trim(txbAdditionalText.Text());
    // The list index gives 75, 85, 95 and then 105, which is cut to 100; no selection (-1) counts
    // as index 0.
    const int32_t quality = std::min(75 + 10 * std::max(0, cboSaveQuality.ListIndex()), 100);
    const int position = std::max(0, cboStampPosition.ListIndex());
    const std::string face = basic::Trim(cboFontName.Text());
    const double size = basic::Val(cboFontSize.Text());
    const uint32_t colour = cmdColor.BackColor & 0xFFFFFF;
    const int32_t dH = basic::CLng(basic::Val(cboDistanceH.Text())), dV = basic::CLng(basic::Val(cboDistanceV.Text()));
    if (choice == 3 && additional.empty()) {
        forms::MsgBox("You have selected to stamp Additional Text Only, but there is no such text entered.",
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string question =
        "Remarks:  (A) Font size and stamp position should have taken into\r\n"
        "consideration of the picture size/resolution.  (B) Empty destination\r\n"
        "folder is advisable.\r\n\r\n\r\n"
        "Save to folder: " + dest + "\r\n\r\n"
        "Keep EXIF data in files\r\n"
        "Selected text:    " + cboTextChoice.Text() + "\r\n"
        "Stamp position:  " + cboStampPosition.Text() + "\r\n\r\n"
        "(i)   File names saved will have a suffix \"_S\" added.\r\n"
        "(ii)  Files not from digital camera, if any, will not be processed.  \r\n\r\n\r\n"
        "Proceed to add stamp?\r\n\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;

    forms::BusyPointer hourglass;
    Busy = -1;
    lisUnprocessed.Clear();
    for (forms::PictureBox* p : {&picText, &picTextMask}) {
        // A surface measures text only once it has an area.
        basOrvikMain::ClearPicBoxAndSize(*p, 16, 16);
        p->FontName = face;
        p->FontSize = size;
        p->FontBold = p->FontItalic = p->FontUnderline = false;
    }
    picText.ForeColor = colour;
    picTextMask.ForeColor = 0x000000;
    const std::string work = basOrvikMain::TempFolder + "tmpDateStamp.jpg";
    int stamped = 0;
    for (int i = 0; i < lisEntries.ListCount(); ++i) {
        if (!lisEntries.Selected(i)) continue;
        const std::string entry = lisEntries.List(i);
        std::string reason;
        const std::string name = photo_entries::EntryName(entry);
        const bool ran = forms::Step([&] {
            if (name.empty()) {
                reason = "  (Not a valie file spec)";
                return;
            }
            const std::string path = source + name;
            if (!FileExists(path)) return void(reason = "  (Orig file missing)");
            if (!cEXIF.IsFromDigitalCamera(path)) return void(reason = "  (Not from digital camera)");
            picNoAutoRedraw.SetPicture(imaging::Picture());
            const imaging::Picture pic = imaging::LoadPictureFile(path);
            if (pic.kind() != imaging::Picture::Kind::Bitmap || !pic.Handle())
                return void(reason = "  (Failed to obtain image)");
            picNoAutoRedraw.SetPicture(pic);
            const int32_t W = pic.Width(), H = pic.Height();
            // Both size tests come before the text is measured and a 32-bit DIB of W by H is made.
            if (!basic::ImageSizeAllowed(W, H)) return void(reason = "  (Size exceed max)");
            if (W < kMinSide || H < kMinSide) return void(reason = "  (Width or height too small)");
            EXIFReadResult = cEXIF.ReadEXITInfo(path);
            if (EXIFReadResult != "0") return void(reason = "  (No EXIF info)");
            cEXIF.ListDate();
            // A stamp of fewer than 19 bytes is refused even for choice 3. That choice prints only
            // the additional text, so it does accept a stamp whose date is blank.
            const std::string D = cEXIF.DateTimeStamp();
            // A date of blanks is a date the camera did not know: none to stamp.
            if (D.size() < 19 || (choice != 3 && !photo_entries::HasDate(D)))
                return void(reason = " (No original time stamp)");
            const std::string text = photo_entries::StampText(choice, D, additional);
            // The 2 extra pixels leave a margin of one on each side, as the text is printed at 1,
            // 1. A text 300 wide gives w 302, and the photo must then be at least 322 wide.
            const int32_t w = basic::CLng(picText.TextWidth(text)) + 2, h = basic::CLng(picText.TextHeight(text)) + 2;
            if (W < w + 20) return void(reason = "  (Text to print too long)");

            // The stamp and its mask: the text on black and, in black, on white.
            basOrvikMain::ClearPicBoxAndSize(picText, w, h);
            basOrvikMain::ClearPicBoxAndSize(picTextMask, w, h);
            picText.Line(0, 0, w, h, 0x000000, true, true);
            picTextMask.Line(0, 0, w, h, 0xFFFFFF, true, true);
            for (forms::PictureBox* p : {&picText, &picTextMask}) {
                p->CurrentX = 1;
                p->CurrentY = 1;
                p->Print(text);
                p->SetPictureFromImage();
            }
            if (!cDIB.CreateBlankDIB(W, H, 32, 0xFFFFFF, false) || !cDIB.CreateDIBFromPic(pic, true))
                return void(reason = "  (Failed to obtain image)");
            const int32_t L = basic::CLng(picText.TextHeight("XX"));
            // Positions 0 and 2 are on the left, 0 and 1 at the bottom. In a photo of 1600 by
            // 1200, with w 202, L 30 and both distances 20, a stamp at the bottom right starts at
            // x 1378 and y 1150.
            const int32_t x = position == 0 || position == 2 ? dH : W - w - dH;
            const int32_t y = position <= 1 ? basic::CLng(double(H - dV - L)) : dV;
            // The mask has to go first: AND with white keeps the photo, and with black it clears
            // the letters to 0. XOR then puts the text colour into the cleared pixels, while the
            // black around the text changes nothing. In the other order the mask would wipe the
            // coloured letters out again.
            gdi::BitBlt(cDIB.DIBhDC(), x, y, w, h, picTextMask.hDC(), 0, 0, gdi::SRCAND);
            gdi::BitBlt(cDIB.DIBhDC(), x, y, w, h, picText.hDC(), 0, 0, gdi::SRCINVERT);

            // A path without a name part would give every such photo the same "_S" file.
            const std::string out = photo_entries::SuffixedName(dest, path, "_S");
            if (out.empty()) return void(reason = "  (Not a valie file spec)");
            if (basOrvikMain::DirExists(out) && basOrvikMain::IsFileProtected(out))
                return void(reason = "  (File of same name exists and is Read Only)");
            // A work file of an earlier photo is never joined to this one's EXIF data.
            std::remove(work.c_str());
            // Without a temporary folder, work would be a bare name in the current directory, so
            // saving is not tried.
            if (basOrvikMain::TempFolder.empty() || !SaveAsJPEG(work, quality))
                return void(reason = "  (Failed to save to new file)");
            if (!cEXIF.AddbackEXIFData(path, work, out)) return void(reason = "  (Failed to save to new file - add EXIF)");
            // Counted only once the EXIF data have been joined to the saved picture, so the total
            // shown at the end leaves out the photos refused above.
            ++stamped;
            std::remove(work.c_str());
            forms::DoEvents();
        });
        // A Step that broke off partway may not have set a reason; one is filled in here so that
        // the photo still reaches the report.
        if (!ran && reason.empty()) reason = "  (Failed to save to new file)";
        if (!reason.empty()) lisUnprocessed.AddItem((name.empty() ? entry : name) + reason);
    }
    cDIB.ClearUp();
    picNoAutoRedraw.SetPicture(imaging::Picture());
    // Busy is released and the pointer restored before a message box waits for the user, so the
    // window is back in its normal state by then.
    Busy = 0;
    hourglass.Restore();
    if (lisUnprocessed.ListCount() == 0) {
        forms::MsgBox(std::to_string(stamped) + " date-stampings done.", forms::vbOKOnly, basic::MessageTitle);
    } else {
        ShowReport();
        forms::MsgBox(std::to_string(stamped) + " date-stampings done, see Exceptions Report!", forms::vbOKOnly,
                      basic::MessageTitle);
    }
}
