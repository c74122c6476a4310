// EXIF erasing ("_R" copies without the EXIF segment) and file-time synchronisation (copies under
// their own names whose access and write times are the EXIF shooting time) of the ticked photos.
#include <sys/stat.h>

#include <string>

#include "app/basOrvikMain.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "photo/photo_entries.h"
#include "photo/photo_file_times.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/win/files.h"

namespace {

// Two names of one folder: the same device and inode (links, "." parts and a trailing "/" aside).
bool SameFolder(const std::string& a, const std::string& b) {
    // stat follows links, so a link to the photos' folder counts as that folder although the two
    // texts differ.
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Reached when either path cannot be examined, such as a folder that does not exist yet. Then
    // only equal texts match, and "/a/b" and "/a/b/" count as two folders.
    return a == b;
}

}  // namespace

// Asks for confirmation, then hands ProcessTickedPhotos a function that answers an empty text for
// a written copy or the reason why there is none. The "_R" suffix keeps a copy apart from its
// photo, so the destination may be the photos' own folder, which SynchronizeFileTimes has to
// refuse.
void frmOrvikDigiPhoto::EraseEXIF() {
    const std::string dest = RunFolder();
    const std::string source = ListFolderOf(0);
    const std::string question = "Save to folder: " + dest +
                                 "\r\n\r\n(i)   File names saved will have a suffix \"_R\" added.\r\n"
                                 "(ii)  Files not from digital camera, if any, will not be processed.  \r\n\r\n"
                                 "Empty destination folder is advisable.\r\nProceed to erase EXIF data?\r\n\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;
    // The function captures the locals by reference. That holds because ProcessTickedPhotos calls
    // it only while this method is still running.
    ProcessTickedPhotos("  (Failed to erase EXIF)", "EXIF erased", [&](const std::string& name) -> std::string {
        if (name.empty()) return "  (Not a valie file spec)";
        // Folder and name are joined without a separator, so ListFolderOf has to return a folder
        // that ends in one.
        const std::string path = source + name;
        if (!basOrvikMain::FileExists(path)) return "  (Orig file missing)";
        if (!cEXIF.IsFromDigitalCamera(path)) return "  (Not from digital camera)";
        // A path without a name part would give every such photo the same "_R" file.
        const std::string out = photo_entries::SuffixedName(dest, path, "_R");
        if (out.empty()) return "  (Not a valie file spec)";
        // A protected file in the way is reported instead of replaced. An unprotected one does not
        // stop the run.
        if (basOrvikMain::DirExists(out) && basOrvikMain::IsFileProtected(out))
            return "  (File of same name exists and is Read Only)";
        if (!cEXIF.EraseEXIFData(path, out)) return "  (Failed to erase EXIF)";
        return "";
    });
}

