// The Open dialog's preview panel: its layout, the information lines per format, thumbnails with
// and without transparency, refusals and the status pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/clsOrvikDialog.h"
#include "tests/app/preview/preview_image.h"
#include "tests/codecs/png_fixture.h"
#include "app/preview/frmOrvikDialogEx.h"
#include "platform/forms/dialogs.h"
#include "app/basOrvikMain.h"
#include "core/basGDIProc.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/gif_imaging_hook.h"
#include "tests/platform/imaging/ani_fixture.h"
#include "tests/platform/imaging/metafile_builders.h"
#include "tests/test_util/icon_files.h"
#include "tests/test_util/caption_fit.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/run_tool.h"
#include <zlib.h>
#include <QWidget>
#include "platform/basic/format.h"
#include "platform/imaging/imaging.h"
#include "platform/win/files.h"

namespace test_preview {

namespace {

namespace fs = std::filesystem;

using previewtest::Px;

// A palette PNG's transparent colour as libpng reads PLTE and tRNS: the first entry of alpha 0,
// as 0x00BBGGRR (-1 when there is none), and whether every entry is the one colour.
struct PaletteTransparency {
    // Packed colours run from 0 to 0xFFFFFF, so -1 cannot be mistaken for one and callers can test
    // for colour >= 0.
    int32_t colour = -1;
    bool uniform = false;
};
// Gives the tests an expected value that does not come from the program's own PrescanPNG: libpng
// reads the same file and the two answers are compared. A file that is unreadable or has no
// palette is reported as a failure here, with its path.
PaletteTransparency ReadPaletteTransparency(const std::string& path) {
    PaletteTransparency r;
    const pngfx::LibPng png = pngfx::ReadWithLibpng(path);
    EXPECT_TRUE(png.ok) << path;
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE) << path;
    // Both lengths bound the loop because tRNS may be shorter than PLTE. Palette entries past its
    // end are opaque, so they cannot be the transparent one.
    for (size_t i = 0; i < png.trnsAlpha.size() && i < png.plte.size(); ++i)
        if (png.trnsAlpha[i] == 0) {
            const png_color& c = png.plte[i];
            // Red goes in the low byte, as in the colours the picture box returns: pure red gives
            // 0x0000FF and pure blue 0xFF0000.
            r.colour = int32_t(c.red) | int32_t(c.green) << 8 | int32_t(c.blue) << 16;
            break;
        }
    // Starts true and is cleared by an entry that differs from the first. An empty table stays
    // uniform, and plte[0] is read inside the loop alone, where at least one entry exists.
    r.uniform = true;
    for (const png_color& c : png.plte)
        if (c.red != png.plte[0].red || c.green != png.plte[0].green || c.blue != png.plte[0].blue) r.uniform = false;
    return r;
}

// One icon image: header, table (indexed), colour rows and mask rows, bottom row first.
struct IconImage {
    // Besides sizing the bitmap, these go into the directory entry of the icon file. From 24 bits
    // per pixel on, color must be set; below that, index and palette must be.
    int w, h, bpp;
    std::function<Px(int, int)> color;        // true colour
    std::function<int(int, int)> index;       // indexed
    std::vector<uint32_t> palette;            // 0x00RRGGBB as stored
    std::function<bool(int, int)> masked;     // transparent
    std::vector<uint8_t> pngData;             // a PNG entry instead
};

// Turns one image description into the bytes stored for it. PNG data is passed through untouched
// and the other fields are then ignored. Otherwise the callbacks are handed to BitmapBlock; they
// hold im by reference, which is fine because they are used up before this function returns.
std::vector<uint8_t> IconImageBytes(const IconImage& im) {
    if (!im.pngData.empty()) return im.pngData;
    testutil::BitmapSpec s;
    s.w = im.w;
    s.h = im.h;
    s.bpp = im.bpp;
    s.palette = im.palette;
    // The depth decides which callback is called. Calling an empty std::function throws, so a 4-
    // or 8-bit image needs index and a 24- or 32-bit one needs color.
    if (im.bpp >= 24)
        s.value = [&im](int x, int y) {
            const Px p = im.color(x, y);
            // Blue is the lowest byte and alpha the highest: Px{0, 0, 255, 128}, half-transparent
            // red, becomes 0x80FF0000.
            return uint32_t(p.b) | uint32_t(p.g) << 8 | uint32_t(p.r) << 16 | uint32_t(p.a) << 24;
        };
    else
        s.value = [&im](int x, int y) { return uint32_t(im.index(x, y)); };
    // An image without a masked function gets a mask of zeros, so it is opaque throughout. The
    // function is tested first because calling an empty one would throw.
    s.mask = [&im](int x, int y) { return im.masked && im.masked(x, y) ? 1 : 0; };
    return testutil::BitmapBlock(s);
}

// Type 1 makes an icon file and 2 a cursor file. The directory keeps the order of images, which
// the tests of icon choice depend on when they place a better image between or after worse ones.
std::vector<uint8_t> IconFileBytes(const std::vector<IconImage>& images, int type = 1) {
    std::vector<testutil::DirSpec> dir;
    for (const IconImage& im : images) {
        testutil::DirSpec d;
        d.data = IconImageBytes(im);
        d.w = im.w;
        d.h = im.h;
        d.bitCount = im.bpp;
        dir.push_back(std::move(d));
    }
    return testutil::IconFile(dir, type);
}

// Every pixel is index 1, the second table entry. rgb is 0x00RRGGBB as stored in the file, so
// 0x0000FF is blue here, while a picture box returns that blue as 0xFF0000.
IconImage Solid4(int size, uint32_t rgb) {
    return IconImage{size, size, 4, nullptr, [](int, int) { return 1; }, {0, rgb}, nullptr, {}};
}
// Index 7 comes after seven black entries, so a reader that took the wrong table entry near the
// start would show black instead of rgb.
IconImage Solid8(int size, uint32_t rgb) {
    return IconImage{size, size, 8, nullptr, [](int, int) { return 7; }, {0, 0, 0, 0, 0, 0, 0, rgb}, nullptr, {}};
}

// ImageMagick, run without a shell; false when it is missing or fails.
bool RunConvert(std::vector<std::string> args) {
    // The argument list starts with the program's name. args is a copy, so the caller's list stays
    // as it was.
    args.insert(args.begin(), "convert");
    return testutil::RunTool(args) == 0;
}

// Each test gets its own folder, the same starting flags and a freshly loaded panel. A test writes
// a picture into the folder, calls Preview and then reads the labels and single pixels of
// picPreview. Tests that unload the panel themselves must load it again before they end, as
// TearDown unloads it.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/orvik_preview_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // These flags are globals that tests change, so each test sets them anew instead of
        // relying on what the one before left. -1 stands for true and 0 for false.
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::GDIplusStartFailed = 0;
        basOrvikMain::ShowPreview = -1;
        basOrvikMain::ShowPreviewTransparency = 0;
        basOrvikDialogExHook::PreviewFile.clear();
        imaging::SetAvailable(true);
        basOrvikMain::BuildFileFilters(0);  // the panel takes its extensions from them at load
        // This is the shared default instance, the same one the Open dialog uses for its panel,
        // not an object owned by the fixture.
        form_ = &forms::Default<frmOrvikDialogEx>();
        form_->Load();
    }
    void TearDown() override {
        forms::Unload(*form_);
        // ImagingStartFailureTurnsFlagsOff switches imaging off for the whole process; this turns
        // it on again for whatever runs next.
        imaging::SetAvailable(true);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(Path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }
    std::string WriteImage(const std::string& name, int w, int h, std::function<Px(int, int)> fn, bool alpha) {
        const imaging::Image img = previewtest::MakeImage(w, h, fn, alpha);
        std::string path = Path(name);
        // The name's extension picks the encoder. Any other extension leaves ok false and fails
        // the test, which is why JpegDepthLine writes a .jpg and renames it.
        std::string ext = win::FileExtension(name);
        bool ok = ext == "bmp" ? imaging::EncodeBMP(path, img)
                : ext == "png" ? imaging::EncodePNG(path, img)
                : ext == "jpg" || ext == "jpeg" ? imaging::EncodeJPEG(path, img, 90)
                               : false;
        EXPECT_TRUE(ok) << name;
        return path;
    }
    // Colour shown at an image point of a thumbnail drawn at its own size.
    int64_t Shown(int imgW, int imgH, int x, int y) const {
        // Thumbnails are centred, so half the spare room is added to the image point. With a box
        // 100 wide and an image 40 wide, image column 5 is box column 30 + 5 = 35. This does not
        // hold for pictures that were scaled down. The result is 0x00BBGGRR.
        int sw = int(form_->picPreview.ScaleWidth()), sh = int(form_->picPreview.ScaleHeight());
        return form_->picPreview.Point((sw - imgW) / 2 + x, (sh - imgH) / 2 + y);
    }
    bool Preview(const std::string& path) {
        // Goes through the panel's states in order: the scanning picture, the load, and on failure
        // the no-preview picture. After a refusal picPreview is therefore not empty, though the
        // labels are. Tests that want the bare result call LoadPreview instead.
        form_->showScanning();
        bool ok = form_->LoadPreview(path);
        if (!ok) form_->showNoPreview();
        return ok;
    }
    void SetTransparency(bool on) {
        // Sets the check box instead of the global flag, so the box's own handler runs. With a
        // thumbnail present it changes ShowPreviewTransparency and previews PreviewFile again, so
        // PreviewFile has to be set beforehand for a redraw.
        form_->ckbShowTransparency.SetValue(on ? forms::vbChecked : forms::vbUnchecked);
    }
    std::string dir_;
    frmOrvikDialogEx* form_ = nullptr;
};

