// The document's menu bar, its Options, Help and Windows menus, the recent-file lists, the closing
// commands, the layout on resize and fitting the window to the image.
#include <algorithm>
#include <string>
#include <QRect>
#include <QWidget>

#include "app/menu_items.h"
#include "document/effects_menu.h"
#include "effects/effect_request.h"
#include "tests/document/document_fixture.h"
#include "text/text_request.h"

namespace test_document_menus {

namespace {

using doc_test::DocumentTest;
using doc_test::FrameCalls;
using doc_test::HasBox;

// The document with its protected layout members in reach, and the tool-box command recorded.
class MenusDoc : public frmOrvikPaint {
public:
    using frmOrvikPaint::FitWindowToImage;
    using frmOrvikPaint::Form_Resize;
    using frmOrvikPaint::ImageWindowSize;
    using frmOrvikPaint::ListFileHistory;
    // Holds the tool indices in the order they were asked for. The list grows over the document's
    // whole life, so a test that compares it clears it just before the step it looks at.
    std::vector<int> toolClicks;
    // Notes the index and then hands on to the real command, so the document behaves as usual
    // while a test can see which tool the document's own code asked for. The note comes first and
    // stands even if the real command returns early.
    void Do_imgToolsClick(int16_t Index) override {
        toolClicks.push_back(Index);
        frmOrvikPaint::Do_imgToolsClick(Index);
    }
};

// A window that only carries the file browser's name.
class FakeFileBrowser : public forms::Form {
public:
    // The name is all this form sets up. Once such a form is shown, the thumbnails item refuses to
    // change, which the test further down relies on in place of a real browser window.
    FakeFileBrowser() { Name = "frmOrvikFileBrowser"; }
};

// Shared ground for the menu tests: documents come up as MenusDoc, the frame's room has a known
// size, and the global options a click changes are put back so that one test can't colour the
// next.
struct MenusTest : DocumentTest {
    void SetUp() override {
        DocumentTest::SetUp();
        // Set after the base fixture's own SetUp, so nothing done there can replace it. Doc()
        // depends on it: with another window class its cast gives null.
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<MenusDoc>(); });
        // Making an Options object reads the globals at that moment, so this assignment is the
        // snapshot. It has to stand before the two lines below; after them, Restore would put back
        // the test's room instead of the former one.
        saved = Options{};
        // Sizes are in twips, 15 to the pixel: 1280 x 1024 pixels become 19200 x 15360. A fixed
        // room keeps the fitting tests independent of the screen they run on.
        basOrvikMain::MaxDocWidth = 1280 * 15;
        basOrvikMain::MaxDocHeight = 1024 * 15;
    }
    void TearDown() override {
        // The base fixture finishes first and the options go back last, so whatever its teardown
        // does to them is overwritten by the saved values.
        DocumentTest::TearDown();
        saved.Restore();
    }

    // Opens a blank image of w x h pixels and returns its window, or null if none came up or it is
    // of another class. Callers therefore assert on the result before using it. The pointer is not
    // for deleting; a test that wants the window gone calls Unload.
    MenusDoc* Doc(int w = 100, int h = 50) {
        auto* d = dynamic_cast<MenusDoc*>(NewBlank(w, h));
        if (d) {
            // As the window's load sets them: 280 x 210 pixels.
            d->MinWindowWidth = 280 * 15;
            // In twips the least size is 4200 x 3150. Both the spring-back on resize and the
            // refusal to fit a tiny image are measured against these two values.
            d->MinWindowHeight = 210 * 15;
        }
        return d;
    }

    // The folder and the file name are joined with nothing between them, so ProgramFolder has to
    // end in a separator.
    std::string Ini() { return basOrvikMain::ProgramFolder + "OrvikPaint.ini"; }
    // Writes the given pairs under keys such as "1." and "3.", with the full stop as part of the
    // key. Numbers left out are not cleared, so a gap in the list is a hole only if the file had
    // no such key before.
    void SetHistory(const std::vector<std::pair<int, std::string>>& keys) {
        for (auto& [k, v] : keys) basINI::WriteINI("File History", std::to_string(k) + ".", v, Ini());
    }
    // A missing key reads as an empty string, which lets the expected lists below write a hole as
    // "".
    std::string HistoryKey(int k) { return basINI::ReadINI("File History", std::to_string(k) + ".", "", Ini()); }
    // Captions of the items on show, in the array's order. A visible separator counts too, as "-",
    // so a list with two entries under a separator has size three.
    std::vector<std::string> Visible(forms::ControlArray<forms::Menu>& a) {
        std::vector<std::string> v;
        a.ForEach([&](forms::Menu& m, int) {
            if (m.Visible()) v.push_back(m.Caption());
        });
        return v;
    }

    // The program-wide options a test changes, put back afterwards.
    struct Options {
        // Each initialiser reads its global when the object is made, so no separate save step
        // exists. An option added here needs its counterpart in Restore, or a test's change to it
        // would outlive the test.
        int16_t sdi = basOrvikMDIPublic::SDIOnly, ram = basOrvikMDIPublic::WatchRAM,
                remind = basOrvikMDIPublic::RemindColorSetting, thumbs = basOrvikMDIPublic::ThumbnailsInPanel,
                fit = basOrvikMDIPublic::FitInEvenIfSmaller, exif = basOrvikMDIPublic::JPGAddBackEXIF,
                rgb = basOrvikMDIPublic::ShowPixelRGB, music = basOrvikMDIPublic::NoMusicDuringSlideShow,
                rulers = basOrvikMDIPublic::ShowRulers, marquee = basOrvikMDIPublic::UseAlternativeRegionMarquee,
                canvas = basOrvikMDIPublic::SuspendCanvasResizeByEdgeDragging,
                region = basOrvikMDIPublic::SuspendRegionResizeByEdgeDragging,
                sharp = basOrvikMDIPublic::SharpCornersInsideUnfilledRectangle;
        int32_t grips = basOrvikMDIPublic::GripsForResizeByEdgeDragging, unit = basOrvikMDIPublic::RulerUnit;
        int32_t maxW = basOrvikMain::MaxDocWidth, maxH = basOrvikMain::MaxDocHeight;
        void Restore() const {
            using namespace basOrvikMDIPublic;
            SDIOnly = sdi, WatchRAM = ram, RemindColorSetting = remind, ThumbnailsInPanel = thumbs;
            FitInEvenIfSmaller = fit, JPGAddBackEXIF = exif, ShowPixelRGB = rgb, NoMusicDuringSlideShow = music;
            ShowRulers = rulers, UseAlternativeRegionMarquee = marquee, SuspendCanvasResizeByEdgeDragging = canvas;
            SuspendRegionResizeByEdgeDragging = region, SharpCornersInsideUnfilledRectangle = sharp;
            GripsForResizeByEdgeDragging = grips, RulerUnit = unit;
            basOrvikMain::MaxDocWidth = maxW, basOrvikMain::MaxDocHeight = maxH;
        }
    } saved;
};

