// Rounding, integer division and Mod, Val, Hex and Oct, Str and CStr, the image size limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/basic/basic.h"
#include "platform/basic/image_limits.h"

namespace test_numeric {

using namespace basic;

// The two neighbours of 2.5 prove that only an exact half is a tie: the double just below gives 2,
// the one just above gives 3, and 2.5 itself goes to the even 2.
TEST(Rounding, HalvesGoToEven) {
    const struct { double in; int32_t out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4999999999999996, 2}, {2.5000000000000004, 3}, {-1.2, -1}, {1e9 + 0.5, 1000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
        // The comparison is by value, so a negative zero from -0.5 would also pass as 0.
        EXPECT_EQ(RoundHalfEven(c.in), static_cast<double>(c.out)) << c.in;
    }
    // Large doubles are already integers.
    EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);
    EXPECT_EQ(CInt(-3.5), -4);
    EXPECT_EQ(CByte(254.5), 254);
    // 255.5 rounds to the even 256, which is out of range and is held at 255.
    EXPECT_EQ(CByte(255.5), 255);
}

// The range is checked after rounding: 2147483647.4 becomes 2147483647 and fits, while
// 2147483647.5 goes to the even 2147483648 and does not. The overflow column holds for CLng alone;
// NaN gives 0 and is reported.
TEST(Rounding, OverflowSaturatesAndReports) {
    const struct { double in; int32_t lng; int16_t in16; uint8_t byte; bool overflows; } cases[] = {
        {2147483647.4, INT32_MAX, INT16_MAX, 255, false},
        {2147483647.5, INT32_MAX, INT16_MAX, 255, true},
        {-2147483648.5, INT32_MIN, INT16_MIN, 0, false},  // exactly half: rounds to even, fits
        {-2147483649.0, INT32_MIN, INT16_MIN, 0, true},
        {1e300, INT32_MAX, INT16_MAX, 255, true},
        {-std::numeric_limits<double>::infinity(), INT32_MIN, INT16_MIN, 0, true},
        {std::nan(""), 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite answer shows that CLng writes the flag in both outcomes, not
        // just on overflow.
        bool o = !c.overflows;
        EXPECT_EQ(CLng(c.in, &o), c.lng) << c.in;
        EXPECT_EQ(o, c.overflows) << c.in;
        EXPECT_EQ(CInt(c.in), c.in16) << c.in;
        EXPECT_EQ(CByte(c.in), c.byte) << c.in;
    }
    bool o = false;
    EXPECT_EQ(CInt(32767.5, &o), INT16_MAX);
    EXPECT_TRUE(o);
    EXPECT_EQ(CByte(-0.5, &o), 0);  // -0.5 rounds to 0, in range
    EXPECT_FALSE(o);
    EXPECT_EQ(CByte(-0.6, &o), 0);
    EXPECT_TRUE(o);
}

// Int goes down and Fix goes towards zero, so they differ just for negative numbers with a
// fraction: -2.5 gives -3 and -2.
TEST(Rounding, IntFloorsFixTruncates) {
    const struct { double in, intv, fixv; } cases[] = {
        {-2.5, -3, -2}, {2.5, 2, 2}, {-0.1, -1, 0}, {7, 7, 7}, {-7, -7, -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Int(c.in), c.intv) << c.in;
        EXPECT_EQ(Fix(c.in), c.fixv) << c.in;
    }
}

// Quotient and remainder fit together: -3 * 2 + -1 is -7. A zero divisor gives 0 for both, and
// INT32_MIN by -1 wraps to itself, where the plain C++ operators would be undefined.
TEST(IntegerOps, DivisionTruncatesModKeepsDividendSign) {
    const struct { int32_t a, b, div, mod; } cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {7, 2, 3, 1}, {-7, -2, 3, -1}, {6, 3, 2, 0},
        {5, 0, 0, 0}, {INT32_MIN, -1, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IDiv(c.a, c.b), c.div) << c.a << " \\ " << c.b;
        EXPECT_EQ(Mod(c.a, c.b), c.mod) << c.a << " Mod " << c.b;
        // In 64 bits 2147483648 fits, so the row that wraps above expects the true quotient here;
        // the constant is widened before its sign changes, as negating it in 32 bits would
        // overflow.
        EXPECT_EQ(IDiv(int64_t{c.a}, int64_t{c.b}), c.a == INT32_MIN && c.b == -1 ? -int64_t{INT32_MIN} : c.div);
        EXPECT_EQ(Mod(int64_t{c.a}, int64_t{c.b}), c.mod);
    }
    EXPECT_EQ(IDiv(INT64_MIN, int64_t{-1}), INT64_MIN);
    EXPECT_EQ(Mod(INT64_MIN, -1), 0);
    // Floating operands are rounded to Long first: 7.5 -> 8, 2.5 -> 2.
    EXPECT_EQ(IDiv(7.5, 2.5), 4);
    EXPECT_EQ(Mod(7.5, 2.5), 0);
    // -6.5 rounds to the even -6, and -6 Mod 4 is -2; without rounding first it would be -2.5.
    EXPECT_EQ(Mod(-6.5, 4.0), -2);
}

