// The one-image icon and cursor writer: field values, rows, depths, and the files as icoutils
// and Qt's ICO reader see them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "codecs/clsICO.h"
#include "ico_write_util.h"

namespace test_ico_write {

using namespace icotest;

namespace {

// The 8-bit tests expect these two at palette slots 0 and 1 whether or not the image uses them, so
// only 254 slots are left for other colours.
constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF;
// 0x00BBGGRR of the sixteen standard colours, in palette order.
const uint32_t kStd[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                           0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// n distinct colours that are neither black, white nor a standard colour.
std::vector<uint32_t> DistinctColors(int n) {
    // The three bytes step at different rates: i = 0 gives 0x5A030B. The low two bytes repeat
    // after 256 steps, but by then i / 3 has moved the high byte on by 85, so 300 colours still
    // come out distinct. The loop counts accepted colours, not tries, so a rejected candidate is
    // replaced by a later one.
    std::vector<uint32_t> v;
    for (int i = 0; v.size() < static_cast<size_t>(n); ++i) {
        uint32_t c = (static_cast<uint32_t>(i * 37 + 11) & 0xFF) | ((static_cast<uint32_t>(i * 7 + 3) & 0xFF) << 8) |
                     ((static_cast<uint32_t>(i / 3 + 90) & 0xFF) << 16);
        bool dup = c == kBlack || c == kWhite;
        for (uint32_t s : kStd) dup = dup || s == c;
        for (uint32_t s : v) dup = dup || s == c;
        if (!dup) v.push_back(c);
    }
    return v;
}

// Gives each test a directory of its own. The fixed file names can then be reused between tests,
// and the last test can count the files in the directory to spot leftovers.
struct Fixture : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = MakeTempDir("icowrite"); ASSERT_FALSE(dir.empty()); }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& n) const { return dir + "/" + n; }
};

// Transparent where the mask is white; the image is painted black there, as the callers do.
bool MaskAt(int x, int y) { return (x * 3 + y * 5) % 11 == 0; }

// Checks a file against an independent decoder's ARGB pixels.
void ExpectPixels(const QImage& img, int w, int h, const std::function<uint32_t(int, int)>& color,
                  const std::function<bool(int, int)>& transparent, const char* who) {
    // A fatal assertion in a helper leaves only the helper, so the calling test runs on after a
    // null or wrongly sized image. The checks must come before the loop, which reads pixels up to
    // w and h.
    ASSERT_FALSE(img.isNull()) << who;
    ASSERT_EQ(img.width(), w) << who;
    ASSERT_EQ(img.height(), h) << who;
    // Caps the report at five bad pixels, since a shifted row or swapped channel would otherwise
    // log thousands. Both loop conditions test it, because the inner one alone would not end the
    // outer loop.
    int bad = 0;
    for (int y = 0; y < h && bad < 5; ++y)
        for (int x = 0; x < w && bad < 5; ++x) {
            const uint32_t got = img.pixel(x, y);
            // A transparent pixel is judged by its alpha alone, as a decoder may leave any colour
            // there. An opaque one must match in all 32 bits, alpha included.
            if (transparent(x, y)) {
                if (qAlpha(got) != 0) { ++bad; ADD_FAILURE() << who << " not transparent at " << x << "," << y; }
            } else if (got != ToQRgb(color(x, y))) {
                ++bad;
                ADD_FAILURE() << who << " at " << x << "," << y << std::hex << " got " << got << " want "
                              << ToQRgb(color(x, y));
            }
        }
}

}  // namespace

