// The large-screen player: its design, the player's tick with pace and loop count, the buttons and
// the display that follows the window's size.
#include "animation/tools/frmOrvikGIFaniAnimateLargeScn.h"

#include "animation/tools/basGIFaniToolDialog.h"

#include <algorithm>
#include <cmath>

#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/forms/formkit.h"

namespace {

constexpr uint32_t kLargeSilver = 0xC0C0C0, kLargeGrey = 0x808080;
// Window and control sizes are held in twips; dividing by this gives pixels.
constexpr int kLargeTw = forms::TwipsPerPixel;

}  // namespace

using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

int32_t frmOrvikGIFaniAnimateLargeScn::FrameInterval(int inPace, int16_t inDelay) {
    // A GIF delay counts hundredths of a second, hence the factor 10; each pace step adds or takes
    // 20 ms. The unsigned cast keeps delays above 32767 from turning negative. Pace -2 with delay
    // 10 gives -40 + 100 = 60 ms; pace 0 with delay 0 gives 0, raised to 10; delay 100 gives 1000,
    // cut to 800.
    const int64_t ms = int64_t(inPace) * 20 + int64_t(uint16_t(inDelay)) * 10;
    return int32_t(std::clamp<int64_t>(ms, 10, 800));
}

frmOrvikGIFaniAnimateLargeScn::frmOrvikGIFaniAnimateLargeScn() {
    Name = "frmOrvikGIFaniAnimateLargeScn";
    SetCaption("Animate");
    BorderStyle = 2;
    MinButton = false;
    ShowInTaskbar = false;
    StartUpPosition = 2;
    BackColor = kLargeSilver;
    FontName = "Tahoma";
    Move(0, 0, MinWidthTwips, MinHeightTwips);
    SetScaleMode(forms::vbPixels);
    Cls();

    cboBgdPattern.Style = 2;
    PlacePixels(cboBgdPattern, 8, 6, 210, 21);
    PlacePixels(lblSettings[0], 230, 10, 100, 14);
    lblSettings[0].SetCaption("Loops per setting");
    PlacePixels(txbLoops, 332, 6, 44, 21);
    // Display only: Form_Load fills in the animation's own loop count.
    txbLoops.SetEnabled(false);
    txbLoops.Alignment = 2;
    txbLoops.SetMaxLength(4);
    txbLoops.SetText("0");
    txbLoops.SetToolTipText("Usually just leave the value to 0 (infinite)");
    PlacePixels(lblSettings[1], 392, 10, 30, 14);
    lblSettings[1].SetCaption("Pace");
    for (int i = 0; i < 2; ++i) lblSettings[i].BackStyle = 0;
    PlacePixels(cmdPace[0], 424, 6, 24, 22);
    PlacePixels(cmdPace[1], 450, 6, 24, 22);
    cmdPace[0].SetCaption("+");
    cmdPace[1].SetCaption("-");
    cmdPace[0].SetToolTipText("Faster  (subject to max)");
    cmdPace[1].SetToolTipText("Slower  (subject to min)");
    const char* actions[] = {"Stop", "Animate", "Exit"};
    // The order of the captions must match the cases of cmdAction_Click, which receives the same
    // index. The buttons start at 490, 568 and 646.
    for (int i = 0; i < 3; ++i) {
        PlacePixels(cmdAction[i], 490 + 78 * i, 4, 74, 26);
        cmdAction[i].SetCaption(actions[i]);
    }
    PlacePixels(picDispBase, 8, 36, 709, 490);
    picDispBase.BackColor = kLargeGrey;
    picDispBase.SetScaleMode(forms::vbPixels);
    PlaceIn(picFrame, picDispBase, 0, 0, 40, 40);
    picFrame.SetBorderStyle(0);
    picFrame.SetVisible(false);
    picFrame.AutoRedraw = true;
    picFrame.SetScaleMode(forms::vbPixels);
    PlaceIn(picDisp, picDispBase, 0, 0, 700, 480);
    picDisp.SetBorderStyle(0);
    picDisp.BackColor = kLargeSilver;
    picDisp.AutoRedraw = true;
    picDisp.SetScaleMode(forms::vbPixels);
    for (forms::PictureBox* b : {&picDispBase, &picFrame, &picDisp}) b->Cls();
    picPattern.SetVisible(false);
    basGIFaniPreview::DrawPatternTile(picPattern);
    // Stays off until Form_Load has made the bitmaps and bound the preview, which the tick draws
    // with.
    Timer1.SetEnabled(false);
    Timer1.SetInterval(100);

    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
    cmdAction.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdAction_Click(i); }); });
    cmdPace.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdPace_Click(i); }); });
}