// Over 40 x 30, blue reaches 39 * 6 = 234 and green 29 * 8 = 232, so no byte wraps and each pixel
// has its own colour. Red stays at 100, which also keeps every pixel different from the white
// background.
Px Gradient(int x, int y) { return Px{uint8_t(x * 6), uint8_t(y * 8), 100, 255}; }

// Checks the panel as Load leaves it, before any preview. The first chessboard colour, 0xD1D1FF,
// is a pink: red 0xFF in the low byte, green and blue 0xD1.
TEST_F(PreviewTest, LayoutAtLoad) {
    EXPECT_EQ(form_->Width(), 2910);
    EXPECT_EQ(form_->Height(), 6765);
    EXPECT_EQ(form_->lblFileSize.Top(), 3025);
    EXPECT_EQ(form_->lblFileDate.Top(), 3320);
    EXPECT_EQ(form_->lblPicSize.Top(), 3625);
    EXPECT_EQ(form_->lblPicColorDepth.Top(), 3900);
    EXPECT_EQ(form_->lblRemarks.Top(), 4175);
    EXPECT_EQ(form_->ckbShowTransparency.Caption(), "Show transparency  if any");
    EXPECT_EQ(form_->ckbShowPreview.Caption(), "Show preview");
    EXPECT_EQ(form_->ckbShowPreview.Value(), forms::vbChecked);
    EXPECT_EQ(form_->ckbShowTransparency.Value(), forms::vbUnchecked);
    EXPECT_EQ(form_->picBgdPattern[0].ToolTipText(), "Chessboard color  (click to change)");
    EXPECT_EQ(form_->ChessboardColorValue(), 0xD1D1FF);
    EXPECT_EQ(form_->lblRemarks.Alignment.Get(), 1);
    // The check boxes are in the user interface font, as the file dialog around them.
    for (forms::CheckBox* c : {&form_->ckbShowPreview, &form_->ckbShowTransparency}) {
        EXPECT_EQ(c->FontName.Get(), "MS Sans Serif");
        EXPECT_EQ(c->FontSize.Get(), 8.25);
        EXPECT_FALSE(c->FontBold.Get());
    }
}

// One JPEG is tried under several names, so a different result can come from the name alone. The
// extension is compared as a whole and without regard to case: .jpegs is refused although it
// begins with .jpeg, and .JPG is accepted.
TEST_F(PreviewTest, NameTest) {
    std::string jpg = WriteImage("a.jpg", 40, 30, Gradient, false);
    struct Case { std::string name; bool ok; };
    std::vector<Case> cases = {{"a.jpg", true}, {"b.jpeg", true}, {"c.jpegs", false}, {"noext", false},
                               {"d.JPG", true}, {"e.xyz", false}};
    for (auto& c : cases) {
        std::string p = Path(c.name);
        // The first case is the source file itself, and copying a file onto itself would throw.
        if (c.name != "a.jpg") fs::copy_file(jpg, p);
        EXPECT_EQ(form_->LoadPreview(p), c.ok) << c.name;
    }
}

TEST_F(PreviewTest, BmpInformationLines) {
    std::string p = WriteImage("g.bmp", 40, 30, Gradient, false);
    // Padded so that the size shows its separators.
    fs::resize_file(p, 1234567);
    // The time is set after the resize, which would otherwise overwrite it. Day 7 and month 3
    // differ, so the order of the date line can be told apart, and the single digits show that it
    // is padded with zeros.
    win::FileTime t{2024, 3, 7, 16, 5, 9};
    ASSERT_TRUE(win::SetFileLastWriteTime(p, t));
    ASSERT_TRUE(Preview(p));
    // Compared with the formatter and then with the literal text, so a mistake in the formatter
    // itself would also be caught.
    EXPECT_EQ(form_->lblFileSize.Caption(), basic::Format(1234567, "###,###,###") + "  Bytes");
    EXPECT_EQ(form_->lblFileSize.Caption(), "1,234,567  Bytes");
    std::string order = basOrvikMain::GetShortDateOrder();
    EXPECT_EQ(form_->lblFileDate.Caption(), order == "mm/dd/yy" ? "03/07/2024  16:05:09" : "07/03/2024  16:05:09");
    EXPECT_EQ(form_->lblPicSize.Caption(), "40 x 30  Pixels");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 24 BPP");
    EXPECT_EQ(form_->lblRemarks.Caption(), "");
    // Pixel (5, 5) of the gradient has blue 5 * 6 = 30, green 5 * 8 = 40 and red 100.
    EXPECT_EQ(Shown(40, 30, 5, 5), int64_t(100 | (40 << 8) | (30 << 16)));
}

TEST_F(PreviewTest, SmallFileSizeWithoutSeparator) {
    std::string p = WriteImage("s.bmp", 8, 8, Gradient, false);
    int64_t len = win::FileLength(p);
    // Guards the premise: eight rows of 24 bytes are 192 bytes of pixels, so the file stays under
    // a thousand bytes and its size needs no separator.
    ASSERT_LT(len, 1000);
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblFileSize.Caption(), std::to_string(len) + "  Bytes");
}

TEST_F(PreviewTest, JpegDepthLine) {
    std::string q = WriteImage("j.jpg", 40, 30, Gradient, false);
    // WriteImage has no encoder for .jpe, so the file is written as .jpg and renamed. The bytes
    // stay the same and the panel must accept the third spelling.
    fs::rename(q, Path("k.jpe"));
    ASSERT_TRUE(Preview(Path("k.jpe")));
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "24 BPP");
    EXPECT_EQ(form_->lblRemarks.Caption(), "");
}

// The clear half is stored as black, so drawing it without regard to alpha would show 0 instead of
// the background. The opaque half is blue, which the picture box returns as 0xFF0000.
Px HalfTransparent(int x, int) { return x < 20 ? Px{0, 0, 0, 0} : Px{255, 0, 0, 255}; }

