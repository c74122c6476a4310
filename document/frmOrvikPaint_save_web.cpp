// Save As JPEG, GIF, PNG, ICO and CUR.
//
// Every write goes through WriteSavedFile (beside the old file, renamed over it when complete),
// and the undo history restarts in FinishSaved only after a write succeeded: a cancelled dialog
// or a failed write leaves it as it was.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "app/menu_items.h"
#include "codecs/basICOaaa.h"
#include "codecs/clsEXIF.h"
#include "codecs/clsGIF.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"
#include "core/basGDIProc.h"
#include "document/colour_depth.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/gdi/gdi.h"

namespace {

// Case does not matter, but length does: "untitled1" (9 characters) counts, while a bare
// "Untitled" (8) and the empty string do not.
bool IsUntitledPath(const std::string& p) { return p.size() > 8 && basic::UCase(p.substr(0, 8)) == "UNTITLED"; }

// The GIF/PNG options on the image the host rendered into its DIBtemp.
void ShowSaveOptions(ICanvasHost& host, GifPngSaveRequest& request) {
    // The modal Show returns only when the panel closes, so the caller can read the user's answers
    // from `request` straight after this function.
    frmOrvikFileSaveGIForPNG& dlg = forms::Default<frmOrvikFileSaveGIForPNG>();
    dlg.Host = &host;
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    // The request is a local of the caller, and the shared default form must not keep a pointer to
    // it after the call.
    dlg.Request = nullptr;
}

}  // namespace

void frmOrvikPaint::WireWebSaveMenus() {
    // Connects each item of a menu array to one handler and passes the item's own array index as
    // the argument. Separators get no handler, but they still take up an index, so the handlers
    // must go by the array's numbering.
    auto wire = [this](forms::ControlArray<forms::Menu>& a, void (frmOrvikPaint::*h)(int)) {
        a.ForEach([this, h](forms::Menu& m, int i) {
            if (!m.IsSeparator()) m.Click.Connect([this, h, i] { (this->*h)(i); });
        });
    };
    wire(mnuFileSaveJPGSub, &frmOrvikPaint::mnuFileSaveJPGSub_Click);
    wire(mnuFileSaveGIFSub, &frmOrvikPaint::mnuFileSaveGIFSub_Click);
    wire(mnuFileSavePNGSub, &frmOrvikPaint::mnuFileSavePNGSub_Click);
    wire(mnuFileSaveAsOthersSub, &frmOrvikPaint::mnuFileSaveAsOthersSub_Click);
}

// ---- JPEG ----

void frmOrvikPaint::mnuFileSaveJPGSub_Click(int Index) {
    // The index is also the quality step, so anything outside 0 to 4 is turned away before it
    // reaches the formula below.
    if (Index < 0 || Index > 4) return;
    const std::string P = basic::Trim(DocRecord.FilePath);
    if (!cEXIF) cEXIF = std::make_unique<clsEXIF>();
    // The checks run from cheap to costly: the camera test is made only when the option is on and
    // the document's path names an existing file.
    const bool addBack = basOrvikMDIPublic::JPGAddBackEXIF != 0 && !IsUntitledPath(P) &&
                         basOrvikMain::FileExists(P) && cEXIF->IsFromDigitalCamera(P);
    // Five steps of ten: index 0 gives quality 55, index 2 gives 75 and index 4 gives 95.
    SaveAsJPG(Index * 10 + 55, addBack);
}

// Leaves the image in DIBtemp at the size it is shown at, as a 24-bit picture on white when
// fitted. False means that a blank image could not be made or the resize failed, and DIBtemp must
// then not be encoded.
bool frmOrvikPaint::RenderForJPEG() {
    if (!ShownFitted()) return RenderForSave();
    clsDIB& src = Viewport.DIB;
    const int32_t W = src.DIBWidth(), H = src.DIBHeight();
    int32_t w = W, h = H;
    Viewport.GetCurrentSaveDIBSize(w, h);
    // One unusable side discards both, so that a width from the view is never paired with a height
    // from the canvas.
    if (w < 1 || h < 1) w = W, h = H;
    if (basOrvikMain::GDIplusAvailable != 0) {
        // This path works in two steps: a copy at the full canvas size, then a resize of that copy
        // within DIBtemp. The copy alone is enough when the shown size equals the canvas size.
        if (!DIBtemp.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, false)) return false;
        DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
        if (w == W && h == H) return true;
        uint32_t key = 0xFFFFFF;
        bool restore = true;
        return basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, true, key, restore);
    }
    // Without the imaging library the shown size is averaged down, not stretched.
    if (!DIBtemp.CreateBlankDIB(w, h, 24, 0xFFFFFF, false, false)) return false;
    DIBtemp.StretchPaintFromDIBtoDIB_Antialias_NativeVB(src, DIBtemp);
    return true;
}

