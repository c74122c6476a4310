// The layer dialog and the Layer menu: the dialog driven as a user drives it (source from a file
// and from the clipboard, Load Source, Undo, Proceed, Cancel), each way of composing checked pixel
// by pixel against the filters' arithmetic written out here, and the command's undo step.
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "core/clsDIB.h"
#include "document/frmOrvikLayerOp.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/imaging/imaging.h"
#include "platform/win/clipboard.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/drive_follow.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/run_tool.h"
#include "tests/test_util/start_folder.h"

namespace test_document_layer {

namespace {

using doc_test::DocumentTest;

using Pixel = std::function<uint32_t(int x, int y)>;  // 0x00BBGGRR at picture (x, y)

int R(uint32_t c) { return c & 0xFF; }
int G(uint32_t c) { return (c >> 8) & 0xFF; }
int B(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t RGBc(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }
// Ties to even, as the filters round.
int Round(double v) { return int(std::nearbyint(v)); }

uint32_t At(clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }

// The source's share t in percent: clamp(round(k d + t s)) per channel.
uint32_t Blend(uint32_t d, uint32_t s, int percent) {
    const float t = float(percent / 100.0), k = float(1 - t);
    auto ch = [&](int dc, int sc) { return Clamp(Round(double(k) * dc + double(t) * sc)); };
    return RGBc(ch(R(d), R(s)), ch(G(d), G(s)), ch(B(d), B(s)));
}

// The grey relief of an image (picture rows top first): each pixel against the one left of it
// and the one above it; the first column against itself, the top row against the bottom row.
std::vector<int> Relief(int w, int h, const Pixel& px, float level, bool engrave) {
    std::vector<int> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px(x, y), n = px(x == 0 ? 0 : x - 1, y == 0 ? h - 1 : y - 1);
            auto v = [&](int pc, int nc) {
                const double d = engrave ? nc - pc : pc - nc;
                return std::min(255, Round(std::fabs(128 + double(level) * d)));
            };
            const int vR = v(R(p), R(n)), vG = v(G(p), G(n)), vB = v(B(p), B(n));
            out[size_t(y) * w + x] = Round(0.2 * vR + 0.1 * vB + 0.7 * vG);
        }
    return out;
}

// A channel under a texture value t.
int Textured(int c, int t) { return Clamp(c * Round(t / 128.0) + t - 128); }

struct LayerTest : DocumentTest {
    imaging::ClipboardService* savedClipboard = nullptr;
    std::function<void(frmOrvikLayerOp&)> drive;
    std::vector<std::string> titles;
    // The dialog's answer as the last show left it in its request; none: shown without one.
    std::optional<bool> applied;

    void SetUp() override {
        DocumentTest::SetUp();
        savedClipboard = imaging::Clipboard();
        win::InstallClipboard();
        basOrvikMDIPublic::SupportedPatterns = "*.bmp;*.gif;*.png;*.jpg;*.tga;*.pcx;*.ico;*.cur;*.ani";
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int) {
            boxes.push_back(prompt);
            titles.push_back(title);
            return answer(prompt);
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            auto* d = dynamic_cast<frmOrvikLayerOp*>(&f);
            if (!d) return;
            forms::DoEvents();
            if (drive) drive(*d);
            applied = d->Request ? std::optional<bool>(d->Request->applied) : std::nullopt;
        });
    }
    void TearDown() override {
        DocumentTest::TearDown();
        imaging::SetClipboard(savedClipboard);
    }

    // A PNG of the given pixels, written through libpng.
    std::string Source(const std::string& name, int w, int h, const Pixel& px) {
        imaging::Image img;
        img.width = w;
        img.height = h;
        img.bgra.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &img.bgra[(size_t(y) * w + x) * 4];
                const uint32_t c = px(x, y);
                p[0] = B(c), p[1] = G(c), p[2] = R(c), p[3] = 0xFF;
            }
        const std::string path = work.dir + name;
        EXPECT_TRUE(imaging::EncodePNG(path, img));
        return path;
    }
    // A document of w x h pixels painted by px.
    frmOrvikPaint* Document(int w, int h, const Pixel& px) {
        frmOrvikPaint* d = NewBlank(w, h);
        if (!d) return nullptr;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixel(d->Viewport.DIB.DIBhDC(), x, y, px(x, y));
        d->MarkDirty(0);
        return d;
    }
    // The user picks the file in the dialog's lists.
    static void Pick(frmOrvikLayerOp& dlg, const std::string& folder, const std::string& name) {
        dlg.FolList.SetPath(folder);
        dlg.FilList.Refresh();
        for (int i = 0; i < dlg.FilList.ListCount(); ++i)
            if (dlg.FilList.List(i) == name) {
                dlg.FilList.ClickItem(i);
                return;
            }
        ADD_FAILURE() << name << " not listed";
    }
    void Run(frmOrvikPaint& d, int index) { d.mnuLayerSub_Click(index); }
};

