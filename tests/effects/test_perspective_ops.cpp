// The perspective, slant and bevel renderers without windows, against the guide-line formulas
// worked out here in double precision and the worked examples of each.
#include "effects/perspective_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/basic/image_limits.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_perspective_ops {

using namespace fxdlg;
using namespace perspective_ops;

// Each pixel tells its own column and row.
uint32_t Coded(int x, int y) { return RGB(x % 256, (x / 256) * 16 + y / 256, y % 256); }
// Undoes Coded: red holds x modulo 256 and the high half of green holds x / 256. For (399, 299)
// the pixel is red 143, green 17, blue 43, and 17 / 16 * 256 + 143 = 399. This works up to 4095,
// and white decodes to 4095, which a 400 x 300 source cannot hold.
int CodedX(uint32_t px) { return R(px) + (G(px) / 16) * 256; }
int CodedY(uint32_t px) { return B(px) + (G(px) % 16) * 256; }

void MakeCoded(clsDIB& d, int w, int h) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF));
    Fill(d, Coded);
}

// The offset of line d along the guide line, in double precision.
int Offset(int inset, int along, int d) {
    // The step is measured along the slanted line, so the divisor is its rounded length and not
    // the horizontal run. For inset 45 over 400 the length is 402.5, taken as 403, and d = 199
    // gives 8955 / 403 = 22.2, so 22.
    const int len = int(std::lround(std::sqrt(double(along) * along + double(inset) * inset)));
    return int(std::nearbyint(double(inset) * d / len));
}

// The point is the start plus d / length of the way, both coordinates rounded. From (0, 300) to
// (60, 0) the length is 306, so d = 299 gives x = 58.6 and y = 6.9, hence (59, 7). The row with
// equal ends has length zero and must give back the start.
TEST(PerspectiveOps, PointAlongLineEndsAndHalves) {
    struct Case {
        int x1, y1, x2, y2, d, x, y;
    } cases[] = {
        {0, 0, 400, 45, 0, 0, 0},    {0, 0, 400, 45, 403, 400, 45}, {0, 0, 400, 45, 199, 198, 22},
        {0, 0, 400, 45, 399, 396, 45}, {0, 300, 60, 0, 299, 59, 7},   {5, 5, 5, 5, 10, 5, 5},
        {0, 45, 400, 0, 399, 396, 0},
    };
    for (const Case& c : cases) {
        const Point p = PointAlongLine(c.x1, c.y1, c.x2, c.y2, c.d);
        EXPECT_EQ(p.x, c.x) << c.x2 << "," << c.y2 << " d " << c.d;
        EXPECT_EQ(p.y, c.y) << c.x2 << "," << c.y2 << " d " << c.d;
    }
}

// The perspective rows fit a loss of percent x (1.5 + factor / 10), on the width for directions 0
// and 2 and on the height for 1 and 3: 15 % with factor 3 takes 27 % of 400, which is 108, and
// leaves 292. A 1 x 1 image keeps its one pixel. Slant grows the other axis by the plain
// percentage, 300 + 45 = 345, and 10.5 rows become 11.
TEST(PerspectiveOps, NewSizes) {
    struct Case {
        bool slant;
        int direction, w, h, percent, factor;
        int64_t nw, nh;
    } cases[] = {
        {false, 0, 400, 300, 15, 3, 292, 300}, {false, 1, 400, 300, 15, 3, 400, 219},
        {false, 2, 400, 300, 35, 10, 50, 300}, {false, 3, 400, 300, 5, 0, 400, 278},
        {false, 0, 400, 300, 5, 0, 370, 300},  {false, 0, 1, 1, 35, 10, 1, 1},
        {true, 0, 400, 300, 15, 0, 400, 345},  {true, 1, 400, 300, 15, 0, 460, 300},
        {true, 2, 100, 300, 35, 0, 100, 405},  {true, 0, 40, 10, 5, 0, 40, 11},
    };
    for (const Case& c : cases) {
        const Size n = c.slant ? SlantSize(c.direction, c.w, c.h, c.percent)
                               : PerspectiveSize(c.direction, c.w, c.h, c.percent, c.factor);
        EXPECT_EQ(n.w, c.nw) << c.slant << " " << c.direction << " " << c.w << "x" << c.h;
        EXPECT_EQ(n.h, c.nh) << c.slant << " " << c.direction << " " << c.w << "x" << c.h;
    }
}

