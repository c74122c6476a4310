// The colour chart shown by name from a main frame without documents: the panel of each mode,
// picks on every panel (into the first or the second colour box), the switches, the position,
// the mode-1 palette file and closing.
#include "app/IMainFrame.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "colour/basColourWindows.h"
#include "colour/frmOrvikColorChart.h"
#include "colour/palette_file.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include "tests/test_util/files.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"
#include "tests/test_util/stand_in_frame.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_frmOrvikColorChart {

namespace {

// Three values that differ from one another, written 0x00BBGGRR. A test can then tell the first
// box, the second box and a place nothing has written to apart by value alone. kUntouched goes
// into FirstColor and the swatches before a pick, so that a click that picks nothing still shows
// it afterwards.
constexpr uint32_t kFirst = 0x8080FF, kSecond = 0x123456, kUntouched = 0xABCDEF;

// A main frame that applies FirstColor to its colour boxes as the real one does.
struct ApplyingFrame : testutil::StandInFrame {
    // Counts the calls, not the colour changes, so a test can tell one update per pick from two
    // that happen to store the same colour.
    int applied = 0;
    void updateColorToUse() override {
        ++applied;
        // FirstColor is signed and 32 bits wide; the mask leaves the three colour bytes the boxes
        // hold.
        const uint32_t c = uint32_t(basOrvikMain::FirstColor) & 0xFFFFFF;
        // The first box wins if both flags are set. With neither set the call is counted but no
        // box changes.
        if (basOrvikMain::ColorChartForFirst)
            drawingColor[0] = c;
        else if (basOrvikMain::ColorChartForSecond)
            drawingColor[1] = c;
    }
};

// Fixture for the chart tests. SetUp saves the globals the chart reads and writes, points the
// folders into a work folder and loads a frame with two known box colours. Tests then open the
// chart through its registered name, raise control events directly and look at the swatches, the
// frame's boxes and the messages gathered in boxes.
class ColorChart : public ::testing::Test {
protected:
    void SetUp() override {
        // The named-window state and the chart's globals are shared by the whole process, so they
        // are saved before anything below changes them.
        testutil::KeepNamedWindows(keep);
        for (int16_t* v : {&basOrvikMain::ColorChartForFirst, &basOrvikMain::ColorChartForSecond}) keep.Keep(*v);
        for (int32_t* v : {&basOrvikMain::ColorChartLeft, &basOrvikMain::ColorChartTop, &basOrvikMain::FirstColor})
            keep.Keep(*v);
        // The chart recognises its temporary palette file by this folder, so the tests that write
        // tmpGIFpal.pal depend on it being the work folder.
        keep.Set(basOrvikMain::TempFolder, work.dir);
        keep.Keep(basOrvikMain::PaletteFolder);
        // Differs from the work folder, so a dialog's start folder shows whether it came from the
        // program's folder or the remembered palette folder.
        keep.Set(basOrvikMain::ProgramFolder, work.dir + "program/");
        basOrvikMain::ColorChartLeft = basOrvikMain::ColorChartTop = 0;
        basOrvikMain::FirstColor = int32_t(kUntouched);
        basColourWindows::RegisterColourWindows();
        // Message boxes are answered with OK and their text is kept in order. A test can thus
        // demand an exact message, or none at all, without waiting for a user.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string&, int) {
            boxes.push_back(p);
            return forms::vbOK;
        });
        frame.Load();
        frame.drawingColor[0] = kFirst;
        frame.drawingColor[1] = kSecond;
    }
    // The order matters here: first the hook tests install themselves, then the forms, then the
    // message hook, and the saved globals last.
    void TearDown() override {
        // The dialog hooks capture locals of the test body by reference. Those are gone once the
        // body returns, so the hook must not be called after this point.
        forms::SetCommonDialogHook(nullptr);
        // Done while the message hook is still in place, so a message raised by an unloading form
        // is caught rather than shown.
        forms::UnloadAll();
        forms::SetMsgBoxHook(nullptr);
        // Must follow the unloading: the chart stores its position in ColorChartLeft and
        // ColorChartTop as it unloads, which would overwrite values restored earlier.
        keep.Now();
    }

    // Opens the chart as the main window's buttons do: for colour box index, in the mode.
    frmOrvikColorChart& Open(int index, ColorChartPanel panel, const std::string& paletteFile = "") {
        // The flags are 16-bit truth values, -1 for true and 0 for false. Just one of them is set
        // for index 0 or 1, which decides the box the frame fills on a pick.
        basOrvikMain::ColorChartForFirst = index == 0 ? -1 : 0;
        basOrvikMain::ColorChartForSecond = index == 1 ? -1 : 0;
        ColorChartRequest request;
        request.panel = panel;
        request.paletteFile = paletteFile;
        // Expected to succeed even when the chart closes itself while opening, as it does for a
        // palette file it cannot load. Tests of that case ignore the returned reference and ask
        // Loaded() instead.
        EXPECT_TRUE(basOrvikMain::ShowNamedWindow<ColorChartRequest>("frmOrvikColorChart", request));
        return forms::Default<frmOrvikColorChart>();
    }
    static bool Loaded() { return forms::IsFormLoaded<frmOrvikColorChart>(); }
    // Gives the index of the one visible panel, -1 when none is visible and 99 when several are.
    // With panels 1 and 3 both visible, shown becomes 1 and then 99, so comparing with an expected
    // index also proves that the others are hidden.
    static int VisiblePanel(frmOrvikColorChart& c) {
        int shown = -1;
        for (int i = 0; i < 4; ++i)
            if (c.fraChart[i].Visible()) shown = shown == -1 ? i : 99;
        return shown;
    }
    // Raises the press and the release at the same point, in the order a real click has.
    // Coordinates are in the box's scale units, where one unit is one cell.
    static void Release(forms::PictureBox& box, float x, float y, int button = forms::vbLeftButton) {
        box.MouseDown.Raise(button, 0, x, y);
        box.MouseUp.Raise(button, 0, x, y);
    }
    // A press inside the box and the release at (x, y), wherever that is.
    static void PressInsideReleaseAt(forms::PictureBox& box, float x, float y) {
        // The press lands on the first cell, which is white on both general charts. If the press
        // decided the pick, 0xFFFFFF would turn up; the tests expect nothing, so the release
        // position must decide.
        box.MouseDown.Raise(forms::vbLeftButton, 0, 0.5f, 0.5f);
        box.MouseUp.Raise(forms::vbLeftButton, 0, x, y);
    }

    // Members are destroyed in reverse order, so keep outlives the frame and the work folder.
    testutil::Restore keep;
    testutil::WorkFolder work{"orvik_chart_"};
    ApplyingFrame frame;
    std::vector<std::string> boxes;
};

