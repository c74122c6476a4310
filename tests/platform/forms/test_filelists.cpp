// The drive, folder and file lists: patterns, attributes, events, links, selection and widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "tests/test_util/as_nobody.h"
#include "tests/test_util/process_state.h"

namespace test_filelists {

using namespace forms;
namespace fs = std::filesystem;

namespace {

// One form carries all five controls, so the tests can wire lists to each other as a program
// would. The fixture builds a new one for each test, and most tests drive the controls without
// showing it; those that look at widgets call Show() first.
class frmLists : public Form {
public:
    DriveListBox drv{*this};
    DirListBox dir{*this};
    FileListBox fil{*this};
    ListBox lst{*this};
    ComboBox cbo{*this};
};

// A folder tree with mixed-case names, hidden and read-only files and symbolic links, one of
// them a loop onto its own folder and one onto itself.
class FileListsTest : public ::testing::Test {
protected:
    // Builds the tree that the expected lists below are written against. mkdtemp fills in the X
    // characters in the string's own buffer, and root is set only once that has worked, so after a
    // failure it stays empty and TearDown removes nothing.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orvik_filelists_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // With the default filters and "*.*" eight names show: these without .hidden.bmp, plus
        // link.bmp made below. Several tests rely on that count and on the sorted positions, so a
        // name added here shifts their indexes.
        for (const char* f : {"a.bmp", "b.BMP", "C.jpg", "d.JPG", "e.png", ".hidden.bmp", "readonly.bmp", "noext"})
            Touch(root + "/" + f);
        // Taking the write bits away is what makes the file read-only to the attribute filters. It
        // can still be deleted afterwards, because removing a name needs write permission on the
        // folder, not on the file.
        chmod((root + "/readonly.bmp").c_str(), 0444);
        // create_directory makes one level at a time, so "Sub" has to stand before "Sub/Inner".
        for (const char* d : {"Sub", "Sub/Inner", "alpha", "Zeta", ".git"}) fs::create_directory(root + "/" + d);
        Touch(root + "/Sub/x.bmp");
        Touch(root + "/Sub/y.txt");
        // The target "." is relative to the folder holding the link, so root/loop is root again,
        // to any depth. The next two links lead to no file: selfloop resolves to itself without
        // end, and broken.bmp names something that does not exist.
        fs::create_directory_symlink(".", root + "/loop");
        fs::create_symlink("selfloop", root + "/selfloop");
        fs::create_symlink("missing", root + "/broken.bmp");
        fs::create_symlink("a.bmp", root + "/link.bmp");
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);  // does not follow the links
    }
    static void Touch(const std::string& p) { std::ofstream(p) << "x"; }
    static std::vector<std::string> ListOf(const FileListBox& f) {
        std::vector<std::string> v;
        for (int i = 0; i < f.ListCount(); ++i) v.push_back(f.List(i));
        return v;
    }
    // Reads the selection item by item through Selected, so it gives every chosen index in
    // ascending order in the multi-select modes too, where ListIndex names just one item.
    static std::vector<int> Chosen(const FileListBox& f) {
        std::vector<int> v;
        for (int i = 0; i < f.ListCount(); ++i)
            if (f.Selected(i)) v.push_back(i);
        return v;
    }
    // Connects handlers that append each event's name to log, in the order raised. Calling it
    // twice in one test would record each event twice. Tests usually call it after their setup, or
    // clear log, so that setup events do not count.
    void Log(FileListBox& f) {
        f.Click.Connect([this] { log.push_back("Click"); });
        f.DblClick.Connect([this] { log.push_back("DblClick"); });
        f.PathChange.Connect([this] { log.push_back("PathChange"); });
        f.PatternChange.Connect([this] { log.push_back("PatternChange"); });
        f.Scroll.Connect([this] { log.push_back("Scroll"); });
    }
    std::string root;
    std::vector<std::string> log;
    // Declared after log, so it is destroyed before it: the handlers connected in Log never
    // outlive the vector they write to.
    frmLists form;
};

using Names = std::vector<std::string>;

// Patterns are separated by semicolons, and blanks around each are ignored. "*.*" also takes a
// name without a dot (noext), while an empty pattern matches nothing. The order expected puts
// C.jpg between b.BMP and d.JPG; a plain byte comparison would put the capital first.
TEST_F(FileListsTest, PatternsMatchWithCaseIgnoredAndSortWithCaseIgnored) {
    struct Case {
        const char* pattern;
        Names want;
    } cases[] = {
        {"*.*", {"a.bmp", "b.BMP", "C.jpg", "d.JPG", "e.png", "link.bmp", "noext", "readonly.bmp"}},
        {"*.bmp;*.JPG", {"a.bmp", "b.BMP", "C.jpg", "d.JPG", "link.bmp", "readonly.bmp"}},
        {"?.bmp", {"a.bmp", "b.BMP"}},
        {"*.PNG", {"e.png"}},
        {" *.png ; noext", {"e.png", "noext"}},
        {"*.gif", {}},
        {"", {}},
    };
    ASSERT_TRUE(form.fil.SetPath(root));
    for (auto& c : cases) {
        ASSERT_TRUE(form.fil.SetPattern(c.pattern));
        EXPECT_EQ(ListOf(form.fil), c.want) << c.pattern;
        EXPECT_EQ(form.fil.ListIndex(), -1);
    }
    // SetPattern refuses a pattern with a folder part, though SetFileName accepts one. The pattern
    // left by the last case, the empty one, stays in force.
    EXPECT_FALSE(form.fil.SetPattern("Sub/*.bmp"));
    EXPECT_EQ(form.fil.Pattern(), "");
}

