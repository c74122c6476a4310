// The superimpose and background dialog's incoming picture: the clipboard, the Open button, the
// background file and the tick list.
#include <filesystem>

#include "animation/frmOrvikGIFaniSupImpOrAddBkgd.h"
#include "codecs/clsGIF.h"
#include "tests/animation/blend_window_fixture.h"

namespace test_blend_incoming {

using namespace anim_test;
namespace fs = std::filesystem;

namespace {

// Pixels are compared in the Windows COLORREF layout, with red in the low byte and blue in the
// third, so 0x0000FF is red and 0xFF0000 is blue. The same values serve for reading the masks,
// where white and black are not picture colours but the see-through and the solid state.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kBlack = 0;

// The state of a dialog that took nothing in.
void ExpectNothingTaken(frmOrvikGIFaniSupImpOrAddBkgd& d) {
    // The Paste button is left out of this list on purpose: it is off for the whole life of a
    // dialog opened for a background, so its state depends on the mode. Open and the first
    // operation button have to be usable again in both modes, while Restore, number 2, stays off
    // because there is nothing to undo.
    EXPECT_EQ(d.WorkDone, 0);
    EXPECT_FALSE(d.ucViewport1.RegionMoveReady());
    EXPECT_TRUE(d.cmdSuperImpose[1].Enabled());
    EXPECT_TRUE(d.cmdOperation[0].Enabled());
    EXPECT_FALSE(d.cmdOperation[2].Enabled());
    EXPECT_EQ(d.lblIncomingSize.Caption(), "");
}

// The state of a dialog whose picture now floats.
void ExpectFloating(frmOrvikGIFaniSupImpOrAddBkgd& d) {
    // The flag holds a Basic-style truth value, so true is -1 and a test against 1 would fail.
    EXPECT_EQ(d.WorkDone, -1);
    EXPECT_TRUE(d.ucViewport1.RegionMoveReady());
    EXPECT_TRUE(d.ucViewport1.PasteOn());
    EXPECT_EQ(d.ucViewport1.CanvasOp(), CanvasOpRectangleRegion);
    // The see-through choice is used up when the picture is taken in. The box is locked from then
    // on, since the mask already made would no longer agree with a changed tick.
    EXPECT_FALSE(d.ckbTopPixelAsTransparent.Enabled());
    EXPECT_FALSE(d.cmdOperation[0].Enabled());
    EXPECT_FALSE(d.cmdSuperImpose[0].Enabled());
    EXPECT_FALSE(d.cmdSuperImpose[1].Enabled());
    EXPECT_TRUE(d.cmdOperation[2].Enabled());
    // Whichever source it came from, the picture starts at the top-left corner of the canvas. The
    // pixel checks in the tests below count on this: a point of the floating picture and the same
    // point of the canvas have equal coordinates.
    EXPECT_EQ(d.RegionLeft, 0);
    EXPECT_EQ(d.RegionTop, 0);
}

}  // namespace

// The limit is on the product of the sides and is inclusive. 3000 x 1000 is exactly 3,000,000 and
// floats, 853 x 3517 is 3,000,001 and is refused by one pixel, and 1 x 1 shows that there is no
// lower limit above a single pixel.
TEST_F(BlendWindowTest, ClipboardPictureUpToThreeMillionPixels) {
    const std::string size = "Width x height of incoming image is greater than 3,000,000 pixels ";
    struct Row {
        int w, h;
        bool floats;
    };
    for (const Row& r : {Row{3000, 1000, true}, Row{853, 3517, false}, Row{1, 1, true}}) {
        // The fixture gathers message boxes over the whole test, so each row empties the list
        // first; a refusal left from the row before would break the checks for no box or for
        // exactly one.
        boxes.clear();
        Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            Put(MakePicture(r.w, r.h, [](int, int) { return 0x336699u; }));
            d.cmdSuperImpose[0].DoClick();
            if (r.floats) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(d.lblIncomingSize.Caption(), "Incoming image size (as region):  " + std::to_string(r.w) +
                                                           " x " + std::to_string(r.h));
                // The size is checked in the dialog's own copy and, by its width, in the
                // viewport's region, because the picture has to reach both for the floating piece
                // to match the caption.
                EXPECT_EQ(d.DIBincoming.DIBWidth(), r.w);
                EXPECT_EQ(d.DIBincoming.DIBHeight(), r.h);
                EXPECT_EQ(d.ucViewport1.DIBregion.DIBWidth(), r.w);
                EXPECT_EQ(d.WorkDone, -1);
            } else {
                // Inside the lambda a failed ASSERT leaves only the lambda, which is enough to
                // keep boxes[0] from being read out of an empty list.
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].prompt, size);
                EXPECT_EQ(boxes[0].title, frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle);
                ExpectNothingTaken(d);
                // The refusal must also leave the helper picture box empty, so that an oversized
                // picture is not kept in memory after the message.
                EXPECT_FALSE(d.picAuto.HasPicture());
            }
        });
    }
}

