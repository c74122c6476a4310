// The JPEG encoder: its tables and sampling, the optimised Huffman tables, and the files it
// writes, read back by libjpeg-turbo (pixels and the quantised blocks themselves).
#include "tests/codecs/jpeg_test_util.h"
#include "tests/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/basic/numeric.h"

namespace test_jpeg {

using namespace jpeg_test;
using imaging_test::ReadBytes;
using imaging_test::TempDir;
using imaging_test::WriteBytes;
using imaging_test::Capture;
using imaging_test::Identify;
using imaging_test::Quote;

namespace {

using Rgb = std::function<uint32_t(int, int)>;

// Samples an image of w x h and saves it; returns the file's bytes (empty on failure).
std::vector<uint8_t> Encode(clsJPG& j, const TempDir& dir, int w, int h, const Rgb& rgb,
                            const std::string& name = "t.jpg") {
    // Each step that fails gives back an empty vector, so callers test `f.empty()`. The encoder
    // belongs to the caller and keeps its sample after the save, which lets a test compare its
    // coefficients with the decoded file.
    clsDIB d;
    if (!MakeDIB(d, w, h, rgb)) return {};
    if (!j.SampleHDC(d.DIBhDC(), w, h, 0, 0)) return {};
    if (!j.SaveJPG(dir / name)) return {};
    return ReadBytes(dir / name);
}

// Offset of the first marker FF xx at or after `from` in the header part (before SOS data).
size_t FindMarker(const std::vector<uint8_t>& f, uint8_t code, size_t from = 2) {
    // The walk starts at 2, past the two SOI bytes, whatever `from` is. `from` only decides which
    // match counts, so the walk stays on segment boundaries and cannot mistake payload bytes for a
    // marker.
    size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        if (f[at + 1] == code && at >= from) return at;
        // Checked after the match, so SOS itself can be found. Beyond it comes entropy-coded data,
        // which has no segment lengths to follow.
        if (f[at + 1] == 0xDA) break;
        // The length field counts its own two bytes but not the marker's: a DQT of length 00 43
        // (67) moves the walk on by 69.
        at += 2 + (size_t(f[at + 2]) << 8 | f[at + 3]);
    }
    return std::string::npos;
}

// Takes ints so that hex bytes, decimal sizes and characters can stand in one list without
// narrowing errors; each is cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(uint8_t(x));
    return v;
}

// The npos test comes first because `at + want.size()` would wrap round for it. A file too short
// for the wanted bytes gives false rather than a read past its end.
bool HasAt(const std::vector<uint8_t>& f, size_t at, const std::vector<uint8_t>& want) {
    return at != std::string::npos && at + want.size() <= f.size() && std::equal(want.begin(), want.end(), f.begin() + long(at));
}

// Our coefficients (zigzag) against libjpeg-turbo's blocks (natural order).
void ExpectSameBlocks(clsJPG& j, const Decoded& d) {
    clsJPGTestAccess a{j};
    // A failed ASSERT returns from this helper only; the calling test records the failure and goes
    // on. The component count is settled first because the loop indexes `d.coef` by our count.
    ASSERT_EQ(size_t(d.components), a.Components().size());
    for (size_t c = 0; c < a.Components().size(); ++c) {
        const auto& ours = a.Components()[c].Coefficients;
        ASSERT_EQ(ours.size(), d.coef[c].size()) << "component " << c;
        // `n` is row * 8 + column and ZigZag turns it into our storage position. For n = 8 (row 1,
        // column 0) our entry 2 is compared with libjpeg-turbo's entry 8.
        for (size_t b = 0; b < ours.size() / 64; ++b)
            for (int n = 0; n < 64; ++n)
                ASSERT_EQ(ours[b * 64 + size_t(a.ZigZag(n / 8, n % 8))], d.coef[c][b * 64 + size_t(n)])
                    << "component " << c << " block " << b << " position " << n;
    }
}

}  // namespace

// ---- class state, quality, sampling ----

TEST(JpegEncoder, FreshEncoderDefaults) {
    clsJPG j;
    EXPECT_EQ(j.Quality(), 75);
    EXPECT_FALSE(j.Grayscale());
    EXPECT_EQ(j.Comment(), "");
    EXPECT_EQ(j.ComponentCount(), 3);
    clsJPGTestAccess a{j};
    ASSERT_EQ(a.Components().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Components()[size_t(i)].Id, i + 1);
        // Luminance uses quantisation table 0 and the two chroma components share table 1. With
        // all sampling factors at 1, each component has the same number of blocks.
        EXPECT_EQ(a.Components()[size_t(i)].QuantTable, i == 0 ? 0 : 1);
        EXPECT_EQ(a.Components()[size_t(i)].HSampling, 1);
        EXPECT_EQ(a.Components()[size_t(i)].VSampling, 1);
    }
}

TEST(JpegEncoder, InitTables) {
    clsJPG j;
    clsJPGTestAccess a{j};
    // These are compared without a tolerance, so the constants must be the same doubles to the
    // last bit. The divisors are products of two of them.
    EXPECT_EQ(a.AAN(0), 0.353553390593273);
    EXPECT_EQ(a.AAN(4), 0.353553390593273);
    EXPECT_EQ(a.AAN(7), 1.28145772387074);
    // zigzag: a permutation of 0..63 starting 0, 1 / 2, 3 down the first column
    std::vector<int> seen(64, 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ++seen[size_t(a.ZigZag(r, c))];
    // There are 64 cells and 64 slots, so every slot standing at 1 proves that no position is
    // repeated or left out.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 64);
    EXPECT_EQ(a.ZigZag(0, 1), 1);
    EXPECT_EQ(a.ZigZag(1, 0), 2);
    EXPECT_EQ(a.ZigZag(2, 0), 3);
    EXPECT_EQ(a.ZigZag(7, 7), 63);
    EXPECT_EQ(a.LumBase(0), 16);
    EXPECT_EQ(a.LumBase(63), 99);
    // The base tables are held in zigzag order, which this entry shows: the standard chroma table
    // has 18 at zigzag position 2 but 24 at position 2 of its first row.
    EXPECT_EQ(a.ChromBase(2), 18);
}

struct QualityCase {
    int q;
    std::vector<int> lum, chrom;  // first eight entries in zigzag order (empty: not checked)
};

// At quality 75 the scale is 50, so a base of 16 gives (16 * 50 + 50) / 100 = 8.5, which becomes
// 8, while 14 gives 7.5, which also becomes 8. Rounding halves upwards would give 9 for the first
// and fail the table.
TEST(JpegEncoder, QualityScalingHalvesToEven) {
    const QualityCase cases[] = {
        {75, {8, 6, 6, 8, 6, 6, 8, 8}, {9, 10, 10, 12, 11, 12, 24, 14}},
        {50, {16, 12, 12, 14, 12, 10, 16, 14}, {}},
        {100, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, {255, 255, 255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        clsJPG j;
        EXPECT_EQ(j.Quality(c.q), 0);
        EXPECT_EQ(j.Quality(), c.q);
        clsJPGTestAccess a{j};
        // The loops run over the expected list, so an empty list checks nothing.
        for (size_t i = 0; i < c.lum.size(); ++i) EXPECT_EQ(a.Entries(0)[i], c.lum[i]) << "q " << c.q << " i " << i;
        for (size_t i = 0; i < c.chrom.size(); ++i) EXPECT_EQ(a.Entries(1)[i], c.chrom[i]) << "q " << c.q << " i " << i;
    }
    // every quality against the rule, with scale 312 at 16
    for (int q = 1; q <= 100; ++q) {
        clsJPG j;
        j.Quality(q);
        clsJPGTestAccess a{j};
        // Below 50 the scale is 5000 / q, from 50 up it is 200 - 2q. Quality 16 gives 312.5, a tie
        // that goes to the even 312 and not to 313; quality 100 gives 0.
        const int scale = q < 50 ? basic::CLng(5000.0 / q) : 200 - 2 * q;
        if (q == 16) {
            EXPECT_EQ(scale, 312);
        }
        for (int z = 0; z < 64; ++z) {
            // The clamp matters at both ends. At quality 100 the quotient is 50 / 100, which
            // rounds to 0 and is raised to 1, as a divisor of 0 is useless; at quality 1 a base of
            // 16 gives 800.5, cut to 255, the largest entry of one byte.
            const int l = std::clamp(int(basic::RoundHalfEven((a.LumBase(z) * scale + 50) / 100.0)), 1, 255);
            const int ch = std::clamp(int(basic::RoundHalfEven((a.ChromBase(z) * scale + 50) / 100.0)), 1, 255);
            ASSERT_EQ(a.Entries(0)[z], l) << q;
            ASSERT_EQ(a.Entries(1)[z], ch) << q;
        }
        // divisors fold the transform's scale: AAN(c) * AAN(r) / E
        for (int r = 0; r < 8; ++r)
            for (int cc = 0; cc < 8; ++cc) {
                const int z = a.ZigZag(r, cc);
                // Quantising is a multiplication by this value, so it holds the table entry and
                // the transform's leftover scale in one. For DC at quality 75 it is 0.125 / 8 =
                // 0.015625: a block of constant 1 sums to 64 in the transform and ends as
                // coefficient 1.
                ASSERT_EQ(a.Divisors(0)[z], float(a.AAN(cc) * a.AAN(r) / a.Entries(0)[z]));
            }
    }
    clsJPG j;
    j.Quality(16);
    // The DC entry worked through: 16 * 312 + 50 = 5042, and 50.42 rounds to 50.
    EXPECT_EQ(clsJPGTestAccess{j}.Entries(0)[0], basic::CLng((16 * 312 + 50) / 100.0));
}

TEST(JpegEncoder, QualityOutOfRangeIsIgnored) {
    for (int bad : {0, 101, -5, 1000}) {
        clsJPG j;
        j.Quality(40);
        // Entries returns a pointer into the encoder, so the 64 values are copied; comparing
        // through the pointer alone would compare the table with itself.
        const std::vector<int16_t> before(clsJPGTestAccess{j}.Entries(0), clsJPGTestAccess{j}.Entries(0) + 64);
        // A refused value returns 0 just as an accepted one does, so the return tells nothing
        // here. The getter and the unchanged table show that the call had no effect.
        EXPECT_EQ(j.Quality(bad), 0);
        EXPECT_EQ(j.Quality(), 40);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), clsJPGTestAccess{j}.Entries(0)));
    }
}

