// The PNG reader's file and chunk layer, the class's life cycle and the background options:
// files made chunk by chunk (hostile ones included) and files written by libpng.
#include "codecs/clsPNG.h"
#include "tests/test_util/files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_png_read {

namespace {

namespace fs = std::filesystem;
using testutil::Bytes;
using testutil::WriteFile;

// The work folder is made on the first call and reused by later ones, so tests share it and a
// repeated name overwrites the earlier file. The name is appended without a separator, so dir has
// to end in one; WorkPath("") then names the folder itself, which FileLevelErrors uses.
std::string WorkPath(const std::string& name) {
    static const std::string dir = testutil::MakeWorkDir("pngread");
    return dir + name;
}

// Big-endian, as PNG stores its numbers.
void Put32(Bytes& b, uint32_t v) {
    // The shift runs 24, 16, 8, 0, so 0x01020304 is appended as 1, 2, 3, 4.
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// ---- files made chunk by chunk ----

const Bytes kSig = {137, 80, 78, 71, 13, 10, 26, 10};

// One chunk as the tests want it written, faults included. It is an aggregate: most tests give
// only type and data, and the defaults then make a correct chunk.
struct Chunk {
    std::string type;
    Bytes data;
    // Makes ChunkBytes flip the lowest bit of the CRC, which is enough for a mismatch.
    bool badCRC = false;
    // A negative value means no override. The field is 64 bits wide so that 0x80000000, a negative
    // length to a signed 32-bit reader, still counts as an override here.
    int64_t lengthOverride = -1;  // written instead of the true length
};

// Lays a chunk out as length, type, data, CRC. The CRC covers type and data but not the length, so
// lengthOverride alone leaves the CRC right for the real data. The type must have four characters,
// because exactly four are fed to crc32.
Bytes ChunkBytes(const Chunk& c) {
    Bytes b;
    Put32(b, c.lengthOverride >= 0 ? uint32_t(c.lengthOverride) : uint32_t(c.data.size()));
    b.insert(b.end(), c.type.begin(), c.type.end());
    b.insert(b.end(), c.data.begin(), c.data.end());
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(c.type.data()), 4);
    // An empty vector may hand out a null pointer, and zlib's crc32 answers null with its start
    // value, which would throw away the CRC of the type. Hence the test for chunks such as IEND.
    if (!c.data.empty()) crc = crc32(crc, c.data.data(), uInt(c.data.size()));
    Put32(b, uint32_t(crc) ^ (c.badCRC ? 1u : 0u));
    return b;
}

// Builds the 13 data bytes of an IHDR: two 32-bit numbers and five single bytes. Nothing is
// checked, so the error table can ask for a width of 0 or a colour type of 5.
Bytes IHDRData(uint32_t w, uint32_t h, int depth, int colorType, int comp = 0, int filter = 0, int interlace = 0) {
    Bytes d;
    Put32(d, w);
    Put32(d, h);
    d.push_back(uint8_t(depth));
    d.push_back(uint8_t(colorType));
    d.push_back(uint8_t(comp));
    d.push_back(uint8_t(filter));
    d.push_back(uint8_t(interlace));
    return d;
}

// Makes a zlib stream of the raw bytes. The buffer starts at compressBound's worst case; compress2
// then puts the real size into len, and the buffer is cut to it so that no spare bytes reach the
// IDAT.
Bytes Deflate(const Bytes& raw, int level = 6) {
    uLongf len = compressBound(uLong(raw.size()));
    Bytes out(len);
    compress2(out.data(), &len, raw.data(), uLong(raw.size()), level);
    out.resize(len);
    return out;
}

// Non-interlaced rows of filter type 0 holding `fill`.
Bytes RawRows(int w, int h, int bitsPerPixel, uint8_t fill = 0) {
    // Rounds the row up to whole bytes: 3 pixels of 1 bit take (3 + 7) / 8 = 1 byte, 4 pixels of
    // 24 bits take 12.
    const size_t row = (size_t(w) * bitsPerPixel + 7) / 8;
    Bytes r;
    for (int y = 0; y < h; ++y) {
        // The filter byte stands before the pixels of its row and is not part of the row size, so
        // a 4 x 3 RGB image gives 3 * (1 + 12) = 39 bytes.
        r.push_back(0);
        r.insert(r.end(), row, fill);
    }
    return r;
}

// Joins the chunks behind the signature in the order given. Order, repeats and absent chunks are
// not checked, which is how the tests make files that break those rules. CRCs are worked out here,
// after any edits to the chunk data.
Bytes MakeFile(const std::vector<Chunk>& chunks) {
    Bytes b = kSig;
    for (const auto& c : chunks) {
        Bytes cb = ChunkBytes(c);
        b.insert(b.end(), cb.begin(), cb.end());
    }
    return b;
}

// Rows of filter type 0 whose samples hardly compress.
Bytes NoisyRows(int w, int h, int bitsPerPixel) {
    Bytes r = RawRows(w, h, bitsPerPixel);
    // The row length here includes the filter byte, so i % row is 0 exactly at the filter bytes.
    // They must stay 0; any other value would announce a different filter and change what the row
    // decodes to.
    const size_t row = (size_t(w) * bitsPerPixel + 7) / 8 + 1;
    for (size_t i = 0; i < r.size(); ++i)
        if (i % row) r[i] = uint8_t((i * 97 + 13) ^ (i >> 3));
    return r;
}

// A small valid 8-bit RGB file: IHDR, IDAT, tEXt, IEND (over 67 bytes whatever is cut).
std::vector<Chunk> SmallRGB(int w = 4, int h = 3) {
    // Tests edit this list by position: 0 is IHDR, 1 is IDAT, 2 is tEXt and 3 is IEND. A new chunk
    // in front of any of them shifts the indices they rely on.
    return {{"IHDR", IHDRData(w, h, 8, 2)},
            {"IDAT", Deflate(NoisyRows(w, h, 24))},
            {"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
            {"IEND", {}}};
}

// Goes through a real file because OpenPNG takes a path. The result is OpenPNG's own error number,
// 0 for success; tag switches on the listing mode that ListingMode tests.
int32_t OpenBytes(clsPNG& png, const Bytes& file, const std::string& name, bool tag = false) {
    std::string p = WorkPath(name);
    WriteFile(p, file);
    return png.OpenPNG(p, tag);
}

// ---- files written by libpng ----

struct LibpngFile {
    // Describes a file for WriteWithLibpng; untouched, it is a 5 x 4 RGB image of 8 bits without
    // interlace, tRNS or bKGD. The values have to suit colorType, since the writer passes them on
    // to libpng as they are.
    int w = 5, h = 4, depth = 8, colorType = 2, interlace = 0;
    // -1 means no grey tRNS. A value of 0 or more takes precedence over the true-colour and
    // palette forms, as only one of the three is written.
    int trnsGrey = -1;                 // grey tRNS value
    // Only trnsR decides whether the true-colour key is written; trnsG and trnsB are ignored while
    // it is -1.
    int trnsR = -1, trnsG = 0, trnsB = 0;  // true-colour tRNS
    std::vector<uint8_t> trnsPal;      // palette tRNS
    // A bKGD chunk is written when the index, the grey or the red value is 0 or more. Green and
    // blue alone do not cause one.
    int bkgdIndex = -1, bkgdGrey = -1, bkgdR = -1, bkgdG = 0, bkgdB = 0;
    // When set, it must hold h rows of the packed row size without filter bytes, because row
    // pointers are laid over it without a length test.
    Bytes rows;                        // packed rows, top first; empty: a pattern
};

// Samples per pixel for a PNG colour type: one for grey and palette, three for RGB, two for grey
// with alpha. Everything else, in practice type 6, counts as four.
int Channels(int ct) { return ct == 0 || ct == 3 ? 1 : ct == 2 ? 3 : ct == 4 ? 2 : 4; }

// Writes the described image with libpng and returns its path, or an empty string when libpng
// reports an error. The files come from an independent encoder, so the reader is not tested only
// against chunks built by this file's own helpers.
std::string WriteWithLibpng(const LibpngFile& s, const std::string& name) {
    std::string path = WorkPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp pp = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop ip = png_create_info_struct(pp);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. The
    // branch frees the write structures and closes the file before it gives the empty path.
    if (setjmp(png_jmpbuf(pp))) {
        png_destroy_write_struct(&pp, &ip);
        std::fclose(f);
        return std::string();
    }
    png_init_io(pp, f);
    // The header fields go into the info structure first; palette, tRNS and bKGD follow. All of
    // them must be set before png_write_info, which writes them out ahead of the image data.
    png_set_IHDR(pp, ip, s.w, s.h, s.depth, s.colorType, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    if (s.colorType == 3) {
        // The palette is always full for the depth, 16 entries at depth 4, so every index the
        // pixel pattern can produce has a colour. Entry i is (7i, 255 - i, 3i) cut to bytes: entry
        // 2 is (14, 253, 6), a value TransparencyAndBackgroundChunks expects.
        int n = 1 << s.depth;
        for (int i = 0; i < n; ++i) pal.push_back(png_color{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3)});
        png_set_PLTE(pp, ip, pal.data(), n);
    }
    png_color_16 tc{};
    if (s.trnsGrey >= 0) {
        tc.gray = uint16_t(s.trnsGrey);
        png_set_tRNS(pp, ip, nullptr, 0, &tc);
    } else if (s.trnsR >= 0) {
        tc.red = uint16_t(s.trnsR);
        tc.green = uint16_t(s.trnsG);
        tc.blue = uint16_t(s.trnsB);
        png_set_tRNS(pp, ip, nullptr, 0, &tc);
    } else if (!s.trnsPal.empty()) {
        png_set_tRNS(pp, ip, s.trnsPal.data(), int(s.trnsPal.size()), nullptr);
    }
    png_color_16 bg{};
    // Fields that were not asked for are written as 0; a plain cast of their -1 would give 65535.
    // libpng takes from the structure only the fields that belong to the colour type.
    if (s.bkgdIndex >= 0 || s.bkgdGrey >= 0 || s.bkgdR >= 0) {
        bg.index = uint8_t(s.bkgdIndex < 0 ? 0 : s.bkgdIndex);
        bg.gray = uint16_t(s.bkgdGrey < 0 ? 0 : s.bkgdGrey);
        bg.red = uint16_t(s.bkgdR < 0 ? 0 : s.bkgdR);
        bg.green = uint16_t(s.bkgdG);
        bg.blue = uint16_t(s.bkgdB);
        png_set_bKGD(pp, ip, &bg);
    }
    png_write_info(pp, ip);
    // Packed size of a row without filter byte: 33 palette pixels of 2 bits are 66 bits, and (66 +
    // 7) / 8 = 9 bytes.
    const size_t rowBytes = (size_t(s.w) * Channels(s.colorType) * s.depth + 7) / 8;
    Bytes rows = s.rows;
    if (rows.empty()) {
        rows.resize(rowBytes * size_t(s.h));
        // The pattern begins 11, 48, 85, 122, 159, 196. TransparentTypesComposedAsLibpngDecodes
        // works out its transparent keys from these same numbers, so a change here must be made
        // there too.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t((i * 37 + 11) & 0xFF);
        // Folds 251 to 255 onto 0 to 4, so 8-bit palette images use the indices 0 to 250.
        if (s.colorType == 3 && s.depth == 8)
            for (auto& v : rows) v = uint8_t(v % 251);
    }
    // libpng wants one pointer per row, top row first. png_write_image runs the passes of an
    // interlaced image itself, so the same pointers serve both kinds.
    std::vector<png_bytep> ptrs(size_t(s.h));
    for (int y = 0; y < s.h; ++y) ptrs[size_t(y)] = rows.data() + size_t(y) * rowBytes;
    png_write_image(pp, ptrs.data());
    png_write_end(pp, ip);
    png_destroy_write_struct(&pp, &ip);
    std::fclose(f);
    return path;
}

// ---- class frame ----

TEST(PngFrame, FreshObjectAndClearUp) {
    // A new object and a cleared one differ: the file's background colour and the tRNS position
    // start at 0 and are -1 after ClearUp. Tests that expect -1 for nothing found therefore call
    // ClearUp before they open a file.
    clsPNG png;
    EXPECT_EQ(png.BKGDchunkColorPerFile(), 0);
    // Starts at a value the getter would not give, so the 0 below proves that it wrote to the
    // argument.
    int32_t pos = 99;
    png.getTranspColorPosInTRNS(pos);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(png.IDATchunkSplitSize(), 204800);
    EXPECT_EQ(png.ZLib_To_Use_On_Load(), 1);
    EXPECT_EQ(png.ZLib_To_Use_On_Save(), 1);
    EXPECT_EQ(png.ErrorNum(), 0);
    EXPECT_EQ(png.Width(), 0);
    png.ClearUp();
    EXPECT_EQ(png.BKGDchunkColorPerFile(), -1);
    png.getTranspColorPosInTRNS(pos);
    EXPECT_EQ(pos, -1);
    EXPECT_TRUE(png.IsSingleColorInPLTE());
}

// Intents 1 and 3 are kept, while 4 and 7 lie above the range and are stored as 0. One object
// serves all rows, so each 0 at the end also has to replace the 3 stored before it.
TEST(PngFrame, RenderingIntentTable) {
    struct { int16_t in, out; } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {7, 0}};
    clsPNG png;
    for (auto c : cases) {
        png.SRGBrenderingIntent(c.in);
        EXPECT_EQ(png.SRGBrenderingIntent(), c.out) << c.in;
    }
}

TEST(PngFrame, SmallMembers) {
    clsPNG png;
    // Both byte setters report an empty array with false and accept any content shown here.
    EXPECT_FALSE(png.SetAlphaBytes(Bytes{}));
    EXPECT_TRUE(png.SetAlphaBytes(Bytes{1, 2, 3}));
    EXPECT_FALSE(png.SetFilterBytes(Bytes{}));
    EXPECT_TRUE(png.SetFilterBytes(Bytes{0, 1}));
    EXPECT_EQ(png.getPNGpaletteCount(), 0);
    EXPECT_EQ(png.GetTotalFilterBytesCtn(), 0);
    // With no palette and no chromaticities read, the two getters must leave the caller's array
    // alone and not empty it. The same array goes through both, and its old content is the proof.
    Bytes keep = {9, 8};
    png.getPNGpalette(keep);
    png.GetCHRM(keep);
    EXPECT_EQ(keep, (Bytes{9, 8}));
    EXPECT_EQ(png.zText(), "");
    EXPECT_EQ(png.ModiTime(), "");
    png.HasHISTChunk(true);
    png.HonorFilter(true);
    EXPECT_TRUE(png.HasHISTChunk());
    EXPECT_TRUE(png.HonorFilter());
    png.ClearUp();
    EXPECT_FALSE(png.HasHISTChunk());
    EXPECT_FALSE(png.HonorFilter());
    int32_t v = 0x12345678;
    // Reverses the four bytes in place: 12 34 56 78 becomes 78 56 34 12.
    png.SwapBytesLong(v);
    EXPECT_EQ(uint32_t(v), 0x78563412u);
    EXPECT_EQ(png.LibVersion(), std::string(zlibVersion()));
}

// ClearUp drops what describes a file, such as the comment text and sRGB, but keeps the caller's
// choices for background, interlacing, split size and zlib. The numbers set here differ from the
// fresh ones, for example 1000 against 204800, so a reset to the defaults would show.
TEST(PngFrame, ClearUpKeepsWhatItShould) {
    clsPNG png;
    png.BKGDColorToUse(0x123456);
    png.TranspColor(0x00FF00);
    png.Interlacing(1);
    png.IDATchunkSplitSize(1000);
    png.ZLib_To_Use_On_Load(0);
    png.UseOwnerBkgdImage(true);
    png.CommentText("hello");
    png.sRGB(1);
    png.ToSetFilter(true);
    png.SuspendTransparency(true);
    png.ClearUp();
    EXPECT_EQ(png.BKGDColorToUse(), 0x123456u);
    EXPECT_EQ(png.TranspColor(), 0x00FF00u);
    EXPECT_EQ(png.Interlacing(), 1);
    EXPECT_EQ(png.IDATchunkSplitSize(), 1000);
    EXPECT_EQ(png.ZLib_To_Use_On_Load(), 0);
    EXPECT_TRUE(png.UseOwnerBkgdImage());
    EXPECT_EQ(png.CommentText(), "");
    EXPECT_EQ(png.sRGB(), 0);
    EXPECT_FALSE(png.ToSetFilter());
    EXPECT_FALSE(png.SuspendTransparency());
}

TEST(PngFrame, SingleColourPalette) {
    clsPNG png;
    // PLTE of 10 bytes keeps 3 whole entries; the 10th byte is dropped.
    auto c = SmallRGB();
    // Colour type 3 makes the pixels palette indices. The rows hold index 0 only, which is valid
    // for both palettes used below.
    c[0].data = IHDRData(2, 2, 8, 3);
    c[1].data = Deflate(RawRows(2, 2, 8, 0));
    c.insert(c.begin() + 1, Chunk{"PLTE", {1, 2, 3, 1, 2, 3, 1, 2, 3, 9}});
    ASSERT_EQ(OpenBytes(png, MakeFile(c), "single.png"), 0);
    EXPECT_TRUE(png.IsSingleColorInPLTE());
    png.ClearUp();
    // After the insert above, position 1 is the PLTE and no longer the IDAT. The two entries
    // differ in their last byte alone, so a comparison that left out blue would still call them
    // one colour.
    c[1].data = {1, 2, 3, 1, 2, 4};
    ASSERT_EQ(OpenBytes(png, MakeFile(c), "two.png"), 0);
    EXPECT_FALSE(png.IsSingleColorInPLTE());
}

// ---- the file and its chunks ----

TEST(PngChunks, ValidSmallFile) {
    // The plain success case that the failure tables start from: the header values come through as
    // written, and 8-bit RGB gives a bitmap of 24 bits per pixel.
    clsPNG png;
    png.ClearUp();
    ASSERT_EQ(OpenBytes(png, MakeFile(SmallRGB(4, 3)), "ok.png"), 0);
    EXPECT_EQ(png.Width(), 4);
    EXPECT_EQ(png.Height(), 3);
    EXPECT_EQ(png.BitDepth(), 8);
    EXPECT_EQ(png.ColorType(), 2);
    EXPECT_EQ(png.BitmapBPP(), 24);
    EXPECT_EQ(png.ErrorNum(), 0);
}

// Errors found before any chunk counts: 2 when the path cannot be read as a file, 3 when the file
// is under 67 bytes, 4 when the signature is wrong.
TEST(PngChunks, FileLevelErrors) {
    clsPNG png;
    EXPECT_EQ(png.OpenPNG(WorkPath("does-not-exist.png")), 2);
    EXPECT_EQ(png.ErrorNum(), 2);
    EXPECT_EQ(png.OpenPNG(""), 2);
    EXPECT_EQ(png.OpenPNG(WorkPath("")), 2);  // a folder
    Bytes b66 = MakeFile(SmallRGB());
    b66.resize(66);
    EXPECT_EQ(OpenBytes(png, b66, "66.png"), 3);
    Bytes b67 = MakeFile(SmallRGB());
    // With 67 bytes the size test passes. The file is cut short and its signature is broken as
    // well; the answer 4 shows that the signature is judged before the chunks.
    b67.resize(67);
    b67[0] = 0;
    EXPECT_EQ(OpenBytes(png, b67, "67.png"), 4);
    EXPECT_EQ(png.ErrorNum(), 4);
}

// Each row spoils one thing in a valid file and names the error number it must give. The numbers
// are part of what callers see, so a change in the order of the reader's checks can break rows
// even when every file is still refused.
TEST(PngChunks, ChunkErrorTable) {
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        int32_t err;
    };
    auto base = SmallRGB();
    // Copies the valid file, applies the edit to the copy and returns it, so no row sees the
    // changes of another.
    auto with = [&](auto edit) { auto c = base; edit(c); return c; };
    // MakeFile computes CRCs after the edit, so only rows with badCRC fail for their checksum; a
    // type such as IDA{ reaches the letter test and gives 5. Error 14 has a row for a width alone,
    // 32761 x 1, and one for the area, 6000 x 5000 or 30 million pixels. The rows for 11 pair
    // colour types with depths PNG does not allow. Damaged or too short image data ends in 13.
    std::vector<Case> cases = {
        {"bad CRC", with([](auto& c) { c[1].badCRC = true; }), 7},
        {"bad CRC in IHDR", with([](auto& c) { c[0].badCRC = true; }), 7},
        {"bad CRC in ancillary", with([](auto& c) { c.insert(c.begin() + 1, Chunk{"tEXt", {'a', 0, 'b'}, true}); }), 7},
        {"type byte not a letter", with([](auto& c) { c.insert(c.begin() + 1, Chunk{"ab1d", {1, 2}}); }), 5},
        {"type byte above z", with([](auto& c) { c[1].type = "IDA{"; }), 5},
        {"length past end", with([](auto& c) { c[1].lengthOverride = 100000; }), 6},
        {"negative length", with([](auto& c) { c[1].lengthOverride = 0x80000000u; }), 6},
        {"no IEND", with([](auto& c) { c.pop_back(); c.pop_back(); }), 6},
        {"no IEND after text", with([](auto& c) { c.pop_back(); }), 6},
        {"bad IEND CRC", with([](auto& c) { c.back().badCRC = true; }), 7},
        {"IHDR width 0", with([](auto& c) { c[0].data = IHDRData(0, 3, 8, 2); }), 8},
        {"IHDR height negative", with([](auto& c) { c[0].data = IHDRData(4, 0x80000000u, 8, 2); }), 8},
        {"IHDR 12 bytes", with([](auto& c) { c[0].data.pop_back(); }), 8},
        {"two IHDR", with([](auto& c) { c.insert(c.begin() + 1, c[0]); }), 10},
        {"no IHDR", with([](auto& c) { c.erase(c.begin()); c.insert(c.begin(), Chunk{"tEXt", {'k', 0, 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v'}}); }), 9},
        {"no IDAT", with([](auto& c) { c[1] = Chunk{"tEXt", {'k', 0, 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v'}}; }), 9},
        {"PLTE of 2 bytes", with([](auto& c) { c.insert(c.begin() + 1, Chunk{"PLTE", {1, 2}}); }), 99},
        {"IHDR 30000 x 30000", with([](auto& c) { c[0].data = IHDRData(30000, 30000, 8, 2); }), 14},
        {"IHDR 32761 wide", with([](auto& c) { c[0].data = IHDRData(32761, 1, 8, 2); }), 14},
        {"IHDR 6000 x 5000", with([](auto& c) { c[0].data = IHDRData(6000, 5000, 8, 2); }), 14},
        {"IHDR 2^31-1 wide", with([](auto& c) { c[0].data = IHDRData(0x7FFFFFFF, 0x7FFFFFFF, 16, 6); }), 14},
        {"compression 1", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 2, 1); }), 11},
        {"filter 1", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 2, 0, 1); }), 11},
        {"interlace 2", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 2, 0, 0, 2); }), 11},
        {"colour type 5", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 5); }), 11},
        {"colour type 1", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 1); }), 11},
        {"grey depth 3", with([](auto& c) { c[0].data = IHDRData(4, 3, 3, 0); }), 11},
        {"grey depth 0", with([](auto& c) { c[0].data = IHDRData(4, 3, 0, 0); }), 11},
        {"RGB depth 4", with([](auto& c) { c[0].data = IHDRData(4, 3, 4, 2); }), 11},
        {"palette depth 16", with([](auto& c) { c[0].data = IHDRData(4, 3, 16, 3); }), 11},
        {"grey-alpha depth 1", with([](auto& c) { c[0].data = IHDRData(4, 3, 1, 4); }), 11},
        {"RGBA depth 2", with([](auto& c) { c[0].data = IHDRData(4, 3, 2, 6); }), 11},
        {"empty IDAT only", with([](auto& c) { c[1].data.clear(); }), 13},
        {"IDAT of one byte", with([](auto& c) { c[1].data = {0x78}; }), 13},
        {"truncated zlib stream", with([](auto& c) { c[1].data.resize(c[1].data.size() / 2); }), 13},
        {"bad Adler-32", with([](auto& c) { c[1].data.back() ^= 0xFF; }), 13},
        {"palette image without PLTE", with([](auto& c) { c[0].data = IHDRData(4, 3, 8, 3); c[1].data = Deflate(RawRows(4, 3, 8, 0)); }), 15},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new object for every row, because ErrorNum keeps an earlier failure and would hide a
        // row that failed to set it.
        clsPNG png;
        png.ClearUp();
        int32_t r = OpenBytes(png, MakeFile(cases[i].chunks), "case" + std::to_string(i) + ".png");
        EXPECT_EQ(r, cases[i].err) << cases[i].name;
        EXPECT_EQ(png.ErrorNum(), cases[i].err) << cases[i].name;
    }
}