// Opens the chart once per mode and checks the window's fixed properties each time. The
// palette-file mode is left out because it needs a file; its own tests show that it uses panel 1
// as well.
TEST_F(ColorChart, EachPanelOpensAsAToolWindowAboveTheOthers) {
    struct Case {
        ColorChartPanel mode;
        int panel;
    } cases[] = {{ColorChartPanel::General, 0}, {ColorChartPanel::NewPalette, 1}, {ColorChartPanel::WebSafe, 2}};
    for (const Case& c : cases) {
        frmOrvikColorChart& chart = Open(0, c.mode);
        ASSERT_TRUE(Loaded()) << c.panel;
        EXPECT_EQ(VisiblePanel(chart), c.panel) << c.panel;
        EXPECT_EQ(chart.Caption(), "Color Chart");
        EXPECT_TRUE(chart.TopMost());
        EXPECT_EQ(chart.BorderStyle, 4);
        EXPECT_FALSE(chart.ControlBox);
        // The size in twips. The position test subtracts the same 2790 and 7440 from the screen
        // size to get the furthest allowed corner.
        EXPECT_EQ(chart.Width(), 2790);
        EXPECT_EQ(chart.Height(), 7440);
        EXPECT_EQ(chart.cmdClose.Caption(), "&Close");
        // The flag must be down again once opening has finished.
        EXPECT_FALSE(chart.SettingControls);
        EXPECT_FALSE(chart.txbDirectEntryColorValue.ContextMenuEnabled());
        // The general tables and the web-safe grid exist for the general and web-safe panels only.
        EXPECT_EQ(chart.PalGeneral.size(), c.mode == ColorChartPanel::NewPalette ? 0u : 48u) << c.panel;
        EXPECT_EQ(chart.Pal16.size(), c.mode == ColorChartPanel::NewPalette ? 0u : 16u) << c.panel;
        EXPECT_EQ(chart.PalWebSafe.size(), c.mode == ColorChartPanel::NewPalette ? 0u : 216u) << c.panel;
        // Closing inside the loop makes each mode start from a newly opened window, so tables
        // filled for one mode cannot be mistaken for those of the next.
        chart.cmdClose.DoClick();
        EXPECT_FALSE(Loaded());
    }
    EXPECT_TRUE(boxes.empty());
}

// Runs the same pick once for each box. With index 1 the swatch must start as 0x123456, and after
// the pick box 1 holds 0x800000 while box 0 still holds 0x8080FF.
TEST_F(ColorChart, TheSwatchStartsFromTheColourBoxAndAPickGoesOnlyThere) {
    for (int index : {0, 1}) {
        // The previous round's pick changed one of the boxes, so both start again from known
        // colours.
        frame.drawingColor[0] = kFirst;
        frame.drawingColor[1] = kSecond;
        frmOrvikColorChart& chart = Open(index, ColorChartPanel::General);
        EXPECT_EQ(chart.picColorToUse.BackColor, index == 0 ? kFirst : kSecond);
        // Frame 4 holds the 48-colour chart, 3 the 16-colour chart and 5 the direct entry; one of
        // the three shows at a time, with the mixer beside it.
        EXPECT_TRUE(chart.fraofColorPanel[4].Visible());
        EXPECT_FALSE(chart.fraofColorPanel[3].Visible());
        EXPECT_FALSE(chart.fraofColorPanel[5].Visible());
        EXPECT_TRUE(chart.fraColorMixer.Visible());
        // Just below (16, 3): entry 47, navy.
        Release(chart.picColorChart[0], 15.999f, 2.999f);
        // The 48-colour chart is 16 cells wide and 3 high, so this point is in the last column and
        // last row. Only the blue byte of 0x800000 is set, to 128.
        EXPECT_EQ(basOrvikMain::FirstColor, 0x800000);
        EXPECT_EQ(chart.picColorToUse.BackColor, 0x800000u);
        EXPECT_EQ(frame.drawingColor[index], 0x800000u) << index;
        EXPECT_EQ(frame.drawingColor[1 - index], index == 0 ? kSecond : kFirst) << index;
        chart.cmdClose.DoClick();
    }
}

// Checks both general charts at and beyond their edges. A pick needs 0 < x < 16 and 0 < y < 3 on
// the first, and 0 < x < 8 and 0 < y < 2 on the second. Zero itself is outside here, unlike on the
// grey and web-safe grids, where (0, 0) picks the first cell.
TEST_F(ColorChart, GeneralChartsPickTheCellUnderThePointerAndNothingOutside) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    chart.imgGet16ColorChart.Click.Raise();  // shows the 16-colour chart (and selects white)
    struct Case {
        int chart;
        float x, y;
        // 64 bits wide, so that -1 can stand beside any 32-bit colour without being taken for one.
        int64_t colour;  // -1: nothing picked
    } cases[] = {
        {0, 0.5f, 0.5f, 0xFFFFFF},  {0, 0.5f, 2.5f, 0xC0C0C0}, {0, 1.5f, 0.5f, 0x808080}, {0, 4.5f, 2.5f, 0x5E9EDD},
        {0, 15.5f, 0.5f, 0xDD0000}, {0, 0.0f, 1.5f, -1},       {0, 1.5f, 0.0f, -1},       {0, 16.0f, 1.5f, -1},
        {0, 1.5f, 3.0f, -1},        {0, -3.0f, 1.5f, -1},      {0, 1.5f, -3.0f, -1},      {0, 40.0f, 1.5f, -1},
        {0, 1.5f, 9.0f, -1},        {1, 0.5f, 0.5f, 0xFFFFFF}, {1, 3.5f, 0.5f, 0x0000FF}, {1, 7.5f, 1.5f, 0x800000},
        {1, 0.5f, 1.5f, 0xC0C0C0},  {1, 0.0f, 0.5f, -1},       {1, 8.0f, 0.5f, -1},       {1, 0.5f, 2.0f, -1},
        {1, -1.0f, 0.5f, -1},
    };
    for (const Case& c : cases) {
        // All three places a pick writes to are reset for each case, since the click above and
        // earlier cases have already filled them.
        basOrvikMain::FirstColor = int32_t(kUntouched);
        frame.drawingColor[0] = kFirst;
        chart.picColorToUse.BackColor = kUntouched;
        const int applied = frame.applied;
        // A miss is pressed inside the chart and released outside, so only the check of the
        // release position can reject it.
        if (c.colour < 0) PressInsideReleaseAt(chart.picColorChart[c.chart], c.x, c.y);
        else Release(chart.picColorChart[c.chart], c.x, c.y);
        const uint32_t expected = c.colour < 0 ? kUntouched : uint32_t(c.colour);
        EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), expected) << c.chart << " " << c.x << "," << c.y;
        EXPECT_EQ(chart.picColorToUse.BackColor, expected) << c.chart << " " << c.x << "," << c.y;
        EXPECT_EQ(frame.drawingColor[0], c.colour < 0 ? kFirst : expected);
        // A pick must update the frame exactly once, and a miss not at all.
        EXPECT_EQ(frame.applied, applied + (c.colour < 0 ? 0 : 1));
    }
}

