// The window, picture-box, clipboard, fill, progress, size, key and colour helpers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/forms/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "tests/test_util/named_windows.h"

namespace test_windows {

using namespace basOrvikMain;

namespace {

// A form that is known only by its Name, which is what the helpers below search for.
class NamedForm : public forms::Form {
public:
    explicit NamedForm(const std::string& name) { Name = name; }
    int activations = 0;

protected:
    void Form_Activate() override { ++activations; }
};

// Two boxes on one form, so a helper can copy from one to the other or place one inside the other.
class BoxForm : public forms::Form {
public:
    forms::PictureBox box{*this}, other{*this};
};

// The colour of a surface pixel, 0x00BBGGRR.
uint32_t At(forms::PictureBox& b, int x, int y) { return gdi::GetPixel(b.hDC(), x, y) & 0xFFFFFF; }

void Fill(forms::PictureBox& b, uint32_t c) {
    // The rectangle covers the inner area only; FillRect leaves out the right and bottom edge, so
    // the inner size itself is the right limit.
    gdi::RECT rc{0, 0, b.InnerWidthPixels(), b.InnerHeightPixels()};
    gdi::HBRUSH br = gdi::CreateSolidBrush(c);
    gdi::FillRect(b.hDC(), &rc, br);
    // The brush belongs to this function and is freed once the fill is done.
    gdi::DeleteObject(br);
}

// ---- window management ----

TEST(WindowHelpers, FindFocusAndCloseByName) {
    auto pano = std::make_unique<NamedForm>("frmOrvikPanoramic");
    auto chart = std::make_unique<NamedForm>("frmOrvikColorChart");
    auto browser = std::make_unique<NamedForm>("frmOrvikFileBrowser");
    auto other = std::make_unique<NamedForm>("frmOther");
    for (auto* f : {pano.get(), chart.get(), browser.get(), other.get()}) f->Load();

    // Names are compared without regard to case, here and in FocusFormByName.
    EXPECT_TRUE(IsFormLoaded("FRMORVIKCOLORCHART"));
    EXPECT_FALSE(IsFormLoaded("frmNobody"));
    EXPECT_TRUE(FocusFormByName("frmorvikpanoramic"));
    EXPECT_EQ(forms::ActiveForm(), pano.get());
    // A name that is not found must leave the active form alone, as the next line checks.
    EXPECT_FALSE(FocusFormByName("frmNobody"));
    EXPECT_EQ(forms::ActiveForm(), pano.get());

    CloseFloatingFormsKeepBrowser();
    EXPECT_FALSE(pano->Loaded());
    EXPECT_FALSE(chart->Loaded());
    EXPECT_TRUE(browser->Loaded());
    // The chart is loaded again so that the second helper has both a chart and a browser to close.
    chart->Load();
    CloseFloatingForms();
    EXPECT_FALSE(chart->Loaded());
    EXPECT_FALSE(browser->Loaded());
    // Only the known floating forms are closed; a form with any other name stays.
    EXPECT_TRUE(other->Loaded());
    // None of them loaded: nothing happens.
    CloseFloatingForms();
    EXPECT_TRUE(other->Loaded());
    other->Unload();
}

TEST(WindowHelpers, FocusTakesTheNewestOfTwoWithOneName) {
    auto first = std::make_unique<NamedForm>("frmTwin");
    auto second = std::make_unique<NamedForm>("frmTwin");
    first->Load();
    second->Load();
    EXPECT_TRUE(FocusFormByName("frmtwin"));
    // Load order decides between equal names: the form loaded last is the one that gets the focus.
    EXPECT_EQ(forms::ActiveForm(), second.get());
    first->Unload();
    second->Unload();
}

// ---- picture boxes ----

struct SizeCase {
    int border;
    int width, height;
};

TEST(PictureBoxHelpers, ClearPicBoxAndSizeGivesTheInnerSize) {
    BoxForm f;
    const SizeCase cases[] = {{1, 100, 50}, {0, 100, 50}, {1, 1, 1}, {0, 333, 7}, {1, 640, 480}};
    for (const SizeCase& c : cases) {
        f.box.SetBorderStyle(c.border);
        // An odd starting size and position: the size must change, the position must stay.
        f.box.Move(150, 300, 1215, 1200);
        // Makes the box's image its picture, so the later check for an empty picture has something
        // to detect.
        f.box.SetPicture(f.box.Image());
        Fill(f.box, 0x123456);
        ClearPicBoxAndSize(f.box, c.width, c.height);
        EXPECT_EQ(f.box.InnerWidthPixels(), c.width);
        EXPECT_EQ(f.box.InnerHeightPixels(), c.height);
        // A border adds two pixels on each side: 100 inner pixels with border 1 make 104 outer
        // ones, and without a border 100.
        EXPECT_EQ(f.box.Width(), forms::PixelsToTwips(c.width + 4 * c.border));
        EXPECT_EQ(f.box.Left(), 150);
        EXPECT_EQ(f.box.Top(), 300);
        EXPECT_TRUE(f.box.Picture().IsEmpty());
        EXPECT_EQ(At(f.box, 0, 0), f.box.BackColor & 0xFFFFFF);  // the old drawing went with the picture
    }
}

TEST(PictureBoxHelpers, DrawChessboard) {
    BoxForm f;
    // 12 by 7 is no multiple of the cell size 5, so the last column and row of cells are only two
    // pixels wide and high.
    ClearPicBoxAndSize(f.box, 12, 7);
    const uint32_t cell = 0xC0C0C0, back = 0xFFFFFF;
    DrawChessboard(f.box, 5, cell, back);
    EXPECT_FALSE(f.box.Picture().IsEmpty());
    EXPECT_EQ(f.box.BackColor, back);
    // Cells of 5: painted where row + column is even; the last ones are cut at the edge.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) {
            // Integer division gives the cell: pixel (5,0) is in column 1, row 0, an odd sum, so
            // it keeps the back colour; (5,5) is in column 1, row 1, an even sum, and is painted.
            bool painted = ((x / 5) + (y / 5)) % 2 == 0;
            EXPECT_EQ(At(f.box, x, y), painted ? cell : back) << x << "," << y;
        }
    // A picture of its own is replaced, and a cell size below 1 paints nothing (and ends).
    DrawChessboard(f.box, 0, cell, 0x0000FF);
    EXPECT_EQ(At(f.box, 0, 0), 0x0000FFu);
    EXPECT_EQ(At(f.box, 11, 6), 0x0000FFu);
    // The smallest real cell size makes neighbouring pixels alternate.
    DrawChessboard(f.box, 1, cell, back);
    EXPECT_EQ(At(f.box, 0, 0), cell);
    EXPECT_EQ(At(f.box, 1, 0), back);
    EXPECT_EQ(At(f.box, 1, 1), cell);
}

TEST(PictureBoxHelpers, CopyPictureByBitBlt) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 20, 10);
    // The target starts larger than the source, so both the copied part and the area beyond it can
    // be checked.
    ClearPicBoxAndSize(f.other, 30, 30);
    Fill(f.box, 0x00FF00);
    // A mark in the very last pixel shows that the final row and column are copied as well.
    gdi::SetPixelV(f.box.hDC(), 19, 9, 0x0000FF);
    Fill(f.other, 0x777777);
    EXPECT_TRUE(CopyPictureByBitBlt(f.box, f.other));
    EXPECT_FALSE(f.other.Picture().IsEmpty());
    EXPECT_EQ(At(f.other, 0, 0), 0x00FF00u);
    EXPECT_EQ(At(f.other, 19, 9), 0x0000FFu);
    // The source's outer size is copied; beyond the source the target keeps its cleared back.
    EXPECT_EQ(At(f.other, 29, 29), f.other.BackColor & 0xFFFFFF);
}

