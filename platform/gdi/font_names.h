// The names of the screen fonts, as a font list offers them.
#pragma once

#include <string>
#include <vector>

namespace gdi {

// The installed scalable families, and the Windows face names that stand for one of them (Arial,
// Courier New, MS Sans Serif, Tahoma, Times New Roman, Verdana), sorted with letter case ignored.
std::vector<std::string> ScreenFontNames();

}  // namespace gdi
