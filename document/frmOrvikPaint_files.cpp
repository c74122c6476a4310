#include <cstdint>
#include <fstream>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/gif_imaging_hook.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/imaging/imaging.h"

namespace {

uint32_t LE16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t BE16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int64_t LE32s(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size a file's header claims, read from its first bytes before anything is decoded, so that
// an absurd size is refused with its own message. False when the header tells none.
bool HeaderSize(const std::string& path, int64_t& w, int64_t& h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> b(65536);
    in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
    b.resize(static_cast<size_t>(in.gcount()));
    const size_t n = b.size();
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        if (LE32s(&b[14]) == 12) {
            w = LE16(&b[18]), h = LE16(&b[20]);
        } else {
            w = LE32s(&b[18]), h = LE32s(&b[22]);
            if (h < 0) h = -h;
        }
        return true;
    }
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && std::equal(&b[12], &b[16], "IHDR")) {
        w = BE32(&b[16]), h = BE32(&b[20]);
        return true;
    }
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') {
        w = LE16(&b[6]), h = LE16(&b[8]);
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
                h = BE16(&b[i + 5]), w = BE16(&b[i + 7]);
                return true;
            }
            if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + BE16(&b[i + 2]);
        }
    }
    return false;
}

int ColorCountOf(int bpp) { return bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : -1; }

int16_t FitInBox() {
    IMainFrame* f = IMainFrame::Current();
    return f && f->ckbFitIn.Value() != forms::vbUnchecked ? 1 : 0;
}

}  // namespace

bool frmOrvikPaint::LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory) {
    const std::string path = inFileSpec;
    const bool interactive = inType != 2;
    const std::string title = basic::MessageTitle;
    auto report = [&](const std::string& text, int icon = forms::vbInformation) {
        if (interactive) forms::MsgBox(text, forms::vbOKOnly | icon, title);
    };
    try {
        basOrvikMain::CloseFloatingFormsKeepBrowser();
    } catch (...) {
    }
    if (!basOrvikMain::FileExists(path)) {
        report(path + "\r\nFile not found");
        return false;
    }
    forms::DoEvents();
    std::string failure;
    try {
        if (Viewport.DIB.DIBhDIB()) Viewport.ViewportResize();
        ResetZoomAndView();
        DIBtemp.ClearUp();
        if (path.size() <= 4) return false;
        const std::string noExtension = path + "\r\nFile does not have file extension/file format unknown.";
        if (path[path.size() - 4] != '.' && path[path.size() - 5] != '.') {
            report(noExtension);
            return false;
        }
        const std::string ext = basic::UCase(basOrvikMain::GetPathPart(path, 6));
        if (ext.size() < 4) {
            report(noExtension);
            return false;
        }
        if (basic::UCase(basOrvikMDIPublic::SupportedPatterns).find(ext) == std::string::npos) {
            report(path + "\r\nFile format not allowed for");
            return false;
        }
        forms::BusyPointer busy;
        if (!Viewport.DIB.DIBhDIB()) Viewport.ShowLoadingMsg();
        forms::DoEvents();
        auto fail = [&](const std::string& text) {
            busy.Restore();
            Viewport.RemoveLoadingMsg();
            report(text);
            return false;
        };
        const std::string failedToLoad = path + "\r\n\r\nFailed to load this file.\r\n";
        const std::string noImage = "Failed to retrieve incoming image";
        const std::string tooLarge = "Incoming image exceeds max size allowed.";
        auto sizeProblem = [&](int64_t w, int64_t h) -> const std::string* {
            if (w < 1 || h < 1) return &noImage;
            if (!basic::ImageSizeAllowed(w, h)) return &tooLarge;
            return nullptr;
        };
        // The limits are checked on the header before the decoder allocates anything.
        int64_t hw = 0, hh = 0;
        if (HeaderSize(path, hw, hh))
            if (const std::string* bad = sizeProblem(hw, hh)) return fail(*bad);
        if (ext == ".GIF") InstallGIFIntoImaging();
        imaging::Image img;
        if (!imaging::DecodeFile(path, img)) return fail(failedToLoad);
        if (const std::string* bad = sizeProblem(img.width, img.height)) return fail(*bad);
        if (!DIBtemp.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF, false)) return fail(failedToLoad);
        // Memory row 0 is the bottom row; the picture goes over white and keeps no alpha.
        const ptrdiff_t stride = DIBtemp.BytesPerScanline();
        uint8_t* bits = DIBtemp.DIBBitsPtr();
        imaging::DrawOnto(img, bits + stride * (img.height - 1), -stride, img.width, img.height);
        for (int32_t y = 0; y < img.height; ++y)
            for (int32_t x = 0; x < img.width; ++x) bits[y * stride + x * 4 + 3] = 0;
        int bpp = 0;
        if (ext == ".GIF")
            bpp = 8;
        else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE")
            bpp = 24;
        else if (img.hasAlpha && ext != ".PCX")
            bpp = 32;
        else
            bpp = DIBtemp.BPPperActualDIB(DIBtemp, false);
        const int32_t w = img.width, h = img.height;
        img = imaging::Image{};

        if (!Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return fail(failedToLoad);
        Viewport.DIB.PaintFromDIBtoDIB(DIBtemp, Viewport.DIB);
        DIBtemp.ClearUp();
        DocRecord.OrigColorCount = DocRecord.CurColorCount = ColorCountOf(bpp);
        DocRecord.OrigBPP = DocRecord.CurBPP = static_cast<int16_t>(bpp);
        DocRecord.OrigWidth = DocRecord.CurWidth = static_cast<int16_t>(w);
        DocRecord.OrigHeight = DocRecord.CurHeight = static_cast<int16_t>(h);
        DocRecord.FilePath = path;
        DocRecord.FileExt = ext.substr(1);
        DocRecord.FromMultiIcon = 0;
        MarkDirty(0);
        Viewport.ViewportCleanse();
        PurgeUndo();
        prepareRedo();
        if (inUpdateFileHistory) AddToFileHistory(path);
        Viewport.SetFitInView(FitInBox());
        Viewport.ViewportResize();
        RefreshViewButtons();
        if (Viewport.HasScrollBarVisible()) Viewport.SetScrollValues(0, 0, true, false);
        SetCaption(basOrvikMain::ShortenPath(path, 80));
        if (IMainFrame* f = IMainFrame::Current()) f->lblStatusPanel[0].SetCaption(Caption());
        ShowImageSizeStatus();
        busy.Restore();
        Viewport.RemoveLoadingMsg();
        return true;
    } catch (...) {
        failure = path + "\r\n\r\nFailed to load this file.\r\n";
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
    try {
        Viewport.RemoveLoadingMsg();
    } catch (...) {
    }
    report(failure);
    return false;
}

void frmOrvikPaint::FinishRegionOperation() {
    IMainFrame* f = IMainFrame::Current();
    if (Viewport.RegionMoveReady()) {
        if (Viewport.RegionPastedOrMoved()) {
            prepareRedo();
            MarkDirty(-1);
        }
        if (f) f->FlatAllToolsImages();
        Viewport.SetCanvasOp(CanvasOpHandScroll);
        updateEditButtons();
    } else if (f) {
        f->FlatAllToolsImages();
    }
    SetGlassButtonEnabled();
}

void frmOrvikPaint::ClearCanvasForNewImage() { Viewport.ViewportCleanse(); }
