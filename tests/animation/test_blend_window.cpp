// The superimpose and background dialog's window: loading the work file, the frame list, the
// film strip, the player, the layout and closing.
#include <filesystem>

#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "codecs/clsGIF.h"
#include "tests/animation/blend_window_fixture.h"

namespace test_blend_window {

using namespace anim_test;
namespace fs = std::filesystem;

namespace {

// Opens the dialog on small GIFs written by each test and works its controls from a callback while
// it is up, then compares the canvas, frame list, film strip and buttons with what the animation
// should give. Blend takes the file, the mode and that callback, and optionally a second one that
// gets the main window. List indexes count from 0 but CurrentFrame and film cells count from 1, so
// index 2 means frame 3. Player ticks are raised with Timer1.Fire, so the frames' delays are
// compared as numbers and not waited for.
constexpr uint32_t kSilver = 0xC0C0C0;

// Pastes a small picture that floats at the canvas's top-left (no see-through pixels).
void PasteSmall(BlendWindowTest& t, frmOrvikGIFaniSupImpOrAddBkgd& d) {
    t.Put(MakePicture(10, 10, [](int, int) { return 0x0000FFu; }));
    // The picture has one colour throughout, so taking its top pixel's colour as transparent would
    // leave nothing visible. The box is therefore cleared before the paste.
    d.ckbTopPixelAsTransparent.SetValue(forms::vbUnchecked);
    d.cmdSuperImpose[0].DoClick();
}

// The pixels of the film's number column for cell k (1-based).
std::vector<int64_t> NumberColumn(forms::PictureBox& film, int cellHeight, int k) {
    // Pixels are gathered row by row, in the same order as PrintedColumn, so the two vectors can
    // be compared directly. Cell k starts at (k - 1) * cellHeight; with cells 100 pixels high,
    // cell 3 starts at y = 200.
    std::vector<int64_t> px;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < 18; ++x) px.push_back(film.Point(x, (k - 1) * cellHeight + y));
    return px;
}

// The same column with text printed as the film prints it, on a surface of its own.
std::vector<int64_t> PrintedColumn(forms::PictureBox& film, int cellHeight, const std::string& text) {
    // The font and size are taken from the film, so a difference in the pixels comes from the text
    // or its place. The text must start where the film starts it: 2 pixels in and a third of the
    // way down, which is y = 40 in a cell of 120.
    forms::PictureBox ref;
    ref.SetInnerSize(18, cellHeight);
    ref.BackColor = kSilver;
    ref.Cls();
    ref.FontName = film.FontName;
    ref.FontSize = film.FontSize;
    ref.ForeColor = 0;
    ref.CurrentX = 2;
    ref.CurrentY = cellHeight / 3.0;
    ref.Print(text);
    std::vector<int64_t> px;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < 18; ++x) px.push_back(ref.Point(x, y));
    return px;
}

}  // namespace

