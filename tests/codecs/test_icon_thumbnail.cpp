// The thumbnail entry of an icon file: which entry is chosen, its pixels at every depth read
// against ImageMagick's reading of the same file, its see-through rules, damaged files refused,
// and its drawing on bare surfaces.
#include "codecs/icon_thumbnail.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/test_util/icon_files.h"
#include "tests/test_util/run_tool.h"

namespace test_icon_thumbnail {

namespace {

using testutil::BitmapSpec;
using testutil::Bytes;
using testutil::DirSpec;

constexpr uint32_t kWhite = 0xFFFFFF;

// A square entry of one index (or 0x00RRGGBB) everywhere.
DirSpec Solid(int size, int bpp, uint32_t value = 1) {
    BitmapSpec s;
    s.w = s.h = size;
    s.bpp = bpp;
    s.palette.assign(bpp <= 8 ? size_t(1) << bpp : 0, 0x00FF00);
    s.value = [value](int, int) { return value; };
    return testutil::BitmapEntry(s);
}

DirSpec PngEntry() {
    DirSpec d;
    d.data.assign(60, 0);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::copy(sig, sig + 8, d.data.begin());
    d.w = d.h = 0;
    d.bitCount = 32;
    return d;
}

// The file as ImageMagick reads entry `index`: straight RGBA bytes, line 0 at the top.
bool ReadWithImageMagick(const Bytes& file, int index, int w, int h, std::vector<uint8_t>& rgba) {
    char dir[] = "/tmp/orvik_icon_thumb_XXXXXX";
    if (!mkdtemp(dir)) return false;
    const std::string in = std::string(dir) + "/in.ico", out = std::string(dir) + "/out.rgba";
    {
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    const bool ran = testutil::RunTool({"convert", "ico:" + in + "[" + std::to_string(index) + "]", "-depth", "8",
                                        "rgba:" + out}) == 0;
    std::ifstream f(out, std::ios::binary);
    rgba.assign(std::istreambuf_iterator<char>(f), {});
    std::filesystem::remove_all(dir);
    return ran && rgba.size() == size_t(w) * size_t(h) * 4;
}

}  // namespace

TEST(IconThumbnail, ChoosesByClassThenDepth) {
    struct Case {
        const char* name;
        std::vector<DirSpec> entries;
        bool stopAtDeep32;
        int index, size;
    };
    const std::vector<Case> cases = {
        {"32 before 48, 24 and 16", {Solid(16, 4), Solid(48, 8), Solid(32, 4), Solid(24, 8)}, true, 2, 32},
        {"48 before 24 and 16", {Solid(16, 8), Solid(24, 8), Solid(48, 4), Solid(16, 4)}, true, 2, 48},
        {"24 before 16", {Solid(16, 8), Solid(24, 4), Solid(16, 8)}, true, 1, 24},
        {"a deeper 32 replaces the first", {Solid(32, 4), Solid(32, 8), Solid(32, 4)}, true, 1, 32},
        {"the first deeper 32 ends the search", {Solid(32, 4), Solid(32, 8), Solid(32, 32)}, true, 1, 32},
        {"without the stop the last deeper 32 wins", {Solid(32, 4), Solid(32, 8), Solid(32, 32)}, false, 2, 32},
        {"a shallower one of the class does not replace", {Solid(48, 8), Solid(48, 4)}, true, 0, 48},
        {"PNG entries are passed over", {PngEntry(), Solid(48, 8)}, true, 1, 48},
        {"a class beats any other size", {Solid(64, 8), Solid(16, 4)}, true, 1, 16},
        {"else the last of 8 to 256 a side", {Solid(64, 8), Solid(100, 4), Solid(300, 8)}, true, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        icon_thumbnail::Choice got;
        ASSERT_TRUE(icon_thumbnail::ChooseEntry(testutil::IconFile(c.entries), c.stopAtDeep32, got));
        EXPECT_TRUE(got.several);
        EXPECT_EQ(got.index, c.index);
        EXPECT_EQ(got.width, c.size);
        EXPECT_EQ(got.height, c.size);
        EXPECT_EQ(got.bitCount, c.entries[size_t(c.index)].bitCount);
    }
    // One entry: its own size and depth when 8 to 256 a side, else nothing.
    icon_thumbnail::Choice one;
    ASSERT_TRUE(icon_thumbnail::ChooseEntry(testutil::IconFile({Solid(64, 24)}, 2), true, one));
    EXPECT_FALSE(one.several);
    EXPECT_EQ(one.index, 0);
    EXPECT_EQ(one.width, 64);
    EXPECT_EQ(one.bitCount, 24);
    for (int side : {4, 300}) EXPECT_FALSE(icon_thumbnail::ChooseEntry(testutil::IconFile({Solid(side, 8)}), true, one));
    EXPECT_FALSE(icon_thumbnail::ChooseEntry(testutil::IconFile({PngEntry(), PngEntry()}), true, one));
}

TEST(IconThumbnail, DamagedFilesShowNothing) {
    const Bytes full = testutil::IconFile({Solid(16, 4), Solid(32, 32, 0x80FF0000u)});
    icon_thumbnail::Choice c;
    icon_thumbnail::Pixels px;
    ASSERT_TRUE(icon_thumbnail::ChooseEntry(full, true, c));
    ASSERT_TRUE(icon_thumbnail::DecodeEntry(full, 1, 32, 32, px));
    // Every cut of the file short of its end fails one step or the other, never reads past it.
    for (size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        icon_thumbnail::Choice cc;
        icon_thumbnail::Pixels cp;
        EXPECT_FALSE(icon_thumbnail::ChooseEntry(cut, true, cc) && icon_thumbnail::DecodeEntry(cut, cc.index, 32, 32, cp))
            << n;
    }
    struct Case { const char* name; size_t at; std::vector<uint8_t> bytes; };
    const std::vector<Case> cases = {
        {"a type other than icon or cursor", 2, {3}},
        {"no entries", 4, {0, 0}},
        {"more entries than the file holds", 4, {0xFF, 0xFF}},
        {"an offset past the end", 6 + 16 + 12, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"a zero offset", 6 + 16 + 12, {0, 0, 0, 0}},
        {"a zero size", 6 + 16 + 8, {0, 0, 0, 0}},
        {"a block that is neither a bitmap nor PNG", 6 + 32, {0xFF, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        Bytes b = full;
        std::copy(k.bytes.begin(), k.bytes.end(), b.begin() + std::ptrdiff_t(k.at));
        EXPECT_FALSE(icon_thumbnail::ChooseEntry(b, true, c)) << k.name;
    }
    // The entry asked for must exist, the size be 1 to 256 and the depth one that shows.
    for (auto [index, side] : std::vector<std::pair<int, int>>{{-1, 32}, {2, 32}, {1, 0}, {1, 257}})
        EXPECT_FALSE(icon_thumbnail::DecodeEntry(full, index, side, side, px)) << index << " " << side;
    for (int bpp : {2, 16}) EXPECT_FALSE(icon_thumbnail::DecodeEntry(testutil::IconFile({Solid(16, bpp)}), 0, 16, 16, px));
}

// Random entries of every depth, each read as ImageMagick reads it: the colours of the pixels that
// show, the see-through ones by the AND mask, and at 32 bits the alpha of each.
TEST(IconThumbnail, PixelsAsImageMagickReadsThem) {
    std::mt19937 rng(5);
    for (int bpp : {1, 4, 8, 24, 32}) {
        for (int round = 0; round < 2; ++round) {
            const int w = round == 0 ? 16 : 13 + bpp % 7, h = round == 0 ? 16 : 9 + bpp % 5;
            SCOPED_TRACE(std::to_string(bpp) + " bits, " + std::to_string(w) + " x " + std::to_string(h));
            BitmapSpec s;
            s.w = w;
            s.h = h;
            s.bpp = bpp;
            for (int i = 0; bpp <= 8 && i < (1 << bpp); ++i) s.palette.push_back(uint32_t(rng()) & 0xFFFFFF);
            std::vector<uint32_t> values(size_t(w) * size_t(h));
            std::vector<int> masks(values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                values[i] = bpp <= 8 ? uint32_t(rng()) % (1u << bpp) : uint32_t(rng());
                if (bpp == 32 && i % 5 == 0) values[i] &= 0x00FFFFFF;  // some of alpha 0
                if (bpp == 24) values[i] &= 0x00FFFFFF;
                masks[i] = rng() % 4 == 0;
            }
            s.value = [&](int x, int y) { return values[size_t(y) * size_t(w) + size_t(x)]; };
            s.mask = [&](int x, int y) { return masks[size_t(y) * size_t(w) + size_t(x)]; };
            const Bytes file = testutil::IconFile({Solid(16, 4), testutil::BitmapEntry(s)});
            icon_thumbnail::Pixels px;
            ASSERT_TRUE(icon_thumbnail::DecodeEntry(file, 1, w, h, px));
            EXPECT_EQ(px.bitCount, bpp);
            EXPECT_EQ(px.TrueColour(), bpp > 8);
            std::vector<uint8_t> im;
            ASSERT_TRUE(ReadWithImageMagick(file, 1, w, h, im));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
                    const uint8_t* q = im.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                    const uint32_t theirs = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
                    const uint32_t ours = px.colours[size_t(y) * size_t(w) + size_t(x)];
                    const bool stored = masks[size_t(y) * size_t(w) + size_t(x)] != 0;
                    if (bpp < 32) {
                        // ImageMagick makes the masked pixels transparent, keeping their colour.
                        EXPECT_EQ(px.mask(x, y), stored ? 1 : 0);
                        EXPECT_EQ(q[3], stored ? 0 : 255);
                        EXPECT_EQ(ours, bpp == 24 && stored ? 0u : theirs);
                        continue;
                    }
                    // At 32 bits ImageMagick reads the alpha; the mask hides what it marks, and a
                    // black pixel of alpha 0 too.
                    const bool hidden = stored || (q[3] == 0 && theirs == 0);
                    EXPECT_EQ(px.mask(x, y), hidden ? 1 : 0);
                    EXPECT_EQ(px.alpha(x, y), hidden && q[3] == 0 ? 255 : q[3]);
                    EXPECT_EQ(ours, stored ? 0u : theirs);
                }
        }
    }
}

// Read at a size other than the header's, the rows are taken as that size: the preview's boxes
// give the size.
TEST(IconThumbnail, ReadsAtTheSizeAsked) {
    const Bytes file = testutil::IconFile({Solid(16, 8, 0)});
    icon_thumbnail::Pixels px;
    ASSERT_TRUE(icon_thumbnail::DecodeEntry(file, 0, 8, 8, px));
    EXPECT_EQ(px.width, 8);
    EXPECT_EQ(px.colours.size(), 64u);
    EXPECT_EQ(px.colours[0], 0x00FF00u);  // the table's 0x00RRGGBB as 0x00BBGGRR
    EXPECT_FALSE(icon_thumbnail::DecodeEntry(file, 0, 64, 64, px));  // more rows than stored
}

TEST(IconThumbnail, DrawsOnSurfaces) {
    icon_thumbnail::Pixels px;
    px.width = 3;
    px.height = 2;
    px.bitCount = 32;
    px.colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x000000, 0x123456};
    px.mask.Resize(3, 2);
    px.alpha.Resize(3, 2);
    px.mask(1, 0) = 1;
    const uint8_t alpha[6] = {255, 255, 0, 128, 255, 51};
    for (int i = 0; i < 6; ++i) px.alpha(i % 3, i / 3) = alpha[i];

    forms::Surface colours, mask, target;
    for (forms::Surface* s : {&colours, &mask, &target}) ASSERT_TRUE(s->SetInnerSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) target.PSet(x, y, 0x0A0B0C);
    icon_thumbnail::DrawColours(colours, px);
    icon_thumbnail::DrawMask(mask, px);
    icon_thumbnail::BlendOverBackColour(target, px, 0xFFFFFF);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t c = px.colours[size_t(y) * 3 + size_t(x)];
            EXPECT_EQ(uint32_t(colours.Point(x, y)), c);
            EXPECT_EQ(uint32_t(mask.Point(x, y)), px.mask(x, y) ? kWhite : 0u);
            // The blend in whole percent of the alpha, rounded down at each step.
            const int p = px.alpha(x, y) * 100 / 255;
            auto mix = [p](uint32_t v) { return uint32_t(((100 - p) * 255 + p * int(v & 0xFF)) / 100); };
            const uint32_t blended = mix(c) | mix(c >> 8) << 8 | mix(c >> 16) << 16;
            EXPECT_EQ(uint32_t(target.Point(x, y)), px.mask(x, y) ? 0x0A0B0Cu : blended) << x << ", " << y;
        }
    // Outside the entry nothing is drawn.
    EXPECT_EQ(uint32_t(target.Point(3, 2)), 0x0A0B0Cu);
    EXPECT_EQ(uint32_t(target.Point(2, 0)), 0xFFFFFFu);  // alpha 0 over white

    const ByteArray2D plane = icon_thumbnail::AlphaPlaneBottomUp(px);
    ASSERT_EQ(plane.width, 3);
    EXPECT_EQ(plane(0, 1), 255);  // the top line last
    EXPECT_EQ(plane(1, 1), 0);    // see-through
    EXPECT_EQ(plane(2, 0), 51);
}

}  // namespace test_icon_thumbnail
