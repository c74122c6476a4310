#include <cstdio>
#include <cstring>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPanoramic.h"
#include "document/undo_snapshot_file.h"
#include "platform/basic/format.h"
#include "platform/basic/titles.h"

namespace {

constexpr int kUndoFiles = 11;

// A snapshot leaves the ring at once; its blocks are freed off the UI thread.
void DiscardSnapshot(const std::string& path) {
    if (basOrvikMain::FileExists(path) && !basOrvikMain::IsFileProtected(path)) DiscardFileLater(path);
}

// A snapshot in the ring's own layout (a 54-byte header, 32 bits, rows from the bottom, nothing
// after them) is read straight into the canvas, the fourth byte kept. Any other file is left to
// the general reader (false, the canvas untouched); so is a read that fails after the checks.
bool ReadOwnSnapshot(const std::string& path, clsDIB& into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t h[54];
    const bool head = std::fread(h, 1, sizeof h, f) == sizeof h;
    auto u32 = [&h](int at) { return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24; };
    const int64_t w = int32_t(u32(18)), ht = int32_t(u32(22));
    bool ok = head && h[0] == 'B' && h[1] == 'M' && u32(10) == 54 && u32(14) == 40 && (h[26] | h[27] << 8) == 1 &&
              (h[28] | h[29] << 8) == 32 && u32(30) == 0 && w >= 1 && ht >= 1 && w <= 32760 && ht <= 32760 &&
              w * ht <= 25000000;
    // The file holds exactly the rows: a short or padded file goes to the general reader.
    ok = ok && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == long(54 + w * ht * 4) &&
         std::fseek(f, 54, SEEK_SET) == 0;
    // A canvas of the same size is read over in place; a new one is not filled, every byte is read.
    const bool same = into.DIBhDIB() && into.DIBWidth() == w && into.DIBHeight() == ht &&
                      into.DIBHeader().biBitCount == 32 && into.DIBHeader().biHeight > 0;
    ok = ok && (same || into.CreateBlankDIB(int32_t(w), int32_t(ht), 32, 0, false)) &&
         into.BytesPerScanline() == int32_t(w * 4);
    ok = ok && std::fread(into.DIBBitsPtr(), 1, size_t(w * ht * 4), f) == size_t(w * ht * 4);
    std::fclose(f);
    return ok;
}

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
    UndoStepLost_ = false;
    updateEditButtons();
}

bool frmOrvikPaint::WriteUndoStep(const std::string& path) { return WriteUndoSnapshot(path); }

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
    // Our own readers: the platform's picture loader would drop the fourth byte.
    if (!ReadOwnSnapshot(path, Viewport.DIB)) {
        clsDIB snap;
        if (!snap.CreateDIBFromFile(path, false, false) || snap.DIBWidth() < 1 || snap.DIBHeight() < 1) return false;
        if (!Viewport.DIB.CreateBlankDIB(snap.DIBWidth(), snap.DIBHeight(), 32, 0xFFFFFF, false)) return false;
        if (snap.DIBHeader().biBitCount == 32 && snap.BytesPerScanline() == Viewport.DIB.BytesPerScanline()) {
            // Both sections hold the bottom row first: the bytes, the fourth one too, go over as they are.
            std::memcpy(Viewport.DIB.DIBBitsPtr(), snap.DIBBitsPtr(), size_t(snap.DIBSize()));
        } else {
            Viewport.DIB.PaintFromDIBtoDIB(snap, Viewport.DIB);
        }
    }
    RefreshViewButtons();
    if (basOrvikMain::ViewScreenMode != 0)
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    Viewport.SetCanvasOp(CanvasOpHandScroll);
    Viewport.SetScrollValues(x, y, false, false);
    Viewport.SetMagnify(magnify);
    Viewport.ViewportResize();
    RepaintPanoramic();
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
    // The redo state this step replaces lends its file: overwriting it costs less than freeing it
    // and allocating a new one (a failed write loses only that state, which goes anyway).
    if (UndoIndex < kUndoFiles && UndoTop > UndoIndex && !basOrvikMain::FileExists(staged))
        std::rename(UndoSnapshotPath(UndoIndex + 1).c_str(), staged.c_str());
    if (!WriteUndoStep(staged)) {
        basOrvikMain::DeleteFileIfFree(staged);
        ReportLostUndoStep(staged);
        return;
    }
    forms::DoEvents();
    if (UndoIndex >= kUndoFiles) {
        for (int n = 2; n <= kUndoFiles; ++n) {
            DiscardSnapshot(UndoSnapshotPath(n));
            if (n <= kUndoFiles - 1 && basOrvikMain::FileExists(UndoSnapshotPath(n + 1)))
                std::rename(UndoSnapshotPath(n + 1).c_str(), UndoSnapshotPath(n).c_str());
            forms::DoEvents();
        }
        UndoIndex = kUndoFiles - 1;
    }
    const std::string target = UndoSnapshotPath(UndoIndex + 1);
    // A redo state the new step replaces goes first, so that the rename has nothing to free.
    DiscardSnapshot(target);
    if (std::rename(staged.c_str(), target.c_str()) != 0) {
        basOrvikMain::DeleteFileIfFree(staged);
        ReportLostUndoStep(target);
        return;
    }
    UndoStepLost_ = false;
    UndoIndex = static_cast<int16_t>(UndoIndex + 1);
    UndoTop = UndoIndex;
    for (int n = UndoTop + 1; n <= kUndoFiles; ++n) DiscardSnapshot(UndoSnapshotPath(n));
    try {
        updateEditButtons();
    } catch (...) {
    }
}

