// The two ways of reading a PNG file give the same pixels: the IDAT data inflated as it comes
// (rows unfiltered slice by slice, opaque palette and RGB images held as rows that DrawPNG writes
// straight into the caller's bitmap) and the data gathered and decoded at IEND into a bitmap of
// its own (what KeepIDAT keeps to). Files are written by libpng and re-chunked by hand.
#include "codecs/clsPNG.h"
#include "tests/codecs/png_fixture.h"
#include "tests/test_util/files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

struct PNGDecodePathsTestAccess {
    clsPNG& p;
    bool Held() const { return p.Held_.kind != clsPNG::HeldRows::Kind::None; }
    bool HeldIndexed() const { return p.Held_.kind == clsPNG::HeldRows::Kind::Indexed; }
    bool OwnBitmap() const { return p.DecodedDIB_.DIBhDC() != nullptr; }
    bool Straight() const { return p.DirectDone_; }
    bool Materialize() { return p.MaterializeHeld(); }
    static uint32_t Adler(uint32_t a, const uint8_t* d, size_t n) { return clsPNG::Adler32(a, d, n); }
    static void Undo(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n, int distance) {
        clsPNG::UndoFilter(type, row, prev, n, distance);
    }
};

namespace test_png_decode_paths {

namespace {

using testutil::Bytes;
using Access = PNGDecodePathsTestAccess;

std::string WorkPath(const std::string& name) {
    static testutil::WorkFolder dir("pngpaths");
    return dir.dir + name;
}

struct Spec {
    int w = 13, h = 7, ct = 2, depth = 8, interlace = 0;
    int filters = PNG_ALL_FILTERS;
    int colours = 0;       // above 0: the pixels take only this many values (flat pictures)
    bool noisy = false;    // samples from a hash: an RGB picture of many colours
    int paletteSize = 0;   // PLTE entries, 0: 2^depth
    bool trns = false;     // a tRNS chunk: a key colour, or palette alphas
    size_t bufferSize = 0;  // libpng's compression buffer, so the IDAT size; 0: its default
};

// Sample s of pixel (x, y): a pattern that every filter type changes.
uint32_t Sample(const Spec& s, int x, int y, int c) {
    const uint32_t maxv = s.depth == 16 ? 65535u : (1u << s.depth) - 1;
    uint32_t v = uint32_t(x * 37 + y * 11 + c * 53 + (x * y) % 7 + ((x ^ y) & 3) * 29);
    if (s.colours > 0) {
        // Exactly that many colours, each pixel's from its place.
        const uint32_t k = uint32_t(x + y * s.w) % uint32_t(s.colours);
        v = c == 0 ? k & 255 : c == 1 ? (k >> 8) * 50 + 1 : (k * 7) & 255;
    }
    if (s.noisy) v = ((uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c) * 83492791u) * 2654435761u) >> 24;
    if (s.depth == 16) v = v * 613 + uint32_t(c) * 7;
    if (s.ct == 3) v %= uint32_t(s.paletteSize ? s.paletteSize : (1 << s.depth));
    return v & maxv;
}

std::string WriteWithLibpng(const Spec& s, const std::string& name) {
    const std::string path = WorkPath(name);
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return {};
    }
    png_init_io(png, fp);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
    if (s.bufferSize) png_set_compression_buffer_size(png, s.bufferSize);
    png_set_IHDR(png, info, uint32_t(s.w), uint32_t(s.h), s.depth, s.ct, s.interlace, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    std::vector<png_color> plte;
    if (s.ct == 3) {
        const int n = s.paletteSize ? s.paletteSize : 1 << s.depth;
        for (int i = 0; i < n; ++i) plte.push_back(png_color{uint8_t(i * 53), uint8_t(255 - i * 31), uint8_t(i * 7 + 3)});
        png_set_PLTE(png, info, plte.data(), int(plte.size()));
    }
    std::vector<uint8_t> trnsAlpha;
    png_color_16 key{};
    if (s.trns) {
        if (s.ct == 3) {
            const uint8_t a[] = {255, 0, 128, 26, 25, 254};
            for (size_t i = 0; i < plte.size(); ++i) trnsAlpha.push_back(a[i % 6]);
            png_set_tRNS(png, info, trnsAlpha.data(), int(trnsAlpha.size()), nullptr);
        } else if (s.ct == 0) {
            key.gray = png_uint_16(Sample(s, 1, 0, 0));
            png_set_tRNS(png, info, nullptr, 0, &key);
        } else if (s.ct == 2) {
            key.red = png_uint_16(Sample(s, 1, 0, 0));
            key.green = png_uint_16(Sample(s, 1, 0, 1));
            key.blue = png_uint_16(Sample(s, 1, 0, 2));
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    if (s.depth == 16) png_set_swap(png);  // rows below hold little-endian samples
    const int channels = s.ct == 2 ? 3 : s.ct == 4 ? 2 : s.ct == 6 ? 4 : 1;
    const size_t rowBytes = (size_t(s.w) * channels * s.depth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(size_t(s.h), std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < channels; ++c) {
                uint32_t v = Sample(s, x, y, c);
                // Alpha: opaque, clear and in between, so that composing has work to do.
                if ((s.ct == 4 || s.ct == 6) && c == channels - 1) {
                    const uint32_t a[] = {255, 0, 128, 26, 25, 254, 255, 3};
                    v = a[size_t(x + y) % 8];
                    if (s.depth == 16) v = v * 257;
                }
                uint8_t* row = rows[size_t(y)].data();
                const size_t i = size_t(x) * channels + size_t(c);
                if (s.depth == 16) {
                    row[2 * i] = uint8_t(v);
                    row[2 * i + 1] = uint8_t(v >> 8);
                } else if (s.depth == 8) {
                    row[i] = uint8_t(v);
                } else {
                    const size_t bit = i * size_t(s.depth);
                    row[bit / 8] |= uint8_t(v << (8 - s.depth - bit % 8));
                }
            }
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return path;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void PutChunk(Bytes& out, const char* type, const uint8_t* d, size_t n) {
    Put32(out, uint32_t(n));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), d, d + n);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (n) crc = crc32(crc, d, uInt(n));
    Put32(out, uint32_t(crc));
}

// The file with its IDAT data joined, changed by `edit`, and cut again into chunks of the sizes
// given in turn (the last size repeated).
Bytes Rechunk(const Bytes& file, const std::vector<size_t>& sizes,
              const std::function<void(Bytes&)>& edit = nullptr) {
    Bytes idat, head, tail;
    bool seenIdat = false;
    for (size_t p = 8; p + 12 <= file.size();) {
        const uint32_t n = Be32(&file[p]);
        const std::string type(reinterpret_cast<const char*>(&file[p + 4]), 4);
        Bytes& to = type == "IDAT" ? idat : seenIdat ? tail : head;
        if (type == "IDAT") {
            seenIdat = true;
            idat.insert(idat.end(), &file[p + 8], &file[p + 8] + n);
        } else {
            to.insert(to.end(), &file[p], &file[p] + 12 + n);
        }
        p += 12 + n;
    }
    if (edit) edit(idat);
    Bytes out(file.begin(), file.begin() + 8);
    out.insert(out.end(), head.begin(), head.end());
    size_t k = 0;
    for (size_t at = 0; at < idat.size(); ++k) {
        const size_t n = std::min(idat.size() - at, std::max<size_t>(1, sizes[std::min(k, sizes.size() - 1)]));
        PutChunk(out, "IDAT", idat.data() + at, n);
        at += n;
    }
    if (idat.empty()) PutChunk(out, "IDAT", nullptr, 0);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

enum class Options { None, OwnerColour, Pattern, Suspend };

// What one way of reading gives: the open's result, the properties, the alpha plane and the
// whole memory of the 32-bit bitmap it was drawn into (fourth bytes included).
struct Result {
    int32_t rc = -1;
    int32_t bpp = 0;
    bool hasAlpha = false, held = false;
    ByteArray2D alpha;
    Bytes pixels;
};

struct Draw {
    int x = 0, y = 0, w = 0, h = 0;
    int targetBpp = 32;
    int viewportX = 0, viewportY = 0;
    int clip = 0;  // 1: one rectangle, 2: two rectangles
};

Result Read(const std::string& path, bool gathered, Options o, const Draw& d = {}, bool materialize = false) {
    Result r;
    clsPNG png;
    png.ClearUp();
    png.KeepIDAT(gathered);
    switch (o) {
    case Options::None: break;
    case Options::OwnerColour:
        png.UseOwnerBkgdColor(true);
        png.BKGDColorToUse(0x3080C0);
        break;
    case Options::Pattern:
        png.UseOwnerBkgdPattern(true);
        png.PatternSize(3);
        png.PatternColor(0xD1D1FF);
        break;
    case Options::Suspend: png.SuspendTransparency(true); break;
    }
    r.rc = png.OpenPNG(path);
    if (r.rc != 0) return r;
    Access a{png};
    r.held = a.Held();
    if (materialize && r.held) {
        EXPECT_TRUE(a.Materialize());
        EXPECT_FALSE(a.Held());
        EXPECT_TRUE(a.OwnBitmap());
    }
    r.bpp = png.BitmapBPP();
    r.hasAlpha = png.HasAlpha();
    png.getAlphaBytePNG(r.alpha);
    clsDIB target;
    EXPECT_TRUE(target.CreateBlankDIB(png.Width() + 3, png.Height() + 2, d.targetBpp, 0x123456, false, false));
    gdi::HDC dc = target.DIBhDC();
    if (d.viewportX || d.viewportY) gdi::SetViewportOrgEx(dc, d.viewportX, d.viewportY, nullptr);
    if (d.clip) {
        gdi::HRGN rgn = gdi::CreateRectRgn(1, 1, png.Width() / 2 + 2, png.Height() + 1);
        if (d.clip == 2) {
            gdi::HRGN more = gdi::CreateRectRgn(png.Width() / 2 + 3, 0, png.Width() + 2, png.Height() / 2 + 1);
            gdi::CombineRgn(rgn, rgn, more, gdi::RGN_OR);
            gdi::DeleteObject(more);
        }
        gdi::SelectClipRgn(dc, rgn);
        gdi::DeleteObject(rgn);
    }
    png.DrawPNG(dc, d.x, d.y, d.w, d.h);
    png.DrawPNG(dc, d.x, d.y, d.w, d.h);  // a second drawing finds the image as the first did
    const uint8_t* bits = target.DIBBitsPtr();
    r.pixels.assign(bits, bits + size_t(target.BytesPerScanline()) * size_t(target.DIBHeight()));
    return r;
}

void ExpectSame(const Result& a, const Result& b, const std::string& what) {
    EXPECT_EQ(a.rc, b.rc) << what;
    EXPECT_EQ(a.bpp, b.bpp) << what;
    EXPECT_EQ(a.hasAlpha, b.hasAlpha) << what;
    EXPECT_EQ(a.alpha.Allocated(), b.alpha.Allocated()) << what;
    if (a.alpha.Allocated() && b.alpha.Allocated()) {
        EXPECT_TRUE(a.alpha.data == b.alpha.data) << what;
    }
    ASSERT_EQ(a.pixels.size(), b.pixels.size()) << what;
    size_t diff = 0;
    while (diff < a.pixels.size() && a.pixels[diff] == b.pixels[diff]) ++diff;
    EXPECT_EQ(diff, a.pixels.size()) << what << ": first differing byte";
}

// OpenPNGInto a bitmap filled with `fill`, or OpenPNG, that same bitmap made and DrawPNG at
// natural size (what the loaders did before): the result, and whether the rows went straight in.
Result ReadInto(const std::string& path, Options o, bool into, uint32_t fill, bool* straight = nullptr) {
    Result r;
    clsPNG png;
    png.ClearUp();
    switch (o) {
    case Options::None: break;
    case Options::OwnerColour:
        png.UseOwnerBkgdColor(true);
        png.BKGDColorToUse(0x3080C0);
        break;
    case Options::Pattern:
        png.UseOwnerBkgdPattern(true);
        png.PatternSize(3);
        png.PatternColor(0xD1D1FF);
        break;
    case Options::Suspend: png.SuspendTransparency(true); break;
    }
    clsDIB target;
    if (into) {
        r.rc = png.OpenPNGInto(path, target, fill);
        if (straight) *straight = Access{png}.Straight();
        if (r.rc != 0) {
            EXPECT_EQ(target.DIBhDC(), nullptr) << path;
            return r;
        }
    } else {
        r.rc = png.OpenPNG(path);
        if (r.rc != 0) return r;
        EXPECT_TRUE(target.CreateBlankDIB(png.Width(), png.Height(), 32, fill));
        png.DrawPNG(target.DIBhDC(), 0, 0, 0, 0, false);
    }
    r.bpp = png.BitmapBPP();
    r.hasAlpha = png.HasAlpha();
    png.getAlphaBytePNG(r.alpha);
    EXPECT_NE(target.DIBhDC(), nullptr) << path;
    if (!target.DIBhDC()) return r;
    EXPECT_EQ(target.DIBHeader().biBitCount, 32);
    const uint8_t* bits = target.DIBBitsPtr();
    r.pixels.assign(bits, bits + size_t(target.BytesPerScanline()) * size_t(target.DIBHeight()));
    // a drawing after the open adds nothing to what is there
    png.DrawPNG(target.DIBhDC(), 0, 0, 0, 0, false);
    EXPECT_TRUE(Bytes(bits, bits + r.pixels.size()) == r.pixels) << path;
    return r;
}

struct TypeDepth {
    int ct, depth;
};
const TypeDepth kTypes[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2},
                            {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

}  // namespace

// Every colour type, depth, interlace, filter type and reading option: the streamed way gives
// the pixels, properties and alpha plane of the gathered way.
TEST(PngDecodePaths, StreamedAsGatheredForEveryTypeAndOption) {
    int k = 0;
    const int filterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                              PNG_ALL_FILTERS};
    for (const TypeDepth& t : kTypes)
        for (int interlace : {0, 1})
            for (int filters : filterSets)
                for (bool trns : {false, true}) {
                    if (trns && (t.ct == 4 || t.ct == 6)) continue;
                    Spec s;
                    s.ct = t.ct;
                    s.depth = t.depth;
                    s.interlace = interlace;
                    s.filters = filters;
                    s.trns = trns;
                    s.w = 13 + k % 5;
                    s.h = 7 + k % 3;
                    s.bufferSize = k % 2 ? 61 : 0;  // many IDAT chunks, or one
                    const std::string path = WriteWithLibpng(s, "t" + std::to_string(k++) + ".png");
                    ASSERT_FALSE(path.empty());
                    for (Options o : {Options::None, Options::OwnerColour, Options::Pattern, Options::Suspend}) {
                        const std::string what = std::to_string(t.ct) + "/" + std::to_string(t.depth) + " i" +
                                                 std::to_string(interlace) + " f" + std::to_string(filters) +
                                                 (trns ? " tRNS" : "") + " o" + std::to_string(int(o));
                        const Result gathered = Read(path, true, o);
                        ASSERT_EQ(gathered.rc, 0) << what;
                        EXPECT_FALSE(gathered.held) << what;
                        ExpectSame(Read(path, false, o), gathered, what);
                    }
                }
}

// The held rows are taken for palette images drawn opaque (no tRNS, or one that no owner
// background uses), 8-bit RGB without a key colour in force, and grey or RGB with alpha
// (composed straight into rows of their own); the other cases make their bitmap.
TEST(PngDecodePaths, HeldWhereNothingIsComposed) {
    struct Case {
        int ct, depth;
        bool trns;
        Options o;
        int colours;  // -1: many
        bool held, indexed;
    };
    const Case cases[] = {
        {3, 8, false, Options::None, 0, true, true},
        {3, 1, false, Options::OwnerColour, 0, true, true},
        {3, 4, true, Options::None, 0, true, true},          // transparent entries shown white
        {3, 8, true, Options::Suspend, 0, true, true},       // transparent entries take the key
        {3, 8, true, Options::OwnerColour, 0, false, false},  // composed
        {3, 2, true, Options::Pattern, 0, false, false},
        {2, 8, false, Options::None, -1, true, false},      // many colours: RGB samples
        {2, 8, false, Options::OwnerColour, 4, true, true},  // few colours: indices
        {2, 8, false, Options::None, 256, true, true},
        {2, 8, false, Options::None, 257, true, false},
        {2, 8, true, Options::Suspend, -1, true, false},
        {2, 8, true, Options::OwnerColour, 0, false, false},  // the key colour is composed
        {2, 16, false, Options::None, 0, false, false},
        {0, 8, false, Options::None, 0, false, false},
        {6, 8, false, Options::OwnerColour, 0, true, false},
        {6, 16, false, Options::Pattern, 0, true, false},
        {4, 8, false, Options::Suspend, 0, true, false},
        {0, 16, true, Options::OwnerColour, 0, false, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        Spec s;
        s.ct = c.ct;
        s.depth = c.depth;
        s.trns = c.trns;
        s.colours = std::max(0, c.colours);
        s.noisy = c.colours < 0;
        s.w = 300;
        s.h = 40;
        const std::string path = WriteWithLibpng(s, "held" + std::to_string(k) + ".png");
        clsPNG png;
        png.ClearUp();
        if (c.o == Options::OwnerColour) png.UseOwnerBkgdColor(true);
        if (c.o == Options::Pattern) png.UseOwnerBkgdPattern(true);
        if (c.o == Options::Suspend) png.SuspendTransparency(true);
        ASSERT_EQ(png.OpenPNG(path), 0) << k;
        Access a{png};
        EXPECT_EQ(a.Held(), c.held) << k;
        EXPECT_EQ(a.HeldIndexed(), c.indexed) << k;
        EXPECT_NE(a.OwnBitmap(), c.held) << k << ": never both, never neither";
        png.ClearUp();
        EXPECT_FALSE(a.Held()) << k;
        ++k;
    }
}

// DrawPNG from the held rows, straight or through the bitmap they stand for, equals the drawing
// of the gathered way's bitmap: at other places, into a 24-bit bitmap, stretched, with a
// viewport origin and with clip regions of one and of two rectangles.
TEST(PngDecodePaths, HeldDrawingAsBitBltOfTheBitmap) {
    Spec pal;
    pal.ct = 3;
    pal.depth = 4;
    pal.trns = true;
    Spec rgb;
    rgb.ct = 2;
    Spec flat = rgb;
    flat.colours = 3;
    Spec pal1;
    pal1.ct = 3;
    pal1.depth = 1;
    pal1.w = 21;
    Spec rgba;
    rgba.ct = 6;
    Spec greyAlpha;
    greyAlpha.ct = 4;
    greyAlpha.depth = 16;
    greyAlpha.h = 10;
    const Draw draws[] = {
        {},
        {2, 1},
        {-3, -2},
        {5, 4},
        {40, 3},
        {0, 0, 0, 100},           // a zero width: natural size
        {1, 1, 9, 5},             // stretched
        {0, 0, 0, 0, 24},         // into a 24-bit bitmap
        {1, 2, 0, 0, 32, 2, -1},  // viewport origin
        {0, 0, 0, 0, 32, 0, 0, 1},
        {1, 0, 0, 0, 32, 0, 0, 2},
        {-1, 1, 0, 0, 32, -2, 1, 1},
    };
    int k = 0;
    for (const Spec& s : {pal, rgb, flat, pal1, rgba, greyAlpha}) {
        const std::string path = WriteWithLibpng(s, "draw" + std::to_string(k++) + ".png");
        int j = 0;
        for (const Draw& d : draws)
            for (Options o : {Options::None, Options::Pattern}) {
                const std::string what = std::to_string(k) + " draw " + std::to_string(j++);
                const Result gathered = Read(path, true, o, d);
                const Result direct = Read(path, false, o, d);
                if (o == Options::None) {
                    EXPECT_TRUE(direct.held) << what;
                }
                ExpectSame(direct, gathered, what);
                ExpectSame(Read(path, false, o, d, true), gathered, what + " materialised");
            }
    }
}

// Hand-cut IDAT chunks: the zlib header split over two chunks, one-byte chunks, zero-length
// chunks, the check split; and damaged streams, which fail the same way both ways.
TEST(PngDecodePaths, StreamAcrossChunksAndDamage) {
    Spec s;
    s.ct = 3;
    s.depth = 8;
    s.w = 40;
    s.h = 9;
    Spec r = s;
    r.ct = 2;
    int k = 0;
    for (const Spec& spec : {s, r}) {
        const Bytes file = testutil::ReadFile(WriteWithLibpng(spec, "cut" + std::to_string(k) + ".png"));
        struct Cut {
            std::vector<size_t> sizes;
            std::function<void(Bytes&)> edit;
            int32_t rc;
        };
        const Cut cuts[] = {
            {{1, 1, 5, 3}, nullptr, 0},
            {{1}, nullptr, 0},
            {{2, 0, 0, 7}, nullptr, 0},
            {{100000}, [](Bytes& d) { d.insert(d.end(), {1, 2, 3}); }, 0},          // bytes after the check
            {{1, 1}, [](Bytes& d) { d[0] = 0x78; d[1] = 0x01; }, 0},                // another header
            {{7}, [](Bytes& d) { d.pop_back(); }, 13},                              // check cut short
            {{3}, [](Bytes& d) { d.back() ^= 1; }, 13},                             // wrong check
            {{5}, [](Bytes& d) { d[d.size() / 2] ^= 0x55; }, 13},                  // damaged data
            {{5}, [](Bytes& d) { d.resize(d.size() / 2); }, 13},                   // cut in half
            {{5}, [](Bytes& d) { d.resize(1); }, -1},  // no stream (the RGB file is then too short)
        };
        int j = 0;
        for (const Cut& c : cuts) {
            const std::string what = std::to_string(k) + " cut " + std::to_string(j);
            const std::string path = WorkPath("cut" + std::to_string(k) + "_" + std::to_string(j++) + ".png");
            testutil::WriteFile(path, Rechunk(file, c.sizes, c.edit));
            const Result gathered = Read(path, true, Options::None);
            const Result streamed = Read(path, false, Options::None);
            if (c.rc >= 0) {
                EXPECT_EQ(streamed.rc, c.rc) << what;
            } else {
                EXPECT_NE(streamed.rc, 0) << what;
            }
            ExpectSame(streamed, gathered, what);
        }
        ++k;
    }
}

// Streams that inflate to exactly the rows, one byte more, and fewer bytes (the rest rows of
// zeros), against the gathered way.
TEST(PngDecodePaths, ExpectedSizeBounds) {
    for (int ct : {2, 3}) {
        const int w = 10, h = 6, bpp = ct == 2 ? 3 : 1;
        Bytes rows;
        for (int y = 0; y < h; ++y) {
            rows.push_back(uint8_t(y % 5));
            for (int x = 0; x < w * bpp; ++x) rows.push_back(uint8_t(x * 7 + y));
        }
        for (int extra : {0, 1, -1, -int(rows.size()) / 2}) {
            Bytes raw = rows;
            if (extra > 0) raw.push_back(0);
            if (extra < 0) raw.resize(raw.size() + size_t(extra));
            uLongf len = compressBound(uLong(raw.size()));
            Bytes z(len);
            compress2(z.data(), &len, raw.data(), uLong(raw.size()), 9);
            z.resize(len);
            Bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
            Bytes ihdr;
            Put32(ihdr, w);
            Put32(ihdr, h);
            ihdr.insert(ihdr.end(), {8, uint8_t(ct), 0, 0, 0});
            PutChunk(file, "IHDR", ihdr.data(), ihdr.size());
            if (ct == 3) {
                Bytes plte;
                for (int i = 0; i < 256; ++i) plte.insert(plte.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
                PutChunk(file, "PLTE", plte.data(), plte.size());
            }
            PutChunk(file, "IDAT", z.data(), z.size() / 2);
            PutChunk(file, "IDAT", z.data() + z.size() / 2, z.size() - z.size() / 2);
            PutChunk(file, "IEND", nullptr, 0);
            const std::string path = WorkPath("size" + std::to_string(ct) + "_" + std::to_string(extra + 100) + ".png");
            testutil::WriteFile(path, file);
            const std::string what = std::to_string(ct) + " extra " + std::to_string(extra);
            const Result streamed = Read(path, false, Options::None);
            EXPECT_EQ(streamed.rc, extra > 0 ? 13 : 0) << what;
            ExpectSame(streamed, Read(path, true, Options::None), what);
        }
    }
}

// A failed open keeps the image of the open before it drawable, both ways.
TEST(PngDecodePaths, FailedOpenKeepsTheEarlierImage) {
    Spec s;
    s.ct = 3;
    const std::string good = WriteWithLibpng(s, "keep.png");
    const std::string bad = WorkPath("keep_bad.png");
    testutil::WriteFile(bad, Rechunk(testutil::ReadFile(good), {9}, [](Bytes& d) { d.back() ^= 1; }));
    Bytes first;
    for (bool gathered : {true, false}) {
        clsPNG png;
        png.ClearUp();
        png.KeepIDAT(gathered);
        ASSERT_EQ(png.OpenPNG(good), 0);
        EXPECT_EQ(png.OpenPNG(bad), 13);
        clsDIB t;
        ASSERT_TRUE(t.CreateBlankDIB(s.w, s.h, 32, 0xFFFFFF));
        png.DrawPNG(t.DIBhDC());
        Bytes px(t.DIBBitsPtr(), t.DIBBitsPtr() + size_t(t.BytesPerScanline()) * size_t(s.h));
        if (gathered) {
            first = px;
        } else {
            EXPECT_TRUE(px == first);
        }
    }
}

// The row filters against the PNG standard's definitions, at every distance and row length.
TEST(PngDecodePaths, FiltersAsTheStandardDefinesThem) {
    std::mt19937 rng(7);
    for (int distance : {1, 2, 3, 4, 6, 8})
        for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(12), size_t(47), size_t(48),
                         size_t(301)})
            for (uint8_t type = 0; type <= 5; ++type) {
                Bytes prev(n), row(n);
                for (auto& b : prev) b = uint8_t(rng());
                for (auto& b : row) b = uint8_t(rng());
                Bytes want = row;
                for (size_t i = 0; i < n; ++i) {
                    const int a = i >= size_t(distance) ? want[i - distance] : 0, b = prev[i],
                              c = i >= size_t(distance) ? prev[i - distance] : 0;
                    int add = 0;
                    if (type == 1) add = a;
                    if (type == 2) add = b;
                    if (type == 3) add = (a + b) / 2;
                    if (type == 4) {
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    }
                    want[i] = uint8_t(want[i] + add);
                }
                Access::Undo(type, row.data(), prev.data(), n, distance);
                EXPECT_TRUE(row == want) << "type " << int(type) << " distance " << distance << " n " << n;
            }
}

// Adler-32 as zlib computes it, across the lengths at which the sums are reduced.
TEST(PngDecodePaths, Adler32AsZlib) {
    std::mt19937 rng(3);
    Bytes d(70000);
    for (auto& b : d) b = uint8_t(rng());
    Bytes ones(70000, 255);
    for (const Bytes* data : {&d, &ones})
        for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(5551), size_t(5552),
                         size_t(5553), size_t(11104), size_t(65536), size_t(70000)})
            for (uint32_t start : {1u, 0xFFF0FFF0u, 0x12345678u % 65521u}) {
                const uint32_t want = uint32_t(adler32(start, data->data(), uInt(n)));
                EXPECT_EQ(Access::Adler(start, data->data(), n), want) << n << " " << start;
            }
}

// RGBA over a plain colour, composed in place four pixels a step: every alpha value with
// colours across the range, rows of lengths around the step, against the gathered way.
TEST(PngDecodePaths, EveryAlphaOverAPlainColour) {
    for (int w : {1, 5, 6, 7, 64, 67}) {
        const int h = 256 * 3 / w + 2;
        const std::string path = WorkPath("alpha" + std::to_string(w) + ".png");
        FILE* fp = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(fp);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        ASSERT_FALSE(setjmp(png_jmpbuf(png)));
        png_init_io(png, fp);
        png_set_IHDR(png, info, uint32_t(w), uint32_t(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t(w) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                uint8_t* p = &row[size_t(x) * 4];
                p[0] = uint8_t(i * 7);
                p[1] = uint8_t(255 - i * 13);
                p[2] = uint8_t(i * 29 + 5);
                p[3] = uint8_t(255 - i);  // the first pixels, opaque, show their own colour
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        for (Options o : {Options::None, Options::OwnerColour}) {
            const std::string what = std::to_string(w) + " o" + std::to_string(int(o));
            const Result streamed = Read(path, false, o);
            EXPECT_TRUE(streamed.held) << what;
            ExpectSame(streamed, Read(path, true, o), what);
        }
    }
}


// OpenPNGInto gives what OpenPNG and a drawing into a new bitmap gave, for every colour type,
// depth, interlace, key colour and reading option, with rows that fill several inflate windows
// too; non-interlaced 8-bit RGB (no key in force), RGBA over the owner colour and palette images
// drawn opaque go straight into the bitmap, and those pixels are libpng's samples (RGBA composed
// by the whole-percent rule, palette entries looked up).
TEST(PngDecodePaths, IntoTheBitmapAsOpenThenDraw) {
    int k = 0;
    for (const TypeDepth& t : kTypes)
        for (int interlace : {0, 1})
            for (bool trns : {false, true}) {
                if (trns && (t.ct == 4 || t.ct == 6)) continue;
                for (bool large : {false, true}) {
                    if (large && !((t.ct == 2 || t.ct == 6 || t.ct == 3) && t.depth == 8 && !interlace)) continue;
                    Spec s;
                    s.ct = t.ct;
                    s.depth = t.depth;
                    s.interlace = interlace;
                    s.trns = trns;
                    s.noisy = large;
                    s.w = large ? 301 : 13 + k % 5;
                    s.h = large ? 401 : 7 + k % 3;
                    s.bufferSize = k % 2 ? 61 : 0;
                    const std::string path = WriteWithLibpng(s, "into" + std::to_string(k++) + ".png");
                    ASSERT_FALSE(path.empty());
                    const pngfx::LibPng lib = pngfx::ReadWithLibpng(path);
                    ASSERT_TRUE(lib.ok);
                    for (Options o : {Options::None, Options::OwnerColour, Options::Pattern, Options::Suspend}) {
                        const std::string what = std::to_string(t.ct) + "/" + std::to_string(t.depth) + " i" +
                                                 std::to_string(interlace) + (trns ? " tRNS" : "") + " o" +
                                                 std::to_string(int(o)) + (large ? " large" : "");
                        bool straight = false;
                        const Result into = ReadInto(path, o, true, 0xFFFFFF, &straight);
                        ASSERT_EQ(into.rc, 0) << what;
                        ExpectSame(into, ReadInto(path, o, false, 0xFFFFFF), what);
                        // any pixel the open left unwritten would show this fill
                        if (o == Options::None)
                            ExpectSame(ReadInto(path, o, true, 0x123456), ReadInto(path, o, false, 0x123456),
                                       what + " fill 0x123456");
                        const bool rgb = t.ct == 2 && !(trns && o != Options::Suspend);
                        const bool rgba = t.ct == 6 && o == Options::OwnerColour;
                        const bool opaquePalette =
                            t.ct == 3 && !(trns && (o == Options::OwnerColour || o == Options::Pattern));
                        EXPECT_EQ(straight, !interlace && (opaquePalette || (t.depth == 8 && (rgb || rgba)))) << what;
                        if (!straight) continue;
                        // top-down or bottom-up, row y of the image
                        const size_t line = size_t(s.w) * 4;
                        bool same = true;
                        for (int y = 0; y < s.h && same; ++y) {
                            const uint8_t* row = into.pixels.data() + line * size_t(y);
                            const uint8_t* alt = into.pixels.data() + line * size_t(s.h - 1 - y);
                            const uint8_t* src = lib.rows[size_t(y)].data();
                            for (int x = 0; x < s.w && same; ++x) {
                                uint8_t want[4] = {0, 0, 0, 0};
                                if (t.ct == 3) {
                                    // the entry of the packed index; entry 1, the transparent
                                    // one, shown white unless the transparency is suspended
                                    const int bit = x * t.depth;
                                    const unsigned i =
                                        (src[bit / 8] >> (8 - t.depth - bit % 8)) & ((1u << t.depth) - 1);
                                    const png_color c = lib.plte.at(i);
                                    const bool clear = trns && i == 1 && o != Options::Suspend;
                                    want[0] = clear ? 255 : c.blue, want[1] = clear ? 255 : c.green;
                                    want[2] = clear ? 255 : c.red;
                                    // the fourth byte: the entry's alpha, from a table that
                                    // holds only entry 0's (0) until a tRNS makes them opaque
                                    want[3] = trns || i > 0 ? 255 : 0;
                                } else if (t.ct == 2) {
                                    want[0] = src[3 * x + 2], want[1] = src[3 * x + 1], want[2] = src[3 * x];
                                } else {
                                    const unsigned a = src[4 * x + 3], w = a <= 25 ? 0 : a * 100 / 255;
                                    const unsigned bg[3] = {0x30, 0x80, 0xC0};  // 0x3080C0 as 0x00BBGGRR
                                    for (int c = 0; c < 3; ++c)
                                        want[c] = uint8_t(((100 - w) * bg[c] + w * src[4 * x + 2 - c]) / 100);
                                }
                                same = std::memcmp(row + 4 * x, want, 4) == 0 || std::memcmp(alt + 4 * x, want, 4) == 0;
                                EXPECT_TRUE(same) << what << " at " << x << "," << y;
                            }
                        }
                    }
                }
            }
}

// Damaged, cut and short streams end the same way straight into the bitmap as opened and drawn:
// the same number, no bitmap on a failure, the same pixels (rows of zeros where data is missing).
TEST(PngDecodePaths, IntoTheBitmapAcrossChunksAndDamage) {
    int k = 0;
    for (int ct : {2, 6}) {
        Spec s;
        s.ct = ct;
        s.w = 40;
        s.h = 9;
        const Bytes file = testutil::ReadFile(WriteWithLibpng(s, "intocut" + std::to_string(ct) + ".png"));
        struct Cut {
            std::vector<size_t> sizes;
            std::function<void(Bytes&)> edit;
        };
        const Cut cuts[] = {
            {{1, 1, 5, 3}, nullptr},
            {{2, 0, 0, 7}, nullptr},
            {{100000}, [](Bytes& d) { d.insert(d.end(), {1, 2, 3}); }},
            {{7}, [](Bytes& d) { d.pop_back(); }},
            {{3}, [](Bytes& d) { d.back() ^= 1; }},
            {{5}, [](Bytes& d) { d[d.size() / 2] ^= 0x55; }},
            {{5}, [](Bytes& d) { d.resize(d.size() / 2); }},
            {{5}, [](Bytes& d) { d.resize(1); }},
        };
        for (const Cut& c : cuts) {
            const std::string what = std::to_string(ct) + " cut " + std::to_string(k);
            const std::string path = WorkPath("intocut_" + std::to_string(k++) + ".png");
            testutil::WriteFile(path, Rechunk(file, c.sizes, c.edit));
            ExpectSame(ReadInto(path, Options::OwnerColour, true, 0xFFFFFF),
                       ReadInto(path, Options::OwnerColour, false, 0xFFFFFF), what);
        }
    }
    // streams that inflate to fewer bytes than the rows: the rest are rows of zeros
    for (int ct : {2, 6}) {
        const int w = 10, h = 6, bpp = ct == 2 ? 3 : 4;
        Bytes rows;
        for (int y = 0; y < h; ++y) {
            rows.push_back(uint8_t(y % 5));
            for (int x = 0; x < w * bpp; ++x) rows.push_back(uint8_t(x * 7 + y * 40));
        }
        for (int cut : {0, 1, 17, int(rows.size()) / 2}) {
            Bytes raw(rows.begin(), rows.end() - cut);
            uLongf len = compressBound(uLong(raw.size()));
            Bytes z(len);
            compress2(z.data(), &len, raw.data(), uLong(raw.size()), 9);
            z.resize(len);
            Bytes f = {137, 80, 78, 71, 13, 10, 26, 10};
            Bytes ihdr;
            Put32(ihdr, w);
            Put32(ihdr, h);
            ihdr.insert(ihdr.end(), {8, uint8_t(ct), 0, 0, 0});
            PutChunk(f, "IHDR", ihdr.data(), ihdr.size());
            PutChunk(f, "IDAT", z.data(), z.size());
            PutChunk(f, "IEND", nullptr, 0);
            const std::string path = WorkPath("intoshort" + std::to_string(ct) + "_" + std::to_string(cut) + ".png");
            testutil::WriteFile(path, f);
            const std::string what = std::to_string(ct) + " short by " + std::to_string(cut);
            bool straight = false;
            const Result into = ReadInto(path, Options::OwnerColour, true, 0xFFFFFF, &straight);
            EXPECT_EQ(into.rc, 0) << what;
            EXPECT_TRUE(straight) << what;
            ExpectSame(into, ReadInto(path, Options::OwnerColour, false, 0xFFFFFF), what);
        }
    }
}

}  // namespace test_png_decode_paths

namespace test_png_decode_paths {

namespace {

// The IDAT data of a libpng file inflated, cut to `keep` of its bytes and deflated again: a
// complete stream that ends early.
void ShortenStream(Bytes& idat, double keep) {
    Bytes raw(idat.size() * 64 + (1 << 16));
    uLongf n = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &n, idat.data(), uLong(idat.size())), Z_OK);
    raw.resize(size_t(double(n) * keep));
    uLongf len = compressBound(uLong(raw.size()));
    Bytes z(len);
    ASSERT_EQ(compress2(z.data(), &len, raw.data(), uLong(raw.size()), 6), Z_OK);
    z.resize(len);
    idat = z;
}

}  // namespace

// Files whose data stops early, opened into bitmaps of two fills: cut inside the image data
// (the open fails, no bitmap), a stream that ends before the last rows (those read as zero
// samples: palette entry 0 or black, never the fill), and a palette index past the palette
// (fails). Each as OpenPNG and a drawing into a bitmap of that fill gave.
TEST(PngDecodePaths, IntoTheBitmapWhereDataIsMissing) {
    struct Kind {
        int ct, depth, interlace;
    };
    const Kind kinds[] = {{3, 8, 0}, {3, 4, 0}, {3, 1, 0}, {3, 8, 1}, {0, 8, 0}, {0, 16, 0},
                          {2, 8, 0}, {2, 16, 0}, {2, 8, 1}, {6, 8, 0}, {4, 8, 0}, {6, 16, 1}};
    int k = 0;
    for (const Kind& kind : kinds) {
        Spec s;
        s.ct = kind.ct;
        s.depth = kind.depth;
        s.interlace = kind.interlace;
        s.w = 37;
        s.h = 23;
        s.bufferSize = 97;
        const std::string base = "miss" + std::to_string(k++);
        const Bytes file = testutil::ReadFile(WriteWithLibpng(s, base + ".png"));
        ASSERT_FALSE(file.empty());
        struct Variant {
            const char* name;
            Bytes bytes;
            bool opens;
        };
        std::vector<Variant> variants;
        variants.push_back({"cut in the data", Bytes(file.begin(), file.begin() + long(file.size() / 2)), false});
        variants.push_back({"no IEND", Bytes(file.begin(), file.end() - 12), false});
        variants.push_back({"short stream", Rechunk(file, {97}, [](Bytes& d) { ShortenStream(d, 0.6); }), true});
        variants.push_back({"one row", Rechunk(file, {97}, [](Bytes& d) { ShortenStream(d, 0.04); }), true});
        if (kind.ct == 3 && kind.depth == 8 && !kind.interlace) {
            // index 255 of a palette of 256 entries made one of 200
            Bytes few = file;
            for (size_t p = 8; p + 12 <= few.size();) {
                const uint32_t n = Be32(&few[p]);
                if (std::memcmp(&few[p + 4], "PLTE", 4) == 0) {
                    Bytes plte(few.begin() + long(p + 8), few.begin() + long(p + 8 + 600));
                    Bytes chunk;
                    PutChunk(chunk, "PLTE", plte.data(), plte.size());
                    few.erase(few.begin() + long(p), few.begin() + long(p + 12 + n));
                    few.insert(few.begin() + long(p), chunk.begin(), chunk.end());
                    break;
                }
                p += 12 + n;
            }
            variants.push_back({"index past the palette", few, false});
        }
        for (const Variant& v : variants) {
            const std::string path = WorkPath(base + "_" + std::to_string(&v - variants.data()) + ".png");
            testutil::WriteFile(path, v.bytes);
            for (uint32_t fill : {0xFFFFFFu, 0x123456u}) {
                const std::string what = std::to_string(kind.ct) + "/" + std::to_string(kind.depth) + " i" +
                                         std::to_string(kind.interlace) + " " + v.name + " fill " +
                                         std::to_string(fill);
                const Result into = ReadInto(path, Options::None, true, fill);
                const Result drawn = ReadInto(path, Options::None, false, fill);
                EXPECT_EQ(into.rc == 0, v.opens) << what;
                ExpectSame(into, drawn, what);
                if (into.rc != 0 || kind.interlace || kind.ct == 4 || kind.ct == 6) continue;
                // the image's last row (the bitmap's first, bottom-up) holds zero samples:
                // entry 0 of WriteWithLibpng's palette (0, 255, 3), or black
                const uint32_t zero = kind.ct == 3 ? 0x00FF03u : 0;
                for (int x = 0; x < s.w; ++x) {
                    uint32_t px;
                    std::memcpy(&px, into.pixels.data() + 4 * x, 4);
                    ASSERT_EQ(px & 0xFFFFFF, zero) << what << " at " << x;
                }
            }
        }
    }
}

}  // namespace test_png_decode_paths

