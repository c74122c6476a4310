// The image file loader of the document: every extension to its decoder on files written by
// independent writers (libpng, libtiff, ImageMagick) or byte by byte, the recorded depth and the
// loaded-file details, sizes refused before anything is decoded, damaged files refused with the
// document left as it was, the quiet mode, re-entry, and the two canvas helpers.
#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>

#include "app/basOrvikNamedWindows.h"
#include "codecs/clsICO.h"
#include "codecs/clsPNG.h"
#include "codecs/gif_imaging_hook.h"
#include "codecs/ico_imaging_hook.h"
#include "core/basGDIProc.h"
#include "core/clsDIB.h"
#include "platform/gdi/gdi.h"
#include "tests/document/document_fixture.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/platform/imaging/metafile_builders.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/run_tool.h"

namespace test_document_loader {

namespace {

using doc_test::HasBox;
using testutil::Bytes;

// SetUp installs this list as SupportedPatterns. PathsAndExtensions relies on its contents: ".gz"
// occurs nowhere in it, while ".apn" is a piece of "*.apng" and so passes.
constexpr const char* kAllPatterns =
    "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx;*.ico;*.cur;*.ani";

// A BMP file: colours 0x00RRGGBB by (x, y from the top); a palette for 8 bits and below, in
// which case colour() gives the index. 32 bits carry alpha in the top byte.
Bytes Bmp(int w, int h, int bpp, const std::vector<uint32_t>& palette, const std::function<uint32_t(int, int)>& colour) {
    // BMP rows are padded to a multiple of four bytes. 9 pixels at 1 bit give (9 + 31) / 32 = 1
    // word, so 4 bytes; 20 pixels at 24 bits give 511 / 32 = 15 words, so 60 bytes.
    const size_t row = size_t((w * bpp + 31) / 32) * 4;
    // Four bytes per entry times 2^bpp entries: 8 bytes for 1 bit, 64 for 4 bits, 1024 for 8 bits.
    // Deeper images have no palette, so their pixels start right after the headers at offset 54.
    const uint32_t paletteBytes = bpp <= 8 ? (4u << bpp) : 0;
    const uint32_t offset = 14 + 40 + paletteBytes;
    Bytes b{'B', 'M'};
    testutil::Put32(b, uint32_t(offset + row * size_t(h)));
    testutil::Put32(b, 0);
    testutil::Put32(b, offset);
    testutil::Put32(b, 40);
    testutil::Put32(b, uint32_t(w));
    testutil::Put32(b, uint32_t(h));
    testutil::Put16(b, 1);
    testutil::Put16(b, uint32_t(bpp));
    // The other six header fields stay zero: no compression, no stated image size or resolution,
    // and a colour count of 0, which means the full 2^bpp entries. The palette must therefore be
    // written in full.
    for (int i = 0; i < 6; ++i) testutil::Put32(b, 0);
    // A palette shorter than the depth allows is filled up with black, so callers may pass just
    // the entries they use; the two-colour and 16-colour cases pass theirs complete.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) testutil::Put32(b, i < palette.size() ? palette[i] : 0);
    // The positive height in the header means rows are stored bottom first, so the loop runs from
    // the last row up while colour() is still asked with y counted from the top.
    for (int y = h - 1; y >= 0; --y) {
        Bytes r(row, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = colour(x, y);
            switch (bpp) {
            // The leftmost pixel sits in the highest bit: x = 1 shifts by 6 and sets 0x40. The row
            // starts zeroed, so OR-ing the pixels in is enough.
            case 1: r[size_t(x) >> 3] |= uint8_t((v & 1) << (7 - (x & 7))); break;
            // Two pixels share a byte, the even x in the high half and the odd x in the low half.
            case 4: r[size_t(x) >> 1] |= uint8_t((v & 15) << ((x & 1) ? 0 : 4)); break;
            case 8: r[size_t(x)] = uint8_t(v); break;
            default:
                // Low byte first turns 0xAARRGGBB into the blue, green, red, alpha order that BMP
                // uses. At 24 bits the loop stops after three bytes and the top byte is dropped.
                for (int k = 0; k < bpp / 8; ++k) r[size_t(x) * size_t(bpp / 8) + size_t(k)] = uint8_t(v >> (8 * k));
            }
        }
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

// A PNG through libpng: rows of raw samples as the colour type and depth give them.
bool WritePng(const std::string& path, int w, int h, int colorType, int depth, const std::vector<Bytes>& rows,
              const std::vector<png_color>& plte = {}, const Bytes& trnsIndex = {}, const png_color_16* trnsColour = nullptr) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, since no error handler was given above.
    // Any failure in the calls below ends here, where the structures and the file are released and
    // the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    // A transparency chunk takes one of two forms: an alpha per palette entry, or a single colour
    // key for grey and RGB images. It must be set before png_write_info, which writes the chunks
    // that precede the image data.
    if (!trnsIndex.empty() || trnsColour)
        png_set_tRNS(png, info, trnsIndex.empty() ? nullptr : trnsIndex.data(), int(trnsIndex.size()),
                     const_cast<png_color_16*>(trnsColour));
    png_write_info(png, info);
    // The caller must supply h rows, each long enough for w pixels of the given type and depth,
    // because libpng reads the row by those sizes and cannot check the vector.
    for (const Bytes& r : rows) png_write_row(png, r.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so its result decides whether the file
    // counts as written.
    return std::fclose(f) == 0;
}

// A TIFF through libtiff: one RGB page per colour, each w x h.
bool WriteTiff(const std::string& path, int w, int h, const std::vector<uint32_t>& pageColours) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    for (uint32_t c : pageColours) {
        // The tags belong to one directory, so they are set anew for each page after
        // TIFFWriteDirectory has finished the one before.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // With as many rows per strip as the page is high, each page's pixels form a single strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
        // The page has one flat colour, so a single row is built and written h times.
        Bytes row(size_t(w) * 3);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = uint8_t(c >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(c);
        }
        for (int y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        // Finishes the current page and starts an empty directory for the next. Without it the
        // pages would not be kept apart.
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return true;
}

// A grey ramp of w x h RGB rows with more than 256 colours.
std::vector<Bytes> RgbRamp(int w, int h) {
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Bytes r;
        // The first two channels give each pixel its own colour while x and y stay below 32, where
        // the multiplication by 8 would wrap. 20 x 16 yields 320 colours, too many for a 256-entry
        // palette, hence the expected depth of 24. Pixel (2, 3) is 16, 24, 5, which is 0x101805.
        for (int x = 0; x < w; ++x) r.insert(r.end(), {uint8_t(x * 8), uint8_t(y * 8), uint8_t(x + y)});
        rows.push_back(r);
    }
    return rows;
}

// Shared setup for the loader tests: it puts the global switches into a known state, installs the
// GIF and icon hooks, and offers helpers that write files into the work folder and read the canvas
// back.
struct LoaderTest : doc_test::DocumentTest {
    void SetUp() override {
        // The base fixture is set up first and taken down last, so the settings made here sit on
        // top of its own.
        DocumentTest::SetUp();
        basOrvikMDIPublic::SupportedPatterns = kAllPatterns;
        basOrvikMain::GDIplusAvailable = -1;
        InstallGIFIntoImaging();
        InstallIconsIntoImaging();
    }
    void TearDown() override {
        // These are globals that outlive a test. One test switches both libraries off and installs
        // a message sink that captures its own locals, so they are put back here even when that
        // test stops early at a failed ASSERT.
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ZlibUsable = -1;
        clsPNG::MessageSink = nullptr;
        DocumentTest::TearDown();
    }
    // sub is read at each call, so a test may set it late; files named before that land directly
    // in the work folder.
    std::string Path(const std::string& name) { return work.dir + sub + name; }
    std::string sub;  // a folder below the work folder, "" or ending in '/'
    std::string Write(const std::string& name, const Bytes& b) {
        testutil::WriteFile(Path(name), b);
        return Path(name);
    }
    // ImageMagick writes the file (args, then the path).
    std::string Magick(const std::string& name, std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/convert");
        args.push_back(Path(name));
        // A failing tool is recorded without stopping the test, and the path is returned anyway,
        // so a missing file then shows up a second time as a failed load.
        EXPECT_EQ(testutil::RunTool(args), 0) << name;
        return Path(name);
    }
    // The canvas pixel at display (x, y) as 0x00RRGGBB.
    static uint32_t Px(frmOrvikPaint& d, int x, int y) {
        // GetPixel returns red in the lowest byte (0x00BBGGRR), so the outer two channels are
        // swapped: 0x0000FF for red becomes 0xFF0000, the order the tests write their colours in.
        const uint32_t c = gdi::GetPixel(d.Viewport.DIB.DIBhDC(), x, y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    // No pixel of the canvas carries anything in its fourth byte.
    static bool Opaque(frmOrvikPaint& d) {
        const uint8_t* bits = d.Viewport.DIB.DIBBitsPtr();
        // The check runs over the raw scanlines and takes each fourth byte from offset 3, which
        // presumes a canvas of four bytes per pixel.
        const size_t n = size_t(d.Viewport.DIB.BytesPerScanline()) * size_t(d.Viewport.DIB.DIBHeight());
        for (size_t i = 3; i < n; i += 4)
            if (bits[i]) return false;
        return true;
    }
};

// Each colour channel within tol.
::testing::AssertionResult Near(uint32_t got, uint32_t want, int tol) {
    // Shifts of 0, 8 and 16 visit blue, green and red; the top byte is not compared. The first
    // channel out of range ends the check and both full colours are printed.
    for (int s = 0; s < 24; s += 8) {
        const int a = int((got >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tol) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "got %06X, want %06X", got, want);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Dispatch ----

struct FormatCase {
    const char* name;
    // Called inside the test loop and not while the table is built, so the file is written after
    // sub has been set and its failures are reported under the case's name.
    std::function<std::string(LoaderTest&)> make;
    int w, h;
    // This is the depth the loader is expected to record, which may differ from how the file
    // stores its pixels: a 24-bit TIFF of one colour counts as 4, an 8-bit grey PNG of black and
    // white as 1.
    int bpp;          // LoadedBPP and the record's depth
    const char* ext;  // the record's extension
    int x, y;         // a pixel to look at
    uint32_t rgb;     // what it shows
    // Zero for formats that keep colours exactly; the JPEG cases allow 6 per channel for lossy
    // compression.
    int tol;
};

// Runs all formats through one and the same document, so anything left behind by one decoder would
// disturb the checks of the next case.
TEST_F(LoaderTest, EveryExtensionReachesItsDecoder) {
    const std::vector<uint32_t> grey16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                          0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                          0x00FFFF, 0xFFFFFF};
    std::vector<uint32_t> pal256;
    // Multiplication binds before the exclusive or, so entry 6 is 0x060606 ^ 0x00A000 = 0x06A606.
    // Red and green differ in each entry, so a palette read as plain grey would be noticed.
    for (uint32_t i = 0; i < 256; ++i) pal256.push_back(i * 0x010101 ^ 0x00A000);
    // The probe pixels follow from the formulas. bmp4 at x = 0 has index 0 % 5 + 9 = 9, pure red
    // in grey16; bmp8 at x = 2 has index 6; bmp24 at (3, 4) is 30, 40, 7, which is 0x1E2807.
    const std::vector<FormatCase> cases = {
        {"bmp1", [](LoaderTest& t) { return t.Write("m1.bmp", Bmp(9, 5, 1, {0x000000, 0xFFFFFF}, [](int x, int) { return uint32_t(x & 1); })); },
         9, 5, 1, "BMP", 1, 2, 0xFFFFFF, 0},
        {"bmp4", [&](LoaderTest& t) { return t.Write("m4.bmp", Bmp(7, 6, 4, grey16, [](int x, int) { return uint32_t(x % 5 + 9); })); },
         7, 6, 4, "BMP", 0, 0, 0xFF0000, 0},
        {"bmp8", [&](LoaderTest& t) { return t.Write("m8.bmp", Bmp(20, 3, 8, pal256, [](int x, int) { return uint32_t(x * 3); })); },
         20, 3, 8, "BMP", 2, 1, pal256[6], 0},
        {"bmp24", [](LoaderTest& t) { return t.Write("m24.bmp", Bmp(20, 16, 24, {}, [](int x, int y) { return uint32_t(x * 10 << 16 | y * 10 << 8 | 7); })); },
         20, 16, 24, "BMP", 3, 4, 0x1E2807, 0},
        // Alpha composited over white: opaque red, clear, half.
        {"bmp32", [](LoaderTest& t) {
             return t.Write("m32.bmp", Bmp(3, 2, 32, {}, [](int x, int) { return x == 0 ? 0xFFFF0000u : x == 1 ? 0x000000FFu : 0x800000FFu; }));
         }, 3, 2, 32, "BMP", 0, 0, 0xFF0000, 0},
        {"bmp32 clear", [](LoaderTest& t) {
             // The same pixels as the case before, probed at x = 1: the stored colour is blue but
             // its alpha is 0, so the white background must show and not the blue.
             return t.Write("m32c.bmp", Bmp(3, 2, 32, {}, [](int x, int) { return x == 0 ? 0xFFFF0000u : x == 1 ? 0x000000FFu : 0x800000FFu; }));
         }, 3, 2, 32, "BMP", 1, 1, 0xFFFFFF, 0},
        {"jpeg", [](LoaderTest& t) { return t.Magick("q.jpg", {"-size", "16x8", "xc:#2040C0"}); }, 16, 8, 24, "JPG", 5, 5, 0x2040C0, 6},
        {"JPEG upper case", [](LoaderTest& t) { return t.Magick("Q.JPEG", {"-size", "10x4", "xc:#C04020"}); }, 10, 4, 24, "JPEG", 1, 1, 0xC04020, 6},
        {"jpe", [](LoaderTest& t) {
             const std::string p = t.Magick("e.jpg", {"-size", "6x6", "xc:#20C040"});
             // The JPEG is written under .jpg and copied, so the content is a plain JPEG and what
             // this case tests is the .jpe name alone.
             std::filesystem::copy_file(p, t.Path("q.jpe"));
             return t.Path("q.jpe");
         }, 6, 6, 24, "JPE", 2, 2, 0x20C040, 6},
        {"png rgb", [](LoaderTest& t) {
             const std::string p = t.Path("rgb.png");
             EXPECT_TRUE(WritePng(p, 20, 16, PNG_COLOR_TYPE_RGB, 8, RgbRamp(20, 16)));
             return p;
         }, 20, 16, 24, "PNG", 2, 3, 0x101805, 0},
        {"png grey 2 colours", [](LoaderTest& t) {
             const std::string p = t.Path("grey.png");
             // One black row above one white row, so the probe at (0, 1) also shows that the rows
             // are not upside down.
             EXPECT_TRUE(WritePng(p, 8, 2, PNG_COLOR_TYPE_GRAY, 8, {Bytes(8, 0), Bytes(8, 255)}));
             return p;
         }, 8, 2, 1, "PNG", 0, 1, 0xFFFFFF, 0},
        {"png rgba", [](LoaderTest& t) {
             const std::string p = t.Path("rgba.png");
             // The second pixel is blue with alpha 10 of 255. An exact blend would be 0xF5F5FF,
             // yet the table expects pure white with no tolerance. The test without the imaging
             // library loads the same pixels and allows a difference of 12.
             EXPECT_TRUE(WritePng(p, 2, 1, PNG_COLOR_TYPE_RGBA, 8, {Bytes{255, 0, 0, 255, 0, 0, 255, 10}}));
             return p;
         }, 2, 1, 32, "PNG", 1, 0, 0xFFFFFF, 0},
        // A single transparent colour: those pixels show their own colour, not white.
        {"png trns colour", [](LoaderTest& t) {
             const std::string p = t.Path("trns.png");
             png_color_16 key{};
             // The key's fields are 16 bits wide but hold the sample value at the image's own
             // depth, so 255 matches the 8-bit blue of the second pixel.
             key.red = 0, key.green = 0, key.blue = 255;
             EXPECT_TRUE(WritePng(p, 2, 1, PNG_COLOR_TYPE_RGB, 8, {Bytes{255, 0, 0, 0, 0, 255}}, {}, {}, &key));
             return p;
         }, 2, 1, 32, "PNG", 1, 0, 0x0000FF, 0},
        // A palette with one transparent entry among different colours: the same.
        {"png palette alpha", [](LoaderTest& t) {
             const std::string p = t.Path("pal.png");
             // The transparency list covers entries 0 and 1; entry 2 has no value there and counts
             // as opaque. The probe looks at the clear entry 1, whose own colour 0, 200, 0 is
             // 0x00C800.
             EXPECT_TRUE(WritePng(p, 3, 1, PNG_COLOR_TYPE_PALETTE, 8, {Bytes{0, 1, 2}},
                                  {{255, 0, 0}, {0, 200, 0}, {10, 20, 30}}, Bytes{255, 0}));
             return p;
         }, 3, 1, 32, "PNG", 1, 0, 0x00C800, 0},
        {"apng", [](LoaderTest& t) {
             const std::string p = t.Path("a.apng");
             EXPECT_TRUE(WritePng(p, 20, 16, PNG_COLOR_TYPE_RGB, 8, RgbRamp(20, 16)));
             return p;
         }, 20, 16, 24, "APNG", 2, 3, 0x101805, 0},
        {"gif still", [](LoaderTest& t) { return t.Magick("s.gif", {"-size", "12x7", "xc:#FF0000"}); }, 12, 7, 8, "GIF", 3, 3, 0xFF0000, 0},
        {"gif animated", [](LoaderTest& t) {
             // Two frames of different colours: green at the centre proves that the first frame is
             // shown and not the last.
             return t.Magick("an.gif", {"-size", "9x9", "xc:#00FF00", "-size", "9x9", "xc:#0000FF", "-loop", "0"});
         }, 9, 9, 8, "GIF", 4, 4, 0x00FF00, 0},
        {"tiff", [](LoaderTest& t) {
             const std::string p = t.Path("one.tif");
             EXPECT_TRUE(WriteTiff(p, 5, 4, {0x3060F0}));
             return p;
         }, 5, 4, 4, "TIF", 2, 2, 0x3060F0, 0},
        {"tiff pages", [](LoaderTest& t) {
             const std::string p = t.Path("two.tiff");
             // The pages differ in colour, so the probe tells the first page from the second.
             EXPECT_TRUE(WriteTiff(p, 6, 3, {0xF06030, 0x102030}));
             return p;
         }, 6, 3, 4, "TIFF", 1, 1, 0xF06030, 0},
        {"tga", [](LoaderTest& t) {
             const std::string p = t.Path("ramp.png");
             // The ramp has a different colour at each position, so a flipped image or swapped
             // channels would miss the expected 0x101805 at (2, 3).
             EXPECT_TRUE(WritePng(p, 20, 16, PNG_COLOR_TYPE_RGB, 8, RgbRamp(20, 16)));
             // Stated top row first: ImageMagick 6 writes its default bottom-left TGA rows top first.
             return t.Magick("t.tga", {p, "-orient", "TopLeft"});
         }, 20, 16, 24, "TGA", 2, 3, 0x101805, 0},
        {"tga alpha", [](LoaderTest& t) {
             // One opaque green point in a fully clear red image gives the alpha channel two
             // different values. The probe at (2, 2) hits a clear pixel, which must come out white
             // and not red.
             return t.Magick("ta.tga", {"-size", "4x4", "xc:#FF000000", "-fill", "#00FF00FF", "-draw", "point 0 0", "-depth", "8", "-type", "TrueColorAlpha"});
         }, 4, 4, 32, "TGA", 2, 2, 0xFFFFFF, 0},
        {"pcx", [](LoaderTest& t) { return t.Magick("p.pcx", {"-size", "8x5", "xc:#0000FF"}); }, 8, 5, 4, "PCX", 3, 2, 0x0000FF, 0},
        {"wmf", [](LoaderTest& t) {
             mftest::Wmf w;
             // The brush record holds the style, the colour as two words with the low one first,
             // and the hatch: 0x00FF then 0 is 0x000000FF, red in the red-lowest order. The second
             // record selects object 0, the first one created.
             w.Rec(0x02FC, {0, 0x00FF, 0, 0}).Rec(0x012D, {0});  // red brush
             w.Rec(0x041B, {480, 480, 0, 0});                   // RECTANGLE over all
             // 480 units at 960 units per inch are half an inch, which is 48 pixels at 96 dots per
             // inch, hence the expected 48 x 48.
             return t.Write("m.wmf", w.Finish(true, 0, 0, 480, 480, 960));
         }, 48, 48, 4, "WMF", 20, 20, 0xFF0000, 0},
        {"emf", [](LoaderTest& t) {
             mftest::Emf e;
             // EMF object numbers start at 1, since 0 stands for the metafile itself, so the brush
             // is created and selected as 1.
             e.Rec(39, {1, 0, 0x00FF00, 0}).Rec(37, {1});  // green brush
             e.Rec(43, {0, 0, 40, 30});                    // RECTANGLE
             return t.Write("m.emf", e.Finish(40, 30));
         }, 40, 30, 4, "EMF", 10, 10, 0x00FF00, 0},
    };
    // The starting size of 7 x 5 matches none of the cases, so a load that changed nothing cannot
    // pass the size checks.
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    // Two folders below the temporary folder: the caption leaves out the folders between.
    sub = "pictures/";
    std::filesystem::create_directories(work.dir + sub);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(*this);
        boxes.clear();
        ASSERT_TRUE(d->LoadOpenFile(path, 1, false)) << (boxes.empty() ? "" : boxes[0]);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.w);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), c.h);
        EXPECT_EQ(d->LoadedBPP, c.bpp);
        EXPECT_EQ(d->DocRecord.OrigBPP, c.bpp);
        // The count follows from the depth, 2, 16 or 256; for 24 and 32 bits the record holds -1
        // in place of a number.
        EXPECT_EQ(d->DocRecord.CurColorCount, c.bpp == 1 ? 2 : c.bpp == 4 ? 16 : c.bpp == 8 ? 256 : -1);
        EXPECT_EQ(d->DocRecord.FileExt, c.ext);
        EXPECT_EQ(d->DocRecord.FilePath, path);
        EXPECT_EQ(d->DocRecord.CurWidth, c.w);
        EXPECT_EQ(d->DocRecord.Dirty, 0);
        EXPECT_EQ(d->LoadedFileSize, int64_t(std::filesystem::file_size(path)));
        EXPECT_TRUE(Near(Px(*d, c.x, c.y), c.rgb, c.tol));
        EXPECT_TRUE(Opaque(*d));
        // The caption keeps the topmost folder and the file name and puts dots for what lies
        // between, which is why the files need to sit deeper than the first folder.
        EXPECT_EQ(d->Caption(), testutil::TopFolder(work.dir) + "/...../" + path.substr(path.rfind('/') + 1));
        EXPECT_EQ(Panel(0), d->Caption());
        // The top stays at 1 however many files went through the document before, so loads do not
        // pile up undo steps. The working bitmap must be released as well.
        EXPECT_EQ(d->UndoTop, 1);
        EXPECT_FALSE(d->DIBtemp.DIBhDIB());
    }
}

// Loads an animated GIF, a transparent interlaced GIF and a TIFF into one document in that order.
// Each step checks that the details of the file before are overwritten or reset.
TEST_F(LoaderTest, GIFAndTIFFDetailsDescribeTheFileJustLoaded) {
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    // The GIF reader takes files of 101 bytes and more.
    const std::string anim =
        Magick("an.gif", {"-size", "40x40", "gradient:#00FF00-#004000", "-size", "40x40", "gradient:#0000FF-#000040"});
    const std::string clear = Magick("tr.gif", {"-size", "40x40", "gradient:#FF0000-#400000", "-fill", "#0000FF", "-draw",
                                                "point 1 1", "-transparent", "#0000FF", "-interlace", "GIF"});
    const std::string pages = Path("p.tif");
    ASSERT_TRUE(WriteTiff(pages, 4, 4, {0x111111, 0x222222}));

    ASSERT_TRUE(d->LoadOpenFile(anim, 2));
    EXPECT_EQ(d->LoadedGIFAnimated, "Yes");
    EXPECT_EQ(d->LoadedGIFTransparent, "No");
    EXPECT_EQ(d->LoadedGIFInterlaced, "No");
    // -1 is the mark for no transparent colour, and it must return after the TIFF load further
    // down, when the second GIF has set a real one.
    EXPECT_EQ(d->LoadedGIFTransparentColor, -1);

    ASSERT_TRUE(d->LoadOpenFile(clear, 2));
    EXPECT_EQ(d->LoadedGIFAnimated, "No");
    EXPECT_EQ(d->LoadedGIFTransparent, "Yes");
    EXPECT_EQ(d->LoadedGIFInterlaced, "Yes");
    EXPECT_NE(d->LoadedGIFTransparentColor, -1);
    EXPECT_EQ(d->LoadedTIFFMultiPage, 0);

    ASSERT_TRUE(d->LoadOpenFile(pages, 2));
    EXPECT_EQ(d->LoadedTIFFMultiPage, -1);
    // After a file that is no GIF the text is empty and not "No": the question does not apply.
    EXPECT_EQ(d->LoadedGIFAnimated, "");
    EXPECT_EQ(d->LoadedGIFTransparentColor, -1);
    EXPECT_EQ(d->LoadedBPP, 4);  // the first page's one colour, not 24 as the page codes it
}

// ---- Icons and cursors ----

TEST_F(LoaderTest, IconsCursorsAndAnimatedCursors) {
    using testutil::BitmapSpec;
    BitmapSpec small;
    small.w = small.h = 16;
    small.bpp = 4;
    small.palette = {0x000000, 0xFF0000};
    // Each pixel takes palette entry 1, so the small image is all red. The big one copies this
    // function and, with its own palette, is all green.
    small.value = [](int, int) { return 1u; };
    BitmapSpec big = small;
    big.w = big.h = 32;
    big.bpp = 8;
    big.palette = {0x000000, 0x00FF00};
    const std::string ico = Write("two.ico", testutil::IconFile({testutil::BitmapEntry(small), testutil::BitmapEntry(big)}));
    // The 2 is the type number that marks the file as a cursor; icons carry 1.
    const std::string cur = Write("c.cur", testutil::IconFile({testutil::BitmapEntry(small)}, 2));
    const std::string ani = Write("a.ani", anifix::AniFile([] {
                                      anifix::AniSpec a;
                                      a.frames.push_back(anifix::SolidCursor(0x0000FF));
                                      a.frames.push_back(anifix::SolidCursor(0x00FF00));
                                      return a;
                                  }()));
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    // Quietly no picker: the icon loader's own choice.
    int modal = 0;
    // The hook stands in for the user: it counts the dialog and returns without choosing anything.
    forms::SetModalFormHook([&](forms::Form&) { ++modal; });
    ASSERT_TRUE(d->LoadOpenFile(ico, 2));
    EXPECT_EQ(modal, 0);
    EXPECT_EQ(d->DocRecord.FromMultiIcon, -1);
    EXPECT_EQ(d->DocRecord.FileExt, "ICO");
    // The two images differ in depth as well as size, so either choice by the icon loader is
    // accepted as long as the recorded depth belongs to the image shown.
    EXPECT_EQ(d->LoadedBPP, d->Viewport.DIB.DIBWidth() == 16 ? 4 : 8);
    // Interactively the picker comes up; closed without a choice, nothing happens and no box.
    boxes.clear();
    const std::string before = d->Caption();
    EXPECT_FALSE(d->LoadOpenFile(ico, 1));
    EXPECT_EQ(modal, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(d->Caption(), before);
    // The hook refers to the local counter, so it must be gone before this function ends.
    forms::SetModalFormHook(nullptr);

    ASSERT_TRUE(d->LoadOpenFile(cur, 1));
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
    EXPECT_EQ(d->LoadedBPP, 4);
    EXPECT_EQ(d->DocRecord.FromMultiIcon, 0);
    EXPECT_EQ(Px(*d, 3, 3), 0xFF0000u);

    ASSERT_TRUE(d->LoadOpenFile(ani, 1));
    EXPECT_EQ(d->DocRecord.FileExt, "ANI");
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 32);
    EXPECT_EQ(Px(*d, 10, 10), 0x0000FFu);  // frame 0
    // The numbered temporary file for a frame must not be left behind once the load has finished.
    EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "ANI_Tmp_00"));

