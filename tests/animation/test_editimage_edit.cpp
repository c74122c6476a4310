// The frame editor's Edit and Rotate menus: cut and copy of rectangle and oval regions (also on a
// zoomed, scrolled canvas) against the system clipboard, cut and copy of a pasted picture, the
// paste limits and the paste into an empty canvas, the transparent paste through the designate-
// colour dialog, cleansing outside the region, flips and turns, and the rotate dialog.
#include <functional>

#include "tests/animation/editimage_edit_fixture.h"

#include "colour/basColourWindows.h"
#include "colour/frmOrvikDesignateColor.h"

#include "platform/basic/format.h"

namespace test_editimage_edit {

namespace {

using anim_test::EditCommandTest;

// Colours read back from the canvas are 0x00BBGGRR, as the transparent-colour conversion in the
// rotate test spells out. White is the same number in either byte order.
constexpr uint32_t kWhite = 0xFFFFFF;

// A frame whose every pixel differs from white and from its neighbours.
anim_test::GLAnim Patterned(int w, int h, int transparent = -1) {
    // Both frames get the same pattern, so a test doesn't depend on which of the two it opens.
    anim_test::GLAnim a = anim_test::Frames(2, w, h);
    for (auto& f : a.frames) {
        // One step right changes the index by 1 and one step down by 3, modulo 15, so side and
        // vertical neighbours can't be equal and a picture shifted by one pixel shows up. The
        // indices stay within 0 to 14.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.px[size_t(y) * w + x] = uint8_t((x + 3 * y) % 15);
        // Set on each frame; -1 means the frame has no transparent index. The pattern does use
        // index 5, the one the rotate test passes here.
        f.transparent = transparent;
    }
    return a;
}

// Inside the ellipse inscribed in the box (x1, y1)-(x2, y2), as the canvas fills it: any pixel
// well inside or well outside, leaving the rim to the canvas's own rule.
enum class Side { Inside, Outside, Rim };
// Both corners are inclusive, so callers pass x + w - 1 and y + h - 1. For the 15 x 11 box at (6,
// 5) that gives x2 = 20 and y2 = 15, the centre (13, 10) and the radii 7.5 and 5.5.
Side OvalSide(int x, int y, int x1, int y1, int x2, int y2) {
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    // The + 1 counts both end pixels. It also keeps the radii at 0.5 or more for a box one pixel
    // wide or high, so the divisions below never meet a zero.
    const double rx = (x2 - x1 + 1) / 2.0, ry = (y2 - y1 + 1) / 2.0;
    // This is the squared distance from the centre in units of the radii, with 1.0 on the ellipse
    // itself. In the 15 x 11 box at (6, 5) the corner gives 49/56.25 + 25/30.25, about 1.70, which
    // is Outside; the leftmost pixel of the middle row gives about 0.87, which is Rim.
    const double d = (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry);
    if (d < 0.5) return Side::Inside;
    if (d > 1.5) return Side::Outside;
    return Side::Rim;
}

// GoogleTest builds a new fixture object for each test. Within one test that loops over cases,
// though, recorded state such as the message boxes carries over unless the loop resets it.
struct EditTest : EditCommandTest {};

// Compares every pixel of the canvas before and after the cut: white inside the region, unchanged
// outside it. The zoomed cases place the view away from the origin, so a cut that mixed up display
// and image coordinates would whiten the wrong place.
TEST_F(EditTest, CutWhitensTheRegionAtItsPlaceInTheImage) {
    struct Case {
        const char* name;
        bool oval;
        int16_t magnify;
        int scrollX, scrollY;  // display pixels
        int x, y, w, h;        // the region in image pixels
    };
    const Case cases[] = {
        {"rectangle", false, 1, 0, 0, 5, 4, 12, 9},
        {"oval", true, 1, 0, 0, 6, 5, 15, 11},
        {"rectangle, zoomed and scrolled", false, 8, 160, 96, 30, 20, 14, 10},
        {"oval, zoomed and scrolled", true, 8, 160, 96, 28, 18, 17, 13},
    };
    const std::string path = Write("walk.gif", Patterned(120, 90));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT that fails in this callback leaves only the callback, so the loop still goes
        // on to the next case. SCOPED_TRACE names the case in any failure.
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            ucViewport& v = e.Viewport;
            // Read before the zoom, the scroll and the selection, so it is the plain image that
            // both the cut and its undo are measured against.
            const std::vector<uint32_t> loaded = Pixels(v.DIB);
            v.SetMagnify(c.magnify);
            v.ViewportResize();
            v.SetScrollValues(c.scrollX, c.scrollY, true, true);
            int32_t vx = 0, vy = 0;
            v.GetVisibleStartInfo(vx, vy);
            // Scroll values are in display pixels and the visible start in image pixels: 160 / 8 =
            // 20 and 96 / 8 = 12. Both zoomed regions begin to the right of and below that point.
            ASSERT_EQ(vx, c.scrollX / c.magnify);
            ASSERT_EQ(vy, c.scrollY / c.magnify);
            Select(e, c.x, c.y, c.w, c.h, c.oval);
            ASSERT_TRUE(v.RegionMoveReady());
            // Opening the menu comes first because that is when the items' enabled states are
            // brought up to date; the check on Cut below would otherwise read an old state.
            e.mnuEdit.DoClick();
            ASSERT_TRUE(e.mnuEditCut.Enabled());
            e.mnuEditCut.DoClick();
            EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
            EXPECT_FALSE(v.RegionMoveReady());
            EXPECT_EQ(e.lblStatusPanel[4].Caption(), std::to_string(c.w) + " x " + std::to_string(c.h));
            // The image as loaded is step 1 of the undo history, so one command that changes it
            // leaves the index at 2. The other tests count in the same way.
            EXPECT_EQ(e.UndoIndex, 2);
            EXPECT_TRUE(e.cmdTB[1].Enabled());
            EXPECT_TRUE(e.cmdTB[2].Enabled());
            // Mismatches are counted and checked once. A cut in the wrong place then gives one
            // failure and not up to 10,800 of them.
            int wrong = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x) {
                    const bool inBox = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                    Side s = inBox ? Side::Inside : Side::Outside;
                    if (c.oval && inBox) s = OvalSide(x, y, c.x, c.y, c.x + c.w - 1, c.y + c.h - 1);
                    const uint32_t was = loaded[size_t(y) * 120 + x], now = At(v.DIB, x, y);
                    if (s == Side::Inside) wrong += now != kWhite;
                    if (s == Side::Outside) wrong += now != was;
                    // The canvas decides which rim pixels belong to the oval, so either outcome
                    // passes here, but a third colour does not.
                    if (s == Side::Rim) wrong += now != kWhite && now != was;
                }
            EXPECT_EQ(wrong, 0);
            // The snapshot holds the cut; Undo brings the pixels back.
            EXPECT_EQ(FilePixels(e.UndoSnapshotPath(2)), Pixels(v.DIB));
            Choose(e, e.mnuEditUndo);
            EXPECT_EQ(Pixels(v.DIB), loaded);
        });
    }
}

