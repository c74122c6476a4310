// The polygon tool (manual and automatic, polygons and stars) and the arc tool (three-point
// arcs, plain and antialiased), driven through picDisp's mouse handlers as a user does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/canvas/tools_test_host.h"

namespace test_tools_polygon {

namespace {

constexpr int L = forms::vbLeftButton, R = forms::vbRightButton, M = forms::vbMiddleButton;
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00;

// The tool host, also recording the measurement events of these tools with their values.
struct PolyHost : tools_test::ToolHost {
    explicit PolyHost(int imageW = 120, int imageH = 120, int magnify = 1) {
        ucViewport& v = Viewport;
        v.NotifyPolygonCrop.Connect([this] { Note("NotifyPolygonCrop", ""); });
        v.DispMeasureLine.Connect([this](int32_t a, int32_t b, int32_t c, int32_t d, double e) {
            Note("DispMeasureLine", Join({a, b, c, d}) + " " + std::to_string(int(std::lround(e * 10))));
        });
        v.DispMeasurePolygonLine.Connect([this](int32_t len, double angle) {
            Note("DispMeasurePolygonLine", std::to_string(len) + " " + std::to_string(int(std::lround(angle))));
        });
        v.DispMeasureArc.Connect([this](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g) {
            Note("DispMeasureArc", Join({a, b, c, d, e, f, g}));
        });
        LoadImage(imageW, imageH, magnify);
        FillImage(kWhite);
        v.SetColorToUse(kRed);
        Clear();
    }
    static std::string Join(std::initializer_list<int32_t> xs) {
        std::string out;
        for (int32_t x : xs) out += (out.empty() ? "" : " ") + std::to_string(x);
        return out;
    }
    void Note(const std::string& n, const std::string& a) {
        Log.push_back(n);
        Args.push_back(a.empty() ? n : n + " " + a);
    }
    void Click(int button, float x, float y, int shift = 0) {
        Press(button, x, y, shift);
        Release(button, x, y, shift);
    }
    uint32_t At(int x, int y) { return gdi::GetPixel(Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF; }
    bool Painted(int x, int y) { return At(x, y) != kWhite; }
    // Any painted pixel within d of (x, y).
    bool PaintedNear(int x, int y, int d) {
        for (int j = -d; j <= d; ++j)
            for (int i = -d; i <= d; ++i)
                if (Painted(x + i, y + j)) return true;
        return false;
    }
    int PaintedCount() {
        int n = 0;
        for (int y = 0; y < Viewport.DIB.DIBHeight(); ++y)
            for (int x = 0; x < Viewport.DIB.DIBWidth(); ++x) n += Painted(x, y);
        return n;
    }
    std::string Last(const std::string& name) const {
        for (auto it = Args.rbegin(); it != Args.rend(); ++it)
            if (it->rfind(name, 0) == 0) return *it;
        return "";
    }
};

// The vertex of an automatic polygon worked out independently, in double precision.
GeoPoint Expected(int k, int m, double r, double angleDeg, int cx, int cy) {
    const double t = M_PI / 2 + k * 2 * M_PI / m + angleDeg * M_PI / 180;
    return GeoPoint{int(std::nearbyint(r * std::cos(t) + cx)), int(std::nearbyint(r * std::sin(t) + cy))};
}

}  // namespace

// ---- automatic polygons and stars ----

TEST(PolygonAuto, VertexTablesOfRegularPolygons) {
    struct Case {
        int16_t n, radius, angle;
    };
    const Case cases[] = {{3, 50, 0}, {4, 30, 0}, {5, 40, 45}, {6, 50, 0}, {8, 200, 0}, {6, 16, 180}, {5, 100, 360},
                          {4, 20, 90}, {7, 33, 10}};
    for (const Case& c : cases) {
        PolyHost h;
        ucViewport& v = h.Viewport;
        v.SetPolygonNumPoints(c.n);
        v.SetPolygonRadius(c.radius);
        v.SetPolygonAngle(c.angle);
        const std::vector<GeoPoint> got = Inner(v).AutoPolygonVertices(100, 100, 0);
        ASSERT_EQ(int(got.size()), c.n);
        for (int k = 0; k < c.n; ++k) {
            const GeoPoint e = Expected(k, c.n, c.radius, c.angle, 100, 100);
            EXPECT_NEAR(got[size_t(k)].x, e.x, 0) << "n " << c.n << " k " << k;
            EXPECT_NEAR(got[size_t(k)].y, e.y, 0) << "n " << c.n << " k " << k;
        }
    }
}

TEST(PolygonAuto, WorkedHexagonAndTurn) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetPolygonNumPoints(6);
    v.SetPolygonRadius(50);
    std::vector<GeoPoint> p = Inner(v).AutoPolygonVertices(100, 100, 0);
    const GeoPoint hexagon[] = {{100, 150}, {57, 125}, {57, 75}, {100, 50}, {143, 75}, {143, 125}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p[size_t(k)].x, hexagon[k].x) << k;
        EXPECT_EQ(p[size_t(k)].y, hexagon[k].y) << k;
    }
    v.SetPolygonAngle(180);
    p = Inner(v).AutoPolygonVertices(100, 100, 0);
    EXPECT_EQ(p[0].x, 100);
    EXPECT_EQ(p[0].y, 50);  // straight above
    v.SetPolygonAngle(90);
    p = Inner(v).AutoPolygonVertices(100, 100, 0);
    EXPECT_EQ(p[0].x, 50);  // clockwise on the screen: from below to the left
    EXPECT_EQ(p[0].y, 100);
}

