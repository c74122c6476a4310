// The batch resizer's work: the fitted resize onto a canvas of the new size, the writer of each
// source format, the single-file command and the batch run with its report.
#include <string>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "batch/batch_output.h"
#include "batch/batch_resize.h"
#include "batch/batch_window.h"
#include "batch/frmOrvikBatchResize.h"
#include "codecs/basICOaaa.h"
#include "core/basGDIProc.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

using gdi::colour::kWhite;
// Extensions are joined with slashes so that WantsAlpha can match one together with the slash
// behind it. A new entry needs its dot, upper case and a slash between it and its neighbour.
const char* const kWantsAlpha = ".PNG/.APNG/.TIF/.TIFF/.TGA/.BMP";

// Text that does not start with a number comes out as 0, which ResizeImage refuses because it
// wants both sides to be at least 1. A fraction is rounded down, so "640.7" gives 640.
int32_t BoxValue(const forms::TextBox& box) { return basic::CLng(basic::Int(basic::Val(box.Text()))); }

// The alpha plane is asked for the formats that can keep it.
int16_t WantsAlpha(const std::string& ext) {
    // The closing slash makes the match cover the whole extension: ".tif" becomes ".TIF/" and is
    // found, while ".TI/" is not. The size test is needed because an empty extension would become
    // "/" and match. The answer is -1 or 0, the Basic form of true and false.
    const std::string e = basic::UCase(ext);
    return e.size() > 1 && basic::InStr(std::string(kWantsAlpha) + "/", e + "/") > 0 ? -1 : 0;
}

void Say(const std::string& text, int icon = 0) { forms::MsgBox(text, forms::vbOKOnly | icon, basic::MessageTitle); }

}  // namespace

// Only -1 chooses GDI+ here; any other value, even a nonzero one, goes to the cJPG encoder.
bool frmOrvikBatchResize::SaveAsJPEG(const std::string& path, clsDIB& bitmap, int16_t useGDIplus, int32_t quality) {
    return batch_output::SaveAsJPEG(path, bitmap, useGDIplus == -1, quality, cJPG);
}

