// Small image fixtures for the palette and dither tests.
#pragma once

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace paltest {

struct RGB {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// A 32-bit bitmap with pixels given in memory order (memory row 0 first, each row from the left).
// Bottom-up (the default) means memory row 0 is the bottom picture row.
inline bool MakeImage(clsDIB& dib, int w, int h, const std::vector<RGB>& px, bool topDown = false,
                      uint8_t fourth = 0) {
    if (!dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, topDown, true)) return false;
    uint8_t* bits = dib.DIBBitsPtr();
    for (size_t i = 0; i < px.size() && i < size_t(w) * size_t(h); ++i) {
        bits[i * 4] = px[i].b;
        bits[i * 4 + 1] = px[i].g;
        bits[i * 4 + 2] = px[i].r;
        bits[i * 4 + 3] = fourth;
    }
    return true;
}

inline RGB PixelAt(const clsDIB& dib, int x, int memRow) {
    const uint8_t* p = dib.DIBBitsPtr() + (size_t(memRow) * dib.DIBWidth() + x) * 4;
    return RGB{p[2], p[1], p[0]};
}

inline uint8_t FourthAt(const clsDIB& dib, int x, int memRow) {
    return dib.DIBBitsPtr()[(size_t(memRow) * dib.DIBWidth() + x) * 4 + 3];
}

inline RGB Entry(const clsPal& pal, int i) {
    return RGB{pal.rgbR(uint8_t(i)), pal.rgbG(uint8_t(i)), pal.rgbB(uint8_t(i))};
}

inline std::vector<RGB> Entries(const clsPal& pal) {
    std::vector<RGB> v;
    for (int i = 0; i < pal.MaxCount(); ++i) v.push_back(Entry(pal, i));
    return v;
}

// Counts the events of an object that has Progress and ProgressEnd.
struct EventLog {
    std::vector<int32_t> progress;
    int ends = 0;
    template <class T>
    explicit EventLog(T& obj) {
        obj.Progress.Connect([this](int32_t p) { progress.push_back(p); });
        obj.ProgressEnd.Connect([this] { ++ends; });
    }
};

// Leaves no drawing objects behind.
class PalTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = gdi::LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(gdi::LiveObjectCount(), live_) << "drawing objects leaked"; }
    int live_ = 0;
};

}  // namespace paltest