// Collects the distinct colours in columns x0 to x1 - 1 and rows y0 to y1 - 1. Comparing the whole
// set proves that no other colour occurs there, but says nothing about where each one lies.
std::set<int64_t> ColoursIn(const std::function<int64_t(int, int)>& at, int x0, int x1, int y0, int y1) {
    std::set<int64_t> s;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) s.insert(at(x, y));
    return s;
}

TEST_F(PreviewTest, PngAlphaOverWhiteOrChessboard) {
    std::string p = WriteImage("a.png", 40, 40, HalfTransparent, true);
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 32 BPP");
    auto at = [this](int x, int y) { return Shown(40, 40, x, y); };
    EXPECT_EQ(ColoursIn(at, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF}));
    EXPECT_EQ(ColoursIn(at, 20, 40, 0, 40), (std::set<int64_t>{0xFF0000}));

    // Ticking the box previews this path again, not the one last passed to LoadPreview, so it is
    // set first.
    basOrvikDialogExHook::PreviewFile = p;
    SetTransparency(true);  // previews again
    EXPECT_EQ(basOrvikMain::ShowPreviewTransparency, -1);
    EXPECT_EQ(ColoursIn(at, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
    EXPECT_EQ(ColoursIn(at, 20, 40, 0, 40), (std::set<int64_t>{0xFF0000}));

    // The swatches in turn: cyan, grey, then pink again.
    form_->picBgdPattern[0].Click.Raise();
    EXPECT_EQ(form_->ChessboardColorValue(), 0xEEEE99);
    EXPECT_EQ(ColoursIn(at, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF, 0xEEEE99}));
    form_->picBgdPattern[0].Click.Raise();
    EXPECT_EQ(form_->ChessboardColorValue(), 0xD1D1D1);
    form_->picBgdPattern[0].Click.Raise();
    EXPECT_EQ(form_->ChessboardColorValue(), 0xD1D1FF);
    EXPECT_EQ(form_->ChessboardIndexValue(), 0);
    EXPECT_EQ(ColoursIn(at, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
}

TEST_F(PreviewTest, SwatchWithoutTransparencyDoesNotRedraw) {
    std::string p = WriteImage("a.png", 40, 40, HalfTransparent, true);
    ASSERT_TRUE(Preview(p));
    basOrvikDialogExHook::PreviewFile = p;
    // A new preview would write the file size over this text. Finding it unchanged after the click
    // proves that the colour moved on without the file being read again.
    form_->lblFileSize.SetCaption("marker");
    form_->picBgdPattern[0].Click.Raise();
    EXPECT_EQ(form_->ChessboardColorValue(), 0xEEEE99);
    EXPECT_EQ(form_->lblFileSize.Caption(), "marker");
}

TEST_F(PreviewTest, TransparencyToggleWithoutThumbnail) {
    // Without a thumbnail the box must do nothing, even with a valid PreviewFile: the global flag
    // stays 0, no label is filled and no picture appears.
    form_->clearThumbnail();
    basOrvikDialogExHook::PreviewFile = WriteImage("a.png", 40, 40, HalfTransparent, true);
    SetTransparency(true);
    EXPECT_EQ(basOrvikMain::ShowPreviewTransparency, 0);
    EXPECT_EQ(form_->lblFileSize.Caption(), "");
    EXPECT_TRUE(form_->picPreview.Picture().IsEmpty());
}

TEST_F(PreviewTest, ShowPreviewBox) {
    std::string p = WriteImage("g.bmp", 40, 30, Gradient, false);
    basOrvikDialogExHook::PreviewFile = p;
    // Unticking empties the picture at once, and ticking previews PreviewFile again without a new
    // selection.
    form_->ckbShowPreview.SetValue(forms::vbUnchecked);
    EXPECT_EQ(basOrvikMain::ShowPreview, 0);
    EXPECT_TRUE(form_->picPreview.Picture().IsEmpty());
    form_->ckbShowPreview.SetValue(forms::vbChecked);
    EXPECT_EQ(basOrvikMain::ShowPreview, -1);
    EXPECT_EQ(form_->lblPicSize.Caption(), "40 x 30  Pixels");
    // A path that is gone clears the thumbnail.
    fs::remove(p);
    // The box is already ticked, and its handler needs a change of value to run. It is therefore
    // unticked and ticked again to make the panel look for the removed file.
    form_->ckbShowPreview.SetValue(forms::vbUnchecked);
    form_->ckbShowPreview.SetValue(forms::vbChecked);
    EXPECT_TRUE(form_->picPreview.Picture().IsEmpty());
    EXPECT_EQ(form_->lblPicSize.Caption(), "");
}

// A good picture is previewed before each bad one, so the empty size label proves that the refusal
// cleared old information. The picture is not empty because Preview then draws the no-preview
// picture.
TEST_F(PreviewTest, FailuresShowNoPreview) {
    std::string good = WriteImage("g.bmp", 40, 30, Gradient, false);
    std::vector<uint8_t> bytes;
    {
        std::ifstream f(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Half the file still holds the complete headers but lacks many pixel rows, so this refusal
    // has to come from the missing data and not from a bad header.
    bytes.resize(bytes.size() / 2);
    std::string cut = Write("cut.bmp", bytes);
    std::vector<std::string> bad = {Path("missing.png"), Path("missing.bmp"), cut, Write("junk.png", {1, 2, 3}),
                                    Write("x.gif", {'G', 'I', 'F', '8', '9', 'a'}), Write("x.tga", {0, 0, 2}),
                                    Write("x.pcx", {10, 5, 1}), Write("x.ani", {'R', 'I', 'F', 'F'})};
    for (auto& p : bad) {
        ASSERT_TRUE(Preview(good));
        EXPECT_FALSE(Preview(p)) << p;
        EXPECT_EQ(form_->lblFileSize.Caption(), "") << p;
        EXPECT_FALSE(form_->picPreview.Picture().IsEmpty()) << p;
    }
}

TEST_F(PreviewTest, TiffWithoutImagingLibraryIsRefused) {
    std::string p = Path("t.tif");
    imaging::Image img;
    img.width = img.height = 10;
    // 10 x 10 pixels of four bytes make 400 bytes, all of value 200.
    img.bgra.assign(400, 200);
    ASSERT_TRUE(imaging::EncodeTIFF(p, img, 24));
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-page TIFF:  No");
    // Turns off the flag after the same file has been shown, so the refusal comes from the flag
    // alone. PNG has a codec of the program's own to fall back on; TIFF does not.
    basOrvikMain::GDIplusAvailable = 0;
    EXPECT_FALSE(Preview(p));
}

// A grey 1-bit PNG of any size, written chunk by chunk.
std::vector<uint8_t> GreyPng(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // Writes length, type, data and checksum. The length counts the data alone, while the checksum
    // covers the type as well, which is why both are joined in body first. Numbers go out with the
    // highest byte first.
    auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        uint32_t n = uint32_t(data.size()), crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(n >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(crc >> (8 * i)));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(v >> (8 * i)));
    // Bit depth 1, then zeros for grey, the standard compression and filters, and no interlacing.
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
    chunk("IHDR", ihdr);
    // A row is one filter byte and w bits rounded up to whole bytes: 40000 pixels take 1 + 5000 =
    // 5001 bytes. Everything is filled with white first, then each row's leading byte is set to 0,
    // as 0xFF is not a filter type.
    std::vector<uint8_t> raw(size_t(h) * (1 + (w + 7) / 8), 0xFF);
    for (uint32_t y = 0; y < h; ++y) raw[size_t(y) * (1 + (w + 7) / 8)] = 0;
    // compressBound gives the largest size the result can have. compress then puts the real size
    // into len, and the buffer is cut to it so that no stray bytes end up in IDAT.
    uLongf len = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), uLong(raw.size()));
    z.resize(len);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// Both files are well formed and differ in width alone, so the refusal is about the size. 32760
// itself is still accepted. One bit per pixel and ten rows keep these very wide pictures small.
TEST_F(PreviewTest, SideAbove32760Refused) {
    std::string wide = Write("wide.png", GreyPng(40000, 10));
    EXPECT_FALSE(Preview(wide));
    std::string ok = Write("ok.png", GreyPng(32760, 10));
    EXPECT_TRUE(Preview(ok));
    EXPECT_EQ(form_->lblPicSize.Caption(), "32760 x 10  Pixels");
}

TEST_F(PreviewTest, IconWrittenByImageMagick) {
    std::string p = Path("im.ico");
    if (!RunConvert({"-size", "48x48", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 15,47", "-define",
                     "icon:auto-resize=48,32,16", p}))
        GTEST_SKIP() << "no ImageMagick";
    // The file holds images of 48, 32 and 16 pixels, and the 32-pixel one is expected. The red
    // third covers roughly its first ten columns, so x = 3 is red, and x = 28 is transparent and
    // shows white.
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicSize.Caption(), "32 x 32  Pixels");
    EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-icon file:  Yes");
    EXPECT_EQ(Shown(32, 32, 3, 16), 0x0000FF);
    EXPECT_EQ(Shown(32, 32, 28, 16), 0xFFFFFF);
    std::string j = Path("im.jpg");
    ASSERT_TRUE(RunConvert({"-size", "40x30", "gradient:red-blue", j}));
    ASSERT_TRUE(Preview(j));
    EXPECT_EQ(form_->lblPicSize.Caption(), "40 x 30  Pixels");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "24 BPP");
}