TEST(PngChunks, CutInsideTheLastCRC) {
    // The CRC of a chunk without data is read without a length test; what is missing reads as 0.
    Bytes f = MakeFile(SmallRGB());
    // IEND's CRC is AE 42 60 82. Without its last two bytes it is read as AE 42 00 00, so the
    // answer is a wrong checksum (7) and not a read past the end (6).
    f.resize(f.size() - 2);
    clsPNG png;
    EXPECT_EQ(OpenBytes(png, f, "cutcrc.png"), 7);
    f.resize(f.size() - 6);  // inside the IEND type: the type needs 4 bytes and one more
    EXPECT_EQ(OpenBytes(png, f, "cuttype.png"), 6);
}

// The IHDR is stored before the IDAT fails, and the failure does not roll it back. Callers must go
// by the return value, not by a width that looks plausible.
TEST(PngChunks, ValuesSetBeforeAFailureStay) {
    clsPNG png;
    auto c = SmallRGB(6, 2);
    c[1].badCRC = true;
    EXPECT_EQ(OpenBytes(png, MakeFile(c), "stay.png"), 7);
    EXPECT_EQ(png.Width(), 6);
    EXPECT_EQ(png.Height(), 2);
}

// A successful open returns 0 but does not reset ErrorNum, which still holds the 2 of the missing
// file. Only the return value tells whether the latest open worked.
TEST(PngChunks, SuccessLeavesErrorNum) {
    clsPNG png;
    EXPECT_EQ(png.OpenPNG(WorkPath("missing.png")), 2);
    ASSERT_EQ(OpenBytes(png, MakeFile(SmallRGB()), "after.png"), 0);
    EXPECT_EQ(png.ErrorNum(), 2);
}

