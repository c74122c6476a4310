// The GIF/PNG save options window driven as a user does: shown modally over the active document
// (or the file converter), answered through the toolkit's hooks, its PNG files read by libpng.
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"

#include "app/IFileConverter.h"
#include "app/IPaintDocument.h"
#include "canvas/ICanvasHost.h"
#include "app/basOrvikMain_state.h"
#include "codecs/basICOaaa.h"
#include "codecs/clsPNG.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/basic/numeric.h"
#include "tests/codecs/png_fixture.h"
#include "tests/test_util/keep_up.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace test_save_options {

namespace {

namespace fs = std::filesystem;
// The title expected on the read-only, abort and zlib boxes. The reminder about animated GIFs is
// checked against a different title, so the two can't be merged.
constexpr const char* kTitle = "Orvik Vevud & Ivedazir AVU Zodere";
using Dlg = frmOrvikFileSaveGIForPNG;

// 0x00BBGGRR
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// A picture of a few colours: four quadrants and a stripe, so that an optimal palette keeps
// every colour exactly.
uint32_t FewColours(int x, int y) {
    // The stripe is tested before the quadrants, so it crosses both halves: (5, 3) and (25, 3)
    // give the same green. With the four quadrants that makes five colours, far below the 256 an
    // 8-bit palette can hold.
    if (y == 3) return Rgb(10, 200, 30);
    if (x < 20) return y < 15 ? Rgb(255, 255, 255) : Rgb(200, 20, 40);
    return y < 15 ? Rgb(30, 60, 250) : Rgb(250, 220, 0);
}
// Many colours, for the true-colour files.
uint32_t Gradient(int x, int y) { return Rgb((x * 7) & 0xFF, (y * 11) & 0xFF, (x * y + 5) & 0xFF); }

// ASSERT_TRUE in a helper returns from the helper alone. If the bitmap can't be created the test
// is marked as failed, but the caller carries on with an unpainted picture.
void Paint(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& at) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(d.DIBhDC(), x, y, at(x, y));
}

// What libpng reads of a file: the header, the colour chunks and the pixels as 0x00BBGGRR with
// their alpha (palette entries looked up, tRNS left apart).
struct LibPng : pngfx::LibPng {
    std::vector<uint32_t> rgb;
    std::vector<uint8_t> alpha;
    // Pixels lie row by row without padding, so (x, y) is at y * w + x; in a 40 pixel wide file
    // (9, 3) is element 129. There is no range check, and a failed read leaves both vectors empty,
    // so check ok before calling this.
    uint32_t At(int x, int y) const { return rgb[size_t(y) * w + x]; }
    uint8_t AlphaAt(int x, int y) const { return alpha[size_t(y) * w + x]; }
};

// Takes the raw rows and chunks from the shared fixture reader and expands them to one colour and
// one alpha per pixel, so the tests compare pictures without caring how the file stores them.
LibPng ReadWithLibpng(const std::string& path) {
    LibPng r;
    // Assigns just the base part; rgb and alpha stay empty until they are sized below.
    static_cast<pngfx::LibPng&>(r) = pngfx::ReadWithLibpng(path);
    // A fresh object is returned on failure, so that no half-read header or chunk reaches a test.
    if (!r.ok) return LibPng{};
    const std::vector<std::vector<uint8_t>>& rows = r.rows;
    r.rgb.resize(size_t(r.w) * r.h);
    // Opaque is the default: true-colour files without an alpha channel, and palette entries that
    // tRNS doesn't reach, keep 255.
    r.alpha.assign(size_t(r.w) * r.h, 255);
    for (uint32_t y = 0; y < r.h; ++y)
        for (uint32_t x = 0; x < r.w; ++x) {
            const uint8_t* p = rows[y].data();
            uint32_t c = 0;
            // Three layouts are decoded, all at 8 bits a sample. Any other combination leaves the
            // pixel black and opaque, so tests check colorType and usually depth as well as the
            // pixels.
            if (r.colorType == PNG_COLOR_TYPE_PALETTE && r.depth == 8) {
                // at() throws for an index beyond the palette, so a file with a bad index fails
                // the test instead of reading past the vector.
                const png_color& e = r.plte.at(p[x]);
                c = Rgb(e.red, e.green, e.blue);
                // PNG allows tRNS to be shorter than the palette. With three tRNS entries, index 5
                // has no alpha of its own and stays opaque.
                if (p[x] < r.trnsAlpha.size()) r.alpha[size_t(y) * r.w + x] = r.trnsAlpha[p[x]];
            } else if (r.colorType == PNG_COLOR_TYPE_RGB && r.depth == 8) {
                c = Rgb(p[3 * x], p[3 * x + 1], p[3 * x + 2]);
            } else if (r.colorType == PNG_COLOR_TYPE_RGBA && r.depth == 8) {
                c = Rgb(p[4 * x], p[4 * x + 1], p[4 * x + 2]);
                r.alpha[size_t(y) * r.w + x] = p[4 * x + 3];
            }
            r.rgb[size_t(y) * r.w + x] = c;
        }
    r.ok = true;
    return r;
}

// A file that can't be opened gives an empty string, so a comparison with the old content also
// notices a deleted file.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line of the test looks at it.
void WriteAll(const std::string& path, const std::string& s) { std::ofstream(path, std::ios::binary) << s; }

struct MsgBoxCall {
    std::string prompt, title;
    int flags = 0;
};

// The program's frame and one document whose DIBtemp holds the image to save.
class TestFrame : public forms::MDIForm {};
// The document also acts as the canvas host. IPaintDocument is listed first and therefore
// constructed first, before ICanvasHost is handed the pointer to the object.
class TestDocument : public IPaintDocument, public ICanvasHost {
public:
    TestDocument() : ICanvasHost(this) { MDIChild = true; }
    void MarkDirty(int16_t) override {}
};
// The converter as the save dialogs see it while it is loaded.
class TestConverter : public IFileConverter {};