// Takes the image the loader left and builds the finished canvas in DIBnew, which WriteResized
// then saves. Without alpha the pixels come from DIBdisp; with alpha they come from DIBraw and the
// shared plane. The alpha route overwrites DIBraw, so the file has to be loaded again before
// another call, as both callers do.
bool frmOrvikBatchResize::ResizeImage() {
    forms::BusyPointer hourglass;
    try {
        const bool imaging = basOrvikMain::GDIplusAvailable != 0 && ckbUseGDIplus.Value() == forms::vbChecked;
        const int32_t W = BoxValue(txbWidth), H = BoxValue(txbHeight);
        // With nothing chosen in the list the index is -1, which is raised to 0 here.
        const int32_t c = std::max(0, cboAlphaCutoff.ListIndex());
        const int32_t sw = DIBdisp.DIBWidth(), sh = DIBdisp.DIBHeight();
        // An equal size also gives false. Both callers test for it beforehand so that they can
        // tell it apart from a real failure.
        if (!DIBdisp.DIBhDIB() || W < 1 || H < 1 || (sw == W && sh == H)) return false;
        const batch_resize::Fit fit = batch_resize::FitIntoBox(sw, sh, W, H);
        // A source so thin that its fitted side comes to nothing leaves only the blank canvas.
        const bool drawn = fit.w > 0 && fit.h > 0;
        // This route has no alpha to carry: it scales colour only and leaves the shared plane
        // untouched.
        if (!SourceIs32()) {
            if (drawn && imaging) {
                // The colour the shown image lies on under its transparent pixels, black included.
                uint32_t key = PNGHasTranspColor != 0 ? uint32_t(PNGTranspColor) & kWhite : kWhite;
                bool restore = false;
                // The GDI+ resize works in place, so it gets a 24-bit copy at source size and
                // DIBdisp keeps its pixels. Afterwards DIBwork has the fitted size.
                if (!DIBwork.CreateBlankDIB(sw, sh, 24, kWhite, false, false)) return false;
                DIBwork.PaintFromDIBtoDIB(DIBdisp, DIBwork);
                if (!basGDIProc::ResizeDIBWithGDIplus(DIBwork, fit.w, fit.h, false, key, restore)) return false;
            } else if (drawn) {
                // The bilinear resize goes from one bitmap to another, so the target must already
                // exist at the fitted size.
                if (!DIBwork.CreateBlankDIB(fit.w, fit.h, 32, kWhite)) return false;
                DIBwork.BiLinearResizeDIB32(DIBdisp, DIBwork);
            }
            // The canvas has the size asked for, and what the fitted picture does not cover stays
            // white.
            if (!DIBnew.CreateBlankDIB(W, H, 32, kWhite)) return false;
            if (drawn) DIBnew.PaintFromDIBtoDIB(DIBwork, DIBnew, fit.left, fit.top);
            return true;
        }
        // This is the program-wide plane, not a copy. It enters at source size, and WriteResized
        // later reads the same plane against the new width and height.
        ByteArray2D& plane = basICOaaa::AlphaValues;
        // The plane is read pixel by pixel beside the bitmap, so one left at another size must
        // stop the resize here.
        if (!batch_output::PlaneFits(plane, sw, sh)) return false;
        if (!DIBwork2.CreateBlankDIB(sw, sh, 32, kWhite)) return false;
        DIBwork2.PaintFromDIBtoDIB(DIBraw, DIBwork2);
        // Alpha is put into the 32-bit pixels before scaling, so colour and transparency go
        // through the same resize and stay aligned.
        DIBwork2.Fill_DIB_With_AlphaValues(DIBwork2, plane, true);
        if (drawn && imaging) {
            uint32_t key = kWhite;
            bool restore = true;
            if (!basGDIProc::ResizeDIBWithGDIplus(DIBwork2, fit.w, fit.h, true, key, restore)) return false;
            // Both scaling branches end with the fitted picture in DIBraw, which is where
            // PlaceWithAlpha looks for it.
            DIBraw.CloneDIB(DIBwork2, DIBraw);
        } else if (drawn) {
            if (!DIBwork.CreateBlankDIB(fit.w, fit.h, 32, kWhite)) return false;
            DIBwork.BiLinearResizeDIB32(DIBwork2, DIBwork);
            DIBraw.CloneDIB(DIBwork, DIBraw);
        } else {
            // Nothing was scaled, so DIBraw is emptied; otherwise the source at its old size would
            // be placed on the canvas.
            DIBraw.ClearUp();
        }
        if (!DIBnew.CreateBlankDIB(W, H, 32, kWhite)) return false;
        batch_resize::PlaceWithAlpha(DIBraw, DIBnew, fit.left, fit.top, c, plane);
        return true;
    } catch (...) {
        // An exception becomes a plain false, so one bad image counts as a failure and does not
        // end a batch run.
        return false;
    }
}