TEST_F(BlendWindowTest, SourceButtonsRefuseWithTheirMessages) {
    struct Row {
        const char* what;
        int button;
        bool untickAll;
        bool clipboard;
        const char* message;
    };
    // Each row leaves one single reason to refuse. The two rows with nothing ticked put a valid
    // picture on the clipboard, so the tick message cannot be confused with the one for an empty
    // clipboard.
    for (const Row& r : {Row{"empty clipboard", 0, false, false, "No image in clipboard yet."},
                         Row{"nothing ticked, paste", 0, true, true,
                             "You have ticked off all items on the selection list."},
                         Row{"nothing ticked, open", 1, true, true,
                             "You have ticked off all items on the selection list."}}) {
        boxes.clear();
        opens.clear();
        clip.has = false;
        Blend(Write("three.gif", Frames(3)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            if (r.clipboard) Put(MakePicture(4, 4, [](int, int) { return kRed; }));
            if (r.untickAll) d.ckbTickAll.SetValue(forms::vbUnchecked);
            // All three frames start ticked, so the row that leaves the ticks alone must count 3.
            // Without this check the message about ticks could come from a list that was never
            // filled.
            ASSERT_EQ(d.TickCount(), r.untickAll ? 0 : 3);
            d.cmdSuperImpose[r.button].DoClick();
            ASSERT_EQ(boxes.size(), 1u) << r.what;
            EXPECT_EQ(boxes[0].prompt, r.message);
            EXPECT_EQ(boxes[0].title, frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle);
            // With nothing ticked the refusal comes before the Open dialog, so the user is not
            // asked to choose a file that would then be thrown away.
            EXPECT_TRUE(opens.empty());
            ExpectNothingTaken(d);
        });
    }
}

// The mask follows the colour the user saw at the picture's top-left corner, wherever that
// colour is, and nothing else: not the second row, not the second row from the bottom.
TEST_F(BlendWindowTest, TopPixelColourIsSeeThroughOnlyWhenTicked) {
    const GLAnim a = Frames(3);
    // The test frames carry palette entry 15 at their corner and a fill colour inside. Two
    // see-through pixels, one at the corner and one at (5, 5), therefore have to reveal two
    // different colours.
    const uint32_t frameEdge = Ref(a.global[15]);
    // The picture is 10 rows high, so y 8 is the second row from the bottom. Rows 1 and 8 have
    // colours of their own: if the key colour were read from a wrong row, blue or green would drop
    // out in place of red.
    auto picture = [](int x, int y) -> uint32_t {
        if ((x == 0 && y == 0) || (x == 5 && y == 5)) return kRed;
        if (y == 1) return kBlue;
        if (y == 8) return kGreen;
        return kWhite;
    };
    for (bool ticked : {true, false}) {
        Blend(Write("three.gif", a), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            Put(MakePicture(12, 10, picture));
            d.ckbTopPixelAsTransparent.SetValue(ticked ? forms::vbChecked : forms::vbUnchecked);
            d.cmdSuperImpose[0].DoClick();
            ExpectFloating(d);
            EXPECT_EQ(d.TopPixelTransparent, ticked ? -1 : 0);
            EXPECT_EQ(d.ucViewport1.RegionTransparent(), ticked);
            const clsDIB& canvas = d.ucViewport1.DIB;
            if (!ticked) {
                // Without the tick no mask is built at all, so the handle is null rather than that
                // of an all-black bitmap. Red is then a colour like the others and must reach the
                // canvas at both places.
                EXPECT_EQ(d.DIBincomingMask.DIBhDIB(), nullptr);
                EXPECT_EQ(At(canvas, 0, 0), kRed);
                EXPECT_EQ(At(canvas, 5, 5), kRed);
                EXPECT_EQ(At(canvas, 3, 3), kWhite);
                return;
            }
            EXPECT_EQ(uint32_t(d.IncomingTransparentColor), kRed);
            // The dialog keeps one mask and the viewport another, and both must agree. White marks
            // a see-through pixel and black a solid one, so blue, green and even the white picture
            // pixel at (3, 3) are black here.
            for (const clsDIB* mask : {&d.DIBincomingMask, &d.ucViewport1.DIBmask}) {
                ASSERT_NE(mask->DIBhDIB(), nullptr);
                EXPECT_EQ(At(*mask, 0, 0), kWhite);
                EXPECT_EQ(At(*mask, 5, 5), kWhite);
                EXPECT_EQ(At(*mask, 3, 1), kBlack);
                EXPECT_EQ(At(*mask, 3, 8), kBlack);
                EXPECT_EQ(At(*mask, 3, 3), kBlack);
            }
            // The incoming picture pairs with its mask: black where see-through.
            EXPECT_EQ(At(d.DIBincoming, 0, 0), kBlack);
            EXPECT_EQ(At(d.DIBincoming, 5, 5), kBlack);
            EXPECT_EQ(At(d.DIBincoming, 3, 1), kBlue);
            EXPECT_EQ(At(d.DIBincoming, 3, 8), kGreen);
            EXPECT_EQ(At(d.DIBincoming, 3, 3), kWhite);
            // On the canvas the frame shows through those pixels only.
            EXPECT_EQ(At(canvas, 0, 0), frameEdge);
            // (5, 5) lies inside the frame, so its fill shows here while the corner showed the
            // edge colour. Each hole reveals the frame pixel straight below it, not one colour
            // used for all of them.
            EXPECT_EQ(At(canvas, 5, 5), FillOf(a, 0));
            EXPECT_EQ(At(canvas, 3, 1), kBlue);
            EXPECT_EQ(At(canvas, 3, 3), kWhite);
        });
    }
}

