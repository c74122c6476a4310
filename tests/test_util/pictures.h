// Small pictures built from their pixels, for the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imaging/picture.h"

namespace test_pictures {

// A picture from its pixels as stored (0x00RRGGBB), row by row from the top.
inline imaging::Picture PictureFromPixels(int w, int h, const std::vector<uint32_t>& px) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    std::copy_n(px.begin(), std::min(px.size(), size_t(w) * h), static_cast<uint32_t*>(bits));
    return imaging::Picture::FromBitmap(bmp);
}

// A w x h picture of one colour (0x00BBGGRR).
inline imaging::Picture SolidPicture(int w, int h, uint32_t color) {
    uint32_t px = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return PictureFromPixels(w, h, std::vector<uint32_t>(size_t(w) * h, px));
}

}  // namespace test_pictures
