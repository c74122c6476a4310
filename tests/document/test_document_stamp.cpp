// The brush, pattern and stamp dialog in each mode: loading, limits, transparency, Proceed and Abort.
#include <filesystem>
#include <string>

#include "canvas/ucViewport.h"
#include "tests/document/stamp_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/run_tool.h"
#include "tests/test_util/start_folder.h"

namespace test_document_stamp {

namespace {

using stamp_test::At;
using stamp_test::Gradient;
using stamp_test::StampTest;
namespace bm = basOrvikMain;
using Pic = IMainFrame::ToolPicture;
// Pixel values hold red in the low byte: red is 0x0000FF and blue 0xFF0000, as the ImageMagick
// test below shows. White reads the same either way round. In a mask, white marks pixels that are
// not painted and 0 marks those that are.
constexpr uint32_t kWhite = 0xFFFFFF;
// Expected on the size question and on the refusals from loading and Proceed. The missing-file box
// and the failed drive change carry other titles.
const std::string kTitle = "Orvik Vevud & Ivedazir AVU Zodere";

// ---- Opening per mode ----

struct ModeCase {
    StampOrBrushMode mode;
    // Side of the square image box in pixels, which is also the size limit named in the caption.
    int n;
    std::string caption;
    // Index into picContainer of the one panel that may be visible.
    int panel;
    std::string limits;
};

// The modes 0 and 7 have no name in the enum cases used here; they must fall back to the stamp
// panel with its 96 pixel box.
TEST_F(StampTest, EachModeShowsItsPanelCaptionAndLimits) {
    const ModeCase cases[] = {
        {StampOrBrushMode::Brush, 32, "Load custom brush", 0, "(Max image size 32 x 32.   Min non-transparent part 2 x 2)"},
        {StampOrBrushMode::Pattern, 32, "Load custom pattern", 1, "(Max image size 32 x 32.   Min non-transparent part 2 x 2)"},
        {StampOrBrushMode::Stamp, 96, "Load stamp", 2, "(Max image size 96 x 96.   Min non-transparent part 2 x 2)"},
        {StampOrBrushMode{0}, 96, "Load stamp", 2, "(Max image size 96 x 96.   Min non-transparent part 2 x 2)"},
        {StampOrBrushMode{7}, 96, "Load stamp", 2, "(Max image size 96 x 96.   Min non-transparent part 2 x 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)));
        // The checks below sit in a callback, so a dialog that never ran it would pass unnoticed.
        // This flag, tested after Show, rules that out.
        bool ran = false;
        Show(c.mode, [&](frmOrvikStampOrBrush& d) {
            ran = true;
            // A failing ASSERT inside the callback returns from the lambda alone; Show then goes
            // on to close the dialog and the loop continues.
            ASSERT_NE(d.Request, nullptr);
            EXPECT_FALSE(d.Request->applied);
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.BoxSize(), c.n);
            EXPECT_TRUE(d.TopMost());
            EXPECT_FALSE(d.ControlBox);
            // Checks all three containers, so a panel left visible beside the right one fails as
            // well.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(d.picContainer[i].Visible(), i == c.panel) << i;
            forms::ControlArray<forms::Label>& labels = c.panel == 0 ? d.lblBrush : c.panel == 1 ? d.lblPattern : d.lblStamp;
            EXPECT_EQ(labels[1].Caption(), c.limits);
            forms::PictureBox& image = c.panel == 0 ? d.picBrush : c.panel == 1 ? d.picPattern : d.picStamp;
            // The inner size is what counts: the placing arithmetic centres in exactly n by n
            // pixels, without any border.
            EXPECT_EQ(image.InnerWidthPixels(), c.n);
            EXPECT_EQ(image.InnerHeightPixels(), c.n);
            EXPECT_EQ(d.cboPattern.ListCount(), 1);
            EXPECT_EQ(d.cboPattern.Text(), "*.bmp");
            EXPECT_EQ(d.FilList.Pattern(), "*.bmp");
            EXPECT_EQ(d.FolList.Path(), folder);
            EXPECT_EQ(d.FilList.Path(), folder);
            // White is the transparent colour before any image is loaded, with the transparency
            // box ticked.
            EXPECT_EQ(d.TransparentColor(), kWhite);
            EXPECT_EQ(d.ckbUseTranspColor.Value(), forms::vbChecked);
        });
        EXPECT_TRUE(ran);
        EXPECT_FALSE(answered.applied);  // aborted
    }
}


// ---- Loading and placing ----

struct PlaceCase {
    // Size of the bitmap file, which may exceed the box.
    int w, h;
    bool asked;      // larger than the box: the question comes
    int answer;      // to the question
    // Offset of the used part, (32 - used size) / 2 in integer arithmetic: a width of 10 gives 11
    // and a height of 20 gives 6. A side that is cut fills the box and gets 0.
    int ox, oy;      // where the image lands
    std::string label;
};

// The limit is inclusive: 32 x 1 loads without a question, 33 x 5 asks. Each side is cut by
// itself, so 33 x 5 becomes 32 x 5 and is still centred vertically at (32 - 5) / 2 = 13.
TEST_F(StampTest, ABrushImageIsCentredOrCutToTheBox) {
    const PlaceCase cases[] = {
        {10, 20, false, 0, 11, 6, "Bitmap   w=10  h=20"},
        {31, 31, false, 0, 0, 0, "Bitmap   w=31  h=31"},   // (32 - 31) / 2 truncates to 0
        {32, 1, false, 0, 0, 15, "Bitmap   w=32  h=1"},
        {33, 5, true, forms::vbYes, 0, 13, "Bitmap   w=32  h=5"},
        {40, 40, true, forms::vbYes, 0, 0, "Bitmap   w=32  h=32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Bmp("img.bmp", c.w, c.h);
        // Emptied for each case, because the check for the question tests whether any box came up
        // since here.
        boxes.clear();
        // Captures the case by reference, which holds because Show returns before the loop moves
        // to the next case. The 0 in the rows without a question is not used as an answer.
        answer = [&](const std::string&) { return c.answer; };
        Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
            ClickFile(d, "img.bmp");
            EXPECT_EQ(!boxes.empty(), c.asked);
            if (c.asked) {
                EXPECT_EQ(shown.back().prompt,
                          "Width and/or height of Incoming image larger than 32 pixels,\r\nwill limit to max.   Proceed still?");
                EXPECT_EQ(shown.back().title, kTitle);
                EXPECT_EQ(shown.back().flags, forms::vbYesNo | forms::vbQuestion);
            }
            ASSERT_TRUE(d.ImageIsValid());
            EXPECT_EQ(d.lblBrush[2].Caption(), c.label);
            // Size of the part that is kept. For a cut side the offset is 0, so the comparison
            // below expects the top-left part of the file and not its middle.
            const int uw = std::min(c.w, 32), uh = std::min(c.h, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Inside the placed rectangle all three pictures follow the image; outside it
                    // the image and the brush to use are white and the mask is white, meaning
                    // unpainted.
                    const bool in = x >= c.ox && x < c.ox + uw && y >= c.oy && y < c.oy + uh;
                    const uint32_t want = in ? Gradient(x - c.ox, y - c.oy) : kWhite;
                    ASSERT_EQ(At(d.picBrush, x, y), want) << x << "," << y;
                    ASSERT_EQ(At(d.picBrushToUse, x, y), want) << x << "," << y;
                    // Nothing is white in the image: the mask is its placed rectangle.
                    ASSERT_EQ(At(d.picBrushMask, x, y), in ? 0u : kWhite) << x << "," << y;
                }
        });
    }
}

// Answering No must leave pixels and caption as they were. The 4 x 4 image sits at (32 - 4) / 2 =
// 14, so (14, 14) is its first red pixel and (0, 0) is still surround.
TEST_F(StampTest, NoToTheSizeQuestionLeavesTheOldImage) {
    Bmp("small.bmp", 4, 4, [](int, int) { return 0x0000FFu; });
    Bmp("big.bmp", 33, 33);
    answer = [](const std::string&) { return forms::vbNo; };
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "small.bmp");
        ASSERT_TRUE(d.ImageIsValid());
        ClickFile(d, "big.bmp");
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(d.lblBrush[2].Caption(), "Bitmap   w=4  h=4");
        EXPECT_EQ(At(d.picBrush, 14, 14), 0x0000FFu);
        EXPECT_EQ(At(d.picBrush, 0, 0), kWhite);
    });
}

