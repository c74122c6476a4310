// The Inquiry menu: its enabling and each report's text on small fixture files.
#include <filesystem>
#include <fstream>

#include "app/basOrvikNamedWindows.h"
#include "codecs/windows/frmOrvikPalette.h"
#include "core/basGDIProc.h"
#include "photo/digi_photo_request.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_inquiry {

namespace {

using doc_test::DocumentTest;
namespace fs = std::filesystem;

// One message box as the hook saw it: text, caption, and the flags value that tests compare with
// constants such as forms::vbInformation.
struct Box {
    std::string prompt, title;
    int flags;
};

// Turns dialogs into data. Both hooks append in order and nothing empties the lists between
// clicks, so a test that clicks more than once clears them itself or goes through Report, which
// clears shown.
struct InquiryTest : DocumentTest {
    std::vector<Box> shown;
    std::vector<std::string> modal;

    void SetUp() override {
        DocumentTest::SetUp();
        // Installed after the base SetUp, so these hooks are in force even if the base sets its
        // own. Returning vbOK lets the menu code run on as if the user had pressed OK.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            shown.push_back({p, t, f});
            return forms::vbOK;
        });
        // The name is taken before Unload, while the form is still intact. Unloading at once ends
        // the dialog, so no test waits for a user.
        forms::SetModalFormHook([this](forms::Form& f) {
            modal.push_back(f.Name);
            f.Unload();
        });
    }
    void TearDown() override {
        // The EXIF test registers a handler that holds references to its own locals. Those are
        // gone when the test body returns, so the handler must not stay behind for a later test to
        // call.
        basOrvikMain::RegisterNamedWindow("frmOrvikDigiPhoto", nullptr);
        DocumentTest::TearDown();
    }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are flushed
        // before the caller hands the path to anyone. Binary mode keeps 0x0A bytes unchanged on
        // every platform.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // Appends v with its low byte first, the order RIFF uses: 0x0120 becomes 20 01 00 00.
    static void LE32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    // An animated cursor: RIFF "ACON" with an "anih" header naming frames, then a frame list
    // padded so that the low half of the RIFF size is riffLow (the count the icon directory's
    // place would give).
    static std::vector<uint8_t> ANI(uint32_t frames, uint16_t riffLow, bool withHeader = true) {
        // body is what the RIFF size counts, everything after the first eight bytes of the file,
        // so it starts with the form type and the outer header is put in front at the end.
        std::vector<uint8_t> body = {'A', 'C', 'O', 'N'};
        if (withHeader) {
            for (char c : std::string("anih")) body.push_back(uint8_t(c));
            // The chunk length matches the nine 4-byte values written next, 9 x 4 = 36. frames
            // goes in as both the second and the third of them.
            LE32(body, 36);
            for (uint32_t v : {36u, frames, frames, 32u, 32u, 32u, 1u, 10u, 1u}) LE32(body, v);
        }
        // Remembers where the list starts, 48 with the header (4 + 8 + 36) or 4 without, because
        // its length is known only after padding.
        const uint32_t listAt = uint32_t(body.size());
        for (char c : std::string("LIST")) body.push_back(uint8_t(c));
        // Holds the place of the list length, filled in below.
        LE32(body, 0);
        for (char c : std::string("fram")) body.push_back(uint8_t(c));
        while (body.size() < riffLow) body.push_back(0);
        // A chunk length leaves out its own tag and length field, hence the 8. With the header and
        // riffLow 0x0120 the body is 288 bytes, so the length is 288 - 48 - 8 = 232: "fram" and
        // 228 zeros.
        const uint32_t listLen = uint32_t(body.size()) - listAt - 8;
        for (int i = 0; i < 4; ++i) body[listAt + 4 + i] = uint8_t(listLen >> (8 * i));
        std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
        // The size equals riffLow only if riffLow is at least the unpadded body, 60 bytes with the
        // header or 16 without; a smaller value adds no padding. With 0x0120 the bytes at offset 4
        // are 20 01, which an icon directory reader would take for 288 images.
        LE32(file, uint32_t(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }

    // The General Properties text as shown.
    std::string Report(frmOrvikPaint* d) {
        // Drops boxes from earlier clicks, so the size check below counts this click alone and
        // shown[0] is its box.
        shown.clear();
        d->mnuInquiryOriginal.DoClick();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string. The check after it keeps shown[0] from being read when
        // no box came.
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty()) return {};
        EXPECT_EQ(shown[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_EQ(shown[0].flags, forms::vbInformation);
        return shown[0].prompt;
    }
    // The format section: from the end of the current-depth line to the dirty line.
    std::string Section(const std::string& report) {
        // If the label is missing, depth is npos and the next find, starting there, gives npos
        // too, so the positions need checking only once, below.
        const size_t depth = report.find("Current color depth:   ");
        const size_t from = report.find("\r\n", depth);
        // The search runs from the back, so it finds the last such line even if similar text came
        // earlier.
        const size_t to = report.rfind("\r\n\r\nChange made:");
        // "?" marks a report that could not be cut up. An empty result is a valid answer, given
        // when the dirty line follows the depth line directly, so it cannot serve as the error
        // value.
        if (depth == std::string::npos || from == std::string::npos || to == std::string::npos || to < from) return "?";
        // The cut begins at the line end that closes the depth line, which is why each non-empty
        // expected section starts with two line ends.
        return report.substr(from, to - from);
    }
    // A blank document that stands for one loaded from path (the loader's records set by hand).
    frmOrvikPaint* Titled(const std::string& path, const std::string& ext, int16_t bpp = 0) {
        // The path need not exist, which lets cases describe files that are gone. The result is
        // null when no blank document could be made, so callers test it first.
        frmOrvikPaint* d = NewBlank(20, 10);
        if (!d) return nullptr;
        d->DocRecord.FilePath = path;
        d->DocRecord.FileExt = ext;
        d->LoadedBPP = bpp;
        // A new blank counts as changed; this gives it the unchanged state of a file just loaded.
        d->MarkDirty(0);
        return d;
    }
};

// ---- Enabling ----

TEST_F(InquiryTest, MenuEnablesByImageAndEXIFOnlyForACameraPhoto) {
    // Both JPEGs get the same pixels, so only the camera tags written below can make the EXIF item
    // differ.
    const std::string plain = work.dir + "plain.jpg", camera = work.dir + "camera.jpg";
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "8x8", "xc:#336699", plain}), 0);
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "8x8", "xc:#336699", camera}), 0);
    // -overwrite_original stops exiftool from leaving a backup copy beside the picture in the work
    // folder.
    ASSERT_EQ(testutil::RunTool({"exiftool", "-q", "-overwrite_original", "-Make=Orvik", "-Model=Test",
                                 "-DateTimeOriginal=2021:03:04 05:06:07", "-ModifyDate=2021:03:04 05:06:07", camera}),
              0);
    const std::string png = Picture("pic.png");
    struct Case {
        const char* what;
        std::string path;
        bool image, exif;
    };
    // The case without an image has to come last, since the loop clears the shared document's
    // image and never restores it. It reuses the camera photo's path, so its disabled EXIF item
    // can only come from the missing image.
    const Case cases[] = {
        {"camera photo", camera, true, true},
        {"jpeg without camera data", plain, true, false},
        {"not a jpeg", png, true, false},
        {"camera photo gone from disk", work.dir + "gone.jpg", true, false},
        {"no image", camera, false, false},
    };
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.image) d->Viewport.DIB.ClearUp();
        d->DocRecord.FilePath = c.path;
        // Clicking the parent menu is what brings the items' enabling up to date, so the image and
        // path must be set before it and the items read after it.
        d->mnuInquiry.DoClick();
        for (forms::Menu* m : {&d->mnuInquiryOriginal, &d->mnuInquiryColorCount, &d->mnuInquiryStartPosCurrentScreen,
                               &d->mnuInquiryFullFileSpec})
            EXPECT_EQ(m->Enabled(), c.image) << m->Caption();
        EXPECT_EQ(d->mnuInquiryEXIF.Enabled(), c.exif);
        // The palette item stays enabled in all five cases, even with no image.
        EXPECT_TRUE(d->mnuInquiryPalette.Enabled());
    }
}

