// TIFF through libtiff: the first page of anything TIFFRGBAImage understands; writing RGB(A),
// palette and bilevel images with LZW.
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/imaging/imaging_internal.h"
#include "platform/imaging/safe_write.h"

namespace imaging {
namespace detail {

namespace {

constexpr tmsize_t kMaxTiffAlloc = tmsize_t{512} * 1024 * 1024;

struct Handle {
    const uint8_t* data = nullptr;  // reading from memory
    size_t size = 0;
    uint64_t pos = 0;
    FILE* file = nullptr;           // writing to a file
    bool failed = false;
};

int TiffOnMessage(TIFF*, void* user, const char*, const char*, va_list) {
    if (user) static_cast<Handle*>(user)->failed = true;
    return 1;  // handled: nothing printed
}
int TiffOnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Handle*>(h);
    if (n <= 0 || m->pos >= m->size) return 0;
    size_t count = std::min<uint64_t>(static_cast<uint64_t>(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Handle*>(h);
    uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    if (off > UINT64_MAX / 2 || base + off < base) return static_cast<toff_t>(-1);
    m->pos = base + off;
    return m->pos;
}
int NoClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<Handle*>(h)->size; }
int MemMap(thandle_t h, void** base, toff_t* size) {
    auto* m = static_cast<Handle*>(h);
    *base = const_cast<uint8_t*>(m->data);
    *size = m->size;
    return 1;
}
void NoUnmap(thandle_t, void*, toff_t) {}

tmsize_t FileRead(thandle_t h, void* buf, tmsize_t n) {
    return n <= 0 ? 0 : static_cast<tmsize_t>(fread(buf, 1, static_cast<size_t>(n), static_cast<Handle*>(h)->file));
}
tmsize_t FileWrite(thandle_t h, void* buf, tmsize_t n) {
    return n <= 0 ? 0 : static_cast<tmsize_t>(fwrite(buf, 1, static_cast<size_t>(n), static_cast<Handle*>(h)->file));
}
toff_t FileSeek(thandle_t h, toff_t off, int whence) {
    FILE* f = static_cast<Handle*>(h)->file;
    if (off > static_cast<toff_t>(INT64_MAX) || fseeko(f, static_cast<off_t>(off), whence) != 0)
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(f));
}
toff_t FileSize(thandle_t h) {
    struct stat st;
    FILE* f = static_cast<Handle*>(h)->file;
    fflush(f);
    return fstat(fileno(f), &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}
int NoMap(thandle_t, void**, toff_t*) { return 0; }

TIFF* Open(Handle& h, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, TiffOnMessage, &h);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, TiffOnWarning, &h);
    TIFF* tif = h.file ? TIFFClientOpenExt("file", mode, &h, FileRead, FileWrite, FileSeek, NoClose, FileSize,
                                           NoMap, NoUnmap, opts)
                       : TIFFClientOpenExt("memory", mode, &h, MemRead, NoWrite, MemSeek, NoClose, MemSize,
                                           MemMap, NoUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// ---- Files the RGBA path refuses (float grey and colour, signed and odd-depth grey, colour of
// other depths than 8 and 16 bits, 16-bit CMYK), reads without their alpha (grey of other depths
// than 8 bits, CMYK, palette images) or reads too coarsely (16-bit RGB with unassociated alpha: it
// premultiplies in 8 bits, which loses the colour of faint pixels). These are read sample by sample
// here. 16-bit RGB with associated alpha is left to the RGBA path: its colour is stored
// premultiplied, and readers show it as that path gives it.

enum class Own { None, Grey, Cmyk, Rgba, Palette };

struct Layout {
    Own kind = Own::None;
    uint32_t w = 0, h = 0;
    uint16_t bps = 0, spp = 0, format = SAMPLEFORMAT_UINT;
    bool separate = false;     // one plane per sample
    bool minIsWhite = false;
    bool associated = false;   // colour premultiplied by alpha
    bool wide = false;         // samples kept in 16 bits until the colour is un-premultiplied
    int channels = 0;          // samples used per pixel
    uint16_t index[5] = {};    // which sample of the pixel each of them is
    bool alpha = false;        // the last channel is alpha
    bool flipH = false, flipV = false;
    std::vector<uint32_t> palette;  // of a palette image: 0x00RRGGBB by index
    // Signed grey: the sample values shown as black and white (the file's SMinSampleValue and
    // SMaxSampleValue, else the image's own least and greatest sample); rangeKnown once set.
    bool rangeKnown = false;
    double lo = 0, hi = 0;
};

Layout Classify(TIFF* tif, uint32_t w, uint32_t h) {
    Layout l;
    l.w = w, l.h = h;
    uint16_t photometric = 0, planar = PLANARCONFIG_CONTIG, inkset = INKSET_CMYK, orientation = ORIENTATION_TOPLEFT;
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return l;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Beyond colour and alpha, samples are skipped; a file with dozens of them is no image of ours.
    if (l.spp == 0 || l.spp > 8 || extraCount > l.spp || (extraCount && !extra)) return l;
    const bool uint = l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_VOID;
    const bool fp = l.format == SAMPLEFORMAT_IEEEFP && (l.bps == 16 || l.bps == 32 || l.bps == 64);
    // Signed depths the RGBA path refuses (it reads 8 and 16 bits as unsigned).
    const bool sint = l.format == SAMPLEFORMAT_INT && l.bps >= 3 && l.bps <= 32 && l.bps != 4 && l.bps != 8 &&
                      l.bps != 16;
    // The first extra sample is alpha when the file says so; an RGB file of four samples that
    // says nothing has associated alpha, as libtiff reads it.
    int alphaAt = -1;
    if (extraCount && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)) {
        alphaAt = l.spp - extraCount;
        l.associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    } else if (!extraCount && photometric == PHOTOMETRIC_RGB && l.spp == 4) {
        alphaAt = 3;
        l.associated = true;
    }
    // The RGBA path takes colour samples of 8 and 16 bits only, and drops the alpha of grey of
    // other depths than 8 bits and of palette images.
    const bool oddRGB = uint && l.bps >= 1 && l.bps <= 32 && l.bps != 8 && l.bps != 16;
    Own kind = Own::None;
    if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
        (fp || sint || (uint && l.bps >= 3 && l.bps <= 32 && l.bps != 4 && l.bps != 8 && l.bps != 16) ||
         (uint && l.bps != 8 && l.bps <= 16 && alphaAt >= 1))) {
        kind = Own::Grey;
        l.channels = 1;
        l.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    } else if (photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && l.spp >= 4 && uint &&
               (l.bps == 16 || (l.bps == 8 && alphaAt >= 4 && !l.associated))) {
        kind = Own::Cmyk;
        l.channels = 4;
        // Unassociated alpha is kept; premultiplied inks are shown as libtiff's CMYK path shows
        // them, opaque.
        if (l.associated) alphaAt = -1;
    } else if (photometric == PHOTOMETRIC_RGB && l.spp >= 4 && l.bps == 16 && uint && alphaAt >= 3 && !l.associated) {
        kind = Own::Rgba;
        l.channels = 3;
    } else if (photometric == PHOTOMETRIC_RGB && l.spp >= 3 && (fp || oddRGB)) {
        kind = Own::Rgba;
        l.channels = 3;
    } else if (photometric == PHOTOMETRIC_PALETTE && uint && alphaAt >= 1 && !l.associated &&
               (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8 || l.bps == 16)) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return l;
        const size_t n = size_t{1} << l.bps;
        // Maps written with 8-bit values in the 16-bit entries are taken as they stand, as
        // libtiff's RGBA path takes them.
        const bool eight = std::all_of(r, r + n, [](uint16_t v) { return v < 256; }) &&
                           std::all_of(g, g + n, [](uint16_t v) { return v < 256; }) &&
                           std::all_of(b, b + n, [](uint16_t v) { return v < 256; });
        auto to8 = [eight](uint16_t v) { return uint32_t(eight ? v : v >> 8); };
        l.palette.resize(n);
        for (size_t i = 0; i < n; ++i) l.palette[i] = to8(r[i]) << 16 | to8(g[i]) << 8 | to8(b[i]);
        kind = Own::Palette;
        l.channels = 1;
    } else {
        return l;
    }
    for (int c = 0; c < l.channels; ++c) l.index[c] = static_cast<uint16_t>(c);
    if (alphaAt >= l.channels && alphaAt < l.spp) {
        l.index[l.channels++] = static_cast<uint16_t>(alphaAt);
        l.alpha = true;
    }
    if (kind == Own::Rgba && !l.alpha && !fp && !oddRGB) return l;
    l.wide = l.alpha && l.associated && kind != Own::Cmyk;
    if (l.format == SAMPLEFORMAT_INT) {
        double lo = 0, hi = 0;
        if (TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &lo) && TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &hi) &&
            std::isfinite(lo) && std::isfinite(hi) && lo < hi) {
            l.rangeKnown = true;
            l.lo = lo, l.hi = hi;
        }
    }
    l.separate = planar == PLANARCONFIG_SEPARATE && l.spp > 1;
    // As TIFFRGBAImage turns each orientation to top-left (it flips, it never transposes).
    switch (orientation) {
        case ORIENTATION_TOPRIGHT: case ORIENTATION_RIGHTTOP: l.flipH = true; break;
        case ORIENTATION_BOTRIGHT: case ORIENTATION_RIGHTBOT: l.flipH = l.flipV = true; break;
        case ORIENTATION_BOTLEFT: case ORIENTATION_LEFTBOT: l.flipV = true; break;
        default: break;
    }
    l.kind = kind;
    return l;
}

