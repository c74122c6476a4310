// The EXIF reader, listings, add-back and erase on photos built here: a JPEG encoded by libjpeg
// with an APP1 segment holding IFD0 and an Exif directory, in both byte orders. Values are also
// checked with exiftool, and spliced files decoded with libjpeg.
#include "codecs/clsEXIF.h"

#include "platform/basic/format.h"
#include "tests/test_util/files.h"
#include "tests/test_util/run_tool.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace test_exif {

namespace {

namespace fs = std::filesystem;
using testutil::Bytes;
using testutil::ReadFile;
using testutil::WriteFile;

// ---- files ----

std::string WorkDir() {
    // Built on the first call and shared by all tests of the run, so a file one test leaves here
    // is visible to later ones. Tests that count files or need an empty place take a subfolder
    // from Fresh() instead.
    static testutil::WorkFolder folder("exiftest");
    return folder.dir;
}
// The name is appended as it stands, with no separator put in between; WorkDir() has to supply it.
std::string WorkPath(const std::string& name) { return WorkDir() + name; }

// Runs a program with an argument vector (no shell) and returns its standard output.
std::string RunProgram(const std::vector<std::string>& args) {
    // Line ends are stripped from the tail alone, so a single value compares equal to a plain
    // literal while a multi-line listing keeps its inner breaks. A tag that exiftool does not find
    // comes back as an empty string, which is how the erase tests check for absence.
    std::string out;
    testutil::RunTool(args, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// One tag's value as exiftool prints it, without its conversions (-n).
std::string ExifTool(const std::string& path, const std::string& tag, bool numeric = true) {
    // -s3 prints the bare value without the tag name and -m passes over minor errors. Callers set
    // numeric to false where exiftool's wording is wanted: ExposureTime is compared as 1/125 and
    // not as 0.008.
    std::vector<std::string> a = {"exiftool", "-s3", "-m"};
    if (numeric) a.push_back("-n");
    a.push_back("-" + tag);
    a.push_back(path);
    return RunProgram(a);
}

// ---- JPEG from libjpeg ----

struct Decoded {
    // Set true only at the end of a decode that raised no warning, so a default-built Decoded
    // stands for failure.
    bool ok = false;
    int w = 0, h = 0;
    Bytes rgb;
};

// Compresses a synthetic RGB picture in memory. The same arguments give the same bytes, which lets
// tests compare whole files. With these defaults libjpeg writes a JFIF APP0 segment straight after
// the SOI, and Photo() relies on finding it there.
Bytes EncodeJPEG(int w, int h, int quality = 90) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer with malloc and sets mem and size when compression finishes.
    // The caller owns it: jpeg_destroy_compress leaves it alone, hence the explicit free below.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            // Red runs from 0 at the left edge to 255 at the right; with w = 24, x = 1 gives 255 /
            // 23 = 11 and x = 23 gives 255. The max keeps a one-pixel width or height from
            // dividing by zero.
            row[size_t(x) * 3] = uint8_t(x * 255 / std::max(1, w - 1));
            row[size_t(x) * 3 + 1] = uint8_t(y * 255 / std::max(1, h - 1));
            // The cast keeps the low byte, so larger pictures repeat the pattern: x ^ y = 33 gives
            // 264, stored as 8.
            row[size_t(x) * 3 + 2] = uint8_t((x ^ y) * 8);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The copy has to come after jpeg_finish_compress, which flushes the last bytes and settles
    // size, and before the free.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// mgr must stay the first member: the error callback receives a pointer to it and casts that back
// to ErrorJump to reach the jump buffer.
struct ErrorJump {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Decodes to packed RGB, three bytes per pixel without row padding. It serves to prove that a
// spliced file is still a valid JPEG and, by comparing rgb, that its picture is unchanged.
Decoded DecodeJPEG(const Bytes& b) {
    Decoded d;
    jpeg_decompress_struct c{};
    ErrorJump err{};
    c.err = jpeg_std_error(&err.mgr);
    // libjpeg's default error_exit ends the process. Jumping back to the setjmp below turns a
    // fatal error into a failed Decoded, so the test can report it.
    err.mgr.error_exit = [](j_common_ptr ci) { longjmp(reinterpret_cast<ErrorJump*>(ci->err)->jump, 1); };
    err.mgr.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&c);
    // This must be in place before the first call that parses data, since the callback jumps here.
    // The error path releases the decompressor and hands back a new Decoded, not the half-filled
    // d.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&c);
        return Decoded{};
    }
    // libjpeg reads directly from b without copying, so b has to live until decoding is finished.
    jpeg_mem_src(&c, b.data(), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    d.w = int(c.output_width);
    d.h = int(c.output_height);
    // The output size is known only after jpeg_start_decompress, which is why the buffer is sized
    // here and not after the header.
    d.rgb.resize(size_t(d.w) * size_t(d.h) * 3);
    while (c.output_scanline < c.output_height) {
        JSAMPROW r = d.rgb.data() + size_t(c.output_scanline) * size_t(d.w) * 3;
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    // Damage that libjpeg can work around does not reach error_exit; it is only counted as a
    // warning. Requiring zero makes ok mean a fully clean decode. The counter lives in err, so it
    // is still readable after the destroy.
    d.ok = err.mgr.num_warnings == 0;
    return d;
}

// ---- TIFF structure inside the APP1 segment ----

struct Entry {
    // One directory entry before layout. count is the number of values of the given type, not of
    // bytes, and is written as given. Damage tests use that to state a count that does not fit the
    // value bytes.
    uint16_t tag, type;
    uint32_t count;
    Bytes value;  // in the file's byte order
};

// Builds the TIFF block of an EXIF segment in one byte order. The small makers encode a value into
// an Entry, and Build places the entries and works out the offsets. Entries hold bytes that are
// already ordered, so they must come from a Tiff of the same order as the one that builds them.
class Tiff {
public:
    explicit Tiff(bool intel) : intel_(intel) {}

    // Takes a 32-bit argument but writes only the low 16 bits.
    Bytes U16(uint32_t v) const { return intel_ ? Bytes{uint8_t(v), uint8_t(v >> 8)} : Bytes{uint8_t(v >> 8), uint8_t(v)}; }
    Bytes U32(uint32_t v) const {
        return intel_ ? Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}
                      : Bytes{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }
    // The terminating zero is part of the value and of the count, as TIFF asks. "42" therefore has
    // count 3 and still fits the four-byte field, while "OrvikCam" has count 9 and is stored
    // outside it.
    Entry Ascii(uint16_t tag, const std::string& s) const {
        Bytes b(s.begin(), s.end());
        b.push_back(0);
        return {tag, 2, uint32_t(b.size()), b};
    }
    Entry Short(uint16_t tag, uint32_t v) const { return {tag, 3, 1, U16(v)}; }
    // Negative values go out in two's complement, so -1 is written as FFFF.
    Entry SShort(uint16_t tag, int v) const { return {tag, 8, 1, U16(uint32_t(v) & 0xFFFF)}; }
    Entry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
    Entry Rational(uint16_t tag, uint32_t n, uint32_t d) const { return Rationals(tag, {{n, d}}); }
    // Each pair takes eight bytes, so a rational never fits the entry's field and is reached
    // through an offset. Type 5 is unsigned and type 10 signed; the bytes are made the same way
    // for both.
    Entry Rationals(uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> r, uint16_t type = 5) const {
        Bytes b;
        for (auto [n, d] : r) {
            Bytes x = U32(n), y = U32(d);
            b.insert(b.end(), x.begin(), x.end());
            b.insert(b.end(), y.begin(), y.end());
        }
        return {tag, type, uint32_t(r.size()), b};
    }
    Entry SRational(uint16_t tag, int32_t n, int32_t d) const {
        return Rationals(tag, {{uint32_t(n), uint32_t(d)}}, 10);
    }
    Entry Undefined(uint16_t tag, Bytes b) const { return {tag, 7, uint32_t(b.size()), b}; }

    // Header, IFD0 at offset 8 (with the Exif pointer when exif is given), the Exif directory and
    // the values that do not fit their fields.
    Bytes Build(std::vector<Entry> ifd0, const std::vector<Entry>* exif, Bytes tailPad = {}) const {
        // Offsets are counted from this first byte of the header, not from the start of the file
        // or of the segment.
        Bytes out = intel_ ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
        Append(out, U16(42));
        Append(out, U32(8));
        // A directory takes 2 bytes for the count, 12 per entry and 4 for the next-directory
        // offset. The Exif pointer is counted here though it is added further down. For the
        // standard IFD0 that is 2 + 12 x 8 + 4 = 102, so its data starts at 110.
        const size_t ifd0Size = 2 + 12 * (ifd0.size() + (exif ? 1 : 0)) + 4;
        size_t data0 = 8 + ifd0Size;
        size_t data0Len = 0;
        // This must mirror WriteIFD exactly: values over four bytes go outside and are padded to
        // an even length. If the two rules differed, the Exif pointer would miss its directory.
        // The standard IFD0 needs 10 + 12 + 8 + 8 + 20 = 58 bytes, which puts the Exif directory
        // at 168.
        for (const Entry& e : ifd0)
            if (e.value.size() > 4) data0Len += e.value.size() + (e.value.size() & 1);
        const size_t exifAt = data0 + data0Len;
        // Pushed last, so the pointer is the final IFD0 entry, an order the reader tests count on.
        // Its value sits inside the field, so it does not change the data length computed above.
        // ifd0 is a by-value copy, and the caller's list stays as it was.
        if (exif) ifd0.push_back(Long(34665, uint32_t(exifAt)));
        WriteIFD(out, ifd0, data0);
        if (exif) {
            const size_t exifSize = 2 + 12 * exif->size() + 4;
            // The Exif values follow their own table. With the 12 standard entries the table takes
            // 2 + 144 + 4 = 150 bytes, so they start at 168 + 150 = 318.
            WriteIFD(out, *exif, exifAt + exifSize);
        }
        // No entry refers to these bytes; they only make the segment end in a chosen way.
        Append(out, tailPad);
        return out;
    }

private:
    static void Append(Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); }
    // Appends one directory and then its outlying values. dataAt must be the offset directly
    // behind the table about to be written, because the entry offsets are computed from it before
    // those bytes exist.
    void WriteIFD(Bytes& out, const std::vector<Entry>& es, size_t dataAt) const {
        Bytes data;
        Append(out, U16(uint32_t(es.size())));
        for (const Entry& e : es) {
            Append(out, U16(e.tag));
            Append(out, U16(e.type));
            Append(out, U32(e.count));
            // Short values stay in the field, left-aligned and filled with zeros in either byte
            // order: a Short of 5 is 05 00 00 00 in Intel order and 00 05 00 00 in Motorola order.
            // A test can also plant any raw offset by giving a four-byte value.
            if (e.value.size() <= 4) {
                Bytes v = e.value;
                v.resize(4, 0);
                Append(out, v);
            } else {
                // The offset has to be taken before the value is appended, while data.size() is
                // still the start of this value.
                Append(out, U32(uint32_t(dataAt + data.size())));
                Append(data, e.value);
                // Keeps the next value on an even offset, as TIFF expects.
                if (data.size() & 1) data.push_back(0);
            }
        }
        // A next-directory offset of zero ends the chain; the tests build no thumbnail directory.
        Append(out, U32(0));
        Append(out, data);
    }
    bool intel_;
};

// Wraps a TIFF block as marker, length, "Exif" and two zeros. The length is big-endian in both
// byte orders and counts itself but not the marker, so it is tiff.size() + 8. Being 16 bits wide,
// it limits the block to 65,527 bytes.
Bytes App1(const Bytes& tiff) {
    Bytes s = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    s.insert(s.end(), tiff.begin(), tiff.end());
    const size_t len = s.size() - 2;
    s[2] = uint8_t(len >> 8);
    s[3] = uint8_t(len);
    return s;
}

// The same length rule for any marker: payload plus the two length bytes. The whole segment is
// thus four bytes longer than its payload.
Bytes Segment(uint8_t marker, const Bytes& payload) {
    Bytes s = {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

// The JPEG with the given segments inserted after its SOI; keepAPP0 leaves libjpeg's JFIF
// segment before them.
Bytes Photo(const Bytes& jpeg, const std::vector<Bytes>& segments, bool keepAPP0 = false) {
    // rest is where copying from the original resumes. It stays at 2 when no APP0 follows the SOI.
    size_t rest = 2;
    Bytes out = {0xFF, 0xD8};
    if (jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
        // The length field starts at offset 4 and counts itself, so 4 plus its value is the first
        // byte behind APP0. The usual JFIF length of 16 gives 20: an inserted segment starts at 20
        // when APP0 is kept and at 2 when it is dropped.
        const size_t app0 = 4 + ((size_t(jpeg[4]) << 8) | jpeg[5]);
        if (keepAPP0) out.insert(out.end(), jpeg.begin() + 2, jpeg.begin() + long(app0));
        rest = app0;
    }
    for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + long(rest), jpeg.end());
    return out;
}

// Encoded once and reused, since most photos here differ only in the segments put in front of the
// same picture.
const Bytes& BaseJPEG() {
    static Bytes b = EncodeJPEG(24, 16);
    return b;
}

// Seven entries whose order the reader and listing tests repeat in their expected results. Adding
// or moving one means updating those lists.
std::vector<Entry> StandardIFD0(const Tiff& t) {
    return {t.Ascii(271, "OrvikCam"), t.Ascii(272, "Model Seven"), t.Short(274, 1), t.Rational(282, 72, 1),
            t.Rational(283, 72, 1),   t.Short(296, 2),             t.Ascii(306, "2005:07:14 09:30:02")};
}
// Twelve entries. 36867, 40962 and 40963 are the date, width and height that the full listing asks
// for; without them it answers "Date or size missing.", so listing tests start from this set and
// add to it.
std::vector<Entry> StandardExif(const Tiff& t) {
    return {t.Rational(33434, 1, 125),
            t.Rational(33437, 28, 10),
            t.Undefined(36864, {'0', '2', '2', '0'}),
            t.Ascii(36867, "2005:07:14 09:30:02"),
            t.Undefined(37121, {1, 2, 3, 0}),
            t.Short(37383, 5),
            t.Short(37385, 1),
            t.Rational(37386, 63, 10),
            t.Short(40961, 1),
            t.Long(40962, 2048),
            t.Long(40963, 1536),
            t.Short(41987, 0)};
}

// With keepAPP0 the EXIF segment starts at offset 20, otherwise at 2.
Bytes StandardPhoto(bool intel, bool keepAPP0 = false) {
    Tiff t(intel);
    const std::vector<Entry> exif = StandardExif(t);
    return Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), &exif))}, keepAPP0);
}