// ---- General Properties ----

TEST_F(InquiryTest, UntitledDocumentReportsNotFromAFile) {
    // The whole text is compared, trailing blanks and line ends included, so any change in the
    // report's spacing fails here.
    frmOrvikPaint* d = NewBlank(64, 48);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Report(d),
              "(Not directly from existing file)\r\n\r\nFile Size:   N/A\r\n\r\nFile Date (C):   N/A\r\n"
              "File Date (M):   N/A\r\n\r\nOriginal Image Size:   64 x 48  pixels      \r\n"
              "Current Actual Size:   64 x 48  pixels\r\n\r\nOriginal image color depth:   N/A   \r\n"
              "Current color depth:     1 BPP   2-color\r\n\r\nChange made:  Yes\r\n\r\n");
    d->MarkDirty(0);
    EXPECT_NE(Report(d).find("Change made:  No\r\n\r\n"), std::string::npos);
}

TEST_F(InquiryTest, LoadedFileReportsItsSizeDatesAndDepths) {
    const std::string pic = Picture("loaded.png", 12, 8, 0x808080);
    frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, pic);
    ASSERT_NE(d, nullptr);
    // Both records are overwritten after the load with values the small picture does not have.
    // Finding them in the report shows that it prints the records instead of reading the file
    // again, and seven digits bring in both thousands separators.
    d->LoadedFileSize = 1234567;
    d->LoadedBPP = 8;
    const std::string r = Report(d);
    // rfind with start 0 can match only at the beginning, so this asks whether the report starts
    // with the text.
    EXPECT_EQ(r.rfind(Panel(0) + "\r\n\r\nFile Size:   1,234,567  bytes\r\n\r\n", 0), 0u) << r;
    // Dates as dd/mm/yyyy  hh:mm:ss (or month first).
    for (const char* label : {"File Date (C):   ", "File Date (M):   "}) {
        const size_t at = r.find(label);
        ASSERT_NE(at, std::string::npos);
        // Takes the text between the label and its line end; the length is the line end's position
        // less the label's position and length.
        const std::string date = r.substr(at + strlen(label), r.find("\r\n", at) - at - strlen(label));
        // Ten characters of date, two blanks and eight of time make 20.
        EXPECT_EQ(date.size(), 20u) << date;
        // Picks out only the separators: slashes at 2 and 5, two blanks from 10, colons at 14 and
        // 17. Day and month may swap places without failing the test.
        EXPECT_EQ(date.substr(2, 1) + date.substr(5, 1) + date.substr(10, 2) + date.substr(14, 1) + date.substr(17, 1),
                  "//  ::") << date;
    }
    EXPECT_NE(r.find("Original Image Size:   12 x 8  pixels      \r\nCurrent Actual Size:   12 x 8  pixels\r\n"),
              std::string::npos);
    EXPECT_NE(r.find("Original image color depth:     8 BPP   256-color   \r\n"), std::string::npos);
    EXPECT_NE(r.find("Change made:  No"), std::string::npos);
}

