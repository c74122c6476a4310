// Taking an entry out of an icon file: the raw table, the size check, the rewrite, and damaged
// files failing cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <random>

#include "codecs/clsICO.h"
#include "ico_write_util.h"
#include "platform/basic/text.h"

namespace test_ico_remove {

using namespace icotest;

namespace {

// One entry of a file the test builds: directory fields and its data block.
struct Entry {
    // Directory dimensions occupy one byte each, and 0 stands for 256. The expected-size table
    // below relies on that: its 0 by 0 row at 32 bits comes to 262144 pixel bytes plus 8192 mask
    // bytes.
    uint8_t w, h, colors;
    uint16_t planes, bits;
    std::vector<uint8_t> block;
    int32_t sizeDelta = 0;  // added to the size field
};

// A bitmap block of exactly the size its header implies, with varied content.
std::vector<uint8_t> BitmapBlock(int w, int h, int bpp, uint32_t seed) {
    // The palette has four bytes for each of 2^bpp colours, so 4 bits gives 4 << 4 = 64 bytes.
    // Depths above 8 carry no palette.
    const int pal = bpp <= 8 ? (4 << bpp) : 0;
    // Colour rows and 1-bit mask rows are each padded to whole 32-bit words. For 32 by 32 at 4
    // bits that is 16 and 4 bytes, so the block is 40 + 64 + 20 * 32 = 744 bytes.
    const int row = (w * bpp + 31) / 32 * 4, mrow = (w + 31) / 32 * 4;
    std::vector<uint8_t> b(40 + static_cast<size_t>(pal) + static_cast<size_t>(row + mrow) * h);
    // The fixed seed makes the content repeatable, and a different seed per entry lets a block
    // comparison notice when two entries have been mixed up.
    std::mt19937 rng(seed);
    for (auto& v : b) v = static_cast<uint8_t>(rng());
    auto put32 = [&](size_t o, int32_t v) { for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i)); };
    put32(0, 40);
    put32(4, w);
    // An icon bitmap's header gives twice the image height, because the colour rows and the mask
    // rows are counted together.
    put32(8, 2 * h);
    b[12] = 1; b[13] = 0;
    b[14] = static_cast<uint8_t>(bpp); b[15] = 0;
    // The random fill also covered the rest of the 40-byte header, so compression, image size and
    // palette counts are cleared. Otherwise the header would imply another layout than the one
    // sized above.
    for (size_t o = 16; o < 40; ++o) b[o] = 0;
    return b;
}

// The mask with 0xFF turns a side of 256 into 0, as the directory expects. The colour count is
// filled in just for 1 and 4 bits; other depths leave it 0, so a reader has to go by the bit
// count.
Entry BitmapEntry(int side, int bpp, uint32_t seed) {
    const uint8_t colors = bpp == 1 ? 2 : bpp == 4 ? 16 : 0;
    return Entry{static_cast<uint8_t>(side & 0xFF), static_cast<uint8_t>(side & 0xFF), colors, 1,
                 static_cast<uint16_t>(bpp), BitmapBlock(side, side, bpp, seed)};
}

Entry PngEntry(int side) {
    return Entry{static_cast<uint8_t>(side & 0xFF), static_cast<uint8_t>(side & 0xFF), 0, 1, 32,
                 MakePng(side, side, [](int x, int y) { return static_cast<uint32_t>(x * 4 + y * 1024); })};
}

