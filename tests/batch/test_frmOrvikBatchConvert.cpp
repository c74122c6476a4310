// The batch converter shown by name for each target and driven through the forms hooks: its set-up
// and patterns, the entry list (Add, Remove, drops, thumbnails), the remembered destination, and runs
// over a mixed folder read back by ImageMagick, with the report of failures, Abort, and sources and
// protected files left as they were; writer threads change nothing of what a run leaves and says.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_settings.h"
#include "batch/frmOrvikBatchConvert.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/files.h"
#include "platform/win/system.h"
#include "tests/batch/batch_fixture.h"
#include "tests/test_util/during_events.h"
#include "tests/test_util/keep_up.h"

namespace test_frmOrvikBatchConvert {

namespace {

using namespace batch_test;

struct BatchConvertTest : BatchTest {
    std::string src, out;
    void SetUp() override {
        BatchTest::SetUp();
        src = Path("src/");
        out = Path("out/");
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(out);
    }
    // Shows the window for a target; drive runs while it is up. False when it never came up.
    bool Show(int16_t target, const std::function<void(frmOrvikBatchConvert&)>& drive) {
        BatchConvertRequest request{.target = BatchConvertTarget(target)};
        bool shown = false;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& w = dynamic_cast<frmOrvikBatchConvert&>(f);
            shown = true;
            test_keep_up::KeepUp(w.Widget(), "frmOrvikBatchConvert_" + std::to_string(target));
            drive(w);
        });
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", request));
        forms::SetModalFormHook(nullptr);
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikBatchConvert>());
        return shown;
    }
    // A mixed folder: a PNG with alpha, an 8-bit BMP, a JPEG, an animated GIF, a TGA, an icon.
    void MixedFolder() {
        ASSERT_TRUE(WriteWithMagick(src + "alpha.png", kAsymW, kAsymH, AsymPixels(), {"-define", "png:color-type=6"}));
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "12x8", "xc:#3060C0", "-type", "palette", "BMP3:" + src + "pal.BMP"}), 0);
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "20x10", "gradient:red-yellow", src + "photo.jpg"}), 0);
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "9x7", "xc:lime", "xc:blue", src + "anim.gif"}), 0);
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "10x6", "gradient:white-black", src + "grey.tga"}), 0);
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "16x16", "xc:red", src + "icon.ico"}), 0);
    }
    // Points the source lists at a folder and enters every file in it.
    void EnterAll(frmOrvikBatchConvert& w, const std::string& folder) {
        w.FolList.SetPath(folder);
        for (int i = 0; i < w.lisFiles.ListCount(); ++i) w.lisFiles.SetSelected(i, true);
        w.cmdButton[0].DoClick();
    }
    void Destination(frmOrvikBatchConvert& w, const std::string& folder) {
        dialogAnswers.push_back(folder);
        w.cmdFolderSpec.DoClick();
    }
    // Photos (more than 256 colours) in five formats, flat pictures (their colours reduced on the
    // window's thread) and pictures with alpha in two formats each and, last, a file that fails to
    // load.
    void ThreadFolder() {
        constexpr int w = 96, h = 64;
        const char* names[] = {"a0.jpg", "a1.bmp", "a2.tif", "a3.png", "a4.tga"};
        for (int n = 0; n < 5; ++n) {
            Pixels px;
            uint32_t seed = 12345u * uint32_t(n + 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const uint32_t noise = seed >> 28;
                    px.push_back(0xFF000000u | uint32_t(x * 2 + noise) << 16 | uint32_t(y * 3 + noise) << 8 |
                                 uint32_t(n * 40 + noise));
                }
            ASSERT_TRUE(WriteWithMagick(src + names[n], w, h, px, {"-alpha", "off"}));
        }
        for (const char* flat : {"b_flat.png", "b_flat.bmp"})
            ASSERT_EQ(testutil::RunTool({"convert", "-size", "40x30", "xc:#C08040", "-fill", "#2040A0", "-draw",
                                         "rectangle 5,5 20,20", "-type", "TrueColor", src + flat}), 0);
        ASSERT_TRUE(WriteWithMagick(src + "c_alpha.png", kAsymW, kAsymH, AsymPixels(), {"-define", "png:color-type=6"}));
        ASSERT_TRUE(WriteWithMagick(src + "c_alpha.tga", kAsymW, kAsymH, AsymPixels()));
        testutil::WriteFile(src + "zbroken.jpg", {1, 2, 3});
    }
};

