// The icon reader, its checks, drawing and PNG export: icons built here byte by byte and by
// icoutils' icotool, compared with icotool's own extraction read by libpng; hostile files.
#include "codecs/clsICO.h"
#include "codecs/ico_imaging_hook.h"
#include "ico_fixture.h"
#include "platform/imaging/imaging.h"
#include "tests/test_util/files.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/run_tool.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_ico_read {

namespace {

namespace fs = std::filesystem;
using namespace testutil;  // the icon builder, files and the tool runner

// The work directory is made on the first call and kept in a static, so the tests of one run write
// into the same place. The name is appended without a separator, so the directory string has to
// end in one.
std::string WorkPath(const std::string& name) {
    static const std::string dir = testutil::MakeWorkDir("icoread");
    return dir + name;
}

// ---- PNG through libpng ----

// RGBA, top line first.
bool WritePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, bool alpha = true) {
    // libpng's simplified API wants the whole structure zeroed and its version set before any
    // other call. Without them the write is refused.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> px;
    // The pixels must match the format chosen above: with PNG_FORMAT_RGB libpng reads three bytes
    // a pixel, so every fourth byte is dropped first. The result is a file with no alpha channel
    // at all, which is not the same as one whose alpha is 255 throughout.
    if (alpha) px = rgba;
    else
        for (size_t i = 0; i < rgba.size(); i += 4) px.insert(px.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    // A row stride of 0 tells libpng that the rows are packed with no padding, top line first,
    // which is how Gradient and the other builders lay them out.
    return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// Reads in libpng's two steps, header and then pixels. RGBA is requested whatever the file stores,
// so palette and RGB files arrive in the same four-byte form, with 255 as the alpha where the file
// has none.
bool ReadPNG(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE works from the width, height and format in the structure, so the buffer can
    // be sized only after the header has been read and the format set.
    rgba.assign(PNG_IMAGE_SIZE(img), 0);
    w = int(img.width);
    h = int(img.height);
    return png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
}

// Encodes through one scratch file that each call overwrites. The bytes are read back before
// returning, so several entries can be built one after another. A failed write gives an empty
// block.
Bytes PNGBytes(int w, int h, const std::vector<uint8_t>& rgba, bool alpha = true) {
    const std::string p = WorkPath("tmp_entry.png");
    if (!WritePNG(p, w, h, rgba, alpha)) return {};
    return ReadFile(p);
}

// The directory entry says 32 bits even when the PNG is written without alpha, so a test that
// expects 24 from IconBPP shows that the reader judged the pixels and not the directory.
DirSpec PNGEntry(int w, int h, const std::vector<uint8_t>& rgba, bool alpha = true) {
    DirSpec d;
    d.data = PNGBytes(w, h, rgba, alpha);
    d.w = w;
    d.h = h;
    d.bitCount = 32;
    return d;
}

// Makes RGBA pixels with alpha chosen by mode: 0 is opaque, 1 alternates 0 and 255 starting with 0
// at the top left, and any other value gives partial alpha. In that last mode the pixel at (2, 0)
// has 80 and the one at (7, 0) has 280 & 0xFF = 24.
std::vector<uint8_t> Gradient(int w, int h, int alphaMode) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // The divisor is held at 1 or more, so an image one pixel wide or high doesn't divide
            // by zero.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x * 7 + y * 3) & 0xFF);
            p[3] = alphaMode == 0 ? 255 : alphaMode == 1 ? uint8_t((x + y) % 2 ? 255 : 0) : uint8_t((x * 40 + y) & 0xFF);
        }
    return px;
}

// ---- icotool ----

bool HaveIcotool() {
    // The tool is started once and the answer kept, so later calls cost nothing. An exit code
    // other than 0 counts as missing.
    static const bool have = RunTool({"icotool", "--version"}) == 0;
    return have;
}

// ---- our bitmaps ----

// Pixel (x, y) counted from the top line, whichever way the bitmap is stored.
uint32_t Px(clsDIB& d, int x, int y) {
    // A positive biHeight means that the last line is stored first. In a 16-line bitmap of that
    // kind, y = 0 is read from row 15.
    const bool bottomUp = d.DIBHeader().biHeight > 0;
    const int row = bottomUp ? d.DIBHeight() - 1 - y : y;
    uint32_t v;
    // Steps four bytes a pixel even where DIBbpp reports 24 or 1, so it depends on the pixels
    // being stored as 32 bits. Blue is the lowest byte, so the value reads as 0xAARRGGBB; callers
    // mask with 0xFFFFFF unless they mean to check the fourth byte. The coordinates are not
    // checked.
    std::memcpy(&v, d.DIBBitsPtr() + size_t(row) * size_t(d.BytesPerScanline()) + size_t(x) * 4, 4);
    return v;
}

// Writes over an earlier file of the same name, which lets loops reuse one name for each case. The
// file must therefore be opened before the next call with that name.
std::string SaveIco(const std::string& name, const Bytes& b) {
    const std::string p = WorkPath(name);
    WriteFile(p, b);
    return p;
}

// Entries are 0xRRGGBB, the form Px returns once masked. Tests rely on the positions: index 15 is
// white and index 4 is the dark blue that the two-colour case puts beside it.
const std::vector<uint32_t> kPal16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

// ---- the layout: worked sizes and the colour rule ----

TEST(IcoLayout, WorkedDataSizes) {
    // The bytes column is a 40-byte header, the palette at 4 bytes a colour, the image rows and
    // the mask rows, with rows padded to 4 bytes. For 16 x 16 at 1 bit that is 40 + 8 + 64 + 64 =
    // 176. For 65 x 65 a row needs 12 bytes, so it is 48 + 780 + 780 = 1608.
    struct Case { int depthCode, bpp, w, h; int64_t bytes, fileLength; };
    const Case cases[] = {
        {2, 1, 16, 16, 176, 198},    {16, 4, 32, 32, 744, 766},   {256, 8, 48, 48, 3752, 3774},
        {-1, 24, 32, 32, 3240, 3262}, {-1, 32, 32, 32, 4264, 4286}, {-1, 24, 12, 12, 520, 542},
        {2, 1, 65, 65, 1608, 1630},  {-1, 32, 48, 48, 9640, 9662},
    };
    clsICO ico;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
        BitmapSpec s;
        s.w = c.w, s.h = c.h, s.bpp = c.bpp;
        s.palette = kPal16;
        const DirSpec d = BitmapEntry(s);
        EXPECT_EQ(int64_t(d.data.size()), c.bytes);
        const Bytes file = IconFile({d});
        // The file is 22 bytes longer than its block: 6 for the icon header and 16 for the single
        // directory entry.
        EXPECT_EQ(int64_t(file.size()), c.fileLength);
        // One object opens every case in turn, so each successful open has to replace the entries
        // of the last; otherwise index 0 would still report the previous size.
        EXPECT_TRUE(ico.OpenICO(SaveIco("size.ico", file), 1));
        EXPECT_EQ(ico.IconWidth(0), c.w);
        EXPECT_EQ(ico.IconHeight(0), c.h);
        EXPECT_EQ(ico.IconBytesInRes(0), c.bytes);
        // One byte short of the layout is refused.
        Bytes shortFile(file.begin(), file.end() - 1);
        DirSpec shorter = d;
        // The byte is taken from the end of the block before the file is built around it, so what
        // goes missing is the last byte of the mask rows.
        shorter.data.pop_back();
        EXPECT_FALSE(ico.OpenICO(SaveIco("size_short.ico", IconFile({shorter})), 1));
    }
}