// Every test gets its own folder, document and request. The hooks record what the window asks and
// feed it prepared answers, so a test fills answers and abortAnswer first, calls ShowWith, then
// examines request, boxes and requests.
class SaveOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, hence a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/pngdlgXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // ZlibUsable and AlphaValues are globals that outlive a test, so they are reset here and
        // again in TearDown; otherwise the 0 set by one test would close the PNG modes in the
        // next.
        basOrvikMain::ZlibUsable = -1;
        // Answers the window must overwrite or leave.
        request.preservedColour = 12345;
        // Marker values that differ from what the window sets. The tests expect 77 to become 0 as
        // the window loads, while 12345 must survive in the PNG modes, which have no colour to
        // preserve.
        request.transparentX = request.transparentY = 77;
        basICOaaa::AlphaValues.Resize(1, 1);
        // The hooks capture this, so they must not outlive the fixture; TearDown removes them.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int f) {
            boxes.push_back({p, t, f});
            // The low three bits of the flags hold the button set and the icon is in higher bits.
            // vbYesNo | vbQuestion is 4 | 32 = 36, and 36 & 7 gives 4 again.
            if ((f & 7) == forms::vbYesNo) {
                // The toolkit's overwrite prompt is always answered yes.
                if (p.find("already exists") != std::string::npos) return forms::vbYes;
                return abortAnswer;
            }
            return forms::vbOK;
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            forms::DialogAnswer a;
            // answers works as a queue with one entry for each save dialog. An empty string means
            // the user cancels, and so does a queue that has run out.
            if (answers.empty() || answers.front().empty()) a.Cancel = true;
            else a.Paths = {answers.front()};
            // Used up after each dialog, so {"", "b.png"} cancels the first one and answers the
            // second. The check is needed because erasing from an empty vector is undefined.
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        });
        doc = std::make_unique<TestDocument>();
        doc->Show();
        SetPicture(40, 30, FewColours);
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        // The forms go before the document, because the window's Host still holds a raw pointer to
        // it after ShowWith returns.
        forms::UnloadAll();
        doc.reset();
        frame.Unload();
        basOrvikMain::ZlibUsable = -1;
        basICOaaa::AlphaValues.Resize(1, 1);
        std::error_code ec;
        // Gives the owner full access to the folder again so that its entries can be removed. The
        // error_code overloads keep a failed cleanup from throwing out of TearDown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Keeps three things in step: the pixels in DIBtemp, the function that made them, which the
    // tests use as the expected picture, and the size announced in the request. Changing one alone
    // makes later comparisons meaningless.
    void SetPicture(int w, int h, const std::function<uint32_t(int, int)>& at) {
        Paint(doc->DIBtemp, w, h, at);
        picture = at;
        request.width = w;
        request.height = h;
    }
    // Shows the window modally in `mode`; `drive` runs while it is up. Returns whether it was
    // up at all (the hook ran).
    bool ShowWith(int16_t mode, const std::function<void(Dlg&)>& drive, const std::string& proposed = "out",
                  bool fromAnimated = false) {
        // The mode arrives as a plain number and is cast, which lets a test also pass values such
        // as -1 or 99.
        request.mode = GifPngSaveMode(mode);
        request.proposedPath = proposed;
        request.fromAnimatedGIF = fromAnimated;
        // A stale answer the window clears as it loads.
        request.saved = request.transparent = request.interlaced = true;
        // Together with the flags above, this shows that the window resets the answer itself: a
        // test that finds saved false and path empty knows that both were written.
        request.path = "stale";
        bool ran = false;
        // The hook stands in for the user while the window is modal. If the window closes itself
        // while loading, the hook isn't called, ran stays false and drive never runs.
        forms::SetModalFormHook([&](forms::Form& f) {
            ran = true;
            // The cast to a reference throws if some other form is shown modally, so drive can't
            // be run against the wrong window.
            auto& d = dynamic_cast<Dlg&>(f);
            EXPECT_FALSE(d.BusyValue());
            drive(d);
        });
        // Host and Request have to be set before Show, since the window reads its mode, size and
        // picture as it loads.
        forms::Default<Dlg>().Host = doc.get();
        forms::Default<Dlg>().Request = &request;
        forms::Default<Dlg>().Show(forms::Modal);
        // The window is the shared default instance and outlives this call, so it must not keep a
        // pointer to the fixture's request. The hook is dropped for the same reason: it refers to
        // the locals ran and drive.
        forms::Default<Dlg>().Request = nullptr;
        forms::SetModalFormHook(nullptr);
        return ran;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Raises the canvas's click event directly, with button 2 for right and 1 for left. The colour
    // is whatever the test passes and need not be the one at (x, y), which shows whether the
    // window uses the reported colour or reads the pixel.
    static void RightClick(Dlg& d, int x, int y, uint32_t c) { d.ucViewport1.NotifyClickData.Raise(2, x, y, int32_t(c)); }
    static void LeftClick(Dlg& d, int x, int y, uint32_t c) { d.ucViewport1.NotifyClickData.Raise(1, x, y, int32_t(c)); }
    static void Tick(forms::CheckBox& b) { b.SetValue(forms::vbChecked); }
    // Counts exact matches of the whole prompt, so other boxes, such as the toolkit's overwrite
    // question, don't disturb the count.
    size_t BoxesWith(const std::string& text) const {
        size_t n = 0;
        for (auto& b : boxes) n += b.prompt == text;
        return n;
    }

    std::string dir;
    TestFrame frame;
    std::unique_ptr<TestDocument> doc;
    std::function<uint32_t(int, int)> picture;
    std::vector<MsgBoxCall> boxes;
    std::vector<forms::DialogRequest> requests;
    std::vector<std::string> answers;
    int abortAnswer = forms::vbYes;
    // What the window is shown with, and its answer.
    GifPngSaveRequest request;
};

// ---- GIF mode ----

struct GifCase {
    bool transp, inter, preserve;
    const char* text;
};