// Collects pointers to this form's own members, so the result is valid only as long as the form.
// The film strip and frame list fields stay unset, as this window has neither. Each Bind gets a
// newly built host.
GIFaniPreviewHost frmOrvikGIFaniAnimateLargeScn::PreviewHost() {
    GIFaniPreviewHost h;
    h.gif = Played;
    h.picDispBase = &picDispBase;
    h.picDisp = &picDisp;
    h.picFrame = &picFrame;
    h.picPattern = &picPattern;
    h.cboBgdPattern = &cboBgdPattern;
    h.Timer1 = &Timer1;
    // One composition serves the player and the frame drawn alone.
    h.DisplayDIB = &ComposeDIB;
    h.ComposeDIB = &ComposeDIB;
    h.BackgroundDIB = &BackgroundDIB;
    h.FrameCountCache = &FrameCount;
    h.DisplayBackColor = &DisplayBackColor;
    h.ActualSizePattern = false;
    return h;
}

void frmOrvikGIFaniAnimateLargeScn::Form_Load() {
    // While this is non-zero Form_Resize does nothing. For an animation without frames it stays
    // so, because there are no bitmaps to fit.
    Loading = -1;
    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdOriginal);
    // Taken before the window is maximised: Form_Resize adds the window's growth to this design
    // size instead of to the last size, so repeated resizing does not add up.
    DesignBaseWidth = int16_t(picDispBase.Width() / kLargeTw);
    DesignBaseHeight = int16_t(picDispBase.Height() / kLargeTw);
    FrameCount = Played ? Played->FramesCount() : 0;
    if (FrameCount <= 0) {
        // The form is still loading here, so closing it is left to Form_Activate.
        NoFrames = -1;
        return;
    }
    Loading = 0;
    DisplayBackColor = picDisp.BackColor;
    Loops = int16_t(Played->NetscapeLoops());
    txbLoops.SetText(std::to_string(uint16_t(Loops)));
    const int W = Played->BgdWidth(), H = Played->BgdHeight();
    Step([&] {
        ComposeDIB.CreateBlankDIB(W, H, 32, 0, true, true);
        BackgroundDIB.CreateBlankDIB(W, H, 32, 0, true, true);
        basOrvikMain::FillRectOleColor(BackgroundDIB.DIBhDC(), DisplayBackColor, 0, 0, W, H);
        basOrvikMain::ClearPicBoxAndSize(picFrame, W, H);
    });
    // The bitmaps must exist before the binding, and the binding before FitDisplay, which may draw
    // a frame through Preview.
    Preview.Bind(PreviewHost());
    Step([this] { FitDisplay(); });
    Pace = 0;
    CurrentFrame = 0;
    Passes = 0;
    Preview.PlayerFrame = 0;
    // Can lead to Form_Resize, which draws with the bitmaps and the bound preview; that is why it
    // comes after both and before the timer starts.
    SetWindowState(forms::vbMaximized);
    Timer1.SetInterval(100);
    Timer1.SetEnabled(true);
    forms::DoEvents();
}

void frmOrvikGIFaniAnimateLargeScn::Form_Activate() {
    if (NoFrames != 0) forms::Unload(*this);
}

void frmOrvikGIFaniAnimateLargeScn::Form_Unload(int&) {
    // The timer goes first so that no tick draws into bitmaps already released.
    Step([this] { Timer1.SetEnabled(false); });
    Step([this] { ComposeDIB.ClearUp(); });
    Step([this] { BackgroundDIB.ClearUp(); });
}

void frmOrvikGIFaniAnimateLargeScn::Timer1_Timer() {
    if (!ComposeDIB.DIBhDIB() || !Played || FrameCount < 1) return;
    // The preview advances its own counter, so the form's position is copied in before the step
    // and read back after it.
    Preview.PlayerFrame = CurrentFrame;
    Preview.PlayNextFrame();
    CurrentFrame = Preview.PlayerFrame;
    // The delay is that of the frame just shown, so it stays up for its own time before the next
    // tick.
    Timer1.SetInterval(FrameInterval(Pace, Played->FrameDelay(CurrentFrame)));
    // A pass counts when the last frame has been shown. With 5 frames and Loops = 2 the player
    // stops at the second showing of frame 5 and leaves it on display. Loops = 0 skips the count
    // and plays without end.
    if (Loops > 0 && CurrentFrame == FrameCount) {
        if (Passes >= 32767) Passes = 0;
        ++Passes;
        if (Passes >= Loops) Timer1.SetEnabled(false);
    }
}

