// The batch tools' image loader: the decoder chosen by extension, the limits, the depth of the
// source and the alpha plane handed to the writers.
#include "batch/batch_loader.h"

#include <cstdio>

#include "app/basOrvikMain.h"
#include "batch/batch_output.h"
#include "codecs/basICOaaa.h"
#include "core/basGDIProc.h"
#include "platform/basic/bytes.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/picture.h"

namespace {

using gdi::colour::kWhite;
// Metafiles above this many pixels are not rendered by the batch windows.
constexpr int64_t kMetafileRenderPixels = 3000000;

// A white 32-bit bitmap of src's size holding a copy of src.
bool CopyOnWhite(clsDIB& src, clsDIB& dst) {
    // An empty src fails before dst is touched.
    if (!src.DIBhDIB() || !dst.CreateBlankDIB(src.DIBWidth(), src.DIBHeight(), 32, kWhite)) return false;
    dst.PaintFromDIBtoDIB(src, dst);
    return true;
}

// The fourth bytes of a 32-bit bitmap as a plane, row 0 the image's top row.
void PlaneFromFourthBytes(clsDIB& dib, ByteArray2D& plane) {
    const int w = dib.DIBWidth(), h = dib.DIBHeight();
    plane.Resize(w, h);
    PixelView v;
    MapDIBPixels(v, dib);
    // Bottom-up storage: memory row r is image row h - 1 - r.
    for (int r = 0; r < h; ++r) {
        const uint32_t* row = v.Row(r);
        uint8_t* out = &plane(0, h - 1 - r);
        for (int x = 0; x < w; ++x) out[x] = uint8_t(row[x] >> 24);
    }
    v.Detach();
}

// The size a BMP file's header claims; false when it has no header of a known size.
bool BmpHeaderSize(const std::string& path, int64_t& w, int64_t& h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Takes in the 14-byte file header and the first 12 bytes of the info header, enough to reach
    // width and height in both layouts. A shorter file yields false, and LoadBMP then leaves the
    // verdict to the reader.
    uint8_t b[26] = {};
    const bool read = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    if (!read || b[0] != 'B' || b[1] != 'M') return false;
    const int32_t info = int32_t(basic::LeU32(&b[14]));
    // The 12-byte core header stores unsigned 16-bit sizes; the later headers store signed 32-bit
    // ones.
    if (info == 12) {
        w = basic::LeU16(&b[18]), h = basic::LeU16(&b[20]);
    } else {
        w = int32_t(basic::LeU32(&b[18])), h = int32_t(basic::LeU32(&b[22]));
        // A negative height marks a bitmap stored from the top row down. As h has 64 bits, even
        // -2147483648 can be negated.
        if (h < 0) h = -h;
    }
    return true;
}

}  // namespace

// A 1 x 1 plane stands for no alpha. The plane is shared through basICOaaa, so one left by an
// earlier image would otherwise remain there for the next.
void ResetAlphaPlane() { basICOaaa::AlphaValues.Resize(1, 1); }

// Keeps references to the caller's three bitmaps, which must outlive the loader. The loads leave
// the image to show in disp_ and, on most paths, a second copy in raw_; only the BMP path uses
// work_.
BatchImageLoader::BatchImageLoader(BatchLoaderKind kind, clsDIB& disp, clsDIB& raw, clsDIB& work)
    : kind_(kind), disp_(disp), raw_(raw), work_(work) {}

// Records the reason and gives false, so that a loader can refuse in a single return statement.
bool BatchImageLoader::Refuse(BatchLoadRefusal why) {
    Refusal = why;
    return false;
}

// Finds a dot before the last three or four characters. Each length test guards its own index:
// without it a short path would wrap round. A bare ".bmp" passes here, and CheckPath refuses it
// for the batch kinds.
bool BatchImageLoader::HasShortExtension(const std::string& path) {
    const size_t n = path.size();
    return (n >= 4 && path[n - 4] == '.') || (n >= 5 && path[n - 5] == '.');
}

