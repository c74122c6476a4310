// The frame every Save As runs: the proposed name, the Save dialog, the saving state, the
// rendering of the canvas image into DIBtemp, the write beside the old file, and the finish
// (undo restart, recent entry, reload offer) or the failure message.
#include <cstdio>
#include <thread>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "canvas/undo_snapshot_file.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/imaging/safe_write.h"

std::string frmOrvikPaint::DefaultSaveName(const std::string& suffix) {
    const std::string p = basic::Trim(DocRecord.FilePath);
    std::string base;
    if (p.empty() || (p.size() > 8 && basic::UCase(p.substr(0, 8)) == "UNTITLED"))
        base = "Untitled";
    else
        base = basOrvikMain::GetPathPart(p, 5);
    return base + suffix;
}

std::string frmOrvikPaint::AskSavePath(const std::string& suffix, const std::string& filter,
                                       const std::string& defaultExt) {
    std::string name = DefaultSaveName(suffix);
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, filter, defaultExt, -1, "", 1, "", "");
    if (path.empty()) return {};
    forms::DoEvents();  // the area under the dialog repaints before the work starts
    return path;
}

void frmOrvikPaint::BeginSaving(bool showStatus) {
    SaveWriteFailure.emplace();
    forms::Screen::SetMousePointer(forms::vbHourglass);
    if (showStatus) ShowSavingStatus();
    if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    SetGlassButtonEnabled();
}

bool frmOrvikPaint::ShownFitted() {
    return Viewport.FitInView() == 1 && Viewport.ViewportScreenMode() == ViewportScreenModeView;
}

