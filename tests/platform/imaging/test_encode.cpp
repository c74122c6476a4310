// Encoding: files read back by the reference libraries and ImageMagick; atomic replacement.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <thread>
#include <vector>

#include "imaging_test_util.h"
#include "platform/basic/files.h"
#include "platform/imaging/safe_write.h"
#include "tests/test_util/process_state.h"

namespace test_encode {

using namespace imaging_test;
using imaging::Image;
using imaging::Indexed;

namespace {

Image Sample(int w, int h, bool alpha) {
    return MakeImage(
        w, h,
        [&](int x, int y) -> uint32_t {
            uint32_t b = (x * 37 + y * 11) & 255, g = (x * 5 + y * 50) & 255, r = (x * y * 3) & 255;
            uint32_t a = alpha ? ((x + y) % 4 == 0 ? 0 : (x + y) % 4 == 1 ? 255 : (x * 29 + y) & 255) : 255;
            return b | g << 8 | r << 16 | a << 24;
        },
        alpha);
}

// libpng's own reading of a file as RGBA.
bool ReadPngRGBA(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(img));
    w = static_cast<int>(img.width), h = static_cast<int>(img.height);
    bool ok = png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

// IHDR bit depth and colour type, straight from the file.
std::pair<int, int> PngHeader(const std::string& path) {
    auto b = ReadBytes(path);
    if (b.size() < 26) return {-1, -1};
    return {b[24], b[25]};
}

struct TiffInfo {
    int bps = 0, spp = 0, photometric = -1, compression = -1, extra = -1, w = 0, h = 0;
    std::vector<uint8_t> rgba;  // TIFFReadRGBAImageOriented, premultiplied where libtiff does so
};

bool ReadTiff(const std::string& path, TiffInfo& t) {
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    uint16_t bps = 0, spp = 0, ph = 0, comp = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &ph);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &comp);
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount) t.extra = extra[0];
    t.bps = bps, t.spp = spp, t.photometric = ph, t.compression = comp, t.w = static_cast<int>(w), t.h = static_cast<int>(h);
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    bool ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1) != 0;
    for (uint32_t p : raster) t.rgba.insert(t.rgba.end(), {static_cast<uint8_t>(TIFFGetR(p)), static_cast<uint8_t>(TIFFGetG(p)),
                                                       static_cast<uint8_t>(TIFFGetB(p)), static_cast<uint8_t>(TIFFGetA(p))});
    TIFFClose(tif);
    return ok;
}

struct JpegErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};
void JpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); }

bool ReadJpegWith(jpeg_decompress_struct* c, JpegErr* e, FILE* f, int* w, int* h, int* comps) {
    c->err = jpeg_std_error(&e->pub);
    e->pub.error_exit = JpegFail;
    if (setjmp(e->jump)) {
        jpeg_destroy_decompress(c);
        return false;
    }
    jpeg_create_decompress(c);
    jpeg_stdio_src(c, f);
    jpeg_read_header(c, TRUE);
    jpeg_start_decompress(c);
    *w = static_cast<int>(c->output_width), *h = static_cast<int>(c->output_height), *comps = c->output_components;
    std::vector<uint8_t> row(static_cast<size_t>(c->output_width) * c->output_components);
    while (c->output_scanline < c->output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(c, &r, 1);
    }
    jpeg_finish_decompress(c);
    jpeg_destroy_decompress(c);
    return true;
}

bool ReadJpeg(const std::string& path, int& w, int& h, int& comps) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct c{};
    JpegErr e{};
    bool ok = ReadJpegWith(&c, &e, f, &w, &h, &comps);
    std::fclose(f);
    return ok;
}

std::vector<uint8_t> Straight(const Image& img) { return ToRGBA(img); }

Indexed SampleIndexed(int w, int h, int bpp, std::vector<uint32_t> palette) {
    Indexed ix{w, h, bpp, {}, std::move(palette)};
    for (int i = 0; i < w * h; ++i) ix.index.push_back(static_cast<uint8_t>((i * 7 + i / w) % ix.paletteBGRA.size()));
    return ix;
}

std::vector<uint8_t> IndexedRGBA(const Indexed& ix) {
    std::vector<uint8_t> v;
    for (uint8_t i : ix.index) {
        uint32_t c = ix.paletteBGRA[i];
        v.insert(v.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255});
    }
    return v;
}

std::vector<uint32_t> Palette(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(static_cast<uint32_t>((i * 71) & 255) << 16 | static_cast<uint32_t>((i * 13 + 40) & 255) << 8 | static_cast<uint32_t>((255 - i * 3) & 255) | 0xAB000000u);
    return p;
}

}  // namespace

TEST(ImagingEncode, PngRGBAAndRGB) {
    TempDir dir;
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "rgba" : "rgb");
        Image img = Sample(13, 7, alpha);
        std::string path = dir / "a.png";
        ASSERT_TRUE(imaging::EncodePNG(path, img));
        EXPECT_EQ(PngHeader(path), std::make_pair(8, alpha ? 6 : 2));
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadPngRGBA(path, rgba, w, h));
        EXPECT_EQ(w, 13);
        EXPECT_EQ(h, 7);
        EXPECT_EQ(rgba, Straight(img)) << DumpRGBA(rgba, w, h) << Dump(img);
        Image back;
        ASSERT_TRUE(imaging::DecodeFile(path, back));
        EXPECT_EQ(back.bgra, img.bgra);
        EXPECT_EQ(back.hasAlpha, alpha);
    }
    // Without alpha the fourth bytes are not looked at (a surface's fills leave 0 there).
    Image zero = MakeImage(3, 1, [](int x, int) { return 0x00102030u + x; });
    ASSERT_TRUE(imaging::EncodePNG(dir / "z.png", zero));
    Image back;
    ASSERT_TRUE(imaging::DecodeFile(dir / "z.png", back));
    EXPECT_EQ(Px(back, 2, 0), 0xFF102032u);
}