TEST(IcoWriterSizes, CalculateDataBytesWorkedValues) {
    // The sum is a 40-byte header, four bytes per palette entry, the colour rows and the 1-bit
    // mask rows, with each row padded to four bytes. For 16 colours at 32x32 that is 40 + 64 + 16
    // * 32 + 4 * 32 = 744. At 65 wide a 1-bit row needs 9 bytes and takes 12, so 40 + 8 + 2 * 12 *
    // 65 = 1608. A depth of -1 means no palette, and a side of 0 counts as 256.
    struct Case { int32_t depth; int16_t bpp; int32_t w, h, bytes; } cases[] = {
        {2, 1, 16, 16, 176},     {16, 4, 32, 32, 744},    {256, 8, 48, 48, 3752}, {-1, 24, 32, 32, 3240},
        {-1, 32, 32, 32, 4264},  {-1, 24, 12, 12, 520},   {2, 1, 65, 65, 1608},   {-1, 32, 48, 48, 9640},
        {-1, 24, 0, 0, 40 + 768 * 256 + 32 * 256},       {2, 1, 0, 16, 48 + 32 * 16 + 32 * 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsICO::CalculateDataBytes(c.depth, c.bpp, c.w, c.h), c.bytes)
            << c.depth << " " << c.bpp << " " << c.w << "x" << c.h;
}

// Pins the code for each colour count: 2 for black and white only, 16 for standard colours only,
// 256 for up to 256 palette entries, -1 when a palette is too small. Black and white count towards
// the 256 even when absent: 254 others make 256 and fit, while 255 others plus white make 257 with
// the reserved black and do not.
TEST(IcoWriterDepth, ColourTestTable) {
    const auto many = DistinctColors(300);
    struct Case {
        const char* name;
        std::function<uint32_t(int, int)> fn;
        int32_t code;
    } cases[] = {
        {"black and white", [](int x, int y) { return (x + y) % 2 ? kBlack : kWhite; }, 2},
        {"all white", [](int, int) { return kWhite; }, 2},
        {"standard colours", [](int x, int y) { return kStd[(x + y) % 16]; }, 16},
        {"one standard colour", [](int, int) { return 0x0000FFu; }, 16},
        {"one other colour", [](int, int) { return 0x123456u; }, 256},
        {"200 colours", [&](int x, int y) { return many[(y * 32 + x) % 200]; }, 256},
        {"254 colours, no black or white", [&](int x, int y) { return many[(y * 32 + x) % 254]; }, 256},
        {"254 colours with black and white",
         [&](int x, int y) { int i = (y * 32 + x) % 256; return i == 0 ? kBlack : i == 1 ? kWhite : many[i - 2]; }, 256},
        {"255 colours and white", [&](int x, int y) { int i = (y * 32 + x) % 256; return i == 0 ? kWhite : many[i - 1]; }, -1},
        {"256 colours, no black or white", [&](int x, int y) { return many[(y * 32 + x) % 256]; }, -1},
        {"300 colours", [&](int x, int y) { return many[(y * 32 + x) % 300]; }, -1},
    };
    // One object serves all cases, so a count or palette carried over from an earlier image would
    // show up as a wrong code in a later one.
    clsICO ico;
    for (const auto& c : cases) {
        forms::Surface s;
        // 32x32 gives 1024 pixels, so even the 300-colour pattern, which repeats modulo its count,
        // shows every one of its colours.
        Paint(s, 32, 32, c.fn);
        EXPECT_EQ(ico.GetColorBitCount_Image(s), c.code) << c.name;
    }
}

// One row of the depth test. colorByte is the colour count in the directory entry, a single byte,
// so it is 0 for 256 colours as well as for true colour. bytes is the size of the image data
// without the 22 bytes in front of it.
struct DepthCase {
    const char* name;
    int w, h;
    std::function<uint32_t(int, int)> fn;
    int bpp, colorByte;
    int32_t bytes;
};

class IcoWriterDepths : public Fixture {};

TEST_F(IcoWriterDepths, EachDepthReadBackByIcotoolAndQt) {
    const auto many = DistinctColors(300);
    // The sizes are picked for their row lengths as well as their depth. At 9 wide a 4-bit row has
    // 36 bits, so 5 bytes padded to 8, and a mask row has 9 bits, so 2 bytes padded to 4. The
    // 256-wide case makes the width byte wrap to 0, and its 5120 distinct colours force 24 bits.
    const DepthCase cases[] = {
        {"1 bit 16", 16, 16, [](int x, int y) { return (x ^ y) & 1 ? kBlack : kWhite; }, 1, 2, 176},
        {"1 bit 65", 65, 65, [](int x, int y) { return (x / 3 + y) & 1 ? kBlack : kWhite; }, 1, 2, 1608},
        {"4 bit 32", 32, 32, [](int x, int y) { return kStd[(x + 2 * y) % 16]; }, 4, 16, 744},
        {"4 bit odd 9", 9, 9, [](int x, int y) { return kStd[(x * y) % 16]; }, 4, 16, 104 + 8 * 9 + 4 * 9},
        {"8 bit 48", 48, 48, [&](int x, int y) { return many[(x + y * 48) % 200]; }, 8, 0, 3752},
        {"24 bit 32", 32, 32, [&](int x, int y) { return many[(x + y * 32) % 300]; }, 24, 0, 3240},
        {"24 bit 256 wide", 256, 20, [](int x, int y) { return static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 9) | 0x10000; }, 24, 0,
         40 + 768 * 20 + 32 * 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Surface img, mask;
        // Masked pixels are black in the image because an icon is drawn by AND with the mask and
        // then XOR with the colour; anything but black there would tint the background. It adds no
        // palette entry in the 8-bit case, where black already has a slot.
        auto color = [&](int x, int y) { return MaskAt(x, y) ? kBlack : c.fn(x, y); };
        Paint(img, c.w, c.h, color);
        Paint(mask, c.w, c.h, [](int x, int y) { return MaskAt(x, y) ? kWhite : kBlack; });
        clsICO ico;
        const std::string path = P(std::string("d") + std::to_string(c.bpp) + "_" + std::to_string(c.w) + ".ico");
        ASSERT_TRUE(ico.SaveIcon(img, mask, path));
        const auto b = ReadBytes(path);
        // 22 is the 6-byte file header plus one 16-byte directory entry. The image data therefore
        // starts at offset 22, which is the value the entry holds at offset 18.
        ASSERT_EQ(b.size(), 22u + static_cast<size_t>(c.bytes));
        EXPECT_EQ(U16(b, 0), 0);
        EXPECT_EQ(U16(b, 2), 1);
        EXPECT_EQ(U16(b, 4), 1);
        // Width and height are single bytes in the directory entry, so 256 is stored as 0. The
        // full width is still in the bitmap header at offset 26.
        EXPECT_EQ(b[6], c.w < 256 ? c.w : 0);
        EXPECT_EQ(b[7], c.h < 256 ? c.h : 0);
        EXPECT_EQ(b[8], c.colorByte);
        EXPECT_EQ(U16(b, 10), 1);
        EXPECT_EQ(U16(b, 12), c.bpp);
        EXPECT_EQ(I32(b, 14), c.bytes);
        EXPECT_EQ(I32(b, 18), 22);
        EXPECT_EQ(I32(b, 22), 40);
        EXPECT_EQ(I32(b, 26), c.w);
        // The bitmap header gives twice the height because it counts the colour rows and the mask
        // rows together.
        EXPECT_EQ(I32(b, 30), 2 * c.h);
        EXPECT_EQ(U16(b, 34), 1);
        EXPECT_EQ(U16(b, 36), c.bpp);
        // Offsets 38 to 61 are the rest of the 40-byte bitmap header: compression, image size,
        // resolution and the two colour counts, all written as zero.
        for (size_t o = 38; o < 62; ++o) EXPECT_EQ(b[o], 0) << o;

        std::string listing;
        ASSERT_EQ(RunTool({"icotool", "-l", path}, &listing), 0);
        EXPECT_NE(listing.find("--width=" + std::to_string(c.w) + " --height=" + std::to_string(c.h) +
                               " --bit-depth=" + std::to_string(c.bpp)),
                  std::string::npos)
            << listing;
        const std::string png = P("x.png");
        ASSERT_EQ(RunTool({"icotool", "-x", "-i", "1", "-o", png, path}), 0);
        ExpectPixels(ReadWithQt(png, "png"), c.w, c.h, color, MaskAt, "icotool");
        // Qt's reader leaves the AND mask of 24-bit entries unapplied; there the colour shows.
        ExpectPixels(ReadWithQt(path, "ico"), c.w, c.h, color,
                     c.bpp == 24 ? std::function<bool(int, int)>([](int, int) { return false; })
                                 : std::function<bool(int, int)>(MaskAt),
                     "Qt");
    }
}

TEST_F(IcoWriterDepths, TwelveSquareTrueColourRows) {
    // 144 pixels never need more than 8 bits; asking for 32 without alpha values gives 24.
    forms::Surface img, mask;
    auto color = [](int x, int y) { return MaskAt(x, y) ? kBlack : 0x10203u * static_cast<uint32_t>(x * 12 + y + 1) + 0x7F; };
    Paint(img, 12, 12, color);
    Paint(mask, 12, 12, [](int x, int y) { return MaskAt(x, y) ? kWhite : kBlack; });
    clsICO ico;
    // as32 goes in as the request and comes back as what was written, so it has to be set again
    // before each save that asks for 32 bits.
    bool as32 = true;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("t.ico"), as32));
    EXPECT_FALSE(as32);
    const auto b = ReadBytes(P("t.ico"));
    ASSERT_EQ(b.size(), 22u + 520);
    EXPECT_EQ(U16(b, 12), 24);
    // Rows are stored bottom up, so file row r holds image row 11 - r. A row is 12 * 3 = 36 bytes
    // and needs no padding; its last pixel starts at byte 33 in blue, green, red order. For r = 1
    // the colour is 0x10203 * 143 + 0x7F = 0x90202C, so byte 33 is 0x90 and byte 35 is 0x2C.
    for (int r = 0; r < 12; ++r) {
        const size_t row = 62 + static_cast<size_t>(r) * 36;
        const uint32_t c = color(11, 11 - r);
        EXPECT_EQ(b[row + 33], (c >> 16) & 0xFF);
        EXPECT_EQ(b[row + 35], c & 0xFF);
        // The mask follows the 12 * 36 = 432 bytes of colour. Its 12 bits fill one and a half
        // bytes: the spare half byte is set to ones, and the two padding bytes stay zero.
        const size_t m = 62 + 432 + static_cast<size_t>(r) * 4;
        EXPECT_EQ(b[m + 1] & 0x0F, 0x0F);  // past the width
        EXPECT_EQ(b[m + 2], 0);
        EXPECT_EQ(b[m + 3], 0);
    }
    ASSERT_EQ(RunTool({"icotool", "-x", "-i", "1", "-o", P("t.png"), P("t.ico")}), 0);
    ExpectPixels(ReadWithQt(P("t.png"), "png"), 12, 12, color, MaskAt, "icotool");
}

