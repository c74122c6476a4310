// The palette editor on fixture animations: the hand-over, the grid and its readouts, recolouring
// (global, local, the transparent entry), moving transparency, adding, transparency by scope,
// deleting an entry, the clean-up, the palette file and Close; results read back by giflib.
#include "animation/tools/frmOrvikGIFaniEditPalette.h"
#include "tests/animation/tools/tools_fixture.h"
#include "tests/test_util/during_events.h"
#include "tests/test_util/files.h"

#include <fstream>

namespace test_tools_palette {

using namespace tools_fx;

struct PaletteTest : ToolsTest {
    std::string workFile;

    WorkFileRequest request;
    void HandOver(const GLAnim& a, int16_t frame = 1) {
        workFile = Write("tmpEditPalette.tmp", a);
        request = WorkFileRequest{.workFile = workFile, .frame = frame, .changed = true, .paletteEdited = true};
    }
    void Run(const std::function<void(frmOrvikGIFaniEditPalette&)>& check) {
        frmOrvikGIFaniEditPalette& d = forms::Default<frmOrvikGIFaniEditPalette>();
        d.Request = &request;
        ShowDriven<frmOrvikGIFaniEditPalette>(d, check);
        if (d.Loaded()) d.Unload(forms::vbFormControlMenu);
        d.Request = nullptr;
    }
    // A click on the grid on entry i's cell.
    static void ClickEntry(frmOrvikGIFaniEditPalette& d, int i, int button = forms::vbLeftButton, int shift = 0) {
        d.picPalette_MouseUp(button, shift, float((i % 8) * d.CellWidth + 2), float((i / 8) * d.CellHeight + 2));
    }
    // The frames' palette copies agree with the global palette, and their bitmaps show it.
    static void ExpectCopiesCurrent(clsGIF& g) {
        for (int f = 1; f <= g.FramesCount(); ++f) {
            if (g.LocalPaletteUsed(f)) continue;
            for (int p = 0; p < g.GlobalPaletteEntries(); ++p)
                EXPECT_EQ(g.LocalPaletteColor(f, p), g.GlobalPaletteColor(p)) << "frame " << f << " entry " << p;
        }
    }
};

// Two frames on a 16-colour global table (frame 2 transparent at 15, its border), a third with
// its own table.
GLAnim Mixed() {
    GLAnim a = GlobalFrames(3);
    a.frames[1].transparent = 15;
    a.frames[2].local = Spread(16, 3);
    a.comment = "palette fixture";
    return a;
}

TEST_F(PaletteTest, OpensOnTheHandedFrameWithItsGridAndReadouts) {
    GLAnim a = Mixed();
    a.global[0] = {255, 0, 0};
    HandOver(a, 0);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        EXPECT_FALSE(request.changed);
        EXPECT_FALSE(request.paletteEdited);
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        ASSERT_TRUE(d.GridShown());
        EXPECT_EQ(d.CellWidth * 8, d.picPalette.InnerWidthPixels());
        EXPECT_EQ(d.lblPaletteType.Caption(), "Global palette - Frame 1");
        EXPECT_EQ(d.lblEntries.Caption(), "16 entries.   (As 4-BPP  16 entries)");
        EXPECT_EQ(d.lblPalette.Caption(), "Index 0   hFF  RGB(255, 0, 0)");
        EXPECT_EQ(d.lblTranspColor.Caption(), "  (No transparent color)");
        EXPECT_EQ(d.cboFrameData.List(2), "3      Local");
        // Hover and click readouts; a click beyond the entries selects nothing.
        d.picPalette_MouseMove(0, 0, 2, 2);
        EXPECT_EQ(d.picPalette.ToolTipText(), "Index  0    hFF     RGB(255, 0, 0)");
        d.picPalette_MouseMove(0, 0, 2, float(3 * d.CellHeight + 2));
        EXPECT_EQ(d.picPalette.ToolTipText(), "Index  24     (Outside applicable palette entries) ");
        ClickEntry(d, 24);
        EXPECT_EQ(d.SelectedEntry, -1);
        EXPECT_EQ(d.lblPalette.Caption(), "Index  24   (Outside applicable palette entries) ");
        EXPECT_EQ(d.shpSelect.Top(), forms::PixelsToTwips(3 * d.CellHeight));
        // Released beside the grid: nothing hit, nothing fails.
        d.picPalette_MouseUp(forms::vbLeftButton, 0, -5, -5);
        EXPECT_EQ(d.SelectedEntry, -1);
        ClickEntry(d, 15);
        EXPECT_EQ(d.SelectedEntry, 15);
        // The frame's own palette on frame 3.
        d.cboFrame.SetListIndex(2);
        EXPECT_EQ(d.lblPaletteType.Caption(), "Local palette - Frame 3");
        EXPECT_EQ(d.SelectedEntry, 0);
        // The inquiries.
        boxes.clear();
        d.cmdInquiry[0].DoClick();
        d.cboFrame.SetListIndex(1);
        d.cmdInquiry[0].DoClick();
        d.cmdInquiry[1].DoClick();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].prompt, "Current frame does not have a transparent color.");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbInformation);
        const RGB t = a.global[15];
        EXPECT_EQ(boxes[1].prompt, "Transparent color at Index  15    RGB(" + std::to_string(t.r) + ", " +
                                       std::to_string(t.g) + ", " + std::to_string(t.b) + ")  ");
        EXPECT_EQ(boxes[2].prompt, "No duplicate color entry found.");
        d.cmdOperation[5].DoClick();
    });
    // Closed at once: the work file goes, nothing is handed back.
    EXPECT_FALSE(fs::exists(workFile));
    EXPECT_FALSE(request.changed);
    EXPECT_FALSE(request.paletteEdited);
    EXPECT_FALSE(fs::exists(request.workFile));
}

