// LoadPreview: any supported file into the panel's work bitmap, then the display step.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/preview/frmOrvikDialogEx.h"
#include "platform/basic/image_limits.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/windows/basICOaux.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsEMF.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "codecs/clsTIFFsupp.h"
#include "core/basGDIProc.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/picture.h"
#include "platform/win/files.h"
#include "platform/win/folders.h"

namespace {

using namespace gdi::colour;

// The cast matters for bytes above 127: toupper takes only unsigned char values (or EOF), and a
// plain char may be negative.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}


// The work folder for the animated cursor's frame file; the session's own when start-up has set
// none, never the current folder.
std::string WorkFolder() {
    return basOrvikMain::TempFolder.empty() ? win::TempFolder() : basOrvikMain::TempFolder;
}

}  // namespace

// Runs LoadPreviewPaths and turns both a false result and an exception into the same clean-up, so
// a caller that gets false finds WorkDIB cleared rather than half filled.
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
        // A failed load can leave these two filled: LoadThroughPictureLoader puts the picture in
        // picNoAutoRedraw before it knows whether a metafile can be drawn.
        for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto}) RemovePicture(*p);
    }
    return ok;
}

// Checks the extension, clears the per-file fields, lets one loader fill WorkDIB, then settles
// ColorDepth and hands over to DisplayPreview. A loader that returns false ends the load at once,
// and LoadPreview does the clearing.
bool frmOrvikDialogEx::LoadPreviewPaths(const std::string& inFileSpec) {
    forms::DoEvents();

    size_t n = inFileSpec.size();
    // Accepts a dot before the last three or four characters: "a.bmp" has it at n - 4, "a.jpeg" at
    // n - 5. The length test must come first, since a shorter name would make n - 5 wrap round.
    if (n < 5 || (inFileSpec[n - 4] != '.' && inFileSpec[n - 5] != '.')) return false;
    std::string ext = Upper(basOrvikMain::GetPathPart(inFileSpec, 6));
    // Both sides are upper-cased, so the case of the file name and of PatternList does not matter.
    if (ext.size() < 4 || Upper(PatternList).find(ext) == std::string::npos) return false;

    // Cleared ahead of the loaders, which set only what they find; a flag left from the previous
    // file would otherwise describe this one. In these flags -1 means yes and 0 no.
    IsMultiIcon = IsAnimatedGIF = IsMultiPageTIFF = 0;
    ColorDepth = 0;
    GIFScreenWidth = GIFScreenHeight = GIFFrameWidth = GIFFrameHeight = 0;
    bool showAlpha = ckbShowTransparency.Value() == forms::vbChecked;

    if (ext == ".ICO") {
        if (!LoadIconPreview(inFileSpec)) return false;
    } else if (ext == ".CUR") {
        if (!LoadCursorPreview(inFileSpec)) return false;
    } else if (ext == ".ANI") {
        if (!LoadAnimatedCursorPreview(inFileSpec, showAlpha)) return false;
    } else if (ext == ".TGA") {
        if (!LoadTGAPreview(inFileSpec, showAlpha)) return false;
    } else if (ext == ".PCX") {
        if (!LoadPCXPreview(inFileSpec)) return false;
    } else if (ext == ".APNG" || ext == ".PNG") {
        if (basOrvikMain::GDIplusAvailable) {
            if (!LoadThroughImaging(inFileSpec, ext, showAlpha)) return false;
        } else if (basOrvikMain::ZlibUsable) {
            if (!LoadPNGCodecPreview(inFileSpec, showAlpha)) return false;
        } else {
            return false;
        }
    } else if (ext == ".TIF" || ext == ".TIFF") {
        // TIFF has no second decoder here, unlike PNG, so without the imaging library the load
        // fails.
        if (!basOrvikMain::GDIplusAvailable) return false;
        if (!LoadThroughImaging(inFileSpec, ext, showAlpha)) return false;
    } else if (ext == ".GIF" && win::FileLength(inFileSpec) <= 2000000) {
        if (!LoadGIFPreview(inFileSpec, showAlpha)) return false;
    } else {
        // Also takes a GIF of more than 2,000,000 bytes; its IsAnimatedGIF and its screen and
        // frame sizes then stay 0.
        if (!LoadThroughPictureLoader(inFileSpec, ext)) return false;
    }

    // Common tail.
    for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto, &picIcon, &picImage, &picMask}) RemovePicture(*p);
    // The loaders of these formats have set ColorDepth themselves. Measuring WorkDIB now would
    // judge the composed picture, chessboard squares included, instead of the source.
    if (ext == ".ICO" || ext == ".CUR" || ext == ".ANI" || ext == ".PNG" || ext == ".APNG" || ext == ".TIF" ||
        ext == ".TIFF") {
        // kept
    } else if (ext == ".TGA") {
        // A 32-bit TGA keeps its depth; a lower depth from the file gives way to one taken from
        // the bitmap as drawn.
        if (ColorDepth <= 24) ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
    } else if (ext == ".GIF") {
        ColorDepth = 8;
    } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
        ColorDepth = 24;
    } else if (ext == ".BMP") {
        // A smaller bitmap is read again straight from the file, which gives its stored depth and
        // alpha. At 2000 x 1500, exactly 3,000,000 pixels, the picture loader's bitmap stays. The
        // 64-bit product cannot overflow.
        if (int64_t(WorkDIB.DIBWidth()) * WorkDIB.DIBHeight() < 3000000) {
            if (!WorkDIB.CreateDIBFromFile(inFileSpec, false, false)) return false;
            // The second read has replaced WorkDIB, so the size check made on the picture loader's
            // result no longer covers it.
            if (!basic::ImageSizeAllowed(WorkDIB.DIBWidth(), WorkDIB.DIBHeight())) return false;
            // Stands only for a bitmap with alpha; the branch without alpha overwrites it with the
            // measured depth.
            ColorDepth = WorkDIB.DIBbpp();
            if (WorkDIB.DIBhasAlpha()) {
                WorkDIB.Display_DIB_With_Alpha(WorkDIB, WorkDIB.DIBhDC(), kWhite, false, showAlpha,
                                               SquareSizeOf(WorkDIB.DIBWidth(), WorkDIB.DIBHeight()),
                                               uint32_t(ChessboardColor), kWhite, 25);
                // The alpha has been worked into the colours by now; with the flag still set the
                // bitmap would pass for one yet to be composed.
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
    if (!WorkDIB.DIBhDIB()) return false;
    DisplayPreview(inFileSpec, ext);
    return true;
}

// PNG, APNG and TIFF through the imaging library.
bool frmOrvikDialogEx::LoadThroughImaging(const std::string& inFileSpec, const std::string& ext, bool showAlpha) {
    bool hadAlpha = false;
    // This first load lies on white. It serves as the final picture unless transparency calls for
    // one of the reloads below.
    if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, kWhite, 25)) return false;
    int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
    if (!basic::ImageSizeAllowed(w, h)) return false;
    // Measured before a chessboard is added, so that its two colours do not count towards the
    // depth.
    ColorDepth = WorkDIB.BPPperActualDIB(WorkDIB, false);
    int32_t square = SquareSizeOf(w, h);
    uint32_t chess = uint32_t(ChessboardColor);

    // Reads the file again because the first load has already merged the alpha with white. The
    // keyed load keeps alpha in the pixels' fourth bytes; the flag is raised for the composing
    // over the chessboard and dropped once that is done.
    auto composeKeyed = [&]() {
        if (!basGDIProc::LoadImageFileToDIBKeyed(inFileSpec, WorkDIB, kWhite)) return false;
        WorkDIB.DIBhasAlpha(true);
        WorkDIB.Display_DIB_With_Alpha(WorkDIB, WorkDIB.DIBhDC(), kWhite, false, true, square, chess, kWhite, 25);
        WorkDIB.DIBhasAlpha(false);
        return true;
    };

    if (ext == ".PNG" || ext == ".APNG") {
        // Fills the PNG values in basGDIProc that the rest of this branch reads, so it must run on
        // this file before them.
        if (!basGDIProc::PrescanPNG(inFileSpec)) return false;
        int32_t type = basGDIProc::PNGColorType;
        // Colour types 4 and 6 are the PNG types with an alpha channel. Anything else, or a file
        // for which the load reported no alpha, is handled by its single transparent colour.
        if (hadAlpha && (type == 4 || type == 6)) {
            ColorDepth = 32;
            if (showAlpha && !composeKeyed()) return false;
        } else {
            int32_t t = basGDIProc::PNGTransparentColor;
            // A value outside 0 to 0xFFFFFF names no colour, so there is nothing to compose again.
            if (t < 0 || t > 0xFFFFFF) {
                // the first load stands
            } else if (showAlpha && t == int32_t(kWhite)) {
                // The first load already lies on white, which is also the transparent colour, so
                // the chessboard can be added without a reload.
                WorkDIB.AddChessboardBackground(WorkDIB, kWhite, square, chess, kWhite);
            } else if (showAlpha) {
                // The file's own background colour is used when it is a valid one, otherwise
                // white: -1 gives white, 0x102030 gives 0x102030. The reload and the chessboard
                // call must get the same value, as the second is told by it which colour is
                // background.
                int32_t b = basGDIProc::PNGBackgroundColor;
                uint32_t back = (b >= 0 && b <= 0xFFFFFF) ? uint32_t(b) : kWhite;
                if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, back, 25)) return false;
                WorkDIB.AddChessboardBackground(WorkDIB, back, square, chess, kWhite);
            } else if (t != int32_t(kWhite) && basGDIProc::PNGBitsPerPixel != 1) {
                // Without the chessboard, transparent pixels show the colour they stand for: a
                // true-colour file with t = 0xFF00FF is reloaded over 0xFF00FF. A palette image
                // flagged as uniform goes over white instead. A white t or a 1-bit image keeps the
                // first load.
                uint32_t back = (type == 3 && basGDIProc::PNGUniformPalette) ? kWhite : uint32_t(t);
                if (!basGDIProc::LoadImageFileToDIB(inFileSpec, WorkDIB, hadAlpha, back, 25)) return false;
            }
        }
    } else if (hadAlpha) {
        // Reached by TIFF files only, since both PNG extensions took the branch above.
        ColorDepth = 32;
        if (showAlpha && !composeKeyed()) return false;
    }
    if (ext == ".TIF" || ext == ".TIFF") {
        clsTIFFsupp tiff;
        // A file the test rejects simply stays marked as single-page; the load itself does not
        // fail for it.
        if (tiff.TestTIFF(inFileSpec, false) && tiff.PageCount() > 1) IsMultiPageTIFF = -1;
    }
    // A reload may have replaced the bitmap checked at the top, so the final one is checked too.
    return basic::ImageSizeAllowed(WorkDIB.DIBWidth(), WorkDIB.DIBHeight());
}

