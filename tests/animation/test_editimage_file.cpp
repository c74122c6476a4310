// The frame editor's File, Text, Inquiry and Help commands. Saved frames are read back by giflib.
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/imaging/safe_write.h"
#include "platform/win/system.h"
#include "tests/animation/editimage_file_fixture.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_editimage_file {

using namespace anim_test;
namespace fs = std::filesystem;

namespace {

// Drives the frame editor through its buttons and menu items and checks what reaches the user, the
// disk and the opened animation. A test writes a small GIF, opens the editor on a frame numbered
// from 1, and acts inside the callback; the fixture's dialog and answer hooks reply to file
// dialogs and message boxes, which collect in boxes. Text tests steer the text dialog through
// textAnswer, textInk, textW and textH and read back seenStyle and textShown. These members
// outlive one editor session, so loops reset them before the next turn. Checks after the callback
// see the state once the editor has gone, with editorResult at -1 where no edit was applied.
const std::string kTitle = "Orvik Vevud & Ivedazir AVU Zodere";

// The colour of pixel (x, y) of a frame read by giflib.
uint32_t GLColour(const GLAnim& a, const GLFrame& f, int x, int y) {
    // A frame's own table replaces the global one as a whole, so an index is looked up in one
    // table and never in both.
    const std::vector<RGB>& t = f.local.empty() ? a.global : f.local;
    // Both lookups use at(), so a short pixel buffer or an index beyond the table throws and fails
    // the test instead of reading stray memory.
    const RGB& c = t.at(f.px.at(size_t(y) * f.w + x));
    return Rgb(c.r, c.g, c.b);
}

// One frame of 40 x 30 on a 16-colour local palette whose entry 3 is the transparent colour:
// the left half is transparent, the right half entry 5.
GLAnim TransparentFrame() {
    // Frame and screen have the same size, so canvas coordinates equal frame coordinates in the
    // tests that use this.
    GLAnim a;
    a.w = 40;
    a.h = 30;
    a.loops = 0;
    GLFrame f;
    f.w = 40;
    f.h = 30;
    f.delay = 10;
    f.transparent = 3;
    // Red rises by 15 per entry, so no two entries share a colour and a colour identifies its
    // entry: entry 3 is (45, 170, 49) and entry 5 is (75, 150, 55). The largest value, 225 in red,
    // still fits a byte.
    for (int i = 0; i < 16; ++i) f.local.push_back(RGB{uint8_t(i * 15), uint8_t(200 - i * 10), uint8_t(i * 3 + 40)});
    // Everything starts as entry 5; the loop then turns columns 0 to 19 into entry 3, so x = 3 is
    // a transparent sample and x = 30 an opaque one.
    f.px.assign(size_t(40) * 30, 5);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) f.px[size_t(y) * 40 + x] = 3;
    a.frames.push_back(f);
    return a;
}

struct SavedFile {
    std::string path;
    GLAnim read;
};

}  // namespace

// ---- Save Frame ----

TEST_F(EditFileTest, SaveFrameProposesTheAnimationsNameAndTheFrameNumber) {
    struct Case {
        bool withName;
        std::string proposed;
    };
    // The proposed name is the animation's base name, then _Frame_ and the frame number. With the
    // path cleared the base name is empty, which leaves _Frame_3.gif.
    for (const Case& c : {Case{true, "walk_Frame_3.gif"}, Case{false, "_Frame_3.gif"}}) {
        const std::string path = Write("walk.gif", Frames(4));
        std::vector<forms::DialogRequest> asked;
        dialog = [&](const forms::DialogRequest& r) {
            asked.push_back(r);
            forms::DialogAnswer a;
            a.Cancel = true;
            return a;
        };
        boxes.clear();
        // The first callback changes the animation window before the editor opens, because the
        // editor takes its base name from there.
        EditPrepared(
            path, 3, [&](frmOrvikGIFani& w) { if (!c.withName) w.CurrentFilePath.clear(); },
            [&](frmOrvikGIFaniEditImage& e) {
                Prime(e);
                e.cmdTB[0].DoClick();
            });
        ASSERT_EQ(asked.size(), 1u) << c.proposed;
        EXPECT_EQ(asked[0].Kind, forms::DialogKind::Save);
        // The proposal is a full path in the program folder, which is why InitDir can stay empty
        // below.
        EXPECT_EQ(asked[0].FileName, basOrvikMain::ProgramFolder + c.proposed);
        EXPECT_EQ(asked[0].Filter, "(*.gif)|*.gif");
        EXPECT_EQ(asked[0].DefaultExt, "gif");
        EXPECT_EQ(asked[0].InitDir, "");
        // Cancelled: nothing written, nothing said, the animation as it was.
        EXPECT_TRUE(boxes.empty()) << c.proposed;
        EXPECT_FALSE(fs::exists(basOrvikMain::ProgramFolder + c.proposed));
        EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "tmpSaveFrame.tmp"));
        EXPECT_EQ(editorResult, -1);
    }
}

