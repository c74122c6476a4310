// The animation window as its callers open it: placement, layout, the first activation, the
// closing questions, what closing saves and deletes, and the recent-animation lists.
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/basOrvikMain_settings.h"
#include "platform/basic/numeric.h"
#include "platform/forms/menu.h"
#include "tests/animation/animation_fixture.h"

namespace test_animation_window {

namespace {

using anim_test::AnimationTest;
namespace fs = std::filesystem;

// Positions and sizes of forms and controls are compared in twips, while DisplayBaseWidth,
// FilmBaseHeight and the InnerWidthPixels/InnerHeightPixels calls count pixels. Multiplying by
// this constant brings both to the same unit; leaving it out makes a comparison wrong by a whole
// factor.
constexpr int kTw = forms::TwipsPerPixel;

std::string Ini() { return basINI::SettingsFileSpec(); }

void WriteKey(const char* section, const std::string& key, const std::string& value) {
    basINI::WriteINI(section, key, value, Ini());
}

std::string ReadKey(const char* section, const std::string& key) { return basINI::ReadINI(section, key, "<none>", Ini()); }

TEST_F(AnimationTest, OpensModallyOnTheFileHandedIn) {
    const std::string path = Write("three.gif", anim_test::Frames(3));
    // The expectations sit inside the callback, so they would pass unnoticed if Open never ran it.
    // The flag, checked after Open returns, closes that gap.
    bool shown = false;
    Open(path, [&](frmOrvikGIFani& w) {
        shown = true;
        EXPECT_EQ(w.Caption(), "Voruzeve GIF Main Screen");
        EXPECT_EQ(w.CurrentFilePath, path);
    });
    EXPECT_TRUE(shown);
}

// ---- Placement ----

struct PlaceCase {
    const char* name;
    // The remembered values as raw settings text, in the order left, top, width, height, window
    // state. An empty pair of braces leaves them all empty, as if nothing had been stored.
    frmOrvikGIFani::ScreenPos pos;
    int screenW, screenH;  // pixels
    int left, top;         // twips; -1 = centred
    int16_t maximised;
};

// PlaceForSettings is called without a window, so this needs no fixture and can try screen sizes
// the test machine does not have.
TEST(AnimationPlacement, RememberedPlacementRules) {
    const int W = 1280, H = 1024;
    // The window's fixed opening size, 12015 by 9000 twips, is what gets centred, whatever width
    // and height were remembered. Several cases expect these two results.
    const int cl = (W * kTw - 12015) / 2, ct = (H * kTw - 9000) / 2;
    // The limit is three quarters of the screen, 960 of 1280 pixels across and 768 of 1024 down. A
    // value exactly on it is kept, one twip more becomes 0, and the other coordinate is untouched.
    // An empty or overflowing entry, even just the width or height, centres both coordinates,
    // whereas a width of "x" does not. A screen 639 pixels wide gives 0, 0. The window state
    // passes through in each case, even when the position is dropped.
    const PlaceCase cases[] = {
        {"nothing remembered", {}, W, H, cl, ct, 0},
        {"width missing", {"100", "200", "", "9000", "-1"}, W, H, cl, ct, -1},
        {"all there", {"300", "450", "20000", "15000", "0"}, W, H, 300, 450, 0},
        {"left past three quarters", {std::to_string(W * kTw * 3 / 4 + 1), "450", "1", "1", "0"}, W, H, 0, 450, 0},
        {"left at three quarters", {std::to_string(W * kTw * 3 / 4), "450", "1", "1", "0"}, W, H, W * kTw * 3 / 4, 450, 0},
        {"top past three quarters", {"10", std::to_string(H * kTw * 3 / 4 + 1), "1", "1", "0"}, W, H, 10, 0, 0},
        {"negative top", {"10", "-30", "1", "1", "0"}, W, H, 10, 0, 0},
        {"small screen", {"300", "450", "1", "1", "0"}, 639, 480, 0, 0, 0},
        {"maximised", {"300", "450", "1", "1", "-1"}, W, H, 300, 450, -1},
        // A value that does not fit 16 bits counts as absent.
        {"left beyond 16 bits", {"40000", "450", "12015", "9000", "0"}, W, H, cl, ct, 0},
        {"height below 16 bits", {"10", "450", "12015", "-40000", "0"}, W, H, cl, ct, 0},
        {"leading number only", {"120abc", "450", "x", "9000", "0"}, W, H, 120, 450, 0},
    };
    for (const PlaceCase& c : cases) {
        // Starting values that no case expects, so an output PlaceForSettings forgets to set shows
        // up as a failure instead of matching by luck.
        int left = -5, top = -5;
        int16_t maximised = 7;
        frmOrvikGIFani::PlaceForSettings(c.pos, c.screenW, c.screenH, left, top, maximised);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(maximised, c.maximised) << c.name;
    }
}

TEST_F(AnimationTest, OutOfRangePlacementOpensCentredAtTheMinimumSize) {
    // 99999 does not fit 16 bits and so counts as absent. That alone discards the whole placement:
    // the valid Top of 45 is ignored too and the window is centred in both directions.
    WriteKey(basINI::SectionGIFaniScreenPos, "Left", "99999");
    WriteKey(basINI::SectionGIFaniScreenPos, "Top", "45");
    WriteKey(basINI::SectionGIFaniScreenPos, "Width", "30000");
    WriteKey(basINI::SectionGIFaniScreenPos, "Height", "20000");
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // 12015 is odd, so with an even screen width the half ends in .5. Dividing by 2.0 keeps
        // that fraction and leaves the rounding to CLng; an integer division would cut it off and
        // could differ by one twip.
        EXPECT_EQ(w.Left(), static_cast<int>(basic::CLng((forms::Screen::Width() - 12015) / 2.0)));
        EXPECT_EQ(w.Top(), static_cast<int>(basic::CLng((forms::Screen::Height() - 9000) / 2.0)));
        EXPECT_EQ(w.Width(), 12015);
        EXPECT_EQ(w.Height(), 9000);
    });
}