// While a pasted picture floats, Cut removes the picture itself and must not whiten the image
// beneath it.
TEST_F(EditTest, CutOfAPastedPictureDropsItAndKeepsTheImage) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    ASSERT_TRUE(PutOnClipboard(8, 6, [](int, int) { return 0x00FF00u; }));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
        Choose(e, e.mnuEditPaste);
        ASSERT_TRUE(e.Viewport.PasteOn());
        ASSERT_TRUE(e.Viewport.RegionMoveReady());
        // Shows that the floating picture really is drawn into the canvas pixels. Without this,
        // the later comparison with the loaded image could pass without anything having been
        // removed.
        ASSERT_EQ(At(e.Viewport.DIB, 2, 2), 0x00FF00u);
        Choose(e, e.mnuEditCut);
        EXPECT_FALSE(e.Viewport.PasteOn());
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
        EXPECT_TRUE(boxes.empty());
    });
}

// Three copies run in one editor session: no region, an oval, then a rectangle. Each is read back
// from the clipboard and compared with the canvas pixels.
TEST_F(EditTest, CopyPutsTheImageOrTheRegionOnTheClipboard) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        ucViewport& v = e.Viewport;
        // Without a region: the whole image.
        Choose(e, e.mnuEditCopy);
        Clip whole = ReadClipboard();
        ASSERT_EQ(whole.w, 40);
        ASSERT_EQ(whole.h, 30);
        EXPECT_EQ(whole.px, Pixels(v.DIB));

        // An oval region: white outside the ellipse, the image's pixels inside.
        Select(e, 4, 3, 21, 15, true);
        Choose(e, e.mnuEditCopy);
        Clip oval = ReadClipboard();
        ASSERT_EQ(oval.w, 21);
        ASSERT_EQ(oval.h, 15);
        int wrong = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 21; ++x) {
                // The clipboard picture has its own origin, so the oval's box runs from (0, 0) to
                // (20, 14) here, while the matching image pixel lies 4 to the right and 3 down.
                const Side s = OvalSide(x, y, 0, 0, 20, 14);
                if (s == Side::Inside) wrong += oval.at(x, y) != At(v.DIB, x + 4, y + 3);
                if (s == Side::Outside) wrong += oval.at(x, y) != kWhite;
            }
        EXPECT_EQ(wrong, 0);
        // Copy changes nothing and takes no snapshot.
        EXPECT_TRUE(v.RegionMoveReady());
        EXPECT_EQ(e.UndoIndex, 1);

        // A rectangle region: its pixels as they are.
        Select(e, 10, 8, 7, 5);
        Choose(e, e.mnuEditCopy);
        Clip rect = ReadClipboard();
        ASSERT_EQ(rect.w, 7);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(rect.at(x, y), At(v.DIB, x + 10, y + 8));
    });
}

