// Load Source: the source of the source preview composed into the document preview, tiled over
// the whole image or as one floating copy (blend in), or embossed and laid on as a texture (over
// the whole image or as one floating patch that is textured again wherever it is moved).
#include "app/basOrvikMain.h"
#include "document/frmOrvikLayerOp.h"
#include "filters/clsDIBFilter.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"

namespace {

using gdi::colour::kWhite;

// A plain one-to-one copy of a w x h block: x and y place it in dst, sx and sy say where in src it
// starts. Nothing is scaled or blended.
void Blt(clsDIB& dst, int32_t x, int32_t y, int32_t w, int32_t h, const clsDIB& src, int32_t sx, int32_t sy) {
    gdi::BitBlt(dst.DIBhDC(), x, y, w, h, src.DIBhDC(), sx, sy, gdi::SRCCOPY);
}

}  // namespace

bool frmOrvikLayerOp::NewBitmap(clsDIB& d, int32_t w, int32_t h) { return d.CreateBlankDIB(w, h, 32, kWhite); }

// dst is made anew before src is read, so the two must be different objects. Where src is smaller
// than w x h, the rest of dst keeps the white of NewBitmap.
bool frmOrvikLayerOp::CopyOf(clsDIB& dst, int32_t w, int32_t h, clsDIB& src) {
    if (!src.DIBhDIB() || !NewBitmap(dst, w, h)) return false;
    dst.PaintFromDIBtoDIB(src, dst, 0, 0);
    return true;
}

