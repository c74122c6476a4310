// What a surface shows, as letters, for the surface and picture box tests.
#pragma once

#include <string>

#include "platform/surface/surface.h"
#include "tests/test_util/pictures.h"

namespace surface_test {

// A 2 x 2 picture: red, green / blue, white.
inline imaging::Picture Quad() { return test_pictures::PictureFromPixels(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}); }

// The surface's pixels as rows of letters: R G B W, '.' for the back colour (black here).
inline std::string Rows(const forms::Surface& s) {
    std::string out;
    for (int y = 0; y < s.InnerHeightPixels(); ++y) {
        for (int x = 0; x < s.InnerWidthPixels(); ++x) {
            uint32_t v = s.Bits()[y * s.InnerWidthPixels() + x] & 0xFFFFFF;  // BGRA memory
            switch (((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16)) {
                case 0x0000FF: out += 'R'; break;
                case 0x00FF00: out += 'G'; break;
                case 0xFF0000: out += 'B'; break;
                case 0xFFFFFF: out += 'W'; break;
                case 0: out += '.'; break;
                default: out += '?';
            }
        }
        out += '/';
    }
    return out;
}

}  // namespace surface_test
