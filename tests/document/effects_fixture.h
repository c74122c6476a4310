// The effect and colour-depth tests' world: pixels written and read straight in a bitmap's memory,
// stand-ins for the dialogs shown by name, and the images read back through libpng.
#pragma once

#include <png.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "platform/basic/basic.h"
#include "tests/document/document_fixture.h"

namespace fx_test {

// The pixel at image position (x, y) in memory, whatever the row order.
inline uint32_t* PixelAt(clsDIB& d, int x, int y) {
    const bool topDown = d.DIBHeader().biHeight < 0;
    const int row = topDown ? y : d.DIBHeight() - 1 - y;
    return reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(row) * size_t(d.BytesPerScanline())) + x;
}

// 0x00RRGGBB as the memory holds it (blue in the low byte), without the fourth byte.
inline uint32_t Px(clsDIB& d, int x, int y) { return *PixelAt(d, x, y) & 0xFFFFFF; }
inline int R(uint32_t px) { return int((px >> 16) & 0xFF); }
inline int G(uint32_t px) { return int((px >> 8) & 0xFF); }
inline int B(uint32_t px) { return int(px & 0xFF); }
inline uint32_t RGB(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Every pixel from f(x, y) = 0x00RRGGBB, the fourth byte 0.
inline void Fill(clsDIB& d, const std::function<uint32_t(int, int)>& f) {
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) *PixelAt(d, x, y) = f(x, y) & 0xFFFFFF;
}

inline std::vector<uint32_t> Pixels(clsDIB& d) {
    std::vector<uint32_t> out;
    for (int y = 0; y < d.DIBHeight(); ++y)
        for (int x = 0; x < d.DIBWidth(); ++x) out.push_back(Px(d, x, y));
    return out;
}

inline std::set<uint32_t> Colours(clsDIB& d) {
    const std::vector<uint32_t> p = Pixels(d);
    return {p.begin(), p.end()};
}

// A 32-bit copy at the same size.
inline void CopyOf(clsDIB& from, clsDIB& to) {
    ASSERT_TRUE(to.CreateBlankDIB(from.DIBWidth(), from.DIBHeight(), 32));
    Fill(to, [&from](int x, int y) { return Px(from, x, y); });
}

// Many colours: every pixel of a 40 x 30 image differs.
inline uint32_t Photo(int x, int y) { return RGB(x * 6, y * 8, (x * 3 + y * 5) % 256); }

// The image written as an 8-bit RGB PNG by libpng and read back by it: the distinct colours.
inline std::set<uint32_t> ColoursThroughLibpng(clsDIB& d, const std::string& path) {
    const int w = d.DIBWidth(), h = d.DIBHeight();
    std::vector<uint8_t> rgb;
    for (uint32_t p : Pixels(d)) {
        rgb.push_back(uint8_t(R(p)));
        rgb.push_back(uint8_t(G(p)));
        rgb.push_back(uint8_t(B(p)));
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&out, path.c_str(), 0, rgb.data(), 0, nullptr)) return {};
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, path.c_str())) return {};
    in.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(in));
    const bool ok = png_image_finish_read(&in, nullptr, back.data(), 0, nullptr) != 0;
    png_image_free(&in);
    std::set<uint32_t> colours;
    if (!ok) return colours;
    for (size_t i = 0; i + 2 < back.size(); i += 3) colours.insert(RGB(back[i], back[i + 1], back[i + 2]));
    return colours;
}

struct EffectsTest : doc_test::DocumentTest {
    // A stand-in registered under a window's name until the test ends.
    void StandIn(const std::string& name, std::function<void()> open) {
        basOrvikMain::RegisterNamedWindow(name, std::move(open));
    }

    // A blank document of w x h with pixels from f, marked unchanged; its history holds the base.
    frmOrvikPaint* Doc(int w, int h, const std::function<uint32_t(int, int)>& f) {
        frmOrvikPaint* d = NewBlank(w, h);
        if (!d) return nullptr;
        Fill(d->Viewport.DIB, f);
        d->MarkDirty(0);
        return d;
    }
};

}  // namespace fx_test
