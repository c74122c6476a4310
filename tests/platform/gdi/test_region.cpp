// Regions: shapes against pixel references, combining, canonical bands, fills and bad input.
#include "platform/gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_region {

using namespace gdi;

namespace {

// '#' for pixels inside, '.' outside, rows separated by '\n'.
std::string Pic(const std::function<bool(int, int)>& in, int x0, int y0, int w, int h) {
    // Each row ends in a newline, the last one too, so a w by h picture has h * (w + 1)
    // characters. Two pictures over the same window can be compared index by index, which the
    // combine test relies on.
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) s += in(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}
// Goes through PtInRegion instead of the rectangle list, so a picture shows what a caller of the
// API sees, whatever the internal banding is.
std::string Pic(HRGN r, int x0, int y0, int w, int h) {
    return Pic([r](int x, int y) { return PtInRegion(r, x, y) != 0; }, x0, y0, w, h);
}
// Ends every row with a newline exactly as Pic does; without the final one no comparison with a
// picture could succeed.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) { s += r; s += '\n'; }
    return s;
}

// The band form every region must keep.
::testing::AssertionResult Canonical(const Region& r) {
    // The checks below demand rectangles sorted by top and then left, equal tops and bottoms
    // within a band, a gap between neighbouring spans, no two touching bands with identical spans,
    // and a box that is the exact union. A failure names the first broken rule and, where there is
    // one, the index.
    const auto& v = r.rects;
    if (v.empty()) {
        // With no rectangles there is nothing to take a union of, so the box has one permitted
        // value, all zeros.
        if (r.box.left || r.box.top || r.box.right || r.box.bottom) return ::testing::AssertionFailure() << "empty region with a box";
        return ::testing::AssertionSuccess();
    }
    RECT box = v[0];
    // bandStart is the first rectangle of the band being read; [prevStart, prevEnd) is the band
    // before it and means something only once havePrev is set.
    size_t bandStart = 0, prevStart = 0, prevEnd = 0;
    bool havePrev = false;
    // Runs one step past the last rectangle on purpose: a band is judged only when the next one
    // begins, so the last band needs this extra step to be compared with its predecessor.
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size()) {
            const RECT& c = v[i];
            if (c.left >= c.right || c.top >= c.bottom) return ::testing::AssertionFailure() << "empty rect " << i;
            box.left = std::min(box.left, c.left); box.top = std::min(box.top, c.top);
            box.right = std::max(box.right, c.right); box.bottom = std::max(box.bottom, c.bottom);
            // The same top as the first rectangle of the band means the same band. Spans must
            // leave a gap: [0,3) followed by [3,5) fails because 3 <= 3, and should have been
            // stored as [0,5).
            if (i > bandStart && c.top == v[bandStart].top) {
                if (c.bottom != v[bandStart].bottom) return ::testing::AssertionFailure() << "band bottoms differ at " << i;
                if (c.left <= v[i - 1].right) return ::testing::AssertionFailure() << "unsorted or unmerged spans at " << i;
                continue;
            }
        }
        // At i == 0 nothing has been collected yet, so the test is false and the first band simply
        // starts. Later, reaching this point means that rectangle i opens a new band or the list
        // has ended.
        if (i > bandStart || i == v.size()) {
            // band [bandStart, i) finished
            if (havePrev) {
                const RECT& p = v[prevStart];
                const RECT& c = v[bandStart];
                if (c.top < p.bottom) return ::testing::AssertionFailure() << "bands overlap at " << bandStart;
                // Only bands that touch can be merged. Identical spans with empty rows between
                // them are legitimate, and so are touching bands with different span counts.
                if (c.top == p.bottom && i - bandStart == prevEnd - prevStart) {
                    bool same = true;
                    for (size_t k = 0; k < i - bandStart; ++k)
                        same = same && v[prevStart + k].left == v[bandStart + k].left && v[prevStart + k].right == v[bandStart + k].right;
                    if (same) return ::testing::AssertionFailure() << "unmerged bands at " << bandStart;
                }
            }
            havePrev = true;
            prevStart = bandStart;
            prevEnd = i;
            bandStart = i;
        }
    }
    // The box was rebuilt from the rectangles alone, so this catches an operation that changed the
    // rectangles without refreshing the stored box, and also a box that is merely large enough.
    if (!EqualRect(&box, &r.box)) return ::testing::AssertionFailure() << "box out of date";
    return ::testing::AssertionSuccess();
}

HBITMAP MakeSection32(int w, int h, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    // A negative height asks for a top-down bitmap, so row 0 comes first in memory. Canvas::At
    // depends on that when it computes y * w + x.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits);
}

// A 32-bit top-down canvas filled with a marker value.
struct Canvas {
    // The section must exist before the fill, since px is set by MakeSection32. At 32 bits per
    // pixel rows need no padding, so the whole bitmap is one run of w * h values.
    Canvas(int w_, int h_, uint32_t fill = 0xABABABABu) : w(w_), h(h_) {
        bmp = MakeSection32(w, h, reinterpret_cast<void**>(&px));
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        std::fill(px, px + w * h, fill);
    }
    // The DC goes first because the bitmap is still selected into it, and GDI expects a bitmap to
    // be out of every DC before it is deleted.
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    // There is no range check; x must be in [0, w) and y in [0, h).
    uint32_t At(int x, int y) const { return px[y * w + x]; }
    // Marks every pixel that differs from the background, whatever its colour. A drawing colour
    // equal to the background would therefore be invisible here.
    std::string Show(uint32_t background) const {
        return Pic([&](int x, int y) { return At(x, y) != background; }, 0, 0, w, h);
    }
    int w, h;
    HBITMAP bmp;
    HDC dc;
    uint32_t* px = nullptr;
};

