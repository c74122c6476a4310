// The file format converter shown by name as the menus show it and driven through the forms hooks:
// Open with its status bar and Count Colors, the refusals that keep or clear the image, and every
// save read back by ImageMagick (depth, alpha, pixels), with the failures that leave old files alone.
#include <gtest/gtest.h>

#include <optional>

#include "app/basOrvikNamedWindows.h"
#include "batch/frmOrvikFileConvert.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "platform/basic/bytes.h"
#include "platform/win/files.h"
#include "tests/batch/batch_fixture.h"
#include "tests/test_util/keep_up.h"

namespace test_frmOrvikFileConvert {

namespace {

using namespace batch_test;

// What a file's own header says about its depth.
int BmpBits(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    return b.size() > 30 ? basic::LeU16(&b[28]) : -1;
}
int TgaBits(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    return b.size() > 18 ? b[16] : -1;
}
int TgaType(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    return b.size() > 18 ? b[2] : -1;
}
// Colour type and bit depth from IHDR: "6/8" RGBA, "2/8" RGB, "3/8" palette.
std::string PngKind(const std::string& path) {
    const testutil::Bytes b = testutil::ReadFile(path);
    return b.size() > 26 ? std::to_string(b[25]) + "/" + std::to_string(b[24]) : "";
}

struct ConverterTest : BatchTest {
    // What the GIF/PNG save options dialog does when it comes up (default: Proceed).
    std::function<void(frmOrvikFileSaveGIForPNG&)> options = [](frmOrvikFileSaveGIForPNG& d) {
        d.cmdFileSave[0].DoClick();
    };
    // The mode the options dialog was last asked for.
    std::optional<GifPngSaveMode> optionsMode;

    // Shows the converter through the registry; drive runs while it is up.
    void Show(const std::function<void(frmOrvikFileConvert&)>& drive) {
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& f) {
            if (auto* opt = dynamic_cast<frmOrvikFileSaveGIForPNG*>(&f)) {
                if (opt->Request) optionsMode = opt->Request->mode;
                return options(*opt);
            }
            auto& c = dynamic_cast<frmOrvikFileConvert&>(f);
            ++shown;
            test_keep_up::KeepUp(c.Widget(), "frmOrvikFileConvert");
            drive(c);
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow("frmOrvikFileConvert"));
        forms::SetModalFormHook(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileConvert>());
    }
    // File, Open with the dialog answering path.
    void Open(frmOrvikFileConvert& c, const std::string& path) {
        dialogAnswers.push_back(path);
        c.mnuFileOpen.DoClick();
    }
    // A save command answered with path; the message it ends with.
    std::string Save(frmOrvikFileConvert& c, forms::Menu& item, const std::string& path) {
        dialogAnswers.push_back(path);
        const size_t before = boxes.size();
        item.DoClick();
        return boxes.size() > before ? boxes.back().prompt : std::string();
    }
};

TEST_F(ConverterTest, OpensAFileWithItsStatusAndCountsItsColours) {
    const std::string png = Path("cat.png");
    ASSERT_TRUE(WriteWithMagick(png, kAsymW, kAsymH, AsymPixels(), {"-define", "png:color-type=6"}));
    Show([&](frmOrvikFileConvert& c) {
        EXPECT_EQ(c.Caption(), "File Format Converter");
        // Nothing loaded: the saves and Count Colors are off when their menus open.
        c.mnuFile.DoClick();
        EXPECT_FALSE(c.mnuFileSaveBMP.Enabled());
        EXPECT_FALSE(c.mnuFileSaveGIF.Enabled());
        EXPECT_TRUE(c.mnuFileOpen.Enabled());
        c.mnuInquiry.DoClick();
        EXPECT_FALSE(c.mnuInquiryColorCount.Enabled());

        Open(c, png);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().Kind, forms::DialogKind::Open);
        EXPECT_EQ(forms::ParseFilter(requests.back().Filter).size(), 11u);
        EXPECT_EQ(c.lblStatusPanel[0].Caption(), basOrvikMain::ShortenPath(png, 80));
        EXPECT_EQ(c.lblStatusPanel[2].Caption(), "6 x 4");
        EXPECT_EQ(c.lblStatusPanel[3].Caption(), "32 BPP");
        EXPECT_EQ(c.lblStatusPanel[1].Caption(), "");
        EXPECT_EQ(c.Viewport.DIB.DIBWidth(), kAsymW);
        EXPECT_EQ(c.ImageRecord.Extension, ".PNG");
        c.mnuFile.DoClick();
        EXPECT_TRUE(c.mnuFileSaveTIF.Enabled());
        c.mnuInquiry.DoClick();
        ASSERT_TRUE(c.mnuInquiryColorCount.Enabled());
        c.mnuInquiryColorCount.DoClick();
        // Five colours as shown on white: red, green and blue at full and partial alpha, and white.
        EXPECT_EQ(LastBox().rfind("Color Count: ", 0), 0u) << LastBox();
        EXPECT_EQ(boxes.back().flags & forms::vbInformation, forms::vbInformation);

        // A missing file or a refused name keeps the image; a file that fails to decode leaves the
        // window empty.
        EXPECT_FALSE(c.LoadPicFileToDIB(Path("gone.png")));
        EXPECT_EQ(LastBox(), Path("gone.png") + "\r\nFile not found");
        EXPECT_TRUE(c.ImageLoaded());
        testutil::WriteFile(Path("notes.txt"), {1, 2, 3});
        Open(c, Path("notes.txt"));
        EXPECT_EQ(LastBox(), Path("notes.txt") + "\r\nFile format not allowed for");
        EXPECT_TRUE(c.ImageLoaded());
        testutil::WriteFile(Path("broken.png"), {0x89, 'P', 'N', 'G', 0, 0});
        Open(c, Path("broken.png"));
        EXPECT_EQ(LastBox(), Path("broken.png") + "\r\nFailed to load this file.");
        EXPECT_FALSE(c.ImageLoaded());
        EXPECT_EQ(c.lblStatusPanel[2].Caption(), "");
        c.mnuFileExit.DoClick();
    });
}

