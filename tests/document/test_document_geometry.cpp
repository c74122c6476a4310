// Crop, cleanse, clipboard, desktop capture, rotate and resize commands on small pictures: every
// pixel against a formula, one undo step and the dirty mark each, and the newest snapshot read
// back by ImageMagick. Dialogs shown by name are stand-ins that answer as the real ones would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_resize_request.h"
#include "document/frmDesktop.h"
#include "effects/effect_request.h"
#include "effects/resize_request.h"
#include "effects/rotate_request.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/win/clipboard.h"
#include "platform/win/system.h"
#include "tests/document/anim_fixture.h"
#include "tests/test_util/named_windows.h"

namespace test_document_geometry {

namespace {

using namespace doc_test;
namespace bm = basOrvikMain;

// White reads the same in either byte order. It stands both for bare canvas and, in the masks
// below, for a see-through pixel, while 0 in a mask means opaque.
constexpr uint32_t kWhite = 0xFFFFFF;

// The picture every case starts from: each pixel tells where it is (0x00BBGGRR), never white or
// black.
uint32_t Pat(int x, int y) { return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | 0x80u << 16; }

// Turns a picture row into a row of the pixel buffer. Here y counts from the top, as ImageMagick's
// output in SnapshotIsTheImage does. When BottomUp() is false the rows are mirrored: in a picture
// 4 high, y = 0 is then memory row 3.
size_t MemoryRow(const clsDIB& dib, int y) { return size_t(dib.BottomUp() ? y : dib.DIBHeight() - 1 - y); }

// Memory holds blue, green, red and a fourth byte that is ignored, so the bytes are swapped round
// to give 0x00BBGGRR. Bytes 80 02 01 come back as 0x800201, which is Pat(1, 2). There is no bounds
// check and 32 bits a pixel are assumed, so the caller must keep x and y inside the image.
uint32_t PixelAt(const clsDIB& dib, int x, int y) {
    const uint8_t* p = dib.DIBBitsPtr() + size_t(dib.BytesPerScanline()) * MemoryRow(dib, y) + size_t(x) * 4;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// The inverse of PixelAt, with the same demands on the caller. The fourth byte is cleared as well,
// so that no stale value stays behind in it.
void SetPixelAt(clsDIB& dib, int x, int y, uint32_t c) {
    uint8_t* p = dib.DIBBitsPtr() + size_t(dib.BytesPerScanline()) * MemoryRow(dib, y) + size_t(x) * 4;
    p[0] = uint8_t(c >> 16);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c);
    p[3] = 0;
}

// The formula gets top-down picture coordinates whatever the memory order. The image must already
// exist with 32 bits a pixel. The colour is computed before its pixel is written, so a formula
// that reads the same image would see pixels already changed.
void FillWith(clsDIB& dib, const std::function<uint32_t(int, int)>& colour) {
    for (int y = 0; y < dib.DIBHeight(); ++y)
        for (int x = 0; x < dib.DIBWidth(); ++x) SetPixelAt(dib, x, y, colour(x, y));
}

// The first pixel (x, y) where the image differs from the formula, as text; "" when none does.
std::string Mismatch(const clsDIB& dib, int w, int h, const std::function<uint32_t(int, int)>& want) {
    // The size is compared before any pixel, because the loops run over the wanted w x h and
    // PixelAt would read outside a smaller image.
    if (dib.DIBWidth() != w || dib.DIBHeight() != h)
        return "size " + std::to_string(dib.DIBWidth()) + " x " + std::to_string(dib.DIBHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PixelAt(dib, x, y) != want(x, y)) {
                // Two ints of up to 11 characters, two colours of up to 8 digits and the fixed
                // text come to under 60 characters, so the buffer can't cut the message short.
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d, %d) is %06X, not %06X", x, y, PixelAt(dib, x, y), want(x, y));
                return buf;
            }
    return "";
}

// The document with the undo purge reachable, to make a patterned picture its base.
class GeoDoc : public HandOverDoc {
public:
    using frmOrvikPaint::PurgeUndo;
};

// The fixture adds to HandOverTest the documents, floating regions and undo checks that the cases
// share. A usual case runs Patterned, then Float and Place if it needs a region, then the menu
// command, then its own picture check, and ExpectOneStepOver or ExpectUnchanged last.
struct GeometryTest : HandOverTest {
    void SetUp() override {
        HandOverTest::SetUp();
        // Rebase casts its document to GeoDoc with an unchecked static_cast, so the documents
        // handed to it have to come from this factory.
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<GeoDoc>(); });
        // Float switches single tool flags on and the crop cases expect them off again, so each
        // test has to start with all twenty off.
        for (int i = 0; i < 20; ++i) frame->toolChosen[i] = false;
        bm::GDIplusAvailable = -1;
        bm::ResizeMode = 0;
    }
    // The grabber, the clipboard, GDIplusAvailable and ResizeMode are global. They are put back
    // here whether or not the test touched them, or the next test would start with this one's
    // values. The base class is torn down last, mirroring SetUp.
    void TearDown() override {
        win::SetScreenGrabber(nullptr);
        imaging::SetClipboard(nullptr);
        bm::GDIplusAvailable = -1;
        bm::ResizeMode = 0;
        HandOverTest::TearDown();
    }

    // A new document of w x h holding the pattern as its base, not dirty.
    frmOrvikPaint* Patterned(int w, int h) {
        // A failed NewBlank is passed on as null, and so the cases assert on the result before
        // they use it. The pattern is drawn before Rebase, since Rebase takes the snapshot of
        // whatever the canvas holds at that moment.
        frmOrvikPaint* d = NewBlank(w, h);
        if (!d) return nullptr;
        FillWith(d->Viewport.DIB, Pat);
        Rebase(*d);
        return d;
    }

    // The picture as it stands becomes the base snapshot of a document with nothing unsaved.
    static void Rebase(frmOrvikPaint& d) {
        // The old steps go first, so that the snapshot taken by prepareRedo becomes number 1.
        // ExpectUnchanged and ExpectOneStepOver count from that 1, and their dirty checks rest on
        // the mark being cleared here.
        static_cast<GeoDoc&>(d).PurgeUndo();
        d.prepareRedo();
        d.MarkDirty(0);
    }

    // A floating region of w x h at (x, y) with the tool image of its kind highlighted.
    static void Float(frmOrvikPaint& d, TestFrame& f, int x, int y, int w, int h, int toolImage,
                      const std::function<uint32_t(int, int)>& colour) {
        // Tool image 15 selects the oval region and any other number the rectangle, so a new kind
        // of region would need its own branch here.
        d.Viewport.SetCanvasOp(toolImage == 15 ? CanvasOpOvalRegion : CanvasOpRectangleRegion);
        f.toolChosen[toolImage] = true;
        // The region gets 32 bits a pixel because FillWith writes four bytes for each. It has no
        // position yet: the cases set the paste flags and the mask next and call Place after that.
        d.Viewport.DIBregion.CreateBlankDIB(w, h, 32, kWhite);
        FillWith(d.Viewport.DIBregion, colour);
    }
    static void Place(frmOrvikPaint& d, int x, int y) {
        // The far corner is inclusive, hence the - 1: a region 4 wide placed at x = 2 ends at x =
        // 5. The size is read from DIBregion, so Float has to come first.
        d.Viewport.PrepareRegionDragging(x, y, x + d.Viewport.DIBregion.DIBWidth() - 1,
                                         y + d.Viewport.DIBregion.DIBHeight() - 1);
    }

    // The newest snapshot, read by ImageMagick, holds the canvas image.
    ::testing::AssertionResult SnapshotIsTheImage(frmOrvikPaint& d) {
        // The snapshot path comes from HandOverDoc, not from frmOrvikPaint, so the type is checked
        // at run time and a wrong one fails the test instead of crashing it.
        auto* h = dynamic_cast<HandOverDoc*>(&d);
        if (!h) return ::testing::AssertionFailure() << "not a HandOverDoc";
        const std::string snap = h->UndoSnapshotPath(d.UndoIndex);
        std::string size, rgb;
        // The bmp: prefix makes ImageMagick read the file as a bitmap whatever its extension. The
        // size is asked for first, because the raw pixels read later carry no header to tell it.
        if (testutil::RunTool({"identify", "-format", "%w %h", "bmp:" + snap}, &size) != 0)
            return ::testing::AssertionFailure() << "identify failed on " << snap;
        const clsDIB& dib = d.Viewport.DIB;
        if (size != std::to_string(dib.DIBWidth()) + " " + std::to_string(dib.DIBHeight()))
            return ::testing::AssertionFailure() << "snapshot is " << size;
        // The output is bare red, green and blue bytes, top row first, with no header and no row
        // padding. Turning alpha off keeps the unused fourth byte of a pixel from mattering.
        if (testutil::RunTool({"convert", "bmp:" + snap, "-alpha", "off", "-depth", "8", "rgb:-"}, &rgb) != 0)
            return ::testing::AssertionFailure() << "convert failed";
        // A short output would make the loop below read past the end of the string, so the exact
        // byte count is required first: a 6 x 4 picture gives 72.
        if (rgb.size() != size_t(dib.DIBWidth()) * dib.DIBHeight() * 3)
            return ::testing::AssertionFailure() << "bytes " << rgb.size();
        for (int y = 0; y < dib.DIBHeight(); ++y)
            for (int x = 0; x < dib.DIBWidth(); ++x) {
                // Three bytes a pixel and no padding: in a picture 6 wide, pixel (1, 2) starts at
                // (2 * 6 + 1) * 3 = 39.
                const size_t i = (size_t(y) * dib.DIBWidth() + x) * 3;
                // Each char goes through uint8_t first. Where char is signed, a byte of 0x80 or
                // more would otherwise be sign-extended and spill into the other channels, and the
                // pattern's blue is always 0x80. Red comes first and lands in the low byte,
                // matching PixelAt.
                const uint32_t c = uint32_t(uint8_t(rgb[i])) | uint32_t(uint8_t(rgb[i + 1])) << 8 |
                                   uint32_t(uint8_t(rgb[i + 2])) << 16;
                if (c != PixelAt(dib, x, y))
                    return ::testing::AssertionFailure() << "snapshot differs at " << x << ", " << y;
            }
        return ::testing::AssertionSuccess();
    }

    // One undo step was taken, the document is dirty, and Undo brings back the w x h pattern.
    void ExpectOneStepOver(frmOrvikPaint& d, int w, int h) {
        // Patterned leaves the index at 1, so one command makes it 2. UndoTop equal to UndoIndex
        // means that no further step lies above the current one.
        EXPECT_EQ(d.UndoIndex, 2);
        EXPECT_EQ(d.UndoTop, 2);
        EXPECT_EQ(d.DocRecord.Dirty, -1);
        // This has to run before the Undo, which moves UndoIndex and the canvas back. The helper
        // therefore ends with the old pattern on the canvas, and callers must check the new
        // picture before they call it.
        EXPECT_TRUE(SnapshotIsTheImage(d));
        d.mnuEditUndo_Click();
        EXPECT_EQ(d.UndoIndex, 1);
        EXPECT_EQ(Mismatch(d.Viewport.DIB, w, h, Pat), "");
    }
    // Nothing happened to the w x h pattern.
    static void ExpectUnchanged(frmOrvikPaint& d, int w, int h) {
        // The index must still be 1, so a command that left the pixels alone but took a snapshot
        // would fail here too.
        EXPECT_EQ(d.UndoIndex, 1);
        EXPECT_EQ(d.DocRecord.Dirty, 0);
        EXPECT_EQ(Mismatch(d.Viewport.DIB, w, h, Pat), "");
    }
};

}  // namespace