// ---- The menu bar ----

TEST_F(MenusTest, TheBarHoldsTheFourteenMenusAndEveryItemSitsInOne) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> top;
    // The captions are gathered in the order TopMenus gives and compared as a whole list, so a
    // moved, missing or extra menu fails as well as a renamed one.
    for (forms::Menu* m : d->TopMenus()) top.push_back(m->Caption());
    const std::vector<std::string> want = {"&File",    "&Voruzeve GIF", "Digi&Photo", "&Edit",    "&Rotate",
                                           "Te&xt",    "Effe&cts",      "&Layer",     "Resi&ze",  "&BPP",
                                           "I&nquiry", "&Options",      "&Windows",   "&Help"};
    EXPECT_EQ(top, want);  // an item left without a parent would show as a menu of its own
    EXPECT_EQ(d->mnuFileExit.Caption(), "E&xit Program");
    // Whole captions are compared here, spelling and double spaces included, so editing one of
    // these texts in the menu means editing it here too.
    EXPECT_EQ(d->mnuOptionsSub[8].Caption(), "&Fit-In Even If Picutre Is Smaller When Fit In Set In View Mode");
    EXPECT_EQ(d->mnuOptionsSessionOnlySub[1].Caption(),
              "Suspend &Canvas Resize by  Edge Dragging  (If Canvas Is Tiny)");
    EXPECT_EQ(d->mnuAnimatedGIFImportSub[0].Caption(), "Import Fromt Voruzeve &Cursor (ANI) ....");
    // Item 13 is checked and cannot be chosen; the acknowledgement shows only with the extra formats.
    EXPECT_TRUE(d->mnuOptionsSub[13].Checked);
    EXPECT_FALSE(d->mnuOptionsSub[13].Enabled());
    EXPECT_FALSE(d->mnuHelpSub[3].Visible());
    EXPECT_FALSE(d->mnuHelpSub[2].Visible());
}