// The 48-colour chart tells numbers and the 16-colour chart names. The hex digits run blue, green,
// red while RGB() runs red first: h5E9EDD is red 0xDD = 221, green 0x9E = 158, blue 0x5E = 94.
TEST_F(ColorChart, HintsNameTheCellUnderThePointer) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    struct Case {
        int chart;
        float x, y;
        const char* hint;
    } cases[] = {
        {0, 4.5f, 2.5f, "h5E9EDD  RGB(221, 158, 94) "},
        {0, 4.5f, 0.5f, "hC0E0FF  RGB(255, 224, 192) "},
        {1, 0.5f, 0.5f, "White"},
        {1, 3.5f, 0.5f, "Red"},
        {1, 7.5f, 1.5f, "Navy"},
        {1, 4.5f, 1.5f, "Olive"},
    };
    for (const Case& c : cases) {
        chart.picColorChart[c.chart].MouseMove.Raise(0, 0, c.x, c.y);
        EXPECT_EQ(chart.picColorChart[c.chart].ToolTipText(), c.hint) << c.x << "," << c.y;
    }
    // Outside the chart the hint stays as it was.
    chart.picColorChart[1].MouseMove.Raise(forms::vbLeftButton, 0, 9.0f, 0.5f);
    // "Olive" is left from the last row of the table above, so a row added after it for the second
    // chart changes what belongs here.
    EXPECT_EQ(chart.picColorChart[1].ToolTipText(), "Olive");
}

// Walks through the switches between the 48-colour chart, the 16-colour chart and the direct
// entry, and checks that only the first showing of the 16-colour chart changes the drawing colour.
TEST_F(ColorChart, SubPanelSwitches) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    // Writes the visible frames as text: "4m" is frame 4 with the mixer. Two frames left visible
    // together would give something like "34m", so one comparison also catches a frame that was
    // not hidden.
    auto shown = [&] {
        std::string s;
        for (int i : {3, 4, 5}) s += chart.fraofColorPanel[i].Visible() ? std::to_string(i) : "";
        return s + (chart.fraColorMixer.Visible() ? "m" : "");
    };
    EXPECT_EQ(shown(), "4m");
    // The 16-colour chart selects white, once.
    frame.drawingColor[0] = kFirst;
    chart.imgGet16ColorChart.Click.Raise();
    EXPECT_EQ(shown(), "3m");
    EXPECT_EQ(frame.drawingColor[0], 0xFFFFFFu);
    EXPECT_EQ(chart.picColorToUse.BackColor, 0xFFFFFFu);
    // Put back so that a second white pick would be seen; the click below must leave kFirst alone.
    frame.drawingColor[0] = kFirst;
    chart.imgGet16ColorChart.Click.Raise();
    EXPECT_EQ(frame.drawingColor[0], kFirst);
    chart.imgGet256ColorChart.Click.Raise();
    EXPECT_EQ(shown(), "4m");
    // Leftover text, to show that opening the direct entry empties both the field and its label.
    chart.txbDirectEntryColorValue.SetText("FF");
    chart.imgGetDirectEntryColor.Click.Raise();
    EXPECT_EQ(shown(), "5m");
    EXPECT_EQ(chart.txbDirectEntryColorValue.Text(), "");
    EXPECT_EQ(chart.lblRGBDirectEntry.Caption(), "");
    chart.imgReturnTo256ColorChart.Click.Raise();
    EXPECT_EQ(shown(), "4m");
    // The direct entry can also be left by the 256-colour button, not only by its own return
    // button.
    chart.imgGetDirectEntryColor.Click.Raise();
    chart.imgGet256ColorChart.Click.Raise();
    EXPECT_EQ(shown(), "4m");
    // None of the switches since the box was reset has picked a colour.
    EXPECT_EQ(frame.drawingColor[0], kFirst);
}

// Goes from the general panel to the web-safe and the grey one and back. Of the two return
// buttons, index 0 is used from the web-safe panel and index 1 from the grey one.
TEST_F(ColorChart, PanelSwitchesAndTheWayBack) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    chart.imgWebSafeColorChart.Click.Raise();
    EXPECT_EQ(VisiblePanel(chart), 2);
    chart.imgToGeneralColorChart[0].Click.Raise();
    EXPECT_EQ(VisiblePanel(chart), 0);
    // The custom table stays empty until a panel needs it; here the grey button is what fills it.
    EXPECT_TRUE(chart.PalCustom.empty());
    chart.imgCreate256Gray.Click.Raise();
    EXPECT_EQ(VisiblePanel(chart), 3);
    // Stops the test on a wrong size, because the lines below index up to 255.
    ASSERT_EQ(chart.PalCustom.size(), 256u);
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{255, 255, 255}));
    EXPECT_EQ(chart.PalCustom[255], (frmOrvikColorChart::Entry{0, 0, 0}));
    // 8 by 32 units give one unit per cell for the 256 entries, so whole mouse coordinates are
    // column and row numbers.
    EXPECT_EQ(chart.picGrayscale.ScaleWidth(), 8);
    EXPECT_EQ(chart.picGrayscale.ScaleHeight(), 32);
    chart.imgToGeneralColorChart[1].Click.Raise();
    EXPECT_EQ(VisiblePanel(chart), 0);
    // The hints of the buttons that switch.
    EXPECT_EQ(chart.imgToGeneralColorChart[0].ToolTipText(), "To general color charts");
    EXPECT_EQ(chart.imgToGeneralColorChart[1].ToolTipText(), "To general color charts");
    EXPECT_EQ(chart.imgCreate256Gray.ToolTipText(), "Gray scale 256 colors palette");
    EXPECT_EQ(chart.imgWebSafeColorChart.ToolTipText(), "Web safe color chart");
}