// ---- Rotate ----

TEST_F(GeometryTest, FlipsAndQuarterTurnsOfTheWholeImage) {
    // Width and height differ, so a quarter turn that forgot to swap them would show at once. Case
    // 2 can be traced at its corner: new (0, 0) is Pat(4, 0), the old top right, hence
    // counter-clockwise. In case 3 it is Pat(0, 2), the old bottom left, hence clockwise.
    constexpr int W = 5, H = 3;
    struct Case {
        int index, w, h;
        std::function<uint32_t(int, int)> want;  // the new pixel (x, y) from the old pattern
    } cases[] = {
        {0, W, H, [](int x, int y) { return Pat(W - 1 - x, y); }},
        {1, W, H, [](int x, int y) { return Pat(x, H - 1 - y); }},
        {2, H, W, [](int x, int y) { return Pat(W - 1 - y, x); }},  // counter-clockwise
        {3, H, W, [](int x, int y) { return Pat(y, H - 1 - x); }},  // clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        frmOrvikPaint* d = Patterned(W, H);
        ASSERT_NE(d, nullptr);
        d->mnuRotateSub[c.index].DoClick();
        EXPECT_EQ(Mismatch(d->Viewport.DIB, c.w, c.h, c.want), "");
        EXPECT_EQ(Panel(3), std::to_string(c.w) + " x " + std::to_string(c.h));
        ExpectOneStepOver(*d, W, H);
        // ClosingAll is global, so it is raised only around the Unload and put back to 0 before
        // the next case makes its document.
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(GeometryTest, TwoFlipsGiveTheImageBackInTwoSteps) {
    frmOrvikPaint* d = Patterned(4, 3);
    ASSERT_NE(d, nullptr);
    d->Do_mnuRotateSubClick(0);
    d->Do_mnuRotateSubClick(0);
    EXPECT_EQ(Mismatch(d->Viewport.DIB, 4, 3, Pat), "");
    // A flip undoes itself, so the picture is the first one again, but each flip still takes its
    // own step: base 1, then 2, then 3.
    EXPECT_EQ(d->UndoIndex, 3);
}

TEST_F(GeometryTest, AQuarterTurnOfAFloatingRegionKeepsItFloating) {
    frmOrvikPaint* d = Patterned(20, 16);
    ASSERT_NE(d, nullptr);
    // The column sits in the red byte and the row in the green one, from 0x1010 at (0, 0) to
    // 0x3040 at (3, 2). Every cell is distinct and none is black or white.
    Float(*d, *frame, 2, 3, 4, 3, 14, [](int x, int y) { return 0x10 * (x + 1) + 0x1000 * (y + 1); });
    Place(*d, 2, 3);
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    d->mnuRotateSub[3].DoClick();
    EXPECT_TRUE(d->Viewport.RegionMoveReady());
    EXPECT_TRUE(frame->toolChosen[14]);  // the tool stays chosen
    // A clockwise turn makes 4 x 3 into 3 x 4, and new (x, y) comes from old (y, 2 - x). The old
    // row plus one is therefore 3 - x: new (0, 0) is 0x3010, the old bottom-left cell.
    EXPECT_EQ(Mismatch(d->Viewport.DIBregion, 3, 4,
                       [](int x, int y) { return uint32_t(0x10 * (y + 1) + 0x1000 * (3 - x)); }),
              "");
    // Only the region turns. The canvas keeps its width, yet the turn still counts as a step and
    // marks the document dirty.
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 20);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    // The snapshot holds the turned region drawn over the image.
    EXPECT_EQ(PixelAt(d->Viewport.DIB, 2, 3), PixelAt(d->Viewport.DIBregion, 0, 0));
    EXPECT_TRUE(SnapshotIsTheImage(*d));
}

TEST_F(GeometryTest, RotateAtAnyAngleGoesThroughItsDialog) {
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    // Cancelled: nothing either; a dialog that never answers counts as cancelled.
    std::vector<RotateRequest> asked;
    auto standIn = [&](std::function<void(RotateRequest&)> act) {
        return testutil::ScopedNamedWindow::Dialog<ICanvasHost, RotateRequest>(
            "frmOrvikRotate", [&asked, d, act](ICanvasHost& host, RotateRequest& request) {
                EXPECT_EQ(&host, static_cast<ICanvasHost*>(d));
                asked.push_back(request);
                if (act) act(request);
            });
    };
    {
        auto silent = standIn(nullptr);
        d->mnuRotateSub[5].DoClick();
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].width, 6);
    EXPECT_EQ(asked[0].height, 4);
    EXPECT_FALSE(asked[0].uncoveredColour) << "a document has no transparent colour";
    ExpectUnchanged(*d, 6, 4);

    // Applied: the dialog's image is one undo step.
    auto applied = standIn([d](RotateRequest& request) {
        // The dialog draws its result straight on the document's canvas and reports through the
        // request only that it did. The new size also differs from 6 x 4, so the size panel has to
        // follow.
        d->Viewport.DIB.CreateBlankDIB(7, 9, 32, 0x123456);
        request.applied = true;
    });
    d->mnuRotateSub[5].DoClick();
    EXPECT_EQ(Mismatch(d->Viewport.DIB, 7, 9, [](int, int) { return 0x123456u; }), "");
    EXPECT_EQ(Panel(3), "7 x 9");
    ExpectOneStepOver(*d, 6, 4);
}