TEST_F(StampTest, ABitmapWrittenByImageMagickLoadsPixelForPixel) {
    // 6 x 4 red with a blue pixel at (1, 2), in ImageMagick's own BMP layout.
    const std::string path = folder + "/magick.bmp";
    // Needs the convert tool to be installed; a non-zero exit status ends the test here. TrueColor
    // asks for direct colour pixels, since a picture of two colours could otherwise be written
    // with a palette.
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "6x4", "xc:#FF0000", "-fill", "#0000FF", "-draw", "point 1,2",
                                 "-type", "TrueColor", "BMP:" + path}),
              0);
    Show(StampOrBrushMode::Stamp, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "magick.bmp");
        ASSERT_TRUE(d.ImageIsValid());
        EXPECT_EQ(d.lblStamp[2].Caption(), "Bitmap size   w=6  h=4");
        // In the 96 pixel box the image starts at ((96 - 6) / 2, (96 - 4) / 2) = (45, 46). The
        // single blue pixel is off centre, so a flipped row order or swapped red and blue would
        // show.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(At(d.picStamp, 45 + x, 46 + y), x == 1 && y == 2 ? 0xFF0000u : 0x0000FFu) << x << "," << y;
        // One column left of the image, so still surround.
        EXPECT_EQ(At(d.picStamp, 44, 46), kWhite);
    });
}

// ---- The transparent colour and the mask ----

