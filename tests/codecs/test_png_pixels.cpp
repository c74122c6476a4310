// PNG image data: counts, inflating, the five filters, Adam7, sub-byte samples, conversion of
// every colour type and depth, and composition, checked against references and against libpng.
#include "codecs/clsPNG.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Reaches the members under test, and the state the chunk reader fills, from the tests.
struct PNGPixelsTestAccess {
    using Bytes = std::vector<uint8_t>;
    // The wrapper holds a reference and owns nothing, so the decoder must outlive it. The
    // accessors hand out references to the decoder's own members, so an assignment such as
    // a.BitDepth() = 2 changes what the next decoding call sees.
    clsPNG& p;
    int32_t& Width() { return p.Width_; }
    int32_t& Height() { return p.Height_; }
    int32_t& BitDepth() { return p.BitDepth_; }
    int32_t& ColorType() { return p.ColorType_; }
    int32_t& Interlacing() { return p.Interlacing_; }
    bool& HasTranspColor() { return p.HasTranspColor_; }
    uint32_t& TranspColor() { return p.TranspColor_; }
    bool& SuspendTransparency() { return p.SuspendTransparency_; }
    bool& UseOwnerBkgdColor() { return p.UseOwnerBkgdColor_; }
    bool& UseOwnerBkgdPattern() { return p.UseOwnerBkgdPattern_; }
    bool& UseOwnerBkgdImage() { return p.UseOwnerBkgdImage_; }
    uint32_t& BKGDColorToUse() { return p.BKGDColorToUse_; }
    int32_t& BKGDchunkColorPerFile() { return p.BKGDchunkColorPerFile_; }
    int32_t& PatternSize() { return p.PatternSize_; }
    uint32_t& PatternColor() { return p.PatternColor_; }
    uint32_t& PatternColorBase() { return p.PatternColorBase_; }
    int16_t& ZLibOnLoad() { return p.ZLib_To_Use_On_Load_; }
    Bytes& RawData() { return p.RawData_; }
    Bytes& PaletteBytes() { return p.PaletteBytes_; }
    Bytes& TranspTable() { return p.TranspTable_; }
    Bytes& RowFilterTypes() { return p.RowFilterTypes_; }
    clsDIB& Bkgd() { return p.BkgdDIB_; }
    clsDIB& PatternSeed() { return p.PatternSeedDIB_; }
    clsDIB& OwnerImage() { return p.OwnerBkgdDIB_; }

    // Both d and size go in and come out. On success d is replaced by the inflated bytes and size
    // by the number of bytes the stream gave; going in, size is the largest output accepted. The
    // skip count drops leading bytes, 2 for a zlib header that is still there.
    bool Inflate(Bytes& d, int32_t& size, size_t skip = 0) { return p.InflateImageData(d, size, skip); }
    Bytes Unfilter(const Bytes& d, int32_t w, int32_t h) { return p.UnfilterImageData(d, w, h); }
    Bytes Deinterlace(const Bytes& d, int32_t w, int32_t h) { return p.DeinterlaceAdam7(d, w, h); }
    static int32_t PassRowBytes(int32_t w, int32_t b, const std::string& pat) { return clsPNG::PassRowBytes(w, b, pat); }
    static uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
        uint8_t r = 0;
        clsPNG::PaethPredictor(a, b, c, r);
        return r;
    }
    // Any width other than 1 or 2 goes to the 4-bit routine, so callers must pass 1, 2 or 4. The
    // routines replace what out held, which lets a test reuse one vector for results of 8, 4 and 2
    // samples.
    static void Unpack(int bits, uint8_t v, Bytes& out) {
        if (bits == 1) clsPNG::UnpackBits1(v, out);
        else if (bits == 2) clsPNG::UnpackBits2(v, out);
        else clsPNG::UnpackBits4(v, out);
    }
    static void PackBits1(Bytes& v, uint8_t& r) { clsPNG::PackBits1(v, r); }
    static void PackBits2(Bytes& v, uint8_t& r) { clsPNG::PackBits2(v, r); }
    static uint8_t PackBits4(uint8_t& a, uint8_t& b) { return clsPNG::PackBits4(a, b); }
    // On entry px holds four bytes a pixel, blue, green, red, alpha, without row padding. On
    // return it holds 24-bit rows padded to a multiple of four bytes, so both its length and its
    // meaning change: 10 x 2 pixels go in as 80 bytes and come out as 64.
    void Compose(clsDIB& bg, int32_t w, int32_t h, Bytes& px, int threshold) {
        p.ComposeOverBackground(bg, w, h, px, threshold);
    }
    void CreateBackground(int32_t w, int32_t h) { p.CreateBackground(w, h); }
};

