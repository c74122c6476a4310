// The black-and-white dithers: worked values, a plain model of each rule, the index table in
// BMP layout read back by our BMP reader and by ImageMagick, events and refusals.
#include "pal_test_util.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <algorithm>
#include <functional>
#include <random>

namespace test_dither_bw {

using paltest::EventLog;
using paltest::FourthAt;
using paltest::MakeImage;
using paltest::PalTest;
using paltest::PixelAt;
using paltest::RGB;

namespace {

class DitherBW : public PalTest {};

enum class Kind { Stucki, FloydSteinberg, Burke, Ordered };
const Kind kDiffusion[] = {Kind::Stucki, Kind::FloydSteinberg, Kind::Burke};
const Kind kAll[] = {Kind::Stucki, Kind::FloydSteinberg, Kind::Burke, Kind::Ordered};

const char* Name(Kind k) {
    switch (k) {
        case Kind::Stucki: return "Stucki";
        case Kind::FloydSteinberg: return "FloydSteinberg";
        case Kind::Burke: return "Burke";
        default: return "Ordered";
    }
}

bool RunDither(clsPalDither& d, Kind k, clsDIB& img, int32_t weight) {
    switch (k) {
        case Kind::Stucki: return d.DitherToBW_Stucki(img, weight);
        case Kind::FloydSteinberg: return d.DitherToBW_FloydSteinberg(img, weight);
        case Kind::Burke: return d.DitherToBW_Burke(img, weight);
        default: return d.DitherToBW_Ordered(img);
    }
}

RGB Grey(int g) { return RGB{uint8_t(g), uint8_t(g), uint8_t(g)}; }
const RGB kWhite = Grey(255), kBlackPx = Grey(0);

// ---- a plain model, written from the rules with whole-image error planes and explicit tests ----

struct Share {
    int dx, dy, weight;
};

std::vector<uint8_t> ModelDither(Kind k, int w, int h, const std::vector<RGB>& px, int weight) {
    std::vector<uint8_t> out(size_t(w) * h);
    auto grey = [&](int i) { return (px[size_t(i)].r + px[size_t(i)].g + px[size_t(i)].b) / 3; };
    if (k == Kind::Ordered) {
        const int m[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = (grey(y * w + x) / 16 + 1 < m[y % 4][x % 4]) ? 0 : 255;
        return out;
    }
    std::vector<Share> kernel;
    int divisor = 0;
    if (k == Kind::Stucki) {
        divisor = 42;
        kernel = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                  {2, 1, 2}, {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}};
    } else if (k == Kind::FloydSteinberg) {
        divisor = 16;
        kernel = {{1, 0, 6}, {-1, 1, 2}, {0, 1, 4}, {1, 1, 0}};
    } else {
        divisor = 32;
        kernel = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
    }
    long long sum = 0;
    for (int i = 0; i < w * h; ++i) sum += grey(i);
    const int threshold = int(sum / (long long)(w * h));
    std::vector<int> err(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = grey(y * w + x) + err[size_t(y) * w + x] * 10 / weight;
            v = std::clamp(v, 0, 255);
            const int o = v < threshold ? 0 : 255;
            out[size_t(y) * w + x] = uint8_t(o);
            const int e = v - o;
            for (const Share& s : kernel) {
                const int tx = x + s.dx, ty = y + s.dy;
                bool takes;
                if (k == Kind::Stucki)
                    takes = ty <= h - 2 && (s.dx > 0 ? tx <= w - 2 : tx >= 0);
                else
                    takes = tx >= 0 && tx <= w - 1 && ty <= h - 1;
                if (takes) err[size_t(ty) * w + tx] += s.weight * e / divisor;
            }
        }
    return out;
}

std::vector<RGB> RandomGreys(int n, std::mt19937& rng, int lo = 0, int hi = 255) {
    std::vector<RGB> v;
    for (int i = 0; i < n; ++i) {
        // Some pixels coloured, so that the grey level is the integer mean of three components.
        if (rng() % 3 == 0)
            v.push_back(RGB{uint8_t(lo + rng() % (hi - lo + 1)), uint8_t(lo + rng() % (hi - lo + 1)),
                            uint8_t(lo + rng() % (hi - lo + 1))});
        else
            v.push_back(Grey(int(lo + rng() % (hi - lo + 1))));
    }
    return v;
}

// The pixels after a dither, one output level per pixel (memory order); 1 for anything that is
// neither black nor white.
std::vector<uint8_t> Levels(const clsDIB& img) {
    std::vector<uint8_t> v;
    for (int y = 0; y < img.DIBHeight(); ++y)
        for (int x = 0; x < img.DIBWidth(); ++x) {
            RGB c = PixelAt(img, x, y);
            v.push_back(c == kWhite ? 255 : c == kBlackPx ? 0 : 1);
        }
    return v;
}

bool TableBit(const ByteArray2D& t, int x, int row) { return (t(x / 8, row) >> (7 - x % 8)) & 1; }

std::string Show(const std::vector<uint8_t>& v, int w) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        s += v[i] == 255 ? 'o' : v[i] == 0 ? '#' : '?';
        if ((i + 1) % size_t(w) == 0) s += '\n';
    }
    return s;
}