TEST_F(InquiryTest, FitInViewReportsTheDisplayedSize) {
    frmOrvikPaint* d = NewBlank(3000, 1500);
    ASSERT_NE(d, nullptr);
    // The screen mode and the fit flag are set first and the resize comes last, so the size read
    // below reflects both.
    d->Viewport.SetViewportScreenMode(ViewportScreenModeView);
    d->Viewport.SetFitInView(1);
    d->Viewport.ViewportResize();
    int32_t w = 0, h = 0;
    d->Viewport.GetCurrentSaveDIBSize(w, h);
    // Makes sure the view really shrank; at full size the report could not show which of the two
    // sizes it prints.
    ASSERT_LT(w, 3000);
    const std::string r = Report(d);
    EXPECT_NE(r.find("Current Actual Size:   " + std::to_string(w) + " x " + std::to_string(h) + "  pixels"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Original Image Size:   3000 x 1500"), std::string::npos);
}

TEST_F(InquiryTest, FormatSectionsOfEachKindOfFile) {
    const std::string dir = work.dir;
    // A BMP header naming 8 bits per pixel at offset 28; a file shorter than that counts 0.
    std::vector<uint8_t> bmp(54, 0);
    // A 14-byte file header and a 40-byte info header fill the 54 bytes. The depth field lies 14
    // bytes into the info header, hence offset 28. No pixel data follows.
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[28] = 8;
    WriteBytes(dir + "eight.bmp", bmp);
    WriteBytes(dir + "short.bmp", {'B', 'M', 0, 0});
    // Icons written by icotool: one image and three.
    const std::string p16 = Picture("i16.png", 16, 16), p32 = Picture("i32.png", 32, 32), p48 = Picture("i48.png", 48, 48);
    ASSERT_EQ(testutil::RunTool({"icotool", "-c", "-o", dir + "one.ico", p16}), 0);
    ASSERT_EQ(testutil::RunTool({"icotool", "-c", "-o", dir + "three.ico", p16, p32, p48}), 0);
    ASSERT_EQ(testutil::RunTool({"icotool", "-c", "--cursor", "-X", "1", "-Y", "1", "-o", dir + "one.cur", p16}), 0);
    // Animated cursors whose RIFF size has a low half above 1: only the anih count tells.
    WriteBytes(dir + "single.ani", ANI(1, 0x0120));
    WriteBytes(dir + "five.ani", ANI(5, 0x0120));
    // With no anih chunk there is no frame count to find, and the report has to say so instead of
    // trusting the RIFF size.
    WriteBytes(dir + "noheader.ani", ANI(1, 0x0120, false));
    const std::string jpg = dir + "photo.jpg";
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "8x8", "xc:#336699", jpg}), 0);
    // Only the stem of a path: nothing is written there, and the cases add their own extensions.
    const std::string gone = dir + "gone";

    // bpp becomes the document's LoadedBPP; section is the exact text expected from Section.
    struct Case {
        const char* what;
        std::string path, ext;
        int16_t bpp;
        std::string section;
    };
    // The cases show where each figure comes from. A BMP's depth is read from the file: with the
    // file gone it is unknown although bpp is 8. An icon's or cursor's depth is the loaded one:
    // five.ani prints 4 while its header says 32. TGA and TIFF print the loaded depth with no file
    // on disk, and 0 drops that line.
    const Case cases[] = {
        {"BMP", dir + "eight.bmp", "BMP", 8, "\r\n\r\n(BMP)  BPP coded in original file:   8\r\n"},
        {"BMP shorter than its header", dir + "short.bmp", "BMP", 0, "\r\n\r\n(BMP)  BPP coded in original file:   0\r\n"},
        {"BMP gone", gone + ".bmp", "bmp", 8, "\r\n\r\n(BMP)  BPP coded in original file:  (Unknown)  \r\n"},
        {"single icon", dir + "one.ico", "ICO", 32, "\r\n\r\nBPP coded in orig file:   32\r\nMulti-image file:  No\r\n"},
        {"three icons", dir + "three.ico", "ICO", 8,
         "\r\n\r\nBPP of current frame coded in orig file:   8\r\n\r\nMulti-image file:  Yes\r\n"},
        {"single cursor", dir + "one.cur", "CUR", 32, "\r\n\r\nBPP coded in orig file:   32\r\nMulti-image file:  No\r\n"},
        {"icon gone", gone + ".ico", "ICO", 32, "\r\n\r\nMulti-icon file:  (Unknown) \r\n"},
        {"animated cursor of one frame", dir + "single.ani", "ANI", 32,
         "\r\n\r\nBPP coded in orig file:   32\r\nMulti-image file:  No\r\n"},
        {"animated cursor of five frames", dir + "five.ani", "ANI", 4,
         "\r\n\r\nBPP of current frame coded in orig file:   4\r\n\r\nMulti-image file:  Yes\r\n"},
        {"animated cursor without its header", dir + "noheader.ani", "ANI", 4, "\r\n\r\nMulti-icon file:  (Unknown) \r\n"},
        {"JPEG without EXIF", jpg, "JPG", 24, "\r\n\r\n(JPG/JPEG/JPE)   EXIF data in file:   No"},
        {"TGA", gone + ".tga", "TGA", 24, "\r\n\r\n(TGA)  BPP coded in original file:   24\r\n"},
        {"TGA of unknown depth", gone + ".tga", "TGA", 0, ""},
        {"TIFF", gone + ".tif", "TIF", 8, "\r\n\r\n(TIFF)  BPP coded in original file:   8\r\n(TIFF)  Multi-page TIFF:   No\r\n"},
        {"TIFF of unknown depth", gone + ".tiff", "TIFF", 0, "\r\n\r\nMulti-page TIFF:   No\r\n"},
        {"WMF", gone + ".wmf", "WMF", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmOrvikPaint* d = Titled(c.path, c.ext, c.bpp);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Section(Report(d)), c.section);
        d->Unload();
    }
    // The source file is only read: a missing one is not made.
    EXPECT_FALSE(fs::exists(gone + ".bmp"));
    EXPECT_FALSE(fs::exists(gone + ".ico"));
}

