// Panel 0 of the animation window: its buttons, the frame writer and the extractions read back by
// giflib, frame differences, the clipboard copy, the browser preview and the frame hand-back.
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>

#include "platform/imaging/clipboard.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/system.h"
#include "tests/animation/main_fixture.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/stand_in_opener.h"

namespace test_animation_main {

namespace {

using anim_main::Colour;
using anim_main::GLAnim;
using anim_main::Index;
using anim_main::kBlue;
using anim_main::kGreen;
using anim_main::kMagenta;
using anim_main::kRed;
using anim_main::kWhite;
using anim_main::kYellow;
using anim_main::LoadInto;
using anim_main::ReadBack;
using anim_main::RGB;
using anim_test::AnimationTest;
namespace fs = std::filesystem;

// Binary mode keeps the \r\n pairs exactly as written, which the byte-for-byte comparison of the
// preview page relies on. A file that cannot be opened gives an empty string, so a missing page
// shows up as a failed comparison and not as an error here.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The tests steer the window through members of the base class: dialog answers the file and folder
// pickers, answer decides the question boxes, and boxes records what was shown. A test that runs
// two scenarios clears boxes in between, or a message from the first would satisfy or spoil a
// check on the second.
struct MainPanelTest : AnimationTest {
    // Both hooks are process-wide, so one left set would reach into the next test. They are reset
    // here and not only in the test bodies because a failed ASSERT leaves a body early, while
    // TearDown still runs.
    void TearDown() override {
        imaging::SetWriteFailureForTests(nullptr);
        win::SetURLOpener(nullptr);
        AnimationTest::TearDown();
    }
    // Opens the fixture animation and runs body with frame `current` selected.
    void WithPlaced(const std::function<void(frmOrvikGIFani&)>& body, int current = 1) {
        const std::string path = Write("placed.gif", anim_main::Placed());
        // Guards against a test that passes because nothing ran: the checks live in a callback,
        // and if Open never called it, none of them would be evaluated. The flag is set before
        // body, so it says only that the window came up and the loading step was passed.
        bool ran = false;
        Open(path, [&](frmOrvikGIFani& w) {
            LoadInto(w, path, current);
            ran = true;
            body(w);
        });
        EXPECT_TRUE(ran);
    }
    // Counts exact matches of the whole prompt, each comparison adding 0 or 1. It serves where a
    // message must appear a given number of times and not merely at some point.
    int Count(const std::string& prompt) const {
        int n = 0;
        for (const auto& b : boxes) n += b.prompt == prompt;
        return n;
    }
};

TEST_F(MainPanelTest, ButtonsAndCheckBoxesSitInsideTheMainPicture) {
    // The row number is the button's index in cmdGIFaniMain, which the other tests use for their
    // clicks, so rows must not be reordered. The tips are compared letter for letter with the
    // form's texts, spelling included.
    struct Place { int left, top, width; const char* tip; } places[20] = {
        {30, 720, 1320, "Select current frame and exit animated GIF screen"},
        {1350, 720, 1320, "Extract and save selected frame"},
        {2670, 720, 1320, "Extract and save all frames to individual files"},
        {3990, 720, 1320, "Superimpose image (at selected position on frames)"},
        {5310, 720, 1320, "Add background to frames"},
        {6630, 720, 1320, "Edit image of current frame (if to avail Undo on return, run Edit Image Series instead)"},
        {30, 1410, 1320, "Resize all frame series and/or background screen sizes"},
        {1350, 1410, 1320, "Reduce file size by chanigng from local to global palette  etc"},
        {2670, 1410, 1320, "Optimize, change BPP or set max No. of colors used"},
        {3990, 1410, 1320, "Change frame settings"},
        {5310, 1410, 1320, "View / edit palette"},
        {6630, 1410, 1320, "Edit/add/duplicate/delete/copy/move/swap.... frame images"},
        {1650, 30, 345, "Copy current frame to clipboard  (at frame size)"},
        {1995, 30, 345, "Extract frame diff (to prev frame) and save to individual files"},
        {2340, 30, 345, "Animate in Internet Exploer"},
        {2670, 30, 1320, "Animate in program window - larger screen  (loop per setting)"},
        {3990, 30, 1335, "Animate in program window  (loop continuously)"},
        {3990, 30, 1320, "Stop animation"},
        {5310, 30, 1320, "Save to file"},
        {6630, 30, 1320, "Exit (end animated GIF session)"},
    };
    frmOrvikGIFani w;
    for (int i = 0; i < 20; ++i) {
        const forms::CommandButton& b = w.cmdGIFaniMain[i];
        EXPECT_EQ(b.Container(), &w.picMain) << i;
        EXPECT_EQ(b.Left(), places[i].left) << i;
        EXPECT_EQ(b.Top(), places[i].top) << i;
        EXPECT_EQ(b.Width(), places[i].width) << i;
        EXPECT_EQ(b.Height(), 495) << i;
        EXPECT_EQ(b.ToolTipText(), places[i].tip) << i;
        // Everything fits the panel's picture.
        EXPECT_LE(b.Left() + b.Width(), frmOrvikGIFani::PanelPictureWidth * 15) << i;
        // The factor 15 brings the picture's size into the units of the buttons. The lowest row
        // ends at 1410 + 495 = 1905, which is 127 picture units, and the rightmost column ends at
        // 6630 + 1320 = 7950, which is 530.
        EXPECT_LE(b.Top() + b.Height(), frmOrvikGIFani::PanelPictureHeight * 15) << i;
    }
    // Buttons 16 and 17 both sit at 3990, 30, so just one of them may be visible at a time. A
    // freshly built window offers the player, not the stop button.
    EXPECT_TRUE(w.cmdGIFaniMain[16].Visible());
    EXPECT_FALSE(w.cmdGIFaniMain[17].Visible());
    EXPECT_EQ(w.ckbSaveAsTransparent.Container(), &w.picMain);
    EXPECT_EQ(w.ckbSaveAsTransparent.Caption(), "Transparent");
    EXPECT_EQ(w.ckbSaveAsTransparent.ToolTipText(), "Apply transparent for Select or Extract");
    EXPECT_EQ(w.ckbSaveAsTransparent.Value(), 0);
    EXPECT_EQ(w.ckbSaveAsTransparent.Left(), 30);
    EXPECT_EQ(w.ckbSaveAsTransparent.Top(), 90);
    EXPECT_EQ(w.ckbAtFullFrameSize.Container(), &w.picMain);
    EXPECT_EQ(w.ckbAtFullFrameSize.Caption(), "Uniform size");
    EXPECT_EQ(w.ckbAtFullFrameSize.ToolTipText(), "Uniform size for Select or Extract");
    // Uniform size starts ticked and Transparent starts clear. Tests that want a frame at its own
    // size therefore have to untick this box first.
    EXPECT_EQ(w.ckbAtFullFrameSize.Value(), 1);
    EXPECT_EQ(w.ckbAtFullFrameSize.Top(), 360);
}

// Every case of the frame writer, read back by giflib. A transparent frame extracted with
// "Transparent" ticked keeps its transparent areas transparent (entry 0), also around the frame
// at uniform size, instead of turning them opaque white.
TEST_F(MainPanelTest, FrameWriterCasesReadBackByGiflib) {
    // Pixel positions refer to the extracted file, so the same spot moves with the uniform flag.
    // Frame 2 is 20 by 10 and placed at 5, 5: its corner 0, 0 becomes 5, 5 at uniform size, its
    // last pixel 19, 9 becomes 24, 14, and 25, 15 is the first spot diagonally outside it, hence
    // white.
    struct Case {
        int frame;
        bool uniform, transparent;
        // A transparentIndex of -1 means the file must declare no transparent entry. Frame 2
        // expects that even with transparency asked for, while frames 3 and 4 get entry 0 when it
        // is asked for and -1 when it is not.
        int w, h, transparentIndex;
        struct Px { int x, y; RGB colour; bool clear; };
        std::vector<Px> px;
    } cases[] = {
        {2, false, false, 20, 10, -1, {{0, 0, kGreen, false}, {19, 9, kBlue, false}}},
        {2, false, true, 20, 10, -1, {{0, 0, kGreen, false}, {19, 9, kBlue, false}}},
        {2, true, false, 100, 80, -1, {{0, 0, kWhite, false}, {5, 5, kGreen, false}, {24, 14, kBlue, false},
                                        {25, 15, kWhite, false}}},
        {3, false, false, 20, 10, -1, {{0, 0, kMagenta, false}, {5, 5, kBlue, false}}},
        {3, true, false, 100, 80, -1, {{0, 0, kMagenta, false}, {5, 5, kMagenta, false}, {10, 10, kBlue, false}}},
        {3, false, true, 20, 10, 0, {{0, 0, kMagenta, true}, {19, 9, kMagenta, true}, {5, 5, kBlue, false}}},
        {3, true, true, 100, 80, 0, {{0, 0, kMagenta, true}, {99, 79, kMagenta, true}, {5, 5, kMagenta, true},
                                      {10, 10, kBlue, false}}},
        // The transparent colour is the second colour met: it moves to entry 0.
        {4, false, true, 20, 10, 0, {{0, 0, kYellow, false}, {15, 3, kMagenta, true}}},
        {4, false, false, 20, 10, -1, {{0, 0, kYellow, false}, {15, 3, kMagenta, false}}},
    };
    WithPlaced([&](frmOrvikGIFani& w) {
        // Numbers the output files, so each case writes its own and none can pass by reading back
        // the result of an earlier one. It also labels the trace of a failing case.
        int k = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(k);
            const std::string out = work.dir + "frame_" + std::to_string(k++) + ".gif";
            // A failure here leaves the whole callback and not just this case, so the remaining
            // cases and the refusals below are then not checked.
            ASSERT_TRUE(w.ExtractFrameToGIF(out, c.frame, c.uniform, c.transparent));
            const auto a = ReadBack(out);
            ASSERT_EQ(a.frames.size(), 1u);
            const auto& f = a.frames[0];
            EXPECT_EQ(a.w, c.w);
            EXPECT_EQ(a.h, c.h);
            EXPECT_EQ(f.w, c.w);
            EXPECT_EQ(f.h, c.h);
            EXPECT_EQ(f.left, 0);
            EXPECT_EQ(f.top, 0);
            EXPECT_EQ(f.transparent, c.transparentIndex);
            for (const auto& p : c.px) {
                EXPECT_EQ(Colour(a, f, p.x, p.y), p.colour) << p.x << "," << p.y;
                if (c.transparentIndex >= 0) {
                    // Checked in both directions: a clear pixel must use the transparent entry,
                    // and an opaque one must not. The colour alone cannot tell them apart, because
                    // a transparent pixel still has a colour in the palette. With an index of -1
                    // there is nothing to compare.
                    EXPECT_EQ(Index(f, p.x, p.y) == c.transparentIndex, p.clear) << p.x << "," << p.y;
                }
            }
            // An opaque extraction of a transparent frame puts the transparent colour at entry 0.
            if (c.frame == 3 && !c.transparent) {
                EXPECT_EQ(anim_main::Table(a, f)[0], kMagenta);
            }
        }
        // The scratch file goes after every frame.
        EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "xxGIF256.bmp"));
        // Frames are numbered from 1 and the animation has four, so 0 and 5 are the nearest
        // numbers outside the range. The third call has a valid frame but a folder that does not
        // exist. The refused numbers must not leave an empty none.gif behind either.
        EXPECT_FALSE(w.ExtractFrameToGIF(work.dir + "none.gif", 0, true, false));
        EXPECT_FALSE(w.ExtractFrameToGIF(work.dir + "none.gif", 5, true, false));
        EXPECT_FALSE(w.ExtractFrameToGIF(work.dir + "no-such-folder/x.gif", 1, true, false));
        EXPECT_FALSE(fs::exists(work.dir + "none.gif"));
    });
}