struct FitCase {
    int containerW, containerH;
    int imageW, imageH;
    bool force;
    int previewW, previewH;
};

// The size asked for is a picture's, the result is the preview's inner size inside its container.
TEST(PictureBoxHelpers, FitPreviewInContainer) {
    // A margin of 8 pixels comes off larger containers, so 200 by 150 leaves 192 by 142. When
    // fitted, the longer side takes its whole length of that area and the other is its own area
    // side times the image's ratio: for 400 by 100 that is 142 * 100 / 400 = 35.5, rounded to 36.
    // For 100 by 400 the width is 192 * 100 / 400 = 48. Halves go to the even number, so 32.5
    // gives 32.
    const FitCase cases[] = {
        {200, 150, 100, 50, false, 100, 50},  // fits: its own size
        {200, 150, 100, 50, true, 192, 71},   // forced: 142 * 50 / 100
        {200, 150, 300, 300, false, 192, 142},
        {200, 150, 301, 300, false, 192, 142},  // differ by one: the whole area
        {200, 150, 400, 100, false, 192, 36},   // 35.5 to the even 36
        {200, 138, 4, 1, true, 192, 32},        // 32.5 to the even 32
        {200, 150, 100, 400, false, 48, 142},
        {200, 150, 199, 149, false, 199, 149},
        {200, 150, 200, 100, false, 192, 71},   // not smaller than the container: fitted
        {10, 12, 40, 20, false, 10, 6},          // small containers keep their whole area
    };
    for (const FitCase& c : cases) {
        BoxForm f;
        f.box.SetBorderStyle(0);
        ClearPicBoxAndSize(f.box, c.containerW, c.containerH);
        // Once inside the container, the preview's Left and Top count from the container's corner.
        f.other.SetContainer(&f.box);
        // The preview gets a picture first, so that the check for an empty one proves it was
        // cleared.
        f.other.SetPicture(f.other.Image());
        FitPreviewInContainer(f.box, f.other, c.imageW, c.imageH, c.force);
        EXPECT_EQ(f.other.InnerWidthPixels(), c.previewW) << c.imageW << "x" << c.imageH;
        EXPECT_EQ(f.other.InnerHeightPixels(), c.previewH) << c.imageW << "x" << c.imageH;
        EXPECT_TRUE(f.other.Picture().IsEmpty());
        // The preview is centred, in twips at 15 to the pixel: (200 - 192) / 2 * 15 = 60. An odd
        // remainder of one pixel gives 7.5, which CLng rounds to the even 8.
        EXPECT_EQ(f.other.Left(), basic::CLng((c.containerW - c.previewW) / 2.0 * 15));
        EXPECT_EQ(f.other.Top(), basic::CLng((c.containerH - c.previewH) / 2.0 * 15));
    }
}

