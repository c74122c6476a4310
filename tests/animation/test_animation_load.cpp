// Loading an animation into the window, the fallback when a file is refused, the information
// labels, frame selection, the frame-data list and the palette snapshot.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/basic/format.h"
#include "tests/animation/preview_fixture.h"
#include "tests/test_util/named_windows.h"

namespace test_animation_load {

namespace {

using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::PreviewTest;
using anim_test::RGB;

// A screen of w x h with one 64 x 64 frame: the size check is about the screen, not the frames.
GLAnim Screen(int w, int h) {
    GLAnim a;
    a.w = w;
    a.h = h;
    for (int i = 0; i < 16; ++i) a.global.push_back(RGB{uint8_t(i * 16), 0, 0});
    GLFrame f;
    f.w = f.h = 64;
    f.px = giffx::Pattern(64, 64, 16, 3);
    a.frames.push_back(f);
    return a;
}

int ViewCount(frmOrvikGIFani& w) { return w.cboFrame.ListCount(); }

TEST_F(PreviewTest, LoadTakesTheFileAndSelectsFrameOne) {
    const std::string path = Write("five.gif", anim_test::Frames(5, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        EXPECT_EQ(w.cGIF->FramesCount(), 5);
        EXPECT_EQ(w.FrameCountCache, 5);
        EXPECT_EQ(w.CurrentFilePath, path);
        EXPECT_EQ(w.DisplayTitle, path);
        EXPECT_EQ(w.FileSizeText, std::to_string(std::filesystem::file_size(path)));
        ASSERT_EQ(w.cboFrame.ListCount(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w.cboFrame.List(i), std::to_string(i + 1));
        EXPECT_EQ(w.cboFrame.ListIndex(), 0);
        EXPECT_EQ(w.cboFrameData.ListCount(), 5);
        EXPECT_EQ(w.cboFrameData.ListIndex(), 0);
        EXPECT_EQ(w.Preview.PlayerFrame, 1);
        // The preview holds frame 1 (index 0 of the fixture's table) at actual size.
        EXPECT_EQ(Px(w.picFrame, 20, 15), Ref(RGB{0, 255, 0}));
        EXPECT_EQ(w.picFrame.InnerWidthPixels(), 40);
        EXPECT_EQ(w.picFrame.InnerHeightPixels(), 30);
    });
    EXPECT_TRUE(boxes.empty());
}

// The refusals, each with its message; the animation held before stays whole, and the view with it.
TEST_F(PreviewTest, RefusedFilesKeepTheAnimationHeldBefore) {
    const std::string good = Write("good.gif", anim_test::Frames(3, 40, 30));
    const std::string big = Write("big.gif", Screen(2000, 1501));
    const std::string text = work.dir + "note.gif";
    std::ofstream(text) << "this is no picture at all, only a few words of text that fill more than a hundred bytes "
                           "so the codec looks at the signature";
    const std::string missing = work.dir + "missing.gif";
    struct Case {
        std::string path, prompt;
        bool prefixOnly;
    };
    const std::vector<Case> cases = {
        {big, big + "\r\n\r\nFor animated GIF, incoming size unacceptable at 2000 x 1501.", false},
        {text, text + "\r\n", true},
        {missing, missing + "\r\n", true},
    };
    Open(good, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, good));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            boxes.clear();
            w.cboFrame.SetListIndex(2);
            EXPECT_EQ(w.LoadAnimationFile(c.path, -1), 0);
            ASSERT_EQ(boxes.size(), 1u);
            if (c.prefixOnly) {
                EXPECT_EQ(boxes[0].prompt.rfind(c.prompt, 0), 0u) << boxes[0].prompt;
            } else {
                EXPECT_EQ(boxes[0].prompt, c.prompt);
                EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle);
                EXPECT_EQ(boxes[0].flags, forms::vbExclamation);
            }
            EXPECT_EQ(w.cGIF->FramesCount(), 3);
            EXPECT_EQ(ViewCount(w), 3);
            EXPECT_EQ(w.FrameCountCache, 3);
            EXPECT_EQ(w.CurrentFilePath, good);
            EXPECT_EQ(w.AnimationChanged, 0);
            // Quiet: no message, the same result.
            boxes.clear();
            EXPECT_EQ(w.LoadAnimationFile(c.path, 0), 0);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(w.cGIF->FramesCount(), 3);
            EXPECT_TRUE(w.Loaded());
        }
    });
}

