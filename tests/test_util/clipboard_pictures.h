// Pictures put on and read from the clipboard service, for the tests of cut, copy and paste.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/picture.h"

namespace testutil {

// A picture of w x h pixels on the clipboard: colour(x, y) as 0x00BBGGRR.
template <class F>
bool PutOnClipboard(int w, int h, F colour) {
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 0xFF;
        }
    imaging::ClipboardService* cb = imaging::Clipboard();
    return cb && cb->SetImage(bgra.data(), w, h);
}

// What the clipboard holds, as 0x00BBGGRR rows; empty when it holds no image.
struct Clip {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

inline Clip ReadClipboard() {
    Clip c;
    imaging::ClipboardService* cb = imaging::Clipboard();
    imaging::Picture pic;
    if (!cb || !cb->HasImage() || !cb->GetImage(pic) || pic.IsEmpty()) return c;
    c.w = pic.Width(), c.h = pic.Height();
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.px.push_back(gdi::GetPixel(dc, x, y) & 0xFFFFFF);
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    return c;
}

}  // namespace testutil