TEST_F(EditTest, CopyOfATransparentPasteIsWhiteWhereTheDesignatedColourWas) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    // A red picture with a blue cross; blue is designated see-through.
    auto picture = [](int x, int y) { return x == 3 || y == 2 ? 0xFF0000u : 0x0000FFu; };
    ASSERT_TRUE(PutOnClipboard(7, 5, picture));
    RegisterDesignateStandIn();
    designate.px = 3;
    designate.py = 0;
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
        Choose(e, e.mnuEditPasteTransparent);
        ASSERT_EQ(designate.shown, 1);
        ASSERT_TRUE(designate.asked);
        EXPECT_EQ(designate.asked->purpose, DesignatePurpose::Paste);
        EXPECT_TRUE(designate.asked->transparent);
        ASSERT_TRUE(e.Viewport.PasteOn());
        EXPECT_TRUE(e.Viewport.RegionTransparent());
        // The image shows through the designated colour.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(At(e.Viewport.DIB, x, y), picture(x, y) == 0xFF0000u ? loaded[size_t(y) * 40 + x] : 0x0000FFu)
                    << x << "," << y;
        // What a paste chooses in the toolbox, as the click on the rectangle-region tool leaves it.
        e.imgTools[10].SetAppearance(1);
        Choose(e, e.mnuEditCopy);
        Clip c = ReadClipboard();
        ASSERT_EQ(c.w, 7);
        ASSERT_EQ(c.h, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(c.at(x, y), picture(x, y) == 0xFF0000u ? kWhite : 0x0000FFu);
    });
}