TEST(ImagingEncode, TiffDepths) {
    TempDir dir;
    {
        SCOPED_TRACE("24");
        Image img = Sample(11, 6, true);  // alpha dropped
        ASSERT_TRUE(imaging::EncodeTIFF(dir / "a.tif", img, 24));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "a.tif", t));
        EXPECT_EQ(t.bps, 8);
        EXPECT_EQ(t.spp, 3);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        Image opaque = img;
        for (size_t i = 3; i < opaque.bgra.size(); i += 4) opaque.bgra[i] = 255;
        EXPECT_EQ(t.rgba, ToRGBA(opaque));
    }
    {
        SCOPED_TRACE("32");
        Image img = Sample(11, 6, true);
        ASSERT_TRUE(imaging::EncodeTIFF(dir / "b.tif", img, 32));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "b.tif", t));
        EXPECT_EQ(t.bps, 8);
        EXPECT_EQ(t.spp, 4);
        EXPECT_EQ(t.extra, EXTRASAMPLE_UNASSALPHA);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        // ImageMagick keeps unassociated alpha straight: exact, colour under alpha 0 included.
        EXPECT_EQ(MagickRGBA(dir / "b.tif"), ToRGBA(img));
        Image back;
        ASSERT_TRUE(imaging::DecodeFile(dir / "b.tif", back));
        EXPECT_TRUE(back.hasAlpha);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                uint32_t a = Px(img, x, y) >> 24;
                if (a == 255) {
                    EXPECT_EQ(Px(back, x, y), Px(img, x, y));
                }
                if (a == 0) {
                    EXPECT_EQ(Px(back, x, y), 0u);
                }
                EXPECT_EQ(Px(back, x, y) >> 24, a);
            }
    }
    {
        SCOPED_TRACE("8, few colours: exact palette");
        Image img = MakeImage(9, 4, [](int x, int y) { return 0xFF000000u | ((x + y) % 5) * 0x203040u; });
        ASSERT_TRUE(imaging::EncodeTIFF(dir / "c.tif", img, 8));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "c.tif", t));
        EXPECT_EQ(t.bps, 8);
        EXPECT_EQ(t.spp, 1);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
        EXPECT_EQ(t.rgba, ToRGBA(img));
    }
    {
        SCOPED_TRACE("8, many colours: 6x6x6 cube");
        Image img = Sample(40, 20, false);
        ASSERT_TRUE(imaging::EncodeTIFF(dir / "d.tif", img, 8));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "d.tif", t));
        EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
        auto want = ToRGBA(img);
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_LE(std::abs(t.rgba[i] - want[i]), 25) << i;
            if (i % 4 != 3) {
                EXPECT_EQ(t.rgba[i] % 51, 0) << i;
            }
        }
    }
    {
        SCOPED_TRACE("1: black and white by luminance");
        Image img = MakeImage(10, 3, [](int x, int) { return x < 5 ? 0xFF202020u : 0xFFE0E0E0u; });
        ASSERT_TRUE(imaging::EncodeTIFF(dir / "e.tif", img, 1));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "e.tif", t));
        EXPECT_EQ(t.bps, 1);
        EXPECT_EQ(t.spp, 1);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        for (int x = 0; x < 10; ++x) EXPECT_EQ(t.rgba[x * 4], x < 5 ? 0 : 255) << x;
    }
    EXPECT_FALSE(imaging::EncodeTIFF(dir / "f.tif", Sample(2, 2, false), 16));
    EXPECT_FALSE(std::filesystem::exists(dir / "f.tif"));
}

TEST(ImagingEncode, JpegQuality) {
    TempDir dir;
    Image img = Sample(64, 48, true);
    ASSERT_TRUE(imaging::EncodeJPEG(dir / "q50.jpg", img, 50));
    ASSERT_TRUE(imaging::EncodeJPEG(dir / "q95.jpg", img, 95));
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpeg(dir / "q50.jpg", w, h, comps));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(comps, 3);
    ASSERT_TRUE(ReadJpeg(dir / "q95.jpg", w, h, comps));
    EXPECT_LT(std::filesystem::file_size(dir / "q50.jpg"), std::filesystem::file_size(dir / "q95.jpg"));
    EXPECT_EQ(Identify("%Q", dir / "q50.jpg"), "50");
    EXPECT_EQ(Identify("%Q", dir / "q95.jpg"), "95");
    // A flat colour survives closely.
    Image flat = MakeImage(16, 16, [](int, int) { return 0x00C81E3Cu; });
    ASSERT_TRUE(imaging::EncodeJPEG(dir / "flat.jpg", flat, 90));
    Image back;
    ASSERT_TRUE(imaging::DecodeFile(dir / "flat.jpg", back));
    EXPECT_FALSE(back.hasAlpha);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.bgra[4 * 100 + k], flat.bgra[4 * 100 + k], 3);
    EXPECT_EQ(back.bgra[4 * 100 + 3], 255);
}