TEST_F(EditFileTest, SaveFrameWritesTheCanvasAsAOneImageGIF) {
    struct Case {
        const char* name;
        int colours;
        bool exact;
    };
    // 12 colours keep their colours exactly; 300 are reduced to 256 and dithered.
    for (const Case& c : {Case{"twelve.gif", 12, true}, Case{"three-hundred.gif", 300, false}}) {
        const std::string anim = Write("walk.gif", Frames(2));
        const std::string out = work.dir + c.name;
        // The hook keeps references to this turn's locals, so it has to be set again on each turn,
        // before the editor opens.
        dialog = [&](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            a.Paths = {out};
            return a;
        };
        // One function paints the canvas and later gives the expected value, so both sides agree
        // by construction. For 300 colours red carries i % 256 and green tells i from 256 up, so
        // none coincide: i = 43 gives (43, 0, 45) and i = 299 gives (43, 200, 45).
        auto colour = [&](int x, int y) {
            const int i = (y * 40 + x) % c.colours;
            return c.exact ? Rgb(i * 20, 255 - i * 20, 50) : Rgb(i % 256, (i / 256) * 200, (i * 7) % 256);
        };
        boxes.clear();
        EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
            PaintAll(e.Viewport.DIB, colour);
            e.mnuFileSaveFrame.DoClick();
            // The editor stays with its canvas as it was.
            EXPECT_TRUE(e.Loaded());
            // Saving reduces the colours in the file, not on the canvas. Pixel (7, 3) has index
            // 127, which is colour 7 of the twelve, (140, 115, 50), or colour 127 of the 300.
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 7, 3), colour(7, 3));
        });
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].prompt, "Frame saved to file successfully");
        EXPECT_EQ(boxes[0].title, kTitle);
        EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "tmpSaveFrame.tmp"));
        EXPECT_EQ(editorResult, -1);

        GLAnim a;
        // Reading with giflib keeps the check independent of the editor's own GIF code.
        ASSERT_TRUE(giffx::ReadWithGiflib(out, a)) << c.name;
        ASSERT_EQ(a.frames.size(), 1u);
        const GLFrame& f = a.frames[0];
        ASSERT_EQ(f.w, 40);
        ASSERT_EQ(f.h, 30);
        EXPECT_EQ(f.transparent, -1);
        std::set<uint32_t> used;
        // differing counts the pixels that are not exactly as painted; worst is the largest gap
        // found in a single channel, taken byte by byte with shifts of 0, 8 and 16.
        int differing = 0, worst = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t got = GLColour(a, f, x, y), want = colour(x, y);
                used.insert(got);
                if (got != want) ++differing;
                for (int s = 0; s < 24; s += 8)
                    worst = std::max(worst, std::abs(int((got >> s) & 255) - int((want >> s) & 255)));
            }
        if (c.exact) {
            EXPECT_EQ(differing, 0) << "the twelve colours are kept";
            EXPECT_EQ(used.size(), 12u);
        } else {
            // A GIF colour table holds at most 256 entries, so at least 44 of the 300 colours must
            // go. Each covers 4 pixels, which makes at least 176 differing pixels certain, however
            // good the reduction is.
            EXPECT_LE(used.size(), 256u);
            EXPECT_GT(differing, 0) << "300 colours cannot all stay";
            EXPECT_LT(worst, 96) << "the reduced colours stay near the painted ones";
        }
    }
}

