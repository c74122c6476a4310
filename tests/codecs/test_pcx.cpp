// clsPCX: the four layouts, refusals and the run-length stream of the reader; the writer's header,
// runs and palette; both checked against ImageMagick; hostile files.
#include "codecs/clsPCX.h"

#include "tests/codecs/tgapcx_test_util.h"

#include <random>

namespace test_pcx {

using namespace tgapcx_test;

namespace {

// Header fields for MakePCX. The bounds are inclusive, so the defaults describe a plain 8-bit
// picture of 1 x 1. bpl is the stored length of one plane line and is not derived from the width:
// each test has to set it.
struct PCXSpec {
    uint8_t version = 5, encoding = 0, bits = 8, planes = 1;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int bpl = 0;
    std::vector<uint8_t> colorMap;  // up to 48 bytes
};

// Builds a file from a 128-byte header and the data as given. Setting encoding to 1 only marks the
// header; the caller must pass data that is already run-length coded. Nothing is checked, so that
// refused headers can be built too.
std::vector<uint8_t> MakePCX(const PCXSpec& s, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f(128, 0);
    // Low byte first. A negative bound keeps its low 16 bits, so -16384 is stored as 0xC000.
    auto put16 = [&](int at, int v) { f[size_t(at)] = uint8_t(v); f[size_t(at + 1)] = uint8_t(v >> 8); };
    f[0] = 10;
    f[1] = s.version;
    f[2] = s.encoding;
    f[3] = s.bits;
    put16(4, s.xmin);
    put16(6, s.ymin);
    put16(8, s.xmax);
    put16(10, s.ymax);
    // The map fills bytes 16 to 63; the cap at 48 keeps a longer one from running on into the
    // fields behind it.
    for (size_t i = 0; i < s.colorMap.size() && i < 48; ++i) f[16 + i] = s.colorMap[i];
    f[65] = s.planes;
    put16(66, s.bpl);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// Loads the file and draws it on a white 32-bit bitmap. A refused file gives an empty vector,
// which is why callers check the size before they index. p stays with the caller, who can then ask
// it for depth and size.
std::vector<uint32_t> Decode(clsPCX& p, const std::string& path) {
    if (!p.LoadPCX(path)) return {};
    clsDIB d;
    if (!d.CreateBlankDIB(p.PCXWidth(), p.PCXHeight(), 32, 0xFFFFFF, true)) return {};
    p.DrawPCX(d.DIBhDC());
    return PixelsOf(d);
}

// The sixteen colours of the tests' colour map: colour i = (16i, 255 - 16i, 8i).
std::vector<uint8_t> SixteenColours() {
    std::vector<uint8_t> m;
    for (int i = 0; i < 16; ++i) m.insert(m.end(), {uint8_t(16 * i), uint8_t(255 - 16 * i), uint8_t(8 * i)});
    return m;
}
// The same colour as entry i of SixteenColours, packed as 0xRRGGBB to compare with Rgb(): colour 1
// is 0x10EF08. With i up to 15 no channel leaves its byte.
uint32_t Colour16(int i) { return uint32_t(16 * i) << 16 | uint32_t(255 - 16 * i) << 8 | uint32_t(8 * i); }

// Colour number of pixel (x, y) in the 16-colour fixtures.
int Number16(int x, int y) { return (x * 5 + y * 3) & 15; }

// Each picture line is four plane lines of bpl bytes, and plane k holds bit k of the colour
// number, leftmost pixel in the top bit. Pixel (1, 0) has number 5, binary 0101, so bit 0x40 is
// set in planes 0 and 2 only.
std::vector<uint8_t> Planar16(int w, int h, int bpl) {
    std::vector<uint8_t> d(size_t(h) * 4 * size_t(bpl), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                if (Number16(x, y) >> k & 1) d[size_t(y) * 4 * bpl + size_t(k) * bpl + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return d;
}

// The standard encoding of a stream, each run stopped at line ends or not.
std::vector<uint8_t> EncodeStream(const std::vector<uint8_t>& d, size_t lineLen) {
    std::vector<uint8_t> o;
    // A run is cut at 63, the most a count byte can hold (192 + 63 = 255). With lineLen 0 it goes
    // on over line ends; otherwise it stops where the next byte would start a new line.
    for (size_t i = 0; i < d.size();) {
        size_t k = 1;
        while (i + k < d.size() && d[i + k] == d[i] && k < 63 && (lineLen == 0 || (i + k) % lineLen != 0)) ++k;
        // A single byte of 192 or more needs a packet too, because on its own it would be read as
        // a count: 200 becomes 193, 200.
        if (k > 1 || d[i] >= 192) o.insert(o.end(), {uint8_t(192 + k), d[i]});
        else o.push_back(d[i]);
        i += k;
    }
    return o;
}

class PCXTest : public FileTest {};

// ---- reading: headers ----

TEST_F(PCXTest, RefusedHeaders) {
    // The base is 8 x 1 in monochrome with a two-byte line. It loads, as the last check shows, so
    // each refusal below comes from the one thing changed in its case.
    PCXSpec ok;
    ok.xmax = 7;
    ok.ymax = 0;
    ok.bits = 1;
    ok.bpl = 2;
    const std::vector<uint8_t> data(2, 0xF0);
    struct Case { const char* what; std::vector<uint8_t> file; };
    // Changes a copy, so that no case carries over into the next.
    auto with = [&](auto f) { PCXSpec s = ok; f(s); return MakePCX(s, data); };
    std::vector<uint8_t> badMaker = MakePCX(ok, data);
    badMaker[0] = 11;
    std::vector<uint8_t> short127 = MakePCX(ok, data);
    // One byte less than the header needs.
    short127.resize(127);
    // The bounds are inclusive: 10 to 9 gives width 9 - 10 + 1 = 0, -16384 to 16383 gives height
    // 32768, and an xmax of 32760 gives width 32761.
    const std::vector<Case> cases = {
        {"127 bytes", short127},
        {"version 1", with([](PCXSpec& s) { s.version = 1; })},
        {"version 4", with([](PCXSpec& s) { s.version = 4; })},
        {"encoding 2", with([](PCXSpec& s) { s.encoding = 2; })},
        {"manufacturer 11", badMaker},
        {"width 0", with([](PCXSpec& s) { s.xmin = 10; s.xmax = 9; })},
        {"height 32768", with([](PCXSpec& s) { s.ymin = -16384; s.ymax = 16383; })},
        {"2 bits in 1 plane", with([](PCXSpec& s) { s.bits = 2; })},
        {"8 bits in 4 planes", with([](PCXSpec& s) { s.bits = 8; s.planes = 4; })},
        {"over the side limit", with([](PCXSpec& s) { s.xmax = 32760; })},
    };
    for (const Case& c : cases) {
        clsPCX p;
        EXPECT_FALSE(p.LoadPCX(Put("r.pcx", c.file))) << c.what;
        EXPECT_FALSE(p.IsPCX()) << c.what;
    }
    clsPCX p;
    EXPECT_TRUE(p.LoadPCX(Put("ok.pcx", MakePCX(ok, std::vector<uint8_t>(2, 0xF0))))) << "the base case";
}

// Bounds that start at 1 show that the minimum is subtracted: 640 - 1 + 1 = 640 wide and 2 - 1 + 1
// = 2 high. BytesPP and PCXBytesPP both answer 8 here, the number of bits and not of bytes.
TEST_F(PCXTest, SizeFromTheBoundsAndTheProperties) {
    PCXSpec s;
    s.xmin = 1;
    s.xmax = 640;
    s.ymin = 1;
    s.ymax = 2;
    s.bpl = 640;
    clsPCX p;
    ASSERT_TRUE(p.LoadPCX(Put("w.pcx", MakePCX(s, std::vector<uint8_t>(1280, 3)))));
    EXPECT_EQ(p.PCXWidth(), 640);
    EXPECT_EQ(p.PCXHeight(), 2);
    EXPECT_EQ(p.BPP(), 8);
    EXPECT_EQ(p.PCXBytesPP(), 8);
    EXPECT_EQ(p.PCXPlanes(), 1);
    EXPECT_EQ(p.BytesPP(), 8);
    EXPECT_FALSE(p.PCXcompressed());
}

// ---- reading: layouts ----

TEST_F(PCXTest, MonochromeLinesAndTheirLength) {
    // 9 pixels wide: 2 bytes per line; colour 1 white, 0 black.
    PCXSpec s;
    // The colour map stays all zero in this file, and a set bit must still come out white.
    s.bits = 1;
    s.xmax = 8;
    s.ymax = 2;
    s.bpl = 2;
    const std::vector<uint8_t> data = {0xAA, 0x80, 0x55, 0x00, 0xFF, 0x80};
    clsPCX p;
    auto px = Decode(p, Put("m.pcx", MakePCX(s, data)));
    ASSERT_EQ(px.size(), 27u);
    // Pixels are counted over lines of 9. 0xAA starts with a set bit, so pixel 0 is white and
    // pixel 1 black; pixel 8 is the top bit of 0x80. Pixels 9 and 17 are the first and last of
    // line two (0x55, 0x00), and 26 is the last of line three.
    EXPECT_EQ(Rgb(px, 0), 0xFFFFFFu);
    EXPECT_EQ(Rgb(px, 1), 0u);
    EXPECT_EQ(Rgb(px, 8), 0xFFFFFFu);
    EXPECT_EQ(Rgb(px, 9), 0u);
    EXPECT_EQ(Rgb(px, 17), 0u);
    EXPECT_EQ(Rgb(px, 26), 0xFFFFFFu);
    // The decoded picture keeps the depth of the file and is not widened to 24 bits.
    EXPECT_EQ(p.Decoded().DIBbpp(), 1);
    // A byte short is refused.
    EXPECT_FALSE(p.LoadPCX(Put("m2.pcx", MakePCX(s, std::vector<uint8_t>(data.begin(), data.end() - 1)))));
}

TEST_F(PCXTest, SixteenColoursPlanarAtEveryWidthAndPacked) {
    for (int w = 1; w <= 16; ++w) {
        // Bytes for w bits, rounded up to an even number: w = 1 needs 1 and stores 2, w = 9 needs
        // 2 and stores 2. So bpl is 2 at each of these widths, and the number of unused bits is
        // what changes.
        const int h = 3, bpl = ((w + 7) / 8 + 1) / 2 * 2;
        PCXSpec s;
        s.bits = 1;
        s.planes = 4;
        s.xmax = w - 1;
        s.ymax = h - 1;
        s.bpl = bpl;
        s.colorMap = SixteenColours();
        clsPCX p;
        auto px = Decode(p, Put("p16.pcx", MakePCX(s, Planar16(w, h, bpl))));
        ASSERT_EQ(px.size(), size_t(w * h)) << w;
        size_t bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bad += Rgb(px, size_t(y * w + x)) != Colour16(Number16(x, y));
        EXPECT_EQ(bad, 0u) << w;
        EXPECT_EQ(p.BPP(), 4);

        // The same picture packed two pixels a byte.
        PCXSpec q = s;
        q.bits = 4;
        q.planes = 1;
        // Half the width rounded up, then made even: w = 5 needs 3 bytes and stores 4.
        q.bpl = (w + 1) / 2 + ((w + 1) / 2 & 1);
        std::vector<uint8_t> packed(size_t(h) * size_t(q.bpl), 0);
        // The left pixel of a pair goes into the high four bits.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) packed[size_t(y) * q.bpl + size_t(x / 2)] |= uint8_t(Number16(x, y) << (x % 2 ? 0 : 4));
        clsPCX r;
        // Compared with the planar result and not with the formula, so both layouts must agree on
        // every pixel.
        EXPECT_EQ(Decode(r, Put("k16.pcx", MakePCX(q, packed))), px) << w;
    }
}

TEST_F(PCXTest, TwoHundredFiftySixColoursWithAndWithoutThePalette) {
    PCXSpec s;
    s.xmax = 4;  // 5 wide, stored lines of 6
    s.ymax = 1;
    s.bpl = 6;
    const std::vector<uint8_t> lines = {1, 2, 3, 4, 5, 0, 200, 1, 1, 1, 1, 0};
    std::vector<uint8_t> withPal = lines;
    // The palette block is this marker byte 12 and 256 entries of three bytes, 769 bytes in all,
    // and it ends the file.
    withPal.push_back(12);
    for (int i = 0; i < 256; ++i) withPal.insert(withPal.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    // Replaces (1, 254, 0) by pure red, so that swapped channels would show at pixel 0.
    withPal[size_t(lines.size() + 1 + 3)] = 255;  // entry 1: (255, 0, 0)
    withPal[size_t(lines.size() + 1 + 4)] = 0;
    withPal[size_t(lines.size() + 1 + 5)] = 0;
    // Enough lines for the palette to sit 769 bytes from the end.
    clsPCX p;
    auto px = Decode(p, Put("c.pcx", MakePCX(s, withPal)));
    ASSERT_EQ(px.size(), 10u);
    EXPECT_EQ(Rgb(px, 0), 0xFF0000u);
    // Pixel 5 starts the second line, whose value 200 sits at byte 6: the padding byte of the
    // first line must be skipped. Entry 200 is (200, 255 - 200, 200 / 2) = (200, 55, 100).
    EXPECT_EQ(Rgb(px, 5), uint32_t(200) << 16 | uint32_t(55) << 8 | 100u);
    EXPECT_EQ(p.Decoded().DIBbpp(), 8);
    clsPCX g;
    // Without the palette block the value itself becomes the grey level: 1 gives 0x010101 and 200
    // gives 0xC8C8C8.
    auto grey = Decode(g, Put("g.pcx", MakePCX(s, lines)));
    ASSERT_EQ(grey.size(), 10u);
    EXPECT_EQ(Rgb(grey, 0), 0x010101u);
    EXPECT_EQ(Rgb(grey, 5), 0xC8C8C8u);
}

TEST_F(PCXTest, TrueColourWithLongerLines) {
    PCXSpec s;
    s.planes = 3;
    s.xmax = 2;
    s.ymax = 1;
    s.bpl = 5;  // 2 bytes of each plane ignored
    std::vector<uint8_t> d;
    // Lines are stored as all red, then all green, then all blue. Each sample is 10 * y + 40 * k +
    // x, so it tells its own place; the filler 99 would show up if the two surplus bytes were
    // taken as pixels.
    for (int y = 0; y < 2; ++y)
        for (int k = 0; k < 3; ++k)
            for (int x = 0; x < 5; ++x) d.push_back(uint8_t(x < 3 ? 10 * y + 40 * k + x : 99));
    clsPCX p;
    auto px = Decode(p, Put("t.pcx", MakePCX(s, d)));
    ASSERT_EQ(px.size(), 6u);
    // Pixel 5 is x = 2, y = 1: 10 + 2 = 12 for red, 52 for green and 92 for blue. The values are
    // compared without Rgb(), so the top byte has to be 0 as well.
    EXPECT_EQ(px[0], uint32_t(0) << 16 | uint32_t(40) << 8 | 80u);
    EXPECT_EQ(px[5], uint32_t(12) << 16 | uint32_t(52) << 8 | 92u);
    EXPECT_EQ(p.Decoded().DIBbpp(), 24);
    EXPECT_EQ(p.BPP(), 24);
}

TEST_F(PCXTest, RunsAcrossLinesAndEmptyRuns) {
    PCXSpec s;
    s.planes = 3;
    s.xmax = 49;
    s.ymax = 9;
    s.bpl = 50;
    std::vector<uint8_t> d(size_t(10 * 3 * 50));
    // Blocks of 37 equal bytes do not fit lines of 50: the second block covers bytes 37 to 73 and
    // so crosses the line end at 50. Some values, such as 5 * 40 = 200, are above 191 and need a
    // packet in any case.
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t((i / 37) * 40);
    s.encoding = 1;
    clsPCX a, b, c;
    // The same picture is read from runs that cross line ends, from runs cut there and from plain
    // data. The reader must accept all three, although the writer makes only the second kind when
    // it encodes.
    const auto across = Decode(a, Put("a.pcx", MakePCX(s, EncodeStream(d, 0))));
    const auto stopped = Decode(b, Put("b.pcx", MakePCX(s, EncodeStream(d, 50))));
    ASSERT_EQ(across.size(), 500u);
    EXPECT_EQ(across, stopped);
    EXPECT_TRUE(a.PCXcompressed());
    s.encoding = 0;
    EXPECT_EQ(Decode(c, Put("c.pcx", MakePCX(s, d))), across);
    // 192 (count 0) writes nothing and takes its value byte along.
    EXPECT_EQ(clsPCX::ExpandRLEPCX(std::vector<uint8_t>{192, 77, 5, 194, 8}.data(), 5, 100),
              (std::vector<uint8_t>{5, 8, 8}));
    // A run never writes past what is wanted.
    EXPECT_EQ(clsPCX::ExpandRLEPCX(std::vector<uint8_t>{255, 1}.data(), 2, 10).size(), 10u);
}

TEST_F(PCXTest, AFailedLoadSaysSoWhileTheOldImageStays) {
    PCXSpec s;
    s.xmax = 1;
    s.bpl = 2;
    clsPCX p;
    ASSERT_TRUE(p.LoadPCX(Put("g.pcx", MakePCX(s, {1, 2}))));
    // One byte too short for a header. The same reader has just loaded a good file, so IsPCX must
    // answer for the latest load and not for the earlier success.
    EXPECT_FALSE(p.LoadPCX(Put("bad.pcx", std::vector<uint8_t>(127, 10))));
    EXPECT_FALSE(p.IsPCX());
    EXPECT_FALSE(p.LoadPCX(dir.File("missing.pcx")));
    EXPECT_FALSE(p.IsPCX());
}

// ---- writing ----

TEST_F(PCXTest, RunsOfTheWorkedValues) {
    // The encoder replaces the vector by its coded form. 200 needs a packet, 191 is the highest
    // value that can stand alone, and the hundred fives split into 63 and 37, giving 255, 5 and
    // 229, 5. The line length is the whole size, so no line end interferes.
    std::vector<uint8_t> d = {200, 191, 7, 7};
    d.insert(d.end(), 100, 5);
    ASSERT_TRUE(clsPCX::EncodeRLEPCX(d, d.size()));
    EXPECT_EQ(d, (std::vector<uint8_t>{193, 200, 191, 194, 7, 255, 5, 229, 5}));
    std::vector<uint8_t> flat(3000, 0);
    ASSERT_TRUE(clsPCX::EncodeRLEPCX(flat, 0));
    // A line length of 0 means no line ends: 3000 zeros take 48 runs of two bytes, 96 in all.
    EXPECT_EQ(flat.size(), size_t(2 * ((3000 + 62) / 63)));
    // Lines of 100: each starts a run of its own (63 + 37, thirty times).
    std::vector<uint8_t> lined(3000, 0);
    ASSERT_TRUE(clsPCX::EncodeRLEPCX(lined, 100));
    std::vector<uint8_t> want;
    for (int i = 0; i < 30; ++i) want.insert(want.end(), {255, 0, 229, 0});
    EXPECT_EQ(lined, want);
    // Runs of 5 and of 200 split by line ends of six bytes; 200 alone at a line end is 193, 200.
    std::vector<uint8_t> split = {7, 7, 7, 7, 7, 5, 5, 5, 5, 5, 5, 200, 200, 9, 9, 9, 9, 9};
    ASSERT_TRUE(clsPCX::EncodeRLEPCX(split, 6));
    EXPECT_EQ(split, (std::vector<uint8_t>{197, 7, 5, 197, 5, 193, 200, 193, 200, 197, 9}));
    std::vector<uint8_t> high(200);
    // Neighbours differ and both values are above 191, so each byte would cost two: 400 against
    // 200. The encoder then returns false and leaves the data at its old size.
    for (size_t i = 0; i < high.size(); ++i) high[i] = uint8_t(192 + i % 2);
    EXPECT_FALSE(clsPCX::EncodeRLEPCX(high, 20));  // doubles: stays plain
    EXPECT_EQ(high.size(), 200u);
}

TEST_F(PCXTest, SmallImagesAreWrittenPlain) {
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 7, 3, [](int x, int) { return x < 3 ? 0x00FF0000u : 0x0000FF00u; }));
    clsPCX p;
    // Asks for compression on purpose. The save writes this picture plain and turns the setting
    // off, so a caller who uses the object again has to set it again.
    p.ToCompress(true);
    const std::string f = dir.File("s.pcx");
    ASSERT_TRUE(p.SavePCX08(f, src.DIBhDC(), 7, 3));
    EXPECT_FALSE(p.ToCompress());
    const auto b = ReadBytes(f);
    // Header, three lines of 8 bytes (7 rounded up to even) and the palette block of 769.
    ASSERT_EQ(b.size(), size_t(128 + 24 + 769));
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[66] | b[67] << 8, 8);
    EXPECT_EQ(b[128 + 24], 12);
    // A palette colour (255, 0, 0) is stored red first.
    bool red = false;
    // Entries start behind the marker byte, at 128 + 24 + 1. The whole table is searched, because
    // the test does not fix which entry the red gets.
    for (int i = 0; i < 256; ++i) red |= b[128 + 25 + 3 * i] == 255 && b[128 + 26 + 3 * i] == 0 && b[128 + 27 + 3 * i] == 0;
    EXPECT_TRUE(red);
    clsPCX r;
    auto px = Decode(r, f);
    ASSERT_EQ(px.size(), 21u);
    EXPECT_EQ(Rgb(px, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(px, 20), 0x00FF00u);
}

TEST_F(PCXTest, HeaderOfBothWriters) {
    clsDIB src;
    // Each row has one grey, so the runs are long, the encoded form is used and the setting stays
    // on in both writers.
    ASSERT_TRUE(MakeDIB(src, 640, 480, [](int, int y) { return uint32_t(y & 3) * 0x404040u; }));
    for (int bits : {24, 8}) {
        clsPCX p;
        p.ToCompress(true);
        const std::string f = dir.File("h.pcx");
        ASSERT_TRUE(bits == 24 ? p.SavePCX24(f, src.DIBhDC(), 640, 480) : p.SavePCX08(f, src.DIBhDC(), 640, 480));
        EXPECT_TRUE(p.ToCompress());
        const auto b = ReadBytes(f);
        ASSERT_GT(b.size(), 128u);
        auto at = [&](int i) { return b[size_t(i)] | b[size_t(i + 1)] << 8; };
        EXPECT_EQ(b[0], 10);
        EXPECT_EQ(b[1], 5);
        EXPECT_EQ(b[2], 1);
        EXPECT_EQ(b[3], 8);
        // The bounds are written from 1 and inclusive, so the maximum equals the width or height.
        EXPECT_EQ(at(4), 1);
        EXPECT_EQ(at(6), 1);
        EXPECT_EQ(at(8), 640);
        EXPECT_EQ(at(10), 480);
        EXPECT_EQ(at(12), 96);
        EXPECT_EQ(at(14), 96);
        // The 48 bytes of the colour map and the byte behind it stay zero, also at 8 bits, where
        // the colours are at the end of the file.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 16, b.begin() + 65), std::vector<uint8_t>(49, 0));
        EXPECT_EQ(b[65], bits == 24 ? 3 : 1);
        EXPECT_EQ(at(66), 640);
        EXPECT_EQ(at(68), bits == 24 ? 0 : 1);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 70, b.begin() + 128), std::vector<uint8_t>(58, 0));
    }
}

TEST_F(PCXTest, UniformImageRunsStopAtPlaneLineEnds) {
    clsDIB src;
    // Runs that went on over line ends would need only 1890 / 63 = 30 packets. Cut at each plane
    // line there are 189 of two bytes, 378 in all, which tells the two apart by size alone.
    ASSERT_TRUE(MakeDIB(src, 10, 63, [](int, int) { return 0x00808080u; }));
    clsPCX p;
    p.ToCompress(true);
    const std::string f = dir.File("u.pcx");
    ASSERT_TRUE(p.SavePCX24(f, src.DIBhDC(), 10, 63));
    // 3 x 63 plane lines of ten bytes 128: one run 202, 128 each, none going on into the next.
    const auto b = ReadBytes(f);
    ASSERT_EQ(b.size(), size_t(128 + 2 * 3 * 63));
    for (size_t i = 128; i < b.size(); i += 2) ASSERT_EQ((std::vector<uint8_t>{b[i], b[i + 1]}), (std::vector<uint8_t>{202, 128}));
}

TEST_F(PCXTest, EncodedFileIsTheRunsOfThePlainOne) {
    // Both widths store lines of 58 bytes, one with a padding byte and one without. Every third
    // row is flat in 200, a value that needs a packet even alone.
    for (int w : {57, 58}) {
        clsDIB src;
        ASSERT_TRUE(MakeDIB(src, w, 33, [](int x, int y) { return y % 3 ? TestPattern(x, y) : 0x00C8C8C8u; }));
        clsPCX p;
        const std::string plain = dir.File("plain.pcx"), rle = dir.File("rle.pcx");
        ASSERT_TRUE(p.SavePCX24(plain, src.DIBhDC(), w, 33));
        p.ToCompress(true);
        ASSERT_TRUE(p.SavePCX24(rle, src.DIBhDC(), w, 33));
        // A save that falls back to plain clears the setting; without this check the two files
        // could be equal for the wrong reason.
        ASSERT_TRUE(p.ToCompress());
        const auto a = ReadBytes(plain), b = ReadBytes(rle);
        std::vector<uint8_t> lines(a.begin() + 128, a.end());
        ASSERT_TRUE(clsPCX::EncodeRLEPCX(lines, size_t(w + (w & 1))));
        EXPECT_EQ(lines, std::vector<uint8_t>(b.begin() + 128, b.end())) << w;
        // Starts at byte 3, since byte 2 holds the encoding and has to differ.
        EXPECT_EQ(std::vector<uint8_t>(a.begin() + 3, a.begin() + 128), std::vector<uint8_t>(b.begin() + 3, b.begin() + 128));
    }
}

TEST_F(PCXTest, AnExistingFileIsReplacedWhole) {
    // The old file is far longer than the new one of 128 + 180 = 308 bytes, so a tail left
    // standing would show in the size.
    const std::string f = Put("old.pcx", std::vector<uint8_t>(50000, 0x77));
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 11, 5, TestPattern));
    clsPCX p;
    ASSERT_TRUE(p.SavePCX24(f, src.DIBhDC(), 11, 5));
    EXPECT_EQ(ReadBytes(f).size(), size_t(128 + 3 * 12 * 5));
    // Only the picture may be left in the folder, with no working file beside it.
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(f).parent_path())) n += e.is_regular_file();
    EXPECT_EQ(n, 1u);
    // The folder does not exist, so the save has to report failure.
    EXPECT_FALSE(p.SavePCX24(dir.File("nodir/x.pcx"), src.DIBhDC(), 11, 5));
}

