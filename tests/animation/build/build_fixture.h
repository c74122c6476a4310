// The assembly and import windows' world: a private program and temporary folder, the windows
// shown by name as their callers show them and driven while they are up, every message box
// recorded and answered, the file dialogs answered with paths, and picture files written by
// ImageMagick and giflib.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "animation/basGIFaniWindows.h"
#include "animation/build/basGIFaniBuildWindows.h"
#include "app/animation_requests.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/codecs/gif_fixture.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/run_tool.h"
#include "tests/test_util/user_closes.h"

namespace build_test {

// The user's ways of closing a window: the title bar's close and Alt+F4 as the platform delivers
// them (the close of an Alt+F4 comes once its key is done with, at the next yield of a run), and
// the window's Exit button.
enum class CloseWay { TitleBar, AltF4, Exit };
constexpr CloseWay kCloseWays[] = {CloseWay::TitleBar, CloseWay::AltF4, CloseWay::Exit};
inline const char* NameOf(CloseWay way) {
    return way == CloseWay::TitleBar ? "title bar" : way == CloseWay::AltF4 ? "Alt+F4" : "Exit";
}
inline void CloseBy(CloseWay way, forms::Form& w, forms::CommandButton& exit) {
    if (way == CloseWay::TitleBar) testutil::CloseFromTitleBar(w);
    else if (way == CloseWay::AltF4) testutil::AltF4(w);
    else exit.DoClick();
}

struct Box {
    std::string prompt, title;
    int flags;
};

struct WindowTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_build_"};
    testutil::Restore keep;
    std::vector<Box> boxes;
    // Answers each message box: Yes (or OK) unless told otherwise.
    std::function<int(const Box&)> answer = [](const Box&) { return forms::vbYes; };
    // Paths the file dialogs answer with, in turn; none left: cancelled.
    std::vector<std::string> dialogPaths;
    std::vector<forms::DialogRequest> requests;
    // Runs on each modal form once it is shown.
    std::function<void(forms::Form&)> drive;

    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        keep.Set(basOrvikMain::ProgramFolder, work.dir);
        keep.Set(basOrvikMain::TempFolder, work.dir);
        for (std::string* s : {&basOrvikMain::NewGIFTempFile})
            keep.Keep(*s);
        keep.Keep(basOrvikMain::GDIplusAvailable);
        keep.Keep(basOrvikMain::ZlibUsable);
        keep.Keep(clsGIF::MessageSink);
        keep.Keep(clsCurANI::MessageSink);
        // The codecs' own messages reach the box hook as they do in the program.
        auto sink = [](const std::string& text, const std::string& title, int32_t flags) {
            forms::MsgBox(text, int(flags), title);
        };
        clsGIF::MessageSink = sink;
        clsCurANI::MessageSink = sink;
        InstallGIFIntoImaging();
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back({prompt, title, flags});
            return answer(boxes.back());
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            forms::DialogAnswer a;
            a.Cancel = dialogPaths.empty() || r.Attempt > 0;
            if (!a.Cancel) {
                a.Paths = {dialogPaths.front()};
                dialogPaths.erase(dialogPaths.begin());
            }
            return a;
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            if (drive) drive(f);
        });
        basGIFaniWindows::RegisterAnimationWindows();
        basGIFaniBuildWindows::RegisterBuildWindows();
    }

    void TearDown() override {
        forms::UnloadAll();
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        keep.Now();
    }

    // The names of the modal forms the window showed in turn (a data summary).
    std::vector<std::string> opened;
    // Shows the window by name as the menus do and runs check on it while it is up; the window
    // is closed from its title bar afterwards when still loaded.
    template <class W>
    void Show(const std::string& name, const std::function<void(W&)>& check) {
        bool shown = false;
        drive = [&](forms::Form& f) {
            auto* w = dynamic_cast<W*>(&f);
            // Only the window itself; forms it shows in turn are noted, not driven.
            if (!w || shown) {
                opened.push_back(f.Name);
                return;
            }
            shown = true;
            check(*w);
            if (w->Loaded()) w->UserClose();
        };
        using Request = std::remove_pointer_t<decltype(W::Request)>;
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<Request>(name, RequestOf(static_cast<Request*>(nullptr))));
        drive = nullptr;
        EXPECT_TRUE(shown) << name;
    }
    // What the windows are shown with, and what they answered (kept from one show to the next).
    NewAnimationRequest made;
    ImportRequest import;
    NewAnimationRequest& RequestOf(NewAnimationRequest*) { return made; }
    ImportRequest& RequestOf(ImportRequest*) { return import; }

    bool Shown(const std::string& prompt) const {
        for (const Box& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }
    // The box whose text starts with head, or nullptr.
    const Box* Starting(const std::string& head) const {
        for (const Box& b : boxes)
            if (b.prompt.compare(0, head.size(), head) == 0) return &b;
        return nullptr;
    }
    std::string Prompts() const {
        std::string s;
        for (const Box& b : boxes) s += "[" + b.prompt + "] ";
        return s;
    }

    // A picture file written by ImageMagick (an independent writer) from its own arguments.
    std::string Magick(const std::string& name, const std::vector<std::string>& args) {
        const std::string path = work.dir + name;
        std::vector<std::string> argv = {"convert"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(path);
        EXPECT_EQ(testutil::RunTool(argv), 0) << name;
        return path;
    }
    // A plain picture of one colour ("red", "#102030").
    std::string Plain(const std::string& name, int w, int h, const std::string& colour) {
        return Magick(name, {"-size", std::to_string(w) + "x" + std::to_string(h), "xc:" + colour});
    }
    std::string WriteGif(const std::string& name, const giffx::GLAnim& a) {
        const std::string path = work.dir + name;
        EXPECT_TRUE(giffx::WriteWithGiflib(path, a)) << path;
        return path;
    }
    // The colour of pixel (x, y) of frame f as giflib reads the file: the frame's own table, else
    // the global one.
    static giffx::RGB ColourAt(const giffx::GLAnim& a, int f, int x, int y) {
        const giffx::GLFrame& fr = a.frames[size_t(f)];
        const std::vector<giffx::RGB>& table = fr.local.empty() ? a.global : fr.local;
        const uint8_t i = fr.px[size_t(y) * fr.w + x];
        return i < table.size() ? table[i] : giffx::RGB{1, 2, 3};
    }
};

inline bool Near(const giffx::RGB& c, int r, int g, int b, int slack = 8) {
    return std::abs(c.r - r) <= slack && std::abs(c.g - g) <= slack && std::abs(c.b - b) <= slack;
}

}  // namespace build_test