TEST_F(PreviewTest, ScreenOfExactlyThreeMillionPixelsOpens) {
    const std::string path = Write("edge.gif", Screen(2000, 1500));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        EXPECT_EQ(w.cGIF->BgdWidth(), 2000);
        EXPECT_EQ(w.cGIF->BgdHeight(), 1500);
    });
    EXPECT_TRUE(boxes.empty());
}

// The fallback reads the file held before; when that is gone too, the animation in memory and its
// view stay together (the only copy left, so it counts as unsaved), and the window stays open.
TEST_F(PreviewTest, FailedFallbackKeepsTheAnimationInMemory) {
    const std::string first = Write("first.gif", anim_test::Frames(4, 40, 30));
    const std::string bad = work.dir + "bad.gif";
    std::ofstream(bad) << std::string(200, 'x');
    Open(first, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, first));
        w.cGIF->FrameDelay(2, 77);  // an edit the file does not have
        std::filesystem::remove(first);
        for (int16_t messages : {int16_t(-1), int16_t(0)}) {
            boxes.clear();
            EXPECT_EQ(w.LoadAnimationFile(bad, messages), 0);
            EXPECT_EQ(boxes.size(), messages ? 1u : 0u);
            ASSERT_TRUE(w.Loaded());
            ASSERT_EQ(w.cGIF->FramesCount(), 4);
            EXPECT_EQ(w.cGIF->FrameDelay(2), 77);
            EXPECT_EQ(ViewCount(w), 4);
            EXPECT_EQ(w.cboFrameData.ListCount(), 4);
            EXPECT_EQ(w.AnimationChanged, -1);
            // The view still works on it.
            w.cboFrame.SetListIndex(3);
            EXPECT_EQ(w.Preview.PlayerFrame, 4);
        }
    });
}

// The fallback that succeeds brings the file back from disk, as the file says.
TEST_F(PreviewTest, FallbackReloadsTheFileHeldBefore) {
    const std::string first = Write("first.gif", anim_test::Frames(4, 40, 30));
    const std::string bad = work.dir + "bad.gif";
    std::ofstream(bad) << std::string(200, 'x');
    Open(first, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, first));
        w.cGIF->FrameDelay(2, 77);
        EXPECT_EQ(w.LoadAnimationFile(bad, -1), 0);
        EXPECT_EQ(w.cGIF->FramesCount(), 4);
        EXPECT_EQ(w.cGIF->FrameDelay(2), 11);
        EXPECT_EQ(w.lblCurrentFrameCount.Caption(), "Current total:  4");
        EXPECT_EQ(w.AnimationChanged, 0);
    });
}

// A work file of the window (the resize's intermediary in the temporary folder) comes back as the animation being
// edited: the path, the title and the recent-image list keep naming the user's file; a refused
// work file leaves the animation in memory rather than reading the user's file again.
TEST_F(PreviewTest, WorkFilesStayOutOfTheTitleAndTheRecentList) {
    const std::string user = Write("user.gif", anim_test::Frames(3, 40, 30));
    const std::string tmp = Write("tmpResizedIntermediary.tmp", anim_test::Frames(2, 20, 15));
    const std::string ini = basINI::SettingsFileSpec();
    Open(user, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, user));
        basINI::DeleteINIKey(basINI::SectionFileHistory, "1.", ini);
        ASSERT_EQ(w.LoadAnimationFile(tmp, -1), -1);
        EXPECT_EQ(w.cGIF->FramesCount(), 2);
        EXPECT_EQ(w.CurrentFilePath, user);
        EXPECT_EQ(w.DisplayTitle, user);
        EXPECT_NE(basINI::ReadINI(basINI::SectionFileHistory, "1.", "", ini), tmp);

        w.cGIF->FrameDelay(1, 55);
        std::ofstream(tmp, std::ios::trunc) << std::string(300, 'z');
        EXPECT_EQ(w.LoadAnimationFile(tmp, -1), 0);
        EXPECT_EQ(w.cGIF->FramesCount(), 2);
        EXPECT_EQ(w.cGIF->FrameDelay(1), 55);

        // A user's file joins the recent-image list (through the window's list routine).
        w.AddToMainFileHistory(work.dir + "probe.gif");
        if (basINI::ReadINI(basINI::SectionFileHistory, "1.", "", ini) == work.dir + "probe.gif") {
            ASSERT_EQ(w.LoadAnimationFile(user, -1), -1);
            EXPECT_EQ(basINI::ReadINI(basINI::SectionFileHistory, "1.", "", ini), user);
        }
    });
}

