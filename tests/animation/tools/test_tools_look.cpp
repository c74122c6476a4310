// The dialogs as a user sees them, grabbed on a display (ORVIK_GRAB_DIR / ORVIK_KEEP_UP with
// --gtest_also_run_disabled_tests); what they show is checked by the other tests.
#include "animation/tools/frmOrvikGIFaniAnimateLargeScn.h"
#include "animation/tools/frmOrvikGIFaniBlankFirst.h"
#include "animation/tools/frmOrvikGIFaniChangeBPP.h"
#include "animation/tools/frmOrvikGIFaniDataSummary.h"
#include "animation/tools/frmOrvikGIFaniDiscrepReport.h"
#include "animation/tools/frmOrvikGIFaniEditPalette.h"
#include "animation/tools/frmOrvikGIFaniEditSetting.h"
#include "tests/animation/tools/tools_fixture.h"
#include "tests/test_util/keep_up.h"

namespace test_tools_look {

using namespace tools_fx;

struct LookTest : ToolsTest {
    clsGIF gif;
    std::string path;
    // The fixture's own setup comes first, then the animation is written and loaded. A failed load
    // is fatal, so the test body is not run on an empty GIF.
    void SetUp() override {
        ToolsTest::SetUp();
        GLAnim a = GlobalFrames(6);
        // The array counts from 0 and the requests from 1: this is frame 3, the one the requests
        // below name. The next line gives frame 5 its own table.
        a.frames[2].transparent = 15;
        a.frames[4].local = Spread(32, 2);
        a.comment = "A comment";
        path = Write("look.gif", a);
        ASSERT_EQ(gif.LoadFromGIFFile(path), 0);
    }
    // The request and GIF pointers are set before the dialog is shown, because loading it already
    // uses them. The look callback runs while it is up; a dialog still loaded afterwards is
    // unloaded here, so that none stays open behind the next.
    template <class F>
    void Look(const std::function<void(F&)>& prepare, const std::function<void(F&)>& look) {
        F& d = forms::Default<F>();
        prepare(d);
        ShowDriven<F>(d, look);
        if (d.Loaded()) d.Unload(forms::vbFormControlMenu);
    }
    // A member because the dialogs keep only a pointer to it, so it has to outlive the call that
    // shows them.
    WorkFileRequest workRequest;
    void WorkFile(const std::string& name) {
        // The dialog works on a copy, which leaves look.gif as it was. Without overwrite_existing,
        // a file already under that name would make the copy throw.
        fs::copy_file(path, work.dir + name, fs::copy_options::overwrite_existing);
        workRequest = WorkFileRequest{.workFile = work.dir + name, .frame = 3};
    }
};

TEST_F(LookTest, DISABLED_TheDialogs) {
    WorkFile("tmpChangeBPP.tmp");
    Look<frmOrvikGIFaniChangeBPP>(
        [&](frmOrvikGIFaniChangeBPP& d) {
            d.EditorGIF = &gif;
            d.Request = &workRequest;
        },
                                  [&](frmOrvikGIFaniChangeBPP& d) {
                                      test_keep_up::KeepUp(d.Window(), "changebpp_frames");
                                      // List positions count from 0, so this picks the fifth
                                      // depth. The conversion runs before the switch to the
                                      // palettes, so the second grab shows its result.
                                      d.cboBPP.SetListIndex(4);
                                      d.cmdChangeBPP.DoClick();
                                      d.cmdOperation[0].DoClick();
                                      test_keep_up::KeepUp(d.Window(), "changebpp_palettes");
                                  });
    WorkFile("tmpEditPalette.tmp");
    Look<frmOrvikGIFaniEditPalette>([&](frmOrvikGIFaniEditPalette& d) { d.Request = &workRequest; },
                                    [&](frmOrvikGIFaniEditPalette& d) {
        test_keep_up::KeepUp(d.Window(), "palette_edit");
        // Opens the delete panel; the operation button after it leaves the palette view for the
        // frames.
        d.cmdSwitch[0].DoClick();
        test_keep_up::KeepUp(d.Window(), "palette_delete");
        d.cmdOperation[1].DoClick();
        test_keep_up::KeepUp(d.Window(), "palette_frames");
    });
    const SummaryRequest summary{.source = GIFaniSummaryFromEditor, .startFrame = 3, .printTitle = path};
    Look<frmOrvikGIFaniDataSummary>(
        [&](frmOrvikGIFaniDataSummary& d) {
            d.Request = &summary;
            d.Summarised = &gif;
            // Plain display text: the figures in the second line are literals, not measured from
            // the file.
            d.RemarkLines[0] = path;
            d.RemarkLines[1] = "Orig:  1,234 bytes     Frames: 6     Bgd: 40 x 30     Loops: 0";
        },
        [&](frmOrvikGIFaniDataSummary& d) { test_keep_up::KeepUp(d.Window(), "summary"); });
    // Puts frame 2 at x = 60, beyond the 40 pixel wide background, to give the report something to
    // list. The GIF is shared, so this has to follow the summary, and the dialogs below see the
    // moved frame.
    gif.FrameLeft(2, 60);
    Look<frmOrvikGIFaniDiscrepReport>([&](frmOrvikGIFaniDiscrepReport& d) { d.Checked = &gif; },
                                      [&](frmOrvikGIFaniDiscrepReport& d) { test_keep_up::KeepUp(d.Window(), "report"); });
    FrameSettingRequest setting{.frame = 3};
    Look<frmOrvikGIFaniEditSetting>(
        [&](frmOrvikGIFaniEditSetting& d) {
            d.Edited = &gif;
            d.Request = &setting;
        },
                                    [&](frmOrvikGIFaniEditSetting& d) { test_keep_up::KeepUp(d.Window(), "setting"); });
    Look<frmOrvikGIFaniAnimateLargeScn>([&](frmOrvikGIFaniAnimateLargeScn& d) { d.Played = &gif; },
                                        [&](frmOrvikGIFaniAnimateLargeScn& d) {
                                            // Fires one tick by hand, so the grab does not depend
                                            // on the timer's real interval.
                                            d.Timer1.Fire();
                                            test_keep_up::KeepUp(d.Window(), "player");
                                        });
    Look<frmOrvikGIFaniBlankFirst>([](frmOrvikGIFaniBlankFirst&) {},
                                   [&](frmOrvikGIFaniBlankFirst& d) { test_keep_up::KeepUp(d.Window(), "blank"); });
}

}  // namespace test_tools_look
