// The styled text renderer without a window: each style against the plain text drawn on its
// own (ink box, offsets, colours, outline), white text and borders, smoothing, turning, long
// texts, the margin, the font descriptions and the trim to the ink.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "filters/clsDIBFilter.h"
#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"
#include "text/styled_text.h"
#include "text/text_ink.h"

namespace test_styled_text {

namespace {

using styled_text::Choice;
using styled_text::Colours;
using text_ink::PixelAt;

// Colours are 0xBBGGRR with red in the low byte, so 0x0000FF is red and 0x800000 a dark blue.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kNavy = 0x800000;

// One rendering's surfaces and filter. s is built from the four surfaces, so it has to stand after
// them; the tests then read the result from text and mask.
struct Work {
    forms::Surface temp, text, temp2, mask;
    styled_text::Surfaces s{temp, text, temp2, mask};
    clsDIBFilter filter;
    // The colours go in by reference because a rendering may change them: white text comes back as
    // kWhiteText. A test that reuses one Colours object passes the changed values on.
    styled_text::Outcome Render(const Choice& c, Colours& colours) { return styled_text::Render(c, colours, s, filter); }
};

// The common starting point. Fields not set here, such as the angle and the custom size, keep the
// defaults of Choice, and the tests change what they need. The margin of 2 adds 4 pixels to the
// width and to the height of a result.
Choice Text(const std::string& t, int style, double points = 20) {
    Choice c;
    c.text = t;
    c.style = style;
    c.faceName = "DejaVu Sans";
    c.pointSize = points;
    c.margin = 2;
    return c;
}

// The plain text drawn on its own in black at the choice's font: its ink as a set of points
// relative to the ink box's corner, and the box's size.
struct Plain {
    std::set<std::pair<int, int>> ink;
    int w = 0, h = 0;
};
// The reference for the exact comparisons. The surface has to hold the longest text tested, sixty
// "W" at 24 points, since a text cut at its edge would give a false reference.
Plain PlainInk(const Choice& c) {
    forms::Surface s;
    s.SetInnerSize(3000, 400);
    text_ink::FillSurface(s, kWhite);
    // Takes the same description the choice calls for in the renderer, so both draw with one font
    // and their pixels can be compared one by one.
    const gdi::LOGFONT lf = c.customSize ? styled_text::BuildLogFontCustom(c) : styled_text::BuildLogFont(c);
    gdi::HFONT font = gdi::CreateFontIndirect(&lf);
    gdi::HDC dc = s.hDC();
    gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, 0);
    gdi::TextOut(dc, 10, 10, styled_text::TrimmedText(c.text));
    // The old font goes back first, because GDI does not delete a font properly while a device
    // context still has it selected.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(font);
    const text_ink::InkBox box = text_ink::FindInk(s, kWhite);
    Plain p;
    p.w = box.Width();
    p.h = box.Height();
    // The box's edges belong to the ink, hence <= in both loops. Subtracting left and top makes
    // the drawing position of 10, 10 drop out of the comparison.
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (PixelAt(s, x, y) != kWhite) p.ink.insert({x - box.left, y - box.top});
    return p;
}

// The points of the result picture in a colour, relative to (dx, dy).
std::set<std::pair<int, int>> PointsOf(const forms::Surface& s, uint32_t colour, int dx = 0, int dy = 0) {
    // The shift brings the picture to the origin of Plain: with a margin of 2 and a face offset of
    // 1, the pixel at (3, 3) becomes (0, 0). The colour must match exactly, so blended edge pixels
    // are not counted.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.InnerHeightPixels(); ++y)
        for (int x = 0; x < s.InnerWidthPixels(); ++x)
            if (PixelAt(s, x, y) == colour) out.insert({x - dx, y - dy});
    return out;
}

std::map<uint32_t, int> Histogram(const forms::Surface& s) {
    // The background is counted too, under 0, so a histogram with one entry means a surface of a
    // single colour.
    std::map<uint32_t, int> out;
    for (int y = 0; y < s.InnerHeightPixels(); ++y)
        for (int x = 0; x < s.InnerWidthPixels(); ++x) ++out[PixelAt(s, x, y)];
    return out;
}

// The mask is black exactly where the picture is not black background.
void ExpectMaskFollowsPicture(const Work& w) {
    // The sizes come first because the loops read both surfaces at the same coordinates. A failed
    // ASSERT leaves this helper but not the calling test, which goes on with its next check.
    ASSERT_EQ(w.mask.InnerWidthPixels(), w.text.InnerWidthPixels());
    ASSERT_EQ(w.mask.InnerHeightPixels(), w.text.InnerHeightPixels());
    for (int y = 0; y < w.text.InnerHeightPixels(); ++y)
        for (int x = 0; x < w.text.InnerWidthPixels(); ++x) {
            const uint32_t m = PixelAt(w.mask, x, y);
            ASSERT_TRUE(m == 0 || m == kWhite) << x << "," << y;
            // A black mask pixel over a black picture pixel passes: black text has the same value
            // as the background, and the mask alone tells the two apart.
            if (m == kWhite) {
                ASSERT_EQ(PixelAt(w.text, x, y), 0u) << x << "," << y;
            }
        }
}

}  // namespace

