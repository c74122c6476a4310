// The Edit menu's crop, cleanse, clear-clipboard and desktop-capture commands.
#include <algorithm>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "core/ArrayView2D.h"
#include "document/frmDesktop.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/titles.h"
#include "platform/imaging/clipboard.h"

namespace {

using gdi::colour::kWhite;

// The memory row of image row y.
int MemoryRow(const clsDIB& dib, int y) { return dib.BottomUp() ? y : dib.DIBHeight() - 1 - y; }

void FlatTools() {
    if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
}

}  // namespace

// ---- Shared steps ----

bool frmOrvikPaint::RenderRegionPicture(clsDIB& out) {
    // Draws the floating region into out as a separate 32-bit picture the size of DIBregion. The
    // crop and the cleanse outside the region both call this before they replace the canvas image,
    // because the region and, in the see-through case, that image are still read here.
    clsDIB& region = Viewport.DIBregion;
    if (!region.DIBhDIB()) return false;
    const int32_t w = region.DIBWidth(), h = region.DIBHeight();
    if (!out.CreateBlankDIB(w, h, 32, kWhite, false)) return false;
    if (RectangleSelectChosen()) {
        if (Viewport.RegionTransparent()) {
            // What shows: the picture over the image beneath its see-through colour.
            int32_t vx = 0, vy = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // Region coordinates count from the visible corner of the canvas, so the start of the
            // visible part is added to reach image coordinates: with vx 100 and x1 20 the copy
            // starts at image column 120. The pixels come from Viewport.DIB here, not from
            // DIBregion.
            Viewport.GetVisibleStartInfo(vx, vy);
            Viewport.GetDIBRegionData(x1, y1, x2, y2);
            out.PaintFromDIBtoDIB(Viewport.DIB, out, 0, 0, w, h, x1 + vx, y1 + vy);
        } else if (Viewport.RegionTranslucent() || Viewport.TranslucentTransparent()) {
            Viewport.GetTranslucentRegion(out);
        } else {
            out.PaintFromDIBtoDIB(region, out);
        }
    } else {
        // Oval, lasso, or a paste without the rectangle tool: white outside the shape.
        out.PaintFromDIBtoDIB(region, out);
        // The clearing has to follow the paint, which covers the whole rectangle and would
        // overwrite the white again.
        Viewport.ClearAreasOutsideImageShape(out, Viewport.DIBmask, kWhite);
    }
    return out.DIBhDIB() != nullptr;
}

// Makes from the new canvas image at its own size. It must be a bitmap other than Viewport.DIB,
// which is built anew before from is read. A picture without a handle or with a side below 1 is
// refused before the canvas is touched and is left as it was, so the crop clears DIBtemp itself on
// failure. Past that test from is emptied whether or not the new image could be made.
bool frmOrvikPaint::ReplaceImageWith(clsDIB& from) {
    const int32_t w = from.DIBWidth(), h = from.DIBHeight();
    if (!from.DIBhDIB() || w < 1 || h < 1) return false;
    FlatTools();
    Viewport.ViewportCleanse();
    const bool made = Viewport.DIB.CreateBlankDIB(w, h, 32, kWhite, false);
    if (made) Viewport.DIB.PaintFromDIBtoDIB(from, Viewport.DIB);
    from.ClearUp();
    return made;
}

// ---- Crop ----

