// The file format converter's saves: BMP, PNG, TIFF, TGA, JPEG at four qualities and GIF, each at
// the depth the image's alpha and colours call for.
#include <cstdio>
#include <string>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "batch/batch_output.h"
#include "batch/frmOrvikFileConvert.h"
#include "codecs/basICOaaa.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "core/basGDIProc.h"
#include "platform/basic/titles.h"

namespace {

// Answers the converter's save menu. A handler first needs a loaded image, then a target from the
// common dialog or, for GIF and PNG, from the options window. EffectiveDepth decides whether alpha
// is kept, and otherwise the count of colours in use picks a paletted or full-colour writer. The
// BMP, GIF and TIFF saves build their output in the shared members DIBwork and cPAL, so they must
// clear them before returning. The outcome goes to the user through Say.
const char* const kSaved = "Successfully saved the file";
const char* const kSavedDot = "Successfully saved the file.";
const char* const kFailedThis = "Failed to save this file.";
const char* const kFailed = "Failed to save file.";

// The GIF/PNG options on the converter's image (the window finds the converter itself).
void ShowSaveOptions(GifPngSaveRequest& request) {
    frmOrvikFileSaveGIForPNG& dlg = forms::Default<frmOrvikFileSaveGIForPNG>();
    // The window borrows the caller's request, which lives on the caller's stack. The modal Show
    // returns once the user is done, and the pointer is then reset so that the default instance
    // keeps no address of a dead local.
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    dlg.Request = nullptr;
}

}  // namespace

void frmOrvikFileConvert::Say(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }

// Has a lasting side effect: a 32-bit source whose alpha plane does not match DIBraw's size is
// lowered to 24 in SourceBPP itself, so later saves drop the alpha too.
int32_t frmOrvikFileConvert::EffectiveDepth() {
    if (SourceBPP == 32 && !batch_output::PlaneFits(basICOaaa::AlphaValues, DIBraw.DIBWidth(), DIBraw.DIBHeight()))
        SourceBPP = 24;
    // The flag, set to -1, gives 24 whatever the source, even for one of 8 bits. That does no harm
    // because the callers compare the result with 32 alone and measure low colour counts
    // separately.
    return PNGWithoutAlphaChannel == -1 ? 24 : SourceBPP;
}

std::string frmOrvikFileConvert::DefaultName(const std::string& ext) const {
    return basOrvikMain::GetPathPart(ImageRecord.Path, 5) + ext;
}

// An empty result means there is no path to save to, and the callers then leave without a message.
// ext carries its dot, defaultExt does not.
std::string frmOrvikFileConvert::AskSavePath(const std::string& ext, const std::string& filter,
                                             const std::string& defaultExt) {
    std::string name = DefaultName(ext);
    return basOrvikMain::CommonDialog.ShowSave(this, name, filter, defaultExt, -1, "", 1, "", "");
}

void frmOrvikFileConvert::mnuFileSaveBMP_Click() {
    if (!ImageLoaded()) return;
    const std::string path = AskSavePath(".bmp", "(*.bmp)|*.bmp|", "bmp");
    if (path.empty()) return;
    forms::BusyPointer hourglass;
    bool with32 = EffectiveDepth() == 32;
    if (with32) {
        const int answer = forms::MsgBox(
            "Source file is of 32-BPP.  Since alpha channel in a BMP is usually "
            "not being honored in display, you may wish to convert the image to 24-BPP or below. \r\n\r\n"
            "Merge alpha values into image and save BMP as 24-BPP or below?\r\n",
            forms::vbYesNoCancel, basic::MessageTitle);
        if (answer == forms::vbCancel) return;
        // Yes takes the merged picture in the second branch below, No keeps the alpha. Cancel has
        // already left, before the target or DIBwork was touched.
        with32 = answer == forms::vbNo;
    }
    bool ok = batch_output::TargetFree(path);
    if (ok && with32) {
        // The colours come from DIBraw, not from the viewport's picture, and the separately held
        // alpha plane is then written into the copy. The copy is marked as having alpha before it
        // is saved.
        ok = batch_output::WorkCopy(DIBraw, DIBwork);
        batch_output::AlphaIntoWorkCopy(DIBwork, basICOaaa::AlphaValues);
        DIBwork.DIBhasAlpha(true);
        ok = ok && DIBwork.Save_DIB_To_File(path, DIBwork);
    } else if (ok) {
        ok = batch_output::WorkCopy(Viewport.DIB, DIBwork);
        // d is the depth the colours in use need, not the depth of the bitmap. With d = 4 the copy
        // is reduced and written with a palette at 4 bits; with d = 24 it is written as it stands.
        const int d = DIBwork.BPPperActualDIB(DIBwork, true);
        if (ok && d <= 8) {
            batch_output::Reduce(DIBwork, d, cPAL, cPalDither);
            ok = DIBwork.Save_DIB_To_File_Paletted(path, DIBwork, cPAL, cPalDither, d);
            cPAL.ClearUp();
        } else if (ok) {
            ok = DIBwork.Save_DIB_To_File(path, DIBwork);
        }
    }
    DIBwork.ClearUp();
    hourglass.Restore();
    Say(ok ? kSaved : kFailedThis);
}