// Asks for the path, picks the pixels to encode and writes them through WriteSavedImage. With
// `addBackEXIF` the encoding goes to the work file T first, and the EXIF step then builds the
// final file from the document's file P and T.
void frmOrvikPaint::SaveAsJPG(int32_t quality, bool addBackEXIF) {
    const std::string P = basic::Trim(DocRecord.FilePath);
    const std::string T = basOrvikMain::TempFolder + "tmpnoexif.jpg";
    // Tells the catch block whether BeginSaving may have run. An exception before that point has
    // no hourglass, status or failure record to take back.
    bool saving = false;
    try {
        if (!Viewport.DIB.DIBhDIB()) return;
        forms::DoEvents();
        // This comes before the dialog, so a region operation is finished even when the user then
        // cancels.
        FinishRegionOperation();
        const std::string path =
            AskSavePath(".jpg", "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|", "jpg");
        if (path.empty()) return;
        // The old file (also the document's own, whose EXIF block is read) stays until the new
        // one is complete.
        saving = true;
        BeginSaving(true);
        // At its own size the encoder reads the canvas itself (see SaveSource).
        clsDIB* src = ShownFitted() ? (RenderForJPEG() ? &DIBtemp : nullptr) : SaveSource();
        // Null means that the rendering failed. Otherwise `src` is either DIBtemp or the canvas
        // itself, so nothing below may write into it.
        if (!src) {
            FailSaving("Failed to save file.", basic::AppTitle);
            return;
        }
        if (!cJPG) cJPG = std::make_unique<clsJPG>();
        if (!cEXIF) cEXIF = std::make_unique<clsEXIF>();
        // Encodes `src` into whichever file it is given, with the same quality on both routes. The
        // caller decides whether that is the temporary file beside the target or T.
        auto encode = [&](const std::string& target) {
            bool ok;
            if (basOrvikMain::GDIplusAvailable != 0) {
                ok = basGDIProc::SaveDIBAsJPEG(*src, target, 2, quality);
            } else {
                cJPG->Quality(quality);
                // The file is written only when the pixels were sampled, so a failed sampling
                // makes the whole encode fail.
                ok = cJPG->SampleHDC(src->DIBhDC(), src->DIBWidth(), src->DIBHeight(), 0, 0) &&
                     cJPG->SaveJPG(target);
            }
            return ok;
        };
        // Both flags live outside the writer so that the message below can tell which step failed.
        // They stay false when WriteSavedImage refuses a protected target, because the writer is
        // then not called.
        bool encoded = false, withEXIF = false;
        const bool written = WriteSavedImage(path, [&](const std::string& temp) {
            if (!addBackEXIF) return encoded = encode(temp);
            // A leftover from an earlier save is removed first, so that T does not start out as an
            // older picture.
            basOrvikMain::DeleteFileIfFree(T);
            if (!(encoded = encode(T))) return false;
            return withEXIF = cEXIF->AddbackEXIFData(P, T, temp);
        });
        // Events wait until the write is over: the undo snapshot is taken from the canvas meanwhile.
        forms::DoEvents();
        // Encoded but without EXIF gives the EXIF message. A protected target (both flags false)
        // or a failed replacement after both steps (both true) gives the general one.
        if (!written) {
            // A failing EXIF step leaves T in the temporary folder, as the encoded image.
            FailSaving(encoded && addBackEXIF && !withEXIF ? "Failed to save file with EXIF data."
                                                           : "Failed to save file.",
                       basic::AppTitle);
            return;
        }
        if (addBackEXIF) basOrvikMain::DeleteFileIfFree(T);
        FinishSaved(path);
    } catch (...) {
        // Anything unexpected ends the command quietly.
        if (saving) FailSaving("", basic::AppTitle);
    }
}

