// The document's life: every open mode this step carries out, activation across documents,
// closing with its question and the main window's reset, the progress relays, the undo ring
// and the loader's refusals.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "filters/clsDIBFilter.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/run_tool.h"
#include "tests/test_util/start_folder.h"

namespace test_document_life {

namespace {

using doc_test::DocumentTest;
using doc_test::FrameCalls;
using doc_test::HasBox;
namespace fs = std::filesystem;

// Stands in for the system clipboard, so the paste tests decide what it holds: nothing while has
// is false, otherwise a w by h picture filled with one colour. Writing to it is refused.
class FakeClipboard : public imaging::ClipboardService {
public:
    bool has = false;
    int w = 0, h = 0;
    uint32_t rgb = 0;  // 0xRRGGBB
    bool OpenedElsewhere() override { return false; }
    bool HasImage() override { return has; }
    // Returns false and leaves out untouched when the clipboard is empty or the bitmap cannot be
    // made, so a test must set w and h together with has.
    bool GetImage(imaging::Picture& out) override {
        if (!has) return false;
        void* bits = nullptr;
        gdi::HBITMAP bmp = gdi::CreateSection32(w, h, &bits);
        if (!bmp) return false;
        auto* p = static_cast<uint32_t*>(bits);
        // Pixels are 32 bits wide, so rows need no padding and the picture can be filled as one
        // flat array. Widening w first keeps the product from overflowing int.
        for (int64_t i = 0; i < int64_t(w) * h; ++i) p[i] = rgb;
        out = imaging::Picture::FromBitmap(bmp);
        return true;
    }
    bool SetImage(const uint8_t*, int, int) override { return false; }
};

// The shared fixture for these tests: it installs the fake clipboard and adds helpers that look at
// pixels, document slots and undo files. DocumentTest supplies the rest.
struct LifeTest : DocumentTest {
    FakeClipboard clip;
    imaging::ClipboardService* saved = nullptr;
    void SetUp() override {
        DocumentTest::SetUp();
        saved = imaging::Clipboard();
        imaging::SetClipboard(&clip);
        // Gives panel 1 a known text. The closing test expects it still to read MDI after the
        // other panels have been emptied.
        frame->SetStatusText(1, "MDI");
    }
    // The base is torn down while the fake is still installed, then the earlier service is put
    // back. The global pointer must not outlive clip, which dies with the fixture.
    void TearDown() override {
        DocumentTest::TearDown();
        imaging::SetClipboard(saved);
    }
    // Reads in GDI colour order, 0x00BBGGRR, with y counted from the top. A picture written as
    // 0x336699 therefore reads back as 0x996633.
    static uint32_t At(frmOrvikPaint* d, int x, int y) { return gdi::GetPixel(d->Viewport.DIB.DIBhDC(), x, y); }
    static bool Exists(const std::string& p) { return fs::exists(p); }
    // The flags are 16-bit truth values: -1 for true, 0 for false. A slot that was never created
    // makes at() throw, which fails the test instead of reading stray memory.
    static int16_t Deleted(int slot) { return basOrvikMDIPublic::DocumentStates.at(slot).Deleted; }
    static int16_t SlotDirty(int slot) { return basOrvikMDIPublic::DocumentStates.at(slot).Dirty; }
    // Builds the name of undo file n from the document's own prefix and extension, with n padded
    // to three digits: 2 gives prefix + "002" + extension.
    std::string Snapshot(frmOrvikPaint* d, int n) {
        char num[8];
        std::snprintf(num, sizeof num, "%03d", n);
        return d->UndoPathPrefix + num + d->UndoFileExt;
    }
    // Writes a fixture with ImageMagick, the independent writer: "xc:#336699" at w x h.
    std::string Convert(const std::string& name, int w, int h, const std::string& colour) {
        const std::string path = work.dir + name;
        const int rc = testutil::RunTool(
            {"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "xc:" + colour, path});
        EXPECT_EQ(rc, 0) << "convert " << name;
        return path;
    }
    void Write(const std::string& path, const testutil::Bytes& b) { testutil::WriteFile(path, b); }
};

// ---- Open modes ----

struct LoadCase {
    int32_t mode;
    const char* file;  // fixture name written by the test
    const char* name;  // caption and record path afterwards; "" = the path shortened
    int16_t dirty;
    // True when the file that was loaded is expected to be deleted once the picture is in memory.
    bool workFileGoes;
};

// The modes fall into two groups. Files the user picked keep their path, start unchanged and stay
// on disk; work files get an Untitled name, start as changed because no saved copy remains, and
// are removed after loading.
TEST_F(LifeTest, EveryLoadingModeOpensTheFileWithItsNameDirtyAndWorkFile) {
    using namespace basOrvikMain;
    const LoadCase cases[] = {
        {OpenModeCommandLine, "cmd.png", "", 0, false},
        {OpenModeOpenDialog, "open.png", "", 0, false},
        {OpenModeFileBrowser, "browse.png", "", 0, false},
        {OpenModeDigiPhoto, "photo.png", "", 0, false},
        {OpenModeDesktopCapture, "cap.png", "Untitled_DesktopRegion", -1, true},
        {OpenModeGIFFrame, "frame.png", "Untitled_GIFFrame", -1, true},
        {OpenModeFromANI, "ani.png", "Untitled_FromANI", -1, true},
        {OpenModeFromAVI, "avi.png", "Untitled_FromAVI", -1, true},
        {OpenModeImageDiff, "diff.png", "Untitled_ImageDiff", -1, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Picture(c.file, 30, 20, 0x336699);
        frmOrvikPaint* d = Open(c.mode, path);
        ASSERT_NE(d, nullptr);
        const std::string name = *c.name ? c.name : basOrvikMain::ShortenPath(path, 80);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 30);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 20);
        EXPECT_EQ(At(d, 5, 5), 0x996633u);
        EXPECT_EQ(d->Caption(), name);
        // Caption and record differ for real files: the caption is cut down to 80 characters for
        // display, while the record keeps the whole path that later saves rely on.
        EXPECT_EQ(d->DocRecord.FilePath, *c.name ? name : path);
        EXPECT_EQ(Panel(0), name);
        EXPECT_EQ(Panel(4), "30 x 20");
        EXPECT_EQ(d->DocRecord.FileExt, "PNG");
        EXPECT_EQ(d->DocRecord.Dirty, c.dirty);
        // Tag holds the document's slot number as text. The changed flag lives both in the
        // document's record and in the shared slot table, and the two must agree.
        EXPECT_EQ(SlotDirty(std::stoi(d->Tag)), c.dirty);
        EXPECT_EQ(Exists(path), !c.workFileGoes);
        // Loading writes the picture as snapshot 001, the base that undo returns to, so a fresh
        // document stands at index 1 with no second file.
        EXPECT_EQ(d->UndoIndex, 1);
        EXPECT_EQ(d->UndoTop, 1);
        EXPECT_TRUE(Exists(Snapshot(d, 1)));
        EXPECT_FALSE(Exists(Snapshot(d, 2)));
        EXPECT_TRUE(d->Viewport.FormIsActive());
        // The opening request is used up by the load. Left in place, it could be carried out again
        // later.
        EXPECT_EQ(d->Opening.mode, 0);
        EXPECT_EQ(d->Opening.file, "");
        EXPECT_TRUE(boxes.empty());
    }
}

// A picture opened any way, not only through the Open dialog, is where the next file dialog
// starts: Save As proposes its name there, and the name as proposed is saved beside it. A work
// file of the session (a capture, a comparison) moves nothing, nor does a load that fails.
TEST_F(LifeTest, APictureOpenedAnyWayIsWhereTheNextFileDialogStarts) {
    using namespace basOrvikMain;
    const std::string home = work.dir + "home";
    fs::create_directories(home);
    // Starts the pickers in a folder none of the pictures is in, so a load that fails to move the
    // start folder shows up, as does a save that lands in home.
    testutil::StartPickersIn(keep, home);
    struct Dialog {
        std::string name, folder;  // the name proposed, the folder the dialog starts in
        bool operator==(const Dialog&) const = default;
    };
    std::vector<Dialog> dialogs;
    // The hook answers with the bare name it was offered, without a folder. The save must then
    // resolve that name against the start folder, which is what the checks on plain.bmp prove.
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        dialogs.push_back({r.FileName, forms::StartFolder()});
        forms::DialogAnswer a;
        a.Paths = {r.FileName};  // Return on the name as proposed
        return a;
    });
    struct Way {
        const char* what;
        int32_t mode;  // 0: into the open document, as a hand-over, a drop or a recent file loads
    };
    const Way ways[] = {
        {"the command line", OpenModeCommandLine},
        {"the file browser", OpenModeFileBrowser},
        {"a photo handed back", OpenModeDigiPhoto},
        {"into the open document", 0},
    };
    frmOrvikPaint* d = nullptr;
    std::string folder;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // The pointer difference is the row number, giving pics0 to pics3. A separate folder for
        // each row keeps the previous row's start folder from passing as this one's.
        const std::string sub = "pics" + std::to_string(&w - ways);
        folder = work.dir + sub;
        fs::create_directories(folder);
        const std::string path = Picture(sub + "/plain.png");
        // The row with mode 0 loads into the window left by the row before it, so it cannot come
        // first: d would still be null.
        if (w.mode)
            d = Open(w.mode, path);
        else
            ASSERT_TRUE(d->LoadOpenFile(path, 2));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(forms::StartFolder(), folder);
        d->mnuFileSaveBMPSub_Click(0);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back(), (Dialog{"plain.bmp", folder}));
        EXPECT_TRUE(Exists(folder + "/plain.bmp"));
        EXPECT_FALSE(Exists(home + "/plain.bmp"));
    }
    for (int32_t mode : {OpenModeDesktopCapture, OpenModeImageDiff}) {
        SCOPED_TRACE(mode);
        // The work file is outside the last picture's folder, so the start folder would visibly
        // change if these modes moved it.
        ASSERT_NE(Open(mode, Picture("work.png")), nullptr);  // in the session's temporary folder
        EXPECT_EQ(forms::StartFolder(), folder);
    }
    const std::string elsewhere = work.dir + "elsewhere";
    fs::create_directories(elsewhere);
    // 0x42 is the letter B, so the file begins with BB where a bitmap needs BM, and the load fails
    // after the path itself was found.
    Write(elsewhere + "/bad.bmp", testutil::Bytes(100, 0x42));
    EXPECT_FALSE(d->LoadOpenFile(elsewhere + "/bad.bmp", 2));
    EXPECT_EQ(forms::StartFolder(), folder);
}

