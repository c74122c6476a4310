// Images brought into the animation from files (Replace, + Ld Before, + Ld After) and the two
// frame dialogs of the Edit-frame-series panel.
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "animation/frmOrvikGIFaniEditImage.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "platform/imaging/imaging.h"

namespace {

using basic::kCrLf;
const char* const kFilter = "Images (*.gif;*.png;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff)|*.gif;*.png;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff|";

bool IsGIFFile(const std::string& path) {
    uint8_t head[6] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return imaging::Sniff(head, n) == imaging::Format::GIF;
}

// Takes only the size from the header; the pixels are never allocated.
struct SizeProbe : imaging::PixelSink {
    int w = 0, h = 0;
    bool Begin(int width, int height, bool) override {
        w = width;
        h = height;
        return false;
    }
    uint8_t* Row(int) override { return nullptr; }
};

// A picture file of another format as a one-frame GIF: its colours when there are at most 256
// (255 besides a see-through entry), else an optimal palette with each pixel on its nearest entry.
// Pixels less than half opaque take entry 0, in the colour the animation's first frame treats as
// transparent: the insertion gives the new frame frame 1's transparency and finds that colour there.
bool WriteIncomingAsGIF(const imaging::Image& img, const std::string& out, bool firstTransparent, uint32_t firstColour) {
    const int w = img.width, h = img.height;
    const size_t count = size_t(w) * size_t(h);
    bool anyClear = false;
    if (img.hasAlpha)
        for (size_t i = 0; i < count; ++i)
            if (img.bgra[i * 4 + 3] < 128) {
                anyClear = true;
                break;
            }
    // Entry 0 is kept for the see-through colour whenever frame 1 is transparent, so that the
    // insertion's lookup of that colour finds an entry no visible pixel uses.
    const bool reserve = anyClear || firstTransparent;
    const int first = reserve ? 1 : 0;
    std::vector<uint32_t> colours;  // 0x00BBGGRR
    std::unordered_map<uint32_t, uint8_t> index;
    std::vector<uint8_t> px(count, 0);
    bool exact = true;
    for (size_t i = 0; i < count && exact; ++i) {
        const uint8_t* p = &img.bgra[i * 4];
        if (anyClear && p[3] < 128) continue;
        const uint32_t c = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
        auto it = index.find(c);
        if (it == index.end()) {
            if (int(colours.size()) + first >= 256) {
                exact = false;
                break;
            }
            it = index.emplace(c, uint8_t(colours.size() + first)).first;
            colours.push_back(c);
        }
        px[i] = it->second;
    }
    if (!exact) {
        clsDIB dib;
        if (!dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return false;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = dib.DIBBitsPtr() + size_t(dib.BottomUp() ? y : h - 1 - y) * size_t(dib.BytesPerScanline());
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
                row[x * 4] = p[0];
                row[x * 4 + 1] = p[1];
                row[x * 4 + 2] = p[2];
                row[x * 4 + 3] = 0;
            }
        }
        clsPal pal;
        pal.CreateOptimal(dib, 256 - first, 8, -1);
        const int n = std::max(2, std::min(256 - first, int(pal.MaxCount())));
        colours.clear();
        for (int i = 0; i < n; ++i)
            colours.push_back(uint32_t(pal.rgbR(uint8_t(i))) | (uint32_t(pal.rgbG(uint8_t(i))) << 8) |
                              (uint32_t(pal.rgbB(uint8_t(i))) << 16));
        std::unordered_map<uint32_t, uint8_t> nearest;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &img.bgra[i * 4];
            if (anyClear && p[3] < 128) {
                px[i] = 0;
                continue;
            }
            const uint32_t c = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                const int k = std::max(0, int(pal.NearestPaletteIndex(p[2], p[1], p[0])));
                it = nearest.emplace(c, uint8_t(std::min(k, n - 1) + first)).first;
            }
            px[i] = it->second;
        }
    }
    if (reserve) colours.insert(colours.begin(), firstTransparent ? firstColour : 0xFFFFFF);
    while (colours.size() < 2) colours.push_back(0);

    clsGIF g;
    g.BgdChangeSize(int16_t(w), int16_t(h));
    if (!g.FrameInsertBlank(1, w, h)) return false;
    g.LocalPaletteUsed(1, true);
    g.LocalPaletteEntries(1, int16_t(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
        g.LocalPaletteR_G_B_Change(1, int(i), int16_t(colours[i] & 0xFF), int16_t((colours[i] >> 8) & 0xFF),
                                   int16_t((colours[i] >> 16) & 0xFF));
    g.FrameUseTransparentColor(1, anyClear);
    g.FrameTransparentColorIndex(1, 0);
    clsDIB* dib = g.FrameDIBXOR(1);
    if (!dib || dib->DIBWidth() != w || dib->DIBHeight() != h || dib->DIBbpp() != 8) return false;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib->DIBBitsPtr() + size_t(dib->BottomUp() ? y : h - 1 - y) * size_t(dib->BytesPerScanline());
        std::copy_n(&px[size_t(y) * size_t(w)], size_t(w), row);
    }
    g.UpdateLocalPalettePerLocal(1);
    // The insertion refuses files under 101 bytes, which a small picture makes: a comment of
    // blanks pads it (only the image is taken).
    return g.Save(out, 0, std::string(101, ' '));
}

}  // namespace

