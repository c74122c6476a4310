// The shared message boxes and the system probes: running copies, versions, zlib, screen, user.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>
#include <zlib.h>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "platform/forms/forms.h"
#include "platform/win/instance.h"
#include "platform/win/system.h"
#include "tests/test_util/stand_in_frame.h"
#include "tests/test_util/stand_in_opener.h"

namespace test_system {

namespace {

namespace bm = basOrvikMain;

// One message box as the program asked for it, kept for comparison instead of being shown.
struct Box {
    std::string prompt, title;
    int flags;
};

// Catches message boxes and puts back the program-wide values that the box tests change.
class Boxes : public ::testing::Test {
protected:
    void SetUp() override {
        boxes_.clear();
        // The hook captures this fixture, so TearDown has to remove it before the fixture goes.
        // Answering vbOK at once keeps a test from waiting for a click.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes_.push_back({p, t, f});
            return forms::vbOK;
        });
    }
    void TearDown() override {
        forms::SetMsgBoxHook(nullptr);
        // An empty query brings back the real one, which RealMemoryQuery relies on.
        bm::SetMemoryStatusQuery(nullptr);
        basOrvikMDIPublic::WatchRAM = 0;
        bm::WindowsVersion = 0;
        bm::GDIplusStartFailed = 0;
        bm::SystemFolder.clear();
    }
    std::vector<Box> boxes_;
};

void FreeBytes(uint64_t bytes) {
    // The byte count is captured by value because the query is stored and runs after this function
    // has returned.
    bm::SetMemoryStatusQuery([bytes](win::MemoryStatus& m) {
        m.totalBytes = 8ull << 30;
        m.availableBytes = bytes;
        return true;
    });
}

const std::string kTitle = "Orvik Vevud & Ivedazir AVU Zodere";

// The number comes in as text, so the tests also fix how it is written, including its decimals.
std::string Reminder(const std::string& kb) {
    return "Reminder: Your current RAM memory at " + kb + " KB is running low.\r\nYou may wish to try to reboot.\r\n"
           "\r\n(Note: You can change Option to remove RAM monitoring)";
}

TEST_F(Boxes, LowMemoryReminder) {
    struct Case {
        int16_t watch;
        uint64_t bytes;
        const char* shown;  // nullptr: silent
    };
    // Free bytes are divided by 1024: 25000 KB and 512 bytes shows as 25000.5, and one byte over
    // 39000 KB as 39000.0009765625. Level 3 warns at 29999 KB but not at 30000, so its limit is
    // exclusive. The rows with 0, 5 and -1 have just 1 KB free, so their silence comes from the
    // watch value and not from the amount.
    const Case cases[] = {
        {3, 25000ull * 1024, "25000"},
        {3, 25000ull * 1024 + 512, "25000.5"},
        {3, 35000ull * 1024, nullptr},
        {3, 30000ull * 1024, nullptr},
        {3, 29999ull * 1024, "29999"},
        {1, 9999ull * 1024, "9999"},
        {1, 15000ull * 1024, nullptr},
        {4, 39000ull * 1024 + 1, "39000.0009765625"},
        {2, 0, nullptr},
        {0, 1024, nullptr},
        {5, 1024, nullptr},
        {-1, 1024, nullptr},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        basOrvikMDIPublic::WatchRAM = c.watch;
        FreeBytes(c.bytes);
        bm::CheckLowRAM();
        if (!c.shown) {
            EXPECT_TRUE(boxes_.empty()) << c.watch << " " << c.bytes;
            // With no box recorded, the reads of boxes_[0] below would be out of range.
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u) << c.watch << " " << c.bytes;
        EXPECT_EQ(boxes_[0].prompt, Reminder(c.shown));
        EXPECT_EQ(boxes_[0].title, kTitle);
        EXPECT_EQ(boxes_[0].flags, forms::vbInformation);
    }
}

