// The AVI video reader on files made by ffmpeg's command line: frame count, start, times, size and
// each frame's colours for raw and compressed streams, reading out of order, rows stored bottom
// first, and files that are damaged, not AVI or without video.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/video_stream.h"
#include "tests/platform/imaging/imaging_test_util.h"
#include "tests/test_util/avi_files.h"

namespace test_video_stream {

using imaging_test::TempDir;
using test_avi::AviSpec;

namespace {

const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x808080, 0xFFFFFF};

class VideoStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_avi::HaveFFmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    std::string Make(const AviSpec& s, const std::string& name = "v.avi") {
        const std::string path = dir / name;
        EXPECT_TRUE(test_avi::WriteAvi(path, s)) << path;
        return path;
    }
    // The pixel at (x, y) of a frame read top first, 0x00RRGGBB.
    static uint32_t At(const std::vector<uint8_t>& px, int w, int x, int y) {
        const uint8_t* p = &px[(size_t(y) * w + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    TempDir dir;
};

struct CodecCase {
    const char* codec;
    int slack;  // the compression's error on a plain colour
};

}  // namespace

TEST_F(VideoStreamTest, EachCompressionGivesTheFramesInOrderWithTheirTimes) {
    for (const CodecCase c : {CodecCase{"rawvideo", 0}, CodecCase{"mjpeg", 6}, CodecCase{"mpeg4", 12},
                              CodecCase{"ffv1", 0}}) {
        SCOPED_TRACE(c.codec);
        AviSpec s;
        s.w = 40;
        s.h = 30;
        s.codec = c.codec;
        s.colours = kColours;
        s.split = true;
        imaging::VideoStream v;
        ASSERT_TRUE(v.Open(Make(s))) << v.LastError();
        EXPECT_EQ(v.Length(), int32_t(kColours.size()));
        EXPECT_EQ(v.Start(), 0);
        EXPECT_EQ(v.Width(), 40);
        EXPECT_EQ(v.Height(), 30);
        EXPECT_EQ(v.SampleToTime(v.Start() + v.Length()), 1500);  // 6 frames at 4 a second
        EXPECT_EQ(v.SampleToTime(1), 250);
        std::vector<uint8_t> px(size_t(40) * 30 * 4, 0xEE);
        for (int k = 0; k < v.Length(); ++k) {
            ASSERT_TRUE(v.ReadFrame(k, px.data(), 40 * 4)) << k << " " << v.LastError();
            EXPECT_TRUE(test_avi::Near(At(px, 40, 5, 15), kColours[size_t(k)], c.slack))
                << "frame " << k << " left: " << std::hex << At(px, 40, 5, 15);
            EXPECT_TRUE(test_avi::Near(At(px, 40, 34, 15), 0, c.slack)) << "frame " << k << " right";
            EXPECT_EQ(px[3], 0) << "no alpha";
        }
        EXPECT_FALSE(v.ReadFrame(v.Length(), px.data(), 40 * 4));
        EXPECT_FALSE(v.ReadFrame(-1, px.data(), 40 * 4));
    }
}

// With B-frames a picture is decoded after the ones it lies before, and the first to come out of
// the decoder carries a later time: it is still frame 0, the frames counted in the order shown.
TEST_F(VideoStreamTest, VideosWithBFramesGiveEveryFrameInTheOrderShown) {
    struct BCase {
        const char* codec;
        std::vector<std::string> options;
        int slack;
    };
    std::vector<BCase> cases = {{"mpeg4", {"-bf", "2", "-q:v", "1", "-g", "12"}, 12}};
    std::string encoders;
    testutil::RunTool({"ffmpeg", "-hide_banner", "-encoders"}, &encoders);
    // x264 as it comes, B-frames and all.
    if (encoders.find("libx264 ") != std::string::npos) cases.push_back({"libx264", {"-pix_fmt", "yuv420p"}, 24});
    const std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x808080, 0xFFFFFF, 0x00FFFF, 0xFF00FF};
    for (const BCase& c : cases) {
        SCOPED_TRACE(c.codec);
        AviSpec s;
        s.w = 48;
        s.h = 32;
        s.codec = c.codec;
        s.options = c.options;
        s.colours = colours;
        s.split = true;
        imaging::VideoStream v;
        ASSERT_TRUE(v.Open(Make(s))) << v.LastError();
        ASSERT_EQ(v.Length(), int32_t(colours.size()));
        std::vector<uint8_t> px(size_t(48) * 32 * 4);
        auto expectFrame = [&](int k) {
            ASSERT_TRUE(v.ReadFrame(v.Start() + k, px.data(), 48 * 4)) << k << " " << v.LastError();
            EXPECT_TRUE(test_avi::Near(At(px, 48, 6, 16), colours[size_t(k)], c.slack))
                << "frame " << k << ": " << std::hex << At(px, 48, 6, 16);
            EXPECT_TRUE(test_avi::Near(At(px, 48, 42, 16), 0, c.slack)) << "frame " << k << " right";
        };
        for (int k = 0; k < v.Length(); ++k) expectFrame(k);
        // Back to the start and on again.
        expectFrame(2);
        expectFrame(0);
        expectFrame(int(colours.size()) - 1);
        EXPECT_FALSE(v.ReadFrame(v.Start() + v.Length(), px.data(), 48 * 4));
    }
}

TEST_F(VideoStreamTest, FramesReadOutOfOrderAndIntoRowsStoredBottomFirst) {
    AviSpec s;
    s.codec = "mpeg4";  // frames that depend on the ones before them
    s.colours = kColours;
    imaging::VideoStream v;
    ASSERT_TRUE(v.Open(Make(s))) << v.LastError();
    const int w = s.w, h = s.h;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int k : {4, 1, 5, 0, 0, 3}) {
        ASSERT_TRUE(v.ReadFrame(k, px.data(), w * 4)) << k;
        EXPECT_TRUE(test_avi::Near(At(px, w, w / 2, h / 2), kColours[size_t(k)], 12)) << k;
    }
    // Bottom first: dst is the top row at the end of the buffer, rows going back.
    s.split = true;
    s.codec = "rawvideo";
    ASSERT_TRUE(v.Open(Make(s, "split.avi")));
    std::vector<uint8_t> up(size_t(w) * h * 4);
    ASSERT_TRUE(v.ReadFrame(2, up.data() + size_t(h - 1) * w * 4, -int64_t(w) * 4));
    EXPECT_EQ(At(up, w, 1, 0), kColours[2]);
    EXPECT_EQ(At(up, w, w - 2, h - 1), 0u);
}