// A 12 x 10 picture: a white first row and last column, a red frame, blue inside, one white
// pixel in the middle.
uint32_t Framed(int x, int y) {
    // The white test has to come first: (0, 0) and (11, 9) also meet the conditions for red below.
    // This leaves the non-white pixels in columns 0 to 10 and rows 1 to 9, a box of 11 x 9.
    if (y == 0 || x == 11) return kWhite;
    // A white pixel inside the non-white box. It separates a mask built from the colour from one
    // built from the box alone.
    if (x == 5 && y == 5) return kWhite;
    if (x == 0 || y == 9 || x == 10 || y == 1) return 0x0000FF;
    return 0xFF0000;
}

// What the mask must be for a transparent colour: black where the pixel is not that colour and
// lies inside the bounding box of the picture's non-white pixels.
uint32_t MaskFor(uint32_t transparent, int x, int y, int ox, int oy) {
    // Turns box coordinates into image coordinates; ox and oy are where the image was placed.
    const int ix = x - ox, iy = y - oy;
    if (ix < 0 || iy < 0 || ix >= 12 || iy >= 10) return kWhite;
    // The box is taken from the non-white pixels whatever the transparent colour is. With red
    // transparent, the white pixel at (5, 5) is painted, yet the white first row stays unpainted
    // because it lies outside the box.
    const bool inBox = ix >= 0 && ix <= 10 && iy >= 1 && iy <= 9;
    return inBox && Framed(ix, iy) != transparent ? 0u : kWhite;
}

// The picks run in order on one loaded image, so each starts from the colour the previous one
// left. The left click on blue must therefore still show red.
TEST_F(StampTest, RightClickPicksTheTransparentColourAndRebuildsTheBrush) {
    Bmp("framed.bmp", 12, 10, Framed);
    // Where a 12 x 10 image lands in the 32 pixel box: (32 - 12) / 2 = 10 and (32 - 10) / 2 = 11.
    const int ox = 10, oy = 11;
    struct Pick {
        int button, x, y;
        uint32_t colour;  // the transparent colour afterwards
    };
    const Pick picks[] = {
        {forms::vbRightButton, ox + 0, oy + 3, 0x0000FF},   // the red frame
        {forms::vbLeftButton, ox + 4, oy + 4, 0x0000FF},    // other buttons do nothing
        {forms::vbRightButton, ox + 4, oy + 4, 0xFF0000},   // the blue inside
        {forms::vbRightButton, 1, 1, kWhite},               // the white surround
        {forms::vbRightButton, 500, 3, kWhite},             // beyond the image: nothing
    };
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "framed.bmp");
        ASSERT_TRUE(d.ImageIsValid());
        // The state straight after loading, with white transparent, before any click has rebuilt
        // the mask.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(At(d.picBrushMask, x, y), MaskFor(kWhite, x, y, ox, oy));
        for (const auto& p : picks) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            RightClick(d.picBrush, p.x, p.y, p.button);
            EXPECT_EQ(d.TransparentColor(), p.colour);
            EXPECT_EQ(d.picBrushTransparentColor.BackColor, p.colour);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // The whole box is compared after each pick, so black left over from the
                    // previous colour's mask would be found.
                    ASSERT_EQ(At(d.picBrushMask, x, y), MaskFor(p.colour, x, y, ox, oy)) << x << "," << y;
                    const uint32_t img = At(d.picBrush, x, y);
                    // picBrush keeps the picture as loaded and serves as the source of later
                    // picks; picBrushToUse is the copy in which the transparent colour is turned
                    // to white.
                    ASSERT_EQ(At(d.picBrushToUse, x, y), img == p.colour ? kWhite : img) << x << "," << y;
                }
        }
        // A new load starts from white again.
        RightClick(d.picBrush, ox + 0, oy + 3);
        ClickFile(d, "framed.bmp");
        EXPECT_EQ(d.TransparentColor(), kWhite);
        EXPECT_EQ(d.picBrushTransparentColor.BackColor, kWhite);
    });
}

TEST_F(StampTest, ProceedHandsTheBrushToTheMainWindowAndAnswersOne) {
    // Follows a brush from the file to the main window's two pictures, with red picked as
    // transparent, and compares all 32 x 32 pixels of both.
    Bmp("framed.bmp", 12, 10, Framed);
    // Something of an earlier brush is there beyond the new one's box.
    gdi::PatBlt(FramePicture(Pic::CustomBrushMask).hDC(), 0, 0, 32, 32, gdi::BLACKNESS);
    FramePicture(Pic::CustomBrushMask).SetPictureFromImage();
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "framed.bmp");
        RightClick(d.picBrush, 10, 14);  // red
        d.cmdProceed.DoClick();
        // Proceed unloads the dialog when it succeeds. When it refuses, the dialog stays loaded,
        // which the tests below rely on.
        EXPECT_FALSE(d.Loaded());
    });
    EXPECT_TRUE(answered.applied);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(FramePicture(Pic::CustomBrush).HasPicture());
    ASSERT_TRUE(FramePicture(Pic::CustomBrushMask).HasPicture());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(At(FramePicture(Pic::CustomBrushMask), x, y), MaskFor(0x0000FF, x, y, 10, 11)) << x << "," << y;
            const int ix = x - 10, iy = y - 11;
            const bool in = ix >= 0 && iy >= 0 && ix < 12 && iy < 10;
            const uint32_t img = in ? Framed(ix, iy) : kWhite;
            // Red turns to white in the picture handed over, so there it looks like the surround;
            // the mask alone tells a transparent pixel from a white one that paints.
            ASSERT_EQ(At(FramePicture(Pic::CustomBrush), x, y), img == 0x0000FF ? kWhite : img) << x << "," << y;
        }
}