// The output pixel and its table bit agree everywhere; padding bits and bytes stay 0.
void ExpectTableMatchesPixels(const clsDIB& img, const ByteArray2D& t, const std::string& what) {
    const int w = img.DIBWidth(), h = img.DIBHeight();
    ASSERT_EQ(t.width, (w + 31) / 32 * 4) << what;
    ASSERT_EQ(t.height, h) << what;
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) ASSERT_EQ(TableBit(t, x, row), PixelAt(img, x, row) == kWhite) << what << " " << x << "," << row;
        for (int x = w; x < t.width * 8; ++x) ASSERT_FALSE(TableBit(t, x, row)) << what << " padding " << x;
    }
}

// ---- worked values ----

TEST_F(DitherBW, OneRowWorkedValues) {
    // Greys 100, 110, 150: threshold 360 \ 3 = 120. One row is the last row, so Stucki passes
    // nothing on, not even to the right; the other two pass shares to the right only.
    struct Case {
        Kind kind;
        int weight;
        std::vector<uint8_t> expect;
    } cases[] = {
        // 100 black, e 100, 6/16 -> 37: 147 white, e -108 -> -40: 110 black
        {Kind::FloydSteinberg, 10, {0, 255, 0}},
        // 37 x 10 \ 15 = 24: 134 white, e -121 -> -45 -> -30: 120 white
        {Kind::FloydSteinberg, 15, {0, 255, 255}},
        // 8/32 -> 25: 135 white, e -120; pixel 2 takes 4/32 of 100 = 12 and 8/32 of -120 = -30: 132
        {Kind::Burke, 10, {0, 255, 255}},
        // 110 would be 129 and white with the 8/42 share of pixel 0
        {Kind::Stucki, 10, {0, 0, 255}},
        {Kind::Stucki, 1, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 3, 1, {Grey(100), Grey(110), Grey(150)}));
        clsPalDither d;
        ASSERT_TRUE(RunDither(d, c.kind, img, c.weight));
        EXPECT_EQ(Levels(img), c.expect) << Name(c.kind) << " " << c.weight;
    }
}

TEST_F(DitherBW, GreyLevelIsTheIntegerMeanOfTheComponents) {
    // (10, 20, 32) has grey 20 (62 \ 3); with greys 20 and 22 beside it the threshold is 20
    // and all three are white. A rounded mean (21) would make the threshold 21 and the middle
    // pixel black. One row: Stucki passes nothing on.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 3, 1, {RGB{10, 20, 32}, Grey(20), Grey(22)}));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToBW_Stucki(img, 10));
    EXPECT_EQ(Levels(img), (std::vector<uint8_t>{255, 255, 255}));
}