void frmOrvikPaint::ReportLostUndoStep(const std::string& path) {
    // The canvas now differs from the newest snapshot: the next Undo goes back to that one, and
    // the states Redo could reach no longer follow from the image.
    UndoStepLost_ = UndoIndex >= 1;
    for (int n = UndoIndex + 1; n <= kUndoFiles; ++n) DiscardSnapshot(UndoSnapshotPath(n));
    if (UndoTop > UndoIndex) UndoTop = UndoIndex;
    try {
        updateEditButtons();
        forms::MsgBox("Failed to save undo snapshot to temp file.\r\n" + path +
                          "\r\n\r\nUndo goes back to the image before this change.",
                      forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
    } catch (...) {
    }
}

void frmOrvikPaint::mnuEditUndo_Click() {
    if (UndoIndex <= 1 && !(UndoStepLost_ && UndoIndex == 1)) {
        updateEditButtons();
        return;
    }
    if (CommandBusy) return;
    CommandBusy = -1;
    try {
        ClearPanel2();
        StepBackOverPaste(Viewport.PasteOn() || Viewport.PasteOnText());
        updateEditButtons();
        RepaintPanoramic();
    } catch (...) {
    }
    CommandBusy = 0;
}

void frmOrvikPaint::StepBackOverPaste(bool pasted) {
    // After a lost step the newest snapshot is the state to go back to.
    if (!UndoStepLost_) UndoIndex = static_cast<int16_t>(UndoIndex - 1);
    UndoStepLost_ = false;
    LoadUndoSnapshot(UndoIndex);
    if (pasted) {
        Viewport.SetPasteOn(false);
        Viewport.SetPasteOnText(false);
        if (UndoTop > 1) UndoTop = static_cast<int16_t>(UndoTop - 1);
    }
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
        for (int n = 2; n <= kUndoFiles; ++n) DiscardSnapshot(UndoSnapshotPath(n));
        UndoIndex = UndoTop = 1;
        UndoStepLost_ = false;
        if (basOrvikMain::FileExists(UndoSnapshotPath(1)))
            LoadUndoSnapshot(1);
        else if (Viewport.DIB.DIBhDIB())
            WriteUndoStep(UndoSnapshotPath(1));
        updateEditButtons();
    } catch (...) {
    }
}