TEST(PngChunks, ZlibBombIsRefused) {
    // 64 MiB of zeros squeezed into a few kilobytes behind a 16 x 16 IHDR.
    Bytes big(size_t(64) << 20, 0);
    // A 16 x 16 RGB image needs 16 * (1 + 48) = 784 inflated bytes, while this stream would yield
    // 67108864. The reader must refuse it with 13.
    auto c = SmallRGB(16, 16);
    c[1].data = Deflate(big, 9);
    // clear alone keeps the 64 MiB allocated; shrink_to_fit asks for them back before the reader
    // runs.
    big.clear();
    big.shrink_to_fit();
    clsPNG png;
    EXPECT_EQ(OpenBytes(png, MakeFile(c), "bomb.png"), 13);
}

// The inflated data must have exactly the size that follows from the header. Here that is 3 rows
// of 1 filter byte and 12 pixel bytes, 39 in all; 40 bytes are refused just as a short stream is.
TEST(PngChunks, ExactAndOneMoreInflatedByte) {
    auto c = SmallRGB(4, 3);
    clsPNG png;
    ASSERT_EQ(OpenBytes(png, MakeFile(c), "exact.png"), 0);
    EXPECT_EQ(png.ExpectedInflatedSize(), 3 * 13);
    Bytes raw = NoisyRows(4, 3, 24);
    raw.push_back(0);
    c[1].data = Deflate(raw);
    EXPECT_EQ(OpenBytes(png, MakeFile(c), "onemore.png"), 13);
}

