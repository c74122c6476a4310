// The colour-depth dialog on fixture animations: the hand-over of the work file, the change in
// both branches with its messages, the size line, Restore and its failure, and Close; results read
// back by giflib.
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"
#include "tests/animation/tools/tools_fixture.h"
#include "tests/test_util/files.h"

#include <set>

namespace test_tools_changebpp {

using namespace tools_fx;

struct ChangeBPPTest : ToolsTest {
    std::string workFile;
    clsGIF editorGIF;  // the animation window's animation, for the "Old" palette

    // Writes the animation as the window's work file and hands it over with frame and film position.
    WorkFileRequest request;
    void HandOver(const GLAnim& a, int16_t frame = 1, int16_t film = 0) {
        workFile = Write("tmpChangeBPP.tmp", a);
        ASSERT_EQ(editorGIF.LoadFromGIFFile(workFile), 0);
        request = WorkFileRequest{.workFile = workFile, .frame = frame, .filmPosition = film, .changed = true};
    }
    void Run(const std::function<void(frmOrvikGIFaniChangeBPP&)>& check) {
        frmOrvikGIFaniChangeBPP& d = forms::Default<frmOrvikGIFaniChangeBPP>();
        d.EditorGIF = &editorGIF;
        d.Request = &request;
        ShowDriven<frmOrvikGIFaniChangeBPP>(d, check);
        if (d.Loaded()) d.Unload(forms::vbFormControlMenu);
        d.Request = nullptr;
    }
    static std::vector<std::string> Lines(forms::ComboBox& c) {
        std::vector<std::string> v;
        for (int i = 0; i < c.ListCount(); ++i) v.push_back(c.List(i));
        return v;
    }
};

TEST_F(ChangeBPPTest, PerFrameChangeGivesEveryFrameItsOwnReducedPaletteAndCloseHandsItBack) {
    GLAnim a = LocalFrames(3);
    a.frames[1].local.clear();  // frame 2 on a global table of 64
    a.global = Spread(64, 9);
    a.comment = "kept comment";
    HandOver(a, 2, 0);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        EXPECT_FALSE(request.changed);
        EXPECT_FALSE(request.paletteEdited);
        EXPECT_EQ(d.cboFrame.ListIndex(), 1);
        EXPECT_EQ(d.lblCurrentFrameCount.Caption(), "Current Total:  3");
        EXPECT_EQ(Lines(d.cboFrameData[0]),
                  (std::vector<std::string>{"1    Local - 64    (As 6-BPP  64 entries)",
                                            "2    Global - 64    (As 6-BPP  64 entries)",
                                            "3    Local - 64    (As 6-BPP  64 entries)"}));
        EXPECT_EQ(d.cboFrameData[1].ListCount(), 0);
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cboBPP.SetListIndex(4);  // 16 colours
        d.cmdChangeBPP.DoClick();
        EXPECT_TRUE(Shown("Proceed to change BPP to 4"));
        for (const std::string& l : Lines(d.cboFrameData[0])) EXPECT_NE(l.find("Local - 16"), std::string::npos) << l;
        EXPECT_EQ(d.cboFrameData[1].ListCount(), 3);
        EXPECT_FALSE(d.WorkGIF->GlobalPaletteExists());
        EXPECT_FALSE(d.cmdChangeBPP.Enabled());
        EXPECT_TRUE(d.cmdOperation[4].Enabled());
        EXPECT_EQ(d.lblNewFileSize.Caption().rfind("Orig file size:  ", 0), 0u);
        // The scratch file of the size comparison is gone.
        EXPECT_FALSE(fs::exists(work.dir + "tmpChangeBPPLocal.tmp"));
        d.cmdOperation[5].DoClick();
    });
    EXPECT_TRUE(request.changed);
    EXPECT_TRUE(fs::exists(workFile));
    const GLAnim back = Read(workFile);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_TRUE(back.global.empty());
    EXPECT_EQ(back.comment, "kept comment");
    for (const GLFrame& f : back.frames) {
        EXPECT_EQ(f.local.size(), 16u);
        EXPECT_LE(std::set<uint8_t>(f.px.begin(), f.px.end()).size(), 16u);
    }
}

