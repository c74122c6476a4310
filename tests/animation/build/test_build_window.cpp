// The assembly window shown by name as the menus show it: files of mixed formats browsed, added
// and given frame settings, assembled into a GIF that giflib reads back (sizes, positions,
// delays, transparency, order and palettes); moving and removing entries; a blank first frame;
// the test run; the last folder remembered; and the faults mended: a failing write or a
// protected target leaves the old file, a failed build leaves no work file, a source is
// recognised by the file itself, a window closed without creating anything leaves no result,
// and a window the user closes during a build or one of its boxes stops it and makes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/build/frmOrvikGIFaniBuild.h"
#include "app/basOrvikMain_settings.h"
#include "codecs/clsGIF.h"
#include "platform/imaging/safe_write.h"
#include "tests/animation/build/build_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/during_events.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/stand_in_frame.h"
#include "tests/test_util/start_folder.h"

namespace test_build_window {

using build_test::CloseWay;
using build_test::Near;
using build_test::WindowTest;
using giffx::GLAnim;
using giffx::RGB;
using B = frmOrvikGIFaniBuild;

namespace {

// The main frame's size dialog as the user answers it.
struct SizeFrame : testutil::StandInFrame {
    int w = 100, h = 100;
    bool cancel = false;
    void ShowSizeOfNewDialog(SizeOfNewRequest& request) override {
        request.applied = !cancel;
        if (cancel) return;
        request.width = w;
        request.height = h;
    }
};

struct BuildTest : WindowTest {
    std::string src;  // the folder of the source files
    void SetUp() override {
        WindowTest::SetUp();
        src = work.dir + "src";
        std::filesystem::create_directory(src);
    }
    // Browses to the source folder with a file type (1: all supported formats).
    static void Browse(B& w, const std::string& folder, int type = 1) {
        w.cboPattern.SetListIndex(type);
        ASSERT_TRUE(w.FolList.SetPath(folder));
    }
    // Clicks source file i (with the shift bits) as the user does: the press loads its thumbnail.
    static void ClickSource(B& w, int i, int shift = 0) {
        w.lisFiles.ClickItem(i, shift);
        // A press beside the items stands for the item the click went to.
        w.lisFiles.MouseDown.Raise(forms::vbLeftButton, shift, -150.f, -150.f);
        w.lisFiles.Drag(forms::vbCancelDrag);
    }
    // Adds source files first .. last of the list with the Add button.
    static void AddRange(B& w, int first, int last) {
        ClickSource(w, first);
        if (last > first) w.lisFiles.ClickItem(last, forms::vbShiftMask);
        w.cmdButton[0].DoClick();
    }
    // The files of the work folder with "made" in their names (the target and its temporaries).
    std::vector<std::string> Made() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(work.dir))
            if (e.path().filename().string().find("made") != std::string::npos) out.push_back(e.path().filename());
        return out;
    }
    std::vector<std::string> Entries(B& w) const {
        std::vector<std::string> out;
        for (int i = 0; i < w.EntryCount(); ++i) out.push_back(w.EntryPath(i).substr(src.size() + 1));
        return out;
    }
    // A GIF of one plain colour on a two-colour table (with a comment: the reader takes no
    // file shorter than 101 bytes).
    std::string PlainGif(const std::string& name, int w, int h, RGB c) {
        GLAnim a;
        a.w = w;
        a.h = h;
        a.comment = std::string(100, 'c');
        a.global = {c, RGB{0, 0, 0}};
        giffx::GLFrame f;
        f.w = w;
        f.h = h;
        f.px.assign(size_t(w) * h, 0);
        a.frames.push_back(f);
        return WriteGif("src/" + name, a);
    }
};

}  // namespace

