// The designate-colour preview's pixels on small images: where the preview goes in its box, and
// the see-through, plain and mask pictures it makes.
#include "colour/designate_preview.h"
#include "core/clsDIB.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace test_designate_preview {

namespace {

using designate_preview::Kind;

// Colours as 0x00BBGGRR, the way the dialog passes them.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kOlive = 0x308080, kGrey = 0xC0C0C0, kWhite = 0xFFFFFF;

void Make(clsDIB& dib, int w, int h, const std::function<uint32_t(int, int)>& at) {
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, kWhite));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixel(dib.DIBhDC(), x, y, at(x, y));
}
uint32_t At(clsDIB& dib, int x, int y) { return uint32_t(gdi::GetPixel(dib.DIBhDC(), x, y)) & 0xFFFFFF; }

TEST(DesignatePreviewFit, SmallKeepsItsSizeLargeShrinksKeepingItsAspectBothCentred) {
    struct Case {
        int iw, ih, bw, bh;
        int x, y, w, h;
    } cases[] = {
        {10, 6, 157, 157, 73, 75, 10, 6},     // fits: own size, centred
        {157, 157, 157, 157, 0, 0, 157, 157},  // exactly the box
        {314, 157, 157, 157, 0, 39, 157, 78},  // wide: 78.5 rows round to the even 78
        {100, 400, 157, 157, 59, 0, 39, 157},  // tall
        {2000, 1, 157, 157, 0, 78, 157, 1},    // a flat line keeps one row
    };
    for (const Case& c : cases) {
        clsDIB image;
        ASSERT_TRUE(image.CreateBlankDIB(c.iw, c.ih, 32));
        int x = -1, y = -1, w = -1, h = -1;
        ASSERT_TRUE(designate_preview::Fit(image, c.bw, c.bh, x, y, w, h)) << c.iw << "x" << c.ih;
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.w, c.h})) << c.iw << "x" << c.ih;
    }
    clsDIB empty;
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_FALSE(designate_preview::Fit(empty, 157, 157, x, y, w, h));
}

// A 5 x 3 image: red on the diagonal-ish cells, olive elsewhere.
uint32_t Picture(int x, int y) { return (x + y) % 2 == 0 ? kRed : kOlive; }

TEST(DesignatePreviewRender, EachKindAtTheImagesOwnSize) {
    struct Case {
        const char* name;
        uint32_t colour;
        Kind kind;
        std::function<uint32_t(int, int)> expected;
    } cases[] = {
        // Within the first 8 x 8 cell the chessboard is grey.
        {"see-through red", kRed, Kind::SeeThrough,
         [](int x, int y) { return Picture(x, y) == kRed ? kGrey : kOlive; }},
        {"see-through olive", kOlive, Kind::SeeThrough,
         [](int x, int y) { return Picture(x, y) == kOlive ? kGrey : kRed; }},
        {"see-through absent colour", kBlue, Kind::SeeThrough, Picture},
        {"see-through near colour", kRed + 1, Kind::SeeThrough, Picture},
        {"plain", kRed, Kind::Plain, Picture},
        {"mask red", kRed, Kind::Mask, [](int x, int y) { return Picture(x, y) == kRed ? kWhite : 0u; }},
        {"mask absent colour", kBlue, Kind::Mask, [](int, int) { return 0u; }},
    };
    clsDIB image;
    Make(image, 5, 3, Picture);
    for (const Case& c : cases) {
        clsDIB out;
        ASSERT_TRUE(designate_preview::Render(image, c.colour, c.kind, 5, 3, out)) << c.name;
        ASSERT_EQ(out.DIBWidth(), 5);
        ASSERT_EQ(out.DIBHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(At(out, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
        // The image itself is not touched.
        EXPECT_EQ(At(image, 0, 0), kRed) << c.name;
    }
}

TEST(DesignatePreviewRender, TheChessboardHasEightPixelCellsTheTopLeftOneGrey) {
    clsDIB image, out;
    Make(image, 20, 12, [](int x, int) { return x == 19 ? kBlue : kRed; });
    ASSERT_TRUE(designate_preview::Render(image, kRed, Kind::SeeThrough, 20, 12, out));
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {{0, 0, kGrey},   {7, 7, kGrey},   {8, 0, kWhite},  {0, 8, kWhite}, {8, 8, kGrey},
                  {15, 0, kWhite}, {16, 0, kGrey},  {16, 11, kWhite}, {18, 3, kGrey}, {19, 3, kBlue}};
    for (const Probe& p : probes) EXPECT_EQ(At(out, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(DesignatePreviewRender, ShrinkingPicksPixelsAndNeverBlendsThem) {
    // Columns alternate red and blue: a blending shrink would make purples.
    clsDIB image, out;
    Make(image, 314, 40, [](int x, int) { return x % 2 ? kBlue : kRed; });
    ASSERT_TRUE(designate_preview::Render(image, kBlue, Kind::Plain, 157, 20, out));
    std::set<uint32_t> seen;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 157; ++x) seen.insert(At(out, x, y));
    for (uint32_t c : seen) EXPECT_TRUE(c == kRed || c == kBlue) << std::hex << c;
    // A shrunk mask keeps exact colours too: only black and white.
    ASSERT_TRUE(designate_preview::Render(image, kRed, Kind::Mask, 100, 13, out));
    seen.clear();
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 100; ++x) seen.insert(At(out, x, y));
    EXPECT_EQ(seen, (std::set<uint32_t>{0u, kWhite}));
}

TEST(DesignatePreviewRender, NothingForAnEmptyImageOrSize) {
    clsDIB empty, image, out;
    ASSERT_TRUE(out.CreateBlankDIB(2, 2, 32));
    EXPECT_FALSE(designate_preview::Render(empty, kRed, Kind::SeeThrough, 4, 4, out));
    EXPECT_FALSE(out.DIBhDIB());
    Make(image, 2, 2, Picture);
    EXPECT_FALSE(designate_preview::Render(image, kRed, Kind::Mask, 0, 4, out));
    EXPECT_FALSE(out.DIBhDIB());
}

}  // namespace

}  // namespace test_designate_preview
