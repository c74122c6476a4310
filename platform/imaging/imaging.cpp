// The imaging library's front: sniffing and decoding files and bytes, and resizing.
#include "platform/imaging/imaging.h"
#include "platform/basic/files.h"


#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/imaging/imaging_internal.h"

namespace imaging {

namespace {
// Turns image files and byte buffers into straight BGRA pixels, and draws or resizes such pixels.
// Each decode starts with Sniff, which picks the codec from the leading bytes. In-memory data is
// decoded into a local Image, checked, then moved to the caller. Files bound for a sink are
// streamed if JPEG or PNG, while other formats go through DecodeBytes and are copied row by row.
// The shared state is the availability flag and the installed GIF decoder, which must be set
// before a GIF can be decoded.
std::atomic<bool> g_available{true};
// 1 GiB. A file of exactly this size still passes the check in DecodeFileIntoImpl.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;
// Built on first use, so a decoder can be installed even from another file's static initialiser.
GIFDecoder& GIFReader() {
    static GIFDecoder decoder;
    return decoder;
}
bool DecodeGIF(const uint8_t* data, size_t size, Image& img) {
    const GIFDecoder& decoder = GIFReader();
    // Calling an empty std::function would throw; with no decoder installed a GIF is simply a
    // failed decode.
    if (!decoder) return false;
    // The decoder is installed from outside, so whatever it throws becomes an ordinary failure
    // here.
    try {
        return decoder(data, size, img);
    } catch (...) {
        return false;
    }
}
}  // namespace

void SetGIFDecoder(GIFDecoder decoder) { GIFReader() = std::move(decoder); }

bool Available() { return g_available.load(); }
void SetAvailable(bool on) { g_available.store(on); }

// Each length test stands before the bytes it guards, so short input falls through to Unknown. The
// signatures of different formats differ in their first byte, so the order of the tests does not
// affect the answer.
Format Sniff(const uint8_t* d, size_t n) {
    if (!d) return Format::Unknown;
    static const uint8_t png[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) return Format::PNG;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Format::JPEG;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return Format::GIF;
    // The version number, 42 for classic TIFF and 43 for BigTIFF, is stored in the file's own byte
    // order: low byte first after II, high byte first after MM.
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43))))
        return Format::TIFF;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return Format::BMP;
    return Format::Unknown;
}

bool DecodeBytes(const uint8_t* data, size_t size, Image& out) {
    if (!data || size == 0) return false;
    // Decoding into a local keeps the promise that `out` is untouched on failure.
    Image img;
    bool ok = false;
    switch (Sniff(data, size)) {
        case Format::PNG: ok = detail::DecodePNG(data, size, img); break;
        case Format::JPEG: ok = detail::DecodeJPEG(data, size, img); break;
        case Format::TIFF: ok = detail::DecodeTIFF(data, size, img); break;
        case Format::BMP: ok = detail::DecodeBMP(data, size, img); break;
        case Format::GIF: ok = DecodeGIF(data, size, img); break;
        case Format::Unknown: return false;
    }
    // A decoder's success is not enough: later code indexes bgra by width and height, so the
    // buffer must match them exactly. This matters most for the installed GIF decoder.
    if (!ok || !detail::ImageOk(img)) return false;
    out = std::move(img);
    return true;
}

bool DecodeFile(const std::string& path, Image& out) {
    std::vector<uint8_t> bytes;
    return basic::ReadRegularFile(path, bytes, int64_t(kMaxFileBytes)) && !bytes.empty() &&
           DecodeBytes(bytes.data(), bytes.size(), out);
}

namespace {

// Notes the size the decoder gives, for the formats that come whole.
class SizeNotingSink : public PixelSink {
public:
    // Keeps references only, so the inner sink and the size record must outlive this object.
    SizeNotingSink(PixelSink& inner, ReducedSize& size) : inner_(inner), size_(size) {}
    bool Begin(int width, int height, bool opaque) override {
        // Noted before the inner sink is asked, so the file's size is known even if that sink
        // refuses the image.
        size_.fullWidth = width;
        size_.fullHeight = height;
        return inner_.Begin(width, height, opaque);
    }
    uint8_t* Row(int y) override { return inner_.Row(y); }
    void RowDone(int y) override { inner_.RowDone(y); }

private:
    PixelSink& inner_;
    ReducedSize& size_;
};

// Declared ahead because the two public wrappers below call it before its definition.
bool DecodeFileIntoImpl(const std::string& path, PixelSink& sink, Format* format, ReducedSize* reduce);

}  // namespace

