// clsJPG: state and defaults, quality scaling, sampling with edge extension, colour conversion,
// the forward transform and quantisation.
#include "codecs/clsJPG.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "codecs/clsJPG_internal.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

namespace {

// ITU-T T.81 Annex K, Tables K.1 and K.2, natural order.
constexpr int16_t kLumNatural[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int16_t kChromNatural[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Zigzag index of each natural position (Figure A.6).
constexpr int8_t kZigZag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42,
    3,  8,  12, 17, 25, 30, 41, 43, 9,  11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

// Held to 15 significant digits, as the table of scale factors is.
double Round15(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    return std::strtod(buf, nullptr);
}

// Adding and taking away 1.5 * 2^52 rounds a double to an integer, halves to even, in any lane.
constexpr double kRoundMagic = 6755399441055744.0;

constexpr double kC4 = 0.707106781186548, kC6 = 0.382683432365091, kC2mC6 = 0.541196100146196,
                 kC2pC6 = 1.30656296487638;

// One pass of the AAN transform over the 8 rows of d, all 8 lanes (columns) at once.
inline void DCTPass(float* __restrict d) {
    for (int i = 0; i < 8; ++i) {
        const float d0 = d[i], d1 = d[8 + i], d2 = d[16 + i], d3 = d[24 + i];
        const float d4 = d[32 + i], d5 = d[40 + i], d6 = d[48 + i], d7 = d[56 + i];
        const float tmp0 = d0 + d7, tmp7 = d0 - d7;
        const float tmp1 = d1 + d6, tmp6 = d1 - d6;
        const float tmp2 = d2 + d5, tmp5 = d2 - d5;
        const float tmp3 = d3 + d4, tmp4 = d3 - d4;
        // even part
        const float tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
        const float tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
        d[i] = tmp10 + tmp11;
        d[32 + i] = tmp10 - tmp11;
        const float z1 = float(double(tmp12 + tmp13) * kC4);
        d[16 + i] = tmp13 + z1;
        d[48 + i] = tmp13 - z1;
        // odd part
        const float o10 = tmp4 + tmp5, o11 = tmp5 + tmp6, o12 = tmp6 + tmp7;
        const float z5 = float(double(o10 - o12) * kC6);
        const float z2 = float(kC2mC6 * double(o10) + double(z5));
        const float z4 = float(kC2pC6 * double(o12) + double(z5));
        const float z3 = float(double(o11) * kC4);
        const float z11 = tmp7 + z3, z13 = tmp7 - z3;
        d[40 + i] = z13 + z2;
        d[24 + i] = z13 - z2;
        d[8 + i] = z11 + z4;
        d[56 + i] = z11 - z4;
    }
}

inline void Transpose8x8(float* __restrict d) {
    for (int r = 0; r < 8; ++r)
        for (int c = r + 1; c < 8; ++c) {
            const float t = d[r * 8 + c];
            d[r * 8 + c] = d[c * 8 + r];
            d[c * 8 + r] = t;
        }
}

// Two passes with a transpose between leave the block transposed: lane i holds natural
// position (i % 8) * 8 + i / 8.
constexpr int NaturalOfLane(int i) { return (i % 8) * 8 + i / 8; }

struct LaneTables {
    int8_t zigzagOfLane[64];
    constexpr LaneTables() : zigzagOfLane{} {
        for (int i = 0; i < 64; ++i) zigzagOfLane[i] = kZigZag[NaturalOfLane(i)];
    }
};
constexpr LaneTables kLanes;
struct ZigZagLanes {
    int8_t v[64];
    constexpr ZigZagLanes() : v{} {
        for (int i = 0; i < 64; ++i) v[kLanes.zigzagOfLane[i]] = int8_t(i);
    }
};
constexpr ZigZagLanes kLaneOfZigZag;

// Y, Cb, Cr of one row of 32-bit pixels (blue, green, red, x): single-precision constants,
// summed exactly in double, stored as floats.
[[gnu::always_inline]] inline void ConvertRowYCCBody(const uint8_t* __restrict px, int n, float* __restrict Y,
                                                     float* __restrict Cb, float* __restrict Cr) {
    const double yr = 0.299f, yg = 0.587f, yb = 0.114f;
    const double br = -0.16874f, bg = -0.33126f, bb = 0.5f;
    const double rr = 0.5f, rg = -0.41869f, rb = -0.08131f;
    for (int x = 0; x < n; ++x) {
        const double B = px[4 * x], G = px[4 * x + 1], R = px[4 * x + 2];
        Y[x] = float(yr * R + yg * G + yb * B + -128.0);
        Cb[x] = float(br * R + bg * G + bb * B);
        Cr[x] = float(rr * R + rg * G + rb * B);
    }
}

[[gnu::always_inline]] inline void ConvertRowYBody(const uint8_t* __restrict px, int n, float* __restrict Y) {
    const double yr = 0.299f, yg = 0.587f, yb = 0.114f;
    for (int x = 0; x < n; ++x) {
        const double B = px[4 * x], G = px[4 * x + 1], R = px[4 * x + 2];
        Y[x] = float(yr * R + yg * G + yb * B + -128.0);
    }
}

// The nonzero mask of a block in lane order to the same mask in zigzag order, a byte of lanes
// at a time: the packer reads blocks as the transform leaves them, with no reordering pass.
struct LaneMaskToZigZag {
    uint64_t t[8][256];
    constexpr LaneMaskToZigZag() : t{} {
        for (int j = 0; j < 8; ++j)
            for (int b = 0; b < 256; ++b) {
                uint64_t m = 0;
                for (int i = 0; i < 8; ++i)
                    if ((b >> i) & 1) m |= uint64_t(1) << kLanes.zigzagOfLane[8 * j + i];
                t[j][b] = m;
            }
    }
};
constexpr LaneMaskToZigZag kLaneMaskToZigZag;

// Quantises a transformed block (lane order, see NaturalOfLane) with divisors in lane order and
// stores it in lane order. Products are rounded in double, halves to even.
[[gnu::always_inline]] inline void QuantizeBody(const float* __restrict block, const float* __restrict div,
                                                int16_t* __restrict out) {
#if defined(__SSE2__)
    // cvtpd2dq rounds by the current mode, nearest-even, as the magic-number addition does.
    for (int i = 0; i < 64; i += 8) {
        __m128i w[2];
        for (int h = 0; h < 2; ++h) {
            const __m128 b = _mm_load_ps(block + i + 4 * h), d = _mm_loadu_ps(div + i + 4 * h);
            const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(b), _mm_cvtps_pd(d));
            const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(b, b)), _mm_cvtps_pd(_mm_movehl_ps(d, d)));
            w[h] = _mm_unpacklo_epi64(_mm_cvtpd_epi32(lo), _mm_cvtpd_epi32(hi));
        }
        // |values| stay far below 32768 (8-bit samples, divisors from 1 up), so saturation never acts.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(w[0], w[1]));
    }
#else
    for (int i = 0; i < 64; ++i) {
        double x = double(block[i]) * double(div[i]);
        x = (x + kRoundMagic) - kRoundMagic;
        out[i] = int16_t(int32_t(x));
    }
#endif
}