TEST_F(BuildTest, FilesOfMixedFormatsAssembleIntoTheFileGiflibReads) {
    // The first (a PNG with a see-through margin) gives the background: 30 x 20.
    Magick("src/a_first.png", {"-size", "30x20", "xc:none", "-fill", "red", "-draw", "rectangle 4,4 25,15"});
    Plain("src/b_wide.jpg", 40, 10, "blue");      // wider: its left 30 columns are taken
    PlainGif("c_small.gif", 10, 8, RGB{0, 160, 0});
    Plain("src/d_square.bmp", 12, 12, "yellow");
    Plain("src/e_notes.txt", 4, 4, "white");
    const std::string out = work.dir + "made.gif";
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        EXPECT_EQ(w.Caption(), "Assemble Frames From Files Into Voruzeve GIF File");
        EXPECT_EQ(w.lblFileCount.Caption(), "Frame Count:  0");
        Browse(w, src);
        ASSERT_EQ(w.lisFiles.ListCount(), 4) << "only the image files";
        EXPECT_EQ(w.lisFiles.List(0), "a_first.png");
        ClickSource(w, 0);
        EXPECT_EQ(w.lblThumbnailSize.Caption(), "30 x 20");
        EXPECT_TRUE(w.picThumbnail.HasPicture());
        w.lisFiles.ClickItem(3, forms::vbShiftMask);
        w.cmdButton[0].DoClick();
        EXPECT_EQ(Entries(w), (std::vector<std::string>{"a_first.png", "b_wide.jpg", "c_small.gif", "d_square.bmp"}));
        EXPECT_EQ(w.lblFileCount.Caption(), "Frame Count:  4");
        EXPECT_EQ(w.lblBgdSize.Caption(), "Background size (per first frame): 30 x 20");
        EXPECT_FALSE(w.picThumbnail.HasPicture()) << "the source lists are read again";
        EXPECT_EQ(w.cboPosLeft.ListCount(), 1) << "30 pixels: only 0";
        // Entry 3 alone: delay 25 and transparency on its green.
        w.ckbSetSingly.SetValue(forms::vbChecked);
        w.lisEntries.ClickItem(2);
        EXPECT_EQ(w.lblFrameRef.Caption(), "3");
        w.cboDelay.SetListIndex(25);
        w.cboTransparent.SetListIndex(0);
        w.ucViewportA1_NotifyClickData(forms::vbRightButton, 2, 2, 0x00A000);
        EXPECT_EQ(w.lblSetting[5].Caption(), "RGB(0, 160, 0)  (Right click image)");
        w.cmdSet.DoClick();
        EXPECT_EQ(w.txbSetting.Text(),
                  "3            [0, 0]      Delay:  25      Palette:  Local      To background      Transp: Y      RGB(0, 160, 0)");
        EXPECT_TRUE(w.picSetting.Visible());
        w.lisEntries.ClickItem(1);
        EXPECT_EQ(w.txbSetting.Text(),
                  "2            [0, 0]      Delay:  9      Palette:  Local      To background      Transp: N");
        test_keep_up::KeepUp(w.Widget(), "frmOrvikGIFaniBuild");
        w.txbComment.SetText("  made by the test  ");
        dialogPaths = {out};
        w.cmdButton[5].DoClick();
        EXPECT_FALSE(w.Loaded()) << Prompts();
    });
    EXPECT_TRUE(Shown(std::string("File created:\r\n") + out + "\r\n")) << Prompts();
    EXPECT_EQ(made.file, out);
    EXPECT_FALSE(made.workFile);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().Filter, "(*.gif)|*.gif");

    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(out, a));
    EXPECT_EQ(a.comment, "made by the test");
    EXPECT_EQ(a.loops, 0);
    ASSERT_EQ(a.frames.size(), 4u);
    EXPECT_EQ(a.w, 30);
    EXPECT_EQ(a.h, 20);
    const struct {
        int w, h, delay, disposal;
        bool transparent;
    } want[] = {{30, 20, 9, 2, false}, {30, 10, 9, 2, false}, {10, 8, 25, 2, true}, {12, 12, 9, 2, false}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const giffx::GLFrame& f = a.frames[k];
        EXPECT_EQ(f.w, want[k].w);
        EXPECT_EQ(f.h, want[k].h);
        EXPECT_EQ(f.left, 0);
        EXPECT_EQ(f.delay, want[k].delay);
        EXPECT_EQ(f.disposal, want[k].disposal);
        EXPECT_EQ(f.transparent >= 0, want[k].transparent);
        EXPECT_FALSE(f.local.empty()) << "Local entries keep their own tables";
    }
    EXPECT_TRUE(Near(ColourAt(a, 0, 15, 10), 255, 0, 0));
    EXPECT_TRUE(Near(ColourAt(a, 0, 1, 1), 255, 255, 255)) << "the see-through margin lies on white";
    EXPECT_TRUE(Near(ColourAt(a, 1, 29, 5), 0, 0, 255));
    EXPECT_TRUE(Near(ColourAt(a, 2, 5, 5), 0, 160, 0, 0));
    EXPECT_EQ(a.frames[2].px[0], a.frames[2].transparent) << "its green is the transparent index";
    EXPECT_TRUE(Near(ColourAt(a, 3, 6, 6), 255, 255, 0));
    // Each table holds only the entries its pixels use.
    EXPECT_LE(a.frames[3].local.size(), 2u);
}

