// Save As JPEG, GIF, PNG, ICO and CUR from a document: the menu items with their Save and options
// dialogs answered as a user would, every file read back by an independent reader (ImageMagick
// for the JPEG quality, giflib, libpng, icotool, exiftool), the undo history restarted exactly
// after a successful write, and a failing write leaving the old file and the history as they were.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_settings.h"
#include "codecs/basICOaaa.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/safe_write.h"
#include "tests/codecs/png_fixture.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"

namespace test_document_save_web {

namespace {

using doc_test::HasBox;

// Packs red into the low byte and blue into the third, the COLORREF order that gdi::GetPixel
// returns, so file colours and canvas colours compare directly. Rgb(200, 20, 40) gives 0x002814C8.
// Arguments are not masked, so each has to be within 0..255.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Four flat quadrants: an optimal palette keeps every colour exactly.
uint32_t FewColours(int x, int y) {
    // On the 24x12 canvas the left quadrants are 8 pixels wide and the right ones 16, each 6 high.
    // The GIF options test clicks at (2, 9) and (20, 9), which fall in the red and the yellow
    // quadrant.
    if (x < 8) return y < 6 ? Rgb(255, 255, 255) : Rgb(200, 20, 40);
    return y < 6 ? Rgb(30, 60, 250) : Rgb(250, 220, 0);
}
// More than 256 colours.
uint32_t Gradient(int x, int y) { return Rgb((x * 13) & 0xFF, (y * 17) & 0xFF, (x * y * 3 + 5) & 0xFF); }

// A file that cannot be opened reads as an empty string, so comparing with non-empty old content
// also catches a deleted file.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
// Replaces existing content. The temporary stream closes at the end of the statement, so the bytes
// are written out before the next statement uses the file.
void WriteAll(const std::string& path, const std::string& s) { std::ofstream(path, std::ios::binary) << s; }
bool Exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// What giflib reads of a one-image GIF.
struct GifRead {
    // Stays false unless the file opened, decoded, held an image and had a colour table, so tests
    // assert it before looking at the other fields.
    bool ok = false;
    // A transparent index of -1 means none, which is also giflib's own value for a control block
    // without transparency.
    int w = 0, h = 0, mapSize = 0, transparent = -1;
    bool interlaced = false;
    std::vector<uint32_t> map;     // 0x00BBGGRR
    std::vector<uint32_t> pixels;  // colours, rows in picture order
};
// Decodes the whole file with giflib and resolves the first image's indices to colours, so that
// tests can compare pictures without depending on the order of the palette.
GifRead ReadGif(const std::string& path) {
    GifRead r;
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g) return r;
    if (DGifSlurp(g) == GIF_OK && g->ImageCount >= 1) {
        const SavedImage& im = g->SavedImages[0];
        // A local colour table takes precedence over the global one, as in the GIF format.
        const ColorMapObject* m = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
        r.w = im.ImageDesc.Width;
        r.h = im.ImageDesc.Height;
        r.interlaced = im.ImageDesc.Interlace;
        GraphicsControlBlock gcb{};
        // The call fails when the image has no graphics control extension, and transparent then
        // keeps its -1.
        if (DGifSavedExtensionToGCB(g, 0, &gcb) == GIF_OK) r.transparent = gcb.TransparentColor;
        if (m) {
            // This is the size of the table, a power of two in GIF, and not the number of colours
            // the picture uses.
            r.mapSize = m->ColorCount;
            for (int i = 0; i < m->ColorCount; ++i)
                r.map.push_back(Rgb(m->Colors[i].Red, m->Colors[i].Green, m->Colors[i].Blue));
            // DGifSlurp puts interlaced rows back in picture order.
            r.pixels.assign(size_t(r.w) * r.h, 0);
            for (size_t i = 0; i < r.pixels.size(); ++i) {
                const int idx = im.RasterBits[i];
                // An index past the end of the table becomes 0xFFFFFFFF. Rgb leaves the top byte
                // zero, so such a pixel can match no expected colour and the comparison fails.
                r.pixels[i] = idx < m->ColorCount ? r.map[idx] : 0xFFFFFFFF;
            }
            r.ok = true;
        }
    }
    // Also reached when decoding failed, because the handle is open by then and has to be
    // released.
    DGifCloseFile(g, &err);
    return r;
}

// A PNG's pixels as 0x00BBGGRR (palette looked up; 8-bit RGB and palette only).
std::vector<uint32_t> PngPixels(const pngfx::LibPng& p) {
    // Filled row by row from the top, the same order as CanvasPixels, so the two vectors can be
    // compared as a whole.
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < p.h; ++y)
        for (uint32_t x = 0; x < p.w; ++x) {
            const uint8_t* r = p.rows[y].data();
            if (p.colorType == PNG_COLOR_TYPE_PALETTE && p.depth == 8) {
                // With at(), an index beyond the palette throws and fails the test instead of
                // reading past the end.
                const png_color& e = p.plte.at(r[x]);
                out.push_back(Rgb(e.red, e.green, e.blue));
            } else if (p.colorType == PNG_COLOR_TYPE_RGB && p.depth == 8) {
                out.push_back(Rgb(r[3 * x], r[3 * x + 1], r[3 * x + 2]));
            } else {
                // Other colour types or depths give a value no canvas pixel has, so an unexpected
                // format shows up as a pixel mismatch.
                out.push_back(0xFFFFFFFF);
            }
        }
    return out;
}