TEST_F(Boxes, FailedMemoryQueryShowsNothing) {
    basOrvikMDIPublic::WatchRAM = 4;
    bm::SetMemoryStatusQuery([](win::MemoryStatus&) { return false; });
    // A query that returns false gives no value at all, which keeps a failed reading apart from 0
    // KB free.
    EXPECT_FALSE(bm::GetFreeRAMKB().has_value());
    bm::CheckLowRAM();
    EXPECT_TRUE(boxes_.empty());
    // A query that raises an error falls back to the older query.
    int calls = 0;
    bm::SetMemoryStatusQuery([&calls](win::MemoryStatus& m) {
        // Only the first call throws; the next one answers with 2048 bytes, which is 2.0 KB.
        if (calls++ == 0) throw std::runtime_error("no extended query");
        m.availableBytes = 2048;
        return true;
    });
    ASSERT_TRUE(bm::GetFreeRAMKB().has_value());
    // Starting the count again makes the next reading throw first too, so the value below also
    // comes through the fallback.
    calls = 0;
    EXPECT_EQ(*bm::GetFreeRAMKB(), 2.0);
}

TEST_F(Boxes, RealMemoryQuery) {
    const std::optional<double> kb = bm::GetFreeRAMKB();
    ASSERT_TRUE(kb.has_value());
    EXPECT_GT(*kb, 0.0);
    // The older query is called directly, since a working machine would not reach it through
    // GetFreeRAMKB.
    EXPECT_GT(bm::GetFreeRAMKBLegacy(), 0.0);
}

TEST_F(Boxes, ErrorBox) {
    bm::ShowErrorBox("Failed to build the animation", 53, "File not found");
    ASSERT_EQ(boxes_.size(), 1u);
    // The caller's text has its own line; below it come the error number, five spaces and the
    // description.
    EXPECT_EQ(boxes_[0].prompt, "Failed to build the animation\r\n53     File not found");
    EXPECT_EQ(boxes_[0].flags, forms::vbOKOnly);
}

// Shared by three of the cases below. Its last line is the system folder, so it must agree with
// the SystemFolder value the test sets.
const std::string kB =
    "Cannot proceed to carry out the operation because the\r\n"
    "file GDIplus.dll not found in your system.   If this program\r\n"
    "fails to trace it, please copy one to Windows system folder\r\n"
    "/usr/lib\r\n";

TEST_F(Boxes, ExplainGDIplusMissing) {
    struct Case {
        int16_t version, startFailed;
        const char* text;
        std::string prompt;
        std::string title;
        int flags;
    };
    const std::string failed =
        "Failed to load gdiplus.dll\r\n\r\n(If you have gdiplus.dll in the same folder of this program,\r\n"
        "then run the program directly from within that folder.)\r\n\r\nPlease refer Help.";
    const std::string win95 = "Note that Win95 users cannot run Microsoft gdiplus.dll.";
    // The start flag is looked at first: -1 gives a load failure text without the caller's lead.
    // Otherwise the version picks the ending: 7 and 11 get the XP note, 5 the download advice, and
    // 1 a short text that drops the lead too. A lead is followed by a blank line, an empty one
    // adds nothing. Only version 1 with a failed start changes the title and flags.
    const Case cases[] = {
        {7, 0, "", kB + "\r\nXP or later should have system-supplied gdiplus.dll in disk.\r\n\r\nPlease refer Help.\r\n",
         kTitle, forms::vbInformation},
        {11, 0, "Cannot save TIFF.",
         "Cannot save TIFF.\r\n\r\n" + kB +
             "\r\nXP or later should have system-supplied gdiplus.dll in disk.\r\n\r\nPlease refer Help.\r\n",
         kTitle, forms::vbInformation},
        {5, 0, "Lead",
         "Lead\r\n\r\n" + kB +
             "\r\n(If you have gdiplus.dll in the same folder of this program,\r\n"
             "then run the program directly from within that folder.)\r\n\r\n"
             "If you don't have gdiplus.dll, you can download one from\r\nMicrosoft.\r\n\r\nPlease refer Help.\r\n",
         kTitle, forms::vbInformation},
        {1, 0, "Lead",
         "Cannot proceed to carry out the operation because the\r\nfile GDIplus.dll not found in your system. "
         "\r\n\r\nNote that Win95 users cannot run Microsoft gdiplus.dll.\r\n",
         kTitle, forms::vbInformation},
        {1, -1, "Lead", win95, "Orvik Paint", forms::vbOKOnly},
        {7, -1, "Lead", failed, kTitle, forms::vbInformation},
        {0, -1, "", failed, kTitle, forms::vbInformation},
    };
    bm::SystemFolder = "/usr/lib";
    for (const Case& c : cases) {
        boxes_.clear();
        bm::WindowsVersion = c.version;
        bm::GDIplusStartFailed = c.startFailed;
        bm::ExplainGDIplusMissing(c.text);
        ASSERT_EQ(boxes_.size(), 1u);
        // The version and flag are printed on failure because several cases share long, similar
        // texts.
        EXPECT_EQ(boxes_[0].prompt, c.prompt) << c.version << " " << c.startFailed;
        EXPECT_EQ(boxes_[0].title, c.title);
        EXPECT_EQ(boxes_[0].flags, c.flags);
    }
    bm::WindowsVersion = 7;
    bm::GDIplusStartFailed = 0;
    boxes_.clear();
    bm::ExplainGDIplusMissing("");
    // rfind from position 0 can only match at the start, so this checks that an empty lead puts no
    // blank line in front.
    EXPECT_EQ(boxes_[0].prompt.rfind("Cannot proceed", 0), 0u);
}

