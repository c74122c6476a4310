// Save As BMP, TGA, PCX and TIFF from the document: the depth each file gets, read back by
// ImageMagick, file(1) and libtiff; the proposed names; the undo history restarted only after a
// written file; a failed write keeping the old file and the history; the reload offer; the size
// written while the canvas is fitted in view mode.
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imaging/safe_write.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_save_raster {

namespace {

using doc_test::DocumentTest;
using doc_test::HasBox;
namespace fs = std::filesystem;

// TIFF and TIFF1 are one file type reached through two menu items: Save sends them to sub-items 0
// and 2, and Ext gives ".tif" for both. Tests that write both either remove the file between
// rounds or name the second one differently.
enum class Fmt { BMP, TGA, PCX, TIFF, TIFF1 };

// The shared frame of these tests. Hooks stand in for the file dialog and the message box, so a
// test sets answerPath and, where it matters, reload, runs a save, then looks at the file, at
// requests, boxes and events, and at the undo fields.
struct RasterSaveTest : DocumentTest {
    // Grows over the whole test; a test that expects an exact count clears it before the save.
    std::vector<forms::DialogRequest> requests;
    std::vector<std::string> events;  // "dialog" and message prompts, in order
    // What the dialog hook answers with. Empty means the user pressed Cancel, so nothing is
    // written.
    std::string answerPath;

    void SetUp() override {
        DocumentTest::SetUp();
        // A global that outlives a test. One test sets it to 0, so it is set here and again in
        // TearDown.
        basOrvikMain::GDIplusAvailable = -1;
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            events.push_back("dialog");
            forms::DialogAnswer a;
            if (answerPath.empty())
                a.Cancel = true;
            else
                a.Paths = {answerPath};
            return a;
        });
        // Every prompt is recorded in both lists before it is answered. The reload offer gets the
        // reply the test chose, the overwrite question gets Yes, and anything else goes to the
        // base fixture's answer.
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string&, int) {
            boxes.push_back(prompt);
            events.push_back(prompt);
            if (prompt.find("Load the saved file?") != std::string::npos) return reload;
            // The entry just pushed is taken out of boxes again, so a test that saves over an
            // existing file can still compare boxes with an exact list. The prompt does stay in
            // events.
            if (prompt.find("already exists.") != std::string::npos) {
                boxes.pop_back();  // the Save dialog's own overwrite prompt
                return forms::vbYes;
            }
            return answer(prompt);
        });
    }
    // Runs even when an ASSERT has left the test body early, so a write failure still armed at
    // that moment cannot reach the next test.
    void TearDown() override {
        imaging::SetWriteFailureForTests(nullptr);
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ViewScreenMode = viewScreenMode;
        DocumentTest::TearDown();
    }
    // No by default, so that a save leaves the document as it is; only the test of the reload
    // offer changes it.
    int reload = forms::vbNo;
    // Read when the fixture object is built, before SetUp runs, and put back by TearDown, because
    // ViewModeFitted changes the global.
    int16_t viewScreenMode = basOrvikMain::ViewScreenMode;

    // The canvas filled with the colours (0x00BBGGRR) in turn, pixel by pixel in rows.
    static void Fill(frmOrvikPaint* d, const std::vector<uint32_t>& colours) {
        // Pixel (x, y) takes colour (y * w + x) % size, so the list must not be empty. On a canvas
        // 32 wide with 3 colours, pixel (0, 1) is index 32 and gets colour 2: the pattern shifts
        // from row to row. This writes straight to the device context and takes no undo snapshot;
        // tests call prepareRedo for that.
        const int w = d->Viewport.DIB.DIBWidth(), h = d->Viewport.DIB.DIBHeight();
        for (int i = 0; i < w * h; ++i)
            gdi::SetPixel(d->Viewport.DIB.DIBhDC(), i % w, i / w, colours[size_t(i) % colours.size()]);
    }
    // n distinct colours (n <= 512) 16 levels apart, none black or white.
    static std::vector<uint32_t> Distinct(int n) {
        // Red counts i % 16, green i / 16 % 16 and blue i / 256. For i = 257 that is red 8 + 16 =
        // 0x18, green 8 and blue 0x80, giving 0x800818. Red and green stay within 8 to 248 and
        // blue is 0x40 or 0x80, so no channel reaches 0 or 255.
        std::vector<uint32_t> c;
        for (int i = 0; i < n; ++i)
            c.push_back(uint32_t(0x40 + 0x40 * (i / 256)) << 16 | uint32_t(8 + 16 * (i / 16 % 16)) << 8 |
                        uint32_t(8 + 16 * (i % 16)));
        return c;
    }
    // The colours in runs of eight, so that run-length packets pay.
    static std::vector<uint32_t> Runs(const std::vector<uint32_t>& colours) {
        // The result is eight times as long as the input: 257 colours become 2056 entries, and the
        // canvas needs at least that many pixels for all of them to appear.
        std::vector<uint32_t> c;
        for (uint32_t v : colours) c.insert(c.end(), 8, v);
        return c;
    }
    static uint32_t At(frmOrvikPaint* d, int x, int y) {
        // The mask leaves the 24 colour bits, so the result compares directly with the 0x00BBGGRR
        // values given to Fill.
        return uint32_t(gdi::GetPixel(d->Viewport.DIB.DIBhDC(), x, y)) & 0xFFFFFF;
    }

    // Starts the save the way the format's own handler does, then lets pending events run, so the
    // caller looks at the state after they have been handled.
    void Save(frmOrvikPaint* d, Fmt f) {
        switch (f) {
        case Fmt::BMP: d->mnuFileSaveBMPSub_Click(0); break;
        case Fmt::TGA: d->SaveAsTGA(); break;
        case Fmt::PCX: d->SaveAsPCX(); break;
        case Fmt::TIFF: d->mnuFileSaveTIFFSub_Click(0); break;
        case Fmt::TIFF1: d->mnuFileSaveTIFFSub_Click(2); break;
        }
        forms::DoEvents();
    }
    static const char* Ext(Fmt f) {
        switch (f) {
        case Fmt::BMP: return ".bmp";
        case Fmt::TGA: return ".tga";
        case Fmt::PCX: return ".pcx";
        default: return ".tif";
        }
    }
    // The wording differs by format, down to the full stop that the TIFF text lacks. Tests compare
    // the whole message, so these must match character for character.
    static const char* FailureText(Fmt f) {
        switch (f) {
        case Fmt::BMP: return "Failed to save this file.";
        case Fmt::TGA:
        case Fmt::PCX: return "Failed to save to file.";
        default: return "Failed to save to file";
        }
    }

    static std::string Tool(const std::vector<std::string>& args) {
        // A tool that exits with an error marks the test as failed but does not stop it; the
        // caller goes on with whatever output there was.
        std::string out;
        EXPECT_EQ(testutil::RunTool(args, &out), 0) << args[0] << " " << args.back();
        return out;
    }
    // ImageMagick's "w h colours" of a file.
    static std::string Identify(const std::string& path) { return Tool({"identify", "-format", "%w %h %k", path}); }
    // ImageMagick's colour of pixel (x, y), "RRGGBB", the picture turned upright first (it keeps
    // a TGA's bottom-left origin as an orientation otherwise).
    static std::string PixelHex(const std::string& path, int x, int y) {
        // Only the first six digits are kept, so an alpha value printed after them does not
        // disturb the comparison. Empty output stays empty and simply fails to match.
        return Tool({"convert", path, "-auto-orient", "-format",
                     "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"})
            .substr(0, 6);
    }
    static std::string Bytes(const std::string& path) {
        // A file that cannot be opened gives an empty string, so comparing with known contents
        // also catches a file that has vanished.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // View mode with Fit-In on, as the frame's mode button and check box leave it.
    void ViewModeFitted(frmOrvikPaint* d) {
        // Events are suppressed only while the check box value is set. The frame's flags and
        // ViewScreenMode come next, before Do_UpdateModeChange, and ViewportResize is last, so
        // that it works from the new mode.
        basOrvikMain::SuppressControlEvents = -1;
        frame->fitInChecked = true;
        basOrvikMain::SuppressControlEvents = 0;
        frame->paintZoomShown = false;
        frame->viewZoomShown = true;
        frame->paintModeShown = false;
        basOrvikMain::ViewScreenMode = -1;
        d->Do_UpdateModeChange();
        d->Viewport.ViewportResize();
    }
};

