// The Minimise panel: its options, the minimising of the animation and its undo.
#include "animation/frmOrvikGIFani.h"
#include "platform/basic/text.h"

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/win/files.h"

namespace {

using basic::kCrLf;

// Shrinks the loaded animation in memory according to the ticked options and reports its size
// before and after. Opening the panel writes a backup file; proceeding changes the shared clsGIF
// object directly, and undoing reloads that backup over it. The enabled states of the buttons
// carry the panel's state: Undo becomes enabled once a run has been made, and closing commits the
// change only while it still is. Proceed goes off after one run and comes back when the options
// are reset, by undoing or by opening the panel again.
void At(forms::Control& c, forms::PictureBox& box, int left, int top, int width, int height) {
    c.SetContainer(&box);
    c.Move(left, top, width, height);
}

}  // namespace

void frmOrvikGIFani::DesignMinimizePanel() {
    forms::PictureBox& box = picBuildMinimize;
    At(ckbRemoveUnusedPalette, box, 90, 30, 3900, 285);
    ckbRemoveUnusedPalette.SetCaption("Remove unused palette entries if any");
    At(ckbRemoveDuplicateEntries, box, 4050, 30, 3780, 285);
    ckbRemoveDuplicateEntries.SetCaption("Remove duplicate palette entries if any");
    At(ckbRemoveInterlace, box, 90, 330, 2160, 360);
    ckbRemoveInterlace.SetCaption("Remove interlace");
    At(ckbRemoveSlackTransparentAreas, box, 2310, 330, 3330, 360);
    ckbRemoveSlackTransparentAreas.SetCaption("Remove slack transparent areas");
    At(ckbRemoveComments, box, 5850, 330, 2070, 360);
    ckbRemoveComments.SetCaption("Remove comment");
    At(ckbLocalToGlobalPalette, box, 90, 720, 7800, 300);
    ckbLocalToGlobalPalette.SetCaption(
        "Change from local to global palette  (&& remove unused / duplicate entries if any)");
    At(lblMinimizedFileSize, box, 1830, 1080, 4185, 195);
    lblMinimizedFileSize.SetCaption("?");
    lblMinimizedFileSize.ForeColor = 0xC00000;  // red 0, green 0, blue 192

    static const char* const kCaptions[5] = {"Proceed", "Animate", "Stop", "Undo", "Close"};
    // Animate and Stop share the left position 2430, since they take turns being visible.
    static const int kLeft[5] = {960, 2430, 2430, 3900, 5370};
    for (int i = 0; i < 5; ++i) {
        At(cmdMinimize[i], box, kLeft[i], 1410, 1455, 435);
        cmdMinimize[i].SetCaption(kCaptions[i]);
        // The index is captured by value, so each handler keeps its own number after the loop has
        // ended.
        cmdMinimize[i].Click.Connect([this, i] { cmdMinimize_Click(i); });
    }
    // A visible Stop button is what the other methods here take as the sign that playback is
    // running, so it has to start hidden.
    cmdMinimize[2].SetVisible(false);
    cmdMinimize[3].SetEnabled(false);

    for (forms::CheckBox* c : {&ckbRemoveUnusedPalette, &ckbRemoveDuplicateEntries, &ckbRemoveInterlace,
                               &ckbRemoveSlackTransparentAreas, &ckbRemoveComments, &ckbLocalToGlobalPalette})
        c->Click.Connect([this] { MinimizeOption_Click(); });
}

// Playback ends even when there are no frames, but then the panel is not shown and no backup is
// written. The options are reset only once the backup is on disk, because UndoMinimize has nothing
// else to return to.
void frmOrvikGIFani::OpenMinimizePanel() {
    Preview.StopPlayback();
    if (FrameCountCache == 0) return;
    ShowOperationPanel(GIFaniPanelMinimize);
    forms::BusyPointer busy;
    if (WriteRestoreBackup()) {
        lblMinimizedFileSize.SetCaption("");
        cmdMinimize[3].SetEnabled(false);
        ResetMinimizeOptions();
    } else {
        // The pointer is put back before the message box, as the busy object would otherwise hold
        // it until the method ends.
        busy.Restore();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
    }
}

