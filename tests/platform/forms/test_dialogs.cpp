// The common dialogs through their hooks: filters, Open and Save checks, the panel, colour, printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/printer.h"
#include "tests/test_util/start_folder.h"

namespace test_dialogs {

using namespace forms;
namespace fs = std::filesystem;

namespace {

// One call of the message box hook, as SetUp's lambda records it. The boxes are kept in the order
// they came, so a test can check both how many questions were asked and the exact words, title and
// flags of each.
struct Box {
    std::string prompt, title;
    int flags;
};

// Gives each test a folder of its own with a.bmp, b.png and the folder sub in it, and answers for
// the user through two hooks: one for the common dialogs, one for the message boxes that their
// checks bring up. Both hooks are global while the fixture is per test, so TearDown has to take
// them away again.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/orvik_dialogs_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Touch("a.bmp");
        Touch("b.png");
        fs::create_directory(dir + "/sub");
        // boxAnswer is read when a box comes up, not here, so a test can switch from Yes to No at
        // any point after SetUp.
        SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return boxAnswer;
        });
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture. They go before it does, or a dialog in a later
        // test would call into a freed object.
        SetCommonDialogHook(nullptr);
        SetMsgBoxHook(nullptr);
        fs::remove_all(dir);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk when Touch returns. An existing file is cut to the one byte.
    void Touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
    // Answers each request with the next answer of the list (cancel when none is left).
    void Answer(std::vector<DialogAnswer> answers) {
        // The list is copied into the hook with its own position, which is why the lambda is
        // mutable. A new call of Answer starts again at the first answer but leaves the recorded
        // requests alone; a test that counts or indexes them after a second Answer clears them
        // first. The cancel at the end of the list also ends the asking again after a refused
        // answer.
        SetCommonDialogHook([this, answers, next = size_t(0)](const DialogRequest& r) mutable {
            requests.push_back(r);
            if (next < answers.size()) return answers[next++];
            DialogAnswer cancel;
            cancel.Cancel = true;
            return cancel;
        });
    }
    // The names may be absolute or relative; a relative one is taken in the request's InitDir.
    // Filter index 0 means that the user left the filter as the request had it.
    static DialogAnswer Paths(std::vector<std::string> p, int filterIndex = 0) {
        DialogAnswer a;
        a.Paths = std::move(p);
        a.FilterIndex = filterIndex;
        return a;
    }
    std::string dir;
    std::vector<Box> boxes;
    // Yes unless a test says otherwise, so the create and overwrite questions let the file
    // through.
    int boxAnswer = vbYes;
    std::vector<DialogRequest> requests;
};

}  // namespace

// The text is read as label and pattern in turn. A bar at the end opens no further entry, and a
// label without a pattern is dropped: "A|*.a|B" gives just the pair A. Two bars alone still make
// one pair, with both halves empty.
TEST(DialogFilter, ParsesPairs) {
    struct Case {
        std::string filter;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"(*.gif)|*.gif|", {{"(*.gif)", "*.gif"}}},
        {"Palette file (*.pal)|*.pal|All|*.*|", {{"Palette file (*.pal)", "*.pal"}, {"All", "*.*"}}},
        {"Images|*.bmp;*.gif|Last|*.x", {{"Images", "*.bmp;*.gif"}, {"Last", "*.x"}}},
        {"A|*.a|B", {{"A", "*.a"}}},
        {"lonely", {}},
        {"", {}},
        {"||", {{"", ""}}},
    };
    for (const Case& c : cases) {
        auto got = ParseFilter(c.filter);
        // Fatal on purpose: the loop below indexes the expected entries by the size of the result,
        // and would run past them if there were more.
        ASSERT_EQ(got.size(), c.entries.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Label, c.entries[i].first) << c.filter;
            EXPECT_EQ(got[i].Patterns, c.entries[i].second) << c.filter;
        }
    }
}

