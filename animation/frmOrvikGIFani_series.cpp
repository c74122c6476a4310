// The Edit-frame-series panel: frames inserted, duplicated, deleted, shifted, copied, moved and
// swapped in place, each change followed by one common refresh.
#include "animation/frmOrvikGIFani.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {
using basic::kCrLf;
}  // namespace

// Captions are taken by index, so their order must match the Series constants that
// cmdEditImageSeries_Click switches on. Every handler captures its index by value, because the
// loop variable is gone by the time a button is clicked.
void frmOrvikGIFani::DesignSeriesPanel() {
    auto in = [this](forms::Control& c, int x, int y, int w, int h) { forms::PlaceIn(c, picEditSeries, x, y, w, h); };
    const char* captions[] = {"+ Blk Before", "+ Blk After", "+ Dup Before", "+ Dup After", "Edit Setting",
                              "Edit Image",   "+ Ld Before", "+ Ld After",   "Delete",      "Replace",
                              "Undo",         "Animate",     "Stop",         "Close"};
    // Two rows of buttons; Animate and Stop share one place.
    for (int i = SeriesBlankBefore; i <= SeriesClose; ++i) {
        cmdEditImageSeries[i].SetCaption(captions[i]);
        // Buttons after Animate move back one place, which puts Stop on top of Animate. Animate is
        // caption 11, so its slot is 11: column 4, row 1, at x = 4 + 4 * 79 = 320 and y = 34.
        // Stop, caption 12, gets slot 11 as well, and Close gets slot 12.
        const int slot = i <= SeriesAnimate ? i : i - 1;
        in(cmdEditImageSeries[i], 4 + (slot % 7) * 79, 4 + (slot / 7) * 30, 76, 26);
        cmdEditImageSeries[i].Click.Connect([this, i] { cmdEditImageSeries_Click(i); });
    }
    cmdEditImageSeries[SeriesStop].SetVisible(false);
    const char* shifts[] = {"<< Shift", "Shift >>"};
    for (int i = 0; i < 2; ++i) {
        cmdShift[i].SetCaption(shifts[i]);
        in(cmdShift[i], 4 + i * 79, 70, 76, 26);
        cmdShift[i].Click.Connect([this, i] { cmdShift_Click(i); });
    }
    const char* labels[] = {"Copy to", "Copy from", "Move to", "Swap with"};
    for (int i = 0; i < 4; ++i) {
        lblEditSeries[i].SetCaption(labels[i]);
        in(lblEditSeries[i], 166 + i * 98, 66, 94, 16);
        in(cboEditSeries[i], 166 + i * 98, 84, 50, 21);
        cboEditSeries[i].Style = 2;
        cmdEditImageSeriesCopy[i].SetCaption("Go");
        in(cmdEditImageSeriesCopy[i], 218 + i * 98, 83, 40, 23);
        cmdEditImageSeriesCopy[i].Click.Connect([this, i] { cmdEditImageSeriesCopy_Click(i); });
    }
}

// With nothing selected idx is -1 and both buttons go off. A single frame gives idx 0 and a last
// index of 0, so both are off there too.
void frmOrvikGIFani::SetShiftButtons() {
    const int idx = cboFrame.ListIndex();
    cmdShift[0].SetEnabled(idx > 0);
    cmdShift[1].SetEnabled(idx >= 0 && idx < cboFrame.ListCount() - 1);
}

// The targets are frame numbers counted from 1, while list indexes count from 0. Call this after
// cboFrame has been refilled, since its count decides which numbers are offered. Earlier choices
// are lost: the four lists go back to frame 1.
void frmOrvikGIFani::FillSeriesTargets() {
    for (int i = 0; i < 4; ++i) {
        cboEditSeries[i].Clear();
        for (int n = 1; n <= cboFrame.ListCount(); ++n) cboEditSeries[i].AddItem(std::to_string(n));
        if (cboEditSeries[i].ListCount() > 0) cboEditSeries[i].SetListIndex(0);
    }
}