TEST_F(BlendWindowTest, ModesSetTheirCaptionsPanelsAndCounts) {
    const GLAnim a = Frames(5);
    const std::string path = Write("five.gif", a);
    struct Row {
        int mode;
        const char* caption;
        bool superimpose;
    };
    for (const Row& r : {Row{1, "Superimpose image on frames", true}, Row{2, "Add background to frames", false},
                         Row{7, "Add background to frames", false}}) {
        // Set inside the callback and checked after Blend. If the dialog did not open, the
        // expectations in the callback would be skipped and the test would pass without testing
        // anything.
        bool ran = false;
        Blend(path, r.mode, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            ran = true;
            EXPECT_EQ(d.Caption(), r.caption);
            EXPECT_EQ(d.lblCurrentFrameCount.Caption(), "Orig Total:  5    Current:  5");
            EXPECT_EQ(d.picTickContainer.Visible(), r.superimpose);
            EXPECT_EQ(d.ckbTopPixelAsTransparent.Enabled(), r.superimpose);
            EXPECT_EQ(d.cmdSuperImpose[0].Enabled(), r.superimpose);
            EXPECT_TRUE(d.cmdSuperImpose[1].Enabled());
            ASSERT_EQ(d.cboFrame.ListCount(), 5);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(d.cboFrame.List(i), std::to_string(i + 1));
            EXPECT_EQ(d.cboFrame.ListIndex(), 0);
            EXPECT_EQ(d.CurrentFrame, 1);
            // The tick list is checked in superimpose mode alone, where every frame starts ticked
            // and the remark shows the same count.
            if (r.superimpose) {
                ASSERT_EQ(d.lisSelection.ListCount(), 5);
                EXPECT_EQ(d.TickCount(), 5);
                EXPECT_EQ(d.lblRemarks[2].Caption(), "5");
            }
            ASSERT_NE(d.ucViewport1.DIB.DIBhDIB(), nullptr);
            EXPECT_EQ(d.ucViewport1.DIB.DIBWidth(), 40);
            EXPECT_EQ(d.ucViewport1.DIB.DIBHeight(), 30);
            EXPECT_EQ(d.ucViewport1.DIB.DIBbpp(), 32);
            // FillOf takes an index from 0, so FillOf(a, 0) is the colour of the frame that
            // CurrentFrame calls 1.
            EXPECT_EQ(Middle(d), FillOf(a, 0));
            EXPECT_EQ(d.lblOrigGIFaniSize.Caption(), "Orig bkgd size:  40 x 30");
            ASSERT_EQ(d.cboBgdPattern.ListCount(), 3);
            EXPECT_EQ(d.cboBgdPattern.List(0), "Orignal Setting");
            EXPECT_EQ(d.cboBgdPattern.ListIndex(), 1);
            EXPECT_FALSE(d.cboBgdPattern.Enabled());
            EXPECT_TRUE(d.cmdOperation[0].Visible());
            EXPECT_FALSE(d.cmdOperation[1].Visible());
            EXPECT_FALSE(d.cmdOperation[2].Enabled());
            EXPECT_FALSE(d.Timer1.Enabled());
            EXPECT_EQ(d.ucViewport1.CanvasOp(), CanvasOpHandScroll);
            EXPECT_FALSE(Changed(d));
            // WorkDone holds 0 until something is pasted and -1 afterwards; the closing tests
            // depend on both values.
            EXPECT_EQ(d.WorkDone, 0);
        });
        EXPECT_TRUE(ran) << r.mode;
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(BlendWindowTest, OneFrameRefusesSteppingAndPlaysNothing) {
    const GLAnim a = Frames(1);
    Blend(Write("one.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        d.cmdUpDown_Click(1);
        d.cmdUpDown_Click(0);
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        // The timer is switched on by hand first, so that the check below proves StartPlayer turns
        // it off when there is a single frame, and not merely that it was off already.
        d.Timer1.SetEnabled(true);
        d.StartPlayer();
        EXPECT_FALSE(d.Timer1.Enabled());
        EXPECT_TRUE(d.cmdOperation[0].Visible());
        EXPECT_FALSE(d.cmdOperation[1].Visible());
        d.Timer1.SetEnabled(true);
        d.StopPlayer();
        EXPECT_FALSE(d.Timer1.Enabled());
        EXPECT_EQ(d.vsbFilm.Max(), 0);
        // One thumbnail; the other cells are cleared to the film's colour.
        const int CH = d.Preview.FilmCellHeight, cx = 18 + d.Preview.FilmCellAreaWidth / 2;
        ASSERT_GT(CH, 40);
        EXPECT_EQ(d.picFilm.Point(cx, CH / 2), int64_t(FillOf(a, 0)));
        // The film shows four cells at a time. Cells 2 to 4 have no frame here, and each is
        // sampled at its middle, where a thumbnail would be.
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(d.picFilm.Point(cx, (k - 1) * CH + CH / 2), int64_t(kSilver)) << k;
    });
}

TEST_F(BlendWindowTest, FilmScrollRangeAndTheChosenFrameComesIntoView) {
    // The largest scroll value is the frame count less the four visible cells, and not below 0: 4
    // frames give 0, 7 give 3 and 9 give 5. The value column is where the film stands after the
    // last frame is chosen.
    struct Row {
        int frames, max, value;
    };
    for (const Row& r : {Row{4, 0, 0}, Row{7, 3, 3}, Row{9, 5, 5}}) {
        const GLAnim a = Frames(r.frames);
        Blend(Write("film" + std::to_string(r.frames) + ".gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            EXPECT_EQ(d.vsbFilm.Max(), r.max) << r.frames;
            EXPECT_EQ(d.vsbFilm.SmallChange(), 1);
            EXPECT_EQ(d.vsbFilm.LargeChange(), 4);
            // With 7 frames this picks frame 7. The film moves to 3, so its first cell is frame 4
            // and the chosen frame is in the last cell.
            d.cboFrame.SetListIndex(r.frames - 1);
            EXPECT_EQ(d.CurrentFrame, r.frames);
            EXPECT_EQ(Middle(d), FillOf(a, r.frames - 1));
            EXPECT_EQ(d.vsbFilm.Value(), r.value) << r.frames;
            EXPECT_EQ(d.Preview.FilmFirstFrame, r.value + 1) << r.frames;
            // A frame already in view leaves the film where it is.
            d.cboFrame.SetListIndex(r.value + 1);
            EXPECT_EQ(d.vsbFilm.Value(), r.value) << r.frames;
        });
    }
}

TEST_F(BlendWindowTest, BackgroundModeReturnsToFrameOneAndIgnoresTheFilm) {
    const GLAnim a = Frames(5);
    Blend(Write("five.gif", a), 2, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        // Choosing frame 3 is undone at once: the list, its text, CurrentFrame and the canvas are
        // all back at frame 1 when the call returns.
        d.cboFrame.SetListIndex(2);
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        EXPECT_EQ(d.cboFrame.Text(), "1");
        EXPECT_EQ(d.CurrentFrame, 1);
        EXPECT_EQ(Middle(d), FillOf(a, 0));
        const int CH = d.Preview.FilmCellHeight;
        // This point is in the middle of the second cell, which would choose frame 2 in
        // superimpose mode.
        d.picFilm_MouseUp(1, 0, 30, float(CH + CH / 2));
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        d.cmdUpDown_Click(1);
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        EXPECT_EQ(Middle(d), FillOf(a, 0));
        // The player still shows every frame.
        d.StartPlayer();
        EXPECT_TRUE(d.Timer1.Enabled());
        for (int k = 0; k < 5; ++k) {
            // Starting the player puts it before the first frame, so the first tick shows frame 1
            // and the fifth shows frame 5.
            d.Timer1.Fire();
            EXPECT_EQ(d.CurrentFrame, k + 1);
            EXPECT_EQ(Middle(d), FillOf(a, k)) << k;
        }
        d.StopPlayer();
        EXPECT_EQ(Middle(d), FillOf(a, 0));
    });
}

