// The import window shown by name as the menus show it: a video made by ffmpeg imported,
// stepped through, saved (the file read back by giflib) and one frame handed to the paint
// document (read back by ImageMagick); a colour picked on the palette grid made transparent; the
// refusals of long and foreign files; an animated cursor with its display times; and the answer
// the window leaves when a frame cannot be written or it is closed without a choice, or by the
// user during an import or a pick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation/build/frmOrvikGIFaniImport.h"
#include "codecs/clsGIF.h"
#include "tests/animation/build/build_fixture.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/test_util/avi_files.h"
#include "tests/test_util/during_events.h"
#include "tests/test_util/keep_up.h"

namespace test_import_window {

using build_test::CloseWay;
using build_test::WindowTest;
using W = frmOrvikGIFaniImport;

namespace {

const std::vector<uint32_t> kFrames = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// The colour a picture box shows at an inner pixel, 0x00BBGGRR.
uint32_t BoxColour(const forms::PictureBox& box, int x, int y) {
    const uint32_t v = box.Bits()[size_t(y) * box.InnerWidthPixels() + x];
    return (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
}

struct ImportTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        if (!test_avi::HaveFFmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    std::string Video(const std::string& name, std::vector<uint32_t> colours, const std::string& rate = "4") {
        test_avi::AviSpec s;
        s.w = 40;
        s.h = 30;
        s.rate = rate;
        s.colours = std::move(colours);
        const std::string path = work.dir + name;
        EXPECT_TRUE(test_avi::WriteAvi(path, s));
        return path;
    }
    // spin.ani: three cursors, red, green and blue, shown 6, 12 and 30 jiffies.
    std::string SpinCursor() {
        anifix::AniSpec s;
        for (uint32_t c : {0xC00000u, 0x00C000u, 0x0000C0u}) s.frames.push_back(anifix::SolidCursor(c));
        s.rate = {6, 12, 30};
        const std::string path = work.dir + "spin.ani";
        EXPECT_TRUE(anifix::WriteBytes(path, anifix::AniFile(s)));
        return path;
    }
    // Opens path with the window's Open button, the import confirmed.
    void Import(W& w, const std::string& path) {
        dialogPaths = {path};
        w.cmdImport[0].DoClick();
    }
    // The middle of the video view.
    static uint32_t ViewMiddle(W& w) {
        return BoxColour(w.picAVIDisp, w.picAVIDisp.InnerWidthPixels() / 2, w.picAVIDisp.InnerHeightPixels() / 2);
    }
};

}  // namespace

TEST_F(ImportTest, AVideoIsImportedSteppedSavedAndOneFrameHandedOn) {
    const std::string avi = Video("clip.avi", kFrames);
    const std::string saved = work.dir + "clip_saved.gif";
    import.source = ImportSource::Video;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        EXPECT_EQ(w.Caption(), "Import Windows AVI");
        EXPECT_TRUE(w.picImportBase[1].Visible());
        EXPECT_FALSE(w.cmdImport[2].Enabled());
        Import(w, avi);
        ASSERT_TRUE(Shown("Proceed to import? ")) << Prompts();
        ASSERT_EQ(w.FrameCount, 6) << Prompts();
        test_keep_up::KeepUp(w.Widget(), "frmOrvikGIFaniImport_avi");
        EXPECT_EQ(w.lblFileSpec.Caption(), avi);
        EXPECT_EQ(w.lblAVI[0].Caption(), "Total frames:  6");
        EXPECT_EQ(w.lblAVI[1].Caption(), "Global palette:  Yes");
        EXPECT_EQ(w.lblAVI[2].Caption(), "Transparent color used:  No");
        EXPECT_EQ(w.lblAVI[3].Caption(), "Delay intervals:  25");  // 1,500 ms over 6 frames
        EXPECT_EQ(w.cboFrameAVI.ListCount(), 6);
        EXPECT_TRUE(w.cmdImport[3].Enabled());
        EXPECT_TRUE(test_avi::Near(ViewMiddle(w), test_avi::Swap(kFrames[0]), 0));
        w.cmdUpDownAVI[1].DoClick();
        EXPECT_TRUE(test_avi::Near(ViewMiddle(w), test_avi::Swap(kFrames[1]), 0));
        w.cmdUpDownAVI[0].DoClick();
        w.cmdUpDownAVI[0].DoClick();  // from the first to the last
        EXPECT_EQ(w.cboFrameAVI.ListIndex(), 5);
        // The player steps by the frames' delays and stops at any button.
        w.cmdImport[1].DoClick();
        EXPECT_EQ(w.cmdImport[1].Caption(), "Stop");
        w.Timer1.Fire();
        w.Timer1.Fire();
        EXPECT_EQ(w.Timer1.Interval(), 250);
        EXPECT_TRUE(test_avi::Near(ViewMiddle(w), test_avi::Swap(kFrames[1]), 0));
        dialogPaths = {saved};
        w.cmdImport[2].DoClick();
        EXPECT_EQ(w.cmdImport[1].Caption(), "Animate");
        EXPECT_TRUE(Shown("File saved to " + saved)) << Prompts();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().FileName, "clip.gif");
        // Frame 3 to the paint document.
        w.cboFrameAVI.SetListIndex(2);
        w.cmdImport[3].DoClick();
        EXPECT_TRUE(Shown("Load selected frame to the editing screen?"));
        EXPECT_FALSE(w.Loaded());
    });
    EXPECT_TRUE(import.selected);
    EXPECT_EQ(import.bitmap, work.dir + "tmpFromAVI.bmp");
    std::string rgb;
    ASSERT_EQ(testutil::RunTool({"convert", import.bitmap, "-crop", "1x1+20+15", "-depth", "8", "rgb:-"}, &rgb),
              0);
    ASSERT_EQ(rgb.size(), 3u);
    EXPECT_EQ(uint32_t(uint8_t(rgb[0])) << 16 | uint32_t(uint8_t(rgb[1])) << 8 | uint8_t(rgb[2]), kFrames[2]);
    EXPECT_FALSE(std::filesystem::exists(work.dir + "ImpAVItmp.gif")) << "the work file is gone";

    giffx::GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(saved, a));
    ASSERT_EQ(a.frames.size(), 6u);
    EXPECT_EQ(a.w, 40);
    EXPECT_EQ(a.h, 30);
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.frames[k].delay, 25);
        EXPECT_EQ(a.frames[k].disposal, 3);
        EXPECT_EQ(a.frames[k].transparent, -1) << "video frames are opaque";
        EXPECT_TRUE(a.frames[k].local.empty()) << "one global palette";
        const giffx::RGB c = ColourAt(a, int(k), 20, 15);
        EXPECT_TRUE(build_test::Near(c, kFrames[k] >> 16 & 255, kFrames[k] >> 8 & 255, kFrames[k] & 255, 0));
    }
}

