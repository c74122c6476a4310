// Images brought in as frames: GIF files as they are, PNG and BMP files through a one-frame GIF
// (their see-through pixels on the animation's transparent colour), the size checks and refusals,
// and the frame-setting and frame-image dialogs through stand-ins.
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "animation/frmOrvikGIFaniEditImage.h"
#include "tests/animation/series_fixture.h"
#include "tests/test_util/named_windows.h"

namespace test_animation_incoming {

namespace {

using anim_test::GLAnim;
using anim_test::GLFrame;
using anim_test::PanelTest;
const std::string kCrLf = "\r\n";

// WritePNG hands rows of this struct to libpng as raw bytes, so the four one-byte fields have to
// stay in the order r, g, b, a, with nothing added between or after them.
struct RGBA {
    uint8_t r, g, b, a;
};

// Written by libpng itself.
bool WritePNG(const std::string& path, int w, int h, const std::vector<RGBA>& px) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // That path frees both structures and closes the file before returning false, so a caller can
    // assert on the result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A row is w pixels of four bytes with no padding, so row y starts at element y * w. The cast
    // is valid because RGBA has the same layout as the PNG_COLOR_TYPE_RGBA pixels declared in the
    // header.
    for (int y = 0; y < h; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(&px[size_t(y) * w]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// A 24-bit BMP, bottom row first, as the format lays it out.
void WriteBMP(const std::string& path, int w, int h, const std::vector<RGBA>& px) {
    // BMP rows are padded to a multiple of four bytes. A width of 16 gives 48 bytes and needs no
    // padding; a width of 5 gives 15, and (15 + 3) & ~3 makes it 16.
    const int stride = (w * 3 + 3) & ~3;
    testutil::Bytes b = {'B', 'M'};
    // The 54 bytes are the 14-byte file header and the 40-byte information header, which is also
    // why the pixel offset below is 54. A 16 x 8 picture comes to 54 + 48 * 8 = 438 bytes.
    testutil::Put32(b, 54 + stride * h);
    testutil::Put32(b, 0);
    testutil::Put32(b, 54);
    testutil::Put32(b, 40);
    testutil::Put32(b, w);
    // A positive height tells a reader that the rows run from the bottom up, so the loop below has
    // to count y down.
    testutil::Put32(b, h);
    testutil::Put16(b, 1);
    testutil::Put16(b, 24);
    // These six zero fields fill the information header up to its declared 40 bytes: 16 bytes
    // precede them and they add 24. Zero in the first of them means uncompressed pixels.
    for (int i = 0; i < 6; ++i) testutil::Put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const RGBA& p = px[size_t(y) * w + x];
            // BMP stores blue first. The alpha value is dropped, so a see-through pixel would come
            // out in its plain colour.
            b.insert(b.end(), {p.b, p.g, p.r});
        }
        b.resize(b.size() + size_t(stride - w * 3), 0);
    }
    testutil::WriteFile(path, b);
}

// Left half red, right half blue; the top-left 4 x 4 block see-through.
std::vector<RGBA> TwoColours(int w, int h, bool clearCorner) {
    std::vector<RGBA> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA c = x < w / 2 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
            // The clear pixels are green under a zero alpha, a colour found nowhere else in the
            // picture. With the 16 x 8 size used here the block lies wholly in the red half, which
            // covers columns 0 to 7.
            if (clearCorner && x < 4 && y < 4) c = {0, 255, 0, 0};
            px[size_t(y) * w + x] = c;
        }
    return px;
}

// The fixture animation with frame 1 transparent on index 15 (the border colour).
GLAnim Animation(int n) {
    GLAnim a = anim_test::Frames(n);
    // The frames vector counts from 0 while the window counts from 1, so element 0 is the window's
    // frame 1.
    a.frames[0].transparent = 15;
    return a;
}

// Replaces the file dialog with a function that answers from the chosen field. An empty path
// counts as Cancel; any other is returned as the single selected file. The field is read when the
// dialog is asked for, so a test can change it between clicks.
struct PanelWithFile : PanelTest {
    std::string chosen;
    // Counts cancelled dialogs too, which lets a test tell a refusal made before the dialog from
    // one made after it. Googletest builds a new fixture for each test, so the count starts at 0.
    int dialogs = 0;
    void SetUp() override {
        PanelTest::SetUp();
        dialog = [this](const forms::DialogRequest&) {
            ++dialogs;
            forms::DialogAnswer a;
            a.Cancel = chosen.empty();
            if (!chosen.empty()) a.Paths = {chosen};
            return a;
        };
    }
};

// Looks a pixel's index up in the frame's own table if it has one, otherwise in the global table.
// Tests compare colours this way because saving may place a colour at another index or in another
// table. An index beyond the table throws and so fails the test.
anim_test::RGB Colour(const GLAnim& a, const GLFrame& f, int index) {
    const auto& table = f.local.empty() ? a.global : f.local;
    return table.at(size_t(index));
}

TEST_F(PanelWithFile, AGIFFrameComesInAsItIs) {
    const std::string path = Write("five.gif", Animation(5));
    GLAnim one = anim_test::Frames(0, 20, 10);
    GLFrame f;
    f.w = 20;
    f.h = 10;
    f.local = {{1, 2, 3}, {200, 100, 50}, {9, 9, 9}, {0, 0, 0}};
    // All 200 pixels (20 x 10) use entry 1, {200, 100, 50}, except the first, which uses entry 2,
    // {9, 9, 9}. The checks on px[5] and px[0] below rely on this.
    f.px.assign(200, 1);
    f.px[0] = 2;
    one.frames = {f};
    chosen = Write("in.gif", one);
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 3);
        // Loading after frame 3 makes the new frame number 4, which is element 3 of the saved
        // animation.
        w.cmdEditImageSeries_Click(7);  // + Ld After
        ASSERT_EQ(w.cGIF->FramesCount(), 6);
        EXPECT_EQ(w.PanelChangesPending, -1);
        EXPECT_EQ(w.Preview.PlayerFrame, 4);  // the new frame is current
        const GLAnim a = Saved(w);
        const GLFrame& g = a.frames[3];
        EXPECT_EQ(g.w, 20);
        EXPECT_EQ(g.h, 10);
        EXPECT_EQ(Colour(a, g, g.px[5]), (anim_test::RGB{200, 100, 50}));
        EXPECT_EQ(Colour(a, g, g.px[0]), (anim_test::RGB{9, 9, 9}));
        EXPECT_EQ(g.delay, a.frames[2].delay);  // the frame before it
        w.PanelChangesPending = 0;
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(std::filesystem::exists(chosen));  // the user's file is left alone
}