// Document and source patterns that leave no rounding tie.
const Pixel kDoc = [](int x, int y) { return RGBc(40 + 7 * x, 200 - 5 * y, 90 + 3 * ((x + y) % 11)); };
const Pixel kSrc = [](int x, int y) { return RGBc(x < 5 ? 250 : 10, 30 + 9 * y, x < 5 ? 20 : 230); };

TEST_F(LayerTest, OpensWithTheDefaultsOfItsMode) {
    struct Case {
        int index;
        const char* caption;
        bool blend;
    };
    for (const Case& c : {Case{0, "Layer operation - Blend In", true}, Case{2, "Layer operation - Texturize", false}}) {
        frmOrvikPaint* d = Document(20, 10, kDoc);
        ASSERT_TRUE(d);
        bool seen = false;
        drive = [&](frmOrvikLayerOp& dlg) {
            seen = true;
            ASSERT_TRUE(dlg.Request);
            EXPECT_EQ(dlg.Request->operation, c.blend ? LayerOperation::BlendIn : LayerOperation::Texturize);
            EXPECT_EQ(dlg.Caption(), c.caption);
            EXPECT_EQ(dlg.fraBlendIn.Visible(), c.blend);
            EXPECT_EQ(dlg.fraTexturize.Visible(), !c.blend);
            EXPECT_EQ(dlg.lblRemarks[8].Caption(), "20 x 10");
            EXPECT_EQ(dlg.lblRemarks[0].Caption(), "");
            EXPECT_FALSE(dlg.ucViewportA1.DIB.DIBhDIB());
            ASSERT_TRUE(dlg.ucViewport1.DIB.DIBhDIB());
            EXPECT_EQ(At(dlg.ucViewport1.DIB, 13, 7), kDoc(13, 7));
            EXPECT_FALSE(dlg.cmdProceed.Enabled());
            EXPECT_FALSE(dlg.cmdUndo.Enabled());
            EXPECT_TRUE(dlg.cmdLoadSource.Enabled());
            EXPECT_EQ(dlg.cboTranslucency.ListCount(), 20);
            EXPECT_EQ(dlg.cboTranslucency.Text(), "30");
            EXPECT_EQ(dlg.cboStyle.Text(), "Style 1");
            EXPECT_EQ(dlg.cboWeight.ListCount(), 10);
            EXPECT_EQ(dlg.cboWeight.Text(), "0.7");
            EXPECT_EQ(dlg.cboPattern.Text(), "(All supported)");
            EXPECT_EQ(dlg.picTranspColor.BackColor, 0xFFFFFFu);
            for (forms::CheckBox* k : {&dlg.ckbTile, &dlg.ckbUseTranspColor, &dlg.ckbTextureAtLocaitionOnly})
                EXPECT_EQ(k->Value(), forms::vbUnchecked);
            // Settings changed in one use are forgotten by the next.
            dlg.cboTranslucency.SetListIndex(0);
            dlg.ckbTile.SetValue(forms::vbChecked);
            dlg.cmdCancel.DoClick();
        };
        Run(*d, c.index);
        EXPECT_TRUE(seen);
        EXPECT_EQ(applied, false);
        EXPECT_TRUE(boxes.empty());
        d->Unload();
    }
}