// The help file goes to the desktop's opener at its topic; when nothing can open it, now or by the
// opener's later answer, the Help menu's own message comes instead.
TEST(SystemProbes, HelpFileOpenedOrTheHelpMenuAnswers) {
    testutil::WorkFolder folder{"orvik_help_"};
    // ProgramFolder is shared by the whole program; it is kept here and put back at the end. The
    // folder must end in a slash, since file names are appended directly.
    const std::string saved = bm::ProgramFolder;
    bm::ProgramFolder = folder.dir;
    std::ofstream(folder.dir + "Orvikpaint.chm") << "help";
    testutil::StandInFrame frame;
    frame.Load();
    const struct {
        std::optional<int> exitCode;  // none: no opener
        // Exit code 0 means the file was opened, so the menu stays quiet. Code 3 is a failure that
        // comes in later, and no opener is a failure known at once; both end in the Help menu's
        // message.
        bool helpMenu;
    } cases[] = {{0, false}, {3, true}, {std::nullopt, true}};
    for (const auto& c : cases) {
        // A new opener for each case, so one case's requests and exit code do not reach the next.
        testutil::StandInOpener opener;
        if (c.exitCode) opener.Make(*c.exitCode);
        const std::string what = c.exitCode ? "exit " + std::to_string(*c.exitCode) : "no opener";
        testutil::FrameCalls.clear();
        bm::ShowHelpFile(1004, "title");
        if (c.exitCode) {
            // Waiting here must come before the check of FrameCalls: with exit code 3 the menu's
            // message follows only once the answer has been heard.
            EXPECT_TRUE(opener.EndHeard()) << what;  // its answer comes from the event loop
            // The topic number travels as the fragment of the file's URL, here "#1004".
            EXPECT_EQ(opener.Asked(), std::vector<std::string>{win::FileURL(folder.dir + "Orvikpaint.chm") + "#1004"})
                << what;
        }
        EXPECT_EQ(testutil::FrameCalls, c.helpMenu ? std::vector<std::string>{"mnuHelpSub_Click 0"}
                                                   : std::vector<std::string>{})
            << what;
    }
    frame.Unload();
    testutil::FrameCalls.clear();
    bm::ProgramFolder = saved;
}

class CaptionedForm : public forms::Form {};

// A second copy learns the running copy's window titles from this answer.
TEST(SystemProbes, RunningCopyAnswersWithItsWindowTitles) {
    CaptionedForm a, b, doc;
    a.SetCaption("Voruzeve GIF Main Screen");
    b.SetCaption("File Browser");
    doc.SetCaption("doc.png");
    doc.MDIChild = true;  // documents are not top-level windows
    a.Load();
    b.Load();
    // Titles are joined by a line feed in the order the forms were loaded, with none after the
    // last.
    EXPECT_EQ(bm::AnswerInstanceQuestion(bm::kWindowTitlesQuestion), "Voruzeve GIF Main Screen\nFile Browser");
    // An unknown question gets an empty answer, not an error.
    EXPECT_EQ(bm::AnswerInstanceQuestion("something else"), "");
    a.Unload();
    b.Unload();
}