TEST(PictureBoxHelpers, GetContentBounds) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 40, 30);
    // Four different values, so an output that was written or swapped by mistake shows up.
    int16_t l = 111, t = 222, r = 333, b = 444;
    // No picture: the arguments stay as they were.
    GetContentBounds(f.box, l, t, r, b, 0xFFFFFF);
    EXPECT_EQ(l, 111);
    EXPECT_EQ(b, 444);

    Fill(f.box, 0xFFFFFF);
    f.box.SetPicture(f.box.Image());
    GetContentBounds(f.box, l, t, r, b, 0xFFFFFF);
    // With only background the limits never move from their starting points: left and top stay at
    // the last column and row, right and bottom at 0. Callers can recognise an empty picture by
    // left being greater than right.
    EXPECT_EQ(l, 39);
    EXPECT_EQ(t, 29);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
    EXPECT_GT(l, r);
    EXPECT_GT(t, b);

    struct Dot {
        int x, y;
    };
    // Left, top, right and bottom may come from different pixels: the second set gives 5, 3, 20
    // and 25. The sets with corner pixels check that the outermost rows and columns are searched
    // too.
    const std::vector<std::vector<Dot>> sets = {
        {{5, 7}},
        {{5, 7}, {20, 3}, {12, 25}},
        {{0, 0}, {39, 29}},
        {{39, 0}},
    };
    for (const auto& dots : sets) {
        Fill(f.box, 0xFFFFFF);
        // The minimums start above and the maximums below any coordinate of a 40 by 30 box, so the
        // first dot replaces all four.
        int minX = 99, minY = 99, maxX = -1, maxY = -1;
        for (const Dot& d : dots) {
            gdi::SetPixelV(f.box.hDC(), d.x, d.y, 0x010203);
            minX = std::min(minX, d.x);
            minY = std::min(minY, d.y);
            maxX = std::max(maxX, d.x);
            maxY = std::max(maxY, d.y);
        }
        // The bounds are read from the picture, so the drawing has to become the picture again
        // after each change.
        f.box.SetPicture(f.box.Image());
        GetContentBounds(f.box, l, t, r, b, 0xFFFFFF);
        EXPECT_EQ(l, minX);
        EXPECT_EQ(t, minY);
        EXPECT_EQ(r, maxX);
        EXPECT_EQ(b, maxY);
    }
    // The fourth byte of the background does not count.
    Fill(f.box, 0xFFFFFF);
    f.box.SetPicture(f.box.Image());
    GetContentBounds(f.box, l, t, r, b, 0xFF'FFFFFF);
    EXPECT_EQ(l, 39);
}

// A clipboard that holds one plain-coloured image of a chosen size, so the tests do not depend on
// the desktop's clipboard.
class FakeClipboard : public imaging::ClipboardService {
public:
    bool has = false;
    int w = 0, h = 0;
    uint32_t color = 0;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return has; }
    bool GetImage(imaging::Picture& out) override {
        if (!has) return false;
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
        auto* p = static_cast<uint32_t*>(bits);
        // The test colour has red in the low byte, a bitmap's pixel has blue there, so the two
        // change places: 0x3366CC is stored as 0xCC6633.
        uint32_t px = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
        // At 32 bits per pixel rows have no padding, so the whole bitmap can be filled as one run.
        for (int i = 0; i < w * h; ++i) p[i] = px;
        out = imaging::Picture::FromBitmap(bmp);
        return true;
    }
    bool SetImage(const uint8_t*, int, int) override { return false; }
};

class ClipboardHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier service is kept and put back in TearDown, because the fake is a member and
        // must not stay registered after the fixture is gone.
        saved_ = imaging::Clipboard();
        imaging::SetClipboard(&fake_);
    }
    void TearDown() override { imaging::SetClipboard(saved_); }
    FakeClipboard fake_;
    imaging::ClipboardService* saved_ = nullptr;
};

TEST_F(ClipboardHelpers, PasteClipboardToPicture) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 20, 20);
    // No image on the clipboard: the call reports false and the box stays without a picture.
    EXPECT_FALSE(PasteClipboardToPicture(f.box));
    EXPECT_TRUE(f.box.Picture().IsEmpty());
    fake_.has = true;
    fake_.w = 8;
    fake_.h = 6;
    fake_.color = 0x3366CC;
    EXPECT_TRUE(PasteClipboardToPicture(f.box));
    EXPECT_FALSE(f.box.Picture().IsEmpty());
    EXPECT_EQ(At(f.box, 0, 0), 0x3366CCu);
    EXPECT_EQ(At(f.box, 7, 5), 0x3366CCu);
    // The pixel just past the 8 by 6 image is still background, so the image was not stretched to
    // fill the box.
    EXPECT_EQ(At(f.box, 8, 6), f.box.BackColor & 0xFFFFFF);
    // With no clipboard service at all, pasting reports false instead of failing on the missing
    // pointer.
    imaging::SetClipboard(nullptr);
    EXPECT_FALSE(PasteClipboardToPicture(f.box));
}

TEST_F(ClipboardHelpers, PasteClipboardToPictureKeepsTheTrueSizeOfAPictureTooLargeForTheBox) {
    struct Case {
        bool autoSize;
        int w, h;
        int pictureW, pictureH;  // what the box's picture holds afterwards
    };
    // With AutoSize the picture takes the image's own size, and this must hold on both sides of
    // 32760 pixels, in width and in height. Without it the picture keeps the box's 20 by 20,
    // whatever was pasted.
    const Case cases[] = {
        {true, 8, 6, 8, 6},
        {true, 32760, 1, 32760, 1},
        {true, 32761, 1, 32761, 1},
        {true, 1, 32761, 1, 32761},
        {false, 8, 6, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.autoSize ? " auto" : ""));
        BoxForm f;
        // Pixel units, so sizes here are not expressed in twips.
        f.box.SetScaleMode(forms::vbPixels);
        ClearPicBoxAndSize(f.box, 20, 20);
        f.box.AutoSize = c.autoSize;
        fake_.has = true;
        fake_.w = c.w;
        fake_.h = c.h;
        fake_.color = 0x3366CC;
        EXPECT_TRUE(PasteClipboardToPicture(f.box));
        EXPECT_EQ(f.box.Picture().Width(), c.pictureW);
        EXPECT_EQ(f.box.Picture().Height(), c.pictureH);
    }
}

