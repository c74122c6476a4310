// The minimise-file-size panel: each option on a fixture, the result saved and read back by
// giflib with the same picture in fewer bytes; the questions, Undo, Close and re-entry.
#include "tests/animation/panels_fixture.h"

namespace test_animation_minimize {

namespace {

using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::OperationPanelTest;
using anim_test::RGB;

using MinimizePanel = OperationPanelTest;

// The expected texts are spelled out in full, because the tests compare prompts exactly, down to
// the double spaces.
constexpr const char* kProceedQuestion = "Proceed to minimize file size per options selected?";
// Shown in place of the plain question when the duplicates box is ticked, not in addition to it,
// so a run still raises one question.
constexpr const char* kDuplicateQuestion =
    "You have selected Remove Duplicate Palette Entries If Any.  Please be reminded that in an extremely rare case "
    "the duplicate entries if any may include the transparent color. If you have such a sloppy file, it is advisable "
    "to modify the non-transparent color entry through View/Edit Palette function instead.\r\n\r\nProceed still?";

// The colour of every pixel of every frame, and of the opaque ones only (cropping moves
// frames, so those are compared as sequences).
std::vector<RGB> PixelColours(const GLAnim& a, size_t n, bool opaqueOnly) {
    // Handles the single frame n, which callers must keep below the frame count because nothing
    // checks it here.
    const GLFrame& f = a.frames[n];
    // A frame's own table wins over the global one, as in the GIF format, so the comparison still
    // holds when an option moves the colours from one to the other.
    const std::vector<RGB>& table = f.local.empty() ? a.global : f.local;
    std::vector<RGB> out;
    for (uint8_t p : f.px) {
        if (opaqueOnly && int(p) == f.transparent) continue;
        // A pixel that points past the end of its table becomes the odd colour 1, 2, 3 instead of
        // reading out of bounds. A result with a table cut too short then normally shows up as a
        // colour mismatch.
        out.push_back(p < table.size() ? table[p] : RGB{1, 2, 3});
    }
    return out;
}

// Builds the thousands grouping the size line uses, for sizes of zero or more. Working from the
// right keeps the remaining positions valid: 1234567 becomes 1234,567 and then 1,234,567, while
// 999 gets no comma.
std::string Grouped(int64_t n) {
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(size_t(i), ",");
    return s;
}

// Fixtures.
GLAnim UnusedEntries() { return anim_test::Frames(3, 40, 30); }  // uses entries 0, 1, 2 and 15 of 16
// Entries 8 to 15 repeat entries 0 to 7, and the pixels run through all 16 indices. The merge
// therefore has to rewrite pixels as well as find the twins; no entry is merely unused.
GLAnim DuplicateEntries() {
    GLAnim a = anim_test::Frames(2, 40, 30);
    for (int i = 8; i < 16; ++i) a.global[size_t(i)] = a.global[size_t(i - 8)];
    for (GLFrame& f : a.frames)
        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t(i % 16);
    return a;
}
// Each frame has a transparent border 6 pixels wide at the left and right and 4 high at the top
// and bottom. The opaque part covers columns 6 to 33 and rows 4 to 25, which is 28 by 22, and uses
// indices 1 to 5 so that it never meets the transparent index 0.
GLAnim Transparent() {
    GLAnim a = anim_test::Frames(3, 40, 30);
    for (GLFrame& f : a.frames) {
        f.disposal = 1;
        f.transparent = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                f.px[size_t(y) * 40 + x] = (x < 6 || y < 4 || x >= 34 || y >= 26) ? 0 : uint8_t(1 + (x + y) % 5);
    }
    return a;
}
GLAnim Interlaced() {
    GLAnim a = anim_test::Frames(3, 40, 30);
    for (GLFrame& f : a.frames) f.interlace = true;
    return a;
}
// The comment is long enough for its removal to show clearly in the file length.
GLAnim Commented() {
    GLAnim a = anim_test::Frames(2, 40, 30);
    a.comment = std::string(200, 'c');
    return a;
}

// One row of the option table. The option is a pointer to member, so a row can be written before
// any window exists and is applied to the window of the moment with w.*c.option.
struct OptionCase {
    const char* name;
    GLAnim (*fixture)();
    forms::CheckBox frmOrvikGIFani::*option;
    bool smaller;  // interlacing changes the row order only, not necessarily the size
    // Runs after the checks shared by all options and looks at what this option alone should have
    // done to the file.
    std::function<void(const GLAnim& before, const GLAnim& after)> check;
};

// The test ticks one option per row, so an effect seen in the result belongs to that option. The
// name also serves as the file name of the fixture.
const OptionCase kOptions[] = {
    {"local to global", [] { return anim_test::LocalFrames(3); }, &frmOrvikGIFani::ckbLocalToGlobalPalette, true,
     [](const GLAnim&, const GLAnim& after) {
         // The merged table must exist and hold at most 8 colours, and no frame may keep a table
         // of its own.
         EXPECT_FALSE(after.global.empty());
         EXPECT_LE(after.global.size(), 8u);
         for (const GLFrame& f : after.frames) EXPECT_TRUE(f.local.empty());
     }},
    {"unused entries", UnusedEntries, &frmOrvikGIFani::ckbRemoveUnusedPalette, true,
     [](const GLAnim&, const GLAnim& after) { EXPECT_EQ(after.global.size(), 4u); }},
    {"duplicate entries", DuplicateEntries, &frmOrvikGIFani::ckbRemoveDuplicateEntries, true,
     // Twins are merged onto the first of them; dropping the freed entries is the unused option's.
     [](const GLAnim&, const GLAnim& after) {
         // A pixel that was 8 must now be 0, and one that was 13 must be 5. An index of 8 or more
         // means that a pixel was left on the second copy.
         for (const GLFrame& f : after.frames)
             for (uint8_t p : f.px) ASSERT_LT(p, 8);
     }},
    {"slack transparent areas", Transparent, &frmOrvikGIFani::ckbRemoveSlackTransparentAreas, true,
     [](const GLAnim&, const GLAnim& after) {
         for (const GLFrame& f : after.frames) {
             // 34 less 6 columns and 26 less 4 rows: the crop must take the whole border and
             // nothing of the picture.
             EXPECT_EQ(f.w, 28);
             EXPECT_EQ(f.h, 22);
         }
         EXPECT_LE(after.w, 40);
     }},
    {"interlace", Interlaced, &frmOrvikGIFani::ckbRemoveInterlace, false,
     [](const GLAnim&, const GLAnim& after) {
         for (const GLFrame& f : after.frames) EXPECT_FALSE(f.interlace);
     }},
    {"comment", Commented, &frmOrvikGIFani::ckbRemoveComments, true,
     [](const GLAnim& before, const GLAnim& after) {
         // Proves that the comment really reached the first file; otherwise finding none in the
         // second would show nothing.
         EXPECT_EQ(before.comment, std::string(200, 'c'));
         EXPECT_TRUE(after.comment.empty());
     }},
};

// Runs the same steps for each option: load, save a reference copy, tick the one box, proceed,
// save again, then compare the two copies as giflib reads them.
TEST_F(MinimizePanel, EachOptionKeepsThePictureInAFileGiflibReadsAndThatIsSmaller) {
    for (const OptionCase& c : kOptions) {
        SCOPED_TRACE(c.name);
        // The recorded messages outlive a single window, so without this the counts below would
        // include those of the previous option.
        boxes.clear();
        const std::string path = Write(std::string(c.name) + ".gif", c.fixture());
        // A failed ASSERT inside this lambda leaves only the lambda, and the loop still goes on to
        // the next option.
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            clsGIF& g = *w.cGIF;
            // Both files come from the same Save with the same kind of arguments, so a difference
            // in length is due to the option and not to another program having written the
            // fixture.
            const std::string beforePath = work.dir + "before.gif", afterPath = work.dir + "after.gif";
            ASSERT_TRUE(g.Save(beforePath, 0, g.CommentText()));
            OpenMinimize(w);
            EXPECT_TRUE((w.*c.option).Enabled());
            (w.*c.option).SetValue(forms::vbChecked);
            // Button 0 is Proceed, 3 is Undo and 4 is Close throughout these tests.
            w.cmdMinimize[0].DoClick();
            // Must stop here when no message came, since the next lines read boxes[0].
            ASSERT_GE(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, c.option == &frmOrvikGIFani::ckbRemoveDuplicateEntries ? kDuplicateQuestion
                                                                                              : kProceedQuestion);
            EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
            EXPECT_EQ(boxes[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
            EXPECT_EQ(boxes.size(), 1u);

            ASSERT_TRUE(g.Save(afterPath, 0, g.CommentText()));
            GLAnim before, after;
            ASSERT_TRUE(giffx::ReadWithGiflib(beforePath, before));
            ASSERT_TRUE(giffx::ReadWithGiflib(afterPath, after));
            // Equal counts are required before the loop, which uses one index for both lists of
            // frames.
            ASSERT_EQ(after.frames.size(), before.frames.size());
            for (size_t n = 0; n < after.frames.size(); ++n) {
                // Opaque pixels are compared in reading order. Cutting off a transparent border
                // removes no opaque pixel and leaves their order alone, so the same test serves
                // the cropped frames and the others.
                EXPECT_EQ(PixelColours(after, n, true), PixelColours(before, n, true)) << "frame " << n + 1;
                EXPECT_EQ(after.frames[n].delay, before.frames[n].delay);
            }
            c.check(before, after);
            if (c.smaller) {
                EXPECT_LT(win::FileLength(afterPath), win::FileLength(beforePath));
            }

            // The size line: the size known before, and the result measured without a comment.
            const std::string scratch = work.dir + "measure.gif";
            // The comment is left out here to match how the panel measures its result, whereas
            // after.gif above was saved with whatever comment the animation still had.
            ASSERT_TRUE(g.Save(scratch, 0, ""));
            // The first figure is the length of the file that was opened, not of before.gif, which
            // the test wrote itself and which may differ.
            EXPECT_EQ(w.lblMinimizedFileSize.Caption(), "Orig file size:  " + Grouped(win::FileLength(path)) +
                                                            "       New:  " + Grouped(win::FileLength(scratch)) +
                                                            " bytes");
            // The panel must not leave its work file behind in the folder.
            EXPECT_FALSE(basOrvikMain::FileExists(work.dir + "GIFaniMin.tmp"));
            // After a run Proceed is off and Undo is on, so a second run has to go through Undo or
            // a reopened panel. The flags follow the convention of -1 for true and 0 for false.
            EXPECT_FALSE(w.cmdMinimize[0].Enabled());
            EXPECT_TRUE(w.cmdMinimize[3].Enabled());
            EXPECT_EQ(w.PanelChangesPending, -1);
            EXPECT_EQ(w.WindowBusy, 0);
            // The test leaves the panel without Undo or Close, so it clears the pending flag
            // itself.
            w.PanelChangesPending = 0;
        });
    }
}

// Three boxes are enabled for all four files; the other three depend on whether the file has local
// tables, interlaced frames or transparency. Each row turns on at most one of these, so a box
// wired to the wrong condition shows up.
TEST_F(MinimizePanel, OnlyTheOptionsThatCanActAreEnabled) {
    struct Case {
        const char* name;
        GLAnim (*fixture)();
        bool local, interlace, transparent;
    };
    const Case cases[] = {
        {"plain", UnusedEntries, false, false, false},
        {"local", [] { return anim_test::LocalFrames(2); }, true, false, false},
        {"interlaced", Interlaced, false, true, false},
        {"transparent", Transparent, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".gif", c.fixture());
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            OpenMinimize(w);
            EXPECT_TRUE(w.ckbRemoveUnusedPalette.Enabled());
            EXPECT_TRUE(w.ckbRemoveDuplicateEntries.Enabled());
            EXPECT_TRUE(w.ckbRemoveComments.Enabled());
            EXPECT_EQ(w.ckbLocalToGlobalPalette.Enabled(), c.local);
            EXPECT_EQ(w.ckbRemoveInterlace.Enabled(), c.interlace);
            EXPECT_EQ(w.ckbRemoveSlackTransparentAreas.Enabled(), c.transparent);
            EXPECT_TRUE(w.cmdMinimize[0].Enabled());
            // Nothing has been done yet, so there is nothing to undo.
            EXPECT_FALSE(w.cmdMinimize[3].Enabled());
            EXPECT_EQ(w.cmdMinimize[0].Caption(), "Proceed");
            EXPECT_EQ(w.ckbLocalToGlobalPalette.Caption(),
                      "Change from local to global palette  (&& remove unused / duplicate entries if any)");
        });
    }
}

