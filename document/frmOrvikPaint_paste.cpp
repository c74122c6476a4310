// The paste modes, Paste To New Window, and the pictures with masks that dialogs leave, floated
// on the canvas (the Text menu, the 3D drawings).
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/IMainFrame.h"
#include "app/menu_items.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPanoramic.h"
#include "text/text_request.h"
#include "platform/basic/format.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"

namespace {

// Both sides must fit the int16_t width and height fields of DocRecord, which end at 32767;
// RecordPastedImage casts without a check of its own.
constexpr int32_t kMaxSide = 32760;
// The area needs its own bound, since 32760 x 32760 passes the side limit with over a billion
// pixels. The tests use "greater than", so 5000 x 5000, exactly 25000000, is still accepted.
constexpr int64_t kMaxPixels = 25000000;

// Depths of 1, 4 and 8 bits give 2, 16 and 256 colours; another depth, such as 24 or 32, gives -1,
// meaning no palette count.
int PaletteSizeOfBpp(int bpp) { return bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : -1; }

// The mask keeps the 24 colour bits only, the form in which the key colours are handed on below.
uint32_t TopLeftOf(const clsDIB& d) { return gdi::GetPixel(d.DIBhDC(), 0, 0) & 0xFFFFFF; }

}  // namespace

// ---- The menu items ----

void frmOrvikPaint::mnuEditPaste_Click() { PasteFromClipboard(0); }

// The flag must be stored before the paste, because PasteFromClipboard reads it in mode 1: -1
// takes the key colour from the top left pixel, 0 has the user designate it.
void frmOrvikPaint::mnuEditPasteTransparentSub_Click(int Index) {
    PasteTransparentPerTopPixel = Index == edit_menu::PerTopPixel ? -1 : 0;
    PasteFromClipboard(1);
}

// Twenty steps of five percent: index 0 gives 100, index 19 gives 5. The -1 makes mode 2 leave a
// key colour out as well.
void frmOrvikPaint::mnuEditPasteTranslucentTransparentSub_Click(int Index) {
    if (Index < 0 || Index > 19) return;
    PasteTranslucentTransparent = -1;
    PasteTranslucentPercent = static_cast<int16_t>(100 - 5 * Index);
    PasteFromClipboard(2);
}

// Here the scale starts at 95, so index 18 gives 5 and an index of 19 would give 0; hence the
// shorter range. With the flag at 0, mode 2 builds no mask and asks for no colour.
void frmOrvikPaint::mnuEditPasteTranslucentNotTransparentSub_Click(int Index) {
    if (Index < 0 || Index > 18) return;
    PasteTranslucentTransparent = 0;
    PasteTranslucentPercent = static_cast<int16_t>(95 - 5 * Index);
    PasteFromClipboard(2);
}

void frmOrvikPaint::mnuEditPasteNewWindow_Click() {
    if (basOrvikMDIPublic::SDIOnly != 0) return;
    basOrvikMain::CloseFloatingForms();
    // A region still floating here is settled before the new window takes over.
    FinishRegionOperation();
    // The new window has no image to fit: its paste need not ask about the Fit-In screen.
    if (IMainFrame* f = IMainFrame::Current(); f && f->FitInChecked())
        f->SetFitInChecked(false);
    // The slot counts from 0 and the caption from 1, so slot 0 becomes "Untitled_1".
    basOrvikMain::NewPaintWindow({basOrvikMain::OpenModePasteClipboard, {}},
                                 [](int16_t slot) { return "Untitled_" + std::to_string(slot + 1); });
}

// ---- The paste ----

void frmOrvikPaint::TakePictureAsImage(bool cleanse) {
    // Turns the picture in DIBtemp into this window's 32-bit image. The size is read first because
    // DIBtemp is emptied at the end, whether or not the blank image could be created; a caller
    // that needs to know tests Viewport.DIB afterwards.
    const int32_t w = DIBtemp.DIBWidth(), h = DIBtemp.DIBHeight();
    if (cleanse) Viewport.ViewportCleanse();
    if (Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB);
    DIBtemp.ClearUp();
    Viewport.ViewportResize();
}