// Starts at index 1 because the reader keeps slot 0 free of tags. It returns the first match when
// a tag occurs twice, and nullptr when it is absent. Callers dereference the result directly, so
// they should ask only for tags they have written themselves.
const EXIFEntry* FindEntry(const clsEXIF& x, int tag) {
    for (size_t i = 1; i < x.Entries().size(); ++i)
        if (x.Entries()[i].TagNumber == tag) return &x.Entries()[i];
    return nullptr;
}

// The parameter is true for Intel order ("II") and false for Motorola order ("MM").
class ByteOrder : public ::testing::TestWithParam<bool> {};

}  // namespace

// ---- reader ----

TEST(EXIFReader, TagNames) {
    // No file is read first: the names come from the tag number alone, and a number without a name
    // falls back to "Tag #" and the number.
    clsEXIF x;
    const std::pair<int, const char*> cases[] = {{270, "ImageDescription"},   {271, "Manufacturer"},
                                                 {274, "OrientationRowColumn"}, {34665, "ExifOffset"},
                                                 {37500, "ManufacturerNote"}, {40962, "ExifOriginalImageWidth"},
                                                 {41988, "ZoomRatio"},        {41995, "SubjectDistanceRange"},
                                                 {34853, "Tag #34853"},       {0, "Tag #0"}};
    for (auto [tag, name] : cases) EXPECT_EQ(x.GetTagName(tag), name) << tag;
}

TEST_P(ByteOrder, ReadsIFD0AndExifInFileOrder) {
    const bool intel = GetParam();
    const Bytes photo = StandardPhoto(intel, true);
    const std::string path = WorkPath(intel ? "std_ii.jpg" : "std_mm.jpg");
    WriteFile(path, photo);
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    EXPECT_EQ(x.ReadStatus(), EXIF_Read);
    EXPECT_EQ(x.IntelByteAlignment(), intel);
    // The APP1 follows the 18-byte JFIF segment: m = 20.
    const size_t m = 20;
    ASSERT_EQ(photo[m], 0xFF);
    ASSERT_EQ(photo[m + 1], 0xE1);
    const int L = (photo[m + 2] << 8) | photo[m + 3];
    EXPECT_EQ(x.LengthEXIF(), L);
    // EndPosEXIF is two less than the offset just behind the segment, which is m + 2 + L. For this
    // photo L is 370, so it reports 390 while the segment ends at 392. SegmentEnd() below returns
    // the latter value.
    EXPECT_EQ(x.EndPosEXIF(), int(m) + L);

    const std::vector<std::pair<int, std::string>> expected = {
        {271, "OrvikCam"},    {272, "Model Seven"},         {274, "1"},         {282, "72"},
        {283, "72"},          {296, "2"},                   {306, "2005:07:14 09:30:02"},
        {34665, ""},          {33434, "1/125 sec"},         {33437, "2.8"},     {36864, "2.20"},
        {36867, "2005:07:14 09:30:02"}, {37121, "YCbCr"},   {37383, "5"},       {37385, "1"},
        {37386, "6.3 mm"},    {40961, "1"},                 {40962, "2048"},    {40963, "1536"},
        {41987, "0"}};
    // Seven IFD0 entries, the pointer and twelve Exif entries make 20, plus the unused slot 0.
    ASSERT_EQ(x.Entries().size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        const EXIFEntry& e = x.Entries()[i + 1];
        EXPECT_EQ(e.TagNumber, expected[i].first) << i;
        EXPECT_EQ(e.TagName, x.GetTagName(e.TagNumber));
        // The pointer's text is an offset that depends on how Build laid out the block, so it is
        // left out of the comparison.
        if (e.TagNumber != 34665) {
            EXPECT_EQ(e.DisplayText, expected[i].second) << e.TagName;
        }
    }
    EXPECT_DOUBLE_EQ(FindEntry(x, 33437)->Value, 2.8);
    // The terminating zero counted in the file must not end up in the text, so 20 stored bytes
    // give 19 characters.
    EXPECT_EQ(FindEntry(x, 36867)->DisplayText.size(), 19u);

    // The same values through exiftool.
    EXPECT_EQ(ExifTool(path, "Make"), "OrvikCam");
    EXPECT_EQ(ExifTool(path, "Model"), "Model Seven");
    EXPECT_EQ(ExifTool(path, "DateTimeOriginal"), "2005:07:14 09:30:02");
    EXPECT_EQ(ExifTool(path, "ExposureTime", false), "1/125");
    EXPECT_EQ(ExifTool(path, "FNumber"), "2.8");
    EXPECT_EQ(ExifTool(path, "ExifImageWidth"), "2048");
    EXPECT_EQ(ExifTool(path, "ExifImageHeight"), "1536");
    EXPECT_EQ(ExifTool(path, "XResolution"), "72");
    EXPECT_EQ(ExifTool(path, "ExifVersion"), "0220");
    EXPECT_EQ(ExifTool(path, "FocalLength"), "6.3");
    EXPECT_EQ(ExifTool(path, "ExifByteOrder", false), intel ? "Little-endian (Intel, II)" : "Big-endian (Motorola, MM)");
}