// The saves of an image with alpha: the merge question of BMP, the depth of each format, the
// alpha read back with ImageMagick, the default names.
TEST_F(ConverterTest, AnImageWithAlphaKeepsItInEveryFormatThatCanHoldIt) {
    const std::string png = Path("cat.png");
    ASSERT_TRUE(WriteWithMagick(png, kAsymW, kAsymH, AsymPixels(), {"-define", "png:color-type=6"}));
    std::vector<std::string> questions;
    answer = [&](const Box& b) {
        if (b.prompt.find("Merge alpha values") != std::string::npos) {
            questions.push_back(b.prompt);
            return questions.size() == 1 ? forms::vbNo : forms::vbYes;
        }
        return forms::vbYes;
    };
    Show([&](frmOrvikFileConvert& c) {
        Open(c, png);
        EXPECT_EQ(Save(c, c.mnuFileSaveBMP, Path("a32.bmp")), "Successfully saved the file");
        EXPECT_EQ(requests.back().FileName, "cat.bmp");
        EXPECT_EQ(Save(c, c.mnuFileSaveBMP, Path("a24.bmp")), "Successfully saved the file");
        EXPECT_EQ(Save(c, c.mnuFileSaveTGA, Path("a.tga")), "Successfully saved the file");
        EXPECT_EQ(requests.back().FileName, "cat.tga");
        EXPECT_EQ(Save(c, c.mnuFileSaveTIF, Path("a.tiff")), "Successfully saved the file.");
        EXPECT_EQ(requests.back().FileName, "cat.tiff");
        // PNG goes through the options dialog in its 32-bit mode, which writes the file.
        EXPECT_EQ(Save(c, c.mnuFileSavePNG, Path("a.png")), "Successfully saved the file.");
        EXPECT_EQ(optionsMode, GifPngSaveModePNG32);
        c.mnuFileExit.DoClick();
    });
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              "Source file is of 32-BPP.  Since alpha channel in a BMP is usually not being honored in display, you may "
              "wish to convert the image to 24-BPP or below. \r\n\r\nMerge alpha values into image and save BMP as "
              "24-BPP or below?\r\n");
    EXPECT_EQ(BmpBits(Path("a32.bmp")), 32);
    EXPECT_LE(BmpBits(Path("a24.bmp")), 24);
    EXPECT_EQ(TgaBits(Path("a.tga")), 32);
    EXPECT_TRUE(TgaType(Path("a.tga")) == 2 || TgaType(Path("a.tga")) == 10);  // true colour
    EXPECT_EQ(PngKind(Path("a.png")), "6/8");
    for (const char* name : {"a32.bmp", "a.tga", "a.tiff", "a.png"}) {
        int w = 0, h = 0;
        const Pixels back = ReadWithMagick(Path(name), &w, &h);
        ASSERT_EQ(back.size(), size_t(kAsymW * kAsymH)) << name;
        for (int y = 0; y < kAsymH; ++y)
            for (int x = 0; x < kAsymW; ++x)
                EXPECT_EQ(back[size_t(y * kAsymW + x)] >> 24, AsymAlpha(x, y)) << name << " at " << x << "," << y;
    }
}