// ---- Crop per region ----

TEST_F(GeometryTest, CropPerRegionByTheKindOfRegion) {
    constexpr int X = 3, Y = 2, w = 6, h = 4;
    // The steps of 0x11 and 0x1100 stay within their bytes: at (5, 3) the colour is 0x203355. The
    // blue of 0x20 tells the region's pixels from the picture's, whose blue is 0x80.
    auto own = [](int x, int y) { return uint32_t(0x200000 + x * 0x11 + y * 0x1100); };
    // Inside the ellipse inscribed in 6 x 4: the mask the canvas would hold.
    auto inOval = [](int x, int y) {
        // The test is made at pixel centres. At (0, 0) dx is -0.833 and dy -0.75, the squares add
        // up to 1.26 and the pixel is outside. At (1, 0) they give 0.25 + 0.56 = 0.81, inside. For
        // 6 x 4 just the four corner pixels fall outside.
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        return dx * dx + dy * dy <= 1.0;
    };
    struct Case {
        const char* name;
        int tool;
        bool transparent, translucent;
        std::function<uint32_t(int, int)> want;
    } cases[] = {
        {"rectangle", 14, false, false, own},
        // The picture as it shows: its see-through (black) pixels show the image beneath.
        {"transparent rectangle", 14, true, false,
         [&](int x, int y) { return x < 2 ? Pat(X + x, Y + y) : own(x, y); }},
        {"oval", 15, false, false, [&](int x, int y) { return inOval(x, y) ? own(x, y) : kWhite; }},
        {"translucent rectangle", 14, false, true,
         [&](int x, int y) {
             const uint32_t a = Pat(X + x, Y + y), b = own(x, y);
             uint32_t c = 0;
             for (int s : {0, 8, 16}) {
                 // Each channel is averaged by itself, as the 50 percent set below asks. The red
                 // sum is 3 + 18x, always odd, so the halves 1.5 at x = 0 and 10.5 at x = 1 make
                 // the rounding rule decide the result. That is why CLng is used here and not a
                 // plain cast.
                 const int v = basic::CLng((((a >> s) & 0xFF) + ((b >> s) & 0xFF)) / 2.0);
                 c |= uint32_t(v) << s;
             }
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmOrvikPaint* d = Patterned(16, 12);
        ASSERT_NE(d, nullptr);
        Float(*d, *frame, X, Y, w, h, c.tool, own);
        clsDIB& region = d->Viewport.DIBregion;
        // An all-zero mask makes the whole region opaque. The transparent and oval cases then mark
        // their see-through pixels in it.
        d->Viewport.DIBmask.CreateBlankDIB(w, h, 32, 0);
        // See-through pixels are marked twice, black in the region and white in the mask, and the
        // two must agree. The wanted picture shows the pattern in these columns 0 and 1.
        if (c.transparent) {
            d->Viewport.SetPasteOn(true);
            d->Viewport.SetRegionTransparent(true);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 2; ++x) {
                    SetPixelAt(region, x, y, 0);
                    SetPixelAt(d->Viewport.DIBmask, x, y, kWhite);
                }
        }
        if (c.tool == 15)
            FillWith(d->Viewport.DIBmask, [&](int x, int y) { return inOval(x, y) ? 0u : kWhite; });
        if (c.translucent) {
            d->Viewport.SetPasteOn(true);
            d->Viewport.SetRegionTranslucent(true);
            d->Viewport.SetTranslucentPercent(50);
        }
        Place(*d, X, Y);
        // The wanted blend mixes the region with the picture under it, so this runs only once
        // Place has set the position.
        if (c.translucent) d->Viewport.UpdateRegionDragging_Process_Translucent();
        ASSERT_TRUE(d->Viewport.RegionMoveReady());
        d->mnuEditCrop.DoClick();
        EXPECT_EQ(Mismatch(d->Viewport.DIB, w, h, c.want), "");
        // The crop uses the region up: nothing floats, the hand tool is back, the region tool is
        // no longer highlighted and the working image is released. These are checked before
        // ExpectOneStepOver, whose Undo changes the document again.
        EXPECT_FALSE(d->Viewport.RegionMoveReady());
        EXPECT_EQ(d->Viewport.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(d->Viewport.Magnify(), 1);
        EXPECT_FALSE(frame->toolChosen[c.tool]);
        EXPECT_FALSE(d->DIBtemp.DIBhDIB());
        EXPECT_EQ(Panel(3), "6 x 4");
        ExpectOneStepOver(*d, 16, 12);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(GeometryTest, CropPerRegionWithoutARegionDoesNothing) {
    frmOrvikPaint* d = Patterned(8, 6);
    ASSERT_NE(d, nullptr);
    // No region was floated, so the command must return without a message, a step or a dirty mark.
    d->mnuEditCrop_Click();
    ExpectUnchanged(*d, 8, 6);
    EXPECT_TRUE(boxes.empty());
}

// ---- Crop per image inside region ----

struct StencilCase {
    const char* name;
    int x, y;          // where the 6 x 4 stencil floats on the 16 x 12 image
    int w, h;          // the size of the crop
    int fromX, fromY;  // the stencil cell of the crop's top-left pixel
};

class CropPerImage : public GeometryTest, public ::testing::WithParamInterface<StencilCase> {};

// The stencil: see-through (black, mask white) in its two left columns, opaque elsewhere.
TEST_P(CropPerImage, KeepsTheImageUnderTheOpaquePixelsOnWhite) {
    const StencilCase& c = GetParam();
    frmOrvikPaint* d = Patterned(16, 12);
    ASSERT_NE(d, nullptr);
    // The stencil's red must not turn up in the result, since its pixels only choose what is kept.
    // Any red left over would mean that the stencil itself was drawn.
    Float(*d, *frame, c.x, c.y, 6, 4, 14, [](int x, int) { return x < 2 ? 0u : 0x0000FFu; });
    d->Viewport.SetPasteOn(true);
    d->Viewport.SetRegionTransparent(true);
    d->Viewport.DIBmask.CreateBlankDIB(6, 4, 32, 0);
    FillWith(d->Viewport.DIBmask, [](int x, int) { return x < 2 ? kWhite : 0u; });
    Place(*d, c.x, c.y);
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    d->mnuEditCropPerImageInsideRegion.DoClick();
    EXPECT_EQ(Mismatch(d->Viewport.DIB, c.w, c.h,
                       [&](int x, int y) {
                           // Turns a crop pixel into a stencil cell and then into a picture pixel.
                           // For the stencil at (-3, -1), crop (0, 0) is cell (3, 1) and so
                           // picture pixel (0, 0).
                           const int sx = c.fromX + x, sy = c.fromY + y;
                           return sx < 2 ? kWhite : Pat(c.x + sx, c.y + sy);
                       }),
              "");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(d->Viewport.RegionMoveReady());
    EXPECT_FALSE(d->Viewport.PasteOn());
    ExpectOneStepOver(*d, 16, 12);
}

// At (12, 10) the stencil would reach column 18 and row 14 of a 16 x 12 picture, so 4 columns and
// 2 rows remain. At (-3, -1) three columns and one row are lost, which leaves 3 x 3 starting at
// cell (3, 1). Both see-through columns are cut off there, so that crop holds no white.
INSTANTIATE_TEST_SUITE_P(Stencils, CropPerImage,
                         ::testing::Values(StencilCase{"inside", 3, 2, 6, 4, 0, 0},
                                           StencilCase{"beyond_right_and_bottom", 12, 10, 4, 2, 0, 0},
                                           StencilCase{"beyond_left_and_top", -3, -1, 3, 3, 3, 1}),
                         [](const ::testing::TestParamInfo<StencilCase>& i) { return std::string(i.param.name); });

TEST_F(GeometryTest, CropPerImageRefusesAStencilWhollyOutsideTheImage) {
    frmOrvikPaint* d = Patterned(16, 12);
    ASSERT_NE(d, nullptr);
    Float(*d, *frame, 0, 0, 6, 4, 14, [](int, int) { return 0x0000FFu; });
    d->Viewport.SetPasteOn(true);
    d->Viewport.SetRegionTransparent(true);
    d->Viewport.DIBmask.CreateBlankDIB(6, 4, 32, 0);
    // Both coordinates lie past the far edges of the 16 x 12 picture, so stencil and picture share
    // no pixel at all.
    Place(*d, 20, 14);
    ASSERT_TRUE(d->Viewport.RegionMoveReady());
    d->mnuEditCropPerImageInsideRegion_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The floating image lies wholly outside the picture.  Nothing to crop.");
    EXPECT_TRUE(d->Viewport.RegionMoveReady());  // the paste still floats, to be moved back
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
}

TEST_F(GeometryTest, CropPerImageChecksAndReminders) {
    // A mask of another size: its message, nothing else.
    frmOrvikPaint* d = Patterned(16, 12);
    ASSERT_NE(d, nullptr);
    Float(*d, *frame, 0, 0, 6, 4, 14, [](int, int) { return 0x0000FFu; });
    d->Viewport.SetPasteOnText(true);
    // The mask is one column narrower than the 6 x 4 region. The command has to notice this before
    // it changes anything, so the text still floats and no step is taken.
    d->Viewport.DIBmask.CreateBlankDIB(5, 4, 32, 0);
    Place(*d, 2, 2);
    d->mnuEditCropPerImageInsideRegion_Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Mask size discrepant"});
    EXPECT_TRUE(d->Viewport.PasteOnText());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    basOrvikMDIPublic::ClosingAll = -1;
    d->Unload();
    basOrvikMDIPublic::ClosingAll = 0;

    // Text on a white sheet: the crop is all white and the reminder shows.
    boxes.clear();
    // The plain blank sheet is used here instead of Patterned, because the reminder is about
    // cropping white out of white.
    frmOrvikPaint* e = NewBlank(16, 12);
    ASSERT_NE(e, nullptr);
    Float(*e, *frame, 0, 0, 6, 4, 14, [](int x, int) { return x % 2 ? 0u : 0x0000FFu; });
    e->Viewport.SetPasteOnText(true);
    e->Viewport.DIBmask.CreateBlankDIB(6, 4, 32, 0);
    // The mask is white exactly in the odd columns, where the region is black. Even columns take
    // the sheet's white and odd ones are left white, so the whole crop comes out white.
    FillWith(e->Viewport.DIBmask, [](int x, int) { return x % 2 ? kWhite : 0u; });
    Place(*e, 4, 4);
    e->mnuEditCropPerImageInsideRegion_Click();
    EXPECT_EQ(Mismatch(e->Viewport.DIB, 6, 4, [](int, int) { return kWhite; }), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Reminder:  If the cropped image is invisible, it is because you have cropped\r\n"
              "a white sheet, i.e. cropped white image is put back on a white sheet.");
    EXPECT_EQ(e->UndoIndex, 2);
}

// ---- Cleanse ----

TEST_F(GeometryTest, CleanseWholeKeepsTheSize) {
    frmOrvikPaint* d = Patterned(9, 7);
    ASSERT_NE(d, nullptr);
    // The submenu's items are enabled or disabled when the parent is clicked, so the parent has to
    // be clicked before their state is read.
    d->mnuEditCleanseCanvas.DoClick();
    EXPECT_TRUE(d->mnuEditCleanseCanvasSub[0].Enabled());
    EXPECT_FALSE(d->mnuEditCleanseCanvasSub[1].Enabled());
    EXPECT_EQ(d->mnuEditCleanseCanvasSub[0].Caption(), "Cleanse &Whole ");
    EXPECT_EQ(d->mnuEditCleanseCanvasSub[1].Caption(), "Cleanse Areas &Ouitside Region");
    d->mnuEditCleanseCanvasSub[1].DoClick();  // without a region: nothing
    ExpectUnchanged(*d, 9, 7);
    d->mnuEditCleanseCanvasSub[0].DoClick();
    EXPECT_EQ(Mismatch(d->Viewport.DIB, 9, 7, [](int, int) { return kWhite; }), "");
    ExpectOneStepOver(*d, 9, 7);
}

TEST_F(GeometryTest, CleanseOutsideRegionKeepsTheRegionAndLeavesTheClipboardAlone) {
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    // Four bytes a pixel, so eight bytes make the 2 x 1 picture. Its size is unlike that of any
    // region or canvas used below, which makes it recognisable at the end.
    const uint8_t users[8] = {1, 2, 3, 0, 4, 5, 6, 0};  // the user's own 2 x 1 picture
    ASSERT_TRUE(cb->SetImage(users, 2, 1));

    constexpr int X = 4, Y = 3, w = 6, h = 4;
    auto inOval = [](int x, int y) {
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        return dx * dx + dy * dy <= 1.0;
    };
    for (int tool : {14, 15}) {
        SCOPED_TRACE(tool);
        frmOrvikPaint* d = Patterned(16, 12);
        ASSERT_NE(d, nullptr);
        // The region carries the same pixels as the picture beneath it, so what is kept must equal
        // the pattern at its old place.
        Float(*d, *frame, X, Y, w, h, tool, [](int x, int y) { return Pat(X + x, Y + y); });
        d->Viewport.DIBmask.CreateBlankDIB(w, h, 32, 0);
        if (tool == 15) FillWith(d->Viewport.DIBmask, [&](int x, int y) { return inOval(x, y) ? 0u : kWhite; });
        Place(*d, X, Y);
        d->mnuEditCleanseCanvas.DoClick();
        EXPECT_TRUE(d->mnuEditCleanseCanvasSub[1].Enabled());
        d->mnuEditCleanseCanvasSub[1].DoClick();
        EXPECT_EQ(Mismatch(d->Viewport.DIB, 16, 12,
                           [&](int x, int y) {
                               const int rx = x - X, ry = y - Y;
                               // The rectangle's bounds apply to both tools, and the oval narrows
                               // them further. Canvas (4, 3) is region cell (0, 0): kept for tool
                               // 14, but white for tool 15, since that corner lies outside the
                               // ellipse.
                               const bool in = rx >= 0 && ry >= 0 && rx < w && ry < h && (tool == 14 || inOval(rx, ry));
                               return in ? Pat(x, y) : kWhite;
                           }),
                  "");
        EXPECT_FALSE(d->Viewport.RegionMoveReady());
        EXPECT_FALSE(d->DIBtemp.DIBhDIB());
        ExpectOneStepOver(*d, 16, 12);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
    // Read only after both kinds of region have been cleansed. The size alone shows that the
    // user's 2 x 1 picture is still there, as a region copied over it would be 6 x 4 or larger.
    imaging::Picture pic;
    ASSERT_TRUE(cb->GetImage(pic));
    EXPECT_EQ(pic.Width(), 2);
    EXPECT_EQ(pic.Height(), 1);
}

// ---- Clipboard ----

TEST_F(GeometryTest, ClearClipboardEmptiesIt) {
    win::InstallClipboard();
    imaging::ClipboardService* cb = imaging::Clipboard();
    ASSERT_NE(cb, nullptr);
    const uint8_t px[4] = {9, 9, 9, 0};
    ASSERT_TRUE(cb->SetImage(px, 1, 1));
    frmOrvikPaint* d = Patterned(4, 4);
    ASSERT_NE(d, nullptr);
    // Clicking the Edit menu brings its items up to date, so it comes before the check that the
    // clear item is enabled.
    d->mnuEdit.DoClick();
    EXPECT_TRUE(d->mnuEditClearClipboard.Enabled());
    d->mnuEditClearClipboard.DoClick();
    EXPECT_FALSE(cb->HasImage());
    d->mnuEditClearClipboard.DoClick();  // an empty clipboard: nothing to say
    EXPECT_TRUE(boxes.empty());
    ExpectUnchanged(*d, 4, 4);
}

// ---- Desktop capture ----

namespace {

constexpr int kScreenW = 320, kScreenH = 240;

// The blue of 0x3F differs from the pattern's 0x80, so an old canvas pixel can't pass for a
// captured one. Columns repeat after 256, which does no harm, as the captured area lies well to
// the left of that.
uint32_t ScreenColour(int x, int y) { return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | 0x3Fu << 16; }

imaging::Picture ScreenPicture() {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(kScreenW, kScreenH, &bits);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint32_t c = ScreenColour(x, y);
            // A 32-bit bitmap wants 0x00RRGGBB in each word, so red and blue change places here.
            // Rows are written top first, and at four bytes a pixel they need no padding.
            p[size_t(y) * kScreenW + x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    return imaging::Picture::FromBitmap(bmp);
}

}  // namespace

// Runs the capture without a real screen or user: the grabber supplies the painted screen and the
// modal hook plays the user. A test sets load before the click to choose between loading a region
// and closing the window.
struct CaptureTest : GeometryTest {
    bool load = true;  // the user loads a region to the canvas, else closes the window
    int shown = 0;
    void SetUp() override {
        GeometryTest::SetUp();
        win::SetScreenGrabber([](imaging::Picture& out) {
            out = ScreenPicture();
            return true;
        });
        // The hook is called with modal forms of any kind, so other types are let through
        // untouched, and shown counts only the capture window.
        forms::SetModalFormHook([this](forms::Form& f) {
            auto* d = dynamic_cast<frmDesktop*>(&f);
            if (!d) return;
            ++shown;
            if (!load) {
                d->cmdExit_Click();
                return;
            }
            // The events follow a real drag: press at (10, 20), two moves, release at (20, 28),
            // and only then the load button, which needs the finished rectangle.
            d->picDesktop.MouseDown.Raise(forms::vbLeftButton, 0, 10, 20);
            d->picDesktop.MouseMove.Raise(forms::vbLeftButton, 0, 15, 25);
            d->picDesktop.MouseMove.Raise(forms::vbLeftButton, 0, 20, 28);
            d->picDesktop.MouseUp.Raise(forms::vbLeftButton, 0, 20, 28);
            d->cmdLoadToCanvas_Click();
        });
    }
    std::string HandOverFile() const { return bm::TempFolder + frmDesktop::kHandOverFile; }
};

TEST_F(CaptureTest, ACaptureReplacesTheImageAsUnsavedWork) {
    frmOrvikPaint* d = Patterned(8, 6);
    ASSERT_NE(d, nullptr);
    d->mnuEditCaptureRegionFromDesktop.DoClick();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty());  // nothing unsaved: not asked
    const clsDIB& dib = d->Viewport.DIB;
    // The window hands over the dragged rectangle with its edges: 12 x 10 from (10, 20).
    ASSERT_EQ(dib.DIBWidth(), 12);
    ASSERT_EQ(dib.DIBHeight(), 10);
    EXPECT_EQ(Mismatch(dib, 12, 10, [](int x, int y) { return ScreenColour(10 + x, 20 + y); }), "");
    EXPECT_EQ(d->Caption(), "Untitled_CapRegion");
    EXPECT_EQ(d->DocRecord.FilePath, "Untitled_CapRegion");
    EXPECT_EQ(Panel(0), "Untitled_CapRegion");
    // The picture is dirty although the index is 1: the capture becomes the first snapshot, and
    // there is no step back to the old pattern.
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_EQ(d->UndoIndex, 1);  // the capture is the new base
    EXPECT_FALSE(std::filesystem::exists(HandOverFile()));
    EXPECT_TRUE(frame->Visible());
}

TEST_F(CaptureTest, UnsavedWorkIsAskedAboutFirst) {
    for (int reply : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(reply);
        frmOrvikPaint* d = Patterned(8, 6);
        ASSERT_NE(d, nullptr);
        // Patterned leaves a clean document, so the mark is set by hand to bring up the question.
        d->MarkDirty(-1);
        boxes.clear();
        answer = [reply](const std::string&) { return reply; };
        d->mnuEditCaptureRegionFromDesktop_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Current picture not saved yet.  Proceed still?");
        EXPECT_FALSE(std::filesystem::exists(HandOverFile()));
        if (reply == forms::vbNo) {
            EXPECT_EQ(Mismatch(d->Viewport.DIB, 8, 6, Pat), "");
            EXPECT_NE(d->Caption(), "Untitled_CapRegion");
        } else {
            EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 12);
            EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 10);
            EXPECT_EQ(d->Caption(), "Untitled_CapRegion");
        }
        // Dirty holds for both answers, for different reasons: after No the old unsaved work is
        // still there, and after Yes the capture itself is unsaved.
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(CaptureTest, ClosingTheWindowChangesNothing) {
    load = false;
    frmOrvikPaint* d = Patterned(8, 6);
    ASSERT_NE(d, nullptr);
    // State and caption are read before the click, so that the checks compare the frame and the
    // document with what they were and not with a fixed value.
    const int state = frame->WindowState();
    const std::string caption = d->Caption();
    d->mnuEditCaptureRegionFromDesktop_Click();
    EXPECT_EQ(shown, 1);
    ExpectUnchanged(*d, 8, 6);
    EXPECT_EQ(d->Caption(), caption);
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->WindowState(), state);
}

// ---- Resize menu ----

// Each item asks for its own dialog with the document as host; cancelled, nothing changes.
TEST_F(GeometryTest, ResizeItemsAskForTheirDialogsWithTheDocumentAsHost) {
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    CancelledStandIn<ResizeRequest>("frmOrvikResize");
    CancelledStandIn<AdjustEdgeRequest>("frmOrvikAdjustEdge");
    CancelledStandIn<EffectRequest>("frmOrvikShiftImage");
    // The batch dialog has its own request type, and only its mode is copied into the record for
    // the check on the streamline item.
    StandInAsked<BatchResizeRequest>("frmOrvikBatchResize", [](const BatchResizeRequest& r, Seen& s) { s.mode = r.mode; });
    for (int item : {0, 2, 4, 6}) d->mnuResizeSub[item].DoClick();  // 6 only opens its submenu
    // The order follows the clicks on 0, 2 and 4. Item 6 adds no entry, so opening the submenu
    // must not ask for a dialog.
    EXPECT_EQ(asked, (std::vector<Asked>{{"frmOrvikResize", d}, {"frmOrvikAdjustEdge", d}, {"frmOrvikShiftImage", d}}));
    d->mnuResizeSubStreamlineSub[1].DoClick();
    ASSERT_NE(Last("frmOrvikBatchResize"), nullptr);
    EXPECT_EQ(Last("frmOrvikBatchResize")->mode, 1);
    EXPECT_TRUE(boxes.empty());
    ExpectUnchanged(*d, 6, 4);
}

TEST_F(GeometryTest, ResizeRefusedInFitInView) {
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    for (const char* w : {"frmOrvikResize", "frmOrvikAdjustEdge", "frmOrvikShiftImage"}) StandIn(w);
    // The three dialogs are registered although none may appear: seen must still be empty at the
    // end, which shows that the refusal comes before the dialog. The boxes are cleared for each
    // item, so each has to give exactly one message.
    d->Viewport.SetFitInView(1);
    for (int item : {0, 2, 4}) {
        boxes.clear();
        d->mnuResizeSub[item].DoClick();
        EXPECT_EQ(boxes, std::vector<std::string>{"Cannot carry out resize or shift when Fit In box is checked."});
    }
    EXPECT_TRUE(seen.empty());
    d->Viewport.SetFitInView(0);
    ExpectUnchanged(*d, 6, 4);
}

struct ResizeCase {
    const char* name;
    int W, H;      // the picture: the pattern, or one colour when solid
    bool solid;
    int w, h;      // the dialog's answer
    // As the cases below use them: 0 and 1 scale canvas and picture, smooth and plain; 2 and 3
    // scale the picture only, smooth and plain; 4, 5 and 6 change only the canvas, at right and
    // bottom, left and top, or all edges.
    int mode;
    bool gdiplus;  // "Use GDIplus if available"
    // The canvas size wanted. In modes 2 and 3 it stays W x H whatever the dialog answers, and in
    // the other modes it equals w x h.
    int outW, outH;
    std::function<uint32_t(int, int)> want;
};
// Named, not dumped byte by byte: the padding between the fields was never set.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

// Smoothing between equal pixels gives the same colour again, so smooth scaling can be checked
// exactly on a solid picture. The three channels differ, so a swap of red and blue would show.
constexpr uint32_t kSolid = 0x3366CC;

// A solid picture of W x H scaled to w x h and centred on a W x H white canvas.
std::function<uint32_t(int, int)> SolidCentred(int W, int H, int w, int h, int x0, int y0) {
    // The offsets are passed in and not derived here. The values are captured by copy, because the
    // returned formula outlives this call.
    return [=](int x, int y) { return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h ? kSolid : kWhite; };
}

class ResetSize : public GeometryTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResetSize, GivesTheCanvasAndPictureOfItsMode) {
    const ResizeCase& c = GetParam();
    frmOrvikPaint* d = Patterned(c.W, c.H);
    ASSERT_NE(d, nullptr);
    // The solid colour replaces the pattern that Patterned made the base, so Rebase runs again.
    // Without it, snapshot 1 would still hold the pattern.
    if (c.solid) {
        FillWith(d->Viewport.DIB, [](int, int) { return kSolid; });
        Rebase(*d);
    }
    bm::ResizeMode = 3;
    int shown = 0;
    DialogStandIn<ResizeRequest>("frmOrvikResize", [&](ICanvasHost&, ResizeRequest& request) {
        ++shown;
        EXPECT_EQ(request.width, c.W);
        EXPECT_EQ(request.height, c.H);
        EXPECT_EQ(bm::ResizeMode, 3);  // the mode last chosen
        request.width = c.w;
        request.height = c.h;
        bm::ResizeMode = static_cast<int16_t>(c.mode);
        request.useGdiplus = c.gdiplus;
        request.applied = true;
    });
    d->mnuResizeSub[0].DoClick();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(Mismatch(d->Viewport.DIB, c.outW, c.outH, c.want), "");
    EXPECT_EQ(Panel(3), std::to_string(c.outW) + " x " + std::to_string(c.outH));
    EXPECT_FALSE(d->DIBtemp.DIBhDIB());
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_TRUE(SnapshotIsTheImage(*d));
    d->mnuEditUndo_Click();
    // Only the size is compared after the Undo, as the base may be the pattern or the solid
    // colour.
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), c.W);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), c.H);
}