// ---- against ImageMagick ----

TEST_F(PCXTest, ImageMagickReadsOurFiles) {
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick";
    // An odd width needs a padding byte per plane line and an even one does not.
    for (int w : {133, 134}) {
        const int h = 41;
        clsDIB src;
        ASSERT_TRUE(MakeDIB(src, w, h, TestPattern));
        const auto want = PixelsOf(src);
        for (int bits : {24, 8}) {
            for (bool rle : {false, true}) {
                clsPCX p;
                p.ToCompress(rle);
                const std::string f = dir.File("ours.pcx");
                ASSERT_TRUE(bits == 24 ? p.SavePCX24(f, src.DIBhDC(), w, h) : p.SavePCX08(f, src.DIBhDC(), w, h));
                const auto im = MagickPixels(f, dir.File("im.rgba"), w, h);
                ASSERT_EQ(im.size(), want.size()) << bits << rle;
                clsPCX r;
                EXPECT_EQ(RgbDiff(im, Decode(r, f)), 0u) << w << " " << bits << " " << rle;
                // At 8 bits the colours may be reduced, so there ImageMagick is compared only with
                // our own reader; at 24 bits the source has to come back exactly.
                if (bits == 24) {
                    EXPECT_EQ(RgbDiff(im, want), 0u) << w << " " << rle;
                }
            }
        }
    }
}