// What libtiff reads of a TIFF: tags and the pixels as 0xRRGGBB, top row first.
struct TiffRead {
    // Stays false when the file cannot be opened or decoded, and rgb is then empty. Check it
    // before indexing rgb.
    bool ok = false;
    uint32_t w = 0, h = 0;
    uint16_t bps = 0, spp = 0, photometric = 0, compression = 0;
    std::vector<uint32_t> rgb;
    explicit TiffRead(const std::string& path) {
        TIFF* t = TIFFOpen(path.c_str(), "r");
        if (!t) return;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        // The Defaulted calls fill in the TIFF standard's default when a file leaves the tag out,
        // for example 1 bit per sample. Photometric has no such default and is read plainly.
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
        std::vector<uint32_t> raster(size_t(w) * h);
        // Asking for a top-left origin makes rgb[y * w + x] the pixel seen at (x, y), however the
        // file stores its rows. libtiff packs each pixel with red in the lowest byte, so the
        // channels are taken apart and put together again as 0xRRGGBB.
        if (TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            for (uint32_t p : raster) rgb.push_back(TIFFGetR(p) << 16 | TIFFGetG(p) << 8 | TIFFGetB(p));
            ok = true;
        }
        TIFFClose(t);
    }
    size_t Colours() const {
        // Works on a copy, because sorting would destroy the pixel order that rgb promises. The
        // sort is needed because unique drops only neighbouring duplicates: 0, FFFFFF, 0 becomes
        // 0, 0, FFFFFF and counts as 2.
        std::vector<uint32_t> s = rgb;
        std::sort(s.begin(), s.end());
        return size_t(std::unique(s.begin(), s.end()) - s.begin());
    }
};