// An extension comes out just when the pattern is "*." and one plain word, in the case it was
// written. A list, a wildcard in the extension, a second dot as in "*.tar.gz" or a fixed name such
// as "pic.bmp" names no single extension to add.
TEST(DialogFilter, ExtensionOnlyForOnePlainPattern) {
    struct Case {
        std::string patterns, ext;
    } cases[] = {{"*.gif", "gif"}, {"*.JPEG", "JPEG"}, {"*.bmp;*.dib", ""}, {"*.*", ""}, {"*", ""},
                 {"*.jp?", ""},    {"*.tar.gz", ""},  {"pic.bmp", ""},     {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(FilterExtension({"x", c.patterns}), c.ext) << c.patterns;
}

// Follows one request through the hook and back. The relative answer "b.png" is joined to InitDir,
// and the result gives it three ways: the full path in FileName, the bare name in FileTitle and
// FileNames, and the folder without a slash at its end. The filter index in the result is the one
// the user ended on, 2, not the 1 the request began with.
TEST_F(DialogsTest, OpenRequestCarriesTheOptionsAndResultTheChoice) {
    Answer({Paths({"b.png"}, 2)});
    FileDialogOptions o;
    o.Filter = "Bitmaps|*.bmp|PNG|*.png|";
    o.FilterIndex = 7;  // out of range: 1
    o.InitDir = dir;
    o.FileName = "a.bmp";
    o.Flags = cdlOFNFileMustExist | cdlOFNHideReadOnly;
    FileDialogResult r = ShowOpen(o);
    ASSERT_EQ(requests.size(), 1u);
    const DialogRequest& q = requests[0];
    EXPECT_EQ(q.Kind, DialogKind::Open);
    EXPECT_EQ(q.Title, "Open");
    EXPECT_EQ(q.Filter, o.Filter);
    EXPECT_EQ(q.FilterIndex, 1);
    EXPECT_EQ(q.InitDir, dir);
    EXPECT_EQ(q.FileName, "a.bmp");
    EXPECT_EQ(q.Flags, o.Flags);
    EXPECT_EQ(q.Attempt, 0);
    EXPECT_FALSE(r.Cancel);
    EXPECT_EQ(r.FileName, dir + "/b.png");
    EXPECT_EQ(r.FileTitle, "b.png");
    EXPECT_EQ(r.Folder, dir);
    EXPECT_EQ(r.FileNames, std::vector<std::string>{"b.png"});
    EXPECT_EQ(r.FilterIndex, 2);
    EXPECT_TRUE(boxes.empty());
}

// With no answers in the list every request is cancelled. The file name preset in the options must
// not come back as if it had been chosen.
TEST_F(DialogsTest, CancelGivesEmptyResult) {
    Answer({});
    FileDialogOptions o;
    o.FileName = dir + "/a.bmp";
    FileDialogResult r = ShowOpen(o);
    EXPECT_TRUE(r.Cancel);
    EXPECT_EQ(r.FileName, "");
    EXPECT_TRUE(ShowSave(o).Cancel);
}

// The refused answer brings one message and then a second request with Attempt 1, counted from 0.
// The message names the file without its folder and carries the dialog's own title.
TEST_F(DialogsTest, FileMustExistRefusesWithTheClassicMessageAndAsksAgain) {
    Answer({Paths({"missing.bmp"}), Paths({"a.bmp"})});
    FileDialogOptions o;
    o.InitDir = dir;
    o.Title = "Open image";
    o.Flags = cdlOFNFileMustExist;
    FileDialogResult r = ShowOpen(o);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "missing.bmp\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(boxes[0].title, "Open image");
    EXPECT_EQ(boxes[0].flags, vbExclamation);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Attempt, 1);
    EXPECT_FALSE(r.Cancel);
    EXPECT_EQ(r.FileName, dir + "/a.bmp");
}

// Each case has one answer, so a refusal is followed by the helper's cancel, and Cancel in the
// result tells that the answer was refused. cdlOFNFileMustExist checks the path as well:
// "nowhere/x.bmp" gets the path message, not the file one. The create question is answered Yes by
// boxAnswer, which is why that case has a message and is accepted all the same.
TEST_F(DialogsTest, OpenChecksTable) {
    struct Case {
        int flags;
        std::string answer;
        bool accepted;
        std::string message;  // "" = none
    } cases[] = {
        {0, "missing.bmp", true, ""},
        {cdlOFNFileMustExist, "missing.bmp", false, "missing.bmp\nFile not found.\nPlease verify the correct file name was given."},
        {cdlOFNPathMustExist, "nowhere/x.bmp", false, "x.bmp\nPath does not exist.\nPlease verify the correct path was given."},
        {cdlOFNFileMustExist, "nowhere/x.bmp", false, "x.bmp\nPath does not exist.\nPlease verify the correct path was given."},
        {cdlOFNPathMustExist, "missing.bmp", true, ""},
        {cdlOFNFileMustExist, "sub", false, ""},  // a folder is entered, not chosen
        {cdlOFNCreatePrompt, "missing.bmp", true, "missing.bmp\nThis file does not exist.\nDo you want to create it?"},
        {cdlOFNCreatePrompt, "a.bmp", true, ""},
    };
    for (const Case& c : cases) {
        // Both lists outlive the loop's turn, so without this the count of boxes below would
        // include those of earlier cases.
        boxes.clear();
        requests.clear();
        Answer({Paths({c.answer})});
        FileDialogOptions o;
        o.InitDir = dir;
        o.Flags = c.flags;
        FileDialogResult r = ShowOpen(o);
        EXPECT_EQ(!r.Cancel, c.accepted) << c.answer << " " << c.flags;
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.answer;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.answer;
            EXPECT_EQ(boxes[0].prompt, c.message);
            EXPECT_EQ(boxes[0].title, "Open");
        }
    }
}