// Both grids number their cells as row * 8 + column. The point (3.5, 4.5) is 4 * 8 + 3 = entry 35,
// and the grey at (3.5, 1.5) is entry 11, 255 - 11 = 244 = 0xF4. The web-safe grid ends after 27
// rows, at entry 215. The grey grid ignores the right button, while the web-safe one picks with
// it.
TEST_F(ColorChart, GreyAndWebSafeGridsPickInsideOnly) {
    frmOrvikColorChart& chart = Open(1, ColorChartPanel::General);
    chart.imgCreate256Gray.Click.Raise();
    struct Case {
        // Chooses the grid and its swatch. Points just below zero matter because cutting -0.5 to
        // an integer gives 0, a valid column; points right of the grid matter because row * 8 + 9
        // would name a cell in the next row.
        bool grey;
        float x, y;
        int button;
        int64_t colour;  // -1 nothing
    } cases[] = {
        {true, 0.0f, 0.0f, forms::vbLeftButton, 0xFFFFFF},
        {true, 7.99f, 31.99f, forms::vbLeftButton, 0x000000},
        {true, 3.5f, 1.5f, forms::vbMiddleButton, 0xF4F4F4},
        {true, 3.5f, 1.5f, forms::vbRightButton, -1},
        {true, 9.5f, 2.5f, forms::vbLeftButton, -1},  // right of the grid: no cell
        {true, 0.5f, 32.0f, forms::vbLeftButton, -1},
        {true, -0.5f, 3.5f, forms::vbLeftButton, -1},
        {true, 3.5f, -0.5f, forms::vbLeftButton, -1},
        {false, 0.0f, 0.0f, forms::vbLeftButton, 0xFFFFFF},
        {false, 3.5f, 4.5f, forms::vbLeftButton, 0x0000FF},      // entry 35
        {false, 7.5f, 26.5f, forms::vbRightButton, 0x000000},    // entry 215, any button
        {false, 6.5f, 26.5f, forms::vbLeftButton, 0x330000},     // entry 214
        {false, 8.0f, 0.5f, forms::vbLeftButton, -1},
        {false, 0.5f, 27.0f, forms::vbLeftButton, -1},
        {false, -0.1f, 0.5f, forms::vbLeftButton, -1},
    };
    for (const Case& c : cases) {
        forms::PictureBox& grid = c.grey ? chart.picGrayscale : chart.picWebSafePalette;
        // Each grid has a swatch of its own, separate from the general panel's.
        forms::PictureBox& swatch = c.grey ? chart.picGrayscaleSelected : chart.picWebSafeSelected;
        basOrvikMain::FirstColor = int32_t(kUntouched);
        frame.drawingColor[1] = kSecond;
        swatch.BackColor = kUntouched;
        // The release alone is raised: these grids need no press before it.
        grid.MouseUp.Raise(c.button, 0, c.x, c.y);
        const uint32_t expected = c.colour < 0 ? kUntouched : uint32_t(c.colour);
        EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), expected) << c.grey << " " << c.x << "," << c.y;
        EXPECT_EQ(swatch.BackColor, expected) << c.grey << " " << c.x << "," << c.y;
        EXPECT_EQ(frame.drawingColor[1], c.colour < 0 ? kSecond : expected);
        // The chart was opened for the second box, so the first must keep its colour whatever is
        // clicked.
        EXPECT_EQ(frame.drawingColor[0], kFirst);
    }
    chart.picGrayscale.MouseMove.Raise(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(chart.picGrayscale.ToolTipText(), "Pos: 0    hFFFFFF    RGB(255, 255, 255) ");
    chart.picWebSafePalette.MouseMove.Raise(0, 0, 3.5f, 4.5f);
    // The hex value has no leading zeros, so 0x0000FF is told as hFF.
    EXPECT_EQ(chart.picWebSafePalette.ToolTipText(), "Pos: 35    hFF    RGB(255, 0, 0) ");
    // Grid picks leave the general swatch alone.
    EXPECT_EQ(chart.picColorToUse.BackColor, kSecond);
}

// The stored position is limited on opening to between 0 and the screen size less the window size,
// and the place actually used is stored on closing. A left of screenW + 5000 becomes screenW -
// 2790. The case at (300, 450) holds only on a screen of at least 3090 by 7890 twips.
TEST_F(ColorChart, PositionIsClampedAtLoadAndStoredAtUnloadIn32Bits) {
    const int screenW = forms::Screen::Width(), screenH = forms::Screen::Height();
    struct Case {
        int32_t left, top, atLeft, atTop;
    } cases[] = {
        {0, 0, 0, 0},
        {300, 450, 300, 450},
        {-20, -1, 0, 0},
        {screenW + 5000, 100, screenW - 2790, 100},
        {100, screenH, 100, screenH - 7440},
    };
    for (const Case& c : cases) {
        basOrvikMain::ColorChartLeft = c.left;
        basOrvikMain::ColorChartTop = c.top;
        frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
        EXPECT_EQ(chart.Left(), c.atLeft) << c.left;
        EXPECT_EQ(chart.Top(), c.atTop) << c.top;
        chart.cmdClose.DoClick();
        // What is stored is the limited position, not the one asked for: -20 comes back as 0.
        EXPECT_EQ(basOrvikMain::ColorChartLeft, c.atLeft);
        EXPECT_EQ(basOrvikMain::ColorChartTop, c.atTop);
    }
    // A window moved beyond 32,767 twips keeps its place.
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    // Both coordinates exceed the largest signed 16-bit number, so storing them in 16 bits
    // anywhere on the way would change them.
    chart.Move(40000, 36000, chart.Width(), chart.Height());
    // Closing by the shared routine must store the position just as the Close button does.
    basOrvikMain::CloseFloatingForms();
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(basOrvikMain::ColorChartLeft, 40000);
    EXPECT_EQ(basOrvikMain::ColorChartTop, 36000);
}