TEST_F(EditFileTest, SaveFrameOfATransparentFrameKeepsTransparencyOnlyWhileItsColourIsThere) {
    struct Case {
        const char* name;
        bool paintOver;
    };
    // Transparency in the saved file depends on the canvas: it is kept while pixels of the
    // transparent colour remain and dropped once they are all painted over.
    for (const Case& c : {Case{"kept.gif", false}, Case{"painted-over.gif", true}}) {
        const GLAnim fixture = TransparentFrame();
        const std::string anim = Write("clear.gif", fixture);
        const std::string out = work.dir + c.name;
        dialog = [&](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            a.Paths = {out};
            return a;
        };
        const RGB key = fixture.frames[0].local[3];
        const uint32_t keyColour = Rgb(key.r, key.g, key.b), paint = Rgb(1, 2, 3);
        boxes.clear();
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            // An ASSERT inside the callback leaves the callback, not the test, so the checks after
            // EditPrimed still run. The mask drops the top byte, which is not part of the colour.
            ASSERT_EQ(e.picTranspColor.BackColor & 0xFFFFFF, keyColour);
            // The transparent pixels show the transparent colour on the canvas.
            ASSERT_EQ(PixelAt(e.Viewport.DIB, 3, 3), keyColour);
            // The right half is repainted with the colour read from (30, 3) while painting goes
            // on. That stays correct because this pixel is written with its own value, so the left
            // half is the part that changes.
            if (c.paintOver) PaintAll(e.Viewport.DIB, [&](int x, int) { return x < 20 ? paint : PixelAt(e.Viewport.DIB, 30, 3); });
            e.mnuFileSaveFrame.DoClick();
        });
        ASSERT_EQ(BoxCount("Frame saved to file successfully"), 1) << c.name;
        GLAnim a;
        ASSERT_TRUE(giffx::ReadWithGiflib(out, a)) << c.name;
        ASSERT_EQ(a.frames.size(), 1u);
        const GLFrame& f = a.frames[0];
        if (c.paintOver) {
            EXPECT_EQ(f.transparent, -1) << "no entry of the transparent colour is left";
            EXPECT_EQ(GLColour(a, f, 3, 3), paint);
        } else {
            ASSERT_GE(f.transparent, 0);
            // The index may differ from the 3 of the source frame, since saving builds its own
            // table. The pixel is therefore compared with whatever index the file declares
            // transparent.
            EXPECT_EQ(f.px[size_t(3) * 40 + 3], f.transparent) << "the transparent half";
            EXPECT_NE(f.px[size_t(3) * 40 + 30], f.transparent) << "the opaque half";
            // The transparent entry keeps its real colour in the table, so a viewer that ignores
            // transparency shows the same colour as the canvas.
            EXPECT_EQ(GLColour(a, f, 3, 3), keyColour);
        }
    }
}

TEST_F(EditFileTest, SaveFrameThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    const std::string anim = Write("walk.gif", Frames(2));
    const std::string out = work.dir + "old.gif";
    { std::ofstream(out, std::ios::binary) << "old contents"; }
    struct Case {
        std::string path;
        bool failRename;
    };
    // The first path fails because its folder does not exist. The second is an ordinary path to an
    // existing file whose write is made to fail, so the loss of the old contents would show.
    for (const Case& c : {Case{work.dir + "no/such/folder/x.gif", false}, Case{out, true}}) {
        dialog = [&](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            a.Paths = {c.path};
            return a;
        };
        // The failure is limited to the target path, so other writes, such as the temporary file,
        // still work and the save gets as far as replacing the file.
        if (c.failRename) imaging::SetWriteFailureForTests([&](const std::string& p) { return p == out; });
        boxes.clear();
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) { e.mnuFileSaveFrame.DoClick(); });
        // The hook lies outside the fixture and refers to a local of this test, so it is removed
        // right after the session, before any check can leave the test early.
        imaging::SetWriteFailureForTests(nullptr);
        // Replacing a file asks first (answered Yes).
        ASSERT_EQ(boxes.size(), c.failRename ? 2u : 1u) << c.path;
        if (c.failRename) {
            EXPECT_EQ(boxes[0].prompt, "old.gif already exists.\nDo you want to replace it?");
        }
        // The failure message is the last box in both cases: it stands alone for the missing
        // folder and follows the replace question for the existing file.
        EXPECT_EQ(boxes.back().prompt, "Failed to save this file.");
        EXPECT_EQ(boxes.back().title, kTitle);
        EXPECT_FALSE(fs::exists(basOrvikMain::TempFolder + "tmpSaveFrame.tmp"));
    }
    EXPECT_FALSE(fs::exists(work.dir + "no/such/folder/x.gif"));
    std::ifstream in(out, std::ios::binary);
    // The original bytes must survive, so the target may not be truncated or deleted before the
    // new contents are ready.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
}

