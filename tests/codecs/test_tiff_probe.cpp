// The TIFF probe on multi-page files written by libtiff, on hand-built directory chains (loops,
// offsets outside the file, odd field types) and on truncated and damaged files.
#include "codecs/clsTIFFsupp.h"
#include "tests/test_util/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace test_tiff_probe {

namespace {

namespace fs = std::filesystem;
using testutil::Bytes;
using testutil::ReadFile;
using testutil::WriteFile;

// The folder is created on the first call and shared by the tests in this process, so two tests
// using one name write the same file. The name is appended with no separator, so folder.dir has to
// end in one. An empty name gives the folder itself, which the tests use as a path that is not a
// regular file.
std::string WorkPath(const std::string& name) {
    static testutil::WorkFolder folder("tiffprobe");
    return folder.dir + name;
}

struct Page {
    uint32_t w, h;
    uint16_t samples, bits, compression, photometric;
    // Not simply samples times bits: three samples of 16 bits are expected as 24, and two samples
    // of 8 bits as 0.
    int bpp;  // what the probe reports
    const char* compressionText;
};

// The order matters: tests pick pages 0, 1 and 3 by index and expect page 0 to be 40 wide at 24
// bits. The 40000 wide page is there because libtiff stores such a width as a 16-bit SHORT; read
// as signed, it would come out as -25536.
const std::vector<Page>& Pages() {
    static const std::vector<Page> p = {
        {40, 30, 3, 8, COMPRESSION_LZW, PHOTOMETRIC_RGB, 24, "LZW compression"},
        {20, 10, 1, 8, COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 8, "No compression"},
        {64, 8, 1, 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1, "CCITT Group 4 comp"},
        {9, 7, 4, 8, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, 32, "ZIP compression"},
        {5, 3, 3, 16, COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, 24, "PackBits compression"},
        {6, 6, 2, 8, COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 0, "No compression"},
        {33, 2, 1, 1, COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1, "Unknown compression"},
        {17, 3, 1, 1, COMPRESSION_CCITTRLE, PHOTOMETRIC_MINISWHITE, 1, "CCITT Group 3 comp"},
        {40000, 1, 1, 1, COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE, 1, "No compression"},
    };
    return p;
}

// A multi-page file from libtiff; mode "w" plus "l" or "b" for the byte order.
bool WriteTIFF(const std::string& path, const std::vector<Page>& pages, bool littleEndian) {
    // A null handler silences libtiff's warnings for the whole process, not just for this file.
    TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFOpen(path.c_str(), littleEndian ? "wl" : "wb");
    if (!t) return false;
    for (const Page& p : pages) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.h);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.samples);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bits);
        TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.h);
        // Grey needs one sample and RGB three, so two or four samples leave one over, which has to
        // be declared as an extra sample.
        if (p.samples == 2 || p.samples == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // The row size is worked out from the fields set above, so it must be asked for after
        // them. For example, 40 pixels of three 8-bit samples take 120 bytes, and 33 one-bit
        // pixels take 5.
        const tmsize_t row = TIFFScanlineSize(t);
        std::vector<uint8_t> line(static_cast<size_t>(row));
        for (uint32_t y = 0; y < p.h; ++y) {
            for (size_t i = 0; i < line.size(); ++i) line[i] = uint8_t(i * 7 + y * 13);
            if (TIFFWriteScanline(t, line.data(), y, 0) < 0) {
                TIFFClose(t);
                return false;
            }
        }
        // Ends the page and starts an empty directory, which is why the loop sets the fields again
        // for each page.
        if (!TIFFWriteDirectory(t)) {
            TIFFClose(t);
            return false;
        }
    }
    TIFFClose(t);
    return true;
}

// A hand-built TIFF: directories at given offsets with given entries and next offsets.
struct Dir {
    // File offset of the directory's 16-bit entry count; the entries follow directly.
    uint32_t at;
    struct E {
        uint16_t tag, type;
        uint32_t count, value;  // value: left-justified in the field as its type's size
    };
    std::vector<E> entries;
    uint32_t next;
};