// The window tests talk on a channel of their own, never to a copy of the program that runs on
// the desktop under the user's default one.
TEST(SystemProbes, TestsHaveAnInstanceChannelOfTheirOwn) {
    const std::string path = win::InstanceSocketPath();
    const std::string common = "/orvikpaint-" + std::to_string(getuid());
    // The path must not end in the user's default name. The length is compared first, because the
    // subtraction on unsigned sizes would wrap round for a shorter path.
    EXPECT_FALSE(path.size() >= common.size() && path.compare(path.size() - common.size(), common.size(), common) == 0)
        << path;
}

TEST(SystemProbes, FindRunningAnimationWindow) {
    EXPECT_EQ(bm::FindRunningAnimationWindow(), 0);
    CaptionedForm other, gifani;
    other.SetCaption("Untitled");
    other.Load();
    EXPECT_EQ(bm::FindRunningAnimationWindow(), 0);
    EXPECT_GE(bm::WindowTitleCount, 1);
    // Titles are stored from index 1 with a space appended, so the last one sits at index
    // WindowTitleCount.
    EXPECT_EQ(bm::WindowTitles[bm::WindowTitleCount], "Untitled ");
    const char* titles[] = {"  voruzeve gif main screen  ", "New Voruzeve GIF Screen", "VORUZEVE GIF MAIN SCREEN"};
    // Case and surrounding spaces do not matter, and two different titles are accepted.
    for (const char* t : titles) {
        gifani.SetCaption(t);
        gifani.Load();
        EXPECT_EQ(bm::FindRunningAnimationWindow(), -1) << t;
        gifani.Unload();
    }
    // The whole title is compared: the same words with " 2" after them do not match.
    gifani.SetCaption("Voruzeve GIF Main Screen 2");
    gifani.Load();
    EXPECT_EQ(bm::FindRunningAnimationWindow(), 0);
    gifani.Unload();
    other.Unload();
}

TEST(SystemProbes, EnumWindowsProcKeepsTitlesFromOne) {
    bm::WindowTitleCount = 0;
    // Element 0 is a filler that keeps the numbering from 1, so two titles make a vector of three.
    bm::WindowTitles.assign(1, "");
    EXPECT_TRUE(bm::EnumWindowsProc(std::string("first"), 0));
    EXPECT_TRUE(bm::EnumWindowsProc(std::string(2000, 'x'), 0));
    ASSERT_EQ(bm::WindowTitleCount, 2);
    ASSERT_EQ(bm::WindowTitles.size(), 3u);
    EXPECT_EQ(bm::WindowTitles[1], "first ");
    // A title is cut to 1023 characters before the space is added, so the stored text is 1024 long
    // at most.
    EXPECT_EQ(bm::WindowTitles[2], std::string(1023, 'x') + " ");
}