// The names the code gives the items of the numbered arrays are the items the captions say.
TEST_F(MenusTest, EachNamedItemIsTheItemOfItsCaption) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    using Array = forms::ControlArray<forms::Menu>;
    // One row ties a named index to the control array it belongs to. The array is held by pointer
    // because the same index name can serve two arrays, as the browse and the soften names do.
    struct Case {
        Array* items;
        int index;
        const char* caption;  // its start
    };
    // Guards the numbers behind the names: if two values were swapped, the code would still
    // compile but a click would run the neighbour's command. Only the start of a caption is given,
    // so what follows it is not checked here.
    const Case cases[] = {
        {&d->mnuFileSub, file_menu::New, "&New ...."},
        {&d->mnuFileSub, file_menu::Open, "&Open ...."},
        {&d->mnuFileSub, file_menu::OpenInExistingWindow, "Open  -  In &Existing Window"},
        {&d->mnuFileSub, file_menu::Browse, "&Browse To Load"},
        {&d->mnuFileSub, file_menu::SaveAsBMP, "Save As BMP"},
        {&d->mnuFileSub, file_menu::SaveAsTGA, "Save As TGA"},
        {&d->mnuFileSub, file_menu::SaveAsPCX, "Save As PCX"},
        {&d->mnuFileSub, file_menu::SaveAsJPG, "Save As JPG"},
        {&d->mnuFileSub, file_menu::SaveAsGIF, "Save As GIF"},
        {&d->mnuFileSub, file_menu::SaveAsPNG, "Save As PNG"},
        {&d->mnuFileSub, file_menu::SaveAsTIFF, "Save As TIFF"},
        {&d->mnuFileSub, file_menu::SaveAsOthers, "Save As Others"},
        {&d->mnuFileSub, file_menu::Print, "&Print"},
        {&d->mnuFileSaveAsOthersSub, file_menu::SaveAsICO, "Save As ICO"},
        {&d->mnuFileSaveAsOthersSub, file_menu::SaveAsCUR, "Save As CUR"},
        {&d->mnuFileSaveAsOthersSub, file_menu::SaveAsJP2, "Save As JP2"},
        {&d->mnuOptionsRulersSub, options_menu::NoRulers, "&Don't Show Rulers"},
        {&d->mnuOptionsRulersSub, options_menu::RulersInPixels, "Show Rulers In Unit Of &Pixels"},
        {&d->mnuOptionsRulersSub, options_menu::RulersInInches, "Show Rulers In Unit Of &Inches"},
        {&d->mnuOptionsRulersSub, options_menu::RulersInCM, "Show Rulers In Unit Of &CM"},
        {&d->mnuOptionsSessionOnlySub, options_menu::AlternativeRegionMarquee, "&Use Alternative Region Marquee"},
        {&d->mnuOptionsSessionOnlySub, options_menu::SuspendCanvasResize, "Suspend &Canvas Resize"},
        {&d->mnuOptionsSessionOnlySub, options_menu::SuspendRegionResize, "Suspend &Region Resize"},
        {&d->mnuOptionsSessionOnlySub, options_menu::SharpCornersInsideUnfilledRectangle, "&Sharp Corners Inside"},
        {&d->mnuBPPSub, bpp_menu::ColorReduction, "&Change BPP / Color Reduction"},
        {&d->mnuBPPSub, bpp_menu::Websafe, "To &Websafe"},
        {&d->mnuColorReductionSub, bpp_menu::To256Colors, "To &256-Color"},
        {&d->mnuColorReductionSub, bpp_menu::To16Colors, "To &16-Color"},
        {&d->mnuColorReductionSub, bpp_menu::ToBlackAndWhite, "To 2-Color &B&&W"},
        {&d->mnuColorReductionBWSub, bpp_menu::Stucki, "&Stucki"},
        {&d->mnuColorReductionBWSub, bpp_menu::FloydSteinberg, "&Floyd Steinberg"},
        {&d->mnuColorReductionBWSub, bpp_menu::Burke, "&Burke"},
        {&d->mnuColorReductionBWSub, bpp_menu::Ordered, "&Ordered"},
        {&d->mnuEditCleanseCanvasSub, edit_menu::CleanseWhole, "Cleanse &Whole"},
        {&d->mnuEditCleanseCanvasSub, edit_menu::CleanseOutsideRegion, "Cleanse Areas &Ouitside Region"},
        {&d->mnuFileSub, file_menu::MultiPageTIFF, "&Multi-Page TIFF"},
        {&d->mnuFileSub, file_menu::FindDifferences, "Find Differences"},
        {&d->mnuFileSub, file_menu::FormatConverter, "File For&mat Converter"},
        {&d->mnuRotateSub, rotate_menu::FlipHorizontal, "Flip &Horizontal"},
        {&d->mnuRotateSub, rotate_menu::FlipVertical, "Flip &Vertical"},
        {&d->mnuRotateSub, rotate_menu::TurnLeft, "Turn &Left"},
        {&d->mnuRotateSub, rotate_menu::TurnRight, "Turn &Right"},
        {&d->mnuRotateSub, rotate_menu::AnyAngle, "Rotate At Any &Angle"},
        {&d->mnuResizeSub, resize_menu::ResetSize, "&Reset Size"},
        {&d->mnuResizeSub, resize_menu::AdjustEdges, "&Adjust Edges"},
        {&d->mnuResizeSub, resize_menu::ShiftImage, "&Shift Image"},
        {&d->mnuResizeSub, resize_menu::Streamline, "Streamline Image Size"},
        {&d->mnuOptionsSub, options_menu::SDIOnly, "Set To &SDI Only"},
        {&d->mnuOptionsSub, options_menu::WatchRAM, "&Watch RAM"},
        {&d->mnuOptionsSub, options_menu::RemindColorSetting, "Re&mind Windows Color"},
        {&d->mnuOptionsSub, options_menu::ThumbnailsInPanel, "&Number Of Thumbnails"},
        {&d->mnuOptionsSub, options_menu::FitInEvenIfSmaller, "&Fit-In Even If"},
        {&d->mnuOptionsSub, options_menu::JPGAddBackEXIF, "&Add Back EXIF"},
        {&d->mnuOptionsSub, options_menu::ShowPixelRGB, "Show &Pixel RGB"},
        {&d->mnuOptionsSub, options_menu::TurnOnXYlines, "&Turn On [X, Y] Axis Lines"},
        {&d->mnuOptionsSub, options_menu::GripsForCanvasResize, "Canvas Resi&ze By Edge Dragging"},
        {&d->mnuOptionsSub, options_menu::NoMusicDuringSlideShow, "No Background M&usic"},
        {&d->mnuOptionsSub, options_menu::Rulers, "&Rulers"},
        {&d->mnuOptionsSub, options_menu::SessionOnly, "&Other Options"},
        {&d->mnuWindowsSub, windows_menu::ToggleScreenMode, "&Toggle View / Paint"},
        {&d->mnuWindowsSub, windows_menu::Cascade, "&Cascade"},
        {&d->mnuWindowsSub, windows_menu::TileHorizontal, "Tile &Horizontal"},
        {&d->mnuWindowsSub, windows_menu::TileVertical, "Tile &Vertical"},
        {&d->mnuWindowsSub, windows_menu::ArrangeIcons, "&Arrange Icons"},
        {&d->mnuWindowsSub, windows_menu::FitToImage, "&Size Viewport && Window"},
        {&d->mnuHelpSub, help_menu::Contents, "&Help"},
        {&d->mnuHelpSub, help_menu::About, "&About"},
        {&d->mnuHelpSub, help_menu::AcknowledgementSeparator, "-"},
        {&d->mnuHelpSub, help_menu::Acknowledgement, "Ac&knowledgement"},
        {&d->mnuFileBrowseSub, browse_menu::AtFitInView, "At &Fit-In View Mode"},
        {&d->mnuFileBrowseSub, browse_menu::AtPaintMode, "At &Paint Mode"},
        {&d->mnuFileBrowseSub, browse_menu::AtCurrentMode, "At &Current View Or Paint Mode"},
        {&d->mnuDigiPhotoBrowseSub, browse_menu::AtFitInView, "At &Fit-In View Mode"},
        {&d->mnuDigiPhotoBrowseSub, browse_menu::AtPaintMode, "At &Paint Mode"},
        {&d->mnuDigiPhotoBrowseSub, browse_menu::AtCurrentMode, "At &Current View Or Paint Mode"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::Browse, "&Browse"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::ReadEXIF, "&Read EXIF Data"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::EraseEXIFOfCurrentFile, "&Erase (Cut) EXIF Data of Current File"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::BulkEraseEXIF, "Bul&k Erase EXIF Data"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::StampDates, "&Stamp Photos With EXIF Dates"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::SynchronizeFileTime, "Synchronize &File Time"},
        {&d->mnuDigitalPhotoSub, digi_photo_menu::StreamlineImageSize, "Streamline &Image Size"},
        {&d->mnuAnimatedGIFNewSub, animated_gif_menu::AssembleFrames, "&Assemble Frames From Files"},
        {&d->mnuAnimatedGIFNewSub, animated_gif_menu::BlankFirstFrame, "&Create Blank First Frame"},
        {&d->mnuAnimatedGIFNewSub, animated_gif_menu::FirstFrameFromGIF, "&Load First Frame From GIF File"},
        {&d->mnuAnimatedGIFImportSub, animated_gif_menu::FromAnimatedCursor, "Import Fromt Voruzeve &Cursor (ANI)"},
        {&d->mnuAnimatedGIFImportSub, animated_gif_menu::FromAVI, "Import From &Windows AVI"},
        {&d->mnuEditPasteTransparentSub, edit_menu::PerDesignatedColor, "Per &Color To Be Designated"},
        {&d->mnuEditPasteTransparentSub, edit_menu::PerTopPixel, "Per &Top Pixel"},
        {&d->mnuEffectsSoftenSub, soften_menu::Normal, "&Normal"},
        {&d->mnuEffectsSoftenSub, soften_menu::Milder, "&Milder"},
        {&d->mnuEffectsSharpenSub, soften_menu::Normal, "&Normal"},
        {&d->mnuEffectsSharpenSub, soften_menu::Milder, "&Milder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Asserting that the item exists first ends the test at a wrong index, before the next
        // line would look up an item that isn't there.
        ASSERT_TRUE(c.items->Exists(c.index));
        // Searching backwards from position 0 can match at the very start and nowhere else, so a
        // result of 0 means "begins with" and a failure gives npos. The full caption is printed to
        // show what stood there instead.
        EXPECT_EQ((*c.items)[c.index].Caption().rfind(c.caption, 0), 0u) << (*c.items)[c.index].Caption();
    }
    // Brighten and Darken: the three steps, then the same three milder; the rest are separators.
    using namespace brighten_menu;
    const std::pair<int, const char*> steps[] = {
        {AllColors, "&1:  All Colors"},        {ExcludeTopPixel, "&2:  Exclude Color "},
        {ExcludeDesignated, "&3:  Exclude Color To Be Designated"}, {MildAllColors, "&4:  Mild  \"1\""},
        {MildExcludeTopPixel, "&5:  Mild  \"2\""}, {MildExcludeDesignated, "&6:  Mild  \"3\""},
    };
    // Both menus are run against the same table because one set of index names serves them.
    // Changing the order in one of them alone breaks this loop.
    for (Array* a : {&d->mnuEffectsBrightenSub, &d->mnuEffectsDarkenSub}) {
        for (const auto& [index, caption] : steps)
            EXPECT_EQ((*a)[index].Caption().rfind(caption, 0), 0u) << (*a)[index].Caption();
        // IsItem has to agree with the menu in both directions: true on a real item, false on a
        // separator.
        a->ForEach([](forms::Menu& m, int i) { EXPECT_EQ(IsItem(i), !m.IsSeparator()) << i; });
    }
    // A step leaves out what its caption says; a mild step what the step it follows.
    for (int index : {AllColors, ExcludeTopPixel, ExcludeDesignated}) {
        // The caption of the full-strength step decides what is expected. The mild captions refer
        // back to it by number, as in Mild "2", so the words to look for are taken from here for
        // both.
        const std::string caption = d->mnuEffectsBrightenSub[index].Caption();
        // The three mild steps must lie at one fixed distance from their originals, the same as
        // between the two AllColors items. If one of them moved by itself, this sum would land on
        // another item and the checks below would fail.
        const int mild = index + MildAllColors - AllColors;
        EXPECT_FALSE(IsMild(index)) << caption;
        EXPECT_TRUE(IsMild(mild)) << caption;
        for (int i : {index, mild}) {
            EXPECT_EQ(ExcludesTopPixel(i), caption.find("Top Pixel") != std::string::npos) << caption;
            EXPECT_EQ(ExcludesDesignated(i), caption.find("Designated") != std::string::npos) << caption;
        }
    }
    // Every Effects row is an item, and every item of the menu has its row.
    int items = 0;
    // The lookup has to find a row for a real item and nothing for a separator. Counting the items
    // on the way allows the reverse check after the loop.
    d->mnuEffectsSub.ForEach([&](forms::Menu& m, int i) {
        SCOPED_TRACE(m.Caption());
        EXPECT_EQ(effects_menu::Find(i) != nullptr, !m.IsSeparator());
        items += !m.IsSeparator();
    });
    // With a row found for each item, equal counts leave no room for a row whose item is gone or
    // for a row entered twice.
    EXPECT_EQ(items, int(std::size(effects_menu::kRows)));
    const std::pair<int, const char*> effects[] = {
        {effects_menu::Brighten, "&Brighten"},   {effects_menu::Soften, "&Soften"},
        {effects_menu::Contrast, "&Contrast"},   {effects_menu::GammaCorrection, "Ga&mma"},
        {effects_menu::Fade, "&Fade"},           {effects_menu::Grayscale, "Grayscale"},
        {effects_menu::Invert, "Invert"},        {effects_menu::Sepia, "Sepia"},
        {effects_menu::BlackAndWhite, "B && W"}, {effects_menu::CastEmbossEngrave, "Cast"},
        {effects_menu::Tile, "Tile"},            {effects_menu::Gradient, "Gradient"},
        {effects_menu::Draw3D, "Add 3D Draw"},   {effects_menu::Perspective, "Render Perspective"},
        {effects_menu::Slant, "Slant"},          {effects_menu::Bevel, "Bevel"},
    };
    for (const auto& [index, caption] : effects)
        EXPECT_EQ(d->mnuEffectsSub[index].Caption().rfind(caption, 0), 0u) << caption;
}