// The background has to exceed the animation in both directions and still fit 640 x 480. An
// animation already 640 wide or 480 high can therefore take no background: 640 x 200 fits the
// limit but is not wider than 640 x 100, and anything wider breaks the limit.
TEST_F(BlendWindowTest, BackgroundMustBeLargerAndAtMost640By480) {
    const std::string tooBig = "Width and height cannot exceed 640 x 480";
    const std::string notLarger = "New background size must be greater than that of current animated GIF.";
    struct Row {
        int aw, ah, bw, bh;
        const char* message;  // nullptr: accepted
        const char* title;
    };
    const char* product = frmOrvikGIFaniSupImpOrAddBkgd::BoxTitle;
    // A box without a title of its own shows the program's.
    const char* kNoTitle = "Orvik Paint";
    // The accepted rows sit right on the limits: 640 x 480 is the largest size allowed, and 41 x
    // 31 is one pixel more than 40 x 30 each way. The refused ones miss by one pixel, as 641 and
    // 481 do, or are equal in one direction while twice as large in the other.
    for (const Row& r : {Row{639, 479, 640, 480, nullptr, ""}, Row{40, 30, 41, 31, nullptr, ""},
                         Row{639, 479, 641, 480, tooBig.c_str(), product}, Row{40, 30, 100, 481, tooBig.c_str(), product},
                         Row{100, 100, 100, 200, notLarger.c_str(), kNoTitle}, Row{100, 100, 200, 100, notLarger.c_str(), kNoTitle},
                         Row{640, 100, 640, 200, notLarger.c_str(), kNoTitle}, Row{100, 480, 200, 480, notLarger.c_str(), kNoTitle}}) {
        boxes.clear();
        const std::string bg = Write("bg.gif", OneColour(r.bw, r.bh, RGB{10, 200, 30}));
        OpenAnswers(bg);
        const GLAnim a = Frames(1, r.aw, r.ah);
        Blend(Write("anim.gif", a), 2, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            d.cmdSuperImpose[1].DoClick();
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0].Filter, "(*.gif)|*.gif|");
            EXPECT_EQ(opens[0].FilterIndex, 1);
            // This is a reference to the viewport's bitmap, not a copy, so the checks below read
            // what the canvas holds after the click.
            const clsDIB& canvas = d.ucViewport1.DIB;
            if (!r.message) {
                EXPECT_TRUE(boxes.empty());
                ExpectFloating(d);
                EXPECT_EQ(d.BackgroundFile, bg);
                EXPECT_EQ(d.lblIncomingSize.Caption(), "Incoming image size (as new bkgd):  " + std::to_string(r.bw) +
                                                           " x " + std::to_string(r.bh));
                EXPECT_EQ(canvas.DIBWidth(), r.bw);
                EXPECT_EQ(canvas.DIBHeight(), r.bh);
                // In this mode the roles are swapped: the incoming bitmap holds the background
                // from the file, and the floating region holds the animation's first frame.
                EXPECT_EQ(d.DIBincoming.DIBWidth(), r.bw);
                // The background at its full size, frame 1 floating at its top-left corner.
                EXPECT_EQ(At(canvas, r.bw - 1, r.bh - 1), 0x1EC80Au);
                // 0x1EC80A is RGB 10, 200, 30 with blue in the high place: 30 is 1E, 200 is C8 and
                // 10 is 0A. The bottom-right pixel is read because the smaller frame floating at
                // the top left cannot cover it.
                EXPECT_EQ(At(d.DIBincoming, r.bw - 1, r.bh - 1), 0x1EC80Au);
                EXPECT_EQ(At(canvas, r.aw / 2, r.ah / 2), FillOf(a, 0));
                EXPECT_EQ(d.ucViewport1.DIBregion.DIBWidth(), r.aw);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].prompt, r.message);
                EXPECT_EQ(boxes[0].title, r.title);
                ExpectNothingTaken(d);
                // A refused file must not leave its name behind, nor resize the canvas, which
                // keeps the animation's width.
                EXPECT_EQ(d.BackgroundFile, "");
                EXPECT_EQ(canvas.DIBWidth(), r.aw);
            }
        });
        // Each row expects exactly one Open dialog, so the list is emptied before the next.
        opens.clear();
    }
}