// ---- Reload and Close ----

TEST_F(EditFileTest, ReloadBringsTheFrameBackAsLoaded) {
    const GLAnim fixture = Frames(3);
    const std::string anim = Write("walk.gif", fixture);
    EditPrimed(anim, 2, [&](frmOrvikGIFaniEditImage& e) {
        ucViewport& v = e.Viewport;
        // Edits: painted pixels, a bigger canvas, a text floating on it, a zoom.
        PaintAll(v.DIB, [](int, int) { return Rgb(9, 9, 9); });
        // The canvas leaves its 40 x 30 size here, so the size checks after the reload prove that
        // the dimensions come back as well as the pixels.
        clsDIB bigger;
        ASSERT_TRUE(bigger.CreateBlankDIB(50, 35, 32, 0x123456));
        bigger.CloneDIB(bigger, v.DIB);
        // Turned on by hand so that the checks below can show the reload turning both apply
        // buttons off again.
        e.EnableApplyButtons();
        v.SetMagnify(2);
        v.ViewportResize();
        e.mnuTextSub[0].DoClick();
        ASSERT_TRUE(v.RegionMoveReady());
        // Stale mouse coordinates, which the reload has to clear because they belong to the
        // discarded canvas.
        e.lblStatusPanel[3].SetCaption("x = 1   y = 2");

        e.cmdTB[3].DoClick();
        ASSERT_EQ(v.DIB.DIBWidth(), 40);
        ASSERT_EQ(v.DIB.DIBHeight(), 30);
        // Mismatches are summed, so a bad reload gives one failure with a count instead of up to
        // 1200. Frame 2 of the editor is frames[1] of the fixture.
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) wrong += PixelAt(v.DIB, x, y) != GLColour(fixture, fixture.frames[1], x, y);
        EXPECT_EQ(wrong, 0) << "the frame as loaded, nothing of the floating text";
        EXPECT_FALSE(v.RegionMoveReady());
        EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
        EXPECT_FALSE(e.cmdTB[1].Enabled());
        EXPECT_FALSE(e.cmdTB[2].Enabled());
        EXPECT_EQ(v.Magnify(), 2) << "the magnification stays";
        EXPECT_EQ(e.lblStatusPanel[4].Caption(), "40 x 30");
        EXPECT_EQ(e.lblStatusPanel[3].Caption(), "");
        // UndoIndex is the current place in the history and UndoTop its end. Equal values leave
        // nothing to redo, and an index of at most 1 leaves no earlier state to return to.
        EXPECT_EQ(e.UndoTop, e.UndoIndex) << "a fresh history: nothing to redo";
        EXPECT_LE(e.UndoIndex, 1) << "and nothing to undo";
        // The frame's palette was read again.
        EXPECT_EQ(e.FramePalette[0][15], fixture.global[15].r);
        EXPECT_EQ(e.FramePalette[1][15], fixture.global[15].g);
    });
    EXPECT_EQ(editorResult, -1);
}

TEST_F(EditFileTest, CloseLeavesTheAnimationAsItWas) {
    const GLAnim fixture = Frames(3);
    const std::string anim = Write("walk.gif", fixture);
    // Declared outside both callbacks because it carries the bytes from the editor's callback to
    // the one that runs on the animation window afterwards.
    std::vector<uint8_t> before;
    EditPrimed(
        anim, 2,
        [&](frmOrvikGIFaniEditImage& e) {
            // Copies the frame's stored bitmap before anything is painted. Its rows are padded to
            // a multiple of 4 bytes; a width of 40 needs no padding, so 30 rows make 1200 bytes.
            clsDIB& img = *e.Animation()->FrameDIBXOR(2);
            before.assign(static_cast<uint8_t*>(img.DIBBitsPtr()),
                          static_cast<uint8_t*>(img.DIBBitsPtr()) + size_t(img.DIBHeight()) * ((40 + 3) & ~3));
            PaintAll(e.Viewport.DIB, [](int, int) { return Rgb(9, 9, 9); });
            e.EnableApplyButtons();
            // Closes with an edit pending and the apply buttons on, the state in which a change
            // could leak into the animation.
            e.cmdTB[4].DoClick();
            EXPECT_FALSE(e.Loaded());
        },
        [&](frmOrvikGIFani& w) {
            clsDIB& img = *w.cGIF->FrameDIBXOR(2);
            const std::vector<uint8_t> after(static_cast<uint8_t*>(img.DIBBitsPtr()),
                                             static_cast<uint8_t*>(img.DIBBitsPtr()) + before.size());
            EXPECT_EQ(after, before);
        });
    EXPECT_EQ(editorResult, -1);
}