// ---- filling rectangles ----

TEST(FillHelpers, FillRectOleColor) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 20, 20);
    Fill(f.box, 0xFFFFFF);
    // The high bit marks a system colour and the low byte is its index, 15 here. The last two
    // arguments are a width and a height: from (2,3), 5 by 4 covers x 2 to 6 and y 3 to 6.
    FillRectOleColor(f.box.hDC(), 0x8000000F, 2, 3, 5, 4);  // button face
    const uint32_t face = gdi::GetSysColor(15);
    EXPECT_EQ(At(f.box, 2, 3), face);
    EXPECT_EQ(At(f.box, 6, 6), face);
    EXPECT_EQ(At(f.box, 7, 6), 0xFFFFFFu);  // right and bottom are left out
    EXPECT_EQ(At(f.box, 6, 7), 0xFFFFFFu);
    EXPECT_EQ(At(f.box, 1, 3), 0xFFFFFFu);
    gdi::POINT org;
    // The fill also moves the brush origin to the rectangle's corner, and it stays there after the
    // call.
    gdi::GetBrushOrgEx(f.box.hDC(), &org);
    EXPECT_EQ(org.x, 2);
    EXPECT_EQ(org.y, 3);
    FillRectOleColor(f.box.hDC(), 0x0000FF, 10, 10, 2, 2);
    EXPECT_EQ(At(f.box, 11, 11), 0x0000FFu);
    // Neither a colour nor a system colour: nothing is drawn.
    FillRectOleColor(f.box.hDC(), 0x7F000000, 0, 0, 20, 20);
    EXPECT_EQ(At(f.box, 0, 0), 0xFFFFFFu);
}

TEST(FillHelpers, FillRectRGBOnlyForPlainColours) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 20, 20);
    Fill(f.box, 0xFFFFFF);
    // Plain colours run from 0 to 0xFFFFFF; -1, one past the top and a system colour are all
    // turned away without drawing.
    FillRectRGB(f.box.hDC(), 0, 0, 20, 20, -1);
    FillRectRGB(f.box.hDC(), 0, 0, 20, 20, 0x1000000);
    FillRectRGB(f.box.hDC(), 0, 0, 20, 20, static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(At(f.box, 5, 5), 0xFFFFFFu);
    // Here the last two numbers are the right and bottom edges and not a size as in
    // FillRectOleColor: 4,5,8,9 paints x 4 to 7 and y 5 to 8.
    FillRectRGB(f.box.hDC(), 4, 5, 8, 9, 0xFF0000);
    EXPECT_EQ(At(f.box, 4, 5), 0xFF0000u);
    EXPECT_EQ(At(f.box, 7, 8), 0xFF0000u);
    EXPECT_EQ(At(f.box, 8, 8), 0xFFFFFFu);
    EXPECT_EQ(At(f.box, 7, 9), 0xFFFFFFu);
    // Black is 0 and must count as a colour, not as none.
    FillRectRGB(f.box.hDC(), 0, 0, 1, 1, 0);
    EXPECT_EQ(At(f.box, 0, 0), 0u);
}

// ---- progress bar ----

bool HasColour(forms::PictureBox& b, uint32_t c, int x0, int x1) {
    // Looks for an exact match in columns x0 up to but not including x1. Columns past the box's
    // inner width are skipped, which matters for a progress bar narrower than the range asked for.
    for (int y = 0; y < b.InnerHeightPixels(); ++y)
        for (int x = x0; x < x1 && x < b.InnerWidthPixels(); ++x)
            if (At(b, x, y) == c) return true;
    return false;
}

TEST(ProgressHelpers, ResetProgressBar) {
    BoxForm f;
    ClearPicBoxAndSize(f.box, 200, 20);
    // Both boxes start in a state the reset has to change: this one has a picture and the bar is
    // wider than 5 pixels.
    f.box.SetPicture(f.box.Image());
    f.other.SetWidth(1500);
    // The first flag decides whether the bar is visible, the second whether the box behind it is;
    // the second call swaps them to show that each works by itself.
    ResetProgressBar(f.box, f.other, false, true);
    EXPECT_EQ(f.other.Width(), forms::PixelsToTwips(5));
    EXPECT_TRUE(f.box.Picture().IsEmpty());
    EXPECT_TRUE(f.box.Visible());
    EXPECT_FALSE(f.other.Visible());
    ResetProgressBar(f.box, f.other, true, false);
    EXPECT_FALSE(f.box.Visible());
    EXPECT_TRUE(f.other.Visible());
}

struct PercentCase {
    int percent;
    int shown;
};

