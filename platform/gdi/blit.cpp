// Block transfers (BitBlt, StretchBlt, PatBlt, TransparentBlt) and DIB bit access.
//
// Every transfer runs row span by row span: the source is fetched and converted into the
// destination's raw format, the pattern is resolved for the span, and one raster-operation
// routine (chosen once per call from a table of 256 compiled ones) combines them with the
// destination. Raster operations act on raw values, so on all 32 bits of 32-bit pixels.
#include "platform/gdi/gdi_internal.h"
#include "platform/basic/image_limits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {

namespace {

// ---- raster operations --------------------------------------------------------------------

using RopRow = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* p, int n);

// Bit k of the operation index is the result for pattern bit (k >> 2), source bit (k >> 1) & 1
// and destination bit k & 1; the result is the OR of the minterms the index sets. The named
// operations are spelled out so that they compile into the plain loops they are.
template <unsigned I>
inline uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d) {
    if constexpr (I == 0x00) return 0;
    else if constexpr (I == 0xFF) return 0xFFFFFFFFu;
    else if constexpr (I == 0xCC) return s;
    else if constexpr (I == 0xF0) return p;
    else if constexpr (I == 0x55) return ~d;
    else if constexpr (I == 0x33) return ~s;
    else if constexpr (I == 0x88) return s & d;
    else if constexpr (I == 0xEE) return s | d;
    else if constexpr (I == 0x66) return s ^ d;
    else if constexpr (I == 0x44) return s & ~d;
    else if constexpr (I == 0x11) return ~(s | d);
    else if constexpr (I == 0xC0) return p & s;
    else if constexpr (I == 0xBB) return ~s | d;
    else if constexpr (I == 0xFB) return p | ~s | d;
    else if constexpr (I == 0x5A) return p ^ d;
    else if constexpr (I == 0xAA) return d;
    else {
        uint32_t r = 0;
        if constexpr ((I & 0x01u) != 0) r |= ~p & ~s & ~d;
        if constexpr ((I & 0x02u) != 0) r |= ~p & ~s & d;
        if constexpr ((I & 0x04u) != 0) r |= ~p & s & ~d;
        if constexpr ((I & 0x08u) != 0) r |= ~p & s & d;
        if constexpr ((I & 0x10u) != 0) r |= p & ~s & ~d;
        if constexpr ((I & 0x20u) != 0) r |= p & ~s & d;
        if constexpr ((I & 0x40u) != 0) r |= p & s & ~d;
        if constexpr ((I & 0x80u) != 0) r |= p & s & d;
        return r;
    }
}

template <unsigned I>
void RopRowT(uint32_t* d, const uint32_t* s, const uint32_t* p, int n) {
    for (int i = 0; i < n; ++i) d[i] = Rop3<I>(p[i], s[i], d[i]);
}

template <size_t... I>
constexpr std::array<RopRow, 256> MakeRopTable(std::index_sequence<I...>) {
    return {{&RopRowT<unsigned(I)>...}};
}
constexpr std::array<RopRow, 256> kRopRows = MakeRopTable(std::make_index_sequence<256>{});

constexpr bool UsesSource(unsigned i) { return (((i >> 2) ^ i) & 0x33u) != 0; }
constexpr bool UsesPattern(unsigned i) { return (((i >> 4) ^ i) & 0x0Fu) != 0; }

// ---- colours ------------------------------------------------------------------------------