TEST(PolygonAuto, StarVertices) {
    struct Case {
        int16_t n, radius;
        float factor;
        int inner;  // the radius of the even vertices
    };
    const Case cases[] = {
        {5, 50, 0.5f, 12},    // 0.5 x 5 / 10 = 0.25; 12.5 rounds to even
        {5, 100, 0.5f, 25},   //
        {4, 100, 0.7f, 28},   // 0.7 x 4 / 10
        {8, 100, 0.2f, 16},   //
        {9, 100, 0.5f, 50},   // nine or more: the factor as it is
        {12, 60, 0.3f, 18},   //
        {5, 40, 1.5f, 60},    // above 1: the even vertices outside R
    };
    for (const Case& c : cases) {
        PolyHost h;
        ucViewport& v = h.Viewport;
        v.SetPolygonNumPoints(c.n);
        v.SetPolygonRadius(c.radius);
        v.SetPolygonConcaveFactor(c.factor);
        const std::vector<GeoPoint> got = Inner(v).AutoPolygonVertices(200, 200, 0);
        ASSERT_EQ(int(got.size()), 2 * c.n) << c.n;
        EXPECT_EQ(got[0].x, 200);
        EXPECT_EQ(got[0].y, 200 + c.inner) << "n " << c.n << " factor " << c.factor;
        for (int k = 0; k < 2 * c.n; ++k) {
            const GeoPoint e = Expected(k, 2 * c.n, k % 2 == 0 ? c.inner : c.radius, 0, 200, 200);
            EXPECT_EQ(got[size_t(k)].x, e.x) << "n " << c.n << " k " << k;
            EXPECT_EQ(got[size_t(k)].y, e.y) << "n " << c.n << " k " << k;
        }
    }
}

TEST(PolygonAuto, InnerOutlineInset) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetPolygonNumPoints(4);
    v.SetPolygonRadius(20);
    v.SetPolygonDrawMethod(1);
    v.SetCanvasOp(CanvasOpPolygon);
    struct Case {
        int32_t brush;
        int inset;
    };
    for (const Case c : {Case{1, 2}, Case{2, 4}, Case{3, 5}, Case{6, 8}}) {
        h.FillImage(kWhite);
        v.SetBrushSize(c.brush);
        h.Click(L, 50, 50);
        // Along the row through the centre: the ring is `inset` pixels thick inside the outline
        // (the left corner at x 30, the right one at 70 with the right edge left out).
        for (int i = 0; i < c.inset; ++i) {
            EXPECT_TRUE(h.Painted(30 + i, 50)) << c.brush << " " << i;
            EXPECT_TRUE(h.Painted(68 - i, 50)) << c.brush << " " << i;
        }
        EXPECT_FALSE(h.Painted(30 + c.inset, 50)) << c.brush;
        EXPECT_FALSE(h.Painted(68 - c.inset, 50)) << c.brush;
        EXPECT_FALSE(h.Painted(29, 50)) << c.brush;
        EXPECT_FALSE(h.Painted(69, 50)) << c.brush;
        EXPECT_FALSE(h.Painted(50, 50)) << c.brush;
    }
}

