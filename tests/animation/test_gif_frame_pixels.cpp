// The animation window's pixel work on frames, no window: rows from the top in both row orders,
// a frame's indices resampled each way against the rule worked out here, the index scan that
// leaves out row padding, and a picture written as a one-frame GIF read back by giflib.
#include "animation/gif_frame_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "codecs/clsGIF.h"
#include "tests/test_util/files.h"

#include <gif_lib.h>  // after the codec's header: giflib's GIF_OK is a macro

namespace test_gif_frame_pixels {

using gif_frame_pixels::Resample;
using gif_frame_pixels::Row;

TEST(GifFramePixels, RowsCountFromTheTopInBothOrders) {
    // GDI counts y from the top whichever way the rows are stored, so the same pixels must turn up
    // through Row in both orders.
    for (bool bottomUp : {false, true}) {
        clsDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(3, 4, 32, 0xFFFFFF, bottomUp));
        gdi::SetPixelV(d.DIBhDC(), 1, 0, 0x332211);  // 0x00BBGGRR: bytes 11 22 33
        gdi::SetPixelV(d.DIBhDC(), 2, 3, 0x665544);
        // Pixel 1 starts at byte 4 and is stored blue, green, red. 0x332211 has blue 0x33 and red
        // 0x11, so byte 4 is 0x33 and byte 6 is 0x11.
        EXPECT_EQ(Row(d, 0)[4], 0x33) << bottomUp;
        EXPECT_EQ(Row(d, 0)[6], 0x11) << bottomUp;
        EXPECT_EQ(Row(d, 3)[8], 0x66) << bottomUp;
    }
}

TEST(GifFramePixels, IndicesResampledEachWay) {
    const int32_t w = 4, h = 3;
    std::vector<uint8_t> old;
    // The index names its own place: 23 is row 2, column 3. A wrong pick therefore shows in the
    // failure message which source pixel was taken.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) old.push_back(uint8_t(10 * y + x));
    // The source indices run from 0 to 23, so 99 can't be mistaken for a copied pixel.
    const uint8_t fill = 99;
    auto at = [&](int32_t sx, int32_t sy) { return sx >= 0 && sy >= 0 && sx < w && sy < h ? old[size_t(sy * w + sx)] : fill; };
    // Source position under the centre of output pixel k when slen pixels are spread over dlen.
    // From 4 to 8, k = 2 gives 5 * 4 / 16 = 1; from 4 to 2, k = 0 and 1 give 1 and 3. The division
    // rounds down, so the result stays below slen for k below dlen.
    auto centre = [](int64_t k, int64_t dlen, int64_t slen) { return int32_t((2 * k + 1) * slen / (2 * dlen)); };
    struct Case {
        const char* name;
        int32_t dw, dh;
        Resample how;
        // Takes a position in the output and gives the index expected there, worked out without
        // the code under test.
        std::function<uint8_t(int32_t, int32_t)> want;
    };
    // In the cut, columns 4 and 5 are fill and source row 2 is lost. Shifted by (2, 1), output (2,
    // 1) holds source (0, 0), while row 0 and columns 0 and 1 are fill. The last case scales by
    // the stretched size 6 x 3 and not by the 3 x 3 output, so its columns come from source
    // columns 0, 1 and 1.
    const std::vector<Case> cases = {
        {"cut into a wider, lower image", 6, 2, {}, [&](int32_t x, int32_t y) { return at(x, y); }},
        {"shifted to (2, 1)", 5, 4, {Resample::Shifted, 2, 1}, [&](int32_t x, int32_t y) { return at(x - 2, y - 1); }},
        {"stretched to twice the size", 8, 6, {Resample::Stretched, 0, 0, 8, 6},
         [&](int32_t x, int32_t y) { return at(centre(x, 8, w), centre(y, 6, h)); }},
        {"shrunk to 2 x 2", 2, 2, {Resample::Stretched, 0, 0, 2, 2},
         [&](int32_t x, int32_t y) { return at(centre(x, 2, w), centre(y, 2, h)); }},
        {"stretched wider than the image it fills", 3, 3, {Resample::Stretched, 0, 0, 6, 3},
         [&](int32_t x, int32_t y) { return at(centre(x, 6, w), centre(y, 3, h)); }},
    };
    for (const Case& c : cases)
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (bottomUp ? ", bottom-up" : ", top-down"));
            clsDIB out;
            ASSERT_TRUE(out.CreateBlankDIB(c.dw, c.dh, 8, 0xFFFFFF, bottomUp));
            gif_frame_pixels::ResampleIndices(old, w, h, out, c.how, fill);
            for (int32_t y = 0; y < c.dh; ++y)
                for (int32_t x = 0; x < c.dw; ++x) ASSERT_EQ(int(Row(out, y)[x]), int(c.want(x, y))) << x << "," << y;
        }
    // Shrunk, the pixel centres pick columns 1 and 3 and rows 0 and 2.
    clsDIB out;
    ASSERT_TRUE(out.CreateBlankDIB(2, 2, 8, 0xFFFFFF, true));
    // Fixed numbers here check the rule in centre as well as the function: output (0, 0) is source
    // (1, 0), index 1, and output (1, 1) is source (3, 2), index 23.
    gif_frame_pixels::ResampleIndices(old, w, h, out, {Resample::Stretched, 0, 0, 2, 2}, fill);
    EXPECT_EQ(Row(out, 0)[0], 1);
    EXPECT_EQ(Row(out, 1)[1], 23);
}

