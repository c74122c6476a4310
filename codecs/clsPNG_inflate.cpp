// PNG image data: byte and bit counts, inflating through zlib, and the five row filters undone.
#include "codecs/clsPNG.h"
#include "platform/basic/memory.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The most an image within the program's limits can inflate to: 25,000,000 pixels of 8 bytes,
// plus a filter byte for each row of each pass.
constexpr int64_t kMaxInflated = int64_t(25000000) * 8 + int64_t(32760) * 15;
}  // namespace

int32_t clsPNG::BytesPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    int32_t n;
    switch (inColorType) {
    case 0:
    case 3: n = 1; break;
    case 2: n = 3; break;
    case 4: n = 2; break;
    case 6: n = 4; break;
    default: return 0;
    }
    return inBitDepth == 16 ? n * 2 : n;
}

int32_t clsPNG::BitsPerPixel(int32_t inColorType, int32_t inBitDepth) const {
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0) inBitDepth = BitDepth_;
    switch (inColorType) {
    case 0:
    case 3: return inBitDepth;
    case 2: return 3 * inBitDepth;
    case 4: return 2 * inBitDepth;
    case 6: return 4 * inBitDepth;
    default: return 0;
    }
}

int32_t clsPNG::BytesPerPNGRow(int32_t inW, int32_t inColorType, int32_t inBitDepth) const {
    if (inW <= 0) inW = Width_;
    if (inColorType < 0) inColorType = ColorType_;
    if (inBitDepth < 0 || inBitDepth > 16) inBitDepth = BitDepth_;
    int64_t r = (int64_t(inW) * BitsPerPixel(inColorType, inBitDepth) + 7) / 8 + 1;
    return int32_t(std::min<int64_t>(r, INT32_MAX));
}

int32_t clsPNG::BytesPerScanline(int32_t inWidth, int16_t inBPP) const {
    int64_t r = ((int64_t(inWidth) * inBPP + 31) / 32) * 4;
    return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

bool clsPNG::InflateImageData(std::vector<uint8_t>& data, int32_t& size, size_t inSkip) {
    if (ZLib_To_Use_On_Load_ != 1) return false;
    if (size <= 0 || size > kMaxInflated || inSkip > data.size()) return false;
    try {
        std::vector<uint8_t> out = basic::LargeBytes(size_t(size));
        size_t produced = 0;
        if (!InflateInto(out.data(), out.size(), data.data() + inSkip, data.size() - inSkip, produced)) return false;
        data.swap(out);
        size = int32_t(produced);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPNG::InflateInto(uint8_t* out, size_t inCap, const uint8_t* in, size_t inLen, size_t& outProduced) const {
    // The file's own zlib header is replaced by this one; the deflate data and the Adler-32
    // check are used as they stand. The header is fed first so the data needs no copy.
    static const uint8_t header[2] = {0x78, 0x9C};
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_out = out;
    zs.avail_out = uInt(inCap);
    zs.next_in = const_cast<Bytef*>(header);
    zs.avail_in = 2;
    int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK && zs.avail_in == 0) {
        const uint8_t* p = in;
        size_t left = inLen;
        // An output buffer of exactly the expected size: a stream that would give more
        // stops with the buffer full and no stream end, and fails.
        while (rc == Z_OK) {
            if (zs.avail_in == 0) {
                if (left == 0) break;
                size_t chunk = std::min<size_t>(left, 1u << 30);
                zs.next_in = const_cast<Bytef*>(p);
                zs.avail_in = uInt(chunk);
                p += chunk;
                left -= chunk;
            }
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_OK && zs.avail_out == 0 && zs.avail_in == 0 && left == 0) {
                // The buffer is full; the stream must end without more output.
                rc = inflate(&zs, Z_FINISH);
                break;
            }
        }
    }
    outProduced = zs.total_out;
    inflateEnd(&zs);
    return rc == Z_STREAM_END && outProduced > 0;
}

void clsPNG::PaethPredictor(uint8_t left, uint8_t above, uint8_t upperLeft, uint8_t& result) {
    int p = int(left) + int(above) - int(upperLeft);
    int pa = p > left ? p - left : left - p;
    int pb = p > above ? p - above : above - p;
    int pc = p > upperLeft ? p - upperLeft : upperLeft - p;
    if (pa <= pb && pa <= pc) result = left;
    else if (pb <= pc) result = above;
    else result = upperLeft;
}

void clsPNG::UndoFilterSub(uint8_t* row, size_t n, int distance) {
    for (size_t i = size_t(distance); i < n; ++i) row[i] = uint8_t(row[i] + row[i - distance]);
}

void clsPNG::UndoFilterUp(uint8_t* row, const uint8_t* prev, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(a, b));
    }