TEST_F(SaveOptions, GifAnswersTheChoiceCodeAndThePath) {
    // The text is only a trace label: 1 for transparency plus 2 for interlacing, so both together
    // are "3". Preserving a colour adds nothing, which is why the last case is "0" again.
    const GifCase cases[] = {{false, false, false, "0"}, {true, false, false, "1"}, {false, true, true, "2"},
                             {true, true, true, "3"}, {false, false, true, "0"}};
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.text);
        answers = {Path("a.gif")};
        requests.clear();
        ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
            EXPECT_EQ(d.Caption(), "GIF file save options");
            EXPECT_TRUE(d.fraFileType[0].Visible());
            EXPECT_FALSE(d.fraFileType[1].Visible());
            // Checked inside the hook: ShowWith had set saved to true and path to "stale", so the
            // window has cleared them by the time the user sees it.
            EXPECT_FALSE(request.saved);
            EXPECT_EQ(request.path, "");
            if (c.transp) Tick(d.ckbGIFsetTransparency);
            if (c.inter) Tick(d.ckbGIFinterlaced);
            if (c.preserve) Tick(d.ckbGIFpreserveColor);
            // A left click picks the colour to keep, whether or not the box is ticked.
            LeftClick(d, 25, 20, Rgb(250, 220, 0));
            // Button 0 saves and button 1 aborts. A successful save unloads the window before
            // DoClick returns, as the next line checks.
            d.cmdFileSave[0].DoClick();
            EXPECT_FALSE(d.Loaded());
        }));
        EXPECT_EQ(request.transparent, c.transp);
        EXPECT_EQ(request.interlaced, c.inter);
        EXPECT_EQ(request.path, Path("a.gif"));
        EXPECT_TRUE(request.saved);
        // The click alone isn't enough; the colour is passed on when the box is ticked, and -1
        // stands for none. Here the ticked value is 250 + 220 * 256 = 56570.
        EXPECT_EQ(request.preservedColour, c.preserve ? int32_t(Rgb(250, 220, 0)) : -1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Kind, forms::DialogKind::Save);
        EXPECT_EQ(requests[0].Filter, "(*.gif)|*.gif");
        EXPECT_EQ(requests[0].DefaultExt, "gif");
        EXPECT_EQ(requests[0].Title, "File specification");
        EXPECT_EQ(requests[0].FileName, "out");
        EXPECT_NE(requests[0].Flags & forms::cdlOFNOverwritePrompt, 0);
    }
    // The same a.gif is chosen five times, yet no overwrite prompt was recorded: in GIF mode the
    // window hands back the path and writes no file itself.
    EXPECT_TRUE(boxes.empty());
}

TEST(SaveOptionsTips, TheTwoFormsOfAColourTip) {
    // The first form puts the space before the comma, the second after it. Both read red from the
    // lowest byte.
    EXPECT_EQ(Dlg::ColorTipFirst(Rgb(0, 128, 255)), "RGB(0 ,128 ,255)");
    EXPECT_EQ(Dlg::ColorTipClicked(Rgb(0, 128, 255)), "RGB(0, 128, 255)");
    // The top byte is ignored: 0xFF090807 still gives 7, 8, 9.
    EXPECT_EQ(Dlg::ColorTipClicked(0xFF000000u | Rgb(7, 8, 9)), "RGB(7, 8, 9)");
}

TEST_F(SaveOptions, GifPreserveWithoutClickKeepsTheTopLeftColour) {
    answers = {Path("a.gif")};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        Tick(d.ckbGIFpreserveColor);
        d.cmdFileSave[0].DoClick();
    }));
    // Without a click the window starts at pixel (0, 0), which is white in this picture, so the
    // answer is 0xFFFFFF.
    EXPECT_EQ(request.preservedColour, int32_t(picture(0, 0)));
    EXPECT_EQ(request.transparentX, 0);
    EXPECT_EQ(request.transparentY, 0);
}

TEST_F(SaveOptions, GifRightClickPicksTheTransparentPixelAndTipsChangeForm) {
    answers = {Path("a.gif")};
    SetPicture(40, 30, Gradient);
    // The two colours differ in every channel: (0, 0) gives 0, 0, 5 and (13, 17) gives 91, 187,
    // 226, where 13 * 17 + 5 = 226.
    const uint32_t c0 = Gradient(0, 0), c = Gradient(13, 17);
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        EXPECT_EQ(request.transparentX, 0);
        EXPECT_EQ(d.picGIFtranspColor.BackColor, c0);
        EXPECT_EQ(d.picGIFpreserveColor.BackColor, c0);
        // Spelled out here and not taken from ColorTipFirst, so that a change in that function
        // can't hide itself from this test.
        const std::string first = "RGB(" + std::to_string(c0 & 0xFF) + " ," + std::to_string((c0 >> 8) & 0xFF) +
                                  " ," + std::to_string(c0 >> 16) + ")";
        EXPECT_EQ(d.picGIFtranspColor.ToolTipText(), first);
        EXPECT_EQ(d.picGIFpreserveColor.ToolTipText(), first);
        RightClick(d, 13, 17, c);
        EXPECT_EQ(request.transparentX, 13);
        EXPECT_EQ(request.transparentY, 17);
        EXPECT_EQ(d.picGIFtranspColor.BackColor, c);
        const std::string clicked = "RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) +
                                    ", " + std::to_string(c >> 16) + ")";
        EXPECT_EQ(d.picGIFtranspColor.ToolTipText(), clicked);
        EXPECT_EQ(d.picGIFpreserveColor.ToolTipText(), first);  // a right click leaves it
        // The colour 1, 2, 3 isn't in the picture at (2, 2), where the gradient has 14, 22, 9. The
        // window is expected to trust the colour that the event carries.
        LeftClick(d, 2, 2, Rgb(1, 2, 3));
        EXPECT_EQ(d.picGIFpreserveColor.ToolTipText(), "RGB(1, 2, 3)");
        EXPECT_EQ(request.preservedColour, int32_t(Rgb(1, 2, 3)));
        d.cmdFileSave[0].DoClick();
    }));
    // Unticked: the picked colour does not travel on.
    EXPECT_EQ(request.preservedColour, -1);
    // Unlike the preserved colour, the picked position does travel on while its box is unticked,
    // so a caller has to look at transparent before using it.
    EXPECT_EQ(request.transparentX, 13);
    EXPECT_EQ(request.transparentY, 17);
    EXPECT_FALSE(request.transparent);
    EXPECT_FALSE(request.interlaced);
}