// One kind of source file: make writes it into the test's work folder and returns its path, and
// clearCorner tells whether the picture has the see-through block, and so which pixels must come
// out transparent.
struct Incoming {
    const char* name;
    std::function<std::string(PanelTest&)> make;
    bool clearCorner;
};

TEST_F(PanelWithFile, PNGAndBMPComeInThroughAOneFrameGIF) {
    const std::vector<Incoming> cases = {
        {"PNG", [](PanelTest& t) {
             const std::string p = t.work.dir + "in.png";
             EXPECT_TRUE(WritePNG(p, 16, 8, TwoColours(16, 8, true)));
             return p;
         }, true},
        {"BMP", [](PanelTest& t) {
             const std::string p = t.work.dir + "in.bmp";
             WriteBMP(p, 16, 8, TwoColours(16, 8, false));
             return p;
         }, false},
    };
    for (const Incoming& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("five.gif", Animation(5));
        chosen = c.make(*this);
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Select(w, 2);
            // Loading before frame 2 gives the new frame the number 2 and moves the old one to 3,
            // so the new frame is element 1 of the saved animation.
            w.cmdEditImageSeries_Click(6);  // + Ld Before
            ASSERT_EQ(w.cGIF->FramesCount(), 6);
            EXPECT_EQ(w.Preview.PlayerFrame, 2);  // the new frame is current
            const GLAnim a = Saved(w);
            const GLFrame& g = a.frames[1];
            ASSERT_EQ(g.w, 16);
            ASSERT_EQ(g.h, 8);
            // Row 5 is below the clear block, so column 2 must be red and column 12, in the right
            // half, must be blue.
            EXPECT_EQ(Colour(a, g, g.px[5 * 16 + 2]), (anim_test::RGB{255, 0, 0}));
            EXPECT_EQ(Colour(a, g, g.px[5 * 16 + 12]), (anim_test::RGB{0, 0, 255}));
            // Frame 1 is transparent, so the new frame is too; the see-through corner carries the
            // transparent index and nothing else does.
            ASSERT_GE(g.transparent, 0);
            // Both sides are truth values, so this catches a corner pixel that lost its
            // transparency as well as a solid pixel that gained it. For the BMP the right side is
            // false throughout: the frame has a transparent index, yet no pixel may carry it.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                    EXPECT_EQ(g.px[size_t(y) * 16 + x] == g.transparent, c.clearCorner && x < 4 && y < 4) << x << "," << y;
            w.PanelChangesPending = 0;
        });
        EXPECT_FALSE(std::filesystem::exists(work.dir + "tmpIncomingFrame.gif"));
    }
}