void frmOrvikPaint::mnuEditPurgeUndo_Click() {
    try {
        basOrvikMain::CloseFloatingForms();
        if (forms::MsgBox("Sure to purge Undo?", forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
            return;
        AbortUnfinishedShape();
        PurgeUndo();
        prepareRedo();
        updateEditButtons();
    } catch (...) {
    }
}

// ---- Cut and copy ----

namespace {

enum class RegionKind { Rectangle, Oval, Lasso };

// Told apart by the tool image chosen in the main window; without a frame, by the canvas tool.
RegionKind KindOfRegion(const ucViewport& v) {
    if (IMainFrame* f = IMainFrame::Current()) {
        if (f->imgTools[14].Appearance() == 1) return RegionKind::Rectangle;
        if (f->imgTools[15].Appearance() == 1) return RegionKind::Oval;
        return RegionKind::Lasso;
    }
    if (v.CanvasOp() == CanvasOpOvalRegion) return RegionKind::Oval;
    if (v.CanvasOp() == CanvasOpLasso) return RegionKind::Lasso;
    return RegionKind::Rectangle;
}

// The floating region's rectangle in image pixels, corners inclusive.
void RegionInImage(const ucViewport& v, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    int32_t sx = 0, sy = 0;
    v.GetDIBRegionData(x1, y1, x2, y2);
    v.GetVisibleStartInfo(sx, sy);
    x1 += sx, x2 += sx, y1 += sy, y2 += sy;
}

}  // namespace

void frmOrvikPaint::mnuEditCut_Click() {
    if (!Viewport.DIB.DIBhDIB() || !Viewport.RegionMoveReady()) return;
    try {
        ClearPanel2();
        if (Viewport.PasteOn() || Viewport.PasteOnText()) {
            // A paste not yet placed is dropped as Undo drops it; nothing is whitened.
            if (UndoIndex > 1 || UndoStepLost_) {
                StepBackOverPaste(true);
            } else {
                Viewport.SetPasteOn(false);
                Viewport.SetPasteOnText(false);
            }
        } else {
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            RegionInImage(Viewport, x1, y1, x2, y2);
            switch (KindOfRegion(Viewport)) {
                case RegionKind::Rectangle:
                    if (DIBtemp.CreateBlankDIB(x2 - x1 + 1, y2 - y1 + 1, 32, 0xFFFFFF))
                        DIBtemp.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB, x1, y1);
                    DIBtemp.ClearUp();
                    break;
                case RegionKind::Oval:
                    Viewport.CutRegionOval(Viewport.DIB, x1, y1, x2, y2, 0xFFFFFF);
                    break;
                case RegionKind::Lasso:
                    Viewport.doLassoCut();
                    break;
            }
            Viewport.ViewportPicPaint();
            Viewport.SetCanvasOp(CanvasOpHandScroll);
            prepareRedo();
            MarkDirty(-1);
        }
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
        updateEditButtons();
        RepaintPanoramic();
    } catch (...) {
    }
}

void frmOrvikPaint::mnuEditCutAndCopy_Click() {
    if (!Viewport.DIB.DIBhDIB() || !Viewport.RegionMoveReady()) return;
    mnuEditCopy_Click();
    mnuEditCut_Click();
}

void frmOrvikPaint::mnuEditCopy_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    // From here a failing step is passed over.
    ucViewport& v = Viewport;
    try {
        if (v.RegionMoveReady()) {
            const int32_t w = v.DIBregion.DIBWidth(), h = v.DIBregion.DIBHeight();
            if (DIBtemp.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
                switch (KindOfRegion(v)) {
                    case RegionKind::Rectangle:
                        if (v.RegionTransparent()) {
                            // The picture as it shows over the image.
                            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                            RegionInImage(v, x1, y1, x2, y2);
                            DIBtemp.PaintFromDIBtoDIB(v.DIB, DIBtemp, 0, 0, w, h, x1, y1);
                        } else if (v.RegionTranslucent() || v.TranslucentTransparent()) {
                            v.GetTranslucentRegion(DIBtemp);
                        } else {
                            DIBtemp.PaintFromDIBtoDIB(v.DIBregion, DIBtemp);
                        }
                        break;
                    case RegionKind::Oval:
                        DIBtemp.PaintFromDIBtoDIB(v.DIBregion, DIBtemp);
                        v.ClearAreasOutsideImageShape(DIBtemp, v.DIBmask, 0xFFFFFF);
                        break;
                    case RegionKind::Lasso:
                        v.doLassoCopy(DIBtemp);
                        break;
                }
                DIBtemp.CopyToClipboard();
            }
            DIBtemp.ClearUp();
            v.ViewportPicPaint();
        } else {
            AbortUnfinishedShape();
            v.DIB.CopyToClipboard();
            const int64_t pixels = int64_t(v.DIB.DIBWidth()) * v.DIB.DIBHeight();
            if (pixels >= 3000000 && basOrvikMain::WindowsVersion < 6)
                forms::MsgBox("Image copied.   Note:  As current image size exceeds " +
                                  basic::Format(3000000, "##,000,000") + " pixels, \r\n" +
                                  "Clipboard of Non-XP system might or might not honour copied image.\r\n",
                              forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
        }
    } catch (...) {
        DIBtemp.ClearUp();
    }
    updateEditButtons();
}