TEST(JpegEncoder, EdgeExtensionRepeatsLastColumnThenLastRow) {
    // 10 x 3 sampled = the 16 x 8 image with columns 10..15 = column 9 and rows 3..7 = row 2
    auto rgb = [](int x, int y) { return PhotoLike(x, y, 10, 3); };
    auto ext = [&](int x, int y) { return rgb(std::min(x, 9), std::min(y, 2)); };
    clsJPG a, b;
    clsDIB d1, d2;
    ASSERT_TRUE(MakeDIB(d1, 10, 3, rgb));
    ASSERT_TRUE(MakeDIB(d2, 16, 8, ext));
    ASSERT_TRUE(a.SampleHDC(d1.DIBhDC(), 10, 3, 0, 0));
    ASSERT_TRUE(b.SampleHDC(d2.DIBhDC(), 16, 8, 0, 0));
    // The reported size stays the one asked for. Only the coefficients cover the padded area, so a
    // decoder can crop the picture back to 10 x 3.
    EXPECT_EQ(a.ImageWidth(), 10);
    EXPECT_EQ(a.ImageHeight(), 3);
    clsJPGTestAccess aa{a}, ab{b};
    for (int c = 0; c < 3; ++c) {
        // 10 columns round up to 16 and 3 rows to 8, which makes two blocks of 64 coefficients for
        // each component.
        ASSERT_EQ(aa.Components()[size_t(c)].Coefficients.size(), 2u * 64u);
        EXPECT_EQ(aa.Components()[size_t(c)].Coefficients, ab.Components()[size_t(c)].Coefficients);
    }
}

TEST(JpegEncoder, SamplesFromTheSourceOffsetAndDropsAlpha) {
    auto rgb = [](int x, int y) { return PhotoLike(x, y, 40, 30); };
    clsDIB big, small;
    ASSERT_TRUE(MakeDIB(big, 40, 30, rgb));
    ASSERT_TRUE(MakeDIB(small, 13, 11, [&](int x, int y) { return rgb(x + 5, y + 7); }));
    // the alpha byte of the source must not matter
    for (int i = 3; i < big.DIBSize(); i += 4) big.DIBBitsPtr()[i] = uint8_t(i * 7);
    clsJPG a, b;
    ASSERT_TRUE(a.SampleHDC(big.DIBhDC(), 13, 11, 5, 7));
    ASSERT_TRUE(b.SampleHDC(small.DIBhDC(), 13, 11, 0, 0));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(clsJPGTestAccess{a}.Components()[size_t(c)].Coefficients,
                  clsJPGTestAccess{b}.Components()[size_t(c)].Coefficients);
}

// Bitmaps of either row order and of 24 bits give the same blocks (read in place or copied).
TEST(JpegEncoder, SameBlocksFromEveryKindOfSource) {
    auto rgb = [](int x, int y) { return PhotoLike(x, y, 21, 13, 9); };
    clsJPG ref;
    clsDIB d0;
    ASSERT_TRUE(MakeDIB(d0, 21, 13, rgb));
    ASSERT_TRUE(ref.SampleHDC(d0.DIBhDC(), 21, 13, 0, 0));
    struct Kind {
        int bpp;
        bool flag;
    };
    for (Kind k : {Kind{32, true}, Kind{24, false}, Kind{24, true}}) {
        clsDIB d;
        ASSERT_TRUE(MakeDIB(d, 21, 13, rgb, k.bpp, k.flag));
        // Checks that the bitmap really has the depth asked for; otherwise the 24-bit rounds could
        // pass while sampling some other layout.
        ASSERT_EQ(d.DIBHeader().biBitCount, k.bpp);
        clsJPG j;
        ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 21, 13, 0, 0)) << k.bpp;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(clsJPGTestAccess{j}.Components()[size_t(c)].Coefficients,
                      clsJPGTestAccess{ref}.Components()[size_t(c)].Coefficients)
                << k.bpp << " " << k.flag;
    }
    // a moved origin on the source goes through the block transfer, with the same result
    clsDIB big;
    // The reference picture sits 4 columns and 3 lines into the larger bitmap.
    ASSERT_TRUE(MakeDIB(big, 30, 20, [&](int x, int y) { return rgb(x - 4, y - 3); }));
    // With the origin at -4, -3 the logical point 8, 6 given to SampleHDC falls on device pixel 4,
    // 3, where the reference picture begins. Ignoring the origin would read 4 columns and 3 lines
    // too far.
    gdi::SetViewportOrgEx(big.DIBhDC(), -4, -3, nullptr);
    clsJPG j;
    ASSERT_TRUE(j.SampleHDC(big.DIBhDC(), 21, 13, 8, 6));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(clsJPGTestAccess{j}.Components()[size_t(c)].Coefficients,
                  clsJPGTestAccess{ref}.Components()[size_t(c)].Coefficients);
}

namespace {

// The AAN transform written out plainly, one value at a time: columns first, then rows.
void ReferenceAAN(float* d, int stride) {
    // Works in place: the eight inputs are all read into the sums and differences here before the
    // first output is stored. A stride of 8 walks down a column of the block, a stride of 1 along
    // a row.
    float tmp0 = d[0] + d[7 * stride], tmp7 = d[0] - d[7 * stride];
    float tmp1 = d[stride] + d[6 * stride], tmp6 = d[stride] - d[6 * stride];
    float tmp2 = d[2 * stride] + d[5 * stride], tmp5 = d[2 * stride] - d[5 * stride];
    float tmp3 = d[3 * stride] + d[4 * stride], tmp4 = d[3 * stride] - d[4 * stride];
    float tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * stride] = tmp10 - tmp11;
    // The constants are doubles, so the product is worked out in double and then rounded to float.
    // The caller compares results exactly, so these conversions must stay where they are.
    float z1 = float((tmp12 + tmp13) * 0.707106781186548);
    d[2 * stride] = tmp13 + z1;
    d[6 * stride] = tmp13 - z1;
    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    // One rotation shared by two outputs: z5 is added to both z2 and z4, which saves a
    // multiplication. The outputs of this transform stay unscaled; the missing factors sit in the
    // encoder's divisors.
    float z5 = float((tmp10 - tmp12) * 0.382683432365091);
    float z2 = float(0.541196100146196 * tmp10 + z5);
    float z4 = float(1.30656296487638 * tmp12 + z5);
    float z3 = float(tmp11 * 0.707106781186548);
    float z11 = tmp7 + z3, z13 = tmp7 - z3;
    d[5 * stride] = z13 + z2;
    d[3 * stride] = z13 - z2;
    d[stride] = z11 + z4;
    d[7 * stride] = z11 - z4;
}

}  // namespace