bool frmOrvikGIFani::LoadIncomingImage(const std::string& inPath) {
    picNoAutoRedraw.Cls();
    InstallGIFIntoImaging();
    SizeProbe probe;
    imaging::DecodeFileInto(inPath, probe);
    if (probe.w == 0 && probe.h == 0) {
        // Nothing the picture loader reads (not only a decoder that raised): say so.
        forms::MsgBox(inPath + kCrLf + kCrLf + "Failed to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return false;
    }
    const int w = probe.w, h = probe.h;
    if (w <= 0 || h <= 0) {
        forms::MsgBox(basic::kNoImageText, forms::vbOKOnly, BoxTitle);
        return false;
    }
    if (int64_t(w) * int64_t(h) > 3000000) {
        forms::MsgBox(basic::kTooLargeText, forms::vbOKOnly, BoxTitle);
        return false;
    }
    if (w > 640 || h > 480) {
        if (forms::MsgBox("Incoming image at " + std::to_string(w) + " x " + std::to_string(h) + kCrLf +
                              "appears to be too large.  Proceed still?" + kCrLf,
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return false;
    }
    return true;
}

std::string frmOrvikGIFani::ChooseIncomingFrame() {
    std::string name;
    const std::string path = basOrvikMain::CommonDialog.ShowOpen(this, name, kFilter, 0, -1);
    if (path.empty()) return {};
    if (!LoadIncomingImage(path)) return {};
    if (IsGIFFile(path)) return path;
    // Other formats come in through a one-frame GIF work file.
    imaging::Image img;
    const std::string work = basOrvikMain::TempFolder + "tmpIncomingFrame.gif";
    const bool firstTransparent = cGIF->FramesCount() > 0 && cGIF->FrameUseTransparentColor(1);
    if (!imaging::DecodeFile(path, img) || img.Empty() ||
        !WriteIncomingAsGIF(img, work, firstTransparent, firstTransparent ? cGIF->FrameTransparentColor(1) : 0)) {
        basOrvikMain::DeleteWorkFile(work);
        forms::MsgBox(path + kCrLf + kCrLf + "Failed to load this file." + kCrLf, forms::vbOKOnly, BoxTitle);
        return {};
    }
    return work;
}

namespace {
bool FirstFrameQuestion() {
    return forms::MsgBox("Replacing first frame might affect backgound width and height, thus" + kCrLf +
                             "possibly affecting subsequent frame(s).  (i)  If the size of new first frame" + kCrLf +
                             "is greater, screen size will be enlarged and (ii) The [left, top] value of" + kCrLf +
                             "first frame is set to [0, 0] automatically." + kCrLf + kCrLf + "Proceed still?",
                         forms::vbYesNo | forms::vbQuestion, frmOrvikGIFani::BoxTitle) == forms::vbYes;
}

bool AtFrameLimit(forms::ComboBox& cboFrame) {
    if (cboFrame.ListCount() < clsGIF::MaxGIFFrames) return false;
    forms::MsgBox("Will exceed max number of frames allowed; " + std::to_string(clsGIF::MaxGIFFrames) + " being the limit.",
                  forms::vbOKOnly, frmOrvikGIFani::BoxTitle);
    return true;
}
}  // namespace

void frmOrvikGIFani::ReplaceFrame() {
    const int k = cboFrame.ListIndex() + 1;
    if (k < 1) return;
    if (k == 1 && !FirstFrameQuestion()) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    SaveFramePosition();
    const bool ok = cGIF->FrameReplaceImage(file, k);
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        if (k == 1) RebuildBackgrounds();
        AfterSeriesOperation();
        RestoreFramePosition();
    } else {
        forms::MsgBox("Failed to replace an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

void frmOrvikGIFani::LoadFrameBefore() {
    if (AtFrameLimit(cboFrame)) return;
    const int k = cboFrame.ListIndex() + 1;
    if (k < 1) return;
    if (k == 1 && !FirstFrameQuestion()) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    const bool ok = cGIF->FrameInsertImage(file, k);
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        ++FrameCountCache;
        if (k == 1) RebuildBackgrounds();
        AfterSeriesOperation();
    } else {
        forms::MsgBox("Failed to insert an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

void frmOrvikGIFani::LoadFrameAfter() {
    if (AtFrameLimit(cboFrame)) return;
    const int k = cboFrame.ListIndex() + 1;
    if (k < 1) return;
    const std::string file = ChooseIncomingFrame();
    if (file.empty()) return;
    const bool ok = cGIF->FrameInsertImage(file, k + 1);
    basOrvikMain::DeleteWorkFile(basOrvikMain::TempFolder + "tmpIncomingFrame.gif");
    if (ok) {
        ++FrameCountCache;
        AfterSeriesOperation();
        cboFrame.SetListIndex(cboFrame.ListIndex() + 1);
    } else {
        forms::MsgBox("Failed to insert an image frame.", forms::vbOKOnly, BoxTitle);
    }
}

void frmOrvikGIFani::RunEditSettingDialog() {
    if (WindowBusy) return;
    basOrvikMain::CloseFloatingForms();
    SaveFramePosition();
    basOrvikMain::DialogText = std::to_string(cboFrame.ListIndex() + 1);
    // A dialog that never answers counts as aborted.
    basOrvikMain::DialogCancelled = -1;
    ShowAnimationDialog("frmOrvikGIFaniEditSetting");
    if (basOrvikMain::DialogCancelled != 0) return;
    FillFrameDataList();
    AfterSeriesOperation();
    RestoreFramePosition();
}

void frmOrvikGIFani::RunEditImageDialog() {
    if (WindowBusy) return;
    WindowBusy = -1;
    FrameEditRequest request{.frame = cboFrame.ListIndex() + 1,
                             .fileName = basOrvikMain::GetPathPart(CurrentFilePath, 5)};
    {
        forms::BusyPointer busy;
        basOrvikMain::CloseFloatingForms();
        SaveFramePosition();
        ShowAnimationDialog("frmOrvikGIFaniEditImage", request);
    }
    forms::DoEvents();
    WindowBusy = 0;
    if (request.framesChanged) {
        FillFrameDataList();
        AfterSeriesOperation();
        RestoreFramePosition();
        SnapshotPalettes();
        AnimationChanged = -1;
        PanelChangesPending = 0;
        PaletteChangesPending = 0;
        cmdPaletteBrightenDarken[2].SetEnabled(false);
    }
    forms::DoEvents();
}