TEST_F(PanelWithFile, AnImageOfManyColoursComesInOnAPaletteOfItsOwn) {
    const std::string path = Write("five.gif", Animation(5));
    std::vector<RGBA> px(64 * 64);
    // Red follows x and green follows y, so all 4096 pixels differ in colour, far more than the
    // 256 a GIF table can hold. The largest value is 63 * 4 = 252, so nothing wraps round in a
    // byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[size_t(y) * 64 + x] = {uint8_t(x * 4), uint8_t(y * 4), uint8_t((x + y) * 2), 255};
    chosen = work.dir + "many.png";
    ASSERT_TRUE(WritePNG(chosen, 64, 64, px));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 5);
        w.cmdEditImageSeries_Click(9);  // Replace
        ASSERT_EQ(w.cGIF->FramesCount(), 5);
        const GLAnim a = Saved(w);
        const GLFrame& g = a.frames[4];
        ASSERT_EQ(g.w, 64);
        ASSERT_FALSE(g.local.empty());
        // Each pixel lands near its colour.
        for (int i : {0, 64 * 32 + 17, 64 * 64 - 1}) {
            // The samples are the first pixel, row 32 column 17 with the colour {68, 128, 98}, and
            // the last pixel with {252, 252, 252}. Reducing the colours shifts them, hence the
            // tolerance of 40 per channel.
            const anim_test::RGB c = Colour(a, g, g.px[size_t(i)]);
            EXPECT_NEAR(c.r, px[size_t(i)].r, 40) << i;
            EXPECT_NEAR(c.g, px[size_t(i)].g, 40) << i;
            EXPECT_NEAR(c.b, px[size_t(i)].b, 40) << i;
        }
        // The fixture's delays rise by one per frame: frame 4 has 13, as the settings test below
        // also expects, and frame 5 has 14.
        EXPECT_EQ(g.delay, 14);  // a replaced frame keeps its settings
        w.PanelChangesPending = 0;
    });
}

// One size with the reply given to message boxes, the message that must appear and whether the
// image ends up in the animation.
struct SizeCase {
    const char* name;
    int w, h, answer;
    std::string message;
    bool taken;
};

TEST_F(PanelWithFile, SizeChecksAsATable) {
    // 800 x 600 is 480,000 pixels and leads to a question, so the reply decides. 2000 x 1600 is
    // 3,200,000 and is refused outright; its reply is Yes to show that agreeing does not let it
    // in.
    const std::vector<SizeCase> cases = {
        {"LargeDeclined", 800, 600, forms::vbNo,
         "Incoming image at 800 x 600" + kCrLf + "appears to be too large.  Proceed still?" + kCrLf, false},
        {"LargeAccepted", 800, 600, forms::vbYes,
         "Incoming image at 800 x 600" + kCrLf + "appears to be too large.  Proceed still?" + kCrLf, true},
        {"OverThreeMillion", 2000, 1600, forms::vbYes, "Incoming image exceeds max size allowed.", false},
    };
    const std::string path = Write("five.gif", Animation(5));
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in this list, so it is emptied to keep an earlier case from satisfying
        // the check on this one.
        boxes.clear();
        answer = [&](const std::string&) { return c.answer; };
        GLAnim big = anim_test::Frames(1, c.w, c.h);
        chosen = Write("big.gif", big);
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Select(w, 2);
            w.cmdEditImageSeries_Click(7);
            EXPECT_EQ(w.cGIF->FramesCount(), c.taken ? 6 : 5);
            EXPECT_EQ(w.PanelChangesPending, c.taken ? -1 : 0);
            w.PanelChangesPending = 0;
        });
        EXPECT_TRUE(Shown(c.message)) << c.message;
    }
}

