// The tile dialog: the source from a file or the clipboard, its full-screen view, and Proceed.
#include "effects/frmOrvikTile.h"

#include <algorithm>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "app/picture_file_loader.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"
#include "platform/imaging/clipboard.h"

namespace {

using forms::PlacePixels;

constexpr int kTileClientW = 470, kTileClientH = 372;
constexpr uint32_t kTileWhite = 0xFFFFFF;
// Up to this many pixels the clipboard's picture is taken through the picture box.
constexpr int64_t kTileBoxPixels = 3000000;

// Shows a message with only an OK button, under the title the program's messages share.
void TileSay(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }

}  // namespace

frmOrvikTile::frmOrvikTile() {
    DesignWindow("frmOrvikTile", "Tile", forms::TitleBar::NoControlBox, kTileClientW, kTileClientH);
    PlacePixels(lblRemarks[1], 8, 6, kTileClientW - 16, 44);
    lblRemarks[1].SetCaption(
        "Remarks:   (i)  Tile source image is supposedly to be smaller than current canvas size.   (ii)  If for a "
        "textured tiling or blend in tiilng, run Layer main menu instead.");
    PlacePixels(ucViewportA1, 8, 54, 330, 284);
    PlacePixels(lblRemarks[0], 8, 344, 330, 18);
    lblRemarks[0].Alignment = 2;
    for (int i = 0; i < 2; ++i) lblRemarks[i].BackStyle = 0;
    lblRemarks[1].WordWrap = true;

    PlacePixels(picFullScreenView, 350, 54, 36, 36);
    picFullScreenView.SetToolTipText("Full screen view");
    picFullScreenView.SetPicture(forms::LoadResPicture("tb_full_screen", gdi::colour::kLightGrey));
    PlacePixels(cmdPaste, 398, 54, 36, 36);
    cmdPaste.Style = 1;
    cmdPaste.SetToolTipText("Paste from Clipboard");
    cmdPaste.SetPicture(forms::LoadResPicture("tb_paste", gdi::colour::kLightGrey));
    PlacePixels(cmdOpen, 350, 110, 110, 28);
    cmdOpen.SetCaption("Open File");
    PlacePixels(cmdCancel, 350, 270, 110, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 350, 306, 110, 28);
    cmdProceed.SetCaption("Proceed");
    // Receives clipboard pictures: sizes itself to them and keeps what is drawn.
    picAuto.SetVisible(false);
    picAuto.AutoSize = true;
    picAuto.AutoRedraw = true;
    picAuto.SetBorderStyle(0);
    picAuto.SetScaleMode(forms::vbPixels);

    picFullScreenView.Click.Connect([this] { FullScreenView(); });
    cmdPaste.Click.Connect([this] { cmdPaste_Click(); });
    cmdOpen.Click.Connect([this] { cmdOpen_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// Proceed stays disabled until SourceLoaded has a tile to offer. Without a clipboard service, or
// with no image on it, Paste is disabled.
void frmOrvikTile::Form_Load() {
    lblRemarks[0].SetCaption("");
    CentreOnScreen();
    cmdProceed.SetEnabled(false);
    // Set here only: the button keeps it while the dialog is open.
    imaging::ClipboardService* cb = imaging::Clipboard();
    cmdPaste.SetEnabled(cb && cb->HasImage());
}

// Releases the bitmaps and the picture the dialog may still hold: the loader's work bitmap, the
// tile source in the viewer and the clipboard picture.
void frmOrvikTile::UnloadDialog() {
    workDIB_.ClearUp();
    ucViewportA1.DIB.ClearUp();
    picAuto.SetPicture(imaging::Picture());
}

// Called after the viewer has taken a new bitmap from a file or the clipboard. The caption is read
// from that bitmap, for example "64 x 48", so it must not run before the pixels are in place.
void frmOrvikTile::SourceLoaded() {
    ucViewportA1.ViewportResize();
    lblRemarks[0].SetCaption(std::to_string(ucViewportA1.DIB.DIBWidth()) + " x " +
                             std::to_string(ucViewportA1.DIB.DIBHeight()));
    cmdProceed.SetEnabled(true);
}

// Checks the extension, loads into workDIB_, copies to a fresh bitmap and only then hands the
// pixels to the viewer. The size caption and the Proceed button are left to SourceLoaded, which
// cmdOpen_Click calls on true.
bool frmOrvikTile::LoadOpenFile(const std::string& inFileSpec) {
    const std::string ext = basOrvikMain::GetPathPart(inFileSpec, 6);
    if (ext.size() <= 3) {
        TileSay(inFileSpec + "\r\nFile does not have file extension/file format unknown.");
        return false;
    }
    // Both sides are put in upper case, so the case of the extension does not matter. It only has
    // to occur somewhere in the pattern text.
    if (basic::UCase(basOrvikMDIPublic::SupportedPatterns).find(basic::UCase(ext)) == std::string::npos) {
        TileSay(inFileSpec + "\r\nFile format not allowed for");
        return false;
    }
    forms::BusyPointer hourglass;
    workDIB_.ClearUp();
    if (!basOrvikMain::LoadPictureFile(inFileSpec, workDIB_)) {
        workDIB_.ClearUp();
        return false;
    }
    const int32_t w = workDIB_.DIBWidth(), h = workDIB_.DIBHeight();
    // The source only changes once the new one is whole.
    if (!basic::ImageSizeAllowed(w, h)) {
        workDIB_.ClearUp();
        // The normal pointer comes back before the message, so the hourglass does not stand over a
        // box waiting for an answer.
        hourglass.Restore();
        TileSay(basic::kTooLargeText);
        return false;
    }
    clsDIB fresh;
    // The copy gives the viewer a 32-bit bitmap on white, whatever format the loader delivered.
    if (!fresh.CreateBlankDIB(w, h, 32, kTileWhite)) {
        workDIB_.ClearUp();
        return false;
    }
    fresh.PaintFromDIBtoDIB(workDIB_, fresh);
    workDIB_.ClearUp();
    if (!ucViewportA1.DIB.TakePixelsFrom(fresh)) return false;
    ucViewportA1.ViewportResize();
    return true;
}

void frmOrvikTile::cmdOpen_Click() {
    if (PassRunning()) return;
    std::string name;
    std::string path;
    forms::Step([&] {
        path = basOrvikMain::CommonDialog.ShowOpen(this, name, basOrvikMDIPublic::OpenDialogFilter, 0, -1, 0, 0, 1, "",
                                                   "", "");
    });
    // An empty path means no file was chosen, and the present source stays.
    if (path.empty()) return;
    if (LoadOpenFile(path)) SourceLoaded();
}

// Tries the clipboard picture in a step that sets ok only at its end. A return inside the lambda
// leaves just the step, so every failure there reaches the one message below and the old source is
// kept unless the new pixels are taken.
void frmOrvikTile::cmdPaste_Click() {
    if (PassRunning()) return;
    forms::BusyPointer hourglass;
    bool ok = false;
    forms::Step([&] {
        if (!basOrvikMain::PasteClipboardToPicture(picAuto)) return;
        const imaging::Picture& pic = picAuto.Picture();
        // Held in 64 bits so that w * h cannot overflow: 50000 x 50000 is 2500000000, more than a
        // signed 32-bit number holds.
        const int64_t w = pic.Width(), h = pic.Height();
        if (!basic::ImageSizeAllowed(w, h)) return;
        clsDIB fresh;
        // 2000 x 1500 is exactly 3000000 and still goes through the box's picture; 2001 x 1500 is
        // over the limit and is pasted straight into the bitmap.
        if (w * h > kTileBoxPixels) {
            if (!fresh.PasteFromClipboard(fresh)) return;
        } else if (!fresh.CreateDIBFromPic(pic, true)) {
            return;
        }
        ok = ucViewportA1.DIB.TakePixelsFrom(fresh);
    });
    // Emptied after success and failure alike, since by now the viewer has its own pixels and the
    // box need not keep a second copy.
    picAuto.SetPicture(imaging::Picture());
    hourglass.Restore();
    if (!ok) {
        TileSay("Failed to fetch image from clipboard.");
        return;
    }
    SourceLoaded();
}

void frmOrvikTile::FullScreenView() {
    if (PassRunning()) return;
    if (!ucViewportA1.DIB.DIBhDIB()) {
        TileSay("No image yet");
        return;
    }
    // Lets waiting events, such as repaints, be handled before the view opens, and again after the
    // call.
    forms::DoEvents();
    basOrvikMain::ShowNamedWindow<clsDIB>("frmOrvikFullScreenView", ucViewportA1.DIB);
    forms::DoEvents();
}

// The tiling is handed to ProceedAndClose as a function that fills the work bitmap it is given. It
// returns false when the tile copy cannot be made, before anything is drawn.
void frmOrvikTile::cmdProceed_Click() {
    if (PassRunning()) return;
    clsDIB& source = ucViewportA1.DIB;
    // Tested here as well as through the disabled button, because the function below reads the
    // source's size and pixels.
    if (!source.DIBhDIB()) {
        TileSay("No tile source image yet.");
        return;
    }
    ProceedAndClose([&source](clsDIB& work) {
        clsDIB tile;
        // These are also the steps of the loops below, which end only if both are above zero.
        const int32_t tw = source.DIBWidth(), th = source.DIBHeight();
        if (!tile.CreateBlankDIB(tw, th, 32, kTileWhite)) return false;
        tile.PaintFromDIBtoDIB(source, tile);
        // Columns left to right, each top to bottom; what passes the edges falls away.
        for (int32_t x = 0; x <= work.DIBWidth() - 1; x += tw)
            for (int32_t y = 0; y <= work.DIBHeight() - 1; y += th)
                gdi::BitBlt(work.DIBhDC(), x, y, tw, th, tile.DIBhDC(), 0, 0, gdi::SRCCOPY);
        return true;
    });
}
