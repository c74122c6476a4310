// PNG through libpng. Errors leave libpng by longjmp, so the functions that call setjmp hold no
// objects with destructors; their buffers belong to the caller.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/imaging/imaging_internal.h"
#include "platform/imaging/safe_write.h"

namespace imaging {
namespace detail {

namespace {

// The file's bytes: from memory (data, size), or from `file` as libpng asks for them, so that a
// file is never held whole beside its pixels.
struct MemReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    FILE* file = nullptr;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
    if (r->file) {
        if (std::fread(out, 1, n, r->file) != n) png_error(png, "truncated");
        return;
    }
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void PngOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng allocates what a text, sPLT, pCAL or sCAL chunk claims before it reads a byte of it, so a
// tiny file claiming a 1 GiB chunk costs seconds. Every chunk up to IEND must fit in the bytes
// that are there; what happens inside them is libpng's business.
bool ChunksFit(const uint8_t* data, size_t size) {
    size_t pos = 8;
    while (size - pos >= 8) {
        const uint8_t* c = data + pos;
        const uint32_t len = uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | c[3];
        if (len > 0x7FFFFFFFu || uint64_t{len} + 12 > size - pos) return false;
        if (std::memcmp(c + 4, "IEND", 4) == 0) return true;
        pos += size_t{len} + 12;
    }
    return true;  // a cut-off chunk header: libpng reports the truncation itself
}
// The same walk over a file of `size` bytes, each chunk's header read where it lies (the stream's
// position and buffer stay as they are).
bool ChunksFit(FILE* f, uint64_t size) {
    const int fd = ::fileno(f);
    for (uint64_t pos = 8; size - pos >= 8;) {
        uint8_t c[8];
        if (::pread(fd, c, 8, off_t(pos)) != 8) return true;  // libpng reports what it cannot read
        const uint32_t len = uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | c[3];
        if (len > 0x7FFFFFFFu || uint64_t{len} + 12 > size - pos) return false;
        if (std::memcmp(c + 4, "IEND", 4) == 0) return true;
        pos += uint64_t{len} + 12;
    }
    return true;
}
void PngOnWarning(png_structp, png_const_charp) {}

bool ReadPng(png_structp png, png_infop info, MemReader* src, PixelSink* sink, std::vector<png_bytep>& rows,
             bool* hasAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, ReadFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!SizeOk(w, h)) return false;
    bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Without alpha the filler is the fourth byte of every pixel.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
    if (!sink->Begin(static_cast<int>(w), static_cast<int>(h), !alpha)) return false;
    if (passes == 1) {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, sink->Row(static_cast<int>(y)), nullptr);
            sink->RowDone(static_cast<int>(y));
        }
    } else {
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = sink->Row(static_cast<int>(y));
        png_read_image(png, rows.data());
        for (png_uint_32 y = 0; y < h; ++y) sink->RowDone(static_cast<int>(y));
    }
    png_read_end(png, nullptr);
    *hasAlpha = alpha;
    return true;
}

// Writes rows produced by `row(y, buffer)`; the IHDR and palette are set by `header`.
struct WriteJob {
    int width, height, depth, colorType;
    const Image* rgb = nullptr;      // true-colour source with alpha
    const PixelRows* rows = nullptr;  // true-colour source without
    const Indexed* indexed = nullptr;
    std::vector<png_color>* palette = nullptr;
};

bool WritePng(png_structp png, png_infop info, FILE* f, const WriteJob* job, std::vector<uint8_t>& rowBuf) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, job->width, job->height, job->depth, job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);  // 96 dpi
    if (job->palette) png_set_PLTE(png, info, job->palette->data(), static_cast<int>(job->palette->size()));
    png_write_info(png, info);
    const size_t w = static_cast<size_t>(job->width);
    if (job->indexed) {
        png_set_packing(png);
        for (int y = 0; y < job->height; ++y)
            png_write_row(png, const_cast<png_bytep>(job->indexed->index.data() + y * w));
    } else {
        const bool alpha = job->colorType == PNG_COLOR_TYPE_RGBA;
        for (int y = 0; y < job->height; ++y) {
            const uint8_t* s = alpha ? job->rgb->bgra.data() + y * w * 4 : RowAt(*job->rows, y);
            uint8_t* d = rowBuf.data();
            for (size_t x = 0; x < w; ++x, s += 4) {
                *d++ = s[2];
                *d++ = s[1];
                *d++ = s[0];
                if (alpha) *d++ = s[3];
            }
            png_write_row(png, rowBuf.data());
        }
    }
    png_write_end(png, info);
    return true;
}