// Every source as ImageMagick reads it, pixel for pixel, against its assembled frame as giflib
// reads it: converted JPEG, PNG and BMP files and a GIF cropped to the background stand upright.
TEST_F(BuildTest, EveryAssembledFrameShowsItsSourceTheRightWayUp) {
    // Red above blue, a green corner top left: a picture turned over or mirrored shows.
    const std::vector<std::string> marks = {"-fill", "red", "-draw", "rectangle 0,0 39,9", "-fill", "lime",
                                            "-draw", "rectangle 0,0 5,5"};
    auto source = [&](const std::string& name, int w, int h) {
        std::vector<std::string> args = {"-size", std::to_string(w) + "x" + std::to_string(h), "xc:blue"};
        args.insert(args.end(), marks.begin(), marks.end());
        return Magick("src/" + name, args);
    };
    const std::vector<std::string> sources = {source("a.png", 30, 20), source("b.jpg", 30, 20),
                                              source("c.bmp", 24, 16), source("d.gif", 40, 30)};
    const std::string out = work.dir + "upright.gif";
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src);
        ASSERT_EQ(w.lisFiles.ListCount(), 4);
        AddRange(w, 0, 3);
        ASSERT_EQ(w.EntryCount(), 4);
        dialogPaths = {out};
        w.cmdButton[5].DoClick();
        EXPECT_FALSE(w.Loaded()) << Prompts();
    });
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(out, a));
    ASSERT_EQ(a.frames.size(), 4u);
    for (size_t k = 0; k < sources.size(); ++k) {
        SCOPED_TRACE(sources[k]);
        const giffx::GLFrame& f = a.frames[k];
        // The GIF is wider and higher than the background: its top-left 30 x 20.
        ASSERT_EQ(f.w, k == 2 ? 24 : 30);
        ASSERT_EQ(f.h, k == 2 ? 16 : 20);
        std::string rgb;
        ASSERT_EQ(testutil::RunTool({"convert", sources[k] + "[0]", "-crop",
                                     std::to_string(f.w) + "x" + std::to_string(f.h) + "+0+0", "-depth", "8", "rgb:-"},
                                    &rgb),
                  0);
        ASSERT_EQ(rgb.size(), size_t(f.w) * f.h * 3);
        double error = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const RGB c = ColourAt(a, int(k), x, y);
                const uint8_t* m = reinterpret_cast<const uint8_t*>(&rgb[(size_t(y) * f.w + x) * 3]);
                error += std::abs(c.r - m[0]) + std::abs(c.g - m[1]) + std::abs(c.b - m[2]);
            }
        EXPECT_LT(error / (double(f.w) * f.h * 3), 3.0) << "the mean error of the frame against its source";
        EXPECT_TRUE(Near(ColourAt(a, int(k), 2, 2), 0, 255, 0, 40)) << "green at the top left";
        EXPECT_TRUE(Near(ColourAt(a, int(k), 15, 8), 255, 0, 0, 40)) << "red above";
        EXPECT_TRUE(Near(ColourAt(a, int(k), 15, 13), 0, 0, 255, 40)) << "blue below";
    }
}