// What a run leaves and says: each file's bytes, the files in the order they were renamed into
// place (and whether every rename was on the window's thread), the progress shown, the report.
struct RunTrace {
    std::map<std::string, testutil::Bytes> files;
    std::vector<std::string> renamed;
    bool renamedOnWindowThread = true;
    std::vector<std::string> progress;
    std::string report;
};

TEST_F(BatchConvertTest, EachTargetOffersTheOtherFormats) {
    const struct {
        int16_t target;
        const char* caption;
        int frame;
        const char* left;  // the pattern its own format would have
    } cases[] = {
        {BatchConvertBMP, "Batch convert to BMP", 0, "*.BMP"},
        {BatchConvertPNG, "Batch convert to PNG", 1, "*.PNG;*.APNG"},
        {BatchConvertTIFF, "Batch convert to TIFF", -1, "*.TIF;*.TIFF"},
        {BatchConvertTGA, "Batch convert to TGA", -1, "*.TGA"},
        {BatchConvertJPEG, "Batch convert to JPG", 2, "*.JPG;*.JPEG;*.JPE"},
        {BatchConvertGIF, "Batch convert to gif", 3, "*.GIF"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Show(c.target, [&](frmOrvikBatchConvert& w) {
            EXPECT_EQ(w.Caption(), c.caption);
            EXPECT_FALSE(w.ControlBox);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(w.fraFileType[i].Visible(), i == c.frame) << c.caption << " " << i;
            ASSERT_EQ(w.cboPattern.List(0), "(All supported)");
            EXPECT_EQ(w.cboPattern.ListCount(), 10) << c.caption;
            for (int i = 0; i < w.cboPattern.ListCount(); ++i) EXPECT_NE(w.cboPattern.List(i), c.left) << c.caption;
            EXPECT_EQ(w.FilList.Pattern(), w.AllSupportedWithTIFF[size_t(c.target)]);
            EXPECT_FALSE(w.lblRemarkGDIplus.Visible());
            EXPECT_FALSE(w.cmdAbort.Visible());
            EXPECT_FALSE(w.cmdButton[2].Enabled());
            if (c.target == BatchConvertJPEG) {
                EXPECT_EQ(w.cboQualityOfJPG.Text(), " 75% Quality");
            }
            w.cmdButton[3].DoClick();
        })) << c.caption;
    }
    EXPECT_TRUE(boxes.empty());
    // Without the imaging library TIFF is not offered and the remark says why.
    basOrvikMain::GDIplusAvailable = 0;
    Show(BatchConvertPNG, [&](frmOrvikBatchConvert& w) {
        EXPECT_TRUE(w.lblRemarkGDIplus.Visible());
        for (int i = 0; i < w.cboPattern.ListCount(); ++i) EXPECT_NE(w.cboPattern.List(i), "*.TIF;*.TIFF");
        EXPECT_EQ(w.FilList.Pattern(), w.AllSupportedWithoutTIFF[BatchConvertPNG]);
        w.cmdButton[3].DoClick();
    });
    // The menu's separator and unknown codes close the window at once; so does a missing zlib.
    basOrvikMain::GDIplusAvailable = -1;
    for (int16_t bad : {int16_t(4), int16_t(7), int16_t(-1)}) {
        BatchConvertRequest request{.target = BatchConvertTarget(bad)};
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", request));
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikBatchConvert>()) << bad;
    }
    EXPECT_TRUE(boxes.empty());
    basOrvikMain::ZlibUsable = 0;
    BatchConvertRequest jpeg{.target = BatchConvertJPEG};
    EXPECT_TRUE(basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", jpeg));
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikBatchConvert>());
    EXPECT_EQ(LastBox(), "Program-supplied zLib.dll is missing in program folder, or incorrect version.");
}