// This hook never cancels, so just the limit on attempts ends the loop. After 16 refused answers,
// each with its message, the call returns as cancelled; without a limit a hook like this would
// hang the program.
TEST_F(DialogsTest, RefusingForeverEndsAsCancel) {
    SetCommonDialogHook([this](const DialogRequest& r) {
        requests.push_back(r);
        return Paths({"missing.bmp"});
    });
    FileDialogOptions o;
    o.InitDir = dir;
    o.Flags = cdlOFNFileMustExist;
    EXPECT_TRUE(ShowOpen(o).Cancel);
    EXPECT_EQ(requests.size(), 16u);
    EXPECT_EQ(boxes.size(), 16u);
}

// One answer is absolute and the other relative, and both end up as bare names beside one common
// Folder. FileName holds the full path of the first, for callers that take a single file.
TEST_F(DialogsTest, MultiSelectReturnsFolderAndNames) {
    Answer({Paths({dir + "/a.bmp", "b.png"})});
    FileDialogOptions o;
    o.InitDir = dir;
    o.Flags = cdlOFNAllowMultiselect | cdlOFNFileMustExist;
    FileDialogResult r = ShowOpen(o);
    ASSERT_FALSE(r.Cancel);
    EXPECT_EQ(r.Folder, dir);
    EXPECT_EQ(r.FileNames, (std::vector<std::string>{"a.bmp", "b.png"}));
    EXPECT_EQ(r.FileName, dir + "/a.bmp");
    // Without the flag only the first is taken.
    Answer({Paths({"a.bmp", "b.png"})});
    o.Flags = 0;
    r = ShowOpen(o);
    EXPECT_EQ(r.FileNames, std::vector<std::string>{"a.bmp"});
}

// "a" does not exist but "a.bmp" does, so the filter's extension is added and the must-exist check
// passes. "c" exists just as typed and is taken so, although the same filter is in force.
TEST_F(DialogsTest, OpenTakesTheDefaultExtensionOnlyWhenThatFileExists) {
    FileDialogOptions o;
    o.InitDir = dir;
    o.Filter = "Bitmap|*.bmp|";
    o.Flags = cdlOFNFileMustExist;
    Answer({Paths({"a"})});
    EXPECT_EQ(ShowOpen(o).FileName, dir + "/a.bmp");
    Touch("c");
    Answer({Paths({"c"})});
    EXPECT_EQ(ShowOpen(o).FileName, dir + "/c");
}

