// The blank-first-frame dialog: the file it creates read back by giflib with the defaults, a
// transparent colour and a global palette; the size rules, the questions, a protected file in the
// way, Exit, and the showing by its registered name.
#include "animation/tools/basGIFaniToolWindows.h"
#include "animation/tools/frmOrvikGIFaniBlankFirst.h"
#include "tests/animation/tools/tools_fixture.h"

#include <sys/stat.h>

namespace test_tools_blank {

using namespace tools_fx;
using Blank = frmOrvikGIFaniBlankFirst;

// Shows the real dialog form, presses its controls from a callback and then judges the outcome by
// three things: the message boxes it raised, the answer left in request, and the GIF on disk. Run
// lends the fixture's request to the form, shows it with the callback, and takes the request back
// afterwards. Checks on controls therefore belong inside the callback, and checks on the file and
// the answer after Run has returned. The last test does without Run and lets the window registry
// do the showing.
struct BlankTest : ToolsTest {
    std::string Target() const { return work.dir + "BlankNewAnimatedGIF.gif"; }
    // What the dialog answers; a file from before stands there until it does.
    NewAnimationRequest request{.file = "/somewhere/user.gif"};
    // The form comes from forms::Default by reference and is not owned here, while Request points
    // into this fixture. The pointer is set before the showing and cleared after it, so the form
    // never keeps an address that dies with the test.
    void Run(const std::function<void(Blank&)>& check) {
        Blank& b = forms::Default<Blank>();
        b.Request = &request;
        ShowDriven<Blank>(b, check);
        // A failing ASSERT inside check returns from the callback only, so the form may still be
        // loaded at this point.
        if (b.Loaded()) b.Unload();
        b.Request = nullptr;
    }
};

TEST_F(BlankTest, DefaultsMakeAWhiteOneFrameAnimationWithALocalPalette) {
    Run([&](Blank& b) {
        EXPECT_TRUE(b.optGIFaniSize[6].Value());
        EXPECT_FALSE(b.optGIFaniSize.Exists(5));
        EXPECT_EQ(b.txbGIFaniWidth.Text(), "120");
        EXPECT_EQ(b.cboDelay.Text(), "10");
        EXPECT_EQ(b.cboDisposal.Text(), "To background");
        EXPECT_EQ(b.cboTransparent.Text(), "No");
        EXPECT_EQ(b.cboPaletteScope.Text(), "Local");
        EXPECT_EQ(b.picTranspColor.ToolTipText(), "RGB(255, 255, 255)   Click for color dialog.");
        EXPECT_FALSE(b.ControlBox);
        // The blanks at both ends must be gone from the file, which is read back below as "made
        // blank".
        b.txbComment.SetText("  made blank  ");
        b.cmdButton[0].DoClick();
        EXPECT_FALSE(b.Loaded());
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt,
              "Create blank first frame according to selected size and preliminary\r\nsettings.\r\n\r\nProceed?\r\n");
    EXPECT_EQ(boxes[0].flags, forms::vbYesNo | forms::vbQuestion);
    // request.file began as another path, so this equality shows that the dialog replaced it.
    EXPECT_EQ(request.file, Target());
    EXPECT_TRUE(request.workFile);
    EXPECT_EQ(basOrvikMain::NewGIFTempFile, Target());
    EXPECT_FALSE(fs::exists(work.dir + "tmpBuild.tmp"));
    const GLAnim a = Read(Target());
    EXPECT_EQ(a.w, 120);
    EXPECT_EQ(a.h, 120);
    EXPECT_EQ(a.comment, "made blank");
    EXPECT_EQ(a.loops, 0);
    EXPECT_TRUE(a.global.empty());
    ASSERT_EQ(a.frames.size(), 1u);
    const GLFrame& f = a.frames[0];
    EXPECT_EQ(f.delay, 10);
    // Disposal 2 is GIF's restore to background, the "To background" entry seen in the list above.
    EXPECT_EQ(f.disposal, 2);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.transparent, -1);
    for (const RGB& c : FrameColours(a, 0)) ASSERT_EQ(c, (RGB{255, 255, 255}));
}

TEST_F(BlankTest, TransparentRedOnAGlobalPalette) {
    dialog = [](const forms::DialogRequest& r) {
        forms::DialogAnswer a;
        a.Cancel = r.Kind != forms::DialogKind::Color;
        // Colours are held with red in the low byte, so 0x0000FF is pure red and the tool tip
        // below reads RGB(255, 0, 0).
        a.Color = 0x0000FF;
        return a;
    };
    Run([&](Blank& b) {
        b.optGIFaniSize[0].SetValue(true);
        b.cboTransparent.SetListIndex(0);
        b.cboPaletteScope.SetListIndex(0);
        b.ckbInterlaced.SetValue(forms::vbChecked);
        b.picTranspColor_MouseUp(forms::vbLeftButton, 0, 1, 1);
        EXPECT_EQ(b.FrameColour(), 0x0000FFu);
        EXPECT_EQ(b.picTranspColor.ToolTipText(), "RGB(255, 0, 0)    Click for color dialog.");
        // The same colour again changes nothing, not even the tool tip.
        b.picTranspColor.SetToolTipText("kept");
        b.picTranspColor_MouseUp(forms::vbLeftButton, 0, 1, 1);
        EXPECT_EQ(b.picTranspColor.ToolTipText(), "kept");
        b.cmdButton[0].DoClick();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].prompt.find("Note carefully:  Since you have selected to set transparency on\r\n"),
              std::string::npos);
    const GLAnim a = Read(Target());
    EXPECT_EQ(a.w, 50);
    ASSERT_FALSE(a.global.empty());
    const GLFrame& f = a.frames[0];
    EXPECT_TRUE(f.local.empty());
    EXPECT_TRUE(f.interlace);
    // This has to stop the test on -1, the value for no transparency, because the cast to size_t
    // in the next check would turn it into a huge index.
    ASSERT_GE(f.transparent, 0);
    EXPECT_EQ(a.global[size_t(f.transparent)], (RGB{255, 0, 0}));
    for (const RGB& c : FrameColours(a, 0)) ASSERT_EQ(c, (RGB{255, 0, 0}));
}

TEST_F(BlankTest, SizeRulesAndQuestions) {
    Run([&](Blank& b) {
        // The boxes keep digits and hold 8 .. 2000 when they lose the focus.
        b.txbGIFaniWidth.SetText("");
        // The x is dropped as it is typed, but 7 stays although it is below the minimum; the
        // limits are applied only when the focus leaves, which turns 7 into 8.
        for (int k : {'7', 'x'}) b.txbGIFaniWidth.TypeChar(k);
        EXPECT_EQ(b.txbGIFaniWidth.Text(), "7");
        b.txbGIFaniWidth.LostFocus.Raise();
        EXPECT_EQ(b.txbGIFaniWidth.Text(), "8");
        b.txbGIFaniHeight.SetText("2500");
        b.txbGIFaniHeight.LostFocus.Raise();
        EXPECT_EQ(b.txbGIFaniHeight.Text(), "2000");
        // A size that reaches Create out of range does nothing and says nothing.
        b.txbGIFaniHeight.SetText("2500");
        b.cmdButton[0].DoClick();
        EXPECT_TRUE(boxes.empty());
        // 800 x 600 asks no size question, 801 x 600 does; No keeps the dialog.
        answer = [](const ShownBox&) { return forms::vbNo; };
        b.txbGIFaniWidth.SetText("800");
        b.txbGIFaniHeight.SetText("600");
        b.cmdButton[0].DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt.rfind("Create blank first frame", 0), 0u);
        // The size question comes before the creation question. Answered No, it ends the attempt,
        // so one box is added and not two.
        b.txbGIFaniWidth.SetText("801");
        b.cmdButton[0].DoClick();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt, "Value entered in width and/or height appear to be rather large.  Sure?");
        EXPECT_TRUE(b.Loaded());
        EXPECT_FALSE(fs::exists(Target()));
        // Exit: no file answered, whatever stood there.
        request.file = "/somewhere/user.gif";
        b.cmdButton[1].DoClick();
        EXPECT_FALSE(b.Loaded());
    });
    EXPECT_EQ(request.file, "");
    EXPECT_FALSE(request.workFile);
}