TEST_F(BatchConvertTest, TheEntryListByAddRemoveAndDrops) {
    for (const char* n : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "30x20", "xc:navy", src + n}), 0);
    testutil::WriteFile(src + "broken.png", {0x89, 'P', 'N', 'G'});
    Show(BatchConvertBMP, [&](frmOrvikBatchConvert& w) {
        w.FolList.SetPath(src);
        ASSERT_EQ(w.lisFiles.ListCount(), 7);
        w.cmdButton[0].DoClick();  // the first file is current, not selected
        EXPECT_EQ(LastBox(), "No file(s) highlighted on list yet");
        for (int i : {0, 1, 2, 3, 4}) w.lisFiles.SetSelected(i, true);
        w.cmdButton[0].DoClick();
        ASSERT_EQ(w.lisEntries.ListCount(), 5);
        EXPECT_EQ(w.lisEntries.List(0), src + "a.png");
        EXPECT_EQ(w.lblFileCount.Caption(), "File Count:  5");
        EXPECT_TRUE(w.cmdButton[2].Enabled());
        // Adding what is there already, in other letters, adds nothing; the current entry stays.
        w.lisEntries.SetListIndex(3);
        w.cmdButton[0].DoClick();
        EXPECT_EQ(w.lisEntries.ListCount(), 5);
        EXPECT_EQ(w.lisEntries.ListIndex(), 3);
        // Removing a selection that starts at index 3 selects the entry at 2.
        for (int i = 0; i < 5; ++i) w.lisEntries.SetSelected(i, i == 3 || i == 4);
        w.cmdButton[1].DoClick();
        EXPECT_EQ(w.lisEntries.ListCount(), 3);
        EXPECT_TRUE(w.lisEntries.Selected(2));
        EXPECT_EQ(w.lisEntries.SelCount(), 1);
        // A drop from the file list adds its selection and selects the last added.
        for (int i = 0; i < 7; ++i) w.lisFiles.SetSelected(i, i == 5 || i == 6);  // e.png, f.png
        w.lisEntries_DragDrop(w.lisFiles, 0, 0);
        EXPECT_EQ(w.lisEntries.ListCount(), 5);
        EXPECT_EQ(w.lisEntries.SelCount(), 1);
        EXPECT_TRUE(w.lisEntries.Selected(4));
        w.lisEntries_DragDrop(w.cmdAbort, 0, 0);  // a drop from anything else is ignored
        EXPECT_EQ(w.lisEntries.ListCount(), 5);
        // Removing everything leaves the count 0 and Proceed off.
        for (int i = 0; i < 5; ++i) w.lisEntries.SetSelected(i, true);
        w.cmdButton[1].DoClick();
        EXPECT_EQ(w.lisEntries.ListCount(), 0);
        EXPECT_EQ(w.lblFileCount.Caption(), "File Count:  0");
        EXPECT_FALSE(w.cmdButton[1].Enabled());
        EXPECT_FALSE(w.cmdButton[2].Enabled());
        // Pressing a readable file shows its thumbnail and starts a drag while the button is down;
        // one released during the load starts none. A broken file says so.
        w.lisFiles.SetListIndex(0);
        w.lisFiles.UserMouseDown(forms::vbLeftButton, 0, 4, 4);
        EXPECT_EQ(w.lblThumbnailSize.Caption(), "30 x 20");
        EXPECT_EQ(forms::Control::DragSource(), &w.lisFiles);
        w.lisFiles.UserMouseUp(forms::vbLeftButton, 0, 4, 4);
        EXPECT_EQ(forms::Control::DragSource(), nullptr);
        w.lisFiles_MouseDown(forms::vbLeftButton, 0, 0, 0);  // the button already up
        EXPECT_EQ(forms::Control::DragSource(), nullptr);
        int broken = -1;
        for (int i = 0; i < w.lisFiles.ListCount(); ++i)
            if (w.lisFiles.List(i) == "broken.png") broken = i;
        ASSERT_GE(broken, 0);
        // The tool tip over an entry numbers it from 1; below the last one it is empty.
        w.lisFiles_MouseMove(0, 0, float(forms::PixelsToTwips(20)), float(forms::PixelsToTwips(6)));
        EXPECT_EQ(w.lisFiles.ToolTipText(), "1---> " + w.lisFiles.List(0));
        w.lisFiles_MouseMove(0, 0, float(forms::PixelsToTwips(20)), float(forms::PixelsToTwips(140)));
        EXPECT_EQ(w.lisFiles.ToolTipText(), "");
        w.lisFiles.SetListIndex(broken);
        w.lisFiles.UserMouseDown(forms::vbRightButton, 0, 4, 4);
        EXPECT_EQ(LastBox(), src + "broken.png\r\nFailed to load this file.\r\n");
        EXPECT_EQ(forms::Control::DragSource(), nullptr);
        w.lisFiles.UserMouseUp(forms::vbRightButton, 0, 4, 4);
        w.cmdButton[3].DoClick();
    });
}

