// The palette editor's commands over several frames: setting or removing transparency in a
// scope, deleting an entry by replacing it with another, and clearing unused and duplicate
// entries from every palette.
#include "animation/tools/frmOrvikGIFaniEditPalette.h"

#include <algorithm>
#include <vector>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

const char* const kScopeCrLf = "\r\n";
constexpr uint32_t kScopeSilver = 0xC0C0C0;

void ScopeTell(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, frmOrvikGIFaniEditPalette::BoxTitle); }

bool ScopeAsk(const std::string& question) {
    return forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, frmOrvikGIFaniEditPalette::BoxTitle) ==
           forms::vbYes;
}

// The values are compared with the position chosen in the scope list, so the items of that list
// and these numbers have to keep the same order.
enum TransparencyScope { kScopeAllFrames = 0, kScopeGlobalOnly = 1, kScopeAllLocal = 2, kScopeCurrentLocal = 3 };

// A frame without a local palette counts only if a global palette exists; otherwise there is
// nothing for a global edit to work on.
bool AnyFrameOnGlobal(clsGIF& g) {
    if (!g.GlobalPaletteExists()) return false;
    for (int f = 1; f <= g.FramesCount(); ++f)
        if (!g.LocalPaletteUsed(f)) return true;
    return false;
}

bool AnyFrameLocal(clsGIF& g) {
    for (int f = 1; f <= g.FramesCount(); ++f)
        if (g.LocalPaletteUsed(f)) return true;
    return false;
}

}  // namespace

using forms::Step;

// Empties both captions as well as the swatches, since the captions are what cmdDeleteColor_Click
// reads; indexes left over from before a deletion could name other colours afterwards.
void frmOrvikGIFaniEditPalette::ClearDeleteChoices() {
    for (int i = 0; i < 2; ++i) {
        lblIndexToDelete[i].SetCaption("");
        picColorToDelete[i].BackColor = kScopeSilver;
        picColorToDelete[i].Cls();
    }
}

void frmOrvikGIFaniEditPalette::RedrawFilmFromScroll() {
    // The scroll bar counts from 0 and frames from 1, so position 0 draws from frame 1. The upper
    // bound is held at 1 or more because std::clamp needs it not to lie below the lower one, as it
    // would with no frames.
    const int first = std::clamp<int>(vsbFilm.Value() + 1, 1, std::max<int>(1, FrameCount));
    Step([&] { Preview.DrawFilmThumbnails(first); });
}

// ---- Transparency by scope ----

void frmOrvikGIFaniEditPalette::cmdSetUnsetTransparentColor_Click() {
    if (Busy != 0 || !GridShown() || !WorkGIF || WorkGIF->FramesCount() < 1) return;
    clsGIF& g = *WorkGIF;
    // No choice in the list gives -1, which becomes 0, all frames.
    const int scope = std::clamp(cboOnOffTransparentColor[1].ListIndex(), 0, 3);
    const bool set = cboOnOffTransparentColor[0].ListIndex() == 1;
    if (scope == kScopeGlobalOnly && !AnyFrameOnGlobal(g)) {
        ScopeTell("No frame using global palette.  Please select another scope.");
        return;
    }
    if (scope == kScopeAllLocal && !AnyFrameLocal(g)) {
        ScopeTell("No frame uses local palette.  Please select another scope.");
        return;
    }
    if (scope == kScopeCurrentLocal && !g.LocalPaletteUsed(CurrentFrame)) {
        ScopeTell("Current frame does not use local palette.  Please select another scope.");
        return;
    }
    // Needed for removing as well as for setting, although a removal does not use the selected
    // entry.
    if (!SelectionUsable()) return;
    // The current frame alone decides which question is asked and whether a removal may start,
    // even when the scope covers other frames.
    const bool transparent = g.FrameUseTransparentColor(CurrentFrame);
    if (set) {
        if (!ScopeAsk(transparent ? std::string("Transparency exists for current frame,") + kScopeCrLf +
                                   "sure to proceed with the selected color?"
                             : std::string("Sure to create transparency with the selected color?")))
            return;
    } else {
        if (!transparent) {
            ScopeTell("No transparency exists for current frame");
            return;
        }
        if (!ScopeAsk("Sure to abolish current transparency setting?")) return;
    }

    // Collects the frames before any is changed. With three frames of which only frame 2 has a
    // local palette, all frames gives 1, 2, 3, global only gives 1, 3, and all local gives 2; the
    // current local scope gives just CurrentFrame, already known to have a local palette.
    std::vector<int> frames;
    for (int f = 1; f <= g.FramesCount(); ++f) {
        const bool own = g.LocalPaletteUsed(f);
        if (scope == kScopeAllFrames || (scope == kScopeGlobalOnly && !own) || (scope == kScopeAllLocal && own) ||
            (scope == kScopeCurrentLocal && f == CurrentFrame))
            frames.push_back(f);
    }
    if (set) {
        for (int f : frames) {
            g.FrameUseTransparentColor(f, true);
            g.FrameTransparentColorIndex(f, uint8_t(SelectedEntry));
        }
        // Runs over all frames and not just the chosen ones, so the mask of each transparent frame
        // is redone from its own index, which need not be SelectedEntry outside the scope.
        for (int f = 1; f <= g.FramesCount(); ++f)
            if (g.FrameUseTransparentColor(f)) g.FrameMask(f, g.FrameTransparentColorIndex(f));
        Step([this] { ShowTransparencyLine(); });
    } else {
        for (int f : frames) {
            // Transparency goes off first, then the frame's palette is refreshed from the table it
            // uses: the global one if it exists and the frame has no local palette, otherwise its
            // own.
            g.FrameUseTransparentColor(f, false);
            if (g.GlobalPaletteExists() && !g.LocalPaletteUsed(f))
                g.UpdateLocalPalettePerGlobal(f);
            else
                g.UpdateLocalPalettePerLocal(f);
        }
        MoveSelection(0);
        SelectedEntry = 0;
        lblTranspColor.SetCaption("  (No transparent color)");
    }
    cboFrame_Click();
    Step([this] { Preview.DrawFilmThumbnails(1); });
    MarkChanged(false);
}