TEST(ImagingEncode, Bmp) {
    TempDir dir;
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "32 with alpha" : "24");
        Image img = Sample(7, 5, alpha);  // width 7: rows padded
        std::string path = dir / "a.bmp";
        ASSERT_TRUE(imaging::EncodeBMP(path, img));
        Image back;
        ASSERT_TRUE(imaging::DecodeFile(path, back));
        Image want = img;
        if (!alpha) {
            for (size_t i = 3; i < want.bgra.size(); i += 4) want.bgra[i] = 255;
        }
        EXPECT_EQ(back.bgra, want.bgra) << Dump(back);
        EXPECT_EQ(back.hasAlpha, alpha);
        EXPECT_EQ(MagickRGBA(path), ToRGBA(want));
        EXPECT_EQ(Identify("%w %h %[channels]", path), alpha ? "7 5 srgba" : "7 5 srgb");
        EXPECT_EQ(ReadBytes(path)[28], alpha ? 32 : 24);
    }
}

TEST(ImagingEncode, IndexedPng) {
    TempDir dir;
    for (int bpp : {1, 2, 4, 8}) {
        SCOPED_TRACE(bpp);
        Indexed ix = SampleIndexed(11, 5, bpp, Palette(bpp == 8 ? 200 : 1 << bpp));
        std::string path = dir / "a.png";
        ASSERT_TRUE(imaging::EncodePNGIndexed(path, ix));
        EXPECT_EQ(PngHeader(path), std::make_pair(bpp, 3));
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadPngRGBA(path, rgba, w, h));
        EXPECT_EQ(rgba, IndexedRGBA(ix));  // the palette's fourth byte is no alpha
    }
    // A short palette is padded with black for the indices past it.
    Indexed ix{3, 1, 4, {0, 1, 9}, {0xFF0000, 0x00FF00}};
    ASSERT_TRUE(imaging::EncodePNGIndexed(dir / "b.png", ix));
    Image back;
    ASSERT_TRUE(imaging::DecodeFile(dir / "b.png", back));
    EXPECT_EQ(Px(back, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Px(back, 2, 0), 0xFF000000u);
    EXPECT_FALSE(back.hasAlpha);
}

TEST(ImagingEncode, IndexedTiff) {
    TempDir dir;
    {
        Indexed ix = SampleIndexed(9, 4, 8, Palette(30));
        ASSERT_TRUE(imaging::EncodeTIFFIndexed(dir / "a.tif", ix));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "a.tif", t));
        EXPECT_EQ(t.bps, 8);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        EXPECT_EQ(t.rgba, IndexedRGBA(ix));
    }
    struct Case {
        std::vector<uint32_t> palette;
        int photometric;
    } cases[] = {
        {{0x000000, 0xFFFFFF}, PHOTOMETRIC_MINISBLACK},
        {{0xFFFFFF, 0x000000}, PHOTOMETRIC_MINISWHITE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.photometric);
        Indexed ix = SampleIndexed(13, 3, 1, c.palette);
        ASSERT_TRUE(imaging::EncodeTIFFIndexed(dir / "b.tif", ix));
        TiffInfo t;
        ASSERT_TRUE(ReadTiff(dir / "b.tif", t));
        EXPECT_EQ(t.bps, 1);
        EXPECT_EQ(t.spp, 1);
        EXPECT_EQ(t.photometric, c.photometric);
        EXPECT_EQ(t.rgba, IndexedRGBA(ix));
    }
}

TEST(ImagingEncode, IndexedBmpAndGif) {
    TempDir dir;
    for (int bpp : {1, 2, 4, 8}) {
        SCOPED_TRACE(bpp);
        Indexed ix = SampleIndexed(13, 3, bpp, Palette(bpp == 8 ? 77 : 1 << bpp));
        std::string path = dir / "a.bmp";
        ASSERT_TRUE(imaging::EncodeBMPIndexed(path, ix));
        EXPECT_EQ(ReadBytes(path)[28], bpp == 2 ? 4 : bpp);
        Image back;
        ASSERT_TRUE(imaging::DecodeFile(path, back));
        EXPECT_EQ(ToRGBA(back), IndexedRGBA(ix));
        EXPECT_EQ(MagickRGBA(path), IndexedRGBA(ix));
        EXPECT_EQ(Identify("%w %h", path), "13 3");
    }
    // Without a GIF codec installed above this layer, GIF saving fails and writes nothing.
    Indexed ix = SampleIndexed(4, 4, 8, Palette(4));
    EXPECT_FALSE(imaging::EncodeGIFIndexed(dir / "a.gif", ix));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.gif"));

    // An installed encoder receives good images only, and its answer is the result.
    int calls = 0;
    bool answer = true;
    imaging::SetGIFIndexedEncoder([&](const std::string& path, const Indexed& img) {
        ++calls;
        EXPECT_EQ(path, std::string(dir / "b.gif"));
        EXPECT_EQ(img.width, 4);
        return answer;
    });
    EXPECT_TRUE(imaging::EncodeGIFIndexed(dir / "b.gif", ix));
    answer = false;
    EXPECT_FALSE(imaging::EncodeGIFIndexed(dir / "b.gif", ix));
    Indexed bad = ix;
    bad.bpp = 1;  // index 3 does not fit
    EXPECT_FALSE(imaging::EncodeGIFIndexed(dir / "b.gif", bad));
    EXPECT_EQ(calls, 2);
    imaging::SetGIFIndexedEncoder(nullptr);
    EXPECT_FALSE(imaging::EncodeGIFIndexed(dir / "b.gif", ix));
    EXPECT_EQ(calls, 2);
}