TEST_F(PreviewTest, PalettePngTransparentColour) {
    std::string p = Path("pal.png");
    if (!RunConvert({"-size", "20x20", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 9,19", "-transparent", "red",
                     "PNG8:" + p}))
        GTEST_SKIP() << "no ImageMagick";
    // The palette is ImageMagick's choice and can differ between installations, so the expected
    // colour is read from the file instead of being written down here.
    const PaletteTransparency want = ReadPaletteTransparency(p);
    ASSERT_GE(want.colour, 0);
    const int32_t t = want.colour;
    ASSERT_TRUE(basGDIProc::PrescanPNG(p));
    EXPECT_EQ(basGDIProc::PNGTransparentColor, t);
    EXPECT_EQ(basGDIProc::PNGUniformPalette, want.uniform);
    ASSERT_TRUE(Preview(p));
    // Unchecked: the transparent pixels show in the transparent colour itself.
    EXPECT_EQ(Shown(20, 20, 3, 3), (want.uniform || t == 0xFFFFFF) ? 0xFFFFFF : t);
    EXPECT_EQ(Shown(20, 20, 15, 3), 0xFF0000);
    basOrvikDialogExHook::PreviewFile = p;
    // With the box ticked the transparent half gives way to the chessboard, while the opaque blue
    // half must not change.
    SetTransparency(true);
    auto at = [this](int x, int y) { return Shown(20, 20, x, y); };
    EXPECT_EQ(ColoursIn(at, 0, 10, 0, 20), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
    EXPECT_EQ(Shown(20, 20, 15, 3), 0xFF0000);
}

// Without the imaging library the program's own PNG codec draws the same thumbnails, and the
// depth line comes from the codec's own count.
TEST_F(PreviewTest, PngThroughTheCodecWithoutImagingLibrary) {
    // This turns off the program's flag and not imaging itself, so WriteImage below can still
    // write the test picture.
    basOrvikMain::GDIplusAvailable = 0;
    std::string a = WriteImage("a.png", 40, 40, HalfTransparent, true);
    auto at40 = [this](int x, int y) { return Shown(40, 40, x, y); };
    ASSERT_TRUE(Preview(a));
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 32 BPP");
    EXPECT_EQ(ColoursIn(at40, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF}));
    EXPECT_EQ(ColoursIn(at40, 20, 40, 0, 40), (std::set<int64_t>{0xFF0000}));
    basOrvikDialogExHook::PreviewFile = a;
    SetTransparency(true);
    EXPECT_EQ(ColoursIn(at40, 0, 20, 0, 40), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
    EXPECT_EQ(ColoursIn(at40, 20, 40, 0, 40), (std::set<int64_t>{0xFF0000}));
    // The palette picture below is checked against its plain background, so the chessboard is
    // switched off first.
    SetTransparency(false);

    std::string pal = Path("pal.png");
    if (!RunConvert({"-size", "20x20", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 9,19", "-transparent", "red",
                     "PNG8:" + pal}))
        GTEST_SKIP() << "no ImageMagick";
    const int32_t t = ReadPaletteTransparency(pal).colour;
    ASSERT_GE(t, 0);
    ASSERT_TRUE(Preview(pal));
    EXPECT_EQ(Shown(20, 20, 3, 3), t);  // over the transparent colour itself
    EXPECT_EQ(Shown(20, 20, 15, 3), 0xFF0000);

    basOrvikMain::ZlibUsable = 0;  // neither the imaging library nor zlib: no preview
    EXPECT_FALSE(Preview(pal));
    // SetUp does not reset this flag, so the test does. EXPECT_FALSE carries on after a failure,
    // so this line is reached either way.
    basOrvikMain::ZlibUsable = -1;
}

TEST_F(PreviewTest, LargeImageKeepsAspect) {
    std::string p = WriteImage("w.bmp", 400, 100, Gradient, false);
    ASSERT_TRUE(Preview(p));
    int sw = int(form_->picPreview.ScaleWidth()), sh = int(form_->picPreview.ScaleHeight());
    // The box starts inside out, so the first pixel that is not white sets all four edges. The
    // gradient's constant red of 100 keeps the picture distinguishable from the background.
    int minX = sw, maxX = -1, minY = sh, maxY = -1;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            if (form_->picPreview.Point(x, y) != 0xFFFFFF) {
                minX = std::min(minX, x); maxX = std::max(maxX, x);
                minY = std::min(minY, y); maxY = std::max(maxY, y);
            }
    int w = maxX - minX + 1, h = maxY - minY + 1;
    // At 400 x 100 the width is the tighter limit, so the thumbnail must fill the box from side to
    // side. Its height follows from the ratio 4 : 1 and is centred; the tolerances allow for
    // rounding to whole pixels.
    EXPECT_EQ(w, sw);
    EXPECT_NEAR(double(w) / h, 4.0, 0.1);
    EXPECT_NEAR(minY, (sh - h) / 2, 1);
}

TEST_F(PreviewTest, ImagingStartFailureTurnsFlagsOff) {
    // The panel finds out at Load whether imaging can start, so the one loaded by SetUp is
    // unloaded and loaded again with imaging off. The two flags then tell apart being unavailable
    // and having failed to start.
    forms::Unload(*form_);
    imaging::SetAvailable(false);
    form_ = &forms::Default<frmOrvikDialogEx>();
    form_->Load();
    EXPECT_EQ(basOrvikMain::GDIplusAvailable, 0);
    EXPECT_EQ(basOrvikMain::GDIplusStartFailed, -1);
    std::string p = WriteImage("a.png", 40, 40, HalfTransparent, true);
    EXPECT_TRUE(Preview(p));  // PNG falls back on the program's own codec
    std::string b = WriteImage("g.bmp", 40, 30, Gradient, false);
    EXPECT_TRUE(Preview(b));
}

TEST_F(PreviewTest, StatusPictures) {
    form_->showScanning();
    int sw = int(form_->picPreview.ScaleWidth()), sh = int(form_->picPreview.ScaleHeight());
    // Counts the pixels for which pred holds. The predicate gets the position as well as the
    // colour, so the same helper can check where something is drawn. A bool adds 1 or 0.
    auto count = [&](auto pred) {
        int n = 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) n += pred(form_->picPreview.Point(x, y), x, y);
        return n;
    };
    // The exact shapes depend on the font, so a minimum number of black pixels is asked for
    // instead of a fixed picture.
    EXPECT_GT(count([](int64_t c, int, int) { return c == 0; }), 10);
    // Drawn in the middle.
    EXPECT_EQ(count([&](int64_t c, int x, int y) { return c != 0xFFFFFF && (y < (sh - 25) / 2 || x < (sw - 102) / 2); }), 0);
    form_->showNoPreview();
    // Looks for strong red: a high red byte and a low green one. This tells the refusal picture
    // from the scanning picture without comparing shapes.
    EXPECT_GT(count([](int64_t c, int, int) { return (c & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) < 0x40; }), 10);
    form_->clearThumbnail();
    EXPECT_EQ(count([](int64_t c, int, int) { return c != 0xFFFFFF; }), 0);
}

