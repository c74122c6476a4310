// The hand-over commands' world: the work folder apart from the user's files, stand-ins for the
// windows shown by name that record the exchange state they were shown with and hand back what
// the real window would, and small pictures made by ImageMagick and exiftool.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/animation_requests.h"
#include "app/basOrvikNamedWindows.h"
#include "codecs/clsGIF.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace doc_test {

// The document with its protected commands reachable.
class HandOverDoc : public frmOrvikPaint {
public:
    using frmOrvikPaint::FindImageDifferences;
    using frmOrvikPaint::RunAnimationEditor;
    using frmOrvikPaint::UndoSnapshotPath;
};

// The exchange state as a window found it when it was shown (text2: the title an animation
// window was opened with).
struct Seen {
    std::string window;
    int mode = 0, flag = 0;
    std::string text{}, text2{}, spec{};
};

struct HandOverTest : DocumentTest {
    std::string temp;  // the program's work folder; the user's files stay in work.dir
    std::vector<std::string> titles;
    std::vector<Seen> seen;
    std::vector<std::string> registered;

    void SetUp() override {
        DocumentTest::SetUp();
        temp = work.dir + "temp/";
        std::filesystem::create_directory(temp);
        basOrvikMain::TempFolder = temp;
        basOrvikMDIPublic::SupportedPatterns += ";*.jpe";
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<HandOverDoc>(); });
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int) {
            boxes.push_back(prompt);
            titles.push_back(title);
            return answer(prompt);
        });
        clsGIF::MessageSink = [](const std::string& text, const std::string& title, int32_t flags) {
            forms::MsgBox(text, flags, title);
        };
        using namespace basOrvikMain;
    }
    void TearDown() override {
        for (const std::string& n : registered) basOrvikMain::RegisterNamedWindow(n, nullptr);
        clsGIF::MessageSink = nullptr;
        basOrvikMDIPublic::SDIOnly = 0;
        DocumentTest::TearDown();
    }

    // A stand-in for the named window: records what it was shown with, then acts as the real
    // window would on the user's choice.
    void StandIn(const std::string& name, std::function<void()> act = {}) {
        registered.push_back(name);
        basOrvikMain::RegisterNamedWindow(name, [this, name, act] {
            using namespace basOrvikMain;
            seen.push_back({name});
            if (act) act();
        });
    }
    // The same for a window shown with a request as what it works on: the request as it came is
    // recorded in the exchange-state form, then act answers in it.
    template <class Request>
    void StandInFor(const std::string& name, std::function<void(Request&)> act = {}) {
        registered.push_back(name);
        basOrvikMain::RegisterNamedWindow<Request>(name, [this, name, act](Request& r) {
            seen.push_back(SeenOf(name, r));
            if (act) act(r);
        });
    }
    static Seen SeenOf(const std::string& name, const AnimationOpening& r) {
        return {name, 0, 0, r.path, r.title, r.handedFrame};
    }
    static Seen SeenOf(const std::string& name, const NewAnimationRequest& r) {
        return {name, r.workFile ? 1 : 0, 0, "", "", r.file};
    }
    static Seen SeenOf(const std::string& name, const ImportRequest& r) {
        return {name, r.source == ImportSource::AnimatedCursor ? 1 : 2, r.selected ? -1 : 0, "", "", r.bitmap};
    }
    int Shown(const std::string& name) const {
        int n = 0;
        for (const Seen& s : seen) n += s.window == name;
        return n;
    }
    const Seen* Last(const std::string& name) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->window == name) return &*it;
        return nullptr;
    }
    // The same for a window shown with a request of its own: `asked` writes what the request
    // asks into the record, `act` answers in it as the real window would.
    template <class Request>
    void StandInAsked(const std::string& name, std::function<void(const Request&, Seen&)> asked,
                      std::function<void(Request&)> act = {}) {
        registered.push_back(name);
        basOrvikMain::RegisterNamedWindow<Request>(name, [this, name, asked, act](Request& request) {
            Seen s{name};
            asked(request, s);
            seen.push_back(s);
            if (act) act(request);
        });
    }

    // A two-frame animated GIF of 16 x 12 pixels.
    static std::string Gif(const std::string& path) {
        EXPECT_EQ(testutil::RunTool({"convert", "-size", "16x12", "gradient:red-blue", "gradient:green-yellow",
                                     "-loop", "0", "gif:" + path}),
                  0);
        return path;
    }
    // A plain 24-bit BMP of one colour, as the import and compare windows write their result.
    static std::string Bmp(const std::string& path, int w = 10, int h = 7) {
        EXPECT_EQ(testutil::RunTool({"convert", "-size", std::to_string(w) + "x" + std::to_string(h),
                                     "xc:#336699", "BMP3:" + path}),
                  0);
        return path;
    }
    // Frames of a GIF as ImageMagick reads them (-1: not readable).
    static int FramesOf(const std::string& path) {
        std::string out;
        if (testutil::RunTool({"identify", "gif:" + path}, &out) != 0) return -1;
        int n = 0;
        for (char c : out) n += c == '\n';
        return n;
    }

    frmOrvikPaint* Doc(int slot) {
        return dynamic_cast<frmOrvikPaint*>(basOrvikMDIPublic::PaintWindows.Window(slot));
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

}  // namespace doc_test