TEST_F(LifeTest, FormatsFromAnIndependentWriterLoadWithTheirDepthAndExtension) {
    struct FormatCase {
        const char* name;
        const char* ext;
        int16_t bpp;
    };
    const FormatCase cases[] = {{"a.bmp", "BMP", 1}, {"b.gif", "GIF", 8}, {"c.jpg", "JPG", 24}, {"d.jpeg", "JPEG", 24}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Black on white: two colours, so a BMP records one bit.
        const std::string path = work.dir + c.name;
        // The BMP3: prefix makes ImageMagick write the version 3 bitmap header whatever it would
        // choose by itself.
        const std::string target = std::string(c.ext) == "BMP" ? "BMP3:" + path : path;
        // The rectangle fills columns 0 to 7 of 16, so the left half is black and the right half
        // white; the pixels tested at x = 2 and x = 12 lie well away from the edge.
        ASSERT_EQ(testutil::RunTool({"convert", "-size", "16x10", "xc:white", "-fill", "black", "-draw",
                                     "rectangle 0,0 7,9", target}),
                  0);
        frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, path);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 16);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 10);
        // The bounds are loose because JPEG is lossy: black and white may come back slightly off.
        EXPECT_LT(At(d, 2, 2) & 0xFFFFFF, 0x202020u);
        EXPECT_GT(At(d, 12, 2) & 0xFF, 0xE0u);
        // The extension is the file's own in capitals, not a name for the format: d.jpeg gives
        // JPEG while c.jpg gives JPG.
        EXPECT_EQ(d->DocRecord.FileExt, c.ext);
        EXPECT_EQ(d->DocRecord.OrigBPP, c.bpp);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(LifeTest, NewBlankIsWhiteDirtyAndUntitled) {
    frmOrvikPaint* d = NewBlank(40, 30);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 40);
    // The last pixel of a 40 x 30 image, so the white fill must have reached the far corner.
    EXPECT_EQ(At(d, 39, 29), 0xFFFFFFu);
    EXPECT_EQ(d->DocRecord.FilePath, "Untitled_" + d->Tag);
    EXPECT_EQ(d->DocRecord.FileExt, "bmp");
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_EQ(Panel(4), "40 x 30");
}