// Sample i of a row as libtiff delivers it: whole-byte depths in the machine's byte order,
// others packed from the high bit down.
uint64_t RawSample(const uint8_t* row, size_t i, unsigned bps) {
    switch (bps) {
        case 8: return row[i];
        case 16: { uint16_t v; std::memcpy(&v, row + i * 2, 2); return v; }
        case 32: { uint32_t v; std::memcpy(&v, row + i * 4, 4); return v; }
        case 64: { uint64_t v; std::memcpy(&v, row + i * 8, 8); return v; }
        case 24: {
            const uint8_t* p = row + i * 3;
            return std::endian::native == std::endian::little ? (p[0] | p[1] << 8 | uint32_t{p[2]} << 16)
                                                              : (uint32_t{p[0]} << 16 | p[1] << 8 | p[2]);
        }
        default: break;
    }
    uint64_t bit = uint64_t{i} * bps, v = 0;
    for (unsigned left = bps; left;) {
        const unsigned shift = bit % 8, take = std::min(left, 8 - shift);
        v = v << take | ((row[bit / 8] >> (8 - shift - take)) & ((1u << take) - 1));
        bit += take;
        left -= take;
    }
    return v;
}

// A signed sample of bps bits, two's complement.
int64_t Signed(uint64_t raw, unsigned bps) {
    const uint64_t sign = uint64_t{1} << (bps - 1);
    raw &= (sign << 1) - 1;
    return static_cast<int64_t>(raw ^ sign) - static_cast<int64_t>(sign);
}