// Runs each ByteOrder test twice and names the runs after the byte order, so a failure shows which
// one broke.
INSTANTIATE_TEST_SUITE_P(Both, ByteOrder, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("Intel") : std::string("Motorola"); });

namespace {

// make receives the Tiff, so one case is encoded in both byte orders while the expected text stays
// the same. exiftool is nullptr where its output is not compared.
struct ValueCase {
    const char* what;
    std::function<Entry(const Tiff&)> make;
    const char* text;
    const char* exiftool;  // exiftool's printed value (without -n), or nullptr
};

// Exposure times turn into 1/n when that is exact (10/2500 becomes 1/250) and otherwise into
// seconds (8/10 becomes 0.8). A zero numerator or denominator leaves the plain fraction. Apertures
// are stored as powers: a value of 4 means 2^(4/2) = 4.0, and 3 means 2^1.5 = 2.83, shown as 2.8.
// A shutter speed of 7 means 2^-7, or 1/128 second, and -1 means 2 seconds.
std::vector<ValueCase> ValueCases() {
    // The signed types check sign extension: the byte 80 is -128 and FFFFFFFE is -2. -2/3 is
    // rounded to -0.7, and 72.5 to 73, away from zero. A float is shown by its bit pattern, so 1.0
    // appears as 1065353216.
    return {
        {"ExposureTime 1/125", [](const Tiff& t) { return t.Rational(33434, 1, 125); }, "1/125 sec", "1/125"},
        {"ExposureTime 10/2500", [](const Tiff& t) { return t.Rational(33434, 10, 2500); }, "1/250 sec", "1/250"},
        {"ExposureTime 2 s", [](const Tiff& t) { return t.Rational(33434, 2, 1); }, "2 sec", "2"},
        {"ExposureTime 15 s", [](const Tiff& t) { return t.Rational(33434, 150, 10); }, "15 sec", "15"},
        {"ExposureTime 1.5 s", [](const Tiff& t) { return t.Rational(33434, 3, 2); }, "1.5 sec", "1.5"},
        {"ExposureTime 1 s", [](const Tiff& t) { return t.Rational(33434, 1, 1); }, "1 sec", "1"},
        {"ExposureTime 0.8 s", [](const Tiff& t) { return t.Rational(33434, 8, 10); }, "0.8 sec", "0.8"},
        {"ExposureTime 1/2", [](const Tiff& t) { return t.Rational(33434, 1, 2); }, "1/2 sec", "0.5"},
        {"ExposureTime zero", [](const Tiff& t) { return t.Rational(33434, 0, 1); }, "0/1", nullptr},
        {"ExposureTime 0/0", [](const Tiff& t) { return t.Rational(33434, 0, 0); }, "0/0", nullptr},
        {"FNumber", [](const Tiff& t) { return t.Rational(33437, 56, 10); }, "5.6", "5.6"},
        {"SubjectDistance", [](const Tiff& t) { return t.Rational(37382, 1234, 1000); }, "1.2", nullptr},
        {"ApertureValue", [](const Tiff& t) { return t.Rational(37378, 4, 1); }, "4.0", nullptr},
        {"MaxApertureValue", [](const Tiff& t) { return t.Rational(37381, 3, 1); }, "2.8", nullptr},
        {"FocalLength", [](const Tiff& t) { return t.Rational(37386, 50, 1); }, "50.0 mm", "50.0 mm"},
        {"XResolution 300", [](const Tiff& t) { return t.Rational(282, 600, 2); }, "300", "300"},
        {"XResolution 72.5 rounds away", [](const Tiff& t) { return t.Rational(282, 145, 2); }, "73", nullptr},
        {"ReferenceBlackWhite",
         [](const Tiff& t) { return t.Rationals(532, {{0, 1}, {255, 1}, {128, 1}, {255, 1}, {128, 1}, {255, 1}}); },
         "0.000/255.000/128.000/255.000/128.000/255.000", "0 255 128 255 128 255"},
        {"WhitePoint", [](const Tiff& t) { return t.Rationals(318, {{313, 1000}, {329, 1000}}); }, "0.313/0.329",
         nullptr},
        {"Rationals with a zero denominator", [](const Tiff& t) { return t.Rationals(318, {{1, 0}, {1, 4}}); },
         "(1/0)/0.250", nullptr},
        {"CompressedBitsPerPixel", [](const Tiff& t) { return t.Rational(37122, 4, 1); }, "4/1", "4"},
        {"ShutterSpeedValue 7", [](const Tiff& t) { return t.SRational(37377, 7, 1); }, "1/128 sec", "1/128"},
        {"ShutterSpeedValue -1", [](const Tiff& t) { return t.SRational(37377, -1, 1); }, "2 sec", "2"},
        {"ShutterSpeedValue 0", [](const Tiff& t) { return t.SRational(37377, 0, 1); }, "1 sec", "1"},
        {"ExposureBiasValue", [](const Tiff& t) { return t.SRational(37380, -2, 3); }, "-0.7", "-2/3"},
        {"BrightnessValue", [](const Tiff& t) { return t.SRational(37379, -1, 3); }, "-1/3", nullptr},
        {"SShort FFFF", [](const Tiff& t) { return t.SShort(37383, -1); }, "-1", nullptr},
        {"Short", [](const Tiff& t) { return t.Short(34855, 400); }, "400", "400"},
        {"Long", [](const Tiff& t) { return t.Long(40962, 4000000000u); }, "4000000000", nullptr},
        {"Byte", [](const Tiff& t) { return Entry{41730, 1, 1, {200}}; }, "200", nullptr},
        {"SLong", [](const Tiff& t) { return Entry{41730, 9, 1, t.U32(0xFFFFFFFEu)}; }, "-2", nullptr},
        {"SByte", [](const Tiff& t) { return Entry{41730, 6, 1, {0x80}}; }, "-128", nullptr},
        {"FlashPixVersion", [](const Tiff& t) { return t.Undefined(40960, {'0', '1', '0', '0'}); }, "1.00", "0100"},
        {"ComponentsConfiguration RGB", [](const Tiff& t) { return t.Undefined(37121, {4, 5, 6, 0}); }, "RGB",
         nullptr},
        {"FileSource", [](const Tiff& t) { return t.Undefined(41728, {3}); }, "3", nullptr},
        {"SceneType", [](const Tiff& t) { return t.Undefined(41729, {1}); }, "1", nullptr},
        {"ManufacturerNote drops controls",
         [](const Tiff& t) { return t.Undefined(37500, {'N', 1, 'o', 0, 't', 200, 'e', '!', 31}); }, "Note!",
         nullptr},
        {"UserComment", [](const Tiff& t) { return t.Undefined(37510, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'H', 'i'}); },
         "ASCIIHi", nullptr},
        {"ASCII in the value field", [](const Tiff& t) { return t.Ascii(37520, "42"); }, "42", "42"},
        {"ASCII Windows-1252", [](const Tiff& t) { return t.Ascii(270, "Caf\xE9"); }, "Caf\xC3\xA9", nullptr},
        {"Unknown tag", [](const Tiff& t) { return t.Short(50000, 7); }, "7", nullptr},
        {"Type 0", [](const Tiff& t) { return Entry{41730, 0, 3, {}}; }, "", nullptr},
        {"Float bits as an integer", [](const Tiff& t) { return Entry{41730, 11, 1, t.U32(0x3F800000u)}; },
         "1065353216", nullptr},
    };
}

}  // namespace