// Lays the blocks out in `order` (indexes of entries), with `gap` bytes between them.
std::vector<uint8_t> BuildIco(const std::vector<Entry>& es, std::vector<int> order = {}, int gap = 0, int16_t type = 1) {
    // An empty order means directory order. A given order must name each entry once, since an
    // entry left out would keep offset 0 and have no data in the file.
    if (order.empty())
        for (size_t i = 0; i < es.size(); ++i) order.push_back(static_cast<int>(i));
    std::vector<uint8_t> f;
    auto p16 = [&](int v) { f.push_back(static_cast<uint8_t>(v)); f.push_back(static_cast<uint8_t>(v >> 8)); };
    auto p32 = [&](int32_t v) { for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    std::vector<int32_t> offs(es.size());
    // Data starts after the 6-byte header and 16 bytes per entry, so at 54 for three entries.
    // Offsets are worked out in a first pass because the directory, written before the data, has
    // to contain them.
    int32_t pos = 6 + 16 * static_cast<int32_t>(es.size());
    for (int i : order) {
        pos += gap;
        offs[static_cast<size_t>(i)] = pos;
        pos += static_cast<int32_t>(es[static_cast<size_t>(i)].block.size());
    }
    p16(0); p16(type); p16(static_cast<int>(es.size()));
    for (size_t i = 0; i < es.size(); ++i) {
        const Entry& e = es[i];
        f.push_back(e.w); f.push_back(e.h); f.push_back(e.colors); f.push_back(0);
        p16(e.planes); p16(e.bits);
        // Only the field is shifted by the delta; the block and the offsets keep the true size.
        // This is how tests make a directory that disagrees with its data.
        p32(static_cast<int32_t>(e.block.size()) + e.sizeDelta);
        p32(offs[i]);
    }
    // This must walk the same order with the same gap as the offset pass above, or the offsets
    // would no longer point at their blocks. The filler value is non-zero so that gap bytes copied
    // by mistake show up in a comparison.
    for (int i : order) {
        f.insert(f.end(), static_cast<size_t>(gap), 0xEE);
        f.insert(f.end(), es[static_cast<size_t>(i)].block.begin(), es[static_cast<size_t>(i)].block.end());
    }
    return f;
}

// The test's own view of an icon file, read independently of the class under test so that both
// sides of a comparison don't share its mistakes.
struct Parsed {
    int type = 0, count = 0;
    std::vector<std::vector<uint8_t>> dirs;  // 12 bytes: all but the offset
    std::vector<int32_t> offsets, sizes;
    std::vector<std::vector<uint8_t>> blocks;
};

// Expects a complete directory: the entry slices are not checked against the length of the file.
// Block ranges are clamped to the end, so a wrong offset or size gives a short block and a failed
// comparison rather than a read past the data.
Parsed Parse(const std::vector<uint8_t>& f) {
    Parsed p;
    p.type = U16(f, 2);
    p.count = U16(f, 4);
    for (int i = 0; i < p.count; ++i) {
        const size_t d = 6 + 16 * static_cast<size_t>(i);
        // The offset is kept apart because removal moves the blocks, while these first 12 bytes,
        // size field included, must survive unchanged.
        p.dirs.emplace_back(f.begin() + static_cast<long>(d), f.begin() + static_cast<long>(d + 12));
        p.sizes.push_back(I32(f, d + 8));
        p.offsets.push_back(I32(f, d + 12));
        const size_t o = static_cast<size_t>(p.offsets.back()), n = static_cast<size_t>(p.sizes.back());
        p.blocks.emplace_back(f.begin() + static_cast<long>(std::min(o, f.size())),
                              f.begin() + static_cast<long>(std::min(o + n, f.size())));
    }
    return p;
}

struct RemoveFixture : ::testing::Test {
    std::string dir;
    // A fatal assertion in SetUp keeps the test body from running, so no test writes to paths
    // built on an empty directory name.
    void SetUp() override { dir = MakeTempDir("icoremove"); ASSERT_FALSE(dir.empty()); }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& n) const { return dir + "/" + n; }

    // Removes each entry of the file in turn (from a fresh copy) and checks the result against the
    // original: the rest byte-identical, offsets back to back, read by icotool and Qt.
    void RemoveEachAndCheck(const std::vector<uint8_t>& original, const char* what) {
        const Parsed before = Parse(original);
        for (int k = 0; k < before.count; ++k) {
            SCOPED_TRACE(std::string(what) + " removing " + std::to_string(k));
            const std::string path = P("f.ico");
            // Each round rewrites the original, because the previous round replaced the file at
            // this path with a shorter one.
            WriteBytes(path, original);
            clsICO::RawEntryTable t;
            clsICO::RawDiscrepancy d;
            ASSERT_TRUE(clsICO::ReadRawEntries(path, t, d));
            // Usable just for files with correct size fields; a file with a discrepancy stops
            // matching here and would also differ in its directory bytes later.
            EXPECT_FALSE(d.Found);
            ASSERT_EQ(t.Count, before.count);
            clsICO::RemoveRawEntry(t, k);
            ASSERT_TRUE(clsICO::WriteRawEntries(path, t));
            const auto now = ReadBytes(path);
            const Parsed after = Parse(now);
            ASSERT_EQ(after.count, before.count - 1);
            EXPECT_EQ(after.type, 1);
            // The first block must move down by 16 bytes along with the shrunken directory: with
            // two entries left it starts at 38 instead of 54.
            int32_t pos = 6 + 16 * after.count;
            for (int i = 0; i < after.count; ++i) {
                // Maps an index in the result to the original: entries before the removed one keep
                // their place, later ones shift by one. With k = 1 of three, results 0 and 1 come
                // from 0 and 2.
                const int j = i < k ? i : i + 1;
                EXPECT_EQ(after.dirs[static_cast<size_t>(i)], before.dirs[static_cast<size_t>(j)]);
                EXPECT_EQ(after.offsets[static_cast<size_t>(i)], pos);
                EXPECT_EQ(after.blocks[static_cast<size_t>(i)], before.blocks[static_cast<size_t>(j)]);
                pos += after.sizes[static_cast<size_t>(i)];
            }
            // After the last block the running position must equal the file length, which rules
            // out leftover data from the removed entry and trailing bytes.
            EXPECT_EQ(static_cast<size_t>(pos), now.size());
            std::string listing;
            ASSERT_EQ(RunTool({"icotool", "-l", path}, &listing), 0);
            // The listing has one line per icon, so counting newlines gives the number of entries
            // icotool recognised.
            int lines = 0;
            for (char c : listing) lines += c == '\n';
            EXPECT_EQ(lines, after.count) << listing;
            EXPECT_EQ(QtImageCount(path), after.count);
        }
    }
};

}  // namespace