TEST_F(ImportTest, AColourPickedOnThePaletteGridBecomesTransparent) {
    const std::string avi = Video("pick.avi", {0xFF0000, 0x0000FF});
    const std::string saved = work.dir + "picked.gif";
    import.source = ImportSource::Video;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        Import(w, avi);
        ASSERT_EQ(w.FrameCount, 2);
        ASSERT_TRUE(w.GlobalPaletteFlag);
        const int entries = w.cGIF->GlobalPaletteEntries();
        // A cell past the palette's entries is refused.
        w.picPalette[1].MouseUp.Raise(forms::vbRightButton, 0, 12 * 15 + 5, 12 * 15 + 5);
        EXPECT_TRUE(Shown("Outside bound of global palette entries."));
        EXPECT_FALSE(w.cGIF->FrameUseTransparentColor(1));
        // The left button picks nothing; the right button on entry 0 does.
        w.picPalette[1].MouseUp.Raise(forms::vbLeftButton, 0, 5, 5);
        EXPECT_FALSE(w.cGIF->FrameUseTransparentColor(1));
        w.picPalette[1].MouseUp.Raise(forms::vbRightButton, 0, 5, 5);
        EXPECT_TRUE(w.cGIF->FrameUseTransparentColor(1));
        EXPECT_EQ(w.lblAVI[2].Caption(), "Transparent color used:  Yes");
        EXPECT_EQ(w.picAVITranspColor.BackColor, w.cGIF->GlobalPaletteColor(0));
        EXPECT_GE(entries, 2);
        dialogPaths = {saved};
        w.cmdImport[2].DoClick();
    });
    giffx::GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(saved, a));
    ASSERT_EQ(a.frames.size(), 2u);
    for (const giffx::GLFrame& f : a.frames) EXPECT_EQ(f.transparent, 0);
}

