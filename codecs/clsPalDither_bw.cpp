// The black-and-white dithers of clsPalDither: three error diffusions against the image's mean
// grey level and an ordered dither with a 4 x 4 matrix. They change the bitmap in place.
#include "codecs/clsPalDither.h"

#include "core/clsDIB.h"
#include "platform/basic/numeric.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

// Grey level of a pixel by the sum of its blue, green and red.
constexpr std::array<uint8_t, 766> kGrey = [] {
    std::array<uint8_t, 766> t{};
    for (int s = 0; s < 766; ++s) t[size_t(s)] = uint8_t(s / 3);
    return t;
}();

inline int ComponentSum(uint32_t px) { return int(px & 0xFF) + int((px >> 8) & 0xFF) + int((px >> 16) & 0xFF); }

bool Has32BitPixels(const clsDIB& dib) {
    return dib.DIBhDIB() && dib.DIBBitsPtr() && dib.DIBWidth() > 0 && dib.DIBHeight() > 0 &&
           int64_t(dib.BytesPerScanline()) == int64_t(dib.DIBWidth()) * 4;
}

void RaiseRowProgress(clsPalDither& d, int32_t row, int32_t height) {
    if (height >= 2) d.Progress.Raise(basic::CLng(double(row) / double(height - 1) * 100.0));
}

struct Tap {
    int dx, dy, weight;
};

// Stucki cuts its kernel short: nothing reaches the last row, and shares to the right stop at
// column width - 2, so the last column takes only what falls straight down into it.
struct StuckiKernel {
    static constexpr int Divisor = 42, Rows = 3;
    static constexpr bool CutEdges = true, EndAfterPass1 = false;
    static constexpr Tap Taps[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8},  {1, 1, 4},
                                   {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2},  {2, 2, 1}};
};
// Twelve sixteenths in all (6, 2, 4, 0), not the textbook seven, three, five, one.
struct FloydSteinbergKernel {
    static constexpr int Divisor = 16, Rows = 2;
    static constexpr bool CutEdges = false, EndAfterPass1 = true;
    static constexpr Tap Taps[] = {{1, 0, 6}, {-1, 1, 2}, {0, 1, 4}, {1, 1, 0}};
};
struct BurkeKernel {
    static constexpr int Divisor = 32, Rows = 2;
    static constexpr bool CutEdges = false, EndAfterPass1 = true;
    static constexpr Tap Taps[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
};

// Error rows carry two spare columns on each side: shares that fall outside the image land
// there and are never read, so the inner loop needs no column tests except Stucki's cut.
constexpr int kPad = 2;

template <class K>
void DiffuseToBW(clsPalDither& self, clsDIB& dib, int32_t inPALweight, ByteArray2D& table,
                 const int32_t* powersOfTwo) {
    constexpr int N = int(std::size(K::Taps));
    const int32_t w = dib.DIBWidth(), h = dib.DIBHeight();
    const size_t rowBytes = size_t(table.width);
    PixelView view;
    MapDIBPixels(view, dib);

    // Pass 1: the threshold is the mean grey level; the sum is 64-bit, as 32 bits overflow
    // above about 8.4 million white pixels.
    int64_t greySum = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = view.Row(y);
        int64_t rowSum = 0;
        for (int32_t x = 0; x < w; ++x) rowSum += kGrey[size_t(ComponentSum(row[x]))];
        greySum += rowSum;
        RaiseRowProgress(self, y, h);
    }
    const int threshold = int(greySum / (int64_t(w) * int64_t(h)));
    if (K::EndAfterPass1) self.ProgressEnd.Raise();

    // Shares of every error -255..255, and the received error scaled by 10 / inPALweight: a
    // pixel never receives more than 255 in either direction, the weights adding up to at
    // most the divisor.
    std::vector<int32_t> shares(size_t(511) * N);
    for (int e = -255; e <= 255; ++e)
        for (int i = 0; i < N; ++i) shares[size_t(e + 255) * N + size_t(i)] = K::Taps[i].weight * e / K::Divisor;
    std::array<int32_t, 511> scaled{};
    for (int e = -255; e <= 255; ++e) scaled[size_t(e + 255)] = e * 10 / inPALweight;