// One strip of 8 rows: every block of each plane transformed, quantised and stored (lane order).
[[gnu::always_inline]] inline void TransformStripBody(const float* plane, size_t stride, int32_t blocks,
                                                      const float* div, int16_t* out) {
    alignas(32) float blk[64];
    for (int32_t bx = 0; bx < blocks; ++bx, out += 64) {
        const float* src = plane + size_t(bx) * 8;
        for (int j = 0; j < 8; ++j) std::memcpy(blk + j * 8, src + size_t(j) * stride, 32);
        DCTPass(blk);
        Transpose8x8(blk);
        DCTPass(blk);
        QuantizeBody(blk, div, out);
    }
}

// The same code twice: as the baseline compiles it and with 256-bit vectors, chosen at run time.
void ConvertRowYCCPlain(const uint8_t* px, int n, float* Y, float* Cb, float* Cr) { ConvertRowYCCBody(px, n, Y, Cb, Cr); }
void ConvertRowYPlain(const uint8_t* px, int n, float* Y) { ConvertRowYBody(px, n, Y); }
void TransformStripPlain(const float* plane, size_t stride, int32_t blocks, const float* div, int16_t* out) {
    TransformStripBody(plane, stride, blocks, div, out);
}
#if defined(__x86_64__) && defined(__GNUC__)
#define JPG_HAVE_AVX2_PATH 1
#define JPG_AVX2 gnu::target("avx2,fma")
// The weights split in two: a high part on multiples of 2^-15 and the rest, a multiple of 2^-27
// below 2^-16 (every single-precision weight is such a multiple). Each product of a part and
// an 8-bit sample is exact in single precision, and so is each sum of the high products
// (multiples of 2^-15 below 2^9) and of the low ones (of 2^-27 below 2^-6): one rounding of
// high + low gives the very float the baseline code rounds from its exact double sum.
struct SplitWeight {
    float hi, lo;
};
SplitWeight Split(float k) {
    const double hi = std::nearbyint(double(k) * 32768.0) / 32768.0;
    return {float(hi), float(double(k) - hi)};
}

[[JPG_AVX2, gnu::always_inline]] inline __m256 WeightedSplit(__m256 r, __m256 g, __m256 b, const SplitWeight* w,
                                                       float add) {
    __m256 hi = _mm256_fmadd_ps(_mm256_set1_ps(w[2].hi), b, _mm256_set1_ps(add));
    hi = _mm256_fmadd_ps(_mm256_set1_ps(w[1].hi), g, hi);
    hi = _mm256_fmadd_ps(_mm256_set1_ps(w[0].hi), r, hi);
    __m256 lo = _mm256_mul_ps(_mm256_set1_ps(w[2].lo), b);
    lo = _mm256_fmadd_ps(_mm256_set1_ps(w[1].lo), g, lo);
    lo = _mm256_fmadd_ps(_mm256_set1_ps(w[0].lo), r, lo);
    return _mm256_add_ps(hi, lo);
}

// Red, green and blue of eight pixels as floats.
[[JPG_AVX2, gnu::always_inline]] inline void ChannelsFloat(const uint8_t* px, __m256& r, __m256& g, __m256& b) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px));
    const __m256i m = _mm256_set1_epi32(0xFF);
    b = _mm256_cvtepi32_ps(_mm256_and_si256(p, m));
    g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8), m));
    r = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 16), m));
}

const SplitWeight kYWeights[3] = {Split(0.299f), Split(0.587f), Split(0.114f)};
const SplitWeight kCbWeights[3] = {Split(-0.16874f), Split(-0.33126f), Split(0.5f)};
const SplitWeight kCrWeights[3] = {Split(0.5f), Split(-0.41869f), Split(-0.08131f)};

