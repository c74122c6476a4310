// Palettes: the built-in ones, nearest colours, the optimal palette of 256 and its progress.
#include "pal_test_util.h"

#include <algorithm>
#include <random>
#include <set>

namespace test_clsPal {

using namespace paltest;

namespace {

class Pal : public PalTest {};

// ---- blank palette and fixed palettes ----

TEST_F(Pal, NewObjectIsEmpty) {
    clsPal p;
    EXPECT_EQ(p.MaxCount(), 0);
    EXPECT_EQ(p.PALhPal(), 0);
    EXPECT_EQ(p.PalettePtr(), nullptr);
    EXPECT_EQ(p.AllocatedEntries(), 0);
    EXPECT_FALSE(p.IsGreyScale());
}

TEST_F(Pal, CreateBlankPaletteClampsCount) {
    struct { int in, count; } cases[] = {{1, 2}, {1000, 256}, {0, 2}, {-7, 2}, {2, 2}, {100, 100}, {256, 256}};
    for (auto c : cases) {
        clsPal p;
        p.CreatePalette16();
        uint8_t* ptr = p.CreateBlankPalette(c.in);
        EXPECT_EQ(p.MaxCount(), c.count) << c.in;
        EXPECT_EQ(p.PALhPal(), 0) << c.in;
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(ptr, p.PalettePtr());
        EXPECT_EQ(p.AllocatedEntries(), 256);
        EXPECT_TRUE(std::all_of(ptr, ptr + 1024, [](uint8_t b) { return b == 0; })) << c.in;
        EXPECT_EQ(p.NearestPaletteIndex(0, 0, 0), -1);
    }
}

TEST_F(Pal, CreatePalette2And16) {
    clsPal p;
    p.CreatePalette2();
    EXPECT_EQ(p.MaxCount(), 2);
    EXPECT_EQ(p.AllocatedEntries(), 2);
    EXPECT_NE(p.PALhPal(), 0);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{0, 0, 0}, {255, 255, 255}}));

    p.CreatePalette16();
    EXPECT_EQ(p.MaxCount(), 16);
    EXPECT_EQ(p.AllocatedEntries(), 16);
    EXPECT_NE(p.PALhPal(), 0);
    std::vector<RGB> expect = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
                               {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
                               {128, 128, 128}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
                               {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    EXPECT_EQ(Entries(p), expect);
    // Entries are stored blue, green, red, 0.
    const uint8_t* e = p.PalettePtr();
    EXPECT_EQ((std::vector<uint8_t>(e + 4, e + 8)), (std::vector<uint8_t>{0, 0, 128, 0}));
    EXPECT_EQ((std::vector<uint8_t>(e + 48, e + 52)), (std::vector<uint8_t>{255, 0, 0, 0}));
}

TEST_F(Pal, CreateGraysRamps) {
    struct { int in, n, step; } cases[] = {{3, 2, 255},   {-1, 2, 255},  {4, 4, 85},    {15, 4, 85},
                                           {16, 16, 17},  {100, 16, 17}, {255, 16, 17}, {256, 256, 1},
                                           {5000, 256, 1}};
    for (auto c : cases) {
        clsPal p;
        p.CreateGrays(c.in);
        ASSERT_EQ(p.MaxCount(), c.n) << c.in;
        EXPECT_EQ(p.AllocatedEntries(), 256);
        EXPECT_NE(p.PALhPal(), 0);
        for (int i = 0; i < c.n; ++i) {
            uint8_t v = uint8_t(c.step * i);
            EXPECT_EQ(Entry(p, i), (RGB{v, v, v})) << c.in << " entry " << i;
        }
        for (int i = c.n; i < 256; ++i) EXPECT_EQ(Entry(p, i), RGB{}) << c.in << " entry " << i;
        EXPECT_TRUE(p.IsGreyScale());
    }
}

TEST_F(Pal, CreateHalftoneCubes) {
    struct { int level, count; std::vector<int> values; } cases[] = {
        {0, 8, {0, 255}},
        {1, 27, {0, 128, 255}},
        {2, 64, {0, 85, 170, 255}},
        {3, 125, {0, 64, 128, 192, 255}},
        {4, 216, {0, 51, 102, 153, 204, 255}},
        {-3, 8, {0, 255}},                         // below the range: level 0
        {9, 216, {0, 51, 102, 153, 204, 255}},     // above: level 4
    };
    for (auto& c : cases) {
        clsPal p;
        p.CreateHalftone(c.level);
        ASSERT_EQ(p.MaxCount(), c.count) << c.level;
        const int n = int(c.values.size());
        for (int i = 0; i < c.count; ++i) {
            // red changes fastest, blue slowest
            RGB expect{uint8_t(c.values[i % n]), uint8_t(c.values[i / n % n]), uint8_t(c.values[i / n / n])};
            ASSERT_EQ(Entry(p, i), expect) << "level " << c.level << " entry " << i;
        }
        for (int i = c.count; i < 256; ++i) EXPECT_EQ(Entry(p, i), RGB{}) << c.level << " entry " << i;
    }
    clsPal p;
    p.CreateHalftone(2);
    EXPECT_EQ(Entry(p, 0), (RGB{0, 0, 0}));
    EXPECT_EQ(Entry(p, 1), (RGB{85, 0, 0}));
    EXPECT_EQ(Entry(p, 3), (RGB{255, 0, 0}));
    EXPECT_EQ(Entry(p, 4), (RGB{0, 85, 0}));
    EXPECT_FALSE(p.IsGreyScale());
}

TEST_F(Pal, CreateWebsafe) {
    clsPal p, h;
    p.CreateWebsafe();
    h.CreateHalftone(4);
    ASSERT_EQ(p.MaxCount(), 216);
    EXPECT_EQ(Entry(p, 0), (RGB{0, 0, 0}));
    EXPECT_EQ(Entry(p, 1), (RGB{51, 0, 0}));
    EXPECT_EQ(Entry(p, 5), (RGB{255, 0, 0}));
    EXPECT_EQ(Entry(p, 6), (RGB{0, 51, 0}));
    EXPECT_EQ(Entry(p, 215), (RGB{255, 255, 255}));
    EXPECT_EQ(Entries(p), Entries(h));  // black already leads that order
    std::set<std::tuple<int, int, int>> distinct;
    for (auto e : Entries(p)) distinct.insert({e.r, e.g, e.b});
    EXPECT_EQ(distinct.size(), 216u);
    for (int i = 216; i < 256; ++i) EXPECT_EQ(Entry(p, i), RGB{});
}

TEST_F(Pal, IsGreyScale) {
    clsPal p;
    EXPECT_FALSE(p.IsGreyScale());
    p.CreatePalette2();
    EXPECT_TRUE(p.IsGreyScale());
    p.CreatePalette16();
    EXPECT_FALSE(p.IsGreyScale());
    p.CreateGrays(16);
    EXPECT_TRUE(p.IsGreyScale());
    p.rgbG(15, 1);
    EXPECT_FALSE(p.IsGreyScale());
    p.MaxCount(15);  // the odd entry is no longer counted
    EXPECT_TRUE(p.IsGreyScale());
    p.CreateBlankPalette(5);
    EXPECT_TRUE(p.IsGreyScale());  // zeros are grey
    p.CreatePalette2();
    p.MaxCount(3);  // beyond the allocated entries: no answer but False
    EXPECT_FALSE(p.IsGreyScale());
    p.ClearUp();
    EXPECT_FALSE(p.IsGreyScale());
}

TEST_F(Pal, EntriesOutsideTheArrayAreHarmless) {
    clsPal p;
    EXPECT_EQ(p.rgbR(0), 0);
    p.rgbR(0, 9);  // no entries: ignored
    p.CreatePalette2();
    EXPECT_EQ(p.rgbR(5), 0);
    p.rgbR(5, 200);
    p.rgbG(2, 200);
    p.rgbB(255, 200);
    EXPECT_EQ(p.rgbR(5), 0);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{0, 0, 0}, {255, 255, 255}}));
    p.ClearUp();
    EXPECT_EQ(p.rgbB(0), 0);
    EXPECT_EQ(p.MaxCount(), 0);
    EXPECT_EQ(p.PALhPal(), 0);
    EXPECT_EQ(p.NearestPaletteIndex(10, 10, 10), -1);
    uint8_t r = 1, g = 2, b = 3;
    p.NearestPaletteColor(0, 0, 0, r, g, b);
    EXPECT_EQ((RGB{r, g, b}), (RGB{1, 2, 3}));
    std::vector<uint8_t> arr(8, 0xAA);
    p.GetPaletteFromPAL(arr);
    EXPECT_EQ(arr, std::vector<uint8_t>(8, 0xAA));
}