TEST(PngChunks, OtherZlibHeadersInflateTheSame) {
    // The file's own two header bytes are replaced; a level-1 or level-9 header reads the same.
    for (int level : {1, 9}) {
        auto c = SmallRGB(4, 3);
        c[1].data = Deflate(RawRows(4, 3, 24, 5), level);
        clsPNG png;
        EXPECT_EQ(OpenBytes(png, MakeFile(c), "lvl" + std::to_string(level) + ".png"), 0) << level;
        // Both header bytes are zeroed, yet the open must still succeed. MakeFile computes the
        // chunk's CRC afresh, so the change cannot show up as error 7.
        c[1].data[0] = 0x00;  // even a broken header byte
        c[1].data[1] = 0x00;
        EXPECT_EQ(OpenBytes(png, MakeFile(c), "hdr" + std::to_string(level) + ".png"), 0) << level;
    }
}

// The value 1, which a new object has, is the one the other tests open files with. With 0 or 2
// even a valid file ends in 13, the number for failed decompression.
TEST(PngChunks, ZlibOffMakesEveryOpenFail) {
    for (int16_t z : {0, 2}) {
        clsPNG png;
        png.ZLib_To_Use_On_Load(z);
        EXPECT_EQ(OpenBytes(png, MakeFile(SmallRGB()), "z.png"), 13);
    }
}

TEST(PngChunks, UnknownChunksBetweenIDATsAreSkipped) {
    // One zlib stream is cut in two at an arbitrary byte. Neither half inflates on its own, so the
    // file opens only if the reader joins the data of all IDAT chunks first.
    Bytes stream = Deflate(RawRows(8, 8, 24, 3));
    size_t half = stream.size() / 2;
    std::vector<Chunk> c = {{"IHDR", IHDRData(8, 8, 8, 2)},
                            {"gAMA", {0, 0, 0xB1, 0x8F}},
                            {"IDAT", Bytes(stream.begin(), stream.begin() + long(half))},
                            {"abCd", {1, 2, 3}},
                            {"XyZw", {4}},  // unknown critical
                            {"IDAT", {}},   // zero-length adds nothing
                            {"IDAT", Bytes(stream.begin() + long(half), stream.end())},
                            {"hIST", {0, 1}},
                            {"IEND", {}}};
    // All the CRCs are right, so the extra chunks are passed over for their type alone. That
    // includes XyZw, whose capital first letter marks it as critical.
    Bytes file = MakeFile(c);
    for (int i = 0; i < 40; ++i) file.push_back(uint8_t(i * 13));  // junk after IEND is not read
    clsPNG png;
    EXPECT_EQ(OpenBytes(png, file, "joined.png"), 0);
    // The file does carry a gAMA chunk, but its value is not taken over.
    EXPECT_EQ(png.Gamma(), 0.0);
}

// With the tag argument OpenPNG lists the chunks and skips the decoding. Each entry reads
// position/type/length/CRC, with the CRC in lower-case hex.
TEST(PngChunks, ListingMode) {
    clsPNG png;
    png.ClearUp();
    // A marker no real image would give. It must survive, since listing sets the width and height
    // but not the bitmap's depth.
    png.BitmapBPP(77);
    auto c = SmallRGB(4, 3);
    Bytes file = MakeFile(c);
    ASSERT_EQ(OpenBytes(png, file, "tag.png", true), 0);
    EXPECT_EQ(png.Width(), 4);
    EXPECT_EQ(png.Height(), 3);
    EXPECT_EQ(png.BitmapBPP(), 77);
    const auto& list = png.ChunkList();
    ASSERT_EQ(list.size(), 4u);
    char hex[16];
    // The IHDR's CRC lies at offset 29: 8 signature bytes, 4 of length, 4 of type and 13 of data.
    // %x prints no leading zeros, so the listing must not pad either.
    std::snprintf(hex, sizeof hex, "%x", unsigned((file[29] << 24) | (file[30] << 16) | (file[31] << 8) | file[32]));
    // Positions count from 1 and point at the type: the IHDR's type has offset 12, so 13. That
    // chunk takes 25 bytes in all, which puts the next type at 38.
    EXPECT_EQ(list[0], std::string("13/IHDR/13/") + hex);
    EXPECT_EQ(list[1].substr(0, 8), "38/IDAT/");
    EXPECT_NE(list[2].find("/tEXt/16/"), std::string::npos);
    // IEND has no data, so its CRC is the same in every PNG file and can stand here as a constant.
    EXPECT_NE(list[3].find("/IEND/0/ae426082"), std::string::npos);
    // Listing does not decode: no image to draw, nothing refused for its size.
    png.ClearUp();
    // An ordinary open refuses this size with 14, as the error table shows; listing accepts it and
    // reports the width.
    c[0].data = IHDRData(30000, 30000, 8, 2);
    EXPECT_EQ(OpenBytes(png, MakeFile(c), "tagbig.png", true), 0);
    EXPECT_EQ(png.Width(), 30000);
}

