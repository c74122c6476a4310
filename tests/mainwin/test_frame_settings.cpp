// The frame's settings: every key round-trips, defaults for a missing or damaged file, recent lists.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/animation_requests.h"
#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/run_tool.h"

namespace frame_test {
namespace test_frame_settings {
namespace {

std::string Read(const std::string& file, const char* section, const char* key) {
    return basINI::ReadINI(section, key, "<none>", file);
}

// Every key the frame reads at load and writes at unload, with a value that is not its default.
struct KeyRow {
    const char* section;
    const char* key;
    // Compared as text after the round trip, so it must be spelled just as the frame writes it:
    // "-1" for a switch that is on, and colours in decimal.
    const char* value;
};
// Two tests use this table. One writes the values and expects the same ones back, the other only
// asks that each key is present after the first quit. The two folder keys are left out because
// their values depend on the work folder of the running test.
const KeyRow kKeys[] = {
    {"Options", "SDIOnly", "-1"},
    {"Options", "WatchRAM", "1"},
    {"Options", "RemindColorSetting", "0"},
    {"Options", "ThumbnailsInPanel", "2"},
    {"Options", "FitInEvenIfSmaller", "-1"},
    {"Options", "JPGAddBackEXIF", "0"},
    {"Options", "ShowPixelRGB", "-1"},
    {"Options", "GripsForResizeByEdgeDragging", "1"},
    {"Options", "NoMusicDuringSlideShow", "-1"},
    {"Settings", "FirstColor", "255"},
    {"Settings", "SecondColor", "65280"},
    {"ColorChart Pos", "Left", "300"},
    {"ColorChart Pos", "Top", "450"},
    {"DialogShowPreview", "ShowPreview", "-1"},
    {"DialogShowPreview", "ShowPreviewTransparency", "-1"},
    {"Sundry", "HalfToneInFullViewScreen", "-1"},
    {"SlideShow", "SlideSize", "2"},
    {"SlideShow", "SlideStyle", "11"},
    {"SlideShow", "SlidePace", "3"},
};

// Follows the settings both ways: from the file into menus, globals and swatches, then from the
// frame back into a file that no longer exists.
TEST_F(FrameTest, EveryKeyRoundTrips) {
    // The file has to be filled before Frame() is called, since the settings are read when the
    // frame loads.
    for (const KeyRow& k : kKeys) basINI::WriteINI(k.section, k.key, k.value, Ini());
    basINI::WriteINI("Last Folder", "PAL", work.dir + "pal", Ini());
    basINI::WriteINI("Last Folder", "FileBrowse", work.dir + "browse", Ini());
    // Both stored folders are real directories by the time the frame loads, so a remembered folder
    // that has vanished is not part of this test.
    std::filesystem::create_directory(work.dir + "pal");
    std::filesystem::create_directory(work.dir + "browse");
    frmOrvikmain& f = Frame();
    EXPECT_TRUE(f.mnuOptionsSub[1].Checked);
    EXPECT_EQ(basOrvikMDIPublic::SDIOnly, -1);
    EXPECT_EQ(basOrvikMDIPublic::WatchRAM, 1);
    EXPECT_EQ(basOrvikMDIPublic::ThumbnailsInPanel, 2);
    // Colours are stored as decimal 0x00BBGGRR: 255 is 0x0000FF, pure red, and 65280 is 0x00FF00,
    // pure green.
    EXPECT_EQ(f.picColorToUse[0].BackColor, 255u);
    EXPECT_EQ(basOrvikMain::FirstColor, 255);
    // The swatches show the stored colours, not the start colours they were first cleared to.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<uint32_t>(f.picColorToUse[i].Point(f.picColorToUse[i].ScaleWidth() / 2,
                                                                 f.picColorToUse[i].ScaleHeight() / 2)),
                  i == 0 ? 255u : 65280u) << i;
    EXPECT_EQ(basOrvikMain::SlideStyle, 11);
    EXPECT_EQ(basOrvikMain::PaletteFolder, work.dir + "pal");
    EXPECT_EQ(f.lblStatusPanel[1].Caption(), "SDI");