TEST(PolygonAuto, StylesAndEvents) {
    struct Case {
        int16_t type;
        uint32_t centre;  // colour at the centre after drawing on green
        bool ring;        // the outline is drawn
    };
    const Case cases[] = {{0, kGreen, true}, {1, kRed, true}, {2, kWhite, true}, {3, kGreen, true}, {4, kRed, true},
                          {5, kWhite, true}, {6, kGreen, true}, {7, kRed, true}, {8, kWhite, true}, {9, kWhite, true},
                          {-1, kWhite, true}};
    for (const Case& c : cases) {
        PolyHost h;
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpPolygon);
        v.SetPolygonDrawMethod(1);
        v.SetPolygonNumPoints(4);
        v.SetPolygonRadius(20);
        v.SetPolygonOperationType(c.type);
        h.FillImage(kGreen);
        h.Clear();
        h.Press(L, 50, 50);
        // Every style that drew is an undo step, also 3 to 8.
        EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo") << c.type;
        h.Release(L, 50, 50);
        EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo") << c.type;
        EXPECT_EQ(h.At(50, 50), c.centre) << c.type;
        EXPECT_EQ(h.At(31, 50), kRed) << c.type;
        EXPECT_EQ(h.At(68, 50), kRed) << c.type;
        EXPECT_EQ(h.At(25, 50), kGreen) << c.type;
    }
}

TEST(PolygonAuto, ButtonsAndFailures) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetPolygonDrawMethod(1);
    // the right button draws nothing
    h.Click(R, 50, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_EQ(h.PaintedCount(), 0);
    // the middle button acts as the left
    h.Clear();
    h.Click(M, 50, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    EXPECT_GT(h.PaintedCount(), 0);
    // no corners: nothing drawn, nothing raised
    h.FillImage(kWhite);
    v.SetPolygonNumPoints(0);
    h.Clear();
    h.Click(L, 50, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_EQ(h.PaintedCount(), 0);
    // partly outside the image: the part inside is drawn and the host told
    v.SetPolygonNumPoints(5);
    v.SetPolygonRadius(50);
    h.Clear();
    h.Click(L, 3, 3);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    EXPECT_GT(h.PaintedCount(), 0);
}

// ---- manual polygons ----

TEST(PolygonManual, EventsOfATriangle) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(1);
    h.Click(L, 10, 10);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_TRUE(v.PolygonInProgress());
    h.Clear();
    h.Move(0, 40, 10);
    EXPECT_EQ(h.Names(), "DispMeasureLine");  // one vertex: the band measures itself
    EXPECT_EQ(h.Last("DispMeasureLine"), "DispMeasureLine 10 10 40 10 0");
    h.Clear();
    h.Click(L, 50, 10);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_TRUE(h.Painted(30, 10));  // the preview side is in the image already
    h.Clear();
    h.Move(0, 50, 40);
    EXPECT_EQ(h.Names(), "DispMeasurePolygonLine");
    EXPECT_EQ(h.Last("DispMeasurePolygonLine"), "DispMeasurePolygonLine 30 -90");
    h.Clear();
    h.Press(R, 30, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    h.Release(R, 30, 50);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    EXPECT_FALSE(Inner(v).PolygonActive());
    EXPECT_EQ(Inner(v).PolygonPointCount(), 3);
    EXPECT_FALSE(Inner(v).DIBwork2().DIBhDIB());
    EXPECT_TRUE(h.Painted(40, 30));   // the side (50, 10) - (30, 50)
    EXPECT_TRUE(h.Painted(20, 30));   // the closing side (30, 50) - (10, 10)
    EXPECT_FALSE(h.Painted(30, 25));  // an outline only
    // moves after the end draw no band
    h.Clear();
    h.Move(0, 60, 60);
    EXPECT_EQ(h.Names(), "");
}

TEST(PolygonManual, TurnAngleAndLength) {
    struct Case {
        float x, y;
        const char* expected;
    };
    // vertices (10, 10) and (50, 10); the pointer's image pixel
    const Case cases[] = {
        {50, 40, "DispMeasurePolygonLine 30 -90"}, {50, 5, "DispMeasurePolygonLine 5 90"},
        {90, 10, "DispMeasurePolygonLine 40 180"}, {50, 10, "DispMeasurePolygonLine 0 90"},
        {20, 20, "DispMeasurePolygonLine 32 -18"}, {80, 50, "DispMeasurePolygonLine 50 -127"},
    };
    for (const Case& c : cases) {
        PolyHost h;
        h.Viewport.SetCanvasOp(CanvasOpPolygon);
        h.Click(L, 10, 10);
        h.Click(L, 50, 10);
        h.Clear();
        h.Move(0, c.x, c.y);
        EXPECT_EQ(h.Last("DispMeasurePolygonLine"), c.expected) << c.x << "," << c.y;
    }
}

TEST(PolygonManual, BandMarginAndNearPresses) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(3);
    h.Click(L, 20, 20);
    h.Clear();
    h.Move(0, 1, 30);  // in the two-pixel margin: the band goes, nothing is measured
    EXPECT_EQ(h.Names(), "");
    h.Move(0, 30, 118);
    EXPECT_EQ(h.Names(), "");
    h.Move(0, 30, 117);
    EXPECT_EQ(h.Names(), "DispMeasureLine");
    // a press within BrushSize + 2 of the last vertex in both axes adds nothing
    h.Click(L, 24, 24);
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1);
    EXPECT_EQ(h.PaintedCount(), 0);
    h.Click(L, 25, 24);
    EXPECT_EQ(Inner(v).PolygonPointCount(), 2);
}