TEST_F(BuildTest, PositionsAndGlobalPalettesOfTheEntries) {
    PlainGif("a.gif", 100, 60, RGB{200, 0, 0});
    PlainGif("b.gif", 20, 20, RGB{0, 0, 200});
    PlainGif("c.gif", 20, 20, RGB{0, 200, 0});
    // Three frames of 200 colours each, none shared.
    for (int k = 0; k < 3; ++k) {
        GLAnim m;
        m.w = 20;
        m.h = 10;
        for (int i = 0; i < 256; ++i) m.global.push_back(RGB{uint8_t(k * 80 + i % 80), uint8_t(i), uint8_t(k)});
        giffx::GLFrame f;
        f.w = 20;
        f.h = 10;
        for (int i = 0; i < 200; ++i) f.px.push_back(uint8_t(i));
        m.frames.push_back(f);
        WriteGif("src/many" + std::to_string(k) + ".gif", m);
    }
    const std::string out = work.dir + "global.gif", many = work.dir + "many.gif";
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        ASSERT_EQ(w.lisFiles.ListCount(), 6);
        AddRange(w, 0, 2);
        EXPECT_EQ(w.cboPosLeft.ListCount(), 81) << "0 to 100 - 20";
        EXPECT_EQ(w.cboPosTop.ListCount(), 41);
        // All entries Global; entry 2 at (30, 12).
        w.cboPaletteScope.SetListIndex(0);
        w.cmdSet.DoClick();
        w.ckbSetSingly.SetValue(forms::vbChecked);
        w.lisEntries.ClickItem(1);
        w.cboPosLeft.SetListIndex(30);
        w.cboPosTop.SetListIndex(12);
        w.cmdSet.DoClick();
        // The first entry keeps (0, 0) whatever the lists show.
        w.lisEntries.ClickItem(0);
        w.cboPosLeft.SetListIndex(7);
        w.cmdSet.DoClick();
        EXPECT_EQ(w.Entries[0].Left, 0);
        dialogPaths = {out};
        w.cmdButton[5].DoClick();
    });
    EXPECT_EQ(Starting("Memo:"), nullptr) << Prompts();
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(out, a));
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[1].left, 30);
    EXPECT_EQ(a.frames[1].top, 12);
    for (const giffx::GLFrame& f : a.frames) EXPECT_TRUE(f.local.empty()) << "one global palette";
    EXPECT_TRUE(Near(ColourAt(a, 1, 3, 3), 0, 0, 200, 0));

    // 3 x 200 colours: the first frame fits the global palette, the other two keep their tables.
    boxes.clear();
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        AddRange(w, 3, 5);
        w.cboPaletteScope.SetListIndex(0);
        w.cmdSet.DoClick();
        dialogPaths = {many};
        w.cmdButton[5].DoClick();
    });
    const build_test::Box* memo = Starting("Memo:");
    ASSERT_NE(memo, nullptr) << Prompts();
    EXPECT_EQ(memo->prompt,
              "Memo:  You have selected 3 frames to use global palette,\r\nbut only 1 successfully set (further setting "
              "will exceed 256\r\ncolors here).\r\n\r\n");
    ASSERT_TRUE(giffx::ReadWithGiflib(many, a));
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_TRUE(a.frames[0].local.empty());
    EXPECT_FALSE(a.frames[1].local.empty());
    EXPECT_FALSE(a.frames[2].local.empty());
    EXPECT_TRUE(Near(ColourAt(a, 2, 7, 3), 160 + 67, 67, 2, 0));  // index 3 x 20 + 7
}

TEST_F(BuildTest, EntriesMoveAndAreRemovedByListPosition) {
    for (const char* n : {"1.gif", "2.gif", "3.gif", "4.gif", "5.gif"}) PlainGif(n, 20, 20, RGB{9, 9, 9});
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        AddRange(w, 0, 4);
        w.lisEntries.ClickItem(2);
        w.cmdShift[0].DoClick();
        EXPECT_EQ(Entries(w), (std::vector<std::string>{"1.gif", "3.gif", "2.gif", "4.gif", "5.gif"}));
        EXPECT_EQ(w.lisEntries.ListIndex(), 1);
        w.lisEntries.ClickItem(0);
        w.cmdShift[0].DoClick();  // the first stays first
        w.lisEntries.ClickItem(4);
        w.cmdShift[1].DoClick();  // the last stays last
        EXPECT_EQ(Entries(w), (std::vector<std::string>{"1.gif", "3.gif", "2.gif", "4.gif", "5.gif"}));
        w.cmdNavigate[0].DoClick();
        EXPECT_EQ(w.lisEntries.ListIndex(), 3);
        // Items 2 and 4 (1-based) go; the first item is selected.
        w.lisEntries.ClickItem(1);
        w.lisEntries.ClickItem(3, forms::vbCtrlMask);
        w.cmdButton[1].DoClick();
        EXPECT_EQ(Entries(w), (std::vector<std::string>{"1.gif", "2.gif", "5.gif"}));
        EXPECT_EQ(w.lisEntries.ListIndex(), 0);
        EXPECT_EQ(w.lblFileCount.Caption(), "Frame Count:  3");
        // A file that went away leaves the list when selected.
        std::filesystem::remove(src + "/5.gif");
        w.lisEntries.ClickItem(2);
        EXPECT_TRUE(Shown(src + "/5.gif\r\nFile not found\r\n")) << Prompts();
        EXPECT_EQ(Entries(w), (std::vector<std::string>{"1.gif", "2.gif"}));
        // Duplicates only while they are allowed.
        w.ckbDisallowDuplicateFiles.SetValue(forms::vbChecked);
        AddRange(w, 0, 0);
        EXPECT_EQ(w.EntryCount(), 2);
        w.ckbDisallowDuplicateFiles.SetValue(forms::vbUnchecked);
        AddRange(w, 0, 0);
        EXPECT_EQ(w.EntryCount(), 3);
        // A drop from the desktop takes the image files.
        w.lisEntries.DropFiles({src + "/2.gif", src + "/readme.txt", src});
        EXPECT_EQ(w.EntryCount(), 4);
        w.lisEntries.ClickItem(0);
        w.lisEntries.ClickItem(3, forms::vbShiftMask);
        w.cmdButton[1].DoClick();
        EXPECT_EQ(w.EntryCount(), 0);
        EXPECT_FALSE(w.cmdButton[1].Enabled());
        EXPECT_FALSE(w.cmdButton[2].Enabled());
    });
}