TEST(ImagingEncode, BadImagesAndMissingFolders) {
    TempDir dir;
    Image good = Sample(3, 2, true);
    Image empty;
    Image shortBuffer = good;
    shortBuffer.bgra.pop_back();
    Image huge;
    huge.width = 100000, huge.height = 1;
    Indexed goodIx = SampleIndexed(3, 2, 8, Palette(4));
    Indexed badIndex = goodIx;
    badIndex.bpp = 1;
    badIndex.index[0] = 2;  // does not fit in one bit
    Indexed noPalette = goodIx;
    noPalette.paletteBGRA.clear();
    Indexed badBpp = goodIx;
    badBpp.bpp = 3;
    std::string missing = dir / "no/such/folder/x";
    for (const Image* img : {&empty, &shortBuffer, &huge, &good}) {
        std::string path = img == &good ? missing : dir / "x";
        EXPECT_FALSE(imaging::EncodePNG(path, *img));
        EXPECT_FALSE(imaging::EncodeJPEG(path, *img, 80));
        EXPECT_FALSE(imaging::EncodeBMP(path, *img));
        for (int d : {1, 8, 24, 32}) EXPECT_FALSE(imaging::EncodeTIFF(path, *img, d));
    }
    for (const Indexed* ix : {&badIndex, &noPalette, &badBpp, &goodIx}) {
        std::string path = ix == &goodIx ? missing : dir / "x";
        EXPECT_FALSE(imaging::EncodePNGIndexed(path, *ix));
        EXPECT_FALSE(imaging::EncodeTIFFIndexed(path, *ix));
        EXPECT_FALSE(imaging::EncodeBMPIndexed(path, *ix));
    }
    EXPECT_EQ(dir.Count(), 0u);
    // A folder where the file should go.
    std::filesystem::create_directory(dir / "sub");
    EXPECT_FALSE(imaging::EncodePNG(dir / "sub", good));
    EXPECT_FALSE(imaging::EncodePNG(dir.path + "/", good));
}

TEST(ImagingSafeWrite, ReplacesOnlyOnSuccess) {
    TempDir dir;
    const std::string path = dir / "f.dat";
    auto writeText = [](const char* text) {
        return [text](FILE* f) { return std::fputs(text, f) >= 0; };
    };
    ASSERT_TRUE(imaging::WriteFileAtomically(path, writeText("first")));
    auto text = [&] { auto b = ReadBytes(path); return std::string(b.begin(), b.end()); };
    EXPECT_EQ(text(), "first");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    mode_t um = umask(0);
    umask(um);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~um);

    chmod(path.c_str(), 0640);
    ASSERT_TRUE(imaging::WriteFileAtomically(path, writeText("second")));
    EXPECT_EQ(text(), "second");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions

    // A writer that fails half-way, or throws, leaves the old file and no temporary.
    EXPECT_FALSE(imaging::WriteFileAtomically(path, [](FILE* f) { std::fputs("partial", f); return false; }));
    EXPECT_FALSE(imaging::WriteFileAtomically(path, [](FILE*) -> bool { throw std::runtime_error("x"); }));
    EXPECT_EQ(text(), "second");
    EXPECT_EQ(dir.Count(), 1u);

    EXPECT_FALSE(imaging::WriteFileAtomically(dir / "missing/f", writeText("x")));
    EXPECT_FALSE(imaging::WriteFileAtomically("", writeText("x")));
    EXPECT_FALSE(imaging::WriteFileAtomically(dir.path, writeText("x")));
    EXPECT_EQ(dir.Count(), 1u);

    // An encoder that fails keeps the old file too.
    Image bad;
    EXPECT_FALSE(imaging::EncodePNG(path, bad));
    EXPECT_EQ(text(), "second");

    // Writers that take a file name: the temporary keeps the extension, the old file stays until
    // the new one is complete, and a commit that fails (a full disk) keeps it too.
    const std::string png = dir / "pic.png";
    auto writeNamed = [](const char* body) {
        return [body](const std::string& temp) {
            EXPECT_EQ(temp.substr(temp.size() - 4), ".png");
            FILE* f = std::fopen(temp.c_str(), "wb");
            if (!f) return false;
            std::fputs(body, f);
            return std::fclose(f) == 0;
        };
    };
    ASSERT_TRUE(imaging::WritePathAtomically(png, writeNamed("one")));
    auto pngText = [&] { auto b = ReadBytes(png); return std::string(b.begin(), b.end()); };
    EXPECT_EQ(pngText(), "one");
    EXPECT_FALSE(imaging::WritePathAtomically(png, [](const std::string&) { return false; }));
    EXPECT_FALSE(imaging::WritePathAtomically(png, [](const std::string&) { return true; }));  // nothing written
    imaging::SetWriteFailureForTests([&](const std::string& p) { return p == png; });
    EXPECT_FALSE(imaging::WritePathAtomically(png, writeNamed("two")));
    EXPECT_FALSE(imaging::WriteFileAtomically(png, writeText("two")));
    imaging::SetWriteFailureForTests(nullptr);
    EXPECT_EQ(pngText(), "one");
    EXPECT_EQ(dir.Count(), 2u);
    EXPECT_FALSE(imaging::WritePathAtomically(dir.path, writeNamed("x")));
}