TEST(ProgressHelpers, SetProgressPercentClampsAndWidens) {
    // Values are held between 1 and 99, so the bar is never quite empty or quite full: 0 is drawn
    // as 1 percent and 250 as 99.
    const PercentCase cases[] = {{-5, 1}, {0, 1}, {1, 1}, {50, 50}, {99, 99}, {100, 99}, {250, 99}};
    for (const PercentCase& c : cases) {
        BoxForm f;
        f.box.SetBorderStyle(0);
        f.other.SetBorderStyle(0);
        ClearPicBoxAndSize(f.box, 300, 20);
        SetProgressPercent(f.box, f.other, c.percent, false);
        // The width follows the box's inner width of 300: 1 percent is 3 pixels and 99 percent
        // 297.
        EXPECT_EQ(f.other.Width(), forms::PixelsToTwips(300 * c.shown / 100)) << c.percent;
    }
}

TEST(ProgressHelpers, SetProgressPercentTextGoesWhereTheMiddleIs) {
    // Two values on either side of the middle: the text belongs to whichever surface lies at pixel
    // 100.
    for (int percent : {0, 30, 60, 100}) {
        BoxForm f;
        f.box.SetBorderStyle(0);
        f.other.SetBorderStyle(0);
        // The four colours are chosen so that text on the box is black and text on the bar white;
        // a pixel's colour then tells where the text was drawn.
        f.box.BackColor = 0xFFFFFF;
        f.box.ForeColor = 0x000000;
        f.other.BackColor = 0xFF0000;
        f.other.ForeColor = 0xFFFFFF;
        ClearPicBoxAndSize(f.box, 200, 20);
        f.other.SetHeight(forms::PixelsToTwips(20));
        SetProgressPercent(f.box, f.other, percent, true);
        // From 50 percent the bar reaches the middle. At 60 it is 120 pixels wide, so its part of
        // the text lies in columns 100 to 119; at 30 it ends at 60 and the text goes on the box.
        const bool onBar = percent >= 50;
        // The text starts at the middle (x = 100), never before it.
        EXPECT_EQ(HasColour(f.box, 0x000000, 100, 200), !onBar) << percent;
        EXPECT_FALSE(HasColour(f.box, 0x000000, 0, 100)) << percent;
        EXPECT_EQ(HasColour(f.other, 0xFFFFFF, 100, 200), onBar) << percent;
        EXPECT_FALSE(HasColour(f.other, 0xFFFFFF, 0, 100)) << percent;
    }
}

// ---- sizes, keys, colours ----

struct FitSizeCase {
    int w, h, boxW, boxH;
    bool force;
    int outW, outH;
};

TEST(SizeHelpers, FitSizeInBox) {
    // The smaller of the two ratios scales both sides: 400 by 300 in 200 by 200 gives 0.5 and so
    // 200 by 150. An image that already fits keeps its size unless force is set, which enlarges
    // it. A very thin image can end with a side of 0, so callers must be ready for that.
    const FitSizeCase cases[] = {
        {400, 300, 200, 200, false, 200, 150},
        {100, 50, 200, 200, false, 100, 50},
        {100, 50, 200, 200, true, 200, 100},
        {300, 400, 200, 200, false, 150, 200},
        {200, 200, 200, 200, false, 200, 200},
        {201, 200, 200, 200, false, 200, 199},  // 200 * (200/201) = 199.0
        {4, 5, 2, 3, false, 2, 2},   // 0.5 * 5 = 2.5 to the even 2
        {4, 7, 2, 4, false, 2, 4},   // 3.5 to the even 4
        {5, 4, 3, 2, false, 2, 2},   // rx 0.6 >= ry 0.5: the width 2.5 to the even 2
        {7, 4, 4, 2, false, 4, 2},   // 3.5 to 4
        {1, 1000, 100, 100, false, 0, 100},  // 0.1 rounds to 0
    };
    for (const FitSizeCase& c : cases) {
        // -7 is no possible result, so an output left unwritten fails the check.
        int32_t ow = -7, oh = -7;
        FitSizeInBox(c.w, c.h, c.boxW, c.boxH, ow, oh, c.force);
        EXPECT_EQ(ow, c.outW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(oh, c.outH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    }
    // A size of zero or less returns with the outputs untouched, even with force; otherwise the
    // ratio would divide by zero.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}}) {
        int32_t ow = 123, oh = 456;
        FitSizeInBox(w, h, 100, 100, ow, oh, true);
        EXPECT_EQ(ow, 123);
        EXPECT_EQ(oh, 456);
    }
}

TEST(KeyHelpers, FilterDigitKey) {
    struct K {
        int in, out;
    };
    // 8 is Backspace and must pass, or the user could not correct an entry. '/' and ':' are the
    // direct neighbours of '0' and '9' and test both ends of the range.
    const K cases[] = {{'0', '0'}, {'5', '5'}, {'9', '9'}, {8, 8}, {'a', 0}, {'-', 0}, {'.', 0}, {13, 0}, {' ', 0}, {'/', 0}, {':', 0}};
    for (const K& k : cases) {
        int key = k.in;
        EXPECT_EQ(FilterDigitKey(key), k.out) << k.in;
        // The result is returned and also written back to the key, so a handler may use either; 0
        // swallows the key.
        EXPECT_EQ(key, k.out) << k.in;
    }
}

TEST(KeyHelpers, FilterHexKey) {
    struct K {
        int in, out;
    };
    // Small letters are turned into capitals, so a field holds one form only. '@', '`' and 'G' sit
    // next to the accepted letters, and Escape (27) is swallowed while Backspace passes.
    const K cases[] = {{'0', '0'}, {'9', '9'}, {'A', 'A'}, {'F', 'F'}, {'a', 'A'}, {'b', 'B'}, {'f', 'F'},
                       {'g', 0},   {'G', 0},   {8, 8},     {'@', 0},   {'`', 0},   {' ', 0},   {27, 0}};
    for (const K& k : cases) {
        int key = k.in;
        EXPECT_EQ(FilterHexKey(key), k.out) << k.in;
        EXPECT_EQ(key, k.out) << k.in;
    }
}

TEST(ColourHelpers, ClampRGB) {
    struct C {
        int in, out;
    };
    // The ends of the 16-bit range are included, so the clamp must also hold for the largest
    // values its narrow form can receive.
    const C cases[] = {{-32768, 0}, {-1, 0}, {0, 0}, {1, 1}, {128, 128}, {255, 255}, {256, 255}, {300, 255}, {32767, 255}};
    for (const C& c : cases) {
        // The middle component is in range and has to stay 7 while its neighbours change, which
        // shows that each is treated separately.
        int16_t r = static_cast<int16_t>(c.in), g = 7, b = static_cast<int16_t>(c.in);
        ClampRGB(r, g, b);
        EXPECT_EQ(r, c.out) << c.in;
        EXPECT_EQ(g, 7);
        EXPECT_EQ(b, c.out) << c.in;
        // The same function is called with int, so both argument types stay covered.
        int ri = c.in, gi = c.in, bi = 200;
        ClampRGB(ri, gi, bi);
        EXPECT_EQ(ri, c.out);
        EXPECT_EQ(gi, c.out);
        EXPECT_EQ(bi, 200);
    }
}

TEST(ColourHelpers, RGBToHex) {
    struct C {
        int r, g, b;
        const char* hex;
    };
    // Red comes first, the reverse of the pixel values above where it is the low byte. Each part
    // has two capital digits, so 15 becomes "0F" and 1, 2, 3 gives "010203".
    const C cases[] = {{255, 0, 16, "FF0010"}, {0, 0, 0, "000000"}, {1, 2, 3, "010203"},
                       {15, 16, 255, "0F10FF"}, {171, 205, 239, "ABCDEF"}, {10, 11, 12, "0A0B0C"}};
    for (const C& c : cases) EXPECT_EQ(RGBToHex(c.r, c.g, c.b), c.hex);
}

}  // namespace

