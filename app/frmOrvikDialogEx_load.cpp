// LoadPreview: any supported file into the panel's work bitmap, then the display step.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/frmOrvikDialogEx.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "core/basGDIProc.h"
#include "platform/imaging/imaging.h"
#include "platform/win/files.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Width and height at least 1, each side at most 32,760, at most 25,000,000 pixels.
bool SizeOk(int64_t w, int64_t h) { return w >= 1 && h >= 1 && w <= 32760 && h <= 32760 && w * h <= 25000000; }

// Both steps are needed: the first drops the assigned picture, the second clears what was drawn on
// the box.
void RemovePicture(forms::PictureBox& box) {
    box.SetPicture({});
    box.Cls();
}

// The picture loader: BMP and JPEG files as bitmap pictures without alpha. GIF and metafiles
// come with their codecs; until then they give no picture.
imaging::Picture LoadPicture(const std::string& path) {
    imaging::Image img;
    if (!imaging::DecodeFile(path, img)) return {};
    // The format reported by the decoder decides here, not the file's extension.
    if (img.format != imaging::Format::BMP && img.format != imaging::Format::JPEG) return {};
    // The copy below reads four bytes for each pixel, so the buffer must match exactly: 100 x 50
    // pixels need 20,000 bytes.
    if (!SizeOk(img.width, img.height) || img.bgra.size() != size_t(img.width) * size_t(img.height) * 4) return {};
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(img.width, img.height, &bits);
    if (!bmp || !bits) return {};
    auto* dst = static_cast<uint8_t*>(bits);
    // One running index is enough, since rows of 32-bit pixels need no padding. The fourth byte is
    // zeroed, so any alpha in the file is lost at this point.
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i) {
        dst[i * 4 + 0] = img.bgra[i * 4 + 0];
        dst[i * 4 + 1] = img.bgra[i * 4 + 1];
        dst[i * 4 + 2] = img.bgra[i * 4 + 2];
        dst[i * 4 + 3] = 0;
    }
    return imaging::Picture::FromBitmap(bmp);
}

}  // namespace

// Wraps LoadPreviewPaths so that a false return and an exception end the same way: pointer
// restored, work bitmap cleared and both picture boxes emptied. No half-loaded file stays behind
// after a failure.
bool frmOrvikDialogEx::LoadPreview(const std::string& inFileSpec) {
    bool ok = false;
    try {
        ok = LoadPreviewPaths(inFileSpec);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        forms::Screen::SetMousePointer(forms::vbDefault);
        WorkDIB.ClearUp();
        for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto}) RemovePicture(*p);
    }
    return ok;
}