TEST(JpegEncoder, BlocksMatchAPlainReference) {
    std::mt19937 rng(3);
    for (int q : {1, 16, 50, 75, 90, 100}) {
        for (bool grey : {false, true}) {
            const int w = 24, h = 16;
            std::vector<uint32_t> px(size_t(w * h));
            for (auto& p : px) p = rng() & 0xFFFFFF;
            for (int i = 0; i < 64; ++i) px[size_t(i)] = 0x808080;  // some smooth ones too
            auto rgb = [&](int x, int y) { return px[size_t(y * w + x)]; };
            clsJPG j;
            // Quality and grey are set before sampling because SampleHDC already quantises with
            // the current tables, and a call to the Grayscale setter discards a sample.
            j.Quality(q);
            j.Grayscale(grey);
            clsDIB d;
            ASSERT_TRUE(MakeDIB(d, w, h, rgb));
            ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), w, h, 0, 0));
            clsJPGTestAccess a{j};
            for (int comp = 0; comp < (grey ? 1 : 3); ++comp) {
                const float* div = a.Divisors(comp == 0 ? 0 : 1);
                for (int b = 0; b < (w / 8) * (h / 8); ++b) {
                    const int bx = b % (w / 8), by = b / (w / 8);
                    float blk[64];
                    for (int r = 0; r < 8; ++r)
                        for (int c = 0; c < 8; ++c) {
                            const uint32_t p = rgb(bx * 8 + c, by * 8 + r);
                            const double R = (p >> 16) & 255, G = (p >> 8) & 255, B = p & 255;
                            // The weights are floats widened to double, so double(0.299f) is not
                            // quite 0.299, and the exact comparison below needs that same value.
                            // Only luminance is shifted by 128; the chroma weights add up to about
                            // 0, so those values already centre on zero.
                            const double v = comp == 0   ? double(0.299f) * R + double(0.587f) * G + double(0.114f) * B - 128
                                             : comp == 1 ? double(-0.16874f) * R + double(-0.33126f) * G + double(0.5f) * B
                                                         : double(0.5f) * R + double(-0.41869f) * G + double(-0.08131f) * B;
                            blk[r * 8 + c] = float(v);
                        }
                    // Columns before rows: the other order is the same in exact arithmetic but
                    // rounds differently in float, which an exact comparison could show.
                    for (int c = 0; c < 8; ++c) ReferenceAAN(blk + c, 8);
                    for (int r = 0; r < 8; ++r) ReferenceAAN(blk + r * 8, 1);
                    for (int n = 0; n < 64; ++n) {
                        const int z = a.ZigZag(n / 8, n % 8);
                        // The block is in row order while divisors and coefficients are in zigzag
                        // order, so `z` indexes both of those and `n` only the block. Ties round
                        // to the even value.
                        const int16_t want = int16_t(basic::RoundHalfEven(double(blk[n]) * double(div[z])));
                        ASSERT_EQ(a.Components()[size_t(comp)].Coefficients[size_t(b * 64 + z)], want)
                            << "q " << q << " comp " << comp << " block " << b << " n " << n;
                    }
                }
            }
        }
    }
}

TEST(JpegEncoder, OnePixelAndMiddleGrey) {
    clsJPG j;
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 1, 1, [](int, int) { return 0x3366CCu; }));
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 1, 1, 0, 0));
    // Edge extension turns the single pixel into a flat block, which has a DC value and no AC. For
    // this colour luminance is about 98.4 - 128 = -29.6, and at the default quality its DC comes
    // to -30.
    for (auto& c : clsJPGTestAccess{j}.Components()) {
        ASSERT_EQ(c.Coefficients.size(), 64u);
        EXPECT_NE(c.Coefficients[0], 0);
        for (int k = 1; k < 64; ++k) EXPECT_EQ(c.Coefficients[size_t(k)], 0);
    }
    clsDIB g;
    ASSERT_TRUE(MakeDIB(g, 8, 8, [](int, int) { return 0x808080u; }));
    ASSERT_TRUE(j.SampleHDC(g.DIBhDC(), 8, 8, 0, 0));
    // Middle grey is 0 after the shift by 128, and equal red, green and blue cancel in the chroma
    // sums. The encoder is the one used above, so this also shows that a new sample replaces the
    // old.
    for (auto& c : clsJPGTestAccess{j}.Components())
        for (int k = 0; k < 64; ++k) EXPECT_EQ(c.Coefficients[size_t(k)], 0);
}

TEST(JpegEncoder, GrayscaleHasOneComponentOnTableZero) {
    clsJPG j;
    j.Grayscale(true);
    EXPECT_EQ(j.ComponentCount(), 1);
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 20, 9, [](int x, int y) { return PhotoLike(x, y, 20, 9); }));
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 20, 9, 0, 0));
    clsJPGTestAccess a{j};
    ASSERT_EQ(a.Components().size(), 1u);
    EXPECT_EQ(a.Components()[0].QuantTable, 0);
    // 20 columns need three blocks and 9 lines need two, so the only component holds six blocks.
    EXPECT_EQ(a.Components()[0].Coefficients.size(), 3u * 2u * 64u);
}

TEST(JpegEncoder, CommentLength) {
    clsJPG j;
    EXPECT_EQ(j.Comment("first"), 0);
    // A segment's length field has 16 bits and counts its own two bytes, which leaves 65535 - 2 =
    // 65533 for the text. One more is refused with error 1, and the earlier comment stays in
    // place.
    EXPECT_EQ(j.Comment(std::string(65534, 'x')), 1);
    EXPECT_EQ(j.ErrorNumber(), 1);
    EXPECT_EQ(j.ErrorDescription(), "Illegal Comment Length");
    EXPECT_EQ(j.Comment(), "first");
    EXPECT_EQ(j.Comment(std::string(65533, 'y')), 0);
    EXPECT_EQ(j.Comment().size(), 65533u);
    // characters, not bytes: 65,533 two-byte characters still fit
    std::string wide;
    for (int i = 0; i < 65533; ++i) wide += "\xC3\xA9";
    // Here the string has 131,066 bytes of UTF-8, yet it is accepted because the limit applies to
    // its characters.
    EXPECT_EQ(j.Comment(wide), 0);
    EXPECT_EQ(j.Comment(wide + "\xC3\xA9"), 1);
}

// ---- the file ----

TEST(JpegWriter, ColourFileSegments) {
    TempDir dir;
    clsJPG j;
    auto f = Encode(j, dir, 300, 20, [](int x, int y) { return PhotoLike(x, y, 300, 20); });
    ASSERT_FALSE(f.empty());
    // SOI takes 2 bytes and the JFIF APP0 segment 18, so the first DQT starts at offset 20. Its
    // marker, length and table number take 5 more, which puts the first table value at 25.
    EXPECT_TRUE(HasAt(f, 0, Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01,
                                   0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00})));
    EXPECT_TRUE(HasAt(f, f.size() - 2, Bytes({0xFF, 0xD9})));
    // the q75 luminance table, then the second DQT directly after the first
    EXPECT_TRUE(HasAt(f, 25, Bytes({8, 6, 6, 8, 6, 6, 8, 8})));
    // A DQT takes 69 bytes: marker 2, length 2, table number 1 and 64 values. The second table
    // therefore starts at 20 + 69 = 89 and the frame header at 158.
    EXPECT_TRUE(HasAt(f, 20 + 69, Bytes({0xFF, 0xDB, 0x00, 0x43, 0x01, 9, 10, 10, 12, 11, 12, 24, 14})));
    const size_t sof = 20 + 2 * 69;
    // Height comes before width, and 0x012C is 300. The length 0x11 is 8 fixed bytes plus 3 for
    // each component, which are its id, its sampling (0x11 is 1 x 1) and its quantisation table.
    EXPECT_TRUE(HasAt(f, sof, Bytes({0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 20, 0x01, 0x2C, 0x03, 0x01, 0x11, 0x00,
                                     0x02, 0x11, 0x01, 0x03, 0x11, 0x01})));
    // four DHT segments: DC 0, AC 0, DC 1, AC 1, lengths 19 + symbols
    size_t at = sof + 19;
    // The high half of the byte tells AC (1) from DC (0), the low half is the table number. The
    // order is part of what is checked.
    for (int cls : {0x00, 0x10, 0x01, 0x11}) {
        ASSERT_TRUE(HasAt(f, at, Bytes({0xFF, 0xC4}))) << cls;
        EXPECT_EQ(f[at + 4], cls);
        int n = 0;
        for (int i = 0; i < 16; ++i) n += f[at + 5 + size_t(i)];
        // 19 is the length field (2), the class byte (1) and the 16 counts; the symbols follow, as
        // many as the counts add up to.
        EXPECT_EQ(size_t(f[at + 2]) << 8 | f[at + 3], size_t(19 + n));
        at += 2 + (size_t(f[at + 2]) << 8 | f[at + 3]);
    }
    // Component 1 uses DC and AC table 0, components 2 and 3 table 1 for both, hence 0x11. The
    // length 0x0C is 6 plus 2 for each component.
    EXPECT_TRUE(HasAt(f, at, Bytes({0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00})));
    // Without a comment there is no COM segment, and no restart interval (DRI) is written either.
    // The search ends at SOS, so chance FF bytes in the scan do not count.
    EXPECT_EQ(FindMarker(f, 0xFE), std::string::npos);
    EXPECT_EQ(FindMarker(f, 0xDD), std::string::npos);
    Decoded d = Decode(f);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 300);
    EXPECT_EQ(d.height, 20);
    EXPECT_EQ(d.components, 3);
}