TEST_F(PanelWithFile, RefusedFilesChangeNothing) {
    const std::string path = Write("five.gif", Animation(5));
    const std::string text = work.dir + "notes.gif";
    testutil::WriteFile(text, testutil::Bytes(300, 'x'));
    // A PNG cut short after its header: its size is known, its pixels are not.
    const std::string cut = work.dir + "cut.png";
    ASSERT_TRUE(WritePNG(cut, 16, 8, TwoColours(16, 8, false)));
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the whole header
    // and 7 bytes of what follows.
    std::filesystem::resize_file(cut, 40);
    for (const std::string& file : {text, cut}) {
        SCOPED_TRACE(file);
        boxes.clear();
        chosen = file;
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Select(w, 2);
            // One insert and one replace run on the same window, which is why the failure message
            // is counted twice below.
            w.cmdEditImageSeries_Click(7);
            w.cmdEditImageSeries_Click(9);
            EXPECT_EQ(w.cGIF->FramesCount(), 5);
            EXPECT_EQ(w.PanelChangesPending, 0);
        });
        EXPECT_EQ(Count(file + kCrLf + kCrLf + "Failed to load this file." + kCrLf), 2);
    }
}

TEST_F(PanelWithFile, CancelledDialogChangesNothing) {
    const std::string path = Write("five.gif", Animation(5));
    chosen.clear();
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 3);
        for (int b : {6, 7, 9}) w.cmdEditImageSeries_Click(b);
        EXPECT_EQ(w.cGIF->FramesCount(), 5);
        EXPECT_EQ(w.PanelChangesPending, 0);
    });
    // Each of the three buttons asked for a file once, and a cancel brings up no message box.
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PanelWithFile, OnTheFirstFrameReplaceAndLoadBeforeAskFirst) {
    const std::string path = Write("five.gif", Animation(5));
    // The prompt is compared as a whole, so its wording, double spaces and line breaks must match
    // the window's text exactly.
    const std::string question =
        "Replacing first frame might affect backgound width and height, thus" + kCrLf +
        "possibly affecting subsequent frame(s).  (i)  If the size of new first frame" + kCrLf +
        "is greater, screen size will be enlarged and (ii) The [left, top] value of" + kCrLf +
        "first frame is set to [0, 0] automatically." + kCrLf + kCrLf + "Proceed still?";
    chosen = Write("in.gif", anim_test::Frames(1, 10, 10));
    // Answering No ends Replace and Load Before ahead of the file dialog. The single dialog
    // counted at the end therefore belongs to Load After, which also accounts for the sixth frame.
    answer = [](const std::string&) { return forms::vbNo; };
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        Select(w, 1);
        w.cmdEditImageSeries_Click(9);
        w.cmdEditImageSeries_Click(6);
        w.cmdEditImageSeries_Click(7);  // + Ld After asks nothing
        EXPECT_EQ(w.cGIF->FramesCount(), 6);
        w.PanelChangesPending = 0;
    });
    EXPECT_EQ(Count(question), 2);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PanelWithFile, At120FramesTheLoadButtonsRefuse) {
    const std::string path = Write("full.gif", anim_test::Frames(120, 8, 8));
    chosen = Write("in.gif", anim_test::Frames(1, 8, 8));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.cmdEditImageSeries_Click(6);
        w.cmdEditImageSeries_Click(7);
        EXPECT_EQ(w.cGIF->FramesCount(), 120);
        // A replacement leaves the count at 120, so the limit does not apply; the pending flag
        // shows that it went through.
        w.cmdEditImageSeries_Click(9);  // replacing still works
        EXPECT_EQ(w.PanelChangesPending, -1);
        w.PanelChangesPending = 0;
    });
    EXPECT_EQ(Count("Will exceed max number of frames allowed; 120 being the limit."), 2);
    // The two refusals come before any file is asked for, so this one dialog is the replacement's.
    EXPECT_EQ(dialogs, 1);
}

// ---- the frame dialogs, played by stand-ins of their contracts ----

struct DialogCase {
    const char* name;
    bool apply;
};