TEST_F(BlendWindowTest, FloatingPictureFreezesTheFrameChoice) {
    const GLAnim a = Frames(7);
    Blend(Write("seven.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        d.cboFrame.SetListIndex(1);
        ASSERT_EQ(Middle(d), FillOf(a, 1));
        PasteSmall(*this, d);
        ASSERT_TRUE(d.ucViewport1.RegionMoveReady());
        // The pasted picture covers 10 x 10 pixels at the top left of a 40 x 30 canvas, so the
        // middle still shows the frame's own colour and tells which frame is on the canvas.
        const uint32_t shown = Middle(d);
        EXPECT_EQ(shown, FillOf(a, 1));
        d.cboFrame.SetListIndex(2);
        // The refused choice sends the list to index 0, not back to index 1. The canvas and
        // CurrentFrame stay on frame 2, so while a picture floats the list does not tell which
        // frame is shown.
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        EXPECT_EQ(Middle(d), shown);
        EXPECT_EQ(d.CurrentFrame, 2);
        d.cmdUpDown_Click(1);
        d.cmdUpDown_Click(0);
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        const int CH = d.Preview.FilmCellHeight;
        d.picFilm_MouseUp(1, 0, 30, float(2 * CH + CH / 2));
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        EXPECT_EQ(Middle(d), shown);
        // Seven frames allow scroll values up to 3, so 2 is in range. It falls back to 0 because
        // of the floating picture and not because of a limit.
        d.vsbFilm.SetValue(2);
        EXPECT_EQ(d.vsbFilm.Value(), 0);
        EXPECT_EQ(d.Preview.FilmFirstFrame, 1);
        EXPECT_TRUE(d.ucViewport1.RegionMoveReady());
    });
}