#endif
    for (; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
}

void clsPNG::UndoFilterAverage(uint8_t* row, const uint8_t* prev, size_t n, int distance) {
    size_t d = std::min(size_t(distance), n);
    for (size_t i = 0; i < d; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
    for (size_t i = d; i < n; ++i) row[i] = uint8_t(row[i] + ((unsigned(row[i - d]) + prev[i]) >> 1));
}

void clsPNG::UndoFilterPaeth(uint8_t* row, const uint8_t* prev, size_t n, int distance) {
    size_t d = std::min(size_t(distance), n);
    for (size_t i = 0; i < d; ++i) row[i] = uint8_t(row[i] + prev[i]);  // left and upper left are 0
    for (size_t i = d; i < n; ++i) {
        int a = row[i - d], b = prev[i], c = prev[i - d];
        int pa = b - c, pb = a - c;
        int pc = pa + pb;
        pa = pa < 0 ? -pa : pa;
        pb = pb < 0 ? -pb : pb;
        pc = pc < 0 ? -pc : pc;
        int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = uint8_t(row[i] + pred);
    }
}

#if defined(__SSE2__)
namespace {
// Pixels of 3 and 4 bytes, one pixel a step in 16-bit lanes: Sub, Average and Paeth depend on
// the pixel just done, so the gain is doing all its channels at once.
// The bytes are gathered in a register: a 3-byte copy through memory stalls the load after it.
template <int B>
inline __m128i LoadPixel(const uint8_t* p) {
    uint32_t v;
    if constexpr (B == 4) std::memcpy(&v, p, 4);
    else v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}
template <int B>
inline void StorePixel(uint8_t* p, __m128i x) {
    const uint32_t v = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
    if constexpr (B == 4) {
        std::memcpy(p, &v, 4);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
}
inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

template <int B>
void SubPixels(uint8_t* row, size_t n) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + B <= n; i += B) {
        // Bytes added in 16-bit lanes whose high byte is 0: the sum wraps within its byte.
        a = _mm_add_epi8(a, LoadPixel<B>(row + i));
        StorePixel<B>(row + i, a);
    }
}

template <int B>
void AveragePixels(uint8_t* row, const uint8_t* prev, size_t n) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + B <= n; i += B) {
        const __m128i b = LoadPixel<B>(prev + i);
        // (a + b) >> 1 in 16 bits, then the row byte added modulo 256.
        const __m128i avg = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        a = _mm_add_epi8(LoadPixel<B>(row + i), avg);
        StorePixel<B>(row + i, a);
    }
}

template <int B>
void PaethPixels(uint8_t* row, const uint8_t* prev, size_t n) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t i = 0; i + B <= n; i += B) {
        const __m128i b = LoadPixel<B>(prev + i);
        // p - a = b - c, p - b = a - c, p - c = (b - c) + (a - c).
        __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
        __m128i pc = _mm_add_epi16(pa, pb);
        pa = Abs16(pa);
        pb = Abs16(pb);
        pc = Abs16(pc);
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to a, then b, then c.
        const __m128i pred = Select(_mm_cmpeq_epi16(smallest, pa), a,
                                    Select(_mm_cmpeq_epi16(smallest, pb), b, c));
        a = _mm_add_epi8(LoadPixel<B>(row + i), pred);
        StorePixel<B>(row + i, a);
        c = b;
    }
}
}  // namespace
#endif