// 0x00BBGGRR to 0xRRGGBB.
uint32_t RGBOf(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// ---- BMP ----

TEST_F(RasterSaveTest, TheBmpDepthFollowsTheChoiceAndTheColours) {
    // The rows sit on both sides of each limit. With choice 4 the depth follows the colours: 16
    // give 4 bits, 17 give 8, 256 give 8 and 257 give 24. One bit takes black and white, not just
    // two colours, so red and white gets 4. Choice 2 holds 8 bits even for 257 colours, and choice
    // 0 gives 24 bits even for 3.
    struct Row {
        const char* name;
        std::vector<uint32_t> colours;
        int choice;
        int bpp;       // of the file, read by file(1)
        int colourCount;  // read by ImageMagick; 0 where dithering decides
    } rows[] = {
        {"black and white", {0x000000, 0xFFFFFF}, 4, 1, 2},
        {"red and white", {0x0000FF, 0xFFFFFF}, 4, 4, 2},
        {"16 colours", Distinct(16), 4, 4, 16},
        {"17 colours", Distinct(17), 4, 8, 17},
        {"256 colours", Distinct(256), 4, 8, 256},
        {"256 colours, choice 2", Distinct(256), 2, 8, 256},
        {"257 colours", Distinct(257), 4, 24, 257},
        {"257 colours, choice 2", Distinct(257), 2, 8, 0},
        {"3 colours, choice 0", Distinct(3), 0, 24, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // 32 by 16 is 512 pixels, so each of up to 257 colours appears at least once and the count
        // read from the file can be exact.
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        Fill(d, r.colours);
        // Every round uses the same name and removes the file at its end, so finding it after the
        // save proves that this round wrote it.
        answerPath = work.dir + "depth.bmp";
        d->SaveAsBMP(r.choice);
        forms::DoEvents();
        ASSERT_TRUE(fs::exists(answerPath));
        const std::string f = Tool({"file", "-b", answerPath});
        EXPECT_NE(f.find("32 x 16 x " + std::to_string(r.bpp)), std::string::npos) << f;
        std::istringstream id(Identify(answerPath));
        int w = 0, h = 0, k = 0;
        id >> w >> h >> k;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 16);
        // Where the colours had to be reduced, neither their number nor a single pixel's value is
        // predictable; only the palette's limit of 256 can be checked.
        if (r.colourCount) {
            EXPECT_EQ(k, r.colourCount);
            // Upright and exact: the first and the last pixel.
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06X", RGBOf(r.colours[0]));
            EXPECT_EQ(PixelHex(answerPath, 0, 0), hex);
            // The last pixel is index 511. With 17 colours, 511 % 17 = 1, so the bottom right
            // corner must hold colour 1.
            std::snprintf(hex, sizeof hex, "%06X", RGBOf(r.colours[(32 * 16 - 1) % r.colours.size()]));
            EXPECT_EQ(PixelHex(answerPath, 31, 15), hex);
        } else {
            EXPECT_LE(k, 256);
        }
        // ClosingAll is a global, so it is raised just for this Unload and lowered again before
        // the next round opens a document.
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
        fs::remove(answerPath);
    }
}

TEST_F(RasterSaveTest, TheOptionalBmpItemsFollowTheImageDepth) {
    struct Row {
        const char* name;
        std::vector<uint32_t> colours;
        // The expected enabled state of nested items 0 and 2 once their parent has been clicked.
        bool as24, to8;
    } rows[] = {
        {"standard colours", {0x0000FF, 0xFFFFFF}, true, false},
        {"257 colours", Distinct(257), false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        Fill(d, r.colours);
        // Clicking the parent item brings the nested items' enabled state up to date with the
        // image as it is now. It must not start a save, hence the check that no dialog was
        // requested.
        d->mnuFileSaveBMPSub[1].DoClick();
        EXPECT_EQ(d->mnuFileSaveBMPSubSub[0].Enabled(), r.as24);
        EXPECT_EQ(d->mnuFileSaveBMPSubSub[2].Enabled(), r.to8);
        EXPECT_TRUE(requests.empty());
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(RasterSaveTest, TheMenuItemsRunTheirSaves) {
    frmOrvikPaint* d = NewBlank(32, 16);
    ASSERT_NE(d, nullptr);
    struct Row {
        forms::Menu* item;
        const char* proposed;
    } rows[] = {
        {&d->mnuFileSaveBMPSub[0], "Untitled.bmp"},    {&d->mnuFileSaveBMPSubSub[0], "Untitled.bmp"},
        {&d->mnuFileSaveBMPSubSub[2], "Untitled.bmp"}, {&d->mnuFileSaveBMPSubSub[4], "Untitled.bmp"},
        {&d->mnuFileSaveTIFFSub[0], "Untitled.tif"},   {&d->mnuFileSaveTIFFSub[2], "Untitled.tif"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item->Caption());
        requests.clear();
        // The items at nested positions 0 and 2 can be disabled by the image's depth, so each is
        // enabled first to let the click reach its handler.
        r.item->SetEnabled(true);
        // Goes through the menu item rather than calling the handler, which tests the wiring as
        // well. answerPath is empty here, so each dialog is cancelled and one document serves all
        // rows.
        r.item->DoClick();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].FileName, r.proposed);
    }
    EXPECT_TRUE(boxes.empty());
}

// ---- TGA and PCX ----

TEST_F(RasterSaveTest, TgaAndPcxAreEightBitsUpTo256ColoursAndRunLengthEncoded) {
    struct Row {
        Fmt f;
        std::vector<uint32_t> colours;
        bool paletted;
    } rows[] = {
        {Fmt::TGA, {0x000000, 0xFFFFFF}, true}, {Fmt::TGA, Distinct(256), true}, {Fmt::TGA, Distinct(257), false},
        {Fmt::PCX, {0x000000, 0xFFFFFF}, true}, {Fmt::PCX, Distinct(256), true}, {Fmt::PCX, Distinct(257), false},
    };
    // 4096 pixels hold all 2056 entries that Runs makes of 257 colours. A row of 128 is sixteen
    // whole runs of eight, so no run is broken at a row's end.
    const int W = 128, H = 32;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(Ext(r.f)) + " " + std::to_string(r.colours.size()));
        frmOrvikPaint* d = NewBlank(W, H);
        ASSERT_NE(d, nullptr);
        const std::vector<uint32_t> runs = Runs(r.colours);
        Fill(d, runs);
        answerPath = work.dir + std::string("c") + Ext(r.f);
        Save(d, r.f);
        ASSERT_TRUE(fs::exists(answerPath));
        EXPECT_EQ(Identify(answerPath), "128 32 " + std::to_string(r.colours.size()));
        // Depth and compression as the file's header holds them.
        const std::string b = Bytes(answerPath);
        // Guards the header bytes read below, the furthest of which is at offset 65.
        ASSERT_GT(b.size(), 128u);
        if (r.f == Fmt::TGA) {
            EXPECT_EQ(int(uint8_t(b[2])), r.paletted ? 9 : 10);  // run-length colour-mapped / true colour
            // Byte 16 of a TGA header is the number of bits per pixel.
            EXPECT_EQ(int(uint8_t(b[16])), r.paletted ? 8 : 24);
        } else {
            EXPECT_EQ(int(uint8_t(b[2])), 1);  // run-length encoded
            // PCX splits the depth into bits per plane (byte 3) and planes (byte 65): 8 * 1 for a
            // palette file, 8 * 3 = 24 for true colour.
            EXPECT_EQ(int(uint8_t(b[3])) * int(uint8_t(b[65])), r.paletted ? 8 : 24);
        }
        // Upright and exact: the first pixel and the last.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", RGBOf(runs[0]));
        EXPECT_EQ(PixelHex(answerPath, 0, 0), hex);
        // The last pixel is index 4095. With 257 colours the list has 2056 entries, 4095 % 2056 =
        // 2039, and 2039 / 8 picks colour 254.
        std::snprintf(hex, sizeof hex, "%06X", RGBOf(runs[(W * H - 1) % runs.size()]));
        EXPECT_EQ(PixelHex(answerPath, W - 1, H - 1), hex);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
        fs::remove(answerPath);
    }
}