TEST_F(BlendWindowTest, FilmClickPicksTheCellAboveABoundary) {
    const GLAnim a = Frames(7);
    Blend(Write("seven.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        const int CH = d.Preview.FilmCellHeight;
        ASSERT_GT(CH, 10);
        // A y that lies on a boundary belongs to the cell above it, and a fraction does not carry
        // it over: CH and CH + 0.4 give frame 1, CH + 1 gives frame 2. The top edge, y = 0, still
        // counts as the first cell. The scroll value is then added, so the fourth cell at scroll 3
        // is frame 7.
        struct Row {
            int scroll;
            float y;
            int frame;
        };
        for (const Row& r : {Row{0, 1, 1}, Row{0, float(CH - 1), 1}, Row{0, float(CH), 1}, Row{0, float(CH) + 0.4f, 1},
                             Row{0, float(CH + 1), 2}, Row{0, float(2 * CH), 2}, Row{0, float(3 * CH + 1), 4},
                             Row{3, 1, 4}, Row{3, float(4 * CH - 1), 7}, Row{0, 0, 1}}) {
            // Another frame is chosen first, so that the click has to change the choice. This must
            // come before the scrolling, because choosing a frame brings it into view: with the
            // film at 3, choosing frame 1 would move it back.
            d.cboFrame.SetListIndex(r.frame == 1 ? 1 : 0);
            d.vsbFilm.SetValue(r.scroll);
            d.picFilm_MouseUp(1, 0, 40, r.y);
            EXPECT_EQ(d.cboFrame.ListIndex(), r.frame - 1) << r.scroll << " " << r.y;
            EXPECT_EQ(d.CurrentFrame, r.frame);
        }
    });
    // Below the last thumbnail nothing happens.
    Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        const int CH = d.Preview.FilmCellHeight;
        d.cboFrame.SetListIndex(1);
        // Three frames leave the fourth cell empty, and a click there must keep frame 2 chosen.
        d.picFilm_MouseUp(1, 0, 40, float(3 * CH + CH / 2));
        EXPECT_EQ(d.cboFrame.ListIndex(), 1);
    });
}

TEST_F(BlendWindowTest, FrameNumbersBelowTenHaveALeadingSpace) {
    Blend(Write("twelve.gif", Frames(12)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        // Twelve frames allow a scroll value of 8 at most. Cells 1 to 4 then hold frames 9 to 12,
        // which puts the change from one digit to two inside the view.
        d.vsbFilm.SetValue(8);
        ASSERT_EQ(d.Preview.FilmFirstFrame, 9);
        const int CH = d.Preview.FilmCellHeight;
        struct Row {
            int cell;
            const char* shown;
            const char* notShown;
        };
        for (const Row& r : {Row{1, " 9", "9"}, Row{2, "10", " 10"}, Row{4, "12", " 12"}}) {
            const auto film = NumberColumn(d.picFilm, CH, r.cell);
            EXPECT_EQ(film, PrintedColumn(d.picFilm, CH, r.shown)) << r.shown;
            // The second comparison shows that the pixels can tell the two spellings apart.
            // Without it, a column that came out blank both times would pass.
            EXPECT_NE(film, PrintedColumn(d.picFilm, CH, r.notShown)) << r.notShown;
        }
    });
}