// Saves DIBnew in the format named by the extension and returns whether that worked. ResizeImage
// must have succeeded first, and is32 must match the route it took, since it decides whether the
// shared plane is used. An extension with no branch of its own reaches the bitmap writer at the
// end.
bool frmOrvikBatchResize::WriteResized(const std::string& sourceExt, const std::string& path, bool is32) {
    // A protected file at the path is never replaced.
    if (!batch_output::TargetFree(path)) return false;
    const std::string ext = basic::UCase(sourceExt);
    const int32_t W = DIBnew.DIBWidth(), H = DIBnew.DIBHeight();
    const bool imaging = basOrvikMain::GDIplusAvailable != 0;
    ByteArray2D& plane = basICOaaa::AlphaValues;
    // Merges the plane into DIBnew just before those writers that read alpha from the pixels.
    // Writers that take the plane as separate bytes do not need it.
    auto alphaIn = [&] { DIBnew.Fill_DIB_With_AlphaValues(DIBnew, plane, true); };
    // JPEG has no alpha, so is32 plays no part here. The quality is fixed at 75.
    if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE")
        return SaveAsJPEG(path, DIBnew, basOrvikMain::GDIplusAvailable == -1 ? -1 : 0, 75);
    if (ext == ".GIF") {
        // The reduction to 8 bits fills cPAL as well as DIBwork, and the built-in GIF writer needs
        // both.
        bool ok = DIBwork.CreateBlankDIB(W, H, 32, kWhite) && DIBnew.ConvertDIB_To_DIB8BPP(DIBnew, DIBwork, cPAL, cPalDither);
        if (ok)
            ok = imaging ? basGDIProc::SaveDIB8(DIBwork, path, basGDIProc::gpfGIF)
                         : cGIF.SaveGIFFrom_BPP8_DIB(path, DIBwork, cPAL, false, -1, false, "");
        // Palette and work bitmap are released after a failure too, so the next file starts
        // without them.
        cPAL.ClearUp();
        DIBwork.ClearUp();
        return ok;
    }
    if (ext == ".PNG" || ext == ".APNG") {
        if (imaging) {
            // With GDI+ present, an image with alpha goes to GDI+, and one without goes to cPNG if
            // zlib is usable, because only that path can name a transparent colour again. The
            // 24-bit GDI+ save is the fallback.
            if (is32) {
                alphaIn();
                return basGDIProc::SaveDIBWithGDIplus(DIBnew, path, basGDIProc::gpfPNG);
            }
            if (basOrvikMain::ZlibUsable != 0) {
                // The encoder object is shared between files, so its options are set afresh for
                // each save and cleared after it.
                cPNG.ClearUp();
                // The source's transparent colour is named again as the loader recorded it.
                cPNG.HasTranspColor(PNGHasTranspColor != 0);
                cPNG.Interlacing(0);
                cPNG.HasBKGDChunk(false);
                cPNG.TranspColor(PNGHasTranspColor != 0 ? uint32_t(PNGTranspColor) & kWhite : kWhite);
                cPNG.HasAlphaForSave(false);
                const int32_t r = cPNG.SavePNG(path, DIBnew.DIBhDC(), W, H, 24);
                cPNG.ClearUp();
                return r == 0;
            }
            // DIBdisp serves as scratch space here, so the loaded image is gone after this save.
            if (!DIBdisp.CreateBlankDIB(W, H, 24, kWhite, false, false)) return false;
            DIBdisp.PaintFromDIBtoDIB(DIBnew, DIBdisp);
            return basGDIProc::SaveDIB24(DIBdisp, path, basGDIProc::gpfPNG);
        }
        // Without GDI+ the PNG can only come from cPNG, which needs zlib to compress.
        if (basOrvikMain::ZlibUsable == 0) return false;
        cPNG.Interlacing(0);
        cPNG.HasBKGDChunk(false);
        cPNG.HasTranspColor(false);
        int32_t r = -1;
        if (is32) {
            // The encoder receives the plane as bare bytes with no size of their own, so it has to
            // match the canvas first.
            if (!batch_output::PlaneFits(plane, W, H)) return false;
            cPNG.HasAlphaForSave(true);
            cPNG.SetAlphaBytes(batch_output::PlaneBytes(plane));
            r = cPNG.SavePNG(path, DIBnew.DIBhDC(), W, H, 32);
        } else {
            cPNG.HasAlphaForSave(false);
            r = cPNG.SavePNG(path, DIBnew.DIBhDC(), W, H, 24);
        }
        cPNG.ClearUp();
        return r == 0;
    }
    if (ext == ".TIF" || ext == ".TIFF") {
        // TIFF has no built-in writer here, so without GDI+ the save fails.
        if (!imaging) return false;
        if (is32) {
            alphaIn();
            return basGDIProc::SaveDIBWithGDIplus(DIBnew, path, basGDIProc::gpfTIFF);
        }
        return basGDIProc::SaveDIB24(DIBnew, path, basGDIProc::gpfTIFF);
    }
    if (ext == ".TGA") {
        if (is32) return cTGA.SaveTGA_32BPP(path, DIBnew.DIBhDC(), W, H, batch_output::FlippedRows(plane));
        return cTGA.SaveTGA(path, DIBnew.DIBhDC(), W, H);
    }
    if (is32) {
        alphaIn();
        // The flag is raised for this one save and dropped below whether or not it worked, because
        // DIBnew is used again for the next file.
        DIBnew.DIBhasAlpha(true);
    }
    const bool ok = DIBnew.Save_DIB_To_File(path, DIBnew);
    DIBnew.DIBhasAlpha(false);
    return ok;
}

