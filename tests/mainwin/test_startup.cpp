// Start-up: the order of its steps with the splash up during the first wait, what it installs
// for the lower floors, its failures, and the hand-over into the frame's hidden box.
#include "tests/mainwin/start_fixture.h"

#include <filesystem>
#include <ostream>

#include "app/basOrvikMDIPublic.h"
#include "codecs/clsCurANI.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPNG.h"
#include "mainwin/frmOrvikAbout.h"
#include "platform/basic/text.h"
#include "platform/forms/controls.h"

namespace test_startup {

using namespace starttest;

namespace {

// The tests run the whole of basOrvikMain::Main() in this process and read back what it leaves
// behind: the outcome, the shared settings, the loaded forms and the message boxes the fixture
// collects in boxes. Hooks let a test in at chosen points: StartupStep gets the name of each step,
// StartupWait gets the length of a wait, and the folder probes supply the folder names. A hook has
// to be set before Main() is called, because Main() goes through to the hand-over or to its
// failure before it returns.
class StartupTest : public StartFixture {};

TEST_F(StartupTest, StepsRunInOrderWithTheSplashUpDuringTheFirstWait) {
    std::vector<std::string> steps;
    basOrvikMain::StartupStep = [&](const std::string& s) { steps.push_back(s); };
    // What is up in the middle of the start has to be copied down there, since the splash is gone
    // when Main() returns. Border and flag start at values other than those expected, so a skipped
    // read shows as a failure.
    struct Seen {
        bool splashLoaded = false, splashVisible = false, asSplash = false, frameLoaded = false;
        std::string caption;
        int border = -1;
        int16_t splashFlag = 0;
    };
    std::vector<Seen> seen;
    std::vector<int> waits;
    basOrvikMain::StartupWait = [&](int ms) {
        waits.push_back(ms);
        Seen s;
        s.splashLoaded = forms::IsFormLoaded<frmOrvikAbout>();
        // The default instance is asked for only when the form is already loaded, so that looking
        // does not itself bring the splash up.
        if (s.splashLoaded) {
            frmOrvikAbout& a = forms::Default<frmOrvikAbout>();
            s.splashVisible = a.Visible();
            s.asSplash = a.IsSplash();
            s.caption = a.Caption();
            s.border = a.BorderStyle;
        }
        // The frame counts as loaded once its hidden command box can be reached.
        s.frameLoaded = basOrvikMain::MainFrameCommandBox() != nullptr;
        s.splashFlag = basOrvikMain::SplashShowing;
        seen.push_back(s);
    };
    // These differ from the "none" values checked at the end (-1, -361 and 0), so the final checks
    // hold only if Main() has written them. -361 lies just outside a full turn in either
    // direction.
    basOrvikMain::TextLastFontSize = 12;
    basOrvikMain::TextLastAngle = 45;
    basOrvikMain::ResizeMode = 3;

    basOrvikMain::Main();

    // "publish" has to come last: hand-overs are accepted only once the frame stands and the
    // splash is closed.
    const std::vector<std::string> expected = {"instance", "folders", "screen",     "zlib",       "filters",
                                               "gdiplus",  "version", "install",    "splash",     "wait splash",
                                               "choices",  "frame",   "wait frame", "close splash", "publish"};
    EXPECT_EQ(steps, expected);
    // The 2000 ms belong to "wait splash" and the 1000 ms to "wait frame". The test stops here on
    // a mismatch because seen[0] and seen[1] are read below.
    ASSERT_EQ(waits, (std::vector<int>{2000, 1000}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].splashLoaded);
    EXPECT_TRUE(seen[0].splashVisible);
    EXPECT_TRUE(seen[0].asSplash);
    EXPECT_EQ(seen[0].caption, "");
    EXPECT_EQ(seen[0].border, 0);
    EXPECT_FALSE(seen[0].frameLoaded);
    // The flag follows the Basic convention, -1 for true and 0 for false.
    EXPECT_EQ(seen[0].splashFlag, -1);
    // No command line: the splash stays through the second wait, beside the frame.
    EXPECT_TRUE(seen[1].splashLoaded);
    EXPECT_TRUE(seen[1].frameLoaded);

    EXPECT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    EXPECT_TRUE(basOrvikMain::HandOverPublished());
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikAbout>());
    EXPECT_EQ(basOrvikMain::SplashShowing, 0);
    EXPECT_TRUE(boxes.empty());
    // The remembered choices are back to "none".
    EXPECT_EQ(basOrvikMain::TextLastFontSize, -1);
    EXPECT_EQ(basOrvikMain::TextLastAngle, -361);
    EXPECT_EQ(basOrvikMain::ResizeMode, 0);
}

TEST_F(StartupTest, FoldersAndFlagsAreSet) {
    // These settings outlive a single start, so they are emptied first; a value left by an earlier
    // test would otherwise satisfy the checks.
    basOrvikMain::TempFolder.clear();
    basOrvikMDIPublic::OpenDialogFilter.clear();
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    EXPECT_EQ(basOrvikMain::ProgramFolder, ConfigHome() + "orvikpaint/");
    EXPECT_FALSE(basOrvikMain::TempFolder.empty());
    // The temporary and program folders carry a closing slash, the Windows and system folders do
    // not. Code that joins paths relies on this: ZlibPath below is simply ProgramFolder with the
    // file name appended.
    EXPECT_EQ(basOrvikMain::TempFolder.back(), '/');
    EXPECT_NE(basOrvikMain::TempFolder, basOrvikMain::ProgramFolder);
    EXPECT_FALSE(basOrvikMain::WindowsFolder.empty());
    EXPECT_NE(basOrvikMain::WindowsFolder.back(), '/');
    EXPECT_NE(basOrvikMain::SystemFolder.back(), '/');
    EXPECT_GT(basOrvikMain::ScreenDpiX, 0);
    EXPECT_EQ(basOrvikMain::ZlibPath, basOrvikMain::ProgramFolder + "zLIB.dll");
    EXPECT_EQ(basOrvikMain::ZlibUsable, -1);
    EXPECT_EQ(basOrvikMain::GDIplusAvailable, -1);
    EXPECT_EQ(basOrvikMain::ExtraFormatsEnabled, 0);
    EXPECT_GE(basOrvikMain::WindowsVersion, 7);
    EXPECT_NE(basOrvikMDIPublic::OpenDialogFilter.find("*.png"), std::string::npos);
}

TEST_F(StartupTest, InstallsWhatTheLowerFloorsWaitFor) {
    // The sinks are static and shared by the whole process. Emptied here, they can be set
    // afterwards only if this start installed them.
    clsGIF::MessageSink = nullptr;
    clsPNG::MessageSink = nullptr;
    clsCurANI::MessageSink = nullptr;
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    ASSERT_TRUE(clsGIF::MessageSink);
    ASSERT_TRUE(clsPNG::MessageSink);
    ASSERT_TRUE(clsCurANI::MessageSink);
    // The codecs' boxes reach the toolkit's message box with their own title and flags.
    clsGIF::MessageSink("gif text", "gif title", forms::vbInformation);
    clsPNG::MessageSink("png text", "png title", forms::vbOKOnly);
    clsCurANI::MessageSink("ani text", "ani title", forms::vbExclamation);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].prompt, "gif text");
    EXPECT_EQ(boxes[0].title, "gif title");
    EXPECT_EQ(boxes[0].flags, forms::vbInformation);
    EXPECT_EQ(boxes[2].title, "ani title");
    EXPECT_EQ(boxes[2].flags, forms::vbExclamation);
}