TEST_P(ByteOrder, DisplayTextsByTypeAndTag) {
    const bool intel = GetParam();
    const Tiff t(intel);
    int n = 0;
    for (const ValueCase& c : ValueCases()) {
        // The case comes last, behind a date, so its place in the entry list is fixed whatever its
        // tag or type is.
        std::vector<Entry> exif = {t.Ascii(36867, "2005:07:14 09:30:02"), c.make(t)};
        const std::string path = WorkPath("value" + std::to_string(n++) + (intel ? "i" : "m") + ".jpg");
        WriteFile(path, Photo(BaseJPEG(), {App1(t.Build({t.Ascii(271, "Cam")}, &exif))}));
        clsEXIF x;
        ASSERT_EQ(x.ReadEXITInfo(path), "0") << c.what;
        // Slot 0, Manufacturer, the Exif pointer, the date and then the case: five slots, with the
        // case at index 4.
        ASSERT_EQ(x.Entries().size(), 5u) << c.what;
        EXPECT_EQ(x.Entries()[4].DisplayText, c.text) << c.what;
        if (c.exiftool) {
            // Lists the whole Exif directory, so the case table does not need exiftool's own tag
            // names. Searching for the value together with the ": " in front ties it to the start
            // of a value: "5.6" would not match "15.6".
            std::string name = RunProgram({"exiftool", "-s", "-m", "-ExifIFD:all", path});
            EXPECT_NE(name.find(std::string(": ") + c.exiftool), std::string::npos) << c.what << "\n" << name;
        }
    }
}

TEST(EXIFReader, ValuesOfRationals) {
    const Tiff t(true);
    // 0/0 sits in the middle so that the entries on both sides show it does not disturb its
    // neighbours.
    std::vector<Entry> exif = {t.SRational(37379, -1, 3), t.Rational(282, 0, 0), t.Rational(33437, 7, 2)};
    const std::string path = WorkPath("rationals.jpg");
    Bytes photo = Photo(BaseJPEG(), {App1(t.Build({}, &exif))});
    WriteFile(path, photo);
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    EXPECT_NEAR(FindEntry(x, 37379)->Value, -1.0 / 3.0, 1e-12);
    // A zero denominator keeps the value field (the offset of the rational) and shows it whole.
    const EXIFEntry* xr = FindEntry(x, 282);
    EXPECT_EQ(xr->DisplayText, std::to_string(uint64_t(xr->Value)));
    // The empty IFD0 with its pointer ends at 26 and the Exif table at 68, so the second rational
    // lies at 76. An offset of 8 or less would fall in the header or at the start of IFD0.
    EXPECT_GT(xr->Value, 8);
    EXPECT_DOUBLE_EQ(FindEntry(x, 33437)->Value, 3.5);
}

