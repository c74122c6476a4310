// Panel 0: the twenty main buttons, the frame writer with its extraction commands, frame
// differences, the copy to the clipboard, the browser preview and the hand-back of a frame.
#include <algorithm>
#include <cstdio>
#include <string>

#include "animation/frmOrvikGIFani.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "platform/forms/menu.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/win/files.h"
#include "platform/win/system.h"

namespace {

using basic::kCrLf;

// A row's position in the table is the index of its button, used by both DesignMainPanel and
// cmdGIFaniMain_Click. Reordering rows would put captions on the wrong commands.
struct ButtonPlace {
    int left, top, width;
    const char* caption;  // no pictures yet: a short word stands for the button's picture
    const char* tip;
};

// Twips inside picMain; every button is 495 high.
const ButtonPlace kMainButtons[20] = {
    {30, 720, 1320, "Select", "Select current frame and exit animated GIF screen"},
    {1350, 720, 1320, "Extract", "Extract and save selected frame"},
    {2670, 720, 1320, "Extract all", "Extract and save all frames to individual files"},
    {3990, 720, 1320, "Superimpose", "Superimpose image (at selected position on frames)"},
    {5310, 720, 1320, "Background", "Add background to frames"},
    {6630, 720, 1320, "Edit image",
     "Edit image of current frame (if to avail Undo on return, run Edit Image Series instead)"},
    {30, 1410, 1320, "Resize", "Resize all frame series and/or background screen sizes"},
    {1350, 1410, 1320, "Minimize", "Reduce file size by chanigng from local to global palette  etc"},
    {2670, 1410, 1320, "Colors", "Optimize, change BPP or set max No. of colors used"},
    {3990, 1410, 1320, "Settings", "Change frame settings"},
    {5310, 1410, 1320, "Palette", "View / edit palette"},
    {6630, 1410, 1320, "Frames", "Edit/add/duplicate/delete/copy/move/swap.... frame images"},
    {1650, 30, 345, "C", "Copy current frame to clipboard  (at frame size)"},
    {1995, 30, 345, "D", "Extract frame diff (to prev frame) and save to individual files"},
    {2340, 30, 345, "B", "Animate in Internet Exploer"},
    {2670, 30, 1320, "Large", "Animate in program window - larger screen  (loop per setting)"},
    {3990, 30, 1335, "Animate", "Animate in program window  (loop continuously)"},
    {3990, 30, 1320, "Stop", "Stop animation"},
    {5310, 30, 1320, "Save", "Save to file"},
    {6630, 30, 1320, "Exit", "Exit (end animated GIF session)"},
};

// "01" .. "09", then "10" .. "120".
std::string FrameNumberText(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Adds a slash only when needed: "/a" and "/a/" both give "/a/x.gif". An empty folder would give
// "/x.gif", and the extraction commands return before that can happen.
std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// An empty path or an absent file is passed over, and the result of the deletion is not looked at,
// so cleaning up cannot turn a finished extraction into a failed one.
void DeleteIfPresent(const std::string& path) {
    if (!path.empty() && win::FileExists(path)) win::DeleteFile(path);
}

// Fills [0, w) x [0, h) of a bitmap's context with a colour (red in the low byte).
void FillColour(clsDIB& dib, uint32_t colour) {
    // The mask drops the top byte, which also keeps the value non-negative when it becomes an
    // int32_t.
    basOrvikMain::FillRectRGB(dib.DIBhDC(), 0, 0, dib.DIBWidth(), dib.DIBHeight(), int32_t(colour & 0xFFFFFF));
}

}  // namespace

// ---- the panel ----

void frmOrvikGIFani::DesignMainPanel() {
    // Each handler captures its own copy of i, so a button keeps reporting its own index after the
    // loop has ended.
    for (int i = MainSelect; i <= MainExit; ++i) {
        const ButtonPlace& p = kMainButtons[i];
        forms::CommandButton& b = cmdGIFaniMain[i];
        b.SetContainer(&picMain);
        b.Move(p.left, p.top, p.width, 495);
        b.SetCaption(p.caption);
        b.SetToolTipText(p.tip);
        b.Click.Connect([this, i] { cmdGIFaniMain_Click(i); });
    }
    // Stop lies at the same place as Animate, so only one of the two should be visible; Stop
    // starts hidden. StartPlayback is handed both buttons.
    cmdGIFaniMain[MainStop].SetVisible(false);

    ckbSaveAsTransparent.SetContainer(&picMain);
    ckbSaveAsTransparent.Move(30, 90, 1185, 195);
    ckbSaveAsTransparent.SetCaption("Transparent");
    ckbSaveAsTransparent.SetToolTipText("Apply transparent for Select or Extract");
    ckbSaveAsTransparent.SetValue(0);

    ckbAtFullFrameSize.SetContainer(&picMain);
    ckbAtFullFrameSize.Move(30, 360, 1245, 195);
    ckbAtFullFrameSize.SetCaption("Uniform size");
    ckbAtFullFrameSize.SetToolTipText("Uniform size for Select or Extract");
    // Ticked at the start, so Select and the Extract commands work at the background size unless
    // the user changes it.
    ckbAtFullFrameSize.SetValue(1);
    for (forms::CheckBox* c : {&ckbSaveAsTransparent, &ckbAtFullFrameSize}) c->BackColor = forms::vbButtonFace;
}

// Dispatches the main buttons by index. Without an animation or frames only Save gets past the
// checks, because it merely passes the click on to cmdGIFaniSave.
void frmOrvikGIFani::cmdGIFaniMain_Click(int Index) {
    if (CommandsHeld()) return;
    basOrvikMain::CloseFloatingForms();
    if ((!cGIF || cGIF->FramesCount() == 0) && Index != MainSave) return;
    // Cleared before the dispatch, so a panel opened below starts with no changes pending.
    PanelChangesPending = 0;
    switch (Index) {
    case MainSelect: SelectFrameAndExit(); break;
    case MainExtract: ExtractCurrentFrame(); break;
    case MainExtractAll: ExtractAllFrames(); break;
    case MainSuperimpose: RunBlendDialog(BlendMode::Superimpose); break;
    case MainBackground: RunBlendDialog(BlendMode::Background); break;
    case MainEditImage:
        Preview.StopPlayback();
        RunEditImageDialog();
        break;
    case MainResize: OpenResizePanel(); break;
    case MainMinimize: OpenMinimizePanel(); break;
    case MainColors: RunChangeBPPDialog(); break;
    case MainSettings: OpenSettingsPanel(); break;
    case MainPalette: RunEditPaletteDialog(); break;
    case MainFrames: OpenFrameSeriesPanel(); break;
    case MainCopyFrame: CopyFrameToClipboard(); break;
    case MainFrameDiffs: ExtractFrameDiffs(); break;
    case MainInBrowser: AnimateInBrowser(); break;
    case MainLargeScreen:
        Preview.StopPlayback();
        // Returning here, unlike break, also skips the event run at the end of the method.
        if (FrameCountCache == 0) return;
        ShowAnimationDialog("frmOrvikGIFaniAnimateLargeScn");
        break;
    case MainAnimate:
        Preview.StartPlayback(cmdGIFaniMain[MainAnimate], cmdGIFaniMain[MainStop]);
        if (FrameCountCache <= 1) return;
        break;
    case MainStop:
        Preview.StopPlayback();
        if (FrameCountCache <= 1) return;
        break;
    case MainSave:
        // The Save command belongs to the file commands; its tool-bar button runs it.
        cmdGIFaniSave.DoClick();
        break;
    case MainExit:
        // The Exit command is the file menu's "E&xit" item.
        for (forms::Control* c : Controls()) {
            auto* m = dynamic_cast<forms::Menu*>(c);
            if (m && m->Caption() == "E&xit") {
                m->DoClick();
                break;
            }
        }
        break;
    default: return;
    }
    // Select and Exit can unload the window, so events are run only if it is still loaded.
    if (Loaded()) LetEventsRun();
}

// ---- the frame writer ----

bool frmOrvikGIFani::ExtractFrameToGIF(const std::string& inPath, int inFrame, bool inUniformSize,
                                       bool inTransparent) {
    // The frame is drawn on a 32-bit surface, cut to 256 colours, passed through a scratch bitmap
    // and a scratch GIF, then put into a one-frame clsGIF that is saved to inPath. ScratchDIB and
    // cPAL are shared members, so whatever they held before is lost.
    if (!cGIF || !ScratchDIB || !cPAL || !cPalDither) return false;
    if (inFrame < 1 || inFrame > cGIF->FramesCount()) return false;
    // One path serves twice, first for the bitmap and then for the GIF that overwrites it.
    // ExtractFrameDiffs uses the same name, so the two must not run at the same time.
    const std::string scratch = basOrvikMain::TempFolder + "xxGIF256.bmp";
    bool ok = false;
    try {
        const bool frameTransparent = cGIF->FrameUseTransparentColor(inFrame);
        const uint32_t transpColour = cGIF->FrameTransparentColor(inFrame);
        // Starts as the opposite of the caller's wish and is also set further down when the
        // transparent colour cannot be found in the new palette.
        bool forceOpaque = !inTransparent;
        const int32_t w = inUniformSize ? cGIF->BgdWidth() : cGIF->FrameWidth(inFrame);
        const int32_t h = inUniformSize ? cGIF->BgdHeight() : cGIF->FrameHeight(inFrame);
        // Each failed step throws to the catch below instead of returning, so the cleanup after it
        // runs in every case.
        if (w < 1 || h < 1 || !ScratchDIB->CreateBlankDIB(w, h, 32, 0xFFFFFF)) throw 0;
        // The transparent areas are always painted in the transparent colour, so that a
        // "Transparent" extraction finds that colour again instead of the surface's white.
        if (frameTransparent && inUniformSize) FillColour(*ScratchDIB, transpColour);
        // Take a 50 x 40 frame at (30, 20) on a 200 x 100 background. Uniform size gives a 200 x
        // 100 picture with the frame in its place; otherwise the surface is 50 x 40, and drawing
        // at (-30, -20) brings the frame's corner to (0, 0).
        if (inUniformSize)
            cGIF->FrameDraw(ScratchDIB->DIBhDC(), inFrame, 0, 0, frameTransparent, true);
        else
            cGIF->FrameDraw(ScratchDIB->DIBhDC(), inFrame, -cGIF->FrameLeft(inFrame), -cGIF->FrameTop(inFrame),
                            frameTransparent, true);

        // The palette is taken from the drawn surface and must exist before the dithering, which
        // maps the pixels onto it.
        cPAL->CreatePalette256(*ScratchDIB, 256);
        if (!cPalDither->DitherToPalette256(*ScratchDIB, *cPAL, true)) throw 0;
        if (!ScratchDIB->Save_DIB_To_File_Paletted(scratch, *ScratchDIB, *cPAL, *cPalDither, 8)) throw 0;
        // Read back upright: bottom-up reading turns the picture over, and the GIF writer
        // keeps the bitmap's own row order.
        if (!ScratchDIB->CreateDIBFromFile(scratch, false, false)) throw 0;
        // From here the scratch path holds a GIF. The bitmap has to be back in ScratchDIB by now,
        // since this write replaces it.
        if (!cGIF->SaveGIFFrom_BPP8_DIB(scratch, *ScratchDIB, *cPAL, frameTransparent, -1, false, "")) throw 0;

        clsGIF one;
        // The blank frame sets up a new animation of w x h, and its image is then replaced by the
        // scratch GIF.
        if (!one.FrameInsertBlank(1, w, h)) throw 0;
        if (!one.FrameReplaceImage(scratch, 1)) throw 0;
        // Only a frame that has a transparent colour comes through here; for others inTransparent
        // makes no difference.
        if (frameTransparent) {
            int16_t r = 0, g = 0, b = 0;
            // The new palette has its own numbering, so the old index is of no use: the colour at,
            // say, index 12 may now be entry 3. The colour is looked up in the frame's palette and
            // searched for by its RGB values.
            cGIF->LocalPaletteR_G_B_Get(inFrame, cGIF->FrameTransparentColorIndex(inFrame), r, g, b);
            int match = -1;
            const int count = std::min<int32_t>(cPAL->MaxCount(), 256);
            // Only an exact match counts and the first one wins. The limit of 256 keeps k within
            // the uint8_t index.
            for (int k = 0; k < count && match < 0; ++k)
                if (cPAL->rgbR(uint8_t(k)) == r && cPAL->rgbG(uint8_t(k)) == g && cPAL->rgbB(uint8_t(k)) == b) match = k;
            if (match < 0) {
                // With no entry to mark as transparent, the picture is saved opaque even if
                // transparency was asked for.
                forceOpaque = true;
            } else {
                one.FrameUseTransparentColor(1, true);
                one.FrameTransparentColorIndex(1, uint8_t(match));
                // Moves the matching entry to the front, because the lines below set index 0 as
                // the transparent one. A match already at 0 needs no move.
                if (match != 0) one.MoveLocalTransparentEntry(1, 0);
                one.FrameMask(1, 0);
            }
            // Runs whether or not a match was found. The frame ends up transparent only if the
            // caller asked for it and the colour was found.
            one.FrameTransparentColorIndex(1, 0);
            one.FrameUseTransparentColor(1, !forceOpaque);
            if (forceOpaque) one.FrameMask(1, 0);
        }
        ok = one.Save(inPath, 1, "");
    } catch (...) {
        ok = false;
    }
    // Reached after success and failure alike, so the shared surface and palette do not keep this
    // frame's data and the scratch file does not stay behind.
    ScratchDIB->ClearUp();
    DeleteIfPresent(scratch);
    cPAL->ClearUp();
    return ok;
}

// ---- frame differences ----

void frmOrvikGIFani::MakeFrameDiff(int inFrame) {
    if (!ScratchDIB) return;
    // Emptied before the checks, so an early return leaves no bitmap in ScratchDIB.
    // ExtractFrameDiffs takes a null DIBhDIB as the sign that no difference was made.
    ScratchDIB->ClearUp();
    if (!cGIF || inFrame < 1 || inFrame > cGIF->FramesCount()) return;
    const int32_t w = cGIF->BgdWidth(), h = cGIF->BgdHeight();
    if (w < 1 || h < 1 || !ScratchDIB->CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
        ScratchDIB->ClearUp();
        return;
    }
    // The first frame has no predecessor to compare with, so it is drawn whole.
    if (inFrame == 1) {
        cGIF->FrameDraw(ScratchDIB->DIBhDC(), 1, 0, 0, true, true);
        return;
    }
    // Both frames are drawn at background size on surfaces of their own, so the same x and y mean
    // the same place whatever each frame's offset.
    clsDIB a, b;
    if (!a.CreateBlankDIB(w, h, 32, 0xFFFFFF) || !b.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
        ScratchDIB->ClearUp();
        return;
    }
    cGIF->FrameDraw(a.DIBhDC(), inFrame - 1, 0, 0, true, true);
    cGIF->FrameDraw(b.DIBhDC(), inFrame, 0, 0, true, true);
    PixelView pa, pb, pr;
    MapDIBPixels(pa, a);
    MapDIBPixels(pb, b);
    MapDIBPixels(pr, *ScratchDIB);
    for (int y = 0; y < pr.Count2(); ++y) {
        const uint32_t* ra = pa.Row(y);
        const uint32_t* rb = pb.Row(y);
        uint32_t* rr = pr.Row(y);
        // Only the 24 colour bits are compared, and the top byte of the result is kept. Where the
        // previous frame has 0xFF0000 and this one 0x00FF00, the result takes 0x00FF00; where they
        // agree, it stays white.
        for (int x = 0; x < pr.Count1(); ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) rr[x] = (rr[x] & 0xFF000000u) | (rb[x] & 0xFFFFFF);
    }
    // The views are released before a and b go out of scope and before the caller works on
    // ScratchDIB, so none still refers to their pixels.
    pa.Detach();
    pb.Detach();
    pr.Detach();
}

// ---- the commands ----

void frmOrvikGIFani::SelectFrameAndExit() {
    Preview.StopPlayback();
    if (FrameCountCache == 0 || !cGIF || cGIF->FramesCount() == 0) return;
    // The question is asked only when neither the animation nor a palette has changes. With
    // changes, the method goes straight on to the extraction and to Unload, which can still be
    // declined.
    if (!AnimationChanged && !PaletteChangesPending) {
        if (forms::MsgBox("Load current frame to program main screen and end Voruzeve GIF session?",
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
            return;
    }
    // Without a selection this is 0, which ExtractFrameToGIF refuses, so the user gets the failure
    // message.
    const int frame = cboFrame.ListIndex() + 1;
    const std::string target = basOrvikMain::TempFolder + "tmpSelFrame.gif";
    if (!ExtractFrameToGIF(target, frame, ckbAtFullFrameSize.Value() == 1, ckbSaveAsTransparent.Value() == 1)) {
        forms::MsgBox("Failed to select this frame.", forms::vbOKOnly, BoxTitle);
        return;
    }
    // Stored before Unload, because the path has to be in place while the window closes.
    if (Opening) Opening->handedFrame = target;
    // A declined unload keeps the window: the answer must not stay behind for a later close.
    if (!forms::Unload(*this) && Opening) Opening->handedFrame.clear();
}

void frmOrvikGIFani::ExtractCurrentFrame() {
    Preview.StopPlayback();
    if (FrameCountCache == 0 || !cGIF || cGIF->FramesCount() == 0) return;
    const int n = cboFrame.ListIndex() + 1;
    std::string name;
    // "Untitled" marks an animation with no file of its own, so the suggested name is built on the
    // program folder. Frame 3 gives "Untitled_3.gif", without the leading zero that
    // ExtractAllFrames adds.
    if (DisplayTitle == "Untitled")
        name = basOrvikMain::ProgramFolder + "Untitled_" + std::to_string(n) + ".gif";
    else
        name = basOrvikMain::GetPathPart(CurrentFilePath, 5) + "_" + std::to_string(n) + ".gif";
    const std::string path =
        basOrvikMain::CommonDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", -1, "", 1, "", "");
    // An empty path means no file was chosen, so the method ends without a message.
    if (path.empty()) return;
    if (!ExtractFrameToGIF(path, n, ckbAtFullFrameSize.Value() == 1, ckbSaveAsTransparent.Value() == 1))
        forms::MsgBox("Failed to select this frame.", forms::vbOKOnly, BoxTitle);
}

namespace {
// The busy span of the two extraction loops: every way out gives back all four.
struct ExtractionSpan {
    frmOrvikGIFani& w;
    forms::BusyPointer busy;
    explicit ExtractionSpan(frmOrvikGIFani& win) : w(win) {
        // Stays set through the whole loop, so that cboFrame_Click and cboFrameData_Click return
        // at once if LetEventsRun delivers a click halfway.
        w.WindowBusy = -1;
        w.ShowStatusProgress(true);
    }
    ~ExtractionSpan() { End(); }
    void End() {
        // WindowBusy also tells whether the span has ended. The loops call End before showing a
        // message, and the destructor's later call then finds 0 and does nothing.
        if (!w.WindowBusy) return;
        w.ShowStatusProgress(false);
        w.WindowBusy = 0;
        busy.Restore();
    }
};

// Unlike ExtractCurrentFrame, this puts no program folder before "Untitled", since JoinFolder adds
// the folder the user chose.
std::string ExtractBase(const frmOrvikGIFani& w) {
    if (w.DisplayTitle == "Untitled") return "Untitled";
    return basOrvikMain::GetPathPart(w.CurrentFilePath, 5);
}
}  // namespace

void frmOrvikGIFani::ExtractAllFrames() {
    Preview.StopPlayback();
    if (FrameCountCache == 0 || !cGIF || cGIF->FramesCount() == 0) return;
    const std::string folder = basDirDialog::BrowseForFolder(this, "", ExtractFolder);
    if (folder.empty()) return;
    if (forms::MsgBox("Proceed to extract all frames?", forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
        return;
    // Kept only once the user has confirmed. ExtractFrameDiffs shares this member, and both
    // commands hand it to the next folder dialog.
    ExtractFolder = folder;
    // The options, the base name and the count are read once before the loop, so events handled
    // between frames cannot change them halfway through the series.
    const bool uniform = ckbAtFullFrameSize.Value() == 1, transparent = ckbSaveAsTransparent.Value() == 1;
    const std::string base = ExtractBase(*this);
    const int count = FrameCountCache;
    ExtractionSpan span(*this);
    for (int i = 1; i <= count; ++i) {
        // With base "cat", frame 3 goes to "cat_03.gif" and frame 120 to "cat_120.gif".
        const std::string name = JoinFolder(folder, base + "_" + FrameNumberText(i) + ".gif");
        LetEventsRun();
        if (!ExtractFrameToGIF(name, i, uniform, transparent)) {
            // The span ends first so that the message appears with the normal pointer and no
            // progress display. Files written for earlier frames stay in the folder.
            span.End();
            forms::MsgBox("Failed to extract frame " + std::to_string(i) + " to file." + kCrLf + "Operation aborted.",
                          forms::vbOKOnly, BoxTitle);
            return;
        }
        // Integer division rounds down: frame 3 of 7 shows 42, and the last frame always gives
        // 100.
        ShowProgressPercent(i * 100 / count, false);
    }
    span.End();
    forms::MsgBox("Saved individual files in " + folder + kCrLf, forms::vbOKOnly, BoxTitle);
}

void frmOrvikGIFani::ExtractFrameDiffs() {
    Preview.StopPlayback();
    if (FrameCountCache == 0 || !cGIF || cGIF->FramesCount() == 0) return;
    const std::string folder = basDirDialog::BrowseForFolder(this, "", ExtractFolder);
    if (folder.empty()) return;
    if (forms::MsgBox("Proceed to extract frame differces to individual files?", forms::vbYesNo | forms::vbQuestion,
                      BoxTitle) == forms::vbNo)
        return;
    ExtractFolder = folder;
    const std::string base = ExtractBase(*this);
    const std::string scratch = basOrvikMain::TempFolder + "xxGIF256.bmp";
    const int count = FrameCountCache;
    const int32_t w = cGIF->BgdWidth(), h = cGIF->BgdHeight();
    ExtractionSpan span(*this);
    for (int i = 1; i <= count; ++i) {
        const std::string name = JoinFolder(folder, base + "_diff_" + FrameNumberText(i) + ".gif");
        LetEventsRun();
        // Leaves the difference picture in ScratchDIB, from which the steps below work, much as in
        // ExtractFrameToGIF but with transparency off.
        MakeFrameDiff(i);
        // Every write is checked: a difference file that was not written stops the run.
        bool ok = ScratchDIB->DIBhDIB() != nullptr;
        try {
            if (ok) {
                cPAL->CreatePalette256(*ScratchDIB, 256);
                // Each step needs the output of the one before, and the && chain stops at the
                // first failure, so no later step works from a scratch file that was not written.
                ok = cPalDither->DitherToPalette256(*ScratchDIB, *cPAL, true) &&
                     ScratchDIB->Save_DIB_To_File_Paletted(scratch, *ScratchDIB, *cPAL, *cPalDither, 8) &&
                     ScratchDIB->CreateDIBFromFile(scratch, false, false) &&
                     cGIF->SaveGIFFrom_BPP8_DIB(scratch, *ScratchDIB, *cPAL, false, -1, false, "");
            }
            if (ok) {
                clsGIF one;
                ok = one.FrameInsertBlank(1, w, h) && one.FrameReplaceImage(scratch, 1) && one.Save(name, 1, "");
            }
        } catch (...) {
            ok = false;
        }
        // Done after each frame and before the failure check, so an aborted run also leaves no
        // scratch file and an empty surface.
        ScratchDIB->ClearUp();
        DeleteIfPresent(scratch);
        cPAL->ClearUp();
        if (!ok) {
            span.End();
            forms::MsgBox("Failed to extract frame diff (for " + std::to_string(i) + ") to file." + kCrLf +
                              "Operation aborted.",
                          forms::vbOKOnly, BoxTitle);
            return;
        }
        ShowProgressPercent(i * 100 / count, false);
    }
    span.End();
    forms::MsgBox("Saved individual files (of frame diff) in " + folder + kCrLf, forms::vbOKOnly, BoxTitle);
}

void frmOrvikGIFani::CopyFrameToClipboard() {
    Preview.StopPlayback();
    if (!cGIF || cGIF->FramesCount() == 0) return;
    const int n = cboFrame.ListIndex() + 1;
    // Without a selected row n is 0, and the frame calls below need a number from 1 to the frame
    // count.
    if (n < 1 || n > cGIF->FramesCount()) return;
    imaging::ClipboardService* cb = imaging::Clipboard();
    try {
        // The service pointer may be null; clearing is then skipped and the copy is still tried.
        if (cb) cb->Clear();
    } catch (...) {
        // A clipboard that cannot be cleared keeps what it holds; the copy below still goes.
    }
    // The frame alone at its own size, its transparent areas in its transparent colour.
    clsDIB pic;
    if (!pic.CreateBlankDIB(cGIF->FrameWidth(n), cGIF->FrameHeight(n), 32, 0xFFFFFF)) return;
    // The negative offsets bring the frame's own corner to (0, 0) of a surface that is just its
    // size.
    cGIF->FrameDraw(pic.DIBhDC(), n, -cGIF->FrameLeft(n), -cGIF->FrameTop(n), true, true);
    try {
        pic.CopyToClipboard();
    } catch (...) {
        // A clipboard that cannot take the frame keeps what it held.
    }
}

void frmOrvikGIFani::AnimateInBrowser() {
    Preview.StopPlayback();
    if (!cGIF || cGIF->FramesCount() == 0) return;
    // Writes the animation as it is in memory, including unsaved edits, and leaves the user's own
    // file alone.
    if (!cGIF->Save(BrowserGIFPath, 0, "")) {
        forms::MsgBox("Failed to obtain temp file.", forms::vbOKOnly, BoxTitle);
        return;
    }
    forms::BusyPointer busy;
    try {
        DeleteIfPresent(BrowserPagePath);
        // The path is percent-encoded because it stands in a URL, where a space, for example, has
        // to be written as %20.
        const std::string page = std::string("<HTML><BODY>") + kCrLf + "<table width='100%', height='100%'>" + kCrLf +
                                 "<TR><TD  align='middle'  Valign='middle'>" + kCrLf + "<IMG SRC=\"" +
                                 win::PercentEncodePath(BrowserGIFPath) + "\"  border=0>" + kCrLf + "</TD></TR>" + kCrLf +
                                 "</table>" + kCrLf + "</BODY></HTML>" + kCrLf;
        // Binary mode writes the line ends exactly as they are in the text, on any platform.
        FILE* f = std::fopen(BrowserPagePath.c_str(), "wb");
        if (!f) return;
        const bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
        // fclose writes out what is still buffered, so its result counts as well as fwrite's. It
        // comes first in the test so that the file is closed even after a short write.
        if (std::fclose(f) != 0 || !written) return;
        // The desktop's opener takes the place of the registered program's search. It answers
        // later, when the window may be gone: the message needs nothing of the window.
        const auto noBrowser = [] {
            forms::MsgBox("Cannot not find associated browser", forms::vbExclamation, BoxTitle);
        };
        // Failure can show up in two ways: a false result here at once, or a later callback with
        // opened false. The callback holds its own copy of noBrowser, so it still works after this
        // method has returned.
        if (!win::OpenURL(win::FileURL(BrowserPagePath), [noBrowser](bool opened) {
                if (!opened) noBrowser();
            })) {
            busy.Restore();
            noBrowser();
        }
    } catch (...) {
        // A page that cannot be made or opened leaves the animation window as it was.
    }
}