namespace test_png_decode_paths {

// A palette that comes only after the image data (out of the standard's order) is the one the
// rows are drawn with, into the bitmap as opened and drawn, and never the palette of the file
// opened before by the same object.
TEST(PngDecodePaths, IntoTheBitmapWithThePaletteAfterTheData) {
    Spec s;
    s.ct = 3;
    s.depth = 4;
    s.w = 29;
    s.h = 9;
    const std::string before = WriteWithLibpng(s, "lateplte_before.png");
    Bytes file = testutil::ReadFile(WriteWithLibpng(s, "lateplte_src.png"));
    // PLTE moved to just before IEND, its entries reversed so that it differs from the first file's
    Bytes plte, rest(file.begin(), file.begin() + 8);
    for (size_t p = 8; p + 12 <= file.size();) {
        const uint32_t n = Be32(&file[p]);
        const std::string type(reinterpret_cast<const char*>(&file[p + 4]), 4);
        if (type == "PLTE") {
            for (size_t e = n / 3; e-- > 0;) plte.insert(plte.end(), &file[p + 8 + 3 * e], &file[p + 8 + 3 * e + 3]);
        } else {
            if (type == "IEND") PutChunk(rest, "PLTE", plte.data(), plte.size());
            rest.insert(rest.end(), &file[p], &file[p] + 12 + n);
        }
        p += 12 + n;
    }
    const std::string late = WorkPath("lateplte.png");
    testutil::WriteFile(late, rest);
    Bytes px[2];
    for (bool into : {true, false}) {
        clsPNG png;
        png.ClearUp();
        clsDIB first, target;
        ASSERT_EQ(png.OpenPNGInto(before, first, 0xFFFFFF), 0);
        if (into) {
            ASSERT_EQ(png.OpenPNGInto(late, target, 0x123456), 0);
        } else {
            ASSERT_EQ(png.OpenPNG(late), 0);
            ASSERT_TRUE(target.CreateBlankDIB(s.w, s.h, 32, 0x123456));
            png.DrawPNG(target.DIBhDC());
        }
        px[into].assign(target.DIBBitsPtr(), target.DIBBitsPtr() + size_t(target.BytesPerScanline()) * size_t(s.h));
    }
    EXPECT_TRUE(px[0] == px[1]);
    // pixel (0, 0), index 0 of the file, in the bottom-up bitmap's last row: the reversed
    // palette's entry 0, the first file's last entry (15 * 53, 255 - 15 * 31, 15 * 7 + 3)
    const uint8_t* p = px[1].data() + size_t(s.w) * 4 * size_t(s.h - 1);
    EXPECT_EQ(p[2], uint8_t(15 * 53));
    EXPECT_EQ(p[1], uint8_t(255 - 15 * 31));
    EXPECT_EQ(p[0], uint8_t(15 * 7 + 3));
}

}  // namespace test_png_decode_paths
