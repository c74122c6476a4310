// The frame window: its menus with no document, Help, File New, the hand-over and closing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/animation_requests.h"
#include "app/menu_items.h"
#include "mainwin/frmOrvikmain_panel.h"
#include "mainwin/basOrvikMain_start.h"
#include "mainwin/frmOrvikSizeOfNew.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/imaging.h"
#include "platform/win/clipboard.h"
#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/run_tool.h"

namespace frame_test {

// Writes a picture of w by h pixels, every byte 0x80, below work.dir and gives back its full path.
// A name may hold a subfolder, which the caller has to create first. The encoders are checked with
// EXPECT because an ASSERT cannot be used in a function that returns a value; after a failed write
// the path still comes back.
std::string FrameTest::Picture(const std::string& name, int w, int h) {
    imaging::Image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel, multiplied as size_t from the first factor on: 5 x 5 gives 100 bytes.
    img.bgra.assign(size_t(w) * h * 4, 0x80);
    const std::string path = work.dir + name;
    // In the format the name says: the loader picks its reader by the extension.
    std::string ext = name.substr(name.rfind('.') + 1);
    // The cast to unsigned char matters because tolower is undefined for negative values.
    // "pic.PNG" gives "png" here. For a name with no dot, rfind gives npos, and npos + 1 wraps to
    // 0, so the whole name is taken as the extension.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Three spellings get JPEG data; any other extension gets PNG data, so a name such as "x.gif"
    // would hold a PNG.
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe")
        EXPECT_TRUE(imaging::EncodeJPEG(path, img, 90));
    else
        EXPECT_TRUE(imaging::EncodePNG(path, img));
    return path;
}

namespace test_frame {
namespace {

// ---- Menus ----

struct MenuRow {
    // Printed with a failed check to tell which row it was; it is compared with nothing.
    const char* name;
    // Picks the item out of a given frame. Each lambda in the table spells out its return type
    // Menu&, since without it the lambda would return a copy and the reference handed on would
    // dangle.
    std::function<forms::Menu&(frmOrvikmain&)> item;
    // Compared whole, so the ampersands, the dots and a trailing space, as in "Save As JPG ",
    // count.
    const char* caption;
    const char* shortcut;
    // The state expected with no document open. A parent and its child can differ: "Resi&ze" is
    // enabled while its "&Reset Size ...." is grey.
    bool enabled, visible;
};

// Checks a sample of items row by row, then the titles of the menu bar, then two check marks. It
// opens no document, so the rows describe the frame as it starts; an item whose starting state
// changes needs its row changed too.
TEST_F(FrameTest, MenuTreeWithNoDocument) {
    frmOrvikmain& f = Frame();
    const MenuRow rows[] = {
        {"File", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFile; }, "&File", "", true, true},
        {"New", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileSub[0]; }, "&New ....", "Ctrl+N", true, true},
        {"Open", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileSub[1]; }, "&Open ....", "Ctrl+O", true, true},
        {"OpenExisting", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileSub[2]; },
         "Open  -  In &Existing Window ....", "Ctrl+J", false, true},
        {"BrowseFit", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileBrowseSub[0]; }, "At &Fit-In View Mode",
         "Ctrl+Q", true, true},
        {"BrowseCurrent", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileBrowseSub[2]; },
         "At &Current View Or Paint Mode", "Ctrl+B", true, true},
        {"SaveJPG", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileSub[10]; }, "Save As JPG ", "", false, true},
        {"BatchGIF", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileBatchConvertSub[6]; },
         "Convert To &GIF   ....", "", true, true},
        {"Print", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileSub[21]; }, "&Print ....", "Ctrl+P", false,
         true},
        {"HistorySep", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileHistory[0]; }, "-", "", true, false},
        {"CloseAll", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileCloseAll; }, "Close &All Windows",
         "Ctrl+W", false, true},
        {"Exit", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuFileExit; }, "E&xit", "", true, true},
        {"GIF", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuAnimatedGIF; }, "&Voruzeve GIF", "", true, true},
        {"GIFOpen", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuAnimatedGIFOpen; },
         "Open Voruzeve &GIF File ....", "Ctrl+G", true, true},
        {"GIFFirst", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuAnimatedGIFNewSub[2]; },
         "&Load First Frame From GIF File ....", "", true, true},
        {"AVI", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuAnimatedGIFImportSub[1]; },
         "Import From Voruzeve &Windows AVI ....", "", true, true},
        {"Photo", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuDigitalPhoto; }, "Digi&Photo", "", true, true},
        {"PhotoFit", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuDigiPhotoBrowseSub[0]; },
         "At &Fit-In View Mode", "Ctrl+F", true, true},
        {"PhotoErase", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuDigitalPhotoSub[4]; },
         "&Erase (Cut) EXIF Data of Current File ....", "", false, true},
        {"Stamp", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuDigitalPhotoSub[7]; },
         "&Stamp Photos With EXIF Dates (&&/Or Text) ....", "", true, true},
        {"UndoAll", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuEditUndoAll; }, "Undo &All", "Ctrl+L", false,
         true},
        {"CutCopy", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuEditCutAndCopy; }, "Cut && Cop&y", "Ctrl+Y",
         false, true},
        {"CancelTool", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuEditClearToolBoxSelection; },
         "Cancel Toolbo&x Selection If Any", "Ctrl+Z", false, true},
        {"Capture", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuEditCaptureRegionFromDesktop; },
         "Capture Region From &Desktop", "", true, true},
        {"Rotate", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuRotate; }, "&Rotate", "", false, true},
        {"BPP", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuBPP; }, "&BPP", "", false, true},
        {"Inquiry", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuInquiry; }, "I&nquiry", "", false, true},
        {"Resize", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuResize; }, "Resi&ze", "", true, true},
        {"ResetSize", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuResizeSub[0]; }, "&Reset Size ....", "",
         false, true},
        {"Batch resize", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuResizeSubStreamlineSub[1]; },
         "&Batch Resize  (Upto 32-BPP)  ....", "", true, true},
        {"SDI", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsSub[1]; },
         "Set To &SDI Only  (Default Is MDI- Multi-Document-Interface)", "", true, true},
        {"WatchRAM", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsSub[3]; }, "&Watch RAM Memory Level ",
         "", true, true},
        {"FitIn", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsSub[8]; },
         "&Fit-In Even If Picutre Is Smaller When Fit In Set In View Mode", "", true, true},
        {"XY", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsSub[13]; },
         "&Turn On [X, Y] Axis Lines And Show Pos && Pixel RGB (With Ctrl)", "", false, true},
        {"NoRulers", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsRulersSub[0]; }, "&Don't Show Rulers",
         "F11", true, true},
        {"Pixels", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsRulersSub[2]; },
         "Show Rulers In Unit of &Pixels", "F12", true, true},
        {"Sharp", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuOptionsSessionOnlySub[3]; },
         "&Sharp Corners Inside Round Corner Unfilled Rectangle When Brush Size 10 Or Over", "", true, true},
        {"Toggle", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuWindowsSub[0]; },
         "&Toggle View / Paint Screen Mode", "F2", true, true},
        {"Cascade", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuWindowsSub[2]; }, "&Cascade", "", false, true},
        {"Help", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuHelpSub[0]; }, "&Help ....", "F1", true, true},
        {"About", [](frmOrvikmain& m) -> forms::Menu& { return m.mnuHelpSub[1]; }, "&About ....", "", true, true},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const MenuRow& r : rows) {
        forms::Menu& m = r.item(f);
        EXPECT_EQ(m.Caption(), r.caption) << r.name;
        EXPECT_EQ(m.Shortcut, r.shortcut) << r.name;
        EXPECT_EQ(m.Enabled(), r.enabled) << r.name;
        EXPECT_EQ(m.Visible(), r.visible) << r.name;
    }
    // The bar in its order.
    std::vector<std::string> tops;
    // Comparing whole vectors checks the order and the number of the titles at once: a menu added,
    // dropped or moved fails even if no row above names it.
    for (forms::Menu* m : f.TopMenus()) tops.push_back(m->Caption());
    EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Voruzeve GIF", "Digi&Photo", "&Edit", "&Rotate", "Te&xt",
                                              "Effe&cts", "&Layer", "Resi&ze", "&BPP", "I&nquiry", "&Options",
                                              "&Windows", "&Help"}));
    // The check marks of a fresh start: no rulers, and the axis lines item ticked although its row
    // above expects it to be disabled.
    EXPECT_TRUE(f.mnuOptionsRulersSub[0].Checked);
    EXPECT_TRUE(f.mnuOptionsSub[13].Checked);
}