// Internally a colour is 0x00RRGGBB, the layout of a 32-bit pixel.
inline uint32_t RefToRgb(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF RgbToRef(uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
inline uint32_t QuadRgb(const RGBQUAD& q) {
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// 24-bit pixels and 32-bit pixels with the standard masks hold colours as they are.
bool PlainRgb(const Bitmap& b) {
    return b.bpp == 24 || (b.bpp == 32 && b.masks[0] == 0xFF0000 && b.masks[1] == 0xFF00 &&
                           b.masks[2] == 0xFF);
}
bool Plain32(const Bitmap& b) { return b.bpp == 32 && PlainRgb(b); }

bool SameFormat(const Bitmap& a, const Bitmap& b) {
    if (a.bpp != b.bpp || a.monoDDB != b.monoDDB) return false;
    if (a.bpp <= 8) {
        if (a.monoDDB) return true;
        if (a.colors.size() != b.colors.size()) return false;
        for (size_t i = 0; i < a.colors.size(); ++i)
            if (QuadRgb(a.colors[i]) != QuadRgb(b.colors[i])) return false;
        return true;
    }
    return a.bpp == 24 || (a.masks[0] == b.masks[0] && a.masks[1] == b.masks[1] && a.masks[2] == b.masks[2]);
}

// The colours a transfer needs from the contexts involved. Transfers between contexts use the
// monochrome rules; transfers from or to plain DIB memory do not (a monochrome bitmap then
// reads as black and white).
struct ColorRules {
    bool mono = false;
    COLORREF dstText = 0, dstBack = 0xFFFFFF, srcBack = 0xFFFFFF;
};

// Converts source raw values into destination raw values.
class Converter {
public:
    void Init(const Bitmap& src, const Bitmap& dst, const ColorRules& rules) {
        src_ = &src;
        dst_ = &dst;
        identity_ = SameFormat(src, dst);
        dstMono_ = rules.mono && dst.monoDDB && !src.monoDDB;
        if (src.bpp <= 8) {
            srcRgb_.resize(size_t(1) << src.bpp);
            bool monoSrc = rules.mono && src.monoDDB && !dst.monoDDB;
            for (size_t i = 0; i < srcRgb_.size(); ++i) {
                if (monoSrc) srcRgb_[i] = RefToRgb(i ? rules.dstBack : rules.dstText);
                else srcRgb_[i] = i < src.colors.size() ? QuadRgb(src.colors[i]) : 0;
            }
        }
        if (dstMono_) srcBack_ = SrcRgb(ColorToRaw(src, rules.srcBack));
        if (identity_) return;
        if (src.bpp <= 8) {
            table_.resize(srcRgb_.size());
            for (size_t i = 0; i < table_.size(); ++i) table_[i] = DstRaw(srcRgb_[i]);
        }
    }

    bool Identity() const { return identity_; }

    // The colour of a source raw value.
    uint32_t SrcRgb(uint32_t v) const {
        if (src_->bpp <= 8) return v < srcRgb_.size() ? srcRgb_[v] : 0;
        if (PlainRgb(*src_)) return v & 0xFFFFFFu;
        return RefToRgb(RawToColor(*src_, v));
    }
    // A colour as a destination raw value (the fourth byte 0).
    uint32_t DstRaw(uint32_t rgb) {
        if (dstMono_) return rgb == srcBack_ ? 1u : 0u;
        if (PlainRgb(*dst_)) return rgb;
        if (cacheKey_.empty()) {
            cacheKey_.assign(kCache, 0xFFFFFFFFu);
            cacheVal_.assign(kCache, 0);
        }
        size_t h = size_t((rgb * 2654435761u) >> 20) & (kCache - 1);
        if (cacheKey_[h] == rgb) return cacheVal_[h];
        uint32_t raw = ColorToRaw(*dst_, RgbToRef(rgb));
        cacheKey_[h] = rgb;
        cacheVal_[h] = raw;
        return raw;
    }

    void Apply(uint32_t* v, int n) {
        if (identity_) return;
        if (!table_.empty()) {
            const size_t size = table_.size();
            for (int i = 0; i < n; ++i) v[i] = v[i] < size ? table_[v[i]] : 0;
            return;
        }
        if (PlainRgb(*src_) && PlainRgb(*dst_) && !dstMono_) {
            for (int i = 0; i < n; ++i) v[i] &= 0xFFFFFFu;
            return;
        }
        for (int i = 0; i < n; ++i) v[i] = DstRaw(SrcRgb(v[i]));
    }

private:
    static constexpr size_t kCache = 4096;
    const Bitmap* src_ = nullptr;
    const Bitmap* dst_ = nullptr;
    bool identity_ = true;
    bool dstMono_ = false;
    uint32_t srcBack_ = 0;
    std::vector<uint32_t> srcRgb_;  // indexed sources: colour of each index
    std::vector<uint32_t> table_;  // indexed sources: destination raw of each index
    std::vector<uint32_t> cacheKey_, cacheVal_;
};

// ---- rows ---------------------------------------------------------------------------------

void UnpackRow(const Bitmap& b, int y, int x0, int n, uint32_t* out) {
    const uint8_t* row = b.Row(y);
    switch (b.bpp) {
    case 32: std::memcpy(out, row + size_t(x0) * 4, size_t(n) * 4); break;
    case 24:
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = row + size_t(x0 + i) * 3;
            out[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
        break;
    case 16:
        for (int i = 0; i < n; ++i) {
            uint16_t v;
            std::memcpy(&v, row + size_t(x0 + i) * 2, 2);
            out[i] = v;
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i) out[i] = row[x0 + i];
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            out[i] = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
        }
        break;
    case 1:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        }
        break;
    default: std::fill(out, out + n, 0u); break;
    }
}

void FetchMapped(const Bitmap& b, int y, const int* xs, int n, uint32_t* out) {
    const uint8_t* row = b.Row(y);
    switch (b.bpp) {
    case 32:
        for (int i = 0; i < n; ++i) std::memcpy(&out[i], row + size_t(xs[i]) * 4, 4);
        break;
    case 24:
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = row + size_t(xs[i]) * 3;
            out[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
        break;
    case 16:
        for (int i = 0; i < n; ++i) {
            uint16_t v;
            std::memcpy(&v, row + size_t(xs[i]) * 2, 2);
            out[i] = v;
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i) out[i] = row[xs[i]];
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            int x = xs[i];
            out[i] = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
        }
        break;
    case 1:
        for (int i = 0; i < n; ++i) {
            int x = xs[i];
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        }
        break;
    default: std::fill(out, out + n, 0u); break;
    }
}

void PackRow(Bitmap& b, int y, int x0, int n, const uint32_t* in) {
    uint8_t* row = b.Row(y);
    switch (b.bpp) {
    case 32: std::memcpy(row + size_t(x0) * 4, in, size_t(n) * 4); break;
    case 24:
        for (int i = 0; i < n; ++i) {
            uint8_t* p = row + size_t(x0 + i) * 3;
            p[0] = uint8_t(in[i]);
            p[1] = uint8_t(in[i] >> 8);
            p[2] = uint8_t(in[i] >> 16);
        }
        break;
    case 16:
        for (int i = 0; i < n; ++i) {
            uint16_t v = uint16_t(in[i]);
            std::memcpy(row + size_t(x0 + i) * 2, &v, 2);
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i) row[x0 + i] = uint8_t(in[i]);
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            uint8_t& byte = row[x >> 1];
            uint8_t v = uint8_t(in[i] & 0x0F);
            byte = (x & 1) ? uint8_t((byte & 0xF0) | v) : uint8_t((byte & 0x0F) | (v << 4));
        }
        break;
    case 1:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (in[i] & 1u) row[x >> 3] |= bit;
            else row[x >> 3] &= uint8_t(~bit);
        }
        break;
    default: break;
    }
}

// The parts of device row y inside [l, r) and the clip region, left to right.
void RowSpans(const Region* clip, int y, int l, int r, std::vector<std::pair<int, int>>& out) {
    out.clear();
    if (!clip) {
        if (l < r) out.emplace_back(l, r);
        return;
    }
    const auto& rects = clip->rects;
    auto it = std::lower_bound(rects.begin(), rects.end(), y,
                               [](const RECT& rc, int yy) { return rc.bottom <= yy; });
    for (; it != rects.end() && it->top <= y; ++it) {
        if (it->bottom <= y) continue;
        int a = std::max(l, it->left), z = std::min(r, it->right);
        if (a < z) out.emplace_back(a, z);
    }
}


// ---- the transfer engine ------------------------------------------------------------------