// Runs an external reader and returns its output. EXPECT is used since gtest's ASSERT macros need
// a void function; after a failed run the caller still gets whatever was printed.
std::string Tool(const std::vector<std::string>& args) {
    std::string out;
    EXPECT_EQ(testutil::RunTool(args, &out), 0) << args[0];
    return out;
}

// Fixture that plays the user. Hooks answer the common dialogs, the modal forms and the message
// boxes, and another hook watches or fails file writes. A test queues its answers, clicks a menu
// item, then checks the file, the undo counters, the recent list and the recorded boxes.
class SaveWeb : public doc_test::DocumentTest {
protected:
    // One answer is used up per dialog, in order. An empty queue cancels as well, so an unexpected
    // extra dialog cannot write a file.
    std::deque<std::string> saveAnswers;           // the paths the Save dialogs answer, "" cancels
    std::vector<forms::DialogRequest> saveRequests;
    // When left empty, the modal hook returns without touching the form.
    std::function<void(forms::Form&)> drive;       // the options / icon dialog as the user works it
    std::set<std::string> failPaths;               // writes to these fail as on a full disk
    // The path is recorded before the hook decides on failure, so a write that was made to fail is
    // listed too. Intermediate work files appear here even after they have been deleted.
    std::vector<std::string> written;              // every file finished through the atomic writer
    frmOrvikPaint* doc = nullptr;
    int w = 24, h = 12;  // 288 pixels: room for more than 256 colours
    // ExpectUntouched compares the current first entry with this one.
    std::string recentBefore;  // the recent entry the open made

    void SetUp() override {
        DocumentTest::SetUp();
        // These settings are globals that outlive a test. Both libraries start as usable (-1) and
        // the EXIF option as off (0); tests set 0 to simulate a missing library.
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ZlibUsable = -1;
        basOrvikMDIPublic::JPGAddBackEXIF = 0;
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            saveRequests.push_back(r);
            forms::DialogAnswer a;
            // The front is examined before the pop below, so an explicit "" cancels this dialog
            // and still uses up its place in the queue.
            if (saveAnswers.empty() || saveAnswers.front().empty()) a.Cancel = true;
            else a.Paths = {saveAnswers.front()};
            if (!saveAnswers.empty()) saveAnswers.pop_front();
            return a;
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            if (drive) drive(f);
        });
        // Returning true makes the write fail. Paths match as exact strings, so failPaths needs
        // the same spelling the program passes on.
        imaging::SetWriteFailureForTests([this](const std::string& p) {
            written.push_back(p);
            return failPaths.count(p) != 0;
        });
        // The "Load the saved file?" offer is declined; every other box is answered Yes.
        answer = [](const std::string& p) {
            // The question is matched as a substring, so the rest of the box text may vary.
            return p.find("Load the saved file?") != std::string::npos ? forms::vbNo : forms::vbYes;
        };
    }
    void TearDown() override {
        // The hook captures this, so it has to be removed before the fixture is destroyed.
        imaging::SetWriteFailureForTests(nullptr);
        basOrvikMain::GDIplusAvailable = -1;
        basOrvikMain::ZlibUsable = -1;
        basOrvikMDIPublic::JPGAddBackEXIF = 0;
        // One PNG test enlarges this shared table, so it goes back to 1x1 for the tests that
        // follow.
        basICOaaa::AlphaValues.Resize(1, 1);
        DocumentTest::TearDown();
    }

    // A document opened from a PNG (name), then painted with `at`, with three undo steps.
    void OpenPainted(const std::string& name, const std::function<uint32_t(int, int)>& at) {
        // The file on disk is flat grey and the real picture is painted afterwards, so output
        // matching the canvas must come from the document's pixels and not from its source file.
        const std::string src = Picture(name, w, h, 0x808080);
        doc = Open(basOrvikMain::OpenModeCommandLine, src);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->Viewport.DIB.DIBWidth(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) gdi::SetPixelV(doc->Viewport.DIB.DIBhDC(), x, y, at(x, y));
        // Opening leaves one undo step and the two calls add two more, which gives the 3 asserted
        // below. A restarted history (1) can then be told from an untouched one (3).
        doc->prepareRedo();
        doc->prepareRedo();
        // The document is made dirty so that a successful save, which sets the flag to 0, leaves a
        // visible change.
        doc->MarkDirty(-1);
        ASSERT_EQ(doc->UndoTop, 3);
        recentBefore = Recent0();
    }
    // Two more steps after a save restarted the history.
    void Deepen() {
        while (doc->UndoTop < 3) doc->prepareRedo();
        // A save clears the dirty flag, so it is set again here along with the rebuilt steps. On a
        // document fresh from OpenPainted the loop above does nothing, so loops can call this on
        // their first pass too.
        doc->MarkDirty(-1);
        ASSERT_EQ(doc->UndoTop, 3);
    }
    // The mask drops the top byte, leaving values in the form Rgb produces.
    std::vector<uint32_t> CanvasPixels() {
        std::vector<uint32_t> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) v.push_back(gdi::GetPixel(doc->Viewport.DIB.DIBhDC(), x, y) & 0xFFFFFF);
        return v;
    }
    // Reads the first recent entry back from the settings file, or gives an empty string when the
    // history has no entries.
    std::string Recent0() {
        std::array<std::string, 8> list;
        if (basINI::ReadFileHistory(basINI::SectionFileHistory, list, basINI::SettingsFileSpec()) < 1) return {};
        return list[0];
    }
    // State after a successful save: one undo step, a clean document, the new path first in the
    // recent list, and the offer to load the file made. Clear boxes before a repeated save, or an
    // earlier offer would satisfy the last check.
    void ExpectRestarted(const std::string& path) {
        EXPECT_EQ(doc->UndoTop, 1);
        EXPECT_EQ(doc->UndoIndex, 1);
        EXPECT_EQ(Recent0(), path);
        EXPECT_EQ(doc->DocRecord.Dirty, 0);
        EXPECT_TRUE(HasBox(boxes, "Load the saved file?"));
    }
    // Depends on the three steps and dirty flag set by OpenPainted or Deepen. It also fails if
    // boxes still holds the load offer of an earlier successful save.
    void ExpectUntouched() {
        EXPECT_EQ(doc->UndoTop, 3);
        EXPECT_EQ(doc->UndoIndex, 3);
        EXPECT_EQ(doc->DocRecord.Dirty, -1);
        EXPECT_EQ(Recent0(), recentBefore);
        EXPECT_FALSE(HasBox(boxes, "Load the saved file?"));
    }
    bool Wrote(const std::string& path) const {
        for (const auto& p : written)
            if (p == path) return true;
        return false;
    }
    // No separator is inserted, so work.dir has to end with one.
    std::string Path(const std::string& name) const { return work.dir + name; }
};

