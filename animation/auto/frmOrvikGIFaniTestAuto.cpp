// The test player of the auto-generate window: its design, playback, still frames and the
// adjustment of the frames' delays.
#include "animation/auto/frmOrvikGIFaniTestAuto.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/auto/frmOrvikGIFaniAuto.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

// Plays and shows still the frames of the animation owned by AutoWindow, and edits their delays in
// place. Form_Load fills the lists and binds Preview to the controls and bitmaps, Form_Activate
// sizes the bitmaps and starts Timer1, and each tick lets Preview show the next frame. Still
// frames go through DrawCurrentFrame, which stops the timer first, because both ways compose in
// DIBplay. EventsOff silences the list and resize handlers while code changes the controls.
// AutoWindow has to be set before the window is shown.
constexpr int kPlayerTw = forms::TwipsPerPixel;
constexpr uint32_t kPlayerSilver = 0xC0C0C0, kPlayerLightGrey = 0xE0E0E0, kPlayerBlack = 0x000000;

using forms::PixelsToTwips;
using forms::PlaceIn;
using forms::PlacePixels;
using forms::Step;

// Whole pixels only, the remainder is dropped: at 15 twips to a pixel, 10875 gives 725.
int PlayerPx(int twips) { return twips / kPlayerTw; }

// The adjust button's face: a downward arrow onto a bar.
imaging::Picture AdjustFace() {
    forms::PictureBox box;
    box.SetInnerSize(15, 15);
    box.BackColor = forms::vbButtonFace;
    box.Cls();
    box.Line(6, 1, 9, 8, 0x800000, true, true);
    // Each row is one pixel shorter at both ends, which forms the arrow head: row 0 goes from x 3
    // to 12 at y 8, row 4 from 7 to 8 at y 12.
    for (int r = 0; r < 5; ++r) box.Line(3 + r, 8 + r, 12 - r, 8 + r, 0x800000);
    box.Line(2, 13, 13, 14, kPlayerBlack, true, true);
    return box.Image();
}

}  // namespace

frmOrvikGIFaniTestAuto::frmOrvikGIFaniTestAuto() {
    Name = "frmOrvikGIFaniTestAuto";
    DesignWindow();
}

frmOrvikGIFaniTestAuto::~frmOrvikGIFaniTestAuto() = default;

// Pads the frame number to three characters so that the entries line up: frame 12 with delay 15
// gives " 12 -- 15". Longer numbers are not cut.
std::string frmOrvikGIFaniTestAuto::DelayEntry(int inFrame, int inDelay) {
    std::string number = std::to_string(inFrame);
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    return number + " -- " + std::to_string(inDelay);
}

