// The effect dialogs' frame driven through a small dialog built on it: the registry and the host,
// centring, the sample's size and content, the miniature and the full-size view with their
// right-click colours, the in-place Proceed, Cancel and the close box, passes during which no
// input gets in, and the two progress bars; and the shared routines without windows.
#include "effects/EffectDialog.h"
#include "effects/effect_common.h"

#include <gtest/gtest.h>

#include "app/basOrvikMain_windows.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"
#include "tests/effects/effect_dialog_fixture.h"

namespace test_EffectDialog {

using namespace fxdlg;

// A dialog of the common frame, with hooks for the test inside its passes.
class frmEffectProbe : public EffectDialog {
public:
    forms::PictureBox picSampleContainer{*this}, picSample{*this};
    forms::PictureBox picMiniatureContainer{*this}, picMiniature{*this};
    ucViewportA ucViewportA1{*this};
    forms::CheckBox ckbShowFullSize{*this};
    forms::Label lblResult{*this}, lblOriginal{*this};
    forms::CommandButton cmdProceed{*this}, cmdCancel{*this};
    forms::PictureBox picProgressContainer{*this}, picProgress{*this};
    ucProgress ucProgress1{*this};
    clsDIBFilter filter;

    std::function<bool(clsDIB&)> operation = [](clsDIB&) { return true; };
    std::function<void()> duringPreview;
    int32_t picked = -1;
    int activations = 0;

    frmEffectProbe() {
        DesignWindow("frmEffectProbe", "Probe", forms::TitleBar::WithControlBox, 520, 320);
        DesignPanes({picSampleContainer, picSample, picMiniatureContainer, picMiniature, ucViewportA1, lblResult,
                     lblOriginal, ckbShowFullSize},
                    8, 260, 8, 242);
        forms::PlacePixels(cmdCancel, 330, 280, 80, 26);
        forms::PlacePixels(cmdProceed, 420, 280, 80, 26);
        forms::PlacePixels(picProgressContainer, 0, 310, 500, 10);
        picProgressContainer.SetBorderStyle(0);
        forms::PlaceIn(picProgress, picProgressContainer, 0, 0, 5, 10);
        forms::PlacePixels(ucProgress1, 0, 300, 520, 10);
        KeepEnabledDuringPass(picProgressContainer);
        KeepEnabledDuringPass(picProgress);
        KeepEnabledDuringPass(ucProgress1);
        ConnectProgress(filter, ucProgress1);
        cmdCancel.Click.Connect([this] { CancelDialog(); });
        cmdProceed.Click.Connect([this] { ProceedAndClose(operation); });
        picMiniature.MouseUp.Connect([this](int b, int, float x, float y) {
            if (b == forms::vbRightButton && !Busy) picked = ColourAt(picMiniature, x, y);
        });
        ucViewportA1.NotifyClickData.Connect([this](int32_t b, int32_t, int32_t, int32_t c) {
            if (b == 2) picked = c & 0xFFFFFF;
        });
    }