// x.gif is never written, so the section can come only from the values set on the document.
TEST_F(InquiryTest, GIFSectionFromTheLoadedValues) {
    struct Case {
        const char* what;
        std::string transparent, interlaced, animated;
        int32_t color;
        std::string section;
    };
    // The colour keeps red in the low byte: 0x00332211 gives 0x11, 0x22, 0x33, printed as RGB(17,
    // 34, 51). -1 stands for no transparent colour.
    const Case cases[] = {
        {"transparent colour", "Yes", "No", "Yes", 0x00332211,
         "\r\n\r\n(GIF Orig)  Transparent:   Yes    RGB(17, 34, 51)\r\n(GIF Orig)  Interlaced:   No\r\n"
         "(GIF Orig)  Voruzeve GIF file:   Yes\r\n"},
        {"no transparent colour", "No", "Yes", "No", -1,
         "\r\n\r\n(GIF Orig)  Transparent:   No\r\n(GIF Orig)  Interlaced:   Yes\r\n(GIF Orig)  Voruzeve GIF file:   No\r\n"},
        {"values not recorded (a large file)", "", "", "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmOrvikPaint* d = Titled(work.dir + "x.gif", "GIF", 8);
        ASSERT_NE(d, nullptr);
        d->LoadedGIFTransparent = c.transparent;
        d->LoadedGIFInterlaced = c.interlaced;
        d->LoadedGIFAnimated = c.animated;
        d->LoadedGIFTransparentColor = c.color;
        EXPECT_EQ(Section(Report(d)), c.section);
        d->Unload();
    }
}

TEST_F(InquiryTest, PNGSectionDescribesThisDocumentsFileAfterAnotherWasScanned) {
    const std::string dir = work.dir;
    const std::string alpha = dir + "alpha.png", keyed = dir + "keyed.png", plain = dir + "plain.png";
    // Written by ImageMagick: RGBA; a palette with one transparent entry; plain RGB.
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "4x4", "xc:rgba(255,0,0,0.5)", "PNG32:" + alpha}), 0);
    // PNG8 forces a palette. The blue pixel drawn at 0,0 is the one made transparent.
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "4x4", "xc:#112233", "-fill", "#0000FF", "-draw",
                                 "point 0,0", "-transparent", "#0000FF", "PNG8:" + keyed}),
              0);
    ASSERT_EQ(testutil::RunTool({"/usr/bin/convert", "-size", "4x4", "xc:#112233", "-fill", "#445566", "-draw",
                                 "point 0,0", "PNG24:" + plain}),
              0);
    // This scan only gathers expected values: which key colour and bit depth the tool wrote is
    // read back, not assumed.
    ASSERT_TRUE(basGDIProc::PrescanPNG(keyed));
    ASSERT_EQ(basGDIProc::PNGColorType, 3);
    // Copied now because every later scan overwrites the shared value.
    const int32_t key = basGDIProc::PNGTransparentColor;
    ASSERT_GE(key, 0);
    // Red is the low byte, so a pure blue key, 0xFF0000, reads RGB(0, 0, 255).
    const std::string keyText = "RGB(" + std::to_string(key & 0xFF) + ", " + std::to_string((key >> 8) & 0xFF) + ", " +
                                std::to_string((key >> 16) & 0xFF) + ")";
    struct Case {
        const char* what;
        std::string path, section;
    };
    // The texts are built here, while PNGBitDepth still belongs to the keyed file; inside the loop
    // it would describe the last file scanned.
    const Case cases[] = {
        {"alpha", alpha, "\r\n\r\n(PNG Orig)   Bit Depth:  8     Color Type:  6   \r\n(PNG Orig)   Transparency:  Yes     Alpha"},
        {"palette with a transparent colour", keyed,
         "\r\n\r\n(PNG Orig)   Bit Depth:  " + std::to_string(basGDIProc::PNGBitDepth) +
             "     Color Type:  3   \r\n(PNG Orig)   Transparency:  Yes      " + keyText},
        {"plain", plain, "\r\n\r\n(PNG Orig)   Bit Depth:  8     Color Type:  2   \r\n(PNG orig)   Transparency:  No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmOrvikPaint* d = Titled(c.path, "PNG", 24);
        ASSERT_NE(d, nullptr);
        // Another PNG was scanned since this one was opened.
        const std::string other = c.path == plain ? alpha : plain;
        ASSERT_TRUE(basGDIProc::PrescanPNG(other));
        const int32_t otherType = basGDIProc::PNGColorType;
        EXPECT_EQ(Section(Report(d)), c.section);
        // The shared values are left as the last scan set them.
        EXPECT_EQ(basGDIProc::PNGColorType, otherType);
        d->Unload();
    }
}