namespace test_png_pixels {

using Bytes = std::vector<uint8_t>;

namespace {

// The members stand in the byte order of bitmap pixels, so a braced value reads blue first: BGR{0,
// 0, 255} is red. They are ints rather than bytes so that arithmetic results fit and print as
// numbers.
struct BGR {
    int b = 0, g = 0, r = 0;
    bool operator==(const BGR& o) const { return b == o.b && g == o.g && r == o.r; }
};
// GoogleTest finds this operator through the type's namespace and uses it in failure messages. It
// prints red first, the reverse of the order in the braces of the expected values.
std::ostream& operator<<(std::ostream& os, const BGR& c) {
    return os << "(r " << c.r << ", g " << c.g << ", b " << c.b << ")";
}
// Red is the lowest byte of the colour value, so 0x336699 gives blue 0x33, green 0x66 and red
// 0x99.
BGR FromColor(uint32_t c) { return BGR{int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)}; }

// The colour of image pixel (x, y), y = 0 the top row, whatever the bitmap's depth and row order.
BGR PixelAt(clsDIB& dib, int x, int y) {
    ByteView v;
    MapDIBBytes(v, dib);
    // The row index runs with y in a bottom-up bitmap and against it otherwise: in a bitmap of 3
    // rows, image row 0 is view row 0 in the first case and 2 in the second.
    int row = dib.BottomUp() ? y : dib.DIBHeight() - 1 - y;
    const uint8_t* p = v.Row(row);
    int bpp = dib.DIBHeader().biBitCount;  // the memory layout
    if (bpp >= 24) {
        // A pixel takes 3 or 4 bytes; at 32 bits the fourth byte is ignored, so comparisons never
        // depend on it.
        int step = bpp / 8;
        return BGR{p[x * step], p[x * step + 1], p[x * step + 2]};
    }
    unsigned idx;
    // Below 8 bits the leftmost pixel sits in the highest bits. At 4 bits an even x takes the
    // upper half of the byte; at 1 bit, x = 9 is bit 6 of byte 1. Any other depth under 24 is read
    // as 1 bit.
    if (bpp == 8) idx = p[x];
    else if (bpp == 4) idx = (p[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    else idx = (p[x / 8] >> (7 - x % 8)) & 1;
    Bytes table;
    dib.GetPaletteFromDIB8BPP(table);
    // A table entry takes four bytes in the order blue, green, red, unused, hence the factor 4 and
    // no swap of channels.
    return BGR{table[idx * 4], table[idx * 4 + 1], table[idx * 4 + 2]};
}

// ---------- independent references ----------

int RefPaeth(int a, int b, int c) {
    // The estimate runs from -255 (a = b = 0, c = 255) to 510, so it must be computed in signed
    // ints and not in bytes.
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties are settled in the order a, b, c, and both sides must agree on it. With a = 8, b = 11,
    // c = 10 the estimate is 9 and the distances are 1, 2, 1: a and c tie, and the result is 8,
    // not 10.
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Filters one row as a PNG writer does (prev = the raw previous row).
Bytes RefFilter(int type, const Bytes& row, const Bytes& prev, int dist) {
    Bytes out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        // The distance is that of one whole pixel in bytes, at least 1. The first pixel has no
        // left neighbour and takes 0 for both a and c. Predictions use the raw row and not the
        // filtered output, because the decoder has the raw bytes back by the time it needs them.
        int a = i >= size_t(dist) ? row[i - dist] : 0;
        int b = prev[i];
        int c = i >= size_t(dist) ? prev[i - dist] : 0;
        int pred = 0;
        switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        // The sum is taken in ints, so it keeps its ninth bit: 255 and 255 average to 255, where a
        // byte sum would wrap to 254 and give 127.
        case 3: pred = (a + b) / 2; break;
        case 4: pred = RefPaeth(a, b, c); break;
        default: pred = 0;
        }
        // The difference wraps modulo 256 and the decoder's addition wraps back: 5 with prediction
        // 9 is stored as 252, and 252 + 9 = 261 gives 5 again.
        out[i] = uint8_t(row[i] - pred);
    }
    return out;
}

Bytes Deflate(const Bytes& in, int level = 6, int windowBits = 15) {
    // Zeroed allocator fields make zlib use its own allocation. Positive window bits ask for the
    // zlib format, a two-byte header before the data and a four-byte Adler-32 after it; the
    // inflating tests rely on both.
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, uLong(in.size())) + 16);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // One call with Z_FINISH completes the stream because the buffer was sized by deflateBound for
    // this very stream and input. A smaller buffer would need a loop.
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Composition of one channel with the whole-percent weights and the cut-off, as doubles.
int RefCompose(int a, int s, int b) {
    if (a == 255) return s;
    if (a == 0) return b;
    // Alpha becomes a whole percentage, rounded down, and anything up to 25 counts as none. Alpha
    // 26 gives 10 percent and 128 gives 50; alpha 25 would give 9 but is cut to 0, so the
    // background stays untouched.
    int w = a <= 25 ? 0 : int(std::floor(double(a) / 255.0 * 100.0));
    // The result is rounded down as well. Black at alpha 26 over white is 90 * 255 / 100 = 229.5,
    // so 229.
    return int(std::floor(((100.0 - w) * b + w * s) / 100.0));
}
// One alpha serves the three channels; each is composed on its own by the scalar overload.
BGR RefCompose(int a, BGR s, BGR b) {
    return BGR{RefCompose(a, s.b, b.b), RefCompose(a, s.g, b.g), RefCompose(a, s.r, b.r)};
}

// Adam7 of the PNG standard, for reference.
constexpr int kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDX[7] = {8, 8, 4, 4, 2, 2, 1};
// Passes are indexed from 0 here, so index 0 is pass 1 of the standard. Each pass has a first
// column and row and a step between the pixels it takes.
constexpr int kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDY[7] = {8, 8, 8, 4, 4, 2, 2};
// This is the distance from the pass's first column to the edge, divided by the step and rounded
// up. For w = 10 and index 1 (first column 4, step 8) it is (6 + 7) / 8 = 1; for w = 4 that pass
// has no column at all.
int PassCols(int pass, int w) { return w > kX0[pass] ? (w - kX0[pass] + kDX[pass] - 1) / kDX[pass] : 0; }
int PassRows(int pass, int h) { return h > kY0[pass] ? (h - kY0[pass] + kDY[pass] - 1) / kDY[pass] : 0; }

// ---------- PNG files made and decoded by libpng ----------

struct Spec {
    int w = 1, h = 1, depth = 8, ct = 0;
    bool interlace = false;
    int filters = PNG_ALL_FILTERS;
    // The length must be w * h * channels, and each value must fit the depth, since PackRows
    // shifts it into place without masking it.
    std::vector<uint16_t> samples;  // channels per pixel, rows top first
    std::vector<png_color> palette;
    Bytes trnsAlpha;                // palette tRNS
    // A value of -1 means no key. For RGB images keyR alone decides whether a key exists, so the
    // three must be set together. The same holds for bkgdR below.
    int keyGrey = -1, keyR = -1, keyG = -1, keyB = -1;
    int bkgdIndex = -1;
    int bkgdGrey = -1, bkgdR = -1, bkgdG = -1, bkgdB = -1;
};

// Types 0 and 3 have one sample a pixel, 2 has three, 4 has two; whatever else comes in counts as
// four, which is right for type 6.
int Channels(int ct) { return ct == 0 || ct == 3 ? 1 : ct == 2 ? 3 : ct == 4 ? 2 : 4; }

// libpng requires that an error handler does not return. The jump lands at the setjmp in
// WritePngImpl or LibRead, which frees the structs and reports false.
void PngErr(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarn(png_structp, png_const_charp) {}
void WriteToVec(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<Bytes*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}
// An empty function is passed because libpng falls back to its own flush when given none, and that
// one takes the user pointer for a FILE, while here it is a byte vector.
void NoFlush(png_structp) {}

std::vector<Bytes> PackRows(const Spec& s) {
    const int ch = Channels(s.ct);
    std::vector<Bytes> rows(size_t(s.h));
    for (int y = 0; y < s.h; ++y) {
        Bytes& r = rows[size_t(y)];
        // A row is rounded up to whole bytes: 5 samples of 2 bits are 10 bits, so 2 bytes. The
        // zero fill matters, because samples below 8 bits are ORed in and unused bits at the end
        // must be 0.
        r.assign((size_t(s.w) * ch * s.depth + 7) / 8, 0);
        for (int i = 0; i < s.w * ch; ++i) {
            unsigned v = s.samples[size_t(y) * s.w * ch + i];
            if (s.depth == 16) {
                // PNG stores 16-bit samples with the high byte first, whatever the machine's own
                // order.
                r[i * 2] = uint8_t(v >> 8);
                r[i * 2 + 1] = uint8_t(v & 255);
            } else if (s.depth == 8) {
                r[i] = uint8_t(v);
            } else {
                // Samples fill a byte from its high end. At depth 2, sample 1 starts at bit 2 and
                // is shifted left by 8 - 2 - 2 = 4, so the value 3 becomes 0x30.
                int bit = i * s.depth;
                r[bit / 8] |= uint8_t(v << (8 - s.depth - bit % 8));
            }
        }
    }
    return rows;
}

// The vectors belong to the caller so that this function has no local object with a destructor: a
// longjmp out of libpng past such an object would be undefined behaviour in C++. Keep new locals
// here plain.
bool WritePngImpl(const Spec& s, Bytes& out, std::vector<Bytes>& rows, std::vector<png_bytep>& ptrs) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErr, PngWarn);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 the first time and nonzero when PngErr jumps back. By then out may hold
    // part of a file, which WritePng clears.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteToVec, NoFlush);
    png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.ct,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, s.filters);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    png_color_16 tc{};
    // The first setting found wins: palette alphas, then the grey key, then the RGB key. A Spec
    // reused for another colour type must therefore have its old grey key reset to -1, or the RGB
    // key would not be written.
    if (!s.trnsAlpha.empty()) {
        png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
    } else if (s.keyGrey >= 0) {
        tc.gray = png_uint_16(s.keyGrey);
        png_set_tRNS(png, info, nullptr, 0, &tc);
    } else if (s.keyR >= 0) {
        tc.red = png_uint_16(s.keyR);
        tc.green = png_uint_16(s.keyG);
        tc.blue = png_uint_16(s.keyB);
        png_set_tRNS(png, info, nullptr, 0, &tc);
    }
    png_color_16 bk{};
    if (s.bkgdIndex >= 0) {
        bk.index = png_byte(s.bkgdIndex);
        png_set_bKGD(png, info, &bk);
    } else if (s.bkgdGrey >= 0) {
        bk.gray = png_uint_16(s.bkgdGrey);
        png_set_bKGD(png, info, &bk);
    } else if (s.bkgdR >= 0) {
        bk.red = png_uint_16(s.bkgdR);
        bk.green = png_uint_16(s.bkgdG);
        bk.blue = png_uint_16(s.bkgdB);
        png_set_bKGD(png, info, &bk);
    }
    png_write_info(png, info);
    // The rows are passed as full image rows for interlaced files too; png_write_image makes the
    // seven passes from them itself.
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    (void)rows;
    return true;
}

Bytes WritePng(const Spec& s) {
    std::vector<Bytes> rows = PackRows(s);
    std::vector<png_bytep> ptrs;
    // The pointers refer to the buffers inside rows, so rows must not be changed between here and
    // the end of the write.
    for (auto& r : rows) ptrs.push_back(r.data());
    Bytes out;
    // An empty result is the sign of failure, which CheckAgainstLibpng tests before it goes on.
    if (!WritePngImpl(s, out, rows, ptrs)) out.clear();
    return out;
}

struct Reader {
    const Bytes* data;
    size_t pos = 0;
};
void ReadFromVec(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // The length is tested before the copy. png_error does not return, so a short file ends in
    // LibRead returning false and memcpy never runs past the vector.
    if (r->pos + n > r->data->size()) png_error(png, "eof");
    std::memcpy(out, r->data->data() + r->pos, n);
    r->pos += n;
}

// libpng's decode: palette images as one index byte a pixel (and the PLTE and tRNS it read);
// the others as RGBA at the file's 8 or 16 bits, tRNS turned into alpha by libpng.
struct LibDecode {
    int w = 0, h = 0, depth = 0, ct = 0;
    // For palette images this stays empty and index is filled instead. Values are 16 bits wide for
    // 16-bit files and 8 bits for all lower depths, since libpng has expanded those by then.
    std::vector<uint16_t> rgba;  // 4 per pixel
    Bytes index;
    std::vector<png_color> palette;
    Bytes trns;
};

bool LibRead(const Bytes& file, LibDecode& d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErr, PngWarn);
    png_infop info = png_create_info_struct(png);
    // The reader and the vectors are declared before setjmp so that a jump back from an error
    // stays within their lifetime and they are destroyed in the normal way on return.
    Reader rd{&file, 0};
    std::vector<Bytes> rows;
    std::vector<png_bytep> ptrs;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &rd, ReadFromVec);
    png_read_info(png, info);
    d.w = int(png_get_image_width(png, info));
    d.h = int(png_get_image_height(png, info));
    // Depth and colour type are read before png_read_update_info, which would replace them with
    // those of the transformed output. Expected needs the file's own values.
    d.depth = png_get_bit_depth(png, info);
    d.ct = png_get_color_type(png, info);
    if (d.ct == 3) {
        png_colorp pal = nullptr;
        int n = 0;
        // The palette is copied because the pointer leads into the info struct, which is destroyed
        // before this function returns. The same goes for the tRNS bytes.
        if (png_get_PLTE(png, info, &pal, &n)) d.palette.assign(pal, pal + n);
        png_bytep t = nullptr;
        int nt = 0;
        if (png_get_tRNS(png, info, &t, &nt, nullptr) && t) d.trns.assign(t, t + nt);
        // Packed indices of 1, 2 or 4 bits are spread to one byte each without scaling, so they
        // still serve as palette indices.
        png_set_packing(png);
    } else {
        // Expanding brings low grey depths to 8 bits and turns a tRNS key into alpha, then grey
        // becomes RGB, and images still without alpha get an opaque one. Each non-palette image
        // thus arrives with four channels, which the loop over d.w * 4 depends on.
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    }
    // Interlace handling has to be requested before png_read_update_info, so that png_read_image
    // runs the passes and fills complete rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size must be asked for after the update, when it covers the transformed pixels: a
    // 1-bit grey row of 8 pixels is 1 byte in the file but 32 bytes here.
    size_t rb = png_get_rowbytes(png, info);
    rows.assign(size_t(d.h), Bytes(rb));
    for (auto& r : rows) ptrs.push_back(r.data());
    png_read_image(png, ptrs.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (d.ct == 3) {
        for (auto& r : rows) d.index.insert(d.index.end(), r.begin(), r.begin() + d.w);
    } else {
        bool is16 = d.depth == 16;
        for (auto& r : rows)
            for (int i = 0; i < d.w * 4; ++i) d.rgba.push_back(is16 ? uint16_t((r[i * 2] << 8) | r[i * 2 + 1]) : r[i]);
    }
    return true;
}

// ---------- our decode, with a stand-in for what the chunk reader does ----------

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
int Scale(unsigned v, int depth) {
    // The full range of the depth maps to 0..255: at depth 2, value 1 gives 85. At depth 16 this
    // rounds, where the pixel conversion takes the high byte: 0x12F0 scales to 19, but its high
    // byte is 18. A scaled 16-bit key can therefore not be used to find matching pixels.
    return int(std::nearbyint(double(v) * 255.0 / double((1u << depth) - 1)));  // halves to even
}