class RegionTest : public ::testing::Test {
protected:
    // Counts live GDI objects before the body and compares afterwards, so every test has to delete
    // each handle it creates. A Canvas local to the body is destroyed before TearDown runs and
    // does not upset the count.
    void SetUp() override { live_ = LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), live_) << "leaked objects"; }
    int live_ = 0;
};

// ---- reference polygon test -----------------------------------------------------------------
// A pixel is inside when its centre (x + 0.5, y + 0.5) is; crossings exactly at the centre
// count as left of it (the top-left rule).
bool PolyRef(const std::vector<POINT>& pts, const std::vector<int>& counts, int mode, int x, int y) {
    // Looks left from the pixel centre and tallies the edges met: wind adds the direction of each
    // edge, cross just counts them. Both are kept so that one walk serves either fill mode.
    int wind = 0, cross = 0;
    size_t base = 0;
    for (int n : counts) {
        for (int i = 0; i < n; ++i) {
            // The modulo joins the last point back to the first, so callers need not repeat the
            // starting point.
            POINT a = pts[base + size_t(i)], b = pts[base + size_t((i + 1) % n)];
            int dir = 1;
            if (a.y == b.y) continue;
            // Swapping puts a above b, which makes dy positive for the inequality below; dir
            // remembers that the edge originally ran upwards.
            if (a.y > b.y) { std::swap(a, b); dir = -1; }
            // An edge owns the rows from a.y up to but not including b.y. Where two edges meet at
            // a vertex, a row is thus not counted twice: an edge from y 0 to 4 covers rows 0 to 3.
            if (y < a.y || y >= b.y) continue;
            // The test compares the crossing with the pixel centre, multiplied through by 2 * dy
            // to stay in exact integers. For the edge (0,0)-(4,4), pixel (0,0) gives -1 * 4 + 1 *
            // 4 = 0, which counts as left; pixel (0,1) gives -4 + 12 = 8, which does not.
            int64_t dy = b.y - a.y, dx = b.x - a.x;
            // 2 * crossing <= 2x + 1
            if ((int64_t(2) * a.x - 2 * x - 1) * dy + (int64_t(2) * y + 1 - 2 * a.y) * dx <= 0) {
                wind += dir;
                ++cross;
            }
        }
        base += size_t(n);
    }
    return mode == WINDING ? wind != 0 : (cross & 1) != 0;
}

}  // namespace

// ---- shapes -----------------------------------------------------------------------------------

TEST_F(RegionTest, RectangleLeavesOutRightAndBottom) {
    HRGN r = CreateRectRgn(1, 1, 4, 3);
    EXPECT_EQ(Pic(r, 0, 0, 5, 4), Rows({".....", ".###.", ".###.", "....."}));
    // Corners in the opposite order must be put in order on creation, not give an empty region.
    HRGN flipped = CreateRectRgn(4, 3, 1, 1);
    EXPECT_TRUE(EqualRgn(r, flipped));
    RECT rc{1, 1, 4, 3};
    HRGN ind = CreateRectRgnIndirect(&rc);
    EXPECT_TRUE(EqualRgn(r, ind));
    for (HRGN h : {r, flipped, ind}) {
        EXPECT_TRUE(Canonical(*h));
        DeleteObject(h);
    }
    HRGN empty = CreateRectRgn(2, 2, 2, 9);
    // Filled with ones so the checks below prove that GetRgnBox overwrites the box with zeros even
    // when the region is empty.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_TRUE(IsRectEmpty(&box));
    EXPECT_EQ(box.left, 0);
    DeleteObject(empty);
}

// The pictures are relative to each box, so the case at (10, 20) also checks that position is
// honoured. Boxes only one pixel wide or high have no room for a curve and come out full.
TEST_F(RegionTest, EllipsePictures) {
    struct Case {
        RECT box;
        std::string pic;  // over the box
    } cases[] = {
        {{0, 0, 1, 1}, Rows({"#"})},
        {{0, 0, 2, 2}, Rows({"##", "##"})},
        {{0, 0, 3, 3}, Rows({"###", "###", "###"})},
        {{0, 0, 4, 4}, Rows({".##.", "####", "####", ".##."})},
        {{0, 0, 5, 5}, Rows({".###.", "#####", "#####", "#####", ".###."})},
        {{0, 0, 8, 6}, Rows({"..####..", ".######.", "########", "########", ".######.", "..####.."})},
        {{10, 20, 13, 21}, Rows({"###"})},
        {{0, 0, 1, 4}, Rows({"#", "#", "#", "#"})},
        {{0, 0, 12, 3}, Rows({"..########..", "############", "..########.."})},
    };
    for (const Case& c : cases) {
        HRGN r = CreateEllipticRgnIndirect(&c.box);
        ASSERT_NE(r, nullptr);
        int w = c.box.right - c.box.left, h = c.box.bottom - c.box.top;
        EXPECT_EQ(Pic(r, c.box.left, c.box.top, w, h), c.pic) << w << "x" << h;
        // Nothing outside the box.
        RECT box;
        GetRgnBox(r, &box);
        EXPECT_GE(box.left, c.box.left);
        EXPECT_GE(box.top, c.box.top);
        EXPECT_LE(box.right, c.box.right);
        EXPECT_LE(box.bottom, c.box.bottom);
        EXPECT_TRUE(Canonical(*r));
        DeleteObject(r);
    }
}