// ---- icons ----

IconImage TrueColor(int size, int bpp, std::function<Px(int, int)> fn, std::function<bool(int, int)> masked) {
    // index and palette stay empty, so bpp must be 24 or more; IconImageBytes would otherwise call
    // the missing index function.
    return IconImage{size, size, bpp, std::move(fn), nullptr, {}, std::move(masked), {}};
}

TEST_F(PreviewTest, IconChoiceByClassAndDepth) {
    struct Case { const char* name; std::vector<IconImage> images; int size; uint32_t shownRGB; };
    // Only the signature is real and the rest is zeros, so the entry is recognisable as PNG but
    // cannot be decoded. Choosing it would make the preview fail instead of going unnoticed.
    std::vector<uint8_t> png(60, 0);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::copy(sig, sig + 8, png.begin());
    IconImage pngEntry{0, 0, 32, nullptr, nullptr, {}, nullptr, png};
    // Each image has its own colour, so the colour shown tells which one was chosen. 32 pixels win
    // over 48, 24 and 16; 8 bits win over 4 of the same size, whatever the order; a PNG entry is
    // passed over for a bitmap; and 16 pixels win over 64.
    std::vector<Case> cases = {
        {"classes.ico", {Solid4(16, 0x0000FF), Solid8(48, 0x00FF00), Solid4(32, 0xFF0000), Solid8(24, 0x00FFFF)}, 32, 0xFF0000},
        {"depths.ico", {Solid4(32, 0x0000FF), Solid8(32, 0x00FF00), Solid4(32, 0xFF0000)}, 32, 0x00FF00},
        {"png48.ico", {pngEntry, Solid8(48, 0x123456)}, 48, 0x123456},
        {"other.ico", {Solid8(64, 0x00FF00), Solid4(16, 0xFF0000)}, 16, 0xFF0000},
    };
    for (auto& c : cases) {
        std::string p = Write(c.name, IconFileBytes(c.images));
        ASSERT_TRUE(Preview(p)) << c.name;
        uint32_t rgb = c.shownRGB;
        // Swaps red and blue, from the order in the icon table to that of the picture box:
        // 0x123456 becomes 0x563412.
        int64_t expect = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        EXPECT_EQ(Shown(c.size, c.size, c.size / 2, c.size / 2), expect) << c.name;
        EXPECT_EQ(form_->lblPicSize.Caption(), std::to_string(c.size) + " x " + std::to_string(c.size) + "  Pixels");
        EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-icon file:  Yes");
        // With several images in the file the depth line stays empty, although one of them is
        // shown.
        EXPECT_EQ(form_->lblPicColorDepth.Caption(), "");
    }
}

TEST_F(PreviewTest, IconSingleSizes) {
    // A 64-pixel image loses to a 16-pixel one in the test above, but as the sole image it is
    // shown, with its depth.
    std::string p64 = Write("s64.ico", IconFileBytes({Solid8(64, 0x0000FF)}));
    ASSERT_TRUE(Preview(p64));
    EXPECT_EQ(form_->lblPicSize.Caption(), "64 x 64  Pixels");
    EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-icon file:  No");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 8 BPP");
    IconImage big = Solid8(300, 0x0000FF);
    std::string p300 = Write("s300.ico", IconFileBytes({big}));
    // A single image of 300 pixels is refused, and so is a file whose sole entry is PNG, as there
    // is no bitmap to turn to.
    EXPECT_FALSE(Preview(p300));
    std::vector<uint8_t> png(60, 0);
    png[0] = 0x89; png[1] = 'P'; png[2] = 'N'; png[3] = 'G';
    std::string onlyPng = Write("png.ico", IconFileBytes({IconImage{0, 0, 32, nullptr, nullptr, {}, nullptr, png}}));
    EXPECT_FALSE(Preview(onlyPng));
}

// Left columns masked, a black opaque band, the rest green.
Px Icon24(int x, int y) { return y < 8 ? Px{0, 0, 0, 0} : Px{0, 200, 0, 0}; }
// The mask runs the full height, so it crosses the black band. In the top left corner black is
// transparent, while to the right of column 7 the same black is opaque.
bool MaskLeft(int x, int) { return x < 8; }

TEST_F(PreviewTest, Icon24KeepsOpaqueBlack) {
    std::string p = Write("i24.ico", IconFileBytes({TrueColor(32, 24, Icon24, MaskLeft)}));
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 24 BPP");
    // Black pixels inside and outside the mask have the same stored colour, so the mask has to
    // decide which of them are transparent.
    EXPECT_EQ(Shown(32, 32, 20, 2), 0x000000);    // opaque black stays black
    EXPECT_EQ(Shown(32, 32, 20, 20), 0x00C800);   // green
    EXPECT_EQ(Shown(32, 32, 2, 20), 0xFFFFFF);    // masked: white
    basOrvikDialogExHook::PreviewFile = p;
    SetTransparency(true);
    EXPECT_EQ(Shown(32, 32, 20, 2), 0x000000);
    // Masked area shows 5-pixel squares.
    auto at = [this](int x, int y) { return Shown(32, 32, x, y); };
    EXPECT_EQ(ColoursIn(at, 0, 8, 0, 32), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
    // The squares are counted from the top left corner, which is coloured. Columns 0 to 4 belong
    // to the first square, so x = 4 is still pink and x = 5 white; going down, y = 5 is white too.
    EXPECT_EQ(at(0, 0), 0xD1D1FF);
    EXPECT_EQ(at(4, 0), 0xD1D1FF);
    EXPECT_EQ(at(5, 0), 0xFFFFFF);
    EXPECT_EQ(at(0, 5), 0xFFFFFF);
}

// Left half transparent (alpha 0, masked), right half red at alpha 128, a black pixel of alpha 0
// unmasked at the bottom.
Px Icon32(int x, int y) {
    if (x < 16) return Px{0, 0, 0, 0};
    if (y == 31) return Px{0, 0, 0, 0};
    return Px{0, 0, 255, 128};
}
// The mask leaves out the right half altogether, so the clear bottom row there can be recognised
// by its alpha and colour alone.
bool MaskLeftHalf(int x, int) { return x < 16; }

TEST_F(PreviewTest, Icon32BlendsByAlpha) {
    std::string p = Write("i32.ico", IconFileBytes({TrueColor(32, 32, Icon32, MaskLeftHalf)}));
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 32 BPP");
    // 128 is 50 percent: red 255, green and blue (50 * 255) / 100 = 127.
    EXPECT_EQ(Shown(32, 32, 20, 10), int64_t(255 | (127 << 8) | (127 << 16)));
    EXPECT_EQ(Shown(32, 32, 4, 10), 0xFFFFFF);
    EXPECT_EQ(Shown(32, 32, 20, 31), 0xFFFFFF);  // black of alpha 0 counts as transparent
    basOrvikDialogExHook::PreviewFile = p;
    SetTransparency(true);
    auto at = [this](int x, int y) { return Shown(32, 32, x, y); };
    EXPECT_EQ(ColoursIn(at, 0, 16, 0, 31), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));
    // Row 31 is left out because its right half is clear and would add the bare background colours
    // to the set.
    std::set<int64_t> right = ColoursIn(at, 16, 32, 0, 31);
    EXPECT_TRUE(right.count(int64_t(255 | (127 << 8) | (127 << 16)))) ;
    // Over the pink squares, green and blue come from 0xD1 = 209: (50 * 209) / 100 = 104. Red is
    // 255 in both layers and stays 255.
    EXPECT_TRUE(right.count(int64_t(255 | (104 << 8) | (104 << 16))));
}

