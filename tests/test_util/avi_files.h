// AVI files for the tests, made by ffmpeg's command line (an independent writer) from frames of
// known colours, and the colour comparisons the lossy compressions need.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/test_util/files.h"
#include "tests/test_util/run_tool.h"

namespace test_avi {

// Whether the ffmpeg program runs here.
inline bool HaveFFmpeg() { return testutil::RunTool({"ffmpeg", "-hide_banner", "-version"}) == 0; }

struct AviSpec {
    int w = 32, h = 24;
    std::string rate = "4";  // frames a second, as ffmpeg takes it ("1/2" is one every two seconds)
    // One colour a frame, 0x00RRGGBB; a frame is one colour, or (split) its left half the colour
    // and its right half black, so that a picture upside down or mirrored shows.
    std::vector<uint32_t> colours;
    bool split = false;
    // "rawvideo", "mjpeg", "mpeg4", "ffv1", ...
    std::string codec = "rawvideo";
    bool withAudio = false;  // an audio stream ahead of the video stream
    // More options for the encoder ("-bf", "2"); with any, the codec's own defaults below are left out.
    std::vector<std::string> options;
};

inline uint32_t PixelOf(const AviSpec& s, uint32_t colour, int x, int /*y*/) {
    return s.split && x >= s.w / 2 ? 0u : colour;
}

// Writes the file with ffmpeg; false when ffmpeg failed.
inline bool WriteAvi(const std::string& path, const AviSpec& s) {
    testutil::Bytes raw;
    for (uint32_t c : s.colours)
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const uint32_t v = PixelOf(s, c, x, y);
                raw.push_back(uint8_t(v >> 16));
                raw.push_back(uint8_t(v >> 8));
                raw.push_back(uint8_t(v));
            }
    const std::string rawPath = path + ".rgb";
    testutil::WriteFile(rawPath, raw);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgb24", "-s", std::to_string(s.w) + "x" + std::to_string(s.h),
                                     "-r", s.rate, "-i", rawPath};
    if (s.withAudio) {
        const std::vector<std::string> audio = {"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-map", "1:a",
                                                "-map", "0:v", "-shortest", "-c:a", "pcm_u8"};
        args.insert(args.end(), audio.begin(), audio.end());
    }
    args.insert(args.end(), {"-c:v", s.codec});
    if (!s.options.empty()) {
        args.insert(args.end(), s.options.begin(), s.options.end());
    } else if (s.codec == "rawvideo") {
        args.insert(args.end(), {"-pix_fmt", "bgr24"});
    } else if (s.codec == "mjpeg") {
        args.insert(args.end(), {"-q:v", "2", "-pix_fmt", "yuvj444p"});
    } else if (s.codec == "mpeg4") {
        args.insert(args.end(), {"-q:v", "1", "-g", "3"});
    } else if (s.codec == "ffv1") {
        args.insert(args.end(), {"-pix_fmt", "bgr0"});
    }
    args.push_back(path);
    const bool ok = testutil::RunTool(args) == 0;
    std::remove(rawPath.c_str());
    return ok;
}

// Two colours 0x00RRGGBB (or 0x00BBGGRR, both the same way) within slack on each channel.
inline bool Near(uint32_t a, uint32_t b, int slack) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 255) - int(b >> s & 255)) > slack) return false;
    return true;
}

// 0x00RRGGBB to the program's 0x00BBGGRR and back.
inline uint32_t Swap(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

}  // namespace test_avi