TEST_F(BuildTest, AnEmptyListMakesABlankFirstFrame) {
    SizeFrame frame;
    frame.Load();
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        basOrvikMain::NewGIFTempFile.clear();
        Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
            // Cancelled: nothing, and no message.
            frame.cancel = true;
            boxes.clear();
            w.cmdButton[5].DoClick();
            EXPECT_TRUE(w.Loaded());
            EXPECT_EQ(boxes.size(), 1u) << Prompts();
            frame.cancel = false;
            w.cboTransparent.SetListIndex(transparent ? 0 : 1);
            w.cmdButton[5].DoClick();
            EXPECT_FALSE(w.Loaded()) << Prompts();
        });
        const std::string blank = work.dir + "BlankNewAnimatedGIF.gif";
        EXPECT_EQ(made.file, blank);
        EXPECT_TRUE(made.workFile);
        EXPECT_EQ(basOrvikMain::NewGIFTempFile, blank);
        GLAnim a;
        ASSERT_TRUE(giffx::ReadWithGiflib(blank, a));
        ASSERT_EQ(a.frames.size(), 1u);
        EXPECT_EQ(a.w, 100);
        EXPECT_EQ(a.frames[0].w, 100);
        EXPECT_EQ(a.frames[0].delay, 9);
        EXPECT_TRUE(Near(ColourAt(a, 0, 50, 50), 255, 255, 255, 0));
        EXPECT_EQ(a.frames[0].transparent >= 0, transparent);
        EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpBuild.tmp"));
    }
    // Too small a size is refused.
    frame.w = 7;
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) { w.cmdButton[5].DoClick(); });
    EXPECT_TRUE(Shown("No size entered yet, or width/height too small."));
    EXPECT_EQ(made.file, "");
    frame.Unload();
}

TEST_F(BuildTest, AFailingWriteOrAProtectedTargetLeavesTheOldFile) {
    PlainGif("a.gif", 20, 20, RGB{200, 0, 0});
    PlainGif("b.gif", 20, 20, RGB{0, 0, 200});
    const std::string target = work.dir + "old.gif";
    const testutil::Bytes old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    testutil::WriteFile(target, old);
    keep.Then([] { imaging::SetWriteFailureForTests(nullptr); });
    imaging::SetWriteFailureForTests([target](const std::string& path) { return path == target; });
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        AddRange(w, 0, 1);
        dialogPaths = {target};
        w.cmdButton[5].DoClick();
        EXPECT_TRUE(w.Loaded());
        EXPECT_TRUE(Shown("Attempt to build the file failed.\r\n")) << Prompts();
        EXPECT_EQ(testutil::ReadFile(target), old);
        EXPECT_EQ(made.file, "");
        // Read-only by its mode (for root too): refused before anything is built.
        imaging::SetWriteFailureForTests(nullptr);
        std::filesystem::permissions(target, std::filesystem::perms::owner_read);
        boxes.clear();
        dialogPaths = {target};
        w.cmdButton[5].DoClick();
        EXPECT_TRUE(Shown("File " + target + " exists and which is read only.\r\n")) << Prompts();
        EXPECT_EQ(testutil::ReadFile(target), old);
        std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        dialogPaths = {target};
        w.cmdButton[5].DoClick();
        EXPECT_FALSE(w.Loaded()) << Prompts();
    });
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(target, a));
    EXPECT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(made.file, target);
}