// The other tests raise the click event themselves; this one goes through the canvas's own mouse
// handling to show that the event carries the right position and colour.
TEST_F(SaveOptions, TheCanvasReportsClicksAtImagePositions) {
    answers = {Path("a.gif")};
    SetPicture(40, 30, Gradient);
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        ucViewport& v = d.ucViewport1;
        EXPECT_EQ(v.CanvasOp(), CanvasOpHandScroll);
        EXPECT_EQ(v.Magnify(), 1);
        EXPECT_FALSE(v.HandScrollEnabled());
        EXPECT_TRUE(v.SuspendCanvasResizeByEdgeDragging());
        EXPECT_EQ(v.DIB.DIBWidth(), 40);
        // The document's picture was made with 32 bits, but the canvas holds it with 24.
        EXPECT_EQ(v.DIB.DIBbpp(), 24);
        // The user right-clicks the picture at (21, 9), then left-clicks (5, 6).
        v.picDisp.MouseDown.Raise(forms::vbRightButton, 0, 21, 9);
        // At magnification 1 the mouse position on the display is the image position. The colour
        // expected for (21, 9) is 147, 99, 194, read from the picture since the mouse event
        // carries none.
        v.picDisp.MouseUp.Raise(forms::vbRightButton, 0, 21, 9);
        EXPECT_EQ(request.transparentX, 21);
        EXPECT_EQ(request.transparentY, 9);
        EXPECT_EQ(d.picGIFtranspColor.BackColor, Gradient(21, 9));
        v.picDisp.MouseDown.Raise(forms::vbLeftButton, 0, 5, 6);
        v.picDisp.MouseUp.Raise(forms::vbLeftButton, 0, 5, 6);
        EXPECT_EQ(request.preservedColour, int32_t(Gradient(5, 6)));
        Tick(d.ckbGIFpreserveColor);
        d.cmdFileSave[0].DoClick();
    }));
    EXPECT_EQ(request.preservedColour, int32_t(Gradient(5, 6)));
}

TEST_F(SaveOptions, GifDeletesNothingAndRemindsAboutAnimations) {
    const std::string target = Path("anim.gif");
    // The file has to exist beforehand: choosing a GIF target must leave it untouched, as the
    // check after the save shows.
    WriteAll(target, "GIF89a-old");
    answers = {target};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        EXPECT_TRUE(d.FromAnimatedGIFValue());
        d.cmdFileSave[0].DoClick();
    }, "anim.gif", true));
    EXPECT_EQ(ReadAll(target), "GIF89a-old");
    EXPECT_EQ(request.path, target);
    EXPECT_TRUE(request.saved);
    // At least one, not exactly one: the target exists, so the toolkit's overwrite prompt is
    // recorded too. The reminder has to come first.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt,
              "Reminder:  Current image is from an animated GIF file.  If you are\r\n"
              "to avoid overwriting it with a single image, save to a new file spec.\r\n");
    EXPECT_EQ(boxes[0].title, "Orvik Paint");
    EXPECT_EQ(boxes[0].flags, forms::vbOKOnly);
}

// ---- PNG modes ----

struct PngCase {
    int16_t mode;
    bool transp, inter;
    int colorType;
};

TEST_F(SaveOptions, PngFilesReadBackByLibpngExactly) {
    // Mode 2 must give a true-colour file and mode 3 a palette file, whatever the transparency and
    // interlacing. Mode 1 needs an alpha plane and has tests of its own.
    const PngCase cases[] = {
        {2, false, false, PNG_COLOR_TYPE_RGB}, {2, true, true, PNG_COLOR_TYPE_RGB},
        {2, true, false, PNG_COLOR_TYPE_RGB},  {3, false, false, PNG_COLOR_TYPE_PALETTE},
        {3, true, true, PNG_COLOR_TYPE_PALETTE}, {3, false, true, PNG_COLOR_TYPE_PALETTE},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " transp " << c.transp << " inter " << c.inter);
        // Few colours, so that the 8-bit file keeps them all; the stripe at row 3 is the key.
        SetPicture(40, 30, c.mode == 3 ? FewColours : Gradient);
        // One name for each case, such as p210.png for mode 2 with transparency and without
        // interlacing. A repeated name would bring up the overwrite prompt and break the check
        // that no box appeared.
        const std::string target = Path("p" + std::to_string(c.mode) + std::to_string(c.transp) +
                                        std::to_string(c.inter) + ".png");
        answers = {target};
        requests.clear();
        // The pixel (9, 3) lies on the stripe in the few-colour picture, so the key is 10, 200, 30
        // there; in the gradient it is 63, 33, 32.
        const uint32_t key = picture(9, 3);
        ASSERT_TRUE(ShowWith(c.mode, [&](Dlg& d) {
            EXPECT_EQ(d.Caption(), "PNG file save options");
            EXPECT_FALSE(d.fraFileType[0].Visible());
            EXPECT_TRUE(d.fraFileType[1].Visible());
            EXPECT_EQ(d.cboPNGSaveAsBPP.ListCount(), 3);
            // The list runs from mode 1 at index 0 to mode 3 at index 2. It is disabled, because
            // the mode was decided by the caller.
            EXPECT_EQ(d.cboPNGSaveAsBPP.ListIndex(), c.mode - 1);
            EXPECT_FALSE(d.cboPNGSaveAsBPP.Enabled());
            EXPECT_TRUE(d.ckbPNGSetTransparency.Enabled());
            EXPECT_EQ(d.picPNGTranspColor.BackColor, picture(0, 0));
            EXPECT_EQ(d.picPNGTranspColor.ToolTipText(), Dlg::ColorTipFirst(picture(0, 0)));
            // A left click does nothing in the PNG modes.
            LeftClick(d, 1, 1, Rgb(9, 9, 9));
            // Still the marker from SetUp: in a PNG mode the window must not write this field at
            // all, not even with -1.
            EXPECT_EQ(request.preservedColour, 12345);
            EXPECT_EQ(d.picPNGTranspColor.BackColor, picture(0, 0));
            RightClick(d, 9, 3, key);
            EXPECT_EQ(d.picPNGTranspColor.ToolTipText(), Dlg::ColorTipClicked(key));
            if (c.transp) Tick(d.ckbPNGSetTransparency);
            if (c.inter) Tick(d.ckbPNGinterlaced);
            d.cmdFileSave[0].DoClick();
            EXPECT_FALSE(d.Loaded());
        }));
        EXPECT_EQ(request.path, target);
        EXPECT_TRUE(request.saved);
        EXPECT_FALSE(request.transparent) << "no GIF options in a PNG mode";
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Filter, "(*.png)|*.png");
        EXPECT_EQ(requests[0].DefaultExt, "png");
        const LibPng r = ReadWithLibpng(target);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.w, 40u);
        EXPECT_EQ(r.h, 30u);
        EXPECT_EQ(r.colorType, c.colorType);
        EXPECT_EQ(r.depth, 8);
        EXPECT_EQ(r.interlace, c.inter ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
        EXPECT_FALSE(r.hasBkgd);
        // Counts the wrong pixels and checks the sum once, so a broken file gives one failure and
        // not up to 1200.
        int bad = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) bad += r.At(x, y) != picture(x, y);
        EXPECT_EQ(bad, 0);
        if (c.mode == 2) {
            // A true-colour file stores its key as a single colour in tRNS, while a palette file
            // stores alpha values by index; hence the two branches.
            EXPECT_EQ(r.hasTrnsColor, c.transp);
            if (c.transp) {
                EXPECT_EQ(r.trnsColor.red, key & 0xFF);
                EXPECT_EQ(r.trnsColor.green, (key >> 8) & 0xFF);
                EXPECT_EQ(r.trnsColor.blue, key >> 16);
            }
        } else if (c.transp) {
            // tRNS: 255 for the entries before the key's, 0 for it.
            ASSERT_FALSE(r.trnsAlpha.empty());
            // The list ends at the key's entry, so the last element belongs to the key. If the key
            // were palette entry 2, tRNS would be 255, 255, 0.
            const size_t i = r.trnsAlpha.size() - 1;
            EXPECT_EQ(r.trnsAlpha[i], 0);
            EXPECT_EQ(Rgb(r.plte[i].red, r.plte[i].green, r.plte[i].blue), key);
            for (size_t k = 0; k < i; ++k) EXPECT_EQ(r.trnsAlpha[k], 255);
            EXPECT_EQ(r.AlphaAt(9, 3), 0);
            EXPECT_EQ(r.AlphaAt(0, 0), 255);
        } else {
            EXPECT_TRUE(r.trnsAlpha.empty());
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveOptions, PalettedTransparencyTakesTheReducedColourUnderThePixel) {
    // Many colours: the canvas is reduced first and the key is what the reduction left there.
    SetPicture(40, 30, Gradient);
    const std::string target = Path("reduced.png");
    answers = {target};
    uint32_t reducedKey = 0;
    ASSERT_TRUE(ShowWith(3, [&](Dlg& d) {
        RightClick(d, 13, 17, Gradient(13, 17));
        Tick(d.ckbPNGSetTransparency);
        // Keep the canvas to read back what the reduction left at the pixel.
        d.cmdFileSave[0].DoClick();
        // Read after the save, because the reduction happens during it. The window is unloaded by
        // then, but the default instance and its canvas picture can still be read.
        reducedKey = gdi::GetPixel(d.ucViewport1.DIB.DIBhDC(), 13, 17) & 0xFFFFFF;
    }));
    const LibPng r = ReadWithLibpng(target);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_FALSE(r.trnsAlpha.empty());
    EXPECT_EQ(r.AlphaAt(13, 17), 0);
    // All 1200 pixels of the gradient have different colours and a palette holds 256, so the
    // original colour at (13, 17) may be gone. The file is therefore compared with the reduced
    // canvas and not with the gradient.
    EXPECT_EQ(r.At(13, 17), reducedKey);
}