void clsPNG::UndoFilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n, int distance) {
#if defined(__SSE2__)
    // Rows of whole 3- or 4-byte pixels (8-bit RGB and RGBA) take the pixel-wide steps.
    if ((distance == 3 || distance == 4) && n % size_t(distance) == 0) {
        switch (type) {
        case 1: distance == 3 ? SubPixels<3>(row, n) : SubPixels<4>(row, n); return;
        case 3: distance == 3 ? AveragePixels<3>(row, prev, n) : AveragePixels<4>(row, prev, n); return;
        case 4: distance == 3 ? PaethPixels<3>(row, prev, n) : PaethPixels<4>(row, prev, n); return;
        default: break;
        }
    }
#endif
    switch (type) {
    case 1: UndoFilterSub(row, n, distance); break;
    case 2: UndoFilterUp(row, prev, n); break;
    case 3: UndoFilterAverage(row, prev, n, distance); break;
    case 4: UndoFilterPaeth(row, prev, n, distance); break;
    default: break;  // 0 and unknown types: the bytes as they are
    }
}

std::vector<uint8_t> clsPNG::UnfilterImageData(std::vector<uint8_t> data, int32_t width, int32_t height) {
    if (width <= 0) width = Width_;
    if (height <= 0) height = Height_;
    RowFilterTypes_.assign(size_t(std::max(height, 0)), 0);
    if (height <= 0 || data.size() < size_t(height)) return std::vector<uint8_t>(
        data.size() > size_t(std::max(height, 0)) ? data.size() - size_t(height) : 0, 0);
    const int distance = std::max(1, BytesPerPixel());
    const size_t r = size_t(BytesPerPNGRow(width));
    const size_t n = r - 1;
    const size_t outLen = data.size() - size_t(height);
    // Unfiltered in place: row i moves from offset r*i+1 to (r-1)*i, which never overtakes
    // the bytes still to be read, and the previous row stays just before it.
    uint8_t* base = data.data();
    std::vector<uint8_t> zeros(n, 0);
    const uint8_t* prev = zeros.data();
    size_t done = 0;
    for (int32_t i = 0; i < height; ++i) {
        size_t src = r * size_t(i);
        if (src + r > data.size()) break;
        uint8_t type = base[src];
        RowFilterTypes_[size_t(i)] = type;
        uint8_t* dst = base + n * size_t(i);
        std::memmove(dst, base + src + 1, n);
        UndoFilter(type, dst, prev, n, distance);
        prev = dst;
        done = n * size_t(i + 1);
    }
    data.resize(outLen);
    if (done < outLen) std::memset(data.data() + done, 0, outLen - done);
    return data;
}

// ---- inflating the IDAT data as the chunks come ----

uint32_t clsPNG::Adler32(uint32_t adler, const uint8_t* p, size_t n) {
    constexpr uint32_t kBase = 65521;
    constexpr size_t kMax = 5552;  // bytes before the sums must be reduced (zlib's NMAX)
    uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wLo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i wHi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        size_t blocks = std::min(n, kMax) / 16;
        n -= blocks * 16;
        s2 += uint64_t(blocks) * 16 * s1;
        // Per 16 bytes: s2 gains 16 x the s1 before them plus the bytes weighted 16 .. 1.
        __m128i v1 = zero, vPrev = zero, v2 = zero;
        do {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            vPrev = _mm_add_epi32(vPrev, v1);
            v1 = _mm_add_epi32(v1, _mm_sad_epu8(x, zero));
            v2 = _mm_add_epi32(v2, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x, zero), wLo),
                                                 _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), wHi)));
            p += 16;
        } while (--blocks);
        alignas(16) uint32_t a1[4], aPrev[4], a2[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(a1), v1);
        _mm_store_si128(reinterpret_cast<__m128i*>(aPrev), vPrev);
        _mm_store_si128(reinterpret_cast<__m128i*>(a2), v2);
        s1 += uint64_t(a1[0]) + a1[2];
        s2 += 16 * (uint64_t(aPrev[0]) + aPrev[2]) + uint64_t(a2[0]) + a2[1] + a2[2] + a2[3];
        s1 %= kBase;
        s2 %= kBase;
    }
#endif
    while (n > 0) {
        size_t k = std::min(n, kMax);
        n -= k;
        while (k--) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= kBase;
        s2 %= kBase;
    }
    return uint32_t(s2 << 16 | s1);
}

