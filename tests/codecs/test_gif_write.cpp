// The GIF writers and the LZW encoder, checked byte by byte on small cases and against giflib as
// the independent reader (and writer of the documents that are saved again).
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/imaging/imaging.h"
#include "tests/codecs/gif_fixture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace test_gif_write {

namespace {

namespace fs = std::filesystem;
// giflib's GIF_OK macro hides our reader's result of the same name.
constexpr int32_t kLoaded = 0;
using giffx::Bytes;
using giffx::ReadFile;
using giffx::RGB;
using giffx::WriteFile;

// The function-local static makes the directory once, on the first call, and every test here then
// shares it. File names must therefore stay distinct wherever one test still needs a file another
// could overwrite. WorkPath adds no separator, so the string is expected to end in one.
const std::string& WorkDir() {
    static const std::string dir = testutil::MakeWorkDir("gifwrite");
    return dir;
}
std::string WorkPath(const std::string& name) { return WorkDir() + name; }

using giffx::Pattern;

// The same seed gives the same table on every platform, because mt19937 output is fixed by the
// standard and the braces evaluate red, green and blue in that order. Nothing prevents two entries
// from being equal, so a test that searches by colour has to plant its own values.
std::vector<RGB> Colours(int n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<RGB> t(static_cast<size_t>(n));
    for (auto& c : t) c = RGB{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    return t;
}

using giffx::InterlaceRows;
using giffx::MakeMap;
using giffx::WriteWithGiflib;

// ---------- giflib as writer and reader ----------

using Frame = giffx::GLFrame;
using Anim = giffx::GLAnim;

using giffx::ReadWithGiflib;

// Compares what giflib read back with the description the document was built from. The version
// string is left out, so tests that care about it check it themselves.
void ExpectSameAnim(const Anim& want, const Anim& got) {
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    EXPECT_EQ(got.bg, want.bg);
    EXPECT_TRUE(got.global == want.global);
    EXPECT_EQ(got.loops, want.loops);
    EXPECT_EQ(got.comment, want.comment);
    // A fatal check, because the loop below indexes got.frames by the length of want.frames.
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (size_t n = 0; n < want.frames.size(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        const Frame &a = want.frames[n], &b = got.frames[n];
        EXPECT_EQ(b.w, a.w);
        EXPECT_EQ(b.h, a.h);
        EXPECT_EQ(b.left, a.left);
        EXPECT_EQ(b.top, a.top);
        // Frames of four rows or fewer are written plain even when interlacing was asked for, so
        // the expectation is adjusted: 4 rows give false and 5 rows keep the requested flag.
        EXPECT_EQ(b.interlace, a.interlace && a.h > 4);
        EXPECT_TRUE(b.px == a.px);
        EXPECT_TRUE(b.local == a.local);
        EXPECT_EQ(b.disposal, a.disposal);
        EXPECT_EQ(b.delay, a.delay);
        EXPECT_EQ(b.userInput, a.userInput);
        EXPECT_EQ(b.transparent, a.transparent);
    }
}

// ---------- the raw block structure of a file ----------

struct RawImage {
    // Flag byte of the image descriptor: 0x80 marks a local table, 0x40 marks interlacing, and the
    // low three bits hold the table exponent minus one.
    uint8_t packed = 0;
    int minCodeSize = -1;
    // Sub-block lengths in file order, without the closing zero. They are kept apart from the
    // joined data so that tests can check how the encoder cuts its output.
    std::vector<int> blockSizes;
    Bytes data;
};
struct RawExt {
    uint8_t label = 0;
    std::vector<Bytes> blocks;
};
// Holds the block layout without decoding any pixels, so tests can check bytes that a GIF reader
// would normalise or hide.
struct RawFile {
    // Becomes true only when the walk reaches the trailer and the trailer is the last byte. After
    // any early return the other fields hold whatever was read up to that point.
    bool ok = false;
    std::string version;
    uint8_t screenPacked = 0;
    Bytes globalTable;
    std::vector<RawExt> exts;   // in file order
    std::vector<RawImage> images;
    std::vector<char> order;    // 'E' extension, 'I' image
};

// Walks the file block by block with one cursor, using neither giflib nor clsGIF, so a mistake
// common to a writer and its reader would still show. Every truncation returns with ok false, so
// callers must check ok before indexing into the lists.
RawFile ParseRaw(const Bytes& s) {
    RawFile r;
    // Thirteen bytes are the six of the signature and version plus the seven of the logical screen
    // descriptor.
    if (s.size() < 13) return r;
    r.version.assign(s.begin() + 3, s.begin() + 6);
    r.screenPacked = s[10];
    size_t pos = 13;
    if (r.screenPacked & 0x80) {
        // The table has 2^(bits+1) entries of three bytes. For 0xA2 the low bits are 2, giving 3
        // << 3 = 24 bytes; for 0xF7 they are 7, giving 768.
        size_t n = size_t(3) << ((r.screenPacked & 7) + 1);
        if (pos + n > s.size()) return r;
        r.globalTable.assign(s.begin() + long(pos), s.begin() + long(pos + n));
        pos += n;
    }
    // Reads length-prefixed sub-blocks up to the zero-length terminator and moves the shared
    // cursor past them. It returns false if the file ends inside the chain. Extensions pass null
    // for sizes and data because they need just the separate blocks.
    auto chain = [&](std::vector<Bytes>& blocks, std::vector<int>* sizes, Bytes* data) {
        for (;;) {
            if (pos >= s.size()) return false;
            size_t n = s[pos++];
            if (n == 0) return true;
            if (pos + n > s.size()) return false;
            Bytes b(s.begin() + long(pos), s.begin() + long(pos + n));
            if (sizes) sizes->push_back(int(n));
            if (data) data->insert(data->end(), b.begin(), b.end());
            blocks.push_back(std::move(b));
            pos += n;
        }
    };
    while (pos < s.size()) {
        uint8_t intro = s[pos++];
        if (intro == 0x3B) {
            // Bytes after the trailer count as an error, so a writer that leaves old data at the
            // end of a file is caught.
            r.ok = pos == s.size();
            return r;
        }
        if (intro == 0x21) {
            if (pos >= s.size()) return r;
            RawExt e;
            e.label = s[pos++];
            if (!chain(e.blocks, nullptr, nullptr)) return r;
            r.exts.push_back(std::move(e));
            r.order.push_back('E');
        } else if (intro == 0x2C) {
            // The introducer is already consumed, so ten bytes are still needed: nine of the
            // descriptor, whose last one is the flag byte at offset 8, and one for the minimum
            // code size.
            if (pos + 10 > s.size()) return r;
            RawImage im;
            im.packed = s[pos + 8];
            pos += 9;
            // A local table is skipped without being stored. If its length runs past the end of
            // the file, the bounds check that follows stops the walk.
            if (im.packed & 0x80) pos += size_t(3) << ((im.packed & 7) + 1);
            if (pos >= s.size()) return r;
            im.minCodeSize = s[pos++];
            std::vector<Bytes> blocks;
            if (!chain(blocks, &im.blockSizes, &im.data)) return r;
            r.images.push_back(std::move(im));
            r.order.push_back('I');
        } else {
            // Any other introducer means the cursor is out of step with the block structure, so
            // the walk gives up with ok still false.
            return r;
        }
    }
    return r;
}

// The codes of an image's data as a decoder reads them (widths by the decoder's table).
std::vector<int> ReadCodes(const Bytes& data, int minCodeSize, std::vector<int>* widths = nullptr) {
    std::vector<int> codes;
    // For code size 2 the pixels are codes 0 to 3, clear is 4, end is 5, the first free string is
    // 6 and codes start three bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1;
    int width = minCodeSize + 1, next = clear + 2;
    bool afterClear = true;
    uint32_t acc = 0;
    int held = 0;
    size_t pos = 0;
    for (;;) {
        while (held < width && pos < data.size()) {
            // Codes are packed from the least significant bit up, so each new byte goes above the
            // bits still held. At most 11 bits are waiting when a byte is added, so 32 bits are
            // ample.
            acc |= uint32_t(data[pos++]) << held;
            held += 8;
        }
        // The data ran out in the middle of a code. The list then lacks the end code, which the
        // tests notice by looking at its last element.
        if (held < width) break;
        int code = int(acc & ((1u << width) - 1));
        acc >>= width;
        held -= width;
        codes.push_back(code);
        if (widths) widths->push_back(width);
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            afterClear = true;
            continue;
        }
        if (code == end) break;
        // The first code after a clear has no predecessor and so adds no string; each later code
        // adds one until the table holds 4096. The width grows as soon as the next free code needs
        // another bit. With code size 2, reading 6 makes next 7, reading 7 makes it 8, and the
        // following code is read with four bits. At 12 bits the width stays put until a clear.
        if (!afterClear && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        afterClear = false;
    }
    return codes;
}

// A document as giflib wrote it and our reader read it.
bool LoadDoc(clsGIF& g, const Anim& a, const std::string& name) {
    std::string path = WorkPath(name);
    // False means giflib could not write the source file. A load failure is reported below with
    // its result code, and the return value lets the caller stop with ASSERT_TRUE.
    if (!WriteWithGiflib(path, a)) return false;
    int32_t r = g.LoadFromGIFFile(path);
    EXPECT_EQ(r, kLoaded);
    return r == kLoaded;
}

// Only size and pixels are set. The local table stays empty, which the tests take to mean the
// global table, so a caller that wants other features sets them afterwards.
Frame MakeFrame(int w, int h, int colours, uint32_t seed) {
    Frame f;
    f.w = w;
    f.h = h;
    f.px = Pattern(w, h, colours, seed);
    return f;
}

// Frame n's pixels as our document holds them.
using giffx::FramePixels;

// An 8-bit top-down bitmap holding px (the creation flag true stores the top row first).
void MakeDIB8(clsDIB& d, int w, int h, const Bytes& px) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 8, 0xFFFFFF, true));
    // A negative height marks a top-down bitmap. The copy below relies on it, because it puts
    // picture row y in scanline y.
    ASSERT_LT(d.DIBHeader().biHeight, 0);
    // Rows are copied one by one because scanlines are padded to four bytes: a 37-pixel row
    // occupies 40 bytes in the bitmap but 37 in px.
    for (int y = 0; y < h; ++y)
        std::memcpy(d.DIBBitsPtr() + size_t(y) * d.BytesPerScanline(), px.data() + size_t(y) * w, size_t(w));
}