[[JPG_AVX2]] void ConvertRowYCCAVX2(const uint8_t* px, int n, float* Y, float* Cb, float* Cr) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256 r, g, b;
        ChannelsFloat(px + 4 * x, r, g, b);
        _mm256_storeu_ps(Y + x, WeightedSplit(r, g, b, kYWeights, -128.0f));
        _mm256_storeu_ps(Cb + x, WeightedSplit(r, g, b, kCbWeights, 0.0f));
        _mm256_storeu_ps(Cr + x, WeightedSplit(r, g, b, kCrWeights, 0.0f));
    }
    ConvertRowYCCBody(px + 4 * x, n - x, Y + x, Cb + x, Cr + x);
}

[[JPG_AVX2]] void ConvertRowYAVX2(const uint8_t* px, int n, float* Y) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256 r, g, b;
        ChannelsFloat(px + 4 * x, r, g, b);
        _mm256_storeu_ps(Y + x, WeightedSplit(r, g, b, kYWeights, -128.0f));
    }
    ConvertRowYBody(px + 4 * x, n - x, Y + x);
}
#undef JPG_AVX2
// float(double(x) * k) in every lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 MulInDouble(__m256 x, double k) {
    const __m256d kk = _mm256_set1_pd(k);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), kk));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), kk));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// float(k * double(x) + double(y)) in every lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 MulAddInDouble(__m256 x, double k, __m256 y) {
    const __m256d kk = _mm256_set1_pd(k);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(kk, _mm256_cvtps_pd(_mm256_castps256_ps128(x))),
                                                    _mm256_cvtps_pd(_mm256_castps256_ps128(y))));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(kk, _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1))),
                                                    _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1))));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The transform of TransformStripBody on eight rows held in registers, lane by lane the same
// operations in the same order (so the same values), with the transpose done by shuffles.
[[gnu::target("avx2"), gnu::always_inline]] inline void DCTPassAVX2(__m256* r) {
    const __m256 tmp0 = _mm256_add_ps(r[0], r[7]), tmp7 = _mm256_sub_ps(r[0], r[7]);
    const __m256 tmp1 = _mm256_add_ps(r[1], r[6]), tmp6 = _mm256_sub_ps(r[1], r[6]);
    const __m256 tmp2 = _mm256_add_ps(r[2], r[5]), tmp5 = _mm256_sub_ps(r[2], r[5]);
    const __m256 tmp3 = _mm256_add_ps(r[3], r[4]), tmp4 = _mm256_sub_ps(r[3], r[4]);
    const __m256 tmp10 = _mm256_add_ps(tmp0, tmp3), tmp13 = _mm256_sub_ps(tmp0, tmp3);
    const __m256 tmp11 = _mm256_add_ps(tmp1, tmp2), tmp12 = _mm256_sub_ps(tmp1, tmp2);
    r[0] = _mm256_add_ps(tmp10, tmp11);
    r[4] = _mm256_sub_ps(tmp10, tmp11);
    const __m256 z1 = MulInDouble(_mm256_add_ps(tmp12, tmp13), kC4);
    r[2] = _mm256_add_ps(tmp13, z1);
    r[6] = _mm256_sub_ps(tmp13, z1);
    const __m256 o10 = _mm256_add_ps(tmp4, tmp5), o11 = _mm256_add_ps(tmp5, tmp6), o12 = _mm256_add_ps(tmp6, tmp7);
    const __m256 z5 = MulInDouble(_mm256_sub_ps(o10, o12), kC6);
    const __m256 z2 = MulAddInDouble(o10, kC2mC6, z5);
    const __m256 z4 = MulAddInDouble(o12, kC2pC6, z5);
    const __m256 z3 = MulInDouble(o11, kC4);
    const __m256 z11 = _mm256_add_ps(tmp7, z3), z13 = _mm256_sub_ps(tmp7, z3);
    r[5] = _mm256_add_ps(z13, z2);
    r[3] = _mm256_sub_ps(z13, z2);
    r[1] = _mm256_add_ps(z11, z4);
    r[7] = _mm256_sub_ps(z11, z4);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Transpose8x8AVX2(__m256* r) {
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// The product of a transformed value and its divisor (both single precision) is exact in double;
// one fused multiply-add of it onto 1.5 * 2^23 rounds it to an integer, halves to even, as the
// baseline code rounds it (|products| stay far below 2^22), and that integer is then the float's
// low bits.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline void TransformBlockAVX2(__m256* r, const __m256* d,
                                                                              int16_t* out) {
    const __m256 magic = _mm256_set1_ps(12582912.0f);
    const __m256i magicBits = _mm256_castps_si256(magic);
    DCTPassAVX2(r);
    Transpose8x8AVX2(r);
    DCTPassAVX2(r);
    for (int j = 0; j < 8; j += 2) {
        const __m256i a = _mm256_sub_epi32(_mm256_castps_si256(_mm256_fmadd_ps(r[j], d[j], magic)), magicBits);
        const __m256i b = _mm256_sub_epi32(_mm256_castps_si256(_mm256_fmadd_ps(r[j + 1], d[j + 1], magic)), magicBits);
        // packing works within 128-bit halves: the quarters back in row order
        const __m256i q = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * j), q);
    }
}

[[gnu::target("avx2,fma")]] void TransformStripAVX2(const float* plane, size_t stride, int32_t blocks,
                                                    const float* div, int16_t* out) {
    __m256 d[8];
    for (int j = 0; j < 8; ++j) d[j] = _mm256_loadu_ps(div + 8 * j);
    for (int32_t bx = 0; bx < blocks; ++bx, out += 64) {
        const float* src = plane + size_t(bx) * 8;
        __m256 r[8];
        for (int j = 0; j < 8; ++j) r[j] = _mm256_loadu_ps(src + size_t(j) * stride);
        TransformBlockAVX2(r, d, out);
    }
}