// A row causes one failure: either failStep names the step that throws, or one of the flags blanks
// a folder. With a null failStep the hook only records.
struct FailCase {
    const char* name;
    const char* failStep;           // the step hook throws here
    bool noWindowsFolder, noSystemFolder;
    const char* message;
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// StartFixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class StartupFailureTest : public StartFixture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(StartupFailureTest, EndsWithItsMessageAndLeavesNothingRunning) {
    const FailCase& c = GetParam();
    std::vector<std::string> steps;
    basOrvikMain::StartupStep = [&](const std::string& s) {
        steps.push_back(s);
        // The null check must come first, as a string cannot be compared with a null pointer. The
        // exception leaves the hook inside Main(), which has to turn it into the general message.
        // At "zlib" no splash is up yet, while at "wait splash" and "frame" there is one to clear
        // away.
        if (c.failStep && s == c.failStep) throw std::runtime_error("injected");
    };
    // An empty name means the folder is unknown, which has a message of its own instead of the
    // general one.
    if (c.noWindowsFolder) basOrvikMain::WindowsFolderProbe = [] { return std::string(); };
    if (c.noSystemFolder) basOrvikMain::SystemFolderProbe = [] { return std::string(); };

    basOrvikMain::Main();

    EXPECT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Ended);
    EXPECT_EQ(basOrvikMain::StartExitCode(), 1);
    // Exactly one box: a failure is reported once, even when the clearing up follows it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.message);
    EXPECT_EQ(boxes[0].title, "Orvik Paint");
    EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
    EXPECT_TRUE(forms::LoadedForms().empty());
    EXPECT_FALSE(basOrvikMain::HandOverPublished());
    EXPECT_EQ(basOrvikMain::SplashShowing, 0);
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "publish"), steps.end());
    // The channel is closed again: a new start is not taken for a second one.
    EXPECT_EQ(basOrvikMain::IsPrevInstance(), 0);
}