// ---- TIFF ----

TEST_F(RasterSaveTest, TiffIsEightBitsUpTo256ColoursElse24AndOneBitForBlackAndWhite) {
    // Black and white through the automatic item still gives an 8-bit palette file; only TIFF1
    // goes down to one bit. The photometric value 0 in the one-bit rows is a filler that is not
    // compared.
    struct Row {
        const char* name;
        Fmt f;
        std::vector<uint32_t> colours;
        uint16_t bps, spp, photometric;
    } rows[] = {
        {"256 colours", Fmt::TIFF, Distinct(256), 8, 1, PHOTOMETRIC_PALETTE},
        {"257 colours", Fmt::TIFF, Distinct(257), 8, 3, PHOTOMETRIC_RGB},
        {"black and white, auto", Fmt::TIFF, {0x000000, 0xFFFFFF, 0xFFFFFF}, 8, 1, PHOTOMETRIC_PALETTE},
        {"black and white, 1 bit", Fmt::TIFF1, {0x000000, 0xFFFFFF, 0xFFFFFF}, 1, 1, 0},
        {"all white, 1 bit", Fmt::TIFF1, {0xFFFFFF}, 1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        Fill(d, r.colours);
        answerPath = work.dir + "t.tif";
        Save(d, r.f);
        TiffRead t(answerPath);
        // Has to stop the round here, since the pixel loop below indexes t.rgb.
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.w, 32u);
        EXPECT_EQ(t.h, 16u);
        EXPECT_EQ(t.bps, r.bps);
        EXPECT_EQ(t.spp, r.spp);
        // A one-bit file can express black and white through any of these three interpretations.
        // Which one is used does not matter, because the pixel comparison below checks the decoded
        // result.
        if (r.bps == 1)
            EXPECT_TRUE(t.photometric == PHOTOMETRIC_MINISBLACK || t.photometric == PHOTOMETRIC_MINISWHITE ||
                        t.photometric == PHOTOMETRIC_PALETTE);
        else
            EXPECT_EQ(t.photometric, r.photometric);
        EXPECT_EQ(t.compression, COMPRESSION_LZW);
        // Every pixel as on the canvas, the right way up.
        int wrong = 0;
        // The canvas is read again after the save, so this also relies on the save leaving it
        // alone. The three-colour list shifts from row to row on a 32-wide canvas, so a file
        // written upside down would not match.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) wrong += t.rgb[size_t(y) * 32 + x] != RGBOf(At(d, x, y));
        EXPECT_EQ(wrong, 0);
        // Neither work file outlives the save.
        EXPECT_FALSE(fs::exists(work.dir + "xxBPP01.bmp"));
        EXPECT_FALSE(fs::exists(work.dir + "xxBPP08.bmp"));
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
        fs::remove(answerPath);
    }
}

