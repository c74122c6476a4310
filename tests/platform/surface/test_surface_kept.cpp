// The drawn content kept as the picture (SetPictureFromImage) against SetPicture(Image()), and
// Cls over bitmap pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/surface/surface.h"
#include "tests/platform/surface/surface_rows.h"

namespace test_surface_kept {

using namespace forms;
using surface_test::Quad;
using surface_test::Rows;

namespace {

std::vector<uint32_t> Pixels(const Surface& s) {
    if (!s.Bits()) return {};
    return std::vector<uint32_t>(s.Bits(), s.Bits() + size_t(s.InnerWidthPixels()) * s.InnerHeightPixels());
}

// A bitmap picture's pixels, read through gdi (0x00RRGGBB as stored); empty for other pictures.
std::vector<uint32_t> Pixels(const imaging::Picture& pic) {
    if (pic.kind() != imaging::Picture::Kind::Bitmap || !pic.Handle()) return {};
    Surface s;
    s.BackColor = 0x123456;
    if (!s.SetInnerSize(pic.Width(), pic.Height())) return {};
    s.PaintPicture(pic, 0, 0);
    return Pixels(s);
}

void FillVia(gdi::HDC dc, int l, int t, int r, int b, uint32_t colour) {
    gdi::RECT rc{l, t, r, b};
    gdi::HBRUSH br = gdi::CreateSolidBrush(colour);
    gdi::FillRect(dc, &rc, br);
    gdi::DeleteObject(br);
}

// One step of a script, done the same way to both surfaces.
void Step(Surface& s, char op, bool kept, std::vector<imaging::Picture>& held) {
    switch (op) {
        case 'K':  // the drawn content becomes the picture
            if (kept) s.SetPictureFromImage();
            else s.SetPicture(s.Image());
            break;
        case 'L': s.Line(0, 0, 7, 5, 0x0000FF); break;
        case 'Q': s.PSet(3, 2, 0x00FF00); break;
        case 'O': s.Circle(4, 3, 2, 0xFF00FF); break;
        case 'T': s.PaintPicture(Quad(), 5, 1, 3, 3); break;
        case 'D': FillVia(s.hDC(), 2, 1, 6, 4, 0x00FFFF); break;  // straight on the DC
        case 'C': s.Cls(); break;
        case 'B': s.BackColor = s.BackColor == 0 ? 0x808080 : 0; break;
        case 'G': s.SetInnerSize(10, 7); break;  // grows
        case 'g': s.SetInnerSize(5, 4); break;   // shrinks
        case 'n': s.SetInnerSize(8, 6); break;   // the first size again
        case 'E': s.SetPicture({}); break;
        case 'X': s.SetPicture(Quad()); break;
        case 'P': held.push_back(s.Picture()); break;
        case 'I': held.push_back(s.Image()); break;
        case 'R': gdi::IntersectClipRect(s.hDC(), 1, 1, 4, 3); break;
        case 'r': gdi::SelectClipRgn(s.hDC(), nullptr); break;
        default: FAIL() << "no step " << op;
    }
}

// Runs the script on a surface that keeps its image and on one that does SetPicture(Image()):
// after every step both show the same pixels and have the same picture, and every picture or
// image taken on the way stays as it was when it was taken.
void Compare(const std::string& script) {
    Surface kept, ref;
    for (Surface* s : {&kept, &ref}) {
        s->BackColor = 0;
        ASSERT_TRUE(s->SetInnerSize(8, 6));
        s->Line(1, 4, 6, 4, 0xFFFFFF);
    }
    std::vector<imaging::Picture> heldKept, heldRef;
    std::vector<std::vector<uint32_t>> takenAs;
    for (size_t i = 0; i < script.size(); ++i) {
        const char op = script[i];
        Step(kept, op, true, heldKept);
        Step(ref, op, false, heldRef);
        const std::string where = script + " at " + std::to_string(i) + " (" + op + ")";
        ASSERT_EQ(Pixels(kept), Pixels(ref)) << where;
        ASSERT_EQ(kept.HasPicture(), ref.Picture().kind() != imaging::Picture::Kind::Empty) << where;
        ASSERT_EQ(kept.PictureWidth(), ref.Picture().Width()) << where;
        ASSERT_EQ(kept.PictureHeight(), ref.Picture().Height()) << where;
        if (op == 'P' || op == 'I') {
            ASSERT_EQ(Pixels(heldKept.back()), Pixels(heldRef.back())) << where;
            takenAs.push_back(Pixels(heldKept.back()));
        }
        for (size_t k = 0; k < heldKept.size(); ++k) ASSERT_EQ(Pixels(heldKept[k]), takenAs[k]) << where << " held " << k;
    }
    // what Cls brings back, and the picture itself
    kept.Cls();
    ref.Cls();
    EXPECT_EQ(Pixels(kept), Pixels(ref)) << script << " then Cls";
    EXPECT_EQ(Pixels(kept.Picture()), Pixels(ref.Picture())) << script;
}

TEST(SurfaceKeptImage, BehavesAsSetPictureOfImage) {
    const char* scripts[] = {
        "K",       "KC",      "KLC",      "KLCLC",    "KDC",      "KDCDC",   "KCC",     "KPLC",    "KLPC",
        "KIC",     "KLIC",    "KGC",      "KgC",      "KGgnC",    "KLGC",    "KXC",     "KEC",     "KBC",
        "KBLC",    "KRLCrC",  "KRCrLC",   "KLRCrC",   "KTC",      "KQOC",    "KKLC",    "KLKLCKC", "KPKLC",
        "KPLKPLC", "XKLC",    "KLXLC",    "KLKPC",    "KCLCPLC",  "GKLCgC",  "KRKLC",   "KLCDKCLC",
    };
    for (const char* s : scripts) Compare(s);
}

TEST(SurfaceKeptImage, BehavesAsSetPictureOfImageInRandomScripts) {
    const std::string ops = "KKKLQOTDCCBGgnEXPIRr";
    std::mt19937 rng(20261215);
    for (int n = 0; n < 300; ++n) {
        std::string script;
        const int len = 4 + int(rng() % 14);
        for (int i = 0; i < len; ++i) script += ops[rng() % ops.size()];
        Compare(script);
        if (HasFatalFailure()) return;
    }
}

TEST(SurfaceKeptImage, DrawingAfterwardsLeavesThePictureAsItWas) {
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(4, 4));
    s.PaintPicture(Quad(), 1, 1);
    const std::string shown = Rows(s);
    s.SetPictureFromImage();
    EXPECT_TRUE(s.HasPicture());
    EXPECT_EQ(s.PictureKind(), imaging::Picture::Kind::Bitmap);
    // on the DC, then with the methods: Cls takes both away again
    FillVia(s.hDC(), 0, 0, 4, 1, 0xFFFFFF);
    s.Line(0, 3, 4, 3, 0xFFFFFF);
    EXPECT_EQ(Rows(s), "WWWW/.RG./.BW./WWWW/");
    EXPECT_EQ(Pixels(s.Image()), Pixels(s));  // Image is the drawn content
    s.Cls();
    EXPECT_EQ(Rows(s), shown);
    EXPECT_EQ(Pixels(s.Image()), Pixels(s));  // and after Cls the picture again
    // a second time, now that the picture has its own copy
    s.Line(0, 0, 4, 0, 0xFFFFFF);
    s.Cls();
    EXPECT_EQ(Rows(s), shown);
    s.Cls();
    EXPECT_EQ(Rows(s), shown);
}

TEST(SurfaceKeptImage, AHeldPictureSurvivesTheSurfacesLaterLife) {
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(4, 4));
    s.PaintPicture(Quad(), 0, 0);
    s.SetPictureFromImage();
    s.Line(0, 3, 4, 3, 0xFFFFFF);  // the picture is copied out here
    const imaging::Picture first = s.Picture();
    const std::vector<uint32_t> firstPixels = Pixels(first);
    Surface r;
    r.BackColor = 0;
    ASSERT_TRUE(r.SetInnerSize(4, 4));
    r.PaintPicture(Quad(), 0, 0);
    ASSERT_EQ(firstPixels, Pixels(r));
    // new kept images, drawing, Cls and a new size do not reach the picture handed out
    s.SetPictureFromImage();
    s.Line(0, 0, 4, 4, 0x00FF00);
    s.Cls();
    s.SetPictureFromImage();
    s.SetInnerSize(6, 6);
    s.Line(0, 1, 6, 1, 0x0000FF);
    s.SetPictureFromImage();
    s.SetPicture({});
    EXPECT_EQ(Pixels(first), firstPixels);
    EXPECT_EQ(first.Width(), 4);
}