// The three answers are tried in both modes, since superimposing and adding a background load
// through different methods. The junk file exists but holds plain text, which gets it past the
// check for a missing file and leaves the refusal to the image loader.
TEST_F(BlendWindowTest, OpenEndsQuietlyWithoutAPicture) {
    const std::string junk = work.dir + "junk.gif";
    giffx::WriteFile(junk, giffx::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    struct Row {
        int mode;
        std::string answer;
    };
    for (const Row& r : {Row{1, ""}, Row{1, work.dir + "absent.gif"}, Row{1, junk}, Row{2, ""},
                         Row{2, work.dir + "absent.gif"}, Row{2, junk}}) {
        boxes.clear();
        opens.clear();
        OpenAnswers(r.answer);
        Blend(Write("three.gif", Frames(3)), r.mode, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
            d.cmdSuperImpose[1].DoClick();
            // The count is left open because the Open dialog may ask again after a name it cannot
            // find.
            EXPECT_FALSE(opens.empty());
            // Only the Open dialog's own word on a typed name that does not exist.
            for (const Box& b : boxes)
                EXPECT_NE(b.prompt.find("File not found.\nPlease verify"), std::string::npos) << b.prompt;
            // Messages of the Open dialog are dropped here, so the empty list expected further
            // down speaks for the loaders alone.
            boxes.clear();
            ExpectNothingTaken(d);
            EXPECT_EQ(d.BackgroundFile, "");
            // The loaders themselves refuse a missing file and a rejected one without a word.
            for (const std::string& p : {work.dir + "absent.gif", junk}) {
                // The loaders are called directly, past the Open dialog and its own check, and
                // answer 0 for a failure. The row's mode decides which of the two is tried, and
                // after both files the canvas must still be the 40 pixels wide that the animation
                // made it.
                EXPECT_EQ(r.mode == 1 ? d.LoadIncomingImage(p) : d.LoadBackgroundImage(p), 0);
            }
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(d.ucViewport1.DIB.DIBWidth(), 40);
        });
    }
}

TEST_F(BlendWindowTest, AnOpenedGIFFloatsItsFirstImage) {
    GLAnim in = Frames(2, 8, 6);
    Blend(Write("four.gif", Frames(4)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        OpenAnswers(Write("in.gif", in));
        // The tick is taken off because the top-left pixel of this GIF has the edge colour.
        // Ticked, that colour would become see-through and turn black in the incoming bitmap, and
        // the check of pixel (0, 0) below could not hold.
        d.ckbTopPixelAsTransparent.SetValue(forms::vbUnchecked);
        d.cmdSuperImpose[1].DoClick();
        EXPECT_TRUE(boxes.empty());
        ExpectFloating(d);
        EXPECT_EQ(d.lblIncomingSize.Caption(), "Incoming image size (as region):  8 x 6");
        // (4, 3) is the middle of the 8 x 6 image. The file holds two images, and the fill of the
        // first one shows which was taken.
        EXPECT_EQ(At(d.DIBincoming, 4, 3), FillOf(in, 0));
        EXPECT_EQ(At(d.DIBincoming, 0, 0), Ref(in.global[15]));
        EXPECT_EQ(At(d.ucViewport1.DIB, 4, 3), FillOf(in, 0));
        // A second picture needs Restore first.
        Put(MakePicture(4, 4, [](int, int) { return kRed; }));
        // Both buttons are disabled by now, so the handlers are called directly to show that they
        // refuse on their own account. The unchanged caption rules out a second paste, and the
        // single entry in opens rules out a second Open dialog.
        d.cmdSuperImpose_Click(0);
        d.cmdSuperImpose_Click(1);
        EXPECT_EQ(d.lblIncomingSize.Caption(), "Incoming image size (as region):  8 x 6");
        EXPECT_EQ(opens.size(), 1u);
    });
}