TEST(IcoRemoveRules, EntryColorCountTable) {
    // With a colour count of 0 the bit count decides: 1, 4 and 8 give 2, 16 and 256, 0 bits counts
    // as 256, and more than 8 gives -1 for no palette. In the rows with a non-zero count the bits
    // don't matter: 1 and 2 give 2, and the larger ones give 16.
    struct Case { uint8_t c; int b; int32_t n; } cases[] = {
        {0, 32, -1}, {0, 24, -1}, {0, 9, -1}, {0, 0, 256}, {0, 1, 2}, {0, 4, 16}, {0, 8, 256},
        {2, 7, 2}, {16, 1, 16}, {1, 32, 2}, {8, 4, 16}, {3, 1, 16}, {255, 0, 16}, {17, 8, 16},
    };
    for (const auto& c : cases) EXPECT_EQ(clsICO::EntryColorCount(c.c, c.b), c.n) << int(c.c) << " " << c.b;
}

TEST(IcoRemoveRules, ExpectedEntryBytesTable) {
    // Columns are colour count, bits, width, height and bytes. The 12-wide 24-bit row checks
    // padding: 36 colour and 4 mask bytes per line, times 12, plus 40 is 520. The 16-bit row
    // expects 48 bytes per line of 16 pixels, that is three bytes per pixel.
    struct Case { int32_t n, b, w, h, bytes; } cases[] = {
        {16, 4, 32, 32, 744},  {-1, 32, 48, 48, 9640}, {2, 1, 16, 16, 176},  {256, 8, 48, 48, 3752},
        {-1, 24, 32, 32, 3240}, {-1, 24, 12, 12, 520}, {2, 1, 65, 65, 1608}, {-1, 16, 16, 16, 40 + 48 * 16 + 64},
        {-1, 32, 0, 0, 40 + 262144 + 8192},
    };
    for (const auto& c : cases) EXPECT_EQ(clsICO::ExpectedEntryBytes(c.n, c.b, c.w, c.h), c.bytes) << c.n << " " << c.w;
}

TEST_F(RemoveFixture, ThreeAndFourEntryFilesBuiltByTheTest) {
    RemoveEachAndCheck(BuildIco({BitmapEntry(16, 4, 1), BitmapEntry(32, 8, 2), BitmapEntry(48, 32, 3)}), "three");
    // The 65-pixel side needs a third mask word per row for a single pixel, and the PNG entry has
    // a size no bitmap formula can give.
    RemoveEachAndCheck(BuildIco({BitmapEntry(16, 1, 4), BitmapEntry(24, 24, 5), PngEntry(64), BitmapEntry(65, 32, 6)}),
                       "four with PNG");
}

TEST_F(RemoveFixture, BlocksOutOfOrderOrWithGapsAreWrittenBackToBack) {
    // The order puts the last entry's data first, so the offsets do not rise with the index.
    // Reading has to follow each entry's own offset, and writing has to lay the blocks out in
    // directory order.
    RemoveEachAndCheck(BuildIco({BitmapEntry(16, 4, 7), BitmapEntry(32, 8, 8), BitmapEntry(32, 32, 9)}, {2, 0, 1}, 0),
                       "out of order");
    RemoveEachAndCheck(BuildIco({BitmapEntry(16, 4, 7), PngEntry(32), BitmapEntry(32, 1, 9), BitmapEntry(20, 24, 3)},
                                {3, 1, 0, 2}, 13),
                       "gaps");
}