// Writes the offsets just as given, without checking that they lead to a directory, so loops and
// offsets outside the file can be built. Directories are written in list order, and a later one
// overwrites an earlier one where they overlap.
Bytes BuildTIFF(bool le, uint32_t first, const std::vector<Dir>& dirs, size_t minSize = 0) {
    Bytes b(8, 0);
    // Stores the low n bytes of v at a position, growing the buffer with zeros when needed. 40000
    // is 0x9C40, so with n = 2 it becomes 40 9C in little-endian and 9C 40 in big-endian order.
    auto put = [&](size_t at, uint64_t v, int n) {
        if (b.size() < at + size_t(n)) b.resize(at + size_t(n), 0);
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(le ? v >> (8 * i) : v >> (8 * (n - 1 - i)));
    };
    b[0] = b[1] = le ? 'I' : 'M';
    put(2, 42, 2);
    put(4, first, 4);
    for (const Dir& d : dirs) {
        // A directory takes 2 + 12 * entries + 4 bytes. With four entries at offset 8, the entries
        // start at 10, the next offset is at 58 and the file ends at 62.
        put(d.at, d.entries.size(), 2);
        size_t p = d.at + 2;
        for (const Dir::E& e : d.entries) {
            put(p, e.tag, 2);
            put(p + 2, e.type, 2);
            put(p + 4, e.count, 4);
            // Types outside the one- and two-byte groups get four bytes. That includes RATIONAL
            // (5), whose field holds an offset to the value.
            const int size = (e.type == 3 || e.type == 8) ? 2 : (e.type == 1 || e.type == 2 || e.type == 6 || e.type == 7) ? 1 : 4;
            // Clears all four bytes first, since a shorter value fills only the left end: a
            // big-endian SHORT 7 must read 00 07 00 00. Only one value is written whatever the
            // count says.
            put(p + 8, 0, 4);
            put(p + 8, e.value, size);
            p += 12;
        }
        put(p, d.next, 4);
    }
    if (b.size() < minSize) b.resize(minSize, 0);
    return b;
}

// The four tags stand in ascending order, as TIFF requires. sizeType applies to width and height
// only. With a bpsCount above 1, bps stands for an offset, and no sample values are written there.
std::vector<Dir::E> Tags(uint32_t w, uint32_t h, uint16_t bpsCount, uint32_t bps, uint32_t comp, uint16_t sizeType = 3) {
    return {{256, sizeType, 1, w}, {257, sizeType, 1, h}, {258, 3, bpsCount, bps}, {259, 3, 1, comp}};
}

}  // namespace

// The parameter is true for little-endian files and false for big-endian ones.
class TIFFByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(TIFFByteOrder, LibtiffPagesSizesDepthsCompression) {
    const std::string path = WorkPath(GetParam() ? "multi_le.tif" : "multi_be.tif");
    ASSERT_TRUE(WriteTIFF(path, Pages(), GetParam()));
    const Bytes head = ReadFile(path);
    // Makes sure the writer obeyed the requested order; otherwise both runs could test the same
    // one.
    ASSERT_EQ(head[0], GetParam() ? 'I' : 'M');
    clsTIFFsupp p;
    ASSERT_TRUE(p.TestTIFF(path, true));
    ASSERT_EQ(p.PageCount(), int(Pages().size()));
    for (size_t i = 0; i < Pages().size(); ++i) {
        const Page& e = Pages()[i];
        const int32_t pg = int32_t(i);
        EXPECT_EQ(p.Width(pg), int32_t(e.w)) << i;
        EXPECT_EQ(p.Height(pg), int32_t(e.h)) << i;
        EXPECT_EQ(p.BPP(pg), e.bpp) << i;
        EXPECT_EQ(p.Compression(pg), e.compression) << i;
        EXPECT_EQ(p.CompressionString(pg), e.compressionText) << i;
    }
    // Pages the lists do not hold.
    const int32_t n = p.PageCount();
    // Outside the lists the text is empty, unlike the "Unknown compression" expected below for
    // pages that were counted but not read.
    for (int32_t pg : {n, n + 1, -1}) {
        EXPECT_EQ(p.Width(pg), 0);
        EXPECT_EQ(p.BPP(pg), 0);
        EXPECT_EQ(p.CompressionString(pg), "");
    }