// The first field becomes part of the test's name, where a space is not allowed; hence
// "splash_wait" for the step "wait splash".
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailureTest,
    ::testing::Values(FailCase{"zlib", "zlib", false, false, "Error encountered in main, cannot proceed"},
                      FailCase{"splash_wait", "wait splash", false, false, "Error encountered in main, cannot proceed"},
                      FailCase{"frame", "frame", false, false, "Error encountered in main, cannot proceed"},
                      FailCase{"no_windows", nullptr, true, false, "Unknown windows directory, cannot proceed"},
                      FailCase{"no_system", nullptr, false, true, "Unknown windows system directory, cannot proceed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, WithACommandLineTheFrameClosesTheSplashAtItsFirstActivation) {
    basOrvikMain::SetCommandLineText("\"/tmp/some picture.png\"");
    // Starts as true, so the test also fails if the second wait never comes.
    bool splashDuringSecondWait = true;
    int waitNo = 0;
    basOrvikMain::StartupWait = [&](int) {
        // The first wait is the splash's, the second the frame's. Without a command line the
        // splash is still loaded at this point.
        if (++waitNo == 2) splashDuringSecondWait = forms::IsFormLoaded<frmOrvikAbout>();
    };
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    EXPECT_FALSE(splashDuringSecondWait);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikAbout>());
}

TEST_F(StartupTest, AWaitEndsAsSoonAsItHasLostItsPoint) {
    // The frame closed during the wait after it: the program does not wait out the second.
    basOrvikMain::StartupWait = nullptr;
    int asked = 0;
    // The condition is asked again and again: the first time 1 == 2 is false, the second time 2 ==
    // 2 ends the wait. The limit is ten minutes, so a wait that ignored the condition would be
    // plain to see.
    basOrvikMain::WaitWithEvents(600000, [&] { return ++asked == 2; });
    EXPECT_EQ(asked, 2);
    basOrvikMain::StartupWait = [](int) {};
}

TEST_F(StartupTest, HandOverReachesTheHiddenBoxAsAChangeEveryTime) {
    basOrvikMain::DeliverHandOver("/before/publish.png");  // nothing published yet: dropped
    basOrvikMain::Main();
    ASSERT_EQ(basOrvikMain::LastStartOutcome, basOrvikMain::StartOutcome::Running);
    forms::TextBox* box = basOrvikMain::MainFrameCommandBox();
    ASSERT_NE(box, nullptr);
    // Still the box's starting text, so the path delivered before the start was not kept for
    // later.
    EXPECT_EQ(box->Text(), "Text1");
    std::vector<std::string> changes;
    // Connected after the start, so only deliveries count. Empty texts are left out: a box emptied
    // between two equal paths must not add an entry.
    box->Change.Connect([&] { if (!box->Text().empty()) changes.push_back(box->Text()); });
    basOrvikMain::DeliverHandOver("\"/a b/c.png\"");
    basOrvikMain::DeliverHandOver("\"/a b/c.png\"");
    basOrvikMain::DeliverHandOver("/d.gif");
    // The same path twice gives two entries, because asking for the same picture again must be
    // noticed although the text is equal.
    EXPECT_EQ(changes, (std::vector<std::string>{"\"/a b/c.png\"", "\"/a b/c.png\"", "/d.gif"}));
    EXPECT_EQ(box->Text(), "/d.gif");
}

// Arguments are joined by one space. One that is empty or holds a space, tab or quote is wrapped
// in quotes, and quotes inside it are not escaped.
TEST(CommandLine, JoinsArgumentsAsAWindowsCommandLineReads) {
    struct Row {
        std::vector<std::string> args;
        std::string text;
    };
    const Row rows[] = {
        {{}, ""},
        {{"/tmp/a.png"}, "/tmp/a.png"},
        {{"/tmp/a b.png"}, "\"/tmp/a b.png\""},
        {{"/tmp/a\tb.png"}, "\"/tmp/a\tb.png\""},
        {{"one", "two"}, "one two"},
        {{""}, "\"\""},
        {{"x", "y z"}, "x \"y z\""},
        {{"/tmp/say \"hi\".png"}, "\"/tmp/say \"hi\".png\""},
        {{"/tmp/\"x\""}, "\"/tmp/\"x\"\""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(basOrvikMain::JoinCommandLine(r.args), r.text);
        // One argument comes back whole, quotes in its name and all.
        if (r.args.size() == 1) {
            // Only the outer pair comes off: "/tmp/"x"" gives /tmp/"x" again. Rows with two
            // arguments are left out, as their text is not one path.
            EXPECT_EQ(basOrvikMain::CommandLinePath(r.text), r.args[0]);
        }
    }
    // Writable arrays, because argv holds pointers to non-const characters. The program's own name
    // in argv[0] must not appear in Command().
    char a0[] = "orvikpaint", a1[] = "/p/q r.bmp";
    char* argv[] = {a0, a1, nullptr};
    basOrvikMain::SetCommandLine(2, argv);
    EXPECT_EQ(basOrvikMain::Command(), "\"/p/q r.bmp\"");
    // A name relative to the current folder arrives absolute.
    char a2[] = "./sub/../pic.png";
    char* rel[] = {a0, a2, nullptr};
    basOrvikMain::SetCommandLine(2, rel);
    EXPECT_EQ(basOrvikMain::Command(), (std::filesystem::current_path() / "pic.png").string());
    // The text is kept for the whole process, and a later start would close its splash early if it
    // found one.
    basOrvikMain::SetCommandLineText("");
}

}  // namespace

}  // namespace test_startup