// The index in the answer picks the filter whose pattern is asked for an extension first;
// DefaultExt comes second. For filter 2, "*.bmp;*.png" names no single extension, so ".gif" is
// used with its dot taken off, and "pic" becomes "pic.gif" rather than "pic..gif".
TEST_F(DialogsTest, SaveDefaultExtensionTable) {
    struct Case {
        int filterIndex;
        std::string defaultExt, typed, expected;
    } cases[] = {
        {1, "", "pic", "pic.bmp"},        // the filter names one extension
        {1, "png", "pic", "pic.bmp"},     // the filter's wins over the default
        {2, "png", "pic", "pic.png"},     // several patterns: the default extension
        {2, ".gif", "pic", "pic.gif"},    // given with its dot
        {3, "", "pic", "pic"},            // neither
        {1, "png", "pic.jpg", "pic.jpg"}, // already has one
        {0, "", "pic", "pic.bmp"},        // 0 keeps the request's index (1)
    };
    for (const Case& c : cases) {
        Answer({Paths({c.typed}, c.filterIndex)});
        FileDialogOptions o;
        o.InitDir = dir;
        o.Filter = "Bitmap (*.bmp)|*.bmp|Images|*.bmp;*.png|All|*.*|";
        o.DefaultExt = c.defaultExt;
        FileDialogResult r = ShowSave(o);
        ASSERT_FALSE(r.Cancel);
        EXPECT_EQ(r.FileTitle, c.expected) << c.filterIndex << " " << c.typed;
        EXPECT_EQ(r.FileName, dir + "/" + c.expected);
    }
}

// The order matters: the extension is added first and the existence check is made on the full
// name. Checked as typed, "a" would not be found and a.bmp would be overwritten without a
// question.
TEST_F(DialogsTest, SaveOverwritePromptAfterTheDefaultExtension) {
    FileDialogOptions o;
    o.InitDir = dir;
    o.Filter = "Bitmap|*.bmp|";
    o.Flags = cdlOFNOverwritePrompt;
    // "a" becomes a.bmp, which exists: asked; No keeps the dialog open.
    boxAnswer = vbNo;
    // After the No the second answer is asked for. It becomes new.bmp, which does not exist, so no
    // second box comes up.
    Answer({Paths({"a"}), Paths({"new"})});
    FileDialogResult r = ShowSave(o);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "a.bmp already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].title, "Save As");
    EXPECT_EQ(boxes[0].flags, vbYesNo | vbExclamation);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(r.FileName, dir + "/new.bmp");
    // Yes takes it.
    boxes.clear();
    requests.clear();
    boxAnswer = vbYes;
    Answer({Paths({"a.bmp"})});
    r = ShowSave(o);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(r.FileName, dir + "/a.bmp");
    // Without the flag: no prompt.
    boxes.clear();
    o.Flags = 0;
    Answer({Paths({"a.bmp"})});
    r = ShowSave(o);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(r.FileName, dir + "/a.bmp");
}

// The hook plays the user through the request's own callbacks while the dialog counts as open. A
// folder and a missing file are both reported as an empty selection, so that a preview in the
// panel can clear itself instead of keeping the last picture. The callbacks have run even though
// the dialog ends in a cancel.
TEST_F(DialogsTest, PanelFollowsTheSelection) {
    PictureBox panel;
    std::vector<std::string> selections, folders;
    std::vector<int> filters;
    FileDialogOptions o;
    o.InitDir = dir;
    o.Filter = "A|*.a|B|*.b|";
    o.PanelControl = &panel;
    o.SelectionChanged = [&](const std::string& p) { selections.push_back(p); };
    o.FolderChanged = [&](const std::string& f) { folders.push_back(f); };
    o.FilterChanged = [&](int i) { filters.push_back(i); };
    SetCommonDialogHook([&](const DialogRequest& r) {
        EXPECT_EQ(r.PanelControl, &panel);
        EXPECT_EQ(r.PanelForm, nullptr);
        r.Select(dir + "/a.bmp");
        r.Select(dir + "/sub");
        r.Select(dir + "/missing.bmp");
        r.EnterFolder(dir + "/sub");
        r.ChooseFilter(2);
        // The filter has two entries, so 3 is out of range and FilterChanged is not called for it.
        r.ChooseFilter(3);  // no such filter
        DialogAnswer a;
        a.Cancel = true;
        return a;
    });
    EXPECT_TRUE(ShowOpen(o).Cancel);
    EXPECT_EQ(selections, (std::vector<std::string>{dir + "/a.bmp", "", ""}));
    EXPECT_EQ(folders, std::vector<std::string>{dir + "/sub"});
    EXPECT_EQ(filters, std::vector<int>{2});
}

