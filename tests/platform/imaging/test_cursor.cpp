// The cursor module: loading still and animated cursors, their steps and timings, drawing a step
// by the AND / XOR rules and with alpha, the installable entry decoder, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <ostream>

#include "platform/imaging/cursor.h"
#include "platform/imaging/imaging.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/platform/imaging/imaging_test_util.h"

namespace test_cursor {

using namespace anifix;
using imaging_test::TempDir;

namespace {

// A 32-bit top-down surface in a memory context, filled by fill(x, y).
struct Surface {
    gdi::HDC dc = nullptr;
    gdi::HBITMAP bmp = nullptr;
    // The object the context held before bmp was selected into it. The destructor needs it to take
    // bmp out of the context again.
    gdi::HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int w, h;
    // The pixels are written straight through the pointer that CreateSection32 hands back. Rows
    // follow each other without padding, since a pixel has four bytes, so pixel (x, y) is bits[y *
    // w + x] here and in At.
    Surface(int w_, int h_, const std::function<uint32_t(int, int)>& fill) : w(w_), h(h_) {
        dc = gdi::CreateCompatibleDC(nullptr);
        void* b = nullptr;
        bmp = gdi::CreateSection32(w, h, &b);
        bits = static_cast<uint32_t*>(b);
        old = gdi::SelectObject(dc, bmp);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[y * w + x] = fill(x, y);
    }
    ~Surface() {
        // The order matters: the old object goes back while dc still exists, and only then is bmp
        // out of use and can be deleted. The context goes last.
        gdi::SelectObject(dc, old);
        gdi::DeleteObject(bmp);
        gdi::DeleteDC(dc);
    }
    uint32_t At(int x, int y) const { return bits[y * w + x]; }
};

// Owns one cursor handle for the length of a scope, so that a failed ASSERT, which returns from
// the test at once, still frees the cursor. It may hold null after a load that failed. Keep one
// owner to a handle, as a copy would destroy the same cursor a second time.
struct CursorOwner {
    imaging::HCURSOR h;
    explicit CursorOwner(imaging::HCURSOR c) : h(c) {}
    ~CursorOwner() { imaging::DestroyCursor(h); }
};

imaging::HCURSOR Load(const Bytes& b) { return imaging::LoadCursorFromBytes(b.data(), b.size()); }

// The background every drawing test starts from.
uint32_t Bg(int x, int y) { return 0x11000000u | uint32_t(x * 16) | (uint32_t(y * 16) << 8) | 0x00300000u; }

// A 4 x 4 one-bit cursor whose quadrants are the four AND / XOR cases: top left mask 0 colour
// black, top right mask 0 colour white, bottom left mask 1 colour black (screen), bottom right
// mask 1 colour white (screen inverted).
Bytes FourCaseCursor() {
    // Colour depends on the column alone and the mask on the row alone, so the two halves cross
    // into four quadrants. Pixel (3, 0) has colour index 1 and mask 0 and is plain white; pixel
    // (3, 3) has index 1 and mask 1 and inverts the screen.
    EntrySpec s;
    s.w = s.h = 4;
    s.bpp = 1;
    s.palette = {0x000000, 0xFFFFFF};
    s.colour = [](int x, int) { return x >= 2 ? 1u : 0u; };
    s.masked = [](int, int y) { return y >= 2; };
    return IconFile(2, {{BitmapEntry(s), 4, 4, 1, 1, 2}});
}

}  // namespace

// ---- built-in entry decoder ----

struct DepthCase {
    // Up to 8 bits a pixel is an index into palette. The deeper cases leave palette empty and hold
    // the colour in the pixel itself.
    int bpp;
    std::vector<uint32_t> palette;
};
// Named, not dumped byte by byte: the padding after the depth was never set.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.bpp << " bpp"; }

class BuiltInDecoder : public ::testing::TestWithParam<DepthCase> {};

// Builds an entry from two formulas, decodes it, and works out each pixel again from the same
// formulas. A decoder that flips the rows or reads a wrong row length therefore fails at a named
// pixel.
TEST_P(BuiltInDecoder, ColoursAndMaskOfEveryDepth) {
    const DepthCase& c = GetParam();
    EntrySpec s;
    // With 13 pixels a 24-bit row has 39 bytes padded to 40, a 4-bit row 7 padded to 8, and a mask
    // row 2 padded to 4.
    s.w = 13;  // odd widths exercise the row padding of colours and mask
    s.h = 7;
    s.bpp = c.bpp;
    s.palette = c.palette;
    // The number of values an index can take, such as 16 for 4 bits. Zero stands for direct colour
    // and selects the other branch below.
    const uint32_t ncol = c.bpp <= 8 ? (1u << c.bpp) : 0;
    s.colour = [&](int x, int y) -> uint32_t {
        if (ncol) return uint32_t(x + y * 3) % ncol;
        // No byte carries into the next: the lowest reaches at most 0x30 + 12 * 3 + 6 = 90. The
        // top byte thus stays 0, which is why even the 32-bit case is expected to report no alpha.
        return 0x00102030u + uint32_t(x) * 0x010203u + uint32_t(y) * 0x030201u;
    };
    s.masked = [](int x, int y) { return (x + y) % 3 == 0; };
    Bytes e = BitmapEntry(s);
    imaging::IconFrame f;
    ASSERT_TRUE(imaging::DecodeIconEntryBuiltIn(e.data(), e.size(), f));
    EXPECT_EQ(f.width, 13);
    EXPECT_EQ(f.height, 7);
    EXPECT_EQ(f.bitCount, c.bpp);
    EXPECT_FALSE(f.hasAlpha);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            uint32_t want = s.colour(x, y);
            // The 8-bit case has four palette colours, but its indices run up to 12 + 6 * 3 = 30.
            // Those from 4 up lie past the given colours and must come out black.
            if (ncol) want = want < c.palette.size() ? c.palette[want] : 0;
            want &= 0x00FFFFFF;
            uint32_t got;
            // The bytes are stored blue, green, red, alpha, so on a little-endian machine they
            // read as 0xAARRGGBB. Comparing the whole word also checks that the fourth byte is 0.
            std::memcpy(&got, f.bgra.data() + (y * 13 + x) * 4, 4);
            EXPECT_EQ(got, want) << c.bpp << " bits at " << x << "," << y;
            EXPECT_EQ(f.mask[size_t(y * 13 + x)], s.masked(x, y) ? 1 : 0);
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, BuiltInDecoder,
                         ::testing::Values(DepthCase{1, {0x000000, 0xFFFFFF}},
                                           DepthCase{4, {0x000000, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080,
                                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF,
                                                         0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF}},
                                           DepthCase{8, {0x112233, 0x445566, 0x778899, 0xAABBCC}},
                                           DepthCase{24, {}}, DepthCase{32, {}}));

TEST(BuiltInDecoder, ThirtyTwoBitsWithAlphaAndWithoutMask) {
    EntrySpec s;
    s.w = 3;
    s.h = 2;
    s.bpp = 32;
    // Alpha grows by column (0, 100, 200) and blue by row (0x10, 0x20), so one byte tells which
    // pixel it came from. A row is 3 * 4 = 12 bytes, hence bgra[12] starts row 1, and 0x20 there
    // shows that the top row comes first.
    s.colour = [](int x, int y) { return (uint32_t(x * 100) << 24) | uint32_t(0x10 * (y + 1)); };
    s.withMask = false;
    Bytes e = BitmapEntry(s);
    imaging::IconFrame f;
    ASSERT_TRUE(imaging::DecodeIconEntryBuiltIn(e.data(), e.size(), f));
    EXPECT_TRUE(f.hasAlpha);
    EXPECT_EQ(f.bgra[3], 0);
    EXPECT_EQ(f.bgra[7], 100);
    EXPECT_EQ(f.bgra[11], 200);
    EXPECT_EQ(f.bgra[12], 0x20);  // row 1, column 0
    // The missing mask follows the alpha.
    EXPECT_EQ(f.mask[0], 1);
    EXPECT_EQ(f.mask[1], 0);
}

// Checks the decoder against files from an independent tool, so that a mistake shared by the
// fixture builder and the decoder would not go unnoticed. It covers the whole path from the file:
// directory, hot spot, colours and mask.
TEST(BuiltInDecoder, AgreesWithIcotoolsCursors) {
    TempDir dir;
    // A few colours, so that every depth icotool writes is exact.
    const int w = 16, h = 16;
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    const uint32_t cols[4] = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = cols[(x / 4 + y / 4) % 4];
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
            // One transparent pixel in the top left corner is enough to tell a mask read upside
            // down or mirrored from a right one.
            p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    const std::string png = dir / "src.png";
    ASSERT_TRUE(imaging_test::MagickFromRGBA(dir, w, h, rgba, "", "png32:" + png));
    for (int bpp : {1, 4, 8, 24, 32}) {
        if (bpp == 1) {
            // one bit: black and white only
            for (size_t i = 0; i < rgba.size(); i += 4)
                if (rgba[i] != rgba[i + 2]) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
            // The array and the PNG are rewritten together, because the loop below compares the
            // cursor with rgba while icotool reads the file. The black and white picture then
            // stays in place for the deeper entries that follow.
            ASSERT_TRUE(imaging_test::MagickFromRGBA(dir, w, h, rgba, "", "png32:" + png));
        }
        const std::string cur = dir / ("c" + std::to_string(bpp) + ".cur");
        std::string log;
        ASSERT_TRUE(RunTool({"icotool", "-c", "--cursor", "-X", "5", "-Y", "7", "-b", std::to_string(bpp), "-o", cur,
                             png}))
            << bpp;
        CursorOwner c(imaging::LoadCursorFromFile(cur));
        ASSERT_NE(c.h, nullptr) << bpp;
        const auto* imgs = imaging::CursorFrameImages(c.h, 0);
        ASSERT_TRUE(imgs && imgs->size() == 1);
        const imaging::IconFrame& f = (*imgs)[0];
        EXPECT_EQ(f.width, w);
        EXPECT_EQ(f.height, h);
        EXPECT_EQ(f.hotX, 5);
        EXPECT_EQ(f.hotY, 7);
        EXPECT_EQ(f.bitCount, bpp);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[size_t((y * w + x) * 4)];
                const uint8_t* q = &f.bgra[size_t((y * w + x) * 4)];
                const bool transparent = p[3] == 0;
                EXPECT_EQ(f.mask[size_t(y * w + x)], transparent ? 1 : 0) << bpp << " " << x << "," << y;
                // The colour under a masked pixel is not compared; only its mask has to agree with
                // the source.
                if (transparent) continue;
                // The source is RGBA and the frame is BGRA, so red and blue are compared
                // crosswise.
                EXPECT_EQ(q[2], p[0]) << bpp << " " << x << "," << y;
                EXPECT_EQ(q[1], p[1]);
                EXPECT_EQ(q[0], p[2]);
            }
    }
}