// ---- JPEG ----

TEST_F(SaveWeb, JpegItemsWriteTheirQualityAndRestartUndo) {
    OpenPainted("photo.png", Gradient);
    // The five menu items stand for qualities 55, 65, 75, 85 and 95.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string out = Path("q" + std::to_string(i) + ".jpg");
        saveAnswers = {out};
        saveRequests.clear();
        boxes.clear();
        // The previous pass left one undo step; without rebuilding three, the restart check would
        // pass even if the save did nothing to the history.
        Deepen();
        doc->mnuFileSaveJPGSub[i].DoClick();
        ASSERT_EQ(saveRequests.size(), 1u);
        EXPECT_EQ(saveRequests[0].FileName, "photo.jpg");
        EXPECT_EQ(saveRequests[0].Filter, "(*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|");
        EXPECT_EQ(saveRequests[0].DefaultExt, "jpg");
        const std::string q = Tool({"identify", "-format", "%Q %w %h", out});
        // ImageMagick estimates the quality from the quantisation tables in the file. For i = 3
        // the expected text is "85 24 12".
        EXPECT_EQ(q, std::to_string(55 + 10 * i) + " 24 12");
        ExpectRestarted(out);
    }
}

TEST_F(SaveWeb, JpegWithoutImagingLibraryUsesOwnEncoder) {
    OpenPainted("own.png", Gradient);
    // Switched off after opening, so just the save runs without the library. Item 3 must still
    // give 55 + 30 = 85, the same quality as with it.
    basOrvikMain::GDIplusAvailable = 0;
    saveAnswers = {Path("own.jpg")};
    doc->mnuFileSaveJPGSub[3].DoClick();
    EXPECT_EQ(Tool({"identify", "-format", "%Q %w %h", Path("own.jpg")}), "85 24 12");
    ExpectRestarted(Path("own.jpg"));
}

// A failing write (a full disk, a read-only file) keeps the old file, the history and the undo.
struct FailCase {
    const char* what;
    // True makes the target itself unwritable through its mode; false leaves the mode alone and
    // fails the write through the hook.
    bool readOnly;
};
const FailCase kFailCases[] = {{"full disk", false}, {"read-only file", true}};