// Expands lines of lineLen bytes one at a time, as readers that decode line by line do; false when
// a packet runs past the end of its line or the data ends before the last line.
bool ExpandLineByLine(const std::vector<uint8_t>& enc, size_t lineLen, size_t lines, std::vector<uint8_t>& out,
                      std::string& why) {
    size_t i = 0;
    out.clear();
    for (size_t y = 0; y < lines; ++y) {
        // left counts the bytes still owed to this line. With lineLen 6, the packet 197, 7 leaves
        // 1; a following 194, 5 would bring 2 and is refused.
        for (size_t left = lineLen; left > 0;) {
            // The comma operator stores the reason and then returns false. out keeps what was
            // expanded up to that point.
            if (i >= enc.size()) return why = "data ends in line " + std::to_string(y), false;
            size_t k = 1;
            uint8_t v = enc[i++];
            if (v >= 192) {
                if (i >= enc.size()) return why = "packet cut in line " + std::to_string(y), false;
                // A count of 0 appends nothing and leaves left as it is, but i has moved on by two
                // bytes, so the loop still ends.
                k = v - 192u;
                v = enc[i++];
            }
            if (k > left) return why = "packet crosses the end of line " + std::to_string(y), false;
            out.insert(out.end(), k, v);
            left -= k;
        }
    }
    // The data must end exactly with the last line, so the caller has to strip the header and the
    // palette first.
    if (i != enc.size()) return why = std::to_string(enc.size() - i) + " bytes after the last line", false;
    return true;
}