// ---- Deleting an entry ----

void frmOrvikGIFaniEditPalette::cmdDeleteColor_Click() {
    if (Busy != 0 || !WorkGIF || WorkGIF->FramesCount() < 1) return;
    clsGIF& g = *WorkGIF;
    // The captions are the only store of the two choices. The tests for empty come before the
    // comparison, so two missing choices are reported as missing and not as equal.
    const std::string del = lblIndexToDelete[0].Caption(), with = lblIndexToDelete[1].Caption();
    const char* refused = del.empty()    ? "No palette index selected to delete yet."
                          : with.empty() ? "No palette index to be replaced with yet."
                          : del == with  ? "Index to delete and index to be replaced with cannot be the same"
                                         : nullptr;
    if (refused) {
        ScopeTell(refused);
        Step([this] { picDisp.SetFocus(); });
        return;
    }
    // Position 1 means the local palette of the current frame; anything else, no choice included,
    // means the global one. The checks below refuse a scope that does not fit the palette the
    // current frame uses, because the indexes were read from that palette.
    const int scope = cboScope.ListIndex() == 1 ? 1 : 0;
    const bool own = g.LocalPaletteUsed(CurrentFrame);
    if (scope == 0 && own) {
        ScopeTell("You have selected to apply to global palette, but selected frame is using local palette.");
        return;
    }
    if (scope == 1 && !own) {
        ScopeTell("You have selected to apply to a local palette, but selected frame is using global palette.");
        return;
    }
    if (scope == 0 && !AnyFrameOnGlobal(g)) {
        ScopeTell("No frame using global palette.  Please select another scope.");
        return;
    }

    // The click handlers return at once while Busy is set, so a second click during the question
    // or the progress bar cannot start another edit. It has to go back to 0 before the views are
    // refreshed, or the window would keep ignoring clicks.
    Busy = -1;
    const int entry = basic::CLng(basic::Val(del)), replacement = basic::CLng(basic::Val(with));
    bool removed = false;
    Step([&] { removed = DeleteEntryInScope(scope, entry, replacement); });
    Busy = 0;

    RedrawFilmFromScroll();
    Step([this] { Preview.cboBgdPattern_Click(); });
    cboFrame_Click();
    forms::DoEvents();
    const int entries = PaletteEntries();
    // The old index may now lie past the end: with entry 15 deleted and 15 entries left, min(15,
    // 14) puts the marker on 14. An empty palette puts it on 0.
    MoveSelection(entries < 1 ? 0 : std::min(entry, entries - 1));
    Step([this] { picDisp.SetFocus(); });
    ClearDeleteChoices();
    // A question answered with No and a failed deletion both leave removed false, and the work is
    // then not marked.
    if (removed) MarkChanged(std::nullopt);
}