TEST_F(MainPanelTest, ExtractCurrentFrameSuggestsTheNumberedName) {
    std::vector<forms::DialogRequest> asked;
    std::string chosen;
    // The callback reads chosen by reference at the moment of the dialog. Setting it before a
    // click picks the file, and leaving it empty makes the user cancel.
    dialog = [&](const forms::DialogRequest& r) {
        asked.push_back(r);
        forms::DialogAnswer a;
        a.Paths = {chosen};
        a.Cancel = chosen.empty();
        return a;
    };
    WithPlaced(
        [&](frmOrvikGIFani& w) {
            // The suggested name is built from the title and not from the loaded path. From
            // placed.gif and frame 3 comes placed_3.gif, without a folder and without the zero
            // padding that extracting all frames uses.
            w.DisplayTitle = w.CurrentFilePath;
            chosen = work.dir + "out3.gif";
            w.ckbAtFullFrameSize.SetValue(0);
            w.cmdGIFaniMain[1].DoClick();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].FileName, "placed_3.gif");
            EXPECT_EQ(asked[0].Filter, "(*.gif)|*.gif");
            EXPECT_EQ(asked[0].DefaultExt, "gif");
            auto a = ReadBack(chosen);
            ASSERT_EQ(a.frames.size(), 1u);
            // With uniform size unticked the file has the frame's own width of 20; at uniform size
            // it would be 100.
            EXPECT_EQ(a.w, 20);
            // Untitled: in the program folder.
            w.DisplayTitle = "Untitled";
            // An empty choice cancels this dialog, so the call yields only its suggestion to look
            // at and writes nothing.
            chosen.clear();
            w.ExtractCurrentFrame();
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1].FileName, basOrvikMain::ProgramFolder + "Untitled_3.gif");
            // A write that fails says so.
            chosen = work.dir + "no-such-folder/x.gif";
            w.ExtractCurrentFrame();
            // Exactly one message after three extractions: the successful one and the cancelled
            // one before it must not have reported a failure.
            EXPECT_EQ(Count("Failed to select this frame."), 1);
        },
        3);
}