// A drawing on white in few colours: flat rows whose runs meet at line ends, boxes, a diagonal
// and a noisy patch.
uint32_t Drawing(int x, int y) {
    // The first match wins, so the diagonal is drawn over the boxes.
    if (x == y || x == y + 1) return 0x00000000u;
    if (x >= 100 && x < 300 && y >= 50 && y < 150) return 0x00FF0000u;
    if (x >= 400 && x < 600 && y >= 300 && y < 420) return (x / 8 + y / 8) % 2 ? 0x000000FFu : 0x0000FF00u;
    // The mask leaves two bits per channel, at most 64 colours. The whole drawing stays well below
    // 256, so an 8-bit file can be compared with the source exactly.
    if (x >= 20 && x < 60 && y >= 400 && y < 440) return TestPattern(x, y) & 0x00C0C0C0u;
    return 0x00FFFFFFu;
}

// Pillow's decode of a file as 0xFFRRGGBB, top row first; empty when it refuses the file.
std::vector<uint32_t> PillowPixels(const TempDir& dir, const std::string& path, int w, int h) {
    const std::string script = dir.File("pil.py"), out = dir.File("pil.rgb");
    WriteBytes(script, [] {
        const std::string s = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                              "open(sys.argv[2], 'wb').write(im.convert('RGB').tobytes())\n";
        return std::vector<uint8_t>(s.begin(), s.end());
    }());
    // Removes the result of an earlier call, so that a script that fails cannot pass off old
    // pixels as its own.
    std::filesystem::remove(out);
    if (RunTool({"/usr/bin/python3", script, path, out}) != 0) return {};
    const std::vector<uint8_t> b = ReadBytes(out);
    // Three bytes per pixel without padding; any other length means a picture of another size and
    // counts as refused.
    if (b.size() != size_t(w) * size_t(h) * 3) return {};
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(b[3 * i]) << 16 | uint32_t(b[3 * i + 1]) << 8 | b[3 * i + 2];
    return px;
}