    // A cursor file named .ani, and a RIFF that is no ACON, are no animated cursors.
    const std::string fake = Write("fake.ani", testutil::ReadFile(cur));
    Bytes riff = testutil::ReadFile(ani);
    // Bytes 8 to 11 of a RIFF file name its form, after the tag and the length. Changing just
    // these leaves the rest of the structure intact, so the refusal must come from the form name.
    std::memcpy(&riff[8], "AVI ", 4);
    const std::string avi = Write("avi.ani", riff);
    for (const std::string& p : {fake, avi}) {
        boxes.clear();
        EXPECT_FALSE(d->LoadOpenFile(p, 1));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], p + "\r\n\r\nInvalid animated cursor file\r\n\r\n");
    }
    boxes.clear();
    // Sixty bytes of 7 break the icon header at once: its first word must be 0 and its type 1 or
    // 2, but both read as 0x0707.
    EXPECT_FALSE(d->LoadOpenFile(Write("bad.ico", Bytes(60, 7)), 1));
    EXPECT_EQ(boxes, std::vector<std::string>{Path("bad.ico") + "\r\n\r\nInvalid icon file\r\n\r\n"});
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(Write("bad.cur", Bytes(60, 7)), 1));
    EXPECT_EQ(boxes, std::vector<std::string>{Path("bad.cur") + "\r\n\r\nInvalid cursor file\r\n\r\n"});
}

