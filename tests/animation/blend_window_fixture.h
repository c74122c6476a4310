// The superimpose and background dialog driven as its user drives it: a clipboard that holds
// one picture, the Open dialog answered with a path, background files written by hand, and the
// colours the canvas shows.
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "platform/imaging/clipboard.h"
#include "tests/animation/blend_fixture.h"
#include "tests/test_util/pictures.h"

namespace anim_test {

// A clipboard holding one picture (or none).
struct PictureClipboard : imaging::ClipboardService {
    imaging::Picture pic;
    bool has = false;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return has; }
    bool GetImage(imaging::Picture& out) override {
        if (!has) return false;
        out = pic;
        return true;
    }
    bool SetImage(const uint8_t*, int, int) override { return false; }
};

// The colour at (x, y) of a bitmap as shown (row 0 at the top), 0x00BBGGRR.
inline uint32_t At(const clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }

// A picture from a colour function (0x00BBGGRR) of x and y.
inline imaging::Picture MakePicture(int w, int h, const std::function<uint32_t(int, int)>& color) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = color(x, y);
            px[size_t(y) * w + x] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    return test_pictures::PictureFromPixels(w, h, px);
}

// A 24-bit BMP written byte by byte (rows bottom first), independent of the program's writer.
inline bool WriteBmp24(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& color) {
    const int stride = (w * 3 + 3) / 4 * 4;
    const uint32_t dataSize = uint32_t(stride) * h, fileSize = 54 + dataSize;
    std::vector<uint8_t> b(fileSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = color(x, y);
            uint8_t* p = &b[54 + size_t(h - 1 - y) * stride + size_t(x) * 3];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}

// One frame of w x h in one colour on a two-colour table.
inline GLAnim OneColour(int w, int h, RGB c) {
    GLAnim a;
    a.w = w;
    a.h = h;
    a.global = {c, RGB{0, 0, 0}};
    GLFrame f;
    f.w = w;
    f.h = h;
    f.delay = 10;
    f.px.assign(size_t(w) * h, 0);
    a.frames.push_back(f);
    return a;
}

struct BlendWindowTest : BlendTest {
    PictureClipboard clip;
    imaging::ClipboardService* savedClip = nullptr;

    void SetUp() override {
        BlendTest::SetUp();
        // The picture loader reads GIF files through the codec, as the program sets it up.
        InstallGIFIntoImaging();
        savedClip = imaging::Clipboard();
        imaging::SetClipboard(&clip);
    }
    void TearDown() override {
        imaging::SetClipboard(savedClip);
        BlendTest::TearDown();
    }

    void Put(const imaging::Picture& p) {
        clip.pic = p;
        clip.has = true;
    }
    // The Open dialog answers path at its first asking (empty: cancelled) and cancels when it
    // asks again (a refused answer); the requests are kept.
    std::vector<forms::DialogRequest> opens;
    void OpenAnswers(const std::string& path) {
        dialog = [this, path](const forms::DialogRequest& r) {
            opens.push_back(r);
            forms::DialogAnswer a;
            a.Cancel = path.empty() || r.Attempt > 0;
            if (!a.Cancel) a.Paths = {path};
            return a;
        };
    }
    // The fill colour of frame k (0-based) of Frames().
    static uint32_t FillOf(const GLAnim& a, int k) { return Ref(a.global[size_t(k % 16)]); }
    // The colour in the middle of the canvas.
    static uint32_t Middle(frmOrvikGIFaniSupImpOrAddBkgd& d) {
        const clsDIB& c = d.ucViewport1.DIB;
        return At(c, c.DIBWidth() / 2, c.DIBHeight() / 2);
    }
};

}  // namespace anim_test