TEST_F(PaletteTest, RecolouringTheGlobalPaletteChangesEveryFrameOnIt) {
    HandOver(Mixed());
    ColourAnswer(0x00FF00);  // green
    Run([&](frmOrvikGIFaniEditPalette& d) {
        // Entry 1 (frame 2's fill) with a right click: every frame on the global palette, not frame 3.
        ClickEntry(d, 1, forms::vbRightButton);
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(1), 0x00FF00u);
        ExpectCopiesCurrent(*d.WorkGIF);
        EXPECT_NE(d.WorkGIF->LocalPaletteColor(3, 1), 0x00FF00u);
        EXPECT_TRUE(request.changed);
        EXPECT_TRUE(request.paletteEdited);
        EXPECT_TRUE(d.cmdOperation[4].Enabled());
        // An entry of frame 3's own palette (its fill), through the arrow button: that frame alone.
        d.cboFrame.SetListIndex(2);
        ClickEntry(d, 2);
        ColourAnswer(0x0000FF);
        d.cmdChangeColor.DoClick();
        EXPECT_EQ(d.WorkGIF->LocalPaletteColor(3, 2), 0x0000FFu);
        EXPECT_NE(d.WorkGIF->GlobalPaletteColor(2), 0x0000FFu);
        // The frame's bitmap shows the new colour at once.
        clsDIB drawn;
        ASSERT_TRUE(drawn.CreateBlankDIB(40, 30, 32, 0));
        d.WorkGIF->FrameDraw(drawn.DIBhDC(), 3, 0, 0, false, true);
        EXPECT_EQ(gdi::GetPixel(drawn.DIBhDC(), 10, 10), 0x0000FFu);
        d.cmdOperation[5].DoClick();
    });
    EXPECT_TRUE(request.changed);
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.global[1], (RGB{0, 255, 0}));
    EXPECT_EQ(back.frames[2].local[2], (RGB{255, 0, 0}));
    EXPECT_EQ(back.comment, "palette fixture");
}

TEST_F(PaletteTest, RecolouringTheGlobalTransparentEntryRenewsEveryCopy) {
    GLAnim a = Mixed();
    a.frames[0].transparent = 15;
    HandOver(a, 2);
    ColourAnswer(0x123456);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        // The right click on the transparent entry asks about the transparent colour.
        ClickEntry(d, 15, forms::vbRightButton);
        EXPECT_TRUE(Shown("Current frame uses global palette.  Change transparent color of global palette?\r\n\r\n"));
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(15), 0x123456u);
        ExpectCopiesCurrent(*d.WorkGIF);
        EXPECT_EQ(d.WorkGIF->FrameTransparentColor(1), 0x123456u);
        EXPECT_TRUE(request.paletteEdited);
        // No leaves the palette as it is.
        answer = [](const ShownBox& b) { return b.prompt.rfind("Current frame", 0) == 0 ? forms::vbNo : forms::vbYes; };
        ColourAnswer(0x654321);
        d.cmdChangeTranspColor[0].DoClick();
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(15), 0x123456u);
        d.cmdOperation[5].DoClick();
    });
}

