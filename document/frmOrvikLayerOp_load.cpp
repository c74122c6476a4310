// The layer dialog's source: a file of the file list, or the clipboard's picture. Either ends in
// the source preview (a white 32-bit copy) with its size beside it, or with the preview empty.
#include <cstring>
#include <fstream>
#include <vector>

#include "app/basOrvikMain.h"
#include "codecs/clsEMF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/windows/basICOaux.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikLayerOp.h"
#include "platform/basic/bytes.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/picture.h"

namespace {

using gdi::colour::kWhite;
// Shared by LoadBMP and LoadWithPictureLoader to choose a route. The tests use "greater than", so
// 2000 x 1500, exactly 3,000,000, still counts as small.
constexpr int64_t kOwnReaderPixels = 3000000;

const char* const kFailed = "Failed to load this file";
const char* const kFailedDot = "Failed to load this file.";
const char* const kTooBig = "Image size too big.";
const char* const kTooBigQuote = "Image size too big.'";
const char* const kTooBigPurpose = "Image size too big for current purpose.";
using basic::kNoImageText;

// The size a TGA, PCX or BMP header claims, read before a decoder allocates anything; false when
// the header tells none.
bool ClaimedSize(const std::string& path, const std::string& ext, int64_t& w, int64_t& h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    uint8_t b[128] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    // A file shorter than the buffer is no error here; n tells how many bytes are real, and each
    // format below asks for as many as it reads.
    const size_t n = static_cast<size_t>(in.gcount());
    if (ext == ".TGA" && n >= 18) {
        w = basic::LeU16(&b[12]), h = basic::LeU16(&b[14]);
        return true;
    }
    if (ext == ".PCX" && n >= 128 && b[0] == 10) {
        auto s16 = [&](size_t at) { return int64_t(int16_t(basic::LeU16(&b[at]))); };
        // The header holds inclusive corners, so 0 to 639 gives a width of 640. Swapped corners
        // give a value below 1, which SizeOk refuses.
        w = s16(8) - s16(4) + 1, h = s16(10) - s16(6) + 1;
        return true;
    }
    if (ext == ".BMP" && n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // An info header of 12 bytes is the old BMP form with unsigned 16-bit sides; the longer
        // forms hold signed 32-bit ones.
        if (basic::LeI32(&b[14]) == 12) {
            w = basic::LeU16(&b[18]), h = basic::LeU16(&b[20]);
        } else {
            w = basic::LeI32(&b[18]), h = basic::LeI32(&b[22]);
            // A negative height marks a bitmap stored from the top row down. In 64 bits even the
            // lowest 32-bit value can be negated without overflow.
            if (h < 0) h = -h;
        }
        return true;
    }
    return false;
}

// A plain substring search: ".TIF" is found in ".TIF/.TIFF", but so is a lone dot or an empty ext,
// which is why the TIFF branch of LoadSourceImage also asks for more than one character.
bool Contains(const char* list, const std::string& ext) { return std::strstr(list, ext.c_str()) != nullptr; }

}  // namespace

struct frmOrvikLayerOp::LoadResult {
    std::string path, ext;
    std::string message;  // "" for a failure without a box
    std::string title = basic::AppTitle;
    int32_t w = 0, h = 0;

    // The result is false in every case, so a loader can report and leave in one statement, or
    // hang the call behind || in a chain of checks.
    bool Fail(const std::string& text, const char* withTitle = basic::AppTitle) {
        message = text;
        title = withTitle;
        return false;
    }
    // TGA and PCX: a side below 1, then the limits.
    bool SizeOk(int64_t width, int64_t height, const char* tooBig) {
        if (width < 1 || height < 1) return Fail(kFailedDot);
        // The sides stay 64-bit until they have passed the limits; only then are they narrowed
        // into w and h.
        if (!basic::ImageSizeAllowed(width, height)) return Fail(tooBig);
        w = int32_t(width), h = int32_t(height);
        return true;
    }
};

bool frmOrvikLayerOp::LoadIconOrCursor(LoadResult& s, int inFileType) {
    const int32_t index = basICOaux::LoadIconFileToDIB(*cICO, s.path, DIBwork, inFileType, 0, 0, 0, true);
    // Released before the result is looked at, so the failing path frees the decoder too. The
    // picture itself is in DIBwork by then.
    cICO->ClearUp();
    if (index < 0 || !DIBwork.DIBhDIB()) return s.Fail("Invalid icon/cursor file.");
    s.w = DIBwork.DIBWidth(), s.h = DIBwork.DIBHeight();
    return true;
}