// The writer's own count of the same blocks, 0 meaning 256 as in a directory byte.
TEST(IcoLayout, WriterDataSizes) {
    struct Case { int depthCode, bpp, w, h; int64_t bytes; };
    // The last row passes 0 x 0 and is counted as 256 x 256: 40 + 256 * 256 * 4 + 256 * 32 =
    // 270,376 bytes. The first column is the number of palette colours, or -1 where the depth has
    // no palette.
    const Case cases[] = {{2, 1, 16, 16, 176},    {16, 4, 32, 32, 744},   {256, 8, 48, 48, 3752},
                          {-1, 24, 32, 32, 3240}, {-1, 32, 32, 32, 4264}, {-1, 24, 12, 12, 520},
                          {2, 1, 65, 65, 1608},   {-1, 32, 48, 48, 9640}, {-1, 32, 0, 0, 40 + 262144 + 8192}};
    clsICO ico;
    for (const Case& c : cases)
        EXPECT_EQ(int64_t(ico.CalculateDataBytes(c.depthCode, int16_t(c.bpp), c.w, c.h)), c.bytes) << c.w << "x" << c.bpp;
}

// The colour byte decides first and the bit count matters only when that byte is 0. In these cases
// 1 and 2 give 2 colours, and values from 3 up to 255 give 16 whatever the bits say. With a 0
// byte, bits up to 8 give a power of two, 0 bits count as 256 colours and more than 8 give -1.
TEST(IcoLayout, EntryColourRule) {
    struct Case { int c, b, count; };
    const Case cases[] = {{0, 32, -1}, {0, 24, -1}, {0, 9, -1}, {0, 0, 256}, {0, 1, 2}, {0, 4, 16},
                          {0, 8, 256}, {2, 24, 2},  {16, 1, 16}, {1, 8, 2},  {1, 32, 2}, {3, 4, 16},
                          {8, 1, 16},  {15, 0, 16}, {17, 8, 16}, {255, 32, 16}};
    for (const Case& k : cases) EXPECT_EQ(clsICO::EntryColorCount(k.c, k.b), k.count) << k.c << " " << k.b;
}

TEST(IcoLayout, MaskRowsArePadded) {
    // 32 pixels: 4 bytes of bits; 48: 6 and 2 of padding; 16: 2 and 2.
    for (int w : {16, 32, 48}) {
        BitmapSpec s;
        s.w = w, s.h = 2, s.bpp = 24;
        s.value = [](int x, int) { return uint32_t(0x102030 + x); };
        // Only the last pixel of the top line is masked. At 48 pixels the lower line is stored
        // first and takes 8 bytes, so the set bit lies in byte 8 + 5 = 13 of the mask. A reader
        // that stepped 6 bytes a row would look at bytes 6 to 11 for the top line and miss it.
        s.mask = [w](int x, int y) { return int(y == 0 && x == w - 1); };
        clsICO ico;
        ASSERT_TRUE(ico.OpenICO(SaveIco("mask.ico", IconFile({BitmapEntry(s)})), 1));
        EXPECT_EQ(Px(ico.DIBAND(0), w - 1, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(Px(ico.DIBAND(0), w - 1, 1) & 0xFFFFFF, 0u);
        EXPECT_EQ(Px(ico.DIBAND(0), 0, 0) & 0xFFFFFF, 0u);
    }
}

// ---- the object ----

TEST(IcoObject, StartAndClearUp) {
    clsICO ico;
    EXPECT_EQ(ico.SizeMin(), 16);
    EXPECT_EQ(ico.SizeMax(), 256);
    EXPECT_EQ(ico.WidthForPNG(), 32);
    EXPECT_EQ(ico.HeightForPNG(), 32);
    // Clearing an object that has never opened a file must work too, and must leave the count,
    // type and PNG flag at 0.
    ico.ClearUp();
    EXPECT_EQ(ico.IconCount(), 0);
    EXPECT_EQ(ico.FileType(), 0);
    EXPECT_EQ(ico.HasPNG(), 0);
    // Out of range: an empty bitmap and zeros, never a crash.
    EXPECT_EQ(ico.DIBXOR(0).DIBWidth(), 0);
    EXPECT_EQ(ico.IconWidth(-1), 0);
    EXPECT_FALSE(ico.IsIconPNG(3));
}

// The setters clamp to the limits in force at the time of the call: 300 becomes 256 and 10 becomes
// 16. Changing a limit does not touch sizes already stored, so the width stays 256 after the
// maximum drops to 128, while a height of 200 set afterwards becomes 128.
TEST(IcoObject, SizeForPNGIsKeptInTheLimits) {
    clsICO ico;
    ico.WidthForPNG(300);
    EXPECT_EQ(ico.WidthForPNG(), 256);
    ico.WidthForPNG(10);
    EXPECT_EQ(ico.WidthForPNG(), 16);
    ico.WidthForPNG(256);
    ico.SizeMax(128);
    EXPECT_EQ(ico.WidthForPNG(), 256);
    ico.HeightForPNG(200);
    EXPECT_EQ(ico.HeightForPNG(), 128);
    // The limits themselves are stored as given.
    ico.SizeMin(500);
    EXPECT_EQ(ico.SizeMin(), 500);
}

// The directory fields for planes and bit count hold the hot spot in a cursor file. The same two
// fields are therefore read from a type 1 file, where the hot spot must stay 0, and from a type 2
// file, where it must be the stored pair.
TEST(IcoObject, TypeArgumentAndHotSpots) {
    BitmapSpec s;
    s.palette = kPal16;
    DirSpec d = BitmapEntry(s);
    d.planes = 7;
    d.bitCount = 9;
    const std::string icoPath = SaveIco("type1.ico", IconFile({d}, 1));
    clsICO ico;
    // The type argument has to be 1 or 2 but needn't match the file: an icon opened with 2 still
    // opens, and FileType reports the 1 found in the file.
    EXPECT_TRUE(ico.OpenICO(icoPath, 2));
    EXPECT_EQ(ico.FileType(), 1);
    EXPECT_EQ(ico.HotSpotX(0), 0);
    EXPECT_EQ(ico.HotSpotY(0), 0);
    EXPECT_FALSE(ico.OpenICO(icoPath, 3));
    EXPECT_EQ(ico.IconCount(), 1);  // a refused type argument leaves the object alone
    d.planes = 5;
    d.bitCount = 11;
    ASSERT_TRUE(ico.OpenICO(SaveIco("cur.cur", IconFile({d}, 2)), 2));
    EXPECT_EQ(ico.FileType(), 2);
    EXPECT_EQ(ico.HotSpotX(0), 5);
    EXPECT_EQ(ico.HotSpotY(0), 11);
    // The two depths come from different places. IDEBPP returns the raw directory field, here 11
    // because it doubles as the hot spot, while IconBPP reports the 4 bits of the bitmap itself.
    EXPECT_EQ(ico.IDEBPP(0), 11);
    EXPECT_EQ(ico.IconBPP(0), 4);
    EXPECT_FALSE(ico.OpenICO(WorkPath("missing.ico"), 1));
}

// ---- decoding bitmap entries ----

TEST(IcoRead, EveryBitmapDepthDecodes) {
    const int depths[] = {1, 4, 8, 16, 24, 32};
    std::vector<DirSpec> entries;
    std::vector<BitmapSpec> specs;
    for (int bpp : depths) {
        BitmapSpec s;
        // Widths come out between 14 and 17, for example 13 + 4 % 7 = 17 at 4 bits, so most depths
        // have rows that don't end on a 4-byte boundary and need padding.
        s.w = 13 + bpp % 7;
        s.h = 11;
        s.bpp = bpp;
        // Gives each index of a palette depth its own colour, so a wrong index shows up as a wrong
        // colour. The final mask is needed because the sum passes 24 bits near index 255.
        for (int i = 0; i < (bpp <= 8 ? 1 << bpp : 0); ++i) s.palette.push_back(uint32_t(i * 0x010203 + 0x405060) & 0xFFFFFF);
        s.value = [bpp](int x, int y) -> uint32_t {
            if (bpp <= 8) return uint32_t(x * 3 + y) % (1u << bpp);
            // Packs 5 bits a channel, blue lowest and red highest. With x up to 14 and y up to 10,
            // each part stays below 32 and none spills into its neighbour.
            if (bpp == 16) return uint32_t((x * 2) | (y << 5) | ((x + y) << 10)) & 0x7FFF;
            // From x = 13 on, x * 20 is over 255 and carries into bit 24. That bit is already set
            // by the alpha, so the fourth byte remains 0xFF and only red wraps.
            return 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | uint32_t(x ^ y);
        };
        s.mask = [](int x, int y) { return int(x == 0 && y == 0); };
        specs.push_back(s);
        entries.push_back(BitmapEntry(s));
    }
    clsICO ico;
    // The fourth argument is false so that the alpha of masked pixels is reported as the file has
    // it; the alpha rules test covers both settings.
    ASSERT_TRUE(ico.OpenICO(SaveIco("depths.ico", IconFile(entries)), 1, true, false));
    ASSERT_EQ(ico.IconCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const BitmapSpec& s = specs[size_t(i)];
        SCOPED_TRACE(s.bpp);
        EXPECT_EQ(ico.IconBPP(i), s.bpp);
        // Palette and 16-bit entries are expanded while decoding, so the image reports 24 bits.
        // Only a 32-bit entry keeps its depth and its alpha; IconBPP still tells the depth in the
        // file.
        EXPECT_EQ(ico.DIBXOR(i).DIBbpp(), s.bpp == 32 ? 32 : 24);
        EXPECT_EQ(ico.DIBXOR(i).DIBhasAlpha(), s.bpp == 32);
        EXPECT_FALSE(ico.IsIconPNG(i));
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const uint32_t v = s.value(x, y);
                uint32_t want;
                if (s.bpp <= 8) want = s.palette[v];
                else if (s.bpp == 16) {
                    // Widens 5 bits to 8 by repeating the top bits, so that 31 becomes 248 | 7 =
                    // 255 and 16 becomes 128 | 4 = 132. A plain shift would never reach full
                    // white.
                    auto ch = [](uint32_t q) { return (q << 3) | (q >> 2); };
                    want = ch((v >> 10) & 31) << 16 | ch((v >> 5) & 31) << 8 | ch(v & 31);
                } else want = v & 0xFFFFFF;
                const bool transparent = x == 0 && y == 0;
                // A masked pixel is black in the image and white in the mask, whatever colour the
                // file gave it. The drawing code depends on that pair to let the target show
                // through.
                ASSERT_EQ(Px(ico.DIBXOR(i), x, y) & 0xFFFFFF, transparent ? 0u : want) << x << "," << y;
                ASSERT_EQ(Px(ico.DIBAND(i), x, y) & 0xFFFFFF, transparent ? 0xFFFFFFu : 0u);
            }
        ByteArray2D alpha;
        // GetAlphaBytes fills only an array of the plane's exact size. Entries without alpha have
        // a plane of 1 x 1 holding 0, so the array is sized to suit the depth.
        alpha.Resize(s.bpp == 32 ? s.w : 1, s.bpp == 32 ? s.h : 1);
        EXPECT_TRUE(ico.GetAlphaBytes(i, alpha));
        if (s.bpp == 32) {
            EXPECT_EQ(alpha(1, 0), 255);
            EXPECT_EQ(alpha(0, 0), 255);  // file alpha 0xFF at the masked pixel too
        } else {
            EXPECT_EQ(alpha(0, 0), 0);
        }
    }
}

TEST(IcoRead, FourBitMaskRules) {
    struct Case { bool allTransparent; bool twoColours; };
    // Three cases: an opaque icon, a fully masked one with sixteen colours, and a fully masked one
    // that uses only white and one other colour. Only the last triggers the special rule, so the
    // middle case guards against applying it to every fully masked icon.
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        BitmapSpec s;
        s.palette = kPal16;
        // The two-colour pattern is a checkerboard of indexes 4 and 15, so (0, 0) is dark blue and
        // (1, 0) is white.
        s.value = [c](int x, int y) -> uint32_t { return c.twoColours ? ((x + y) % 2 ? 15u : 4u) : uint32_t((x + y) % 16); };
        s.mask = [c](int, int) { return int(c.allTransparent); };
        clsICO ico;
        ASSERT_TRUE(ico.OpenICO(SaveIco("rules.ico", IconFile({BitmapEntry(s)})), 1));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t colour = kPal16[s.value(x, y)];
                const uint32_t img = Px(ico.DIBXOR(0), x, y) & 0xFFFFFF, msk = Px(ico.DIBAND(0), x, y) & 0xFFFFFF;
                if (!c.allTransparent) {
                    ASSERT_EQ(img, colour);
                    ASSERT_EQ(msk, 0u);
                } else if (!c.twoColours) {
                    ASSERT_EQ(img, 0u);
                    ASSERT_EQ(msk, 0xFFFFFFu);
                } else {
                    // White shows as opaque black; the other colour stays transparent.
                    ASSERT_EQ(img, 0u);
                    ASSERT_EQ(msk, colour == 0xFFFFFF ? 0u : 0xFFFFFFu);
                }
            }
    }
}