TEST(StyledText, EachStyleAgainstThePlainText) {
    // Offsets of the face from the plain text's box, the room the other drawings add to it,
    // and the colours the picture may hold besides the background.
    struct Case {
        int style;
        // Embossed and Engraved reach one pixel beyond the face on all sides, so the face starts
        // at 1, 1 and the box grows by 2. Shadowed reaches out to the right and below only, so the
        // face stays at 0, 0 and the box grows by 1.
        int faceX, faceY, growW, growH;
        std::set<uint32_t> colours;
    } cases[] = {
        {styled_text::Ordinary, 0, 0, 0, 0, {kNavy}},
        {styled_text::Embossed, 1, 1, 2, 2, {kNavy, styled_text::kGrey, styled_text::kHighlight}},
        {styled_text::Engraved, 1, 1, 2, 2, {kNavy, styled_text::kGrey, styled_text::kHighlight}},
        {styled_text::Shadowed, 0, 0, 1, 1, {kNavy, styled_text::kGrey}},
    };
    for (const Case& k : cases) {
        Work w;
        // The red border is given to styles that have none; as red is in no expected set, a border
        // drawn by mistake would show up.
        Colours colours{kNavy, kRed, 1};
        const Choice c = Text("Hig", k.style);
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered) << k.style;
        const Plain plain = PlainInk(c);
        // Guards the comparisons below: without a usable font both sides could be empty and agree.
        ASSERT_GT(plain.w, 10);
        EXPECT_EQ(w.text.InnerWidthPixels(), plain.w + k.growW + 2 * c.margin) << k.style;
        EXPECT_EQ(w.text.InnerHeightPixels(), plain.h + k.growH + 2 * c.margin) << k.style;
        // The face in the text colour lies where the plain text's ink is; later drawings cover
        // the earlier ones, so every face pixel shows.
        EXPECT_EQ(PointsOf(w.text, kNavy, c.margin + k.faceX, c.margin + k.faceY), plain.ink) << k.style;
        std::set<uint32_t> seen;
        for (auto [colour, n] : Histogram(w.text))
            if (colour != 0) seen.insert(colour);
        // The sets must be equal, so a missing grey or highlight fails just as a stray colour
        // does.
        EXPECT_EQ(seen, k.colours) << k.style;
        ExpectMaskFollowsPicture(w);
    }
}

