// Perspective, slant and bevel renderers: whole lines moved with stretch transfers, the bevel's
// border pixels shaded in memory through a table of each line's amount.
#include "effects/perspective_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"

namespace perspective_ops {

namespace {

constexpr uint32_t kPerspWhite = 0xFFFFFF;

int32_t RoundedLength(int64_t dx, int64_t dy) { return basic::CLng(std::sqrt(double(dx * dx + dy * dy))); }

bool ColumnsMove(int direction) { return direction == 0 || direction == 2; }

// Lines in the order the renderers walk them, with the distance along the guide line of each.
template <class F>
void ForEachLine(int direction, int32_t w, int32_t h, F&& f) {
    switch (direction) {
        case 1:
            for (int32_t y = h - 1; y >= 0; --y) f(y, h - 1 - y);
            break;
        case 3:
            for (int32_t y = 0; y < h; ++y) f(y, y);
            break;
        default:
            for (int32_t x = 0; x < w; ++x) f(x, x);
            break;
    }
}

uint32_t* PerspRow(clsDIB& d, int32_t y) {
    const bool topDown = d.DIBHeader().biHeight < 0;
    const int32_t row = topDown ? y : d.DIBHeight() - 1 - y;
    return reinterpret_cast<uint32_t*>(d.DIBBitsPtr() + size_t(row) * size_t(d.BytesPerScanline()));
}

// One channel plus the amount in single precision, halves to even, kept within 0..255.
uint32_t AddToChannel(uint32_t v, float amount) {
    const int32_t r = basic::CLng(double(float(v) + amount));
    return uint32_t(std::clamp(r, 0, 255));
}

// AddToChannel of one amount for every value a channel can hold.
using ChannelTable = std::array<uint8_t, 256>;
ChannelTable AmountTable(float amount) {
    ChannelTable t;
    for (uint32_t v = 0; v < 256; ++v) t[v] = uint8_t(AddToChannel(v, amount));
    return t;
}

// The amount added to the three colour channels; the fourth byte kept.
void AddAmount(uint32_t& px, const ChannelTable& t) {
    px = (px & 0xFF000000u) | uint32_t(t[(px >> 16) & 0xFF]) << 16 | uint32_t(t[(px >> 8) & 0xFF]) << 8 |
         uint32_t(t[px & 0xFF]);
}

// The whole number n when the table adds n to every value and keeps it within 0..255 (as byte
// arithmetic that saturates does); nothing when some value rounds otherwise.
std::optional<int> WholeShift(const ChannelTable& t) {
    const int n = int(t[128]) - 128;
    for (int v = 0; v < 256; ++v)
        if (t[size_t(v)] != std::clamp(v + n, 0, 255)) return std::nullopt;
    return n;
}

#if defined(__SSE2__)
// Four pixels a step: shift k of the pixels lies in lanes 4k .. 4k + 2, added where positive and
// taken off where negative, each byte kept within 0..255; the fourth bytes stay.
struct ShiftLanes {
    __m128i up = _mm_setzero_si128(), down = _mm_setzero_si128();
    ShiftLanes() = default;
    explicit ShiftLanes(const std::array<int, 4>& shifts) {
        alignas(16) uint8_t u[16] = {}, d[16] = {};
        for (size_t k = 0; k < 4; ++k)
            for (size_t c = 0; c < 3; ++c) {
                u[k * 4 + c] = uint8_t(std::max(shifts[k], 0));
                d[k * 4 + c] = uint8_t(std::max(-shifts[k], 0));
            }
        up = _mm_load_si128(reinterpret_cast<const __m128i*>(u));
        down = _mm_load_si128(reinterpret_cast<const __m128i*>(d));
    }
    void Apply(uint32_t* px) const {
        auto* p = reinterpret_cast<__m128i*>(px);
        _mm_storeu_si128(p, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(p), up), down));
    }
};
#endif

}  // namespace

Point PointAlongLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d) {
    const int32_t len = RoundedLength(int64_t(x2) - x1, int64_t(y2) - y1);
    if (len <= 0) return {x1, y1};
    const float f = d == 0 ? 0.0f : float(d) / float(len);
    const float fx = float(x2 - x1) * f, fy = float(y2 - y1) * f;
    return {basic::CLng(double(fx) + x1), basic::CLng(double(fy) + y1)};
}

GuideLine GuideFor(int direction, int32_t w, int32_t h, int32_t percent) {
    const int32_t dy = basic::CLng(double(h) * percent / 100.0);
    const int32_t dx = basic::CLng(double(w) * percent / 100.0);
    switch (direction) {
        case 1: return {{0, h}, {dx, 0}};
        case 2: return {{0, dy}, {w, 0}};
        case 3: return {{0, 0}, {dx, h}};
        default: return {{0, 0}, {w, dy}};
    }
}