TEST_F(FileListsTest, AttributeFilters) {
    struct Case {
        bool hidden, readOnly, normal, archive;
        Names want;
    } cases[] = {
        {false, true, true, true, {"a.bmp", "b.BMP", "link.bmp", "readonly.bmp"}},
        {true, true, true, true, {".hidden.bmp", "a.bmp", "b.BMP", "link.bmp", "readonly.bmp"}},
        {false, false, true, true, {"a.bmp", "b.BMP", "link.bmp"}},
        {false, true, false, true, {"a.bmp", "b.BMP", "link.bmp", "readonly.bmp"}},
        {false, true, false, false, {"readonly.bmp"}},
        {true, false, false, false, {".hidden.bmp"}},
        {false, false, false, false, {}},
    };
    ASSERT_TRUE(form.fil.SetPath(root));
    ASSERT_TRUE(form.fil.SetPattern("*.bmp"));
    EXPECT_TRUE(form.fil.Archive() && form.fil.Normal() && form.fil.ReadOnly());
    EXPECT_FALSE(form.fil.Hidden() || form.fil.System());
    for (auto& c : cases) {
        form.fil.SetHidden(c.hidden);
        form.fil.SetReadOnly(c.readOnly);
        form.fil.SetNormal(c.normal);
        form.fil.SetArchive(c.archive);
        EXPECT_EQ(ListOf(form.fil), c.want) << c.hidden << c.readOnly << c.normal << c.archive;
    }
    // The last case left the other four switches off, so an empty list here shows that System
    // alone lets no ordinary, hidden or read-only file through.
    form.fil.SetSystem(true);  // nothing is a system file here
    EXPECT_TRUE(ListOf(form.fil).empty());
}

TEST_F(FileListsTest, PathPatternAndFileNameRaiseTheirEvents) {
    Log(form.fil);
    struct Step {
        std::string name;  // the FileName set
        bool ok;
        Names events;
        std::string path, pattern, fileName;
    };
    const std::string sub = root + "/Sub";
    ASSERT_TRUE(form.fil.SetPath(root));
    ASSERT_TRUE(form.fil.SetPattern("*.bmp"));
    log.clear();
    Step steps[] = {
        {"b.bmp", true, {"Click"}, root, "*.bmp", "b.BMP"},  // case ignored when no exact name
        {"b.BMP", true, {}, root, "*.bmp", "b.BMP"},
        {"nothere.bmp", false, {}, root, "*.bmp", "b.BMP"},
        {"*.jpg", true, {"PatternChange"}, root, "*.jpg", ""},
        {"C.jpg", true, {"Click"}, root, "*.jpg", "C.jpg"},
        {sub + "/*.bmp", true, {"PathChange", "PatternChange"}, sub, "*.bmp", ""},
        {sub + "/x.bmp", true, {"Click"}, sub, "*.bmp", "x.bmp"},
        {sub + "/./X.BMP", true, {}, sub, "*.bmp", "x.bmp"},
        {root + "/missing/a.bmp", false, {}, sub, "*.bmp", "x.bmp"},
        {root + "/", true, {"PathChange"}, root, "*.bmp", ""},
        {"", false, {}, root, "*.bmp", ""},
    };
    for (auto& s : steps) {
        // Cleared before each step, so that the events compared are those of this one assignment.
        log.clear();
        EXPECT_EQ(form.fil.SetFileName(s.name), s.ok) << s.name;
        EXPECT_EQ(log, s.events) << s.name;
        EXPECT_EQ(form.fil.Path(), s.path) << s.name;
        EXPECT_EQ(form.fil.Pattern(), s.pattern) << s.name;
        EXPECT_EQ(form.fil.FileName(), s.fileName) << s.name;
    }
}

TEST_F(FileListsTest, PathChangesOnlyOnARealChange) {
    Log(form.fil);
    ASSERT_TRUE(form.fil.SetPath(root));
    EXPECT_EQ(log, Names{"PathChange"});
    log.clear();
    // Three other spellings of the folder already shown: a trailing slash, a way down and up
    // again, and a doubled slash with a dot. Each is accepted, but none counts as a change, so
    // PathChange stays silent.
    EXPECT_TRUE(form.fil.SetPath(root + "/"));
    EXPECT_TRUE(form.fil.SetPath(root + "/Sub/.."));
    EXPECT_TRUE(form.fil.SetPath(root + "//."));
    EXPECT_EQ(log, Names{});
    EXPECT_FALSE(form.fil.SetPath(root + "/nothere"));
    EXPECT_FALSE(form.fil.SetPath(root + "/a.bmp"));  // a file, not a folder
    EXPECT_FALSE(form.fil.SetPath(""));
    // The length 6 keeps the zero byte and the x after it in the string. Cut at the zero byte, the
    // path would read /tmp, which normally exists, so the refusal has to come from looking at the
    // whole string.
    EXPECT_FALSE(form.fil.SetPath(std::string("/tmp\0x", 6)));
    EXPECT_EQ(log, Names{});
    EXPECT_EQ(form.fil.Path(), root);
    // The same folder is read again: a new file shows, the selection goes.
    form.fil.SetListIndex(0);
    // A digit sorts before the letters, so the new file takes index 0 from a.bmp. Had the old
    // choice been kept by number, it would now stand on a different file.
    Touch(root + "/0.bmp");
    EXPECT_TRUE(form.fil.SetPath(root));
    EXPECT_EQ(form.fil.List(0), "0.bmp");
    EXPECT_EQ(form.fil.ListIndex(), -1);
}