TEST_F(MainPanelTest, ExtractAllFramesNamesAndReadsBack) {
    const std::string out = work.dir + "out";
    fs::create_directory(out);
    dialog = [&](const forms::DialogRequest& r) {
        forms::DialogAnswer a;
        EXPECT_EQ(r.Kind, forms::DialogKind::Folder);
        a.Folder = out;
        return a;
    };
    WithPlaced([&](frmOrvikGIFani& w) {
        w.DisplayTitle = w.CurrentFilePath;
        w.cmdGIFaniMain[2].DoClick();
        EXPECT_TRUE(Shown("Proceed to extract all frames?"));
        EXPECT_TRUE(Shown("Saved individual files in " + out + "\r\n"));
        EXPECT_EQ(w.ExtractFolder, out);
        EXPECT_EQ(w.WindowBusy, 0);
        EXPECT_TRUE(w.lblFileSpec.Visible());
        // All four files are 100 by 80 although frames 2 to 4 measure 20 by 10, because uniform
        // size is ticked from the start and this test leaves it so.
        const int sizes[4][2] = {{100, 80}, {100, 80}, {100, 80}, {100, 80}};
        for (int i = 1; i <= 4; ++i) {
            const auto a = ReadBack(out + "/placed_0" + std::to_string(i) + ".gif");
            ASSERT_EQ(a.frames.size(), 1u) << i;
            EXPECT_EQ(a.w, sizes[i - 1][0]);
            EXPECT_EQ(a.h, sizes[i - 1][1]);
        }
        // Untitled, and a write that fails at frame 2: frame 1 stays, the rest is not written.
        fs::remove_all(out);
        fs::create_directory(out);
        // Without this the success message of the first run would still be in the list, and the
        // check below that it is not shown would fail.
        boxes.clear();
        w.DisplayTitle = "Untitled";
        // The predicate sees the path of each write and returns true for the one that is to fail.
        // Matching on _02.gif lets frame 1 through, so the test can tell an aborted run from one
        // that never started.
        imaging::SetWriteFailureForTests([](const std::string& p) { return p.find("_02.gif") != std::string::npos; });
        w.ExtractAllFrames();
        EXPECT_TRUE(Shown("Failed to extract frame 2 to file.\r\nOperation aborted."));
        EXPECT_FALSE(Shown("Saved individual files in " + out + "\r\n"));
        EXPECT_TRUE(fs::exists(out + "/Untitled_01.gif"));
        EXPECT_FALSE(fs::exists(out + "/Untitled_02.gif"));
        EXPECT_FALSE(fs::exists(out + "/Untitled_03.gif"));
        // The aborted run must undo its busy state just as the finished one does. With WindowBusy
        // left set, later clicks on the panel would do nothing.
        EXPECT_EQ(w.WindowBusy, 0);
        EXPECT_TRUE(w.lblFileSpec.Visible());
        imaging::SetWriteFailureForTests(nullptr);
        // Declined: nothing is written and the folder is not taken.
        fs::remove_all(out);
        fs::create_directory(out);
        // A marker value that differs from what the dialog returns, so the check below notices if
        // the folder is taken over in spite of the refusal.
        w.ExtractFolder = "/elsewhere";
        answer = [](const std::string&) { return forms::vbNo; };
        w.ExtractAllFrames();
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_EQ(w.ExtractFolder, "/elsewhere");
        // The answer goes back to Yes before the body ends, because closing the window afterwards
        // asks a question of its own.
        answer = [](const std::string&) { return forms::vbYes; };
    });
}