double HalfToDouble(uint16_t h) {
    const int e = (h >> 10) & 31, m = h & 1023;
    const double v = e == 0 ? std::ldexp(m, -24) : e == 31 ? (m ? NAN : INFINITY) : std::ldexp(m + 1024, e - 25);
    return (h & 0x8000) ? -v : v;
}

// A sample scaled to 0..top (255, or 65535 while alpha is still to be divided out); of 16-bit
// CMYK only the high byte counts, as libtiff's path then works on 8 bits.
uint16_t Scaled(const Layout& l, uint64_t raw, unsigned top, int channel) {
    if (l.kind == Own::Cmyk) return static_cast<uint16_t>(l.bps == 16 ? raw >> 8 : raw);
    if (l.format == SAMPLEFORMAT_IEEEFP) {
        double v;
        if (l.bps == 16) {
            v = HalfToDouble(static_cast<uint16_t>(raw));
        } else if (l.bps == 32) {
            float f;
            const uint32_t r = static_cast<uint32_t>(raw);
            std::memcpy(&f, &r, 4);
            v = f;
        } else {
            std::memcpy(&v, &raw, 8);
        }
        if (!(v > 0)) v = 0;  // also NaN
        if (v > 1) v = 1;
        return static_cast<uint16_t>(std::lround(v * top));
    }
    if (l.format == SAMPLEFORMAT_INT) {
        // Channel 0 over the grey range; alpha over the positive half of the depth.
        const double v = static_cast<double>(Signed(raw, l.bps));
        const double lo = channel == 0 ? l.lo : 0, hi = channel == 0 ? l.hi : std::ldexp(1.0, l.bps - 1) - 1;
        if (!(hi > lo)) return 0;  // a flat image is black
        return static_cast<uint16_t>(std::lround(std::clamp((v - lo) / (hi - lo), 0.0, 1.0) * top));
    }
    const uint64_t max = (uint64_t{1} << l.bps) - 1;
    if (raw > max) raw = max;
    return static_cast<uint16_t>((raw * top + max / 2) / max);
}