TEST_F(ImportTest, LongAndForeignFilesAreRefused) {
    const std::string longer = Video("long.avi", std::vector<uint32_t>(121, 0x204060));
    const std::string text = work.dir + "notes.avi";
    testutil::WriteFile(text, {'n', 'o', 't', 'e', 's'});
    import.source = ImportSource::Video;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        Import(w, longer);
        EXPECT_TRUE(Shown("Frame count in excess of 120")) << Prompts();
        EXPECT_TRUE(Shown("Failed to open " + longer));
        EXPECT_EQ(w.FrameCount, 0);
        EXPECT_FALSE(w.cmdImport[2].Enabled());
        EXPECT_EQ(w.cboFrameAVI.ListCount(), 0);
        boxes.clear();
        Import(w, text);
        EXPECT_TRUE(Shown("Failed to open " + text + "\r\n\r\nIt is not an AVI file, or its header is damaged."))
            << Prompts();
        // Answering No to the question leaves things as they were.
        answer = [](const build_test::Box& b) { return b.prompt == "Proceed to import? " ? forms::vbNo : forms::vbYes; };
        const size_t before = boxes.size();
        Import(w, longer);
        EXPECT_EQ(w.lblFileSpec.Caption(), "");
        EXPECT_EQ(boxes.size(), before + 1) << "only the question";
        // Without an import, the result buttons answer as the window says.
        w.cmdImport[2].SetEnabled(true);
        w.cmdImport[2].DoClick();
        EXPECT_TRUE(Shown("No animated gif imported yet."));
    });
}

// Every refusal says why, after the text the window has for it.
TEST_F(ImportTest, RefusedVideosAndCursorsSayWhy) {
    // Videos: damaged, cut short, without frames, of frames too large for an animation.
    const std::string good = Video("good.avi", kFrames);
    testutil::Bytes bytes = testutil::ReadFile(good);
    ASSERT_GT(bytes.size(), 600u);
    testutil::Bytes damaged = bytes;
    for (size_t i = 12; i < 300; ++i) damaged[i] = uint8_t(i * 7);
    testutil::WriteFile(work.dir + "damaged.avi", damaged);
    testutil::WriteFile(work.dir + "cut.avi", testutil::Bytes(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
    ASSERT_EQ(testutil::RunTool({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=32x24:rate=4", "-frames:v", "0", "-c:v", "mpeg4", work.dir + "empty.avi"}),
              0);
    ASSERT_EQ(testutil::RunTool({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "color=c=red:size=4000x3000:rate=4", "-frames:v", "2", "-c:v", "mpeg4", "-q:v", "31",
                                 work.dir + "huge.avi"}),
              0);
    const struct {
        const char* name;
        const char* why;  // after the window's own text
    } videos[] = {{"damaged.avi", "The file holds no video stream."},
                  {"cut.avi", "Frame 4 of 6 failed. The frame cannot be decoded: the file is damaged or cut short."},
                  {"empty.avi", "The video holds no frame."},
                  {"huge.avi", "Its frames of 4000 x 3000 pixels are larger than the frames of an animation may be "
                               "(at most 2000 pixels a side and 3000000 pixels)."}};
    import.source = ImportSource::Video;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        for (const auto& v : videos) {
            SCOPED_TRACE(v.name);
            boxes.clear();
            Import(w, work.dir + v.name);
            const std::string head = "Failed to open " + work.dir + v.name + "\r\n\r\n";
            const build_test::Box* b = Starting(head);
            ASSERT_NE(b, nullptr) << Prompts();
            EXPECT_EQ(b->prompt.substr(head.size()), v.why);
            EXPECT_EQ(w.FrameCount, 0);
            EXPECT_FALSE(w.cmdImport[1].Enabled());
        }
    });

    // Cursors: frames larger than 48 x 48, a sequence that shows a frame twice (three cursor
    // pictures written by icotool in six steps), PNG frames.
    auto cursorFile = [&](const std::string& name, const anifix::AniSpec& s) {
        const std::string path = work.dir + name;
        EXPECT_TRUE(anifix::WriteBytes(path, anifix::AniFile(s)));
        return path;
    };
    anifix::AniSpec big64, big128, repeats, png;
    for (uint32_t c : {0xC00000u, 0x00C000u}) {
        big64.frames.push_back(anifix::SolidCursor(c, 0, 0, 2, 64));
        big128.frames.push_back(anifix::SolidCursor(c, 0, 0, 2, 128));
    }
    for (const char* c : {"red", "lime", "blue"}) {
        const std::string cur = work.dir + c + ".cur";
        ASSERT_EQ(testutil::RunTool({"icotool", "-c", "--cursor", "-X", "0", "-Y", "0", "-b", "24", "-o", cur,
                                     Plain(std::string(c) + ".png", 32, 32, c)}),
                  0);
        repeats.frames.push_back(testutil::ReadFile(cur));
    }
    repeats.steps = 6;
    repeats.seq = {0, 1, 2, 2, 1, 0};
    const std::string pngFrame = Magick("frame.png", {"-size", "32x32", "xc:red"});
    for (int i = 0; i < 2; ++i)
        png.frames.push_back(anifix::IconFile(2, {{testutil::ReadFile(pngFrame), 32, 32, 32, 0, 0}}));
    const std::string big64File = cursorFile("big64.ani", big64), big128File = cursorFile("big128.ani", big128),
                      repeatsFile = cursorFile("repeats.ani", repeats);
    const struct {
        std::string path, box;
    } cursors[] = {
        {big64File, big64File + "\r\nFrame 1 is 64 x 64 pixels; only cursors of 32 x 32 or 48 x 48 pixels are imported."},
        {big128File,
         big128File + "\r\nFrame 1 is 128 x 128 pixels; only cursors of 32 x 32 or 48 x 48 pixels are imported."},
        {repeatsFile, repeatsFile + "\r\nThe cursor plays 6 steps from only 3 pictures, showing some of them more "
                                    "than once; such a cursor is not imported."},
        {cursorFile("png.ani", png), "Failed to retrieve frames from the file\r\n\r\nFrame 1 is a PNG picture; only "
                                     "bitmap cursors are imported."}};
    import.source = ImportSource::AnimatedCursor;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        for (const auto& c : cursors) {
            SCOPED_TRACE(c.path);
            boxes.clear();
            Import(w, c.path);
            EXPECT_TRUE(Shown(c.box)) << Prompts();
            EXPECT_EQ(w.FrameCount, 0);
            EXPECT_EQ(w.cboFrameANI.ListCount(), 0);
        }
    });
}