TEST_F(Pal, GetPaletteFromPAL) {
    clsPal p;
    p.CreateHalftone(4);
    std::vector<uint8_t> all(1024, 0xAA);
    p.GetPaletteFromPAL(all);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), p.PalettePtr()));
    for (int i = 0; i < 256; ++i) {
        RGB e = Entry(p, i);
        EXPECT_EQ(all[i * 4], e.b);
        EXPECT_EQ(all[i * 4 + 1], e.g);
        EXPECT_EQ(all[i * 4 + 2], e.r);
        EXPECT_EQ(all[i * 4 + 3], 0);
    }
    std::vector<uint8_t> four(16, 0xAA);
    p.GetPaletteFromPAL(four);
    EXPECT_EQ(four, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 51, 0, 0, 0, 102, 0, 0, 0, 153, 0}));

    // A 2-entry palette fills only 8 bytes of a long array.
    p.CreatePalette2();
    std::vector<uint8_t> big(1024, 0xAA);
    p.GetPaletteFromPAL(big);
    EXPECT_EQ((std::vector<uint8_t>(big.begin(), big.begin() + 8)),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    EXPECT_TRUE(std::all_of(big.begin() + 8, big.end(), [](uint8_t v) { return v == 0xAA; }));
}

TEST_F(Pal, BlankPaletteFilledByBlockCopyHasNoNearestPalette) {
    clsPal p;
    uint8_t* ptr = p.CreateBlankPalette(256);
    for (int i = 0; i < 256; ++i) ptr[i * 4 + 2] = uint8_t(i);  // red ramp
    EXPECT_EQ(Entry(p, 7), (RGB{7, 0, 0}));
    EXPECT_EQ(p.PALhPal(), 0);
    EXPECT_EQ(p.NearestPaletteIndex(7, 0, 0), -1);
}

