// The image compare window shown by name and driven through the forms hooks: the differences of
// two pictures against an independent pixel comparison (ImageMagick reads both), the difference
// saved and read back, the base choice, the zoom limits of every view, cancelled loads, the same
// file under two spellings, the hand-over file and its failure, and the readouts.
#include "browse/frmOrvikImgDiff.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_state.h"
#include "browse/basBrowseWindows.h"
#include "browse/image_diff.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/browse/browse_fixture.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace test_frmOrvikImgDiff {

namespace {

struct Box {
    std::string prompt, title;
    int flags;
};

// w x h RGB bytes of a file as ImageMagick reads it; empty when it cannot.
std::vector<uint8_t> MagickRGB(const std::string& path, int& w, int& h) {
    std::string size, rgb;
    if (testutil::RunTool({"identify", "-format", "%w %h", path + "[0]"}, &size) != 0) return {};
    if (std::sscanf(size.c_str(), "%d %d", &w, &h) != 2) return {};
    if (testutil::RunTool({"convert", path + "[0]", "-depth", "8", "rgb:-"}, &rgb) != 0) return {};
    return std::vector<uint8_t>(rgb.begin(), rgb.end());
}

class ImgDiff : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGIFIntoImaging();
        if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
        testutil::KeepNamedWindows(keep);
        keep.Keep(basOrvikMain::TempFolder);
        keep.Keep(basOrvikMDIPublic::OpenDialogFilter);
        basOrvikMain::BuildFileFilters(0);
        basOrvikMain::TempFolder = dir;
        basBrowseWindows::RegisterBrowseWindows();
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            return answer;
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            requests.push_back(r);
            if (paths.empty() || paths.front().empty()) {
                a.Cancel = true;
            } else {
                a.Paths = {paths.front()};
            }
            if (!paths.empty()) paths.pop_front();
            return a;
        });
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }
    std::string Fixture(const std::string& name) const { return browsefix::Fixtures().Path(name); }
    // Two pictures made by ImageMagick: a plasma and the same with a rectangle and a point drawn.
    void MakePair() {
        base = dir + "base.png";
        other = dir + "other.png";
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "60x40", "-seed", "7", "plasma:", "-depth", "8", base}), 0);
        ASSERT_EQ(testutil::RunTool({"convert", base, "-fill", "#102030", "-draw", "rectangle 10,10 20,15", "-fill",
                                     "#FFFFFF", "-draw", "point 40,30", other}),
                  0);
    }
    // Shows the window through the registry; drive runs while it is up.
    void Show(const std::function<void(frmOrvikImgDiff&)>& drive) {
        request = ImageDiffRequest{};
        forms::SetModalFormHook([&](forms::Form& form) {
            auto& f = dynamic_cast<frmOrvikImgDiff&>(form);
            drive(f);
            test_keep_up::KeepUp(f.Widget(), "frmOrvikImgDiff");
        });
        ASSERT_TRUE(basOrvikMain::ShowNamedWindow<ImageDiffRequest>("frmOrvikImgDiff", request));
        forms::SetModalFormHook(nullptr);
    }
    void Load(frmOrvikImgDiff& f, int index, const std::string& path) {
        paths.push_back(path);
        f.cmdLoad[index].DoClick();
    }
    bool Said(const std::string& prompt) const {
        for (const Box& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }

    testutil::Restore keep;
    testutil::WorkFolder work{"orvik_imgdiff_"};
    std::string dir = work.dir, base, other;
    std::deque<std::string> paths;
    std::vector<forms::DialogRequest> requests;
    std::vector<Box> boxes;
    int answer = forms::vbOK;
    // What the last Show asked and was answered.
    ImageDiffRequest request;
};