TEST(PolygonManual, AbandonedShapesLeaveTheImage) {
    struct Case {
        const char* what;
        std::vector<GeoPoint> clicks;
        GeoPoint rightClick;
    };
    const Case cases[] = {
        {"one vertex", {{20, 20}}, {60, 60}},
        {"on the line", {{20, 20}, {60, 20}}, {90, 20}},
        {"on the first", {{20, 20}, {60, 20}}, {20, 20}},
        {"near the second", {{20, 20}, {60, 20}}, {62, 23}},  // within BrushSize + 2
        {"on the second", {{20, 20}, {60, 60}}, {60, 60}},
    };
    for (const Case& c : cases) {
        PolyHost h;
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpPolygon);
        v.SetBrushSize(3);
        for (const GeoPoint& p : c.clicks) h.Click(L, float(p.x), float(p.y));
        h.Clear();
        h.Click(R, float(c.rightClick.x), float(c.rightClick.y));
        EXPECT_EQ(h.Names(), "DispMeasureClear") << c.what;
        EXPECT_FALSE(Inner(v).PolygonActive()) << c.what;
        EXPECT_EQ(Inner(v).PolygonPointCount(), 0) << c.what;
        EXPECT_EQ(h.PaintedCount(), 0) << c.what;  // no stray side
        EXPECT_FALSE(Inner(v).DIBwork2().DIBhDIB()) << c.what;
    }
}

TEST(PolygonManual, ClosingNearTheLastVertexAddsNone) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(1);
    h.Click(L, 10, 10);
    h.Click(L, 60, 10);
    h.Click(L, 60, 60);
    h.Clear();
    h.Click(R, 61, 62);
    EXPECT_EQ(h.Names(), "DispMeasureClear,NotifyToPrepareUndo");
    EXPECT_EQ(Inner(v).PolygonPointCount(), 3);
    EXPECT_TRUE(h.Painted(35, 35));  // closed from (60, 60) back to (10, 10)
    // closed elsewhere: the click is the last vertex
    PolyHost g;
    g.Viewport.SetCanvasOp(CanvasOpPolygon);
    g.Click(L, 10, 10);
    g.Click(L, 60, 10);
    g.Click(L, 60, 60);
    g.Click(R, 10, 60);
    EXPECT_EQ(Inner(g.Viewport).PolygonPointCount(), 4);
    EXPECT_TRUE(g.Painted(35, 60));
    EXPECT_TRUE(g.Painted(10, 35));
}

TEST(PolygonManual, CropStylesAndFill) {
    struct Case {
        int16_t type;
        const char* event;
        bool filled;
    };
    const Case cases[] = {{0, "NotifyToPrepareUndo", false}, {1, "NotifyToPrepareUndo", true},
                          {2, "NotifyToPrepareUndo", false}, {4, "NotifyToPrepareUndo", true},
                          {5, "NotifyToPrepareUndo", false}, {6, "NotifyPolygonCrop", false},
                          {7, "NotifyPolygonCrop", true},    {8, "NotifyPolygonCrop", false}};
    for (const Case& c : cases) {
        PolyHost h;
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpPolygon);
        v.SetPolygonOperationType(c.type);
        v.SetBrushSize(1);
        h.Click(L, 10, 10);
        h.Click(L, 90, 10);
        h.Click(L, 90, 90);
        h.Clear();
        h.Click(R, 10, 90);
        EXPECT_EQ(h.Names(), std::string("DispMeasureClear,") + c.event) << c.type;
        EXPECT_EQ(h.Painted(50, 50), c.filled) << c.type;
        if (c.filled) {
            // a filled polygon with BrushSize 1 is outlined at width 6 (4 with the band's edges)
            EXPECT_TRUE(h.Painted(50, 7)) << c.type;
        } else {
            EXPECT_FALSE(h.Painted(50, 7)) << c.type;
        }
    }
}