// The names the code gives the items of the numbered arrays are the items the captions say; the
// edit buttons' names are the buttons their pictures and tips show.
TEST_F(FrameTest, EachNamedItemIsTheItemOfItsCaption) {
    // Guards the index constants against the arrays they point into. If an item is inserted and
    // the numbers shift, a constant would quietly run a neighbouring command; here its caption no
    // longer fits.
    frmOrvikmain& f = Frame();
    using Array = forms::ControlArray<forms::Menu>;
    const struct {
        // A pointer to the control array, so one table can cover several menus of the same frame.
        Array* items;
        int index;
        const char* caption;  // its start
    } cases[] = {
        {&f.mnuFileBrowseSub, browse_menu::AtFitInView, "At &Fit-In View Mode"},
        {&f.mnuFileBrowseSub, browse_menu::AtPaintMode, "At &Paint Mode"},
        {&f.mnuFileBrowseSub, browse_menu::AtCurrentMode, "At &Current View Or Paint Mode"},
        {&f.mnuDigiPhotoBrowseSub, browse_menu::AtFitInView, "At &Fit-In View Mode"},
        {&f.mnuDigiPhotoBrowseSub, browse_menu::AtPaintMode, "At &Paint Mode"},
        {&f.mnuDigiPhotoBrowseSub, browse_menu::AtCurrentMode, "At &Current View Or Paint Mode"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::Browse, "&Browse"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::ReadEXIF, "&Read EXIF Data"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::EraseEXIFOfCurrentFile, "&Erase (Cut) EXIF Data of Current File"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::BulkEraseEXIF, "Bul&k Erase EXIF Data"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::StampDates, "&Stamp Photos With EXIF Dates"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::SynchronizeFileTime, "Synchronize &File Time"},
        {&f.mnuDigitalPhotoSub, digi_photo_menu::StreamlineImageSize, "Streamline &Image Size"},
        {&f.mnuAnimatedGIFNewSub, animated_gif_menu::AssembleFrames, "&Assemble Frames From Files"},
        {&f.mnuAnimatedGIFNewSub, animated_gif_menu::BlankFirstFrame, "&Create Blank First Frame"},
        {&f.mnuAnimatedGIFNewSub, animated_gif_menu::FirstFrameFromGIF, "&Load First Frame From GIF File"},
        {&f.mnuAnimatedGIFImportSub, animated_gif_menu::FromAnimatedCursor, "Import From Voruzeve &Cursor (ANI)"},
        {&f.mnuAnimatedGIFImportSub, animated_gif_menu::FromAVI, "Import From Voruzeve &Windows AVI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // ASSERT, because the next line indexes the array and needs the element to exist; a
        // missing one ends the test here.
        ASSERT_TRUE(c.items->Exists(c.index));
        // rfind with position 0 can match at the very start or not at all, so a result of 0 means
        // "begins with". The entry "&Erase (Cut) EXIF Data of Current File" thus fits a caption
        // that goes on with " ....".
        EXPECT_EQ((*c.items)[c.index].Caption().rfind(c.caption, 0), 0u) << (*c.items)[c.index].Caption();
    }
    // Ties each button constant to its picture name and its tip. An empty tip is an expectation
    // too: Undo All and Copy must have none.
    const struct {
        IMainFrame::EditButton button;
        const char* art;
        const char* tip;
    } buttons[] = {
        {IMainFrame::EditUndoAll, "tb_undo_all", ""},
        {IMainFrame::EditUndo, "tb_undo", "Undo"},
        {IMainFrame::EditRedo, "tb_redo", "Redo"},
        {IMainFrame::EditCut, "tb_cut", "Cut (delete) or erase region"},
        {IMainFrame::EditCopy, "tb_copy", ""},
        {IMainFrame::EditPaste, "tb_paste", "Paste opaque"},
        {IMainFrame::EditPasteTransparent, "tb_paste_transparent", "Paste transparent per designated color"},
        {IMainFrame::EditBrighten, "tb_brighten", "Brighten (region or whole)"},
        {IMainFrame::EditBrightenExcludeTopPixel, "tb_brighten_exclude", "Brighten - exclude color per top pixel"},
        {IMainFrame::EditDarken, "tb_darken", "Darken  (region or whole)"},
        {IMainFrame::EditDarkenExcludeTopPixel, "tb_darken_exclude", "Darken - exclude color per top pixel"},
    };
    // Makes the table complete: a button counted in kEditButtons but given no row here fails at
    // once instead of going unchecked.
    EXPECT_EQ(int(std::size(buttons)), IMainFrame::kEditButtons);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.art);
        // Wrapped in std::string so that the characters are compared; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(std::string(leftpanel::kEditArt[b.button]), b.art);
        EXPECT_EQ(f.cmdEditTB[b.button].ToolTipText(), b.tip);
    }
}