TEST_F(MainPanelTest, TwelveFramesAreNumberedWithTwoDigits) {
    const std::string path = Write("twelve.gif", anim_test::Frames(12, 8, 6));
    const std::string out = work.dir + "out";
    fs::create_directory(out);
    dialog = [&](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Folder = out;
        return a;
    };
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path);
        w.DisplayTitle = path;
        // Both extractions write into the same folder. The _diff_ part of the second set of names
        // keeps them from overwriting the first.
        w.ExtractAllFrames();
        w.ExtractFrameDiffs();
    });
    // The names straddle the step from one digit to two: 09 needs the padding and 10 does not.
    for (const char* n : {"twelve_01.gif", "twelve_09.gif", "twelve_10.gif", "twelve_12.gif", "twelve_diff_01.gif",
                          "twelve_diff_12.gif"})
        EXPECT_TRUE(fs::exists(out + "/" + n)) << n;
    EXPECT_FALSE(fs::exists(out + "/twelve_1.gif"));
}

// Frame differences: frame 1 alone; a frame equal to the one before is all white; a changed
// frame keeps only what changed. A failed write stops the run and is reported, not hidden.
TEST_F(MainPanelTest, FrameDifferencesAndTheirFailedWrites) {
    GLAnim a = anim_main::Placed();
    // Position 2 lies just behind frame 2, counted from 1, so the copy becomes frame 3 and the
    // former frames 3 and 4 become 4 and 5. Passing an element of the same vector is allowed,
    // since insert has to cope with that even when it reallocates.
    a.frames.insert(a.frames.begin() + 2, a.frames[1]);  // 3 equals 2
    const std::string path = Write("diff.gif", a);
    const std::string out = work.dir + "diffs";
    fs::create_directory(out);
    dialog = [&](const forms::DialogRequest&) {
        forms::DialogAnswer d;
        d.Folder = out;
        return d;
    };
    Open(path, [&](frmOrvikGIFani& w) {
        LoadInto(w, path);
        w.DisplayTitle = path;
        w.cmdGIFaniMain[13].DoClick();
        EXPECT_TRUE(Shown("Proceed to extract frame differces to individual files?"));
        EXPECT_TRUE(Shown("Saved individual files (of frame diff) in " + out + "\r\n"));
        // The first diff in the name comes from the title diff.gif, the second is the part added
        // for frame differences.
        const auto d1 = ReadBack(out + "/diff_diff_01.gif");
        ASSERT_EQ(d1.frames.size(), 1u);
        EXPECT_EQ(d1.w, 100);
        EXPECT_EQ(Colour(d1, d1.frames[0], 50, 50), kRed);
        EXPECT_EQ(d1.frames[0].transparent, -1);
        // Frame 2 over the red frame 1: white where frame 2 is not drawn, its colours where it is.
        const auto d2 = ReadBack(out + "/diff_diff_02.gif");
        ASSERT_EQ(d2.frames.size(), 1u);
        EXPECT_EQ(Colour(d2, d2.frames[0], 50, 50), kWhite);
        EXPECT_EQ(Colour(d2, d2.frames[0], 5, 5), kGreen);
        const auto d3 = ReadBack(out + "/diff_diff_03.gif");
        // Steps of 7 sample 15 columns and 12 rows, 180 points in all. Some, such as 7, 7 and 21,
        // 14, fall inside the 20 by 10 frame at 5, 5 and the others outside, so both regions are
        // covered. ASSERT stops at the first wrong pixel instead of reporting each of them.
        for (int y = 0; y < 80; y += 7)
            for (int x = 0; x < 100; x += 7) ASSERT_EQ(Colour(d3, d3.frames[0], x, y), kWhite) << x << "," << y;
        const auto d4 = ReadBack(out + "/diff_diff_04.gif");
        EXPECT_EQ(Colour(d4, d4.frames[0], 5, 5), kMagenta);   // was green, now the painted transparent colour
        EXPECT_EQ(Colour(d4, d4.frames[0], 20, 10), kWhite);   // blue in both
        EXPECT_EQ(Colour(d4, d4.frames[0], 50, 50), kWhite);

        // The first run left a full set of files here. Unless they are removed, the checks that
        // differences 3 and 4 were not written would find the old ones.
        fs::remove_all(out);
        fs::create_directory(out);
        boxes.clear();
        imaging::SetWriteFailureForTests([](const std::string& p) { return p.find("_diff_03.gif") != std::string::npos; });
        w.ExtractFrameDiffs();
        EXPECT_TRUE(Shown("Failed to extract frame diff (for 3) to file.\r\nOperation aborted."));
        EXPECT_FALSE(Shown("Saved individual files (of frame diff) in " + out + "\r\n"));
        EXPECT_TRUE(fs::exists(out + "/diff_diff_02.gif"));
        EXPECT_FALSE(fs::exists(out + "/diff_diff_03.gif"));
        EXPECT_FALSE(fs::exists(out + "/diff_diff_04.gif"));
        EXPECT_EQ(w.WindowBusy, 0);
    });
}