TEST_F(ChangeBPPTest, GlobalizeMergesWhatFitsAndSaysWhatDoesNot) {
    // Three frames of 100 distinct colours each: together 300, more than a palette holds.
    HandOver(LocalFrames(3, 100));
    const testutil::Bytes before = testutil::ReadFile(workFile);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.cmdChangeBPP.DoClick();
        ASSERT_GE(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].prompt, "Proceed to change BPP to 8");
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        EXPECT_EQ(boxes[1].prompt,
                  "Converted 2 frames only, out of 3 local frames (as colors involved exceed 256).\r\n\r\nPlease uncheck Global.");
        EXPECT_EQ(boxes[2].prompt, "Failed to change BPP");
        EXPECT_EQ(boxes[2].title, frmOrvikGIFaniChangeBPP::BoxTitle);
        // The copy is the handed-over animation again, ready for another try.
        EXPECT_EQ(Lines(d.cboFrameData[0])[0], "1    Local - 128    (As 7-BPP  128 entries)");
        EXPECT_EQ(d.Changed, 0);
        EXPECT_TRUE(d.cmdChangeBPP.Enabled());
        EXPECT_FALSE(d.cmdOperation[4].Enabled());
        EXPECT_EQ(d.lblNewFileSize.Caption(), "");
        d.cmdOperation[5].DoClick();
    });
    // Nothing changed: no answer, and the work file (as the window wrote it) is deleted.
    EXPECT_FALSE(request.changed);
    EXPECT_FALSE(fs::exists(request.workFile));
    EXPECT_FALSE(fs::exists(workFile));
    EXPECT_FALSE(before.empty());
}

TEST_F(ChangeBPPTest, GlobalizeWithAllFramesOnTheGlobalPaletteReducesIt) {
    GLAnim a = GlobalFrames(4);
    a.global = Spread(64, 2);
    for (GLFrame& f : a.frames)
        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t(i % 64);
    a.frames[2].transparent = 5;
    HandOver(a);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.optChangeNoOfColors[1].SetValue(true);
        d.cboNoOfColors.SetListIndex(256 - 20);  // 20 colours
        d.cmdChangeBPP.DoClick();
        EXPECT_TRUE(Shown("Proceed to change no. of colors to 20"));
        for (const std::string& l : Lines(d.cboFrameData[0])) EXPECT_NE(l.find("Global - "), std::string::npos) << l;
        EXPECT_LE(d.WorkGIF->GlobalPaletteEntries(), 20);
        // The global transparent colour sits at entry 0.
        EXPECT_EQ(d.WorkGIF->FrameTransparentColorIndex(3), 0);
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.global.size(), 32u);  // 20 entries in a table of the next power of two
    for (const GLFrame& f : back.frames) {
        EXPECT_TRUE(f.local.empty());
        for (uint8_t i : f.px) EXPECT_LT(i, 20);
    }
    EXPECT_EQ(back.frames[2].transparent, 0);
}

TEST_F(ChangeBPPTest, AFrameWithOnlyItsTransparentEntryCannotBeReducedAlone) {
    GLAnim a = LocalFrames(2);
    a.frames[1].local = Spread(2, 4);
    a.frames[1].px.assign(a.frames[1].px.size(), 1);
    a.frames[1].transparent = 1;
    HandOver(a);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        // Entry 0 is unused and goes; what is left is the transparent entry alone.
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cmdChangeBPP.DoClick();
        EXPECT_TRUE(Shown("Failed to change palette entries to local."));
        EXPECT_TRUE(Shown("Failed to change BPP"));
        EXPECT_EQ(d.Changed, 0);
        EXPECT_EQ(d.WorkGIF->LocalPaletteEntries(2), 2);
        d.cmdOperation[5].DoClick();
    });
    EXPECT_FALSE(request.changed);
}

TEST_F(ChangeBPPTest, RestoreGoesBackAndAFailedRestoreLeavesNothingToHandBack) {
    HandOver(LocalFrames(2));
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cboBPP.SetListIndex(3);
        d.cmdChangeBPP.DoClick();
        ASSERT_EQ(d.Changed, -1);
        // Restore: the handed-over animation, Proceed enabled, no "Old" lines.
        d.cmdOperation[4].DoClick();
        EXPECT_EQ(d.Changed, 0);
        EXPECT_TRUE(d.cmdChangeBPP.Enabled());
        EXPECT_EQ(d.cboFrameData[1].ListCount(), 0);
        EXPECT_EQ(d.WorkGIF->LocalPaletteEntries(1), 64);
        // Change again, then the work file is damaged: the reload fails.
        d.cmdChangeBPP.DoClick();
        ASSERT_EQ(d.Changed, -1);
        testutil::WriteFile(workFile, testutil::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2});
        boxes.clear();
        d.cmdOperation[4].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt.rfind("Failed to restore. Please Close to exit\r\n", 0), 0u);
        EXPECT_EQ(d.Changed, 0);
        EXPECT_FALSE(d.cmdChangeBPP.Enabled());
        d.cmdChangeBPP.DoClick();  // disabled: nothing
        EXPECT_EQ(boxes.size(), 1u);
        d.cmdOperation[5].DoClick();
    });
    // No animation without frames is written back, and nothing is reported as changed.
    EXPECT_FALSE(request.changed);
    EXPECT_FALSE(fs::exists(request.workFile));
}