TEST_F(EditTest, PasteTransparentThroughTheRegisteredDialogTakesTheColourRightClicked) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    auto picture = [](int x, int y) { return x == 3 || y == 2 ? 0xFF0000u : 0x0000FFu; };
    ASSERT_TRUE(PutOnClipboard(7, 5, picture));
    basColourWindows::RegisterColourWindows();
    int shown = 0;
    // The earlier handler is saved and captured by value below. Calling otherModal from inside the
    // new handler would call that handler again without end.
    auto editor = otherModal;
    otherModal = [&, editor](forms::Form& f) {
        auto* dlg = dynamic_cast<frmOrvikDesignateColor*>(&f);
        // Forms other than the colour dialog go on to the earlier handler.
        if (!dlg) {
            if (editor) editor(f);
            return;
        }
        ++shown;
        // The dialog shows the piece; the user right-clicks its cross at (3, 0) and says OK.
        ASSERT_EQ(dlg->ucViewport1.DIB.DIBWidth(), 7);
        ASSERT_EQ(dlg->ucViewport1.DIB.DIBHeight(), 5);
        // Press and release are both raised at (3, 0), where the picture has its blue cross, and
        // the dialog must report that colour before OK is clicked.
        dlg->ucViewport1.picDisp.MouseDown.Raise(forms::vbRightButton, 0, 3.f, 0.f);
        dlg->ucViewport1.picDisp.MouseUp.Raise(forms::vbRightButton, 0, 3.f, 0.f);
        EXPECT_EQ(dlg->DesignatedColor(), 0xFF0000u);
        dlg->cmdSelect[0].DoClick();
    };
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
        Choose(e, e.mnuEditPasteTransparent);
        ASSERT_EQ(shown, 1);
        ASSERT_TRUE(e.Viewport.PasteOn());
        EXPECT_TRUE(e.Viewport.RegionTransparent());
        // The temporary picture behind the dialog must be released once the paste is floating.
        EXPECT_FALSE(e.DIBtemp.DIBhDIB());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(At(e.Viewport.DIB, x, y), picture(x, y) == 0xFF0000u ? loaded[size_t(y) * 40 + x] : 0x0000FFu)
                    << x << "," << y;
    });
}

// Turning the dialog down must leave no trace: no floating region, no region bitmap, no undo step
// and no message box.
TEST_F(EditTest, PasteTransparentAbortedPastesNothing) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    ASSERT_TRUE(PutOnClipboard(7, 5, [](int, int) { return 0x123456u; }));
    RegisterDesignateStandIn();
    designate.ok = false;
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
        Choose(e, e.mnuEditPasteTransparent);
        EXPECT_EQ(designate.shown, 1);
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        EXPECT_FALSE(e.Viewport.DIBregion.DIBhDIB());
        EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_TRUE(boxes.empty());
    });
}

// 2000 x 1500 is exactly 3,000,000 pixels and still floats, while 2001 x 1500 is 3,001,500 and is
// refused. The two strips hold only 32,761 pixels each, so the limit on a single side alone can
// refuse them.
TEST_F(EditTest, PasteLimits) {
    struct Case {
        int w, h;
        const char* message;  // "" when the picture floats
    };
    // The cases keep a pointer into this string, so it has to outlive the loop. The space at its
    // end is part of the expected prompt.
    const std::string tooMany = "Width x height of incoming image is greater than " +
                                basic::Format(3000000, "##,000,000") + " pixels ";
    const Case cases[] = {
        {2000, 1500, ""},
        {2001, 1500, tooMany.c_str()},
        {32761, 1, "Width or height over 32760"},
        {1, 32761, "Width or height over 32760"},
    };
    const std::string path = Write("walk.gif", Patterned(40, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ASSERT_TRUE(PutOnClipboard(c.w, c.h, [](int x, int) { return x % 2 ? 0x00FF00u : 0xFF00FFu; }));
        // Message boxes recorded by an earlier case would otherwise be counted in this one.
        boxes.clear();
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
            Choose(e, e.mnuEditPaste);
            if (*c.message) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].prompt, c.message);
                EXPECT_EQ(boxes[0].title, frmOrvikGIFaniEditImage::BoxTitle);
                EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
                EXPECT_FALSE(e.Viewport.RegionMoveReady());
                EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
                EXPECT_FALSE(e.picAuto.HasPicture());
            } else {
                EXPECT_TRUE(boxes.empty());
                EXPECT_TRUE(e.Viewport.PasteOn());
                EXPECT_EQ(e.Viewport.DIBregion.DIBWidth(), c.w);
                EXPECT_EQ(e.Viewport.DIBregion.DIBHeight(), c.h);
                EXPECT_EQ(e.UndoIndex, 2);
                EXPECT_TRUE(e.cmdTB[1].Enabled());
            }
            // Checked for accepted and refused pictures alike: neither path may keep the temporary
            // bitmap.
            EXPECT_FALSE(e.DIBtemp.DIBhDIB());
        });
    }
}

