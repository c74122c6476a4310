// JPEG through libjpeg-turbo. Its errors leave by longjmp; the functions that call setjmp keep no
// objects with destructors, their buffers belong to the caller.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>

#include "platform/imaging/imaging_internal.h"
#include "platform/imaging/safe_write.h"

namespace imaging {
namespace detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool ranOut;  // the data ended early: the source made up an end of image
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are faults libjpeg recovers from (stray bytes, a lost restart marker, a bad code in
// one interval), and djpeg and viewers show such files; so do we. A file that ends early is
// another matter: libjpeg would fill the rest with grey and call it a success.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(cinfo->err)->ranOut = true;
}

void OnOutput(j_common_ptr) {}

// A hostile progressive file can hold thousands of tiny scans, each a full pass over the image.
void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > 500)
        OnError(cinfo);
}

void InstallErrors(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = OnOutput;
}

// The compressed bytes come from memory (data, size) or, when `file` is given, from the file as
// the decoder asks for them, so that a file is never held whole beside its pixels.
// With `reduce`, the DCT's own scaling decodes at 1/2, 1/4 or 1/8 of the size: the smallest that
// still covers reduce->minWidth x reduce->minHeight; the file's own size goes back in it.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, jpeg_progress_mgr* progress,
            const uint8_t* data, size_t size, FILE* file, PixelSink* sink, std::vector<uint8_t>& row,
            ReducedSize* reduce) {
    cinfo->err = &err->pub;
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = 1024L * 1024 * 1024;
    progress->progress_monitor = OnProgress;
    cinfo->progress = progress;
    if (file)
        jpeg_stdio_src(cinfo, file);
    else
        jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK || err->ranOut ||
        !SizeOk(cinfo->image_width, cinfo->image_height)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (reduce) {
        const JDIMENSION w = cinfo->image_width, h = cinfo->image_height;
        reduce->fullWidth = static_cast<int>(w);
        reduce->fullHeight = static_cast<int>(h);
        for (unsigned d : {8u, 4u, 2u}) {
            if ((w + d - 1) / d >= unsigned(std::max(1, reduce->minWidth)) &&
                (h + d - 1) / d >= unsigned(std::max(1, reduce->minHeight))) {
                cinfo->scale_num = 1;
                cinfo->scale_denom = d;
                break;
            }
        }
    }
    bool cmyk = false;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo->out_color_space = JCS_EXT_BGRA;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            jpeg_destroy_decompress(cinfo);
            return false;
    }
    jpeg_start_decompress(cinfo);
    const size_t w = cinfo->output_width, h = cinfo->output_height;
    if (!SizeOk(w, h) || cinfo->output_components != 4 || err->ranOut) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Every pixel gets alpha 255: libjpeg fills it in BGRA, the CMYK conversion below sets it.
    if (!sink->Begin(static_cast<int>(w), static_cast<int>(h), true)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (cmyk) row.resize(w * 4);
    // Adobe writes CMYK inverted (255 = no ink); other writers store ink amounts.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < h) {
        const int y = static_cast<int>(cinfo->output_scanline);
        uint8_t* dst = sink->Row(y);
        JSAMPROW target = cmyk ? row.data() : dst;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1 || err->ranOut) {
            jpeg_destroy_decompress(cinfo);
            return false;
        }
        if (cmyk) {
            const uint8_t* s = row.data();
            for (size_t x = 0; x < w; ++x, s += 4, dst += 4) {
                unsigned c = s[0], m = s[1], yy = s[2], k = s[3];
                if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                dst[0] = static_cast<uint8_t>((yy * k + 127) / 255);
                dst[1] = static_cast<uint8_t>((m * k + 127) / 255);
                dst[2] = static_cast<uint8_t>((c * k + 127) / 255);
                dst[3] = 255;
            }
        }
        sink->RowDone(y);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return !err->ranOut;
}

bool Encode(jpeg_compress_struct* cinfo, ErrorManager* err, FILE* f, const PixelRows* img, int quality) {
    cinfo->err = &err->pub;
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, f);
    cinfo->image_width = static_cast<JDIMENSION>(img->width);
    cinfo->image_height = static_cast<JDIMENSION>(img->height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    cinfo->density_unit = 1;  // 96 dpi
    cinfo->X_density = 96;
    cinfo->Y_density = 96;
    jpeg_start_compress(cinfo, TRUE);
    // The fourth byte is skipped by the colour conversion: the rows are read where they are.
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(RowAt(*img, static_cast<int>(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

// From memory (data, size) or from an open file.
bool DecodeFromInto(const uint8_t* data, size_t size, FILE* file, PixelSink& sink, ReducedSize* reduce = nullptr) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    InstallErrors(err);
    std::vector<uint8_t> row;
    try {
        return Decode(&cinfo, &err, &progress, data, size, file, &sink, row, reduce);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
}

}  // namespace

bool DecodeJPEGInto(const uint8_t* data, size_t size, PixelSink& sink) {
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    return DecodeFromInto(data, size, nullptr, sink);
}

bool DecodeJPEGFileInto(FILE* file, PixelSink& sink) {
    if (!file) return false;
    return DecodeFromInto(nullptr, 0, file, sink);
}

bool DecodeJPEGFileIntoReduced(FILE* file, PixelSink& sink, ReducedSize& reduce) {
    if (!file) return false;
    return DecodeFromInto(nullptr, 0, file, sink, &reduce);
}

bool DecodeJPEG(const uint8_t* data, size_t size, Image& out) {
    std::vector<uint8_t> pixels;
    BufferSink sink(pixels);
    if (!DecodeJPEGInto(data, size, sink)) return false;
    out.width = sink.width_;
    out.height = sink.height_;
    out.hasAlpha = false;
    out.format = Format::JPEG;
    out.bgra = std::move(pixels);
    return true;
}

}  // namespace detail

bool EncodeJPEG(const std::string& path, const Image& img, int quality) {
    if (!detail::ImageOk(img)) return false;
    return EncodeJPEG(path, detail::RowsOf(img), quality);
}

bool EncodeJPEG(const std::string& path, const PixelRows& rows, int quality) {
    if (!detail::RowsOk(rows)) return false;
    quality = std::clamp(quality, 1, 100);
    return WriteFileAtomically(path, [&](FILE* f) {
        jpeg_compress_struct cinfo{};
        detail::ErrorManager err{};
        detail::InstallErrors(err);
        return detail::Encode(&cinfo, &err, f, &rows, quality);
    });
}

}  // namespace imaging