    // As the callers probe: page 0 only.
    ASSERT_TRUE(p.TestTIFF(path, false));
    // The chain is still walked to its end for the count, while details are kept for page 0 only.
    // The object was used for a full probe just before, so the zeros below also show that the old
    // details are gone.
    EXPECT_EQ(p.PageCount(), n);
    EXPECT_EQ(p.Width(0), 40);
    EXPECT_EQ(p.BPP(0), 24);
    for (int32_t pg = 1; pg < n; ++pg) {
        EXPECT_EQ(p.Width(pg), 0);
        EXPECT_EQ(p.Height(pg), 0);
        EXPECT_EQ(p.BPP(pg), 0);
        EXPECT_EQ(p.Compression(pg), 0);
        EXPECT_EQ(p.CompressionString(pg), "Unknown compression");
    }
}

// The names replace the default index suffixes; they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Both, TIFFByteOrder, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("Intel") : std::string("Motorola"); });

// Before a probe even page 0 is outside the lists, so its text is empty. ClearUp leaves one blank
// entry, so page 0 turns to "Unknown compression" while page 1 stays outside.
TEST(TIFFProbe, BeforeAnyProbeAndAfterClearUp) {
    clsTIFFsupp p;
    EXPECT_EQ(p.PageCount(), 0);
    EXPECT_EQ(p.Width(0), 0);
    EXPECT_EQ(p.CompressionString(0), "");
    p.ClearUp();
    EXPECT_EQ(p.Width(0), 0);
    EXPECT_EQ(p.CompressionString(0), "Unknown compression");
    EXPECT_EQ(p.CompressionString(1), "");
}