// ---- nearest colour ----

TEST_F(Pal, NearestAnswersFromTheLastBuild) {
    clsPal p;
    p.CreatePalette16();
    int32_t h = p.PALhPal();
    p.rgbR(0, 200);
    EXPECT_EQ(p.rgbR(0), 200);
    EXPECT_EQ(p.PALhPal(), h);
    EXPECT_EQ(p.NearestPaletteIndex(0, 0, 0), 0);       // still black in the built palette
    EXPECT_EQ(p.NearestPaletteIndex(200, 0, 0), 9);     // (255,0,0) is nearer than (128,0,0)
    uint8_t r = 0, g = 0, b = 0;
    p.NearestPaletteColor(0, 0, 0, r, g, b);
    EXPECT_EQ((RGB{r, g, b}), (RGB{200, 0, 0}));        // the entry as it stands now
    p.MaxCount(2);                                      // the count alone changes nothing either
    EXPECT_EQ(p.NearestPaletteIndex(255, 255, 255), 15);
    p.CreatePalette16();
    EXPECT_NE(p.PALhPal(), 0);
    EXPECT_EQ(p.NearestPaletteIndex(200, 0, 0), 9);
    EXPECT_EQ(p.NearestPaletteIndex(150, 10, 0), 1);
}

TEST_F(Pal, NearestOnlyOverMaxCountAtBuild) {
    clsPal p;
    p.CreateGrays(4);  // 0, 85, 170, 255; entries 4.. are zeros but not part of the palette
    EXPECT_EQ(p.NearestPaletteIndex(0, 0, 0), 0);
    EXPECT_EQ(p.NearestPaletteIndex(250, 250, 250), 3);
    EXPECT_EQ(p.NearestPaletteIndex(128, 128, 128), 2);  // 170 is 42 away, 85 is 43
    EXPECT_EQ(p.NearestPaletteIndex(127, 127, 127), 1);
}