// An item reaches its dialog with the document as the dialog's host; cancelled, nothing changes.
TEST_F(MenusTest, AnItemAsksForItsDialogWithTheDocumentAsHost) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    CancelledStandIn<TextRequest>("frmOrvikText");
    CancelledStandIn<EffectRequest>("frmOrvikCast");
    d->mnuTextSub[1].DoClick();
    d->mnuEffectsSub[16].DoClick();
    // The order of the requests and the host pointer are compared together, so an item that opened
    // the right dialog for the wrong window would fail.
    EXPECT_EQ(asked, (std::vector<Asked>{{"frmOrvikText", d}, {"frmOrvikCast", d}}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 100);
    // The undo position still stands at 1, so a cancelled dialog has left no step behind for the
    // user to undo.
    EXPECT_EQ(d->UndoIndex, 1);
}

// A shortcut has to end in the same frame call as a click on its item. The last recorded call is
// read after each key, so F2 is judged by its own call and not by the one F1 left.
TEST_F(MenusTest, ShortcutsReachTheirItems) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->PressShortcut("F1"));
    EXPECT_EQ(FrameCalls.back(), "mnuHelpSub_Click 0");
    EXPECT_TRUE(d->PressShortcut("F2"));
    EXPECT_EQ(FrameCalls.back(), "cmdMode_Click 0");
}

// ---- Resize ----

TEST_F(MenusTest, ASmallerWindowSpringsBackAndTheCanvasSitsTwoPixelsInside) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // 200 x 150 pixels lies under the least size in both directions, so the resize has to bring
    // width and height back to 280 x 210.
    d->Move(0, 0, 200 * 15, 150 * 15);
    EXPECT_EQ(d->Width(), 280 * 15);
    EXPECT_EQ(d->Height(), 210 * 15);
    // 30 twips are two pixels. With the same gap on the far side, four pixels go off the inner
    // width and height, which is the subtraction in the next checks.
    EXPECT_EQ(d->Viewport.Left(), 30);
    EXPECT_EQ(d->Viewport.Top(), 30);
    EXPECT_EQ(d->Viewport.Width(), (d->InnerWidthPixels() - 4) * 15);
    EXPECT_EQ(d->Viewport.Height(), (d->InnerHeightPixels() - 4) * 15);
}

TEST_F(MenusTest, ResizeWhileBusyDoesNothing) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    const int vw = d->Viewport.Width();
    // The flag holds -1 while a command runs. The resize has to leave at once then: the window
    // keeps its 200 pixels although that is below the minimum, and the canvas keeps its width.
    d->CommandBusy = -1;
    d->Move(0, 0, 200 * 15, 150 * 15);
    // Released before the checks, so that a failing expectation doesn't leave the document blocked
    // for the closing that follows.
    d->CommandBusy = 0;
    EXPECT_EQ(d->Width(), 200 * 15);
    EXPECT_EQ(d->Viewport.Width(), vw);
}

TEST_F(MenusTest, MinimisingClearsTheToolAndLeavesTheCanvas) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    d->Move(0, 0, 500 * 15, 400 * 15);
    const int vw = d->Viewport.Width();
    // The move above may have recorded tool clicks of its own. Emptying the list leaves just what
    // minimising brings.
    d->toolClicks.clear();
    d->SetWindowState(forms::vbMinimized);
    d->Form_Resize();
    // The whole list is compared: one click on tool 19, neither none nor two.
    EXPECT_EQ(d->toolClicks, std::vector<int>{19});
    // A minimised window has no useful inner size, so the canvas must keep the width it had before
    // and not be laid out from the small one.
    EXPECT_EQ(d->Viewport.Width(), vw);
    d->SetWindowState(forms::vbNormal);
}