void MakePal(clsPal& p, const std::vector<RGB>& t) {
    p.CreateBlankPalette(int(t.size()));
    // The setters take a byte index, so going past 255 would wrap round and overwrite the first
    // entries.
    for (size_t i = 0; i < t.size() && i < 256; ++i) {
        p.rgbR(uint8_t(i), t[i].r);
        p.rgbG(uint8_t(i), t[i].g);
        p.rgbB(uint8_t(i), t[i].b);
    }
}

// Six frames that between them use each disposal method, local and global tables, interlacing,
// transparency, user input, offsets and differing delays. The largest is 55 by 34 at (15, 5), so
// all of them fit the 100 by 80 screen.
Anim Animation() {
    Anim a;
    a.w = 100;
    a.h = 80;
    a.bg = 3;
    a.global = Colours(32, 1);
    a.loops = 7;
    a.comment = "made for a test";
    const int disposals[4] = {0, 1, 2, 3};
    for (int n = 0; n < 6; ++n) {
        // Odd frames have no local table and draw on the 32 global colours. Even frames ask for 16
        // colours, which the smallest local table can hold.
        Frame f = MakeFrame(20 + n * 7, 9 + n * 5, n % 2 ? 32 : 16, uint32_t(n + 10));
        f.left = n * 3;
        f.top = n;
        f.delay = 5 + n;
        f.disposal = disposals[n % 4];
        f.interlace = n % 3 == 1;
        f.userInput = n == 4;
        // Frames 0, 2 and 4 get tables of 16, 32 and 64 entries, so one file holds several table
        // sizes and code sizes.
        if (n % 2 == 0) f.local = Colours(16 << (n / 2), uint32_t(100 + n));
        // Frame 2 uses index 7 with a local table and frame 3 uses index 8 with the global one, so
        // transparency is covered for both kinds of table.
        if (n == 2 || n == 3) f.transparent = 5 + n;
        a.frames.push_back(std::move(f));
    }
    a.frames[0].h = 4;  // the test asks for interlace on it after loading: four rows stay plain
    // The pixel vector must shrink with the height: 20 pixels by 4 rows leaves 80 bytes.
    a.frames[0].px.resize(size_t(a.frames[0].w) * 4);
    return a;
}

}  // namespace

// ---------- Save: worked values ----------