void frmOrvikGIFaniTestAuto::DesignWindow() {
    SetCaption("Auto Generate Frame Series -- Test animation");
    BorderStyle = 2;
    MinButton = false;
    ShowInTaskbar = false;
    StartUpPosition = 2;
    BackColor = kPlayerSilver;
    FontName = "Tahoma";
    FontSize = 8.25;
    SetScaleMode(forms::vbPixels);
    SetClientSizePixels(PlayerPx(10875), PlayerPx(7995));
    Cls();

    PlacePixels(cboBgdPattern, 6, 4, 191, 21);
    cboBgdPattern.Style = 2;
    cboBgdPattern.BackColor = kPlayerLightGrey;
    const char* actions[] = {"Stop", "Animate", "Exit"};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(cmdAction[i], 208 + 78 * i, 2, 77, 27);
        cmdAction[i].SetCaption(actions[i]);
    }
    PlacePixels(lblRemarks[3], 508, 8, 189, 17);
    lblRemarks[3].SetCaption("(Transparency if any per main screen)");
    PlacePixels(lblRemarks[0], 20, 44, 93, 13);
    lblRemarks[0].SetCaption("Frame && Delay set:");
    PlacePixels(cboDelay, 116, 40, 89, 21);
    cboDelay.Style = 2;
    cboDelay.BackColor = kPlayerLightGrey;
    cboDelay.FontName = "MS Sans Serif";
    cboDelay.FontSize = 8.25;
    cboDelay.FontBold = true;
    PlacePixels(fraAdjDelay, 254, 30, 361, 35);
    fraAdjDelay.BackColor = kPlayerSilver;
    PlaceIn(lblRemarks[1], fraAdjDelay, 10, 14, 120, 14);
    lblRemarks[1].SetCaption("Adjust delay to frame(s):");
    PlaceIn(cboFrame, fraAdjDelay, 130, 10, 65, 21);
    cboFrame.Style = 2;
    PlaceIn(lblRemarks[2], fraAdjDelay, 220, 14, 60, 14);
    lblRemarks[2].SetCaption("New delay");
    PlaceIn(cboAdjustDelay, fraAdjDelay, 282, 10, 47, 21);
    cboAdjustDelay.Style = 2;
    PlaceIn(cmdAdjustDelay, fraAdjDelay, 330, 10, 23, 23);
    cmdAdjustDelay.Style = 1;
    cmdAdjustDelay.SetPicture(AdjustFace());
    cmdAdjustDelay.SetToolTipText("Adjust delay to selected frame");
    for (int i = 0; i < 4; ++i) {
        lblRemarks[i].BackStyle = 0;
        lblRemarks[i].FontName = "Tahoma";
    }

    PlacePixels(picDispBase, 2, 70, 718, 454);
    picDispBase.BackColor = kPlayerSilver;
    picDispBase.SetScaleMode(forms::vbPixels);
    picDispBase.Cls();
    // Both pictures lie in picDispBase. picFrame stays hidden and holds the frame at its own size;
    // picDisp is what the user sees, stretched to fit.
    for (forms::PictureBox* p : {&picDisp, &picFrame}) {
        PlaceIn(*p, picDispBase, 0, 0, 8, 8);
        p->SetBorderStyle(0);
        p->AutoRedraw = true;
        p->SetScaleMode(forms::vbPixels);
        p->BackColor = kPlayerSilver;
    }
    picFrame.SetVisible(false);
    picPattern.SetVisible(false);
    picPattern.AutoRedraw = true;
    basGIFaniPreview::DrawPatternTile(picPattern);
    Timer1.SetInterval(100);
    // The timer stays off until Form_Activate has made the bitmaps that a tick draws into.
    Timer1.SetEnabled(false);

    // The handlers are connected last, so setting up the controls above cannot call them.
    cmdAction.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdAction_Click(i); }); });
    cboDelay.Click.Connect([this] { cboDelay_Click(); });
    cboBgdPattern.Click.Connect([this] { cboBgdPattern_Click(); });
    cmdAdjustDelay.Click.Connect([this] { cmdAdjustDelay_Click(); });
    Timer1.TimerEvent.Connect([this] { Timer1_Timer(); });
}

// Hands out bare pointers to this window's members and to the animation of AutoWindow. Nothing is
// owned by the host, so it must be unbound before those objects go.
GIFaniPreviewHost frmOrvikGIFaniTestAuto::PreviewHost() {
    GIFaniPreviewHost h;
    h.gif = AutoWindow ? AutoWindow->cGIF.get() : nullptr;
    h.picDispBase = &picDispBase;
    h.picDisp = &picDisp;
    h.picFrame = &picFrame;
    h.picPattern = &picPattern;
    // Entry i of the delay list stands for frame i + 1, as a frame list does.
    h.cboFrame = &cboDelay;
    h.cboBgdPattern = &cboBgdPattern;
    h.Timer1 = &Timer1;
    // Playback composes in the picture that shows the still frames.
    h.DisplayDIB = &DIBplay;
    h.ComposeDIB = &DIBplay;
    h.BackgroundDIB = &DIBbgd;
    h.FrameCountCache = &FrameCount;
    h.DisplayBackColor = &DispBackColor;
    h.ActualSizePattern = false;
    return h;
}

// ---- Life cycle ----

void frmOrvikGIFaniTestAuto::Form_Load() {
    // Selecting an entry in code can run the click handlers, which would draw before the bitmaps
    // exist. The flag is cleared only at the end of a full load.
    EventsOff = true;
    basGIFaniPreview::FillPatternList(cboBgdPattern, GIFaniBgdOriginal);
    DIBplay.ClearUp();
    DIBbgd.ClearUp();
    DispBaseWidth = int32_t(picDispBase.ScaleWidth());
    DispBaseHeight = int32_t(picDispBase.ScaleHeight());
    Preview.Bind(PreviewHost());
    clsGIF* gif = AutoWindow ? AutoWindow->cGIF.get() : nullptr;
    FrameCount = gif ? gif->FramesCount() : 0;
    if (FrameCount < 1) {
        // The window is closed by Form_Activate, not during its own load. EventsOff stays on
        // meanwhile, so resizing does nothing.
        NoFrames = true;
        return;
    }
    FillDelayList();
    cboDelay.SetListIndex(0);
    cboFrame.Clear();
    // With "All" as entry 0, entry n stands for frame n, which cmdAdjustDelay_Click relies on.
    cboFrame.AddItem("All");
    for (int i = 1; i <= FrameCount; ++i) cboFrame.AddItem(std::to_string(i));
    cboFrame.SetListIndex(0);
    cboAdjustDelay.Clear();
    for (int i = 1; i <= 180; ++i) cboAdjustDelay.AddItem(std::to_string(i));
    const int chosen = AutoWindow->cboDelay.ListIndex();
    // The window's choice is taken over by its position in the list. With no selection or a
    // position past the list, entry 14 is used, which is a delay of 15.
    cboAdjustDelay.SetListIndex(chosen >= 0 && chosen < 180 ? chosen : 14);
    EventsOff = false;
}