void frmOrvikGIFaniAnimateLargeScn::DrawCurrentFrame() {
    // Drawing a single frame ends playback; a caller that wants the player to go on must enable
    // the timer again.
    Timer1.SetEnabled(false);
    if (!Played || !ComposeDIB.DIBhDIB()) return;
    if (CurrentFrame < 1 || CurrentFrame > FrameCount) CurrentFrame = 1;
    const int n = CurrentFrame;
    picFrame.SetPicture(imaging::Picture());
    // The backdrop goes into the composition first and the frame over it. The result is copied to
    // the hidden full-size picture, made its picture, and only then stretched to the display.
    Preview.ApplyBackdrop(ComposeDIB, n);
    Played->FrameDraw(ComposeDIB.DIBhDC(), n, 0, 0, false, true);
    ComposeDIB.PaintFromDIBToPic(ComposeDIB, picFrame, 0, 0);
    picFrame.SetPictureFromImage();
    Preview.StretchToDisplay();
    // The player starts afresh from this drawing.
    Preview.Bind(PreviewHost());
}

void frmOrvikGIFaniAnimateLargeScn::cmdAction_Click(int Index) {
    // Every button starts the loop count anew, so Animate plays the full number of passes even
    // after an earlier run has used them up.
    Passes = 0;
    switch (Index) {
        case 0:
            Timer1.SetEnabled(false);
            CurrentFrame = 1;
            DrawCurrentFrame();
            break;
        case 1:
            // 0 means that no frame has been shown yet, so the next tick begins at the start of
            // the animation.
            CurrentFrame = 0;
            Preview.Bind(PreviewHost());
            Timer1.SetEnabled(FrameCount > 0);
            break;
        case 2:
            Timer1.SetEnabled(false);
            forms::Unload(*this);
            break;
        default: break;
    }
}

void frmOrvikGIFaniAnimateLargeScn::cmdPace_Click(int Index) {
    // The "+" button lowers Pace, because a smaller pace means a shorter interval: one click takes
    // 20 ms off each frame until MinPace or the 10 ms floor of FrameInterval is reached.
    if (Index == 0)
        Pace = int16_t(std::max(MinPace, Pace - 1));
    else
        Pace = int16_t(std::min(MaxPace, Pace + 1));
}

void frmOrvikGIFaniAnimateLargeScn::FitDisplay() {
    if (!Played) return;
    const int oldW = picDisp.InnerWidthPixels(), oldH = picDisp.InnerHeightPixels();
    const int W = Played->BgdWidth(), H = Played->BgdHeight();
    const int AW = int(picDispBase.ScaleWidth()), AH = int(picDispBase.ScaleHeight());
    int dw = W, dh = H;
    // Full size needs 4 spare pixels each way: in an area of 700 by 480 an animation of 696 by 476
    // is shown as it is, while one of 697 by 476 goes through the fitting.
    if (!(AW >= W + 4 && AH >= H + 4)) {
        int32_t fw = W, fh = H;
        basOrvikMain::FitSizeInBox(W, H, AW, AH, fw, fh, false);
        // The fitted size loses 8 more pixels as a margin, and the lower limit of 1 keeps a very
        // flat or narrow animation from ending at zero or below.
        dw = std::max(1, int(fw) - 8);
        dh = std::max(1, int(fh) - 8);
    }
    basOrvikMain::ClearPicBoxAndSize(picDisp, dw, dh);
    // Centred, less 3 pixels: a width of 600 in an area of 700 gives 100 / 2 - 3 = 47.
    picDisp.Move(forms::PixelsToTwips((AW - dw) / 2 - 3), forms::PixelsToTwips((AH - dh) / 2 - 3));
    if (dw != oldW && dh != oldH) DrawCurrentFrame();
}

void frmOrvikGIFaniAnimateLargeScn::Form_Resize() {
    if (Loading != 0 || WindowState() == forms::vbMinimized) return;
    // Read before anything else, because FitDisplay may call DrawCurrentFrame, which turns the
    // timer off.
    const bool running = Timer1.Enabled();
    Step([this] {
        // Only a normal window is held to the minimum size; a maximised one keeps the size the
        // system gave it.
        if (WindowState() != forms::vbNormal) return;
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
    });
    Step([this] {
        // The base grows by as much as the window exceeds its minimum: 100 pixels more turn a
        // design width of 709 into 809. Floor rounds a window below the minimum downwards, and the
        // limit of 40 keeps the base from vanishing.
        const int dx = int(std::floor((Width() - MinWidthTwips) / double(kLargeTw)));
        const int dy = int(std::floor((Height() - MinHeightTwips) / double(kLargeTw)));
        picDispBase.Move(picDispBase.Left(), picDispBase.Top(), forms::PixelsToTwips(std::max(40, DesignBaseWidth + dx)),
                         forms::PixelsToTwips(std::max(40, DesignBaseHeight + dy)));
    });
    Step([this] { FitDisplay(); });
    forms::DoEvents();
    if (running) {
        // A running player starts again at the beginning with a fresh loop count, as the display
        // may just have been cleared and resized; a stopped one shows frame 1.
        CurrentFrame = 0;
        Passes = 0;
        Preview.Bind(PreviewHost());
        Timer1.SetEnabled(true);
    } else {
        CurrentFrame = 1;
        DrawCurrentFrame();
    }
}