TEST_F(DitherBW, OneGreyLevel) {
    // The threshold is g: the first pixel is white and its negative error pushes later pixels
    // toward black.
    for (Kind k : kDiffusion)
        for (int g : {1, 77, 128, 200, 254}) {
            const int w = 7, h = 5;
            clsDIB img;
            ASSERT_TRUE(MakeImage(img, w, h, std::vector<RGB>(size_t(w) * h, Grey(g))));
            clsPalDither d;
            ASSERT_TRUE(RunDither(d, k, img, 15));
            std::vector<uint8_t> got = Levels(img);
            EXPECT_EQ(got[0], 255) << Name(k) << " " << g;
            // Pixel 1 takes a share of g - 255 (too small to count at 254).
            if (g <= 200) {
                EXPECT_EQ(got[1], 0) << Name(k) << " " << g;
            }
            std::vector<RGB> px(size_t(w) * h, Grey(g));
            EXPECT_EQ(got, ModelDither(k, w, h, px, 15)) << Name(k) << " " << g << "\n" << Show(got, w);
        }
}

TEST_F(DitherBW, WhiteStaysWhiteAndOrderedBlackKeepsOnePixelPerBlock) {
    for (Kind k : kAll) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 9, 6, std::vector<RGB>(54, kWhite), false, 0x77));
        clsPalDither d;
        ASSERT_TRUE(RunDither(d, k, img, 15));
        EXPECT_EQ(Levels(img), std::vector<uint8_t>(54, 255)) << Name(k);
        EXPECT_EQ(FourthAt(img, 4, 3), 0x77) << Name(k);  // the fourth byte stays
    }
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 9, 6, std::vector<RGB>(54, kBlackPx)));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToBW_Ordered(img));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(PixelAt(img, x, y), (x % 4 == 0 && y % 4 == 0) ? kWhite : kBlackPx) << x << "," << y;
}

TEST_F(DitherBW, OrderedMatrixByLevel) {
    // Level (grey \ 16) + 1 against each matrix entry: grey 16 x (T - 1) is level T (white),
    // 16 x (T - 1) - 1 is level T - 1 (black).
    const int m[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
    for (int delta : {0, -1}) {
        std::vector<RGB> px;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) px.push_back(Grey(std::max(0, 16 * (m[y % 4][x % 4] - 1) + delta)));
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 8, 8, px));
        clsPalDither d;
        ASSERT_TRUE(d.DitherToBW_Ordered(img));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Entry 1 has no grey below it: black (0) is level 1 and stays white.
                bool white = delta == 0 || m[y % 4][x % 4] == 1;
                EXPECT_EQ(PixelAt(img, x, y), white ? kWhite : kBlackPx) << x << "," << y << " " << delta;
            }
    }
}

// Output of Stucki on an image whose pixels are given in memory order.
std::vector<uint8_t> StuckiOf(int w, int h, const std::vector<RGB>& px) {
    clsDIB img;
    if (!MakeImage(img, w, h, px)) return {};
    clsPalDither d;
    if (!d.DitherToBW_Stucki(img, 10)) return {};
    return Levels(img);
}

TEST_F(DitherBW, StuckiLastColumnTakesOnlyFromStraightAbove) {
    // Shares to the right stop at column width - 2 and nothing reaches the last row, so the
    // last column depends only on its own pixels and the threshold, and the last row is
    // thresholded as it stands. Shuffling the other pixels keeps the mean and so the threshold.
    std::mt19937 rng(3);
    for (int trial = 0; trial < 40; ++trial) {
        const int w = 2 + trial % 5, h = 1 + int(rng() % 6);
        std::vector<RGB> px = RandomGreys(w * h, rng);
        std::vector<uint8_t> got = StuckiOf(w, h, px);
        ASSERT_EQ(got, ModelDither(Kind::Stucki, w, h, px, 10)) << trial;
        long long sum = 0;
        for (const RGB& c : px) sum += (c.r + c.g + c.b) / 3;
        const int threshold = int(sum / (w * h));
        for (int x = 0; x < w; ++x) {
            const RGB& c = px[size_t(h - 1) * w + x];
            EXPECT_EQ(got[size_t(h - 1) * w + x], (c.r + c.g + c.b) / 3 < threshold ? 0 : 255) << trial << " " << x;
        }
        std::vector<RGB> shuffled = px;
        std::vector<size_t> others;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x + 1 < w; ++x) others.push_back(size_t(y) * w + x);
        for (size_t i = others.size(); i > 1; --i) std::swap(shuffled[others[i - 1]], shuffled[others[rng() % i]]);
        std::vector<uint8_t> got2 = StuckiOf(w, h, shuffled);
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(got2[size_t(y) * w + w - 1], got[size_t(y) * w + w - 1]) << trial << " row " << y;
    }
}