void frmOrvikGIFaniTestAuto::Form_Activate() {
    if (NoFrames) {
        forms::Unload(*this);
        return;
    }
    clsGIF* gif = AutoWindow->cGIF.get();
    DispBackColor = picDisp.BackColor;
    const int W = gif->BgdWidth(), H = gif->BgdHeight();
    // Both bitmaps take the size of the whole animation, and the background is filled only when
    // both could be made.
    if (DIBplay.CreateBlankDIB(W, H, 32, 0, true, true) && DIBbgd.CreateBlankDIB(W, H, 32, 0, true, true))
        basOrvikMain::FillRectOleColor(DIBbgd.DIBhDC(), DispBackColor, 0, 0, W, H);
    basOrvikMain::ClearPicBoxAndSize(picFrame, W, H);
    // FitDisplay may draw a still frame, and that stops the timer. The player is therefore reset
    // and the timer started after it.
    FitDisplay();
    Preview.PlayerFrame = 0;
    Timer1.SetEnabled(true);
}

void frmOrvikGIFaniTestAuto::Form_Unload(int&) {
    // The timer stops before the bitmaps are cleared, because a tick draws into them.
    Step([this] { Timer1.SetEnabled(false); });
    Step([this] {
        DIBplay.ClearUp();
        DIBbgd.ClearUp();
    });
    // An empty host leaves Preview with no pointers to controls or to the animation.
    Preview.Bind(GIFaniPreviewHost());
}

// Rebuilds the list from the delays now in the animation. Clearing loses the selection, so the
// caller selects an entry again and holds EventsOff on meanwhile.
void frmOrvikGIFaniTestAuto::FillDelayList() {
    clsGIF* gif = AutoWindow ? AutoWindow->cGIF.get() : nullptr;
    cboDelay.Clear();
    if (!gif) return;
    for (int i = 1; i <= FrameCount && i <= gif->FramesCount(); ++i) cboDelay.AddItem(DelayEntry(i, gif->FrameDelay(i)));
}

// ---- Layout ----

void frmOrvikGIFaniTestAuto::Form_Resize() {
    if (EventsOff || WindowState() == forms::vbMinimized) return;
    // Resizing ends playback and shows frame 1; the user starts it again with "Animate".
    Step([this] {
        Timer1.SetEnabled(false);
        Preview.PlayerFrame = 1;
        DrawCurrentFrame(1);
    });
    Step([this] {
        if (Width() < MinWidthTwips) SetWidth(MinWidthTwips);
        if (Height() < MinHeightTwips) SetHeight(MinHeightTwips);
        forms::DoEvents();
    });
    Step([this] {
        // The growth over the smallest size is passed on to the display area in whole pixels: at
        // 15 twips to a pixel, a width of 11145 is 150 twips more and adds 10 pixels. The floor
        // rounds a negative difference downwards too.
        const int dx = int(std::floor((Width() - MinWidthTwips) / double(kPlayerTw)));
        const int dy = int(std::floor((Height() - MinHeightTwips) / double(kPlayerTw)));
        picDispBase.Move(picDispBase.Left(), picDispBase.Top(), PixelsToTwips(std::max(8, DispBaseWidth + dx)),
                         PixelsToTwips(std::max(8, DispBaseHeight + dy)));
    });
    Step([this] { FitDisplay(); });
}

// Shows the animation at its own size when the area has at least 4 pixels to spare each way, and
// shrinks it otherwise. An area of 714 x 450 shows 300 x 200 unchanged.
void frmOrvikGIFaniTestAuto::FitDisplay() {
    clsGIF* gif = AutoWindow ? AutoWindow->cGIF.get() : nullptr;
    if (!gif) return;
    const int W = gif->BgdWidth(), H = gif->BgdHeight();
    const int AW = int(picDispBase.ScaleWidth()), AH = int(picDispBase.ScaleHeight());
    const int oldW = picDisp.InnerWidthPixels(), oldH = picDisp.InnerHeightPixels();
    int dw = W, dh = H;
    if (!(AW >= W + 4 && AH >= H + 4)) {
        int32_t fw = W, fh = H;
        basOrvikMain::FitSizeInBox(W, H, AW, AH, fw, fh, false);
        // Leaves 8 pixels free around a shrunk picture; the lower limit of 1 keeps a very narrow
        // one from reaching zero or less.
        dw = std::max(1, int(fw) - 8);
        dh = std::max(1, int(fh) - 8);
    }
    basOrvikMain::ClearPicBoxAndSize(picDisp, dw, dh);
    // Centres the picture and then shifts it 3 pixels up and left: a width of 300 in 714 gives 207
    // - 3 = 204.
    picDisp.Move(PixelsToTwips(basic::CLng((AW - dw) / 2.0 - 3)), PixelsToTwips(basic::CLng((AH - dh) / 2.0 - 3)));
    if (picDisp.InnerWidthPixels() != oldW && picDisp.InnerHeightPixels() != oldH) DrawCurrentFrame(Preview.PlayerFrame);
}

