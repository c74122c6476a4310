// The dirty flag (kept in the record and in the document table, where close-all and exit look),
// the saving notice of the status bar, and a file's times as the Inquiry command shows them.
#include <cstdio>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "platform/win/files.h"

namespace {

// The date in the short-date order's day and month order, two blanks, the time.
std::string FileTimeText(const win::FileTime& t, bool monthFirst) {
    char buf[48];
    const int first = monthFirst ? t.month : t.day, second = monthFirst ? t.day : t.month;
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d  %02d:%02d:%02d", first, second, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace

void frmOrvikPaint::MarkDirty(int16_t inVal) {
    DocRecord.Dirty = inVal != 0 ? -1 : 0;
    try {
        basOrvikMDIPublic::SetSlotDirty(Tag, DocRecord.Dirty);
    } catch (...) {
        // A window outside the table (no tag, a tag that names no slot) keeps its own flag only.
    }
}

void frmOrvikPaint::ShowSavingStatus() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    f->SetStatusBold(2, true);
    f->SetStatusText(2, "Saving file.  In process  ......");
}

void frmOrvikPaint::ClearSavingStatus() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    f->SetStatusBold(2, false);
    f->SetStatusText(2, "");
}

void frmOrvikPaint::FileDateText(const std::string& path, std::string& created, std::string& modified) {
    if (!basOrvikMain::FileExists(path)) return;
    const bool monthFirst = ShortDateOrder == "mm/dd/yy";
    win::FileTime t;
    if (!win::GetFileCreationTime(path, t)) return;
    created = FileTimeText(t, monthFirst);
    if (!win::GetFileLastWriteTime(path, t)) return;
    modified = FileTimeText(t, monthFirst);
}
