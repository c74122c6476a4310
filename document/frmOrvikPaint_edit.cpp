// Undo, redo, undo all and purge over the snapshot ring, and the Edit menu's cut and copy.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "canvas/canvas_region_edit.h"
#include "canvas/undo_snapshot_file.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPanoramic.h"
#include "platform/basic/format.h"
#include "platform/basic/titles.h"

namespace {

void ClearPanel2() {
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(2, "");
}

}  // namespace

// ---- Snapshot files ----

void frmOrvikPaint::WireUndoRing() {
    UndoRing.Write = [this](const std::string& path) { return WriteUndoStep(path); };
    UndoRing.Report = [this](const std::string& path) { ReportLostUndoStep(path); };
    UndoRing.Yield = [] { forms::DoEvents(); };
}

std::string frmOrvikPaint::UndoSnapshotPath(int n) const { return UndoRing.Path(n); }

void frmOrvikPaint::PurgeUndo() {
    UndoRing.Reset();
    updateEditButtons();
}

bool frmOrvikPaint::WriteUndoStep(const std::string& path) { return WriteImageSnapshot(Viewport.DIB, path); }

bool frmOrvikPaint::LoadUndoSnapshot(int n) {
    const std::string path = UndoSnapshotPath(n);
    if (!basOrvikMain::FileExists(path)) return false;
    AbortUnfinishedShape();
    const int16_t magnify = Viewport.Magnify();
    int32_t x = 0, y = 0;
    Viewport.GetScrollValues(x, y);
    // Our own readers: the platform's picture loader would drop the fourth byte.
    if (!ReadImageSnapshot(path, Viewport.DIB)) return false;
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
    if (!Viewport.DIB.DIBhDIB()) return;
    if (!UndoRing.Save()) return;
    try {
        updateEditButtons();
    } catch (...) {
        // Buttons that cannot be updated keep their state until the next change.
    }
}

void frmOrvikPaint::ReportLostUndoStep(const std::string& path) {
    try {
        updateEditButtons();
        forms::MsgBox("Failed to save undo snapshot to temp file.\r\n" + path +
                          "\r\n\r\nUndo goes back to the image before this change.",
                      forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
    } catch (...) {
        // Only the message is lost: the ring has dropped the step already.
    }
}

void frmOrvikPaint::mnuEditUndo_Click() {
    if (!UndoRing.CanStepBack()) {
        updateEditButtons();
        return;
    }
    if (!BeginGuardedCommand()) return;
    try {
        ClearPanel2();
        StepBackOverPaste(Viewport.PasteOn() || Viewport.PasteOnText());
        updateEditButtons();
        RepaintPanoramic();
    } catch (...) {
        // A failing step ends the undo where it stands; the busy flag is cleared below.
    }
    EndGuardedCommand();
}

void frmOrvikPaint::StepBackOverPaste(bool pasted) {
    LoadUndoSnapshot(UndoRing.StepBack());
    if (pasted) {
        Viewport.SetPasteOn(false);
        Viewport.SetPasteOnText(false);
        if (UndoTop > 1) UndoTop = static_cast<int16_t>(UndoTop - 1);
    }
}

void frmOrvikPaint::mnuEditRedo_Click() {
    if (UndoTop < 2 || UndoIndex >= UndoTop || !BeginGuardedCommand()) return;
    try {
        ClearPanel2();
        if (UndoRing.StepForward()) LoadUndoSnapshot(UndoIndex);
    } catch (...) {
        // A failing step ends the redo where it stands; the busy flag is cleared below.
    }
    EndGuardedCommand();
}

void frmOrvikPaint::mnuEditUndoAll_Click() {
    // Not while a command or an undo step that lets events run is under way: both use the ring.
    if (UndoIndex == 0 || CommandRefused()) return;
    try {
        AbortUnfinishedShape();
        if (forms::MsgBox("There will not be Redo after Undo All.  Sure to Undo All?",
                          forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
            return;
        ClearPanel2();
        UndoRing.UndoAll();
        if (basOrvikMain::FileExists(UndoSnapshotPath(1)))
            LoadUndoSnapshot(1);
        else if (Viewport.DIB.DIBhDIB())
            WriteUndoStep(UndoSnapshotPath(1));
        updateEditButtons();
    } catch (...) {
        // A failing step ends the undo where it stands; the window stays usable.
    }
}

void frmOrvikPaint::mnuEditPurgeUndo_Click() {
    if (CommandRefused()) return;
    try {
        basOrvikMain::CloseFloatingForms();
        if (forms::MsgBox("Sure to purge Undo?", forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbNo)
            return;
        AbortUnfinishedShape();
        PurgeUndo();
        prepareRedo();  // the image as it is becomes the base of a new history: no change
        updateEditButtons();
    } catch (...) {
        // A purge that fails part-way leaves the history as far as it got.
    }
}

// ---- Cut and copy ----

namespace {

// Told apart by the tool image chosen in the main window; without a frame, by the canvas tool.
RegionKind KindOfRegion(const ucViewport& v) {
    if (IMainFrame* f = IMainFrame::Current()) {
        if (f->ToolChosen(14)) return RegionKind::Rectangle;
        if (f->ToolChosen(15)) return RegionKind::Oval;
        return RegionKind::Lasso;
    }
    if (v.CanvasOp() == CanvasOpOvalRegion) return RegionKind::Oval;
    if (v.CanvasOp() == CanvasOpLasso) return RegionKind::Lasso;
    return RegionKind::Rectangle;
}

// The document copies a see-through or blended region as it shows.
constexpr RegionCopyRules kCopyAsShown{true, true};

}  // namespace

void frmOrvikPaint::mnuEditCut_Click() {
    if (!Viewport.DIB.DIBhDIB() || !Viewport.RegionMoveReady()) return;
    // The region is what the cut takes; the cut repaints the canvas itself.
    EditingCommand cmd(*this, {.keepRegion = true, .hourglass = false, .prepare = false, .repaint = false});
    try {
        ClearPanel2();
        if (Viewport.PasteOn() || Viewport.PasteOnText()) {
            // A paste not yet placed is dropped as Undo drops it; nothing is whitened.
            if (UndoIndex > 1 || UndoRing.StepLost) {
                StepBackOverPaste(true);
            } else {
                Viewport.SetPasteOn(false);
                Viewport.SetPasteOnText(false);
            }
        } else {
            EraseRegion(Viewport, KindOfRegion(Viewport), DIBtemp);
            Viewport.ViewportPicPaint();
            Viewport.SetCanvasOp(CanvasOpHandScroll);
            cmd.Changed();
        }
        if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
        updateEditButtons();
        RepaintPanoramic();
    } catch (...) {
        // A failing step ends the cut where it stands; the window stays usable.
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
            CopyRegionToClipboard(v, KindOfRegion(v), kCopyAsShown, DIBtemp);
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