TEST_F(StampTest, AbortLeavesNothingAndTheMainWindowAlone) {
    Bmp("framed.bmp", 12, 10, Framed);
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "framed.bmp");
        d.cmdAbort.DoClick();
        EXPECT_FALSE(d.Loaded());
    });
    EXPECT_FALSE(answered.applied);
    // (15, 15) is image pixel (5, 4), which is blue and would be 0 in the mask had the brush been
    // handed over.
    EXPECT_EQ(At(FramePicture(Pic::CustomBrushMask), 15, 15), kWhite);
    EXPECT_FALSE(FramePicture(Pic::CustomBrush).HasPicture());
}

struct TooSmallCase {
    std::string name;
    int w, h;
    // Gives the colour of each pixel from its x and y.
    stamp_test::PixelFn px;
};

// The minimum applies to the non-transparent part and not to the file: both 8 x 8 files fail, one
// having nothing to paint and the other a part of 1 x 8. The 3 x 2 image passes.
TEST_F(StampTest, ABrushUnderTwoByTwoIsRefusedAndTheDialogStaysUsable) {
    const TooSmallCase cases[] = {
        {"white.bmp", 8, 8, [](int, int) { return kWhite; }},
        {"line.bmp", 8, 8, [](int x, int) { return x == 3 ? 0x00FF00u : kWhite; }},  // 1 pixel wide
        {"dot.bmp", 1, 1, [](int, int) { return 0x00FF00u; }},
    };
    for (const auto& c : cases) Bmp(c.name, c.w, c.h, c.px);
    Bmp("good.bmp", 3, 2, [](int, int) { return 0x00FF00u; });
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            shown.clear();
            ClickFile(d, c.name);
            // A brush that is all white still counts as a loaded image and is refused at Proceed.
            // A white pattern, in contrast, is already invalid after loading.
            ASSERT_TRUE(d.ImageIsValid());
            d.cmdProceed.DoClick();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].prompt,
                      "Current image would result in a custom brush size which is\r\nsmall than the minimum size of 2 x 2 pixels");
            EXPECT_EQ(shown[0].title, kTitle);
            // A refusal must leave both buttons enabled, since the next case is loaded into the
            // same open dialog.
            EXPECT_TRUE(d.Loaded());
            EXPECT_TRUE(d.cmdProceed.Enabled());
            EXPECT_TRUE(d.cmdAbort.Enabled());
            EXPECT_FALSE(d.Request->applied);
        }
        // An all-one-colour image made transparent is too small too.
        ClickFile(d, "good.bmp");
        // The 3 x 2 image lies at (14, 15), so this click hits its green and makes all of it
        // transparent.
        RightClick(d.picBrush, 15, 15);
        shown.clear();
        d.cmdProceed.DoClick();
        EXPECT_EQ(shown.size(), 1u);
        // The right click still works, and white makes it usable again.
        RightClick(d.picBrush, 0, 0);
        d.cmdProceed.DoClick();
        EXPECT_FALSE(d.Loaded());
    });
    EXPECT_TRUE(answered.applied);
}

TEST_F(StampTest, ProceedWithoutAnImageSaysSoPerMode) {
    const std::pair<StampOrBrushMode, std::string> cases[] = {
        {StampOrBrushMode::Brush, "No custom brush image loaded yet."},
        {StampOrBrushMode::Pattern, "No valid custom pattern image loaded yet."},
        {StampOrBrushMode::Stamp, "No stamp image loaded yet."},
    };
    for (const auto& [mode, text] : cases) {
        shown.clear();
        // The refused Proceed leaves the dialog open, so it is closed after the callback without a
        // result. The count of one after Show also proves that closing adds no box.
        Show(mode, [&](frmOrvikStampOrBrush& d) {
            d.cmdProceed.DoClick();
            EXPECT_TRUE(d.Loaded());
        });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].prompt, text);
        EXPECT_EQ(shown[0].title, kTitle);
        EXPECT_FALSE(answered.applied);
    }
}

// ---- Pattern ----