TEST(GifFramePixels, TheIndexScanLeavesOutRowPadding) {
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(3, 2, 8, 0xFFFFFF, true));
    // Rows of a DIB are padded to a multiple of 4 bytes, so 3 pixels of 8 bits leave one spare
    // byte. The write to byte 3 below relies on it.
    ASSERT_GE(d.BytesPerScanline(), 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) Row(d, y)[x] = uint8_t(100 + x);
        Row(d, y)[3] = 9;  // padding
    }
    // 102 stands in the last real column, so a scan that stopped one pixel short would miss it.
    EXPECT_TRUE(gif_frame_pixels::ImageHoldsIndex(d, 102));
    EXPECT_FALSE(gif_frame_pixels::ImageHoldsIndex(d, 9));
    // The same value now sits in a real pixel, the last of the bottom row, and has to be found.
    Row(d, 1)[2] = 9;
    EXPECT_TRUE(gif_frame_pixels::ImageHoldsIndex(d, 9));
}

// A 32-bit image whose stored pixels are px(x, y) (blue, green, red, fourth byte), rows from the top.
void Image32(clsDIB& d, int32_t w, int32_t h, bool bottomUp, const std::function<uint32_t(int32_t, int32_t)>& px) {
    // ASSERT_TRUE compiles only in a function that returns void, so the image is handed back
    // through d.
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF, bottomUp));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(Row(d, y))[x] = px(x, y);
}
// Gives the stored value with its fourth byte, so a test can also check what was written there.
uint32_t PixelAt(clsDIB& d, int32_t x, int32_t y) { return reinterpret_cast<uint32_t*>(Row(d, y))[x]; }

