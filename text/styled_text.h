// The styled text renderer: one line of text in one of six styles (ordinary, hollow, embossed,
// engraved, shadowed, bordered), at a point size or a pixel size, turned by any angle, cut to
// its ink with a margin around it, as a picture on black and its mask. Headless: it draws on
// four drawing surfaces of its caller (the styled text dialog's hidden boxes).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"

class clsDIBFilter;

namespace styled_text {

// Code set TextStyle: the style list's index.
enum TextStyle : int { Ordinary = 0, Hollow = 1, Embossed = 2, Engraved = 3, Shadowed = 4, Bordered = 5 };

// Colours with a fixed role in the styles and the results (0x00BBGGRR).
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kHighlight = 0xFFEEFF;
// The near-white that a white text and a white border end as.
constexpr uint32_t kWhiteText = 0xFFFFFD, kWhiteBorder = 0xFFFFFB;

// What the renderer reads of the dialog.
struct Choice {
    std::string text;  // as typed: the spaces at both ends are left out
    int style = Ordinary;
    std::string faceName = "Arial";
    double pointSize = 10;  // the point-size font, taken to the nearest whole number
    bool customSize = false;  // the pixel-size font instead
    int pixelWidth = 30, pixelHeight = 40;
    bool bold = false, italic = false, underline = false;
    bool suspendSmoothing = true;  // "Suspend antialiasing if any"
    int margin = 1;  // pixels around the ink
    int angle = 0;  // degrees, positive counter-clockwise
    int windowsVersion = 7;  // below 7 the platform's own smoothing decides
};

// The dialog's working colours: a render turns a white text colour into kWhiteText and a
// white border colour into kWhiteBorder, as the dialog keeps them afterwards.
struct Colours {
    uint32_t text = 0;
    uint32_t border = 0x00BBFF;
    int borderThickness = 1;  // pen width of the hollow and bordered outlines, 1 to 5
};

// The four work surfaces, white with a pixel scale: the measuring and assembling surface, the
// styled rendering and then the result picture, the trimmed rendering, the result mask.
struct Surfaces {
    forms::Surface& picTemp;
    forms::Surface& picText;
    forms::Surface& picTemp2;
    forms::Surface& picTextMask;
};

// The font descriptions of the point-size and the pixel-size font (lfQuality by style,
// smoothing choice and Windows version).
gdi::LOGFONT BuildLogFont(const Choice& c);
gdi::LOGFONT BuildLogFontCustom(const Choice& c);

// The colour a render draws the text in: the text colour, or for white text a stand-in unlike
// every other colour the style draws (the border's among them), which ends as kWhiteText.
uint32_t DrawingColour(const Choice& c, const Colours& colours);

// The style painters: each draws the whole text with its own font onto picText, whose size
// the render has set (Ordinary empties it to white first).
void PaintOrdinary(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);
void PaintHollow(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);
void PaintEmbossed(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);
void PaintEngraved(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);
void PaintShadowed(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);
void PaintBordered(Surfaces& s, const Choice& c, const Colours& colours, uint32_t drawColour);

// Moves the box of every pixel unlike background to the top-left corner of picture; with crop
// picture takes the box's size, without it keeps its size and the freed strip is background.
// work is scratch. A picture without such a pixel is left as it is.
void TrimToInk(forms::Surface& picture, forms::Surface& work, bool crop, uint32_t background);

// The result: Rendered with picText the picture on black and picTextMask the mask (black ink
// on white); TooLarge when the text at that size would make a rendering larger than the
// program makes images (or, turned, larger than it turns), with nothing rendered.
enum class Outcome { Rendered, TooLarge };
Outcome Render(const Choice& c, Colours& colours, Surfaces& s, clsDIBFilter& filter);

// The text the renderer draws: the typed text less the spaces at both ends.
std::string TrimmedText(const std::string& typed);

}  // namespace styled_text