// Must run after the picture has become Viewport.DIB, since size and depth are read from there.
// Current and original values are set alike: the pasted picture is a new document, not an edit of
// the old one.
void frmOrvikPaint::RecordPastedImage() {
    const int bpp = Viewport.DIB.BPPperActualDIB(Viewport.DIB, false);
    DocRecord.CurWidth = DocRecord.OrigWidth = static_cast<int16_t>(Viewport.DIB.DIBWidth());
    DocRecord.CurHeight = DocRecord.OrigHeight = static_cast<int16_t>(Viewport.DIB.DIBHeight());
    DocRecord.CurBPP = DocRecord.OrigBPP = static_cast<int16_t>(bpp);
    DocRecord.CurColorCount = DocRecord.OrigColorCount = PaletteSizeOfBpp(bpp);
    DocRecord.FilePath = "Untitled_" + Tag;
    DocRecord.FileExt = ".bmp";
    DocRecord.FromMultiIcon = 0;
    // The mark is cleared with the rest of the old record; MarkDirty(-1) at the end then sets it,
    // as the new image exists in no file yet.
    DocRecord.Dirty = 0;
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, Caption());
    ShowImageSizeStatus();
    updateEditButtons();
    MarkDirty(-1);
}

// Mode 0 pastes plainly, 1 leaves a key colour out, 2 is translucent with the percent and flag the
// menu handlers stored. The picture goes from the clipboard through picAuto to DIBtemp, and from
// there either becomes the image or floats as DIBregion. True means one of these happened; false
// covers a refusal, a cancelled question and an exception.
bool frmOrvikPaint::PasteFromClipboard(int mode) {
    IMainFrame* f = IMainFrame::Current();
    const std::string title = basic::MessageTitle;
    ucViewport& v = Viewport;
    try {
        if (f && f->FitInChecked()) {
            if (forms::MsgBox("Cannot paste in Fit-In screen.  Change to actual-size screen?\r\n",
                              forms::vbYesNo | forms::vbQuestion, title) == forms::vbNo)
                return false;
            f->SetFitInChecked(false);
        }
        frmOrvikPanoramic::CloseIfOpen();
        if (f) {
            f->FlatAllToolsImages();
            f->SetStatusText(2, "");
        }
        forms::BusyPointer busy;
        // Each refusal goes through here, so both buffers are emptied and the normal pointer is
        // back before the message waits for the user. It returns false so that a caller can return
        // its result directly.
        auto refuse = [&](const std::string& text) {
            picAuto.SetPicture(imaging::Picture());
            DIBtemp.ClearUp();
            busy.Restore();
            forms::MsgBox(text, forms::vbOKOnly, title);
            return false;
        };
        const std::string fetchFailed = "Failed to fetch image from clipboard.";
        const std::string tooWide = "Width or height over " + std::to_string(kMaxSide);
        const std::string tooMany = "Width x height of incoming image is greater than " +
                                    basic::Format(25000000, "##,000,000") + " pixels ";
        // The limits are tested on the picture first, so an oversized one is refused before a
        // second copy of it is made as a DIB.
        if (!basOrvikMain::PasteClipboardToPicture(picAuto)) return refuse(fetchFailed);
        const int64_t pw = picAuto.Picture().Width(), ph = picAuto.Picture().Height();
        if (pw <= 0 || ph <= 0) return refuse(fetchFailed);
        if (pw > kMaxSide || ph > kMaxSide) return refuse(tooWide);
        if (pw * ph > kMaxPixels) return refuse(tooMany);
        // Above 3000000 pixels the DIB reads the clipboard itself instead of being converted from
        // the picture. A 2000 x 1500 picture, exactly 3000000, still takes the conversion.
        const bool got =
            pw * ph > 3000000 ? DIBtemp.PasteFromClipboard(DIBtemp) : DIBtemp.CreateDIBFromPic(picAuto.Picture(), true);
        picAuto.SetPicture(imaging::Picture());
        if (!got) return refuse(fetchFailed);
        busy.Restore();
        // Measured and tested again, because the large-picture route fills DIBtemp from the
        // clipboard and not from the picture measured above. The code below relies on these two
        // values.
        const int64_t w = DIBtemp.DIBWidth(), h = DIBtemp.DIBHeight();
        if (w < 1 || h < 1) return refuse(fetchFailed);
        if (w > kMaxSide || h > kMaxSide) return refuse(tooWide);
        if (w * h > kMaxPixels) return refuse(tooMany);

        // A window without an image: the picture is the image and its base snapshot.
        if (!v.DIB.DIBhDIB()) {
            TakePictureAsImage(false);
            if (!v.DIB.DIBhDIB()) return refuse(fetchFailed);
            RepaintCanvas();
            PurgeUndo();
            prepareRedo();  // the picture is a new untitled image: its base snapshot, no dirty mark
            RecordPastedImage();
            return true;
        }

        // The replacements below are undo steps of their own, so that Undo finds the new image as
        // the newest snapshot and goes back to the old one.
        if (w > v.DIB.DIBWidth() || h > v.DIB.DIBHeight()) {
            // One longer side is enough to ask: 1000 x 400 over an 800 x 600 image does. Yes
            // replaces the image, Cancel drops the picture, and No goes on below, where the
            // picture keeps its full size.
            const int answer = forms::MsgBox("Incoming image at " + std::to_string(w) + " x " + std::to_string(h) +
                                                 " is larger than the current\r\n" +
                                                 "width and/or height.  Enlarge the current picture area?\r\n",
                                             forms::vbYesNoCancel | forms::vbQuestion, title);
            if (answer == forms::vbCancel) {
                DIBtemp.ClearUp();
                return false;
            }
            if (answer == forms::vbYes) {
                TakePictureAsImage(true);
                RefreshViewButtons();
                prepareRedo();  // a step of its own, yet a new untitled image (RecordPastedImage): no dirty mark
                RecordPastedImage();
                return true;
            }
        }
        // Nothing floats in View mode, so even a smaller picture replaces the whole image here,
        // once the user agrees.
        if (basOrvikMain::ViewScreenMode == -1) {
            if (forms::MsgBox(std::string("As you are currently in View mode, current image will be superseded ") +
                                  "by the pasted image.  Proceed?",
                              forms::vbYesNo | forms::vbQuestion, title) == forms::vbNo) {
                DIBtemp.ClearUp();
                return false;
            }
            TakePictureAsImage(false);
            RepaintCanvas();
            prepareRedo();  // as above: a step, and a new untitled image
            RecordPastedImage();
            return true;
        }

        // Paint mode: the picture floats.
        if (!v.DIBregion.CreateBlankDIB(int32_t(w), int32_t(h), 32, 0xFFFFFF)) return refuse(fetchFailed);
        // From here DIBregion holds the picture, so DIBtemp can be released before the user is
        // asked for a colour.
        v.DIBregion.PaintFromDIBtoDIB(DIBtemp, v.DIBregion);
        DIBtemp.ClearUp();
        const bool transparent = mode == 1;
        const bool translucent = mode == 2;
        // True for mode 1, for mode 2 only from the transparent submenu, and never for mode 0.
        // Only then is a mask built.
        const bool leaveColourOut = transparent || (translucent && PasteTranslucentTransparent != 0);
        if (leaveColourOut) {
            uint32_t colour = 0;
            if (transparent && PasteTransparentPerTopPixel != 0) {
                colour = TopLeftOf(v.DIBregion);
            } else if (!DesignateColor(v.DIBregion, DesignatePurpose::Paste, colour)) {
                // With no colour designated the paste ends here. The canvas operation and the
                // paste flags have not been switched yet, so dropping the region and its mask is
                // enough.
                v.DIBregion.ClearUp();
                v.DIBmask.ClearUp();
                return false;
            }
            if (!v.DIBmask.CreateBlankDIB(int32_t(w), int32_t(h), 32, 0xFFFFFF)) return refuse(fetchFailed);
            // The mask was just created at the region's size, as the two are used as a pair, pixel
            // for pixel.
            v.DIBregion.Create_ImageMask_Pair(v.DIBregion, v.DIBmask, colour);
            if (translucent) v.SetTransparentColor(colour);
        }
        // The operation, the tool and the flags are set before the region is prepared and drawn
        // below, so the first drawing already follows the chosen mode.
        v.SetCanvasOp(CanvasOpRectangleRegion);
        Do_imgToolsClick(14);
        v.SetPasteOn(true);
        v.SetRegionTransparent(transparent);
        v.SetRegionTranslucent(translucent);
        v.SetTranslucentTransparent(translucent && PasteTranslucentTransparent != 0);
        if (translucent) v.SetTranslucentPercent(PasteTranslucentPercent);
        // The image before the picture floats; Undo or Cut drop the picture back to it. The change
        // is the float, committed later as a step of its own.
        prepareRedo();
        // The region's corners are in screen pixels, so the last image pixel is scaled by the
        // zoom, which counts as at least 1. A width of 100 at zoom 3 ends at 3 * 99 = 297.
        const int32_t m = std::max<int32_t>(1, v.Magnify());
        v.PrepareRegionDragging(0, 0, m * int32_t(w - 1), m * int32_t(h - 1));
        v.UpdateRegionDragging();
        if (translucent)
            v.UpdateRegionDragging_Process_Translucent();
        else
            v.ViewportPicPaint();
        MarkDirty(-1);
        return true;
    } catch (...) {
        forms::Screen::SetMousePointer(forms::vbDefault);
        return false;
    }
}

