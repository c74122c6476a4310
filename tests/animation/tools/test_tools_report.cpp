// The discrepancy report: each check on fixture animations written by giflib (some settings then
// set in memory, as a file the reader normalises cannot carry them), and the window's text.
#include "animation/tools/frmOrvikGIFaniDiscrepReport.h"
#include "tests/animation/tools/tools_fixture.h"

#include <QPlainTextEdit>

namespace test_tools_report {

using namespace tools_fx;

const std::string kNone =
    "No discrepancy found.\r\n(If you suspect there is a problem with your currrent file, please try to save it with "
    "this program, then re-open the saved file.)";
const std::string kTail = "\r\n\r\n(You may try to run Minimize to rectify the listed discrepancies.)";

struct ReportTest : ToolsTest {
    clsGIF gif;
    void Load(const GLAnim& a) { ASSERT_EQ(gif.LoadFromGIFFile(Write("report.gif", a)), 0); }
    std::string Report() { return frmOrvikGIFaniDiscrepReport::DiscrepancyReport(gif); }
};

TEST_F(ReportTest, AConsistentAnimationHasNoDiscrepancy) {
    Load(GlobalFrames(3));
    EXPECT_EQ(Report(), kNone);
    // The window shows the same, and OK empties it.
    frmOrvikGIFaniDiscrepReport& w = forms::Default<frmOrvikGIFaniDiscrepReport>();
    w.Checked = &gif;
    ShowDriven<frmOrvikGIFaniDiscrepReport>(w, [&](frmOrvikGIFaniDiscrepReport& d) {
        EXPECT_EQ(d.txbReport.Text(), kNone);
        EXPECT_FALSE(d.ControlBox);
        d.cmdOK.DoClick();
    });
    EXPECT_FALSE(w.Loaded());
}

TEST_F(ReportTest, TransparentIndexesBeyondTheGlobalPalette) {
    GLAnim a = GlobalFrames(3);
    for (GLFrame& f : a.frames) f.transparent = 3;
    Load(a);
    // Frames 1 and 3 name entry 20 of 16, frame 2 too with its flag off: check 2 takes every frame on
    // the global palette; the frames' images hold no index 20 either (check 5, flag set only).
    for (int n = 1; n <= 3; ++n) gif.FrameTransparentColorIndex(n, 20);
    gif.FrameUseTransparentColor(2, false);
    const std::string beyond = ": Transparent Color Index at 20 is outside the possible limit set by Global Palette Entries of 15";
    EXPECT_EQ(Report(), "\r\nFrame 1" + beyond + "\r\nFrame 2" + beyond + "\r\nFrame 3" + beyond +
                            "\r\nFrame 1 code transparent, but no transparent color found in palette."
                            "\r\nFrame 3 code transparent, but no transparent color found in palette." +
                            kTail);
}

TEST_F(ReportTest, BackgroundIndexLocalLimitCountAndColours) {
    GLAnim a = GlobalFrames(2);
    a.bg = 12;
    a.frames[1].local = Spread(4, 5);
    a.frames[1].px.assign(a.frames[1].px.size(), 1);
    a.frames[1].transparent = 1;
    Load(a);
    gif.BgdColorIndex(20);
    gif.FrameTransparentColorIndex(2, 7);   // beyond its own 4 entries (check 3) and not in the image (5)
    gif.LocalPaletteEntries(1, 8);          // the copy's count differs (check 4)
    gif.LocalPaletteR_G_B_Change(1, 2, 1, 2, 3);  // and one colour (check 6)
    EXPECT_EQ(Report(),
              "Background Color Index coded at 20 is outside the possible limit set by Global Palette Entries of 15"
              "\r\nFrame 2: Transparent Color Index at 7 is outside the possible limit set by its Local Palette Entries of 3"
              "\r\nFrame 1: Local Palette Entry of 8 is discrepant to its Global Palette Entry of 16"
              "\r\nFrame 2 code transparent, but no transparent color found in palette."
              "\r\nFrame 1: One or more Local Palette Colors not identical to Global Palette Colors at corresponding positions." +
                  kTail);
    // The window shows each long line whole, wrapped at its width: nothing to scroll sideways to.
    frmOrvikGIFaniDiscrepReport& w = forms::Default<frmOrvikGIFaniDiscrepReport>();
    w.Checked = &gif;
    ShowDriven<frmOrvikGIFaniDiscrepReport>(w, [&](frmOrvikGIFaniDiscrepReport& d) {
        auto* edit = qobject_cast<QPlainTextEdit*>(d.txbReport.Widget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        d.cmdOK.DoClick();
    });
    // A background index of 0 is never reported, not even without a global palette.
    gif.BgdColorIndex(0);
    gif.GlobalPaletteExists(false);
    EXPECT_EQ(Report().find("Background"), std::string::npos);
    gif.BgdColorIndex(3);
    EXPECT_EQ(Report().rfind("Background Color Index coded at 3 while there is no Global Palette in existence.", 0), 0u);
}

TEST_F(ReportTest, ATransparentIndexOnlyInTheRowPaddingIsNotFound) {
    GLAnim a = GlobalFrames(1);
    a.w = 5;
    a.h = 4;
    a.frames[0] = Filled(5, 4, 1, 1);
    a.frames[0].transparent = 9;
    Load(a);
    // Rows of 5 bytes are padded to 8: index 9 in the padding of every row is not a pixel.
    clsDIB* image = gif.FrameDIBXOR(1);
    ASSERT_EQ(image->BytesPerScanline(), 8);
    for (int y = 0; y < 4; ++y) image->DIBBitsPtr()[size_t(y) * 8 + 6] = 9;
    EXPECT_EQ(Report(), "\r\nFrame 1 code transparent, but no transparent color found in palette." + kTail);
    image->DIBBitsPtr()[3] = 9;
    EXPECT_EQ(Report(), kNone);
}

TEST_F(ReportTest, RestoringDisposalBeforeACoveringFrame) {
    struct Case {
        int disposal;
        bool nextTransparent;
        int nextLeft, nextW;
        bool reported;
    } cases[] = {
        {2, false, 0, 40, true},   // covered exactly
        {3, false, 0, 40, true},   // to previous alike
        {1, false, 0, 40, false},  // not a restoring disposal
        {2, true, 0, 40, false},   // the next frame lets it show
        {2, false, 5, 35, false},  // covered only in part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disposal * 100 + c.nextLeft + (c.nextTransparent ? 1000 : 0));
        GLAnim a = GlobalFrames(3);
        a.frames[1].disposal = c.disposal;
        a.frames[2] = Filled(c.nextW, 30, 4, 15);
        a.frames[2].left = c.nextLeft;
        a.frames[2].transparent = c.nextTransparent ? 4 : -1;
        Load(a);
        const std::string expected =
            "\r\nFrame 2: Disposal method coded as Restore To Background/Previous, however the frame would be coverd"
            "\r\n entirely by the succeeding frame (you may wish to change)." + kTail;
        EXPECT_EQ(Report(), c.reported ? expected : kNone);
    }
}

TEST_F(ReportTest, PositionsBeyondTheScreen) {
    Load(GlobalFrames(2));
    // Left at width - 1 is inside; one further is reported, and the same for top.
    gif.FrameLeft(1, 39);
    gif.FrameTop(1, 29);
    EXPECT_EQ(Report(), kNone);
    gif.FrameLeft(2, 40);
    gif.FrameTop(2, 30);
    EXPECT_EQ(Report(), "\r\nFrame 2: Frame Left is coded greater than (background screen width - 1)."
                        "\r\nFrame 2: Frame Top is coded greater than (background screen height -1)." + kTail);
}

}  // namespace test_tools_report
