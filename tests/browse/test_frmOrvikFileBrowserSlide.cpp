// The slide show over the file browser's list, its timer fired through the toolkit's hook: every
// transition, the size modes, pace, pause and previous, the flip and rotate choices in the order
// they were made, the pop-up menus, the music, its refusals, and a close during a transition.
#include "browse/frmOrvikFileBrowserSlide.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_state.h"
#include "browse/frmOrvikFileBrowser.h"
#include "codecs/gif_imaging_hook.h"
#include "platform/forms/menu.h"
#include "platform/win/sound.h"
#include "tests/browse/browse_fixture.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/process_state.h"

namespace test_frmOrvikFileBrowserSlide {

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;  // 0x00BBGGRR

class RecordingMusic : public win::MusicService {
public:
    std::vector<std::string> calls;
    bool PlayLooped(const std::string& path) override {
        calls.push_back("play " + path);
        return true;
    }
    void Stop() override { calls.push_back("stop"); }
};

// The colour the slide's box shows at its centre.
uint32_t Shown(frmOrvikFileBrowserSlide& s) {
    return uint32_t(s.picDisp.Point(s.picDisp.InnerWidthPixels() / 2, s.picDisp.InnerHeightPixels() / 2)) & 0xFFFFFF;
}

class SlideShow : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGIFIntoImaging();
        if (!browsefix::Fixtures().magick) GTEST_SKIP() << "ImageMagick's convert is needed for the fixtures";
        browsefix::KeepBrowseState(keep, work.dir);
        win::SetMusicService(&music);
        win::SetBeeper([this] { ++beeps; });
        keep.Then([] {
            win::SetMusicService(nullptr);
            win::SetBeeper(nullptr);
        });
        forms::SetMsgBoxHook([this](const std::string& p, const std::string&, int) {
            boxes.push_back(p);
            return forms::vbOK;
        });
        // Three slides of their own colours and sizes.
        for (auto [name, colour, size] : {std::tuple{"s1.png", "#FF0000", "60x40"}, std::tuple{"s2.png", "#00FF00", "80x30"},
                                          std::tuple{"s3.png", "#0000FF", "50x50"}})
            ASSERT_EQ(testutil::RunTool({"convert", "-size", size, std::string("xc:") + colour, dir + name}), 0);
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetPopupMenuHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }
    frmOrvikFileBrowser& Browser() {
        basOrvikMain::FileBrowseFolder = dir;
        frmOrvikFileBrowser& b = forms::Default<frmOrvikFileBrowser>();
        b.Show(forms::Modeless);
        return b;
    }
    // Runs the show from list position start with the browser's lists at size, style and pace;
    // false when it closed before it was up.
    bool Run(int size, int style, int pace, int start, const std::function<void(frmOrvikFileBrowserSlide&)>& drive) {
        frmOrvikFileBrowser& b = Browser();
        b.cboSlideSize.SetListIndex(size);
        b.cboSlideStyle.SetListIndex(style);
        b.cboSlidePace.SetListIndex(pace);
        bool shown = false;
        forms::SetModalFormHook([&](forms::Form& form) {
            shown = true;
            auto& s = dynamic_cast<frmOrvikFileBrowserSlide&>(form);
            test_keep_up::KeepUp(s.Widget(), "frmOrvikFileBrowserSlide");
            if (s.Loaded()) drive(s);
        });
        left = frmOrvikFileBrowserSlide::ShowFor(b, start);
        forms::SetModalFormHook(nullptr);
        return shown;
    }
    // The position the last show handed back.
    int left = -1;

    testutil::Restore keep;
    testutil::WorkFolder work{"orvik_slide_"};
    std::string dir = work.dir;
    RecordingMusic music;
    std::vector<std::string> boxes;
    int beeps = 0;
};