// Calls take(plane, y, row) for every row of every plane (one plane unless the samples are
// separate), the row holding that plane's packed samples.
template <class Take>
bool ReadRows(TIFF* tif, const Layout& l, Take take) {
    const unsigned planes = l.separate ? l.spp : 1;
    const uint64_t pixelBits = uint64_t{l.separate ? 1u : l.spp} * l.bps;
    const uint64_t rowBytes = (pixelBits * l.w + 7) / 8;
    if (!TIFFIsTiled(tif)) {
        const uint64_t line = TIFFScanlineSize64(tif);
        if (line < rowBytes || line > uint64_t(kMaxTiffAlloc)) return false;
        std::vector<uint8_t> buf(line);
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < l.h; ++y) {
                if (TIFFReadScanline(tif, buf.data(), y, static_cast<uint16_t>(p)) < 0) return false;
                take(p, y, buf.data());
            }
        return true;
    }
    uint32_t tw = 0, tl = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
    if (tw == 0 || tl == 0 || (pixelBits * tw) % 8 != 0) return false;
    const uint64_t tileRow = TIFFTileRowSize64(tif), tileBytes = TIFFTileSize64(tif);
    const uint64_t band = rowBytes * std::min(tl, l.h);
    if (tileRow < (pixelBits * tw + 7) / 8 || tileBytes < tileRow * tl || tileBytes > uint64_t(kMaxTiffAlloc) ||
        band > uint64_t(kMaxTiffAlloc))
        return false;
    std::vector<uint8_t> tile(tileBytes), rows(band);
    for (unsigned p = 0; p < planes; ++p)
        for (uint32_t ty = 0; ty < l.h; ty += tl) {
            const uint32_t n = std::min(tl, l.h - ty);
            for (uint32_t tx = 0; tx < l.w; tx += tw) {
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(p)) < 0) return false;
                const uint64_t start = pixelBits * tx / 8, count = std::min(tileRow, rowBytes - start);
                for (uint32_t r = 0; r < n; ++r)
                    std::memcpy(rows.data() + r * rowBytes + start, tile.data() + r * tileRow, count);
            }
            for (uint32_t r = 0; r < n; ++r) take(p, ty + r, rows.data() + r * rowBytes);
        }
    return true;
}