TEST_F(Pal, NearestTiesGoToTheLowestIndex) {
    struct { RGB first, second; RGB query; } cases[] = {
        {{2, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}},
        {{0, 9, 0}, {0, 7, 0}, {0, 8, 0}},
        {{0, 7, 0}, {0, 9, 0}, {0, 8, 0}},
        {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}},  // the same colour twice cannot happen, but...
    };
    for (auto& c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 2, 1, {c.first, c.second}));
        clsPal p;
        p.CreatePalette256(img);
        ASSERT_GE(p.MaxCount(), 1);
        EXPECT_EQ(p.NearestPaletteIndex(c.query.r, c.query.g, c.query.b), 0) << c.first << c.second;
    }
    // Equal distances in different components.
    clsPal p;
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 3, 1, {{0, 0, 10}, {10, 0, 0}, {0, 10, 0}}));
    p.CreatePalette256(img);
    EXPECT_EQ(p.NearestPaletteIndex(0, 0, 0), 0);
    EXPECT_EQ(p.NearestPaletteIndex(5, 5, 5), 0);
}

TEST_F(Pal, NearestMatchesAFullSearch) {
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        int n = round == 0 ? 256 : (round == 1 ? 16 : (round == 2 ? 3 : 200));
        std::vector<RGB> px;
        std::set<uint32_t> seen;
        while (int(px.size()) < n) {
            RGB c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
            if (round == 3) c.g = uint8_t(c.g & 0xF0);  // many equal greens
            if (seen.insert(c.r | c.g << 8 | c.b << 16).second) px.push_back(c);
        }
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, n, 1, px));
        clsPal p;
        p.CreatePalette256(img);
        ASSERT_EQ(p.MaxCount(), n);
        for (int q = 0; q < 20000; ++q) {
            uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng());
            if (q % 3 == 0) { r &= 0xF8; g &= 0xF8; b &= 0xF8; }  // repeats hit the cache
            int best = -1, bestD = 1 << 30;
            for (int i = 0; i < n; ++i) {
                int dr = px[i].r - r, dg = px[i].g - g, db = px[i].b - b;
                int d = dr * dr + dg * dg + db * db;
                if (d < bestD) bestD = d, best = i;
            }
            ASSERT_EQ(p.NearestPaletteIndex(r, g, b), best) << int(r) << "," << int(g) << "," << int(b);
        }
    }
}

// ---- first-come palette ----

TEST_F(Pal, CreatePalette256TakesBottomRowsFirst) {
    // Bottom-up: memory rows 0 and 1 are the two bottom picture rows, black; the rest red.
    const int w = 3, h = 5;
    std::vector<RGB> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(y < 2 ? RGB{0, 0, 0} : RGB{255, 0, 0});
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, w, h, px));
    clsPal p;
    EventLog log(p);
    p.CreatePalette256(img, 256);
    EXPECT_EQ(p.MaxCount(), 2);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{0, 0, 0}, {255, 0, 0}}));
    EXPECT_EQ(p.AllocatedEntries(), 256);
    EXPECT_NE(p.PALhPal(), 0);
    EXPECT_EQ(log.progress, (std::vector<int32_t>{0, 25, 50, 75, 100}));
    EXPECT_EQ(log.ends, 2);
}

