// The animation window's runs that let events run: a close from the title bar and the window's
// commands that arrive while one of them yields are refused, and the run ends with the animation
// intact; once the window has closed, its preview holds nothing of what was freed.
#include <filesystem>

#include "tests/animation/panels_fixture.h"
#include "tests/test_util/during_events.h"

namespace test_animation_runs {

namespace {

using anim_test::GLAnim;
using anim_test::OperationPanelTest;
namespace fs = std::filesystem;

constexpr const char* kExitQuestion = "Exit the Voruzeve GIF Main Screen?";

struct RunsTest : OperationPanelTest {
    std::string folder;  // the folder the extraction dialogs choose

    void SetUp() override {
        OperationPanelTest::SetUp();
        folder = work.dir + "out";
        fs::create_directory(folder);
        dialog = [this](const forms::DialogRequest&) {
            forms::DialogAnswer d;
            d.Folder = folder;
            return d;
        };
    }

    size_t Files() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
        return n;
    }
};

struct RunCase {
    const char* name;
    GLAnim (*fixture)();
    std::function<void(RunsTest&, frmOrvikGIFani&)> ready;  // the panel as the user leaves it
    std::function<void(frmOrvikGIFani&)> run;                // the click that starts the run
    std::function<void(RunsTest&, frmOrvikGIFani&)> check;   // the run's result
};

GLAnim Local12() { return anim_test::LocalFrames(12); }
GLAnim Plain8() { return anim_test::Frames(8); }

const RunCase kRuns[] = {
    {"minimise into one global palette", Local12,
     [](RunsTest& t, frmOrvikGIFani& w) {
         t.OpenMinimize(w);
         w.ckbRemoveUnusedPalette.SetValue(forms::vbChecked);
         w.ckbLocalToGlobalPalette.SetValue(forms::vbChecked);
     },
     [](frmOrvikGIFani& w) { w.cmdMinimize[0].DoClick(); },
     [](RunsTest&, frmOrvikGIFani& w) {
         EXPECT_EQ(w.cGIF->FramesCount(), 12);
         EXPECT_TRUE(w.cGIF->GlobalPaletteExists());
         for (int f = 1; f <= 12; ++f) EXPECT_FALSE(w.cGIF->LocalPaletteUsed(f)) << f;
         EXPECT_EQ(w.lblMinimizedFileSize.Caption().rfind("Orig file size:  ", 0), 0u);
         EXPECT_TRUE(w.cmdMinimize[3].Enabled());
     }},
    {"undo of the minimise (the reload of the backup)", Local12,
     [](RunsTest& t, frmOrvikGIFani& w) {
         t.OpenMinimize(w);
         w.ckbLocalToGlobalPalette.SetValue(forms::vbChecked);
         w.cmdMinimize[0].DoClick();
         ASSERT_FALSE(w.cGIF->LocalPaletteUsed(1));
     },
     [](frmOrvikGIFani& w) { w.cmdMinimize[3].DoClick(); },
     [](RunsTest&, frmOrvikGIFani& w) {
         EXPECT_EQ(w.cGIF->FramesCount(), 12);
         for (int f = 1; f <= 12; ++f) EXPECT_TRUE(w.cGIF->LocalPaletteUsed(f)) << f;
         EXPECT_FALSE(w.cmdMinimize[3].Enabled());
     }},
    {"resize to 103 %", Plain8,
     [](RunsTest&, frmOrvikGIFani& w) {
         w.OpenResizePanel();
         w.cboResizePercent[0].SetListIndex(103 - 10);
     },
     [](frmOrvikGIFani& w) { w.cmdResize[0].DoClick(); },
     [](RunsTest& t, frmOrvikGIFani& w) {
         EXPECT_TRUE(t.Shown("Resize operation completed."));
         EXPECT_EQ(w.cGIF->FramesCount(), 8);
         EXPECT_EQ(w.cGIF->BgdWidth(), 41);
         EXPECT_EQ(w.cGIF->BgdHeight(), 30);
         EXPECT_EQ(w.FrameCountCache, 8);
     }},
    {"frame differences", Plain8, nullptr,
     [](frmOrvikGIFani& w) { w.cmdGIFaniMain[frmOrvikGIFani::MainFrameDiffs].DoClick(); },
     [](RunsTest& t, frmOrvikGIFani& w) {
         EXPECT_TRUE(t.Shown("Saved individual files (of frame diff) in " + t.folder + "\r\n"));
         EXPECT_EQ(t.Files(), 8u);
         EXPECT_EQ(w.cGIF->FramesCount(), 8);
     }},
    {"extract all frames", Plain8, nullptr,
     [](frmOrvikGIFani& w) { w.cmdGIFaniMain[frmOrvikGIFani::MainExtractAll].DoClick(); },
     [](RunsTest& t, frmOrvikGIFani&) {
         EXPECT_TRUE(t.Shown("Saved individual files in " + t.folder + "\r\n"));
         EXPECT_EQ(t.Files(), 8u);
     }},
    {"delete a frame of the series", Plain8,
     [](RunsTest& t, frmOrvikGIFani& w) {
         w.OpenFrameSeriesPanel();
         w.cboFrame.SetListIndex(2);
         t.boxes.clear();
     },
     [](frmOrvikGIFani& w) { w.cmdEditImageSeries[frmOrvikGIFani::SeriesDelete].DoClick(); },
     [](RunsTest&, frmOrvikGIFani& w) {
         EXPECT_EQ(w.cGIF->FramesCount(), 7);
         EXPECT_EQ(w.cboFrame.ListCount(), 7);
     }},
};

// At every yield of the run the user clicks the title bar's X, the main Exit button and the
// menu's Exit, and opens another animation: none of it acts, and no question is asked.
TEST_F(RunsTest, ACloseOrACommandDuringARunIsRefusedAndTheRunEnds) {
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string("run_") + std::to_string(&c - kRuns) + ".gif", c.fixture());
        fs::remove_all(folder);
        fs::create_directory(folder);
        Open(path, [&](frmOrvikGIFani& w) {
            Load(w, path);
            if (c.ready) c.ready(*this, w);
            boxes.clear();
            int yields = 0, refused = 0;
            bool inside = false;
            {
                testutil::DuringEvents meanwhile([&] {
                    if (inside) return false;
                    inside = true;
                    ++yields;
                    if (!w.UserClose() && w.Loaded()) ++refused;
                    w.cmdGIFaniMain[frmOrvikGIFani::MainExit].DoClick();
                    w.mnuAnimatedGIFExit.DoClick();
                    w.mnuAnimatedGIFOpen.DoClick();
                    w.cmdGIFaniMain[frmOrvikGIFani::MainMinimize].DoClick();
                    inside = false;
                    return false;
                });
                c.run(w);
            }
            ASSERT_TRUE(w.Loaded());
            EXPECT_GT(yields, 0);
            EXPECT_EQ(refused, yields);
            EXPECT_FALSE(Shown(kExitQuestion));
            EXPECT_EQ(w.WindowBusy, 0);
            c.check(*this, w);
            // After the run the close box closes the window.
            w.AnimationChanged = w.PanelChangesPending = w.PaletteChangesPending = 0;
            EXPECT_TRUE(w.UserClose());
        });
    }
}

// Once closed, the window's preview points at nothing that was freed: a late tick of the player
// or a redraw does nothing.
TEST_F(RunsTest, TheClosedWindowsPreviewHoldsNoFreedAnimation) {
    const std::string path = Write("closed.gif", anim_test::Frames(4));
    Open(path, [&](frmOrvikGIFani& w) {
        Load(w, path);
        ASSERT_EQ(w.Preview.Host().gif, w.cGIF.get());
        ASSERT_TRUE(w.UserClose());
        EXPECT_EQ(w.Preview.Host().gif, nullptr);
        EXPECT_EQ(w.Preview.Host().DisplayDIB, nullptr);
        EXPECT_EQ(w.Preview.Host().ComposeDIB, nullptr);
        w.Preview.PlayNextFrame();
        w.Preview.DrawFilmThumbnails(1);
        w.Preview.MakeBackgrounds();
    });
}

}  // namespace

}  // namespace test_animation_runs