// ---- Pictures with masks left by dialogs ----

bool frmOrvikPaint::FloatPictureAndMask(const FloatingPicture& how) {
    // The dialog must have left its picture in picTemp and the mask in picTempMask, and there must
    // be an image to float over. Without these it returns false before any canvas state changes.
    if (!picTemp.HasPicture() || !picTempMask.HasPicture() || !Viewport.DIB.DIBhDIB()) return false;
    ucViewport& v = Viewport;
    if (how.snapshotFirst) prepareRedo();  // the image before the float, as the paste above
    v.SetCanvasOp(CanvasOpRectangleRegion);
    Do_imgToolsClick(14);
    v.SetRegionTransparent(how.transparent);
    v.SetRegionTranslucent(how.translucent);
    v.SetTranslucentTransparent(how.translucentTransparent);
    // A negative percent leaves the viewport's present value alone.
    if (how.percent >= 0) v.SetTranslucentPercent(how.percent);
    // Text gets a flag of its own; mnuTextSub_Click tests it to ask before starting another text.
    if (how.asText)
        v.SetPasteOnText(true);
    else
        v.SetPasteOn(true);
    if (!v.DIBregion.CreateDIBFromPic(picTemp.Picture(), true) || !v.DIBmask.CreateDIBFromPic(picTempMask.Picture(), true))
        return false;
    // The key colour can only be read once DIBregion has been created from the picture.
    if (how.colourFromPicture) v.SetTransparentColor(TopLeftOf(v.DIBregion));
    const int32_t w = v.DIBregion.DIBWidth(), h = v.DIBregion.DIBHeight();
    const int32_t m = std::max<int32_t>(1, v.Magnify());
    v.PrepareRegionDragging(0, 0, m * (w - 1), m * (h - 1));
    // At 100 percent there is nothing to blend, so an opaque float is drawn by the plain painting
    // even with the translucent flag set.
    if (how.translucent && v.TranslucentPercent() < 100)
        v.UpdateRegionDragging_Process_Translucent();
    else
        v.ViewportPicPaint();
    MarkDirty(-1);
    return true;
}