// Checks how the mask and the alpha channel of a 32-bit entry are combined, and what the fourth
// argument of OpenICO does to the alpha reported for fully transparent pixels.
TEST(IcoRead, ThirtyTwoBitAlphaRules) {
    BitmapSpec s;
    s.bpp = 32;
    s.w = s.h = 8;
    // Column 0: alpha 0 black, mask 0 -> becomes transparent. Column 1: alpha 0, mask 1.
    // Column 2: half alpha red. Others opaque green.
    s.value = [](int x, int) -> uint32_t {
        if (x == 0) return 0;
        if (x == 1) return 0x00123456;
        if (x == 2) return 0x80FF0000;
        return 0xFF00FF00;
    };
    s.mask = [](int x, int) { return int(x == 1); };
    const std::string p = SaveIco("alpha32.ico", IconFile({BitmapEntry(s)}));
    for (bool to255 : {true, false}) {
        clsICO ico;
        ASSERT_TRUE(ico.OpenICO(p, 1, true, to255));
        ByteArray2D a;
        a.Resize(8, 8);
        ASSERT_TRUE(ico.GetAlphaBytes(0, a));
        for (int y = 0; y < 8; ++y) {
            // Column 0 isn't masked in the file. Its pixels have alpha 0 and are black, which
            // makes the reader set the mask for them; without that they would draw as solid black.
            EXPECT_EQ(Px(ico.DIBAND(0), 0, y) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(Px(ico.DIBAND(0), 1, y) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(Px(ico.DIBAND(0), 2, y) & 0xFFFFFF, 0u);
            // With the fourth argument true, alpha 0 is reported as 255 for transparent pixels,
            // since the mask already hides them. A partial value such as 0x80 is left alone in
            // both runs.
            EXPECT_EQ(a(0, y), to255 ? 255 : 0);
            EXPECT_EQ(a(1, y), to255 ? 255 : 0);
            EXPECT_EQ(a(2, y), 0x80);
            EXPECT_EQ(a(3, y), 255);
            // The image keeps the file's fourth bytes.
            EXPECT_EQ(Px(ico.DIBXOR(0), 2, y), 0x80FF0000u);
            EXPECT_EQ(Px(ico.DIBXOR(0), 1, y), 0u);
        }
        // An array of the wrong size is refused before anything is written. The marker 77 shows
        // that the caller's data survives the refusal.
        ByteArray2D wrong;
        wrong.Resize(4, 8);
        wrong.data[0] = 77;
        EXPECT_FALSE(ico.GetAlphaBytes(0, wrong));
        EXPECT_EQ(wrong.data[0], 77);
    }
}

TEST(IcoRead, Entries256AndSkippedZeroSize) {
    BitmapSpec big;
    big.w = big.h = 256;
    big.bpp = 8;
    big.palette = kPal16;
    big.value = [](int x, int y) { return uint32_t((x / 16 + y / 16) % 16); };
    DirSpec d256 = BitmapEntry(big);
    // A directory byte can't hold 256, so 0 stands for it, and this entry's bitmap really is 256
    // pixels wide.
    d256.w = d256.h = 0;
    BitmapSpec odd;
    odd.w = 128;
    odd.h = 128;  // header 128 x 256
    odd.bpp = 4;
    odd.palette = kPal16;
    DirSpec d128 = BitmapEntry(odd);
    // The directory now says 256 where the bitmap header says 128. Such an entry is passed over
    // without failing the file: its image size and depth read 0, while the values taken from the
    // directory remain available.
    d128.w = d128.h = 0;
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(SaveIco("big.ico", IconFile({d256, d128})), 1));
    EXPECT_EQ(ico.IconWidth(0), 256);
    EXPECT_EQ(ico.IconHeight(0), 256);
    // Pixel (17, 40) lies in block 1 across and 2 down, so its index is 1 + 2 = 3.
    EXPECT_EQ(Px(ico.DIBXOR(0), 17, 40) & 0xFFFFFF, kPal16[3]);
    // The second entry has no bitmaps.
    EXPECT_EQ(ico.IconWidth(1), 0);
    EXPECT_EQ(ico.IconBPP(1), 0);
    EXPECT_EQ(ico.IDEBPP(1), 4);
    EXPECT_EQ(ico.IDEColorDepth(1), 16);
    clsDIB target;
    target.CreateBlankDIB(32, 32);
    EXPECT_FALSE(ico.DrawIcon_To_DIB(target, 1));
    // The skipped entry can't be found by its nominal size, and the search answers 0 as it does
    // for any size that isn't there.
    EXPECT_EQ(ico.SeekIcon_Size(128, 128), 0);
}

// ---- PNG entries ----

TEST(IcoRead, PNGEntriesDecodeWithinTheLimits) {
    const auto opaque = Gradient(32, 32, 0);
    const auto partial = Gradient(8, 8, 2);
    // The partly transparent entry stands between two identical opaque ones, so anything it leaves
    // behind in the reader would change the result for the third.
    const Bytes file = IconFile({PNGEntry(32, 32, opaque, false), PNGEntry(8, 8, partial), PNGEntry(32, 32, opaque, false)});
    const std::string p = SaveIco("png.ico", file);
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(p, 1));
    // -1 is the flag's true value. It reports that the file lists PNG entries, and it is also set
    // further down, where they are refused and never decoded.
    EXPECT_EQ(ico.HasPNG(), -1);
    EXPECT_TRUE(ico.ProcessedPNG(0));
    EXPECT_EQ(ico.IconBPP(0), 24);  // more than 256 colours, no partial alpha
    EXPECT_EQ(ico.IconColorDepth(0), -1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* q = &opaque[(size_t(y) * 32 + size_t(x)) * 4];
            ASSERT_EQ(Px(ico.DIBXOR(0), x, y) & 0xFFFFFF, uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16);
        }
    EXPECT_EQ(ico.DIBAND(0).DIBbpp(), 1);
    // 8 x 8 with partial alpha: a 16 x 16 image, an 8 x 8 alpha plane, 32 bits.
    EXPECT_EQ(ico.IconWidth(1), 16);
    EXPECT_EQ(ico.IconHeight(1), 16);
    EXPECT_EQ(ico.IconBPP(1), 32);
    EXPECT_TRUE(ico.DIBXOR(1).DIBhasAlpha());
    ByteArray2D a;
    // The image is enlarged to the minimum of 16 but the alpha plane keeps the 8 x 8 of the PNG,
    // so callers can't size their array from IconWidth.
    a.Resize(8, 8);
    ASSERT_TRUE(ico.GetAlphaBytes(1, a));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(a(x, y), partial[(size_t(y) * 8 + size_t(x)) * 4 + 3]);
    // The next entry is judged afresh.
    EXPECT_EQ(ico.IconBPP(2), 24);
    ByteArray2D one;
    one.Resize(1, 1);
    EXPECT_TRUE(ico.GetAlphaBytes(2, one));

    // Refused: listed but empty.
    ASSERT_TRUE(ico.OpenICO(p, 1, false));
    EXPECT_EQ(ico.HasPNG(), -1);
    EXPECT_TRUE(ico.IsIconPNG(0));
    EXPECT_FALSE(ico.ProcessedPNG(0));
    EXPECT_EQ(ico.IconBPP(0), 0);
    EXPECT_EQ(ico.IconWidth(0), 0);
    clsDIB untouched;
    // The target is given a size and a colour the icon doesn't have, so a refused draw that
    // resized or painted it would be noticed.
    untouched.CreateBlankDIB(5, 5, 32, 0x123456);
    EXPECT_FALSE(ico.DrawIcon_To_DIB(untouched, 0));
    EXPECT_EQ(untouched.DIBWidth(), 5);
    EXPECT_EQ(Px(untouched, 2, 2) & 0xFFFFFF, 0x563412u);  // COLORREF 0x123456 stored blue first
}