TEST_F(RegionTest, EllipseIsSymmetricAndConvex) {
    // The generator has a fixed seed and a standardised sequence, so a failure repeats on every
    // run.
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        int l = int(rng() % 20) - 10, t = int(rng() % 20) - 10;
        int r = l + 1 + int(rng() % 40), b = t + 1 + int(rng() % 40);
        HRGN e = CreateEllipticRgn(r, b, l, t);  // corners given the other way round
        ASSERT_TRUE(Canonical(*e));
        int prevWidth = -1;
        for (int y = t; y < b; ++y) {
            int width = 0;
            // Scans one column beyond each side of the box. The mirror of x is l + r - 1 - x,
            // which maps l - 1 to r, so the two outside columns are checked against each other as
            // well.
            for (int x = l - 1; x <= r; ++x) {
                bool in = PtInRegion(e, x, y);
                EXPECT_EQ(in, bool(PtInRegion(e, l + r - 1 - x, y))) << x << "," << y;
                EXPECT_EQ(in, bool(PtInRegion(e, x, t + b - 1 - y))) << x << "," << y;
                width += in;
            }
            // Limited to the upper half, where rows may only grow: five rows compare rows 0 to 2,
            // four rows compare 0 and 1. The mirror checks above cover the lower half.
            if (2 * (y - t) < b - t) {
                EXPECT_GE(width, prevWidth);
            }
            prevWidth = width;
        }
        // An odd height has a middle row spanning the whole box.
        if ((b - t) % 2 == 0) { DeleteObject(e); continue; }
        EXPECT_TRUE(PtInRegion(e, l, (t + b - 1) / 2));
        EXPECT_TRUE(PtInRegion(e, r - 1, (t + b - 1) / 2));
        EXPECT_FALSE(PtInRegion(e, l - 1, (t + b - 1) / 2));
        EXPECT_FALSE(PtInRegion(e, r, (t + b - 1) / 2));
        DeleteObject(e);
    }
    HRGN empty = CreateEllipticRgn(3, 3, 3, 10);
    EXPECT_EQ(GetRegionRectCount(empty), 0);
    DeleteObject(empty);
}

TEST_F(RegionTest, RoundRectCornersAreQuarterEllipses) {
    // The last two arguments are the full width and height of the corner ellipse, not radii. A 4 x
    // 4 ellipse has the top row .##. and so takes one pixel off each corner.
    HRGN r = CreateRoundRectRgn(0, 0, 10, 6, 4, 4);
    EXPECT_EQ(Pic(r, 0, 0, 10, 6),
              Rows({".########.", "##########", "##########", "##########", "##########", ".########."}));
    EXPECT_TRUE(Canonical(*r));
    // Corners larger than the box clamp to it: the ellipse.
    HRGN big = CreateRoundRectRgn(0, 0, 8, 6, 100, 100);
    HRGN ell = CreateEllipticRgn(0, 0, 8, 6);
    EXPECT_TRUE(EqualRgn(big, ell));
    // No rounding: the rectangle.
    HRGN flat = CreateRoundRectRgn(0, 0, 8, 6, 0, 3);
    HRGN rect = CreateRectRgn(0, 0, 8, 6);
    EXPECT_TRUE(EqualRgn(flat, rect));
    // Wide corners on a flat box: an 8 x 4 corner ellipse split around a 4-pixel straight part.
    HRGN wide = CreateRoundRectRgn(0, 0, 12, 4, 8, 4);
    EXPECT_EQ(Pic(wide, 0, 0, 12, 4), Rows({".##########.", "############", "############", ".##########."}));
    EXPECT_TRUE(Canonical(*wide));
    for (HRGN h : {r, big, ell, flat, rect, wide}) DeleteObject(h);
}

