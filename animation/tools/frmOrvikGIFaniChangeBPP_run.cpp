// The colour-depth dialog's change: Proceed confirms the choice, lowers every palette of the copy
// to at most n colours (one global palette, or one per frame), refreshes the lists and measures
// the new file size.
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"

#include "animation/tools/basGIFaniToolDialog.h"

#include <algorithm>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "platform/win/files.h"

namespace {

// Separates the result from the advice in the message boxes of RunDepthChange.
const char* const kBppTwoBreaks = "\r\n\r\n";

// Only Yes counts as consent; closing the box any other way leaves the animation as it is.
bool BppAsk(const std::string& question) {
    return forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, frmOrvikGIFaniChangeBPP::BoxTitle) ==
           forms::vbYes;
}

void BppTell(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, frmOrvikGIFaniChangeBPP::BoxTitle); }

}  // namespace

using forms::Step;

void frmOrvikGIFaniChangeBPP::SetProgress(int inPercent) {
    Step([&] { basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, inPercent, true); });
}

void frmOrvikGIFaniChangeBPP::cmdChangeBPP_Click() {
    using namespace basOrvikMain;
    // Playback stops before the guard below, so it ends even when the click is then refused.
    StopPlayback();
    // WorkGIF is tested for null before its frame count is read; the two flags keep a second click
    // from starting a change inside a running one.
    if (Busy != 0 || ChangeRunning != 0 || !WorkGIF || FrameCount < 1 || WorkGIF->FramesCount() < 1) return;
    try {
        int n = 256;
        if (optChangeNoOfColors[0].Value()) {
            // List positions 0 to 4 stand for 8 down to 4 bits. Position 3 gives b = 5 and so n =
            // 32; no selection (-1) is clamped to 0 and gives 8 bits, 256 colours.
            const int b = 8 - std::clamp(cboBPP.ListIndex(), 0, 4);
            if (!BppAsk("Proceed to change BPP to " + std::to_string(b))) return;
            n = 1 << b;
        } else {
            const std::string text = cboNoOfColors.Text();
            if (!BppAsk("Proceed to change no. of colors to " + text)) return;
            // The text is read as a number and held within 16 to 256, so "12" becomes 16.
            n = std::clamp(int(basic::Val(text)), 16, 256);
        }

        // Both flags are raised only after the user has agreed, so answering No leaves nothing to
        // undo.
        Busy = -1;
        ChangeRunning = -1;
        const bool ok = RunDepthChange(n);
        ChangeRunning = 0;
        if (!ok) {
            BppTell("Failed to change BPP");
            Restore();
            Busy = 0;
            return;
        }
        Busy = 0;
        lblNewFileSize.SetCaption("");

        // These positions are read before the lists are refilled and put back afterwards, so the
        // user stays on the same frame, colour choice and film position.
        const int frameIndex = cboFrame.ListIndex(), coloursIndex = cboNoOfColors.ListIndex();
        const int filmValue = vsbFilm.Value();
        // This has to come before FillFrameDataList: it copies the lines of the first list, which
        // still describe the frames before the change.
        KeepPreviousFrameData();
        FillFrameDataList();
        cboFrame.SetListIndex(frameIndex);
        cboNoOfColors.SetListIndex(coloursIndex);
        Busy = -1;
        vsbFilm.SetValue(filmValue);
        Busy = 0;
        // An index means the same frame in both lists only while they are equally long.
        if (cboFrameData[1].ListCount() == cboFrameData[0].ListCount())
            cboFrameData[1].SetListIndex(cboFrameData[0].ListIndex());
        forms::DoEvents();

        // The copy is written out in full just to learn its length; the file is deleted once
        // measured.
        const std::string scratch = TempFolder + ScratchFileName;
        const bool saved = basGIFaniToolDialog::WriteWhole(*WorkGIF, scratch);
        if (!saved) {
            BppTell("Failed to save to a temporary file.");
            Restore();
            return;
        }
        const int64_t newSize = std::max<int64_t>(0, win::FileLength(scratch));
        // OldFileSize is text and goes through Val first, so both sizes get the same thousands
        // grouping.
        lblNewFileSize.SetCaption("Orig file size:  " + basic::Format(basic::Val(OldFileSize), "#,#0") +
                                  "     New:  " + basic::Format(double(newSize), "#,#0") + " bytes");
        if (FileExists(scratch)) win::DeleteFile(scratch);

        // The scroll value counts from 0 and frames from 1. The inner max keeps the upper bound
        // from dropping below 1, which std::clamp requires.
        Step([&] { Preview.DrawFilmThumbnails(std::clamp<int>(vsbFilm.Value() + 1, 1, std::max<int>(1, FrameCount))); });
        Step([this] { Preview.cboBgdPattern_Click(); });
        cboFrame_Click();
        forms::DoEvents();
        Step([this] { picDisp.SetFocus(); });

        // Reached only after the change and the measuring both succeeded. From here Close has
        // something to write back, Restore is offered and Proceed is switched off.
        Changed = -1;
        cmdOperation[4].SetEnabled(true);
        cmdChangeBPP.SetEnabled(false);
    } catch (...) {
        // The exception may have come while either flag was raised, so both are cleared before the
        // message and Restore.
        ChangeRunning = 0;
        Busy = 0;
        BppTell("Failed to carry out operation");
        Restore();
    }
}