// ---- The Text menu ----

void frmOrvikPaint::mnuText_Click() {
    IMainFrame* f = IMainFrame::Current();
    const bool fitIn = f && f->FitInChecked();
    // Text needs an image at actual size. Items 6 and 8 and separators keep their state; item 9
    // also needs WindowsVersion 6 or higher.
    const bool enabled = Viewport.DIB.DIBhDIB() != nullptr && !fitIn;
    mnuTextSub.ForEach([enabled](forms::Menu& m, int i) {
        if (i == 6 || i == 8 || m.IsSeparator()) return;
        m.SetEnabled(enabled && !(i == 9 && basOrvikMain::WindowsVersion < 6));
    });
}

void frmOrvikPaint::mnuTextSub_Click(int Index) {
    if (Index < 0 || Index > 9 || Index == 6 || Index == 8) return;
    // Items 0 to 5 are the styles of the one-line dialog, 7 the multi-line one, 9 the Unicode one.
    const TextDialogKind dialog = TextDialogOf(Index <= 5, Index == 9);
    IMainFrame* f = IMainFrame::Current();
    const std::string title = basic::MessageTitle;
    AbortUnfinishedShape();
    // The menu's conditions are tested again here, so the command does not depend on the menu
    // having been opened first. Fit-In alone is put to the user instead of ending the command.
    if ((Index == 9 && basOrvikMain::WindowsVersion < 6) || !Viewport.DIB.DIBhDIB()) return;
    if (f && f->FitInChecked()) {
        if (forms::MsgBox("Cannot add text in Fit-In screen.  Change to actual-size screen?\r\n",
                          forms::vbYesNo | forms::vbQuestion, title) == forms::vbNo)
            return;
        f->SetFitInChecked(false);
    }
    if (Viewport.PasteOnText()) {
        const std::string ask = std::string("Enter a new text?\r\n\r\n") +
                                "(Will commit current text if you select Yes.  If you are to modify\r\n" +
                                "current text, select No, and then right click on text region.)\r\n\r\n";
        if (forms::MsgBox(ask, forms::vbYesNo | forms::vbQuestion, title) == forms::vbNo) return;
    }
    basOrvikMain::CloseFloatingForms();
    // Commits the text or region still floating, before the dialog opens; cancelling the dialog
    // does not bring it back.
    FinishRegionOperation();
    // Emptied so that a picture from an earlier command cannot be floated as this text: if the
    // dialog leaves none, FloatPictureAndMask returns false.
    picTemp.SetPicture(imaging::Picture());
    TextRequest request;
    request.width = Viewport.DIB.DIBWidth();
    request.height = Viewport.DIB.DIBHeight();
    basOrvikMain::TextWriteStyle = static_cast<int16_t>(Index);
    if (Index <= 5) {
        LastTextDialogNotStyled = 0;
    } else {
        // The Unicode flag is set only on this branch, so after a one-line dialog it still tells
        // which of the other two was used last.
        LastTextDialogNotStyled = -1;
        LastTextDialogUnicode = Index == 9 ? -1 : 0;
    }
    basOrvikMain::ShowNamedDialog<ICanvasHost>(dialog.window, *this, request);
    try {
        forms::DoEvents();
        Activate();
        if (!request.applied) return;
        // The percent the dialog was just left at.
        int16_t percent = dialog.percent;
        // A dialog that never ran keeps -1: its default, opaque.
        if (percent < 1 || percent > 100) percent = 100;
        // The text goes in as translucent even when opaque; the percent decides how it is drawn.
        // Its background is dropped by taking the top left pixel as the key colour.
        FloatingPicture how;
        how.snapshotFirst = true;
        how.asText = true;
        how.translucent = true;
        how.translucentTransparent = true;
        how.percent = percent;
        how.colourFromPicture = true;
        if (!FloatPictureAndMask(how)) {
            DIBtemp.ClearUp();
            forms::MsgBox("Text writing has been unsuccessful.", forms::vbOKOnly, title);
        }
    } catch (...) {
        // Text that cannot be floated leaves the canvas as it was.
    }
}
