// Every paste mode against the system clipboard, a picture larger than the image with each
// answer, the view-mode replacement, refusals, Paste To New Window, and the pictures with masks
// that dialogs leave, floated as text or as a drawing.
#include <cstdlib>

#include "effects/effect_request.h"
#include "tests/document/edit_fixture.h"
#include "text/text_request.h"

namespace test_document_paste {

namespace {

using doc_test::HasBox;
using edit_test::EditDocument;
using edit_test::EditTest;

// Colours here hold red in the low byte and blue in the high one, so 0x204060 is red 0x60, green
// 0x40, blue 0x20. Under paints the whole image with it, and any pixel that still has this value
// was not touched by the paste.
constexpr uint32_t kUnder = 0x204060;  // the image under the paste
constexpr uint32_t kKey = 0x00FF00;    // the picture's top-left pixel and its column 0
constexpr uint32_t kInk = 0xC08000;    // the rest of the picture

// A 5 x 4 picture: column 0 (the top-left pixel among them) kKey, the rest kInk.
uint32_t PictureAt(int x, int) { return x == 0 ? kKey : kInk; }

// The channel blend of the region over the image at a weight of p percent.
bool Blended(uint32_t got, uint32_t region, uint32_t under, int p) {
    // Works channel by channel, so the byte order does not matter. For kInk over kUnder at 50
    // percent the high byte is (192 * 50 + 32 * 50) / 100 = 112, the middle one 96 and the low one
    // 48, which gives 0x706030.
    for (int s = 0; s < 24; s += 8) {
        const int r = (region >> s) & 0xFF, u = (under >> s) & 0xFF, g = (got >> s) & 0xFF;
        // A difference of up to 2 per channel passes, so the check does not depend on how the
        // blend rounds.
        if (std::abs(g - (r * p + u * (100 - p)) / 100) > 2) return false;
    }
    return true;
}

struct PasteTest : EditTest {
    int designations = 0;
    uint32_t designated = kKey;
    bool cancelDesignation = false;