TEST_F(Pal, CreatePalette256StopsAt256Colours) {
    // 300 distinct colours in scan order, 20 per row: the 256th is met in memory row 12.
    const int w = 20, h = 15;
    std::vector<RGB> px;
    for (int i = 0; i < w * h; ++i) px.push_back(RGB{uint8_t(i % 256), uint8_t(i / 256), uint8_t(i * 7)});
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, w, h, px));
    clsPal p;
    EventLog log(p);
    std::vector<int> ends_handle;
    p.ProgressEnd.Connect([&] { ends_handle.push_back(p.PALhPal()); });
    p.CreatePalette256(img, 256);
    ASSERT_EQ(p.MaxCount(), 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(p, i), px[i]) << i;
    ASSERT_EQ(log.progress.size(), 12u);  // rows 0..11; row 12 raises none
    for (int y = 0; y < 12; ++y) EXPECT_EQ(log.progress[y], int(basic::CLng(y / 14.0 * 100))) << y;
    EXPECT_EQ(log.ends, 2);
    ASSERT_EQ(ends_handle.size(), 2u);
    EXPECT_EQ(ends_handle[1], 0);  // the new palette is built after the second ProgressEnd
}

TEST_F(Pal, CreatePalette256KeepsTheOldPaletteWhileScanning) {
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 2, {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}, {1, 2, 3}}));
    clsPal p;
    p.CreatePalette16();
    std::vector<int> counts;
    p.Progress.Connect([&](int32_t) { counts.push_back(p.MaxCount() * 1000 + p.NearestPaletteIndex(255, 255, 255)); });
    p.CreatePalette256(img);
    EXPECT_EQ(counts, (std::vector<int>{16015, 16015}));
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(Pal, ProgressRoundsHalvesToEven) {
    const int h = 9;  // row / 8 * 100: 12.5, 37.5, 62.5, 87.5
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 1, h, std::vector<RGB>(h, RGB{9, 9, 9})));
    clsPal p;
    EventLog log(p);
    p.CreatePalette256(img);
    EXPECT_EQ(log.progress, (std::vector<int32_t>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
    clsPal q;
    EventLog log2(q);
    q.CreateOptimal(img, 256, 8, -1);
    EXPECT_EQ(log2.progress, (std::vector<int32_t>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(log2.ends, 1);
}

TEST_F(Pal, CreatePalette256OneRowRaisesNoProgress) {
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 4, 1, {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}, {3, 3, 3}}));
    clsPal p;
    EventLog log(p);
    p.CreatePalette256(img);
    EXPECT_TRUE(log.progress.empty());
    EXPECT_EQ(log.ends, 2);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
}

TEST_F(Pal, CreatePalette256IgnoresTheFourthByte) {
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 1, {{1, 1, 1}, {1, 1, 1}}));
    img.DIBBitsPtr()[7] = 0x80;
    clsPal p;
    p.CreatePalette256(img);
    EXPECT_EQ(p.MaxCount(), 1);
}

TEST_F(Pal, CreatePalette256LeavesOtherPixelMemoryAlone) {
    // Pixels are viewed in place as 32-bit values; an 8-bit bitmap is not read at all.
    std::vector<uint8_t> pal8(1024, 0), bits = {0, 1, 0, 0, 1, 1, 0, 0};
    clsDIB img;
    ASSERT_TRUE(img.CreateDIBFromArray(3, 2, 8, bits, pal8));
    clsPal p;
    p.CreateGrays(4);
    EventLog log(p);
    p.CreatePalette256(img);
    EXPECT_EQ(p.MaxCount(), 4);
    EXPECT_EQ(log.ends, 0);
}

TEST_F(Pal, BuildersWithoutABitmapChangeNothing) {
    clsDIB none;
    clsPal p;
    p.CreatePalette16();
    int32_t h = p.PALhPal();
    EventLog log(p);
    p.CreatePalette256(none);
    p.CreateOptimal(none, 256, 8, -1);
    EXPECT_EQ(p.MaxCount(), 16);
    EXPECT_EQ(p.AllocatedEntries(), 16);
    EXPECT_EQ(p.PALhPal(), h);
    EXPECT_TRUE(log.progress.empty());
    EXPECT_EQ(log.ends, 0);
}

