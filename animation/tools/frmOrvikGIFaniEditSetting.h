// The frame settings dialog "Edit settings of current frame": the delay, disposal method,
// position and palette scope of one frame (a FrameSettingRequest holds its number) of the animation
// window's animation, which the opener sets in Edited. Proceed writes the settings into it and
// answers applied; Abort leaves it untouched and answers nothing applied. Transparency, interlace and the palette
// sort flag are shown, not changed. A stored value the lists do not offer (a delay over 180, a
// disposal code 4..7, a position near the screen's right or bottom edge) is listed as it is, so
// that Proceed keeps it unless the user picks another.
#pragma once

#include <cstdint>
#include <string>

#include "animation/tool_requests.h"

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

class clsGIF;

class frmOrvikGIFaniEditSetting : public forms::Form {
public:
    frmOrvikGIFaniEditSetting();

    static const char* const BoxTitle;  // "Orvik Vevud & Ivedazir AVU Zodere"

    clsGIF* Edited = nullptr;
    // What the window asked, answered there (null: frame 0, nothing answered).
    FrameSettingRequest* Request = nullptr;

    forms::Label lblFrameNo{*this};
    forms::ComboBox cboDelay{*this}, cboDisposal{*this}, cboPosLeft{*this}, cboPosTop{*this}, cboPaletteScope{*this};
    // 0 "Delay", 1 "Disposal", 2 "[Left, Top] ", 3 "Palette scope", 4 "(Frame 1 always 0, 0)",
    // 5 the transparency line, 6 the interlace line, 7 the sort line
    forms::ControlArray<forms::Label> lblSettings{*this, 8};
    forms::PictureBox picFrameTransparentColor{*this};
    forms::ControlArray<forms::Label> lblRemarks{*this, 3};
    // 0 "Proceed", 1 "Original", 2 "Abort"
    forms::ControlArray<forms::CommandButton> cmdModifySettings{*this, 3};

    int16_t FrameNumber = 1;
    int16_t Suppress = 0;

    void FillLists();
    void FillPositionLists();
    void ShowOriginalSettings();
    void cmdModifySettings_Click(int Index);
    void Proceed();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    bool shown_ = false;
};