TEST_F(RasterSaveTest, OneBitTiffRefusesAnImageThatIsNotBlackAndWhite) {
    frmOrvikPaint* d = NewBlank(32, 16);
    ASSERT_NE(d, nullptr);
    // Two colours, but one of them is dark grey: being limited to two colours is not enough for
    // one bit. The refusal has to come before the dialog, so requests stays empty.
    Fill(d, {0x000000, 0x404040});
    answerPath = work.dir + "grey.tif";
    Save(d, Fmt::TIFF1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Current image is not of 1-BPP (black & white)."});
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(fs::exists(answerPath));
}

TEST_F(RasterSaveTest, WithoutTheImagingLibraryNoTiffDialogIsShown) {
    frmOrvikPaint* d = NewBlank(32, 16);
    ASSERT_NE(d, nullptr);
    basOrvikMain::GDIplusAvailable = 0;
    answerPath = work.dir + "none.tif";
    for (Fmt f : {Fmt::TIFF, Fmt::TIFF1}) Save(d, f);
    EXPECT_TRUE(requests.empty());
    // One message for each of the two TIFF items.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(fs::exists(answerPath));
}

// Both conditions count: the multi-page flag and a TIFF extension in either case. The flag with a
// .png path gives no reminder, nor does a .tif without the flag.
TEST_F(RasterSaveTest, TheMultiPageReminderComesBeforeTheDialogOnlyForATiffOfSeveralPages) {
    struct Row {
        const char* path;
        int16_t multi;
        bool reminder;
    } rows[] = {
        {"/pics/book.tif", -1, true}, {"/pics/book.TIFF", -1, true},
        {"/pics/page.tif", 0, false}, {"/pics/book.png", -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        // Path and flag are set by hand on a blank document, so the named files need not exist.
        d->DocRecord.FilePath = r.path;
        d->LoadedTIFFMultiPage = r.multi;
        for (Fmt f : {Fmt::TIFF, Fmt::TIFF1}) {
            events.clear();
            answerPath.clear();  // cancelled: nothing is written
            Save(d, f);
            std::vector<std::string> want;
            if (r.reminder)
                want.push_back(
                    "Reminder:  Current image is from a multi-page TIFF file.  If you are\r\n"
                    "to avoid overwriting it with a single page image, save to a new file spec.\r\n");
            want.push_back("dialog");
            // Comparing the whole list checks the order as well as the presence: the reminder
            // first, then the dialog, and nothing else.
            EXPECT_EQ(events, want);
        }
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

// ---- The frame as these formats use it ----

TEST_F(RasterSaveTest, TheDialogProposesTheNameOfTheFileLastLoaded) {
    struct Row {
        Fmt f;
        const char* filter;
        const char* ext;
    } rows[] = {
        {Fmt::BMP, "(*.bmp)|*.bmp|", "bmp"},
        {Fmt::TGA, "(*.tga)|*.tga|", "tga"},
        {Fmt::PCX, "(*.pcx)|*.pcx|", "pcx"},
        {Fmt::TIFF, "(*.tif;*.tiff)|*.tif;*.tiff|", "tif"},
    };
    // One document without a file and one loaded from cat.png. The first proposes "Untitled", the
    // second keeps its base name and swaps the extension for that of the chosen format.
    frmOrvikPaint* untitled = NewBlank(32, 16);
    frmOrvikPaint* cat = Open(basOrvikMain::OpenModeOpenDialog, Picture("cat.png"));
    ASSERT_NE(untitled, nullptr);
    ASSERT_NE(cat, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ext);
        requests.clear();
        answerPath.clear();
        Save(untitled, r.f);
        Save(cat, r.f);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].FileName, std::string("Untitled.") + r.ext);
        EXPECT_EQ(requests[1].FileName, std::string("cat.") + r.ext);
        EXPECT_EQ(requests[1].Filter, r.filter);
        EXPECT_EQ(requests[1].DefaultExt, r.ext);
        // A save that was not reloaded proposes the same name again.
        answerPath = work.dir + "other." + r.ext;
        // The reload offer is answered No, so the document still belongs to cat.png although
        // other.* has just been written. The cancelled save after it only serves to collect
        // another proposal.
        Save(cat, r.f);
        answerPath.clear();
        Save(cat, r.f);
        EXPECT_EQ(requests.back().FileName, std::string("cat.") + r.ext);
    }
}

TEST_F(RasterSaveTest, ASuccessfulSaveRestartsTheUndoHistoryFromTheSavedImage) {
    for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::PCX, Fmt::TIFF, Fmt::TIFF1}) {
        SCOPED_TRACE(Ext(f));
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        Fill(d, {0x000000});
        // The snapshot moves UndoIndex from 1 to 2. Without it the checks for 1 after the save
        // would pass even if the history had not been restarted.
        d->prepareRedo();
        d->MarkDirty(-1);
        ASSERT_EQ(d->UndoIndex, 2);
        answerPath = work.dir + "u" + Ext(f);
        Save(d, f);
        ASSERT_TRUE(fs::exists(answerPath));
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->UndoTop, 1);
        EXPECT_FALSE(frame->editButtonEnabled[1]);
        EXPECT_EQ(d->DocRecord.Dirty, 0);
        EXPECT_FALSE(d->DIBtemp.DIBhDIB());
        // A change after the save, undone all the way, comes back to the saved image, not the blank one.
        Fill(d, {0xFFFFFF});
        // Snapshots the white canvas, so that undoing everything has a step to go back over; what
        // it returns to must be the black image that was saved.
        d->prepareRedo();
        d->mnuEditUndoAll_Click();
        EXPECT_EQ(At(d, 3, 3), 0x000000u);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(RasterSaveTest, AFailedWriteKeepsTheOldFileAndTheUndoHistory) {
    // A full disk is named on a line of its own; a rename that fails for no known reason is not,
    // nor a read-only file after another write met a full disk that nobody told.
    enum Kind { ReadOnlyFile, FullDisk, FailedRename, ReadOnlyAfterAFullDisk };
    // Indexed by Kind, so the order must follow the enum.
    const char* const kinds[] = {"read-only file ", "full disk ", "rename ", "read-only file after a full disk "};
    for (Kind kind : {ReadOnlyFile, FullDisk, FailedRename, ReadOnlyAfterAFullDisk}) {
        for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::PCX, Fmt::TIFF, Fmt::TIFF1}) {
            SCOPED_TRACE(std::string(kinds[kind]) + Ext(f));
            frmOrvikPaint* d = NewBlank(32, 16);
            ASSERT_NE(d, nullptr);
            Fill(d, {0x000000});
            d->prepareRedo();
            d->MarkDirty(-1);
            answerPath = work.dir + "old" + Ext(f);
            { std::ofstream(answerPath) << "the old file"; }
            // Renaming over a file does not consult that file's own mode, only the folder's, so a
            // save that replaces by renaming has to refuse a read-only target by itself.
            if (kind == ReadOnlyFile || kind == ReadOnlyAfterAFullDisk) {
                ASSERT_EQ(chmod(answerPath.c_str(), 0444), 0);
            }
            // Makes an unrelated palette write fail with ENOSPC and then clears the hook. That
            // error is never reported, and the read-only failure that follows must not pick it up
            // and blame a full disk.
            if (kind == ReadOnlyAfterAFullDisk) {
                imaging::SetWriteFailureForTests([](const std::string&) { return true; }, ENOSPC);
                EXPECT_FALSE(imaging::WriteFileAtomically(work.dir + "palette.pal", [](FILE*) { return true; }));
                imaging::SetWriteFailureForTests(nullptr);
            }
            // Only the target path fails, so the TIFF work files can still be written and the
            // failure falls on the last step. The error number 0 stands for a rename that gives no
            // reason.
            if (kind == FullDisk || kind == FailedRename)
                imaging::SetWriteFailureForTests([p = answerPath](const std::string& path) { return path == p; },
                                                 kind == FullDisk ? ENOSPC : 0);
            boxes.clear();
            Save(d, f);
            imaging::SetWriteFailureForTests(nullptr);
            EXPECT_EQ(Bytes(answerPath), "the old file");
            // For a BMP on a full disk this is "Failed to save this file.", a blank line and "The
            // disk is full."; in the other three cases it is the first sentence alone.
            const std::string told = FailureText(f) + std::string(kind == FullDisk ? "\r\n\r\nThe disk is full." : "");
            EXPECT_EQ(boxes, std::vector<std::string>{told});
            EXPECT_EQ(d->UndoIndex, 2);
            EXPECT_EQ(d->UndoTop, 2);
            EXPECT_EQ(d->DocRecord.Dirty, -1);
            EXPECT_EQ(Panel(2), "");
            // No temporary left beside the old file (the TIFF work files aside).
            int siblings = 0;
            // rfind with position 0 asks whether the name begins with "xxBPP"; names that do are
            // not counted. The one match expected is the old file itself.
            for (const auto& e : fs::directory_iterator(work.dir))
                siblings += e.path().extension() == Ext(f) && e.path().filename().string().rfind("xxBPP", 0) != 0;
            EXPECT_EQ(siblings, 1);
            // Nor a TIFF work file in the temporary folder.
            EXPECT_FALSE(fs::exists(work.dir + "xxBPP08.bmp"));
            EXPECT_FALSE(fs::exists(work.dir + "xxBPP01.bmp"));
            chmod(answerPath.c_str(), 0644);
            fs::remove(answerPath);
            basOrvikMDIPublic::ClosingAll = -1;
            d->Unload();
            basOrvikMDIPublic::ClosingAll = 0;
        }
    }
}