// The colour conversion and the transform of a strip of eight pixel rows in one go: each block's
// rows of pixels become its three components' rows in registers, with no planes in between; the
// same operations on the same values as ConvertRowYCCAVX2 into planes and TransformStripAVX2.
[[gnu::target("avx2,fma")]] void TransformPixelsAVX2(const uint8_t* const* rows, int32_t width, int32_t blocks,
                                                     const float* const* div, int16_t* const* out) {
    __m256 d[3][8];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 8; ++j) d[k][j] = _mm256_loadu_ps(div[k] + 8 * j);
    alignas(32) uint8_t edge[32];
    for (int32_t bx = 0; bx < blocks; ++bx) {
        __m256 y[8], cb[8], cr[8];
        const int32_t x0 = bx * 8;
        for (int j = 0; j < 8; ++j) {
            const uint8_t* px = rows[j] + size_t(x0) * 4;
            if (x0 + 8 > width) {
                // the last column repeats to the right
                for (int i = 0; i < 8; ++i)
                    std::memcpy(edge + 4 * i, rows[j] + size_t(std::min(x0 + i, width - 1)) * 4, 4);
                px = edge;
            }
            __m256 r, g, b;
            ChannelsFloat(px, r, g, b);
            y[j] = WeightedSplit(r, g, b, kYWeights, -128.0f);
            cb[j] = WeightedSplit(r, g, b, kCbWeights, 0.0f);
            cr[j] = WeightedSplit(r, g, b, kCrWeights, 0.0f);
        }
        TransformBlockAVX2(y, d[0], out[0] + size_t(bx) * 64);
        TransformBlockAVX2(cb, d[1], out[1] + size_t(bx) * 64);
        TransformBlockAVX2(cr, d[2], out[2] + size_t(bx) * 64);
    }
}

// The same transform and quantisation with 512-bit vectors: each product in double takes one
// conversion each way instead of two.
#define JPG_HAVE_AVX512_PATH 1
// GCC 12 warns of the undefined pass-through operand inside its own AVX-512 conversion intrinsics.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define JPG_AVX512 gnu::target("avx512f,avx512bw,avx512vl,avx512dq")
// Each product of a single-precision constant and an 8-bit sample is exact in double, and so is
// every sum of them (multiples of 2^-27 below 2^9): fused multiply-adds in any order give the
// very value the baseline code rounds to a float.
[[JPG_AVX512, gnu::always_inline]] inline __m256 Weighted(__m512d r, __m512d g, __m512d b, double kr, double kg,
                                                         double kb, double add) {
    __m512d v = _mm512_fmadd_pd(_mm512_set1_pd(kb), b, _mm512_set1_pd(add));
    v = _mm512_fmadd_pd(_mm512_set1_pd(kg), g, v);
    return _mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_set1_pd(kr), r, v));
}

// Blue, green and red of eight pixels as doubles.
[[JPG_AVX512, gnu::always_inline]] inline void Channels(__m256i px, __m512d& r, __m512d& g, __m512d& b) {
    const __m256i m = _mm256_set1_epi32(0xFF);
    b = _mm512_cvtepi32_pd(_mm256_and_si256(px, m));
    g = _mm512_cvtepi32_pd(_mm256_and_si256(_mm256_srli_epi32(px, 8), m));
    r = _mm512_cvtepi32_pd(_mm256_and_si256(_mm256_srli_epi32(px, 16), m));
}

[[JPG_AVX512]] void ConvertRowYCCAVX512(const uint8_t* px, int n, float* Y, float* Cb, float* Cr) {
    const double yr = 0.299f, yg = 0.587f, yb = 0.114f;
    const double br = -0.16874f, bg = -0.33126f, bb = 0.5f;
    const double rr = 0.5f, rg = -0.41869f, rb = -0.08131f;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m512d r, g, b;
        Channels(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + 4 * x)), r, g, b);
        _mm256_storeu_ps(Y + x, Weighted(r, g, b, yr, yg, yb, -128.0));
        _mm256_storeu_ps(Cb + x, Weighted(r, g, b, br, bg, bb, 0.0));
        _mm256_storeu_ps(Cr + x, Weighted(r, g, b, rr, rg, rb, 0.0));
    }
    ConvertRowYCCBody(px + 4 * x, n - x, Y + x, Cb + x, Cr + x);
}

[[JPG_AVX512]] void ConvertRowYAVX512(const uint8_t* px, int n, float* Y) {
    const double yr = 0.299f, yg = 0.587f, yb = 0.114f;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m512d r, g, b;
        Channels(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + 4 * x)), r, g, b);
        _mm256_storeu_ps(Y + x, Weighted(r, g, b, yr, yg, yb, -128.0));
    }
    ConvertRowYBody(px + 4 * x, n - x, Y + x);
}

[[JPG_AVX512, gnu::always_inline]] inline __m256 MulInDouble512(__m256 x, double k) {
    return _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtps_pd(x), _mm512_set1_pd(k)));
}

[[JPG_AVX512, gnu::always_inline]] inline __m256 MulAddInDouble512(__m256 x, double k, __m256 y) {
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(k), _mm512_cvtps_pd(x)), _mm512_cvtps_pd(y)));
}