TEST_F(MenusTest, PanelFourShowsTheDisplayedSizeAtTheZoom) {
    MenusDoc* d = Doc(100, 50);
    ASSERT_NE(d, nullptr);
    // Setting the zoom comes before the move, because the resize writes the panel and has to find
    // the new zoom: 100 x 50 at 3 gives 300 x 150.
    d->Viewport.SetMagnify(3);
    d->Move(0, 0, 520 * 15, 410 * 15);
    EXPECT_EQ(Panel(4), "300 x 150");
}

// ---- Window size for the image and fitting ----

TEST_F(MenusTest, WindowSizeForTheImageRoundsEachTermAndAddsTheRulers) {
    // 400 x 300, margin 1, canvas borders of 4 pixels, 4-pixel frames, a 19-pixel caption.
    frmOrvikPaint::WindowSizeTerms t;
    t.imageWidth = 400, t.imageHeight = 300, t.margin = 1;
    t.canvasScaleWidth = 500, t.canvasScaleHeight = 400;
    // The canvas is 504 pixels wide outside and 500 inside. Its border is found as this outer
    // width less the inner width in twips: 7560 - 7500 = 60.
    t.canvasWidth = 15 * 504, t.canvasHeight = 15 * 404;
    t.frameX = t.frameY = 4, t.caption = 19, t.rulerWH = 17;
    int32_t W = 0, H = 0;
    frmOrvikPaint::WindowSizeForImage(t, W, H);
    // In twips: 400 x 15 = 6000 for the image, 2 x 15 = 30 for the margins, 60 for the canvas
    // border, 4 x 15 = 60 for the gap around the canvas, and 2 x 4 x 15 = 120 for the window
    // frames. Together 6270.
    EXPECT_EQ(W, 6270);
    // The same terms with 300 x 15 = 4500 for the image give 4770, and the caption adds 19 x 15 =
    // 285, which makes 5055.
    EXPECT_EQ(H, 5055);
    t.rulers = true;
    frmOrvikPaint::WindowSizeForImage(t, W, H);
    // A ruler is 17 pixels thick, so it adds 17 x 15 = 255 twips in each direction.
    EXPECT_EQ(W, 6270 + 255);
    EXPECT_EQ(H, 5055 + 255);
    // A screen of 12 twips a pixel: each term is rounded before the sum (12 x 2 x 1.5 margin...).
    t.rulers = false;
    // A fraction of one half shows how the rounding works: CLng takes a half to the even
    // neighbour, so 37.5 goes up to 38 while 12.5 goes down to 12.
    t.tx = t.ty = 12.5;
    t.imageWidth = 3, t.margin = 1, t.canvasScaleWidth = 1, t.canvasWidth = 13, t.frameX = 1;
    frmOrvikPaint::WindowSizeForImage(t, W, H);
    // CLng(37.5)=38, CLng(25)=25, 13-CLng(12.5)=13-12=1, CLng(50)=50, CLng(25)=25.
    EXPECT_EQ(W, 38 + 25 + 1 + 50 + 25);
}

TEST_F(MenusTest, FittingShowsTheWholeImageAtTheTopLeftOfTheMaximisedFrame) {
    MenusDoc* d = Doc(400, 300);
    ASSERT_NE(d, nullptr);
    // Starts away from the corner and at another size, so that the later checks on position and
    // size can't pass without the fitting having acted.
    d->Move(600, 600, 300 * 15, 250 * 15);
    int32_t W = 0, H = 0;
    d->ImageWindowSize(W, H);
    // Fitting does nothing below the least width. If the image needed less than that, the checks
    // after it would fail for a reason that has nothing to do with them, so the test stops here.
    ASSERT_GE(W, d->MinWindowWidth);
    d->FitWindowToImage();
    EXPECT_EQ(d->Left(), 0);
    EXPECT_EQ(d->Top(), 0);
    EXPECT_EQ(d->Width(), W);
    EXPECT_EQ(d->Height(), H);
    EXPECT_EQ(frame->WindowState(), forms::vbMaximized);
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    // The window made for the image shows all of it.
    EXPECT_FALSE(d->Viewport.HasScrollBarVisible());
    // The visible area has to hold the 400 pixels of the image and the margin on both sides;
    // otherwise part of the image would need scrolling.
    EXPECT_GE(d->Viewport.ViewportScaleWidth(), 400 + 2 * d->Viewport.ViewportMargin());
}