// The drive box names the drive of the folder the folder list has reached, and following it
// browses nothing. The dialog starts in the working folder.
TEST_F(LayerTest, TheDriveBoxFollowsTheFolderList) {
    const std::string home = work.dir + "home";
    std::filesystem::create_directories(home);
    testutil::StartPickersIn(keep, home);
    frmOrvikPaint* d = Document(20, 10, kDoc);
    ASSERT_TRUE(d);
    bool seen = false;
    drive = [&](frmOrvikLayerOp& dlg) {
        seen = true;
        testutil::WalkDrives({dlg.DrvList, dlg.FolList, dlg.FilList}, std::filesystem::current_path().string(), "/",
                             home, work.dir + "elsewhere", boxes);
        dlg.cmdCancel.DoClick();
    };
    Run(*d, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(applied, false);
    d->Unload();
}

// A 10 x 5 source tiled from the top-left corner over a 25 x 12 image: the last column and row
// of tiles are cut at the edge; blended at 30 percent; Proceed writes it into the document with
// one undo step and the dirty mark.
TEST_F(LayerTest, TiledBlendOverTheWholeImage) {
    const std::string src = Source("tile.png", 10, 5, kSrc);
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    const int16_t undo = d->UndoIndex;
    drive = [&](frmOrvikLayerOp& dlg) {
        Pick(dlg, work.dir, "tile.png");
        EXPECT_EQ(dlg.lblRemarks[0].Caption(), "10 x 5");
        dlg.cmdLoadSource.DoClick();
        EXPECT_TRUE(dlg.cmdProceed.Enabled());
        EXPECT_TRUE(dlg.cmdUndo.Enabled());
        EXPECT_FALSE(dlg.cmdLoadSource.Enabled());
        EXPECT_FALSE(dlg.cboTranslucency.Enabled());
        dlg.cmdProceed.DoClick();
    };
    Run(*d, 0);
    EXPECT_EQ(applied, true);
    EXPECT_TRUE(boxes.empty());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(At(d->Viewport.DIB, x, y), Blend(kDoc(x, y), kSrc(x % 10, y % 5), 30)) << x << "," << y;
    EXPECT_EQ(d->UndoIndex, undo + 1);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
}

// The see-through colour (picked by a right click on the source) leaves the image where the
// source has it; 100 percent gives the source itself elsewhere. A source larger than the image
// is laid with its top-left part.
TEST_F(LayerTest, SeeThroughColourAndFullShare) {
    const uint32_t red = RGBc(250, 0, 20);
    const Pixel src = [&](int x, int y) { return x < 5 ? red : RGBc(10, 30 + 9 * y, 230); };
    Source("big.png", 30, 14, src);
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    drive = [&](frmOrvikLayerOp& dlg) {
        Pick(dlg, work.dir, "big.png");
        // A left click picks nothing; a right click picks the colour under it.
        dlg.ucViewportA1.NotifyClickData.Raise(1, 2, 2, int32_t(red));
        EXPECT_EQ(dlg.picTranspColor.BackColor, 0xFFFFFFu);
        dlg.ucViewportA1.NotifyClickData.Raise(2, 2, 2, int32_t(red));
        EXPECT_EQ(dlg.picTranspColor.BackColor, red);
        dlg.ckbUseTranspColor.SetValue(forms::vbChecked);
        dlg.cboTranslucency.SetListIndex(19);
        dlg.cmdLoadSource.DoClick();
        EXPECT_EQ(dlg.BlendPercent, 100);
        EXPECT_EQ(dlg.TranspColor, int32_t(red));
        dlg.cmdProceed.DoClick();
    };
    Run(*d, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(At(d->Viewport.DIB, x, y), x < 5 ? kDoc(x, y) : src(x, y)) << x << "," << y;
}

// One translucent copy floats at the top-left corner; a click outside the canvases fixes it.
TEST_F(LayerTest, OneFloatingBlendedCopy) {
    Source("tile.png", 10, 5, kSrc);
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    drive = [&](frmOrvikLayerOp& dlg) {
        Pick(dlg, work.dir, "tile.png");
        dlg.ckbTile.SetValue(forms::vbChecked);
        dlg.cmdLoadSource.DoClick();
        EXPECT_TRUE(dlg.ucViewport1.RegionMoveReady());
        dlg.Form_Click();
        EXPECT_FALSE(dlg.ucViewport1.RegionMoveReady());
        EXPECT_EQ(dlg.ucViewport1.CanvasOp(), CanvasOpHandScroll);
        dlg.cmdProceed.DoClick();
    };
    Run(*d, 0);
    EXPECT_EQ(applied, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 25; ++x) {
            const uint32_t want = x < 10 && y < 5 ? Blend(kDoc(x, y), kSrc(x, y), 30) : kDoc(x, y);
            ASSERT_EQ(At(d->Viewport.DIB, x, y), want) << x << "," << y;
        }
}

// Texturize: the source embossed (Style 1) or engraved (Style 2) at the chosen weight, tiled
// over the whole image as a texture; or one patch at the top-left corner.
TEST_F(LayerTest, TextureOverTheWholeImageOrOnePatch) {
    struct Case {
        int style, weight;  // list indexes: weight 6 is 0.7, 9 is 1
        float level;
        bool patch;
    };
    Source("tex.png", 10, 5, kSrc);
    for (const Case& c : {Case{0, 6, 0.7f, false}, Case{1, 9, 1.0f, false}, Case{0, 6, 0.7f, true}}) {
        frmOrvikPaint* d = Document(25, 12, kDoc);
        ASSERT_TRUE(d);
        drive = [&](frmOrvikLayerOp& dlg) {
            Pick(dlg, work.dir, "tex.png");
            dlg.cboStyle.SetListIndex(c.style);
            dlg.cboWeight.SetListIndex(c.weight);
            if (c.patch) dlg.ckbTextureAtLocaitionOnly.SetValue(forms::vbChecked);
            dlg.cmdLoadSource.DoClick();
            EXPECT_EQ(dlg.TextureWeight, c.level);
            EXPECT_EQ(dlg.ucViewport1.RegionMoveReady(), c.patch);
            dlg.cmdProceed.DoClick();
        };
        Run(*d, 2);
        const std::vector<int> t = Relief(10, 5, kSrc, c.level, c.style == 1);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 25; ++x) {
                const uint32_t p = kDoc(x, y);
                uint32_t want = p;
                if (!c.patch || (x < 10 && y < 5)) {
                    const int tv = t[size_t(y % 5) * 10 + x % 10];
                    want = RGBc(Textured(R(p), tv), Textured(G(p), tv), Textured(B(p), tv));
                }
                ASSERT_EQ(At(d->Viewport.DIB, x, y), want) << c.style << " " << x << "," << y;
            }
        d->Unload();
    }
}

// The clipboard's picture becomes the source; with nothing there the previous source stays.
TEST_F(LayerTest, SourceFromTheClipboard) {
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    std::vector<uint8_t> bgra(7 * 3 * 4);
    for (size_t i = 0; i < 21; ++i) bgra[i * 4] = 0x20, bgra[i * 4 + 1] = 0x40, bgra[i * 4 + 2] = 0x60;
    ASSERT_TRUE(imaging::Clipboard() && imaging::Clipboard()->SetImage(bgra.data(), 7, 3));
    drive = [&](frmOrvikLayerOp& dlg) {
        dlg.cmdPaste.DoClick();
        EXPECT_EQ(dlg.lblRemarks[0].Caption(), "7 x 3");
        ASSERT_TRUE(dlg.ucViewportA1.DIB.DIBhDIB());
        EXPECT_EQ(At(dlg.ucViewportA1.DIB, 6, 2), RGBc(0x60, 0x40, 0x20));
        imaging::SetClipboard(nullptr);
        dlg.cmdPaste.DoClick();
        EXPECT_EQ(dlg.lblRemarks[0].Caption(), "7 x 3");
        EXPECT_TRUE(dlg.ucViewportA1.DIB.DIBhDIB());
        dlg.cmdLoadSource.DoClick();
        dlg.cmdProceed.DoClick();
    };
    Run(*d, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to fetch image from clipboard.");
    EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_EQ(At(d->Viewport.DIB, 3, 1), Blend(kDoc(3, 1), RGBc(0x60, 0x40, 0x20), 30));
}

// "No image yet" for Load Source and Proceed without a source; Undo gives the document image
// back and Load Source again; Cancel with a pending composition asks, No keeps it; Yes leaves
// the document untouched, with no undo step and no dirty mark.
TEST_F(LayerTest, UndoAndCancelLeaveTheDocumentAlone) {
    Source("tile.png", 10, 5, kSrc);
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    const int16_t undo = d->UndoIndex;
    std::vector<std::string> answers{"No", "Yes"};
    answer = [&](const std::string& p) {
        if (p != "Sure to abort loaded source images?") return forms::vbOK;
        const std::string a = answers.front();
        answers.erase(answers.begin());
        return a == "Yes" ? forms::vbYes : forms::vbNo;
    };
    drive = [&](frmOrvikLayerOp& dlg) {
        dlg.cmdLoadSource.DoClick();
        dlg.cmdProceed.SetEnabled(true);
        dlg.cmdProceed.DoClick();
        EXPECT_TRUE(dlg.Loaded());
        dlg.cmdProceed.SetEnabled(false);
        Pick(dlg, work.dir, "tile.png");
        dlg.cmdLoadSource.DoClick();
        EXPECT_NE(At(dlg.ucViewport1.DIB, 0, 0), kDoc(0, 0));
        dlg.cmdUndo.DoClick();
        EXPECT_EQ(At(dlg.ucViewport1.DIB, 0, 0), kDoc(0, 0));
        EXPECT_TRUE(dlg.cmdLoadSource.Enabled());
        EXPECT_FALSE(dlg.cmdProceed.Enabled());
        dlg.cmdLoadSource.DoClick();
        dlg.cmdCancel.DoClick();
        EXPECT_TRUE(dlg.Loaded());
        EXPECT_TRUE(dlg.cmdProceed.Enabled());
        dlg.cmdCancel.DoClick();
    };
    Run(*d, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"No image yet", "No image yet", "Sure to abort loaded source images?",
                                               "Sure to abort loaded source images?"}));
    EXPECT_EQ(applied, false);
    EXPECT_EQ(At(d->Viewport.DIB, 0, 0), kDoc(0, 0));
    EXPECT_EQ(d->UndoIndex, undo);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
}