TEST_F(StampTest, APatternIsTestedByFillingAndHandedOverAsPlaced) {
    // 3 x 2, one white pixel: the test area repeats it from its corner.
    auto tile = [](int x, int y) { return x == 1 && y == 1 ? kWhite : uint32_t(0x101010 * (x + 3 * y + 1)); };
    // The other five pixels are different greys, from 0x101010 at (0, 0) to 0x606060 at (2, 1), so
    // a tile that is shifted or flipped in the test area cannot match.
    Bmp("tile.bmp", 3, 2, tile);
    Bmp("white.bmp", 5, 5, [](int, int) { return kWhite; });
    Show(StampOrBrushMode::Pattern, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "white.bmp");
        // A pattern with nothing but white is treated as no image: the caption loses its size, the
        // test area stays white and Proceed gives the same message as with nothing loaded.
        EXPECT_FALSE(d.ImageIsValid());
        EXPECT_EQ(d.lblPattern[2].Caption(), "Bitmap");
        forms::PictureBox& test = d.picPatternTest;
        // Wide enough for one whole tile of 3 pixels; it also keeps the loops below from passing
        // over an empty area.
        ASSERT_GT(test.InnerWidthPixels(), 2);
        for (int y = 0; y < test.InnerHeightPixels(); ++y)
            for (int x = 0; x < test.InnerWidthPixels(); ++x) ASSERT_EQ(At(test, x, y), kWhite);
        d.cmdProceed.DoClick();
        EXPECT_TRUE(doc_test::HasBox(boxes, "No valid custom pattern image loaded yet."));

        ClickFile(d, "tile.bmp");
        ASSERT_TRUE(d.ImageIsValid());
        EXPECT_EQ(d.lblPattern[2].Caption(), "Bitmap   w=3  h=2");
        // Tiling starts at the corner of the test area and repeats the 3 x 2 image alone, without
        // the white surround it has in the 32 pixel box. Its white pixel is repeated as well.
        for (int y = 0; y < test.InnerHeightPixels(); ++y)
            for (int x = 0; x < test.InnerWidthPixels(); ++x) ASSERT_EQ(At(test, x, y), tile(x % 3, y % 2)) << x << "," << y;
        // Placed at ((32 - 3) / 2, (32 - 2) / 2).
        EXPECT_EQ(At(d.picPattern, 14, 15), tile(0, 0));
        EXPECT_EQ(At(d.picPattern, 16, 16), tile(2, 1));
        EXPECT_EQ(At(d.picPattern, 13, 15), kWhite);
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(answered.applied);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The main window gets the full 32 x 32 box with the tile still at (14, 15). Trimming
            // to the non-white part comes later, in the document.
            const bool in = x >= 14 && x < 17 && y >= 15 && y < 17;
            ASSERT_EQ(At(FramePicture(Pic::CustomPattern), x, y), in ? tile(x - 14, y - 15) : kWhite) << x << "," << y;
        }
}

TEST_F(StampTest, ThePatternTestUsesThePartThatIsHandedOver) {
    // 40 x 40, white in its top-left 32 x 32: what the box would hand over is blank.
    Bmp("corner.bmp", 40, 40, [](int x, int y) { return x >= 32 || y >= 32 ? 0x00FF00u : kWhite; });
    Show(StampOrBrushMode::Pattern, [&](frmOrvikStampOrBrush& d) {
        // The file does have green pixels, but they all lie at x or y of 32 and more, which the
        // cut to the box drops. Judging the whole file would wrongly accept it.
        ClickFile(d, "corner.bmp");
        EXPECT_FALSE(d.ImageIsValid());
        EXPECT_EQ(d.lblPattern[2].Caption(), "Bitmap");
    });
}

// ---- Stamp ----

TEST_F(StampTest, AStampWithoutTransparencyPaintsAllOfItsBox) {
    Bmp("framed.bmp", 12, 10, Framed);
    Show(StampOrBrushMode::Stamp, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "framed.bmp");
        ASSERT_TRUE(d.ImageIsValid());
        EXPECT_EQ(d.lblStamp[2].Caption(), "Bitmap size   w=12  h=10");
        // Ticked: the mask as for a brush, offset (42, 43) in 96.
        EXPECT_EQ(At(d.picStampMask, 42, 44), 0u);
        EXPECT_EQ(At(d.picStampMask, 42, 43), kWhite);  // the white first row
        EXPECT_EQ(At(d.picStampMask, 0, 0), kWhite);
        // The colour is taken on the stamp panel even while unticked.
        d.ckbUseTranspColor.SetValue(forms::vbUnchecked);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) ASSERT_EQ(At(d.picStampMask, x, y), 0u);
        RightClick(d.picStamp, 42, 46);  // red
        EXPECT_EQ(d.TransparentColor(), 0x0000FFu);
        EXPECT_EQ(At(d.picStampToUse, 42, 46), 0x0000FFu);  // unticked: kept
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(answered.applied);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) ASSERT_EQ(At(FramePicture(Pic::StampMask), x, y), 0u);
    // The red picked above reaches the main window unchanged, because the picked colour has no
    // effect while the box is unticked.
    EXPECT_EQ(At(FramePicture(Pic::Stamp), 42, 46), 0x0000FFu);
    EXPECT_EQ(At(FramePicture(Pic::Stamp), 0, 0), kWhite);
}