[[JPG_AVX512, gnu::always_inline]] inline void DCTPassAVX512(__m256* r) {
    const __m256 tmp0 = _mm256_add_ps(r[0], r[7]), tmp7 = _mm256_sub_ps(r[0], r[7]);
    const __m256 tmp1 = _mm256_add_ps(r[1], r[6]), tmp6 = _mm256_sub_ps(r[1], r[6]);
    const __m256 tmp2 = _mm256_add_ps(r[2], r[5]), tmp5 = _mm256_sub_ps(r[2], r[5]);
    const __m256 tmp3 = _mm256_add_ps(r[3], r[4]), tmp4 = _mm256_sub_ps(r[3], r[4]);
    const __m256 tmp10 = _mm256_add_ps(tmp0, tmp3), tmp13 = _mm256_sub_ps(tmp0, tmp3);
    const __m256 tmp11 = _mm256_add_ps(tmp1, tmp2), tmp12 = _mm256_sub_ps(tmp1, tmp2);
    r[0] = _mm256_add_ps(tmp10, tmp11);
    r[4] = _mm256_sub_ps(tmp10, tmp11);
    const __m256 z1 = MulInDouble512(_mm256_add_ps(tmp12, tmp13), kC4);
    r[2] = _mm256_add_ps(tmp13, z1);
    r[6] = _mm256_sub_ps(tmp13, z1);
    const __m256 o10 = _mm256_add_ps(tmp4, tmp5), o11 = _mm256_add_ps(tmp5, tmp6), o12 = _mm256_add_ps(tmp6, tmp7);
    const __m256 z5 = MulInDouble512(_mm256_sub_ps(o10, o12), kC6);
    const __m256 z2 = MulAddInDouble512(o10, kC2mC6, z5);
    const __m256 z4 = MulAddInDouble512(o12, kC2pC6, z5);
    const __m256 z3 = MulInDouble512(o11, kC4);
    const __m256 z11 = _mm256_add_ps(tmp7, z3), z13 = _mm256_sub_ps(tmp7, z3);
    r[5] = _mm256_add_ps(z13, z2);
    r[3] = _mm256_sub_ps(z13, z2);
    r[1] = _mm256_add_ps(z11, z4);
    r[7] = _mm256_sub_ps(z11, z4);
}

[[JPG_AVX512]] void TransformStripAVX512(const float* plane, size_t stride, int32_t blocks, const float* div,
                                         int16_t* out) {
    __m512d divD[8];
    for (int j = 0; j < 8; ++j) divD[j] = _mm512_cvtps_pd(_mm256_loadu_ps(div + 8 * j));
    for (int32_t bx = 0; bx < blocks; ++bx, out += 64) {
        const float* src = plane + size_t(bx) * 8;
        __m256 r[8];
        for (int j = 0; j < 8; ++j) r[j] = _mm256_loadu_ps(src + size_t(j) * stride);
        DCTPassAVX512(r);
        Transpose8x8AVX2(r);
        DCTPassAVX512(r);
        // rounded by the current mode, nearest-even, as the baseline code rounds; |values| stay
        // far below 32768, so the saturating narrowing never acts
        __m128i q[8];
        for (int j = 0; j < 8; ++j)
            q[j] = _mm256_cvtsepi32_epi16(_mm512_cvtpd_epi32(_mm512_mul_pd(_mm512_cvtps_pd(r[j]), divD[j])));
        __m512i lo = _mm512_castsi128_si512(q[0]), hi = _mm512_castsi128_si512(q[4]);
        lo = _mm512_inserti32x4(lo, q[1], 1);
        lo = _mm512_inserti32x4(lo, q[2], 2);
        lo = _mm512_inserti32x4(lo, q[3], 3);
        hi = _mm512_inserti32x4(hi, q[5], 1);
        hi = _mm512_inserti32x4(hi, q[6], 2);
        hi = _mm512_inserti32x4(hi, q[7], 3);
        _mm512_storeu_si512(out, lo);
        _mm512_storeu_si512(out + 32, hi);
    }
}
#undef JPG_AVX512
#pragma GCC diagnostic pop
#endif

struct StripCode {
    void (*rowYCC)(const uint8_t*, int, float*, float*, float*);
    void (*rowY)(const uint8_t*, int, float*);
    void (*strip)(const float*, size_t, int32_t, const float*, int16_t*);
    // Conversion and transform of three components straight from the pixels, where there is one.
    void (*pixels)(const uint8_t* const*, int32_t, int32_t, const float* const*, int16_t* const*);
};

bool ProcessorHasAVX512() {
#ifdef JPG_HAVE_AVX512_PATH
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return has;
#else
    return false;
#endif
}

bool ProcessorHasAVX2() {
#ifdef JPG_HAVE_AVX2_PATH
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

StripCode ChooseStripCode(bool wide) {
#ifdef JPG_HAVE_AVX512_PATH
    if (wide && clsJPG::Vectors512 && ProcessorHasAVX512())
        return {ConvertRowYCCAVX512, ConvertRowYAVX512, TransformStripAVX512, nullptr};
#endif
#ifdef JPG_HAVE_AVX2_PATH
    if (wide && ProcessorHasAVX2())
        return {ConvertRowYCCAVX2, ConvertRowYAVX2, TransformStripAVX2, TransformPixelsAVX2};
#endif
    (void)wide;
    return {ConvertRowYCCPlain, ConvertRowYPlain, TransformStripPlain, nullptr};
}

}  // namespace