TEST_F(PaletteTest, MovingTheTransparentIndexToTheSelectedEntry) {
    GLAnim a = Mixed();
    a.frames[2].transparent = 2;
    HandOver(a, 2);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        boxes.clear();
        d.cmdChangeTranspColor[1].DoClick();  // entry 0 is selected: it becomes the transparent entry
        EXPECT_TRUE(ShownStarting("Current frame uses global palette.  Change transparent color of global palette to"));
        EXPECT_EQ(d.WorkGIF->FrameTransparentColorIndex(2), 0);
        EXPECT_FALSE(d.WorkGIF->FrameUseTransparentColor(1));  // frames without transparency keep none
        EXPECT_EQ(d.WorkGIF->FrameTransparentColorIndex(3), 2);  // the local frame keeps its own
        EXPECT_TRUE(request.changed);
        EXPECT_FALSE(request.paletteEdited);
        // The frame selection made entry 0 selected again: already the transparent one.
        boxes.clear();
        d.cmdChangeTranspColor[1].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Current position is already the transparent color index");
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbExclamation);
        d.cboFrame.SetListIndex(0);
        boxes.clear();
        d.cmdChangeTranspColor[1].DoClick();
        EXPECT_EQ(boxes[0].prompt, "Current frame does not have transparent color");
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.frames[1].transparent, 0);
}

TEST_F(PaletteTest, AddingAnEntryAsksAtAPowerOfTwo) {
    GLAnim a = Mixed();
    a.frames[2].local = Spread(5, 2);  // stored as a table of 8
    for (auto& p : a.frames[2].px) p = uint8_t(p % 5);
    HandOver(a);
    ColourAnswer(0x0A0B0C);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdAddEntry.DoClick();
        EXPECT_TRUE(ShownStarting("Current palette has been defined to have a max of 16 entries.\r\n"));
        EXPECT_EQ(d.WorkGIF->GlobalPaletteEntries(), 32);
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(16), 0x0A0B0Cu);
        ExpectCopiesCurrent(*d.WorkGIF);
        EXPECT_EQ(d.lblEntries.Caption(), "32 entries.   (As 5-BPP  32 entries)");
        // The local palette of 8 entries asks too; a No leaves it.
        d.cboFrame.SetListIndex(2);
        boxes.clear();
        answer = [](const ShownBox& b) { return b.prompt.rfind("Current palette", 0) == 0 ? forms::vbNo : forms::vbYes; };
        d.cmdAddEntry.DoClick();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(d.WorkGIF->LocalPaletteEntries(3), 8);
        d.cmdOperation[5].DoClick();
    });
    EXPECT_EQ(Read(workFile).global.size(), 32u);
}

TEST_F(PaletteTest, TransparencyByScope) {
    HandOver(Mixed(), 1);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        // All frames get index 3, whatever colour it is in each palette.
        ClickEntry(d, 3);
        d.cboOnOffTransparentColor[0].SetListIndex(1);
        d.cboOnOffTransparentColor[1].SetListIndex(0);
        d.cmdSetUnsetTransparentColor.DoClick();
        EXPECT_TRUE(Shown("Sure to create transparency with the selected color?"));
        for (int f = 1; f <= 3; ++f) {
            EXPECT_TRUE(d.WorkGIF->FrameUseTransparentColor(f)) << f;
            EXPECT_EQ(d.WorkGIF->FrameTransparentColorIndex(f), 3) << f;
        }
        EXPECT_FALSE(request.paletteEdited);
        // Removing with "Global only" leaves the local frame transparent.
        d.cboOnOffTransparentColor[0].SetListIndex(0);
        d.cboOnOffTransparentColor[1].SetListIndex(1);
        d.cmdSetUnsetTransparentColor.DoClick();
        EXPECT_TRUE(Shown("Sure to abolish current transparency setting?"));
        EXPECT_FALSE(d.WorkGIF->FrameUseTransparentColor(1));
        EXPECT_FALSE(d.WorkGIF->FrameUseTransparentColor(2));
        EXPECT_TRUE(d.WorkGIF->FrameUseTransparentColor(3));
        // "Current local only" on a frame on the global palette is refused.
        boxes.clear();
        d.cboOnOffTransparentColor[1].SetListIndex(3);
        d.cmdSetUnsetTransparentColor.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Current frame does not use local palette.  Please select another scope.");
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.frames[0].transparent, -1);
    EXPECT_EQ(back.frames[2].transparent, 3);
}

