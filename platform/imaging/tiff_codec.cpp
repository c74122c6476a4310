// TIFF through libtiff: the first page of anything TIFFRGBAImage understands; writing RGB(A),
// palette and bilevel images with LZW.
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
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

int OnMessage(TIFF*, void* user, const char*, const char*, va_list) {
    if (user) static_cast<Handle*>(user)->failed = true;
    return 1;  // handled: nothing printed
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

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
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnMessage, &h);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &h);
    TIFF* tif = h.file ? TIFFClientOpenExt("file", mode, &h, FileRead, FileWrite, FileSeek, NoClose, FileSize,
                                           NoMap, NoUnmap, opts)
                       : TIFFClientOpenExt("memory", mode, &h, MemRead, NoWrite, MemSeek, NoClose, MemSize,
                                           MemMap, NoUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

bool ReadFirstPage(TIFF* tif, Image& out) {
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return false;
    if (!SizeOk(w, h)) return false;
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
    if (depth != 24 && depth != 32) return false;
    const int spp = depth / 8;
    const size_t w = static_cast<size_t>(img.width);
    return WriteFileAtomically(path, [&](FILE* f) {
        return detail::WriteTiff(
            f, w * spp, img.height,
            [&](TIFF* tif) {
                detail::CommonTags(tif, img.width, img.height, 8, spp, PHOTOMETRIC_RGB);
                if (spp == 4) {
                    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
                }
            },
            [&](int y, uint8_t* row) {
                const uint8_t* s = img.bgra.data() + y * w * 4;
                for (size_t x = 0; x < w; ++x, s += 4) {
                    *row++ = s[2];
                    *row++ = s[1];
                    *row++ = s[0];
                    if (spp == 4) *row++ = s[3];
                }
            });
    });
}

bool EncodeTIFFIndexed(const std::string& path, const Indexed& img) {
    if (!detail::IndexedOk(img)) return false;
    return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteIndexed(f, img); });
}

}  // namespace imaging
