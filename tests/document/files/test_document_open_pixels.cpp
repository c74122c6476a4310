// An opened JPEG or PNG shows, pixel for pixel, what an independent reader (ImageMagick) reads,
// composited over white with the loader's alpha cut-off; its base undo step, written while it
// decodes, restores it; decoded ahead (as start-up does for the picture it names) it opens the same,
// and only while the file is unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/undo_snapshot_file.h"
#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "document/picture_decode.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_open_pixels {

namespace {

struct OpenPixelsTest : doc_test::DocumentTest {
    void SetUp() override {
        DocumentTest::SetUp();
        basOrvikMDIPublic::SupportedPatterns = "*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff";
        basOrvikMain::GDIplusAvailable = -1;
        InstallGIFIntoImaging();
    }
    std::string Path(const std::string& name) { return work.dir + name; }
    bool Convert(std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), "/usr/bin/convert");
        return testutil::RunTool(args, out) == 0;
    }
    // ImageMagick's RGBA of a file, row 0 at the top.
    std::vector<uint8_t> ReadRGBA(const std::string& path) {
        std::string out;
        EXPECT_TRUE(Convert({path, "-depth", "8", "rgba:-"}, &out));
        return std::vector<uint8_t>(out.begin(), out.end());
    }
    // The canvas as 0x00RRGGBB at display (x, y), read through the bitmap's own context.
    static uint32_t Px(frmOrvikPaint& d, int x, int y) {
        const uint32_t c = gdi::GetPixel(d.Viewport.DIB.DIBhDC(), x, y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    static std::vector<uint8_t> Memory(const clsDIB& dib) {
        return std::vector<uint8_t>(dib.DIBBitsPtr(), dib.DIBBitsPtr() + dib.DIBSize());
    }
};

// 0x00RRGGBB of an RGBA pixel over white, alpha up to 25 showing white itself.
uint32_t OverWhite(const uint8_t* p) {
    const unsigned a = p[3];
    if (a <= 25 && a != 255) return 0xFFFFFF;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out = out << 8 | (p[c] * a + 255 * (255 - a) + 127) / 255;
    return out;
}

}  // namespace

TEST_F(OpenPixelsTest, EveryPixelAsAnIndependentReaderSees) {
    frmOrvikPaint* d = NewBlank(8, 8);
    ASSERT_NE(d, nullptr);
    const int w = 61, h = 37;
    struct Case {
        const char* name;
        std::vector<std::string> make;  // the picture, then the output options
        int tol;                        // JPEG decoders round their own way
    };
    const std::string grad = "gradient:#FF2000-#0030C0";
    const std::vector<Case> cases = {
        {"p.png", {"-size", "61x37", grad, "png24:"}, 0},
        {"pa.png", {"-size", "61x37", "gradient:#FF200000-#0030C0FF", "png32:"}, 0},
        {"pi.png", {"-size", "61x37", "gradient:#FF200010-#0030C0F0", "-interlace", "PNG", "png32:"}, 0},
        {"pg.png", {"-size", "61x37", grad, "-colorspace", "Gray", "-depth", "16", "png:"}, 1},
        {"pp.png", {"-size", "61x37", grad, "-colors", "20", "png8:"}, 0},
        {"j.jpg", {"-size", "61x37", grad, "-quality", "92", "jpeg:"}, 3},
        {"jp.jpg", {"-size", "61x37", grad, "-interlace", "Plane", "jpeg:"}, 3},
        {"jg.jpg", {"-size", "61x37", grad, "-colorspace", "Gray", "jpeg:"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args(c.make.begin(), c.make.end() - 1);
        args.push_back(c.make.back() + Path(c.name));
        ASSERT_TRUE(Convert(args));
        const std::vector<uint8_t> rgba = ReadRGBA(Path(c.name));
        ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
        boxes.clear();
        ASSERT_TRUE(d->LoadOpenFile(Path(c.name), 1));
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(d->Viewport.DIB.DIBWidth(), w);
        ASSERT_EQ(d->Viewport.DIB.DIBHeight(), h);
        EXPECT_TRUE(d->Viewport.DIB.PlainBottomUp32());
        int worst = 0;
        bool fourth = true;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t got = Px(*d, x, y), want = OverWhite(&rgba[(size_t(y) * w + x) * 4]);
                for (int s = 0; s < 24; s += 8)
                    worst = std::max(worst, std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)));
            }
        const std::vector<uint8_t> mem = Memory(d->Viewport.DIB);
        for (size_t i = 3; i < mem.size(); i += 4) fourth = fourth && mem[i] == 0;
        EXPECT_LE(worst, c.tol);
        EXPECT_TRUE(fourth);

        // The base undo step holds the image as opened: paint over it, undo, the same bytes.
        ASSERT_EQ(d->UndoIndex, 1);
        EXPECT_TRUE(SnapshotFileHolds(d->UndoRing.Path(1), d->Viewport.DIB.DIBBitsPtr(), w, h, size_t(w) * 4, false));
        std::fill(d->Viewport.DIB.DIBBitsPtr(), d->Viewport.DIB.DIBBitsPtr() + 400, uint8_t(0x11));
        d->prepareRedo();
        ASSERT_EQ(d->UndoIndex, 2);
        d->mnuEditUndo_Click();
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_TRUE(Memory(d->Viewport.DIB) == mem);
    }
}