TEST_F(VideoStreamTest, SlowAndFastRatesGiveTheirTimes) {
    const struct {
        const char* rate;
        int32_t endMs;
    } cases[] = {{"25", 160}, {"2", 2000}, {"1/2", 8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        AviSpec s;
        s.rate = c.rate;
        s.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        imaging::VideoStream v;
        ASSERT_TRUE(v.Open(Make(s)));
        EXPECT_EQ(v.SampleToTime(v.Start() + v.Length()), c.endMs);
    }
}

TEST_F(VideoStreamTest, AVideoBehindAnAudioStreamIsTheFirstVideoStream) {
    AviSpec s;
    s.colours = {0x102030, 0x405060};
    s.withAudio = true;
    imaging::VideoStream v;
    ASSERT_TRUE(v.Open(Make(s))) << v.LastError();
    EXPECT_EQ(v.Length(), 2);
    std::vector<uint8_t> px(size_t(s.w) * s.h * 4);
    ASSERT_TRUE(v.ReadFrame(1, px.data(), s.w * 4));
    EXPECT_EQ(At(px, s.w, 3, 3), 0x405060u);
}

TEST_F(VideoStreamTest, FilesThatAreNoReadableVideoDoNotOpen) {
    AviSpec s;
    s.colours = kColours;
    const std::string good = Make(s);
    const testutil::Bytes bytes = testutil::ReadFile(good);
    ASSERT_GT(bytes.size(), 200u);
    testutil::WriteFile(dir / "header_only.avi", testutil::Bytes(bytes.begin(), bytes.begin() + 64));
    testutil::WriteFile(dir / "empty.avi", {});
    testutil::WriteFile(dir / "text.avi", testutil::Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    // A GIF under the AVI name: the reader is fixed to AVI, so no other format is tried.
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x8", "xc:red", dir / "picture.gif"}), 0);
    std::rename((dir / "picture.gif").c_str(), (dir / "picture.avi").c_str());
    // Audio alone.
    ASSERT_EQ(testutil::RunTool({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "anullsrc=r=8000:cl=mono", "-t", "0.5", "-c:a", "pcm_u8", dir / "audio.avi"}),
              0);
    for (const char* name : {"header_only.avi", "empty.avi", "text.avi", "picture.avi", "audio.avi", "missing.avi"}) {
        SCOPED_TRACE(name);
        imaging::VideoStream v;
        EXPECT_FALSE(v.Open(dir / name));
        EXPECT_FALSE(v.IsOpen());
        EXPECT_FALSE(v.LastError().empty());
        EXPECT_EQ(v.Length(), 0);
    }
}

TEST_F(VideoStreamTest, ACutFileGivesTheFramesItHoldsAndRefusesTheRest) {
    AviSpec s;
    s.w = 64;
    s.h = 48;
    s.colours = kColours;
    const testutil::Bytes bytes = testutil::ReadFile(Make(s));
    // Cut in the middle of the frames: the header still promises six.
    testutil::WriteFile(dir / "cut.avi", testutil::Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
    imaging::VideoStream v;
    if (!v.Open(dir / "cut.avi")) return;  // refusing it at once is as good
    std::vector<uint8_t> px(size_t(64) * 48 * 4);
    int read = 0;
    for (int k = 0; k < v.Length(); ++k) read += v.ReadFrame(k, px.data(), 64 * 4) ? 1 : 0;
    EXPECT_LT(read, 6);
    EXPECT_TRUE(v.ReadFrame(0, px.data(), 64 * 4));
    EXPECT_EQ(At(px, 64, 10, 10), kColours[0]);
}

}  // namespace test_video_stream