// The fake clipboard starts empty, so nothing is set up here. Pasting then falls back to a blank
// picture instead of failing or showing a box.
TEST_F(LifeTest, ClipboardWithoutAPictureGivesA320By200WhiteImage) {
    frmOrvikPaint* d = Open(basOrvikMain::OpenModePasteClipboard);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 320);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 200);
    EXPECT_EQ(At(d, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(d->DocRecord.FilePath, "Untitled_" + d->Tag);
    EXPECT_EQ(d->DocRecord.Dirty, -1);
}

TEST_F(LifeTest, ClipboardPictureBecomesTheImage) {
    clip.has = true, clip.w = 21, clip.h = 13, clip.rgb = 0x102030;
    frmOrvikPaint* d = Open(basOrvikMain::OpenModePasteClipboard);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 21);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 13);
    // The last pixel of the 21 x 13 picture. The fake's 0x102030 comes back with red and blue
    // exchanged.
    EXPECT_EQ(At(d, 20, 12), 0x302010u);
    EXPECT_EQ(d->DocRecord.FilePath, "Untitled_" + d->Tag);
    // A paste records the extension with its dot, whereas a new blank image records bmp without
    // one. Code that compares FileExt meets both forms.
    EXPECT_EQ(d->DocRecord.FileExt, ".bmp");
    EXPECT_EQ(d->DocRecord.Dirty, -1);
    EXPECT_EQ(d->UndoIndex, 1);
    EXPECT_TRUE(Exists(Snapshot(d, 1)));
    EXPECT_TRUE(boxes.empty());
}