TEST(GifFramePixels, TheFrameEditorsComparisonsIgnoreTheFourthByte) {
    // The factor runs from 1 to 12 over a 4 x 3 image, which gives each pixel its own colour. The
    // largest, 0x0C1824, carries nothing from one byte into the next and leaves the fourth byte
    // zero. The 4 is fixed, so images of another width still agree with this one where they
    // overlap.
    const auto base = [](int32_t x, int32_t y) { return uint32_t(0x010203 * (x + 4 * y + 1)); };
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        clsDIB a;
        Image32(a, 4, 3, bottomUp, base);
        clsDIB sameColours;
        // Differs from a in the row order and the fourth byte, neither of which may count as a
        // difference.
        Image32(sameColours, 4, 3, !bottomUp, [&](int32_t x, int32_t y) { return base(x, y) | 0xFF000000u; });
        EXPECT_FALSE(gif_frame_pixels::ImagesDiffer(a, sameColours));
        clsDIB onePixel;
        // The comparison yields 0 or 1, so the XOR flips the lowest blue bit of the bottom right
        // pixel: 0x24 becomes 0x25. That is the smallest change there can be, in the last place a
        // scan reaches.
        Image32(onePixel, 4, 3, bottomUp, [&](int32_t x, int32_t y) { return base(x, y) ^ (x == 3 && y == 2); });
        EXPECT_TRUE(gif_frame_pixels::ImagesDiffer(a, onePixel));
        clsDIB wider, none;
        Image32(wider, 5, 3, bottomUp, base);
        // Another size counts as different even though the shared pixels match, but an image that
        // was never created does not.
        EXPECT_TRUE(gif_frame_pixels::ImagesDiffer(a, wider));
        EXPECT_FALSE(gif_frame_pixels::ImagesDiffer(a, none));

        // Each pixel's index in the colour list: the first match, bottom-up or not on either side.
        const std::vector<uint32_t> colours = {0x0000FF, 0x00FF00, 0x0000FF, 0xFF0000};  // 0x00BBGGRR
        // Swaps red and blue, from the list's 0x00BBGGRR to the order in the image: 0x0000FF, red,
        // is stored as 0xFF0000.
        const auto stored = [](uint32_t c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); };
        clsDIB four;
        Image32(four, 3, 2, bottomUp, [&](int32_t x, int32_t y) { return stored(colours[size_t((x + y) % 4)]) | 0x7F000000u; });
        clsDIB out;
        ASSERT_TRUE(out.CreateBlankDIB(3, 2, 8, 0xFFFFFF, !bottomUp));
        ASSERT_TRUE(gif_frame_pixels::IndexByColours(four, colours, out));
        // Row 0 uses list entries 0, 1, 2 and row 1 uses 1, 2, 3. Entry 2 repeats the red of entry
        // 0, so it comes back as 0.
        const int want[2][3] = {{0, 1, 0}, {1, 0, 3}};
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(int(Row(out, y)[x]), want[y][x]) << x << "," << y;
        EXPECT_FALSE(gif_frame_pixels::IndexByColours(four, {0x0000FF, 0x00FF00}, out));  // blue is missing
        clsDIB small;
        ASSERT_TRUE(small.CreateBlankDIB(2, 2, 8, 0xFFFFFF));
        // The output must have the size of the source: 2 x 2 for a 3 x 2 image is refused.
        EXPECT_FALSE(gif_frame_pixels::IndexByColours(four, colours, small));

        // The change image: edited colours where they differ, outside where the original reaches
        // past the edit, what change and mask held elsewhere.
        clsDIB orig;
        Image32(orig, 4, 3, bottomUp, base);
        clsDIB edited;
        // One column and one row smaller than orig, with the rows in the other order. Only (1, 1)
        // has another colour; the fourth byte differs throughout and must not count.
        Image32(edited, 3, 2, !bottomUp, [&](int32_t x, int32_t y) {
            return x == 1 && y == 1 ? 0xAA123456u : base(x, y) | 0x55000000u;
        });
        clsDIB change;
        // A grey found in neither picture, so pixels that were left alone can be told from written
        // ones.
        Image32(change, 4, 3, bottomUp, [](int32_t, int32_t) { return 0x00777777u; });
        clsDIB mask;
        Image32(mask, 4, 3, bottomUp, [](int32_t, int32_t) { return 0x00FFFFFFu; });
        ASSERT_TRUE(gif_frame_pixels::BuildChangeImage(orig, edited, change, mask, 0x00ABCDEF));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                SCOPED_TRACE(::testing::Message() << x << "," << y);
                // Of the 12 pixels, 6 lie past the 3 x 2 edit, 1 differs and 5 keep what they
                // held.
                const bool outside = x >= 3 || y >= 2, differs = x == 1 && y == 1;
                // The edited pixel 0xAA123456 arrives as 0x00123456: the fourth byte is cleared on
                // the way.
                EXPECT_EQ(PixelAt(change, x, y), outside ? 0x00ABCDEFu : differs ? 0x00123456u : 0x00777777u);
                // The mask goes to 0 wherever the change image was written and stays white
                // elsewhere.
                EXPECT_EQ(PixelAt(mask, x, y), outside || differs ? 0u : 0x00FFFFFFu);
            }
        clsDIB same;
        Image32(same, 4, 3, bottomUp, [&](int32_t x, int32_t y) { return base(x, y) | 0xFF000000u; });
        // With no colour changed the result is false, and so it is below when the change image is
        // 4 x 2 against an original of 4 x 3.
        EXPECT_FALSE(gif_frame_pixels::BuildChangeImage(orig, same, change, mask, 0));
        clsDIB wrongSize;
        Image32(wrongSize, 4, 2, bottomUp, base);
        EXPECT_FALSE(gif_frame_pixels::BuildChangeImage(orig, edited, wrongSize, mask, 0));
    }
}