// Ticked, a stamp follows the brush rules: 1 x 30 is refused for its width alone, and the mask is
// confined to the non-white box.
TEST_F(StampTest, AStampWithTransparencyHasTheBrushMaskAndMinimum) {
    Bmp("framed.bmp", 12, 10, Framed);
    Bmp("line.bmp", 1, 30, [](int, int) { return 0x00FF00u; });
    Show(StampOrBrushMode::Stamp, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "line.bmp");
        d.cmdProceed.DoClick();
        EXPECT_TRUE(doc_test::HasBox(boxes, "Current image would result in a stamp size which is\r\n"
                                            "small than the minimum size of 2 x 2 pixels"));
        EXPECT_TRUE(d.Loaded());
        ClickFile(d, "framed.bmp");
        RightClick(d.picStamp, 42 + 4, 43 + 4);  // blue
        EXPECT_EQ(At(d.picStampToUse, 46, 47), kWhite);
        // Unticking brings the blue back, and ticking again makes it transparent without another
        // click: the picked colour outlives the change. The final mask check depends on that.
        d.ckbUseTranspColor.SetValue(forms::vbUnchecked);
        EXPECT_EQ(At(d.picStampToUse, 46, 47), 0xFF0000u);
        d.ckbUseTranspColor.SetValue(forms::vbChecked);
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(answered.applied);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const int ix = x - 42, iy = y - 43;
            const bool in = ix >= 0 && iy >= 0 && ix < 12 && iy < 10;
            // The non-white box again, columns 0 to 10 and rows 1 to 9; the upper row limit is
            // already covered by the image height of 10.
            const bool inBox = in && ix <= 10 && iy >= 1;
            ASSERT_EQ(At(FramePicture(Pic::StampMask), x, y), inBox && Framed(ix, iy) != 0xFF0000 ? 0u : kWhite) << x << "," << y;
        }
}

// ---- Folders ----

struct FolderCase {
    std::string stored;
    // True when the stored folder must give way to the folder pickers start in.
    bool programFolder;  // where pickers start is shown instead
};

TEST_F(StampTest, TheRememberedFolderIsShownOnlyWhenUsable) {
    // Makes a real folder of that name under the work folder, while the stored value is the bare
    // relative name.
    std::filesystem::create_directories(work.dir + "Bfolder");
    // A folder that cannot be used gives way to where pickers start: the home here.
    const std::string program = work.dir.substr(0, work.dir.size() - 1);
    testutil::StartPickersIn(keep, program);
    // Building the table also writes file.bmp: its row stores the path of an existing file, to
    // show that existing is not enough and a folder is required.
    const FolderCase cases[] = {
        {folder, false},
        {"", true},
        {"B:/stamps", true},
        {"a:/", true},
        {"Bfolder", true},                     // relative
        {work.dir + "gone", true},             // missing
        {Bmp("file.bmp", 2, 2), true},         // not a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + c.stored);
        // Set anew for each case, because closing the dialog overwrites the stored value with the
        // folder that was shown, even when that was the fallback.
        Remember(basINI::KeyLastFolderStamp, c.stored);
        Show(StampOrBrushMode::Stamp, [&](frmOrvikStampOrBrush& d) {
            EXPECT_EQ(d.FolList.Path(), c.programFolder ? program : folder);
            EXPECT_EQ(d.FilList.Path(), d.FolList.Path());
        });
        // Closing stores the folder shown.
        EXPECT_EQ(Remembered(basINI::KeyLastFolderStamp), c.programFolder ? program : folder);
    }
}

TEST_F(StampTest, EachModeRemembersTheLastFolderShownEvenOnAbort) {
    const std::string sub = folder + "/more";
    // The folder has to exist before Bmp can write a file into it.
    std::filesystem::create_directories(sub);
    Bmp("more/inner.bmp", 4, 4);
    Show(StampOrBrushMode::Pattern, [&](frmOrvikStampOrBrush& d) {
        // Changing the folder list alone must carry the file list and the mode's folder along; the
        // single entry counted below is inner.bmp.
        ASSERT_TRUE(d.FolList.SetPath(sub));
        EXPECT_EQ(d.FilList.Path(), sub);
        EXPECT_EQ(d.ModeFolder(), sub);
        EXPECT_EQ(d.FilList.ListCount(), 1);
        d.cmdAbort.DoClick();
    });
    // Each mode has its own key. Moving the pattern dialog must not touch the folders of brush and
    // stamp.
    EXPECT_EQ(Remembered(basINI::KeyLastFolderCustomPattern), sub);
    EXPECT_EQ(Remembered(basINI::KeyLastFolderCustomBrush), folder);
    EXPECT_EQ(Remembered(basINI::KeyLastFolderStamp), folder);
    Show(StampOrBrushMode::Pattern, [&](frmOrvikStampOrBrush& d) { EXPECT_EQ(d.FolList.Path(), sub); });
}