    void SetUp() override {
        EditTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test pastes from a
        // clipboard that was not filled.
        ASSERT_TRUE(PutOnClipboard(5, 4, PictureAt));
    }
    // Registers an answer for the colour dialog. The picture has to be in the host's DIBtemp by
    // the time the dialog opens, which the size and top-left pixel checks prove.
    void DesignateWith(uint32_t colour) {
        designated = colour;
        DialogStandIn<DesignateColorRequest>(
            "frmOrvikDesignateColor", [this](ICanvasHost& host, DesignateColorRequest& request) {
                ++designations;
                // The dialog is given a white copy of the picture, for a paste.
                EXPECT_EQ(request.purpose, DesignatePurpose::Paste);
                EXPECT_TRUE(request.transparent);
                EXPECT_EQ(host.DIBtemp.DIBWidth(), 5);
                EXPECT_EQ(At(host.DIBtemp, 0, 0), kKey);
                request.colour = designated;
                // On a cancel the colour is still filled in and only chosen is false, so a paste
                // that looked at the colour alone would go on and fail the cancel test.
                request.chosen = !cancelDesignation;
            });
    }
    // The default 10 x 8 is larger than the 5 x 4 picture both ways, so a paste does not raise the
    // question about enlarging. Tests that want the question pass a smaller size.
    EditDocument* Under(int w = 10, int h = 8) { return Blank(w, h, kUnder); }
};

// Runs each paste command on a fresh document, compares all 80 pixels with what the mode should
// show, then undoes the paste. The picture is still floating when the pixels are read.
TEST_F(PasteTest, EveryModeFloatsThePictureAtTheTopLeftAsOneUndoStep) {
    // What column 0 and the rest must look like. Plain copies both, KeyShowsImage leaves the image
    // visible in column 0, Blend mixes both with the image, and BlendKeyShowsImage mixes only the
    // rest.
    enum Expect { Plain, KeyShowsImage, Blend, BlendKeyShowsImage };
    struct Case {
        const char* name;
        std::function<void(frmOrvikPaint&)> click;
        bool designate;
        Expect expect;
        int percent;
    };
    // The percentages follow the item index in steps of 5, counted from a different start in each
    // menu: items 9 and 18 of the first translucent menu stand for 50 and 5, items 0 and 8 of the
    // second for 100 and 60.
    const Case cases[] = {
        {"opaque", [](frmOrvikPaint& d) { d.mnuEditPaste.DoClick(); }, false, Plain, 100},
        {"tool bar paste", [](frmOrvikPaint& d) { d.mnuEditPaste_Click(); }, false, Plain, 100},
        {"transparent per top pixel", [](frmOrvikPaint& d) { d.mnuEditPasteTransparentSub[1].DoClick(); }, false,
         KeyShowsImage, 100},
        {"transparent per designated colour", [](frmOrvikPaint& d) { d.mnuEditPasteTransparentSub[0].DoClick(); },
         true, KeyShowsImage, 100},
        {"translucent all areas 50%", [](frmOrvikPaint& d) { d.mnuEditPasteTranslucentNotTransparentSub[9].DoClick(); },
         false, Blend, 50},
        {"translucent all areas 5%", [](frmOrvikPaint& d) { d.mnuEditPasteTranslucentNotTransparentSub[18].DoClick(); },
         false, Blend, 5},
        {"transparent per designated colour, opaque",
         [](frmOrvikPaint& d) { d.mnuEditPasteTranslucentTransparentSub[0].DoClick(); }, true, BlendKeyShowsImage, 100},
        {"transparent per designated colour, 60%",
         [](frmOrvikPaint& d) { d.mnuEditPasteTranslucentTransparentSub[8].DoClick(); }, true, BlendKeyShowsImage, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        designations = 0;
        DesignateWith(kKey);
        EditDocument* d = Under();
        ASSERT_NE(d, nullptr);
        c.click(*d);
        ucViewport& v = d->Viewport;
        ASSERT_TRUE(v.RegionMoveReady());
        EXPECT_TRUE(v.PasteOn());
        EXPECT_EQ(v.CanvasOp(), CanvasOpRectangleRegion);
        EXPECT_TRUE(frame->toolChosen[14]);
        // Exactly one dialog for the designated-colour modes and none for the others, so a mode
        // that takes the top pixel must not ask.
        EXPECT_EQ(designations, c.designate ? 1 : 0);
        // A new document stands at step 1, and the paste adds one step while the picture is still
        // floating.
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        if (c.expect == Blend || c.expect == BlendKeyShowsImage) {
            EXPECT_EQ(v.TranslucentPercent(), c.percent);
        }
        // Mismatches are counted, not asserted one at a time, so a broken mode gives one message
        // and not up to 80.
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint32_t got = At(d, x, y);
                // The 60 pixels outside columns 0 to 4 and rows 0 to 3 must be unchanged, which
                // also pins the picture to the top-left corner.
                if (x >= 5 || y >= 4) {
                    wrong += got != kUnder;
                    continue;
                }
                const uint32_t pic = PictureAt(x, y);
                const bool key = pic == kKey;
                switch (c.expect) {
                    case Plain: wrong += got != pic; break;
                    case KeyShowsImage: wrong += got != (key ? kUnder : pic); break;
                    // Column 0 is blended too in this mode: kKey over kUnder at 50 percent gives
                    // 0x109F30.
                    case Blend: wrong += !Blended(got, pic, kUnder, c.percent); break;
                    // The key column is compared exactly, as the image must show through unmixed
                    // there. Only the other columns get the tolerance of Blended.
                    case BlendKeyShowsImage: wrong += key ? got != kUnder : !Blended(got, pic, kUnder, c.percent); break;
                }
            }
        // The two pixels printed are one from the key column and one from the ink, enough to tell
        // a wrong key from a wrong blend.
        EXPECT_EQ(wrong, 0) << std::hex << At(d, 0, 0) << " " << At(d, 1, 0);
        // The snapshot before the paste holds the image without the picture.
        EXPECT_TRUE(boxes.empty());
        // Undo drops the picture and the paste's own step.
        d->mnuEditUndo_Click();
        EXPECT_EQ(At(d, 1, 1), kUnder);
        EXPECT_FALSE(v.RegionMoveReady());
        EXPECT_EQ(d->UndoIndex, 1);
        // Index and top are both back at 1, so the dropped paste leaves no step above the current
        // one.
        EXPECT_EQ(d->UndoTop, 1);
        // ClosingAll is shared by all documents, so it is raised just for this Unload and lowered
        // before the next case opens its own.
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

// Placing the picture adds a step to the one the paste took, hence index 3. A single Undo must
// then take the picture away and a single Redo bring it back.
TEST_F(PasteTest, APlacedPasteIsTheNewestStep) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    d->mnuEditPaste_Click();
    d->FinishRegionOperation();
    EXPECT_EQ(d->UndoIndex, 3);
    EXPECT_EQ(At(d, 2, 2), kInk);
    d->mnuEditUndo_Click();
    EXPECT_EQ(At(d, 2, 2), kUnder);
    d->mnuEditRedo_Click();
    EXPECT_EQ(At(d, 2, 2), kInk);
}

TEST_F(PasteTest, ACancelledColourDialogLeavesTheDocumentAsItWas) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    // Clears the changed mark first, so that finding 0 at the end proves the two cancelled pastes
    // did not set it.
    d->MarkDirty(0);
    cancelDesignation = true;
    DesignateWith(kKey);
    d->mnuEditPasteTransparentSub[0].DoClick();
    d->mnuEditPasteTranslucentTransparentSub[3].DoClick();
    // Both menus must really have opened the dialog. Without this count the checks below would
    // also pass if the clicks did nothing.
    EXPECT_EQ(designations, 2);
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
    EXPECT_FALSE(d->Viewport.DIBregion.DIBhDIB());
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    EXPECT_EQ(At(d, 1, 1), kUnder);
}

// The image is 4 x 3 and the picture 5 x 4, one pixel too large each way. Cancel changes nothing,
// No floats the picture over the image at its old size, and Yes makes the picture the new image
// without floating it.
TEST_F(PasteTest, APictureLargerThanTheImageWithEachAnswer) {
    struct Case {
        int answer;
        bool floats, replaced;
    };
    const Case cases[] = {{forms::vbCancel, false, false}, {forms::vbNo, true, false}, {forms::vbYes, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EditDocument* d = Under(4, 3);
        ASSERT_NE(d, nullptr);
        d->MarkDirty(0);
        answer = [&c](const std::string&) { return c.answer; };
        d->mnuEditPaste_Click();
        // Fatal on a mismatch, because the next check reads boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Incoming image at 5 x 4 is larger than the current\r\n"
                            "width and/or height.  Enlarge the current picture area?\r\n");
        EXPECT_EQ(d->Viewport.RegionMoveReady(), c.floats);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.replaced ? 5 : 4);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), c.replaced ? 4 : 3);
        if (c.answer == forms::vbCancel) {
            EXPECT_EQ(d->UndoIndex, 1);
            EXPECT_EQ(d->DocRecord.Dirty, 0);
            EXPECT_EQ(At(d, 1, 1), kUnder);
            EXPECT_FALSE(d->DIBtemp.DIBhDIB());
        }
        if (c.floats) {
            // (3, 2) is the last pixel of the 4 x 3 image, so the picture covers it to the corner
            // while its fifth column and fourth row lie outside.
            EXPECT_EQ(At(d, 3, 2), kInk);
        }
        if (c.replaced) {
            // Row 3 and column 4 exist only in the enlarged image. The key colour at (0, 3) shows
            // that the picture was taken over opaque.
            EXPECT_EQ(At(d, 4, 3), kInk);
            EXPECT_EQ(At(d, 0, 3), kKey);
            // The replaced image no longer goes by its former file: the record gets an untitled
            // name built from the document's Tag, and the .bmp extension.
            EXPECT_EQ(d->DocRecord.FilePath, "Untitled_" + d->Tag);
            EXPECT_EQ(d->DocRecord.FileExt, ".bmp");
            EXPECT_EQ(d->DocRecord.CurWidth, 5);
            EXPECT_EQ(d->DocRecord.Dirty, -1);
            // The new image is an undo step of its own: Undo brings the old one back.
            EXPECT_EQ(d->UndoIndex, 2);
            d->mnuEditUndo_Click();
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 4);
            EXPECT_EQ(At(d, 1, 1), kUnder);
            d->mnuEditRedo_Click();
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 5);
        }
        // The next case expects exactly one box, so the messages of this one must go first.
        boxes.clear();
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(PasteTest, InViewModeThePictureReplacesTheImageOnYes) {
    for (int a : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(a);
        // At 12 x 9 the image is larger than the picture, so the one box that appears comes from
        // View mode and not from the size check.
        EditDocument* d = Under(12, 9);
        ASSERT_NE(d, nullptr);
        ViewMode();
        d->MarkDirty(0);
        answer = [a](const std::string&) { return a; };
        d->mnuEditPaste_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "As you are currently in View mode, current image will be superseded by the pasted "
                            "image.  Proceed?");
        // Holds for both answers: in View mode the picture either replaces the image or is
        // dropped, and it never floats.
        EXPECT_FALSE(d->Viewport.RegionMoveReady());
        if (a == forms::vbNo) {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
            EXPECT_EQ(d->UndoIndex, 1);
            EXPECT_EQ(d->DocRecord.Dirty, 0);
        } else {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 5);
            EXPECT_EQ(At(d, 2, 2), kInk);
            EXPECT_EQ(d->DocRecord.Dirty, -1);
            EXPECT_EQ(d->UndoIndex, 2);
            d->mnuEditUndo_Click();
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
        }
        boxes.clear();
        // Back to Paint mode before the next round creates its document, and so that the mode does
        // not outlast the test.
        PaintMode();
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(PasteTest, NoPictureOnTheClipboardIsRefused) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    // The clipboard is set by address to this local object, so the InstallClipboard call at the
    // end must stay within its lifetime.
    NoPictureClipboard none;
    imaging::SetClipboard(&none);
    d->mnuEditPaste_Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Failed to fetch image from clipboard."});
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
    // The refusal path must also put the mouse pointer back, or the user would be left with a busy
    // one.
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    win::InstallClipboard();
}