TEST(PolygonManual, WideAntialiasedOutlineAndPlainOutline) {
    for (const bool aa : {true, false}) {
        for (const int32_t w : {1, 3, 5, 7, 9, 13}) {
            PolyHost h;
            ucViewport& v = h.Viewport;
            v.SetCanvasOp(CanvasOpPolygon);
            v.SetAllowAntialiasing(aa);
            v.SetBrushSize(w);
            h.Click(L, 20, 20);
            h.Click(L, 100, 20);
            h.Click(L, 100, 100);
            h.Click(R, 20, 100);
            // every side carries the colour at its middle, the inside stays white
            EXPECT_EQ(h.At(60, 20), kRed) << aa << " " << w;
            EXPECT_EQ(h.At(100, 60), kRed) << aa << " " << w;
            EXPECT_EQ(h.At(60, 100), kRed) << aa << " " << w;
            EXPECT_EQ(h.At(20, 60), kRed) << aa << " " << w;
            EXPECT_EQ(h.At(60, 60), kWhite) << aa << " " << w;
            // the band is about w wide across a side
            EXPECT_TRUE(h.Painted(60, 20 + (w - 1) / 2)) << aa << " " << w;
            EXPECT_FALSE(h.Painted(60, 20 + w / 2 + 3)) << aa << " " << w;
        }
    }
}

TEST(PolygonManual, NoSideBeyondTheThousandthVertex) {
    PolyHost h(300, 300);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(1);
    h.Click(L, 5, 5);
    // 999 more vertices along a zigzag
    for (int i = 1; i < 1000; ++i) {
        Inner(v).PolygonPoints().push_back(GeoPoint{5 + (i % 2) * 6, 5 + i / 4});
    }
    Inner(v).PolygonPointCount() = 1000;
    Inner(v).StrokeX() = Inner(v).PolygonPoints().back().x;
    Inner(v).StrokeY() = Inner(v).PolygonPoints().back().y;
    const int before = h.PaintedCount();
    h.Clear();
    h.Click(L, 250, 250);
    EXPECT_EQ(h.Names(), "DispMeasureClear");
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1000);
    EXPECT_EQ(h.PaintedCount(), before);  // no side drawn
    EXPECT_FALSE(h.Painted(200, 200));
}

TEST(PolygonManual, ThousandVerticesByClicks) {
    PolyHost h(300, 300);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(1);
    v.SetAllowAntialiasing(false);
    for (int i = 0; i < 1000; ++i) h.Click(L, float(10 + (i % 25) * 10), float(10 + (i / 25) * 6));
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1000);
    h.Clear();
    h.Click(L, 150, 290);
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1000);
    EXPECT_FALSE(h.Painted(150, 285));
    h.Click(R, 5, 290);  // the closing click has no limit
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1001);
    EXPECT_EQ(h.Names(), "DispMeasureClear,DispMeasureClear,NotifyToPrepareUndo");
}

TEST(PolygonManual, AbortRestoresTheImage) {
    PolyHost h;
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    h.Click(L, 10, 10);
    h.Click(L, 80, 10);
    EXPECT_GT(h.PaintedCount(), 0);
    v.SetBrushSize(5);  // changing the brush abandons the shape
    EXPECT_FALSE(Inner(v).PolygonActive());
    EXPECT_EQ(h.PaintedCount(), 0);
    EXPECT_FALSE(Inner(v).DIBwork2().DIBhDIB());
    // a new polygon compares its second click with its own first point
    h.Click(L, 30, 30);
    h.Click(L, 33, 33);
    EXPECT_EQ(Inner(v).PolygonPointCount(), 1);
}

TEST(PolygonManual, ZoomedMapping) {
    PolyHost h(60, 60, 4);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpPolygon);
    v.SetBrushSize(1);
    h.Click(L, 41, 43);  // image (10, 10)
    ASSERT_EQ(Inner(v).PolygonPointCount(), 1);
    EXPECT_EQ(Inner(v).PolygonPoints()[0].x, 10);
    EXPECT_EQ(Inner(v).PolygonPoints()[0].y, 10);
    h.Click(L, 161, 42);  // image (40, 10)
    h.Clear();
    h.Move(0, 162, 162);  // image (40, 40)
    EXPECT_EQ(h.Last("DispMeasurePolygonLine"), "DispMeasurePolygonLine 30 -90");
}