TEST_F(BatchConvertTest, HelpOpensItsTopicOrSaysTheFileIsMissing) {
    std::vector<std::string> opened;
    win::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    keep.Then([] { win::SetURLOpener(nullptr); });
    Show(BatchConvertJPEG, [&](frmOrvikBatchConvert& w) {
        w.cmdHelp.DoClick();
        EXPECT_EQ(LastBox(), "Orvikpaint.chm missing in current folder.");
        EXPECT_EQ(boxes.back().flags, forms::vbOKOnly | forms::vbExclamation);
        testutil::WriteFile(basOrvikMain::ProgramFolder + "Orvikpaint.chm", {'h'});
        w.cmdHelp.DoClick();
        w.cmdButton[3].DoClick();
    });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + basOrvikMain::ProgramFolder + "Orvikpaint.chm#1004");
}

// Every target over one mixed folder: a file per entry, named by position, read back by
// ImageMagick in the target format; the alpha kept where the target can hold it.
TEST_F(BatchConvertTest, ConvertsAMixedFolderToEveryTarget) {
    MixedFolder();
    const struct {
        int16_t target;
        const char* ext;
        const char* magick;
        bool imaging;
    } cases[] = {{BatchConvertBMP, ".bmp", "BMP", true},   {BatchConvertPNG, ".png", "PNG", true},
                 {BatchConvertPNG, ".png", "PNG", false},  {BatchConvertTIFF, ".tiff", "TIFF", true},
                 {BatchConvertTGA, ".tga", "TGA", true},   {BatchConvertJPEG, ".jpg", "JPEG", false},
                 {BatchConvertJPEG, ".jpg", "JPEG", true}, {BatchConvertGIF, ".gif", "GIF", true}};
    for (const auto& c : cases) {
        // Without the imaging library the program's own PNG and JPEG writers take over.
        basOrvikMain::GDIplusAvailable = c.imaging ? -1 : 0;
        const std::string dest = out + c.magick + (c.imaging ? "/" : "-own/");
        std::filesystem::create_directories(dest);
        Show(c.target, [&](frmOrvikBatchConvert& w) {
            w.ckbNotSaveAs32BPP.SetValue(forms::vbUnchecked);
            w.cboPattern.SetListIndex(0);
            EnterAll(w, src);
            Destination(w, dest);
            EXPECT_EQ(w.txbSaveToFolder.Text(), dest);
            const size_t before = boxes.size();
            w.cmdButton[2].DoClick();
            ASSERT_EQ(boxes.size(), before + 2) << c.magick;
            EXPECT_EQ(boxes[before].flags, forms::vbYesNo | forms::vbQuestion);
            EXPECT_EQ(boxes[before].prompt.rfind("Batch convert file formaat for ", 0), 0u);
            w.cmdButton[3].DoClick();
        });
        // The entries as the file list orders them; the formats of the target left out.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dest)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(LastBox(), "Conversion completed.\r\n\r\n" + std::to_string(names.size()) + " files converted.\r\n")
            << c.magick;
        EXPECT_GE(names.size(), c.imaging ? 5u : 4u) << c.magick;
        for (const std::string& n : names) {
            EXPECT_EQ(Identify(dest + n, "%m").rfind(c.magick, 0), 0u) << n << ": " << Identify(dest + n, "%m");
            EXPECT_EQ(n.substr(n.size() - std::string(c.ext).size()), c.ext) << n;
        }
        // The PNG with alpha keeps it in BMP, PNG, TIFF and TGA.
        const std::string alpha = dest + "alpha_png_000" + c.ext;
        if (c.target == BatchConvertPNG) {
            const std::string grey = dest + "grey_tga_001.png";  // the PNG is not offered for PNG
            EXPECT_EQ(Identify(grey, "%w %h"), "10 6") << grey;
        } else {
            ASSERT_TRUE(std::filesystem::exists(alpha)) << alpha;
            const Pixels back = ReadWithMagick(alpha);
            ASSERT_EQ(back.size(), size_t(kAsymW * kAsymH)) << alpha;
            const bool keeps = c.target != BatchConvertJPEG && c.target != BatchConvertGIF;
            EXPECT_EQ(back[size_t(3 * kAsymW + 5)] >> 24, keeps ? 0u : 255u) << alpha;
            EXPECT_EQ(back[size_t(1 * kAsymW + 2)] >> 24, keeps ? 120u : 255u) << alpha;
            if (c.target == BatchConvertGIF) {
                // The picture laid on white, the right way up: its alpha differs in every row.
                const Pixels source = AsymPixels();
                for (size_t i = 0; i < source.size(); ++i) {
                    const uint32_t a = source[i] >> 24;
                    for (int s = 0; s < 24; s += 8) {
                        const int want = int(((source[i] >> s & 255) * a + 255 * (255 - a) + 127) / 255);
                        EXPECT_NEAR(int(back[i] >> s & 255), want, 2) << "pixel " << i << " channel " << s;
                    }
                }
            }
        }
        // The sources are only read.
        EXPECT_EQ(ReadWithMagick(src + "alpha.png"), AsymPixels());
    }
    EXPECT_EQ(basINI::ReadINI("Last Folder", "BatchConvert", "", basINI::SettingsFileSpec()), out + "GIF/");
    // The names carry the source's extension as written and the position.
    EXPECT_TRUE(std::filesystem::exists(out + "JPEG/pal_BMP_004.jpg"));
    // The next opening starts with the remembered destination.
    Show(BatchConvertGIF, [&](frmOrvikBatchConvert& w) {
        EXPECT_EQ(w.txbSaveToFolder.Text(), out + "GIF/");
        EXPECT_EQ(w.SaveToFolder, out + "GIF/");
        w.cmdButton[3].DoClick();
    });
}