// Prepares one editing session: the backup written here is the state that Undo returns to, and the
// background pattern is lent to the panel until Close gives it back.
void frmOrvikGIFani::OpenFrameSeriesPanel() {
    Preview.StopPlayback();
    if (!cGIF || cGIF->FramesCount() < 1) return;
    LetEventsRun();
    // Must be read before the next line changes the selection.
    SeriesKeptPattern = cboBgdPattern.ListIndex();
    if (cboBgdPattern.ListCount() > GIFaniBgdTransparent) cboBgdPattern.SetListIndex(GIFaniBgdTransparent);
    ShowOperationPanel(GIFaniPanelFrameSeries);
    LetEventsRun();
    SetShiftButtons();
    FillSeriesTargets();
    forms::BusyPointer busy;
    // The animation equals the new backup at this point, so Undo starts disabled. Its enabled
    // state later tells Close whether there is something to commit.
    if (WriteRestoreBackup()) {
        cmdEditImageSeries[SeriesUndo].SetEnabled(false);
        cmdEditImageSeries[SeriesStop].SetVisible(false);
        cmdEditImageSeries[SeriesAnimate].SetVisible(true);
    } else {
        busy.Restore();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
    }
}

// Common entry for the panel's buttons. The insert, duplicate and delete cases end in
// AfterSeriesOperation, which enables Undo; the Undo case disables it again.
void frmOrvikGIFani::cmdEditImageSeries_Click(int Index) {
    // Stop must get through while commands are held, otherwise running playback could not be ended
    // from here.
    if (CommandsHeld() && Index != SeriesStop) return;
    // A visible Stop button is taken as the sign that playback is running. Editing has to wait
    // until it has stopped, because the player and the edits share Preview.PlayerFrame.
    if (Index != SeriesAnimate && Index != SeriesStop && cmdEditImageSeries[SeriesStop].Visible())
        Preview.StopPlayback();
    // Undo and Close do not need a frame to work on, so they are let through with an empty list.
    if (Index != SeriesUndo && Index != SeriesClose && cboFrame.ListCount() < 1) return;
    switch (Index) {
    case SeriesBlankBefore: InsertBlankFrame(); break;
    case SeriesBlankAfter: InsertBlankFrameAfter(); break;
    case SeriesDuplicateBefore: DuplicateFrame(); break;
    case SeriesDuplicateAfter: DuplicateFrameAfter(); break;
    case SeriesEditSetting: RunEditSettingDialog(); break;
    case SeriesEditImage: RunEditImageDialog(); break;
    case SeriesLoadBefore: LoadFrameBefore(); break;
    case SeriesLoadAfter: LoadFrameAfter(); break;
    case SeriesDelete: DeleteFrame(); break;
    case SeriesReplace: ReplaceFrame(); break;
    case SeriesUndo:
        // The backup dates from the opening of the panel, so one Undo takes back the whole session
        // and not just the last step.
        if (basOrvikMain::FileExists(RestoreFilePath)) {
            SaveFramePosition();
            ReloadAnimation(RestoreFilePath, false);
            // The reload can change the number of frames, so the buttons and target lists that
            // depend on the count are set up again.
            SetShiftButtons();
            FillSeriesTargets();
            cmdEditImageSeries[SeriesUndo].SetEnabled(false);
            RestoreFramePosition();
            RebuildBackgrounds();
            if (cboFrame.ListCount() > 0) cboFrame.SetListIndex(0);
            Preview.DrawFilmThumbnails(1);
            PanelChangesPending = 0;
            cmdPaletteBrightenDarken[2].SetEnabled(false);
        } else {
            cmdEditImageSeries[SeriesUndo].SetEnabled(false);
            forms::MsgBox("Temporary file for restore missing.", forms::vbExclamation, BoxTitle);
        }
        break;
    case SeriesAnimate: Preview.StartPlayback(cmdEditImageSeries[SeriesAnimate], cmdEditImageSeries[SeriesStop]); break;
    case SeriesStop: Preview.StopPlayback(); break;
    case SeriesClose:
        basOrvikMain::DeleteWorkFile(RestoreFilePath);
        // The enabled Undo button stands for uncommitted changes here. Anyone who changes when it
        // is enabled also changes what Close commits.
        if (cmdEditImageSeries[SeriesUndo].Enabled()) {
            CommitAnimationChange();
        }
        ShowOperationPanel(GIFaniPanelMain);
        // The kept index may be -1, or past the end if the list has become shorter; the pattern is
        // then left as it is.
        if (SeriesKeptPattern >= 0 && SeriesKeptPattern < cboBgdPattern.ListCount())
            cboBgdPattern.SetListIndex(SeriesKeptPattern);
        break;
    default: break;
    }
}