TEST_F(BuildTest, ABuildThatFailsAfterAConvertedFrameLeavesNoWorkFile) {
    Plain("src/a_first.bmp", 32, 32, "red");  // goes through the work file
    Plain("src/b_tiny.gif", 32, 32, "teal");  // too short for the GIF reader
    const std::string out = work.dir + "made.gif";
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src);
        AddRange(w, 0, 1);
        ASSERT_EQ(w.EntryCount(), 2);
        dialogPaths = {out};
        w.cmdButton[5].DoClick();
        EXPECT_TRUE(w.Loaded());
        EXPECT_NE(Starting("Failed to assemble into an animated GIF file."), nullptr) << Prompts();
    });
    EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpConvGIFtmp.gif"));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(made.file, "");
}

// Closed from its title bar while it builds: the work file of the converted frames goes at once.
TEST_F(BuildTest, AWindowClosedDuringABuildLeavesNoWorkFile) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) Plain(std::string("src/") + name, 32, 32, "red");
    const std::string out = work.dir + "made.gif";
    bool closedWithWorkFile = false;
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src);
        AddRange(w, 0, 3);
        ASSERT_EQ(w.EntryCount(), 4);
        dialogPaths = {out};
        testutil::DuringEvents close([&] {
            if (!w.BuildBusy || !std::filesystem::exists(work.dir + "tmpConvGIFtmp.gif")) return false;
            closedWithWorkFile = true;
            w.UserClose();
            return true;
        });
        w.cmdButton[5].DoClick();
        EXPECT_FALSE(w.Loaded());
    });
    EXPECT_TRUE(closedWithWorkFile);
    EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpConvGIFtmp.gif"));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(made.file, "");
}

// Closed by the user at any yield of a build, Create's or Summary's, from the first on, each way:
// nothing is freed under the build, which stops there (after an Alt+F4 at the next yield, once
// the key is done with); nothing is made, no work file stays, nothing opens, and the window
// unloads once the command has returned.
TEST_F(BuildTest, AWindowClosedAtAnyYieldOfABuildStopsThere) {
    for (const char* name : {"a.bmp", "b.bmp"}) Plain(std::string("src/") + name, 32, 32, "red");
    const std::string out = work.dir + "made.gif";
    const struct {
        const char* name;
        int button;
    } commands[] = {{"Create", 5}, {"Summary", 2}};
    for (const auto& command : commands) {
        for (const CloseWay way : build_test::kCloseWays) {
            SCOPED_TRACE(std::string(command.name) + ", " + NameOf(way));
            for (int at = 1;; ++at) {
                SCOPED_TRACE(at);
                int yields = 0;
                bool unloaded = false;
                boxes.clear();
                opened.clear();
                Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
                    Browse(w, src);
                    AddRange(w, 0, 1);
                    ASSERT_EQ(w.EntryCount(), 2);
                    dialogPaths = {out};
                    testutil::DuringEvents close([&] {
                        if (++yields < at) return false;
                        CloseBy(way, w, w.cmdButton[6]);
                        EXPECT_TRUE(w.Loaded() && w.cGIFBuild) << "freed under the build";
                        return true;
                    });
                    testutil::FromEventLoop([&] { w.cmdButton[command.button].DoClick(); });
                    unloaded = !w.Loaded();
                });
                EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpConvGIFtmp.gif"));
                if (std::filesystem::exists(out) || !opened.empty()) {
                    // The build ran to its end before this close: every yield has been tried.
                    EXPECT_GT(at, 3);
                    std::filesystem::remove(out);
                    break;
                }
                EXPECT_TRUE(unloaded);
                EXPECT_EQ(Made(), std::vector<std::string>{});
                EXPECT_EQ(made.file, "");
                EXPECT_EQ(boxes.size(), 1u) << "only the question: " << Prompts();
            }
        }
    }
}

// Closed by the user while a box the command opened is up (its question, the save dialog's
// question whether to replace the file), by the title bar or Exit (the keys of an Alt+F4 go to
// the box itself): the box's answer does not go on, nothing is built, the old file stays and the
// window unloads.
TEST_F(BuildTest, AWindowClosedDuringABoxOfCreateBuildsNothing) {
    for (const char* name : {"a.bmp", "b.bmp"}) Plain(std::string("src/") + name, 32, 32, "red");
    const std::string out = work.dir + "made.gif";
    const testutil::Bytes old = {'o', 'l', 'd'};
    for (const char* box : {"Background size:  32 x 32", "made.gif already exists."}) {
        for (const CloseWay way : {CloseWay::TitleBar, CloseWay::Exit}) {
            SCOPED_TRACE(std::string(box) + ", " + NameOf(way));
            testutil::WriteFile(out, old);
            boxes.clear();
            bool unloaded = false;
            Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
                Browse(w, src);
                AddRange(w, 0, 1);
                dialogPaths = {out};
                answer = [&](const build_test::Box& b) {
                    if (b.prompt.rfind(box, 0) != 0) return forms::vbYes;
                    CloseBy(way, w, w.cmdButton[6]);
                    EXPECT_TRUE(w.Loaded() && w.cGIFBuild) << "freed under the command";
                    return forms::vbYes;
                };
                testutil::FromEventLoop([&] { w.cmdButton[5].DoClick(); });
                unloaded = !w.Loaded();
            });
            answer = [](const build_test::Box&) { return forms::vbYes; };
            EXPECT_TRUE(unloaded);
            EXPECT_EQ(testutil::ReadFile(out), old);
            EXPECT_EQ(Made(), std::vector<std::string>{"made.gif"});
            EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpConvGIFtmp.gif"));
            EXPECT_EQ(made.file, "");
            EXPECT_EQ(Starting("File created"), nullptr) << Prompts();
        }
    }
}