TEST_F(RemoveFixture, MiddleOfThreeBackToBack) {
    const auto f = BuildIco({BitmapEntry(16, 4, 1), BitmapEntry(32, 4, 2), BitmapEntry(16, 8, 3)});
    WriteBytes(P("m.ico"), f);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("m.ico"), t, d));
    EXPECT_EQ(t.Entries[1].BytesInRes, 744);
    const int32_t first = t.Entries[0].BytesInRes;
    clsICO::RemoveRawEntry(t, 1);
    // Two entries remain, so data starts at 6 + 2 * 16 = 38. The 16 by 16 block at 4 bits is 296
    // bytes, which puts the next one at 334. RemoveRawEntry itself recomputes the offsets, before
    // anything is written.
    EXPECT_EQ(t.Entries[0].ImageOffset, 38);
    EXPECT_EQ(t.Entries[1].ImageOffset, 38 + first);
    clsICO::RemoveRawEntry(t, 5);  // outside: nothing
    clsICO::RemoveRawEntry(t, -1);
    EXPECT_EQ(t.Count, 2);
}

TEST_F(RemoveFixture, FilesBuiltByIcotool) {
    std::vector<std::string> pngs;
    const int sides[] = {16, 24, 32, 48};
    for (int s : sides) {
        const std::string p = P("in" + std::to_string(s) + ".png");
        WriteBytes(p, MakePng(s, s, [s](int x, int y) { return static_cast<uint32_t>((x * 255 / s) | ((y * 97) % 256) << 8 | (s << 16)); }));
        pngs.push_back(p);
    }
    // These files come from another writer, so the reader is not tested against this file's own
    // idea of the format alone. The -r option stores the 48-pixel image as raw PNG; the others
    // become bitmaps.
    ASSERT_EQ(RunTool({"icotool", "-c", "-o", P("three.ico"), pngs[0], pngs[1], pngs[2]}), 0);
    RemoveEachAndCheck(ReadBytes(P("three.ico")), "icotool three");
    ASSERT_EQ(RunTool({"icotool", "-c", "-o", P("four.ico"), pngs[0], "-r", pngs[3], pngs[1], pngs[2]}), 0);
    RemoveEachAndCheck(ReadBytes(P("four.ico")), "icotool four with PNG");
}

TEST_F(RemoveFixture, SizeFieldTooLargeIsAskedAboutAndCopiedByExpectedSize) {
    std::vector<Entry> es = {BitmapEntry(16, 4, 1), BitmapEntry(65, 24, 2), BitmapEntry(32, 8, 3)};
    // The true size is 40 + 65 * (196 + 12) = 13560 and the field says 13564. The blocks touch, so
    // trusting the field would take in the first four bytes of the next entry.
    es[1].sizeDelta = 4;
    const auto f = BuildIco(es);
    WriteBytes(P("d.ico"), f);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("d.ico"), t, d));
    const int32_t expected = static_cast<int32_t>(es[1].block.size());
    EXPECT_TRUE(d.Found);
    EXPECT_EQ(d.Index, 1);
    EXPECT_EQ(d.Expected, expected);
    EXPECT_EQ(d.Coded, expected + 4);
    const std::string crlf(basic::vbCrLf);
    EXPECT_EQ(clsICO::RawDiscrepancyQuestion(d),
              "Discrepancy found in coded figure in icon directory entry." + crlf + "(Index 1   " +
                  std::to_string(expected) + " coded as " + std::to_string(expected + 4) + ")" + crlf + crlf +
                  "Proceed still?" + crlf);
    EXPECT_EQ(t.Blocks[1], es[1].block);  // not the next entry's first bytes
    // The table holds the corrected size, not the coded one, so a later write stores a field that
    // agrees with the block.
    EXPECT_EQ(t.Entries[1].BytesInRes, expected);
    clsICO::RemoveRawEntry(t, 0);
    ASSERT_TRUE(clsICO::WriteRawEntries(P("d.ico"), t));
    const Parsed after = Parse(ReadBytes(P("d.ico")));
    ASSERT_EQ(after.count, 2);
    EXPECT_EQ(after.blocks[0], es[1].block);
    EXPECT_EQ(after.blocks[1], es[2].block);
    EXPECT_EQ(QtImageCount(P("d.ico")), 2);
    // Index 1 is now the former third entry, 32 pixels wide; this shows that the entry behind the
    // repaired one can still be found.
    EXPECT_EQ(ReadWithQt(P("d.ico"), "ico", 1).width(), 32);
}