// ---- arcs ----

TEST(ArcTool, WorkedCircleAndEvents) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetBrushSize(1);
    v.SetAllowAntialiasing(false);
    h.Click(L, 0, 0);
    EXPECT_EQ(h.Names(), "DispPointOfClick");
    EXPECT_TRUE(v.ArcInProgress());
    h.Clear();
    h.Click(L, 100, 0);
    EXPECT_EQ(h.Names(), "DispPointOfClick");
    h.Clear();
    h.Press(L, 50, 50);
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureArc");
    EXPECT_EQ(h.Last("DispMeasureArc"), "DispMeasureArc 0 0 100 0 50 0 50");
    EXPECT_EQ(Inner(v).ArcCircle().StartX, 0);
    EXPECT_EQ(Inner(v).ArcCircle().EndX, 100);
    h.Release(L, 50, 50);
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureArc,NotifyToPrepareUndo");
    EXPECT_FALSE(v.ArcInProgress());
    // the lower half of the circle round (50, 0), radius 50
    EXPECT_TRUE(h.PaintedNear(50, 50, 1));
    EXPECT_TRUE(h.PaintedNear(85, 35, 1));
    EXPECT_TRUE(h.PaintedNear(15, 35, 1));
    EXPECT_FALSE(h.PaintedNear(50, 25, 5));
}

namespace {

// The arc through three points on a white image; pixels near the circle on the through-point's
// side are painted, those on the far side are not.
struct ArcCase {
    const char* what;
    GeoPoint a, b, through;
    GeoPoint onArc[2];   // points of the arc itself
    GeoPoint offArc[2];  // points of the circle on the other side
};

const ArcCase kArcCases[] = {
    // a diameter: the half that holds the through-point
    {"diameter, below", {20, 100}, {180, 100}, {100, 180}, {{100, 180}, {157, 157}}, {{100, 20}, {43, 43}}},
    {"diameter, above", {20, 100}, {180, 100}, {100, 20}, {{100, 20}, {43, 43}}, {{100, 180}, {157, 157}}},
    {"vertical diameter, right", {100, 20}, {100, 180}, {180, 100}, {{180, 100}, {157, 43}}, {{20, 100}, {43, 157}}},
    {"vertical diameter, left", {100, 180}, {100, 20}, {20, 100}, {{20, 100}, {43, 157}}, {{180, 100}, {157, 43}}},
    // the short arc below a chord, the long arc round the top
    {"oblique diameter", {40, 60}, {160, 140}, {160, 60}, {{160, 60}, {140, 40}}, {{40, 140}, {60, 160}}},
    {"short arc", {40, 100}, {160, 100}, {100, 120}, {{100, 120}, {70, 115}}, {{20, 80}, {180, 80}}},
    {"long arc", {60, 130}, {140, 130}, {100, 40}, {{100, 40}, {154, 94}}, {{100, 148}, {80, 145}}},
    {"long arc, ends swapped", {140, 130}, {60, 130}, {100, 40}, {{100, 40}, {46, 94}}, {{100, 148}, {120, 145}}},
};

}  // namespace

TEST(ArcTool, ThroughThreePointsPlainAndAntialiased) {
    for (const int aa : {0, 1}) {
        for (const ArcCase& c : kArcCases) {
            for (const int32_t w : {1, 3, 6}) {
                PolyHost h(200, 200);
                ucViewport& v = h.Viewport;
                v.SetCanvasOp(CanvasOpArc);
                v.SetBrushSize(w);
                v.SetAllowAntialiasing(aa != 0);
                v.SetArcAntialiasing(aa != 0);
                h.Click(L, float(c.a.x), float(c.a.y));
                h.Click(L, float(c.b.x), float(c.b.y));
                h.Clear();
                h.Click(L, float(c.through.x), float(c.through.y));
                const std::string what = std::string(c.what) + (aa ? " aa" : " plain") + " w " + std::to_string(w);
                EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureArc,NotifyToPrepareUndo") << what;
                for (const GeoPoint& p : c.onArc) EXPECT_TRUE(h.PaintedNear(p.x, p.y, 2)) << what << " " << p.x << "," << p.y;
                for (const GeoPoint& p : c.offArc)
                    EXPECT_FALSE(h.PaintedNear(p.x, p.y, 3)) << what << " " << p.x << "," << p.y;
            }
        }
    }
}

