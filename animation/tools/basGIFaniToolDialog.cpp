// What the colour-depth dialog and the palette editor share.
#include "animation/tools/basGIFaniToolDialog.h"

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/forms/controls.h"
#include "platform/forms/formkit.h"
#include "platform/forms/shapes.h"

namespace basGIFaniToolDialog {

namespace {
constexpr uint32_t kDialogSilver = 0xC0C0C0;
}  // namespace

// frame and display become children of base, so their coordinates count from its top-left corner
// and they move and hide with it. The 40 by 40 size of frame is only provisional: MakeWorkBitmaps
// resizes it to the logical screen once the animation is read.
void DesignPreview(forms::PictureBox& base, forms::PictureBox& frame, forms::PictureBox& display, int x, int y, int w,
                   int h) {
    forms::PlacePixels(base, x, y, w, h);
    base.BackColor = 0x808080;
    base.SetScaleMode(forms::vbPixels);
    forms::PlaceIn(frame, base, 0, 0, 40, 40);
    frame.SetBorderStyle(0);
    frame.SetVisible(false);
    frame.SetScaleMode(forms::vbPixels);
    forms::PlaceIn(display, base, 0, 0, w - 10, h - 10);
    display.SetBorderStyle(0);
    display.BackColor = kDialogSilver;
    display.SetScaleMode(forms::vbPixels);
    for (forms::PictureBox* b : {&base, &frame, &display}) b->Cls();
}

void DesignFilm(forms::PictureBox& base, forms::PictureBox& film, forms::VScrollBar& bar, forms::PictureBox& palettes,
                int x, int y, int w, int h) {
    // Both views fill the same rectangle, so the dialog has to show one and hide the other. The
    // strip and its bar live inside base and follow its visibility.
    for (forms::PictureBox* b : {&base, &palettes}) {
        forms::PlacePixels(*b, x, y, w, h);
        b->BackColor = kDialogSilver;
        b->SetScaleMode(forms::vbPixels);
        b->Cls();
    }
    // With w = 120 the strip covers pixels 0 to 93 and the 17-pixel bar starts at 98, which leaves
    // a gap of 4 between them.
    forms::PlaceIn(film, base, 0, 0, w - 26, h - 4);
    film.SetBorderStyle(0);
    film.BackColor = kDialogSilver;
    film.FontName = "Tahoma";
    film.FontSize = 8.25;
    film.SetScaleMode(forms::vbPixels);
    film.Cls();
    forms::PlaceIn(bar, base, w - 22, 0, 17, h - 4);
}

void DesignWorkPictures(forms::PictureBox& edge, forms::PictureBox& pattern, forms::PictureBox& scratch) {
    for (forms::PictureBox* p : {&edge, &pattern, &scratch}) {
        p->SetVisible(false);
        p->SetBorderStyle(0);
        // Drawing has to go to the persistent image, since a hidden picture keeps nothing on
        // screen; this must be set before the edge and the tile are drawn below.
        p->AutoRedraw = true;
        p->SetScaleMode(forms::vbPixels);
    }
    basGIFaniPreview::DrawFilmEdgePicture(edge);
    basGIFaniPreview::DrawPatternTile(pattern);
}

void DesignStepButtons(forms::ControlArray<forms::CommandButton>& buttons) {
    buttons[0].SetCaption("<");
    buttons[1].SetCaption(">");
    buttons[0].SetToolTipText("Previous frame");
    buttons[1].SetToolTipText("Next frame");
}

void ReadHandOver(const WorkFileRequest* request, int16_t& outFrame, int16_t& outFilmPosition) {
    outFrame = request ? request->frame : 1;
    outFilmPosition = request ? request->filmPosition : 0;
    // The window never hands in a frame below 1 or a negative position: such a number means frame 1.
    if (outFrame < 1) outFrame = 1;
    // No upper limit is applied here, as the frame count is not known to this function;
    // ShowHandedOverFrame compares the frame with the list before it selects it.
    if (outFilmPosition < 0) outFilmPosition = 0;
}

void MakeWorkBitmaps(clsGIF& gif, clsDIB& display, clsDIB& background, clsDIB& player, uint32_t back,
                     forms::PictureBox& picFrame) {
    // gif must already be loaded, because its logical screen sets the size of the three bitmaps
    // and of picFrame.
    const int W = gif.BgdWidth(), H = gif.BgdHeight();
    forms::Step([&] {
        display.CreateBlankDIB(W, H, 24, 0, true);
        background.CreateBlankDIB(W, H, 24, 0, true);
        player.CreateBlankDIB(W, H, 24, 0, true);
        basOrvikMain::FillRectOleColor(background.DIBhDC(), back, 0, 0, W, H);
        basOrvikMain::ClearPicBoxAndSize(picFrame, W, H);
    });
}

void Blink(forms::ShapeControl& frame, int16_t& state, bool palettesShown, forms::Timer& timer) {
    if (!palettesShown) {
        frame.SetBorderColor(0xFFFFFF);
        // state stays as it is, and the timer has to be enabled again before the frame can blink
        // once more.
        timer.SetEnabled(false);
        return;
    }
    // Any state but 1 turns into 1, so from 0 the ticks give 1 (white), 2 (grey), 1 (white) and so
    // on.
    state = state == 1 ? 2 : 1;
    frame.SetBorderColor(state == 2 ? 0x808080 : 0xFFFFFF);
}

int EntryUnderPoint(clsGIF& gif, int frame, float X, float Y) {
    clsDIB* image = gif.FrameDIBXOR(frame);
    if (!image || !image->DIBhDIB()) return -1;
    // The point is taken on the frame's own image as it stands: outside it there is no entry.
    const int x = basic::CLng(X), y = basic::CLng(Y);
    if (x < 0 || y < 0 || x >= image->DIBWidth() || y >= image->DIBHeight()) return -1;
    return gif.PaletteIndex_In_DIB_XY(*image, x, y);
}

bool WriteWhole(clsGIF& gif, const std::string& path) {
    // Starts as false, so only a Save that returned true counts as written.
    bool saved = false;
    forms::Step([&] { saved = gif.Save(path, 0, gif.hasComment() ? gif.CommentText() : std::string()); });
    return saved;
}

int32_t ReadWorkFile(clsGIF& gif, const std::string& path) {
    // The failure code stands unless the load returns its own result. A file that loads without
    // frames is turned into GIF_NoFrame below, so callers that see GIF_OK can count on at least
    // one frame.
    int32_t code = GIF_LoadFailed;
    forms::Step([&] { code = gif.LoadFromGIFFile(path); });
    if (code == GIF_OK && gif.FramesCount() < 1) code = GIF_NoFrame;
    return code;
}

// closeOnActivate is only ever set here, not cleared, so the caller must start it at 0.
// FirstActivationDue later reads it and unloads the dialog.
bool OpenWorkFile(clsGIF& gif, const std::string& path, int16_t& closeOnActivate, const char* boxTitle) {
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox("File not found\r\n" + path, forms::vbOKOnly, boxTitle);
        closeOnActivate = -1;
        return false;
    }
    if (ReadWorkFile(gif, path) != GIF_OK) {
        closeOnActivate = -1;
        return false;
    }
    return true;
}