TEST_F(BlendWindowTest, PlayerTicksAfterEachFramesDelay) {
    GLAnim a = Frames(4);
    // GIF delays are in hundredths of a second and the timer's interval is in milliseconds, so 7
    // becomes 70 and 3277 becomes 32770. A delay of 0 is played as one hundredth, 10 milliseconds.
    const int delays[] = {0, 7, 4000, 3277};
    for (int k = 0; k < 4; ++k) a.frames[size_t(k)].delay = delays[k];
    // 16 bits would wrap 40,000 and 32,770 milliseconds.
    const int32_t expected[] = {10, 70, 40000, 32770};
    Blend(Write("delays.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        EXPECT_EQ(d.Timer1.Interval(), 50);
        d.StartPlayer();
        EXPECT_TRUE(d.Timer1.Enabled());
        EXPECT_FALSE(d.cmdOperation[0].Visible());
        EXPECT_TRUE(d.cmdOperation[1].Visible());
        // Zero means that no frame has been played yet; the first tick moves on to frame 1.
        EXPECT_EQ(d.CurrentFrame, 0);
        // The second round checks that the player goes from frame 4 back to frame 1 and that the
        // interval is set anew for each frame on the later lap as well.
        for (int round = 0; round < 2; ++round)
            for (int k = 0; k < 4; ++k) {
                d.Timer1.Fire();
                EXPECT_EQ(d.CurrentFrame, k + 1);
                // The interval after a tick is that of the frame just shown, as it is the time to
                // wait before the next one.
                EXPECT_EQ(d.Timer1.Interval(), expected[k]) << k;
                EXPECT_EQ(Middle(d), FillOf(a, k)) << k;
                EXPECT_TRUE(d.Timer1.Enabled());
            }
        // Stop shows the listed frame again, not the one the player reached.
        d.Timer1.Fire();
        d.StopPlayback();
        EXPECT_FALSE(d.Timer1.Enabled());
        EXPECT_TRUE(d.cmdOperation[0].Visible());
        EXPECT_FALSE(d.cmdOperation[1].Visible());
        EXPECT_EQ(d.CurrentFrame, 1);
        d.cboFrame.SetListIndex(2);
        d.StartPlayer();
        // Two ticks take the player to frame 2 while the list stands at frame 3, so the stop has
        // to bring the canvas to frame 3.
        d.Timer1.Fire();
        d.Timer1.Fire();
        d.StopPlayer();
        EXPECT_EQ(d.CurrentFrame, 3);
        EXPECT_EQ(Middle(d), FillOf(a, 2));
        // Navigation stops a running player.
        d.StartPlayer();
        // The step counts from the list and not from the player: index 2 becomes index 3.
        d.cmdUpDown_Click(1);
        EXPECT_FALSE(d.Timer1.Enabled());
        EXPECT_EQ(d.cboFrame.ListIndex(), 3);
    });
}

TEST_F(BlendWindowTest, EmptyCanvasStopsThePlayersTicks) {
    const GLAnim a = Frames(3);
    Blend(Write("three.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        d.StartPlayer();
        d.Timer1.Fire();
        ASSERT_EQ(d.CurrentFrame, 1);
        // Emptying the canvas under a running player leaves a tick with nothing to draw on. That
        // tick must neither move CurrentFrame on nor create a new bitmap.
        d.ucViewport1.DIB.ClearUp();
        d.Timer1.Fire();
        EXPECT_EQ(d.CurrentFrame, 1);
        EXPECT_EQ(d.ucViewport1.DIB.DIBhDIB(), nullptr);
    });
}

