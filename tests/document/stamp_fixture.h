// The brush, pattern and stamp dialog's world: the frame's hidden boxes at the main window's
// sizes, a folder of BMP files written here byte by byte (not by our codecs), the dialog driven
// through the modal-form hook, and every message box recorded with its title and flags.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "document/frmOrvikStampOrBrush.h"
#include "tests/document/document_fixture.h"

namespace stamp_test {

// The colour of pixel (x, y) of a fixture image, 0x00BBGGRR.
using PixelFn = std::function<uint32_t(int x, int y)>;
using Pic = IMainFrame::ToolPicture;

// A 24-bit bottom-up BMP file of w x h pixels.
inline void WriteBMP24(const std::string& path, int w, int h, const PixelFn& px) {
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    const uint32_t size = 54 + stride * uint32_t(h);
    std::vector<uint8_t> b(size, 0);
    auto put16 = [&](size_t at, uint32_t v) { b[at] = v & 0xFF; b[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, stride * uint32_t(h));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b.data() + 54 + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = px(x, y);
            row[x * 3] = (c >> 16) & 0xFF;  // blue
            row[x * 3 + 1] = (c >> 8) & 0xFF;
            row[x * 3 + 2] = c & 0xFF;  // red
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Distinct, never white colours: each pixel tells where it came from.
inline uint32_t Gradient(int x, int y) { return uint32_t((x * 5) & 0xFF) | uint32_t((y * 7) & 0xFF) << 8 | 0x400000; }

inline uint32_t At(forms::PictureBox& box, int x, int y) { return gdi::GetPixel(box.hDC(), x, y) & 0xFFFFFF; }

struct Box {
    std::string prompt, title;
    int flags;
};

struct StampTest : doc_test::DocumentTest {
    std::string folder;  // the BMP files, without a trailing "/"
    std::vector<Box> shown;
    std::function<void(frmOrvikStampOrBrush&)> drive;
    int dialogsShown = 0;
    // What the dialog was asked and answered the last time it closed.
    StampOrBrushRequest answered;

    void SetUp() override {
        DocumentTest::SetUp();
        folder = work.dir + "brushes";
        std::filesystem::create_directories(folder);
        // The main window's boxes: 32 x 32 for the brush and pattern, 96 x 96 for the stamp.
        for (Pic p : {Pic::CustomBrush, Pic::CustomBrushMask, Pic::CustomPattern}) Size(FramePicture(p), 32);
        for (Pic p : {Pic::Stamp, Pic::StampMask}) Size(FramePicture(p), 96);
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back(prompt);
            shown.push_back({prompt, title, flags});
            return answer(prompt);
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            auto* dlg = dynamic_cast<frmOrvikStampOrBrush*>(&f);
            if (!dlg) return;
            ++dialogsShown;
            if (drive) drive(*dlg);
            if (dlg->Loaded()) dlg->cmdAbort.DoClick();
            if (dlg->Request) answered = *dlg->Request;
        });
        Remember(basINI::KeyLastFolderCustomBrush, folder);
        Remember(basINI::KeyLastFolderCustomPattern, folder);
        Remember(basINI::KeyLastFolderStamp, folder);
    }

    static void Size(forms::PictureBox& b, int n) {
        b.SetScaleMode(forms::vbPixels);
        b.ResizeInnerPixels(n, n);
        b.SetPicture({});
        gdi::PatBlt(b.hDC(), 0, 0, n, n, gdi::WHITENESS);
    }

    static void Remember(const char* key, const std::string& value) {
        basINI::WriteINI(basINI::SectionLastFolder, key, value, basINI::SettingsFileSpec());
    }
    static std::string Remembered(const char* key) {
        return basINI::ReadINI(basINI::SectionLastFolder, key, "<none>", basINI::SettingsFileSpec());
    }

    std::string Bmp(const std::string& name, int w, int h, const PixelFn& px = Gradient) {
        WriteBMP24(folder + "/" + name, w, h, px);
        return folder + "/" + name;
    }

    // Shows the dialog in a mode as its callers do; check runs while it is up.
    // The request carries a stale answer, which the dialog must not leave standing.
    void Show(StampOrBrushMode mode, const std::function<void(frmOrvikStampOrBrush&)>& check) {
        StampOrBrushRequest request;
        request.mode = mode;
        request.applied = true;
        drive = check;
        frmOrvikStampOrBrush& dlg = forms::Default<frmOrvikStampOrBrush>();
        dlg.Request = &request;
        dlg.Show(forms::Modal);
        if (dlg.Loaded()) dlg.Unload();
        dlg.Request = nullptr;
        answered = request;
        drive = nullptr;
    }

    // A click on the file as the user makes it (a second click on the chosen file loads it again).
    static void ClickFile(frmOrvikStampOrBrush& dlg, const std::string& name) {
        dlg.FilList.Refresh();
        for (int i = 0; i < dlg.FilList.ListCount(); ++i) {
            if (dlg.FilList.List(i) != name) continue;
            if (dlg.FilList.ListIndex() == i) dlg.FilList.SetListIndex(-1);
            dlg.FilList.ClickItem(i);
            return;
        }
        ADD_FAILURE() << name << " is not listed in " << dlg.FilList.Path();
    }

    static void RightClick(forms::PictureBox& box, int x, int y, int button = forms::vbRightButton) {
        box.MouseUp.Raise(button, 0, float(x), float(y));
    }

    bool ShownBox(const std::string& text) const {
        for (const auto& b : shown)
            if (b.prompt == text) return true;
        return false;
    }
};

}  // namespace stamp_test