class Transfer {
public:
    // src may be nullptr when the operation does not read a source. Returns false when the
    // pattern the operation needs is empty (a null brush): nothing is drawn then.
    bool Init(Bitmap& dst, const Region* clip, const DeviceContext* dstDc, const Bitmap* src,
              unsigned ropIndex, const ColorRules& rules) {
        dst_ = &dst;
        clip_ = clip;
        src_ = src;
        rop_ = ropIndex & 0xFFu;
        op_ = kRopRows[rop_];
        useSrc_ = UsesSource(rop_) && src;
        usePat_ = UsesPattern(rop_);
        if (usePat_) {
            if (!dstDc) return false;
            pat_ = FillSource::FromBrush(*dstDc, dstDc->s.brush);
            if (pat_.Empty()) return false;
        }
        if (useSrc_) conv_.Init(*src, dst, rules);
        size_t w = size_t(dst.width);
        sbuf_.assign(w, 0);
        dbuf_.resize(w);
        keep_.resize(w);
        hole_.resize(w);
        orig_.resize(w);
        if (usePat_) pbuf_.assign(w, pat_.IsSolid() ? pat_.SolidRaw() : 0);
        else pbuf_.assign(w, 0);
        inPlace_ = dst.bpp == 32 && (reinterpret_cast<uintptr_t>(dst.bits) & 3u) == 0 &&
                   (dst.stride & 3) == 0;
        return true;
    }

    void SetKey(uint32_t rgb) {
        haveKey_ = true;
        key_ = rgb;
    }

    Converter& Conv() { return conv_; }
    bool UseSrc() const { return useSrc_; }
    const Region* Clip() const { return clip_; }
    Bitmap& Dst() { return *dst_; }

    // Destination row y, columns [x0, x1); source row sy from column sx0 on, or at the
    // columns xmap[0 .. x1 - x0) when xmap is given.
    void Span(int y, int x0, int x1, int sy, int sx0, const int* xmap) {
        const int n = x1 - x0;
        if (n <= 0) return;
        if (!useSrc_) {
            Apply(y, x0, n, sbuf_.data(), false);
            return;
        }
        const bool same = src_ == dst_;
        if (!xmap && conv_.Identity() && !haveKey_ && rop_ == 0xCC && dst_->bpp >= 8) {
            // Same format copy: bytes as they are (memmove: the source may be this bitmap).
            const size_t bpp = size_t(dst_->bpp / 8);
            std::memmove(dst_->Row(y) + size_t(x0) * bpp, src_->Row(sy) + size_t(sx0) * bpp,
                         size_t(n) * bpp);
            return;
        }
        if (xmap && conv_.Identity() && !haveKey_ && rop_ == 0xCC && inPlace_ && !same) {
            // Nearest-neighbour copy between 32-bit bitmaps: gather straight into the row.
            uint32_t* d = reinterpret_cast<uint32_t*>(dst_->Row(y)) + x0;
            const uint8_t* row = src_->Row(sy);
            for (int i = 0; i < n; ++i) std::memcpy(&d[i], row + size_t(xmap[i]) * 4, 4);
            return;
        }
        const uint32_t* s;
        if (!xmap && conv_.Identity() && !haveKey_ && !same && src_->bpp == 32 &&
            (reinterpret_cast<uintptr_t>(src_->Row(sy)) & 3u) == 0) {
            s = reinterpret_cast<const uint32_t*>(src_->Row(sy)) + sx0;
        } else {
            uint32_t* buf = sbuf_.data();
            if (xmap) FetchMapped(*src_, sy, xmap, n, buf);
            else UnpackRow(*src_, sy, sx0, n, buf);
            bool skips = false;
            if (haveKey_) {
                for (int i = 0; i < n; ++i) {
                    keep_[size_t(i)] = conv_.SrcRgb(buf[i]) == key_;
                    skips |= keep_[size_t(i)] != 0;
                }
            }
            conv_.Apply(buf, n);
            Apply(y, x0, n, buf, skips);
            return;
        }
        Apply(y, x0, n, s, false);
    }

    // Combines n converted source values with the pattern and destination row y from x0.
    // keep_[i] set (when `skips`) leaves destination pixel i alone.
    void Apply(int y, int x0, int n, const uint32_t* s, bool skips) {
        const uint32_t* p = pbuf_.data();
        bool holes = false;
        if (usePat_ && !pat_.IsSolid()) {
            for (int i = 0; i < n; ++i) {
                uint32_t v = 0;
                // The back of a hatch in transparent mode is left alone.
                bool on = pat_.At(x0 + i, y, v);
                hole_[size_t(i)] = !on;
                holes |= !on;
                pbuf_[size_t(i)] = v;
            }
        }
        uint32_t* d;
        if (inPlace_) {
            d = reinterpret_cast<uint32_t*>(dst_->Row(y)) + x0;
        } else {
            d = dbuf_.data();
            UnpackRow(*dst_, y, x0, n, d);
        }
        if (skips || holes) std::copy(d, d + n, orig_.begin());
        op_(d, s, p, n);
        if (skips || holes)
            for (int i = 0; i < n; ++i)
                if ((skips && keep_[size_t(i)]) || (holes && hole_[size_t(i)])) d[i] = orig_[size_t(i)];
        if (!inPlace_) PackRow(*dst_, y, x0, n, d);  // packing keeps the bits of the depth
    }

    std::vector<uint32_t>& Scratch() { return sbuf_; }

private:
    Bitmap* dst_ = nullptr;
    const Region* clip_ = nullptr;
    const Bitmap* src_ = nullptr;
    unsigned rop_ = 0xCC;
    RopRow op_ = nullptr;
    bool useSrc_ = false, usePat_ = false, inPlace_ = false, haveKey_ = false;
    uint32_t key_ = 0;
    FillSource pat_;
    Converter conv_;
    std::vector<uint32_t> sbuf_, pbuf_, dbuf_, orig_;
    std::vector<uint8_t> keep_, hole_;
};

