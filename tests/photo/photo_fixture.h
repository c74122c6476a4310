// The digital-photo window's test world: a private program and temporary folder, every message box
// recorded and answered, the common dialogs answered from a queue, a recording clipboard, and camera
// photos made with ImageMagick and given their EXIF data by exiftool, which also reads them back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "photo/basPhotoWindows.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/safe_write.h"
#include "tests/test_util/files.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/run_tool.h"

namespace photo_test {

struct Box {
    std::string prompt, title;
    int flags = 0;
};

// Keeps the text put on it.
class TextClipboard : public imaging::ClipboardService {
public:
    std::string text;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return false; }
    bool GetImage(imaging::Picture&) override { return false; }
    bool SetImage(const uint8_t*, int, int) override { return false; }
    bool Clear() override {
        text.clear();
        return true;
    }
    bool SetTextAndImage(const std::string& t, const uint8_t*, int, int) override {
        text = t;
        return true;
    }
    std::string Text() override { return text; }
};

// One tag as exiftool prints it (-s3), "" when the file has none.
inline std::string Tag(const std::string& path, const std::string& tag) {
    std::string out;
    testutil::RunTool({"exiftool", "-s3", "-" + tag, path}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

struct PhotoTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_photo_"};
    testutil::Restore keep;
    std::vector<Box> boxes;
    std::function<int(const Box&)> answer = [](const Box&) { return forms::vbYes; };
    std::deque<std::string> dialogAnswers;
    std::vector<forms::DialogRequest> requests;
    TextClipboard clipboard;
    std::string photos;  // a folder of photos, ending in "/"

    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        for (auto* s : {&basOrvikMain::ProgramFolder, &basOrvikMain::TempFolder, &basOrvikMain::FileSpec,
                        &basOrvikMain::DialogText})
            keep.Keep(*s);
        keep.Keep(basOrvikMain::DialogMode);
        keep.Keep(basOrvikMain::GDIplusAvailable);
        imaging::ClipboardService* saved = imaging::Clipboard();
        keep.Then([saved] { imaging::SetClipboard(saved); });
        imaging::SetClipboard(&clipboard);
        basOrvikMain::ProgramFolder = work.dir;
        basOrvikMain::TempFolder = work.dir + "tmp/";
        basOrvikMain::GDIplusAvailable = -1;
        std::filesystem::create_directories(basOrvikMain::TempFolder);
        photos = work.dir + "photos/";
        std::filesystem::create_directories(photos);
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return answer(boxes.back());
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Cancel = true;
            if (r.Attempt > 0) return a;
            requests.push_back(r);
            if (dialogAnswers.empty()) return a;
            const std::string ans = dialogAnswers.front();
            dialogAnswers.pop_front();
            if (ans.empty()) return a;
            a.Cancel = false;
            if (r.Kind == forms::DialogKind::Folder)
                a.Folder = ans;
            else if (r.Kind == forms::DialogKind::Color)
                a.Color = uint32_t(std::stoul(ans, nullptr, 16));
            else
                a.Paths = {ans};
            return a;
        });
        basPhotoWindows::RegisterPhotoWindows();
    }

    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::UnloadAll();
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        imaging::SetWriteFailureForTests(nullptr);
        keep.Now();
    }

    // A JPEG of w x h in one colour; with a stamp, the camera's EXIF data (shooting time, make,
    // image size), as exiftool writes it.
    std::string Photo(const std::string& name, int w, int h, const std::string& stamp, const std::string& colour = "red",
                      const std::string& folder = "") {
        const std::string path = (folder.empty() ? photos : folder) + name;
        EXPECT_EQ(testutil::RunTool({"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "xc:" + colour,
                                     "jpg:" + path}),
                  0);
        if (!stamp.empty())
            EXPECT_EQ(testutil::RunTool({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + stamp,
                                         "-Make=Orvik", "-Model=Test Camera", "-ExifImageWidth=" + std::to_string(w),
                                         "-ExifImageHeight=" + std::to_string(h), path}),
                      0);
        return path;
    }

    // Shows the window through the registry in a mode; drive runs while it is up.
    void Show(int16_t mode, const std::function<void(frmOrvikDigiPhoto&)>& drive, const std::string& file = "") {
        basOrvikMain::DialogMode = mode;
        basOrvikMain::FileSpec = file;
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& w = dynamic_cast<frmOrvikDigiPhoto&>(f);
            ++shown;
            test_keep_up::KeepUp(w.Widget(), "frmOrvikDigiPhoto_" + std::to_string(mode));
            drive(w);
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow("frmOrvikDigiPhoto"));
        forms::SetModalFormHook(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikDigiPhoto>());
    }

    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().prompt; }
    static std::vector<std::string> Items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
};

}  // namespace photo_test
