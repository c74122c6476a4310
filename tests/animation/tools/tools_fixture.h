// The world of the palette tools and information dialogs: a private temporary and program folder,
// fixture animations written by giflib and read back by it, every message box recorded and
// answered, the common dialogs answered, and the dialog under test driven while it is shown
// modally. Everything the tests change in the process comes back at their end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/codecs/gif_fixture.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace tools_fx {

using giffx::GLAnim;
using giffx::GLFrame;
using giffx::RGB;
namespace fs = std::filesystem;

struct ShownBox {
    std::string prompt, title;
    int flags;
};

// A frame of w x h filled with index fill, a 2-pixel border of index border.
inline GLFrame Filled(int w, int h, uint8_t fill, uint8_t border) {
    GLFrame f;
    f.w = w;
    f.h = h;
    f.delay = 10;
    f.px.assign(size_t(w) * h, fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) f.px[size_t(y) * w + x] = border;
    return f;
}

// n colours spread over the cube, distinct from one another, as a table giflib can write: padded
// with black to a power of two.
inline std::vector<RGB> Spread(int n, int seed = 0) {
    std::vector<RGB> t;
    for (int i = 0; i < n; ++i)
        t.push_back(RGB{uint8_t((i * 37 + seed * 11) & 0xFF), uint8_t((i * 91 + 40 + seed * 7) & 0xFF),
                        uint8_t((i * 151 + 80 + seed * 3) & 0xFF)});
    size_t size = 2;
    while (size < t.size()) size *= 2;
    t.resize(size, RGB{});
    return t;
}

// n frames of 40 x 30 on a 16-colour global table; frame k holds index k % 16 with a border of 15.
inline GLAnim GlobalFrames(int n) {
    GLAnim a;
    a.w = 40;
    a.h = 30;
    a.loops = 0;
    a.global = Spread(16);
    for (int k = 0; k < n; ++k) {
        GLFrame f = Filled(40, 30, uint8_t(k % 15), 15);
        f.delay = 10 + k;
        a.frames.push_back(std::move(f));
    }
    return a;
}

// Frames with their own 64-colour tables of other colours, each using every entry.
inline GLAnim LocalFrames(int n, int colours = 64) {
    GLAnim a;
    a.w = 32;
    a.h = 32;
    a.loops = 0;
    for (int k = 0; k < n; ++k) {
        GLFrame f;
        f.w = 32;
        f.h = 32;
        f.delay = 5;
        f.local = Spread(colours, k + 1);
        f.px.resize(32 * 32);
        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t(i % size_t(colours));
        a.frames.push_back(std::move(f));
    }
    return a;
}

struct ToolsTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_tools_"};
    testutil::Restore keep;
    std::vector<ShownBox> boxes;
    // The answer to each box (Yes by default).
    std::function<int(const ShownBox&)> answer = [](const ShownBox&) { return forms::vbYes; };
    // Answers each common dialog; by default cancels it.
    std::function<forms::DialogAnswer(const forms::DialogRequest&)> dialog = [](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    };
    // Runs while a modal form is shown (the dialog under test); afterwards it is hidden.
    std::function<void(forms::Form&)> drive;

    void SetUp() override {
        using namespace basOrvikMain;
        keep.Set(ProgramFolder, work.dir);
        keep.Set(TempFolder, work.dir);
        keep.Set(NewGIFTempFile, std::string());
        keep.Keep(clsGIF::MessageSink);
        testutil::KeepNamedWindows(keep);
        keep.Then([] {
            forms::UnloadAll();
            forms::SetMsgBoxHook(nullptr);
            forms::SetModalFormHook(nullptr);
            forms::SetCommonDialogHook(nullptr);
            forms::Screen::SetMousePointer(forms::vbDefault);
        });
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back({prompt, title, flags});
            return answer(boxes.back());
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) { return dialog(r); });
        clsGIF::MessageSink = [](const std::string& text, const std::string& title, int32_t flags) {
            forms::MsgBox(text, int(flags), title);
        };
        forms::SetModalFormHook([this](forms::Form& f) {
            if (drive) drive(f);
        });
    }

    void TearDown() override { keep.Now(); }

    std::string Write(const std::string& name, const GLAnim& a) {
        const std::string path = work.dir + name;
        EXPECT_TRUE(giffx::WriteWithGiflib(path, a)) << path;
        return path;
    }
    static GLAnim Read(const std::string& path) {
        GLAnim a;
        EXPECT_TRUE(giffx::ReadWithGiflib(path, a)) << path;
        return a;
    }

    bool Shown(const std::string& prompt) const {
        for (const ShownBox& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }
    bool ShownStarting(const std::string& start) const {
        for (const ShownBox& b : boxes)
            if (b.prompt.rfind(start, 0) == 0) return true;
        return false;
    }

    // The colour dialog answers c (red in the low byte); other dialogs are cancelled.
    void ColourAnswer(uint32_t c) {
        dialog = [c](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Cancel = r.Kind != forms::DialogKind::Color;
            a.Color = c;
            return a;
        };
    }

    // Shows form modally with the exchange state as the animation window sets it and runs check
    // while it is up.
    template <class F>
    void ShowDriven(F& form, const std::function<void(F&)>& check) {
        drive = [&](forms::Form& f) {
            if (&f == &form) check(form);
        };
        form.Show(forms::Modal);
        drive = nullptr;
    }
};

// The colours a decoded frame shows, row by row, through the table giflib read for it.
inline std::vector<RGB> FrameColours(const GLAnim& a, size_t frame) {
    const GLFrame& f = a.frames[frame];
    const std::vector<RGB>& table = f.local.empty() ? a.global : f.local;
    std::vector<RGB> out;
    for (uint8_t i : f.px) out.push_back(i < table.size() ? table[i] : RGB{});
    return out;
}

}  // namespace tools_fx