TEST(EXIFReader, UsersDecimalSeparator) {
    const Tiff t(false);
    std::vector<Entry> exif = {t.Rational(33437, 28, 10), t.Rational(37386, 63, 10),
                               t.Rationals(318, {{1, 4}, {1, 2}})};
    const std::string path = WorkPath("comma.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build({}, &exif))}));
    const std::string saved = basic::DecimalSeparator();
    // The separator is shared process state. It is put back directly after the read and before the
    // first assertion, because a failing ASSERT returns from the test and would leave the comma
    // set for the others.
    basic::SetDecimalSeparator(",");
    clsEXIF x;
    const std::string r = x.ReadEXITInfo(path);
    basic::SetDecimalSeparator(saved);
    ASSERT_EQ(r, "0");
    // The separator is already restored here, so these texts show that formatting happens during
    // the read and not when the text is fetched.
    EXPECT_EQ(FindEntry(x, 33437)->DisplayText, "2,8");
    EXPECT_EQ(FindEntry(x, 37386)->DisplayText, "6,3 mm");
    EXPECT_EQ(FindEntry(x, 318)->DisplayText, "0,250/0,500");
}

TEST_P(ByteOrder, IFD0WithoutExifPointerReadsIFD0) {
    const Tiff t(GetParam());
    const std::string path = WorkPath(GetParam() ? "noexif_i.jpg" : "noexif_m.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), nullptr))}));
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    ASSERT_EQ(x.Entries().size(), StandardIFD0(t).size() + 1);
    EXPECT_EQ(x.Entries()[2].DisplayText, "Model Seven");
    EXPECT_EQ(ExifTool(path, "Model"), "Model Seven");
    // The listings then miss the date.
    EXPECT_EQ(x.ListInfoTags(), "Date or size missing.");
}

namespace {

// The standard photo's EXIF segment behind a leading segment of the given total size.
Bytes PhotoBehind(uint8_t marker, size_t leadTotal, bool intel = true) {
    // leadTotal counts the whole leading segment, including its marker and length, so the payload
    // is four bytes shorter and the EXIF segment starts at 2 + leadTotal. The JFIF segment is
    // dropped to keep that sum simple.
    Tiff t(intel);
    const std::vector<Entry> exif = StandardExif(t);
    const Bytes lead = Segment(marker, Bytes(leadTotal - 4, 'x'));
    return Photo(BaseJPEG(), {lead, App1(t.Build(StandardIFD0(t), &exif))});
}

}  // namespace

TEST(EXIFReader, WhereTheSegmentMayLie) {
    // The results read as follows: "0" means EXIF data was read, "1" that the file is no complete
    // JPEG or has no EXIF segment where the reader looks, and "2" that opening or reading failed.
    struct Case {
        const char* what;
        Bytes file;
        const char* result;
    };
    Bytes noEnd = StandardPhoto(true);
    // Overwrites the D9 of the closing FF D9, which makes the file look cut off.
    noEnd.back() = 0;
    Bytes padded = StandardPhoto(true);
    padded.insert(padded.end(), 64, 0);
    Bytes notJpeg = StandardPhoto(true);
    notJpeg[1] = 0xD9;
    // The cases pin the search range: a segment at 1998 is found, one at 2000 is not, and one at
    // the odd offset 2 + 23 = 25 is missed. In the XMP case the leading APP1 lacks the "Exif"
    // signature, so the search has to go on past it.
    const std::vector<Case> cases = {
        {"right after SOI", StandardPhoto(true), "0"},
        {"behind a comment at 1998", PhotoBehind(0xFE, 1996), "0"},
        {"behind a comment at 2000", PhotoBehind(0xFE, 1998), "1"},
        {"at an odd offset", PhotoBehind(0xFE, 23), "1"},
        {"behind an even XMP segment", PhotoBehind(0xE1, 300), "0"},
        {"a truncated photo", noEnd, "1"},
        {"padding after the end of image", padded, "1"},
        {"not a JPEG", notJpeg, "1"},
        {"no APP1 at all", BaseJPEG(), "1"},
        {"four bytes", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "1"},
        {"one byte", Bytes{0xFF}, "1"},
        {"empty", Bytes{}, "1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = WorkPath("where" + std::to_string(n++) + ".jpg");
        WriteFile(path, c.file);
        clsEXIF x;
        EXPECT_EQ(x.ReadEXITInfo(path), c.result) << c.what;
    }
    clsEXIF x;
    EXPECT_EQ(x.ReadEXITInfo(WorkPath("no such file.jpg")), "2");
    EXPECT_EQ(x.ReadStatus(), EXIF_Failed);
    // A folder is refused like a missing file, with "2" and not "1".
    EXPECT_EQ(x.ReadEXITInfo(WorkDir()), "2");
}

TEST(EXIFReader, AnyOtherByteOrderReadsBigEndian) {
    // Only "II" is little-endian; neither "MM" nor the 42 is checked.
    const Bytes photo = StandardPhoto(false);
    // Two bytes of SOI, then ten of segment header (marker, length, "Exif" and two zeros).
    const size_t tiff = 2 + 10;
    ASSERT_EQ(photo[tiff], 'M');
    for (const Bytes& mark : {Bytes{'X', 'Y', 0, 42}, Bytes{'M', 'M', 0, 0}, Bytes{'I', 'M', 9, 9}}) {
        Bytes b = photo;
        // Replaces the order mark and the 42 but leaves the IFD0 offset behind them, so the
        // directories can still be reached.
        std::copy(mark.begin(), mark.end(), b.begin() + long(tiff));
        const std::string path = WorkPath("order.jpg");
        WriteFile(path, b);
        clsEXIF x;
        ASSERT_EQ(x.ReadEXITInfo(path), "0");
        EXPECT_FALSE(x.IntelByteAlignment());
        EXPECT_EQ(FindEntry(x, 272)->DisplayText, "Model Seven");
        EXPECT_EQ(FindEntry(x, 40962)->DisplayText, "2048");
    }
}

TEST(EXIFReader, LengthFieldIsBigEndian) {
    // Length bytes 12 05 (4,613) and 1F 00 (7,936): a segment padded out to that length.
    for (uint32_t len : {0x1205u, 0x1F00u}) {
        const Tiff t(true);
        const std::vector<Entry> exif = StandardExif(t);
        Bytes tiff = t.Build(StandardIFD0(t), &exif);
        // App1 adds eight bytes to the length, hence len - 8. The zeros go behind the last value,
        // where no entry points. Read in the wrong order, 12 05 would give 1,298 and 1F 00 would
        // give 31, both different from the true lengths.
        tiff.resize(len - 8, 0);
        Bytes seg = App1(tiff);
        ASSERT_EQ(seg[2], uint8_t(len >> 8));
        ASSERT_EQ(seg[3], uint8_t(len));
        const std::string path = WorkPath("len" + std::to_string(len) + ".jpg");
        WriteFile(path, Photo(BaseJPEG(), {seg}));
        clsEXIF x;
        ASSERT_EQ(x.ReadEXITInfo(path), "0");
        EXPECT_EQ(x.LengthEXIF(), int(len));
        EXPECT_EQ(x.EndPosEXIF(), 2 + int(len));
        EXPECT_EQ(ExifTool(path, "DateTimeOriginal"), "2005:07:14 09:30:02");
    }
}

TEST(EXIFReader, DamagedDirectoriesFail) {
    // Each Exif directory holds one broken entry. A value of exactly four bytes lands in the field
    // unchanged, so t.U32(60000) for a rational acts as an offset far behind the segment.
    // 0xFFFFFF00 and the huge count test that adding or multiplying sizes does not wrap around
    // into a valid range.
    const Tiff t(true);
    struct Case {
        const char* what;
        std::vector<Entry> exif;
    };
    const std::vector<Case> cases = {
        {"field type 13", {Entry{37383, 13, 1, {1, 0, 0, 0}}}},
        {"ComponentsConfiguration byte 7", {t.Undefined(37121, {1, 2, 7, 0})}},
        {"rational beyond the segment", {Entry{33437, 5, 1, t.U32(60000)}}},
        {"shorts beyond the segment", {Entry{37383, 3, 4, t.U32(0xFFFFFF00u)}}},
        {"huge count", {Entry{37383, 3, 0x7FFFFFFF, t.U32(16)}}},
    };
    for (const Case& c : cases) {
        const std::string path = WorkPath("damaged.jpg");
        WriteFile(path, Photo(BaseJPEG(), {App1(t.Build({t.Ascii(271, "Cam")}, &c.exif))}));
        clsEXIF x;
        EXPECT_EQ(x.ReadEXITInfo(path), "2") << c.what;
        // The entries read before the failure stay.
        ASSERT_GE(x.Entries().size(), 3u) << c.what;
        EXPECT_EQ(x.Entries()[1].DisplayText, "Cam");
        EXPECT_EQ(x.ListInfoTags(), "Failed to open the file.");
    }
    // ASCII and plain UNDEFINED values beyond the segment take what is there.
    const std::vector<Entry> soft = {Entry{270, 2, 500, t.U32(60000)}, Entry{37510, 7, 500, t.U32(60000)}};
    const std::string path = WorkPath("soft.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build({}, &soft))}));
    clsEXIF x;
    EXPECT_EQ(x.ReadEXITInfo(path), "0");
    EXPECT_EQ(FindEntry(x, 270)->DisplayText, "");
}

TEST(EXIFReader, EveryCutOfTheSegmentFailsCleanly) {
    for (bool intel : {true, false}) {
        const Tiff t(intel);
        const std::vector<Entry> exif = StandardExif(t);
        const Bytes tiff = t.Build(StandardIFD0(t), &exif);
        // App1 computes the length for the shortened block, so the segment itself stays well
        // formed and only the directories inside are cut. That is why "1" is no valid answer here.
        // The upper bound is included so that the complete block is tried as well.
        for (size_t cut = 0; cut <= tiff.size(); ++cut) {
            const Bytes part(tiff.begin(), tiff.begin() + long(cut));
            const std::string path = WorkPath("cut.jpg");
            WriteFile(path, Photo(BaseJPEG(), {App1(part)}));
            clsEXIF x;
            const std::string r = x.ReadEXITInfo(path);
            EXPECT_TRUE(r == "0" || r == "2") << cut;
            // Below eight bytes not even the TIFF header is complete, so success is ruled out.
            if (cut < 8) {
                EXPECT_EQ(r, "2") << cut;
            }
            if (cut == tiff.size()) {
                EXPECT_EQ(r, "0");
            }
            // The listings are called for their own sake: they must cope with whatever entries a
            // broken read left behind.
            x.ListInfoTags();
            x.ListDateAndSize();
            x.ListDate();
        }
        // And every cut of the whole file: no longer a complete JPEG.
        const Bytes photo = StandardPhoto(intel);
        // Steps of seven keep the number of files moderate.
        for (size_t cut = 0; cut + 1 < photo.size(); cut += 7) {
            const std::string path = WorkPath("cutfile.jpg");
            WriteFile(path, Bytes(photo.begin(), photo.begin() + long(cut)));
            clsEXIF x;
            EXPECT_EQ(x.ReadEXITInfo(path), "1") << cut;
        }
    }
}

TEST(EXIFReader, RandomDamageFailsCleanly) {
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    const Bytes good = StandardPhoto(false, true);
    const size_t m = 20;
    const size_t segEnd = m + 2 + ((size_t(good[m + 2]) << 8) | good[m + 3]);
    int read = 0;
    for (int i = 0; i < 400; ++i) {
        Bytes b = good;
        const int flips = 1 + int(rng() % 6);
        for (int k = 0; k < flips; ++k) {
            // Damage stays between the marker and the end of the segment, but that includes the
            // marker, the length and the signature. The reader may therefore miss the segment
            // altogether, which makes "1" a valid answer too.
            const size_t at = m + rng() % (segEnd - m);
            // Half of the hits replace the byte and half flip a single bit; the latter tends to
            // leave values that look plausible.
            b[at] = (rng() & 1) ? uint8_t(rng()) : uint8_t(b[at] ^ (1u << (rng() % 8)));
        }
        const std::string path = WorkPath("random.jpg");
        WriteFile(path, b);
        clsEXIF x;
        const std::string r = x.ReadEXITInfo(path);
        EXPECT_TRUE(r == "0" || r == "1" || r == "2");
        read += r == "0";
        x.ListInfoTags();
        x.ListDateAndSize();
        x.ListDate();
        x.AddbackEXIFData(path, WorkPath("std_ii.jpg"), WorkPath("random_out.jpg"));
        x.EraseEXIFData(path, WorkPath("random_out.jpg"));
    }
    // Makes sure the damage is mild enough for some reads to get through, so the listings also run
    // on entries from successful reads.
    EXPECT_GT(read, 0);
}

// ---- listings ----

TEST(EXIFListings, FullListing) {
    // The listing puts names in place of coded values (274 = 1 becomes "[Top, Left]", 37385 = 1
    // becomes "Flash on") and has no line for the Exif pointer. Each line ends with five blanks
    // and CR LF.
    const std::string path = WorkPath("list.jpg");
    WriteFile(path, StandardPhoto(true));
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    const std::string expected =
        "Manufacturer:   OrvikCam     \r\n"
        "Model:   Model Seven     \r\n"
        "OrientationRowColumn:   [Top, Left]     \r\n"
        "XResolution:   72     \r\n"
        "YResolution:   72     \r\n"
        "ResolutionUnit:   Inch     \r\n"
        "DateTime:   2005:07:14 09:30:02     \r\n"
        "ExposureTime:   1/125 sec     \r\n"
        "FNumber:   2.8     \r\n"
        "ExifVersion:   2.20     \r\n"
        "DateTimeOriginal:   2005:07:14 09:30:02     \r\n"
        "ComponentsConfiguration:   YCbCr     \r\n"
        "MeteringMode:   Pattern/Multisegment     \r\n"
        "Flash:   Flash on     \r\n"
        "FocalLength:   6.3 mm     \r\n"
        "ColorSpace:   sRGB     \r\n"
        "ExifOriginalImageWidth:   2048     \r\n"
        "ExifOriginalImageHeight:   1536     \r\n"
        "WhiteBalance:   Auto balance     \r\n";
    EXPECT_EQ(x.ListInfoTags(), expected);
    EXPECT_EQ(x.DateTimeStamp(), "2005:07:14 09:30:02");
    EXPECT_EQ(x.Width(), "2048");
    EXPECT_EQ(x.Height(), "1536");
    EXPECT_EQ(x.ListDateAndSize(),
              "DateTimeOriginal:   2005:07:14 09:30:02     \r\n"
              "ExifOriginalImageWidth:   2048     \r\n"
              "ExifOriginalImageHeight:   1536     \r\n");
    // ListDate returns a bare line without the trailing blanks and line end. It also resets the
    // fields the earlier listings filled: width and height are empty afterwards and the date alone
    // is set, so the order of these calls matters.
    EXPECT_EQ(x.ListDate(), "DateTimeOriginal:   2005:07:14 09:30:02");
    EXPECT_EQ(x.DateTimeStamp(), "2005:07:14 09:30:02");
    EXPECT_EQ(x.Width(), "");
    EXPECT_EQ(x.Height(), "");
    EXPECT_EQ(x.ReadStatus(), EXIF_Read);
}

// Pairs of tag and code with the text expected in the listing. Codes without a name, such as 9 for
// 274 or 16 for 37385, have to appear as plain numbers.
TEST(EXIFListings, NamedValues) {
    struct Case {
        uint16_t tag;
        uint32_t value;
        const char* shown;
    };
    const Case cases[] = {
        {531, 1, "Center of pixel array "}, {531, 2, "Datum point"},  {296, 3, "Centimeter"},
        {274, 6, "[Right, Top]"},           {274, 9, "9"},            {40961, 65535, "Uncalibrated"},
        {40961, 2, "2"},                    {37385, 16, "16"},        {37385, 3, "Return light detected"},
        {37384, 24, "ISO studio tungsten"}, {37384, 16, "16"},        {41495, 7, "Color sequential linear sensor"},
        {41986, 2, "Auto bracket"},         {41992, 1, "Soft"},       {41994, 2, "Hard"},
        {41993, 1, "Low saturation"},       {41995, 2, "Close View"}, {41995, 0, "0"},
        {37383, 255, "255"},                {34850, 2, "2"},
    };
    const Tiff t(true);
    for (const Case& c : cases) {
        std::vector<Entry> exif = StandardExif(t);
        // Several of these tags are in the standard set already, so the tag then occurs twice and
        // gets a line for each entry. The check below searches the whole listing and so finds the
        // added one.
        exif.push_back(t.Short(c.tag, c.value));
        const std::string path = WorkPath("named.jpg");
        WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), &exif))}));
        clsEXIF x;
        ASSERT_EQ(x.ReadEXITInfo(path), "0");
        const std::string list = x.ListInfoTags();
        const std::string line = x.GetTagName(c.tag) + ":   " + c.shown + "     \r\n";
        EXPECT_NE(list.find(line), std::string::npos) << c.tag << " " << c.value << "\n" << list;
    }
}