// ---- Sizes ----

Bytes Le16(Bytes b, size_t at, uint32_t v) {
    // The bytes come in by value, so calls can be nested to patch two fields and the source stays
    // as it was. Values are cut to 16 bits, low byte first.
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
    return b;
}

TEST_F(LoaderTest, ClaimedSizesAreRefusedBeforeDecoding) {
    // Real files whose headers are made to claim a huge or absurd size; under the address
    // sanitizer a decoder that allocated first would abort the test.
    const std::string tga = Magick("t.tga", {"-size", "4x4", "xc:red"});
    const std::string pcx = Magick("p.pcx", {"-size", "4x4", "xc:red"});
    const std::string gif = Magick("g.gif", {"-size", "4x4", "xc:red"});
    const std::string jpg = Magick("j.jpg", {"-size", "4x4", "xc:red"});
    const std::string tif = Path("t.tif");
    ASSERT_TRUE(WriteTiff(tif, 4, 4, {0xFF0000}));
    Bytes tiffBytes = testutil::ReadFile(tif);
    // libtiff writes the directory after the strip: patch the width and length entries.
    const uint32_t ifd = uint32_t(tiffBytes[4] | tiffBytes[5] << 8 | tiffBytes[6] << 16 | tiffBytes[7] << 24);
    const uint32_t entries = tiffBytes[ifd] | tiffBytes[ifd + 1] << 8;
    for (uint32_t i = 0; i < entries; ++i) {
        // The directory starts with a two-byte count, followed by entries of 12 bytes each: tag,
        // type, count and value at offsets 0, 2, 4 and 8.
        const size_t e = ifd + 2 + 12 * i;
        const uint32_t tag = tiffBytes[e] | tiffBytes[e + 1] << 8;
        if (tag == 256 || tag == 257) {
            // The type is set to the 32-bit one because 100000 does not fit in 16 bits; low byte
            // first it is A0 86 01 00.
            tiffBytes[e + 2] = 4, tiffBytes[e + 3] = 0;  // LONG
            tiffBytes[e + 8] = 0xA0, tiffBytes[e + 9] = 0x86, tiffBytes[e + 10] = 0x01, tiffBytes[e + 11] = 0;  // 100000
        }
    }
    Bytes jpgBytes = testutil::ReadFile(jpg);
    // Steps from marker to marker, starting after the two-byte start marker, until the baseline
    // frame header 0xC0 turns up. The size bound keeps the patch below inside the file.
    for (size_t i = 2; i + 9 < jpgBytes.size() && jpgBytes[i] == 0xFF;) {
        if (jpgBytes[i + 1] == 0xC0) {
            // After the marker, length and precision come height at offset 5 and width at offset
            // 7, high byte first. Both become 0xFFF0, which is 65520.
            jpgBytes[i + 5] = 0xFF, jpgBytes[i + 6] = 0xF0, jpgBytes[i + 7] = 0xFF, jpgBytes[i + 8] = 0xF0;
            break;
        }
        // A segment's length counts its own two bytes but not the marker, so adding 2 lands on the
        // next marker.
        i += 2 + size_t(jpgBytes[i + 2] << 8 | jpgBytes[i + 3]);
    }
    // Offsets 8 and 10 hold the last column and row, not the size. With an origin of 0 this claims
    // 30001 x 30001: each side is within 32760, but the pixel count is far too large.
    Bytes pcxBytes = Le16(Le16(testutil::ReadFile(pcx), 8, 30000), 10, 30000);
    mftest::Emf e;
    e.Rec(39, {1, 0, 0x00FF00, 0}).Rec(37, {1}).Rec(43, {0, 0, 40, 30});
    mftest::Wmf w;
    w.Rec(0x02FC, {0, 0x00FF, 0, 0}).Rec(0x012D, {0}).Rec(0x041B, {480, 480, 0, 0});

    struct Hostile {
        const char* name;
        Bytes bytes;
        const char* box;
    };
    // The cases separate the two limits: wide.tga has few pixels but a side of 32761, while the
    // WMF's 32000 units at 96 per inch make sides of 32000 pixels that pass singly and fail by
    // their product.
    const Hostile cases[] = {
        {"huge.tga", Le16(Le16(testutil::ReadFile(tga), 12, 65535), 14, 65535), "Incoming image exceeds max size allowed."},
        {"wide.tga", Le16(Le16(testutil::ReadFile(tga), 12, 32761), 14, 1), "Incoming image exceeds max size allowed."},
        {"huge.pcx", pcxBytes, "Incoming image exceeds max size allowed."},
        {"huge.gif", Le16(Le16(testutil::ReadFile(gif), 6, 60000), 8, 60000), "Incoming image exceeds max size allowed."},
        {"huge.jpg", jpgBytes, "Incoming image exceeds max size allowed."},
        {"huge.tif", tiffBytes, "Incoming image exceeds max size allowed."},
        {"huge.emf", e.Finish(100000, 100000), "Incoming image exceeds max size allowed."},
        {"huge.wmf", w.Finish(true, 0, 0, 32000, 32000, 96), "Incoming image exceeds max size allowed."},
    };
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = Write(c.name, c.bytes);
        EXPECT_FALSE(d->LoadOpenFile(path, 1, false));
        // Stops here when there is no box, since the next check reads the first element.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 7);
        // Refusing a file must also leave it untouched on disk.
        EXPECT_EQ(testutil::ReadFile(path), c.bytes);
    }
    // An icon entry claiming a PNG of 100000 x 100000 is no usable entry.
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
    // Zero bytes after the header make the entry long enough that its size does not give it away;
    // the claimed dimensions are what should rule it out.
    png.resize(200, 0);
    testutil::DirSpec entry;
    entry.data = png;
    // A directory entry has one byte per side, and 0 stands for 256, the usual value for large PNG
    // entries. The real claim of 0x000186A0 = 100000 sits in the PNG header.
    entry.w = entry.h = 0;
    entry.bitCount = 32;
    boxes.clear();
    const std::string ico = Write("huge.ico", testutil::IconFile({entry}));
    EXPECT_FALSE(d->LoadOpenFile(ico, 1));
    EXPECT_EQ(boxes, std::vector<std::string>{ico + "\r\n\r\nInvalid icon file\r\n\r\n"});
}