struct Options {
    // The default composes transparent pixels over the bkgd colour below. When this and pattern
    // are both off, a bKGD chunk in the file comes first, and palette images show white.
    bool ownerColor = true;
    uint32_t bkgd = 0x336699;  // &H00BBGGRR
    bool suspend = false;
    bool pattern = false;
};

// Walks the chunks, keeps IHDR, PLTE, tRNS and bKGD as the reader does, gathers IDAT, then
// inflates, unfilters or de-interlaces and converts. Returns ProcessImageData's result.
bool OurDecode(clsPNG& png, const Bytes& file, clsDIB& out, const Options& opt, bool* inflated = nullptr) {
    // Tests decode several files with one clsPNG, so whatever an optional chunk would set is reset
    // first. Otherwise a key, palette or background of the previous file would carry over into one
    // that lacks the chunk.
    PNGPixelsTestAccess a{png};
    a.UseOwnerBkgdColor() = opt.ownerColor;
    a.UseOwnerBkgdPattern() = opt.pattern;
    a.BKGDColorToUse() = opt.bkgd;
    a.SuspendTransparency() = opt.suspend;
    a.HasTranspColor() = false;
    a.TranspColor() = 0;
    a.BKGDchunkColorPerFile() = -1;
    a.PaletteBytes().clear();
    a.TranspTable().clear();
    Bytes idat;
    // The first chunk follows the 8-byte signature. A chunk is 4 bytes of length, 4 of type, n of
    // data and 4 of checksum, so 12 is the smallest size and 12 + n the step. The checksum is not
    // looked at.
    size_t p = 8;
    while (p + 12 <= file.size()) {
        uint32_t n = Be32(&file[p]);
        std::string type(file.begin() + std::ptrdiff_t(p + 4), file.begin() + std::ptrdiff_t(p + 8));
        const uint8_t* dd = &file[p + 8];
        // These are copied before the chunk is handled, so they are stale for IHDR itself and
        // valid for the chunks after it. PNG puts IHDR first.
        int ct = a.ColorType(), depth = a.BitDepth();
        if (type == "IHDR") {
            a.Width() = int32_t(Be32(dd));
            a.Height() = int32_t(Be32(dd + 4));
            a.BitDepth() = dd[8];
            a.ColorType() = dd[9];
            a.Interlacing() = dd[12];
        } else if (type == "PLTE") {
            // Bytes beyond the last whole triple are dropped, so the size divided by 3 is the
            // exact number of entries.
            a.PaletteBytes().assign(dd, dd + n - n % 3);
        } else if (type == "tRNS" && ct != 4 && ct != 6 && n > 0) {
            a.TranspTable().assign(dd, dd + n);
            long long color = -1;
            if (ct == 0 && n == 2) {
                // The scaled level is repeated in all three bytes: 200 becomes 0xC8C8C8. For RGB
                // below, red goes into the lowest byte.
                int g = Scale((dd[0] << 8) | dd[1], depth);
                color = (long long)g * 0x10101;
            } else if (ct == 2 && n == 6) {
                color = Scale((dd[0] << 8) | dd[1], depth) + Scale((dd[2] << 8) | dd[3], depth) * 256LL +
                        Scale((dd[4] << 8) | dd[5], depth) * 65536LL;
            } else if (ct == 3) {
                Bytes& t = a.TranspTable();
                size_t i = 0;
                while (i < t.size() && t[i] != 0) ++i;
                size_t entries = a.PaletteBytes().size() / 3;
                if (i < t.size()) {
                    // If the first entry with alpha 0 is not entry 0, the table is rewritten so
                    // that this entry alone is transparent: 255, 0, 128 becomes 255, 0, 255. If
                    // entry 0 is the transparent one, the table stays and partial alphas keep
                    // their effect. Expected repeats this rule.
                    if (i > 0) {
                        t.assign(t.size(), 255);
                        t[i] = 0;
                    }
                    // The tRNS table may reach past the palette here. An index without a palette
                    // entry gives no colour, so color stays -1 and the image counts as having no
                    // transparent colour.
                    if (i < entries) {
                        const uint8_t* e = &a.PaletteBytes()[i * 3];
                        color = e[0] + e[1] * 256LL + e[2] * 65536LL;
                    }
                }
            }
            a.HasTranspColor() = color >= 0 && color <= 0xFFFFFF;
            a.TranspColor() = a.HasTranspColor() ? uint32_t(color) : 0;
        } else if (type == "bKGD") {
            long long color = -1;
            if ((ct == 0 || ct == 4) && n == 2) color = (long long)Scale((dd[0] << 8) | dd[1], depth) * 0x10101;
            else if ((ct == 2 || ct == 6) && n == 6)
                color = Scale((dd[0] << 8) | dd[1], depth) + Scale((dd[2] << 8) | dd[3], depth) * 256LL +
                        Scale((dd[4] << 8) | dd[5], depth) * 65536LL;
            else if (ct == 3 && n == 1 && dd[0] < a.PaletteBytes().size() / 3) {
                const uint8_t* e = &a.PaletteBytes()[dd[0] * 3];
                color = e[0] + e[1] * 256LL + e[2] * 65536LL;
            }
            // A stored -1 means that the file names no background, which CreateBackground takes as
            // leave to use the caller's colour.
            a.BKGDchunkColorPerFile() = color >= 0 && color <= 0xFFFFFF ? int32_t(color) : -1;
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream and may be split at any byte, so they
            // are joined before inflating.
            idat.insert(idat.end(), dd, dd + n);
        } else if (type == "IEND") {
            break;
        }
        p += 12 + n;
    }
    const int32_t w = a.Width(), h = a.Height();
    int64_t expected = 0;
    if (a.Interlacing() == 0) {
        // BytesPerPNGRow already counts the filter byte in front of the row, so nothing is added.
        expected = int64_t(png.BytesPerPNGRow(w)) * h;
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            // Whole groups of the step give one column each, and the remainder gives one more if
            // it reaches past the first column. For w = 13 and index 1 that is 13 / 8 = 1, plus 1
            // as 4 < 5: columns 4 and 12.
            int64_t cols = w / kDX[pass] + (kX0[pass] < w % kDX[pass] ? 1 : 0);
            int64_t rows = h / kDY[pass] + (kY0[pass] < h % kDY[pass] ? 1 : 0);
            // This is an upper bound. Below 8 bits BytesPerPixel is 1 although several pixels
            // share a byte, and a pass without columns still counts its filter bytes. That works
            // because Inflate fails on more output than expected but accepts less and leaves zeros
            // at the end.
            expected += rows * (png.BytesPerPixel() * cols + 1);
        }
    }
    int32_t size = int32_t(expected);
    bool ok = a.Inflate(idat, size, 2);
    if (inflated) *inflated = ok;
    if (!ok) return false;
    // The two paths leave different layouts below 8 bits: Unfilter keeps packed rows, while
    // Deinterlace gives one byte per pixel holding the plain value. ProcessImageData has to tell
    // them apart by the interlace field.
    a.RawData() = a.Interlacing() ? a.Deinterlace(idat, w, h) : a.Unfilter(idat, w, h);
    // ProcessImageData needs a target that already has a bitmap and refuses an empty one. On
    // success it puts in a bitmap of the depth that suits the image, so 32 bits is just the
    // starting state.
    out.CreateBlankDIB(w, h, 32, 0xFFFFFF, false);
    return png.ProcessImageData(out);
}

// The expected colour of every pixel from libpng's decode, by the rules of the conversion.
std::vector<BGR> Expected(const LibDecode& d, const Spec& s, const Options& opt, bool& hasAlphaOut) {
    std::vector<BGR> e(size_t(d.w) * d.h);
    const BGR bg = FromColor(opt.bkgd);
    const BGR white{255, 255, 255};
    hasAlphaOut = false;
    if (d.ct == 3) {
        Bytes t = d.trns;
        size_t i = 0;
        while (i < t.size() && t[i] != 0) ++i;
        // Transparency counts only if some entry has alpha 0 and lies within the palette. A table
        // with nothing but partial alphas, such as 128 alone, leaves the image opaque.
        bool transp = i < t.size() && i < d.palette.size();
        if (i < t.size() && i > 0) {
            t.assign(t.size(), 255);
            t[i] = 0;
        }
        for (size_t k = 0; k < e.size(); ++k) {
            int idx = d.index[k];
            const png_color& c = d.palette[size_t(idx)];
            BGR src{c.blue, c.green, c.red};
            // A tRNS table may be shorter than the palette; entries past its end are opaque.
            int alpha = size_t(idx) < t.size() ? t[size_t(idx)] : 255;
            if (!transp) e[k] = src;
            else if (opt.suspend) e[k] = alpha == 0 ? BGR{d.palette[i].blue, d.palette[i].green, d.palette[i].red} : src;
            else if (opt.ownerColor || opt.pattern) e[k] = RefCompose(alpha, src, bg);
            else e[k] = alpha == 0 ? white : src;
        }
        return e;
    }
    const bool is16 = d.depth == 16;
    const bool keyed = (d.ct == 0 && s.keyGrey >= 0) || (d.ct == 2 && s.keyR >= 0);
    bool seen0 = false, seen255 = false, mid = false;
    for (size_t k = 0; k < e.size(); ++k) {
        const uint16_t* q = &d.rgba[k * 4];
        // At 16 bits the high byte is taken, without rounding. This applies to alpha too, so a
        // 16-bit alpha of 0x00FF counts as 0.
        auto hi = [&](int c) { return is16 ? q[c] >> 8 : q[c]; };
        BGR src{hi(2), hi(1), hi(0)};
        int alpha = hi(3);
        if (d.ct == 4 || d.ct == 6) {
            if (alpha == 0) seen0 = true;
            else if (alpha == 255) seen255 = true;
            else mid = true;
            // With transparency suspended, partial alphas are ignored and the source colour shows;
            // fully transparent pixels alone take the background, and that only with the owner
            // colour on.
            if (opt.suspend) e[k] = (opt.ownerColor && alpha == 0) ? bg : src;
            else e[k] = RefCompose(alpha, src, bg);
        } else if (keyed && !opt.suspend) {
            // libpng makes alpha 0 for pixels equal to the key at the file's full depth and opaque
            // for the rest, so there is no partial case to compose.
            e[k] = alpha == 0 ? bg : src;
        } else {
            e[k] = src;
        }
    }
    // Alpha is reported when a partial value occurs, or when both 0 and 255 do. An image that is 0
    // throughout or 255 throughout reports none.
    hasAlphaOut = (d.ct == 4 || d.ct == 6) && (mid || (seen0 && seen255));
    return e;
}