TEST_F(MenusTest, FittingBeyondTheFramesRoomOrBelowTheLeastSizeDoesNothing) {
    struct Case {
        const char* what;
        int w, h;
        bool shrinkRoom;
    };
    // The first case fails on the upper bound, the second on the lower one: an image of 20 x 20
    // pixels needs a window well under 280 x 210.
    const Case cases[] = {{"wider than the frame's room", 400, 300, true}, {"smaller than 280 x 210", 20, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenusDoc* d = Doc(c.w, c.h);
        ASSERT_NE(d, nullptr);
        d->Move(600, 600, 300 * 15, 250 * 15);
        int32_t W = 0, H = 0;
        d->ImageWindowSize(W, H);
        // One twip less than the window needs is the tightest refusal there is, so it also checks
        // which side of the bound the comparison is on.
        if (c.shrinkRoom) basOrvikMain::MaxDocWidth = W - 1;
        // Emptied after the setup, so that the later check for no calls speaks of the fitting
        // alone: a refused fit must not have maximised the frame or called it in another way.
        FrameCalls.clear();
        d->FitWindowToImage();
        EXPECT_EQ(d->Left(), 600);
        EXPECT_EQ(d->Width(), 300 * 15);
        EXPECT_TRUE(FrameCalls.empty());
        // The Windows menu offers the fitting exactly when it acts.
        d->mnuWindows.DoClick();
        EXPECT_FALSE(d->mnuWindowsSub[7].Enabled());
        // The room goes back to full width before the next round. Left narrow, it could refuse the
        // small image on width and hide whether the least size was looked at.
        basOrvikMain::MaxDocWidth = 1280 * 15;
        // Unloading an unsaved document brings up a question; with the mark cleared, the window
        // closes quietly and the next case starts without it.
        d->MarkDirty(0);
        d->Unload();
    }
}

// ---- Windows menu ----

TEST_F(MenusTest, WindowsMenuEnablesFittingWithinTheBoundsAndListsTheDocuments) {
    MenusDoc* a = Doc(400, 300);
    MenusDoc* b = Doc(100, 80);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The second document was opened last, so the first is brought forward by hand. The tick in
    // the list is expected on the active window, here entry 1.
    a->Activate();
    a->mnuWindows.DoClick();
    EXPECT_TRUE(a->mnuWindowsSub[7].Enabled());
    EXPECT_TRUE(a->mnuWindowsList[0].Visible());
    EXPECT_EQ(Visible(a->mnuWindowsList).size(), 3u);  // the separator and two documents
    EXPECT_TRUE(a->mnuWindowsList[1].Checked);
    EXPECT_FALSE(a->mnuWindowsList[2].Checked);
    // Entries follow the separator at index 0 in the order the documents were opened, so entry 2
    // is the second document and choosing it must activate that window.
    a->mnuWindowsList[2].DoClick();
    EXPECT_EQ(frame->ActiveForm(), b);
}

TEST_F(MenusTest, WindowsItemsReachTheFrameAndArrangeTheDocuments) {
    MenusDoc* a = Doc();
    MenusDoc* b = Doc();
    ASSERT_NE(b, nullptr);
    // With mode button 0 hidden, the toggle item must press button 1. This fixes the direction of
    // the switch, whichever mode the frame starts in.
    frame->modeButtonShown[0] = false;
    FrameCalls.clear();
    a->mnuWindowsSub[0].DoClick();
    // The activation that follows brings its own frame calls after the switch.
    EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "cmdMode_Click 1"), FrameCalls.end());
    EXPECT_EQ(frame->ActiveForm(), a);  // the document takes the focus after every item
    a->mnuWindowsSub[4].DoClick();      // tile vertically: side by side
    // The new places reach the windows through the event queue, so it has to be run before the
    // geometries are read.
    forms::DoEvents();
    const QRect ra = a->Window()->geometry(), rb = b->Window()->geometry();
    EXPECT_NE(ra.left(), rb.left());
    EXPECT_EQ(ra.top(), rb.top());
    // The documents take their new sizes, and their canvases with them.
    EXPECT_EQ(a->Viewport.Width(), (a->InnerWidthPixels() - 4) * 15);
}

// ---- Options ----

TEST_F(MenusTest, EachOnOffOptionFlipsItsMarkAndItsVariable) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    struct Case {
        int index;
        int16_t* variable;
    };
    // Item numbers paired with their variables. Item 1 can stand in this table because a single
    // document is open; with two, the switch to SDI is refused, as the next test shows.
    const Case cases[] = {{1, &basOrvikMDIPublic::SDIOnly},
                          {4, &basOrvikMDIPublic::RemindColorSetting},
                          {8, &basOrvikMDIPublic::FitInEvenIfSmaller},
                          {10, &basOrvikMDIPublic::JPGAddBackEXIF},
                          {12, &basOrvikMDIPublic::ShowPixelRGB},
                          {16, &basOrvikMDIPublic::NoMusicDuringSlideShow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        forms::Menu& m = d->mnuOptionsSub[c.index];
        // Mark and variable are both set to off first. A click turns the present state round, so
        // starting from a default that is on, or from two that disagree, would give other results
        // than those expected.
        m.Checked = false;
        *c.variable = 0;
        d->mnuOptionsSub[c.index].DoClick();
        EXPECT_TRUE(m.Checked);
        // On is -1, not 1, in these 16-bit flags, so a plain comparison with true would fail.
        EXPECT_EQ(*c.variable, -1);
        d->mnuOptionsSub[c.index].DoClick();
        EXPECT_FALSE(m.Checked);
        EXPECT_EQ(*c.variable, 0);
    }
    // Item 8 reaches the canvas at once.
    d->mnuOptionsSub[8].DoClick();
    EXPECT_TRUE(d->Viewport.FitInEvenIfSmaller());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MenusTest, SDIIsRefusedWithTwoDocumentsAndPanelOneTellsTheMode) {
    MenusDoc* a = Doc();
    ASSERT_NE(a, nullptr);
    a->mnuOptionsSub[1].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::SDIOnly, -1);
    EXPECT_EQ(Panel(1), "SDI");
    EXPECT_TRUE(frame->sdiGreyed);
    // Back to MDI before another document is opened, so the refusal below is caused by the number
    // of documents and starts from a variable at 0.
    a->mnuOptionsSub[1].DoClick();
    EXPECT_EQ(Panel(1), "MDI");
    EXPECT_FALSE(frame->sdiGreyed);

    MenusDoc* b = Doc();
    ASSERT_NE(b, nullptr);
    b->mnuOptionsSub[1].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Cannot change to SDI when there are more than one documents currently."));
    EXPECT_EQ(basOrvikMDIPublic::SDIOnly, 0);
    // The refusal has to leave the tick as it was too; a tick without its variable would show a
    // mode that isn't in force.
    EXPECT_FALSE(b->mnuOptionsSub[1].Checked);
    EXPECT_EQ(Panel(1), "MDI");
}

TEST_F(MenusTest, ChoiceSubMenusCheckOneItemAndSetTheirVariable) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // The item's index is itself the value stored, so item 3 must give WatchRAM 3.
    d->mnuSubMonitorRAM[3].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::WatchRAM, 3);
    EXPECT_EQ(Visible(d->mnuSubMonitorRAM).size(), 5u);
    // Going through all five items shows that choosing one also takes the tick off the others.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->mnuSubMonitorRAM[i].Checked, i == 3);
    d->mnuOptionsGripsForCanvasResizeSub[1].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::GripsForResizeByEdgeDragging, 1);
    // The canvas holds its own copy of this setting. If the click changed the global alone,
    // dragging at the edge of the open canvas would go on in the old way.
    EXPECT_EQ(d->Viewport.GripsForViewportResizeByDragging(), 1);
    EXPECT_TRUE(d->mnuOptionsGripsForCanvasResizeSub[1].Checked);
    d->mnuSubThumbnailsInPanel[2].DoClick();
    EXPECT_EQ(basOrvikMDIPublic::ThumbnailsInPanel, 2);
}

TEST_F(MenusTest, ThumbnailsAreRefusedWhileTheFileBrowserIsOpen) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // Chosen while no browser is open, which gives a known value of 0 for the refused click to
    // leave untouched.
    d->mnuSubThumbnailsInPanel[0].DoClick();
    FakeFileBrowser browser;
    browser.Show();
    d->mnuSubThumbnailsInPanel[1].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Cannot reset this option while File Browser is in use currently."));
    EXPECT_EQ(basOrvikMDIPublic::ThumbnailsInPanel, 0);
    EXPECT_TRUE(d->mnuSubThumbnailsInPanel[0].Checked);
    EXPECT_FALSE(d->mnuSubThumbnailsInPanel[1].Checked);
    // The form is a local object, so it is unloaded here, before it goes out of scope.
    browser.Unload();
}