// ---- optimal palette ----

TEST_F(Pal, OptimalOneColour) {
    for (int levels : {4, 8}) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 5, 4, std::vector<RGB>(20, RGB{37, 200, 91})));
        clsPal p;
        EventLog log(p);
        p.CreateOptimal(img, 256, levels, -1);
        EXPECT_EQ(p.MaxCount(), 1);
        EXPECT_EQ(Entry(p, 0), (RGB{37, 200, 91}));
        EXPECT_EQ(p.AllocatedEntries(), 256);
        EXPECT_NE(p.PALhPal(), 0);
        EXPECT_EQ(log.progress, (std::vector<int32_t>{0, 33, 67, 100}));
        EXPECT_EQ(log.ends, 1);
    }
}

TEST_F(Pal, OptimalRedZeroAndOneShareALeaf) {
    // The first pixel in scan order (memory row 0, the bottom picture row, from the left) wins.
    for (uint8_t first : {uint8_t(0), uint8_t(1)}) {
        uint8_t other = uint8_t(1 - first);
        std::vector<RGB> px(12, RGB{other, 50, 50});
        px[0] = RGB{first, 50, 50};
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 4, 3, px));
        clsPal p;
        p.CreateOptimal(img, 256, 8, -1);
        EXPECT_EQ(p.MaxCount(), 1);
        EXPECT_EQ(Entry(p, 0), (RGB{first, 50, 50}));
    }
    // Red 1 and 2 fall into different boxes.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 2, 1, {{1, 0, 0}, {2, 0, 0}}));
    clsPal p;
    p.CreateOptimal(img, 256, 8, -1);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{1, 0, 0}, {2, 0, 0}}));
}

TEST_F(Pal, OptimalTopDownImageIsReadBottomRowFirst) {
    // The working copy is bottom-up: for a top-down image the last memory row comes first.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 1, 2, {{1, 9, 9}, {0, 9, 9}}, /*topDown=*/true));
    clsPal p;
    p.CreateOptimal(img, 256, 8, -1);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{0, 9, 9}}));
}

TEST_F(Pal, OptimalWellSeparatedColoursInFirstMetOrder) {
    // 64 colours on a 4-level grid, shuffled: each keeps its own entry, in the order first met.
    std::vector<RGB> colours;
    for (int b = 0; b < 4; ++b)
        for (int g = 0; g < 4; ++g)
            for (int r = 0; r < 4; ++r) colours.push_back(RGB{uint8_t(r * 85), uint8_t(g * 85), uint8_t(b * 85)});
    std::mt19937 rng(3);
    std::shuffle(colours.begin(), colours.end(), rng);
    std::vector<RGB> px = colours;
    px.insert(px.end(), colours.rbegin(), colours.rend());  // repeats change nothing
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 16, 8, px));
    for (int levels : {4, 8}) {
        clsPal p;
        p.CreateOptimal(img, 256, levels, -1);
        EXPECT_EQ(Entries(p), colours) << levels;
    }
}

TEST_F(Pal, OptimalMergeAveragesHalvesToEven) {
    // 4 levels: red 0 and 21 (or 23) have leaves under one depth-3 node, white elsewhere. With 2
    // colours wanted, white's branch is listed last and merged first (no gain), then the pair.
    struct { uint8_t second, mean; } cases[] = {{21, 10}, {23, 12}, {20, 10}};
    for (auto c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, 3, 1, {{0, 0, 0}, {c.second, 0, 0}, {255, 255, 255}}));
        clsPal p;
        p.CreateOptimal(img, 2, 4, -1);
        EXPECT_EQ(Entries(p), (std::vector<RGB>{{c.mean, 0, 0}, {255, 255, 255}})) << int(c.second);
    }
}

