// The image file loader: header sizes checked first, then each format decoded into the canvas.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/basOrvikMDIPublic.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsEMF.h"
#include "codecs/clsGIF.h"
#include "codecs/clsICO.h"
#include "codecs/clsPCX.h"
#include "codecs/clsPNG.h"
#include "codecs/clsTGA.h"
#include "codecs/clsTIFFsupp.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/windows/basICOaux.h"
#include "core/basGDIProc.h"
#include "core/clsDIB.h"
#include "document/frmOrvikPaint.h"
#include "document/picture_decode.h"
#include "platform/basic/bytes.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/dialogs.h"
#include "platform/imaging/cursor.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/picture.h"

namespace {

// Widened so that differences of hostile values cannot overflow.
int64_t LE32s(const uint8_t* p) { return basic::LeI32(p); }

// The size a file's header claims, read from its first bytes before anything is decoded, so that
// an absurd size is refused with its own message. False when the header tells none. TGA and PCX
// carry no signature and are read by their extension; TIFF goes through its probe.
bool HeaderSize(const std::string& path, const std::string& ext, int64_t& w, int64_t& h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> b(65536);
    in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
    b.resize(static_cast<size_t>(in.gcount()));
    const size_t n = b.size();
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        if (LE32s(&b[14]) == 12) {
            w = basic::LeU16(&b[18]), h = basic::LeU16(&b[20]);
        } else {
            w = LE32s(&b[18]), h = LE32s(&b[22]);
            if (h < 0) h = -h;
        }
        return true;
    }
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && std::equal(&b[12], &b[16], "IHDR")) {
        w = basic::BeU32(&b[16]), h = basic::BeU32(&b[20]);
        return true;
    }
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') {
        w = basic::LeU16(&b[6]), h = basic::LeU16(&b[8]);
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t i = 2;
        while (i + 9 < n) {
            if (b[i] != 0xFF) return false;
            const uint8_t m = b[i + 1];
            if (m == 0xFF) {
                ++i;
                continue;
            }
            // Start-of-frame markers carry the size; the others are stepped over by their length.
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                h = basic::BeU16(&b[i + 5]), w = basic::BeU16(&b[i + 7]);
                return true;
            }
            if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + basic::BeU16(&b[i + 2]);
        }
        return false;
    }
    // TGA: a colour-mapped, true-colour or grey image type, raw or run-length.
    if (ext == ".TGA" && n >= 18 && b[1] <= 1 && (b[2] == 1 || b[2] == 2 || b[2] == 3 || b[2] == 9 || b[2] == 10 || b[2] == 11)) {
        w = basic::LeU16(&b[12]), h = basic::LeU16(&b[14]);
        return true;
    }
    if (ext == ".PCX" && n >= 128 && b[0] == 10) {
        auto s16 = [&](size_t at) { return int64_t(int16_t(basic::LeU16(&b[at]))); };
        w = s16(8) - s16(4) + 1, h = s16(10) - s16(6) + 1;
        return true;
    }
    // An enhanced metafile: its frame at 96 pixels an inch, the bounds when the frame is unusable,
    // as the picture loader sizes it.
    if (n >= 88 && LE32s(&b[0]) == 1 && std::memcmp(&b[40], " EMF", 4) == 0) {
        const double fw = double(LE32s(&b[32])) - LE32s(&b[24]), fh = double(LE32s(&b[36])) - LE32s(&b[28]);
        w = h = 0;
        if (fw > 0 && fh > 0) w = int64_t(fw * 96.0 / 2540.0 + 0.5), h = int64_t(fh * 96.0 / 2540.0 + 0.5);
        if (!basic::ImageSizeAllowed(w, h))
            w = LE32s(&b[16]) - LE32s(&b[8]) + 1, h = LE32s(&b[20]) - LE32s(&b[12]) + 1;
        return true;
    }
    // A placeable Windows metafile: its box in units per inch.
    if (n >= 22 && LE32s(&b[0]) == int32_t(0x9AC6CDD7u)) {
        const uint32_t upi = basic::LeU16(&b[14]);
        if (upi == 0) return false;
        auto s16 = [&](size_t at) { return double(int16_t(basic::LeU16(&b[at]))); };
        w = int64_t((s16(10) - s16(6)) * 96.0 / upi + 0.5), h = int64_t((s16(12) - s16(8)) * 96.0 / upi + 0.5);
        return true;
    }
    return false;
}