bool frmOrvikPaint::RenderForSave() {
    clsDIB& src = Viewport.DIB;
    if (!src.DIBhDIB()) return false;
    const int32_t W = src.DIBWidth(), H = src.DIBHeight();
    if (!ShownFitted()) {
        if (!DIBtemp.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return false;
        DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
        return true;
    }
    // Fitted in view mode the file gets the size the image is shown at.
    int32_t w = W, h = H;
    Viewport.GetCurrentSaveDIBSize(w, h);
    if (w < 1 || h < 1) w = W, h = H;
    if (basOrvikMain::GDIplusAvailable != 0) {
        if (!DIBtemp.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return false;
        DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
        if (w == W && h == H) return true;
        uint32_t key = 0xFFFFFF;
        bool restore = true;
        return basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, true, key, restore);
    }
    if (!DIBtemp.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return false;
    DIBtemp.StretchPaintFromDIBtoDIB(src, DIBtemp, true);
    return true;
}

namespace {

// The first snapshot of a restarted undo history, made on a second thread from the canvas's rows:
// the ring's newest file when it already holds them (nothing to write), else a new file at
// `staged`. The rows are only read; the caller keeps the canvas as it is until Finish returns.
class BaseSnapshot {
public:
    BaseSnapshot(const clsDIB& canvas, std::string newest, std::string staged)
        : newest_(std::move(newest)), staged_(std::move(staged)) {
        if (!canvas.DIBhDIB() || canvas.DIBHeader().biBitCount != 32) return;
        const uint8_t* bits = canvas.DIBBitsPtr();
        const int32_t w = canvas.DIBWidth(), h = canvas.DIBHeight();
        const size_t stride = size_t(canvas.BytesPerScanline());
        const bool topDown = canvas.DIBHeader().biHeight < 0;
        try {
            thread_ = std::thread([this, bits, w, h, stride, topDown] {
                if (!newest_.empty() && SnapshotFileHolds(newest_, bits, w, h, stride, topDown))
                    result_ = newest_;
                else if (WriteSnapshotRows(staged_, bits, w, h, stride, topDown))
                    result_ = staged_;
                else
                    std::remove(staged_.c_str());
            });
        } catch (...) {
            // No thread: FinishSaved writes the snapshot itself.
        }
    }
    ~BaseSnapshot() { Finish(); }
    BaseSnapshot(const BaseSnapshot&) = delete;
    BaseSnapshot& operator=(const BaseSnapshot&) = delete;
    // Waits for the thread; the file that holds the snapshot, "" when none does.
    const std::string& Finish() {
        if (thread_.joinable()) thread_.join();
        return result_;
    }

private:
    std::string newest_, staged_, result_;
    std::thread thread_;
};

}  // namespace

bool frmOrvikPaint::WriteSavedFile(const std::string& path,
                                   const std::function<bool(const std::string& temp)>& writer) {
    // A protected file (read-only, hidden or a folder) stays as it is and the save fails.
    if (basOrvikMain::FileExists(path) && basOrvikMain::IsFileProtected(path)) return false;
    return imaging::WritePathAtomically(path, writer);
}

bool frmOrvikPaint::WriteSavedImage(const std::string& path,
                                    const std::function<bool(const std::string& temp)>& writer) {
    DropStagedUndoBase();
    if (basOrvikMain::FileExists(path) && basOrvikMain::IsFileProtected(path)) return false;
    if (UndoPathPrefix.empty() || !Viewport.DIB.DIBhDIB()) return imaging::WritePathAtomically(path, writer);
    // The undo history restarts from this image after a successful write. Its first snapshot is
    // made meanwhile, so that the user does not wait for both one after the other; the ring
    // itself is left alone until FinishSaved.
    const std::string staged = UndoPathPrefix + "base" + UndoFileExt;
    const std::string newest = UndoIndex >= 1 ? UndoSnapshotPath(UndoIndex) : std::string();
    bool ok = false;
    std::string held;
    {
        BaseSnapshot base(Viewport.DIB, newest, staged);
        ok = imaging::WritePathAtomically(path, writer);
        held = base.Finish();
    }
    if (ok && !held.empty()) {
        StagedUndoBase = held;
    } else if (held == staged) {
        std::remove(staged.c_str());
    }
    return ok;
}

void frmOrvikPaint::DropStagedUndoBase() {
    // A ring file that was found to hold the image stays where it is.
    if (!StagedUndoBase.empty() && StagedUndoBase == UndoPathPrefix + "base" + UndoFileExt)
        std::remove(StagedUndoBase.c_str());
    StagedUndoBase.clear();
}

bool frmOrvikPaint::RestartUndoFromStaged(std::vector<std::string>& old) {
    if (StagedUndoBase.empty()) return false;
    const std::string staged = UndoPathPrefix + "base" + UndoFileExt;
    // A ring file is moved out of the ring before the ring is emptied.
    if (StagedUndoBase != staged && std::rename(StagedUndoBase.c_str(), staged.c_str()) != 0) {
        StagedUndoBase.clear();
        return false;
    }
    StagedUndoBase.clear();
    // The old snapshots leave the ring by name at once; freeing their space is left to the caller.
    for (int n = 1; n <= 11; ++n) {
        const std::string p = UndoSnapshotPath(n);
        if (!basOrvikMain::FileExists(p) || basOrvikMain::IsFileProtected(p)) continue;
        const std::string gone = UndoPathPrefix + "old" + std::to_string(n) + UndoFileExt;
        if (std::rename(p.c_str(), gone.c_str()) == 0) old.push_back(gone);
    }
    PurgeUndo();
    if (std::rename(staged.c_str(), UndoSnapshotPath(1).c_str()) != 0) {
        std::remove(staged.c_str());
        return false;
    }
    UndoIndex = UndoTop = 1;
    try {
        updateEditButtons();
    } catch (...) {
        // Buttons that cannot be updated keep their state until the next change.
    }
    return true;
}

namespace {

// Removes files on a second thread: unlinking a snapshot of 96 MB costs milliseconds that can
// pass while the recent list is written. Finish (or the destructor) waits for the last one.
class Removal {
public:
    explicit Removal(std::vector<std::string> files) : files_(std::move(files)) {
        if (files_.empty()) return;
        try {
            thread_ = std::thread([this] {
                for (const std::string& f : files_) std::remove(f.c_str());
            });
        } catch (...) {
            for (const std::string& f : files_) std::remove(f.c_str());
        }
    }
    ~Removal() { Finish(); }
    Removal(const Removal&) = delete;
    Removal& operator=(const Removal&) = delete;
    void Finish() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::vector<std::string> files_;
    std::thread thread_;
};

}  // namespace

void frmOrvikPaint::FinishSaved(const std::string& path, bool addToHistory) {
    SaveWriteFailure.reset();
    // The undo history restarts from the saved image only now that the file is written.
    std::vector<std::string> old;
    const bool restarted = RestartUndoFromStaged(old);
    Removal removal(std::move(old));
    if (!restarted) {
        PurgeUndo();
        prepareRedo();  // the saved image is the base of a new history: no change
    }
    DIBtemp.ClearUp();
    if (addToHistory) AddToFileHistory(path);
    // Nothing of the old history is left once the command goes on.
    removal.Finish();
    OfferReloadSavedFile(path);
    ClearSavingStatus();
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikPaint::FailSaving(const std::string& text, const std::string& title, int flags) {
    DropStagedUndoBase();
    forms::Screen::SetMousePointer(forms::vbDefault);
    ClearSavingStatus();
    // A full disk is told with the message (and forgotten when there is none).
    const std::string shown = basOrvikMain::WithWriteFailure(text, SaveWriteFailure ? SaveWriteFailure->Take() : 0);
    SaveWriteFailure.reset();
    if (!text.empty()) forms::MsgBox(shown, flags, title);
}

bool frmOrvikPaint::OfferReloadSavedFile(const std::string& path) {
    if (!basOrvikMain::FileExists(path) || basOrvikMDIPublic::AnyDocumentOpen() == 0) return false;
    MarkDirty(0);
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) return true;
    if (forms::MsgBox(basOrvikMain::ShortenPath(path, 80) + "\r\n\r\nLoad the saved file?\r\n",
                      forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes)
        return true;
    return LoadOpenFile(path, 1, true);
}