TEST_F(MinimizePanel, NoOptionAndTheDuplicateReminder) {
    const std::string path = Write("q.gif", DuplicateEntries());
    answer = [](const std::string&) { return forms::vbNo; };
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenMinimize(w);
        // Drops whatever loading and opening the panel may have reported, so that the counts refer
        // to the clicks below.
        boxes.clear();
        w.cmdMinimize[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        // With no box ticked the click ends in this notice and never gets as far as a question.
        EXPECT_EQ(boxes[0].prompt, "No minimizing option selected yet.\r\n\r\n");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
        w.ckbRemoveDuplicateEntries.SetValue(forms::vbChecked);
        w.cmdMinimize[0].DoClick();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt, kDuplicateQuestion);
        // No: nothing changed.
        EXPECT_EQ(w.cGIF->GlobalPaletteEntries(), 16);
        // All 16 entries are still there, and Proceed stays available for another try.
        EXPECT_TRUE(w.cmdMinimize[0].Enabled());
        EXPECT_EQ(w.PanelChangesPending, 0);
    });
}

TEST_F(MinimizePanel, LocalTablesTickedWithDuplicatesEndOnOneGlobalTable) {
    // The file starts with three local tables and ends with one global table, even though the
    // duplicates box is ticked in the same run.
    const std::string path = Write("local.gif", anim_test::LocalFrames(3));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenMinimize(w);
        w.ckbLocalToGlobalPalette.SetValue(forms::vbChecked);
        w.ckbRemoveDuplicateEntries.SetValue(forms::vbChecked);
        w.cmdMinimize[0].DoClick();
        clsGIF& g = *w.cGIF;
        ASSERT_TRUE(g.GlobalPaletteExists());
        // The clsGIF methods count frames from 1, unlike the zero-based frames vector of GLAnim.
        for (int f = 1; f <= 3; ++f) EXPECT_FALSE(g.LocalPaletteUsed(f));
        // Searching backwards from position 0 tests for a prefix; the sizes themselves are not
        // checked here.
        EXPECT_EQ(w.lblMinimizedFileSize.Caption().rfind("Orig file size:  ", 0), 0u);
    });
}

