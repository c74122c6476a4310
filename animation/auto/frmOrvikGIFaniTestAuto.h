// The test player of the auto-generate window: plays the generated animation (the window's cGIF)
// over a chosen background, looping by each frame's delay, and changes the delay of one frame
// or of all frames in that animation itself, so that the window saves the new delays. A change
// marks the window's frames unsaved. Opened modally by the window's test button.
#pragma once

#include <cstdint>

#include "animation/basGIFaniPreview.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikGIFaniAuto;

class frmOrvikGIFaniTestAuto : public forms::Form {
public:
    frmOrvikGIFaniTestAuto();
    ~frmOrvikGIFaniTestAuto() override;

    // The smallest outer size in twips (the design's).
    static constexpr int MinWidthTwips = 10995, MinHeightTwips = 8400;

    // The window whose animation is played; set by the opener before the show.
    frmOrvikGIFaniAuto* AutoWindow = nullptr;

    // ---- Controls (names as in the design) ----
    forms::ComboBox cboBgdPattern{*this};
    // 0 "Stop", 1 "Animate", 2 "Exit"
    forms::ControlArray<forms::CommandButton> cmdAction{*this, 3};
    forms::ControlArray<forms::Label> lblRemarks{*this, 4};
    forms::ComboBox cboDelay{*this};
    forms::Frame fraAdjDelay{*this};
    forms::ComboBox cboFrame{*this};
    forms::ComboBox cboAdjustDelay{*this};
    forms::CommandButton cmdAdjustDelay{*this};
    forms::PictureBox picDispBase{*this};
    forms::PictureBox picDisp{*this};
    forms::PictureBox picFrame{*this};
    forms::PictureBox picPattern{*this};
    forms::Timer Timer1{*this};

    // ---- State ----
    clsDIB DIBplay, DIBbgd;
    int32_t DispBaseWidth = 0, DispBaseHeight = 0;
    uint32_t DispBackColor = 0xC0C0C0;
    int16_t FrameCount = 0;
    bool EventsOff = false;
    bool NoFrames = false;
    // The backdrops, the stretch onto the display and the player's ticks (its PlayerFrame is
    // the frame shown last, 0 before the first tick).
    basGIFaniPreview Preview;

    // "  1 -- 15": the delay list's entry of a frame.
    static std::string DelayEntry(int inFrame, int inDelay);

    void FillDelayList();
    void FitDisplay();
    // Frame n alone over the background, still (the player stops).
    void DrawCurrentFrame(int n);
    void cmdAction_Click(int Index);
    void cboDelay_Click();
    void cboBgdPattern_Click();
    void cmdAdjustDelay_Click();
    void Timer1_Timer();

private:
    void DesignWindow();
    GIFaniPreviewHost PreviewHost();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;
};