// One row of scaled channels into straight BGRA.
void FinishRow(const Layout& l, const uint16_t* s, uint8_t* d) {
    const int n = l.channels;
    const ptrdiff_t dx = l.flipH ? -4 : 4;
    uint8_t* o = d + (l.flipH ? size_t(l.w - 1) * 4 : 0);
    for (uint32_t x = 0; x < l.w; ++x, s += n, o += dx) {
        unsigned r, g, b, a = l.alpha ? s[n - 1] : 255;
        if (l.kind == Own::Cmyk) {
            // libtiff's 8-bit CMYK conversion, on the high bytes.
            const unsigned k = 255 - s[3];
            r = k * (255 - s[0]) / 255, g = k * (255 - s[1]) / 255, b = k * (255 - s[2]) / 255;
        } else if (l.kind == Own::Grey) {
            r = g = b = s[0];
        } else if (l.kind == Own::Palette) {
            const uint32_t c = s[0] < l.palette.size() ? l.palette[s[0]] : 0;
            r = c >> 16, g = (c >> 8) & 255, b = c & 255;
        } else {
            r = s[0], g = s[1], b = s[2];
        }
        if (l.wide) {  // un-premultiplied from the 16-bit samples, straight to 8 bits
            if (a == 65535) {
                r = (r * 255 + 32767) / 65535, g = (g * 255 + 32767) / 65535, b = (b * 255 + 32767) / 65535;
            } else if (a == 0) {
                r = g = b = 0;
            } else {
                // Exact: the quotients are below 2^25, far inside a double's precision.
                const double da = a;
                r = std::min(255u, static_cast<unsigned>((r * 255 + a / 2) / da));
                g = std::min(255u, static_cast<unsigned>((g * 255 + a / 2) / da));
                b = std::min(255u, static_cast<unsigned>((b * 255 + a / 2) / da));
            }
            a = (a * 255 + 32767) / 65535;
        }
        o[0] = static_cast<uint8_t>(b);
        o[1] = static_cast<uint8_t>(g);
        o[2] = static_cast<uint8_t>(r);
        o[3] = static_cast<uint8_t>(a);
    }
}

// Raw samples to 0..top; unsigned depths up to 16 bits (CMYK included) through a table, with
// min-is-white folded in.
struct Scaler {
    const Layout& l;
    unsigned top;
    std::vector<uint16_t> table;
    explicit Scaler(const Layout& layout) : l(layout), top(layout.wide ? 65535 : 255) {
        if (l.format == SAMPLEFORMAT_IEEEFP || l.format == SAMPLEFORMAT_INT || l.bps > 16) return;
        table.resize(size_t{1} << l.bps);
        for (size_t i = 0; i < table.size(); ++i) table[i] = Plain(i);
    }
    uint16_t Plain(uint64_t raw) const {
        const uint16_t v = Scaled(l, raw, top, 0);
        return l.minIsWhite ? static_cast<uint16_t>(top - v) : v;
    }
    // Channel 0 is the one min-is-white inverts; alpha is never inverted.
    uint16_t operator()(uint64_t raw, int channel) const {
        if (channel > 0 && (l.minIsWhite || table.empty())) return Scaled(l, raw, top, channel);
        return table.empty() ? Plain(raw) : table[raw];
    }
};