// Asks, deletes, then redoes the masks, with the progress bar shown from the answer to the end.
// False means that the user declined or the deletion failed. Each exit after the bar has appeared
// must call hide, or the bar would stay on screen.
bool frmOrvikGIFaniEditPalette::DeleteEntryInScope(int inScope, int inEntry, int inReplacement) {
    using namespace basOrvikMain;
    clsGIF& g = *WorkGIF;
    const std::string e = std::to_string(inEntry);
    const std::string advice = std::string(kScopeCrLf) + kScopeCrLf + "(To turn transparent color" +
                               " into non-transparent, go back to previous screen instead)" + kScopeCrLf + kScopeCrLf;
    const std::string plain = "Proceed to delete color at palette index " + e + "?";
    auto progress = [this](int p) {
        Step([&] { SetProgressPercent(picProgressContainer, picProgress, p, true); });
    };
    auto hide = [this] { Step([this] { ResetProgressBar(picProgressContainer, picProgress, false, true); }); };
    if (inScope == 1) {
        const int frame = cboFrame.ListIndex() + 1;
        const bool isTransparent = g.FrameUseTransparentColor(frame) && inEntry == g.FrameTransparentColorIndex(frame);
        if (!ScopeAsk(isTransparent ? "Index " + e + " is the transparent index for current" + " frame.   Sure to delete it?" +
                                     advice
                               : plain))
            return false;
        Step([this] { ResetProgressBar(picProgressContainer, picProgress, true, true); });
        progress(30);
        if (!g.DeleteLocalPaletteEntry(frame, inEntry, inReplacement)) {
            ScopeTell("Failed to delete color for current frame.");
            hide();
            return false;
        }
        progress(50);
        // The transparent index is read again after the deletion and not kept from before, so the
        // mask follows whatever index the frame has now.
        g.FrameMask(frame, g.FrameTransparentColorIndex(frame));
    } else {
        // The warning here goes by the one transparent index of the global palette, while the
        // local branch goes by that of the frame.
        if (!ScopeAsk(inEntry == g.GlobalTransparentColorIndex()
                     ? "Index " + e + " is the transparent index." + " Sure to delete it?" + advice
                     : plain))
            return false;
        Step([this] { ResetProgressBar(picProgressContainer, picProgress, true, true); });
        progress(30);
        if (!g.DeleteGlobalPaletteEntry(inEntry, inReplacement)) {
            ScopeTell("Failed to delete color entry for frames using global palette.");
            hide();
            return false;
        }
        progress(60);
        // One deletion from the global palette touches each frame without a local one, so all of
        // those masks are redone, each from its frame's own index.
        for (int f = 1; f <= g.FramesCount(); ++f)
            if (!g.LocalPaletteUsed(f)) g.FrameMask(f, g.FrameTransparentColorIndex(f));
    }
    progress(100);
    hide();
    return true;
}

// ---- Clearing redundant entries ----

void frmOrvikGIFaniEditPalette::cmdClearUnusedDuplicate_Click() {
    if (Busy != 0 || !WorkGIF || WorkGIF->FramesCount() < 1) return;
    if (!ScopeAsk(std::string("Reminder: In an extremely rare case the duplicate entries if any may include ") +
             "the transparent color. If you have such a sloppy file, it is advisable to modify " +
             "the non-transparent color through " + "\"Change Color Of An Entry In Table\"" + " instead." + kScopeCrLf +
             kScopeCrLf + "Proceed still?"))
        return;
    {
        forms::BusyPointer hourglass;
        clsGIF& g = *WorkGIF;
        // The global palette is cleared once for all the frames that share it; the loop below
        // therefore skips those frames and clears the local palettes one by one.
        if (g.GlobalPaletteExists()) {
            g.RemoveUnusedGlobalEntries();
            g.RemoveDuplicateGlobalEntries();
        }
        for (int f = 1; f <= g.FramesCount(); ++f) {
            if (!g.LocalPaletteUsed(f)) continue;
            g.RemoveUnusedLocalEntries(f);
            g.RemoveDuplicateLocalEntries(f);
        }
        // Comes after the last removal, because clearing entries can renumber those that remain,
        // and a mask made earlier could rest on an old index.
        g.Remask_All_Frames();
        RedrawFilmFromScroll();
        Step([this] { Preview.cboBgdPattern_Click(); });
        cboFrame_Click();
        forms::DoEvents();
    }
    // Reached after the block has ended and released the busy pointer. Passing false withdraws an
    // earlier mark that the palette was edited, as the clean-up that mark calls for has just been
    // done.
    MarkChanged(false);
}