// The texts are compared letter for letter, including the three blanks after the number, so the
// strings in the class and in this table have to change together. A number without a text, such as
// 42, gives the prefix alone.
TEST(PngChunks, ErrorMessages) {
    struct { int16_t n; const char* text; } cases[] = {
        {2, "Error: 2   File not found."},
        {6, "Error: 6   Will read pass the file end."},
        {7, "Error: 7   Invalid CRC check sum found."},
        {8, "Error: 8   Width/height value(s) in fcTL chunk invalid."},
        {10, "Error: 10   Critical chunk erroneoursly repeated."},
        {13, "Error: 13   zLib decompression failed."},
        {99, "Error: 99   Unexpected error occurred on open file."},
        {42, "Error: 42   "},
    };
    std::string got, title;
    int32_t flags = -1;
    // MessageSink belongs to the class and not to an object, and this one refers to local
    // variables. It has to be set back to null before the test returns, or a later message would
    // write to variables that no longer exist.
    clsPNG::MessageSink = [&](const std::string& t, const std::string& ti, int32_t f) { got = t; title = ti; flags = f; };
    clsPNG png;
    for (auto c : cases) {
        png.FlagErrMsgOpen(c.n);
        EXPECT_EQ(got, c.text);
        EXPECT_EQ(title, "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(flags, 0);
    }
    clsPNG::MessageSink = nullptr;
    png.FlagErrMsgOpen(7);  // no sink: nothing happens
}

// ---- tRNS and bKGD ----

TEST(PngChunks, PaletteTransparencyTable) {
    // The position is that of the first palette entry with alpha 0: in 255, 0, 128, 0 it is 1,
    // although entry 3 is 0 as well. Partly transparent entries do not count, so 255, 128 gives -1
    // and no transparent colour.
    struct { Bytes trns; int32_t pos; bool has; } cases[] = {
        {{255, 0, 128, 0}, 1, true},
        {{0, 128, 0}, 0, true},
        {{255, 128}, -1, false},   // no entry of 0
        {{255, 255, 255, 255, 255, 0}, -1, false},  // entry 5 beyond 4 palette entries
    };
    for (auto& c : cases) {
        std::vector<Chunk> ch = {{"IHDR", IHDRData(2, 2, 8, 3)},
                                 {"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}},
                                 {"tRNS", c.trns},
                                 {"IDAT", Deflate(RawRows(2, 2, 8, 1))},
                                 {"IEND", {}}};
        clsPNG png;
        png.ClearUp();
        ASSERT_EQ(OpenBytes(png, MakeFile(ch), "ptrns.png"), 0);
        int32_t pos = 7;
        png.getTranspColorPosInTRNS(pos);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(png.HasTranspColor(), c.has);
        if (c.pos == 1) {
            // Colours hold red in the lowest byte. Entry 1 of the palette is (40, 50, 60), hence
            // 40 + 50 * 256 + 60 * 65536.
            EXPECT_EQ(png.TranspColor(), 40u + 50u * 256 + 60u * 65536);
        } else if (c.pos == 0) {
            EXPECT_EQ(png.TranspColor(), 10u + 20u * 256 + 30u * 65536);
        } else {
            EXPECT_EQ(png.TranspColor(), 0u);
        }
    }
}

TEST(PngChunks, GreyAndTrueColourTransparentColour) {
    // Grey keys are scaled to 8 bits and repeated in all three bytes: 2 at depth 2 gives 2 * 85 =
    // 170 = 0xAA, and 3 at depth 4 gives 3 * 17 = 0x33. 16-bit samples are divided by 257 and
    // rounded, so 0x01FF becomes 2. A key of the wrong length or out of range is dropped, but the
    // file still opens.
    struct { int depth, ct; Bytes trns; bool has; uint32_t colour; } cases[] = {
        {1, 0, {0, 1}, true, 0xFFFFFF},
        {1, 0, {0, 0}, true, 0},
        {2, 0, {0, 2}, true, 0xAAAAAA},
        {4, 0, {0, 3}, true, 0x333333},
        {8, 0, {0, 200}, true, 0xC8C8C8},
        {16, 0, {0xFF, 0xFF}, true, 0xFFFFFF},
        {16, 0, {0x12, 0xFF}, true, 0x131313},  // 0x12FF / 257 = 18.9 -> 19
        {16, 0, {0x80, 0x80}, true, 0x808080},
        {1, 0, {0, 5}, false, 0},               // above the depth's maximum: beyond 24 bits
        {8, 0, {0, 200, 1}, false, 0},          // wrong length
        {8, 2, {0, 1, 0, 2, 0, 3}, true, 0x030201},
        {16, 2, {0x01, 0xFF, 0x80, 0x7F, 0xFF, 0x00}, true, 0xFE8002},
        {8, 2, {0, 1, 0, 2}, false, 0},
    };
    for (auto& c : cases) {
        std::vector<Chunk> ch = {{"IHDR", IHDRData(3, 2, c.depth, c.ct)},
                                 {"tRNS", c.trns},
                                 {"IDAT", Deflate(RawRows(3, 2, c.depth * (c.ct == 2 ? 3 : 1)))},
                                 {"IEND", {}}};
        clsPNG png;
        png.ClearUp();
        ASSERT_EQ(OpenBytes(png, MakeFile(ch), "trns.png"), 0) << c.depth;
        EXPECT_EQ(png.HasTranspColor(), c.has) << c.depth << " " << c.ct;
        EXPECT_EQ(png.TranspColor(), c.colour) << c.depth << " " << c.ct;
    }
}

TEST(PngChunks, TRNSOfAlphaTypesIsIgnored) {
    std::vector<Chunk> ch = {{"IHDR", IHDRData(3, 2, 8, 6)},
                             {"tRNS", {0, 1, 0, 2, 0, 3}},
                             {"IDAT", Deflate(RawRows(3, 2, 32, 255))},
                             {"IEND", {}}};
    clsPNG png;
    // Set beforehand so that the false below proves the open cleared it; a new object might have
    // been false anyway.
    png.HasTranspColor(true);
    ASSERT_EQ(OpenBytes(png, MakeFile(ch), "trns6.png"), 0);
    EXPECT_FALSE(png.HasTranspColor());
}

TEST(PngChunks, Background) {
    // The file column is the colour found in the chunk, -1 if it was unusable; toUse is the colour
    // that applies afterwards. Without the owner option a usable bKGD replaces the caller's
    // colour; with it the colour is still recorded but toUse stays 0xABCDEF. Palette index 1 is
    // (4, 5, 6), hence 0x060504.
    struct { int depth, ct; Bytes bkgd; bool own; int32_t file; uint32_t toUse; } cases[] = {
        {8, 2, {0, 255, 0, 0, 0, 0}, false, 0x0000FF, 0x0000FF},
        {8, 2, {0, 255, 0, 0, 0, 0}, true, 0x0000FF, 0xABCDEF},
        {16, 2, {0xFF, 0xFF, 0x80, 0x80, 0, 0}, false, 0x0080FF, 0x0080FF},
        {8, 2, {0, 255, 0, 0}, false, -1, 0xABCDEF},
        {4, 0, {0, 15}, false, 0xFFFFFF, 0xFFFFFF},
        {8, 4, {0, 100}, false, 0x646464, 0x646464},
        {8, 3, {1}, false, 0x060504, 0x060504},
        {8, 3, {2}, false, -1, 0xABCDEF},   // index beyond the palette
        {8, 3, {0, 0}, false, -1, 0xABCDEF},
    };
    for (auto& c : cases) {
        int bits = c.depth * (c.ct == 2 ? 3 : c.ct == 4 ? 2 : 1);
        std::vector<Chunk> ch = {{"IHDR", IHDRData(3, 2, c.depth, c.ct)}};
        if (c.ct == 3) ch.push_back({"PLTE", {1, 2, 3, 4, 5, 6}});
        ch.push_back({"bKGD", c.bkgd});
        ch.push_back({"IDAT", Deflate(RawRows(3, 2, bits, 0))});
        ch.push_back({"IEND", {}});
        clsPNG png;
        png.ClearUp();
        png.BKGDColorToUse(0xABCDEF);
        png.UseOwnerBkgdColor(c.own);
        ASSERT_EQ(OpenBytes(png, MakeFile(ch), "bkgd.png"), 0);
        // True for unusable chunks too: the flag says that a bKGD was met, not that it gave a
        // colour.
        EXPECT_TRUE(png.HasBKGDChunk());
        EXPECT_EQ(png.BKGDchunkColorPerFile(), c.file) << c.ct << " " << c.bkgd.size();
        EXPECT_EQ(png.BKGDColorToUse(), c.toUse) << c.ct;
    }
}

// ---- files written by libpng ----

TEST(PngLibpng, EveryColourTypeAndDepth) {
    // The last number is the bitmap's depth, which is not always the file's: 2-bit images are held
    // at 4 bits, 16-bit samples are reduced to 8, and both alpha types become 32.
    struct { int ct, depth, bpp; } types[] = {
        {0, 1, 1}, {0, 2, 4}, {0, 4, 4}, {0, 8, 8}, {0, 16, 8},
        {2, 8, 24}, {2, 16, 24},
        {3, 1, 1}, {3, 2, 4}, {3, 4, 4}, {3, 8, 8},
        {4, 8, 32}, {4, 16, 32},
        {6, 8, 32}, {6, 16, 32},
    };
    int k = 0;
    for (auto t : types)
        for (int interlace : {0, 1})
            for (auto wh : {std::pair{1, 1}, std::pair{7, 5}, std::pair{33, 9}}) {
                // The sizes cover edge cases: a 1 x 1 image leaves all but the first interlace
                // pass empty, and widths 7 and 33 end inside a byte at depths below 8.
                LibpngFile s;
                s.colorType = t.ct;
                s.depth = t.depth;
                s.interlace = interlace;
                s.w = wh.first;
                s.h = wh.second;
                std::string path = WriteWithLibpng(s, "lib" + std::to_string(k++) + ".png");
                ASSERT_FALSE(path.empty());
                clsPNG png;
                png.ClearUp();
                png.UseOwnerBkgdColor(true);
                png.BKGDColorToUse(0xFFFFFF);
                std::string what = std::to_string(t.ct) + "/" + std::to_string(t.depth) + "/" +
                                   std::to_string(interlace) + " " + std::to_string(s.w);
                ASSERT_EQ(png.OpenPNG(path), 0) << what;
                EXPECT_EQ(png.Width(), s.w) << what;
                EXPECT_EQ(png.Height(), s.h) << what;
                EXPECT_EQ(png.BitDepth(), t.depth) << what;
                EXPECT_EQ(png.ColorType(), t.ct) << what;
                EXPECT_EQ(png.Interlacing(), interlace) << what;
                EXPECT_EQ(png.BitmapBPP(), t.bpp) << what;
                EXPECT_FALSE(png.HasTranspColor()) << what;
                EXPECT_FALSE(png.HasBKGDChunk()) << what;
            }
}

// libpng's own decode as 8-bit blue, green, red rows (16-bit samples cut to their high byte).
// libpng's decode as 8-bit BGR (alpha dropped), or with withAlpha as RGBA.
bool DecodeWithLibpng(const std::string& path, int& w, int& h, Bytes& bgr, bool withAlpha = false) {
    // Decodes a file with libpng to give the drawing tests their reference. Rows are packed, top
    // first, without padding. It returns false if the file does not open or libpng reports an
    // error; the output is usable only after true.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp pp = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop ip = png_create_info_struct(pp);
    if (setjmp(png_jmpbuf(pp))) {
        png_destroy_read_struct(&pp, &ip, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(pp, f);
    png_read_info(pp, ip);
    // Transformations are only noted here; png_read_update_info applies them to the info
    // structure. They must all be requested before that call.
    png_set_strip_16(pp);
    // Turns palette indices into colours and low-depth grey into 8 bits, and a tRNS chunk into
    // alpha.
    png_set_expand(pp);
    if (withAlpha) png_set_tRNS_to_alpha(pp);
    png_set_gray_to_rgb(pp);
    if (withAlpha) {
        // Adds an alpha of 255 to images that have none, so the result has four bytes per pixel
        // whatever the file's type.
        png_set_add_alpha(pp, 0xFF, PNG_FILLER_AFTER);
    } else {
        // The expand step may have made alpha out of a tRNS chunk; without the strip such files
        // would have four bytes per pixel and overrun rows sized for three.
        png_set_strip_alpha(pp);
        png_set_bgr(pp);
    }
    // Asks libpng to put the interlace passes together, so that png_read_image leaves finished
    // rows.
    png_set_interlace_handling(pp);
    png_read_update_info(pp, ip);
    w = int(png_get_image_width(pp, ip));
    h = int(png_get_image_height(pp, ip));
    const size_t px = withAlpha ? 4 : 3;
    bgr.assign(size_t(w) * h * px, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = bgr.data() + size_t(y) * w * px;
    png_read_image(pp, rows.data());
    png_destroy_read_struct(&pp, &ip, nullptr);
    std::fclose(f);
    return true;
}

// The whole way through: OpenPNG, then DrawPNG into a bitmap, against libpng's decode, for
// every opaque colour type, depth and interlace.
TEST(PngLibpng, OpenedAndDrawnAsLibpngDecodes) {
    struct T { int ct, depth; };
    const T types[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2}, {3, 4}, {3, 8}};
    int k = 0;
    for (auto t : types)
        for (int interlace : {0, 1})
            for (auto wh : {std::pair{1, 1}, std::pair{7, 5}, std::pair{33, 9}}) {
                LibpngFile s;
                s.colorType = t.ct;
                s.depth = t.depth;
                s.interlace = interlace;
                s.w = wh.first;
                s.h = wh.second;
                const std::string path = WriteWithLibpng(s, "e2e" + std::to_string(k++) + ".png");
                const std::string what = std::to_string(t.ct) + "/" + std::to_string(t.depth) + "/" +
                                         std::to_string(interlace) + " " + std::to_string(s.w);
                int w = 0, h = 0;
                Bytes ref;
                ASSERT_TRUE(DecodeWithLibpng(path, w, h, ref)) << what;
                clsPNG png;
                png.ClearUp();
                ASSERT_EQ(png.OpenPNG(path), 0) << what;
                clsDIB dib;
                // The canvas has 32 bits whatever the image's depth, so the pixels read back are
                // not changed by a palette or a lower colour depth of the target.
                ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF));
                png.DrawPNG(dib.DIBhDC());
                int worst = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t c = uint32_t(gdi::GetPixel(dib.DIBhDC(), x, y));  // 0x00BBGGRR
                        const uint8_t* r = &ref[(size_t(y) * w + x) * 3];
                        // GetPixel has red in the lowest byte while the reference is stored blue,
                        // green, red, so the lowest byte is compared with r[2].
                        worst = std::max({worst, std::abs(int(c & 0xFF) - r[2]), std::abs(int((c >> 8) & 0xFF) - r[1]),
                                          std::abs(int((c >> 16) & 0xFF) - r[0])});
                    }
                // libpng's reference cuts 16-bit samples to the high byte, and a rounded value may
                // differ by one: 0x12FF is 0x12 when cut and 0x13 when rounded. All other depths
                // must match exactly.
                EXPECT_LE(worst, t.depth == 16 ? 1 : 0) << what;
            }
}

// libpng's decode as 8-bit RGBA, tRNS turned into alpha, 16-bit samples cut to their high byte.
bool DecodeWithLibpngRGBA(const std::string& path, int& w, int& h, Bytes& rgba) {
    return DecodeWithLibpng(path, w, h, rgba, true);
}

// The transparent types the whole way through, over a plain background of the caller's colour:
// libpng's RGBA composed by whole-percent weights with everything up to alpha 25 see-through.
TEST(PngLibpng, TransparentTypesComposedAsLibpngDecodes) {
    const uint32_t back = 0x4080C0;  // 0x00BBGGRR
    // The bytes of back taken apart; both lines have to change together.
    const int bgR = 0xC0, bgG = 0x80, bgB = 0x40;
    // The expected mix in whole percent. With s = 11, b = 192 and a = 128 the weight is 12800 /
    // 255 = 50, and (50 * 192 + 50 * 11) / 100 = 101. Alpha 25 would weigh 9 percent but counts as
    // 0; alpha 26 is the first to show, with 10.
    auto compose = [](int s, int b, int a) {
        if (a == 255) return s;
        if (a == 0) return b;
        const int wt = a <= 25 ? 0 : a * 100 / 255;
        return ((100 - wt) * b + wt * s) / 100;
    };
    struct T { int ct, depth; };
    const T types[] = {{4, 8}, {4, 16}, {6, 8}, {6, 16}, {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16},
                       {2, 8}, {2, 16}, {3, 1}, {3, 2}, {3, 4}, {3, 8}};
    int k = 0;
    for (auto t : types)
        for (int interlace : {0, 1})
            for (auto wh : {std::pair{1, 1}, std::pair{7, 5}, std::pair{33, 9}}) {
                LibpngFile s;
                s.colorType = t.ct;
                s.depth = t.depth;
                s.interlace = interlace;
                s.w = wh.first;
                s.h = wh.second;
                // The key is the first sample of the pattern, so some pixels match it.
                const int first = 11, second = (1 * 37 + 11) & 0xFF, third = (2 * 37 + 11) & 0xFF;
                // The first grey sample of the pattern. At depth 16 it is 11 and 48 joined to
                // 2864; at lower depths it is the top bits of the byte 11, so 11 at depth 8 and 0
                // at depths 1, 2 and 4.
                if (t.ct == 0) s.trnsGrey = t.depth == 16 ? (first << 8) | second : first >> (8 - t.depth);
                if (t.ct == 2) {
                    if (t.depth == 8) {
                        s.trnsR = first, s.trnsG = second, s.trnsB = third;
                    } else {
                        // At 16 bits the first pixel takes six bytes of the pattern, 11, 48, 85,
                        // 122, 159 and 196, joined in pairs with the high byte first.
                        s.trnsR = (first << 8) | second;
                        s.trnsG = (third << 8) | ((3 * 37 + 11) & 0xFF);
                        s.trnsB = (((4 * 37 + 11) & 0xFF) << 8) | ((5 * 37 + 11) & 0xFF);
                    }
                }
                if (t.ct == 3) {
                    // The values lie on both sides of the cut at 25 and close to both ends of the
                    // range, so an error of one in the reader's limits would show.
                    const uint8_t alphas[] = {0, 20, 25, 26, 128, 254, 255, 7};
                    for (int i = 0; i < 64; ++i) s.trnsPal.push_back(alphas[i % 8]);
                    // tRNS may not have more entries than the palette, so depth 1 keeps 2 of the
                    // 64 and depth 4 keeps 16. At depth 8 all 64 stay, and the other palette
                    // entries are opaque.
                    s.trnsPal.resize(std::min<size_t>(s.trnsPal.size(), size_t(1) << t.depth));
                }
                const std::string path = WriteWithLibpng(s, "e2et" + std::to_string(k++) + ".png");
                const std::string what = std::to_string(t.ct) + "/" + std::to_string(t.depth) + "/" +
                                         std::to_string(interlace) + " " + std::to_string(s.w);
                int w = 0, h = 0;
                Bytes ref;
                ASSERT_TRUE(DecodeWithLibpngRGBA(path, w, h, ref)) << what;
                clsPNG png;
                png.ClearUp();
                png.UseOwnerBkgdColor(true);
                png.BKGDColorToUse(back);
                ASSERT_EQ(png.OpenPNG(path), 0) << what;
                clsDIB dib;
                ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF));
                png.DrawPNG(dib.DIBhDC());
                int worst = 0, see = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t c = uint32_t(gdi::GetPixel(dib.DIBhDC(), x, y));
                        const uint8_t* r = &ref[(size_t(y) * w + x) * 4];
                        // Counts the pixels that are not fully opaque. If there were none, the
                        // comparison would pass without testing any transparency.
                        see += r[3] < 255;
                        worst = std::max({worst, std::abs(int(c & 0xFF) - compose(r[0], bgR, r[3])),
                                          std::abs(int((c >> 8) & 0xFF) - compose(r[1], bgG, r[3])),
                                          std::abs(int((c >> 16) & 0xFF) - compose(r[2], bgB, r[3]))});
                    }
                EXPECT_GT(see, 0) << what << ": the fixture has no see-through pixel";
                EXPECT_LE(worst, t.depth == 16 ? 1 : 0) << what;
            }
}

