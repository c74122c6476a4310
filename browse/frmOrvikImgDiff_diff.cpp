// The compare window's commands on the two pictures and their difference: Find Diff, Diff Count,
// Exit, and the count, copy, save and hand-over of the difference image.
#include "browse/frmOrvikImgDiff.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/clsOrvikDialog.h"
#include "browse/image_diff.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/safe_write.h"

namespace {

// Carries out the commands on the two pictures and on the image of their difference. Find Diff
// checks that both pictures are there, equal in size and from different files, then fills
// ViewportA2's bitmap and the count fields that Diff Count reports. That bitmap is the gate for
// everything after it: without it the count, copy, save and hand-over commands stop with a message
// or do nothing. The hand-over writes its file first, then records the path in Request, and only
// then unloads the window.
void DiffMessage(const std::string& text, int flags = forms::vbOKOnly) {
    forms::MsgBox(text, flags, basic::MessageTitle);
}

// Two paths name the same file when they lead to it, whatever links or ".." they take.
bool SameFile(const std::string& a, const std::string& b) {
    // Equal strings are settled without touching the disk. The error_code form of equivalent does
    // not throw, and a pair it cannot check, such as one with a missing file, counts as different.
    if (a == b) return true;
    std::error_code e;
    const bool same = std::filesystem::equivalent(a, b, e);
    return !e && same;
}

}  // namespace

void frmOrvikImgDiff::cmdImgDiff_Click(int Index) {
    if (Index == 0) {
        if (!ViewportA0.DIB.DIBhDIB() || !ViewportA1.DIB.DIBhDIB()) {
            DiffMessage("Please load two images first.");
            return;
        }
        if (ViewportA0.DIB.DIBWidth() != ViewportA1.DIB.DIBWidth() ||
            ViewportA0.DIB.DIBHeight() != ViewportA1.DIB.DIBHeight()) {
            DiffMessage("Two images are of different sizes");
            // An older difference is dropped, so Diff Count cannot report figures for a pair that
            // no longer matches in size.
            ViewportA2.DIB.ClearUp();
            ViewportA2.ViewportResize();
            return;
        }
        // This compares which file was opened, not what is in it: a copy under another name passes
        // and is compared pixel by pixel.
        if (SameFile(Pic1Path, Pic2Path)) {
            DiffMessage("Two images are from the same file.");
            return;
        }
        FindDifferences();
        ViewportA2.SetToMonitorXYdata(true);
        ViewportA2.SetToNotifyViewportMouseMove(true);
        ApplyCrosshairOption(ViewportA2);
        return;
    }
    if (Index == 1) {
        // The bitmap vouches for the figures. The colour counts are refreshed only when differing
        // pixels were found, and in the other case FindDifferences empties the bitmap, so old
        // counts are not shown.
        if (ViewportA2.DIB.DIBhDIB())
            DiffMessage("Image 1 has " + std::to_string(Pic1ColorCount) + " colors and Image 2 has " +
                            std::to_string(Pic2ColorCount) + " colors.\r\n\r\nDiff in color count: " +
                            std::to_string(ColorCountDiff) + "\r\n\r\nDiff found at:  " + std::to_string(DiffPixelCount) +
                            " pixels.",
                        forms::vbInformation | forms::vbOKOnly);
        else
            DiffMessage("No diff processed yet");
        return;
    }
    if (Index == 2) {
        for (int i = 0; i < 3; ++i) View(i).DIB.ClearUp();
        forms::Unload(*this);
    }
}