TEST_F(BlankTest, AProtectedFileInTheWayStopsTheCreation) {
    // A folder of that name counts as protected, whoever runs the test.
    fs::create_directory(Target());
    Run([&](Blank& b) {
        b.cmdButton[0].DoClick();
        // The creation question is box 0; the protected file is reported only after that has been
        // accepted.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].prompt, "File " + Target() + " exists and which is read only.\r\n");
        EXPECT_TRUE(b.Loaded());
        b.cmdButton[1].DoClick();
    });
    // The target name is already stored when the creation fails, and Exit does not clear it; only
    // the request comes back empty.
    EXPECT_EQ(basOrvikMain::NewGIFTempFile, Target());
    EXPECT_EQ(request.file, "");
    EXPECT_TRUE(fs::is_directory(Target()));
}

TEST_F(BlankTest, ShownByTheRegisteredName) {
    basGIFaniToolWindows::RegisterToolWindows();
    bool shown = false;
    // The registry shows the form here, so the driver is installed by hand. The cast leaves other
    // forms alone, and shown proves that the name led to this dialog type.
    drive = [&](forms::Form& f) {
        if (auto* b = dynamic_cast<Blank*>(&f)) {
            shown = true;
            b->cmdButton[0].DoClick();
        }
    };
    EXPECT_TRUE(basOrvikMain::ShowNamedWindow<NewAnimationRequest>("frmOrvikGIFaniBlankFirst", request));
    EXPECT_TRUE(shown);
    EXPECT_EQ(request.file, Target());
    EXPECT_TRUE(fs::exists(Target()));
}

}  // namespace test_tools_blank