// Narrows an area (left, top, right, bottom) to a rectangle.
inline void ClampToBox(const RECT& box, int64_t& l, int64_t& tp, int64_t& r, int64_t& b) {
    l = std::max<int64_t>(l, box.left);
    r = std::min<int64_t>(r, box.right);
    tp = std::max<int64_t>(tp, box.top);
    b = std::min<int64_t>(b, box.bottom);
}

// Unscaled transfer of the device rectangle (dx, dy, w, h) from (sx, sy). Destination pixels
// whose source lies outside the source bitmap are left alone.
void BlitRect(Transfer& t, int dx, int dy, int w, int h, const Bitmap* src, int sx, int sy) {
    Bitmap& dst = t.Dst();
    int64_t l = std::max<int64_t>(dx, 0), r = std::min<int64_t>(int64_t(dx) + w, dst.width);
    int64_t tp = std::max<int64_t>(dy, 0), b = std::min<int64_t>(int64_t(dy) + h, dst.height);
    const int64_t offX = int64_t(sx) - dx, offY = int64_t(sy) - dy;
    if (t.UseSrc()) {
        l = std::max<int64_t>(l, -offX);
        r = std::min<int64_t>(r, src->width - offX);
        tp = std::max<int64_t>(tp, -offY);
        b = std::min<int64_t>(b, src->height - offY);
    }
    if (const Region* clip = t.Clip()) ClampToBox(clip->box, l, tp, r, b);
    if (l >= r || tp >= b) return;
    // Within one bitmap, walk away from the area still to be read.
    const bool same = t.UseSrc() && src == &dst;
    const bool upward = same && offY < 0;
    const bool leftward = same && offY == 0 && offX < 0;
    std::vector<std::pair<int, int>> spans;
    for (int64_t k = tp; k < b; ++k) {
        int y = int(upward ? b - 1 - (k - tp) : k);
        RowSpans(t.Clip(), y, int(l), int(r), spans);
        if (leftward) std::reverse(spans.begin(), spans.end());
        for (auto [a, z] : spans) t.Span(y, a, z, int(y + offY), int(a + offX), nullptr);
    }
}

struct Extent {
    int64_t lo = 0, len = 0;  // the covered pixels lo .. lo + len - 1
    bool neg = false;
};
Extent MakeExtent(int pos, int size) {
    Extent e;
    e.neg = size < 0;
    e.len = e.neg ? -int64_t(size) : int64_t(size);
    // A negative extent runs leftward (upward) from its origin, which it includes: the usual
    // mirror is StretchBlt(dc, w - 1, 0, -w, h, ...).
    e.lo = e.neg ? int64_t(pos) + size + 1 : pos;
    return e;
}

// Source index (relative to the source extent) of destination index k (relative to the
// destination extent): the pixel under the centre of k, in exact integer arithmetic.
inline int64_t CentreIndex(int64_t k, int64_t dlen, int64_t slen) {
    return ((2 * k + 1) * slen) / (2 * dlen);
}

// Source taps of each destination index of one axis for HALFTONE: area weights when the
// axis shrinks or keeps its size, linear interpolation between the two nearest source
// centres when it grows. Weights of one destination pixel add up to kWeightOne.
constexpr uint32_t kWeightOne = 1u << 14;
struct Taps {
    std::vector<int> first, count, index;
    std::vector<uint32_t> weight;
    int minIndex = std::numeric_limits<int>::max(), maxIndex = std::numeric_limits<int>::min();
};

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void BuildTaps(Taps& t, int64_t firstI, int cnt, bool mirror, int64_t dlen, int64_t slen,
               int64_t slo, int srcLimit) {
    t.first.resize(size_t(cnt));
    t.count.resize(size_t(cnt));
    auto add = [&](int64_t j, uint32_t w) {
        int idx = int(std::clamp<int64_t>(slo + std::clamp<int64_t>(j, 0, slen - 1), 0, srcLimit - 1));
        t.index.push_back(idx);
        t.weight.push_back(w);
        t.minIndex = std::min(t.minIndex, idx);
        t.maxIndex = std::max(t.maxIndex, idx);
    };
    for (int c = 0; c < cnt; ++c) {
        int64_t i = firstI + c;
        int64_t k = mirror ? dlen - 1 - i : i;
        t.first[size_t(c)] = int(t.index.size());
        if (dlen <= slen) {
            // Destination k covers [k * slen, (k + 1) * slen) in units of 1 / dlen source pixels.
            int64_t a = k * slen, z = (k + 1) * slen;
            int64_t j0 = a / dlen, j1 = (z + dlen - 1) / dlen;
            uint32_t sum = 0;
            size_t bestAt = t.index.size();
            int64_t best = -1;
            for (int64_t j = j0; j < j1; ++j) {
                int64_t ov = std::min((j + 1) * dlen, z) - std::max(j * dlen, a);
                uint32_t w = uint32_t((ov * kWeightOne) / slen);
                if (ov > best) { best = ov; bestAt = t.index.size(); }
                add(j, w);
                sum += w;
            }
            t.weight[bestAt] += kWeightOne - sum;
        } else {
            // Centre of k in source pixels, minus one half, times 2 * dlen.
            int64_t num = (2 * k + 1) * slen - dlen;
            int64_t j0 = FloorDiv(num, 2 * dlen);
            int64_t frac = num - j0 * 2 * dlen;
            uint32_t w1 = uint32_t((frac * kWeightOne + dlen) / (2 * dlen));
            add(j0, kWeightOne - w1);
            add(j0 + 1, w1);
        }
        t.count[size_t(c)] = int(t.index.size()) - t.first[size_t(c)];
    }
}

// The colour of a source pixel as a 32-bit value: 32-bit sources keep their fourth byte.
void SourceArgbRow(Converter& conv, const Bitmap& src, int y, int x0, int n, uint32_t* out) {
    UnpackRow(src, y, x0, n, out);
    if (Plain32(src)) return;
    for (int i = 0; i < n; ++i) out[i] = conv.SrcRgb(out[i]);
}