TEST_F(EditFileTest, TheFileMenuOffersApplyOnlyAfterAChange) {
    const std::string anim = Write("walk.gif", Frames(2));
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        // Going off, on and off again shows that opening the menu updates the items in both
        // directions, not just from their initial state.
        for (const bool changed : {false, true, false}) {
            e.cmdTB[1].SetEnabled(changed);
            e.cmdTB[2].SetEnabled(changed);
            // The click on the menu heading is what copies the state of the buttons to the two
            // apply items, so it must follow each change.
            e.mnuFile.DoClick();
            EXPECT_EQ(e.mnuFileApplyToCurrentFrame.Enabled(), changed);
            EXPECT_EQ(e.mnuFileApplyToMultiFrames.Enabled(), changed);
            EXPECT_TRUE(e.mnuFileSaveFrame.Enabled());
            EXPECT_TRUE(e.mnuFileReload.Enabled());
            EXPECT_TRUE(e.mnuFileClose.Enabled());
        }
    });
}

// ---- Text ----

TEST_F(EditFileTest, ATextFloatsAtTheTopLeftAndANewOneAsksFirst) {
    const GLAnim fixture = Frames(2);
    const std::string anim = Write("walk.gif", fixture);
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        ucViewport& v = e.Viewport;
        // Read before the text is placed, to compare later with a pixel below the text's last row.
        const uint32_t under = PixelAt(v.DIB, 5, 3);
        e.mnuText.DoClick();
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(e.mnuTextSub[i].Enabled()) << i;
        e.mnuTextSub[2].DoClick();
        ASSERT_EQ(textShown, 1);
        EXPECT_EQ(seenStyle, 2);
        EXPECT_TRUE(seenOnImage);
        EXPECT_EQ(seenWidth, 40);
        EXPECT_EQ(seenHeight, 30);
        ASSERT_TRUE(v.RegionMoveReady());
        EXPECT_TRUE(v.PasteOnText());
        EXPECT_EQ(v.CanvasOp(), CanvasOpRectangleRegion);
        EXPECT_TRUE(e.cmdTB[1].Enabled());
        EXPECT_TRUE(e.cmdTB[2].Enabled());
        int32_t x1, y1, x2, y2;
        v.GetDIBRegionData(x1, y1, x2, y2);
        EXPECT_EQ(x1, 0);
        EXPECT_EQ(y1, 0);
        // Region bounds are inclusive: a text of width 8 starting at 0 ends at column 7.
        EXPECT_EQ(x2, textW - 1) << "the region spans the whole text";
        EXPECT_EQ(y2, textH - 1);
        EXPECT_EQ(PixelAt(v.DIB, 1, 1), textInk);
        EXPECT_EQ(PixelAt(v.DIB, textW - 1, textH - 1), textInk) << "the text's last column and row show";
        EXPECT_EQ(PixelAt(v.DIB, 5, 0), PixelAt(e.DIBorig, 5, 0)) << "its background is left out";
        EXPECT_EQ(PixelAt(v.DIB, 5, textH + 1), under);

        // Another text while this one floats: No changes nothing.
        answer = [](const std::string&) { return forms::vbNo; };
        boxes.clear();
        e.mnuTextSub[4].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt,
                  "Enter a new text?\r\n\r\n(Will commit current text if you select Yes.  If you are to modify\r\n"
                  "current text, select No, and then right click on text region.)\r\n\r\n");
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        EXPECT_EQ(boxes[0].title, kTitle);
        EXPECT_EQ(textShown, 1);
        EXPECT_TRUE(v.PasteOnText());
        EXPECT_EQ(PixelAt(v.DIB, 1, 1), textInk);

        // Yes: the old text stays in the image, the new one floats at the top-left.
        answer = [](const std::string&) { return forms::vbYes; };
        // The second text gets another ink and a smaller width, so the two can be told apart where
        // they overlap and where the first sticks out.
        textInk = 0x00FF00;
        textW = 8;
        e.mnuTextSub[4].DoClick();
        EXPECT_EQ(textShown, 2);
        EXPECT_EQ(seenStyle, 4);
        ASSERT_TRUE(v.PasteOnText());
        EXPECT_EQ(PixelAt(v.DIB, 1, 1), 0x00FF00u);
        // DIBsnap holds the image without the floating text. The first ink found there proves the
        // old text was committed before the new one was laid on top.
        EXPECT_EQ(PixelAt(v.DIBsnap, 1, 1), 0x0000FFu) << "the first text is in the image under the new one";
        // The new text covers columns 0 to 7, so column 10 still shows the committed first text.
        EXPECT_EQ(PixelAt(v.DIB, 10, 1), 0x0000FFu);
    });
    EXPECT_EQ(editorResult, -1) << "a text is no applied edit";
}