    // A preview pass that yields to the message pump on each of its rows.
    void PreviewPass() {
        Pass pass(*this, PassKind::Preview);
        BarRun bar(picProgressContainer, picProgress);
        effect_common::RowProgress row = bar.Reporter();
        for (int y = 0; y < 3; ++y) {
            row(y, 3);
            if (duringPreview) duringPreview();
        }
    }
    bool RefillSampleForTest() { return RefillSample(); }
    // A loop of three rows on the bar and the filter, as the dialogs run one in a pass; what the
    // two bars showed after each row.
    std::vector<int> BarsDuringRun() {
        std::vector<int> seen;
        BarRun bar(*this, picProgressContainer, picProgress);
        effect_common::RowProgress row = bar.Reporter();
        for (int y = 0; y < 3; ++y) {
            if (row) row(y, 3);
            seen.push_back(picProgress.Visible() ? forms::TwipsToPixels(picProgress.Width()) : -1);
        }
        clsDIB small;
        small.CreateBlankDIB(2, 3, 32, 0xFFFFFF);
        const auto id = passFilter.Progress.Connect([&](int32_t) { seen.push_back(ucProgress1.value()); });
        passFilter.Negative(small);
        passFilter.Progress.Disconnect(id);
        return seen;
    }
    void ConnectPassProgressForTest() { ConnectPassProgress(passFilter, ucProgress1); }
    clsDIBFilter passFilter;
    static bool CopyPixelsForTest(clsDIB& from, clsDIB& to) { return CopyPixels(from, to); }
    int32_t ColourAtForTest(float x, float y) { return ColourAt(picMiniature, x, y); }
    void CancelDialogForTest() { CancelDialog(); }
    using EffectDialog::BarRun;
    using EffectDialog::Pass;
    using EffectDialog::PassKind;

private:
    void Form_Load() override { Answer(true); }
    void ActivateOnce() override {
        ++activations;
        CentreOnScreen();
        SetUpPanes(true);
        picProgress.SetVisible(false);
    }
};

class Frame : public EffectDialogTest {
protected:
    void SetUp() override {
        EffectDialogTest::SetUp();
        EffectDialog::Register<frmEffectProbe>("frmEffectProbe");
    }
    int ShowProbe(const std::function<void(frmEffectProbe&)>& drive) { return Show<frmEffectProbe>("frmEffectProbe", drive); }
};

TEST_F(Frame, TheOpenerHandsTheHostAndALeftDialogCountsAsCancelled) {
    Image(12, 8, Photo);
    ICanvasHost* got = nullptr;
    EXPECT_EQ(ShowProbe([&](frmEffectProbe& f) {
                  got = f.Host;
                  EXPECT_EQ(f.activations, 1);
                  EXPECT_EQ(&f.DocumentDIB(), &host.Viewport.DIB);
                  // The canvas size is the host's.
                  EXPECT_EQ(f.CanvasWidth(), 12);
                  EXPECT_EQ(f.CanvasHeight(), 8);
                  // A second activation (after a colour chooser, say) sets nothing up again.
                  f.Activate();
                  EXPECT_EQ(f.activations, 1);
                  EXPECT_TRUE(effect.applied);
                  // Not answered: the hook returns with the dialog still up.
              }),
              1);
    EXPECT_EQ(got, static_cast<ICanvasHost*>(&host));
    EXPECT_FALSE(effect.applied);
    // The next showing starts afresh.
    ShowProbe([&](frmEffectProbe& f) {
        EXPECT_EQ(f.activations, 1);
        f.cmdCancel.DoClick();
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(Frame, TheDialogStandsInTheMiddleOfTheScreen) {
    Image(12, 8, Photo);
    ShowProbe([&](frmEffectProbe& f) {
        EXPECT_EQ(f.Left(), (forms::Screen::Width() - f.Width()) / 2);
        EXPECT_EQ(f.Top(), (forms::Screen::Height() - f.Height()) / 2);
        f.cmdCancel.DoClick();
    });
}

TEST_F(Frame, TheSampleIsSizedByTheContainerRatioRule) {
    // The 242-pixel box with its border is 238 inside and 230 usable. The ratio of the other side
    // is taken of the usable extent, so the aspect holds exactly only in a square container.
    struct Case {
        int w, h;
        int sw, sh;
    } cases[] = {
        {10, 6, 10, 6},       // fits: its own size, centred
        {237, 100, 237, 100}, // still strictly inside
        {238, 100, 230, 97},  // not strictly inside: scaled
        {1000, 500, 230, 115},
        {500, 1000, 115, 230},
        {300, 299, 230, 230},  // sides one apart fill the usable square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Image(c.w, c.h, Photo);
        ShowProbe([&](frmEffectProbe& f) {
            ASSERT_EQ(f.picSampleContainer.InnerWidthPixels(), 238);
            EXPECT_EQ(f.picSample.InnerWidthPixels(), c.sw);
            EXPECT_EQ(f.picSample.InnerHeightPixels(), std::max(1, c.sh));
            // Centred to the half pixel, kept in twips.
            EXPECT_EQ(f.picSample.Left(), basic::CLng((238 - f.picSample.InnerWidthPixels()) / 2.0 * 15));
            EXPECT_EQ(f.SampleDIB.DIBWidth(), f.picSample.InnerWidthPixels());
            EXPECT_EQ(f.SampleDIB.DIBHeight(), f.picSample.InnerHeightPixels());
            f.cmdCancel.DoClick();
        });
    }
}

TEST_F(Frame, SampleMiniatureAndFullSizeViewShowTheDocument) {
    Image(600, 300, Photo);
    clsDIB expected;
    ASSERT_TRUE(expected.CreateBlankDIB(230, 115, 32, 0xFFFFFF));
    host.Viewport.DIB.StretchPaintFromDIBtoDIB(host.Viewport.DIB, expected, true);
    ShowProbe([&](frmEffectProbe& f) {
        EXPECT_EQ(Pixels(f.SampleDIB), Pixels(expected));
        EXPECT_EQ(ShownPixels(f.picMiniature), Pixels(expected));
        EXPECT_EQ(ShownPixels(f.picSample), Pixels(expected));
        EXPECT_TRUE(f.picMiniature.HasPicture());
        // A refill after a change of the sample gives the document's stretch back.
        Fill(f.SampleDIB, [](int, int) { return 0u; });
        ASSERT_TRUE(f.RefillSampleForTest());
        EXPECT_EQ(Pixels(f.SampleDIB), Pixels(expected));

        EXPECT_EQ(f.lblResult.Caption(), "(Result)");
        EXPECT_EQ(f.lblOriginal.Caption(), "(Original)");
        EXPECT_EQ(f.ckbShowFullSize.Caption(), "Show original canvas");
        EXPECT_EQ(f.ucViewportA1.Left(), f.picMiniatureContainer.Left());
        // The viewer has its own full copy, shown in the miniature's place on request.
        EXPECT_NE(f.ucViewportA1.DIB.DIBhDIB(), host.Viewport.DIB.DIBhDIB());
        EXPECT_EQ(Pixels(f.ucViewportA1.DIB), Pixels(host.Viewport.DIB));
        EXPECT_FALSE(f.ucViewportA1.Visible());
        f.ckbShowFullSize.DoClick();
        EXPECT_TRUE(f.ucViewportA1.Visible());
        EXPECT_FALSE(f.picMiniatureContainer.Visible());
        f.ckbShowFullSize.DoClick();
        EXPECT_FALSE(f.ucViewportA1.Visible());
        EXPECT_TRUE(f.picMiniatureContainer.Visible());
        f.cmdCancel.DoClick();
    });
}

TEST_F(Frame, ARightClickTakesTheColourOfTheMiniatureOrOfTheFullSizeView) {
    Image(10, 6, [](int x, int) { return x < 5 ? RGB(200, 10, 20) : RGB(1, 2, 3); });
    ShowProbe([&](frmEffectProbe& f) {
        f.picMiniature.MouseUp.Raise(forms::vbRightButton, 0, 7.4f, 2.0f);
        EXPECT_EQ(f.picked, int32_t(Ref(RGB(1, 2, 3))));
        f.picMiniature.MouseUp.Raise(forms::vbRightButton, 0, 1.0f, 5.0f);
        EXPECT_EQ(f.picked, int32_t(Ref(RGB(200, 10, 20))));
        EXPECT_EQ(f.ColourAtForTest(40, 40), -1);
        f.ckbShowFullSize.DoClick();
        f.ucViewportA1.SetToReportRightClickDataInScrollMode(true);
        f.ucViewportA1.NotifyClickData.Raise(2, 8, 1, int32_t(Ref(RGB(1, 2, 3))));
        EXPECT_EQ(f.picked, int32_t(Ref(RGB(1, 2, 3))));
        f.cmdCancel.DoClick();
    });
}

TEST_F(Frame, ProceedPaintsTheWorkCopyBackAndDisablesEveryInputMeanwhile) {
    Image(40, 30, Photo);
    const std::vector<uint32_t> before = Raw(host.Viewport.DIB);
    ShowProbe([&](frmEffectProbe& f) {
        f.operation = [&](clsDIB& work) {
            EXPECT_EQ(work.DIBWidth(), 40);
            EXPECT_EQ(work.DIBHeight(), 30);
            EXPECT_NE(work.DIBhDIB(), host.Viewport.DIB.DIBhDIB());
            EXPECT_EQ(Pixels(work), Pixels(host.Viewport.DIB));
            EXPECT_TRUE(f.FullSizePassRunning());
            EXPECT_EQ(forms::Screen::MousePointer(), forms::vbHourglass);
            // Nothing the user can reach stays enabled; the bars are no inputs.
            for (forms::Control* c : {static_cast<forms::Control*>(&f.cmdProceed), static_cast<forms::Control*>(&f.cmdCancel),
                                      static_cast<forms::Control*>(&f.ckbShowFullSize),
                                      static_cast<forms::Control*>(&f.picMiniature),
                                      static_cast<forms::Control*>(&f.ucViewportA1)})
                EXPECT_FALSE(c->Enabled());
            EXPECT_TRUE(f.picProgressContainer.Enabled());
            EXPECT_TRUE(f.ucProgress1.Enabled());
            // Cancel, the close box and a second Proceed get nowhere during the pass.
            f.CancelDialogForTest();
            EXPECT_FALSE(f.UserClose());
            f.cmdProceed.DoClick();
            EXPECT_TRUE(f.Loaded());
            Fill(work, [](int x, int y) { return RGB(x, y, 7); });
            return true;
        };
        f.cmdProceed.DoClick();
    });
    EXPECT_TRUE(effect.applied);
    EXPECT_EQ(Px(host.Viewport.DIB, 3, 4), RGB(3, 4, 7));
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
    // The fourth byte came back with the copy.
    EXPECT_EQ(*PixelAt(host.Viewport.DIB, 0, 0) >> 24, before[0] >> 24);
}

TEST_F(Frame, AFailedOperationChangesNothingAndReportsNothingApplied) {
    Image(20, 10, Photo);
    const std::vector<uint32_t> before = Raw(host.Viewport.DIB);
    ShowProbe([&](frmEffectProbe& f) {
        f.operation = [](clsDIB& work) {
            Fill(work, [](int, int) { return 0u; });
            return false;
        };
        f.cmdProceed.DoClick();
    });
    EXPECT_FALSE(effect.applied);
    EXPECT_EQ(Raw(host.Viewport.DIB), before);
}

TEST_F(Frame, CancelAndTheCloseBoxDuringAPreviewWaitForItsEnd) {
    Image(20, 10, Photo);
    struct Case {
        const char* name;
        std::function<void(frmEffectProbe&)> act;
    } cases[] = {
        {"Cancel", [](frmEffectProbe& f) { f.cmdCancel.DoClick(); }},
        {"close box", [](frmEffectProbe& f) { EXPECT_FALSE(f.UserClose()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rowsAfter = 0;
        ShowProbe([&](frmEffectProbe& f) {
            bool asked = false;
            f.duringPreview = [&] {
                if (asked) {
                    EXPECT_TRUE(f.Loaded());
                    ++rowsAfter;
                    return;
                }
                asked = true;
                c.act(f);
            };
            f.PreviewPass();
            EXPECT_FALSE(f.Loaded());
        });
        EXPECT_EQ(rowsAfter, 2);
        EXPECT_FALSE(effect.applied);
    }
}

TEST_F(Frame, TheCloseBoxCancels) {
    Image(20, 10, Photo);
    ShowProbe([&](frmEffectProbe& f) {
        EXPECT_TRUE(effect.applied);
        EXPECT_TRUE(f.UserClose());
    });
    EXPECT_FALSE(effect.applied);
}

TEST_F(Frame, TheBarShowsEachRowsPercentAndTheFilterDrivesTheOtherBar) {
    Image(20, 10, Photo);
    ShowProbe([&](frmEffectProbe& f) {
        struct Case {
            int rows;
            std::vector<int> widths;  // of the bar in its 500-pixel track after each row
        } cases[] = {{1, {495}}, {3, {5, 250, 495}}, {201, {}}};
        for (const Case& c : cases) {
            std::vector<int> widths;
            {
                frmEffectProbe::BarRun bar(f.picProgressContainer, f.picProgress);
                EXPECT_TRUE(f.picProgress.Visible());
                EXPECT_TRUE(f.picProgressContainer.Visible());
                effect_common::RowProgress row = bar.Reporter();
                for (int y = 0; y < c.rows; ++y) {
                    row(y, c.rows);
                    widths.push_back(forms::TwipsToPixels(f.picProgress.Width()));
                }
            }
            EXPECT_FALSE(f.picProgress.Visible());
            EXPECT_TRUE(f.picProgressContainer.Visible());
            if (!c.widths.empty()) EXPECT_EQ(widths, c.widths) << c.rows;
            else EXPECT_EQ(widths.back(), 495);
        }
        std::vector<int32_t> values;
        f.filter.Progress.Connect([&](int32_t) { values.push_back(f.ucProgress1.value()); });
        f.filter.ProgressEnd.Connect([&] { values.push_back(f.ucProgress1.value()); });
        clsDIB small;
        ASSERT_TRUE(small.CreateBlankDIB(4, 3, 32, 0xFFFFFF));
        f.filter.Negative(small);
        EXPECT_EQ(values, (std::vector<int32_t>{0, 50, 100, 0}));
        f.cmdCancel.DoClick();
    });
}

TEST_F(Frame, ThePassBarsMoveOnlyDuringTheFullSizePass) {
    Image(20, 10, Photo);
    ShowProbe([&](frmEffectProbe& f) {
        f.ConnectPassProgressForTest();
        std::vector<int> preview;
        {
            frmEffectProbe::Pass pass(f, frmEffectProbe::PassKind::Preview);
            preview = f.BarsDuringRun();
        }
        // A preview of the sample shows no bar and leaves the filter's bar at 0.
        EXPECT_EQ(preview, (std::vector<int>{-1, -1, -1, 0, 0, 0}));
        std::vector<int> full;
        f.operation = [&](clsDIB&) {
            full = f.BarsDuringRun();
            return true;
        };
        f.cmdProceed.DoClick();
        EXPECT_EQ(full, (std::vector<int>{5, 250, 495, 0, 50, 100}));
    });
}

TEST(EffectFrameCopy, CopyPixelsMakesTheTargetAndCopiesWhateverTheRowOrder) {
    clsDIB from, to;
    ASSERT_TRUE(from.CreateBlankDIB(7, 5, 32, 0xFFFFFF, true));
    Fill(from, Photo, [](int x, int) { return uint32_t(x); });
    ASSERT_TRUE(to.CreateBlankDIB(3, 3, 32, 0));
    ASSERT_TRUE(frmEffectProbe::CopyPixelsForTest(from, to));
    EXPECT_EQ(to.DIBWidth(), 7);
    EXPECT_EQ(Pixels(to), Pixels(from));
    // Now alike in size: copied into the same bitmap.
    const gdi::HBITMAP kept = to.DIBhDIB();
    Fill(from, [](int x, int y) { return RGB(x, y, 1); });
    ASSERT_TRUE(frmEffectProbe::CopyPixelsForTest(from, to));
    EXPECT_EQ(to.DIBhDIB(), kept);
    EXPECT_EQ(Pixels(to), Pixels(from));
    clsDIB empty;
    EXPECT_FALSE(frmEffectProbe::CopyPixelsForTest(empty, to));
}

// ---- The shared routines ----

TEST(EffectCommon, RowPercentColourRampAndPointRotation) {
    using namespace effect_common;
    EXPECT_EQ(RowPercent(0, 1), 100);
    EXPECT_EQ(RowPercent(1, 3), 50);
    EXPECT_EQ(RowPercent(1, 9), 12);   // 12.5 to even
    EXPECT_EQ(RowPercent(3, 9), 38);   // 37.5 to even

    EXPECT_EQ(BuildColorRamp(0x000000, 0xFFFFFF, 4),
              (std::vector<uint32_t>{0x404040, 0x808080, 0xBFBFBF, 0xFFFFFF}));
    EXPECT_TRUE(BuildColorRamp(0, 0xFFFFFF, 0).empty());
    // Channel by channel, falling too: red 200 -> 0, green 0 -> 30, blue stays.
    EXPECT_EQ(BuildColorRamp(RGBColour(200, 0, 9), RGBColour(0, 30, 9), 3),
              (std::vector<uint32_t>{RGBColour(133, 10, 9), RGBColour(67, 20, 9), RGBColour(0, 30, 9)}));

    // (10, 4) about (4, 4): counter-clockwise on the screen, whose y runs down.
    struct Turn {
        float degrees;
        PointF want;
    } turns[] = {{0, {10, 4}}, {90, {4, -2}}, {180, {-2, 4}}, {270, {4, 10}}, {-90, {4, 10}}};
    for (const Turn& t : turns)
        for (double perDegree : {kDegreesToRadians, kGradientDegreesToRadians}) {
            PointF p{10, 4};
            RotatePoint({4, 4}, p, t.degrees, perDegree);
            EXPECT_NEAR(p.x, t.want.x, 1e-5) << t.degrees;
            EXPECT_NEAR(p.y, t.want.y, 1e-5) << t.degrees;
        }
}

}  // namespace test_EffectDialog