void* JPGAllocateLarge(size_t bytes) {
    constexpr size_t kHuge = size_t(2) << 20;
    void* p = nullptr;
    if (bytes >= 2 * kHuge) {
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, rounded);
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void JPGFreeLarge(void* p) noexcept { std::free(p); }

clsJPG::clsJPG() {
    InitTables();
    Grayscale(false);
    Quality(75);
}

void clsJPG::RaiseError(int32_t number, const char* description) {
    ErrNumber_ = number;
    ErrDescription_ = description;
}

void clsJPG::InitTables() {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ZigZag_[r][c] = kZigZag[r * 8 + c];
    for (int n = 0; n < 64; ++n) {
        LumBaseTable_[kZigZag[n]] = kLumNatural[n];
        ChromBaseTable_[kZigZag[n]] = kChromNatural[n];
    }
    // Pi to 15 digits, as the table was made; 1 / (2 sqrt 2) is then the same value as index 4.
    const double pi = 3.14159265358979;
    for (int k = 1; k < 8; ++k) AANScale_[k] = Round15(1.0 / (4.0 * std::cos(k * pi / 16.0)));
    AANScale_[0] = AANScale_[4];
}

int32_t clsJPG::Quality(int32_t q) {
    if (q < 1 || q > 100) return 0;
    Quality_ = q;
    const int32_t scale = q < 50 ? basic::CLng(5000.0 / q) : 200 - 2 * q;
    for (int z = 0; z < 64; ++z) {
        int32_t l = basic::CLng((double(LumBaseTable_[z]) * scale + 50) / 100.0);
        int32_t c = basic::CLng((double(ChromBaseTable_[z]) * scale + 50) / 100.0);
        QuantTables_[0].Entries[z] = int16_t(l <= 0 ? 1 : l > 255 ? 255 : l);
        QuantTables_[1].Entries[z] = int16_t(c <= 0 ? 1 : c > 255 ? 255 : c);
    }
    if (!PrepareDivisors(0) || !PrepareDivisors(1)) {
        RaiseError(1, "Bad Quantization Table");
        return 1;
    }
    return 0;
}

bool clsJPG::PrepareDivisors(int t) {
    JPGQuantTable& tb = QuantTables_[t];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const int z = ZigZag_[r][c];
            const int e = tb.Entries[z];
            if (e < 1 || e > 255) return false;
            tb.Divisors[z] = float(AANScale_[c] * AANScale_[r] / double(e));
        }
    return true;
}

int32_t clsJPG::Comment(const std::string& v) {
    std::string bytes = basic::Utf8ToCp1252(v);
    if (bytes.size() > 65533) {
        RaiseError(1, "Illegal Comment Length");
        return 1;
    }
    Comment_ = v;
    CommentBytes_ = std::move(bytes);
    return 0;
}

void clsJPG::Grayscale(bool v) {
    Grayscale_ = v;
    SetSamplingFactors();
}

void clsJPG::SetSamplingFactors() {
    ComponentCount_ = Grayscale_ ? 1 : 3;
    Components_.clear();
    Components_.shrink_to_fit();
    Components_.resize(size_t(ComponentCount_));
    for (int i = 0; i < ComponentCount_; ++i) {
        Components_[size_t(i)].Id = i + 1;
        Components_[size_t(i)].HSampling = 1;
        Components_[size_t(i)].VSampling = 1;
        Components_[size_t(i)].QuantTable = i == 0 ? 0 : 1;
    }
    HaveSample_ = false;
    CountsValid_ = false;
    Packed_.clear();
}

namespace {

// Packs n blocks (lane order, as the transform leaves them) from c to out in zigzag order and
// counts their AC symbols as the statistics pass would; returns the end of the packed bytes.
uint8_t* PackAndCount(const int16_t* c, size_t n, uint8_t* out, uint32_t* counts) {
    for (size_t b = 0; b < n; ++b, c += 64) {
        const uint64_t lanes = jpg_internal::NonZeroMask(c);
        uint64_t m = 0;
        for (int j = 0; j < 8; ++j) m |= kLaneMaskToZigZag.t[j][(lanes >> (8 * j)) & 0xFF];
        out = jpg_internal::PackBlockFrom<true>(m, [c](int k) { return c[kLaneOfZigZag.v[k]]; }, out, counts);
    }
    return out;
}

}  // namespace

void clsJPG::PackCoefficients() {
    Packed_.assign(Components_.size(), PackedBlocks{});
    for (size_t k = 0; k < Components_.size(); ++k) {
        const CoefArray& c = Components_[k].Coefficients;
        PackedBlocks& p = Packed_[k];
        p.blocks = c.size() / 64;
        p.store.resize(p.blocks * PackedBlocks::kMostBytes);
        uint8_t* out = p.store.data();
        for (size_t b = 0; b < p.blocks; ++b) out = jpg_internal::PackBlock(c.data() + b * 64, out);
        p.runs = {{0, size_t(out - p.store.data())}};
    }
}

void clsJPG::UnpackCoefficients() {
    if (Packed_.size() != Components_.size()) return;
    for (size_t k = 0; k < Components_.size(); ++k) {
        const PackedBlocks& p = Packed_[k];
        CoefArray& c = Components_[k].Coefficients;
        if (c.size() == p.blocks * 64) continue;
        c.assign(p.blocks * 64, 0);
        int16_t* blk = c.data();
        for (const auto& run : p.runs)
            for (const uint8_t* q = p.store.data() + run.first; q < p.store.data() + run.second; blk += 64) {
                std::memcpy(blk, q, 2);
                q += 2;
                int pos = 1;
                uint16_t e;
                do {
                    std::memcpy(&e, q, 2);
                    q += 2;
                    const int32_t v = jpg_internal::EntryValue(e);
                    pos += jpg_internal::EntryRun(e);
                    if (v != 0 && pos < 64) blk[pos++] = int16_t(v);
                    else if (v == 0 && jpg_internal::EntryRun(e) == 15) ++pos;
                } while (!(e & jpg_internal::kEntryLast));
            }
    }
}