namespace {

// The registry's own tests: every name asked for that is not registered is recorded.
class NamedWindows : public ::testing::Test {
protected:
    // Declared before the reference below, which is bound to its names; the other order would bind
    // to an object not yet constructed.
    testutil::UnregisteredWindows reported;
    std::vector<std::string>& unregistered = reported.names;
};

}  // namespace

TEST_F(NamedWindows, ShownByNameOnlyWhenRegistered) {
    using namespace basOrvikMain;
    int shown = 0;
    // Asking for a name that is not registered gives false and leaves one entry in the record.
    EXPECT_FALSE(ShowNamedWindow("frmOrvikGIFani"));
    EXPECT_EQ(unregistered, std::vector<std::string>{"frmOrvikGIFani"});
    // The opener removes its own entry while it is running, so the registry must not destroy the
    // function it is still calling.
    RegisterNamedWindow("frmOrvikGIFani", [&] {
        ++shown;
        // An opener may take itself away while it runs.
        RegisterNamedWindow("frmOrvikGIFani", nullptr);
    });
    EXPECT_TRUE(NamedWindowRegistered("FRMORVIKGIFANI"));
    EXPECT_TRUE(ShowNamedWindow("frmorvikgifani"));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(ShowNamedWindow("frmOrvikGIFani"));
    EXPECT_EQ(shown, 1);
    // Two entries: the request before the registration and the one after the opener had removed
    // itself.
    EXPECT_EQ(unregistered.size(), 2u);
}

namespace {

// Two kinds of host, as a canvas host and the animation window are to the registry.
struct HostA {
    // The number tells two hosts of the same type apart.
    int id = 0;
};
// Empty, because only its type matters: it must not match an opener registered for HostA.
struct HostB {};

}  // namespace

TEST_F(NamedWindows, AHostedWindowGetsItsCallersHostAndOnlyFromACallerOfItsKind) {
    using namespace basOrvikMain;
    HostA first{1}, second{2};
    HostB other;
    std::vector<int> seen;
    // The template argument becomes part of the registration, and later calls are matched against
    // it.
    RegisterNamedWindow<HostA>("frmOrvikRotate", [&](HostA& h) { seen.push_back(h.id); });
    EXPECT_TRUE(NamedWindowRegistered<HostA>("frmorvikrotate"));
    // The second host goes first, so the order 2, 1 shows that the opener gets the caller's own
    // object and not one remembered from before.
    EXPECT_TRUE(ShowNamedWindow<HostA>("frmOrvikRotate", second));
    EXPECT_TRUE(ShowNamedWindow<HostA>("FRMORVIKROTATE", first));
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    // Without a host, or with another kind, the window is not there for the caller.
    for (bool shown : {ShowNamedWindow("frmOrvikRotate"), ShowNamedWindow<HostB>("frmOrvikRotate", other)})
        EXPECT_FALSE(shown);
    EXPECT_FALSE(NamedWindowRegistered("frmOrvikRotate"));
    EXPECT_FALSE(NamedWindowRegistered<HostB>("frmOrvikRotate"));
    EXPECT_EQ(seen.size(), 2u);
    // Only showing tells of a missing window; asking does not.
    EXPECT_EQ(unregistered, (std::vector<std::string>{"frmOrvikRotate", "frmOrvikRotate"}));

    // An empty opener removes it, whatever its kind; then no caller gets it.
    RegisterNamedWindow("frmOrvikRotate", nullptr);
    // The host type now matches what was registered, so false can only mean that the entry is
    // gone.
    EXPECT_FALSE(ShowNamedWindow<HostA>("frmOrvikRotate", first));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(unregistered.size(), 3u);
}

