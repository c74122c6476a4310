// Shared by the start-up, instance, dialog and report tests: a private settings folder, a
// channel of this test program's own, the start-up hooks reset, message boxes recorded; what a
// start installs for the program (windows, sinks, factories) is taken away again.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/basOrvikDialogExHook.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "mainwin/basOrvikMain_start.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/win/instance.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace starttest {

struct Box {
    std::string prompt, title;
    int flags = 0;
};

// The settings folder of the whole test program (children get their own through the same
// variable).
inline const std::string& ConfigHome() {
    static testutil::WorkFolder folder("orvik_mainwin_cfg");
    static const bool set = [] {
        setenv("XDG_CONFIG_HOME", folder.dir.c_str(), 1);
        return true;
    }();
    (void)set;
    return folder.dir;
}

inline std::string UniqueChannel(const std::string& tag) {
    static int n = 0;
    return "orvik-test-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class StartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigHome();
        testutil::KeepNamedWindows(kept);
        kept.Keep(clsGIF::MessageSink);
        kept.Keep(clsPNG::MessageSink);
        kept.Keep(clsCurANI::MessageSink);
        // Nothing is installed in these before a start.
        kept.Then([] {
            basOrvikMDIPublic::SetPaintWindowFactory(nullptr);
            basOrvikDialogExHook::SetPreviewPanelProvider(nullptr);
        });
        win::SetInstanceChannelName(UniqueChannel("start"));
        basOrvikMain::StartupWait = [](int) {};
        basOrvikMain::StartupStep = nullptr;
        basOrvikMain::WindowsFolderProbe = nullptr;
        basOrvikMain::SystemFolderProbe = nullptr;
        basOrvikMain::SetCommandLineText("");
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return answer ? answer(p) : forms::vbOK;
        });
    }
    void TearDown() override {
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        basOrvikMain::StartupWait = nullptr;
        basOrvikMain::StartupStep = nullptr;
        basOrvikMain::WindowsFolderProbe = nullptr;
        basOrvikMain::SystemFolderProbe = nullptr;
        basOrvikMain::EndProgram();
        basOrvikMain::SplashShowing = 0;
        basOrvikMain::SetCommandLineText("");
        win::SetInstanceChannelName("");
        kept.Now();
    }
    std::vector<Box> boxes;
    std::function<int(const std::string&)> answer;
    testutil::Restore kept;
};

}  // namespace starttest