TEST_F(IcoWriterDepths, RowPaddingBits) {
    // 9 wide: 1-bit rows carry 1 bits past the width; 4-bit rows end in a zero low nibble.
    forms::Surface img, mask;
    Paint(img, 9, 8, [](int, int) { return kBlack; });
    Paint(mask, 9, 8, [](int, int) { return kBlack; });
    clsICO ico;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("bw.ico")));
    auto b = ReadBytes(P("bw.ico"));
    ASSERT_EQ(b.size(), 22u + 48 + 4 * 8 + 4 * 8);
    // Nine black pixels are nine 0 bits, so the second byte is one 0 followed by seven filler
    // ones, 0x7F. An opaque mask row is all 0 bits too and must come out the same, which lets one
    // loop check both blocks.
    for (int r = 0; r < 16; ++r) {  // 8 colour rows then 8 mask rows
        const size_t o = 22 + 48 + static_cast<size_t>(r) * 4;
        EXPECT_EQ(b[o], 0x00);
        EXPECT_EQ(b[o + 1], 0x7F);
        EXPECT_EQ(b[o + 2], 0);
        EXPECT_EQ(b[o + 3], 0);
    }
    Paint(img, 9, 8, [](int x, int) { return kStd[x + 1]; });
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("c16.ico")));
    b = ReadBytes(P("c16.ico"));
    ASSERT_EQ(b[22 + 14], 4);
    const size_t row0 = 22 + 104;
    // Pixels 0 to 8 use standard colours 1 to 9 and the palette keeps the standard order, so the
    // nibbles read 1 to 9, high nibble first. The ninth pixel leaves half a byte, giving 0x90, and
    // 5 bytes are padded to 8.
    const uint8_t want[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[row0 + i], want[i]) << i;
}