// Each byte of a run of source pixels times the weight (at most kWeightOne), added to its
// channel's sum: acc holds four sums a pixel in the pixel's byte order (blue, green, red, fourth
// byte). Four pixels a step where SSE2 is there: the bytes widened to 32-bit lanes and multiplied
// by pmaddwd, each lane a byte and a zero word times the weight and a zero word, exact.
static_assert(std::endian::native == std::endian::little, "a pixel's bytes are blue, green, red, fourth");
void AccumulateRow(uint32_t* __restrict acc, const uint8_t* __restrict bytes, int pixels, uint32_t w) {
    int c = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi32(int(w));
    for (; c + 4 <= pixels; c += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size_t(c) * 4));
        const __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        const __m128i lanes[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                                  _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
        __m128i* a = reinterpret_cast<__m128i*>(acc + size_t(c) * 4);
        for (int k = 0; k < 4; ++k)
            _mm_storeu_si128(a + k, _mm_add_epi32(_mm_loadu_si128(a + k), _mm_madd_epi16(lanes[k], weight)));
    }
#endif
    for (; c < pixels; ++c) {
        uint32_t* a4 = acc + size_t(c) * 4;
        const uint8_t* b4 = bytes + size_t(c) * 4;
        for (int k = 0; k < 4; ++k) a4[k] += uint32_t(b4[k]) * w;
    }
}

// Scaled transfer. The destination extent (dx, dw) and source extent (sx, sw) may be
// negative: opposite signs mirror that axis.
void StretchRect(Transfer& t, int dx, int dy, int dw, int dh, const Bitmap* src, int sx, int sy,
                 int sw, int sh, bool halftone) {
    Bitmap& dst = t.Dst();
    Extent ex = MakeExtent(dx, dw), ey = MakeExtent(dy, dh);
    if (!t.UseSrc()) {
        BlitRect(t, ClampInt(ex.lo), ClampInt(ey.lo), ClampInt(ex.len), ClampInt(ey.len), nullptr, 0, 0);
        return;
    }
    Extent sxe = MakeExtent(sx, sw), sye = MakeExtent(sy, sh);
    const bool mirrorX = ex.neg != sxe.neg, mirrorY = ey.neg != sye.neg;
    int64_t l = std::max<int64_t>(ex.lo, 0), r = std::min<int64_t>(ex.lo + ex.len, dst.width);
    int64_t tp = std::max<int64_t>(ey.lo, 0), b = std::min<int64_t>(ey.lo + ey.len, dst.height);
    if (const Region* clip = t.Clip()) ClampToBox(clip->box, l, tp, r, b);
    if (l >= r || tp >= b) return;
    const int cols = int(r - l), rows = int(b - tp);

    // Nearest source column and row of each destination column and row in the clipped area.
    std::vector<int> xmap(static_cast<size_t>(cols)), ymap(static_cast<size_t>(rows));
    auto mapAxis = [](std::vector<int>& map, int64_t start, const Extent& d, const Extent& s, bool mirror) {
        for (size_t c = 0; c < map.size(); ++c) {
            int64_t i = start + int64_t(c) - d.lo;
            int64_t k = mirror ? d.len - 1 - i : i;
            map[c] = ClampInt(s.lo + CentreIndex(k, d.len, s.len));
        }
    };
    mapAxis(xmap, l, ex, sxe, mirrorX);
    mapAxis(ymap, tp, ey, sye, mirrorY);
    // The mapping is monotonic, so the columns with a source inside the bitmap are one run.
    int vx0 = cols, vx1 = 0;
    for (int c = 0; c < cols; ++c)
        if (xmap[size_t(c)] >= 0 && xmap[size_t(c)] < src->width) { vx0 = std::min(vx0, c); vx1 = c + 1; }
    if (vx0 >= vx1) return;

    Taps tx, ty;
    // Area averaging over a source many times the destination is not worth it: such sources
    // take the nearest pixel.
    halftone = halftone && sxe.len <= (int64_t(1) << 24) && sye.len <= (int64_t(1) << 24);
    if (halftone) {
        BuildTaps(tx, l - ex.lo, cols, mirrorX, ex.len, sxe.len, sxe.lo, src->width);
        BuildTaps(ty, tp - ey.lo, rows, mirrorY, ey.len, sye.len, sye.lo, src->height);
    }
    std::vector<uint32_t> acc, argb, out;
    if (halftone) {
        int span = tx.maxIndex - tx.minIndex + 1;
        acc.resize(size_t(span) * 4);
        argb.resize(size_t(span));
        out.resize(size_t(cols));
    }
    const bool plainDst = Plain32(dst);
    Converter& conv = t.Conv();

    std::vector<std::pair<int, int>> spans;
    for (int rIdx = 0; rIdx < rows; ++rIdx) {
        int sy0 = ymap[size_t(rIdx)];
        if (sy0 < 0 || sy0 >= src->height) continue;
        int y = int(tp) + rIdx;
        RowSpans(t.Clip(), y, int(l) + vx0, int(l) + vx1, spans);
        if (spans.empty()) continue;
        if (!halftone) {
            for (auto [a, z] : spans) t.Span(y, a, z, sy0, 0, &xmap[size_t(a - l)]);
            continue;
        }
        // Vertical pass over the source columns the row needs.
        std::fill(acc.begin(), acc.end(), 0u);
        const int span = tx.maxIndex - tx.minIndex + 1;
        for (int k = 0; k < ty.count[size_t(rIdx)]; ++k) {
            size_t ti = size_t(ty.first[size_t(rIdx)] + k);
            uint32_t w = ty.weight[ti];
            if (!w) continue;
            // A plain 32-bit source row is read where it lies; others are unpacked first.
            const uint8_t* bytes;
            if (Plain32(*src)) {
                bytes = src->Row(ty.index[ti]) + size_t(tx.minIndex) * 4;
            } else {
                SourceArgbRow(conv, *src, ty.index[ti], tx.minIndex, span, argb.data());
                bytes = reinterpret_cast<const uint8_t*>(argb.data());
            }
            AccumulateRow(acc.data(), bytes, span, w);
        }
        for (auto [a, z] : spans) {
            int n = z - a;
            for (int i = 0; i < n; ++i) {
                size_t c = size_t(a - l + i);
                uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                for (int k = 0; k < tx.count[c]; ++k) {
                    size_t ti = size_t(tx.first[c] + k);
                    const uint32_t* a4 = &acc[size_t(tx.index[ti] - tx.minIndex) * 4];
                    uint64_t w = tx.weight[ti];
                    s0 += a4[0] * w;
                    s1 += a4[1] * w;
                    s2 += a4[2] * w;
                    s3 += a4[3] * w;
                }
                constexpr uint64_t half = uint64_t(1) << 27;
                uint32_t v = uint32_t((s0 + half) >> 28) | (uint32_t((s1 + half) >> 28) << 8) |
                             (uint32_t((s2 + half) >> 28) << 16) | (uint32_t((s3 + half) >> 28) << 24);
                out[size_t(i)] = plainDst && Plain32(*src) ? v : conv.DstRaw(v & 0xFFFFFFu);
            }
            t.Apply(y, a, n, out.data(), false);
        }
    }
}

}  // namespace

