// An opened JPEG or PNG shows, pixel for pixel, what an independent reader (ImageMagick) reads,
// composited over white with the loader's alpha cut-off; its base undo step restores it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/gif_imaging_hook.h"
#include "core/clsDIB.h"
#include "platform/gdi/gdi.h"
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
        std::fill(d->Viewport.DIB.DIBBitsPtr(), d->Viewport.DIB.DIBBitsPtr() + 400, uint8_t(0x11));
        d->prepareRedo();
        ASSERT_EQ(d->UndoIndex, 2);
        d->mnuEditUndo_Click();
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_TRUE(Memory(d->Viewport.DIB) == mem);
    }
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

}  // namespace test_document_open_pixels