TEST_F(DitherBW, StuckiWorkedColumn) {
    // 2 x 3, greys in memory rows (0, 180), (0, 150), (0, 66): threshold 396 \ 6 = 66.
    // (1, 0): 180 white, e -75: 4/42 -> -7 to (0, 1), 8/42 -> -14 to (1, 1); nothing to the
    // right or to the last row. (0, 1): 0 - 7 clamps to 0, black, e 0. (1, 1): 136 white.
    // (1, 2): 66 as it stands, white; it would be 66 - 7 - 22 and black if the last row took
    // the shares straight down.
    std::vector<RGB> px = {Grey(0), Grey(180), Grey(0), Grey(150), Grey(0), Grey(66)};
    EXPECT_EQ(StuckiOf(2, 3, px), (std::vector<uint8_t>{0, 255, 0, 255, 0, 255}));
}

TEST_F(DitherBW, WeightScalesTheReceivedError) {
    // Greys 60, 98, 202: threshold 120. Pixel 0 is black with e 60, and Floyd-Steinberg gives
    // pixel 1 6/16 of it, 22, times 10 \ weight: pixel 1 is white when that reaches 22.
    struct Case {
        int weight;
        int received;
    } cases[] = {{10, 22}, {15, 14}, {20, 11}, {5, 44}, {-10, -22}, {1000, 0}};
    for (const Case& c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 3, 1, {Grey(60), Grey(98), Grey(202)}));
        clsPalDither d;
        ASSERT_TRUE(d.DitherToBW_FloydSteinberg(img, c.weight));
        EXPECT_EQ(Levels(img)[1], 98 + c.received >= 120 ? 255 : 0) << c.weight;
        std::vector<RGB> px = {Grey(60), Grey(98), Grey(202)};
        EXPECT_EQ(Levels(img), ModelDither(Kind::FloydSteinberg, 3, 1, px, c.weight)) << c.weight;
    }
}

// ---- the model on random images ----

TEST_F(DitherBW, MatchesTheModelOnRandomImages) {
    std::mt19937 rng(11);
    const int sizes[][2] = {{1, 1}, {1, 2}, {2, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {2, 9}, {3, 5},
                            {5, 3}, {8, 8}, {9, 4}, {17, 6}, {31, 3}, {33, 11}, {40, 25}};
    for (auto [w, h] : sizes)
        for (Kind k : kAll)
            for (int weight : {10, 15, 7, 40, -15}) {
                if (k == Kind::Ordered && weight != 10) continue;
                for (auto [lo, hi] : {std::pair{0, 255}, std::pair{100, 160}, std::pair{200, 255}}) {
                    std::vector<RGB> px = RandomGreys(w * h, rng, lo, hi);
                    for (bool topDown : {false, true}) {
                        clsDIB img;
                        ASSERT_TRUE(MakeImage(img, w, h, px, topDown, uint8_t(rng())));
                        clsPalDither d;
                        ASSERT_TRUE(RunDither(d, k, img, weight));
                        std::vector<uint8_t> got = Levels(img);
                        // The walk follows memory rows whatever the row order of the bitmap.
                        ASSERT_EQ(got, ModelDither(k, w, h, px, weight))
                            << Name(k) << " " << w << "x" << h << " weight " << weight << "\n" << Show(got, w);
                        ExpectTableMatchesPixels(img, d.TablePaletteEntryIndices(), Name(k));
                    }
                }
            }
}

TEST_F(DitherBW, FourthBytesStay) {
    std::mt19937 rng(5);
    for (Kind k : kAll) {
        std::vector<RGB> px = RandomGreys(60, rng);
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 10, 6, px));
        for (int i = 0; i < 60; ++i) img.DIBBitsPtr()[i * 4 + 3] = uint8_t(i * 3);
        clsPalDither d;
        ASSERT_TRUE(RunDither(d, k, img, 15));
        for (int i = 0; i < 60; ++i) ASSERT_EQ(img.DIBBitsPtr()[i * 4 + 3], uint8_t(i * 3)) << Name(k) << " " << i;
    }
}