// With no partial alpha, the depth of a PNG entry is the smallest of 1, 4 and 8 bits that holds
// its colours: 2 give 1 bit, 10 give 4 and 200 give 8. A single colour is the exception and is
// reported as 24 bits with a colour depth of -1.
TEST(IcoRead, PNGEntryColourCountsAndBinaryAlpha) {
    struct Case { int colours; int bpp, depth; };
    for (Case c : {Case{2, 1, 2}, Case{1, 24, -1}, Case{10, 4, 16}, Case{200, 8, 256}}) {
        std::vector<uint8_t> px(16 * 16 * 4);
        for (int i = 0; i < 256; ++i) {
            const int k = i % c.colours;
            // Red alone tells the colours apart, because k stays below 200. The number of distinct
            // colours is therefore exactly the count in the case, even where k * 3 wraps.
            px[size_t(i) * 4] = uint8_t(k);
            px[size_t(i) * 4 + 1] = uint8_t(k * 3);
            px[size_t(i) * 4 + 2] = 200;
            px[size_t(i) * 4 + 3] = 255;
        }
        clsICO ico;
        ASSERT_TRUE(ico.OpenICO(SaveIco("cc.ico", IconFile({PNGEntry(16, 16, px)})), 1));
        EXPECT_EQ(ico.IconBPP(0), c.bpp) << c.colours;
        EXPECT_EQ(ico.IconColorDepth(0), c.depth) << c.colours;
    }
    // Alpha only 0 and 255: no partial alpha, an opaque image on white.
    const auto px = Gradient(16, 16, 1);
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(SaveIco("bin.ico", IconFile({PNGEntry(16, 16, px)})), 1));
    EXPECT_FALSE(ico.DIBXOR(0).DIBhasAlpha());
    EXPECT_NE(ico.IconBPP(0), 32);
    EXPECT_EQ(Px(ico.DIBXOR(0), 0, 0) & 0xFFFFFF, 0xFFFFFFu);  // alpha 0 there
}

// 300 is over the upper limit and 7 falls just under the 8 that the previous tests accept. When
// PNG is turned off the block is only listed and its size no longer matters, so the same file
// opens.
TEST(IcoRead, PNGEntryOutsideTheLimitsFailsOnlyWhenAccepted) {
    for (int side : {300, 7}) {
        const Bytes file = IconFile({PNGEntry(side, side, Gradient(side, side, 0), false)});
        const std::string p = SaveIco("bigpng.ico", file);
        clsICO ico;
        EXPECT_FALSE(ico.OpenICO(p, 1)) << side;
        EXPECT_TRUE(ico.OpenICO(p, 1, false)) << side;
    }
}

TEST(IcoRead, NoAlphaEffectsKeepsThePNGColours) {
    auto px = Gradient(16, 16, 2);
    clsICO a, b;
    const std::string p = SaveIco("nolpha.ico", IconFile({PNGEntry(16, 16, px)}));
    // The two objects differ only in the last argument: false blends the PNG over white, true
    // keeps the stored colour.
    ASSERT_TRUE(a.OpenICO(p, 1, true, true, false));
    ASSERT_TRUE(b.OpenICO(p, 1, true, true, true));
    // A pixel of alpha 100: over white versus its own colour.
    for (int i = 0; i < 256; ++i) {
        const int x = i % 16, y = i / 16;
        const uint8_t* q = &px[size_t(i) * 4];
        // Pixels that are nearly clear or nearly solid can't tell the two modes apart well, so
        // they are passed over and the loop ends at the first one in between. Here that is x = 2
        // in the top row, with alpha 80 and the colour 34, 0, 14.
        if (q[3] < 50 || q[3] > 200) continue;
        const uint32_t own = uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16;
        const uint32_t got = Px(b.DIBXOR(0), x, y) & 0xFFFFFF;
        // A difference of 2 per channel is allowed for rounding in the alpha arithmetic.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(int((got >> (8 * k)) & 0xFF), int((own >> (8 * k)) & 0xFF), 2);
        EXPECT_NE(Px(a.DIBXOR(0), x, y) & 0xFFFFFF, own);
        break;
    }
}

