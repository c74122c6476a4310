// The incoming picture, pasted or from a file, floated on the dialog's canvas, and the
// background picture.
#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "platform/basic/text.h"

#include <cmath>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/picture.h"

namespace {

using gdi::colour::kWhite;
// Both limits are inclusive, because the tests use a strict greater-than: 2000 x 1500 is exactly
// 3,000,000 pixels and passes, while 2001 x 1500 is refused.
constexpr int64_t kMaxIncomingPixels = 3000000;
constexpr int32_t kMaxBackgroundWidth = 640, kMaxBackgroundHeight = 480;
using basic::kCrLf;

// Formats the limit from the constant, so the text shown, "3,000,000", follows any change to
// kMaxIncomingPixels.
std::string SizeMessage() {
    return "Width x height of incoming image is greater than " +
           basic::Format(static_cast<double>(kMaxIncomingPixels), "##,000,000") + " pixels ";
}

// W x H of the box holding its picture (0 x 0 without one).
void PictureSize(forms::PictureBox& box, int32_t& W, int32_t& H) {
    // The box has a size of its own even when it is empty, so the scale values stand for the
    // picture only after the HasPicture test below.
    W = basic::CLng(box.ScaleWidth());
    H = basic::CLng(box.ScaleHeight());
    if (!box.HasPicture()) W = H = 0;
}

// W x H of the box's picture; false, with inFailure told, when it holds none or an empty one.
bool FetchedSize(forms::PictureBox& box, int32_t& W, int32_t& H, const char* inFailure) {
    PictureSize(box, W, H);
    if (W == 0 || H == 0) {
        forms::MsgBox(inFailure, forms::vbOKOnly, frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle);
        return false;
    }
    return true;
}

}  // namespace

// Connects the handlers of this part of the dialog. Each button passes its own index, on which
// cmdSuperImpose_Click chooses between clipboard (0) and file (1).
void frmOrvikGIFaniSupImpOrAddBkgd::WireIncoming() {
    cmdSuperImpose.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdSuperImpose_Click(i); }); });
    ckbTickAll.Click.Connect([this] { ckbTickAll_Click(); });
    // A tick changes by the user's click (Click) or by its box (ItemCheck).
    lisSelection.Click.Connect([this] { lisSelection_Click(); });
    lisSelection.ItemCheck.Connect([this](int) { lisSelection_Click(); });
}

// Runs one import from button to floated region. The source follows from Index and the use of the
// picture from SuperimposeMode; the loaders report -1 for success and 0 for failure or refusal,
// and the controls change state only after a success.
void frmOrvikGIFaniSupImpOrAddBkgd::cmdSuperImpose_Click(int Index) {
    StopPlayback();
    // A region that is already waiting to be moved blocks a second import, since both would use
    // the same viewport region and DIBincoming.
    if (Busy != 0 || cboFrame.ListCount() == 0 || !ucViewport1.DIB.DIBhDIB() || ucViewport1.RegionMoveReady())
        return;
    const bool superimpose = SuperimposeMode();
    // A background can come from a file but not from the clipboard, so button 0 has no work
    // outside superimpose mode.
    if (Index == 0 && !superimpose) return;
    // The ticks matter to superimposing alone; a new background is accepted with none set.
    if (superimpose && TickCount() == 0) {
        forms::MsgBox("You have ticked off all items on the selection list.", forms::vbOKOnly, BoxTitle);
        return;
    }
    vsbFilm.SetValue(0);
    int16_t result = 0;
    if (Index == 1) {
        std::string name;
        const std::string path =
            basOrvikMain::CommonDialog.ShowOpen(this, name, "(*.gif)|*.gif|", 0, -1, 0, 0, 1, "", "", "", "");
        if (path.empty()) return;
        // Lets pending window messages, such as repainting after the file dialog closes, run
        // before the load takes over the thread.
        forms::DoEvents();
        result = superimpose ? LoadIncomingImage(path) : LoadBackgroundImage(path);
    } else {
        imaging::ClipboardService* cb = imaging::Clipboard();
        if (!cb || !cb->HasImage()) {
            forms::MsgBox("No image in clipboard yet.", forms::vbOKOnly, BoxTitle);
            return;
        }
        result = PasteIncomingImage();
    }
    // Leaving here on 0 keeps the import buttons enabled, so the user can try another picture.
    if (result == 0) return;
    // From here one import is pending: the transparency choice is fixed, because the masks were
    // already made from it, and no second picture can be brought in.
    WorkDone = -1;
    ckbTopPixelAsTransparent.SetEnabled(false);
    cmdOperation[0].SetEnabled(false);
    cmdSuperImpose[0].SetEnabled(false);
    cmdSuperImpose[1].SetEnabled(false);
    cmdOperation[2].SetEnabled(true);
}