// The least and greatest grey sample of a signed image, for a file that does not give its range.
bool FindRange(TIFF* tif, Layout& l) {
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    const bool ok = ReadRows(tif, l, [&](unsigned plane, uint32_t, const uint8_t* row) {
        if (l.separate && plane != l.index[0]) return;
        const size_t first = l.separate ? 0 : l.index[0], step = l.separate ? 1 : l.spp;
        for (uint32_t x = 0; x < l.w; ++x) {
            const int64_t v = Signed(RawSample(row, first + x * step, l.bps), l.bps);
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
    });
    if (!ok) return false;
    l.rangeKnown = true;
    l.lo = static_cast<double>(lo), l.hi = static_cast<double>(hi);
    return true;
}

bool ReadOwn(TIFF* tif, Layout l, Image& out) {
    if (l.format == SAMPLEFORMAT_INT && !l.rangeKnown && !FindRange(tif, l)) return false;
    const int n = l.channels;
    const size_t rowValues = size_t(l.w) * n;
    // Separate planes are gathered for the whole image; contiguous rows are finished one by one.
    std::vector<uint16_t> work;
    std::vector<uint8_t> pixels;
    try {
        work.resize(rowValues * (l.separate ? l.h : 1));
        pixels.resize(size_t(l.w) * l.h * 4);
    } catch (...) {
        return false;
    }
    const Scaler scale(l);
    auto outRow = [&](uint32_t y) { return pixels.data() + size_t(l.flipV ? l.h - 1 - y : y) * l.w * 4; };
    const bool ok = ReadRows(tif, l, [&](unsigned plane, uint32_t y, const uint8_t* row) {
        uint16_t* w = work.data() + (l.separate ? size_t(y) * rowValues : 0);
        for (int c = 0; c < n; ++c) {
            if (l.separate && l.index[c] != plane) continue;
            // Sample x of the channel is number first + x * step of the row.
            const size_t first = l.separate ? 0 : l.index[c], step = l.separate ? 1 : l.spp;
            uint16_t* o = w + c;
            if (l.kind == Own::Palette && c == 0) {  // the index itself
                for (uint32_t x = 0; x < l.w; ++x, o += n)
                    *o = static_cast<uint16_t>(RawSample(row, first + x * step, l.bps));
            } else if (l.bps == 16 && !scale.table.empty() && !l.minIsWhite) {  // the common case, unpacked directly
                for (uint32_t x = 0; x < l.w; ++x, o += n) {
                    uint16_t v;
                    std::memcpy(&v, row + (first + x * step) * 2, 2);
                    *o = scale.table[v];
                }
            } else {
                for (uint32_t x = 0; x < l.w; ++x, o += n) *o = scale(RawSample(row, first + x * step, l.bps), c);
            }
        }
        if (!l.separate) FinishRow(l, w, outRow(y));
    });
    if (!ok) return false;
    if (l.separate)
        for (uint32_t y = 0; y < l.h; ++y) FinishRow(l, work.data() + size_t(y) * rowValues, outRow(y));
    out.bgra = std::move(pixels);
    out.width = static_cast<int>(l.w);
    out.height = static_cast<int>(l.h);
    out.hasAlpha = l.alpha;
    out.format = Format::TIFF;
    return true;
}

bool ReadOriented(TIFF* tif, Image& out) {
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return false;
    if (!SizeOk(w, h)) return false;
    const Layout own = Classify(tif, w, h);
    if (own.kind != Own::None) return ReadOwn(tif, own, out);
    char msg[1024];
    if (!TIFFRGBAImageOK(tif, msg)) return false;
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 1, msg)) return false;
    img.req_orientation = ORIENTATION_TOPLEFT;
    std::vector<uint32_t> raster;
    bool ok = false;
    try {
        raster.resize(static_cast<size_t>(w) * h);
        ok = TIFFRGBAImageGet(&img, raster.data(), w, h) != 0;
    } catch (...) {
        ok = false;
    }
    const bool alpha = img.alpha != 0;
    // The colour comes premultiplied when the file stores it so, and when libtiff multiplies
    // unassociated alpha into RGB itself (it does not for grey).
    const bool premultiplied = img.alpha == EXTRASAMPLE_ASSOCALPHA ||
                               (img.alpha == EXTRASAMPLE_UNASSALPHA && img.photometric == PHOTOMETRIC_RGB);
    TIFFRGBAImageEnd(&img);
    if (!ok) return false;
    out.bgra.resize(raster.size() * 4);
    uint8_t* d = out.bgra.data();
    for (uint32_t p : raster) {
        unsigned r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
        if (premultiplied) {
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
        }
        d[0] = static_cast<uint8_t>(b);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(r);
        d[3] = alpha ? static_cast<uint8_t>(a) : 255;
        d += 4;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.hasAlpha = alpha;
    out.format = Format::TIFF;
    return true;
}