bool frmOrvikDialogEx::LoadPreviewPaths(const std::string& inFileSpec) {
    // Pending events are handled before the fields below are reset, so handlers that run here
    // still see the previous file's values.
    forms::DoEvents();

    size_t n = inFileSpec.size();
    // The dot must be fourth or fifth from the end: "a.bmp" has it at n - 4, "a.jpeg" at n - 5.
    // The length test comes first because n - 5 would wrap round for shorter names.
    if (n < 5 || (inFileSpec[n - 4] != '.' && inFileSpec[n - 5] != '.')) return false;
    std::string ext = Upper(basOrvikMain::GetPathPart(inFileSpec, 6));
    // Both sides are in upper case, so case does not matter. This is a substring search, so ".JPE"
    // is also found inside ".JPEG".
    if (ext.size() < 4 || Upper(PatternList).find(ext) == std::string::npos) return false;

    // The loaders set only what applies to their format, so values from the previous file must be
    // wiped before a branch is taken.
    IsMultiIcon = IsAnimatedGIF = IsMultiPageTIFF = 0;
    ColorDepth = 0;
    GIFScreenWidth = GIFScreenHeight = GIFFrameWidth = GIFFrameHeight = 0;
    bool showAlpha = ckbShowTransparency.Value() == forms::vbChecked;

    if (ext == ".ICO") {
        if (!LoadIconPreview(inFileSpec)) return false;
    } else if (ext == ".CUR") {
        if (!LoadCursorPreview(inFileSpec)) return false;
    } else if (ext == ".ANI" || ext == ".TGA" || ext == ".PCX") {
        // Animated cursors, TGA and PCX wait for their codecs.
        return false;
    } else if (ext == ".APNG" || ext == ".PNG") {
        // The imaging library is preferred and our own codec is the fallback; with neither, the
        // file gives no preview.
        if (basOrvikMain::GDIplusAvailable) {
            if (!LoadThroughImaging(inFileSpec, ext, showAlpha)) return false;
        } else if (basOrvikMain::ZlibUsable) {
            if (!LoadPNGCodecPreview(inFileSpec, showAlpha)) return false;
        } else {
            return false;
        }
    } else if (ext == ".TIF" || ext == ".TIFF") {
        if (!basOrvikMain::GDIplusAvailable) return false;
        if (!LoadThroughImaging(inFileSpec, ext, showAlpha)) return false;
    } else if (ext == ".GIF" && win::FileLength(inFileSpec) <= 2000000) {
        if (!LoadGIFPreview(inFileSpec, showAlpha)) return false;
    } else {
        if (!LoadThroughPictureLoader(inFileSpec, ext)) return false;
    }

    // Common tail.
    for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto, &picIcon, &picImage, &picMask}) RemovePicture(*p);
    // For PNG and TIFF the loader has already set ColorDepth, so it must not be worked out again
    // from the composed bitmap.
    if (ext == ".ICO" || ext == ".CUR" || ext == ".ANI" || ext == ".PNG" || ext == ".APNG" || ext == ".TIF" ||
        ext == ".TIFF") {
        // kept
    } else if (ext == ".TGA") {
        if (ColorDepth <= 24) ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
    } else if (ext == ".GIF") {
        // GIF colours come from palettes of at most 256 entries, hence 8 bits.
        ColorDepth = 8;
    } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
        ColorDepth = 24;
    } else if (ext == ".BMP") {
        // A smaller BMP is read a second time straight from the file, because the picture loader
        // dropped its alpha and original depth. 2000 x 1499 pixels are reloaded; 2000 x 1500 reach
        // the limit and keep the first load.
        if (int64_t(WorkDIB.DIBWidth()) * WorkDIB.DIBHeight() < 3000000) {
            if (!WorkDIB.CreateDIBFromFile(inFileSpec, false, false)) return false;
            // The reload replaced the bitmap, so its size is checked anew.
            if (!SizeOk(WorkDIB.DIBWidth(), WorkDIB.DIBHeight())) return false;
            ColorDepth = WorkDIB.DIBbpp();
            if (WorkDIB.DIBhasAlpha()) {
                // Composes the bitmap onto itself, over the chessboard or over plain white
                // depending on showAlpha. The flag is then cleared because the result is opaque
                // and must not be blended again.
                WorkDIB.Display_DIB_With_Alpha(WorkDIB, WorkDIB.DIBhDC(), kWhite, false, showAlpha,
                                               SquareSizeOf(WorkDIB.DIBWidth(), WorkDIB.DIBHeight()),
                                               uint32_t(ChessboardColor), kWhite, 25);
                WorkDIB.DIBhasAlpha(false);
            } else {
                ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
            }
        } else {
            ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
        }
    } else {
        ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
    }
    // The display step needs a bitmap, so a missing handle counts as a failed load.
    if (!WorkDIB.DIBhDIB()) return false;
    DisplayPreview(inFileSpec, ext);
    return true;
}

