// System probes.
#include "platform/win/clipboard.h"
#include "platform/win/system.h"
#include "tests/test_util/stand_in_opener.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_system {

TEST(System, MemoryStatus) {
    win::MemoryStatus m;
    ASSERT_TRUE(win::GetMemoryStatus(m));
    EXPECT_GT(m.totalBytes, 64ull << 20);
    EXPECT_GT(m.availableBytes, 0u);
    EXPECT_LE(m.availableBytes, m.totalBytes);
}

TEST(System, ScreenMetricsAreSane) {
    win::EnsureApplication();
    const win::ScreenMetrics s = win::GetScreenMetrics();
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
    EXPECT_GT(s.workWidth, 0);
    EXPECT_LE(s.workWidth, s.width);
    EXPECT_LE(s.workHeight, s.height);
    EXPECT_GT(s.dpiX, 0);
    EXPECT_GT(s.dpiY, 0);
    EXPECT_GE(s.bitsPerPixel, 8);
}

TEST(System, ZlibVersions) {
    struct Case { const char* v; bool want; } cases[] = {
        {"1.2.3", true}, {"1.2.13", true}, {"1.3", true}, {"2.0.0", true}, {"1.2.2", false},
        {"1.2", false}, {"1.1.9", false}, {"0.9", false}, {"", false}, {"abc", false}, {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(win::ZlibVersionUsable(c.v), c.want) << (c.v ? c.v : "null");
    EXPECT_TRUE(win::ZlibUsable());
}

TEST(System, OpenUrlRefusesEmpty) { EXPECT_FALSE(win::OpenURL("")); }

// Letters, digits and "/-_.~" stay; every other byte, UTF-8 ones included, becomes %XX.
TEST(System, FileUrlEscapesAllButThePlainSet) {
    const struct {
        std::string in, encoded;
    } cases[] = {
        {"", ""},
        {"/opt/Orvik-1.0/help_file.~chm", "/opt/Orvik-1.0/help_file.~chm"},
        {"/a b/c#d%e?f", "/a%20b/c%23d%25e%3Ff"},
        {"/\xC3\xA9t\xC3\xA9", "/%C3%A9t%C3%A9"},
        {std::string("/x\0y", 4), "/x%00y"},
        {"/+&=;", "/%2B%26%3D%3B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win::PercentEncodePath(c.in), c.encoded) << c.in;
        EXPECT_EQ(win::FileURL(c.in), "file://" + c.encoded) << c.in;
    }
}

// The hook gets what the desktop would get: paths become encoded file URLs; its answer is the result.
TEST(System, OpenUrlThroughTheTestOpener) {
    std::vector<std::string> seen;
    bool answer = true;
    win::SetURLOpener([&](const std::string& url) {
        seen.push_back(url);
        return answer;
    });
    struct Case { std::string in, want; } cases[] = {
        {"file:///tmp/a%20b/page.htm", "file:///tmp/a%20b/page.htm"},
        {"/tmp/a b/p#1.htm", "file:///tmp/a%20b/p%231.htm"},
        {"https://example.org/x?y=1", "https://example.org/x?y=1"},
    };
    for (const Case& c : cases) {
        seen.clear();
        EXPECT_TRUE(win::OpenURL(c.in)) << c.in;
        ASSERT_EQ(seen.size(), 1u) << c.in;
        EXPECT_EQ(seen[0], c.want);
    }
    answer = false;
    EXPECT_FALSE(win::OpenURL("file:///tmp/x.htm"));
    seen.clear();
    EXPECT_FALSE(win::OpenURL(""));
    EXPECT_TRUE(seen.empty());
    win::SetURLOpener(nullptr);
}

// The desktop's opener gets the encoded URL as its one argument; its exit code is the outcome, a
// missing opener is a failure at once.
TEST(System, OpenUrlAnswersWithTheOpenersExitCode) {
    win::EnsureApplication();
    const struct {
        std::optional<int> exitCode;  // none: no opener on PATH
        bool started, opened;
    } cases[] = {
        {0, true, true}, {3, true, false}, {4, true, false}, {1, true, false}, {std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        testutil::StandInOpener opener;
        if (c.exitCode) opener.Make(*c.exitCode);
        const std::string what = c.exitCode ? "exit " + std::to_string(*c.exitCode) : "no opener";
        int calls = 0;
        bool opened = false;
        const bool started = win::OpenURL("/tmp/a b/p#1.htm", [&](bool o) {
            ++calls;
            opened = o;
        });
        EXPECT_EQ(started, c.started) << what;
        if (!c.started) {
            QCoreApplication::processEvents();
            EXPECT_EQ(calls, 0) << what;
            continue;
        }
        ASSERT_TRUE(testutil::EventsUntil([&] { return calls > 0; })) << what;
        EXPECT_EQ(opened, c.opened) << what;
        EXPECT_EQ(opener.Asked(), std::vector<std::string>{"file:///tmp/a%20b/p%231.htm"}) << what;
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1) << what;
    }
}

// An opener still running after the verdict time has opened the URL (it may be the browser's
// parent); how it ends afterwards changes nothing.
TEST(System, OpenUrlCountsARunningOpenerAsOpened) {
    win::EnsureApplication();
    testutil::StandInOpener opener;
    opener.Make(4, true);
    struct Verdict {
        Verdict() { win::SetURLOpenerVerdictTime(50); }
        ~Verdict() { win::SetURLOpenerVerdictTime(0); }
    } shortVerdict;
    std::vector<bool> outcomes;
    EXPECT_TRUE(win::OpenURL(win::FileURL("/tmp/x&y.htm"), [&](bool o) { outcomes.push_back(o); }));
    EXPECT_TRUE(testutil::EventsUntil([&] { return !outcomes.empty(); }));
    EXPECT_TRUE(testutil::EventsUntil([&] { return !opener.Asked().empty(); }));
    EXPECT_EQ(opener.Asked(), std::vector<std::string>{"file:///tmp/x%26y.htm"});
    opener.Release();
    EXPECT_TRUE(opener.EndHeard());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

// The program ends while an opener runs: the opener is stopped and no answer comes during the end.
TEST(System, OpenUrlHeardNothingAtTheApplicationsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testutil::StandInOpener opener;
    opener.Make(4, true);
    EXPECT_EXIT(
        {
            win::EnsureApplication();
            if (!win::OpenURL("/tmp/x.htm", [](bool) { std::_Exit(3); })) std::_Exit(4);
            // The exit skips the stand-in's end: its folder goes now, the opener held on. Once it
            // has written what it was asked it writes there no more, so the folder can go whole.
            if (!testutil::EventsUntil([&] { return !opener.Asked().empty(); })) std::_Exit(5);
            std::filesystem::remove_all(opener.folder.dir);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    opener.Release();
}

TEST(System, HelpFileBesideTheProgram) {
    const std::string folder = win::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(win::HelpFilePath("no-such-help-file.html"), "");
    EXPECT_EQ(win::HelpFilePath("test_platform_win"), folder + "test_platform_win");
    EXPECT_EQ(win::HelpFilePath("../x"), "");
}

}  // namespace test_system