TEST(TIFFProbe, HandBuiltCases) {
    // The page count is compared in failing cases too: a directory refused for a bad field type
    // has already been counted, hence false with 1 page. The last four values describe page 0 and
    // are compared only when ok is true.
    struct Case {
        const char* what;
        Bytes file;
        bool ok;
        int pages;
        int w0, h0, bpp0, comp0;
    };
    // Depth follows the number of bits-per-sample values when there are several: 3 gives 24 and 4
    // gives 32, although offset 100 lies past the end of these 62-byte files. In a loop each
    // directory counts once, so 8, 100, 200 and back to 100 makes three pages.
    const std::vector<Case> cases = {
        {"big-endian twin", BuildTIFF(false, 8, {{8, Tags(40000, 7, 1, 8, 3), 0}}), true, 1, 40000, 7, 8, 3},
        {"little-endian", BuildTIFF(true, 8, {{8, Tags(40000, 7, 1, 8, 3), 0}}), true, 1, 40000, 7, 8, 3},
        {"LONG sizes", BuildTIFF(true, 8, {{8, Tags(70000, 5, 3, 100, 5, 4), 0}}), true, 1, 70000, 5, 24, 5},
        {"BYTE sizes", BuildTIFF(false, 8, {{8, Tags(200, 100, 4, 100, 1, 1), 0}}), true, 1, 200, 100, 32, 1},
        {"bits per sample count 2", BuildTIFF(true, 8, {{8, Tags(4, 4, 2, 100, 1), 0}}), true, 1, 4, 4, 0, 1},
        {"first offset 0", BuildTIFF(true, 0, {{8, Tags(4, 4, 1, 8, 1), 0}}), false, 0, 0, 0, 0, 0},
        {"first offset negative", BuildTIFF(true, 0x80000000u, {{8, Tags(4, 4, 1, 8, 1), 0}}), false, 0, 0, 0, 0, 0},
        {"first offset beyond the end", BuildTIFF(true, 5000, {{8, Tags(4, 4, 1, 8, 1), 0}}), false, 0, 0, 0, 0, 0},
        {"RATIONAL width", BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1, 5), 0}}), false, 1, 0, 0, 0, 0},
        {"SSHORT compression", BuildTIFF(true, 8, {{8, {{259, 8, 1, 1}}, 0}}), false, 1, 0, 0, 0, 0},
        {"RATIONAL bits, count 3", BuildTIFF(true, 8, {{8, {{258, 5, 3, 100}}, 0}}), true, 1, 0, 0, 24, 0},
        {"no size tags", BuildTIFF(true, 8, {{8, {{262, 3, 1, 2}, {273, 4, 1, 8}}, 0}}), true, 1, 0, 0, 0, 0},
        {"next beyond the end", BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 100000}}), true, 1, 4, 4, 8, 1},
        {"a loop of two",
         BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 100}, {100, Tags(5, 5, 1, 1, 4), 8}}), true, 2, 4, 4, 8, 1},
        {"a directory pointing at itself", BuildTIFF(false, 8, {{8, Tags(4, 4, 1, 8, 7), 8}}), true, 1, 4, 4, 8, 7},
        {"loop back to the second",
         BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 100}, {100, {}, 200}, {200, {}, 100}}), true, 3, 4, 4, 8, 1},
        {"magic 43", [] { Bytes b = BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 0}}); b[2] = 43; return b; }(),
         false, 0, 0, 0, 0, 0},
        {"byte order IM", [] { Bytes b = BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 0}}); b[1] = 'M'; return b; }(),
         false, 0, 0, 0, 0, 0},
        {"entries beyond the end",
         [] {
             Bytes b = BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 0}});
             // Byte 8 is the low byte of the little-endian entry count. The cut leaves 61 bytes,
             // so the four real entries are whole and only 3 bytes follow them.
             b[8] = 200;  // 200 entries, four of them in the file
             b.resize(8 + 2 + 4 * 12 + 3);
             return b;
         }(),
         true, 1, 4, 4, 8, 1},
        {"compression value is the file's last byte",
         [] {
             Bytes b = BuildTIFF(true, 8, {{8, {{259, 1, 1, 7}}, 0}});
             // The entry starts at 10 and its value at 18, so 19 bytes keep just the one byte that
             // a BYTE value needs.
             b.resize(8 + 2 + 12 - 3);
             return b;
         }(),
         true, 1, 0, 0, 0, 7},
        {"header only", Bytes{'I', 'I', 42, 0}, false, 0, 0, 0, 0, 0},
        {"empty", Bytes{}, false, 0, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = WorkPath("hand" + std::to_string(n++) + ".tif");
        WriteFile(path, c.file);
        // A fresh object per case, since a failed probe can leave the page count of an earlier
        // one.
        clsTIFFsupp p;
        EXPECT_EQ(p.TestTIFF(path, true), c.ok) << c.what;
        EXPECT_EQ(p.PageCount(), c.pages) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(p.Width(0), c.w0) << c.what;
        EXPECT_EQ(p.Height(0), c.h0) << c.what;
        EXPECT_EQ(p.BPP(0), c.bpp0) << c.what;
        EXPECT_EQ(p.Compression(0), c.comp0) << c.what;
    }
    clsTIFFsupp p;
    EXPECT_FALSE(p.TestTIFF(WorkPath("absent.tif")));
    // The empty name makes this the work folder, so a directory must be refused as well.
    EXPECT_FALSE(p.TestTIFF(WorkPath("")));
}

// The bad file fails at its header. The count stays at 2 but the page details are dropped, so
// width 5 of page 1 becomes 0; a nonzero PageCount is therefore no sign that the last probe
// succeeded.
TEST(TIFFProbe, AFailedProbeBeforeTheWalkKeepsThePageCount) {
    const std::string good = WorkPath("keep_good.tif"), bad = WorkPath("keep_bad.tif");
    WriteFile(good, BuildTIFF(true, 8, {{8, Tags(4, 4, 1, 8, 1), 100}, {100, Tags(5, 5, 1, 8, 1), 0}}));
    WriteFile(bad, Bytes{'X', 'X', 42, 0, 8, 0, 0, 0});
    clsTIFFsupp p;
    ASSERT_TRUE(p.TestTIFF(good, true));
    EXPECT_EQ(p.PageCount(), 2);
    EXPECT_FALSE(p.TestTIFF(bad));
    EXPECT_EQ(p.PageCount(), 2);
    EXPECT_EQ(p.Width(1), 0);
}