int ColorCountOf(int bpp) { return basICOaux::ColorCountOfBPP(bpp); }


// The decoders that composite alpha leave it in the fourth bytes; the document keeps an opaque
// image, whose fourth bytes are 0 as every fill leaves them.
void ClearFourthBytes(clsDIB& dib) {
    uint8_t* bits = dib.DIBBitsPtr();
    if (!bits || dib.DIBbpp() != 32) return;
    const size_t n = size_t(dib.BytesPerScanline()) * size_t(dib.DIBHeight());
    for (size_t i = 3; i < n; i += 4) bits[i] = 0;
}

using basic::kNoImageText;
using basic::kTooLargeText;

bool IsAconFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char h[12] = {};
    return in.read(h, sizeof h) && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "ACON", 4) == 0;
}

}  // namespace

struct frmOrvikPaint::LoadStep {
    std::string path, ext;
    bool interactive = true;
    bool tiff = false;
    // Set by a decoder that fails: the box's text and icon; silent for a failure without a box.
    std::string failure;
    int icon = forms::vbInformation;
    bool silent = false;
    int32_t w = 0, h = 0;
    int16_t multiImage = 0;  // -1: an icon file with more than one image
    // The undo base snapshot a decoder wrote of the pixels it left in DIBtemp, "" when none: the
    // completion moves it into the ring, else it goes with the step.
    std::string base;

    LoadStep() = default;
    LoadStep(const LoadStep&) = delete;
    LoadStep& operator=(const LoadStep&) = delete;
    ~LoadStep() { DropBase(); }
    void DropBase() {
        if (!base.empty()) std::remove(base.c_str());
        base.clear();
    }
    void KeepBase(const std::string& file) {
        if (file != base) DropBase();
        base = file;
    }

    bool Fail(const std::string& text, int withIcon = forms::vbInformation) {
        failure = text;
        icon = withIcon;
        return false;
    }
    bool FailedToLoad() {
        if (tiff)
            return Fail(path +
                        "\r\n\r\nFailed to load this file.\r\n(Invalid TIFF file or obsolete JPEG/ZIP compression used - "
                        "\r\nyou may try to run Convert TIFF To LZW Compression in\r\nfree supplement Fenwyn)\r\n");
        return Fail(path + "\r\n\r\nFailed to load this file.\r\n");
    }
    // A side below 1, then the limits.
    bool SizeOk(int64_t width, int64_t height) {
        if (width < 1 || height < 1) return Fail(kNoImageText);
        if (!basic::ImageSizeAllowed(width, height)) return Fail(kTooLargeText);
        w = int32_t(width), h = int32_t(height);
        return true;
    }
    // The size the header claims, checked before the decoder allocates anything.
    bool HeaderOk() {
        int64_t hw = 0, hh = 0;
        if (!HeaderSize(path, ext, hw, hh)) return true;
        return SizeOk(hw, hh);
    }
};

bool frmOrvikPaint::DecodeIconOrCursor(LoadStep& s, int inFileType) {
    const bool icon = inFileType == 1;
    const bool picker = icon && s.interactive && !basOrvikMain::IsFormLoaded("frmOrvikFileBrowser");
    const bool png = icon && s.interactive && basOrvikMain::GDIplusAvailable != 0;
    const int32_t index =
        basICOaux::LoadIconFileToDIB(*cICO, s.path, DIBtemp, inFileType, picker ? -1 : 0, png ? -1 : 0, 0, true);
    if (icon && index == -2) {
        s.silent = true;
        return false;
    }
    if (index < 0)
        return s.Fail(s.path + (icon ? "\r\n\r\nInvalid icon file\r\n\r\n" : "\r\n\r\nInvalid cursor file\r\n\r\n"),
                      forms::vbExclamation);
    s.w = DIBtemp.DIBWidth(), s.h = DIBtemp.DIBHeight();
    LoadedBPP = static_cast<int16_t>(cICO->IconBPP(index));
    s.multiImage = cICO->IconCount() > 1 ? -1 : 0;
    return true;
}

