// The Unicode text's transfer: from the work picture the text box printed its text into, the
// picture on black and the mask of its ink with a 2-pixel margin; and the rule that keeps the
// box's background unlike its text. Headless: drawing surfaces only.
#pragma once

#include <cstdint>

#include "platform/surface/surface.h"

namespace unicode_text {

// White text ends as this near-white; the ink box must be this wide and high at least.
constexpr uint32_t kWhiteText = 0xFFEEFF;
constexpr int kMinInk = 4;
constexpr int kMargin = 2;

// The background a text box takes beside its text colour: unchanged when they differ, else
// pure blue for a white box and white for any other.
uint32_t DistinctBack(uint32_t textColour, uint32_t boxBack);

// The ink of work (every pixel unlike background) becomes textColour, or kWhiteText for white
// text, in picText on black, (ink width + 4) x (ink height + 4) with the ink box at (2, 2);
// picTextMask is black on the ink and white elsewhere. TooLittleInk, with nothing made, when
// the ink is narrower or lower than kMinInk.
enum class Outcome { Transferred, TooLittleInk };
Outcome Transfer(forms::Surface& work, uint32_t background, uint32_t textColour, forms::Surface& picText,
                 forms::Surface& picTextMask);

}  // namespace unicode_text