// A dialog that goes without Proceed or Cancel (a close the window manager offers) answers
// "not applied", whatever its request held before.
TEST_F(LayerTest, AClosedDialogCountsAsCancelled) {
    Source("tile.png", 10, 5, kSrc);
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    const int16_t undo = d->UndoIndex;
    drive = [&](frmOrvikLayerOp& dlg) {
        Pick(dlg, work.dir, "tile.png");
        dlg.cmdLoadSource.DoClick();
        dlg.Unload();
    };
    Run(*d, 0);
    EXPECT_EQ(applied, false);
    EXPECT_EQ(At(d->Viewport.DIB, 0, 0), kDoc(0, 0));
    EXPECT_EQ(d->UndoIndex, undo);
    EXPECT_EQ(d->DocRecord.Dirty, 0);
    // Shown with a request that still says "applied".
    LayerOpRequest request{.applied = true};
    frmOrvikLayerOp& dlg = forms::Default<frmOrvikLayerOp>();
    dlg.Host = d;
    ASSERT_TRUE(dlg.DIBorig.CreateBlankDIB(25, 12, 32, 0xFFFFFF));
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    dlg.Request = nullptr;
    EXPECT_FALSE(request.applied);
    EXPECT_EQ(At(d->Viewport.DIB, 0, 0), kDoc(0, 0));
}