TEST_F(LoaderTest, TheLimitsThemselves) {
    struct Edge {
        int w, h;
        bool loads;
    };
    // 5,000 x 5,001 is refused on its header; a loaded 25,000,000 pixels would make the test slow.
    const Edge edges[] = {{5000, 5001, false}, {32760, 2, true}, {32761, 2, false}, {2, 32761, false}};
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    // Follows the width that should be on the canvas: 7 at first, 32760 after the one edge that
    // loads, and unchanged through the refusals that come after it.
    int shown = 7;
    for (const Edge& e : edges) {
        SCOPED_TRACE(std::to_string(e.w) + " x " + std::to_string(e.h));
        const std::string p = Path("edge.png");
        std::vector<Bytes> rows(size_t(e.h), Bytes(size_t(e.w), 200));
        // The files are complete and valid at their full size, so a refusal can only be due to the
        // limits: 5000 x 5001 is 25,005,000 pixels, and 32761 exceeds the longest side by one.
        ASSERT_TRUE(WritePng(p, e.w, e.h, PNG_COLOR_TYPE_GRAY, 8, rows));
        boxes.clear();
        EXPECT_EQ(d->LoadOpenFile(p, 1), e.loads);
        if (e.loads) shown = e.w;
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), shown);
        if (!e.loads) {
            EXPECT_EQ(boxes, std::vector<std::string>{"Incoming image exceeds max size allowed."});
        }
    }
}