TEST_F(Pal, OptimalLeafKeepsItsFirstColour) {
    // 4 levels: 0 and 10 in red share a box; the leaf does not add up later pixels.
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 3, 1, {{10, 0, 0}, {0, 0, 0}, {16, 0, 0}}));
    clsPal p;
    p.CreateOptimal(img, 256, 4, -1);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{10, 0, 0}}));
    p.CreateOptimal(img, 256, 8, -1);
    EXPECT_EQ(Entries(p), (std::vector<RGB>{{10, 0, 0}, {0, 0, 0}, {16, 0, 0}}));
}

// A gradient of many colours.
std::vector<RGB> Gradient(int w, int h) {
    std::vector<RGB> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(RGB{uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x * 7 + y * 13) & 255)});
    return px;
}

TEST_F(Pal, OptimalClampsItsArguments) {
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 40, 30, Gradient(40, 30)));
    struct { int colours, levels, sameColours, sameLevels; } cases[] = {
        {1, 8, 2, 8}, {-5, 8, 2, 8}, {1000, 8, 256, 8}, {300, 8, 256, 8},
        {256, 2, 256, 4}, {256, 12, 256, 8}, {16, 0, 16, 4}, {16, 99, 16, 8},
    };
    for (auto c : cases) {
        clsPal a, b;
        a.CreateOptimal(img, c.colours, c.levels, -1);
        b.CreateOptimal(img, c.sameColours, c.sameLevels, -1);
        EXPECT_EQ(a.MaxCount(), b.MaxCount()) << c.colours << "/" << c.levels;
        EXPECT_EQ(Entries(a), Entries(b)) << c.colours << "/" << c.levels;
        EXPECT_LE(a.MaxCount(), std::max(2, std::min(c.sameColours, 256)));
    }
    // The clamps are real: 2 levels would have put these in one box, 4 levels keep them apart.
    clsDIB two;
    ASSERT_TRUE(MakeImage(two, 2, 1, {{0, 0, 0}, {40, 0, 0}}));
    clsPal p;
    p.CreateOptimal(two, 256, 2, -1);
    EXPECT_EQ(p.MaxCount(), 2);
    p.CreateOptimal(two, 1, 8, -1);
    EXPECT_EQ(p.MaxCount(), 2);
}

TEST_F(Pal, OptimalManyColoursStaysWithinTheCount) {
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 200, 150, Gradient(200, 150)));
    for (int colours : {256, 16, 8, 2}) {
        clsPal p;
        EventLog log(p);
        p.CreateOptimal(img, colours, 8, -1);
        EXPECT_GE(p.MaxCount(), 2) << colours;
        EXPECT_LE(p.MaxCount(), colours);
        EXPECT_EQ(log.progress.size(), 150u);
        EXPECT_EQ(log.ends, 1);
        std::set<uint32_t> distinct;
        for (auto e : Entries(p)) distinct.insert(e.r | e.g << 8 | e.b << 16);
        EXPECT_EQ(int(distinct.size()), p.MaxCount()) << colours;
    }
}

// Colours in 4 different root octants.
const RGB kA{0, 0, 0}, kB{255, 0, 0}, kC{0, 255, 0}, kP{0, 0, 255};
constexpr int32_t kPc = 0xFF0000;  // kP as 0x00BBGGRR