// Refusing a paste differs from failing to load a file: the window stays open without an image and
// its slot stays in use.
TEST_F(LifeTest, ClipboardRefusalsLeaveAnEmptyWindowOpen) {
    struct Refusal {
        int w, h;
        bool fitIn;
        const char* box;
    };
    // Pictures over the limits cannot be made by a clipboard stand-in (the drawing layer refuses
    // them), so the fit-in question stands for the refusals here.
    const Refusal cases[] = {
        {10, 10, true, "Cannot paste in Fit-In screen.  Change to actual-size screen?"},
    };
    // Every box raised from here on is answered No, so the switch to actual size is declined and
    // the paste is given up.
    answer = [](const std::string&) { return forms::vbNo; };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        clip.has = true, clip.w = c.w, clip.h = c.h;
        frame->fitInChecked = c.fitIn;
        frmOrvikPaint* d = Open(basOrvikMain::OpenModePasteClipboard);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Viewport.DIB.DIBhDIB());
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 tests only whether the box begins with this text; more may follow
        // it.
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_EQ(Deleted(std::stoi(d->Tag)), 0);
    }
}

// A failed open returns no window and marks its slot deleted. The next document takes the lowest
// free slot, here 0, which is why its Tag is "0" and not "1".
TEST_F(LifeTest, MissingPathSaysFileNotFoundAndTheSlotIsReused) {
    const std::string missing = work.dir + "nothere.png";
    EXPECT_EQ(Open(basOrvikMain::OpenModeOpenDialog, missing), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], missing + "\r\nFile not found");
    EXPECT_EQ(Deleted(0), -1);
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Tag, "0");
}

// Neither mode reports a bad file. They differ in who owns it: the capture's work file is removed
// even though loading failed, while a file named on the command line is left alone.
TEST_F(LifeTest, QuietModesFailWithoutAMessageAndDeleteTheWorkFile) {
    struct Quiet {
        int32_t mode;
        bool workFileGoes;
    };
    const Quiet cases[] = {{basOrvikMain::OpenModeDesktopCapture, true}, {basOrvikMain::OpenModeCommandLine, false}};
    for (const Quiet& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string bad = work.dir + "capture.bmp";
        // Written anew in each round, because the first round expects the file to be deleted.
        Write(bad, testutil::Bytes(100, 0x42));
        EXPECT_EQ(Open(c.mode, bad), nullptr);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Exists(bad), !c.workFileGoes);
        EXPECT_EQ(Deleted(0), -1);
        EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 0);
    }
}

// Neither number leads to a load. The window must still become active and have its opening request
// cleared, just without an image behind it.
TEST_F(LifeTest, ModesWithoutAnActionLeaveAnEmptyActiveWindow) {
    for (int32_t mode : {0, 9}) {
        frmOrvikPaint* d = Open(mode);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Viewport.DIB.DIBhDIB());
        EXPECT_TRUE(d->Viewport.FormIsActive());
        EXPECT_EQ(d->Opening.mode, 0);
    }
}

// ---- The loader's refusals ----

testutil::Bytes BmpHeader(int32_t w, int32_t h) {
    // A 14-byte file header and a 40-byte info header for a 24-bit image, followed by 64 zero
    // bytes whatever size is claimed. For 100000 x 100000 the file is still only 118 bytes, so the
    // refusal has to come from the header.
    testutil::Bytes b{'B', 'M'};
    testutil::Put32(b, 54 + 64);
    testutil::Put32(b, 0);
    testutil::Put32(b, 54);
    testutil::Put32(b, 40);
    testutil::Put32(b, uint32_t(w));
    testutil::Put32(b, uint32_t(h));
    testutil::Put16(b, 1);
    testutil::Put16(b, 24);
    // Six zero fields complete the 40-byte info header: compression, image size, both resolutions
    // and the two colour counts.
    for (int i = 0; i < 6; ++i) testutil::Put32(b, 0);
    b.resize(b.size() + 64, 0);
    return b;
}

