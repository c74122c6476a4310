// The digital-photo window's photo list: the entries of a folder with their EXIF dates, the order
// by date, ticks, the up and down buttons, the drive and folder lists, the reading pane's file list
// and the date filter's day list.
#include <ctime>
#include <exception>

#include "app/basOrvikMain.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "photo/photo_entries.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

// More files than this in one folder are not listed.
constexpr int kMaxPhotos = 9999;

// Callers append a bare file name to the result. An empty folder becomes "/", and one that already
// ends in a slash, such as the root, is left alone.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += "/";
    return folder;
}

}  // namespace

std::string frmOrvikDigiPhoto::ListFolderOf(int index) const { return WithSlash(folList[index].Path()); }

// Index 0 is the list of photos to work on, index 1 the reading pane's. For index 0 the EXIF data
// of the listed files are read into EntriesAsListed, a sorted copy goes to EntriesByDate, and
// cboSort_Click shows one of the two. Index 1 stops after the clearing.
void frmOrvikDigiPhoto::folList_Change(int Index) {
    if (Index < 0 || Index > 1) return;
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing), busy
    // or not.
    DrvList[Index].ShowDriveOf(folList[Index].Path());
    if (Busy) return;
    ShowUnprocessedList(false);
    forms::BusyPointer hourglass;
    try {
        filList[Index].SetPath(folList[Index].Path());
        filList[Index].SetPattern(cboPattern.Text());
        filList[Index].Refresh();
        forms::DoEvents();
        EntriesAsListed.assign(1, "");
        EntriesByDate.assign(1, "");
        lisEntries.Clear();
        if (Index == 1) {
            lisEXIF.Clear();
            imgThumbnail.SetPicture(imaging::Picture());
            lblSize2.SetCaption("");
            lblDateStamp2.SetCaption("");
            return;
        }
        const int n = filList[0].ListCount();
        if (n == 0) {
            cmdUp.SetEnabled(false);
            cmdDown.SetEnabled(false);
            picSample.SetPicture(imaging::Picture());
            picSample.Cls();
            lblDateStamp.SetCaption("");
            lblSize.SetCaption("");
            EntriesAsListed.assign(1, photo_entries::kNoEntries);
            EntriesByDate.assign(1, photo_entries::kNoEntries);
        } else if (n > kMaxPhotos) {
            // The file list itself is not empty here, so the count test in cboSort_Click would let
            // it through; the marker in both arrays is what keeps it from listing anything.
            EntriesAsListed.assign(1, photo_entries::kNoEntries);
            EntriesByDate.assign(1, photo_entries::kNoEntries);
            forms::MsgBox("No. of files in a single folder exceeded 9999.", forms::vbOKOnly);
            return;
        } else {
            // Handlers that test Busy return at once while the files are read. It must be 0 again
            // before the call of cboSort_Click below, which would otherwise return without filling
            // the list.
            Busy = -1;
            EntriesAsListed.assign(size_t(n), "");
            const std::string folder = ListFolderOf(0);
            for (int i = 0; i < n; ++i) {
                const std::string name = basic::Trim(filList[0].List(i));
                EXIFReadResult = cEXIF.ReadEXITInfo(folder + name);
                std::string stamp;
                if (EXIFReadResult == "0") {
                    cEXIF.ListDate();
                    stamp = cEXIF.DateTimeStamp();
                }
                EntriesAsListed[size_t(i)] = photo_entries::MakeEntry(EXIFReadResult == "0", stamp, name);
            }
            // Whole entries are compared, so photos of the same date fall in order of name, and
            // the no-date column comes before dates that start with a digit because "*" sorts
            // before "0".
            EntriesByDate = EntriesAsListed;
            photo_entries::QuickSortEntries(EntriesByDate, 0, n - 1);
            Busy = 0;
            cboSort_Click();
        }
        lblFileCount.SetCaption("Files:  " + std::to_string(lisEntries.ListCount()));
    } catch (const std::exception& e) {
        // An exception during the scan leaves Busy set, and the handlers that test it would then
        // stay blocked.
        Busy = 0;
        hourglass.Restore();
        basOrvikMain::ShowErrorBox("FolList_Change", 99, e.what());
    } catch (...) {
        Busy = 0;
        hourglass.Restore();
        basOrvikMain::ShowErrorBox("FolList_Change", 99, "Unexpected failure");
    }
}