TEST(PngLibpng, TransparencyAndBackgroundChunks) {
    {
        LibpngFile s;
        s.colorType = 0;
        s.depth = 16;
        // Rounding matters for this value: cutting to the high byte would give 0x34 where 0x35 is
        // expected.
        s.trnsGrey = 0x34F0;  // low byte above the high byte
        s.bkgdGrey = 0xFFFF;
        clsPNG png;
        png.ClearUp();
        ASSERT_EQ(png.OpenPNG(WriteWithLibpng(s, "g16t.png")), 0);
        EXPECT_TRUE(png.HasTranspColor());
        EXPECT_EQ(png.TranspColor(), 0x353535u);  // 0x34F0 / 257 = 52.8 -> 53
        EXPECT_TRUE(png.HasBKGDChunk());
        EXPECT_EQ(png.BKGDchunkColorPerFile(), 0xFFFFFF);
    }
    {
        LibpngFile s;
        s.colorType = 2;
        s.depth = 8;
        s.trnsR = 10;
        s.trnsG = 20;
        s.trnsB = 30;
        s.bkgdR = 255;
        clsPNG png;
        png.ClearUp();
        ASSERT_EQ(png.OpenPNG(WriteWithLibpng(s, "rgbt.png")), 0);
        EXPECT_TRUE(png.HasTranspColor());
        EXPECT_EQ(png.TranspColor(), 0x1E140Au);
        EXPECT_EQ(png.BKGDchunkColorPerFile(), 0x0000FF);
    }
    {
        LibpngFile s;
        s.colorType = 3;
        s.depth = 4;
        s.trnsPal = {255, 255, 0, 128};
        s.bkgdIndex = 3;
        clsPNG png;
        png.ClearUp();
        ASSERT_EQ(png.OpenPNG(WriteWithLibpng(s, "palt.png")), 0);
        int32_t pos = 0;
        png.getTranspColorPosInTRNS(pos);
        EXPECT_EQ(pos, 2);
        // WriteWithLibpng makes palette entry i as (7i, 255 - i, 3i): entry 2, the first with
        // alpha 0, is (14, 253, 6), and background entry 3 is (21, 252, 9).
        EXPECT_EQ(png.TranspColor(), uint32_t(14 + 253 * 256 + 6 * 65536));
        EXPECT_EQ(png.BKGDchunkColorPerFile(), int32_t(21 + 252 * 256 + 9 * 65536));
    }
}