TEST_F(EditFileTest, ATextIsBlendedAtItsOpacity) {
    const std::string anim = Write("walk.gif", Frames(2));
    for (const int16_t percent : {int16_t(100), int16_t(60)}) {
        textPercent = percent;
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            ucViewport& v = e.Viewport;
            const uint32_t under = PixelAt(v.DIB, 3, 3);
            e.mnuTextSub[0].DoClick();
            ASSERT_TRUE(v.PasteOnText()) << percent;
            // Even at 100 percent the text takes the translucent route, with its own flag for
            // leaving out the background colour; the plain transparent flag stays off.
            EXPECT_TRUE(v.RegionTranslucent());
            EXPECT_TRUE(v.TranslucentTransparent());
            EXPECT_FALSE(v.RegionTransparent());
            EXPECT_EQ(v.TranslucentPercent(), percent);
            EXPECT_EQ(v.TransparentColor(), textBack);
            const uint32_t got = PixelAt(v.DIB, 3, 3);
            if (percent == 100) {
                EXPECT_EQ(got, textInk);
            } else {
                for (int s = 0; s < 24; s += 8) {
                    // Each channel moves from the image towards the ink by the opacity: 100 under
                    // an ink of 255 gives 100 + 155 * 0.6 = 193. The cast comes before the
                    // subtraction because the channels are unsigned and an ink of 0 minus 100
                    // would wrap. The tolerance of 1 allows for rounding.
                    const double want = ((under >> s) & 255) + (double((textInk >> s) & 255) - ((under >> s) & 255)) * 0.6;
                    EXPECT_NEAR(double((got >> s) & 255), want, 1.0) << "channel " << s / 8;
                }
            }
        });
    }
}

TEST_F(EditFileTest, ATextTheDialogDidNotGiveChangesNothing) {
    const std::string anim = Write("walk.gif", Frames(2));
    struct Case {
        TextAnswer answer;
        std::string box;
    };
    // Cancelling is silent, while a confirmed text that renders to nothing is reported. In both
    // cases no region may float and the apply buttons may not come on.
    for (const Case& c : {Case{TextAnswer::Cancel, ""}, Case{TextAnswer::RenderNothing, "Text writing has been unsuccessful."}}) {
        textAnswer = c.answer;
        boxes.clear();
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            e.mnuTextSub[0].SetCaption("&Ordinary ....");
            const uint32_t before = PixelAt(e.Viewport.DIB, 3, 3);
            e.mnuTextSub[0].DoClick();
            EXPECT_FALSE(e.Viewport.RegionMoveReady()) << c.box;
            EXPECT_FALSE(e.Viewport.PasteOnText());
            EXPECT_EQ(PixelAt(e.Viewport.DIB, 3, 3), before);
            EXPECT_FALSE(e.cmdTB[1].Enabled());
        });
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.box;
            EXPECT_EQ(boxes[0].prompt, c.box);
            EXPECT_EQ(boxes[0].title, kTitle);
        }
        EXPECT_EQ(editorResult, -1);
    }
}