// Random contents for a spec: samples, palette, tRNS, keys that occur in the image.
void Fill(Spec& s, std::mt19937& rng, bool trns) {
    const int ch = Channels(s.ct);
    const unsigned maxv = s.depth == 16 ? 65535u : (1u << s.depth) - 1;
    s.samples.assign(size_t(s.w) * s.h * ch, 0);
    int entries = 0;
    if (s.ct == 3) {
        // The palette has between 1 and 2^depth entries, so it is often shorter than the depth
        // allows. Samples are drawn below this count, which keeps each index valid.
        entries = 1 + int(rng() % (1u << s.depth));
        for (int i = 0; i < entries; ++i)
            s.palette.push_back(png_color{png_byte(rng()), png_byte(rng()), png_byte(rng())});
    }
    // The list has both sides of the cut-off, 25 and 26, and the ends with their neighbours 0, 1,
    // 254 and 255. Purely random alphas would rarely hit these.
    const uint8_t alphas[] = {0, 255, 25, 26, 128, 254, 1, 200};
    for (size_t i = 0; i < s.samples.size(); ++i) {
        if (s.ct == 3) s.samples[i] = uint16_t(rng() % unsigned(entries));
        else if ((s.ct == 4 || s.ct == 6) && i % ch == size_t(ch - 1) && rng() % 2)
            s.samples[i] = uint16_t(s.depth == 16 ? alphas[rng() % 8] * 257 + rng() % 2 : alphas[rng() % 8]);
        else s.samples[i] = uint16_t(rng() % (maxv + 1));
    }
    if (!trns) return;
    if (s.ct == 0) {
        // The key is taken from the first sample, so at least pixel 0 is transparent in the test
        // image.
        s.keyGrey = s.samples[0];
        if (s.depth == 16) {
            // A key whose low byte is above its high byte, and a neighbour that differs only there.
            s.keyGrey = 0x12F0;
            s.samples[0] = 0x12F0;
            // 0x12F1 has the same high byte as the key and must stay opaque; a comparison after
            // reduction to 8 bits would wrongly match it. 0x1212 would match if the key's high
            // byte were used for both halves.
            if (s.samples.size() > 1) s.samples[1] = 0x12F1;
            if (s.samples.size() > 2) s.samples[2] = 0x1212;
        }
    } else if (s.ct == 2) {
        s.keyR = s.samples[0];
        s.keyG = s.samples[1];
        s.keyB = s.samples[2];
        if (s.depth == 16) {
            s.keyR = 0x34F5, s.keyG = 0x01FF, s.keyB = 0x7780;
            s.samples[0] = 0x34F5, s.samples[1] = 0x01FF, s.samples[2] = 0x7780;
            // More than 3 samples means a second whole pixel, as RGB samples come in threes. It
            // differs from the key in the last bit of blue alone.
            if (s.samples.size() > 3) s.samples[3] = 0x34F5, s.samples[4] = 0x01FF, s.samples[5] = 0x7781;
        }
    } else if (s.ct == 3) {
        // There is at least one alpha and never more than there are palette entries.
        int n = 1 + int(rng() % unsigned(entries));
        for (int i = 0; i < n; ++i) s.trnsAlpha.push_back(alphas[rng() % 8]);
    }
}

// ---------- counts and the predictor ----------

TEST(PngCounts, WorkedValues) {
    clsPNG png;
    // Three 1-bit pixels fit in 1 byte, plus the filter byte: 2. Next, 5 pixels of 6 bytes plus 1
    // are 31. A scanline has no filter byte but is padded to four: 9 becomes 12. An unknown colour
    // type gives 0.
    EXPECT_EQ(png.BytesPerPNGRow(3, 0, 1), 2);
    EXPECT_EQ(png.BytesPerPNGRow(5, 2, 16), 31);
    EXPECT_EQ(png.BytesPerScanline(3, 24), 12);
    EXPECT_EQ(png.BytesPerPixel(5, 8), 0);
    // Below 8 bits the byte count is 1 while the bit count is the true one. Unfiltering needs the
    // first as its distance, row sizes need the second. Types 1 and 7 are not PNG colour types and
    // give 0.
    struct Row { int ct, depth, bytes, bits; };
    const Row rows[] = {{0, 1, 1, 1},  {0, 2, 1, 2},   {0, 4, 1, 4},  {0, 8, 1, 8},   {0, 16, 2, 16},
                        {2, 8, 3, 24}, {2, 16, 6, 48}, {3, 1, 1, 1},  {3, 8, 1, 8},   {4, 8, 2, 16},
                        {4, 16, 4, 32}, {6, 8, 4, 32}, {6, 16, 8, 64}, {1, 8, 0, 0},  {7, 8, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(png.BytesPerPixel(r.ct, r.depth), r.bytes) << r.ct << "/" << r.depth;
        EXPECT_EQ(png.BitsPerPixel(r.ct, r.depth), r.bits) << r.ct << "/" << r.depth;
    }
    // Negative or absent arguments stand for the opened file's values.
    PNGPixelsTestAccess a{png};
    a.ColorType() = 6;
    a.BitDepth() = 16;
    a.Width() = 10;
    EXPECT_EQ(png.BytesPerPixel(), 8);
    EXPECT_EQ(png.BitsPerPixel(-1, 8), 32);
    EXPECT_EQ(png.BytesPerPNGRow(), 81);
    // Width 0 and depth 17 are not usable and give way to the file's 10 and 16, while colour type
    // 2 is taken as passed: 10 * 6 + 1 = 61.
    EXPECT_EQ(png.BytesPerPNGRow(0, 2, 17), 61);
    EXPECT_EQ(png.BytesPerScanline(10, 24), 32);
    EXPECT_EQ(png.BytesPerScanline(1, 1), 4);
}

TEST(PngCounts, PaethPredictorTable) {
    struct Row { int a, b, c, r; };
    const Row rows[] = {{10, 10, 10, 10}, {5, 9, 9, 5}, {9, 5, 9, 5}, {0, 0, 0, 0}, {255, 0, 255, 0},
                        {100, 200, 50, 200}, {1, 2, 3, 1}, {200, 100, 250, 100}};
    for (const Row& r : rows) EXPECT_EQ(PNGPixelsTestAccess::Paeth(uint8_t(r.a), uint8_t(r.b), uint8_t(r.c)), r.r);
    // Steps of 3, 5 and 7 give 86 * 52 * 37 = 165464 combinations in place of 16.7 million, spread
    // over the whole range of each argument.
    for (int a = 0; a < 256; a += 3)
        for (int b = 0; b < 256; b += 5)
            for (int c = 0; c < 256; c += 7)
                ASSERT_EQ(PNGPixelsTestAccess::Paeth(uint8_t(a), uint8_t(b), uint8_t(c)), RefPaeth(a, b, c));
}

// ---------- unfiltering ----------

TEST(PngUnfilter, EachFilterTypeAgainstReference) {
    struct Case { int ct, depth, w, dist; };
    const Case cases[] = {{0, 1, 21, 1}, {0, 2, 9, 1}, {3, 4, 7, 1}, {0, 8, 11, 1}, {2, 8, 5, 3},
                          {4, 8, 6, 2},  {6, 8, 4, 4}, {0, 16, 7, 2}, {2, 16, 5, 6}, {6, 16, 3, 8}};
    // A fixed seed makes the same bytes on each run, so a failure can be repeated. Adding a case
    // in the middle changes the data of the cases after it.
    std::mt19937 rng(7);
    for (const Case& c : cases)
        for (int type = 0; type <= 4; ++type) {
            clsPNG png;
            PNGPixelsTestAccess a{png};
            a.ColorType() = c.ct;
            a.BitDepth() = c.depth;
            a.Width() = c.w;
            const int h = 6;
            // The filter byte is taken off, leaving the length of the pixel data in a row.
            const size_t n = size_t(png.BytesPerPNGRow(c.w) - 1);
            Bytes raw(n * h), data;
            // Whole bytes are random, including the unused bits at the end of sub-byte rows.
            // Filters work on bytes, so these must come back unchanged too.
            for (auto& b : raw) b = uint8_t(rng());
            Bytes prev(n, 0);
            for (int y = 0; y < h; ++y) {
                Bytes row(raw.begin() + std::ptrdiff_t(n * y), raw.begin() + std::ptrdiff_t(n * (y + 1)));
                // Rows alternate between the type under test and another, so each meets both.
                int t = y % 2 ? type : (type + 2) % 5;
                Bytes f = RefFilter(t, row, prev, c.dist);
                data.push_back(uint8_t(t));
                data.insert(data.end(), f.begin(), f.end());
                // The next row is predicted from the raw row, not from its filtered form f.
                prev = row;
            }
            Bytes out = a.Unfilter(data, c.w, h);
            EXPECT_EQ(out, raw) << "ct " << c.ct << " depth " << c.depth << " type " << type;
            ASSERT_EQ(a.RowFilterTypes().size(), size_t(h));
            // Row 1 is odd and so carries the type under test; row 0 has the other one, (type + 2)
            // % 5.
            EXPECT_EQ(a.RowFilterTypes()[1], type);
        }
}

TEST(PngUnfilter, UnknownTypeIsNoFilterAndMissingRowsStayZero) {
    clsPNG png;
    PNGPixelsTestAccess a{png};
    a.ColorType() = 0;
    a.BitDepth() = 8;
    a.Width() = 3;
    // Row 0 type 7 (taken as none), row 1 Up against it, row 2 cut short.
    Bytes data = {7, 10, 20, 30, 2, 1, 1, 1, 2, 5};
    Bytes out = a.Unfilter(data, 3, 3);
    // The output is as long as the data less one filter byte per row: 10 - 3 = 7. The cut row is
    // not decoded, so its byte is 0 and not 5 + 11 = 16.
    EXPECT_EQ(out, (Bytes{10, 20, 30, 11, 21, 31, 0}));
    // A width or height of 0 stands for the file's.
    a.Height() = 2;
    Bytes out2 = a.Unfilter(Bytes{0, 1, 2, 3, 1, 1, 1, 1}, 0, 0);
    // The file's 3 x 2 is used. Row 1 is Sub over 1, 1, 1, which adds up to 1, 2, 3.
    EXPECT_EQ(out2, (Bytes{1, 2, 3, 1, 2, 3}));
}

// ---------- inflating ----------

TEST(PngInflate, HeadersWindowsAndSizes) {
    Bytes plain(5000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 / 13);
    clsPNG png;
    PNGPixelsTestAccess a{png};
    struct Case { int level, window; };
    // Level 0 makes stored blocks, and windows of 9 and 12 bits give other header bytes than 15,
    // so the decoder may not rely on one fixed header.
    const Case cases[] = {{1, 15}, {6, 15}, {9, 15}, {6, 9}, {0, 12}};
    for (const Case& c : cases) {
        Bytes z = Deflate(plain, c.level, c.window);
        Bytes d = z;
        int32_t size = int32_t(plain.size());
        ASSERT_TRUE(a.Inflate(d, size, 2)) << c.level << "/" << c.window;
        EXPECT_EQ(size, int32_t(plain.size()));
        EXPECT_EQ(d, plain);
        // Without the header already dropped: the same result from the stream less two bytes.
        Bytes d2(z.begin() + 2, z.end());
        // The size is both input and output, so it is set again before each call.
        size = int32_t(plain.size());
        ASSERT_TRUE(a.Inflate(d2, size));
        EXPECT_EQ(d2, plain);
    }
    Bytes z = Deflate(plain);
    // One byte more than expected fails; less leaves zeros after the data.
    Bytes d = z;
    int32_t size = int32_t(plain.size()) - 1;
    EXPECT_FALSE(a.Inflate(d, size, 2));
    d = z;
    size = int32_t(plain.size()) + 100;
    ASSERT_TRUE(a.Inflate(d, size, 2));
    EXPECT_EQ(size, int32_t(plain.size()));
    // The vector keeps the expected length of 5100, while size reports the 5000 bytes that the
    // stream gave.
    ASSERT_EQ(d.size(), plain.size() + 100);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), d.begin()));
    EXPECT_TRUE(std::all_of(d.begin() + std::ptrdiff_t(plain.size()), d.end(), [](uint8_t v) { return v == 0; }));
    // A damaged Adler-32 and a truncated stream fail.
    d = z;
    // The last byte of the stream belongs to the Adler-32, so the compressed data is intact and
    // the checksum alone can cause the failure.
    d.back() ^= 1;
    size = int32_t(plain.size());
    EXPECT_FALSE(a.Inflate(d, size, 2));
    // Ten bytes are the four of the checksum and six of the compressed data, so the stream stops
    // before its end.
    d.assign(z.begin(), z.end() - 10);
    size = int32_t(plain.size());
    EXPECT_FALSE(a.Inflate(d, size, 2));
    // Any method but 1 fails.
    for (int16_t m : {int16_t(0), int16_t(2)}) {
        a.ZLibOnLoad() = m;
        d = z;
        size = int32_t(plain.size());
        EXPECT_FALSE(a.Inflate(d, size, 2));
    }
    // The method is put back to 1, or the failures below would have this cause and prove nothing
    // about their own.
    a.ZLibOnLoad() = 1;
    // An empty stream and sizes out of range.
    d = Deflate(Bytes{});
    size = 10;
    // The stream is valid but holds no data, and a result of 0 bytes counts as a failure.
    EXPECT_FALSE(a.Inflate(d, size, 2));
    d = z;
    size = 0;
    EXPECT_FALSE(a.Inflate(d, size, 2));
    size = -5;
    EXPECT_FALSE(a.Inflate(d, size, 2));
    size = 10;
    // A skip one byte past the end of the data must be refused rather than read from there.
    EXPECT_FALSE(a.Inflate(d, size, d.size() + 1));
}