// ---- the alpha plane ----

TEST(PngAlpha, PlaneOf16BitRGBA) {
    LibpngFile s;
    s.colorType = 6;
    s.depth = 16;
    s.w = 3;
    s.h = 2;
    // Row bytes: 3 pixels x 8 bytes; alpha high byte = 10 * (row * 3 + x) + 1, low byte 0xEE.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The low byte 0xEE shows that alpha is cut and not rounded: 0x01EE / 257 is 1.9,
            // which would round to 2, but the plane must hold 1.
            Bytes px = {1, 2, 3, 4, 5, 6, uint8_t(10 * (y * 3 + x) + 1), 0xEE};
            s.rows.insert(s.rows.end(), px.begin(), px.end());
        }
    clsPNG png;
    png.ClearUp();
    ASSERT_EQ(png.OpenPNG(WriteWithLibpng(s, "a16.png")), 0);
    ASSERT_TRUE(png.HasAlpha());
    ByteArray2D a;
    png.getAlphaBytePNG(a);
    ASSERT_EQ(a.width, 3);
    ASSERT_EQ(a.height, 2);
    // The plane is indexed by column and row with row 0 at the bottom. The pixel x = 0 of the
    // second picture row has 10 * 3 + 1 = 31.
    EXPECT_EQ(a(0, 0), 31);  // bottom-left pixel
    EXPECT_EQ(a(2, 0), 51);
    EXPECT_EQ(a(0, 1), 1);   // top-left
    EXPECT_EQ(a(2, 1), 21);
    png.ClearUp();
    ByteArray2D b;
    // After ClearUp there is no plane, and the getter must leave the caller's array as it was, in
    // size and in content.
    b.Resize(1, 1);
    b(0, 0) = 77;
    png.getAlphaBytePNG(b);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b(0, 0), 77);
}

TEST(PngAlpha, PlaneOfGreyAlphaAndNoneForOpaque) {
    LibpngFile s;
    s.colorType = 4;
    s.depth = 8;
    s.w = 2;
    s.h = 2;
    s.rows = {9, 0, 9, 128, 9, 255, 9, 7};
    clsPNG png;
    png.ClearUp();
    ASSERT_EQ(png.OpenPNG(WriteWithLibpng(s, "ga8.png")), 0);
    ByteArray2D a;
    png.getAlphaBytePNG(a);
    ASSERT_EQ(a.width, 2);
    // The alpha bytes are 0 and 128 in the top picture row and 255 and 7 in the bottom one, so the
    // top row is found at index 1.
    EXPECT_EQ(a(0, 1), 0);
    EXPECT_EQ(a(1, 1), 128);
    EXPECT_EQ(a(0, 0), 255);
    EXPECT_EQ(a(1, 0), 7);

    // An RGB image or one whose alpha is all 255 builds no plane.
    for (int ct : {2, 6}) {
        LibpngFile o;
        o.colorType = ct;
        o.w = 2;
        o.h = 1;
        o.rows = ct == 2 ? Bytes{1, 2, 3, 4, 5, 6} : Bytes{1, 2, 3, 255, 4, 5, 6, 255};
        clsPNG p2;
        p2.ClearUp();
        ASSERT_EQ(p2.OpenPNG(WriteWithLibpng(o, "opaque.png")), 0);
        ByteArray2D keep;
        // One column wide where the image has two, so a plane copied by mistake would show in the
        // width.
        keep.Resize(1, 1);
        p2.getAlphaBytePNG(keep);
        EXPECT_EQ(keep.width, 1) << ct;
    }
}

// ---- background options and output ----

uint32_t PixelAt(clsDIB& d, int x, int memRow) {
    // Reads one pixel straight from the bitmap's memory, without the fourth byte. memRow counts
    // rows as they lie in memory: in a bottom-up bitmap row 0 is the bottom of the picture. The
    // view is detached before the function returns.
    PixelView v;
    MapDIBPixels(v, d);
    uint32_t p = v(x, memRow) & 0xFFFFFF;
    v.Detach();
    return p;
}
// 0x00BBGGRR from a pixel stored blue, green, red.
uint32_t AsColour(uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

// Switching one of the three background options on switches the others off, while passing false
// affects that option alone. Code that wants no option must therefore clear the one that is on.
TEST(PngOutput, OptionSettersAreExclusive) {
    clsPNG png;
    png.UseOwnerBkgdColor(true);
    png.UseOwnerBkgdPattern(true);
    EXPECT_FALSE(png.UseOwnerBkgdColor());
    EXPECT_TRUE(png.UseOwnerBkgdPattern());
    EXPECT_FALSE(png.UseOwnerBkgdImage());
    png.UseOwnerBkgdImage(true);
    EXPECT_FALSE(png.UseOwnerBkgdPattern());
    EXPECT_TRUE(png.UseOwnerBkgdImage());
    png.UseOwnerBkgdImage(false);  // False changes nothing else
    EXPECT_FALSE(png.UseOwnerBkgdColor());
    EXPECT_FALSE(png.UseOwnerBkgdPattern());
    png.UseOwnerBkgdColor(true);
    png.UseOwnerBkgdPattern(false);
    EXPECT_TRUE(png.UseOwnerBkgdColor());
}

TEST(PngOutput, ChosenBackground) {
    // The same bitmap object is handed to every block below, so each call also has to replace what
    // the one before left in it.
    clsDIB bg;
    {
        clsPNG png;
        png.UseOwnerBkgdColor(true);
        png.BKGDColorToUse(0xFF0000);
        ASSERT_TRUE(png.MakeChosenBackground(bg, 5, 4));
        EXPECT_EQ(bg.DIBWidth(), 5);
        EXPECT_EQ(AsColour(PixelAt(bg, 4, 3)), 0xFF0000u);
        EXPECT_FALSE(bg.BottomUp());
    }
    {
        // No option: the file's bKGD, else BKGDColorToUse.
        clsPNG png;
        png.ClearUp();
        png.BKGDColorToUse(0x00FF00);
        ASSERT_TRUE(png.MakeChosenBackground(bg, 2, 2));
        EXPECT_EQ(AsColour(PixelAt(bg, 0, 0)), 0x00FF00u);
        std::vector<Chunk> ch = {{"IHDR", IHDRData(2, 2, 8, 2)}, {"bKGD", {0, 255, 0, 0, 0, 0}},
                                 {"IDAT", Deflate(RawRows(2, 2, 24))}, {"IEND", {}}};
        // No owner option is set, so the file's bKGD wins over the green chosen above; its red
        // sample of 255 gives 0x0000FF.
        ASSERT_EQ(OpenBytes(png, MakeFile(ch), "redbk.png"), 0);
        ASSERT_TRUE(png.MakeChosenBackground(bg, 2, 2));
        EXPECT_EQ(AsColour(PixelAt(bg, 1, 1)), 0x0000FFu);
    }
    {
        // Pattern: a chessboard only when the image has alpha or a transparent colour.
        clsPNG png;
        png.UseOwnerBkgdPattern(true);
        png.PatternSize(2);
        png.PatternColor(0x0000FF);
        png.PatternColorBase(0x00FF00);
        // The image has neither alpha nor a transparent colour yet, so the pattern option gives
        // plain white.
        ASSERT_TRUE(png.MakeChosenBackground(bg, 4, 4));
        EXPECT_EQ(AsColour(PixelAt(bg, 0, 0)), 0xFFFFFFu);
        png.HasTranspColor(true);
        ASSERT_TRUE(png.MakeChosenBackground(bg, 4, 4));
        // Cells are 2 pixels wide and high. Where x / 2 + y / 2 is even the cell has PatternColor,
        // as at (0, 0) and (2, 2); where it is odd it has PatternColorBase, as at (2, 0) and (1,
        // 3).
        EXPECT_EQ(AsColour(PixelAt(bg, 0, 0)), 0x0000FFu);
        EXPECT_EQ(AsColour(PixelAt(bg, 2, 0)), 0x00FF00u);
        EXPECT_EQ(AsColour(PixelAt(bg, 2, 2)), 0x0000FFu);
        EXPECT_EQ(AsColour(PixelAt(bg, 1, 3)), 0x00FF00u);
    }
    {
        // Owner image option without an owner image: no bitmap.
        clsPNG png;
        png.UseOwnerBkgdImage(true);
        EXPECT_FALSE(png.MakeChosenBackground(bg, 3, 3));
        // The failed call also drops the bitmap of the block before, so the caller cannot mistake
        // an old background for a new one.
        EXPECT_EQ(bg.DIBhDC(), nullptr);
    }
}

TEST(PngOutput, PatternSeedTiling) {
    clsDIB seed;
    ASSERT_TRUE(seed.CreateBlankDIB(3, 2, 32, 0x0000FF, false, true));
    {
        PixelView v;
        MapDIBPixels(v, seed);
        v(0, 1) = 0x00FF00;  // top-left of the seed (memory row 1 of 2) green (stored as BGR)
        v.Detach();
    }
    clsPNG png;
    // A width of 0 must be ignored and not stored as a seed.
    png.StorePatternSeed(seed.DIBhDC(), 0, 5);  // nothing
    png.UseOwnerBkgdPattern(true);
    // The pattern shows only for images with transparency; without this flag the background would
    // be plain white.
    png.HasAlpha(true);
    png.StorePatternSeed(seed.DIBhDC(), 3, 2);
    clsDIB bg;
    // 7 x 4 is no multiple of the 3 x 2 seed, so the copies starting at x = 6 are cut to one
    // column.
    ASSERT_TRUE(png.MakeChosenBackground(bg, 7, 4));
    // Top picture row is memory row 3; copies start at x = 0, 3, 6 and y = 0, 2.
    for (int x : {0, 3, 6}) {
        EXPECT_EQ(PixelAt(bg, x, 3), 0x00FF00u) << x;
        EXPECT_EQ(PixelAt(bg, x, 1), 0x00FF00u) << x;
    }
    EXPECT_EQ(AsColour(PixelAt(bg, 1, 3)), 0x0000FFu);
    // A seed larger than the image is copied once at (0, 0).
    ASSERT_TRUE(png.MakeChosenBackground(bg, 2, 1));
    EXPECT_EQ(PixelAt(bg, 0, 0), 0x00FF00u);
    EXPECT_EQ(AsColour(PixelAt(bg, 1, 0)), 0x0000FFu);
}

TEST(PngOutput, DrawPNG) {
    clsPNG png;
    clsDIB target;
    ASSERT_TRUE(target.CreateBlankDIB(10, 10, 32, 0x000000, false, true));
    png.DrawPNG(target.DIBhDC());  // nothing read yet
    EXPECT_EQ(PixelAt(target, 0, 9), 0u);
    auto c = SmallRGB(3, 2);
    // The fill of 7 is dark but not black, so drawn pixels can be told from the black target.
    c[1].data = Deflate(RawRows(3, 2, 24, 7));
    ASSERT_EQ(OpenBytes(png, MakeFile(c), "draw.png"), 0);
    // The size 0 x 100 is not used because stretching is off. The 3 x 2 image covers columns 1 to
    // 3 and memory rows 8 and 7; the checks below take pixels just inside and just outside that
    // area.
    png.DrawPNG(target.DIBhDC(), 1, 1, 0, 100);  // natural size at (1, 1)
    // Picture row 1 is memory row 8 of a bottom-up bitmap.
    EXPECT_EQ(PixelAt(target, 0, 8), 0u);
    EXPECT_NE(PixelAt(target, 1, 8), 0u);
    EXPECT_NE(PixelAt(target, 3, 7), 0u);
    EXPECT_EQ(PixelAt(target, 4, 7), 0u);
    EXPECT_EQ(PixelAt(target, 1, 6), 0u);
    clsDIB t2;
    ASSERT_TRUE(t2.CreateBlankDIB(10, 10, 32, 0x000000, false, true));
    // The area is now 6 x 4 from the corner: columns 0 to 5 and memory rows 9 down to 6. Column 6
    // and row 5 are the first ones outside.
    png.DrawPNG(t2.DIBhDC(), 0, 0, 6, 4, true);  // stretched
    EXPECT_NE(PixelAt(t2, 5, 6), 0u);
    EXPECT_EQ(PixelAt(t2, 6, 6), 0u);
    EXPECT_EQ(PixelAt(t2, 0, 5), 0u);
    png.ClearUp();
    clsDIB t3;
    ASSERT_TRUE(t3.CreateBlankDIB(4, 4, 32, 0x000000, false, true));
    // After ClearUp the image is gone, so drawing must leave the target black.
    png.DrawPNG(t3.DIBhDC());
    EXPECT_EQ(PixelAt(t3, 0, 3), 0u);
}

}  // namespace