// ---- GIF ----

bool frmOrvikPaint::FromAnimatedGIF() {
    // Both signs are needed: a name ending in .gif, in any case and with something before it, and
    // the "Yes" recorded for the loaded file.
    const std::string p = basic::Trim(DocRecord.FilePath);
    return p.size() > 4 && basic::UCase(p.substr(p.size() - 4)) == ".GIF" && LoadedGIFAnimated == "Yes";
}

void frmOrvikPaint::mnuFileSaveGIFSub_Click(int Index) {
    if (Index != 0 && Index != 2) return;
    SaveAsGIF(Index);
}

// The two variants get their path at different times. The plain save (Index 2) asks for it before
// any work, while the options save (Index 0) renders first, shows the panel on the result and
// takes the path from there. From the palette step on they share one route.
void frmOrvikPaint::SaveAsGIF(int Index) {
    forms::DoEvents();
    if (!Viewport.DIB.DIBhDIB()) return;
    FinishRegionOperation();
    const bool animated = FromAnimatedGIF();
    // With an animated source the proposed name ends in "_x.gif", so accepting it as it stands
    // does not aim at the animated original.
    const std::string suffix = animated ? "_x.gif" : ".gif";
    const bool withOptions = Index == 0;
    std::string path;
    if (!withOptions) {
        if (animated)
            forms::MsgBox("Reminder:  Current image is from an animated GIF file.  If you are\r\n"
                          "to avoid overwriting it with a single image, save to a new file spec.\r\n",
                          forms::vbOKOnly, basic::AppTitle);
        path = AskSavePath(suffix, "(*.gif)|*.gif", "gif");
        if (path.empty()) return;
    }
    const std::string work = basOrvikMain::TempFolder + "xxGIF256.bmp";
    BeginSaving(true);
    // SaveSource would not do here, as it may hand out the canvas: the options panel and the
    // dither both work on DIBtemp.
    if (!RenderForSave()) {
        FailSaving("Failed to save this file.", basic::MessageTitle);
        DIBtemp.ClearUp();
        return;
    }
    GifPngSaveRequest options;
    int32_t preserve = -1;  // the plain save keeps no colour (not a stale pick)
    if (withOptions) {
        // The saving state is lifted while the panel waits for the user and set again once a path
        // is known.
        forms::Screen::SetMousePointer(forms::vbDefault);
        ClearSavingStatus();
        options.mode = GifPngSaveModeGIF;
        options.proposedPath = DefaultSaveName(suffix);
        // The size comes from the rendering, not from the canvas; the two differ when the image is
        // shown fitted.
        options.width = DIBtemp.DIBWidth();
        options.height = DIBtemp.DIBHeight();
        options.fromAnimatedGIF = animated;
        basOrvikMain::CloseFloatingForms();
        ShowSaveOptions(*this, options);
        forms::DoEvents();
        if (!options.saved || options.path.empty()) {
            // Aborted: nothing written, the undo history as it was.
            DIBtemp.ClearUp();
            return;
        }
        path = options.path;
        // Only a 24-bit colour value is accepted. Anything else leaves -1, which means that no
        // colour is held fixed in the palette.
        if (options.preservedColour >= 0 && options.preservedColour <= 0xFFFFFF) preserve = options.preservedColour;
        forms::Screen::SetMousePointer(forms::vbHourglass);
        ShowSavingStatus();
    }
    const bool transparent = options.transparent, interlaced = options.interlaced;
    // The dither writes its result into DIBtemp: the canvas itself is never passed to it.
    cPAL->CreateOptimal(DIBtemp, 256, 8, preserve);
    cPalDither->DitherToPalette256(DIBtemp, *cPAL, true);
    // The pixel is read after the dither, so that it is a colour of the reduced image, and before
    // DIBtemp is replaced by the 8-bit work file. -1 stands for no transparent colour.
    int32_t transparentColour = -1;
    if (transparent)
        transparentColour = static_cast<int32_t>(
            gdi::GetPixel(DIBtemp.DIBhDC(), options.transparentX, options.transparentY) & 0xFFFFFF);
    // Read back unmirrored: the imaging library's 8-bit writer takes the rows as they stand.
    bool ok = DIBtemp.Save_DIB_To_File_Paletted(work, DIBtemp, *cPAL, *cPalDither, 8) &&
              DIBtemp.CreateDIBFromFile(work, false, false);
    if (ok) {
        InstallGIFIntoImaging();  // the imaging library's GIF encoder is ours, as the loader sets it
        ok = WriteSavedImage(path, [&](const std::string& temp) {
            // Transparency and interlacing go to the cGIF encoder, with or without the imaging
            // library. A GIF with neither goes through the library when it is available and
            // otherwise to cGIF with both switched off.
            if (withOptions && (transparent || interlaced))
                return cGIF->SaveGIFFrom_BPP8_DIB(temp, DIBtemp, *cPAL, transparent, transparentColour, interlaced,
                                                  "");
            if (basOrvikMain::GDIplusAvailable != 0) return basGDIProc::SaveDIB8(DIBtemp, temp, 1);
            return cGIF->SaveGIFFrom_BPP8_DIB(temp, DIBtemp, *cPAL, false, -1, false, "");
        });
    }
    // The writer has returned by now, so the image, the palette and the work file are released
    // here for success and failure alike.
    DIBtemp.ClearUp();
    cPAL->ClearUp();
    cPalDither->ClearUp();
    basOrvikMain::DeleteFileIfFree(work);
    if (ok)
        FinishSaved(path);
    else
        FailSaving("Failed to save this file.", basic::MessageTitle);
}