namespace {
// A dialog's request as the registry carries it: filled by the caller, answered by the dialog.
struct SizeRequest {
    int width = 0;
    // Starts false, so a true value after the call can only come from the dialog.
    bool applied = false;
};
// Has no fields; it stands for a request of the wrong type.
struct OtherRequest {};
}  // namespace

TEST_F(NamedWindows, ADialogWithARequestAnswersInItAndOpensOnlyForItsHostAndRequest) {
    using namespace basOrvikMain;
    HostA host{7};
    HostB other;
    std::vector<std::pair<int, int>> seen;  // host id, asked width
    RegisterNamedDialog<HostA, SizeRequest>("frmOrvikRotate", [&](HostA& h, SizeRequest& r) {
        seen.emplace_back(h.id, r.width);
        r.applied = true;
    });
    // The extra parentheses keep the macro from splitting the expression at the comma between the
    // template arguments.
    EXPECT_TRUE((NamedDialogRegistered<HostA, SizeRequest>("FRMORVIKROTATE")));
    SizeRequest request{.width = 40};
    // The request goes by reference: the dialog reads the width 40 and its answer is visible here
    // once the call returns.
    EXPECT_TRUE(ShowNamedDialog<HostA>("frmorvikrotate", host, request));
    EXPECT_TRUE(request.applied);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{7, 40}}));
    // The host alone, another host or another request: not there for the caller.
    OtherRequest another;
    SizeRequest unanswered{.width = 5};
    // All four calls run, in order, before any result is checked, which is why the record below
    // has exactly four names.
    const bool shown[] = {ShowNamedWindow<HostA>("frmOrvikRotate", host), ShowNamedWindow("frmOrvikRotate"),
                          ShowNamedDialog<HostB>("frmOrvikRotate", other, unanswered),
                          ShowNamedDialog<HostA>("frmOrvikRotate", host, another)};
    for (bool s : shown) EXPECT_FALSE(s);
    EXPECT_FALSE(unanswered.applied);
    // Asking for the host alone does not find a dialog that also needs a request, and asking adds
    // nothing to the record.
    EXPECT_FALSE(NamedWindowRegistered<HostA>("frmOrvikRotate"));
    EXPECT_FALSE((NamedDialogRegistered<HostA, OtherRequest>("frmOrvikRotate")));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(unregistered.size(), 4u);
    // A window without a host opens for a dialog's caller too, and leaves the request as it was.
    RegisterNamedWindow("frmOrvikRotate", [&] { seen.emplace_back(0, 0); });
    // The plain opener takes neither host nor request, so the call succeeds while applied stays
    // false; a caller must not read true as an answer.
    EXPECT_TRUE(ShowNamedDialog<HostA>("frmOrvikRotate", host, unanswered));
    EXPECT_FALSE(unanswered.applied);
    EXPECT_EQ(seen.size(), 2u);
    // An empty opener removes it.
    RegisterNamedDialog<HostA, SizeRequest>("frmOrvikRotate", nullptr);
    EXPECT_FALSE(ShowNamedDialog<HostA>("frmOrvikRotate", host, request));
    EXPECT_EQ(unregistered.size(), 5u);
}