// Runs each test below once per failure case. Arrange prepares a target with known content, and
// ExpectFailed checks that the content and the document state survived.
class SaveWebFail : public SaveWeb, public ::testing::WithParamInterface<FailCase> {
protected:
    std::string old;
    // The old content has to be written before the mode changes to 0444. In the read-only case the
    // path is not added to failPaths, so the refusal has to come from the file's mode.
    void Arrange(const std::string& target) {
        old = "the user's old file";
        WriteAll(target, old);
        if (GetParam().readOnly)
            ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        else
            failPaths.insert(target);
    }
    // The message is matched as part of a box, and the last box is printed on a mismatch. The mode
    // is restored at the end so that a later pass can write the target again.
    void ExpectFailed(const std::string& target, const std::string& message) {
        EXPECT_EQ(ReadAll(target), old);
        EXPECT_TRUE(HasBox(boxes, message)) << (boxes.empty() ? "" : boxes.back());
        EXPECT_NE(Recent0(), target);
        ExpectUntouched();
        ::chmod(target.c_str(), 0644);
    }
};

TEST_P(SaveWebFail, Jpeg) {
    OpenPainted("fj.png", Gradient);
    const std::string target = Path("old.jpg");
    Arrange(target);
    saveAnswers = {target};
    doc->mnuFileSaveJPGSub[2].DoClick();
    ExpectFailed(target, "Failed to save file.");
}

TEST_P(SaveWebFail, PlainGif) {
    OpenPainted("fg.png", FewColours);
    const std::string target = Path("old.gif");
    Arrange(target);
    saveAnswers = {target};
    doc->mnuFileSaveGIFSub[2].DoClick();
    ExpectFailed(target, "Failed to save this file.");
    // The intermediate bitmap must be gone after a failed save too.
    EXPECT_FALSE(Exists(Path("xxGIF256.bmp")));
}

TEST_P(SaveWebFail, PlainPng) {
    // The two pictures take different routes, palette with a work bitmap and direct RGB, and both
    // have to survive a failure.
    for (auto at : {FewColours, Gradient}) {
        boxes.clear();
        // On the first pass no document is open yet; later the old one is closed before its
        // replacement opens.
        if (doc) doc->Unload();
        OpenPainted("fp.png", at);
        const std::string target = Path("old.png");
        Arrange(target);
        saveAnswers = {target};
        doc->mnuFileSavePNGSub[2].DoClick();
        ExpectFailed(target, "Failed to save to file.");
        EXPECT_FALSE(Exists(Path("tmpGDIsavePNG.bmp")));
    }
}

TEST_P(SaveWebFail, Icon) {
    OpenPainted("fi.png", FewColours);
    const std::string target = Path("old.ico");
    Arrange(target);
    // The second answer matters if the form stays open after a refusal: the next Proceed then
    // meets a cancelled dialog and cannot write.
    saveAnswers = {target, ""};  // a refused read-only file: the user then cancels
    drive = [](forms::Form& f) {
        // A reference cast throws if some other form appears, so the wrong dialog cannot go
        // unnoticed.
        auto& d = dynamic_cast<frmOrvikFileSaveICOorCUR&>(f);
        d.cmdProceed.DoClick();
        // The form may have closed itself after the first click, so Loaded is checked before each
        // further one. The final Cancel closes a form that is still open, so that the modal call
        // can end.
        if (d.Loaded()) d.cmdProceed.DoClick();
        if (d.Loaded()) d.cmdCancel.DoClick();
    };
    // An empty result means nothing was saved; on success the function returns the path written.
    EXPECT_EQ(doc->SaveAsIconOrCursor(0), "");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_TRUE(HasBox(boxes, GetParam().readOnly ? "File is read only." : "Failed to save icon file."));
    ExpectUntouched();
    ::chmod(target.c_str(), 0644);
}

// The generated suffix makes the names readable, for example Writes/SaveWebFail.Jpeg/FullDisk.
INSTANTIATE_TEST_SUITE_P(Writes, SaveWebFail, ::testing::ValuesIn(kFailCases),
                         [](const auto& i) { return i.param.readOnly ? "ReadOnly" : "FullDisk"; });

TEST_F(SaveWeb, CancelledSaveDialogsChangeNothing) {
    OpenPainted("c.png", FewColours);
    // The first JPEG item goes straight to the Save dialog. For GIF and PNG item 0 opens the
    // options form, so the plain item 2 is used.
    for (auto* items : {&doc->mnuFileSaveJPGSub, &doc->mnuFileSaveGIFSub, &doc->mnuFileSavePNGSub}) {
        saveAnswers = {""};
        (*items)[items == &doc->mnuFileSaveJPGSub ? 0 : 2].DoClick();
    }
    // One request per format: a cancelled dialog must not be asked again.
    EXPECT_EQ(saveRequests.size(), 3u);
    ExpectUntouched();
    EXPECT_TRUE(boxes.empty());
}

