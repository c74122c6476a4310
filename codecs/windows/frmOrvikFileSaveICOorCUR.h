// "Save as Icon" / "Save as Cursor": fits the caller's picture into an icon size (or the 32 x 32
// cursor), makes one colour transparent, shows the result and its mask magnified, states the
// depth the file will get, places a cursor's hot spot and writes a one-image ICO or CUR file.
// Takes Request (icon or cursor, the sizes offered, the proposed name, the multi-icon reminder)
// and DIBtemp, set before the show; answers the written file in Request->written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codecs/clsICO.h"
#include "codecs/windows/icon_save_request.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class frmOrvikFileSaveICOorCUR : public forms::Form {
public:
    // The source picture; the caller paints the image or region into it before showing.
    clsDIB DIBtemp;
    // What the caller asks, and where the dialog answers; set before the show.
    IconSaveRequest* Request = nullptr;

    forms::PictureBox picImage{*this}, picMask{*this}, picActual{*this}, picBase{*this};
    forms::PictureBox picMagnified{*this}, PicGrid{*this}, picTemp{*this}, picCopy{*this};
    forms::PictureBox picTranspColor{*this};
    forms::ControlArray<forms::Label> lblPic{*this, 3};  // "Actual", "Mask", "(Magnified)"
    forms::VScrollBar vsrDisp{*this};
    forms::HScrollBar hsrDisp{*this};
    forms::Label lblDispXY{*this};
    forms::Frame fraIcon{*this}, fraCursor{*this}, fraHowToTake{*this};
    forms::ControlArray<forms::Label> lblIcon{*this, 3};
    forms::ComboBox cboIconSize{*this};
    forms::ControlArray<forms::Label> lblIconRemarks{*this, 1};
    forms::ControlArray<forms::Label> lblCursor{*this, 5};
    forms::ControlArray<forms::ComboBox> cboCursorHotSpot{*this, 2};
    forms::CommandButton cmdShowHotspot{*this};
    forms::CheckBox ckbUseTransparent{*this};
    forms::ControlArray<forms::Label> lblTranspColor{*this, 2};
    forms::ControlArray<forms::Label> lblRemarks{*this, 2};
    forms::CommandButton cmdCancel{*this}, cmdProceed{*this};
    // Paces the hot-spot blink (100 ms a step); stopped when the dialog unloads.
    forms::Timer tmrBlink{*this};

    frmOrvikFileSaveICOorCUR();

    // For tests and callers that look: the chosen target side, factor and transparent colour.
    int TargetSize() const { return TargetW; }
    int Factor() const { return MagFactor; }
    uint32_t TransparentColor() const { return TranspColor; }
    bool Blinking() const { return BlinkOn; }

    // The user presses "Show Hotspot" / right-clicks: the blink starts at (x, y).
    void BlinkHotspot(int x, int y);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void cmdProceed_Click();
    void cmdCancel_Click();
    void cboIconSize_Click();
    void ckbUseTransparent_Click();
    void picMagnified_MouseMove(int Button, int Shift, float X, float Y);
    void picMagnified_MouseUp(int Button, int Shift, float X, float Y);
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    void cmdShowHotspot_Click();
    void vsrDisp_Change();
    void hsrDisp_Change();
    void tmrBlink_Timer();

    void PrepareForSize();
    void BuildGrid();
    void RenderIcon();
    void MaskByColour();
    void DrawActual();
    void DrawMagnified();
    void OverlayGrid();
    void SetScrollRanges();
    void ShowBlinkStep();
    bool IsCursor() const { return Cursor; }

    uint32_t DialogBackColor = gdi::colour::kLightGrey;
    int TargetW = 32, TargetH = 32;
    int16_t MagFactor = 6;
    std::string ProposedName;
    bool Cursor = false;
    bool Reminder = false, BusyFlag = false, BlinkOn = false, LayoutDone = false;
    uint32_t GridColor = gdi::colour::kGrey;
    uint32_t TranspColor = 0xFFFFFF;
    std::unique_ptr<clsICO> cICO;
    // The blink: the pixel, its remembered colours and the step (0 to 6).
    int BlinkX = 0, BlinkY = 0, BlinkStep = 0;
    uint32_t BlinkImageColor = 0, BlinkMaskColor = 0;
};