TEST_F(RegionTest, RectanglePolygonMatchesRectangle) {
    POINT cw[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    POINT ccw[] = {{0, 0}, {0, 3}, {4, 3}, {4, 0}};
    HRGN rect = CreateRectRgn(0, 0, 4, 3);
    // Reversing the points turns the winding number from 1 into -1. Both are nonzero and both are
    // odd, so all four combinations must give the same single rectangle.
    for (int mode : {ALTERNATE, WINDING})
        for (POINT* p : {cw, ccw}) {
            HRGN r = CreatePolygonRgn(p, 4, mode);
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(EqualRgn(r, rect)) << Pic(r, -1, -1, 6, 5);
            EXPECT_EQ(GetRegionRectCount(r), 1);
            DeleteObject(r);
        }
    DeleteObject(rect);
}

TEST_F(RegionTest, TrianglePicture) {
    POINT tri[] = {{0, 0}, {4, 4}, {0, 4}};
    // The slanted edge runs exactly through pixel centres. Such a crossing counts as left of the
    // centre, so the pixel on the edge falls outside: row 0 is empty and row y holds y pixels.
    HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_EQ(Pic(r, 0, 0, 5, 5), Rows({".....", "#....", "##...", "###..", "....."}));
    DeleteObject(r);
    POINT diamond[] = {{3, 0}, {6, 3}, {3, 6}, {0, 3}};
    // Centres on the left edges are inside and those on the right edges are outside, hence the
    // lopsided picture. In row 0 the crossings are at 2.5 and 3.5, so pixel 2 is in and pixel 3 is
    // out.
    r = CreatePolygonRgn(diamond, 4, WINDING);
    EXPECT_EQ(Pic(r, 0, 0, 7, 7),
              Rows({"..#....", ".###...", "#####..", "#####..", ".###...", "..#....", "......."}));
    DeleteObject(r);
}

TEST_F(RegionTest, PentagramWindingVersusAlternate) {
    // The points are listed in drawing order, so the outline crosses itself and goes round the
    // middle twice. A count of 2 is even, which is outside for ALTERNATE, yet nonzero, which is
    // inside for WINDING.
    POINT star[] = {{50, 10}, {74, 82}, {12, 38}, {88, 38}, {26, 82}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN win = CreatePolygonRgn(star, 5, WINDING);
    ASSERT_TRUE(alt && win);
    EXPECT_FALSE(PtInRegion(alt, 50, 55));  // the inner pentagon
    EXPECT_TRUE(PtInRegion(win, 50, 55));
    for (HRGN r : {alt, win}) {
        EXPECT_TRUE(PtInRegion(r, 50, 16));  // a point of the star
        EXPECT_TRUE(PtInRegion(r, 20, 40));
        EXPECT_FALSE(PtInRegion(r, 50, 5));
        EXPECT_FALSE(PtInRegion(r, 50, 80));  // between the two lower points
        EXPECT_TRUE(Canonical(*r));
    }
    HRGN diff = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(diff, alt, win, RGN_DIFF), NULLREGION);  // alternate inside winding
    for (HRGN r : {alt, win, diff}) DeleteObject(r);
}

TEST_F(RegionTest, PolygonsMatchPixelCentreReference) {
    std::mt19937 rng(12345);
    for (int iter = 0; iter < 300; ++iter) {
        std::vector<int> counts;
        int polys = 1 + int(rng() % 3);
        std::vector<POINT> pts;
        for (int p = 0; p < polys; ++p) {
            // Gives 2 to 8 points per polygon. Two-point polygons are included deliberately: they
            // enclose nothing but must not disturb the others.
            int n = 2 + int(rng() % 7);
            counts.push_back(n);
            // Coordinates lie in -5 to 25, while the pictures below cover -7 to 28, so a stray
            // pixel just outside the shapes is noticed as well.
            for (int i = 0; i < n; ++i) pts.push_back(POINT{int(rng() % 31) - 5, int(rng() % 31) - 5});
        }
        for (int mode : {ALTERNATE, WINDING}) {
            HRGN r = CreatePolyPolygonRgn(pts.data(), counts.data(), polys, mode);
            ASSERT_NE(r, nullptr);
            ASSERT_TRUE(Canonical(*r));
            std::string got = Pic(r, -7, -7, 36, 36);
            std::string want = Pic([&](int x, int y) { return PolyRef(pts, counts, mode, x, y); }, -7, -7, 36, 36);
            ASSERT_EQ(got, want) << "iteration " << iter << " mode " << mode;
            DeleteObject(r);
        }
    }
}

TEST_F(RegionTest, DegeneratePolygons) {
    POINT p[] = {{1, 1}, {5, 5}, {9, 9}};
    // Fewer than two points, missing points or an unknown fill mode return no region at all,
    // unlike the flat shapes below, which give a valid but empty one.
    EXPECT_EQ(CreatePolygonRgn(p, 0, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(p, 1, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(p, 3, 7), nullptr);
    for (int n : {2, 3}) {  // a segment, collinear points
        HRGN r = CreatePolygonRgn(p, n, ALTERNATE);
        ASSERT_NE(r, nullptr);
        RECT box;
        EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
        DeleteObject(r);
    }
    // One polygon with too few points rejects the whole set, although the first count is
    // acceptable on its own.
    int counts[] = {3, 1};
    EXPECT_EQ(CreatePolyPolygonRgn(p, counts, 2, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolyPolygonRgn(p, counts, 0, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolyPolygonRgn(p, nullptr, 1, ALTERNATE), nullptr);
}

TEST_F(RegionTest, HugeCoordinatesStayCheap) {
    POINT tri[] = {{-100000000, -100000000}, {100000000, -100000000}, {0, 100000000}};
    HRGN r = CreatePolygonRgn(tri, 3, WINDING);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    EXPECT_TRUE(PtInRegion(r, 1000, -1000));
    EXPECT_TRUE(Canonical(*r));
    // The triangle is 200 million rows tall, so one rectangle per row is out of the question. The
    // limit of 2097153 rectangles pins down that tall slanted shapes are stored more coarsely.
    EXPECT_LE(GetRegionRectCount(r), (1 << 21) + 1);
    // A huge rectangle polygon stays one rectangle (straight edges are not walked row by row).
    POINT sq[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                  {-2000000000, 2000000000}};
    HRGN s = CreatePolygonRgn(sq, 4, ALTERNATE);
    EXPECT_EQ(GetRegionRectCount(s), 1);
    EXPECT_TRUE(PtInRegion(s, 0, 0));
    // The box is 4000000000 wide, more than a signed 32-bit int can hold, so this passes only if
    // the sizes are computed in a wider type.
    HRGN e = CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_TRUE(PtInRegion(e, 0, 0));
    EXPECT_TRUE(Canonical(*e));
    HRGN rr = CreateRoundRectRgn(-2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000);
    EXPECT_TRUE(PtInRegion(rr, 0, 0));
    EXPECT_TRUE(Canonical(*rr));
    // Filling a huge region on a small bitmap only visits the bitmap.
    {
        Canvas c(8, 8);
        HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
        HRGN all = CreateRectRgn(-2000000000, -2000000000, 2000000000, 2000000000);
        EXPECT_TRUE(FillRgn(c.dc, all, br));
        // RGB(1, 2, 3) keeps red in its low byte, whereas a 32-bit pixel keeps blue there, so the
        // stored value reads 0x00010203.
        EXPECT_EQ(c.At(7, 7), 0x00010203u);
        EXPECT_TRUE(FillRgn(c.dc, e, br));
        DeleteObject(all);
        DeleteObject(br);
    }
    for (HRGN h : {r, s, e, rr}) DeleteObject(h);
}

// ---- algebra ----------------------------------------------------------------------------------

namespace {
// Builds a region from up to five pieces; it may be empty, and the caller must delete it. The
// pieces stay within pixels -2 to 32, inside the -4 to 35 window in which the combine test takes
// its pictures.
HRGN RandomRegion(std::mt19937& rng) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    int n = int(rng() % 6);
    for (int i = 0; i < n; ++i) {
        int l = int(rng() % 24) - 2, t = int(rng() % 24) - 2;
        int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
        HRGN piece = (rng() % 4 == 0) ? CreateEllipticRgn(l, t, l + w, t + h) : CreateRectRgn(l, t, l + w, t + h);
        // The result replaces the first operand, so the generator itself depends on combining in
        // place. The occasional XOR leaves holes that unions alone would seldom produce.
        CombineRgn(r, r, piece, (rng() % 5 == 0) ? RGN_XOR : RGN_OR);
        DeleteObject(piece);
    }
    return r;
}

bool Expect(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    // Reached for RGN_COPY, which takes the first operand and ignores the second.
    default: return a;
    }
}
}  // namespace

TEST_F(RegionTest, CombineMatchesBitmapReference) {
    std::mt19937 rng(2024);
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};
    for (int iter = 0; iter < 200; ++iter) {
        HRGN a = RandomRegion(rng), b = RandomRegion(rng);
        ASSERT_TRUE(Canonical(*a));
        ASSERT_TRUE(Canonical(*b));
        std::string pa = Pic(a, -4, -4, 40, 40), pb = Pic(b, -4, -4, 40, 40);
        for (int mode : modes) {
            std::string want;
            // The expected picture is worked out character by character from the two operand
            // pictures, so it does not depend on the band code under test.
            for (size_t i = 0; i < pa.size(); ++i)
                want += pa[i] == '\n' ? '\n' : Expect(mode, pa[i] == '#', pb[i] == '#') ? '#' : '.';
            // Into a third region, into a (dst == a) and into b (dst == b).
            for (int into = 0; into < 3; ++into) {
                // Fresh copies are made for every round because two of the three destinations
                // overwrite an operand, and a and b are needed again for the next mode.
                HRGN ca = CreateRectRgn(0, 0, 0, 0), cb = CreateRectRgn(0, 0, 0, 0);
                CombineRgn(ca, a, nullptr, RGN_COPY);
                CombineRgn(cb, b, nullptr, RGN_COPY);
                // The separate destination starts out non-empty, so any old contents left behind
                // by CombineRgn would show up in the picture.
                HRGN dst = into == 0 ? CreateRectRgn(5, 5, 9, 9) : into == 1 ? ca : cb;
                int kind = CombineRgn(dst, ca, cb, mode);
                ASSERT_TRUE(Canonical(*dst)) << "mode " << mode;
                ASSERT_EQ(Pic(dst, -4, -4, 40, 40), want) << "iteration " << iter << " mode " << mode << " into " << into;
                RECT box;
                EXPECT_EQ(GetRgnBox(dst, &box), kind);
                EXPECT_EQ(kind, GetRegionRectCount(dst) == 0 ? NULLREGION : GetRegionRectCount(dst) == 1 ? SIMPLEREGION : COMPLEXREGION);
                // In the other two cases dst is ca or cb itself, and deleting it here would delete
                // the same handle twice.
                if (into == 0) DeleteObject(dst);
                DeleteObject(ca);
                DeleteObject(cb);
            }
        }
        // Both operands the same region.
        HRGN self = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(self, a, nullptr, RGN_COPY);
        // Destination and both sources are one object here. OR and AND with itself must change
        // nothing, and XOR must leave nothing.
        CombineRgn(self, self, self, RGN_OR);
        EXPECT_TRUE(EqualRgn(self, a));
        CombineRgn(self, self, self, RGN_AND);
        EXPECT_TRUE(EqualRgn(self, a));
        EXPECT_EQ(CombineRgn(self, self, self, RGN_XOR), NULLREGION);
        DeleteObject(self);
        DeleteObject(a);
        DeleteObject(b);
    }
}

TEST_F(RegionTest, CombineRectanglesAndEllipse) {
    HRGN r1 = CreateRectRgn(0, 0, 10, 6);
    HRGN r2 = CreateRectRgn(5, 3, 14, 12);
    HRGN e = CreateEllipticRgn(2, 2, 12, 10);
    HRGN ops[] = {r1, r2, e};
    // Pairs every shape with every shape, itself included, and in both orders, which matters
    // because RGN_DIFF is not symmetric.
    for (HRGN a : ops)
        for (HRGN b : ops)
            for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
                HRGN d = CreateRectRgn(0, 0, 0, 0);
                CombineRgn(d, a, b, mode);
                EXPECT_TRUE(Canonical(*d));
                for (int y = -2; y < 15; ++y)
                    for (int x = -2; x < 16; ++x)
                        ASSERT_EQ(bool(PtInRegion(d, x, y)), Expect(mode, PtInRegion(a, x, y), PtInRegion(b, x, y)))
                            << x << "," << y << " mode " << mode;
                DeleteObject(d);
            }
    for (HRGN h : ops) DeleteObject(h);
}

TEST_F(RegionTest, BandsMergeToMinimalForm) {
    HRGN r = CreateRectRgn(0, 0, 5, 5);
    HRGN right = CreateRectRgn(5, 0, 10, 5);
    HRGN below = CreateRectRgn(0, 5, 10, 8);
    // The two squares share the edge x = 5 and must fuse into one span; the next union then fuses
    // vertically at y = 5. SIMPLEREGION means that exactly one rectangle is left.
    EXPECT_EQ(CombineRgn(r, r, right, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(r, r, below, RGN_OR), SIMPLEREGION);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 8);
    // A hole splits into three bands: top, the band with the hole (two rects), bottom.
    HRGN hole = CreateRectRgn(3, 3, 6, 5);
    EXPECT_EQ(CombineRgn(r, r, hole, RGN_DIFF), COMPLEXREGION);
    RECT rects[8];
    ASSERT_EQ(GetRegionRects(r, rects, 8), 4);
    // Order is part of the check: bands from top to bottom and, within a band, spans from left to
    // right.
    const RECT want[] = {{0, 0, 10, 3}, {0, 3, 3, 5}, {6, 3, 10, 5}, {0, 5, 10, 8}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(EqualRect(&rects[i], &want[i])) << i;
    EXPECT_EQ(GetRegionRects(r, rects, 2), 4);  // the count even when fewer are copied
    // Asking with no buffer returns the count, so a caller can size an array first.
    EXPECT_EQ(GetRegionRects(r, nullptr, 0), 4);
    // Filling the hole back gives the rectangle again.
    EXPECT_EQ(CombineRgn(r, r, hole, RGN_OR), SIMPLEREGION);
    for (HRGN h : {r, right, below, hole}) DeleteObject(h);
}

TEST_F(RegionTest, SpansBuildCanonicalRegions) {
    Region r;
    // Each span is a row, a left and an exclusive right, given here out of order. Row 0 joins
    // [1,4) and [4,6) into [1,6), row 2 joins [0,3) and [3,5) into [0,5), and the empty span in
    // row 3 vanishes, which leaves four rectangles.
    RegionFromSpans(r, {{2, 0, 3}, {0, 1, 4}, {1, 1, 4}, {0, 4, 6}, {2, 3, 5}, {3, 7, 7}, {5, 0, 1}});
    EXPECT_TRUE(Canonical(r));
    EXPECT_EQ(Pic([&](int x, int y) { return RegionContains(r, x, y); }, 0, 0, 6, 6),
              Rows({".#####", ".###..", "#####.", "......", "......", "#....."}));
    ASSERT_EQ(r.rects.size(), 4u);
    EXPECT_EQ(r.rects[0].bottom, 1);
    Region none;
    RegionFromSpans(none, {});
    EXPECT_EQ(none.Kind(), NULLREGION);
}

TEST_F(RegionTest, PointsRectsOffsetEquality) {
    HRGN r = CreateRectRgn(2, 2, 6, 5);
    EXPECT_TRUE(PtInRegion(r, 2, 2));
    EXPECT_TRUE(PtInRegion(r, 5, 4));
    EXPECT_FALSE(PtInRegion(r, 6, 4));
    EXPECT_FALSE(PtInRegion(r, 5, 5));
    // The region covers columns 2 to 5 and rows 2 to 4. A rectangle ending at (2, 2) merely
    // touches it and misses, while one ending at (3, 3) shares the single pixel (2, 2) and hits.
    struct { RECT rc; bool in; } rects[] = {
        {{0, 0, 2, 2}, false}, {{0, 0, 3, 3}, true}, {{6, 2, 9, 5}, false}, {{5, 4, 9, 9}, true},
        {{3, 3, 3, 4}, false}, {{9, 9, 1, 1}, true},  // empty; corners given the other way round
    };
    for (auto& c : rects) EXPECT_EQ(bool(RectInRegion(r, &c.rc)), c.in) << c.rc.left << "," << c.rc.top;

    EXPECT_EQ(OffsetRgn(r, -3, 10), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 12);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 15);
    HRGN other = CreateRectRgn(-1, 12, 3, 15);
    EXPECT_TRUE(EqualRgn(r, other));
    // Gives the existing handle a new shape; one extra row is enough to break equality.
    SetRectRgn(other, -1, 12, 3, 16);
    EXPECT_FALSE(EqualRgn(r, other));
    SetRectRgn(other, 0, 0, 0, 0);
    EXPECT_EQ(GetRgnBox(other, &box), NULLREGION);

    HRGN e = CreateEllipticRgn(0, 0, 9, 7);
    EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 9);
    HRGN moved = CreateEllipticRgn(5, -3, 14, 4);
    EXPECT_EQ(OffsetRgn(e, 5, -3), COMPLEXREGION);
    // Moving an ellipse must match building it at the new place, so its rounding may not depend on
    // its position.
    EXPECT_TRUE(EqualRgn(e, moved));
    EXPECT_TRUE(Canonical(*e));

    // Offsets past the coordinate range saturate instead of wrapping.
    HRGN far = CreateRectRgn(2000000000, 0, 2100000000, 10);
    EXPECT_EQ(OffsetRgn(far, 100000000, 0), SIMPLEREGION);
    GetRgnBox(far, &box);
    EXPECT_EQ(box.right, 2147483647);
    // The left edge becomes 2100000000, which still fits, while the right edge would be 2200000000
    // and stops at the int maximum. On the next move both edges stop there, the width becomes zero
    // and the region is empty.
    EXPECT_EQ(box.left, 2100000000);
    EXPECT_EQ(OffsetRgn(far, 1000000000, 0), NULLREGION);
    for (HRGN h : {r, other, e, moved, far}) DeleteObject(h);
}