// ---- PNG ----

void frmOrvikPaint::mnuFileSavePNGSub_Click(int Index) {
    if (Index != 0 && Index != 2) return;
    if (!Viewport.DIB.DIBhDIB()) return;
    FinishRegionOperation();
    // The two menu items depend on different libraries: the plain save needs GDI+, the options
    // panel needs zlib. Each message points to the other item only when that one can work.
    const bool gdiplus = basOrvikMain::GDIplusAvailable != 0;
    if (Index == 2 && !gdiplus) {
        forms::MsgBox("GDIplus.dll not found.  Please select to save with Options Panel.\r\n", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    if (Index == 0 && basOrvikMain::ZlibUsable == 0) {
        if (gdiplus)
            forms::MsgBox("zLIB.dll missing in Orvik Paint program folder or incorrect version.\r\n"
                          "Please select to save without Options Panel.\r\n",
                          forms::vbOKOnly, basic::MessageTitle);
        else
            forms::MsgBox("(1) zLIB.dll missing in program folder or incorrect version and (2) GDIplus.dll not "
                          "found.\r\nHence cannot proceed to save PNG file.\r\n",
                          forms::vbExclamation, basic::MessageTitle);
        return;
    }
    if (Index == 0) {
        const int b = Viewport.DIB.BPPperActualDIB(Viewport.DIB, false);
        // An image of 8 bits or fewer opens the panel in the mode that follows
        // GifPngSaveModePNG24: depth 4 adds 1, depth 24 adds 0.
        SaveAsPNG(static_cast<int16_t>(GifPngSaveModePNG24 + (b <= 8 ? 1 : 0)));
        return;
    }
    SavePlainPNG();
}

// Relies on GDI+ without testing for it; the menu handler lets this call through only when it is
// available. Up to 8 bits the image travels as a paletted work file, otherwise as 24-bit colour,
// read from the canvas where possible.
void frmOrvikPaint::SavePlainPNG() {
    const std::string path = AskSavePath(".png", "(png/apng)|*.png;*.apng|", "png");
    if (path.empty()) return;
    BeginSaving(false);
    clsDIB& src = Viewport.DIB;
    // The depth is judged on the canvas, before any fitting. A fitted image that gains blended
    // colours in the resize is therefore still reduced to 256 below.
    const int b = ColourDepthOf(src, true);
    bool ok;
    if (b <= 8) {
        const std::string work = basOrvikMain::TempFolder + "tmpGDIsavePNG.bmp";
        ok = RenderForSave();
        if (ok) {
            cPAL->CreatePalette256(DIBtemp, 256);
            cPalDither->DitherToPalette256(DIBtemp, *cPAL, true);
            // The work file is the input of the conversion, so it has to exist until
            // WriteSavedImage returns and is deleted only after that.
            ok = DIBtemp.Save_DIB_To_File_Paletted(work, DIBtemp, *cPAL, *cPalDither, 8) &&
                 WriteSavedImage(path, [&](const std::string& temp) { return basGDIProc::ConvertFileToPNG(work, temp); });
        }
        cPAL->ClearUp();
        cPalDither->ClearUp();
        basOrvikMain::DeleteFileIfFree(work);
    } else if (!ShownFitted() && src.DIBbpp() == 32 && !src.DIBhasAlpha()) {
        // The 24-bit rendering would hold the canvas's colours as they are: they are read in place.
        ok = WriteSavedImage(path, [&](const std::string& temp) { return basGDIProc::SaveDIB24(src, temp, 3); });
    } else {
        // What remains is a fitted view, or a canvas that is not 32-bit or carries the alpha flag.
        // It is painted onto a white 24-bit image, which has no room for alpha.
        const int32_t W = src.DIBWidth(), H = src.DIBHeight();
        ok = DIBtemp.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, false);
        if (ok) {
            DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
            if (ShownFitted()) {
                int32_t w = W, h = H;
                Viewport.GetCurrentSaveDIBSize(w, h);
                uint32_t key = 0xFFFFFF;
                bool restore = true;
                // An unusable or unchanged size skips the resize, and the file then keeps the
                // canvas size.
                if (w >= 1 && h >= 1 && (w != W || h != H))
                    ok = basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, true, key, restore);
            }
        }
        // A failed rendering stops here, before WriteSavedImage, so the old file is not touched.
        ok = ok && WriteSavedImage(path, [&](const std::string& temp) { return basGDIProc::SaveDIB24(DIBtemp, temp, 3); });
    }
    DIBtemp.ClearUp();
    // The encoder's result counts: a failure is said and leaves no recent entry.
    if (ok)
        FinishSaved(path);
    else
        FailSaving("Failed to save to file.", basic::AppTitle);
}

