// Tiny bitmaps and an event recorder for the filter tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/clsDIB.h"
#include "filters/clsDIBFilter.h"

// Reads what the tests need of a filter's private state.
struct FilterAccess {
    static int LastPercent(const clsDIBFilter& f) { return f.LastPercent; }
    static void WideVectors(bool on) { clsDIBFilter::WideVectors = on; }
};

namespace filter_test {

// A 32-bit bitmap in the default row order whose memory rows are given from row 0 (the bottom
// row of the picture): each value 0x00RRGGBB as stored, with `fourth` in the fourth byte.
inline bool MakeRows(clsDIB& d, int w, int h, const std::vector<uint32_t>& px, uint8_t fourth = 0) {
    if (!d.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    PixelView v;
    MapDIBPixels(v, d);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v(x, y) = (px[size_t(y) * w + x] & 0xFFFFFF) | (uint32_t(fourth) << 24);
    return true;
}

// A uniform bitmap.
inline bool MakeUniform(clsDIB& d, int w, int h, uint32_t rgb, uint8_t fourth = 0) {
    return MakeRows(d, w, h, std::vector<uint32_t>(size_t(w) * h, rgb), fourth);
}

// The stored pixel (x, memory row y), fourth byte included.
inline uint32_t At(clsDIB& d, int x, int y) {
    PixelView v;
    MapDIBPixels(v, d);
    return v(x, y);
}

// The Progress values and the number of ProgressEnd events of a filter.
struct Recorder {
    explicit Recorder(clsDIBFilter& f) {
        f.Progress.Connect([this](int32_t p) { percents.push_back(p); });
        f.ProgressEnd.Connect([this] { ++ends; });
    }
    std::vector<int32_t> percents;
    int ends = 0;
};

}  // namespace filter_test