// The chart unloads itself while it is being opened, so only Loaded() and the message list are
// checked here.
TEST_F(ColorChart, ModeOneWithAMissingFileClosesAtOnceAndLeavesOtherFiles) {
    // Missing: no message, the window goes.
    Open(0, ColorChartPanel::PaletteFile, work.dir + "none.pal");
    EXPECT_FALSE(Loaded());
    EXPECT_TRUE(boxes.empty());
}

// Checks that the shared closing routine unloads the chart, and that a chart opened after another
// was closed carries none of its state.
TEST_F(ColorChart, ClosedByTheFloatingWindowsCloseAndByAnotherOpening) {
    Open(0, ColorChartPanel::General);
    basOrvikMain::CloseFloatingFormsKeepBrowser();
    EXPECT_FALSE(Loaded());
    frmOrvikColorChart* first = &Open(0, ColorChartPanel::WebSafe);
    EXPECT_EQ(VisiblePanel(*first), 2);
    // A fresh window each time: the caller unloads the old one first.
    first->cmdClose.DoClick();
    frmOrvikColorChart& second = Open(0, ColorChartPanel::General);
    EXPECT_EQ(VisiblePanel(second), 0);
    EXPECT_TRUE(second.PalCustom.empty());
}

// The colour dialog is asked twice, first cancelled and then accepted, and only the second answer
// may reach FirstColor, the box and the swatch.
TEST_F(ColorChart, TheColourDialogPicksWhatItAnswersAndCancelPicksNothing) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    int asked = 0;
    bool cancel = true;
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.Kind, forms::DialogKind::Color);
        // The dialog is asked with colour 0, although the swatch shows kFirst at that moment.
        EXPECT_EQ(r.Color, 0u);
        forms::DialogAnswer a;
        a.Cancel = cancel;
        // The colour is filled in even for a cancelled answer, so a chart that did not look at
        // Cancel would pick it and fail the checks.
        a.Color = 0x0A0B0C;
        return a;
    });
    chart.imgPopColorChart.Click.Raise();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame.drawingColor[0], kFirst);
    EXPECT_EQ(uint32_t(basOrvikMain::FirstColor), kUntouched);
    cancel = false;
    chart.imgPopColorChart.Click.Raise();
    EXPECT_EQ(frame.drawingColor[0], 0x0A0B0Cu);
    EXPECT_EQ(chart.picColorToUse.BackColor, 0x0A0B0Cu);
}

// A colour picked elsewhere reaches the swatch only while the general panel shows. After the
// switch to web-safe, 0x405060 must not replace 0x102030.
TEST_F(ColorChart, AColourPickedOnACanvasShowsInTheGeneralSwatchOnly) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    chart.ColourPickedElsewhere(0x102030);
    EXPECT_EQ(chart.picColorToUse.BackColor, 0x102030u);
    chart.imgWebSafeColorChart.Click.Raise();
    chart.ColourPickedElsewhere(0x405060);
    EXPECT_EQ(chart.picColorToUse.BackColor, 0x102030u);
}

// The file's bytes, or "" when there is none.
std::string Bytes(const std::string& path) {
    // Binary mode keeps CR LF as two bytes, which the line and size checks rely on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// the chart opens it. An existing file is replaced.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A JASC-PAL text of the entries given (RRR GGG BBB lines), each line ending in CR LF.
std::string Pal(const std::vector<std::string>& lines, const char* count = "16") {
    // The count is written as given and need not match the number of lines. Three header lines
    // come first, so entry n stands on line n + 4 of the file, which is how the line numbers in
    // the expected messages come about.
    std::string s = std::string("JASC-PAL\r\n0100\r\n") + count + "\r\n";
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// Splits at CR LF and leaves out any text after the last pair: "a\r\nb" gives only "a". A last
// line written without its ending therefore shows up as a count that is one short.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) break;
        out.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A new palette is white throughout, whereas entries that a loaded file does not supply are black.
TEST_F(ColorChart, ModeTwoShowsANewWhitePalette) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::NewPalette);
    EXPECT_EQ(VisiblePanel(chart), 1);
    ASSERT_EQ(chart.PalCustom.size(), 256u);
    for (const auto& e : chart.PalCustom) EXPECT_EQ(e, (frmOrvikColorChart::Entry{255, 255, 255}));
    EXPECT_EQ(chart.lblCustomPaletteFileName.Caption(), "");
    EXPECT_EQ(chart.lblRemarks.Caption(), "(Right click if to change color)");
    EXPECT_EQ(chart.picCustom.ScaleWidth(), 8);
    EXPECT_EQ(chart.picCustom.ScaleHeight(), 32);
}

TEST_F(ColorChart, ModeOneLoadsTheDocumentsPaletteAndDeletesOnlyTheWorkFile) {
    // The name and folder together mark this as the work file, as TempFolder is the work folder.
    // mine.pal lies in the same folder with the same content, so only the name can make the
    // difference.
    const std::string workFile = work.dir + "tmpGIFpal.pal";
    const std::string userFile = work.dir + "mine.pal";
    const std::string text = Pal({"255 000 000", "000 128 255", "001 002 003"});
    for (const std::string& path : {workFile, userFile}) {
        Write(path, text);
        // A folder that opening in this mode must leave alone, unlike a load through the panel's
        // own button.
        basOrvikMain::PaletteFolder = "/kept";
        frmOrvikColorChart& chart = Open(0, ColorChartPanel::PaletteFile, path);
        ASSERT_TRUE(Loaded()) << path;
        EXPECT_EQ(VisiblePanel(chart), 1);
        EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{255, 0, 0}));
        EXPECT_EQ(chart.PalCustom[1], (frmOrvikColorChart::Entry{0, 128, 255}));
        EXPECT_EQ(chart.PalCustom[2], (frmOrvikColorChart::Entry{1, 2, 3}));
        // The file has three entries under a count of 16; the entries after them, up to 255, are
        // black.
        EXPECT_EQ(chart.PalCustom[3], (frmOrvikColorChart::Entry{0, 0, 0}));
        EXPECT_EQ(chart.PalCustom[255], (frmOrvikColorChart::Entry{0, 0, 0}));
        // The panel shows no file name for a palette handed over at opening.
        EXPECT_EQ(chart.lblCustomPaletteFileName.Caption(), "");
        EXPECT_EQ(basOrvikMain::PaletteFolder, "/kept");
        // The work file the document wrote goes; a file of the user's named instead stays.
        EXPECT_EQ(Exists(path), path == userFile) << path;
        chart.cmdClose.DoClick();
    }
    EXPECT_TRUE(boxes.empty());
}