// Opaque images: the smallest BMP depth that holds the colours (with the standard-colour test for
// 4 bits), 8 bits for TGA, TIFF and PNG when there are few colours, 24 otherwise.
TEST_F(ConverterTest, OpaqueImagesTakeTheDepthTheirColoursNeed) {
    const std::string bw = Path("bw.png"), std16 = Path("std.png"), odd16 = Path("odd.png"), many = Path("many.png");
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "16x8", "pattern:checkerboard", "-type", "bilevel", bw}), 0);
    Pixels s(16 * 2), o(16 * 2), m(64 * 8);
    const uint32_t standard[16] = {0x000000, 0x800000, 0xFF0000, 0x008000, 0x808000, 0x00FF00, 0xFFFF00, 0x000080,
                                   0x800080, 0x008080, 0x808080, 0xC0C0C0, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 32; ++i) {
        s[size_t(i)] = 0xFF000000u | standard[i % 16];
        o[size_t(i)] = 0xFF000000u | uint32_t(i % 16) * 0x0F0E0D;
    }
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0xFF000000u | uint32_t(i * 2654435761u & 0xFFFFFF);
    ASSERT_TRUE(WriteWithMagick(std16, 16, 2, s, {"-type", "TrueColor", "-define", "png:color-type=2"}));
    ASSERT_TRUE(WriteWithMagick(odd16, 16, 2, o, {"-type", "TrueColor", "-define", "png:color-type=2"}));
    ASSERT_TRUE(WriteWithMagick(many, 64, 8, m, {"-type", "TrueColor", "-define", "png:color-type=2"}));
    const struct {
        std::string source;
        int bmp, tga;
        const char* tiffPhotometric;
        const char* png;
    } cases[] = {
        {bw, 1, 8, "palette", "3/8"},
        {std16, 4, 8, "palette", "3/8"},
        {odd16, 8, 8, "palette", "3/8"},
        {many, 24, 24, "RGB", "2/8"},
    };
    Show([&](frmOrvikFileConvert& c) {
        for (const auto& k : cases) {
            Open(c, k.source);
            const std::string base = basOrvikMain::GetPathPart(k.source, 5);
            EXPECT_EQ(Save(c, c.mnuFileSaveBMP, Path(base + ".out.bmp")), "Successfully saved the file") << base;
            EXPECT_EQ(Save(c, c.mnuFileSaveTGA, Path(base + ".out.tga")), "Successfully saved the file") << base;
            EXPECT_EQ(Save(c, c.mnuFileSaveTIF, Path(base + ".out.tiff")), "Successfully saved the file.") << base;
            EXPECT_EQ(Save(c, c.mnuFileSavePNG, Path(base + ".out.png")), "Successfully saved the file.") << base;
            EXPECT_EQ(BmpBits(Path(base + ".out.bmp")), k.bmp) << base;
            EXPECT_EQ(TgaBits(Path(base + ".out.tga")), k.tga) << base;
            EXPECT_EQ(Identify(Path(base + ".out.tiff"), "%[tiff:photometric]"), k.tiffPhotometric) << base;
            EXPECT_EQ(PngKind(Path(base + ".out.png")), k.png) << base;
            // The pixels survive every format (few colours exactly, through their palette).
            const Pixels src = ReadWithMagick(k.source);
            for (const char* ext : {".out.bmp", ".out.tga", ".out.tiff", ".out.png"}) {
                const Pixels back = ReadWithMagick(Path(base + ext));
                ASSERT_EQ(back.size(), src.size()) << base << ext;
                for (size_t i = 0; i < src.size(); ++i)
                    ASSERT_EQ(back[i] & 0xFFFFFF, src[i] & 0xFFFFFF) << base << ext << " pixel " << i;
            }
        }
        c.mnuFileExit.DoClick();
    });
}