TEST_F(FileListsTest, LinksAreListedButNeverFollowedIntoALoop) {
    ASSERT_TRUE(form.fil.SetPath(root));
    // Kept to compare with the list read through the loop link further down. The link named loop
    // leads to a folder and so belongs to the folder list, not to this one.
    Names all = ListOf(form.fil);
    EXPECT_EQ(std::count(all.begin(), all.end(), "link.bmp"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "broken.bmp"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "selfloop"), 0);

    ASSERT_TRUE(form.dir.SetPath(root));
    // The four are alpha, loop, Sub and Zeta; .git is hidden and left out.
    EXPECT_EQ(form.dir.ListCount(), 4);
    EXPECT_EQ(form.dir.List(1), root + "/loop");
    // A path through the loop stays the path as written.
    std::string deep = root + "/loop/loop/loop";
    // Each loop step leads back to root, so the same four folders and the same files appear. The
    // parent at -2 is the written path less its last part, not the resolved folder, which lets the
    // user go back the way they came.
    ASSERT_TRUE(form.dir.SetPath(deep));
    EXPECT_EQ(form.dir.Path(), deep);
    EXPECT_EQ(form.dir.List(-2), root + "/loop/loop");
    EXPECT_EQ(form.dir.ListCount(), 4);
    ASSERT_TRUE(form.fil.SetPath(deep));
    EXPECT_EQ(ListOf(form.fil), all);
}

