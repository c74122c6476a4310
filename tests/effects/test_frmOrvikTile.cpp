// The tile dialog shown by name for a canvas host: its source from a file (through the registered
// picture loader, a stand-in here; the fixture puts the registry back) or the clipboard (a stand-in service), the full-screen view
// by name, and Proceed's tiling against the modulo of every canvas pixel.
#include "effects/frmOrvikTile.h"

#include <gtest/gtest.h>

#include <map>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/picture_file_loader.h"
#include "platform/imaging/clipboard.h"
#include "tests/effects/effect_dialog_fixture.h"
#include "tests/test_util/files.h"

namespace test_frmOrvikTile {

using namespace fxdlg;

// A clipboard holding one w x h picture (or nothing).
class FakeTileClipboard : public imaging::ClipboardService {
public:
    // A width of 0 stands for an empty clipboard: HasImage and GetImage both go by w alone, so a
    // test changes what is held just by setting these two fields.
    int w = 0, h = 0;
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return w > 0; }
    bool GetImage(imaging::Picture& out) override {
        if (w <= 0) return false;
        void* bits = nullptr;
        // The 32-bit section is written as rows of exactly w values, pixel (x, y) at y * w + x, so
        // no padding has to be allowed for.
        gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
        if (!bmp) return false;
        auto* p = static_cast<uint32_t*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = Photo(x, y);
        out = imaging::Picture::FromBitmap(bmp);
        return true;
    }
    bool SetImage(const uint8_t*, int, int) override { return false; }
};

// Fixture for the tile dialog. It replaces the three places a source can come from or pass
// through: the picture loader, the clipboard service and the Open dialog. Tests fill sizes, files
// and clipboard, then drive the dialog inside ShowTile.
class Tile : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        // Both strings are program-wide, so they are handed to keep before being overwritten
        // below.
        keep.Keep(basOrvikMDIPublic::SupportedPatterns);
        keep.Keep(basOrvikMDIPublic::OpenDialogFilter);
        // No *.txt here: note.txt is turned away by its format, while bad.png passes this list and
        // fails only in the loader.
        basOrvikMDIPublic::SupportedPatterns = "*.BMP;*.PNG;*.GIF";
        basOrvikMDIPublic::OpenDialogFilter = "All|*.bmp;*.png;*.gif";
        // Files the stand-in loader knows: w x h of a pattern; any other file fails with a box.
        basOrvikMain::RegisterNamedWindow<basOrvikMain::PictureFileRequest>(
            basOrvikMain::kPictureFileLoader, [this](basOrvikMain::PictureFileRequest& r) {
                // The map is read at each request, so a test can fill sizes after SetUp. Its keys
                // are file names with their extension, such as "tile.png", without the folder.
                auto it = sizes.find(basOrvikMain::GetPathPart(r.path, 4));
                if (it == sizes.end()) {
                    // The loader reports its own failure and leaves r.loaded alone;
                    // AFailedOpenKeepsTheEarlierSource counts on this being the only box for
                    // bad.png.
                    forms::MsgBox(r.path + "\r\n\r\nFailed to load this file.\r\n", forms::vbOKOnly, "");
                    return;
                }
                if (!r.dib->CreateBlankDIB(it->second.first, it->second.second, 32, 0xFFFFFF)) return;
                Fill(*r.dib, Source);
                // Set last, once the bitmap exists and is filled, so a failed creation is not
                // reported as a loaded picture.
                r.loaded = true;
            });
        imaging::SetClipboard(&clipboard);
    }
    void TearDown() override {
        // The fake is a member of this fixture and dies with it, so the global service must stop
        // pointing at it before then.
        imaging::SetClipboard(savedClipboard);
        EffectDialogTest::TearDown();
    }
    // A colour that depends on the position, so a shifted or swapped tile shows up: Source(4, 3)
    // is RGB(28, 15, 7).
    static uint32_t Source(int x, int y) { return RGB(x * 7 % 256, y * 5 % 256, (x + y) % 256); }
    // The Open dialog answers with these files in turn (an empty name cancels).
    void AnswerFiles(std::vector<std::string> names) {
        files = std::move(names);
        opens.clear();
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            opens.push_back(r);
            // The request is recorded first, so the first call gets index 0. Calls beyond the end
            // of the list cancel, as an empty name does.
            const size_t next = opens.size() - 1;
            if (r.Kind != forms::DialogKind::Open || next >= files.size() || files[next].empty()) {
                a.Cancel = true;
                return a;
            }
            const std::string path = folder.dir + files[next];
            testutil::WriteFile(path, {1, 2, 3});
            a.Paths = {path};
            return a;
        });
    }
    int ShowTile(const std::function<void(frmOrvikTile&)>& drive) { return Show<frmOrvikTile>("frmOrvikTile", drive); }

    // Initialised when the fixture is constructed, before SetUp installs the fake, so it holds the
    // service that was there before.
    imaging::ClipboardService* savedClipboard = imaging::Clipboard();
    FakeTileClipboard clipboard;
    std::map<std::string, std::pair<int, int>> sizes;
    std::vector<std::string> files;
    std::vector<forms::DialogRequest> opens;
    testutil::WorkFolder folder{"tile"};
};