// ---- icons made by icotool, checked against icotool's extraction ----

TEST(IcoRead, IcotoolFilesMatchIcotoolExtraction) {
    if (!HaveIcotool()) GTEST_SKIP() << "icotool missing";
    struct Src { int w, h, bits; int colours; bool raw; };
    // The entries run through the bitmap depths with sources that fit them: 2 colours for 1 bit,
    // 12 for 4 bits and 200 for 8 bits. Zero colours means a free gradient, and raw marks the one
    // stored as PNG.
    const Src srcs[] = {{16, 16, 1, 2, false}, {32, 32, 4, 12, false}, {48, 48, 8, 200, false},
                        {24, 24, 24, 0, false}, {32, 32, 32, 0, false}, {64, 64, 32, 0, true}};
    std::vector<std::string> args = {"icotool", "-c", "-o", WorkPath("tool.ico")};
    for (size_t i = 0; i < std::size(srcs); ++i) {
        const Src& s = srcs[i];
        std::vector<uint8_t> px(size_t(s.w) * size_t(s.h) * 4);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                uint8_t* q = &px[(size_t(y) * size_t(s.w) + size_t(x)) * 4];
                const int k = s.colours ? (x * 5 + y * 3) % s.colours : 0;
                if (s.colours) {
                    // Two colours must be pure black and white for the 1-bit entry. Otherwise k *
                    // 17 wraps past 255, but 17 is odd, so different values of k still give
                    // different reds.
                    q[0] = s.colours == 2 ? uint8_t(k * 255) : uint8_t(k * 17);
                    q[1] = s.colours == 2 ? uint8_t(k * 255) : uint8_t(k * 3);
                    q[2] = s.colours == 2 ? uint8_t(k * 255) : uint8_t(255 - k);
                } else {
                    q[0] = uint8_t(x * 4), q[1] = uint8_t(y * 4), q[2] = uint8_t(x * y);
                }
                // Transparent corner; partial alpha for the 32-bit ones.
                q[3] = (x < 3 && y < 3) ? 0 : (s.bits == 32 ? uint8_t(128 + (x % 8) * 16) : 255);
            }
        const std::string png = WorkPath("src" + std::to_string(i) + ".png");
        ASSERT_TRUE(WritePNG(png, s.w, s.h, px));
        // The option must come before its file: -r stores the PNG as it is, and -b converts the
        // image to a bitmap of the given depth.
        if (s.raw) args.insert(args.end(), {"-r", png});
        else args.insert(args.end(), {"-b", std::to_string(s.bits), png});
    }
    ASSERT_EQ(RunTool(args), 0);
    const std::string outDir = WorkPath("x");
    fs::create_directories(outDir);
    ASSERT_EQ(RunTool({"icotool", "-x", "-o", outDir, WorkPath("tool.ico")}), 0);

    clsICO ico;
    // Alpha 0 must stay 0 here, because it is compared with what icotool extracted. With the
    // fourth argument true the cut-out corner would read 255.
    ASSERT_TRUE(ico.OpenICO(WorkPath("tool.ico"), 1, true, false));
    ASSERT_EQ(ico.IconCount(), int(std::size(srcs)));
    // 999 is not a count. It is the answer for a file that holds both PNG entries and usable
    // bitmaps.
    EXPECT_EQ(ico.ValidIcons(WorkPath("tool.ico")), 999);
    int32_t total = -1;
    ico.ValidItemsPNG(WorkPath("tool.ico"), total);
    EXPECT_EQ(total, 1);
    for (size_t i = 0; i < std::size(srcs); ++i) {
        const Src& s = srcs[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << " bits " << s.bits);
        // icotool names its output file_<index>_<w>x<h>x<bits>.png
        std::string found;
        for (const auto& f : fs::directory_iterator(outDir)) {
            const std::string n = f.path().filename().string();
            // The index in the file name starts at 1 while ours starts at 0. The underscores on
            // both sides keep entry 1 from matching a longer number that merely ends in 1.
            if (n.find("_" + std::to_string(i + 1) + "_" + std::to_string(s.w) + "x") != std::string::npos) found = f.path().string();
        }
        ASSERT_FALSE(found.empty());
        int w = 0, h = 0;
        std::vector<uint8_t> ref;
        ASSERT_TRUE(ReadPNG(found, w, h, ref));
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        EXPECT_EQ(ico.IsIconPNG(int(i)), s.raw);
        EXPECT_EQ(ico.IconBPP(int(i)), s.raw ? 32 : s.bits);
        ASSERT_EQ(ico.IconWidth(int(i)), s.w);
        ByteArray2D alpha;
        alpha.Resize(s.bits == 32 ? s.w : 1, s.bits == 32 ? s.h : 1);
        ASSERT_TRUE(ico.GetAlphaBytes(int(i), alpha));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* q = &ref[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const uint32_t want = uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16;
                const uint32_t img = Px(ico.DIBXOR(int(i)), x, y) & 0xFFFFFF;
                if (s.bits == 32) {
                    ASSERT_EQ(alpha(x, y), q[3]) << x << "," << y;
                    // Alpha is compared for every 32-bit pixel but colour only for bitmap entries,
                    // since the image of a PNG entry need not hold the stored colour where alpha
                    // is partial. Pixels with alpha 0 are left out as well, because the reader may
                    // have blackened them.
                    if (!s.raw && q[3] > 0) {
                        ASSERT_EQ(img, want) << x << "," << y;
                    }
                } else {
                    const bool transparent = q[3] == 0;
                    ASSERT_EQ(Px(ico.DIBAND(int(i)), x, y) & 0xFFFFFF, transparent ? 0xFFFFFFu : 0u) << x << "," << y;
                    ASSERT_EQ(img, transparent ? 0u : want) << x << "," << y;
                }
            }
    }
}

// ---- the checks ----

namespace {
// Gives a plain, well-formed entry of the wanted size and depth. The checks below use it as it is
// or damage one field of it, so a refusal can be put down to that field.
DirSpec Sized(int w, int h, int bpp) {
    BitmapSpec s;
    s.w = w, s.h = h, s.bpp = bpp;
    s.palette = kPal16;
    return BitmapEntry(s);
}
}  // namespace

