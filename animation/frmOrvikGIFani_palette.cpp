// The palette buttons: every palette brightened or darkened by a factor, and restored from a copy.
#include "animation/frmOrvikGIFani.h"

#include <algorithm>

#include "codecs/clsGIF.h"

namespace {

// The product of the component and the single-precision factor, exactly (in double), cut
// towards zero and kept to a byte: 10 darkens to 8, not 9.
int16_t Scaled(int16_t inComponent, float inFactor) {
    const double v = double(inComponent) * double(inFactor);
    return int16_t(std::clamp<int64_t>(int64_t(v), 0, 255));
}

int EntryCount(int n) { return std::clamp(n, 0, 256); }

}  // namespace

void frmOrvikGIFani::WirePaletteButtons() {
    for (int i = 0; i < 3; ++i)
        cmdPaletteBrightenDarken[i].Click.Connect([this, i] { cmdPaletteBrightenDarken_Click(i); });
}

void frmOrvikGIFani::cmdPaletteBrightenDarken_Click(int Index) {
    if (CommandsHeld()) return;
    Preview.StopPlayback();
    if (cboFrame.ListCount() == 0 || !cGIF) return;
    if (Index == 2) {
        RestorePalettesFromSnapshot();
        PaletteChangesPending = 0;
        cmdPaletteBrightenDarken[2].SetEnabled(false);
        return;
    }
    if (Index != 0 && Index != 1) return;
    const int f = cboFrame.ListIndex() + 1;
    clsGIF& g = *cGIF;
    if (f < 1 || f > g.FramesCount()) return;

    const float step = Index == 0 ? 0.1f : -0.1f;
    const float factor = 1.0f + step;
    bool onGlobal = false;
    if (!g.LocalPaletteUsed(f) && g.GlobalPaletteExists()) {
        const std::string q = std::string("Current frame uses global palette.  Proceed to ") +
                              (Index == 0 ? "brighten" : "darken") + " global palette?" + "\r\n";
        if (forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes) return;
        onGlobal = true;
    }
    int16_t r = 0, gr = 0, b = 0;
    if (onGlobal) {
        for (int i = 0; i < EntryCount(g.GlobalPaletteEntries()); ++i) {
            g.GlobalPaletteR_G_B_Get(i, r, gr, b);
            g.GlobalPaletteR_G_B_Change(i, Scaled(r, factor), Scaled(gr, factor), Scaled(b, factor));
        }
        for (int k = 1; k <= FrameCountCache; ++k)
            if (!g.LocalPaletteUsed(k)) g.UpdateLocalPalettePerGlobal(k);
    } else {
        for (int i = 0; i < EntryCount(g.LocalPaletteEntries(f)); ++i) {
            g.LocalPaletteR_G_B_Get(f, i, r, gr, b);
            g.LocalPaletteR_G_B_Change(f, i, Scaled(r, factor), Scaled(gr, factor), Scaled(b, factor));
        }
        g.UpdateLocalPalettePerLocal(f);
    }
    Preview.cboBgdPattern_Click();
    cboFrame_Click();
    cmdPaletteBrightenDarken[2].SetEnabled(true);
    PaletteChangesPending = -1;
}

void frmOrvikGIFani::RestorePalettesFromSnapshot() {
    Preview.StopPlayback();
    if (FrameCountCache <= 0 || PaletteChangesPending == 0 || !cGIF) return;
    clsGIF& g = *cGIF;
    // Only what the snapshot holds is written: a global palette or frames that came after it
    // keep their present colours.
    auto restoreLocal = [&](int f) {
        if (size_t(f) > LocalPaletteSnapshots.size()) return;
        const auto& s = LocalPaletteSnapshots[size_t(f) - 1];
        for (int i = 0; i < EntryCount(g.LocalPaletteEntries(f)); ++i)
            g.LocalPaletteR_G_B_Change(f, i, s[size_t(i) * 4], s[size_t(i) * 4 + 1], s[size_t(i) * 4 + 2]);
        g.UpdateLocalPalettePerLocal(f);
    };
    if (g.GlobalPaletteExists()) {
        if (GlobalPaletteSnapshot.size() >= 1024)
            for (int i = 0; i < EntryCount(g.GlobalPaletteEntries()); ++i)
                g.GlobalPaletteR_G_B_Change(i, GlobalPaletteSnapshot[size_t(i) * 4],
                                            GlobalPaletteSnapshot[size_t(i) * 4 + 1],
                                            GlobalPaletteSnapshot[size_t(i) * 4 + 2]);
        for (int f = 1; f <= FrameCountCache; ++f) {
            if (g.LocalPaletteUsed(f))
                restoreLocal(f);
            else
                g.UpdateLocalPalettePerGlobal(f);
        }
    } else {
        // Without a global palette every frame draws with its own slot, also one not marked as
        // having its own palette, which the brighten changes too; so every slot is restored.
        for (int f = 1; f <= FrameCountCache; ++f) restoreLocal(f);
    }
    Preview.cboBgdPattern_Click();
    cboFrame_Click();
    PaletteChangesPending = 0;
    cmdPaletteBrightenDarken[2].SetEnabled(false);
}