// Works in the order read the stamp, check it, copy, unprotect, set the times. The checks come
// first so that a photo without a usable time gives no copy, and the times come last because
// writing to the copy afterwards would change its write time again.
void frmOrvikDigiPhoto::SynchronizeFileTimes() {
    const std::string dest = RunFolder();
    const std::string source = ListFolderOf(0);
    // The copies take the photos' own names: into the photos' folder they would replace them.
    if (SameFolder(dest, source)) {
        forms::MsgBox("Please select a folder other than original file folder.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // The filter and its key are read once, before the run. ProcessTickedPhotos lets events in
    // between photos, and the run keeps the date it started with.
    const bool filter = ckbConfineToSelectedDate.Value() == forms::vbChecked;
    const std::string key = photo_entries::FilterKey(cboYMD[0].Text(), cboYMD[1].Text(), cboYMD[2].Text());
    const std::string question =
        filter ? "Synchronize file date with that of EXIF date\r\n(For photos of the specified date only).\r\n\r\n"
                 "Files not from digital camera, if any, are listed, but will not be processed.  \r\n\r\n"
                 "Empty destination folder is advisable.\r\nProceed to synchronize?\r\n\r\n"
               : "Synchronize file dates with that of EXIF dates\r\n\r\n"
                 "Files not from digital camera, if any, are listed, but will not be processed.  \r\n\r\n"
                 "Empty destination folder is advisable.\r\nProceed to synchronize?\r\n\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;
    ProcessTickedPhotos(" (Failed to effect file date stamp)", "file time synchronization done",
                        [&](const std::string& name) -> std::string {
        if (name.empty()) return "  (Not a valie file spec)";
        const std::string path = source + name;
        EXIFReadResult = cEXIF.ReadEXITInfo(path);
        // The read reports success as the text "0"; every other answer means that there is nothing
        // to take a time from.
        if (EXIFReadResult != "0") return "  (No EXIF info)";
        // DateTimeStamp takes no path: it answers from what cEXIF holds of the last file read. The
        // read, ListDate and the stamp must therefore stay together and in this order for each
        // photo.
        cEXIF.ListDate();
        const std::string stamp = cEXIF.DateTimeStamp();
        // Nineteen characters hold a ten-character date, a separator and an eight-character time.
        // The check also keeps the substr below in range.
        if (stamp.size() < 19) return " (No original time stamp)";
        // Only the ten characters of the date are compared, so FilterKey has to build its text
        // with the same layout and separators as the stamp.
        if (filter && stamp.substr(0, 10) != key) return " (EXIF date not of specified EXIT date)";
        // A stamp that gives no time (a blank one) makes no copy that would keep the wrong times.
        photo_file_times::StampFields fields;
        if (!photo_file_times::ParseStamp(stamp, fields)) return " (Failed to effect file date stamp)";
        const std::string out = dest + name;
        // The copy refuses its own source and a protected file in the way.
        if (!basOrvikMain::CopyFileBinary(path, out) || win::FileLength(out) <= 0)
            return " (Failed to effect file date stamp)";
        // This tests the copy just made. Its protection is lifted before the times are set, and a
        // copy that stays protected is reported with a reason of its own.
        if (basOrvikMain::IsFileProtected(out) && !basOrvikMain::ClearFileAttributes(out))
            return " (Failed to reset read only file)";
        if (!photo_file_times::SetFileTimesFromEXIF(out, stamp)) return " (Failed to effect file date stamp)";
        return "";
    });
}

// Shared loop of the two runs above. A photo counts as done only when its function returns an
// empty reason; otherwise it gets one line in the exceptions list, and the run goes on with the
// next photo.
void frmOrvikDigiPhoto::ProcessTickedPhotos(const char* failed, const std::string& what,
                                            const std::function<std::string(const std::string& name)>& each) {
    forms::BusyPointer hourglass;
    // Stays set for the whole loop because DoEvents below lets clicks through; handlers that test
    // Busy then return at once.
    Busy = -1;
    // The closing message depends on this list's count, so lines of an earlier run must be gone.
    lisUnprocessed.Clear();
    int done = 0;
    for (int i = 0; i < lisEntries.ListCount(); ++i) {
        if (!lisEntries.Selected(i)) continue;
        const std::string entry = lisEntries.List(i);
        const std::string name = photo_entries::EntryName(entry);
        std::string reason;
        // Step keeps an exception from one photo from ending the loop, and its result tells
        // whether the function ran through.
        const bool ran = forms::Step([&] {
            reason = each(name);
            if (!reason.empty()) return;
            ++done;
            forms::DoEvents();
        });
        // After an exception the reason is still empty, so the caller's general text stands in for
        // it.
        if (!ran && reason.empty()) reason = failed;
        // An entry that yields no name is listed in full, so that its line can still be traced to
        // the photo list.
        if (!reason.empty()) lisUnprocessed.AddItem((name.empty() ? entry : name) + reason);
    }
    // Busy and the pointer are restored before the message box, so the window is usable again once
    // the user answers.
    Busy = 0;
    hourglass.Restore();
    if (lisUnprocessed.ListCount() == 0) {
        forms::MsgBox(std::to_string(done) + " " + what + ".", forms::vbOKOnly, basic::MessageTitle);
    } else {
        ShowReport();
        forms::MsgBox(std::to_string(done) + " " + what + ", see Exceptions Report!", forms::vbOKOnly,
                      basic::MessageTitle);
    }
}
