// The colour chart's information box, direct entry and CMYK box checks.
#include "colour/colour_info.h"

#include "app/basOrvikMain_windows.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"

namespace colour_info {

namespace {

constexpr const char* kBreak = "\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The digits at the start of text from position i, saturated above limit; nullopt without any.
std::optional<int64_t> LeadingDigits(std::string_view text, size_t i, int64_t limit) {
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    int64_t v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Holding v at limit + 1 keeps a digit string of any length from overflowing, and the
        // result still reads as too large. With limit 255, "2560" goes 2, 25, 256, then 2560 is
        // cut back to 256.
        if (v > limit) v = limit + 1;
    }
    return v;
}

std::string Whole(float v) { return basic::Format(v, "##0"); }

std::string TwoHex(int v) {
    std::string h = basic::Hex(v);
    return h.size() == 1 ? "0" + h : h;
}

}  // namespace

void RGBToHLS(int r, int g, int b, float& h, float& l, float& s) {
    const float rf = float(r) / 255.0f, gf = float(g) / 255.0f, bf = float(b) / 255.0f;
    const float mx = basic::MaxOfThree(rf, gf, bf), mn = basic::MinOfThree(rf, gf, bf);
    l = (mx + mn) / 2.0f;
    // A grey leaves here because the divisions below would have zero as the divisor, always for
    // the hue and for black in the saturation too.
    if (mx == mn) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    // Neither divisor can be zero now: the channels differ, so the largest is above 0 and the
    // smallest below 1.
    s = l <= 0.5f ? (mx - mn) / (mx + mn) : (mx - mn) / (2.0f - mx - mn);
    const float d = mx - mn;
    // Each branch starts from the sixth of its own largest channel: red 0, green 2, blue 4. Only
    // the red branch can go negative, when blue exceeds green.
    if (rf == mx)
        h = (gf - bf) / d;
    else if (gf == mx)
        h = 2.0f + (bf - rf) / d;
    else
        h = 4.0f + (rf - gf) / d;
}

void RGBToCMYK(int r, int g, int b, float& c, float& m, float& y, float& k) {
    const float c0 = 255.0f - float(r), m0 = 255.0f - float(g), y0 = 255.0f - float(b);
    // For (128, 64, 32) the complements are 127, 191 and 223, so k = 127 and c, m, y = 0, 64, 96.
    k = basic::MinOfThree(c0, m0, y0);
    c = c0 - k;
    m = m0 - k;
    y = y0 - k;
}

std::string HexRGB(int r, int g, int b) { return basOrvikMain::RGBToHex(r, g, b); }

std::string InformationText(uint32_t colour, const std::optional<YCbCr>& ycbcr) {
    // Dropping the high byte first keeps the printed decimal value in step with the three
    // channels.
    colour &= 0xFFFFFF;
    const RGB c = Split(colour);
    const std::string gap = std::string(kBreak) + kBreak;
    std::string text = "Currently selected color" + gap;
    text += "Color Value:  " + std::to_string(colour) + gap;
    text += "RGB ( " + std::to_string(c.r) + ",  " + std::to_string(c.g) + ",  " + std::to_string(c.b) +
            " )   /   hex  " + basic::Hex(c.r) + ",  " + basic::Hex(c.g) + ",  " + basic::Hex(c.b) + "      " + gap;

    float h = 0, l = 0, s = 0;
    RGBToHLS(c.r, c.g, c.b, h, l, s);
    float degrees = h * 60.0f;
    // Brings the negative hues of the red branch into the circle: (255, 0, 128) gives h = -0.502,
    // about -30.1 degrees, shown as 330.
    if (degrees < 0) degrees += 360.0f;
    text += "HLS:     H = " + Whole(degrees) + "   L = " + Whole(l * 240.0f) + "   S = " + Whole(s * 240.0f) + gap;

    float cc = 0, mm = 0, yy = 0, kk = 0;
    RGBToCMYK(c.r, c.g, c.b, cc, mm, yy, kk);
    text += "CMYK:   C = " + Whole(cc) + "   M = " + Whole(mm) + "   Y = " + Whole(yy) + "   K = " + Whole(kk) +
            "       " + gap;

    if (ycbcr)
        text += "YCbCr:   Y = " + Whole(ycbcr->y) + "   Cb = " + Whole(ycbcr->cb) + "   Cr = " + Whole(ycbcr->cr) + gap;
    text += "HTML   #" + HexRGB(c.r, c.g, c.b);
    return text;
}

EntryValue ReadEntry(std::string_view text, bool hex) {
    EntryValue out;
    if (hex) {
        if (text.empty()) return out;
        uint32_t v = 0;
        for (char ch : text) {
            const int d = HexDigit(ch);
            if (d < 0) return out;
            v = v * 16 + uint32_t(d);
            // Testing after each digit keeps v within 24 bits before the next multiplication by
            // 16, so 32 bits are enough however long the text is. Leading zeros do no harm.
            if (v > kMaxColourValue) return out;
        }
        out.valid = true;
        out.value = v;
        return out;
    }
    // Only the decimal base skips blanks; in hexadecimal a blank makes the text invalid. A sign is
    // not a digit, so "-5" holds no value, while "12abc" reads as 12.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::optional<int64_t> v = LeadingDigits(text, i, kMaxColourValue);
    if (!v) return out;
    out.valid = true;
    // LeadingDigits reports any excess as limit + 1, so "99999999" arrives as 16777216, sets over
    // and is stored as 16777215.
    out.over = *v > kMaxColourValue;
    out.value = out.over ? kMaxColourValue : uint32_t(*v);
    return out;
}

std::string EntryLabel(std::string_view text, bool hex) {
    // ReadEntry calls an empty text invalid as well, so it has to be told apart here before the
    // "?" case.
    if (text.empty()) return "";
    const EntryValue v = ReadEntry(text, hex);
    if (!v.valid) return "?";
    const RGB c = Split(v.value);
    if (hex) return "RGB  " + TwoHex(c.r) + ", " + TwoHex(c.g) + ", " + TwoHex(c.b);
    return "RGB  " + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b);
}

std::string ConvertEntryBase(std::string_view text, bool fromHex) {
    const EntryValue v = ReadEntry(text, fromHex);
    if (!v.valid) return "";
    // An oversized decimal entry converts as its limited value: "20000000" becomes "FFFFFF".
    return fromHex ? std::to_string(v.value) : basic::Hex(v.value);
}

CmykCheck CheckCmykBox(std::string_view text) {
    CmykCheck out;
    if (text.empty()) {
        out.verdict = CmykCheck::Verdict::Replace;
        out.replacement = "0";
        return out;
    }
    const std::optional<int64_t> lead = LeadingDigits(text, 0, 255);
    // The size test comes before the digit test, so "300x" is replaced by "255" whereas "30x" is
    // illegal. Blanks are not skipped, so " 5" is illegal too.
    if (lead && *lead > 255) {
        out.verdict = CmykCheck::Verdict::Replace;
        out.replacement = "255";
        return out;
    }
    for (char ch : text) {
        if (!IsDigit(ch)) {
            out.verdict = CmykCheck::Verdict::Illegal;
            out.replacement = "0";
            return out;
        }
    }
    // lead holds a number here: the text is not empty and the loop has found nothing but digits.
    out.value = int(*lead);
    return out;
}

}  // namespace colour_info