// Relies on the help file being absent from the folder the program looks in; the message is caught
// in boxes instead of being shown.
TEST_F(FrameTest, HelpShowsTheMissingFileMessage) {
    Frame().mnuHelpSub[0].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Orvikpaint.chm missing in current folder."));
}

// Showing the rulers and their unit are two separate settings. Item 4 sets them to -1 (on) and 2;
// item 0 then sets the first to 0 and must leave the 2 alone, so the unit is still known
// afterwards.
TEST_F(FrameTest, RulersOffKeepTheLastUnit) {
    frmOrvikmain& f = Frame();
    f.mnuOptionsRulersSub[4].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::ShowRulers, -1);
    EXPECT_EQ(basOrvikMDIPublic::RulerUnit, 2);
    f.mnuOptionsRulersSub[0].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::ShowRulers, 0);
    EXPECT_EQ(basOrvikMDIPublic::RulerUnit, 2);
    // The check mark has to move with the choice: item 0 gains it and item 4 loses it.
    EXPECT_TRUE(f.mnuOptionsRulersSub[0].Checked);
    EXPECT_FALSE(f.mnuOptionsRulersSub[4].Checked);
}

// ---- File > New ----

TEST_F(FrameTest, FileNewOpensABlankDocumentOfTheChosenSize) {
    // The hook acts in place of the user when the size dialog is shown modally, so it must be set
    // before the menu click. It fills the request the dialog points to, marks it applied and hides
    // the dialog. The cast is to a reference, so any other dialog would throw std::bad_cast rather
    // than pass unnoticed.
    forms::SetModalFormHook([](forms::Form& dlg) {
        SizeOfNewRequest& r = *dynamic_cast<frmOrvikSizeOfNew&>(dlg).Request;
        r.width = 300;
        r.height = 200;
        r.applied = true;
        dlg.Hide();
    });
    frmOrvikmain& f = Frame();
    f.mnuFileSub[0].DoClick();
    // Lets queued work run before the active document is looked up.
    forms::DoEvents();
    frmOrvikPaint* d = Active();
    ASSERT_NE(d, nullptr);
    // Activated by hand, since a new document finishes its opening at its first activation; the
    // caption and the size are read after that.
    d->Activate();
    EXPECT_EQ(d->Caption(), "Untitled:1");
    EXPECT_EQ(d->Tag, "0");
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 300);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 200);
    // The flag is -1 for true and 0 for false, not a number of documents.
    EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), -1);
}