TEST_F(DialogsTest, ColourDialogKeepsCustomColours) {
    // The custom colours outlast a single call, so the test first puts them into a known state.
    std::array<uint32_t, 16> white;
    white.fill(0xFFFFFF);
    SetCustomColors(white);
    std::array<uint32_t, 16> mine = white;
    mine[3] = 0x123456;
    SetCommonDialogHook([&](const DialogRequest& r) {
        requests.push_back(r);
        DialogAnswer a;
        // Masked with 0x00FFFFFF, this gives the 0x0000FF80 expected below.
        a.Color = 0xFF00FF80;  // the high byte is no colour
        a.SetCustomColors = true;
        a.CustomColors = mine;
        return a;
    });
    ColorDialogResult r = ShowColor({"Pick", 0x00AABBCC, cdlCCRGBInit | cdlCCFullOpen});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, DialogKind::Color);
    EXPECT_EQ(requests[0].Color, 0x00AABBCCu);
    EXPECT_EQ(requests[0].Flags, cdlCCRGBInit | cdlCCFullOpen);
    EXPECT_EQ(requests[0].CustomColors, white);
    EXPECT_FALSE(r.Cancel);
    EXPECT_EQ(r.Color, 0x0000FF80u);
    EXPECT_EQ(CustomColor(3), 0x123456u);
    // The next call sees them; a cancel reports Cancel.
    SetCommonDialogHook([&](const DialogRequest& q) {
        requests.push_back(q);
        DialogAnswer a;
        a.Cancel = true;
        return a;
    });
    EXPECT_TRUE(ShowColor({}).Cancel);
    // The second request starts with the table that the first answer changed, so a user's own
    // colours are there again when the dialog is next opened.
    EXPECT_EQ(requests[1].CustomColors, mine);
    EXPECT_EQ(requests[1].Color, 0u);
    // Out-of-range indices are ignored.
    SetCustomColor(16, 0);
    SetCustomColor(-1, 0);
    // Reading outside the 16 entries gives white, even though 0 was just written to the same
    // indices.
    EXPECT_EQ(CustomColor(16), 0xFFFFFFu);
    EXPECT_EQ(CustomColor(-1), 0xFFFFFFu);
}

// The printer object is shared by the whole program, so each test starts from a known device,
// orientation and copy count and has no output file. The list of printers is replaced by names,
// which belongs to the fixture; TearDown takes it out of use before the fixture is destroyed, and
// only then undoes the base's part.
class PrinterDialogTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        SetPrintersForTest(&names);
        Printer().SelectDevice("Office Laser");
        Printer().SetOrientation(1);
        Printer().SetCopies(1);
        Printer().OutputFileName.clear();
    }
    void TearDown() override {
        Printer().SelectDevice("");
        Printer().OutputFileName.clear();
        SetPrintersForTest(nullptr);
        DialogsTest::TearDown();
    }
    std::vector<std::string> names{"Office Laser", "Draft Jet"};
};

// The device is matched without regard to case, and the name reported is the one in the list:
// "DRAFT JET" becomes "Draft Jet". The choice is not just returned but applied to the shared
// printer, with its orientation and copies.
TEST_F(PrinterDialogTest, ChoiceBecomesTheCurrentPrinter) {
    DialogAnswer a;
    a.DeviceName = "DRAFT JET";
    a.Orientation = 2;
    a.Copies = 3;
    Answer({a});
    PrinterDialogOptions o;
    o.Flags = cdlPDNoPageNums | cdlPDNoSelection;
    PrinterDialogResult r = ShowPrinter(o);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, DialogKind::Printer);
    EXPECT_EQ(requests[0].Orientation, 1);  // 0 keeps the printer's
    EXPECT_EQ(requests[0].Copies, 1);
    EXPECT_FALSE(r.Cancel);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.DeviceName, "Draft Jet");
    EXPECT_EQ(Printer().DeviceName(), "Draft Jet");
    EXPECT_EQ(Printer().Orientation(), 2);
    EXPECT_EQ(Printer().Copies(), 3);
}

// A device that is not in the list is no cancel: Cancel is false and Found is false, so a caller
// has to look at both. The preset orientation 2 goes to the dialog alone; the printer keeps 1,
// since nothing is applied without a known device.
TEST_F(PrinterDialogTest, OrientationPresetAndUnknownDevice) {
    DialogAnswer a;
    a.DeviceName = "Gone Printer";
    Answer({a});
    PrinterDialogOptions o;
    o.Orientation = 2;
    PrinterDialogResult r = ShowPrinter(o);
    EXPECT_EQ(requests[0].Orientation, 2);
    EXPECT_FALSE(r.Cancel);
    EXPECT_FALSE(r.Found);
    EXPECT_EQ(Printer().DeviceName(), "Office Laser");
    EXPECT_EQ(Printer().Orientation(), 1);  // nothing applied
}