TEST(GifSave, EmptyDocumentIs87aWithGlobalTable) {
    clsGIF g;
    g.ClearUp();
    g.GlobalPaletteExists(true);
    // Five entries do not fill a power of two, so the file gets the next size up, eight.
    g.GlobalPaletteEntries(5);
    g.BgdChangeSize(10, 20);
    // All eight slots receive colours although the count is five. This way the check below can
    // tell padding with black from writing out whatever the slots hold.
    for (int i = 0; i < 8; ++i) g.GlobalPaletteR_G_B_Change(i, int16_t(10 + i), int16_t(20 + i), int16_t(30 + i));
    std::string path = WorkPath("empty.gif");
    ASSERT_TRUE(g.Save(path));
    Bytes b = ReadFile(path);
    // Six bytes of signature, seven of screen descriptor, eight entries of three bytes, and the
    // trailer.
    ASSERT_EQ(b.size(), size_t(6 + 7 + 24 + 1));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    EXPECT_EQ(b[6], 10);
    EXPECT_EQ(b[8], 20);
    // 0x80 says a global table follows, 0x20 is the colour resolution field holding 2, and the low
    // bits 2 mean 2^3 = 8 entries.
    EXPECT_EQ(b[10], 0xA2);
    // The document itself reports the byte that was saved.
    EXPECT_EQ(g.ScreenFlags(), 0xA2);
    for (int i = 0; i < 8; ++i) {
        uint8_t want = i < 5 ? 1 : 0;
        EXPECT_EQ(b[13 + 3 * i], want * (10 + i));
        EXPECT_EQ(b[14 + 3 * i], want * (20 + i));
        EXPECT_EQ(b[15 + 3 * i], want * (30 + i));
    }
    EXPECT_EQ(b.back(), 0x3B);

    g.GlobalPaletteEntries(256);
    ASSERT_TRUE(g.Save(path));
    // With 256 entries both three-bit fields are 7: 0x80 + 0x70 + 0x07. Setting the sorted flag
    // then adds 0x08, which gives the 0xFF below.
    EXPECT_EQ(ReadFile(path)[10], 0xF7);
    g.GlobalPaletteSorted(true);
    ASSERT_TRUE(g.Save(path));
    EXPECT_EQ(ReadFile(path)[10], 0xFF);
    g.GlobalPaletteExists(false);
    ASSERT_TRUE(g.Save(path));
    // Without a global table the whole flag byte is zero, although the sorted flag and the entry
    // count are still set in the document. The file is then just the header, the screen descriptor
    // and the trailer.
    EXPECT_EQ(ReadFile(path), (Bytes{'G', 'I', 'F', '8', '7', 'a', 10, 0, 20, 0, 0, 0, 0, 0x3B}));
    // a comment alone makes it 89a
    ASSERT_TRUE(g.Save(path, 0, "x"));
    EXPECT_EQ(ReadFile(path), (Bytes{'G', 'I', 'F', '8', '9', 'a', 10, 0, 20, 0, 0, 0, 0, 0x21, 0xFE, 1, 'x', 0, 0x3B}));
}

TEST(GifSave, PackedBytesCodeSizesAndBlockOrder) {
    Anim a;
    a.w = a.h = 40;
    a.global = Colours(256, 2);
    // A loop count of zero is not the same as having no loop block. The block must be written with
    // count zero, as checked below.
    a.loops = 0;
    Frame f1 = MakeFrame(30, 20, 200, 1);
    f1.interlace = true;
    Frame f2 = MakeFrame(12, 12, 2, 2);
    f2.local = Colours(2, 3);
    f2.disposal = 3;
    f2.userInput = true;
    f2.transparent = 1;
    a.frames = {f1, f2};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "packed_src.gif"));
    std::string path = WorkPath("packed.gif");
    ASSERT_TRUE(g.Save(path, 0, "hello"));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.version, "89a");
    EXPECT_EQ(r.screenPacked, 0xF7);
    // The order is loop block, comment, then a control block directly before each of the two
    // images.
    EXPECT_EQ(std::string(r.order.begin(), r.order.end()), "EEEIEI");
    ASSERT_EQ(r.exts.size(), 4u);
    EXPECT_EQ(r.exts[0].label, 0xFF);
    // Block 0 carries the application identifier. Block 1 is the sub-block id 1 followed by the
    // loop count, low byte first.
    EXPECT_EQ(r.exts[0].blocks[1], (Bytes{1, 0, 0}));
    EXPECT_EQ(r.exts[1].label, 0xFE);
    EXPECT_EQ(r.exts[2].label, 0xF9);
    EXPECT_EQ(r.exts[2].blocks[0], (Bytes{0x00, 0, 0, 0}));
    // 0x0F combines disposal 3 shifted left by two (0x0C), user input (0x02) and transparency in
    // use (0x01). The delay takes the next two bytes and the last byte is the transparent index.
    EXPECT_EQ(r.exts[3].blocks[0], (Bytes{0x0F, 0, 0, 1}));
    ASSERT_EQ(r.images.size(), 2u);
    // The frame has no local table, so 0x40 is the interlace flag and the low bits 7 repeat the
    // size of the 256-entry global table.
    EXPECT_EQ(r.images[0].packed, 0x47);
    EXPECT_EQ(r.images[0].minCodeSize, 8);
    // A two-entry local table gives size bits 0 and leaves just the 0x80 flag. The code size is
    // still 2, the smallest the encoder writes.
    EXPECT_EQ(r.images[1].packed, 0x80);
    EXPECT_EQ(r.images[1].minCodeSize, 2);

    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    // The source had no comment. The one in the file came from the argument to Save, so the
    // expectation is changed to match.
    a.comment = "hello";
    ExpectSameAnim(a, back);
}

TEST(GifSave, ControlIndexIsZeroWithoutTransparency) {
    Anim a;
    a.w = a.h = 16;
    a.global = Colours(64, 4);
    a.frames = {MakeFrame(16, 16, 64, 5)};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "ctl_src.gif"));
    g.FrameTransparentColorIndex(1, 9);  // held but not in use
    std::string path = WorkPath("ctl.gif");
    ASSERT_TRUE(g.Save(path));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.exts.size(), 2u);
    // The stored index 9 must not reach the file while transparency is off, so the last byte is
    // zero as well.
    EXPECT_EQ(r.exts[1].blocks[0], (Bytes{0, 0, 0, 0}));
    // 64 entries are 2^6, so both size fields hold 5: 0x80 + 0x50 + 0x05. The image repeats the 5
    // and its code size is the exponent itself, 6.
    EXPECT_EQ(r.screenPacked, 0xD5);  // 64 entries
    EXPECT_EQ(r.images[0].packed, 0x05);
    EXPECT_EQ(r.images[0].minCodeSize, 6);
}

TEST(GifSave, EveryFeatureReadByGiflibAndByUs) {
    Anim a = Animation();
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "all_src.gif"));
    // Frame 1 has four rows, so Save has to ignore this request. The description in a still says
    // not interlaced, and ExpectSameAnim compares against that.
    g.FrameInterlaced(1, true);
    std::string path = WorkPath("all.gif");
    // The document's own comment is passed explicitly, because the comment in the file comes from
    // this argument.
    ASSERT_TRUE(g.Save(path, 0, g.CommentText()));
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_EQ(back.version, "89a");
    ExpectSameAnim(a, back);

    clsGIF h;
    ASSERT_EQ(h.LoadFromGIFFile(path), kLoaded);
    ASSERT_EQ(h.FramesCount(), 6);
    EXPECT_EQ(h.NetscapeLoops(), 7);
    EXPECT_EQ(h.CommentText(), a.comment);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // The document counts frames from 1 and the vector from 0.
        EXPECT_TRUE(FramePixels(h, n) == a.frames[size_t(n - 1)].px);
        EXPECT_EQ(h.FrameDisposalMethod(n), g.FrameDisposalMethod(n));
        EXPECT_EQ(h.FrameTransparentColorIndex(n), g.FrameTransparentColorIndex(n));
        EXPECT_EQ(h.LocalPaletteUsed(n), g.LocalPaletteUsed(n));
        for (int i = 0; i < h.LocalPaletteEntries(n); ++i) EXPECT_EQ(h.LocalPaletteColor(n, i), g.LocalPaletteColor(n, i));
    }
    // Saved again, the file is the same byte for byte.
    std::string again = WorkPath("all2.gif");
    // Equal bytes show that loading keeps everything Save writes and that Save gives the same
    // output for the same document.
    ASSERT_TRUE(h.Save(again, 0, h.CommentText()));
    EXPECT_TRUE(ReadFile(again) == ReadFile(path));
}