    // Unloading writes every key back; remove the file first so that each one is written anew.
    std::filesystem::remove(Ini());
    // This is a global and outlives the frame. A test that starts a second frame puts it back to 0
    // first.
    basOrvikMDIPublic::ClosingAll = -1;
    f.Unload();
    for (const KeyRow& k : kKeys) EXPECT_EQ(Read(Ini(), k.section, k.key), k.value) << k.section << " " << k.key;
    EXPECT_EQ(Read(Ini(), "Last Folder", "PAL"), work.dir + "pal");
    EXPECT_EQ(Read(Ini(), "Last Folder", "FileBrowse"), work.dir + "browse");
}

// Goes through the menus instead of a prepared file: the clicks change the options, the quit
// stores them, and a second frame must come up with them.
TEST_F(FrameTest, ClosingTheFrameSavesAChangedOption) {
    frmOrvikmain& f = Frame();
    f.mnuOptionsSub[1].DoClick();  // SDI on
    EXPECT_EQ(f.lblStatusPanel[1].Caption(), "SDI");
    // Item 4 is not the default, which is item 3, so finding "4" in the file shows that the click
    // was stored.
    f.mnuSubMonitorRAM[4].DoClick();
    basOrvikMDIPublic::ClosingAll = -1;
    f.Unload();
    EXPECT_EQ(Read(Ini(), "Options", "SDIOnly"), "-1");
    EXPECT_EQ(Read(Ini(), "Options", "WatchRAM"), "4");
    // A second start takes them back.
    frame.reset();
    // The globals survive the first frame. SDIOnly is cleared by hand so that the -1 expected
    // below can only come from the file.
    basOrvikMDIPublic::ClosingAll = 0;
    basOrvikMDIPublic::SDIOnly = 0;
    frmOrvikmain& g = Frame();
    EXPECT_TRUE(g.mnuOptionsSub[1].Checked);
    EXPECT_TRUE(g.mnuSubMonitorRAM[4].Checked);
    EXPECT_EQ(basOrvikMDIPublic::SDIOnly, -1);
}