// Renders the image and leaves the choice of path and the writing to the options panel; this
// method only acts on what the panel reports in the request.
void frmOrvikPaint::SaveAsPNG(int16_t mode) {
    BeginSaving(true);
    basOrvikMain::CloseFloatingForms();
    const bool rendered = RenderForSave();
    // Both are put back before the result is looked at, because a message box or the panel follows
    // in either case.
    forms::Screen::SetMousePointer(forms::vbDefault);
    ClearSavingStatus();
    if (!rendered) {
        DIBtemp.ClearUp();
        FailSaving("Failed to save to file.", basic::AppTitle);
        return;
    }
    GifPngSaveRequest options;
    options.mode = GifPngSaveMode(mode);
    options.proposedPath = DefaultSaveName(".png");
    options.width = DIBtemp.DIBWidth();
    options.height = DIBtemp.DIBHeight();
    basICOaaa::AlphaValues.Resize(1, 1);  // no alpha left by another window reaches the file
    ShowSaveOptions(*this, options);
    // The panel was the last reader of the rendering, so it is freed before the outcomes part.
    DIBtemp.ClearUp();
    if (!options.saved) return;  // aborted: the undo history as it was
    // A save reported without a path is treated as a failure and told to the user, unlike in
    // SaveAsGIF, where it counts as aborted.
    const std::string path = options.path;
    if (path.empty()) {
        FailSaving("Failed to save to file.", basic::AppTitle);
        return;
    }
    // When WriteSavedImage has left no staged snapshot, FinishSaved empties the history and takes
    // the first snapshot itself.
    FinishSaved(path);
}

// ---- ICO and CUR ----