// A camera photo keeps its EXIF block through a JPEG save when the option is on.
TEST_F(SaveWeb, JpegAddsBackTheCameraPhotosExif) {
    const std::string photo = Path("cam.jpg");
    {
        imaging::Image img;
        img.width = w;
        img.height = h;
        // The same byte fills all four channels, giving a flat grey picture whose alpha is also
        // 0x60.
        img.bgra.assign(size_t(w) * h * 4, 0x60);
        ASSERT_TRUE(imaging::EncodeJPEG(photo, img, 90));
    }
    // The encoder's file gets its camera tags from exiftool; -overwrite_original keeps it from
    // leaving a backup copy in the work folder.
    Tool({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2005:07:14 09:30:02", "-Make=Orvik Test",
          photo});
    doc = Open(basOrvikMain::OpenModeCommandLine, photo);
    ASSERT_NE(doc, nullptr);
    const std::string other = Path("other.jpg");
    WriteAll(other, "an existing file");
    struct Case {
        int16_t option;
        std::string target;
        bool exif;
    };
    // The first case saves over the photo that supplies the EXIF, so the block must survive its
    // own source being replaced. The second replaces an unrelated file, and the third has the
    // option off and must carry no date.
    const Case cases[] = {{-1, photo, true}, {-1, other, true}, {0, Path("plain.jpg"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        basOrvikMDIPublic::JPGAddBackEXIF = c.option;
        saveAnswers = {c.target};
        written.clear();
        doc->mnuFileSaveJPGSub[4].DoClick();
        const std::string date = Tool({"exiftool", "-s3", "-DateTimeOriginal", c.target});
        // With -s3 exiftool prints the bare value and a newline, and nothing at all when the tag
        // is absent.
        EXPECT_EQ(date, c.exif ? "2005:07:14 09:30:02\n" : "");
        EXPECT_EQ(Tool({"identify", "-format", "%Q", c.target}), "95");
        // The intermediate JPEG is written just when EXIF is added back, and the next check
        // requires it to be removed in either case.
        EXPECT_EQ(Wrote(Path("tmpnoexif.jpg")), c.exif);
        EXPECT_FALSE(Exists(Path("tmpnoexif.jpg")));
    }
    // A PNG document has no camera EXIF: no EXIF step.
    basOrvikMDIPublic::JPGAddBackEXIF = -1;
    doc->Unload();
    OpenPainted("notcam.png", Gradient);
    saveAnswers = {Path("fromPng.jpg")};
    written.clear();
    doc->mnuFileSaveJPGSub[0].DoClick();
    // The option is on here, so the missing work file shows that the step was skipped because of
    // the document's origin.
    EXPECT_FALSE(Wrote(Path("tmpnoexif.jpg")));
    EXPECT_EQ(Tool({"exiftool", "-s3", "-DateTimeOriginal", Path("fromPng.jpg")}), "");
}

// ---- GIF ----

TEST_F(SaveWeb, PlainGifKeepsNoStaleColourAndIsPlain) {
    OpenPainted("still.png", FewColours);
    // Both encoding routes, with GDI+ and without, have to meet the same expectations.
    for (int16_t gdiplus : {int16_t(-1), int16_t(0)}) {
        SCOPED_TRACE(gdiplus);
        basOrvikMain::GDIplusAvailable = gdiplus;
        // A name per route, so the second pass cannot succeed by reading the first pass's file.
        const std::string out = Path(gdiplus ? "plain.gif" : "plain_own.gif");
        saveAnswers = {out};
        saveRequests.clear();
        written.clear();
        Deepen();
        doc->mnuFileSaveGIFSub[2].DoClick();
        ASSERT_EQ(saveRequests.size(), 1u);
        EXPECT_EQ(saveRequests[0].FileName, "still.gif");
        EXPECT_EQ(saveRequests[0].Filter, "(*.gif)|*.gif");
        const GifRead g = ReadGif(out);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.w, w);
        EXPECT_EQ(g.h, h);
        // The table has its full 256 entries although the picture uses four colours, which is why
        // the unused ones are examined below too.
        EXPECT_EQ(g.mapSize, 256);
        EXPECT_EQ(g.transparent, -1);
        EXPECT_FALSE(g.interlaced);
        // Four colours fit the palette exactly, so the comparison allows no tolerance.
        EXPECT_EQ(g.pixels, CanvasPixels());
        // Magenta may not appear in any entry, used or not; the painted picture does not contain
        // it.
        for (uint32_t c : g.map) EXPECT_NE(c, Rgb(255, 0, 255));
        // The write log and the disk together show that the work bitmap was created and then
        // deleted.
        EXPECT_TRUE(Wrote(Path("xxGIF256.bmp")));
        EXPECT_FALSE(Exists(Path("xxGIF256.bmp")));
        EXPECT_EQ(doc->UndoTop, 1);
        EXPECT_EQ(Recent0(), out);
    }
    // boxes is not cleared inside the loop, so this covers both passes.
    EXPECT_FALSE(HasBox(boxes, "Reminder:"));
}

struct GifOptionCase {
    bool transparent, interlaced, preserve;
};

TEST_F(SaveWeb, GifOptionsDialogChoicesReachTheFile) {
    OpenPainted("opts.png", FewColours);
    // Covers no option, transparency alone, interlacing with a preserved colour, and transparency
    // with interlacing.
    const GifOptionCase cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, false}};
    int n = 0;
    for (const GifOptionCase& c : cases) {
        SCOPED_TRACE(n);
        const std::string out = Path("opt" + std::to_string(n++) + ".gif");
        saveAnswers = {out};
        saveRequests.clear();
        Deepen();
        // The checks inside the hook run only if the form opens. This flag turns a dialog that
        // never appeared into a failure.
        bool shown = false;
        // Captures the loop's locals by reference, so drive has to be reset before the pass ends.
        drive = [&](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikFileSaveGIForPNG&>(f);
            shown = true;
            EXPECT_EQ(d.Caption(), "GIF file save options");
            EXPECT_EQ(d.InitialFileSpecValue(), "opts.gif");
            ASSERT_NE(d.Request, nullptr);
            EXPECT_EQ(d.Request->width, w);
            if (c.transparent) {
                d.ckbGIFsetTransparency.SetValue(forms::vbChecked);
                // The user right-clicks the red quadrant as the transparent colour.
                d.ucViewport1.NotifyClickData.Raise(forms::vbRightButton, 2, 9, int32_t(Rgb(200, 20, 40)));
            }
            if (c.interlaced) d.ckbGIFinterlaced.SetValue(forms::vbChecked);
            if (c.preserve) {
                d.ckbGIFpreserveColor.SetValue(forms::vbChecked);
                // Here the left button picks the colour to preserve; (20, 9) lies in the yellow
                // quadrant.
                d.ucViewport1.NotifyClickData.Raise(forms::vbLeftButton, 20, 9, int32_t(Rgb(250, 220, 0)));
            }
            d.cmdFileSave[0].DoClick();
        };
        doc->mnuFileSaveGIFSub[0].DoClick();
        drive = nullptr;
        ASSERT_TRUE(shown);
        const GifRead g = ReadGif(out);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.interlaced, c.interlaced);
        // Holds with transparency too, because ReadGif looks up the stored colour of the
        // transparent index like any other.
        EXPECT_EQ(g.pixels, CanvasPixels());
        if (c.transparent) {
            // Has to stop the test on -1, since the index is used to look up the map on the next
            // line.
            ASSERT_GE(g.transparent, 0);
            EXPECT_EQ(g.map.at(g.transparent), Rgb(200, 20, 40));
        } else {
            EXPECT_EQ(g.transparent, -1);
        }
        EXPECT_EQ(doc->UndoTop, 1);
        EXPECT_EQ(Recent0(), out);
    }
}

