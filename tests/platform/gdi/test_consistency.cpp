// Drawing and regions scan-convert the same shapes to the same pixels.
#include "platform/gdi/draw_internal.h"
#include "tests/platform/gdi/draw_canvas.h"

#include <gtest/gtest.h>

#include <random>

namespace test_consistency {

using namespace gdi;

TEST(Consistency, PolygonFillEqualsPolygonRegion) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-4, 27), count(3, 9);
    for (int round = 0; round < 300; ++round) {
        std::vector<POINT> pts(size_t(count(rng)));
        for (POINT& p : pts) p = POINT{coord(rng), coord(rng)};
        int n = int(pts.size());
        for (int mode : {ALTERNATE, WINDING}) {
            drawtest::Canvas a(24, 24), b(24, 24);
            SelectObject(a.dc(), GetStockObject(NULL_PEN));
            SelectObject(a.dc(), GetStockObject(BLACK_BRUSH));
            SetPolyFillMode(a.dc(), mode);
            // A pen-less Polygon loses its right and bottom pixel as the other shapes do, so
            // compare the fill spans themselves with the region.
            Region viaDraw;
            std::vector<Span> spans;
            FillPolygonSpans(pts.data(), &n, 1, mode, [&](int y, int x0, int x1) { spans.push_back(Span{y, x0, x1}); });
            RegionFromSpans(viaDraw, spans);
            HRGN viaRegion = CreatePolygonRgn(pts.data(), n, mode);
            ASSERT_NE(viaRegion, nullptr);
            EXPECT_EQ(viaDraw.rects.size(), viaRegion->rects.size()) << "round " << round << " mode " << mode;
            for (int y = -5; y < 30; ++y)
                for (int x = -5; x < 30; ++x)
                    ASSERT_EQ(RegionContains(viaDraw, x, y), bool(PtInRegion(viaRegion, x, y)))
                        << "round " << round << " mode " << mode << " at " << x << "," << y;
            DeleteObject(viaRegion);
        }
    }
}

TEST(Consistency, EllipseShapeEqualsEllipseRegion) {
    for (int w = 1; w < 14; ++w)
        for (int h = 1; h < 11; ++h) {
            drawtest::Canvas c(16, 16);
            SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
            Ellipse(c.dc(), 1, 1, 1 + w, 1 + h);  // the pen outline and the brush cover the shape
            HRGN r = CreateEllipticRgn(1, 1, 1 + w, 1 + h);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(c.At(x, y) == 0, bool(PtInRegion(r, x, y))) << w << "x" << h << " at " << x << "," << y;
            DeleteObject(r);
        }
}

}  // namespace test_consistency