TEST_F(FileListsTest, FolderListNumbersParentsNegativeAndSubFoldersFromZero) {
    int changes = 0, clicks = 0;
    form.dir.Change.Connect([&] { ++changes; });
    form.dir.Click.Connect([&] { ++clicks; });
    ASSERT_TRUE(form.dir.SetPath(root));
    EXPECT_EQ(changes, 1);
    // One entry for each slash in the path, plus the folder itself: /tmp/orvik_x has two slashes
    // and gives 3, namely "/" at -3, /tmp at -2 and the folder at -1. This holds because root has
    // no trailing slash.
    int depth = 1 + static_cast<int>(std::count(root.begin(), root.end(), '/'));
    EXPECT_EQ(form.dir.ParentCount(), depth);
    EXPECT_EQ(form.dir.ListIndex(), -1);
    EXPECT_EQ(form.dir.List(-1), root);
    EXPECT_EQ(form.dir.List(-2), fs::path(root).parent_path().string());
    EXPECT_EQ(form.dir.List(-depth), "/");
    EXPECT_EQ(form.dir.List(-depth - 1), "");
    Names subs;
    for (int i = 0; i < form.dir.ListCount(); ++i) subs.push_back(form.dir.List(i));
    EXPECT_EQ(subs, (Names{root + "/alpha", root + "/loop", root + "/Sub", root + "/Zeta"}));
    EXPECT_EQ(form.dir.List(4), "");

    // Choosing moves the index only; opening changes the folder.
    EXPECT_TRUE(form.dir.SetListIndex(2));
    // Choosing the entry already chosen succeeds but raises no second Click, which is why the
    // count below is 1.
    EXPECT_TRUE(form.dir.SetListIndex(2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.dir.Path(), root);
    EXPECT_FALSE(form.dir.SetListIndex(4));
    EXPECT_FALSE(form.dir.SetListIndex(-depth - 1));
    // The root folder sits at -depth, the lowest valid index; one below it was refused just above.
    EXPECT_TRUE(form.dir.SetListIndex(-depth));
    EXPECT_EQ(form.dir.ListIndex(), -depth);

    // Index 2 is Sub, after alpha and loop. Opening it renumbers everything: the new folder
    // becomes -1, its one subfolder Inner becomes 0, and the folder left behind is now -2, which
    // the next OpenEntry uses to go back.
    form.dir.OpenEntry(2);
    EXPECT_EQ(form.dir.Path(), root + "/Sub");
    EXPECT_EQ(form.dir.ListIndex(), -1);
    EXPECT_EQ(form.dir.ListCount(), 1);
    EXPECT_EQ(changes, 2);
    form.dir.OpenEntry(-2);
    EXPECT_EQ(form.dir.Path(), root);
    EXPECT_EQ(changes, 3);
    // An index outside the list opens nothing, and the change count checked a little further down
    // is still 3.
    form.dir.OpenEntry(99);
    EXPECT_EQ(form.dir.Path(), root);

    EXPECT_FALSE(form.dir.SetPath(root + "/gone"));
    EXPECT_EQ(form.dir.Path(), root);
    EXPECT_EQ(changes, 3);

    // The setting takes effect at once, without a Refresh. .git sorts ahead of alpha, so every
    // subfolder's index moves up by one.
    form.dir.SetShowHidden(true);
    EXPECT_EQ(form.dir.List(0), root + "/.git");
    EXPECT_EQ(form.dir.ListCount(), 5);

    ASSERT_TRUE(form.dir.SetPath("/"));
    EXPECT_EQ(form.dir.ParentCount(), 1);
    EXPECT_EQ(form.dir.List(-1), "/");
}

TEST_F(FileListsTest, MultiSelectModes) {
    ASSERT_TRUE(form.fil.SetPath(root));  // 8 names
    struct Click {
        int index, shift;
    };
    // Mode 0 keeps one item and ignores the shift keys. Mode 1 toggles: clicks on 1, 3 and 1 again
    // leave {3}, with ListIndex on 1, the last item clicked. In mode 2 a plain click starts anew,
    // Shift takes the range from the earlier click (1 then 3 gives 1, 2, 3), and Ctrl toggles one
    // item, so Ctrl on 2 leaves {1, 3}. ListIndex can thus rest on an item that is not selected.
    struct Case {
        int mode;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int listIndex;
    } cases[] = {
        {0, {{1, 0}, {3, 0}}, {3}, 3},
        {0, {{1, vbCtrlMask}, {3, vbShiftMask}}, {3}, 3},
        {1, {{1, 0}, {3, 0}, {1, 0}}, {3}, 1},
        {1, {{1, 0}, {3, vbShiftMask}}, {1, 3}, 3},
        {2, {{1, 0}, {3, vbShiftMask}}, {1, 2, 3}, 3},
        {2, {{1, 0}, {3, vbShiftMask}, {5, vbCtrlMask}}, {1, 2, 3, 5}, 5},
        {2, {{1, 0}, {3, vbShiftMask}, {2, vbCtrlMask}}, {1, 3}, 2},
        {2, {{4, 0}, {2, vbShiftMask}, {6, 0}}, {6}, 6},
        {2, {{1, 0}, {99, 0}, {-1, 0}}, {1}, 1},
    };
    for (auto& c : cases) {
        // Goes through a different mode first, so that the next line is a real change even when
        // the mode is the one already set; that change is what empties the selection for the new
        // case.
        form.fil.SetMultiSelect(c.mode == 0 ? 1 : 0);
        form.fil.SetMultiSelect(c.mode);  // a change clears the selection
        EXPECT_EQ(form.fil.SelCount(), 0);
        int clicks = 0;
        auto id = form.fil.Click.Connect([&] { ++clicks; });
        int valid = 0;
        for (auto& k : c.clicks) {
            form.fil.ClickItem(k.index, k.shift);
            // Counts the clicks that hit an item. In the last case the list has neither 99 nor -1,
            // so three calls make one valid click and one Click event.
            valid += k.index >= 0 && k.index < form.fil.ListCount();
        }
        // The handler refers to this round's own counter, so it must be gone before the round
        // ends; left connected, it would write to a dead variable at the next click.
        form.fil.Click.Disconnect(id);
        EXPECT_EQ(Chosen(form.fil), c.selected) << "mode " << c.mode;
        EXPECT_EQ(form.fil.ListIndex(), c.listIndex) << "mode " << c.mode;
        EXPECT_EQ(form.fil.SelCount(), static_cast<int>(c.selected.size()));
        EXPECT_EQ(clicks, valid);  // every user click reports itself
    }
    // An unknown mode is ignored, and the 2 set by the last case stays.
    form.fil.SetMultiSelect(7);
    EXPECT_EQ(form.fil.MultiSelect(), 2);
}

TEST_F(FileListsTest, SelectionFromCode) {
    ASSERT_TRUE(form.fil.SetPath(root));
    int clicks = 0;
    form.fil.Click.Connect([&] { ++clicks; });
    // Single: Selected follows ListIndex.
    form.fil.SetSelected(2, true);
    EXPECT_EQ(form.fil.ListIndex(), 2);
    form.fil.SetSelected(2, true);
    form.fil.SetSelected(4, false);
    EXPECT_EQ(clicks, 1);
    form.fil.SetSelected(2, false);
    EXPECT_EQ(form.fil.ListIndex(), -1);
    EXPECT_EQ(clicks, 2);
    // Simple: ListIndex moves the focus only; Selected toggles items.
    form.fil.SetMultiSelect(1);
    // Three Clicks are expected from four calls: one each for items 1 and 6, none for selecting 6
    // again, and one for moving the focus to 3. The selection stays {1, 6}, since the focus does
    // not select in this mode.
    clicks = 0;
    form.fil.SetSelected(1, true);
    form.fil.SetSelected(6, true);
    form.fil.SetSelected(6, true);
    EXPECT_TRUE(form.fil.SetListIndex(3));
    EXPECT_EQ(Chosen(form.fil), (std::vector<int>{1, 6}));
    EXPECT_EQ(form.fil.ListIndex(), 3);
    EXPECT_EQ(clicks, 3);
    // Extended: ListIndex makes the one selection.
    form.fil.SetMultiSelect(2);
    form.fil.SetSelected(0, true);
    form.fil.SetSelected(5, true);
    EXPECT_TRUE(form.fil.SetListIndex(3));
    EXPECT_EQ(Chosen(form.fil), (std::vector<int>{3}));
    // Out of range is refused or ignored.
    EXPECT_FALSE(form.fil.SetListIndex(8));
    // With eight names the last index is 7, so 8 is the first refused above. Below, -1 is what
    // ListIndex reports when nothing is chosen, so the refusal is tried with -2.
    EXPECT_FALSE(form.fil.SetListIndex(-2));
    form.fil.SetSelected(-1, true);
    form.fil.SetSelected(100, true);
    EXPECT_FALSE(form.fil.Selected(100));
    EXPECT_EQ(form.fil.List(-1), "");
    EXPECT_EQ(form.fil.ItemAt(10, 10), -1);  // no widget yet
}

TEST_F(FileListsTest, RefreshKeepsTheChosenNames) {
    ASSERT_TRUE(form.fil.SetPath(root));
    form.fil.SetMultiSelect(2);
    form.fil.ClickItem(1);                 // b.BMP
    form.fil.ClickItem(2, vbCtrlMask);     // C.jpg, the focus
    // aa.png sorts in at index 1, between a.bmp and b.BMP, and pushes the chosen names from 1 and
    // 2 to 2 and 3. Removing e.png keeps the total at eight, so a Refresh that held on to numbers
    // instead of names would go wrong without the count showing it.
    Touch(root + "/aa.png");
    fs::remove(root + "/e.png");
    form.fil.Refresh();
    EXPECT_EQ(ListOf(form.fil), (Names{"a.bmp", "aa.png", "b.BMP", "C.jpg", "d.JPG", "link.bmp", "noext", "readonly.bmp"}));
    EXPECT_EQ(Chosen(form.fil), (std::vector<int>{2, 3}));
    EXPECT_EQ(form.fil.FileName(), "C.jpg");
}

TEST_F(FileListsTest, TopIndexScrolls) {
    ASSERT_TRUE(form.fil.SetPath(root));
    Log(form.fil);
    // Only this call scrolls. The next asks for the same top, and 8 and -1 lie outside the eight
    // names, so all three leave TopIndex at 3 and raise nothing.
    form.fil.SetTopIndex(3);
    form.fil.SetTopIndex(3);
    form.fil.SetTopIndex(8);
    form.fil.SetTopIndex(-1);
    EXPECT_EQ(form.fil.TopIndex(), 3);
    EXPECT_EQ(log, Names{"Scroll"});
}

TEST_F(FileListsTest, DoubleClickChoosesThenReports) {
    ASSERT_TRUE(form.fil.SetPath(root));
    Log(form.fil);
    form.fil.DoubleClickItem(4);
    EXPECT_EQ(log, (Names{"Click", "DblClick"}));
    EXPECT_EQ(form.fil.FileName(), "e.png");
    log.clear();
    // The item is already chosen this time, so no Click comes before the DblClick. Once the list
    // is disabled, below, neither call reports anything.
    form.fil.DoubleClickItem(4);
    EXPECT_EQ(log, Names{"DblClick"});
    form.fil.SetEnabled(false);
    log.clear();
    form.fil.ClickItem(2);
    form.fil.DoubleClickItem(2);
    EXPECT_EQ(log, Names{});
}

TEST_F(FileListsTest, DrivesFromTheMountTable) {
    const std::string mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /media/u/USB\\040Stick vfat rw 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "systemd-1 /mnt/auto autofs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "/dev/sdd1 /run/media/u/CARD exfat rw 0 0\n"
        "server:/x /home/u/net nfs rw 0 0\n"
        "/dev/sde1 /srv ext4 rw 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "broken-line\n"
        "\n";
    // The backslash and 040 in the table are the mount table's octal form of a blank, hence "USB
    // Stick". Mounts of the kinds proc, autofs and tmpfs drop out, as does /srv, although it is a
    // disk. /mnt/data appears once though mounted twice, and the line without fields is skipped.
    // The home folder is listed even though nothing is mounted on it.
    EXPECT_EQ(DriveListBox::DrivesFromMounts(mounts, "/home/u"),
              (Names{"/", "/home/u", "/home/u/net", "/media/u/USB Stick", "/mnt/data", "/run/media/u/CARD"}));
    EXPECT_EQ(DriveListBox::DrivesFromMounts("", ""), Names{"/"});
    // The real table: at least the root, always first; the current drive holds the working folder.
    form.drv.Refresh();
    EXPECT_GE(form.drv.ListCount(), 1);
    EXPECT_EQ(form.drv.List(0), "/");
    ASSERT_GE(form.drv.ListIndex(), 0);
    std::string cwd = fs::current_path().string();
    // The current drive must be the leading part of the working folder's path. SetDrive with that
    // folder then finds the same drive and raises no Change.
    EXPECT_EQ(cwd.compare(0, form.drv.Drive().size(), form.drv.Drive()), 0) << cwd;
    int changes = 0;
    form.drv.Change.Connect([&] { ++changes; });
    EXPECT_TRUE(form.drv.SetDrive(cwd));
    EXPECT_EQ(changes, 0);
}

TEST_F(FileListsTest, DriveChangesAndAVanishedDriveIsRefusedByTheFolderList) {
    // Hides the fixture's log: here the entries are the drives shown at each Change, not event
    // names.
    std::vector<std::string> log;
    form.drv.Change.Connect([&] { log.push_back(form.drv.Drive()); });
    // The relative and the empty entry are dropped and "/" is added, which makes four. The folder
    // "gone" does not exist but stays listed, since this stands for a drive that vanished after
    // the list was read.
    form.drv.SetDriveList({root, root + "/Sub", root + "/gone", "relative", ""});
    EXPECT_EQ(form.drv.ListCount(), 4);
    EXPECT_EQ(form.drv.Drive(), "/");
    log.clear();
    // Any folder on a drive selects that drive, and the longest match wins: Sub/Inner gives Sub,
    // not root. Setting Sub next changes nothing, and alpha falls back to root, so two changes are
    // logged.
    EXPECT_TRUE(form.drv.SetDrive(root + "/Sub/Inner"));
    EXPECT_TRUE(form.drv.SetDrive(root + "/Sub"));
    EXPECT_TRUE(form.drv.SetDrive(root + "/alpha"));
    EXPECT_EQ(log, (Names{root + "/Sub", root}));
    log.clear();
    // Refused although it is in the list, because the folder is not there. SetListIndex further
    // down does accept the same entry, as a user's pick would, and leaves it to the Change handler
    // to deal with.
    EXPECT_FALSE(form.drv.SetDrive(root + "/gone"));
    EXPECT_FALSE(form.drv.SetDrive("Sub"));
    EXPECT_FALSE(form.drv.SetDrive(""));
    EXPECT_FALSE(form.drv.SetListIndex(4));
    EXPECT_EQ(form.drv.Drive(), root);
    EXPECT_EQ(log, Names{});

    // The user picks the drive that went away: the folder list refuses it and the drive list
    // shows the folder's drive again, quietly, so the folder stays where it was.
    ASSERT_TRUE(form.dir.SetPath(root + "/alpha"));
    // Runs beside the logging handler connected first, which has already noted the vanished drive
    // when this one puts the old drive back. ShowDriveOf raises no Change, so the handler does not
    // call itself again and the log holds one entry.
    form.drv.Change.Connect([&] {
        if (!form.dir.SetPath(form.drv.Drive())) form.drv.ShowDriveOf(form.dir.Path());
    });
    EXPECT_TRUE(form.drv.SetListIndex(3));
    EXPECT_EQ(log, Names{root + "/gone"});
    EXPECT_EQ(form.drv.Drive(), root);
    EXPECT_EQ(form.dir.Path(), root + "/alpha");
    // A drive list without the current drive falls back to the root.
    form.drv.SetDriveList({});
    EXPECT_EQ(form.drv.Drive(), "/");
}

// Following a folder list: the drive of each folder shown, box and widget, with no Change.
TEST_F(FileListsTest, ADriveBoxShowsTheDriveOfAFolderQuietly) {
    // The combo box exists only once the form is shown, and the loop below compares it with the
    // control after every step.
    form.Show();
    auto* combo = qobject_cast<QComboBox*>(form.drv.Widget());
    ASSERT_NE(combo, nullptr);
    form.drv.SetDriveList({root, root + "/Sub"});
    int changes = 0;
    form.drv.Change.Connect([&] { ++changes; });
    struct Case {
        std::string folder, drive;
        bool shown;
    };
    const Case cases[] = {
        {root + "/Sub/Inner", root + "/Sub", true},
        {root + "/alpha", root, true},
        {root + "/Sub/../Zeta", root, true},
        {"/", "/", true},
        {root + "/Subway", "/", false},  // not a folder: the drive stays
        {"Sub", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(form.drv.ShowDriveOf(c.folder), c.shown);
        EXPECT_EQ(form.drv.Drive(), c.drive);
        EXPECT_EQ(combo->currentText().toStdString(), form.drv.Drive());
    }
    EXPECT_EQ(changes, 0);
    // DriveOf works on the path alone and does not ask whether the folder exists, unlike
    // ShowDriveOf, which refused this same path. Subway merely begins with the letters of Sub; a
    // drive matches on whole path parts, so the answer is root.
    EXPECT_EQ(form.drv.DriveOf(root + "/Subway"), root);
    EXPECT_EQ(form.drv.DriveOf(root + "/Sub/x"), root + "/Sub");
    EXPECT_EQ(form.drv.DriveOf("relative"), "");
    form.Unload();
}

TEST_F(FileListsTest, WidgetsShowTheListsAndTheMouseGoesThroughTheControl) {
    form.fil.SetVisible(true);
    form.Show();
    ASSERT_TRUE(form.fil.SetPath(root));
    ASSERT_TRUE(form.dir.SetPath(root));
    auto* files = qobject_cast<QListWidget*>(form.fil.Widget());
    auto* dirs = qobject_cast<QListWidget*>(form.dir.Widget());
    auto* drives = qobject_cast<QComboBox*>(form.drv.Widget());
    ASSERT_TRUE(files && dirs && drives);
    EXPECT_EQ(files->count(), 8);
    EXPECT_EQ(files->item(2)->text().toStdString(), "C.jpg");
    // The widget shows the parents first and the subfolders after them, so subfolder i stands in
    // row ParentCount() + i, and the current folder, index -1, in the row just before subfolder 0.
    EXPECT_EQ(dirs->count(), form.dir.ParentCount() + 4);
    EXPECT_EQ(dirs->currentRow(), form.dir.ParentCount() - 1);
    EXPECT_EQ(drives->count(), form.drv.ListCount());

    Log(form.fil);
    form.fil.SetListIndex(1);
    EXPECT_TRUE(files->item(1)->isSelected());
    EXPECT_EQ(files->currentRow(), 1);
    EXPECT_EQ(log, Names{"Click"});  // the widget's own signals do not come back
    log.clear();

    // The folder list opens a double-clicked entry; the drive list takes the user's choice.
    int dirChanges = 0;
    form.dir.Change.Connect([&] { ++dirChanges; });
    int row = form.dir.ParentCount() + 2;  // Sub
    // Emitting the widget's signal runs the control's own handler without any mouse events.
    // Afterwards ParentCount() is one higher, because the folder shown is one level deeper, and
    // Inner is the only subfolder left to count.
    emit dirs->itemDoubleClicked(dirs->item(row));
    EXPECT_EQ(form.dir.Path(), root + "/Sub");
    EXPECT_EQ(dirChanges, 1);
    EXPECT_EQ(dirs->count(), form.dir.ParentCount() + 1);
    form.drv.SetDriveList({root});
    int drvChanges = 0;
    form.drv.Change.Connect([&] { ++drvChanges; });
    // Qt sends activated for a choice by the user, not for one made in code, so this stands for
    // picking row 1. Row 0 is the "/" that SetDriveList adds, and row 1 is root.
    emit drives->activated(1);
    EXPECT_EQ(form.drv.Drive(), root);
    EXPECT_EQ(drives->currentIndex(), 1);
    EXPECT_EQ(drvChanges, 1);

    std::vector<std::string> seen;
    form.fil.MouseDown.Connect([&](int b, int s, float x, float y) {
        seen.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(int(x)) + " " +
                       std::to_string(int(y)));
    });
    form.fil.Click.Connect([&] { seen.push_back("Click " + std::to_string(form.fil.ListIndex())); });
    QRect r = files->visualItemRect(files->item(3));
    QPoint vp = r.center();
    // The item's rectangle is in viewport coordinates, while the control reports positions from
    // the widget's own corner, frame included. The expected values are therefore mapped first and
    // then turned into twips at 15 to the pixel; ItemAt takes the same units.
    QPoint w = files->viewport()->mapTo(files, vp);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(vp), files->viewport()->mapToGlobal(QPointF(vp)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(files->viewport(), &press);
    // The two ones are the left button and the Shift mask. MouseDown comes before Click, and Click
    // already follows the press, with no release sent.
    EXPECT_EQ(seen, (Names{"MouseDown 1 1 " + std::to_string(w.x() * 15) + " " + std::to_string(w.y() * 15), "Click 3"}));
    EXPECT_EQ(form.fil.ItemAt(float(w.x() * 15), float(w.y() * 15)), 3);
    form.Unload();
}

// The user's double-click on a folder not chosen yet: the press chooses it and the double-click
// opens it, as on one chosen before.
TEST_F(FileListsTest, ADoubleClickOnAFolderNotChosenYetOpensIt) {
    form.Show();
    ASSERT_TRUE(form.dir.SetPath(root));
    auto* dirs = qobject_cast<QListWidget*>(form.dir.Widget());
    ASSERT_NE(dirs, nullptr);
    std::vector<std::string> seen;
    form.dir.Click.Connect([&] { seen.push_back("Click " + std::to_string(form.dir.ListIndex())); });
    form.dir.DblClick.Connect([&] { seen.push_back("DblClick " + form.dir.Path()); });
    const int row = form.dir.ParentCount() + 2;  // Sub
    ASSERT_EQ(dirs->item(row)->text().trimmed().toStdString(), "Sub");
    // Worked out before any event is sent, because opening the folder fills the list anew and the
    // row would then be somewhere else, or gone.
    const QPointF at(dirs->visualItemRect(dirs->item(row)).center());
    const QPointF global = dirs->viewport()->mapToGlobal(at);
    // The order in which Qt delivers a real double-click: the second press arrives as a
    // double-click event, not as another press. Sending the double-click alone would skip the
    // first press, which is what chooses the row.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        // The event carries the buttons held after it happened, so a release reports none, while
        // the button that caused it is still the left one.
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(dirs->viewport(), &e);
    }
    EXPECT_EQ(form.dir.Path(), root + "/Sub");
    // One Click for the whole gesture, and DblClick comes last with the new path already in place,
    // so a handler can rely on Path().
    EXPECT_EQ(seen, (Names{"Click 2", "DblClick " + root + "/Sub"}));
    form.Unload();
}

// A folder the user may not read is not opened: a double-click on it keeps the folder and the
// list as they were and says why. Its mode refuses reading to its owner and to everyone else, so
// the user running the test is refused (root reads every folder: a child that has become nobody
// tries it).
TEST_F(FileListsTest, AFolderThatCannotBeReadIsNotOpenedAndSaysWhy) {
    const std::string locked = root + "/Sub";
    testutil::Restore keep;
    keep.Then([&] { chmod(locked.c_str(), 0755); });  // the fixture removes what is in it
    ASSERT_EQ(chmod(root.c_str(), 0777), 0);  // the child may remove a folder in it
    ASSERT_EQ(chmod(locked.c_str(), 0300), 0);  // may be entered and written, not read
    // Bit 0: SetPath refused it; bit 1: the double-click kept the folder and its list; bit 2: the
    // message named it and the reason, then DblClick followed; bit 3: a folder gone since it was
    // listed says so.
    auto tryIt = [&] {
        int got = 0;
        // 64 lies outside the four result bits, so a failed setup cannot be mistaken for a mix of
        // failed checks.
        if (!form.dir.SetPath(root)) return 64;
        got |= form.dir.SetPath(locked) ? 0 : 1;
        std::vector<std::string> said;
        // Answers each message box at once with vbOK, so none waits for a user, and keeps its
        // text. The hook refers to the local list, so it is taken off before the function returns.
        SetMsgBoxHook([&](const std::string& p, const std::string&, int) {
            said.push_back(p);
            return vbOK;
        });
        form.dir.DblClick.Connect([&] { said.push_back("DblClick"); });
        int changes = 0;
        form.dir.Change.Connect([&] { ++changes; });
        const int before = form.dir.ListCount();
        form.dir.OpenEntry(2);  // alpha, loop, Sub
        got |= form.dir.Path() == root && changes == 0 && form.dir.ListCount() == before ? 2 : 0;
        got |= said == Names{locked + "\r\nYou have no permission to read this folder, so it cannot be opened.",
                             "DblClick"} ? 4 : 0;
        said.clear();
        // The list is not refreshed after this, so entry 0 still names alpha when it is opened.
        // That is how a folder can vanish between being listed and being double-clicked.
        fs::remove(root + "/alpha");
        form.dir.OpenEntry(0);
        got |= said == Names{root + "/alpha\r\nThis folder no longer exists.", "DblClick"} && form.dir.Path() == root ? 8 : 0;
        SetMsgBoxHook(nullptr);
        return got;
    };
    const int got = testutil::AsNobody(tryIt);
    // All four bits together: 1 + 2 + 4 + 8. A result of 11, for example, means that only the
    // message check, worth 4, failed.
    EXPECT_EQ(got, 15);
}

// A list that gets the focus with nothing chosen chooses nothing (Qt would make its first row
// current, which the list would take for the user's click); the arrow key then chooses the first.
TEST_F(FileListsTest, AListThatGetsTheFocusChoosesNothing) {
    // Sizes are in twips: 2400 is 160 pixels. The two lists stand side by side so that neither
    // covers the other.
    form.Move(0, 0, 6000, 4000);
    form.fil.Move(0, 0, 2400, 1800);
    form.lst.Move(2600, 0, 2400, 1800);
    form.fil.SetVisible(true);
    form.lst.SetVisible(true);
    for (const char* s : {"one", "two", "three"}) form.lst.AddItem(s);
    ASSERT_TRUE(form.fil.SetPath(root));
    form.Show();
    // A widget reports hasFocus only while its window is the active one, so without this the
    // checks in the loop could not hold.
    form.Window()->activateWindow();
    QApplication::processEvents();
    Log(form.fil);
    form.lst.Click.Connect([this] { log.push_back("list Click"); });
    struct Case {
        Control& list;
        std::function<int()> index;
    };
    for (const Case& c : {Case{form.fil, [this] { return form.fil.ListIndex(); }},
                          Case{form.lst, [this] { return form.lst.ListIndex(); }}}) {
        auto* w = qobject_cast<QListWidget*>(c.list.Widget());
        ASSERT_NE(w, nullptr);
        for (Qt::FocusReason why : {Qt::TabFocusReason, Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
            // Moves the focus away first, because setFocus on a widget that already has it causes
            // no focus event, and the second and third reason would go untried.
            form.drv.Widget()->setFocus();
            QApplication::processEvents();
            w->setFocus(why);
            QApplication::processEvents();
            ASSERT_TRUE(w->hasFocus());
            EXPECT_EQ(log, Names{});
            EXPECT_EQ(c.index(), -1);
            EXPECT_EQ(w->currentRow(), -1);
            EXPECT_TRUE(w->selectedItems().isEmpty());
        }
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        EXPECT_EQ(c.index(), 0);
        // One key press must report one Click. Log is then emptied, since the second list starts
        // by expecting it empty.
        EXPECT_EQ(log.size(), 1u);
        log.clear();
    }
    form.Unload();
}

// The rows a list widget shows highlighted.
std::vector<int> HighlightedRows(const QListWidget& w) {
    std::vector<int> rows;
    for (int i = 0; i < w.count(); ++i)
        if (w.item(i)->isSelected()) rows.push_back(i);
    return rows;
}

// A Click handler that puts the list back to the row it stood on wins over the key or the press
// that chose another: the list shows the row it went back to, current and highlighted alone, as
// after a choice from code. Qt highlights the row a key or a press moves to only after it has
// reported the move.
TEST_F(FileListsTest, AClickHandlerThatPutsTheListBackWinsOverTheKeyOrPressThatMovedIt) {
    form.Move(0, 0, 9000, 4000);
    form.fil.Move(0, 0, 2400, 1800);
    form.dir.Move(2600, 0, 2400, 1800);
    form.lst.Move(5200, 0, 2400, 1800);
    for (Control* c : std::initializer_list<Control*>{&form.fil, &form.dir, &form.lst, &form.cbo}) c->SetVisible(true);
    for (const char* s : {"alpha", "bravo", "charlie", "delta", "echo"}) {
        form.lst.AddItem(s);
        form.cbo.AddItem(s);
    }
    form.cbo.Style = 2;
    ASSERT_TRUE(form.fil.SetPath(root));
    ASSERT_TRUE(form.dir.SetPath(root));
    form.Show();
    QApplication::processEvents();
    struct List {
        const char* what;
        Control& box;
        basic::Event<>& click;
        std::function<int()> index;
        std::function<void(int)> setIndex;
        int rowOf0;       // the widget's row of index 0
        QString letter;   // the first letter of a row below, "" when no row starts with one
    };
    const int parents = form.dir.ParentCount();
    const List lists[] = {
        {"file list", form.fil, form.fil.Click, [&] { return form.fil.ListIndex(); },
         [&](int i) { form.fil.SetListIndex(i); }, 0, "e"},
        {"folder list", form.dir, form.dir.Click, [&] { return form.dir.ListIndex(); },
         [&](int i) { form.dir.SetListIndex(i); }, parents, ""},  // its rows are indented
        {"list box", form.lst, form.lst.Click, [&] { return form.lst.ListIndex(); },
         [&](int i) { form.lst.SetListIndex(i); }, 0, "d"},
    };
    // One way for the user to move the choice. When letter is set, key is only a placeholder: the
    // key actually sent comes from the list's own letter.
    struct Input {
        const char* what;
        int key;  // 0: a press on a row
        bool letter = false;
    };
    const Input inputs[] = {
        {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up},   {"Page Down", Qt::Key_PageDown}, {"Page Up", Qt::Key_PageUp},
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"a letter", Qt::Key_A, true},     {"a press", 0},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.what);
        auto* w = qobject_cast<QListWidget*>(l.box.Widget());
        ASSERT_NE(w, nullptr);
        // Starting at index 1 leaves rows on both sides, so Up and Home have somewhere to go as
        // well as Down and End. Each input must really move the choice, or the handler would have
        // nothing to undo.
        l.setIndex(1);
        int clicks = 0;
        bool back = true;
        // Setting the index inside the handler raises Click again, but by then the list stands on
        // 1, and choosing the same row reports nothing, so it ends there. This is also why at
        // least one Click is expected below, not exactly one.
        const auto c = l.click.Connect([&] {
            ++clicks;
            if (back) l.setIndex(1);
        });
        for (const Input& in : inputs) {
            if (in.letter && l.letter.isEmpty()) continue;
            SCOPED_TRACE(in.what);
            clicks = 0;
            if (in.key) {
                // Counts on from Key_A: for the file list's "e" that is Key_A + 4, which is Key_E.
                // The letter also goes along as the event's text, which the search by typing
                // reads.
                const int key = in.letter ? Qt::Key_A + (l.letter[0].unicode() - 'a') : in.key;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, in.letter ? l.letter : QString());
                QApplication::sendEvent(w, &press);
            } else {
                // Three rows below index 0, so each list needs at least four entries from there
                // on; in the folder list this is Zeta. Mouse events go to the viewport, whereas
                // keys go to the widget itself.
                const QPointF at(w->visualItemRect(w->item(l.rowOf0 + 3)).center());
                QMouseEvent down(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(at), Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(w->viewport(), &down);
                QMouseEvent up(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(w->viewport(), &up);
            }
            // Lets anything Qt has put off run before the checks, so that a highlight arriving
            // late is caught too.
            QApplication::processEvents();
            EXPECT_GE(clicks, 1);
            EXPECT_EQ(l.index(), 1);
            EXPECT_EQ(w->currentRow(), l.rowOf0 + 1);
            EXPECT_EQ(HighlightedRows(*w), std::vector<int>{l.rowOf0 + 1});
        }
        // Let through, the key chooses its row.
        back = false;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        EXPECT_EQ(l.index(), 2);
        EXPECT_EQ(w->currentRow(), l.rowOf0 + 2);
        EXPECT_EQ(HighlightedRows(*w), std::vector<int>{l.rowOf0 + 2});
        // The handler refers to clicks and back, which end with this round, so it has to go first.
        l.click.Disconnect(c);
    }
    // The combo box reports the key's choice once it has shown it.
    auto* box = qobject_cast<QComboBox*>(form.cbo.Widget());
    ASSERT_NE(box, nullptr);
    form.cbo.SetListIndex(1);
    // The same put-back for the combo box, which has five entries: from 1, Down leads to 2, Up and
    // Home to 0, and End to 4. Both the control's index and the widget's must be back at 1 after
    // each key.
    const auto c = form.cbo.Click.Connect([&] { form.cbo.SetListIndex(1); });
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_End), int(Qt::Key_Home)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(form.cbo.ListIndex(), 1) << key;
        EXPECT_EQ(box->currentIndex(), 1) << key;
    }
    form.cbo.Click.Disconnect(c);
    form.Unload();
}

}  // namespace

}  // namespace test_filelists