// ---- Colors Count, Palette, EXIF, screen report, full path ----

TEST_F(InquiryTest, ColorCountCountsTheCanvasColours) {
    frmOrvikPaint* d = NewBlank(20, 10);
    ASSERT_NE(d, nullptr);
    // Two pixels in colours unlike the blank's single one make three in all.
    gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 1, 1, 0x0000FF);
    gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 2, 1, 0x00FF00);
    d->mnuInquiryColorCount.DoClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "Color Count: 3    \r\n");
    EXPECT_EQ(shown[0].flags, forms::vbInformation);
    EXPECT_EQ(shown[0].title, "Orvik Vevud & Ivedazir AVU Zodere");
}

TEST_F(InquiryTest, PaletteShowsTheViewerOnlyForAPalettedImage) {
    // 20 x 20 is 400 pixels, so the loop further down can give each its own colour. i * 97 never
    // repeats and ends at 38703, well within 24 bits, and 400 is more than the 256 entries a
    // palette can hold.
    frmOrvikPaint* d = NewBlank(20, 20);
    ASSERT_NE(d, nullptr);
    // The viewer is handed the image of the document that opened it.
    const clsDIB* handed = nullptr;
    // Replaces the fixture's hook, so it has to record the name and unload the form itself. The
    // image pointer is read before Unload, and the cast yields null for any other form.
    forms::SetModalFormHook([&](forms::Form& f) {
        modal.push_back(f.Name);
        if (auto* p = dynamic_cast<frmOrvikPalette*>(&f)) handed = p->Image;
        f.Unload();
    });
    d->mnuInquiryPalette.DoClick();
    EXPECT_EQ(modal, std::vector<std::string>{"frmOrvikPalette"});
    // Comparing addresses shows that the viewer gets the document's own image and not a copy.
    EXPECT_EQ(handed, &d->Viewport.DIB);
    EXPECT_TRUE(shown.empty());
    // 400 colours: no palette.
    for (int i = 0; i < 400; ++i) gdi::SetPixel(d->Viewport.DIB.DIBhDC(), i % 20, i / 20, uint32_t(i * 97));
    // Removes the first viewer's entry, so an empty list proves that the second click opened
    // nothing.
    modal.clear();
    d->mnuInquiryPalette.DoClick();
    EXPECT_TRUE(modal.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "Not of 1/4/8 BPP,  current image has no palette.");
}

