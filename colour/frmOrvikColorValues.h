// The colour values dialog "Color values": six lines that describe one colour of the main window's
// colour panel, a swatch of it and of its red, green and blue parts, and in copy mode a tick box per
// line with a Copy button that puts the ticked lines on the clipboard as text and the swatch as a
// picture. The ticks are remembered in basOrvikMain::ColorValuesToCopy until the program ends.
//
// Shown by name ("frmOrvikColorValues", colour/basColourWindows.cpp) for a ColorValuesRequest.
// Takes: the request's colour (0x00BBGGRR), its six lines and whether they can be copied.
// Leaves: basOrvikMain::ColorValuesToCopy the digits of the ticked lines, ascending.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "colour/color_values_request.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

class frmOrvikColorValues : public forms::Form {
public:
    static constexpr int kLines = ColorValuesRequest::kLines;

    frmOrvikColorValues();

    forms::ControlArray<forms::Label> lblColorValue{*this, kLines};
    forms::ControlArray<forms::CheckBox> ckbToCopy{*this, kLines};
    forms::PictureBox picColor{*this};
    forms::ControlArray<forms::PictureBox> PicRGB{*this, 3};
    // 0 Copy (and close), 1 OK (close).
    forms::ControlArray<forms::CommandButton> cmdCopy{*this, 2};
    // The etched frame round the lines.
    forms::ControlArray<forms::ShapeControl> Shape1{*this, 2};

    // What the caller sets between load and show: the swatches of colour, the lines and the mode
    // (view mode hides the tick boxes and Copy and centres OK).
    void ShowValues(uint32_t colour, const std::array<std::string, kLines>& lines, bool copyMode);

    // The ticked lines, each followed by CR LF; empty when none is ticked.
    std::string TickedText() const;

private:
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void cmdCopy_Click(int Index);
};