TEST(GifSave, OneFrameOfSeveral) {
    Anim a = Animation();
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "one_src.gif"));
    std::string path = WorkPath("one.gif");
    // The second argument picks one frame, counted from 1, while 0 saves them all. Frame 3 is
    // therefore a.frames[2] in the expectation below.
    ASSERT_TRUE(g.Save(path, 3, "c"));
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    ASSERT_EQ(back.frames.size(), 1u);
    Anim want = a;
    // Screen size, background, global table and loop count are still expected in a one-frame file,
    // even though this frame has a local table of its own.
    want.comment = "c";
    want.frames = {a.frames[2]};
    ExpectSameAnim(want, back);
    // beyond the count: screen, table, loop block and comment only
    ASSERT_TRUE(g.Save(path, 9));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.version, "89a");
    EXPECT_TRUE(r.images.empty());
    // The source was loaded with both a loop count and a comment, yet one extension is expected,
    // since no comment was passed to this Save.
    EXPECT_EQ(r.exts.size(), 1u);
}

class GifSaveDepth : public ::testing::TestWithParam<int> {};

// The parameter is the table exponent e, so the local tables have 2^e entries. The global table
// stays at 256, which shows that flags and code size follow the local table. The second frame
// repeats the check with interlacing.
TEST_P(GifSaveDepth, TableSizesAndCodeSizes) {
    const int e = GetParam();
    Anim a;
    a.w = 50;
    a.h = 30;
    a.global = Colours(256, 9);
    a.loops = 2;
    Frame f = MakeFrame(50, 30, 1 << e, uint32_t(e));
    f.local = Colours(1 << e, uint32_t(e + 40));
    Frame f2 = MakeFrame(40, 20, 1 << e, uint32_t(e + 1));
    f2.local = f.local;
    f2.interlace = true;
    a.frames = {f, f2};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "depth_src.gif"));
    std::string path = WorkPath("depth.gif");
    ASSERT_TRUE(g.Save(path));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.images.size(), 2u);
    // The size field is the exponent minus one, so the byte runs from 0x80 for two entries to 0x87
    // for 256.
    EXPECT_EQ(r.images[0].packed, 0x80 | (e - 1));
    // Two colours would fit in one bit, but GIF data starts at code size 2, so e = 1 is raised to
    // 2 and the other exponents are used as they are.
    EXPECT_EQ(r.images[0].minCodeSize, std::max(2, e));
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    ExpectSameAnim(a, back);
}
// Range leaves out its upper bound, so the exponents are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Exponents, GifSaveDepth, ::testing::Range(1, 9));

TEST(GifSave, OddTableSizesArePaddedWithBlack) {
    Anim a;
    a.w = a.h = 30;
    a.global = Colours(8, 11);
    Frame f = MakeFrame(30, 30, 5, 3);
    f.local = Colours(8, 12);
    a.frames = {f};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "odd_src.gif"));
    // The loaded tables have eight entries each. Lowering the counts to 5 and 3 makes Save round
    // up to 8 and 4 and fill the rest with black, whatever colours those slots held before.
    g.LocalPaletteEntries(1, 5);
    g.GlobalPaletteEntries(3);
    std::string path = WorkPath("odd.gif");
    ASSERT_TRUE(g.Save(path));
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    std::vector<RGB> local = f.local;
    for (int i = 5; i < 8; ++i) local[size_t(i)] = RGB{};
    EXPECT_TRUE(back.frames[0].local == local);
    std::vector<RGB> global = {a.global[0], a.global[1], a.global[2], RGB{}};
    EXPECT_TRUE(back.global == global);
    EXPECT_TRUE(back.frames[0].px == f.px);
    // A table that claims no entries is two entries of black.
    g.LocalPaletteEntries(1, 0);
    ASSERT_TRUE(g.Save(path));
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].local == (std::vector<RGB>{RGB{}, RGB{}}));
}

TEST(GifSave, IndexBeyondTheTableRaisesTheCodeSize) {
    Anim a;
    a.w = a.h = 40;
    a.global = Colours(4, 13);  // exponent 2
    Frame f = MakeFrame(40, 40, 4, 5);
    a.frames = {f};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "beyond_src.gif"));
    // The pointer leads to the pixels inside the document, so the edits below change what the next
    // Save encodes. Rows are 40 bytes with no padding, so both offsets fall on real pixels.
    clsDIB* img = g.FrameDIBXOR(1);
    img->DIBBitsPtr()[7] = 9;     // needs four bits
    img->DIBBitsPtr()[100] = 200; // needs eight
    // Taken after the edits, because the expected pixels must include the out-of-range indices.
    Bytes want = FramePixels(g, 1);
    std::string path = WorkPath("beyond.gif");
    ASSERT_TRUE(g.Save(path));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    // The flag byte still describes the four-entry global table. Only the code size follows the
    // pixels: 200 needs eight bits, so it becomes 8.
    EXPECT_EQ(r.images[0].packed, 0x01);
    EXPECT_EQ(r.images[0].minCodeSize, 8);
    // every code below the clear code is a pixel, none reaches 2^code size
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].px == want);

    img->DIBBitsPtr()[100] = 3;
    want = FramePixels(g, 1);
    ASSERT_TRUE(g.Save(path));
    r = ParseRaw(ReadFile(path));
    // With 200 gone the largest index is 9, binary 1001, so four bits suffice even though the
    // table exponent is 2.
    EXPECT_EQ(r.images[0].minCodeSize, 4);
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].px == want);
    clsGIF h;
    ASSERT_EQ(h.LoadFromGIFFile(path), kLoaded);
    EXPECT_TRUE(FramePixels(h, 1) == want);
}

TEST(GifSave, LongCommentsGoInSeveralSubBlocks) {
    Anim a;
    a.w = a.h = 20;
    a.global = Colours(64, 14);
    a.frames = {MakeFrame(20, 20, 64, 1)};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "comment_src.gif"));
    std::string path = WorkPath("comment.gif");
    // The lengths lie on both sides of 255, the most one sub-block can hold, and the longest needs
    // three blocks.
    for (size_t len : {size_t(1), size_t(255), size_t(256), size_t(300), size_t(600)}) {
        SCOPED_TRACE(len);
        std::string c;
        for (size_t i = 0; i < len; ++i) c.push_back(char('a' + i % 26));
        ASSERT_TRUE(g.Save(path, 0, c));
        RawFile r = ParseRaw(ReadFile(path));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.exts[1].label, 0xFE);
        // The division rounds up: 255 gives 1, 256 gives 2 and 600 gives 3.
        EXPECT_EQ(r.exts[1].blocks.size(), (len + 254) / 255);
        EXPECT_EQ(r.exts[1].blocks[0].size(), std::min<size_t>(len, 255));
        Anim back;
        ASSERT_TRUE(ReadWithGiflib(path, back));
        EXPECT_EQ(back.comment, c);
        clsGIF h;
        ASSERT_EQ(h.LoadFromGIFFile(path), kLoaded);
        EXPECT_EQ(h.CommentText(), c);
    }
    // one byte per character in the ANSI code page
    ASSERT_TRUE(g.Save(path, 0, "caf\xC3\xA9 \xE2\x82\xAC"));
    RawFile r = ParseRaw(ReadFile(path));
    // The nine UTF-8 bytes become six characters of one byte each: C3 A9 turns into E9 and E2 82
    // AC into 80, their places in code page 1252.
    EXPECT_EQ(r.exts[1].blocks[0], (Bytes{'c', 'a', 'f', 0xE9, ' ', 0x80}));
}