// Local tables that cannot merge: the message in the middle of the work, and every click that
// arrives while it is up is ignored.
TEST_F(MinimizePanel, ClicksDuringTheWorkAreIgnored) {
    // Two frames of 16 by 16 pixels, each using all 256 entries of its own table. Together they
    // need 512 colours, twice what one GIF table can hold, so one frame is converted and the other
    // must stay local.
    GLAnim a;
    a.w = a.h = 16;
    a.loops = 0;
    for (int k = 0; k < 2; ++k) {
        GLFrame f;
        f.w = f.h = 16;
        f.delay = 5;
        for (int i = 0; i < 256; ++i) {
            f.px.push_back(uint8_t(i));
            // Red differs within a frame, and green is 1 in the first frame and 101 in the second,
            // so the two tables share no colour.
            f.local.push_back(RGB{uint8_t(i), uint8_t(k * 100 + 1), uint8_t(255 - i)});
        }
        a.frames.push_back(f);
    }
    const std::string path = Write("wide.gif", a);
    // Stays null until the window is open, because the answer callback may be asked something
    // before that.
    frmOrvikGIFani* window = nullptr;
    int reentries = 0;
    answer = [&](const std::string& prompt) {
        // Reacts only to the message raised in the middle of the work, recognised by how it
        // starts; the earlier question is simply answered with yes.
        if (prompt.rfind("Converted ", 0) == 0 && window) {
            ++reentries;
            EXPECT_EQ(window->WindowBusy, -1);
            // Tries Proceed, Undo, Close and a check box while the work is still on the stack.
            for (int i : {0, 3, 4}) window->cmdMinimize[i].DoClick();
            window->ckbRemoveComments.DoClick();
        }
        return forms::vbYes;
    };
    Open(path, [&](frmOrvikGIFani& w) {
        window = &w;
        Load(w, path);
        OpenMinimize(w);
        // Opening the panel writes the backup that Undo reads, so its presence later tells whether
        // Close has run.
        ASSERT_TRUE(basOrvikMain::FileExists(w.RestoreFilePath));
        w.ckbLocalToGlobalPalette.SetValue(forms::vbChecked);
        boxes.clear();
        w.cmdMinimize[0].DoClick();
        EXPECT_EQ(reentries, 1);
        // Exactly the question and the conversion message. A nested Proceed that got through would
        // have added more.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].prompt, kProceedQuestion);
        EXPECT_EQ(boxes[1].prompt,
                  "Converted 1 frames only, out of 2 local frames (as colors involved exceed 256).\r\n(You might wish "
                  "to run Optimize/Change BPP function)");
        // The Close that came in did not run: the backup is still there and the result not committed.
        EXPECT_TRUE(basOrvikMain::FileExists(w.RestoreFilePath));
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_EQ(w.PanelChangesPending, -1);
        EXPECT_TRUE(w.cmdMinimize[3].Enabled());
        EXPECT_FALSE(w.cmdMinimize[0].Enabled());
        EXPECT_EQ(w.WindowBusy, 0);
        // After the work the buttons answer again.
        w.cmdMinimize[4].DoClick();
        // Close now runs in full: it removes the backup and marks the animation as changed.
        EXPECT_FALSE(basOrvikMain::FileExists(w.RestoreFilePath));
        EXPECT_EQ(w.AnimationChanged, -1);
        w.AnimationChanged = 0;
        // The callback still holds this variable by reference, and the window does not outlast the
        // lambda, so a later message must not find the old pointer.
        window = nullptr;
    });
}