void frmOrvikImgDiff::FindDifferences() {
    {
        // The enclosing block ends the busy pointer before a message can appear.
        forms::BusyPointer hourglass;
        const bool pic1Base = optPicBase[0].Value();
        // The base does not change the number of differing pixels, only what is drawn: with Pic 1
        // as base they show Pic 2's colours, and the other way round.
        clsDIB& base = pic1Base ? ViewportA0.DIB : ViewportA1.DIB;
        clsDIB& other = pic1Base ? ViewportA1.DIB : ViewportA0.DIB;
        DiffPixelCount = std::max(0, image_diff::FindDifferences(base, other, ViewportA2.DIB));
        if (DiffPixelCount > 0) {
            Pic1ColorCount = ViewportA0.DIB.CountColorsDIB(ViewportA0.DIB);
            Pic2ColorCount = ViewportA1.DIB.CountColorsDIB(ViewportA1.DIB);
            ColorCountDiff = std::abs(Pic1ColorCount - Pic2ColorCount);
        }
    }
    if (DiffPixelCount == 0) {
        DiffMessage("No any difference found betweeen two images.");
        // Cleared before ViewportResize below, so that the view is laid out without a picture.
        ViewportA2.DIB.ClearUp();
    }
    ViewportA2.SetMagnify(cboMagnify.ListIndex() + 1);
    ViewportA2.ViewportResize();
}

void frmOrvikImgDiff::cmdImageDiff_Click(int Index) {
    clsDIB& diff = ViewportA2.DIB;
    if (!diff.DIBhDIB()) {
        DiffMessage("No difference processed yet.");
        return;
    }
    int32_t n = 0;
    {
        forms::BusyPointer hourglass;
        n = diff.CountColorsDIB(diff);
    }
    // Differing pixels take the other picture's colour on a white ground, so they vanish where
    // that colour is white. Black in the base against white in the other gives white on white and
    // n = 1; with the bases swapped the same pixel shows black. Index 0 goes on, because reporting
    // that count is its purpose.
    if (n == 1 && Index != 0) {
        forms::MsgBox("The image showing diff has only a single color,\r\ni.e. its own background color.  Please swap "
                      "the\r\nbase to try to make pixel diff visible on image.\r\n",
                      forms::vbOKOnly);
        return;
    }
    switch (Index) {
        case 0:
            DiffMessage("Color Count on the image showing diff  (incl container\r\nbackground color of white):    " +
                            std::to_string(n) + "\r\n\r\nNote: You may swap the base to further exame the fiff.",
                        forms::vbInformation | forms::vbOKOnly);
            break;
        case 1:
            // The clipboard service may be null; then the clearing is skipped, but the copy below
            // is still called.
            if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
            diff.CopyToClipboard();
            break;
        case 2: ExportDiffImage(); break;
        case 3: {
            // Any answer but Yes leaves the window open with nothing written.
            if (forms::MsgBox("Load the image showing diff to program main screen and exit?",
                              forms::vbQuestion | forms::vbYesNo, basic::MessageTitle) != forms::vbYes)
                return;
            const std::string path = HandOverPath();
            bool written = false;
            {
                forms::BusyPointer hourglass;
                written = diff.Save_DIB_To_File(path, diff);
            }
            // The caller is told of the file only once it is there, complete.
            if (!written) {
                // Emptied so that the opener is not pointed at a file that failed to be written.
                if (Request) Request->handOverFile.clear();
                DiffMessage("Failed to save to temp file.");
                return;
            }
            // Recorded before Unload, so the answer is in place when the window closes.
            if (Request) Request->handOverFile = path;
            forms::Unload(*this);
            break;
        }
        default: break;
    }
}

void frmOrvikImgDiff::ExportDiffImage() {
    clsDIB& diff = ViewportA2.DIB;
    if (!diff.DIBhDIB()) return;
    std::string name = "ImgDiff.bmp";
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, "(*.bmp)|*.bmp|", "bmp", -1, "", 1, "", "");
    // An empty path means that no file was chosen, and the command ends without a message.
    if (path.empty()) return;
    imaging::WriteFailure failure;
    // An existing file is replaced only by a complete new one (the write goes beside it first).
    if (basOrvikMain::FileExists(path) && basOrvikMain::IsFileProtected(path)) {
        DiffMessage("File is read only.");
        return;
    }
    bool saved = false;
    {
        forms::BusyPointer hourglass;
        saved = diff.Save_DIB_To_File(path, diff);
    }
    DiffMessage(saved ? "Save to " + path : basOrvikMain::WithWriteFailure("Failed to save to file.", failure.Take()));
}
