// The assembly window's building: one source file read into a 32-bit bitmap, the entry list
// turned into an animation frame by frame, and Create, which writes it (or a blank first frame)
// as a GIF file beside the target and puts it in the target's place only when it is complete.
#include "animation/build/frmOrvikGIFaniBuild.h"
#include "platform/basic/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/basGDIProc.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/imaging/picture.h"
#include "platform/imaging/safe_write.h"

namespace {

using basic::kCrLf;
using gdi::colour::kWhite;
// Loading has its own, looser limits; BuildFromList then applies MaxSide and MaxPixels to what was
// loaded. A 2500 x 1000 image (2,500,000 pixels) loads here and is refused there for its width.
constexpr int32_t kLoaderMaxSide = 32760;
constexpr int64_t kLoaderMaxPixels = 3000000, kPNGReaderMaxPixels = 25000000;

// The extension keeps its dot, as the comparisons with ".PNG" and ".GIF" expect. The characters go
// through unsigned char because toupper is undefined for negative values, which bytes above 127
// can be in a plain char.
std::string UpperExtension(const std::string& path) {
    std::string ext = basOrvikMain::GetPathPart(path, 6);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

// The sides are tested before the product, so w * h is worked out only for sides of at most 32760
// and cannot overflow.
bool LoaderSizeOk(int64_t w, int64_t h, int64_t maxPixels) {
    return w >= 1 && h >= 1 && w <= kLoaderMaxSide && h <= kLoaderMaxSide && w * h <= maxPixels;
}

// Strips spaces only; tabs and line breaks stay. A text of nothing but spaces gives an empty
// string, which needs the test because both positions are then npos.
std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Whether two paths name the same file (the same device and file number).
bool SameFile(const std::string& a, const std::string& b) {
    // stat follows links, so a link and the file it points to count as the same. If either path
    // cannot be read the answer is false, which means a target that does not exist yet matches no
    // source.
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// ---- Loading one file ----

bool frmOrvikGIFaniBuild::LoadImageFile(const std::string& path) {
    StopTestRun();
    if (!basOrvikMain::FileExists(path)) return false;
    forms::BusyPointer hourglass;
    try {
        // Four characters hold no more than an extension such as ".gif", so there must be at least
        // one more for a name.
        if (path.size() <= 4) return false;
        const std::string ext = UpperExtension(path);
        // A failed load leaves no older image behind to pass for this one.
        SourceDIB.ClearUp();
        // PNG and TIFF go through GDI+ when it is there. Without it PNG falls back to PNGReader,
        // which needs zlib, while TIFF has no second way and fails. Every other extension takes
        // the picture loader further down.
        if (ext == ".PNG" || ext == ".APNG" || ext == ".TIF" || ext == ".TIFF") {
            const bool png = ext == ".PNG" || ext == ".APNG";
            if (basOrvikMain::GDIplusAvailable != 0) {
                bool hasAlpha = false;
                if (!basGDIProc::LoadImageFileToDIB(path, SourceDIB, hasAlpha, kWhite, 25)) return false;
                // The size is known only after decoding, so an image over the limit is already in
                // SourceDIB and has to be cleared before false is returned.
                if (!LoaderSizeOk(SourceDIB.DIBWidth(), SourceDIB.DIBHeight(), kLoaderMaxPixels)) {
                    SourceDIB.ClearUp();
                    return false;
                }
                return true;
            }
            if (!png || basOrvikMain::ZlibUsable == 0) return false;
            // PNGReader is a member used again for each file, so it is emptied before and after.
            // The zlib choice and the white background are set before OpenPNG.
            PNGReader->ClearUp();
            PNGReader->ZLib_To_Use_On_Load(1);
            PNGReader->UseOwnerBkgdColor(true);
            PNGReader->BKGDColorToUse(kWhite);
            // The order of the tests matters: the size is read only after OpenPNG has returned 0,
            // and the bitmap is created only for a size that passed. This way admits more pixels
            // than GDI+ does: a 4000 x 3000 PNG (12,000,000) loads here but not there, though a
            // build refuses it either way.
            const bool ok = PNGReader->OpenPNG(path, false) == 0 &&
                            LoaderSizeOk(PNGReader->Width(), PNGReader->Height(), kPNGReaderMaxPixels) &&
                            SourceDIB.CreateBlankDIB(PNGReader->Width(), PNGReader->Height(), 32, kWhite);
            if (ok) PNGReader->DrawPNG(SourceDIB.DIBhDC(), 0, 0, 0, 0);
            PNGReader->ClearUp();
            if (!ok) SourceDIB.ClearUp();
            return ok;
        }
        picNoAutoRedraw.SetPicture(imaging::Picture());
        const imaging::Picture pic = imaging::LoadPictureFile(path);
        // Only a bitmap becomes a frame; anything else would leave the bitmap as it was.
        const bool ok = !pic.IsEmpty() && pic.kind() == imaging::Picture::Kind::Bitmap &&
                        LoaderSizeOk(pic.Width(), pic.Height(), kLoaderMaxPixels) && SourceDIB.CreateDIBFromPic(pic);
        picNoAutoRedraw.SetPicture(imaging::Picture());
        if (!ok) SourceDIB.ClearUp();
        return ok;
    } catch (...) {
        // An exception from any of the decoders becomes a plain false with SourceDIB emptied, so a
        // half-filled bitmap is not taken for a frame.
        SourceDIB.ClearUp();
        return false;
    }
}

// ---- The build ----

bool frmOrvikGIFaniBuild::BuildFromList() {
    // Closing is also true when cGIFBuild is null, so the pointer can be used after this test. The
    // same holds after each stopped() that returns false.
    if (Closing()) return false;
    cGIFBuild->ClearUp();
    const bool interlaced = ckbInterlaced.Value() == forms::vbChecked;
    // One work file serves every converted frame in turn. It is needed only until
    // LoadFromGIFFileAddOn has taken the frame in.
    const std::string work = basOrvikMain::TempFolder + "tmpConvGIFtmp.gif";
    // Closed at a yield (the bar's repaint, each frame's): the build ends there, and the frames
    // made so far and the work file go with it.
    auto stopped = [&] {
        // A true result means the clean-up is done and the caller has only to return. The work
        // file goes first because deleting it needs none of the window's objects, which may no
        // longer exist.
        if (!Closing()) return false;
        basOrvikMain::DeleteWorkFile(work);
        if (!cGIFBuild) return true;  // the window's objects are gone
        SourceDIB.ClearUp();
        ConvertedDIB.ClearUp();
        cGIFBuild->ClearUp();
        return true;
    };
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, true, true);
    if (stopped()) return false;
    // The count is fixed here while DoEvents runs inside the loop, so the list must not change
    // during a build. The caller must also keep it within MaxEntries, as CreateAnimation does,
    // because Entries is indexed without a check.
    const int n = EntryCount();
    // Returns false every time, so a failing step can end with "return fail(...)". An empty
    // message means the user has already been told. The window may close while the box is up, so
    // cGIFBuild is tested again after it.
    auto fail = [&](const std::string& message) {
        // A frame converted before the failure leaves no work file behind.
        basOrvikMain::DeleteWorkFile(work);
        if (!message.empty()) forms::MsgBox(message, forms::vbOKOnly, BoxTitle);
        if (!cGIFBuild) return false;  // the window closed meanwhile
        SourceDIB.ClearUp();
        cGIFBuild->ClearUp();
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
        return false;
    };
    // Size checks of a loaded image; an empty text when it passes.
    auto sizeMessage = [&](const std::string& path) -> std::string {
        // Both limits are inclusive: 2000 x 1500 is exactly 3,000,000 pixels and passes, 2000 x
        // 1501 is 3,002,000 and fails. The product is taken in 64 bits.
        const int32_t w = SourceDIB.DIBWidth(), h = SourceDIB.DIBHeight();
        if (w > MaxSide || h > MaxSide)
            return path + kCrLf + "Width or height exceeds maximum of " + std::to_string(MaxSide) + kCrLf;
        if (int64_t(w) * h > MaxPixels)
            return path + kCrLf + "Size exceeds maximum of " + std::to_string(MaxPixels) + kCrLf;
        return {};
    };
    // The loaded image, cropped to the background for a later frame, reduced to 8 bits and
    // written as the work file.
    auto convert = [&](int i) {
        // Only the side that is too long is cut. With a 200 x 100 background a 300 x 80 image
        // becomes 200 x 80. The first frame is never cropped.
        if (i > 0 && (SourceDIB.DIBWidth() > BuildBgdWidth || SourceDIB.DIBHeight() > BuildBgdHeight)) {
            clsDIB cropped;
            const int32_t w = std::min(SourceDIB.DIBWidth(), BuildBgdWidth), h = std::min(SourceDIB.DIBHeight(), BuildBgdHeight);
            if (!cropped.CreateBlankDIB(w, h, 32, kWhite)) return false;
            cropped.PaintFromDIBtoDIB(SourceDIB, cropped, 0, 0, w, h);
            // Making SourceDIB anew at the smaller size gives up its old pixels, which is why they
            // were first copied to cropped and are now painted back.
            if (!SourceDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
            SourceDIB.PaintFromDIBtoDIB(cropped, SourceDIB);
        }
        // ConvertedDIB and ConvertPal belong together from here: the pixels are indexes into that
        // palette, and both must stay untouched until the work file is saved.
        return SourceDIB.ConvertDIB_To_DIB8BPP(SourceDIB, ConvertedDIB, *ConvertPal, *ConvertDither);
    };
    for (int i = 0; i < n; ++i) {
        const BuildEntry e = Entries[size_t(i)];
        const std::string path = EntryPath(i);
        // A GIF that fits goes in as its own file, without conversion. With a 100 x 100
        // background, a later GIF of 100 x 100 is added directly, while one of 120 x 90 is cropped
        // to 100 x 90 and rewritten as the work file.
        const bool gif = UpperExtension(path) == ".GIF";
        std::string file = path;
        bool converted = false;
        if (!gif) {
            if (!LoadImageFile(path)) return fail("Failed to load " + path);
            if (const std::string m = sizeMessage(path); !m.empty()) return fail(m);
            if (!convert(i)) return fail("Failed to convert " + path + " to GIF format.");
            converted = true;
        } else if (i > 0) {
            // Later GIFs are loaded only to be measured; the loaded pixels are used only if the
            // image is larger than the background.
            if (!LoadImageFile(path))
                return fail(std::string("Error Ref 2: Failed to test background size for") + kCrLf + path);
            if (const std::string m = sizeMessage(path); !m.empty()) return fail(m);
            if (SourceDIB.DIBWidth() > BuildBgdWidth || SourceDIB.DIBHeight() > BuildBgdHeight) {
                if (!convert(i))
                    return fail(std::string("Error Ref 1:  Failed in testing background size for") + kCrLf + path);
                converted = true;
            }
        }
        if (converted) {
            // The previous frame's work file is removed first. Should the save write nothing, the
            // next step finds no file instead of adding the frame before a second time.
            basOrvikMain::DeleteWorkFile(work);
            ConvertGIF->SaveGIFFrom_BPP8_DIB(work, ConvertedDIB, *ConvertPal, true, -1, false, "");
            ConvertedDIB.ClearUp();
            ConvertPal->ClearUp();
            file = work;
        }
        // Frames are numbered from 1 and list positions from 0, hence i + 1. PaletteScope 0
        // becomes true for the global palette, and the one Interlaced box applies to every frame.
        const int32_t code = cGIFBuild->LoadFromGIFFileAddOn(file, i + 1, e.Delay, e.Disposal, e.PaletteScope == 0,
                                                              e.UseTransparency, uint32_t(e.TransparentColor), e.Left,
                                                              e.Top, interlaced);
        // FlagErrMessage reports the code itself, so fail gets an empty text and shows no second
        // box. For a converted image the file named is the work file.
        if (code != 0) {
            cGIFBuild->FlagErrMessage(code, file, BoxTitle);
            return fail("");
        }
        // Counts finished frames: with three entries the bar goes to 33, 67 and 100.
        basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, basic::CLng((i + 1) * 100.0 / n), true);
        forms::DoEvents();
        if (stopped()) return false;
    }
    basOrvikMain::DeleteWorkFile(work);
    // Masks are set once all frames are in, and only for frames with a transparent colour.
    for (int k = 1; k <= cGIFBuild->FramesCount(); ++k)
        if (cGIFBuild->FrameUseTransparentColor(k)) cGIFBuild->FrameMask(k, cGIFBuild->FrameTransparentColorIndex(k));
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    // Resetting the bar can let a close through as well, so the last check comes after it. True
    // therefore means that cGIFBuild holds the complete set of frames and the window is still
    // open.
    return !stopped();
}

// ---- Create ----

void frmOrvikGIFaniBuild::CreateAnimation() {
    using forms::MsgBox;
    using forms::vbOKOnly;
    const int qFlags = forms::vbYesNo | forms::vbQuestion;
    // Runs in stages: size and questions, target, frames in cGIFBuild, then the file. Request is
    // written only at the very end, so each earlier return leaves the opener without an answer.
    StopTestRun();
    const int n = EntryCount();
    const bool blank = n == 0;
    int32_t width = 0, height = 0;
    if (blank) {
        if (MsgBox("No file selected for first frame yet.  Create a blank as first frame?", qFlags, BoxTitle) !=
            forms::vbYes)
            return;
        SizeOfNewRequest size{.mode = SizeOfNewGIFaniFrame, .width = 100, .height = 100};
        if (IMainFrame* f = IMainFrame::Current()) f->ShowSizeOfNewDialog(size);
        forms::DoEvents();
        if (Closing()) return;
        width = size.width;
        height = size.height;
        if (width < 8 || height < 8) {
            MsgBox("No size entered yet, or width/height too small.", vbOKOnly, BoxTitle);
            return;
        }
        // Pixels are tested before sides, and both tests are needed: 2000 x 1600 (3,200,000) stops
        // here, while 3000 x 900 (2,700,000) passes and is stopped by its width below.
        if (int64_t(width) * height > MaxPixels) {
            MsgBox("Size limited to max of " + basic::Format(double(MaxPixels), "##,000,000") + " pixels only",
                   vbOKOnly, basic::AppTitle);
            return;
        }
        if (width > MaxSide || height > MaxSide) {
            MsgBox("Width or height cannot exceed " + basic::Format(double(MaxSide), "##,000") + " pixels.", vbOKOnly,
                   BoxTitle);
            return;
        }
        if (width > 800 || height > 600) {
            const std::string q = "Background/screen at " + std::to_string(width) + " x " + std::to_string(height) +
                                  kCrLf + "appears to be too large.  Proceed still?" + kCrLf;
            if (MsgBox(q, qFlags, BoxTitle) != forms::vbYes) return;
        }
        // The preset 100 x 100 would pass all the checks above, so the numbers alone do not show
        // that a size was accepted in the dialog; applied does.
        if (!size.applied) return;
    } else {
        if (n == 1 && MsgBox("A single frame.  Proceed?", qFlags, BoxTitle) != forms::vbYes) return;
        // Entries has exactly MaxEntries elements and the build reads one for each list position,
        // so a longer list would read past its end.
        if (n > MaxEntries) {
            MsgBox("Current list contains " + std::to_string(n) + " entries." + kCrLf + "Please limit to a max of " +
                       std::to_string(MaxEntries) + kCrLf + kCrLf,
                   vbOKOnly, BoxTitle);
            return;
        }
        width = BuildBgdWidth;
        height = BuildBgdHeight;
    }
    std::string text = "Background size:  " + std::to_string(width) + " x " + std::to_string(height) + kCrLf;
    text += std::string("----------") + kCrLf + "Delay:  (per settings)" + kCrLf + "Transparent:  (per settings)" +
            kCrLf + "   (If transparent, verify the color values displayed)" + kCrLf +
            "Palette scope:  (per settings)" + kCrLf + "Disposal method:  (per settings)" + kCrLf +
            "[Left, Top]:  (per settings)" + kCrLf + "----------" + kCrLf + "Interlaced:  " +
            (ckbInterlaced.Value() == forms::vbChecked ? "Yes" : "No") + kCrLf + kCrLf;
    std::string target;
    if (blank) {
        text += std::string("(Reminder:  Ensure Set button has been clicked to effect any  ") + kCrLf +
                "changes made.)" + kCrLf + kCrLf;
        // A close asked while a question was up ends the command before anything is made.
        if (MsgBox(text, qFlags, BoxTitle) != forms::vbYes || Closing()) return;
        // The name is fixed, so a new blank animation takes the place of an earlier one in
        // TempFolder. No save dialog is shown on this path.
        basOrvikMain::NewGIFTempFile = basOrvikMain::TempFolder + "BlankNewAnimatedGIF.gif";
        target = basOrvikMain::NewGIFTempFile;
    } else {
        // BuildBgdWidth and BuildBgdHeight start at 0, so this also stops a list whose background
        // size was never set.
        if (width < 1 || height < 1) {
            MsgBox(std::string("Invalid background size.") + kCrLf, vbOKOnly, BoxTitle);
            return;
        }
        if (width > 800 || height > 600) {
            const std::string q = "Background size at " + std::to_string(width) + " x " + std::to_string(height) +
                                  kCrLf + "appears to be too large.  Proceed still?" + kCrLf;
            if (MsgBox(q, qFlags, BoxTitle) != forms::vbYes) return;
        }
        text += std::string("(Reminder:  Ensure Set button has been clicked to effect any  ") + kCrLf +
                "changes made.   Click Summary Setting to view details.)" + kCrLf + kCrLf;
        if (MsgBox(text, qFlags, BoxTitle) != forms::vbYes || Closing()) return;
        std::string name;
        target = basOrvikMain::CommonDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", -1, "", 1, "", "");
        forms::DoEvents();
        // Closed meanwhile (also while the dialog asked to replace a file): nothing is built.
        if (target.empty() || Closing()) return;
        // The file itself, whatever the letters of its name: a source must never be replaced.
        for (int i = 0; i < n; ++i) {
            if (SameFile(target, EntryPath(i))) {
                MsgBox("You are not allowed to overwrite one of the files to build animated GIF.", vbOKOnly, BoxTitle);
                return;
            }
        }
    }
    if (basOrvikMain::DirExists(target) && basOrvikMain::IsFileProtected(target)) {
        MsgBox("File " + target + " exists and which is read only." + kCrLf, vbOKOnly, BoxTitle);
        return;
    }
    cGIFBuild->ClearUp();
    std::string comment;
    if (blank) {
        SourceDIB.ClearUp();
        TestRunDIB.ClearUp();
        ConvertPal->ClearUp();
        cGIFBuild->FrameInsertBlank(1, width, height);
        // The blank frame takes the same way as a listed image: white 32-bit bitmap, 8 bits, GIF
        // work file, LoadFromGIFFileAddOn. TestRunDIB is borrowed for the 8-bit copy, as the test
        // run was stopped at the start.
        if (!SourceDIB.CreateBlankDIB(width, height, 32, kWhite) ||
            !SourceDIB.ConvertDIB_To_DIB8BPP(SourceDIB, TestRunDIB, *ConvertPal, *ConvertDither)) {
            MsgBox("Failed to create a blank frame for new animated GIF file.", vbOKOnly, BoxTitle);
            cGIFBuild->ClearUp();
            return;
        }
        const std::string work = basOrvikMain::TempFolder + "tmpBuild.tmp";
        ConvertGIF->SaveGIFFrom_BPP8_DIB(work, TestRunDIB, *ConvertPal, true, -1, false, "");
        TestRunDIB.ClearUp();
        SourceDIB.ClearUp();
        // Val reads the number at the start of the text and gives 0 when there is none.
        const int16_t delay = int16_t(basic::CLng(basic::Val(cboDelay.Text())));
        // The first item of the box means transparent. The colour is then white whatever
        // picTranspColor shows, because white is the one colour painted in this frame.
        const bool transparent = cboTransparent.ListIndex() == 0;
        if (cGIFBuild->LoadFromGIFFileAddOn(work, 1, delay, cboDisposal.ListIndex(), false, transparent,
                                            transparent ? kWhite : 0, 0, 0,
                                            ckbInterlaced.Value() == forms::vbChecked) != 0) {
            MsgBox(std::string("Failed to build to a blank GIF") + kCrLf, vbOKOnly, BoxTitle);
            cGIFBuild->ClearUp();
            return;
        }
        basOrvikMain::DeleteWorkFile(work);
        comment = Trimmed(txbComment.Text());
        // The frame begins with its local palette and an empty global one. If Global is chosen and
        // the move fails, nothing has to be undone and the frame keeps the local palette.
        cGIFBuild->GlobalPaletteExists(false);
        cGIFBuild->GlobalPaletteEntries(0);
        cGIFBuild->LocalPaletteUsed(1, true);
        if (cboPaletteScope.Text() == "Global") {
            if (cGIFBuild->FrameToGlobalPalette(1)) {
                cGIFBuild->UpdateLocalPalettePerGlobal(1);
            } else {
                MsgBox("Failed to create global palette; local palette will be used.", vbOKOnly, BoxTitle);
            }
        }
        cGIFBuild->Remask_All_Frames();
    } else {
        // The flag is cleared before any result is looked at, so none of the returns below leaves
        // it set.
        BuildBusy = true;
        const bool built = BuildFromList();
        BuildBusy = false;
        // Tested before built because a close also makes BuildFromList return false; the user who
        // closed the window should get no failure message.
        if (Closing()) return;
        if (!built) {
            MsgBox("Failed to assemble into an animated GIF file.", vbOKOnly, BoxTitle);
            return;
        }
        comment = Trimmed(txbComment.Text());
        clsGIF& g = *cGIFBuild;
        const int frames = g.FramesCount();
        int global = 0;
        // The build adds one frame for each entry in list order, so frame k has the settings of
        // Entries[k - 1].
        for (int k = 1; k <= frames; ++k) {
            if (Entries[size_t(k - 1)].PaletteScope == 0) ++global;
            // Each frame's table as it was built, its unused entries left out: a Global frame
            // offers the shared palette only the colours it shows.
            g.LocalPaletteUsed(k, true);
            g.RemoveUnusedLocalEntries(k);
        }
        if (global > 0) {
            g.GlobalPaletteExists(false);
            g.GlobalPaletteEntries(0);
            // Frames join the shared palette in list order, so earlier ones have the first claim
            // on its 256 colours. If the first two Global frames have 200 and 100 colours with
            // none in common, the second would need 300 and stays local; a third is still tried.
            int merged = 0;
            for (int k = 1; k <= frames; ++k)
                if (Entries[size_t(k - 1)].PaletteScope == 0 && g.FrameToGlobalPalette(k)) ++merged;
            // A separate pass, because the shared palette is final only after the last frame has
            // been tried. Frames still using their local palette are skipped.
            for (int k = 1; k <= frames; ++k)
                if (!g.LocalPaletteUsed(k)) g.UpdateLocalPalettePerGlobal(k);
            // Too few merged frames is a notice and not a failure: the others keep their local
            // palettes and the file is still written.
            if (merged < global) {
                MsgBox("Memo:  You have selected " + std::to_string(global) + " frames to use global palette," + kCrLf +
                           "but only " + std::to_string(merged) + " successfully set (further setting will exceed 256" +
                           kCrLf + "colors here)." + kCrLf + kCrLf,
                       vbOKOnly, BoxTitle);
            }
        }
        // Comes after the palette work, since dropping and merging entries can move the index of a
        // transparent colour on which a mask rests.
        g.Remask_All_Frames();
    }
    // Closed while a message was up: nothing is written.
    if (Closing()) {
        if (cGIFBuild) cGIFBuild->ClearUp();
        return;
    }
    // Written beside the target and put in its place only when complete and readable: a failed
    // write leaves the file that was there.
    bool written = false, readable = false;
    // The callback writes to the temporary path and reads it back, and its result decides whether
    // the target is replaced. The two flags live outside it so that the messages below can tell a
    // failed write from a file that failed the test.
    const bool placed = imaging::WritePathAtomically(target, [&](const std::string& temp) {
        written = cGIFBuild->Save(temp, 0, comment);
        readable = written && cGIFBuild->PreliminaryTest(temp) == 0;
        return readable;
    });
    // If the file was written and readable but could not be put in place, written is true and the
    // "Attempt" wording is shown.
    if (!placed) {
        if (blank) {
            MsgBox(std::string(!written ? "Failed to create a blank frame." : "Attempt to create a blank frame failed.") +
                       kCrLf,
                   vbOKOnly, BoxTitle);
        } else if (!written) {
            MsgBox(std::string("Failed to build to ") + kCrLf + target, vbOKOnly, BoxTitle);
        } else {
            MsgBox(std::string("Attempt to build the file failed.") + kCrLf, vbOKOnly, BoxTitle);
        }
        cGIFBuild->ClearUp();
        return;
    }
    if (!blank) MsgBox(std::string("File created:") + kCrLf + target + kCrLf, vbOKOnly, BoxTitle);
    // Closed while it said so: the file stays, and nothing opens it.
    if (Closing()) return;
    cGIFBuild->ClearUp();
    // Answered before Unload, so the opener finds the result once the window is gone. The workFile
    // flag tells it whether the file is the temporary blank or one the user chose; without a
    // Request the file is simply left on disk.
    if (Request) *Request = NewAnimationRequest{.file = target, .workFile = blank};
    forms::Unload(*this);
}