// One way to spoil an entry: damage edits the bytes of a freshly built one in place, so each case
// carries a single fault.
struct BadEntry {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class BuiltInDecoderRefuses : public ::testing::TestWithParam<BadEntry> {};

TEST_P(BuiltInDecoderRefuses, DamagedHeaders) {
    EntrySpec s;
    s.w = s.h = 8;
    s.bpp = 8;
    Bytes e = BitmapEntry(s);
    GetParam().damage(e);
    imaging::IconFrame f;
    EXPECT_FALSE(imaging::DecodeIconEntryBuiltIn(e.data(), e.size(), f));
}

// The offsets are those of the 40-byte bitmap header: width at 4, height at 8, depth at 14,
// compression at 16, colours used at 32. The height counts the colour rows and the mask rows
// together, so 514 means 257 pixels, one past the limit of 256 just as width 257 is. A length of
// 39 is one byte short of the header, and 0xFFFFFFF8 is -8 as a signed width.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInDecoderRefuses,
    ::testing::Values(BadEntry{"width0", [](Bytes& b) { Set32(b, 4, 0); }},
                      BadEntry{"width257", [](Bytes& b) { Set32(b, 4, 257); }},
                      BadEntry{"widthHuge", [](Bytes& b) { Set32(b, 4, 0x7FFFFFFF); }},
                      BadEntry{"widthNegative", [](Bytes& b) { Set32(b, 4, 0xFFFFFFF8u); }},
                      BadEntry{"heightNegative", [](Bytes& b) { Set32(b, 8, 0xFFFFFFF0u); }},
                      BadEntry{"height514", [](Bytes& b) { Set32(b, 8, 514); }},
                      BadEntry{"headerSizeHuge", [](Bytes& b) { Set32(b, 0, 0x7FFFFFFF); }},
                      BadEntry{"headerSizeSmall", [](Bytes& b) { Set32(b, 0, 12); }},
                      BadEntry{"depth16", [](Bytes& b) { b[14] = 16; }},
                      BadEntry{"compressed", [](Bytes& b) { Set32(b, 16, 1); }},
                      BadEntry{"coloursUsedHuge", [](Bytes& b) { Set32(b, 32, 0x40000000); }},
                      BadEntry{"truncatedMask", [](Bytes& b) { b.resize(b.size() - 1); }},
                      BadEntry{"truncatedHeader", [](Bytes& b) { b.resize(39); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IconEntryDecoderHook, InstalledDecoderIsUsedAndCheckedAndRemovable) {
    Bytes cur = SolidCursor(0x0000FF);
    int calls = 0;
    // The setter takes no cursor: what it installs serves the loads that follow until it is
    // replaced, and null brings the built-in decoder back. This lambda refers to the local
    // counter, so it must be gone from the hook before the test returns.
    imaging::SetIconEntryDecoder([&](const uint8_t*, size_t, imaging::IconFrame& out) {
        ++calls;
        out.width = 2;
        out.height = 2;
        out.bitCount = 8;
        out.bgra = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
        out.mask = {0, 1, 0, 1};
        return true;
    });
    {
        CursorOwner c(Load(cur));
        ASSERT_NE(c.h, nullptr);
        // The file has one entry and the decoder ran once, so neither loading nor the queries
        // after it decode an entry twice.
        EXPECT_EQ(calls, 1);
        const auto& f = (*imaging::CursorFrameImages(c.h, 0))[0];
        EXPECT_EQ(f.width, 2);
        EXPECT_EQ(f.bgra[3], 0);  // no alpha: the fourth bytes take no part
        EXPECT_EQ(f.bgra[4], 4);
    }
    // A decoder answering nonsense sizes is not trusted.
    imaging::SetIconEntryDecoder([](const uint8_t*, size_t, imaging::IconFrame& out) {
        out.width = 300;
        out.height = 2;
        // The buffer does have the 300 * 2 * 4 = 2400 bytes its size calls for, so its length is
        // no reason to refuse it.
        out.bgra.assign(300 * 2 * 4, 0);
        return true;
    });
    EXPECT_EQ(Load(cur), nullptr);
    imaging::SetIconEntryDecoder([](const uint8_t*, size_t, imaging::IconFrame& out) {
        out.width = 4;
        out.height = 4;
        // A 4 x 4 frame needs 64 bytes. If this were accepted, drawing would read beyond the 8
        // that are there.
        out.bgra.assign(8, 0);  // too short
        return true;
    });
    EXPECT_EQ(Load(cur), nullptr);
    imaging::SetIconEntryDecoder(nullptr);
    CursorOwner c(Load(cur));
    ASSERT_NE(c.h, nullptr);
    // Width 32 is the cursor's own, and none of the decoders installed above answers it, so the
    // built-in one is at work again.
    EXPECT_EQ((*imaging::CursorFrameImages(c.h, 0))[0].width, 32);
}

// ---- loading and steps ----

TEST(CursorLoad, StillCursorDrawsAtEveryStepAndCountsOne) {
    CursorOwner c(Load(SolidCursor(0x00FF00, 3, 4)));
    ASSERT_NE(c.h, nullptr);
    imaging::CursorInfo info;
    ASSERT_TRUE(imaging::GetCursorInfo(c.h, info));
    EXPECT_FALSE(info.animated);
    EXPECT_EQ(info.steps, 1);
    EXPECT_EQ(imaging::CountCursorSteps(c.h), 1);
    Surface s(32, 32, Bg);
    // A still cursor takes any step number, even far beyond its single step. An animated one
    // refuses a step past its end, as AniSteps checks.
    for (unsigned step : {0u, 1u, 127u, 500u}) EXPECT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 32, 32, step, nullptr, 3));
    const auto& f = (*imaging::CursorFrameImages(c.h, 0))[0];
    EXPECT_EQ(f.hotX, 3);
    EXPECT_EQ(f.hotY, 4);
}

TEST(CursorLoad, IconFileAsCursorTakesItsCentre) {
    // In an icon's directory the two fields that hold a cursor's hot spot mean something else, so
    // the 3 and 4 given here must not be taken for one. The centre of 16 pixels is 8.
    CursorOwner c(Load(SolidCursor(0x00FF00, 3, 4, 1, 16)));
    ASSERT_NE(c.h, nullptr);
    const auto& f = (*imaging::CursorFrameImages(c.h, 0))[0];
    EXPECT_EQ(f.hotX, 8);
    EXPECT_EQ(f.hotY, 8);
}

// seq and rate go into the file and are left out when empty; wantSeq and wantRate are what the
// loader must report, with one value for each step. Without seq the frames run in order, and
// without rate each step lasts jiffies.
struct AniCase {
    const char* name;
    int frames;
    std::vector<uint32_t> seq, rate;
    int32_t jiffies;
    std::vector<int32_t> wantSeq, wantRate;
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const AniCase& c, std::ostream* os) { *os << c.name; }

class AniSteps : public ::testing::TestWithParam<AniCase> {};

TEST_P(AniSteps, StepsFramesAndTimings) {
    const AniCase& c = GetParam();
    // One colour per frame, so a case can have three frames at most. The top byte is 0, as it is
    // in a pixel whose AND mask is 0 after drawing.
    const uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    AniSpec a;
    // Each frame gets its own colour and its own hot spot (i, 2i), so both drawing and the frame
    // query can tell which frame they got.
    for (int i = 0; i < c.frames; ++i) a.frames.push_back(SolidCursor(colours[i], i, 2 * i));
    a.seq = c.seq;
    a.rate = c.rate;
    a.jiffies = c.jiffies;
    // The header's step count has to match the length of the list that is present. The flags are
    // set only along with a sequence; in the other cases AniSpec's own values stand.
    if (!c.seq.empty()) a.steps = int32_t(c.seq.size()), a.flags = 3;
    else if (!c.rate.empty()) a.steps = int32_t(c.rate.size());
    TempDir dir;
    const std::string path = dir / "a.ani";
    ASSERT_TRUE(WriteBytes(path, AniFile(a)));
    CursorOwner h(imaging::LoadCursorFromFile(path));
    ASSERT_NE(h.h, nullptr);
    imaging::CursorInfo info;
    ASSERT_TRUE(imaging::GetCursorInfo(h.h, info));
    EXPECT_TRUE(info.animated);
    EXPECT_EQ(info.frames, c.frames);
    EXPECT_EQ(info.steps, int32_t(c.wantSeq.size()));
    EXPECT_EQ(info.sequence, c.wantSeq);
    EXPECT_EQ(info.rates, c.wantRate);
    EXPECT_EQ(info.hasRate, !c.rate.empty());
    EXPECT_EQ(info.hasSequence, !c.seq.empty());
    EXPECT_EQ(imaging::CountCursorSteps(h.h), int32_t(c.wantSeq.size()));
    // All steps are drawn on the same surface without clearing it. That works because a pixel with
    // mask 0 is replaced whole, while column 0 is masked and must still show the background after
    // the last step.
    Surface s(32, 32, Bg);
    for (size_t step = 0; step < c.wantSeq.size(); ++step) {
        ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, h.h, 32, 32, unsigned(step), nullptr, imaging::DI_NORMAL));
        // column 0 is masked (screen kept); the rest shows the step's frame (AND 0, XOR colour)
        EXPECT_EQ(s.At(5, 5), colours[c.wantSeq[step]]) << step;
        EXPECT_EQ(s.At(0, 5), Bg(0, 5));
    }
    // Steps count from 0, so the number of steps is itself the first one out of range.
    EXPECT_FALSE(imaging::DrawIconEx(s.dc, 0, 0, h.h, 32, 32, unsigned(c.wantSeq.size()), nullptr, 3));
    for (int i = 0; i < c.frames; ++i) {
        const auto& f = (*imaging::CursorFrameImages(h.h, i))[0];
        EXPECT_EQ(f.hotX, i);
        EXPECT_EQ(f.hotY, 2 * i);
    }
}