// Clears the ticks and then enables the boxes by what the animation contains. It runs on opening
// and again after an undo, when the reloaded animation may once more have local palettes,
// interlacing or transparency that a run had removed.
void frmOrvikGIFani::ResetMinimizeOptions() {
    for (forms::CheckBox* c : {&ckbRemoveUnusedPalette, &ckbRemoveDuplicateEntries, &ckbRemoveInterlace,
                               &ckbRemoveSlackTransparentAreas, &ckbRemoveComments, &ckbLocalToGlobalPalette})
        c->SetValue(forms::vbUnchecked);
    ckbRemoveUnusedPalette.SetEnabled(true);
    ckbRemoveDuplicateEntries.SetEnabled(true);
    ckbRemoveComments.SetEnabled(true);
    ckbLocalToGlobalPalette.SetEnabled(AnyLocalPalette != 0);
    ckbRemoveInterlace.SetEnabled(AnyInterlaced != 0);
    ckbRemoveSlackTransparentAreas.SetEnabled(AnyTransparency != 0);
    // Three of the boxes are always enabled, so Proceed always is.
    cmdMinimize[0].SetEnabled(true);
}

// A changed option only ends playback, by the same route as the Stop button. The ticks themselves
// are read when Proceed is pressed.
void frmOrvikGIFani::MinimizeOption_Click() {
    if (cmdMinimize[2].Visible()) cmdMinimize_Click(2);
}

void frmOrvikGIFani::cmdMinimize_Click(int Index) {
    // The minimisation yields at every progress step; clicks that arrive meanwhile (or during
    // another run's yield) are dropped so that a second Proceed, an Undo or a Close cannot run
    // inside the first.
    if (CommandsHeld() && Index != 2) return;
    // The numbers follow the captions in DesignMinimizePanel: 0 Proceed, 1 Animate, 2 Stop, 3
    // Undo, 4 Close. Stop passes the test above even while commands are held, so the other methods
    // can call this one with 2 to end playback.
    switch (Index) {
        case 0:
            ProceedMinimize();
            break;
        case 1:
            Preview.StartPlayback(cmdMinimize[1], cmdMinimize[2]);
            break;
        case 2:
            Preview.StopButton_Click(cmdMinimize[1], cmdMinimize[2]);
            break;
        case 3:
            UndoMinimize();
            break;
        case 4:
            CloseMinimizePanel();
            break;
        default:
            break;
    }
}