TEST(PngInflate, BombStopsAtTheExpectedSize) {
    Bytes zeros(64 << 20, 0);
    Bytes z = Deflate(zeros, 9);
    // Assigning an empty vector frees the 64 MiB before decoding; clear() would keep the memory.
    zeros = Bytes();
    clsPNG png;
    PNGPixelsTestAccess a{png};
    // The stream would expand to 64 MiB, but the call must give up once the output passes 1000
    // bytes.
    int32_t size = 1000;
    Bytes d = z;
    EXPECT_FALSE(a.Inflate(d, size, 2));
    EXPECT_EQ(d, z);  // left as it was
}

// ---------- Adam7 ----------

TEST(PngAdam7, PassRowBytesWorkedValues) {
    // The digits name the columns, counted from 1, that a pass takes in each group of 8. For 10
    // pixels of 24 bits, "1357" takes columns 1, 3, 5, 7 and 9, so 15 bytes; for 4 pixels, "5"
    // takes none and gives 0.
    EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(10, 1, "12345678"), 2);
    EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(10, 24, "1357"), 15);
    EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(3, 2, "2468"), 1);
    EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(12, 8, "37"), 3);
    EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(4, 8, "5"), 0);
    const char* patterns[7] = {"1", "5", "15", "37", "1357", "2468", "12345678"};
    for (int w = 1; w <= 40; ++w)
        for (int pass = 0; pass < 7; ++pass)
            for (int bits : {1, 2, 4, 8, 16, 24, 32, 48, 64}) {
                int64_t cols = PassCols(pass, w);
                EXPECT_EQ(PNGPixelsTestAccess::PassRowBytes(w, bits, patterns[pass]), (cols * bits + 7) / 8)
                    << w << " pass " << pass + 1 << " bits " << bits;
            }
}

// Interlaces an image of one byte per pixel value (x, y) with the reference geometry and the
// given filter, and checks the de-interlaced result for every size from 1 x 1 to 9 x 9.
TEST(PngAdam7, PassGeometryForSizesOneToNine) {
    struct Depth { int ct, depth; };
    const Depth depths[] = {{0, 1}, {0, 2}, {3, 4}, {0, 8}, {2, 8}, {6, 16}};
    for (const Depth& dp : depths)
        for (int w = 1; w <= 9; ++w)
            for (int h = 1; h <= 9; ++h) {
                clsPNG png;
                PNGPixelsTestAccess a{png};
                a.ColorType() = dp.ct;
                a.BitDepth() = dp.depth;
                const int bits = png.BitsPerPixel();
                // This is the number of bytes per pixel in the output, which is 1 below 8 bits
                // because samples are unpacked there.
                const int c = bits < 8 ? 1 : bits / 8;
                const unsigned maxv = bits < 8 ? (1u << bits) - 1 : 255;
                auto value = [&](int x, int y, int k) { return uint8_t((x * 31 + y * 17 + k * 5 + 3) % (maxv + 1)); };
                Bytes data;
                size_t expectRows = 0;
                for (int pass = 0; pass < 7; ++pass) {
                    int cols = PassCols(pass, w), rows = PassRows(pass, h);
                    // A pass without columns has no data at all, not even filter bytes. Writing
                    // some here would shift every later pass.
                    if (cols == 0) continue;
                    // Each pass is filtered as an image of its own, so its first row is predicted
                    // from zeros and not from the last row of the pass before.
                    Bytes prev(size_t((int64_t(cols) * bits + 7) / 8), 0);
                    for (int j = 0; j < rows; ++j) {
                        Bytes row(prev.size(), 0);
                        int y = kY0[pass] + j * kDY[pass];
                        for (int i = 0; i < cols; ++i) {
                            int x = kX0[pass] + i * kDX[pass];
                            if (bits < 8) {
                                int bit = i * bits;
                                row[size_t(bit / 8)] |= uint8_t(value(x, y, 0) << (8 - bits - bit % 8));
                            } else {
                                for (int k = 0; k < c; ++k) row[size_t(i * c + k)] = value(x, y, k);
                            }
                        }
                        // The pass number shifts the sequence, so the first rows of the passes
                        // have different filter types, and the types needing a previous row also
                        // meet the zero row.
                        int type = (j + pass) % 5;
                        Bytes f = RefFilter(type, row, prev, std::max(1, bits / 8));
                        data.push_back(uint8_t(type));
                        data.insert(data.end(), f.begin(), f.end());
                        prev = row;
                        ++expectRows;
                    }
                }
                Bytes out = a.Deinterlace(data, w, h);
                ASSERT_EQ(out.size(), size_t(w) * h * c);
                // One filter type is recorded per row of each pass, so the count can exceed the
                // image height.
                EXPECT_EQ(a.RowFilterTypes().size(), expectRows);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int k = 0; k < c; ++k)
                            ASSERT_EQ(out[(size_t(y) * w + x) * c + k], value(x, y, k))
                                << "ct " << dp.ct << " depth " << dp.depth << " size " << w << "x" << h << " at "
                                << x << "," << y;
            }
}

TEST(PngAdam7, EdgeCases) {
    clsPNG png;
    PNGPixelsTestAccess a{png};
    a.ColorType() = 0;
    a.BitDepth() = 8;
    // 1 x 1: pass 1 only, one filter byte and one row.
    Bytes out = a.Deinterlace(Bytes{0, 77}, 1, 1);
    EXPECT_EQ(out, Bytes{77});
    EXPECT_EQ(a.RowFilterTypes().size(), 1u);
    // 4 wide, 1 high: no pass 2; passes 4 and 6 follow pass 1 directly.
    out = a.Deinterlace(Bytes{0, 1, 0, 3, 0, 2, 4}, 4, 1);
    // The order of the data is by pass: pass 1 gives column 0, pass 4 column 2, and pass 6 columns
    // 1 and 3, so 1, 3, 2, 4 become 1, 2, 3, 4.
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4}));
    // Data that ends early leaves the rest 0.
    out = a.Deinterlace(Bytes{0, 9}, 4, 4);
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(std::all_of(out.begin() + 1, out.end(), [](uint8_t v) { return v == 0; }));
    // A filter type of 9 leaves the row alone; the next row of the pass is unfiltered against it.
    // 1 x 5: pass 1 row y=0, pass 3 row y=4, pass 5 row y=2, pass 7 rows y=1, 3.
    out = a.Deinterlace(Bytes{0, 10, 0, 14, 0, 12, 9, 11, 2, 2}, 1, 5);
    // Row 1 keeps its 11 in spite of the type 9, and row 3 is Up with 2, so 11 + 2 = 13.
    EXPECT_EQ(out, (Bytes{10, 11, 12, 13, 14}));
    // 2-bit grey: one byte per pixel holding 0 to 3.
    a.BitDepth() = 2;
    out = a.Deinterlace(Bytes{0, 0xC0}, 1, 1);
    EXPECT_EQ(out, Bytes{3});
}