// Left and top, 100 x 80 to 120 x 90: the picture moves by 20 and 10. Made smaller, 10 x 8 to 7 x
// 5, it loses its first 3 columns and rows. With an odd difference over all edges the smaller half
// goes left: 105 - 100 = 5 gives 2 left and 3 right, and 10 to 5 cuts 2 left and 3 right. Centring
// 15 x 5 in 20 x 10 likewise turns 2.5 into 2 both ways.
INSTANTIATE_TEST_SUITE_P(
    Modes, ResetSize,
    ::testing::Values(
        ResizeCase{"picture_only_smooth", 100, 80, true, 50, 40, 2, false, 100, 80, SolidCentred(100, 80, 50, 40, 25, 20)},
        ResizeCase{"picture_only_smooth_gdiplus", 100, 80, true, 50, 40, 2, true, 100, 80,
                   SolidCentred(100, 80, 50, 40, 25, 20)},
        ResizeCase{"picture_only_plain_odd", 20, 10, true, 15, 5, 3, false, 20, 10, SolidCentred(20, 10, 15, 5, 2, 2)},
        ResizeCase{"canvas_and_picture_plain", 4, 2, false, 8, 4, 1, false, 8, 4,
                   [](int x, int y) { return Pat(x / 2, y / 2); }},
        ResizeCase{"canvas_and_picture_plain_gdiplus", 4, 2, false, 8, 4, 1, true, 8, 4,
                   [](int x, int y) { return Pat(x / 2, y / 2); }},
        ResizeCase{"canvas_and_picture_smooth_solid", 10, 6, true, 23, 17, 0, false, 23, 17,
                   [](int, int) { return kSolid; }},
        ResizeCase{"canvas_right_and_bottom", 10, 8, false, 6, 12, 4, false, 6, 12,
                   [](int x, int y) { return y < 8 ? Pat(x, y) : kWhite; }},
        ResizeCase{"canvas_left_and_top", 100, 80, false, 120, 90, 5, false, 120, 90,
                   [](int x, int y) { return x < 20 || y < 10 ? kWhite : Pat(x - 20, y - 10); }},
        ResizeCase{"canvas_left_and_top_smaller", 10, 8, false, 7, 5, 5, false, 7, 5,
                   [](int x, int y) { return Pat(x + 3, y + 3); }},
        ResizeCase{"canvas_all_edges", 100, 80, false, 105, 80, 6, false, 105, 80,
                   [](int x, int y) { return x < 2 || x >= 102 ? kWhite : Pat(x - 2, y); }},
        ResizeCase{"canvas_all_edges_smaller", 10, 8, false, 5, 8, 6, false, 5, 8,
                   [](int x, int y) { return Pat(x + 2, y); }}),
    [](const ::testing::TestParamInfo<ResizeCase>& i) { return std::string(i.param.name); });