TEST_F(Tile, TheControlsAndTheMessagesWithoutASource) {
    Image(100, 60, Photo);
    const std::vector<uint32_t> before = Raw(host.Viewport.DIB);
    CollectBoxes();
    ShowTile([&](frmOrvikTile& f) {
        EXPECT_EQ(f.Caption(), "Tile");
        EXPECT_FALSE(f.ControlBox);
        EXPECT_EQ(f.lblRemarks[1].Caption(),
                  "Remarks:   (i)  Tile source image is supposedly to be smaller than current canvas size.   (ii)  If "
                  "for a textured tiling or blend in tiilng, run Layer main menu instead.");
        EXPECT_EQ(f.lblRemarks[0].Caption(), "");
        EXPECT_EQ(f.picFullScreenView.ToolTipText(), "Full screen view");
        EXPECT_EQ(f.cmdPaste.ToolTipText(), "Paste from Clipboard");
        EXPECT_FALSE(f.cmdPaste.Enabled());
        EXPECT_FALSE(f.cmdProceed.Enabled());
        f.picFullScreenView.Click.Raise();
        // Proceed is disabled without a source, so it is enabled by hand to reach the handler's
        // own check and its message.
        f.cmdProceed.SetEnabled(true);
        f.cmdProceed.DoClick();
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"No image yet", "No tile source image yet."}));
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Raw(host.Viewport.DIB), before);
}