// Fetches the clipboard picture into picAuto and leaves size checks and floating to
// FloatAutoPicture. An exception is turned into 0, the same answer as a refused picture.
int16_t frmOrvikGIFaniSupImpOrAddBkgd::PasteIncomingImage() {
    try {
        if (!basOrvikMain::PasteClipboardToPicture(picAuto)) {
            forms::MsgBox("Failed to fetch image from clipboard.", forms::vbOKOnly, BoxTitle);
            return 0;
        }
        return FloatAutoPicture("Failed to fetch image from clipboard.");
    } catch (...) {
        return 0;
    }
}

bool frmOrvikGIFaniSupImpOrAddBkgd::LoadPictureIntoAuto(const std::string& path) {
    // Emptied first, so that a rejected file cannot leave the previous picture behind to be
    // measured as the new one.
    picAuto.SetPicture(imaging::Picture());
    const imaging::Picture pic = imaging::LoadPictureFile(path);
    // A file the picture loader rejects ends quietly.
    if (pic.IsEmpty()) return false;
    picAuto.SetPicture(pic);
    // Replaces the loaded picture with the box's own rendered image, so the handle test here and
    // the later size and pixel reads work on what the box shows.
    picAuto.SetPicture(picAuto.Image());
    if (!picAuto.Picture().Handle()) {
        forms::MsgBox(path + kCrLf + kCrLf + "Failed to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return false;
    }
    return true;
}

int16_t frmOrvikGIFaniSupImpOrAddBkgd::LoadIncomingImage(const std::string& path) {
    try {
        if (!basOrvikMain::FileExists(path)) return 0;
        if (!LoadPictureIntoAuto(path)) return 0;
        return FloatAutoPicture("Failed to fetch image from file.");
    } catch (...) {
        return 0;
    }
}

// Common end of the paste and file routes: measures picAuto, refuses empty or oversized pictures
// with a message, and turns the bool of FloatIncomingPicture into the -1 or 0 the click handler
// expects.
int16_t frmOrvikGIFaniSupImpOrAddBkgd::FloatAutoPicture(const char* inFailure) {
    int32_t W = 0, H = 0;
    if (!FetchedSize(picAuto, W, H, inFailure)) return 0;
    // The product is taken in 64 bits because a 32-bit one can overflow: 50000 x 50000 is
    // 2,500,000,000, above the int32_t maximum of 2,147,483,647.
    if (int64_t(W) * H > kMaxIncomingPixels) {
        picAuto.SetPicture(imaging::Picture());
        forms::MsgBox(SizeMessage(), forms::vbOKOnly, BoxTitle);
        return 0;
    }
    return FloatIncomingPicture(W, H) ? -1 : 0;
}

// Keeps the picture twice: DIBincoming holds the dialog's copy and the viewport's region holds the
// one that is dragged. W and H must be the size of picAuto's picture, already checked by the
// caller.
bool frmOrvikGIFaniSupImpOrAddBkgd::FloatIncomingPicture(int32_t W, int32_t H) {
    ucViewport1.SetScrollValues(0, 0);
    if (!DIBincoming.CreateDIBFromPic(picAuto.Picture(), true)) return false;
    clsDIB& region = ucViewport1.DIBregion;
    if (!region.CreateBlankDIB(W, H, 32, kWhite)) return false;
    region.PaintFromDIBtoDIB(DIBincoming, region);
    ucViewport1.SetCanvasOp(CanvasOpRectangleRegion);
    // The tick box is read once into TopPixelTransparent, and the region flag and both masks
    // follow that value, so they cannot disagree.
    TopPixelTransparent = ckbTopPixelAsTransparent.Value() == forms::vbChecked ? -1 : 0;
    ucViewport1.SetRegionTransparent(TopPixelTransparent != 0);
    ucViewport1.SetRegionTranslucent(false);
    ucViewport1.SetPasteOn(true);
    if (TopPixelTransparent != 0) {
        // The colour the user saw at the picture's top-left corner keys both masks.
        IncomingTransparentColor = int32_t(gdi::GetPixel(picAuto.hDC(), 0, 0) & 0xFFFFFF);
        clsDIB& mask = ucViewport1.DIBmask;
        if (mask.CreateBlankDIB(W, H, 32, kWhite)) region.Create_ImageMask_Pair(region, mask, IncomingTransparentColor);
        if (DIBincomingMask.CreateBlankDIB(W, H, 32, kWhite))
            DIBincoming.Create_ImageMask_Pair(DIBincoming, DIBincomingMask, IncomingTransparentColor);
    }
    // The corners are inclusive, hence the minus one: a 200 x 100 picture spans 0,0 to 199,99.
    ucViewport1.PrepareRegionDragging(0, 0, W - 1, H - 1);
    ucViewport1.ViewportPicPaint();
    lblIncomingSize.SetCaption("Incoming image size (as region):  " + std::to_string(W) + " x " + std::to_string(H));
    return true;
}

// Here the roles are swapped: the loaded picture becomes the canvas and frame 1 of the animation
// becomes the floating region, so the user places the frames on the new background.
int16_t frmOrvikGIFaniSupImpOrAddBkgd::LoadBackgroundImage(const std::string& path) {
    // Cleared before any check and set again only at the end, so a non-empty BackgroundFile means
    // that the last load ran to completion.
    BackgroundFile.clear();
    try {
        if (!basOrvikMain::FileExists(path)) return 0;
        if (!LoadPictureIntoAuto(path)) return 0;
        int32_t W = 0, H = 0;
        if (!FetchedSize(picAuto, W, H, "Failed to fetch image from file.")) return 0;
        if (W > kMaxBackgroundWidth || H > kMaxBackgroundHeight) {
            picAuto.SetPicture(imaging::Picture());
            forms::MsgBox("Width and height cannot exceed 640 x 480", forms::vbOKOnly, BoxTitle);
            return 0;
        }
        // Both sides must be strictly larger. For a 320 x 240 animation, 321 x 241 is accepted but
        // 640 x 240 is refused, because its height does not grow.
        if (!cGIF || W <= cGIF->BgdWidth() || H <= cGIF->BgdHeight()) {
            forms::MsgBox("New background size must be greater than that of current animated GIF.");
            return 0;
        }
        ucViewport1.SetScrollValues(0, 0);
        clsDIB& canvas = ucViewport1.DIB;
        if (!canvas.CreateBlankDIB(W, H, 32, kWhite)) return 0;
        canvas.PaintFromPicToDIB(picAuto, canvas);
        // The canvas has just taken the size of the background, so the viewport is fitted to it
        // before the region is placed.
        ucViewport1.ViewportResize();
        if (!DIBincoming.CreateBlankDIB(W, H, 32, kWhite)) return 0;
        // Copied before the frame is floated, so DIBincoming holds the plain background.
        DIBincoming.PaintFromDIBtoDIB(canvas, DIBincoming);

        // Frame 1 floats over the background, its transparent pixels in its transparent colour.
        const int32_t fw = cGIF->FrameWidth(1), fh = cGIF->FrameHeight(1);
        clsDIB& region = ucViewport1.DIBregion;
        if (fw < 1 || fh < 1 || !region.CreateBlankDIB(fw, fh, 32, kWhite)) return 0;
        cGIF->FrameDraw(region.DIBhDC(), 1, 0, 0, true, true);
        TopPixelTransparent = ckbTopPixelAsTransparent.Value() == forms::vbChecked ? -1 : 0;
        // Only a frame with a transparent colour has see-through pixels.
        const bool seeThrough = TopPixelTransparent != 0 && cGIF->FrameUseTransparentColor(1);
        ucViewport1.SetCanvasOp(CanvasOpRectangleRegion);
        ucViewport1.SetRegionTransparent(seeThrough);
        ucViewport1.SetRegionTranslucent(false);
        ucViewport1.SetPasteOn(true);
        if (TopPixelTransparent != 0) IncomingTransparentColor = int32_t(cGIF->FrameTransparentColor(1));
        if (seeThrough) {
            clsDIB& mask = ucViewport1.DIBmask;
            if (mask.CreateBlankDIB(fw, fh, 32, kWhite))
                region.Create_ImageMask_Pair(region, mask, IncomingTransparentColor);
        }
        ucViewport1.PrepareRegionDragging(0, 0, fw - 1, fh - 1);
        ucViewport1.ViewportPicPaint();
        BackgroundFile = path;
        lblIncomingSize.SetCaption("Incoming image size (as new bkgd):  " + std::to_string(W) + " x " +
                                   std::to_string(H));
        return -1;
    } catch (...) {
        return 0;
    }
}

void frmOrvikGIFaniSupImpOrAddBkgd::ckbTickAll_Click() {
    // The ListCount test also protects the SetTopIndex(0) and SetListIndex(0) calls below, which
    // need an item 0.
    if (Busy != 0 || cboFrame.ListCount() == 0 || ucViewport1.RegionMoveReady() || lisSelection.ListCount() == 0)
        return;
    const bool tick = ckbTickAll.Value() == forms::vbChecked;
    for (int i = 0; i < lisSelection.ListCount(); ++i) lisSelection.SetSelected(i, tick);
    lisSelection.SetTopIndex(0);
    lisSelection.SetListIndex(0);
    // Counted afresh after the loop, so the label is right whether or not SetSelected raised
    // ItemCheck for the items.
    lblRemarks[2].SetCaption(std::to_string(TickCount()));
}

void frmOrvikGIFaniSupImpOrAddBkgd::lisSelection_Click() { lblRemarks[2].SetCaption(std::to_string(TickCount())); }

// Counts from the list itself at each call; no running total is kept that clicks and box ticks
// could put out of step.
int frmOrvikGIFaniSupImpOrAddBkgd::TickCount() const {
    int n = 0;
    for (int i = 0; i < lisSelection.ListCount(); ++i)
        if (lisSelection.Selected(i)) ++n;
    return n;
}