TEST_F(IcoWriterDepths, PaletteInOrderOfFirstAppearance) {
    // Bottom row first in the file; the palette follows the scan from the top row.
    const uint32_t cA = 0x112233, cB = 0x445566, cC = 0x778899;
    forms::Surface img, mask;
    // Each colour first appears on a row of its own: cB on row 0, cA on row 1, cC on row 7. A scan
    // from the bottom would number them cC, cA, cB instead, so the order of entries 2 to 4 shows
    // which way the scan went.
    Paint(img, 8, 8, [&](int x, int y) {
        if (y == 0) return x < 4 ? cB : kWhite;
        if (y == 7) return x == 0 ? cC : kBlack;
        return x == 7 ? cA : kBlack;
    });
    Paint(mask, 8, 8, [](int, int) { return kBlack; });
    clsICO ico;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("p.ico")));
    const auto b = ReadBytes(P("p.ico"));
    ASSERT_EQ(b[22 + 14], 8);
    const size_t pal = 62;
    // Palette entries are stored blue, green, red, zero. The lambda puts them back into the
    // 0x00BBGGRR form of the test colours.
    auto entry = [&](int i) { return static_cast<uint32_t>(b[pal + i * 4 + 2] | (b[pal + i * 4 + 1] << 8) | (b[pal + i * 4] << 16)); };
    EXPECT_EQ(entry(0), kBlack);
    EXPECT_EQ(entry(1), kWhite);
    EXPECT_EQ(entry(2), cB);
    EXPECT_EQ(entry(3), cA);
    EXPECT_EQ(entry(4), cC);
    for (int i = 5; i < 256; ++i) EXPECT_EQ(entry(i), 0u);
    // The palette always takes 256 * 4 = 1024 bytes, used or not, so the rows start at a fixed
    // place. Rows are 8 bytes without padding: file row 0 is image row 7, file row 7 is image row
    // 0, and file row 3 is image row 4.
    const size_t rows = pal + 1024;
    const uint8_t bottom[8] = {4, 0, 0, 0, 0, 0, 0, 0}, top[8] = {2, 2, 2, 2, 1, 1, 1, 1};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(b[rows + x], bottom[x]);
        EXPECT_EQ(b[rows + 7 * 8 + x], top[x]);
        EXPECT_EQ(b[rows + 3 * 8 + x], x == 7 ? 3 : 0);
    }
}