// PNG, APNG and TIFF through the imaging library.
bool frmOrvikDialogEx::LoadThroughImaging(const std::string& inFileSpec, const std::string& ext, bool showAlpha) {
    // The first load is made against white and reports whether the file had alpha. That result
    // stands unless the chessboard or another background colour is wanted, in which case the file
    // is loaded again.
    bool hadAlpha = false;
    if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, kWhite, 25)) return false;
    int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
    if (!SizeOk(w, h)) return false;
    ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
    int32_t square = SquareSizeOf(w, h);
    uint32_t chess = uint32_t(ChessboardColor);

    // Loads the file afresh, since the first load was already made against white. The alpha mark
    // is set for the composing call and removed afterwards, because the chessboard is then part of
    // the pixels.
    auto composeKeyed = [&]() {
        if (!basGDIProc::LoadImageFileToDIBKeyed(inFileSpec, WorkDIB, kWhite)) return false;
        WorkDIB.DIBhasAlpha(true);
        WorkDIB.Display_DIB_With_Alpha(WorkDIB, WorkDIB.DIBhDC(), kWhite, false, true, square, chess, kWhite, 25);
        WorkDIB.DIBhasAlpha(false);
        return true;
    };

    if (ext == ".PNG" || ext == ".APNG") {
        // The scan fills the shared PNG values in basGDIProc, which describe the last file
        // scanned. It must therefore run before they are read below.
        if (!basGDIProc::PrescanPNG(inFileSpec)) return false;
        int32_t type = basGDIProc::PNGColorType;
        // Types 4 and 6 are the PNG types with a full alpha channel, grey and colour. Other types
        // go by a single transparent colour.
        if (hadAlpha && (type == 4 || type == 6)) {
            ColorDepth = 32;
            if (showAlpha && !composeKeyed()) return false;
        } else {
            int32_t t = basGDIProc::PNGTransparentColor;
            // A value outside 0 to 0xFFFFFF is no usable colour, so nothing has to be replaced.
            if (t < 0 || t > 0xFFFFFF) {
                // the first load stands
            } else if (showAlpha && t == int32_t(kWhite)) {
                // The transparent pixels are already white from the first load, so the chessboard
                // can take their place without a reload.
                WorkDIB.AddChessboardBackground(WorkDIB, kWhite, square, chess, kWhite);
            } else if (showAlpha) {
                int32_t b = basGDIProc::PNGBackgroundColor;
                // The file's own background colour is used when valid, otherwise white. The same
                // value must go to the reload and to the chessboard call, which looks for that
                // colour to replace.
                uint32_t back = (b >= 0 && b <= 0xFFFFFF) ? uint32_t(b) : kWhite;
                if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, back, 25)) return false;
                WorkDIB.AddChessboardBackground(WorkDIB, back, square, chess, kWhite);
            } else if (t != int32_t(kWhite) && basGDIProc::PNGBitsPerPixel != 1) {
                // Without the chessboard, transparent pixels take the colour they stand for: with
                // t = 0x00FF00 the file is loaded again over 0x00FF00. A palette image flagged as
                // uniform uses white instead.
                uint32_t back = (type == 3 && basGDIProc::PNGUniformPalette) ? kWhite : uint32_t(t);
                if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, back, 25)) return false;
            }
        }
    } else if (hadAlpha) {
        ColorDepth = 32;
        if (showAlpha && !composeKeyed()) return false;
    }
    // The page count of a TIFF comes with the TIFF probe; until then one page is assumed.
    return SizeOk(WorkDIB.DIBWidth(), WorkDIB.DIBHeight());
}

