// Helpers shared by the statistics pass and the block coder of clsJPG.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jpg_internal {

// Bit i set when coefficient i of the block (zigzag order) is nonzero.
inline uint64_t NonZeroMask(const int16_t* c) {
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16 * k + 8));
        const __m128i eq = _mm_packs_epi16(_mm_cmpeq_epi16(a, z), _mm_cmpeq_epi16(b, z));
        m |= uint64_t(uint32_t(_mm_movemask_epi8(eq)) & 0xFFFFu) << (16 * k);
    }
    return ~m;
#else
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= uint64_t(c[i] != 0) << i;
    return m;
#endif
}

// The size category of a value: 0 for 0, else the number of bits of |v|.
inline int NBits(int32_t v) {
    const uint32_t a = uint32_t(v < 0 ? -v : v);
    return a == 0 ? 0 : 32 - __builtin_clz(a);
}

// One AC symbol of a packed block: bits 0-10 the coefficient (two's complement, |c| < 1024 in a
// baseline file), bits 11-14 the zeros before it; a coefficient 0 with 15 zeros stands for 16
// zeros (ZRL), with none for the end of the block (EOB). Bit 15 marks a block's last word.
constexpr uint16_t kEntryLast = 0x8000;
constexpr uint16_t kEntryEOB = kEntryLast;
constexpr uint16_t kEntryZRL = 15 << 11;
inline uint16_t Entry(int run, int32_t value) { return uint16_t(run << 11 | (uint32_t(value) & 0x7FF)); }
inline int32_t EntryValue(uint16_t e) { return int32_t(int16_t(uint16_t(e << 5))) >> 5; }
inline int EntryRun(uint16_t e) { return (e >> 11) & 15; }

// Packs one block whose nonzero coefficients are the bits of m (bit i: zigzag index i), the
// coefficient at zigzag index i being at(i). With Count, its AC symbols are counted as the
// statistics pass counts them. Returns the end of what it wrote.
template <bool Count, class At>
inline uint8_t* PackBlockFrom(uint64_t m, const At& at, uint8_t* out, uint32_t* counts) {
    const int16_t dc = (m & 1) ? at(0) : int16_t(0);
    std::memcpy(out, &dc, 2);
    out += 2;
    uint64_t a = m & ~uint64_t(1);
    int prev = 0;  // zigzag index of the last nonzero coefficient coded (0: the DC)
    uint16_t e = kEntryEOB;
    while (a) {
        const int k = __builtin_ctzll(a);
        a &= a - 1;
        int run = k - prev - 1;
        while (run > 15) {
            std::memcpy(out, &kEntryZRL, 2);
            out += 2;
            if constexpr (Count) ++counts[0xF0];
            run -= 16;
        }
        const int32_t v = at(k);
        e = Entry(run, v);
        if (k < 63) {
            std::memcpy(out, &e, 2);
            out += 2;
        }
        if constexpr (Count) ++counts[(run << 4) + NBits(v)];
        prev = k;
    }
    if (prev < 63) {
        e = kEntryEOB;
        if constexpr (Count) ++counts[0x00];
    } else {
        e |= kEntryLast;
    }
    std::memcpy(out, &e, 2);
    return out + 2;
}

// Packs one block of coefficients in zigzag order.
inline uint8_t* PackBlock(const int16_t* c, uint8_t* out) {
    return PackBlockFrom<false>(NonZeroMask(c), [c](int k) { return c[k]; }, out, nullptr);
}

}  // namespace jpg_internal