// A GIF's first image as giflib reads it: colours 0x00BBGGRR, indices from the top, the
// transparent index (-1 without one).
struct ReadBack {
    int w = 0, h = 0;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> indices;
    int transparent = -1;
};
// False when the file can't be opened or decoded or holds no image. Colours are appended to r, so
// a ReadBack used before must be reset first.
bool ReadGIF(const std::string& path, ReadBack& r) {
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g) return false;
    const bool ok = DGifSlurp(g) == GIF_OK && g->ImageCount >= 1;
    if (ok) {
        const SavedImage& im = g->SavedImages[0];
        r.w = im.ImageDesc.Width;
        r.h = im.ImageDesc.Height;
        // An image's own colour table takes precedence over the file's shared one. With neither,
        // colours stays empty.
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
        for (int i = 0; map && i < map->ColorCount; ++i)
            r.colours.push_back(uint32_t(map->Colors[i].Red) | uint32_t(map->Colors[i].Green) << 8 |
                                uint32_t(map->Colors[i].Blue) << 16);
        // RasterBits holds one byte per pixel and belongs to giflib, so it is copied before the
        // file is closed.
        r.indices.assign(im.RasterBits, im.RasterBits + size_t(r.w) * size_t(r.h));
        GraphicsControlBlock gcb;
        // The call fails when the image has no graphics control block, and transparent then keeps
        // its -1. A block without the transparent flag gives -1 too.
        if (DGifSavedExtensionToGCB(g, 0, &gcb) == GIF_OK) r.transparent = gcb.TransparentColor;
    }
    DGifCloseFile(g, &err);
    return ok;
}

// A w x h picture: colour(x, y) 0x00BBGGRR, alpha(x, y) (255 without an alpha channel).
imaging::Image Picture(int w, int h, const std::function<uint32_t(int, int)>& colour,
                       const std::function<int(int, int)>& alpha = nullptr) {
    imaging::Image img;
    img.width = w;
    img.height = h;
    img.hasAlpha = alpha != nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // Bytes go in as blue, green, red, alpha, from the top row down with no padding
            // between rows.
            img.bgra.insert(img.bgra.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(alpha ? alpha(x, y) : 255)});
        }
    return img;
}