namespace {

// A listing returns 0 like a real open but leaves nothing to draw; DrawPNG must then do nothing.
TEST(PngChunks, ListingCreatesNoImage) {
    clsPNG png;
    png.ClearUp();
    ASSERT_EQ(OpenBytes(png, MakeFile(SmallRGB(3, 2)), "tagdraw.png", true), 0);
    clsDIB target;
    ASSERT_TRUE(target.CreateBlankDIB(4, 4, 32, 0x000000, false, true));
    png.DrawPNG(target.DIBhDC());
    EXPECT_EQ(PixelAt(target, 0, 3), 0u);
}

TEST(PngChunks, MutatedFilesFailCleanly) {
    // Bit flips, cut ends and overwritten lengths of valid files of several kinds: every open
    // ends with a number of the table, never a crash.
    std::vector<Bytes> seeds;
    seeds.push_back(MakeFile(SmallRGB(9, 7)));
    for (int ct : {0, 3, 4, 6}) {
        // The four files add what the chunk-made seed lacks: 16-bit samples, a grey key, a palette
        // with tRNS, and interlacing for type 4. They share one file name, which works because
        // each is read into memory before the next is written.
        LibpngFile s;
        s.colorType = ct;
        s.depth = ct == 3 ? 4 : 16;
        s.w = 11;
        s.h = 6;
        s.interlace = ct == 4;
        s.trnsGrey = ct == 0 ? 300 : -1;
        if (ct == 3) s.trnsPal = {255, 0};
        std::ifstream f(WriteWithLibpng(s, "seed.png"), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The results a changed file may give. 2 is not among them, because the file always exists.
    const int32_t known[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 99};
    // A fixed start value makes every run produce the same files, so the index printed on a
    // failure is enough to reproduce it. The low bits of such a generator repeat quickly, which is
    // why next drops eight of them.
    uint32_t rnd = 12345;
    auto next = [&] { rnd = rnd * 1103515245u + 12345u; return rnd >> 8; };
    int opened = 0;
    for (int i = 0; i < 1200; ++i) {
        // Five seeds and four kinds of change share no factor, so every pairing comes up once in
        // 20 rounds, 60 times in all.
        Bytes f = seeds[size_t(i) % seeds.size()];
        switch (i % 4) {
        case 0:
            // Flips one to three bits behind the signature. The first 8 bytes are spared, as
            // damage there would end in error 4 before any chunk is read.
            for (int k = 0; k < 1 + int(next() % 3); ++k) f[8 + next() % (f.size() - 8)] ^= uint8_t(1u << (next() % 8));
            break;
        // Keeps at least the signature; very short results also exercise the size test that gives
        // 3.
        case 1: f.resize(8 + next() % (f.size() - 8)); break;
        case 2: {
            // Chunk data changed and the CRC made right again: the values themselves are hostile.
            std::vector<Chunk> cs;
            for (size_t p = 8; p + 12 <= f.size();) {
                uint32_t n = (uint32_t(f[p]) << 24) | (uint32_t(f[p + 1]) << 16) | (uint32_t(f[p + 2]) << 8) | f[p + 3];
                // Stops at a chunk that claims more bytes than are left, so the copies below stay
                // inside the file.
                if (p + 12 + n > f.size()) break;
                cs.push_back(Chunk{std::string(f.begin() + long(p) + 4, f.begin() + long(p) + 8),
                                   Bytes(f.begin() + long(p) + 8, f.begin() + long(p + 8 + n))});
                p += 12 + n;
            }
            Chunk& c = cs[next() % cs.size()];
            if (!c.data.empty()) {
                for (int k = 0; k < 1 + int(next() % 4); ++k) c.data[next() % c.data.size()] = uint8_t(next());
                // One time in four the data is also cut to a random length, possibly 0 or its full
                // size, to reach the length checks of the single chunks.
                if (next() % 4 == 0) c.data.resize(next() % (c.data.size() + 1));
            }
            f = MakeFile(cs);
            break;
        }
        default: {
            // The position ends at size - 5 at most, so all four bytes written below lie inside
            // the file. They may fall on a length, a type, data or a CRC.
            size_t at = 8 + next() % (f.size() - 12);
            uint32_t v = next() * 2654435761u;
            for (int k = 0; k < 4; ++k) f[at + size_t(k)] = uint8_t(v >> (8 * k));
        }
        }
        clsPNG png;
        png.ClearUp();
        png.UseOwnerBkgdPattern(true);
        // Every seventh file goes through the listing mode, so that path meets damaged input as
        // well.
        int32_t r = OpenBytes(png, f, "mut.png", i % 7 == 0);
        EXPECT_NE(std::find(std::begin(known), std::end(known), r), std::end(known)) << i << " gave " << r;
        if (r == 0) ++opened;
        ByteArray2D a;
        // Called after failed opens too: asking for the alpha plane must hold up whatever state
        // the open left behind.
        png.getAlphaBytePNG(a);
    }
    // Guards the test itself: if nearly every file were refused, the code behind the first checks
    // would hardly be reached.
    EXPECT_GT(opened, 10);
}

}  // namespace

}  // namespace test_png_read