// With No the paste stops and Fit-In stays on. With Yes the same click leaves Fit-In and goes on
// to float the picture, with no second click needed.
TEST_F(PasteTest, FitInIsLeftFirstOrThePasteEnds) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    frame->fitInChecked = true;
    answer = [](const std::string&) { return forms::vbNo; };
    d->mnuEditPaste_Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot paste in Fit-In screen.  Change to actual-size screen?\r\n"});
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
    answer = [](const std::string&) { return forms::vbYes; };
    d->mnuEditPaste_Click();
    EXPECT_FALSE(frame->fitInChecked);
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
}

TEST_F(PasteTest, PasteToNewWindowOpensTheClipboardPicture) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    // While SDIOnly is set the command must not open a second document, so the count stays at 1.
    // The same click after clearing it gives 2.
    basOrvikMDIPublic::SDIOnly = -1;
    d->mnuEditPasteNewWindow.DoClick();
    forms::DoEvents();
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
    basOrvikMDIPublic::SDIOnly = 0;
    d->mnuEditPasteNewWindow.DoClick();
    forms::DoEvents();
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    // The index counts from 0, so 1 is the window just opened.
    auto* n = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(1));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Caption(), "Untitled_2");
    EXPECT_EQ(n->Viewport.DIB.DIBWidth(), 5);
    EXPECT_EQ(At(n, 0, 0), kKey);
    EXPECT_EQ(At(n, 4, 3), kInk);
    // The picture is the starting image of the new document, not a paste into it, so no further
    // undo step is recorded.
    EXPECT_EQ(n->UndoIndex, 1);
    EXPECT_EQ(n->DocRecord.FilePath, "Untitled_1");
    EXPECT_TRUE(boxes.empty());
}