TEST_F(BlendWindowTest, NonGIFBackgroundLoads) {
    const std::string bmp = work.dir + "bg.bmp";
    // The colour depends on both x and y, so a picture that arrives upside down or shifted fails
    // the checks. At the far corner, 99 * 2 is 198 and 79 * 3 is 237, so neither part spills over
    // its byte.
    auto colour = [](int x, int y) -> uint32_t { return uint32_t(x * 2) | uint32_t(y * 3) << 8 | 0x400000u; };
    ASSERT_TRUE(WriteBmp24(bmp, 100, 80, colour));
    OpenAnswers(bmp);
    const GLAnim a = Frames(2);
    Blend(Write("two.gif", a), 2, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        d.cmdSuperImpose[1].DoClick();
        EXPECT_TRUE(boxes.empty());
        ExpectFloating(d);
        EXPECT_EQ(d.BackgroundFile, bmp);
        EXPECT_EQ(d.lblIncomingSize.Caption(), "Incoming image size (as new bkgd):  100 x 80");
        const clsDIB& canvas = d.ucViewport1.DIB;
        ASSERT_EQ(canvas.DIBWidth(), 100);
        // The points lie outside the 40 x 30 frame floating at the top left: (41, 0) is just to
        // its right and (0, 31) just below it. Point (20, 15), checked after the loop, is in its
        // middle and must show the frame instead.
        for (auto [x, y] : {std::pair{99, 79}, std::pair{50, 40}, std::pair{41, 0}, std::pair{0, 31}})
            EXPECT_EQ(At(canvas, x, y), colour(x, y)) << x << "," << y;
        EXPECT_EQ(At(canvas, 20, 15), FillOf(a, 0));
        // The frame list stays on frame 1 in this mode, the picture floating.
        d.cboFrame.SetListIndex(1);
        // The selection is put back to the first entry, since the floating region holds frame 1
        // and another choice would no longer match it. The background below must not be redrawn
        // either.
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        EXPECT_EQ(At(canvas, 99, 79), colour(99, 79));
    });
}

TEST_F(BlendWindowTest, PasteBelongsToSuperimposing) {
    Blend(Write("three.gif", Frames(3)), 2, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        Put(MakePicture(4, 4, [](int, int) { return kRed; }));
        // The clipboard holds a picture, so the button is off because of the mode. The handler is
        // then called past the disabled button and must refuse in silence, without the message
        // used for an empty clipboard.
        EXPECT_FALSE(d.cmdSuperImpose[0].Enabled());
        d.cmdSuperImpose_Click(0);
        EXPECT_TRUE(boxes.empty());
        ExpectNothingTaken(d);
    });
}

TEST_F(BlendWindowTest, TickAllWaitsWhileThePictureFloats) {
    Blend(Write("four.gif", Frames(4)), 1, [&](frmOrvikGIFaniSupImpOrAddBkgd& d) {
        ASSERT_EQ(d.TickCount(), 4);
        d.ckbTickAll.SetValue(forms::vbUnchecked);
        EXPECT_EQ(d.TickCount(), 0);
        EXPECT_EQ(d.lblRemarks[2].Caption(), "0");
        // Changing all the ticks must leave the list on its first item, although every item has
        // been touched on the way.
        EXPECT_EQ(d.lisSelection.ListIndex(), 0);
        d.ckbTickAll.SetValue(forms::vbChecked);
        EXPECT_EQ(d.TickCount(), 4);
        EXPECT_EQ(d.lblRemarks[2].Caption(), "4");

        Put(MakePicture(6, 6, [](int, int) { return kRed; }));
        d.cmdSuperImpose[0].DoClick();
        ASSERT_TRUE(d.ucViewport1.RegionMoveReady());
        // The change is made in code, as a click would do it, and must not reach the list: the
        // count stays at 4 while the picture floats.
        d.ckbTickAll.SetValue(forms::vbUnchecked);
        EXPECT_EQ(d.TickCount(), 4);
        EXPECT_EQ(d.lblRemarks[2].Caption(), "4");
        // Single items still change, and the count follows.
        d.lisSelection.ToggleCheck(1);
        EXPECT_FALSE(d.lisSelection.Selected(1));
        EXPECT_EQ(d.lblRemarks[2].Caption(), "3");
        d.lisSelection.ToggleCheck(1);
        EXPECT_EQ(d.lblRemarks[2].Caption(), "4");
    });
}

}  // namespace test_blend_incoming