// The counterpart of the test above: the dialog closes in the same way, but with applied left
// false, and that flag alone must keep a document from opening.
TEST_F(FrameTest, FileNewCancelledOpensNothing) {
    forms::SetModalFormHook([](forms::Form& dlg) {
        dynamic_cast<frmOrvikSizeOfNew&>(dlg).Request->applied = false;
        dlg.Hide();
    });
    Frame().mnuFileSub[0].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), 0);
}

// ---- Hand-over ----

TEST_F(FrameTest, HandOverOpensThePathInANewDocument) {
    // Two folders below the temporary folder: the caption leaves out the folders between.
    std::filesystem::create_directories(work.dir + "hand over");
    // Quotes in a name are part of it, as a Linux command line hands it over.
    for (const char* name : {"a b.png", "say \"hi\".png", "\"q\".png"}) {
        // Names the file in any failure below, as all three names run through the same checks.
        SCOPED_TRACE(name);
        const std::string path = Picture(std::string("hand over/") + name);
        // The text is built by the program's own joining function, so the test covers joining and
        // splitting as a pair; a name with quotes or a space must come through both unchanged.
        const std::string text = basOrvikMain::JoinCommandLine({path});
        frmOrvikmain& f = Frame();
        frmOrvikPaint* d = HandOver(text);
        ASSERT_NE(d, nullptr);
        // 12 is the width Picture gives when no size is passed, so it shows that this file was
        // loaded.
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
        EXPECT_EQ(d->Caption(), testutil::TopFolder(work.dir) + "/...../" + name);
        EXPECT_EQ(f.txbCommandHidden.Text(), text);  // the text stays
        // Each name starts afresh: the documents go first, then the forms, then the frame itself,
        // so nothing of one round can satisfy the checks of the next.
        basOrvikMDIPublic::DestroyDocumentTable();
        forms::UnloadAll();
        frame.reset();
    }
}