Size PerspectiveSize(int direction, int32_t w, int32_t h, int32_t percent, int32_t sizeFactor) {
    const float s = float(sizeFactor * 0.1);
    const float k = float(1.0 - (double(s) + 1.5) * (double(percent) / 100.0));
    Size out{w, h};
    if (ColumnsMove(direction)) out.w = basic::CLng(double(k) * w);
    else out.h = basic::CLng(double(k) * h);
    out.w = std::max<int64_t>(out.w, 1);
    out.h = std::max<int64_t>(out.h, 1);
    return out;
}

Size SlantSize(int direction, int32_t w, int32_t h, int32_t percent) {
    // c in single precision, the sum in double: 5 % of 10 rows is 0.50000001, which rounds up.
    const double c = double(float(percent) / 100.0f);
    if (ColumnsMove(direction)) return {w, int64_t(basic::RoundHalfEven(c * h + h))};
    return {int64_t(basic::RoundHalfEven(c * w + w)), h};
}

bool SqueezeLines(clsDIB& source, clsDIB& scratch, int direction, int32_t percent) {
    const int32_t w = source.DIBWidth(), h = source.DIBHeight();
    if (!source.DIBhDIB() || !scratch.CreateBlankDIB(w, h, 32, kPerspWhite)) return false;
    const GuideLine g = GuideFor(direction, w, h, percent);
    ForEachLine(direction, w, h, [&](int32_t line, int32_t d) {
        const Point q = PointAlongLine(g.from.x, g.from.y, g.to.x, g.to.y, d);
        gdi::SetStretchBltMode(scratch.DIBhDC(), gdi::COLORONCOLOR);
        if (ColumnsMove(direction))
            gdi::StretchBlt(scratch.DIBhDC(), line, q.y, 1, h - 2 * q.y, source.DIBhDC(), line, 0, 1, h, gdi::SRCCOPY);
        else
            gdi::StretchBlt(scratch.DIBhDC(), q.x, line, w - 2 * q.x, 1, source.DIBhDC(), 0, line, w, 1, gdi::SRCCOPY);
    });
    return true;
}

bool ShiftLines(clsDIB& source, clsDIB& scratch, int direction, int32_t percent) {
    const int32_t w = source.DIBWidth(), h = source.DIBHeight();
    const Size n = SlantSize(direction, w, h, percent);
    if (!source.DIBhDIB() || !basic::ImageSizeAllowed(n.w, n.h) ||
        !scratch.CreateBlankDIB(int32_t(n.w), int32_t(n.h), 32, kPerspWhite))
        return false;
    const GuideLine g = GuideFor(direction, w, h, percent);
    ForEachLine(direction, w, h, [&](int32_t line, int32_t d) {
        const Point q = PointAlongLine(g.from.x, g.from.y, g.to.x, g.to.y, d);
        gdi::SetStretchBltMode(scratch.DIBhDC(), gdi::COLORONCOLOR);
        if (ColumnsMove(direction))
            gdi::StretchBlt(scratch.DIBhDC(), line, q.y, 1, h, source.DIBhDC(), line, 0, 1, h, gdi::SRCCOPY);
        else
            gdi::StretchBlt(scratch.DIBhDC(), q.x, line, w, 1, source.DIBhDC(), 0, line, w, 1, gdi::SRCCOPY);
    });
    return true;
}