// ---- Drawing and playback ----

void frmOrvikGIFaniTestAuto::DrawCurrentFrame(int n) {
    if (Timer1.Enabled()) Timer1.SetEnabled(false);
    clsGIF* gif = AutoWindow ? AutoWindow->cGIF.get() : nullptr;
    if (!gif || !DIBplay.DIBhDIB()) return;
    // A number out of range falls back to frame 1. This covers PlayerFrame 0 before the first tick
    // and a list without a selection.
    if (n < 1 || n > FrameCount || n > gif->FramesCount()) n = 1;
    picFrame.SetPicture(imaging::Picture());
    picFrame.Cls();
    // The backdrop goes in first and the frame over it, so the backdrop shows through transparent
    // pixels. The result is copied to picFrame before the stretch to the display.
    Preview.ApplyBackdrop(DIBplay, n);
    gif->FrameDraw(DIBplay.DIBhDC(), n, 0, 0, false, true);
    DIBplay.PaintFromDIBToPic(DIBplay, picFrame, 0, 0);
    picFrame.SetPictureFromImage();
    Preview.StretchToDisplay();
}

void frmOrvikGIFaniTestAuto::Timer1_Timer() { Preview.PlayNextFrame(); }

void frmOrvikGIFaniTestAuto::cmdAction_Click(int Index) {
    switch (Index) {
        case 0:
            Timer1.SetEnabled(false);
            Preview.PlayerFrame = 1;
            // Without the flag, selecting the first entry could draw the frame through
            // cboDelay_Click as well as below.
            EventsOff = true;
            cboDelay.SetListIndex(0);
            EventsOff = false;
            DrawCurrentFrame(1);
            break;
        case 1:
            // 0 means that no frame has been shown yet, so playback starts from the beginning.
            Preview.PlayerFrame = 0;
            Timer1.SetEnabled(true);
            break;
        default:
            Timer1.SetEnabled(false);
            forms::Unload(*this);
            break;
    }
}

void frmOrvikGIFaniTestAuto::cboDelay_Click() {
    if (EventsOff) return;
    Timer1.SetEnabled(false);
    DrawCurrentFrame(cboDelay.ListIndex() + 1);
}

void frmOrvikGIFaniTestAuto::cboBgdPattern_Click() {
    // While the player runs nothing is drawn here, because DrawCurrentFrame would stop it.
    if (EventsOff || Timer1.Enabled()) return;
    DrawCurrentFrame(cboDelay.ListIndex() + 1);
}

void frmOrvikGIFaniTestAuto::cmdAdjustDelay_Click() {
    if (EventsOff || !AutoWindow || !AutoWindow->cGIF) return;
    Timer1.SetEnabled(false);
    clsGIF& gif = *AutoWindow->cGIF;
    const int entry = cboFrame.ListIndex();
    // The clamp keeps the delay within the range that the list offers, 1 to 180, whatever the text
    // gives.
    const int16_t delay = int16_t(std::clamp(basic::CLng(basic::Val(cboAdjustDelay.Text())), 1, 180));
    // Entry 3 changes frame 3 alone; entry 0 with 12 frames changes 1 to 12.
    const int first = entry > 0 ? entry : 1, last = entry > 0 ? entry : FrameCount;
    bool changed = false;
    for (int i = first; i <= last && i <= gif.FramesCount(); ++i) {
        // Only a delay that really differs marks the animation unsaved; setting the same value
        // again does not.
        if (gif.FrameDelay(i) != delay) changed = true;
        gif.FrameDelay(i, delay);
    }
    // New delays are the window's to save: closing it or loading a base asks again.
    if (changed) AutoWindow->FramesUnsaved = -1;
    forms::DoEvents();
    EventsOff = true;
    FillDelayList();
    EventsOff = false;
    // Done after EventsOff is cleared, so the selection can draw the adjusted frame: entry 3
    // selects index 2, which is frame 3. After "All" it is frame 1.
    cboDelay.SetListIndex(entry > 0 ? entry - 1 : 0);
}