TEST_F(PrinterDialogTest, CancelAndFileOutput) {
    Answer({});
    EXPECT_TRUE(ShowPrinter({}).Cancel);
    // No device is named in this answer; the current printer stays and still counts as found.
    DialogAnswer a;
    a.OutputFileName = dir + "/out.pdf";
    Answer({a});
    PrinterDialogResult r = ShowPrinter({});
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(Printer().OutputFileName, dir + "/out.pdf");
    // Print to file switched off: the file is not taken.
    Printer().OutputFileName.clear();
    requests.clear();
    Answer({a});
    PrinterDialogOptions o;
    o.Flags = cdlPDDisablePrintToFile;
    r = ShowPrinter(o);
    EXPECT_EQ(r.OutputFileName, "");
    EXPECT_EQ(Printer().OutputFileName, "");
}

// The PDF device is a printer of its own: its file is taken even without print to file, and a
// later choice of a real printer prints there again.
TEST_F(PrinterDialogTest, ThePdfDeviceTakesItsFile) {
    names.push_back(kPdfPrinterName);
    // The list is set again after it has grown, so that the PDF device can be found by name.
    SetPrintersForTest(&names);
    DialogAnswer pdf;
    pdf.DeviceName = "print to PDF";
    pdf.OutputFileName = dir + "/page.pdf";
    DialogAnswer laser;
    laser.DeviceName = "Office Laser";
    Answer({pdf});
    PrinterDialogOptions o;
    o.Flags = cdlPDDisablePrintToFile;
    PrinterDialogResult r = ShowPrinter(o);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.DeviceName, kPdfPrinterName);
    EXPECT_EQ(Printer().DeviceName(), kPdfPrinterName);
    EXPECT_EQ(Printer().OutputFileName, dir + "/page.pdf");
    // The options are the same, but this answer has no file. The path left from the PDF device
    // must go too, or the laser's pages would still be sent to page.pdf.
    Answer({laser});
    r = ShowPrinter(o);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(Printer().DeviceName(), "Office Laser");
    EXPECT_EQ(Printer().OutputFileName, "");
}

// A folder that does not exist is refused and the picker asks again, hence two requests. The
// relative "sub" is joined to the folder the picker started in, and a cancel gives an empty
// string.
TEST_F(DialogsTest, FolderPicker) {
    DialogAnswer sub;
    sub.Folder = "sub";
    DialogAnswer missing;
    missing.Folder = dir + "/none";
    Answer({missing, sub});
    std::string f = BrowseForFolder({"Choose the destination", dir});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Kind, DialogKind::Folder);
    EXPECT_EQ(requests[0].Title, "Choose the destination");
    EXPECT_EQ(requests[0].InitDir, dir);
    EXPECT_EQ(f, dir + "/sub");
    Answer({});
    EXPECT_EQ(BrowseForFolder({"x", dir}), "");
}