void StretchReach(int dlen, int slen, int a, int b, int& first, int& last) {
    first = last = 0;
    a = std::max(a, 0);
    b = std::min(b, slen);
    if (dlen <= 0 || slen <= 0 || a >= b) return;
    // Destination k takes in HALFTONE the source pixels BuildTaps gives it: shrinking, those under
    // [k slen / dlen, (k + 1) slen / dlen); growing, the two beside its centre. The one under its
    // centre, which COLORONCOLOR takes, is among them. The pixels reached are one run.
    int lo = dlen, hi = 0;
    for (int64_t k = 0; k < dlen; ++k) {
        int64_t j0, j1;  // the taps j0 .. j1
        if (dlen <= slen) {
            j0 = k * slen / dlen;
            j1 = ((k + 1) * slen + dlen - 1) / dlen - 1;
        } else {
            j0 = FloorDiv((2 * k + 1) * slen - dlen, 2 * int64_t(dlen));
            j1 = j0 + 1;
        }
        j0 = std::clamp<int64_t>(j0, 0, slen - 1);
        j1 = std::clamp<int64_t>(j1, 0, slen - 1);
        if (j1 >= a && j0 < b) {
            lo = std::min(lo, int(k));
            hi = int(k) + 1;
        }
    }
    if (lo < hi) {
        first = lo;
        last = hi;
    }
}

namespace {

// A copy of a bitmap, for stretching a bitmap onto itself.
struct OwnedBitmap {
    Bitmap* b = nullptr;
    ~OwnedBitmap() { delete b; }
};
bool CopyBitmap(const Bitmap& from, OwnedBitmap& to) {
    to.b = NewBitmap(from.width, from.height, from.bpp, from.topDown, from.section);
    if (!to.b) return false;
    std::memcpy(to.b->bits, from.bits, size_t(from.SizeBytes()));
    to.b->colors = from.colors;
    to.b->monoDDB = from.monoDDB;
    std::copy(from.masks, from.masks + 3, to.b->masks);
    return true;
}

ColorRules DcRules(const DeviceContext* dst, const DeviceContext* src) {
    ColorRules r;
    r.mono = src != nullptr;
    if (dst) {
        r.dstText = dst->s.textColor;
        r.dstBack = dst->s.bkColor;
    }
    if (src) r.srcBack = src->s.bkColor;
    return r;
}

// ---- DIB memory ---------------------------------------------------------------------------

// A bitmap header over caller memory (not owned).
struct DibView {
    Bitmap b;
    DibView() = default;
    DibView(const DibView&) = delete;
    DibView& operator=(const DibView&) = delete;
    ~DibView() { b.bits = nullptr; }
};

struct DibFormat {
    int width = 0, height = 0, bpp = 0;
    bool topDown = false;
    int64_t stride = 0;
    uint32_t masks[3] = {0, 0, 0};
    int colors = 0;  // colour table entries given
};

bool ReadFormat(const BITMAPINFO* bmi, DibFormat& f) {
    if (!bmi) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<int32_t>::min())
        return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    f.width = h.biWidth;
    f.topDown = h.biHeight < 0;
    f.height = f.topDown ? -h.biHeight : h.biHeight;
    f.bpp = bpp;
    f.stride = basic::DibRowBytes(f.width, bpp);
    if (f.stride > kMaxBitmapBytes || f.stride * f.height > kMaxBitmapBytes) return false;
    if (bpp <= 8) {
        if (h.biClrUsed > (1u << bpp)) return false;
        f.colors = h.biClrUsed ? int(h.biClrUsed) : 1 << bpp;
    }
    if (bpp == 16) { f.masks[0] = 0x7C00; f.masks[1] = 0x03E0; f.masks[2] = 0x001F; }
    if (bpp == 32) { f.masks[0] = 0xFF0000; f.masks[1] = 0xFF00; f.masks[2] = 0xFF; }
    if (h.biCompression == BI_BITFIELDS) {
        uint32_t m[3];
        std::memcpy(m, bmi->bmiColors, sizeof m);
        if (!m[0] || !m[1] || !m[2]) return false;
        std::copy(m, m + 3, f.masks);
    }
    return true;
}

// A view of `rows` memory rows starting at `mem` in the DIB's own row order.
void MakeView(DibView& v, const DibFormat& f, const BITMAPINFO* bmi, int rows, void* mem) {
    Bitmap& b = v.b;
    b.width = f.width;
    b.height = rows;
    b.bpp = f.bpp;
    b.topDown = f.topDown;
    b.section = true;
    b.stride = int(f.stride);
    b.bits = static_cast<uint8_t*>(mem);
    std::copy(f.masks, f.masks + 3, b.masks);
    if (f.bpp <= 8) {
        b.colors.assign(size_t(1) << f.bpp, RGBQUAD{});
        for (int i = 0; i < f.colors; ++i) {
            b.colors[size_t(i)] = bmi->bmiColors[i];
            b.colors[size_t(i)].rgbReserved = 0;
        }
    }
}