TEST(EXIFListings, PassedOverAndUnknownTags) {
    const Tiff t(false);
    std::vector<Entry> exif = StandardExif(t);
    // Tags the listing passes over or has no name for, written as plain Shorts after the standard
    // set so that the date and size check still succeeds.
    for (uint16_t tag : {529, 37380, 37500, 37510, 40965, 41486, 41487, 41488, 41728, 34853, 50000, 59932})
        exif.push_back(t.Short(tag, 1));
    const std::string path = WorkPath("passed.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), &exif))}));
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    const std::string list = x.ListInfoTags();
    for (const char* name : {"YCbCrCoefficients", "ExifOffset", "ExposureBiasValue", "ManufacturerNote",
                             "UserComment", "ExifInteroperabilityOffset", "FocalPlane", "FileSource", "Tag #",
                             "TAG #"})
        EXPECT_EQ(list.find(name), std::string::npos) << name;
    // Shows that the listing has content; otherwise the absent names above would prove nothing.
    EXPECT_NE(list.find("WhiteBalance"), std::string::npos);
    EXPECT_EQ(x.ListDateAndSize().find("Tag #"), std::string::npos);
}

TEST(EXIFListings, AbsurdLeadingNumbersDoNotOverflow) {
    const Tiff t(true);
    // These texts overflow or nearly fill a 32-bit integer when read as numbers. 4294967298 is
    // 2^32 + 2: if it wrapped to 2, ResolutionUnit would be shown as "Inch" instead of the text
    // itself.
    for (const char* text : {"99999999999 views", "1e400", "-99999999999999999999", "2e9", "4294967298"}) {
        std::vector<Entry> exif = StandardExif(t);
        std::vector<Entry> ifd0 = StandardIFD0(t);
        ifd0.push_back(t.Ascii(270, text));
        ifd0.push_back(t.Ascii(296, text));  // ResolutionUnit as text: no table value matches
        const std::string path = WorkPath("absurd.jpg");
        WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(ifd0, &exif))}));
        clsEXIF x;
        ASSERT_EQ(x.ReadEXITInfo(path), "0") << text;
        const std::string list = x.ListInfoTags();
        EXPECT_NE(list.find(std::string("ImageDescription:   ") + text + "     \r\n"), std::string::npos) << list;
        EXPECT_NE(list.find(std::string("ResolutionUnit:   ") + text + "     \r\n"), std::string::npos) << list;
    }
    // An Exif pointer whose text does not fit a signed 32-bit position fails the read.
    std::vector<Entry> ifd0 = {Entry{34665, 2, 12, {}}};
    // Ten digits and two zeros make the twelve bytes stated in the count. The text reads
    // 4294967295, above the signed limit of 2147483647. Build gets no Exif list, so this is the
    // only pointer in the block.
    ifd0[0].value = {'4', '2', '9', '4', '9', '6', '7', '2', '9', '5', 0, 0};
    const std::string path = WorkPath("absurd_ptr.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(ifd0, nullptr))}));
    clsEXIF x;
    EXPECT_EQ(x.ReadEXITInfo(path), "2");
}

TEST(EXIFListings, StatusTexts) {
    clsEXIF x;
    const std::string none = WorkPath("none.jpg");
    WriteFile(none, BaseJPEG());
    EXPECT_EQ(x.ReadEXITInfo(none), "1");
    // Asked twice because these answers must last. The missing-data answer in SizeMissing differs:
    // it is given once and followed by empty strings.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(x.ListInfoTags(), "Current file without EXIF.");
        EXPECT_EQ(x.ListDateAndSize(), "Current file without EXIF.");
        EXPECT_EQ(x.ListDate(), "Current file without EXIF.");
    }
    EXPECT_EQ(x.ReadEXITInfo(WorkPath("absent.jpg")), "2");
    EXPECT_EQ(x.ListInfoTags(), "Failed to open the file.");
    EXPECT_EQ(x.ListDate(), "Failed to open the file.");
}

TEST(EXIFListings, SizeMissing) {
    const Tiff t(true);
    std::vector<Entry> exif = StandardExif(t);
    exif.erase(std::remove_if(exif.begin(), exif.end(), [](const Entry& e) { return e.tag == 40962; }), exif.end());
    const std::string path = WorkPath("nowidth.jpg");
    WriteFile(path, Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), &exif))}));
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(path), "0");
    EXPECT_EQ(x.ListInfoTags(), "Date or size missing.");
    // The failed listing still fills in what it found, so date and height are available though the
    // width is not.
    EXPECT_EQ(x.DateTimeStamp(), "2005:07:14 09:30:02");
    EXPECT_EQ(x.Height(), "1536");
    EXPECT_EQ(x.ReadStatus(), EXIF_DataMissing);
    // The first listing set the status to EXIF_DataMissing. From then on the listings return
    // nothing and also clear the date, until a file is read again.
    EXPECT_EQ(x.ListInfoTags(), "");
    EXPECT_EQ(x.ListDate(), "");
    EXPECT_EQ(x.DateTimeStamp(), "");
    // The date alone decides whether the photo is a camera's.
    EXPECT_TRUE(x.IsFromDigitalCamera(path));
    EXPECT_EQ(x.ReadStatus(), EXIF_DataMissing);
    // The call reads the file itself, so the date cleared a few lines above is back.
    EXPECT_EQ(x.DateTimeStamp(), "2005:07:14 09:30:02");
}

TEST(EXIFListings, DateChecks) {
    struct Case {
        const char* date;
        bool present;
        bool camera;
        const char* listDate;
    };
    // A date without a time does not count as a camera's: "2005:07:14" fails, and blanks around it
    // do not help although the text is then 20 characters long. One digit of a time is enough.
    // ListDate applies no such test and shows the blanks unchanged. An empty date is present, so
    // it gives an empty line and leaves the status at EXIF_Read.
    const Case cases[] = {
        {"2005:07:14 09:30:02", true, true, "DateTimeOriginal:   2005:07:14 09:30:02"},
        {"2005:07:14", true, false, "DateTimeOriginal:   2005:07:14"},
        {"     2005:07:14     ", true, false, "DateTimeOriginal:        2005:07:14     "},
        {"2005:07:14 9", true, true, "DateTimeOriginal:   2005:07:14 9"},
        {"", true, false, ""},
        {nullptr, false, false, "Date missing."},
    };
    const Tiff t(false);
    for (const Case& c : cases) {
        std::vector<Entry> exif = {t.Long(40962, 10), t.Long(40963, 20)};
        // The nullptr case must not reach Ascii, because a std::string cannot be made from a null
        // pointer.
        if (c.present) exif.push_back(t.Ascii(36867, c.date));
        const std::string path = WorkPath("date.jpg");
        WriteFile(path, Photo(BaseJPEG(), {App1(t.Build({}, &exif))}));
        clsEXIF x;
        EXPECT_EQ(x.IsFromDigitalCamera(path), c.camera) << (c.date ? c.date : "none");
        ASSERT_EQ(x.ReadEXITInfo(path), "0");
        EXPECT_EQ(x.ListDate(), c.listDate);
        EXPECT_EQ(x.ReadStatus(), c.present ? EXIF_Read : EXIF_DataMissing);
    }
    clsEXIF x;
    EXPECT_FALSE(x.IsFromDigitalCamera(WorkPath("absent.jpg")));
    const std::string none = WorkPath("none.jpg");
    WriteFile(none, BaseJPEG());
    EXPECT_FALSE(x.IsFromDigitalCamera(none));
}