TEST_F(EditTest, PasteWithoutAPictureOnTheClipboardSaysSo) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        e.mnuEdit.DoClick();
        EXPECT_FALSE(e.mnuEditPaste.Enabled());
        EXPECT_FALSE(e.mnuEditPasteTransparent.Enabled());
        // Called directly because the disabled menu items just checked offer no way in. The
        // command itself must still report that there is nothing to fetch.
        e.PasteImage(0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Failed to fetch image from clipboard.");
    });
}

// With no image to float over, the pasted picture becomes the image. The undo history starts again
// with it as step 1, so there is nothing to undo and no file for step 2.
TEST_F(EditTest, PasteIntoAnEmptyCanvasMakesThePictureTheImage) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    // Each pixel gets its own colour, so a misplaced row or column is noticed. The largest values
    // are 22 * 9 = 198 and 16 * 11 = 176; both fit a byte, so neither spills into the next
    // channel.
    auto picture = [](int x, int y) { return uint32_t(x * 9) | uint32_t(y * 11) << 8 | 0x400000u; };
    ASSERT_TRUE(PutOnClipboard(23, 17, picture));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Change(e, 0x808080);
        e.Viewport.ViewportCleanse();
        // Empties the canvas bitmap, so the paste that follows finds no image.
        e.Viewport.DIB.ClearUp();
        Choose(e, e.mnuEditPaste);
        ucViewport& v = e.Viewport;
        ASSERT_TRUE(e.HasImage());
        EXPECT_EQ(v.DIB.DIBWidth(), 23);
        EXPECT_EQ(v.DIB.DIBHeight(), 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) ASSERT_EQ(At(v.DIB, x, y), picture(x, y));
        EXPECT_FALSE(v.RegionMoveReady());
        EXPECT_EQ(e.lblStatusPanel[0].Caption(), "Untitled");
        EXPECT_EQ(e.lblStatusPanel[4].Caption(), "23 x 17");
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_EQ(e.UndoTop, 1);
        EXPECT_FALSE(Exists(e.UndoSnapshotPath(2)));
        EXPECT_EQ(FilePixels(e.UndoSnapshotPath(1)), Pixels(v.DIB));
        e.mnuEdit.DoClick();
        EXPECT_FALSE(e.mnuEditUndo.Enabled());
        EXPECT_TRUE(e.cmdTB[1].Enabled());
    });
}

// The flips run with the answer set to No: if they did ask, the refusal would stop them and the
// pixel check would fail. A turn runs once with each answer, or with Yes only, and swaps 30 x 20
// for 20 x 30.
TEST_F(EditTest, FlipsAskNothingTurnsAskFirst) {
    struct Case {
        int index;
        int answer;
        bool asks, changes;
        int w, h;
    };
    const Case cases[] = {
        {0, forms::vbNo, false, true, 30, 20},
        {1, forms::vbNo, false, true, 30, 20},
        {2, forms::vbNo, true, false, 30, 20},
        {2, forms::vbYes, true, true, 20, 30},
        {3, forms::vbYes, true, true, 20, 30},
    };
    const std::string path = Write("walk.gif", Patterned(30, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.answer == forms::vbYes ? " yes" : " no"));
        boxes.clear();
        answer = [&c](const std::string&) { return c.answer; };
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            // A reference to the live bitmap, so the sizes read after the command are the new
            // ones; the pixels beside it are a copy taken before.
            const clsDIB& d = e.Viewport.DIB;
            std::vector<uint32_t> was = Pixels(d);
            ChooseRotate(e, c.index);
            ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u);
            if (c.asks) {
                EXPECT_EQ(boxes[0].prompt,
                          "If rotated image size exceeds background size, it will\r\n"
                          "be limited to background width and height on return.\r\n");
                EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
                EXPECT_EQ(boxes[0].title, frmOrvikGIFaniEditImage::BoxTitle);
            }
            EXPECT_EQ(d.DIBWidth(), c.w);
            EXPECT_EQ(d.DIBHeight(), c.h);
            EXPECT_EQ(e.UndoIndex, c.changes ? 2 : 1);
            if (!c.changes) {
                EXPECT_EQ(Pixels(d), was);
                return;
            }
            // Each pixel at its mirrored or turned place.
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    int sx = x, sy = y;
                    if (c.index == 0) sx = 29 - x;
                    if (c.index == 1) sy = 19 - y;
                    // The mapping runs from the result back to the source. For a left turn, result
                    // pixel (0, 0) comes from (29, 0), the old top right corner; for a right turn
                    // it comes from (0, 19), the old bottom left corner.
                    if (c.index == 2) sx = 29 - y, sy = x;   // a quarter to the left
                    if (c.index == 3) sx = y, sy = 19 - x;   // a quarter to the right
                    // The source is still 30 wide, whatever the width of the result, so its rows
                    // are always 30 apart.
                    wrong += At(d, x, y) != was[size_t(sy) * 30 + sx];
                }
            EXPECT_EQ(wrong, 0);
            if (c.index >= 2) {
                EXPECT_EQ(e.lblStatusPanel[4].Caption(), "20 x 30");
            }
            EXPECT_TRUE(e.cmdTB[1].Enabled());
        });
    }
}