TEST(GifSave, FailuresLeaveTheTargetAsItWas) {
    Anim a = Animation();
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "fail_src.gif"));
    std::string path = WorkPath("fail.gif");
    const Bytes old = {'o', 'l', 'd'};
    // Known content is put in the target first, so a failed Save that had already truncated or
    // partly written it would be noticed.
    WriteFile(path, old);

    // a frame that is not 8-bit
    ASSERT_TRUE(g.FrameDIBXOR(2)->CreateBlankDIB(10, 10, 32, 0xFFFFFF));
    // The first frame is fine and the second is not. The target can stay untouched only if nothing
    // is put in its place before every requested frame has been encoded.
    EXPECT_FALSE(g.Save(path));
    EXPECT_TRUE(ReadFile(path) == old);
    // only that frame asked for: still a failure; another frame alone is fine
    EXPECT_FALSE(g.Save(path, 2));
    EXPECT_TRUE(ReadFile(path) == old);
    ASSERT_TRUE(g.Save(WorkPath("fail_other.gif"), 3));
    // a frame without a bitmap
    g.FrameDIBXOR(2)->ClearUp();
    EXPECT_FALSE(g.Save(path));
    EXPECT_TRUE(ReadFile(path) == old);

    // a frame on the global palette when there is none
    clsGIF h;
    ASSERT_TRUE(LoadDoc(h, Animation(), "fail_src2.gif"));
    // Every second frame of the animation has no local table, so switching off the global one
    // leaves those frames without colours and the save must fail.
    h.GlobalPaletteExists(false);
    EXPECT_FALSE(h.Save(path));
    EXPECT_TRUE(ReadFile(path) == old);
    // a folder that does not exist
    EXPECT_FALSE(h.Save(WorkPath("no/such/folder.gif")));
    // no stray temporary files beside the target
    int files = 0;
    // Searching backwards from position 0 can match only at the start of the name, so this counts
    // names beginning with .fail and does not count fail.gif itself.
    for (auto& e : fs::directory_iterator(WorkDir()))
        if (e.path().filename().string().rfind(".fail", 0) == 0) ++files;
    EXPECT_EQ(files, 0);
}

// ---------- the LZW encoder ----------

TEST(GifLzwEncode, OnePixel) {
    Anim a;
    a.w = a.h = 1;
    a.global = Colours(64, 1);  // long enough for the reader's minimum file size
    Frame f = MakeFrame(1, 1, 2, 1);
    f.px = {1};
    // Two colours give code size 2, so clear is 4 and end is 5.
    f.local = Colours(2, 2);
    a.frames = {f};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "px1_src.gif"));
    std::string path = WorkPath("px1.gif");
    ASSERT_TRUE(g.Save(path));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.images[0].minCodeSize, 2);
    // codes 4, 1, 5 in three bits each
    EXPECT_EQ(r.images[0].blockSizes, (std::vector<int>{2}));
    // Packed from the low bit up, the codes make 4 + (1 << 3) + (5 << 6) = 332 = 0x14C. That is
    // nine bits, stored as 4C and then 01.
    EXPECT_EQ(r.images[0].data, (Bytes{0x4C, 0x01}));
}

TEST(GifLzwEncode, WidthGrowsOneCodeLate) {
    // A long run of index 0 with code size 2: strings 6, 7 fill 3 bits; the code written when
    // next code is 8 is still 3 bits wide.
    Anim a;
    a.w = 400;
    a.h = 40;
    a.global = Colours(4, 3);
    Frame f = MakeFrame(400, 40, 4, 1);
    // With a single repeated index each new string is the previous one plus a pixel: 6 stands for
    // two zeros, 7 for three and 8 for four. The expected codes can therefore be worked out by
    // hand.
    std::fill(f.px.begin(), f.px.end(), 0);
    a.frames = {f};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "run_src.gif"));
    std::string path = WorkPath("run.gif");
    ASSERT_TRUE(g.Save(path));
    RawFile r = ParseRaw(ReadFile(path));
    std::vector<int> widths;
    std::vector<int> codes = ReadCodes(r.images[0].data, 2, &widths);
    ASSERT_GE(codes.size(), 5u);
    // clear, 0, 6, 7, 8, ... : 1 + 2 + 3 + 4 pixels so far
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes[2], 6);
    EXPECT_EQ(codes[3], 7);
    EXPECT_EQ(widths[3], 3);
    EXPECT_EQ(codes[4], 8);
    // Reading 7 brings the decoder's next free code to 8, which no longer fits in three bits. An
    // encoder that widened one code earlier or later would put this and all following codes out of
    // step.
    EXPECT_EQ(widths[4], 4);
    EXPECT_EQ(codes.back(), 5);
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].px == f.px);
}

struct LzwCase {
    const char* name;
    int w, h, colours;
    int kind;  // 0 random, 1 all the same, 2 pattern
};
class GifLzwWorstCase : public ::testing::TestWithParam<LzwCase> {};