TEST_F(PaletteTest, DeletingAnEntryReplacesItsPixels) {
    // Frame 3's own 16 entries: pixels of every index 0..15.
    GLAnim a = Mixed();
    for (size_t i = 0; i < a.frames[2].px.size(); ++i) a.frames[2].px[i] = uint8_t(i % 16);
    a.frames[2].transparent = 9;
    HandOver(a, 3);
    const std::vector<RGB> local = a.frames[2].local;
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdSwitch[0].DoClick();
        ASSERT_TRUE(d.DeletePanelShown());
        EXPECT_EQ(d.cboScope.ListIndex(), 1);
        boxes.clear();
        d.cmdDeleteColor.DoClick();
        EXPECT_EQ(boxes.back().prompt, "No palette index selected to delete yet.");
        ClickEntry(d, 3, forms::vbLeftButton);
        ClickEntry(d, 7, forms::vbRightButton);
        EXPECT_EQ(d.lblIndexToDelete[0].Caption(), "3");
        EXPECT_EQ(d.lblIndexToDelete[1].Caption(), "7");
        EXPECT_EQ(d.picColorToDelete[1].BackColor, d.Palette.Colour(7));
        // No: the choices are cleared and nothing changes.
        answer = [](const ShownBox&) { return forms::vbNo; };
        d.cmdDeleteColor.DoClick();
        EXPECT_TRUE(Shown("Proceed to delete color at palette index 3?"));
        EXPECT_EQ(d.lblIndexToDelete[0].Caption(), "");
        EXPECT_EQ(d.AnimationChanged, 0);
        answer = [](const ShownBox&) { return forms::vbYes; };
        ClickEntry(d, 3, forms::vbLeftButton);
        ClickEntry(d, 7, forms::vbRightButton);
        d.cmdDeleteColor.DoClick();
        EXPECT_EQ(d.AnimationChanged, -1);
        EXPECT_EQ(d.WorkGIF->LocalPaletteEntries(3), 16);
        EXPECT_EQ(d.WorkGIF->FrameTransparentColorIndex(3), 8);  // above the deleted one: down by one
        EXPECT_FALSE(request.paletteEdited);
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    const GLFrame& f = back.frames[2];
    ASSERT_EQ(f.local.size(), 16u);
    EXPECT_EQ(f.local[15], (RGB{0, 0, 0}));
    EXPECT_EQ(f.transparent, 8);
    for (size_t i = 0; i < f.px.size(); ++i) {
        const int was = int(i % 16);
        const RGB expected = local[size_t(was == 3 ? 7 : was)];
        ASSERT_EQ(f.local[f.px[i]], expected) << i;
    }
}

// The close box while an entry is deleted: the window stays and the deletion ends.
TEST_F(PaletteTest, TheCloseBoxWaitsForADeletion) {
    GLAnim a = Mixed();
    for (size_t i = 0; i < a.frames[2].px.size(); ++i) a.frames[2].px[i] = uint8_t(i % 16);
    HandOver(a, 3);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdSwitch[0].DoClick();
        ASSERT_TRUE(d.DeletePanelShown());
        ClickEntry(d, 3, forms::vbLeftButton);
        ClickEntry(d, 7, forms::vbRightButton);
        int tries = 0, refused = 0;
        bool inside = false;
        {
            testutil::DuringEvents meanwhile([&] {
                if (inside || d.Busy == 0) return false;
                inside = true;
                ++tries;
                if (!d.UserClose() && d.Loaded()) ++refused;
                inside = false;
                return false;
            });
            d.cmdDeleteColor.DoClick();
        }
        ASSERT_TRUE(d.Loaded());
        EXPECT_GT(tries, 0);
        EXPECT_EQ(refused, tries);
        EXPECT_EQ(d.AnimationChanged, -1);
        EXPECT_EQ(d.WorkGIF->LocalPaletteEntries(3), 16);
    });
}

TEST_F(PaletteTest, DeletingTheGlobalTransparentEntryAsksAndDropsTransparency) {
    HandOver(Mixed(), 2);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdSwitch[0].DoClick();
        EXPECT_EQ(d.cboScope.ListIndex(), 0);
        ClickEntry(d, 15, forms::vbLeftButton);
        ClickEntry(d, 0, forms::vbRightButton);
        d.cmdDeleteColor.DoClick();
        EXPECT_TRUE(Shown(
            "Index 15 is the transparent index. Sure to delete it?\r\n\r\n(To turn transparent color into "
            "non-transparent, go back to previous screen instead)\r\n\r\n"));
        EXPECT_FALSE(d.WorkGIF->FrameUseTransparentColor(2));
        ExpectCopiesCurrent(*d.WorkGIF);
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.frames[1].transparent, -1);
    // The former border pixels show entry 0's colour.
    EXPECT_EQ(back.global[back.frames[1].px[0]], Mixed().global[0]);
}