TEST_F(IcoWriterDepths, TwoHundredFiftySixColoursWithoutBlackOrWhiteLoseNone) {
    const auto many = DistinctColors(256);
    // Tries both sides of the limit. With the slots for black and white, 254 colours fill the
    // palette exactly, and 255 need one entry too many, so the file must go to 24 bits rather than
    // merge colours. The 256 pixels show each of the n colours at least once.
    for (int n : {254, 255, 256}) {
        SCOPED_TRACE(n);
        forms::Surface img, mask;
        auto color = [&](int x, int y) { return many[(y * 16 + x) % n]; };
        Paint(img, 16, 16, color);
        Paint(mask, 16, 16, [](int, int) { return kBlack; });
        clsICO ico;
        const std::string path = P("many" + std::to_string(n) + ".ico");
        ASSERT_TRUE(ico.SaveIcon(img, mask, path));
        const auto b = ReadBytes(path);
        EXPECT_EQ(U16(b, 12), n == 254 ? 8 : 24);
        ExpectPixels(ReadWithQt(path, "ico"), 16, 16, color, [](int, int) { return false; }, "Qt");
    }
}

TEST_F(IcoWriterDepths, ThirtyTwoBitsWithAlphaStore) {
    const int w = 32, h = 32;
    ByteArray2D alpha;
    alpha.Resize(w, h);
    // Values run from 1 upwards and reach 255 at x = 31, y = 24 to 27. For y = 28 to 31 the sum is
    // 256 and wraps to 0, so a stored alpha of 0 on an opaque pixel is covered too.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha(x, y) = static_cast<uint8_t>(x * 8 + y / 4 + 1);
    // The grey pixel at 3,4 separates the two mask rules. Only pure black keeps the stored alpha,
    // so grey gets alpha 0; only pure white sets the mask bit, so grey leaves it clear.
    auto maskColor = [](int x, int y) { return x == 3 && y == 4 ? 0x808080u : MaskAt(x, y) ? kWhite : kBlack; };
    auto color = [](int x, int y) { return 0x203040u + static_cast<uint32_t>(x) * 0x10101u + static_cast<uint32_t>(y); };
    forms::Surface img, mask;
    Paint(img, w, h, color);
    Paint(mask, w, h, maskColor);
    clsICO ico;
    // The alpha store must be set before the save and match the image size; otherwise the request
    // for 32 bits ends as 24, as the next test shows.
    ASSERT_TRUE(ico.SetAlphaBytes(alpha));
    bool as32 = true;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("a.ico"), as32));
    EXPECT_TRUE(as32);
    const auto b = ReadBytes(P("a.ico"));
    ASSERT_EQ(b.size(), 22u + 4264);
    EXPECT_EQ(U16(b, 12), 32);
    EXPECT_EQ(U16(b, 36), 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel need no row padding, so the offset is simply the flipped row
            // times the width plus x. The mask comes after 32 * 32 * 4 = 4096 bytes, with the
            // leftmost pixel in the highest bit of each byte.
            const size_t o = 62 + static_cast<size_t>((h - 1 - y) * w + x) * 4;
            const uint32_t c = color(x, y);
            ASSERT_EQ(b[o], (c >> 16) & 0xFF);
            ASSERT_EQ(b[o + 2], c & 0xFF);
            const uint8_t wantA = maskColor(x, y) == kBlack ? alpha(x, y) : 0;
            ASSERT_EQ(b[o + 3], wantA) << x << "," << y;
            const size_t m = 62 + 4096 + static_cast<size_t>(h - 1 - y) * 4 + x / 8;
            ASSERT_EQ((b[m] >> (7 - x % 8)) & 1, maskColor(x, y) == kWhite ? 1 : 0) << x << "," << y;
        }
    // Qt and icotool take the alpha channel.
    const QImage q = ReadWithQt(P("a.ico"), "ico");
    ASSERT_FALSE(q.isNull());
    ASSERT_EQ(RunTool({"icotool", "-x", "-i", "1", "-o", P("a.png"), P("a.ico")}), 0);
    const QImage t = ReadWithQt(P("a.png"), "png");
    ASSERT_FALSE(t.isNull());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int wantA = maskColor(x, y) == kBlack ? alpha(x, y) : 0;
            EXPECT_EQ(qAlpha(q.pixel(x, y)), wantA) << "Qt " << x << "," << y;
            EXPECT_EQ(qAlpha(t.pixel(x, y)), wantA) << "icotool " << x << "," << y;
            // Colour is compared only at full alpha, where the expected value is plain opaque
            // colour. The other pixels are checked by alpha alone.
            if (wantA == 255) {
                EXPECT_EQ(t.pixel(x, y), ToQRgb(color(x, y)));
            }
        }
}