// The flip mirrors the region's own bitmap within its width of 8, so column x takes its pixel from
// column 7 - x. It counts as one undo step although the region stays afloat.
TEST_F(EditTest, AFlipOfAFloatingRegionKeepsItFloating) {
    const std::string path = Write("walk.gif", Patterned(30, 20));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Select(e, 2, 3, 8, 5);
        std::vector<uint32_t> region = Pixels(e.Viewport.DIBregion);
        ChooseRotate(e, 0);
        EXPECT_TRUE(e.Viewport.RegionMoveReady());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(At(e.Viewport.DIBregion, x, y), region[size_t(y) * 8 + 7 - x]);
        EXPECT_EQ(e.UndoIndex, 2);
    });
}

TEST_F(EditTest, RotateAtAnyAngleFillsTheCornersWithTheTransparentColourOrWhite) {
    struct Case {
        const char* name;
        int transparent;  // palette index, -1 none
    };
    const Case cases[] = {{"transparent frame", 5}, {"opaque frame", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const anim_test::GLAnim anim = Patterned(40, 30, c.transparent);
        // The + 1 keeps a minus sign out of the file name: index 5 gives r6.gif and -1 gives
        // r0.gif.
        const std::string path = Write(std::string("r") + std::to_string(c.transparent + 1) + ".gif", anim);
        RegisterRotateStandIn();
        // Clears the answer and the count of showings left by the previous case; the check for
        // exactly one showing depends on it.
        rotate = RotateAnswer{};
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            // The transparent index's colour in the file's own table, as 0x00BBGGRR.
            uint32_t expected = kWhite;
            if (c.transparent >= 0) {
                const anim_test::RGB& t = anim.global[size_t(c.transparent)];
                expected = uint32_t(t.r) | uint32_t(t.g) << 8 | uint32_t(t.b) << 16;
            }
            e.mnuRotate.DoClick();
            ASSERT_TRUE(e.mnuRotateSub[5].Enabled());
            e.mnuRotateSub[5].DoClick();
            ASSERT_EQ(rotate.shown, 1);
            EXPECT_TRUE(rotate.frameHost);
            EXPECT_EQ(rotate.width, 40);
            EXPECT_EQ(rotate.height, 30);
            // An opaque frame hands the dialog -1 and not white; the corners must come out white
            // all the same.
            EXPECT_EQ(rotate.colour, c.transparent >= 0 ? int32_t(expected) : -1);
            const clsDIB& d = e.Viewport.DIB;
            EXPECT_EQ(d.DIBWidth(), 40);
            EXPECT_EQ(d.DIBHeight(), 30);
            // The four corners of the 40 x 30 result are the pixels a rotated picture leaves
            // uncovered, so they show the fill colour.
            for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}}) EXPECT_EQ(At(d, x, y), expected) << x << "," << y;
            EXPECT_EQ(e.lblStatusPanel[4].Caption(), "40 x 30");
            EXPECT_EQ(e.UndoIndex, 2);
            EXPECT_TRUE(e.cmdTB[1].Enabled());
            EXPECT_EQ(FilePixels(e.UndoSnapshotPath(2)), Pixels(d));
        });
        // The dialog's answer is its own: the editor, closed without applying, changed no frame.
        EXPECT_EQ(editorResult, -1);
    }
}

