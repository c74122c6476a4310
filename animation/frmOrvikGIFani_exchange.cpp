// The work-file exchange with the superimpose / add-background dialog, the palette editor and
// the colour-depth dialog; the panels' undo backup; the reload both end in.
#include <memory>
#include <string>

#include "animation/frmOrvikGIFani.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/win/files.h"

namespace {

using basic::kCrLf;

// What tells the three exchanges apart: the name the dialog is opened under and its work file's
// name inside TempFolder.
struct DialogFacts {
    const char* form;
    const char* workFile;
};

// The returned pointer refers into keep, so keep must outlive its use and stay unchanged
// meanwhile. Without a comment the result is an empty string, not null.
const char* SaveCommentOf(clsGIF& g, std::string& keep) {
    keep = g.hasComment() ? g.CommentText() : std::string();
    return keep.c_str();
}

}  // namespace

void frmOrvikGIFani::RunBlendDialog(BlendMode inMode) { RunWorkFileExchange(WorkFileDialog::Blend, inMode); }
void frmOrvikGIFani::RunEditPaletteDialog() { RunWorkFileExchange(WorkFileDialog::EditPalette); }
void frmOrvikGIFani::RunChangeBPPDialog() { RunWorkFileExchange(WorkFileDialog::ChangeBPP); }