void frmOrvikDigiPhoto::DrvList_Change(int Index) {
    if (Busy || Index < 0 || Index > 1) return;
    if (folList[Index].SetPath(DrvList[Index].Drive())) return;
    DrvList[Index].ShowDriveOf(folList[Index].Path());
    forms::MsgBox("Failed to change.", forms::vbOKOnly | forms::vbCritical, "Error");
}

void frmOrvikDigiPhoto::cboSort_Click() {
    if (Busy) return;
    ShowUnprocessedList(false);
    const int16_t mode = Mode;
    if (filList[0].ListCount() == 0 || mode < DigiPhotoEraseEXIF || mode > DigiPhotoFileTimes) return;
    lisEntries.Clear();
    const bool byDate = cboSort.ListIndex() == 1;
    const std::vector<std::string>& chosen = byDate ? EntriesByDate : EntriesAsListed;
    if (chosen.size() == 1 && chosen[0] == photo_entries::kNoEntries) {
        if (byDate)
            forms::MsgBox("Sort by EXIF date unavaiable for this session", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // Setting the tick box and the current row must not set off handlers such as
    // ckbTickUntick_Click halfway through. lisEntries_Click is therefore called by hand once Busy
    // is 0 again.
    Busy = -1;
    forms::BusyPointer hourglass;
    cboSort.SetEnabled(false);
    for (const std::string& e : chosen) lisEntries.AddItem(e);
    ckbTickUntick.SetValue(forms::vbChecked);
    TickAllEntries(true);
    lisEntries.SetListIndex(0);
    cboSort.SetEnabled(true);
    hourglass.Restore();
    Busy = 0;
    lisEntries_Click();
}

void frmOrvikDigiPhoto::ckbTickUntick_Click() {
    if (Busy || lisEntries.ListCount() == 0) return;
    TickAllEntries(ckbTickUntick.Value() == forms::vbChecked);
}

// Busy goes back to its earlier value rather than to 0, because cboSort_Click calls this with Busy
// already set and still has work to do. The scroll position and current row are kept too, since
// setting the ticks may move them.
void frmOrvikDigiPhoto::TickAllEntries(bool flag) {
    if (lisEntries.ListCount() == 0) return;
    const int16_t was = Busy;
    Busy = -1;
    const int top = lisEntries.TopIndex(), at = lisEntries.ListIndex();
    for (int i = 0; i < lisEntries.ListCount(); ++i) lisEntries.SetSelected(i, flag);
    lisEntries.SetTopIndex(top);
    lisEntries.SetListIndex(at);
    Busy = was;
}

void frmOrvikDigiPhoto::cmdUp_Click() {
    if (Busy) return;
    const int i = lisEntries.ListIndex();
    if (i > 0) lisEntries.SetListIndex(i - 1);
}

void frmOrvikDigiPhoto::cmdDown_Click() {
    if (Busy) return;
    // Without the test for 0, an index of -1 (no current row) would pass the upper bound and jump
    // to the first entry.
    const int i = lisEntries.ListIndex();
    if (i >= 0 && i < lisEntries.ListCount() - 1) lisEntries.SetListIndex(i + 1);
}

void frmOrvikDigiPhoto::FillDateLists() {
    forms::ComboBox& days = cboYMD[2];
    days.Clear();
    const int month = basic::CLng(basic::Val(cboYMD[1].Text()));
    const int year = basic::CLng(basic::Int(basic::Val(cboYMD[0].Text())));
    const int n = photo_entries::DaysInMonth(month, year);
    for (int d = 1; d <= n; ++d) days.AddItem(std::to_string(d));
    // std::clamp needs a lower bound that is not above the upper one, and with n 0 the upper one
    // would be -1.
    if (n == 0) return;
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // Today's day is preselected, held to the last day of the month: on the 31st, with a 30-day
    // month chosen, index 30 is cut to 29, which is day 30.
    days.SetListIndex(std::clamp(today.tm_mday - 1, 0, n - 1));
}

void frmOrvikDigiPhoto::filList_Click(int Index) {
    if (Index != 1) return;
    forms::FileListBox& files = filList[1];
    if (files.ListCount() == 0) return;
    if (files.ListIndex() < 0) {
        forms::MsgBox("No highlighted item yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string path = ListFolderOf(1) + files.FileName();
    // The list may be older than the folder, so a file that has gone since is passed over without
    // a message.
    if (!basOrvikMain::FileExists(path)) return;
    // Each step stands alone: a failing one is passed over.
    forms::Step([&] {
        lisEXIF.Clear();
        ListEXIF(path);
    });
    forms::Step([&] { ShowThumbnail(path); });
    lblFileSpecData.SetCaption(path);
    cmdEXIFReadingOK.SetFocus();
}
