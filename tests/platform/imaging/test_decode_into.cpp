// Decoding into a caller's rows gives the pixels DecodeFile gives, whatever the file's kind.
#include <gtest/gtest.h>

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

}  // namespace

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
