// The multi-line text of the WYSIWYG entry: the typed text trimmed at both ends, the lines
// exactly as the entry box wraps them, and their rendering into a picture on black and its
// mask. Headless: the caller hands in the box's line starts and two drawing surfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"

namespace multiline_text {

// At most this many lines, as the entry box shows them, blank lines included.
constexpr int kMaxLines = 6;
// White text is drawn in pure blue and ends as this near-white.
constexpr uint32_t kWhiteText = 0xFFEEFF;

// The text less the white space and control characters at both ends (spaces, line breaks,
// tabs, no-break and ideographic spaces, C0 and C1 controls); every other character stays,
// accented and other non-ASCII letters included.
std::string TrimEnds(const std::string& text);

// The lines of text as a box shows them, given where each shown line starts (in UTF-16 units
// of text, a line break "\r\n" counting two, as the box reports them). A line ended by a line
// break is taken without it; a line the box wrapped at a space without that space; a line it
// broke inside a word whole. A blank line is " ".
std::vector<std::string> SplitWrappedLines(const std::string& text, const std::vector<int>& lineStarts);

// The text less its last character: a line break "\r\n" counts as one, any other character is
// its whole UTF-8 sequence (so a character beyond U+FFFF, a surrogate pair in the box, goes whole).
std::string WithoutLast(const std::string& text);

// How far past the longest part found to fit LongestFittingStart still asks, in characters.
constexpr int kFitLookAhead = 16;

// The longest leading part of text that fits: what cutting the last character (WithoutLast) off
// until the rest fits leaves, the empty text at worst, text itself when it fits. fits is asked
// about a few dozen parts rather than one per character: the lengths 1, 2, 4, ... characters
// until a part does not fit, then a bisection between, and then each part up to kFitLookAhead
// characters longer than the longest that fits. The search holds while a part that does not fit
// is never followed by a longer one that does, except within that many characters (a joining
// character or a ligature that narrows the last word of a line).
std::string LongestFittingStart(const std::string& text, const std::function<bool(const std::string&)>& fits);

struct Choice {
    std::string faceName = "Arial";
    int pointSize = 10;
    bool bold = false, italic = false, underline = false;
    uint32_t textColour = 0;
    int lineSpacing = 1;  // extra pixels between two lines
    int margin = 1;
    bool suspendSmoothing = true;
    int windowsVersion = 7;
};

// The font the lines are drawn with (quality by the smoothing choice and Windows version).
gdi::LOGFONT BuildLogFont(const Choice& c);

// Draws the lines one below the other into picText (resized to the widest line and the lines'
// heights, plus the margin all round) and builds picTextMask: picture on black, ink black in
// the mask. False, with nothing drawn, when the picture would exceed 3,000,000 pixels after
// each side is cut to 2,000.
bool RenderLines(const std::vector<std::string>& lines, const Choice& c, forms::Surface& picText,
                 forms::Surface& picTextMask);

}  // namespace multiline_text
