// A bitmap that takes over another's pixels ends as a fresh bitmap and a copy would, and refuses
// what a copy would change.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/clsDIB.h"

namespace test_dib_takeover {

using namespace gdi;

namespace {

// Writes whole 32-bit words, so the bitmap must be 32 bits deep; a 7 by 5 one gets 28 / 4 * 5 = 35
// words. The mask keeps every fourth byte zero.
void Fill(clsDIB& d, uint32_t seed) {
    auto* p = reinterpret_cast<uint32_t*>(d.DIBBitsPtr());
    const size_t n = size_t(d.BytesPerScanline() / 4) * size_t(d.DIBHeight());
    for (size_t i = 0; i < n; ++i) p[i] = uint32_t(i * 2654435761u + seed) & 0x00FFFFFFu;
}

// Copies the pixels out, so the result stays usable after the bitmap has given its section away.
// The bitmap must still hold pixels when this is called.
std::vector<uint8_t> Bytes(const clsDIB& d) {
    return std::vector<uint8_t>(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize());
}

}  // namespace

TEST(TakePixels, SameAsAFreshBitmapAndACopy) {
    clsDIB src;
    ASSERT_TRUE(src.CreateUnfilledDIB(7, 5, 0x123456));
    EXPECT_EQ(src.DIBBackColor(), 0x123456u);
    // Unfilled means zero, not the colour.
    for (uint8_t b : Bytes(src)) ASSERT_EQ(b, 0);
    // Comes after the zero check, which needs the section as it was created.
    Fill(src, 99);
    ASSERT_TRUE(src.PlainBottomUp32());
    // Has to be taken before the take-over, which leaves the source's pixel pointer null.
    const std::vector<uint8_t> pixels = Bytes(src);

    clsDIB copied;
    ASSERT_TRUE(copied.CreateBlankDIB(7, 5, 32, 0xFFFFFF, false));
    copied.PaintFromDIBtoDIB(src, copied);

    clsDIB taken;
    taken.CreateBlankDIB(3, 3, 8);  // whatever it held before goes
    const uint64_t before = taken.Generation(), srcBefore = src.Generation();
    // The colour passed here is the one the copy was created with, not the source's 0x123456, so
    // the back colours can be compared below.
    ASSERT_TRUE(taken.TakePixelsFrom(src, 0xFFFFFF));
    // Both sides get a new generation: one received pixels and the other lost them, so anything
    // keyed on the old number is stale for either.
    EXPECT_NE(taken.Generation(), before);
    EXPECT_NE(src.Generation(), srcBefore);
    EXPECT_EQ(src.DIBhDIB(), nullptr);
    EXPECT_EQ(src.DIBhDC(), nullptr);
    EXPECT_EQ(src.DIBBitsPtr(), nullptr);

    EXPECT_EQ(Bytes(taken), pixels);
    EXPECT_EQ(Bytes(taken), Bytes(copied));
    EXPECT_EQ(taken.DIBWidth(), copied.DIBWidth());
    EXPECT_EQ(taken.DIBHeight(), copied.DIBHeight());
    EXPECT_EQ(taken.DIBbpp(), copied.DIBbpp());
    EXPECT_EQ(taken.BytesPerScanline(), copied.BytesPerScanline());
    EXPECT_EQ(taken.DIBBackColor(), copied.DIBBackColor());
    EXPECT_EQ(taken.BottomUp(), copied.BottomUp());
    EXPECT_EQ(taken.DIBhasAlpha(), copied.DIBhasAlpha());
    // Compares the header byte for byte, so fields without an accessor check above have to agree
    // as well.
    EXPECT_EQ(std::memcmp(&taken.DIBHeader(), &copied.DIBHeader(), sizeof(BITMAPINFOHEADER)), 0);
    // The taken bitmap is a working one: drawing on it and reading it back.
    RECT rc;
    // Right and bottom edges are exclusive, so this covers only pixels (1,1) and (2,1) and leaves
    // (0,0) to be compared with the copy.
    SetRect(&rc, 1, 1, 3, 2);
    HBRUSH br = CreateSolidBrush(0x0000FF);
    FillRect(taken.DIBhDC(), &rc, br);
    DeleteObject(br);
    // A COLORREF has red in its low byte, so 0x0000FF is red here, while the same number in a
    // 32-bit pixel word is blue.
    EXPECT_EQ(GetPixel(taken.DIBhDC(), 1, 1), COLORREF(0x0000FF));
    EXPECT_EQ(GetPixel(taken.DIBhDC(), 0, 0), GetPixel(copied.DIBhDC(), 0, 0));
}

TEST(TakePixels, RefusesWhatACopyWouldChange) {
    struct Case {
        const char* name;
        int bpp;
        bool topDown;
        bool offset;
    } cases[] = {
        {"24-bit section", 24, false, false},
        {"8-bit section", 8, false, false},
        {"top row first", 32, true, false},
        {"context with an origin", 32, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDIB src;
        ASSERT_TRUE(src.CreateBlankDIB(5, 4, c.bpp, 0xFFFFFF, c.topDown, false));
        // The pixels of this case are plain; only the shifted origin of the context makes the
        // bitmap unfit.
        if (c.offset) SetViewportOrgEx(src.DIBhDC(), 1, 0, nullptr);
        const std::vector<uint8_t> pixels = Bytes(src);
        clsDIB dst;
        ASSERT_TRUE(dst.CreateBlankDIB(2, 2));
        const uint64_t gen = dst.Generation();
        EXPECT_FALSE(src.PlainBottomUp32());
        EXPECT_FALSE(dst.TakePixelsFrom(src));
        // A refusal must change neither side: the target keeps its generation and size, the source
        // its bytes and section.
        EXPECT_EQ(dst.Generation(), gen);
        EXPECT_EQ(dst.DIBWidth(), 2);
        EXPECT_EQ(Bytes(src), pixels);
        EXPECT_NE(src.DIBhDIB(), nullptr);
    }
    clsDIB empty, dst;
    EXPECT_FALSE(dst.TakePixelsFrom(empty));
    ASSERT_TRUE(dst.CreateBlankDIB(2, 2));
    // Taking from itself must be refused with the section kept, as the source of a successful take
    // ends empty.
    EXPECT_FALSE(dst.TakePixelsFrom(dst));
    EXPECT_NE(dst.DIBhDIB(), nullptr);
}

// The depth count reads a plain bitmap in place and others through a copy: the same answers.
TEST(TakePixels, DepthInPlaceAsThroughACopy) {
    const std::vector<std::vector<uint32_t>> sets = {
        {0x000000, 0xFFFFFF}, {0x0000FF, 0x00FF00}, {0x123456}, {0x010203, 0x040506, 0x070809}};
    for (const auto& colours : sets) {
        clsDIB plain, topDown;
        ASSERT_TRUE(plain.CreateBlankDIB(int(colours.size()), 3, 32, 0xFFFFFF, false));
        ASSERT_TRUE(topDown.CreateBlankDIB(int(colours.size()), 3, 32, 0xFFFFFF, true));
        // Both bitmaps get the same words in memory order. Every row is identical, so the opposite
        // row orders still show the same picture, and 32-bit rows have no padding to skip.
        for (clsDIB* d : {&plain, &topDown}) {
            auto* p = reinterpret_cast<uint32_t*>(d->DIBBitsPtr());
            for (int y = 0; y < 3; ++y)
                for (size_t x = 0; x < colours.size(); ++x) p[size_t(y) * colours.size() + x] = colours[x] | 0x7F000000u;
        }
        ASSERT_TRUE(plain.PlainBottomUp32());
        ASSERT_FALSE(topDown.PlainBottomUp32());
        for (bool hard : {true, false}) EXPECT_EQ(plain.BPPperActualDIB(plain, hard), topDown.BPPperActualDIB(topDown, hard));
        // Reading in place leaves the fourth bytes alone.
        EXPECT_EQ(reinterpret_cast<uint32_t*>(plain.DIBBitsPtr())[0] >> 24, 0x7Fu);
    }
}

}  // namespace test_dib_takeover