TEST_F(GeometryTest, ACancelledOrAbsurdResizeChangesNothing) {
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    // A new size is filled in but applied stays false, so the command must go by that flag and not
    // by the changed numbers.
    DialogStandIn<ResizeRequest>("frmOrvikResize", [](ICanvasHost&, ResizeRequest& request) {
        request.width = 3;
        request.height = 3;
        request.applied = false;
    });
    d->mnuResizeSub[0].DoClick();
    ExpectUnchanged(*d, 6, 4);
    // A size no image may have is not made, whatever the dialog says.
    for (auto [w, h] : {std::pair{0, 5}, {40000, 2}, {6000, 5000}}) {
        // The three sizes have a side of nothing, one very long side, and two moderate sides with
        // a large product of 30 million pixels. The captures are spelled w = w because C++17 does
        // not let a lambda capture structured bindings by their bare name.
        DialogStandIn<ResizeRequest>("frmOrvikResize", [w = w, h = h](ICanvasHost&, ResizeRequest& request) {
            request.width = w;
            request.height = h;
            bm::ResizeMode = 0;
            request.applied = true;
        });
        d->mnuResizeSub[0].DoClick();
        ExpectUnchanged(*d, 6, 4);
    }
}

// ---- Adjust edges ----

struct EdgeCase {
    int direction;
    int w, h, px, py;  // for n = 3 on 6 x 4
};