TEST_F(MenusTest, RulersReturnTheZoomToOneAndTheJunctionHidesThem) {
    MenusDoc* d = Doc(300, 200);
    ASSERT_NE(d, nullptr);
    d->Move(0, 0, 400 * 15, 300 * 15);
    // The frame counts zoom steps from 0 and the canvas from 1, so index 2 belongs to a
    // magnification of 3. Both are set to agree, and later both must be back at their first step.
    frame->SetMagnifyIndex(2);
    d->Viewport.SetMagnify(3);
    d->Viewport.ViewportResize();
    // Scrolled away from the corner so that the zeros read later prove a reset. The canvas is laid
    // out for the new zoom just before, since scrolling depends on the enlarged size.
    d->Viewport.SetScrollValues(40, 30);
    d->mnuOptionsRulersSub[3].DoClick();  // inches
    EXPECT_EQ(d->Viewport.Magnify(), 1);
    EXPECT_EQ(frame->magnifyIndex, 0);
    EXPECT_TRUE(d->Viewport.ShowRulers());
    EXPECT_EQ(d->Viewport.RulerUnit(), 1);
    EXPECT_EQ(basOrvikMDIPublic::ShowRulers, -1);
    EXPECT_TRUE(d->mnuOptionsRulersSub[3].Checked);
    // Started at -1, so the zeros checked below have to come from the call.
    int32_t x = -1, y = -1;
    d->Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The command raises the busy flag while it works and must lower it again. Left up, it would
    // make later resizes and ruler choices do nothing.
    EXPECT_EQ(d->CommandBusy, 0);
    // What a double click where the rulers meet runs: hidden, the unit kept.
    d->mnuOptionsRulersSub_Click(0);
    EXPECT_FALSE(d->Viewport.ShowRulers());
    EXPECT_EQ(d->Viewport.RulerUnit(), 1);
    EXPECT_TRUE(d->mnuOptionsRulersSub[0].Checked);
    // A second call while one runs is ignored.
    d->CommandBusy = -1;
    // Item 2 would bring the rulers back. They stay hidden, which shows that the call ended at the
    // busy flag.
    d->mnuOptionsRulersSub_Click(2);
    EXPECT_FALSE(d->Viewport.ShowRulers());
    d->CommandBusy = 0;
}

TEST_F(MenusTest, SessionOptionsReachTheCanvas) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    struct Case {
        int index;
        int16_t* variable;
        // Each canvas property has its own getter, so the row carries a function to read it. The
        // functions keep the document's pointer, which stays valid because the window is open
        // throughout the loop.
        std::function<bool()> canvas;
    };
    const Case cases[] = {
        {0, &basOrvikMDIPublic::UseAlternativeRegionMarquee, [d] { return d->Viewport.UseAlternativeRegionMarquee(); }},
        {1, &basOrvikMDIPublic::SuspendCanvasResizeByEdgeDragging,
         [d] { return d->Viewport.SuspendCanvasResizeByEdgeDragging(); }},
        {2, &basOrvikMDIPublic::SuspendRegionResizeByEdgeDragging,
         [d] { return d->Viewport.SuspendRegionResizeByEdgeDragging(); }},
        {3, &basOrvikMDIPublic::SharpCornersInsideUnfilledRectangle,
         [d] { return d->Viewport.SharpCornersInsideUnfilledRectangle(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The first click is expected to switch on, so these options have to be off when the test
        // begins; unlike in the test of the on-off items, nothing is reset here.
        d->mnuOptionsSessionOnlySub[c.index].DoClick();
        EXPECT_EQ(*c.variable, -1);
        EXPECT_TRUE(c.canvas());
        d->mnuOptionsSessionOnlySub[c.index].DoClick();
        EXPECT_EQ(*c.variable, 0);
        EXPECT_FALSE(c.canvas());
    }
    // With the lasso options shown, the alternative marquee picks the emphasised mark pen.
    frame->FillOption(IMainFrame::ToolOption::LassoMarkPen, {"Use Fine Mark Pen", "Emphasize Mark Pen"}, 0);
    frame->SetOptionFrame(11);
    // The loop has left this option off, so the click turns it on. The mark pen was filled with
    // choice 0, and a 1 afterwards can come from nothing but this click.
    d->mnuOptionsSessionOnlySub[0].DoClick();
    EXPECT_EQ(frame->ToolOptionIndex(IMainFrame::ToolOption::LassoMarkPen), 1);
}

// ---- Help ----

TEST_F(MenusTest, HelpItemsPassTheirIndexToTheFrame) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    d->mnuHelpTop.DoClick();
    d->mnuHelpSub[1].DoClick();
    EXPECT_EQ(FrameCalls.back(), "mnuHelpSub_Click 1");
}

// ---- Recent files ----

TEST_F(MenusTest, TheRecentListClosesUpHolesAndHidesWhenEmpty) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // Three kinds of entry: key 2 is missing, key 4 as well, and key 5 holds blanks alone, which
    // must count as empty. Two real paths remain, and they are numbered anew: the path under key 3
    // becomes "&2".
    SetHistory({{1, "/pics/one.png"}, {3, "/pics/three.png"}, {5, "   "}});
    d->ListFileHistory();
    EXPECT_EQ(Visible(d->mnuFileHistory), (std::vector<std::string>{"-", "&1 /pics/one.png", "&2 /pics/three.png"}));
    // The array counts from 0 and is closed up in the same way as the menu, so a click on the
    // second entry finds the path that was under key 3.
    EXPECT_EQ(basOrvikMain::RecentFiles[1], "/pics/three.png");
    EXPECT_EQ(basOrvikMain::RecentFiles[2], "");
    // The keys go but the file stays. That is an empty list, which hides the menu part; a missing
    // file is another matter and has its own test next.
    for (int k : {1, 3, 5}) basINI::DeleteINIKey("File History", std::to_string(k) + ".", Ini());
    d->ListFileHistory();
    EXPECT_TRUE(Visible(d->mnuFileHistory).empty());
}

TEST_F(MenusTest, WithoutASettingsFileTheRecentMenuKeepsItsState) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    SetHistory({{1, "/pics/one.png"}});
    d->ListFileHistory();
    // Takes away the whole file. Listing again must then return without touching the menu or the
    // array, so the separator and the one path are still there.
    std::remove(Ini().c_str());
    d->ListFileHistory();
    EXPECT_EQ(Visible(d->mnuFileHistory).size(), 2u);
    EXPECT_EQ(basOrvikMain::RecentFiles[0], "/pics/one.png");
}

