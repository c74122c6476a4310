// The BPP menu: the canvas image reduced to an optimal palette of 256 or 16 colours, to the
// web-safe colours or to black and white; it stays a 32-bit image of the same size.
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/titles.h"

namespace {

bool Ask(const std::string& question) {
    return forms::MsgBox(question + "\r\n", forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) == forms::vbYes;
}

}  // namespace

// The region is committed and the panel cleared by the caller, before its question; the floating
// windows stay open (the overview is repainted).
void frmOrvikPaint::RunReduction(const std::function<bool()>& reduce) {
    if (!Viewport.DIB.DIBhDIB() || !cPAL || !cPalDither) return;
    EditingCommand cmd(*this, {.guardBusy = true, .keepRegion = true, .prepare = false});
    if (!cmd) return;
    const bool ok = reduce();
    // The index table and the palette are not kept.
    cPalDither->ClearUp();
    cPAL->ClearUp();
    if (ok) cmd.Changed();
}

void frmOrvikPaint::mnuBPPSub_Click(int Index) {
    if (!Viewport.DIB.DIBhDIB() || CommandBusy) return;
    FinishRegionOperation();
    if (!Viewport.DIB.DIBhDIB()) return;
    const int d = Viewport.DIB.BPPperActualDIB(Viewport.DIB, false);
    if (Index == bpp_menu::ColorReduction) {
        // Only the reductions that can lower the colour count are offered.
        forms::BusyPointer busy;
        CommandBusy = -1;
        const bool to256 = d >= 24, to16 = d >= 8, toBW = d >= 4;
        mnuColorReductionSub[bpp_menu::To256Colors].SetEnabled(to256);
        mnuColorReductionSub[bpp_menu::To16Colors].SetEnabled(to16);
        mnuColorReductionSub[bpp_menu::ToBlackAndWhite].SetEnabled(toBW);
        CommandBusy = 0;
        return;
    }
    if (Index != bpp_menu::Websafe) return;
    if (d == 1) {
        forms::MsgBox("Current image is black and white only, no need to convert to websafe",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
        return;
    }
    if (!Ask("Proceed to convert websafe?")) return;
    RunReduction([this] {
        cPAL->CreateWebsafe();
        return cPalDither->DitherToPalette256(Viewport.DIB, *cPAL, true);
    });
}

void frmOrvikPaint::mnuColorReductionSub_Click(int Index) {
    // A reduction running is not asked about again.
    if (!Viewport.DIB.DIBhDIB() || (Index != bpp_menu::To256Colors && Index != bpp_menu::To16Colors) || CommandBusy)
        return;
    if (!Ask("Proceed to change BPP?")) return;
    FinishRegionOperation();
    SetMeasureText("");
    Viewport.ViewportPicPaint();
    const int32_t colors = Index == bpp_menu::To256Colors ? 256 : 16;
    RunReduction([this, colors] {
        cPAL->CreateOptimal(Viewport.DIB, colors, 8, -1);
        return colors == 256 ? cPalDither->DitherToPalette256(Viewport.DIB, *cPAL, true)
                             : cPalDither->DitherToPalette16(Viewport.DIB, *cPAL, true);
    });
}

void frmOrvikPaint::mnuColorReductionBWSub_Click(int Index) {
    if (!Viewport.DIB.DIBhDIB() || Index < bpp_menu::Stucki || Index > bpp_menu::Ordered || CommandBusy) return;
    if (!Ask("As B & W image?")) return;
    FinishRegionOperation();
    SetMeasureText("");
    Viewport.ViewportPicPaint();
    RunReduction([this, Index] {
        clsDIB& dib = Viewport.DIB;
        switch (Index) {
            case bpp_menu::Stucki: return cPalDither->DitherToBW_Stucki(dib, 15);
            case bpp_menu::FloydSteinberg: return cPalDither->DitherToBW_FloydSteinberg(dib, 15);
            case bpp_menu::Burke: return cPalDither->DitherToBW_Burke(dib, 15);
            default: return cPalDither->DitherToBW_Ordered(dib);
        }
    });
}