TEST_F(PaletteTest, ClearingRedundantEntriesKeepsThePicture) {
    GLAnim a = Mixed();
    a.global[4] = a.global[1];  // two used entries of one colour
    a.frames[0].px.assign(a.frames[0].px.size(), 4);
    const std::vector<RGB> before0 = FrameColours(a, 0), before1 = FrameColours(a, 1);
    HandOver(a);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdClearUnusedDuplicate.DoClick();
        EXPECT_TRUE(ShownStarting("Reminder: In an extremely rare case the duplicate entries if any may include the "));
        EXPECT_TRUE(request.changed);
        EXPECT_FALSE(request.paletteEdited);
        // Entries 1, 4 and 15 were used; 1 and 4 are one colour: the count stays 3 with black last.
        EXPECT_EQ(d.WorkGIF->GlobalPaletteEntries(), 3);
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(2), 0u);
        d.cmdOperation[5].DoClick();
    });
    const GLAnim back = Read(workFile);
    EXPECT_EQ(FrameColours(back, 0), before0);
    EXPECT_EQ(FrameColours(back, 1), before1);
}

TEST_F(PaletteTest, SavingThePaletteFile) {
    GLAnim a = Mixed();
    a.global[0] = {5, 128, 255};
    HandOver(a);
    std::string asked;
    Run([&](frmOrvikGIFaniEditPalette& d) {
        EXPECT_EQ(d.LastPALFolder, work.dir.substr(0, work.dir.size() - 1));
        dialog = [&](const forms::DialogRequest& r) {
            forms::DialogAnswer ans;
            asked = r.Filter;
            ans.Paths = {work.dir + "saved"};
            return ans;
        };
        d.imgSavePalette.Click.Raise();
        // A folder that does not exist: the failure is told, nothing is written.
        dialog = [&](const forms::DialogRequest&) {
            forms::DialogAnswer ans;
            ans.Paths = {work.dir + "nowhere/x.pal"};
            return ans;
        };
        boxes.clear();
        d.imgSavePalette.Click.Raise();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt.rfind("Failed to save palette file.", 0), 0u);
        dialog = [&](const forms::DialogRequest&) {
            forms::DialogAnswer ans;
            ans.Cancel = true;
            return ans;
        };
        d.imgSavePalette.Click.Raise();
        EXPECT_EQ(d.LastPALFolder, work.dir + "nowhere");
        d.cmdOperation[5].DoClick();
    });
    EXPECT_EQ(asked, "Palette file (*.pal)|*.pal|");
    std::ifstream in(work.dir + "saved.pal", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (size_t at = 0, crlf; (crlf = text.find("\r\n", at)) != std::string::npos; at = crlf + 2)
        lines.push_back(text.substr(at, crlf - at));
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(lines[2], "256");  // 16 entries, still 256 lines
    EXPECT_EQ(lines[3], "005 128 255");
    // The folder is remembered in the settings file when the window goes.
    EXPECT_EQ(basINI::ReadINI("Last Folder", "PAL_GIFani", "", work.dir + "OrvikPaint.ini"), work.dir + "nowhere");
}