// Tests only for empty boxes. A zero or plain letters pass and are turned down later by
// ResizeImage.
bool frmOrvikBatchResize::NewSizeEntered() {
    if (txbWidth.Text().empty()) {
        Say("New image width not entered yet.");
        txbWidth.SetFocus();
        return false;
    }
    if (txbHeight.Text().empty()) {
        Say("New image height not entered yet.");
        return false;
    }
    return true;
}

// Works on the highlighted entry of the first list, while the batch run uses the ticks of the
// second. The target is chosen before anything is loaded, so cancelling leaves the loaded image
// alone.
void frmOrvikBatchResize::ResizeSingleFile() {
    forms::ListBox& list = lisEntries[0];
    if (list.ListCount() == 0) {
        Say("No file on list yet.");
        return;
    }
    if (list.ListIndex() < 0) {
        Say("No file highlighted yet.");
        return;
    }
    if (!NewSizeEntered()) return;
    const std::string source = batch_window::InFolder(folList.Path(), basic::Trim(list.List(list.ListIndex())));
    // The extension keeps its dot for WriteResized and the proposed name, while the format test
    // below uses it without: ".Jpg" gives ".jpg" here and "JPG" next.
    const std::string ext = basic::LCase(basOrvikMain::GetPathPart(source, 6));
    const std::string kind = basic::UCase(ext.size() > 1 ? ext.substr(1) : "");
    std::string defaultExt, filter;
    if (kind == "JPG" || kind == "JPEG" || kind == "JPE") {
        defaultExt = "jpg", filter = "(jpg, jpeg, jpe)|*.jpg;*.jpeg;*.jpe";
    } else if (kind == "BMP") {
        defaultExt = "bmp", filter = "(bmp)|*.bmp";
    } else if (kind == "PNG" || kind == "APNG") {
        defaultExt = "png", filter = "(png, apng)|*.png;*.apng";
    } else if (kind == "TIF" || kind == "TIFF") {
        defaultExt = "tiff", filter = "(tif, tiff)|*.tif;*.tiff";
    } else if (kind == "TGA") {
        defaultExt = "tga", filter = "(tga)|*.tga";
    } else if (kind == "GIF") {
        defaultExt = "gif", filter = "(gif)|*.gif";
    } else {
        return;
    }
    // The added "_x" keeps the proposed name different from the source's own.
    std::string name = basOrvikMain::GetPathPart(source, 5) + "_x" + ext;
    const std::string target = basOrvikMain::CommonDialog.ShowSave(this, name, filter, defaultExt, -1, "", 1, "", "");
    if (target.empty()) return;
    const int32_t W = BoxValue(txbWidth), H = BoxValue(txbHeight);
    // While this is set, RunBatchResize returns at once, so the two commands cannot use the shared
    // bitmaps together.
    Busy = -1;
    bool ok = LoadPicFileToDIB(source, WantsAlpha(ext));
    if (ok && DIBdisp.DIBWidth() == W && DIBdisp.DIBHeight() == H) {
        Say("Cannot resize original size to the same size.");
        ok = false;
    }
    if (ok) ok = ResizeImage();
    if (ok) {
        forms::BusyPointer hourglass;
        EnableControls(false);
        // Starts as false, so a step that ends before the assignment counts as a failed save.
        bool written = false;
        forms::Step([&] { written = WriteResized(ext, target, SourceIs32()); });
        ok = written;
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
    Busy = 0;
    EnableControls(true);
    Say(ok ? "Resized image successfully saved to file." : "Failed to save resized image to file.");
}

// Loads, resizes and writes the ticked files one after another, then reports the counts.
// Everything that can refuse the run comes before Busy is set, so those early returns have nothing
// to undo.
void frmOrvikBatchResize::RunBatchResize() {
    if (Busy) return;
    forms::ListBox& list = lisEntries[1];
    if (list.ListCount() == 0) {
        Say("No file on list yet.");
        return;
    }
    if (list.SelCount() == 0) {
        Say("No file with tick yet.");
        return;
    }
    if (!NewSizeEntered()) return;
    if (SaveToFolder.empty()) {
        Say("Destination folder not selected yet.");
        return;
    }
    if (!basOrvikMain::DirExists(SaveToFolder)) {
        Say("Destination folder not found.");
        return;
    }
    const int32_t W = BoxValue(txbWidth), H = BoxValue(txbHeight);
    // Built from the text as typed: "640" and "480" give "_640x480".
    const std::string suffix = "_" + txbWidth.Text() + "x" + txbHeight.Text();
    const std::string question = "Streamline image size for " + std::to_string(list.SelCount()) +
                                 " files.\r\n\r\nSaved files will be the original file names with suffix " + suffix +
                                 "\r\nIf original size and new size are the same, item will be skipped.\r\n\r\n"
                                 "Proceed to streamline image size to " +
                                 std::to_string(W) + " x " + std::to_string(H) + " ?";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;

    Busy = -1;
    EnableControls(false);
    cmdAbort.SetVisible(true);
    lblProgressReport.SetVisible(true);
    lblProgressReport.SetCaption("Processing  1 ....");
    // Lets the Abort button and the caption appear before the first file takes up the thread.
    forms::DoEvents();
    forms::Screen::SetMousePointer(forms::vbHourglass);
    const std::string folder = batch_window::InFolder(folList.Path(), "");
    int16_t handled = 0, unprocessed = 0, sameSize = 0;
    // An Abort click can arrive only while events are being handled, so the flag is tested again
    // right after DoEvents and a file already begun is finished first.
    for (int i = 0; i < list.ListCount(); ++i) {
        if (AbortRequested == -1) break;
        if (list.Selected(i)) {
            forms::Screen::SetMousePointer(forms::vbHourglass);
            // Each early return below leaves this true, so a file of the same size is counted as
            // unprocessed as well as in sameSize. With five ticked, one of equal size and one
            // unreadable, the report says 3 processed and 2 unprocessed, including 1 of the same
            // size.
            bool failed = true;
            forms::Step([&] {
                const std::string source = folder + basic::Trim(list.List(i));
                const std::string ext = basOrvikMain::GetPathPart(source, 6);
                const std::string out = batch_output::ResizedName(SaveToFolder, source, suffix);
                if (out.empty() || !LoadPicFileToDIB(source, WantsAlpha(ext))) return;
                if (DIBdisp.DIBWidth() == W && DIBdisp.DIBHeight() == H) {
                    ++sameSize;
                    return;
                }
                if (!ResizeImage()) return;
                failed = !WriteResized(ext, out, SourceIs32());
            });
            if (failed) ++unprocessed;
            ++handled;
            lblProgressReport.SetCaption("Processing  " + std::to_string(handled + 1) + " ....");
            forms::Screen::SetMousePointer(forms::vbHourglass);
        }
        forms::DoEvents();
        if (AbortRequested != 0) break;
    }
    DIBnew.ClearUp();
    DIBdisp.ClearUp();
    DIBwork.ClearUp();
    EnableControls(true);
    cmdAbort.SetVisible(false);
    lblProgressReport.SetVisible(false);
    lblProgressReport.SetCaption("");
    forms::Screen::SetMousePointer(forms::vbDefault);
    if (AbortRequested != 0) {
        // Cleared here because a flag left set would stop the next run before its first file.
        AbortRequested = 0;
        Say("Process aborted", forms::vbExclamation);
    } else if (unprocessed != 0) {
        std::string text = "Streamline image size completed.\r\n\r\n" + std::to_string(handled - unprocessed) +
                           " files processed.\r\n\r\nUnprocessed count: " + std::to_string(unprocessed);
        if (sameSize > 0)
            text += "Including " + std::to_string(sameSize) + " originally the same size (no change needed)\r\n";
        Say(text + "\r\n", forms::vbInformation);
    } else {
        Say("Streamline image size completed.\r\n\r\n" + std::to_string(handled) + " files files processed.\r\n",
            forms::vbInformation);
    }
    // Busy stays set while the report box is open, so no second run can start behind it.
    Busy = 0;
    folList_Change();
}