// The five labels, exactly as the data summary reads them.
TEST_F(PreviewTest, FileInformationLabels) {
    const std::string oldSeparator = basic::ThousandsSeparator();
    basic::SetThousandsSeparator(",");
    GLAnim a = anim_test::Frames(12, 320, 240);
    a.loops = 3;
    const std::string path = Write("twelve.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        struct Row {
            std::string size, grouped;
        };
        for (const Row& r : {Row{"999", "999"}, Row{"1000", "1,000"}, Row{"1234567", "1,234,567"}}) {
            w.FileSizeText = r.size;
            w.ShowFileInfo();
            EXPECT_EQ(w.lblFileSpec.Caption(), path);
            EXPECT_EQ(w.lblFileSize.Caption(), "File size:   " + r.grouped + "  bytes");
            EXPECT_EQ(w.lblInfoOrigFile.Caption(), "Original  file:  " + r.grouped +
                                                       " bytes.  12 frames   (Bgr size:  320 x 240    Global exists:  Y"
                                                       "    Loops: 3)");
            EXPECT_EQ(w.lblCurrentFrameCount.Caption(), "Current total:  12");
            EXPECT_EQ(w.lblBgdInfo.Caption(), "(Current Bgd: 320 x 240   Global exists:  Y)");
        }
        // After a change in memory only the current lines follow.
        w.cGIF->FrameDelete(12);
        w.cGIF->GlobalPaletteExists(false);
        w.ShowCurrentInfo();
        EXPECT_EQ(w.FrameCountCache, 11);
        EXPECT_EQ(w.lblCurrentFrameCount.Caption(), "Current total:  11");
        EXPECT_EQ(w.lblBgdInfo.Caption(), "(Current Bgd: 320 x 240   Global exists:  N)");
        EXPECT_NE(w.lblInfoOrigFile.Caption().find("12 frames"), std::string::npos);
        EXPECT_EQ(w.GlobalExistsText, "Global exists:  N");

        // The longest line fits its label whole: its start is never cut off.
        forms::Form host;
        forms::Label probe{host};
        probe.FontName = w.lblInfoOrigFile.FontName.Get();
        probe.FontSize = w.lblInfoOrigFile.FontSize.Get();
        probe.FontBold = w.lblInfoOrigFile.FontBold.Get();
        probe.AutoSize = true;
        host.Show();
        probe.SetCaption("Original  file:  99,999,999 bytes.  9999 frames   (Bgr size:  65535 x 65535    Global exists:  Y"
                         "    Loops: 65535)");
        EXPECT_LE(probe.Width(), w.lblInfoOrigFile.Width());
        EXPECT_GE(w.lblInfoOrigFile.Left(), w.picToolButtonsContainer[1].Left() + w.picToolButtonsContainer[1].Width());
        host.Unload();
    });
    basic::SetThousandsSeparator(oldSeparator);
}