TEST(SurfaceKeptImage, ClsHonoursTheClipRegionOfTheDC) {
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(4, 3));
    s.SetPictureFromImage();  // all back colour
    s.Line(0, 1, 4, 1, 0xFFFFFF);
    gdi::IntersectClipRect(s.hDC(), 1, 0, 3, 3);
    s.Cls();
    EXPECT_EQ(Rows(s), "..../W..W/..../");
    s.Cls();  // still clipped: nothing new
    EXPECT_EQ(Rows(s), "..../W..W/..../");
    gdi::SelectClipRgn(s.hDC(), nullptr);
    s.Cls();
    EXPECT_EQ(Rows(s), "..../..../..../");
}

TEST(SurfaceKeptImage, BeforeTheFirstSizeThereIsNoPicture) {
    Surface s;
    s.SetPicture(Quad());
    s.SetPictureFromImage();  // as SetPicture(Image()): Image is empty
    EXPECT_FALSE(s.HasPicture());
    EXPECT_TRUE(s.Picture().IsEmpty());
    EXPECT_EQ(s.Bits(), nullptr);
}

TEST(SurfaceChanges, CountMovesWhenThePixelsMayChange) {
    Surface s;
    ASSERT_TRUE(s.SetInnerSize(4, 4));
    struct Case {
        const char* what;
        void (*act)(Surface&);
        bool moves;
    };
    const Case cases[] = {
        {"hDC handed out", [](Surface& x) { (void)x.hDC(); }, true},
        {"Line", [](Surface& x) { x.Line(0, 0, 1, 1); }, true},
        {"PSet", [](Surface& x) { x.PSet(1, 1); }, true},
        {"Cls", [](Surface& x) { x.Cls(); }, true},
        {"SetPicture", [](Surface& x) { x.SetPicture(Quad()); }, true},
        {"PaintPicture", [](Surface& x) { x.PaintPicture(Quad(), 0, 0); }, true},
        {"a new size", [](Surface& x) { x.SetInnerSize(5, 5); }, true},
        {"the same size", [](Surface& x) { x.SetInnerSize(5, 5); }, false},
        {"Point", [](Surface& x) { (void)x.Point(1, 1); }, false},
        {"Bits", [](Surface& x) { (void)x.Bits(); }, false},
        {"Image", [](Surface& x) { (void)x.Image(); }, false},
        {"TextWidth", [](Surface& x) { (void)x.TextWidth("ab"); }, false},
        {"keeping the image", [](Surface& x) { x.SetPictureFromImage(); }, false},
        {"Cls of a kept image nothing drew over", [](Surface& x) { x.Cls(); }, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = s.ChangeCount();
        c.act(s);
        EXPECT_EQ(s.ChangeCount() != before, c.moves) << c.what;
    }
}

// Cls over a bitmap picture: the back colour round it, the picture over everything it covers.
TEST(SurfaceCls, BitmapPicturesCoverTheirPart) {
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(4, 3));
    s.SetPicture(Quad());
    s.Line(0, 0, 4, 3, 0xFFFFFF);
    s.Line(0, 2, 4, 2, 0xFFFFFF);
    s.Cls();
    EXPECT_EQ(Rows(s), "RG../BW../..../");
    // larger than the surface: only its top-left part shows
    s.SetPicture(test_pictures::SolidPicture(6, 5, 0x00FF00));
    s.Line(0, 1, 4, 1, 0xFFFFFF);
    s.Cls();
    EXPECT_EQ(Rows(s), "GGGG/GGGG/GGGG/");
}