TEST_F(PreviewTest, TruncatedIconsFailCleanly) {
    std::vector<uint8_t> full = IconFileBytes({Solid4(16, 0xFF), TrueColor(32, 32, Icon32, MaskLeftHalf)});
    // The cuts fall on and between the parts of the file: 6 bytes are the header, 22 add the first
    // directory entry and 38 the second, still without any image. The last cut lacks a single byte
    // of the final image.
    std::vector<size_t> cuts = {0, 3, 6, 10, 22, 38, 60, 100, full.size() / 2, full.size() - 1};
    for (size_t n : cuts) {
        std::vector<uint8_t> b(full.begin(), full.begin() + n);
        std::string p = Write("cut" + std::to_string(n) + ".ico", b);
        EXPECT_FALSE(form_->LoadPreview(p)) << n;
    }
    // Hostile offsets and counts.
    std::vector<uint8_t> h = full;
    // Bytes 12 to 15 of a directory entry are the image's offset, lowest byte first, so this makes
    // 0x7FFFFFFF, far past the end. It is the entry of the 16-pixel image, yet the file is refused
    // although the 32-pixel one is intact.
    h[6 + 12] = 0xFF; h[6 + 13] = 0xFF; h[6 + 14] = 0xFF; h[6 + 15] = 0x7F;
    EXPECT_FALSE(form_->LoadPreview(Write("off.ico", h)));
    h = full;
    // Claims 65535 images. Their directory alone would need 6 + 65535 * 16 = 1048566 bytes, many
    // times the length of the file.
    h[4] = 0xFF; h[5] = 0xFF;
    EXPECT_FALSE(form_->LoadPreview(Write("count.ico", h)));
    h = full;
    // Types 1 and 2 are icon and cursor; 3 is neither.
    h[2] = 3;
    EXPECT_FALSE(form_->LoadPreview(Write("type.ico", h)));
    // The undamaged file loads, so the refusals above are due to the damage and not to the way the
    // file was built.
    EXPECT_TRUE(form_->LoadPreview(Write("whole.ico", full)));
}

TEST_F(PreviewTest, CursorShownOverWhite) {
    // The same pixels and mask as in Icon24KeepsOpaqueBlack, but with type 2 in the header, so the
    // remark must speak of a cursor.
    std::string p = Write("c.cur", IconFileBytes({TrueColor(32, 24, Icon24, MaskLeft)}, 2));
    SetTransparency(true);
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(Shown(32, 32, 2, 20), 0xFFFFFF);
    EXPECT_EQ(Shown(32, 32, 20, 2), 0x000000);
    EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-cursor file:  No");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 24 BPP");
}

TEST_F(PreviewTest, BmpWithAlphaComposed) {
    std::string p = WriteImage("a.bmp", 40, 40, HalfTransparent, true);
    ASSERT_TRUE(Preview(p));
    // The clear half is stored as black; white here shows that the BMP's alpha was used and not
    // ignored.
    EXPECT_EQ(Shown(40, 40, 5, 5), 0xFFFFFF);
    EXPECT_EQ(Shown(40, 40, 30, 5), 0xFF0000);
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 32 BPP");
}

}  // namespace

// The program's Open dialog with its own panel: each selection fills the panel, a folder
// empties it, and the panel goes when the dialog ends.
TEST_F(PreviewTest, OpenDialogDrivesTheProgramsPanel) {
    // The dialog has to load the panel and unload it again by itself, so the one loaded by SetUp
    // is taken away first.
    forms::Unload(*form_);
    std::string png = WriteImage("a.png", 20, 10, Gradient, false);
    std::string bmp = WriteImage("b.bmp", 8, 6, Gradient, false);
    fs::create_directory(Path("sub"));
    frmOrvikDialogEx::Register();
    std::vector<std::string> sizes;
    // Stands in for the user: it selects a picture, another one and then a folder, and notes the
    // size line after each. The lambda holds local variables by reference, so the hook is removed
    // before they go out of scope.
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        EXPECT_EQ(r.PanelForm, &forms::Default<frmOrvikDialogEx>());
        auto& panel = forms::Default<frmOrvikDialogEx>();
        r.Select(png);
        sizes.push_back(panel.lblPicSize.Caption());
        r.Select(bmp);
        sizes.push_back(panel.lblPicSize.Caption());
        r.Select(Path("sub"));
        sizes.push_back(panel.lblPicSize.Caption());
        forms::DialogAnswer answer;
        // The path answered here is what ShowOpenEx is expected to return.
        answer.Paths = {bmp};
        return answer;
    });
    std::string name;
    EXPECT_EQ(basOrvikMain::CommonDialog.ShowOpenEx(nullptr, name, "Pictures|*.png;*.bmp|", 0, -1, 0, 0, 1, dir_), bmp);
    forms::SetCommonDialogHook(nullptr);
    basOrvikDialogExHook::SetPreviewPanelProvider(nullptr);
    EXPECT_EQ(sizes, (std::vector<std::string>{"20 x 10  Pixels", "8 x 6  Pixels", ""}));
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikDialogEx>());
    form_->Load();  // for the fixture's tear-down
}