TEST_F(BatchConvertTest, FailuresAreReportedAndProtectedFilesStay) {
    ASSERT_EQ(testutil::RunTool({"convert", "-size", "8x8", "xc:teal", src + "good.png"}), 0);
    const std::string longName = "a_name_long_enough_to_be_cut_in_the_report.png";
    for (int i = 0; i < 6; ++i) testutil::WriteFile(src + "bad" + std::to_string(i) + ".png", {1, 2, 3});
    testutil::WriteFile(src + longName, {1, 2, 3});
    const std::string locked = out + "good_png_007.bmp";  // the last of eight in the file list
    testutil::WriteFile(locked, {'o', 'l', 'd'});
    ASSERT_TRUE(win::SetReadOnly(locked, true));
    Show(BatchConvertBMP, [&](frmOrvikBatchConvert& w) {
        // Proceed is off without entries; the run's own checks stand behind it.
        w.RunBatchConvert();
        EXPECT_EQ(LastBox(), "No files on list yet.");
        w.lisEntries.AddItem(src + "good.png");
        w.RunBatchConvert();
        EXPECT_EQ(LastBox(), "Destination folder not selected yet.");
        w.SaveToFolder = Path("gone/");
        w.RunBatchConvert();
        EXPECT_EQ(LastBox(), "Destination folder not found.");
        w.lisEntries.Clear();
        EnterAll(w, src);
        ASSERT_EQ(w.lisEntries.ListCount(), 8);
        Destination(w, out);
        w.cmdButton[2].DoClick();
        w.cmdButton[3].DoClick();
    });
    win::SetReadOnly(locked, false);
    EXPECT_EQ(testutil::ReadFile(locked), (testutil::Bytes{'o', 'l', 'd'}));
    // Eight entries, all failed (the good one at the locked name); six named, then "....".
    const std::string report = LastBox();
    EXPECT_EQ(report.rfind("Conversion completed.\r\n\r\n0 converted.  Unable to convert 8.\r\n\r\nFile(s) failed to "
                           "convert:\r\n\r\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("....\r\n\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" ......\r\n"), std::string::npos) << report;
    EXPECT_EQ(boxes.back().flags, forms::vbInformation);
}