// Files dropped on the list while a build lets events run are not taken: the build makes the
// frames it was asked for, and the list stays as it was.
TEST_F(BuildTest, FilesDroppedDuringABuildAreNotTaken) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) Plain(std::string("src/") + name, 32, 32, "red");
    const std::string extra = Plain("src/z.bmp", 32, 32, "blue");
    const std::string out = work.dir + "made.gif";
    int drops = 0;
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src);
        AddRange(w, 0, 2);
        ASSERT_EQ(w.EntryCount(), 3);
        dialogPaths = {out};
        testutil::DuringEvents drop([&] {
            if (!w.BuildBusy) return false;
            ++drops;
            forms::DataObject data;
            data.Files = {extra};
            int effect = 0;
            w.lisEntries.OLEDragDrop.Raise(data, effect, forms::vbLeftButton, 0, 0, 0);
            w.lisEntries.DragDrop.Raise(w.lisFiles, 0, 0);
            EXPECT_EQ(w.EntryCount(), 3);
            return false;
        });
        w.cmdButton[5].DoClick();
    });
    EXPECT_GT(drops, 0);
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(out, a)) << Prompts();
    EXPECT_EQ(a.frames.size(), 3u);
}

// The drive list shows the drive of the folder the folder list has reached, and following it
// does not move the folder list to the drive's top.
TEST_F(BuildTest, TheDriveListFollowsTheFolderList) {
    const std::string home = work.dir + "home";
    std::filesystem::create_directories(home);
    testutil::StartPickersIn(keep, home);
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        testutil::WalkDrives({w.DrvList, w.FolList, w.FilList}, work.dir, "/", home, src, boxes);
        EXPECT_EQ(w.CurrentFolder + "/", work.dir);
    });
}

TEST_F(BuildTest, ASourceIsKnownByTheFileItselfNotByTheLettersOfItsName) {
    const std::string first = PlainGif("frame.gif", 20, 20, RGB{200, 0, 0});
    PlainGif("other.gif", 20, 20, RGB{0, 0, 200});
    const std::string link = work.dir + "hard_link.gif";
    std::filesystem::create_hard_link(first, link);
    const testutil::Bytes before = testutil::ReadFile(first);
    const std::string refused = "You are not allowed to overwrite one of the files to build animated GIF.";
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        AddRange(w, 0, 1);
        for (const std::string& path : {first, link}) {
            boxes.clear();
            dialogPaths = {path};
            w.cmdButton[5].DoClick();
            EXPECT_TRUE(Shown(refused)) << path << " " << Prompts();
            EXPECT_TRUE(w.Loaded());
        }
        // Another file whose name differs only in its letters is no source.
        boxes.clear();
        dialogPaths = {src + "/FRAME.gif"};
        w.cmdButton[5].DoClick();
        EXPECT_FALSE(Shown(refused)) << Prompts();
        EXPECT_FALSE(w.Loaded());
    });
    EXPECT_EQ(testutil::ReadFile(first), before);
    GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(src + "/FRAME.gif", a));
    EXPECT_EQ(a.frames.size(), 2u);
}