// ---- add-back and erase ----

namespace {

// Finds the EXIF segment independently of clsEXIF, so expected files do not depend on the code
// under test. It tries even offsets from 2 for the marker and signature and returns the offset
// just behind the segment, or 0 if there is none. For a standard photo without APP0 that is 2 + 2
// + 370 = 374.
size_t SegmentEnd(const Bytes& photo) {
    for (size_t m = 2; m + 10 < photo.size(); m += 2)
        if (photo[m] == 0xFF && photo[m + 1] == 0xE1 && std::memcmp(&photo[m + 4], "Exif\0\0", 6) == 0)
            return m + 2 + ((size_t(photo[m + 2]) << 8) | photo[m + 3]);
    return 0;
}

size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// Deletes what an earlier run left, so file counts and checks for absent files hold. The returned
// path ends with a slash, and file names are appended to it directly.
std::string Fresh(const std::string& name) {
    const std::string dir = WorkPath(name) + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST_P(ByteOrder, AddbackThenEraseRoundTrips) {
    const std::string dir = Fresh(GetParam() ? "splice_i" : "splice_m");
    for (bool keepAPP0 : {false, true}) {
        const Bytes photo = StandardPhoto(GetParam(), keepAPP0);
        const Bytes fresh = EncodeJPEG(40, 24, 75);
        WriteFile(dir + "photo.jpg", photo);
        WriteFile(dir + "new.jpg", fresh);
        clsEXIF x;
        // The arguments are the photo that supplies the EXIF segment, the new JPEG that supplies
        // the picture, and the target.
        ASSERT_TRUE(x.AddbackEXIFData(dir + "photo.jpg", dir + "new.jpg", dir + "out.jpg"));
        const Bytes out = ReadFile(dir + "out.jpg");
        // The photo through its segment's last byte, then the new JPEG without its SOI.
        const size_t end = SegmentEnd(photo);
        Bytes expected(photo.begin(), photo.begin() + long(end));
        // Skips the SOI of the new JPEG, since the photo's own SOI already opens the file.
        expected.insert(expected.end(), fresh.begin() + 2, fresh.end());
        EXPECT_EQ(out, expected);
        EXPECT_EQ(ReadFile(dir + "photo.jpg"), photo);
        EXPECT_EQ(ReadFile(dir + "new.jpg"), fresh);

        // A valid JPEG of the new image, with the photo's EXIF data.
        const Decoded a = DecodeJPEG(out), b = DecodeJPEG(fresh);
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(a.w, 40);
        // Equal pixels show that the compressed data was carried over and not encoded again.
        EXPECT_EQ(a.rgb, b.rgb);
        EXPECT_EQ(ExifTool(dir + "out.jpg", "DateTimeOriginal"), "2005:07:14 09:30:02");
        EXPECT_EQ(ExifTool(dir + "out.jpg", "Model"), "Model Seven");
        EXPECT_EQ(ExifTool(dir + "out.jpg", "Warning"), "");
        ASSERT_EQ(x.ReadEXITInfo(dir + "out.jpg"), "0");
        EXPECT_EQ(x.ListDate(), "DateTimeOriginal:   2005:07:14 09:30:02");

        ASSERT_TRUE(x.EraseEXIFData(dir + "out.jpg", dir + "erased.jpg"));
        // Erasing gives the new JPEG back byte for byte, even when the photo brought its own JFIF
        // segment: that one stood before the EXIF segment and goes with it.
        EXPECT_EQ(ReadFile(dir + "erased.jpg"), fresh);
        // photo, new, out and erased. The second round overwrites the same four, so a leftover
        // work file would show up in the count.
        EXPECT_EQ(FilesIn(dir), 4u);
    }
}

TEST(EXIFSplice, EraseRecognisesTheOldSpliceForm) {
    // Files once written with the segment cut two bytes short and the new JPEG's SOI in their place.
    const std::string dir = Fresh("oldform");
    const Bytes photo = StandardPhoto(true, true);
    const Bytes fresh = EncodeJPEG(16, 16);
    const size_t end = SegmentEnd(photo);
    // The segment's length field still counts the two missing bytes, and the SOI of the new JPEG
    // fills exactly that gap. By its length the segment therefore ends behind that SOI, and
    // erasing it by length still yields the new JPEG whole.
    Bytes old(photo.begin(), photo.begin() + long(end - 2));
    old.insert(old.end(), fresh.begin(), fresh.end());
    WriteFile(dir + "old.jpg", old);
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(dir + "old.jpg"), "0");
    ASSERT_TRUE(x.EraseEXIFData(dir + "old.jpg", dir + "erased.jpg"));
    EXPECT_EQ(ReadFile(dir + "erased.jpg"), fresh);
}

TEST(EXIFSplice, EraseDropsTheSegmentWhateverItEndsWith) {
    const std::string dir = Fresh("erase");
    const Tiff t(true);
    const std::vector<Entry> exif = StandardExif(t);
    // A segment ending with an embedded thumbnail's FF D9, and one ending in padding.
    for (const Bytes& pad : {Bytes{0xFF, 0xD8, 0x00, 0xFF, 0xD9}, Bytes(9, 0)}) {
        const Bytes photo = Photo(BaseJPEG(), {App1(t.Build(StandardIFD0(t), &exif, pad))}, true);
        WriteFile(dir + "photo.jpg", photo);
        clsEXIF x;
        ASSERT_TRUE(x.EraseEXIFData(dir + "photo.jpg", dir + "erased.jpg"));
        const Bytes out = ReadFile(dir + "erased.jpg");
        const size_t end = SegmentEnd(photo);
        // The photo was built with its JFIF segment, but the result goes from the SOI straight to
        // what followed the EXIF segment.
        Bytes expected = {0xFF, 0xD8};
        expected.insert(expected.end(), photo.begin() + long(end), photo.end());
        EXPECT_EQ(out, expected);
        EXPECT_EQ(ReadFile(dir + "photo.jpg"), photo);
        EXPECT_TRUE(DecodeJPEG(out).ok);
        EXPECT_EQ(x.ReadEXITInfo(dir + "erased.jpg"), "1");
        EXPECT_EQ(ExifTool(dir + "erased.jpg", "ExifByteOrder"), "");
    }
}

TEST(EXIFSplice, XMPFirstIsNeitherErasedNorSpliced) {
    const std::string dir = Fresh("xmp");
    const std::string xmpText =
        std::string("http://ns.adobe.com/xap/1.0/") + std::string(1, '\0') +
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq><rdf:li>Ada</rdf:li></rdf:Seq>"
        "</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";
    Bytes xmp(xmpText.begin(), xmpText.end());
    // The reader looks for the EXIF segment at even offsets. An XMP segment of odd length would
    // push it to an odd one and out of reach.
    if ((xmp.size() & 1)) xmp.push_back(' ');
    const Bytes xmpSeg = Segment(0xE1, xmp);
    const Tiff t(false);
    const std::vector<Entry> exif = StandardExif(t);
    const Bytes photo = Photo(BaseJPEG(), {xmpSeg, App1(t.Build(StandardIFD0(t), &exif))}, true);
    WriteFile(dir + "photo.jpg", photo);
    // Checks the fixture first: if exiftool could not read the XMP data here, the later check that
    // it survives would mean nothing.
    ASSERT_EQ(ExifTool(dir + "photo.jpg", "XMP:Creator"), "Ada");

    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(dir + "photo.jpg"), "0");
    EXPECT_EQ(x.IntelByteAlignment(), false);

    ASSERT_TRUE(x.EraseEXIFData(dir + "photo.jpg", dir + "erased.jpg"));
    const Bytes erased = ReadFile(dir + "erased.jpg");
    EXPECT_EQ(ExifTool(dir + "erased.jpg", "XMP:Creator"), "Ada");
    EXPECT_EQ(ExifTool(dir + "erased.jpg", "DateTimeOriginal"), "");
    EXPECT_EQ(x.ReadEXITInfo(dir + "erased.jpg"), "1");
    EXPECT_TRUE(DecodeJPEG(erased).ok);
    // FF D8, the XMP segment, then what followed the EXIF segment.
    Bytes expected = {0xFF, 0xD8};
    expected.insert(expected.end(), xmpSeg.begin(), xmpSeg.end());
    expected.insert(expected.end(), photo.begin() + long(SegmentEnd(photo)), photo.end());
    EXPECT_EQ(erased, expected);

    WriteFile(dir + "new.jpg", EncodeJPEG(8, 8));
    ASSERT_TRUE(x.AddbackEXIFData(dir + "photo.jpg", dir + "new.jpg", dir + "out.jpg"));
    EXPECT_EQ(ExifTool(dir + "out.jpg", "DateTimeOriginal"), "2005:07:14 09:30:02");
    EXPECT_TRUE(DecodeJPEG(ReadFile(dir + "out.jpg")).ok);