TEST_F(ImgDiff, FindsTheDifferencesAnIndependentComparisonFindsAndSavesThemAsABmp) {
    MakePair();
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = MagickRGB(base, w1, h1), b = MagickRGB(other, w2, h2);
    ASSERT_EQ(a.size(), size_t(60 * 40 * 3));
    ASSERT_EQ(b.size(), a.size());
    int expected = 0;
    for (size_t i = 0; i < a.size(); i += 3) expected += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    ASSERT_GT(expected, 60);
    const std::string saved = dir + "diff.png";  // any name: the file is a BMP
    Show([&](frmOrvikImgDiff& f) {
        EXPECT_EQ(f.Caption(), "Find differences between two pictures");
        Load(f, 0, base);
        Load(f, 1, other);
        EXPECT_EQ(f.lblSizeBPP[1].Caption(), "60 x 40");
        EXPECT_EQ(f.txbFileName[1].Text(), "Pic 2:   other.png");
        f.cmdImgDiff[0].DoClick();
        EXPECT_EQ(f.DiffPixelCount, expected);
        ASSERT_TRUE(f.ViewportA2.DIB.DIBhDIB());
        paths.push_back(saved);
        f.cmdImageDiff[2].DoClick();
        EXPECT_TRUE(Said("Save to " + saved));
        EXPECT_EQ(requests.back().Kind, forms::DialogKind::Save);
        EXPECT_EQ(requests.back().FileName, "ImgDiff.bmp");
        // The other base shows the first picture's colours; the count stays.
        f.optPicBase[1].DoClick();
        EXPECT_EQ(f.DiffPixelCount, expected);
        f.cmdImgDiff[1].DoClick();
        EXPECT_NE(boxes.back().prompt.find("Diff found at:  " + std::to_string(expected) + " pixels."), std::string::npos);
        f.cmdImgDiff[2].DoClick();
    });
    // Read back by ImageMagick: the second picture's colour where they differ, white elsewhere.
    std::string kind;
    ASSERT_EQ(testutil::RunTool({"identify", "-format", "%m %z", saved}, &kind), 0);
    EXPECT_EQ(kind, "BMP3 8");  // the 40-byte header of version 3, 8 bits a channel
    int w = 0, h = 0;
    const std::vector<uint8_t> d = MagickRGB(saved, w, h);
    ASSERT_EQ(d.size(), a.size());
    int wrong = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        const bool differs = a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        for (size_t k = 0; k < 3; ++k) wrong += d[i + k] != (differs ? b[i + k] : 255);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikImgDiff>());
    EXPECT_EQ(request.handOverFile, "");
}