// A held write: complete on disk but not in place until its Commit, another path written at once,
// a later write to the path replacing the held one, a failing commit keeping the old file, and an
// uncommitted one removed; holds on two threads commit in the order chosen.
TEST(ImagingSafeWrite, HeldWritesWaitForTheirCommit) {
    TempDir dir;
    const std::string path = dir / "held.dat", other = dir / "other.dat";
    auto writeText = [](const char* text) {
        return [text](FILE* f) { return std::fputs(text, f) >= 0; };
    };
    auto text = [](const std::string& p) { auto b = ReadBytes(p); return std::string(b.begin(), b.end()); };
    ASSERT_TRUE(imaging::WriteFileAtomically(path, writeText("old")));
    {
        imaging::HeldWrite held;
        EXPECT_TRUE(held.Hold(path, [&] {
            return imaging::WriteFileAtomically(path, writeText("first")) &&
                   imaging::WriteFileAtomically(path, writeText("second")) &&
                   imaging::WriteFileAtomically(other, writeText("other"));
        }));
        EXPECT_EQ(text(path), "old");
        EXPECT_EQ(text(other), "other");
        EXPECT_EQ(dir.Count(), 3u);  // the held temporary beside the two files
        imaging::SetWriteFailureForTests([&](const std::string& p) { return p == path; });
        EXPECT_FALSE(held.Commit());
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_EQ(text(path), "old");
        EXPECT_EQ(dir.Count(), 2u);
        EXPECT_TRUE(held.Commit());  // nothing held any more
        // A writer's own name for its file is held the same way.
        EXPECT_TRUE(held.Hold(path, [&] {
            return imaging::WritePathAtomically(path, [](const std::string& temp) {
                FILE* f = std::fopen(temp.c_str(), "wb");
                return f && std::fputs("named", f) >= 0 && std::fclose(f) == 0;
            });
        }));
        EXPECT_EQ(text(path), "old");
        EXPECT_TRUE(held.Commit());
        EXPECT_EQ(text(path), "named");
        // Held and never committed: gone with the hold.
        EXPECT_FALSE(held.Hold(path, [&] {
            imaging::WriteFileAtomically(path, writeText("dropped"));
            return false;
        }));
    }
    EXPECT_EQ(text(path), "named");
    EXPECT_EQ(dir.Count(), 2u);

    // Written on two threads, the later file first; committed in list order.
    imaging::HeldWrite a, b;
    const std::string pa = dir / "a.dat", pb = dir / "b.dat";
    std::thread tb([&] { b.Hold(pb, [&] { return imaging::WriteFileAtomically(pb, writeText("b")); }); });
    tb.join();
    std::thread ta([&] { a.Hold(pa, [&] { return imaging::WriteFileAtomically(pa, writeText("a")); }); });
    ta.join();
    std::vector<std::string> renamed;
    imaging::SetWriteFailureForTests([&](const std::string& p) {
        renamed.push_back(p);
        return false;
    });
    EXPECT_TRUE(a.Commit());
    EXPECT_TRUE(b.Commit());
    imaging::SetWriteFailureForTests(nullptr);
    EXPECT_EQ(renamed, (std::vector<std::string>{pa, pb}));
    EXPECT_EQ(text(pa), "a");
    EXPECT_EQ(text(pb), "b");
}