void frmOrvikPaint::mnuFileSaveAsOthersSub_Click(int Index) {
    if (Index == file_menu::SaveAsICO || Index == file_menu::SaveAsCUR) SaveAsIconOrCursor(Index);
}

// Fills the icon dialog's own image, lets the dialog write the file and returns the written path.
// An empty string covers no image, a failed allocation, a cancel and a failed write. `kind` 0
// means an icon, any other value a cursor.
std::string frmOrvikPaint::SaveAsIconOrCursor(int kind) {
    clsDIB& src = Viewport.DIB;
    if (!src.DIBhDIB()) return {};
    IMainFrame* f = IMainFrame::Current();
    // A floating region is not committed: it may be what is saved.
    bool region = false;
    if (Viewport.RegionMoveReady() && Viewport.DIBregion.DIBhDIB())
        region = forms::MsgBox("Currently there is a region drawn.  Import the region?\r\n(Otherwise whole picture)",
                               forms::vbYesNo | forms::vbQuestion, basic::AppTitle) == forms::vbYes;
    auto& dlg = forms::Default<frmOrvikFileSaveICOorCUR>();
    // This is the dialog's DIBtemp, not the form's, and it is filled before Show so that the
    // dialog opens with the picture in place.
    clsDIB& out = dlg.DIBtemp;
    if (region) {
        clsDIB& r = Viewport.DIBregion;
        const int32_t cx = r.DIBWidth(), cy = r.DIBHeight();
        if (!out.CreateBlankDIB(cx, cy, 32, 0xFFFFFF, false, true)) return {};
        // Without a main frame the tool is unknown and the region does not count as a rectangle;
        // the mask then decides, if there is one.
        const bool rectangle = f && f->ToolChosen(14);
        if (rectangle || !Viewport.DIBmask.DIBhDIB()) {
            out.PaintFromDIBtoDIB(r, out);
        } else {
            // Outside the region's shape stays white: the mask ANDed in, then the pixels ORed.
            gdi::BitBlt(out.DIBhDC(), 0, 0, cx, cy, Viewport.DIBmask.DIBhDC(), 0, 0, gdi::SRCAND);
            // The order matters, since ORing onto white first would leave everything white. Inside
            // the shape the mask is black: FF AND 00 is 00, and ORing in a pixel of 40 gives 40.
            // Outside, FF AND FF stays FF whatever is ORed in.
            gdi::BitBlt(out.DIBhDC(), 0, 0, cx, cy, r.DIBhDC(), 0, 0, gdi::SRCPAINT);
        }
    } else {
        // The whole picture is taken at canvas size; a fitted view does not shrink it as it does
        // for the other formats here.
        if (!out.CreateBlankDIB(src.DIBWidth(), src.DIBHeight(), 32, 0xFFFFFF, false, true)) return {};
        out.PaintFromDIBtoDIB(src, out);
    }
    const bool multi = DocRecord.FromMultiIcon != 0;
    std::string suffix = ".cur";
    // Only an icon from a multi-icon .ico file gets "_x.ico", which keeps the proposal apart from
    // its source. A cursor gets ".cur" whatever the document came from.
    if (kind == 0)
        suffix = multi && basic::UCase(basic::Trim(DocRecord.FileExt)) == "ICO" ? "_x.ico" : ".ico";
    IconSaveRequest request;
    request.cursor = kind != 0;
    request.fromMultiIcon = multi;
    request.proposedPath = DefaultSaveName(suffix);
    basOrvikMain::CloseFloatingForms();
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    forms::DoEvents();
    // The dialog may already have unloaded itself when it closed. The pointer to the local request
    // is cleared after the unload, so the form can still reach it while closing.
    if (dlg.Loaded()) forms::Unload(dlg);
    dlg.Request = nullptr;
    // BeginSaving does these two refreshes for the other formats; it is not called on this route.
    if (f) f->FlatAllToolsImages();
    SetGlassButtonEnabled();
    const std::string path = request.written;
    // Cancelled or failed (the dialog said so): the undo history as it was.
    if (path.empty()) return {};
    // False keeps the icon or cursor out of the recent files, while the undo restart and the
    // reload offer still take place.
    FinishSaved(path, false);
    return path;
}