TEST_F(BuildTest, AWindowClosedWithoutCreatingLeavesNoResult) {
    PlainGif("a.gif", 20, 20, RGB{200, 0, 0});
    PlainGif("b.gif", 20, 20, RGB{0, 200, 0});
    // What an earlier window left must not pass for this one's answer.
    made = NewAnimationRequest{.file = work.dir + "stale.gif", .workFile = true};
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        EXPECT_EQ(made.file, "");
        Browse(w, src, 0);
        AddRange(w, 0, 1);
        // The summary shows on its own request; it is no answer of this window.
        w.cmdButton[2].DoClick();
        EXPECT_EQ(made.file, "");
        EXPECT_EQ(w.cGIFBuild->FramesCount(), 0) << "cleared after the summary";
    });
    EXPECT_EQ(made.file, "");
    made = NewAnimationRequest{.file = work.dir + "stale.gif", .workFile = true};
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) { w.cmdButton[6].DoClick(); });
    EXPECT_EQ(made.file, "");
    EXPECT_FALSE(made.workFile);
}

TEST_F(BuildTest, TheTestRunPlaysTheBuiltFramesInThePreview) {
    PlainGif("a.gif", 20, 20, RGB{200, 0, 0});
    PlainGif("b.gif", 20, 20, RGB{0, 0, 200});
    PlainGif("c.gif", 20, 20, RGB{0, 200, 0});
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        Browse(w, src, 0);
        AddRange(w, 0, 0);
        w.cmdButton[3].SetEnabled(true);
        w.cmdButton[3].DoClick();
        EXPECT_TRUE(Shown("You have only a single frame currently."));
        AddRange(w, 1, 2);
        w.cmdButton[3].DoClick();
        ASSERT_TRUE(w.cmdButton[4].Visible()) << Prompts();
        EXPECT_FALSE(w.cmdButton[3].Visible());
        auto middle = [&w] { return gdi::GetPixel(w.ucViewportA1.DIB.DIBhDC(), 10, 10) & 0xFFFFFF; };
        std::vector<uint32_t> seen;
        for (int i = 0; i < 4; ++i) {
            w.Timer1.Fire();
            seen.push_back(middle());
        }
        EXPECT_EQ(seen, (std::vector<uint32_t>{0x0000C8, 0xC80000, 0x00C800, 0x0000C8}));
        EXPECT_EQ(w.Timer1.Interval(), 90);
        w.cmdButton[4].DoClick();
        EXPECT_FALSE(w.Timer1.Enabled());
        EXPECT_TRUE(w.cmdButton[3].Visible());
        EXPECT_EQ(w.lisEntries.ListIndex(), 0) << "the entry shown last";
        EXPECT_EQ(w.cGIFBuild->FramesCount(), 0);
    });
}

TEST_F(BuildTest, TheLastFolderIsRememberedAndEachReaderKnowsItsFiles) {
    const std::string png = Plain("src/p.png", 16, 8, "red");
    const std::string tif = Plain("src/t.tif", 16, 8, "blue");
    const std::string jpg = Plain("src/j.jpg", 16, 8, "green");
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        EXPECT_EQ(w.FolList.Path() + "/", work.dir) << "the program's folder at first";
        Browse(w, src);
        const struct {
            const std::string* path;
            int16_t gdiplus, zlib;
            bool loads;
        } cases[] = {{&png, -1, -1, true}, {&tif, -1, -1, true}, {&png, 0, -1, true}, {&png, 0, 0, false},
                     {&tif, 0, -1, false}, {&jpg, 0, 0, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(*c.path + " " + std::to_string(c.gdiplus) + " " + std::to_string(c.zlib));
            basOrvikMain::GDIplusAvailable = c.gdiplus;
            basOrvikMain::ZlibUsable = c.zlib;
            EXPECT_EQ(w.LoadImageFile(*c.path), c.loads);
            EXPECT_EQ(w.SourceDIB.DIBWidth(), c.loads ? 16 : 0);
        }
        EXPECT_FALSE(w.LoadImageFile(src + "/missing.png"));
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ZlibUsable = -1;
    });
    EXPECT_EQ(basINI::ReadINI("Last Folder", "GIFaniBuildLactFolder", "", basINI::SettingsFileSpec()), src);
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) { EXPECT_EQ(w.FolList.Path(), src); });
    // A folder on a drive of its own (the home here): the drive's change does not take its place.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    keep.Then([savedHome] { setenv("HOME", savedHome.c_str(), 1); });
    setenv("HOME", work.dir.c_str(), 1);
    Show<B>("frmOrvikGIFaniBuild", [&](B& w) {
        EXPECT_EQ(w.DrvList.Drive() + "/", work.dir);
        EXPECT_EQ(w.FolList.Path(), src);
        w.cboPattern.SetListIndex(1);
        EXPECT_EQ(w.lisFiles.ListCount(), 3) << "the folder's files";
    });
}

}  // namespace test_build_window