// Blanks inside a number are skipped and reading ends at the first character that cannot continue
// it. Hex and octal values that fit 16 bits are taken as signed, so &HFFFF is -1, unless a closing
// & asks for the Long 65535. An exponent too large gives the largest double, not infinity.
TEST(Val, LeadingNumber) {
    const struct { const char* in; double out; } cases[] = {
        {"2005:07:14", 2005}, {"  12 34", 1234}, {"1.5e3x", 1500}, {"&HFF", 255}, {"abc", 0},
        {"", 0}, {"-3.7", -3.7}, {".5", 0.5}, {"\t 42", 42}, {"+8", 8}, {"- 5", -5},
        {"1,000", 1}, {"1.2.3", 1.2}, {"2D2", 200}, {"1e", 1}, {"1e-2", 0.01}, {"1E+ 2", 100},
        {"&hff", 255}, {"&HFFFF", -1}, {"&HFFFF&", 65535}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&H7FFFFFFF", 2147483647}, {"&O17", 15}, {"&O177777", -1},
        {"&HG", 0}, {"&", 0}, {"--1", 0}, {".", 0}, {"1e999", 1.7976931348623157e308},
        {"1e-999", 0}, {"00012", 12}, {"3 .2 5", 3.25},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << '"' << c.in << '"';
}

// A negative number that fits 32 bits shows its 32-bit two's complement, so -1 has eight digits,
// not sixteen; wider values use all 64 bits.
TEST(Radix, HexAndOct) {
    const struct { int64_t in; const char* hex; const char* oct; } cases[] = {
        {0, "0", "0"}, {255, "FF", "377"}, {-1, "FFFFFFFF", "37777777777"},
        {INT32_MIN, "80000000", "20000000000"}, {0x1ABCDEF, "1ABCDEF", "152746757"},
        {0x100000000LL, "100000000", "40000000000"},
        {INT64_MIN, "8000000000000000", "1000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.in), c.hex) << c.in;
        EXPECT_EQ(Oct(c.in), c.oct) << c.in;
    }
    // A 16-bit -1 is widened first and gives the same text as the unsigned 4294967295 below.
    EXPECT_EQ(Hex(int16_t{-1}), "FFFFFFFF");
    EXPECT_EQ(Hex(uint32_t{0xFFFFFFFF}), "FFFFFFFF");
    EXPECT_EQ(Hex(10.5), "A");  // half to even
    EXPECT_EQ(Hex(11.5), "C");
}

// Str puts a blank in the sign's place and drops the zero before the point; CStr does neither.
// Both keep 15 significant digits, which turns 0.1 + 0.2 into .3, and change to an exponent at
// 1E+15 and at 1E-05.
TEST(NumberText, StrAndCStr) {
    const struct { double in; const char* str; const char* cstr; } cases[] = {
        {5, " 5", "5"}, {-5, "-5", "-5"}, {2.5, " 2.5", "2.5"}, {0, " 0", "0"},
        {0.5, " .5", "0.5"}, {-0.25, "-.25", "-0.25"}, {0.1 + 0.2, " .3", "0.3"},
        {1.0 / 3, " .333333333333333", "0.333333333333333"},
        {123456789012345.0, " 123456789012345", "123456789012345"},
        {1e15, " 1E+15", "1E+15"}, {1.5e20, " 1.5E+20", "1.5E+20"}, {0.0001, " .0001", "0.0001"},
        {0.00001, " 1E-05", "1E-05"}, {-1.25e-100, "-1.25E-100", "-1.25E-100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(c.in), c.str) << c.in;
        EXPECT_EQ(CStr(c.in), c.cstr) << c.in;
    }
    // A Single shows 7 significant digits.
    EXPECT_EQ(Str(0.1f), " .1");
    EXPECT_EQ(CStr(1.0f / 3), "0.3333333");
    EXPECT_EQ(CStr(1234567.0f), "1234567");
    // Eight digits are one more than a Single shows, so the number is rounded to seven and written
    // with an exponent.
    EXPECT_EQ(CStr(12345678.0f), "1.234568E+07");
    EXPECT_EQ(Str(42), " 42");
    EXPECT_EQ(CStr(int64_t{-9}), "-9");
}

// Two limits apply, 32760 for a side and 25,000,000 for the pixels: 32760 x 763 is 24,995,880 and
// passes, 5000 x 5001 is 25,005,000 and fails.
TEST(ImageLimits, SidesAndPixelsAtTheirEdges) {
    struct Case { int64_t w, h; bool ok; };
    for (const Case& c : {Case{1, 1, true}, Case{0, 5, false}, Case{5, -1, false}, Case{32760, 763, true},
                          Case{32761, 1, false}, Case{1, 32761, false}, Case{5000, 5000, true},
                          Case{5000, 5001, false}})
        EXPECT_EQ(basic::ImageSizeAllowed(c.w, c.h), c.ok) << c.w << " x " << c.h;
}

// A bitmap row is padded to whole 32-bit words, whatever the depth.
TEST(ImageLimits, RowsArePaddedToFourBytes) {
    struct Case {
        int64_t w, bpp, bytes;
    };
    // Bits are counted before padding: 33 pixels at 1 bit need a second word, so 8 bytes, and 5
    // pixels at 24 bits take 15 bytes, padded to 16.
    for (const Case& c : {Case{1, 1, 4}, Case{32, 1, 4}, Case{33, 1, 8}, Case{7, 4, 4}, Case{9, 4, 8},
                          Case{3, 8, 4}, Case{5, 8, 8}, Case{3, 24, 12}, Case{5, 24, 16}, Case{1, 32, 4},
                          Case{32760, 32, 131040}, Case{32760, 1, 4096}})
        EXPECT_EQ(basic::DibRowBytes(c.w, c.bpp), c.bytes) << c.w << " px at " << c.bpp;
}

}  // namespace test_numeric