TEST_F(FrameTest, HandOverTakesOnlyAWholeSupportedExtension) {
    // The refused names include beginnings of supported extensions ("pn", "j"), an empty one and
    // none at all, so a test by prefix or by substring would fail here. "PNG" shows that case does
    // not matter.
    struct Case {
        const char* name;
        bool opens;
    } cases[] = {{"pic.png", true}, {"pic.PNG", true}, {"pic.jpeg", true}, {"pic", false},
                 {"pic.pn", false}, {"pic.", false},   {"pic.txt", false}, {"pic.j", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture where one should open: a document whose quiet load fails removes itself.
        const std::string path = c.opens ? Picture(c.name) : work.dir + c.name;
        // The refused files do exist on disk, so the refusal cannot come from a missing file.
        if (!c.opens) std::ofstream(path) << "not a picture";
        frmOrvikmain& f = Frame();
        RecordingDocument::Calls.clear();
        basOrvikMDIPublic::DestroyDocumentTable();
        f.txbCommandHidden.SetText(path);
        forms::DoEvents();
        // Compared with 0 first, because the flag is -1 when a document is open and would not
        // equal true.
        EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen() != 0, c.opens);
        forms::UnloadAll();
        frame.reset();
    }
}

TEST_F(FrameTest, HandOverInSDIAsksBeforeReplacingUnsavedChanges) {
    // The two widths, 5 and 7, tell later which of the pictures the document holds.
    const std::string first = Picture("first.png", 5, 5), second = Picture("second.png", 7, 7);
    frmOrvikmain& f = Frame();
    frmOrvikPaint* d = HandOver(first);
    ASSERT_NE(d, nullptr);
    d->MarkDirty(-1);
    // Set after the first hand-over, so that the first picture opens in the ordinary way and the
    // second one meets a window already in use.
    basOrvikMDIPublic::SDIOnly = -1;

    answer = [](const std::string&) { return forms::vbNo; };
    RecordingDocument::Calls.clear();
    f.txbCommandHidden.SetText(second);
    // The whole list is compared: the question was asked and no other recorded call followed it,
    // so a No ends the hand-over there.
    EXPECT_EQ(RecordingDocument::Calls, std::vector<std::string>{"AskSaveCurr"});
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 5);  // kept

    answer = [](const std::string&) { return forms::vbYes; };
    RecordingDocument::Calls.clear();
    f.txbCommandHidden.SetText("");  // empty: ignored
    f.txbCommandHidden.SetText(second);
    // ASSERT, as the next line reads the first entry. Two calls are expected after a Yes, the
    // question and one more, and the question must come first.
    ASSERT_EQ(RecordingDocument::Calls.size(), 2u);
    EXPECT_EQ(RecordingDocument::Calls[0], "AskSaveCurr");
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 7);
    EXPECT_EQ(Active(), d);  // the same window
    // Opened quietly: a handed-over path joins no recent-file list.
    for (const std::string& r : basOrvikMain::RecentFiles) EXPECT_EQ(r.find("second.png"), std::string::npos) << r;
    // Reads the whole settings file as bytes. The extra parentheses around the first iterator keep
    // the line from being parsed as the declaration of a function.
    std::ifstream ini(Ini(), std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_EQ(settings.find("second.png"), std::string::npos) << settings;
}

