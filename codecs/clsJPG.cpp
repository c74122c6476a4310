// clsJPG: state and defaults, quality scaling, sampling with edge extension, colour conversion,
// the forward transform and quantisation.
#include "codecs/clsJPG.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <utility>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// Lane order to zigzag order, written out with constant indices: no index loads, no loop.
template <size_t... Z>
[[gnu::always_inline]] inline void ZigZagStore(const int16_t* __restrict q, int16_t* __restrict out,
                                               std::index_sequence<Z...>) {
    ((out[Z] = q[kLaneOfZigZag.v[Z]]), ...);
}

// Quantises a transformed block (lane order, see NaturalOfLane) with divisors in lane order and
// stores it in zigzag order. Products are rounded in double, halves to even.
[[gnu::always_inline]] inline void QuantizeBody(const float* __restrict block, const float* __restrict div,
                                                int16_t* __restrict out) {
    alignas(32) int16_t q[64];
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
        _mm_store_si128(reinterpret_cast<__m128i*>(q + i), _mm_packs_epi32(w[0], w[1]));
    }
#else
    for (int i = 0; i < 64; ++i) {
        double x = double(block[i]) * double(div[i]);
        x = (x + kRoundMagic) - kRoundMagic;
        q[i] = int16_t(int32_t(x));
    }
#endif
    ZigZagStore(q, out, std::make_index_sequence<64>());
}

// One strip of 8 rows: every block of each plane transformed, quantised and stored.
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
[[gnu::target("avx2")]] void ConvertRowYCCAVX2(const uint8_t* px, int n, float* Y, float* Cb, float* Cr) {
    ConvertRowYCCBody(px, n, Y, Cb, Cr);
}
[[gnu::target("avx2")]] void ConvertRowYAVX2(const uint8_t* px, int n, float* Y) { ConvertRowYBody(px, n, Y); }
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

[[gnu::target("avx2")]] void TransformStripAVX2(const float* plane, size_t stride, int32_t blocks, const float* div,
                                                int16_t* out) {
    alignas(32) double divD[64];
    for (int i = 0; i < 64; ++i) divD[i] = double(div[i]);
    alignas(32) int16_t q[64];
    for (int32_t bx = 0; bx < blocks; ++bx, out += 64) {
        const float* src = plane + size_t(bx) * 8;
        __m256 r[8];
        for (int j = 0; j < 8; ++j) r[j] = _mm256_loadu_ps(src + size_t(j) * stride);
        DCTPassAVX2(r);
        Transpose8x8AVX2(r);
        DCTPassAVX2(r);
        for (int j = 0; j < 8; ++j) {
            // rounded by the current mode, nearest-even, as the baseline code rounds
            const __m128i lo = _mm256_cvtpd_epi32(
                _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(r[j])), _mm256_load_pd(divD + 8 * j)));
            const __m128i hi = _mm256_cvtpd_epi32(
                _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(r[j], 1)), _mm256_load_pd(divD + 8 * j + 4)));
            _mm_store_si128(reinterpret_cast<__m128i*>(q + 8 * j), _mm_packs_epi32(lo, hi));
        }
        ZigZagStore(q, out, std::make_index_sequence<64>());
    }
}
#endif

struct StripCode {
    void (*rowYCC)(const uint8_t*, int, float*, float*, float*);
    void (*rowY)(const uint8_t*, int, float*);
    void (*strip)(const float*, size_t, int32_t, const float*, int16_t*);
};

bool ProcessorHasAVX2() {
#ifdef JPG_HAVE_AVX2_PATH
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

StripCode ChooseStripCode(bool wide) {
#ifdef JPG_HAVE_AVX2_PATH
    if (wide && ProcessorHasAVX2()) return {ConvertRowYCCAVX2, ConvertRowYAVX2, TransformStripAVX2};
#endif
    (void)wide;
    return {ConvertRowYCCPlain, ConvertRowYPlain, TransformStripPlain};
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
}

template <class RowFn>
void clsJPG::SampleRows(const RowFn& row, int32_t width, int32_t height) {
    const int32_t wExt = (width + 7) / 8 * 8, hExt = (height + 7) / 8 * 8;
    const int32_t bw = wExt / 8, bh = hExt / 8;
    const int nc = ComponentCount_;
    std::vector<float> planes(size_t(nc) * 8 * size_t(wExt));
    for (auto& c : Components_) c.Coefficients.resize(size_t(bw) * size_t(bh) * 64);

    JPGQuantTable laneTables[2];
    for (int t = 0; t < 2; ++t) {
        std::memcpy(laneTables[t].Entries, QuantTables_[t].Entries, sizeof laneTables[t].Entries);
        for (int i = 0; i < 64; ++i) laneTables[t].Divisors[i] = QuantTables_[t].Divisors[kLanes.zigzagOfLane[i]];
    }
    const JPGQuantTable* compTable[3] = {nullptr, nullptr, nullptr};
    int16_t* out[3] = {nullptr, nullptr, nullptr};
    float* plane[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < nc; ++k) {
        compTable[k] = &laneTables[Components_[size_t(k)].QuantTable == 0 ? 0 : 1];
        out[k] = Components_[size_t(k)].Coefficients.data();
        plane[k] = planes.data() + size_t(k) * 8 * size_t(wExt);
    }

    const StripCode code = ChooseStripCode(WideVectors);
    for (int32_t by = 0; by < bh; ++by) {
        for (int j = 0; j < 8; ++j) {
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
            code.strip(plane[k], size_t(wExt), bw, compTable[k]->Divisors, out[k]);
            out[k] += size_t(bw) * 64;
        }
    }
}

bool clsJPG::SampleHDC(gdi::HDC lhDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop) {
    SamplePrecision_ = 8;
    ImageHeight_ = lHeight;
    ImageWidth_ = lWidth;
    // Whatever was sampled before does not match the new size any more.
    HaveSample_ = false;
    auto discard = [this]() {
        for (auto& c : Components_) CoefArray().swap(c.Coefficients);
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
