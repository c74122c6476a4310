// The batch resizer shown by name in both modes and driven through the forms hooks: the size boxes
// and the percentage, the single-file resize into the chosen file, the batch run with its names and
// report, the placement on the canvas (26 rows from the top, 27 with alpha), the alpha cut-off, and
// a PNG's transparent colour named again (black too). Outputs are read back by ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/basOrvikNamedWindows.h"
#include "batch/frmOrvikBatchResize.h"
#include "codecs/clsPNG.h"
#include "platform/basic/bytes.h"
#include "tests/batch/batch_fixture.h"
#include "tests/test_util/keep_up.h"

namespace test_frmOrvikBatchResize {

namespace {

using namespace batch_test;

// The tRNS colour of an RGB PNG as 0x00RRGGBB, -1 when it has none.
int64_t PngKeyColour(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t len = basic::BeU32(&b[at]);
        if (std::equal(&b[at + 4], &b[at + 8], "tRNS") && len == 6 && at + 14 <= b.size())
            return int64_t(b[at + 9]) << 16 | int64_t(b[at + 11]) << 8 | b[at + 13];
        at += 12 + size_t(len);
    }
    return -1;
}

struct ResizeTest : BatchTest {
    std::string src, out;
    void SetUp() override {
        BatchTest::SetUp();
        src = Path("src/");
        out = Path("out/");
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(out);
    }
    void Show(int16_t mode, const std::function<void(frmOrvikBatchResize&)>& drive) {
        BatchResizeRequest request{.mode = BatchResizeMode(mode)};
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& w = dynamic_cast<frmOrvikBatchResize&>(f);
            ++shown;
            test_keep_up::KeepUp(w.Widget(), mode ? "frmOrvikBatchResize_batch" : "frmOrvikBatchResize_single");
            drive(w);
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", request));
        forms::SetModalFormHook(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikBatchResize>());
    }
    static void Pattern(frmOrvikBatchResize& w, const std::string& text) {
        for (int i = 0; i < w.cboPattern.ListCount(); ++i)
            if (w.cboPattern.List(i) == text) w.cboPattern.SetListIndex(i);
    }
    static void Type(forms::TextBox& box, const std::string& keys) {
        box.SetText("");
        for (char k : keys) box.TypeChar(k);
        box.LostFocus.Raise();
    }
};

TEST_F(ResizeTest, TheSizeBoxesAndThePercentage) {
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "200x100", "xc:red", src + "a.png"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "400x300", "xc:red", src + "b.png"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "250x250", "xc:red", src + "c.png"}), 0);
    Show(BatchResizeSingleFile, [&](frmOrvikBatchResize& w) {
        EXPECT_EQ(w.Caption(), "Single File Resize (Upto 32-BPP)");
        EXPECT_FALSE(w.txbSaveToFolder.Visible());
        EXPECT_FALSE(w.ckbTickUntick.Visible());
        EXPECT_TRUE(w.lisEntries[0].Visible());
        EXPECT_FALSE(w.lisEntries[1].Visible());
        EXPECT_EQ(w.txbSaveToFolder.Text(), basOrvikMain::TempFolder);
        EXPECT_EQ(w.cboPercent.ListCount(), 207);
        EXPECT_EQ(w.cboPercent.Text(), "100");
        EXPECT_EQ(w.cboAlphaCutoff.Text(), "25");
        EXPECT_EQ(w.txbWidth.Text(), "640");
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "No file/image yet.");
        const struct {
            const char* keys;
            const char* kept;
        } typed[] = {{"12", "16"}, {"2000", "1680"}, {"7a9b", "79"}, {"123456", "1234"}, {"", "16"}};
        for (const auto& t : typed) {
            Type(w.txbWidth, t.keys);
            EXPECT_EQ(w.txbWidth.Text(), t.kept) << t.keys;
        }
        Pattern(w, "*.PNG;*.APNG");
        w.folList.SetPath(src);
        ASSERT_EQ(w.lisEntries[0].ListCount(), 3);
        EXPECT_EQ(w.lblFileCount.Caption(), "Files:  3");
        const struct {
            int entry, percent;
            const char* size;
            const char* w;
            const char* h;
        } sets[] = {{0, 10, "200 x 100", "32", "32"}, {1, 600, "400 x 300", "1200", "1200"},
                    {2, 100, "250 x 250", "250", "250"}};
        for (const auto& s : sets) {
            w.lisEntries[0].SetListIndex(s.entry);
            EXPECT_EQ(w.lblSize.Caption(), s.size);
            w.cboPercent.SetListIndex(s.percent <= 200 ? s.percent - 10 : 191 + (s.percent - 225) / 25);
            ASSERT_EQ(w.cboPercent.Text(), std::to_string(s.percent));
            w.cmdSetPercent.DoClick();
            EXPECT_EQ(w.txbWidth.Text(), s.w) << s.percent;
            EXPECT_EQ(w.txbHeight.Text(), s.h) << s.percent;
        }
        // The image's own size is no change.
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "No size change set; both width and height remain the same.");
        w.cmdExit.DoClick();
    });
}

