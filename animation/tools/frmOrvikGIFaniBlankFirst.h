// The dialog "Create Blank First Frame": a new animation started from one frame of a single
// colour. The user picks the screen size and the first frame's settings; Create writes the
// one-frame animation to TempFolder + "BlankNewAnimatedGIF.gif" and answers its path in the
// NewAnimationRequest, as a work file (NewGIFTempFile names it from the moment the user confirms,
// so that the program deletes it when it closes); Exit and the close box answer no file. Shown by
// the main window and the paint document with the request as what it works on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/animation_requests.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class clsGIF;
class clsPal;
class clsPalDither;
class clsOrvikDialog;

class frmOrvikGIFaniBlankFirst : public forms::Form {
public:
    frmOrvikGIFaniBlankFirst();
    ~frmOrvikGIFaniBlankFirst() override;

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"
    static constexpr const char* FileName = "BlankNewAnimatedGIF.gif";
    static constexpr const char* WorkFileName = "tmpBuild.tmp";
    // What the opener asked, answered there (null: nothing answered).
    NewAnimationRequest* Request = nullptr;

    forms::Frame fraNew{*this};
    // 0..4 the square sizes, 6 "Custom" (there is no 5)
    forms::ControlArray<forms::OptionButton> optGIFaniSize{*this, 7};
    forms::TextBox txbGIFaniWidth{*this}, txbGIFaniHeight{*this};
    forms::ControlArray<forms::Label> lblGIFaniSize{*this, 2};
    forms::ControlArray<forms::Frame> fraSet{*this, 1};
    forms::ControlArray<forms::Label> lblSetting{*this, 9};
    forms::ComboBox cboDelay{*this}, cboDisposal{*this}, cboPosLeft{*this}, cboPosTop{*this}, cboTransparent{*this},
        cboPaletteScope{*this};
    forms::PictureBox picTranspColor{*this};
    forms::CheckBox ckbInterlaced{*this};
    forms::TextBox txbComment{*this};
    forms::Image imgComment{*this};
    // 0 the loop count, 1 the palette sort flag (display only)
    forms::ControlArray<forms::TextBox> txbLoop{*this, 2};
    // 0 Create, 1 Exit
    forms::ControlArray<forms::CommandButton> cmdButton{*this, 2};

    int16_t Loading = 0;
    int32_t ChosenWidth = 120, ChosenHeight = 120;
    std::unique_ptr<clsOrvikDialog> ColorDialog;
    std::unique_ptr<clsGIF> cGIF;
    clsDIB DIB32, DIB8;
    std::unique_ptr<clsPal> cPal;
    std::unique_ptr<clsPalDither> cPalDither;

    // The swatch's colour 0x00BBGGRR.
    uint32_t FrameColour() const { return picTranspColor.BackColor & 0xFFFFFF; }
    void Create();
    void SizeBox_LostFocus(forms::TextBox& box);
    void picTranspColor_MouseUp(int Button, int Shift, float X, float Y);

protected:
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
};