// Saves the animation to a work file, lets the dialog change that file, and reloads it if the
// dialog reports a change. The animation in memory is not replaced until the reload has succeeded,
// so a failed save or reload loses nothing.
void frmOrvikGIFani::RunWorkFileExchange(WorkFileDialog inDialog, BlendMode inBlendMode) {
    using namespace basOrvikMain;
    if (FrameCountCache < 1 || !cGIF) return;
    Preview.StopPlayback();
    const bool blend = inDialog == WorkFileDialog::Blend, palette = inDialog == WorkFileDialog::EditPalette;
    DialogFacts facts{"frmOrvikGIFaniChangeBPP", "tmpChangeBPP.tmp"};
    if (blend)
        facts = {"frmOrvikGIFaniSupImpOrAddBkgd", "tmpBlendIn.tmp"};
    else if (palette)
        facts = {"frmOrvikGIFaniEditPalette", "tmpEditPalette.tmp"};
    if (!palette && IsFormLoaded(facts.form)) return;

    WindowBusy = -1;
    auto busy = palette ? nullptr : std::make_unique<forms::BusyPointer>();
    SaveFramePosition();
    const std::string workFile = TempFolder + facts.workFile;
    bool saved = false;
    try {
        // Owns the text behind the pointer SaveCommentOf returns; it lives until the end of the
        // try block, beyond the Save call.
        std::string comment;
        saved = cGIF->Save(workFile, 0, SaveCommentOf(*cGIF, comment));
    } catch (...) {
        saved = false;
    }
    WindowBusy = 0;
    if (!saved) {
        // The busy pointer is dropped before the message, so the user answers it with the normal
        // one.
        busy.reset();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
        return;
    }
    if (palette) {
        if (IsFormLoaded(facts.form)) return;
        busy = std::make_unique<forms::BusyPointer>();
    }

    // The superimpose dialog starts at no frame of the window's; the other two start at the
    // current frame and film position.
    BlendRequest blendRequest;
    WorkFileRequest toolRequest;
    // The common fields are filled through the base reference, but the call below passes the
    // concrete object, so the blend dialog also receives its mode.
    WorkFileRequest& request = blend ? blendRequest : toolRequest;
    blendRequest.mode = inBlendMode;
    request.workFile = workFile;
    // Frames are numbered from 1 and list entries from 0: the third entry has index 2 and gives
    // frame 3.
    request.frame = int16_t(cboFrame.ListIndex() + 1);
    request.filmPosition = int16_t(vsbFilm.Value());
    const bool shown =
        blend ? ShowAnimationDialog(facts.form, blendRequest) : ShowAnimationDialog(facts.form, toolRequest);
    if (!palette) busy.reset();

    if (shown && request.changed) {
        // Measured before the reload and while the work file still exists, since it is deleted at
        // the end of this method. A negative length leaves the size text alone.
        const int64_t length = win::FileLength(workFile);
        if (ReloadAnimation(workFile, blend)) {
            if (length >= 0) FileSizeText = std::to_string(length);
            if (palette) {
                if (request.paletteEdited) {
                    busy.reset();
                    if (forms::MsgBox(std::string("Since you have edited the palette, proceed to check and remove") +
                                          kCrLf + "unused/duplicate entries in palette if any?" + kCrLf,
                                      forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbYes) {
                        forms::BusyPointer cleaning;
                        // Cleanup runs on the reloaded animation, global palette first, then each
                        // frame that has a local one. Removing entries can shift colour indexes,
                        // so the masks of all frames are renewed once at the end.
                        if (cGIF->GlobalPaletteExists()) {
                            cGIF->RemoveUnusedGlobalEntries();
                            cGIF->RemoveDuplicateGlobalEntries();
                        }
                        for (int i = 1; i <= cGIF->FramesCount(); ++i) {
                            if (!cGIF->LocalPaletteUsed(i)) continue;
                            cGIF->RemoveUnusedLocalEntries(i);
                            cGIF->RemoveDuplicateLocalEntries(i);
                        }
                        cGIF->Remask_All_Frames();
                    }
                }
                busy = std::make_unique<forms::BusyPointer>();
                // ReloadAnimation filled the list before any cleanup, so it is filled again from
                // the final state.
                Preview.FillFrameList();
            }
            RestoreFramePosition();
            CommitAnimationChange();
        }
    }
    // Reached after an unchanged dialog, a failed reload and a success alike, so the work file
    // does not outlive the exchange.
    if (win::FileExists(workFile)) win::DeleteFile(workFile);
}

// Loads into a separate clsGIF and swaps the contents in only when the load gave GIF_OK and at
// least one frame. An exception counts as GIF_LoadFailed, so every failure takes the one path that
// keeps the old animation.
bool frmOrvikGIFani::ReloadAnimation(const std::string& inPath, bool inRebuild) {
    auto fresh = std::make_unique<clsGIF>();
    int32_t code = GIF_LoadFailed;
    try {
        code = fresh->LoadFromGIFFile(inPath);
    } catch (...) {
        code = GIF_LoadFailed;
    }
    LetEventsRun();
    // A file can load without error and still hold no frame; it gets its own code here so that the
    // message names that cause.
    if (code == GIF_OK && fresh->FramesCount() < 1) code = GIF_NoFrame;
    if (code != GIF_OK) {
        // The animation in memory is all the user has of the unsaved work: keep it.
        forms::MsgBox("Failed to reload the animation; it is kept as it was." + std::string(kCrLf) +
                          clsGIF::ErrMessageText(code),
                      forms::vbOKOnly | forms::vbExclamation, BoxTitle);
        return false;
    }
    // The contents are exchanged and the cGIF object itself stays. fresh now carries the former
    // animation, which is released before the thumbnails and backgrounds are built.
    cGIF->SwapAnimation(*fresh);
    fresh.reset();
    // The cached count and the palette snapshot are renewed first, because the drawing steps that
    // follow must not work with the former animation's values.
    FrameCountCache = cGIF->FramesCount();
    SnapshotPalettes();
    Preview.FillFrameList();
    if (fraOperation[4].Visible() || inRebuild) Preview.MakeBackgrounds();
    ShowCurrentInfo();
    picFilm.BackColor = FilmBackColor;
    picFilm.Cls();
    Preview.DrawFilmThumbnails(1);
    // Calls the selection handler directly, so the window is brought up to date even if the
    // selected index did not change.
    cboFrame_Click();
    cmdGIFaniMain[MainAnimate].SetVisible(true);
    cmdGIFaniMain[MainStop].SetVisible(false);
    return true;
}

// Writes the undo file that the panels rely on. A caller may change the animation only on true;
// false means there is no backup, either without an animation or after a failed save, and only the
// failed save shows a message.
bool frmOrvikGIFani::WriteRestoreBackup() {
    Preview.StopPlayback();
    if (!cGIF) return false;
    forms::BusyPointer busy;
    bool ok = false;
    try {
        std::string comment;
        ok = cGIF->Save(RestoreFilePath, 0, SaveCommentOf(*cGIF, comment));
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        busy.Restore();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
    }
    return ok;
}