TEST(JpegWriter, GrayscaleFileSegments) {
    TempDir dir;
    clsJPG j;
    j.Grayscale(true);
    auto f = Encode(j, dir, 17, 8, [](int x, int y) { return PhotoLike(x, y, 17, 8); });
    ASSERT_FALSE(f.empty());
    // A grey file has one quantisation table, so the frame header follows a single DQT of 69
    // bytes.
    const size_t sof = 20 + 69;
    EXPECT_TRUE(HasAt(f, sof, Bytes({0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 8, 0x00, 17, 0x01, 0x01, 0x11, 0x00})));
    size_t at = sof + 13;
    for (int cls : {0x00, 0x10}) {
        ASSERT_TRUE(HasAt(f, at, Bytes({0xFF, 0xC4})));
        EXPECT_EQ(f[at + 4], cls);
        at += 2 + (size_t(f[at + 2]) << 8 | f[at + 3]);
    }
    EXPECT_TRUE(HasAt(f, at, Bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00})));
    // tables 1 to 3 are neither counted nor built
    clsJPGTestAccess a{j};
    for (int t = 1; t < 4; ++t)
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(a.DC(t).Bits[i], 0);
            EXPECT_EQ(a.AC(t).Bits[i], 0);
        }
    Decoded d = Decode(f);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.components, 1);
    // The plain decode serves for size and pixels; the one with true is the one whose quantised
    // blocks are compared with the encoder's.
    Decoded c = Decode(f, true);
    ASSERT_TRUE(c.ok);
    ExpectSameBlocks(j, c);
}

TEST(JpegWriter, CommentSegment) {
    TempDir dir;
    clsJPG j;
    ASSERT_EQ(j.Comment("abc"), 0);
    auto f = Encode(j, dir, 8, 8, [](int x, int y) { return PhotoLike(x, y, 8, 8); });
    // The comment goes between APP0, which ends at offset 20, and the first DQT. Its length of 5
    // is the three characters plus the field's own two bytes.
    EXPECT_TRUE(HasAt(f, 20, Bytes({0xFF, 0xFE, 0x00, 0x05, 0x61, 0x62, 0x63, 0xFF, 0xDB})));
    // Windows-1252: one byte a character
    ASSERT_EQ(j.Comment("caf\xC3\xA9 \xE2\x82\xAC"), 0);
    ASSERT_TRUE(j.SaveJPG(dir / "c.jpg"));
    f = ReadBytes(dir / "c.jpg");
    // Six characters make a length of 8, although the UTF-8 text had nine bytes: the two-byte
    // letter becomes E9 and the three-byte euro sign 80.
    EXPECT_TRUE(HasAt(f, 20, Bytes({0xFF, 0xFE, 0x00, 0x08, 'c', 'a', 'f', 0xE9, ' ', 0x80, 0xFF, 0xDB})));
    ASSERT_EQ(j.Comment(std::string(65533, 'z')), 0);
    // Saving again needs no new sample: the comment is taken at save time, and SaveJPG keeps the
    // coefficients.
    ASSERT_TRUE(j.SaveJPG(dir / "l.jpg"));
    f = ReadBytes(dir / "l.jpg");
    // The longest comment fills the length field completely: 65533 + 2 = 0xFFFF.
    EXPECT_TRUE(HasAt(f, 20, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 'z'})));
    EXPECT_TRUE(Decode(f).ok);
    ASSERT_EQ(j.Comment(""), 0);
    ASSERT_TRUE(j.SaveJPG(dir / "e.jpg"));
    f = ReadBytes(dir / "e.jpg");
    // An empty comment writes no segment at all, so the DQT moves up to offset 20.
    EXPECT_TRUE(HasAt(f, 20, Bytes({0xFF, 0xDB})));
}

struct PsnrCase {
    int quality;
    double minPsnr;
};

TEST(JpegWriter, DecodedByLibjpegAboveAPsnrPerQuality) {
    const PsnrCase cases[] = {{5, 21.5}, {10, 23.5}, {25, 26.0}, {50, 29.0}, {75, 33.0}, {90, 36.5}, {100, 45.0}};
    const int w = 203, h = 151;
    auto rgb = [&](int x, int y) { return PhotoLike(x, y, w, h, 7); };
    TempDir dir;
    // Each file must be larger than the one before, so the cases have to stay in order of rising
    // quality.
    size_t lastSize = 0;
    for (const auto& c : cases) {
        clsJPG j;
        j.Quality(c.quality);
        auto f = Encode(j, dir, w, h, rgb);
        ASSERT_FALSE(f.empty()) << c.quality;
        Decoded d = Decode(f);
        ASSERT_TRUE(d.ok) << c.quality;
        const double p = PSNR(d, rgb);
        EXPECT_GT(p, c.minPsnr) << "quality " << c.quality;
        // libjpeg-turbo at the same quality and sampling: as good within a small margin
        const double ref = PSNR(Decode(LibjpegEncode(w, h, rgb, c.quality, false)), rgb);
        // The fixed floors above catch a broad loss of quality; this bound, 0.35 dB below
        // libjpeg-turbo on the same picture, catches a small one at any of the listed qualities.
        EXPECT_GT(p, ref - 0.35) << "quality " << c.quality << " libjpeg-turbo " << ref;
        EXPECT_GT(f.size(), lastSize) << "quality " << c.quality;
        lastSize = f.size();
        Decoded k = Decode(f, true);
        ASSERT_TRUE(k.ok);
        ExpectSameBlocks(j, k);
        // the tables written are the encoder's
        for (int n = 0; n < 64; ++n)
            EXPECT_EQ(k.quant[0][size_t(n)], uint16_t(clsJPGTestAccess{j}.Entries(0)[clsJPGTestAccess{j}.ZigZag(n / 8, n % 8)]));
    }
}

TEST(JpegWriter, OddSizesWithEdgeExtension) {
    // Sizes just below, on and just above a multiple of 8 in either direction. 64 x 64 needs no
    // edge extension, while 65 x 3 needs 7 extra columns and 5 extra rows.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 9}, {17, 8}, {8, 17}, {9, 1}, {1, 33}, {64, 64}, {65, 3}};
    TempDir dir;
    for (auto [w, h] : sizes) {
        for (bool grey : {false, true}) {
            clsJPG j;
            j.Quality(100);
            j.Grayscale(grey);
            // The sizes are copied into new captures because structured bindings cannot be
            // captured by name before C++20.
            auto rgb = [w = w, h = h](int x, int y) { return PhotoLike(x, y, w, h, 3); };
            auto f = Encode(j, dir, w, h, rgb);
            ASSERT_FALSE(f.empty()) << w << "x" << h;
            Decoded d = Decode(f);
            ASSERT_TRUE(d.ok) << w << "x" << h;
            EXPECT_EQ(d.width, w);
            EXPECT_EQ(d.height, h);
            // The PSNR is left out for grey files because `rgb` is the colour picture, which a
            // file holding only luminance cannot match. Their blocks are still compared below.
            if (!grey) {
                EXPECT_GT(PSNR(d, rgb), 40.0) << w << "x" << h;
            }
            Decoded k = Decode(f, true);
            ASSERT_TRUE(k.ok);
            ExpectSameBlocks(j, k);
        }
    }
}