bool frmOrvikPaint::DecodeAnimatedCursor(LoadStep& s) {
    const std::string invalid = s.path + "\r\n\r\nInvalid animated cursor file\r\n\r\n";
    // The cursor reader stands for the platform's cursor loader: a RIFF "ACON" file it accepts.
    bool valid = IsAconFile(s.path);
    if (valid) {
        imaging::HCURSOR c = imaging::LoadCursorFromFile(s.path);
        valid = c != nullptr;
        if (c) imaging::DestroyCursor(c);
    }
    if (!valid) return s.Fail(invalid, forms::vbExclamation);
    const std::string frame = basOrvikMain::TempFolder + "ANI_Tmp_00";
    if (!cCurANI->ExtractFrame(frame, s.path, 0)) return s.Fail(invalid, forms::vbExclamation);
    const int32_t index = basICOaux::LoadIconFileToDIB(*cICO, frame, DIBtemp, 2, 0, 0, 0, true);
    basOrvikMain::DeleteFileIfFree(frame);
    if (index < 0) return s.Fail(invalid, forms::vbExclamation);
    s.w = DIBtemp.DIBWidth(), s.h = DIBtemp.DIBHeight();
    LoadedBPP = static_cast<int16_t>(cICO->IconBPP(index));
    if (LoadedBPP != 32) LoadedBPP = static_cast<int16_t>(DIBtemp.BPPperActualDIB(DIBtemp, true));
    return true;
}

bool frmOrvikPaint::DecodeTGA(LoadStep& s) {
    if (!s.HeaderOk()) return false;
    if (!cTGA->LoadTGA(s.path, true) || !cTGA->isTGA()) {
        cTGA->ClearUp();
        return s.FailedToLoad();
    }
    if (!s.SizeOk(cTGA->TGAWidth(), cTGA->TGAHeight())) {
        cTGA->ClearUp();
        return false;
    }
    if (!DIBtemp.CreateBlankDIB(s.w, s.h, 32, 0xFFFFFF)) {
        cTGA->ClearUp();
        return s.FailedToLoad();
    }
    cTGA->DrawTGA(DIBtemp.DIBhDC());
    if (cTGA->BPP() == 32 && cTGA->ArrAlphaExistTGA()) {
        ByteArray2D alpha;
        cTGA->getAlphaByteTGA(alpha);
        DIBtemp.DIBhasAlpha(true);
        DIBtemp.Display_DIB_With_Alpha_2(DIBtemp, DIBtemp.DIBhDC(), alpha, 0xFFFFFF, false, false, 8, 0xC0C0C0,
                                         0xFFFFFF, 25);
        DIBtemp.DIBhasAlpha(false);
        ClearFourthBytes(DIBtemp);
    }
    LoadedBPP = static_cast<int16_t>(cTGA->BPP());
    cTGA->ClearUp();
    return true;
}

bool frmOrvikPaint::DecodePCX(LoadStep& s) {
    if (!s.HeaderOk()) return false;
    if (!cPCX->LoadPCX(s.path) || !cPCX->IsPCX()) {
        cPCX->ClearUp();
        return s.FailedToLoad();
    }
    if (!s.SizeOk(cPCX->PCXWidth(), cPCX->PCXHeight())) {
        cPCX->ClearUp();
        return false;
    }
    if (!DIBtemp.CreateBlankDIB(s.w, s.h, 32, 0xFFFFFF)) {
        cPCX->ClearUp();
        return s.FailedToLoad();
    }
    cPCX->DrawPCX(DIBtemp.DIBhDC());
    cPCX->ClearUp();
    return true;
}