TEST(ArcTool, DraggingTheThroughPointFlipsTheSide) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetAllowAntialiasing(false);
    h.Click(L, 40, 100);
    h.Click(L, 160, 100);
    h.Press(L, 100, 130);
    EXPECT_EQ(Inner(v).ArcCircle().CenterY < 100, true);
    h.Clear();
    h.Move(L, 100, 70);  // across the chord
    EXPECT_EQ(h.Names(), "DispMeasureArc");
    EXPECT_GT(Inner(v).ArcCircle().CenterY, 100);
    h.Move(L, 100, 100);  // onto the chord's line: no circle, the last preview stays
    EXPECT_EQ(h.Names(), "DispMeasureArc");
    h.Move(L, 100, 60);
    h.Release(L, 100, 60);
    EXPECT_TRUE(h.PaintedNear(100, 60, 2));
    EXPECT_FALSE(h.PaintedNear(100, 130, 3));
}

TEST(ArcTool, NoCircleNoDrawing) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    h.Click(L, 40, 100);
    h.Click(L, 160, 100);
    // a third click on the chord's line or on an end point: nothing
    for (const GeoPoint p : {GeoPoint{100, 100}, GeoPoint{40, 100}, GeoPoint{160, 100}}) {
        h.Clear();
        h.Click(L, float(p.x), float(p.y));
        EXPECT_EQ(h.Names(), "DispPointOfClick") << p.x;
        EXPECT_TRUE(v.ArcInProgress()) << p.x;
        EXPECT_EQ(Inner(v).ArcPointCount(), 2) << p.x;
    }
    EXPECT_EQ(h.PaintedCount(), 0);
    // the next press tries again
    h.Clear();
    h.Click(L, 100, 140);
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureArc,NotifyToPrepareUndo");
    // dragged onto the chord and released there: nothing drawn, nothing raised
    h.FillImage(kWhite);
    h.Click(L, 40, 100);
    h.Click(L, 160, 100);
    h.Press(L, 100, 140);
    h.Clear();
    h.Release(L, 100, 100);
    EXPECT_EQ(h.Names(), "");
    EXPECT_FALSE(v.ArcInProgress());
    EXPECT_EQ(h.PaintedCount(), 0);
}

TEST(ArcTool, RightReleaseAbandons) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    h.Click(L, 40, 100);
    h.Click(L, 160, 100);
    h.Press(L, 100, 140);
    h.Clear();
    h.Release(R, 100, 140);
    EXPECT_EQ(h.Names(), "");
    EXPECT_FALSE(v.ArcInProgress());
    EXPECT_FALSE(Inner(v).ArcDragging());
    EXPECT_EQ(h.PaintedCount(), 0);
    // a lone right press only clears the surface
    h.Click(L, 40, 100);
    h.Clear();
    h.Press(R, 50, 50);
    EXPECT_EQ(h.Names(), "");
    EXPECT_EQ(Inner(v).ArcPointCount(), 1);
    // the host's own abort
    v.ArcAbort();
    EXPECT_EQ(Inner(v).ArcPointCount(), 0);
}

TEST(ArcTool, MeasuresInCanvasPixelsWhenZoomed) {
    PolyHost h(100, 100, 2);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetAllowAntialiasing(false);
    h.Click(L, 20, 100);
    h.Click(L, 180, 100);
    h.Clear();
    h.Press(L, 100, 180);
    EXPECT_EQ(h.Last("DispMeasureArc"), "DispMeasureArc 20 100 180 100 100 100 80");
    h.Release(L, 100, 180);
    // image circle round (50, 50), radius 40, lower half
    EXPECT_TRUE(h.PaintedNear(50, 90, 1));
    EXPECT_FALSE(h.PaintedNear(50, 10, 3));
}

TEST(ArcTool, ThreeClicksInOnePixelAtHighZoom) {
    PolyHost h(20, 20, 16);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetAllowAntialiasing(false);
    h.Click(L, 160, 160);
    h.Click(L, 170, 160);
    h.Clear();
    h.Click(L, 165, 170);
    // a circle in canvas pixels, none in image pixels: nothing drawn, so no undo step
    EXPECT_EQ(h.Names(), "DispPointOfClick,DispMeasureArc");
    EXPECT_EQ(h.PaintedCount(), 0);
}

