// The Unicode text's transfer into picture and mask, and the box's distinct background.
#include "text/unicode_text.h"

#include "text/text_ink.h"

namespace unicode_text {

// Both comparisons ignore the top byte, so 0x01FFFFFF counts as white; text and box both 0xFFFFFF
// give 0xFF0000.
uint32_t DistinctBack(uint32_t textColour, uint32_t boxBack) {
    if ((textColour & 0xFFFFFF) != (boxBack & 0xFFFFFF)) return boxBack & 0xFFFFFF;
    return (boxBack & 0xFFFFFF) == text_ink::kWhite ? 0xFF0000 : text_ink::kWhite;
}

Outcome Transfer(forms::Surface& work, uint32_t background, uint32_t textColour, forms::Surface& picText,
                 forms::Surface& picTextMask) {
    const text_ink::InkBox ink = text_ink::FindInk(work, background);
    // Checked before either target is touched, so a 3-pixel-wide ink box leaves both pictures as
    // they were.
    if (ink.Width() < kMinInk || ink.Height() < kMinInk) return Outcome::TooLittleInk;
    const uint32_t back = background & 0xFFFFFF;
    if (!text_ink::ClearAndSize(picText, ink.Width() + 2 * kMargin, ink.Height() + 2 * kMargin))
        return Outcome::TooLittleInk;
    // The copy covers only the ink box, so this fill gives the 2-pixel margin the background
    // colour that the split is told to treat as ground.
    text_ink::FillSurface(picText, back);
    text_ink::CopyBlock(work, picText, kMargin, kMargin, ink.Width(), ink.Height(), ink.left, ink.top);
    const uint32_t colour = (textColour & 0xFFFFFF) == text_ink::kWhite ? kWhiteText : textColour & 0xFFFFFF;
    // The same colour goes in twice, so edge shades of the printed text end as the one final
    // colour.
    text_ink::SplitPictureAndMask(picText, picTextMask, back, colour, colour, text_ink::OtherInk::Final);
    text_ink::KeepAsPicture(picText);
    text_ink::KeepAsPicture(picTextMask);
    return Outcome::Transferred;
}

}  // namespace unicode_text