TEST_F(EditFileTest, TheTextMenuWantsAnImage) {
    const std::string anim = Write("walk.gif", Frames(2));
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        e.Viewport.DIB.ClearUp();
        e.mnuText.DoClick();
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(e.mnuTextSub[i].Enabled()) << i;
        // Calls the handler directly, so the check for a missing image is tested in the handler
        // itself and not just through the disabled menu items.
        e.mnuTextSub_Click(0);
        EXPECT_EQ(textShown, 0);
    });
}

TEST_F(EditFileTest, ReEditingATextPutsTheNewOneWhereTheOldOneBegan) {
    // A frame of 80 x 60 leaves room for the dragged text, which reaches (43, 47) and would fall
    // outside the usual 40 x 30.
    const GLAnim fixture = Frames(2, 80, 60);
    const std::string anim = Write("walk.gif", fixture);
    for (const int16_t zoom : {int16_t(1), int16_t(2)}) {
        // The previous turn left its second text's ink and size in the fixture, so the values for
        // the first text are put back here.
        textShown = 0;
        textInk = 0x0000FF;
        textW = 12;
        textH = 6;
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            ucViewport& v = e.Viewport;
            v.SetMagnify(zoom);
            v.ViewportResize();
            e.mnuTextSub[3].DoClick();
            ASSERT_TRUE(v.PasteOnText()) << zoom;
            // Drag the text 30 right and 40 down (in image pixels).
            Inner(v).BeginRegionDrag(forms::vbLeftButton, 3.0f * zoom, 3.0f * zoom);
            // Drag positions are in magnified pixels. At zoom 2 the drag runs from (6, 6) to (66,
            // 86), that is 60 and 80 on screen, or 30 and 40 in the image.
            Inner(v).DragRegionTo(33.0f * zoom, 43.0f * zoom);
            Inner(v).EndRegionDrag();
            int32_t x1, y1, x2, y2;
            v.GetDIBRegionData(x1, y1, x2, y2);
            ASSERT_EQ(x1, 30) << zoom;
            ASSERT_EQ(y1, 40) << zoom;
            const bool applyBefore = e.cmdTB[1].Enabled();
            const int16_t undoBefore = e.UndoIndex;

            textInk = 0x00FF00;
            textW = 14;
            textH = 8;
            // A re-edit comes from a right click and has no menu index, so the dialog takes its
            // style from this setting.
            basOrvikMain::TextWriteStyle = 3;
            v.NotifyRightClickOnPastedText.Raise();
            EXPECT_EQ(textShown, 2);
            EXPECT_EQ(seenStyle, 3) << "the dialog opens in the style of the text";
            v.GetDIBRegionData(x1, y1, x2, y2);
            EXPECT_EQ(x1, 30) << zoom;
            EXPECT_EQ(y1, 40) << zoom;
            // The corner stays at (30, 40) and the new size sets the far end: width 14 ends at 43
            // and height 8 at 47.
            EXPECT_EQ(x2, 30 + 13);
            EXPECT_EQ(y2, 40 + 7);
            EXPECT_EQ(PixelAt(v.DIB, 31, 41), 0x00FF00u) << zoom;
            EXPECT_EQ(PixelAt(v.DIB, 43, 47), 0x00FF00u) << zoom;
            // On the image as it was before the first text.
            EXPECT_EQ(PixelAt(v.DIB, 1, 1), PixelAt(e.DIBorig, 1, 1)) << zoom;
            // DIBsnap shows the original under the new text, so the first text was dropped on the
            // re-edit and not committed, unlike when a new text is entered from the menu.
            EXPECT_EQ(PixelAt(v.DIBsnap, 31, 41), PixelAt(e.DIBorig, 31, 41)) << zoom;
            EXPECT_TRUE(v.PasteOnText());
            EXPECT_EQ(v.CanvasOp(), CanvasOpRectangleRegion);
            EXPECT_EQ(e.cmdTB[1].Enabled(), applyBefore);
            EXPECT_EQ(e.UndoIndex, undoBefore) << "a re-edit takes no snapshot";
        });
    }
}