TEST_F(AnimationTest, RememberedPositionIsUsedButNotTheSize) {
    WriteKey(basINI::SectionGIFaniScreenPos, "Left", "150");
    WriteKey(basINI::SectionGIFaniScreenPos, "Top", "300");
    // A size larger than the minimum, so that using it by mistake would be seen in the Width and
    // Height checks below.
    WriteKey(basINI::SectionGIFaniScreenPos, "Width", "16000");
    WriteKey(basINI::SectionGIFaniScreenPos, "Height", "12000");
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        EXPECT_EQ(w.Left(), 150);
        EXPECT_EQ(w.Top(), 300);
        EXPECT_EQ(w.Width(), 12015);
        EXPECT_EQ(w.Height(), 9000);
    });
    // Closing writes the placement back, with the state.
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "Left"), "150");
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "Top"), "300");
    // The size written is the one the window had, so the 16000 by 12000 stored beforehand is
    // replaced.
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "Width"), "12015");
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "Height"), "9000");
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "WinState"), "0");
}

TEST_F(AnimationTest, ClosingMinimisedSavesNoPlacement) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) { w.SetWindowState(forms::vbMinimized); });
    EXPECT_EQ(ReadKey(basINI::SectionGIFaniScreenPos, "Left"), "<none>");
}

// ---- Layout ----

TEST_F(AnimationTest, GrowingTheWindowGrowsPreviewListPanelsAndFilm) {
    const std::string path = Write("a.gif", anim_test::Frames(3));
    struct Grow {
        int dx, dy;
    };
    // Growth in pixels, measured from the minimum size and not from the case before. After {0,
    // 120} the case {200, 150} ends at 200 by 150 more than the minimum, and {37, 0} has to give
    // back the one pixel of height added by {0, 1}. The list therefore tests shrinking as well as
    // growing.
    const Grow cases[] = {{0, 0}, {1, 0}, {0, 1}, {37, 0}, {0, 120}, {200, 150}};
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_GT(w.DisplayBaseWidth, 0);
        ASSERT_GT(w.FilmBaseHeight, 0);
        // These baselines must be taken before the first Move, while the window still has its
        // minimum size. Everything in the loop is compared with them plus the growth.
        const int dispW = w.picDispBase.Width(), dispH = w.picDispBase.Height();
        const int dataW = w.cboFrameData.Width(), filmH = w.picFilm.Height();
        const int fraW = w.fraOperation[0].Width(), fraTop = w.fraOperation[0].Top();
        const int dataTop = w.cboFrameData.Top();
        EXPECT_EQ(dispW, w.DisplayBaseWidth * kTw);
        EXPECT_EQ(filmH, w.FilmBaseHeight * kTw);
        for (const Grow& g : cases) {
            w.Move(w.Left(), w.Top(), 12015 + g.dx * kTw, 9000 + g.dy * kTw);
            const std::string at = std::to_string(g.dx) + " x " + std::to_string(g.dy);
            EXPECT_EQ(w.picDispBase.Width(), dispW + g.dx * kTw) << at;
            EXPECT_EQ(w.picDispBase.Height(), dispH + g.dy * kTw) << at;
            EXPECT_EQ(w.cboFrameData.Width(), dataW + g.dx * kTw) << at;
            EXPECT_EQ(w.cboFrameData.Top(), dataTop + g.dy * kTw) << at;
            // The summary button follows the right edge of the frame data list at a gap of two
            // pixels, so it moves with the list's width and is not placed by itself.
            EXPECT_EQ(w.cmdListDataSummary.Left(), w.cboFrameData.Left() + w.cboFrameData.Width() + 2 * kTw) << at;
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(w.fraOperation[i].Width(), fraW + g.dx * kTw) << at << " panel " << i;
                EXPECT_EQ(w.fraOperation[i].Top(), fraTop + g.dy * kTw) << at << " panel " << i;
            }
            // The order matters: entry i must be the picture that lies in fraOperation[i], since
            // the loop below pairs them by index.
            forms::PictureBox* pics[] = {&w.picMain, &w.picBuildMinimize, &w.picModifySettings, &w.picEditSeries,
                                         &w.picResize};
            // Twice the left edge plus the width, less the panel width, is twice the distance from
            // the exact centre. Allowing one pixel here accepts the half pixel lost when the free
            // space is odd: a 50 pixel picture in a 101 pixel panel at left 25 gives 50 + 50 - 101
            // = -1.
            for (int i = 0; i < 5; ++i)
                EXPECT_LE(std::abs(2 * pics[i]->Left() + pics[i]->Width() - w.fraOperation[i].Width()), kTw)
                    << at << " picture " << i << " centred";
            EXPECT_EQ(w.picFilm.Height(), filmH + g.dy * kTw) << at;
            EXPECT_EQ(w.vsbFilm.Height(), w.picFilm.Height()) << at;
            // The controls above the preview hang in a chain from its right edge: the second
            // up/down button ends on it, the frame list ends one pixel before the first button,
            // and the frame count ends 15 pixels before the frame list. A wrong step shifts
            // whatever is placed from it.
            const int right = w.picDispBase.Left() + w.picDispBase.Width();
            EXPECT_EQ(w.cmdUpDown[1].Left() + w.cmdUpDown[1].Width(), right) << at;
            EXPECT_EQ(w.lblInfoOrigFile.Left() + w.lblInfoOrigFile.Width(), right) << at;
            EXPECT_EQ(w.cboFrame.Left() + w.cboFrame.Width(), w.cmdUpDown[0].Left() - kTw) << at;
            EXPECT_EQ(w.lblCurrentFrameCount.Left() + w.lblCurrentFrameCount.Width(), w.cboFrame.Left() - 15 * kTw) << at;
            EXPECT_EQ(w.lblBgdInfo.Left(), w.lblCurrentFrameCount.Left()) << at;
        }
        // Smaller than the minimum snaps back to it.
        w.Move(w.Left(), w.Top(), 9000, 6000);
        EXPECT_EQ(w.Width(), 12015);
        EXPECT_EQ(w.Height(), 9000);
        // The controls must be laid out for the size the window snapped back to, not for the 9000
        // by 6000 that was asked for.
        EXPECT_EQ(w.picDispBase.Width(), dispW);
        EXPECT_EQ(w.picFilm.Height(), filmH);
    });
}