template <class RowFn>
void clsJPG::SampleRows(const RowFn& row, int32_t width, int32_t height) {
    const int32_t wExt = (width + 7) / 8 * 8, hExt = (height + 7) / 8 * 8;
    const int32_t bw = wExt / 8, bh = hExt / 8;
    const int nc = ComponentCount_;
    CountsValid_ = false;
    Packed_.clear();
    for (auto& c : Components_) CoefArray().swap(c.Coefficients);

    JPGQuantTable laneTables[2];
    for (int t = 0; t < 2; ++t) {
        std::memcpy(laneTables[t].Entries, QuantTables_[t].Entries, sizeof laneTables[t].Entries);
        for (int i = 0; i < 64; ++i) laneTables[t].Divisors[i] = QuantTables_[t].Divisors[kLanes.zigzagOfLane[i]];
    }
    const float* divisors[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < nc; ++k) divisors[k] = laneTables[Components_[size_t(k)].QuantTable == 0 ? 0 : 1].Divisors;
    const StripCode code = ChooseStripCode(WideVectors);
    const size_t stripBlocks = size_t(bw);

    // Bands of whole block rows, one thread each, with their own planes, counts and part of the
    // packed store (from where their first block would start at the most bytes a block). A
    // band leaves out the DC of its first block, whose predictor is the last block before it.
    int threads = SamplingThreads > 0 ? SamplingThreads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 4);
    constexpr int32_t kMinBandRows = 16;
    threads = std::min<int32_t>(threads, std::max<int32_t>(1, bh / kMinBandRows));
    std::vector<int32_t> starts(size_t(threads) + 1);
    for (int b = 0; b <= threads; ++b) starts[size_t(b)] = int32_t(int64_t(bh) * b / threads);
    std::vector<PackedBlocks> packed(static_cast<size_t>(nc));
    for (auto& p : packed) {
        p.blocks = stripBlocks * size_t(bh);
        p.store.resize(p.blocks * PackedBlocks::kMostBytes);
        p.runs.resize(size_t(threads));
    }
    struct BandEnds {
        int32_t firstDC = 0, lastDC = 0;
    };
    std::vector<SymbolCounts> bandCounts(size_t(threads) * size_t(nc));
    std::vector<BandEnds> bandEnds(size_t(threads) * size_t(nc));
    auto band = [&](int b) {
        const int32_t by0 = starts[size_t(b)], by1 = starts[size_t(b) + 1];
        const bool fromPixels = nc == 3 && code.pixels;
        std::vector<float> planes(fromPixels ? 0 : size_t(nc) * 8 * size_t(wExt));
        std::vector<int16_t> strips(stripBlocks * 64 * (fromPixels ? 3 : 1));
        float* plane[3] = {nullptr, nullptr, nullptr};
        uint8_t* out[3] = {nullptr, nullptr, nullptr};
        const size_t begin = size_t(by0) * stripBlocks * PackedBlocks::kMostBytes;
        for (int k = 0; k < nc; ++k) {
            plane[k] = fromPixels ? nullptr : planes.data() + size_t(k) * 8 * size_t(wExt);
            out[k] = packed[size_t(k)].store.data() + begin;
        }
        SymbolCounts* counts = &bandCounts[size_t(b) * size_t(nc)];
        BandEnds* ends = &bandEnds[size_t(b) * size_t(nc)];
        int32_t pred[3] = {0, 0, 0};  // the last DC counted, per component
        int16_t* const stripOf[3] = {strips.data(), fromPixels ? strips.data() + stripBlocks * 64 : nullptr,
                                     fromPixels ? strips.data() + stripBlocks * 128 : nullptr};
        for (int32_t by = by0; by < by1; ++by) {
            if (fromPixels) {
                const uint8_t* rows[8];
                for (int j = 0; j < 8; ++j) rows[j] = row(by * 8 + j < height ? by * 8 + j : height - 1);
                code.pixels(rows, width, bw, divisors, stripOf);
            }
            for (int j = 0; j < 8 && !fromPixels; ++j) {
                // the last row repeats downwards, the last column to the right
                const int32_t y = by * 8 + j < height ? by * 8 + j : height - 1;
                const uint8_t* px = row(y);
                const size_t o = size_t(j) * size_t(wExt);
                if (nc == 1) code.rowY(px, width, plane[0] + o);
                else code.rowYCC(px, width, plane[0] + o, plane[1] + o, plane[2] + o);
                for (int k = 0; k < nc; ++k) {
                    float* p = plane[k] + o;
                    for (int32_t x = width; x < wExt; ++x) p[x] = p[width - 1];
                }
            }
            for (int k = 0; k < nc; ++k) {
                int16_t* const strip = fromPixels ? stripOf[k] : stripOf[0];
                if (!fromPixels) code.strip(plane[k], size_t(wExt), bw, divisors[k], strip);
                if (by == by0) pred[k] = ends[k].firstDC = strip[0];
                for (size_t i = by == by0 ? 1 : 0; i < stripBlocks; ++i) {
                    const int32_t dc = strip[i * 64];
                    ++counts[k].dc[jpg_internal::NBits(dc - pred[k])];
                    pred[k] = dc;
                }
                out[k] = PackAndCount(strip, stripBlocks, out[k], counts[k].ac);
            }
        }
        for (int k = 0; k < nc; ++k) {
            ends[k].lastDC = pred[k];
            packed[size_t(k)].runs[size_t(b)] = {begin, size_t(out[k] - packed[size_t(k)].store.data())};
        }
    };
    if (threads == 1) {
        band(0);
    } else {
        std::vector<std::thread> pool;
        std::exception_ptr failure;
        std::mutex failureLock;
        auto guarded = [&](int b) {
            try {
                band(b);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                failure = std::current_exception();
            }
        };
        try {
            for (int b = 1; b < threads; ++b) pool.emplace_back(guarded, b);
        } catch (...) {
            for (auto& t : pool) t.join();
            throw;
        }
        guarded(0);
        for (auto& t : pool) t.join();
        if (failure) std::rethrow_exception(failure);
    }

    Counts_.assign(size_t(nc), SymbolCounts{});
    BandLastDC_.assign(size_t(threads) * size_t(nc), 0);
    for (int k = 0; k < nc; ++k) {
        SymbolCounts& total = Counts_[size_t(k)];
        for (int b = 0; b < threads; ++b) {
            const size_t i = size_t(b) * size_t(nc) + size_t(k);
            // the first DC of the band, against the last of the band before (0 for the first)
            const int32_t pred = b == 0 ? 0 : bandEnds[i - size_t(nc)].lastDC;
            ++bandCounts[i].dc[jpg_internal::NBits(bandEnds[i].firstDC - pred)];
            BandLastDC_[i] = bandEnds[i].lastDC;
            for (int s = 0; s < 257; ++s) {
                total.dc[s] += bandCounts[i].dc[s];
                total.ac[s] += bandCounts[i].ac[s];
            }
        }
    }
    BandCounts_ = std::move(bandCounts);
    Packed_ = std::move(packed);
    CountsValid_ = true;
}

