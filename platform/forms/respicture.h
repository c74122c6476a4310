// The program's own pictures (resources/) as picture objects for image controls, picture boxes
// and graphical buttons.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/imaging/picture.h"

namespace forms {

// The picture of that name, with or without ".png" ("tool_paint"), as a 32-bit bitmap picture
// whose see-through pixels are laid over backColor (0x00BBGGRR); the fourth bytes are 0 as in
// every bitmap picture. Without a colour the button face of the moment is the back. An empty
// picture when no picture has that name or it does not decode.
imaging::Picture LoadResPicture(std::string_view name);
imaging::Picture LoadResPicture(std::string_view name, uint32_t backColor);

}  // namespace forms