TEST_F(PaletteTest, RestoreTheCloseBoxAndCloseAfterAnEdit) {
    HandOver(Mixed());
    const testutil::Bytes before = testutil::ReadFile(workFile);
    ColourAnswer(0x00FF00);
    // An edit, then the close box: the work file is as the editor wrote it and the edit's answer
    // stays, so the editor reloads it and offers the clean-up.
    Run([&](frmOrvikGIFaniEditPalette& d) {
        ClickEntry(d, 2, forms::vbRightButton);
        ASSERT_TRUE(request.changed);
        ASSERT_TRUE(request.paletteEdited);
        EXPECT_TRUE(d.UserClose());
    });
    EXPECT_TRUE(request.changed);
    EXPECT_TRUE(request.paletteEdited);
    EXPECT_TRUE(fs::exists(workFile));
    EXPECT_EQ(testutil::ReadFile(workFile), before);
    // An edit, Restore, then Close: the work file goes and the three are empty.
    HandOver(Mixed());
    Run([&](frmOrvikGIFaniEditPalette& d) {
        ClickEntry(d, 2, forms::vbRightButton);
        d.cmdOperation[4].DoClick();
        EXPECT_EQ(d.AnimationChanged, 0);
        EXPECT_FALSE(d.cmdOperation[4].Enabled());
        EXPECT_NE(d.WorkGIF->GlobalPaletteColor(2), 0x00FF00u);
        EXPECT_TRUE(d.GridShown());
        d.cmdOperation[5].DoClick();
    });
    EXPECT_FALSE(fs::exists(workFile));
    EXPECT_FALSE(fs::exists(request.workFile));
    // A Restore whose reload fails keeps the edits and says so.
    HandOver(Mixed());
    Run([&](frmOrvikGIFaniEditPalette& d) {
        ClickEntry(d, 2, forms::vbRightButton);
        testutil::WriteFile(workFile, testutil::Bytes{'G', 'I', 'F'});
        boxes.clear();
        d.cmdOperation[4].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt.rfind("Failed to restore.\r\n", 0), 0u);
        EXPECT_EQ(d.WorkGIF->GlobalPaletteColor(2), 0x00FF00u);
        d.cmdOperation[5].DoClick();
    });
    EXPECT_TRUE(request.changed);
    EXPECT_EQ(Read(workFile).global[2], (RGB{0, 255, 0}));
}

TEST_F(PaletteTest, ViewsPlayerAndAMissingWorkFile) {
    HandOver(GlobalFrames(6), 6);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        EXPECT_EQ(d.cboFrame.ListIndex(), 5);
        EXPECT_EQ(d.vsbFilm.Value(), 2);  // the strip scrolls to show frame 6
        EXPECT_TRUE(d.Timer2.Enabled());
        d.cmdOperation[1].DoClick();
        EXPECT_FALSE(d.PaletteViewShown());
        EXPECT_FALSE(d.picPalette.HasPicture());
        EXPECT_TRUE(d.cmdOperation[0].Visible());
        d.Timer2.Fire();
        EXPECT_FALSE(d.Timer2.Enabled());
        // Grid commands do nothing while the frames show.
        boxes.clear();
        d.cmdAddEntry.DoClick();
        EXPECT_TRUE(boxes.empty());
        d.cmdOperation[0].DoClick();
        d.cmdOperation[2].DoClick();
        EXPECT_FALSE(d.PaletteViewShown());
        EXPECT_TRUE(d.Timer1.Enabled());
        d.Timer1.Fire();
        EXPECT_EQ(d.PlayFrame, 1);
        d.cmdOperation[3].DoClick();
        EXPECT_FALSE(d.Timer1.Enabled());
    });
    boxes.clear();
    request = WorkFileRequest{.workFile = work.dir + "gone.tmp"};
    bool shown = false;
    Run([&](frmOrvikGIFaniEditPalette&) { shown = true; });
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "File not found\r\n" + work.dir + "gone.tmp");
}


TEST_F(PaletteTest, ChoicesMadeOnAFrameChosenInTheDeletePanelStay) {
    HandOver(Mixed(), 1);
    Run([&](frmOrvikGIFaniEditPalette& d) {
        d.cmdSwitch[0].DoClick();
        ClickEntry(d, 1, forms::vbLeftButton);
        EXPECT_EQ(d.lblIndexToDelete[0].Caption(), "1");
        // Another frame clears the choices; those made on it then stay through each click's refresh.
        d.cboFrame.SetListIndex(1);
        EXPECT_EQ(d.lblIndexToDelete[0].Caption(), "");
        ClickEntry(d, 1, forms::vbLeftButton);
        ClickEntry(d, 0, forms::vbRightButton);
        EXPECT_EQ(d.lblIndexToDelete[0].Caption(), "1");
        EXPECT_EQ(d.lblIndexToDelete[1].Caption(), "0");
        d.cmdDeleteColor.DoClick();
        EXPECT_TRUE(Shown("Proceed to delete color at palette index 1?"));
        EXPECT_EQ(d.AnimationChanged, -1);
        d.cmdOperation[5].DoClick();
    });
    // Frame 2's fill (entry 1) shows entry 0's colour.
    const GLAnim back = Read(workFile);
    EXPECT_EQ(back.global[back.frames[1].px[size_t(15 * 40 + 20)]], Mixed().global[0]);
}

}  // namespace test_tools_palette