bool clsJPG::SampleHDC(gdi::HDC lhDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop) {
    SamplePrecision_ = 8;
    ImageHeight_ = lHeight;
    ImageWidth_ = lWidth;
    // Whatever was sampled before does not match the new size any more.
    HaveSample_ = false;
    CountsValid_ = false;
    auto discard = [this]() {
        for (auto& c : Components_) CoefArray().swap(c.Coefficients);
        Packed_.clear();
    };
    if (lWidth <= 0 || lHeight <= 0 || lWidth > MaxImageSide || lHeight > MaxImageSide ||
        int64_t(lWidth) * int64_t(lHeight) > MaxImagePixels || !lhDC) {
        discard();
        return false;
    }
    try {
        // A 32-bit section that holds the whole rectangle is read in place: the same pixels a
        // block transfer would copy, without the copy.
        gdi::DIBSECTION ds{};
        gdi::POINT vp{}, wo{};
        gdi::HGDIOBJ cur = gdi::GetCurrentObject(lhDC, gdi::OBJ_BITMAP);
        const bool direct =
            cur && gdi::GetObject(cur, int(sizeof ds), &ds) == int(sizeof ds) && ds.dsBm.bmBits &&
            ds.dsBm.bmBitsPixel == 32 &&
            ((ds.dsBitfields[0] == 0 && ds.dsBitfields[1] == 0 && ds.dsBitfields[2] == 0) ||
             (ds.dsBitfields[0] == 0xFF0000u && ds.dsBitfields[1] == 0xFF00u && ds.dsBitfields[2] == 0xFFu)) &&
            gdi::GetViewportOrgEx(lhDC, &vp) && gdi::GetWindowOrgEx(lhDC, &wo) && vp.x == 0 && vp.y == 0 &&
            wo.x == 0 && wo.y == 0 && lSrcLeft >= 0 && lSrcTop >= 0 &&
            int64_t(lSrcLeft) + lWidth <= ds.dsBm.bmWidth && int64_t(lSrcTop) + lHeight <= ds.dsBm.bmHeight;
        if (direct) {
            const uint8_t* base = static_cast<const uint8_t*>(ds.dsBm.bmBits);
            const size_t stride = size_t(ds.dsBm.bmWidthBytes);
            const bool topDown = ds.dsBmih.biHeight < 0;
            const int32_t bmH = ds.dsBm.bmHeight;
            SampleRows(
                [&](int32_t y) {
                    const int32_t r = topDown ? lSrcTop + y : bmH - 1 - (lSrcTop + y);
                    return base + size_t(r) * stride + size_t(lSrcLeft) * 4;
                },
                lWidth, lHeight);
            HaveSample_ = true;
            return true;
        }

        gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
        if (!mem) {
            discard();
            return false;
        }
        void* bitsV = nullptr;
        // A 32-bit section with rows from the top: whole pixels for the conversion loops.
        gdi::HBITMAP sec = gdi::CreateSection32(lWidth, lHeight, &bitsV);
        gdi::HGDIOBJ old = sec && bitsV ? gdi::SelectObject(mem, sec) : nullptr;
        bool ok = old != nullptr && gdi::BitBlt(mem, 0, 0, lWidth, lHeight, lhDC, lSrcLeft, lSrcTop, gdi::SRCCOPY) != 0;
        if (ok) {
            const uint8_t* bits = static_cast<const uint8_t*>(bitsV);
            const size_t stride = size_t(lWidth) * 4;
            try {
                SampleRows([&](int32_t y) { return bits + size_t(y) * stride; }, lWidth, lHeight);
            } catch (...) {
                ok = false;
            }
        }
        if (old) gdi::SelectObject(mem, old);
        if (sec) gdi::DeleteObject(sec);
        gdi::DeleteDC(mem);
        if (!ok) {
            discard();
            return false;
        }
        HaveSample_ = true;
        return true;
    } catch (...) {
        discard();
        return false;
    }
}