TEST(SystemProbes, VersionTextNormalised) {
    // Each part between dots is reduced to its leading number: "02" becomes 2, "3 x" becomes 3,
    // and a part without one, such as "zlib-ng" or the empty end of "1.2.", becomes 0. Text
    // without a dot comes back as it was, commas included.
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.3", "1.2.3"},         {"1.02.03", "1.2.3"},   {"1.2.3 beta", "1.2.3"}, {"1.2.11.zlib-ng", "1.2.11.0"},
        {"1, 2, 3, 0", "1, 2, 3, 0"}, {"1.3", "1.3"},       {"7", "7"},             {"", ""},
        {"1.2.", "1.2.0"},          {"3 x.4", "3.4"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(bm::NormaliseFileVersion(in), out) << in;
}

TEST(SystemProbes, ZlibVersionRule) {
    // The lowest accepted version is 1.2.3, and three dotted parts are required, so "1.3" fails
    // although it is newer. Parts compare as numbers: 1.10.0 passes because 10 is more than 2,
    // where a text comparison would put it first. A fourth part does no harm.
    const std::pair<const char*, bool> cases[] = {
        {"1.2.3", true},   {"1.2.2", false}, {"1.2.11", true}, {"1.3.1", true}, {"1.3", false},
        {"2.0.0", true},   {"0.9.9", false}, {"1.1.4", false}, {"1.10.0", true}, {"1, 2, 3", false},
        {"1.2", false},    {"", false},      {"1.2.3.4", true},
    };
    for (auto [text, ok] : cases) EXPECT_EQ(bm::ZlibVersionTextUsable(text), ok) << text;
}

TEST(SystemProbes, ZlibChecks) {
    bm::FileVersionText = "unchanged";
    bm::GetFileVersionText("/no/such/picture.bmp");
    // A path that yields no version leaves the earlier text standing, so callers must clear it
    // first if they want to tell the two apart.
    EXPECT_EQ(bm::FileVersionText, "unchanged");
    bm::FileVersionText.clear();
    bm::GetFileVersionText("/home/u/.config/orvikpaint/zLIB.dll");
    // The expected text is the version of the zlib linked into the test, brought to the same form.
    EXPECT_EQ(bm::FileVersionText, bm::NormaliseFileVersion(zlibVersion()));
    EXPECT_TRUE(bm::ZlibVersionTextUsable(bm::FileVersionText));
    EXPECT_EQ(bm::IsZlibStdcall("/home/u/.config/orvikpaint/zLIB.dll"), -1);
    // 0 is the answer for no module.
    EXPECT_EQ(bm::LoadZlibModule("x"), 0);
    EXPECT_EQ(bm::LoadOptionalModule("x"), 0);
    bm::FileVersionText.clear();
}

TEST(SystemProbes, StartUpZlibCheck) {
    const std::string saved = bm::ProgramFolder;
    bm::ProgramFolder = "/opt/orvik/";
    bm::ZlibUsable = 0;
    // A stale text shows that the check really writes a new one.
    bm::FileVersionText = "old";
    bm::CheckZlibLibrary();
    EXPECT_EQ(bm::ZlibPath, "/opt/orvik/zLIB.dll");
    EXPECT_EQ(bm::FileVersionText, bm::NormaliseFileVersion(zlibVersion()));
    // The first check ties the flag to the platform's own probe; the second requires that probe to
    // succeed here.
    EXPECT_EQ(bm::ZlibUsable, win::ZlibUsable() ? -1 : 0);
    EXPECT_EQ(bm::ZlibUsable, -1);
    bm::ProgramFolder = saved;
    bm::FileVersionText.clear();
}

TEST(SystemProbes, ScreenAndUser) {
    const win::ScreenMetrics m = win::GetScreenMetrics();
    int16_t x = 0, y = 0;
    bm::GetScreenDPI(x, y);
    EXPECT_EQ(x, m.dpiX);
    EXPECT_EQ(y, m.dpiY);
    EXPECT_EQ(bm::GetScreenBitsPerPixel(), m.bitsPerPixel);
    // A negative start cannot pass for a size, so an untouched output is noticed.
    int32_t w = -1, h = -1;
    bm::GetWorkAreaSize(w, h);
    EXPECT_EQ(w, m.workWidth);
    EXPECT_EQ(h, m.workHeight);
    // The strip below the work area, in twips at 15 to the pixel: a screen 1080 high with a work
    // area from 0 to 1040 gives 40 * 15 = 600.
    EXPECT_EQ(bm::GetTaskbarHeight(), (m.height - (m.workTop + m.workHeight)) * 15);
    const std::string user = bm::GetWindowsUserName();
    EXPECT_FALSE(user.empty());
    EXPECT_LE(user.size(), 99u);
}

TEST(SystemProbes, NoPreviousInstanceOnAFreshChannel) {
    // With the process id in the name, no other running copy can be listening on this channel.
    win::SetInstanceChannelName("orvikpaint-test-state-" + std::to_string(::getpid()));
    EXPECT_EQ(bm::IsPrevInstance(), 0);
}

}  // namespace

}  // namespace test_system