// A composition whose bitmap cannot be made reports it and leaves Load Source to try again.
class FailingLayerOp : public frmOrvikLayerOp {
public:
    int failAt = 0;  // the n-th bitmap fails
protected:
    bool NewBitmap(clsDIB& d, int32_t w, int32_t h) override {
        return --failAt != 0 && frmOrvikLayerOp::NewBitmap(d, w, h);
    }
};

TEST_F(LayerTest, AFailedCompositionIsReportedAndNotOffered) {
    Source("tile.png", 10, 5, kSrc);
    // The tiled blend makes two bitmaps, the texture one.
    for (auto [mode, n] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 1}}) {
            frmOrvikPaint* d = Document(25, 12, kDoc);
            ASSERT_TRUE(d);
            boxes.clear();
            LayerOpRequest request{.operation = mode == 0 ? LayerOperation::BlendIn : LayerOperation::Texturize};
            FailingLayerOp dlg;
            dlg.Request = &request;
            dlg.DIBorig.CreateBlankDIB(25, 12, 32, 0xFFFFFF);
            dlg.DIBorig.PaintFromDIBtoDIB(d->Viewport.DIB, dlg.DIBorig, 0, 0);
            bool composed = true;
            drive = [&](frmOrvikLayerOp&) {
                Pick(dlg, work.dir, "tile.png");
                dlg.failAt = n;
                dlg.cmdLoadSource.DoClick();
                composed = dlg.cmdProceed.Enabled();
                EXPECT_TRUE(dlg.cmdLoadSource.Enabled());
                EXPECT_EQ(At(dlg.ucViewport1.DIB, 0, 0), kDoc(0, 0));
                dlg.cmdCancel.DoClick();
            };
            dlg.Show(forms::Modal);
            EXPECT_FALSE(composed) << mode << " " << n;
            EXPECT_FALSE(request.applied) << mode << " " << n;
            EXPECT_EQ(boxes, std::vector<std::string>{"Failed to compose the source image."}) << mode << " " << n;
            d->Unload();
        }
}