// Takes one still picture, frame 0 drawn at 32 x 32 on white. Failures leave the message empty, so
// the user sees an emptied preview and no box.
bool frmOrvikLayerOp::LoadAnimatedCursor(LoadResult& s) {
    imaging::HCURSOR c = imaging::LoadCursorFromFile(s.path);
    if (!c) return false;
    bool drawn = DIBwork.CreateBlankDIB(32, 32, 32, kWhite);
    if (drawn) drawn = imaging::DrawIconEx(DIBwork.DIBhDC(), 0, 0, c, 32, 32, 0, nullptr, imaging::DI_NORMAL) != 0;
    // The cursor handle belongs to this method and is given back before the drawing result is
    // tested, so neither outcome leaks it.
    imaging::DestroyCursor(c);
    if (!drawn) return false;
    s.w = s.h = 32;
    return true;
}

bool frmOrvikLayerOp::LoadTGA(LoadResult& s) {
    int64_t cw = 0, ch = 0;
    // The claimed size is checked before the decoder runs, and the decoder's own size again
    // afterwards. A header that tells no size is left for the decoder to judge.
    if (ClaimedSize(s.path, s.ext, cw, ch) && !s.SizeOk(cw, ch, kTooBigQuote)) return false;
    if (!cTGA->LoadTGA(s.path, true) || !cTGA->isTGA()) {
        cTGA->ClearUp();
        return s.Fail("Not a TGA file.");
    }
    const bool ok = s.SizeOk(cTGA->TGAWidth(), cTGA->TGAHeight(), kTooBigQuote) &&
                    (DIBwork.CreateBlankDIB(s.w, s.h, 32, kWhite) || s.Fail(kFailedDot));
    if (ok) {
        cTGA->DrawTGA(DIBwork.DIBhDC());
        // The colours are drawn first, since the flattening reads them from DIBwork and mixes them
        // with white by the alpha bytes. It is done only for 32-bit files in which the decoder
        // found alpha.
        if (cTGA->BPP() == 32 && cTGA->ArrAlphaExistTGA()) {
            ByteArray2D alpha;
            cTGA->getAlphaByteTGA(alpha);
            DIBwork.DIBhasAlpha(true);
            DIBwork.Display_DIB_With_Alpha_2(DIBwork, DIBwork.DIBhDC(), alpha, kWhite, false, false, 8, 0xC0C0C0,
                                             kWhite, 25);
            // The flag is raised just for the flattening; the bitmap passed on to LoadSourceImage
            // is an opaque one.
            DIBwork.DIBhasAlpha(false);
        }
    }
    cTGA->ClearUp();
    return ok;
}

bool frmOrvikLayerOp::LoadPCX(LoadResult& s) {
    int64_t cw = 0, ch = 0;
    if (ClaimedSize(s.path, s.ext, cw, ch) && !s.SizeOk(cw, ch, kTooBigQuote)) return false;
    if (!cPCX->LoadPCX(s.path) || !cPCX->IsPCX()) {
        cPCX->ClearUp();
        return s.Fail("Not a PCX file.");
    }
    // The chain stops at the first failure, with that step's message set, and still runs on to the
    // ClearUp below.
    const bool ok = s.SizeOk(cPCX->PCXWidth(), cPCX->PCXHeight(), kTooBigQuote) &&
                    (DIBwork.CreateBlankDIB(s.w, s.h, 32, kWhite) || s.Fail(kFailedDot));
    if (ok) cPCX->DrawPCX(DIBwork.DIBhDC());
    cPCX->ClearUp();
    return ok;
}