// Both readers flip each orientation to top-left but never transpose. The four whose rows are
// the picture's columns are turned here: after those flips, left-top and right-bottom are a plain
// transpose, right-top and left-bottom one about the other diagonal.
bool TransposeColumnRows(TIFF* tif, Image& img) {
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (orientation < ORIENTATION_LEFTTOP || orientation > ORIENTATION_LEFTBOT) return true;
    const bool anti = orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_LEFTBOT;
    const size_t w = size_t(img.width), h = size_t(img.height);
    std::vector<uint8_t> turned;
    try {
        turned.resize(img.bgra.size());
    } catch (...) {
        return false;
    }
    const uint32_t* src = reinterpret_cast<const uint32_t*>(img.bgra.data());
    uint32_t* dst = reinterpret_cast<uint32_t*>(turned.data());
    // The turned picture is h wide and w high: its pixel (x, y) is the source's (y, x), or
    // (w - 1 - y, h - 1 - x) about the other diagonal.
    for (size_t y = 0; y < w; ++y)
        for (size_t x = 0; x < h; ++x)
            dst[y * h + x] = anti ? src[(h - 1 - x) * w + (w - 1 - y)] : src[x * w + y];
    img.bgra = std::move(turned);
    img.width = static_cast<int>(h);
    img.height = static_cast<int>(w);
    return true;
}

bool ReadFirstPage(TIFF* tif, Image& out) {
    Image img;
    if (!ReadOriented(tif, img) || !TransposeColumnRows(tif, img)) return false;
    out = std::move(img);
    return true;
}

void CommonTags(TIFF* tif, int w, int h, int bps, int spp, int photometric) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 96.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 96.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
}

// Writes h rows made by fill(y, row) into a new TIFF on f; tags are set by `tags`.
template <class Tags, class Fill>
bool WriteTiff(FILE* f, size_t rowBytes, int h, Tags tags, Fill fill) {
    Handle hd;
    hd.file = f;
    TIFF* tif = Open(hd, "w");
    if (!tif) return false;
    tags(tif);
    std::vector<uint8_t> row(rowBytes);
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        fill(y, row.data());
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    if (ok) ok = TIFFFlush(tif) == 1;
    TIFFClose(tif);
    return ok && !hd.failed;
}

bool WriteIndexed(FILE* f, const Indexed& img) {
    const int w = img.width, h = img.height;
    const size_t wz = static_cast<size_t>(w);
    const uint8_t* src = img.index.data();
    if (img.bpp == 1) {
        uint32_t p0 = img.paletteBGRA[0], p1 = img.paletteBGRA.size() > 1 ? img.paletteBGRA[1] : 0;
        // The bit is the index either way; the photometric says which of the two is dark.
        int photometric = Luma(p0) <= Luma(p1) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
        return WriteTiff(
            f, (wz + 7) / 8, h, [&](TIFF* tif) { CommonTags(tif, w, h, 1, 1, photometric); },
            [&](int y, uint8_t* row) {
                std::memset(row, 0, (wz + 7) / 8);
                const uint8_t* s = src + y * wz;
                for (size_t x = 0; x < wz; ++x)
                    if (s[x]) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            });
    }
    std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
    for (size_t i = 0; i < img.paletteBGRA.size(); ++i) {
        uint32_t c = img.paletteBGRA[i];
        r[i] = static_cast<uint16_t>(((c >> 16) & 255) * 257);
        g[i] = static_cast<uint16_t>(((c >> 8) & 255) * 257);
        b[i] = static_cast<uint16_t>((c & 255) * 257);
    }
    return WriteTiff(
        f, wz, h,
        [&](TIFF* tif) {
            CommonTags(tif, w, h, 8, 1, PHOTOMETRIC_PALETTE);
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        },
        [&](int y, uint8_t* row) { std::memcpy(row, src + y * wz, wz); });
}

}  // namespace

bool DecodeTIFF(const uint8_t* data, size_t size, Image& out) {
    if (!data || size < 8) return false;
    Handle h;
    h.data = data;
    h.size = size;
    TIFF* tif = Open(h, "r");
    if (!tif) return false;
    Image img;
    bool ok = ReadFirstPage(tif, img);
    TIFFClose(tif);
    if (!ok) return false;
    out = std::move(img);
    return true;
}