TEST(TIFFProbe, LongChainsStopAtThePageCap) {
    // Every directory empty and pointing at the next: more than the cap allows.
    const uint32_t pages = clsTIFFsupp::kMaxPages + 10;
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // An empty directory is 6 bytes: a zero entry count and the next offset. The zero fill already
    // supplies the counts, so the loop writes only the offsets.
    b.resize(8 + size_t(pages) * 6, 0);
    for (uint32_t i = 0; i < pages; ++i) {
        const size_t at = 8 + size_t(i) * 6;
        // The directory at 8 points to 14, that one to 20, and so on; the last gets 0, the normal
        // end of a chain.
        const uint32_t next = i + 1 < pages ? uint32_t(at + 6) : 0;
        for (int k = 0; k < 4; ++k) b[at + 2 + size_t(k)] = uint8_t(next >> (8 * k));
    }
    const std::string path = WorkPath("longchain.tif");
    WriteFile(path, b);
    clsTIFFsupp p;
    ASSERT_TRUE(p.TestTIFF(path, true));
    EXPECT_EQ(p.PageCount(), clsTIFFsupp::kMaxPages);
}

TEST(TIFFProbe, TruncationsAndRandomDamage) {
    const std::string path = WorkPath("damage_src.tif");
    ASSERT_TRUE(WriteTIFF(path, {Pages()[0], Pages()[1], Pages()[3]}, true));
    const Bytes good = ReadFile(path);
    clsTIFFsupp ref;
    ASSERT_TRUE(ref.TestTIFF(path, true));
    const std::string work = WorkPath("damage.tif");
    // Every cut through the header and the directories (libtiff writes them behind the pixels),
    // a sample of the cuts through the pixels.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 16 || cut + 800 > good.size()) ? 1 : 29) {
        WriteFile(work, Bytes(good.begin(), good.begin() + long(cut)));
        clsTIFFsupp p;
        const bool ok = p.TestTIFF(work, true);
        // A cut file may still pass with fewer pages, but it must not gain any.
        if (ok) {
            EXPECT_LE(p.PageCount(), ref.PageCount()) << cut;
        }
        // The header is 8 bytes long, so a shorter file lacks a complete first offset.
        if (cut < 8) {
            EXPECT_FALSE(ok) << cut;
        }
    }
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(77);
    for (int i = 0; i < 400; ++i) {
        Bytes b = good;
        const int flips = 1 + int(rng() % 8);
        for (int k = 0; k < flips; ++k) b[rng() % b.size()] = uint8_t(rng());
        WriteFile(work, b);
        clsTIFFsupp p;
        // Odd rounds read all pages and even ones page 0 only. Either result is accepted, since
        // the damage may hit pixels or directories; a success must report between 1 and kMaxPages
        // pages.
        if (p.TestTIFF(work, (i & 1) != 0)) {
            EXPECT_GE(p.PageCount(), 1);
            EXPECT_LE(p.PageCount(), clsTIFFsupp::kMaxPages);
        }
    }
}

TEST(TIFFProbe, OneObjectForManyFiles) {
    const std::string a = WorkPath("many_a.tif"), b = WorkPath("many_b.tif");
    ASSERT_TRUE(WriteTIFF(a, Pages(), true));
    ASSERT_TRUE(WriteTIFF(b, {Pages()[1]}, false));
    clsTIFFsupp p;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p.TestTIFF(a, true));
        EXPECT_EQ(p.PageCount(), int(Pages().size()));
        ASSERT_TRUE(p.TestTIFF(b, true));
        EXPECT_EQ(p.PageCount(), 1);
        EXPECT_EQ(p.Width(0), 20);
        // Page 1 of the first file is 20 wide, so a detail left over from it would show here.
        EXPECT_EQ(p.Width(1), 0);
    }
    // Each probe closes its file: the file can be removed and replaced between probes.
    fs::remove(b);
    EXPECT_FALSE(p.TestTIFF(b));
}

TEST(TIFFProbe, APipeIsNoTIFF) {
    const std::string path = WorkPath("pipe.tif");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // probe that simply opened it would hang instead of returning false.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    clsTIFFsupp p;
    EXPECT_FALSE(p.TestTIFF(path));
    EXPECT_FALSE(p.TestTIFF(WorkPath("")));
}

}  // namespace test_tiff_probe