TEST_F(SaveWeb, AbortedOptionsDialogsLeaveUndoAsItWas) {
    OpenPainted("abort.png", FewColours);
    drive = [](forms::Form& f) {
        // Pointer casts give null for the other form type, so one hook can serve all four menu
        // items.
        if (auto* g = dynamic_cast<frmOrvikFileSaveGIForPNG*>(&f)) g->cmdFileSave[1].DoClick();
        if (auto* i = dynamic_cast<frmOrvikFileSaveICOorCUR*>(&f)) i->cmdCancel.DoClick();
    };
    doc->mnuFileSaveGIFSub[0].DoClick();
    doc->mnuFileSavePNGSub[0].DoClick();
    doc->mnuFileSaveAsOthersSub[0].DoClick();
    doc->mnuFileSaveAsOthersSub[1].DoClick();
    // The GIF and PNG forms ask for confirmation, answered Yes by the fixture. The icon and cursor
    // forms close without asking, hence two boxes and not four.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Abort without save?"), 2);
    ExpectUntouched();
    EXPECT_FALSE(HasBox(boxes, "Failed"));
}

TEST_F(SaveWeb, ImageFromAnimatedGifProposesTheXName) {
    OpenPainted("frames.png", FewColours);
    struct Case {
        const char* loaded;
        const char* animated;
        const char* proposed;
        bool reminder;
    };
    // The _x suffix and the reminder need both a .gif source and the animated flag. "anim.png"
    // with the flag set simply becomes "anim.gif".
    const Case cases[] = {{"anim.gif", "Yes", "anim_x.gif", true},
                          {"still.gif", "No", "still.gif", false},
                          {"anim.png", "Yes", "anim.gif", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        // Only the recorded origin changes; the canvas, undo steps and recent list stay as they
        // were, so one document serves the three cases.
        doc->DocRecord.FilePath = Path(c.loaded);
        doc->LoadedGIFAnimated = c.animated;
        boxes.clear();
        saveRequests.clear();
        // The Save dialog is cancelled, so the proposal can be checked without a write, and
        // ExpectUntouched can still hold after the loop.
        saveAnswers = {""};
        doc->mnuFileSaveGIFSub[2].DoClick();
        ASSERT_EQ(saveRequests.size(), 1u);
        EXPECT_EQ(saveRequests[0].FileName, c.proposed);
        EXPECT_EQ(HasBox(boxes, "Reminder:  Current image is from an animated GIF file."), c.reminder);
        // The options dialog gets the same name and the animated-origin flag.
        bool shown = false;
        drive = [&](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikFileSaveGIForPNG&>(f);
            shown = true;
            EXPECT_EQ(d.InitialFileSpecValue(), c.proposed);
            EXPECT_EQ(d.FromAnimatedGIFValue(), c.reminder);
            // Closes the form directly, without going through its Save or abort buttons.
            forms::Unload(d);
        };
        doc->mnuFileSaveGIFSub[0].DoClick();
        drive = nullptr;
        EXPECT_TRUE(shown);
    }
    ExpectUntouched();
}

// ---- PNG ----

TEST_F(SaveWeb, PlainPngByColourCount) {
    struct Case {
        const char* name;
        uint32_t (*at)(int, int);
        int colorType;
        bool workFile;
    };
    // Four colours fit a palette and go through the work bitmap; the gradient exceeds 256 colours
    // and is written as RGB without one.
    const Case cases[] = {{"few", FewColours, PNG_COLOR_TYPE_PALETTE, true}, {"many", Gradient, PNG_COLOR_TYPE_RGB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (doc) doc->Unload();
        boxes.clear();
        OpenPainted(std::string(c.name) + "_src.png", c.at);
        const std::string out = Path(std::string(c.name) + ".png");
        saveAnswers = {out};
        saveRequests.clear();
        written.clear();
        doc->mnuFileSavePNGSub[2].DoClick();
        ASSERT_EQ(saveRequests.size(), 1u);
        EXPECT_EQ(saveRequests[0].FileName, std::string(c.name) + "_src.png");
        EXPECT_EQ(saveRequests[0].Filter, "(png/apng)|*.png;*.apng|");
        const pngfx::LibPng p = pngfx::ReadWithLibpng(out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.colorType, c.colorType);
        EXPECT_EQ(p.depth, 8);
        EXPECT_EQ(int(p.w), w);
        EXPECT_EQ(PngPixels(p), CanvasPixels());
        // Checked through the write log, because the work file is deleted in both cases and the
        // disk alone could not tell the routes apart.
        EXPECT_EQ(Wrote(Path("tmpGDIsavePNG.bmp")), c.workFile);
        EXPECT_FALSE(Exists(Path("tmpGDIsavePNG.bmp")));
        ExpectRestarted(out);
    }
}

TEST_F(SaveWeb, PngOptionsDialogPresetAndFile) {
    struct Case {
        const char* name;
        uint32_t (*at)(int, int);
        int listIndex, colorType;
    };
    // The preset must follow the picture's colour count: entry 2 for the four-colour picture,
    // entry 1 for the gradient.
    const Case cases[] = {{"few", FewColours, 2, PNG_COLOR_TYPE_PALETTE}, {"many", Gradient, 1, PNG_COLOR_TYPE_RGB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (doc) doc->Unload();
        boxes.clear();
        OpenPainted(std::string(c.name) + "_o.png", c.at);
        // Puts a stale 24x12 alpha table in place before the dialog opens.
        basICOaaa::AlphaValues.Resize(w, h);  // left by another window
        const std::string out = Path(std::string(c.name) + "_opt.png");
        saveAnswers = {out};
        bool shown = false;
        drive = [&](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikFileSaveGIForPNG&>(f);
            shown = true;
            EXPECT_EQ(d.Caption(), "PNG file save options");
            EXPECT_EQ(d.cboPNGSaveAsBPP.ListIndex(), c.listIndex);
            EXPECT_EQ(d.InitialFileSpecValue(), std::string(c.name) + "_o.png");
            // The stale table must already be back to width 1 when the form is shown, or leftover
            // alpha could reach this picture.
            EXPECT_EQ(basICOaaa::AlphaValues.width, 1);
            d.cmdFileSave[0].DoClick();
        };
        doc->mnuFileSavePNGSub[0].DoClick();
        drive = nullptr;
        ASSERT_TRUE(shown);
        const pngfx::LibPng p = pngfx::ReadWithLibpng(out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.colorType, c.colorType);
        EXPECT_EQ(PngPixels(p), CanvasPixels());
        ExpectRestarted(out);
    }
}

TEST_F(SaveWeb, PngOptionsWriteFailureKeepsOldFileAndUndo) {
    OpenPainted("pf.png", Gradient);
    const std::string target = Path("pfold.png");
    WriteAll(target, "old png");
    // Only the final target fails. The form is still driven normally, so the failure occurs in the
    // save itself.
    failPaths.insert(target);
    saveAnswers = {target};
    drive = [](forms::Form& f) { dynamic_cast<frmOrvikFileSaveGIForPNG&>(f).cmdFileSave[0].DoClick(); };
    doc->mnuFileSavePNGSub[0].DoClick();
    EXPECT_EQ(ReadAll(target), "old png");
    EXPECT_TRUE(HasBox(boxes, "Failed to save to file."));
    EXPECT_NE(Recent0(), target);
    ExpectUntouched();
}

TEST_F(SaveWeb, MissingLibrariesRefuseBeforeAnythingChanges) {
    OpenPainted("lib.png", FewColours);
    struct Case {
        int16_t gdiplus, zlib;
        int item;
        const char* message;
    };
    // Item 2, the plain save, needs GDI+, while item 0, the options form, is refused without zlib.
    // With both missing, item 0 must name the two together.
    const Case cases[] = {{0, -1, 2, "GDIplus.dll not found.  Please select to save with Options Panel."},
                          {-1, 0, 0, "zLIB.dll missing in Orvik Paint program folder or incorrect version."},
                          {0, 0, 0, "(1) zLIB.dll missing in program folder or incorrect version and (2) GDIplus.dll"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        basOrvikMain::GDIplusAvailable = c.gdiplus;
        basOrvikMain::ZlibUsable = c.zlib;
        boxes.clear();
        saveRequests.clear();
        doc->mnuFileSavePNGSub[c.item].DoClick();
        EXPECT_TRUE(HasBox(boxes, c.message));
        // The refusal has to come before the user is asked for a file name.
        EXPECT_TRUE(saveRequests.empty());
    }
    ExpectUntouched();
}

// ---- ICO and CUR ----

TEST_F(SaveWeb, IconAndCursorReadBackByIcotool) {
    OpenPainted("tools.png", FewColours);
    struct Case {
        int kind;
        const char* file;
        const char* proposed;
        const char* expect;
    };
    // The 24x12 picture is expected as a 32x32 image, so the size in the listing differs from the
    // canvas.
    const Case cases[] = {{0, "tools.ico", "tools.ico", "--icon --index=1 --width=32 --height=32"},
                          {1, "tools.cur", "tools.cur", "--cursor --index=1 --width=32 --height=32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The icon save restarts the history, so the cursor pass needs its three steps rebuilt.
        Deepen();
        boxes.clear();
        const std::string out = Path(c.file);
        saveAnswers = {out};
        saveRequests.clear();
        drive = [&](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikFileSaveICOorCUR&>(f);
            EXPECT_EQ(d.DIBtemp.DIBWidth(), w);
            // A hot spot applies to cursors alone. List positions equal coordinates here: entries
            // 5 and 7 must be read back as x = 5 and y = 7.
            if (c.kind == 1) {
                d.cboCursorHotSpot[0].SetListIndex(5);
                d.cboCursorHotSpot[1].SetListIndex(7);
            }
            d.cmdProceed.DoClick();
        };
        EXPECT_EQ(doc->SaveAsIconOrCursor(c.kind), out);
        drive = nullptr;
        ASSERT_FALSE(saveRequests.empty());
        EXPECT_EQ(saveRequests[0].FileName, c.proposed);
        const std::string list = Tool({"icotool", "-l", out});
        // icotool prints further fields after these, so the listing is searched for the fragment
        // and not compared whole.
        EXPECT_NE(list.find(c.expect), std::string::npos) << list;
        EXPECT_NE(list.find("--bit-depth="), std::string::npos) << list;
        if (c.kind == 1) {
            EXPECT_NE(list.find("--hotspot-x=5 --hotspot-y=7"), std::string::npos) << list;
        }
        // ExpectRestarted is not used here, as it requires the saved path to head the recent list.
        EXPECT_EQ(doc->UndoTop, 1);
        EXPECT_EQ(doc->DocRecord.Dirty, 0);
        EXPECT_TRUE(HasBox(boxes, "Load the saved file?"));
        EXPECT_NE(Recent0(), out);  // an icon or cursor save adds no recent entry
    }
}

TEST_F(SaveWeb, MultiIconOriginProposesTheXName) {
    OpenPainted("multi.png", FewColours);
    doc->DocRecord.FromMultiIcon = -1;
    struct Case {
        const char* ext;
        int kind;
        const char* proposed;
        bool reminder;
    };
    // The _x suffix appears only when an icon is saved as an icon, where the plain name would
    // equal the source's. A cursor, or a PNG origin, already gets a different extension, but the
    // reminder is shown in each case.
    const Case cases[] = {{"ICO", 0, "multi_x.ico", true}, {"ICO", 1, "multi.cur", true}, {"PNG", 0, "multi.ico", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        doc->DocRecord.FileExt = c.ext;
        saveRequests.clear();
        boxes.clear();
        saveAnswers = {""};
        drive = [](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikFileSaveICOorCUR&>(f);
            d.cmdProceed.DoClick();  // the reminder, then a cancelled Save dialog
            // After the cancelled Save dialog the form may still be open; cancelling it lets the
            // call return its empty result.
            if (d.Loaded()) d.cmdCancel.DoClick();
        };
        EXPECT_EQ(doc->SaveAsIconOrCursor(c.kind), "");
        // Exactly one request shows that the closing Cancel did not open a second Save dialog.
        ASSERT_EQ(saveRequests.size(), 1u);
        EXPECT_EQ(saveRequests[0].FileName, c.proposed);
        EXPECT_EQ(HasBox(boxes, "Reminder:  Current image is from a multi-"), c.reminder);
    }
    ExpectUntouched();
}
}  // namespace

}  // namespace test_document_save_web