// True means the limit is reached and the user has already been told, so the caller just returns.
// Either count at the limit is enough to refuse.
bool frmOrvikGIFani::SeriesAtFrameLimit() {
    if (cboFrame.ListCount() < clsGIF::MaxGIFFrames && cGIF->FramesCount() < clsGIF::MaxGIFFrames) return false;
    forms::MsgBox("Will exceed max number of frames allowed; " + std::to_string(clsGIF::MaxGIFFrames) + " being the limit.",
                  forms::vbOKOnly, BoxTitle);
    return true;
}

// The blank takes the current position and pushes the current frame back: with frame 3 selected,
// the blank becomes 3 and the old frame 3 becomes 4. FrameCountCache is kept by hand and must
// change together with cGIF.
void frmOrvikGIFani::InsertBlankFrame() {
    if (SeriesAtFrameLimit()) return;
    const int k = cboFrame.ListIndex() + 1;
    if (k == 1 && forms::MsgBox("Inserting first frame might affect backgound width and height, thus" + kCrLf +
                                    "possibly affecting subsequent frame.   Proceed still?",
                                forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
        return;
    cGIF->FrameInsertBlank(k, 0, 0);
    ++FrameCountCache;
    // Must precede AfterSeriesOperation, whose refresh redraws the film over these backgrounds.
    if (k == 1) RebuildBackgrounds();
    AfterSeriesOperation();
}

// With a frame selected the new position is at least 2, so the first frame stays in place and
// neither the warning nor new backgrounds are needed.
void frmOrvikGIFani::InsertBlankFrameAfter() {
    if (SeriesAtFrameLimit()) return;
    const int k = cboFrame.ListIndex() + 1;
    cGIF->FrameInsertBlank(k + 1, 0, 0);
    ++FrameCountCache;
    AfterSeriesOperation();
    // The refresh selects the frame held in Preview.PlayerFrame, so the step on to the inserted
    // frame has to come after it.
    cboFrame.SetListIndex(cboFrame.ListIndex() + 1);
}

void frmOrvikGIFani::DuplicateFrame() {
    if (SeriesAtFrameLimit()) return;
    const int k = cboFrame.ListIndex() + 1;
    cGIF->FrameInsertBlank(k, 0, 0);
    // Inserting at k has pushed the original to k + 1, so the copy runs backwards: for frame 3, a
    // blank goes in at 3 and is filled from 4. If the copy fails the blank frame remains, which is
    // why the count rises either way.
    if (!cGIF->FrameCopy(k + 1, k)) forms::MsgBox("Failed to duplicate the image.");
    ++FrameCountCache;
    AfterSeriesOperation();
}

void frmOrvikGIFani::DuplicateFrameAfter() {
    if (SeriesAtFrameLimit()) return;
    const int k = cboFrame.ListIndex() + 1;
    cGIF->FrameInsertBlank(k + 1, 0, 0);
    // Here the insertion is behind the original, which therefore still stands at k and is the
    // source.
    if (!cGIF->FrameCopy(k, k + 1)) forms::MsgBox("Failed to duplicate the image.");
    ++FrameCountCache;
    AfterSeriesOperation();
    cboFrame.SetListIndex(cboFrame.ListIndex() + 1);
}

void frmOrvikGIFani::DeleteFrame() {
    // The animation must keep at least one frame.
    if (cGIF->FramesCount() == 1) {
        forms::MsgBox("Not allowed to delete the only frame in file.", forms::vbOKOnly, BoxTitle);
        return;
    }
    const int k = cboFrame.ListIndex() + 1;
    if (k == 1 && forms::MsgBox("Deleting first frame might affect backgound width and height, thus" + kCrLf +
                                    "possibly affecting subsequent frame(s).  Proceed still?",
                                forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
        return;
    // If the last frame is deleted, the selection is pulled back by the refresh: deleting frame 5
    // of 5 leaves a count of 4, and RefreshFrameSeries lowers the player's frame from 5 to 4.
    cGIF->FrameDelete(k);
    --FrameCountCache;
    if (k == 1) RebuildBackgrounds();
    AfterSeriesOperation();
}

// Index 1 shifts the frame towards the end, the other button towards the start. The number of
// frames does not change, so FrameCountCache is left alone.
void frmOrvikGIFani::cmdShift_Click(int Index) {
    if (CommandsHeld()) return;
    if (cmdEditImageSeries[SeriesStop].Visible()) Preview.StopPlayback();
    if (cboFrame.ListCount() < 1) return;
    // A reference, not a copy: changing k moves the player's own frame number. RefreshFrameSeries
    // selects by that number, so the selection follows the shifted frame.
    int16_t& k = Preview.PlayerFrame;
    if (Index == 1) {
        if (cboFrame.ListIndex() == cboFrame.ListCount() - 1) {
            forms::MsgBox("Your are at the last frame.", forms::vbOKOnly, BoxTitle);
            return;
        }
        if (k == 1 && forms::MsgBox("Shifting first frame might affect subsequent ones." + kCrLf + kCrLf + "Proceed?" + kCrLf,
                                    forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return;
        cGIF->FrameMoveDown(k);
        // Shifting frame 2 of 5 down makes it frame 3, and k becomes 3 with it. The limit keeps k
        // within the list.
        k = int16_t(std::min(k + 1, cboFrame.ListCount()));
    } else {
        if (cboFrame.ListIndex() == 0) {
            forms::MsgBox("Your are at the first frame.", forms::vbOKOnly, BoxTitle);
            return;
        }
        // Frame 2 is the case to ask about, because moving it up makes it the first frame.
        if (k == 2 && forms::MsgBox("Shifting another frame to first frame might affect subsequent ones." + kCrLf + kCrLf +
                                        "Proceed?" + kCrLf,
                                    forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return;
        cGIF->FrameMoveUp(k);
        k = int16_t(std::max(k - 1, 1));
    }
    AfterSeriesOperation();
}

// The index picks the operation: 0 copy to, 1 copy from, 2 move to, 3 swap. Nothing is changed
// until the user has confirmed.
void frmOrvikGIFani::cmdEditImageSeriesCopy_Click(int Index) {
    if (CommandsHeld()) return;
    if (cmdEditImageSeries[SeriesStop].Visible()) Preview.StopPlayback();
    if (cboFrame.ListCount() < 1 || Index < 0 || Index > 3) return;
    const int current = cboFrame.ListIndex() + 1;
    const int chosen = int(basic::Val(cboEditSeries[Index].Text()));
    // Copy from turns the direction round. With frame 4 current and 2 chosen, Copy to copies 4
    // over 2, while Copy from copies 2 over 4.
    const int from = Index == 1 ? chosen : current;
    const int to = Index == 1 ? current : chosen;
    const std::string f = std::to_string(from), t = std::to_string(to);
    if (from == to) {
        forms::MsgBox("Cannot move/copy to the same frame", forms::vbOKOnly, BoxTitle);
        return;
    }
    const bool copy = Index <= 1, move = Index == 2;
    // A copy alters its target alone, so it matters only when that is frame 1. A move or a swap
    // affects both ends, so frame 1 at either end brings the stronger question.
    const bool first = copy ? to == 1 : (from == 1 || to == 1);
    std::string question;
    if (first) {
        const std::string op = copy ? "Copy from " + f + " to " + t : move ? "Move from " + f + " to " + t : "Swap " + f + " with " + t;
        const std::string warn = copy ? "Copying to first frame might affect subsequent ones."
                                 : move ? "Moving first frame might affect subsequent ones."
                                        : "Swapping first frame with another frame might affect subsequent ones.";
        question = op + "." + kCrLf + warn + kCrLf + kCrLf + "Proceed?" + kCrLf;
    } else {
        question = copy ? "Proceed to copy from " + f + " to " + t + "?"
                 : move ? "Proceed to move current frame from position " + f + " to position " + t + "?"
                        : "Proceed to swap current frame with " + t + "?";
    }
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return;
    const bool ok = copy ? cGIF->FrameCopy(from, to) : move ? cGIF->FrameMoveTo(from, to) : cGIF->FrameSwap(from, to);
    // A failed operation skips the refresh and leaves Undo and the pending mark as they were.
    if (ok) {
        AfterSeriesOperation();
    } else {
        forms::MsgBox(copy ? "Failed to copy from " + f + " to " + t + "."
                      : move ? "Failed to move from " + f + " to " + t + "."
                             : "Failed to swap " + f + " with " + t + ".",
                      forms::vbOKOnly, BoxTitle);
    }
}

// The common end of every successful change. Call it after cGIF and FrameCountCache are up to
// date. The refresh goes first, because the shift buttons and target lists read the refilled
// cboFrame; enabling Undo also makes Close commit.
void frmOrvikGIFani::AfterSeriesOperation() {
    RefreshFrameSeries();
    PanelChangesPending = -1;
    SetShiftButtons();
    FillSeriesTargets();
    cmdEditImageSeries[SeriesUndo].SetEnabled(true);
    ShowFileSize();
}

void frmOrvikGIFani::RefreshFrameSeries() {
    ShowCurrentInfo();
    Preview.FillFrameList();
    Preview.SetFilmScrollRange();
    Preview.DrawFilmThumbnails(1);
    int16_t& k = Preview.PlayerFrame;
    if (k <= 0) k = 1;
    // The list and the animation hold as many frames once the list is refilled.
    const int count = std::min<int>(cboFrame.ListCount(), cGIF->FramesCount());
    if (k > count) k = int16_t(count);
    if (k >= 1) {
        // Kept and put back around the selection, so that k holds the clamped number whatever
        // selecting an entry does to Preview.PlayerFrame.
        const int16_t keep = k;
        cboFrame.SetListIndex(k - 1);
        k = keep;
    }
    // Scrolls the film to k - 3, but not past the end of the bar. With a maximum of 10, frame 7
    // gives 4, and frame 15 gives 10 because 15 - 4 is already beyond it. Frames 1 to 4 need no
    // scrolling.
    if (k > 4) {
        if (k - 4 >= vsbFilm.Max()) vsbFilm.SetValue(vsbFilm.Max());
        else vsbFilm.SetValue(k - 3);
    }
    SetShiftButtons();
    FillFrameDataList();
    // Called directly, so the frame is shown without relying on the selection above to raise the
    // event.
    cboFrame_Click();
}

void frmOrvikGIFani::RebuildBackgrounds() {
    // The preview's backgrounds at the (possibly new) logical screen size; the film is redrawn by
    // the refresh that follows.
    Preview.MakeBackgrounds();
}