// Encodes one bitmap per case and checks it on three levels: the sub-block sizes, the code stream
// with its clears, and the pixels as read by giflib and by clsGIF.
TEST_P(GifLzwWorstCase, DecodesIdenticallyEverywhere) {
    const LzwCase c = GetParam();
    Bytes px(size_t(c.w) * c.h);
    std::mt19937 rng(77);
    if (c.kind == 0)
        for (auto& p : px) p = uint8_t(rng() % unsigned(c.colours));
    else if (c.kind == 1)
        std::fill(px.begin(), px.end(), uint8_t(c.colours - 1));
    else
        px = Pattern(c.w, c.h, c.colours, 5);
    // The table has 256 entries whatever the number of colours in use. The code size is therefore
    // 8 in every case, with 256 as clear and 257 as end.
    std::vector<RGB> pal = Colours(256, 8);
    clsDIB d;
    MakeDIB8(d, c.w, c.h, px);
    clsPal p;
    MakePal(p, pal);
    clsGIF g;
    std::string path = WorkPath(std::string("lzw_") + c.name + ".gif");
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p));
    RawFile r = ParseRaw(ReadFile(path));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.images.size(), 1u);
    const RawImage& im = r.images[0];
    // sub-blocks of 254 bytes except the last
    ASSERT_FALSE(im.blockSizes.empty());
    // Writing the bound as k + 1 < size avoids the unsigned wrap that size - 1 would give for an
    // empty list.
    for (size_t k = 0; k + 1 < im.blockSizes.size(); ++k) ASSERT_EQ(im.blockSizes[k], 254);
    EXPECT_GE(im.blockSizes.back(), 1);
    EXPECT_LE(im.blockSizes.back(), 254);
    std::vector<int> widths;
    std::vector<int> codes = ReadCodes(im.data, 8, &widths);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 256);
    EXPECT_EQ(codes.back(), 257);
    int clears = 0;
    // Starts at 1 because the opening clear is written at nine bits and would fail the width check
    // meant for the later ones.
    for (size_t k = 1; k < codes.size(); ++k)
        if (codes[k] == 256) {
            ++clears;
            EXPECT_EQ(widths[k], 12);  // written at the width in force when the table filled
        }
    // Starting at 258, about 3838 strings fill the table, at one per code. The large random images
    // produce far more codes than that, so a clear must occur. The 9000-pixel strips fall below
    // the limit and are not required to have one.
    if (c.kind == 0 && int64_t(c.w) * c.h > 20000) {
        EXPECT_GT(clears, 0);
    }
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    ASSERT_EQ(back.frames.size(), 1u);
    EXPECT_TRUE(back.frames[0].px == px);
    clsGIF h;
    ASSERT_EQ(h.LoadFromGIFFile(path), kLoaded);
    EXPECT_TRUE(FramePixels(h, 1) == px);
}
// Random data fills the table quickly, while a single colour makes strings as long as possible: a
// million equal pixels take roughly 1400 codes and never fill it. The strips test one-pixel width
// and height. The name becomes both the test suffix and the file name, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Data, GifLzwWorstCase,
                         ::testing::Values(LzwCase{"random256", 500, 400, 256, 0}, LzwCase{"random2", 700, 300, 2, 0},
                                           LzwCase{"random16", 333, 211, 16, 0}, LzwCase{"same", 1000, 1000, 7, 1},
                                           LzwCase{"pattern", 640, 480, 200, 2}, LzwCase{"thin", 1, 9000, 256, 0},
                                           LzwCase{"wide", 9000, 1, 256, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GifLzwEncode, PacketBoundaries) {
    // Random bytes at 9 bits a code hardly compress: find image sizes giving 254 and 255 data bytes.
    std::vector<RGB> pal = Colours(256, 8);
    clsPal p;
    MakePal(p, pal);
    bool saw254 = false, saw255 = false;
    for (int k = 0; k < 400 && !(saw254 && saw255); ++k) {
        // With no repeated pair, w pixels give w + 2 codes of nine bits. Width 223 makes 2025
        // bits, or 254 bytes, and width 224 makes 2034 bits, or 255. The range covers both and
        // leaves room for seeds in which repeated pairs save a code.
        const int w = 215 + k % 20;
        Bytes px(static_cast<size_t>(w));
        std::mt19937 rng{static_cast<uint32_t>(k)};
        for (auto& v : px) v = uint8_t(rng());
        clsDIB d;
        MakeDIB8(d, w, 1, px);
        clsGIF g;
        std::string path = WorkPath("packet.gif");
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p));
        RawFile r = ParseRaw(ReadFile(path));
        ASSERT_TRUE(r.ok);
        if (r.images[0].data.size() == 254) {
            saw254 = true;
            EXPECT_EQ(r.images[0].blockSizes, (std::vector<int>{254}));
        }
        if (r.images[0].data.size() == 255) {
            saw255 = true;
            // One byte more than 254 opens a second sub-block, which shows that the encoder's
            // limit is 254 although the format would allow 255.
            EXPECT_EQ(r.images[0].blockSizes, (std::vector<int>{254, 1}));
        }
    }
    // Without these two checks the test would pass even if no seed had reached the sizes of
    // interest.
    EXPECT_TRUE(saw254);
    EXPECT_TRUE(saw255);
}

// ---------- the single-image writer ----------

TEST(GifSaveSingle, LayoutWithoutTransparencyOrComment) {
    std::vector<RGB> pal = Colours(16, 20);
    clsPal p;
    MakePal(p, pal);
    Bytes px = Pattern(37, 23, 16, 4);
    clsDIB d;
    MakeDIB8(d, 37, 23, px);
    clsGIF g;
    std::string path = WorkPath("single.gif");
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p));
    Bytes b = ReadFile(path);
    RawFile r = ParseRaw(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.version, "87a");
    EXPECT_EQ(b[6], 37);
    EXPECT_EQ(b[8], 23);
    // The single-image writer uses a full 256-entry table even for a palette of 16 colours.
    EXPECT_EQ(b[10], 0xF7);
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(b[12], 0);
    ASSERT_EQ(r.globalTable.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        // Slots past the palette's count are expected to be black.
        RGB want = i < 16 ? pal[size_t(i)] : RGB{};
        EXPECT_EQ(RGB({r.globalTable[size_t(3 * i)], r.globalTable[size_t(3 * i + 1)], r.globalTable[size_t(3 * i + 2)]}),
                  want);
    }
    // A control block comes before the image even when nothing is transparent. All four of its
    // bytes are zero.
    EXPECT_EQ(std::string(r.order.begin(), r.order.end()), "EI");
    EXPECT_EQ(r.exts[0].label, 0xF9);
    EXPECT_EQ(r.exts[0].blocks[0], (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(r.images[0].packed, 0x07);
    EXPECT_EQ(r.images[0].minCodeSize, 8);
    std::vector<int> widths;
    ReadCodes(r.images[0].data, 8, &widths);
    EXPECT_EQ(widths[0], 9);
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].px == px);
    EXPECT_EQ(back.frames[0].left, 0);
    EXPECT_EQ(back.frames[0].transparent, -1);
}

TEST(GifSaveSingle, TransparentEntryByColour) {
    std::vector<RGB> pal = Colours(256, 21);
    // Two equal entries show which one the search settles on: the lower index, 3.
    pal[3] = pal[7] = RGB{1, 2, 3};
    pal[200] = RGB{9, 8, 7};
    clsPal p;
    MakePal(p, pal);
    p.MaxCount(16);  // the search also covers the entries beyond the count
    Bytes px = Pattern(30, 30, 256, 4);
    clsDIB d;
    MakeDIB8(d, 30, 30, px);
    struct Case {
        bool transparent;
        int32_t colour;
        int want;  // -1: none
    };
    // Colours hold red in the lowest byte, so RGB 1, 2, 3 is 0x030201. Entry 200 is found although
    // the count is 16. A colour missing from the table and both negative values fall back to index
    // 0. With the flag off, a colour that would match has no effect.
    const Case cases[] = {{true, -1, 0},       {true, 0x030201, 3},  {true, 0x070809, 200}, {true, 0x123456, 0},
                          {false, 0x030201, -1}, {true, -5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        clsGIF g;
        std::string path = WorkPath("transp.gif");
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p, c.transparent, c.colour));
        RawFile r = ParseRaw(ReadFile(path));
        ASSERT_TRUE(r.ok);
        // Asking for transparency is enough to raise the version to 89a.
        EXPECT_EQ(r.version, c.transparent ? "89a" : "87a");
        Anim back;
        ASSERT_TRUE(ReadWithGiflib(path, back));
        EXPECT_EQ(back.frames[0].transparent, c.want);
        EXPECT_TRUE(back.frames[0].px == px);
        clsGIF h;
        ASSERT_EQ(h.LoadFromGIFFile(path), kLoaded);
        EXPECT_EQ(h.FrameUseTransparentColor(1), c.transparent);
        if (c.transparent) {
            EXPECT_EQ(h.FrameTransparentColorIndex(1), c.want);
        }
    }
}