TEST(GifFramePixels, APictureAsAOneFrameGIF) {
    testutil::WorkFolder work("gif_frame_pixels_");
    const uint32_t few[] = {0x0000FF, 0x00FF00, 0x123456};
    auto pattern = [&](int x, int y) { return few[(x + 2 * y) % 3]; };
    // The four pixels at the top left have alpha 40, below the half-way mark of 128.
    auto clearCorner = [](int x, int y) { return x < 2 && y < 2 ? 40 : 255; };
    struct Case {
        const char* name;
        imaging::Image img;
        bool firstTransparent;
        uint32_t firstColour;
        int reserved;        // -1: no entry kept for the see-through colour, else that entry's colour
        bool transparent;    // the frame marks entry 0 transparent
    };
    const std::vector<Case> cases = {
        {"its own colours in the order met", Picture(5, 4, pattern), false, 0, -1, false},
        {"pixels less than half opaque on a white entry 0", Picture(5, 4, pattern, clearCorner), false, 0, 0xFFFFFF, true},
        {"entry 0 kept in frame 1's see-through colour", Picture(5, 4, pattern), true, 0x808000, 0x808000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work.dir + "incoming.gif";
        ASSERT_TRUE(gif_frame_pixels::WriteIncomingAsGIF(c.img, path, c.firstTransparent, c.firstColour));
        ReadBack r;
        ASSERT_TRUE(ReadGIF(path, r));
        ASSERT_EQ(r.w, 5);
        ASSERT_EQ(r.h, 4);
        // With entry 0 reserved, the picture's colours start at entry 1.
        const int first = c.reserved >= 0 ? 1 : 0;
        // The entries in the order the visible pixels meet their colours, row by row.
        auto clear = [&](int x, int y) { return c.img.hasAlpha && clearCorner(x, y) < 128; };
        std::vector<uint32_t> met;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                if (!clear(x, y) && std::find(met.begin(), met.end(), pattern(x, y)) == met.end()) met.push_back(pattern(x, y));
        // Without alpha, row 0 meets few[0], few[1], few[2]. With the corner clear, the first
        // visible pixel is (2, 0), so the order is few[2], few[0], few[1].
        ASSERT_EQ(met.size(), 3u);
        // A GIF colour table has a power of two entries, so three colours already come back with
        // at least one spare.
        ASSERT_GE(int(r.colours.size()), first + 3);
        if (c.reserved >= 0) {
            EXPECT_EQ(r.colours[0], uint32_t(c.reserved));
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r.colours[size_t(first + k)], met[size_t(k)]);
        EXPECT_EQ(r.transparent, c.transparent ? 0 : -1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // In the third case entry 0 is reserved but no pixel may point to it, as nothing
                // in that picture is clear.
                const int want = clear(x, y) ? 0 : first + int(std::find(met.begin(), met.end(), pattern(x, y)) - met.begin());
                ASSERT_EQ(int(r.indices[size_t(y * 5 + x)]), want) << x << "," << y;
            }
    }
}

// More than 256 colours: an optimal palette, each pixel on an entry near its colour; a picture
// of one colour still gets two entries.
TEST(GifFramePixels, ManyColoursTakeTheirNearestEntries) {
    testutil::WorkFolder work("gif_frame_pixels_");
    const std::string path = work.dir + "many.gif";
    // Red and green alone tell the 640 pixels apart, far more colours than 256 entries hold. The
    // largest parts are 248, 152 and 200, so none spills into the next byte.
    auto colour = [](int x, int y) { return uint32_t(x * 8) | uint32_t(y * 8) << 8 | uint32_t((x + y) * 4) << 16; };
    ASSERT_TRUE(gif_frame_pixels::WriteIncomingAsGIF(Picture(32, 20, colour), path, false, 0));
    ReadBack r;
    ASSERT_TRUE(ReadGIF(path, r));
    ASSERT_EQ(r.w, 32);
    ASSERT_LE(r.colours.size(), 256u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t k = r.indices[size_t(y * 32 + x)];
            ASSERT_LT(k, r.colours.size());
            const uint32_t got = r.colours[k], want = colour(x, y);
            int off = 0;
            for (int s : {0, 8, 16}) off += std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF));
            // The limit is on the three channel differences added up, for example 16 in each.
            ASSERT_LE(off, 48) << x << "," << y;
        }
    ASSERT_TRUE(gif_frame_pixels::WriteIncomingAsGIF(Picture(3, 3, [](int, int) { return 0x00AA00u; }), path, false, 0));
    // The assignment empties r before the call, so the colours of the first picture don't stay in
    // front of the new ones.
    ASSERT_TRUE(ReadGIF(path, r = {}));
    ASSERT_GE(r.colours.size(), 2u);
    EXPECT_EQ(r.colours[0], 0x00AA00u);
}

}  // namespace test_gif_frame_pixels