// ---- the table in BMP layout, read back ----

TEST_F(DitherBW, TableIsAOneBitBmpReadBackByOurReaderAndImageMagick) {
    imaging_test::TempDir dir;
    std::mt19937 rng(21);
    for (Kind k : kAll)
        for (auto [w, h] : {std::pair{13, 7}, std::pair{32, 3}, std::pair{1, 5}, std::pair{41, 9}}) {
            std::vector<RGB> px = RandomGreys(w * h, rng);
            clsDIB img;
            ASSERT_TRUE(MakeImage(img, w, h, px));  // bottom-up: table row 0 is the bottom row
            clsPalDither d;
            ASSERT_TRUE(RunDither(d, k, img, 15));
            ByteArray2D t = d.TablePaletteEntryIndices();
            clsPal pal;
            pal.CreatePalette2();
            const std::string path = dir / (std::string(Name(k)) + std::to_string(w) + ".bmp");
            ASSERT_TRUE(img.Save_DIB_To_File_Paletted(path, img, pal, d, 1));

            // Our reader, rows as in the file: memory row r is table row r.
            clsDIB back;
            ASSERT_TRUE(back.CreateDIBFromFile(path, false)) << path;
            ASSERT_EQ(back.DIBbpp(), 1);
            ASSERT_EQ(back.DIBWidth(), w);
            ASSERT_EQ(back.DIBHeight(), h);
            std::vector<uint8_t> colours(8, 0xAA);
            back.GetDIBPalette(colours);
            EXPECT_EQ(colours, (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0})) << Name(k);
            ASSERT_EQ(back.BytesPerScanline(), t.width);
            for (int row = 0; row < h; ++row)
                for (int x = 0; x < w; ++x) {
                    const uint8_t byte = back.DIBBitsPtr()[size_t(row) * size_t(t.width) + size_t(x / 8)];
                    ASSERT_EQ(bool((byte >> (7 - x % 8)) & 1), PixelAt(img, x, row) == kWhite)
                        << Name(k) << " " << x << "," << row;
                }

            // ImageMagick: top row first, so picture row r is memory row h - 1 - r.
            std::vector<uint8_t> rgba = imaging_test::MagickRGBA(path);
            ASSERT_EQ(rgba.size(), size_t(w) * h * 4) << path;
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = &rgba[(size_t(r) * w + x) * 4];
                    const RGB c{p[0], p[1], p[2]};
                    ASSERT_EQ(c, PixelAt(img, x, h - 1 - r)) << Name(k) << " " << x << "," << r;
                }
        }
}

// ---- events ----

struct Sequence {
    std::vector<int> v;  // percents, -1 for ProgressEnd
    explicit Sequence(clsPalDither& d) {
        d.Progress.Connect([this](int32_t p) { v.push_back(p); });
        d.ProgressEnd.Connect([this] { v.push_back(-1); });
    }
};

TEST_F(DitherBW, Events) {
    // 5 rows: 0, 25, 50, 75, 100 per pass; 3 rows: 0, 50, 100; 9 rows: 12.5 -> 12, 37.5 -> 38.
    const std::vector<int> five = {0, 25, 50, 75, 100};
    auto concat = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> r;
        for (auto& p : parts) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    struct Case {
        Kind kind;
        int h;
        std::vector<int> expect;
    } cases[] = {
        {Kind::Stucki, 5, concat({five, five, {-1}})},
        {Kind::FloydSteinberg, 5, concat({five, {-1}, five, {-1}})},
        {Kind::Burke, 5, concat({five, {-1}, five, {-1}})},
        {Kind::Ordered, 5, concat({five, {-1}})},
        {Kind::Stucki, 1, {-1}},
        {Kind::FloydSteinberg, 1, {-1, -1}},
        {Kind::Burke, 1, {-1, -1}},
        {Kind::Ordered, 1, {-1}},
        {Kind::Ordered, 9, {0, 12, 25, 38, 50, 62, 75, 88, 100, -1}},
    };
    for (const Case& c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 3, c.h, std::vector<RGB>(size_t(3) * c.h, Grey(90))));
        clsPalDither d;
        Sequence s(d);
        ASSERT_TRUE(RunDither(d, c.kind, img, 15));
        EXPECT_EQ(s.v, c.expect) << Name(c.kind) << " " << c.h;
    }
}