TEST_F(EditFileTest, AReEditThatDoesNotHappenKeepsTheOldText) {
    const std::string anim = Write("walk.gif", Frames(2, 80, 60));
    struct Case {
        TextAnswer answer;
        bool tiny;
        int shown;
        std::string box;
    };
    // The first two cases open the dialog a second time without getting a text. In the last the
    // text is a single pixel, and the right click does not open the dialog at all, so the count
    // stays at 1.
    for (const Case& c : {Case{TextAnswer::Cancel, false, 2, ""},
                          Case{TextAnswer::RenderNothing, false, 2, "Text writing has been unsuccessful."},
                          Case{TextAnswer::Render, true, 1, ""}}) {
        // The first text must succeed in each turn, so the answer under test is set after it is
        // floating.
        textAnswer = TextAnswer::Render;
        textW = c.tiny ? 1 : 12;
        textH = c.tiny ? 1 : 6;
        textShown = 0;
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            ucViewport& v = e.Viewport;
            e.mnuTextSub[0].DoClick();
            ASSERT_TRUE(v.PasteOnText());
            const uint32_t shown = PixelAt(v.DIB, 0, 0);
            textAnswer = c.answer;
            boxes.clear();
            v.NotifyRightClickOnPastedText.Raise();
            EXPECT_EQ(textShown, c.shown) << c.box;
            EXPECT_TRUE(v.PasteOnText());
            EXPECT_EQ(PixelAt(v.DIB, 0, 0), shown);
            if (c.box.empty()) {
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].prompt, c.box);
            }
        });
        EXPECT_EQ(editorResult, -1) << "the text dialog's answer is not the editor's";
    }
}

// ---- Inquiry and Help ----

TEST_F(EditFileTest, ColorsCountCountsTheCanvasColours) {
    const std::string anim = Write("walk.gif", Frames(2));
    struct Case {
        int colours;
        std::string text;
    };
    for (const Case& c : {Case{1, "Color Count: 1    \r\n"}, Case{3, "Color Count: 3    \r\n"},
                          Case{300, "Color Count: 300    \r\n"}}) {
        boxes.clear();
        EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
            // The pixel number modulo the colour count is split into red and green, so values from
            // 256 up stay distinct: 299 becomes (43, 1, 7). With 1200 pixels, each of the 300
            // colours occurs.
            PaintAll(e.Viewport.DIB, [&](int x, int y) { return Rgb((y * 40 + x) % c.colours % 256, (y * 40 + x) % c.colours / 256, 7); });
            e.mnuInquiry.DoClick();
            EXPECT_TRUE(e.mnuInquiryColorCount.Enabled());
            e.mnuInquiryColorCount.DoClick();
        });
        ASSERT_EQ(boxes.size(), 1u) << c.colours;
        EXPECT_EQ(boxes[0].prompt, c.text);
        EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbInformation);
        EXPECT_EQ(boxes[0].title, kTitle);
    }
    boxes.clear();
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) {
        e.Viewport.DIB.ClearUp();
        e.mnuInquiry.DoClick();
        EXPECT_FALSE(e.mnuInquiryColorCount.Enabled());
        // With no canvas the handler is called past the disabled item and must return without a
        // box.
        e.mnuInquiryColorCount_Click();
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFileTest, HelpOpensTheHelpFileAtTheEditorsTopicOrSaysItIsMissing) {
    const std::string anim = Write("walk.gif", Frames(2));
    std::vector<std::string> opened;
    // Catches the address that would go to the system's viewer, so no window opens; returning true
    // reports success to the caller.
    win::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    boxes.clear();
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) { e.mnuHelpSub[0].DoClick(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Orvikpaint.chm missing in current folder.");
    EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbExclamation);
    EXPECT_EQ(boxes[0].title, kTitle);
    EXPECT_TRUE(opened.empty());

    { std::ofstream(basOrvikMain::ProgramFolder + "Orvikpaint.chm") << "help"; }
    boxes.clear();
    EditPrimed(anim, 1, [&](frmOrvikGIFaniEditImage& e) { e.mnuHelpSub[0].DoClick(); });
    // Removed before the checks because the hook refers to the local list and would otherwise
    // remain set for later tests.
    win::SetURLOpener(nullptr);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix.
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("Orvikpaint.chm#1003"), std::string::npos) << opened[0];
}

}  // namespace test_editimage_file