TEST_F(EditTest, RotateCancelledChangesNothing) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
        RegisterRotateStandIn();
        rotate.ok = false;
        ChooseRotate(e, 5);
        EXPECT_EQ(rotate.shown, 1);
        EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
        EXPECT_EQ(e.UndoIndex, 1);
        EXPECT_TRUE(boxes.empty());
    });
}

// The reverse of a cut: the image keeps its size, the ellipse stays and everything else turns
// white. The result must be the same whether or not the clipboard accepts the region.
TEST_F(EditTest, CleanseOutsideAnOvalKeepsOnlyTheEllipseAndCopiesIt) {
    struct Case {
        const char* name;
        bool clipboardHoldsPictures;
    };
    // The region is kept in memory: a clipboard that takes no picture still leaves it in place.
    struct NoPictures : imaging::ClipboardService {
        bool OpenedElsewhere() override { return false; }
        bool HasImage() override { return false; }
        bool GetImage(imaging::Picture&) override { return false; }
        bool SetImage(const uint8_t*, int, int) override { return false; }
    };
    const Case cases[] = {{"system clipboard", true}, {"a clipboard that takes no picture", false}};
    const std::string path = Write("walk.gif", Patterned(60, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoPictures none;
        // The service is a local object handed over by address, so it must be replaced before this
        // pass of the loop ends, as is done after the edit.
        if (!c.clipboardHoldsPictures) imaging::SetClipboard(&none);
        Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
            Ready(e);
            const std::vector<uint32_t> loaded = Pixels(e.Viewport.DIB);
            Select(e, 12, 8, 25, 19, true);
            Choose(e, e.mnuEditCleanseAreasOutsideRegion);
            const clsDIB& d = e.Viewport.DIB;
            ASSERT_EQ(d.DIBWidth(), 60);
            ASSERT_EQ(d.DIBHeight(), 40);
            EXPECT_FALSE(e.Viewport.RegionMoveReady());
            int wrong = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x) {
                    // The box is 25 x 19 at (12, 8), so its exclusive ends are 37 and 27, and the
                    // inclusive corner passed on is (36, 26).
                    const bool inBox = x >= 12 && x < 37 && y >= 8 && y < 27;
                    const Side s = inBox ? OvalSide(x, y, 12, 8, 36, 26) : Side::Outside;
                    const uint32_t was = loaded[size_t(y) * 60 + x], now = At(d, x, y);
                    if (s == Side::Inside) wrong += now != was;
                    if (s == Side::Outside) wrong += now != kWhite;
                    if (s == Side::Rim) wrong += now != kWhite && now != was;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(e.UndoIndex, 2);
            EXPECT_TRUE(e.cmdTB[1].Enabled());
            if (c.clipboardHoldsPictures) {
                Clip clip = ReadClipboard();
                ASSERT_EQ(clip.w, 25);
                ASSERT_EQ(clip.h, 19);
                // The rim needs no leeway here: the clipboard is compared with the cleansed
                // canvas, and both must follow the same rule for the edge.
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 25; ++x) EXPECT_EQ(clip.at(x, y), At(d, x + 12, y + 8)) << x << "," << y;
            }
            Choose(e, e.mnuEditUndo);
            EXPECT_EQ(Pixels(e.Viewport.DIB), loaded);
        });
        imaging::SetClipboard(nullptr);
        // Puts the system clipboard back after either case, so what runs next doesn't meet the
        // refusing one.
        win::InstallClipboard();
    }
}

