// JPEG files with faults libjpeg recovers from: stray bytes before a restart marker (a damaged
// EXIF block that ended up in the scan), a lost marker, a bad Huffman code. djpeg shows them, and
// so must we, pixel for pixel; a file whose data ends early or that libjpeg cannot read stays refused.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"
#include "tests/platform/imaging/imaging_test_util.h"
#include "tests/test_util/run_tool.h"

namespace test_jpeg_faults {

using namespace imaging_test;
using imaging::Image;

namespace {

struct JpegErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
    std::set<int> warnings;
};
void Fail(j_common_ptr c) { longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); }
void Note(j_common_ptr c, int level) {
    if (level == -1) reinterpret_cast<JpegErr*>(c->err)->warnings.insert(c->err->msg_code);
}

constexpr int kW = 64, kH = 48;

// Every MCU its own restart interval, so that the scan has markers RST0..RST7 all through.
bool Compress(jpeg_compress_struct* c, JpegErr* e, const std::vector<uint8_t>* rgb, unsigned char** out,
              unsigned long* size) {
    c->err = jpeg_std_error(&e->pub);
    e->pub.error_exit = Fail;
    if (setjmp(e->jump)) {
        jpeg_destroy_compress(c);
        return false;
    }
    jpeg_create_compress(c);
    jpeg_mem_dest(c, out, size);
    c->image_width = kW, c->image_height = kH, c->input_components = 3, c->in_color_space = JCS_RGB;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, 90, TRUE);
    c->restart_interval = 1;
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb->data() + c->next_scanline * kW * 3);
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    jpeg_destroy_compress(c);
    return true;
}

std::vector<uint8_t> RestartJpeg() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7),
                                   static_cast<uint8_t>((x / 8 + y / 8) % 2 ? 220 : 30)});
    jpeg_compress_struct c{};
    JpegErr e{};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (Compress(&c, &e, &rgb, &buf, &size)) out.assign(buf, buf + size);
    std::free(buf);
    return out;
}

// libjpeg's own reading with its warnings; false on an error. The row buffer is the caller's, so
// that a longjmp leaves nothing behind.
bool Inspect(jpeg_decompress_struct* c, JpegErr* e, const std::vector<uint8_t>* file, std::vector<uint8_t>* row) {
    c->err = jpeg_std_error(&e->pub);
    e->pub.error_exit = Fail;
    e->pub.emit_message = Note;
    if (setjmp(e->jump)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    jpeg_create_decompress(c);
    jpeg_mem_src(c, file->data(), static_cast<unsigned long>(file->size()));
    jpeg_read_header(c, TRUE);
    jpeg_start_decompress(c);
    row->resize(static_cast<size_t>(c->output_width) * c->output_components);
    while (c->output_scanline < c->output_height) {
        JSAMPROW r = row->data();
        jpeg_read_scanlines(c, &r, 1);
    }
    jpeg_finish_decompress(c);
    jpeg_destroy_decompress(c);
    return true;
}

std::set<int> Warnings(const std::vector<uint8_t>& file, bool* ok) {
    jpeg_decompress_struct c{};
    JpegErr e{};
    std::vector<uint8_t> row;
    *ok = Inspect(&c, &e, &file, &row);
    return e.warnings;
}

// djpeg's pixels as RGB; empty when it refused the file.
std::vector<uint8_t> Djpeg(const TempDir& dir, const std::vector<uint8_t>& file) {
    WriteBytes(dir / "in.jpg", file);
    std::remove((dir / "out.ppm").c_str());
    const int rc = testutil::RunTool({"djpeg", "-outfile", dir / "out.ppm", dir / "in.jpg"});
    if (rc != 0 && rc != 2) return {};  // 2: warnings
    auto ppm = ReadBytes(dir / "out.ppm");
    // P6, width, height, 255, then the samples after one whitespace byte.
    size_t pos = 0;
    for (int fields = 0; fields < 4 && pos < ppm.size(); ++fields) {
        while (pos < ppm.size() && std::isspace(ppm[pos])) ++pos;
        while (pos < ppm.size() && !std::isspace(ppm[pos])) ++pos;
    }
    ++pos;
    if (pos > ppm.size()) return {};
    return std::vector<uint8_t>(ppm.begin() + static_cast<ptrdiff_t>(pos), ppm.end());
}

std::vector<uint8_t> RGB(const Image& img) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < img.bgra.size(); i += 4) v.insert(v.end(), {img.bgra[i + 2], img.bgra[i + 1], img.bgra[i]});
    return v;
}

// What the picture loader made of a file, as RGB.
std::vector<uint8_t> PictureRGB(const std::string& path) {
    imaging::Picture pic = imaging::LoadPictureFile(path);
    if (pic.kind() != imaging::Picture::Kind::Bitmap) return {};
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = pic.Width();
    bi.bmiHeader.biHeight = -pic.Height();
    bi.bmiHeader.biBitCount = 32;
    Image img;
    img.width = pic.Width(), img.height = pic.Height();
    img.bgra.resize(size_t(img.width) * size_t(img.height) * 4);
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    const int lines = gdi::GetDIBits(dc, pic.Handle(), 0, unsigned(img.height), img.bgra.data(), &bi, gdi::DIB_RGB_COLORS);
    gdi::DeleteDC(dc);
    return lines == img.height ? RGB(img) : std::vector<uint8_t>{};
}

std::vector<size_t> Restarts(const std::vector<uint8_t>& f) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] >= 0xD0 && f[i + 1] <= 0xD7) at.push_back(i);
    return at;
}