TEST_F(SlideShow, TicksThroughEveryTransition) {
    for (int style = 0; style <= 8; ++style) {
        SCOPED_TRACE(style);
        EXPECT_TRUE(Run(2, style, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
            EXPECT_EQ(s.TransitionStyle, style);
            EXPECT_EQ(s.Timer1.Interval(), 1000);
            EXPECT_TRUE(s.Timer1.Enabled());
            EXPECT_EQ(Shown(s), kRed);  // the start picture
            s.Timer1.Fire();            // the start picture again, with its labels
            EXPECT_EQ(s.lblInfo.Caption(), "s1.png     Size: 60 x 40      [ 1 / 3 ]");
            s.Timer1.Fire();
            EXPECT_EQ(Shown(s), kGreen);
            // One size for every slide: the first picture's.
            EXPECT_EQ(s.lblDispSizeInfo.Caption(), "60 x 40");
            EXPECT_EQ(s.lblInfo.Caption(), "s2.png     Size: 80 x 30      [ 2 / 3 ]");
            s.Timer1.Fire();
            s.Timer1.Fire();  // after the last, the first
            EXPECT_EQ(Shown(s), kRed);
            EXPECT_EQ(s.CurrentIndex, 0);
            s.cmdSlideControl[6].DoClick();
        }));
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileBrowserSlide>());
        EXPECT_EQ(left, 0);
    }
}

TEST_F(SlideShow, SizeModes) {
    // 0: own size; 1: fitted to the area, enlarged; 3: the first picture fitted, for all.
    EXPECT_TRUE(Run(0, 0, 0, 1, [&](frmOrvikFileBrowserSlide& s) {
        s.Timer1.Fire();
        EXPECT_EQ(s.lblDispSizeInfo.Caption(), "80 x 30");
        s.Timer1.Fire();
        EXPECT_EQ(s.lblDispSizeInfo.Caption(), "50 x 50");
        s.cmdSlideControl[6].DoClick();
    }));
    EXPECT_TRUE(Run(1, 0, 0, 2, [&](frmOrvikFileBrowserSlide& s) {
        s.Timer1.Fire();
        EXPECT_EQ(s.DispHeight, s.AreaHeight);
        EXPECT_EQ(s.DispWidth, s.AreaHeight);
        s.cmdSlideControl[6].DoClick();
    }));
    EXPECT_TRUE(Run(3, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        const int32_t w = s.DispWidth, h = s.DispHeight;
        EXPECT_TRUE(w == s.AreaWidth || h == s.AreaHeight);
        s.Timer1.Fire();
        s.Timer1.Fire();
        EXPECT_EQ(s.DispWidth, w);
        EXPECT_EQ(s.DispHeight, h);
        s.cmdSlideControl[6].DoClick();
    }));
}

TEST_F(SlideShow, PacePauseAndPrevious) {
    EXPECT_TRUE(Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        s.cmdSlideControl[3].DoClick();  // faster at the fastest: a beep
        EXPECT_EQ(beeps, 1);
        s.cmdSlideControl[2].DoClick();  // slower
        EXPECT_EQ(s.Timer1.Interval(), 2000);
        EXPECT_EQ(basOrvikMain::SlidePace, 1);  // the browser's list follows
        s.KeyReleased(forms::vbKeyAdd);
        EXPECT_EQ(s.Timer1.Interval(), 1000);
        for (int i = 0; i < 9; ++i) s.KeyReleased(forms::vbKeySubtract);
        EXPECT_EQ(s.Timer1.Interval(), 8000);
        s.cmdSlideControl[2].DoClick();
        EXPECT_EQ(beeps, 2);
        s.Timer1.Fire();
        s.Timer1.Fire();  // on s2
        // Running with three slides: P makes the next tick show the one before.
        s.KeyReleased('P');
        s.Timer1.Fire();
        EXPECT_EQ(Shown(s), kRed);
        // Paused: P shows the previous at once, from the first to the last.
        s.KeyReleased(forms::vbKeySpace);
        EXPECT_FALSE(s.Timer1.Enabled());
        s.KeyReleased('P');
        EXPECT_EQ(Shown(s), kBlue);
        EXPECT_FALSE(s.Timer1.Enabled());
        s.cmdSlideControl[1].DoClick();
        EXPECT_TRUE(s.Timer1.Enabled());
        s.KeyReleased(forms::vbKeyEscape);
    }));
    EXPECT_EQ(left, 2);
}