// Records what the window sends to the clipboard instead of touching the desktop's. Each call
// succeeds or answers at once, so the counters show exactly how often the window cleared and set
// it.
struct FakeClipboard : imaging::ClipboardService {
    int w = 0, h = 0, sets = 0, clears = 0;
    std::vector<uint8_t> bgra;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return sets > 0; }
    bool GetImage(imaging::Picture&) override { return false; }
    bool SetImage(const uint8_t* p, int width, int height) override {
        ++sets;
        w = width;
        h = height;
        // Takes a copy, so the pixels can be examined after the call has returned. The cast comes
        // first so that the product is computed as size_t and not as int.
        bgra.assign(p, p + size_t(width) * height * 4);
        return true;
    }
    bool Clear() override {
        ++clears;
        return true;
    }
    // Pixels are stored as blue, green, red, alpha, so the first three bytes are turned round and
    // alpha is ignored. In an image 20 wide, pixel 5, 5 starts at byte (5 * 20 + 5) * 4 = 420.
    // There is no range check: an image must have been set and the position must lie within it.
    RGB At(int x, int y) const {
        const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
        return RGB{p[2], p[1], p[0]};
    }
};

TEST_F(MainPanelTest, CopyToClipboardAtFrameSizeWithTheTransparentColourPainted) {
    FakeClipboard fake;
    // The fake is a local object while the clipboard pointer is global, so the previous service
    // has to be put back before this function ends. Otherwise the pointer would refer to a
    // destroyed object.
    imaging::ClipboardService* saved = imaging::Clipboard();
    imaging::SetClipboard(&fake);
    WithPlaced(
        [&](frmOrvikGIFani& w) {
            w.cmdGIFaniMain[12].DoClick();
            EXPECT_EQ(fake.clears, 1);
            ASSERT_EQ(fake.sets, 1);
            // The copy has the frame's own 20 by 10 although the uniform size box is not unticked
            // here, so that box does not govern the clipboard.
            EXPECT_EQ(fake.w, 20);
            EXPECT_EQ(fake.h, 10);
            EXPECT_EQ(fake.At(0, 0), kMagenta);
            EXPECT_EQ(fake.At(5, 5), kBlue);
            EXPECT_TRUE(boxes.empty());
        },
        3);
    // Without a clipboard nothing is reported either.
    imaging::SetClipboard(nullptr);
    // (Closing the window afterwards asks its own question.)
    WithPlaced([&](frmOrvikGIFani& w) {
        w.CopyFrameToClipboard();
        EXPECT_TRUE(boxes.empty());
    });
    imaging::SetClipboard(saved);
}