TEST(ArcTool, WideAndWhitePlainArcs) {
    // a wide pen reaches past the old fixed margin; none of it is cut off
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetAllowAntialiasing(false);
    v.SetBrushSize(40);
    h.Click(L, 40, 100);
    h.Click(L, 160, 100);
    h.Click(L, 100, 160);  // circle round (100, 100), radius 60
    EXPECT_TRUE(h.Painted(100, 160 + 18));  // outside the box plus 10
    EXPECT_TRUE(h.Painted(100, 160 - 18));
    EXPECT_FALSE(h.Painted(100, 160 + 23));
    // a white arc on black
    PolyHost g(200, 200);
    g.FillImage(0);
    g.Viewport.SetCanvasOp(CanvasOpArc);
    g.Viewport.SetAllowAntialiasing(false);
    g.Viewport.SetColorToUse(kWhite);
    g.Viewport.SetBrushSize(3);
    g.Click(L, 40, 100);
    g.Click(L, 160, 100);
    g.Click(L, 100, 160);
    EXPECT_EQ(g.At(100, 160), kWhite);
    EXPECT_EQ(g.At(100, 100), 0u);
    EXPECT_EQ(g.At(100, 40), 0u);
}

TEST(ArcTool, AntialiasedRings) {
    struct Case {
        int32_t brush;
        int first, last;  // ring radii drawn, from the circle of radius 50
    };
    for (const Case c : {Case{1, 51, 51}, Case{2, 51, 52}, Case{3, 49, 51}, Case{4, 48, 51}, Case{7, 47, 53}}) {
        PolyHost h(200, 200);
        ucViewport& v = h.Viewport;
        v.SetCanvasOp(CanvasOpArc);
        v.SetArcAntialiasing(true);
        v.SetBrushSize(c.brush);
        h.Click(L, 50, 100);
        h.Click(L, 150, 100);
        h.Click(L, 100, 150);  // centre (100, 100), radius 50
        // straight below the centre the rings cover the rows first..last, each ring a pixel
        for (int r = c.first; r <= c.last; ++r) EXPECT_TRUE(h.Painted(100, 100 + r)) << c.brush << " " << r;
        EXPECT_FALSE(h.Painted(100, 100 + c.first - 2)) << c.brush;
        EXPECT_FALSE(h.Painted(100, 100 + c.last + 2)) << c.brush;
        EXPECT_FALSE(h.PaintedNear(100, 50, 3)) << c.brush;
    }
}

TEST(ArcTool, RoundCapsAndChord) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    v.SetArcAntialiasing(true);
    v.SetArcAARoundCap(true);
    v.SetBrushSize(9);
    h.Click(L, 50, 100);
    h.Click(L, 150, 100);
    h.Click(L, 100, 150);
    // the caps round off the ends above the chord's line
    EXPECT_TRUE(h.Painted(50, 97));
    EXPECT_TRUE(h.Painted(150, 97));
    EXPECT_FALSE(h.Painted(100, 100));
    // Shift adds the chord, antialiased with AllowAntialiasing even when the arc is plain
    PolyHost g(200, 200);
    g.Viewport.SetCanvasOp(CanvasOpArc);
    g.Viewport.SetBrushSize(1);
    g.Viewport.SetArcAntialiasing(false);
    g.Click(L, 50, 100);
    g.Click(L, 150, 100);
    g.Click(L, 100, 150, forms::vbShiftMask);
    EXPECT_TRUE(g.Painted(100, 100));
    EXPECT_TRUE(g.Painted(100, 101));  // the end moved one pixel right and down: slightly sloped
    EXPECT_TRUE(g.PaintedNear(100, 150, 1));
}

TEST(ArcTool, AbortOnViewChanges) {
    PolyHost h(200, 200);
    ucViewport& v = h.Viewport;
    v.SetCanvasOp(CanvasOpArc);
    h.Click(L, 50, 100);
    h.Click(L, 150, 100);
    bool aborted = false;
    Inner(v).AbortShapesInProgress(aborted);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(v.ArcInProgress());
    h.Clear();
    h.Click(L, 100, 150);  // a fresh first point
    EXPECT_EQ(h.Names(), "DispPointOfClick");
    EXPECT_EQ(Inner(v).ArcPointCount(), 1);
}

}  // namespace test_tools_polygon
