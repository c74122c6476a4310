// The frame editor's Edit and Rotate menus: cut, copy and paste of the floating region (on the
// document's cut and copy helpers, with the editor's rules), cleansing outside the region, flips,
// quarter turns, and the rotate dialog.
#include "animation/frmOrvikGIFaniEditImage.h"
#include "platform/basic/image_limits.h"

#include <cstdint>
#include <string>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "canvas/EditingCommand.h"
#include "canvas/canvas_region_edit.h"
#include "colour/designate_color_request.h"
#include "effects/rotate_request.h"
#include "platform/basic/format.h"
#include "platform/imaging/clipboard.h"

namespace {

using gdi::colour::kWhite;
constexpr int64_t kMaxPastePixels = 3000000;

// The editor copies a see-through region white at its transparent pixels, a blended one as it is.
constexpr RegionCopyRules kEditorCopy{false, false};

// The editor's commands act on the region as it floats and ready the canvas themselves.
constexpr EditingCommandOptions kEditorCommand{
    .guardBusy = true, .keepRegion = true, .hourglass = false, .prepare = false};

bool ClipboardHasPicture() {
    imaging::ClipboardService* cb = imaging::Clipboard();
    return cb && cb->HasImage();
}

std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

void frmOrvikGIFaniEditImage::WireEdit() {
    // The clipboard's picture is read at its own size.
    picAuto.SetVisible(false);
    picAuto.SetScaleMode(forms::vbPixels);
    picAuto.SetBorderStyle(0);
    picAuto.AutoRedraw = true;
    picAuto.AutoSize = true;
    mnuEdit.Click.Connect([this] { mnuEdit_Click(); });
    mnuEditCut.Click.Connect([this] { mnuEditCut_Click(); });
    mnuEditCutAndCopy.Click.Connect([this] { mnuEditCutAndCopy_Click(); });
    mnuEditCopy.Click.Connect([this] { mnuEditCopy_Click(); });
    mnuEditPaste.Click.Connect([this] { PasteImage(0); });
    mnuEditPasteTransparent.Click.Connect([this] { PasteImage(1); });
    mnuEditCleanseAreasOutsideRegion.Click.Connect([this] { mnuEditCleanseAreasOutsideRegion_Click(); });
    mnuRotate.Click.Connect([this] { mnuRotate_Click(); });
    for (int i = 0; i < mnuRotateSub.Count(); ++i) mnuRotateSub[i].Click.Connect([this, i] { mnuRotateSub_Click(i); });
}

// ---- Menu states ----

void frmOrvikGIFaniEditImage::mnuEdit_Click() {
    const bool image = HasImage();
    mnuEditUndoAll.SetEnabled(image && UndoRing.CanUndo());
    mnuEditUndo.SetEnabled(image && UndoRing.CanUndo());
    mnuEditRedo.SetEnabled(image && UndoRing.CanRedo());
    const bool region = image && Viewport.RegionMoveReady();
    mnuEditCut.SetEnabled(region);
    mnuEditCutAndCopy.SetEnabled(region);
    mnuEditCopy.SetEnabled(image);
    const bool picture = ClipboardHasPicture();
    mnuEditPaste.SetEnabled(picture);
    mnuEditPasteTransparent.SetEnabled(picture);
}

void frmOrvikGIFaniEditImage::mnuRotate_Click() {
    const bool image = HasImage();
    for (int i = 0; i < mnuRotateSub.Count(); ++i)
        if (rotate_menu::IsItem(i)) mnuRotateSub[i].SetEnabled(image);
}

// ---- Region kind and the command frame ----

namespace {

// A rectangle while the rectangle-region tool is the raised toolbox image, else an oval.
RegionKind EditorRegionKind(frmOrvikGIFaniEditImage& e) {
    return e.imgTools[10].Appearance() == 1 ? RegionKind::Rectangle : RegionKind::Oval;
}

}  // namespace

bool frmOrvikGIFaniEditImage::BeginGuardedCommand() { return !UndoRing.Saving(); }

void frmOrvikGIFaniEditImage::AfterImageChanged(bool repaint) {
    SaveUndoSnapshot();
    if (repaint) Viewport.ViewportPicPaint();
    UpdateEditButtons();
    EnableApplyButtons();
}

// ---- Cut and copy ----

void frmOrvikGIFaniEditImage::mnuEditCut_Click() {
    if (!HasImage() || !Viewport.RegionMoveReady()) return;
    EditingCommand cmd(*this, kEditorCommand);
    if (!cmd) return;
    try {
        lblStatusPanel[3].SetCaption("");
        if (Viewport.PasteOn()) {
            // The pasted picture goes; the canvas puts back the image under it.
            Viewport.SetPasteOn(false);
        } else {
            const RegionRect r = RegionInImage(Viewport);
            EraseRegion(Viewport, EditorRegionKind(*this), DIBtemp);
            Viewport.ViewportPicPaint();
            Viewport.SetCanvasOp(CanvasOpHandScroll);
            lblStatusPanel[4].SetCaption(SizeText(r.Width(), r.Height()));
            lblStatusPanel[3].SetCaption("");
        }
        cmd.Changed();
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

void frmOrvikGIFaniEditImage::mnuEditCutAndCopy_Click() {
    if (!HasImage() || !Viewport.RegionMoveReady()) return;
    mnuEditCopy_Click();
    mnuEditCut_Click();
}

void frmOrvikGIFaniEditImage::mnuEditCopy_Click() {
    if (!HasImage()) return;
    try {
        if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
        if (Viewport.RegionMoveReady()) {
            CopyRegionToClipboard(Viewport, EditorRegionKind(*this), kEditorCopy, DIBtemp);
        } else {
            AbortUnfinishedShape();
            Viewport.DIB.CopyToClipboard();
        }
    } catch (...) {
        DIBtemp.ClearUp();
    }
    UpdateEditButtons();
}

// ---- Paste ----

void frmOrvikGIFaniEditImage::PasteImage(int mode) {
    if (UndoRing.Saving()) return;
    ucViewport& v = Viewport;
    try {
        ClearAllTools();
        lblStatusPanel[3].SetCaption("");
        int64_t w = 0, h = 0;
        if (basOrvikMain::PasteClipboardToPicture(picAuto)) {
            w = picAuto.Picture().Width();
            h = picAuto.Picture().Height();
        }
        auto refuse = [&](const std::string& text) {
            picAuto.SetPicture(imaging::Picture());
            forms::MsgBox(text, forms::vbOKOnly, BoxTitle);
        };
        if (w <= 0 || h <= 0) return refuse("Failed to fetch image from clipboard.");
        if (w > int32_t(basic::kMaxImageSide) || h > int32_t(basic::kMaxImageSide)) return refuse("Width or height over " + std::to_string(int32_t(basic::kMaxImageSide)));
        if (w * h > kMaxPastePixels)
            return refuse("Width x height of incoming image is greater than " +
                          basic::Format(kMaxPastePixels, "##,000,000") + " pixels ");
        const bool got = DIBtemp.CreateDIBFromPic(picAuto.Picture(), true);
        picAuto.SetPicture(imaging::Picture());
        if (!got || DIBtemp.DIBWidth() != w || DIBtemp.DIBHeight() != h) {
            DIBtemp.ClearUp();
            return;
        }
        const int32_t W = int32_t(w), H = int32_t(h);

        if (!HasImage()) {
            // The picture becomes the image and the base of a new history.
            if (v.DIB.CreateBlankDIB(W, H, 32, kWhite, false)) v.DIB.PaintFromDIBtoDIB(DIBtemp, v.DIB);
            DIBtemp.ClearUp();
            if (!HasImage()) return;
            v.ViewportResize();
            v.ViewportPicPaint();
            ResetUndo();
            SaveUndoSnapshot();
            lblStatusPanel[0].SetCaption("Untitled");
            lblStatusPanel[4].SetCaption(SizeText(W, H));
            lblStatusPanel[3].SetCaption("");
            UpdateEditButtons();
            EnableApplyButtons();
            return;
        }

        // The picture floats over the image.
        const bool made = v.DIBregion.CreateBlankDIB(W, H, 32, kWhite);
        if (made) v.DIBregion.PaintFromDIBtoDIB(DIBtemp, v.DIBregion);
        DIBtemp.ClearUp();
        if (!made) return;
        if (mode == 1) {
            // The dialog is given its copy of the picture in DIBtemp.
            DesignateColorRequest request;
            if (DIBtemp.CreateBlankDIB(W, H, 32, kWhite)) DIBtemp.PaintFromDIBtoDIB(v.DIBregion, DIBtemp);
            basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikDesignateColor", *this, request);
            DIBtemp.ClearUp();
            forms::DoEvents();
            if (!request.chosen || !v.DIBmask.CreateBlankDIB(W, H, 32, kWhite)) {
                v.DIBregion.ClearUp();
                v.DIBmask.ClearUp();
                return;
            }
            v.DIBregion.Create_ImageMask_Pair(v.DIBregion, v.DIBmask, request.colour & kWhite);
        }
        v.SetCanvasOp(CanvasOpRectangleRegion);
        imgTools_Click(10);
        v.SetPasteOn(true);
        v.SetRegionTransparent(mode == 1);
        v.SetRegionTranslucent(false);
        // The image before the picture floats.
        SaveUndoSnapshot();
        const int32_t m = v.Magnify() < 1 ? 1 : v.Magnify();
        v.PrepareRegionDragging(0, 0, m * (W - 1), m * (H - 1));
        v.UpdateRegionDragging();
        v.ViewportPicPaint();
        EnableApplyButtons();
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

// ---- Cleanse ----

void frmOrvikGIFaniEditImage::mnuEditCleanseAreasOutsideRegion_Click() {
    if (!HasImage() || !Viewport.RegionMoveReady()) return;
    EditingCommand cmd(*this, kEditorCommand);
    if (!cmd) return;
    ucViewport& v = Viewport;
    try {
        // The region's picture stays in DIBtemp for the new image; the clipboard gets a copy of
        // it, as Copy would put it there.
        if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
        const bool kept = RegionPictureForCopy(v, EditorRegionKind(*this), kEditorCopy, DIBtemp);
        if (kept) DIBtemp.CopyToClipboard();
        const RegionRect r = RegionInImage(v);
        const int32_t W = v.DIB.DIBWidth(), H = v.DIB.DIBHeight();
        v.ViewportCleanse();
        if (v.DIB.CreateBlankDIB(W, H, 32, kWhite, false) && kept)
            v.DIB.PaintFromDIBtoDIB(DIBtemp, v.DIB, r.x1, r.y1, r.Width(), r.Height());
        DIBtemp.ClearUp();
        if (!HasImage()) return;
        v.ViewportResize();
        cmd.Changed();
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

// ---- Flip, turn and rotate ----

void frmOrvikGIFaniEditImage::mnuRotateSub_Click(int Index) {
    if (!rotate_menu::IsItem(Index) || !HasImage()) return;
    // The turn repaints the canvas itself.
    EditingCommandOptions turn = kEditorCommand;
    turn.repaint = false;
    EditingCommand cmd(*this, turn);
    if (!cmd) return;
    if (Index == rotate_menu::AnyAngle) {
        RotateAtAnyAngle(cmd);
        return;
    }
    ucViewport& v = Viewport;
    try {
        if (rotate_menu::IsTurn(Index) &&
            forms::MsgBox("If rotated image size exceeds background size, it will\r\n"
                          "be limited to background width and height on return.\r\n",
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) == forms::vbNo)
            return;
        if (v.RegionMoveReady()) {
            // The region turns and keeps floating.
            v.doRotateOperation(int16_t(Index));
        } else {
            ClearAllTools();
            v.ViewportPicPaint();
            v.doRotateOperation(int16_t(Index));
            v.ViewportPicPaint();
            v.SetScrollValues(0, 0, true, true);
            if (rotate_menu::IsTurn(Index))
                lblStatusPanel[4].SetCaption(SizeText(v.DIB.DIBWidth(), v.DIB.DIBHeight()));
            lblStatusPanel[3].SetCaption("");
        }
        cmd.Changed();
    } catch (...) {
        // A failing step ends the command where it stands; the window stays usable.
    }
}

void frmOrvikGIFaniEditImage::RotateAtAnyAngle(EditingCommand& cmd) {
    using namespace basOrvikMain;
    ucViewport& v = Viewport;
    try {
        RotateRequest request;
        request.width = v.DIB.DIBWidth();
        request.height = v.DIB.DIBHeight();
        v.SetCanvasOp(CanvasOpHandScroll);
        ClearAllTools();
        // The corners the turn uncovers take the frame's transparent colour, else white.
        if (picTranspColor.Visible()) request.uncoveredColour = picTranspColor.BackColor & kWhite;
        ShowNamedDialog<ICanvasHost>("frmOrvikRotate", *this, request);
        if (!request.applied || !HasImage()) return;
        v.ViewportResize();
        if (v.HasScrollBarVisible()) v.SetScrollValues(0, 0, true, true);
        lblStatusPanel[4].SetCaption(SizeText(v.DIB.DIBWidth(), v.DIB.DIBHeight()));
        cmd.Changed();
    } catch (...) {
        // A failing step ends the command where it stands; the window stays usable.
    }
}