TEST_F(BlendWindowTest, LayoutKeepsTheMinimumAndFollowsTheWindow) {
    Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        // Both sizes are below the minimum, so the form must enlarge itself to MinWidthTwips by
        // MinHeightTwips.
        d.Move(d.Left(), d.Top(), 9000, 6000);
        EXPECT_EQ(d.Width(), frmOrvikGIFaniSupImpOrAddBkgd::MinWidthTwips);
        EXPECT_EQ(d.Height(), frmOrvikGIFaniSupImpOrAddBkgd::MinHeightTwips);
        struct Place {
            int canvasW, canvasH, frameW, frameTop, listLeft, up0, up1, countLeft, filmH, tickH;
        };
        // Takes the positions and sizes that depend on the window in one go, so that each later
        // layout can be compared with the one at the minimum size.
        auto place = [&] {
            return Place{d.ucViewport1.Width(), d.ucViewport1.Height(), d.fraOperation.Width(), d.fraOperation.Top(),
                         d.cboFrame.Left(),     d.cmdUpDown[0].Left(),  d.cmdUpDown[1].Left(), d.lblCurrentFrameCount.Left(),
                         d.picFilmBase.Height(), d.picTickContainer.Height()};
        };
        const Place min = place();
        // At the minimum the canvas keeps the design's size and the row ends at its right edge.
        EXPECT_EQ(min.canvasW, 7005);
        EXPECT_EQ(min.canvasH, 4515);
        // The second step button ends exactly at the canvas's right edge, so the row above and the
        // canvas line up.
        EXPECT_EQ(min.up1 + d.cmdUpDown[1].Width(), d.ucViewport1.Left() + min.canvasW);
        EXPECT_EQ(min.frameTop, d.ucViewport1.Top() + min.canvasH + 15);
        EXPECT_EQ(min.filmH, 7500);
        struct Row {
            int dw, dh;
        };
        // The rows grow the width alone, the height alone and then both, so a part that follows
        // the wrong direction is noticed. With 300 and 450 added, the canvas must be 7305 by 4965
        // twips.
        for (const Row& r : {Row{150, 0}, Row{0, 150}, Row{300, 450}}) {
            d.Move(d.Left(), d.Top(), frmOrvikGIFaniSupImpOrAddBkgd::MinWidthTwips + r.dw,
                   frmOrvikGIFaniSupImpOrAddBkgd::MinHeightTwips + r.dh);
            const Place p = place();
            EXPECT_EQ(p.canvasW, min.canvasW + r.dw);
            EXPECT_EQ(p.canvasH, min.canvasH + r.dh);
            EXPECT_EQ(p.frameW, min.frameW + r.dw);
            EXPECT_EQ(p.frameTop, min.frameTop + r.dh);
            EXPECT_EQ(p.listLeft, min.listLeft + r.dw);
            EXPECT_EQ(p.up0, min.up0 + r.dw);
            EXPECT_EQ(p.up1, min.up1 + r.dw);
            EXPECT_EQ(p.countLeft, min.countLeft + r.dw);
            EXPECT_EQ(p.filmH, min.filmH + r.dh);
            EXPECT_EQ(p.tickH, min.tickH + r.dh);
            // The operation panel's picture stays centred.
            EXPECT_LE(std::abs(2 * d.picMain.Left() + d.picMain.Width() - p.frameW), 15);
        }
        // The film is drawn for its new height.
        EXPECT_EQ(d.Preview.FilmCellHeight, int(d.picFilm.ScaleHeight() / 4));
    });
}

TEST_F(BlendWindowTest, ABadWorkFileClosesTheDialogAndTheWindowKeepsItsAnimation) {
    struct Row {
        const char* name;
        bool missing;
        bool message;
    };
    for (const Row& r : {Row{"missing", true, true}, Row{"garbage", false, false}}) {
        boxes.clear();
        bool shown = false;
        const bool missing = r.missing;
        // Starts as true, so that the false expected later can only have been copied from the
        // request after Open returned.
        bool changed = true;
        // The dialog is opened through its registered name, so a handler under that name gets in
        // after the work file's path is in the request and before the dialog reads the file. There
        // it removes or overwrites the file and then opens the real dialog.
        basOrvikMain::RegisterNamedDialog<frmOrvikGIFani, BlendRequest>(
            "frmOrvikGIFaniSupImpOrAddBkgd", [missing, &changed](frmOrvikGIFani& host, BlendRequest& request) {
                // Taking the error code keeps remove from throwing. The other case writes a valid
                // GIF signature followed by three bytes, too few for the seven-byte screen
                // descriptor, so reading fails after the signature has been accepted.
                std::error_code ec;
                if (missing)
                    fs::remove(request.workFile, ec);
                else
                    giffx::WriteFile(request.workFile, giffx::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
                frmOrvikGIFaniSupImpOrAddBkgd::Open(host, request);
                changed = request.changed;
            });
        // The first callback would run if the dialog came up, which it must not. The second looks
        // at the main window afterwards, where the three frames must still be there.
        Blend(
            Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd&) { shown = true; },
            [&](frmOrvikGIFani& w) { EXPECT_EQ(w.cGIF->FramesCount(), 3); });
        EXPECT_FALSE(changed) << r.name;
        EXPECT_FALSE(shown) << r.name;
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikGIFaniSupImpOrAddBkgd>());
        const std::string work = basOrvikMain::TempFolder + "tmpBlendIn.tmp";
        // A missing file is reported with its path, while an unreadable one closes the dialog
        // without a message.
        if (r.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, "File not found\r\n" + work);
            EXPECT_EQ(boxes[0].title, frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle);
        } else {
            EXPECT_TRUE(boxes.empty()) << r.name;
        }
    }
}

