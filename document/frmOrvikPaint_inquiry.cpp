// The Inquiry menu: read-only reports about the document, its file and the canvas.
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>

#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsEXIF.h"
#include "codecs/windows/frmOrvikPalette.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "photo/digi_photo_request.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

using basic::kCrLf;

// Depths other than 1, 4 and 8 fall to the default, so 16, 24 and 32 read as true-color, and so
// does a depth of 0. It serves both the loaded depth and the measured one.
std::string DepthText(int bpp) {
    switch (bpp) {
        case 1: return "  1 BPP   2-color";
        case 4: return "  4 BPP   16-color";
        case 8: return "  8 BPP   256-color";
        default: return "True-color";
    }
}

// Red sits in the lowest byte and blue in the third, as Windows packs a color: 0x336699 gives
// RGB(153, 102, 51). A top byte would be dropped silently, so callers test with InColorRange
// first.
std::string RGBText(int32_t c) {
    return "RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
           std::to_string((c >> 16) & 0xFF) + ")";
}

// Tells a real color from a marker value: a negative number or one with bits above the low 24
// counts as no color, and the report then names none.
bool InColorRange(int32_t c) { return c >= 0 && c <= 0xFFFFFF; }

// The 16-bit little-endian number at offset in the file; bytes past its end count as 0. Nothing
// when the file cannot be opened (it is never created).
std::optional<uint32_t> FileLE16(const std::string& path, std::streamoff offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Filled with zeros because a read that hits the end of the file stores only what it got. The
    // untouched bytes then supply the promised 0.
    std::array<uint8_t, 2> b{};
    in.seekg(offset);
    if (in) in.read(reinterpret_cast<char*>(b.data()), 2);
    // Low byte first: bytes 0x18, 0x00 give 24.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8;
}

// Each byte is widened to unsigned before its shift. Without that, a last byte of 0x80 or more
// would be shifted into the sign bit of an int.
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The frame count of an animated cursor as its "anih" header gives it. Nothing when the file
// cannot be read or is no RIFF "ACON" form with that header.
std::optional<uint32_t> ANIFrameCount(const std::string& path) {
    // Opened at its end, so that tellg gives the file size before the first read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const int64_t size = static_cast<int64_t>(in.tellg());
    // The RIFF tag, its size and the form type take 12 bytes. A failed tellg gives -1 and leaves
    // here too.
    if (size < 12) return std::nullopt;
    in.seekg(0);
    uint8_t head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head + 8), 4) != "ACON")
        return std::nullopt;
    // The first chunk follows the 12-byte head. The size stored in the head is not used; the real
    // file size and a cap of 4096 chunks bound the walk instead.
    int64_t pos = 12;
    // Top-level chunks, each padded to an even length; a damaged size ends the walk.
    for (int n = 0; n < 4096 && pos + 8 <= size; ++n) {
        uint8_t ch[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return std::nullopt;
        // Held in 64 bits, so that adding a length near 4294967295 to the position cannot wrap
        // round and send the walk backwards.
        const int64_t len = LE32(ch + 4);
        if (std::string(reinterpret_cast<char*>(ch), 4) == "anih") {
            uint8_t h[8];
            // Needs 16 bytes from pos: the 8-byte chunk head and the first 8 bytes of its data.
            // The first four of those are the header's own size, the next four the frame count
            // returned below.
            if (len < 8 || pos + 16 > size || !in.read(reinterpret_cast<char*>(h), 8)) return std::nullopt;
            return LE32(h + 4);
        }
        // An odd length takes one pad byte: a length of 5 moves on by 8 + 5 + 1 = 14. The step is
        // at least 8 even for an empty chunk, so the walk cannot stand still.
        pos += 8 + len + (len & 1);
    }
    // The walk ended without meeting the header; the caller then prints the count as unknown.
    return std::nullopt;
}

// The shared PNG pre-scan values, put back as they were when this goes.
struct KeptPNGPrescan {
    // The values are copied when the object is made, so it must be declared before PrescanPNG
    // runs. Made later, it would keep the new scan's values.
    int32_t w = basGDIProc::PNGWidth, h = basGDIProc::PNGHeight, depth = basGDIProc::PNGBitDepth,
            type = basGDIProc::PNGColorType, bpp = basGDIProc::PNGBitsPerPixel,
            trns = basGDIProc::PNGTransparentColor, bkgd = basGDIProc::PNGBackgroundColor;
    bool uniform = basGDIProc::PNGUniformPalette;
    // A real copy: a reference would follow the shared palette when the next scan changes it.
    std::vector<uint8_t> palette = basGDIProc::PNGPalette;
    // Runs on each way out of the block, also when the scan fails or something throws. A returned
    // text is built before this, so it may still read the scanned values.
    ~KeptPNGPrescan() {
        basGDIProc::PNGWidth = w, basGDIProc::PNGHeight = h, basGDIProc::PNGBitDepth = depth;
        basGDIProc::PNGColorType = type, basGDIProc::PNGBitsPerPixel = bpp;
        basGDIProc::PNGTransparentColor = trns, basGDIProc::PNGBackgroundColor = bkgd;
        basGDIProc::PNGUniformPalette = uniform;
        basGDIProc::PNGPalette = std::move(palette);
    }
};