TEST_F(AnimationTest, DesignFitsTheMinimumSize) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // The client area, not the outer size, is the room the controls have; borders and menu are
        // already taken off.
        const int innerW = w.InnerWidthPixels() * kTw;
        const int innerH = w.InnerHeightPixels() * kTw;
        for (int i = 0; i < 5; ++i) {
            EXPECT_LE(w.fraOperation[i].Left() + w.fraOperation[i].Width(), innerW) << i;
            // All five panels share the operation area, so just the main one, index 0, may be
            // visible at opening.
            EXPECT_EQ(w.fraOperation[i].Visible(), i == 0) << i;
        }
        EXPECT_LE(w.fraOperation[0].Top() + w.fraOperation[0].Height(), w.picStatusBar.Top());
        EXPECT_LE(w.picFilm.Top() + w.picFilm.Height(), w.picStatusBar.Top());
        EXPECT_LE(w.vsbFilm.Left() + w.vsbFilm.Width(), w.picDispBase.Left());
        // An exact match, unlike the upper limits before it: the status bar has to end on the
        // bottom of the client area with no gap and no overlap.
        EXPECT_EQ(w.picStatusBar.Top() + w.picStatusBar.Height(), innerH);
        EXPECT_EQ(w.picMain.InnerWidthPixels(), frmOrvikGIFani::PanelPictureWidth);
        EXPECT_EQ(w.picMain.InnerHeightPixels(), frmOrvikGIFani::PanelPictureHeight);
        EXPECT_EQ(w.picMain.Container(), &w.fraOperation[0]);
        EXPECT_EQ(w.picResize.Container(), &w.fraOperation[4]);
        EXPECT_EQ(w.fraOperation[3].Caption(), "Edit frame series  (add/delete/replace/clone/swap/shift/edit frames)");
        // The status bar keeps the size box at its right end.
        EXPECT_TRUE(w.picCorner.Visible());
        EXPECT_EQ(w.picCorner.Left() + w.picCorner.Width(), w.picStatusBar.Width() - kTw);
        // One pixel is left free on each side of the label within its panel.
        EXPECT_EQ(w.lblFileSpec.Width(), w.picProgressContainer.Width() - 2 * kTw);
        // The bar and the labels of the status bar are as high as their panels' client areas.
        const std::pair<forms::Control*, forms::PictureBox*> inPanels[] = {
            {&w.picProgress, &w.picProgressContainer},
            {&w.lblFileSpec, &w.picProgressContainer},
            {&w.lblFileSize, &w.piclblFileSize}};
        for (auto [c, panel] : inPanels) {
            EXPECT_EQ(c->Top(), 0);
            EXPECT_EQ(c->Height(), panel->InnerHeightPixels() * kTw);
        }
        // The menus while the window is open.
        EXPECT_FALSE(w.mnuFile.Enabled());
        EXPECT_FALSE(w.mnuAnimatedGIFNew.Enabled());
        EXPECT_FALSE(w.mnuAnimatedGIFImport.Enabled());
        EXPECT_FALSE(w.mnuHelpSub[1].Enabled());
        EXPECT_TRUE(w.mnuAnimatedGIFOpen.Enabled());
        EXPECT_EQ(w.mnuAnimatedGIFOpen.Shortcut, "Ctrl+G");
        EXPECT_EQ(w.mnuAnimatedGIF.Caption(), "&Anmated GIF");
    });
}