TEST_F(GeometryTest, AdjustEdgesGrowsOrCutsTheChosenEdges) {
    // Directions 0 to 3 are left, right, top and bottom; 4 is left with top, 5 right with bottom,
    // 6 top with bottom, 7 left with right, 8 all four. px and py are where the old top-left pixel
    // lands. Direction 7 adds 3 on both sides, so 6 becomes 12 and the picture starts at column 3.
    const EdgeCase cases[] = {{0, 9, 4, 3, 0}, {1, 9, 4, 0, 0}, {2, 6, 7, 0, 3},  {3, 6, 7, 0, 0}, {4, 9, 7, 3, 3},
                              {5, 9, 7, 0, 0}, {6, 6, 10, 0, 3}, {7, 12, 4, 3, 0}, {8, 12, 10, 3, 3}};
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.direction);
        frmOrvikPaint* d = Patterned(6, 4);
        ASSERT_NE(d, nullptr);
        DialogStandIn<AdjustEdgeRequest>("frmOrvikAdjustEdge", [&](ICanvasHost&, AdjustEdgeRequest& request) {
            EXPECT_EQ(request.width, 6);
            EXPECT_EQ(request.height, 4);
            request.direction = EdgeDirection(c.direction);
            request.pixels = 3;
            request.applied = true;
        });
        d->mnuResizeSub[2].DoClick();
        EXPECT_EQ(Mismatch(d->Viewport.DIB, c.w, c.h,
                           [&](int x, int y) {
                               // Back from the new canvas to the old picture. For direction 0, new
                               // column 2 is old column -1, hence white, and column 3 is old
                               // column 0.
                               const int ox = x - c.px, oy = y - c.py;
                               return ox >= 0 && oy >= 0 && ox < 6 && oy < 4 ? Pat(ox, oy) : kWhite;
                           }),
                  "");
        EXPECT_EQ(Panel(3), std::to_string(c.w) + " x " + std::to_string(c.h));
        ExpectOneStepOver(*d, 6, 4);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(GeometryTest, AdjustEdgesAllSidesByMinusTen) {
    frmOrvikPaint* d = Patterned(100, 80);
    ASSERT_NE(d, nullptr);
    DialogStandIn<AdjustEdgeRequest>("frmOrvikAdjustEdge", [](ICanvasHost&, AdjustEdgeRequest& request) {
        request.direction = EdgeAllSides;
        // A negative count cuts instead of growing, and on all sides it counts twice: 100 - 20 =
        // 80 and 80 - 20 = 60, with old pixel (10, 10) now in the corner.
        request.pixels = -10;
        request.applied = true;
    });
    d->mnuResizeSub[2].DoClick();
    EXPECT_EQ(Mismatch(d->Viewport.DIB, 80, 60, [](int x, int y) { return Pat(x + 10, y + 10); }), "");
    ExpectOneStepOver(*d, 100, 80);
}