TEST_F(BlendWindowTest, ClosingByTheWindowAsksOnlyAfterWork) {
    const std::string question = "Abort the work done?  (If no, click Close button to exit instead)";
    const std::string work = basOrvikMain::TempFolder + "tmpBlendIn.tmp";
    struct Row {
        bool pasted;
        int answer;
        bool closes;
    };
    // Without work the question does not appear, so the answer in the first row is unused. With
    // work, No keeps the dialog open and Yes closes it.
    for (const Row& r : {Row{false, forms::vbYes, true}, Row{true, forms::vbNo, false}, Row{true, forms::vbYes, true}}) {
        boxes.clear();
        answer = [&](const std::string&) { return r.answer; };
        Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            if (r.pasted) {
                PasteSmall(*this, d);
                ASSERT_EQ(d.WorkDone, -1);
            }
            ASSERT_TRUE(fs::exists(work));
            d.UserClose();
            EXPECT_EQ(d.Loaded(), !r.closes);
            if (r.pasted) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].prompt, question);
                EXPECT_EQ(boxes[0].title, frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle);
                // The low three bits of a message box's flags hold its set of buttons; the mask
                // leaves out the icon and the other options.
                EXPECT_EQ(boxes[0].flags & 7, forms::vbYesNo);
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            // Giving up work deletes the work file and reports no change. In the other two cases
            // the file stays and WorkFile still names it, even when the dialog has closed with
            // nothing done.
            if (r.pasted && r.closes) {
                EXPECT_FALSE(fs::exists(work));
                EXPECT_FALSE(Changed(d));
            } else {
                EXPECT_TRUE(fs::exists(work));
                EXPECT_EQ(d.WorkFile, work);
            }
            // Code that unloads asks nothing.
            if (d.Loaded()) {
                // This is reached when the answer was No. The boxes are cleared first, so a
                // question asked by Unload would be seen, and the unloading also ends the dialog.
                boxes.clear();
                forms::Unload(d);
                EXPECT_TRUE(boxes.empty());
            }
        });
        // The answer set above refers to this round's row, which is gone after the loop, so it is
        // replaced by one that holds no reference.
        answer = [](const std::string&) { return forms::vbYes; };
    }
}

TEST_F(BlendWindowTest, PuttingThePictureDownEndsTheFloating) {
    const GLAnim a = Frames(3);
    Blend(Write("three.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        PasteSmall(*this, d);
        ASSERT_TRUE(d.ucViewport1.RegionMoveReady());
        EXPECT_EQ(d.RegionLeft, 0);
        EXPECT_EQ(d.RegionTop, 0);
        // The canvas's notification is called directly here, without a mouse event; the next test
        // reaches the same state by a click.
        d.ucViewport1_NotifyRegionStatus();
        EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
        EXPECT_EQ(d.ucViewport1.CanvasOp(), CanvasOpHandScroll);
        EXPECT_FALSE(d.cmdFixRegion.Enabled());
        EXPECT_TRUE(d.cmdOperation[0].Enabled());
        EXPECT_TRUE(d.ckbTopPixelAsTransparent.Enabled());
        // Putting the picture down keeps WorkDone at -1, so closing by the window would still ask.
        EXPECT_EQ(d.WorkDone, -1);
    });
}

TEST_F(BlendWindowTest, AClickBesideTheFloatingPictureFixesIt) {
    Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        PasteSmall(*this, d);
        ASSERT_TRUE(d.ucViewport1.RegionMoveReady());
        // The press as the canvas's surface reports it, in its pixels.
        d.ucViewport1.picDisp.MouseDown.Raise(forms::vbLeftButton, 0, 30, 20);
        // The point (30, 20) lies inside the 40 x 30 canvas but outside the picture, which covers
        // 0 to 9 both ways.
        d.ucViewport1.picDisp.MouseUp.Raise(forms::vbLeftButton, 0, 30, 20);
        EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
        EXPECT_EQ(d.ucViewport1.CanvasOp(), CanvasOpHandScroll);
        EXPECT_FALSE(d.cmdFixRegion.Enabled());
        EXPECT_TRUE(d.cmdOperation[0].Enabled());
    });
}