TEST_F(SaveOptions, ThirtyTwoBitsFromTheConverterCarryItsAlphaPlane) {
    auto& conv = forms::Default<TestConverter>();
    // While the converter is loaded the window takes its pictures from there and not from the
    // document. The raw and displayed images differ on purpose, so the checks can tell which one
    // was used.
    conv.Load();
    Paint(conv.DIBraw, 40, 30, Gradient);
    Paint(conv.DIBdisp, 40, 30, FewColours);
    basICOaaa::AlphaValues.Resize(40, 30);
    // The values change with both x and y, so swapped axes or a shifted row would show up. They
    // wrap at the far corner: 39 * 6 + 29 = 263 becomes 7.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) basICOaaa::AlphaValues(x, y) = uint8_t((x * 6 + y) & 0xFF);
    for (bool inter : {false, true}) {
        SCOPED_TRACE(inter);
        const std::string target = Path(inter ? "i32.png" : "p32.png");
        answers = {target};
        ASSERT_TRUE(ShowWith(1, [&](Dlg& d) {
            EXPECT_EQ(d.cboPNGSaveAsBPP.ListIndex(), 0);
            EXPECT_FALSE(d.ckbPNGSetTransparency.Enabled());
            EXPECT_FALSE(d.lblRemarks[0].Enabled());
            EXPECT_FALSE(d.lblRemarks[1].Enabled());
            EXPECT_FALSE(d.picPNGTranspColor.Enabled());
            // With 32 bits there is no key colour to choose, so the disabled box starts in the
            // colour of its frame and not in that of the top left pixel.
            EXPECT_EQ(d.picPNGTranspColor.BackColor, uint32_t(d.fraFileType[1].BackColor));
            // The canvas shows the converter's displayed image; the save takes the raw one.
            EXPECT_EQ(gdi::GetPixel(d.ucViewport1.DIB.DIBhDC(), 25, 20) & 0xFFFFFF, FewColours(25, 20));
            // No PNG of the proposed name: the chessboard image is the displayed one.
            EXPECT_EQ(gdi::GetPixel(d.DIBchessboardValue().DIBhDC(), 25, 20) & 0xFFFFFF, FewColours(25, 20));
            // A right click moves the pixel and the disabled box.
            RightClick(d, 4, 5, Rgb(1, 2, 3));
            EXPECT_EQ(request.transparentX, 4);
            EXPECT_EQ(d.picPNGTranspColor.BackColor, Rgb(1, 2, 3));
            if (inter) Tick(d.ckbPNGinterlaced);
            d.cmdFileSave[0].DoClick();
        }));
        EXPECT_EQ(request.path, target);
        const LibPng r = ReadWithLibpng(target);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_RGBA);
        EXPECT_EQ(r.interlace, inter ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
        int bad = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                bad += r.At(x, y) != Gradient(x, y) || r.AlphaAt(x, y) != basICOaaa::AlphaValues(x, y);
        EXPECT_EQ(bad, 0);
    }
    forms::Unload(conv);
}