// The wide-vector sampling (where the processor has it: 256 and 512 bits) against the baseline
// code: the same coefficients and the same file, read back by libjpeg-turbo with the same blocks.
TEST(JpegWriter, WideVectorsMatchTheBaselineCode) {
    // The switches are static and so shared by every encoder in the process. The destructor puts
    // them back even when an ASSERT leaves the test early, so later tests do not inherit a mode.
    struct Restore {
        ~Restore() {
            clsJPG::WideVectors = true;
            clsJPG::Vectors512 = true;
        }
    } restore;
    std::mt19937 rng(11);
    std::vector<uint32_t> noise(size_t(83 * 45));
    for (auto& p : noise) p = rng() & 0xFFFFFF;
    const std::pair<int, int> sizes[] = {{83, 45}, {8, 8}, {13, 1}, {31, 9}};
    TempDir dir;
    for (auto [w, h] : sizes)
        for (int q : {1, 50, 90, 100})
            for (bool grey : {false, true}) {
                // smooth photo on the left, noise with its extremes on the right
                auto rgb = [&, w = w, h = h](int x, int y) {
                    if (x < w / 2) return PhotoLike(x, y, w, h, 5);
                    // 83 is the largest width in the list and serves as the row length for all
                    // sizes, so the narrower pictures read the same noise field.
                    const uint32_t n = noise[size_t(y * 83 + x) % noise.size()];
                    // Every seventh diagonal is pure black or white by the parity of the column,
                    // which drives the samples to both ends of their range beside the noise.
                    return (x + y) % 7 == 0 ? ((x & 1) ? 0xFFFFFFu : 0u) : n;
                };
                // baseline, 256 bits, 512 bits
                std::vector<uint8_t> file[3];
                std::vector<clsJPG::CoefArray> coef[3];
                for (int mode = 0; mode < 3; ++mode) {
                    // Mode 0 turns both switches off, mode 1 allows the wide path without 512
                    // bits, mode 2 allows both. They are set before sampling, where the paths
                    // differ.
                    clsJPG::WideVectors = mode > 0;
                    clsJPG::Vectors512 = mode == 2;
                    clsJPG j;
                    j.Quality(q);
                    j.Grayscale(grey);
                    file[mode] = Encode(j, dir, w, h, rgb);
                    ASSERT_FALSE(file[mode].empty());
                    for (auto& c : clsJPGTestAccess{j}.Components()) coef[mode].push_back(c.Coefficients);
                    // The baseline file is not decoded here; the comparison below demands that it
                    // be byte for byte the same as the two that are.
                    if (mode > 0) {
                        Decoded k = Decode(file[mode], true);
                        ASSERT_TRUE(k.ok);
                        ExpectSameBlocks(j, k);
                    }
                }
                for (int mode = 1; mode < 3; ++mode) {
                    EXPECT_EQ(coef[0], coef[mode]) << w << "x" << h << " q " << q << " grey " << grey << " mode " << mode;
                    EXPECT_EQ(file[0], file[mode]) << w << "x" << h << " q " << q << " grey " << grey << " mode " << mode;
                }
            }
}

// Sampling in bands on several threads against one thread: the same coefficients, the same
// symbol counts (so the same tables) and the same file, for heights that split unevenly.
TEST(JpegWriter, ThreadedSamplingMatchesOneThread) {
    // The thread count is static as well; 0 is the value the other tests expect to find, so it is
    // restored however this test ends.
    struct Restore {
        ~Restore() { clsJPG::SamplingThreads = 0; }
    } restore;
    std::mt19937 rng(5);
    TempDir dir;
    // The heights come to 389, 1149 and 264 lines, or 49, 144 and 33 rows of blocks. The first two
    // also end in a block row that needs lines repeated.
    const std::pair<int, int> sizes[] = {{97, 8 * 16 * 3 + 5}, {40, 8 * 16 * 8 + 8 * 16 - 3}, {8, 8 * 33}};
    for (auto [w, h] : sizes)
        for (bool grey : {false, true}) {
            const uint32_t seed = rng();
            // photo-like with noisy stripes, so that band edges fall on large DC steps
            auto rgb = [&, w = w, h = h](int x, int y) {
                // Nine lines out of every 36 are noise. As 9 is not a multiple of 8, the stripes
                // drift against the block rows and meet them at different offsets.
                if ((y / 9) % 4 == 1) return ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed) & 0xFFFFFF;
                return PhotoLike(x, y, w, h, seed);
            };
            std::vector<uint8_t> file[4];
            std::vector<clsJPG::CoefArray> coef[4];
            const int threads[4] = {1, 2, 3, 4};
            for (int t = 0; t < 4; ++t) {
                clsJPG::SamplingThreads = threads[t];
                clsJPG j;
                j.Quality(80);
                j.Grayscale(grey);
                file[t] = Encode(j, dir, w, h, rgb);
                ASSERT_FALSE(file[t].empty());
                for (auto& c : clsJPGTestAccess{j}.Components()) coef[t].push_back(c.Coefficients);
                // the counts taken while sampling are those of the coefficients
                clsJPGTestAccess a{j};
                const int64_t sampled = a.Gather();
                // The tables are copied because the second Gather builds them again in the same
                // place; references would compare the new tables with themselves.
                const clsJPG::JPGHuffTable dc0 = a.DC(0), ac0 = a.AC(0), dc1 = a.DC(1), ac1 = a.AC(1);
                // With the counts dropped, Gather has to take them from the stored coefficients.
                // Equal size and tables then prove that the counts added up over the bands are
                // right, including the DC differences across band edges.
                a.ForgetCounts();
                EXPECT_EQ(a.Gather(), sampled);
                EXPECT_EQ(std::memcmp(&dc0, &a.DC(0), sizeof dc0), 0);
                EXPECT_EQ(std::memcmp(&ac0, &a.AC(0), sizeof ac0), 0);
                // A grey picture uses table 0 only, so there is nothing to compare in table 1.
                if (!grey) {
                    EXPECT_EQ(std::memcmp(&dc1, &a.DC(1), sizeof dc1), 0);
                    EXPECT_EQ(std::memcmp(&ac1, &a.AC(1), sizeof ac1), 0);
                }
                // Only the last file is decoded, since the loop below requires the others to equal
                // the first and so each other.
                if (t == 3) {
                    Decoded k = Decode(file[t], true);
                    ASSERT_TRUE(k.ok);
                    ExpectSameBlocks(j, k);
                }
            }
            for (int t = 1; t < 4; ++t) {
                EXPECT_EQ(coef[0], coef[t]) << w << "x" << h << " threads " << threads[t] << " grey " << grey;
                EXPECT_EQ(file[0], file[t]) << w << "x" << h << " threads " << threads[t] << " grey " << grey;
            }
        }
}

TEST(JpegWriter, RandomImagesRoundTripTheirBlocks) {
    // The seed is fixed, so a failing size, quality and picture come back on the next run.
    std::mt19937 rng(11);
    TempDir dir;
    for (int i = 0; i < 40; ++i) {
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 50), q = 1 + int(rng() % 100);
        const uint32_t seed = rng();
        const bool noisy = i % 3 == 0;
        auto rgb = [&](int x, int y) {
            if (noisy) {
                uint32_t n = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
                n ^= n >> 15;
                n *= 2246822519u;
                return n & 0xFFFFFF;
            }
            return PhotoLike(x, y, w, h, seed);
        };
        clsJPG j;
        j.Quality(q);
        // Noise comes with every third picture and grey with every fourth, so over 40 rounds all
        // four combinations occur, noisy grey first at i = 9.
        j.Grayscale(i % 4 == 1);
        auto f = Encode(j, dir, w, h, rgb);
        ASSERT_FALSE(f.empty());
        Decoded k = Decode(f, true);
        ASSERT_TRUE(k.ok) << w << "x" << h << " q" << q;
        ExpectSameBlocks(j, k);
    }
}

// Every FF in the entropy-coded data is followed by 00, the last byte of a scan included.
TEST(JpegWriter, ByteStuffing) {
    TempDir dir;
    // Counts the FF bytes met over all the files. Without the final check on it, the test would
    // pass even if no scan contained one.
    int ffSeen = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        clsJPG j;
        j.Quality(100);
        auto rgb = [seed](int x, int y) {
            uint32_t n = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 97u + seed * 7919u);
            n ^= n >> 13;
            n *= 3266489917u;
            return n & 0xFFFFFF;
        };
        auto f = Encode(j, dir, 16 + int(seed), 16, rgb);
        ASSERT_FALSE(f.empty());
        size_t sos = FindMarker(f, 0xDA);
        ASSERT_NE(sos, std::string::npos);
        // Steps over the SOS header by its own length, to the first byte of coded data.
        size_t data = sos + 2 + (size_t(f[sos + 2]) << 8 | f[sos + 3]);
        // The bound leaves out the last two bytes, which are the EOI marker: its FF is followed by
        // D9, not 00.
        for (size_t i = data; i + 2 < f.size(); ++i)
            if (f[i] == 0xFF) {
                ++ffSeen;
                ASSERT_EQ(f[i + 1], 0x00) << i;
                ++i;
            }
        ASSERT_TRUE(Decode(f).ok);
    }
    EXPECT_GT(ffSeen, 0);
}