    const size_t errStride = size_t(w) + 2 * kPad;
    std::vector<int32_t> errBuf(errStride * K::Rows, 0);
    int32_t* err[K::Rows];
    for (int r = 0; r < K::Rows; ++r) err[r] = errBuf.data() + size_t(r) * errStride + kPad;

    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = view.Row(y);
        uint8_t* out = table.data.data() + size_t(y) * rowBytes;
        bool rowTakes[K::Rows];
        for (int dy = 0; dy < K::Rows; ++dy) rowTakes[dy] = !K::CutEdges || int64_t(y) + dy <= int64_t(h) - 2;
        const int32_t* cur = err[0];
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t px = row[x];
            const int32_t ce = cur[x];
            int v = kGrey[size_t(ComponentSum(px))] +
                    (uint32_t(ce + 255) <= 510u ? scaled[size_t(ce + 255)] : int32_t(int64_t(ce) * 10 / inPALweight));
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            const bool white = v >= threshold;
            row[x] = (px & 0xFF000000u) | (white ? 0xFFFFFFu : 0u);
            if (white) out[x >> 3] |= uint8_t(powersOfTwo[7 - (x & 7)]);
            const int e = white ? v - 255 : v;
            if (e == 0) continue;
            const int32_t* s = &shares[size_t(e + 255) * N];
            for (int i = 0; i < N; ++i) {
                const Tap t = K::Taps[i];
                if constexpr (K::CutEdges) {
                    if (!rowTakes[t.dy] || (t.dx > 0 && x + t.dx > w - 2)) continue;
                }
                err[t.dy][x + t.dx] += s[i];
            }
        }
        // The following row's errors become the current ones; the last row starts empty.
        int32_t* first = err[0];
        for (int r = 0; r + 1 < K::Rows; ++r) err[r] = err[r + 1];
        std::fill(first - kPad, first - kPad + errStride, 0);
        err[K::Rows - 1] = first;
        RaiseRowProgress(self, y, h);
    }
    self.ProgressEnd.Raise();
}

}  // namespace

bool clsPalDither::DitherToBW_Stucki(clsDIB& inDIB, int32_t inPALweight) {
    if (!Has32BitPixels(inDIB) || inPALweight == 0) return false;
    try {
        if (!AllocateIndexTable(inDIB.DIBWidth(), inDIB.DIBHeight(), 1)) return false;
        DiffuseToBW<StuckiKernel>(*this, inDIB, inPALweight, IndexTable, PowersOfTwo);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPalDither::DitherToBW_FloydSteinberg(clsDIB& inDIB, int32_t inPALweight) {
    if (!Has32BitPixels(inDIB) || inPALweight == 0) return false;
    try {
        if (!AllocateIndexTable(inDIB.DIBWidth(), inDIB.DIBHeight(), 1)) return false;
        DiffuseToBW<FloydSteinbergKernel>(*this, inDIB, inPALweight, IndexTable, PowersOfTwo);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPalDither::DitherToBW_Burke(clsDIB& inDIB, int32_t inPALweight) {
    if (!Has32BitPixels(inDIB) || inPALweight == 0) return false;
    try {
        if (!AllocateIndexTable(inDIB.DIBWidth(), inDIB.DIBHeight(), 1)) return false;
        DiffuseToBW<BurkeKernel>(*this, inDIB, inPALweight, IndexTable, PowersOfTwo);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPalDither::DitherToBW_Ordered(clsDIB& inDIB) {
    if (!Has32BitPixels(inDIB)) return false;
    try {
        const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
        if (!AllocateIndexTable(w, h, 1)) return false;
        static constexpr uint8_t kMatrix[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
        const size_t rowBytes = size_t(IndexTable.width);
        PixelView view;
        MapDIBPixels(view, inDIB);
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* row = view.Row(y);
            uint8_t* out = IndexTable.data.data() + size_t(y) * rowBytes;
            const uint8_t* t = kMatrix[y & 3];
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t px = row[x];
                const int level = kGrey[size_t(ComponentSum(px))] / 16 + 1;
                const bool white = level >= t[x & 3];
                row[x] = (px & 0xFF000000u) | (white ? 0xFFFFFFu : 0u);
                if (white) out[x >> 3] |= uint8_t(PowersOfTwo[7 - (x & 7)]);
            }
            RaiseRowProgress(*this, y, h);
        }
        ProgressEnd.Raise();
        return true;
    } catch (...) {
        return false;
    }
}