testutil::Bytes PngHeader(uint32_t w, uint32_t h) {
    // The PNG signature, then the start of an IHDR chunk with its length of 13.
    testutil::Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the highest byte first, hence the shifts from 24 down to 0.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    // Depth 8, colour type 2 (true colour), three zero method bytes, then four zero bytes in place
    // of the checksum. The test expects the message about size, so the dimensions must be judged
    // before a checksum complaint can arise.
    for (uint8_t v : {8, 2, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
    b.resize(b.size() + 64, 0);
    return b;
}

TEST_F(LifeTest, HostileSizesAreRefusedBeforeAnythingIsAllocated) {
    struct Hostile {
        const char* name;
        testutil::Bytes bytes;
        const char* box;
    };
    // The rows approach the limits from different sides: wide.bmp has few pixels but a very long
    // row, while many.png has moderate sides and 25,005,000 pixels. A zero width and a file cut
    // off after four bytes get messages of their own.
    const Hostile cases[] = {
        {"huge.bmp", BmpHeader(100000, 100000), "Incoming image exceeds max size allowed."},
        {"huge.png", PngHeader(100000, 100000), "Incoming image exceeds max size allowed."},
        {"wide.bmp", BmpHeader(32761, 1), "Incoming image exceeds max size allowed."},
        {"many.png", PngHeader(5001, 5000), "Incoming image exceeds max size allowed."},
        {"zero.bmp", BmpHeader(0, 5), "Failed to retrieve incoming image"},
        {"short.png", testutil::Bytes{0x89, 'P', 'N', 'G'}, "Failed to load this file."},
    };
    // An unusual size, so the check after each refusal can tell that the image on screen is still
    // this one.
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = work.dir + c.name;
        Write(path, c.bytes);
        EXPECT_FALSE(d->LoadOpenFile(path, 1, false));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        // The old image stays.
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 7);
        // A refused file is left byte for byte as it was.
        EXPECT_EQ(testutil::ReadFile(path), c.bytes);
    }
}

TEST_F(LifeTest, PathsWithoutAKnownExtensionAreRefused) {
    struct Named {
        const char* name;
        const char* box;  // "" = no box
    };
    const Named cases[] = {
        {"noext", "File does not have file extension/file format unknown."},
        {"a.b", "File does not have file extension/file format unknown."},
        {"pic.xyz", "File format not allowed for"},
    };
    frmOrvikPaint* d = NewBlank(7, 5);
    ASSERT_NE(d, nullptr);
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::string path = work.dir + c.name;
        Write(path, testutil::Bytes(80, 1));
        EXPECT_FALSE(d->LoadOpenFile(path, 1, false));
        ASSERT_EQ(boxes.size(), 1u);
        // The whole text is compared: the path, a CR LF pair and the message. A one-letter
        // extension such as .b counts as no extension, while .xyz is recognised as an extension
        // but refused.
        EXPECT_EQ(boxes[0], path + "\r\n" + c.box);
        // With 2 as the second argument the same refusal is silent, where 1 shows the box. The
        // count therefore stays at 1 without being cleared.
        EXPECT_FALSE(d->LoadOpenFile(path, 2, false));
        EXPECT_EQ(boxes.size(), 1u);
    }
}

// ---- Activation ----

TEST_F(LifeTest, ActivatingADocumentBringsTheFrameInLineWithIt) {
    frmOrvikPaint* a = Open(basOrvikMain::OpenModeOpenDialog, Picture("big.png", 1000, 800, 0x808080));
    ASSERT_NE(a, nullptr);
    frmOrvikPaint* b = NewBlank(50, 40);
    ASSERT_NE(b, nullptr);
    // Scrolled while in the background: its own activation keeps the position.
    a->Viewport.SetMagnify(3);
    a->Viewport.ViewportResize();
    a->Viewport.SetScrollValues(120, 80);
    // The position is read back instead of assuming 120 and 80, since the viewport may limit what
    // it accepts. It must be above 0, or keeping the position would prove nothing.
    int32_t ax = 0, ay = 0;
    a->Viewport.GetScrollValues(ax, ay);
    ASSERT_GT(ax, 0);
    // The two documents get different tools, so finding hand scroll in both afterwards shows that
    // activation resets the one left as well as the one entered.
    a->Viewport.SetCanvasOp(CanvasOpPaint);
    b->Viewport.SetCanvasOp(CanvasOpLine);
    FrameCalls.clear();

    a->Activate();
    // Lets queued events run before the outcome is examined.
    forms::DoEvents();
    EXPECT_EQ(a->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_EQ(b->Viewport.CanvasOp(), CanvasOpHandScroll);
    EXPECT_TRUE(a->Viewport.FormIsActive());
    EXPECT_FALSE(b->Viewport.FormIsActive());
    EXPECT_EQ(frame->zoomScaleText, "3");
    // The magnify list counts from 0, so a scale of 3 is entry 2 and a scale of 1 is entry 0.
    EXPECT_EQ(frame->magnifyIndex, 2);
    int32_t x = 0, y = 0;
    a->Viewport.GetScrollValues(x, y);
    EXPECT_EQ(x, ax);
    EXPECT_EQ(y, ay);
    EXPECT_EQ(Panel(0), a->Caption());
    EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "FlatAllToolsImages"), FrameCalls.end());
    EXPECT_EQ(basOrvikMain::SuppressControlEvents, 0);

    // Fit-in is switched on only at the frame. Finding it in b's viewport afterwards shows that
    // activation passes the setting on to the document.
    frame->fitInChecked = true;
    b->Activate();
    forms::DoEvents();
    EXPECT_TRUE(b->Viewport.FormIsActive());
    EXPECT_FALSE(a->Viewport.FormIsActive());
    EXPECT_EQ(frame->zoomScaleText, "1");
    EXPECT_EQ(frame->magnifyIndex, 0);
    EXPECT_EQ(b->Viewport.FitInView(), 1);
}