// PNG without the imaging library: our own codec composes over the chessboard, or over the colour
// that transparent pixels stand for.
bool frmOrvikDialogEx::LoadPNGCodecPreview(const std::string& inFileSpec, bool showAlpha) {
    clsPNG png;
    png.ClearUp();
    png.ZLib_To_Use_On_Load(1);
    // The scan comes before the options because pattern size and background colour depend on it,
    // and the options must be set before the file is opened.
    if (!basGDIProc::PrescanPNG(inFileSpec)) return false;
    if (showAlpha) {
        if (!SizeOk(basGDIProc::PNGWidth, basGDIProc::PNGHeight)) return false;
        png.UseOwnerBkgdColor(false);
        png.UseOwnerBkgdPattern(true);
        png.SuspendTransparency(false);
        png.PatternSize(SquareSizeOf(basGDIProc::PNGWidth, basGDIProc::PNGHeight));
        png.PatternColor(uint32_t(ChessboardColor));
    } else {
        png.UseOwnerBkgdColor(true);
        const int32_t type = basGDIProc::PNGColorType, t = basGDIProc::PNGTransparentColor;
        // With a full alpha channel there is no single colour to stand for transparency, so white
        // is used.
        if (type == 4 || type == 6) {
            png.BKGDColorToUse(kWhite);
        } else if (t >= 0 && t <= 0xFFFFFF) {
            png.BKGDColorToUse(uint32_t(t));
        } else {
            png.BKGDColorToUse(kWhite);
        }
    }
    // OpenPNG reports success as 0.
    if (png.OpenPNG(inFileSpec, false) != 0) return false;
    const int32_t w = png.Width(), h = png.Height();
    // The size is checked again from the opened image, and the bitmap must exist before the codec
    // can draw into its device context.
    if (!SizeOk(w, h) || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    png.DrawPNG(WorkDIB.DIBhDC(), 0, 0, 0, 0);
    // Read before ClearUp, while the codec still holds the image.
    ColorDepth = png.BitmapBPP();
    png.ClearUp();
    return true;
}

// GIF files of up to 2,000,000 bytes through the GIF codec: an animation shows frame 1 alone, a
// single image shows on its logical screen.
bool frmOrvikDialogEx::LoadGIFPreview(const std::string& inFileSpec, bool showAlpha) {
    clsGIF gif;
    gif.ClearUp();
    if (gif.LoadFromGIFFile(inFileSpec) != GIF_OK) return false;
    GIFScreenWidth = gif.BgdWidth();
    GIFScreenHeight = gif.BgdHeight();
    GIFFrameWidth = gif.FrameWidth(1);
    GIFFrameHeight = gif.FrameHeight(1);
    const bool animated = gif.FramesCount() > 1;
    IsAnimatedGIF = animated ? -1 : 0;
    // Frames count from 1. An animation gets a bitmap of frame 1's size, so the frame's offset is
    // taken back: one at left 12, top 8 is drawn at -12, -8. A single image keeps its place on the
    // full logical screen.
    int32_t w = animated ? GIFFrameWidth : GIFScreenWidth;
    int32_t h = animated ? GIFFrameHeight : GIFScreenHeight;
    int x = animated ? -gif.FrameLeft(1) : 0;
    int y = animated ? -gif.FrameTop(1) : 0;
    if (w < 1 || h < 1 || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    if (showAlpha) {
        // The chessboard has to go in first; drawn after the frame it would cover the picture.
        WorkDIB.DrawChessBoard(WorkDIB, SquareSizeOf(w, h), uint32_t(ChessboardColor), kWhite);
        gif.FrameDraw(WorkDIB.DIBhDC(), 1, x, y, false, true);
    } else {
        gif.FrameDraw(WorkDIB.DIBhDC(), 1, x, y, true, true);
    }
    gif.ClearUp();
    return true;
}

// BMP, JPEG, metafiles and large GIF files through the picture loader.
bool frmOrvikDialogEx::LoadThroughPictureLoader(const std::string& inFileSpec, const std::string& ext) {
    imaging::Picture pic = LoadPicture(inFileSpec);
    if (pic.IsEmpty()) return false;
    int32_t w = pic.Width(), h = pic.Height();
    if (w <= 0 || h <= 0) return false;
    if (!SizeOk(w, h)) return false;
    // The box only carries the picture to CreateDIBFromPic. LoadPreviewPaths empties it in its
    // common tail, and LoadPreview does so after a failure.
    picNoAutoRedraw.SetPicture(pic);
    if (ext == ".WMF" || ext == ".EMF") {
        // Metafiles are drawn again by the metafile class, which is not here yet.
        RemovePicture(picNoAutoRedraw);
        return false;
    }
    bool ok = WorkDIB.CreateDIBFromPic(picNoAutoRedraw.Picture(), true);
    return ok;
}