// ---- Pictures with masks from dialogs ----

// A picture box holding w x h pixels of colour(x, y).
template <class F>
void Put(forms::PictureBox& box, int w, int h, F colour) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // The section keeps blue in the low byte while the colours here keep red there, so the
            // outer bytes are swapped: 0x0000FF is stored as 0xFF0000. Rows need no padding, as
            // each pixel fills four bytes.
            p[size_t(y) * w + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    box.SetPicture(imaging::Picture::FromBitmap(bmp));
}

TEST_F(PasteTest, ATextFromItsDialogFloatsAsTextAndUndoDropsIt) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    // The dialog leaves a 6 x 3 picture with a red bar in row 1 on black, and its mask.
    int shown = -1;
    DialogStandIn<TextRequest>(
        "frmOrvikText", [&shown](ICanvasHost& doc, TextRequest& request) {
            shown = basOrvikMain::TextWriteStyle;
            EXPECT_EQ(request.width, 10);
            EXPECT_TRUE(request.onImage);
            Put(doc.picTemp, 6, 3, [](int, int y) { return y == 1 ? 0x0000FFu : 0x000000u; });
            // The mask is the reverse of a coverage map: black marks pixels that show and white
            // those left out. Here only row 1 shows.
            Put(doc.picTempMask, 6, 3, [](int, int y) { return y == 1 ? 0x000000u : 0xFFFFFFu; });
            // At 100 percent the bar keeps its pure colour, so the pixel checks below can compare
            // exactly.
            basOrvikMain::TextLastTranslucentPercent = 100;
            request.applied = true;
        });
    // Opening the menu is what sets the enabled state of its items, so it comes before the item is
    // checked and clicked.
    d->mnuText.DoClick();
    EXPECT_TRUE(d->mnuTextSub[1].Enabled());
    d->mnuTextSub[1].DoClick();
    EXPECT_EQ(shown, 1);
    ucViewport& v = d->Viewport;
    ASSERT_TRUE(v.RegionMoveReady());
    EXPECT_TRUE(v.PasteOnText());
    EXPECT_EQ(d->LastTextDialogNotStyled, 0);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    // The background is left out, the bar shows.
    EXPECT_EQ(At(d, 2, 1), 0x0000FFu);
    EXPECT_EQ(At(d, 2, 0), kUnder);
    EXPECT_EQ(At(d, 2, 2), kUnder);
    // A second text asks first; No leaves the floating text.
    answer = [](const std::string&) { return forms::vbNo; };
    // Reset to -1 so that the same value after the click proves the dialog never opened.
    shown = -1;
    d->mnuTextSub[0].DoClick();
    EXPECT_EQ(shown, -1);
    EXPECT_TRUE(HasBox(boxes, "Enter a new text?"));
    EXPECT_TRUE(v.PasteOnText());
    d->mnuEditUndo_Click();
    EXPECT_FALSE(v.RegionMoveReady());
    EXPECT_EQ(At(d, 2, 1), kUnder);
    EXPECT_EQ(d->UndoIndex, 1);
}

