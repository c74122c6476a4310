// What the colour chart tells and takes about one colour, headless: the conversions of its
// information box (HLS, the chart's own CMYK, the HTML digits) and the box's text; the direct
// entry of a colour value in hexadecimal or decimal; the checks of the four CMYK boxes.
// Colours are 0x00BBGGRR: red is the lowest byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace colour_info {

struct RGB {
    int r = 0, g = 0, b = 0;
};
inline RGB Split(uint32_t colour) {
    return {int(colour & 255), int(colour >> 8 & 255), int(colour >> 16 & 255)};
}
inline uint32_t Join(int r, int g, int b) {
    return uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16;
}

// r, g, b 0..255 in; hue h in sixths of a turn (-1 up to 5), lightness l and saturation s 0..1
// out, all in single precision. A grey gives h = s = 0; a tie for the largest channel goes to
// red, then green.
void RGBToHLS(int r, int g, int b, float& h, float& l, float& s);
// r, g, b 0..255 in; c, m, y, k 0..255 out, unscaled: k = 255 - the largest channel and c, m, y
// = the channel's distance from the largest, so one of c, m, y is always 0. (clsCMYK scales
// c, m, y by 255 / (255 - k) instead: the two can show different numbers for one colour.)
void RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k);
// Six upper-case hexadecimal digits, two a channel: (128, 64, 32) gives "804020".
std::string HexRGB(int r, int g, int b);

struct YCbCr {
    float y = 0, cb = 0, cr = 0;
};
// The text of the information box for a colour: its value, RGB in decimal and hexadecimal, HLS
// in degrees and on the 0..240 scale, CMYK, YCbCr and the HTML code, every number "##0"
// (halves away from zero), lines parted by an empty line. Without ycbcr (the converter could
// not be had) its line is left out.
std::string InformationText(uint32_t colour, const std::optional<YCbCr>& ycbcr);

// ---- Direct entry ----

constexpr uint32_t kMaxColourValue = 16777215;
// The box's maximum length and the caption of the range label in each base.
inline int EntryMaxLength(bool hex) { return hex ? 6 : 8; }
inline const char* EntryRange(bool hex) { return hex ? "0 to FFFFFF" : "0 to 16777215"; }

// The colour value a text of the entry box holds in its base. Hexadecimal: the whole text is
// hexadecimal digits (either case) worth at most FFFFFF. Decimal: the number at the start of
// the text (after blanks), its digits only; a larger number counts as 16777215 and sets over.
// Anything else (a text pasted in, the key filter lets no other key through) holds no value.
struct EntryValue {
    bool valid = false;
    bool over = false;
    uint32_t value = 0;
};
EntryValue ReadEntry(std::string_view text, bool hex);

// The label under the box: "" for an empty box, "?" for a text that holds no value, else
// "RGB  " and the three channels, two hexadecimal digits each ("RGB  00, 00, FF" for FF0000)
// or in decimal ("RGB  255, 0, 0" for 255).
std::string EntryLabel(std::string_view text, bool hex);

// The text of the box after its base changes: the value written in the other base (hexadecimal
// without leading zeros); an empty box stays empty and a text without a value is emptied.
std::string ConvertEntryBase(std::string_view text, bool fromHex);

// The colour Proceed selects: the value of the text, black for an empty box or a text without one.
inline uint32_t ProceedValue(std::string_view text, bool hex) {
    const EntryValue v = ReadEntry(text, hex);
    return v.valid ? v.value : 0;
}

// ---- CMYK boxes ----

constexpr const char* kIllegalCharacter = "Illegal character found.";

// What a change of a CMYK box does with its text: Accept stores value (0..255); Replace makes
// the text replacement ("0" for an empty box, "255" when the number at its start is larger);
// Illegal (a character that is not a digit) shows kIllegalCharacter and makes the text "0".
struct CmykCheck {
    enum class Verdict { Accept, Replace, Illegal };
    Verdict verdict = Verdict::Accept;
    std::string replacement;
    int value = 0;
};
CmykCheck CheckCmykBox(std::string_view text);

inline int ClampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace colour_info