TEST_F(SaveOptions, ThirtyTwoBitsWithAPlaneOfAnotherSizeStaysOpaqueWhereItHasNoBytes) {
    const std::string target = Path("p32.png");
    answers = {target};
    // The plane covers just the top left 10 x 5 pixels of a 40 x 30 picture. (9, 4) is the last
    // one covered; (10, 4) is one column outside and (9, 5) one row outside, and both must come
    // out opaque.
    basICOaaa::AlphaValues.Resize(10, 5);
    for (auto& b : basICOaaa::AlphaValues.data) b = 40;
    ASSERT_TRUE(ShowWith(1, [&](Dlg& d) { d.cmdFileSave[0].DoClick(); }));
    const LibPng r = ReadWithLibpng(target);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.AlphaAt(0, 0), 40);
    EXPECT_EQ(r.AlphaAt(9, 4), 40);
    EXPECT_EQ(r.AlphaAt(10, 4), 255);
    EXPECT_EQ(r.AlphaAt(9, 5), 255);
    EXPECT_EQ(r.At(25, 20), FewColours(25, 20));
}

TEST_F(SaveOptions, ConverterChessboardComesFromThePngOfTheProposedName) {
    // A PNG with a transparent half: its chessboard view shows the pattern there.
    const std::string src = Path("src.png");
    {
        clsDIB d;
        Paint(d, 40, 30, FewColours);
        clsPNG w;
        std::vector<uint8_t> a(40 * 30, 255);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) a[size_t(y) * 40 + x] = 0;
        // The alpha bytes must be handed over before SavePNG, which writes them into the 32-bit
        // file. They are row by row, so the left half of row y is y * 40 + 0 to 19.
        ASSERT_TRUE(w.SetAlphaBytes(a));
        ASSERT_EQ(w.SavePNG(src, d.DIBhDC(), 40, 30, 32), 0);
    }
    auto& conv = forms::Default<TestConverter>();
    conv.Load();
    Paint(conv.DIBraw, 40, 30, FewColours);
    Paint(conv.DIBdisp, 40, 30, FewColours);
    basICOaaa::AlphaValues.Resize(40, 30);
    answers = {};
    ASSERT_TRUE(ShowWith(1, [&](Dlg& d) {
        const clsDIB& cb = d.DIBchessboardValue();
        ASSERT_EQ(cb.DIBWidth(), 40);
        // Cells of max(5, 30 \ 7) = 5 pixels in 0xD1D1FF on white over the transparent half.
        std::set<uint32_t> seen;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) seen.insert(gdi::GetPixel(cb.DIBhDC(), x, y) & 0xFFFFFF);
        // Comparing whole sets proves two things: both cell colours occur in the transparent half,
        // and nothing of the picture shows through it.
        EXPECT_EQ(seen, (std::set<uint32_t>{0xD1D1FF, 0xFFFFFF}));
        EXPECT_EQ(gdi::GetPixel(cb.DIBhDC(), 30, 20) & 0xFFFFFF, FewColours(30, 20));
        // Leaves through the abort button; abortAnswer is yes by default, so the window closes and
        // no save dialog needs an answer.
        d.cmdFileSave[1].DoClick();
    }, src));
    forms::Unload(conv);
}

// ---- the preview ----

TEST_F(SaveOptions, PreviewFitsAndCentresAndKeysOutTheTransparentColour) {
    answers = {};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        const int cw = d.picPreviewContainer.InnerWidthPixels(), ch = d.picPreviewContainer.InnerHeightPixels();
        // Smaller than the container: its own size, centred.
        EXPECT_EQ(d.picPreview.InnerWidthPixels(), 40);
        EXPECT_EQ(d.picPreview.InnerHeightPixels(), 30);
        // An odd margin splits into halves, so the expected position is rounded with the program's
        // own CLng and not with integer division, which could be one pixel off.
        EXPECT_EQ(forms::TwipsToPixels(d.picPreview.Left()), basic::CLng((cw - 40) / 2.0));
        EXPECT_EQ(forms::TwipsToPixels(d.picPreview.Top()), basic::CLng((ch - 30) / 2.0));
        auto shown = [&](int x, int y) {
            const uint32_t v = d.picPreview.Bits()[size_t(y) * d.picPreview.InnerWidthPixels() + x];
            // The preview keeps red in bits 16 to 23 and blue in the lowest byte, the reverse of
            // the 0x00BBGGRR used in these tests, so the two are swapped before comparing.
            return Rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        };
        EXPECT_EQ(shown(25, 20), FewColours(25, 20));
        EXPECT_EQ(shown(5, 5), FewColours(5, 5));  // white
        // Transparency with the chessboard: the key colour (white, top left) shows the cells.
        Tick(d.ckbShowChessboard);
        Tick(d.ckbGIFsetTransparency);
        // The cells are 8 pixels wide, and a cell is painted when its column and row add up to an
        // even number: (0, 0) is in cell (0, 0), (8, 0) in (1, 0) and (9, 9) in (1, 1).
        EXPECT_EQ(shown(0, 0), 0xE2E2F0u);
        EXPECT_EQ(shown(8, 0), 0xFFFFFFu);
        EXPECT_EQ(shown(9, 9), 0xE2E2F0u);
        EXPECT_EQ(shown(25, 20), FewColours(25, 20));
        // The stripe crosses the white quadrant but isn't the key colour, so it stays visible amid
        // the cells.
        EXPECT_EQ(shown(5, 3), FewColours(5, 3));
        // Another key picked with a right click while ticked redraws at once.
        RightClick(d, 25, 20, FewColours(25, 20));
        // White is no longer the key, so the top left pixel shows the picture again and not the
        // cell that covered it a moment ago.
        EXPECT_EQ(shown(0, 0), 0xFFFFFFu);
        EXPECT_EQ(shown(32, 16), 0xE2E2F0u);  // cell (4, 2): painted
        EXPECT_EQ(shown(24, 16), 0xFFFFFFu);  // cell (3, 2): white
        d.cmdFileSave[1].DoClick();
    }));
}

TEST_F(SaveOptions, PreviewShrinksALargeImageKeepingItsAspect) {
    SetPicture(600, 300, Gradient);
    answers = {};
    ASSERT_TRUE(ShowWith(2, [&](Dlg& d) {
        const int cw = d.picPreviewContainer.InnerWidthPixels();
        EXPECT_EQ(d.picPreview.InnerWidthPixels(), cw);
        // The picture is twice as wide as high. The width fills the container, so the height is
        // half of that and the left margin is 0.
        EXPECT_EQ(d.picPreview.InnerHeightPixels(), basic::CLng(cw / 2.0));
        EXPECT_EQ(forms::TwipsToPixels(d.picPreview.Left()), 0);
        d.cmdFileSave[1].DoClick();
    }));
}