TEST_F(RasterSaveTest, ATiffWorkFileThatCannotBeWrittenFailsTheSave) {
    for (Fmt f : {Fmt::TIFF, Fmt::TIFF1}) {
        SCOPED_TRACE(f == Fmt::TIFF ? "8 bits" : "1 bit");
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        d->prepareRedo();
        answerPath = work.dir + "kept.tif";
        { std::ofstream(answerPath) << "the old file"; }
        const std::string temp = basOrvikMain::TempFolder;
        // A folder that does not exist, so the work file cannot be created while the target itself
        // could still be written. This failure has a message of its own, not FailureText.
        basOrvikMain::TempFolder = work.dir + "missing/";
        boxes.clear();
        Save(d, f);
        // Put back before the checks and the Unload, so the document closes and the next round
        // starts with the usual folder.
        basOrvikMain::TempFolder = temp;
        EXPECT_EQ(boxes, std::vector<std::string>{"Failed to save to temp file"});
        EXPECT_EQ(Bytes(answerPath), "the old file");
        EXPECT_EQ(d->UndoIndex, 2);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

TEST_F(RasterSaveTest, AReadOnlyFolderFailsTheSaveAndKeepsTheUndoHistory) {
    const std::string folder = work.dir + "locked/", scratch = work.dir + "scratch/";
    fs::create_directory(folder);
    fs::create_directory(scratch);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(scratch.c_str(), 0777), 0);
    // Execute permission alone lets another user pass through to the two folders inside without
    // listing this one.
    ASSERT_EQ(chmod(work.dir.c_str(), 0711), 0);
    for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::PCX, Fmt::TIFF}) {
        SCOPED_TRACE(Ext(f));
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        d->prepareRedo();
        answerPath = folder + "new" + Ext(f);
        // Bit 0: the failure message, bit 1: the history as it was.
        auto attempt = [&] {
            boxes.clear();
            Save(d, f);
            return int(boxes == std::vector<std::string>{FailureText(f)}) |
                   int(d->UndoIndex == 2 && d->UndoTop == 2) << 1;
        };
        int got = 0;
        if (geteuid() != 0) {
            got = attempt();
        } else {  // root writes into any folder: a child that has become nobody saves instead
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // Groups first and the user last, because after setuid the process may no longer
                // change the others. Exit code 8 has neither of the result bits, so it cannot pass
                // for a partial success.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(8);
                basOrvikMain::TempFolder = scratch;  // the TIFF work file needs a folder nobody may write
                // _exit ends the child at once, without running the exit handlers and the
                // remaining tests it inherited from the parent.
                _exit(attempt());
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // A child killed by a signal has no exit status to read, so that is ruled out before
            // the status is used.
            ASSERT_TRUE(WIFEXITED(status));
            got = WEXITSTATUS(status);
        }
        EXPECT_EQ(got, 3);
        // Nor may a temporary file have been left in the target folder.
        EXPECT_TRUE(fs::is_empty(folder));
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
    chmod(folder.c_str(), 0755);
    chmod(work.dir.c_str(), 0700);
}