TEST_F(IcoWriterDepths, ThirtyTwoBitsWithoutFittingStoreFallsBackTo24) {
    forms::Surface img, mask;
    Paint(img, 16, 16, [](int x, int y) { return static_cast<uint32_t>(x * 16 + y) * 0x10101u; });
    Paint(mask, 16, 16, [](int, int) { return kBlack; });
    // 1 stands for no store at all, 15 is too narrow, and 16 has the right width but 17 rows
    // instead of 16. The image has 256 greys with black and white among them, as many as a palette
    // holds, so the 24 bits come from the request for 32 and not from the colour count.
    for (int storeW : {1, 15, 16}) {
        clsICO ico;
        if (storeW > 1) {
            ByteArray2D a;
            a.Resize(storeW, 17);
            ico.SetAlphaBytes(a);
        }
        bool as32 = true;
        ASSERT_TRUE(ico.SaveIcon(img, mask, P("f.ico"), as32));
        EXPECT_FALSE(as32) << storeW;
        EXPECT_EQ(U16(ReadBytes(P("f.ico")), 12), 24) << storeW;
    }
}

TEST_F(IcoWriterDepths, CursorsCarryTheirHotSpot) {
    struct Case { int side; int16_t hx, hy; } cases[] = {{32, 5, 7}, {48, 40, 2}, {32, 0, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        forms::Surface img, mask;
        auto color = [](int x, int y) { return MaskAt(x, y) ? kBlack : kStd[(x / 4 + y / 4) % 16]; };
        Paint(img, c.side, c.side, color);
        Paint(mask, c.side, c.side, [](int x, int y) { return MaskAt(x, y) ? kWhite : kBlack; });
        clsICO ico;
        const std::string path = P("c.cur");
        ASSERT_TRUE(ico.SaveCursor(img, mask, path, c.hx, c.hy));
        const auto b = ReadBytes(path);
        EXPECT_EQ(U16(b, 2), 2);
        // A cursor's directory entry keeps the hot spot in the two fields where an icon has planes
        // and bit depth. The depth must therefore be read from the bitmap header at offset 36.
        EXPECT_EQ(U16(b, 10), c.hx);
        EXPECT_EQ(U16(b, 12), c.hy);
        EXPECT_EQ(U16(b, 36), 4);
        EXPECT_EQ(I32(b, 14), clsICO::CalculateDataBytes(16, 4, c.side, c.side));
        std::string listing;
        ASSERT_EQ(RunTool({"icotool", "-l", path}, &listing), 0);
        EXPECT_NE(listing.find("--cursor --index=1 --width=" + std::to_string(c.side)), std::string::npos) << listing;
        EXPECT_NE(listing.find("--hotspot-x=" + std::to_string(c.hx) + " --hotspot-y=" + std::to_string(c.hy)),
                  std::string::npos)
            << listing;
        ASSERT_EQ(RunTool({"icotool", "-x", "-i", "1", "-o", P("c.png"), path}), 0);
        ExpectPixels(ReadWithQt(P("c.png"), "png"), c.side, c.side, color, MaskAt, "icotool");
        const QImage q = ReadWithQt(path, "cur");
        ExpectPixels(q, c.side, c.side, color, MaskAt, "Qt");
    }
}

TEST_F(IcoWriterDepths, RefusedSizesTouchNoFile) {
    // Icon sides are tried just outside the accepted range: 7 is one below the height of 8 that
    // RowPaddingBits writes, and 257 is one above the widest icon here. Cursors are refused at 16,
    // 33 and 64 and when not square, while 32 and 48 are written by the hot spot test.
    struct Case { bool cursor; int w, h; } cases[] = {
        {false, 7, 40}, {false, 40, 7}, {false, 300, 16}, {false, 16, 257},
        {true, 16, 16}, {true, 32, 48}, {true, 64, 64}, {true, 33, 33},
    };
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    for (const auto& c : cases) {
        forms::Surface img, mask;
        Paint(img, c.w, c.h, [](int, int) { return kBlack; });
        Paint(mask, c.w, c.h, [](int, int) { return kBlack; });
        clsICO ico;
        EXPECT_FALSE(c.cursor ? ico.SaveCursor(img, mask, P("new.cur"), 0, 0) : ico.SaveIcon(img, mask, P("new.ico")))
            << c.w << "x" << c.h;
        EXPECT_FALSE(fs::exists(P("new.cur")) || fs::exists(P("new.ico")));
        // The second round aims at a file that exists. A refusal must come before the target is
        // opened for writing, or the old bytes would be lost.
        WriteBytes(P("old.ico"), old);
        EXPECT_FALSE(c.cursor ? ico.SaveCursor(img, mask, P("old.ico"), 0, 0) : ico.SaveIcon(img, mask, P("old.ico")));
        EXPECT_EQ(ReadBytes(P("old.ico")), old);
    }
    // A surface that was never painted has no picture to save and must be refused as well.
    forms::Surface empty, mask;
    clsICO ico;
    EXPECT_FALSE(ico.SaveIcon(empty, mask, P("e.ico")));
}

TEST_F(IcoWriterDepths, IconMaskIsResizedToTheImage) {
    forms::Surface img, mask;
    Paint(img, 16, 16, [](int x, int) { return x < 8 ? kBlack : kWhite; });
    Paint(mask, 10, 20, [](int, int) { return kBlack; });
    clsICO ico;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("r.ico")));
    // The caller's own mask surface is changed by the save, from 10x20 to 16x16. Code that needs
    // the mask at its old size afterwards has to keep a copy.
    EXPECT_EQ(mask.InnerWidthPixels(), 16);
    EXPECT_EQ(mask.InnerHeightPixels(), 16);
    EXPECT_EQ(ReadBytes(P("r.ico")).size(), 198u);
}