TEST_F(OpenPixelsTest, APictureDecodedAheadIsTakenOnlyAsTheLoaderWouldDecodeItNow) {
    const std::string jpg = Path("a.jpg"), png = Path("a.png"), ahead = Path("ahead/");
    std::filesystem::create_directories(ahead);
    ASSERT_TRUE(Convert({"-size", "64x40", "gradient:#FF2000-#0030C0", "-quality", "90", "jpeg:" + jpg}));
    ASSERT_TRUE(Convert({"-size", "64x40", "gradient:#FF200000-#0030C0FF", "png32:" + png}));
    auto bytes = [](const DecodedPicture& p) {
        gdi::DIBSECTION ds;
        gdi::GetObject(p.section, int(sizeof ds), &ds);
        const auto* b = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        return std::vector<uint8_t>(b, b + size_t(p.width) * p.height * 4);
    };
    struct Case {
        std::string path;
        int32_t cutOff;
    };
    for (const Case& c : {Case{jpg, 0}, Case{png, 25}}) {
        SCOPED_TRACE(c.path);
        DecodedPicture now, early;
        ASSERT_TRUE(DecodePicture(c.path, 0xFFFFFF, c.cutOff, nullptr, "", now));
        DecodeAhead(c.path, ahead);
        ASSERT_TRUE(TakeDecodedAhead(c.path, 0xFFFFFF, c.cutOff, early));
        ASSERT_EQ(early.width, 64);
        EXPECT_EQ(bytes(early), bytes(now));
        EXPECT_EQ(early.alphaVaries, c.cutOff > 0);
        EXPECT_EQ(early.base, ahead + "ahead.m_Temp");
        EXPECT_TRUE(SnapshotFileHolds(early.base, bytes(early).data(), 64, 40, 64 * 4, false));
        // Taken once: a second ask decodes afresh.
        EXPECT_FALSE(TakeDecodedAhead(c.path, 0xFFFFFF, c.cutOff, early));
        // Asked with other values, or for another file, it is not the loader's picture.
        DecodeAhead(c.path, ahead);
        EXPECT_FALSE(TakeDecodedAhead(c.path, 0x000000, c.cutOff, early));
        DecodeAhead(c.path, ahead);
        EXPECT_FALSE(TakeDecodedAhead(c.path == jpg ? png : jpg, 0xFFFFFF, c.cutOff, early));
        // The file replaced after the decode began.
        DecodeAhead(c.path, ahead);
        ASSERT_TRUE(Convert({"-size", "64x40", "xc:#123456", c.path == jpg ? "jpeg:" + Path("b") : "png32:" + Path("b")}));
        std::filesystem::rename(Path("b"), c.path);
        EXPECT_FALSE(TakeDecodedAhead(c.path, 0xFFFFFF, c.cutOff, early));
        // Nobody takes it: nothing of it stays.
        DecodeAhead(c.path, ahead);
        DropDecodedAhead();
        EXPECT_TRUE(std::filesystem::is_empty(ahead));
    }
    // Only JPEG and PNG files by name and content.
    ASSERT_TRUE(Convert({"-size", "8x8", "xc:red", "png24:" + Path("png.jpg")}));
    DecodedPicture none;
    for (const std::string& p : {Path("png.jpg"), Path("gone.png")}) {
        DecodeAhead(p, ahead);
        EXPECT_FALSE(TakeDecodedAhead(p, 0xFFFFFF, 0, none)) << p;
    }

    // The loader opens it as it opens the file itself, its undo base included.
    ASSERT_TRUE(Convert({"-size", "64x40", "gradient:#FF2000-#0030C0", "-quality", "90", "jpeg:" + jpg}));
    frmOrvikPaint* d = NewBlank(8, 8);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->LoadOpenFile(jpg, 2));
    const std::vector<uint8_t> mem = Memory(d->Viewport.DIB), base = testutil::ReadFile(d->UndoRing.Path(1));
    DecodeAhead(jpg, ahead);
    ASSERT_TRUE(d->LoadOpenFile(jpg, 2));
    EXPECT_TRUE(Memory(d->Viewport.DIB) == mem);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_TRUE(testutil::ReadFile(d->UndoRing.Path(1)) == base);
    EXPECT_TRUE(std::filesystem::is_empty(ahead));
}