// P typed while the show runs: the step lets waiting events run, and a key typed meanwhile does
// not make the P count twice; the next tick shows the slide before the one on display.
TEST_F(SlideShow, APreviousTypedWhileOtherKeysWaitStepsOnce) {
    EXPECT_TRUE(Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        s.Timer1.Fire();
        s.Timer1.Fire();  // on s2
        EXPECT_EQ(Shown(s), kGreen);
        QWidget* keys = browsefix::ShownForKeys(s.Window());
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->window(), s.Window());
        browsefix::TypeKey(keys, Qt::Key_X, true);  // waits for the step's round of events
        browsefix::TypeKey(keys, Qt::Key_P);
        EXPECT_TRUE(s.Timer1.Enabled());
        s.Timer1.Fire();
        EXPECT_EQ(Shown(s), kRed);
        s.KeyReleased(forms::vbKeyEscape);
    }));
}

// The two last choices used to be applied latest first; they are applied as they were made.
TEST_F(SlideShow, FlipAndRotateComeInTheOrderTheyWereChosen) {
    // A 3 x 2 picture whose pixels all differ.
    auto make = [](clsDIB& d) {
        d.CreateBlankDIB(3, 2, 32, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) gdi::SetPixel(d.DIBhDC(), x, y, uint32_t(10 * (y * 3 + x) + 1));
    };
    auto at = [](clsDIB& d, int x, int y) { return int(uint32_t(gdi::GetPixel(d.DIBhDC(), x, y)) & 0xFFFFFF); };
    clsDIB d;
    make(d);
    // Flip horizontal, then rotate right: the mirror about the top-right to bottom-left diagonal.
    frmOrvikFileBrowserSlide::ApplyFlipRotate(d, 1, 4);
    ASSERT_EQ(d.DIBWidth(), 2);
    ASSERT_EQ(d.DIBHeight(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(d, 1 - y, 2 - x), 10 * (y * 3 + x) + 1) << x << "," << y;
    struct Case {
        int earlier, latest;
    } identities[] = {{1, 1}, {2, 2}, {3, 4}, {4, 3}, {0, 0}};
    for (const Case& c : identities) {
        clsDIB e;
        make(e);
        frmOrvikFileBrowserSlide::ApplyFlipRotate(e, c.earlier, c.latest);
        ASSERT_EQ(e.DIBWidth(), 3);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(at(e, x, y), 10 * (y * 3 + x) + 1);
    }
    // Through the flip menu on a slide: only the last two choices count, "Per Original File" undoes.
    Run(0, 0, 0, 1, [&](frmOrvikFileBrowserSlide& s) {
        s.Timer1.Fire();
        ASSERT_EQ(s.CurrentIndex, 1);
        std::vector<int> choices = {0, 1, 3};
        forms::SetPopupMenuHook([&](forms::Menu& m) {
            ASSERT_EQ(m.Items().size(), 8u);
            const int item = choices.front();
            choices.erase(choices.begin());
            m.Items()[size_t(item)]->DoClick();
        });
        for (int i = 0; i < 3; ++i) s.cmdSlideControl[5].DoClick();
        EXPECT_EQ(s.SlideEntries[1].EarlierFlipRotate, 2);
        EXPECT_EQ(s.SlideEntries[1].LatestFlipRotate, 4);
        EXPECT_EQ(s.DIBslide.DIBWidth(), 30);  // turned: 80 x 30 became 30 x 80
        EXPECT_EQ(s.lblInfo.Caption(), "s2.png     Size: 30 x 80      [ 2 / 3 ]");
        choices = {5};
        s.HandleSlideClick(forms::vbRightButton);  // the flip menu again, until another button
        EXPECT_EQ(s.SlideEntries[1].LatestFlipRotate, 0);
        EXPECT_EQ(s.DIBslide.DIBWidth(), 80);
        s.cmdSlideControl[6].DoClick();
    });
}

TEST_F(SlideShow, TheStyleMenuRestartsAtTheNewSizeAndStyle) {
    EXPECT_TRUE(Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        EXPECT_TRUE(s.mnuPopupSub[0].Checked);
        forms::SetPopupMenuHook([&](forms::Menu& m) {
            EXPECT_TRUE(s.PopupPending);
            EXPECT_FALSE(s.Timer1.Enabled());
            m.Items()[20]->DoClick();  // (^^) ... Fan
        });
        s.cmdSlideControl[4].DoClick();
        EXPECT_EQ(s.SizeMode, 3);
        EXPECT_EQ(s.TransitionStyle, 6);
        EXPECT_TRUE(s.mnuPopupSub[20].Checked);
        EXPECT_FALSE(s.mnuPopupSub[0].Checked);
        EXPECT_TRUE(s.Timer1.Enabled());
        EXPECT_FALSE(s.PopupPending);
        // "Exit menu" resumes; a key while a menu is pending only clears it.
        forms::SetPopupMenuHook([&](forms::Menu&) {});
        s.HandleSlideClick(forms::vbRightButton);
        EXPECT_TRUE(s.PopupPending);
        s.KeyReleased(forms::vbKeySpace);
        EXPECT_FALSE(s.PopupPending);
        EXPECT_FALSE(s.Timer1.Enabled());
        s.KeyReleased(forms::vbKeySpace);
        EXPECT_TRUE(s.Timer1.Enabled());
        s.cmdSlideControl[6].DoClick();
    }));
}

