// The string functions, the Windows-1252 conversions and UTF-16.
#include <gtest/gtest.h>

#include "platform/basic/basic.h"

namespace test_text {

using namespace basic;

// Checks the string functions and the text conversions, mostly with tables of inputs and expected
// results. Strings are UTF-8 held in std::string, positions count from 1 and 0 means not found.
// The later tests go between UTF-8, Windows-1252 and UTF-16 and fix what stands in for input that
// cannot be converted. The calls keep no state between them, so the cases may stand in any order.
TEST(Strings, Slicing) {
    EXPECT_EQ(Left("abcdef", 2), "ab");
    EXPECT_EQ(Left("ab", 5), "ab");
    EXPECT_EQ(Left("ab", -1), "");
    EXPECT_EQ(Right("abcdef", 2), "ef");
    EXPECT_EQ(Right("ab", 9), "ab");
    // A length of -1 means up to the end. A start of 0 counts as 1, a length past the end is cut
    // ({6, 5} gives "f"), and a start past the end gives an empty string.
    const struct { int start, len; const char* out; } mids[] = {
        {1, -1, "abcdef"}, {3, -1, "cdef"}, {3, 2, "cd"}, {6, 5, "f"}, {7, 1, ""}, {0, 2, "ab"},
        {2, 0, ""},
    };
    for (const auto& m : mids) EXPECT_EQ(Mid("abcdef", m.start, m.len), m.out) << m.start << "," << m.len;
    std::string s = "abcdef";
    // MidSet overwrites in place and never changes the length: two characters of "XYZ" go in at
    // position 2.
    MidSet(s, 2, 2, "XYZ");
    EXPECT_EQ(s, "aXYdef");
    // Without a length as much is written as fits: from position 5 of 6 there is room for "12".
    MidSet(s, 5, "1234");
    EXPECT_EQ(s, "aXYd12");
    EXPECT_EQ(Len("€"), 3);  // bytes
}

TEST(Strings, Search) {
    // The result counts from the beginning of the string, not from the start position: searching
    // from 6 still answers 8. An empty search text is found at the start position as long as that
    // lies inside the string.
    const struct { int start; const char* s; const char* find; Compare cmp; int out; } cases[] = {
        {1, "hello world", "o", vbBinaryCompare, 5},
        {6, "hello world", "o", vbBinaryCompare, 8},
        {9, "hello world", "o", vbBinaryCompare, 0},
        {1, "hello", "z", vbBinaryCompare, 0},
        {1, "Hello", "hEL", vbBinaryCompare, 0},
        {1, "Hello", "hEL", vbTextCompare, 1},
        {3, "abc", "", vbBinaryCompare, 3},
        {4, "abc", "", vbBinaryCompare, 0},
        {1, "", "a", vbBinaryCompare, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(InStr(c.start, c.s, c.find, c.cmp), c.out) << c.s << "/" << c.find;
    EXPECT_EQ(InStr("a.b.c", "."), 2);

    // The start is the last position a match may reach, with -1 for the end of the string. In
    // "abcabc" from 5, the match at 4 would end at 6, so the one at 1 is found. A start past the
    // end finds nothing.
    const struct { const char* s; const char* find; int start; int out; } rev[] = {
        {"a.b.c", ".", -1, 4}, {"a.b.c", ".", 3, 2}, {"a.b.c", ".", 4, 4}, {"a.b.c", ".", 1, 0},
        {"abcabc", "abc", -1, 4}, {"abcabc", "abc", 5, 1}, {"abc", "", -1, 3}, {"abc", "x", -1, 0},
        {"abc", "a", 9, 0},
    };
    for (const auto& r : rev) EXPECT_EQ(InStrRev(r.s, r.find, r.start), r.out) << r.s << "/" << r.find << "/" << r.start;
    EXPECT_EQ(InStrRev("C:\\A\\B.BMP", ".bmp", -1, vbTextCompare), 7);
}

TEST(Strings, CaseTrimAndBuild) {
    // Case changes touch ASCII letters and leave é as it is.
    EXPECT_EQ(UCase("abc-é"), "ABC-é");
    EXPECT_EQ(LCase("ABC-É"), "abc-É");
    // Trimming takes blanks but not tabs, so it stops at the tab and keeps the blank before it.
    EXPECT_EQ(Trim("  a b \t "), "a b \t");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(-1), "");
    EXPECT_EQ(String(3, 'x'), "xxx");
    // The first character is repeated as a whole, here the three bytes of the euro sign.
    EXPECT_EQ(String(2, "€uro"), "€€");
    EXPECT_EQ(String(2, ""), "");
}

TEST(Strings, ReplaceSplitJoin) {
    EXPECT_EQ(Replace("a-b-c", "-", "+"), "a+b+c");
    // The last two arguments are the start and the largest number of replacements, so the second
    // dash stays.
    EXPECT_EQ(Replace("a-b-c", "-", "", 1, 1), "ab-c");
    EXPECT_EQ(Replace("a-b-c", "-", "+", 3), "b+c");  // the result starts at `start`
    EXPECT_EQ(Replace("aAa", "a", "x", 1, -1, vbTextCompare), "xxx");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");

    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a b c"), (V{"a", "b", "c"}));
    // The limit counts pieces, and the last piece keeps the rest unsplit.
    EXPECT_EQ(Split("a,b,c", ",", 2), (V{"a", "b,c"}));
    EXPECT_EQ(Split("aXbxc", "x", -1, vbTextCompare), (V{"a", "b", "c"}));
    // Empty text gives no pieces at all, while a lone delimiter below gives two empty ones.
    EXPECT_EQ(Split("", ","), V{});
    EXPECT_EQ(Split("abc", ""), V{"abc"});
    EXPECT_EQ(Split(",", ","), (V{"", ""}));
    EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(Join(Split("x|y|z", "|"), "|"), "x|y|z");
}

TEST(Strings, StrComp) {
    // The result is exactly -1, 0 or 1. In the é case the first byte is 0xC3, 195 unsigned against
    // 122 for z; read as a signed char it would be negative and turn the order round.
    const struct { const char* a; const char* b; Compare cmp; int out; } cases[] = {
        {"abc", "abc", vbBinaryCompare, 0}, {"abc", "abd", vbBinaryCompare, -1},
        {"b", "a", vbBinaryCompare, 1},     {"ab", "abc", vbBinaryCompare, -1},
        {"ABC", "abc", vbBinaryCompare, -1}, {"ABC", "abc", vbTextCompare, 0},
        {"é", "z", vbBinaryCompare, 1},  // bytes compare unsigned
        {"", "", vbTextCompare, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StrComp(c.a, c.b, c.cmp), c.out) << c.a << " vs " << c.b;
}

TEST(CodePage, AllBytesRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        // The counted constructor keeps byte 0 as a string of length 1; a C string would end
        // there.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1252ToUtf8(byte);
        EXPECT_EQ(Utf8ToCp1252(utf8), byte) << b;
        EXPECT_EQ(Chr(b), utf8) << b;
        EXPECT_EQ(Asc(utf8), b) << b;
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8) << b;
    }
}

TEST(CodePage, KnownMappings) {
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252 and map to the code
    // point of the same number, which lets them survive the round trip.
    const struct { int byte; char32_t cp; } cases[] = {
        {0x80, 0x20AC}, {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D},
        {0x85, 0x2026}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0x41, 0x41},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToCodePoint(static_cast<uint8_t>(c.byte)), c.cp) << c.byte;
        EXPECT_EQ(CodePointToCp1252(c.cp), c.byte) << c.byte;
    }
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "€");
    EXPECT_EQ(Utf8ToCp1252("5 €"), "5 \x80");
    // The character takes three bytes in UTF-8 but yields one replacement, not three.
    EXPECT_EQ(Utf8ToCp1252("a\u4E2Db"), "a?b");
    EXPECT_EQ(Utf8ToCp1252("a\u4E2Db", '_'), "a_b");
    EXPECT_EQ(Utf8ToCp1252("x\xFFy"), "x?y");  // invalid UTF-8
    EXPECT_EQ(Asc("\u4E2D"), '?');
    EXPECT_EQ(Asc(""), 0);
    EXPECT_EQ(Chr(256), "");
}

TEST(Unicode, Utf16) {
    // The emoji is U+1F600, above 0xFFFF, so UTF-16 needs the pair 0xD83D 0xDE00.
    EXPECT_EQ(Utf8ToUtf16("a€😀"), (std::u16string{u'a', 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(u"a€😀"), "a€😀");
    // One U+FFFD stands for each rejected byte, not for each broken sequence: the cut-off E2 82
    // gives two.
    const struct { const char* in; std::u16string out; } invalid[] = {
        {"\xFF", u"\uFFFD"},                    // not a lead byte
        {"\xC3", u"\uFFFD"},                    // truncated
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"a\xE2\x82", u"a\uFFFD\uFFFD"},
    };
    for (const auto& c : invalid) EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
    // A high surrogate without its partner is replaced alone; the x after it is kept.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\uFFFDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\uFFFD");
    EXPECT_EQ(ChrW(0x20AC), "€");
    EXPECT_EQ(AscW("€"), 0x20AC);
    EXPECT_EQ(ChrW(0xD800), "");
}

}  // namespace test_text