// ---- Damaged files and the document left as it was ----

TEST_F(LoaderTest, DamagedFilesLeaveTheDocumentAsItWas) {
    // Starts from a real picture with a path, an extra undo step and the changed flag set, so that
    // a failed load which resets any of these to its starting value is noticed.
    frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, Picture("keep.png", 11, 9, 0x336699));
    ASSERT_NE(d, nullptr);
    d->prepareRedo();  // a second undo step
    d->MarkDirty(-1);
    const std::string caption = d->Caption();
    const DocumentRecord record = d->DocRecord;
    const int16_t undoTop = d->UndoTop;
    const std::string fail = "\r\n\r\nFailed to load this file.\r\n";
    const std::string tiffFail =
        "\r\n\r\nFailed to load this file.\r\n(Invalid TIFF file or obsolete JPEG/ZIP compression used - \r\nyou may try "
        "to run Convert TIFF To LZW Compression in\r\nfree supplement Fenwyn)\r\n";
    // 300 bytes are more than the 101 the GIF reader asks for, so that file is turned down for its
    // content and not for its length.
    const Bytes junk(300, 0x5A);
    struct Damaged {
        const char* name;
        std::string box;  // after PATH
    };
    const Damaged cases[] = {
        {"j.jpg", fail}, {"g.gif", fail}, {"p.png", fail}, {"t.tga", fail}, {"x.pcx", fail},
        {"t.tiff", tiffFail}, {"w.wmf", fail}, {"e.emf", fail}, {"bm.bmp", ""},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = Write(c.name, junk);
        EXPECT_FALSE(d->LoadOpenFile(path, 1));
        ASSERT_EQ(boxes.size(), 1u);
        // The empty text marks the BMP case, whose message is a different one and does not begin
        // with the path.
        EXPECT_EQ(boxes[0], c.box.empty() ? std::string("Failed to retrieve incoming image") : path + c.box);
        EXPECT_EQ(d->Caption(), caption);
        EXPECT_EQ(d->DocRecord.FilePath, record.FilePath);
        EXPECT_EQ(d->DocRecord.CurBPP, record.CurBPP);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        EXPECT_EQ(d->UndoTop, undoTop);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 11);
        EXPECT_EQ(Px(*d, 3, 3), 0x336699u);
        // Zoom and mouse pointer are checked too, since a load that gives up halfway must not
        // leave a changed scale or a busy pointer behind.
        EXPECT_EQ(d->Viewport.Magnify(), 1);
        EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
        // Quiet: the same refusal, no box.
        boxes.clear();
        EXPECT_FALSE(d->LoadOpenFile(path, 2));
        EXPECT_TRUE(boxes.empty());
    }
    // A truncated PNG: the header is fine, the data stops.
    Bytes png = testutil::ReadFile(Picture("whole.png", 40, 30, 0x123456));
    png.resize(png.size() / 2);
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(Write("cut.png", png), 1));
    EXPECT_EQ(boxes, std::vector<std::string>{Path("cut.png") + fail});
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 11);
}