bool HavePillow() {
    // Being static, the probe runs once however many tests ask. It imports the PCX plugin itself
    // and not just the package.
    static const bool have = RunTool({"/usr/bin/python3", "-c", "import PIL.PcxImagePlugin"}) == 0;
    return have;
}

// Both writers, plain and encoded, at odd and even widths: every plane line of an encoded file
// expands on its own to the plain file's line, and the lines are the whole data.
TEST_F(PCXTest, NoPacketCrossesALineEnd) {
    struct Case { int w, h; uint32_t (*f)(int, int); };
    // The flat cases tempt a run over the line end: ten equal bytes a line, or 302 that need four
    // packets of 63 and one of 50. 133 and 134 bring the padded and the unpadded line.
    for (const Case c : {Case{640, 480, Drawing}, Case{133, 41, TestPattern}, Case{134, 41, TestPattern},
                         Case{10, 63, [](int, int) { return 0x00808080u; }}, Case{301, 7, [](int, int) { return 0u; }}}) {
        clsDIB src;
        ASSERT_TRUE(MakeDIB(src, c.w, c.h, c.f));
        for (int bits : {24, 8}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(bits));
            clsPCX p;
            const std::string plain = dir.File("plain.pcx"), rle = dir.File("rle.pcx");
            auto save = [&](const std::string& f) {
                return bits == 24 ? p.SavePCX24(f, src.DIBhDC(), c.w, c.h) : p.SavePCX08(f, src.DIBhDC(), c.w, c.h);
            };
            // Set before each save, since the object is used again and a save may have changed the
            // setting.
            p.ToCompress(false);
            ASSERT_TRUE(save(plain));
            p.ToCompress(true);
            ASSERT_TRUE(save(rle));
            ASSERT_TRUE(p.ToCompress());
            const auto a = ReadBytes(plain), b = ReadBytes(rle);
            ASSERT_EQ(b[2], 1);
            // What surrounds the lines: the 769-byte palette block only at 8 bits, three plane
            // lines per row only at 24 bits, and lines made even by padding.
            const size_t tail = bits == 8 ? 769 : 0, planes = bits == 24 ? 3 : 1, lineLen = size_t(c.w + (c.w & 1));
            ASSERT_GT(b.size(), 128 + tail);
            const std::vector<uint8_t> enc(b.begin() + 128, b.end() - long(tail));
            std::vector<uint8_t> lines;
            std::string why;
            EXPECT_TRUE(ExpandLineByLine(enc, lineLen, planes * size_t(c.h), lines, why)) << why;
            // Compared as one truth value, so that a mismatch does not print hundreds of thousands
            // of bytes.
            EXPECT_TRUE(lines == std::vector<uint8_t>(a.begin() + 128, a.end() - long(tail)));
            // The palette block is not encoded and must be the same in both files; at 24 bits both
            // ranges are empty.
            EXPECT_EQ(std::vector<uint8_t>(a.end() - long(tail), a.end()), std::vector<uint8_t>(b.end() - long(tail), b.end()));
        }
    }
}