// ---------- sub-byte samples ----------

TEST(PngSubByte, WorkedValuesAndRoundTrips) {
    // Any nonzero value packs as 1, and the input is normalised as well: the 2 becomes 1. Bits 7,
    // 5 and 0 are set, so 128 + 32 + 1 = 161.
    Bytes v = {1, 0, 2, 0, 0, 0, 0, 1};
    uint8_t r = 0;
    PNGPixelsTestAccess::PackBits1(v, r);
    EXPECT_EQ(r, 161);
    EXPECT_EQ(v[2], 1);
    Bytes seven(7, 1);
    r = 99;
    PNGPixelsTestAccess::PackBits1(seven, r);
    // With fewer than 8 values the result is set to 0; the earlier 99 does not survive.
    EXPECT_EQ(r, 0);
    v = {3, 0, 5, 1};
    PNGPixelsTestAccess::PackBits2(v, r);
    // Values above 3 are capped, so 5 becomes 3 in the vector too: 3, 0, 3, 1 pack to 192 + 0 + 12
    // + 1 = 205.
    EXPECT_EQ(r, 205);
    EXPECT_EQ(v[2], 3);
    Bytes three(3, 1);
    PNGPixelsTestAccess::PackBits2(three, r);
    EXPECT_EQ(r, 0);
    uint8_t f = 18, s = 7;
    // The low halves are packed, 2 * 16 + 7 = 39, and each argument is left shifted right by 4
    // bits: 18 becomes 1 and 7 becomes 0.
    EXPECT_EQ(PNGPixelsTestAccess::PackBits4(f, s), 39);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(s, 0);
    PNGPixelsTestAccess::Unpack(2, 27, v);
    EXPECT_EQ(v, (Bytes{0, 1, 2, 3}));
    PNGPixelsTestAccess::Unpack(1, 0x81, v);
    EXPECT_EQ(v, (Bytes{1, 0, 0, 0, 0, 0, 0, 1}));
    PNGPixelsTestAccess::Unpack(4, 0xA7, v);
    EXPECT_EQ(v, (Bytes{10, 7}));
    for (int b = 0; b < 256; ++b) {
        Bytes u;
        PNGPixelsTestAccess::Unpack(1, uint8_t(b), u);
        ASSERT_EQ(u.size(), 8u);
        PNGPixelsTestAccess::PackBits1(u, r);
        ASSERT_EQ(r, b);
        PNGPixelsTestAccess::Unpack(2, uint8_t(b), u);
        ASSERT_EQ(u.size(), 4u);
        PNGPixelsTestAccess::PackBits2(u, r);
        ASSERT_EQ(r, b);
        PNGPixelsTestAccess::Unpack(4, uint8_t(b), u);
        ASSERT_EQ(u.size(), 2u);
        // Copies are needed because PackBits4 changes its arguments.
        uint8_t hi = u[0], lo = u[1];
        ASSERT_EQ(PNGPixelsTestAccess::PackBits4(hi, lo), b);
    }
}

// ---------- conversion against libpng ----------

struct CtDepth { int ct, depth; };
// These are the 15 pairs of colour type and depth that PNG permits.
const CtDepth kAll[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                        {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// The same file goes through both decoders, and Expected turns libpng's result into the colours
// our rules call for. A failed ASSERT leaves just this helper, so the calling loop goes on to its
// next case.
void CheckAgainstLibpng(const Spec& s, const Options& opt, const std::string& what) {
    Bytes file = WritePng(s);
    ASSERT_FALSE(file.empty()) << what;
    LibDecode ld;
    ASSERT_TRUE(LibRead(file, ld)) << what;
    clsPNG png;
    clsDIB dib;
    ASSERT_TRUE(OurDecode(png, file, dib, opt)) << what;
    bool hasAlpha = false;
    std::vector<BGR> e = Expected(ld, s, opt, hasAlpha);
    ASSERT_EQ(dib.DIBWidth(), s.w);
    ASSERT_EQ(dib.DIBHeight(), s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            ASSERT_EQ(PixelAt(dib, x, y), e[size_t(y) * s.w + x]) << what << " at " << x << "," << y;
    EXPECT_EQ(png.HasAlpha(), hasAlpha) << what;
}

TEST(PngConvert, EveryColourTypeDepthInterlaceTrnsAgainstLibpng) {
    std::mt19937 rng(2026);
    // At 1 x 1 six of the seven passes are empty. Widths 13 and 33 end in the middle of a byte at
    // 1 bit and in the middle of an 8-pixel group.
    const int sizes[][2] = {{1, 1}, {3, 2}, {13, 11}, {33, 9}};
    const int filters[] = {PNG_ALL_FILTERS, PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                           PNG_FILTER_PAETH};
    int runs = 0;
    for (const CtDepth& cd : kAll)
        for (int il = 0; il < 2; ++il)
            for (int trns = 0; trns < 2; ++trns)
                for (const auto& sz : sizes)
                    for (int fi = 0; fi < 6; ++fi) {
                        // PNG does not allow tRNS with the types that carry their own alpha.
                        if (trns && (cd.ct == 4 || cd.ct == 6)) continue;
                        Spec s;
                        s.w = sz[0];
                        s.h = sz[1];
                        s.ct = cd.ct;
                        s.depth = cd.depth;
                        s.interlace = il != 0;
                        s.filters = filters[fi];
                        Fill(s, rng, trns != 0);
                        std::string what = "ct " + std::to_string(cd.ct) + " depth " + std::to_string(cd.depth) +
                                           (il ? " interlaced" : "") + (trns ? " tRNS" : "") + " " +
                                           std::to_string(s.w) + "x" + std::to_string(s.h) + " filters " +
                                           std::to_string(fi);
                        CheckAgainstLibpng(s, Options{}, what);
                        ++runs;
                    }
    // The loops make 720 runs without tRNS and 528 with it, 1248 in all. The bound catches a loop
    // that has been emptied by mistake.
    EXPECT_GT(runs, 400);
}

TEST(PngConvert, ReadingOptionsAgainstLibpng) {
    std::mt19937 rng(99);
    Options opts[3];
    opts[0].ownerColor = false;  // palette: white; others: the caller's colour (no bKGD in the file)
    opts[1].suspend = true;
    opts[2].ownerColor = false;
    opts[2].suspend = true;
    for (const Options& o : opts)
        for (const CtDepth& cd : kAll)
            for (int il = 0; il < 2; ++il) {
                Spec s;
                s.w = 11;
                s.h = 7;
                s.ct = cd.ct;
                s.depth = cd.depth;
                s.interlace = il != 0;
                Fill(s, rng, cd.ct != 4 && cd.ct != 6);
                CheckAgainstLibpng(s, o,
                                   "ct " + std::to_string(cd.ct) + " depth " + std::to_string(cd.depth) +
                                       (il ? " interlaced" : "") + (o.suspend ? " suspended" : "") +
                                       (o.ownerColor ? " owner" : ""));
            }
}

TEST(PngConvert, FileBackgroundWithoutOwnerOption) {
    // No option set: the file's bKGD is the background of grey, RGB and alpha images.
    Spec s;
    s.w = 4;
    s.h = 3;
    s.ct = 6;
    s.depth = 8;
    s.samples.assign(size_t(s.w) * s.h * 4, 0);  // every pixel fully transparent black
    s.samples[3] = 255;
    s.bkgdR = 255, s.bkgdG = 0, s.bkgdB = 0;
    Bytes file = WritePng(s);
    clsPNG png;
    clsDIB dib;
    Options o;
    o.ownerColor = false;
    o.bkgd = 0xFF0000;  // blue, not used: the file's red wins
    ASSERT_TRUE(OurDecode(png, file, dib, o));
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 0}));
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{0, 0, 255}));
    EXPECT_EQ(PixelAt(dib, 3, 2), (BGR{0, 0, 255}));
    // With the owner option the caller's colour wins over the file's.
    o.ownerColor = true;
    // The same decoder and bitmap are used again, which works because OurDecode resets the
    // optional state.
    ASSERT_TRUE(OurDecode(png, file, dib, o));
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{255, 0, 0}));
}

// ---------- worked cases of the conversion ----------

struct Made {
    bool ok = false;
    int bpp = 0;
};

Made Decode(const Spec& s, const Options& o, clsDIB& dib, clsPNG& png) {
    Made m;
    m.ok = OurDecode(png, WritePng(s), dib, o);
    m.bpp = dib.DIBbpp();
    return m;
}

TEST(PngConvert, DepthsOfTheBitmapsMade) {
    struct Row { int ct, depth; bool il, trns, suspend; int bpp; };
    // Interlaced grey below 8 bits comes out at 8, since de-interlacing gives a byte per pixel;
    // 2-bit grey is 8 either way. A transparent key makes 24 bits, unless suspended. A palette
    // image without transparency is 32, and a composed one 24.
    const Row rows[] = {
        {0, 1, false, false, false, 1}, {0, 1, true, false, false, 8}, {0, 2, false, false, false, 8},
        {0, 2, true, false, false, 8},  {0, 4, false, false, false, 4}, {0, 4, true, false, false, 8},
        {0, 8, false, false, false, 8}, {0, 16, false, false, false, 8}, {0, 8, false, true, false, 24},
        {0, 8, false, true, true, 8},   {2, 8, false, false, false, 24}, {2, 16, true, true, false, 24},
        {3, 4, false, false, false, 32}, {3, 8, true, true, false, 24},  {4, 8, false, false, false, 24},
        {6, 16, true, false, false, 24},
    };
    std::mt19937 rng(5);
    for (const Row& r : rows) {
        Spec s;
        s.w = 9;
        s.h = 5;
        s.ct = r.ct;
        s.depth = r.depth;
        s.interlace = r.il;
        Fill(s, rng, r.trns);
        // The random table may hold no alpha of 0, and then the image would stay at 32 bits. A
        // single 0 makes entry 0 transparent for certain.
        if (r.ct == 3 && r.trns) s.trnsAlpha.assign(1, 0);
        Options o;
        o.suspend = r.suspend;
        clsPNG png;
        clsDIB dib;
        Made m = Decode(s, o, dib, png);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.bpp, r.bpp) << r.ct << "/" << r.depth << (r.il ? " il" : "") << (r.trns ? " trns" : "");
    }
}