TEST_F(OpenPixelsTest, ACutJpegLeavesTheDocumentAsItWas) {
    frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, Picture("keep.png", 11, 9, 0x336699));
    ASSERT_NE(d, nullptr);
    const std::vector<uint8_t> before = Memory(d->Viewport.DIB);
    ASSERT_TRUE(Convert({"-size", "300x200", "gradient:red-blue", "-quality", "90", "jpeg:" + Path("whole.jpg")}));
    std::vector<uint8_t> bytes = testutil::ReadFile(Path("whole.jpg"));
    bytes.resize(bytes.size() / 2);
    testutil::WriteFile(Path("cut.jpg"), bytes);
    boxes.clear();
    EXPECT_FALSE(d->LoadOpenFile(Path("cut.jpg"), 1));
    EXPECT_EQ(boxes, std::vector<std::string>{Path("cut.jpg") + "\r\n\r\nFailed to load this file.\r\n"});
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 11);
    EXPECT_TRUE(Memory(d->Viewport.DIB) == before);
    EXPECT_EQ(d->DIBtemp.DIBhDIB(), nullptr);
}

// A decoded image made the document's bitmap: bottom line first, each pixel over the back colour
// as KeptPixel keeps it; an empty or short image makes none.
TEST(PutDecodedImage, EachPixelKeptOverTheBackColour) {
    imaging::Image img;
    img.width = 5;
    img.height = 3;
    for (int i = 0; i < 15; ++i)
        for (uint8_t v : {uint8_t(40 * i), uint8_t(255 - 9 * i), uint8_t(17 * i), uint8_t(i % 3 == 0 ? 255 : 60 * (i % 5))})
            img.bgra.push_back(v);
    const uint32_t back = 0x102030;
    clsDIB dib;
    ASSERT_TRUE(PutDecodedImage(img, dib, back));
    ASSERT_EQ(dib.DIBWidth(), 5);
    ASSERT_EQ(dib.DIBHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            uint32_t px = 0, kept = 0;
            std::memcpy(&px, img.bgra.data() + (size_t(y) * 5 + size_t(x)) * 4, 4);
            std::memcpy(&kept, dib.DIBBitsPtr() + size_t(2 - y) * size_t(dib.BytesPerScanline()) + size_t(x) * 4, 4);
            EXPECT_EQ(kept, KeptPixel(px, 0x10, 0x20, 0x30, false, 0)) << x << ", " << y;
        }
    imaging::Image shortImage = img;
    shortImage.bgra.pop_back();
    EXPECT_FALSE(PutDecodedImage(shortImage, dib, back));
    EXPECT_FALSE(PutDecodedImage(imaging::Image{}, dib, back));
}

}  // namespace test_document_open_pixels
