// The auto-generate window as its user drives it: opened by name through the registry as the
// menus open it, every message box recorded and answered, the Open and Save dialogs answered
// from a queue of paths, base files written by giflib, and the test player driven while shown.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "animation/auto/basGIFaniAutoWindows.h"
#include "animation/basGIFaniWindows.h"
#include "animation/auto/frmOrvikGIFaniAuto.h"
#include "animation/auto/frmOrvikGIFaniTestAuto.h"
#include "app/basOrvikNamedWindows.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/animation/auto/auto_fixture.h"
#include "tests/test_util/named_windows.h"

namespace auto_test {

struct Box {
    std::string prompt, title;
    int flags;
};

struct AutoWindowTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_auto_window_"};
    testutil::Restore restore;
    std::vector<Box> boxes;
    // The answer to each message box; Yes by default.
    std::function<int(const std::string&)> answer = [](const std::string&) { return forms::vbYes; };
    // The paths the file dialogs answer, in order; an empty one (or none left) cancels.
    std::deque<std::string> paths;
    std::vector<forms::DialogRequest> requests;
    std::function<void(frmOrvikGIFaniAuto&)> drive;
    std::function<void(frmOrvikGIFaniTestAuto&)> player;

    void SetUp() override {
        restore.Set(basOrvikMain::TempFolder, work.dir);
        restore.Set(basOrvikMain::ProgramFolder, work.dir);
        restore.Keep(basOrvikMain::GDIplusAvailable);
        testutil::KeepNamedWindows(restore);
        basGIFaniWindows::RegisterAnimationWindows();
        basGIFaniAutoWindows::RegisterAutoWindows();
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back({prompt, title, flags});
            return answer(prompt);
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            forms::DialogAnswer a;
            a.Cancel = paths.empty() || paths.front().empty() || r.Attempt > 0;
            if (!paths.empty()) {
                if (!a.Cancel) a.Paths = {paths.front()};
                paths.pop_front();
            }
            return a;
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            if (auto* p = dynamic_cast<frmOrvikGIFaniTestAuto*>(&f)) {
                if (player) player(*p);
                if (p->Loaded()) forms::Unload(*p);
                return;
            }
            auto* w = dynamic_cast<frmOrvikGIFaniAuto*>(&f);
            if (!w) return;
            if (drive) drive(*w);
            if (!w->Loaded()) return;
            // The fixture's own closing: its question answered Yes and not recorded.
            const std::vector<Box> kept = boxes;
            auto keptAnswer = answer;
            answer = [](const std::string&) { return forms::vbYes; };
            w->Busy = 0;
            if (w->Loaded()) forms::Unload(*w);
            boxes = kept;
            answer = keptAnswer;
        });
    }

    void TearDown() override {
        forms::UnloadAll();
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
    }

    // Shows the window as the menus do (by name) and runs check while it is shown.
    void Show(const std::function<void(frmOrvikGIFaniAuto&)>& check) {
        drive = check;
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow("frmOrvikGIFaniAuto"));
        drive = nullptr;
    }

    std::string Write(const std::string& name, const GLAnim& a) {
        const std::string path = work.dir + name;
        EXPECT_TRUE(giffx::WriteWithGiflib(path, a)) << path;
        return path;
    }
    std::string WriteBase(const std::string& name, int W, int H, const Picture& pic, int loops = 3) {
        return Write(name, PictureGIF(W, H, pic, loops));
    }

    // A base loaded through its button and the Open dialog.
    void Load(frmOrvikGIFaniAuto& w, int index, const std::string& path) {
        paths.push_back(path);
        w.cmdLoadFile[index].DoClick();
    }
    // The effect chosen in the list, n frames.
    static void Choose(frmOrvikGIFaniAuto& w, int effect, int n = 14, int delay = 15) {
        w.cboOperation.SetListIndex(effect);
        w.cboHowMany.SetListIndex(n - 4);
        w.cboDelay.SetListIndex(delay - 1);
    }

    bool Shown(const std::string& prompt) const {
        for (const Box& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }
    bool ShownStarting(const std::string& head) const {
        for (const Box& b : boxes)
            if (b.prompt.rfind(head, 0) == 0) return true;
        return false;
    }
};

}  // namespace auto_test
