// The auto-generate window's bases: loading base 1 or base 2 from a GIF file, the exchange of
// the two, and the transparent colour picked by a right click on base 1.
#include "animation/auto/frmOrvikGIFaniAuto.h"

#include <memory>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "platform/forms/formkit.h"

namespace {

// Handles the two base pictures of the window. A GIF is read into a temporary object, checked, cut
// down to one frame and only then moved into GIFbase1 or GIFbase2. PaintBase then derives the
// bitmap and the canvas from that object. The load command takes Index 0 or 1 for a base and 2 for
// the exchange, which reads both files again through the same checks. Busy bars the command from
// starting again while the shared bases, paths and captions are being changed.
constexpr uint32_t kBaseWhite = 0xFFFFFF;

// Reads a base file and checks it, with the message of a refused one; the GIF keeps its first
// frame only. False leaves gif empty.
bool ReadBaseFile(const std::string& path, clsGIF& gif) {
    forms::BusyPointer hourglass;
    // The frame count is asked for only after a read that returned 0. A file that reads well but
    // holds no frame is refused with the same message.
    if (basGIFaniAuto::ReadGIFFile(gif, path) != 0 || gif.FramesCount() < 1) {
        gif.ClearUp();
        // The pointer is restored before the box opens, so that the user does not answer a message
        // under an hourglass.
        hourglass.Restore();
        forms::MsgBox("Not a valid GIF or failed to load.", forms::vbOKOnly | forms::vbExclamation,
                      frmOrvikGIFaniAuto::BoxTitle);
        return false;
    }
    // An empty message means that the size is accepted; any other text is the reason shown to the
    // user.
    const std::string refused = basGIFaniAuto::BaseSizeMessage(gif.BgdWidth(), gif.BgdHeight());
    if (!refused.empty()) {
        gif.ClearUp();
        hourglass.Restore();
        forms::MsgBox(refused, forms::vbOKOnly | forms::vbInformation, frmOrvikGIFaniAuto::BoxTitle);
        return false;
    }
    // Deleting from the end keeps the numbers of the frames still to be deleted unchanged: with 5
    // frames it removes 5, 4, 3 and 2. Counting upwards would shift the later frames under the
    // loop.
    for (int k = gif.FramesCount(); k >= 2; --k) gif.FrameDelete(k);
    return true;
}

}  // namespace

// The unsaved check and the undo come before the choice of a file, so a cancelled file dialog
// still leaves the undo done.
void frmOrvikGIFaniAuto::cmdLoadFile_Click(int Index) {
    if (Busy != 0) return;
    if (!ProceedDespiteUnsaved()) return;
    cmdUndo_Click();
    if (Index == 2) {
        if (!DIBbase1.DIBhDIB()) {
            forms::MsgBox("No picture loaded for base frame yet", forms::vbOKOnly, BoxTitle);
            return;
        }
        if (!DIBbase2.DIBhDIB()) {
            forms::MsgBox("No picture loaded for 2nd base frame yet", forms::vbOKOnly, BoxTitle);
            return;
        }
        // Both files are read again before anything changes: a swap that fails half-way
        // leaves the two bases and their paths as they were.
        auto first = std::make_unique<clsGIF>(), second = std::make_unique<clsGIF>();
        // Copies are needed because Base1FileSpec is overwritten below before Base2FileSpec gets
        // the old value of base 1.
        const std::string path1 = Base1FileSpec, path2 = Base2FileSpec;
        // The paths are crossed here: first becomes the new base 1 and so reads the file of base
        // 2. ReadBaseFile has already told the reason of a failure; the second message adds which
        // file it was.
        if (!ReadBaseFile(path2, *first)) {
            forms::MsgBox("Failed to process " + path2, forms::vbOKOnly, BoxTitle);
            return;
        }
        if (!ReadBaseFile(path1, *second)) {
            forms::MsgBox("Failed to process " + path1, forms::vbOKOnly, BoxTitle);
            return;
        }
        Busy = -1;
        {
            forms::BusyPointer hourglass;
            // This also empties the generated animation and blanks the captions, so it must run
            // before the new objects are moved in and the captions are set again below.
            ClearBaseGIFs();
            GIFbase1 = std::move(first);
            GIFbase2 = std::move(second);
            PaintBase(0);
            PaintBase(1);
            Base1FileSpec = path2;
            Base2FileSpec = path1;
            lblFileName[0].SetCaption(Base1FileSpec);
            lblFileName[1].SetCaption(Base2FileSpec);
            lblPicSize.SetCaption(std::to_string(DIBbase1.DIBWidth()) + " x " + std::to_string(DIBbase1.DIBHeight()));
            picToolBar_Resize();
        }
        Busy = 0;
        forms::DoEvents();
        return;
    }
    std::string name;
    const std::string path =
        basOrvikMain::CommonDialog.ShowOpen(this, name, "(*.gif)|*.gif|", 0, -1, 0, 0, 1, "", "", "", "");
    // An empty path means that no file was chosen; the loaded base and its path stay.
    if (path.empty()) return;
    // LoadBase sets the file caption but not the stored path, which is recorded here. Create reads
    // base 1 again from that path, so path and picture must change together.
    if (LoadBase(path, Index)) {
        Busy = -1;
        (Index == 0 ? Base1FileSpec : Base2FileSpec) = path;
        // The top-left corner's colour is the usual transparent one.
        if (Index == 0 && ucViewport1.DIB.DIBhDC()) {
            // The pixel is read from the canvas that PaintBase has just filled, so a GIF whose
            // corner is transparent gives white here.
            const uint32_t corner = gdi::GetPixel(ucViewport1.DIB.DIBhDC(), 0, 0);
            // GetPixel returns CLR_INVALID when it cannot read the pixel; the colour chosen
            // earlier is then kept.
            if (corner != gdi::CLR_INVALID) {
                picTransparentColor.BackColor = corner & 0xFFFFFF;
                picTransparentColor.Cls();
                picTransparentColor.Refresh();
            }
        }
        Busy = 0;
    } else {
        // The base that failed is no longer loaded.
        (Index == 0 ? Base1FileSpec : Base2FileSpec).clear();
        lblFileName[Index].SetCaption("");
        if (Index == 0) lblPicSize.SetCaption("");
        (Index == 0 ? GIFbase1 : GIFbase2)->ClearUp();
        (Index == 0 ? DIBbase1 : DIBbase2).ClearUp();
        EmptyCanvas(Index == 0 ? ucViewport1 : ucViewport2);
    }
    forms::DoEvents();
}

