// Icon and cursor files built byte by byte: bitmap entries (header, colour table, colour rows,
// AND mask) and the directory in front of them. No Qt, so the imaging tests can use it too.
#pragma once

#include "tests/test_util/files.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testutil {

// value(x, y), y from the top: a palette index for 1, 2, 4 and 8 bits, 0xAARRGGBB for 24 and 32
// (blue in the first byte), raw 5-5-5 for 16; mask(x, y) 1 = transparent.
struct BitmapSpec {
    int w = 16, h = 16, bpp = 4;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::function<uint32_t(int, int)> value = [](int, int) { return 0u; };
    std::function<int(int, int)> mask = [](int, int) { return 0; };
    bool withMask = true;    // false: the AND rows are left out
    bool sizeImage = false;  // true: biSizeImage holds the size of the rows, else 0
};

inline Bytes BitmapBlock(const BitmapSpec& s) {
    const size_t row = size_t((s.w * s.bpp + 31) / 32) * 4;
    const size_t mrow = size_t((s.w + 31) / 32) * 4;
    Bytes b;
    Put32(b, 40);
    Put32(b, uint32_t(s.w));
    Put32(b, uint32_t(s.h * 2));
    Put16(b, 1);
    Put16(b, uint32_t(s.bpp));
    Put32(b, 0);
    Put32(b, s.sizeImage ? uint32_t((row + mrow) * size_t(s.h)) : 0u);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    if (s.bpp <= 8)
        for (int i = 0; i < (1 << s.bpp); ++i) Put32(b, i < int(s.palette.size()) ? s.palette[size_t(i)] : 0);
    for (int y = s.h - 1; y >= 0; --y) {
        Bytes r(row, 0);
        for (int x = 0; x < s.w; ++x) {
            const uint32_t v = s.value(x, y);
            switch (s.bpp) {
            case 1: r[size_t(x) >> 3] |= uint8_t((v & 1) << (7 - (x & 7))); break;
            case 2: r[size_t(x) >> 2] |= uint8_t((v & 3) << (6 - 2 * (x & 3))); break;
            case 4: r[size_t(x) >> 1] |= uint8_t((v & 15) << ((x & 1) ? 0 : 4)); break;
            case 8: r[size_t(x)] = uint8_t(v); break;
            case 16: r[size_t(x) * 2] = uint8_t(v); r[size_t(x) * 2 + 1] = uint8_t(v >> 8); break;
            case 24: for (int k = 0; k < 3; ++k) r[size_t(x) * 3 + size_t(k)] = uint8_t(v >> (8 * k)); break;
            case 32: for (int k = 0; k < 4; ++k) r[size_t(x) * 4 + size_t(k)] = uint8_t(v >> (8 * k)); break;
            }
        }
        b.insert(b.end(), r.begin(), r.end());
    }
    if (!s.withMask) return b;
    for (int y = s.h - 1; y >= 0; --y) {
        Bytes r(mrow, 0);
        for (int x = 0; x < s.w; ++x)
            if (s.mask(x, y)) r[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

struct DirSpec {
    Bytes data;
    int w = 16, h = 16;  // directory bytes (256 written as 0)
    int colorCount = 0;
    int planes = 1, bitCount = 0;  // a cursor: hot spot x, y
    int64_t sizeOverride = -1, offsetOverride = -1;
};

inline DirSpec BitmapEntry(const BitmapSpec& s) {
    DirSpec d;
    d.data = BitmapBlock(s);
    d.w = s.w;
    d.h = s.h;
    d.colorCount = s.bpp == 1 ? 2 : s.bpp == 4 ? 16 : 0;
    d.bitCount = s.bpp;
    return d;
}

// type 1 icon, 2 cursor; the entries' data follow the directory in order.
inline Bytes IconFile(const std::vector<DirSpec>& entries, int type = 1, int countOverride = -1) {
    Bytes b;
    Put16(b, 0);
    Put16(b, uint32_t(type));
    Put16(b, uint32_t(countOverride >= 0 ? countOverride : int(entries.size())));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const DirSpec& d : entries) {
        b.push_back(uint8_t(d.w & 0xFF));
        b.push_back(uint8_t(d.h & 0xFF));
        b.push_back(uint8_t(d.colorCount));
        b.push_back(0);
        Put16(b, uint32_t(d.planes));
        Put16(b, uint32_t(d.bitCount));
        Put32(b, uint32_t(d.sizeOverride >= 0 ? d.sizeOverride : int64_t(d.data.size())));
        Put32(b, uint32_t(d.offsetOverride >= 0 ? d.offsetOverride : int64_t(offset)));
        offset += uint32_t(d.data.size());
    }
    for (const DirSpec& d : entries) b.insert(b.end(), d.data.begin(), d.data.end());
    return b;
}

}  // namespace testutil