// A write through a symbolic link keeps the link, gives the file it names the new bytes and keeps
// that file's mode, whether the link is absolute, relative to its own folder or the first of a
// chain; a dangling link gets its file made where it points; a loop, or a link into a folder that
// is not there, is replaced by a plain file. So for every kind of writer: one that writes a FILE,
// one that writes a file by its name, a held write and an encoder.
TEST(ImagingSafeWrite, WritesThroughSymbolicLinks) {
    struct Link {
        const char* name;  // in the test's folder
        const char* to;    // "@" stands for the test's folder
    };
    struct Case {
        const char* label;
        std::vector<Link> links;
        const char* written;  // the file that gets the bytes; the link itself when it is not kept
    } cases[] = {
        {"an absolute link", {{"config/set.ini", "@/dot/set.ini"}}, "dot/set.ini"},
        {"a relative link", {{"config/set.ini", "../dot/set.ini"}}, "dot/set.ini"},
        {"a chain of two", {{"config/set.ini", "@/config/mid.ini"}, {"config/mid.ini", "../dot/set.ini"}}, "dot/set.ini"},
        {"a dangling link", {{"config/set.ini", "../dot/new.ini"}}, "dot/new.ini"},
        {"a link into a missing folder", {{"config/set.ini", "../gone/set.ini"}}, "config/set.ini"},
        {"a loop", {{"config/set.ini", "mid.ini"}, {"config/mid.ini", "set.ini"}}, "config/set.ini"},
    };
    const Image picture = Sample(9, 7, false);
    auto writeText = [](FILE* f) { return std::fputs("new", f) >= 0; };
    struct Writer {
        const char* name;
        std::function<bool(const std::string& path)> write;
    } writers[] = {
        {"by FILE", [&](const std::string& p) { return imaging::WriteFileAtomically(p, writeText); }},
        {"by name", [&](const std::string& p) {
             return imaging::WritePathAtomically(p, [](const std::string& temp) {
                 FILE* f = std::fopen(temp.c_str(), "wb");
                 return f && std::fputs("new", f) >= 0 && std::fclose(f) == 0;
             });
         }},
        {"held", [&](const std::string& p) {
             imaging::HeldWrite held;
             return held.Hold(p, [&] { return imaging::WriteFileAtomically(p, writeText); }) && held.Commit();
         }},
        {"an encoder", [&](const std::string& p) { return imaging::EncodePNG(p, picture); }},
    };
    for (const Writer& w : writers) {
        TempDir ref;
        ASSERT_TRUE(w.write(ref / "plain"));
        const std::vector<uint8_t> want = ReadBytes(ref / "plain");
        for (const Case& c : cases) {
            const std::string label = std::string(w.name) + ", " + c.label;
            TempDir dir;
            std::filesystem::create_directory(dir / "config");
            std::filesystem::create_directory(dir / "dot");
            WriteBytes(dir / "dot/set.ini", {'o', 'l', 'd'});
            ASSERT_EQ(chmod((dir / "dot/set.ini").c_str(), 0640), 0);
            std::vector<std::string> held;  // what each link holds
            for (const Link& l : c.links) {
                std::string to = l.to;
                if (to[0] == '@') to = dir.path + to.substr(1);
                held.push_back(to);
                ASSERT_EQ(symlink(to.c_str(), (dir / l.name).c_str()), 0) << label;
            }
            const std::string written = dir / c.written;
            const bool throughLink = std::string(c.written) != c.links[0].name;
            struct stat before {};
            const bool existed = stat(written.c_str(), &before) == 0;
            ASSERT_TRUE(w.write(dir / "config/set.ini")) << label;
            EXPECT_EQ(ReadBytes(written), want) << label;
            if (throughLink) {
                for (size_t i = 0; i < c.links.size(); ++i) {
                    std::vector<char> buf(4096);
                    const ssize_t n = readlink((dir / c.links[i].name).c_str(), buf.data(), buf.size());
                    EXPECT_EQ(n >= 0 ? std::string(buf.data(), size_t(n)) : "(no link)", held[i]) << label;
                }
            } else {
                struct stat st {};
                ASSERT_EQ(lstat(written.c_str(), &st), 0) << label;
                EXPECT_TRUE(S_ISREG(st.st_mode)) << label << ": a plain file";
            }
            struct stat after {};
            ASSERT_EQ(stat(written.c_str(), &after), 0) << label;
            if (existed) {
                EXPECT_EQ(after.st_mode & 0777, before.st_mode & 0777) << label << ": the mode kept";
            }
            if (std::string(c.written) != "dot/set.ini") {
                EXPECT_EQ(ReadBytes(dir / "dot/set.ini"), (std::vector<uint8_t>{'o', 'l', 'd'})) << label;
            }
            for (const char* folder : {"config", "dot"})
                for (const auto& e : std::filesystem::directory_iterator(dir / folder))
                    EXPECT_NE(e.path().filename().string()[0], '.') << label << ": a temporary left: " << e.path();
        }
    }
    // The encoder's file through a link, read by libpng.
    TempDir dir;
    ASSERT_EQ(symlink("real.png", (dir / "link.png").c_str()), 0);
    ASSERT_TRUE(imaging::EncodePNG(dir / "link.png", picture));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPngRGBA(dir / "real.png", rgba, w, h));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(imaging::WriteTarget(dir / "link.png"), dir / "real.png");
}

// Why a write failed is kept for the message that tells it: a full disk met by our flush, by the
// writer's own write, by a write inside the writer, or faked at the rename (a full quota); none
// when the writer gives up by itself, or after a success. Taking it forgets it.
TEST(ImagingSafeWrite, KeepsWhyAWriteFailed) {
    TempDir dir;
    const std::string path = dir / "f.dat";
    // The file the writer writes is the full device from here on.
    auto ontoFullDevice = [](FILE* f) {
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0) return false;
        const bool ok = dup2(full, fileno(f)) >= 0;
        close(full);
        return ok;
    };
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char* label;
        std::function<bool()> write;
        int error;
    } cases[] = {
        {"our flush", [&] { return imaging::WriteFileAtomically(path, [&](FILE* f) { return ontoFullDevice(f) && std::fputs("x", f) >= 0; }); },
         ENOSPC},
        {"the writer's own write", [&] {
             return imaging::WriteFileAtomically(path, [&](FILE* f) {
                 return ontoFullDevice(f) && std::fputs("x", f) >= 0 && std::fflush(f) == 0;
             });
         }, ENOSPC},
        {"a write inside the writer", [&] {
             return imaging::WritePathAtomically(path, [&](const std::string& temp) {
                 return imaging::WriteFileAtomically(temp, [&](FILE* f) { return ontoFullDevice(f) && std::fputs("x", f) >= 0; });
             });
         }, ENOSPC},
        {"the rename, a full quota", [&] {
             imaging::SetWriteFailureForTests([](const std::string&) { return true; }, EDQUOT);
             const bool ok = imaging::WriteFileAtomically(path, [](FILE* f) { return std::fputs("x", f) >= 0; });
             imaging::SetWriteFailureForTests(nullptr);
             return ok;
         }, EDQUOT},
        {"the writer gives up", [&] { return imaging::WriteFileAtomically(path, [](FILE*) { return false; }); }, 0},
        {"a success", [&] { return imaging::WriteFileAtomically(path, [](FILE* f) { return std::fputs("x", f) >= 0; }); }, 0},
    };
    for (const Case& c : cases) {
        imaging::SetWriteFailureForTests([](const std::string&) { return true; }, ENOSPC);
        EXPECT_FALSE(imaging::WriteFileAtomically(path, [](FILE*) { return true; }));  // an older failure
        imaging::SetWriteFailureForTests(nullptr);
        imaging::WriteFailure failure;
        EXPECT_EQ(c.write(), c.error == 0 && std::string(c.label) == "a success") << c.label;
        const int error = failure.Take();
        EXPECT_EQ(error, c.error) << c.label;
        EXPECT_EQ(imaging::DiskFull(error), c.error != 0) << c.label;
        EXPECT_EQ(failure.Take(), 0) << c.label << ": taken twice";
    }
    EXPECT_EQ(dir.Count(), 1u);
}