void frmOrvikLayerOp::cmdLoadSource_Click() {
    if (!ucViewportA1.DIB.DIBhDIB()) {
        forms::MsgBox("No image yet", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (Busy) return;
    Busy = true;
    TextureAtLocation = false;
    // Leftovers of an earlier run go first. DIBbase then stays empty unless a floating texture is
    // asked for, and ucViewport1_NotifyRegionMoved does nothing while it is empty.
    for (clsDIB* d : {&DIBbase, &DIBwork, &DIBsource}) d->ClearUp();
    if (Operation == LayerOperation::Texturize) {
        TextureAtLocation = ckbTextureAtLocaitionOnly.Value() != forms::vbUnchecked;
        TextureStyle = static_cast<int16_t>(cboStyle.ListIndex());
        TextureWeight = static_cast<float>(basic::Val(cboWeight.Text()));
        // An untextured copy of the document, from which the preview is repainted at each move of
        // the patch.
        if (TextureAtLocation) CopyOf(DIBbase, DIBorig.DIBWidth(), DIBorig.DIBHeight(), DIBorig);
    } else {
        // ckbTile unchecked leads to the tiled blend over the whole image, checked to the one
        // floating copy.
        BlendWholeImage = ckbTile.Value() == forms::vbUnchecked;
        BlendPercent = static_cast<int16_t>(basic::CInt(basic::Val(basic::Trim(cboTranslucency.Text()))));
        UseTranspColor = ckbUseTranspColor.Value() != forms::vbUnchecked;
        // The mask keeps a chosen colour within 0 to 0xFFFFFF, so -1 can stand for "no transparent
        // colour" without clashing with a real one.
        TranspColor = UseTranspColor ? int32_t(picTranspColor.BackColor & 0xFFFFFF) : -1;
    }
    ucViewport1.SetCanvasOp(CanvasOpHandScroll);
    // Must be released here: ComposeSource turns away any call made while Busy is set, and sets it
    // again itself.
    Busy = false;
    if (ComposeSource()) UpdateButtonsForResult(true);
}

bool frmOrvikLayerOp::ComposeSource() {
    if (Busy || !DIBorig.DIBhDIB() || !ucViewportA1.DIB.DIBhDIB() || !ucViewport1.DIB.DIBhDIB()) return false;
    Busy = true;
    bool ok = false;
    {
        forms::BusyPointer hourglass;
        ucViewport1.SetCanvasOp(CanvasOpHandScroll);
        // The floating ways place their region at (0, 0) of the visible part. Unscrolled, that is
        // also the image's top left corner, the spot ComposeFloatingTexture cuts its first patch
        // from.
        ucViewport1.SetScrollValues(0, 0);
        if (Operation == LayerOperation::BlendIn) ok = BlendWholeImage ? ComposeTiledBlend() : ComposeFloatingBlend();
        else ok = TextureAtLocation ? ComposeFloatingTexture() : ComposeTexture();
        // A half-made composition is not offered for Proceed: the preview starts again from the
        // document image.
        if (!ok) RestorePreview();
        // Pending events run while Busy is still set, so a Load Source click handled here cannot
        // start a second composition.
        forms::DoEvents();
    }
    Busy = false;
    if (!ok) forms::MsgBox("Failed to compose the source image.", forms::vbOKOnly | forms::vbExclamation,
                           basic::MessageTitle);
    return ok;
}

// Document copy and tiled source are built aside in DIBwork and DIBsource and blended in DIBwork;
// the preview is written only at the end, when no step can return false any more.
bool frmOrvikLayerOp::ComposeTiledBlend() {
    clsDIB& preview = ucViewport1.DIB;
    clsDIB& source = ucViewportA1.DIB;
    const int32_t Wc = preview.DIBWidth(), Hc = preview.DIBHeight();
    const int32_t W = source.DIBWidth(), H = source.DIBHeight();
    if (W < 1 || H < 1) return false;
    if (!CopyOf(DIBwork, Wc, Hc, preview)) return false;
    if (!NewBitmap(DIBsource, Wc, Hc)) return false;
    // Tiles start at multiples of the source's size. With Wc = 250 and W = 100 they start at 0,
    // 100 and 200; the last one overhangs by 50 columns, which BitBlt clips.
    for (int32_t x = 0; x <= Wc - 1; x += W)
        for (int32_t y = 0; y <= Hc - 1; y += H) Blt(DIBsource, x, y, W, H, source, 0, 0);
    Filtertemp->BlendIn(DIBwork, DIBsource, BlendPercent, TranspColor);
    Blt(preview, 0, 0, Wc, Hc, DIBwork, 0, 0);
    ucViewport1.ViewportPicPaint();
    return true;
}

// The canvas does the blending here: the method sets its region options, fills DIBregion with the
// source and, for a transparent colour, DIBmask, then starts the dragging.
bool frmOrvikLayerOp::ComposeFloatingBlend() {
    clsDIB& source = ucViewportA1.DIB;
    const int32_t W = source.DIBWidth(), H = source.DIBHeight();
    ucViewport1.SetCanvasOp(CanvasOpRectangleRegion);
    ucViewport1.SetRegionTransparent(false);
    ucViewport1.SetRegionTranslucent(true);
    ucViewport1.SetTranslucentTransparent(UseTranspColor);
    ucViewport1.SetTranslucentPercent(BlendPercent);
    ucViewport1.SetPasteOn(true);
    if (!NewBitmap(DIBsource, W, H)) return false;
    Blt(DIBsource, 0, 0, W, H, source, 0, 0);
    if (!CopyOf(ucViewport1.DIBregion, W, H, DIBsource)) return false;
    if (UseTranspColor) {
        // The mask bitmap must exist at the region's size before Create_ImageMask_Pair is given
        // the two.
        if (!NewBitmap(ucViewport1.DIBmask, W, H)) return false;
        ucViewport1.DIBregion.Create_ImageMask_Pair(ucViewport1.DIBregion, ucViewport1.DIBmask, TranspColor);
        ucViewport1.SetTransparentColor(static_cast<uint32_t>(TranspColor));
    }
    ucViewport1.PrepareRegionDragging(0, 0, W, H);
    ucViewport1.UpdateRegionDragging();
    ucViewport1.UpdateRegionDragging_Process_Translucent();
    return true;
}

bool frmOrvikLayerOp::MakeEmbossedSource() {
    clsDIB& source = ucViewportA1.DIB;
    if (!CopyOf(DIBsource, source.DIBWidth(), source.DIBHeight(), source)) return false;
    // Style 0 embosses; any other value engraves, including the -1 of a list without a selection.
    if (TextureStyle == 0) Filtertemp->Emboss(DIBsource, TextureWeight, 128, 128, 128);
    else Filtertemp->Engrave(DIBsource, TextureWeight, 128, 128, 128);
    return true;
}

bool frmOrvikLayerOp::ComposeTexture() {
    if (!MakeEmbossedSource()) return false;
    // The texture goes first and the bitmap it is laid on second. The preview is changed in place,
    // so the step that can fail comes before this one.
    Filtertemp->Texturize(DIBsource, ucViewport1.DIB);
    ucViewport1.ViewportPicPaint();
    return true;
}

bool frmOrvikLayerOp::ComposeFloatingTexture() {
    if (!MakeEmbossedSource()) return false;
    ucViewport1.SetCanvasOp(CanvasOpRectangleRegion);
    ucViewport1.SetRegionTransparent(false);
    ucViewport1.SetRegionTranslucent(false);
    ucViewport1.SetTranslucentTransparent(false);
    ucViewport1.SetPasteOn(true);
    const int32_t W = DIBsource.DIBWidth(), H = DIBsource.DIBHeight();
    // The patch is as large as the source and starts as the document's top left corner, which is
    // then textured in DIBwork and handed to the canvas as the floating region.
    if (!NewBitmap(DIBwork, W, H)) return false;
    Blt(DIBwork, 0, 0, W, H, ucViewport1.DIB, 0, 0);
    Filtertemp->Texturize(DIBsource, DIBwork);
    if (!CopyOf(ucViewport1.DIBregion, W, H, DIBwork)) return false;
    ucViewport1.PrepareRegionDragging(0, 0, W, H);
    ucViewport1.UpdateRegionDragging();
    return true;
}

// Textures the patch again for its new place. DIBsource still holds the embossed source of the
// last Load Source, so only the document pixels beneath have to be fetched.
void frmOrvikLayerOp::ucViewport1_NotifyRegionMoved() {
    if (Operation == LayerOperation::BlendIn || !TextureAtLocation) return;
    if (!DIBbase.DIBhDIB() || !DIBsource.DIBhDIB() || !ucViewport1.DIB.DIBhDIB()) return;
    int32_t xv = 0, yv = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ucViewport1.GetVisibleStartInfo(xv, yv);
    ucViewport1.GetDIBRegionData(x1, y1, x2, y2);
    // The region's ends are inclusive: x1 = 10 and x2 = 109 make a width of 100.
    const int32_t W = x2 + 1 - x1, H = y2 + 1 - y1;
    if (W < 1 || H < 1) return;
    // Worked aside: a failure leaves the patch as it was.
    clsDIB patch;
    if (!NewBitmap(patch, W, H)) return;
    ucViewport1.DIB.PaintFromDIBtoDIB(DIBbase, ucViewport1.DIB, 0, 0);
    // Region coordinates count from the visible part, so the scroll offset is added: scrolled by
    // 200, a region at 10 is cut from column 210. The repaint from DIBbase has to come first, or
    // the patch could pick up pixels that are already textured.
    Blt(patch, 0, 0, W, H, ucViewport1.DIB, xv + x1, yv + y1);
    MuteProgress = true;
    Filtertemp->Texturize(DIBsource, patch);
    MuteProgress = false;
    if (!CopyOf(DIBwork, W, H, patch) || !CopyOf(ucViewport1.DIBregion, W, H, DIBwork)) return;
    ucViewport1.UpdateRegionDragging();
}