// A 50 x 40 picture of 256 colours as a single-image GIF; with `animated` the file gets a
// 200 x 100 screen and two frames placed at 10, 10.
std::string WriteGIF(const std::string& path, bool animated) {
    clsDIB d;
    EXPECT_TRUE(d.CreateBlankDIB(50, 40, 8, 0xFFFFFF, true));
    // The highest index is 49 + 39 * 5 = 244, so the sum fits a byte and does not wrap.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) d.DIBBitsPtr()[size_t(y) * d.BytesPerScanline() + x] = uint8_t(x + y * 5);
    clsPal pal;
    pal.CreateBlankPalette(256);
    // Red rises with the index and green falls, with blue fixed, so a shown colour gives its index
    // away: index 15 is red 15, green 240, blue 7.
    for (int i = 0; i < 256; ++i) {
        pal.rgbR(uint8_t(i), uint8_t(i));
        pal.rgbG(uint8_t(i), uint8_t(255 - i));
        pal.rgbB(uint8_t(i), 7);
    }
    clsGIF g;
    EXPECT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, d, pal));
    if (!animated) return path;
    std::vector<uint8_t> b;
    {
        std::ifstream f(path, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Width and height of the logical screen, two bytes each with the lower one first. The image
    // keeps its 50 x 40, so screen and frame now differ in size.
    b[6] = 200, b[7] = 0, b[8] = 100, b[9] = 0;
    // 13 bytes of header and screen description, then 256 colours of three bytes.
    const size_t frame = 13 + 768;  // the control block, then the image
    // The control block takes 8 bytes and the image begins with one marker byte, so the left and
    // top positions start 1 and 3 bytes after the block.
    b[frame + 8 + 1] = 10, b[frame + 8 + 3] = 10;
    // Leaves out the file's last byte, the end mark, and the copy goes in before it, as a reader
    // stops there. The frame is copied into its own vector because inserting a vector's own range
    // into itself is not allowed.
    std::vector<uint8_t> block(b.begin() + long(frame), b.end() - 1);
    b.insert(b.end() - 1, block.begin(), block.end());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

TEST_F(PreviewTest, GifThroughTheCodec) {
    ASSERT_TRUE(Preview(WriteGIF(Path("one.gif"), false)));
    EXPECT_EQ(form_->lblPicSize.Caption(), "50 x 40  Pixels");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "8 BPP");
    EXPECT_EQ(form_->lblRemarks.Caption(), "Voruzeve GIF:  No");
    // index 5 + 2 * 5 = 15 at (5, 2)
    EXPECT_EQ(Shown(50, 40, 5, 2), int64_t(15 | (240 << 8) | (7 << 16)));

    ASSERT_TRUE(Preview(WriteGIF(Path("two.gif"), true)));
    // For an animated file the line gives the screen first and then the first frame, which is the
    // picture the thumbnail shows.
    EXPECT_EQ(form_->lblPicSize.Caption(), "200x100 / 50x40  Pixels");
    EXPECT_EQ(form_->lblRemarks.Caption(), "Voruzeve GIF:  Yes");
    // frame 1 alone: its own pixel (0, 0) is the thumbnail's first pixel
    EXPECT_EQ(Shown(50, 40, 0, 0), int64_t(0 | (255 << 8) | (7 << 16)));
}

namespace {

// TGA and PCX written by ImageMagick: 30 x 20, red on the left third, blue elsewhere; the 32-bit
// TGA has a clear middle third and a half-transparent blue right third.
TEST_F(PreviewTest, TgaAndPcxFromImageMagick) {
    struct Case { std::string name; std::vector<std::string> args; std::string depth; bool alpha; };
    const std::vector<std::string> opaque = {"-size", "30x20", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 9,19"};
    // Adds a format's own options to the common drawing commands and puts the output file last,
    // where ImageMagick expects it. It works on a copy, so the cases do not build on one another.
    auto with = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> a = opaque;
        a.insert(a.end(), extra.begin(), extra.end());
        a.push_back(out);
        return a;
    };
    std::vector<Case> cases = {
        // Up to 24 bits the depth shown is that of the colours used (two here).
        {"raw.tga", with({"-type", "TrueColor", "-compress", "None"}, Path("raw.tga")), "Actual color depth 4 BPP", false},
        {"rle.tga", with({"-type", "TrueColor", "-compress", "RLE"}, Path("rle.tga")), "Actual color depth 4 BPP", false},
        {"pal.tga", with({"-type", "Palette", "-compress", "None"}, Path("pal.tga")), "Actual color depth 4 BPP", false},
        {"pal.pcx", with({"-type", "Palette"}, Path("pal.pcx")), "Actual color depth 4 BPP", false},
        {"rgb.pcx", with({"-type", "TrueColor"}, Path("rgb.pcx")), "Actual color depth 4 BPP", false},
        {"alpha.tga",
         {"-size", "30x20", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 9,19", "-fill", "rgba(0,0,255,0.5)",
          "-draw", "rectangle 20,0 29,19", "-compress", "None", Path("alpha.tga")},
         "Actual color depth 32 BPP", true},
    };
    for (const Case& c : cases) {
        if (!RunConvert(c.args)) GTEST_SKIP() << "no ImageMagick";
        // Each file is drawn both ways. The first round leaves a thumbnail behind, so ticking the
        // box in the second one takes effect.
        for (bool chess : {false, true}) {
            SetTransparency(chess);
            ASSERT_TRUE(Preview(Path(c.name))) << c.name;
            EXPECT_EQ(form_->lblPicSize.Caption(), "30 x 20  Pixels") << c.name;
            EXPECT_EQ(form_->lblPicColorDepth.Caption(), c.depth) << c.name;
            auto at = [this](int x, int y) { return Shown(30, 20, x, y); };
            // The red third is opaque in every file, the one with alpha included, so it must look
            // the same with and without the chessboard.
            EXPECT_EQ(ColoursIn(at, 0, 10, 0, 20), (std::set<int64_t>{0x0000FF})) << c.name;
            if (!c.alpha) {
                EXPECT_EQ(ColoursIn(at, 10, 30, 0, 20), (std::set<int64_t>{0xFF0000})) << c.name;
                // Files without alpha must ignore the chessboard, and the blending checks below do
                // not apply to them.
                continue;
            }
            // Alpha 127 (49 whole percent) blue over white, or over the chessboard colour 0xD1D1FF.
            auto blend = [](int back, int img) { return ((100 - 49) * back + 49 * img) / 100; };
            auto over = [&](int64_t bg) {
                return int64_t(blend(bg & 0xFF, 0)) | int64_t(blend((bg >> 8) & 0xFF, 0)) << 8 |
                       int64_t(blend(bg >> 16, 255)) << 16;
            };
            std::set<int64_t> halves = ColoursIn(at, 20, 30, 0, 20);
            EXPECT_EQ(halves, chess ? (std::set<int64_t>{over(0xFFFFFF), over(0xD1D1FF)})
                                    : (std::set<int64_t>{over(0xFFFFFF)}));
            std::set<int64_t> clear = ColoursIn(at, 10, 20, 0, 20);
            EXPECT_EQ(clear, chess ? (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}) : (std::set<int64_t>{0xFFFFFF})) << chess;
        }
    }
}

TEST_F(PreviewTest, MultiPageTiff) {
    std::string a = WriteImage("a.png", 12, 10, Gradient, false);
    std::string p = Path("pages.tif");
    // The same picture is given twice, which ImageMagick writes as two pages of one TIFF. As with
    // icon files of several images, the depth line is then empty.
    if (!RunConvert({a, a, p})) GTEST_SKIP() << "no ImageMagick";
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblRemarks.Caption(), "Multi-page TIFF:  Yes");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "");
    EXPECT_EQ(form_->lblPicSize.Caption(), "12 x 10  Pixels");
}

// Animated cursors: frame 0 over white, or the cursor's own drawing over 5-pixel squares; the
// frame file taken out on the way is gone afterwards, also when it does not decode.
TEST_F(PreviewTest, AnimatedCursor) {
    // A folder of its own for temporary files, so that finding it empty later says something about
    // the frame file alone and not about the test's other files.
    basOrvikMain::TempFolder = Path("tmp") + "/";
    fs::create_directory(Path("tmp"));
    anifix::AniSpec spec;
    spec.frames = {anifix::SolidCursor(0x0000FF), anifix::SolidCursor(0x00FF00)};
    std::string p = Write("run.ani", anifix::AniFile(spec));
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicSize.Caption(), "32 x 32  Pixels");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "Actual color depth 24 BPP");
    EXPECT_EQ(Shown(32, 32, 10, 10), 0xFF0000);  // frame 0's colour 0x0000FF as a screen colour
    EXPECT_EQ(Shown(32, 32, 0, 2), 0xFFFFFF);    // the masked column over white
    SetTransparency(true);
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(Shown(32, 32, 10, 10), 0xFF0000);
    auto at = [this](int x, int y) { return Shown(32, 32, x, y); };
    EXPECT_EQ(ColoursIn(at, 0, 1, 0, 32), (std::set<int64_t>{0xFFFFFF, 0xD1D1FF}));  // 5-pixel squares
    // Both ways of drawing have run by now, so this covers what either of them may have written.
    EXPECT_TRUE(fs::is_empty(Path("tmp")));

    // A frame whose bitmap header claims 300 pixels: the cursor module refuses the file.
    spec.frames[0][6 + 16 + 4] = 0x2C, spec.frames[0][6 + 16 + 5] = 1;
    EXPECT_FALSE(Preview(Write("bad.ani", anifix::AniFile(spec))));
    EXPECT_TRUE(fs::is_empty(Path("tmp")));
    // The folder goes away with the fixture, so the global must not keep pointing to it.
    basOrvikMain::TempFolder.clear();
}