bool frmOrvikPaint::DecodePNGorTIFF(LoadStep& s) {
    if (s.tiff) {
        // The probe reads directories only; its first page's size is checked before decoding.
        if (cTIFF->TestTIFF(s.path, false) && !s.SizeOk(cTIFF->Width(0), cTIFF->Height(0))) return false;
    } else if (!s.HeaderOk()) {
        return false;
    }
    bool hasAlpha = false;
    auto decode = [&](uint32_t back) { return DecodeStraight(s, back, 25, hasAlpha); };
    if (!decode(0xFFFFFF)) return s.failure.empty() ? s.FailedToLoad() : false;
    if (hasAlpha) LoadedBPP = 32;
    if (!s.SizeOk(DIBtemp.DIBWidth(), DIBtemp.DIBHeight())) return false;
    if (!s.tiff) {
        if (!basGDIProc::PrescanPNG(s.path)) return s.FailedToLoad();
        const int32_t key = basGDIProc::PNGTransparentColor;
        if (basGDIProc::PNGBitsPerPixel != 32 && key >= 0 && key <= 0xFFFFFE && basGDIProc::PNGBitsPerPixel != 1) {
            // Pixels of the single transparent colour show that colour itself.
            const uint32_t back =
                basGDIProc::PNGColorType == 3 && basGDIProc::PNGUniformPalette ? 0xFFFFFFu : uint32_t(key);
            if (!decode(back)) return s.failure.empty() ? s.FailedToLoad() : false;
        }
    } else if (cTIFF->TestTIFF(s.path, false)) {
        if (LoadedBPP != 32) LoadedBPP = static_cast<int16_t>(cTIFF->BPP(0));
        LoadedTIFFMultiPage = cTIFF->PageCount() > 1 ? -1 : 0;
    }
    return true;
}

bool frmOrvikPaint::DecodePNGWithoutImaging(LoadStep& s) {
    if (basOrvikMain::ZlibUsable == 0)
        return s.Fail("zLIB.dll missing in program folder or incorrect version.\r\nCannot load PNG.\r\n");
    if (!s.HeaderOk()) return false;
    cPNG->ClearUp();
    cPNG->ZLib_To_Use_On_Load(1);
    if (!basGDIProc::PrescanPNG(s.path)) return s.Fail(kNoImageText);
    const int32_t ct = basGDIProc::PNGColorType, key = basGDIProc::PNGTransparentColor;
    cPNG->UseOwnerBkgdColor(true);
    cPNG->BKGDColorToUse(ct == 4 || ct == 6 ? 0xFFFFFFu : key >= 0 && key <= 0xFFFFFF ? uint32_t(key) : 0xFFFFFFu);
    // Decoded straight into the white 32-bit bitmap where the image allows, without a decoded
    // copy beside it.
    if (cPNG->OpenPNGInto(s.path, DIBtemp, 0xFFFFFF) != 0) {
        const int32_t err = cPNG->ErrorNum();
        cPNG->ClearUp();
        if (err == 0) return s.FailedToLoad();
        if (s.interactive) cPNG->FlagErrMsgOpen(static_cast<int16_t>(err));
        s.silent = true;
        return false;
    }
    if (!s.SizeOk(cPNG->Width(), cPNG->Height()) || !DIBtemp.DIBhDC()) {
        cPNG->ClearUp();
        DIBtemp.ClearUp();
        return s.failure.empty() ? s.FailedToLoad() : false;
    }
    if (cPNG->BitmapBPP() == 32) LoadedBPP = 32;
    cPNG->ClearUp();
    ClearFourthBytes(DIBtemp);
    return true;
}

bool frmOrvikPaint::DecodeBMP(LoadStep& s) {
    if (!s.HeaderOk()) return false;
    cDIB->ClearUp();
    if (!cDIB->CreateDIBFromFile(s.path, false, false)) return s.Fail(kNoImageText);
    if (!s.SizeOk(cDIB->DIBWidth(), cDIB->DIBHeight())) {
        cDIB->ClearUp();
        return false;
    }
    if (cDIB->DIBhasAlpha()) {
        LoadedBPP = 32;
        cDIB->Display_DIB_With_Alpha(*cDIB, cDIB->DIBhDC(), 0xFFFFFF, false, false, 8, 0xC0C0C0, 0xFFFFFF, 25);
        cDIB->DIBhasAlpha(false);
    } else {
        LoadedBPP = static_cast<int16_t>(cDIB->BPPperActualDIB(*cDIB, false));
    }
    const bool made = DIBtemp.CreateBlankDIB(s.w, s.h, 32, 0xFFFFFF);
    if (made) DIBtemp.PaintFromDIBtoDIB(*cDIB, DIBtemp);
    cDIB->ClearUp();
    if (!made) return s.FailedToLoad();
    ClearFourthBytes(DIBtemp);
    return true;
}