// Writing a snapshot yields, and a command can arrive during that yield. This test runs the
// commands from inside the yield and requires each of them to do nothing.
TEST_F(EditTest, NoCommandChangesTheImageWhileASnapshotIsBeingWritten) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    RegisterRotateStandIn();
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        Select(e, 3, 3, 10, 8);
        const std::vector<uint32_t> before = Pixels(e.Viewport.DIB);
        // Each command as the menus would run it during the snapshot's yield.
        bool ran = false;
        const std::function<void()> keep = e.UndoRing.Yield;
        e.UndoRing.Yield = [&] {
            // The flag is set before the commands run, so they run once even if the write yields
            // again or a command leads to another yield.
            if (ran) return;
            ran = true;
            // The handlers are called directly, past the menus' enabled states, so the commands
            // themselves have to refuse.
            e.mnuEditCut_Click();
            e.mnuEditCleanseAreasOutsideRegion_Click();
            for (int i : {0, 1, 2, 3, 5}) e.mnuRotateSub_Click(i);
        };
        e.SaveUndoSnapshot();
        // Restored before the next cut, which takes its own snapshot and should do so with the
        // usual yield.
        e.UndoRing.Yield = keep;
        ASSERT_TRUE(ran);
        EXPECT_TRUE(boxes.empty());  // the turns ask nothing either
        EXPECT_EQ(rotate.shown, 0);
        EXPECT_TRUE(e.Viewport.RegionMoveReady());
        EXPECT_EQ(Pixels(e.Viewport.DIB), before);
        EXPECT_EQ(e.UndoIndex, 2);  // the snapshot's own step alone
        // Once it is written they run again.
        e.mnuEditCut_Click();
        EXPECT_FALSE(e.Viewport.RegionMoveReady());
        // Step 1 is the loaded image, step 2 the snapshot saved above and step 3 this cut. The
        // refused commands added none.
        EXPECT_EQ(e.UndoIndex, 3);
    });
}

TEST_F(EditTest, TheEditAndRotateMenusFollowTheCanvas) {
    const std::string path = Write("walk.gif", Patterned(40, 30));
    Edit(path, 1, [&](frmOrvikGIFaniEditImage& e) {
        Ready(e);
        struct State {
            bool cut, copy, paste, rotate;
        };
        // Opens both menus to refresh them, then checks what holds in every state: paired items
        // agree, cleansing is offered even on an empty canvas, and the flips and turns are enabled
        // together with the rotate dialog.
        auto state = [&] {
            e.mnuEdit.DoClick();
            e.mnuRotate.DoClick();
            EXPECT_EQ(e.mnuEditCutAndCopy.Enabled(), e.mnuEditCut.Enabled());
            EXPECT_EQ(e.mnuEditPasteTransparent.Enabled(), e.mnuEditPaste.Enabled());
            EXPECT_TRUE(e.mnuEditCleanseAreasOutsideRegion.Enabled());
            for (int i = 0; i < 4; ++i) EXPECT_EQ(e.mnuRotateSub[i].Enabled(), e.mnuRotateSub[5].Enabled());
            return State{e.mnuEditCut.Enabled(), e.mnuEditCopy.Enabled(), e.mnuEditPaste.Enabled(),
                         e.mnuRotateSub[5].Enabled()};
        };
        auto same = [](State a, State b) {
            return a.cut == b.cut && a.copy == b.copy && a.paste == b.paste && a.rotate == b.rotate;
        };
        // The steps build on each other. A loaded image allows copying and rotating, a region adds
        // Cut, and a copy adds Paste. Once the canvas is emptied, only Paste remains, because the
        // clipboard still holds the copied region.
        EXPECT_TRUE(same(state(), State{false, true, false, true}));
        Select(e, 3, 3, 10, 8);
        EXPECT_TRUE(same(state(), State{true, true, false, true}));
        Choose(e, e.mnuEditCopy);
        EXPECT_TRUE(same(state(), State{true, true, true, true}));
        e.Viewport.SetCanvasOp(CanvasOpHandScroll);
        e.Viewport.DIB.ClearUp();
        EXPECT_TRUE(same(state(), State{false, false, true, false}));
    });
}

}  // namespace

}  // namespace test_editimage_edit