TEST_F(AnimationTest, ListsFilledAtLoad) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        struct L {
            forms::ComboBox* box;
            int count;
            const char* selected;
        };
        // Each row gives the box, its number of entries and the text selected at opening. The
        // position lists have the single entry "0" at this point.
        const L lists[] = {{&w.cboBgdPattern, 4, "Orignal Setting"},
                           {&w.cboScopeModifySettings, 2, "Apply to all frames"},
                           {&w.cboScopeModifySettingsSpecificItem, 9, "All items"},
                           {&w.cboResizePercent[0], 291, "100"},
                           {&w.cboResizePercent[1], 2, "Width/Height"},
                           {&w.cboRightBottom, 4, "Allow change both right & bottom sides"},
                           {&w.cboDelay, 181, "35"},
                           {&w.cboDisposal, 4, "To background"},
                           {&w.cboPaletteScope, 2, "Global"},
                           {&w.cboPosLeft, 1, "0"},
                           {&w.cboPosTop, 1, "0"},
                           {&w.cboPaletteSorted, 2, "No"}};
        for (const L& l : lists) {
            EXPECT_EQ(l.box->ListCount(), l.count) << l.selected;
            // A box with nothing selected has ListIndex -1, which must not reach List() on the
            // next line. The assertion leaves the callback at once, so the remaining rows are
            // skipped as well.
            ASSERT_GE(l.box->ListIndex(), 0) << l.selected;
            EXPECT_EQ(l.box->List(l.box->ListIndex()), l.selected);
        }
        EXPECT_EQ(w.cboScopeModifySettingsSpecificItem.List(7), "Loops only  (Irrespective of Apply selected)");
        // Index 290 is the last of the 291 entries, so this pins the upper end of the percentages.
        EXPECT_EQ(w.cboResizePercent[0].List(290), "300");
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());
        // The three work files lie directly in the work folder under fixed names. work.dir ends
        // with its separator, which is why the names are appended without one.
        EXPECT_EQ(w.RestoreFilePath, work.dir + "tmpRestore.tmp");
        EXPECT_EQ(w.BrowserPagePath, work.dir + "tmpAnimateInBrs.htm");
        EXPECT_EQ(w.BrowserGIFPath, work.dir + "tmpIEBrsShow.gif");
    });
}

// The names the code gives the main and frame-series buttons are the buttons their captions say.
TEST_F(AnimationTest, EachNamedButtonIsTheButtonOfItsCaption) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        using W = frmOrvikGIFani;
        // The captions are all different, so two constants sharing one number would fail here, as
        // would a constant pointing at a neighbouring button.
        const std::pair<int, const char*> main[] = {
            {W::MainSelect, "Select"},       {W::MainExtract, "Extract"},    {W::MainExtractAll, "Extract all"},
            {W::MainSuperimpose, "Superimpose"}, {W::MainBackground, "Background"}, {W::MainEditImage, "Edit image"},
            {W::MainResize, "Resize"},       {W::MainMinimize, "Minimize"},  {W::MainColors, "Colors"},
            {W::MainSettings, "Settings"},   {W::MainPalette, "Palette"},    {W::MainFrames, "Frames"},
            {W::MainCopyFrame, "C"},         {W::MainFrameDiffs, "D"},       {W::MainInBrowser, "B"},
            {W::MainLargeScreen, "Large"},   {W::MainAnimate, "Animate"},    {W::MainStop, "Stop"},
            {W::MainSave, "Save"},           {W::MainExit, "Exit"},
        };
        // Comparing the table's length with the control array makes a button added without a row
        // fail. It is an assertion because the lookups below rely on the indexes being there.
        ASSERT_EQ(int(std::size(main)), w.cmdGIFaniMain.Count());
        for (const auto& [index, caption] : main) EXPECT_EQ(w.cmdGIFaniMain[index].Caption(), caption) << index;
        const std::pair<int, const char*> series[] = {
            {W::SeriesBlankBefore, "+ Blk Before"},     {W::SeriesBlankAfter, "+ Blk After"},
            {W::SeriesDuplicateBefore, "+ Dup Before"}, {W::SeriesDuplicateAfter, "+ Dup After"},
            {W::SeriesEditSetting, "Edit Setting"},     {W::SeriesEditImage, "Edit Image"},
            {W::SeriesLoadBefore, "+ Ld Before"},       {W::SeriesLoadAfter, "+ Ld After"},
            {W::SeriesDelete, "Delete"},                {W::SeriesReplace, "Replace"},
            {W::SeriesUndo, "Undo"},                    {W::SeriesAnimate, "Animate"},
            {W::SeriesStop, "Stop"},                    {W::SeriesClose, "Close"},
        };
        ASSERT_EQ(int(std::size(series)), w.cmdEditImageSeries.Count());
        for (const auto& [index, caption] : series) EXPECT_EQ(w.cmdEditImageSeries[index].Caption(), caption) << index;
    });
}

