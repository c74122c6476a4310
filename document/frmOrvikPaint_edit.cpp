#include <cstdio>
#include <cstring>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "document/undo_snapshot_file.h"
#include "platform/basic/format.h"
#include "platform/basic/titles.h"

namespace {

constexpr int kUndoFiles = 11;

int ColorCountOf(int bpp) { return bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : -1; }

void ClearPanel2() {
    if (IMainFrame* f = IMainFrame::Current()) f->lblStatusPanel[2].SetCaption("");
}

}  // namespace

// ---- Snapshot files ----

std::string frmOrvikPaint::UndoSnapshotPath(int n) const {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    return UndoPathPrefix + num + UndoFileExt;
}

void frmOrvikPaint::PurgeUndo() {
    DeleteUndoFiles();
    UndoIndex = UndoTop = 0;
}

bool frmOrvikPaint::WriteUndoSnapshot(const std::string& path) {
    clsDIB& dib = Viewport.DIB;
    if (!dib.DIBhDIB()) return false;
    clsDIB work;
    clsDIB* src = &dib;
    if (dib.DIBHeader().biBitCount != 32) {
        if (!work.CreateBlankDIB(dib.DIBWidth(), dib.DIBHeight(), 32)) return false;
        work.PaintFromDIBtoDIB(dib, work);
        src = &work;
    }
    return WriteSnapshotRows(path, src->DIBBitsPtr(), src->DIBWidth(), src->DIBHeight(),
                             size_t(src->BytesPerScanline()), src->DIBHeader().biHeight < 0);
}

bool frmOrvikPaint::LoadUndoSnapshot(int n) {
    const std::string path = UndoSnapshotPath(n);
    if (!basOrvikMain::FileExists(path)) return false;
    AbortUnfinishedShape();
    const int16_t magnify = Viewport.Magnify();
    int32_t x = 0, y = 0;
    Viewport.GetScrollValues(x, y);
    clsDIB snap;
    if (!snap.CreateDIBFromFile(path, false, false) || snap.DIBHeader().biBitCount != 32) return false;
    if (!Viewport.DIB.CreateBlankDIB(snap.DIBWidth(), snap.DIBHeight(), 32, 0xFFFFFF, false)) return false;
    // Both sections hold the bottom row first: the bytes, the fourth one too, go over as they are.
    std::memcpy(Viewport.DIB.DIBBitsPtr(), snap.DIBBitsPtr(), size_t(snap.DIBSize()));
    snap.ClearUp();
    RefreshViewButtons();
    if (basOrvikMain::ViewScreenMode != 0)
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.SetScrollValues(x, y, false, false);
    Viewport.SetMagnify(magnify);
    Viewport.ViewportResize();
    updateEditButtons();
    ApplySelectedToolToCanvas();
    ShowImageSizeStatus();
    return true;
}

// ---- The ring ----

void frmOrvikPaint::prepareRedo() {
    if (!Viewport.DIB.DIBhDIB() || UndoPathPrefix.empty()) return;
    // Written aside first: a failed write leaves the ring as it was.
    const std::string staged = UndoPathPrefix + "new" + UndoFileExt;
    if (!WriteUndoSnapshot(staged)) {
        basOrvikMain::DeleteFileIfFree(staged);
        return;
    }
    forms::DoEvents();
    if (UndoIndex >= kUndoFiles) {
        for (int n = 2; n <= kUndoFiles; ++n) {
            basOrvikMain::DeleteFileIfFree(UndoSnapshotPath(n));
            if (n <= kUndoFiles - 1 && basOrvikMain::FileExists(UndoSnapshotPath(n + 1)))
                std::rename(UndoSnapshotPath(n + 1).c_str(), UndoSnapshotPath(n).c_str());
            forms::DoEvents();
        }
        UndoIndex = kUndoFiles - 1;
    }
    if (std::rename(staged.c_str(), UndoSnapshotPath(UndoIndex + 1).c_str()) != 0) {
        basOrvikMain::DeleteFileIfFree(staged);
        return;
    }
    UndoIndex = static_cast<int16_t>(UndoIndex + 1);
    UndoTop = UndoIndex;
    for (int n = UndoTop + 1; n <= kUndoFiles; ++n) basOrvikMain::DeleteFileIfFree(UndoSnapshotPath(n));
    try {
        updateEditButtons();
    } catch (...) {
    }
}

void frmOrvikPaint::mnuEditUndo_Click() {
    if (UndoIndex <= 1) {
        updateEditButtons();
        return;
    }
    if (CommandBusy) return;
    CommandBusy = -1;
    try {
        ClearPanel2();
        const bool pasted = Viewport.PasteOn() || Viewport.PasteOnText();
        UndoIndex = static_cast<int16_t>(UndoIndex - 1);
        LoadUndoSnapshot(UndoIndex);
        if (pasted) {
            Viewport.SetPasteOn(false);
            Viewport.SetPasteOnText(false);
            if (UndoTop > 1) UndoTop = static_cast<int16_t>(UndoTop - 1);
        }
        updateEditButtons();
    } catch (...) {
    }
    CommandBusy = 0;
}