// ---- Closing ----

const std::vector<std::string> kFrameReset = {"MDI_disableAllButtonsOnToolBar", "MDI_UpdateOptionMenus",
                                              "MDI_ResetPaintOptions",          "MDI_List_File_History",
                                              "MDI_List_File_History_GIFani",   "MDI_DivertFocus"};

// Looks for the six calls as one unbroken run in this order; another recorded call between two of
// them makes this false. Clear FrameCalls first, or an earlier reset may be found.
bool ResetCalled() {
    return std::search(FrameCalls.begin(), FrameCalls.end(), kFrameReset.begin(), kFrameReset.end()) !=
           FrameCalls.end();
}

TEST_F(LifeTest, ClosingAChangedDocumentAsksAndYesTakesEverythingAway) {
    frmOrvikPaint* d = NewBlank(20, 10);
    ASSERT_NE(d, nullptr);
    // Only snapshot 001 exists so far. The rest are filled in by hand up to 11, the highest number
    // the ring uses, so closing has to remove every possible undo file.
    for (int n = 2; n <= 11; ++n) Write(Snapshot(d, n), testutil::Bytes(4, 0));
    frame->SetStatusText(2, "measure");
    frame->statusBold[2] = true;

    answer = [](const std::string&) { return forms::vbNo; };
    // Answering No makes Unload return false, and nothing may have been torn down by then: image,
    // window and snapshot are all still there.
    EXPECT_FALSE(d->Unload(forms::vbFormControlMenu));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Current picture not saved yet.  Proceed still?");
    EXPECT_TRUE(d->Loaded());
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 20);
    EXPECT_TRUE(Exists(Snapshot(d, 1)));

    answer = [](const std::string&) { return forms::vbYes; };
    FrameCalls.clear();
    EXPECT_TRUE(d->Unload(forms::vbFormControlMenu));
    EXPECT_EQ(boxes.size(), 2u);
    for (int n = 1; n <= 11; ++n) EXPECT_FALSE(Exists(Snapshot(d, n))) << n;
    EXPECT_EQ(Deleted(0), -1);
    EXPECT_TRUE(ResetCalled());
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(Panel(i), "") << i;
    EXPECT_EQ(Panel(1), "MDI");
    EXPECT_FALSE(frame->statusBold[2]);
}

TEST_F(LifeTest, ClosingOneOfTwoDoesNotResetTheFrame) {
    frmOrvikPaint* a = NewBlank();
    frmOrvikPaint* b = NewBlank();
    ASSERT_TRUE(a && b);
    // Both blanks count as changed, yet with this flag set they close without the question, as the
    // empty box list confirms.
    basOrvikMDIPublic::ClosingAll = -1;
    FrameCalls.clear();
    EXPECT_TRUE(a->Unload());
    // The tools are redrawn flat at each close, but the full reset waits until the last document
    // has gone.
    EXPECT_FALSE(ResetCalled());
    EXPECT_NE(std::find(FrameCalls.begin(), FrameCalls.end(), "FlatAllToolsImages"), FrameCalls.end());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(b->Unload());
    EXPECT_TRUE(ResetCalled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LifeTest, AnUnchangedDocumentClosesWithoutAQuestion) {
    frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, Picture("same.png"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Unload(forms::vbFormControlMenu));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LifeTest, ProgressEventsMoveTheFramesBar) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    struct Source {
        const char* name;
        basic::Event<int32_t>* progress;
        basic::Event<>* end;
    };
    // Each row points at events owned by the document's own helper objects, so the rows are valid
    // only while d is open.
    const Source sources[] = {{"palette", &d->cPAL->Progress, &d->cPAL->ProgressEnd},
                              {"dither", &d->cPalDither->Progress, &d->cPalDither->ProgressEnd},
                              {"filter", &d->cFilter->Progress, &d->cFilter->ProgressEnd}};
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        s.progress->Raise(42);
        EXPECT_EQ(frame->progress, 42);
        // The end event puts the bar back to 0 by itself, without a final progress value.
        s.end->Raise();
        EXPECT_EQ(frame->progress, 0);
    }
}