TEST_F(SlideShow, MusicPlaysOnlyWithItsFileAndTheOptionOff) {
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) { s.cmdSlideControl[6].DoClick(); });
    EXPECT_TRUE(music.calls.empty());
    const std::string song = work.dir + frmOrvikFileBrowserSlide::kMusicFileName;
    testutil::WriteFile(song, {'I', 'D', '3'});
    basOrvikMDIPublic::NoMusicDuringSlideShow = -1;
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) { s.cmdSlideControl[6].DoClick(); });
    EXPECT_TRUE(music.calls.empty());
    basOrvikMDIPublic::NoMusicDuringSlideShow = 0;
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        EXPECT_EQ(s.MusicOpen, -1);
        s.cmdSlideControl[6].DoClick();
    });
    EXPECT_EQ(music.calls, (std::vector<std::string>{"stop", "play " + song, "stop"}));
}

TEST_F(SlideShow, FilesThatCannotBeShown) {
    // A file gone during the show closes it with its path.
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        std::filesystem::remove(dir + "s2.png");
        s.Timer1.Fire();
        s.Timer1.Fire();
    });
    EXPECT_EQ(boxes.back(), dir + "s2.png\r\nFile missing.");
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileBrowserSlide>());
    forms::UnloadAll();
    // A bad one is skipped from then on; when none is good, the show says so.
    testutil::WriteFile(dir + "s2.png", {'n', 'o'});
    Run(0, 0, 0, 1, [&](frmOrvikFileBrowserSlide& s) {
        EXPECT_EQ(s.SlideEntries[1].Unloadable, 1);
        EXPECT_EQ(s.CurrentIndex, 1);  // the start moved on to s3
        s.Timer1.Fire();
        EXPECT_EQ(Shown(s), kBlue);
        s.Timer1.Fire();
        s.Timer1.Fire();
        EXPECT_EQ(Shown(s), kBlue);  // s1 red, then s2 skipped
        s.cmdSlideControl[6].DoClick();
    });
    forms::UnloadAll();
    for (const char* f : {"s1.png", "s3.png"}) testutil::WriteFile(dir + f, {'n', 'o'});
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide&) {});
    EXPECT_EQ(boxes.back(), "No valid picture file found.");
    forms::UnloadAll();
    for (const char* f : {"s1.png", "s3.png"}) std::filesystem::remove(dir + f);
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide&) {});
    EXPECT_EQ(boxes.back(), "Invalid picture file.");
    forms::UnloadAll();
    std::filesystem::remove(dir + "s2.png");
    Run(0, 0, 0, 0, [&](frmOrvikFileBrowserSlide&) {});
    EXPECT_FALSE(forms::IsFormLoaded<frmOrvikFileBrowserSlide>());
    EXPECT_EQ(left, 0);
}