// One file into the file chosen in the Save dialog, at the new size in its own format: a JPEG
// source centred 26 rows from the top, a PNG with alpha 27 rows from the top (26 below), with
// transparent margins and the cut-off applied.
TEST_F(ResizeTest, ASingleFileGoesToTheChosenFileInItsOwnFormat) {
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "300x200", "xc:red", src + "Photo.JPG"}), 0);
    Pixels px(300 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) px[size_t(y * 300 + x)] = (x < 150 ? 0xFF000000u : 24u << 24 | 0x0000FF00u) | 0xFF;
    ASSERT_TRUE(WriteWithMagick(src + "alpha.png", 300, 200, px, {"-define", "png:color-type=6"}));
    for (bool imaging : {true, false}) {
        basOrvikMain::GDIplusAvailable = imaging ? -1 : 0;
        const std::string tag = imaging ? "i" : "own";
        Show(BatchResizeSingleFile, [&](frmOrvikBatchResize& w) {
            Pattern(w, "*.JPG;*.JPEG;*.JPE");
            w.folList.SetPath(src);
            ASSERT_EQ(w.lisEntries[0].ListCount(), 1);
            dialogAnswers.push_back("");  // cancelled: nothing happens
            w.cmdProceed.DoClick();
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests.back().FileName, "Photo_x.jpg");
            EXPECT_EQ(requests.back().Filter, "(jpg, jpeg, jpe)|*.jpg;*.jpeg;*.jpe");
            EXPECT_EQ(requests.back().DefaultExt, "jpg");
            dialogAnswers.push_back(out + tag + "-photo.jpg");
            w.cmdProceed.DoClick();
            EXPECT_EQ(LastBox(), "Resized image successfully saved to file.");
            Pattern(w, "*.PNG;*.APNG");
            ASSERT_EQ(w.lisEntries[0].ListCount(), 1);
            dialogAnswers.push_back(out + tag + "-alpha.png");
            w.cmdProceed.DoClick();
            EXPECT_EQ(LastBox(), "Resized image successfully saved to file.");
            w.cmdExit.DoClick();
        });
        const std::string jpg = out + tag + "-photo.jpg", png = out + tag + "-alpha.png";
        EXPECT_EQ(Identify(jpg, "%m %w %h %Q"), "JPEG 640 480 75") << tag;
        const Pixels j = ReadWithMagick(jpg);
        ASSERT_EQ(j.size(), 640u * 480u);
        auto reddish = [](uint32_t p) { return (p >> 16 & 255) > 200 && (p >> 8 & 255) < 60 && (p & 255) < 60; };
        EXPECT_FALSE(reddish(j[size_t(24 * 640 + 320)])) << tag;
        EXPECT_TRUE(reddish(j[size_t(28 * 640 + 320)])) << tag;
        EXPECT_TRUE(reddish(j[size_t(450 * 640 + 320)])) << tag;
        EXPECT_FALSE(reddish(j[size_t(455 * 640 + 320)])) << tag;
        EXPECT_EQ(Identify(png, "%m %w %h"), "PNG 640 480") << tag;
        const Pixels p = ReadWithMagick(png);
        ASSERT_EQ(p.size(), 640u * 480u);
        // Rows 0 to 26 are the margin above, 27 to 453 the image, 454 to 479 the margin below.
        EXPECT_EQ(p[size_t(26 * 640 + 100)] >> 24, 0u) << tag;
        EXPECT_EQ(p[size_t(27 * 640 + 100)] >> 24, 255u) << tag;
        EXPECT_EQ(p[size_t(453 * 640 + 100)] >> 24, 255u) << tag;
        EXPECT_EQ(p[size_t(454 * 640 + 100)] >> 24, 0u) << tag;
        // The right half had alpha 24, below the cut-off "25": fully transparent now.
        EXPECT_EQ(p[size_t(240 * 640 + 600)] >> 24, 0u) << tag;
    }
    // The sources are only read.
    EXPECT_EQ(Identify(src + "Photo.JPG", "%w %h"), "300 200");
}