// Each kind of file that cannot be loaded closes the chart and stays on disk, even under the work
// file's name; deleting it belongs to a successful load. A missing file is silent, the others give
// one message each.
TEST_F(ColorChart, ModeOneWithAFileNotLoadedClosesAtOnceAndKeepsIt) {
    const std::string path = work.dir + "tmpGIFpal.pal";
    const std::string notRecognised = "File format not recognized.";
    struct Case {
        const char* what;
        std::string bytes;
        std::string told;  // the message, empty for none
    } cases[] = {
        {"missing", "", ""},
        {"lower-case header", "jasc-pal\r\n0100\r\n16\r\n255 255 255\r\n", notRecognised},
        {"count 0", Pal({"255 255 255"}, "0"), notRecognised},
        {"LF only", "JASC-PAL\n0100\n16\n255 255 255\n", notRecognised},
        {"a letter in a field", Pal({"255 255 255", "010 020 x"}), "Line 5 of the palette file holds no number:\r\n" + path},
    };
    for (const Case& c : cases) {
        // A rejected file is kept, so the previous case's file would otherwise still be there.
        std::filesystem::remove(path);
        if (std::string(c.what) != "missing") Write(path, c.bytes);
        boxes.clear();
        Open(0, ColorChartPanel::PaletteFile, path);
        EXPECT_FALSE(Loaded()) << c.what;
        // Compares the whole list, so a second message fails as much as a wrong one.
        EXPECT_EQ(boxes, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told}) << c.what;
        EXPECT_EQ(Exists(path), std::string(c.what) != "missing") << c.what;
    }
}

TEST_F(ColorChart, ValuesBeyondAColoursRangeLoadAsItsNearestEnd) {
    const std::string path = work.dir + "tmpGIFpal.pal";
    // Covers both ends: -20 and -1 become 0, 256 and 300 become 255. 99999999999 does not fit in
    // 32 bits and must still end at 255 rather than wrap, and 255.5 also gives 255.
    Write(path, Pal({"010 -20 030", "256 000 300", "-1 99999999999 255.5"}));
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::PaletteFile, path);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{10, 0, 30}));
    EXPECT_EQ(chart.PalCustom[1], (frmOrvikColorChart::Entry{255, 0, 255}));
    EXPECT_EQ(chart.PalCustom[2], (frmOrvikColorChart::Entry{0, 255, 255}));
    EXPECT_TRUE(boxes.empty());
}

// Follows the load button through a cancelled dialog, a good file and a bad one, then the new and
// sort buttons on the result. Each step starts from the state the previous one left, so their
// order matters.
TEST_F(ColorChart, LoadThroughThePanelTakesAWholeFileOnlyAndRemembersItsFolder) {
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::NewPalette);
    // Drives the hook below: empty means the dialog is cancelled, anything else is the path
    // chosen.
    std::string answer;
    std::vector<forms::DialogRequest> asked;
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        asked.push_back(r);
        forms::DialogAnswer a;
        a.Cancel = answer.empty();
        if (!answer.empty()) a.Paths = {answer};
        return a;
    });
    std::filesystem::create_directories(work.dir + "pals");
    const std::string good = work.dir + "pals/averyveryverylongname.pal", bad = work.dir + "pals/bad.pal";
    // The empty line and the one with two blanks between fields are skipped but still use up their
    // places. Entries 1 and 3 stay black, and 100 110 120 lands in entry 4 instead of moving up.
    Write(good, Pal({"010 020 030", "", "040 050 060", "070  080 090", "100 110 120"}));
    Write(bad, Pal({"001 001 001", "002 002 002", "003 003 x"}));
    basOrvikMain::PaletteFolder = work.dir + "start";

    chart.imgLoadPalCustom.Click.Raise();  // cancelled
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Kind, forms::DialogKind::Open);
    EXPECT_EQ(asked[0].Filter, "Palette file (*.pal)|*.pal|");
    EXPECT_EQ(asked[0].InitDir, work.dir + "start");
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{255, 255, 255}));

    answer = good;
    chart.imgLoadPalCustom.Click.Raise();
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{10, 20, 30}));
    EXPECT_EQ(chart.PalCustom[1], (frmOrvikColorChart::Entry{0, 0, 0}));  // the empty line is skipped
    EXPECT_EQ(chart.PalCustom[2], (frmOrvikColorChart::Entry{40, 50, 60}));
    EXPECT_EQ(chart.PalCustom[3], (frmOrvikColorChart::Entry{0, 0, 0}));  // two blanks: skipped
    EXPECT_EQ(chart.PalCustom[4], (frmOrvikColorChart::Entry{100, 110, 120}));
    // The label shows the first 15 characters of the name followed by three dots.
    EXPECT_EQ(chart.lblCustomPaletteFileName.Caption(), "averyveryverylo...");
    // The folder of the chosen file is remembered without a slash at its end.
    EXPECT_EQ(basOrvikMain::PaletteFolder, work.dir + "pals");
    EXPECT_TRUE(Exists(good));

    // A file failing at its third entry changes nothing: neither palette, name nor folder.
    basOrvikMain::PaletteFolder = "/elsewhere";
    answer = bad;
    chart.imgLoadPalCustom.Click.Raise();
    // Still the good file's value. Had the bad file been read straight into the palette, this
    // entry would now be 1, 1, 1.
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{10, 20, 30}));
    EXPECT_EQ(chart.PalCustom[1], (frmOrvikColorChart::Entry{0, 0, 0}));
    EXPECT_EQ(chart.lblCustomPaletteFileName.Caption(), "averyveryverylo...");
    EXPECT_EQ(basOrvikMain::PaletteFolder, "/elsewhere");
    // The user is told which line holds what is no number.
    EXPECT_EQ(boxes, std::vector<std::string>{"Line 6 of the palette file holds no number:\r\n" + bad});
    boxes.clear();

    // New empties the name and the palette; sort orders what is there, greatest first.
    chart.imgNewPalCustom.Click.Raise();
    EXPECT_EQ(chart.lblCustomPaletteFileName.Caption(), "");
    EXPECT_EQ(chart.PalCustom[4], (frmOrvikColorChart::Entry{255, 255, 255}));
    answer = good;
    chart.imgLoadPalCustom.Click.Raise();
    // The good file loads as 10 20 30, black, 40 50 60, black, 100 110 120. Sorting brings the
    // three colours to the front and moves the black entries behind them.
    chart.imgSortPalCustom.Click.Raise();
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{100, 110, 120}));
    EXPECT_EQ(chart.PalCustom[1], (frmOrvikColorChart::Entry{40, 50, 60}));
    EXPECT_EQ(chart.PalCustom[2], (frmOrvikColorChart::Entry{10, 20, 30}));
    EXPECT_EQ(chart.PalCustom[255], (frmOrvikColorChart::Entry{0, 0, 0}));
}