// ---- The first activation ----

TEST_F(AnimationTest, FirstActivationLoadsTheFileAndListsIt) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    Open(path, [&](frmOrvikGIFani& w) {
        // The animation object is dereferenced in the next lines, so the test has to stop here if
        // the activation did not create one.
        ASSERT_TRUE(w.cGIF);
        EXPECT_EQ(w.cGIF->FramesCount(), 5);
        EXPECT_EQ(w.FrameCountCache, 5);
        EXPECT_EQ(w.FileSizeText, std::to_string(fs::file_size(path)));
        EXPECT_EQ(w.lblFileSpec.Caption(), path);
        EXPECT_EQ(w.DisplayTitle, path);
        EXPECT_EQ(w.FirstActivationPending, 0);
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[0], path);
        EXPECT_TRUE(w.mnuFileHistoryGIFani[0].Visible());
        // The menu array is shifted by one against the list: item 0 carries no file, and item 1
        // shows RecentGIFFiles[0]. With one file listed, items 0 and 1 are visible and item 2 is
        // hidden.
        EXPECT_EQ(w.mnuFileHistoryGIFani[1].Caption(), "&1 " + basOrvikMain::ShortenPath(path, 80));
        EXPECT_FALSE(w.mnuFileHistoryGIFani[2].Visible());
        // With nothing stored, the extract folder is the folder of the opened file, without the
        // trailing separator.
        EXPECT_EQ(w.ExtractFolder, work.dir.substr(0, work.dir.size() - 1));
        EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
        // A later activation does nothing.
        w.cGIF->ClearUp();
        w.Activate();
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
    });
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), path);
    // The first activation is no LoadAnimationFile: the still-image list stays as it was.
    EXPECT_EQ(ReadKey(basINI::SectionFileHistory, "1."), "<none>");
}

TEST_F(AnimationTest, TemporaryAnimationShowsItsTitleAndStaysOutOfTheList) {
    const std::string path = Write("tmpwork.gif", anim_test::Frames(2));
    Open(
        path,
        [&](frmOrvikGIFani& w) {
            // One handed-in title appears in three forms: in full in the status bar, without its
            // "_0" as the display title, and with "_X.gif" as the proposed file name in the work
            // folder. The real name, tmpwork.gif, shows in none of them.
            EXPECT_EQ(w.lblFileSpec.Caption(), "Untitled_0");
            EXPECT_EQ(w.DisplayTitle, "Untitled");
            EXPECT_EQ(w.ProposedSaveName(), work.dir + "Untitled_X.gif");
        },
        "Untitled_0");
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), "<none>");
}

TEST_F(AnimationTest, MissingFileClosesTheWindowWithoutAWord) {
    const std::string path = work.dir + "gone.gif";
    bool drove = false;
    // The flag stays false whether the callback is not run at all or is run with a window already
    // unloaded; either counts as closed. The checks afterwards add that no box was shown and no
    // frame was handed back.
    Open(path, [&](frmOrvikGIFani& w) { drove = w.Loaded(); });
    EXPECT_FALSE(drove);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikGIFani>());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(opening.handedFrame, "");
}

TEST_F(AnimationTest, LogicalScreenLimitIsThreeMillionPixels) {
    struct C {
        int w, h;
        bool opens;
    };
    // The limit is on the product, not on either side: 3000 x 1000 is exactly 3,000,000 and opens,
    // while 3001 x 1000 is 3,001,000 and is refused, in either orientation.
    const C cases[] = {{3000, 1000, true}, {3001, 1000, false}, {1000, 3001, false}};
    for (const C& c : cases) {
        // The frame itself stays tiny and only the logical screen is enlarged afterwards. This
        // shows that the declared size is what gets judged, and it keeps the test file small.
        anim_test::GLAnim a = anim_test::Frames(1, 2, 2);
        a.w = c.w;
        a.h = c.h;
        const std::string path = Write("big.gif", a);
        boxes.clear();
        // -1 is no possible frame count, so it tells "callback not run" from "refused and empty",
        // which gives 0.
        int16_t frames = -1;
        Open(path, [&](frmOrvikGIFani& w) {
            frames = w.cGIF->FramesCount();
            // A refused size leaves the window open without frames, unlike a missing file, which
            // closes it.
            EXPECT_TRUE(w.Loaded());
        });
        const std::string refusal = path + "\r\n\r\nFor animated GIF, incoming size unacceptable at " + std::to_string(c.w) +
                                    " x " + std::to_string(c.h) + ".";
        EXPECT_EQ(frames, c.opens ? 1 : 0) << c.w << " x " << c.h;
        EXPECT_EQ(Shown(refusal), !c.opens) << c.w << " x " << c.h;
        // Other boxes may have been recorded as well, so title and flags are checked just for the
        // one with the refusal text.
        for (const auto& b : boxes)
            if (b.prompt == refusal) {
                EXPECT_EQ(b.title, frmOrvikGIFani::BoxTitle);
                EXPECT_EQ(b.flags, forms::vbOKOnly | forms::vbExclamation);
            }
    }
}