TEST_F(RemoveFixture, SizeFieldTooSmallNeverTruncatesTheEntry) {
    std::vector<Entry> es = {BitmapEntry(32, 4, 1), BitmapEntry(48, 32, 2), BitmapEntry(16, 1, 3)};
    es[0].sizeDelta = -100;
    es[1].sizeDelta = -8;  // a later discrepancy raises no second question
    WriteBytes(P("s.ico"), BuildIco(es));
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("s.ico"), t, d));
    // The report describes the first mismatch, 744 coded as 644, and is not overwritten by the
    // second entry's. Both blocks still have to come back at full length.
    EXPECT_EQ(d.Index, 0);
    EXPECT_EQ(d.Expected, 744);
    EXPECT_EQ(d.Coded, 644);
    EXPECT_EQ(t.Blocks[0], es[0].block);
    EXPECT_EQ(t.Blocks[1], es[1].block);
    clsICO::RemoveRawEntry(t, 2);
    ASSERT_TRUE(clsICO::WriteRawEntries(P("s.ico"), t));
    const Parsed after = Parse(ReadBytes(P("s.ico")));
    EXPECT_EQ(after.sizes[0], 744);
    EXPECT_EQ(after.sizes[1], 9640);
    EXPECT_EQ(after.blocks[1], es[1].block);
}

TEST_F(RemoveFixture, ExpectedSizeBeyondTheFileIsRefused) {
    std::vector<Entry> es = {BitmapEntry(16, 4, 1), BitmapEntry(32, 4, 2)};
    auto f = BuildIco(es);
    // The file shrinks from 1078 to 1068 bytes while the last block still starts at 334 and needs
    // 744, so it would end at 1078.
    f.resize(f.size() - 10);  // the last entry is cut short; its field still says 744
    WriteBytes(P("t.ico"), f);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    EXPECT_FALSE(clsICO::ReadRawEntries(P("t.ico"), t, d));
    EXPECT_EQ(t.Count, 0);
    EXPECT_TRUE(t.Blocks.empty());
    // The field now says 734, which fits in the file, but the bitmap header still implies 744. The
    // refusal must therefore rest on the expected size, not on the coded one.
    es[1].sizeDelta = -10;  // and with the field matching the cut
    f = BuildIco(es);
    f.resize(f.size() - 10);
    WriteBytes(P("t.ico"), f);
    EXPECT_FALSE(clsICO::ReadRawEntries(P("t.ico"), t, d));
    EXPECT_EQ(t.Count, 0);
}

TEST_F(RemoveFixture, CorrectFieldsRaiseNoQuestion) {
    // At 65 pixels both kinds of row need padding: 1-bit rows take 12 bytes, and 24-bit rows grow
    // from 195 to 196. An expected size that missed this would report a false discrepancy.
    WriteBytes(P("ok.ico"), BuildIco({BitmapEntry(65, 1, 1), BitmapEntry(65, 24, 2), PngEntry(16)}));
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("ok.ico"), t, d));
    EXPECT_FALSE(d.Found);
    EXPECT_EQ(t.Count, 3);
}