bool DecodeFileInto(const std::string& path, PixelSink& sink, Format* format) {
    return DecodeFileIntoImpl(path, sink, format, nullptr);
}

bool DecodeFileIntoReduced(const std::string& path, PixelSink& sink, ReducedSize& reduce, Format* format) {
    // Cleared first, so a failure before the header is read reports 0 x 0 and not the size left by
    // an earlier call.
    reduce.fullWidth = reduce.fullHeight = 0;
    return DecodeFileIntoImpl(path, sink, format, &reduce);
}

namespace {

bool DecodeFileIntoImpl(const std::string& path, PixelSink& sink, Format* format, ReducedSize* reduce) {
    // JPEG and PNG are read from the file as they decode: the file's bytes are never held whole
    // beside the pixels (a PNG photo's file is half the size of its bitmap).
    {
        basic::FilePtr f(basic::OpenRegularFile(path));
        if (!f) return false;
        // Larger reads than stdio's default: fewer calls for a file of many megabytes.
        std::setvbuf(f.get(), nullptr, _IOFBF, size_t(1) << 16);
        struct stat st {};
        // The size is taken from the open handle, so it belongs to the file being read. Testing
        // for <= 0 first keeps a negative size from turning huge in the unsigned cast.
        if (::fstat(::fileno(f.get()), &st) != 0 || st.st_size <= 0 || uint64_t(st.st_size) > kMaxFileBytes) return false;
        uint8_t head[16] = {};
        // The longest signature needs 8 bytes. A shorter file gives a smaller `got`, which Sniff
        // respects.
        const size_t got = std::fread(head, 1, sizeof head, f.get());
        const Format kind = Sniff(head, got);
        // Set before decoding, so the caller learns the format even when the decode then fails.
        if (format) *format = kind;
        if (kind == Format::JPEG || kind == Format::PNG) {
            // The sniffing read moved the position, and the file decoders expect to begin at the
            // start.
            if (::fseeko(f.get(), 0, SEEK_SET) != 0) return false;
            if (kind == Format::JPEG && reduce) return detail::DecodeJPEGFileIntoReduced(f.get(), sink, *reduce);
            // Only PNG gets here with `reduce`, since JPEG has returned above. It comes at full
            // size, so the size given to Begin is the file's own.
            if (reduce) {
                SizeNotingSink noting(sink, *reduce);
                return detail::DecodePNGFileInto(f.get(), uint64_t(st.st_size), noting, nullptr);
            }
            return kind == Format::JPEG ? detail::DecodeJPEGFileInto(f.get(), sink)
                                        : detail::DecodePNGFileInto(f.get(), uint64_t(st.st_size), sink, nullptr);
        }
    }
    std::vector<uint8_t> bytes;
    // Unrecognised files come this way too and fail in DecodeBytes.
    if (!basic::ReadRegularFile(path, bytes, int64_t(kMaxFileBytes)) || bytes.empty()) return false;
    Image img;
    if (!DecodeBytes(bytes.data(), bytes.size(), img)) return false;
    // Assigning a new vector gives the memory back, where clear() would keep the capacity. The
    // file's bytes are thus gone before the sink is asked to take the image.
    bytes = std::vector<uint8_t>();
    if (reduce) reduce->fullWidth = img.width, reduce->fullHeight = img.height;
    // `opaque` is false because the decoded image may carry alpha, and true would be a promise.
    if (!sink.Begin(img.width, img.height, false)) return false;
    const size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(sink.Row(y), img.bgra.data() + size_t(y) * row, row);
        sink.RowDone(y);
    }
    return true;
}

}  // namespace

