// Counting an image's distinct colours to find the depth they need.
#include "document/colour_depth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The same 16 colours (0x00BBGGRR) the bitmap class takes for the standard palette.
constexpr uint32_t kStandard16[16] = {0x000000, 0x000080, 0x0000FF, 0x008000, 0x008080, 0x00FF00,
                                      0x00FFFF, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
                                      0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Pixel 0x??RRGGBB as 0x00BBGGRR.
inline uint32_t ColourOf(uint32_t px) { return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16); }

// Up to 257 distinct colours of a band of rows; stops early once `many` is set.
struct Band {
    std::vector<uint32_t> colours;

    void Scan(const uint8_t* bits, size_t stride, int w, int y0, int y1, std::atomic<bool>& many) {
        // An open-addressed set of at most 257 colours in 1,024 slots: small enough to stay in the
        // first-level cache. Colours have 24 bits, so ~0 marks an empty slot.
        constexpr uint32_t kEmpty = ~0u;
        std::array<uint32_t, 1024> set;
        set.fill(kEmpty);
        bool havePrev = false;
        uint32_t prev = 0;
        for (int y = y0; y < y1; ++y) {
            if (many.load(std::memory_order_relaxed)) return;
            const uint32_t* row = reinterpret_cast<const uint32_t*>(bits + size_t(y) * stride);
            for (int x = 0; x < w; ++x) {
                const uint32_t px = row[x] & 0xFFFFFF;
                if (havePrev && px == prev) continue;  // runs cost one look-up
                havePrev = true;
                prev = px;
                size_t i = (px * 0x9E3779B1u) >> 22;
                while (set[i] != kEmpty && set[i] != px) i = (i + 1) & 1023;
                if (set[i] == px) continue;
                set[i] = px;
                colours.push_back(ColourOf(px));
                if (colours.size() > 256) {
                    many.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    }
};

}  // namespace

int ColourDepthOf(clsDIB& dib, bool checkHardColours16) {
    if (!dib.DIBhDIB()) return 0;
    if (dib.DIBhasAlpha()) return 32;
    const int w = dib.DIBWidth(), h = dib.DIBHeight();
    if (dib.DIBbpp() != 32 || !dib.DIBBitsPtr() || w < 1 || h < 1 || dib.BytesPerScanline() != w * 4)
        return dib.BPPperActualDIB(dib, checkHardColours16);
    const uint8_t* bits = dib.DIBBitsPtr();
    const size_t stride = size_t(dib.BytesPerScanline());
    // Bands of at least a million pixels each, on at most four threads.
    const int64_t pixels = int64_t(w) * h;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = int(std::clamp<int64_t>(pixels / 1000000, 1, std::min(4u, cores)));
    std::vector<Band> found(static_cast<size_t>(bands));
    std::atomic<bool> many{false};
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands));
    for (int b = 1; b < bands; ++b) {
        const int y0 = int(int64_t(h) * b / bands), y1 = int(int64_t(h) * (b + 1) / bands);
        try {
            threads.emplace_back([&, b, y0, y1] { found[size_t(b)].Scan(bits, stride, w, y0, y1, many); });
        } catch (...) {
            found[size_t(b)].Scan(bits, stride, w, y0, y1, many);  // no thread: here
        }
    }
    found[0].Scan(bits, stride, w, 0, int(int64_t(h) / bands), many);
    for (std::thread& t : threads) t.join();
    if (many.load()) return 24;
    std::vector<uint32_t> list;
    for (const Band& b : found) list.insert(list.end(), b.colours.begin(), b.colours.end());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (list.size() > 256) return 24;
    if (list.size() <= 2 && std::all_of(list.begin(), list.end(), [](uint32_t c) { return c == 0 || c == 0xFFFFFF; }))
        return 1;
    if (list.size() <= 16) {
        if (!checkHardColours16) return 4;
        const bool standard = std::all_of(list.begin(), list.end(), [](uint32_t c) {
            return std::find(std::begin(kStandard16), std::end(kStandard16), c) != std::end(kStandard16);
        });
        return standard ? 4 : 8;
    }
    return 8;
}
