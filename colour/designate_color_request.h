// What the designate-colour dialog is handed by the command that opens it, and what it answers.
// The picture itself the host has put in its DIBtemp, white and 32 bits per pixel.
#pragma once

#include <cstdint>

// What the colour is designated for: a paste makes it see-through and an effect leaves it
// untouched (the two behave alike in the dialog); a mask turns it white, so the dialog shows the
// mask and has no transparency view.
enum class DesignatePurpose { Paste, Effect, Mask };

struct DesignateColorRequest {
    DesignatePurpose purpose = DesignatePurpose::Paste;
    // The caption: "transparent", else "exclude".
    bool transparent = true;
    // Answer: OK was pressed.
    bool chosen = false;
    // Answer: the designated colour, 0x00BBGGRR, set by OK and Abort; the close box leaves it.
    uint32_t colour = 0;
};