// Esc during a transition used to close the show under the running step, which then painted into
// freed bitmaps; the close now waits for the step.
TEST_F(SlideShow, AClosingDuringATransitionWaitsForTheStep) {
    EXPECT_TRUE(Run(2, 5, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
        s.Timer1.Fire();
        bool pressed = false, stillLoaded = false;
        {
            browsefix::DuringEvents esc([&] {
                if (!s.SlideBusy) return false;
                pressed = true;
                s.KeyReleased(forms::vbKeyEscape);
                stillLoaded = s.Loaded();
                return true;
            });
            s.Timer1.Fire();
        }
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(stillLoaded);
        EXPECT_FALSE(s.Loaded());
    }));
    EXPECT_EQ(left, 1);  // the slide the tick was changing to
}

// A choice from the pop-up menus made during a transition used to restart the show under it,
// which then painted with the pictures it had freed; a click that resumes and a previous while
// paused ran a second slide change inside the first. Each now waits for the slide change.
TEST_F(SlideShow, ACommandDuringATransitionWaitsForTheSlideChange) {
    struct Case {
        const char* name;
        int kind;   // the right-click's menu: 0 the styles, 2 the flip and rotate menu
        int item;   // the item chosen in it, -1 none
        std::function<void(frmOrvikFileBrowserSlide&)> userDoes;
        int32_t current;  // where the show stands afterwards
        uint32_t shown;
        bool running;
    };
    auto rightClick = [](frmOrvikFileBrowserSlide& s) { s.HandleSlideClick(forms::vbRightButton); };
    const Case cases[] = {
        {"a style and size", 0, 17, rightClick, 0, kGreen, true},  // from s2 again, projected, with the wipe
        {"exit menu", 0, 24, rightClick, 1, kGreen, true},
        {"a flip", 2, 0, rightClick, 1, kGreen, true},
        {"a click that resumes", 0, -1,
         [](frmOrvikFileBrowserSlide& s) {
             s.HandleSlideClick(forms::vbRightButton);
             s.HandleSlideClick(forms::vbLeftButton);
         },
         1, kGreen, true},
        {"previous while paused", 0, -1,
         [](frmOrvikFileBrowserSlide& s) {
             s.KeyReleased(forms::vbKeySpace);
             s.KeyReleased('P');
         },
         0, kRed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Run(2, 2, 0, 0, [&](frmOrvikFileBrowserSlide& s) {
            s.Timer1.Fire();  // the start picture: no transition
            s.PopupKind = int16_t(c.kind);
            forms::SetPopupMenuHook([&](forms::Menu& m) {
                if (c.item >= 0) m.Items()[size_t(c.item)]->DoClick();
            });
            bool done = false, waited = false;
            {
                browsefix::DuringEvents during([&] {
                    // In the transition: the slide coming in is drawn into the next picture.
                    const bool inTransition =
                        s.SlideBusy && s.DIBnext.DIBhDC() && (gdi::GetPixel(s.DIBnext.DIBhDC(), 1, 1) & 0xFFFFFF) == kGreen;
                    if (!inTransition || done) return false;  // the command lets events run too
                    done = true;
                    const gdi::HDC work = s.DIBwork.DIBhDC();
                    c.userDoes(s);
                    // Still the same transition on the same pictures.
                    waited = s.SlideBusy && s.TransitionStyle == 2 && s.DIBwork.DIBhDC() == work;
                    return true;
                });
                s.Timer1.Fire();  // s2 comes in with the page transition
            }
            forms::SetPopupMenuHook(nullptr);
            EXPECT_TRUE(done);
            EXPECT_TRUE(waited);
            EXPECT_FALSE(s.PopupPending);
            EXPECT_FALSE(s.SlideBusy);
            EXPECT_EQ(s.Timer1.Enabled(), c.running);
            if (c.item == 17) {
                EXPECT_EQ(s.SizeMode, 3);
                EXPECT_EQ(s.TransitionStyle, 3);
            }
            if (c.kind == 2) {
                EXPECT_EQ(s.SlideEntries[1].LatestFlipRotate, 1);
            }
            EXPECT_EQ(s.CurrentIndex, c.current);
            EXPECT_EQ(Shown(s), c.shown);
            s.cmdSlideControl[6].DoClick();
        }));
        forms::UnloadAll();
    }
}

}  // namespace

}  // namespace test_frmOrvikFileBrowserSlide