// One line per frame, piece by piece, and the three summary flags.
TEST_F(PreviewTest, FrameDataListLines) {
    GLAnim a;
    a.w = 30;
    a.h = 20;
    for (int i = 0; i < 256; ++i) a.global.push_back(RGB{uint8_t(i), uint8_t(i), uint8_t(i)});
    auto frame = [](int w, int h, int left, int top, int delay, int disposal) {
        GLFrame f;
        f.w = w;
        f.h = h;
        f.left = left;
        f.top = top;
        f.delay = delay;
        f.disposal = disposal;
        f.px.assign(size_t(w) * h, 1);
        return f;
    };
    a.frames.push_back(frame(30, 20, 0, 0, 10, 0));
    GLFrame t = frame(10, 8, 4, 5, 35, 2);
    t.local = {RGB{1, 2, 3}, RGB{10, 20, 30}, RGB{200, 100, 50}, RGB{0, 0, 0}};
    t.transparent = 2;
    a.frames.push_back(t);
    GLFrame l = frame(6, 6, 0, 0, 0, 3);
    for (int i = 0; i < 16; ++i) l.local.push_back(RGB{uint8_t(i), 0, 0});
    l.interlace = true;
    a.frames.push_back(l);
    GLFrame two = frame(5, 5, 1, 1, 7, 1);
    two.local = {RGB{0, 0, 0}, RGB{9, 9, 9}};
    a.frames.push_back(two);
    const std::string path = Write("data.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        ASSERT_EQ(w.cboFrameData.ListCount(), 4);
        // A file's tables hold powers of two; counts in between come from edits in memory.
        EXPECT_EQ(w.cGIF->LocalPaletteEntries(2), 4);
        EXPECT_NE(w.cboFrameData.List(1).find("    Local-4    I'laced: N"), std::string::npos);
        w.cGIF->LocalPaletteEntries(2, 3);
        w.cGIF->LocalPaletteEntries(3, 13);
        w.FillFrameDataList();
        EXPECT_EQ(w.cboFrameData.List(0),
                  "1    30x20  [0, 0]    Delay: 10    Transp: N  (No transp color)    Unspecified    Global-256    "
                  "I'laced: N");
        EXPECT_EQ(w.cboFrameData.List(1),
                  "2    10x8  [4, 5]    Delay: 35    Transp: Y  At 2 / RGB( 200,100,50)    To background    "
                  "Local-3 (as 4)    I'laced: N");
        EXPECT_EQ(w.cboFrameData.List(2),
                  "3    6x6  [0, 0]    Delay: 0    Transp: N  (No transp color)    To previous    Local-13 (as 16)    "
                  "I'laced: Y");
        EXPECT_EQ(w.cboFrameData.List(3),
                  "4    5x5  [1, 1]    Delay: 7    Transp: N  (No transp color)    Don't dispose    Local-2    "
                  "I'laced: N");
        EXPECT_EQ(w.AnyLocalPalette, -1);
        EXPECT_EQ(w.AnyTransparency, -1);
        EXPECT_EQ(w.AnyInterlaced, -1);
        w.cGIF->FrameDisposalMethod(1, 6);
        w.FillFrameDataList();
        EXPECT_NE(w.cboFrameData.List(0).find("    Disposal ?    "), std::string::npos);
    });
}

TEST_F(PreviewTest, SummaryFlagsAreLowWhenNoFrameHasThem) {
    const std::string path = Write("plain.gif", anim_test::Frames(3, 20, 10));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        EXPECT_EQ(w.AnyLocalPalette, 0);
        EXPECT_EQ(w.AnyTransparency, 0);
        EXPECT_EQ(w.AnyInterlaced, 0);
    });
}

// Choosing a line of the data list selects that frame; the frame list keeps the data list in step.
TEST_F(PreviewTest, FrameSelectionAndTheDataList) {
    const std::string path = Write("six.gif", anim_test::Frames(6, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        w.cboFrameData.SetListIndex(4);
        EXPECT_EQ(w.cboFrame.ListIndex(), 4);
        EXPECT_EQ(w.Preview.PlayerFrame, 5);
        EXPECT_EQ(Px(w.picFrame, 20, 15), Px(w.picFrame, 20, 16));
        const auto& g = anim_test::Frames(6, 40, 30).global;
        EXPECT_EQ(Px(w.picFrame, 20, 15), Ref(g[4]));
        w.cboFrame.SetListIndex(1);
        EXPECT_EQ(w.cboFrameData.ListIndex(), 1);
        EXPECT_EQ(Px(w.picFrame, 20, 15), Ref(g[1]));
        // While busy the data list does nothing.
        w.WindowBusy = -1;
        w.cboFrameData.SetListIndex(3);
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
        w.WindowBusy = 0;
    });
}

// 12 frames: the film follows the selection so that the current frame can be seen.
TEST_F(PreviewTest, SelectionScrollsTheFilm) {
    const std::string path = Write("twelve.gif", anim_test::Frames(12, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        EXPECT_EQ(w.vsbFilm.Max(), 8);
        struct Step {
            int frame, value;
        };
        for (const Step& s : {Step{9, 8}, Step{12, 8}, Step{3, 2}, Step{6, 2}, Step{1, 0}}) {
            w.cboFrame.SetListIndex(s.frame - 1);
            EXPECT_EQ(w.vsbFilm.Value(), s.value) << "frame " << s.frame;
            EXPECT_EQ(w.Preview.FilmFirstFrame, s.value + 1);
        }
    });
}

TEST_F(PreviewTest, FourFramesNeverScroll) {
    const std::string path = Write("four.gif", anim_test::Frames(4, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        w.cboFrame.SetListIndex(3);
        EXPECT_EQ(w.vsbFilm.Value(), 0);
        EXPECT_EQ(w.vsbFilm.Max(), 0);
    });
}