// Each step of the report on its own: one that fails leaves its value out.
using forms::Step;

using forms::TwipsToPixels;

}  // namespace

// ---- Opening the menu ----

void frmOrvikPaint::mnuInquiry_Click() {
    const bool image = Viewport.DIB.DIBhDIB() != nullptr;
    for (forms::Menu* m : {&mnuInquiryOriginal, &mnuInquiryColorCount, &mnuInquiryStartPosCurrentScreen,
                           &mnuInquiryFullFileSpec})
        m->SetEnabled(image);
    // Stays false when the step below returns early or fails, which leaves the EXIF item disabled.
    bool exif = false;
    Step([&] {
        const std::string spec = basic::Trim(DocRecord.FilePath);
        // The length test keeps size - 4 below from wrapping and asks for at least one character
        // before a four-character ending.
        if (!image || spec.size() <= 4 || !basOrvikMain::FileExists(spec)) return;
        // Just the last four characters are compared, so "photo.jpeg" yields "JPEG" without its
        // dot, while "photo.jpg" yields ".JPG". That is why one of the three endings below has no
        // dot.
        const std::string tail = basic::UCase(spec.substr(spec.size() - 4));
        if (tail != ".JPG" && tail != "JPEG" && tail != ".JPE") return;
        exif = cEXIF && cEXIF->IsFromDigitalCamera(spec);
    });
    mnuInquiryEXIF.SetEnabled(exif);
}

// ---- General Properties ----

std::string frmOrvikPaint::FileFormatSection(const std::string& path, const std::string& ext) {
    // Each section opens with this gap because it is appended straight to the finished report. An
    // unlisted extension returns an empty text. The extension must arrive in upper case, as the
    // comparisons are exact.
    const std::string gap = std::string(kCrLf) + kCrLf;
    const std::string bpp = std::to_string(LoadedBPP);
    if (ext == "BMP") {
        // The bit count lies 14 bytes into the info header, which follows the 14-byte file header:
        // 14 + 14 = 28. It is read from the file again rather than taken from LoadedBPP.
        const auto n = FileLE16(path, 28);
        return gap + "(BMP)  BPP coded in original file:" +
               (n ? "   " + std::to_string(*n) : std::string("  (Unknown)  ")) + kCrLf;
    }
    if (ext == "GIF") {
        // One missing value drops the whole GIF section, so that no half-filled lines appear.
        if (LoadedGIFTransparent.empty() || LoadedGIFInterlaced.empty() || LoadedGIFAnimated.empty()) return {};
        std::string s = gap + "(GIF Orig)  Transparent:   " + LoadedGIFTransparent;
        if (InColorRange(LoadedGIFTransparentColor)) s += "    " + RGBText(LoadedGIFTransparentColor);
        return s + kCrLf + "(GIF Orig)  Interlaced:   " + LoadedGIFInterlaced + kCrLf +
               "(GIF Orig)  Voruzeve GIF file:   " + LoadedGIFAnimated + kCrLf;
    }
    if (ext == "JPG" || ext == "JPEG" || ext == "JPE") {
        const bool camera = cEXIF && cEXIF->IsFromDigitalCamera(path);
        return gap + "(JPG/JPEG/JPE)   EXIF data in file:   " + (camera ? "Yes" : "No");
    }
    if (ext == "ICO" || ext == "CUR" || ext == "ANI") {
        // An animated cursor counts its frames in its "anih" header; the icon directory's
        // count would read half of the RIFF size there.
        const auto n = ext == "ANI" ? ANIFrameCount(path) : FileLE16(path, 4);
        // An absent count means the file could not be read, or is an ANI without a usable header.
        // It must be caught before the dereference below.
        if (!n) return gap + "Multi-icon file:  (Unknown) " + kCrLf;
        if (*n > 1)
            return gap + "BPP of current frame coded in orig file:   " + bpp + kCrLf + kCrLf + "Multi-image file:  Yes" +
                   kCrLf;
        // Reached with a count of 1, and also with 0.
        return gap + "BPP coded in orig file:   " + bpp + kCrLf + "Multi-image file:  No" + kCrLf;
    }
    if (ext == "PNG") {
        // This document's own file, not whichever PNG was scanned last; the shared values are
        // left as they were.
        KeptPNGPrescan kept;
        // The scan puts its results into the shared basGDIProc values read below. On failure the
        // section is left out, and the kept values still go back.
        if (!basGDIProc::PrescanPNG(path)) return {};
        const int32_t depth = basGDIProc::PNGBitDepth, type = basGDIProc::PNGColorType;
        std::string transparency;
        // Color types 4 and 6 carry an alpha channel. This test comes first, so alpha is reported
        // even when a transparent color is also set.
        if (depth >= 8 && (type == 4 || type == 6))
            transparency = "(PNG Orig)   Transparency:  Yes     Alpha";
        else if (InColorRange(basGDIProc::PNGTransparentColor))
            transparency = "(PNG Orig)   Transparency:  Yes      " + RGBText(basGDIProc::PNGTransparentColor);
        else
            transparency = "(PNG orig)   Transparency:  No";
        return gap + "(PNG Orig)   Bit Depth:  " + std::to_string(depth) + "     Color Type:  " + std::to_string(type) +
               "   " + kCrLf + transparency;
    }
    if (ext == "TGA") {
        if (LoadedBPP <= 0) return {};
        return gap + "(TGA)  BPP coded in original file:   " + bpp + kCrLf;
    }
    if (ext == "TIF" || ext == "TIFF") {
        // -1 is the yes value of this flag; any other value reads as No.
        const std::string multi = LoadedTIFFMultiPage == -1 ? "Yes" : "No";
        if (LoadedBPP > 0)
            return gap + "(TIFF)  BPP coded in original file:   " + bpp + kCrLf + "(TIFF)  Multi-page TIFF:   " + multi +
                   kCrLf;
        return gap + "Multi-page TIFF:   " + multi + kCrLf;
    }
    return {};
}