// In the last case step 1 shows frame 2 for 2 jiffies and step 3 shows frame 1 for 4. The header's
// 9 is not used there, because the file has a rate for each step.
INSTANTIATE_TEST_SUITE_P(
    Cases, AniSteps,
    ::testing::Values(AniCase{"OneFrame", 1, {}, {}, 7, {0}, {7}},
                      AniCase{"ThreeFrames", 3, {}, {}, 10, {0, 1, 2}, {10, 10, 10}},
                      AniCase{"ThreeWithRate", 3, {}, {5, 6, 7}, 10, {0, 1, 2}, {5, 6, 7}},
                      AniCase{"ThreeWithSeq", 3, {2, 0, 1, 0, 2}, {}, 4, {2, 0, 1, 0, 2}, {4, 4, 4, 4, 4}},
                      AniCase{"ThreeWithSeqAndRate", 3, {0, 2, 2, 1}, {1, 2, 3, 4}, 9, {0, 2, 2, 1}, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AniLoad, OddFramesWithPaddingAndAnInfoList) {
    AniSpec a;
    for (uint32_t c : {0x0000FFu, 0x00FF00u, 0xFF0000u}) {
        Bytes f = SolidCursor(c);
        f.push_back(0xEE);  // odd length: a pad byte follows the chunk
        a.frames.push_back(f);
    }
    a.withInfoList = true;
    CursorOwner h(Load(AniFile(a)));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(imaging::CountCursorSteps(h.h), 3);
    Surface s(32, 32, Bg);
    // Step 2 is the third frame, which is found only if the pad bytes after the first two chunks
    // and the extra list have been stepped over correctly.
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, h.h, 32, 32, 2, nullptr, 3));
    EXPECT_EQ(s.At(9, 9), 0x00FF0000u);
}