TEST_F(SaveOptions, PreviewOfAVeryThinImageIsOnePixelHigh) {
    // In proportion the height would be the container's width divided by 3000, which is less than
    // one pixel in any container narrower than that. The preview must keep one row and not shrink
    // to nothing.
    SetPicture(3000, 1, Gradient);
    answers = {};
    ASSERT_TRUE(ShowWith(3, [&](Dlg& d) {
        EXPECT_EQ(d.picPreview.InnerWidthPixels(), d.picPreviewContainer.InnerWidthPixels());
        EXPECT_EQ(d.picPreview.InnerHeightPixels(), 1);
        d.cmdFileSave[1].DoClick();
    }));
}

// ---- the ways out ----

TEST_F(SaveOptions, CancelledSaveDialogKeepsTheWindowAndProposesNothingNext) {
    answers = {"", Path("b.png")};
    ASSERT_TRUE(ShowWith(2, [&](Dlg& d) {
        d.cmdFileSave[0].DoClick();
        EXPECT_TRUE(d.Loaded());
        // Cancelling clears the proposed name, so the second dialog opens with an empty one
        // although the caller had proposed "out".
        EXPECT_EQ(d.InitialFileSpecValue(), "");
        EXPECT_EQ(request.path, "");
        EXPECT_FALSE(request.saved);
        d.cmdFileSave[0].DoClick();
    }));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].FileName, "out");
    EXPECT_EQ(requests[1].FileName, "");
    EXPECT_EQ(request.path, Path("b.png"));
    EXPECT_TRUE(ReadWithLibpng(Path("b.png")).ok);
}

TEST_F(SaveOptions, ProtectedTargetIsRefusedAndProposedAgain) {
    const std::string ro = Path("ro.png");
    WriteAll(ro, "old");
    // The file exists but has no write permission, so the window has to refuse it before anything
    // is written.
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    // A leading dot makes a file hidden on Unix. Its permissions would allow writing, yet the
    // window refuses it with the same message.
    const std::string hidden = Path(".hidden.png");
    for (int16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        boxes.clear();
        requests.clear();
        // One answer for each of the three clicks: two refused targets, then a cancel. Each
        // refusal proposes the refused path in the next dialog.
        answers = {ro, hidden, ""};
        WriteAll(hidden, "old");
        ASSERT_TRUE(ShowWith(mode, [&](Dlg& d) {
            d.cmdFileSave[0].DoClick();
            EXPECT_TRUE(d.Loaded());
            EXPECT_EQ(d.InitialFileSpecValue(), ro);
            d.cmdFileSave[0].DoClick();
            EXPECT_TRUE(d.Loaded());
            d.cmdFileSave[0].DoClick();  // cancelled
            abortAnswer = forms::vbYes;
            d.cmdFileSave[1].DoClick();
        }));
        EXPECT_EQ(BoxesWith(ro + "\r\nFile is read only."), 1u);
        EXPECT_EQ(BoxesWith(hidden + "\r\nFile is read only."), 1u);
        // Both files exist, so overwrite prompts are among the boxes too; title and flags are
        // checked on the refusals alone.
        for (auto& b : boxes)
            if (b.prompt.find("read only") != std::string::npos) {
                EXPECT_EQ(b.title, kTitle);
                EXPECT_EQ(b.flags, forms::vbOKOnly);
            }
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].FileName, ro);
        EXPECT_EQ(ReadAll(ro), "old");
        EXPECT_EQ(ReadAll(hidden), "old");
        EXPECT_EQ(request.path, "");
        EXPECT_FALSE(request.saved);
    }
    ::chmod(ro.c_str(), 0644);
}

TEST_F(SaveOptions, AbortAsksAndNoKeepsTheWindow) {
    for (int16_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        boxes.clear();
        ASSERT_TRUE(ShowWith(mode, [&](Dlg& d) {
            // The first click is answered no and must leave the window open; the second is
            // answered yes and must close it. That makes exactly two boxes.
            abortAnswer = forms::vbNo;
            d.cmdFileSave[1].DoClick();
            EXPECT_TRUE(d.Loaded());
            abortAnswer = forms::vbYes;
            d.cmdFileSave[1].DoClick();
            EXPECT_FALSE(d.Loaded());
        }));
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].prompt, "Abort without save?");
        EXPECT_EQ(boxes[0].title, kTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
        EXPECT_FALSE(request.transparent);
        EXPECT_EQ(request.path, "");
        EXPECT_FALSE(request.saved);
    }
    EXPECT_TRUE(requests.empty());
}

TEST_F(SaveOptions, ControlBoxCloseAsksOnlyWhenTheUserCloses) {
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        abortAnswer = forms::vbNo;
        // UserClose reports whether the window really closed, so no to the question gives false
        // and the window stays loaded.
        EXPECT_FALSE(d.UserClose());
        EXPECT_TRUE(d.Loaded());
        abortAnswer = forms::vbYes;
        EXPECT_TRUE(d.UserClose());
        EXPECT_FALSE(d.Loaded());
    }));
    EXPECT_EQ(BoxesWith("Abort without save?"), 2u);
    EXPECT_FALSE(request.transparent);
    EXPECT_EQ(request.path, "");
    EXPECT_FALSE(request.saved);
    // A close the dialog starts itself (Proceed) asks nothing.
    boxes.clear();
    answers = {Path("c.gif")};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) { d.cmdFileSave[0].DoClick(); }));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveOptions, ModesOutsideTheCodeSetAndUnusableSizesCloseQuietly) {
    struct Case {
        int16_t mode;
        int32_t w, h;
    };
    // One side is enough to be refused, as 40000 x 10 and 32761 x 1 show. 6000 x 5000 stays well
    // below those widths but has 30,000,000 pixels. Zero and negative sides are refused as well.
    const Case cases[] = {{4, 40, 30}, {-1, 40, 30}, {99, 40, 30}, {0, 0, 30},
                          {2, 40, -3}, {2, 40000, 10}, {3, 6000, 5000}, {0, 32761, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.w << "x" << c.h);
        boxes.clear();
        // Only the announced size is changed; DIBtemp still holds 40 x 30 pixels. The window must
        // judge by the request and close before it is shown.
        request.width = c.w;
        request.height = c.h;
        EXPECT_FALSE(ShowWith(c.mode, [&](Dlg&) { ADD_FAILURE() << "the window stayed up"; }));
        EXPECT_FALSE(forms::IsFormLoaded<Dlg>());
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(request.transparent);
        EXPECT_EQ(request.path, "");
        EXPECT_FALSE(request.saved);
    }
}