TEST_F(AnimationTest, DamagedFileLeavesTheWindowOpenAndEmpty) {
    const std::string path = work.dir + "damaged.gif";
    {
        // The inner block closes the stream, and so writes the file out, before the window reads
        // it. The signature is valid and the rest is filler, so the file gets past a check of its
        // first six bytes but holds no usable frame.
        std::ofstream out(path, std::ios::binary);
        out << "GIF89a" << std::string(200, '\x7f');
    }
    bool open = false;
    Open(path, [&](frmOrvikGIFani& w) {
        open = w.Loaded();
        EXPECT_EQ(w.cGIF->FramesCount(), 0);
        EXPECT_EQ(w.FrameCountCache, 0);
    });
    EXPECT_TRUE(open);
    // Damage is reported to the user, whereas a missing file is passed over in silence. The file
    // must not enter the recent list either.
    EXPECT_FALSE(boxes.empty());
    EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), "<none>");
}

// ---- Closing ----

struct CloseCase {
    const char* name;
    bool changes;
    // True closes as the user would, through UserClose; false closes from code, through
    // forms::Unload. The way of closing decides whether an unchanged animation raises a question.
    bool byCloseBox;
    int answer;
    const char* question;  // nullptr: none
    bool closes;
    bool answerEmptied;  // an earlier frame answer is emptied
};

TEST_F(AnimationTest, ClosingQuestions) {
    // Both texts must outlive the table, because its rows keep just the pointers from c_str().
    const std::string unsaved = "You have not saved changes yet.  Proceed still?\r\n";
    const std::string exitq = "Exit the Voruzeve GIF Main Screen?";
    // Unsaved changes raise their question for either way of closing, and it takes the place of
    // the exit question. Without changes, the close box asks about leaving and closing from code
    // asks nothing. An earlier frame answer is emptied in one case alone, a confirmed close box
    // without changes; closing from code keeps it, since that is how a chosen frame gets back to
    // the caller.
    const CloseCase cases[] = {
        {"close box, no changes, yes", false, true, forms::vbYes, exitq.c_str(), true, true},
        {"close box, no changes, no", false, true, forms::vbNo, exitq.c_str(), false, false},
        {"close box, changes, yes", true, true, forms::vbYes, unsaved.c_str(), true, false},
        {"close box, changes, no", true, true, forms::vbNo, unsaved.c_str(), false, false},
        {"code, no changes", false, false, forms::vbYes, nullptr, true, false},
        {"code, changes, no", true, false, forms::vbNo, unsaved.c_str(), false, false},
    };
    const std::string path = Write("a.gif", anim_test::Frames(2));
    for (const CloseCase& c : cases) {
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        bool closed = false;
        Open(path, [&](frmOrvikGIFani& w) {
            if (c.changes) w.AnimationChanged = -1;
            w.Opening->handedFrame = "earlier";
            closed = c.byCloseBox ? w.UserClose() : forms::Unload(w);
            // After a refusal the window is still open and would refuse again. Clearing the change
            // flag and switching the answer to yes lets Open finish.
            if (!closed) {
                // Let the fixture close it for good.
                w.AnimationChanged = 0;
                answer = [](const std::string&) { return forms::vbYes; };
            }
        });
        EXPECT_EQ(closed, c.closes) << c.name;
        // At least one box and not exactly one, because after a declined close the fixture's own
        // closing may add another. The question under test is the first, boxes[0].
        ASSERT_GE(boxes.size(), c.question ? 1u : 0u) << c.name;
        if (c.question) {
            EXPECT_EQ(boxes[0].prompt, c.question) << c.name;
            EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle) << c.name;
            EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion) << c.name;
            // Only one question for one closing.
            if (c.closes) {
                EXPECT_EQ(boxes.size(), 1u) << c.name;
            }
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name;
        }
        // The handed frame is compared just for the cases that closed on the first attempt; after
        // a refusal its value would reflect the later closing instead.
        if (c.closes) {
            EXPECT_EQ(opening.handedFrame.empty(), c.answerEmptied) << c.name;
        }
    }
}

TEST_F(AnimationTest, DeclinedCloseAfterAFrameHandBackHandsNothingBack) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    answer = [](const std::string&) { return forms::vbNo; };
    Open(path, [&](frmOrvikGIFani& w) {
        w.AnimationChanged = -1;
        // Stands for a frame already chosen for the caller when the window starts to close. If the
        // user then declines, the answer has to be withdrawn, or the caller would later pick up a
        // frame from a window that stayed open.
        w.Opening->handedFrame = basOrvikMain::TempFolder + "tmpSelFrame.gif";
        EXPECT_FALSE(forms::Unload(w));
        EXPECT_EQ(w.Opening->handedFrame, "");
        w.AnimationChanged = 0;
        answer = [](const std::string&) { return forms::vbYes; };
    });
}