    // A photo whose only APP1 is XMP has no EXIF segment to erase or add back.
    const Bytes onlyXmp = Photo(BaseJPEG(), {xmpSeg});
    WriteFile(dir + "onlyxmp.jpg", onlyXmp);
    EXPECT_EQ(x.ReadEXITInfo(dir + "onlyxmp.jpg"), "1");
    EXPECT_FALSE(x.EraseEXIFData(dir + "onlyxmp.jpg", dir + "e2.jpg"));
    EXPECT_FALSE(x.AddbackEXIFData(dir + "onlyxmp.jpg", dir + "new.jpg", dir + "o2.jpg"));
    // A refusal must not leave an empty or partial target behind.
    EXPECT_FALSE(fs::exists(dir + "e2.jpg"));
    EXPECT_FALSE(fs::exists(dir + "o2.jpg"));
}

TEST(EXIFSplice, SavingAPhotoOverItself) {
    const std::string dir = Fresh("self");
    const Bytes photo = StandardPhoto(true);
    const Bytes fresh = EncodeJPEG(12, 12);
    WriteFile(dir + "photo.jpg", photo);
    WriteFile(dir + "tmp.jpg", fresh);
    clsEXIF x;
    // Source and target are the same file, so the photo's leading part must be read before the
    // target is replaced. The comparison below would fail if it were overwritten first.
    ASSERT_TRUE(x.AddbackEXIFData(dir + "photo.jpg", dir + "tmp.jpg", dir + "photo.jpg"));
    const Bytes out = ReadFile(dir + "photo.jpg");
    Bytes expected(photo.begin(), photo.begin() + long(SegmentEnd(photo)));
    expected.insert(expected.end(), fresh.begin() + 2, fresh.end());
    EXPECT_EQ(out, expected);
    // No work-named file, nothing else left behind.
    EXPECT_FALSE(fs::exists(dir + "photo.XjpgX"));
    // The photo and tmp.jpg; the new JPEG is not consumed by the call.
    EXPECT_EQ(FilesIn(dir), 2u);
}

TEST(EXIFSplice, RefusalsTouchNoFile) {
    const std::string dir = Fresh("refuse");
    const Bytes photo = StandardPhoto(true);
    const Bytes fresh = EncodeJPEG(12, 12);
    WriteFile(dir + "photo.jpg", photo);
    WriteFile(dir + "new.jpg", fresh);
    // Stands for a file the user already has. Its three bytes show after each refusal that the
    // target was not opened for writing.
    WriteFile(dir + "existing.jpg", Bytes{1, 2, 3});
    // A file of 99 bytes with correct start and end markers and an EXIF segment that holds only
    // its signature. The length of 8 covers the length field itself and the six signature bytes.
    Bytes shortPhoto = {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0};
    shortPhoto.resize(97, 0);
    shortPhoto.push_back(0xFF);
    shortPhoto.push_back(0xD9);
    ASSERT_EQ(shortPhoto.size(), 99u);
    WriteFile(dir + "short.jpg", shortPhoto);
    WriteFile(dir + "withexif.jpg", StandardPhoto(false, true));
    Bytes notJpeg = fresh;
    notJpeg.back() = 0;
    WriteFile(dir + "notjpeg.jpg", notJpeg);
    WriteFile(dir + "empty.jpg", {});
    WriteFile(dir + "odd.jpg", PhotoBehind(0xFE, 23));
    WriteFile(dir + "far.jpg", PhotoBehind(0xFE, 1998));

    struct Case {
        const char* src;
        const char* tmp;
    };
    // Each pair has one reason to be refused: a photo that is too short, a new file that already
    // has EXIF data, is no complete JPEG, is empty or is missing, and a source that is missing,
    // has no EXIF segment, or has it at an odd or too distant offset.
    const Case cases[] = {{"short.jpg", "new.jpg"},      {"photo.jpg", "withexif.jpg"}, {"photo.jpg", "notjpeg.jpg"},
                          {"photo.jpg", "empty.jpg"},    {"photo.jpg", "absent.jpg"},   {"absent.jpg", "new.jpg"},
                          {"new.jpg", "new.jpg"},        {"odd.jpg", "new.jpg"},        {"far.jpg", "new.jpg"}};
    clsEXIF x;
    for (const Case& c : cases) {
        EXPECT_FALSE(x.AddbackEXIFData(dir + c.src, dir + c.tmp, dir + "existing.jpg")) << c.src << " " << c.tmp;
        EXPECT_EQ(ReadFile(dir + "existing.jpg"), (Bytes{1, 2, 3}));
    }
    for (const char* src : {"new.jpg", "notjpeg.jpg", "empty.jpg", "absent.jpg", "odd.jpg", "far.jpg"}) {
        EXPECT_FALSE(x.EraseEXIFData(dir + src, dir + "existing.jpg")) << src;
        EXPECT_EQ(ReadFile(dir + "existing.jpg"), (Bytes{1, 2, 3}));
    }
    // A target that cannot be written: false, and the photo stays as it was.
    EXPECT_FALSE(x.AddbackEXIFData(dir + "photo.jpg", dir + "new.jpg", dir + "no/such/folder.jpg"));
    EXPECT_FALSE(x.EraseEXIFData(dir + "photo.jpg", dir + "no/such/folder.jpg"));
    EXPECT_EQ(ReadFile(dir + "photo.jpg"), photo);
    // A new JPEG that starts with its JFIF segment passes the EXIF test.
    EXPECT_TRUE(x.AddbackEXIFData(dir + "photo.jpg", dir + "new.jpg", dir + "existing.jpg"));
}

TEST(EXIFSplice, ReaderStateUntouched) {
    const std::string dir = Fresh("state");
    WriteFile(dir + "a.jpg", StandardPhoto(true));
    // The second photo has the other byte order, so a splice that went through the reader's own
    // fields would turn IntelByteAlignment to false.
    WriteFile(dir + "b.jpg", StandardPhoto(false));
    WriteFile(dir + "new.jpg", EncodeJPEG(8, 8));
    clsEXIF x;
    ASSERT_EQ(x.ReadEXITInfo(dir + "a.jpg"), "0");
    const size_t n = x.Entries().size();
    ASSERT_TRUE(x.AddbackEXIFData(dir + "b.jpg", dir + "new.jpg", dir + "c.jpg"));
    ASSERT_TRUE(x.EraseEXIFData(dir + "b.jpg", dir + "d.jpg"));
    EXPECT_TRUE(x.IntelByteAlignment());
    EXPECT_EQ(x.Entries().size(), n);
    EXPECT_EQ(x.ReadStatus(), EXIF_Read);
}

TEST(EXIFSplice, APipeIsNoPhoto) {
    const std::string dir = Fresh("pipe");
    // Opening a named pipe for reading normally waits for a writer, and there is none here. Code
    // that simply opened it would hang the test instead of failing it, so each call must recognise
    // that this is no regular file.
    ASSERT_EQ(mkfifo((dir + "pipe.jpg").c_str(), 0600), 0);
    WriteFile(dir + "photo.jpg", StandardPhoto(true));
    clsEXIF x;
    EXPECT_EQ(x.ReadEXITInfo(dir + "pipe.jpg"), "2");
    EXPECT_FALSE(x.IsFromDigitalCamera(dir + "pipe.jpg"));
    EXPECT_FALSE(x.EraseEXIFData(dir + "pipe.jpg", dir + "out.jpg"));
    EXPECT_FALSE(x.AddbackEXIFData(dir + "pipe.jpg", dir + "photo.jpg", dir + "out.jpg"));
    // The new JPEG is checked the same way as the photo.
    EXPECT_FALSE(x.AddbackEXIFData(dir + "photo.jpg", dir + "pipe.jpg", dir + "out.jpg"));
    EXPECT_FALSE(fs::exists(dir + "out.jpg"));
}

TEST(EXIFSplice, EraseThenAddbackGivesThePhotoBack) {
    const std::string dir = Fresh("erase_addback");
    for (bool intel : {true, false})
        for (bool keepAPP0 : {false, true}) {
            const Bytes photo = StandardPhoto(intel, keepAPP0);
            WriteFile(dir + "photo.jpg", photo);
            clsEXIF x;
            ASSERT_TRUE(x.EraseEXIFData(dir + "photo.jpg", dir + "bare.jpg"));
            EXPECT_EQ(x.ReadEXITInfo(dir + "bare.jpg"), "1");
            ASSERT_TRUE(x.AddbackEXIFData(dir + "photo.jpg", dir + "bare.jpg", dir + "back.jpg"));
            // bare.jpg has lost the JFIF segment too, but add-back copies the photo from its first
            // byte through the EXIF segment and so brings it back. The result equals the original
            // with and without APP0.
            EXPECT_EQ(ReadFile(dir + "back.jpg"), photo) << intel << keepAPP0;
        }
}

}  // namespace test_exif