// PNG without the imaging library: our own codec composes over the chessboard, or over the colour
// that transparent pixels stand for.
bool frmOrvikDialogEx::LoadPNGCodecPreview(const std::string& inFileSpec, bool showAlpha) {
    clsPNG png;
    png.ClearUp();
    png.ZLib_To_Use_On_Load(1);
    // The background options below are chosen before the codec opens the file, so colour type,
    // transparent colour and size have to come from this prescan.
    if (!basGDIProc::PrescanPNG(inFileSpec)) return false;
    if (showAlpha) {
        if (!basic::ImageSizeAllowed(basGDIProc::PNGWidth, basGDIProc::PNGHeight)) return false;
        png.UseOwnerBkgdColor(false);
        png.UseOwnerBkgdPattern(true);
        png.SuspendTransparency(false);
        // The codec has no size to give until OpenPNG, hence the prescan's width and height.
        png.PatternSize(SquareSizeOf(basGDIProc::PNGWidth, basGDIProc::PNGHeight));
        png.PatternColor(uint32_t(ChessboardColor));
    } else {
        png.UseOwnerBkgdColor(true);
        const int32_t type = basGDIProc::PNGColorType, t = basGDIProc::PNGTransparentColor;
        if (type == 4 || type == 6) {
            png.BKGDColorToUse(kWhite);
        } else if (t >= 0 && t <= 0xFFFFFF) {
            png.BKGDColorToUse(uint32_t(t));
        } else {
            png.BKGDColorToUse(kWhite);
        }
    }
    // OpenPNG answers with an error number, 0 meaning success.
    if (png.OpenPNG(inFileSpec, false) != 0) return false;
    const int32_t w = png.Width(), h = png.Height();
    // Without the chessboard this is the first size check; it comes ahead of the allocation on
    // both paths.
    if (!basic::ImageSizeAllowed(w, h) || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    png.DrawPNG(WorkDIB.DIBhDC(), 0, 0, 0, 0);
    ColorDepth = png.BitmapBPP();
    png.ClearUp();
    return true;
}

// GIF files of up to 2,000,000 bytes through the GIF codec: an animation shows frame 1 alone, a
// single image shows on its logical screen.
bool frmOrvikDialogEx::LoadGIFPreview(const std::string& inFileSpec, bool showAlpha) {
    clsGIF gif;
    gif.ClearUp();
    // Frames are numbered from 1 in this codec, so frame 1 is the first picture.
    if (gif.LoadFromGIFFile(inFileSpec) != GIF_OK) return false;
    GIFScreenWidth = gif.BgdWidth();
    GIFScreenHeight = gif.BgdHeight();
    GIFFrameWidth = gif.FrameWidth(1);
    GIFFrameHeight = gif.FrameHeight(1);
    const bool animated = gif.FramesCount() > 1;
    IsAnimatedGIF = animated ? -1 : 0;
    int32_t w = animated ? GIFFrameWidth : GIFScreenWidth;
    int32_t h = animated ? GIFFrameHeight : GIFScreenHeight;
    // The bitmap is only as large as the frame, so the negative origin cancels the frame's offset
    // on the logical screen. A 40 x 30 frame at left 10, top 5 is drawn from -10, -5 and lands at
    // 0, 0.
    int x = animated ? -gif.FrameLeft(1) : 0;
    int y = animated ? -gif.FrameTop(1) : 0;
    if (w < 1 || h < 1 || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    if (showAlpha) {
        // Must come before the frame, whose transparent pixels leave the squares visible.
        WorkDIB.DrawChessBoard(WorkDIB, SquareSizeOf(w, h), uint32_t(ChessboardColor), kWhite);
        gif.FrameDraw(WorkDIB.DIBhDC(), 1, x, y, false, true);
    } else {
        gif.FrameDraw(WorkDIB.DIBhDC(), 1, x, y, true, true);
    }
    gif.ClearUp();
    return true;
}

// A still cursor: its first image over white (no chessboard for cursors).
bool frmOrvikDialogEx::LoadCursorPreview(const std::string& inFileSpec) {
    clsICO ico;
    const int32_t index = basICOaux::LoadIconFileToDIB(ico, inFileSpec, WorkDIB, 2, 0, 0, 0, true);
    if (index < 0 || !WorkDIB.DIBhDIB()) return false;
    // A non-negative index names the entry that was drawn, so the depth is asked of that same
    // entry.
    ColorDepth = ico.IconBPP(index);
    IsMultiIcon = ico.IconCount() > 1 ? -1 : 0;
    return true;
}

// An animated cursor: frame 0 taken out as a cursor file for the depth and the image over white;
// with transparency shown, the cursor's own drawing of step 0 over the chessboard.
bool frmOrvikDialogEx::LoadAnimatedCursorPreview(const std::string& inFileSpec, bool showAlpha) {
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(inFileSpec);
    if (!cursor) return false;
    // Destroys the handle at each return below and also when an exception leaves the method; the
    // handle has to last until DrawIconEx.
    struct CursorGuard {
        imaging::HCURSOR c;
        ~CursorGuard() { imaging::DestroyCursor(c); }
    } guard{cursor};
    const std::string temp = WorkFolder() + "ANI_Tmp_00";
    clsCurANI ani;
    if (!ani.ExtractFrame(temp, inFileSpec, 0)) return false;
    clsICO ico;
    const int32_t index = basICOaux::LoadIconFileToDIB(ico, temp, WorkDIB, 2, 0, 0, 0, true);
    // The frame file is ours alone: it goes whether its decoding worked or not.
    if (basOrvikMain::FileExists(temp)) basOrvikMain::DeleteFileIfFree(temp);
    if (index < 0 || !WorkDIB.DIBhDIB()) return false;
    ColorDepth = ico.IconBPP(index);
    if (showAlpha) {
        const int32_t w = WorkDIB.DIBWidth(), h = WorkDIB.DIBHeight();
        // Covers the decoded frame, which has served for depth and size; the system cursor is then
        // drawn at that same size.
        WorkDIB.DrawChessBoard(WorkDIB, 5, uint32_t(ChessboardColor), kWhite);
        if (!imaging::DrawIconEx(WorkDIB.DIBhDC(), 0, 0, cursor, w, h, 0, nullptr, imaging::DI_NORMAL)) return false;
    }
    return true;
}

// TGA: the decoded image, a 32-bit one composed by its alpha plane over white or the chessboard.
bool frmOrvikDialogEx::LoadTGAPreview(const std::string& inFileSpec, bool showAlpha) {
    clsTGA tga;
    if (!tga.LoadTGA(inFileSpec, true) || !tga.isTGA()) return false;
    const int32_t w = tga.TGAWidth(), h = tga.TGAHeight();
    if (!basic::ImageSizeAllowed(w, h) || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    tga.DrawTGA(WorkDIB.DIBhDC());
    ColorDepth = tga.BPP();
    // A 32-bit file without an alpha plane is left as drawn, with its colours at full strength.
    if (ColorDepth == 32 && tga.ArrAlphaExistTGA()) {
        tga.getAlphaByteTGA(AlphaBytes);
        WorkDIB.DIBhasAlpha(true);
        WorkDIB.Display_DIB_With_Alpha_2(WorkDIB, WorkDIB.DIBhDC(), AlphaBytes, kWhite, false, showAlpha,
                                         SquareSizeOf(w, h), uint32_t(ChessboardColor), kWhite, 25);
        // AlphaBytes is a member and would otherwise hold a plane the size of the image until the
        // next use.
        AlphaBytes.Resize(1, 1);
        WorkDIB.DIBhasAlpha(false);
    }
    tga.ClearUp();
    return true;
}

// Draws the decoded image on a white 32-bit bitmap of its own size. ColorDepth stays 0 here; the
// end of LoadPreviewPaths takes it from WorkDIB.
bool frmOrvikDialogEx::LoadPCXPreview(const std::string& inFileSpec) {
    clsPCX pcx;
    if (!pcx.LoadPCX(inFileSpec) || !pcx.IsPCX()) return false;
    const int32_t w = pcx.PCXWidth(), h = pcx.PCXHeight();
    if (!basic::ImageSizeAllowed(w, h) || !WorkDIB.CreateBlankDIB(w, h, 32, kWhite)) return false;
    pcx.DrawPCX(WorkDIB.DIBhDC());
    pcx.ClearUp();
    return true;
}

// BMP, JPEG, metafiles and large GIF files through the picture loader; metafiles of at most
// 3,000,000 pixels are drawn again by the metafile class, larger ones are no bitmap and fail.
bool frmOrvikDialogEx::LoadThroughPictureLoader(const std::string& inFileSpec, const std::string& ext) {
    imaging::Picture pic = imaging::LoadPictureFile(inFileSpec);
    if (pic.IsEmpty()) return false;
    int32_t w = pic.Width(), h = pic.Height();
    if (w <= 0 || h <= 0) return false;
    // The box holds the picture because the bitmap is made from the box's Picture at the end of
    // this method; the caller empties the box after a successful load.
    picNoAutoRedraw.SetPicture(pic);
    if (!basic::ImageSizeAllowed(w, h)) {
        RemovePicture(picNoAutoRedraw);
        return false;
    }
    // The limit is inclusive: 2000 x 1500 is drawn again, 2001 x 1500 is not.
    if ((ext == ".WMF" || ext == ".EMF") && int64_t(w) * h <= 3000000) {
        RemovePicture(picAuto);
        basOrvikMain::ClearPicBoxAndSize(picAuto, w, h);
        clsEMF emf;
        if (!emf.Load_EMForWMF(inFileSpec, picAuto)) return false;
        // Makes the drawn content the box's Picture, which the next line reads; the earlier
        // picture was removed above.
        picAuto.SetPicture(picAuto.Image());
        return WorkDIB.CreateDIBFromPic(picAuto.Picture(), true);
    }
    return WorkDIB.CreateDIBFromPic(picNoAutoRedraw.Picture(), true);
}