TEST_F(AnimationTest, ClosingDeletesTheWorkFilesAndStartsAfreshNextTime) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    const std::string created = work.dir + "created.gif";
    // The window also deletes the file named by this global when it closes, besides its three
    // fixed work files.
    basOrvikMain::NewGIFTempFile = created;
    for (const std::string& f : {work.dir + "tmpRestore.tmp", work.dir + "tmpAnimateInBrs.htm", work.dir + "tmpIEBrsShow.gif", created})
        std::ofstream(f) << "x";
    // A .tmp file with another name in the same folder; its survival shows that closing deletes by
    // exact name and not by extension or folder.
    const std::string other = work.dir + "keep.tmp";
    std::ofstream(other) << "x";
    frmOrvikGIFani* first = nullptr;
    Open(path, [&](frmOrvikGIFani& w) {
        first = &w;
        // The change flag is left set on purpose. The second opening must report no unsaved
        // changes, so no state may carry over from the first.
        w.AnimationChanged = -1;
    });
    for (const std::string& f : {work.dir + "tmpRestore.tmp", work.dir + "tmpAnimateInBrs.htm", work.dir + "tmpIEBrsShow.gif", created})
        EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(other));
    // The global outlives the window, so it is cleared before the second opening to keep the
    // deleted file's name out of it.
    basOrvikMain::NewGIFTempFile.clear();
    Open(path, [&](frmOrvikGIFani& w) {
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_TRUE(w.cGIF != nullptr);
    });
    // The extract folder was written back.
    EXPECT_EQ(ReadKey(basINI::SectionLastFolder, "GIFaniExtractFolder"), work.dir.substr(0, work.dir.size() - 1));
}

TEST_F(AnimationTest, ResetSessionClearsTheFlagsAndShowsTheMainPanel) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // Everything ResetSession has to put back is first moved away from its opening state: the
        // three change flags, the brighten/darken button, the panel, the timer and the two main
        // buttons. Without that the checks after it would pass even if it did nothing.
        w.AnimationChanged = w.PanelChangesPending = w.PaletteChangesPending = -1;
        w.cmdPaletteBrightenDarken[2].SetEnabled(true);
        w.ShowOperationPanel(GIFaniPanelResize);
        EXPECT_TRUE(w.fraOperation[4].Visible());
        EXPECT_FALSE(w.fraOperation[0].Visible());
        w.Timer1.SetEnabled(true);
        // Buttons 16 and 17 are shown in turn, one hidden while the other is visible. The reset
        // has to restore 16 and hide 17.
        w.cmdGIFaniMain[16].SetVisible(false);
        w.cmdGIFaniMain[17].SetVisible(true);
        w.ResetSession();
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());
        EXPECT_TRUE(w.fraOperation[0].Visible());
        EXPECT_FALSE(w.fraOperation[4].Visible());
        EXPECT_FALSE(w.Timer1.Enabled());
        EXPECT_TRUE(w.cmdGIFaniMain[16].Visible());
        EXPECT_FALSE(w.cmdGIFaniMain[17].Visible());
    });
}

// ---- Recent lists ----

struct HistoryCase {
    const char* name;
    std::vector<std::string> before;  // values of "1." .. ; "<none>" leaves the key out
    std::string path;
    // Eight entries are needed in each row, as the loop reads after[0] to after[7].
    std::vector<std::string> after;  // "1." .. "8."
};

