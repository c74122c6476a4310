// The world of a window test: a private program folder with its temporary folder, every message
// box recorded and answered, the common dialogs answered from a queue, the named windows and the
// exchange state put back afterwards. A fixture of a folder derives from it and adds its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace testutil {

struct Box {
    std::string prompt, title;
    int flags = 0;
};

struct AnsweredWindowTest : ::testing::Test {
    explicit AnsweredWindowTest(const std::string& tag) : work(tag) {}

    WorkFolder work;
    Restore keep;
    std::vector<Box> boxes;
    std::function<int(const Box&)> answer = [](const Box&) { return forms::vbYes; };
    // Answers of the common dialogs in turn: a path or a folder, a colour in hex digits, or "" to
    // cancel; the requests are kept.
    std::deque<std::string> dialogAnswers;
    std::vector<forms::DialogRequest> requests;

    void SetUp() override {
        KeepNamedWindows(keep);
        for (auto* s : {&basOrvikMain::ProgramFolder, &basOrvikMain::TempFolder})
            keep.Keep(*s);
        keep.Keep(basOrvikMain::GDIplusAvailable);
        basOrvikMain::ProgramFolder = work.dir;
        basOrvikMain::TempFolder = work.dir + "tmp/";
        std::filesystem::create_directories(basOrvikMain::TempFolder);
        basOrvikMain::GDIplusAvailable = -1;
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return answer(boxes.back());
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Cancel = true;
            // A refused answer is not given again.
            if (r.Attempt > 0) return a;
            requests.push_back(r);
            if (dialogAnswers.empty()) return a;
            const std::string given = dialogAnswers.front();
            dialogAnswers.pop_front();
            if (given.empty()) return a;
            a.Cancel = false;
            if (r.Kind == forms::DialogKind::Folder)
                a.Folder = given;
            else if (r.Kind == forms::DialogKind::Color)
                a.Color = uint32_t(std::stoul(given, nullptr, 16));
            else
                a.Paths = {given};
            return a;
        });
    }

    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::UnloadAll();
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        imaging::SetWriteFailureForTests(nullptr);
        keep.Now();
    }

    // The prompt of the last box, "" when none was shown.
    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().prompt; }
};

}  // namespace testutil