TEST(StyledText, HollowAndBorderedOutlineTheGlyphs) {
    // A thick bold "I": the middle of its stem is face, its edge outline.
    for (int style : {styled_text::Hollow, styled_text::Bordered}) {
        for (int thickness : {1, 3}) {
            Work w;
            Colours colours{kNavy, kRed, thickness};
            // At 60 points the bold stem is wide enough for an outline of 3 pixels on both sides
            // with some inside left between them.
            Choice c = Text("I", style, 60);
            c.bold = true;
            ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
            // The "I" is symmetrical, so the centre of the picture falls inside its stem.
            const int cx = w.text.InnerWidthPixels() / 2, cy = w.text.InnerHeightPixels() / 2;
            const uint32_t outline = style == styled_text::Hollow ? kNavy : kRed;
            // Hollow leaves the inside empty; Bordered fills it with the text colour.
            EXPECT_EQ(PixelAt(w.text, cx, cy), style == styled_text::Hollow ? 0u : kNavy) << style << " " << thickness;
            EXPECT_EQ(PixelAt(w.mask, cx, cy), style == styled_text::Hollow ? kWhite : 0u);
            // The outline's colour along the middle row, from the left margin in: the first ink.
            int x = 0;
            while (x < w.text.InnerWidthPixels() && PixelAt(w.text, x, cy) == 0) ++x;
            // A row without ink would end the loop at the picture's width and fail here.
            EXPECT_EQ(x, c.margin) << "the outline is the ink's edge";
            for (int i = 0; i < thickness; ++i) EXPECT_EQ(PixelAt(w.text, x + i, cy), outline) << style << " " << i;
            ExpectMaskFollowsPicture(w);
        }
    }
}

TEST(StyledText, WhiteTextAndWhiteBordersEndNearWhite) {
    for (int style = 0; style <= 5; ++style) {
        Work w;
        // Only Bordered gets a white border. The others keep red, so that a white pixel in their
        // result can come from the text alone.
        Colours colours{kWhite, style == styled_text::Bordered ? kWhite : kRed, 2};
        if (style == styled_text::Bordered) colours.border = kWhite;
        Choice c = Text("Hi", style, 30);
        c.bold = true;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        // The rendering hands the replaced colour back to the caller, so colours agrees with what
        // the picture really holds.
        EXPECT_EQ(colours.text, styled_text::kWhiteText) << style;
        const std::map<uint32_t, int> seen = Histogram(w.text);
        EXPECT_FALSE(seen.count(kWhite)) << style;
        // The border here is red or white, so pure blue in the result could only be the working
        // colour left behind.
        EXPECT_FALSE(seen.count(0xFF0000)) << "the stand-in never shows, style " << style;
        EXPECT_TRUE(seen.count(styled_text::kWhiteText)) << style;
        if (style == styled_text::Bordered) {
            EXPECT_EQ(colours.border, styled_text::kWhiteBorder);
            EXPECT_TRUE(seen.count(styled_text::kWhiteBorder));
        }
        ExpectMaskFollowsPicture(w);
    }
}

TEST(StyledText, WhiteTextKeepsABorderInAnyColour) {
    // The stand-in for white differs from the border, so the border is never taken for text.
    for (uint32_t border : {0xFF0000u, styled_text::kGrey, styled_text::kHighlight, 0x00FF00u}) {
        Work w;
        Colours colours{kWhite, border, 2};
        Choice c = Text("I", styled_text::Bordered, 60);
        c.bold = true;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        const std::map<uint32_t, int> seen = Histogram(w.text);
        // Has to be an ASSERT, because at() below throws for a colour that is not in the map.
        ASSERT_TRUE(seen.count(border)) << std::hex << border;
        EXPECT_GT(seen.at(border), 20) << std::hex << border;
        EXPECT_TRUE(seen.count(styled_text::kWhiteText)) << std::hex << border;
        const int cy = w.text.InnerHeightPixels() / 2;
        // The margin is the column of the leftmost ink, so on the middle row this pixel belongs to
        // the outline and must not have turned into text colour.
        EXPECT_EQ(PixelAt(w.text, c.margin, cy), border) << "the outline, " << std::hex << border;
        EXPECT_EQ(PixelAt(w.text, w.text.InnerWidthPixels() / 2, cy), styled_text::kWhiteText);
    }
}

