// The batch tools' test world: the window test's world (tests/test_util/answered_window_test.h)
// with the imaging hooks of GIF and icons, and pictures made and read back with ImageMagick
// (convert and identify), the independent reader and writer of these tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "batch/basBatchWindows.h"
#include "codecs/basICOaaa.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/ico_imaging_hook.h"
#include "platform/imaging/imaging.h"
#include "tests/test_util/answered_window_test.h"
#include "tests/test_util/files.h"
#include "tests/test_util/run_tool.h"

namespace batch_test {

// 0xAARRGGBB pixels, row 0 the top row.
using Pixels = std::vector<uint32_t>;

using Box = testutil::Box;

// A picture written by ImageMagick from its RGBA pixels; extra arguments go before the target
// (e.g. "-type", "Palette").
inline bool WriteWithMagick(const std::string& path, int w, int h, const Pixels& px,
                            const std::vector<std::string>& extra = {}) {
    testutil::Bytes raw;
    for (uint32_t p : px) {
        raw.push_back(uint8_t(p >> 16));
        raw.push_back(uint8_t(p >> 8));
        raw.push_back(uint8_t(p));
        raw.push_back(uint8_t(p >> 24));
    }
    const std::string rawPath = path + ".rgba";
    testutil::WriteFile(rawPath, raw);
    std::vector<std::string> args = {"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                     "rgba:" + rawPath};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(path);
    const bool ok = testutil::RunTool(args) == 0;
    std::remove(rawPath.c_str());
    return ok;
}

// The pixels as ImageMagick reads the file (its first image), 0xAARRGGBB, rows from the top.
inline Pixels ReadWithMagick(const std::string& path, int* w = nullptr, int* h = nullptr) {
    std::string size;
    if (testutil::RunTool({"identify", "-format", "%w %h\n", path + "[0]"}, &size) != 0) return {};
    int iw = 0, ih = 0;
    if (std::sscanf(size.c_str(), "%d %d", &iw, &ih) != 2) return {};
    if (w) *w = iw;
    if (h) *h = ih;
    std::string out;
    // Rows as the file says they are shown (a TGA may store them from the bottom).
    if (testutil::RunTool({"convert", path + "[0]", "-auto-orient", "-depth", "8", "rgba:-"}, &out) != 0) return {};
    Pixels px;
    for (size_t i = 0; i + 3 < out.size(); i += 4)
        px.push_back(uint32_t(uint8_t(out[i + 3])) << 24 | uint32_t(uint8_t(out[i])) << 16 |
                     uint32_t(uint8_t(out[i + 1])) << 8 | uint8_t(out[i + 2]));
    return px;
}

// identify's answer for a format string ("%m %z %[channels]" ...), trimmed.
inline std::string Identify(const std::string& path, const std::string& format) {
    std::string out;
    testutil::RunTool({"identify", "-format", format, path + "[0]"}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// A picture whose alpha differs in every row and column, so that a plane turned upside down or
// sideways shows: the top-left corner opaque, the bottom-right transparent, half steps between.
// The colours are pure (0 or 255 a channel), so that taking alpha off and on again loses nothing.
constexpr int kAsymW = 6, kAsymH = 4;
inline uint8_t AsymAlpha(int x, int y) {
    static const uint8_t rows[kAsymH][kAsymW] = {{255, 255, 200, 150, 100, 60},
                                                 {255, 180, 120, 90, 0, 0},
                                                 {128, 128, 64, 64, 0, 0},
                                                 {40, 0, 0, 0, 0, 0}};
    return rows[y][x];
}
inline Pixels AsymPixels() {
    Pixels px;
    const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int y = 0; y < kAsymH; ++y)
        for (int x = 0; x < kAsymW; ++x) px.push_back(uint32_t(AsymAlpha(x, y)) << 24 | colours[(x + y) % 3]);
    return px;
}

// The world every window test of this folder runs in.
struct BatchTest : testutil::AnsweredWindowTest {
    BatchTest() : AnsweredWindowTest("orvik_batch_") {}

    void SetUp() override {
        AnsweredWindowTest::SetUp();
        for (auto* v : {&basOrvikMain::GDIplusStartFailed, &basOrvikMain::ZlibUsable})
            keep.Keep(*v);
        keep.Keep(basICOaaa::AlphaValues);
        const bool imaging = imaging::Available();
        keep.Then([imaging] { imaging::SetAvailable(imaging); });
        basOrvikMain::GDIplusStartFailed = 0;
        basOrvikMain::ZlibUsable = -1;
        InstallGIFIntoImaging();
        InstallIconsIntoImaging();
        basBatchWindows::RegisterBatchWindows();
    }

    std::string Path(const std::string& name) const { return work.dir + name; }
    bool Said(const std::string& text) const {
        for (const Box& b : boxes)
            if (b.prompt.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace batch_test