TEST_F(Pal, OptimalPreservedColour) {
    struct Case {
        const char* name;
        std::vector<RGB> px;
        int colours;
        int32_t preserve;
        std::vector<RGB> entries;  // the first MaxCount entries
        RGB beyond;                // entry MaxCount
    };
    std::vector<Case> cases = {
        // 2 wanted: the preserved colour is quantised like any other.
        {"two", {kA, kP, kA}, 2, kPc, {kA, kP}, {}},
        // C's merges free its nodes and P reuses them: P's leaf takes a lower pool number than B's.
        {"two of four", {kA, kB, kC, kP}, 2, kPc, {kA, kP}, kB},
        // 3 wanted: two quantised entries, then the preserved colour over the third leaf.
        {"three", {kA, kB, kC, kP}, 3, kPc, {kA, kB, kP}, {}},
        {"three, preserved first", {kP, kA, kB, kC}, 3, kPc, {kA, kB, kP}, {}},
        // Without preserving, the third leaf lies beyond MaxCount.
        {"three, none", {kA, kB, kC, kP}, 3, -1, {kA, kB, kC}, kP},
        // Not in the image: no entry added.
        {"absent", {kA, kB, kC}, 3, 0x123456, {kA, kB}, kC},
        {"absent, room", {kA, kB}, 256, 0x123456, {kA, kB}, {}},
        // Only the preserved colour.
        {"only", {kP, kP, kP, kP}, 256, kPc, {kP}, {}},
        {"only, 3", {kP, kP}, 3, kPc, {kP}, {}},
        // Outside 0..0xFFFFFF means none.
        {"out of range", {kA, kP}, 3, 0x1000000, {kA, kP}, {}},
        {"negative", {kA, kP}, 3, -2, {kA, kP}, {}},
        // Kept exact although it shares a leaf box with red 0.
        {"exact", {{0, 2, 3}, {1, 2, 3}}, 256, 0x030201, {{0, 2, 3}, {1, 2, 3}}, {}},
        {"exact, none", {{0, 2, 3}, {1, 2, 3}}, 256, -1, {{0, 2, 3}}, {}},
    };
    for (auto& c : cases) {
        clsDIB img;
        ASSERT_TRUE(MakeImage(img, int(c.px.size()), 1, c.px));
        clsPal p;
        p.CreateOptimal(img, c.colours, 8, c.preserve);
        EXPECT_EQ(Entries(p), c.entries) << c.name;
        EXPECT_EQ(Entry(p, p.MaxCount()), c.beyond) << c.name;
    }
}

TEST_F(Pal, OptimalBelowEightKeepsRootLeaves) {
    // 8 octants, 4 wanted: the root's children cannot merge, so 8 leaves remain. From the fifth
    // colour on, each branch is collapsed right after insertion and the next colour's branch
    // reuses the freed nodes, so pool order interleaves the later colours with the first ones.
    std::vector<RGB> px;
    for (int i = 0; i < 8; ++i)
        px.push_back(RGB{uint8_t(i & 1 ? 255 : 0), uint8_t(i & 2 ? 255 : 0), uint8_t(i & 4 ? 255 : 0)});
    clsDIB img;
    ASSERT_TRUE(MakeImage(img, 8, 1, px));
    clsPal p;
    p.CreateOptimal(img, 4, 8, -1);
    EXPECT_EQ(p.MaxCount(), 4);
    const int order[8] = {0, 5, 1, 6, 2, 7, 3, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Entry(p, i), px[order[i]]) << i;
    // White preserved: 3 quantised, the fourth leaf onwards beyond; white over entry 3.
    p.CreateOptimal(img, 4, 8, 0xFFFFFF);
    EXPECT_EQ(p.MaxCount(), 4);
    const int order2[7] = {0, 4, 1, 5, 2, 6, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Entry(p, i), (i == 3 ? RGB{255, 255, 255} : px[order2[i]])) << i;
}

TEST_F(Pal, OptimalReadsOtherDepths) {
    // An 8-bit image is read through the working copy as 32-bit pixels.
    std::vector<uint8_t> pal(1024, 0);
    pal[4 * 1 + 2] = 200;  // entry 1 red 200
    pal[4 * 2 + 1] = 100;  // entry 2 green 100
    std::vector<uint8_t> bits = {1, 1, 2, 0, 2, 2, 2, 0};  // 3x2, rows of 4 bytes
    clsDIB img;
    ASSERT_TRUE(img.CreateDIBFromArray(3, 2, 8, bits, pal));
    clsPal p;
    p.CreateOptimal(img, 256, 8, -1);
    EXPECT_EQ(p.MaxCount(), 2);
    std::set<std::tuple<int, int, int>> got;
    for (auto e : Entries(p)) got.insert({e.r, e.g, e.b});
    EXPECT_EQ(got, (std::set<std::tuple<int, int, int>>{{200, 0, 0}, {0, 100, 0}}));
}

}  // namespace

}  // namespace test_clsPal