TEST_F(LoaderTest, PathsAndExtensions) {
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    const std::string jpg = Magick("pic.jpg", {"-size", "4x4", "xc:white"});
    struct Named {
        std::string path;
        std::string box;  // "" = none
        bool loads;
    };
    // All three names hold the same good JPEG, so any difference in the result comes from the name
    // alone.
    std::filesystem::copy_file(jpg, Path("photo.gz"));
    std::filesystem::copy_file(jpg, Path("UP.JPG"));
    std::filesystem::copy_file(jpg, Path("odd.apn"));
    const Named cases[] = {
        {Path("missing.png"), Path("missing.png") + "\r\nFile not found", false},
        {Path("photo.gz"), Path("photo.gz") + "\r\nFile does not have file extension/file format unknown.", false},
        {Path("UP.JPG"), "", true},
        // A piece of a pattern passes and goes to the picture loader, which reads the content.
        {Path("odd.apn"), "", true},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        EXPECT_EQ(d->LoadOpenFile(c.path, 1), c.loads);
        if (c.box.empty())
            EXPECT_TRUE(boxes.empty());
        else
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
    // The odd name was the last to load, and its extension is recorded in capitals as it stands,
    // not replaced by that of the real format.
    EXPECT_EQ(d->DocRecord.FileExt, "APN");
}

// ---- Without the imaging library ----

TEST_F(LoaderTest, PNGWithoutTheImagingLibraryAndTIFFRefused) {
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    const std::string rgba = Path("rgba.png"), trns = Path("trns.png"), rgb = Path("rgb.png");
    ASSERT_TRUE(WritePng(rgba, 2, 1, PNG_COLOR_TYPE_RGBA, 8, {Bytes{255, 0, 0, 255, 0, 0, 255, 10}}));
    png_color_16 key{};
    key.blue = 255;
    ASSERT_TRUE(WritePng(trns, 2, 1, PNG_COLOR_TYPE_RGB, 8, {Bytes{255, 0, 0, 0, 0, 255}}, {}, {}, &key));
    ASSERT_TRUE(WritePng(rgb, 20, 16, PNG_COLOR_TYPE_RGB, 8, RgbRamp(20, 16)));
    const std::string tif = Path("t.tif");
    ASSERT_TRUE(WriteTiff(tif, 4, 4, {0xFF0000}));
    // Switched off after the test files exist; from here on the loader has to take its path
    // without the library, until TearDown sets the flag back.
    basOrvikMain::GDIplusAvailable = 0;

    ASSERT_TRUE(d->LoadOpenFile(rgba, 1));
    EXPECT_EQ(d->LoadedBPP, 32);
    EXPECT_EQ(Px(*d, 0, 0), 0xFF0000u);
    // Blue at alpha 10 over white gives about 0xF5F5FF, which is 10 away from white in two
    // channels and so inside the tolerance of 12.
    EXPECT_TRUE(Near(Px(*d, 1, 0), 0xFFFFFF, 12));  // blended over white
    EXPECT_TRUE(Opaque(*d));
    ASSERT_TRUE(d->LoadOpenFile(trns, 1));
    EXPECT_EQ(Px(*d, 1, 0), 0x0000FFu);
    ASSERT_TRUE(d->LoadOpenFile(rgb, 1));
    EXPECT_EQ(d->LoadedBPP, 24);
    EXPECT_EQ(Px(*d, 2, 3), 0x101805u);

    // The codec's own message for a damaged file.
    std::vector<std::string> codecBoxes;
    // Catches the codec's messages apart from those of the document, so the checks below can tell
    // which of the two has spoken.
    clsPNG::MessageSink = [&](const std::string& t, const std::string&, int32_t) { codecBoxes.push_back(t); };
    // Its chunks are whole (the pre-scan passes), its image data is not.
    Bytes cut = testutil::ReadFile(rgb);
    // The search starts after the 8-byte signature and looks for the chunk's type name, which
    // directly precedes its data.
    for (size_t i = 8; i + 30 < cut.size(); ++i)
        if (std::memcmp(&cut[i], "IDAT", 4) == 0) {
            // Offset 8 from the type name is 4 bytes into the data, so the chunk length, the name
            // and the two-byte zlib header stay whole and the damage lies in the compressed stream
            // itself.
            for (size_t k = 8; k < 24; ++k) cut[i + k] ^= 0x5A;
            break;
        }
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(Write("cut.png", cut), 1));
    // The codec has already told the user, so the loader must add no box of its own; one failure
    // gives one message.
    EXPECT_EQ(codecBoxes.size(), 1u);
    EXPECT_TRUE(boxes.empty());
    codecBoxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(Path("cut.png"), 2));
    EXPECT_TRUE(codecBoxes.empty());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 20);

    basOrvikMain::ZlibUsable = 0;
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(rgb, 1));
    EXPECT_EQ(boxes, std::vector<std::string>{"zLIB.dll missing in program folder or incorrect version.\r\nCannot load PNG.\r\n"});
    // Put back before the TIFF checks, so that the missing imaging library is the one cause left
    // for their refusal.
    basOrvikMain::ZlibUsable = -1;

    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(tif, 1));
    EXPECT_EQ(boxes.size(), 1u);  // the explanation of the missing library
    EXPECT_FALSE(HasBox(boxes, "Failed to load"));
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(tif, 2));
    EXPECT_TRUE(boxes.empty());
}