std::vector<uint8_t> Insert(std::vector<uint8_t> f, size_t at, const std::vector<uint8_t>& junk) {
    f.insert(f.begin() + static_cast<ptrdiff_t>(at), junk.begin(), junk.end());
    return f;
}

}  // namespace

TEST(ImagingJpeg, RecoverableFaultsDecodeLikeDjpeg) {
    TempDir dir;
    const auto good = RestartJpeg();
    ASSERT_FALSE(good.empty());
    const auto rst = Restarts(good);
    ASSERT_GE(rst.size(), 8u);
    // Where the first interval's entropy data starts: after the SOS segment.
    size_t sos = 0;
    while (sos + 3 < good.size() && !(good[sos] == 0xFF && good[sos + 1] == 0xDA)) ++sos;
    const size_t scan = sos + 2 + (size_t{good[sos + 2]} << 8 | good[sos + 3]);
    ASSERT_LT(scan, rst[0]);

    std::vector<uint8_t> stray(40);
    for (size_t i = 0; i < stray.size(); ++i) stray[i] = static_cast<uint8_t>(i + 1);
    // A piece of an EXIF block: its TIFF header, then an APP1 marker of four bytes.
    const std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                       0xFF, 0xE1, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int warning;  // the one this fault provokes
    };
    std::vector<Case> cases;
    cases.push_back({"stray bytes before RST0", Insert(good, rst[0], stray), JWRN_EXTRANEOUS_DATA});
    {
        auto b = good;
        for (size_t k = rst.size(); k-- > 0;) b = Insert(b, rst[k], {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        cases.push_back({"stray bytes before every restart marker", b, JWRN_EXTRANEOUS_DATA});
    }
    cases.push_back({"an EXIF fragment in the scan", Insert(good, rst[0], exif), JWRN_MUST_RESYNC});
    {
        auto b = good;
        b.erase(b.begin() + static_cast<ptrdiff_t>(rst[2]), b.begin() + static_cast<ptrdiff_t>(rst[2] + 2));
        cases.push_back({"a lost restart marker", b, JWRN_MUST_RESYNC});
    }
    {
        // All one bits, stuffed: no Huffman code is all ones.
        auto b = good;
        for (size_t i = scan; i + 1 < rst[0]; i += 2) b[i] = 0xFF, b[i + 1] = 0x00;
        cases.push_back({"a bad Huffman code in the first interval", b, JWRN_HUFF_BAD_CODE});
    }

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool libjpegOk = false;
        const auto warnings = Warnings(c.bytes, &libjpegOk);
        ASSERT_TRUE(libjpegOk);
        EXPECT_TRUE(warnings.count(c.warning)) << "the fixture does not provoke the fault";
        EXPECT_FALSE(warnings.count(JWRN_JPEG_EOF));
        const auto want = Djpeg(dir, c.bytes);
        ASSERT_EQ(want.size(), size_t{kW} * kH * 3);
        Image img;
        if (!imaging::DecodeBytes(c.bytes.data(), c.bytes.size(), img)) {
            ADD_FAILURE() << "refused";
            continue;
        }
        EXPECT_EQ(RGB(img), want);
        WriteBytes(dir / "p.jpg", c.bytes);
        EXPECT_EQ(PictureRGB(dir / "p.jpg"), want) << "the picture loader";
    }
    // The undamaged file for comparison.
    Image img;
    ASSERT_TRUE(imaging::DecodeBytes(good.data(), good.size(), img));
    EXPECT_EQ(RGB(img), Djpeg(dir, good));
}

TEST(ImagingJpeg, BrokenFilesStayRefused) {
    TempDir dir;
    const auto good = RestartJpeg();
    ASSERT_FALSE(good.empty());
    const auto rst = Restarts(good);
    ASSERT_GE(rst.size(), 4u);
    size_t dht = 0;
    while (dht + 1 < good.size() && !(good[dht] == 0xFF && good[dht + 1] == 0xC4)) ++dht;
    ASSERT_LT(dht + 21, good.size());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut in the middle of the scan", std::vector<uint8_t>(good.begin(), good.begin() + rst[3])});
    {
        // An APP1 length that swallows the rest of the file: the data ends before the image does.
        cases.push_back({"a marker in the scan whose length runs past the end",
                         Insert(good, rst[0], {0xFF, 0xE1, 0xFF, 0xF0})});
    }
    {
        auto b = good;
        for (int i = 5; i < 21; ++i) b[dht + i] = 0xFF;  // code counts that overflow the code space
        cases.push_back({"a Huffman table that cannot exist", b});
    }
    {
        auto b = good;
        b.resize(rst[0]);  // the frame and scan headers, part of the data, then a second SOI
        b.insert(b.end(), {0xFF, 0xD8, 0xFF, 0xD9});
        cases.push_back({"a start of image inside the scan", b});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool libjpegOk = false;
        const auto warnings = Warnings(c.bytes, &libjpegOk);
        // Either libjpeg fails, or it ran out of data and would have made up the rest.
        EXPECT_TRUE(!libjpegOk || warnings.count(JWRN_JPEG_EOF));
        Image img;
        EXPECT_FALSE(imaging::DecodeBytes(c.bytes.data(), c.bytes.size(), img));
        WriteBytes(dir / "p.jpg", c.bytes);
        EXPECT_EQ(imaging::LoadPictureFile(dir / "p.jpg").kind(), imaging::Picture::Kind::Empty);
    }
}

}  // namespace test_jpeg_faults