TEST_F(RasterSaveTest, TheReloadOfferLoadsTheSavedFileOnYesAndKeepsTheDocumentOnNo) {
    for (int reply : {forms::vbYes, forms::vbNo}) {
        SCOPED_TRACE(reply == forms::vbYes ? "yes" : "no");
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        const std::string before = d->DocRecord.FilePath;
        Fill(d, {0x0000FF, 0xFFFFFF});
        d->MarkDirty(-1);
        reload = reply;
        answerPath = work.dir + "again.bmp";
        boxes.clear();
        Save(d, Fmt::BMP);
        EXPECT_TRUE(HasBox(boxes, "again.bmp\r\n\r\nLoad the saved file?\r\n"));
        // Only Yes moves the document over to the saved file; No keeps the path it had. Either way
        // the image counts as saved, so Dirty is 0.
        EXPECT_EQ(d->DocRecord.FilePath, reply == forms::vbYes ? answerPath : before);
        EXPECT_EQ(d->DocRecord.Dirty, 0);
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
        fs::remove(answerPath);
    }
}

TEST_F(RasterSaveTest, FittedInViewModeTheFileHasTheDisplayedSize) {
    frmOrvikPaint* d = NewBlank(1600, 1200);
    ASSERT_NE(d, nullptr);
    // A black block of 300 by 200 keeps the picture to black and white, which the one-bit TIFF
    // item insists on.
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 500; ++x) gdi::SetPixel(d->Viewport.DIB.DIBhDC(), x, y, 0x000000);
    // In paint mode the image's own size.
    answerPath = work.dir + "paint.bmp";
    Save(d, Fmt::BMP);
    // The first nine characters are the two sizes; the colour count after them is not of interest
    // here.
    EXPECT_EQ(Identify(answerPath).substr(0, 9), "1600 1200");
    ViewModeFitted(d);
    ASSERT_TRUE(d->Viewport.FitInView() == 1 && d->Viewport.ViewportScreenMode() == ViewportScreenModeView);
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    // Without a real reduction, a file of the image's own size would pass the checks below.
    ASSERT_LT(w, 1600);
    const std::string size = std::to_string(w) + " " + std::to_string(h);
    for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::PCX, Fmt::TIFF, Fmt::TIFF1}) {
        SCOPED_TRACE(Ext(f));
        // TIFF1 shares the .tif extension, so it gets its own name; the file is read again after
        // the loop.
        answerPath = work.dir + "fitted" + (f == Fmt::TIFF1 ? std::string("1.tif") : std::string(Ext(f)));
        Save(d, f);
        EXPECT_EQ(Identify(answerPath).substr(0, size.size()), size);
    }
    // The 1-bit file of a black-and-white image holds only black and white.
    TiffRead one(work.dir + "fitted1.tif");
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.bps, 1);
    // Scaling could blend the block's edges into greys, and this shows that none reach the file.
    // At most two, not exactly two, is all that is asked.
    EXPECT_LE(one.Colours(), 2u);
}

}  // namespace

namespace {

// The document's undo work files in the folder other than the ring's "001" .. "011".
std::vector<std::string> StrayUndoFiles(const std::string& dir, const frmOrvikPaint* d) {
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Any file with the undo extension is considered, so documents of earlier rounds must be
        // unloaded before this is called.
        if (e.path().extension() != d->UndoFileExt) continue;
        const std::string p = e.path().string();
        bool ring = false;
        for (int n = 1; n <= 11; ++n) {
            char num[8];
            std::snprintf(num, sizeof num, "%03d", n);
            // Whole paths are compared, so dir has to be spelled as it is in UndoPathPrefix.
            ring = ring || p == d->UndoPathPrefix + num + d->UndoFileExt;
        }
        if (!ring) stray.push_back(name);
    }
    return stray;
}