// ---- Re-entry ----

TEST_F(LoaderTest, ALoadArrivingDuringALoadDoesNotRunInsideIt) {
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    const std::string first = Picture("first.png", 13, 11, 0x102030);
    const std::string second = Picture("second.png", 21, 17, 0x405060);
    // The multi-icon picker is a modal loop inside the loader; a load started from there must not
    // run inside it, and commands see the document busy.
    testutil::BitmapSpec s;
    // Two images are needed: with a single one the picker would not come up, as the cursor case
    // above shows, and the hook would never run.
    s.bpp = 4;
    s.palette = {0, 0xFF};
    testutil::BitmapSpec s2 = s;
    s2.w = s2.h = 32;
    const std::string ico = Write("two.ico", testutil::IconFile({testutil::BitmapEntry(s), testutil::BitmapEntry(s2)}));
    ASSERT_TRUE(d->LoadOpenFile(first, 1));
    // Starts as true, and busy as 0, so the checks after the load fail if the hook was not called
    // at all.
    bool nested = true;
    int16_t busy = 0;
    forms::SetModalFormHook([&](forms::Form&) {
        // Read from inside the dialog, while the outer load is still in progress; -1 means busy,
        // and it must be 0 again once that load has returned.
        busy = d->CommandBusy;
        nested = d->LoadOpenFile(second, 1);
    });
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(ico, 1));  // picker closed without a choice
    forms::SetModalFormHook(nullptr);
    EXPECT_FALSE(nested);
    EXPECT_EQ(busy, -1);
    EXPECT_TRUE(boxes.empty());
    // Width 13 is the first picture: neither the abandoned icon nor the nested load of the 21-wide
    // second one has reached the canvas.
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 13);
    EXPECT_EQ(d->CommandBusy, 0);
    // Afterwards loads run again.
    ASSERT_TRUE(d->LoadOpenFile(second, 1, true));
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 21);
}