// What shows under a frame's transparent pixels, by the pattern list's choice.
TEST_F(BlendWindowTest, PatternsUnderTransparentPixels) {
    GLAnim a = Frames(2);
    GLFrame& f = a.frames[0];
    f.transparent = 3;
    f.disposal = 2;
    // The left half of the frame is transparent and the right half is opaque, so one canvas shows
    // both the pattern and pixels that the pattern must not touch.
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) f.px[size_t(y) * a.w + x] = uint8_t(x < 20 ? 3 : 1);
    const uint32_t white = 0xFFFFFF, transparent = Ref(a.global[3]);
    struct Row {
        int pattern;
        uint32_t at1, at9;  // pixels (1, 1) and (9, 1)
    };
    Blend(Write("see.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        // Pattern 1 shows the transparent entry's own colour, 0 plain white and 2 a chequerboard
        // of silver and white. The last row returns to pattern 1, to show that nothing of the
        // chequerboard remains after the change.
        for (const Row& r : {Row{1, transparent, transparent}, Row{0, white, white}, Row{2, kSilver, white},
                             Row{1, transparent, transparent}}) {
            d.cboBgdPattern.SetListIndex(r.pattern);
            EXPECT_EQ(d.CurrentFrame, 1);
            const clsDIB& c = d.ucViewport1.DIB;
            EXPECT_EQ(At(c, 1, 1), r.at1) << r.pattern;
            EXPECT_EQ(At(c, 9, 1), r.at9) << r.pattern;
            // The tile repeats every 16 pixels.
            EXPECT_EQ(At(c, 17, 1), At(c, 1, 1)) << r.pattern;
            // The squares are 8 pixels wide, so one step right and one step down, from (1, 1) to
            // (9, 9), meets the same colour again, while (9, 1) has the other one.
            EXPECT_EQ(At(c, 9, 9), At(c, 1, 1)) << r.pattern;
            EXPECT_EQ(At(c, 30, 15), Ref(a.global[1])) << r.pattern;
        }
    });
}

// A frame that goes back to the background gives its rectangle back to the tiled pattern, the
// tiles on the screen's grid.
TEST_F(BlendWindowTest, PlayerDisposesToTheTiledPattern) {
    GLAnim a = Frames(2);
    GLFrame& f1 = a.frames[0];
    // The first frame covers x 20 to 29 and y 10 to 19. Its left five columns are transparent and
    // its right five opaque, so both kinds of pixel are there to be given back.
    f1.w = f1.h = 10;
    f1.left = 20;
    f1.top = 10;
    f1.transparent = 3;
    f1.disposal = 2;
    f1.px.assign(100, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) f1.px[size_t(y) * 10 + x] = 1;
    GLFrame& f2 = a.frames[1];
    f2.w = f2.h = 4;
    f2.disposal = 1;
    f2.px.assign(16, 2);
    const uint32_t white = 0xFFFFFF;
    Blend(Write("dispose.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        // The pattern is chosen before the player starts, so the first tick already draws on the
        // chequerboard.
        d.cboBgdPattern.SetListIndex(2);
        d.StartPlayer();
        d.Timer1.Fire();
        const clsDIB& c = d.ucViewport1.DIB;
        ASSERT_EQ(d.CurrentFrame, 1);
        // This is the first opaque column of frame 1, before the disposal; the same point is read
        // again after the second tick.
        EXPECT_EQ(At(c, 25, 10), Ref(a.global[1]));
        EXPECT_EQ(At(c, 1, 1), kSilver);
        EXPECT_EQ(At(c, 9, 1), white);
        d.Timer1.Fire();
        ASSERT_EQ(d.CurrentFrame, 2);
        EXPECT_EQ(At(c, 1, 1), Ref(a.global[2]));
        // In a 16-pixel tile (25, 10) is (9, 10), (21, 17) is (5, 1), (29, 19) is (13, 3) and
        // (20, 10) is (4, 10).
        EXPECT_EQ(At(c, 25, 10), kSilver);
        // A tile is silver where x / 8 and y / 8 in whole numbers add up to an even number. Tiles
        // started at the frame's own corner would make (29, 19) the point (9, 9) and (20, 10) the
        // point (0, 0), both silver, so the two white results below prove that the grid starts at
        // the screen's corner.
        EXPECT_EQ(At(c, 21, 17), kSilver);
        EXPECT_EQ(At(c, 29, 19), white);
        EXPECT_EQ(At(c, 20, 10), white);
        d.StopPlayer();
    });
}

}  // namespace test_blend_window
