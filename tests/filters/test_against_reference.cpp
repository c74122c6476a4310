// The faster Emboss, Engrave, tone filters and bitmap rotation against their earlier plain
// implementations (filter_reference.h): every byte of the result, its size and back colour, and
// the events, on odd-sized images.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/filters/filter_reference.h"
#include "tests/filters/filter_test_util.h"

namespace test_against_reference {

using namespace filter_test;

namespace {

struct Size {
    int w, h;
};
// Odd sizes, lines, one even size and widths around the four-pixel blocks.
const Size kSizes[] = {{1, 1}, {1, 7}, {9, 1}, {2, 3}, {3, 5}, {5, 4}, {17, 9}, {31, 23}, {64, 33}, {101, 3}, {6, 41}};

constexpr uint32_t kSpecial = 0x00FF00;  // green, stored and as 0x00BBGGRR alike

// Random pixels with a random fourth byte; about a quarter of them green, and in `framed`
// images a green outer frame, so that exclude colours and the trimming have something to do.
bool MakeImage(clsDIB& d, int w, int h, unsigned seed, bool framed = false) {
    std::mt19937 rng(seed);
    if (!d.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    PixelView v;
    MapDIBPixels(v, d);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = rng();
            const bool frame = framed && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
            if (frame || rng() % 4 == 0) p = (p & 0xFF000000u) | kSpecial;
            v(x, y) = p;
        }
    return true;
}

// Every pixel, fourth byte included, with the size and back colour in front.
std::vector<uint32_t> Dump(clsDIB& d) {
    std::vector<uint32_t> out = {uint32_t(d.DIBhDIB() ? 1 : 0), uint32_t(d.DIBWidth()), uint32_t(d.DIBHeight()),
                                 d.DIBBackColor()};
    if (!d.DIBhDIB()) return out;
    PixelView v;
    MapDIBPixels(v, d);
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(v(x, y));
    return out;
}

std::string Name(Size s, unsigned seed) {
    return std::to_string(s.w) + "x" + std::to_string(s.h) + " seed " + std::to_string(seed);
}

// Runs `ours` on one copy of an image and `theirs` on another and compares results and events;
// `stored` says whether the member keeps its last percent (the rotation does not).
template <class Ours, class Theirs>
void Compare(const std::string& what, Size s, unsigned seed, Ours ours, Theirs theirs, bool stored = true) {
    clsDIB a, b;
    ASSERT_TRUE(MakeImage(a, s.w, s.h, seed));
    ASSERT_TRUE(MakeImage(b, s.w, s.h, seed));
    clsDIBFilter f;
    Recorder rec(f);
    filter_reference::Events ev;
    ours(f, a);
    theirs(b, ev);
    ASSERT_EQ(Dump(a), Dump(b)) << what << " on " << Name(s, seed);
    ASSERT_EQ(rec.percents, ev.percents) << what << " on " << Name(s, seed);
    ASSERT_EQ(rec.ends, ev.ends) << what << " on " << Name(s, seed);
    const int last = stored && !ev.percents.empty() ? ev.percents.back() : 0;
    ASSERT_EQ(FilterAccess::LastPercent(f), last) << what << " on " << Name(s, seed);
}

}  // namespace

TEST(AgainstReference, EmbossAndEngrave) {
    struct Args {
        float level;
        int r, g, b;
    };
    const Args args[] = {{1.0f, 128, 128, 128}, {0.1f, 128, 128, 128}, {0.5f, 0, 255, 17}, {3.0f, 128, 40, 200},
                         {-1.7f, 300, -20, 128}, {0.0f, 64, 64, 64},   {1e6f, 1, 2, 3},    {0.7f, -128, 500, 90}};
    unsigned seed = 1;
    for (Size s : kSizes)
        for (const Args& a : args) {
            ++seed;
            for (bool engrave : {false, true}) {
                const std::string what = std::string(engrave ? "Engrave" : "Emboss") + " level " + std::to_string(a.level);
                Compare(
                    what, s, seed,
                    [&](clsDIBFilter& f, clsDIB& d) {
                        if (engrave)
                            f.Engrave(d, a.level, a.r, a.g, a.b);
                        else
                            f.Emboss(d, a.level, a.r, a.g, a.b);
                    },
                    [&](clsDIB& d, filter_reference::Events& ev) {
                        filter_reference::Relief(d, a.level, a.r, a.g, a.b, engrave, ev);
                    });
            }
        }
}

TEST(AgainstReference, BrightenDarkenAndWithMask) {
    const float factors[] = {0.1f, -0.37f, 0.004f, 0.9f, 5.0f, -200.0f, 1e-3f};
    const int32_t excludes[] = {-1, int32_t(kSpecial), 0x123456};
    unsigned seed = 100;
    for (Size s : kSizes)
        for (float k : factors)
            for (int32_t ex : excludes)
                for (bool quiet : {false, true}) {
                    ++seed;
                    const std::string what = "factor " + std::to_string(k) + " exclude " + std::to_string(ex);
                    Compare(
                        "BrightenDarken " + what, s, seed,
                        [&](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken(d, k, ex, quiet); },
                        [&](clsDIB& d, filter_reference::Events& ev) {
                            filter_reference::BrightenDarken(d, nullptr, k, ex, quiet, ev);
                        });
                    // A mask of white and other pixels.
                    clsDIB mask;
                    ASSERT_TRUE(MakeImage(mask, s.w, s.h, seed + 7));
                    {
                        PixelView v;
                        MapDIBPixels(v, mask);
                        for (int y = 0; y < s.h; ++y)
                            for (int x = 0; x < s.w; ++x)
                                if ((x + 2 * y) % 3) v(x, y) |= 0xFFFFFF;
                    }
                    Compare(
                        "BrightenDarken2 " + what, s, seed,
                        [&](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken2(d, mask, k, ex, quiet); },
                        [&](clsDIB& d, filter_reference::Events& ev) {
                            filter_reference::BrightenDarken(d, &mask, k, ex, quiet, ev);
                        });
                    // The target as its own mask.
                    Compare(
                        "BrightenDarken2 self-masked " + what, s, seed,
                        [&](clsDIBFilter& f, clsDIB& d) { f.BrightenDarken2(d, d, k, ex, quiet); },
                        [&](clsDIB& d, filter_reference::Events& ev) {
                            filter_reference::BrightenDarken(d, &d, k, ex, quiet, ev);
                        });
                }
}

TEST(AgainstReference, Contrast) {
    const float ks[] = {0.0f, 0.3f, 1.0f, 1.7f, 3.1f, -2.0f, 0.999f};
    const int bs[] = {-40, 0, 25, 300, -300};
    unsigned seed = 5000;
    for (Size s : kSizes)
        for (float k : ks)
            for (int b : bs) {
                ++seed;
                Compare(
                    "Contrast " + std::to_string(k) + " " + std::to_string(b), s, seed,
                    [&](clsDIBFilter& f, clsDIB& d) { f.Contrast(d, k, b); },
                    [&](clsDIB& d, filter_reference::Events& ev) { filter_reference::Contrast(d, k, b, ev); });
            }
}

namespace {

// The same pixels in every sizing, smoothing, screen colour and angle, residues at the quarter
// turns included; framed sources exercise the trimming of blank outer rows and columns.
void RotateAllModes() {
    const int angles[] = {0, 1, 30, 45, 89, 90, 137, 180, 200, -45, -90, 270, 359, 360, 720, -1000};
    struct Mode {
        int type;
        bool centre;
    };
    const Mode modes[] = {{0, true}, {0, false}, {1, true}, {2, true}, {7, false}};
    const uint32_t screens[] = {0xFFFFFF, kSpecial, 0x1FF00FF};
    unsigned seed = 9000;
    for (Size s : kSizes)
        for (int deg : angles) {
            ++seed;
            for (const Mode& m : modes)
                for (bool smooth : {true, false})
                    for (uint32_t scn : screens) {
                        const bool framed = seed % 2 == 0;
                        const std::string what = "Rotate " + std::to_string(deg) + " type " + std::to_string(m.type) +
                                                 (m.centre ? " centred" : "") + (smooth ? " smooth" : "") +
                                                 " screen " + std::to_string(scn);
                        clsDIB src;
                        ASSERT_TRUE(MakeImage(src, s.w, s.h, seed, framed));
                        Compare(
                            what, s, seed + 1,
                            [&](clsDIBFilter& f, clsDIB& d) {
                                f.RotateDIB24_To_DIB24(src, d, deg, m.type, smooth, scn, false, m.centre);
                            },
                            [&](clsDIB& d, filter_reference::Events& ev) {
                                filter_reference::RotateDIB24_To_DIB24(src, d, deg, m.type, smooth, scn, m.centre, ev);
                            },
                            false);
                    }
        }
}

// Larger pictures at a few angles: long runs inside the turned area and all its edges.
void RotateLarger() {
    const Size sizes[] = {{301, 199}, {97, 403}};
    unsigned seed = 20000;
    for (Size s : sizes)
        for (int deg : {3, 30, -77, 90, 135, 181, 271}) {
            ++seed;
            for (bool smooth : {true, false})
                for (int type : {0, 1}) {
                    clsDIB src;
                    ASSERT_TRUE(MakeImage(src, s.w, s.h, seed, true));
                    Compare(
                        "Rotate " + std::to_string(deg), s, seed,
                        [&](clsDIBFilter& f, clsDIB& d) {
                            f.RotateDIB24_To_DIB24(src, d, deg, type, smooth, kSpecial, false, true);
                        },
                        [&](clsDIB& d, filter_reference::Events& ev) {
                            filter_reference::RotateDIB24_To_DIB24(src, d, deg, type, smooth, kSpecial, true, ev);
                        },
                        false);
                }
        }
}

// A source whose pixels all have the screen colour: the box is the whole square.
void RotateAllBlank() {
    for (int deg : {0, 33, 90})
        for (int type : {0, 1, 2}) {
            clsDIB src;
            ASSERT_TRUE(MakeUniform(src, 5, 3, kSpecial));
            Compare(
                "Rotate blank " + std::to_string(deg), Size{5, 3}, 1,
                [&](clsDIBFilter& f, clsDIB& d) {
                    f.RotateDIB24_To_DIB24(src, d, deg, type, true, kSpecial, false, false);
                },
                [&](clsDIB& d, filter_reference::Events& ev) {
                    filter_reference::RotateDIB24_To_DIB24(src, d, deg, type, true, kSpecial, false, ev);
                },
                false);
        }
}

// Runs `body` on the rotation's four-pixel path (where the processor has one) and on its
// two-pixel path.
template <class Body>
void BothPaths(Body body) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "four-pixel path" : "two-pixel path");
        FilterAccess::WideVectors(wide);
        body();
        FilterAccess::WideVectors(true);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST(AgainstReference, RotateDIB24) { BothPaths(RotateAllModes); }
TEST(AgainstReference, RotateDIB24Larger) { BothPaths(RotateLarger); }
TEST(AgainstReference, RotateDIB24AllBlank) { BothPaths(RotateAllBlank); }

}  // namespace test_against_reference