TEST_F(FrameTest, HandOverInSDIReportsAFailedLoad) {
    // The broken file has a supported extension, so it passes the check of the name and fails when
    // its content is read.
    const std::string first = Picture("one.png"), bad = work.dir + "broken.png";
    { std::ofstream(bad) << "PNG? no"; }
    frmOrvikmain& f = Frame();
    ASSERT_NE(HandOver(first), nullptr);
    basOrvikMDIPublic::SDIOnly = -1;
    // Drops anything recorded while the first picture opened, so the message found below belongs
    // to the broken file.
    boxes.clear();
    f.txbCommandHidden.SetText(bad);
    // The text after << is evaluated when the check fails; boxes may be empty then, hence the test
    // before boxes[0].
    EXPECT_TRUE(HasBox(boxes, "Failed to load this file.")) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(Active()->Viewport.DIB.DIBWidth(), 12);  // the old image stays
}

// While a dialog of the document is open (it holds the image, or a copy it gives back), no way a
// file comes in replaces the image or asks about it: not a hand-over, not a drop.
TEST_F(FrameTest, NoFileReplacesTheImageUnderADialogOfTheDocument) {
    const std::string first = Picture("first.png", 5, 5), second = Picture("second.png", 7, 7);
    struct Dialog {
        const char* name;
        // Opens the dialog from the document's menu and returns once the dialog has closed, so the
        // checks on the open dialog have to sit in the hook.
        std::function<void(frmOrvikPaint&)> open;
    };
    const Dialog dialogs[] = {
        {"blend in", [](frmOrvikPaint& d) { d.mnuLayerSub[0].DoClick(); }},
        {"print options", [](frmOrvikPaint& d) { d.mnuFileSub[file_menu::Print].DoClick(); }},
    };
    frmOrvikmain& f = Frame();
    frmOrvikPaint* d = HandOver(first);
    ASSERT_NE(d, nullptr);
    // With one window for all files, a hand-over would replace this document's image, which is the
    // case to be held off.
    basOrvikMDIPublic::SDIOnly = -1;
    // Both states are needed: a clean document could be replaced without a word, a changed one
    // would first ask. With two dialogs this makes four rounds.
    for (bool dirty : {false, true}) {
        d->MarkDirty(dirty ? -1 : 0);
        for (const Dialog& dialog : dialogs) {
            SCOPED_TRACE(std::string(dialog.name) + (dirty ? " with unsaved changes" : ""));
            int shown = 0;
            forms::SetModalFormHook([&](forms::Form& form) {
                ++shown;
                // Cleared inside the hook, so that calls and messages from opening the dialog
                // itself are not counted.
                RecordingDocument::Calls.clear();
                boxes.clear();
                f.txbCommandHidden.SetText(second);
                // The same file comes by the second way, a drop on the canvas, while the dialog is
                // still open. DoEvents then gives anything either way has queued its chance to run
                // before the checks.
                d->Viewport.picDisp.DropFiles({second}, forms::vbLeftButton, 0, 2, 2);
                forms::DoEvents();
                EXPECT_TRUE(RecordingDocument::Calls.empty()) << RecordingDocument::Calls[0];
                EXPECT_TRUE(boxes.empty()) << boxes[0];
                EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 5);
                // Empties the box, so that handing over the same path in the next round, or after
                // the last one, is again a change of its text.
                f.txbCommandHidden.SetText("");
                // Closes the dialog and so ends the modal call started by dialog.open.
                form.Unload();
            });
            dialog.open(*d);
            forms::SetModalFormHook(nullptr);
            // The checks above live in the hook and would be skipped silently if no dialog came
            // up; a count of 1 proves they ran once.
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(Active(), d);
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 5);
        }
    }
    // Once the dialog has closed, the same hand-over opens as usual.
    d->MarkDirty(0);
    // The same text as inside the hook now loads, which shows that it was the dialog that held the
    // file off and not the file or the path.
    f.txbCommandHidden.SetText(second);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 7);
}

// The name has a supported extension, so what stops it is the missing file; neither a document nor
// a message box may result.
TEST_F(FrameTest, HandOverOfAMissingFileDoesNothing) {
    frmOrvikmain& f = Frame();
    boxes.clear();
    f.txbCommandHidden.SetText(work.dir + "missing.png");
    EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), 0);
    EXPECT_TRUE(boxes.empty());
}