bool frmOrvikGIFaniChangeBPP::RunDepthChange(int n) {
    using namespace basOrvikMain;
    clsGIF& g = *WorkGIF;
    // Failed exits go through here, so a half-changed copy is replaced and the progress bar reset
    // before false is returned.
    auto failed = [this] {
        Restore();
        Step([this] { ResetProgressBar(picProgressContainer, picProgress, false, true); });
        return false;
    };
    try {
        Step([this] { ResetProgressBar(picProgressContainer, picProgress, true, true); });
        const bool globalize = ckbGlobalize.Value() == forms::vbChecked;
        const bool optimize = ckbOptimize.Value() == forms::vbChecked;
        SetProgress(10);
        // Unused entries go first, so that they do not compete with used colours for the 256
        // global places or the n that remain.
        if (g.GlobalPaletteExists()) g.RemoveUnusedGlobalEntries();
        for (int f = 1; f <= g.FramesCount(); ++f)
            if (g.LocalPaletteUsed(f)) g.RemoveUnusedLocalEntries(f);
        SetProgress(30);

        if (globalize) {
            SetProgress(40);
            int L = 0;
            // L is counted before the conversion, which alters what it counts. With L = 5 and k =
            // 3 two frames kept their own palette and the change is given up; without local
            // palettes L is 0 and the test passes.
            for (int f = 1; f <= g.FramesCount(); ++f) L += g.LocalPaletteUsed(f) ? 1 : 0;
            const int k = g.LocalToGlobalPalettes();
            if (k < L) {
                forms::Screen::SetMousePointer(forms::vbDefault);
                if (k > 0)
                    BppTell("Converted " + std::to_string(k) + " frames only, out of " + std::to_string(L) +
                         " local frames (as colors involved exceed 256)." + kBppTwoBreaks + "Please uncheck Global.");
                else
                    BppTell(std::string("Failed to convert any local palette to global.") + kBppTwoBreaks +
                         "Please uncheck Global.");
                return failed();
            }
            SetProgress(70);
            g.GlobalPaletteExists(true);
            if (!g.ReduceGlobalPalette(n, false)) {
                BppTell("Failed to change palette entries to global.");
                return failed();
            }
            if (optimize) {
                std::unique_ptr<clsPal> palette = g.BuildOptimalPalette(n);
                g.ApplyGlobalPaletteToAll(*palette);
            }
            // Moved last, because the reduction and the optimal palette above can both rearrange
            // the entries.
            g.MoveGlobalTransparentEntry(0);
            SetProgress(80);
        } else {
            g.GlobalPaletteExists(false);
            g.GlobalPaletteEntries(0);
            int p = 30;
            for (int f = 1; f <= g.FramesCount(); ++f) {
                g.LocalPaletteUsed(f, true);
                if (!g.ReduceLocalPalette(f, n, false)) {
                    BppTell("Failed to change palette entries to local.");
                    return failed();
                }
                if (g.FrameUseTransparentColor(f)) g.MoveLocalTransparentEntry(f, 0);
                if (optimize) {
                    std::unique_ptr<clsPal> palette = g.BuildOptimalPalette(n);
                    g.RemapFrameToPalette(f, *palette, n);
                }
                // The bar climbs from 30 by 2 per frame and reaches 80 at the 25th; later frames
                // leave it there.
                if (p < 80) {
                    p += 2;
                    SetProgress(p);
                }
            }
        }
        SetProgress(90);
        // Runs after either branch, when colours and transparent entries have reached their final
        // indexes.
        g.Remask_All_Frames();
        SetProgress(100);
        Step([this] { ResetProgressBar(picProgressContainer, picProgress, false, true); });
        return true;
    } catch (...) {
        return failed();
    }
}

// Copies the first frame data list line by line into the second, as the "before" side of the
// comparison, and refreshes FrameCount from the copy.
void frmOrvikGIFaniChangeBPP::KeepPreviousFrameData() {
    FrameCount = WorkGIF->FramesCount();
    if (FrameCount < 0) return;
    forms::ComboBox& old = cboFrameData[1];
    old.Clear();
    for (int i = 0; i < cboFrameData[0].ListCount(); ++i) old.AddItem(cboFrameData[0].List(i));
    if (old.ListCount() == cboFrame.ListCount()) old.SetListIndex(cboFrame.ListIndex());
}
