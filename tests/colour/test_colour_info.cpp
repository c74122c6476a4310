// The colour chart's information box, direct entry and CMYK box checks, headless: the
// conversions on worked colours, the box's whole text, the entry in both bases with its
// refusals, and the CMYK boxes' verdicts.
#include "colour/colour_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test_colour_info {

namespace {

using colour_info::CmykCheck;

// Runs each colour through the HLS, CMYK and hex conversions. The colours cover a pure channel, a
// mixed brown, the greys with no hue, and a hue just short of the full circle.
TEST(ColourInfoConversions, WorkedColours) {
    // Hue is in degrees, lightness and saturation run to 240, and CMYK runs to 255. For (128, 64,
    // 32): hue 60 x 32 / 96 = 20, lightness 80 / 255 x 240 = 75.3, saturation 96 / 160 x 240 =
    // 144. Black is 255 - 128 = 127, and the inks are the distances from the largest channel: 0,
    // 64 and 96, not scaled up by the black share.
    struct Case {
        int r, g, b;
        int hDeg, l, s, c, m, y, k;
        const char* html;
    } cases[] = {
        {255, 0, 0, 0, 120, 240, 0, 255, 255, 0, "FF0000"},
        {128, 64, 32, 20, 75, 144, 0, 64, 96, 127, "804020"},
        {0, 0, 128, 240, 60, 240, 128, 128, 0, 127, "000080"},
        {255, 255, 255, 0, 240, 0, 0, 0, 0, 0, "FFFFFF"},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, "000000"},
        {255, 0, 1, 360, 120, 240, 0, 255, 254, 0, "FF0001"},
        {128, 128, 128, 0, 120, 0, 0, 0, 0, 127, "808080"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.html);
        float h = 0, l = 0, s = 0;
        colour_info::RGBToHLS(t.r, t.g, t.b, h, l, s);
        // RGBToHLS gives hue in sixths of a circle and goes below zero for reds that lean towards
        // magenta.
        float deg = h * 60;
        // The turn is added before rounding, which is why (255, 0, 1) expects 360: -0.24 becomes
        // 359.76. Rounding first would give 0.
        if (deg < 0) deg += 360;
        EXPECT_EQ(std::lround(deg), t.hDeg);
        EXPECT_EQ(std::lround(l * 240), t.l);
        EXPECT_EQ(std::lround(s * 240), t.s);
        // Zero is a genuine result for all four, so they start at -1 to expose an output that is
        // never written.
        float c = -1, m = -1, y = -1, k = -1;
        colour_info::RGBToCMYK(t.r, t.g, t.b, c, m, y, k);
        // Compared exactly, because the results are whole numbers held in floats.
        EXPECT_EQ(c, float(t.c));
        EXPECT_EQ(m, float(t.m));
        EXPECT_EQ(y, float(t.y));
        EXPECT_EQ(k, float(t.k));
        EXPECT_EQ(colour_info::HexRGB(t.r, t.g, t.b), t.html);
    }
}

TEST(ColourInfoConversions, HueTiesGoToRedThenGreen) {
    float h = 9, l = 0, s = 0;
    colour_info::RGBToHLS(255, 255, 0, h, l, s);  // red and green tie: the red formula, (g - b) / d
    EXPECT_FLOAT_EQ(h, 1.0f);
    colour_info::RGBToHLS(0, 255, 255, h, l, s);  // green and blue tie: the green formula
    EXPECT_FLOAT_EQ(h, 3.0f);
    // Only this tie tells the formulas apart. The usual blue formula, 4 + (r - g) / d, would give
    // 5, the same angle one full turn on; in the two ties above, the competing formulas agree.
    colour_info::RGBToHLS(255, 0, 255, h, l, s);  // red and blue: red, (0 - 1) / 1
    EXPECT_FLOAT_EQ(h, -1.0f);
}

TEST(ColourInfoText, WhiteWhole) {
    // The whole text is pinned, including the runs of spaces and the CRLF pairs, so any change of
    // layout fails here first. White has no spread between its channels, so hue and saturation
    // both read 0.
    const std::string expected =
        "Currently selected color\r\n\r\n"
        "Color Value:  16777215\r\n\r\n"
        "RGB ( 255,  255,  255 )   /   hex  FF,  FF,  FF      \r\n\r\n"
        "HLS:     H = 0   L = 240   S = 0\r\n\r\n"
        "CMYK:   C = 0   M = 0   Y = 0   K = 0       \r\n\r\n"
        "YCbCr:   Y = 235   Cb = 128   Cr = 128\r\n\r\n"
        "HTML   #FFFFFF";
    // The YCbCr figures come from the caller and are only formatted here, not derived from the
    // colour.
    EXPECT_EQ(colour_info::InformationText(0xFFFFFF, colour_info::YCbCr{235, 128, 128}), expected);
}