TEST_F(MenusTest, AddingToTheRecentList) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> before;
        std::string add;
        std::vector<std::string> after;  // keys 1. to 8.
    };
    const std::vector<std::string> eight = {"/a1", "/a2", "/a3", "/a4", "/a5", "/a6", "/a7", "/a8"};
    // A new path goes to key 1 and the others move down one key, as far as the key where the path
    // stood before or the first key if it was free. With /a5 at key 5, keys 1 to 4 move to 2 to 5
    // and the old entry is overwritten, so it appears once. A path not yet listed pushes
    // everything down and the eighth falls off.
    const Case cases[] = {
        {"into an empty list", {}, "/new", {"/new", "", "", "", "", "", "", ""}},
        {"the path already first", {{1, "/p"}, {2, "/q"}}, "/p", {"/p", "/q", "", "", "", "", "", ""}},
        {"another letter case is another file", {{1, "/p"}}, "/P", {"/P", "/p", "", "", "", "", "", ""}},
        {"a path further down moves to the top, once",
         {{1, "/a1"}, {2, "/a2"}, {3, "/a3"}, {4, "/a4"}, {5, "/a5"}},
         "/a5",
         {"/a5", "/a1", "/a2", "/a3", "/a4", "", "", ""}},
        {"a ninth path drops the eighth",
         {{1, eight[0]}, {2, eight[1]}, {3, eight[2]}, {4, eight[3]}, {5, eight[4]}, {6, eight[5]}, {7, eight[6]},
          {8, eight[7]}},
         "/nine",
         {"/nine", "/a1", "/a2", "/a3", "/a4", "/a5", "/a6", "/a7"}},
        {"a hole moves down with its neighbours", {{1, "/a"}, {3, "/c"}}, "/n", {"/n", "/a", "", "/c", "", "", "", ""}},
        {"the first key free: nothing moves", {{2, "/b"}, {3, "/c"}}, "/n", {"/n", "/b", "/c", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetHistory doesn't clear old keys, so without this a case would inherit those of the
        // case before.
        std::remove(Ini().c_str());
        MenusDoc* d = Doc();
        ASSERT_NE(d, nullptr);
        SetHistory(c.before);
        d->AddToFileHistory(c.add);
        std::vector<std::string> got;
        for (int k = 1; k <= 8; ++k) got.push_back(HistoryKey(k));
        EXPECT_EQ(got, c.after);
        // The menu follows the file at once.
        EXPECT_EQ(d->mnuFileHistory[1].Caption(), "&1 " + c.after[0]);
        d->MarkDirty(0);
        d->Unload();
    }
}

TEST_F(MenusTest, ChoosingARecentFileOpensItInANewWindow) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // Two folders below the temporary folder: the caption leaves out the folders between.
    std::filesystem::create_directories(work.dir + "recent");
    const std::string pic = Picture("recent/recent.png", 30, 20, 0x336699);
    SetHistory({{1, pic}});
    d->ListFileHistory();
    d->mnuFileHistory[1].DoClick();
    forms::DoEvents();
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    auto* opened = dynamic_cast<frmOrvikPaint*>(frame->ActiveForm());
    ASSERT_NE(opened, nullptr);
    // The file has to come up beside the blank document and not replace it, so the active window
    // is a different one and the count above is two.
    EXPECT_NE(opened, d);
    EXPECT_EQ(opened->Viewport.DIB.DIBWidth(), 30);
    EXPECT_EQ(opened->Caption(), testutil::TopFolder(work.dir) + "/...../recent.png");
    EXPECT_EQ(opened->Opening.mode, 0);
}

TEST_F(MenusTest, ARecentFileGoneSaysSoAndStaysListed) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    // No file is made at this path. Listing doesn't look whether a file exists, so the entry
    // appears and the failure comes at the click.
    const std::string gone = work.dir + "gone.png";
    SetHistory({{1, gone}});
    d->ListFileHistory();
    d->mnuFileHistory[1].DoClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], gone + "\r\nFile not found.");
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    // The path is kept in the settings file as well as in the menu, so the file can be chosen
    // again if it comes back, for instance on a drive that was not connected.
    EXPECT_EQ(HistoryKey(1), gone);
    EXPECT_TRUE(d->mnuFileHistory[1].Visible());
}

// ---- Closing ----

TEST_F(MenusTest, CloseAllAsksOnceForAllUnsavedDocuments) {
    MenusDoc* a = Doc();
    MenusDoc* b = Doc();
    ASSERT_NE(b, nullptr);
    // Both documents are unsaved, so a question from each window would give two boxes where the
    // test allows one.
    a->MarkDirty(-1);
    b->MarkDirty(-1);
    answer = [](const std::string&) { return forms::vbNo; };
    b->mnuFileCloseAll.DoClick();
    EXPECT_EQ(boxes.size(), 1u);
    // Answering No has to stop the closing before the first window goes, not between two of them.
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    boxes.clear();
    answer = [](const std::string&) { return forms::vbYes; };
    b->mnuFileCloseAll.DoClick();
    ASSERT_EQ(boxes.size(), 1u);  // the windows did not ask again
    EXPECT_EQ(boxes[0], "Changes to one or more files have not been saved yet.\r\nProceed to close all windows?");
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 0);
    // This flag keeps the windows from asking while they close together. It must be down again
    // afterwards, or documents opened later would close without their question.
    EXPECT_EQ(basOrvikMDIPublic::ClosingAll, 0);
}

TEST_F(MenusTest, CloseCurrentLeavesTheQuestionToTheWindow) {
    MenusDoc* a = Doc();
    MenusDoc* b = Doc();
    ASSERT_NE(b, nullptr);
    b->MarkDirty(0);  // a new image comes dirty; unchanged, the window closes without a question
    b->mnuFileCloseCurrent.DoClick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    // Shows that the other window is still loaded, so the command closed the document it was
    // called on.
    EXPECT_TRUE(a->Loaded());
}

TEST_F(MenusTest, ExitAsksOnceAndAFrameThatStaysLeavesTheQuestionsOn) {
    MenusDoc* d = Doc();
    ASSERT_NE(d, nullptr);
    d->MarkDirty(-1);
    answer = [](const std::string&) { return forms::vbNo; };
    d->mnuFileExit.DoClick();
    EXPECT_TRUE(HasBox(boxes, "Proceed to exit program?"));
    // If no frame call was recorded, the list is empty and has no last element to read, so
    // emptiness is tested first.
    EXPECT_TRUE(FrameCalls.empty() || FrameCalls.back() != "mnuFileExit_Click");
    answer = [](const std::string&) { return forms::vbYes; };
    d->mnuFileExit.DoClick();
    EXPECT_EQ(FrameCalls.back(), "mnuFileExit_Click");
    // The test frame does not close: a later close must ask again.
    EXPECT_EQ(basOrvikMDIPublic::ClosingAll, 0);
}

}  // namespace

}  // namespace test_document_menus