TEST(SurfaceCls, AMonochromePictureCoversItsPartToo) {
    Surface s;
    s.BackColor = 0xFF0000;  // blue, and white ones where the bits are set
    ASSERT_TRUE(s.SetInnerSize(3, 2));
    const uint8_t bits[4] = {0x40, 0, 0x80, 0};  // rows padded to 2 bytes: .W / W.
    s.SetPicture(imaging::Picture::FromBitmap(gdi::CreateBitmap(2, 2, 1, 1, bits)));
    s.Line(0, 0, 3, 0, 0x00FF00);
    s.Line(0, 1, 3, 1, 0x00FF00);
    s.Cls();
    // a monochrome bitmap takes the DC's text colour (black) for 0 and its back colour (white)
    // for 1: every pixel of it is written
    std::string rows;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) rows += std::to_string(s.Point(x, y)) + (x == 2 ? "/" : ",");
    EXPECT_EQ(rows, "0,16777215,16711680/16777215,0,16711680/");
}

TEST(SurfaceCls, APictureThatCannotBeDrawnLeavesTheBackColour) {
    Surface s;
    s.BackColor = 0;
    ASSERT_TRUE(s.SetInnerSize(3, 2));
    imaging::Picture pic = Quad();
    s.SetPicture(pic);
    // the picture's bitmap is taken by another DC: Cls cannot draw it
    gdi::HDC other = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(other, pic.Handle());
    ASSERT_NE(old, nullptr);
    s.Line(0, 0, 3, 0, 0xFFFFFF);
    s.Cls();
    EXPECT_EQ(Rows(s), ".../.../");
    gdi::SelectObject(other, old);
    gdi::DeleteDC(other);
    s.Cls();
    EXPECT_EQ(Rows(s), "RG./BW./");
}

}  // namespace

}  // namespace test_surface_kept