TEST(IcoChecks, ValidityTests) {
    clsICO ico;
    struct Case {
        const char* name;
        std::vector<DirSpec> entries;
        int type;
        int32_t valid, first, total, png, cursor;
    };
    const auto png256 = PNGEntry(256, 256, Gradient(256, 256, 0), false);
    const auto png16 = PNGEntry(16, 16, Gradient(16, 16, 0), false);
    // The numbers are the results of ValidIcons, then the first usable entry and the total from
    // ValidRealIcons, the PNG count and the cursor answer. -7 means that the output was never
    // written. PNG entries don't count as real icons: "png and 32" has first 1 and total 1.
    const Case cases[] = {
        {"one 32", {Sized(32, 32, 4)}, 1, 1, 0, 1, 0, 0},
        {"png and 32", {png256, Sized(32, 32, 8)}, 1, 999, 1, 1, 1, 0},
        {"png only", {png256, png16}, 1, 0, -7, -7, 2, 0},
        {"4x4 only", {Sized(4, 4, 4), Sized(4, 4, 8)}, 1, 0, -7, -7, 0, 0},
        {"prefer 32 8-bit", {Sized(16, 16, 8), Sized(32, 32, 4), Sized(32, 32, 8), Sized(48, 48, 32)}, 1, 4, 2, 4, 0, 0},
        {"48 4-bit twice", {Sized(48, 48, 4), Sized(48, 48, 4)}, 1, 2, 0, 2, 0, 0},
        {"64 then 128", {Sized(64, 64, 8), Sized(128, 128, 8)}, 1, 2, 0, 2, 0, 0},
        {"odd then 16", {Sized(20, 30, 8), Sized(16, 16, 4), Sized(24, 24, 4), Sized(8, 8, 4)}, 1, 4, 2, 4, 0, 0},
        {"cursor", {Sized(32, 32, 4)}, 2, 0, -7, -7, -7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = SaveIco("valid.ico", IconFile(c.entries, c.type));
        EXPECT_EQ(ico.ValidIcons(p), c.valid);
        // Set again for every case, so a value left by the previous file can't pass for an answer.
        int32_t first = -7, total = -7, png = -7;
        ico.ValidRealIcons(p, first, total);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(total, c.total);
        ico.ValidItemsPNG(p, png);
        EXPECT_EQ(png, c.png);
        EXPECT_EQ(ico.ValidCursor(p), c.cursor);
    }
    // A 256-pixel cursor is not a usable cursor.
    DirSpec wide = Sized(32, 32, 4);
    // A width byte of 0 reads as 256, though the bitmap behind it is still 32 wide, so the cursor
    // test must be going by the directory.
    wide.w = 0;
    EXPECT_EQ(ico.ValidCursor(SaveIco("wide.cur", IconFile({wide}, 2))), 0);
    // A block that starts like PNG but has no IHDR makes the file invalid.
    DirSpec fake = png16;
    // Byte 12 is the first letter of the first chunk's type, after the 8-byte signature and the
    // 4-byte length. One bad entry is enough to refuse the whole file, even beside a good bitmap.
    fake.data[12] = 'X';
    const std::string pf = SaveIco("fake.ico", IconFile({Sized(32, 32, 4), fake}));
    EXPECT_EQ(ico.ValidIcons(pf), 0);
    EXPECT_FALSE(ico.OpenICO(pf, 1));
    // A first int32 of 40 is a bitmap; 101 is nothing.
    DirSpec hundred = Sized(16, 16, 4);
    // Overwrites the low byte of the header size, whose other bytes are 0. 100 is the largest
    // value accepted as a bitmap header, and 101 is the first that is refused.
    hundred.data[0] = 100;
    EXPECT_TRUE(ico.OpenICO(SaveIco("h.ico", IconFile({hundred})), 1));
    hundred.data[0] = 101;
    EXPECT_FALSE(ico.OpenICO(SaveIco("h.ico", IconFile({hundred})), 1));
}

// ---- drawing ----

TEST(IcoDraw, BitmapEntriesComposeOverTheTarget) {
    BitmapSpec s;
    s.palette = kPal16;
    s.value = [](int x, int) { return uint32_t(x % 16); };
    s.mask = [](int x, int y) { return int(x < 4 && y < 4); };
    BitmapSpec s32;
    s32.bpp = 32;
    // The left half is 0x800000FF, blue at alpha 128, since the low byte is blue. The right half
    // is opaque green, which blending must leave exactly as it is.
    s32.value = [](int x, int) { return x < 8 ? 0x800000FFu : 0xFF00FF00u; };
    s32.mask = [](int, int) { return 0; };
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(SaveIco("draw.ico", IconFile({BitmapEntry(s), BitmapEntry(s32)})), 1));
    // A negative index is refused before the empty target matters, and further down index 2 is
    // refused because the file has entries 0 and 1 only.
    EXPECT_FALSE(ico.DrawIcon_To_DIB(*std::make_unique<clsDIB>(), -1));
    clsDIB t;
    t.CreateBlankDIB(16, 16, 32, 0xFFFFFF);
    EXPECT_FALSE(ico.DrawIcon_To_DIB(t, 2));
    ASSERT_TRUE(ico.DrawIcon_To_DIB(t, 0));
    EXPECT_EQ(Px(t, 1, 1) & 0xFFFFFF, 0xFFFFFFu);     // transparent: white shows
    EXPECT_EQ(Px(t, 5, 1) & 0xFFFFFF, kPal16[5]);
    EXPECT_EQ(Px(t, 1, 10) & 0xFFFFFF, kPal16[1]);
    // 32 bits with alpha effects: blended onto white.
    clsDIB t2;
    t2.CreateBlankDIB(16, 16, 32, 0xFFFFFF);
    ASSERT_TRUE(ico.DrawIcon_To_DIB(t2, 1, 0, 0, true));
    const uint32_t half = Px(t2, 2, 2) & 0xFFFFFF;
    EXPECT_EQ(half & 0xFF, 0xFFu);  // red channel stays full
    // Blue over white stays at 255, while green falls to about 255 * (1 - 128 / 255) = 127. The
    // wide range leaves room for different rounding.
    EXPECT_GT((half >> 8) & 0xFF, 100u);
    EXPECT_LT((half >> 8) & 0xFF, 160u);
    EXPECT_EQ(Px(t2, 12, 2) & 0xFFFFFF, 0x00FF00u);
    // DrawImageICO and DrawMask copy at their own size.
    clsDIB t3;
    t3.CreateBlankDIB(20, 20, 32, 0x777777);
    ASSERT_TRUE(ico.DrawMask(t3.DIBhDC(), 0, 2, 2));
    // The icon is placed at (2, 2), so target (3, 3) is icon pixel (1, 1) in the masked corner,
    // and (10, 10) is icon pixel (8, 8), which is opaque. Target (0, 0) lies outside and keeps its
    // grey.
    EXPECT_EQ(Px(t3, 3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Px(t3, 10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(t3, 0, 0) & 0xFFFFFF, 0x777777u);
    ASSERT_TRUE(ico.DrawImageICO(t3.DIBhDC(), 0, 2, 2));
    // Target (7, 10) is icon pixel (5, 8), and the icon's colour index equals its column.
    EXPECT_EQ(Px(t3, 7, 10) & 0xFFFFFF, kPal16[5]);
}

// The drawing size of a PNG entry is taken when it is drawn, not when the file is opened, so
// setting it after OpenICO is enough.
TEST(IcoDraw, PNGEntriesDrawAtTheChosenSize) {
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(SaveIco("pngdraw.ico", IconFile({PNGEntry(64, 64, Gradient(64, 64, 0), false)})), 1));
    ico.WidthForPNG(48);
    ico.HeightForPNG(32);
    clsDIB t;
    // The target starts out empty and is given the drawing size by the call. The offset of 5
    // doesn't make it any larger.
    ASSERT_TRUE(ico.DrawIcon_To_DIB(t, 0, 5, 5, false));
    EXPECT_EQ(t.DIBWidth(), 48);
    EXPECT_EQ(t.DIBHeight(), 32);
    clsDIB t2;
    t2.CreateBlankDIB(70, 70, 32, 0x777777);
    ASSERT_TRUE(ico.DrawMask(t2.DIBhDC(), 0, 9, 9));
    // For a PNG entry the offset of 9 has no effect on the mask: black covers the target from (0,
    // 0) to (47, 31), and the first column after it keeps its grey.
    EXPECT_EQ(Px(t2, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(t2, 47, 31) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(t2, 48, 31) & 0xFFFFFF, 0x777777u);
    // Limits changed afterwards: the entry's own size.
    ico.SizeMax(40);
    ASSERT_TRUE(ico.DrawIcon_To_DIB(t, 0));
    EXPECT_EQ(t.DIBWidth(), 64);
    EXPECT_EQ(t.DIBHeight(), 32);
}

// The two searches fail differently. SeekIcon, which also matches the depth, returns -1 when
// nothing fits but 0 when no file is open. SeekIcon_Size returns 0 when nothing fits, so a caller
// can't tell that from a match at the first entry.
TEST(IcoDraw, Searches) {
    clsICO ico;
    EXPECT_EQ(ico.SeekIcon(32, 32, 8), 0);
    ASSERT_TRUE(ico.OpenICO(SaveIco("seek.ico", IconFile({Sized(16, 16, 4), Sized(32, 32, 4)})), 1));
    EXPECT_EQ(ico.SeekIcon(32, 32, 8), -1);
    EXPECT_EQ(ico.SeekIcon(32, 32, 4), 1);
    EXPECT_EQ(ico.SeekIcon_Size(32, 32), 1);
    EXPECT_EQ(ico.SeekIcon_Size(24, 24), 0);
    ASSERT_TRUE(ico.OpenICO(SaveIco("seek2.ico", IconFile({Sized(32, 32, 24), Sized(32, 32, 4), Sized(32, 32, 8)})), 1));
    // Three entries share the size and the first one is returned, not the one with a particular
    // depth.
    EXPECT_EQ(ico.SeekIcon_Size(32, 32), 0);
}

// ---- PNG export ----

TEST(IcoExport, PNGEntryBytesAreWrittenUnchanged) {
    const DirSpec png = PNGEntry(16, 16, Gradient(16, 16, 2));
    const std::string src = SaveIco("export.ico", IconFile({Sized(32, 32, 4), png}));
    const std::string dst = WorkPath("export.png");
    clsICO ico;
    // The destination starts out far longer than the PNG. The refused calls must leave all of it
    // in place, and the successful one must cut it down, or old bytes would trail the image.
    WriteFile(dst, Bytes(100000, 0xAB));
    EXPECT_FALSE(ico.SavePNGinICO(dst, src, 0));
    EXPECT_EQ(ReadFile(dst).size(), 100000u);
    EXPECT_FALSE(ico.SavePNGinICO(dst, src, 2));
    EXPECT_FALSE(ico.SavePNGinICO(dst, src, -1));
    ASSERT_TRUE(ico.SavePNGinICO(dst, src, 1));
    EXPECT_EQ(ReadFile(dst), png.data);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(ReadPNG(dst, w, h, px));
    EXPECT_EQ(w, 16);
    // The folder doesn't exist, so this checks that a destination that can't be opened is reported
    // as a failure.
    const std::string nowhere = WorkPath("no/such/folder/x.png");
    EXPECT_FALSE(ico.SavePNGinICO(nowhere, src, 1));
    EXPECT_FALSE(ico.SavePNGinICO(dst, WorkPath("missing.ico"), 1));
}

// ---- hostile files ----

namespace {
Bytes SmallMixedIcon() {
    BitmapSpec a;
    a.w = a.h = 8;
    a.bpp = 4;
    a.palette = kPal16;
    a.value = [](int x, int y) { return uint32_t(x + y) % 16; };
    BitmapSpec b;
    b.w = b.h = 8;
    b.bpp = 32;
    b.value = [](int x, int) { return 0x80000000u | uint32_t(x); };
    // The PNG sits at index 1, which is the entry RunEveryReader exports, with a palette bitmap
    // before it and a 32-bit bitmap after it. Cutting the file anywhere therefore damages at least
    // the last block.
    return IconFile({BitmapEntry(a), PNGEntry(8, 8, Gradient(8, 8, 2)), BitmapEntry(b)});
}

// Puts one file through the opening, checking, drawing and export calls. The results are ignored
// on purpose: damaged input may pass or fail, and the test is only that each call returns.
void RunEveryReader(const std::string& p) {
    clsICO ico;
    int32_t a = -1, b = -1, c = -1;
    if (ico.OpenICO(p, 1)) {
        for (int i = 0; i < ico.IconCount(); ++i) {
            clsDIB t;
            t.CreateBlankDIB(16, 16);
            ico.DrawIcon_To_DIB(t, i);
            ico.DrawImageICO(t.DIBhDC(), i);
        }
    }
    // Opened again with PNG turned off, because PNG entries then take the path where they are
    // listed without being decoded.
    ico.OpenICO(p, 1, false);
    ico.ValidIcons(p);
    ico.ValidRealIcons(p, a, b);
    ico.ValidItemsPNG(p, c);
    ico.ValidCursor(p);
    ico.SavePNGinICO(WorkPath("hostile_out.png"), p, 1);
    const Bytes bytes = ReadFile(p);
    IconEntryPixels px;
    // Byte 22 is where the block starts in a file with one entry. With three entries the directory
    // runs to byte 54, so the decoder is handed directory bytes as if they were an image, which is
    // one more kind of bad input.
    if (bytes.size() > 22) DecodeIconEntryPixels(bytes.data() + 22, bytes.size() - 22, px);
}
}  // namespace

TEST(IcoHostile, EveryTruncationFailsCleanly) {
    const Bytes full = SmallMixedIcon();
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(SaveIco("full.ico", full), 1));
    // Covers every length from an empty file up to one byte short of the whole, so cuts fall
    // inside the header, the directory and each of the three blocks.
    for (size_t n = 0; n < full.size(); ++n) {
        const std::string p = SaveIco("trunc.ico", Bytes(full.begin(), full.begin() + ptrdiff_t(n)));
        EXPECT_FALSE(ico.OpenICO(p, 1)) << n;
        EXPECT_EQ(ico.ValidIcons(p), 0) << n;
        RunEveryReader(p);
    }
}

TEST(IcoHostile, RandomDamage) {
    const Bytes full = SmallMixedIcon();
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        Bytes b = full;
        // Between 1 and 6 bytes are overwritten. A hit may land on the same place twice or write
        // the value already there, so some rounds are milder than others.
        const int hits = 1 + int(rng() % 6);
        for (int k = 0; k < hits; ++k) {
            // Mostly the header, directory and bitmap headers, where sizes live.
            const size_t at = (rng() % 3) ? rng() % std::min<size_t>(b.size(), 120) : rng() % b.size();
            b[at] = uint8_t(rng());
        }
        RunEveryReader(SaveIco("damaged.ico", b));
    }
}