bool FirstActivationDue(forms::Form& dialog, int16_t closeOnActivate, int16_t& firstActivation) {
    if (closeOnActivate != 0) {
        forms::Unload(dialog);
        return false;
    }
    if (firstActivation == 0) return false;
    // Cleared before the caller begins its set-up, so another activation that arrives meanwhile
    // gets false and the set-up runs once.
    firstActivation = 0;
    return true;
}

RestoreRead ReadForRestore(clsGIF& gif, const std::string& path, const char* missingText, const char* failedText,
                           forms::CommandButton& restoreButton, const char* boxTitle) {
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(missingText, forms::vbOKOnly, boxTitle);
        // Without the file a further Restore could not succeed either. After a failed load the
        // button stays enabled, and gif may be left without frames, which HandBack checks for.
        restoreButton.SetEnabled(false);
        return RestoreRead::Missing;
    }
    const int32_t code = ReadWorkFile(gif, path);
    if (code == GIF_OK) return RestoreRead::Read;
    gif.FlagErrMessage(code, failedText, boxTitle);
    return RestoreRead::Failed;
}

void HandBack(bool changed, clsGIF& gif, const std::string& path, WorkFileRequest* request, const char* boxTitle) {
    // A copy without frames (a Restore whose reload failed) is never handed back.
    if (changed && gif.FramesCount() > 0) {
        forms::DoEvents();
        if (WriteWhole(gif, path)) {
            if (request) request->changed = true;
            // On success the file stays in place for the host, and paletteEdited keeps the value
            // it had. A failed write falls through to the deletion below.
            return;
        }
        forms::MsgBox("Failed to save reduction to temp file." + path, forms::vbOKOnly, boxTitle);
    }
    basOrvikMain::DeleteWorkFile(path);
    if (request) {
        request->changed = false;
        request->paletteEdited = false;
    }
}

void KeepFrameInFilm(forms::VScrollBar& bar, int index, int frameCount) {
    if (frameCount < 5) return;
    const int v = bar.Value();
    // The bar's value is the first visible cell. At v = 2 the cells show 2 to 5: index 4 moves
    // nothing, index 6 scrolls to 6, or to the bar's maximum if that is smaller. Up to four frames
    // fit without scrolling.
    if (index < v || index > v + 3) bar.SetValue(index > bar.Max() ? bar.Max() : index);
}

}  // namespace basGIFaniToolDialog