// Pure noise at quality 100: long codes, many stuffed bytes, the buffer still large enough.
TEST(JpegWriter, NoiseAtFullQuality) {
    TempDir dir;
    for (bool grey : {false, true}) {
        clsJPG j;
        j.Quality(100);
        j.Grayscale(grey);
        // The pixels are hashed from their coordinates, so neighbours have nothing in common.
        // Together with table entries of 1 this leaves large coefficients in most positions and
        // few zero runs to shorten the scan.
        auto rgb = [](int x, int y) {
            uint32_t n = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 2246822519u);
            n ^= n >> 15;
            n *= 3266489917u;
            n ^= n >> 13;
            return n & 0xFFFFFF;
        };
        auto f = Encode(j, dir, 301, 203, rgb);
        ASSERT_FALSE(f.empty());
        Decoded k = Decode(f, true);
        ASSERT_TRUE(k.ok);
        ExpectSameBlocks(j, k);
    }
}

// A scan ending in a byte completed to FF by 1-bits is stuffed too.
TEST(JpegWriter, FlushedFFIsStuffed) {
    TempDir dir;
    // One 8 x 8 grey block; the DC's size shifts the final seven 1-bits until they start a byte.
    bool found = false;
    // The DC's bit count goes from 0 to 10 over this range, which moves the end of the scan
    // through different bit positions. The search ends at the first value that leaves a whole FF,
    // and the test fails if there is none.
    for (int dc = -1023; dc <= 1023 && !found; ++dc) {
        clsJPG j;
        j.Grayscale(true);
        clsJPGTestAccess a{j};
        std::vector<int16_t> c(64, 0);
        c[0] = int16_t(dc);
        // 127 has the seven bits 1111111, and a nonzero coefficient in the last position needs no
        // end-of-block code, so these are the last bits before padding.
        c[63] = 127;  // ends the block with seven 1-bits and no EOB
        // Puts the coefficients straight into the encoder in place of SampleHDC, since pixels
        // could not easily be chosen to give exactly this block.
        a.SetSample(8, 8, {c});
        ASSERT_TRUE(j.SaveJPG(dir / "f.jpg"));
        auto f = ReadBytes(dir / "f.jpg");
        ASSERT_GE(f.size(), 4u);
        // The file then ends FF 00 FF D9: the completed byte, its stuffed zero and EOI.
        if (f[f.size() - 4] == 0xFF && f[f.size() - 3] == 0x00) {
            found = true;
            Decoded k = Decode(f, true);
            ASSERT_TRUE(k.ok);
            EXPECT_EQ(k.coef[0][0], dc);
        }
    }
    EXPECT_TRUE(found);
}

TEST(JpegWriter, BlockCodingRunsAndEob) {
    TempDir dir;
    struct BlockCase {
        const char* name;
        std::vector<std::pair<int, int>> nonzero;  // zigzag index, value
    };
    const BlockCase cases[] = {
        {"AC all zero", {{0, 50}}},
        {"last AC nonzero: no EOB", {{0, -3}, {63, 1}}},
        {"run of 35 zeros", {{0, 7}, {36, -5}}},
        {"run of 16 then 15", {{0, 1}, {17, 2}, {33, 1023}}},
        {"every coefficient", {}},
    };
    for (const auto& bc : cases) {
        clsJPG j;
        j.Grayscale(true);
        clsJPGTestAccess a{j};
        std::vector<int16_t> c(64, 0);
        // An empty list stands for a full block: signs alternate and sizes grow from 9 to 576, so
        // there are no zero runs.
        if (bc.nonzero.empty())
            for (int k = 0; k < 64; ++k) c[size_t(k)] = int16_t((k % 2 ? -1 : 1) * (k + 1) * 9);
        for (auto [k, v] : bc.nonzero) c[size_t(k)] = int16_t(v);
        a.SetSample(8, 8, {c});
        ASSERT_TRUE(j.SaveJPG(dir / "b.jpg")) << bc.name;
        const auto& ac = a.AC(0);
        // The counts for the 16 code lengths add up to the number of symbols, which is how much of
        // HuffVal is in use.
        int n = 0;
        for (int i = 0; i < 16; ++i) n += ac.Bits[i];
        const std::vector<uint8_t> syms(ac.HuffVal, ac.HuffVal + n);
        auto has = [&](int s) { return std::find(syms.begin(), syms.end(), uint8_t(s)) != syms.end(); };
        const std::string name = bc.name;
        if (name == "AC all zero") {
            // With no AC values the block is coded as a single end-of-block symbol, so the AC
            // table holds nothing else.
            EXPECT_EQ(syms, std::vector<uint8_t>{0x00});
        }
        if (name == "last AC nonzero: no EOB") {
            EXPECT_TRUE(has(0xE1));  // 62 zeros: three ZRL and a run of 14
            EXPECT_TRUE(has(0xF0));
            EXPECT_FALSE(has(0x00));
        }
        if (name == "run of 35 zeros") {
            EXPECT_TRUE(has(0xF0));
            // 35 zeros are two runs of 16, each coded F0, and 3 left over. The value -5 needs
            // three bits, so the symbol is 0x33: run 3, size 3. With end-of-block that makes three
            // different symbols.
            EXPECT_TRUE(has(0x33));
            EXPECT_TRUE(has(0x00));
            EXPECT_EQ(n, 3);
        }
        if (name == "run of 16 then 15") {
            EXPECT_TRUE(has(0xF0));
            // Positions 1 to 16 are zero, exactly one F0, so the value 2 follows with run 0 and
            // size 2.
            EXPECT_TRUE(has(0x02));
            // Positions 18 to 32 are 15 zeros, the longest run that fits in one symbol, and 1023
            // takes ten bits: 0xFA.
            EXPECT_TRUE(has(0xFA));
        }
        auto f = ReadBytes(dir / "b.jpg");
        Decoded k = Decode(f, true);
        ASSERT_TRUE(k.ok) << bc.name;
        ExpectSameBlocks(j, k);
    }
}

TEST(JpegWriter, SavesTwiceIdenticallyAndReplacesALongerFile) {
    TempDir dir;
    clsJPG j;
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 50, 40, [](int x, int y) { return PhotoLike(x, y, 50, 40); }));
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 50, 40, 0, 0));
    // The old file of 1 MiB is far longer than the new one, so a save that only overwrote the
    // beginning would show in the size and the comparison.
    WriteBytes(dir / "b.jpg", std::vector<uint8_t>(1 << 20, 0xAB));
    ASSERT_TRUE(j.SaveJPG(dir / "a.jpg"));
    ASSERT_TRUE(j.SaveJPG(dir / "b.jpg"));
    auto a = ReadBytes(dir / "a.jpg"), b = ReadBytes(dir / "b.jpg");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::filesystem::file_size(dir / "b.jpg"), a.size());
    EXPECT_EQ(dir.Count(), 2u);  // no work file left beside them
    // quality after sampling changes the tables written, not the coefficients
    j.Quality(30);
    ASSERT_TRUE(j.SaveJPG(dir / "c.jpg"));
    Decoded k = Decode(ReadBytes(dir / "c.jpg"), true);
    ASSERT_TRUE(k.ok);
    ExpectSameBlocks(j, k);
    EXPECT_EQ(k.quant[0][0], clsJPGTestAccess{j}.Entries(0)[0]);
}

TEST(JpegWriter, FailuresLeaveNoFile) {
    TempDir dir;
    clsJPG j;
    EXPECT_FALSE(j.SaveJPG(dir / "none.jpg"));  // nothing sampled
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 16, 16, [](int x, int y) { return PhotoLike(x, y, 16, 16); }));
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 16, 16, 0, 0));
    // The setter discards the sample even though the encoder is already in colour, so the option
    // has to be set before sampling.
    j.Grayscale(false);  // discards the sample
    EXPECT_FALSE(j.SaveJPG(dir / "none.jpg"));
    EXPECT_EQ(dir.Count(), 0u);
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 16, 16, 0, 0));
    // With a valid sample in place, the next refusals come from the path alone: a missing folder,
    // an empty name and a folder standing where the file should go.
    EXPECT_FALSE(j.SaveJPG(dir / "missing/sub/x.jpg"));
    EXPECT_FALSE(j.SaveJPG(""));
    std::filesystem::create_directory(dir / "adir");
    EXPECT_FALSE(j.SaveJPG(dir / "adir"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));
    std::filesystem::remove(dir / "adir");
    // an old file survives a failed save
    WriteBytes(dir / "old.jpg", {1, 2, 3});
    // Drops the sample, so the save has nothing to write and must fail without touching the file
    // already there.
    j.Grayscale(true);
    EXPECT_FALSE(j.SaveJPG(dir / "old.jpg"));
    EXPECT_EQ(ReadBytes(dir / "old.jpg"), Bytes({1, 2, 3}));
}