// Abort pressed while the third entry is reduced: that entry is finished, the run stops there.
TEST_F(BatchConvertTest, AbortStopsAfterTheEntryInProgress) {
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "16x12", "gradient:red-blue", src + "g" + std::to_string(i) + ".png"}), 0);
    Show(BatchConvertGIF, [&](frmOrvikBatchConvert& w) {
        EnterAll(w, src);
        Destination(w, out);
        int reductions = 0;
        w.cPAL.ProgressEnd.Connect([&] {
            if (++reductions == 3) {
                EXPECT_TRUE(w.cmdAbort.Visible());
                EXPECT_FALSE(w.cmdButton[3].Enabled());
                w.cmdAbort.DoClick();
                w.cmdAbort.DoClick();  // twice is once
            }
        });
        w.cmdButton[2].DoClick();
        EXPECT_EQ(w.AbortRequested, 0);
        EXPECT_FALSE(w.cmdAbort.Visible());
        EXPECT_TRUE(w.cmdButton[3].Enabled());
        w.cmdButton[3].DoClick();
    });
    EXPECT_EQ(LastBox(), "Process aborted");
    EXPECT_EQ(boxes.back().flags, forms::vbExclamation);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::filesystem::exists(out + "g" + std::to_string(i) + "_png_00" + std::to_string(i) + ".gif"), i < 3)
            << i;
}

// Entries written on writer threads leave the bytes one thread writes, are renamed into place on
// the window's thread in the order of the list, and show the same progress and report.
TEST_F(BatchConvertTest, WriterThreadsLeaveWhatOneThreadLeaves) {
    ThreadFolder();
    const struct {
        int16_t target;
        const char* name;
        bool imaging;
    } cases[] = {{BatchConvertPNG, "PNG", true},   {BatchConvertPNG, "PNG-own", false}, {BatchConvertTIFF, "TIFF", true},
                 {BatchConvertTGA, "TGA", true},   {BatchConvertJPEG, "JPEG", true},    {BatchConvertJPEG, "JPEG-own", false},
                 {BatchConvertBMP, "BMP", true}};
    const std::thread::id windowThread = std::this_thread::get_id();
    for (const auto& c : cases) {
        basOrvikMain::GDIplusAvailable = c.imaging ? -1 : 0;
        auto run = [&](int threads) {
            RunTrace t;
            const std::string dest = out + c.name + "-" + std::to_string(threads) + "/";
            std::filesystem::create_directories(dest);
            std::mutex m;
            imaging::SetWriteFailureForTests([&](const std::string& path) {
                std::lock_guard<std::mutex> lock(m);
                if (path.rfind(dest, 0) != 0) return false;
                t.renamed.push_back(path.substr(dest.size()));
                t.renamedOnWindowThread = t.renamedOnWindowThread && std::this_thread::get_id() == windowThread;
                return false;
            });
            Show(c.target, [&](frmOrvikBatchConvert& w) {
                w.WriterThreads = threads;
                w.ckbNotSaveAs32BPP.SetValue(forms::vbUnchecked);
                EnterAll(w, src);
                Destination(w, dest);
                testutil::DuringEvents watch([&] {
                    const std::string shown = w.lblProgressReport.Caption();
                    if (t.progress.empty() || t.progress.back() != shown) t.progress.push_back(shown);
                    return false;
                });
                w.cmdButton[2].DoClick();
                w.cmdButton[3].DoClick();
            });
            imaging::SetWriteFailureForTests(nullptr);
            t.report = LastBox();
            for (const auto& e : std::filesystem::directory_iterator(dest))
                t.files[e.path().filename().string()] = testutil::ReadFile(e.path().string());
            return t;
        };
        const RunTrace one = run(0), many = run(3);
        EXPECT_GE(one.files.size(), 5u) << c.name;  // the target's own formats are not offered
        EXPECT_TRUE(one.files == many.files) << c.name;
        EXPECT_EQ(one.renamed, many.renamed) << c.name;
        std::vector<std::string> listed;
        for (const auto& [name, bytes] : one.files) listed.push_back(name);
        std::sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.rfind('_')) < b.substr(b.rfind('_'));  // by the counter
        });
        EXPECT_EQ(many.renamed, listed) << c.name;
        EXPECT_TRUE(one.renamedOnWindowThread && many.renamedOnWindowThread) << c.name;
        EXPECT_EQ(one.progress, many.progress) << c.name;
        EXPECT_EQ(one.report.rfind("Conversion completed.\r\n\r\n", 0), 0u) << one.report;
        EXPECT_EQ(one.report, many.report) << c.name;
    }
}