void frmOrvikPaint::mnuInquiryOriginal_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    forms::BusyPointer busy;
    std::string report;
    try {
        // The plain image size is the starting value, so it remains in the report if the step
        // below fails or does not apply.
        int32_t w = Viewport.DIB.DIBWidth(), h = Viewport.DIB.DIBHeight();
        Step([&] {
            if (Viewport.ViewportScreenMode() == ViewportScreenModeView && Viewport.FitInView() == 1)
                Viewport.GetCurrentSaveDIBSize(w, h);
        });
        const std::string spec = basic::Trim(DocRecord.FilePath);
        // An "Untitled" name needs something after its eight letters, in any letter case:
        // "untitled2" matches, while a path that starts with a drive does not.
        const bool untitled = spec.empty() || (spec.size() > 8 && basic::UCase(spec.substr(0, 8)) == "UNTITLED");
        std::string first = "(Not directly from existing file)", size = "N/A", created = "N/A", modified = "N/A",
                    source = "N/A";
        if (!untitled) {
            // For a real file the N/A texts are cleared first. A step that fails then leaves a
            // blank, and N/A stays the mark of an image without a file.
            first.clear(), size.clear(), created.clear(), modified.clear(), source.clear();
            Step([&] {
                if (IMainFrame* f = IMainFrame::Current()) first = f->StatusText(0);
            });
            // Groups the digits in threes: 1234567 becomes "1,234,567  bytes".
            Step([&] { size = basic::Format(LoadedFileSize, "###,###,##0") + "  bytes"; });
            Step([&] { FileDateText(spec, created, modified); });
            source = DepthText(LoadedBPP);
        }
        std::string current = "True-color";
        Step([&] { current = DepthText(Viewport.DIB.BPPperActualDIB(Viewport.DIB, false)); });
        report = first + kCrLf + kCrLf + "File Size:   " + size + kCrLf + kCrLf + "File Date (C):   " + created + kCrLf +
                 "File Date (M):   " + modified + kCrLf + kCrLf + "Original Image Size:   " +
                 std::to_string(DocRecord.OrigWidth) + " x " + std::to_string(DocRecord.OrigHeight) +
                 "  pixels      " + kCrLf + "Current Actual Size:   " + std::to_string(w) + " x " + std::to_string(h) +
                 "  pixels" + kCrLf + kCrLf + "Original image color depth:   " + source + "   " + kCrLf +
                 "Current color depth:   " + current;
        // Skipped for an untitled image, which has no file to read. The extension is trimmed and
        // upper-cased here because FileFormatSection compares exactly.
        if (!untitled) Step([&] { report += FileFormatSection(spec, basic::UCase(basic::Trim(DocRecord.FileExt))); });
        report += std::string(kCrLf) + kCrLf + "Change made:  " + (DocRecord.Dirty == -1 ? "Yes" : "No");
    } catch (...) {
        // The report as far as it was gathered is shown.
    }
    // The pointer goes back before the box opens. The busy object lives to the end of the method,
    // so without this call it would still be in force while the box waits.
    busy.Restore();
    forms::MsgBox(report + kCrLf + kCrLf, forms::vbInformation, basic::MessageTitle);
}