TEST_F(ImgDiff, TheFourthByteTakesNoPartAndTheRowOrderDoesNot) {
    clsDIB p, q, d;
    ASSERT_TRUE(p.CreateBlankDIB(3, 2, 32, 0x102030, false));
    ASSERT_TRUE(q.CreateBlankDIB(3, 2, 32, 0x102030, true));
    p.DIBBitsPtr()[3] = 0x7F;  // a fourth byte only
    gdi::SetPixel(q.DIBhDC(), 2, 0, 0x0000FF);  // top right, red
    EXPECT_EQ(image_diff::FindDifferences(p, q, d), 1);
    EXPECT_EQ(uint32_t(gdi::GetPixel(d.DIBhDC(), 2, 0)) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(uint32_t(gdi::GetPixel(d.DIBhDC(), 0, 1)) & 0xFFFFFF, 0xFFFFFFu);
    clsDIB small;
    ASSERT_TRUE(small.CreateBlankDIB(2, 3, 32));
    EXPECT_EQ(image_diff::FindDifferences(p, small, d), -1);
    EXPECT_FALSE(d.DIBhDIB());
}

// A cancelled Open used to empty the path, and two cancels made both paths equal; the paths are
// compared as files now, not as texts.
TEST_F(ImgDiff, ACancelKeepsThePathAndTheSameFileIsFoundUnderAnotherSpelling) {
    MakePair();
    Show([&](frmOrvikImgDiff& f) {
        Load(f, 0, base);
        Load(f, 1, other);
        Load(f, 0, "");
        Load(f, 1, "");
        EXPECT_EQ(f.Pic1Path, base);
        EXPECT_EQ(f.Pic2Path, other);
        f.cmdImgDiff[0].DoClick();
        EXPECT_FALSE(Said("Two images are from the same file."));
        EXPECT_TRUE(f.ViewportA2.DIB.DIBhDIB());
        // The same file through "." and a second slash.
        std::filesystem::create_directories(dir + "sub");
        Load(f, 1, dir + "sub/..//base.png");
        EXPECT_FALSE(f.ViewportA2.DIB.DIBhDIB());  // every load empties the difference
        f.cmdImgDiff[0].DoClick();
        EXPECT_TRUE(Said("Two images are from the same file."));
        f.cmdImgDiff[2].DoClick();
    });
}

TEST_F(ImgDiff, RefusalsOfTheCommands) {
    MakePair();
    Show([&](frmOrvikImgDiff& f) {
        f.cmdImgDiff[0].DoClick();
        EXPECT_TRUE(Said("Please load two images first."));
        f.cmdImgDiff[1].DoClick();
        EXPECT_TRUE(Said("No diff processed yet"));
        for (int i = 0; i < 4; ++i) f.cmdImageDiff[i].DoClick();
        EXPECT_EQ(boxes.back().prompt, "No difference processed yet.");
        f.cmdColorCount[1].DoClick();
        EXPECT_EQ(boxes.back().prompt, "Pic 2 not loaded yet.");
        Load(f, 0, base);
        Load(f, 1, Fixture("pic.png"));
        f.cmdImgDiff[0].DoClick();
        EXPECT_TRUE(Said("Two images are of different sizes"));
        Load(f, 1, dir + "base_copy.png");  // missing: the loader's message, the picture stays
        EXPECT_EQ(f.lblSizeBPP[1].Caption(), "40 x 30");
        f.cmdImgDiff[2].DoClick();
    });
    EXPECT_EQ(boxes.front().title, "Orvik Vevud & Ivedazir AVU Zodere");
}

// Where every differing pixel of the other picture is white, the difference shows nothing.
TEST_F(ImgDiff, ASingleColouredDifferenceIsCountedButNotExported) {
    const std::string red = dir + "red.png", white = dir + "white.png";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x8", "xc:white", "-fill", "red", "-draw", "point 3,3", red}), 0);
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x8", "xc:white", white}), 0);
    Show([&](frmOrvikImgDiff& f) {
        Load(f, 0, red);
        Load(f, 1, white);
        f.cmdImgDiff[0].DoClick();
        EXPECT_EQ(f.DiffPixelCount, 1);
        f.cmdImageDiff[0].DoClick();
        EXPECT_NE(boxes.back().prompt.find("background color of white):    1"), std::string::npos);
        for (int i = 1; i < 4; ++i) {
            f.cmdImageDiff[i].DoClick();
            EXPECT_EQ(boxes.back().prompt.substr(0, 47), "The image showing diff has only a single color,");
            EXPECT_EQ(boxes.back().title, "Orvik Paint");
        }
        // On the other base the red pixel shows.
        f.optPicBase[1].DoClick();
        EXPECT_EQ(uint32_t(gdi::GetPixel(f.ViewportA2.DIB.DIBhDC(), 3, 3)) & 0xFFFFFF, 0x0000FFu);
        f.cmdImgDiff[2].DoClick();
    });
}

// The hand-over used to be armed before the write, so that a failed write still handed a path on.
TEST_F(ImgDiff, TheHandOverIsArmedOnlyByAWrittenFile) {
    MakePair();
    Show([&](frmOrvikImgDiff& f) {
        Load(f, 0, base);
        Load(f, 1, other);
        f.cmdImgDiff[0].DoClick();
        answer = forms::vbNo;
        f.cmdImageDiff[3].DoClick();
        EXPECT_TRUE(f.Loaded());
        EXPECT_EQ(request.handOverFile, "");
        // A temporary folder that is gone: nothing is handed over and the window stays.
        answer = forms::vbYes;
        basOrvikMain::TempFolder = dir + "gone/";
        f.cmdImageDiff[3].DoClick();
        EXPECT_TRUE(Said("Failed to save to temp file."));
        EXPECT_EQ(request.handOverFile, "");
        EXPECT_TRUE(f.Loaded());
        basOrvikMain::TempFolder = dir;
        f.cmdImageDiff[3].DoClick();
        EXPECT_FALSE(f.Loaded());
    });
    EXPECT_EQ(request.handOverFile, dir + "tmpFromImgDiff.bmp");
    std::string kind;
    ASSERT_EQ(testutil::RunTool({"identify", "-format", "%m %w %h %z", request.handOverFile}, &kind), 0);
    EXPECT_EQ(kind, "BMP3 60 40 8");
}

TEST_F(ImgDiff, SavingOverAFileReplacesItWholeButLeavesAReadOnlyOne) {
    MakePair();
    // Protected: read-only by its mode, which holds for root too.
    const std::string locked = dir + "locked.bmp", open = dir + "open.bmp";
    testutil::WriteFile(locked, {'o', 'l', 'd'});
    testutil::WriteFile(open, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    Show([&](frmOrvikImgDiff& f) {
        Load(f, 0, base);
        Load(f, 1, other);
        f.cmdImgDiff[0].DoClick();
        answer = forms::vbYes;  // the Save dialog's question about replacing the file
        paths.push_back(locked);
        f.cmdImageDiff[2].DoClick();
        EXPECT_EQ(boxes.back().prompt, "File is read only.");
        paths.push_back(open);
        f.cmdImageDiff[2].DoClick();
        EXPECT_EQ(boxes.back().prompt, "Save to " + open);
        f.cmdImgDiff[2].DoClick();
    });
    EXPECT_EQ(testutil::ReadFile(locked), (testutil::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(testutil::ReadFile(open).size(), size_t(54 + 60 * 3 * 40));
}

// The limits were tested on the first view with a picture only: a larger second picture could be
// zoomed beyond them.
TEST_F(ImgDiff, ZoomIsRefusedWhenAnyViewWouldPassTheLimits) {
    const std::string wide = dir + "wide.png";
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "9000x4", "xc:gray", wide}), 0);
    Show([&](frmOrvikImgDiff& f) {
        // No picture: the buttons only move the list.
        f.cmdZoom[0].DoClick();
        f.cmdZoom[0].DoClick();
        EXPECT_EQ(f.cboMagnify.ListIndex(), 2);
        f.cmdZoom[2].DoClick();
        EXPECT_EQ(f.cboMagnify.ListIndex(), 0);
        Load(f, 0, Fixture("pic.png"));
        Load(f, 1, wide);
        f.cboMagnify.SetListIndex(3);  // 9000 x 4 would be 36000 wide
        EXPECT_TRUE(Said("Will result in W or H exceeding the max 32760"));
        EXPECT_EQ(f.cboMagnify.ListIndex(), 0);
        EXPECT_EQ(f.ViewportA1.Magnify(), 1);
        f.cboMagnify.SetListIndex(2);
        EXPECT_EQ(f.ViewportA0.Magnify(), 3);
        EXPECT_EQ(f.ViewportA1.Magnify(), 3);
        f.cmdZoom[0].DoClick();  // refused without a word
        EXPECT_EQ(f.ViewportA1.Magnify(), 3);
        f.cmdZoom[1].DoClick();
        EXPECT_EQ(f.ViewportA0.Magnify(), 2);
        EXPECT_EQ(f.cboMagnify.ListIndex(), 1);
        f.cmdImgDiff[2].DoClick();
    });
}

TEST_F(ImgDiff, TheReadoutsUnderThePointer) {
    MakePair();
    Show([&](frmOrvikImgDiff& f) {
        Load(f, 0, base);
        Load(f, 1, other);
        f.cmdImgDiff[0].DoClick();
        const int32_t c1 = f.ViewportA0.DIB_XY_Color(12, 12), c2 = f.ViewportA1.DIB_XY_Color(12, 12);
        ASSERT_NE(c1, c2);
        f.ViewportA2.MonitorXYdata.Raise(12, 12, 0);
        const std::string rgb2 = "RGB(" + std::to_string(c2 & 255) + ", " + std::to_string((c2 >> 8) & 255) + ", " +
                                 std::to_string((c2 >> 16) & 255) + ")";
        EXPECT_NE(f.lblXYdisp[2].Caption().find("     [Diff)     Pic1  RGB("), std::string::npos);
        EXPECT_NE(f.lblXYdisp[2].Caption().find("     Pic2  " + rgb2), std::string::npos);
        EXPECT_TRUE(f.picColor[1].Visible());
        EXPECT_EQ(f.picColor[1].BackColor, uint32_t(c2));
        f.ViewportA2.MonitorXYdata.Raise(50, 2, 0);
        EXPECT_EQ(f.lblXYdisp[2].Caption().substr(0, 35), "  x = 50   y = 2     [Same)     RGB");
        f.ViewportA0.MonitorXYdata.Raise(1, 2, 0x030201);
        EXPECT_EQ(f.lblXYdisp[0].Caption(), "x = 1   y = 2   RGB(1, 2, 3)");
        f.ViewportA1.NotifyViewportMouseMove.Raise();
        EXPECT_EQ(f.lblXYdisp[0].Caption(), "");
        EXPECT_FALSE(f.picColor[0].Visible());
        f.cmdImgDiff[2].DoClick();
    });
}

}  // namespace

}  // namespace test_frmOrvikImgDiff