TEST_F(RemoveFixture, UnreadableFilesGiveAnEmptyTable) {
    auto badPng = PngEntry(16);
    // Offset 12 follows the 8-byte signature and the 4-byte chunk length, so this spoils the first
    // letter of IHDR and leaves the signature intact.
    badPng.block[12] = 'X';
    auto notImage = BitmapEntry(16, 4, 1);
    // Changes the header size from 40 to 200; the block then starts neither like a bitmap header
    // nor like a PNG signature.
    notImage.block[0] = 200;
    // The count is a signed 16-bit field: FF FF reads as -1 and FF 7F as 32767, far more entries
    // than a 9-byte file can hold.
    struct Case { const char* name; std::vector<uint8_t> bytes; } cases[] = {
        {"PNG without IHDR", BuildIco({BitmapEntry(16, 4, 1), badPng})},
        {"neither bitmap nor PNG", BuildIco({notImage})},
        {"cursor file", BuildIco({BitmapEntry(32, 4, 1)}, {}, 0, 2)},
        {"type 0", BuildIco({BitmapEntry(32, 4, 1)}, {}, 0, 0)},
        {"count 0", {0, 0, 1, 0, 0, 0}},
        {"negative count", {0, 0, 1, 0, 0xFF, 0xFF}},
        {"count beyond the file", {0, 0, 1, 0, 0xFF, 0x7F, 1, 2, 3}},
        {"header only", {0, 0, 1, 0}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        WriteBytes(P("u.ico"), c.bytes);
        clsICO::RawEntryTable t;
        // Starts from a stale count to show that a failed read resets the table instead of leaving
        // it as the caller passed it.
        t.Count = 5;
        clsICO::RawDiscrepancy d;
        EXPECT_FALSE(clsICO::ReadRawEntries(P("u.ico"), t, d)) << c.name;
        EXPECT_EQ(t.Count, 0) << c.name;
        EXPECT_FALSE(d.Found) << c.name;
    }
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    EXPECT_FALSE(clsICO::ReadRawEntries(P("missing.ico"), t, d));
    EXPECT_FALSE(clsICO::ReadRawEntries(dir, t, d));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the reader has to turn it down without waiting.
    ASSERT_EQ(mkfifo(P("fifo.ico").c_str(), 0600), 0);
    EXPECT_FALSE(clsICO::ReadRawEntries(P("fifo.ico"), t, d));  // no hang on a pipe
}

TEST_F(RemoveFixture, AbsurdOffsetsAndSizes) {
    const auto good = BuildIco({BitmapEntry(16, 4, 1), BitmapEntry(32, 4, 2)});
    // Entry 0 starts at 6 and entry 1 at 22; +8 is the size field and +12 the offset. The values
    // near 0x7FFFFFFF overflow 32 bits when a size and an offset are added, 0 and 7 point into the
    // header and directory, and the last two leave no room for a block.
    struct Patch { size_t at; int32_t v; } patches[] = {
        {6 + 8, 0x7FFFFFFF}, {6 + 12, 0x7FFFFFF0}, {6 + 12, -40}, {6 + 12, 0}, {6 + 12, 7},
        {22 + 8, -1}, {22 + 12, static_cast<int32_t>(good.size())}, {22 + 12, static_cast<int32_t>(good.size()) - 3},
    };
    for (const auto& p : patches) {
        auto f = good;
        for (int i = 0; i < 4; ++i) f[p.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(p.v) >> (8 * i));
        WriteBytes(P("a.ico"), f);
        clsICO::RawEntryTable t;
        clsICO::RawDiscrepancy d;
        const bool ok = clsICO::ReadRawEntries(P("a.ico"), t, d);
        if (ok) {
            // An accepted table must be consistent in itself, with each block exactly as long as
            // its size field says.
            for (size_t i = 0; i < t.Blocks.size(); ++i)
                EXPECT_EQ(static_cast<int32_t>(t.Blocks[i].size()), t.Entries[i].BytesInRes);
        }
        // A size field alone is repaired from the entry's header; a bad offset refuses.
        if (p.at % 16 == 2) {
            EXPECT_FALSE(ok) << p.at << " " << p.v;
        }
    }
    // Many entries all pointing at one block must not multiply the file in memory.
    std::vector<Entry> same(2000, BitmapEntry(16, 4, 1));
    // All offsets are overwritten with entry 0's and the file is cut after that single block. It
    // is then 32302 bytes long but describes 2000 * 296 = 592000 bytes of data, and must be
    // refused.
    auto f = BuildIco(same);
    for (int i = 0; i < 2000; ++i)
        for (int j = 0; j < 4; ++j) f[6 + 16 * static_cast<size_t>(i) + 12 + j] = f[6 + 12 + j];
    f.resize(6 + 16 * 2000 + same[0].block.size());
    WriteBytes(P("same.ico"), f);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    EXPECT_FALSE(clsICO::ReadRawEntries(P("same.ico"), t, d));
}

TEST_F(RemoveFixture, EveryTruncationAndRandomDamageFailCleanly) {
    const auto good = BuildIco({BitmapEntry(16, 4, 1), PngEntry(16), BitmapEntry(8, 32, 2)});
    // The last block ends exactly at the end of the file, so even a cut of one byte takes away
    // needed data and no shorter length may be accepted.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(P("t.ico"), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        clsICO::RawEntryTable t;
        clsICO::RawDiscrepancy d;
        EXPECT_FALSE(clsICO::ReadRawEntries(P("t.ico"), t, d)) << n;
        EXPECT_EQ(t.Count, 0);
    }
    std::mt19937 rng(12);
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        auto f = good;
        const int hits = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < hits; ++i) {
            // Damage falls mostly on the header and directory, where it matters most.
            const size_t at = rng() % 3 ? rng() % 54 : rng() % f.size();
            f[at] = static_cast<uint8_t>(rng());
        }
        WriteBytes(P("r.ico"), f);
        clsICO::RawEntryTable t;
        clsICO::RawDiscrepancy d;
        // Refusing a damaged file is a valid result; the checks below apply to tables that were
        // accepted.
        if (!clsICO::ReadRawEntries(P("r.ico"), t, d)) continue;
        ++opened;
        ASSERT_EQ(t.Entries.size(), static_cast<size_t>(t.Count));
        int64_t total = 0;
        for (size_t i = 0; i < t.Blocks.size(); ++i) {
            ASSERT_EQ(static_cast<int32_t>(t.Blocks[i].size()), t.Entries[i].BytesInRes);
            total += t.Entries[i].BytesInRes;
        }
        // Damaged offsets may make blocks overlap, so the total can exceed the file, but it has to
        // stay within twice its length.
        EXPECT_LE(total, 2 * static_cast<int64_t>(f.size()));
        // Removing the sole entry would leave an empty table, which WriteRawEntries refuses, so
        // such files are not taken further.
        if (t.Count > 1) {
            clsICO::RemoveRawEntry(t, static_cast<int>(rng() % static_cast<unsigned>(t.Count)));
            EXPECT_TRUE(clsICO::WriteRawEntries(P("w.ico"), t));
        }
    }
    // Guards against a reader that refuses everything, which would skip all the checks in the loop
    // and still pass.
    EXPECT_GT(opened, 0);
}