TEST_F(IcoWriterDepths, CursorMaskOfAnotherSizeReadsOpaqueOutside) {
    forms::Surface img, mask;
    Paint(img, 32, 32, [](int, int) { return kBlack; });
    Paint(mask, 8, 8, [](int, int) { return kWhite; });
    clsICO ico;
    ASSERT_TRUE(ico.SaveCursor(img, mask, P("m.cur"), 1, 1));
    const auto b = ReadBytes(P("m.cur"));
    ASSERT_EQ(b.size(), 22u + 48 + 128 + 128);
    // The black image gives a 1-bit file, so 48 bytes of header and palette and 32 rows of 4 bytes
    // come before the mask. Unlike an icon's mask, this one is not stretched: only the 8x8 corner
    // is white. Rows are bottom up, so the top row is number 31.
    const size_t maskRows = 22 + 48 + 128;
    EXPECT_EQ(b[maskRows + 31 * 4], 0xFF);      // top row, first 8 pixels transparent
    EXPECT_EQ(b[maskRows + 31 * 4 + 1], 0x00);  // outside the mask picture: opaque
    EXPECT_EQ(b[maskRows + 0], 0x00);
}

TEST_F(IcoWriterDepths, ReplacesAnExistingFileAndAFailedWriteKeepsIt) {
    forms::Surface img, mask;
    Paint(img, 32, 32, [](int x, int y) { return static_cast<uint32_t>(x * 32 + y) * 0x030507u; });
    Paint(mask, 32, 32, [](int, int) { return kBlack; });
    // The old file is longer than the 3262 bytes of the new one, so writing over it without
    // cutting it off would show in the size.
    const std::vector<uint8_t> old(5000, 0xAB);
    WriteBytes(P("keep.ico"), old);
    clsICO ico;
    ASSERT_TRUE(ico.SaveIcon(img, mask, P("keep.ico")));
    EXPECT_EQ(ReadBytes(P("keep.ico")).size(), 22u + 3240);

    WriteBytes(P("keep.ico"), old);
    // Files may not grow past 1000 bytes: the new file cannot be written.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into an ordinary write error that SaveIcon can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, as a process without privileges could not raise the hard
    // limit again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored,
    // because both apply to the whole process and would also affect later tests and any log file.
    const bool ok = ico.SaveIcon(img, mask, P("keep.ico"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadBytes(P("keep.ico")), old);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // no work file left behind
}

}  // namespace test_ico_write