TEST_F(AnimationTest, RecentListInsertionRules) {
    const std::string p = "/x/p.gif";
    // An exact match in first place changes nothing, and a blank first place is filled without
    // moving the rest. Otherwise all entries move down one and all eight keys are rewritten, which
    // turns absent ones into "". So {"/1", "", "/3"} becomes p, "/1", "", "/3" and four empty
    // values. The match is case-sensitive, and a copy further down is not removed, so a path can
    // appear twice.
    const HistoryCase cases[] = {
        {"empty list", {}, p, {p, "<none>", "<none>", "<none>", "<none>", "<none>", "<none>", "<none>"}},
        {"already first", {p, "/x/b.gif"}, p, {p, "/x/b.gif", "<none>", "<none>", "<none>", "<none>", "<none>", "<none>"}},
        {"same name other case", {"/x/P.gif"}, p, {p, "/x/P.gif", "", "", "", "", "", ""}},
        {"further down stays", {"/x/a.gif", "/x/b.gif", p}, p, {p, "/x/a.gif", "/x/b.gif", p, "", "", "", ""}},
        {"spaces only first", {"   ", "/x/b.gif"}, p, {p, "/x/b.gif", "<none>", "<none>", "<none>", "<none>", "<none>", "<none>"}},
        {"full list drops the eighth",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         p,
         {p, "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
        {"empty value kept in its place", {"/1", "", "/3"}, p, {p, "/1", "", "/3", "", "", "", ""}},
    };
    for (const HistoryCase& c : cases) {
        fs::remove(Ini());
        for (size_t i = 0; i < c.before.size(); ++i)
            if (c.before[i] != "<none>") WriteKey(basINI::SectionFileHistory, std::to_string(i + 1) + ".", c.before[i]);
        frmOrvikGIFani::InsertIntoHistory(basINI::SectionFileHistory, c.path);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(ReadKey(basINI::SectionFileHistory, std::to_string(k + 1) + "."), c.after[k])
                << c.name << " key " << k + 1;
    }
}

TEST_F(AnimationTest, RecentListMenuSkipsEmptyEntries) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // Opening has already listed a.gif, so the file is removed to start from a known state.
        fs::remove(Ini());
        // Without a settings file the menu stays as it is.
        w.mnuFileHistoryGIFani[5].SetCaption("kept");
        w.ListGIFFileHistory();
        EXPECT_EQ(w.mnuFileHistoryGIFani[5].Caption(), "kept");
        // Key 2 is blank and key 4 is missing, so keys 1, 3 and 5 close up to places 0, 1 and 2,
        // and the spaces around the third path are trimmed. The menu numbers follow the new
        // places, not the keys: key 5 becomes "&3".
        WriteKey(basINI::SectionFileHistoryGIFani, "1.", "/a/one.gif");
        WriteKey(basINI::SectionFileHistoryGIFani, "2.", "   ");
        WriteKey(basINI::SectionFileHistoryGIFani, "3.", "  /a/three.gif ");
        WriteKey(basINI::SectionFileHistoryGIFani, "5.", "/a/five.gif");
        w.ListGIFFileHistory();
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[0], "/a/one.gif");
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[1], "/a/three.gif");
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[2], "/a/five.gif");
        EXPECT_EQ(basOrvikMain::RecentGIFFiles[3], "");
        EXPECT_EQ(w.mnuFileHistoryGIFani[2].Caption(), "&2 /a/three.gif");
        EXPECT_EQ(w.mnuFileHistoryGIFani[3].Caption(), "&3 /a/five.gif");
        EXPECT_TRUE(w.mnuFileHistoryGIFani[0].Visible());
        // Unused items must be disabled as well as hidden.
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(w.mnuFileHistoryGIFani[i].Visible(), i <= 3) << i;
            EXPECT_EQ(w.mnuFileHistoryGIFani[i].Enabled(), i <= 3) << i;
        }
        // A settings file without a usable entry differs from no file at all: here the whole menu
        // part is hidden, item 0 included, where a missing file left it untouched.
        fs::remove(Ini());
        WriteKey(basINI::SectionFileHistoryGIFani, "1.", " ");
        w.ListGIFFileHistory();
        for (int i = 0; i <= 8; ++i) EXPECT_FALSE(w.mnuFileHistoryGIFani[i].Visible()) << i;
    });
}

TEST_F(AnimationTest, WorkFilesNeverEnterTheRecentLists) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    Open(path, [&](frmOrvikGIFani& w) {
        // Removes the entry that opening the window made for a.gif, so that any entry found below
        // must come from the calls in the loop.
        fs::remove(Ini());
        for (const char* n : {"tmpRestore.tmp", "tmpResizedIntermediary.tmp", "GIFaniMin.tmp", "tmpSelFrame.gif",
                              "tmpBlendIn.tmp", "tmpEditPalette.tmp", "tmpChangeBPP.tmp", "tmpIEBrsShow.gif"}) {
            EXPECT_TRUE(frmOrvikGIFani::IsWorkFile(work.dir + n)) << n;
            w.AddToGIFFileHistory(work.dir + n);
            w.AddToMainFileHistory(work.dir + n);
        }
        EXPECT_EQ(ReadKey(basINI::SectionFileHistoryGIFani, "1."), "<none>");
        EXPECT_EQ(ReadKey(basINI::SectionFileHistory, "1."), "<none>");
        // A user's file beside them does.
        EXPECT_FALSE(frmOrvikGIFani::IsWorkFile(path));
        // a.gif lies in the same folder as the work files, so it is the name that decides, not the
        // place.
        w.AddToMainFileHistory(path);
        EXPECT_EQ(ReadKey(basINI::SectionFileHistory, "1."), path);
    });
}

TEST_F(AnimationTest, ExtractFolderSettings) {
    const std::string path = Write("a.gif", anim_test::Frames(2));
    const std::string folder = work.dir + "frames";
    fs::create_directory(folder);
    Open(path, [&](frmOrvikGIFani& w) {
        w.WriteExtractFolder(folder);
        EXPECT_EQ(w.ReadExtractFolder(), folder);
        // WriteExtractFolder stores whatever it is given; the check comes on reading, which
        // returns "" unless the path is an existing folder.
        w.WriteExtractFolder(work.dir + "none");
        EXPECT_EQ(w.ReadExtractFolder(), "");
        w.WriteExtractFolder(path);  // a file is no folder
        EXPECT_EQ(w.ReadExtractFolder(), "");
        // Closing stores this member, replacing the unusable path written to the settings just
        // before. The second opening then takes the folder from there.
        w.ExtractFolder = folder;
    });
    EXPECT_EQ(ReadKey(basINI::SectionLastFolder, "GIFaniExtractFolder"), folder);
    Open(path, [&](frmOrvikGIFani& w) { EXPECT_EQ(w.ExtractFolder, folder); });
}

}  // namespace

}  // namespace test_animation_window
