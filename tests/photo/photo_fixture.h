// The digital-photo window's test world: the window test's world
// (tests/test_util/answered_window_test.h) with a recording clipboard, and camera photos made with
// ImageMagick and given their EXIF data by exiftool, which also reads them back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "photo/basPhotoWindows.h"
#include "photo/frmOrvikDigiPhoto.h"
#include "platform/imaging/clipboard.h"
#include "tests/test_util/answered_window_test.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/run_tool.h"

namespace photo_test {

using Box = testutil::Box;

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

struct PhotoTest : testutil::AnsweredWindowTest {
    PhotoTest() : AnsweredWindowTest("orvik_photo_") {}

    TextClipboard clipboard;
    std::string photos;  // a folder of photos, ending in "/"

    void SetUp() override {
        AnsweredWindowTest::SetUp();
        imaging::ClipboardService* saved = imaging::Clipboard();
        keep.Then([saved] { imaging::SetClipboard(saved); });
        imaging::SetClipboard(&clipboard);
        photos = work.dir + "photos/";
        std::filesystem::create_directories(photos);
        basPhotoWindows::RegisterPhotoWindows();
    }

    // A JPEG of w x h in one colour; with a stamp, the camera's EXIF data (shooting time, make,
    // image size), as exiftool writes it (the values as given: a blank stamp stays blank).
    std::string Photo(const std::string& name, int w, int h, const std::string& stamp, const std::string& colour = "red",
                      const std::string& folder = "") {
        const std::string path = (folder.empty() ? photos : folder) + name;
        EXPECT_EQ(testutil::RunTool({"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "xc:" + colour,
                                     "jpg:" + path}),
                  0);
        if (!stamp.empty()) {
            EXPECT_EQ(testutil::RunTool({"exiftool", "-q", "-n", "-overwrite_original", "-DateTimeOriginal=" + stamp,
                                         "-Make=Orvik", "-Model=Test Camera", "-ExifImageWidth=" + std::to_string(w),
                                         "-ExifImageHeight=" + std::to_string(h), path}),
                      0);
        }
        return path;
    }

    // Shows the window through the registry in a mode; drive runs while it is up.
    void Show(int16_t mode, const std::function<void(frmOrvikDigiPhoto&)>& drive, const std::string& file = "") {
        request = DigiPhotoRequest{.mode = DigiPhotoMode(mode), .photo = file};
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& w = dynamic_cast<frmOrvikDigiPhoto&>(f);
            ++shown;
            test_keep_up::KeepUp(w.Widget(), "frmOrvikDigiPhoto_" + std::to_string(mode));
            drive(w);
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", request));
        forms::SetModalFormHook(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikDigiPhoto>());
    }

    // What the last Show asked and was answered.
    DigiPhotoRequest request;

    static std::vector<std::string> Items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
};

}  // namespace photo_test