bool WriteJobToFile(FILE* f, const WriteJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> rowBuf(static_cast<size_t>(job.width) * 4);
    bool ok = WritePng(png, info, f, &job, rowBuf);
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

namespace {

bool DecodeFrom(MemReader src, PixelSink& sink, bool* hasAlpha) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    bool alpha = false, ok = false;
    try {
        ok = ReadPng(png, info, &src, &sink, rows, &alpha);
    } catch (...) {
        ok = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok && hasAlpha) *hasAlpha = alpha;
    return ok;
}

}  // namespace

bool DecodePNGInto(const uint8_t* data, size_t size, PixelSink& sink, bool* hasAlpha) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    if (!ChunksFit(data, size)) return false;
    return DecodeFrom(MemReader{data, size, 0}, sink, hasAlpha);
}

bool DecodePNGFileInto(FILE* file, uint64_t size, PixelSink& sink, bool* hasAlpha) {
    if (!file || size < 8) return false;
    uint8_t sig[8];
    if (::pread(::fileno(file), sig, 8, 0) != 8 || png_sig_cmp(sig, 0, 8) != 0 || !ChunksFit(file, size)) return false;
    return DecodeFrom(MemReader{nullptr, 0, 0, file}, sink, hasAlpha);
}

bool DecodePNG(const uint8_t* data, size_t size, Image& out) {
    std::vector<uint8_t> pixels;
    BufferSink sink(pixels);
    bool alpha = false;
    if (!DecodePNGInto(data, size, sink, &alpha)) return false;
    out.width = sink.width_;
    out.height = sink.height_;
    out.hasAlpha = alpha;
    out.format = Format::PNG;
    out.bgra = std::move(pixels);
    return true;
}

bool IndexedOk(const Indexed& img) {
    if (!SizeOk(img.width, img.height)) return false;
    if (img.bpp != 1 && img.bpp != 2 && img.bpp != 4 && img.bpp != 8) return false;
    if (img.index.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height)) return false;
    if (img.paletteBGRA.empty() || img.paletteBGRA.size() > 256) return false;
    const unsigned limit = 1u << img.bpp;
    return std::all_of(img.index.begin(), img.index.end(), [&](uint8_t i) { return i < limit; });
}

}  // namespace detail

bool EncodePNG(const std::string& path, const Image& img) {
    if (!detail::ImageOk(img)) return false;
    if (!img.hasAlpha) return EncodePNG(path, detail::RowsOf(img));
    detail::WriteJob job{img.width, img.height, 8, PNG_COLOR_TYPE_RGBA};
    job.rgb = &img;
    return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteJobToFile(f, job); });
}

bool EncodePNG(const std::string& path, const PixelRows& rows) {
    if (!detail::RowsOk(rows)) return false;
    detail::WriteJob job{rows.width, rows.height, 8, PNG_COLOR_TYPE_RGB};
    job.rows = &rows;
    return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteJobToFile(f, job); });
}

bool EncodePNGIndexed(const std::string& path, const Indexed& img) {
    if (!detail::IndexedOk(img)) return false;
    // The palette must cover every index used and may not exceed 2^depth entries.
    unsigned used = *std::max_element(img.index.begin(), img.index.end()) + 1u;
    size_t count = std::min<size_t>(std::max<size_t>(img.paletteBGRA.size(), used), size_t{1} << img.bpp);
    std::vector<png_color> palette(count, png_color{0, 0, 0});
    for (size_t i = 0; i < count && i < img.paletteBGRA.size(); ++i) {
        uint32_t c = img.paletteBGRA[i];
        palette[i] = png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
    }
    detail::WriteJob job{img.width, img.height, img.bpp, PNG_COLOR_TYPE_PALETTE};
    job.indexed = &img;
    job.palette = &palette;
    return WriteFileAtomically(path, [&](FILE* f) { return detail::WriteJobToFile(f, job); });
}

}  // namespace imaging