// The page names the GIF by its full path, escaped, and the desktop's opener gets the page as an
// encoded file URL; without an opener the "Cannot not find associated browser" box shows.
TEST_F(MainPanelTest, BrowserPreviewPageAndOpener) {
    // The folder name holds a space and characters with a meaning in URLs or HTML: an unescaped #
    // would cut the address off at a fragment, and < or & would upset the page's markup.
    const std::string temp = work.dir + "tmp dir #1&<x>/";
    fs::create_directories(temp);
    basOrvikMain::TempFolder = temp;
    std::vector<std::string> opened;
    // The opener reads this by reference, so changing it later makes the same hook report failure.
    bool opens = true;
    win::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return opens;
    });
    WithPlaced([&](frmOrvikGIFani& w) {
        w.cmdGIFaniMain[14].DoClick();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(boxes.empty());
        // Written out by hand, so the window's encoding is compared with known text: space becomes
        // %20, # becomes %23, & becomes %26, < becomes %3C and > becomes %3E. The work folder goes
        // in as it is, so the comparison holds only while its own path needs no escaping.
        std::string encodedDir = work.dir + "tmp%20dir%20%231%26%3Cx%3E/";
        EXPECT_EQ(opened[0], "file://" + encodedDir + "tmpAnimateInBrs.htm");
        EXPECT_EQ(ReadText(temp + "tmpAnimateInBrs.htm"),
                  "<HTML><BODY>\r\n"
                  "<table width='100%', height='100%'>\r\n"
                  "<TR><TD  align='middle'  Valign='middle'>\r\n"
                  "<IMG SRC=\"" + encodedDir + "tmpIEBrsShow.gif\"  border=0>\r\n"
                  "</TD></TR>\r\n"
                  "</table>\r\n"
                  "</BODY></HTML>\r\n");
        const auto a = ReadBack(temp + "tmpIEBrsShow.gif");
        // The browser gets the whole animation and not just the selected frame, in a temporary
        // file that carries no comment.
        EXPECT_EQ(a.frames.size(), 4u);
        EXPECT_EQ(a.comment, "");

        opens = false;
        w.AnimateInBrowser();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Cannot not find associated browser");
        EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbExclamation);
        EXPECT_TRUE(fs::exists(temp + "tmpAnimateInBrs.htm"));
    });
    // An animation that cannot be written for the browser.
    basOrvikMain::TempFolder = work.dir + "no-such-folder/";
    opened.clear();
    boxes.clear();
    WithPlaced([&](frmOrvikGIFani& w) {
        // Points the temporary GIF into a folder that does not exist, so writing it fails. The run
        // has to stop there: the opener must not be asked to show a page without a picture.
        w.BrowserGIFPath = work.dir + "no-such-folder/tmpIEBrsShow.gif";
        w.AnimateInBrowser();
        EXPECT_TRUE(Shown("Failed to obtain temp file."));
        EXPECT_TRUE(opened.empty());
    });
}