TEST_F(SaveOptions, WithoutZlibThePngModesCloseWithAMessage) {
    // 0 marks the library as unusable. The PNG modes then close during loading, after one message,
    // so the hook in ShowWith doesn't run.
    basOrvikMain::ZlibUsable = 0;
    for (int16_t mode : {1, 2, 3}) {
        boxes.clear();
        EXPECT_FALSE(ShowWith(mode, [&](Dlg&) { ADD_FAILURE() << "the window stayed up"; }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "zLIB.dll missing in program folder or incorrect version.");
        EXPECT_EQ(boxes[0].title, kTitle);
        EXPECT_EQ(boxes[0].flags, forms::vbExclamation);
        EXPECT_EQ(request.path, "");
        EXPECT_FALSE(request.saved);
    }
    // GIF mode does not need it.
    answers = {Path("z.gif")};
    EXPECT_TRUE(ShowWith(0, [&](Dlg& d) { d.cmdFileSave[0].DoClick(); }));
    EXPECT_EQ(request.path, Path("z.gif"));
}

TEST_F(SaveOptions, AnExistingFileIsReplacedOnlyByASuccessfulWrite) {
    const std::string target = Path("keep.png");
    WriteAll(target, "old content");
    // A write that cannot complete: the files this process writes are limited to 64 bytes.
    answers = {target};
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the window has to handle.
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    bool ran = ShowWith(2, [&](Dlg& d) {
        struct rlimit lim = old;
        // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
        // again after the save without special rights.
        lim.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        d.cmdFileSave[0].DoClick();
        ::setrlimit(RLIMIT_FSIZE, &old);
    });
    ::signal(SIGXFSZ, oldHandler);
    // Checked only after the limit and the signal handler are restored, because a failed ASSERT
    // leaves the test at once and would pass the 64-byte limit on to the tests that follow.
    ASSERT_TRUE(ran);
    EXPECT_EQ(ReadAll(target), "old content");
    EXPECT_EQ(request.path, "");
    // saved stays true even though the write failed; the failure shows in the empty path. A caller
    // that looks at saved alone would take this for a written file.
    EXPECT_TRUE(request.saved);
    EXPECT_TRUE(boxes.size() == 1u && boxes[0].prompt.find("already exists") != std::string::npos);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    // Just keep.png itself remains, so whatever a failed write had begun has been cleaned up.
    EXPECT_EQ(files, 1u);  // no partial file beside it
    // A folder the writer cannot create a file in.
    answers = {Path("missing/x.png")};
    ASSERT_TRUE(ShowWith(3, [&](Dlg& d) { d.cmdFileSave[0].DoClick(); }));
    EXPECT_EQ(request.path, "");
    EXPECT_TRUE(request.saved);
    // The same target written for real.
    answers = {target};
    ASSERT_TRUE(ShowWith(2, [&](Dlg& d) { d.cmdFileSave[0].DoClick(); }));
    EXPECT_EQ(request.path, target);
    EXPECT_TRUE(ReadWithLibpng(target).ok);
}

TEST_F(SaveOptions, EachShowStartsAfresh) {
    answers = {Path("a.gif")};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        Tick(d.ckbGIFsetTransparency);
        d.cmdFileSave[0].DoClick();
    }));
    EXPECT_TRUE(request.transparent);
    EXPECT_FALSE(request.interlaced);
    answers = {Path("a.gif")};
    ASSERT_TRUE(ShowWith(0, [&](Dlg& d) {
        // The same default instance is shown twice, so a tick left over from the first save would
        // make the second file transparent without the user asking for it.
        EXPECT_EQ(d.ckbGIFsetTransparency.Value(), forms::vbUnchecked);
        d.cmdFileSave[0].DoClick();
    }));
    EXPECT_FALSE(request.transparent);
    EXPECT_FALSE(request.interlaced);
}

// ---- a look at the window (run under Xvfb) ----

TEST_F(SaveOptions, DISABLED_ScreenshotOfBothModes) {
    // A red disc of radius 60 around (150, 100) on white and gradient halves: it gives the right
    // click in the PNG shot one large area to key out.
    SetPicture(300, 200, [](int x, int y) {
        if ((x - 150) * (x - 150) + (y - 100) * (y - 100) < 60 * 60) return Rgb(230, 40, 40);
        return y < 100 ? Rgb(255, 255, 255) : Gradient(x, y);
    });
    auto shot = [&](int16_t mode, const std::string& file, const std::function<void(Dlg&)>& set) {
        request.mode = GifPngSaveMode(mode);
        request.proposedPath = "out";
        request.fromAnimatedGIF = false;
        Dlg& d = forms::Default<Dlg>();
        d.Request = &request;
        // Shown without Modal, so control comes back at once and the window can be set up and
        // grabbed from here, with no hook involved.
        d.Show();
        set(d);
        // Gives the toolkit several rounds to lay out and paint the window; grabbed too early, the
        // picture could miss the changes made by set.
        for (int i = 0; i < 20; ++i) forms::DoEvents();
        const QPixmap pm = d.Window()->grab();
        EXPECT_TRUE(pm.save(QString::fromStdString(file)));
        // Cuts off the 5 characters of "/tmp/" and the 4 of ".png": "/tmp/pngdlg_gif.png" has 19
        // characters, and 19 - 9 = 10 leaves "pngdlg_gif". A path in another folder would be cut
        // wrongly.
        test_keep_up::KeepUp(d.Window(), file.substr(5, file.size() - 9));
        d.Unload();
    };
    shot(0, "/tmp/pngdlg_gif.png", [](Dlg& d) {
        Tick(d.ckbShowChessboard);
        Tick(d.ckbGIFsetTransparency);
        Tick(d.ckbGIFinterlaced);
    });
    shot(2, "/tmp/pngdlg_png.png", [](Dlg& d) {
        // Picks the disc's colour at its centre, so that the chessboard appears inside the disc
        // once transparency is ticked.
        RightClick(d, 150, 100, Rgb(230, 40, 40));
        Tick(d.ckbShowChessboard);
        Tick(d.ckbPNGSetTransparency);
    });
}

}  // namespace

}  // namespace test_save_options