void frmOrvikPaint::mnuEditCrop_Click() {
    if (!Viewport.DIB.DIBhDIB() || !Viewport.DIBregion.DIBhDIB()) return;
    // The crop readies the canvas itself and lays it out anew at the new size.
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    try {
        // The short circuit leaves the canvas image alone when the render fails. Changed() is
        // reached only after both steps succeed, so a failed crop is not reported as a change.
        if (!RenderRegionPicture(DIBtemp) || !ReplaceImageWith(DIBtemp)) {
            DIBtemp.ClearUp();
            return;
        }
        Viewport.ViewportResize();
        ResetZoomAndView();
        cmd.Changed();
        ShowImageSizeStatus();
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

// Crops to the region's box but takes the pixels from the snapshot DIBsnap: where the floating
// picture has drawing, the snapshot's pixel is kept, and where it is see-through, white is put.
// The floating picture thus serves as a stencil, and its own colours do not reach the result. The
// box is then cut down to the part that lies on the image.
void frmOrvikPaint::mnuEditCropPerImageInsideRegion_Click() {
    clsDIB &dib = Viewport.DIB, &snap = Viewport.DIBsnap, &region = Viewport.DIBregion, &mask = Viewport.DIBmask;
    if (!dib.DIBhDIB() || !snap.DIBhDIB() || !region.DIBhDIB() || !mask.DIBhDIB()) return;
    const std::string title = basic::MessageTitle;
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    try {
        int32_t vx = 0, vy = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Viewport.GetVisibleStartInfo(vx, vy);
        Viewport.GetDIBRegionData(x1, y1, x2, y2);
        const int32_t W = dib.DIBWidth(), H = dib.DIBHeight();
        const int32_t w = region.DIBWidth(), h = region.DIBHeight();
        // The snapshot is read at image coordinates and the mask at region coordinates, so each
        // has to match its partner in size before pixels are paired.
        if (snap.DIBWidth() != W || snap.DIBHeight() != H) {
            forms::MsgBox("Snapshot size discrepant", forms::vbOKOnly, title);
            return;
        }
        if (mask.DIBWidth() != w || mask.DIBHeight() != h) {
            forms::MsgBox("Mask size discrepant", forms::vbOKOnly, title);
            return;
        }
        // The part of the region that lies on the image: the box of the new image.
        const int32_t ox = vx + x1, oy = vy + y1;
        // Bounds in region coordinates, both ends included. With W 200 and w 50, a region at ox
        // -10 gives columns 10 to 49, and one at ox 180 gives columns 0 to 19.
        const int32_t cMin = std::max(0, -ox), cMax = std::min(w - 1, W - 1 - ox);
        const int32_t rMin = std::max(0, -oy), rMax = std::min(h - 1, H - 1 - oy);
        // A region starting at ox 200 on an image 200 wide gives cMax -1 against cMin 0, which is
        // how a miss shows.
        if (cMin > cMax || rMin > rMax) {
            // Nothing of the picture covers the image: there is nothing to crop.
            forms::MsgBox("The floating image lies wholly outside the picture.  Nothing to crop.",
                          forms::vbOKOnly | forms::vbInformation, title);
            return;
        }

        forms::BusyPointer busy;
        clsDIB under;
        if (!DIBtemp.CreateBlankDIB(w, h, 32, kWhite, false) || !under.CreateBlankDIB(w, h, 32, kWhite, false)) {
            DIBtemp.ClearUp();
            return;
        }
        // Brings the snapshot's part under the region to the region's own size and origin, so one
        // r and c address the same point in all four bitmaps below.
        under.PaintFromDIBtoDIB(snap, under, 0, 0, w, h, ox, oy);
        PixelView out, below, pic, shape;
        MapDIBPixels(out, DIBtemp);
        MapDIBPixels(below, under);
        MapDIBPixels(pic, region);
        MapDIBPixels(shape, mask);
        if (out.Empty() || below.Empty() || pic.Empty() || shape.Empty()) {
            DIBtemp.ClearUp();
            return;
        }
        for (int r = 0; r < h; ++r) {
            // The row is looked up for each bitmap separately, because the four need not store
            // their rows in the same order.
            uint32_t* o = out.Row(MemoryRow(DIBtemp, r));
            const uint32_t* u = below.Row(MemoryRow(under, r));
            const uint32_t* p = pic.Row(MemoryRow(region, r));
            const uint32_t* m = shape.Row(MemoryRow(mask, r));
            for (int c = 0; c < w; ++c) {
                // The fourth byte is left out of both tests. Black alone is not enough: black
                // drawing inside the shape has no white mask behind it and so keeps the snapshot's
                // pixel.
                const bool seeThrough = (p[c] & 0xFFFFFF) == 0 && (m[c] & 0xFFFFFF) == 0xFFFFFF;
                o[c] = seeThrough ? kWhite : u[c];
            }
        }
        // The views look straight into the bitmaps' pixels, so they are let go before under is
        // freed and DIBtemp is painted from.
        out.Detach();
        below.Detach();
        pic.Detach();
        shape.Detach();
        under.ClearUp();
        forms::DoEvents();

        clsDIB box;
        // Both bounds are included, hence the +1: columns 10 to 49 make a box 40 wide.
        if (!box.CreateBlankDIB(cMax - cMin + 1, rMax - rMin + 1, 32, kWhite, false)) {
            DIBtemp.ClearUp();
            return;
        }
        box.PaintFromDIBtoDIB(DIBtemp, box, 0, 0, -1, -1, cMin, rMin);
        DIBtemp.ClearUp();
        if (!ReplaceImageWith(box)) return;
        Viewport.ViewportResize();
        ResetZoomAndView();
        cmd.Changed();
        updateEditButtons();
        ShowImageSizeStatus();
        // The pointer is put back before the reminder, which waits for the user.
        busy.Restore();
        if (!Viewport.DIB.IsMultiColorDIB(Viewport.DIB))
            forms::MsgBox("Reminder:  If the cropped image is invisible, it is because you have cropped\r\n"
                          "a white sheet, i.e. cropped white image is put back on a white sheet.",
                          forms::vbOKOnly, title);
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

// ---- Cleanse ----

void frmOrvikPaint::BuildCleanseMenu() {
    forms::PlaceItem(mnuEditCleanseCanvasSub[edit_menu::CleanseWhole], &mnuEditCleanseCanvas, "Cleanse &Whole ");
    forms::PlaceItem(mnuEditCleanseCanvasSub[edit_menu::CleanseOutsideRegion], &mnuEditCleanseCanvas,
                     "Cleanse Areas &Ouitside Region");
}

void frmOrvikPaint::mnuEditCleanseCanvas_Click() {
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    mnuEditCleanseCanvasSub[edit_menu::CleanseWhole].SetEnabled(image);
    mnuEditCleanseCanvasSub[edit_menu::CleanseOutsideRegion].SetEnabled(image && Viewport.RegionMoveReady());
}

void frmOrvikPaint::mnuEditCleanseCanvasSub_Click(int Index) {
    const bool outside = Index == edit_menu::CleanseOutsideRegion;
    // The conditions that enable the two menu items are tested again here, before anything is
    // changed.
    if ((Index != edit_menu::CleanseWhole && !outside) || !Viewport.DIB.DIBhDIB()) return;
    if (outside && !Viewport.RegionMoveReady()) return;
    EditingCommand cmd(*this, EditingCommand::ImageReplaced());
    try {
        // The region is kept in the scratch bitmap, not on the user's clipboard.
        int32_t vx = 0, vy = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool keep = false;
        if (outside) {
            // Picture and position are both taken now, while the region and the old image still
            // exist; ViewportCleanse and the new blank image come further down.
            keep = RenderRegionPicture(DIBtemp);
            Viewport.GetDIBRegionData(x1, y1, x2, y2);
            Viewport.GetVisibleStartInfo(vx, vy);
        }
        basOrvikMain::CloseFloatingForms();
        FlatTools();
        // The size is read before the cleanse, since the blank image has to be as large as the old
        // one.
        const int32_t W = Viewport.DIB.DIBWidth(), H = Viewport.DIB.DIBHeight();
        Viewport.ViewportCleanse();
        if (!Viewport.DIB.CreateBlankDIB(W, H, 32, kWhite, false)) {
            DIBtemp.ClearUp();
            return;
        }
        // The region goes back to its old place in image coordinates. The corners are both
        // included: x1 20 and x2 69 make 50 columns, placed from column 120 when vx is 100.
        if (keep) Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB, vx + x1, vy + y1, x2 - x1 + 1, y2 - y1 + 1);
        DIBtemp.ClearUp();
        Viewport.ViewportResize();
        ResetZoomAndView();
        cmd.Changed();
    } catch (...) {
        DIBtemp.ClearUp();
    }
}

// ---- Clipboard and desktop ----

void frmOrvikPaint::mnuEditClearClipboard_Click() {
    try {
        if (imaging::ClipboardService* cb = imaging::Clipboard()) cb->Clear();
    } catch (...) {
        // A clipboard that cannot be cleared keeps what it holds.
    }
}

void frmOrvikPaint::ShowDesktopCapture(DesktopCaptureRequest& request) { frmDesktop::ShowWithFrameHidden(request); }

void frmOrvikPaint::mnuEditCaptureRegionFromDesktop_Click() {
    using namespace basOrvikMain;
    try {
        CloseFloatingForms();
        CheckLowRAM();
        FinishRegionOperation();
        DesktopCaptureRequest request;
        request.mode = DesktopMode::RegionCapture;
        ShowDesktopCapture(request);
        // An empty path or a file that does not exist ends the command with the current image
        // untouched.
        if (request.handOver.empty() || !FileExists(request.handOver)) return;
        const std::string path = request.handOver;
        // The capture replaces the image: unsaved work is asked about first.
        if (!MayReplaceImage()) {
            DeleteWorkFile(path);
            return;
        }
        const bool loaded = LoadOpenFile(path, 2, false);
        // The work file is deleted after the load has read it, and before the result is tested, so
        // that a failed load does not leave it behind.
        DeleteWorkFile(path);
        if (!loaded) {
            forms::MsgBox(path + "\r\n\r\nFailed to load this file.", forms::vbOKOnly | forms::vbExclamation,
                          basic::MessageTitle);
            return;
        }
        // The record gets the caption text as its path, because the file the image came from has
        // just been deleted.
        SetCaption("Untitled_CapRegion");
        DocRecord.FilePath = Caption();
        if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, Caption());
        // A captured image is not saved anywhere yet.
        MarkDirty(-1);
    } catch (...) {
        // A failing step ends the capture where it stands; the window stays usable.
    }
}