TEST(IcoHostile, AbsurdSizesAndOffsets) {
    struct Case { const char* name; std::function<void(DirSpec&)> damage; bool opens; };
    // Overwrites one 32-bit field of the bitmap header: offset 4 is the width and offset 8 the
    // height. Byte 14, changed directly in two cases, is the low byte of the bit count. The header
    // height covers image and mask together, so 514 stands for 257 lines and 1 leaves none.
    auto setHeader = [](DirSpec& d, size_t at, int32_t v) { std::memcpy(&d.data[at], &v, 4); };
    // Sizes and offsets such as 0xFFFFFFF0 and 0x80000000 are negative when read as signed 32-bit
    // numbers. Only the last case opens: the 16 x 16 block needs 296 bytes and all of them are in
    // the file, so a size field of 100 doesn't stop it.
    const Case cases[] = {
        {"width 0", [&](DirSpec& d) { setHeader(d, 4, 0); }, false},
        {"width 257", [&](DirSpec& d) { setHeader(d, 4, 257); }, false},
        {"width huge", [&](DirSpec& d) { setHeader(d, 4, 0x7FFFFFFF); }, false},
        {"width negative", [&](DirSpec& d) { setHeader(d, 4, -16); }, false},
        {"height 0", [&](DirSpec& d) { setHeader(d, 8, 0); }, false},
        {"height 1", [&](DirSpec& d) { setHeader(d, 8, 1); }, false},
        {"height 514", [&](DirSpec& d) { setHeader(d, 8, 514); }, false},
        {"height negative", [&](DirSpec& d) { setHeader(d, 8, -32); }, false},
        {"bits 2", [&](DirSpec& d) { d.data[14] = 2; }, false},
        {"bits 0", [&](DirSpec& d) { d.data[14] = 0; }, false},
        {"size 0", [](DirSpec& d) { d.sizeOverride = 0; }, false},
        {"size negative", [](DirSpec& d) { d.sizeOverride = 0xFFFFFFF0; }, false},
        {"size past the end", [](DirSpec& d) { d.sizeOverride = int64_t(d.data.size()) + 1; }, false},
        {"size huge", [](DirSpec& d) { d.sizeOverride = 0x7FFFFFFF; }, false},
        {"offset 0", [](DirSpec& d) { d.offsetOverride = 0; }, false},
        {"offset negative", [](DirSpec& d) { d.offsetOverride = 0x80000000; }, false},
        {"offset past the end", [](DirSpec& d) { d.offsetOverride = 100000; }, false},
        {"offset huge", [](DirSpec& d) { d.offsetOverride = 0x7FFFFFF0; }, false},
        {"smaller size field", [](DirSpec& d) { d.sizeOverride = 100; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirSpec d = Sized(16, 16, 4);
        c.damage(d);
        const std::string p = SaveIco("absurd.ico", IconFile({d}));
        clsICO ico;
        EXPECT_EQ(ico.OpenICO(p, 1), c.opens);
        RunEveryReader(p);
    }
    clsICO ico;
    // Entry counts: 0, negative, more than the file holds.
    EXPECT_FALSE(ico.OpenICO(SaveIco("c0.ico", IconFile({Sized(16, 16, 4)}, 1, 0)), 1));
    // 0x8000 is negative as a signed 16-bit count. The count of 30000 on the next line is a valid
    // number but would need a directory far longer than the file.
    EXPECT_FALSE(ico.OpenICO(SaveIco("cn.ico", IconFile({Sized(16, 16, 4)}, 1, 0x8000)), 1));
    EXPECT_FALSE(ico.OpenICO(SaveIco("cm.ico", IconFile({Sized(16, 16, 4)}, 1, 30000)), 1));
    EXPECT_FALSE(ico.OpenICO(SaveIco("t3.ico", IconFile({Sized(16, 16, 4)}, 3)), 1));
    // A PNG entry whose IHDR claims a huge image is refused before decoding.
    DirSpec png = PNGEntry(16, 16, Gradient(16, 16, 0));
    // Byte 16 is the highest byte of the IHDR width, so the 16 pixels turn into 0x7F000010, more
    // than two thousand million.
    png.data[16] = 0x7F;
    EXPECT_FALSE(ico.OpenICO(SaveIco("hugepng.ico", IconFile({png})), 1));
    // Garbage after a good PNG signature and IHDR.
    DirSpec junk = PNGEntry(16, 16, Gradient(16, 16, 0));
    // The signature takes 8 bytes and the IHDR chunk 25, so damage from byte 33 on leaves the
    // header believable and the failure has to come from the decoder itself.
    for (size_t i = 33; i < junk.data.size(); ++i) junk.data[i] = uint8_t(i * 7);
    EXPECT_FALSE(ico.OpenICO(SaveIco("junkpng.ico", IconFile({junk})), 1));
}

// All the entries of a file share one pixel budget (25,000,000, each entry counting at least
// 32 x 32), checked before any entry is decoded.
TEST(IcoHostile, EntriesSharingOneBlockFitOneBudget) {
    struct Case {
        const char* what;
        int count, side, bpp;
        bool opens;
    };
    // Worked against the budget: 382 * 65,536 = 25,034,752 is over it. At 16 x 16 each entry
    // counts as 1,024, so 24,414 come to 24,999,936 and fit, while one more makes 25,000,960.
    // Without the minimum, tiny entries could be listed in far greater numbers.
    const Case cases[] = {
        {"8,000 entries of one 256 x 256 32-bit block (400 KB)", 8000, 256, 32, false},
        {"382 of them, just past the budget", 382, 256, 32, false},
        {"24,415 entries of 16 x 16, each counting 32 x 32", 24415, 16, 4, false},
        {"24,414 of them, just within it", 24414, 16, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = SaveIco("shared.ico", icofx::SharedBlockIcon(c.count, c.side, c.bpp));
        clsICO ico;
        EXPECT_EQ(ico.OpenICO(p, 1), c.opens);
        // A refused file must show 0 decoded entries, not merely a false result. That proves the
        // sum is taken first and no time goes into decoding part of the file.
        EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), c.opens ? c.count : 0);
        EXPECT_EQ(ico.IconCount(), c.opens ? c.count : 0);
        if (c.opens) {
            EXPECT_EQ(ico.IconWidth(c.count - 1), c.side);
            EXPECT_EQ(ico.IconBPP(c.count - 1), c.bpp);
        }
        // The same from bytes, as the animated-cursor frames are opened.
        clsICO fromBytes;
        EXPECT_EQ(fromBytes.OpenICOBytes(ReadFile(p)), c.opens);
        EXPECT_EQ(clsICOTestAccess::EntriesDecoded(fromBytes), c.opens ? c.count : 0);
    }
}

// The counterpart of the budget test: an ordinary large icon counts for only 365,568 pixels, far
// below the limit, so nothing in it may be refused or skipped.
TEST(IcoRead, AFullIconSetStillDecodesEveryEntry) {
    // Seven sizes at four depths, each entry a block of its own, PNG at 256 as usual.
    std::vector<DirSpec> entries;
    for (int side : {16, 24, 32, 48, 64, 128})
        for (int bpp : {4, 8, 24, 32}) entries.push_back(Sized(side, side, bpp));
    // Six sizes at four depths fill indexes 0 to 23, which puts the PNG at 24, the index checked
    // below. The three bitmaps after it bring the total to 28.
    entries.push_back(PNGEntry(256, 256, Gradient(256, 256, 2)));
    for (int bpp : {4, 8, 32}) entries.push_back(Sized(256, 256, bpp));
    const std::string p = SaveIco("fullset.ico", IconFile(entries));
    clsICO ico;
    ASSERT_TRUE(ico.OpenICO(p, 1));
    EXPECT_EQ(ico.IconCount(), int(entries.size()));
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), int(entries.size()));
    EXPECT_TRUE(ico.ProcessedPNG(24));
    EXPECT_EQ(ico.IconWidth(int(entries.size()) - 1), 256);
    // Without PNG the PNG entry is listed, not decoded.
    ASSERT_TRUE(ico.OpenICO(p, 1, false));
    EXPECT_EQ(clsICOTestAccess::EntriesDecoded(ico), int(entries.size()) - 1);
}