void frmOrvikPaint::mnuEditRedo_Click() {
    if (UndoTop < 2 || UndoIndex >= UndoTop || CommandBusy) return;
    CommandBusy = -1;
    try {
        ClearPanel2();
        if (basOrvikMain::FileExists(UndoSnapshotPath(UndoIndex + 1))) {
            UndoIndex = static_cast<int16_t>(UndoIndex + 1);
            LoadUndoSnapshot(UndoIndex);
        }
    } catch (...) {
    }
    CommandBusy = 0;
}

void frmOrvikPaint::mnuEditUndoAll_Click() {
    if (UndoIndex == 0) return;
    try {
        AbortUnfinishedShape();
        if (forms::MsgBox("There will not be Redo after Undo All.  Sure to Undo All?",
                          forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
            return;
        ClearPanel2();
        for (int n = 2; n <= kUndoFiles; ++n) basOrvikMain::DeleteFileIfFree(UndoSnapshotPath(n));
        UndoIndex = UndoTop = 1;
        if (basOrvikMain::FileExists(UndoSnapshotPath(1)))
            LoadUndoSnapshot(1);
        else if (Viewport.DIB.DIBhDIB())
            WriteUndoSnapshot(UndoSnapshotPath(1));
        updateEditButtons();
    } catch (...) {
    }
}

// ---- Commands of the next steps ----

void frmOrvikPaint::mnuEditCut_Click() { NotAvailableYet("Cut"); }
void frmOrvikPaint::mnuEditCopy_Click() { NotAvailableYet("Copy"); }
void frmOrvikPaint::mnuEditPaste_Click() { NotAvailableYet("Paste"); }
void frmOrvikPaint::mnuEditPasteTransparentSub_Click(int) { NotAvailableYet("Paste transparent"); }

bool frmOrvikPaint::PasteFromClipboard(int) {
    // Floating the picture over an image comes with the edit commands.
    if (Viewport.DIB.DIBhDIB()) {
        NotAvailableYet("Paste");
        return false;
    }
    IMainFrame* f = IMainFrame::Current();
    const std::string title = basic::MessageTitle;
    try {
        if (f && f->ckbFitIn.Value() != forms::vbUnchecked) {
            if (forms::MsgBox("Cannot paste in Fit-In screen.  Change to actual-size screen?\r\n",
                              forms::vbYesNo | forms::vbQuestion, title) == forms::vbNo)
                return false;
            f->ckbFitIn.SetValue(forms::vbUnchecked);
        }
        if (f) {
            f->FlatAllToolsImages();
            f->lblStatusPanel[2].SetCaption("");
        }
        forms::BusyPointer busy;
        auto refuse = [&](const std::string& text) {
            picAuto.SetPicture(imaging::Picture());
            DIBtemp.ClearUp();
            busy.Restore();
            forms::MsgBox(text, forms::vbOKOnly, title);
            return false;
        };
        const std::string fetchFailed = "Failed to fetch image from clipboard.";
        const std::string tooWide = "Width or height over 32760";
        const std::string tooMany = "Width x height of incoming image is greater than " +
                                    basic::Format(25000000, "##,000,000") + " pixels ";
        if (!basOrvikMain::PasteClipboardToPicture(picAuto)) return refuse(fetchFailed);
        const int64_t pw = picAuto.Picture().Width(), ph = picAuto.Picture().Height();
        if (pw <= 0 || ph <= 0) return refuse(fetchFailed);
        if (pw > 32760 || ph > 32760) return refuse(tooWide);
        if (pw * ph > 25000000) return refuse(tooMany);
        bool got = pw * ph > 3000000 ? DIBtemp.PasteFromClipboard(DIBtemp) : DIBtemp.CreateDIBFromPic(picAuto.Picture(), true);
        picAuto.SetPicture(imaging::Picture());
        if (!got) return refuse(fetchFailed);
        busy.Restore();
        const int64_t w = DIBtemp.DIBWidth(), h = DIBtemp.DIBHeight();
        if (w < 1 || h < 1) return refuse(fetchFailed);
        if (w > 32760 || h > 32760) return refuse(tooWide);
        if (w * h > 25000000) return refuse(tooMany);

        if (!Viewport.DIB.CreateBlankDIB(int32_t(w), int32_t(h), 32, 0xFFFFFF, false)) return refuse(fetchFailed);
        Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB);
        DIBtemp.ClearUp();
        Viewport.ViewportResize();
        RepaintCanvas();
        PurgeUndo();
        prepareRedo();

        const int bpp = Viewport.DIB.BPPperActualDIB(Viewport.DIB, false);
        DocRecord.CurWidth = DocRecord.OrigWidth = static_cast<int16_t>(w);
        DocRecord.CurHeight = DocRecord.OrigHeight = static_cast<int16_t>(h);
        DocRecord.CurBPP = DocRecord.OrigBPP = static_cast<int16_t>(bpp);
        DocRecord.CurColorCount = DocRecord.OrigColorCount = ColorCountOf(bpp);
        DocRecord.FilePath = "Untitled_" + Tag;
        DocRecord.FileExt = ".bmp";
        DocRecord.FromMultiIcon = 0;
        if (f) f->lblStatusPanel[0].SetCaption(Caption());
        ShowImageSizeStatus();
        updateEditButtons();
        MarkDirty(-1);
        return true;
    } catch (...) {
        forms::Screen::SetMousePointer(forms::vbDefault);
        return Viewport.DIB.DIBhDIB() != nullptr;
    }
}