TEST_F(RegionTest, BadInputFails) {
    HRGN r = CreateRectRgn(0, 0, 4, 4);
    RECT box;
    EXPECT_EQ(CombineRgn(nullptr, r, r, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(r, nullptr, r, RGN_OR), ERROR);
    // RGN_OR needs its second source; only RGN_COPY is used without one in these tests.
    EXPECT_EQ(CombineRgn(r, r, nullptr, RGN_OR), ERROR);
    // The valid modes run from RGN_AND, 1, to RGN_COPY, 5, so 0 and 6 are the nearest values
    // outside on either side.
    EXPECT_EQ(CombineRgn(r, r, r, 0), ERROR);
    EXPECT_EQ(CombineRgn(r, r, r, 6), ERROR);
    EXPECT_EQ(GetRegionRectCount(r), 1);  // untouched by the failures
    EXPECT_FALSE(SetRectRgn(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(OffsetRgn(nullptr, 1, 1), ERROR);
    EXPECT_EQ(GetRgnBox(nullptr, &box), ERROR);
    EXPECT_EQ(GetRgnBox(r, nullptr), ERROR);
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    EXPECT_FALSE(RectInRegion(nullptr, &box));
    EXPECT_FALSE(RectInRegion(r, nullptr));
    EXPECT_FALSE(EqualRgn(r, nullptr));
    // Two null handles do not count as equal; the call reports failure, not a match.
    EXPECT_FALSE(EqualRgn(nullptr, nullptr));
    EXPECT_EQ(GetRegionRectCount(nullptr), 0);
    EXPECT_EQ(GetRegionRects(nullptr, &box, 1), 0);
    EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
    EXPECT_EQ(CreateEllipticRgnIndirect(nullptr), nullptr);
    {
        Canvas c(4, 4);
        HBRUSH br = CreateSolidBrush(0);
        EXPECT_FALSE(FillRgn(nullptr, r, br));
        EXPECT_FALSE(FillRgn(c.dc, nullptr, br));
        EXPECT_FALSE(FillRgn(c.dc, r, nullptr));
        EXPECT_FALSE(PaintRgn(c.dc, nullptr));
        EXPECT_FALSE(PaintRgn(nullptr, r));
        EXPECT_FALSE(InvertRgn(c.dc, nullptr));
        EXPECT_FALSE(FrameRgn(c.dc, nullptr, br, 1, 1));
        EXPECT_FALSE(FrameRgn(c.dc, r, nullptr, 1, 1));
        // Frame thickness must be at least 1 in both directions; zero is refused just like a
        // negative value.
        EXPECT_FALSE(FrameRgn(c.dc, r, br, 0, 1));
        EXPECT_FALSE(FrameRgn(c.dc, r, br, 1, -1));
        EXPECT_EQ(c.At(0, 0), 0xABABABABu);
        DeleteObject(br);
    }
    DeleteObject(r);
}

// ---- drawing ----------------------------------------------------------------------------------

TEST_F(RegionTest, FillRgnSolidWritesZeroFourthByte) {
    Canvas c(8, 8);
    HBRUSH br = CreateSolidBrush(RGB(10, 20, 30));
    HRGN e = CreateEllipticRgn(1, 1, 6, 6);
    ASSERT_TRUE(FillRgn(c.dc, e, br));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(c.At(x, y), PtInRegion(e, x, y) ? 0x000A141Eu : 0xABABABABu) << x << "," << y;
    // The draw mode does not apply to FillRgn.
    SetROP2(c.dc, R2_XORPEN);
    FillRgn(c.dc, e, br);
    // Under XOR a second fill with the same colour would have left 0 here, so the unchanged colour
    // shows that the draw mode was ignored.
    EXPECT_EQ(c.At(3, 3), 0x000A141Eu);
    // The region is in logical coordinates: the viewport origin moves it.
    Canvas d(8, 8);
    SetViewportOrgEx(d.dc, 2, 1, nullptr);
    FillRgn(d.dc, e, br);
    // A viewport origin of (2, 1) puts logical (0, 0) at device (2, 1), so device pixel (x, y) is
    // looked up in the region at (x - 2, y - 1).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(d.At(x, y) != 0xABABABABu, bool(PtInRegion(e, x - 2, y - 1))) << x << "," << y;
    DeleteObject(e);
    DeleteObject(br);
}

TEST_F(RegionTest, FillRgnHatchTiles) {
    struct Case {
        int hatch;
        POINT org;
        int mode;
    } cases[] = {
        {HS_CROSS, {0, 0}, OPAQUE}, {HS_CROSS, {3, 2}, OPAQUE}, {HS_CROSS, {3, 2}, TRANSPARENT},
        {HS_DIAGCROSS, {0, 0}, OPAQUE}, {HS_DIAGCROSS, {3, 2}, TRANSPARENT},
    };
    const uint32_t fore = 0x00FF0000u, back = 0x000000FFu, marker = 0xABABABABu;
    for (const Case& k : cases) {
        Canvas c(20, 18, marker);
        HBRUSH br = CreateHatchBrush(k.hatch, RGB(255, 0, 0));
        SetBkColor(c.dc, RGB(0, 0, 255));
        SetBkMode(c.dc, k.mode);
        SetBrushOrgEx(c.dc, k.org.x, k.org.y, nullptr);
        HRGN r = CreateRectRgn(1, 1, 19, 17);
        FillRgn(c.dc, r, br);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 20; ++x) {
                uint32_t want = marker;
                if (PtInRegion(r, x, y)) {
                    // Adding 8 and reducing again keeps the tile position in 0 to 7 left of or
                    // above the origin, where % gives a negative result: x = 0 with origin 3 gives
                    // -3, then 5.
                    int px = ((x - k.org.x) % 8 + 8) % 8, py = ((y - k.org.y) % 8 + 8) % 8;
                    // The cross pattern has its lines in column 4 and row 4 of the 8 x 8 tile; the
                    // diagonal one uses both diagonals. Between the lines OPAQUE paints the
                    // background colour and TRANSPARENT leaves the pixel as it was.
                    bool on = k.hatch == HS_CROSS ? (px == 4 || py == 4) : (px == py || px + py == 7);
                    want = on ? fore : k.mode == OPAQUE ? back : marker;
                }
                ASSERT_EQ(c.At(x, y), want) << "hatch " << k.hatch << " at " << x << "," << y;
            }
        DeleteObject(r);
        DeleteObject(br);
    }
}

TEST_F(RegionTest, PaintRgnUsesBrushAndDrawMode) {
    Canvas c(10, 10, 0x12345678u);
    HBRUSH br = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    // PaintRgn has no brush argument and uses the one selected in the DC, so the brush must be put
    // there first.
    HGDIOBJ old = SelectObject(c.dc, br);
    POINT tri[] = {{1, 1}, {9, 2}, {3, 9}};
    HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
    SetROP2(c.dc, R2_XORPEN);
    ASSERT_TRUE(PaintRgn(c.dc, r));
    EXPECT_EQ(c.At(3, 3), 0x12345678u ^ 0x00112233u);
    EXPECT_EQ(c.At(0, 0), 0x12345678u);
    // A second XOR with the same brush undoes the first, so the whole canvas must be back to its
    // starting value, with no pixel painted twice within one call.
    PaintRgn(c.dc, r);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c.At(x, y), 0x12345678u);
    SetROP2(c.dc, R2_COPYPEN);
    PaintRgn(c.dc, r);
    EXPECT_EQ(c.At(3, 3), 0x00112233u);
    // The brush is taken out of the DC before it is deleted, since GDI does not expect a selected
    // object to be deleted.
    SelectObject(c.dc, old);
    DeleteObject(br);
    DeleteObject(r);
}

TEST_F(RegionTest, InvertRgnFlipsAllBits) {
    Canvas c(6, 6);
    HRGN r = CreateRectRgn(1, 2, 4, 5);
    ASSERT_TRUE(InvertRgn(c.dc, r));
    EXPECT_EQ(c.Show(0xABABABABu), Rows({"......", "......", ".###..", ".###..", ".###..", "......"}));
    // All 32 bits flip, the fourth byte included: 0xAB becomes 0x54 in each byte.
    EXPECT_EQ(c.At(1, 2), 0x54545454u);
    InvertRgn(c.dc, r);
    EXPECT_EQ(c.At(1, 2), 0xABABABABu);
    DeleteObject(r);
}

TEST_F(RegionTest, FrameRgnDrawsInsideTheRegion) {
    HBRUSH br = CreateSolidBrush(0);
    const uint32_t bg = 0xABABABABu;
    {
        // One pixel wide: the same as FrameRect.
        Canvas c(8, 7), d(8, 7);
        HRGN r = CreateRectRgn(1, 1, 7, 6);
        ASSERT_TRUE(FrameRgn(c.dc, r, br, 1, 1));
        RECT rc{1, 1, 7, 6};
        FrameRect(d.dc, &rc, br);
        EXPECT_EQ(c.Show(bg), d.Show(bg));
        EXPECT_EQ(c.At(1, 1), 0u);
        DeleteObject(r);
    }
    {
        Canvas c(9, 8);
        HRGN r = CreateRectRgn(1, 1, 8, 7);
        // The thickness is given as width, then height: the left and right sides are two pixels
        // wide, the top and bottom only one.
        FrameRgn(c.dc, r, br, 2, 1);
        EXPECT_EQ(c.Show(bg), Rows({".........", ".#######.", ".##...##.", ".##...##.", ".##...##.",
                                    ".##...##.", ".#######.", "........."}));
        DeleteObject(r);
    }
    {
        // An L shape: the frame follows the inner corner.
        Canvas c(8, 8);
        HRGN r = CreateRectRgn(0, 0, 3, 8);
        HRGN foot = CreateRectRgn(0, 5, 8, 8);
        CombineRgn(r, r, foot, RGN_OR);
        // Pixel (2, 5) at the inner corner stays blank. Its neighbours left, right, above and
        // below are all inside the region, and only the diagonal one is outside, which does not
        // make it part of the frame.
        FrameRgn(c.dc, r, br, 1, 1);
        EXPECT_EQ(c.Show(bg), Rows({"###.....", "#.#.....", "#.#.....", "#.#.....", "#.#.....",
                                    "#..#####", "#......#", "########"}));
        DeleteObject(r);
        DeleteObject(foot);
    }
    DeleteObject(br);
}

// ---- clip regions -------------------------------------------------------------------------------

TEST_F(RegionTest, FillRectThroughEllipticClip) {
    Canvas c(12, 10);
    HRGN e = CreateEllipticRgn(1, 1, 11, 9);
    EXPECT_EQ(SelectClipRgn(c.dc, e), COMPLEXREGION);
    HBRUSH br = CreateSolidBrush(RGB(1, 1, 1));
    // Covers the whole canvas, so any pixel left untouched is the work of the clip alone.
    RECT all{0, 0, 12, 10};
    FillRect(c.dc, &all, br);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(c.At(x, y), PtInRegion(e, x, y) ? 0x00010101u : 0xABABABABu) << x << "," << y;

    // Narrowing and cutting holes in the clip go through the same algebra.
    Canvas d(12, 10);
    // The same region serves a second DC and is still compared and deleted below, so selecting it
    // as a clip leaves it intact and in the test's ownership.
    SelectClipRgn(d.dc, e);
    EXPECT_EQ(IntersectClipRect(d.dc, 0, 0, 8, 10), COMPLEXREGION);
    EXPECT_EQ(ExcludeClipRect(d.dc, 3, 3, 5, 5), COMPLEXREGION);
    FillRect(d.dc, &all, br);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            bool in = PtInRegion(e, x, y) && x < 8 && !(x >= 3 && x < 5 && y >= 3 && y < 5);
            ASSERT_EQ(d.At(x, y), in ? 0x00010101u : 0xABABABABu) << x << "," << y;
        }
    EXPECT_TRUE(Canonical(*d.dc->s.clip));
    RECT box;
    EXPECT_EQ(GetClipBox(d.dc, &box), COMPLEXREGION);
    // The ellipse reaches column 9, but the intersection cut the clip at 8, and the box must
    // follow the narrowed shape.
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(ExtSelectClipRgn(d.dc, e, 9), ERROR);  // an unknown mode leaves the clip alone
    EXPECT_EQ(GetClipBox(d.dc, &box), COMPLEXREGION);
    // The clip lies wholly within the ellipse, so XOR leaves what was cut away earlier: the square
    // hole and the columns from 8 on.
    EXPECT_EQ(ExtSelectClipRgn(d.dc, e, RGN_XOR), COMPLEXREGION);

    // Region fills respect the clip too.
    Canvas f(12, 10);
    HRGN left = CreateRectRgn(0, 0, 6, 10);
    SelectClipRgn(f.dc, left);
    FillRgn(f.dc, e, br);
    // Only pixels both in the filled region and in the left half may change; the fill must combine
    // its own region with the clip, not replace one by the other.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(f.At(x, y) != 0xABABABABu, PtInRegion(e, x, y) && x < 6) << x << "," << y;
    DeleteObject(left);
    DeleteObject(br);
    DeleteObject(e);
}

}  // namespace test_region