TEST_F(InquiryTest, EXIFInfoShowsThePhotoWindowForOneFile) {
    const std::string pic = Picture("photo.png");
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    d->DocRecord.FilePath = work.dir + "missing.jpg";
    d->mnuInquiryEXIF.DoClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, work.dir + "missing.jpg missing");
    EXPECT_EQ(shown[0].flags, forms::vbExclamation);

    shown.clear();
    // The blanks around the path must be trimmed both to find the file and in the request, where
    // spec is compared with the bare path.
    d->DocRecord.FilePath = "  " + pic + "  ";
    int16_t mode = -1;
    std::string spec;
    // Stands in for the photo window and must be registered before the click. It copies the
    // request's fields into locals, since the request is only lent for the call.
    basOrvikMain::RegisterNamedWindow<DigiPhotoRequest>("frmOrvikDigiPhoto", [&](DigiPhotoRequest& r) {
        mode = r.mode;
        spec = r.photo;
    });
    d->mnuInquiryEXIF.DoClick();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(mode, DigiPhotoOneFile);
    EXPECT_EQ(spec, pic);
}

TEST_F(InquiryTest, ScreenReportLaysOutTheWindowCanvasAndVisiblePart) {
    frmOrvikPaint* d = NewBlank(40, 30);
    ASSERT_NE(d, nullptr);
    d->mnuInquiryStartPosCurrentScreen.DoClick();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& r = shown[0].prompt;
    EXPECT_EQ(shown[0].flags, forms::vbInformation);
    // Splits the text at its line ends. The piece after the last one is kept even when empty, so
    // text ending in a line end yields a final empty entry.
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t n = r.find("\r\n", at);
        if (n == std::string::npos) {
            lines.push_back(r.substr(at));
            break;
        }
        lines.push_back(r.substr(at, n - at));
        at = n + 2;
    }
    // 25 line ends between the lines and four after them make 29, hence 30 pieces. This must be an
    // ASSERT, as the fixed indices below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 30u);  // 26 lines and four line ends after the last
    EXPECT_EQ(lines[0], "CURRENT SCREEN INFO");
    EXPECT_EQ(lines[3], "Document window size:  ");
    // The window's Width and Height are divided by 15 for the report, while the viewport figures
    // further down are used as they are.
    EXPECT_EQ(lines[5], "    Gross:   " + std::to_string(d->Width() / 15) + " x " + std::to_string(d->Height() / 15));
    EXPECT_EQ(lines[8], "Viewport size:  ");
    EXPECT_EQ(lines[12], "    Net of borders:   " + std::to_string(d->Viewport.ViewportScaleWidth()) + " x " +
                             std::to_string(d->Viewport.ViewportScaleHeight()));
    EXPECT_EQ(lines[17], "Picture size:   ");
    EXPECT_EQ(lines[19], "    w = 40   h = 30");
    // The 40 x 30 canvas fits the viewport whole, so the visible part equals the picture and
    // starts at 0, 0.
    EXPECT_EQ(lines[23], "    Size of unmagnified pixels displayed:   w = 40   h = 30     ");
    EXPECT_EQ(lines[25], "    Current display starts at:   [ 0,  0 ]  in memory         ");
    for (int i : {26, 27, 28, 29}) EXPECT_EQ(lines[size_t(i)], "");
}

TEST_F(InquiryTest, FullFileSpecificationCarriesTheShortTitle) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    // The trailing blanks must not reach the box. The file does not exist, and this report does
    // not mind.
    d->DocRecord.FilePath = "/pics/some picture.png   ";
    d->mnuInquiryFullFileSpec.DoClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "/pics/some picture.png");
    EXPECT_EQ(shown[0].title, "Orvik Paint");
    // Without an image no report comes.
    shown.clear();
    d->Viewport.DIB.ClearUp();
    // The items are clicked directly, without the parent menu first, so their silence does not
    // rest on its enabling step. Both lists are checked, as the palette item would open a form and
    // not a box.
    for (forms::Menu* m : {&d->mnuInquiryOriginal, &d->mnuInquiryColorCount, &d->mnuInquiryPalette, &d->mnuInquiryEXIF,
                           &d->mnuInquiryStartPosCurrentScreen, &d->mnuInquiryFullFileSpec})
        m->DoClick();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(modal.empty());
}

}  // namespace

}  // namespace test_document_inquiry