// The desktop's opener gets the page; when it says it could not open it (its exit code), the
// "Cannot not find associated browser" box shows once the answer has come; a missing opener
// brings it at once.
TEST_F(MainPanelTest, BrowserPreviewHearsTheOpenersAnswer) {
    const struct {
        std::optional<int> exitCode;  // none: no opener
        bool box;
    } cases[] = {{3, true}, {4, true}, {0, false}, {std::nullopt, true}};
    for (const auto& c : cases) {
        // Each case gets a fresh opener, so the requests and answers of one case cannot be taken
        // for those of the next.
        testutil::StandInOpener opener;
        // Without a call to Make there is no opener to be found, which is the last case of the
        // table.
        if (c.exitCode) opener.Make(*c.exitCode);
        const std::string what = c.exitCode ? "exit " + std::to_string(*c.exitCode) : "no opener";
        boxes.clear();
        WithPlaced([&](frmOrvikGIFani& w) {
            w.cmdGIFaniMain[14].DoClick();
            // The expected address uses the platform's own encoder, as this test is about the
            // answer; the escaping itself is spelled out in the test above.
            const std::string page = "file://" + win::PercentEncodePath(w.BrowserPagePath);
            if (c.exitCode) {
                // Has to come before the boxes are counted. The click returns before the opener's
                // exit code is known, so counting straight away would find no box even for a
                // failing opener.
                EXPECT_TRUE(opener.EndHeard()) << what;  // its answer comes from the event loop
                EXPECT_EQ(opener.Asked(), std::vector<std::string>{page}) << what;
            }
            // ASSERT and not EXPECT, because the lines below read boxes[0], which does not exist
            // if the list is empty.
            ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << what;
            if (c.box) {
                EXPECT_EQ(boxes[0].prompt, "Cannot not find associated browser") << what;
                EXPECT_EQ(boxes[0].title, frmOrvikGIFani::BoxTitle) << what;
                EXPECT_EQ(boxes[0].flags, forms::vbExclamation) << what;
            }
        });
    }
}

TEST_F(MainPanelTest, SelectAndExitHandsTheFrameBack) {
    WithPlaced(
        [&](frmOrvikGIFani& w) {
            w.ckbAtFullFrameSize.SetValue(0);
            w.cmdGIFaniMain[0].DoClick();
            EXPECT_TRUE(Shown("Load current frame to program main screen and end Voruzeve GIF session?"));
            // The window has unloaded itself within the click, while the body is still running, so
            // nothing after this line may rely on a loaded animation.
            EXPECT_FALSE(w.Loaded());
        },
        2);
    // Read after the window has gone: the result is handed over through the opening record, which
    // outlives it.
    EXPECT_EQ(opening.handedFrame, basOrvikMain::TempFolder + "tmpSelFrame.gif");
    const auto a = ReadBack(opening.handedFrame);
    ASSERT_EQ(a.frames.size(), 1u);
    EXPECT_EQ(a.w, 20);
    EXPECT_EQ(Colour(a, a.frames[0], 0, 0), kGreen);
}