TEST_F(LifeTest, MouseOverTheWindowWithHandScrollClearsTheHoverState) {
    frmOrvikPaint* d = NewBlank();
    ASSERT_NE(d, nullptr);
    frame->pixelGridShown = true;
    frame->SetStatusText(2, "12, 7");
    // A new document is in hand scroll mode, where moving over the window wipes the pixel grid and
    // the position text. Under a painting tool, tried below, both must be left alone.
    d->MouseMove.Raise(0, 0, 1.0f, 1.0f);
    EXPECT_FALSE(frame->pixelGridShown);
    EXPECT_EQ(Panel(2), "");

    frame->pixelGridShown = true;
    frame->SetStatusText(2, "12, 7");
    d->Viewport.SetCanvasOp(CanvasOpPaint);
    d->MouseMove.Raise(0, 0, 1.0f, 1.0f);
    EXPECT_TRUE(frame->pixelGridShown);
    EXPECT_EQ(Panel(2), "12, 7");
}

// ---- The undo ring ----

TEST_F(LifeTest, TheUndoRingKeepsTheBaseAndTenStepsAboveIt) {
    frmOrvikPaint* d = NewBlank(8, 6);
    ASSERT_NE(d, nullptr);
    // Edit k paints pixel (0, 0) in colour k; the base is white.
    auto edit = [d](uint32_t k) {
        gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 0, 0, k);
        d->prepareRedo();
    };
    struct Step {
        const char* what;
        int count;
        uint32_t colour;  // for edits: the first colour
        int16_t index, top;
        uint32_t shown;
    };
    // Twelve edits pass the top of 11, so the two oldest edits drop out while the white base stays
    // at 1, and file i then holds colour i + 1. Three undos reach file 8, colour 9; redo reaches
    // file 9, colour 10. Editing there writes file 10 and discards file 11, so nothing is left to
    // redo. Undo All returns to white and leaves file 1 alone.
    const Step steps[] = {
        {"edit", 12, 1, 11, 11, 12}, {"undo", 3, 0, 8, 11, 9},     {"redo", 1, 0, 9, 11, 10},
        {"edit", 1, 13, 10, 10, 13}, {"undo all", 1, 0, 1, 1, 0xFFFFFF},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.count; ++i) {
            const std::string w = s.what;
            if (w == "edit") edit(s.colour + uint32_t(i));
            if (w == "undo") d->mnuEditUndo_Click();
            if (w == "redo") d->mnuEditRedo_Click();
            if (w == "undo all") d->mnuEditUndoAll_Click();
        }
        EXPECT_EQ(d->UndoIndex, s.index);
        EXPECT_EQ(d->UndoTop, s.top);
        EXPECT_EQ(At(d, 0, 0), s.shown);
        EXPECT_EQ(At(d, 7, 5), 0xFFFFFFu);
        // Files above the top must be gone from disk, not merely ignored.
        for (int n = 1; n <= 11; ++n) EXPECT_EQ(Exists(Snapshot(d, n)), n <= s.top) << n;
    }
    EXPECT_TRUE(HasBox(boxes, "There will not be Redo after Undo All.  Sure to Undo All?"));
}

TEST_F(LifeTest, AFailedSnapshotWriteDoesNotAdvance) {
    frmOrvikPaint* d = NewBlank(8, 6);
    ASSERT_NE(d, nullptr);
    d->prepareRedo();
    ASSERT_EQ(d->UndoIndex, 2);
    // Points the snapshots into a folder that does not exist. The write fails, and the index must
    // stay on the last file that was really written, or undo would later look for a missing one.
    d->UndoPathPrefix = work.dir + "missing/0";
    d->prepareRedo();
    EXPECT_EQ(d->UndoIndex, 2);
    EXPECT_EQ(d->UndoTop, 2);
    EXPECT_FALSE(Exists(work.dir + "missing"));
}

TEST_F(LifeTest, SnapshotsKeepTheFourthByteAndReadRightInAnotherReader) {
    frmOrvikPaint* d = NewBlank(9, 4);
    ASSERT_NE(d, nullptr);
    uint8_t* bits = d->Viewport.DIB.DIBBitsPtr();
    const int stride = d->Viewport.DIB.BytesPerScanline();
    // Display row 0 is the last memory row.
    uint8_t* topLeft = bits + size_t(3) * stride;
    // Memory order is blue, green, red, then the fourth byte, so the other reader must report this
    // pixel as 33 22 11.
    topLeft[0] = 0x11, topLeft[1] = 0x22, topLeft[2] = 0x33, topLeft[3] = 0x80;
    d->prepareRedo();
    const std::string snap = Snapshot(d, 2);
    std::string out;
    ASSERT_EQ(testutil::RunTool({"identify", "-format", "%w %h", snap}, &out), 0);
    EXPECT_EQ(out, "9 4");
    // Alpha is turned off so that the 0x80 in the fourth byte cannot alter the colours being
    // compared.
    ASSERT_EQ(testutil::RunTool({"convert", snap, "-alpha", "off", "-crop", "1x1+0+0", "-depth", "8", "rgb:-"}, &out),
              0);
    EXPECT_EQ(out, std::string("\x33\x22\x11", 3));

    // A further step overwrites the pixel, so the undo has to read snapshot 2 back from disk for
    // the old bytes to reappear.
    gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 0, 0, 0);
    d->prepareRedo();
    d->mnuEditUndo_Click();
    // The pointer and stride are fetched again because undo may have replaced the bitmap that bits
    // pointed into.
    const uint8_t* back = d->Viewport.DIB.DIBBitsPtr() + size_t(3) * d->Viewport.DIB.BytesPerScanline();
    EXPECT_EQ(back[0], 0x11);
    EXPECT_EQ(back[2], 0x33);
    EXPECT_EQ(back[3], 0x80);
}