// ---- refusals ----

TEST_F(DitherBW, RefusalsChangeNothing) {
    for (Kind k : kAll) {
        clsPalDither d;
        Sequence s(d);
        clsDIB none;
        EXPECT_FALSE(RunDither(d, k, none, 15)) << Name(k);

        // An 8-bit bitmap has no 32-bit pixel view.
        clsDIB eight;
        ASSERT_TRUE(eight.CreateBlankDIB(5, 4, 8));
        std::vector<uint8_t> before(eight.DIBBitsPtr(), eight.DIBBitsPtr() + eight.DIBSize());
        EXPECT_FALSE(RunDither(d, k, eight, 15)) << Name(k);
        EXPECT_EQ(std::vector<uint8_t>(eight.DIBBitsPtr(), eight.DIBBitsPtr() + eight.DIBSize()), before);
        EXPECT_TRUE(s.v.empty()) << Name(k);
    }
    for (Kind k : kDiffusion) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 3, 3, std::vector<RGB>(9, Grey(90))));
        clsPalDither d;
        Sequence s(d);
        EXPECT_FALSE(RunDither(d, k, img, 0)) << Name(k);  // the weight divides
        EXPECT_EQ(Levels(img), std::vector<uint8_t>(9, 1));
        EXPECT_TRUE(s.v.empty());
        EXPECT_FALSE(d.TablePaletteEntryIndices().Allocated());
    }
}

TEST_F(DitherBW, ANewDitherReplacesTheTable) {
    clsDIB a, b;
    ASSERT_TRUE(MakeImage(a, 40, 2, std::vector<RGB>(80, kWhite)));
    ASSERT_TRUE(MakeImage(b, 3, 1, {Grey(0), Grey(0), Grey(0)}));
    clsPalDither d;
    ASSERT_TRUE(d.DitherToBW_Ordered(a));
    ASSERT_EQ(d.TablePaletteEntryIndices().width, 8);
    ASSERT_TRUE(d.DitherToBW_Stucki(b, 10));
    ByteArray2D t = d.TablePaletteEntryIndices();
    ASSERT_EQ(t.width, 4);
    ASSERT_EQ(t.height, 1);
    // Grey 0 everywhere: threshold 0, so 0 is not below it and all three are white.
    EXPECT_EQ(t(0, 0), 0xE0);
    d.ClearUp();
    EXPECT_FALSE(d.TablePaletteEntryIndices().Allocated());
}

// ---- the wide grey sum ----

TEST_F(DitherBW, GreySumOfALargeLightImageDoesNotOverflow) {
    // 3,000 x 3,000 white with the first memory row at grey 128: the sum is 2,294,619,000, past
    // 32 bits. The threshold is 254; a wrapped sum would give a negative threshold and an
    // all-white first row.
    const int w = 3000, h = 3000;
    for (Kind k : kDiffusion) {
        clsDIB img;
        ASSERT_TRUE(img.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true));
        uint32_t* bits = reinterpret_cast<uint32_t*>(img.DIBBitsPtr());
        for (int x = 0; x < w; ++x) bits[x] = 0x808080;
        clsPalDither d;
        ASSERT_TRUE(RunDither(d, k, img, 15));
        EXPECT_EQ(PixelAt(img, 0, 0), kBlackPx) << Name(k);
        int black = 0;
        for (int x = 0; x < w; ++x) black += PixelAt(img, x, 0) == kBlackPx;
        EXPECT_GT(black, w / 4) << Name(k);
        EXPECT_EQ(PixelAt(img, w - 1, h - 1), kWhite) << Name(k);
    }
}

}  // namespace

}  // namespace test_dither_bw
