// The large-screen player "Animate": plays the animation window's animation (Played, set by the
// opener; only read) in a maximised window, with a pace control, a display area that grows with
// the window and a stop after the animation's loop count. Each frame is shown for
// clamp(pace x 20 + delay x 10, 10, 800) milliseconds.
#pragma once

#include <cstdint>

#include "animation/basGIFaniPreview.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class clsGIF;

class frmOrvikGIFaniAnimateLargeScn : public forms::Form {
public:
    frmOrvikGIFaniAnimateLargeScn();

    // The smallest outer size the window keeps, in twips.
    static constexpr int MinWidthTwips = 10995, MinHeightTwips = 8400;
    static constexpr int MinPace = -8, MaxPace = 8;
    // The time a frame of that delay (hundredths of a second) is shown at that pace.
    static int32_t FrameInterval(int inPace, int16_t inDelay);

    clsGIF* Played = nullptr;

    forms::ComboBox cboBgdPattern{*this};
    // 0 "Loops per setting", 1 "Pace"
    forms::ControlArray<forms::Label> lblSettings{*this, 2};
    forms::TextBox txbLoops{*this};
    // 0 faster, 1 slower
    forms::ControlArray<forms::CommandButton> cmdPace{*this, 2};
    // 0 "Stop", 1 "Animate", 2 "Exit"
    forms::ControlArray<forms::CommandButton> cmdAction{*this, 3};
    forms::PictureBox picDispBase{*this}, picDisp{*this}, picFrame{*this}, picPattern{*this};
    forms::Timer Timer1{*this};

    clsDIB ComposeDIB, BackgroundDIB;
    int16_t DesignBaseWidth = 0, DesignBaseHeight = 0;  // pixels
    int16_t FrameCount = 0;
    int16_t Loops = 0;
    int16_t CurrentFrame = 0;
    int16_t Pace = 0;
    int16_t Passes = 0;
    int16_t Loading = 0, NoFrames = 0;
    uint32_t DisplayBackColor = 0xC0C0C0;
    basGIFaniPreview Preview;

    void Timer1_Timer();
    void cmdAction_Click(int Index);
    void cmdPace_Click(int Index);
    void DrawCurrentFrame();
    void FitDisplay();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;

private:
    GIFaniPreviewHost PreviewHost();
};