TEST_F(PreviewTest, SavedFramePositionComesBack) {
    const std::string path = Write("ten.gif", anim_test::Frames(10, 40, 30));
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        w.cboFrame.SetListIndex(7);
        w.vsbFilm.SetValue(5);
        w.SaveFramePosition();
        EXPECT_EQ(w.SavedFrameNumber, 8);
        EXPECT_EQ(w.SavedFilmPosition, 5);
        w.cboFrame.SetListIndex(0);
        EXPECT_EQ(w.vsbFilm.Value(), 0);
        w.RestoreFramePosition();
        EXPECT_EQ(w.cboFrame.ListIndex(), 7);
        EXPECT_EQ(w.vsbFilm.Value(), 5);
        EXPECT_EQ(w.Preview.FilmFirstFrame, 6);
        EXPECT_EQ(w.HoldFilmScroll, 0);
        // A position that no longer fits is ignored.
        for (int i = 0; i < 4; ++i) w.cGIF->FrameDelete(10 - i);
        w.cboFrame.SetListIndex(1);
        w.RestoreFramePosition();
        EXPECT_EQ(w.cboFrame.ListIndex(), 1);
    });
}

// The snapshot: global entries at 4i, 4i + 1, 4i + 2, the rest 0; one column per frame.
TEST_F(PreviewTest, PaletteSnapshot) {
    GLAnim a = anim_test::Frames(3, 20, 10);
    a.frames[1].local = {RGB{7, 8, 9}, RGB{70, 80, 90}};
    a.frames[1].px.assign(200, 1);
    const std::string path = Write("pal.gif", a);
    Open(path, [&](frmOrvikGIFani& w) {
        ASSERT_TRUE(Load(w, path));
        ASSERT_EQ(w.GlobalPaletteSnapshot.size(), 1024u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(w.GlobalPaletteSnapshot[size_t(4 * i)], a.global[size_t(i)].r);
            EXPECT_EQ(w.GlobalPaletteSnapshot[size_t(4 * i + 1)], a.global[size_t(i)].g);
            EXPECT_EQ(w.GlobalPaletteSnapshot[size_t(4 * i + 2)], a.global[size_t(i)].b);
            EXPECT_EQ(w.GlobalPaletteSnapshot[size_t(4 * i + 3)], 0);
        }
        for (size_t k = 64; k < 1024; ++k) EXPECT_EQ(w.GlobalPaletteSnapshot[k], 0) << k;
        ASSERT_EQ(w.LocalPaletteSnapshots.size(), 3u);
        const auto& local = w.LocalPaletteSnapshots[1];
        EXPECT_EQ(local[0], 7);
        EXPECT_EQ(local[1], 8);
        EXPECT_EQ(local[2], 9);
        EXPECT_EQ(local[4], 70);
        EXPECT_EQ(local[6], 90);
        // A frame on the global palette keeps its copy of the global colours.
        EXPECT_EQ(w.LocalPaletteSnapshots[0][4 * 5], a.global[5].r);
        // Without a global palette, a single element.
        w.cGIF->GlobalPaletteExists(false);
        w.SnapshotPalettes();
        EXPECT_EQ(w.GlobalPaletteSnapshot.size(), 1u);
    });
}

// The data summary gets the frame and the title; with nothing loaded the button does nothing.
// The stand-in plays the summary's side: it reads the frame to start at, the title and the source
// (the window's animation) and changes nothing in the window. It is given the window as its host.
TEST_F(PreviewTest, DataSummaryIsShownWithTheCurrentFrame) {
    const std::string path = Write("five.gif", anim_test::Frames(5, 40, 30));
    int shown = 0;
    SummaryRequest seen{.source = GIFaniSummaryFromBuild, .startFrame = 0};
    frmOrvikGIFani* host = nullptr;
    auto summary = testutil::ScopedNamedWindow::Dialog<frmOrvikGIFani, SummaryRequest>(
        "frmOrvikGIFaniDataSummary", [&](frmOrvikGIFani& w, SummaryRequest& request) {
            host = &w;
            ++shown;
            seen = request;
        });
    Open(path, [&](frmOrvikGIFani& w) {
        w.FrameCountCache = 0;
        w.cmdListDataSummary.DoClick();
        EXPECT_EQ(shown, 0);
        ASSERT_TRUE(Load(w, path));
        w.ShowFileInfo();
        w.cboFrame.SetListIndex(3);
        w.cmdListDataSummary.DoClick();
        EXPECT_EQ(host, &w);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen.startFrame, 4);
    EXPECT_EQ(seen.printTitle, path);
    EXPECT_EQ(seen.source, GIFaniSummaryFromEditor);
}

}  // namespace

}  // namespace test_animation_load
