// Decoding into a caller's rows gives the pixels DecodeFile gives, whatever the file's kind.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <string>
#include <vector>

#include "imaging_test_util.h"
#include "platform/imaging/imaging.h"

namespace test_decode_into {

using namespace imaging_test;

namespace {

// Rows kept bottom row first, as a bitmap holds them, with what the decoder told on the way.
struct RecordingSink : imaging::PixelSink {
    int width = 0, height = 0, begins = 0;
    bool opaque = false, refuse = false, orderOk = true;
    int nextDone = 0;
    std::vector<uint8_t> memory;
    bool Begin(int w, int h, bool isOpaque) override {
        ++begins;
        if (refuse) return false;
        width = w, height = h, opaque = isOpaque;
        memory.assign(size_t(w) * size_t(h) * 4, 0xAB);
        return true;
    }
    uint8_t* Row(int y) override { return memory.data() + size_t(height - 1 - y) * size_t(width) * 4; }
    void RowDone(int y) override {
        orderOk = orderOk && y == nextDone;
        ++nextDone;
    }
    // Back in top-first order, as Image holds it.
    std::vector<uint8_t> TopFirst() const {
        std::vector<uint8_t> out(memory.size());
        const size_t row = size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(memory.data() + size_t(height - 1 - y) * row, row, out.data() + size_t(y) * row);
        return out;
    }
};

struct JpegFail {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg-turbo's own decode of a whole file into BGRA rows, top first (at 1 / denom of its size
// by its DCT scaling); empty on an error. The rows are the caller's, so that a longjmp leaves
// nothing behind.
bool LibJpegInto(jpeg_decompress_struct* c, JpegFail* e, const std::vector<uint8_t>* file, std::vector<uint8_t>* out,
                 unsigned denom = 1) {
    c->err = jpeg_std_error(&e->pub);
    e->pub.error_exit = [](j_common_ptr p) { longjmp(reinterpret_cast<JpegFail*>(p->err)->jump, 1); };
    if (setjmp(e->jump)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    jpeg_create_decompress(c);
    jpeg_mem_src(c, file->data(), static_cast<unsigned long>(file->size()));
    jpeg_read_header(c, TRUE);
    c->out_color_space = JCS_EXT_BGRA;
    c->scale_num = 1;
    c->scale_denom = denom;
    jpeg_start_decompress(c);
    const size_t row = size_t(c->output_width) * 4;
    out->resize(row * c->output_height);
    while (c->output_scanline < c->output_height) {
        JSAMPROW r = out->data() + c->output_scanline * row;
        jpeg_read_scanlines(c, &r, 1);
    }
    jpeg_finish_decompress(c);
    jpeg_destroy_decompress(c);
    return true;
}

std::vector<uint8_t> LibJpeg(const std::string& path, unsigned denom = 1) {
    const std::vector<uint8_t> file = ReadBytes(path);
    jpeg_decompress_struct c{};
    JpegFail e{};
    std::vector<uint8_t> out;
    if (!LibJpegInto(&c, &e, &file, &out, denom)) out.clear();
    return out;
}

// libpng's own decode into BGRA rows, top first, by its transforms: palette and low depths
// expanded, tRNS to alpha, 16 bits scaled, grey to RGB, blue first, 255 in the fourth byte of an
// image without alpha. Empty on an error.
bool LibPngInto(png_structp png, png_infop info, FILE* f, std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row = png_get_rowbytes(png, info), h = png_get_image_height(png, info);
    out->resize(row * h);
    std::vector<png_bytep> rows(h);
    for (size_t y = 0; y < h; ++y) rows[y] = out->data() + y * row;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

std::vector<uint8_t> LibPng(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!LibPngInto(png, info, f, &out)) out.clear();
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

}  // namespace

// The loader's decode, reading the file as it goes, gives what the libraries give on their own,
// byte for byte, for files larger than the reads it makes.
TEST(ImagingDecodeInto, SamePixelsAsTheLibraries) {
    TempDir dir;
    const int w = 331, h = 207;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / w + (seed >> 29)), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t(seed >> 24);
            p[3] = uint8_t(x < 40 ? 0 : x < 90 ? (x * 3) : 255);
        }
    struct Case {
        const char* name;
        const char* options;
        const char* out;
        bool jpeg;
    } cases[] = {
        {"jpeg baseline 4:2:0", "-alpha off -quality 90 -sampling-factor 2x2", "jpeg:", true},
        {"jpeg 4:4:4", "-alpha off -quality 95 -sampling-factor 1x1", "jpeg:", true},
        {"jpeg progressive", "-alpha off -interlace Plane", "jpeg:", true},
        {"jpeg grey", "-alpha off -colorspace Gray", "jpeg:", true},
        {"png rgb", "-alpha off", "png24:", false},
        {"png rgba", "", "png32:", false},
        {"png rgba interlaced", "-interlace PNG", "png32:", false},
        {"png palette", "-alpha off -colors 40", "png8:", false},
        {"png grey 16-bit", "-alpha off -colorspace Gray -depth 16", "png:", false},
        {"png rgb 16-bit", "-alpha off -depth 16", "png48:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "f";
        ASSERT_TRUE(MagickFromRGBA(dir, w, h, rgba, c.options, std::string(c.out) + path));
        const std::vector<uint8_t> want = c.jpeg ? LibJpeg(path) : LibPng(path);
        ASSERT_EQ(want.size(), size_t(w) * h * 4);
        RecordingSink sink;
        ASSERT_TRUE(imaging::DecodeFileInto(path, sink));
        ASSERT_EQ(sink.width, w);
        ASSERT_EQ(sink.height, h);
        EXPECT_TRUE(sink.TopFirst() == want);
    }
}

TEST(ImagingDecodeInto, SamePixelsAsDecodeFile) {
    TempDir dir;
    // A gradient with a soft alpha edge, written by ImageMagick in each variant.
    const int w = 23, h = 17;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 11), p[1] = uint8_t(y * 15), p[2] = uint8_t((x * y) & 255);
            p[3] = uint8_t(x < 4 ? 0 : x < 8 ? 100 : 255);
        }
    struct Case {
        const char* name;
        const char* options;
        const char* out;
        imaging::Format format;
        bool opaque;
    } cases[] = {
        {"png rgb", "-alpha off", "png24:", imaging::Format::PNG, true},
        {"png rgba", "", "png32:", imaging::Format::PNG, false},
        {"png rgba interlaced", "-interlace PNG", "png32:", imaging::Format::PNG, false},
        {"png palette", "-alpha off -colors 16", "png8:", imaging::Format::PNG, true},
        {"png grey 16-bit", "-alpha off -colorspace Gray -depth 16", "png:", imaging::Format::PNG, true},
        {"jpeg baseline", "-alpha off -quality 90", "jpeg:", imaging::Format::JPEG, true},
        {"jpeg progressive", "-alpha off -interlace Plane", "jpeg:", imaging::Format::JPEG, true},
        {"jpeg grey", "-alpha off -colorspace Gray", "jpeg:", imaging::Format::JPEG, true},
        {"jpeg cmyk", "-alpha off -colorspace CMYK", "jpeg:", imaging::Format::JPEG, true},
        {"bmp", "-alpha off", "bmp3:", imaging::Format::BMP, false},
        {"tiff", "", "tiff:", imaging::Format::TIFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "f";
        ASSERT_TRUE(MagickFromRGBA(dir, w, h, rgba, c.options, std::string(c.out) + path));
        imaging::Image want;
        ASSERT_TRUE(imaging::DecodeFile(path, want));
        RecordingSink sink;
        imaging::Format format = imaging::Format::Unknown;
        ASSERT_TRUE(imaging::DecodeFileInto(path, sink, &format));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(sink.begins, 1);
        ASSERT_EQ(sink.width, want.width);
        ASSERT_EQ(sink.height, want.height);
        EXPECT_EQ(sink.opaque, c.opaque);
        EXPECT_EQ(sink.nextDone, h);
        EXPECT_TRUE(sink.orderOk);
        EXPECT_TRUE(sink.TopFirst() == want.bgra);
        // What the decoder promised holds: every alpha byte 255.
        if (sink.opaque) {
            bool all = true;
            for (size_t i = 3; i < sink.memory.size(); i += 4) all = all && sink.memory[i] == 255;
            EXPECT_TRUE(all);
            EXPECT_FALSE(want.hasAlpha);
        }
    }
}

// A picture shown small: a JPEG at the smallest of the DCT's reductions that still covers the
// size asked for, pixel for pixel what libjpeg-turbo's own scaling gives; the file's own size told.
TEST(ImagingDecodeInto, ReducedJpegsAreLibjpegTurbosScaledDecode) {
    TempDir dir;
    const std::string jpg = dir / "a.jpg", small = dir / "small.jpg", png = dir / "a.png";
    ASSERT_TRUE(Magick("-size 640x480 gradient:red-blue -quality 90 jpeg:" + Quote(jpg)));
    ASSERT_TRUE(Magick("-size 100x60 gradient:red-blue -quality 90 jpeg:" + Quote(small)));
    ASSERT_TRUE(Magick("-size 100x60 gradient:red-blue png24:" + Quote(png)));
    const struct {
        std::string path;
        int minW, minH;
        unsigned denom;
        int fullW, fullH;
    } cases[] = {{jpg, 80, 80, 4, 640, 480}, {jpg, 80, 60, 8, 640, 480}, {jpg, 400, 10, 1, 640, 480},
                 {small, 80, 80, 1, 100, 60}, {png, 10, 10, 1, 100, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.minW) + " x " + std::to_string(c.minH));
        RecordingSink sink;
        imaging::ReducedSize size;
        size.minWidth = c.minW, size.minHeight = c.minH;
        ASSERT_TRUE(imaging::DecodeFileIntoReduced(c.path, sink, size));
        EXPECT_EQ(size.fullWidth, c.fullW);
        EXPECT_EQ(size.fullHeight, c.fullH);
        EXPECT_EQ(sink.width, (c.fullW + int(c.denom) - 1) / int(c.denom));
        EXPECT_EQ(sink.height, (c.fullH + int(c.denom) - 1) / int(c.denom));
        if (c.path != png) {
            EXPECT_TRUE(sink.TopFirst() == LibJpeg(c.path, c.denom));
        }
    }
}

TEST(ImagingDecodeInto, RefusedOrBadFilesFail) {
    TempDir dir;
    const std::string png = dir / "a.png", jpg = dir / "a.jpg", cut = dir / "cut.jpg";
    ASSERT_TRUE(Magick("-size 40x30 gradient:red-blue png24:" + Quote(png)));
    ASSERT_TRUE(Magick("-size 40x30 gradient:red-blue -quality 90 jpeg:" + Quote(jpg)));
    for (const std::string& p : {png, jpg}) {
        SCOPED_TRACE(p);
        RecordingSink refusing;
        refusing.refuse = true;
        EXPECT_FALSE(imaging::DecodeFileInto(p, refusing));
        EXPECT_EQ(refusing.begins, 1);
        EXPECT_EQ(refusing.nextDone, 0);
    }
    // A file cut in half: the header is read, the rows are not all there.
    std::vector<uint8_t> bytes = ReadBytes(jpg);
    bytes.resize(bytes.size() / 2);
    WriteBytes(cut, bytes);
    RecordingSink sink;
    EXPECT_FALSE(imaging::DecodeFileInto(cut, sink));
    imaging::Image img;
    EXPECT_FALSE(imaging::DecodeFile(cut, img));
    RecordingSink none;
    EXPECT_FALSE(imaging::DecodeFileInto(dir / "missing.png", none));
    EXPECT_EQ(none.begins, 0);
}

}  // namespace test_decode_into