void frmOrvikFileConvert::mnuFileSaveTGA_Click() {
    if (!ImageLoaded()) return;
    const std::string path = AskSavePath(".tga", "(*.tga)|*.tga|", "tga");
    if (path.empty()) return;
    forms::DoEvents();
    forms::BusyPointer hourglass;
    clsTGA& tga = Loader.cTGA;
    // The TGA object belongs to Loader and is shared, so compression is set here for each save.
    tga.ToCompress(true);
    const int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
    bool ok = batch_output::TargetFree(path);
    if (ok) {
        if (EffectiveDepth() == 32) {
            // Here the alpha travels as a plane of its own, its rows flipped, instead of being
            // merged into a work copy.
            ok = tga.SaveTGA_32BPP(path, DIBraw.DIBhDC(), w, h, batch_output::FlippedRows(basICOaaa::AlphaValues));
        } else if (Viewport.DIB.BPPperActualDIB(Viewport.DIB, false) <= 8) {
            ok = tga.SaveTGA_8BPP(path, Viewport.DIB.DIBhDC(), w, h);
        } else {
            ok = tga.SaveTGA(path, Viewport.DIB.DIBhDC(), w, h);
        }
    }
    hourglass.Restore();
    Say(ok ? kSaved : kFailed);
}

void frmOrvikFileConvert::mnuFileSaveJPGSub_Click(int Index) {
    if (Index < 0 || Index > 3) return;
    if (basOrvikMain::GDIplusAvailable == -1)
        SaveJPEGWithGDIplus(Index);
    else
        SaveJPEGWithEncoder(Index);
}

void frmOrvikFileConvert::SaveJPEGWithGDIplus(int Index) {
    if (!ImageLoaded()) return;
    const std::string path = AskSavePath(".jpg", "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|", "jpg");
    if (path.empty()) return;
    // Index 0 to 3 gives 65, 75, 85 and 95; the cap would matter only for a higher index, which
    // the menu handler turns away.
    const int32_t quality = std::min(65 + 10 * Index, 95);
    const bool ok = batch_output::TargetFree(path) &&
                    basGDIProc::SaveDIBAsJPEG(Viewport.DIB, path, basGDIProc::gpfJPEG, quality);
    Say(ok ? kSaved : kFailed);
}

void frmOrvikFileConvert::SaveJPEGWithEncoder(int Index) {
    if (!ImageLoaded()) return;
    const std::string path = AskSavePath(".jpg", "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|", "jpg");
    if (path.empty()) return;
    const int32_t quality = std::min(65 + 10 * Index, 95);
    forms::BusyPointer hourglass;
    // The encoder runs only if the target is free, since && stops at the first failure.
    const bool ok = batch_output::TargetFree(path) &&
                    batch_output::SaveAsJPEG(path, Viewport.DIB, false, quality, cJPG);
    Say(ok ? kSaved : kFailedThis);
}

void frmOrvikFileConvert::mnuFileSaveGIF_Click() {
    if (!ImageLoaded()) return;
    SaveAsGIF();
}