// The relaxed rule applies only to the file converter, and only where the decoder asks for it:
// both sides at least 1 and the area within kMaxImagePixels. Everything else follows the general
// limits. The 64-bit parameters keep the product of two 32-bit sizes from overflowing.
bool BatchImageLoader::SizeOk(int64_t w, int64_t h, bool relaxed) const {
    if (relaxed && kind_ == BatchLoaderKind::FileConvert) return w >= 1 && h >= 1 && w * h <= basic::kMaxImagePixels;
    return basic::ImageSizeAllowed(w, h);
}

// Measures disp_, so the caller must have filled it with the final image first.
int32_t BatchImageLoader::DepthOfColours(bool hardColours16) { return disp_.BPPperActualDIB(disp_, hardColours16); }

// Clears the previous refusal and PNG error, then tests the extension without opening the file.
// Only the file converter is held to the list; for the batch kinds an unlisted extension goes on
// to LoadPicture.
bool BatchImageLoader::CheckPath(const std::string& inFileSpec) {
    Refusal = BatchLoadRefusal::None;
    PNGErrorNumber = 0;
    const bool converter = kind_ == BatchLoaderKind::FileConvert;
    if (!HasShortExtension(inFileSpec) || (!converter && inFileSpec.size() <= 4))
        return Refuse(BatchLoadRefusal::NoExtension);
    const std::string ext = basic::UCase(basOrvikMain::GetPathPart(inFileSpec, 6));
    if (ext.size() <= 3) return Refuse(BatchLoadRefusal::NoExtension);
    // The whole extension must be one entry of the list, not a part of one (".IFF").
    if (converter &&
        basic::InStr(".BMP/.GIF/.JPG/.JPEG/.JPE/.WMF/.EMF/.PNG/.TIF/.TIFF/.TGA/.PCX/.ICO/.CUR/.ANI/", ext + "/") == 0)
        return Refuse(BatchLoadRefusal::FormatNotAllowed);
    // Set last, so a refused path leaves the former value. Decode and LoadPicture choose by it,
    // which is why this check has to precede them.
    Extension = ext;
    return true;
}

// The path check comes first, then the reset, then Decode. An exception on the way is reported as
// FailedToLoad, so the caller needs to look only at the result and Refusal.
bool BatchImageLoader::Load(const std::string& inFileSpec, bool inWantAlpha) {
    try {
        if (!CheckPath(inFileSpec)) return false;
        // For the file converter the plane and these fields keep their earlier values until a
        // decoder sets them.
        if (kind_ != BatchLoaderKind::FileConvert) {
            ResetAlphaPlane();
            SourceBPP = 0;
            PNGHasTranspColor = 0;
            PNGTranspColor = int32_t(kWhite);
        }
        return Decode(inFileSpec, inWantAlpha);
    } catch (...) {
        return Refuse(BatchLoadRefusal::FailedToLoad);
    }
}

// Picks the decoder from Extension, which CheckPath must have set for this same path, and catches
// exceptions itself.
bool BatchImageLoader::Decode(const std::string& inFileSpec, bool inWantAlpha) {
    try {
        const std::string& ext = Extension;
        PNGWithoutAlphaChannel = 0;
        // The file converter gets the alpha plane whatever the caller asked for.
        const bool wantAlpha = kind_ == BatchLoaderKind::FileConvert || inWantAlpha;
        const bool imaging = basOrvikMain::GDIplusAvailable != 0;
        const bool resizer = kind_ == BatchLoaderKind::BatchResize;
        if (ext == ".PNG" || ext == ".APNG") {
            if (imaging) return LoadWithImaging(inFileSpec, wantAlpha, true);
            if (basOrvikMain::ZlibUsable != 0) return LoadWithPNGCodec(inFileSpec, wantAlpha);
            return Refuse(BatchLoadRefusal::PNGWithoutZlib);
        }
        if (ext == ".TIF" || ext == ".TIFF") {
            if (imaging) return LoadWithImaging(inFileSpec, wantAlpha, false);
            return Refuse(BatchLoadRefusal::TIFFWithoutImaging);
        }
        if (ext == ".TGA") return LoadTGA(inFileSpec);
        if (ext == ".BMP") return LoadBMP(inFileSpec);
        // For the resizer these four extensions go on to the general picture loader instead.
        if (!resizer) {
            if (ext == ".PCX") return LoadPCX(inFileSpec);
            if (ext == ".ICO") return LoadIcon(inFileSpec, 1);
            if (ext == ".CUR") return LoadIcon(inFileSpec, 2);
            if (ext == ".ANI") return LoadAnimatedCursor(inFileSpec);
        }
        return LoadPicture(inFileSpec);
    } catch (...) {
        return Refuse(BatchLoadRefusal::FailedToLoad);
    }
}