void frmOrvikGIFani::ProceedMinimize() {
    if (cmdMinimize[2].Visible()) cmdMinimize_Click(2);
    const bool anyTicked = ckbRemoveUnusedPalette.Value() || ckbRemoveDuplicateEntries.Value() ||
                           ckbRemoveInterlace.Value() || ckbRemoveSlackTransparentAreas.Value() ||
                           ckbRemoveComments.Value() || ckbLocalToGlobalPalette.Value();
    if (!anyTicked) {
        forms::MsgBox(std::string("No minimizing option selected yet.") + kCrLf + kCrLf, forms::vbOKOnly, BoxTitle);
        return;
    }
    std::string question;
    // The warning about duplicates replaces the general question, so one confirmation is asked
    // whichever boxes are ticked.
    if (ckbRemoveDuplicateEntries.Value() != forms::vbUnchecked)
        question = std::string("You have selected Remove Duplicate Palette Entries If Any.  ") +
                   "Please be reminded that in an extremely rare case the duplicate entries if any may " +
                   "include the transparent color. If you have such a sloppy file, it is advisable to modify " +
                   "the non-transparent color entry through View/Edit Palette function instead." + kCrLf + kCrLf +
                   "Proceed still?";
    else
        question = "Proceed to minimize file size per options selected?";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return;

    // Raised only after the question is answered, so the early returns above have nothing to
    // reset. It stays up through the run, the event handling and the measuring.
    WindowBusy = -1;
    lblMinimizedFileSize.SetCaption("");
    SaveFramePosition();
    MinimizeAnimation();  // whatever it changed stays, even after a failure: the size below tells
    LetEventsRun();

    const int64_t n = MeasureSavedSize("");
    // A negative result means that no size could be measured and shows as "?"; 1234567 shows as
    // 1,234,567.
    const std::string newSize = n >= 0 ? basic::Format(double(n), "#,#0") : "?";
    lblMinimizedFileSize.SetCaption("Orig file size:  " + basic::Format(basic::Val(FileSizeText), "#,#0") +
                                    "       New:  " + newSize + " bytes");
    WindowBusy = 0;

    // The frame list is rebuilt before the position saved ahead of the run is restored, because
    // the rebuilding would otherwise undo the restored selection.
    Preview.FillFrameList();
    Preview.MakeBackgrounds();
    cmdMinimize[0].SetEnabled(false);
    cmdMinimize[3].SetEnabled(true);
    RestoreFramePosition();
    ShowCurrentInfo();
    PanelChangesPending = -1;
}

// Applies the steps in a fixed order: normalise, move local palettes to the global one, drop
// unused entries, drop duplicates, trim transparent areas, clear interlacing, clear the comment
// and rebuild the masks. A false result can come after some steps have already changed the
// animation.
bool frmOrvikGIFani::MinimizeAnimation() {
    const bool toGlobal = ckbLocalToGlobalPalette.Value() != forms::vbUnchecked;
    const bool unused = ckbRemoveUnusedPalette.Value() != forms::vbUnchecked;
    const bool duplicates = ckbRemoveDuplicateEntries.Value() != forms::vbUnchecked;
    const bool slack = ckbRemoveSlackTransparentAreas.Value() != forms::vbUnchecked;
    const bool interlace = ckbRemoveInterlace.Value() != forms::vbUnchecked;
    const bool comment = ckbRemoveComments.Value() != forms::vbUnchecked;
    if (!(toGlobal || unused || duplicates || slack || interlace || comment)) return false;
    // A step runs only if its box is both ticked and enabled. The comment box needs no such test,
    // as ResetMinimizeOptions never disables it.
    const bool runToGlobal = toGlobal && ckbLocalToGlobalPalette.Enabled();
    const bool runUnused = unused && ckbRemoveUnusedPalette.Enabled();
    const bool runDuplicates = duplicates && ckbRemoveDuplicateEntries.Enabled();
    const bool runSlack = slack && ckbRemoveSlackTransparentAreas.Enabled();
    const bool runInterlace = interlace && ckbRemoveInterlace.Enabled();

    clsGIF& g = *cGIF;
    bool result = false;
    {
        forms::BusyPointer busy;
        ShowStatusProgress(true);
        auto progress = [this](int percent) {
            ShowProgressPercent(percent, true);
        };
        auto removeUnused = [&] {
            // The global palette and the local ones are cleaned separately; frames that draw with
            // the global palette are passed over in the loop.
            if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
            for (int f = 1; f <= FrameCountCache; ++f)
                if (g.LocalPaletteUsed(f)) g.RemoveUnusedLocalEntries(f);
        };

        const bool normalised = g.NormalizePaletteData();
        bool stopped = !normalised;
        bool movedAll = false;
        if (!stopped && runToGlobal) {
            // Unused entries go first, so that fewer colours compete for the 256 places of the
            // global palette.
            if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
            for (int f = 1; f <= FrameCountCache; ++f)
                if (g.LocalPaletteUsed(f)) g.RemoveUnusedLocalEntries(f);
            // Counted before the conversion, which changes what LocalPaletteUsed reports. With 5
            // counted and 3 moved, the message says 3 out of 5 and the remaining steps are
            // skipped; with none counted, a result of 0 passes as complete.
            int counted = 0;
            for (int f = 1; f <= g.FramesCount(); ++f)
                if (g.LocalPaletteUsed(f)) ++counted;
            const int moved = g.LocalToGlobalPalettes();
            if (moved < counted) {
                busy.Restore();
                std::string text = moved > 0 ? "Converted " + std::to_string(moved) + " frames only, out of " +
                                                   std::to_string(counted) +
                                                   " local frames (as colors involved exceed 256)."
                                             : std::string("Failed to convert any local palette to global.");
                forms::MsgBox(text + kCrLf + "(You might wish to run Optimize/Change BPP function)", forms::vbOKOnly,
                              BoxTitle);
                stopped = true;
            } else {
                // Turns off the separate palette cleaning below, including the one ahead of the
                // slack areas.
                movedAll = true;
            }
        }
        if (!stopped) {
            // The percentages are fixed marks between the steps, not measured progress.
            progress(30);
            if (runUnused && !movedAll) removeUnused();
            progress(50);
            if (runDuplicates && !movedAll) {
                if (g.GlobalPaletteExists()) g.RemoveDuplicateGlobalEntries();
                for (int f = 1; f <= FrameCountCache; ++f)
                    if (g.LocalPaletteUsed(f)) g.RemoveDuplicateLocalEntries(f);
            }
            progress(60);
            if (runSlack) {
                // Ticking the slack option alone therefore still removes unused palette entries,
                // unless the palettes have just been moved to the global one.
                if (!movedAll) removeUnused();
                g.RemoveSlackTransparentAreas();
            }
            progress(85);
            if (runInterlace)
                for (int f = 1; f <= g.FramesCount(); ++f) g.FrameInterlaced(f, false);
            if (comment) g.CommentText("");
            progress(90);
            progress(100);
            // The masks are rebuilt last, after the steps that can alter palette indices and frame
            // areas, and their outcome alone decides the result here.
            result = g.Remask_All_Frames();
        }
        ShowStatusProgress(false);
    }
    LetEventsRun();
    return result;
}