// Pillow expands every file as run-length coded, line by line (it takes no plain files).
TEST_F(PCXTest, PillowReadsOurEncodedFiles) {
    if (!HavePillow()) GTEST_SKIP() << "no Pillow (python3-pil)";
    struct Case { int w, h; uint32_t (*f)(int, int); };
    for (const Case c : {Case{640, 480, Drawing}, Case{133, 41, TestPattern}, Case{134, 41, TestPattern}}) {
        clsDIB src;
        ASSERT_TRUE(MakeDIB(src, c.w, c.h, c.f));
        const auto want = PixelsOf(src);
        for (int bits : {24, 8}) {
            SCOPED_TRACE(std::to_string(c.w) + " at " + std::to_string(bits));
            clsPCX p;
            p.ToCompress(true);
            const std::string f = dir.File("ours.pcx");
            ASSERT_TRUE(bits == 24 ? p.SavePCX24(f, src.DIBhDC(), c.w, c.h) : p.SavePCX08(f, src.DIBhDC(), c.w, c.h));
            // Had the save fallen back to plain data, Pillow would expand bytes that are not
            // packets.
            ASSERT_TRUE(p.ToCompress());
            const auto pil = PillowPixels(dir, f, c.w, c.h);
            ASSERT_EQ(pil.size(), want.size()) << "Pillow refused the file";
            clsPCX r;
            EXPECT_EQ(RgbDiff(pil, Decode(r, f)), 0u);
            // The 8-bit file is held against the source only for Drawing, whose few colours fit
            // the palette.
            if (bits == 24 || c.f == Drawing) {
                EXPECT_EQ(RgbDiff(pil, want), 0u);
            }
        }
    }
}