// One run through the three save buttons, sharing the answer and the list of requests. It checks
// the bytes written, which folder each dialog starts in, whether that folder is remembered, and
// that a saved palette can be loaded again.
TEST_F(ColorChart, SavesWriteWholeFilesAndAFailedOneIsToldAndLeavesTheFolder) {
    std::string answer;
    std::vector<forms::DialogRequest> asked;
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        asked.push_back(r);
        forms::DialogAnswer a;
        a.Cancel = answer.empty();
        if (!answer.empty()) a.Paths = {answer};
        return a;
    });
    basOrvikMain::PaletteFolder = work.dir;

    // Greys through the custom palette's writer: 259 lines.
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    chart.imgCreate256Gray.Click.Raise();
    answer = work.dir + "sub/greys.pal";
    // The folder must exist before the click, since the save goes straight to the path the hook
    // answers.
    std::filesystem::create_directories(work.dir + "sub");
    chart.imgSaveGrayScaleColorChart.Click.Raise();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Kind, forms::DialogKind::Save);
    EXPECT_EQ(asked[0].DefaultExt, "pal");
    EXPECT_EQ(asked[0].InitDir, work.dir);
    EXPECT_NE(asked[0].Flags & forms::cdlOFNOverwritePrompt, 0);
    std::vector<std::string> lines = Lines(Bytes(answer));
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(lines[2], "256");
    EXPECT_EQ(lines[3], "255 255 255");
    EXPECT_EQ(lines[258], "000 000 000");
    // The header is 8 + 4 + 3 characters with three line ends of 2 bytes. Each entry takes 11
    // characters and its line end, 13 in all, which makes 3349 bytes.
    EXPECT_EQ(Bytes(answer).size(), 3u * 2 + 8 + 4 + 3 + 256u * 13);  // CR LF after every line
    EXPECT_EQ(basOrvikMain::PaletteFolder, work.dir + "sub");

    // Web-safe: 219 lines, the remembered folder neither used nor moved.
    chart.imgWebSafeColorChart.Click.Raise();
    answer = work.dir + "web.pal";
    chart.imgSaveWebSafeColorChart.Click.Raise();
    ASSERT_EQ(asked.size(), 2u);
    // This save starts in the program's folder even though a palette folder is remembered by now.
    EXPECT_EQ(asked[1].InitDir, basOrvikMain::ProgramFolder) << "the program's folder";
    lines = Lines(Bytes(answer));
    // Three header lines and 216 colours.
    ASSERT_EQ(lines.size(), 219u);
    EXPECT_EQ(lines[2], "216");
    EXPECT_EQ(lines[3], "255 255 255");
    EXPECT_EQ(lines[218], "000 000 000");
    EXPECT_EQ(basOrvikMain::PaletteFolder, work.dir + "sub");
    // And it loads back as the first 216 entries.
    chart.cmdClose.DoClick();
    frmOrvikColorChart& custom = Open(0, ColorChartPanel::NewPalette);
    // The answer is still web.pal, so the custom panel loads the file just saved. Entry 35 is red
    // again, as in the web-safe grid, and the entries from 216 on are black.
    custom.imgLoadPalCustom.Click.Raise();
    EXPECT_EQ(custom.PalCustom[35], (frmOrvikColorChart::Entry{255, 0, 0}));
    EXPECT_EQ(custom.PalCustom[214], (frmOrvikColorChart::Entry{0, 0, 51}));
    EXPECT_EQ(custom.PalCustom[216], (frmOrvikColorChart::Entry{0, 0, 0}));

    // Cancelled: nothing written, nothing moved. No folder remembered: the program's.
    answer.clear();
    // With nothing remembered the dialog falls back to the program's folder; the second click
    // shows that a remembered folder comes first.
    basOrvikMain::PaletteFolder = "";
    custom.imgSavePalCustom.Click.Raise();
    EXPECT_EQ(asked.back().InitDir, basOrvikMain::ProgramFolder);
    basOrvikMain::PaletteFolder = "/kept";
    custom.imgSavePalCustom.Click.Raise();
    EXPECT_EQ(asked.back().InitDir, "/kept");
    EXPECT_EQ(basOrvikMain::PaletteFolder, "/kept");
    EXPECT_TRUE(boxes.empty());

    // A file that cannot be written is told, leaves nothing and keeps the folder.
    answer = "/proc/orvik_chart_test.pal";
    // On Linux, /proc belongs to the kernel and takes no new files, so the write fails whichever
    // user runs the test.
    custom.imgSavePalCustom.Click.Raise();
    EXPECT_FALSE(Exists(answer));
    ASSERT_EQ(boxes.size(), 1u);
    // Only the path is looked for, so the rest of the message may change.
    EXPECT_NE(boxes[0].find(answer), std::string::npos);
    EXPECT_EQ(basOrvikMain::PaletteFolder, "/kept");

    // What the custom panel writes loads back the same.
    answer = work.dir + "round.pal";
    // Channels that differ from one another would show up a swapped order, and entry 255 shows
    // that the last line is written and read.
    custom.PalCustom[7] = {9, 8, 7};
    custom.PalCustom[255] = {255, 254, 253};
    const std::vector<frmOrvikColorChart::Entry> before = custom.PalCustom;
    custom.imgSavePalCustom.Click.Raise();
    // Makes the palette white before loading, so the comparison can succeed only if the file
    // really restores it.
    custom.imgNewPalCustom.Click.Raise();
    custom.imgLoadPalCustom.Click.Raise();
    EXPECT_EQ(custom.PalCustom, before);
}