// The save of SaveKilledAt: a writer that writes its file atomically too, as the JPEG encoder
// does, so two temporaries beside the target. Each point a kill may come at calls point.
bool NestedSave(const std::string& target, const std::function<void()>& point) {
    basic::SetTemporaryStepHookForTests([&](int, const std::string&) { point(); });
    imaging::SetWriteFailureForTests([&](const std::string&) {
        point();  // just before a rename
        return false;
    });
    const bool ok = imaging::WritePathAtomically(target, [&](const std::string& temp) {
        point();
        const bool written = imaging::WriteFileAtomically(temp, [&](FILE* f) {
            const bool half = std::fputs("new", f) >= 0 && std::fflush(f) == 0;
            point();
            return half && std::fputs(" picture", f) >= 0;
        });
        point();
        return written;
    });
    point();
    return ok;
}

// The points of NestedSave: a note, its temporary noted, made (outer), the writer started, the
// same three (inner), half written, the inner rename, the inner write done, the outer rename, the
// save done.
constexpr int kSavePoints = 12;

// In a process of its own (a new session): killed at the kill-th point of NestedSave.
void SaveKilledAt(const std::string& target, int kill) {
    int reached = 0;
    NestedSave(target, [&] {
        if (++reached == kill) raise(SIGKILL);
    });
    std::fprintf(stderr, "point %d never reached (%d points)\n", kill, reached);
    std::_Exit(1);
}

// Killed at any point of a save, from before the first note to its end, the program leaves the
// old file whole (the new one once renamed), and the next start's sweep of the killed session removes everything
// the save wrote beside it. Each kill is a new process (a death test), whose session folder is
// made in a temporary folder of the test's own.
TEST(ImagingSafeWrite, AKillAtAnyPointLeavesNothingAfterTheNextStart) {
    constexpr const char* kRootVariable = "ORVIK_TEST_KILLED_SAVE";
    testutil::Restore restore;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    restore.Then([style] { GTEST_FLAG_SET(death_test_style, style); });
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The killed processes run this test again up to their death test: they find the folders the
    // test made (the variable) and write nothing else.
    const bool killed = std::getenv(kRootVariable) != nullptr;
    std::string root;
    if (killed) {
        root = std::getenv(kRootVariable);
    } else {
        char tmpl[] = "/tmp/orvik_killed_save_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        ASSERT_EQ(mkdir((root + "/tmp").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/run").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/pictures").c_str(), 0700), 0);
        for (const char* name : {kRootVariable, "TMPDIR", "XDG_RUNTIME_DIR"}) {
            const char* was = std::getenv(name);
            restore.Then([name, was = std::string(was ? was : ""), had = was != nullptr] {
                if (had) setenv(name, was.c_str(), 1);
                else unsetenv(name);
            });
        }
        restore.Then([root] { std::filesystem::remove_all(root); });
        setenv(kRootVariable, root.c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    }
    const std::string pictures = root + "/pictures", target = pictures + "/photo.jpg";
    auto entries = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (int kill = 1; kill <= kSavePoints; ++kill) {
        if (!killed) WriteBytes(target, {'o', 'l', 'd'});
        EXPECT_EXIT(SaveKilledAt(target, kill), ::testing::KilledBySignal(SIGKILL), "");
        if (killed) continue;
        SCOPED_TRACE("killed at point " + std::to_string(kill));
        basic::RemoveStaleSessionFolders(root + "/tmp");
        EXPECT_EQ(entries(pictures), std::vector<std::string>{"photo.jpg"});
        const std::string bytes = kill < kSavePoints ? "old" : "new picture";
        EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(entries(root + "/tmp"), std::vector<std::string>{}) << "the killed session's folder";
    }
}