// ---- The canvas helpers ----

TEST_F(LoaderTest, ClearCanvasForNewImageEmptiesTheCanvasAndZoomsBackQuietly) {
    frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, Picture("z.png", 30, 20, 0x808080));
    ASSERT_NE(d, nullptr);
    // Zoom, its text, two status panels and a bold mark all get values that differ from the
    // cleared state, so each reset can be seen.
    frame->SetMagnifyIndex(3);
    frame->zoomScaleText = "4";
    frame->SetStatusText(1, "one");
    frame->SetStatusText(3, "three");
    frame->statusBold[2] = true;
    int quiet = 0, heard = 0;
    // Sorts the zoom events by whether the suppress flag was set at that moment, which is how
    // handlers tell a change made by the program from one made by the user.
    frame->MagnifyChosen.Connect([&] { ++(basOrvikMain::SuppressControlEvents ? quiet : heard); });
    d->ClearCanvasForNewImage();
    EXPECT_FALSE(d->Viewport.DIB.DIBhDIB());
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
    EXPECT_EQ(frame->magnifyIndex, 0);
    EXPECT_EQ(frame->zoomScaleText, "1");
    // Setting the index back raises the event once, and it must arrive with the flag set; the flag
    // itself has to be cleared again afterwards, or later user input would be ignored.
    EXPECT_EQ(quiet, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);
    // Panel 1 keeps its text while panel 3 is emptied, so the status bar is cleared in part and
    // not as a whole.
    EXPECT_EQ(Panel(1), "one");
    EXPECT_EQ(Panel(3), "");
    EXPECT_FALSE(frame->statusBold[2]);
}

}  // namespace

}  // namespace test_document_loader