bool frmOrvikLayerOp::LoadWithImaging(LoadResult& s) {
    bool hasAlpha = false;
    // See-through parts are laid on white in this first load; for some PNG files a second load
    // below uses another background.
    if (!basGDIProc::LoadImageFileToDIB(s.path, DIBwork, hasAlpha, kWhite, 25)) return s.Fail(kFailedDot);
    const int64_t w = DIBwork.DIBWidth(), h = DIBwork.DIBHeight();
    if (w < 1 || h < 1) return s.Fail(kFailed);
    if (!basic::ImageSizeAllowed(w, h)) return s.Fail(kTooBig);
    s.w = int32_t(w), s.h = int32_t(h);
    if (s.ext != ".PNG" && s.ext != ".APNG") return true;
    // PrescanPNG fills the PNG fields of basGDIProc that are read next, so it has to come before
    // them.
    if (!basGDIProc::PrescanPNG(s.path)) return s.Fail(kNoImageText, basic::MessageTitle);
    const int32_t key = basGDIProc::PNGTransparentColor;
    const int32_t bpp = basGDIProc::PNGBitsPerPixel;
    // A second load pays only for a valid transparent colour other than white, as white is what
    // the first load already used. Files of 32 or 1 bits per pixel keep the first result.
    if (bpp != 32 && bpp != 1 && key >= 0 && key <= 0xFFFFFF && uint32_t(key) != kWhite) {
        // The see-through pixels show the file's transparent colour, which the user may pick.
        const uint32_t back = basGDIProc::PNGColorType == 3 && basGDIProc::PNGUniformPalette ? kWhite : uint32_t(key);
        // Replaces the bitmap in DIBwork. The size in s still holds, because the same file is read
        // again.
        if (!basGDIProc::LoadImageFileToDIB(s.path, DIBwork, hasAlpha, back, 25)) return false;
    }
    return true;
}

bool frmOrvikLayerOp::LoadPNGWithoutImaging(LoadResult& s) {
    if (!basOrvikMain::ZlibUsable)
        return s.Fail("GDIplus.dll not found and program-supplied zLIB.dll missing or incorrect version.");
    cPNG->ClearUp();
    cPNG->ZLib_To_Use_On_Load(1);
    if (!basGDIProc::PrescanPNG(s.path)) return s.Fail(kNoImageText, basic::MessageTitle);
    const int32_t ct = basGDIProc::PNGColorType, key = basGDIProc::PNGTransparentColor;
    cPNG->UseOwnerBkgdColor(true);
    // PNG colour types 4 and 6 carry a full alpha channel and go on white. The others go on their
    // transparent colour when it lies within 0 to 0xFFFFFF, otherwise on white too.
    cPNG->BKGDColorToUse(ct == 4 || ct == 6 ? kWhite : key >= 0 && key <= 0xFFFFFF ? uint32_t(key) : kWhite);
    // OpenPNG answers 0 for success. From here each step runs only while ok holds, so the first
    // failure's message stands and cPNG is cleared below in either case.
    bool ok = cPNG->OpenPNG(s.path, false) == 0 || s.Fail(kFailedDot);
    if (ok) {
        const int64_t w = cPNG->Width(), h = cPNG->Height();
        ok = (w > 0 && h > 0) || s.Fail(kFailed);
        ok = ok && (basic::ImageSizeAllowed(w, h) || s.Fail(kTooBig));
        if (ok) s.w = int32_t(w), s.h = int32_t(h);
        ok = ok && (DIBwork.CreateBlankDIB(s.w, s.h, 32, kWhite) || s.Fail(kFailed));
        if (ok) cPNG->DrawPNG(DIBwork.DIBhDC(), 0, 0, 0, 0, false);
    }
    cPNG->ClearUp();
    return ok;
}

// A BMP of up to 3,000,000 pixels goes through our reader (alpha flattened); a larger one takes
// the picture loader's route (viaPicture).
bool frmOrvikLayerOp::LoadBMP(LoadResult& s, bool& viaPicture) {
    viaPicture = false;
    int64_t cw = 0, ch = 0;
    // Without a readable header the load ends with no message, so no box appears.
    if (!ClaimedSize(s.path, s.ext, cw, ch)) return false;
    if (cw < 1 || ch < 1) return s.Fail(kFailed);
    if (!basic::ImageSizeAllowed(cw, ch)) return s.Fail(kTooBig);
    if (cw * ch > kOwnReaderPixels) {
        // With viaPicture set, false is not a failure: LoadSourceImage goes on to
        // LoadWithPictureLoader.
        viaPicture = true;
        return false;
    }
    // DIBsource is borrowed as a scratch bitmap for the decoded file and emptied again at the end;
    // cmdLoadSource_Click clears and rebuilds it for a composition.
    DIBsource.ClearUp();
    if (!DIBsource.CreateDIBFromFile(s.path, false, false)) return s.Fail(kFailed);
    // The limits are applied again to the decoded bitmap, whose size is the one passed on, not the
    // header's claim.
    const int64_t w = DIBsource.DIBWidth(), h = DIBsource.DIBHeight();
    if (w < 1 || h < 1) return s.Fail(kFailed);
    if (!basic::ImageSizeAllowed(w, h)) {
        DIBsource.ClearUp();
        return s.Fail(kTooBig);
    }
    if (DIBsource.DIBhasAlpha()) {
        DIBsource.Display_DIB_With_Alpha(DIBsource, DIBsource.DIBhDC(), kWhite, false, false, 8, 0xC0C0C0, kWhite, 25);
        DIBsource.DIBhasAlpha(false);
    }
    s.w = int32_t(w), s.h = int32_t(h);
    const bool made = DIBwork.CreateBlankDIB(s.w, s.h, 32, kWhite);
    if (made) DIBwork.PaintFromDIBtoDIB(DIBsource, DIBwork);
    DIBsource.ClearUp();
    return made || s.Fail(kFailed);
}