// In the custom grid a left release picks a cell, while a right release first asks for a new
// colour for it. The dialog's 0x204080 must become red 128, green 64, blue 32 in the entry, with
// the lowest byte as red.
TEST_F(ColorChart, CustomGridPicksEditsOnARightClickAndTellsItsValues) {
    frmOrvikColorChart& chart = Open(1, ColorChartPanel::NewPalette);
    bool cancel = false;
    int asked = 0;
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.Kind, forms::DialogKind::Color);
        forms::DialogAnswer a;
        a.Cancel = cancel;
        a.Color = 0x204080;
        return a;
    });
    // A left release picks the cell.
    chart.picCustom.MouseUp.Raise(forms::vbLeftButton, 0, 2.5f, 0.5f);
    EXPECT_EQ(frame.drawingColor[1], 0xFFFFFFu);
    EXPECT_EQ(chart.picColorToUseCustom.BackColor, 0xFFFFFFu);
    // A right release on entry 9 edits it, then picks it.
    chart.picCustom.MouseUp.Raise(forms::vbRightButton, 0, 1.5f, 1.5f);
    // Still 1 after both clicks, so the left one opened no dialog. Position (1.5, 1.5) is 1 * 8 +
    // 1 = entry 9.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chart.PalCustom[9], (frmOrvikColorChart::Entry{128, 64, 32}));
    EXPECT_EQ(frame.drawingColor[1], 0x204080u);
    EXPECT_EQ(chart.picColorToUseCustom.BackColor, 0x204080u);
    chart.picCustom.MouseMove.Raise(0, 0, 1.5f, 1.5f);
    EXPECT_EQ(chart.picCustom.ToolTipText(), "Pos: 9    h204080    RGB(128, 64, 32) ");
    // Cancelled: neither the entry nor the colour changes.
    cancel = true;
    // Reset so that a pick after the cancelled dialog would be noticed; cancelling must stop the
    // edit and the pick alike.
    frame.drawingColor[1] = kSecond;
    chart.picCustom.MouseUp.Raise(forms::vbRightButton, 0, 0.5f, 0.5f);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chart.PalCustom[0], (frmOrvikColorChart::Entry{255, 255, 255}));
    EXPECT_EQ(frame.drawingColor[1], kSecond);
    // Outside the grid: no dialog, no change, no pick.
    cancel = false;
    // Left of the grid, exactly on its right edge and beyond it. The edge itself is already
    // outside, as columns run from 0 to 7.
    for (float x : {-0.5f, 8.0f, 9.5f})
        chart.picCustom.MouseUp.Raise(forms::vbRightButton, 0, x, 2.5f);
    chart.picCustom.MouseUp.Raise(forms::vbLeftButton, 0, 2.5f, 32.0f);
    // Two dialogs in all, both from the clicks inside the grid.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(frame.drawingColor[1], kSecond);
    EXPECT_EQ(chart.PalCustom[26], (frmOrvikColorChart::Entry{255, 255, 255}));
    // The swatch tells its values.
    chart.picColorToUseCustom.MouseUp.Raise(forms::vbLeftButton, 0, 1.0f, 1.0f);
    ASSERT_EQ(boxes.size(), 1u);
    // The same colour in four notations: 0x204080 is 2113664 in decimal, and the HTML form turns
    // the bytes round to red, green, blue, hence 804020.
    EXPECT_EQ(boxes[0],
              "Currently selected color:      \r\n\r\n2113664 / h204080\r\n\r\nRGB(128, 64, 32) \r\n\r\nHTML #804020");
}

// Only a CR directly followed by LF counts. In the fifth case the lone LFs and CRs are passed over
// and a single pair remains, giving 2. The long line checks that length has no influence.
TEST_F(ColorChart, LineCountCountsCrLfPairsPlusOne) {
    frmOrvikColorChart& chart = forms::Default<frmOrvikColorChart>();
    struct Case {
        std::string bytes;
        int32_t count;
    } cases[] = {{"", 1},         {"a", 1}, {"a\r\n", 2}, {"a\r\nb\r\nc", 3}, {"\n\r\r\r\n\n", 2},
                 {std::string(20000, 'x') + "\r\n", 2}};
    for (const Case& c : cases) {
        Write(work.dir + "lines.txt", c.bytes);
        EXPECT_EQ(chart.lineCount(work.dir + "lines.txt"), c.count) << c.bytes.size();
    }
    // A missing file counts as 1, the same as an empty one, so the result does not tell a caller
    // whether the file exists.
    EXPECT_EQ(chart.lineCount(work.dir + "none.txt"), 1);
}

// A look at each panel: ORVIK_GRAB_DIR=... --gtest_also_run_disabled_tests --gtest_filter='*ColorChart*Look*'
TEST_F(ColorChart, DISABLED_Look) {
    // Takes one window through the general, 16-colour, direct-entry, web-safe and grey views,
    // handing each to KeepUp under its own name. The prefix DISABLED_ keeps the test out of
    // ordinary runs.
    frmOrvikColorChart& chart = Open(0, ColorChartPanel::General);
    test_keep_up::KeepUp(chart.Widget(), "frmOrvikColorChart_general");
    chart.imgGet16ColorChart.Click.Raise();
    test_keep_up::KeepUp(chart.Widget(), "frmOrvikColorChart_16");
    chart.imgGetDirectEntryColor.Click.Raise();
    test_keep_up::KeepUp(chart.Widget(), "frmOrvikColorChart_direct");
    chart.imgWebSafeColorChart.Click.Raise();
    test_keep_up::KeepUp(chart.Widget(), "frmOrvikColorChart_websafe");
    chart.imgToGeneralColorChart[0].Click.Raise();
    chart.imgCreate256Gray.Click.Raise();
    test_keep_up::KeepUp(chart.Widget(), "frmOrvikColorChart_grey");
    chart.cmdClose.DoClick();
    // The custom panel is chosen by the request at opening, so the first window is closed and a
    // new one opened for it.
    Open(0, ColorChartPanel::NewPalette);
    test_keep_up::KeepUp(forms::Default<frmOrvikColorChart>().Widget(), "frmOrvikColorChart_custom");
}

}  // namespace

}  // namespace test_frmOrvikColorChart