// Closed from its title bar while a video is read: the import stops, nothing more is said, and
// a second import keeps the result buttons off until it has its frames.
TEST_F(ImportTest, AnImportStopsQuietlyWhenTheWindowClosesAndKeepsItsButtonsOff) {
    const std::string avi = Video("long.avi", std::vector<uint32_t>(40, 0x204060));
    import.source = ImportSource::Video;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        Import(w, avi);
        ASSERT_EQ(w.FrameCount, 40);
        ASSERT_TRUE(w.cmdImport[2].Enabled());
        // The second import: each time it lets events run the buttons are looked at, and the
        // fifth time the user closes the window.
        int steps = 0;
        bool offThroughout = true;
        boxes.clear();
        {
            testutil::DuringEvents close([&] {
                if (w.Busy == 0) return false;
                for (int i = 1; i <= 3; ++i) offThroughout = offThroughout && !w.cmdImport[i].Enabled();
                offThroughout = offThroughout && !w.cmdUpDownAVI[0].Enabled() && !w.cmdUpDownAVI[1].Enabled();
                if (++steps < 5) return false;
                w.UserClose();
                return true;
            });
            Import(w, avi);
        }
        EXPECT_GE(steps, 5);
        EXPECT_TRUE(offThroughout);
        EXPECT_FALSE(w.Loaded());
        EXPECT_EQ(boxes.size(), 1u) << "only the question: " << Prompts();
    });
    EXPECT_TRUE(import.bitmap.empty());
    EXPECT_FALSE(import.selected);
    EXPECT_FALSE(std::filesystem::exists(work.dir + "ImpAVItmp.gif"));
}