// Every canvas pixel (x, y) shows the source's (x mod w, y mod h): columns at 0, w, 2 w, ..
TEST_F(Tile, ProceedTilesTheCanvasFromTheTopLeft) {
    struct Case {
        int tw, th;
    } cases[] = {{30, 17}, {1, 1}, {100, 60}, {250, 90}, {7, 200}};
    for (const Case& c : cases) {
        // The canvas is built anew for each case, since the Proceed before it has tiled over the
        // last one.
        Image(100, 60, Photo, [](int x, int) { return uint32_t(x); });
        sizes = {{"tile.png", {c.tw, c.th}}};
        AnswerFiles({"tile.png"});
        ShowTile([&](frmOrvikTile& f) {
            f.cmdOpen.DoClick();
            EXPECT_EQ(f.lblRemarks[0].Caption(), std::to_string(c.tw) + " x " + std::to_string(c.th));
            EXPECT_TRUE(f.cmdProceed.Enabled());
            EXPECT_EQ(f.ucViewportA1.DIB.DIBWidth(), c.tw);
            f.cmdProceed.DoClick();
        });
        ASSERT_TRUE(effect.applied);
        // The size is asserted before the loops, which read pixels up to (99, 59).
        ASSERT_EQ(host.Viewport.DIB.DIBWidth(), 100);
        ASSERT_EQ(host.Viewport.DIB.DIBHeight(), 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(Px(host.Viewport.DIB, x, y), Source(x % c.tw, y % c.th)) << c.tw << "x" << c.th << " at " << x << "," << y;
    }
}

TEST_F(Tile, AFailedOpenKeepsTheEarlierSource) {
    Image(80, 50, Photo);
    sizes = {{"good.png", {12, 9}}, {"huge.png", {32761, 2}}};
    // One good file, then five opens that must change nothing: a loader failure, a cancel, no
    // extension, a format not in the patterns, and a picture that loads but is too wide.
    AnswerFiles({"good.png", "bad.png", "", "noext", "note.txt", "huge.png"});
    CollectBoxes();
    ShowTile([&](frmOrvikTile& f) {
        for (int i = 0; i < 6; ++i) {
            f.cmdOpen.DoClick();
            EXPECT_EQ(f.lblRemarks[0].Caption(), "12 x 9") << i;
            EXPECT_EQ(f.ucViewportA1.DIB.DIBWidth(), 12) << i;
            EXPECT_TRUE(f.cmdProceed.Enabled());
        }
        ASSERT_EQ(opens.size(), 6u);
        EXPECT_EQ(opens[0].Filter, basOrvikMDIPublic::OpenDialogFilter);
        f.cmdCancel.DoClick();
    });
    // Six opens give four boxes: good.png succeeds and the cancelled dialog says nothing.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], folder.dir + "bad.png\r\n\r\nFailed to load this file.\r\n");
    EXPECT_EQ(boxes[1], folder.dir + "noext\r\nFile does not have file extension/file format unknown.");
    EXPECT_EQ(boxes[2], folder.dir + "note.txt\r\nFile format not allowed for");
    EXPECT_EQ(boxes[3], "Incoming image exceeds max size allowed.");
    EXPECT_FALSE(effect.applied);
}

TEST_F(Tile, PasteTakesTheClipboardsPictureWithinTheLimits) {
    Image(64, 40, Photo);
    CollectBoxes();
    struct Case {
        int w, h;
        bool taken;
    } cases[] = {{20, 10, true}, {32761, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        // Set before the dialog is shown, because the state of the Paste button is decided at
        // load.
        clipboard.w = c.w;
        clipboard.h = c.h;
        boxes.clear();
        ShowTile([&](frmOrvikTile& f) {
            // Enabled as the clipboard was at load, whatever it holds later.
            EXPECT_EQ(f.cmdPaste.Enabled(), c.w > 0);
            // Forced on so that the empty clipboard also reaches the paste handler, which must
            // cope with a failed fetch.
            f.cmdPaste.SetEnabled(true);
            f.cmdPaste.DoClick();
            if (c.taken) {
                EXPECT_EQ(f.lblRemarks[0].Caption(), "20 x 10");
                // Index 3 * 20 + 5 = 65 is column 5 of row 3, which also shows that the picture is
                // not upside down.
                EXPECT_EQ(Pixels(f.ucViewportA1.DIB)[size_t(3 * 20 + 5)], Photo(5, 3));
                EXPECT_TRUE(f.cmdProceed.Enabled());
            } else {
                EXPECT_FALSE(f.ucViewportA1.DIB.DIBhDIB());
                EXPECT_FALSE(f.cmdProceed.Enabled());
            }
            f.cmdCancel.DoClick();
        });
        // A picture that is too wide gets the same message as an empty clipboard, unlike a file
        // that is too wide, which is told about the maximum size.
        EXPECT_EQ(boxes, c.taken ? std::vector<std::string>{} : std::vector<std::string>{"Failed to fetch image from clipboard."})
            << c.w;
    }
}

// The full-screen view is shown by name with the tile source (a stand-in receives it here).
TEST_F(Tile, FullScreenViewGetsTheSource) {
    Image(64, 40, Photo);
    sizes = {{"tile.png", {15, 11}}};
    AnswerFiles({"tile.png"});
    int shown = 0;
    basOrvikMain::RegisterNamedWindow<clsDIB>("frmOrvikFullScreenView", [&](clsDIB& picture) {
        ++shown;
        EXPECT_EQ(picture.DIBWidth(), 15);
        EXPECT_EQ(Px(picture, 4, 3), Source(4, 3));
    });
    ShowTile([&](frmOrvikTile& f) {
        f.cmdOpen.DoClick();
        f.picFullScreenView.Click.Raise();
        f.cmdCancel.DoClick();
    });
    EXPECT_EQ(shown, 1);
}

}  // namespace test_frmOrvikTile
