// The settings file: reads, writes and deletes, the validity rules of its sections, recent files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_settings.h"
#include "app/basOrvikMain_state.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "tests/test_util/process_state.h"

namespace test_settings {

namespace {

namespace fs = std::filesystem;
using namespace basINI;

// Gives each test a fresh temporary folder and points the global ProgramFolder at it, so
// SettingsFileSpec() names a file that does not exist until the test writes it. Tests pass file_
// on to the functions they call and never touch the settings of the real program folder.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the template has to be a writable string;
        // afterwards tmpl holds the name of the folder that was made.
        std::string tmpl = (fs::temp_directory_path() / "orvik_settings_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // ProgramFolder is shared by the whole test process, so its old value has to be kept
        // before the next line replaces it.
        savedProgramFolder_ = basOrvikMain::ProgramFolder;
        // ProgramFolder carries a trailing slash while dir_ does not. It must be set before
        // SettingsFileSpec() is called, because the file's path is built from it.
        basOrvikMain::ProgramFolder = dir_ + "/";
        file_ = SettingsFileSpec();
    }
    void TearDown() override {
        basOrvikMain::ProgramFolder = savedProgramFolder_;
        // With an error_code, a failing removal is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Returns the raw bytes, so that a test can look for "\r\n" or compare whole files. A file
    // that cannot be opened gives "".
    std::string Contents() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the whole file without going through WriteINI, so a test can set up layouts such as
    // blanks around "=". The caller supplies the line ends itself.
    void Put(const std::string& text) const {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string dir_, file_, savedProgramFolder_;
};

TEST_F(SettingsFile, LivesInTheProgramFolder) { EXPECT_EQ(file_, dir_ + "/OrvikPaint.ini"); }

TEST_F(SettingsFile, ReadWriteAndDeleteAKey) {
    EXPECT_EQ(ReadINI("Options", "SDIOnly", "", file_), "");
    EXPECT_EQ(ReadINI("Options", "SDIOnly", "dflt", file_), "dflt");
    WriteINI("Options", "SDIOnly", "-1", file_);
    // Section and key are found whatever their case: both were written with capitals.
    EXPECT_EQ(ReadINI("options", "sdionly", "", file_), "-1");
    // A key stored with an empty value is not a missing key: reading it gives "", and the default
    // is left for keys that are absent.
    WriteINI("Options", "Empty", "", file_);
    EXPECT_EQ(ReadINI("Options", "Empty", "dflt", file_), "");
    DeleteINIKey("Options", "SDIOnly", file_);
    EXPECT_EQ(ReadINI("Options", "SDIOnly", "gone", file_), "gone");
    EXPECT_NE(Contents().find("\r\n"), std::string::npos);
}

TEST_F(SettingsFile, LongValuesComeBackCutTo2047Characters) {
    for (size_t len : {2046u, 2047u, 2048u, 5000u}) {
        // The letter depends on the length (2046 gives 's', 2047 't', 2048 'u', 5000 'i'), so a
        // value left over from the round before cannot pass for the new one.
        const std::string v(len, 'a' + static_cast<char>(len % 26));
        WriteINI("File History", "1.", v, file_);
        const std::string back = ReadINI("File History", "1.", "", file_);
        // Up to 2047 characters the value comes back whole; 2048 and 5000 both come back as their
        // first 2047.
        EXPECT_EQ(back, v.substr(0, std::min<size_t>(len, 2047))) << len;
    }
}

TEST_F(SettingsFile, NoFileGivesTheDefaults) {
    const OptionSettings s = ReadOptionSettings(file_);
    EXPECT_EQ(s.SDIOnly, 0);
    EXPECT_EQ(s.WatchRAM, 3);
    EXPECT_EQ(s.RemindColorSetting, -1);
    EXPECT_EQ(s.ThumbnailsInPanel, 0);
    EXPECT_EQ(s.FitInEvenIfSmaller, 0);
    EXPECT_EQ(s.JPGAddBackEXIF, -1);
    EXPECT_EQ(s.ShowPixelRGB, 0);
    EXPECT_EQ(s.GripsForResizeByEdgeDragging, 0);
    EXPECT_EQ(s.NoMusicDuringSlideShow, 0);
    EXPECT_EQ(s.BrushSizeIndex, 2);
    // The same number as 8421631, the fallback that the rule table below expects for refused
    // colours.
    EXPECT_EQ(s.FirstColor, 0x8080FF);
    EXPECT_EQ(s.SecondColor, 0xFFFFFF);
    // Reading must not create the file.
    EXPECT_FALSE(fs::exists(file_));
}

// Each stored text, written to the file and read back through the rules.
struct RuleCase {
    const char* section;
    const char* key;
    const char* stored;
    // What ReadOptionSettings yields for the text; where a rule refuses it, this is the fallback
    // and not the stored number.
    int32_t expected;
};

// Picks the member that belongs to a key name, so that tables and loops can work by key. An
// unknown name fails the test, since the 0 returned could otherwise pass for an expected value.
int32_t Field(const OptionSettings& s, const std::string& key) {
    if (key == "SDIOnly") return s.SDIOnly;
    if (key == "WatchRAM") return s.WatchRAM;
    if (key == "RemindColorSetting") return s.RemindColorSetting;
    if (key == "ThumbnailsInPanel") return s.ThumbnailsInPanel;
    if (key == "FitInEvenIfSmaller") return s.FitInEvenIfSmaller;
    if (key == "JPGAddBackEXIF") return s.JPGAddBackEXIF;
    if (key == "ShowPixelRGB") return s.ShowPixelRGB;
    if (key == "GripsForResizeByEdgeDragging") return s.GripsForResizeByEdgeDragging;
    if (key == "NoMusicDuringSlideShow") return s.NoMusicDuringSlideShow;
    if (key == "BrushSizeIndex") return s.BrushSizeIndex;
    if (key == "FirstColor") return s.FirstColor;
    if (key == "SecondColor") return s.SecondColor;
    ADD_FAILURE() << key;
    return 0;
}

TEST_F(SettingsFile, ValidityRulesOfOptionsAndSettings) {
    // The truths compare text: SDIOnly is -1 for "-1" and 0 for "1" or "yes", and "-1.0" fails for
    // NoMusicDuringSlideShow. RemindColorSetting and JPGAddBackEXIF lean the other way: "0" gives
    // 0, while "yes" or "no" gives -1. WatchRAM reads a leading number, so "1abc" is 1 and "x" is
    // 0, and 7 or -1 falls back to 3. BrushSizeIndex holds 0 to 19. Colours end at 16777215 and at
    // eight characters: "00000255" is 255, but "000000255" is refused although its number is the
    // same.
    const RuleCase cases[] = {
        {"Options", "SDIOnly", "-1", -1},
        {"Options", "SDIOnly", "0", 0},
        {"Options", "SDIOnly", "yes", 0},
        {"Options", "SDIOnly", "1", 0},
        {"Options", "WatchRAM", "7", 3},
        {"Options", "WatchRAM", "x", 0},
        {"Options", "WatchRAM", "2.0", 2},
        {"Options", "WatchRAM", "2.5", 3},
        {"Options", "WatchRAM", "4", 4},
        {"Options", "WatchRAM", "0", 0},
        {"Options", "WatchRAM", "-1", 3},
        {"Options", "WatchRAM", "1abc", 1},
        {"Options", "RemindColorSetting", "yes", -1},
        {"Options", "RemindColorSetting", "0", 0},
        {"Options", "RemindColorSetting", "-1", -1},
        {"Options", "ThumbnailsInPanel", "2", 2},
        {"Options", "ThumbnailsInPanel", "3", 0},
        {"Options", "FitInEvenIfSmaller", "-1", -1},
        {"Options", "FitInEvenIfSmaller", "true", 0},
        {"Options", "JPGAddBackEXIF", "0", 0},
        {"Options", "JPGAddBackEXIF", "no", -1},
        {"Options", "ShowPixelRGB", "-1", -1},
        {"Options", "GripsForResizeByEdgeDragging", "1", 1},
        {"Options", "GripsForResizeByEdgeDragging", "2", 2},
        {"Options", "GripsForResizeByEdgeDragging", "5", 0},
        {"Options", "NoMusicDuringSlideShow", "-1", -1},
        {"Options", "NoMusicDuringSlideShow", "-1.0", 0},
        {"Settings", "BrushSizeIndex", "19", 19},
        {"Settings", "BrushSizeIndex", "0", 0},
        {"Settings", "BrushSizeIndex", "20", 2},
        {"Settings", "BrushSizeIndex", "-1", 2},
        {"Settings", "BrushSizeIndex", "100", 2},
        {"Settings", "BrushSizeIndex", "7", 7},
        {"Settings", "FirstColor", "255", 255},
        {"Settings", "FirstColor", "0", 0},
        {"Settings", "FirstColor", "16777215", 16777215},
        {"Settings", "FirstColor", "16777216", 8421631},
        {"Settings", "FirstColor", "-1", 8421631},
        {"Settings", "FirstColor", "-255", 8421631},
        {"Settings", "FirstColor", "000000255", 8421631},
        {"Settings", "FirstColor", "00000255", 255},
        {"Settings", "SecondColor", "65280", 65280},
        {"Settings", "SecondColor", "99999999", 16777215},
    };
    for (const RuleCase& c : cases) {
        std::error_code ec;
        // With the old file gone, the key under test is the only one stored, and nothing from the
        // case before can affect the result.
        fs::remove(file_, ec);
        WriteINI(c.section, c.key, c.stored, file_);
        EXPECT_EQ(Field(ReadOptionSettings(file_), c.key), c.expected) << c.key << " = " << c.stored;
    }
}

TEST_F(SettingsFile, OptionsWrittenAndReadBack) {
    // Each value is valid but differs from the default checked in NoFileGivesTheDefaults, so a key
    // that was not written, or not read back, would show.
    OptionSettings s;
    s.SDIOnly = -1;
    s.WatchRAM = 0;
    s.RemindColorSetting = 0;
    s.ThumbnailsInPanel = 2;
    s.FitInEvenIfSmaller = -1;
    s.JPGAddBackEXIF = 0;
    s.ShowPixelRGB = -1;
    s.GripsForResizeByEdgeDragging = 1;
    s.NoMusicDuringSlideShow = -1;
    s.BrushSizeIndex = 19;
    s.FirstColor = 255;
    s.SecondColor = 0;
    WriteOptionSettings(s, file_);
    const OptionSettings r = ReadOptionSettings(file_);
    for (const char* key : {"SDIOnly", "WatchRAM", "RemindColorSetting", "ThumbnailsInPanel", "FitInEvenIfSmaller",
                            "JPGAddBackEXIF", "ShowPixelRGB", "GripsForResizeByEdgeDragging",
                            "NoMusicDuringSlideShow", "BrushSizeIndex", "FirstColor", "SecondColor"})
        EXPECT_EQ(Field(r, key), Field(s, key)) << key;
    // Read as plain text too, since a write and a read that shared the same mistake would still
    // agree with each other. Colours are stored in decimal.
    EXPECT_EQ(ReadINI("Options", "SDIOnly", "", file_), "-1");
    EXPECT_EQ(ReadINI("Options", "WatchRAM", "", file_), "0");
    EXPECT_EQ(ReadINI("Settings", "FirstColor", "", file_), "255");
}

TEST_F(SettingsFile, OnlyChangedKeysAreRewritten) {
    // Lines with blanks around "=" read back as the same text, so an unchanged key keeps its line.
    Put("[Options]\r\nSDIOnly = 0\r\nWatchRAM = 3\r\nRemindColorSetting = -1\r\nThumbnailsInPanel = 0\r\n"
        "FitInEvenIfSmaller = 0\r\nJPGAddBackEXIF = -1\r\nShowPixelRGB = 0\r\nGripsForResizeByEdgeDragging = 0\r\n"
        "NoMusicDuringSlideShow = 0\r\n[Settings]\r\nBrushSizeIndex = 2\r\nFirstColor = 8421631\r\n"
        "SecondColor = 16777215\r\n");
    const std::string before = Contents();
    // The defaults equal the values just put in the file (8421631 is 0x8080FF), so this first
    // write has nothing to change and must leave the file byte for byte as it was.
    OptionSettings s;
    WriteOptionSettings(s, file_);
    EXPECT_EQ(Contents(), before);
    s.BrushSizeIndex = 5;
    WriteOptionSettings(s, file_);
    const std::string after = Contents();
    // The changed key loses its old line. The other lines checked below keep the blanks around
    // "=", which shows that they were not written anew.
    EXPECT_EQ(after.find("BrushSizeIndex = 2"), std::string::npos);
    EXPECT_EQ(ReadINI("Settings", "BrushSizeIndex", "", file_), "5");
    for (const char* line : {"SDIOnly = 0", "WatchRAM = 3", "FirstColor = 8421631", "SecondColor = 16777215",
                             "NoMusicDuringSlideShow = 0"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
}

TEST_F(SettingsFile, ColorChartPosition) {
    int32_t left = 11, top = 22;
    ReadColorChartPos(left, top, file_);  // missing: unchanged
    EXPECT_EQ(left, 11);
    EXPECT_EQ(top, 22);
    WriteColorChartPos(40000, -30, file_);  // wider than 16 bits of twips allow
    EXPECT_EQ(ReadINI("ColorChart Pos", "Left", "", file_), "40000");
    EXPECT_EQ(ReadINI("ColorChart Pos", "Top", "", file_), "-30");
    ReadColorChartPos(left, top, file_);
    EXPECT_EQ(left, 40000);
    EXPECT_EQ(top, -30);
    // Two halves are needed to tell the rounding: always rounding up would make 12.5 into 13, and
    // always cutting would make 13.5 into 13.
    WriteINI("ColorChart Pos", "Left", "12.5", file_);
    WriteINI("ColorChart Pos", "Top", "13.5", file_);
    ReadColorChartPos(left, top, file_);
    EXPECT_EQ(left, 12);  // halves to even
    EXPECT_EQ(top, 14);

    struct Case {
        int32_t left, top, w, h, outLeft, outTop;
    };
    // The position is held between 0 and the area's size less 2790 across and 7440 down. For 57600
    // by 16200 the limits are 54810 and 8760: exactly there nothing moves, and one more in each
    // direction is pulled back. In the last row 38400 - 2790 = 35610 replaces 40000, while the top
    // of 100 stays.
    const Case cases[] = {
        {-5, -5, 57600, 16200, 0, 0},
        {100, 200, 57600, 16200, 100, 200},
        {57600, 16200, 57600, 16200, 57600 - 2790, 16200 - 7440},
        {54810, 8760, 57600, 16200, 54810, 8760},
        {54811, 8761, 57600, 16200, 54810, 8760},
        {40000, 100, 38400, 21600, 35610, 100},
    };
    for (const Case& c : cases) {
        // ClampColorChartPos changes its first two arguments in place, so it gets copies.
        int32_t l = c.left, t = c.top;
        ClampColorChartPos(l, t, c.w, c.h);
        EXPECT_EQ(l, c.outLeft) << c.left;
        EXPECT_EQ(t, c.outTop) << c.top;
    }
}

TEST_F(SettingsFile, PreviewAndHalfToneTruths) {
    // The two start from different truths: had a missing key been read as false, the -1 would have
    // turned into 0.
    int16_t preview = 0, transparency = -1, halftone = 0;
    ReadTruthIfPresent("DialogShowPreview", "ShowPreview", preview, file_);
    ReadTruthIfPresent("DialogShowPreview", "ShowPreviewTransparency", transparency, file_);
    EXPECT_EQ(preview, 0);
    EXPECT_EQ(transparency, -1);  // missing: left as it was
    // Only the exact text "-1" is true; "1" and even "-1x" count as false.
    const std::pair<const char*, int16_t> cases[] = {{"-1", -1}, {"0", 0}, {"yes", 0}, {"1", 0}, {"-1x", 0}};
    for (auto [stored, expected] : cases) {
        // 5 is no possible result, so a key that was present but passed over would be noticed.
        halftone = 5;
        WriteINI("Sundry", "HalfToneInFullViewScreen", stored, file_);
        ReadTruthIfPresent("Sundry", "HalfToneInFullViewScreen", halftone, file_);
        EXPECT_EQ(halftone, expected) << stored;
    }
    WriteTruth("DialogShowPreview", "ShowPreview", -1, file_);
    // -1 is the one value stored as true here: a 1 goes into the file as "0".
    WriteTruth("DialogShowPreview", "ShowPreviewTransparency", 1, file_);
    EXPECT_EQ(ReadINI("DialogShowPreview", "ShowPreview", "", file_), "-1");
    EXPECT_EQ(ReadINI("DialogShowPreview", "ShowPreviewTransparency", "", file_), "0");
}

TEST_F(SettingsFile, SlideShowDigitRules) {
    struct Case {
        const char* size;
        const char* style;
        const char* pace;
        int16_t outSize, outStyle, outPace;
    };
    // Size and pace are accepted when their text occurs in "0123456789": "45" does, "98" does not
    // and gives 0. Style follows another rule, as "10" and "07" are taken but "1x" is not. The
    // empty pace in the fourth row gives 0 and does not leave the variable alone.
    const Case cases[] = {
        {"3", "10", "2", 3, 10, 2},
        {"10", "1", "12", 0, 1, 12},  // "10" is no substring of "0123456789"; "12" is
        {"12", "x", "9", 12, 0, 9},
        {"a", "1x", "", 0, 0, 0},
        {"5", "07", "45", 5, 7, 45},
        {"9", "7", "98", 9, 7, 0},
    };
    for (const Case& c : cases) {
        WriteSlideShowSettings(1, 1, 1, file_);
        WriteINI("SlideShow", "SlideSize", c.size, file_);
        WriteINI("SlideShow", "SlideStyle", c.style, file_);
        WriteINI("SlideShow", "SlidePace", c.pace, file_);
        // No case expects -5, so a variable that the reading never reached would fail the
        // comparison.
        int16_t size = -5, style = -5, pace = -5;
        ReadSlideShowSettings(size, style, pace, file_);
        EXPECT_EQ(size, c.outSize) << c.size;
        EXPECT_EQ(style, c.outStyle) << c.style;
        EXPECT_EQ(pace, c.outPace) << c.pace;
    }
}

TEST_F(SettingsFile, SlideShowReadingEndsAtAnEmptySizeOrStyle) {
    int16_t size = 4, style = 5, pace = 6;
    ReadSlideShowSettings(size, style, pace, file_);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(style, 5);
    EXPECT_EQ(pace, 6);
    // Style is still missing, so the reading takes the size and stops there: pace remains 6
    // although the file holds a 3 for it.
    WriteINI("SlideShow", "SlideSize", "2", file_);
    WriteINI("SlideShow", "SlidePace", "3", file_);
    ReadSlideShowSettings(size, style, pace, file_);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(style, 5);
    EXPECT_EQ(pace, 6);
    // With all three keys filled, the reading gets as far as pace, and a stored 0 replaces the 6.
    WriteSlideShowSettings(1, 12, 0, file_);
    EXPECT_EQ(ReadINI("SlideShow", "SlideStyle", "", file_), "12");
    ReadSlideShowSettings(size, style, pace, file_);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(style, 12);
    EXPECT_EQ(pace, 0);
}

TEST_F(SettingsFile, LastFolderOnlyWhenItExists) {
    const std::string there = dir_ + "/palettes";
    fs::create_directory(there);
    WriteLastFolder(KeyLastFolderPAL, there, file_);
    EXPECT_EQ(ReadLastFolder("PAL", file_), there);
    EXPECT_EQ(PaletteFolderOrProgramFolder(ReadLastFolder("PAL", file_)), there);
    fs::remove(there);
    // The key is still in the file; it is the missing folder that turns the answer into "".
    EXPECT_EQ(ReadLastFolder("PAL", file_), "");
    // The fallback comes without the trailing slash that ProgramFolder has.
    EXPECT_EQ(PaletteFolderOrProgramFolder(ReadLastFolder("PAL", file_)), dir_);
    EXPECT_EQ(ReadLastFolder("FileBrowse", file_), "");
    WriteLastFolder(KeyLastFolderFileBrowse, dir_ + "/no such folder", file_);
    EXPECT_EQ(ReadLastFolder("FileBrowse", file_), "");
    // Once the folder is there, the value stored earlier is returned. So the check belongs to
    // reading, and writing accepts a folder that does not exist.
    fs::create_directory(dir_ + "/no such folder");
    EXPECT_EQ(ReadLastFolder(KeyLastFolderFileBrowse, file_), dir_ + "/no such folder");
}

TEST_F(SettingsFile, FileHistorySkipsEmptyEntries) {
    std::array<std::string, 8> list;
    list[0] = "untouched";
    EXPECT_EQ(ReadFileHistory("File History", list, file_), -1);  // no file
    EXPECT_EQ(list[0], "untouched");
    // Blanks around a value are dropped but the one inside "c d.bmp" is kept. The empty "2." is
    // skipped, so "3." moves up to index 1 and the count is 2.
    Put("[File History]\r\n1.=  /pics/a.png  \r\n2.=\r\n3.=/pics/c d.bmp\r\n[File History GIFani]\r\n8.=/x.gif\r\n");
    EXPECT_EQ(ReadFileHistory("File History", list, file_), 2);
    EXPECT_EQ(list[0], "/pics/a.png");
    EXPECT_EQ(list[1], "/pics/c d.bmp");
    // Slots after the last entry are emptied, so nothing of an earlier list survives, "untouched"
    // included.
    for (int i = 2; i < 8; ++i) EXPECT_EQ(list[i], "");
    // The lone "8." lands at index 0: places in the list follow the order found, not the key's
    // number.
    EXPECT_EQ(ReadFileHistory("File History GIFani", list, file_), 1);
    EXPECT_EQ(list[0], "/x.gif");
    EXPECT_EQ(list[1], "");
}

TEST_F(SettingsFile, AddingToFileHistory) {
    auto entry = [&](int p) { return ReadINI("File History", std::to_string(p) + ".", "<none>", file_); };
    AddToFileHistory("File History", "/a", file_);
    EXPECT_EQ(entry(1), "/a");
    EXPECT_EQ(entry(2), "<none>");
    AddToFileHistory("File History", "/a", file_);  // already first: nothing
    EXPECT_EQ(entry(2), "<none>");
    AddToFileHistory("File History", "/b", file_);
    AddToFileHistory("File History", "/c", file_);
    EXPECT_EQ(entry(1), "/c");
    EXPECT_EQ(entry(2), "/b");
    EXPECT_EQ(entry(3), "/a");
    AddToFileHistory("File History", "/a", file_);  // from "3." to "1.", the older entry gone
    EXPECT_EQ(entry(1), "/a");
    EXPECT_EQ(entry(2), "/c");
    EXPECT_EQ(entry(3), "/b");
    // Moving "/a" from third to first leaves three entries, yet "4." now exists with an empty
    // value.
    EXPECT_EQ(entry(4), "");
    // Ten additions to a list of eight: "/n9" to "/n2" remain, the older ones drop off the end,
    // and a "9." is never written.
    for (int i = 0; i < 10; ++i) AddToFileHistory("File History", "/n" + std::to_string(i), file_);
    EXPECT_EQ(entry(1), "/n9");
    EXPECT_EQ(entry(8), "/n2");
    EXPECT_EQ(entry(9), "<none>");
    AddToFileHistory("File History", "/B", file_);  // case counts
    EXPECT_EQ(entry(1), "/B");
}

// A settings file that cannot be written is told once a session, whatever the reason: made
// read-only, a folder at its path, a full disk (with that said); a batch tells it at its end. A
// write refused for its text, or one that succeeds, tells nothing.
TEST_F(SettingsFile, AFileThatCannotBeWrittenIsToldOnce) {
    testutil::Restore restore;
    // The flag that a refusal was already told outlives the test, as do the two hooks, so all
    // three have to be put back. The message hook also refers to the local list told, which ends
    // with this test.
    restore.Keep(SettingsRefusalTold());
    restore.Then([] {
        forms::SetMsgBoxHook(nullptr);
        imaging::SetWriteFailureForTests(nullptr);
    });
    std::vector<std::string> told;
    // Collects the prompts and answers OK, so no message box has to be closed by hand.
    forms::SetMsgBoxHook([&](const std::string& prompt, const std::string&, int) {
        told.push_back(prompt);
        return forms::vbOK;
    });
    const std::string kept = "\r\n\r\nSettings changed in this session are not kept.";
    struct Case {
        const char* label;
        std::function<void()> make;  // the file's state
        // Whether the writes run inside a WriteBatch, which holds the message back until the batch
        // ends.
        bool batch;
        std::string want;  // "" when nothing is told
    } cases[] = {
        {"read-only", [&] { Put("[A]\r\nk=1\r\n"); fs::permissions(file_, fs::perms::owner_read); }, false,
         "The settings file is read-only:\r\n" + file_ + kept},
        {"read-only, after a full disk nobody was told of", [&] {
             // A write to another file fails for want of room and nobody asks for the reason. The
             // settings message that follows must name the read-only file and not the full disk.
             imaging::SetWriteFailureForTests([](const std::string&) { return true; }, ENOSPC);
             EXPECT_FALSE(imaging::WriteFileAtomically(dir_ + "/palette.pal", [](FILE*) { return true; }));
             imaging::SetWriteFailureForTests(nullptr);
             Put("[A]\r\nk=1\r\n");
             fs::permissions(file_, fs::perms::owner_read);
         }, false, "The settings file is read-only:\r\n" + file_ + kept},
        {"a folder at its path", [&] { fs::create_directory(file_); }, false,
         "The settings file cannot be written:\r\n" + file_ + kept},
        {"a folder at its path, in a batch", [&] { fs::create_directory(file_); }, true,
         "The settings file cannot be written:\r\n" + file_ + kept},
        {"a full disk", [&] {
             // Fails writes to the settings file alone. The hook has to stay in place after this
             // function returns, because the writes come later in the loop, which then clears it.
             imaging::SetWriteFailureForTests([this](const std::string& p) { return p == file_; }, ENOSPC);
         }, false, "The settings file cannot be written:\r\n" + file_ + "\r\n\r\nThe disk is full." + kept},
        {"writable", [] {}, false, ""},
    };
    for (const Case& c : cases) {
        // One message is allowed per session, so clearing the flag makes each case a session of
        // its own.
        SettingsRefusalTold() = false;
        told.clear();
        c.make();
        // The second round repeats the refused writes to show that they are not told again.
        for (int i = 0; i < 2; ++i) {
            // Declared inside the loop, so the batch ends with each round; without a batch the
            // optional stays empty.
            std::optional<WriteBatch> batch;
            if (c.batch) batch.emplace(file_);
            // Writes 2, then 3. Neither equals the stored 1, so there is a change to write in both
            // rounds.
            WriteINI("A", "k", std::to_string(i + 2), file_);
            DeleteINIKey("A", "k", file_);
            // A line break in the value gets the write refused for its text. In the writable case
            // this is the one refusal, and it must stay silent.
            WriteINI("A", "bad", "line\nbreak", file_);
        }
        EXPECT_EQ(told, c.want.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.want}) << c.label;
        imaging::SetWriteFailureForTests(nullptr);
        std::error_code ec;
        fs::permissions(file_, fs::perms::owner_all, ec);
        // The path may now hold a file, a folder or nothing, and remove_all copes with each. It
        // has to be free again, or the next case would meet what this one left.
        fs::remove_all(file_, ec);
    }
    // Only the text refused: no word.
    SettingsRefusalTold() = false;
    told.clear();
    WriteINI("A", "bad", "line\nbreak", file_);
    EXPECT_TRUE(told.empty());
}

// A save's failure names a full disk on a line of its own, once, and only when the write it
// reports ran out of room: not for a full disk of an earlier write whose reason nobody took.
TEST(WriteFailureText, AFullDiskIsNamed) {
    testutil::Restore restore;
    restore.Then([] { imaging::SetWriteFailureForTests(nullptr); });
    char tmpl[] = "/tmp/orvik_fullsave_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/f.dat";
    // Makes a real call of WriteFileAtomically fail with the given errno. The callback itself
    // reports success, so the failure comes from the hook alone, which is taken out again at once.
    auto failWith = [&](int error) {
        imaging::SetWriteFailureForTests([](const std::string&) { return true; }, error);
        EXPECT_FALSE(imaging::WriteFileAtomically(path, [](FILE*) { return true; }));
        imaging::SetWriteFailureForTests(nullptr);
    };
    struct Case {
        int before;  // the errno of a failed write before the save started, -1: none
        int error;   // the errno of the save's own failed write, -1: the save wrote nothing
        const char* message;
        const char* want;
    } cases[] = {
        {-1, ENOSPC, "Failed to save to file.", "Failed to save to file.\r\n\r\nThe disk is full."},
        {-1, EDQUOT, "Failed to save to file.\r\n", "Failed to save to file.\r\n\r\nThe disk is full."},
        {-1, 0, "Failed to save to file.", "Failed to save to file."},
        {ENOSPC, ENOSPC, "Failed to save to file.", "Failed to save to file.\r\n\r\nThe disk is full."},
        {ENOSPC, 0, "Failed to save to file.", "Failed to save to file."},
        {ENOSPC, -1, "Failed to save to file.", "Failed to save to file."},
    };
    for (const Case& c : cases) {
        if (c.before >= 0) failWith(c.before);
        // Has to be made after the earlier failure and before the save's own write: that position
        // decides which failure counts. With {ENOSPC, -1} the full disk came before it and the
        // save wrote nothing, so the message stays plain.
        imaging::WriteFailure failure;
        if (c.error >= 0) failWith(c.error);
        // EDQUOT, a used-up quota, counts as a full disk too. A message that already ends in a
        // line break gets just one more before the added line.
        EXPECT_EQ(basOrvikMain::WithWriteFailure(c.message, failure.Take()), c.want) << c.before << " " << c.error;
        // The first Take() used up the reason, so the second leaves the message exactly as given,
        // with its own trailing line break if it has one.
        EXPECT_EQ(basOrvikMain::WithWriteFailure(c.message, failure.Take()), c.message) << c.error << ": told once";
    }
    // rmdir removes an empty folder only, which is enough as long as the failed writes left no
    // file in it.
    rmdir(tmpl);
}

}  // namespace

}  // namespace test_settings