TEST(ColourInfoText, RedAndGreyLinesAndTheHexWithoutLeadingZeros) {
    // Red occupies the low byte of the value, so pure red is 0x0000FF and its decimal is 255.
    const std::string red = colour_info::InformationText(0x0000FF, colour_info::YCbCr{82, 90, 240});
    EXPECT_NE(red.find("\r\n\r\nColor Value:  255\r\n\r\n"), std::string::npos);
    // In this line each channel's hex drops its leading zero, so 0 is a single digit, whereas the
    // HTML line always has two digits per channel.
    EXPECT_NE(red.find("RGB ( 255,  0,  0 )   /   hex  FF,  0,  0      \r\n"), std::string::npos);
    EXPECT_NE(red.find("HLS:     H = 0   L = 120   S = 240\r\n"), std::string::npos);
    EXPECT_NE(red.find("CMYK:   C = 0   M = 255   Y = 255   K = 0       \r\n"), std::string::npos);
    EXPECT_NE(red.find("YCbCr:   Y = 82   Cb = 90   Cr = 240\r\n\r\nHTML   #FF0000"), std::string::npos);

    // Grey 128: L = 120.47 rounds to 120; grey 192's 180.7 to 181.
    const std::string grey = colour_info::InformationText(0x808080, colour_info::YCbCr{126, 128, 128});
    EXPECT_NE(grey.find("hex  80,  80,  80      "), std::string::npos);
    EXPECT_NE(grey.find("HLS:     H = 0   L = 120   S = 0\r\n"), std::string::npos);
    EXPECT_NE(grey.find("CMYK:   C = 0   M = 0   Y = 0   K = 127       \r\n"), std::string::npos);
    // An empty optional stands for no YCbCr result. K is 255 - 192 = 63.
    const std::string silver = colour_info::InformationText(0xC0C0C0, std::nullopt);
    EXPECT_NE(silver.find("L = 181   S = 0"), std::string::npos);
    // Without the YCbCr converter that line is left out and the rest still shows.
    EXPECT_EQ(silver.find("YCbCr"), std::string::npos);
    EXPECT_NE(silver.find("K = 63       \r\n\r\nHTML   #C0C0C0"), std::string::npos);

    // Brown (128, 64, 32): its value, and the hex part 80,  40,  20.
    const std::string brown = colour_info::InformationText(0x204080, std::nullopt);
    EXPECT_NE(brown.find("Color Value:  2113664\r\n"), std::string::npos);
    EXPECT_NE(brown.find("RGB ( 128,  64,  32 )   /   hex  80,  40,  20      "), std::string::npos);
    EXPECT_NE(brown.find("H = 20   L = 75   S = 144"), std::string::npos);
}

TEST(ColourInfoText, NumbersRoundHalvesAwayFromZero) {
    // "##0" on the YCbCr values: 16.5 gives 17 and 127.5 gives 128 (not the even 16 and 128).
    const std::string t = colour_info::InformationText(0, colour_info::YCbCr{16.5f, 127.5f, 128.5f});
    EXPECT_NE(t.find("YCbCr:   Y = 17   Cb = 128   Cr = 129\r\n"), std::string::npos);
    // And the hue just below red on the magenta side reads 360, not 0.
    EXPECT_NE(colour_info::InformationText(0x0100FF, std::nullopt).find("H = 360   L = 120   S = 240"),
              std::string::npos);
}