Indexed ToIndexed(const Image& img, int depth) {
    Indexed ix;
    ix.width = img.width;
    ix.height = img.height;
    const size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    ix.index.resize(n);
    const uint8_t* s = img.bgra.data();
    auto colorAt = [&](size_t i) { return uint32_t{s[i * 4]} | uint32_t{s[i * 4 + 1]} << 8 | uint32_t{s[i * 4 + 2]} << 16; };
    if (depth == 1) {
        ix.bpp = 1;
        ix.paletteBGRA = {0x000000, 0xFFFFFF};
        for (size_t i = 0; i < n; ++i) ix.index[i] = Luma(colorAt(i)) >= 128 ? 1 : 0;
        return ix;
    }
    ix.bpp = 8;
    std::unordered_map<uint32_t, uint8_t> seen;
    bool exact = true;
    uint32_t last = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = colorAt(i);
        if (c != last) {
            auto it = seen.find(c);
            if (it == seen.end()) {
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                it = seen.emplace(c, static_cast<uint8_t>(seen.size())).first;
                ix.paletteBGRA.push_back(c);
            }
            last = c;
            lastIndex = it->second;
        }
        ix.index[i] = lastIndex;
    }
    if (exact) return ix;
    // Too many colours: the 6x6x6 cube, each channel to its nearest level.
    ix.paletteBGRA.clear();
    for (unsigned r = 0; r < 6; ++r)
        for (unsigned g = 0; g < 6; ++g)
            for (unsigned b = 0; b < 6; ++b) ix.paletteBGRA.push_back(r * 51 << 16 | g * 51 << 8 | b * 51);
    for (size_t i = 0; i < n; ++i) {
        unsigned b = (s[i * 4] + 25) / 51, g = (s[i * 4 + 1] + 25) / 51, r = (s[i * 4 + 2] + 25) / 51;
        ix.index[i] = static_cast<uint8_t>(r * 36 + g * 6 + b);
    }
    return ix;
}

}  // namespace detail

bool EncodeTIFF(const std::string& path, const Image& img, int depth) {
    if (!detail::ImageOk(img)) return false;
    if (depth == 1 || depth == 8) {
        Indexed ix = detail::ToIndexed(img, depth);
        return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteIndexed(f, ix); });
    }
    if (depth == 24) return EncodeTIFF(path, detail::RowsOf(img));
    if (depth != 32) return false;
    const size_t w = static_cast<size_t>(img.width);
    return WriteFileAtomically(path, [&](FILE* f) {
        return detail::WriteTiff(
            f, w * 4, img.height,
            [&](TIFF* tif) {
                detail::CommonTags(tif, img.width, img.height, 8, 4, PHOTOMETRIC_RGB);
                uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
            },
            [&](int y, uint8_t* row) {
                const uint8_t* s = img.bgra.data() + y * w * 4;
                for (size_t x = 0; x < w; ++x, s += 4) {
                    *row++ = s[2];
                    *row++ = s[1];
                    *row++ = s[0];
                    *row++ = s[3];
                }
            });
    });
}

bool EncodeTIFF(const std::string& path, const PixelRows& rows) {
    if (!detail::RowsOk(rows)) return false;
    const size_t w = static_cast<size_t>(rows.width);
    return WriteFileAtomically(path, [&](FILE* f) {
        return detail::WriteTiff(
            f, w * 3, rows.height,
            [&](TIFF* tif) { detail::CommonTags(tif, rows.width, rows.height, 8, 3, PHOTOMETRIC_RGB); },
            [&](int y, uint8_t* row) {
                const uint8_t* s = detail::RowAt(rows, y);
                for (size_t x = 0; x < w; ++x, s += 4) {
                    *row++ = s[2];
                    *row++ = s[1];
                    *row++ = s[0];
                }
            });
    });
}

bool EncodeTIFFIndexed(const std::string& path, const Indexed& img) {
    if (!detail::IndexedOk(img)) return false;
    return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteIndexed(f, img); });
}

}  // namespace imaging