bool RenderPerspective(clsDIB& work, int direction, int32_t percent, int32_t sizeFactor, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (!work.DIBhDIB()) return false;
    const int32_t w = work.DIBWidth(), h = work.DIBHeight();
    const Size n = PerspectiveSize(direction, w, h, percent, sizeFactor);
    if (!basic::ImageSizeAllowed(n.w, n.h)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    clsDIB scratch, result;
    if (!SqueezeLines(work, scratch, direction, percent)) return false;
    if (!result.CreateBlankDIB(int32_t(n.w), int32_t(n.h), 32, kPerspWhite)) return false;
    result.StretchPaintFromDIBtoDIB(scratch, result, true);
    scratch.ClearUp();
    // The work copy changes only once the result is whole.
    if (!work.TakePixelsFrom(result)) return false;
    return true;
}

bool RenderSlant(clsDIB& work, int direction, int32_t percent, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (!work.DIBhDIB()) return false;
    const Size n = SlantSize(direction, work.DIBWidth(), work.DIBHeight(), percent);
    if (!basic::ImageSizeAllowed(n.w, n.h)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    clsDIB scratch;
    if (!ShiftLines(work, scratch, direction, percent)) return false;
    return work.TakePixelsFrom(scratch);
}

int32_t BevelAmount(double factor) { return basic::CInt((factor + 2.5) * 10.0); }

bool BevelFits(int32_t w, int32_t h, int32_t border) {
    return !(4 * int64_t(border) > int64_t(w) - 1 || 4 * int64_t(border) > int64_t(h) - 1);
}

bool RenderBevel(clsDIB& work, int type, int32_t border, int32_t amount) {
    if (!work.DIBhDIB() || work.DIBbpp() != 32 || border < 1) return false;
    const int32_t w = work.DIBWidth(), h = work.DIBHeight();
    if (!BevelFits(w, h, border)) return false;
    const float step = float(amount) / float(border);
    // Type 1 lightens the top and left strips and darkens the others; type 2 the other way.
    const float sign = type == 2 ? -1.0f : 1.0f;
    auto d = [&](int32_t t) { return float(double(amount) - double(t) * double(step)); };
    // Line t of a strip (t from the edge) adds one amount to every pixel of it: a table a line,
    // lightening and darkening.
    std::vector<ChannelTable> lighter(static_cast<size_t>(border)), darker(static_cast<size_t>(border));
    for (int32_t t = 0; t < border; ++t) {
        lighter[size_t(t)] = AmountTable(sign * d(t));
        darker[size_t(t)] = AmountTable(-sign * d(t));
    }
    // Where every line's table is a whole shift (amounts of whole numbers, and most others), byte
    // arithmetic that saturates gives the same values sixteen bytes at a time.
    std::vector<int> lighten(static_cast<size_t>(border)), darken(static_cast<size_t>(border));
    bool whole = true;
    for (int32_t t = 0; t < border && whole; ++t) {
        const std::optional<int> l = WholeShift(lighter[size_t(t)]), k = WholeShift(darker[size_t(t)]);
        whole = l && k;
        if (whole) {
            lighten[size_t(t)] = *l;
            darken[size_t(t)] = *k;
        }
    }
#if !defined(__SSE2__)
    whole = false;
#endif
    // Horizontal strips first, then vertical ones: a diagonal pixel gets both, each clamped. Line t
    // of the top and bottom strips runs from x = t to w - 1 - t, of the side strips from y = t to
    // h - 1 - t; the border being under a quarter of each side, no two lines of a kind meet.
    for (int32_t t = 0; t < border; ++t) {
        uint32_t* top = PerspRow(work, t);
        uint32_t* bottom = PerspRow(work, h - 1 - t);
        int32_t x = t;
#if defined(__SSE2__)
        if (whole) {
            const int l = lighten[size_t(t)], k = darken[size_t(t)];
            const ShiftLanes up({l, l, l, l}), down({k, k, k, k});
            for (; x + 3 <= w - 1 - t; x += 4) {
                down.Apply(bottom + x);
                up.Apply(top + x);
            }
        }
#endif
        for (; x <= w - 1 - t; ++x) {
            AddAmount(bottom[x], darker[size_t(t)]);
            AddAmount(top[x], lighter[size_t(t)]);
        }
    }
    // The side strips' pixels of a row in fours: line t of the left strip is pixel t, of the right
    // one pixel w - 1 - t; the lanes past the border shift by 0. Rows where every line of the strip
    // passes, and the fours of the two sides apart.
    const int32_t fours = (border + 3) / 4;
#if defined(__SSE2__)
    std::vector<ShiftLanes> left, right;
    if (whole && 8 * int64_t(fours) <= w) {
        auto shift = [&](const std::vector<int>& n, int32_t t) { return t < border ? n[size_t(t)] : 0; };
        for (int32_t f = 0; f < fours; ++f) {
            std::array<int, 4> l{}, r{};
            for (int32_t k = 0; k < 4; ++k) {
                l[size_t(k)] = shift(lighten, 4 * f + k);
                r[size_t(k)] = shift(darken, 4 * fours - 1 - (4 * f + k));
            }
            left.emplace_back(l);
            right.emplace_back(r);
        }
    }
#endif
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = PerspRow(work, y);
        const int32_t lines = std::min({border, y + 1, h - y});
#if defined(__SSE2__)
        if (lines == border && !left.empty()) {
            for (int32_t f = 0; f < fours; ++f) {
                left[size_t(f)].Apply(row + 4 * f);
                right[size_t(f)].Apply(row + w - 4 * fours + 4 * f);
            }
            continue;
        }
#endif
        for (int32_t t = 0; t < lines; ++t) {
            AddAmount(row[t], lighter[size_t(t)]);
            AddAmount(row[w - 1 - t], darker[size_t(t)]);
        }
    }
    return true;
}

std::string SizeText(const char* label, int64_t w, int64_t h) {
    return std::string(label) + std::to_string(w) + " x " + std::to_string(h);
}

std::string TooLargeText(int64_t w, int64_t h) {
    return "The new image size " + std::to_string(w) + " x " + std::to_string(h) +
           " exceeds the size allowed (32760 pixels a side, 25000000 pixels).";
}

}  // namespace perspective_ops