TEST(StyledText, SmoothingBlendsOnlyOrdinaryTextAndWhiteTextHasNoColouredFringe) {
    struct Case {
        int style;
        bool suspend;
        uint32_t colour;
        bool blended;
    } cases[] = {{styled_text::Ordinary, false, 0x000000, true},
                 {styled_text::Ordinary, true, 0x000000, false},
                 {styled_text::Shadowed, false, 0x000000, false},
                 {styled_text::Ordinary, false, kWhite, true}};
    for (const Case& k : cases) {
        Work w;
        Colours colours{k.colour, kRed, 1};
        Choice c = Text("Sow", k.style, 14);
        c.suspendSmoothing = k.suspend;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        const uint32_t face = k.colour == kWhite ? styled_text::kWhiteText : k.colour;
        int others = 0;
        for (auto [colour, n] : Histogram(w.text)) {
            // What is left after the background, the face and the shadow's grey are blends. For
            // black text the face and the background are the same value, 0.
            if (colour == 0 || colour == face || colour == styled_text::kGrey) continue;
            others += n;
            if (k.colour == kWhite) {
                // A blend of the near-white and white: no channel strays from the others.
                const int r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
                EXPECT_GE(r, 240) << std::hex << colour;
                EXPECT_EQ(g, b) << std::hex << colour;
            }
        }
        EXPECT_EQ(others > 0, k.blended) << k.style << " " << k.suspend << " " << std::hex << k.colour;
        ExpectMaskFollowsPicture(w);
    }
}

TEST(StyledText, AnglesTurnTheRenderingAsAWhole) {
    Work flat;
    Colours colours{kNavy, kRed, 1};
    const Choice c0 = Text("Long", styled_text::Ordinary);
    ASSERT_EQ(flat.Render(c0, colours), styled_text::Outcome::Rendered);
    const int w0 = flat.text.InnerWidthPixels(), h0 = flat.text.InnerHeightPixels();
    const auto ink0 = PointsOf(flat.text, kNavy);
    // Full turns in either direction must give the unturned pixels exactly, with no loss from
    // resampling.
    for (int angle : {360, -360}) {
        Work w;
        Choice c = c0;
        c.angle = angle;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        EXPECT_EQ(PointsOf(w.text, kNavy), ink0) << "not turned at " << angle;
    }
    for (int angle : {90, -90, 180}) {
        Work w;
        Choice c = c0;
        c.angle = angle;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        // A quarter turn swaps width and height, a half turn keeps them. One pixel of rounding is
        // allowed, and the number of ink pixels may differ by 5 percent.
        const bool quarter = angle != 180;
        EXPECT_NEAR(w.text.InnerWidthPixels(), quarter ? h0 : w0, 1) << angle;
        EXPECT_NEAR(w.text.InnerHeightPixels(), quarter ? w0 : h0, 1) << angle;
        EXPECT_NEAR(double(PointsOf(w.text, kNavy).size()), double(ink0.size()), ink0.size() * 0.05) << angle;
    }
    // At 90 the text reads upwards: its first letter, the tall "L", is at the bottom.
    Work up;
    Choice c = c0;
    c.angle = 90;
    ASSERT_EQ(up.Render(c, colours), styled_text::Outcome::Rendered);
    const int uh = up.text.InnerHeightPixels(), uw = up.text.InnerWidthPixels();
    // Turned upwards, the L's upright stem lies along the bottom. The row read is one above the
    // lowest ink: with a height of 100 and a margin of 2 the ink ends at row 97 and row 96 is
    // read. The width also holds the descender of the "g" and the margins, so more than half is
    // enough.
    int lowRow = 0;
    for (int x = 0; x < uw; ++x)
        if (PixelAt(up.text, x, uh - 1 - c.margin - 1) == kNavy) ++lowRow;
    EXPECT_GT(lowRow, uw / 2) << "the L's foot spans the bottom";
}