TEST(JpegEncoder, HostileSampleArguments) {
    clsJPG j;
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 16, 16, [](int x, int y) { return PhotoLike(x, y, 16, 16); }));
    struct Bad {
        int w, h;
    };
    // Besides zero and negative sides there are sides of 32761 and the ends of the int range,
    // whose product overflows 32 bits. 5001 x 5000 is refused though both sides are well below
    // 32761.
    const Bad bad[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -8}, {32761, 1}, {1, 32761}, {5001, 5000}, {INT32_MAX, INT32_MAX},
                       {INT32_MIN, 1}};
    TempDir dir;
    for (auto b : bad) {
        // A good sample goes first in every round, so the failing save below proves that the
        // refused call also threw away the earlier coefficients.
        ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 16, 16, 0, 0));
        EXPECT_FALSE(j.SampleHDC(d.DIBhDC(), b.w, b.h, 0, 0)) << b.w << "x" << b.h;
        // The size properties take the refused values, so they do not show whether there is a
        // sample.
        EXPECT_EQ(j.ImageWidth(), b.w);
        EXPECT_EQ(j.ImageHeight(), b.h);
        // a failed sample leaves nothing to save
        EXPECT_FALSE(j.SaveJPG(dir / "x.jpg"));
    }
    EXPECT_FALSE(j.SampleHDC(nullptr, 8, 8, 0, 0));
    EXPECT_FALSE(j.SaveJPG(dir / "x.jpg"));
    EXPECT_EQ(dir.Count(), 0u);
    // a source rectangle partly or wholly outside the bitmap still samples (the rest stays black)
    EXPECT_TRUE(j.SampleHDC(d.DIBhDC(), 16, 16, 100000, -100000));
    EXPECT_TRUE(j.SaveJPG(dir / "x.jpg"));
    Decoded k = Decode(ReadBytes(dir / "x.jpg"));
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(k.pixels[0], 0);
}

// ---- optimised Huffman tables ----

namespace {

// A symbol's code as plain numbers; a length of 0 with code -1 means the symbol has none.
struct CodeOf {
    int length;
    int code;
};

CodeOf Code(const clsJPG::JPGHuffTable& t, int s) {
    // CodeMask has its lowest set bit at length - 1, so the trailing zeros plus one give the
    // length: a mask of 4 means 3 bits. A mask of 0 is tested first because __builtin_ctz is
    // undefined for it.
    if (!t.CodeMask[s]) return {0, -1};
    return {__builtin_ctz(uint32_t(t.CodeMask[s])) + 1, t.Code[s]};
}

clsJPG::JPGHuffTable Build(const std::vector<std::pair<int, uint32_t>>& counts, int largest = 255) {
    // 257 slots for 256 symbols: the extra one is for the reserved symbol of the JPEG procedure,
    // which keeps the code of all ones free. A symbol listed twice keeps its later count.
    uint32_t c[257] = {};
    for (auto [s, n] : counts) c[s] = n;
    clsJPG::JPGHuffTable t;
    clsJPGTestAccess::Build(t, c);
    for (int i = 0; i < 257; ++i) EXPECT_EQ(c[i], 0u) << "counts left at zero";
    EXPECT_TRUE(clsJPGTestAccess::Derive(t, largest));
    return t;
}

}  // namespace

TEST(JpegHuffman, WorkedCases) {
    {
        // A lone symbol still gets a one-bit code, 0, as the reserved symbol takes the other
        // branch.
        auto t = Build({{0, 17}});
        EXPECT_EQ(Code(t, 0).length, 1);
        EXPECT_EQ(Code(t, 0).code, 0);
    }
    {
        // Three leaves with the reserved one, so the lengths are 1, 2 and 2. The two symbols get 0
        // and 10, and 11 stays unused.
        auto t = Build({{0, 5}, {1, 5}});
        EXPECT_EQ(Code(t, 0).length, 1);
        EXPECT_EQ(Code(t, 0).code, 0b0);
        EXPECT_EQ(Code(t, 1).length, 2);
        EXPECT_EQ(Code(t, 1).code, 0b10);
    }
    {
        // Five leaves with the reserved one: three codes of 2 bits and one of 3, leaving 111
        // unused. Codes of equal length go up in symbol order.
        auto t = Build({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
        const CodeOf want[] = {{2, 0b00}, {2, 0b01}, {2, 0b10}, {3, 0b110}};
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(Code(t, s).length, want[s].length) << s;
            EXPECT_EQ(Code(t, s).code, want[s].code) << s;
        }
    }
}

TEST(JpegHuffman, FibonacciCountsAreLimitedTo16Bits) {
    std::vector<std::pair<int, uint32_t>> counts;
    // Fibonacci counts 1, 2, 3, 5 and so on give the most lopsided tree possible, each merge
    // adding one level, so 25 symbols go far beyond the 16 bits allowed.
    uint32_t a = 1, b = 2;
    for (int s = 0; s < 25; ++s) {
        counts.push_back({s * 3, a});
        const uint32_t c = a + b;
        a = b;
        b = c;
    }
    auto t = Build(counts);
    int n = 0;
    double kraft = 0;
    for (int L = 1; L <= 16; ++L) {
        n += t.Bits[L - 1];
        kraft += t.Bits[L - 1] * std::ldexp(1.0, -L);
    }
    EXPECT_EQ(n, 25);
    // raw lengths 1 to 24 and two of 25, limited by Figure K.3 (the figures come from a separate
    // implementation of Annex K.2)
    const int want[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2, 11};
    for (int L = 0; L < 16; ++L) EXPECT_EQ(t.Bits[L], want[L]) << L + 1;
    // A complete code would add up to exactly 1. What is missing is one code of 16 bits, the one
    // of all ones.
    EXPECT_DOUBLE_EQ(kraft, 1.0 - std::ldexp(1.0, -16));
    for (auto [s, cnt] : counts) {
        EXPECT_GE(Code(t, s).length, 1);
        EXPECT_LE(Code(t, s).length, 16);
    }
    // the most frequent symbols have the shortest codes
    EXPECT_LE(Code(t, 72).length, Code(t, 0).length);
    // HuffVal follows the raw code sizes, so here the most frequent symbol first and the least last
    for (int i = 0; i < n; ++i) EXPECT_EQ(t.HuffVal[i], 72 - 3 * i) << i;
    for (int i = 1; i < n; ++i) EXPECT_LE(Code(t, t.HuffVal[i - 1]).length, Code(t, t.HuffVal[i]).length) << i;
}

TEST(JpegHuffman, NoCodeIsAllOnes) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<int, uint32_t>> counts;
        const int n = 1 + int(rng() % 200);
        // Odd rounds draw counts up to 1,000,000 for long, uneven codes; even rounds draw 1 to 5,
        // which gives many ties.
        for (int i = 0; i < n; ++i) counts.push_back({int(rng() % 256), 1 + rng() % (round % 2 ? 1000000u : 5u)});
        auto t = Build(counts);
        for (int s = 0; s < 256; ++s) {
            const CodeOf c = Code(t, s);
            if (c.length) {
                ASSERT_LE(c.length, 16);
                // A code of all ones could not be told from the 1-bits that fill up the last byte.
                // For length 3 the forbidden code is 7.
                ASSERT_NE(c.code, (1 << c.length) - 1) << s;
            }
        }
    }
}