// The count is reported as it is up to 127 steps and as 1 from 128 on. The values 127 and 128 pin
// both sides of that border, and i % 2 keeps every sequence entry within the two frames.
TEST(AniLoad, ManyStepsCountAsOneAndFewStepsCountThemselves) {
    for (int steps : {2, 6, 127, 128, 200}) {
        AniSpec a;
        a.frames = {SolidCursor(0x0000FF), SolidCursor(0x00FF00)};
        a.steps = steps;
        a.flags = 3;
        for (int i = 0; i < steps; ++i) a.seq.push_back(uint32_t(i % 2));
        CursorOwner h(Load(AniFile(a)));
        ASSERT_NE(h.h, nullptr);
        EXPECT_EQ(imaging::CountCursorSteps(h.h), steps >= 128 ? 1 : steps) << steps;
    }
}

struct HostileAni {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class AniRefuses : public ::testing::TestWithParam<HostileAni> {};

// Offsets in the plain three-frame file: RIFF 0, size 4, ACON 8, anih id 12, its size 16, the
// header 20..55, LIST id 56, its size 60, "fram" 64, the first icon id 68, its size 72.
TEST_P(AniRefuses, HostileChunks) {
    AniSpec a;
    a.frames = {SolidCursor(1), SolidCursor(2), SolidCursor(3)};
    Bytes b = AniFile(a);
    // The damage below writes at fixed offsets. If the builder's layout moved, the edits would hit
    // other bytes and a refusal would prove nothing about the named case, so the layout is checked
    // first.
    ASSERT_EQ(std::string(b.begin() + 68, b.begin() + 72), "icon");
    GetParam().damage(b);
    imaging::HCURSOR h = Load(b);
    EXPECT_EQ(h, nullptr);
    // Frees the cursor if the check above failed; for the expected null this is a call that has to
    // be harmless.
    imaging::DestroyCursor(h);
}

// Header fields sit 4 bytes apart: frames at 24, steps at 28, flags at 52. A RIFF size leaves out
// its own 8-byte head, so the whole file size is 8 too many. An icon size of 0xFFFFFFF0 would wrap
// in 32 bits: data at 76 plus that size gives 60, which looks like a place inside the file. The
// last case renames only the first icon, leaving two for three frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, AniRefuses,
    ::testing::Values(HostileAni{"RiffSizeBeyondFile", [](Bytes& b) { Set32(b, 4, uint32_t(b.size())); }},
                      HostileAni{"RiffSizeHuge", [](Bytes& b) { Set32(b, 4, 0xFFFFFFF0u); }},
                      HostileAni{"AnihSizeHuge", [](Bytes& b) { Set32(b, 16, 0x7FFFFFFF); }},
                      HostileAni{"AnihTooShort", [](Bytes& b) { Set32(b, 16, 8); }},
                      HostileAni{"ListSizeBeyondRiff", [](Bytes& b) { Set32(b, 60, 0x10000); }},
                      HostileAni{"IconSizeBeyondList", [](Bytes& b) { Set32(b, 72, 0x8000); }},
                      HostileAni{"IconSizeNegative", [](Bytes& b) { Set32(b, 72, 0xFFFFFFF0u); }},
                      HostileAni{"FramesZero", [](Bytes& b) { Set32(b, 24, 0); }},
                      HostileAni{"FramesMoreThanIcons", [](Bytes& b) { Set32(b, 24, 4); }},
                      HostileAni{"FramesNegative", [](Bytes& b) { Set32(b, 24, 0x80000000u); }},
                      HostileAni{"StepsZero", [](Bytes& b) { Set32(b, 28, 0); }},
                      HostileAni{"StepsHugeWithoutSeq", [](Bytes& b) { Set32(b, 28, 0x7FFFFFFF); }},
                      HostileAni{"RawFrames", [](Bytes& b) { Set32(b, 52, 0); }},
                      HostileAni{"NotAcon", [](Bytes& b) { b[8] = 'X'; }},
                      HostileAni{"NoIcons", [](Bytes& b) { b[68] = 'x'; b[69] = 'x'; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AniRefuses, SequenceOutsideTheFramesAndShortRate) {
    AniSpec a;
    a.frames = {SolidCursor(1), SolidCursor(2)};
    a.steps = 3;
    a.flags = 3;
    // Two frames have the indices 0 and 1, so the entry 2 points past them.
    a.seq = {0, 1, 2};
    EXPECT_EQ(Load(AniFile(a)), nullptr);
    a.seq = {0, 1};  // fewer entries than steps
    EXPECT_EQ(Load(AniFile(a)), nullptr);
    a.seq = {0, 1, 1};
    a.rate = {1, 2};
    EXPECT_EQ(Load(AniFile(a)), nullptr);
    // With three entries in each list and every index in range the same file loads, so the
    // refusals above come from the one thing each of them had wrong.
    a.rate = {1, 2, 3};
    CursorOwner h(Load(AniFile(a)));
    EXPECT_NE(h.h, nullptr);
}

TEST(CursorLoad, DirectoryEntriesOutsideTheFileAreSkipped) {
    Bytes good = SolidCursor(0x123456);
    // a second entry pointing past the end
    Bytes b = IconFile(2, {{BitmapEntry(EntrySpec{}), 32, 32, 24, 0, 0}, {Bytes(8, 0), 16, 16, 24, 0, 0}});
    // The directory is a 6-byte head and then 16 bytes per entry, with the image offset 12 bytes
    // into the entry. This sets the offset of the second; the first stays good, so the load
    // succeeds with one image.
    Set32(b, 6 + 16 + 12, 0xFFFFFF00u);
    CursorOwner h(Load(b));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(imaging::CursorFrameImages(h.h, 0)->size(), 1u);
    Bytes c = good;
    Set32(c, 6 + 12, uint32_t(c.size()));  // the only entry starts at the end
    EXPECT_EQ(Load(c), nullptr);
    Bytes d = good;
    // That many entries need a directory of 6 + 16 * 65535 = 1048566 bytes, far more than the file
    // has.
    d[4] = 0xFF, d[5] = 0xFF;  // 65535 entries in a small file
    EXPECT_EQ(Load(d), nullptr);
    EXPECT_EQ(imaging::LoadCursorFromFile("/nonexistent/file.ani"), nullptr);
}

// Each entry is valid by itself: size and offset point at one real 1 x 1 image. Only the number of
// entries is left as a reason to refuse, since a file of about half a megabyte would otherwise
// unfold into 30000 separate images.
TEST(CursorLoad, MassesOfEntriesSharingOneImageAreRefused) {
    EntrySpec e;
    e.w = e.h = 1;
    const Bytes img = BitmapEntry(e);
    const uint32_t count = 30000;
    Bytes b;
    Put16(b, 0);
    Put16(b, 2);
    Put16(b, count);
    const uint32_t off = 6 + 16 * count;
    for (uint32_t i = 0; i < count; ++i) {
        b.insert(b.end(), {1, 1, 0, 0, 0, 0, 0, 0});
        Put32(b, uint32_t(img.size()));
        Put32(b, off);
    }
    b.insert(b.end(), img.begin(), img.end());
    EXPECT_EQ(Load(b), nullptr);
    // a few hundred are fine
    b[4] = 200 & 0xFF, b[5] = 0;
    Bytes small(b.begin(), b.begin() + 6 + 16 * 200);
    // The shorter directory moves the shared image from 480006 to 6 + 16 * 200 = 3206, so every
    // copied entry needs the new offset.
    for (uint32_t i = 0; i < 200; ++i) Set32(small, 6 + 16 * i + 12, 6 + 16 * 200);
    small.insert(small.end(), img.begin(), img.end());
    CursorOwner h(Load(small));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(imaging::CursorFrameImages(h.h, 0)->size(), 200u);
}

// ---- drawing ----

TEST(CursorDraw, AndXorRulesOnAKnownBackground) {
    CursorOwner c(Load(FourCaseCursor()));
    ASSERT_NE(c.h, nullptr);
    // What one set of flags must leave behind: px gets the position inside the cursor and the
    // background pixel under it.
    struct Want {
        unsigned flags;
        std::function<uint32_t(int x, int y, uint32_t bg)> px;
    };
    // The mask alone does the AND step, the image alone copies the colours whatever the mask says,
    // and both together do AND and then XOR. Cursor pixel (3, 3) lands on (5, 6), where the
    // background 0x11306050 becomes 0x11CF9FAF: the top byte is kept because the XOR colour has 0
    // there.
    const Want wants[] = {
        {imaging::DI_MASK, [](int, int y, uint32_t bg) { return y >= 2 ? bg : 0u; }},
        {imaging::DI_IMAGE, [](int x, int, uint32_t) { return x >= 2 ? 0x00FFFFFFu : 0u; }},
        {imaging::DI_NORMAL,
         [](int x, int y, uint32_t bg) {
             if (y < 2) return x >= 2 ? 0x00FFFFFFu : 0u;
             return x >= 2 ? bg ^ 0x00FFFFFFu : bg;
         }},
    };
    for (const Want& w : wants) {
        // Each set of flags needs a fresh background, as the draw before has changed the old one.
        Surface s(8, 8, Bg);
        ASSERT_TRUE(imaging::DrawIconEx(s.dc, 2, 3, c.h, 4, 4, 0, nullptr, w.flags));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The cursor covers columns 2 to 5 and rows 3 to 6. Everything around it is
                // compared as well, so a draw that spills over the edge fails.
                const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
                const uint32_t want = inside ? w.px(x - 2, y - 3, Bg(x, y)) : Bg(x, y);
                EXPECT_EQ(s.At(x, y), want) << "flags " << w.flags << " at " << x << "," << y;
            }
    }
}

TEST(CursorDraw, BackgroundBrushFillsFirstAndFlagsAreChecked) {
    CursorOwner c(Load(FourCaseCursor()));
    Surface s(4, 4, Bg);
    // RGB puts red in the lowest byte, while a surface pixel has blue there. The brush therefore
    // shows up as 0x00804020.
    gdi::HBRUSH br = gdi::CreateSolidBrush(gdi::RGB(0x80, 0x40, 0x20));
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 4, 4, 0, br, imaging::DI_NORMAL));
    gdi::DeleteObject(br);
    // The bottom left quadrant keeps the screen and the bottom right one inverts it, so both show
    // the brush and not Bg. The top left is black with mask 0 and hides the brush.
    EXPECT_EQ(s.At(0, 3), 0x00804020u);
    EXPECT_EQ(s.At(3, 3), 0x00804020u ^ 0x00FFFFFFu);
    EXPECT_EQ(s.At(0, 0), 0u);
    EXPECT_FALSE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 4, 4, 0, nullptr, 0));
    EXPECT_FALSE(imaging::DrawIconEx(nullptr, 0, 0, c.h, 4, 4, 0, nullptr, 3));
    EXPECT_FALSE(imaging::DrawIconEx(s.dc, 0, 0, nullptr, 4, 4, 0, nullptr, 3));
    EXPECT_FALSE(imaging::DrawIconEx(s.dc, 0, 0, c.h, -1, 4, 0, nullptr, 3));
}