TEST(StyledText, ATextLongerThanTheOldMeasuringSurfaceIsWhole) {
    Work w;
    Colours colours{kNavy, kRed, 1};
    const Choice c = Text(std::string(60, 'W'), styled_text::Ordinary, 24);
    const Plain plain = PlainInk(c);
    // Makes sure the text really is wider than the 803 pixels that a text without ink leaves as
    // its measured size in a later test.
    ASSERT_GT(plain.w, 900);
    ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
    EXPECT_EQ(w.text.InnerWidthPixels(), plain.w + 2 * c.margin);
    EXPECT_EQ(PointsOf(w.text, kNavy, c.margin, c.margin), plain.ink);
    // The pixel-size font at its largest, 160 high: not cut at the bottom.
    Choice tall = Text("Jg", styled_text::Ordinary);
    tall.customSize = true;
    tall.pixelWidth = 120;
    tall.pixelHeight = 160;
    Work t;
    ASSERT_EQ(t.Render(tall, colours), styled_text::Outcome::Rendered);
    EXPECT_EQ(t.text.InnerHeightPixels(), PlainInk(tall).h + 2 * tall.margin);
}

TEST(StyledText, ARenderingTooLargeToTurnOrToMakeIsRefused) {
    Colours colours{kNavy, kRed, 1};
    // Turning a long strip needs far more room than the strip itself. As an example, 8000 by 100
    // pixels turned by 30 degrees needs a box of about 6980 by 4090.
    Choice c = Text(std::string(100, 'W'), styled_text::Ordinary, 64);
    c.angle = 30;
    Work w;
    EXPECT_EQ(w.Render(c, colours), styled_text::Outcome::TooLarge);
    // The angle is the only thing changed, so the refusal above is due to the turning and not to
    // the length of the text.
    c.angle = 0;
    Work flat;
    EXPECT_EQ(flat.Render(c, colours), styled_text::Outcome::Rendered) << "unturned it is made whole";
}

TEST(StyledText, TheMarginAndATextWithoutInk) {
    for (int m : {1, 6}) {
        Work w;
        Colours colours{kNavy, kRed, 1};
        Choice c = Text("x", styled_text::Ordinary);
        c.margin = m;
        ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
        const Plain plain = PlainInk(c);
        EXPECT_EQ(w.text.InnerWidthPixels(), plain.w + 2 * m);
        // Looks at each margin column on both sides: the left ones in the picture, where
        // background is 0, and the right ones in the mask, where background is white.
        for (int i = 0; i < m; ++i) {
            EXPECT_EQ(PixelAt(w.text, i, w.text.InnerHeightPixels() / 2), 0u);
            EXPECT_EQ(PixelAt(w.mask, w.text.InnerWidthPixels() - 1 - i, 0), kWhite);
        }
    }
    // A zero-width space leaves no ink: the whole measured rendering, all background.
    Work w;
    Colours colours{kNavy, kRed, 1};
    Choice c = Text("\u200B", styled_text::Ordinary);
    c.margin = 1;
    ASSERT_EQ(w.Render(c, colours), styled_text::Outcome::Rendered);
    // With no ink there is nothing to trim to, so the measured 803 by 103 stays and the margin of
    // 1 adds 2 to each.
    EXPECT_EQ(w.text.InnerWidthPixels(), 803 + 2);
    EXPECT_EQ(w.text.InnerHeightPixels(), 103 + 2);
    EXPECT_EQ(Histogram(w.text).size(), 1u);
    EXPECT_EQ(Histogram(w.mask).size(), 1u);
}