TEST_F(RemoveFixture, WriteRefusesTablesThatDoNotDescribeTheFile) {
    WriteBytes(P("x.ico"), BuildIco({BitmapEntry(16, 4, 1), BitmapEntry(32, 4, 2)}));
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("x.ico"), t, d));
    clsICO::RawEntryTable bad = t;
    // One byte off is enough: the offsets must describe blocks laid back to back, as the file
    // would be written.
    bad.Entries[1].ImageOffset += 1;
    EXPECT_FALSE(clsICO::WriteRawEntries(P("y.ico"), bad));
    bad = t;
    // The block is now one byte shorter than its BytesInRes, so writing it would shift the data
    // behind it away from its offset.
    bad.Blocks[0].pop_back();
    EXPECT_FALSE(clsICO::WriteRawEntries(P("y.ico"), bad));
    // Index 0 twice removes both entries, since the second moves down to 0 after the first call.
    // An empty table is legal in memory but cannot be written.
    clsICO::RemoveRawEntry(t, 0);
    clsICO::RemoveRawEntry(t, 0);
    EXPECT_EQ(t.Count, 0);
    EXPECT_FALSE(clsICO::WriteRawEntries(P("y.ico"), t));
    // Checked once after all three refusals: none of them may leave even a partial file at the
    // target.
    EXPECT_FALSE(fs::exists(P("y.ico")));
}

TEST_F(RemoveFixture, AFailedRewriteLeavesTheFileUnchanged) {
    const auto original = BuildIco({BitmapEntry(32, 8, 1), BitmapEntry(32, 4, 2), BitmapEntry(48, 32, 3)});
    WriteBytes(P("keep.ico"), original);
    clsICO::RawEntryTable t;
    clsICO::RawDiscrepancy d;
    ASSERT_TRUE(clsICO::ReadRawEntries(P("keep.ico"), t, d));
    clsICO::RemoveRawEntry(t, 1);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write returns an error that the code under test can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The two remaining blocks need 6 + 32 + 2216 + 9640 = 11894 bytes, so the rewrite fails
    // partway. Lowering only the soft limit lets the process raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = clsICO::WriteRawEntries(P("keep.ico"), t);
    // The limit is restored before any expectation runs, because it applies to the whole process,
    // including test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadBytes(P("keep.ico")), original);
    // The original must be the only regular file left, so a failed rewrite also has to clear away
    // any temporary file it made in this directory.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace test_ico_remove