TEST(CursorDraw, AlphaBlendsOverTheScreen) {
    EntrySpec e;
    e.w = e.h = 2;
    e.bpp = 32;
    // alpha 0, 128, 255 and 64 over the background
    e.colour = [](int x, int y) {
        const uint32_t a[2][2] = {{0, 128}, {255, 64}};
        return (a[y][x] << 24) | 0x00FF8000u;
    };
    CursorOwner c(Load(IconFile(2, {{BitmapEntry(e), 2, 2, 32, 0, 0}})));
    ASSERT_NE(c.h, nullptr);
    auto bg = [](int, int) { return 0x40102030u; };
    Surface s(2, 2, bg);
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 2, 2, 0, nullptr, imaging::DI_NORMAL));
    // The expected blend for colours not multiplied by alpha beforehand; adding 127 before
    // dividing by 255 rounds to the nearest value. For alpha 128, red is (255 * 128 + 16 * 127 +
    // 127) / 255 = 136, and the result's alpha is 128 + (64 * 127 + 127) / 255 = 160.
    auto blend = [](uint32_t src, uint32_t dst, uint32_t a) {
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t sc = (src >> (8 * k)) & 255, dc = (dst >> (8 * k)) & 255;
            out |= ((sc * a + dc * (255 - a) + 127) / 255) << (8 * k);
        }
        return out | ((a + ((dst >> 24) * (255 - a) + 127) / 255) << 24);
    };
    EXPECT_EQ(s.At(0, 0), 0x40102030u);
    EXPECT_EQ(s.At(1, 0), blend(0x00FF8000u, 0x40102030u, 128));
    EXPECT_EQ(s.At(0, 1), 0xFFFF8000u);
    EXPECT_EQ(s.At(1, 1), blend(0x00FF8000u, 0x40102030u, 64));
}