TEST(StyledText, FontDescriptions) {
    // The height is points times 96 / 72, rounded and negated: 10 points give 13.33 and so -13, 64
    // give 85.33 and so -85. A negative height asks GDI for the character height, a positive one
    // for the cell height.
    struct Case {
        double points;
        int32_t height;
    } sizes[] = {{7, -9}, {10, -13}, {12, -16}, {64, -85}};
    for (const Case& k : sizes) {
        Choice c = Text("a", styled_text::Ordinary, k.points);
        EXPECT_EQ(styled_text::BuildLogFont(c).lfHeight, k.height) << k.points;
    }
    Choice c = Text("a", styled_text::Bordered);
    c.bold = c.italic = c.underline = true;
    c.customSize = true;
    c.pixelWidth = 25;
    c.pixelHeight = 50;
    // The pixel sizes go in as given, and the positive 50 is therefore a cell height.
    const gdi::LOGFONT custom = styled_text::BuildLogFontCustom(c);
    EXPECT_EQ(custom.lfHeight, 50);
    EXPECT_EQ(custom.lfWidth, 25);
    EXPECT_EQ(custom.lfWeight, 700);
    EXPECT_EQ(custom.lfItalic, 1);
    EXPECT_EQ(custom.lfUnderline, 1);
    EXPECT_EQ(custom.lfCharSet, gdi::DEFAULT_CHARSET);
    EXPECT_EQ(custom.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(styled_text::BuildLogFont(Text("a", 0)).lfWeight, 0);
    // Antialiasing needs three things together: the ordinary style, smoothing not suspended and
    // version 7. The first two decide between antialiased and not; version 6 leaves the quality to
    // the system.
    struct Quality {
        int style;
        bool suspend;
        int version;
        uint8_t quality;
    } qualities[] = {{0, false, 7, gdi::ANTIALIASED_QUALITY},
                     {0, true, 7, gdi::NONANTIALIASED_QUALITY},
                     {1, false, 7, gdi::NONANTIALIASED_QUALITY},
                     {0, false, 6, gdi::DEFAULT_QUALITY}};
    for (const Quality& q : qualities) {
        Choice k = Text("a", q.style);
        k.suspendSmoothing = q.suspend;
        k.windowsVersion = q.version;
        EXPECT_EQ(styled_text::BuildLogFont(k).lfQuality, q.quality) << q.style << q.suspend << q.version;
    }
}

TEST(StyledText, TrimToInkMovesTheInkToTheCorner) {
    // SetPictureFromImage comes last so that the picture includes the ink points just set.
    auto picture = [](forms::Surface& s, int w, int h, std::initializer_list<std::pair<int, int>> ink) {
        s.SetInnerSize(w, h);
        text_ink::FillSurface(s, kWhite);
        for (auto [x, y] : ink) text_ink::SetPixelAt(s, x, y, kRed);
        s.SetPictureFromImage();
    };
    forms::Surface pic, work;
    // Cropped to the box, one-pixel lines included.
    struct Case {
        std::initializer_list<std::pair<int, int>> ink;
        int w, h;
    } cases[] = {{{{5, 7}, {9, 7}}, 5, 1}, {{{3, 2}, {3, 8}}, 1, 7}, {{{4, 4}}, 1, 1}, {{{1, 1}, {6, 3}}, 6, 3}};
    for (const Case& k : cases) {
        picture(pic, 20, 12, k.ink);
        styled_text::TrimToInk(pic, work, true, kWhite);
        EXPECT_EQ(pic.InnerWidthPixels(), k.w);
        EXPECT_EQ(pic.InnerHeightPixels(), k.h);
        EXPECT_EQ(PixelAt(pic, 0, 0), kRed);
        // The work surface is left without a picture, ready for the next round, which uses it
        // again.
        EXPECT_FALSE(work.HasPicture());
    }
    // Without ink nothing changes.
    picture(pic, 20, 12, {});
    styled_text::TrimToInk(pic, work, true, kWhite);
    EXPECT_EQ(pic.InnerWidthPixels(), 20);
    // Without crop the size stays and the freed strip is background.
    picture(pic, 20, 12, {{5, 7}, {8, 9}});
    // The ink moves by its box's corner (5, 7): the point there goes to (0, 0) and (8, 9) goes to
    // (3, 2), while the old place at (5, 7) turns to background.
    styled_text::TrimToInk(pic, work, false, kWhite);
    EXPECT_EQ(pic.InnerWidthPixels(), 20);
    EXPECT_EQ(PixelAt(pic, 0, 0), kRed);
    EXPECT_EQ(PixelAt(pic, 3, 2), kRed);
    EXPECT_EQ(PixelAt(pic, 5, 7), kWhite);
    EXPECT_EQ(PixelAt(pic, 19, 11), kWhite);
}

}  // namespace test_styled_text