// Loads PNG and TIFF in up to three passes: over white, again over the transparent colour if a PNG
// has one, and a keyed pass for the alpha plane. disp_ ends up with the flattened image, and raw_
// with the keyed pixels when alpha is delivered.
bool BatchImageLoader::LoadWithImaging(const std::string& path, bool wantAlpha, bool png) {
    const int32_t firstCutOff = kind_ == BatchLoaderKind::BatchResize ? 25 : 0;
    bool varies = false;
    if (!basGDIProc::LoadImageFileToDIB(path, disp_, varies, kWhite, firstCutOff)) {
        // The decoders refuse an oversized image before they allocate; its header tells why.
        if (png && basGDIProc::PrescanPNG(path) &&
            !basic::ImageSizeAllowed(basGDIProc::PNGWidth, basGDIProc::PNGHeight))
            return Refuse(BatchLoadRefusal::TooLarge);
        return Refuse(BatchLoadRefusal::FailedToLoad);
    }
    if (disp_.DIBWidth() < 1 || disp_.DIBHeight() < 1) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (!SizeOk(disp_.DIBWidth(), disp_.DIBHeight(), false)) return Refuse(BatchLoadRefusal::TooLarge);
    if (png) {
        // The key, colour type and palette values read below come from this prescan.
        if (!basGDIProc::PrescanPNG(path)) return Refuse(BatchLoadRefusal::FailedToLoad);
        if (basGDIProc::PNGBitsPerPixel != 32) {
            PNGWithoutAlphaChannel = -1;
            const int32_t key = basGDIProc::PNGTransparentColor;
            // White is the highest 24-bit colour, so it doubles as the upper limit of a valid key;
            // a negative key means there is none.
            if (key >= 0 && key <= int32_t(kWhite)) {
                if (kind_ != BatchLoaderKind::FileConvert) PNGHasTranspColor = -1;
                // A white key needs no reload, as the first load lies on white already. With key
                // 0x0000FF in a true-colour file, the image is loaded over 0x0000FF and the batch
                // kinds get that as PNGTranspColor; a uniform palette gives white for both.
                if (key != int32_t(kWhite) && basGDIProc::PNGBitsPerPixel != 1) {
                    const bool uniform = basGDIProc::PNGColorType == 3 && basGDIProc::PNGUniformPalette;
                    const uint32_t back = uniform ? kWhite : uint32_t(key);
                    if (!basGDIProc::LoadImageFileToDIB(path, disp_, varies, back, 25))
                        return Refuse(BatchLoadRefusal::FailedToLoad);
                    // The colour the shown image now lies on, which the resizer names as transparent
                    // again: the palette entry's colour too, and black as well as any other.
                    if (kind_ != BatchLoaderKind::FileConvert) PNGTranspColor = int32_t(back);
                }
            }
        }
    }
    // Taken after a possible reload, so that raw_ matches the final disp_.
    if (kind_ != BatchLoaderKind::FileConvert && !CopyOnWhite(disp_, raw_))
        return Refuse(BatchLoadRefusal::FailedToRetrieve);
    // When alpha varies the depth is 32 even if the caller wants no plane; for a batch kind
    // AlphaValues then stays at 1 x 1.
    SourceBPP = varies ? 32 : DepthOfColours(true);
    if (SourceBPP == 32 && wantAlpha) {
        // Replaces the flattened image in raw_ by pixels that still carry alpha in their fourth
        // bytes, from which the plane is taken.
        if (!basGDIProc::LoadImageFileToDIBKeyed(path, raw_, kWhite)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
        PlaneFromFourthBytes(raw_, basICOaaa::AlphaValues);
    }
    return true;
}

// Opens the file once with transparency applied, for disp_. If the codec reports 32 bits and alpha
// is wanted, it opens it again with transparency suspended, for the plain colours in raw_ and the
// alpha plane.
bool BatchImageLoader::LoadWithPNGCodec(const std::string& path, bool wantAlpha) {
    cPNG.ClearUp();
    cPNG.ZLib_To_Use_On_Load(1);
    if (!basGDIProc::PrescanPNG(path)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    cPNG.SuspendTransparency(false);
    cPNG.UseOwnerBkgdColor(true);
    const int32_t key = basGDIProc::PNGTransparentColor;
    const int32_t type = basGDIProc::PNGColorType;
    // Files with an alpha channel go over white. Others go over their transparent colour if it is
    // valid, so key 0x00FF00 gives 0x00FF00 and -1 gives white.
    cPNG.BKGDColorToUse(type == 4 || type == 6 ? kWhite : key >= 0 && key <= int32_t(kWhite) ? uint32_t(key) : kWhite);
    const int32_t err = cPNG.OpenPNG(path, false);
    if (err != 0) {
        PNGErrorNumber = err;
        cPNG.ClearUp();
        return Refuse(BatchLoadRefusal::PNGCodec);
    }
    const int32_t w = cPNG.Width(), h = cPNG.Height();
    if (w < 1 || h < 1) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (!SizeOk(w, h, false)) return Refuse(BatchLoadRefusal::TooLarge);
    if (!disp_.CreateBlankDIB(w, h, 32, kWhite)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    cPNG.DrawPNG(disp_.DIBhDC(), 0, 0);
    if (cPNG.BitmapBPP() != 32) {
        SourceBPP = DepthOfColours(true);
    } else if (wantAlpha) {
        SourceBPP = 32;
        // The options are changed before the file is opened a second time, so that this pass
        // leaves the colours unblended.
        cPNG.SuspendTransparency(true);
        cPNG.UseOwnerBkgdColor(true);
        cPNG.BKGDColorToUse(kWhite);
        ByteArray2D codecPlane;
        const int32_t again = cPNG.OpenPNG(path, false);
        if (again != 0) {
            PNGErrorNumber = again;
            cPNG.ClearUp();
            return Refuse(BatchLoadRefusal::PNGCodec);
        }
        if (!raw_.CreateBlankDIB(w, h, 32, kWhite)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
        cPNG.DrawPNG(raw_.DIBhDC(), 0, 0);
        cPNG.getAlphaBytePNG(codecPlane);
        // The codec's plane runs from the bottom row.
        basICOaaa::AlphaValues = batch_output::FlippedRows(codecPlane);
        // The plane is matched to the image pixel by pixel, so one of another size cannot be used
        // and the load is refused.
        if (basICOaaa::AlphaValues.width != w || basICOaaa::AlphaValues.height != h) {
            cPNG.ClearUp();
            return Refuse(BatchLoadRefusal::FailedToRetrieve);
        }
    } else {
        // With no alpha wanted, a 32-bit source is rated by the colours of its flattened image
        // instead of as 32.
        SourceBPP = DepthOfColours(true);
        CopyOnWhite(disp_, raw_);
    }
    cPNG.ClearUp();
    return true;
}

bool BatchImageLoader::LoadTGA(const std::string& path) {
    if (!cTGA.LoadTGA(path, true) || !cTGA.isTGA()) {
        cTGA.ClearUp();
        return Refuse(BatchLoadRefusal::FailedToRetrieve);
    }
    const int32_t w = cTGA.TGAWidth(), h = cTGA.TGAHeight();
    if (!SizeOk(w, h, true)) {
        cTGA.ClearUp();
        // Separates a missing dimension, which means nothing was decoded, from an image beyond the
        // limit.
        return Refuse(w < 1 || h < 1 ? BatchLoadRefusal::FailedToRetrieve : BatchLoadRefusal::PictureTooLarge);
    }
    if (!disp_.CreateBlankDIB(w, h, 32, kWhite)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    cTGA.DrawTGA(disp_.DIBhDC());
    // Must precede the composing below: raw_ keeps the colours as stored, while disp_ gets them
    // blended over white.
    CopyOnWhite(disp_, raw_);
    if (cTGA.BPP() == 32 && cTGA.ArrAlphaExistTGA()) {
        ByteArray2D bottomFirst;
        cTGA.getAlphaByteTGA(bottomFirst);
        // A plane of another size is passed over, and the image is then rated by its colours as an
        // opaque one.
        if (bottomFirst.width == w && bottomFirst.height == h) {
            SourceBPP = 32;
            // The bitmap's memory rows run from the bottom, as the TGA plane does.
            disp_.DIBhasAlpha(true);
            disp_.Display_DIB_With_Alpha_2(disp_, disp_.DIBhDC(), bottomFirst, kWhite, false, false, 8, 0xC0C0C0,
                                           kWhite, 25);
            disp_.DIBhasAlpha(false);
            // The plane shared with the writers starts at the top row, hence the flip after the
            // composing has used it bottom row first.
            basICOaaa::AlphaValues = batch_output::FlippedRows(bottomFirst);
        } else {
            SourceBPP = DepthOfColours(true);
        }
    } else {
        SourceBPP = DepthOfColours(true);
    }
    cTGA.ClearUp();
    return true;
}

// Decodes onto white in disp_ and copies that to raw_; there is no alpha to deliver. The codec is
// cleared on failure as well, since it is a member kept between loads.
bool BatchImageLoader::LoadPCX(const std::string& path) {
    if (!cPCX.LoadPCX(path) || !cPCX.IsPCX()) {
        cPCX.ClearUp();
        return Refuse(BatchLoadRefusal::FailedToLoad);
    }
    const int32_t w = cPCX.PCXWidth(), h = cPCX.PCXHeight();
    if (!SizeOk(w, h, true)) {
        cPCX.ClearUp();
        return Refuse(w < 1 || h < 1 ? BatchLoadRefusal::FailedToRetrieve : BatchLoadRefusal::PictureTooLarge);
    }
    if (!disp_.CreateBlankDIB(w, h, 32, kWhite)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    cPCX.DrawPCX(disp_.DIBhDC());
    cPCX.ClearUp();
    CopyOnWhite(disp_, raw_);
    // The converter judges the depth at the end of its load.
    SourceBPP = DepthOfColours(false);
    return true;
}

// Reads the file into work_, copies the stored colours to raw_, composes any alpha over white
// within work_, and copies the result to disp_. The copy to raw_ has to come before the composing.
bool BatchImageLoader::LoadBMP(const std::string& path) {
    work_.ClearUp();
    // The reader refuses an oversized bitmap before it allocates; its header tells why.
    int64_t hw = 0, hh = 0;
    // A header with a zero or negative size is not called too large; it goes on to the reader.
    if (BmpHeaderSize(path, hw, hh) && hw > 0 && hh > 0 && !basic::ImageSizeAllowed(hw, hh))
        return Refuse(BatchLoadRefusal::TooLarge);
    if (!work_.CreateDIBFromFile(path, false, true)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (work_.DIBWidth() < 1 || work_.DIBHeight() < 1) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (!SizeOk(work_.DIBWidth(), work_.DIBHeight(), false)) return Refuse(BatchLoadRefusal::TooLarge);
    SourceBPP = work_.DIBbpp();
    // Load has done this for the batch kinds only; here it also covers the file converter.
    ResetAlphaPlane();
    if (!CopyOnWhite(work_, raw_)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (work_.DIBhasAlpha() && work_.ArrAlphaExist()) {
        // The reader keeps the plane bottom row first.
        ByteArray2D bottomFirst;
        work_.getAlphaByte(bottomFirst);
        basICOaaa::AlphaValues = batch_output::FlippedRows(bottomFirst);
        work_.Display_DIB_With_Alpha(work_, work_.DIBhDC(), kWhite, false, false, 8, 0xC0C0C0, kWhite, 25);
        work_.DIBhasAlpha(false);
    } else if (SourceBPP == 32) {
        // No alpha was found, so the fourth byte carries nothing. Leaving 32 is what lets the last
        // step measure the depth from the colours; kept at 32, the image would be announced with a
        // plane it does not have.
        SourceBPP = 24;
    }
    if (!CopyOnWhite(work_, disp_)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (SourceBPP != 32) SourceBPP = DepthOfColours(false);
    return true;
}

// Draws the first entry of an icon (type 1) or cursor (type 2) on a white 32-bit bitmap. Returns 0
// on success and -1 on a failure or an exception; inICO stays open on the file for later questions
// about the entry.
int32_t BatchImageLoader::LoadIconToDIB(clsICO& inICO, const std::string& inFileSpec, clsDIB& inDIB, int inFileType,
                                        bool inAcceptPNG, bool inAlphaInTranspArea, bool inNoAlphaEffects) {
    try {
        const int32_t valid = inFileType == 1 ? inICO.ValidIcons(inFileSpec) : inICO.ValidCursor(inFileSpec);
        if (valid == 0) return -1;
        if (!inICO.OpenICO(inFileSpec, inFileType, inAcceptPNG, inAlphaInTranspArea, false)) return -1;
        const int w = inICO.IconWidth(0), h = inICO.IconHeight(0);
        // The first entry as the directory lists it, whatever its size, within the program's limits.
        if (!basic::ImageSizeAllowed(w, h)) return -1;
        if (!inDIB.CreateBlankDIB(w, h, 32, kWhite)) return -1;
        // Alpha blending applies to 32-bit entries only, and the caller can switch it off to get
        // the plain colours.
        const bool alpha = inICO.IconBPP(0) == 32 && !inNoAlphaEffects;
        if (!inICO.DrawIcon_To_DIB(inDIB, 0, 0, 0, alpha)) return -1;
        return 0;
    } catch (...) {
        return -1;
    }
}

// Draws the entry without alpha and copies it to raw_. A 32-bit entry then has its alpha plane
// taken and corrected by the mask, and disp_ is drawn again with alpha.
bool BatchImageLoader::LoadIcon(const std::string& path, int type) {
    if (LoadIconToDIB(cICO, path, disp_, type, false, false, true) < 0) return Refuse(BatchLoadRefusal::InvalidIcon);
    const int32_t w = disp_.DIBWidth(), h = disp_.DIBHeight();
    if (!basic::ImageSizeAllowed(w, h)) return Refuse(BatchLoadRefusal::InvalidIcon);
    if (!CopyOnWhite(disp_, raw_)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    SourceBPP = cICO.IconBPP(0);
    if (SourceBPP == 32) {
        ByteArray2D plane;
        plane.Resize(w, h);
        if (!cICO.GetAlphaBytes(0, plane)) {
            // No plane to go with the 32 bits: the image counts by its colours.
            SourceBPP = DepthOfColours(true);
            return true;
        }
        // The box must be exactly w by h, because its pixels are indexed below as y * w + x. Black
        // is set and cleared in before the mask is drawn, so only the mask itself can make a pixel
        // white.
        basOrvikMain::ClearPicBoxAndSize(picTemp_, w, h);
        picTemp_.BackColor = 0x000000;
        picTemp_.Cls();
        cICO.DrawMask(picTemp_.hDC(), 0, 0, 0);
        // A pixel the mask marks transparent stays transparent, whatever its alpha byte says.
        const uint32_t* mask = picTemp_.Bits();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((mask[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) == 0xFFFFFF) plane(x, y) = 0;
        basICOaaa::AlphaValues = std::move(plane);
        // This time with alpha effects, so that disp_ shows the blended image while raw_ keeps the
        // plain colours.
        if (LoadIconToDIB(cICO, path, disp_, type, false, false, false) < 0)
            return Refuse(BatchLoadRefusal::InvalidIcon);
    }
    return true;
}

bool BatchImageLoader::LoadAnimatedCursor(const std::string& path) {
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(path);
    if (!cursor) return Refuse(BatchLoadRefusal::InvalidAnimatedCursor);
    // The handle was needed only to learn whether the system accepts the file; the image itself
    // comes from the extracted frame.
    imaging::DestroyCursor(cursor);
    // The frame goes to the session's own work folder, never to a folder of the user's.
    if (basOrvikMain::TempFolder.empty()) return Refuse(BatchLoadRefusal::InvalidAnimatedCursor);
    const std::string frame = basOrvikMain::TempFolder + "ANI_Tmp_00";
    if (!cCurANI.ExtractFrame(frame, path, 0)) {
        cCurANI.ClearUp();
        return Refuse(BatchLoadRefusal::InvalidAnimatedCursor);
    }
    // The extracted frame is a cursor file of its own, so LoadIcon fills the bitmaps, depth and
    // plane from it and sets the refusal if it fails.
    if (!LoadIcon(frame, 2)) return false;
    std::remove(frame.c_str());
    return true;
}

// Handles GIF, JPEG, metafiles and whatever Decode did not assign elsewhere. A metafile is first
// drawn into picAuto_, and that drawing takes the place of the loaded picture.
bool BatchImageLoader::LoadPicture(const std::string& path) {
    const bool converter = kind_ == BatchLoaderKind::FileConvert;
    if (!converter) ResetAlphaPlane();
    imaging::Picture pic = imaging::LoadPictureFile(path);
    if (pic.IsEmpty()) return Refuse(BatchLoadRefusal::FailedToLoad);
    int32_t w = pic.Width(), h = pic.Height();
    if (w < 1 || h < 1) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    if (!SizeOk(w, h, true)) return Refuse(BatchLoadRefusal::PictureTooLarge);
    const std::string& ext = Extension;
    if (ext == ".WMF" || ext == ".EMF") {
        // Batch windows render metafiles up to a size; a larger one has no bitmap to copy.
        if (!converter && int64_t(w) * h > kMetafileRenderPixels) return Refuse(BatchLoadRefusal::PictureTooLarge);
        basOrvikMain::ClearPicBoxAndSize(picAuto_, w, h);
        if (!cEMF.Load_EMForWMF(path, picAuto_)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
        // The size is read back from the box and checked again, since drawing the metafile may
        // have changed it.
        w = picAuto_.InnerWidthPixels();
        h = picAuto_.InnerHeightPixels();
        if (!SizeOk(w, h, true)) return Refuse(BatchLoadRefusal::PictureTooLarge);
        pic = picAuto_.Image();
    }
    if (!disp_.CreateDIBFromPic(pic, true)) return Refuse(BatchLoadRefusal::FailedToRetrieve);
    // Emptied only after the bitmap is made, as for a metafile the picture was taken from this
    // box.
    picAuto_.SetPicture(imaging::Picture());
    CopyOnWhite(disp_, raw_);
    // GIF and JPEG get a fixed depth whatever their colours: a two-colour GIF still counts as 8.
    // Other formats are measured from disp_.
    SourceBPP = ext == ".GIF" ? 8 : (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") ? 24 : DepthOfColours(true);
    return true;
}
