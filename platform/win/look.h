// The classic desktop look of the program's windows: the classic Windows style of the toolkit,
// a palette from the fixed system colour table and one user-interface font.
#pragma once

namespace win {

// The face and size of every window's text: MS Sans Serif 8 pt at 96 dots an inch (11 pixels
// of em, lines 13 pixels high), the face mapped as our text drawing maps it.
constexpr const char* kUiFontFace = "MS Sans Serif";
constexpr int kUiFontPixels = 11;
// The pixel size of a font of `points` at 96 dots an inch, as our text drawing sizes it.
int FontPixels(double points);

// Gives the application object the style, palette and font; tool tips take the palette too.
void ApplyClassicLook();

}  // namespace win