TEST_F(GeometryTest, AdjustEdgesWithoutAnAnswerChangesNothing) {
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    struct Answer {
        const char* name;
        bool applied;
        int direction, pixels;
    };
    // Each row must leave the picture alone for a reason of its own. Direction 9 is past the last
    // one, 8, and cutting 6 columns from a picture 6 wide would leave a width of 0.
    const Answer answers[] = {{"applied without a choice", true, 0, 0},
                              {"all sides by 0", true, 8, 0},
                              {"all sides without pixels", true, 8, 0},
                              {"cancelled", false, 8, 5},
                              {"no such direction", true, 9, 5},
                              {"left cut to nothing", true, 0, -6}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        DialogStandIn<AdjustEdgeRequest>("frmOrvikAdjustEdge", [a](ICanvasHost&, AdjustEdgeRequest& request) {
            request.direction = EdgeDirection(a.direction);
            request.pixels = a.pixels;
            request.applied = a.applied;
        });
        d->mnuResizeSub[2].DoClick();
        ExpectUnchanged(*d, 6, 4);
    }
}

// ---- Shift image and streamline ----

TEST_F(GeometryTest, ShiftImageTakesTheDialogsImageAsOneStep) {
    frmOrvikPaint* one = Patterned(1, 1);
    ASSERT_NE(one, nullptr);
    int shown = 0;
    DialogStandIn<EffectRequest>("frmOrvikShiftImage", [&shown](ICanvasHost&, EffectRequest& request) {
        ++shown;
        request.applied = true;
    });
    one->mnuResizeSub[4].DoClick();
    EXPECT_EQ(boxes, std::vector<std::string>{"Image at 1x1 is too small to run Shift Image."});
    EXPECT_EQ(shown, 0);

    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    StandIn("frmOrvikShiftImage");  // closed without Proceed
    d->mnuResizeSub[4].DoClick();
    ExpectUnchanged(*d, 6, 4);
    DialogStandIn<EffectRequest>("frmOrvikShiftImage", [d](ICanvasHost&, EffectRequest& request) {
        // A shift to the left by one with wrap-around: column 5 takes Pat(0, y). The formula uses
        // Pat and not the canvas, so overwriting pixels on the way can't spoil later ones.
        FillWith(d->Viewport.DIB, [](int x, int y) { return Pat((x + 1) % 6, y); });
        request.applied = true;
    });
    d->mnuResizeSub[4].DoClick();
    EXPECT_EQ(Mismatch(d->Viewport.DIB, 6, 4, [](int x, int y) { return Pat((x + 1) % 6, y); }), "");
    ExpectOneStepOver(*d, 6, 4);
}

TEST_F(GeometryTest, StreamlineItemsShowTheResizeWindowInTheirMode) {
    StandInAsked<BatchResizeRequest>("frmOrvikBatchResize", [](const BatchResizeRequest& r, Seen& s) { s.mode = r.mode; });
    frmOrvikPaint* d = Patterned(6, 4);
    ASSERT_NE(d, nullptr);
    // The index of the submenu item is itself the mode the batch window receives, so reordering
    // the items would change what each one does.
    for (int i : {0, 1}) {
        d->mnuResizeSubStreamlineSub[i].DoClick();
        ASSERT_NE(Last("frmOrvikBatchResize"), nullptr);
        EXPECT_EQ(Last("frmOrvikBatchResize")->mode, i);
    }
    ExpectUnchanged(*d, 6, 4);
}

}  // namespace test_document_geometry