TEST(JpegHuffman, BadTables) {
    clsJPG::JPGHuffTable t;
    EXPECT_FALSE(clsJPGTestAccess::Derive(t, 255));  // no symbol
    t.Bits[0] = 1;
    t.HuffVal[0] = 12;
    // The limit is the second argument: symbol 12 is refused for a largest value of 11 and the
    // same table accepted for 255.
    EXPECT_FALSE(clsJPGTestAccess::Derive(t, 11));  // DC category above 11
    EXPECT_TRUE(clsJPGTestAccess::Derive(t, 255));
    t.Bits[0] = 2;
    t.HuffVal[1] = 13;
    EXPECT_FALSE(clsJPGTestAccess::Derive(t, 255));  // two 1-bit codes overflow
    // Goes back to one 1-bit and one 2-bit code, lengths that fit, so the repeated symbol 12 is
    // the only reason left to refuse the table.
    t.Bits[0] = 1;
    t.Bits[1] = 1;
    t.HuffVal[1] = 12;
    EXPECT_FALSE(clsJPGTestAccess::Derive(t, 255));  // a symbol twice
    clsJPG::JPGHuffTable full;
    for (int L = 0; L < 16; ++L) full.Bits[L] = 255;
    EXPECT_FALSE(clsJPGTestAccess::Derive(full, 255));  // more than 256 symbols
}

TEST(JpegHuffman, OnePixelGreyGathersOneByte) {
    clsJPG j;
    clsDIB d;
    ASSERT_TRUE(MakeDIB(d, 1, 1, [](int, int) { return 0x808080u; }));
    ASSERT_TRUE(j.SampleHDC(d.DIBhDC(), 1, 1, 0, 0));
    clsJPGTestAccess a{j};
    // Three components each take a one-bit DC code and a one-bit AC code, six bits in all, and the
    // gather reports one byte.
    EXPECT_EQ(a.Gather(), 1);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(a.DC(t).Bits[0], 1);
        EXPECT_EQ(a.AC(t).Bits[0], 1);
        EXPECT_EQ(Code(a.DC(t), 0).length, 1);
        EXPECT_EQ(Code(a.AC(t), 0x00).length, 1);
        for (int L = 1; L < 16; ++L) EXPECT_EQ(a.DC(t).Bits[L] + a.AC(t).Bits[L], 0);
    }
}

TEST(JpegHuffman, GatheredSizeMatchesTheScan) {
    TempDir dir;
    clsJPG j;
    auto f = Encode(j, dir, 120, 77, [](int x, int y) { return PhotoLike(x, y, 120, 77); });
    ASSERT_FALSE(f.empty());
    const int64_t n = clsJPGTestAccess{j}.Gather();
    size_t sos = FindMarker(f, 0xDA);
    const size_t data = sos + 2 + (size_t(f[sos + 2]) << 8 | f[sos + 3]);
    size_t bytes = 0;
    // The bound leaves out EOI, and the jump after an FF leaves out its stuffed zero, so a stuffed
    // pair counts as one byte.
    for (size_t i = data; i + 2 < f.size(); ++i) {
        ++bytes;
        if (f[i] == 0xFF) ++i;
    }
    // the count leaves out the stuffed zeros and the 1-bits of the last byte
    EXPECT_TRUE(int64_t(bytes) == n || int64_t(bytes) == n + 1) << bytes << " " << n;
}

// exiftool and ImageMagick read the header fields as we meant them.
TEST(JpegWriter, OtherReadersAgree) {
    TempDir dir;
    clsJPG j;
    ASSERT_EQ(j.Comment("abc"), 0);
    auto rgb = [](int x, int y) { return PhotoLike(x, y, 300, 41); };
    auto f = Encode(j, dir, 300, 41, rgb);
    ASSERT_FALSE(f.empty());
    // Three times -s makes exiftool print bare values, one a line in the order asked, so width and
    // height can be looked for as "300\n41".
    const std::string ex = Capture("exiftool -s -s -s -JFIFVersion -ResolutionUnit -XResolution -ImageWidth "
                                   "-ImageHeight -Comment -EncodingProcess -YCbCrSubSampling " + Quote(dir / "t.jpg"));
    EXPECT_NE(ex.find("1.01"), std::string::npos) << ex;
    EXPECT_NE(ex.find("300\n41"), std::string::npos) << ex;
    EXPECT_NE(ex.find("abc"), std::string::npos) << ex;
    EXPECT_NE(ex.find("Baseline DCT, Huffman coding"), std::string::npos) << ex;
    EXPECT_NE(ex.find("YCbCr4:4:4 (1 1)"), std::string::npos) << ex;
    // ImageMagick's %Q is an estimate from the quantisation tables, so 75 shows that they look
    // like the usual ones for that quality.
    EXPECT_EQ(Identify("%w %h %[colorspace] %Q", dir / "t.jpg"), "300 41 sRGB 75");
}

}  // namespace test_jpeg

namespace test_jpeg {

namespace {

// Integer-only content (so the same on every machine): gradients, hard edges, the extremes and
// noise, on a size that needs edge extension both ways.
uint32_t PinnedPixel(int x, int y) {
    // Unsigned arithmetic wraps the same way everywhere, which the pinned hashes depend on;
    // floating point could differ between machines.
    uint32_t n = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
    n = (n ^ (n >> 15)) * 2246822519u;
    n ^= n >> 13;
    // Every sixth tile of 23 x 19 pixels is a checkerboard of black and white. The tile sides are
    // not multiples of 8, so the edges fall inside blocks.
    if ((x / 23 + y / 19) % 6 == 0) return (x + y) % 2 ? 0xFFFFFFu : 0u;
    if (y > 300) return n & 0xFFFFFF;
    const uint32_t noise = (n >> 20) % 9;
    // 516 and 388 are the last column and line of the 517 x 389 picture, so red reaches 255 at the
    // right edge. Noise of up to 8 on top wraps there to nearly 0, which adds further hard steps.
    const uint32_t r = (uint32_t(x) * 255 / 516 + noise) & 0xFF, g = (uint32_t(y) * 200 / 388 + 20 + noise) & 0xFF;
    const uint32_t b = (uint32_t(x + y) * 3 / 7 + noise) & 0xFF;
    return r << 16 | g << 8 | b;
}

uint64_t Fnv1a(const std::vector<uint8_t>& v) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The exclusive or comes before the multiplication, and the product wraps at 64 bits. Each
    // step depends on the one before, so the order of the bytes counts as well as their values.
    for (uint8_t b : v) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

}  // namespace

// The bytes the encoder writes for a fixed image stay exactly these, whatever code path samples
// and codes it (baseline, 256 or 512 bits, one thread or several), and libjpeg-turbo reads back
// our very blocks.
TEST(JpegWriter, FixedImageGivesThePinnedBytes) {
    struct Restore {
        ~Restore() {
            clsJPG::WideVectors = true;
            clsJPG::Vectors512 = true;
            clsJPG::SamplingThreads = 0;
        }
    } restore;
    struct Case {
        int quality;
        bool grey;
        size_t size;
        uint64_t hash;
    };
    // Size and hash cover the whole file, so a change to rounding, Huffman tables, segment order
    // or header bytes shows here. Both values of a case belong together and depend on PinnedPixel
    // too.
    const Case cases[] = {
        {75, false, 90686, 0x641428107ea3d1d3ull},  {90, false, 138324, 0xa5c4e13e0371acc2ull},
        {100, false, 307574, 0x1a493920cfc69b63ull}, {20, false, 26435, 0x22e22ac090a8f277ull},
        {75, true, 46099, 0xcb1e403d63e43bd2ull},
    };
    // Both sides are 5 more than a multiple of 8, so three columns and three rows are filled by
    // repetition.
    const int w = 517, h = 389;
    TempDir dir;
    for (const Case& c : cases)
        for (int mode = 0; mode < 3; ++mode)
            for (int threads : {1, 3}) {
                clsJPG::WideVectors = mode > 0;
                clsJPG::Vectors512 = mode == 2;
                clsJPG::SamplingThreads = threads;
                clsJPG j;
                j.Quality(c.quality);
                j.Grayscale(c.grey);
                const std::vector<uint8_t> f = Encode(j, dir, w, h, PinnedPixel);
                ASSERT_FALSE(f.empty());
                const std::string what = "q " + std::to_string(c.quality) + (c.grey ? " grey" : " colour") +
                                         " mode " + std::to_string(mode) + " threads " + std::to_string(threads);
                EXPECT_EQ(f.size(), c.size) << what;
                EXPECT_EQ(Fnv1a(f), c.hash) << what << " hash 0x" << std::hex << Fnv1a(f);
                // Blocks and size are read back for one of the six runs; the size and hash checks
                // tie the other five to the same bytes.
                if (mode == 1 && threads == 1) {
                    Decoded k = Decode(f, true);
                    ASSERT_TRUE(k.ok) << what;
                    ExpectSameBlocks(j, k);
                    Decoded p = Decode(f);
                    ASSERT_TRUE(p.ok) << what;
                    EXPECT_EQ(p.width, w);
                    EXPECT_EQ(p.height, h);
                }
            }
}

}  // namespace test_jpeg
