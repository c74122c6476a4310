// clsEMF with a real picture box: WMF files through the picture loader alone, EMF files
// resampled to their header bounds when the rendered size is more than 2 pixels off, and a
// box's client area written as a new enhanced metafile and read back.
#include "codecs/clsEMF.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/metafile.h"
#include "platform/imaging/picture.h"
#include "../../platform/imaging/metafile_builders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace test_emf {

namespace {

using mftest::Emf;
using mftest::Wmf;

class BoxForm : public forms::Form {
public:
    forms::PictureBox pic{*this};
    BoxForm() {
        pic.AutoSize = true;
        pic.SetBorderStyle(0);
        pic.Move(0, 0, 15 * 10, 15 * 10);
    }
};

// The test files go with the program.
const mftest::TempFolder g_temp("orvik_emf_");
std::string TempPath(const std::string& name) { return g_temp.Path(name); }
using mftest::WriteFile;

uint32_t Shown(const forms::PictureBox& box, int x, int y) {
    return box.Bits()[size_t(y) * box.InnerWidthPixels() + x] & 0xFFFFFF;  // memory B, G, R
}

// A 48 x 48 picture: a blue rectangle with a red frame on the left half, a green ellipse.
Emf& Drawing(Emf& e) {
    e.Rec(38, {1, 0, 1, 0, 0x0000FF}).Rec(39, {2, 0, 0xFF0000, 0}).Rec(37, {1}).Rec(37, {2});
    e.Rec(43, {2, 2, 24, 46});
    e.Rec(39, {3, 0, 0x00FF00, 0}).Rec(37, {3}).Rec(42, {26, 10, 46, 30});
    return e;
}

TEST(clsEMF, AWmfGoesThroughThePictureLoaderAlone) {
    Wmf w;
    w.Rec(0x020C, {480, 480});
    w.Rec(0x02FC, {0, 0x00FF, 0, 0}).Rec(0x012D, {0}).Rec(0x041B, {200, 300, 100, 100});
    // A placeable box of 50 x 45 pixels: nothing in the file says otherwise.
    std::string path = TempPath("a.wmf");
    WriteFile(path, w.Finish(true, 0, 0, 500, 450, 960));
    BoxForm f;
    clsEMF emf;
    ASSERT_TRUE(emf.Load_EMForWMF(path, f.pic));
    EXPECT_EQ(f.pic.Picture().kind(), imaging::Picture::Kind::Metafile);
    EXPECT_EQ(f.pic.InnerWidthPixels(), 50);
    EXPECT_EQ(f.pic.InnerHeightPixels(), 45);
    EXPECT_EQ(Shown(f.pic, 20, 15), 0xFF0000u);  // red brush inside the rectangle (10..30 x 10..20)
    EXPECT_EQ(Shown(f.pic, 10, 10), 0u);         // the black pen
    EXPECT_EQ(Shown(f.pic, 40, 40), 0xFFFFFFu);
    f.Unload();
}

struct BoundsCase {
    int dx, dy;
    bool resampled;
};
// Described, not dumped byte by byte: the padding after the flag was never set.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.dx << "," << c.dy << (c.resampled ? " resampled" : ""); }

class EmfBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(EmfBounds, ResampledOnlyWhenMoreThanTwoPixelsOff) {
    const BoundsCase c = GetParam();
    Emf e;
    Drawing(e);
    // Rendered at 48 x 48 (the frame); the bounds say 48 + dx by 48 + dy.
    std::string path = TempPath("b.emf");
    WriteFile(path, e.Finish(48, 48, 8, 48 + c.dx, 48 + c.dy));
    BoxForm f;
    clsEMF emf;
    ASSERT_TRUE(emf.Load_EMForWMF(path, f.pic));
    if (c.resampled) {
        EXPECT_EQ(f.pic.InnerWidthPixels(), 48 + c.dx);
        EXPECT_EQ(f.pic.InnerHeightPixels(), 48 + c.dy);
        EXPECT_EQ(f.pic.Picture().kind(), imaging::Picture::Kind::Bitmap);
        EXPECT_EQ(f.pic.Picture().Width(), 48 + c.dx);
    } else {
        EXPECT_EQ(f.pic.InnerWidthPixels(), 48);
        EXPECT_EQ(f.pic.InnerHeightPixels(), 48);
        EXPECT_EQ(f.pic.Picture().kind(), imaging::Picture::Kind::Metafile);
    }
    // The drawing is there either way: blue inside the rectangle, green inside the ellipse.
    const int w = f.pic.InnerWidthPixels(), h = f.pic.InnerHeightPixels();
    EXPECT_EQ(Shown(f.pic, 13 * w / 48, 24 * h / 48), 0x0000FFu);
    EXPECT_EQ(Shown(f.pic, 36 * w / 48, 20 * h / 48), 0x00FF00u);
    f.Unload();
}

INSTANTIATE_TEST_SUITE_P(Cases, EmfBounds,
                         ::testing::Values(BoundsCase{0, 0, false}, BoundsCase{1, 1, false}, BoundsCase{2, -2, false},
                                           BoundsCase{-2, 2, false}, BoundsCase{3, 0, true}, BoundsCase{0, 3, true},
                                           BoundsCase{-3, 0, true}, BoundsCase{12, -8, true}));

TEST(clsEMF, EmptyBoundsKeepTheRenderedPicture) {
    Emf e;
    Drawing(e);
    auto b = e.Finish(48, 48, 8, 0, 0);
    std::string path = TempPath("c.emf");
    WriteFile(path, b);
    BoxForm f;
    clsEMF emf;
    EXPECT_TRUE(emf.Load_EMForWMF(path, f.pic));
    EXPECT_EQ(f.pic.InnerWidthPixels(), 48);
    f.Unload();
}

TEST(clsEMF, FilesThatAreNoMetafileFail) {
    BoxForm f;
    clsEMF emf;
    EXPECT_FALSE(emf.Load_EMForWMF(TempPath("missing.emf"), f.pic));
    std::string junk = TempPath("junk.emf");
    WriteFile(junk, std::vector<uint8_t>(200, 0x41));
    EXPECT_FALSE(emf.Load_EMForWMF(junk, f.pic));
    // An EMF header over records that leave the file.
    Emf e;
    Drawing(e);
    auto b = e.Finish(48, 48);
    b.resize(b.size() - 30);
    WriteFile(junk, b);
    EXPECT_FALSE(emf.Load_EMForWMF(junk, f.pic));
    EXPECT_TRUE(f.pic.Picture().IsEmpty());
    f.Unload();
}

TEST(clsEMF, SaveWritesTheClientAreaOnePixelLargerAndReadsBack) {
    BoxForm f;
    f.pic.AutoSize = false;
    ASSERT_TRUE(f.pic.ResizeInnerPixels(100, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            gdi::SetPixelV(f.pic.hDC(), x, y, gdi::RGB(x * 2, y * 5, (x + y) % 256));
    std::string path = TempPath("saved.emf");
    clsEMF emf;
    ASSERT_TRUE(emf.SaveEMF(path, f.pic));
    auto mf = imaging::ReadMetafileFile(path);
    ASSERT_TRUE(mf);
    // Frame: the client rectangle in hundredths of a millimetre of the 1920 x 1080 screen of
    // 508 x 286 mm, halves to even: 100 * 50800 / 1920 = 2645.83, 50 * 28600 / 1080 = 1324.07.
    EXPECT_EQ(mf->frame.left, 0);
    EXPECT_EQ(mf->frame.right, 2646);
    EXPECT_EQ(mf->frame.bottom, 1324);
    EXPECT_EQ(mf->bounds.right, 100);
    EXPECT_EQ(mf->bounds.bottom, 50);
    ASSERT_EQ(mf->records.size(), 1u);
    const uint8_t* r = mf->data.data() + mf->records[0].offset;
    auto i32 = [&](int at) { return int32_t(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t(r[at + 3]) << 24); };
    EXPECT_EQ(i32(0), 81);                      // StretchDIBits
    EXPECT_EQ(i32(40), 101);                    // cxSrc
    EXPECT_EQ(i32(44), 51);                     // cySrc
    BoxForm g;
    clsEMF back;
    ASSERT_TRUE(back.Load_EMForWMF(path, g.pic));
    ASSERT_EQ(g.pic.InnerWidthPixels(), 100);
    ASSERT_EQ(g.pic.InnerHeightPixels(), 50);
    int diff = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) diff += Shown(g.pic, x, y) != Shown(f.pic, x, y);
    EXPECT_EQ(diff, 0);
    f.Unload();
    g.Unload();
}

TEST(clsEMF, SaveReportsWhenNoMetafileWasWritten) {
    BoxForm f;
    ASSERT_TRUE(f.pic.ResizeInnerPixels(10, 10));
    clsEMF emf;
    std::string existing = TempPath("keep.emf");
    WriteFile(existing, {1, 2, 3});
    EXPECT_FALSE(emf.SaveEMF(TempPath("no/such/folder/x.emf"), f.pic));
    // A folder in the way of the path: nothing can be written there.
    std::filesystem::create_directories(TempPath("adir.emf"));
    EXPECT_FALSE(emf.SaveEMF(TempPath("adir.emf"), f.pic));
    EXPECT_EQ(std::filesystem::file_size(existing), 3u);
    // A box that has no drawing yet.
    forms::PictureBox bare;
    EXPECT_FALSE(emf.SaveEMF(TempPath("bare.emf"), bare));
    f.Unload();
}

TEST(MetafilePictures, PaintedWholeOrInPartAndCopiedAsAnImage) {
    Emf e;
    Drawing(e);
    std::string path = TempPath("p.emf");
    WriteFile(path, e.Finish(48, 48));
    imaging::Picture pic = imaging::LoadPictureFile(path);
    ASSERT_EQ(pic.kind(), imaging::Picture::Kind::Metafile);
    BoxForm f;
    f.pic.AutoSize = false;
    f.pic.BackColor = 0x808080;
    ASSERT_TRUE(f.pic.ResizeInnerPixels(200, 100));
    f.pic.Cls();
    // Whole, twice the size: only what the metafile records is drawn over the back colour.
    f.pic.PaintPicture(pic, 0, 0, 96, 96);
    EXPECT_EQ(Shown(f.pic, 26, 48), 0x0000FFu);   // rectangle 2..24 x 2..46 doubled
    EXPECT_EQ(Shown(f.pic, 72, 40), 0x00FF00u);   // ellipse 26..46 x 10..30 doubled
    EXPECT_EQ(Shown(f.pic, 60, 90), 0x808080u);   // not recorded: the back colour stays
    // The right half only, at its own size, through a bitmap of the picture.
    f.pic.PaintPicture(pic, 120, 0, 24, 48, 24, 0, 24, 48);
    EXPECT_EQ(Shown(f.pic, 120 + 12, 20), 0x00FF00u);
    EXPECT_EQ(Shown(f.pic, 120 + 1, 40), 0xFFFFFFu);
    // The box's Image holds what was drawn, as a bitmap.
    imaging::Picture img = f.pic.Image();
    EXPECT_EQ(img.kind(), imaging::Picture::Kind::Bitmap);
    EXPECT_EQ(img.Width(), 200);
    f.Unload();
}

// Run by hand under a display (xvfb-run, QT_QPA_PLATFORM=xcb, --gtest_also_run_disabled_tests):
// a picture box showing a metafile, saved as /tmp/emf_box.png.
TEST(clsEMFScreen, DISABLED_PictureBoxShowsAMetafile) {
    Emf e;
    Drawing(e);
    std::vector<uint8_t> t(68, 0);
    auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) t[at + i] = uint8_t(v >> (8 * i)); };
    put(16, 1); put(28, 4); put(32, 32); put(36, 3); put(40, 76);
    auto s = mftest::Utf16("EMF");
    t.insert(t.end(), s.begin(), s.end());
    e.Rec(18, {1}).Raw(84, t);
    std::string path = TempPath("look.emf");
    WriteFile(path, e.Finish(48, 48));
    BoxForm f;
    f.SetCaption("Metafile");
    f.SetClientSizePixels(200, 120);
    f.Show();
    clsEMF emf;
    ASSERT_TRUE(emf.Load_EMForWMF(path, f.pic));
    imaging::Picture pic = f.pic.Picture();
    f.pic.AutoSize = false;
    f.pic.Move(15 * 10, 15 * 10, 15 * 180, 15 * 100);
    f.pic.BackColor = 0xE0E0E0;
    f.pic.Cls();  // draws the picture again at the top-left
    f.pic.PaintPicture(pic, 70, 0, 96, 96);  // the same picture twice the size
    f.pic.Refresh();
    for (int k = 0; k < 50; ++k) forms::DoEvents();
    EXPECT_EQ(std::system("import -window root /tmp/emf_box.png"), 0);
    f.Unload();
}

}  // namespace

}  // namespace test_emf