void DrawOnto(const Image& img, uint8_t* dstRow0, ptrdiff_t dstStride, int dstW, int dstH, int x, int y,
              double opacity) {
    if (!dstRow0 || dstW <= 0 || dstH <= 0 || !detail::ImageOk(img)) return;
    if (!(opacity > 0)) opacity = 0;  // also NaN
    if (opacity > 1) opacity = 1;
    // The clip is done in 64 bits so that x + width cannot overflow. With x = -3, a width of 10
    // and dstW = 5, columns 0 to 4 are drawn, starting from source column 3.
    const int64_t x0 = std::max<int64_t>(0, x), x1 = std::min<int64_t>(dstW, int64_t{x} + img.width);
    const int64_t y0 = std::max<int64_t>(0, y), y1 = std::min<int64_t>(dstH, int64_t{y} + img.height);
    if (x0 >= x1 || y0 >= y1) return;
    uint8_t alphaOf[256];
    // Scales each possible alpha once instead of once per pixel; at opacity 0.5, 255 becomes 128.
    for (int a = 0; a < 256; ++a) alphaOf[a] = static_cast<uint8_t>(std::lround(a * opacity));
    for (int64_t dy = y0; dy < y1; ++dy) {
        const uint8_t* s = img.bgra.data() + ((dy - y) * img.width + (x0 - x)) * 4;
        uint8_t* d = dstRow0 + dy * dstStride + x0 * 4;
        for (int64_t dx = x0; dx < x1; ++dx, s += 4, d += 4) {
            const unsigned a = alphaOf[s[3]];
            // A shortcut with the same result as the formula below, which gives back s when a is
            // 255.
            if (a == 255) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            } else {
                const unsigned ia = 255 - a;
                // Adding 127 rounds to nearest. For s = 200, d = 100 and a = 128: (25600 + 12700 +
                // 127) / 255 = 150.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * ia + 127) / 255);
            }
            d[3] = static_cast<uint8_t>(a);
        }
    }
}

namespace {

// Keys' cubic with a = -0.5.
double Keys(double t) {
    // The kernel is even, so only the distance counts. It is 1 at 0, 0.5625 at 0.5, 0 at 1,
    // -0.0625 at 1.5 and 0 from 2 on; the negative part is why results are clamped later.
    t = std::fabs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

// For each output position: the first source index and the weights of the taps from there on.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // `width` per position
    // The step between positions in `weights`, at least as large as any `count`; ResizeBicubic
    // also uses it as its ring size.
    int width = 0;
};

Taps MakeTaps(int src, int dst) {
    Taps t;
    const double scale = static_cast<double>(src) / dst;
    const double fs = std::max(1.0, scale);  // widen when shrinking
    const double support = 2 * fs;
    // Room for every tap of the widest window, with some to spare. From 100 to 50 pixels the scale
    // is 2, the support 4 and the width 10, while a window has 8 taps.
    t.width = static_cast<int>(std::ceil(2 * support)) + 2;
    t.first.resize(dst);
    t.count.resize(dst);
    t.weights.assign(static_cast<size_t>(dst) * t.width, 0.f);
    std::vector<double> w(t.width);
    for (int i = 0; i < dst; ++i) {
        // Maps the centre of output pixel i to source coordinates. From 100 to 50, i = 0 gives
        // 0.5, so lo = -3 and hi = 4; clamped, that is first = 0 and count = 5.
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::floor(centre + support));
        // Clamped edges: taps outside the image fall on the first or last pixel.
        const int a = std::clamp(lo, 0, src - 1), b = std::clamp(hi, 0, src - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double k = Keys((j - centre) / fs);
            // Adds rather than assigns, since several taps beyond an edge land on the same pixel:
            // in that example -3 to 0 all go into slot 0.
            w[std::clamp(j, 0, src - 1) - a] += k;
            sum += k;
        }
        t.first[i] = a;
        t.count[i] = b - a + 1;
        // Dividing by the sum makes the weights total 1, so a flat area keeps its value at any
        // scale.
        for (int j = 0; j < t.count[i]; ++j)
            t.weights[static_cast<size_t>(i) * t.width + j] = static_cast<float>(sum != 0 ? w[j] / sum : 0);
    }
    return t;
}

void ResizeNearest(const Image& src, int dw, int dh, Image& out) {
    std::vector<int> sx(dw);
    // The floor formula in whole numbers, free of rounding error; 64 bits hold the product. From 4
    // to 2 pixels it picks 1 and 3, and the result stays below src.width.
    for (int i = 0; i < dw; ++i) sx[i] = static_cast<int>(((2 * int64_t{i} + 1) * src.width) / (2 * int64_t{dw}));
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.bgra.data());
    uint32_t* d = reinterpret_cast<uint32_t*>(out.bgra.data());
    for (int y = 0; y < dh; ++y) {
        const int sy = static_cast<int>(((2 * int64_t{y} + 1) * src.height) / (2 * int64_t{dh}));
        const uint32_t* row = s + static_cast<size_t>(sy) * src.width;
        // Copies all four bytes, the fourth too even when hasAlpha is false.
        for (int x = 0; x < dw; ++x) *d++ = row[sx[x]];
    }
}

