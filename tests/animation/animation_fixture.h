// The animation window's world: a private program and temporary folder, fixture animations written
// by giflib, every message box recorded with its title and answered, the common dialogs answered,
// and the window opened as its callers open it, driven while it is shown modally.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/codecs/gif_fixture.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"

namespace anim_test {

using giffx::GLAnim;
using giffx::GLFrame;
using giffx::RGB;

struct Box {
    std::string prompt, title;
    int flags;
};

// n frames of w x h on a 16-colour global table; frame k (0-based) is filled with index k % 16 and
// has a 2-pixel border of index 15, delay 10 + k and disposal k % 4.
inline GLAnim Frames(int n, int w = 40, int h = 30) {
    GLAnim a;
    a.w = w;
    a.h = h;
    a.loops = 0;
    for (int i = 0; i < 16; ++i) a.global.push_back(RGB{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)});
    for (int k = 0; k < n; ++k) {
        GLFrame f;
        f.w = w;
        f.h = h;
        f.delay = 10 + k;
        f.disposal = k % 4;
        f.px.assign(size_t(w) * h, uint8_t(k % 16));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) f.px[size_t(y) * w + x] = 15;
        a.frames.push_back(std::move(f));
    }
    return a;
}

struct AnimationTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_anim_"};
    std::vector<Box> boxes;  // every message box, in order
    std::function<int(const std::string&)> answer = [](const std::string&) { return forms::vbYes; };
    // Answers each common dialog; by default cancels it.
    std::function<forms::DialogAnswer(const forms::DialogRequest&)> dialog = [](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    };
    // Runs while the animation window is shown modally; the window is closed from its close box
    // afterwards when it is still loaded, its questions answered Yes and left out of boxes.
    std::function<void(frmOrvikGIFani&)> drive;
    // Other modal forms (the window's dialogs) go here.
    std::function<void(forms::Form&)> otherModal;

    // The window registry comes back as the test found it; a window asked for but not
    // registered fails the test.
    testutil::Restore keepWindows;

    void SetUp() override {
        testutil::KeepNamedWindows(keepWindows);
        basOrvikMain::ProgramFolder = work.dir;
        basOrvikMain::TempFolder = work.dir;
        basOrvikMain::NewGIFTempFile.clear();
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back({prompt, title, flags});
            return answer(prompt);
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) { return dialog(r); });
        // The codec's own messages reach the box hook as they do in the program.
        clsGIF::MessageSink = [](const std::string& text, const std::string& title, int32_t flags) {
            forms::MsgBox(text, int(flags), title);
        };
        forms::SetModalFormHook([this](forms::Form& f) {
            if (auto* w = dynamic_cast<frmOrvikGIFani*>(&f)) {
                if (drive) drive(*w);
                // The fixture's own closing: its questions are answered Yes and not recorded.
                if (w->Loaded()) {
                    const std::vector<Box> kept = boxes;
                    auto keptAnswer = answer;
                    answer = [](const std::string&) { return forms::vbYes; };
                    if (!w->UserClose() && w->Loaded()) forms::Unload(*w);
                    boxes = kept;
                    answer = keptAnswer;
                }
                return;
            }
            if (otherModal) otherModal(f);
        });
    }

    void TearDown() override {
        forms::UnloadAll();
        clsGIF::MessageSink = nullptr;
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        keepWindows.Now();
    }

    std::string Write(const std::string& name, const GLAnim& a) {
        const std::string path = work.dir + name;
        EXPECT_TRUE(giffx::WriteWithGiflib(path, a)) << path;
        return path;
    }

    // Opens the window on a file as the main window and the documents do (title "" for a user's
    // file, "Untitled_..." for a work file) and runs check while it is shown.
    // The answer stays in opening.
    void Open(const std::string& path, const std::function<void(frmOrvikGIFani&)>& check,
              const std::string& title = "") {
        opening = AnimationOpening{.path = path, .title = title};
        drive = check;
        frmOrvikGIFani::Open(opening);
        drive = nullptr;
    }
    AnimationOpening opening;

    bool Shown(const std::string& prompt) const {
        for (const Box& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }
};

}  // namespace anim_test