TEST_F(PCXTest, WeReadImageMagickFilesAndImageMagickReadsOurFixtures) {
    if (!HaveMagick()) GTEST_SKIP() << "no ImageMagick";
    const int w = 37, h = 13;  // an odd width: lines of an odd bytes-per-line
    const std::string png = dir.File("src.png");
    ASSERT_EQ(RunTool({"convert", "-size", "37x13", "plasma:fractal", "-seed", "3", png}), 0);
    // Each entry is a label and the convert options that lead to one layout; all are made from the
    // same PNG.
    std::vector<std::pair<std::string, std::vector<std::string>>> made = {
        {"24-bit", {"-type", "TrueColor"}},
        {"256 colours", {"-colors", "200", "-type", "Palette"}},
        {"16 colours", {"-colors", "16", "-type", "Palette"}},
    };
    std::vector<std::string> files;
    for (auto& m : made) {
        const std::string f = dir.File("im_" + std::to_string(files.size()) + ".pcx");
        std::vector<std::string> argv = {"convert", png};
        argv.insert(argv.end(), m.second.begin(), m.second.end());
        argv.push_back(f);
        ASSERT_EQ(RunTool(argv), 0) << m.first;
        files.push_back(f);
    }
    // Monochrome and planar 16-colour files, which this ImageMagick does not write: made here.
    PCXSpec mono;
    mono.bits = 1;
    mono.xmax = w - 1;
    mono.ymax = h - 1;
    // 37 pixels take 5 bytes, made even by a sixth. Lines therefore carry bits beyond the picture,
    // which the reader has to ignore.
    mono.bpl = 6;
    mono.colorMap = {0, 0, 0, 255, 255, 255};
    mono.encoding = 1;
    std::vector<uint8_t> md(size_t(h) * 6);
    for (size_t i = 0; i < md.size(); ++i) md[i] = uint8_t(i * 37 + 11);
    // EncodeStream with 0 lets runs cross line ends, so both readers also meet that form here.
    files.push_back(Put("mono.pcx", MakePCX(mono, EncodeStream(md, 0))));
    PCXSpec p16;
    p16.bits = 1;
    p16.planes = 4;
    p16.xmax = w - 1;
    p16.ymax = h - 1;
    p16.bpl = 6;
    p16.colorMap = SixteenColours();
    p16.encoding = 1;
    files.push_back(Put("p16.pcx", MakePCX(p16, EncodeStream(Planar16(w, h, 6), 0))));
    for (const std::string& f : files) {
        clsPCX p;
        const auto ours = Decode(p, f);
        ASSERT_EQ(ours.size(), size_t(w * h)) << f;
        const auto im = MagickPixels(f, dir.File("im.rgba"), w, h);
        ASSERT_EQ(im.size(), ours.size()) << f;
        if (p.BPP() == 1) {
            // This ImageMagick shows monochrome bit 0 as white whatever the file says; the
            // format (and our reader) has 0 black. The lines must match up to that polarity.
            std::vector<uint32_t> inverted(im);
            // Flips the three colour channels and leaves the top byte alone.
            for (auto& v : inverted) v ^= 0xFFFFFFu;
            EXPECT_EQ(RgbDiff(inverted, ours), 0u) << f;
        } else {
            EXPECT_EQ(RgbDiff(im, ours), 0u) << f << " bpp " << p.BPP();
        }
    }
}