// A picker without a folder of its own starts in the user's pictures (else home), then where the
// last file was opened from, in the dialog or another way; a relative answer is taken there; saves
// and destination folders leave it; a folder that went is passed by.
TEST_F(DialogsTest, PickersStartWhereTheUserLastOpened) {
    testutil::Restore keep;
    const std::string home = dir + "/home";
    fs::create_directories(home);
    testutil::StartPickersIn(keep, home);
    EXPECT_EQ(StartFolder(), home);
    fs::create_directories(home + "/Pictures");
    EXPECT_EQ(StartFolder(), home + "/Pictures");
    {
        // The real dialog is built as well, to show that it takes its start folder from the same
        // place as StartFolder.
        std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, {}));
        EXPECT_EQ(qobject_cast<QFileDialog*>(w.get())->directory().absolutePath().toStdString(), home + "/Pictures");
    }
    Answer({Paths({dir + "/sub/new.png"})});
    ASSERT_EQ(ShowSave({}).FileName, dir + "/sub/new.png");
    EXPECT_EQ(StartFolder(), home + "/Pictures") << "a save leaves it";
    Answer({Paths({dir + "/a.bmp"})});
    ASSERT_EQ(ShowOpen({}).FileName, dir + "/a.bmp");
    EXPECT_EQ(StartFolder(), dir);
    // The start folder is dir since the open above, so this becomes dir/sub/../b.png and is then
    // tidied to dir/b.png. Untidied, the next picker would start in a folder spelled through sub.
    Answer({Paths({"sub/../b.png"})});
    EXPECT_EQ(ShowOpen({}).FileName, dir + "/b.png") << "taken in the start folder";
    DialogAnswer folder;
    folder.Folder = home;
    Answer({folder});
    EXPECT_EQ(BrowseForFolder({"x", ""}), home);
    EXPECT_EQ(StartFolder(), dir) << "a destination folder leaves it";
    SetStartFolder(home + "/Pictures/..");
    EXPECT_EQ(StartFolder(), home) << "a file opened another way";
    SetStartFolder("");
    EXPECT_EQ(StartFolder(), home);
    SetStartFolder(dir);
    {
        std::unique_ptr<QWidget> w(detail::BuildFolderDialogForTest({"x", ""}));
        EXPECT_EQ(qobject_cast<QFileDialog*>(w.get())->directory().absolutePath().toStdString(), dir);
    }
    fs::create_directories(dir + "/gone");
    // c.png is never made. Without the must-exist flag it is accepted, and its folder becomes the
    // start folder all the same.
    Answer({Paths({dir + "/gone/c.png"})});
    ASSERT_EQ(ShowOpen({}).FileName, dir + "/gone/c.png");
    fs::remove_all(dir + "/gone");
    EXPECT_EQ(StartFolder(), home + "/Pictures") << "the last folder is gone";
}

namespace {
// A form with one control to lend out, so that the panel has a real parent and place to go back
// to.
class frmHost : public Form {
public:
    PictureBox picPanel{*this};
};
}  // namespace

// Builds the real dialog without running it and sends its signals by hand, so the panel and the
// callbacks can be checked without a user.
TEST_F(DialogsTest, RealDialogDocksThePanelAndGivesItBack) {
    frmHost host;
    host.picPanel.Move(60, 60, 1500, 3000);
    host.Load();
    QWidget* pw = host.picPanel.Widget();
    // Noted before the dialog takes the panel, to compare with once it has been given back.
    QWidget* oldParent = pw->parentWidget();
    QRect oldGeometry = pw->geometry();
    std::vector<std::string> selections, folders;
    std::vector<int> filters;
    FileDialogOptions o;
    o.InitDir = dir;
    o.Filter = "Bitmaps (*.bmp)|*.bmp|Images|*.bmp;*.png|";
    o.FilterIndex = 2;
    o.PanelControl = &host.picPanel;
    o.SelectionChanged = [&](const std::string& p) { selections.push_back(p); };
    o.FolderChanged = [&](const std::string& f) { folders.push_back(f); };
    o.FilterChanged = [&](int i) { filters.push_back(i); };
    std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, o));
    auto* dlg = qobject_cast<QFileDialog*>(w.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isAncestorOf(pw));
    EXPECT_FALSE(pw->isHidden());
    // The panel keeps its own size: 1500 by 3000 twips at 15 to the pixel is 100 by 200.
    EXPECT_EQ(pw->size(), QSize(100, 200));
    EXPECT_EQ(dlg->windowTitle(), "Open");
    // Qt reads the patterns from the brackets at the end of a name filter, separated by spaces.
    // They are therefore added even after a label that already shows them, and the semicolons
    // become spaces.
    EXPECT_EQ(dlg->nameFilters(), (QStringList{"Bitmaps (*.bmp) (*.bmp)", "Images (*.bmp *.png)"}));
    EXPECT_EQ(QDir(dlg->directory()).absolutePath().toStdString(), dir);
    emit dlg->currentChanged(QString::fromStdString(dir + "/a.bmp"));
    emit dlg->currentChanged(QString::fromStdString(dir + "/sub"));
    emit dlg->directoryEntered(QString::fromStdString(dir + "/sub"));
    emit dlg->filterSelected(dlg->selectedNameFilter());  // the start index, however Qt names it
    emit dlg->filterSelected(dlg->nameFilters()[0]);
    // The name without the added brackets has to be recognised as well. With the two signals
    // above, the filters reported are 2, 1 and 1.
    emit dlg->filterSelected("Bitmaps (*.bmp)");
    EXPECT_EQ(selections, (std::vector<std::string>{dir + "/a.bmp", ""}));
    EXPECT_EQ(folders, std::vector<std::string>{dir + "/sub"});
    EXPECT_EQ(filters, (std::vector<int>{2, 1, 1}));
    // A Qt widget deletes its children, so the dialog must hand the panel back before it goes.
    // Otherwise the form would be left with a control whose widget is gone.
    w.reset();
    EXPECT_EQ(pw->parentWidget(), oldParent);
    EXPECT_EQ(pw->geometry(), oldGeometry);
    host.Unload();
}