// A reason belongs to the writes this thread starts after the operation began: a full disk whose
// reason nobody took is not the reason of a later failure, of another kind or before any write,
// nor of one on another thread; taken once by the innermost operation, the outer one does not
// see it again.
TEST(ImagingSafeWrite, AReasonIsOnlyOfTheOperationsOwnWrites) {
    TempDir dir;
    const std::string path = dir / "f.dat";
    testutil::Restore restore;
    restore.Then([] { imaging::SetWriteFailureForTests(nullptr); });
    auto fullDisk = [&] {
        imaging::SetWriteFailureForTests([](const std::string&) { return true; }, ENOSPC);
        const bool ok = imaging::WriteFileAtomically(path, [](FILE* f) { return std::fputs("x", f) >= 0; });
        imaging::SetWriteFailureForTests(nullptr);
        return ok;
    };
    auto aFolder = [&] { return imaging::WriteFileAtomically(dir.path, [](FILE* f) { return std::fputs("x", f) >= 0; }); };
    struct Case {
        const char* label;
        std::function<int()> run;  // the reason the operation's message gets
        int want;
    } cases[] = {
        {"a failure before any write", [&] {
             imaging::WriteFailure failure;
             return failure.Take();
         }, 0},
        {"a failure of another kind", [&] {
             imaging::WriteFailure failure;
             EXPECT_FALSE(aFolder());
             return failure.Take();
         }, EISDIR},
        {"the operation's own full disk", [&] {
             imaging::WriteFailure failure;
             EXPECT_FALSE(fullDisk());
             return failure.Take();
         }, ENOSPC},
        {"a full disk on another thread", [&] {
             imaging::WriteFailure failure;
             std::thread([&] { EXPECT_FALSE(fullDisk()); }).join();
             return failure.Take();
         }, 0},
        {"taken on another thread", [&] {
             imaging::WriteFailure failure;
             EXPECT_FALSE(fullDisk());
             int there = -1;
             std::thread([&] { there = failure.Take(); }).join();
             EXPECT_EQ(there, 0);
             return failure.Take();
         }, ENOSPC},
        {"taken by an operation inside", [&] {
             imaging::WriteFailure outer;
             {
                 imaging::WriteFailure inner;
                 EXPECT_FALSE(fullDisk());
                 EXPECT_EQ(inner.Take(), ENOSPC);
             }
             return outer.Take();
         }, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fullDisk()) << c.label;  // an earlier failure whose reason nobody took
        EXPECT_EQ(c.run(), c.want) << c.label;
    }
    EXPECT_EQ(dir.Count(), 0u);
}

// Rows read where they lie give the very file the opaque image gives: bottom-up memory, rows
// padded past their pixels and any fourth byte.
TEST(ImagingEncode, RowsInPlaceWriteTheImagesFile) {
    TempDir dir;
    const Image img = Sample(37, 23, false);
    struct Layout {
        const char* name;
        bool bottomUp;
        int pad;  // bytes after each row's pixels
        uint8_t fourth;
    } layouts[] = {{"top-down, tight", false, 0, 0}, {"bottom-up", true, 0, 0}, {"padded", false, 12, 0x5A},
                   {"bottom-up, padded, fourth byte set", true, 4, 0xFF}};
    using Encode = std::function<bool(const std::string&, bool rows, const imaging::PixelRows&)>;
    const struct Codec {
        const char* name;
        Encode encode;
    } codecs[] = {
        {"jpeg",
         [&](const std::string& p, bool rows, const imaging::PixelRows& r) {
             return rows ? imaging::EncodeJPEG(p, r, 80) : imaging::EncodeJPEG(p, img, 80);
         }},
        {"png",
         [&](const std::string& p, bool rows, const imaging::PixelRows& r) {
             return rows ? imaging::EncodePNG(p, r) : imaging::EncodePNG(p, img);
         }},
        {"tif",
         [&](const std::string& p, bool rows, const imaging::PixelRows& r) {
             return rows ? imaging::EncodeTIFF(p, r) : imaging::EncodeTIFF(p, img, 24);
         }},
    };
    const size_t rowBytes = size_t(img.width) * 4;
    for (const Layout& l : layouts) {
        const size_t stride = rowBytes + size_t(l.pad);
        std::vector<uint8_t> memory(stride * size_t(img.height), 0xEE);
        for (int y = 0; y < img.height; ++y) {
            uint8_t* dst = memory.data() + size_t(l.bottomUp ? img.height - 1 - y : y) * stride;
            std::memcpy(dst, img.bgra.data() + size_t(y) * rowBytes, rowBytes);
            for (int x = 0; x < img.width; ++x) dst[x * 4 + 3] = l.fourth;
        }
        imaging::PixelRows rows;
        rows.width = img.width;
        rows.height = img.height;
        rows.row0 = memory.data() + (l.bottomUp ? size_t(img.height - 1) * stride : 0);
        rows.stride = l.bottomUp ? -ptrdiff_t(stride) : ptrdiff_t(stride);
        for (const Codec& c : codecs) {
            SCOPED_TRACE(std::string(l.name) + " " + c.name);
            const std::string want = dir / (std::string("image.") + c.name), got = dir / (std::string("rows.") + c.name);
            ASSERT_TRUE(c.encode(want, false, rows));
            ASSERT_TRUE(c.encode(got, true, rows));
            EXPECT_TRUE(ReadBytes(got) == ReadBytes(want));
            EXPECT_EQ(MagickRGBA(got), MagickRGBA(want));
        }
    }
    // Rows that overlap or are missing are refused, and nothing is written.
    imaging::PixelRows bad;
    bad.width = 4;
    bad.height = 2;
    std::vector<uint8_t> small(64);
    bad.row0 = small.data();
    bad.stride = 8;  // less than four pixels
    EXPECT_FALSE(imaging::EncodeJPEG(dir / "bad.jpg", bad, 75));
    EXPECT_FALSE(imaging::EncodePNG(dir / "bad.png", bad));
    EXPECT_FALSE(imaging::EncodeTIFF(dir / "bad.tif", bad));
    bad.stride = 16;
    bad.row0 = nullptr;
    EXPECT_FALSE(imaging::EncodePNG(dir / "bad.png", bad));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.jpg") || std::filesystem::exists(dir / "bad.png") ||
                 std::filesystem::exists(dir / "bad.tif"));
}

}  // namespace test_encode
