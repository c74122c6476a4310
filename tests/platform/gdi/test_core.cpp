// Device-independent sections: row order, bad sizes, solid fills and selected objects.
#include "platform/gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace test_core {

using namespace gdi;

namespace {
// Returns a section the caller must delete, with its pixel address in bits. The sign of biHeight
// carries the row order: negative puts the top row first in memory, positive the bottom row. No DC
// is needed, since the colours are given as RGB.
HBITMAP MakeSection(int w, int h, int bpp, bool topDown, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = topDown ? -h : h;
    bi.bmiHeader.biBitCount = uint16_t(bpp);
    if (bpp <= 8) {
        bi.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    }
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits);
}
}  // namespace

TEST(GdiCore, ALargeSectionReadsZeroAndKeepsWhatIsWrittenWhileItsPagesComeIn) {
    const int w = 2000, h = 1500;  // 12 MB: mapped, its pages faulted in on a second thread
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        void* bits = nullptr;
        HBITMAP bmp = MakeSection(w, h, 32, topDown, &bits);
        ASSERT_NE(bmp, nullptr);
        auto* px = static_cast<uint32_t*>(bits);
        const size_t n = size_t(w) * h;
        // The first and last rows at once, as a decoder and a fill begin.
        for (size_t i = 0; i < size_t(w) * 8; ++i) px[i] = uint32_t(i + 1), px[n - 1 - i] = uint32_t(i + 7);
        // Results are gathered in two flags because a check per pixel would run three million
        // times. The first loop covers 16000 pixels at each end, the second the 2968000 between
        // them, which nothing has written.
        bool kept = true, zero = true;
        for (size_t i = 0; i < size_t(w) * 8; ++i) kept = kept && px[i] == uint32_t(i + 1) && px[n - 1 - i] == uint32_t(i + 7);
        for (size_t i = size_t(w) * 8; i < n - size_t(w) * 8; ++i) zero = zero && px[i] == 0;
        EXPECT_TRUE(kept);
        EXPECT_TRUE(zero);
        DeleteObject(bmp);
        // Dropped again at once, while its pages still come in.
        for (int k = 0; k < 8; ++k) DeleteObject(MakeSection(w, h, 32, topDown, &bits));
    }
    EXPECT_EQ(LiveObjectCount(), 0);
}

// Four threads make and drop 2000 sections in all, in both row orders. One lost update of the
// shared count would leave it off zero.
TEST(GdiCore, SectionsMadeOnSeveralThreadsAreCounted) {
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([] {
            for (int k = 0; k < 500; ++k) {
                void* bits = nullptr;
                DeleteObject(MakeSection(4, 3, 32, k % 2 == 0, &bits));
            }
        });
    // The count is read only after every thread has ended, so no section is still in flight.
    for (auto& th : pool) th.join();
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST(GdiCore, SectionRowsFollowHeaderSign) {
    for (bool topDown : {false, true}) {
        void* bits = nullptr;
        HBITMAP bmp = MakeSection(3, 2, 32, topDown, &bits);
        ASSERT_NE(bmp, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        SetPixel(dc, 0, 0, RGB(1, 2, 3));  // display row 0
        auto* px = static_cast<uint32_t*>(bits);
        // COLORREF holds red in its low byte, so RGB(1, 2, 3) is 0x00030201, while a 32-bit pixel
        // holds blue there and reads 0x00010203.
        uint32_t expect = 0x00010203;
        // Rows are three pixels long, so in a bottom-up section of two rows the top one starts at
        // index 3.
        EXPECT_EQ(topDown ? px[0] : px[3], expect);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
        // The DC goes first, so the bitmap is no longer selected when it is deleted.
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST(GdiCore, BadSizesFail) {
    // Zero and negative sizes, an unsupported depth, and two sizes whose byte counts don't fit 32
    // bits: 100000 x 100000 x 4 is 40000000000.
    struct { int w, h, bpp; } cases[] = {{0, 5, 32}, {5, 0, 32}, {-3, 5, 32}, {5, 5, 7},
                                         {100000, 100000, 32}, {0x7FFFFFFF, 1, 32}};
    for (auto c : cases) {
        // A non-null start value, never dereferenced, shows that the failing call itself clears
        // the pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(MakeSection(c.w, c.h, c.bpp, false, &bits), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(GdiCore, SolidFillWritesZeroFourthByte) {
    void* bits = nullptr;
    HBITMAP bmp = MakeSection(4, 4, 32, true, &bits);
    // Covers all 4 x 4 x 4 bytes, so the fourth byte of a filled pixel has to be written to read
    // zero.
    std::memset(bits, 0xAB, 64);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    HBRUSH br = CreateSolidBrush(RGB(10, 20, 30));
    RECT rc{1, 1, 3, 3};
    FillRect(dc, &rc, br);
    auto* px = static_cast<uint32_t*>(bits);
    EXPECT_EQ(px[1 * 4 + 1], 0x000A141Eu);
    EXPECT_EQ(px[2 * 4 + 2], 0x000A141Eu);
    EXPECT_EQ(px[3 * 4 + 3], 0xABABABABu);  // right and bottom edges left out
    EXPECT_EQ(px[0], 0xABABABABu);
    DeleteObject(br);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(GdiCore, DeletedSelectedObjectLivesUntilSelectedOut) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH br = CreateSolidBrush(0);
    HGDIOBJ old = SelectObject(dc, br);
    // Counted with the brush already selected, so the checks below are relative to whatever else
    // is alive.
    int live = LiveObjectCount();
    EXPECT_TRUE(DeleteObject(br));
    EXPECT_EQ(LiveObjectCount(), live);
    // Putting the old brush back drops the DC's hold, and only then does the deleted one leave the
    // count.
    SelectObject(dc, old);
    EXPECT_EQ(LiveObjectCount(), live - 1);
    DeleteDC(dc);
}

// Solid fills of 24-bit rows: each channel in its byte, nothing outside the rectangle touched,
// the rows' padding left alone.
TEST(GdiCore, SolidFillOf24BitRows) {
    // The first colour has a different byte in each channel, the second the same byte in all
    // three.
    for (COLORREF c : {RGB(10, 20, 30), RGB(77, 77, 77)}) {
        void* bits = nullptr;
        HBITMAP bmp = MakeSection(5, 3, 24, true, &bits);
        ASSERT_NE(bmp, nullptr);
        auto* b = static_cast<uint8_t*>(bits);
        std::fill(b, b + 16 * 3, uint8_t(0xEE));  // stride 16: 15 bytes of pixels and one of padding
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        HBRUSH br = CreateSolidBrush(c);
        RECT rc{1, 0, 4, 2};
        FillRect(dc, &rc, br);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // The right and bottom edges are exclusive, so six of the fifteen pixels change.
                const bool in = x >= 1 && x < 4 && y < 2;
                EXPECT_EQ(GetPixel(dc, x, y), in ? c : RGB(0xEE, 0xEE, 0xEE)) << x << "," << y;
            }
        // GetPixel can't reach the padding, so byte 15 of each row is read directly.
        for (int y = 0; y < 3; ++y) EXPECT_EQ(b[16 * y + 15], 0xEE);
        DeleteObject(br);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    EXPECT_EQ(LiveObjectCount(), 0);
}

}  // namespace test_core