TEST(CursorDraw, StretchesAndPicksTheEntryOfTheSize) {
    auto solid = [](int side, uint32_t rgb) {
        EntrySpec e;
        e.w = e.h = side;
        e.bpp = 24;
        // Just the top left pixel is black. It serves as a probe for which source pixel a
        // stretched draw takes at its corner.
        e.colour = [rgb](int x, int y) { return (x < 1 && y < 1) ? 0u : rgb; };
        return DirEntry{BitmapEntry(e), side, side, 24, 0, 0};
    };
    // The sizes are out of order on purpose and each has its own colour, so taking the first or
    // the last entry would show at once.
    CursorOwner c(Load(IconFile(2, {solid(16, 0x0000FF), solid(48, 0x00FF00), solid(32, 0xFF0000)})));
    ASSERT_NE(c.h, nullptr);
    Surface s(64, 64, Bg);
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 48, 48, 0, nullptr, 3));
    EXPECT_EQ(s.At(10, 10), 0x0000FF00u);
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 32, 32, 0, nullptr, 3));
    EXPECT_EQ(s.At(10, 10), 0x00FF0000u);
    // 20 x 20 takes the 32 entry, the smallest larger one
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 20, 20, 0, nullptr, 3));
    EXPECT_EQ(s.At(10, 10), 0x00FF0000u);
    // 64 x 64 grows the 48 entry: pixel i takes source floor((2i + 1) * 48 / 128)
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 64, 64, 0, nullptr, 3));
    // By that formula pixel 0 takes source 0, the black one, pixel 1 takes floor(144 / 128) = 1,
    // and pixel 63 takes floor(6096 / 128) = 47, the last in the row.
    EXPECT_EQ(s.At(0, 0), 0u);
    EXPECT_EQ(s.At(1, 0), 0x0000FF00u);
    EXPECT_EQ(s.At(63, 63), 0x0000FF00u);
    // 8 x 8 from the 16 entry: source pixels 1, 3, 5 ..., so the black corner is gone
    ASSERT_TRUE(imaging::DrawIconEx(s.dc, 0, 0, c.h, 8, 8, 0, nullptr, 3));
    EXPECT_EQ(s.At(0, 0), 0x000000FFu);
}