// Loader refusals with their own texts; the preview stays empty.
TEST_F(LayerTest, SourceFilesThatAreRefused) {
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    // A TGA header of 5,001 x 5,000 pixels and nothing after it.
    std::string tga(18, '\0');
    tga[2] = 2, tga[12] = char(5001 & 0xFF), tga[13] = char(5001 >> 8), tga[14] = char(5000 & 0xFF),
    tga[15] = char(5000 >> 8), tga[16] = 24;
    auto write = [&](const char* name, const std::string& s) {
        testutil::WriteFile(work.dir + name, testutil::Bytes(s.begin(), s.end()));
    };
    write("huge.tga", tga);
    write("junk.pcx", std::string(200, 'x'));
    write("junk.ico", std::string(40, '\0'));
    Source("gone.png", 4, 4, kSrc);
    drive = [&](frmOrvikLayerOp& dlg) {
        struct Case {
            const char* file;
            const char* box;
        };
        for (const Case& c : {Case{"huge.tga", "Image size too big.'"}, Case{"junk.pcx", "Not a PCX file."},
                              Case{"junk.ico", "Invalid icon/cursor file."}}) {
            boxes.clear();
            Pick(dlg, work.dir, c.file);
            EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.file;
            EXPECT_FALSE(dlg.ucViewportA1.DIB.DIBhDIB()) << c.file;
            EXPECT_EQ(dlg.lblRemarks[0].Caption(), "") << c.file;
        }
        boxes.clear();
        dlg.FolList.SetPath(work.dir);
        dlg.FilList.Refresh();
        std::remove((work.dir + "gone.png").c_str());
        for (int i = 0; i < dlg.FilList.ListCount(); ++i)
            if (dlg.FilList.List(i) == "gone.png") dlg.FilList.ClickItem(i);
        std::string folder = work.dir;
        if (folder.back() != '/') folder += "/";
        EXPECT_EQ(boxes, std::vector<std::string>{folder + "gone.png\r\nFile missing."});
        dlg.cmdCancel.DoClick();
    };
    Run(*d, 0);
}

// GIF, BMP and TGA sources written by ImageMagick come in at their size and colour.
TEST_F(LayerTest, SourceFilesFromAnotherWriter) {
    for (const char* name : {"plain.gif", "plain.bmp", "plain.tga"})
        ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "6x4", "xc:#604020", work.dir + name}), 0) << name;
    frmOrvikPaint* d = Document(25, 12, kDoc);
    ASSERT_TRUE(d);
    drive = [&](frmOrvikLayerOp& dlg) {
        for (const char* name : {"plain.gif", "plain.bmp", "plain.tga"}) {
            Pick(dlg, work.dir, name);
            EXPECT_EQ(dlg.lblRemarks[0].Caption(), "6 x 4") << name;
            ASSERT_TRUE(dlg.ucViewportA1.DIB.DIBhDIB()) << name;
            EXPECT_EQ(At(dlg.ucViewportA1.DIB, 5, 3), RGBc(0x60, 0x40, 0x20)) << name;
        }
        dlg.cmdCancel.DoClick();
    };
    Run(*d, 0);
    EXPECT_TRUE(boxes.empty());
}

// The dialog as a user sees it, grabbed on a real display (ORVIK_GRAB_DIR).
TEST_F(LayerTest, LookOfTheDialog) {
    Source("tile.png", 40, 30, kSrc);
    frmOrvikPaint* d = Document(300, 200, kDoc);
    ASSERT_TRUE(d);
    for (int index : {0, 2}) {
        drive = [&](frmOrvikLayerOp& dlg) {
            Pick(dlg, work.dir, "tile.png");
            dlg.cmdLoadSource.DoClick();
            test_keep_up::KeepUp(dlg.Window(), index == 0 ? "layer_blend" : "layer_texture");
            dlg.cmdProceed.DoClick();
        };
        Run(*d, index);
        EXPECT_EQ(applied, true);
    }
}

}  // namespace

}  // namespace test_document_layer