// Left to the program, a missing window is one line on standard error naming it, no message box.
TEST_F(NamedWindows, AMissingWindowIsOneLineOnStandardErrorAndNoBox) {
    using namespace basOrvikMain;
    HostA host;
    // The failure inside proves that the opener is never run for a HostA caller.
    RegisterNamedWindow<HostB>("frmOrvikRotate", [](HostB&) { ADD_FAILURE() << "shown for the wrong caller"; });
    // An empty handler brings back the program's own reporting and returns the fixture's recording
    // one, which is put back further down.
    const UnregisteredWindowHandler recording = SetUnregisteredWindowHandler(nullptr);
    int boxes = 0;
    // Counts boxes instead of showing them; the hook refers to a local variable and so has to be
    // removed before the test ends.
    forms::SetMsgBoxHook([&](const std::string&, const std::string&, int) {
        ++boxes;
        return forms::vbOK;
    });
    struct Case {
        std::function<bool()> show;
        const char* line;
    };
    // An unknown name and a known name with the wrong host give different lines, so a log shows
    // which of the two happened.
    const Case cases[] = {
        {[] { return ShowNamedWindow("frmOrvikNoSuch"); }, "orvikpaint: window \"frmOrvikNoSuch\" is not registered\n"},
        {[&] { return ShowNamedWindow<HostA>("frmOrvikRotate", host); },
         "orvikpaint: window \"frmOrvikRotate\" is not registered for this kind of caller\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // The result is kept and judged after the capture has ended, so the captured text is only
        // what the call wrote.
        const bool shown = c.show();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE(shown);
    }
    forms::SetMsgBoxHook(nullptr);
    SetUnregisteredWindowHandler(recording);
    RegisterNamedWindow("frmOrvikRotate", nullptr);
    EXPECT_EQ(boxes, 0);
    // The recording handler was out of use during the calls, so it must have seen nothing.
    EXPECT_TRUE(unregistered.empty());
}

TEST_F(NamedWindows, AWindowWithoutAHostOpensFromEveryCaller) {
    using namespace basOrvikMain;
    HostA host;
    int shown = 0;
    // Registered without a host type, so the caller's host is simply not passed on.
    RegisterNamedWindow("frmOrvikFileBrowser", [&] { ++shown; });
    EXPECT_TRUE(NamedWindowRegistered<HostA>("frmOrvikFileBrowser"));
    EXPECT_TRUE(ShowNamedWindow<HostA>("frmOrvikFileBrowser", host));
    EXPECT_TRUE(ShowNamedWindow("frmOrvikFileBrowser"));
    EXPECT_EQ(shown, 2);
    // A hosted registration under the same name takes its place.
    RegisterNamedWindow<HostA>("frmOrvikFileBrowser", [&](HostA&) { shown += 10; });
    EXPECT_FALSE(ShowNamedWindow("frmOrvikFileBrowser"));
    EXPECT_TRUE(ShowNamedWindow<HostA>("frmOrvikFileBrowser", host));
    EXPECT_EQ(shown, 12);
    RegisterNamedWindow("frmOrvikFileBrowser", nullptr);
    EXPECT_FALSE(ShowNamedWindow<HostA>("frmOrvikFileBrowser", host));
    // Two refusals were recorded: the plain caller after the hosted registration, and the hosted
    // one after the removal.
    EXPECT_EQ(unregistered, (std::vector<std::string>{"frmOrvikFileBrowser", "frmOrvikFileBrowser"}));
}

// What is registered can be listed and read back, so that a test puts the registry back as it
// found it: a scoped stand-in gives the name its earlier opener again, a kept registry loses what
// came since.
TEST_F(NamedWindows, AScopedStandInAndAKeptRegistryPutTheRegistryBack) {
    using namespace basOrvikMain;
    int first = 0, second = 0;
    // The test counts on an empty registry; entries left by another test would spoil the lists
    // compared below, so it stops here.
    ASSERT_TRUE(named_windows::Names().empty());
    EXPECT_FALSE(named_windows::Get("frmOrvikText"));
    {
        testutil::Restore kept;
        // From here the registry's present content, which is empty, is what comes back when kept
        // leaves its scope.
        testutil::KeepNamedWindows(kept);
        RegisterNamedWindow("frmOrvikText", [&] { ++first; });
        {
            testutil::ScopedNamedWindow standIn("FRMORVIKTEXT", [&] { ++second; });
            // Still one entry, since case does not make a new name, but listed in the spelling of
            // the latest registration.
            EXPECT_EQ(named_windows::Names(), std::vector<std::string>{"FRMORVIKTEXT"});
            EXPECT_TRUE(ShowNamedWindow("frmOrvikText"));
            EXPECT_EQ(second, 1);
        }
        EXPECT_TRUE(ShowNamedWindow("frmOrvikText"));
        EXPECT_EQ(first, 1);
        ASSERT_TRUE(named_windows::Get("frmorviktext"));
        // A plain opener ignores the host pointer it is given, so null is enough here, and calling
        // it directly counts like showing the window.
        named_windows::Get("frmorviktext").open(nullptr);
        EXPECT_EQ(first, 2);
        // A hosted stand-in gives back the plain opener it stood in for.
        {
            HostA host;
            auto hosted = testutil::ScopedNamedWindow::Hosted<HostA>("frmOrvikText", [&](HostA&) { second += 10; });
            EXPECT_FALSE(NamedWindowRegistered("frmOrvikText"));
            EXPECT_TRUE(ShowNamedWindow<HostA>("frmOrvikText", host));
            EXPECT_EQ(second, 11);
        }
        EXPECT_TRUE(ShowNamedWindow("frmOrvikText"));
        EXPECT_EQ(first, 3);
        // So does a dialog's.
        {
            HostA host;
            SizeRequest request;
            auto dialog = testutil::ScopedNamedWindow::Dialog<HostA, SizeRequest>(
                "frmOrvikText", [](HostA&, SizeRequest& r) { r.applied = true; });
            EXPECT_FALSE(NamedWindowRegistered("frmOrvikText"));
            EXPECT_TRUE(ShowNamedDialog<HostA>("frmOrvikText", host, request));
            EXPECT_TRUE(request.applied);
        }
        EXPECT_TRUE(ShowNamedWindow("frmOrvikText"));
        EXPECT_EQ(first, 4);
    }
    // The opener registered inside the kept scope is gone with it, although nothing removed it by
    // name.
    EXPECT_FALSE(NamedWindowRegistered("frmOrvikText"));
    EXPECT_TRUE(named_windows::Names().empty());
    EXPECT_TRUE(unregistered.empty());
}

// While a kept registry lasts a missing window fails the test; afterwards the handler before it
// is back.
TEST_F(NamedWindows, AKeptRegistryMakesAMissingWindowFailTheTest) {
    using namespace basOrvikMain;
    // Passes only if the block produces exactly one non-fatal failure containing this text. The
    // Restore object is inside the block, so its clean-up has run before the lines below.
    EXPECT_NONFATAL_FAILURE(
        {
            testutil::Restore inner;
            testutil::KeepNamedWindows(inner);
            ShowNamedWindow("frmOrvikNoSuch");
        },
        "window \"frmOrvikNoSuch\" was asked for but is not registered");
    EXPECT_FALSE(ShowNamedWindow("frmOrvikNoSuch"));
    // One name only: the request inside the block went to the failing handler, and this later one
    // to the fixture's recorder.
    EXPECT_EQ(unregistered, std::vector<std::string>{"frmOrvikNoSuch"});
}

}  // namespace test_windows