// The drive box names the drive of the folder the folder list has reached, from the folder
// remembered on (here in the home, a drive of its own), and following it browses nothing.
TEST_F(StampTest, TheDriveBoxFollowsTheFolderList) {
    const std::string home = work.dir + "home", start = home + "/brushes";
    // Creates home as well, being its parent. Without this folder the remembered path would be
    // unusable and the dialog would open in home instead of start.
    std::filesystem::create_directories(start);
    testutil::StartPickersIn(keep, home);
    Remember(basINI::KeyLastFolderStamp, start);
    Show(StampOrBrushMode::Stamp, [&](frmOrvikStampOrBrush& d) {
        testutil::WalkDrives({d.DrvList, d.FolList, d.FilList}, start, home, home, work.dir + "elsewhere", shown);
    });
}

TEST_F(StampTest, ADriveThatCannotBeOpenedIsSetBack) {
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        // The second entry names a folder that does not exist, so selecting it makes the change
        // fail.
        d.DrvList.SetDriveList({"/", work.dir + "no_such_drive"});
        ASSERT_EQ(d.DrvList.ListCount(), 2);
        d.DrvList.SetListIndex(1);
        // Exactly one box: putting the drive back to the old entry must not set off a second
        // failure.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].prompt, "Failed to change.");
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].flags, forms::vbCritical);
        EXPECT_EQ(d.DrvList.Drive(), "/");
        EXPECT_EQ(d.FolList.Path(), folder);  // still where it was
        d.DrvList.SetListIndex(0);            // the same drive: no change, no box
        EXPECT_EQ(shown.size(), 1u);
    });
}

// ---- Bad files ----

TEST_F(StampTest, ABadOrVanishedFileKeepsThePreviousImage) {
    Bmp("good.bmp", 6, 6, [](int, int) { return 0x00FF00u; });
    // A bitmap header of 54 bytes with just 6 bytes after it, claiming 30,000 x 30,000 pixels at
    // 24 bits. That would need 2.7 billion bytes of pixels, so loading must fail cleanly instead
    // of trusting the size.
    std::vector<uint8_t> huge(60, 0);
    huge[0] = 'B';
    huge[1] = 'M';
    huge[10] = 54;
    huge[14] = 40;
    // Little endian: 0x30 then 0x75 is 0x7530, which is 30,000.
    huge[18] = 0x30;  // 30,000 x 30,000
    huge[19] = 0x75;
    huge[22] = 0x30;
    huge[23] = 0x75;
    huge[26] = 1;
    huge[28] = 24;
    testutil::WriteFile(folder + "/huge.bmp", huge);
    testutil::WriteFile(folder + "/junk.bmp", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    Bmp("gone.bmp", 6, 6);
    for (const char* name : {"huge.bmp", "junk.bmp"}) {
        SCOPED_TRACE(name);
        shown.clear();
        Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
            ClickFile(d, "good.bmp");
            ClickFile(d, name);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].prompt, "Failed to load this custom image.");
            EXPECT_EQ(shown[0].title, kTitle);
            EXPECT_TRUE(d.ImageIsValid());
            // The 6 x 6 image covers 13 to 18 in both directions, so this is a pixel of the good
            // image loaded before the bad one.
            EXPECT_EQ(At(d.picBrush, 15, 15), 0x00FF00u);
            EXPECT_EQ(d.lblBrush[2].Caption(), "Bitmap   w=6  h=6");
            // The kept image is still complete enough to be handed over.
            d.cmdProceed.DoClick();
        });
        EXPECT_TRUE(answered.applied);
    }
    shown.clear();
    Show(StampOrBrushMode::Brush, [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "good.bmp");
        // The list has to be read before the file is removed. In the other order gone.bmp would
        // not be listed, nothing would be clicked and no box would come.
        d.FilList.Refresh();
        std::filesystem::remove(folder + "/gone.bmp");
        for (int i = 0; i < d.FilList.ListCount(); ++i)
            if (d.FilList.List(i) == "gone.bmp") d.FilList.ClickItem(i);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].prompt, folder + "/gone.bmp\r\nFile missing.");
        EXPECT_EQ(shown[0].title, "Orvik Paint");
        EXPECT_EQ(At(d.picBrush, 15, 15), 0x00FF00u);
    });
}

// ---- Through the document ----