bool frmOrvikLayerOp::LoadWithPictureLoader(LoadResult& s) {
    if (s.ext == ".GIF") InstallGIFIntoImaging();
    imaging::Picture pic = imaging::LoadPictureFile(s.path);
    const bool metafile = pic.kind() == imaging::Picture::Kind::Metafile;
    // A metafile is let through without a handle; any other kind of picture needs one.
    if (pic.IsEmpty() || (!metafile && !pic.Handle())) return s.Fail(kFailed);
    const int64_t w = pic.Width(), h = pic.Height();
    if (w < 1 || h < 1) return s.Fail(kFailed);
    if (!basic::ImageSizeAllowed(w, h)) return s.Fail(kTooBigPurpose);
    s.w = int32_t(w), s.h = int32_t(h);
    // Three routes part here. Anything but a metafile is copied by CreateDIBFromPic. A metafile is
    // played straight into DIBwork when it is over the pixel limit or its extension is neither
    // .WMF nor .EMF; a smaller WMF or EMF is drawn by cEMF into picAuto. So 2000 x 1500 goes to
    // cEMF and 2001 x 1500 is played.
    if (!metafile || !Contains(".WMF/.EMF", s.ext) || w * h > kOwnReaderPixels) {
        if (metafile) {
            // A large metafile is played at its own size.
            if (!DIBwork.CreateBlankDIB(s.w, s.h, 32, kWhite)) return s.Fail(kFailed);
            if (!imaging::PlayPicture(DIBwork.DIBhDC(), pic, gdi::RECT{0, 0, s.w, s.h})) return s.Fail(kNoImageText, basic::MessageTitle);
            return true;
        }
        return DIBwork.CreateDIBFromPic(pic, true) || s.Fail(kFailed);
    }
    basOrvikMain::ClearPicBoxAndSize(picAuto, s.w, s.h);
    if (!cEMF->Load_EMForWMF(s.path, picAuto)) return s.Fail(kNoImageText, basic::MessageTitle);
    // Turns what cEMF drew into the box's picture, the form CreateDIBFromPic takes.
    picAuto.SetPicture(picAuto.Image());
    // Read again from the picture that is copied next, since LoadSourceImage makes the source
    // preview in the size left in s.
    s.w = picAuto.Picture().Width(), s.h = picAuto.Picture().Height();
    if (s.w < 1 || s.h < 1) return s.Fail(kFailed);
    return DIBwork.CreateDIBFromPic(picAuto.Picture(), true) || s.Fail(kNoImageText, basic::MessageTitle);
}