TEST_F(PanelTest, EditSettingAppliesOrCancels) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    for (const DialogCase& c : {DialogCase{"Applied", true}, DialogCase{"Cancelled", false}}) {
        SCOPED_TRACE(c.name);
        int frameHandedIn = 0;
        // The frame-settings dialog: the request names the frame; it edits its host's cGIF itself
        // and answers applied or not.
        auto standIn = testutil::ScopedNamedWindow::Dialog<frmOrvikGIFani, FrameSettingRequest>(
            "frmOrvikGIFaniEditSetting", [&](frmOrvikGIFani& win, FrameSettingRequest& request) {
                frameHandedIn = request.frame;
                if (c.apply) win.cGIF->FrameDelay(frameHandedIn, 99);
                request.applied = c.apply;
            });
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Select(w, 4);
            w.PanelChangesPending = 0;
            // The button starts disabled, so finding it enabled afterwards can be put down to the
            // applied dialog, and a cancelled one must leave it disabled.
            w.cmdEditImageSeries[10].SetEnabled(false);
            w.cmdEditImageSeries_Click(4);
            EXPECT_EQ(frameHandedIn, 4);
            EXPECT_EQ(w.cGIF->FrameDelay(4), c.apply ? 99 : 13);
            EXPECT_EQ(w.PanelChangesPending, c.apply ? -1 : 0);
            EXPECT_EQ(w.cmdEditImageSeries[10].Enabled(), c.apply);
            w.PanelChangesPending = 0;
        });
    }
}

TEST_F(PanelTest, EditImageCountsAsCommittedAtOnce) {
    const std::string path = Write("walk.gif", anim_test::Frames(5));
    for (const DialogCase& c : {DialogCase{"Applied", true}, DialogCase{"Cancelled", false}}) {
        SCOPED_TRACE(c.name);
        std::string frame, name;
        int16_t busyInside = 0;
        frmOrvikGIFani* host = nullptr;
        // The frame editor: the window itself, the frame and the file's name; it paints on the
        // window's cGIF and answers whether it changed frames.
        auto standIn = testutil::ScopedNamedWindow::Dialog<frmOrvikGIFani, FrameEditRequest>(
            "frmOrvikGIFaniEditImage", [&](frmOrvikGIFani& win, FrameEditRequest& request) {
                host = &win;
                frame = std::to_string(request.frame);
                name = request.fileName;
                busyInside = win.WindowBusy;
                if (c.apply) win.cGIF->FrameDIBXOR(2)->DIBBitsPtr()[0] = 7;
                request.framesChanged = c.apply;
            });
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            Select(w, 2);
            // Both flags start opposite to what an applied edit must leave: pending goes from -1
            // to 0 and changed from 0 to -1. A cancelled edit has to leave both as they are set
            // here.
            w.PanelChangesPending = -1;
            w.AnimationChanged = 0;
            w.cmdEditImageSeries_Click(5);
            EXPECT_EQ(host, &w);
            EXPECT_EQ(frame, "2");
            // The dialog receives the bare name, without the folder or the .gif ending.
            EXPECT_EQ(name, "walk");
            // The busy flag must be up while the dialog runs and down again once it has returned,
            // whichever way it was answered.
            EXPECT_EQ(busyInside, -1);
            EXPECT_EQ(w.WindowBusy, 0);
            EXPECT_EQ(w.AnimationChanged, c.apply ? -1 : 0);
            EXPECT_EQ(w.PanelChangesPending, c.apply ? 0 : -1);
            // While the window is busy neither dialog runs.
            frame.clear();
            w.WindowBusy = -1;
            w.RunEditImageDialog();
            w.RunEditSettingDialog();
            w.WindowBusy = 0;
            EXPECT_TRUE(frame.empty());
            w.AnimationChanged = 0;
            w.PanelChangesPending = 0;
        });
    }
}

// A dialog not registered is a fault of the program: it is reported and nothing changes.
TEST_F(PanelTest, AnUnregisteredDialogIsReportedAndChangesNothing) {
    const std::string path = Write("five.gif", anim_test::Frames(5));
    testutil::UnregisteredWindows reported;
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        w.cmdEditImageSeries_Click(5);
        w.cmdEditImageSeries_Click(4);
        // The whole list is compared, so the names must come in click order, image editor first,
        // with one report per click.
        EXPECT_EQ(reported.names, (std::vector<std::string>{"frmOrvikGIFaniEditImage", "frmOrvikGIFaniEditSetting"}));
        EXPECT_EQ(w.AnimationChanged, 0);
        EXPECT_EQ(w.PanelChangesPending, 0);
    });
}

}  // namespace

}  // namespace test_animation_incoming