TEST(GifSaveSingle, InterlaceAndComment) {
    clsPal p;
    MakePal(p, Colours(256, 22));
    // The heights lie on both sides of the four-row limit: 3 and 4 must come out plain, while 5, 6
    // and 17 are interlaced.
    for (int h : {3, 4, 5, 6, 17}) {
        SCOPED_TRACE(h);
        Bytes px = Pattern(25, h, 256, uint32_t(h));
        clsDIB d;
        MakeDIB8(d, 25, h, px);
        clsGIF g;
        std::string path = WorkPath("inter.gif");
        // A comment of 256 characters is one more than a sub-block holds, so it must be split in
        // two.
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p, false, -1, true, std::string(256, 'q')));
        RawFile r = ParseRaw(ReadFile(path));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.version, "89a");
        EXPECT_EQ(r.images[0].packed, h > 4 ? 0x47 : 0x07);
        // In this writer the comment comes before the control block, so it is the first extension.
        ASSERT_EQ(r.exts[0].label, 0xFE);
        EXPECT_EQ(r.exts[0].blocks.size(), 2u);
        Anim back;
        ASSERT_TRUE(ReadWithGiflib(path, back));
        EXPECT_TRUE(back.frames[0].px == px);  // giflib puts interlaced rows back in place
        EXPECT_EQ(back.comment, std::string(256, 'q'));
    }
    // Six rows go 0, 4, 2, 1, 3, 5: with one colour per row the code stream shows the order.
    Bytes px;
    // One pixel per row with the value ten times the row number, so every code can be traced back
    // to its row.
    for (int y = 0; y < 6; ++y) px.insert(px.end(), 1, uint8_t(10 * y));
    clsDIB d;
    MakeDIB8(d, 1, 6, px);
    clsGIF g;
    std::string path = WorkPath("inter6.gif");
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p, false, -1, true));
    std::vector<int> codes = ReadCodes(ParseRaw(ReadFile(path)).images[0].data, 8);
    // The first pass takes every eighth row from 0, the second every eighth from 4, the third
    // every fourth from 2 and the last the odd rows. No pair repeats, so each pixel stays a code
    // of its own between clear and end.
    EXPECT_EQ(codes, (std::vector<int>{256, 0, 40, 20, 10, 30, 50, 257}));
}

TEST(GifSaveSingle, BottomUpBitmapIsWrittenTopRowFirst) {
    clsPal p;
    MakePal(p, Colours(256, 23));
    Bytes px = Pattern(19, 11, 256, 2);
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(19, 11, 8, 0xFFFFFF, false));
    ASSERT_GT(d.DIBHeader().biHeight, 0);
    // In a bottom-up bitmap scanline 0 is the lowest row, so picture row y goes to scanline 10 -
    // y. A writer that ignored the sign of the height would turn the picture upside down.
    for (int y = 0; y < 11; ++y)
        std::memcpy(d.DIBBitsPtr() + size_t(10 - y) * d.BytesPerScanline(), px.data() + size_t(y) * 19, 19);
    clsGIF g;
    std::string path = WorkPath("bottomup.gif");
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p));
    Anim back;
    ASSERT_TRUE(ReadWithGiflib(path, back));
    EXPECT_TRUE(back.frames[0].px == px);
}

TEST(GifSaveSingle, NotEightBitFailsAndKeepsTheOldFile) {
    clsPal p;
    MakePal(p, Colours(256, 24));
    std::string path = WorkPath("single_fail.gif");
    const Bytes old = {'k', 'e', 'e', 'p'};
    WriteFile(path, old);
    clsGIF g;
    clsDIB d24;
    ASSERT_TRUE(d24.CreateBlankDIB(8, 8, 24, 0xFFFFFF));
    EXPECT_FALSE(g.SaveGIFFrom_BPP8_DIB(path, d24, p));
    // No bitmap was ever created here, so this covers the empty object as well as the wrong depth.
    clsDIB none;
    EXPECT_FALSE(g.SaveGIFFrom_BPP8_DIB(path, none, p));
    EXPECT_TRUE(ReadFile(path) == old);
    clsDIB d;
    MakeDIB8(d, 8, 8, Pattern(8, 8, 256, 1));
    // The bitmap is a valid one this time, which leaves the missing folder as the reason for the
    // failure.
    EXPECT_FALSE(g.SaveGIFFrom_BPP8_DIB(WorkPath("missing/dir.gif"), d, p));
    // The same path and palette work with an 8-bit bitmap, so the refusals above were due to the
    // bitmaps.
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, p));
    EXPECT_FALSE(ReadFile(path) == old);
}

// ---------- the imaging layer's GIF encoder ----------

TEST(GifImagingHook, IndexedImagesThroughClsGIF) {
    // The encoder and decoder hooks are shared by the whole process. Tests that clear one install
    // it again before they end, so the order of the tests does not matter.
    InstallGIFIntoImaging();
    for (int bpp : {1, 2, 4, 8}) {
        SCOPED_TRACE(bpp);
        imaging::Indexed ix;
        ix.width = 29;
        ix.height = 13;
        ix.bpp = bpp;
        ix.index = Pattern(29, 13, 1 << bpp, uint32_t(bpp));
        std::vector<RGB> pal = Colours(1 << bpp, uint32_t(bpp + 3));
        // Palette entries are packed with blue in the lowest byte and red in bits 16 to 23, the
        // reverse of the order used for the transparent colour above.
        for (const RGB& c : pal) ix.paletteBGRA.push_back(uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16);
        std::string path = WorkPath("hook.gif");
        ASSERT_TRUE(imaging::EncodeGIFIndexed(path, ix));
        Anim back;
        ASSERT_TRUE(ReadWithGiflib(path, back));
        ASSERT_EQ(back.frames.size(), 1u);
        EXPECT_TRUE(back.frames[0].px == ix.index);
        // Only the entries the image defines are compared, because the table in the file may be
        // longer.
        for (size_t i = 0; i < pal.size(); ++i) EXPECT_EQ(back.global[i], pal[i]);
        // The first value too large for the depth, for example 2 at one bit or 16 at four. At
        // eight bits 256 wraps to 0, which is valid, so the refusal is not checked there.
        ix.index[0] = uint8_t(1 << bpp);  // does not fit the depth: refused
        if (bpp < 8) {
            EXPECT_FALSE(imaging::EncodeGIFIndexed(path, ix));
        }
    }
    // With no encoder installed the call must report failure rather than go through a null hook.
    imaging::SetGIFIndexedEncoder(nullptr);
    imaging::Indexed ix;
    ix.width = ix.height = 2;
    ix.index = {0, 1, 1, 0};
    ix.paletteBGRA = {0, 0xFFFFFF};
    EXPECT_FALSE(imaging::EncodeGIFIndexed(WorkPath("unset.gif"), ix));
    InstallGIFIntoImaging();
}