void frmOrvikFileConvert::SaveAsGIF() {
    using namespace basOrvikMain;
    forms::DoEvents();
    // DIBwork is filled before the options window opens, so both ways out after it must clear the
    // copy again.
    if (!batch_output::WorkCopy(Viewport.DIB, DIBwork)) return;
    GifPngSaveRequest options;
    options.mode = GifPngSaveModeGIF;
    options.proposedPath = DefaultName(".gif");
    options.width = DIBwork.DIBWidth();
    options.height = DIBwork.DIBHeight();
    ShowSaveOptions(options);
    forms::DoEvents();
    if (!options.saved || options.path.empty()) {
        DIBwork.ClearUp();
        return;
    }
    const std::string& path = options.path;
    const bool transparent = options.transparent, interlaced = options.interlaced;
    forms::BusyPointer hourglass;
    const std::string work = TempFolder + "xxGIF256.bmp";
    // A colour outside 0 to 0xFFFFFF becomes -1, meaning none is preserved: 0x1000000 gives -1,
    // 0xFF stays.
    const int32_t kept =
        options.preservedColour >= 0 && options.preservedColour <= 0xFFFFFF ? options.preservedColour : -1;
    cPAL.CreateOptimal(DIBwork, 256, 8, kept);
    // Dithering must come before the transparent pixel is read below, so that the colour found is
    // the one the reduced picture holds there, not the original one.
    cPalDither.DitherToPalette256(DIBwork, cPAL, true);
    int32_t transparentColour = -1;
    if (transparent)
        transparentColour =
            int32_t(gdi::GetPixel(DIBwork.DIBhDC(), options.transparentX, options.transparentY) & 0xFFFFFF);
    // A work file of an earlier save is never read back for this one.
    std::remove(work.c_str());
    // Stands if the work file cannot be written; once it has been, the result of reading it back
    // and writing the GIF replaces it.
    std::string message = kFailedThis;
    if (!TempFolder.empty() && DIBwork.Save_DIB_To_File_Paletted(work, DIBwork, cPAL, cPalDither, 8)) {
        // Read back unmirrored: the 8-bit writers take the rows as the file holds them.
        bool ok = DIBwork.CreateDIBFromFile(work, false, false) && DIBwork.DIBbpp() == 8;
        if (ok) {
            // Transparency and interlacing need cGIF, as the GDI+ call takes no argument for
            // either. A plain GIF goes through GDI+ when available.
            if (transparent || interlaced)
                ok = cGIF.SaveGIFFrom_BPP8_DIB(path, DIBwork, cPAL, transparent, transparentColour, interlaced, "");
            else if (GDIplusAvailable != 0)
                ok = basGDIProc::SaveDIB8(DIBwork, path, basGDIProc::gpfGIF);
            else
                ok = cGIF.SaveGIFFrom_BPP8_DIB(path, DIBwork, cPAL, false, -1, false, "");
        }
        message = ok ? kSaved : kFailed;
    }
    hourglass.Restore();
    Say(message);
    DIBwork.ClearUp();
    cPAL.ClearUp();
    cPalDither.ClearUp();
    // Reached after success and failure alike, so the work file does not depend on the outcome for
    // its removal.
    DeleteFileIfFree(work);
}

void frmOrvikFileConvert::mnuFileSavePNG_Click() {
    using namespace basOrvikMain;
    if (!ImageLoaded()) return;
    const int32_t depth = EffectiveDepth();
    GifPngSaveRequest options;
    options.proposedPath = DefaultName(".png");
    options.width = Viewport.DIB.DIBWidth();
    options.height = Viewport.DIB.DIBHeight();
    // Alpha outranks the colour count: a 32-bit result is saved as PNG32 even if the picture has
    // few colours.
    options.mode = depth == 32 ? GifPngSaveModePNG32
                   : Viewport.DIB.BPPperActualDIB(Viewport.DIB, false) <= 8 ? GifPngSaveModePNG8
                                                                            : GifPngSaveModePNG24;
    ShowSaveOptions(options);
    // This handler writes no pixels and knows the outcome from the request alone. Not saved ends
    // silently; saved with an empty path is reported as a failure.
    if (!options.saved) return;
    Say(options.path.empty() ? kFailed : kSavedDot);
}

void frmOrvikFileConvert::mnuFileSaveTIF_Click() {
    if (!ImageLoaded()) return;
    if (basOrvikMain::GDIplusAvailable == 0) {
        basOrvikMain::ExplainGDIplusMissing("");
        return;
    }
    const std::string path = AskSavePath(".tiff", "(*.tif,*.tiff)|*.tif;*.tiff|", "tiff");
    if (path.empty()) return;
    forms::BusyPointer hourglass;
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    bool ok = batch_output::TargetFree(path);
    if (ok && EffectiveDepth() == 32) {
        ok = DIBwork.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        if (ok) {
            DIBwork.PaintFromDIBtoDIB(DIBraw, DIBwork);
            // The alpha goes in after the painting, so that painting the colours cannot overwrite
            // it.
            batch_output::AlphaIntoWorkCopy(DIBwork, basICOaaa::AlphaValues);
            ok = basGDIProc::SaveDIBWithGDIplus(DIBwork, path, basGDIProc::gpfTIFF);
        }
    } else if (ok && Viewport.DIB.BPPperActualDIB(Viewport.DIB, false) <= 8) {
        clsDIB readBack;
        // The folder is tested first: with an empty one the work file's name would be relative and
        // land in the current directory.
        ok = !basOrvikMain::TempFolder.empty() &&
             batch_output::EightBitThroughWorkFile(DIBdisp, DIBwork, readBack, cPAL, cPalDither,
                                                   basOrvikMain::TempFolder + "xxConv256.bmp") &&
             basGDIProc::SaveDIB8(readBack, path, basGDIProc::gpfTIFF);
        cPAL.ClearUp();
    } else if (ok) {
        ok = DIBwork.CreateBlankDIB(w, h, 24, 0xFFFFFF, false, false);
        if (ok) {
            DIBwork.PaintFromDIBtoDIB(Viewport.DIB, DIBwork);
            ok = basGDIProc::SaveDIB24(DIBwork, path, basGDIProc::gpfTIFF);
        }
    }
    DIBwork.ClearUp();
    hourglass.Restore();
    Say(ok ? kSavedDot : kFailed);
}