TEST_F(ChangeBPPTest, RestoreWithoutTheWorkFileSaysSo) {
    HandOver(LocalFrames(2));
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cmdChangeBPP.DoClick();
        fs::remove(workFile);
        boxes.clear();
        d.cmdOperation[4].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Backup file missing; cannot Restore.");
        EXPECT_FALSE(d.cmdOperation[4].Enabled());
        EXPECT_EQ(d.Changed, -1);  // the change stays
    });
}

TEST_F(ChangeBPPTest, TheCloseBoxAndAFailedWriteBackHandNothingBack) {
    HandOver(LocalFrames(2));
    const testutil::Bytes before = testutil::ReadFile(workFile);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cmdChangeBPP.DoClick();
        ASSERT_EQ(d.Changed, -1);
        EXPECT_TRUE(d.UserClose());
    });
    EXPECT_FALSE(request.changed);
    EXPECT_EQ(testutil::ReadFile(workFile), before);

    // The work file cannot be replaced (a folder stands in its place): the message and no answer.
    HandOver(LocalFrames(2));
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.cmdChangeBPP.DoClick();
        fs::remove(workFile);
        fs::create_directory(workFile);
        fs::create_directory(workFile + "/inside");
        boxes.clear();
        d.cmdOperation[5].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Failed to save reduction to temp file." + workFile);
    });
    EXPECT_FALSE(request.changed);
    EXPECT_FALSE(fs::is_regular_file(request.workFile));
}

TEST_F(ChangeBPPTest, AMissingOrUnreadableWorkFileClosesTheDialog) {
    request = WorkFileRequest{.workFile = work.dir + "tmpChangeBPP.tmp"};
    bool shown = false;
    Run([&](frmOrvikGIFaniChangeBPP&) { shown = true; });
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "File not found\r\n" + work.dir + "tmpChangeBPP.tmp");
    boxes.clear();
    testutil::WriteFile(request.workFile, testutil::Bytes{'G', 'I', 'F'});
    Run([&](frmOrvikGIFaniChangeBPP&) { shown = true; });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChangeBPPTest, PalettesViewShowsNewAndOldGridsWithTheirReadouts) {
    GLAnim a = GlobalFrames(6);
    a.global[0] = {255, 0, 0};
    a.global[1] = {0, 0, 255};
    HandOver(a, 3, 1);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        EXPECT_EQ(d.cboFrame.ListIndex(), 2);
        EXPECT_EQ(d.vsbFilm.Value(), 1);
        d.cmdOperation[0].DoClick();
        ASSERT_TRUE(d.PaletteViewShown());
        EXPECT_FALSE(d.cmdOperation[0].Visible());
        EXPECT_TRUE(d.cmdOperation[1].Visible());
        EXPECT_TRUE(d.Timer2.Enabled());
        EXPECT_EQ(d.lblTranspColorIndex.Caption(), "Transparent color used:  No");
        // Before a change only the new grid is drawn; the old box stays empty and shows nothing.
        EXPECT_TRUE(d.picPalette[0].HasPicture());
        EXPECT_FALSE(d.picPalette[1].HasPicture());
        const float cw = d.GridCellWidth, ch = d.GridCellHeight;
        d.picPalette[0].MouseMove.Raise(0, 0, 1.5f * cw, 0.5f * ch);
        EXPECT_EQ(d.picPalette[0].ToolTipText(), "Index  1    hFF0000     RGB(0, 0, 255)");
        d.picPalette[0].MouseMove.Raise(0, 0, 0.5f * cw, 1.5f * ch);
        EXPECT_EQ(d.picPalette[0].ToolTipText(), "Index  16     (Outside applicable palette entries) ");
        // The cell colours: entry 0 red, the cells from the count on black.
        EXPECT_EQ(d.picPalette[0].Point(cw / 2, ch / 2), 0x0000FF);
        EXPECT_EQ(d.picPalette[0].Point(cw / 2, 1.5 * ch), 0);
        // A click on the image selects the entry under it (the border is index 15).
        d.picDisp_MouseUp(forms::vbLeftButton, 0, 0, 0);
        EXPECT_EQ(d.shpSelect.Left(), forms::PixelsToTwips(15 * d.GridCellWidth));
        d.ckbGlobalize.SetValue(forms::vbChecked);
        d.cboBPP.SetListIndex(4);
        d.cmdChangeBPP.DoClick();
        ASSERT_EQ(d.Changed, -1);
        EXPECT_TRUE(d.picPalette[1].HasPicture());
        // The old grid is the window's palette: red at entry 0.
        EXPECT_EQ(d.picPalette[1].Point(cw / 2, ch / 2), 0x0000FF);
        // The frame blinks grey and white; the window's own timer may already have ticked (the
        // change runs the event loop), so the phase is read, not assumed.
        d.Timer2.Fire();
        const uint32_t first = d.shpSelect.BorderColor();
        EXPECT_TRUE(first == 0x808080u || first == 0xFFFFFFu) << std::hex << first;
        d.Timer2.Fire();
        EXPECT_EQ(d.shpSelect.BorderColor(), first == 0x808080u ? 0xFFFFFFu : 0x808080u);
        d.cmdOperation[4].DoClick();  // Restore: the frames view again
        EXPECT_FALSE(d.PaletteViewShown());
    });
}

