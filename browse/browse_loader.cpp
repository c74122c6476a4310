// The browsing windows' picture loader: the routes by extension, each decoder's checks and the
// alpha rules.
#include "browse/browse_loader.h"

#include <cstring>
#include <fstream>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsEMF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/windows/basICOaux.h"
#include "core/basGDIProc.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/picture.h"

namespace {

// Loads one image file into the caller's bitmap. Load and LoadReduced pack their arguments into an
// Attempt and pass it to Run, which picks a route by the upper-cased extension; anything it does
// not know goes to the general picture loader. The decoders are members shared by successive
// loads, so busy_ lets only one load use them at a time. A route checks what its decoder found,
// draws over white or a chosen back colour, and on failure may leave a reason in failure_, which
// Run clears at the start of the next load.
constexpr uint32_t kLoaderWhite = 0xFFFFFF;
constexpr uint32_t kChessboardGrey = 0xC0C0C0;
const char* const kFailedToLoad = "Failed to load this file.";
const char* const kFailedToLoadBare = "Failed to load this file";
const char* const kTooBig = "Image size too big.";
const char* const kNoIncomingImage = "Failed to retrieve incoming image";

// A JPEG's rows straight into the bitmap: bottom row first in memory, the fourth bytes 0 as
// every copy of a picture leaves them.
class BrowseJpegSink final : public imaging::PixelSink {
public:
    explicit BrowseJpegSink(clsDIB& dib) : dib_(dib) {}
    // The size is checked before memory is asked for, and the bitmap may stay unfilled because the
    // decoder's rows will cover it. An exception becomes false here, so that it does not travel up
    // through the decoder.
    bool Begin(int width, int height, bool) override {
        try {
            return basic::ImageSizeAllowed(width, height) && dib_.CreateUnfilledDIB(width, height, kLoaderWhite);
        } catch (...) {
            return false;
        }
    }
    // Picture row 0 is the last scanline in memory: in a bitmap 100 high it starts at 99 times
    // BytesPerScanline. The factors are widened to size_t first, so a large picture does not
    // overflow an int.
    uint8_t* Row(int y) override {
        return dib_.DIBBitsPtr() + size_t(dib_.DIBHeight() - 1 - y) * size_t(dib_.BytesPerScanline());
    }
    // Each pixel is masked after its row is written, so 0xFF102030 becomes 0x00102030.
    void RowDone(int y) override {
        auto* p = reinterpret_cast<uint32_t*>(Row(y));
        for (int x = 0, w = dib_.DIBWidth(); x < w; ++x) p[x] &= 0xFFFFFFu;
    }

private:
    clsDIB& dib_;
};

// Looks at the content, not the name, so a JPEG under another extension is still recognised on the
// general route. A file that cannot be opened or has fewer than three bytes gives false.
bool StartsWithJpegMarker(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[3] = {};
    return in.read(reinterpret_cast<char*>(head), 3) && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

// One load: its file, target and what the routes found.
struct BrowsePictureLoader::Attempt {
    // The extension stays empty until Run fills it, in capitals and with its dot.
    std::string path, ext;
    clsDIB& dib;
    // Only DecodeJPEG acts on the reduction; the other routes load at full size.
    bool reduce = false;
    int minWidth = 0, minHeight = 0;
    // These stay 0 unless a reduced JPEG decode sets them, and LoadReduced reads 0 as "use the
    // bitmap's own size".
    int32_t fullWidth = 0, fullHeight = 0;
};

BrowsePictureLoader::BrowsePictureLoader(Kind kind)
    : kind_(kind), ico_(std::make_unique<clsICO>()), tga_(std::make_unique<clsTGA>()),
      pcx_(std::make_unique<clsPCX>()), png_(std::make_unique<clsPNG>()), emf_(std::make_unique<clsEMF>()) {
    // RenderMetafile sizes the holder from a picture's pixel width and height and reads the
    // drawing back through Image(), which needs the holder to keep what is drawn on it.
    renderHolder_.SetScaleMode(forms::vbPixels);
    renderHolder_.AutoRedraw = true;
    // The compare window renders on the window colour, which the fixed system colours make white.
    renderHolder_.BackColor = kind == Kind::Compare ? forms::vbWindowBackground : kLoaderWhite;
}

// Defined here, where the decoder classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete its object.
BrowsePictureLoader::~BrowsePictureLoader() = default;

// The result is false in every case, so a route can end with "return Fail(...)". Called without
// arguments it clears the text, which makes the failure a silent one.
bool BrowsePictureLoader::Fail(const std::string& text, bool programTitle) {
    failure_.text = text;
    failure_.programTitle = programTitle;
    return false;
}

bool BrowsePictureLoader::Load(const std::string& inFileSpec, clsDIB& inDIB) {
    Attempt a{inFileSpec, "", inDIB};
    return Run(a);
}

bool BrowsePictureLoader::LoadReduced(const std::string& inFileSpec, clsDIB& inDIB, int minWidth, int minHeight,
                                      int32_t& fullWidth, int32_t& fullHeight) {
    Attempt a{inFileSpec, "", inDIB, true, minWidth, minHeight};
    const bool ok = Run(a);
    // A 4000 x 3000 JPEG decoded at 500 x 375 still reports 4000 x 3000 here. The sizes are
    // written after a failure too, so the caller must look at the result first.
    fullWidth = a.fullWidth ? a.fullWidth : inDIB.DIBWidth();
    fullHeight = a.fullHeight ? a.fullHeight : inDIB.DIBHeight();
    return ok;
}

bool BrowsePictureLoader::Run(Attempt& a) {
    // Cleared first, so that a reason from an earlier load cannot be taken for this one's.
    failure_ = Failure{};
    // The quiet loader lets waiting events run once, before it touches its decoders.
    if (kind_ == Kind::Browse) forms::DoEvents();
    // Tested after the events have run, because a handler may have started a load of its own. One
    // begun there runs to its end before this load goes on, as busy_ is not yet set.
    if (busy_) return false;  // a load from inside the events of another: the decoders are in use
    forms::BusyPointer hourglass;
    // The shortest path accepted has five characters, such as "a.bmp"; a bare ".bmp" is turned
    // away before the bitmap is touched.
    if (basic::Len(a.path) <= 4) {
        if (kind_ == Kind::Compare) Fail("No file extension", true);
        return false;
    }
    // Raised only after the early returns. From here on every path reaches the reset at the end,
    // because the catch below lets no exception out.
    busy_ = true;
    bool ok = false;
    try {
        // Comparing in capitals sends "photo.Png" and "photo.PNG" down the same route.
        a.ext = basic::UCase(basOrvikMain::GetPathPart(a.path, 6));
        const std::string& e = a.ext;
        const bool imaging = basOrvikMain::GDIplusAvailable == -1;
        if (e == ".ICO" || e == ".CUR") {
            ok = LoadIcon(a, e == ".ICO" ? 1 : 2);
        } else if (e == ".ANI") {
            ok = LoadAnimatedCursor(a);
        } else if (e == ".TGA") {
            ok = LoadTGA(a);
        } else if (e == ".PCX") {
            ok = LoadPCX(a);
        } else if (e == ".APNG" || e == ".PNG") {
            if (imaging)
                ok = LoadWithImaging(a, true);
            else if (basOrvikMain::ZlibUsable != 0)
                ok = LoadPNGWithoutImaging(a);
            else
                ok = Fail("GDIplus.dll not found and program-supplied zLIB.dll missing.");
        } else if (e == ".TIF" || e == ".TIFF") {
            if (imaging) {
                ok = LoadWithImaging(a, false);
            } else {
                // There is no text for this case: the flag asks the caller to explain the absent
                // library instead.
                failure_.explainImaging = true;
                ok = false;
            }
        } else if (e == ".BMP") {
            ok = LoadBMP(a);
        } else {
            // JPEG, GIF and metafiles come here, as do unknown extensions; the content then
            // decides whether the file can be read.
            ok = LoadWithPictureLoader(a);
        }
    } catch (...) {
        // A decoder's unexpected failure is a plain refusal, shown to nobody.
        failure_ = Failure{};
        ok = false;
    }
    // Drops the metafile drawing after success and failure alike, so the holder does not keep a
    // large image between loads.
    renderHolder_.SetPicture(imaging::Picture());
    busy_ = false;
    return ok;
}

// The file type is 1 for icons and 2 for cursors, as Run passes it. Without the picker the call
// gets 0 for both options, and a negative index means that no image was loaded.
bool BrowsePictureLoader::LoadIcon(Attempt& a, int fileType) {
    // Only the compare window offers the picker and PNG entries, and only for icons.
    const bool choose = kind_ == Kind::Compare && fileType == 1;
    const bool png = choose && basOrvikMain::GDIplusAvailable != 0;
    const int32_t index =
        basICOaux::LoadIconFileToDIB(*ico_, a.path, a.dib, fileType, choose ? -1 : 0, png ? -1 : 0, 0, true);
    if (index < 0) return Fail("Invalid icon/cursor file.");
    ico_->ClearUp();
    return true;
}

bool BrowsePictureLoader::LoadAnimatedCursor(Attempt& a) {
    // The handle belongs to this method and is destroyed below whether or not the drawing
    // succeeded.
    imaging::HCURSOR cursor = imaging::LoadCursorFromFile(a.path);
    if (!cursor) return false;
    bool drawn = false;
    // The step argument of 0 draws the first frame of the animation. If the bitmap cannot be made,
    // drawn stays false and the failure has no text.
    if (a.dib.CreateBlankDIB(kCursorSide, kCursorSide, 32, kLoaderWhite))
        drawn = imaging::DrawIconEx(a.dib.DIBhDC(), 0, 0, cursor, kCursorSide, kCursorSide, 0, nullptr,
                                    imaging::DI_NORMAL) != 0;
    imaging::DestroyCursor(cursor);
    return drawn;
}

// Every exit clears the decoder, which outlives the load. The checks run from the cheapest to the
// bitmap's allocation, so an impossible or oversized picture costs no bitmap.
bool BrowsePictureLoader::LoadTGA(Attempt& a) {
    const bool read = tga_->LoadTGA(a.path, true) && tga_->isTGA();
    if (!read) {
        tga_->ClearUp();
        return Fail("Not a TGA file.");
    }
    const int32_t w = tga_->TGAWidth(), h = tga_->TGAHeight();
    if (w <= 0 || h <= 0) {
        tga_->ClearUp();
        return Fail(kFailedToLoad);
    }
    if (!basic::ImageSizeAllowed(w, h)) {
        tga_->ClearUp();
        return Fail(kTooBig);
    }
    if (!a.dib.CreateBlankDIB(w, h, 32, kLoaderWhite)) {
        tga_->ClearUp();
        return Fail(kFailedToLoad);
    }
    tga_->DrawTGA(a.dib.DIBhDC());
    // Only 32-bit pictures that bring an alpha array are composed; others stay as drawn.
    if (tga_->BPP() == 32 && tga_->ArrAlphaExistTGA()) {
        tga_->getAlphaByteTGA(tgaAlpha_);
        // The alpha mark is up only while the bitmap is composed over white onto itself. It is
        // lowered afterwards because the result is opaque.
        a.dib.DIBhasAlpha(true);
        a.dib.Display_DIB_With_Alpha_2(a.dib, a.dib.DIBhDC(), tgaAlpha_, kLoaderWhite, false, false, 8, kChessboardGrey,
                                       kLoaderWhite, kAlphaCutOff);
        // The array is a member, so without this its bytes would stay allocated until the next
        // such picture.
        tgaAlpha_.Erase();
        a.dib.DIBhasAlpha(false);
    }
    tga_->ClearUp();
    return true;
}

bool BrowsePictureLoader::LoadPCX(Attempt& a) {
    pcx_->LoadPCX(a.path);
    // The decoder's own state tells whether the file was read, as the load call's result is not
    // used.
    if (!pcx_->IsPCX()) {
        pcx_->ClearUp();
        return Fail("Not a PCX file.");
    }
    const int32_t w = pcx_->PCXWidth(), h = pcx_->PCXHeight();
    if (w <= 0 || h <= 0) {
        pcx_->ClearUp();
        return Fail(kFailedToLoadBare);
    }
    if (!basic::ImageSizeAllowed(w, h)) {
        pcx_->ClearUp();
        return Fail(kTooBig);
    }
    const bool made = a.dib.CreateBlankDIB(w, h, 32, kLoaderWhite);
    if (made) pcx_->DrawPCX(a.dib.DIBhDC());
    pcx_->ClearUp();
    return made ? true : Fail(kFailedToLoadBare);
}

// The first load puts the picture over white. For a PNG the header is then scanned, and the file
// may be loaded a second time over its transparent colour.
bool BrowsePictureLoader::LoadWithImaging(Attempt& a, bool png) {
    bool hasAlpha = false;
    if (!basGDIProc::LoadImageFileToDIB(a.path, a.dib, hasAlpha, kLoaderWhite, kAlphaCutOff)) return Fail(kFailedToLoad);
    const int32_t w = a.dib.DIBWidth(), h = a.dib.DIBHeight();
    if (w <= 0 || h <= 0) return Fail(kFailedToLoadBare);
    if (!basic::ImageSizeAllowed(w, h)) return Fail(kTooBig);
    if (!png) return true;
    if (!basGDIProc::PrescanPNG(a.path)) return Fail(kNoIncomingImage, true);
    // These values are left behind by PrescanPNG in shared variables, so they describe this file
    // only until the next scan.
    const int32_t key = basGDIProc::PNGTransparentColor, bpp = basGDIProc::PNGBitsPerPixel;
    // Pixels of a single transparent colour show their own colour, not white. The compare
    // window does this for a 1-bit palette image too.
    const bool oneBitToo = kind_ == Kind::Compare && basGDIProc::PNGColorType == 3;
    // White (0xFFFFFF) is left out because the first load already used it, and a negative key
    // means there is no colour to use. With key 0x0000FF an 8-bit picture is reloaded, a 32-bit
    // one never, and a 1-bit one only as a palette image in the compare window.
    if (key >= 0 && key <= 0xFFFFFE && bpp != 32 && (bpp != 1 || oneBitToo)) {
        const uint32_t back = basGDIProc::PNGColorType == 3 && basGDIProc::PNGUniformPalette ? kLoaderWhite : uint32_t(key);
        if (!basGDIProc::LoadImageFileToDIB(a.path, a.dib, hasAlpha, back, kAlphaCutOff)) return Fail();
    }
    return true;
}

bool BrowsePictureLoader::LoadPNGWithoutImaging(Attempt& a) {
    png_->ClearUp();
    png_->ZLib_To_Use_On_Load(1);
    if (!basGDIProc::PrescanPNG(a.path)) return Fail(kNoIncomingImage, true);
    const int32_t type = basGDIProc::PNGColorType, key = basGDIProc::PNGTransparentColor;
    png_->UseOwnerBkgdColor(true);
    // PNG colour types 4 and 6 carry a full alpha channel, so they go over white. Other types go
    // over their transparent colour when the key is within 0 to 0xFFFFFF; a key of -1 gives white.
    // It has to be set before OpenPNG.
    png_->BKGDColorToUse(type == 4 || type == 6 ? kLoaderWhite : key >= 0 && key <= 0xFFFFFF ? uint32_t(key) : kLoaderWhite);
    if (png_->OpenPNG(a.path, false) != 0) {
        png_->ClearUp();
        return Fail(kFailedToLoad);
    }
    const int32_t w = png_->Width(), h = png_->Height();
    if (w <= 0 || h <= 0) {
        png_->ClearUp();
        return Fail(kFailedToLoadBare);
    }
    if (!basic::ImageSizeAllowed(w, h)) {
        png_->ClearUp();
        return Fail(kTooBig);
    }
    const bool made = a.dib.CreateBlankDIB(w, h, 32, kLoaderWhite);
    if (made) png_->DrawPNG(a.dib.DIBhDC(), 0, 0, 0, 0, false);
    png_->ClearUp();
    return made ? true : Fail(kFailedToLoadBare);
}

// The general loader opens the file first, only to learn its size. Up to the routing limit the
// bitmap is then read again by the class that knows its alpha.
bool BrowsePictureLoader::LoadBMP(Attempt& a) {
    imaging::Picture pic = imaging::LoadPictureFile(a.path);
    if (pic.IsEmpty()) return false;
    // Held in 64 bits so that the product below cannot overflow. 2000 x 1500 is exactly 3000000
    // and stays on this route; 2001 x 1500 leaves it.
    const int64_t w = pic.Width(), h = pic.Height();
    if (w <= 0 || h <= 0) return Fail(kFailedToLoadBare);
    // A large bitmap is taken as the picture loader gives it, without its alpha.
    if (w * h > kRoutingPixels) return LoadWithPictureLoader(a);
    // Frees the first copy before the file is read again, so the two are not in memory together.
    pic = imaging::Picture();
    bmpWork_.ClearUp();
    if (!bmpWork_.CreateDIBFromFile(a.path, false, false)) return Fail(kFailedToLoadBare);
    if (!basic::ImageSizeAllowed(bmpWork_.DIBWidth(), bmpWork_.DIBHeight())) {
        bmpWork_.ClearUp();
        return Fail(kTooBig);
    }
    // The alpha is composed inside the work bitmap, so the copy painted into the target is already
    // opaque.
    if (bmpWork_.DIBhasAlpha()) {
        bmpWork_.Display_DIB_With_Alpha(bmpWork_, bmpWork_.DIBhDC(), kLoaderWhite, false, false, 8, kChessboardGrey, kLoaderWhite,
                                        kAlphaCutOff);
        bmpWork_.DIBhasAlpha(false);
    }
    const bool made = a.dib.CreateBlankDIB(bmpWork_.DIBWidth(), bmpWork_.DIBHeight(), 32, kLoaderWhite);
    if (made) a.dib.PaintFromDIBtoDIB(bmpWork_, a.dib, 0, 0, -1, -1);
    bmpWork_.ClearUp();
    return made ? true : Fail(kFailedToLoadBare);
}

bool BrowsePictureLoader::DecodeJPEG(Attempt& a) {
    BrowseJpegSink sink(a.dib);
    bool ok = false;
    if (a.reduce) {
        imaging::ReducedSize size;
        size.minWidth = a.minWidth;
        size.minHeight = a.minHeight;
        ok = imaging::DecodeFileIntoReduced(a.path, sink, size);
        a.fullWidth = size.fullWidth;
        a.fullHeight = size.fullHeight;
        // The sink saw only the reduced size, so the file's own size is checked here. A JPEG whose
        // eighth would fit is still refused when the whole would not.
        if (ok && !basic::ImageSizeAllowed(a.fullWidth, a.fullHeight)) return Fail(kTooBig);
    } else {
        ok = imaging::DecodeFileInto(a.path, sink);
    }
    if (!ok) {
        // The bitmap was made unfilled, so a decode that broke off could leave rows of stray
        // memory in it.
        a.dib.ClearUp();
        return Fail(kFailedToLoadBare);
    }
    return true;
}

bool BrowsePictureLoader::LoadWithPictureLoader(Attempt& a) {
    // A JPEG decodes as the picture loader decodes it, straight into the bitmap: the picture
    // and its copy would cost two more passes over a photo.
    if (StartsWithJpegMarker(a.path)) return DecodeJPEG(a);
    // Comes before the file is read, so that the hook is in place when LoadPictureFile needs it.
    InstallGIFIntoImaging();
    imaging::Picture pic = imaging::LoadPictureFile(a.path);
    if (pic.IsEmpty()) return Fail(kFailedToLoadBare);
    const int64_t w = pic.Width(), h = pic.Height();
    if (w <= 0 || h <= 0) return Fail(kFailedToLoadBare);
    if (!basic::ImageSizeAllowed(w, h)) return Fail(kTooBig);
    if (pic.kind() == imaging::Picture::Kind::Metafile) return RenderMetafile(a, pic);
    if (!a.dib.CreateDIBFromPic(pic, true)) return Fail(kFailedToLoadBare);
    return true;
}

// A metafile is drawn at its natural size on the holder's colour. Up to the routing size the
// metafile reader renders it (an EMF at its header's frame); a larger one is played straight
// into the bitmap, which is never left empty behind a success.
bool BrowsePictureLoader::RenderMetafile(Attempt& a, const imaging::Picture& pic) {
    const int32_t w = pic.Width(), h = pic.Height();
    // The metafile reader opens the file by its path, so it is used only for names that say
    // metafile. One found under another extension is played from the picture already loaded.
    const bool named = a.ext == ".WMF" || a.ext == ".EMF";
    if (named && int64_t(w) * h <= kRoutingPixels) {
        basOrvikMain::ClearPicBoxAndSize(renderHolder_, w, h);
        renderHolder_.Cls();
        if (!emf_->Load_EMForWMF(a.path, renderHolder_)) return Fail(kNoIncomingImage, true);
        // The finished drawing becomes the holder's picture, because CreateDIBFromPic takes a
        // picture and not a drawing surface.
        renderHolder_.SetPicture(renderHolder_.Image());
        if (!a.dib.CreateDIBFromPic(renderHolder_.Picture(), true)) return Fail(kNoIncomingImage, true);
        return true;
    }
    if (!a.dib.CreateBlankDIB(w, h, 32, renderHolder_.BackColor)) return Fail(kFailedToLoadBare);
    if (!imaging::PlayPicture(a.dib.DIBhDC(), pic, gdi::RECT{0, 0, w, h})) {
        a.dib.ClearUp();
        return Fail(kNoIncomingImage, true);
    }
    uint8_t* bits = a.dib.DIBBitsPtr();
    const size_t n = size_t(a.dib.BytesPerScanline()) * size_t(a.dib.DIBHeight());
    // Steps through the fourth byte of each pixel, at 3, 7, 11 and so on. Drawing may have changed
    // these bytes, and the bitmap is to be handed over without alpha.
    for (size_t i = 3; i < n; i += 4) bits[i] = 0;
    return true;
}