TEST(PngConvert, GreyTablesAndLevels) {
    clsPNG png;
    clsDIB dib;
    // 2-bit grey: an 8-bit bitmap whose table starts 0, 85, 170, 255.
    Spec s;
    s.w = 4;
    s.h = 1;
    s.ct = 0;
    s.depth = 2;
    s.samples = {0, 1, 2, 3};
    for (bool il : {false, true}) {
        s.interlace = il;
        ASSERT_TRUE(Decode(s, Options{}, dib, png).ok);
        Bytes table;
        dib.GetPaletteFromDIB8BPP(table);
        ASSERT_EQ(table.size(), 1024u);
        EXPECT_EQ(table[4], 85);
        EXPECT_EQ(table[8], 170);
        EXPECT_EQ(table[12], 255);
        // Levels past the four of the depth are left 0 in the table.
        EXPECT_EQ(table[16], 0);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(dib, x, 0), (BGR{x * 85, x * 85, x * 85}));
    }
    // 16-bit grey 0x12FF decodes to 0x12.
    s.depth = 16;
    s.interlace = false;
    s.samples = {0x12FF, 0xFF00, 0x0001, 0x8080};
    ASSERT_TRUE(Decode(s, Options{}, dib, png).ok);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0x12, 0x12, 0x12}));
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{0xFF, 0xFF, 0xFF}));
    // Value 1 of 65535 has a high byte of 0 and gives black.
    EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{0, 0, 0}));
    // 8-bit grey with tRNS 200: level 200 transparent; suspended, it stays 200 at 8 bits.
    s.depth = 8;
    s.samples = {200, 10, 200, 199};
    s.keyGrey = 200;
    Options o;
    o.bkgd = 0x0000FF;
    Made m = Decode(s, o, dib, png);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.bpp, 24);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 255}));
    EXPECT_EQ(PixelAt(dib, 3, 0), (BGR{199, 199, 199}));
    o.suspend = true;
    m = Decode(s, o, dib, png);
    EXPECT_EQ(m.bpp, 8);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{200, 200, 200}));
    // 1-bit grey with tRNS 1: the white pixels are transparent.
    s.depth = 1;
    s.samples = {1, 0, 1, 0};
    s.keyGrey = 1;
    o.suspend = false;
    ASSERT_TRUE(Decode(s, o, dib, png).ok);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 255}));
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{0, 0, 0}));
}

TEST(PngConvert, SixteenBitKeysMatchAtSixteenBits) {
    // Keys whose low byte is above the high byte; neighbours equal in the high byte stay opaque.
    clsPNG png;
    clsDIB dib;
    Options o;
    o.bkgd = 0x00FF00;
    Spec s;
    s.w = 4;
    s.h = 1;
    s.ct = 0;
    s.depth = 16;
    s.samples = {0x12F0, 0x12F1, 0x1212, 0x12F0};
    s.keyGrey = 0x12F0;
    ASSERT_TRUE(Decode(s, o, dib, png).ok);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 255, 0}));
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{0x12, 0x12, 0x12}));
    EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{0x12, 0x12, 0x12}));
    EXPECT_EQ(PixelAt(dib, 3, 0), (BGR{0, 255, 0}));
    s.ct = 2;
    // The grey key must go, because the writer tests it before the RGB key.
    s.keyGrey = -1;
    // Pixel 1 differs from the key in the low byte of blue, pixel 2 in the low byte of red. Both
    // have the key's high bytes 1, 2, 3, so they must appear as that colour and not as background.
    s.samples = {0x01FE, 0x02FD, 0x03FC, 0x01FE, 0x02FD, 0x03FD, 0x01FF, 0x02FD, 0x03FC, 0x01FE, 0x02FD, 0x03FC};
    s.keyR = 0x01FE, s.keyG = 0x02FD, s.keyB = 0x03FC;
    for (bool il : {false, true}) {
        s.interlace = il;
        ASSERT_TRUE(Decode(s, o, dib, png).ok);
        EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 255, 0}));
        EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{3, 2, 1}));
        EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{3, 2, 1}));
        EXPECT_EQ(PixelAt(dib, 3, 0), (BGR{0, 255, 0}));
    }
}

TEST(PngConvert, PaletteRules) {
    clsPNG png;
    clsDIB dib;
    Spec s;
    s.w = 3;
    s.h = 1;
    s.ct = 3;
    s.depth = 8;
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    s.samples = {0, 1, 2};
    s.trnsAlpha = {255, 0, 128};
    // No owner background: transparent entries white at 32 bits, partial entries opaque, bKGD unused.
    s.bkgdIndex = 0;
    Options o;
    o.ownerColor = false;
    Made m = Decode(s, o, dib, png);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.bpp, 32);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 255}));
    // White shows here although the file's background is entry 0, red: the bKGD chunk has no
    // effect on palette images without an owner background.
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{255, 255, 255}));
    EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{255, 0, 0}));
    // With the owner colour: composed at 24 bits (the table rewritten to 255, 0, 255).
    o.ownerColor = true;
    o.bkgd = 0x000000;
    m = Decode(s, o, dib, png);
    EXPECT_EQ(m.bpp, 24);
    EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{0, 0, 0}));
    EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{255, 0, 0}));
    // Entry 0 transparent keeps the table: 128 composes at 50 percent.
    s.trnsAlpha = {0, 255, 128};
    m = Decode(s, o, dib, png);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 0}));
    // Alpha 128 weighs 50 percent, and half of 255 over black, rounded down, is 127.
    EXPECT_EQ(PixelAt(dib, 2, 0), (BGR{127, 0, 0}));
    // Suspended: the transparent entry shows the transparent colour, 32 bits.
    o.suspend = true;
    m = Decode(s, o, dib, png);
    EXPECT_EQ(m.bpp, 32);
    EXPECT_EQ(PixelAt(dib, 0, 0), (BGR{0, 0, 255}));
}

TEST(PngConvert, FailuresAreResults) {
    // An index beyond the palette; no palette; unknown colour types, depths and interlace methods.
    clsPNG png;
    PNGPixelsTestAccess a{png};
    clsDIB dib;
    dib.CreateBlankDIB(2, 1, 32, 0xFFFFFF, false);
    a.ColorType() = 3;
    a.BitDepth() = 8;
    a.Interlacing() = 0;
    a.PaletteBytes() = {1, 2, 3, 4, 5, 6};
    // The palette holds two entries, so index 2 is the first one out of range.
    a.RawData() = {0, 2};
    EXPECT_FALSE(png.ProcessImageData(dib));
    EXPECT_EQ(dib.DIBWidth(), 2);  // the white bitmap stays
    a.RawData() = {0, 1};
    EXPECT_TRUE(png.ProcessImageData(dib));
    a.PaletteBytes().clear();
    // The successful call above replaced the bitmap, so a fresh one of the same size is made for
    // the next failure.
    dib.CreateBlankDIB(2, 1, 32, 0xFFFFFF, false);
    EXPECT_FALSE(png.ProcessImageData(dib));
    a.PaletteBytes() = {1, 2, 3};
    struct Bad { int ct, depth, il; };
    const Bad bad[] = {{1, 8, 0}, {5, 8, 0}, {7, 8, 0}, {0, 3, 0}, {2, 4, 0}, {3, 16, 0}, {4, 1, 0}, {6, 2, 0},
                       {0, 8, 2}};
    for (const Bad& b : bad) {
        a.ColorType() = b.ct;
        a.BitDepth() = b.depth;
        a.Interlacing() = b.il;
        // Pixels take at most 8 bytes, so 64 bytes are plenty for 2 x 1 and a short buffer cannot
        // be the cause of the refusal.
        a.RawData().assign(64, 0);
        EXPECT_FALSE(png.ProcessImageData(dib)) << b.ct << "/" << b.depth;
    }
    // Raw data shorter than the rows: refused, no read past it.
    a.ColorType() = 2;
    a.BitDepth() = 8;
    a.Interlacing() = 0;
    // The target is still 2 x 1, and two RGB pixels need 6 bytes; 5 is one short.
    a.RawData().assign(5, 0);
    EXPECT_FALSE(png.ProcessImageData(dib));
    // A target without a bitmap.
    clsDIB empty;
    // Now the data would suffice for the row, so the missing bitmap is what makes the call fail.
    a.RawData().assign(6, 0);
    EXPECT_FALSE(png.ProcessImageData(empty));
}

TEST(PngConvert, AlphaTest) {
    struct Row { std::vector<uint16_t> alphas; bool hasAlpha; };
    const Row rows[] = {{{255, 255, 255}, false}, {{0, 0, 0}, false}, {{0, 255, 255}, true}, {{255, 128, 255}, true},
                        {{1, 1, 1}, true}};
    for (int ct : {4, 6})
        for (const Row& r : rows) {
            Spec s;
            s.w = 3;
            s.h = 1;
            s.ct = ct;
            s.depth = 8;
            int ch = Channels(ct);
            s.samples.assign(size_t(3 * ch), 100);
            for (int x = 0; x < 3; ++x) s.samples[size_t(x * ch + ch - 1)] = r.alphas[size_t(x)];
            clsPNG png;
            clsDIB dib;
            ASSERT_TRUE(Decode(s, Options{}, dib, png).ok);
            EXPECT_EQ(png.HasAlpha(), r.hasAlpha);
        }
}

// ---------- composition ----------