TEST_F(ResizeTest, ABatchRunNamesItsFilesAndReports) {
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "320x240", "xc:blue", src + "a.jpg"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "640x480", "xc:blue", src + "b.JPG"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "100x80", "xc:blue", src + "c.jpeg"}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "60x40", "xc:green", src + "d.jpg"}), 0);
    Show(BatchResizeBatch, [&](frmOrvikBatchResize& w) {
        EXPECT_EQ(w.Caption(), "Batch Resize (Upto 32-BPP)");
        w.folList.SetPath(src);
        forms::ListBox& list = w.lisEntries[1];
        ASSERT_EQ(list.ListCount(), 4);
        EXPECT_EQ(list.SelCount(), 4);  // all ticked
        w.ckbTickUntick.SetValue(forms::vbUnchecked);
        EXPECT_EQ(list.SelCount(), 0);
        w.cmdProceed.DoClick();
        EXPECT_EQ(LastBox(), "No file with tick yet.");
        w.ckbTickUntick.SetValue(forms::vbChecked);
        list.SetSelected(3, false);  // d.jpg stays as it is
        dialogAnswers.push_back(out);
        w.cmdSaveToFolder.DoClick();
        EXPECT_EQ(w.SaveToFolder, out);
        const size_t before = boxes.size();
        w.cmdProceed.DoClick();
        ASSERT_EQ(boxes.size(), before + 2);
        EXPECT_EQ(boxes[before].prompt,
                  "Streamline image size for 3 files.\r\n\r\nSaved files will be the original file names with suffix "
                  "_640x480\r\nIf original size and new size are the same, item will be skipped.\r\n\r\nProceed to "
                  "streamline image size to 640 x 480 ?");
        // The suffix takes the boxes' texts as typed.
        w.txbWidth.SetText("0320");
        w.txbHeight.SetText("200");
        // The run listed the folder again, every entry ticked.
        for (int i : {0, 1, 3}) list.SetSelected(i, false);
        w.cmdProceed.DoClick();
        w.cmdExit.DoClick();
    });
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 3].prompt,
              "Streamline image size completed.\r\n\r\n2 files processed.\r\n\r\nUnprocessed count: 1Including 1 "
              "originally the same size (no change needed)\r\n\r\n");
    EXPECT_EQ(LastBox(), "Streamline image size completed.\r\n\r\n1 files files processed.\r\n");
    EXPECT_EQ(Identify(out + "a_640x480.jpg", "%w %h"), "640 480");
    EXPECT_EQ(Identify(out + "c_640x480.jpeg", "%w %h"), "640 480");
    EXPECT_FALSE(std::filesystem::exists(out + "b_640x480.JPG"));
    EXPECT_FALSE(std::filesystem::exists(out + "d_640x480.jpg"));
    EXPECT_EQ(Identify(out + "c_0320x200.jpeg", "%w %h"), "320 200");
}

// A PNG naming one transparent colour names it again after the resize, black as well as red and a
// palette entry's colour (the colour its shown image was decoded on).
TEST_F(ResizeTest, APNGsTransparentColourIsNamedAgain) {
    const struct {
        const char* name;
        bool paletted;
        uint32_t key;       // 0x00BBGGRR
        int64_t expected;   // 0x00RRGGBB in the output's tRNS
    } cases[] = {{"red.png", false, 0x0000FF, 0xFF0000}, {"black.png", false, 0x000000, 0x000000},
                 {"pal.png", true, 0x00FF00, 0x00FF00}};
    for (const auto& c : cases) {
        clsDIB pic;
        ASSERT_TRUE(pic.CreateBlankDIB(64, 48, 32, 0xFFFFFF));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x) gdi::SetPixel(pic.DIBhDC(), x, y, c.key);
        clsPNG png;
        png.HasTranspColor(true);
        png.TranspColor(c.key);
        const std::string path = src + c.name;
        ASSERT_EQ(c.paletted ? png.SavePNG_Paletted(path, pic, 64, 48, 8) : png.SavePNG(path, pic.DIBhDC(), 64, 48, 24), 0);
    }
    Show(BatchResizeBatch, [&](frmOrvikBatchResize& w) {
        Pattern(w, "*.PNG;*.APNG");
        w.folList.SetPath(src);
        ASSERT_EQ(w.lisEntries[1].ListCount(), 3);
        w.txbWidth.SetText("128");
        w.txbHeight.SetText("96");
        dialogAnswers.push_back(out);
        w.cmdSaveToFolder.DoClick();
        w.cmdProceed.DoClick();
        w.cmdExit.DoClick();
    });
    EXPECT_EQ(LastBox(), "Streamline image size completed.\r\n\r\n3 files files processed.\r\n");
    for (const auto& c : cases) {
        const std::string result = out + std::string(c.name).substr(0, std::string(c.name).size() - 4) + "_128x96.png";
        EXPECT_EQ(PngKeyColour(result), c.expected) << result;
        // The upper half is the transparent colour, so ImageMagick shows it transparent.
        const Pixels p = ReadWithMagick(result);
        ASSERT_EQ(p.size(), 128u * 96u) << result;
        EXPECT_EQ(p[size_t(10 * 128 + 64)] >> 24, 0u) << result;
        EXPECT_EQ(p[size_t(80 * 128 + 64)] >> 24, 255u) << result;
    }
}

}  // namespace

}  // namespace test_frmOrvikBatchResize