// The table GetDIBits hands out for an indexed depth other than the bitmap's own.
void StandardTable(int bpp, RGBQUAD* out) {
    auto q = [](int r, int g, int b) { return RGBQUAD{uint8_t(b), uint8_t(g), uint8_t(r), 0}; };
    static const RGBQUAD vga[16] = {
        q(0, 0, 0),       q(128, 0, 0),   q(0, 128, 0),   q(128, 128, 0),
        q(0, 0, 128),     q(128, 0, 128), q(0, 128, 128), q(192, 192, 192),
        q(128, 128, 128), q(255, 0, 0),   q(0, 255, 0),   q(255, 255, 0),
        q(0, 0, 255),     q(255, 0, 255), q(0, 255, 255), q(255, 255, 255)};
    if (bpp == 1) {
        out[0] = q(0, 0, 0);
        out[1] = q(255, 255, 255);
    } else if (bpp == 4) {
        std::copy(vga, vga + 16, out);
    } else if (bpp == 8) {
        // The 16 VGA colours, a 6 x 6 x 6 colour cube, then 24 greys.
        std::copy(vga, vga + 16, out);
        int n = 16;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) out[n++] = q(r * 51, g * 51, b * 51);
        for (int i = 0; i < 24; ++i) {
            int v = 8 + i * 10;
            out[n++] = q(v, v, v);
        }
    }
}

bool ValidBitmap(HBITMAP b) { return b && !b->deleted && b->bits; }

}  // namespace

// ---- public entry points ------------------------------------------------------------------

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, uint32_t rop) {
    if (!Drawable(hdc)) return 0;
    unsigned idx = (rop >> 16) & 0xFFu;
    if (UsesSource(idx)) return 0;
    Transfer t;
    if (!t.Init(*hdc->s.bitmap, hdc->s.clip.get(), hdc, nullptr, idx, ColorRules{})) return 1;
    Extent ex = MakeExtent(hdc->DevX(x), w), ey = MakeExtent(hdc->DevY(y), h);
    BlitRect(t, ClampInt(ex.lo), ClampInt(ey.lo), ClampInt(ex.len), ClampInt(ey.len), nullptr, 0, 0);
    return 1;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, uint32_t rop) {
    if (!Drawable(dst)) return 0;
    unsigned idx = (rop >> 16) & 0xFFu;
    bool useSrc = UsesSource(idx);
    if (useSrc && !Drawable(src)) return 0;
    if (w <= 0 || h <= 0) return 1;
    Transfer t;
    const Bitmap* sb = useSrc ? src->s.bitmap : nullptr;
    if (!t.Init(*dst->s.bitmap, dst->s.clip.get(), dst, sb, idx, DcRules(dst, useSrc ? src : nullptr)))
        return 1;
    int sx = useSrc ? src->DevX(xSrc) : 0, sy = useSrc ? src->DevY(ySrc) : 0;
    BlitRect(t, dst->DevX(x), dst->DevY(y), w, h, sb, sx, sy);
    return 1;
}