// Runs each text through ReadEntry, EntryLabel and ProceedValue, so the three cannot drift apart
// on what counts as a value.
TEST(DirectEntry, ReadAndLabelInBothBases) {
    // The bases differ in strictness. Hex needs every character to be a digit and rejects a number
    // above FFFFFF; decimal skips a leading space, reads the digits at the start and caps a larger
    // number at 16777215 with over set. An empty text is not valid in either base, but its label
    // stays blank instead of showing a question mark.
    struct Case {
        const char* text;
        bool hex;
        bool valid, over;
        uint32_t value;
        const char* label;
    } cases[] = {
        {"FF0000", true, true, false, 0xFF0000, "RGB  00, 00, FF"},
        {"0000FF", true, true, false, 0x0000FF, "RGB  FF, 00, 00"},
        {"ff", true, true, false, 0xFF, "RGB  FF, 00, 00"},  // pasted lower case still reads
        {"0", true, true, false, 0, "RGB  00, 00, 00"},
        {"FFFFFF", true, true, false, 0xFFFFFF, "RGB  FF, FF, FF"},
        {"1000000", true, false, false, 0, "?"},  // above FFFFFF: no colour
        {"12G", true, false, false, 0, "?"},
        {" 12", true, false, false, 0, "?"},
        {"", true, false, false, 0, ""},
        {"255", false, true, false, 255, "RGB  255, 0, 0"},
        {"16777215", false, true, false, 16777215, "RGB  255, 255, 255"},
        {"99999999", false, true, true, 16777215, "RGB  255, 255, 255"},
        {"16777216", false, true, true, 16777215, "RGB  255, 255, 255"},
        {"65280", false, true, false, 0xFF00, "RGB  0, 255, 0"},
        {"12ab", false, true, false, 12, "RGB  12, 0, 0"},  // the number at the start
        {" 7", false, true, false, 7, "RGB  7, 0, 0"},
        {"AB", false, false, false, 0, "?"},
        {"-5", false, false, false, 0, "?"},  // no sign: a colour is never negative
        {"", false, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        // The base is part of the trace because the empty text occurs in both.
        SCOPED_TRACE(std::string(c.text) + (c.hex ? " hex" : " dec"));
        const colour_info::EntryValue v = colour_info::ReadEntry(c.text, c.hex);
        EXPECT_EQ(v.valid, c.valid);
        EXPECT_EQ(v.over, c.over);
        EXPECT_EQ(v.value, c.value);
        EXPECT_EQ(colour_info::EntryLabel(c.text, c.hex), c.label);
        EXPECT_EQ(colour_info::ProceedValue(c.text, c.hex), c.value);  // no value selects black
    }
}

// The text is read in the old base and written in the new one, so leading zeros vanish (00FF gives
// 255), a number beyond the range arrives capped (99999999 gives FFFFFF), and a text with no value
// becomes empty.
TEST(DirectEntry, BaseChangeConvertsAndRoundTrips) {
    struct Case {
        const char* text;
        bool fromHex;
        const char* converted;
    } cases[] = {
        {"FFFFFF", true, "16777215"}, {"16777215", false, "FFFFFF"}, {"00FF", true, "255"},
        {"255", false, "FF"},         {"0", false, "0"},             {"99999999", false, "FFFFFF"},
        {"", true, ""},               {"", false, ""},               {"XYZ", false, ""},
        {"G", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colour_info::ConvertEntryBase(c.text, c.fromHex), c.converted);
    }
    EXPECT_EQ(colour_info::ConvertEntryBase(colour_info::ConvertEntryBase("16777215", false), true), "16777215");
    // Six hex digits cannot exceed FFFFFF. Decimal needs eight for 16777215, which also admits
    // numbers up to 99999999, hence the capping.
    EXPECT_EQ(colour_info::EntryMaxLength(true), 6);
    EXPECT_EQ(colour_info::EntryMaxLength(false), 8);
    EXPECT_STREQ(colour_info::EntryRange(true), "0 to FFFFFF");
    EXPECT_STREQ(colour_info::EntryRange(false), "0 to 16777215");
}

TEST(CmykBox, VerdictsOfItsText) {
    using V = CmykCheck::Verdict;
    // The value counts only with Accept and is 0 otherwise. Size is judged before stray
    // characters: 300x is already above 255 and is replaced by 255, while 12a is in range up to
    // the letter and so is illegal. An empty box is replaced by 0 without being called illegal.
    struct Case {
        const char* text;
        V verdict;
        const char* replacement;
        int value;
    } cases[] = {
        {"100", V::Accept, "", 100}, {"0", V::Accept, "", 0},        {"255", V::Accept, "", 255},
        {"007", V::Accept, "", 7},   {"300", V::Replace, "255", 0},  {"256", V::Replace, "255", 0},
        {"", V::Replace, "0", 0},    {"300x", V::Replace, "255", 0}, {"12a", V::Illegal, "0", 0},
        {"-1", V::Illegal, "0", 0},  {" 5", V::Illegal, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CmykCheck r = colour_info::CheckCmykBox(c.text);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.replacement, c.replacement);
        EXPECT_EQ(r.value, c.value);
        // Every replacement is itself accepted, so the nested change ends.
        if (r.verdict != V::Accept) {
            EXPECT_EQ(colour_info::CheckCmykBox(r.replacement).verdict, V::Accept);
        }
    }
    // One value below the range, one above and one inside, which must pass unchanged.
    EXPECT_EQ(colour_info::ClampByte(-3), 0);
    EXPECT_EQ(colour_info::ClampByte(300), 255);
    EXPECT_EQ(colour_info::ClampByte(77), 77);
}

}  // namespace

}  // namespace test_colour_info