void frmOrvikPaint::ReadGIFProperties(const std::string& path) {
    if (LoadedFileSize > 2000000) return;
    cGIF->ClearUp();
    if (cGIF->LoadFromGIFFile2(path) == 0) {
        const bool transparent = cGIF->FrameUseTransparentColor(1);
        LoadedGIFTransparent = transparent ? "Yes" : "No";
        if (transparent) LoadedGIFTransparentColor = static_cast<int32_t>(cGIF->FrameTransparentColor(1));
        LoadedGIFInterlaced = cGIF->FrameInterlaced(1) ? "Yes" : "No";
        LoadedGIFAnimated = cGIF->FramesCount() > 1 ? "Yes" : "No";
    }
    cGIF->ClearUp();
}

bool frmOrvikPaint::DecodeStraight(LoadStep& s, uint32_t back, int32_t cutOff, bool& alphaVaries) {
    s.DropBase();
    DIBtemp.ClearUp();
    // The picture named at start-up may have been decoded while the splash showed.
    DecodedPicture pic;
    const bool ahead = TakeDecodedAhead(s.path, back, cutOff, pic);
    const bool ok = ahead ? s.SizeOk(pic.width, pic.height)
                          : DecodePicture(s.path, back, cutOff, [&s](int32_t w, int32_t h) { return s.SizeOk(w, h); },
                                          BaseSnapshotPath(), pic);
    if (!ok || !DIBtemp.AdoptSection(pic.section, back)) return false;
    pic.ReleaseSection();
    alphaVaries = pic.alphaVaries;
    s.KeepBase(pic.ReleaseBase());
    return true;
}

std::string frmOrvikPaint::BaseSnapshotPath() const {
    return UndoPathPrefix.empty() ? std::string() : UndoPathPrefix + "load" + UndoFileExt;
}

bool frmOrvikPaint::DecodeWithPictureLoader(LoadStep& s) {
    if (!s.HeaderOk()) return false;
    if (s.ext == ".GIF") InstallGIFIntoImaging();
    picNoAutoRedraw.SetPicture(imaging::Picture());
    // JPEG and GIF are decoded as the picture loader decodes them (the same readers, transparent
    // GIF pixels white), straight into the scratch bitmap: a picture and its copy would cost two
    // more passes over the image.
    uint8_t sig[16] = {};
    if (std::ifstream in{s.path, std::ios::binary}) in.read(reinterpret_cast<char*>(sig), sizeof sig);
    const imaging::Format kind = imaging::Sniff(sig, sizeof sig);
    if (kind == imaging::Format::JPEG) {
        bool hasAlpha = false;
        return DecodeStraight(s, 0xFFFFFF, 0, hasAlpha) || (s.failure.empty() ? s.FailedToLoad() : false);
    }
    if (kind == imaging::Format::GIF) {
        imaging::Image img;
        if (!imaging::DecodeFile(s.path, img)) return s.FailedToLoad();
        if (!s.SizeOk(img.width, img.height)) return false;
        if (!PutDecodedImage(img, DIBtemp, 0xFFFFFF)) return s.FailedToLoad();
        return true;
    }
    // The picture is taken straight from the loader: the hidden box would only hold a copy of it
    // that the completion empties again.
    imaging::Picture pic = imaging::LoadPictureFile(s.path);
    const bool metafile = pic.kind() == imaging::Picture::Kind::Metafile;
    if (pic.IsEmpty() || (!metafile && !pic.Handle())) return s.FailedToLoad();
    if (!s.SizeOk(pic.Width(), pic.Height())) return false;
    if (!metafile) {
        if (!DIBtemp.CreateDIBFromPic(pic, true)) return s.FailedToLoad();
        return true;
    }
    const bool named = s.ext == ".WMF" || s.ext == ".EMF";
    if (named && int64_t(s.w) * s.h <= 3000000) {
        pic = imaging::Picture();
        picAuto.SetPicture(imaging::Picture());
        MakePicSize(picAuto, s.w, s.h);
        if (!cEMF->Load_EMForWMF(s.path, picAuto)) {
            picAuto.SetPicture(imaging::Picture());
            return s.Fail(kNoImageText);
        }
        picAuto.SetPicture(picAuto.Image());
        if (!s.SizeOk(picAuto.Picture().Width(), picAuto.Picture().Height())) return false;
        if (!DIBtemp.CreateDIBFromPic(picAuto.Picture(), true)) return s.Fail(kNoImageText);
        return true;
    }
    // Larger metafiles are drawn at their natural size straight into the scratch bitmap.
    if (!DIBtemp.CreateBlankDIB(s.w, s.h, 32, 0xFFFFFF)) return s.FailedToLoad();
    if (!imaging::PlayPicture(DIBtemp.DIBhDC(), pic, gdi::RECT{0, 0, s.w, s.h})) {
        DIBtemp.ClearUp();
        return s.Fail(kNoImageText);
    }
    ClearFourthBytes(DIBtemp);
    return true;
}