// Metafiles are drawn by the metafile class at their size; beyond 3,000,000 pixels a metafile is
// no bitmap and gets no preview.
TEST_F(PreviewTest, Metafiles) {
    // Both files hold the same drawing, a red rectangle 20 wide and 30 high in a 40 x 30 picture
    // without an outline. Column 5 therefore lies inside it and column 35 outside, and one set of
    // checks serves both.
    mftest::Emf e;
    e.Rec(39, {1, 0, 0x0000FF, 0});           // red brush
    e.Rec(37, {1}).Rec(37, {int32_t(0x80000008)});  // and the null pen
    e.Rec(43, {0, 0, 20, 30});
    std::string emf = Write("a.emf", e.Finish(40, 30));
    mftest::Wmf w;
    w.Rec(0x02FC, {0, 0x00FF, 0, 0});         // CREATEBRUSHINDIRECT red
    // Objects are numbered in the order of their creation, so the brush is 0 and the pen 1. Each
    // is selected before the rectangle, which is drawn with whatever is current at that point.
    w.Rec(0x012D, {0});
    w.Rec(0x02FA, {5, 0, 0, 0, 0});           // CREATEPENINDIRECT null pen
    w.Rec(0x012D, {1});
    w.Rec(0x041B, {30, 20, 0, 0});            // RECTANGLE bottom, right, top, left
    std::string wmf = Write("a.wmf", w.Finish(true, 0, 0, 40, 30, 96));
    for (const std::string& p : {emf, wmf}) {
        ASSERT_TRUE(Preview(p)) << p;
        EXPECT_EQ(form_->lblPicSize.Caption(), "40 x 30  Pixels") << p;
        EXPECT_EQ(Shown(40, 30, 5, 15), 0x0000FF) << p;
        EXPECT_EQ(Shown(40, 30, 35, 15), 0xFFFFFF) << p;
    }
    mftest::Emf big;
    big.Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1}).Rec(43, {0, 0, 100, 100});
    // 2000 * 2000 = 4,000,000 pixels, above the limit. The drawing itself is as simple as before,
    // so the size is what gets it refused.
    EXPECT_FALSE(Preview(Write("big.emf", big.Finish(2000, 2000))));
}

// A GIF of more than 2,000,000 bytes goes through the picture loader: the first image, depth
// "8 BPP" and the animation remark "No".
TEST_F(PreviewTest, LargeGifThroughThePictureLoader) {
    // Gives imaging the GIF codec before the preview asks the picture loader for the file.
    InstallGIFIntoImaging();
    const int side = 1500;
    clsDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(side, side, 8, 0xFFFFFF, true));
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Noise hardly compresses, which keeps the 2,250,000 pixels above the size limit in
            // the file. The fixed seed gives the same picture in each run. The top byte is used
            // because the low bits of such a generator repeat after a few steps.
            seed = seed * 1103515245u + 12345u;
            d.DIBBitsPtr()[size_t(y) * d.BytesPerScanline() + x] = uint8_t(seed >> 24);
        }
    d.DIBBitsPtr()[size_t(d.DIBHeight() - 1) * d.BytesPerScanline()] = 9;  // top-left pixel: index 9
    clsPal pal;
    pal.CreateBlankPalette(256);
    for (int i = 0; i < 256; ++i) {
        pal.rgbR(uint8_t(i), uint8_t(i));
        pal.rgbG(uint8_t(i), 3);
        pal.rgbB(uint8_t(i), uint8_t(255 - i));
    }
    std::string p = Path("big.gif");
    clsGIF g;
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(p, d, pal));
    // Guards the premise: a smaller file would take the ordinary GIF path and the test would prove
    // nothing about the loader.
    ASSERT_GT(win::FileLength(p), 2000000);
    ASSERT_TRUE(Preview(p));
    EXPECT_EQ(form_->lblPicSize.Caption(), "1500 x 1500  Pixels");
    EXPECT_EQ(form_->lblPicColorDepth.Caption(), "8 BPP");
    EXPECT_EQ(form_->lblRemarks.Caption(), "Voruzeve GIF:  No");
}

}  // namespace

namespace {

// The panel with a translucent TGA over the chessboard, an animated cursor and a metafile, for a
// look (run under Xvfb with the xcb platform; the pictures go to /tmp).
TEST_F(PreviewTest, DISABLED_Screenshots) {
    auto grab = [this](const std::string& path) {
        QWidget* w = form_->Window();
        w->show();
        // Lets the window handle its pending events, painting among them, before its picture is
        // taken.
        forms::DoEvents();
        w->grab().save(QString::fromStdString(path));
        test_keep_up::KeepUp(w, fs::path(path).stem().string());
    };
    SetTransparency(true);
    // Without ImageMagick this picture is left out, but the cursor and the metafile are still
    // taken.
    if (RunConvert({"-size", "90x60", "xc:none", "-fill", "red", "-draw", "circle 30,30 30,5", "-fill",
                    "rgba(0,0,255,0.5)", "-draw", "rectangle 40,10 85,50", Path("s.tga")})) {
        ASSERT_TRUE(Preview(Path("s.tga")));
        grab("/tmp/preview_tga.png");
    }
    anifix::AniSpec spec;
    spec.frames = {anifix::SolidCursor(0x0000FF), anifix::SolidCursor(0x00FF00)};
    ASSERT_TRUE(Preview(Write("run.ani", anifix::AniFile(spec))));
    grab("/tmp/preview_ani.png");
    mftest::Emf e;
    e.Rec(39, {1, 0, 0x00C08000, 0}).Rec(37, {1}).Rec(42, {10, 10, 150, 90});  // ELLIPSE
    ASSERT_TRUE(Preview(Write("e.emf", e.Finish(160, 100))));
    grab("/tmp/preview_emf.png");
}

// How the panel's captions fit in the faces that could stand for its font (run with
// --gtest_also_run_disabled_tests; the other windows are measured in codecs/windows).
TEST_F(PreviewTest, DISABLED_CaptionFit) {
    // Prints its measurements for a person to read and expects nothing, so a face that is too wide
    // does not fail here.
    for (const std::string& face : test_caption_fit::Candidates()) {
        const auto fits = test_caption_fit::Measure(*form_, "frmOrvikDialogEx", face);
        test_caption_fit::PrintSummary(face, fits);
        test_caption_fit::PrintOverflows(fits);
    }
}

TEST_F(PreviewTest, CaptionsFitTheirControls) {
    const auto fits = test_caption_fit::Measure(*form_, "frmOrvikDialogEx", "");
    // The count is checked as well, because the loop below would pass without a word if nothing
    // had been measured.
    EXPECT_EQ(fits.size(), 2u);
    for (const auto& f : fits) EXPECT_LE(f.text, f.room) << f.kind << " \"" << f.caption << "\"";
}

// The program's Open dialog with its panel, as the user sees it: a real dialog, closed once the
// look is taken.
TEST_F(PreviewTest, DISABLED_OpenDialogScreenshot) {
    // Unloaded so that the dialog brings up the panel itself, as it does in the program.
    forms::Unload(*form_);
    std::string png = WriteImage("photo.png", 120, 80, Gradient, false);
    WriteImage("small.bmp", 8, 6, Gradient, false);
    fs::create_directory(Path("sub"));
    frmOrvikDialogEx::Register();
    std::string name = png;
    test_keep_up::KeepUpModal("open_dialog", [&] {
        basOrvikMain::CommonDialog.ShowOpenEx(nullptr, name, "Pictures|*.png;*.bmp|", 0, -1, 0, 0, 1, dir_);
    });
    basOrvikDialogExHook::SetPreviewPanelProvider(nullptr);
    form_->Load();  // for the fixture's tear-down
}

}  // namespace

namespace {

// A pipe that only looks like a picture is refused by every path without blocking.
TEST_F(PreviewTest, PipesAreRefusedWithoutBlocking) {
    // Installed so that the .gif name also goes through the imaging path that this codec serves.
    InstallGIFIntoImaging();
    for (const char* ext : {"ico", "cur", "ani", "tga", "pcx", "png", "tif", "gif", "bmp", "jpg", "wmf", "emf"}) {
        std::string p = Path(std::string("pipe.") + ext);
        // Nobody ever writes to the pipe, so an ordinary open for reading would wait for ever. A
        // path that does not look at the kind of file first would hang the test here instead of
        // failing it.
        ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
        EXPECT_FALSE(form_->LoadPreview(p)) << ext;
        fs::remove(p);
    }
}

}  // namespace

}  // namespace test_preview