// An animation past the editor's frame limit goes to the editor, which says the limit, not to the
// picture loader with "Failed to load this file.".
TEST_F(FrameTest, HandOverOfAGifPastTheFrameLimitGoesToTheEditor) {
    const std::string gif = work.dir + "many.gif";
    ASSERT_TRUE(testutil::WriteRedFramesGif(gif, 121));
    std::vector<std::string> editorRuns;
    // Stands in for the editor window under its registered name and notes the path of each
    // opening. The returned object is held in a variable because the registration is scoped to it.
    auto editor = testutil::ScopedNamedWindow::Hosted<AnimationOpening>(
        "frmOrvikGIFani", [&](AnimationOpening& opening) { editorRuns.push_back(opening.path); });
    boxes.clear();
    Frame().txbCommandHidden.SetText(gif);
    // The list must hold exactly this path: the editor is called once, and with no document and no
    // box the picture loader has had no part in it.
    EXPECT_EQ(editorRuns, std::vector<std::string>{gif});
    EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), 0);
    EXPECT_TRUE(boxes.empty());
}

// Every path a file arrives on from outside loads it quietly; a refused file is told in the
// status bar in the loader's words: with no document in panel 0 after the file's path, beside
// the document that stays in panel 2 (its name stays in panel 0). The note stays there.
TEST_F(FrameTest, ARefusedFileOnAQuietPathIsToldInTheStatusBar) {
    const std::string good = Picture("good.png", 40, 30);
    // Half of a good PNG: it starts as a valid file and breaks off, which a look at its first
    // bytes would not reveal.
    testutil::Bytes cut = testutil::ReadFile(good);
    cut.resize(cut.size() / 2);
    // A header claiming 8000 x 6000 (48,000,000 pixels), nothing after it.
    const testutil::Bytes bigPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0x1F, 0x40, 0, 0, 0x17, 0x70, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    // A screen of 6000 x 6000 (36,000,000 pixels), nothing after it.
    const testutil::Bytes bigGif{'G', 'I', 'F', '8', '9', 'a', 0x70, 0x17, 0x70, 0x17, 0, 0, 0, ';'};
    const std::string failed = "Failed to load this file.", tooLarge = "Incoming image exceeds max size allowed.";
    struct Kind {
        const char* name;
        testutil::Bytes bytes;  // empty: no file
        // The words expected in the status bar, alone beside a document that stays, or after the
        // shortened path when there is none.
        std::string reason;
        bool dropped;  // the canvas takes it (it screens by the extension)
    };
    const Kind kinds[] = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, failed, true},
        {"cut.png", cut, failed, true},
        {"big.png", bigPng, tooLarge, true},
        {"big.gif", bigGif, tooLarge, true},
        {"missing.png", {}, "File not found", false},
        {"notes.txt", {'h', 'i'}, "File format not allowed for", false},
    };
    // Inside this test the enumerator HandOver hides the fixture's method of that name, so the
    // text box is set directly below.
    enum Path { CommandLine, HandOver, HandOverSDI, Drop };
    // Six kinds by four paths, less the two kinds the canvas does not take, make 22 rounds.
    for (const Kind& k : kinds) {
        const std::string path = work.dir + k.name;
        if (!k.bytes.empty()) testutil::WriteFile(path, k.bytes);
        // The note for a frame without a document: the path, shortened with a limit of 80, then a
        // colon, two spaces and the reason.
        const std::string note = basOrvikMain::ShortenPath(path, 80) + ":  " + k.reason;
        for (Path p : {CommandLine, HandOver, HandOverSDI, Drop}) {
            if (p == Drop && !k.dropped) continue;
            SCOPED_TRACE(std::string(k.name) + " path " + std::to_string(int(p)));
            basOrvikMDIPublic::DestroyDocumentTable();
            // Back to many windows before the good picture opens; a round for the single window
            // sets the mode again just before its hand-over.
            basOrvikMDIPublic::SDIOnly = 0;
            // Must be set before Frame() creates the window that reads it. The other paths set it
            // to empty, because it is static and would still hold the path of an earlier round.
            frmOrvikmain::CommandLine = p == CommandLine ? path : "";
            frmOrvikmain& f = Frame();
            frmOrvikPaint* before = nullptr;
            // These two paths need a document already showing a good picture; for the other two,
            // before stays null and the frame is empty.
            if (p == HandOverSDI || p == Drop) {
                f.txbCommandHidden.SetText(good);
                forms::DoEvents();
                before = Active();
                ASSERT_NE(before, nullptr);
                before->Activate();
                forms::DoEvents();
            }
            // Cleared after the good picture has opened, so that a box found later comes from the
            // refused file.
            boxes.clear();
            if (p == HandOver || p == HandOverSDI) {
                basOrvikMDIPublic::SDIOnly = p == HandOverSDI ? -1 : 0;
                f.txbCommandHidden.SetText(path);
            } else if (p == Drop) {
                before->Viewport.picDisp.DropFiles({path}, forms::vbLeftButton, 0, 5, 5);
            }
            forms::DoEvents();
            // A new document for the refused file does its load at its first activation.
            if (frmOrvikPaint* d = Active(); d && d != before) d->Activate();
            forms::DoEvents();
            if (before) {
                EXPECT_EQ(f.lblStatusPanel[2].Caption(), k.reason);
                EXPECT_EQ(f.lblStatusPanel[0].Caption(), before->Caption());
                // No second window was opened for the refused file, and the first is still the
                // active one.
                EXPECT_EQ(Active(), before);
                EXPECT_EQ(before->Viewport.DIB.DIBWidth(), 40);  // the old image stays
            } else {
                EXPECT_EQ(f.lblStatusPanel[0].Caption(), note);
                EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), 0);
                EXPECT_TRUE(boxes.empty()) << boxes[0];
            }
            // Raised just for the unloading, as in a closing of all windows, and set back to 0 so
            // that the next round starts in the normal state.
            basOrvikMDIPublic::ClosingAll = -1;
            forms::UnloadAll();
            frame.reset();
            basOrvikMDIPublic::ClosingAll = 0;
        }
    }
}