// The backup is reloaded but not deleted, so another Proceed and Undo can use the same file.
// Resetting the options enables Proceed again, and the pending mark is cleared because the
// animation is back at the state in which the panel was opened.
void frmOrvikGIFani::UndoMinimize() {
    if (cmdMinimize[2].Visible()) cmdMinimize_Click(2);
    SaveFramePosition();
    if (basOrvikMain::FileExists(RestoreFilePath)) {
        ReloadAnimation(RestoreFilePath, false);
        Preview.MakeBackgrounds();
        RestoreFramePosition();
        ShowCurrentInfo();
        lblMinimizedFileSize.SetCaption("");
        cmdMinimize[3].SetEnabled(false);
        ResetMinimizeOptions();
        PanelChangesPending = 0;
        cmdPaletteBrightenDarken[2].SetEnabled(false);
    } else {
        cmdMinimize[3].SetEnabled(false);
        forms::MsgBox("Temporary file for restore missing.", forms::vbExclamation, BoxTitle);
    }
}

// Removes the backup and commits the change if Undo is still enabled. After an undo that button is
// off, so closing then commits nothing.
void frmOrvikGIFani::CloseMinimizePanel() {
    if (cmdMinimize[2].Visible()) cmdMinimize_Click(2);
    lblMinimizedFileSize.SetCaption("");
    if (!RestoreFilePath.empty() && basOrvikMain::FileExists(RestoreFilePath))
        basOrvikMain::DeleteWorkFile(RestoreFilePath);
    if (cmdMinimize[3].Enabled()) {
        CommitAnimationChange();
    }
    ShowOperationPanel(GIFaniPanelMain);
}