TEST_F(LifeTest, UndoBringsBackTheSizeOfAnEarlierImage) {
    frmOrvikPaint* d = NewBlank(6, 3);
    ASSERT_NE(d, nullptr);
    // A quarter turn makes 6 x 3 into 3 x 6, so undo has to restore the dimensions along with the
    // pixels.
    d->mnuRotateSub_Click(2);
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 3);
    EXPECT_EQ(d->UndoIndex, 2);
    d->mnuEditUndo_Click();
    EXPECT_EQ(d->Viewport.DIB.DIBWidth(), 6);
    EXPECT_EQ(d->Viewport.DIB.DIBHeight(), 3);
}

TEST_F(LifeTest, RotationsOfTheWholeImageAreUndoSteps) {
    struct Turn {
        int index;
        int w, h;
        int x, y;  // where the marked top-left pixel of a 4 x 2 image goes
    };
    // One marked corner tells the four apart: index 0 mirrors left to right (0,0 to 3,0), 1 flips
    // top to bottom, 2 turns a quarter anticlockwise and 3 a quarter clockwise, the last two
    // swapping width and height.
    const Turn turns[] = {{0, 4, 2, 3, 0}, {1, 4, 2, 0, 1}, {2, 2, 4, 0, 3}, {3, 2, 4, 1, 0}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.index);
        frmOrvikPaint* d = Open(basOrvikMain::OpenModeOpenDialog, Picture("r.png", 4, 2, 0xFFFFFF));
        ASSERT_NE(d, nullptr);
        gdi::SetPixel(d->Viewport.DIB.DIBhDC(), 0, 0, 0x0000FF);
        d->mnuRotateSub_Click(t.index);
        EXPECT_EQ(d->Viewport.DIB.DIBWidth(), t.w);
        EXPECT_EQ(d->Viewport.DIB.DIBHeight(), t.h);
        EXPECT_EQ(At(d, t.x, t.y) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(d->UndoIndex, 2);
        EXPECT_EQ(d->DocRecord.Dirty, -1);
        // The rotated picture counts as changed. The flag lets it close without a question and is
        // put back to 0, so the next round starts from the normal state.
        basOrvikMDIPublic::ClosingAll = -1;
        d->Unload();
        basOrvikMDIPublic::ClosingAll = 0;
    }
}

// ---- File > New and Open of the document ----

TEST_F(LifeTest, FileOpenOfTheDocumentOpensASecondWindow) {
    frmOrvikPaint* a = NewBlank();
    ASSERT_NE(a, nullptr);
    const std::string path = Picture("second.png", 14, 9);
    // Answers the open dialog with the prepared file; path is captured by value, so the hook keeps
    // its own copy.
    forms::SetCommonDialogHook([path](const forms::DialogRequest&) {
        forms::DialogAnswer ans;
        ans.Paths = {path};
        return ans;
    });
    a->doFileOpen();
    forms::DoEvents();
    ASSERT_EQ(basOrvikMDIPublic::DocumentCount(), 2);
    auto* b = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Tag, "1");
    EXPECT_EQ(b->Viewport.DIB.DIBWidth(), 14);
    EXPECT_EQ(b->DocRecord.FilePath, path);
    // The first document keeps its default width of 64, so the picture went into the new window
    // and not into the one that asked.
    EXPECT_EQ(a->Viewport.DIB.DIBWidth(), 64);
}

TEST_F(LifeTest, FileNewWithoutTheSizeDialogOpensNothing) {
    frmOrvikPaint* a = NewBlank();
    ASSERT_NE(a, nullptr);
    // No size is ever chosen here, so the command must end without creating a window or taking a
    // slot.
    a->doFileNew();
    EXPECT_EQ(basOrvikMDIPublic::DocumentCount(), 1);
}

}  // namespace

}  // namespace test_document_life