namespace {
BOOL StretchFromBitmap(HDC dst, int x, int y, int w, int h, const Bitmap* sb,
                       const DeviceContext* srcDc, int sx, int sy, int ws, int hs, unsigned idx,
                       bool halftone, bool haveKey, uint32_t key) {
    // Device coordinates from here on.
    OwnedBitmap copy;
    if (sb == dst->s.bitmap && (w != ws || h != hs || ws < 0 || hs < 0)) {
        if (!CopyBitmap(*sb, copy)) return 0;
        sb = copy.b;
    }
    Transfer t;
    if (!t.Init(*dst->s.bitmap, dst->s.clip.get(), dst, sb, idx, DcRules(dst, srcDc))) return 1;
    if (haveKey) t.SetKey(key);
    if (w == ws && h == hs && w > 0 && h > 0) BlitRect(t, x, y, w, h, sb, sx, sy);
    else StretchRect(t, x, y, w, h, sb, sx, sy, ws, hs, halftone);
    return 1;
}
}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, uint32_t rop) {
    if (!Drawable(dst)) return 0;
    unsigned idx = (rop >> 16) & 0xFFu;
    bool useSrc = UsesSource(idx);
    if (useSrc && !Drawable(src)) return 0;
    if (w == 0 || h == 0) return 1;
    if (useSrc && (wSrc == 0 || hSrc == 0)) return 1;
    const Bitmap* sb = useSrc ? src->s.bitmap : nullptr;
    int sx = useSrc ? src->DevX(xSrc) : 0, sy = useSrc ? src->DevY(ySrc) : 0;
    return StretchFromBitmap(dst, dst->DevX(x), dst->DevY(y), w, h, sb, useSrc ? src : nullptr, sx,
                             sy, wSrc, hSrc, idx, dst->s.stretchMode == HALFTONE, false, 0);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                    int hSrc, COLORREF transparent) {
    if (!Drawable(dst) || !Drawable(src)) return 0;
    if (w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return 0;
    return StretchFromBitmap(dst, dst->DevX(x), dst->DevY(y), w, h, src->s.bitmap, src,
                             src->DevX(xSrc), src->DevY(ySrc), wSrc, hSrc, 0xCC, false, true,
                             RefToRgb(transparent & 0xFFFFFF));
}

int GetDIBits(HDC hdc, HBITMAP bmp, unsigned start, unsigned lines, void* bits, BITMAPINFO* bmi,
              unsigned usage) {
    if (!hdc || !ValidBitmap(bmp) || !bmi || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < 40) return 0;
    if (h.biBitCount == 0) {
        if (bits) return 0;
        h.biWidth = bmp->width;
        h.biHeight = bmp->height;
        h.biPlanes = 1;
        h.biBitCount = uint16_t(bmp->bpp);
        h.biCompression = BI_RGB;
        if ((bmp->bpp == 16 || bmp->bpp == 32) && !PlainRgb(*bmp) &&
            !(bmp->bpp == 16 && bmp->masks[0] == 0x7C00 && bmp->masks[1] == 0x03E0 && bmp->masks[2] == 0x1F)) {
            h.biCompression = BI_BITFIELDS;
            std::memcpy(bmi->bmiColors, bmp->masks, sizeof bmp->masks);
        }
        h.biSizeImage = uint32_t(bmp->SizeBytes());
        h.biClrUsed = 0;
        return bmp->height;
    }
    DibFormat f;
    if (!ReadFormat(bmi, f)) return 0;
    if (f.bpp <= 8) {
        size_t n = size_t(1) << f.bpp;
        if (bmp->bpp == f.bpp && bmp->colors.size() == n) std::copy(bmp->colors.begin(), bmp->colors.end(), bmi->bmiColors);
        else StandardTable(f.bpp, bmi->bmiColors);
        f.colors = int(n);
        h.biClrUsed = 0;
    }
    h.biSizeImage = uint32_t(f.stride * f.height);
    if (!bits) return f.height;
    if (start >= unsigned(f.height)) return 0;
    int n = int(std::min<unsigned>(lines, unsigned(f.height) - start));
    if (n <= 0) return 0;
    DibView view;
    MakeView(view, f, bmi, n, bits);
    // View row 0 shows DIB display row `off`; the DIB's display rows are the bitmap's.
    int off = f.topDown ? int(start) : f.height - int(start) - n;
    Transfer t;
    t.Init(view.b, nullptr, nullptr, bmp, 0xCC, ColorRules{});
    BlitRect(t, 0, 0, f.width, n, bmp, 0, off);
    return n;
}

int SetDIBits(HDC, HBITMAP bmp, unsigned start, unsigned lines, const void* bits,
              const BITMAPINFO* bmi, unsigned usage) {
    if (!ValidBitmap(bmp) || !bits || usage != DIB_RGB_COLORS) return 0;
    DibFormat f;
    if (!ReadFormat(bmi, f)) return 0;
    if (start >= unsigned(f.height)) return 0;
    int n = int(std::min<unsigned>(lines, unsigned(f.height) - start));
    if (n <= 0) return 0;
    uint32_t sizeImage = bmi->bmiHeader.biSizeImage;
    if (sizeImage && int64_t(sizeImage) < f.stride * n) return 0;
    DibView view;
    MakeView(view, f, bmi, n, const_cast<void*>(bits));
    int off = f.topDown ? int(start) : f.height - int(start) - n;
    Transfer t;
    t.Init(*bmp, nullptr, nullptr, &view.b, 0xCC, ColorRules{});
    BlitRect(t, 0, off, f.width, n, &view.b, 0, 0);
    return n;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, unsigned w, unsigned h, int xSrc, int ySrc,
                      unsigned startScan, unsigned lines, const void* bits, const BITMAPINFO* bmi,
                      unsigned usage) {
    if (!Drawable(hdc) || !bits || usage != DIB_RGB_COLORS) return 0;
    DibFormat f;
    if (!ReadFormat(bmi, f)) return 0;
    if (startScan >= unsigned(f.height) || lines == 0) return 0;
    int n = int(std::min<unsigned>(lines, unsigned(f.height) - startScan));
    uint32_t sizeImage = bmi->bmiHeader.biSizeImage;
    if (sizeImage && int64_t(sizeImage) < f.stride * n) return 0;
    if (w == 0 || h == 0) return n;
    int cw = int(std::min<unsigned>(w, unsigned(std::numeric_limits<int>::max())));
    int ch = int(std::min<unsigned>(h, unsigned(std::numeric_limits<int>::max())));
    DibView view;
    MakeView(view, f, bmi, n, const_cast<void*>(bits));
    // A bottom-up DIB counts ySrc from its bottom row.
    int off = f.topDown ? int(startScan) : f.height - int(startScan) - n;
    int64_t top = f.topDown ? int64_t(ySrc) : int64_t(f.height) - ySrc - ch;
    Transfer t;
    t.Init(*hdc->s.bitmap, hdc->s.clip.get(), hdc, &view.b, 0xCC, DcRules(hdc, nullptr));
    BlitRect(t, hdc->DevX(xDest), hdc->DevY(yDest), cw, ch, &view.b, xSrc, ClampInt(top - off));
    return n;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                  int wSrc, int hSrc, const void* bits, const BITMAPINFO* bmi, unsigned usage,
                  uint32_t rop) {
    if (!Drawable(hdc) || usage != DIB_RGB_COLORS) return 0;
    unsigned idx = (rop >> 16) & 0xFFu;
    bool useSrc = UsesSource(idx);
    DibFormat f;
    if (useSrc) {
        if (!bits || !ReadFormat(bmi, f)) return 0;
        uint32_t sizeImage = bmi->bmiHeader.biSizeImage;
        if (sizeImage && int64_t(sizeImage) < f.stride * f.height) return 0;
    }
    if (wDest == 0 || hDest == 0 || (useSrc && (wSrc == 0 || hSrc == 0))) return 0;
    DibView view;
    const Bitmap* sb = nullptr;
    int sy = 0;
    if (useSrc) {
        MakeView(view, f, bmi, f.height, const_cast<void*>(bits));
        sb = &view.b;
        // A bottom-up DIB counts ySrc from its bottom row.
        sy = f.topDown ? ySrc : ClampInt(int64_t(f.height) - ySrc - hSrc);
    }
    StretchFromBitmap(hdc, hdc->DevX(xDest), hdc->DevY(yDest), wDest, hDest, sb, nullptr, xSrc,
                      sy, wSrc, hSrc, idx, hdc->s.stretchMode == HALFTONE, false, 0);
    return useSrc ? (hSrc < 0 ? -hSrc : hSrc) : (hDest < 0 ? -hDest : hDest);
}

}  // namespace gdi