TEST_F(ConverterTest, JPEGAtTheItemsQualityAndGIFThroughTheOptionsDialog) {
    const std::string src = Path("grad.png");
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "40x30", "gradient:red-blue", src}), 0);
    int step = 0;
    options = [&](frmOrvikFileSaveGIForPNG& d) {
        // The second GIF asks for the transparent colour of the top-left pixel.
        if (step == 1) d.ckbGIFsetTransparency.SetValue(forms::vbChecked);
        d.cmdFileSave[0].DoClick();
    };
    Show([&](frmOrvikFileConvert& c) {
        Open(c, src);
        for (basOrvikMain::GDIplusAvailable = -1;; basOrvikMain::GDIplusAvailable = 0) {
            const std::string tag = basOrvikMain::GDIplusAvailable ? "i" : "e";
            EXPECT_EQ(Save(c, c.mnuFileSaveJPGSub[0], Path("q65" + tag + ".jpg")), "Successfully saved the file");
            EXPECT_EQ(Save(c, c.mnuFileSaveJPGSub[3], Path("q95" + tag + ".jpg")), "Successfully saved the file");
            if (!basOrvikMain::GDIplusAvailable) break;
        }
        EXPECT_EQ(Save(c, c.mnuFileSaveGIF, Path("plain.gif")), "Successfully saved the file");
        EXPECT_EQ(requests.back().FileName, "grad.gif");
        step = 1;
        EXPECT_EQ(Save(c, c.mnuFileSaveGIF, Path("transp.gif")), "Successfully saved the file");
        c.mnuFileExit.DoClick();
    });
    EXPECT_EQ(Identify(Path("q65i.jpg"), "%Q"), "65");
    EXPECT_EQ(Identify(Path("q95i.jpg"), "%Q"), "95");
    EXPECT_EQ(Identify(Path("q95e.jpg"), "%Q"), "95");
    EXPECT_EQ(Identify(Path("plain.gif"), "%m %w %h"), "GIF 40 30");
    // The top-left pixel's palette colour became the transparent one.
    const Pixels t = ReadWithMagick(Path("transp.gif"));
    ASSERT_EQ(t.size(), 40u * 30u);
    EXPECT_EQ(t[0] >> 24, 0u);
    EXPECT_EQ(t[size_t(29 * 40 + 39)] >> 24, 255u);
    EXPECT_FALSE(std::filesystem::exists(basOrvikMain::TempFolder + "xxGIF256.bmp"));
}

// A write that fails says so, with the command's own text, and the file that was there stays;
// so does a read-only file, which is never replaced.
TEST_F(ConverterTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
    const std::string src = Path("grad.png");
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "40x30", "gradient:red-blue", src}), 0);
    const testutil::Bytes old = {'o', 'l', 'd'};
    Show([&](frmOrvikFileConvert& c) {
        Open(c, src);
        const struct {
            forms::Menu* item;
            const char* name;
            const char* failure;
        } cases[] = {
            {&c.mnuFileSaveBMP, "x.bmp", "Failed to save this file."},
            {&c.mnuFileSaveTGA, "x.tga", "Failed to save file."},
            {&c.mnuFileSaveTIF, "x.tiff", "Failed to save file."},
            {&c.mnuFileSaveJPGSub[1], "x.jpg", "Failed to save file."},
            {&c.mnuFileSaveGIF, "x.gif", "Failed to save file."},
            {&c.mnuFileSavePNG, "x.png", "Failed to save file."},
        };
        // Every write of a target fails (the work files in the temporary folder still go).
        imaging::SetWriteFailureForTests(
            [](const std::string& p) { return p.rfind(basOrvikMain::TempFolder, 0) != 0; });
        for (const auto& k : cases) {
            testutil::WriteFile(Path(k.name), old);
            EXPECT_EQ(Save(c, *k.item, Path(k.name)), k.failure) << k.name;
            EXPECT_EQ(testutil::ReadFile(Path(k.name)), old) << k.name;
        }
        imaging::SetWriteFailureForTests(nullptr);
        const std::string locked = Path("locked.bmp");
        testutil::WriteFile(locked, old);
        ASSERT_TRUE(win::SetReadOnly(locked, true));
        EXPECT_EQ(Save(c, c.mnuFileSaveBMP, locked), "Failed to save this file.");
        EXPECT_EQ(testutil::ReadFile(locked), old);
        win::SetReadOnly(locked, false);
        c.mnuFileExit.DoClick();
    });
}

}  // namespace

}  // namespace test_frmOrvikFileConvert