// Abort after the first entry while the writer threads have finished two entries ahead of it and
// are still on another: the finished entries before the first unfinished one are kept and renamed
// into place in list order, as one thread would have left them by then; the rest are dropped with
// their temporaries. The writers' order is made by the run's write hook: entry 0 is written once
// the entries `before0` are, the entry `held` waits until Abort has been seen.
TEST_F(BatchConvertTest, AbortKeepsTheEntriesFinishedAheadUpToTheFirstUnfinished) {
    ThreadFolder();
    const struct {
        int threads;
        std::set<int> before0;
        int held;
        std::vector<std::string> kept;
    } cases[] = {{0, {}, -1, {"a0_jpg_000.png"}},
                 {3, {1, 2}, 3, {"a0_jpg_000.png", "a1_bmp_001.png", "a2_tif_002.png"}},
                 {3, {2, 3}, 1, {"a0_jpg_000.png"}}};
    int run = 0;
    for (const auto& c : cases) {
        const std::string dest = out + std::to_string(run++) + "/";
        std::filesystem::create_directories(dest);
        std::mutex m;
        std::condition_variable changed;
        std::set<int> written;
        bool release = false;
        std::vector<std::string> renamed;
        imaging::SetWriteFailureForTests([&](const std::string& path) {
            std::lock_guard<std::mutex> lock(m);
            if (path.rfind(dest, 0) == 0) renamed.push_back(path.substr(dest.size()));
            return false;
        });
        Show(BatchConvertPNG, [&](frmOrvikBatchConvert& w) {
            w.WriterThreads = c.threads;
            if (c.threads > 0) {
                w.EntryWriteHookForTests = [&](int index, bool done) {
                    std::unique_lock<std::mutex> lock(m);
                    if (done) written.insert(index);
                    changed.notify_all();
                    if (done) return;
                    if (index == 0)
                        changed.wait(lock, [&] {
                            return std::includes(written.begin(), written.end(), c.before0.begin(), c.before0.end());
                        });
                    if (index == c.held) changed.wait(lock, [&] { return release; });
                };
            }
            EnterAll(w, src);
            Destination(w, dest);
            bool aborted = false;
            testutil::DuringEvents abort([&] {
                if (!aborted) {
                    if (w.lblProgressReport.Caption() == "Processing  2 ....") {
                        w.cmdAbort.DoClick();
                        aborted = true;
                    }
                    return false;
                }
                std::lock_guard<std::mutex> lock(m);
                release = true;
                changed.notify_all();
                return true;
            });
            w.cmdButton[2].DoClick();
            {
                std::lock_guard<std::mutex> lock(m);
                release = true;
                changed.notify_all();
            }
            EXPECT_TRUE(aborted) << dest;
            EXPECT_FALSE(w.cmdAbort.Visible());
            w.cmdButton[3].DoClick();
        });
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_EQ(LastBox(), "Process aborted") << dest;
        EXPECT_EQ(renamed, c.kept) << dest;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dest)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.kept) << dest;  // no temporary either
        for (const std::string& name : names) {
            std::string shown;
            testutil::RunTool({"identify", "-format", "%m %wx%h", dest + name}, &shown);
            EXPECT_EQ(shown, "PNG 96x64") << name;
        }
    }
}

}  // namespace

}  // namespace test_frmOrvikBatchConvert