TEST_F(ChangeBPPTest, SizeLineGroupsTheDigits) {
    HandOver(LocalFrames(2), 9);  // a frame beyond the last leaves frame 1
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.OldFileSize = "12345";
        d.cmdChangeBPP.DoClick();
        const std::string line = d.lblNewFileSize.Caption();
        EXPECT_EQ(line.rfind("Orig file size:  12,345     New:  ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 6), " bytes");
    });
}

TEST_F(ChangeBPPTest, PlayerStepsByTheDelaysAndStopShowsTheSelectedFrame) {
    HandOver(GlobalFrames(3));
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        d.cmdOperation[2].DoClick();
        EXPECT_TRUE(d.Timer1.Enabled());
        EXPECT_TRUE(d.cmdOperation[3].Visible());
        d.Timer1.Fire();
        EXPECT_EQ(d.Timer1.Interval(), 100);  // frame 1: delay 10
        d.Timer1.Fire();
        EXPECT_EQ(d.Timer1.Interval(), 110);
        d.cmdUpDown[1].DoClick();  // any handler stops the player first
        EXPECT_FALSE(d.Timer1.Enabled());
        EXPECT_TRUE(d.cmdOperation[2].Visible());
        EXPECT_EQ(d.cboFrame.ListIndex(), 1);
    });
}


TEST_F(ChangeBPPTest, AHundredAndTwentyFramesFromTheLastOne) {
    HandOver(GlobalFrames(120), 120, 116);
    Run([&](frmOrvikGIFaniChangeBPP& d) {
        EXPECT_EQ(d.cboFrame.ListIndex(), 119);
        EXPECT_EQ(d.vsbFilm.Max(), 116);
        EXPECT_EQ(d.vsbFilm.Value(), 116);
        EXPECT_EQ(d.Preview.FilmFirstFrame, 117);
        d.ckbGlobalize.SetValue(forms::vbUnchecked);
        d.ckbOptimize.SetValue(forms::vbUnchecked);
        d.cboBPP.SetListIndex(4);
        d.cmdChangeBPP.DoClick();
        ASSERT_EQ(d.Changed, -1);
        EXPECT_EQ(d.cboFrame.ListIndex(), 119);
        EXPECT_EQ(d.cboFrameData[0].ListIndex(), 119);
        EXPECT_EQ(d.cboFrameData[1].List(119), "120    Global - 16    (As 4-BPP  16 entries)");
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    ASSERT_EQ(back.frames.size(), 120u);
    for (size_t f = 0; f < back.frames.size(); ++f) {
        ASSERT_EQ(back.frames[f].local.size(), 16u) << f;
        // Every frame shows what it showed: its fill and its border.
        EXPECT_EQ(FrameColours(back, f), FrameColours(GlobalFrames(120), f)) << f;
    }
}

}  // namespace test_tools_changebpp