// The ring's file names carry three digits: n = 1 gives "001".
std::string RingFile(const frmOrvikPaint* d, int n) {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    return d->UndoPathPrefix + num + d->UndoFileExt;
}

}  // namespace

TEST_F(RasterSaveTest, TheRestartedHistoryHoldsTheSavedImageWhetherItsNewestSnapshotDidOrNot) {
    // The save can meet two states: the ring already holds the image (UndoIndex 2), or the canvas
    // was painted without a snapshot (UndoIndex 1). Both must end with one ring file that holds
    // the saved picture.
    struct Case {
        const char* what;
        bool snapshotted;  // the image's own snapshot is the ring's newest
    } cases[] = {{"newest snapshot is the image", true}, {"image changed after the newest snapshot", false}};
    for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::PCX, Fmt::TIFF}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Ext(f)) + ", " + c.what);
            frmOrvikPaint* d = NewBlank(32, 16);
            ASSERT_NE(d, nullptr);
            Fill(d, {0x102030, 0x405060, 0x708090});
            if (c.snapshotted) d->prepareRedo();
            ASSERT_EQ(d->UndoIndex, c.snapshotted ? 2 : 1);
            answerPath = work.dir + "restart" + Ext(f);
            Save(d, f);
            ASSERT_TRUE(fs::exists(answerPath));
            EXPECT_EQ(d->UndoIndex, 1);
            EXPECT_EQ(d->UndoTop, 1);
            EXPECT_TRUE(fs::exists(RingFile(d, 1)));
            // Restarting also deletes the files of the dropped steps, not just the counters.
            EXPECT_FALSE(fs::exists(RingFile(d, 2)));
            EXPECT_EQ(StrayUndoFiles(work.dir, d), std::vector<std::string>{});
            // Painted over and undone, the canvas is the saved image again.
            Fill(d, {0xFFFFFF});
            d->prepareRedo();
            // A single undo is enough, because the restarted history has just the saved image
            // below the new snapshot.
            d->mnuEditUndo_Click();
            EXPECT_EQ(At(d, 0, 0), 0x102030u);
            EXPECT_EQ(At(d, 1, 0), 0x405060u);
            EXPECT_EQ(At(d, 2, 0), 0x708090u);
            basOrvikMDIPublic::ClosingAll = -1;
            d->Unload();
            basOrvikMDIPublic::ClosingAll = 0;
            fs::remove(answerPath);
        }
    }
}

TEST_F(RasterSaveTest, AFailedWriteLeavesTheRingAsItWasAndNoSnapshotOfTheUnsavedImage) {
    for (Fmt f : {Fmt::BMP, Fmt::TGA, Fmt::TIFF}) {
        SCOPED_TRACE(Ext(f));
        frmOrvikPaint* d = NewBlank(32, 16);
        ASSERT_NE(d, nullptr);
        Fill(d, {0x000000});
        d->prepareRedo();
        // The files' contents are kept, not just their existence, since a save that rewrote a
        // snapshot in place would leave the counters unchanged.
        const std::string first = Bytes(RingFile(d, 1)), second = Bytes(RingFile(d, 2));
        // The canvas now differs from both snapshots. If the save takes one of its own before
        // writing, the failure has to remove it: it would show up as ring file 3 or as a stray.
        Fill(d, {0x00FF00});  // not in the ring
        answerPath = work.dir + "fails" + Ext(f);
        imaging::SetWriteFailureForTests([p = answerPath](const std::string& path) { return path == p; });
        Save(d, f);
        imaging::SetWriteFailureForTests(nullptr);
        EXPECT_FALSE(fs::exists(answerPath));
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->UndoTop, 2);
        EXPECT_EQ(Bytes(RingFile(d, 1)), first);
        EXPECT_EQ(Bytes(RingFile(d, 2)), second);
        EXPECT_FALSE(fs::exists(RingFile(d, 3)));
        EXPECT_EQ(StrayUndoFiles(work.dir, d), std::vector<std::string>{});
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

// Reducing a photo's colours for the file leaves the picture on the canvas as it was.
TEST_F(RasterSaveTest, AnEightBitBmpOfMoreThan256ColoursLeavesTheCanvasUndithered) {
    frmOrvikPaint* d = NewBlank(32, 16);
    ASSERT_NE(d, nullptr);
    // 300 colours fit into the 512 pixels, so all are present and choice 2 has to reduce them to
    // fit 8 bits.
    Fill(d, Distinct(300));
    std::vector<uint32_t> before;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) before.push_back(At(d, x, y));
    answerPath = work.dir + "reduced.bmp";
    d->SaveAsBMP(2);
    forms::DoEvents();
    ASSERT_TRUE(fs::exists(answerPath));
    const std::string f = Tool({"file", "-b", answerPath});
    EXPECT_NE(f.find("32 x 16 x 8"), std::string::npos) << f;
    std::vector<uint32_t> after;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) after.push_back(At(d, x, y));
    // Compared inside EXPECT_TRUE, so a failure does not print two lists of 512 values.
    EXPECT_TRUE(after == before);
    // The restarted history starts from the picture too.
    Fill(d, {0xFFFFFF});
    // The undo step must bring back the full-colour picture, which shows that the snapshot was
    // taken from the canvas and not from the reduced copy.
    d->prepareRedo();
    d->mnuEditUndo_Click();
    std::vector<uint32_t> undone;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) undone.push_back(At(d, x, y));
    EXPECT_TRUE(undone == before);
}

}  // namespace test_document_save_raster