// ---- Edit ----

TEST_F(FrameTest, ClearClipboardEmptiesItWithNoDocumentOpen) {
    // Provides the service that imaging::Clipboard() returns; the check after the next line stops
    // the test if there is none.
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    // One pixel of four bytes, enough for the clipboard to hold an image.
    const uint8_t px[4] = {9, 9, 9, 0};
    ASSERT_TRUE(cb->SetImage(px, 1, 1));
    frmOrvikmain& f = Frame();
    boxes.clear();
    // Opening the Edit menu is what brings its items up to date with the clipboard, so the click
    // has to come before the state is read, here and again after the clearing.
    f.mnuEdit.DoClick();
    ASSERT_TRUE(f.mnuEditClearClipboard.Enabled());
    f.mnuEditClearClipboard.DoClick();
    EXPECT_FALSE(cb->HasImage());
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    f.mnuEdit.DoClick();  // nothing left: both clipboard items go grey
    EXPECT_FALSE(f.mnuEditClearClipboard.Enabled());
    EXPECT_FALSE(f.mnuEditPasteNewWindow.Enabled());
    EXPECT_EQ(basOrvikMDIPublic::AnyDocumentOpen(), 0);
}

// ---- Closing ----

TEST_F(FrameTest, ClosingWithUnsavedChangesAsksOnceAndNoKeepsEverything) {
    const std::string p = Picture("c.png");
    frmOrvikmain& f = Frame();
    f.txbCommandHidden.SetText(p);
    forms::DoEvents();
    Active()->Activate();
    // Unsaved changes are what makes the closing ask; the answer set next is No.
    Active()->MarkDirty(-1);
    answer = [](const std::string&) { return forms::vbNo; };
    boxes.clear();
    // Unload returns false when the closing is refused. The frame must then still be loaded and
    // ClosingAll be back at 0, or later closings would behave as if all windows were going.
    EXPECT_FALSE(f.Unload(forms::vbFormControlMenu));
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(basOrvikMDIPublic::ClosingAll, 0);
    // Exactly one box: the frame asks once for all its documents, and the document adds no
    // question of its own. ASSERT guards the read of boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Changes to one or more files have not been saved yet.\r\nProceed to close all windows?");
}

}  // namespace
}  // namespace test_frame
}  // namespace frame_test