TEST_F(StampTest, TheCustomBrushCommandEndsWithTheBrushOnTheCanvas) {
    frmOrvikPaint* doc = NewBlank(64, 48);
    ASSERT_NE(doc, nullptr);
    Bmp("framed.bmp", 12, 10, Framed);
    // Runs inside the dialog that the document command opens, in place of a user; the command
    // itself chooses the mode.
    drive = [&](frmOrvikStampOrBrush& d) {
        EXPECT_EQ(d.Mode(), StampOrBrushMode::Brush);
        ClickFile(d, "framed.bmp");
        RightClick(d.picBrush, 10 + 4, 11 + 4);  // blue
        d.cmdProceed.DoClick();
    };
    doc->Do_cmdCustomBrushClick();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(answered.applied);
    ASSERT_TRUE(doc->Viewport.CustomBrushPresent());
    // Taking over a custom brush also selects it, and the main window's option must show the same
    // index as the viewport.
    EXPECT_EQ(doc->Viewport.BrushStyle(), 8);
    EXPECT_EQ(frame->ToolOptionIndex(IMainFrame::ToolOption::BrushStyle), 8);
    // The brush is the non-white box of the mask: columns 0 to 10 and rows 1 to 9 of the image.
    clsDIB& brush = doc->Viewport.DIBCustomBrush;
    clsDIB& mask = doc->Viewport.DIBCustomBrushMask;
    ASSERT_EQ(brush.DIBWidth(), 11);
    ASSERT_EQ(brush.DIBHeight(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
            // The document cuts the brush to the box, so its row 0 is image row 1 while the
            // columns stay as they are. Brush pixel (4, 3) is image pixel (4, 4), blue and
            // therefore unpainted.
            const uint32_t c = Framed(x, y + 1);
            const bool paints = c != 0xFF0000;
            ASSERT_EQ(gdi::GetPixel(mask.DIBhDC(), x, y) & 0xFFFFFF, paints ? 0u : kWhite) << x << "," << y;
            // Unpainted pixels are 0 in the brush here, not white as in the dialog. With white in
            // the mask, an AND with the mask and an OR with the brush leave a canvas pixel as it
            // was.
            ASSERT_EQ(gdi::GetPixel(brush.DIBhDC(), x, y) & 0xFFFFFF, paints ? c : 0u) << x << "," << y;
        }

    // Aborted the next time: the brush stays.
    drive = [](frmOrvikStampOrBrush& d) { d.cmdAbort.DoClick(); };
    doc->Do_cmdCustomBrushClick();
    EXPECT_FALSE(answered.applied);
    EXPECT_EQ(doc->Viewport.DIBCustomBrush.DIBWidth(), 11);
}

TEST_F(StampTest, ThePatternAndStampCommandsTakeWhatTheDialogHandsOver) {
    frmOrvikPaint* doc = NewBlank(64, 48);
    ASSERT_NE(doc, nullptr);
    Bmp("framed.bmp", 12, 10, Framed);
    // One callback serves both commands. No colour is picked, so white stays transparent and both
    // results are cut to the 11 x 9 non-white part.
    drive = [&](frmOrvikStampOrBrush& d) {
        ClickFile(d, "framed.bmp");
        d.cmdProceed.DoClick();
    };
    doc->Do_cmdCustomPatternClick();
    ASSERT_TRUE(doc->Viewport.CustomPatternPresent());
    EXPECT_EQ(doc->Viewport.DIBCustomPattern.DIBWidth(), 11);  // the non-white part
    EXPECT_EQ(doc->Viewport.DIBCustomPattern.DIBHeight(), 9);
    EXPECT_EQ(doc->Viewport.FillPattern(), 9);
    doc->Do_cmdStampLoadClick(1);
    EXPECT_EQ(answered.mode, StampOrBrushMode::Stamp);
    ASSERT_TRUE(doc->Viewport.StampPresent());
    EXPECT_EQ(doc->Viewport.DIBStamp.DIBWidth(), 11);
    EXPECT_EQ(doc->Viewport.DIBStamp.DIBHeight(), 9);
}

// ---- The look ----

// For a person to look at (ORVIK_GRAB_DIR / ORVIK_KEEP_UP, --gtest_also_run_disabled_tests); what
// these show is checked above: the placed brush and its transparent colour, the tested pattern,
// the stamp in its box.
TEST_F(StampTest, DISABLED_LookOfTheDialog) {
    Bmp("framed.bmp", 12, 10, Framed);
    Bmp("tile.bmp", 7, 5);
    // Larger than the brush and pattern box but within the 96 pixels of the stamp, so it loads
    // without the size question.
    Bmp("big.bmp", 80, 60);
    const std::pair<StampOrBrushMode, const char*> looks[] = {
        {StampOrBrushMode::Brush, "framed.bmp"}, {StampOrBrushMode::Pattern, "tile.bmp"}, {StampOrBrushMode::Stamp, "big.bmp"}};
    for (const auto& [mode, file] : looks) {
        Show(mode, [&](frmOrvikStampOrBrush& d) {
            ClickFile(d, file);
            // Image pixel (4, 4), so the blue inside is shown as transparent.
            if (mode == StampOrBrushMode::Brush) RightClick(d.picBrush, 14, 15);
            test_keep_up::KeepUp(d.Window(), "stamp_or_brush_mode" + std::to_string(int(mode)));
        });
    }
}

}  // namespace

}  // namespace test_document_stamp