// The same checks as behind the hook, now at the moment the real dialog is accepted. A refusal
// leaves this same dialog in place without a result, so the user can correct the name and try
// again.
TEST_F(DialogsTest, RealDialogChecksBeforeItCloses) {
    FileDialogOptions o;
    o.InitDir = dir;
    o.Flags = cdlOFNFileMustExist;
    std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, o));
    auto* dlg = qobject_cast<QFileDialog*>(w.get());
    ASSERT_NE(dlg, nullptr);
    dlg->selectFile("missing.bmp");
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dlg, "accept");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "missing.bmp\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    dlg->selectFile("a.bmp");
    QMetaObject::invokeMethod(dlg, "accept");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(detail::AcceptedFilesForTest(dlg), std::vector<std::string>{dir + "/a.bmp"});
    // Save: the default extension, then the overwrite prompt.
    o.Flags = cdlOFNOverwritePrompt;
    o.Filter = "Bitmap|*.bmp|";
    boxes.clear();
    boxAnswer = vbNo;
    // The new dialog is built before the old one is deleted, and dlg points to the old one until
    // it is fetched again on the next line.
    w.reset(detail::BuildFileDialogForTest(true, o));
    dlg = qobject_cast<QFileDialog*>(w.get());
    dlg->selectFile("a");
    QMetaObject::invokeMethod(dlg, "accept");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "a.bmp already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].title, "Save As");
    EXPECT_NE(dlg->result(), QDialog::Accepted);
}

TEST_F(DialogsTest, RealDialogTakesAFormAsPanelAndClearsItsName) {
    Form panel;
    panel.SetClientSizePixels(120, 300);
    panel.Load();
    QWidget* pw = panel.Widget();  // the client area goes into the dialog
    QWidget* oldParent = pw->parentWidget();
    QRect oldGeometry = pw->geometry();
    FileDialogOptions o;
    o.InitDir = dir;
    o.FileName = "a.bmp";
    o.PanelForm = &panel;
    std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, o));
    EXPECT_TRUE(w->isAncestorOf(pw));
    EXPECT_EQ(pw->size(), QSize(120, 300));
    // Found by the object name Qt gives the field in its own dialog, so this works with a dialog
    // made of Qt's widgets and not with one drawn by the desktop.
    auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "a.bmp");
    // Takes no argument: it finds the open file dialog by itself, so code in a panel can call it
    // without knowing the dialog.
    ClearFileDialogName();
    EXPECT_EQ(edit->text(), "");
    w.reset();
    EXPECT_EQ(pw->parentWidget(), oldParent);
    EXPECT_EQ(pw->geometry(), oldGeometry);
    ClearFileDialogName();  // none open: nothing
    panel.Unload();
}

// The reverse order of the tests above: the form that lent the panel is unloaded and freed while
// the dialog still holds the panel's widget.
TEST_F(DialogsTest, PanelThatGoesWhileTheDialogIsOpen) {
    auto host = std::make_unique<frmHost>();
    host->Load();
    FileDialogOptions o;
    o.PanelControl = &host->picPanel;
    std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(false, o));
    QWidget* pw = host->picPanel.Widget();
    EXPECT_TRUE(w->isAncestorOf(pw));
    host->Unload();
    host.reset();
    // pw may point to a deleted widget by now. It is compared as an address and must not be
    // dereferenced.
    EXPECT_EQ(w->findChildren<QWidget*>().contains(pw), false);
    w.reset();  // nothing to give back
}

}  // namespace test_dialogs