TEST(GifImagingHook, FullColourImagesReducedAndWritten) {
    InstallGIFIntoImaging();
    // Few colours come back exactly; a smooth gradient within a small error.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        imaging::Image img;
        img.width = 37;
        img.height = 23;
        img.bgra.resize(size_t(img.width) * img.height * 4);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                uint8_t* p = &img.bgra[(size_t(y) * img.width + x) * 4];
                // The flat picture has 9 combinations of blue and red across and 4 greens down, so
                // 36 colours that fit a table exactly. The smooth one gives each of its 851 pixels
                // its own colour, more than 256, and has to be reduced.
                p[0] = smooth ? uint8_t(x * 7) : uint8_t((x / 5) * 40);
                p[1] = smooth ? uint8_t(y * 11) : uint8_t((y / 6) * 60);
                p[2] = smooth ? uint8_t((x + y) * 4) : uint8_t(x < 18 ? 200 : 10);
                p[3] = 255;
            }
        const std::string path = WorkPath("full.gif");
        ASSERT_TRUE(imaging::EncodeGIF(path, img));
        Anim back;
        ASSERT_TRUE(ReadWithGiflib(path, back));
        ASSERT_EQ(back.frames.size(), 1u);
        const Frame& f = back.frames[0];
        ASSERT_EQ(f.w, img.width);
        ASSERT_EQ(f.h, img.height);
        // The picture may be stored with either kind of table, so the one that applies to the
        // frame is chosen before looking up colours.
        const std::vector<RGB>& table = f.local.empty() ? back.global : f.local;
        double err = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const RGB c = table[f.px[size_t(y) * f.w + x]];
                const uint8_t* p = &img.bgra[(size_t(y) * img.width + x) * 4];
                err += (c.b - p[0]) * (c.b - p[0]) + (c.g - p[1]) * (c.g - p[1]) + (c.r - p[2]) * (c.r - p[2]);
            }
        // The mean squared error per channel: the sum is divided by three channels and by the
        // number of pixels.
        err /= 3.0 * img.width * img.height;
        // Dithering noise on a small picture; a wrong row order or table gives thousands.
        if (smooth) {
            EXPECT_LT(err, 80.0);
        } else {
            EXPECT_EQ(err, 0.0);
        }
    }
}

TEST(GifImagingHook, FirstImageDecodedOnItsScreen) {
    InstallGIFIntoImaging();
    Anim a;
    a.w = 12;
    a.h = 9;
    a.global = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    Frame f;
    f.w = 5;
    f.h = 4;
    f.left = 3;
    f.top = 2;
    // Index 3 fills the last column of the frame, so transparent pixels occur inside the image as
    // well as around it.
    f.transparent = 3;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.px.push_back(uint8_t(x == 4 ? 3 : (x + 2 * y) % 3));
    a.frames = {f, f};
    const std::string path = WorkPath("decode.gif");
    ASSERT_TRUE(WriteWithGiflib(path, a));
    imaging::Image img;
    ASSERT_TRUE(imaging::DecodeFile(path, img));
    EXPECT_EQ(img.format, imaging::Format::GIF);
    ASSERT_EQ(img.width, 12);
    ASSERT_EQ(img.height, 9);
    EXPECT_TRUE(img.hasAlpha);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const uint8_t* p = &img.bgra[(size_t(y) * 12 + x) * 4];
            const int fx = x - 3, fy = y - 2;
            const bool inside = fx >= 0 && fx < 5 && fy >= 0 && fy < 4;
            // Positions outside the 5 by 4 frame are treated as index 3, because the uncovered
            // part of the screen must come out transparent too.
            const int idx = inside ? f.px[size_t(fy) * 5 + fx] : 3;
            if (idx == 3) {
                EXPECT_EQ(p[3], 0);
                // Colour is not checked where alpha is zero, so the decoder may leave any value
                // there.
                continue;
            }
            EXPECT_EQ(p[3], 255);
            EXPECT_EQ(p[2], a.global[idx].r);
            EXPECT_EQ(p[1], a.global[idx].g);
            EXPECT_EQ(p[0], a.global[idx].b);
        }
    imaging::SetGIFDecoder(nullptr);
    imaging::Image none;
    EXPECT_FALSE(imaging::DecodeFile(path, none));
    // The decoder has to be back before the damaged file is tried. Otherwise the refusal would
    // just repeat the check for a missing decoder.
    InstallGIFIntoImaging();
    // A damaged file is refused cleanly.
    Bytes bytes = ReadFile(path);
    // Twenty bytes are the 13 of header and screen descriptor plus 7 of the 12 table bytes, so the
    // cut falls inside the global table.
    bytes.resize(20);
    EXPECT_FALSE(imaging::DecodeBytes(bytes.data(), bytes.size(), none));
}

// ImageMagick as a second independent reader of an interlaced animation with local tables.
TEST(GifSaveMagick, FramesAsImageMagickReadsThem) {
    // Runs the tool once with its output discarded. Where it is not installed the test is skipped
    // instead of failing.
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    Anim a;
    a.w = 30;
    a.h = 20;
    a.global = Colours(16, 31);
    Frame f1 = MakeFrame(30, 20, 16, 1);
    f1.interlace = true;
    Frame f2 = MakeFrame(30, 20, 64, 2);
    f2.local = Colours(64, 32);
    a.frames = {f1, f2};
    clsGIF g;
    ASSERT_TRUE(LoadDoc(g, a, "magick_src.gif"));
    std::string path = WorkPath("magick.gif");
    ASSERT_TRUE(g.Save(path));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        std::string rgb = WorkPath("magick.rgb");
        // The bracketed number picks one frame, counted from 0, and the quotes keep the shell from
        // treating the brackets as a pattern. The rgb output has no header, just three bytes per
        // pixel, so 30 by 20 pixels give 1800 bytes to compare directly.
        std::string cmd = "convert '" + path + "[" + std::to_string(n) + "]' -depth 8 rgb:'" + rgb + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Bytes got = ReadFile(rgb);
        const Frame& f = a.frames[size_t(n)];
        // The first frame takes its colours from the global table and the second from its own 64
        // entries, so mixing up the two tables would show in the bytes.
        const std::vector<RGB>& pal = f.local.empty() ? a.global : f.local;
        Bytes want;
        for (uint8_t i : f.px) want.insert(want.end(), {pal[i].r, pal[i].g, pal[i].b});
        EXPECT_TRUE(got == want);
    }
}

}  // namespace test_gif_write