TEST(CursorDraw, IntoAFreshMemoryContextAndOtherDepths) {
    CursorOwner c(Load(FourCaseCursor()));
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);  // a 1 x 1 monochrome bitmap
    // Only the return value is checked: a draw that falls almost wholly outside the bitmap, at a
    // depth other than 32 bits, still has to count as done.
    EXPECT_TRUE(imaging::DrawIconEx(dc, 0, 0, c.h, 32, 32, 0, nullptr, 3));
    gdi::DeleteDC(dc);
}

// ---- damaged files ----

TEST(CursorHostile, EveryTruncationAndRandomDamage) {
    // The animation has two frames of different size and depth, a sequence and a rate list, so
    // that cuts and damage reach many parts of the loader.
    AniSpec a;
    EntrySpec e;
    e.w = e.h = 8;
    e.bpp = 4;
    e.colour = [](int x, int y) { return uint32_t(x ^ y) & 15; };
    e.masked = [](int x, int) { return x & 1; };
    a.frames = {IconFile(2, {{BitmapEntry(e), 8, 8, 4, 1, 1}}), SolidCursor(5, 0, 0, 2, 4)};
    a.rate = {3, 4};
    a.seq = {1, 0};
    a.flags = 3;
    a.steps = 2;
    const Bytes b = AniFile(a);
    Surface s(8, 8, Bg);
    for (size_t n = 0; n < b.size(); ++n) {
        imaging::HCURSOR h = imaging::LoadCursorFromBytes(b.data(), n);
        // Some cuts may still load, so there is no check on the result here; what loads must also
        // survive being drawn.
        if (h) imaging::DrawIconEx(s.dc, 0, 0, h, 8, 8, 1, nullptr, 3);
        imaging::DestroyCursor(h);
    }
    // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 rng(12345);
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        Bytes d = b;
        const int hits = 1 + int(rng() % 6);
        for (int k = 0; k < hits; ++k) d[rng() % d.size()] = uint8_t(rng());
        imaging::HCURSOR h = Load(d);
        if (h) {
            ++loaded;
            imaging::CursorInfo info;
            imaging::GetCursorInfo(h, info);
            // Drawing at size 0 x 0 leaves the measures to the callee, and step 2 is one past the
            // two steps of the undamaged file.
            for (unsigned st = 0; st < 3; ++st) imaging::DrawIconEx(s.dc, 0, 0, h, 0, 0, st, nullptr, 3);
        }
        imaging::DestroyCursor(h);
    }
    EXPECT_GT(loaded, 0);  // damage in pixel bytes still loads
}

}  // namespace test_cursor