// ---- hostile files ----

TEST_F(PCXTest, EveryTruncationFailsCleanly) {
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 21, 9, TestPattern));
    // The low bit of kind selects the 8-bit writer, and the first two kinds ask for compression,
    // so four combinations are covered.
    for (int kind = 0; kind < 4; ++kind) {
        clsPCX p;
        p.ToCompress(kind < 2);
        const std::string f = dir.File("whole.pcx");
        ASSERT_TRUE(kind % 2 ? p.SavePCX08(f, src.DIBhDC(), 21, 9) : p.SavePCX24(f, src.DIBhDC(), 21, 9));
        const auto whole = ReadBytes(f);
        const size_t palette = kind % 2 ? 769 : 0;
        // n stops one short of the full size, so each file tried lacks at least its last byte.
        for (size_t n = 0; n < whole.size(); ++n) {
            clsPCX r;
            const bool ok = r.LoadPCX(Put("cut.pcx", std::vector<uint8_t>(whole.begin(), whole.begin() + n)));
            // The return value and IsPCX must tell the same story at every length. A 24-bit file
            // fails at each cut; an 8-bit file still loads for the last 769 lengths, where only
            // palette bytes are gone.
            EXPECT_EQ(ok, r.IsPCX());
            // With the palette cut off, the lines still read (in greys).
            if (n + palette < whole.size()) EXPECT_FALSE(ok) << kind << " " << n;
            else EXPECT_TRUE(ok) << kind << " " << n;
        }
    }
}

TEST_F(PCXTest, RandomDamageNeverCrashes) {
    clsDIB src;
    ASSERT_TRUE(MakeDIB(src, 29, 19, TestPattern));
    // Three starting points: encoded 24-bit, encoded 8-bit and plain planar 16-colour.
    std::vector<std::vector<uint8_t>> seeds;
    for (int kind = 0; kind < 2; ++kind) {
        clsPCX p;
        p.ToCompress(true);
        const std::string f = dir.File("seed.pcx");
        ASSERT_TRUE(kind ? p.SavePCX08(f, src.DIBhDC(), 29, 19) : p.SavePCX24(f, src.DIBhDC(), 29, 19));
        seeds.push_back(ReadBytes(f));
    }
    PCXSpec p16;
    p16.bits = 1;
    p16.planes = 4;
    p16.xmax = 28;
    p16.ymax = 18;
    p16.bpl = 4;
    seeds.push_back(MakePCX(p16, Planar16(29, 19, 4)));
    // A fixed seed, and results taken with % directly from the generator, give the same files on
    // each run, so a failure can be repeated by its number.
    std::mt19937 rng(99);
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> f = seeds[size_t(i) % seeds.size()];
        const int hits = 1 + int(rng() % 6);
        for (int k = 0; k < hits; ++k) {
            // Offsets of the version, encoding, depth, bounds, planes and line length. About half
            // the hits go there, because a random place would mostly fall into pixel data. The 12
            // below has to match the length of this list.
            static const int fields[] = {1, 2, 3, 4, 6, 8, 9, 10, 11, 65, 66, 67};
            const size_t at = (rng() & 1) ? size_t(fields[rng() % 12]) : rng() % f.size();
            f[at] = uint8_t(rng());
        }
        // One file in four is also cut, possibly down to nothing.
        if (rng() % 4 == 0) f.resize(rng() % f.size());
        clsPCX r;
        const bool ok = r.LoadPCX(Put("dmg.pcx", f));
        loaded += ok;
        // A file that still loads is drawn as well, at the size it claims, so that a wrong size or
        // line length is put to use and not just stored.
        if (ok) {
            clsDIB d;
            ASSERT_TRUE(d.CreateBlankDIB(r.PCXWidth(), r.PCXHeight(), 32, 0xFFFFFF));
            r.DrawPCX(d.DIBhDC());
        }
    }
    // If nothing loaded, the drawing above would not have been tried at all.
    EXPECT_GT(loaded, 0);
}

TEST_F(PCXTest, AbsurdSizesAreRefusedBeforeAllocating) {
    struct Case { int xmax, ymax, bits, planes, bpl, enc; };
    // The headers promise far more than the four data bytes can give, at most 2 * 63 = 126 when
    // expanded. The first declares 763 rows of 3 * 32760 bytes, about 75 million; the third has a
    // modest picture of 5000 x 5000 but plane lines of 32767 bytes, about 655 million in all.
    for (const Case c : {Case{32759, 762, 8, 3, 32760, 1}, Case{32759, 32759, 8, 1, 32760, 0},
                         Case{4999, 4999, 1, 4, 0x7FFF, 1}, Case{5000, 5000, 8, 3, 5001, 0}}) {
        PCXSpec s;
        s.xmax = c.xmax;
        s.ymax = c.ymax;
        s.bits = uint8_t(c.bits);
        s.planes = uint8_t(c.planes);
        s.bpl = c.bpl;
        s.encoding = uint8_t(c.enc);
        clsPCX p;
        EXPECT_FALSE(p.LoadPCX(Put("big.pcx", MakePCX(s, {255, 1, 255, 2})))) << c.xmax;
    }
}

}  // namespace

}  // namespace test_pcx