// ---- Colors Count, Palette, EXIF ----

void frmOrvikPaint::mnuInquiryColorCount_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    int32_t count = 0;
    {
        // The inner block ends the busy pointer before the message box opens. A count that fails
        // shows as 0.
        forms::BusyPointer busy;
        Step([&] { count = Viewport.DIB.CountColorsDIB(Viewport.DIB); });
    }
    forms::MsgBox("Color Count: " + std::to_string(count) + "    " + kCrLf, forms::vbInformation, basic::MessageTitle);
}

void frmOrvikPaint::mnuInquiryPalette_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    const int bpp = Viewport.DIB.BPPperActualDIB(Viewport.DIB, true);
    // Depths from 1 to 8 count as having a palette; a result of 0 or above 8 gets the message
    // instead.
    if (bpp >= 1 && bpp <= 8) {
        basOrvikMain::CloseFloatingForms();
        frmOrvikPalette::ShowFor(&Viewport.DIB);
        return;
    }
    forms::MsgBox("Not of 1/4/8 BPP,  current image has no palette.", forms::vbOKOnly, basic::MessageTitle);
}

void frmOrvikPaint::mnuInquiryEXIF_Click() {
    using namespace basOrvikMain;
    if (!Viewport.DIB.DIBhDIB()) return;
    DigiPhotoRequest request{.mode = DigiPhotoOneFile, .photo = basic::Trim(DocRecord.FilePath)};
    // Tested again here because the file may have gone since the menu item was enabled.
    if (!FileExists(request.photo)) {
        forms::MsgBox(request.photo + " missing", forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
        return;
    }
    CloseFloatingForms();
    ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request);
}

// ---- Screen report and full path ----

void frmOrvikPaint::mnuInquiryStartPosCurrentScreen_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    // The starting values describe an empty area: with x1 = 0 and x2 = -1 the width x2 - x1 + 1 is
    // 0. Both ends are inclusive, so 10 to 109 is 100 pixels.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    Viewport.GetVisibleInfo(x1, y1, x2, y2);
    const std::string dw = std::to_string(Viewport.picDispScaleWidth()), dh = std::to_string(Viewport.picDispScaleHeight());
    auto by = [](int32_t a, int32_t b) { return std::to_string(a) + " x " + std::to_string(b); };
    std::string picture = "    w = " + std::to_string(Viewport.DIB.DIBWidth()) + "   h = " +
                          std::to_string(Viewport.DIB.DIBHeight());
    if (Viewport.FitInView() != 0) picture += "      [ Fit-In View:    w = " + dw + "   h = " + dh + " ]";
    // An empty entry becomes a blank line. The gross sizes come in twips and are converted; the
    // net and display sizes are printed as they are.
    const std::string lines[] = {
        "CURRENT SCREEN INFO",
        "",
        "",
        "Document window size:  ",
        "",
        "    Gross:   " + by(TwipsToPixels(Width()), TwipsToPixels(Height())),
        "",
        "",
        "Viewport size:  ",
        "",
        "    Gross:   " + by(TwipsToPixels(Viewport.ViewportWidth()), TwipsToPixels(Viewport.ViewportHeight())),
        "",
        "    Net of borders:   " + by(Viewport.ViewportScaleWidth(), Viewport.ViewportScaleHeight()),
        "",
        "    Net of borders, scrollbars, rulers & margins:   " +
            by(Viewport.ViewportNetScaleWidth(), Viewport.ViewportNetScaleHeight()),
        "",
        "",
        "Picture size:   ",
        "",
        picture,
        "",
        "    Viewport space reserved for display:   w = " + dw + "   h = " + dh + "     ",
        "",
        "    Size of unmagnified pixels displayed:   w = " + std::to_string(x2 - x1 + 1) +
            "   h = " + std::to_string(y2 - y1 + 1) + "     ",
        "",
        "    Current display starts at:   [ " + std::to_string(x1) + ",  " + std::to_string(y1) + " ]  in memory         ",
    };
    std::string text;
    // The break goes before each line but the first, so the list itself ends without one; the four
    // breaks after the loop pad the bottom of the box.
    for (size_t i = 0; i < std::size(lines); ++i) text += (i ? kCrLf : "") + lines[i];
    text += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    forms::MsgBox(text, forms::vbInformation, basic::MessageTitle);
}

void frmOrvikPaint::mnuInquiryFullFileSpec_Click() {
    if (!Viewport.DIB.DIBhDIB()) return;
    // No title of its own: the box carries the program's short name.
    forms::MsgBox(basic::Trim(DocRecord.FilePath), forms::vbOKOnly);
}