void ResizeBicubic(const Image& src, int dw, int dh, Image& out) {
    const Taps tx = MakeTaps(src.width, dw), ty = MakeTaps(src.height, dh);
    const bool alpha = src.hasAlpha;
    // Source rows filtered horizontally into premultiplied floats, kept in a ring as the vertical
    // window slides down.
    const int ring = ty.width;
    std::vector<float> rows(static_cast<size_t>(ring) * dw * 4);
    // -1 matches no row number, so each slot is filled on first use.
    std::vector<int> tag(ring, -1);
    std::vector<float> pre(static_cast<size_t>(src.width) * 4);
    auto rowOf = [&](int sy) -> const float* {
        float* r = rows.data() + static_cast<size_t>(sy % ring) * dw * 4;
        // Neighbouring output rows share most source rows, so a row still in its slot is not
        // filtered again.
        if (tag[sy % ring] == sy) return r;
        tag[sy % ring] = sy;
        const uint8_t* s = src.bgra.data() + static_cast<size_t>(sy) * src.width * 4;
        for (int x = 0; x < src.width; ++x, s += 4) {
            const float a = alpha ? s[3] : 255.f, k = a / 255.f;
            float* p = pre.data() + x * 4;
            p[0] = s[0] * k, p[1] = s[1] * k, p[2] = s[2] * k, p[3] = a;
        }
        for (int x = 0; x < dw; ++x) {
            const float* w = tx.weights.data() + static_cast<size_t>(x) * tx.width;
            const float* p = pre.data() + static_cast<size_t>(tx.first[x]) * 4;
            float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
            for (int j = 0; j < tx.count[x]; ++j, p += 4) {
                c0 += w[j] * p[0], c1 += w[j] * p[1], c2 += w[j] * p[2], c3 += w[j] * p[3];
            }
            float* o = r + x * 4;
            o[0] = c0, o[1] = c1, o[2] = c2, o[3] = c3;
        }
        return r;
    };
    std::vector<const float*> window(ty.width);
    uint8_t* d = out.bgra.data();
    for (int y = 0; y < dh; ++y) {
        const int n = ty.count[y];
        const float* w = ty.weights.data() + static_cast<size_t>(y) * ty.width;
        // A window is never longer than the ring, so its consecutive rows take different slots and
        // no pointer is overwritten while in use. With a ring of 10, rows 5 to 12 use slots 5 to 9
        // and 0 to 2.
        for (int j = 0; j < n; ++j) window[j] = rowOf(ty.first[y] + j);
        for (int x = 0; x < dw; ++x, d += 4) {
            float c[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j) {
                const float* p = window[j] + x * 4;
                c[0] += w[j] * p[0], c[1] += w[j] * p[1], c[2] += w[j] * p[2], c[3] += w[j] * p[3];
            }
            const float a = std::clamp(c[3], 0.f, 255.f);
            const long ai = std::lround(a);
            if (!alpha) {
                for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.f, 255.f)));
                d[3] = 255;
            } else if (ai == 0) {
                // Alpha that rounds to 0 gets no colour, which also avoids dividing by a value at
                // or near 0.
                d[0] = d[1] = d[2] = d[3] = 0;
            } else {
                for (int k = 0; k < 3; ++k) {
                    // Premultiplied colour cannot exceed its alpha, so overshoot is cut at `a`
                    // before dividing it out: c = 60 with a = 120 gives 127.5, stored as 128.
                    const float v = std::clamp(c[k], 0.f, a) * 255.f / a;
                    d[k] = static_cast<uint8_t>(std::lround(std::min(v, 255.f)));
                }
                d[3] = static_cast<uint8_t>(ai);
            }
        }
    }
}

}  // namespace

bool Resize(const Image& src, int dw, int dh, Filter f, Image& out) {
    // Also guarantees sizes above zero, which the divisions in both filters rely on.
    if (!detail::ImageOk(src) || !detail::SizeOk(dw, dh)) return false;
    Image r;
    r.width = dw;
    r.height = dh;
    r.hasAlpha = src.hasAlpha;
    r.format = src.format;
    r.bgra.resize(static_cast<size_t>(dw) * dh * 4);
    if (f == Filter::Nearest) ResizeNearest(src, dw, dh, r);
    else ResizeBicubic(src, dw, dh, r);
    // `out` is written only now, after src has been read, so both may be the same Image.
    out = std::move(r);
    return true;
}

}  // namespace imaging