// The enabled states are worked out only when the menu is opened, hence a new click after each
// change. Item 9 depends on the Windows version, while Fit-In turns off all four items tested.
TEST_F(PasteTest, TheTextMenuFollowsTheImageAndFitIn) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    basOrvikMain::WindowsVersion = 9;
    d->mnuText.DoClick();
    for (int i : {0, 5, 7, 9}) EXPECT_TRUE(d->mnuTextSub[i].Enabled()) << i;
    basOrvikMain::WindowsVersion = 5;
    d->mnuText.DoClick();
    EXPECT_FALSE(d->mnuTextSub[9].Enabled());
    basOrvikMain::WindowsVersion = 9;
    frame->fitInChecked = true;
    d->mnuText.DoClick();
    for (int i : {0, 5, 7, 9}) EXPECT_FALSE(d->mnuTextSub[i].Enabled()) << i;
    frame->fitInChecked = false;
    basOrvikMain::WindowsVersion = 0;
}

// Each Text item opens its own dialog, and the text floats at the percent that dialog keeps.
TEST_F(PasteTest, EachTextItemOpensItsDialogAndFloatsAtThatDialogsPercent) {
    // Ties a menu item to the dialog it opens, the variable that keeps that dialog's percent, and
    // the two values the document must remember. A unicode of -9 means the item must leave that
    // field as the test set it.
    struct Case {
        int item;
        const char* window;
        int16_t* percent;
        int16_t notStyled, unicode;
    } cases[] = {{3, "frmOrvikText", &basOrvikMain::TextLastTranslucentPercent, 0, -9},
                 {7, "frmOrvikText2", &basOrvikMain::Text2LastTranslucentPercent, -1, 0},
                 {9, "frmOrvikText3", &basOrvikMain::Text3LastTranslucentPercent, -1, -1}};
    testutil::Restore restore;
    restore.Set(basOrvikMain::WindowsVersion, 9);
    for (const Case& c : cases) restore.Keep(*c.percent);
    std::string opened;
    int16_t next = 40;
    for (const Case& c : cases)
        DialogStandIn<TextRequest>(
            c.window, [&opened, &next, c](ICanvasHost& doc, TextRequest& request) {
                opened = c.window;
                Put(doc.picTemp, 4, 2, [](int, int) { return 0x0000FFu; });
                Put(doc.picTempMask, 4, 2, [](int, int) { return 0x000000u; });
                *c.percent = next;
                request.applied = true;
            });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EditDocument* d = Under();
        ASSERT_NE(d, nullptr);
        d->LastTextDialogUnicode = -9;
        opened.clear();
        // Gives 43, 47 and 49. When item 7 runs, the first dialog's percent still holds 43, so
        // reading the wrong variable would show.
        next = int16_t(40 + c.item);
        d->mnuText.DoClick();
        d->mnuTextSub[c.item].DoClick();
        EXPECT_EQ(opened, c.window);
        EXPECT_EQ(d->LastTextDialogNotStyled, c.notStyled);
        EXPECT_EQ(d->LastTextDialogUnicode, c.unicode);
        ASSERT_TRUE(d->Viewport.PasteOnText());
        EXPECT_EQ(d->Viewport.TranslucentPercent(), 40 + c.item);
    }
}