TEST_F(MainPanelTest, SelectAndExitDeclinedStaysWithoutAnAnswer) {
    answer = [](const std::string&) { return forms::vbNo; };
    WithPlaced([&](frmOrvikGIFani& w) {
        w.SelectFrameAndExit();
        EXPECT_TRUE(w.Loaded());
        // The frame's path counts as the answer to whoever opened the window, so a declined
        // question must leave it empty.
        EXPECT_EQ(opening.handedFrame, "");
        answer = [](const std::string&) { return forms::vbYes; };
    });
}

// A window whose closing the user declines (the unsaved-changes question answered No).
struct StayingWindow : frmOrvikGIFani {
    // Starts as true so that the first attempt to close is refused; the test sets it to false when
    // the window may finally go.
    bool stay = true;

protected:
    // While staying, the base handler is not called at all, so its own question does not appear
    // and the refusal is certain. Otherwise the decision passes to the base unchanged.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        if (stay) Cancel = 1;
        else frmOrvikGIFani::Form_QueryUnload(Cancel, UnloadMode);
    }
};

TEST_F(MainPanelTest, DeclinedUnloadAfterSelectLeavesNoStaleAnswer) {
    const std::string path = Write("placed.gif", anim_main::Placed());
    // Declared before the window, which keeps a pointer to it. Locals are destroyed in reverse
    // order, so the record is still there when the window goes.
    AnimationOpening asked{.path = path};
    StayingWindow w;
    w.Opening = &asked;
    // This test does by hand what Open does for the others, because it needs the derived window.
    // The opening record must be attached first, and the unload at the end is up to the test as
    // well.
    w.Load();
    LoadInto(w, path, 2);
    w.AnimationChanged = -1;  // no selection question; the unload's question decides
    w.SelectFrameAndExit();
    EXPECT_TRUE(w.Loaded());
    EXPECT_FALSE(Shown("Load current frame to program main screen and end Voruzeve GIF session?"));
    // The window stayed, so no frame may be left in the record, or the opener would later take it
    // for the result of the session. The path it was opened with must survive untouched.
    EXPECT_EQ(asked.handedFrame, "");
    EXPECT_EQ(asked.path, path);
    // Closing succeeds only now, with the refusal lifted and the changed mark cleared.
    w.stay = false;
    w.AnimationChanged = 0;
    forms::Unload(w);
}

TEST_F(MainPanelTest, WithoutFramesOnlySaveActs) {
    int later = 0;
    std::list<testutil::ScopedNamedWindow> standIns;
    for (const char* name : {"frmOrvikGIFaniAnimateLargeScn", "frmOrvikGIFaniSupImpOrAddBkgd", "frmOrvikGIFaniChangeBPP",
                             "frmOrvikGIFaniEditPalette", "frmOrvikGIFaniEditImage"})
        standIns.emplace_back(name, [&] { ++later; });
    std::vector<forms::DialogRequest> asked;
    dialog = [&](const forms::DialogRequest& r) {
        asked.push_back(r);
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    };
    WithPlaced([&](frmOrvikGIFani& w) {
        // The GIF object and the window's separately kept frame count are both emptied, so that
        // neither one still reports frames.
        w.cGIF->ClearUp();
        w.FrameCountCache = 0;
        boxes.clear();
        // Button 18 is Save to file, the one that acts without frames. Buttons 0 and 19 are
        // clicked too, although their tips speak of leaving the session, and the window still has
        // to be loaded afterwards.
        for (int i = 0; i < 20; ++i)
            if (i != 18) w.cmdGIFaniMain[i].DoClick();
        EXPECT_TRUE(w.Loaded());
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(later, 0);
        // Busy: nothing at all.
        LoadInto(w, w.CurrentFilePath);
        // The frames were loaded again first, so the silence that follows can only come from the
        // busy flag. Button 0 would otherwise ask its question and button 15 would open the larger
        // player.
        w.WindowBusy = -1;
        w.cmdGIFaniMain[0].DoClick();
        w.cmdGIFaniMain[15].DoClick();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(later, 0);
        w.WindowBusy = 0;
        // The larger-screen player is a window shown by name.
        w.cmdGIFaniMain[15].DoClick();
        EXPECT_EQ(later, 1);
    });
}

}  // namespace

}  // namespace test_animation_main