TEST(PerspectiveOps, SizesPastTheLimitsAreRefusedBeforeAnythingIsMade) {
    struct Case {
        int direction, w, h, percent;
        bool allowed;
    } cases[] = {
        {1, 32760, 8, 5, false},  {3, 31200, 8, 5, true},  {0, 8, 32760, 35, false},
        {0, 5000, 5000, 5, false}, {0, 5000, 4700, 5, true}, {1, 4760, 5000, 5, true},
    };
    for (const Case& c : cases) {
        const Size n = SlantSize(c.direction, c.w, c.h, c.percent);
        EXPECT_EQ(basic::ImageSizeAllowed(n.w, n.h), c.allowed) << c.w << "x" << c.h << " -> " << n.w << "x" << n.h;
    }
    clsDIB wide;
    ASSERT_TRUE(wide.CreateBlankDIB(32760, 8, 32, 0x123456));
    bool tooLarge = false;
    // A refused render must leave the image as it was, so its width and a pixel are read back
    // afterwards.
    EXPECT_FALSE(RenderSlant(wide, 1, 5, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(wide.DIBWidth(), 32760);
    // The blank colour is given with red in the high byte while Px reads red from the low one, so
    // 0x123456 comes back as 0x563412.
    EXPECT_EQ(Px(wide, 100, 3), 0x563412u);
    clsDIB empty;
    EXPECT_FALSE(RenderPerspective(empty, 0, 15, 3));
    EXPECT_FALSE(RenderSlant(empty, 0, 15));
}

// Every column (or row) of the squeezed image: white outside the span the guide line gives it,
// the source's first and last pixels at the span's ends.
TEST(PerspectiveOps, SqueezedLinesFollowTheGuideLine) {
    clsDIB src, out;
    MakeCoded(src, 400, 300);
    for (int direction : {0, 1, 2, 3}) {
        ASSERT_TRUE(SqueezeLines(src, out, direction, 15)) << direction;
        ASSERT_EQ(out.DIBWidth(), 400);
        ASSERT_EQ(out.DIBHeight(), 300);
        const bool columns = direction == 0 || direction == 2;
        const int lines = columns ? 400 : 300, length = columns ? 300 : 400;
        const int inset = columns ? 45 : 60;
        for (int line = 0; line < lines; ++line) {
            int d = line;
            // The guide line of direction 1 starts at the bottom row, so the top row is the
            // farthest step, 299, with offset 59.
            if (direction == 1) d = 299 - line;
            int q = Offset(inset, columns ? 400 : 300, d);
            // Direction 2 falls from the full inset to zero. Subtracting after rounding differs
            // from walking the columns backwards: column 199 gets 45 - 22 = 23, where Offset for d
            // = 200 would give 22.
            if (direction == 2) q = inset - q;
            auto at = [&](int i) { return columns ? Px(out, line, i) : Px(out, i, line); };
            // Without an offset the span fills the line, and q - 1 and length - q would lie
            // outside the image.
            if (q > 0) {
                EXPECT_EQ(at(q - 1), 0xFFFFFFu) << direction << " line " << line;
                EXPECT_EQ(at(length - q), 0xFFFFFFu) << direction << " line " << line;
            }
            // The span must reach both ends of the source line, so its first pixel decodes to 0
            // and its last to length - 1, while the other coordinate still names the line.
            const uint32_t first = at(q), last = at(length - 1 - q);
            EXPECT_EQ(columns ? CodedX(first) : CodedY(first), line) << direction;
            EXPECT_EQ(columns ? CodedY(first) : CodedX(first), 0) << direction << " line " << line;
            EXPECT_EQ(columns ? CodedY(last) : CodedX(last), length - 1) << direction << " line " << line;
        }
    }
    // The worked examples: column 199 in rows 22 to 277, column 399 in 45 to 254; the top row
    // squeezed to 282 pixels from x = 59.
    ASSERT_TRUE(SqueezeLines(src, out, 0, 15));
    EXPECT_EQ(Px(out, 199, 21), 0xFFFFFFu);
    EXPECT_NE(Px(out, 199, 22), 0xFFFFFFu);
    EXPECT_NE(Px(out, 199, 277), 0xFFFFFFu);
    EXPECT_EQ(Px(out, 199, 278), 0xFFFFFFu);
    EXPECT_EQ(CodedY(Px(out, 399, 45)), 0);
    EXPECT_EQ(CodedY(Px(out, 399, 254)), 299);
    ASSERT_TRUE(SqueezeLines(src, out, 1, 15));
    EXPECT_EQ(Px(out, 58, 0), 0xFFFFFFu);
    EXPECT_EQ(CodedX(Px(out, 59, 0)), 0);
    EXPECT_EQ(CodedX(Px(out, 340, 0)), 399);
    EXPECT_EQ(Px(out, 341, 0), 0xFFFFFFu);
    EXPECT_EQ(CodedX(Px(out, 0, 299)), 0);
    EXPECT_EQ(CodedX(Px(out, 399, 299)), 399);
}

TEST(PerspectiveOps, PerspectiveIsTheSqueezeScaledToTheNewSize) {
    clsDIB src, work, scratch, want;
    MakeCoded(src, 400, 300);
    ASSERT_TRUE(CopyInto(src, work));
    ASSERT_TRUE(RenderPerspective(work, 0, 15, 3));
    ASSERT_EQ(work.DIBWidth(), 292);
    ASSERT_EQ(work.DIBHeight(), 300);
    // The same result built by hand: squeeze at the full 400 x 300 first, then stretch to 292
    // wide. The comparison is exact, so another order of the two steps would show.
    ASSERT_TRUE(SqueezeLines(src, scratch, 0, 15));
    ASSERT_TRUE(want.CreateBlankDIB(292, 300, 32, 0xFFFFFF));
    want.StretchPaintFromDIBtoDIB(scratch, want, true);
    EXPECT_EQ(Pixels(work), Pixels(want));
    // One row high: nothing is inset, only the size factor acts.
    ASSERT_TRUE(src.CreateBlankDIB(100, 1, 32, 0xFFFFFF));
    Fill(src, [](int x, int) { return RGB(x, 0, 0); });
    ASSERT_TRUE(SqueezeLines(src, scratch, 0, 35));
    EXPECT_EQ(Pixels(scratch), Pixels(src));
}

TEST(PerspectiveOps, SlantShiftsWholeLines) {
    clsDIB work;
    MakeCoded(work, 400, 300);
    ASSERT_TRUE(RenderSlant(work, 0, 15));
    ASSERT_EQ(work.DIBHeight(), 345);
    for (int x = 0; x < 400; ++x) {
        const int q = Offset(45, 400, x);
        for (int y : {0, 299}) EXPECT_EQ(Px(work, x, q + y), Coded(x, y)) << x;
        if (q > 0) {
            EXPECT_EQ(Px(work, x, q - 1), 0xFFFFFFu) << x;
        }
        if (q + 300 < 345) {
            EXPECT_EQ(Px(work, x, q + 300), 0xFFFFFFu) << x;
        }
    }
    EXPECT_EQ(Px(work, 399, 45), Coded(399, 0));
    EXPECT_EQ(Px(work, 399, 344), Coded(399, 299));

    MakeCoded(work, 400, 300);
    ASSERT_TRUE(RenderSlant(work, 1, 15));
    ASSERT_EQ(work.DIBWidth(), 460);
    EXPECT_EQ(Px(work, 0, 299), Coded(0, 299));
    EXPECT_EQ(Px(work, 399, 299), Coded(399, 299));
    EXPECT_EQ(Px(work, 58, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(work, 59, 0), Coded(0, 0));
    EXPECT_EQ(Px(work, 458, 0), Coded(399, 0));
    for (int y = 0; y < 300; ++y) EXPECT_EQ(Px(work, 459, y), 0xFFFFFFu) << y;

    MakeCoded(work, 100, 300);
    ASSERT_TRUE(RenderSlant(work, 2, 35));
    ASSERT_EQ(work.DIBHeight(), 405);
    EXPECT_EQ(Px(work, 0, 105), Coded(0, 0));
    EXPECT_EQ(Px(work, 0, 104), 0xFFFFFFu);
    // On this steep slope the line is 145 long for 100 columns, so the last column has risen by
    // 105 x 99 / 145 = 71.7, taken as 72, and still starts at row 33.
    EXPECT_EQ(Px(work, 99, 33), Coded(99, 0));
    EXPECT_EQ(Px(work, 99, 32), 0xFFFFFFu);

    // 5 % of 10 rows: no column moves, one white row below.
    MakeCoded(work, 40, 10);
    ASSERT_TRUE(RenderSlant(work, 0, 5));
    ASSERT_EQ(work.DIBHeight(), 11);
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 10; ++y) ASSERT_EQ(Px(work, x, y), Coded(x, y));
        EXPECT_EQ(Px(work, x, 10), 0xFFFFFFu);
    }
}

// The bevel worked out pixel by pixel: the amount of line t, the strips each pixel lies in, the
// horizontal change clamped before the vertical one.
uint32_t BevelledGrey(int grey, int w, int h, int x, int y, int type, int border, int amount) {
    // Step and amount pass through float before the rounding; in plain double precision a sum near
    // a half could round the other way and differ by one level.
    const double step = float(double(amount) / border);
    auto amountOf = [&](int t) { return float(amount - t * step); };
    auto add = [](int v, float a) { return std::clamp(int(std::nearbyint(double(float(v) + a))), 0, 255); };
    const float sign = type == 2 ? -1.0f : 1.0f;
    int v = grey;
    // The strips are mitred: line t of the top and bottom runs from x = t to w - 1 - t. A pixel on
    // the diagonal lies in a row strip here and in a column strip in the second loop, so it is
    // changed twice.
    for (int t = 0; t < border; ++t) {
        if (x < t || x > w - 1 - t) continue;
        if (y == h - 1 - t) v = add(v, -sign * amountOf(t));
        if (y == t) v = add(v, sign * amountOf(t));
    }
    for (int t = 0; t < border; ++t) {
        if (y < t || y > h - 1 - t) continue;
        if (x == t) v = add(v, sign * amountOf(t));
        if (x == w - 1 - t) v = add(v, -sign * amountOf(t));
    }
    return RGB(v, v, v);
}

TEST(PerspectiveOps, BevelStripsAndCorners) {
    struct Case {
        int grey, type, border;
        double factor;
    } cases[] = {{255, 1, 15, 5.0}, {128, 1, 15, 5.0}, {128, 2, 15, 5.0}, {128, 1, 7, 5.0}, {90, 1, 1, 10.0},
                 {200, 2, 3, 1.0},
                 // Amounts of a line that are no whole numbers, some of them halves.
                 {128, 1, 7, 5.3}, {30, 2, 15, 9.9}, {250, 1, 4, 2.0}, {127, 2, 2, 3.7}, {0, 2, 13, 6.1}};
    for (const Case& c : cases) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(64, 70, 32, 0xFFFFFF));
        // The top byte carries the column number, so the check below sees whether the bevel
        // disturbs it.
        Fill(d, [&](int, int) { return RGB(c.grey, c.grey, c.grey); }, [](int x, int) { return uint32_t(x); });
        const int amount = BevelAmount(c.factor);
        ASSERT_TRUE(RenderBevel(d, c.type, c.border, amount));
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(Px(d, x, y), BevelledGrey(c.grey, 64, 70, x, y, c.type, c.border, amount))
                    << c.grey << " type " << c.type << " border " << c.border << " at " << x << "," << y;
                ASSERT_EQ(*PixelAt(d, x, y) >> 24, uint32_t(x));
            }
    }
    // The worked values.
    EXPECT_EQ(BevelAmount(1.0), 35);
    EXPECT_EQ(BevelAmount(5.0), 75);
    EXPECT_EQ(BevelAmount(10.0), 125);
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(61, 61, 32, 0xFFFFFF));
    ASSERT_TRUE(RenderBevel(d, 1, 15, 75));
    EXPECT_EQ(Px(d, 30, 60), RGB(180, 180, 180));
    // Row 46 is the innermost line, t = 14: 75 - 14 x 5 = 5, so 250.
    EXPECT_EQ(Px(d, 30, 46), RGB(250, 250, 250));
    EXPECT_EQ(Px(d, 60, 60), RGB(105, 105, 105));
    // The order shows at this corner: the top strip lifts 255 to 330, clamped to 255, and the
    // right strip then takes 75 away. Columns first would give 180 and then 255 again.
    EXPECT_EQ(Px(d, 60, 0), RGB(180, 180, 180));
    EXPECT_EQ(Px(d, 0, 60), RGB(255, 255, 255));
    Fill(d, [](int, int) { return RGB(128, 128, 128); });
    ASSERT_TRUE(RenderBevel(d, 1, 15, 75));
    EXPECT_EQ(Px(d, 30, 0), RGB(203, 203, 203));
    EXPECT_EQ(Px(d, 30, 60), RGB(53, 53, 53));
    EXPECT_EQ(Px(d, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(Px(d, 60, 60), RGB(0, 0, 0));
    EXPECT_EQ(Px(d, 60, 0), RGB(128, 128, 128));
    EXPECT_EQ(Px(d, 0, 60), RGB(128, 128, 128));
    Fill(d, [](int, int) { return RGB(128, 128, 128); });
    ASSERT_TRUE(RenderBevel(d, 1, 7, 75));
    EXPECT_EQ(Px(d, 30, 1), RGB(192, 192, 192));
    // Too wide a border changes nothing.
    EXPECT_FALSE(BevelFits(60, 200, 15));
    EXPECT_TRUE(BevelFits(61, 200, 15));
    ASSERT_TRUE(d.CreateBlankDIB(60, 200, 32, 0x808080));
    EXPECT_FALSE(RenderBevel(d, 1, 15, 75));
    EXPECT_EQ(Px(d, 0, 0), 0x808080u);
}

TEST(PerspectiveOps, SizeTexts) {
    EXPECT_EQ(SizeText("Orig size:   ", 400, 300), "Orig size:   400 x 300");
    EXPECT_EQ(SizeText("New size:   ", 292, 300), "New size:   292 x 300");
}

}  // namespace test_perspective_ops
