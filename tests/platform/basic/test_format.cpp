// Format and FormatDate: numeric patterns, Singles, separators, date patterns.
#include <gtest/gtest.h>

#include "platform/basic/basic.h"

namespace test_format {

using namespace basic;

namespace {

// Tests run with the "C" locale; pin the separators anyway so the cases stay readable.
class FormatTest : public ::testing::Test {
protected:
    // Free functions set the separators, so a value set by one test stays for the next; each test
    // here starts from comma and point again.
    void SetUp() override {
        SetThousandsSeparator(",");
        SetDecimalSeparator(".");
    }
    // The same reset afterwards keeps the swapped separators of one test from reaching tests
    // without this fixture that expect a decimal point.
    void TearDown() override { SetUp(); }
};

}  // namespace

// Halves round away from zero, 2.5 to 3 and -2.5 to -3, where CLng goes to even. The decimal
// digits decide, not the binary value: 1.005 is stored slightly below itself and still gives 1.01.
// A result that rounds to zero loses its minus sign, and a comma at the pattern's end divides by a
// thousand.
TEST_F(FormatTest, NumericPatterns) {
    const struct { double in; const char* pattern; const char* out; } cases[] = {
        {1234567, "##,000,000", "1,234,567"},
        {5, "##,000,000", "000,005"},
        {-1234567, "##,000,000", "-1,234,567"},
        {5, "000", "005"},
        {1234, "000", "1234"},
        {7, "00", "07"},
        {3.7, "0", "4"},
        {0.5, "0", "1"},
        {1.5, "0", "2"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {2.25, "0.0", "2.3"},
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {1234.5, "#,#0", "1,235"},
        {12, "#,#0", "12"},
        {0, "#,#0", "0"},
        {1234567.891, "#,##0", "1,234,568"},
        {0, "#", ""},
        {0.4, "#", ""},
        {42, "#", "42"},
        {179.96, "##0.0", "180.0"},
        {0.04, "##0.0", "0.0"},
        {-0.01, "0.0", "0.0"},
        {0.1234, "0.0%", "12.3%"},
        {1, "0%", "100%"},
        {3.14159, "0.000", "3.142"},
        {0.25, "#.##", ".25"},
        {5, "#.##", "5."},
        {5.1, "0.0#", "5.1"},
        {5.125, "0.0#", "5.13"},
        {999.96, "0.0", "1000.0"},
        {1234567, "#,##0,", "1,235"},
        {1e20, "0", "100000000000000000000"},
        {5, "\"x\"0", "x5"},
        {5, "0\\%", "5%"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"zero\"", "zero"},
        {5, "0;(0);\"zero\"", "5"},
        {12.5, "", "12.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.in, c.pattern), c.out) << c.in << " " << c.pattern;
}

TEST_F(FormatTest, IntegersSinglesAndGeneral) {
    EXPECT_EQ(Format(1234567, "##,000,000"), "1,234,567");
    EXPECT_EQ(Format(int64_t{9}, "000"), "009");
    // 0.35f is 0.349999994...; as a Single it reads 0.35 and rounds up, as a Double it does not.
    EXPECT_EQ(Format(0.35f, "0.0"), "0.4");
    EXPECT_EQ(Format(static_cast<double>(0.35f), "0.0"), "0.3");
    // Without a pattern the zero before the point stays, and a Single shows its own short digits,
    // not those of its widened Double.
    EXPECT_EQ(Format(2.5), "2.5");
    EXPECT_EQ(Format(0.5), "0.5");
    EXPECT_EQ(Format(-7), "-7");
    EXPECT_EQ(Format(0.1f), "0.1");
}

TEST_F(FormatTest, Separators) {
    SetThousandsSeparator(".");
    SetDecimalSeparator(",");
    // Comma and point in the pattern keep their meaning whatever separators are set; only the
    // output changes.
    EXPECT_EQ(Format(1234567.25, "#,##0.00"), "1.234.567,25");
    EXPECT_EQ(CStr(2.5), "2,5");
    EXPECT_EQ(Str(2.5), " 2.5");  // Str never localises
    // Val takes just the point as decimal mark and stops at the comma, so text from CStr does not
    // read back under these separators.
    EXPECT_DOUBLE_EQ(Val("2,5"), 2);
}

TEST(FormatDate, Patterns) {
    // Month 7 and minute 5 differ, so a wrongly read mm shows, and the one-digit parts tell h from
    // hh.
    const DateTime t{2005, 7, 14, 9, 5, 7};
    const struct { const char* pattern; const char* out; } cases[] = {
        {"yyyy:mm:dd hh:nn:ss", "2005:07:14 09:05:07"},
        {"yyyy", "2005"},
        {"yy", "05"},
        {"m/d/yyyy", "7/14/2005"},
        {"hh:mm:ss", "09:05:07"},  // mm after hh is minutes
        {"mm:ss", "05:07"},        // and before ss
        {"h:n:s", "9:5:7"},
        {"mmm d, yyyy", "Jul 14, 2005"},
        {"dddd, mmmm dd", "Thursday, July 14"},
        {"ddd", "Thu"},
        {"\"Day\" d", "Day 14"},
        {"\\d", "d"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDate(t, c.pattern), c.out) << c.pattern;
    // The parts go in as year, month, day: 1 and 2 come out as 2 January.
    EXPECT_EQ(FormatDate(2000, 1, 2, 23, 59, 0, "dd.mm.yyyy hh:nn"), "02.01.2000 23:59");
}

}  // namespace test_format