// Closed by the user at any of an import's yields, a cursor's or a video's, from the first on,
// each way: nothing is freed under the import, which stops there (after an Alt+F4 at the next
// yield, once the key is done with), says nothing more, leaves no result and no work file, and
// the window unloads once the command has returned.
TEST_F(ImportTest, AnImportClosedAtAnyYieldStopsThere) {
    const std::string ani = SpinCursor();
    const std::string avi = Video("clip.avi", std::vector<uint32_t>(6, 0x204060));
    struct Case {
        const char* name;
        ImportSource source;
        std::string path;
        int frames;
    } cases[] = {{"cursor", ImportSource::AnimatedCursor, ani, 3}, {"video", ImportSource::Video, avi, 6}};
    for (const Case& c : cases) {
        import.source = c.source;
        for (const CloseWay way : build_test::kCloseWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(way));
            for (int at = 1;; ++at) {
                SCOPED_TRACE(at);
                int yields = 0, listed = 0;
                bool unloaded = false;
                boxes.clear();
                Show<W>("frmOrvikGIFaniImport", [&](W& w) {
                    testutil::DuringEvents close([&] {
                        if (w.Busy == 0 || ++yields < at) return false;
                        CloseBy(way, w, w.cmdImport[4]);
                        EXPECT_TRUE(w.Loaded() && w.cGIF) << "freed under the import";
                        return true;
                    });
                    dialogPaths = {c.path};
                    testutil::FromEventLoop([&] { w.cmdImport[0].DoClick(); });
                    unloaded = !w.Loaded();
                    listed = (c.source == ImportSource::Video ? w.cboFrameAVI : w.cboFrameANI).ListCount();
                });
                for (const char* work_file : {"ImpAVItmp.gif", "tmpGIFPal.tmp"})
                    EXPECT_FALSE(std::filesystem::exists(work.dir + work_file)) << work_file;
                EXPECT_TRUE(import.bitmap.empty());
                EXPECT_FALSE(import.selected);
                if (listed == c.frames) {
                    // The import ran to its end before this close: every yield has been tried.
                    EXPECT_GT(at, 2);
                    break;
                }
                EXPECT_TRUE(unloaded);
                EXPECT_EQ(boxes.size(), 1u) << "only the question: " << Prompts();
            }
        }
    }
}

// Closed by the user while a colour picked on the palette grid becomes transparent, each way:
// the pick stops at its one yield and shows nothing more (an Alt+F4's close comes after it, once
// the key is done with), and the window unloads.
TEST_F(ImportTest, AWindowClosedWhileTheTransparentIndexChangesStopsThere) {
    const std::string avi = Video("pick.avi", {0xFF0000, 0x0000FF});
    import.source = ImportSource::Video;
    for (const CloseWay way : build_test::kCloseWays) {
        SCOPED_TRACE(NameOf(way));
        Show<W>("frmOrvikGIFaniImport", [&](W& w) {
            Import(w, avi);
            ASSERT_TRUE(w.GlobalPaletteFlag) << Prompts();
            const uint32_t swatch = w.picAVITranspColor.BackColor;
            {
                testutil::DuringEvents close([&] {
                    CloseBy(way, w, w.cmdImport[4]);
                    return true;
                });
                testutil::FromEventLoop([&] { w.picPalette[1].MouseUp.Raise(forms::vbRightButton, 0, 5, 5); });
            }
            EXPECT_FALSE(w.Loaded());
            if (way != CloseWay::AltF4) {
                EXPECT_EQ(w.picAVITranspColor.BackColor, swatch) << "nothing more shown";
            }
        });
        EXPECT_TRUE(import.bitmap.empty());
    }
}

// Closed by the user while a box of Save or Select is up (the save dialog's question whether to
// replace the file, the question whether to hand the frame on), by the title bar or Exit (the
// keys of an Alt+F4 go to the box itself): nothing is written or handed on, and the window
// unloads.
TEST_F(ImportTest, AWindowClosedDuringABoxOfSaveOrSelectDoesNothingMore) {
    const std::string avi = Video("clip.avi", {0xFF0000, 0x00FF00});
    const std::string saved = work.dir + "clip.gif";
    const testutil::Bytes old = {'o', 'l', 'd'};
    import.source = ImportSource::Video;
    const struct {
        const char* name;
        int button;
        const char* box;
    } cases[] = {{"Save", 2, "clip.gif already exists."}, {"Select", 3, "Load selected frame to the editing screen?"}};
    for (const auto& c : cases) {
        for (const CloseWay way : {CloseWay::TitleBar, CloseWay::Exit}) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(way));
            testutil::WriteFile(saved, old);
            boxes.clear();
            bool unloaded = false;
            Show<W>("frmOrvikGIFaniImport", [&](W& w) {
                Import(w, avi);
                ASSERT_EQ(w.FrameCount, 2) << Prompts();
                dialogPaths = {saved};
                answer = [&](const build_test::Box& b) {
                    if (b.prompt.rfind(c.box, 0) != 0) return forms::vbYes;
                    CloseBy(way, w, w.cmdImport[4]);
                    EXPECT_TRUE(w.Loaded() && w.cGIF) << "freed under the command";
                    return forms::vbYes;
                };
                testutil::FromEventLoop([&] { w.cmdImport[c.button].DoClick(); });
                unloaded = !w.Loaded();
            });
            answer = [](const build_test::Box&) { return forms::vbYes; };
            EXPECT_TRUE(unloaded);
            EXPECT_NE(Starting(c.box), nullptr) << Prompts();
            EXPECT_EQ(testutil::ReadFile(saved), old);
            EXPECT_EQ(Starting("File saved"), nullptr) << Prompts();
            EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpFromAVI.bmp"));
            EXPECT_TRUE(import.bitmap.empty());
            EXPECT_FALSE(import.selected);
        }
    }
}