namespace {
// Output handed to zlib per call: small enough that the check sum and the row filters of a
// slice run on bytes still in the cache.
constexpr size_t kInflateSlice = 256 * 1024;
}  // namespace

struct clsPNG::IdatStream {
    z_stream zs{};
    bool live = false, failed = false, ended = false;
    size_t skip = 2;  // the file's zlib header, passed over: the raw deflate data follows
    uint8_t trailer[4] = {};
    size_t trailerHave = 0;
    uint32_t adler = 1;
    size_t cap = 0, produced = 0, checked = 0;
    // Undoing the filters of non-interlaced rows as they complete.
    bool unfilter = false;
    size_t r = 0, rowsDone = 0, rows = 0;
    int distance = 1;
    std::vector<uint8_t> zeros;
    // Straight into the target: a window of whole rows (and the start of the next) instead of
    // the whole raw data, and the last row unfiltered before it.
    bool direct = false;
    std::vector<uint8_t> win, prev;
    size_t winFill = 0;
    uint8_t* OutAt(std::vector<uint8_t>& raw) { return direct ? win.data() + winFill : raw.data() + produced; }
    size_t OutRoom() const {
        return std::min(cap - produced, direct ? std::min(win.size() - winFill, kInflateSlice) : kInflateSlice);
    }
    ~IdatStream() {
        if (live) inflateEnd(&zs);
    }
    void TakeTrailer(const uint8_t* p, size_t n) {
        while (n > 0 && trailerHave < 4) {
            trailer[trailerHave++] = *p++;
            --n;
        }
    }
};

void clsPNG::IdatStreamDeleter::operator()(IdatStream* s) const { delete s; }

bool clsPNG::StreamStart(int64_t inExpected) {
    Stream_.reset();
    if (ZLib_To_Use_On_Load_ != 1 || inExpected <= 0 || inExpected > kMaxInflated) return false;
    std::unique_ptr<IdatStream, IdatStreamDeleter> st(new IdatStream);
    // Raw deflate data: the file's zlib header is replaced by 0x78 0x9C (a 32 KiB window, no
    // dictionary), which is what a raw window of 15 bits reads; the Adler-32 check that follows
    // the data is compared here.
    if (inflateInit2(&st->zs, -15) != Z_OK) return false;
    st->live = true;
    st->cap = size_t(inExpected);
    if (Interlacing_ == 0) {
        st->unfilter = true;
        st->r = size_t(BytesPerPNGRow(Width_));
        st->rows = size_t(Height_);
        st->distance = std::max(1, BytesPerPixel());
        RowFilterTypes_.assign(st->rows, 0);
        st->direct = DirectTarget_ && size_t(inExpected) == st->r * st->rows && DirectStart();
    }
    if (st->direct) {
        st->win.resize(st->r * std::max<size_t>(2, kInflateSlice / st->r + 1));
        st->prev.assign(st->r - 1, 0);
    } else {
        RawData_ = basic::LargeBytes(size_t(inExpected));
        if (st->unfilter) st->zeros.assign(st->r - 1, 0);
    }
    Stream_ = std::move(st);
    return true;
}

void clsPNG::StreamAdvance(size_t inUpTo, bool inCheck) {
    IdatStream& s = *Stream_;
    uint8_t* base = RawData_.data();
    if (inCheck && inUpTo > s.checked) {
        s.adler = Adler32(s.adler, base + s.checked, inUpTo - s.checked);
        s.checked = inUpTo;
    }
    if (!s.unfilter) return;
    const size_t n = s.r - 1;
    while (s.rowsDone < s.rows && (s.rowsDone + 1) * s.r <= inUpTo) {
        uint8_t* row = base + s.rowsDone * s.r;
        const uint8_t* prev = s.rowsDone ? row - s.r + 1 : s.zeros.data();
        RowFilterTypes_[s.rowsDone] = row[0];
        UndoFilter(row[0], row + 1, prev, n, s.distance);
        ++s.rowsDone;
    }
}