// Works on a local object until the file has passed its checks, so a refused file changes nothing
// here; clearing the old base after a false is left to the caller. PaintBase reads the member,
// hence the move comes before it.
bool frmOrvikGIFaniAuto::LoadBase(const std::string& path, int Index) {
    if (Index != 0 && Index != 1) return false;
    auto gif = std::make_unique<clsGIF>();
    if (!ReadBaseFile(path, *gif)) return false;
    forms::BusyPointer hourglass;
    (Index == 0 ? GIFbase1 : GIFbase2) = std::move(gif);
    PaintBase(Index);
    lblFileName[Index].SetCaption(path);
    if (Index == 0)
        lblPicSize.SetCaption(std::to_string(DIBbase1.DIBWidth()) + " x " + std::to_string(DIBbase1.DIBHeight()));
    picToolBar_Resize();
    return true;
}

// Rebuilds the bitmap and the canvas of one base from its GIF. The GIF must already hold a frame,
// because frame 1 is drawn without a check.
void frmOrvikGIFaniAuto::PaintBase(int Index) {
    clsGIF& gif = Index == 0 ? *GIFbase1 : *GIFbase2;
    clsDIB& pic = Index == 0 ? DIBbase1 : DIBbase2;
    ucViewport& canvas = Index == 0 ? ucViewport1 : ucViewport2;
    const int W = gif.BgdWidth(), H = gif.BgdHeight();
    // White, rows top-down: the first frame stands at its own place, its transparent pixels white.
    if (!pic.CreateBlankDIB(W, H, 32, kBaseWhite, true)) return;
    // Only base 1 sets the size of the shared background; base 2 must match that size anyway
    // before an effect that uses both can run.
    if (Index == 0 && DIBbgd.CreateBlankDIB(W, H, 32, kBaseWhite, true))
        basOrvikMain::FillRectOleColor(DIBbgd.DIBhDC(), kBaseWhite, 0, 0, W, H);
    EmptyCanvas(canvas);
    if (!canvas.DIB.CreateBlankDIB(W, H, 32, kBaseWhite, true)) return;
    uint32_t white = kBaseWhite;
    pic.ColorBackGroundDIB(pic, white);
    gif.FrameDraw(pic.DIBhDC(), 1, 0, 0, false, true);
    // The canvas gets its own copy of the pixels, while the bitmap in pic stays as the source for
    // the effects.
    canvas.DIB.PaintFromDIBtoDIB(pic, canvas.DIB);
    forms::Step([&canvas] { canvas.ViewportResize(); });
}

// Empties the GIF objects without freeing them, and leaves the base bitmaps and the stored paths
// alone. The pointers are tested because each may still be null.
void frmOrvikGIFaniAuto::ClearBaseGIFs() {
    if (cGIF) cGIF->ClearUp();
    if (GIFbase1) GIFbase1->ClearUp();
    if (GIFbase2) GIFbase2->ClearUp();
    lblFileName[0].SetCaption("");
    lblFileName[1].SetCaption("");
    lblPicSize.SetCaption("");
}

void frmOrvikGIFaniAuto::ucViewport1_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    // Button 2 is the right one. The click counts only while the colour box can be seen and used
    // and base 1 has a bitmap.
    if (!picTransparentColor.Enabled() || !picTransparentColor.Visible() || inButton != 2 || !DIBbase1.DIBhDIB())
        return;
    // The mask keeps the three colour bytes and drops the top one.
    picTransparentColor.BackColor = uint32_t(inColor) & 0xFFFFFF;
    picTransparentColor.Cls();
    picTransparentColor.Refresh();
}