// ---- the cursor module's entry decoder ----

TEST(IcoImagingHook, EntryPixelsKeepTheFileRules) {
    BitmapSpec s;
    s.w = 8;
    s.h = 4;
    s.bpp = 1;
    s.palette = {0x000000, 0xFFFFFF};
    // White under a set mask bit inverts the screen: kept as it is for cursors.
    s.value = [](int x, int) { return uint32_t(x & 1); };
    // The mask covers the right half, so columns 5 and 7 are white and masked at once. Reading
    // through clsICO would turn such pixels black; this decoder must hand over colour and mask
    // separately.
    s.mask = [](int x, int) { return int(x >= 4); };
    const Bytes block = BitmapBlock(s);
    IconEntryPixels px;
    ASSERT_TRUE(DecodeIconEntryPixels(block.data(), block.size(), px));
    EXPECT_EQ(px.width, 8);
    EXPECT_EQ(px.height, 4);
    EXPECT_EQ(px.bitCount, 1);
    EXPECT_FALSE(px.hasAlpha);
    for (int x = 0; x < 8; ++x) {
        uint32_t v;
        std::memcpy(&v, &px.bgra[size_t(x) * 4], 4);
        // The fourth byte is 0 even for the white pixels, because a 1-bit block carries no alpha.
        // hasAlpha is what tells a caller not to read that 0 as transparent.
        EXPECT_EQ(v, (x & 1) ? 0xFFFFFFu : 0u);
        EXPECT_EQ(px.mask[size_t(x)], x >= 4 ? 1 : 0);
    }
    const Bytes png = PNGBytes(16, 16, Gradient(16, 16, 2));
    // The same result object is used again, so hasAlpha has to change from false to true with the
    // new image.
    ASSERT_TRUE(DecodeIconEntryPixels(png.data(), png.size(), px));
    EXPECT_TRUE(px.hasAlpha);
    EXPECT_EQ(px.bgra[3], Gradient(16, 16, 2)[3]);
    // Every shorter length of the bitmap block must be refused, so the decoder has to go by the
    // length it is given and not by the size in the header.
    for (size_t n = 0; n < block.size(); ++n) EXPECT_FALSE(DecodeIconEntryPixels(block.data(), n, px)) << n;
    InstallIconsIntoImaging();
}

}  // namespace test_ico_read