// The sphere and cube dialogs draw into picTemp and picTempMask; the drawing floats see-through
// without an undo step of its own; a dialog that drew nothing says so.
TEST_F(PasteTest, TheSphereAndCubeFloatTheirDrawingOrSayTheyFailed) {
    EditDocument* d = Under(30, 30);
    ASSERT_NE(d, nullptr);
    DialogStandIn<EffectRequest>("frmOrvikAddSphere", [](ICanvasHost& doc, EffectRequest& request) {
        EXPECT_EQ(doc.Viewport.DIB.DIBWidth(), 30);
        EXPECT_EQ(doc.Viewport.DIB.DIBHeight(), 30);
        // The left three columns are green and shown by the mask, the right three black and left
        // out. (1, 1) and (4, 1) below test one pixel of each half.
        Put(doc.picTemp, 6, 6, [](int x, int) { return x < 3 ? 0x00FF00u : 0x000000u; });
        Put(doc.picTempMask, 6, 6, [](int x, int) { return x < 3 ? 0x000000u : 0xFFFFFFu; });
        request.applied = true;
    });
    // Reports success without drawing anything, which is the case that must end in the failure
    // message.
    DialogStandIn<EffectRequest>("frmOrvikAddCube",
                                 [](ICanvasHost&, EffectRequest& request) { request.applied = true; });
    d->mnu3DDrawSub[0].DoClick();
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_TRUE(d->Viewport.PasteOn());
    EXPECT_TRUE(d->Viewport.RegionTransparent());
    EXPECT_EQ(At(d, 1, 1), 0x00FF00u);
    EXPECT_EQ(At(d, 4, 1), kUnder);
    // Floating a drawing marks the document as changed but takes no undo step, unlike a paste or a
    // text.
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_TRUE(boxes.empty());

    d->FinishRegionOperation();
    // Both boxes are emptied so that the sphere's drawing cannot be taken for the cube's.
    d->picTemp.SetPicture(imaging::Picture());
    d->picTempMask.SetPicture(imaging::Picture());
    d->mnu3DDrawSub[1].DoClick();
    EXPECT_TRUE(HasBox(boxes, "Add Cube has been unsuccessful."));
    EXPECT_FALSE(d->Viewport.RegionMoveReady());

    // Cancelled: no box, nothing floats.
    boxes.clear();
    // Leaves applied untouched, which stands for a cancel. That must stay silent, unlike a dialog
    // that was applied without a drawing.
    DialogStandIn<EffectRequest>("frmOrvikAddSphere", [](ICanvasHost&, EffectRequest&) {});
    d->mnu3DDrawSub[0].DoClick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
}

// Calls FloatPictureAndMask directly, without a dialog, on pictures put straight into the two
// boxes. Its result tells whether anything floats.
TEST_F(PasteTest, ADrawingFloatsTransparentWithoutAStepFirst) {
    EditDocument* d = Under();
    ASSERT_NE(d, nullptr);
    Put(d->picTemp, 4, 4, [](int x, int) { return x < 2 ? 0x0000FFu : 0x000000u; });
    Put(d->picTempMask, 4, 4, [](int x, int) { return x < 2 ? 0x000000u : 0xFFFFFFu; });
    frmOrvikPaint::FloatingPicture how;
    how.transparent = true;
    ASSERT_TRUE(d->FloatPictureAndMask(how));
    EXPECT_TRUE(d->Viewport.PasteOn());
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_EQ(At(d, 1, 1), 0x0000FFu);
    EXPECT_EQ(At(d, 3, 1), kUnder);
    // Without both pictures nothing floats.
    d->FinishRegionOperation();
    d->picTempMask.SetPicture(imaging::Picture());
    EXPECT_FALSE(d->FloatPictureAndMask(how));
}

}  // namespace

}  // namespace test_document_paste