TEST_F(MinimizePanel, UndoReturnsToTheOpeningStateAndCloseCommits) {
    const std::string path = Write("undo.gif", UnusedEntries());
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenMinimize(w);
        w.ckbRemoveUnusedPalette.SetValue(forms::vbChecked);
        w.cmdMinimize[0].DoClick();
        // Four of the 16 entries are in use, which gives Undo a visible difference to reverse.
        EXPECT_EQ(w.cGIF->GlobalPaletteEntries(), 4);
        // The progress bar gives the status bar back to the title afterwards.
        EXPECT_TRUE(w.picProgressContainer.Visible());
        EXPECT_TRUE(w.lblFileSpec.Visible());
        EXPECT_FALSE(w.picProgress.Visible());
        // Switched on by hand so that the check further down can see the panel's Undo switch it
        // off.
        w.cmdPaletteBrightenDarken[2].SetEnabled(true);
        w.cmdMinimize[3].DoClick();
        EXPECT_EQ(w.cGIF->GlobalPaletteEntries(), 16);
        EXPECT_FALSE(w.cmdMinimize[3].Enabled());
        EXPECT_TRUE(w.cmdMinimize[0].Enabled());
        // Undo also resets the panel itself: the tick and the size line go, as if it had just been
        // opened.
        EXPECT_EQ(w.ckbRemoveUnusedPalette.Value(), forms::vbUnchecked);
        EXPECT_EQ(w.lblMinimizedFileSize.Caption(), "");
        EXPECT_EQ(w.PanelChangesPending, 0);
        EXPECT_FALSE(w.cmdPaletteBrightenDarken[2].Enabled());

        // Close after an undo commits nothing.
        const std::string size = w.FileSizeText;
        w.cmdMinimize[4].DoClick();
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_EQ(w.FileSizeText, size);
        // The backup is removed on Close even when there was nothing to commit.
        EXPECT_FALSE(basOrvikMain::FileExists(w.RestoreFilePath));

        // Close after a Proceed commits.
        OpenMinimize(w);
        w.ckbRemoveInterlace.SetValue(forms::vbChecked);
        w.ckbRemoveComments.SetValue(forms::vbChecked);
        w.cmdMinimize[0].DoClick();
        w.cmdMinimize[4].DoClick();
        // The fixture itself adds neither interlacing nor a comment, yet having gone through
        // Proceed is enough for Close to mark the animation as changed.
        EXPECT_EQ(w.AnimationChanged, -1);
        EXPECT_EQ(w.PanelChangesPending, 0);
        EXPECT_EQ(w.PaletteChangesPending, 0);
        w.AnimationChanged = 0;
    });
}

TEST_F(MinimizePanel, UndoWithTheBackupGoneWarnsAndKeepsTheResult) {
    const std::string path = Write("gone.gif", UnusedEntries());
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        OpenMinimize(w);
        w.ckbRemoveUnusedPalette.SetValue(forms::vbChecked);
        w.cmdMinimize[0].DoClick();
        // Removed after Proceed, so the work itself runs normally and only Undo finds its source
        // missing.
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        boxes.clear();
        w.cmdMinimize[3].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Temporary file for restore missing.");
        EXPECT_EQ(boxes[0].flags, forms::vbExclamation);
        // Undo is switched off although it restored nothing, and the palette stays at the 4
        // entries of the minimised result.
        EXPECT_FALSE(w.cmdMinimize[3].Enabled());
        EXPECT_EQ(w.cGIF->GlobalPaletteEntries(), 4);
        w.PanelChangesPending = 0;
    });
}

}  // namespace

}  // namespace test_animation_minimize