// How often the settings file was put in place (each rewrite renames a new file over it) while
// the watch lived.
class RewriteCount {
public:
    // Watches the folder and not the file, because a rename puts a new file in place and a watch
    // on the old one would stay with the old one. Writing into the file directly counts too,
    // through the close event. Only events after this point are seen, so the object has to be made
    // just before the step to be counted.
    explicit RewriteCount(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~RewriteCount() {
        if (fd_ >= 0) close(fd_);
    }
    // Empties the queue of waiting events and returns the running total, so a second call adds
    // only what came since. Events for other names are read and dropped, so one object should be
    // asked about one name.
    int Of(const std::string& name) {
        // The bytes are read as inotify_event records, so the buffer needs that type's alignment.
        alignas(inotify_event) char buf[8192];
        // The descriptor does not block: once the queue is empty, read returns -1 and the loop
        // ends instead of waiting.
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                // The length is 0 for an event without a name. Otherwise the name is padded with
                // null bytes, and the comparison stops at the first of them.
                if (e->len && name == e->name) ++count_;
                // Records differ in size, as the padded name follows the fixed part. For
                // "OrvikPaint.ini" the name takes 16 bytes after a 16-byte header, so the next
                // record starts 32 bytes on.
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return count_;
    }
    // Tells whether the descriptor was opened. Without one, Of has nothing to read and returns 0.
    bool Ok() const { return fd_ >= 0; }

private:
    int fd_;
    int count_ = 0;
};

// The first quit of a new home writes some twenty keys: the file is put in place once, with all of
// them. A settings file made read-only stays as it is and is told at most once.
TEST_F(FrameTest, QuittingWritesTheSettingsFileOnce) {
    frmOrvikmain& f = Frame();
    // Removed after loading and before the watch begins, so the count covers the quit alone and
    // the quit has to create the file.
    std::filesystem::remove(Ini());
    RewriteCount rewrites(work.dir);
    ASSERT_TRUE(rewrites.Ok());
    basOrvikMDIPublic::ClosingAll = -1;
    f.Unload();
    // A rewrite for each key would give a count near the number of keys. Exactly 1 means they were
    // gathered and put in place together.
    EXPECT_EQ(rewrites.Of("OrvikPaint.ini"), 1);
    for (const KeyRow& k : kKeys) EXPECT_NE(Read(Ini(), k.section, k.key), "<none>") << k.section << " " << k.key;

    frame.reset();
    basOrvikMDIPublic::ClosingAll = 0;
    // Drops the messages of the first session, so that only those of the second are counted below.
    boxes.clear();
    frmOrvikmain& g = Frame();
    g.mnuOptionsSub[1].DoClick();  // a change to keep, refused
    // Read as binary, so that the later comparison covers every byte, line ends included.
    std::ifstream in(Ini(), std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // On Linux a rename over a file depends on the rights of the folder, not on the file's own
    // mode. A read-only file could therefore still be replaced, and it stays only if the writing
    // code respects the mode.
    ASSERT_EQ(chmod(Ini().c_str(), 0444), 0);
    RewriteCount none(work.dir);
    basOrvikMDIPublic::ClosingAll = -1;
    g.Unload();
    EXPECT_EQ(none.Of("OrvikPaint.ini"), 0);
    int told = 0;
    for (const std::string& b : boxes) told += b.find("The settings file is read-only") != std::string::npos;
    EXPECT_LE(told, 1);  // once a session: another test may have been told already
    std::ifstream again(Ini(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), before);
    chmod(Ini().c_str(), 0644);
}

// Shared by the tests for a missing and a damaged file, which must end in the same state. The
// colour chart position is held in globals, so the caller sets both to 0 before the frame loads;
// otherwise values from an earlier test could show up here.
void ExpectDefaults(frmOrvikmain& f) {
    EXPECT_FALSE(f.mnuOptionsSub[1].Checked);
    EXPECT_TRUE(f.mnuSubMonitorRAM[3].Checked);
    EXPECT_TRUE(f.mnuOptionsSub[4].Checked);
    EXPECT_TRUE(f.mnuSubThumbnailsInPanel[0].Checked);
    EXPECT_FALSE(f.mnuOptionsSub[8].Checked);
    EXPECT_TRUE(f.mnuOptionsSub[10].Checked);
    EXPECT_FALSE(f.mnuOptionsSub[12].Checked);
    EXPECT_TRUE(f.mnuOptionsGripsForCanvasResizeSub[0].Checked);
    EXPECT_FALSE(f.mnuOptionsSub[16].Checked);
    // In 0x00BBGGRR order this is red 255, green 128 and blue 128. The second colour is white.
    EXPECT_EQ(f.picColorToUse[0].BackColor, 0x8080FFu);
    EXPECT_EQ(f.picColorToUse[1].BackColor, 0xFFFFFFu);
    EXPECT_EQ(basOrvikMain::ColorChartLeft, 0);
    EXPECT_EQ(basOrvikMain::ColorChartTop, 0);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_FALSE(f.mnuFileHistory[i].Visible()) << i;
        EXPECT_FALSE(f.mnuFileHistoryGIFani[i].Visible()) << i;
    }
}

TEST_F(FrameTest, AMissingSettingsFileStartsWithDefaults) {
    basOrvikMain::ColorChartLeft = basOrvikMain::ColorChartTop = 0;
    ExpectDefaults(Frame());
}

TEST_F(FrameTest, ADamagedSettingsFileStartsWithDefaults) {
    basOrvikMain::ColorChartLeft = basOrvikMain::ColorChartTop = 0;
    {
        // The inner block closes the stream, so the whole text is on disk before the frame reads
        // it.
        std::ofstream out(Ini(), std::ios::binary);
        // Damage of several kinds: stray bytes before the first section header, a key without an
        // equals sign, a value without a key, a colour above the largest one (99999999 against
        // 0xFFFFFF, which is 16777215) and a negative colour. Both colours must fall back to their
        // defaults.
        out << "\xff\xfe[Options\r\nSDIOnly\r\n=garbage\r\n[Settings]\r\nFirstColor=99999999\r\nSecondColor=-5\r\n";
        // Adds a line of 5000 characters, a key with an empty value, and control bytes at the end
        // with no line break after them.
        out << std::string(5000, 'x') << "\r\n[ColorChart Pos]\r\nLeft=\r\n\x01\x02\x03";
    }
    ExpectDefaults(Frame());
}

// Held in a signed 16-bit number, 40000 would wrap to -25536. The test sends large values through
// reading, writing and clamping in turn.
TEST_F(FrameTest, AWideScreenColourChartPositionKeepsItsValue) {
    // 40,000 twips does not fit 16 bits.
    basINI::WriteINI("ColorChart Pos", "Left", "40000", Ini());
    int32_t left = 0, top = 0;
    basINI::ReadColorChartPos(left, top, Ini());
    EXPECT_EQ(left, 40000);
    // 70000 is too large even for an unsigned 16-bit number, whose limit is 65535.
    basINI::WriteColorChartPos(left, 70000, Ini());
    EXPECT_EQ(Read(Ini(), "ColorChart Pos", "Top"), "70000");
    // The limits here are wider than the stored position, 60000 against 40000, so clamping must
    // leave the left value alone.
    basINI::ClampColorChartPos(left, top, 60000, 20000);
    EXPECT_EQ(left, 40000);
}

// ---- Recent files ----

struct HistoryCase {
    const char* name;
    std::vector<std::string> before;  // "1." .. as stored ("" = missing)
    std::string add;
    std::vector<std::string> after;   // the list as the menu shows it
};

// Each case stores a list, adds one path and compares the list and the menu that result. The
// rules: the added path comes first, older copies of it go, the rest keep their order, and at most
// eight remain. Paths are compared with case, so "/A" and "/a" are two entries.
TEST_F(FrameTest, RecentListRules) {
    const HistoryCase cases[] = {
        {"new into empty", {}, "/a", {"/a"}},
        {"new on top", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
        {"equal to the first", {"/a", "/b"}, "/a", {"/a", "/b"}},
        {"equal further down moves up once", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
        {"case counts", {"/a", "/b"}, "/A", {"/A", "/a", "/b"}},
        {"ninth drops the eighth",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/9",
         {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
        {"full list, duplicate at the end",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/8",
         {"/8", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
        {"duplicates stored before go too", {"/a", "/x", "/b", "/x"}, "/x", {"/x", "/a", "/b"}},
        {"gaps are skipped", {"/a", "", "/b"}, "/c", {"/c", "/a", "/b"}},
    };
    // One frame serves all the cases, so menu items left over from a longer list must be hidden
    // again when a shorter one follows.
    frmOrvikmain& f = Frame();
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Ini());
        // Keys count from 1, so the element at index 0 is stored under "1.". An empty element
        // writes no key: "/a", "", "/b" leaves "1." and "3." with a gap between them.
        for (size_t i = 0; i < c.before.size(); ++i)
            if (!c.before[i].empty())
                basINI::WriteINI("File History", std::to_string(i + 1) + ".", c.before[i], Ini());
        frmOrvikPaint doc;
        doc.AddToFileHistory(c.add);
        // Called after the path is added, so that the RecentFiles list and the menu read below
        // reflect the new order.
        f.MDI_List_File_History();
        std::vector<std::string> shown;
        for (const std::string& s : basOrvikMain::RecentFiles)
            if (!s.empty()) shown.push_back(s);
        EXPECT_EQ(shown, c.after);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_TRUE(f.mnuFileHistory[int(i) + 1].Visible());
            // Entries start at menu item 1. In the first case item 1 reads "&1 /a", the ampersand
            // marking the digit as the access key.
            EXPECT_EQ(f.mnuFileHistory[int(i) + 1].Caption(), "&" + std::to_string(i + 1) + " " + c.after[i]);
        }
        // Item 0 holds no path. It is visible when the list has entries and hidden when the list
        // is empty, as the defaults check expects.
        EXPECT_TRUE(f.mnuFileHistory[0].Visible());
        // Covers the unused items: with three entries these are 4 to 8, and with a full list of
        // eight the loop does not run.
        for (size_t i = c.after.size() + 1; i <= 8; ++i) EXPECT_FALSE(f.mnuFileHistory[int(i)].Visible());
    }
}

// The file is never created, yet its entry is shown after loading. The missing file is noticed
// only on the click, which gives one message and leaves the stored entry in place.
TEST_F(FrameTest, ARecentEntryWhoseFileIsGoneStaysAndIsReported) {
    basINI::WriteINI("File History", "1.", work.dir + "gone.png", Ini());
    frmOrvikmain& f = Frame();
    ASSERT_TRUE(f.mnuFileHistory[1].Visible());
    boxes.clear();
    f.mnuFileHistory[1].DoClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], work.dir + "gone.png\r\nFile not found.");
    EXPECT_EQ(basINI::ReadINI("File History", "1.", "", Ini()), work.dir + "gone.png");
}

// ---- Load First Frame ----

TEST_F(FrameTest, LoadFirstFrameStopsWhenTheWorkFileCannotBeWritten) {
    // Two frames written by an independent writer.
    const std::string gif = work.dir + "anim.gif";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "40x30", "gradient:red-blue", "gradient:green-white", "-loop", "0", gif}), 0);
    // Answers the file dialog with the GIF in place of a user. The path is captured by value, so
    // the hook does not depend on the local variable.
    forms::SetCommonDialogHook([gif](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {gif};
        return a;
    });
    std::vector<std::string> editorRuns;  // the file the editor was given, each time it ran
    // Takes the place of the animation editor under its window name for as long as this variable
    // lives, and notes the path it is handed. The existence check has to be made in here, while
    // the editor runs, because the work file is gone once the click returns.
    auto editor = testutil::ScopedNamedWindow::Hosted<AnimationOpening>("frmOrvikGIFani", [&](AnimationOpening& opening) {
        editorRuns.push_back(opening.path);
        EXPECT_TRUE(std::filesystem::exists(opening.path));
    });
    frmOrvikmain& f = Frame();
    // The folder does not exist, so writing the work file fails. The slash at the end matters, as
    // the file name is expected directly after the folder text.
    basOrvikMain::TempFolder = work.dir + "no such folder/";
    boxes.clear();
    f.mnuAnimatedGIFNewSub[2].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Failed to write the first frame")) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(editorRuns.empty());

    // With a usable work folder the editor runs on the first frame, and the work file goes.
    basOrvikMain::TempFolder = work.dir;
    boxes.clear();
    f.mnuAnimatedGIFNewSub[2].DoClick();
    // Comparing the whole list proves two things at once: the editor ran exactly once, and its
    // file lay in the work folder. The failed attempt before has added nothing.
    EXPECT_EQ(editorRuns, std::vector<std::string>{work.dir + "tmpnewfirst.tmp"});
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpnewfirst.tmp"));
}

// A GIF past the frame limit is refused with the limit, not only with "Failed to load".
TEST_F(FrameTest, LoadFirstFrameOfAGifPastTheFrameLimitSaysSo) {
    const std::string gif = work.dir + "many.gif";
    // 121 frames is one more than the 120 named in the message, the smallest count that must be
    // refused.
    ASSERT_TRUE(testutil::WriteRedFramesGif(gif, 121));
    forms::SetCommonDialogHook([gif](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {gif};
        return a;
    });
    std::vector<std::string> editorRuns;
    auto editor = testutil::ScopedNamedWindow::Hosted<AnimationOpening>(
        "frmOrvikGIFani", [&](AnimationOpening& opening) { editorRuns.push_back(opening.path); });
    boxes.clear();
    Frame().mnuAnimatedGIFNewSub[2].DoClick();
    // Exactly one box is allowed, so the general failure and the frame limit must be told together
    // and not one after the other.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], gif + "\r\n\r\nFailed to load this file.\r\nNo of frames exceeds 120, the max set for editing.\r\n");
    EXPECT_TRUE(editorRuns.empty());
}

}  // namespace
}  // namespace test_frame_settings
}  // namespace frame_test