bool frmOrvikPaint::LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory) {
    // Its message pumps could let a second load or a command in: they wait until this one ends.
    // Nor does a load replace the image while a command, an undo step or a dialog works on it.
    if (ImageInUse()) return false;
    struct Running {
        frmOrvikPaint& d;
        int16_t busy;
        explicit Running(frmOrvikPaint& doc) : d(doc), busy(doc.CommandBusy) {
            d.LoaderRunning_ = true;
            d.CommandBusy = -1;
        }
        ~Running() {
            d.LoaderRunning_ = false;
            d.CommandBusy = busy;
        }
    } running(*this);

    LoadStep s;
    s.path = inFileSpec;
    s.interactive = inType != 2;
    LoadRefusal.clear();
    const std::string title = basic::MessageTitle;
    // A refusal is told in a box, or quietly in the status bar.
    auto report = [&](const std::string& text, int icon = forms::vbInformation) {
        LoadRefusal = text;
        if (s.interactive)
            forms::MsgBox(text, forms::vbOKOnly | icon, title);
        else
            ShowLoadRefusal(s.path, text);
    };
    try {
        basOrvikMain::CloseFloatingFormsKeepBrowser();
    } catch (...) {
        // A floating window that cannot close stays; the load goes on.
    }
    if (!basOrvikMain::FileExists(s.path)) {
        report(s.path + "\r\nFile not found");
        return false;
    }
    try {
        forms::DoEvents();
        LoadedGIFTransparent.clear();
        LoadedGIFInterlaced.clear();
        LoadedGIFAnimated.clear();
        LoadedGIFTransparentColor = -1;
        LoadedTIFFMultiPage = 0;
        LoadedBPP = 0;
        if (Viewport.DIB.DIBhDIB()) Viewport.ViewportResize();
        ResetZoomAndView();
        DIBtemp.ClearUp();
        std::error_code ec;
        const auto length = std::filesystem::file_size(s.path, ec);
        LoadedFileSize = ec ? 0 : int64_t(length);

        const std::string& path = s.path;
        const std::string noExtension = path + "\r\nFile does not have file extension/file format unknown.";
        if (path.size() <= 4) {
            // Too short for a name and an extension: no box, as ever, but a quiet note.
            if (!s.interactive) report(noExtension);
            return false;
        }
        if (path[path.size() - 4] != '.' && path[path.size() - 5] != '.') {
            report(noExtension);
            return false;
        }
        s.ext = basic::UCase(basOrvikMain::GetPathPart(path, 6));
        if (s.ext.size() < 4) {
            report(noExtension);
            return false;
        }
        if (basic::UCase(basOrvikMDIPublic::SupportedPatterns).find(s.ext) == std::string::npos) {
            report(path + "\r\nFile format not allowed for");
            return false;
        }
        forms::BusyPointer busy;
        if (!Viewport.DIB.DIBhDIB()) Viewport.ShowLoadingMsg();
        forms::DoEvents();
        auto stop = [&]() {
            busy.Restore();
            Viewport.RemoveLoadingMsg();
            if (!s.silent && !s.failure.empty()) report(s.failure, s.icon);
            return false;
        };

        const std::string& ext = s.ext;
        const bool gdip = basOrvikMain::GDIplusAvailable != 0;
        s.tiff = ext == ".TIF" || ext == ".TIFF";
        bool ok = false;
        if (ext == ".CUR" || ext == ".ICO") {
            ok = DecodeIconOrCursor(s, ext == ".ICO" ? 1 : 2);
        } else if (ext == ".ANI") {
            ok = DecodeAnimatedCursor(s);
        } else if (ext == ".TGA") {
            ok = DecodeTGA(s);
        } else if (ext != ".PCX") {
            if (ext == ".APNG" || ext == ".PNG") {
                ok = gdip ? DecodePNGorTIFF(s) : DecodePNGWithoutImaging(s);
            } else if (s.tiff) {
                if (!gdip) {
                    busy.Restore();
                    Viewport.RemoveLoadingMsg();
                    if (s.interactive)
                        basOrvikMain::ExplainGDIplusMissing("");
                    else
                        report(path + "\r\nTIFF files need the imaging library.");
                    return false;
                }
                ok = DecodePNGorTIFF(s);
            } else if (ext == ".BMP") {
                ok = DecodeBMP(s);
            } else {
                if (ext == ".GIF") ReadGIFProperties(path);
                ok = DecodeWithPictureLoader(s);
            }
        } else {
            ok = DecodePCX(s);
        }
        if (!ok || !DIBtemp.DIBhDIB()) {
            DIBtemp.ClearUp();
            if (ok) s.FailedToLoad();
            return stop();
        }
        const int32_t w = DIBtemp.DIBWidth(), h = DIBtemp.DIBHeight();

        // The recorded depth.
        if (ext == ".GIF") {
            LoadedBPP = 8;
        } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
            LoadedBPP = 24;
        } else if (ext == ".ICO" || ext == ".CUR" || ext == ".ANI" || ext == ".BMP") {
        } else if (!(LoadedBPP == 32 && (ext == ".TGA" || ext == ".PNG" || ext == ".APNG" || s.tiff))) {
            LoadedBPP = static_cast<int16_t>(DIBtemp.BPPperActualDIB(DIBtemp, false));
        }

        // Completion.
        DocRecord.OrigColorCount = DocRecord.CurColorCount = ColorCountOf(LoadedBPP);
        DocRecord.OrigBPP = DocRecord.CurBPP = LoadedBPP;
        DocRecord.OrigWidth = DocRecord.CurWidth = static_cast<int16_t>(w);
        DocRecord.OrigHeight = DocRecord.CurHeight = static_cast<int16_t>(h);
        DocRecord.FilePath = path;
        DocRecord.FileExt = ext.substr(1);
        DocRecord.FromMultiIcon = s.multiImage;
        for (forms::PictureBox* p : {&picNoAutoRedraw, &picAuto, &picIcon, &picImage, &picMask})
            p->SetPicture(imaging::Picture());
        // The scratch bitmap is nearly always laid out as the canvas keeps its image: then its
        // memory becomes the canvas's, instead of a fresh bitmap and a copy, and a snapshot the
        // decoder made of it holds the canvas.
        if (!Viewport.DIB.TakePixelsFrom(DIBtemp, 0xFFFFFF)) {
            s.DropBase();
            if (!Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) {
                DIBtemp.ClearUp();
                s.FailedToLoad();
                return stop();
            }
            Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB);
        }
        DIBtemp.ClearUp();
        MarkDirty(0);
        Viewport.ViewportCleanse();
        PurgeUndo();
        // The loaded image is the base snapshot: no change.
        if (s.base.empty()) {
            prepareRedo();
        } else {
            const std::string base = s.base;
            s.base.clear();
            if (UndoRing.Adopt(base)) {
                try {
                    updateEditButtons();
                } catch (...) {
                    // Buttons that cannot be updated keep their state until the next change.
                }
            }
        }
        if (inUpdateFileHistory) AddToFileHistory(path);
        // A user's picture, however it came, is where the next file dialog starts, as after the
        // Open dialog; a work file of the session is no place of the user's.
        if (!basOrvikMain::InTempFolder(path)) forms::SetStartFolder(basOrvikMain::GetPathPart(path, 3));
        Viewport.SetFitInView(FitInBoxValue());
        Viewport.ViewportResize();
        RefreshViewButtons();
        if (Viewport.HasScrollBarVisible()) Viewport.SetScrollValues(0, 0, true, false);
        SetCaption(basOrvikMain::ShortenPath(path, 80));
        if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, Caption());
        ShowImageSizeStatus();
        busy.Restore();
        Viewport.RemoveLoadingMsg();
        return true;
    } catch (...) {
        // Handled below: what the load made is cleared and the failure told.
    }
    // A run-time failure inside the load.
    DIBtemp.ClearUp();
    forms::Screen::SetMousePointer(forms::vbDefault);
    try {
        Viewport.RemoveLoadingMsg();
    } catch (...) {
        // The failure is told below whether or not the loading message goes.
    }
    s.failure.clear();
    s.FailedToLoad();
    report(s.failure);
    return false;
}