void clsPNG::StreamRows(size_t inGot, bool inCheck) {
    IdatStream& s = *Stream_;
    uint8_t* win = s.win.data();
    if (inCheck && inGot > 0) s.adler = Adler32(s.adler, win + s.winFill, inGot);
    s.winFill += inGot;
    const size_t n = s.r - 1;
    size_t at = 0;
    while (s.rowsDone < s.rows && at + s.r <= s.winFill) {
        uint8_t* row = win + at;
        // the row before is in the window unless this is the window's first
        const uint8_t* prev = at ? row - s.r + 1 : s.prev.data();
        RowFilterTypes_[s.rowsDone] = row[0];
        UndoFilter(row[0], row + 1, prev, n, s.distance);
        DirectRow(int32_t(s.rowsDone), row + 1);
        ++s.rowsDone;
        at += s.r;
    }
    if (at == 0) return;
    std::memcpy(s.prev.data(), win + at - n, n);
    std::memmove(win, win + at, s.winFill - at);
    s.winFill -= at;
}

void clsPNG::StreamFeed(const uint8_t* p, size_t n) {
    if (!Stream_) return;
    IdatStream& s = *Stream_;
    if (s.skip) {
        const size_t k = std::min(s.skip, n);
        p += k;
        n -= k;
        s.skip -= k;
    }
    if (s.failed || n == 0) return;
    if (s.ended) {
        s.TakeTrailer(p, n);
        return;
    }
    s.zs.next_in = const_cast<Bytef*>(p);
    s.zs.avail_in = uInt(n);
    for (;;) {
        uint8_t* at = s.OutAt(RawData_);
        s.zs.next_out = at;
        s.zs.avail_out = uInt(s.OutRoom());
        const int rc = inflate(&s.zs, Z_NO_FLUSH);
        const size_t got = size_t(s.zs.next_out - at);
        s.produced += got;
        if (s.direct) StreamRows(got, true);
        else StreamAdvance(s.produced, true);
        if (rc == Z_STREAM_END) {
            s.ended = true;
            s.TakeTrailer(s.zs.next_in, s.zs.avail_in);
            return;
        }
        if (rc == Z_BUF_ERROR) {
            // No progress with input left: the buffer of the expected size is full, and a
            // stream that would give more fails.
            if (s.zs.avail_in > 0) s.failed = true;
            return;
        }
        if (rc != Z_OK) {
            s.failed = true;
            return;
        }
        // A full slice may leave output pending even when the input is used up.
        if (s.zs.avail_in == 0 && s.zs.avail_out != 0) return;
    }
}

bool clsPNG::StreamFinish() {
    if (!Stream_) return false;
    IdatStream& s = *Stream_;
    if (!s.failed && !s.ended && s.skip == 0) {
        // All the data is in; what zlib still holds may end the stream without more input.
        static const uint8_t none = 0;
        for (;;) {
            s.zs.next_in = const_cast<Bytef*>(&none);
            s.zs.avail_in = 0;
            uint8_t* at = s.OutAt(RawData_);
            s.zs.next_out = at;
            s.zs.avail_out = uInt(s.OutRoom());
            const size_t before = s.produced;
            const int rc = inflate(&s.zs, Z_NO_FLUSH);
            const size_t got = size_t(s.zs.next_out - at);
            s.produced += got;
            if (s.direct) StreamRows(got, true);
            else StreamAdvance(s.produced, true);
            if (rc == Z_STREAM_END) {
                s.ended = true;
                break;
            }
            if (rc != Z_OK || s.produced == before) break;
        }
    }
    const uint32_t stored = uint32_t(s.trailer[0]) << 24 | uint32_t(s.trailer[1]) << 16 |
                            uint32_t(s.trailer[2]) << 8 | s.trailer[3];
    const bool ok = !s.failed && s.ended && s.trailerHave == 4 && stored == s.adler && s.produced > 0;
    // What the stream did not fill is zero and is unfiltered as such.
    if (ok && !s.direct) StreamAdvance(s.cap, false);
    while (ok && s.direct && s.rowsDone < s.rows) {
        std::memset(s.win.data() + s.winFill, 0, s.r - s.winFill);
        StreamRows(s.r - s.winFill, false);
    }
    return ok;
}