// The early returns for an empty list, no name, a missing file or no extension leave the present
// source alone. Once loading starts the old source is dropped, and a failure leaves the preview
// empty.
void frmOrvikLayerOp::LoadSourceImage() {
    using namespace basOrvikMain;
    if (FilList.ListCount() == 0) return;
    LoadResult s;
    std::string folder = FolList.Path();
    // A path that already ends in a slash, such as a root folder, must not get a second one.
    if (folder.empty() || folder.back() != '/') folder += "/";
    const std::string name = basic::Trim(FilList.FileName());
    if (name.empty()) return;
    s.path = folder + name;
    if (!FileExists(s.path)) {
        forms::MsgBox(s.path + "\r\n" + "File missing.", forms::vbOKOnly, basic::AppTitle);
        return;
    }
    if (s.path.size() <= 4) {
        forms::MsgBox("No file extension", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // Upper case lets the comparisons below ignore how the file name is written; the dot stays
    // part of ext.
    s.ext = basic::UCase(GetPathPart(s.path, 6));

    // The common end of each route: it empties the hidden holders, then either copies DIBwork into
    // the source preview or clears that preview. A loader therefore only has to leave its picture
    // in DIBwork and the size in s.
    auto done = [&](bool ok) {
        picNoAutoRedraw.SetPicture(imaging::Picture());
        picAuto.SetPicture(imaging::Picture());
        if (ok) {
            ok = ucViewportA1.DIB.CreateBlankDIB(s.w, s.h, 32, kWhite);
            if (ok) {
                ucViewportA1.DIB.PaintFromDIBtoDIB(DIBwork, ucViewportA1.DIB, 0, 0);
                // The fourth bytes carry nothing in the source.
                uint8_t* bits = ucViewportA1.DIB.DIBBitsPtr();
                // At 32 bits a row is exactly four bytes per pixel with no padding, so stepping by
                // 4 from byte 3 meets the fourth byte of each pixel across all rows.
                const size_t n = size_t(ucViewportA1.DIB.BytesPerScanline()) * size_t(s.h);
                for (size_t i = 3; bits && i < n; i += 4) bits[i] = 0;
                ucViewportA1.ViewportResize();
                ShowSourceSize();
            }
            DIBwork.ClearUp();
        }
        if (!ok) ClearSourcePreview();
    };

    bool ok = false;
    {
        forms::BusyPointer hourglass;
        ClearSourcePreview();
        DIBwork.ClearUp();
        bool viaPicture = false;
        // The extension alone picks the decoder. The file type passed on is 2 for a cursor and 1
        // for an icon.
        if (s.ext == ".CUR" || s.ext == ".ICO") ok = LoadIconOrCursor(s, s.ext == ".CUR" ? 2 : 1);
        else if (s.ext == ".ANI") ok = LoadAnimatedCursor(s);
        else if (s.ext == ".TGA") ok = LoadTGA(s);
        else if (s.ext == ".PCX") ok = LoadPCX(s);
        else if ((s.ext == ".PNG" || s.ext == ".APNG") && GDIplusAvailable) ok = LoadWithImaging(s);
        else if (s.ext == ".PNG" || s.ext == ".APNG") ok = LoadPNGWithoutImaging(s);
        else if (s.ext.size() > 1 && Contains(".TIF/.TIFF", s.ext)) {
            if (GDIplusAvailable) ok = LoadWithImaging(s);
            else {
                // The normal pointer returns and the preview is settled before the explanation is
                // shown. The return then skips the message box at the end.
                hourglass.Restore();
                done(false);
                ExplainGDIplusMissing("");
                return;
            }
        } else if (s.ext == ".BMP") {
            ok = LoadBMP(s, viaPicture);
            if (viaPicture) ok = LoadWithPictureLoader(s);
        } else {
            ok = LoadWithPictureLoader(s);
        }
        done(ok);
    }
    // Shown after the hourglass has gone out of scope. An empty message means a loader chose to
    // fail silently.
    if (!ok && !s.message.empty()) forms::MsgBox(s.message, forms::vbOKOnly, s.title);
}

void frmOrvikLayerOp::cmdPaste_Click() {
    bool ok = false;
    {
        forms::BusyPointer hourglass;
        if (basOrvikMain::PasteClipboardToPicture(picAuto)) {
            const imaging::Picture& pic = picAuto.Picture();
            const int64_t w = pic.Width(), h = pic.Height();
            // An empty or oversized picture leaves ok false and shares the one message at the end
            // with all other failures.
            if (w > 0 && h > 0 && basic::ImageSizeAllowed(w, h)) {
                // Built aside: a failed paste keeps the previous source.
                clsDIB pasted;
                ok = pasted.CreateDIBFromPic(pic, true) && pasted.DIBhDIB();
                // The source preview is touched only after the clipboard's picture has been fully
                // converted.
                if (ok) ok = ucViewportA1.DIB.CreateBlankDIB(pasted.DIBWidth(), pasted.DIBHeight(), 32, kWhite);
                if (ok) {
                    ucViewportA1.DIB.PaintFromDIBtoDIB(pasted, ucViewportA1.DIB, 0, 0);
                    ucViewportA1.ViewportResize();
                    ShowSourceSize();
                }
            }
        }
        // pic refers to the picture held by picAuto, so the box may be emptied only here, after
        // its last use.
        picAuto.SetPicture(imaging::Picture());
    }
    if (!ok) forms::MsgBox("Failed to fetch image from clipboard.", forms::vbOKOnly, basic::MessageTitle);
}
