// The frame editor's undo history: the document's snapshot ring with the editor's rules. A step
// whose file cannot be written is taken silently and has no file (a step back to it leaves the
// image as it is); the ring's staged write keeps that number from holding an older state.
#include "animation/frmOrvikGIFaniEditImage.h"

#include <cstring>

#include "app/basOrvikMain.h"
#include "canvas/undo_snapshot_file.h"

void frmOrvikGIFaniEditImage::WireUndo() {
    UndoRing.Lost = UndoSnapshotRing::LostStep::AdvanceWithoutFile;
    UndoRing.Write = [this](const std::string& path) { return WriteImageSnapshot(Viewport.DIB, path); };
    UndoRing.Yield = [] { forms::DoEvents(); };
    mnuEditUndoAll.Click.Connect([this] { mnuEditUndoAll_Click(); });
    mnuEditUndo.Click.Connect([this] { mnuEditUndo_Click(); });
    mnuEditRedo.Click.Connect([this] { mnuEditRedo_Click(); });
    for (int i = 0; i < 3; ++i)
        cmdEditTB[i].Click.Connect([this, i] {
            picToolBar.SetFocus();
            if (i == 0) mnuEditUndoAll_Click();
            if (i == 1) mnuEditUndo_Click();
            if (i == 2) mnuEditRedo_Click();
        });
}

std::string frmOrvikGIFaniEditImage::UndoSnapshotPath(int n) const { return UndoRing.Path(n); }

void frmOrvikGIFaniEditImage::SaveUndoSnapshot() {
    if (!HasImage() || UndoRing.Saving()) return;
    try {
        UndoRing.Save();
    } catch (...) {
        // A step that cannot be saved is lost, as a refused save is; editing goes on.
    }
    UpdateEditButtons();
}

void frmOrvikGIFaniEditImage::RestoreSnapshot(const std::string& path) {
    if (!basOrvikMain::FileExists(path)) return;
    try {
        AbortUnfinishedShape();
        const int16_t magnify = Viewport.Magnify();
        int32_t x = 0, y = 0;
        Viewport.GetScrollValues(x, y);
        // The document's readers: its own layout straight into the pixels, any other BMP after it.
        // A file that cannot be read leaves the canvas as it was.
        clsDIB snap;
        if (!ReadImageSnapshot(path, snap)) return;
        clsDIB& dib = Viewport.DIB;
        const bool same = dib.DIBhDIB() && dib.DIBWidth() == snap.DIBWidth() && dib.DIBHeight() == snap.DIBHeight() &&
                          dib.DIBHeader().biBitCount == 32 && dib.DIBHeader().biHeight == snap.DIBHeader().biHeight;
        if (!same && !dib.CreateBlankDIB(snap.DIBWidth(), snap.DIBHeight(), 32, 0xFFFFFF, false)) return;
        if (dib.DIBHeader().biHeight == snap.DIBHeader().biHeight && dib.BytesPerScanline() == snap.BytesPerScanline())
            std::memcpy(dib.DIBBitsPtr(), snap.DIBBitsPtr(), size_t(snap.DIBSize()));
        else
            dib.PaintFromDIBtoDIB(snap, dib);
        lblStatusPanel[4].SetCaption(std::to_string(Viewport.DIB.DIBWidth()) + " x " +
                                     std::to_string(Viewport.DIB.DIBHeight()));
        lblStatusPanel[3].SetCaption("");
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        Viewport.SetScrollValues(x, y, false, false);
        Viewport.SetMagnify(magnify);
        Viewport.ViewportResize();
    } catch (...) {
        // A view that cannot be laid out again keeps its last layout.
    }
    UpdateEditButtons();
    ApplyToolToViewport();
}

void frmOrvikGIFaniEditImage::DeleteUndoSnapshots() { UndoRing.DeleteAll(); }

void frmOrvikGIFaniEditImage::ResetUndo() {
    UndoRing.Reset();
    UpdateEditButtons();
}

bool frmOrvikGIFaniEditImage::AbortUnfinishedShape() {
    ucViewport& v = Viewport;
    bool aborted = false;
    if (v.CanvasOp() == CanvasOpArc && v.ArcInProgress()) {
        v.ArcAbort();
        aborted = true;
    } else if (v.CanvasOp() == CanvasOpBezier && v.BezierInProgress()) {
        v.BezierAbort();
        aborted = true;
    } else if (v.CanvasOp() == CanvasOpPolygon && v.PolygonInProgress()) {
        v.PolygonAbort();
        aborted = true;
    }
    if (aborted) v.ViewportResize();
    return aborted;
}

void frmOrvikGIFaniEditImage::mnuEditUndo_Click() {
    if (UndoRing.Saving()) return;
    if (UndoIndex <= 1) {
        UpdateEditButtons();
        return;
    }
    try {
        lblStatusPanel[3].SetCaption("");
        // A floating paste becomes the newest state first, so that Redo brings it back.
        if (Viewport.PasteOn() || Viewport.PasteOnText()) SaveUndoSnapshot();
        RestoreSnapshot(UndoSnapshotPath(UndoRing.StepBack()));
    } catch (...) {
        // A failing step ends the undo where it stands; the window stays usable.
    }
}

void frmOrvikGIFaniEditImage::mnuEditRedo_Click() {
    if (UndoRing.Saving() || !UndoRing.CanRedo()) return;
    try {
        lblStatusPanel[3].SetCaption("");
        if (UndoRing.StepForward()) RestoreSnapshot(UndoSnapshotPath(UndoIndex));
    } catch (...) {
        // A failing step ends the redo where it stands; the window stays usable.
    }
}

void frmOrvikGIFaniEditImage::mnuEditUndoAll_Click() {
    if (UndoRing.Saving() || UndoIndex < 2) return;
    try {
        if (forms::MsgBox("There will not be Redo after Undo All.  Sure to Undo All?",
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
            return;
        lblStatusPanel[3].SetCaption("");
        UndoRing.UndoAll();
        if (UndoRing.Exists(1)) {
            RestoreSnapshot(UndoSnapshotPath(1));
        } else if (HasImage()) {
            // A lost base is replaced by the image as it is.
            WriteImageSnapshot(Viewport.DIB, UndoSnapshotPath(1));
        }
    } catch (...) {
        // A failing step ends the undo where it stands; the window stays usable.
    }
    UpdateEditButtons();
}