TEST_F(ImportTest, ACursorIsImportedWithItsDisplayTimes) {
    const std::string ani = SpinCursor();
    const std::string saved = work.dir + "spin.gif";
    import.source = ImportSource::AnimatedCursor;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        EXPECT_EQ(w.Caption(), "Import animated cursor (ANI)");
        Import(w, ani);
        ASSERT_EQ(w.FrameCount, 3) << Prompts();
        test_keep_up::KeepUp(w.Widget(), "frmOrvikGIFaniImport_ani");
        EXPECT_EQ(w.lblANIData.Caption(), "Frame count:  3       Actual frame size:  32 x 32       BPP:  24");
        EXPECT_EQ(w.lblANI[3].Caption(), "Delay intervals:  Per original jiffies");
        EXPECT_EQ(w.lblANI[2].Caption(), "Transparent color used:  Yes");
        EXPECT_EQ(w.Jiffies, (std::vector<int16_t>{6, 12, 30}));
        EXPECT_EQ(w.picANItranspColor.BackColor, 0xFFFFFFu);
        // The film shows each step in its cell; a click on the third cell picks it.
        EXPECT_EQ(BoxColour(w.picFilm, 13 + 16, 8 + 2 * 50 + 16), 0xC00000u);
        w.picFilm.MouseUp.Raise(forms::vbLeftButton, 0, 30, 2 * 50 + 20);
        EXPECT_EQ(w.cboFrameANI.ListIndex(), 2);
        EXPECT_EQ(w.lblFrameANI[1].Caption(), "Jiffies:  30");
        EXPECT_EQ(w.lblFrameANI[2].Caption(), "BPP per file:  24");
        w.cmdImport[1].DoClick();
        w.Timer1.Fire();
        EXPECT_EQ(w.Timer1.Interval(), 100) << "6 jiffies are a tenth of a second";
        dialogPaths = {saved};
        w.cmdImport[2].DoClick();
        EXPECT_TRUE(Shown("File saved to " + saved)) << Prompts();
    });
    giffx::GLAnim a;
    ASSERT_TRUE(giffx::ReadWithGiflib(saved, a));
    ASSERT_EQ(a.frames.size(), 3u);
    const int delays[] = {10, 20, 50};
    const uint32_t colours[] = {0xC00000, 0x00C000, 0x0000C0};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const giffx::GLFrame& f = a.frames[k];
        EXPECT_EQ(f.delay, delays[k]);
        // Column 0 of each step shows the screen: the white it was drawn on is see-through.
        ASSERT_GE(f.transparent, 0);
        EXPECT_EQ(f.px[size_t(5) * f.w + 0], f.transparent);
        EXPECT_TRUE(build_test::Near(ColourAt(a, int(k), 0, 5), 255, 255, 255, 0));
        EXPECT_TRUE(build_test::Near(ColourAt(a, int(k), 10, 10), colours[k] >> 16, colours[k] >> 8 & 255,
                                     colours[k] & 255, 0));
    }
}

TEST_F(ImportTest, AFrameThatCannotBeWrittenIsToldAndNothingIsHandedOn) {
    const std::string avi = Video("stuck.avi", {0xFF0000, 0x00FF00});
    // A folder where the work bitmap goes: it can be neither deleted nor written.
    std::filesystem::create_directory(work.dir + "tmpFromAVI.bmp");
    import.source = ImportSource::Video;
    import.bitmap = "/stale/from/before.bmp";
    import.selected = true;
    Show<W>("frmOrvikGIFaniImport", [&](W& w) {
        EXPECT_TRUE(import.bitmap.empty()) << "nothing handed on from before";
        EXPECT_FALSE(import.selected);
        Import(w, avi);
        w.cmdImport[3].DoClick();
        EXPECT_TRUE(Shown("Failed to write the selected frame for the editing screen.")) << Prompts();
        EXPECT_TRUE(w.Loaded());
        EXPECT_TRUE(import.bitmap.empty());
        EXPECT_FALSE(import.selected);
    });
    // Closed by its title bar: nothing.
    EXPECT_TRUE(import.bitmap.empty());
    EXPECT_FALSE(import.selected);
}

}  // namespace test_import_window