TEST(PngCompose, CutOffAndWholePercentTable) {
    // Black source over a white background, then white over black, at each alpha of the table.
    struct Row { int alpha, overWhite, overBlack; };
    // At alpha 51 the weight is 20 percent, so black over white leaves 204 and white over black
    // gives 51. At 254 it is 99 percent: 2.55 and 252.45 round down to 2 and 252, so nearly opaque
    // pixels still let a little through.
    const Row rows[] = {{0, 255, 0},     {1, 255, 0},     {25, 255, 0},    {26, 229, 25},  {27, 229, 25},
                        {51, 204, 51},   {128, 127, 127}, {153, 102, 153}, {204, 51, 204}, {254, 2, 252},
                        {255, 0, 255}};
    clsPNG png;
    PNGPixelsTestAccess a{png};
    for (uint32_t bgColor : {0xFFFFFFu, 0x000000u}) {
        clsDIB bg;
        ASSERT_TRUE(bg.CreateBlankDIB(int32_t(std::size(rows)), 1, 32, bgColor, false));
        Bytes px;
        for (const Row& r : rows) {
            uint8_t s = bgColor ? 0 : 255;
            px.insert(px.end(), {s, s, s, uint8_t(r.alpha)});
        }
        a.Compose(bg, int32_t(std::size(rows)), 1, px, 25);
        // Eleven pixels make 33 bytes, padded to 36.
        ASSERT_EQ(px.size(), size_t(png.BytesPerScanline(int32_t(std::size(rows)), 24)));
        for (size_t i = 0; i < std::size(rows); ++i) {
            int want = bgColor ? rows[i].overWhite : rows[i].overBlack;
            EXPECT_EQ(px[i * 3], want) << "alpha " << rows[i].alpha;
            EXPECT_EQ(px[i * 3], RefCompose(rows[i].alpha, bgColor ? 0 : 255, bgColor ? 255 : 0));
        }
    }
    // Every alpha and a few source and background levels against the formula.
    clsDIB bg;
    ASSERT_TRUE(bg.CreateBlankDIB(256, 1, 32, 0x30A0F0, false));
    Bytes px;
    for (int al = 0; al < 256; ++al) px.insert(px.end(), {17, 200, 99, uint8_t(al)});
    a.Compose(bg, 256, 1, px, 25);
    for (int al = 0; al < 256; ++al) {
        // The background 0x30A0F0 has blue in its high byte, so the first byte of a pixel meets
        // 0x30 and the third 0xF0.
        ASSERT_EQ(px[size_t(al) * 3], RefCompose(al, 17, 0x30)) << al;
        ASSERT_EQ(px[size_t(al) * 3 + 1], RefCompose(al, 200, 0xA0)) << al;
        ASSERT_EQ(px[size_t(al) * 3 + 2], RefCompose(al, 99, 0xF0)) << al;
    }
}

TEST(PngCompose, RowsAndPadding) {
    clsPNG png;
    PNGPixelsTestAccess a{png};
    // 10 wide: 32-byte rows, the last two bytes 0.
    clsDIB bg;
    ASSERT_TRUE(bg.CreateBlankDIB(10, 2, 32, 0xFFFFFF, false));
    Bytes px(10 * 2 * 4, 0);
    a.Compose(bg, 10, 2, px, 25);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_EQ(px[30], 0);
    EXPECT_EQ(px[31], 0);
    EXPECT_EQ(px[29], 255);
    // No background bitmap: transparent pixels show white.
    clsDIB none;
    px.assign(4, 0);
    a.Compose(none, 1, 1, px, 25);
    // One pixel is 3 bytes; the fourth is padding, not an alpha value.
    EXPECT_EQ(px, (Bytes{255, 255, 255, 0}));
    // Work row k meets background memory row k.
    clsDIB two;
    ASSERT_TRUE(two.CreateBlankDIB(1, 2, 32, 0x000000, false));
    PixelView v;
    MapDIBPixels(v, two);
    v(0, 0) = 0x0000FF;  // memory row 0: blue
    px.assign(8, 0);
    a.Compose(two, 1, 2, px, 25);
    // Byte 0 is the blue of row 0 and byte 2 its red. Row 1 starts at byte 4, after one byte of
    // padding, and shows the black of background row 1.
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[4], 0);
}

TEST(PngCompose, ChessboardCornersByRowOrder) {
    // 12 rows, squares of 8, top-left pixel transparent: RGBA, grey and palette images show the
    // pattern colour there; grey-with-alpha and keyed RGB images the base colour.
    struct Row { int ct; bool pattern; };
    const Row rows[] = {{6, true}, {0, true}, {3, true}, {4, false}, {2, false}};
    for (const Row& r : rows) {
        Spec s;
        // With 12 rows and squares of 8, row 0 lies in the first square and row 11 in the second.
        // The corner colour thus tells from which end of the image the chessboard was laid out; 16
        // rows would tell apart the ends as well, but 8 would not.
        s.w = 5;
        s.h = 12;
        s.ct = r.ct;
        s.depth = 8;
        int ch = Channels(r.ct);
        s.samples.assign(size_t(s.w) * s.h * ch, 0);
        for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = 90;
        if (r.ct == 6 || r.ct == 4) {
            for (size_t i = ch - 1; i < s.samples.size(); i += ch) s.samples[i] = 255;
            s.samples[size_t(ch - 1)] = 0;
        } else if (r.ct == 0) {
            s.samples[0] = 7;
            s.keyGrey = 7;
        } else if (r.ct == 2) {
            s.samples[0] = 7;
            s.keyR = 7, s.keyG = 90, s.keyB = 90;
        } else {
            s.palette = {{90, 90, 90}, {7, 7, 7}};
            for (auto& v : s.samples) v = 0;
            s.samples[0] = 1;
            s.trnsAlpha = {255, 0};
        }
        Options o;
        o.ownerColor = false;
        o.pattern = true;
        clsPNG png;
        PNGPixelsTestAccess a{png};
        // OurDecode leaves the pattern size and colours alone, so they can be set before the call.
        a.PatternSize() = 8;
        a.PatternColor() = 0x0000FF;      // red
        a.PatternColorBase() = 0x00FF00;  // green
        clsDIB dib;
        ASSERT_TRUE(OurDecode(png, WritePng(s), dib, o)) << r.ct;
        BGR want = r.pattern ? BGR{0, 0, 255} : BGR{0, 255, 0};
        EXPECT_EQ(PixelAt(dib, 0, 0), want) << "colour type " << r.ct;
        EXPECT_EQ(PixelAt(dib, 1, 0), (BGR{90, 90, 90}));
    }
}

TEST(PngCompose, BackgroundChoice) {
    clsPNG png;
    PNGPixelsTestAccess a{png};
    // Pattern option on an opaque image without a transparent colour: plain white.
    a.UseOwnerBkgdPattern() = true;
    // The decoder is new, so no transparent colour and no alpha are recorded, and a pattern would
    // never be seen.
    a.CreateBackground(16, 16);
    PixelView v;
    MapDIBPixels(v, a.Bkgd());
    EXPECT_EQ(v(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // With a transparent colour: the chessboard.
    a.HasTranspColor() = true;
    a.PatternColor() = 0x0000FF;
    a.CreateBackground(16, 16);
    MapDIBPixels(v, a.Bkgd());
    EXPECT_EQ(v(0, 0) & 0xFFFFFF, 0xFF0000u);  // memory pixel blue, green, red = red
    // The base colour and square size were not set, so this also pins their defaults: white, and
    // squares of 8 pixels.
    EXPECT_EQ(v(8, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(v(8, 8) & 0xFFFFFF, 0xFF0000u);
    // The owner image option without an image: no background.
    a.UseOwnerBkgdPattern() = false;
    a.UseOwnerBkgdImage() = true;
    a.CreateBackground(4, 4);
    EXPECT_EQ(a.Bkgd().DIBhDIB(), nullptr);
    // No option: the file's bKGD, else the caller's colour.
    a.UseOwnerBkgdImage() = false;
    // The same red is written 0x0000FF as an option colour and reads 0xFF0000 as a memory pixel,
    // because the two have red and blue at opposite ends.
    a.BKGDchunkColorPerFile() = 0x0000FF;
    a.BKGDColorToUse() = 0xFF0000;
    a.CreateBackground(2, 2);
    MapDIBPixels(v, a.Bkgd());
    EXPECT_EQ(v(1, 1) & 0xFFFFFF, 0xFF0000u);
    a.BKGDchunkColorPerFile() = -1;
    a.CreateBackground(2, 2);
    MapDIBPixels(v, a.Bkgd());
    EXPECT_EQ(v(1, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(a.Bkgd().BottomUp());
}

TEST(PngCompose, PatternSeedAndOwnerImage) {
    clsPNG png;
    PNGPixelsTestAccess a{png};
    a.UseOwnerBkgdPattern() = true;
    a.HasTranspColor() = true;
    // A 3 x 2 seed tiles the whole background, the last tiles clipped.
    ASSERT_TRUE(a.PatternSeed().CreateBlankDIB(3, 2, 32, 0x0000FF, false));
    a.CreateBackground(7, 5);
    PixelView v;
    MapDIBPixels(v, a.Bkgd());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(v(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
    // A seed larger than the image is copied once.
    ASSERT_TRUE(a.PatternSeed().CreateBlankDIB(20, 20, 32, 0x00FF00, false));
    a.CreateBackground(4, 4);
    MapDIBPixels(v, a.Bkgd());
    EXPECT_EQ(v(3, 3) & 0xFFFFFF, 0x00FF00u);
    // An owner image is copied at (0, 0) onto white.
    a.UseOwnerBkgdPattern() = false;
    a.UseOwnerBkgdImage() = true;
    ASSERT_TRUE(a.OwnerImage().CreateBlankDIB(2, 2, 32, 0x0000FF, false));
    a.CreateBackground(3, 3);
    ASSERT_NE(a.Bkgd().DIBhDIB(), nullptr);
    int red = 0, white = 0;
    MapDIBPixels(v, a.Bkgd());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            uint32_t c = v(x, y) & 0xFFFFFF;
            red += c == 0xFF0000u;
            white += c == 0xFFFFFFu;
        }
    // The counts are 2 x 2 pixels of the owner image and the 9 - 4 left white. They show that it
    // is neither tiled nor stretched, and hold for either row order.
    EXPECT_EQ(red, 4);
    EXPECT_EQ(white, 5);
}

}  // namespace

}  // namespace test_png_pixels