void frmOrvikPaint::ShowLoadRefusal(const std::string& inFileSpec, const std::string& inReason) {
    IMainFrame* f = IMainFrame::Current();
    if (!f || inReason.empty()) return;
    // The box's lines on one line; the path once, in front.
    std::string reason = inReason.rfind(inFileSpec, 0) == 0 ? inReason.substr(inFileSpec.size()) : inReason;
    std::string line;
    bool gap = false;
    for (char c : reason) {
        if (c == '\r' || c == '\n') {
            gap = !line.empty();
            continue;
        }
        if (gap) line += "  ";
        gap = false;
        line += c;
    }
    line = basic::Trim(line);
    // Beside an open document panel 0 holds its name: the reason goes to the notes panel. With
    // none the wide panel 0 tells which file it was.
    if (basOrvikMDIPublic::AnyDocumentOpen())
        f->SetStatusText(2, line);
    else
        f->SetStatusText(0, basOrvikMain::ShortenPath(inFileSpec, 80) + ":  " + line);
}

void frmOrvikPaint::FinishRegionOperation() {
    IMainFrame* f = IMainFrame::Current();
    if (Viewport.RegionMoveReady()) {
        // The region's commit is a step of the command that ends it (most run in EditingCommand).
        TakeMovedRegionStep();
        if (f) f->FlatAllToolsImages();
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        updateEditButtons();
    } else if (f) {
        f->FlatAllToolsImages();
    }
    SetGlassButtonEnabled();
}

void frmOrvikPaint::TakeMovedRegionStep() {
    if (!Viewport.RegionPastedOrMoved()) return;
    prepareRedo();
    MarkDirty(-1);
}

void frmOrvikPaint::ClearCanvasForNewImage() {
    ClearStatusPanels();
    Viewport.ViewportCleanse();
    Viewport.DIB.ClearUp();
    DIBtemp.ClearUp();
    IMainFrame* f = IMainFrame::Current();
    if (f) f->FlatAllToolsImages();
    picNoAutoRedraw.SetPicture(imaging::Picture());
    if (f) {
        // The zoom controls' own handlers must not act on this.
        basOrvikMain::SuppressControlEvents = -1;
        f->SetMagnifyIndex(0);
        f->SetZoomScaleText("1");
        basOrvikMain::SuppressControlEvents = 0;
    }
    RepaintCanvas();
    forms::DoEvents();
}

int16_t frmOrvikPaint::FitInBoxValue() {
    IMainFrame* f = IMainFrame::Current();
    return f && f->FitInChecked() ? 1 : 0;
}
