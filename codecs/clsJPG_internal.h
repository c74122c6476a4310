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

// Packs one block (zigzag order): its nonzero mask, then its nonzero coefficients. Returns the
// end of what it wrote.
inline uint8_t* PackBlock(const int16_t* c, uint8_t* out) {
    uint64_t m = NonZeroMask(c);
    std::memcpy(out, &m, 8);
    out += 8;
    while (m) {
        const int k = __builtin_ctzll(m);
        m &= m - 1;
        std::memcpy(out, c + k, 2);
        out += 2;
    }
    return out;
}

}  // namespace jpg_internal
