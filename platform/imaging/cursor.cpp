// Cursor, icon and animated cursor files: parsing, the image picked for a size, and DrawIconEx.
#include "platform/imaging/cursor.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/imaging/imaging_internal.h"
#include "platform/basic/bytes.h"

namespace imaging {

// What an HCURSOR points to. An animation step goes through info.sequence to an index into frames;
// a still cursor has the single frame 0. Both loaders refuse a frame without images, so each inner
// list holds at least one.
class Cursor {
public:
    CursorInfo info;
    std::vector<std::vector<IconFrame>> frames;  // decoded entries of each frame
};

namespace {

// 64 << 20 is 67,108,864 bytes; both the file reader and the in-memory loader apply it.
constexpr size_t kMaxCursorFileBytes = size_t(64) << 20;
constexpr int kMaxEntrySide = 256;

IconEntryDecoder& InstalledDecoder() {
    static IconEntryDecoder decoder;
    return decoder;
}

// Compares four bytes without a length, so the caller must know that four are readable at p.
inline bool Id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

bool IsPNG(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

// The result is marked as having alpha even when the PNG is opaque, so drawing blends it. The mask
// is derived from alpha, 1 where a pixel is fully transparent, for draws that ask for the mask
// alone.
bool DecodePNGEntry(const uint8_t* data, size_t size, IconFrame& out) {
    Image img;
    if (!detail::DecodePNG(data, size, img)) return false;
    if (img.width < 1 || img.height < 1 || img.width > kMaxEntrySide || img.height > kMaxEntrySide) return false;
    IconFrame f;
    f.width = img.width;
    f.height = img.height;
    f.bitCount = 32;
    f.hasAlpha = true;
    f.bgra = std::move(img.bgra);
    const size_t n = size_t(f.width) * size_t(f.height);
    f.mask.resize(n);
    for (size_t i = 0; i < n; ++i) f.mask[i] = f.bgra[i * 4 + 3] == 0 ? 1 : 0;
    out = std::move(f);
    return true;
}

// The image of an entry, its bytes already known to lie within the file.
bool DecodeBitmapEntry(const uint8_t* d, size_t n, IconFrame& out) {
    if (n < 40) return false;
    const uint32_t hs = basic::LeU32(d);
    if (hs < 40 || hs > n) return false;
    const int32_t w = int32_t(basic::LeU32(d + 4));
    const int32_t hh = int32_t(basic::LeU32(d + 8));
    const int bpp = basic::LeU16(d + 14);
    const uint32_t comp = basic::LeU32(d + 16);
    const uint32_t clrUsed = basic::LeU32(d + 32);
    // The stored height counts colour rows and mask rows together, so a 32 x 32 image says 64.
    // Negative heights fail here, and the minimum of 2 leaves at least one row after halving.
    if (w < 1 || w > kMaxEntrySide || hh < 2 || hh > 2 * kMaxEntrySide) return false;
    const int h = hh / 2;
    if (comp != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    uint64_t ncol = 0;
    if (bpp <= 8) {
        // A count of 0 stands for the full table, 16 colours at 4 bits. The limit of 256 also
        // keeps the loop below inside pal.
        ncol = clrUsed ? clrUsed : (1u << bpp);
        if (ncol > 256) return false;
    }
    // The sums are 64-bit so that a large header size cannot wrap them. A 32 x 32 image at 4 bits
    // with a 40-byte header has its colours at 40 + 64 = 104, its mask at 104 + 512 = 616, and
    // ends at 616 + 128 = 744.
    const uint64_t palOff = hs;
    const uint64_t xorOff = palOff + ncol * 4;
    const uint64_t xorStride = basic::DibRowBytes(w, bpp);
    const uint64_t andOff = xorOff + xorStride * uint64_t(h);
    const uint64_t andStride = basic::DibRowBytes(w, 1);
    const uint64_t need = andOff + andStride * uint64_t(h);
    bool haveMask = true;
    if (need > n) {
        // Some 32-bit entries carry no AND mask; their alpha stands in for it.
        if (bpp != 32 || andOff > n) return false;
        haveMask = false;
    }
    uint32_t pal[256] = {};
    // The table's fourth byte is cleared so that it cannot pass for alpha in the decoded pixels.
    for (uint64_t i = 0; i < ncol; ++i) pal[i] = basic::LeU32(d + palOff + i * 4) & 0x00FFFFFFu;

    IconFrame f;
    f.width = w;
    f.height = h;
    f.bitCount = bpp;
    const size_t px = size_t(w) * size_t(h);
    f.bgra.assign(px * 4, 0);
    f.mask.assign(px, 0);
    bool anyAlpha = false;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = d + xorOff + xorStride * uint64_t(r);
        // Source row 0 is the bottom one and lands in row h - 1, giving the top-first order of
        // IconFrame.
        uint8_t* dst = f.bgra.data() + size_t(h - 1 - r) * size_t(w) * 4;
        switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / bpp;
                const unsigned lowMask = (1u << bpp) - 1;
                for (int x = 0; x < w; ++x) {
                    const unsigned byte = src[x / perByte];
                    // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and
                    // x = 1 by 0.
                    const unsigned shift = unsigned(8 - bpp * (x % perByte + 1));
                    const unsigned idx = (byte >> shift) & lowMask;
                    // An index beyond a shortened table becomes black instead of reading past the
                    // declared colours.
                    const uint32_t c = idx < ncol ? pal[idx] : 0;
                    std::memcpy(dst + x * 4, &c, 4);
                }
                break;
            }
            case 24:
                for (int x = 0; x < w; ++x) {
                    // Only three bytes are set; the fourth keeps the 0 from the assign above.
                    dst[x * 4] = src[x * 3];
                    dst[x * 4 + 1] = src[x * 3 + 1];
                    dst[x * 4 + 2] = src[x * 3 + 2];
                }
                break;
            default:
                std::memcpy(dst, src, size_t(w) * 4);
                // Gathered over all rows, since one non-zero fourth byte anywhere makes the whole
                // image an alpha image.
                for (int x = 0; x < w; ++x) anyAlpha |= dst[x * 4 + 3] != 0;
                break;
        }
        uint8_t* m = f.mask.data() + size_t(h - 1 - r) * size_t(w);
        if (haveMask) {
            const uint8_t* a = d + andOff + andStride * uint64_t(r);
            // Mask bits also run from the high end: pixel 10 is bit 5 of byte 1.
            for (int x = 0; x < w; ++x) m[x] = (a[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            for (int x = 0; x < w; ++x) m[x] = dst[x * 4 + 3] == 0 ? 1 : 0;
        }
    }
    // A 32-bit entry whose fourth bytes are all 0 is an ordinary AND / XOR image.
    f.hasAlpha = anyAlpha;
    out = std::move(f);
    return true;
}

// One icon or cursor file: every entry that decodes, within the budget of decoded pixels.
bool ParseIconFile(const uint8_t* d, size_t n, std::vector<IconFrame>& out, int64_t& budget) {
    // Directory entries that lie outside the file or do not decode are skipped, and the file still
    // loads if at least one remains. out is replaced only on success.
    if (n < 6) return false;
    const uint16_t reserved = basic::LeU16(d), type = basic::LeU16(d + 2), count = basic::LeU16(d + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
    if (6 + uint64_t(count) * 16 > n) return false;
    std::vector<IconFrame> frames;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* e = d + 6 + size_t(i) * 16;
        const uint64_t size = basic::LeU32(e + 8), off = basic::LeU32(e + 12);
        // Both values are 64-bit, so off + size cannot wrap round and pass the test.
        if (size == 0 || off + size > n) continue;
        IconFrame f;
        if (!DecodeIconEntry(d + off, size_t(size), f)) continue;
        // Each image counts at least 32 x 32, so that masses of tiny entries cannot pile up.
        budget -= std::max<int64_t>(int64_t(f.width) * f.height, 1024);
        // Running out of budget fails the whole file, unlike a bad entry. The budget is the
        // caller's, so the frames of an animation share one: a 16 x 16 image takes 1024 from it,
        // not 256.
        if (budget < 0) return false;
        // In a cursor these two directory fields hold the hot spot. In an icon they mean something
        // else, so the centre is used.
        if (type == 2) {
            f.hotX = basic::LeU16(e + 4);
            f.hotY = basic::LeU16(e + 6);
        } else {
            f.hotX = f.width / 2;
            f.hotY = f.height / 2;
        }
        frames.push_back(std::move(f));
    }
    if (frames.empty()) return false;
    out = std::move(frames);
    return true;
}

struct Span {
    size_t off = 0, size = 0;
};

// A RIFF "ACON" file. Every chunk must lie within its parent; the pad byte after an odd chunk is
// skipped when present.
bool ParseAni(const uint8_t* d, size_t n, Cursor& c) {
    // Runs in three stages: collect the chunk positions, check the header against them, then
    // decode the frames. c is written only at the very end, so a failure at any point leaves it as
    // it was.
    if (n < 12 || !Id(d, "RIFF") || !Id(d + 8, "ACON")) return false;
    const uint64_t riffSize = basic::LeU32(d + 4);
    // The stored size leaves out the first 8 bytes but includes the "ACON" tag, hence the minimum
    // of 4. Bytes after the stated end are ignored.
    if (riffSize < 4 || riffSize > n - 8) return false;
    const size_t end = size_t(8 + riffSize);
    Span anih, rate, seq;
    bool haveAnih = false, haveRate = false, haveSeq = false;
    std::vector<Span> icons;
    size_t pos = 12;
    // pos never passes end, which keeps this unsigned subtraction from wrapping. The size check
    // below and the test before skipping a pad byte both uphold that.
    while (end - pos >= 8) {
        const uint8_t* id = d + pos;
        const size_t sz = basic::LeU32(d + pos + 4);
        const size_t data = pos + 8;
        if (sz > end - data) return false;
        if (Id(id, "anih")) {
            if (sz < 36) return false;
            // The first chunk of a kind wins; later duplicates are passed over.
            if (!haveAnih) anih = {data, sz}, haveAnih = true;
        } else if (Id(id, "rate")) {
            if (!haveRate) rate = {data, sz}, haveRate = true;
        } else if (Id(id, "seq ")) {
            if (!haveSeq) seq = {data, sz}, haveSeq = true;
        } else if (Id(id, "LIST") && sz >= 4 && Id(d + data, "fram") && icons.empty()) {
            // Only the first frame list that yields icons is used. The inner walk follows the same
            // rules as the outer one, with lend as its limit.
            const size_t lend = data + sz;
            size_t p = data + 4;
            while (lend - p >= 8) {
                const size_t csz = basic::LeU32(d + p + 4);
                const size_t cdata = p + 8;
                if (csz > lend - cdata) return false;
                if (Id(d + p, "icon")) icons.push_back({cdata, csz});
                p = cdata + csz;
                if ((csz & 1) && p < lend) ++p;
            }
        }
        pos = data + sz;
        // Chunks start at even distances: a 5-byte chunk moves on by 6, unless the data ends right
        // there.
        if ((sz & 1) && pos < end) ++pos;
    }
    if (!haveAnih || icons.empty()) return false;
    // The earlier demand for 36 bytes covers the last read here, at offset 32.
    const uint8_t* a = d + anih.off;
    const int32_t nFrames = int32_t(basic::LeU32(a + 4));
    const int32_t nSteps = int32_t(basic::LeU32(a + 8));
    const int32_t jif = int32_t(basic::LeU32(a + 28));
    const int32_t flags = int32_t(basic::LeU32(a + 32));
    // Frames stored as raw bitmaps instead of icons are not supported.
    if (!(flags & 1)) return false;
    // Fewer icons than the header promises is an error, while surplus ones are never decoded.
    if (nFrames < 1 || size_t(nFrames) > icons.size() || nSteps < 1) return false;
    // These checks also bound nSteps by data really present, before it sizes the two vectors
    // below. Dividing the chunk size avoids multiplying a step count that comes from the file.
    if (haveSeq && seq.size / 4 < size_t(nSteps)) return false;
    if (haveRate && rate.size / 4 < size_t(nSteps)) return false;
    // Without a sequence, step s shows frame s, so there cannot be more steps than frames.
    if (!haveSeq && nSteps > nFrames) return false;

    CursorInfo info;
    info.animated = true;
    info.frames = nFrames;
    info.steps = nSteps;
    info.displayRate = jif;
    info.flags = flags;
    info.hasRate = haveRate;
    info.hasSequence = haveSeq;
    info.sequence.resize(size_t(nSteps));
    info.rates.resize(size_t(nSteps));
    for (int32_t s = 0; s < nSteps; ++s) {
        if (haveSeq) {
            const uint32_t f = basic::LeU32(d + seq.off + size_t(s) * 4);
            // Comparing as unsigned also rejects values that would be negative as int32_t.
            // DrawIconEx depends on each entry being a valid frame index.
            if (f >= uint32_t(nFrames)) return false;
            info.sequence[size_t(s)] = int32_t(f);
        } else {
            info.sequence[size_t(s)] = s;
        }
        info.rates[size_t(s)] = haveRate ? int32_t(basic::LeU32(d + rate.off + size_t(s) * 4)) : jif;
    }
    int64_t budget = kMaxPixels;
    std::vector<std::vector<IconFrame>> frames(static_cast<size_t>(nFrames));
    for (int32_t f = 0; f < nFrames; ++f) {
        const Span& s = icons[size_t(f)];
        // One frame without a usable image fails the animation, because steps refer to frames by
        // position and none can be left out.
        if (!ParseIconFile(d + s.off, s.size, frames[size_t(f)], budget)) return false;
    }
    c.info = std::move(info);
    c.frames = std::move(frames);
    return true;
}

// Returns a pointer into list, so it lasts only as long as the list does; null when the list is
// empty. From 16, 32 and 48 pixel squares, a target of 24 picks 32 and a target of 64 picks 48.
const IconFrame* PickImage(const std::vector<IconFrame>& list, int tw, int th) {
    const IconFrame* exact = nullptr;
    const IconFrame* larger = nullptr;
    const IconFrame* largest = nullptr;
    auto area = [](const IconFrame* f) { return int64_t(f->width) * f->height; };
    for (const IconFrame& f : list) {
        if (f.width == tw && f.height == th) {
            if (!exact || f.bitCount > exact->bitCount) exact = &f;
        } else if (f.width >= tw && f.height >= th) {
            // Larger means at least the target on both sides, so 64 x 16 is no candidate for 32 x
            // 32. On equal area the deeper image wins, and on equal depth the earlier one.
            if (!larger || area(&f) < area(larger) || (area(&f) == area(larger) && f.bitCount > larger->bitCount))
                larger = &f;
        }
        if (!largest || area(&f) > area(largest) || (area(&f) == area(largest) && f.bitCount > largest->bitCount))
            largest = &f;
    }
    return exact ? exact : larger ? larger : largest;
}

}  // namespace

void SetIconEntryDecoder(IconEntryDecoder decoder) { InstalledDecoder() = std::move(decoder); }

// Does not consult the installed decoder, so an installed one can call this for entries it leaves
// to the built-in code without looping back into itself.
bool DecodeIconEntryBuiltIn(const uint8_t* data, size_t size, IconFrame& out) {
    if (!data || size == 0) return false;
    try {
        if (IsPNG(data, size)) return DecodePNGEntry(data, size, out);
        return DecodeBitmapEntry(data, size, out);
    } catch (...) {
        return false;
    }
}

// The gate every loaded entry passes, whichever decoder made it. Afterwards the sides are 1 to
// 256, bgra and mask fit those sides and mask holds just 0 and 1, which DrawIconEx relies on when
// it indexes them without further checks.
bool DecodeIconEntry(const uint8_t* data, size_t size, IconFrame& out) {
    if (!data || size == 0) return false;
    try {
        IconFrame f;
        const IconEntryDecoder& dec = InstalledDecoder();
        if (!(dec ? dec(data, size, f) : DecodeIconEntryBuiltIn(data, size, f))) return false;
        if (f.width < 1 || f.height < 1 || f.width > kMaxEntrySide || f.height > kMaxEntrySide) return false;
        const size_t px = size_t(f.width) * size_t(f.height);
        if (f.bgra.size() != px * 4) return false;
        // A decoder may leave the mask empty. It must be derived before the fourth bytes are
        // cleared below, or images without alpha would come out with every mask pixel 1.
        if (f.mask.empty()) {
            f.mask.resize(px);
            for (size_t i = 0; i < px; ++i) f.mask[i] = f.bgra[i * 4 + 3] == 0 ? 1 : 0;
        }
        if (f.mask.size() != px) return false;
        // Without alpha the fourth bytes take no part in the XOR.
        if (!f.hasAlpha)
            for (size_t i = 0; i < px; ++i) f.bgra[i * 4 + 3] = 0;
        for (uint8_t& m : f.mask) m = m ? 1 : 0;
        out = std::move(f);
        return true;
    } catch (...) {
        return false;
    }
}

HCURSOR LoadCursorFromBytes(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > kMaxCursorFileBytes) return nullptr;
    try {
        auto c = std::make_unique<Cursor>();
        // Anything that does not start with "RIFF" is tried as a plain icon or cursor file.
        if (size >= 4 && Id(data, "RIFF")) {
            if (!ParseAni(data, size, *c)) return nullptr;
        } else {
            int64_t budget = kMaxPixels;
            c->frames.resize(1);
            if (!ParseIconFile(data, size, c->frames[0], budget)) return nullptr;
            c->info = CursorInfo{};
            // One step that shows frame 0, matching the default counts in CursorInfo.
            c->info.sequence = {0};
            c->info.rates = {0};
        }
        // Ownership passes to the caller, who gives it back through DestroyCursor. Until this
        // point the unique_ptr frees the cursor on each failing path.
        return c.release();
    } catch (...) {
        return nullptr;
    }
}

HCURSOR LoadCursorFromFile(const std::string& path) {
    std::vector<uint8_t> buf;
    if (!basic::ReadRegularFile(path, buf, int64_t(kMaxCursorFileBytes)) || buf.empty()) return nullptr;
    return LoadCursorFromBytes(buf.data(), buf.size());
}

gdi::BOOL DestroyCursor(HCURSOR cursor) {
    if (!cursor) return 0;
    delete cursor;
    return 1;
}

// Copying the two vectors can run out of memory, hence the try.
bool GetCursorInfo(HCURSOR cursor, CursorInfo& out) {
    if (!cursor) return false;
    try {
        out = cursor->info;
        return true;
    } catch (...) {
        return false;
    }
}

int32_t CountCursorSteps(HCURSOR cursor) {
    if (!cursor) return 0;
    // 127 steps are reported as 127, but 128 as 1.
    if (!cursor->info.animated || cursor->info.steps >= 128) return 1;
    return cursor->info.steps;
}

// The list belongs to the cursor and must not be used after DestroyCursor.
const std::vector<IconFrame>* CursorFrameImages(HCURSOR cursor, int32_t frame) {
    if (!cursor || frame < 0 || size_t(frame) >= cursor->frames.size()) return nullptr;
    return &cursor->frames[size_t(frame)];
}

// Everything is composed in an off-screen 32-bit section and copied to hdc in one go, so a failure
// before that copy leaves the target unchanged.
gdi::BOOL DrawIconEx(gdi::HDC hdc, int x, int y, HCURSOR cursor, int cx, int cy, unsigned step,
                     gdi::HBRUSH background, unsigned flags) {
    if (!hdc || !cursor) return 0;
    // Bits other than the two drawing flags are dropped: 7 acts as 3, while 4 becomes 0 and fails.
    flags &= DI_NORMAL;
    if (flags == 0 || cx < 0 || cy < 0) return 0;
    const CursorInfo& info = cursor->info;
    size_t frame = 0;
    if (info.animated) {
        if (step >= unsigned(info.steps)) return 0;
        frame = size_t(info.sequence[step]);
    }
    if (frame >= cursor->frames.size() || cursor->frames[frame].empty()) return 0;
    // A size of 0 searches with 32, yet the line below then draws at the chosen image's own size.
    // With only a 48-pixel image, cx = 0 gives 48, not 32.
    const IconFrame* img = PickImage(cursor->frames[frame], cx ? cx : 32, cy ? cy : 32);
    if (!img) return 0;
    const int w = cx ? cx : img->width, h = cy ? cy : img->height;
    if (!detail::SizeOk(w, h)) return 0;

    gdi::BOOL result = 0;
    gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
    try {
        if (mem && bmp && bits) {
            gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
            // The work rectangle starts as the screen under the cursor, or as the brush.
            bool ready;
            if (background) {
                gdi::RECT rc{0, 0, w, h};
                ready = gdi::FillRect(mem, &rc, background) != 0;
            } else {
                ready = gdi::BitBlt(mem, 0, 0, w, h, hdc, x, y, gdi::SRCCOPY) != 0;
            }
            if (ready) {
                std::vector<int> colMap(static_cast<size_t>(w));
                // Maps the centre of each target column to a source column. Stretching 2 pixels to
                // 4 gives 0, 0, 1, 1, and the result always stays below the source width. Rows use
                // the same formula.
                for (int i = 0; i < w; ++i) colMap[size_t(i)] = int((int64_t(2 * i + 1) * img->width) / (2 * int64_t(w)));
                uint32_t* out = static_cast<uint32_t*>(bits);
                const uint8_t* src = img->bgra.data();
                const uint8_t* msk = img->mask.data();
                const bool useMask = (flags & DI_MASK) != 0;
                const bool useImage = (flags & DI_IMAGE) != 0;
                for (int r = 0; r < h; ++r) {
                    const int sr = int((int64_t(2 * r + 1) * img->height) / (2 * int64_t(h)));
                    const uint8_t* srow = src + size_t(sr) * size_t(img->width) * 4;
                    auto px = [srow](int c) {
                        uint32_t v;
                        std::memcpy(&v, srow + size_t(c) * 4, 4);
                        return v;
                    };
                    const uint8_t* mrow = msk + size_t(sr) * size_t(img->width);
                    uint32_t* drow = out + size_t(r) * size_t(w);
                    // Blending takes precedence over the mask, so DI_NORMAL ignores the mask for
                    // an image with alpha.
                    if (img->hasAlpha && useImage) {
                        for (int i = 0; i < w; ++i) {
                            const uint32_t s = px(colMap[size_t(i)]);
                            const uint32_t a = s >> 24;
                            const uint32_t dpx = drow[i];
                            const uint32_t ia = 255 - a;
                            // Adding 127 rounds to the nearest value. Colour 200 at alpha 128 over
                            // 100 gives (25600 + 12700 + 127) / 255 = 150.
                            const uint32_t b = ((s & 255) * a + (dpx & 255) * ia + 127) / 255;
                            const uint32_t g = (((s >> 8) & 255) * a + ((dpx >> 8) & 255) * ia + 127) / 255;
                            const uint32_t rr = (((s >> 16) & 255) * a + ((dpx >> 16) & 255) * ia + 127) / 255;
                            // The target's own alpha is carried along: over an opaque pixel, 128 +
                            // 127 gives 255 again.
                            const uint32_t da = a + ((dpx >> 24) * ia + 127) / 255;
                            drow[i] = b | (g << 8) | (rr << 16) | (da << 24);
                        }
                    } else if (useMask && useImage) {
                        for (int i = 0; i < w; ++i) {
                            const int c = colMap[size_t(i)];
                            const uint32_t keep = mrow[c] ? 0xFFFFFFFFu : 0u;
                            // DecodeIconEntry has zeroed the fourth byte of these pixels, so the
                            // XOR cannot disturb the top byte of a kept screen pixel.
                            drow[i] = (drow[i] & keep) ^ px(c);
                        }
                    } else if (useMask) {
                        // Also reached by images with alpha when DI_MASK is given alone.
                        for (int i = 0; i < w; ++i) drow[i] &= mrow[colMap[size_t(i)]] ? 0xFFFFFFFFu : 0u;
                    } else {
                        for (int i = 0; i < w; ++i) drow[i] = px(colMap[size_t(i)]);
                    }
                }
                result = gdi::BitBlt(hdc, x, y, w, h, mem, 0, 0, gdi::SRCCOPY) ? 1 : 0;
            }
            if (old) gdi::SelectObject(mem, old);
        }
    } catch (...) {
        // Execution goes on below rather than returning, so the bitmap and the context are
        // released after an exception too.
        result = 0;
    }
    if (bmp) gdi::DeleteObject(bmp);
    if (mem) gdi::DeleteDC(mem);
    return result;
}

}  // namespace imaging
